// Boxes that may not change in some state (the code of a stored record, a list's type outside
// its new mode) are locked: they take neither keys nor an input method, and a save keeps the
// stored value whatever reaches them. After a save, a box shows a code or number as stored.
#include "support/ColumnBoxes.h"
#include "support/DemoFixture.h"
#include "support/Gestures.h"
#include "support/InputMethod.h"

#include "accounting/frm会计科目转换.h"
#include "documents/FrmXZ文件类型及名称设置.h"
#include "documents/frm印章设置.h"
#include "documents/frm紧急程度时间段设置.h"
#include "invoicing/frm开票服务器及纳税人设置.h"
#include "invoicing/frm票据类型设置.h"
#include "organisation/frm供应商设置.h"
#include "organisation/frm管理处设置.h"
#include "permissions/frm专项权限设置.h"
#include "workflows/frm报销审批路径设置.h"
#include "workflows/frm签报流程设置.h"
#include "app/MDIForm1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace testsupport;

namespace {

// Fixture for the locked-box tests. Its static helpers open windows and choose records the way a
// user would, so each table row below reaches its state in a few calls.
class LockedBoxes : public DemoTest {
protected:
    // Opens a window of type W in the given placement, by default as a child, and activates it, so
    // the focus and input-method checks run on the active window. Returns the window from
    // OpenForm.
    template <class W>
    static W* open(Placement placement = Placement::Child)
    {
        auto* w = OpenForm<W>(placement);
        Activate(w);
        return w;
    }
    static void clickRow(FlexGrid* g, int col, const QString& text)
    {
        // Finds the row whose text in column col equals text. Only a row above 0 counts as found,
        // and a miss fails with the text it looked for.
        const int row = GridRowOf(g, col, text);
        ASSERT_GT(row, 0) << text.toStdString();
        ClickCell(g, row, col);
    }
    static void clickItem(QListWidget* list, const QString& text)
    {
        // MatchStartsWith lets a code with a trailing blank, such as "01 ", pick the item that
        // begins with that code and not one that begins with "010".
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchStartsWith);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        // The item is scrolled into view first so its rectangle lies inside the viewport, where
        // the real mouse click at its centre lands.
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }
    QString text(const QString& sql, const QVariantList& params = {})
    {
        const QVariant v = scalar(sql, params);
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
};

// One locked box per row: a name for the trace, the steps that reach the locked state, save and
// read back, and the value that must come out.
struct LockedBox {
    const char* name;
    // Opens the window on a stored record (or the state where the box is locked) and returns
    // the window and the locked box.
    std::function<std::pair<Form*, QWidget*>()> open;
    // Changes another box of the record and presses the window's save; null when the state
    // has no save.
    std::function<void(Form*)> save;
    // The stored value the box stands for, read back after the save.
    std::function<QString()> stored;
    // What stored must return if nothing that reached the box was kept: the record's original
    // code, or for the type box the count "0".
    QString expected;
};

}  // namespace

