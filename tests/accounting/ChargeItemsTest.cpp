#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"

#include "accounting/frm押金项目设置.h"
#include "accounting/frm收费项目设置.h"
#include "app/WindowTable.h"

#include <QLineEdit>

using namespace testsupport;

namespace {

// The items of demo.sql (1, 2, 3, 10, 11; deposits 12, 13) and a small subject tree.
class ChargeItems : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        exec("delete from 财务科目");
        batch("insert into 财务科目 (科目代号, 科目名称, 上级科目代号) values "
              "('6001', '主营业务收入', NULL), ('600101', '物业管理费收入', '6001'), ('600102', '停车费收入', '6001'),"
              "('2221', '应交税费', NULL), ('22210102', '销项税额', '2221'), ('224101', '装修押金', NULL), ('224102', '代收水电费', '224101');");
    }
    template <class W>
    W* open()
    {
        const WindowBinding* b = FindWindowBinding(W::ClassName() == QStringLiteral("frm押金项目设置")
                                                       ? QStringLiteral("押金项目设置")
                                                       : QStringLiteral("收费项目设置"));
        EXPECT_NE(b, nullptr);
        EXPECT_TRUE(b->busyPointer);
        auto* w = static_cast<W*>(b->open());
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // The boxes of an item that passes every check.
    static void fill(ChargeItemWindow* w, const QString& code)
    {
        Type(w->Text1[0], code);
        Type(w->Text1[1], "电梯费");
        Type(w->Text2, "600101 物业管理费收入");
        Type(w->Text3, "电梯");
    }
    QString item(const QString& column, const QString& code)
    {
        const QVariant v = scalar("select " + column + " from SetupSFXM where DH = ?", {code});
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    static void settleDeletes() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QString mode(ChargeItemWindow* w) { return w->StatusBar1->PanelText(2); }
};

TEST_F(ChargeItems, ListsEveryItemByCodeLengthThenCodeAndOpensInAddMode)
{
    exec("insert into SetupSFXM (DH, XM, 押金) values ('B1', '乙', 0), ('A1', '甲', 0)");
    exec("update SetupSFXM set 税率 = NULL where DH = '2'");
    auto* w = open<frm收费项目设置>();
    EXPECT_EQ(w->objectName(), "frm收费项目设置");
    EXPECT_EQ(w->Caption(), "收费项目设置");
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(GridColumn(w->Grid1, 1), QStringList({"1", "2", "3", "10", "11", "12", "13", "A1", "B1", ""}));
    EXPECT_EQ(w->LastRowIndex, 10);
    EXPECT_EQ(w->Grid1->TextMatrix(10, 0), "→");
    EXPECT_EQ(w->Grid1->TextMatrix(1, 7), "6.00");
    EXPECT_EQ(w->Grid1->TextMatrix(2, 7), "0");  // a Null rate
    EXPECT_EQ(w->Grid1->TextMatrix(1, 8), "22210102");
    EXPECT_EQ(mode(w), "新增");
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_FALSE(w->Text1[0]->isReadOnly());
    EXPECT_TRUE(w->Text1[0]->hasFocus());

    // An item row: its boxes, subjects shown as the tree's node text, 修正.
    ClickCell(w->Grid1, 1, 2);
    EXPECT_EQ(mode(w), "修正");
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_TRUE(w->Text1[0]->isReadOnly());
    EXPECT_EQ(w->Text1[0]->text(), "1");
    EXPECT_EQ(w->Text2->text(), "600101 物业管理费收入");
    EXPECT_EQ(w->Text4->text(), "22210102 销项税额");
    EXPECT_EQ(w->Text1[3]->text(), "6.00");
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_TRUE(w->Option2[0]->isChecked());
    EXPECT_EQ(w->Grid1->TextMatrix(1, 0), "→");
    EXPECT_EQ(w->Grid1->TextMatrix(10, 0), "10");
    // A Null rate fills the box with "0"; a subject that is not in the tree leaves the box empty.
    ClickCell(w->Grid1, 2, 2);
    EXPECT_EQ(w->Text1[3]->text(), "0");
    ClickCell(w->Grid1, 3, 2);  // 600103 is no subject of the tree: its code is shown
    EXPECT_EQ(w->Text2->text(), "600103");
}

// A stored subject or tax subject the tree no longer holds is kept by a save of other fields.
TEST_F(ChargeItems, ASubjectNotInTheTreeIsShownByItsCodeAndKeptOnSave)
{
    exec("insert into SetupSFXM (DH, XM, 显示名称, 对应科目, 应税科目, 收费类别, 押金) values"
         " ('50', '旧项目', '旧', '600199', '22219999', '日常收费', 0), ('51', '旧押金', '旧', '224199', '22219998', '押金', 1)");
    auto check = [&](ChargeItemWindow* w, const QString& code, const QString& subject, const QString& tax) {
        SCOPED_TRACE(code.toStdString());
        ClickCell(w->Grid1, GridRowOf(w->Grid1, 1, code), 2);
        EXPECT_EQ(w->Text2->text(), subject);
        EXPECT_EQ(w->Text4->text(), tax);
        Type(w->Text1[1], "改名");
        Click(w->Command1);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        EXPECT_EQ(item("XM", code), "改名");
        EXPECT_EQ(item("对应科目", code), subject);
        EXPECT_EQ(item("应税科目", code), tax);
        // Picking another subject still replaces it.
        ClickCell(w->Grid1, GridRowOf(w->Grid1, 1, code), 2);
        Type(w->Text4, "22210102 销项税额");
        Click(w->Command1);
        EXPECT_EQ(item("应税科目", code), "22210102");
        w->Unload();
        settleDeletes();
    };
    check(open<frm收费项目设置>(), "50", "600199", "22219999");
    check(open<frm押金项目设置>(), "51", "224199", "22219998");
}

TEST_F(ChargeItems, SaveChecksTheBoxesInOrderAndWritesNothingOnARefusal)
{
    auto* w = open<frm收费项目设置>();
    struct Case {
        QString code, name, subject, display, message;
    };
    const Case cases[] = {
        {"", "", "", "", "请输入代号"},
        {"20", "", "", "", "请输入项目"},
        {"20", "电梯费", "", "", "请输入对应科目"},
        {"20", "电梯费", "600101", "", "请输入显示名称"},
        {"12", "电梯费", "600101", "电梯", "该代号已存在,不能新增!"},  // a deposit item's code
        {"12 ", "电梯费", "600101", "电梯", "该代号已存在,不能新增!"},
        {" 12", "电梯费", "600101", "电梯", "该代号已存在,不能新增!"},  // blanks of either width around a code
        {"　12　", "电梯费", "600101", "电梯", "该代号已存在,不能新增!"},
        {"20", "　 ", "", "", "请输入项目"},  // blanks alone are no name
        {"20", "电梯费", "600101", "电梯 ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        msgs->clear();
        Type(w->Text1[0], c.code);
        Type(w->Text1[1], c.name);
        Type(w->Text2, c.subject);
        Type(w->Text3, c.display);
        Click(w->Command1);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
            continue;
        }
        ASSERT_EQ(msgs->shown().size(), 1);
        EXPECT_EQ(msgs->last(), c.message);
        EXPECT_EQ(msgs->shown().last().style, vb::vbOKOnly);
        EXPECT_EQ(msgs->shown().last().title, ProgramTitle());
        EXPECT_EQ(count("SetupSFXM"), 7);
    }
    EXPECT_EQ(item("XM", "20"), "电梯费");
}

TEST_F(ChargeItems, AddStoresTheBoxesAndChoosesTheSavedItemAboveANewAddRow)
{
    auto* w = open<frm收费项目设置>();
    fill(w, "20");
    Type(w->Text1[2], "");
    w->Option2[1]->setChecked(true);  // no class ticked
    Click(w->Command1);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(item("对应科目", "20"), "600101");
    EXPECT_EQ(item("税率", "20"), "0");
    EXPECT_EQ(item("应税科目", "20"), "<null>");
    EXPECT_EQ(item("bz", "20"), "<null>");
    EXPECT_EQ(item("收费类别", "20"), "<null>");
    EXPECT_EQ(item("票据类型", "20"), "收据");
    EXPECT_EQ(item("押金", "20"), "0");
    EXPECT_EQ(w->Grid1->TextMatrix(8, 1), "20");
    EXPECT_EQ(w->Grid1->TextMatrix(8, 7), "0.00");
    EXPECT_EQ(w->Grid1->TextMatrix(8, 4), "");
    EXPECT_EQ(w->LastRowIndex, 9);
    EXPECT_EQ(w->Grid1->Rows(), 10);
    // The saved item is the chosen one, as a click on its row shows it.
    EXPECT_EQ(w->Grid1->Row(), 8);
    EXPECT_EQ(w->Grid1->TextMatrix(8, 0), "→");
    EXPECT_EQ(mode(w), "修正");
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_EQ(w->Text1[0]->text(), "20");
    EXPECT_TRUE(w->Text1[0]->isReadOnly());
    EXPECT_EQ(w->Text2->text(), "600101 物业管理费收入");
    EXPECT_TRUE(w->Option2[1]->isChecked());

    // The add row below it takes the next item. A rate typed as 6 with a tax subject and a class.
    ClickCell(w->Grid1, w->LastRowIndex, 1);
    ASSERT_EQ(mode(w), "新增");
    fill(w, "21");
    Type(w->Text1[3], "6");
    Type(w->Text4, "22210102 销项税额");
    w->Option1[3]->setChecked(true);
    Click(w->Command1);
    EXPECT_EQ(item("税率", "21"), "6");
    EXPECT_EQ(item("应税科目", "21"), "22210102");
    EXPECT_EQ(item("收费类别", "21"), "停车收费");
    EXPECT_EQ(w->Grid1->TextMatrix(9, 7), "6.00");
    EXPECT_EQ(w->Grid1->TextMatrix(9, 8), "22210102");

    // A rate that is not a finite number is refused; nothing is written.
    for (const char* bad : {"abc", "NaN", "1e999", "12.5%"}) {
        msgs->clear();
        ClickCell(w->Grid1, w->LastRowIndex, 1);
        fill(w, "22");
        Type(w->Text1[3], bad);
        Click(w->Command1);
        EXPECT_EQ(msgs->last(), "税率必须是数字") << bad;
        EXPECT_EQ(count("SetupSFXM", "DH = '22'"), 0);
    }
}

TEST_F(ChargeItems, ModifyAddressesTheRowsStoredCodeAndRefusesAChangedOne)
{
    auto* w = open<frm收费项目设置>();
    ClickCell(w->Grid1, 4, 1);  // 10 代收水费, a Null rate, class 代收费
    ASSERT_EQ(w->Text1[0]->text(), "10");
    Type(w->Text1[1], "代收自来水费");
    w->Option2[0]->setChecked(true);
    // No class ticked: the stored class stays.
    for (QRadioButton* b : w->Option1) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    Click(w->Command1);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(item("XM", "10"), "代收自来水费");
    EXPECT_EQ(item("票据类型", "10"), "发票");
    EXPECT_EQ(item("收费类别", "10"), "代收费");
    EXPECT_EQ(item("税率", "10"), "0");
    EXPECT_EQ(w->Grid1->TextMatrix(4, 4), "代收费");
    EXPECT_EQ(w->Grid1->Row(), 4);
    EXPECT_EQ(mode(w), "修正");
    EXPECT_EQ(w->Text1[1]->text(), "代收自来水费");

    // Ctrl unlocks the code box in 修正; a changed code is refused and nothing written.
    ClickCell(w->Grid1, 4, 1);
    w->Text1[0]->setFocus();
    QTest::keyClick(w->Text1[0], Qt::Key_A);
    EXPECT_TRUE(w->Text1[0]->isReadOnly());
    QTest::keyClick(w->Text1[0], Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(w->Text1[0]->isReadOnly());
    Type(w->Text1[0], "3");
    Type(w->Text1[1], "改名");
    Click(w->Command1);
    EXPECT_EQ(msgs->last(), "已有项目的代号不能修改");
    EXPECT_EQ(item("XM", "3"), "有偿维修费");
    EXPECT_EQ(item("XM", "10"), "代收自来水费");
    EXPECT_EQ(w->Grid1->TextMatrix(4, 2), "代收自来水费");

}

// An item whose code another program stored in full-width forms is changed under that code,
// again and again; a new code typed in them is the half-width code meant.
TEST_F(ChargeItems, AStoredFullWidthCodeStaysTheRowsKeyAndATypedOneIsReadAsMeant)
{
    exec("update SetupSFXM set DH = '１０' where DH = '10'");
    auto* w = open<frm收费项目设置>();
    const int row = GridRowOf(w->Grid1, 1, "１０");
    ASSERT_GT(row, 0);
    for (const QString name : {"代收自来水费", "代收水费"}) {
        SCOPED_TRACE(name.toStdString());
        ClickCell(w->Grid1, row, 1);
        ASSERT_EQ(w->Text1[0]->text(), "１０");
        Type(w->Text1[1], name);
        Click(w->Command1);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        EXPECT_EQ(item("XM", "１０"), name);
        EXPECT_EQ(w->Grid1->TextMatrix(row, 1), "１０");
    }
    const int items = count("SetupSFXM");
    ClickCell(w->Grid1, w->LastRowIndex, 1);
    fill(w, "３");
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"该代号已存在,不能新增!"}));
    EXPECT_EQ(count("SetupSFXM"), items);
    msgs->clear();
    fill(w, "９９　");
    Click(w->Command1);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(item("XM", "99"), "电梯费");
}

