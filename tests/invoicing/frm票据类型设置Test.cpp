#include "support/DemoFixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"
#include "support/Keyboard.h"
#include "support/SaveInput.h"

#include "invoicing/frm票据类型设置.h"
#include "app/MDIForm1.h"
#include "app/WindowTable.h"
#include "shell/WindowHost.h"

#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QTest>

using namespace testsupport;

namespace {

class BillTypeTest : public DbTest {
protected:
    // Opens the window through its menu command on the rows given.
    frm票据类型设置* open(const QString& rows = QString())
    {
        if (!rows.isEmpty())
            batch(rows);
        auto* w = dynamic_cast<frm票据类型设置*>(FindWindowBinding("票据类型设置")->open());
        QApplication::processEvents();
        return w;
    }
    QStringList codes()
    {
        QStringList out;
        for (const auto& r : rows("select 票据类型代号 from 票据类型 order by ID"))
            out << Db::Text(r, "票据类型代号");
        return out;
    }
    // Fills the boxes of a valid bill type.
    static void fill(frm票据类型设置* w, const QString& code, const QString& name)
    {
        Type(w->Text1, code);
        Type(w->Text2, name);
        Type(w->Text4, "50");
    }
};

const QString kFour = "insert into 票据类型 (票据类型代号, 票据类型, 定额, 面值, 份数, 最大额, 说明, 类别, 行数, 无票据编号) values"
                      " ('B2', '乙', 1, 10, 100, 10, '停车', '发票', 0, 0),"
                      " ('A1', '甲', 0, 0, 50, 5000, null, '收据', 6, 1),"
                      " ('D4', '丁', null, null, null, null, null, null, null, null),"
                      " ('C3', '丙', 0, 0, 25, 800.5, '押金', '收据', 3, 0);";

QStringList Column(FlexGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r)
        out << g->TextMatrix(r, col);
    return out;
}
}  // namespace

TEST_F(BillTypeTest, ListsBillTypesByCodeAndShowsTheFirst)
{
    frm票据类型设置* w = open(kFour);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Caption(), "票据类型设置");
    FlexGrid* g = w->MSFlexGrid1;
    EXPECT_EQ(g->Cols(), 12);
    EXPECT_EQ(g->ColWidth(11), 0);
    EXPECT_EQ(Column(g, 0), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(Column(g, 1), QStringList({"A1", "B2", "C3", "D4"}));
    // Nulls: 定额 "否", 面值 empty, 行数 "0", 无编号 empty.
    EXPECT_EQ(g->TextMatrix(4, 3), "否");
    EXPECT_EQ(g->TextMatrix(4, 4), "");
    EXPECT_EQ(g->TextMatrix(4, 9), "0");
    EXPECT_EQ(g->TextMatrix(4, 10), "");
    EXPECT_EQ(g->TextMatrix(1, 10), "是");
    EXPECT_EQ(g->TextMatrix(2, 3), "是");
    EXPECT_EQ(g->TextMatrix(3, 6), "800.5");

    // Line 1 is shown; its code names it and cannot be typed over.
    EXPECT_EQ(w->Text1->text(), "A1");
    EXPECT_EQ(w->Combo1->currentText(), "收据");
    EXPECT_EQ(w->Text7->text(), "6");
    EXPECT_TRUE(w->Check4->isChecked());
    EXPECT_TRUE(w->Text1->isReadOnly());
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_TRUE(w->Command3->isEnabled());
    EXPECT_EQ(w->StatusBar2->PanelText(1), "部门");
    EXPECT_EQ(w->StatusBar2->PanelText(2), " 财务部");
    EXPECT_EQ(w->StatusBar2->PanelText(4), " 财务经理");
    EXPECT_FALSE(w->StatusBar2->PanelText(6).isEmpty());

    // A fixed-denomination line: face value on, maximum amount off.
    ClickCell(g, 2, 2);
    EXPECT_EQ(w->Text1->text(), "B2");
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_TRUE(w->Text3->isEnabled());
    EXPECT_FALSE(w->Text5->isEnabled());
    EXPECT_EQ(w->Text5->text(), "10");
}