TEST_F(LockedBoxes, ALockedBoxTakesNoInputMethodAndASaveKeepsTheStoredValue)
{
    // Each save row types a new name ending in 乙 into another box and reads the code back by that
    // name. The query finds the record only if the save went through, and its code must be the one
    // it had before.
    const std::vector<LockedBox> table = {
        {"管理项目设置 项目代号 of office 01",
         [] {
             auto* w = open<frm管理处设置>();
             clickRow(w->Grid6, 1, "01");
             return std::pair<Form*, QWidget*>{w, w->Text9[0]};
         },
         [](Form* f) {
             auto* w = static_cast<frm管理处设置*>(f);
             Type(w->Text9[1], "翠湖苑花园乙");
             Click(w->Command3D20);
         },
         [this] { return text("select GYD_DH from 设置管理处 where GYD_Name = ?", {"翠湖苑花园乙"}); }, "01"},
        {"票据类型设置 类型代号 of FP02",
         [] {
             auto* w = open<frm票据类型设置>();
             clickRow(w->MSFlexGrid1, 1, "FP02");
             return std::pair<Form*, QWidget*>{w, w->Text1};
         },
         [](Form* f) {
             auto* w = static_cast<frm票据类型设置*>(f);
             Type(w->Text2, "停车费定额发票乙");
             Click(w->Command2);
         },
         [this] { return text("select 票据类型代号 from 票据类型 where 票据类型 = ?", {"停车费定额发票乙"}); }, "FP02"},
        {"供应商设置 供应商编号 on 供应商单位基本信息",
         [] {
             auto* w = open<frm供应商设置>();
             clickRow(w->MSFlexGrid1, 1, "GF003");
             // The supplier's code box is on the second tab. A hidden widget cannot take focus, so
             // the tab is shown before the box is returned.
             w->SSTab1->setCurrentIndex(1);
             return std::pair<Form*, QWidget*>{w, w->Text6};
         },
         [](Form* f) {
             auto* w = static_cast<frm供应商设置*>(f);
             Type(w->Text8, "万家五金建材商行乙");
             Click(w->Command5);
         },
         [this] { return text("select 供应商编号 from 供方单位基本信息 where 中文名称 = ?", {"万家五金建材商行乙"}); }, "GF003"},
        {"签报流程设置 流程代号 of QB001",
         [] {
             auto* w = open<frm签报流程设置>();
             w->TreeView1->expandAll();
             const int i = w->Combo1->findText("减免签报");
             w->Combo1->setCurrentIndex(i);
             // setCurrentIndex does not emit activated, which Qt sends only for a user's choice,
             // so the signal is emitted to run the window's handler as a real choice would.
             emit w->Combo1->activated(i);
             clickRow(w->MSFlexGrid1, 1, "QB001 管理处物业费减免");
             return std::pair<Form*, QWidget*>{w, w->Text1};
         },
         [](Form* f) {
             auto* w = static_cast<frm签报流程设置*>(f);
             Type(w->Text2, "管理处物业费减免乙");
             Click(w->Command6);
         },
         [this] { return text("select 流程代号 from 签报流程 where 流程名称 = ?", {"管理处物业费减免乙"}); }, "QB001"},
        {"印章设置 印章名称 of a stored seal",
         [] {
             auto* w = open<frm印章设置>();
             clickRow(w->MSFlexGrid1, 1, "公司合同专用章");
             return std::pair<Form*, QWidget*>{w, w->Text2};
         },
         [](Form* f) {
             auto* w = static_cast<frm印章设置*>(f);
             // The name is the locked box here, so the seal is found again by the new height typed
             // into Text3 and must still carry its stored name.
             Type(w->Text3, "4.5");
             Click(w->Command6);
         },
         [this] { return text("select 名称 from XZ印章设置 where 高度 = 4.5"); }, "公司合同专用章"},
        {"报销审批路径设置 路径代号 of BX001",
         [] {
             auto* w = open<frm报销审批路径设置>();
             clickRow(w->MSFlexGrid1, 1, "BX001");
             return std::pair<Form*, QWidget*>{w, w->Text1[0]};
         },
         [](Form* f) {
             auto* w = static_cast<frm报销审批路径设置*>(f);
             Type(w->Text1[1], "管理处日常办公费报销乙");
             Click(w->comSave);
         },
         [this] { return text("select 审批路径代号 from 报销审批路径设置 where 审批路径名称 = ?", {"管理处日常办公费报销乙"}); },
         "BX001"},
        {"会计科目转换 发票科目代号 of 01",
         [] {
             auto* w = open<frm会计科目转换>();
             // The trailing blank keeps the match to the item for code 01.
             clickItem(w->List1, "01 ");
             return std::pair<Form*, QWidget*>{w, w->Text1};
         },
         [](Form* f) {
             auto* w = static_cast<frm会计科目转换*>(f);
             Type(w->Text2, "物业管理费乙");
             Click(w->Command2);
         },
         [this] { return text("select 发票科目代号 from 票据科目转换 where 发票科目名称 = ?", {"物业管理费乙"}); }, "01"},
        {"XZ文件类型及名称设置 文件编号 of XZ001",
         [] {
             auto* w = open<FrmXZ文件类型及名称设置>();
             clickRow(w->MSFlexGrid1, 1, "01");
             clickRow(w->MSFlexGrid2, 1, "XZ001");
             return std::pair<Form*, QWidget*>{w, w->Text3};
         },
         [](Form* f) {
             auto* w = static_cast<FrmXZ文件类型及名称设置*>(f);
             Type(w->Text4, "会议通知乙");
             Click(w->Command5);
         },
         [this] {
             // The name and its number rule, both under the stored number.
             return text("select 文件编号 from XZ文件名称 where 文件名称 = ?", {"会议通知乙"}) + "/" +
                    text("select group_concat(编号) from 编码规则 where 名称 = ?", {"会议通知乙"});
         },
         "XZ001/XZ001"},
        {"专项权限设置 专项权限 outside new-type mode",
         [] {
             // There is no save in this state, so save is null. The count covers every stored type
             // that starts with 退款审批 but is longer, for example one that took the composed 侧, and
             // it must stay 0.
             auto* w = open<frm专项权限设置>(Placement::Separate);
             const int i = w->Combo1->findText("退款审批");
             w->Combo1->setCurrentIndex(i);
             emit w->Combo1->activated(i);
             return std::pair<Form*, QWidget*>{w, w->Combo1};
         },
         nullptr, [this] { return text("select count(*) from 专项审核权限表 where 类型 <> '退款审批' and 类型 like '退款审批%'"); },
         "0"},
    };
    for (const LockedBox& row : table) {
        SCOPED_TRACE(row.name);
        auto [w, box] = row.open();
        ASSERT_TRUE(box);
        const QString before = ShownText(box);
        // The box must show the stored value. An empty text means the open step did not reach the
        // record, and the unchanged check below would then prove nothing.
        ASSERT_FALSE(before.isEmpty());
        // Clears earlier rows' messages, so a failure at the check below lists only this row's
        // messages.
        msgs->clear();
        box->setFocus();
        QApplication::processEvents();
        // The composed text goes to the focus widget, so the box must really hold the focus before
        // the input-method checks.
        ASSERT_EQ(QApplication::focusWidget(), box);
        // The platform hands a locked box no input-method text.
        EXPECT_FALSE(AcceptsInputMethod(box));
        // Compose returns an empty string when the composed text is taken, as in the type-box test
        // below; here it must return something.
        EXPECT_NE(Compose("侧", {"ce"}), "");
        // An input method whose state lags the focus sends it all the same: refused.
        ComposeInto(box, "侧", {"ce"});
        QApplication::processEvents();
        EXPECT_EQ(ShownText(box), before);
        // Rows whose state has no save skip straight to reading the stored value.
        if (row.save)
            row.save(w);
        EXPECT_EQ(row.stored(), row.expected) << msgs->texts().join("|").toStdString();
        // The close is handled before the next row opens its window.
        w->close();
        QApplication::processEvents();
    }
}