// Another administrator deleted the item the window shows: a change or a delete says so,
// writes nothing, and the list is read again.
TEST_F(ChargeItems, AnItemDeletedElsewhereIsNeitherChangedNorDeletedWithoutAWord)
{
    exec("delete from 收款年月性质对应科目设置");
    OtherAdmin other(dbPath());
    struct Case {
        bool deposit;
        const char* code;
        QString question, gone;
    };
    const Case cases[] = {
        {false, "10", "确认要删除（10）项目", "该项目已被删除"},
        {true, "13", "您确定要删除【13】押金项目吗？", "该押金项目已被删除！"},
    };
    for (const Case& c : cases) {
        for (bool deleting : {false, true}) {
            SCOPED_TRACE(std::string(c.code) + (deleting ? " delete" : " change"));
            exec("delete from SetupSFXM where DH = ?", {c.code});
            exec("insert into SetupSFXM (DH, XM, 显示名称, 对应科目, 收费类别, 押金) values (?, '旧名', '旧', '600101', ?, ?)",
                 {c.code, c.deposit ? "押金" : "代收费", c.deposit ? 1 : 0});
            msgs->clear();
            ChargeItemWindow* w = c.deposit ? static_cast<ChargeItemWindow*>(open<frm押金项目设置>())
                                            : static_cast<ChargeItemWindow*>(open<frm收费项目设置>());
            ClickCell(w->Grid1, GridRowOf(w->Grid1, 1, c.code), 1);
            ASSERT_EQ(mode(w), "修正");
            other.exec("delete from SetupSFXM where DH = ?", {c.code});
            if (deleting) {
                msgs->answer(vb::vbYes);
                Click(w->Command2);
                EXPECT_EQ(msgs->texts(), QStringList({c.question, c.gone}));
            } else {
                Type(w->Text1[1], "新名");
                Click(w->Command1);
                EXPECT_EQ(msgs->texts(), QStringList({c.gone}));
            }
            EXPECT_EQ(count("SetupSFXM", "DH = ?", {c.code}), 0);
            EXPECT_EQ(GridRowOf(w->Grid1, 1, c.code), -1);
            EXPECT_EQ(mode(w), "新增");
            EXPECT_FALSE(w->Command2->isEnabled());
            w->Unload();
            settleDeletes();
        }
    }
}