TEST_F(BillTypeTest, AnEmptyTableOpensInAddModeAndTheFirstSaveAppendsLineOne)
{
    frm票据类型设置* w = open();
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    EXPECT_EQ(w->Command1->text(), "取消新增");
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_TRUE(w->Command2->isEnabled());

    fill(w, " FP'9 ", "普通发票");
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    // The quote is kept; the blanks around the code are not.
    EXPECT_EQ(codes(), QStringList({"FP'9"}));
    const auto r = rows("select * from 票据类型").first();
    EXPECT_EQ(Db::Text(r, "面值"), "0");
    EXPECT_EQ(Db::Text(r, "最大额"), "0");
    EXPECT_EQ(Db::Text(r, "行数"), "0");
    EXPECT_TRUE(Db::IsNull(r, "说明"));
    EXPECT_EQ(Db::Text(r, "类别"), "发票");
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 2);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 11), Db::Text(r, "ID"));
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_TRUE(w->Command2->isEnabled());
    // The new bill type is the chosen one: 删除 is offered as a click on its line offers it.
    EXPECT_TRUE(w->Command3->isEnabled());

    // A further 确定 edits the new bill type.
    Type(w->Text2, "普通发票（改）");
    Click(w->Command2);
    EXPECT_EQ(count("票据类型"), 1);
    EXPECT_EQ(scalar("select 票据类型 from 票据类型").toString(), "普通发票（改）");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 2), "普通发票（改）");
}

TEST_F(BillTypeTest, SaveChecksTheBoxesInOrderAndWritesNothingOnARefusal)
{
    struct Case {
        const char* name;
        std::function<void(frm票据类型设置*)> change;
        QString message;
        const char* focus;
    };
    const QList<Case> cases = {
        {"blank code", [](frm票据类型设置* w) { Type(w->Text1, "   "); Type(w->Text2, ""); }, "请输入发票类型代号", "Text1"},
        {"no name", [](frm票据类型设置* w) { Type(w->Text2, " "); }, "请输入发票类型", "Text2"},
        {"fixed without face value", [](frm票据类型设置* w) { w->Check1->setChecked(true); w->Text3->clear(); }, "请输入面值", "Text3"},
        {"fixed, pasted face value", [](frm票据类型设置* w) { w->Check1->setChecked(true); w->Text3->setText("1e3"); }, "请输入数字", "Text3"},
        {"no copies", [](frm票据类型设置* w) { Type(w->Text4, ""); }, "请输入每本（箱）票据的份数", "Text4"},
        {"copies not a number", [](frm票据类型设置* w) { Type(w->Text4, "5份"); }, "请输入数字", "Text4"},
        {"maximum not a number", [](frm票据类型设置* w) { Type(w->Text5, "NaN"); }, "请输入数字", "Text5"},
        {"maximum of blanks", [](frm票据类型设置* w) { Type(w->Text5, "  "); }, "请输入数字", "Text5"},
        {"lines below 0", [](frm票据类型设置* w) { Type(w->Text7, "-1"); }, "票据行数只能是0到999之间的整数", "Text7"},
        {"lines not whole", [](frm票据类型设置* w) { Type(w->Text7, "2.5"); }, "票据行数只能是0到999之间的整数", "Text7"},
        {"lines past 999", [](frm票据类型设置* w) { Type(w->Text7, "1000"); }, "票据行数只能是0到999之间的整数", "Text7"},
        {"copies of twenty 9s", [](frm票据类型设置* w) { Type(w->Text4, "99999999999999999999"); }, "每本（箱）票据的份数只能是1到99999之间的整数", "Text4"},
        {"copies of 0", [](frm票据类型设置* w) { Type(w->Text4, "0"); }, "每本（箱）票据的份数只能是1到99999之间的整数", "Text4"},
        {"maximum of three places", [](frm票据类型设置* w) { Type(w->Text5, "10.125"); }, "最大金额只能是0到99999999.99之间的金额，最多两位小数", "Text5"},
    };
    frm票据类型设置* w = open();
    w->activateWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgs->clear();
        w->Check1->setChecked(false);
        w->Text3->clear();
        fill(w, "FP01", "普通发票");
        Type(w->Text5, "");
        Type(w->Text7, "0");
        c.change(w);
        Click(w->Command2);
        ASSERT_EQ(msgs->shown().size(), 1);
        EXPECT_EQ(msgs->last(), c.message);
        EXPECT_EQ(msgs->shown().first().icon(), int(vb::vbInformation));
        EXPECT_EQ(msgs->shown().first().title, ProgramTitle());
        EXPECT_EQ(w->focusWidget()->objectName(), c.focus);
        EXPECT_EQ(count("票据类型"), 0);
    }
}

