// Every box of the budget windows that feeds a text column takes no more than it holds.
#include "BudgetWindowFixture.h"
#include "support/ColumnBoxes.h"

#include "budget/frm预算调整科目类别设置.h"

using namespace testsupport;

namespace {
// The fixture opens the budget system window; each case only has to name a box and the column it
// feeds.
class BudgetBoxesTest : public BudgetWindowTest {};
}  // namespace

TEST_F(BudgetBoxesTest, EveryBoxTakesNoMoreThanItsColumnHolds)
{
    open();
    struct Case {
        int tab;
        QWidget* box;
        const char* table;
        const char* column;
    };
    const char* systems = "预算体系索引";
    const char* subjects = "预算体系明细表";
    const char* paths = "预算调整审批路径设置";
    // Each case gives the SSTab1 page that holds the box, the box, and the table and column its
    // text is stored in. A column may appear twice: 体系编号, for example, is fed both by the editor's
    // text1(0) and by the copy panel's text1(7).
    const Case cases[] = {
        {0, text1(0), systems, "体系编号"}, {0, text1(1), systems, "体系名称"}, {0, text1(3), systems, "备注"},
        {0, text1(4), systems, "预算计划字"}, {0, w->Combo2, systems, "预算类型"}, {0, w->Combo12, systems, "预算控制"},
        {0, text1(7), systems, "体系编号"}, {0, text1(6), systems, "体系名称"}, {0, text1(8), systems, "预算计划字"},
        {1, w->Combo3, subjects, "明细科目代号"}, {1, w->Combo4, subjects, "科目名称"}, {1, w->Combo6, subjects, "数据来源"},
        {1, w->Combo7, subjects, "对应数据代号"}, {1, w->Combo8, subjects, "对应数据名称"},
        {1, w->Combo9, subjects, "月度预算输入方式"}, {1, w->Text3[1], subjects, "备注"},
        {2, w->Text10, systems, "利润计算对应科目"}, {3, w->Text6, "预算审核路径设置", "备注"},
        {4, w->Text7[0], paths, "审批路径编号"}, {4, w->Text7[1], paths, "审批路径名称"}, {4, w->Text7[4], paths, "说明"},
    };
    // Frame10 is the copy panel whose boxes text1(6) to text1(8) the copy tests fill. It is shown
    // directly here, with no system selected, before those cases run.
    w->Frame10->show();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.box->objectName().toStdString());
        // Switching to the case's page first puts its box on the current page before it is
        // checked.
        w->SSTab1->setCurrentIndex(k.tab);
        ExpectBoxHoldsColumn(k.box, QString::fromUtf8(k.table), QString::fromUtf8(k.column));
    }

    // The categories window is a separate window. WA_DeleteOnClose deletes it when it closes, so
    // the raw pointer is not used after close().
    auto* categories = new frm预算调整科目类别设置;
    categories->setAttribute(Qt::WA_DeleteOnClose);
    categories->show();
    categories->activateWindow();
    QApplication::processEvents();
    ExpectBoxHoldsColumn(categories->Text1[0], "预算调整科目类别", "科目类别");
    ExpectBoxHoldsColumn(categories->Text1[1], "预算调整科目类别", "说明");
    categories->close();
}