// A code another administrator stores between the window's check and its insert: the
// window's own duplicate message, and what was typed stays for another try.
TEST_F(ChargeItems, ACodeTakenBetweenTheCheckAndTheInsertSaysTheWindowsMessage)
{
    struct Case {
        bool deposit;
        QString message;
    };
    for (const Case& c : {Case{false, "该代号已存在,不能新增!"}, Case{true, "该代号已存在,不能新增！"}}) {
        SCOPED_TRACE(c.deposit ? "deposit" : "charge");
        msgs->clear();
        ChargeItemWindow* w = c.deposit ? static_cast<ChargeItemWindow*>(open<frm押金项目设置>())
                                        : static_cast<ChargeItemWindow*>(open<frm收费项目设置>());
        const int addRow = w->LastRowIndex;
        fill(w, "20");
        {
            // On SQLite the item's transaction holds the write lock from its check of the
            // subjects on; the row another server session could store there is stored on the
            // console's own connection, and goes with the refused transaction.
            BeforeStatement hook("insert into SetupSFXM", [&] { Db::Exec("insert into SetupSFXM (DH, XM, 押金) values ('20', '抢先', 0)"); });
            Click(w->Command1);
            EXPECT_TRUE(hook.fired());
        }
        EXPECT_EQ(msgs->texts(), QStringList({c.message}));
        EXPECT_EQ(count("SetupSFXM", "DH = '20'"), 0);
        EXPECT_EQ(w->LastRowIndex, addRow);  // the add row stays where it was
        EXPECT_EQ(w->Text1[0]->text(), "20");
        EXPECT_EQ(w->Text1[1]->text(), "电梯费");
        EXPECT_EQ(w->Text3->text(), "电梯");
        w->Unload();
        settleDeletes();
    }
}