TEST_F(BillTypeTest, FaceValueRulesAndItsKeyFilter)
{
    frm票据类型设置* w = open(kFour);
    w->activateWindow();
    // Both boxes stay enabled until the tick first changes.
    EXPECT_TRUE(w->Text3->isEnabled());
    EXPECT_TRUE(w->Text5->isEnabled());
    ClickCell(w->MSFlexGrid1, 2, 1);  // fixed
    ClickCell(w->MSFlexGrid1, 1, 1);  // not fixed
    EXPECT_FALSE(w->Text3->isEnabled());
    EXPECT_TRUE(w->Text5->isEnabled());
    Click(w->Check1);
    ASSERT_TRUE(w->Text3->isEnabled());
    EXPECT_FALSE(w->Text5->isEnabled());
    Type(w->Text3, "");
    // Whole yuan: a letter or a point typed is told, with the message its paste gets.
    const QString wholeYuan = "面值只能是0到99999999之间的整数（元）";
    msgs->clear();
    TypeKeys(w->Text3, "2a.5");
    EXPECT_EQ(w->Text3->text(), "25");
    EXPECT_EQ(w->Text5->text(), "25");
    EXPECT_EQ(msgs->texts(), QStringList({wholeYuan, wholeYuan}));
    msgs->clear();
    QApplication::clipboard()->setText("12.5");
    w->Text3->selectAll();
    QTest::keyClick(w->Text3, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->Text3->text(), "25");
    EXPECT_EQ(msgs->texts(), QStringList({wholeYuan}));
    msgs->clear();
    w->Text3->end(false);
    QTest::keyClick(w->Text3, Qt::Key_Backspace);
    EXPECT_EQ(w->Text3->text(), "2");
    EXPECT_EQ(w->Text5->text(), "2");

    Click(w->Command2);
    const auto r = rows("select 定额, 面值, 最大额 from 票据类型 where 票据类型代号 = 'A1'").first();
    EXPECT_EQ(Db::Int(r, "定额"), 1);
    EXPECT_EQ(Db::Text(r, "面值"), "2");
    EXPECT_EQ(Db::Text(r, "最大额"), "2");
}

// After a save the saved line shows as a click on it shows it: the face value follows the
// tick even where the tick kept its state from the window's opening (both boxes enabled).
TEST_F(BillTypeTest, AfterASaveTheFaceValueFollowsTheSavedLinesTick)
{
    frm票据类型设置* w = open(kFour);
    Activate(w);
    ASSERT_TRUE(w->Text3->isEnabled());  // A1, not fixed, shown on opening
    Type(w->Text2, "甲改");
    Click(w->Command2);
    EXPECT_EQ(scalar("select 票据类型 from 票据类型 where 票据类型代号 = 'A1'").toString(), "甲改");
    EXPECT_FALSE(w->Text3->isEnabled());
    EXPECT_TRUE(w->Text5->isEnabled());

    // A new bill type, not fixed, from a window just opened.
    w->Unload();
    w = open();
    Activate(w);
    Click(w->Command1);
    fill(w, "C9", "丙");
    ASSERT_FALSE(w->Check1->isChecked());
    Click(w->Command2);
    EXPECT_EQ(codes().last(), "C9");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(w->MSFlexGrid1->Row(), 1), "C9");
    EXPECT_FALSE(w->Text3->isEnabled());
    EXPECT_TRUE(w->Text5->isEnabled());
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