// In its new mode the type box takes typing again, an input method's too.
TEST_F(LockedBoxes, TheSpecialTypeBoxTakesAnInputMethodInNewTypeModeOnly)
{
    auto* w = open<frm专项权限设置>(Placement::Separate);
    w->Combo1->setFocus();
    // Outside new-type mode, focus alone does not let the box take an input method.
    EXPECT_FALSE(AcceptsInputMethod(w->Combo1));
    // Command1 enters new-type mode and moves the focus to the type box, as the next line asserts.
    Click(w->Command1);
    ASSERT_EQ(QApplication::focusWidget(), w->Combo1);
    EXPECT_TRUE(AcceptsInputMethod(w->Combo1));
    // A composition in two steps, "wu" then "wu ye", that the box takes completely leaves nothing
    // over.
    ASSERT_EQ(Compose("物业费减免", {"wu", "wu ye"}), "");
    Click(w->Command8);
    EXPECT_EQ(w->Combo1->currentText(), "物业费减免");
    // After Command8 the box keeps the composed type and is locked again.
    EXPECT_FALSE(AcceptsInputMethod(w->Combo1));
}

namespace {
struct ShownAfterSave {
    const char* name;
    // Opens the window on a record, types full-width digits into its boxes and saves.
    std::function<Form*()> typeAndSave;
    // The boxes' texts after the save, and as choosing the record again shows them.
    std::function<QString(Form*)> boxes;
    // Chooses the record again in the window's list, so the boxes are filled anew. Null for
    // windows without a record list.
    std::function<void(Form*)> chooseAgain;
    // The stored form of the typed values: half-width digits with no surrounding blanks, and some
    // amounts with two decimals. For example, "１００" shows as "100.00".
    QString expected;
};
}  // namespace