TEST_F(ChargeItems, DeleteAsksThenRemovesTheRowOnly)
{
    exec("delete from 收款年月性质对应科目设置");
    exec("delete from 税控盘收费项目设置");
    exec("insert into 科目类别对应科目 (类别, 科目代号, 科目名称) values ('x', '2', 'y')");
    auto* w = open<frm收费项目设置>();
    ClickCell(w->Grid1, 2, 1);
    msgs->answer(vb::vbNo);
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "确认要删除（2）项目");
    EXPECT_EQ(msgs->shown().last().style, vb::vbYesNo);
    EXPECT_EQ(count("SetupSFXM", "DH = '2'"), 1);

    msgs->answer(vb::vbYes);
    Click(w->Command2);
    EXPECT_EQ(count("SetupSFXM", "DH = '2'"), 0);
    EXPECT_EQ(count("SetupSFXM"), 6);
    EXPECT_EQ(GridColumn(w->Grid1, 1), QStringList({"1", "3", "10", "11", "12", "13", ""}));
    EXPECT_EQ(GridColumn(w->Grid1, 0), QStringList({"1", "2", "3", "4", "5", "6", "→"}));
    EXPECT_EQ(mode(w), "新增");
    EXPECT_FALSE(w->Command2->isEnabled());

    // The only item deleted: the header and the add row remain.
    exec("delete from SetupSFXM where DH <> '1'");
    w->Unload();
    settleDeletes();
    w = open<frm收费项目设置>();
    ClickCell(w->Grid1, 1, 1);
    Click(w->Command2);
    EXPECT_EQ(w->Grid1->Rows(), 2);
    EXPECT_EQ(mode(w), "新增");
}