// The face value takes digits only: what reached it some other way than a key is held to
// that at the save; full-width forms are the code and number the user means.
TEST_F(BillTypeTest, TheSaveChecksWhatReachedTheBoxesAsTheirKeysWould)
{
    // G7's face value was stored outside the rule (another program wrote it).
    frm票据类型设置* w = open(kFour + " insert into 票据类型 (票据类型代号, 票据类型, 定额, 面值, 份数, 最大额, 类别, 行数, 无票据编号)"
                             " values ('G7', '庚', 1, 12.5, 100, 12.5, '发票', 0, 0);");
    Activate(w);
    struct Case {
        QString code, face, message, storedCode, storedFace;
    };
    const QVector<Case> cases = {
        {"E5", "12.5", "请输入数字", "", ""},
        {"E5", "-3", "请输入数字", "", ""},
        {"E5", "１２", "", "E5", "12"},
        {"Ｆ６　", "8", "", "F6", "8"},
        {"ａ１", "8", "a1票据类型编号已经存在，请输入新的编号", "", ""},  // quoted as it would be stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.code + "|" + c.face).toStdString());
        msgs->clear();
        const int before = count("票据类型");
        if (w->Command1->text() != "取消新增")
            Click(w->Command1);
        w->Check1->setChecked(true);
        Arrive(w->Text1, c.code);
        Type(w->Text2, "新票据");
        Arrive(w->Text3, c.face);
        msgs->clear();  // the box's own refusal of the commit; what the save checks is tried here
        Type(w->Text4, "50");
        Click(w->Command2);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join("|").toStdString();
            ASSERT_EQ(count("票据类型"), before + 1);
            EXPECT_EQ(scalar("select 面值 from 票据类型 where 票据类型代号 = ?", {c.storedCode}).toString(), c.storedFace);
            EXPECT_EQ(w->Text1->text(), c.storedCode);
        } else {
            EXPECT_EQ(msgs->texts(), QStringList({c.message}));
            EXPECT_EQ(count("票据类型"), before);
        }
    }
    // A stored face value the box still shows saves unchanged.
    ClickCell(w->MSFlexGrid1, Column(w->MSFlexGrid1, 1).indexOf("G7") + 1, 1);
    ASSERT_EQ(w->Text3->text(), "12.5");
    msgs->clear();
    Type(w->Text2, "庚改");
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join("|").toStdString();
    EXPECT_EQ(scalar("select 票据类型 from 票据类型 where 票据类型代号 = 'G7'").toString(), "庚改");
    EXPECT_EQ(scalar("select 面值 from 票据类型 where 票据类型代号 = 'G7'").toDouble(), 12.5);
}

TEST_F(BillTypeTest, AnExistingCodeIsRefusedWithTheCodeInTheMessage)
{
    frm票据类型设置* w = open(kFour);
    w->activateWindow();
    Click(w->Command1);
    EXPECT_EQ(w->Command1->text(), "取消新增");
    EXPECT_FALSE(w->Command3->isEnabled());
    EXPECT_FALSE(w->Text1->isReadOnly());
    EXPECT_EQ(w->Text7->text(), "0");
    // SQL Server ignores trailing blanks: "b2 " is B2 again.
    fill(w, "b2 ", "重复");
    Click(w->Command2);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->last(), "b2票据类型编号已经存在，请输入新的编号");  // quoted as it would be stored
    EXPECT_EQ(msgs->shown().first().style, int(vb::vbOKOnly));
    EXPECT_EQ(w->Text1->selectedText(), "b2 ");
    EXPECT_EQ(count("票据类型"), 4);

    // 取消新增 empties the boxes (no line is highlighted) and disables 确定 and 删除
    // until a line is clicked.
    Click(w->Command1);
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_FALSE(w->Command3->isEnabled());
    EXPECT_EQ(w->Text2->text(), "");
}

