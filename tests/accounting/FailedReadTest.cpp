// A chosen subject, item or class whose read fails (a lock time-out while another
// administrator writes): the window keeps the record it shows highlighted, so that a
// command acts on what the user sees.
#include "support/FailedRead.h"
#include "support/Gestures.h"

#include "accounting/frm会计科目设置.h"
#include "accounting/frm押金项目设置.h"
#include "accounting/frm收款年月性质对应科目设置.h"

using namespace testsupport;

namespace {
class AccountingFailedRead : public FailedReadTest {};
}  // namespace

TEST_F(AccountingFailedRead, SubjectsKeepTheSubjectShownAndDeleteAsksAboutIt)
{
    auto* w = OpenWindow<frm会计科目设置>();
    ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$1001"));
    ASSERT_EQ(w->Text1[0]->text(), "1001");
    failing("Left Join 科目类别 On 费用类别 = 类别", [&] { ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$6051")); });
    EXPECT_EQ(TreeView::Key(w->TreeView1->SelectedItem()), "$1001");
    EXPECT_EQ(w->TreeView1->selectedItems(), QList<QTreeWidgetItem*>({w->TreeView1->NodeByKey("$1001")}));
    EXPECT_EQ(w->Text1[0]->text(), "1001");
    EXPECT_EQ(w->Text1[1]->text(), "库存现金");
    msgs->answer(vb::vbNo);
    Click(w->comDel);
    EXPECT_EQ(msgs->texts(), QStringList({"是否要删除  科目代号为= 1001的信息？"}));
}

// The new deposit's code is drawn when its row is reached: if that read fails, the
// deposit shown before stays shown and highlighted.
TEST_F(AccountingFailedRead, DepositsKeepTheItemShownWhenTheNextCodeCannotBeRead)
{
    auto* w = OpenWindow<frm押金项目设置>();
    FlexGrid* g = w->Grid1;
    const int item = GridRowOf(g, 1, "12");
    ClickCell(g, item, 2);
    ASSERT_EQ(w->Text1[0]->text(), "12");
    failing("最大代号", [&] { ClickCell(g, g->Rows() - 1, 2); });
    EXPECT_EQ(HighlightOf(g), item);
    EXPECT_EQ(w->Text1[0]->text(), "12");
    EXPECT_EQ(w->Text1[1]->text(), "装修押金");
    EXPECT_TRUE(w->Command2->isEnabled());
}

TEST_F(AccountingFailedRead, YearNatureSubjectsKeepTheClassListed)
{
    auto* w = OpenWindow<frm收款年月性质对应科目设置>();
    const auto choose = [&](const QString& text) {
        const int i = w->Combo2->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        w->Combo2->setCurrentIndex(i);
        emit w->Combo2->activated(i);
    };
    choose("日常收费");
    const QStringList items = [&] {
        QStringList out;
        for (int i = 0; i < w->Combo1->count(); ++i)
            out << w->Combo1->itemText(i);
        return out;
    }();
    ASSERT_EQ(w->MSFlexGrid1->Rows(), 5);
    for (const char* read : {"Where 收费类别=?", "Where SetupSFXM.收费类别=?"}) {
        SCOPED_TRACE(read);
        failing(read, [&] { choose("停车收费"); });
        EXPECT_EQ(w->Combo2->currentText(), "日常收费");
        QStringList now;
        for (int i = 0; i < w->Combo1->count(); ++i)
            now << w->Combo1->itemText(i);
        EXPECT_EQ(now, items);
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 5);
    }
}