TEST_F(ChargeItems, AnItemAMappingStillNamesIsNotDeleted)
{
    // Demo: the invoicing items of two offices and the charge-period mappings name item 1.
    auto* w = open<frm收费项目设置>();
    const int row = GridRowOf(w->Grid1, 1, "1");
    ClickCell(w->Grid1, row, 1);
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"代号为1的项目还在以下设置中使用，不能删除：\r\n管理处的开票项目\r\n收款年月性质对应科目设置"}));
    EXPECT_EQ(msgs->shown().last().style, vb::vbExclamation);
    EXPECT_EQ(count("SetupSFXM", "DH = '1'"), 1);
    EXPECT_EQ(w->Grid1->TextMatrix(row, 1), "1");
}

TEST_F(ChargeItems, DeleteWithTheDatabaseGoneReportsAndKeepsTheWindow)
{
    // Both windows: the use check that precedes the question reads the database too.
    for (bool deposit : {false, true}) {
        SCOPED_TRACE(deposit ? "deposit" : "charge");
        msgs->clear();
        ChargeItemWindow* w = deposit ? static_cast<ChargeItemWindow*>(open<frm押金项目设置>())
                                      : static_cast<ChargeItemWindow*>(open<frm收费项目设置>());
        ClickCell(w->Grid1, 1, 1);
        const QString code = w->Grid1->RowData(1).toString();
        Db::DbConnection().close();
        Click(w->Command2);
        EXPECT_EQ(msgs->texts(), QStringList({"3704 Command2_Click\r\n对象关闭时，不允许操作。"}));
        EXPECT_EQ(w->Grid1->TextMatrix(1, 1), code);
        EXPECT_TRUE(w->isVisible());
        Db::DbConnection().reopen();
        EXPECT_EQ(count("SetupSFXM", "DH = ?", {code}), 1);
        w->Unload();
        settleDeletes();
    }
}

TEST_F(ChargeItems, ReSortByClassPutsTwoCharacterClassesFirstAndAlignsLeft)
{
    auto* w = open<frm收费项目设置>();
    Click(w->Option3[3]);
    const QStringList classes = GridColumn(w->Grid1, 4);
    EXPECT_EQ(classes.mid(0, 3), QStringList({"其它", "押金", "押金"}));
    EXPECT_EQ(classes.at(3), "代收费");
    EXPECT_EQ(classes.last(), "");
    for (int c = 0; c < w->Grid1->Cols(); ++c)
        EXPECT_EQ(w->Grid1->ColAlignment(c), FlexGrid::flexAlignLeftBottom) << c;
    EXPECT_EQ(mode(w), "新增");
    EXPECT_EQ(w->Grid1->Row(), w->LastRowIndex);

    // A failing re-sort reports in its own wording.
    exec("drop table SetupSFXM");
    Click(w->Option3[0]);
    ASSERT_FALSE(msgs->shown().isEmpty());
    EXPECT_TRUE(msgs->last().startsWith("错误号：")) << msgs->last().toStdString();
    EXPECT_EQ(msgs->shown().last().title, "Brisquel2008版");
}