TEST_F(BillTypeTest, AChangeIsWrittenToTheShownBillTypeByItsId)
{
    // Two rows share a code (a database from before the code was unique): only the shown one changes.
    frm票据类型设置* w = open("drop index UX_票据类型_代号; insert into 票据类型 (ID, 票据类型代号, 票据类型, 份数) values (7, 'X', '一', 1), (8, 'X', '二', 1);");
    ClickCell(w->MSFlexGrid1, 2, 1);
    const QString id = w->MSFlexGrid1->TextMatrix(2, 11);
    Type(w->Text2, "改名");
    Type(w->Text6, "a'b");
    Click(w->Command2);
    EXPECT_EQ(scalar("select 票据类型 from 票据类型 where ID = ?", {id}).toString(), "改名");
    EXPECT_EQ(scalar("select 说明 from 票据类型 where ID = ?", {id}).toString(), "a'b");
    EXPECT_EQ(count("票据类型", "票据类型 in ('一', '二')"), 1);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 2), "改名");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 8), "a'b");
}

TEST_F(BillTypeTest, DeleteRenumbersAndTheLastDeleteLeavesAddMode)
{
    frm票据类型设置* w = open(kFour);
    FlexGrid* g = w->MSFlexGrid1;
    ClickCell(g, 2, 1);
    msgs->answer(vb::vbNo);
    Click(w->Command3);
    EXPECT_EQ(msgs->last(), "是否确认要删除B2?");
    EXPECT_EQ(msgs->shown().last().style, int(vb::vbYesNo));
    EXPECT_EQ(count("票据类型"), 4);

    Click(w->Command3);  // Yes
    EXPECT_EQ(codes(), QStringList({"A1", "D4", "C3"}));
    EXPECT_EQ(Column(g, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Column(g, 1), QStringList({"A1", "C3", "D4"}));
    EXPECT_EQ(w->Text1->text(), "C3");

    // Deleting the last line shows the new last line.
    ClickCell(g, 3, 1);
    Click(w->Command3);
    EXPECT_EQ(Column(g, 1), QStringList({"A1", "C3"}));
    EXPECT_EQ(w->Text1->text(), "C3");

    Click(w->Command3);
    ClickCell(g, 1, 1);
    Click(w->Command3);
    EXPECT_EQ(count("票据类型"), 0);
    EXPECT_EQ(g->Rows(), 1);
    EXPECT_EQ(w->Command1->text(), "取消新增");
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_EQ(w->Text1->text(), "");  // nothing of the deleted bill type stays

    // 删除 in add mode does nothing.
    msgs->clear();
    Click(w->Command3);
    EXPECT_TRUE(msgs->shown().isEmpty());
}

// Another administrator got there first: the bill type deleted, or the code stored between
// the window's check and its insert.
TEST_F(BillTypeTest, AnotherAdministratorsChangesAreSaidAndTheListReadAgain)
{
    OtherAdmin other(dbPath());
    frm票据类型设置* w = open(kFour);
    // A delete or a change of a bill type deleted elsewhere: said, the list read again.
    other.exec("delete from 票据类型 where 票据类型代号 = 'A1'");
    Click(w->Command3);  // Yes
    ASSERT_EQ(msgs->shown().size(), 2);
    EXPECT_EQ(msgs->last(), "A1票据类型已经不存在，没有删除任何记录");
    EXPECT_EQ(Column(w->MSFlexGrid1, 1), QStringList({"B2", "C3", "D4"}));
    EXPECT_EQ(w->Text1->text(), "B2");
    EXPECT_EQ(count("票据类型"), 3);
    other.exec("delete from 票据类型 where 票据类型代号 = 'B2'");
    msgs->clear();
    Type(w->Text2, "改名");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"B2票据类型已经不存在，没有保存"}));
    EXPECT_EQ(Column(w->MSFlexGrid1, 1), QStringList({"C3", "D4"}));
    EXPECT_EQ(count("票据类型", "票据类型 = '改名'"), 0);

    // A code stored between the check and the insert: the window's message, the entry stays.
    Click(w->Command1);
    fill(w, "E5", "戊");
    msgs->clear();
    {
        BeforeStatement hook("Insert Into 票据类型", [&] {
            other.exec("insert into 票据类型 (票据类型代号, 票据类型, 份数) values ('E5', '抢先', 1)");
        });
        Click(w->Command2);
        EXPECT_TRUE(hook.fired());
    }
    EXPECT_EQ(msgs->texts(), QStringList({"E5票据类型编号已经存在，请输入新的编号"}));
    EXPECT_EQ(w->Text1->text(), "E5");
    EXPECT_EQ(w->Text2->text(), "戊");
    EXPECT_TRUE(w->InAddMode());
    EXPECT_EQ(count("票据类型", "票据类型代号 = 'E5'"), 1);
}