TEST_F(LockedBoxes, AfterASaveTheBoxesShowCodesAndNumbersAsStored)
{
    const std::vector<ShownAfterSave> table = {
        {"票据类型设置 每本份数 and 最大金额",
         [] {
             auto* w = open<frm票据类型设置>();
             clickRow(w->MSFlexGrid1, 1, "FP01");
             // Full-width digits, "５０００.５" with a half-width point, must come back as "5000.5".
             Type(w->Text4, "１２０");
             Type(w->Text5, "５０００.５");
             Type(w->Text7, "６");
             Click(w->Command2);
             return w;
         },
         [](Form* f) {
             auto* w = static_cast<frm票据类型设置*>(f);
             return w->Text4->text() + "|" + w->Text5->text() + "|" + w->Text7->text();
         },
         [](Form* f) { clickRow(static_cast<frm票据类型设置*>(f)->MSFlexGrid1, 1, "FP01"); }, "120|5000.5|6"},
        {"管理项目设置 结帐差额基数",
         [] {
             auto* w = open<frm管理处设置>();
             clickRow(w->Grid6, 1, "01");
             // Both the digits and the decimal point are full-width: "１５．５" becomes "15.5".
             Type(w->Text9[13], "１５．５");
             Click(w->Command3D20);
             return w;
         },
         [](Form* f) { return static_cast<frm管理处设置*>(f)->BoxText(13); },
         [](Form* f) { clickRow(static_cast<frm管理处设置*>(f)->Grid6, 1, "01"); }, "15.5"},
        {"报销审批路径设置 金额下限 and 金额上限",
         [] {
             auto* w = open<frm报销审批路径设置>();
             clickRow(w->MSFlexGrid1, 1, "BX001");
             // These amounts are shown with two decimals: "１００" becomes "100.00" and "６０００"
             // becomes "6000.00".
             Type(w->Text1[2], "１００");
             Type(w->Text1[3], "６０００");
             Click(w->comSave);
             return w;
         },
         [](Form* f) {
             auto* w = static_cast<frm报销审批路径设置*>(f);
             return w->Text1[2]->text() + "|" + w->Text1[3]->text();
         },
         [](Form* f) { clickRow(static_cast<frm报销审批路径设置*>(f)->MSFlexGrid1, 1, "BX001"); }, "100.00|6000.00"},
        {"供应商设置 注册资金",
         [] {
             auto* w = open<frm供应商设置>();
             clickRow(w->MSFlexGrid1, 1, "GF003");
             w->SSTab1->setCurrentIndex(1);
             Type(w->Text12, "２００");
             Click(w->Command5);
             return w;
         },
         [](Form* f) { return static_cast<frm供应商设置*>(f)->Text12->text(); },
         [](Form* f) { clickRow(static_cast<frm供应商设置*>(f)->MSFlexGrid1, 1, "GF003"); }, "200.00"},
        {"印章设置 印章高度 and 印章宽度",
         [] {
             auto* w = open<frm印章设置>();
             clickRow(w->MSFlexGrid1, 1, "公司合同专用章");
             Type(w->Text3, "４．５");
             // The surrounding blanks are dropped along with the width: " ４ " becomes "4".
             Type(w->Text4, " ４ ");
             Click(w->Command6);
             return w;
         },
         [](Form* f) {
             auto* w = static_cast<frm印章设置*>(f);
             return w->Text3->text() + "|" + w->Text4->text();
         },
         [](Form* f) { clickRow(static_cast<frm印章设置*>(f)->MSFlexGrid1, 1, "公司合同专用章"); }, "4.5|4"},
        {"开票服务器及纳税人设置 端口号 and 纳税人识别号",
         [] {
             auto* w = open<frm开票服务器及纳税人设置>();
             Type(w->Text1[1], "８０８０");
             // Full-width letters and digits become half-width and the trailing blank goes:
             // "91440300MA5EX".
             Type(w->Text1[2], "９１４４０３００ＭＡ５ＥＸ ");
             Click(w->Command1);
             return w;
         },
         [](Form* f) {
             auto* w = static_cast<frm开票服务器及纳税人设置*>(f);
             return w->Text1[1]->text() + "|" + w->Text1[2]->text();
         },
         nullptr, "8080|91440300MA5EX"},
        {"紧急程度时间段设置 时间长度",
         [] {
             MDIForm1::instance()->show();
             MDIForm1::instance()->Show紧急程度时间段设置();
             // This window is opened through the main window's own method and then found among the
             // open windows by its class name.
             auto* w = dynamic_cast<frm紧急程度时间段设置*>(OpenInstance(frm紧急程度时间段设置::ClassName()));
             Activate(w);
             // A leading zero is not kept: "０３" shows as "3".
             Type(w->Text1, "０３");
             Type(w->Text2, "２４ ");
             Click(w->Command1);
             return static_cast<Form*>(w);
         },
         [](Form* f) {
             auto* w = static_cast<frm紧急程度时间段设置*>(f);
             return w->Text1->text() + "|" + w->Text2->text();
         },
         nullptr, "3|24"},
    };
    for (const ShownAfterSave& row : table) {
        SCOPED_TRACE(row.name);
        msgs->clear();
        Form* w = row.typeAndSave();
        EXPECT_EQ(row.boxes(w), row.expected) << msgs->texts().join("|").toStdString();
        // Only rows with a record list choose again. The boxes are filled anew and must still show
        // the stored form.
        if (row.chooseAgain) {
            row.chooseAgain(w);
            EXPECT_EQ(row.boxes(w), row.expected) << "as chosen again";
        }
        // The window is closed and the close handled before the next row opens its own window.
        w->close();
        QApplication::processEvents();
    }
}