TEST_F(ChargeItems, SubjectTreePicksIntoTheBoxesAndFillsAnEmptyName)
{
    exec("insert into 财务科目 (科目代号, 科目名称, 上级科目代号) values ('9', '孤儿', '8')");
    auto* w = open<frm收费项目设置>();
    // Roots in statement order, each followed by its children; a missing parent hides its subject.
    QStringList keys;
    for (Node* n : w->TreeView1->AllNodes())
        keys << TreeView::Key(n);
    EXPECT_EQ(keys, QStringList({"$2221", "$22210102", "$6001", "$600101", "$600102", "$224101", "$224102"}));

    Click(w->Command5);
    EXPECT_TRUE(w->TreeView1->isVisible());
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Command2->isEnabled());
    DblClickNode(w->TreeView1, w->TreeView1->NodeByKey("$600102"));
    EXPECT_FALSE(w->TreeView1->isVisible());
    EXPECT_EQ(w->Text2->text(), "600102 停车费收入");
    EXPECT_EQ(w->Text1[1]->text(), "停车费收入");
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Command2->isEnabled());  // the add row

    // A typed name stays; the tax tree fills the tax box.
    Type(w->Text1[1], "停车管理费");
    Click(w->Command5);
    EXPECT_EQ(TreeView::Key(w->TreeView1->SelectedItem()), "$600102");  // the box's subject preselected
    DblClickNode(w->TreeView1, w->TreeView1->NodeByKey("$600101"));
    EXPECT_EQ(w->Text1[1]->text(), "停车管理费");
    Click(w->Command4);
    DblClickNode(w->TreeView1, w->TreeView1->NodeByKey("$22210102"));
    EXPECT_EQ(w->Text4->text(), "22210102 销项税额");

    // The button pressed twice shows and hides the tree; 删除 comes back on an item row.
    ClickCell(w->Grid1, 1, 1);
    Click(w->Command4);
    Click(w->Command4);
    EXPECT_FALSE(w->TreeView1->isVisible());
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_TRUE(w->Command2->isEnabled());
}

// Keys go where the user's keyboard sends them: to the control with the focus.
void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* to = QApplication::focusWidget();
    ASSERT_NE(to, nullptr);
    QTest::keyClick(to, key, mods);
}

TEST_F(ChargeItems, TheSubjectTreesOpenByKeysWithTheFocusInside)
{
    for (bool deposit : {false, true}) {
        SCOPED_TRACE(deposit ? "deposit" : "charge");
        ChargeItemWindow* w = deposit ? static_cast<ChargeItemWindow*>(open<frm押金项目设置>())
                                      : static_cast<ChargeItemWindow*>(open<frm收费项目设置>());
        auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
        // Tab from the subject box reaches its button; Space opens the tree with the focus in it.
        w->Text2->setFocus();
        Press(Qt::Key_Tab);
        EXPECT_EQ(focused(), "Command5");
        Press(Qt::Key_Space);
        ASSERT_TRUE(w->TreeView1->isVisible());
        EXPECT_EQ(focused(), "TreeView1");
        // ↓ moves the highlight only; Enter takes it and gives the focus back to the button.
        Press(Qt::Key_Down);
        Node* first = w->TreeView1->SelectedItem();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(w->Text2->text().isEmpty());
        Press(Qt::Key_Return);
        EXPECT_FALSE(w->TreeView1->isVisible());
        EXPECT_EQ(w->Text2->text(), TreeView::NodeText(first));
        EXPECT_EQ(focused(), "Command5");
        EXPECT_TRUE(w->Command1->isEnabled());

        // The tax box: Tab reaches its button after it; F4 in the box opens the tree, Esc
        // closes it keeping the box, the focus back in the box and 确定 usable again.
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        EXPECT_EQ(focused(), "Text4");
        Press(Qt::Key_Tab);
        EXPECT_EQ(focused(), "Command4");
        Press(Qt::Key_Tab, Qt::ShiftModifier);
        Press(Qt::Key_F4);
        ASSERT_TRUE(w->TreeView1->isVisible());
        EXPECT_EQ(focused(), "TreeView1");
        EXPECT_FALSE(w->Command1->isEnabled());
        Press(Qt::Key_Escape);
        EXPECT_FALSE(w->TreeView1->isVisible());
        EXPECT_EQ(focused(), "Text4");
        EXPECT_TRUE(w->Text4->text().isEmpty());
        EXPECT_TRUE(w->Command1->isEnabled());
        EXPECT_FALSE(w->Command2->isEnabled());  // still the add row
        // Alt+↓ there opens it as well, and Enter on a node fills the tax box.
        Press(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(w->TreeView1->isVisible());
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);
        Node* tax = w->TreeView1->SelectedItem();
        ASSERT_NE(tax, nullptr);
        Press(Qt::Key_Return);
        EXPECT_EQ(w->Text4->text(), TreeView::NodeText(tax));
        EXPECT_EQ(focused(), "Text4");
        // And in the subject box, over the subject it already holds.
        w->Text2->setFocus();
        Press(Qt::Key_F4);
        EXPECT_EQ(w->TreeView1->SelectedItem(), first);
        Press(Qt::Key_Escape);
        EXPECT_EQ(focused(), "Text2");
        w->Unload();
        settleDeletes();
    }
}