// Tab walks the boxes in their order, Check4 last, and passing through the grid never
// changes the bill type shown.
TEST_F(BillTypeTest, TabWalksTheBoxesInOrderAndNeverChangesTheBillTypeShown)
{
    frm票据类型设置* w = open(kFour);
    Activate(w);
    ClickCell(w->MSFlexGrid1, 2, 1);
    ASSERT_EQ(w->Text1->text(), "B2");  // fixed denomination: 面值 open, 最大金额 closed
    // A stored bill type's code is read-only: no Tab stop.
    w->Text2->setFocus();
    const QList<QWidget*> order = {w->Text2, w->Check1, w->Text3, w->Text4, w->Text6, w->Combo1,
                                   w->Text7, w->Command1, w->Command2, w->Command3, w->Command4, w->MSFlexGrid1, w->Check4};
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < order.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(QApplication::focusWidget(), order[i]) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    EXPECT_EQ(w->Text1->text(), "B2");
    EXPECT_EQ(w->Text2->text(), "乙");
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), 2);
    // And back with Shift+Tab.
    w->Check4->setFocus();
    for (int i = int(order.size()) - 1; i >= 0; --i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(QApplication::focusWidget(), order[i]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    }
    EXPECT_EQ(w->Text1->text(), "B2");
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(DbTest, TheInvoicingCommandsOpenTheirWindowsOnTheDemoData)
{
    loadDemo();
    for (const char* command : {"票据类型设置", "扫码支付接口设置", "电子发票接口设置", "开票服务器及纳税人设置", "管理处对应税控钥匙设置"}) {
        SCOPED_TRACE(command);
        Form* w = FindWindowBinding(command)->open();
        QApplication::processEvents();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Caption(), QString::fromUtf8(command));
    }
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    auto* bills = dynamic_cast<frm票据类型设置*>(OpenInstance("frm票据类型设置"));
    EXPECT_EQ(bills->MSFlexGrid1->Rows(), 4);
    EXPECT_EQ(Find<QPlainTextEdit>(OpenInstance("frm扫码支付接口设置"), "Text1")->toPlainText(),
              "https://pay.example.com/api/qrcode");
    EXPECT_EQ(Find<QLineEdit>(OpenInstance("frm开票服务器及纳税人设置"), "Text1(1)")->text(), "8080");
    EXPECT_EQ(Find<QLineEdit>(OpenInstance("frm管理处对应税控钥匙设置"), "Text1(2)")->text(), "661500000001");
}

TEST_F(BillTypeTest, AddModeAndItsCancelLeaveNoLineHighlighted)
{
    frm票据类型设置* w = open(kFour);
    ClickCell(w->MSFlexGrid1, 2, 1);
    Click(w->Command1);
    EXPECT_TRUE(w->MSFlexGrid1->selectedRanges().isEmpty());
    Click(w->Command1);
    EXPECT_TRUE(w->MSFlexGrid1->selectedRanges().isEmpty());
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_FALSE(w->Command3->isEnabled());
    ClickCell(w->MSFlexGrid1, 3, 1);
    EXPECT_EQ(w->Text1->text(), "C3");
    Click(w->Command3);  // Yes
    EXPECT_EQ(codes(), QStringList({"B2", "A1", "D4"}));
}

// The boxes show the highlighted bill type or nothing: a new one starts blank, with no
// tick or kind of the bill type shown before, and 取消新增 leaves the boxes empty.
TEST_F(BillTypeTest, ANewBillTypeStartsBlankAndItsCancelShowsNothing)
{
    frm票据类型设置* w = open(kFour);
    // A1: 收据, without numbers; B2: fixed denomination.
    for (int line : {1, 2}) {
        SCOPED_TRACE(line);
        ClickCell(w->MSFlexGrid1, line, 1);
        ASSERT_TRUE(w->Check1->isChecked() || w->Check4->isChecked());
        Click(w->Command1);
        EXPECT_FALSE(w->Check1->isChecked());
        EXPECT_FALSE(w->Check4->isChecked());
        EXPECT_EQ(w->Combo1->currentText(), "发票");
        EXPECT_TRUE(w->Text5->isEnabled());
        for (QLineEdit* box : {w->Text1, w->Text2, w->Text3, w->Text4, w->Text5, w->Text6})
            EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
        EXPECT_EQ(w->Text7->text(), "0");
        fill(w, "E5", "戊");
        Click(w->Command1);  // 取消新增
        for (QLineEdit* box : {w->Text1, w->Text2, w->Text3, w->Text4, w->Text5, w->Text6, w->Text7})
            EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
        EXPECT_FALSE(w->Check1->isChecked());
        EXPECT_FALSE(w->Check4->isChecked());
        EXPECT_EQ(w->Combo1->currentText(), "");
        // With no bill type shown, no box takes what no save could store.
        for (QWidget* box : std::initializer_list<QWidget*>{w->Text1, w->Text2, w->Text3, w->Text4, w->Text5, w->Text6,
                                                            w->Text7, w->Check1, w->Check4, w->Combo1})
            EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
    // A bill type typed after 新增 is stored without what was shown before.
    ClickCell(w->MSFlexGrid1, 2, 1);
    Click(w->Command1);
    fill(w, "E5", "戊");
    Click(w->Command2);
    const auto r = rows("select 定额, 无票据编号, 类别, 行数 from 票据类型 where 票据类型代号 = 'E5'");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].value(0).toInt(), 0);
    EXPECT_EQ(r[0].value(1).toInt(), 0);
    EXPECT_EQ(Db::Text(r[0], "类别"), "发票");
}

namespace {
class BillTypeKeys : public MainWindowTest {};
}  // namespace

// By keys alone, the question shown for real: after a delete the keys go on in the list,
// so the next Space does not delete the bill type shown after it.
TEST_F(BillTypeKeys, AfterADeleteTheKeysGoOnInTheList)
{
    Keyboard k;
    k.menu("票据类型设置").waitFor("the window", [] {
        QWidget* f = QApplication::focusWidget();
        return f && f->window() == MDIForm1::instance() && OpenInstance("frm票据类型设置");
    });
    k.tabTo("MSFlexGrid1").press(Qt::Key_Down)
        .tabTo("Command3").press(Qt::Key_Space)
        .expectMessage("是否确认要删除FP02?").press(Qt::Key_Y)
        .expectFocus("MSFlexGrid1");
    ASSERT_TRUE(k.run()) << k.failure().toStdString() << "; " << k.messageTexts().join(" / ").toStdString();
    EXPECT_EQ(count("票据类型"), 2);
}