TEST_F(ChargeItems, EnterMovesOnAndActivationKeepsWhatWasTyped)
{
    auto* w = open<frm收费项目设置>();
    w->Text1[0]->setFocus();
    QTest::keyClick(w->Text1[0], Qt::Key_Return);
    EXPECT_TRUE(w->Text1[1]->hasFocus());
    w->Text2->setFocus();
    QTest::keyClick(w->Text2, Qt::Key_Return);
    EXPECT_TRUE(w->Text1[3]->hasFocus());

    // Typed on a shown item and on the add row, kept when the user comes back.
    ClickCell(w->Grid1, 1, 1);
    Type(w->Text1[1], "未保存");
    QWidget other;
    auto away = [&] {
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    };
    away();
    EXPECT_EQ(w->Text1[1]->text(), "未保存");
    ClickCell(w->Grid1, w->Grid1->Rows() - 1, 1);
    Type(w->Text1[0], "77");
    Type(w->Text1[1], "新项目");
    away();
    EXPECT_EQ(w->Text1[0]->text(), "77");
    EXPECT_EQ(w->Text1[1]->text(), "新项目");
}

// ---------------------------------------------------------------------------
// Deposit items
// ---------------------------------------------------------------------------

TEST_F(ChargeItems, DepositWindowProposesTheNextCodeOverEveryItem)
{
    struct Case {
        const char* codes;  // the codes in SetupSFXM, blank-separated
        const char* proposal;
    };
    const Case cases[] = {
        {"", "01"}, {"1 2 15", "16"}, {"99 100", "101"}, {"9 10", "11"}, {"7", "08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes);
        exec("delete from SetupSFXM");
        for (const QString& code : QString::fromUtf8(c.codes).split(' ', Qt::SkipEmptyParts))
            exec("insert into SetupSFXM (DH, XM, 押金) values (?, '项', 0)", {code});
        auto* w = open<frm押金项目设置>();
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        EXPECT_EQ(w->Text1[0]->text(), QString::fromUtf8(c.proposal));
        EXPECT_TRUE(w->Text1[0]->isReadOnly());
        EXPECT_TRUE(w->Option2[1]->isChecked());
        w->Unload();
        settleDeletes();
    }
}

TEST_F(ChargeItems, DepositWindowReportsANonNumericLargestCodeAndStillAdds)
{
    exec("insert into SetupSFXM (DH, XM, 押金) values ('ZZZ', '非数字', 0)");
    auto* w = open<frm押金项目设置>();
    ASSERT_FALSE(msgs->shown().isEmpty());
    EXPECT_EQ(msgs->shown().first().text, "13 类型不匹配");
    EXPECT_EQ(msgs->shown().first().style, vb::vbInformation);
    EXPECT_EQ(msgs->shown().first().title, ProgramTitle());
    EXPECT_EQ(w->Text1[0]->text(), "");
    EXPECT_FALSE(w->Text1[0]->isReadOnly());
    msgs->clear();
    fill(w, "30");
    Click(w->Command1);
    EXPECT_EQ(item("押金", "30"), "1");
}

TEST_F(ChargeItems, DepositWindowListsDepositsAndSavesThemAsDeposits)
{
    auto* w = open<frm押金项目设置>();
    EXPECT_EQ(w->Caption(), "押金收费项目设置");
    EXPECT_EQ(GridColumn(w->Grid1, 1), QStringList({"12", "13", ""}));
    EXPECT_EQ(w->Text1[0]->text(), "14");
    EXPECT_EQ(w->Grid1->TextMatrix(0, 8), "税额对应科目 ");
    EXPECT_EQ(w->Grid1->ColAlignment(8), FlexGrid::flexAlignLeftCenter);
    EXPECT_TRUE(w->Option4->isChecked());
    EXPECT_FALSE(w->Option1[0]->isVisible());
    // Child subjects carry the second picture.
    EXPECT_FALSE(w->TreeView1->NodeByKey("$600101")->icon(0).cacheKey() ==
                 w->TreeView1->NodeByKey("$6001")->icon(0).cacheKey());

    // The checks: "系统提示" boxes; the later ones move the focus to their box.
    struct Case {
        QString code, name, subject, display, message;
        QLineEdit* focus;
    };
    const Case cases[] = {
        {"", "", "", "", "请输入押金项目代号！", nullptr},
        {"14", "", "", "", "请输入押金项目名称！", w->Text1[1]},
        {"14", "钥匙押金", "", "", "请输入对应科目！", w->Text2},
        {"14", "钥匙押金", "224101", "", "请输入显示名称！", w->Text3},
        {"3", "钥匙押金", "224101", "钥匙", "该代号已存在,不能新增！", nullptr},  // a charge item's code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        msgs->clear();
        w->Text1[0]->setReadOnly(false);
        Type(w->Text1[0], c.code);
        Type(w->Text1[1], c.name);
        Type(w->Text2, c.subject);
        Type(w->Text3, c.display);
        w->Option1[0]->setFocus();
        Click(w->Command1);
        ASSERT_EQ(msgs->shown().size(), 1);
        EXPECT_EQ(msgs->last(), c.message);
        EXPECT_EQ(msgs->shown().last().style, vb::vbInformation);
        EXPECT_EQ(msgs->shown().last().title, "系统提示");
        if (c.focus)
            EXPECT_TRUE(c.focus->hasFocus());
    }
    EXPECT_EQ(count("SetupSFXM"), 7);

    // Ctrl opens the proposed code for typing; the save writes the deposit's class and flag.
    msgs->clear();
    ClickCell(w->Grid1, 3, 1);
    w->Text1[0]->setFocus();
    QTest::keyClick(w->Text1[0], Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(w->Text1[0]->isReadOnly());
    fill(w, "40");
    Click(w->Command1);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(item("收费类别", "40"), "押金");
    EXPECT_EQ(item("押金", "40"), "1");
    EXPECT_EQ(item("票据类型", "40"), "收据");
    EXPECT_EQ(w->Grid1->TextMatrix(3, 4), "押金");  // the stored class, at once
    // The saved deposit is the chosen one; the add row below it proposes the next code.
    EXPECT_EQ(w->Grid1->Row(), 3);
    EXPECT_EQ(mode(w), "修正");
    EXPECT_EQ(w->Text1[0]->text(), "40");
    ClickCell(w->Grid1, w->LastRowIndex, 1);
    EXPECT_EQ(mode(w), "新增");
    EXPECT_EQ(w->Text1[0]->text(), "41");

    // Listed in the charge items window too.
    auto* charges = open<frm收费项目设置>();
    const int r = GridRowOf(charges->Grid1, 1, "40");
    ASSERT_GT(r, 0);
    EXPECT_EQ(charges->Grid1->TextMatrix(r, 4), "押金");
}

TEST_F(ChargeItems, DepositWindowDeletesAfterItsQuestion)
{
    auto* w = open<frm押金项目设置>();
    ClickCell(w->Grid1, 2, 1);
    msgs->answer(vb::vbNo);
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "您确定要删除【13】押金项目吗？");
    EXPECT_EQ(msgs->shown().last().style, vb::vbYesNo | vb::vbQuestion);
    EXPECT_EQ(msgs->shown().last().title, "系统提示");
    EXPECT_EQ(count("SetupSFXM", "DH = '13'"), 1);
    ClickCell(w->Grid1, 2, 1);
    msgs->answer(vb::vbYes);
    Click(w->Command2);
    EXPECT_EQ(count("SetupSFXM", "DH = '13'"), 0);
    EXPECT_EQ(GridColumn(w->Grid1, 1), QStringList({"12", ""}));
    EXPECT_EQ(w->Text1[0]->text(), "13");  // the proposal follows the largest code left
    EXPECT_FALSE(w->Command2->isEnabled());
}

// The keys on the grid show what a click shows, and leave the focus in the grid so the
// next key walks on.
TEST_F(ChargeItems, KeysOnTheGridShowTheRowAndKeepTheFocus)
{
    for (bool deposit : {false, true}) {
        SCOPED_TRACE(deposit ? "deposit" : "charge");
        ChargeItemWindow* w = deposit ? static_cast<ChargeItemWindow*>(open<frm押金项目设置>())
                                      : static_cast<ChargeItemWindow*>(open<frm收费项目设置>());
        ClickCell(w->Grid1, 1, 1);
        w->Grid1->setFocus();
        ExpectRowKeysShowTheRow(
            w->Grid1, [&](int row) { return row == w->LastRowIndex ? QString() : w->Grid1->TextMatrix(row, 1) + "|" + w->Grid1->TextMatrix(row, 2); },
            [&] { return mode(w) == "修正" ? w->Text1[0]->text() + "|" + w->Text1[1]->text() : QString(); });
        EXPECT_TRUE(w->Grid1->hasFocus());
        w->Unload();
        settleDeletes();
    }
}

}  // namespace