// In a long list, the bill type chosen after a delete (the question shown for real and
// answered) is in sight below the heading, wherever the deleted one stood: the first or the
// last of the rows shown, or the last of the list.
TEST_F(BillTypeKeys, AfterADeleteTheChosenRowIsInSightBelowTheHeading)
{
    batch("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000)"
          " insert into 票据类型 (票据类型代号, 票据类型) select printf('T%05d', i), '票' || i from n;");
    Keyboard open;
    open.menu("票据类型设置").waitFor("the window", [] { return OpenInstance("frm票据类型设置") != nullptr; });
    ASSERT_TRUE(open.run()) << open.failure().toStdString();
    auto* w = static_cast<frm票据类型设置*>(OpenInstance("frm票据类型设置"));
    FlexGrid* g = w->MSFlexGrid1;
    auto heading = [g] {
        int h = 0;
        for (int r = 0; r < g->FixedRows(); ++r)
            h += g->rowHeight(r);
        return h;
    };
    const struct {
        const char* where;
        bool toEnd;
        std::function<int()> row;
        int scrolledAway = 0;  // after the row is chosen, the list scrolled to its top (-1) or foot (1)
    } cases[] = {
        {"the first row shown", false, [&] { return g->rowAt(heading() + 1); }},
        {"the last row shown", false, [&] { return g->rowAt(g->viewport()->height() - 2); }},
        {"the last row of the list", true, [&] { return g->Rows() - 1; }},
        {"a row scrolled out of sight below", false, [&] { return g->rowAt(heading() + 1); }, -1},
        {"a row scrolled out of sight above", false, [&] { return g->rowAt(heading() + 1); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        QScrollBar* bar = g->verticalScrollBar();
        bar->setValue(c.toEnd ? bar->maximum() : bar->maximum() / 2);
        QApplication::processEvents();
        const int row = c.row();
        ASSERT_GT(row, 0);
        ClickCell(g, row, 1);
        ASSERT_EQ(g->Row(), row);
        if (c.scrolledAway) {
            bar->setValue(c.scrolledAway < 0 ? bar->minimum() : bar->maximum());
            QApplication::processEvents();
        }
        const QString code = g->TextMatrix(row, 1);
        Keyboard k;
        k.check("key (删除 pressed)", [w] {
            QTest::mouseClick(w->Command3, Qt::LeftButton);
            return QString();
        });
        k.expectMessage("是否确认要删除" + code).press(Qt::Key_Y).waitFor("the delete done", [g, code, row] {
            return g->TextMatrix(qMin(row, g->Rows() - 1), 1) != code;
        });
        ASSERT_TRUE(k.run()) << k.failure().toStdString();
        QApplication::processEvents();
        const int now = g->Row();
        ASSERT_GT(now, 0);
        EXPECT_EQ(w->Text1->text(), g->TextMatrix(now, 1));
        const QRect cell = g->visualRect(g->model()->index(now, 1));
        EXPECT_GE(cell.top(), heading()) << "row " << now << " under the heading; the first shown is "
                                         << g->rowAt(heading() + 1);
        EXPECT_LE(cell.bottom(), g->viewport()->height()) << "row " << now;
    }
}

// A row the grid's foot cuts, clicked and then double-clicked where it shows: that row is
// chosen, the grid does not move under the pointer, and the double-click's second half
// lands on the same record (not on the one below, scrolled under it).
TEST_F(BillTypeTest, AClickOnAHalfShownRowMovesNothingUnderThePointer)
{
    QString many = "insert into 票据类型 (票据类型代号, 票据类型, 定额, 面值, 份数, 最大额, 说明, 类别, 行数, 无票据编号) values ";
    for (int i = 10; i < 50; ++i)
        many += QStringLiteral("%1('T%2', '类型%2', 0, 0, 50, 100, null, '收据', 6, 0)").arg(i > 10 ? "," : "").arg(i);
    frm票据类型设置* w = open(many + ";");
    ASSERT_NE(w, nullptr);
    Activate(w);
    FlexGrid* g = w->MSFlexGrid1;
    // The row the viewport's foot cuts; the grid made half a row shorter where none is.
    const auto cut = [g] {
        for (int r = 1; r < g->Rows(); ++r) {
            const QRect at = g->visualRect(g->model()->index(r, 1));
            if (at.top() < g->viewport()->height() - 3 && at.bottom() >= g->viewport()->height())
                return r;
        }
        return -1;
    };
    if (cut() < 0)
        g->resize(g->width(), g->height() - g->verticalHeader()->sectionSize(1) / 2);
    QApplication::processEvents();
    const int r = cut();
    ASSERT_GT(r, 0) << "no row is cut by the grid's foot";
    const QRect shown = g->visualRect(g->model()->index(r, 1)).intersected(g->viewport()->rect());
    const int scrolled = g->verticalScrollBar()->value();
    const QString code = g->TextMatrix(r, 1);

    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, shown.center());
    EXPECT_EQ(w->Text1->text(), code);
    EXPECT_EQ(g->verticalScrollBar()->value(), scrolled) << "the click scrolled the grid";
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, shown.center());
    EXPECT_EQ(g->verticalScrollBar()->value(), scrolled) << "the double-click scrolled the grid";
    EXPECT_EQ(w->Text1->text(), code) << "the double-click landed on another record";
    EXPECT_EQ(g->Row(), r);
    // By keys the chosen row comes into sight, as ever.
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_GT(g->verticalScrollBar()->value(), scrolled);
}
