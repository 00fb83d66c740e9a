#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"
#include "support/StatementCount.h"

#include "invoicing/frm开票项目设置.h"
#include "platform/program/Shell.h"
#include "app/WindowTable.h"
#include "app/MDIForm1.h"
#include "platform/widgets/Fitting.h"

#include <QScrollBar>

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <unistd.h>

using namespace testsupport;

namespace {

// Offices 01 and 02 have rows, 03 none, 04 has ended; items 1 and 2 are active, 9 has ended.
const QString kFixture =
    "insert into 设置管理处 (GYD_DH, GYD_Name, 终止日期, 编号字, 起始编号) values"
    " ('01', '翠湖苑', null, '101', 5), ('02', '金桂园', null, null, null), ('03', '滨江 花园', null, '103', null),"
    " ('04', '旧城', '2022-12-31 00:00:00', null, null);"
    "insert into 财务科目 (科目代号, 科目名称, 上级科目代号) values"
    " ('2221', '应交税费', null), ('222101', '应交增值税', '2221'), ('22210102', '销项税额', '222101'),"
    " ('6001', '主营业务收入', null), ('600101', '物业管理费收入', '6001');"
    "insert into SetupSFXM (DH, XM, 显示名称, 应税科目, 终止日期) values"
    " ('1', '物业管理费', '物业费', '22210102', null), ('2', '停车费', null, null, null),"
    " ('9', '旧收费', null, null, '2020-01-01 00:00:00');"
    "insert into 税控盘收费项目设置 (ID, 管理处, DH, 应税科目, SKDH, SKXM, 税率) values"
    " (1, '01', '1', '600101', '3040801', '物业服务', 6), (2, '01', '2', null, '3040502', '停车服务', 9),"
    " (3, '01', '9', null, '1', '旧', 1), (4, '02', '2', '600101', '2', '停车', 3), (5, '02', '9', null, '9', '旧', 1);";

class InvoicingItemsTest : public DbTest {
protected:
    frm开票项目设置* open(const QString& rows = kFixture)
    {
        if (!rows.isEmpty())
            batch(rows);
        SetAppPath(tempPath(QString()));
        auto* w = dynamic_cast<frm开票项目设置*>(FindWindowBinding("增票开票项目设置")->open());
        QApplication::processEvents();
        w->activateWindow();
        return w;
    }
    void choose(frm开票项目设置* w, const QString& code)
    {
        const int i = w->Combo1->findData(code);
        ASSERT_GE(i, 0) << code.toStdString();
        w->Combo1->setCurrentIndex(i);
        emit w->Combo1->activated(i);
    }
    // Rows of one office as stored: "DH 应税科目 SKDH SKXM 税率", by DH.
    QStringList stored(const QString& office)
    {
        QStringList out;
        for (const auto& r : rows("select * from 税控盘收费项目设置 where 管理处 = ? order by DH", {office}))
            out << QStringList{Db::Text(r, "DH"), Db::IsNull(r, "应税科目") ? "-" : Db::Text(r, "应税科目"), Db::Text(r, "SKDH"),
                               Db::Text(r, "SKXM"), Db::Text(r, "税率")}
                       .join(' ');
        return out;
    }
    static QStringList line(frm开票项目设置* w, int row)
    {
        QStringList out;
        for (int c = 1; c <= 7; ++c)
            out << w->MSFlexGrid1->TextMatrix(row, c);
        return out;
    }
    static void enter(QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }
    // Types the three device cells of a row through the editor.
    static void typeDevice(frm开票项目设置* w, int row, const QString& code, const QString& name, const QString& rate)
    {
        ClickCell(w->MSFlexGrid1, row, 4);
        w->Text1->clear();
        TypeKeys(w->Text1, code);
        enter(w->Text1);
        w->Text1->clear();
        TypeKeys(w->Text1, name);
        enter(w->Text1);
        w->Text1->clear();
        TypeKeys(w->Text1, rate);
        enter(w->Text1);
    }
};
}  // namespace

TEST_F(InvoicingItemsTest, LoadsActiveItemsWithDefaultSubjectsAndAnOfficesStoredRows)
{
    frm开票项目设置* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Caption(), "开票项目设置");
    EXPECT_EQ(w->MSFlexGrid1->Cols(), 8);
    EXPECT_EQ(w->MSFlexGrid1->ColWidth(7), 0);
    EXPECT_EQ(w->Combo1->count(), 4);  // the ended office too
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Label2[0]->isEnabled());
    ASSERT_EQ(w->MSFlexGrid1->Rows(), 3);
    EXPECT_EQ(line(w, 1), QStringList({"1 物业管理费", "物业费", "22210102 销项税额", "", "", "", ""}));
    EXPECT_EQ(line(w, 2), QStringList({"2 停车费", "", "", "", "", "", ""}));
    // The subject tree nests by parent code and starts collapsed.
    Node* leaf = w->TreeView1->NodeByKey("$22210102");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(TreeView::Key(leaf->parent()), "$222101");
    EXPECT_FALSE(w->TreeView1->NodeByKey("$2221")->isExpanded());

    choose(w, "01");
    EXPECT_EQ(line(w, 1), QStringList({"1 物业管理费", "物业费", "600101 物业管理费收入", "3040801", "物业服务", "6", "1"}));
    EXPECT_EQ(line(w, 2), QStringList({"2 停车费", "", "", "3040502", "停车服务", "9", "2"}));
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_TRUE(w->Label2[0]->isEnabled());
    EXPECT_EQ(ListTexts(w->List1), QStringList({"02 金桂园", "03 滨江 花园", "04 旧城"}));

    // Another office: every item's own subject comes back before its rows are read.
    choose(w, "02");
    EXPECT_EQ(line(w, 1), QStringList({"1 物业管理费", "物业费", "22210102 销项税额", "", "", "", ""}));
    EXPECT_EQ(line(w, 2), QStringList({"2 停车费", "", "600101 物业管理费收入", "2", "停车", "3", "4"}));
}

// The cells hold the rows of the office chosen: before one is chosen no cell opens, by a
// click or by typing, so nothing is shown that 保存 could not store.
TEST_F(InvoicingItemsTest, NoCellTakesAnEditBeforeAnOfficeIsChosen)
{
    frm开票项目设置* w = open();
    ClickCell(w->MSFlexGrid1, 1, 4);
    EXPECT_FALSE(w->Text1->isVisible());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(focus, w->MSFlexGrid1);
    QTest::keyClicks(focus, "12");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(w->Text1->isVisible());
    EXPECT_EQ(line(w, 1), QStringList({"1 物业管理费", "物业费", "22210102 销项税额", "", "", "", ""}));
    EXPECT_FALSE(w->MSFlexGrid1->testAttribute(Qt::WA_InputMethodEnabled));

    choose(w, "03");
    ClickCell(w->MSFlexGrid1, 1, 4);
    EXPECT_TRUE(w->Text1->isVisible());
}

TEST_F(InvoicingItemsTest, TheCellEditorMovesRightPrefillsTheNameAndFiltersKeys)
{
    frm开票项目设置* w = open();
    choose(w, "03");
    ClickCell(w->MSFlexGrid1, 1, 2);
    EXPECT_FALSE(w->Text1->isVisible());

    ClickCell(w->MSFlexGrid1, 1, 4);
    ASSERT_TRUE(w->Text1->isVisible());
    EXPECT_FALSE(w->Text1->isReadOnly());
    TypeKeys(w->Text1, "12a.-3");
    EXPECT_EQ(w->Text1->text(), "123");
    enter(w->Text1);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 4), "123");
    EXPECT_FALSE(w->Label2[0]->isEnabled());
    // Column 5 offers the item's name; it reaches the cell with the next Enter.
    EXPECT_EQ(w->MSFlexGrid1->Col(), 5);
    EXPECT_EQ(w->Text1->text(), "物业管理费");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 5), "");
    enter(w->Text1);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 5), "物业管理费");
    TypeKeys(w->Text1, "1.5.x3");
    EXPECT_EQ(w->Text1->text(), "1.53");
    enter(w->Text1);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 6), "1.53");
    EXPECT_FALSE(w->Text1->isVisible());

    // What is typed without Enter is dropped when another cell is clicked.
    ClickCell(w->MSFlexGrid1, 2, 5);
    TypeKeys(w->Text1, "未确认");
    ClickCell(w->MSFlexGrid1, 1, 1);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 5), "");
}

TEST_F(InvoicingItemsTest, TheSubjectPanelPutsTheChosenSubjectIntoColumn3)
{
    frm开票项目设置* w = open();
    choose(w, "03");
    ClickCell(w->MSFlexGrid1, 2, 3);
    EXPECT_TRUE(w->Text1->isReadOnly());
    ASSERT_TRUE(w->Command3->isVisible());
    Click(w->Command3);
    ASSERT_TRUE(w->Picture5->isVisible());
    EXPECT_EQ(w->Text6->text(), "");
    ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$22210102"));
    EXPECT_EQ(w->Text6->text(), "22210102 销项税额");
    Click(w->Command11);
    EXPECT_FALSE(w->Picture5->isVisible());
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 3), "22210102 销项税额");
    // The keys go back to the subject's cell, where the panel was opened.
    EXPECT_EQ(w->MSFlexGrid1->Col(), 3);
    EXPECT_FALSE(w->Text1->isVisible());
    EXPECT_TRUE(w->MSFlexGrid1->hasFocus());

    // Reopening shows the subject of the cell, selected in the tree.
    ClickCell(w->MSFlexGrid1, 2, 3);
    Click(w->Command3);
    EXPECT_EQ(w->TreeView1->SelectedItem(), w->TreeView1->NodeByKey("$22210102"));
    EXPECT_TRUE(w->TreeView1->NodeByKey("$222101")->isExpanded());
    Click(w->Image5);
    EXPECT_FALSE(w->Picture5->isVisible());
}

// The cells and panels by keys sent where the focus is: Enter, F2 or a typed character
// opens the device name cell; Enter in the last cell goes back to the grid; the subject
// and apply panels open with the focus inside, Enter in the tree takes the subject, and
// Esc closes them with the focus back where they were opened.
TEST_F(InvoicingItemsTest, TheCellsAndPanelsTakeTheKeys)
{
    frm开票项目设置* w = open();
    choose(w, "03");
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = QString()) {
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), k, text, m);
    };
    auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string(); };
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        w->MSFlexGrid1->setFocus(Qt::TabFocusReason);
        w->MSFlexGrid1->setCurrentCell(1, 5);
        if (how == 0)
            key(Qt::Key_Return);
        else if (how == 1)
            key(Qt::Key_F2);
        else
            key(Qt::Key_A, Qt::NoModifier, "a");
        ASSERT_EQ(focused(), "Text1");
        EXPECT_EQ(w->MSFlexGrid1->Col(), 5);
        EXPECT_EQ(w->Text1->text(), how == 2 ? "a" : "");
        key(Qt::Key_Escape);
        EXPECT_EQ(focused(), "MSFlexGrid1");
    }
    w->MSFlexGrid1->setCurrentCell(1, 6);
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), "Text1");
    key(Qt::Key_5, Qt::NoModifier, "5");
    key(Qt::Key_Return);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 6), "5");
    EXPECT_EQ(focused(), "MSFlexGrid1");

    // The subject panel: F4 from the cell, Esc back to the cell; Enter on a node takes it.
    w->MSFlexGrid1->setCurrentCell(2, 3);
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), "Text1");
    key(Qt::Key_F4);
    ASSERT_TRUE(w->Picture5->isVisible());
    EXPECT_EQ(focused(), "TreeView1");
    key(Qt::Key_Escape);
    EXPECT_FALSE(w->Picture5->isVisible());
    EXPECT_EQ(focused(), "Text1");
    key(Qt::Key_F4);
    ASSERT_EQ(focused(), "TreeView1");
    w->TreeView1->setCurrentItem(w->TreeView1->NodeByKey("$600101"));
    key(Qt::Key_Return);
    EXPECT_FALSE(w->Picture5->isVisible());
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 3), "600101 物业管理费收入");
    EXPECT_EQ(focused(), "MSFlexGrid1");

    // The apply panel (of an office as stored): Space on 应用到其他项目, Esc back to it.
    choose(w, "01");
    w->Label2[0]->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    ASSERT_TRUE(w->Picture1->isVisible());
    EXPECT_EQ(focused(), "List1");
    key(Qt::Key_Escape);
    EXPECT_FALSE(w->Picture1->isVisible());
    EXPECT_TRUE(w->MSFlexGrid1->isEnabled());
    EXPECT_EQ(focused(), "Label2(0)");
}

TEST_F(InvoicingItemsTest, SaveUpdatesAndInsertsAndStoresAnEmptySubjectAsNull)
{
    frm开票项目设置* w = open();
    const QString before = w->Combo1->itemText(0);
    const QString connection = Db::DbConnection().database().connectionName();
    choose(w, "01");
    // Row 1: empty its subject; row 2: new values.
    ClickCell(w->MSFlexGrid1, 1, 3);
    Click(w->Command3);
    w->Text6->clear();
    Click(w->Command11);
    typeDevice(w, 2, "77", "停车'服务", "13");
    Click(w->Command1);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(stored("01"), QStringList({"1 - 3040801 物业服务 6", "2 - 77 停车'服务 13", "9 - 1 旧 1"}));
    // The shared connection was kept as it was.
    EXPECT_EQ(Db::DbConnection().database().connectionName(), connection);
    EXPECT_EQ(w->Combo1->itemText(0), before);

    choose(w, "03");
    typeDevice(w, 1, "5", "物业", "6");
    Click(w->Command1);
    EXPECT_EQ(stored("03"), QStringList({"1 22210102 5 物业 6"}));
    EXPECT_FALSE(w->MSFlexGrid1->TextMatrix(1, 7).isEmpty());
    EXPECT_TRUE(w->MSFlexGrid1->TextMatrix(2, 7).isEmpty());
}

TEST_F(InvoicingItemsTest, SaveRefusesIncompleteOrMalformedRowsAndWritesNothing)
{
    struct Case {
        const char* code;
        const char* name;
        const char* rate;
        QString message;
    };
    const QList<Case> cases = {
        {"", "", "6", "第2行，数据不完整，请核对"},
        {"12", "", "6", "第2行，数据不完整，请核对"},
        // Blanks alone, of either width, are no name.
        {"12", "　", "6", "第2行，数据不完整，请核对"},
        {"12", " ", "6", "第2行，数据不完整，请核对"},
        {"12a", "x", "6", "第2行，税控盘对应项目编号只能是数字，请核对"},
        {"12", "x", ".", "第2行，税率必须是数字，请核对"},
        {"12", "x", "1e3", "第2行，税率必须是数字，请核对"},
        {"12", "x", "NaN", "第2行，税率必须是数字，请核对"},
    };
    frm开票项目设置* w = open();
    choose(w, "03");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " " + c.code + "/" + c.rate);
        msgs->clear();
        // Row 1 is complete; row 2 holds the case, set as a paste would.
        w->MSFlexGrid1->setTextMatrix(1, 4, "1");
        w->MSFlexGrid1->setTextMatrix(1, 5, "a");
        w->MSFlexGrid1->setTextMatrix(1, 6, "6");
        w->MSFlexGrid1->setTextMatrix(2, 4, c.code);
        w->MSFlexGrid1->setTextMatrix(2, 5, c.name);
        w->MSFlexGrid1->setTextMatrix(2, 6, c.rate);
        Click(w->Command1);
        EXPECT_EQ(msgs->texts(), QStringList({c.message}));
        EXPECT_EQ(msgs->shown().value(0).style, int(vb::vbOKOnly));
        EXPECT_EQ(count("税控盘收费项目设置", "管理处 = '03'"), 0);
    }

    // No device code anywhere: nothing happens at all.
    choose(w, "03");
    msgs->clear();
    Click(w->Command1);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(count("税控盘收费项目设置", "管理处 = '03'"), 0);
}

// Cells and boxes are judged at the save by their keys' rules (values set as a paste or a drop
// would leave them); full-width digits are the digits meant; stored values the cells still
// show stay as they are, whatever wrote them.
TEST_F(InvoicingItemsTest, TheSaveHoldsTypedValuesToTheKeysRulesAndKeepsStoredOnes)
{
    frm开票项目设置* w = open(kFixture + "update 税控盘收费项目设置 set SKDH = 'X-1', 税率 = -1 where ID = 1;");
    choose(w, "01");
    ASSERT_EQ(w->MSFlexGrid1->TextMatrix(1, 4), "X-1");
    struct Case {
        QString code, rate, message, stored;
    };
    const QList<Case> cases = {
        {"12", "-5", "第2行，税率必须是数字，请核对", ""},
        {"12", "+5", "第2行，税率必须是数字，请核对", ""},
        {"12", "5.5.", "第2行，税率必须是数字，请核对", ""},
        {"-12", "5", "第2行，税控盘对应项目编号只能是数字，请核对", ""},
        // A rate in percent of a decimal(9,4) column; a stored rate left as it is stays (row 1's -1).
        {"12", "200", "第2行，税率只能是0到100之间的百分数，最多四位小数，请核对", ""},
        {"12", "100.00001", "第2行，税率只能是0到100之间的百分数，最多四位小数，请核对", ""},
        {"12", "13.06251", "第2行，税率只能是0到100之间的百分数，最多四位小数，请核对", ""},
        {"１２", "１３．５", "", "2 - 12 停车服务 13.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.code + "/" + c.rate).toStdString());
        msgs->clear();
        w->MSFlexGrid1->setTextMatrix(1, 5, "物业改");
        w->MSFlexGrid1->setTextMatrix(2, 4, c.code);
        w->MSFlexGrid1->setTextMatrix(2, 6, c.rate);
        Click(w->Command1);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join("|").toStdString();
            EXPECT_EQ(stored("01"), QStringList({"1 600101 X-1 物业改 -1", c.stored, "9 - 1 旧 1"}));
        } else {
            EXPECT_EQ(msgs->texts(), QStringList({c.message}));
            EXPECT_EQ(stored("01").value(0), "1 600101 X-1 物业服务 -1");
        }
    }

    w->Picture4->show();
    choose(w, "02");
    w->获取编号();
    w->Text5[0]->setText("２０");
    w->Text5[1]->setText("+7");
    msgs->clear();
    Click(w->Command10);
    EXPECT_EQ(msgs->texts(), QStringList({"起始编号必须是整数"}));
    w->Text5[1]->setText("７");
    msgs->clear();
    Click(w->Command10);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join("|").toStdString();
    EXPECT_EQ(scalar("select 编号字 from 设置管理处 where GYD_DH = '02'").toString(), "20");
    EXPECT_EQ(scalar("select 起始编号 from 设置管理处 where GYD_DH = '02'").toInt(), 7);
    // ２０ is 20 when another office looks for a free prefix.
    choose(w, "03");
    w->获取编号();
    w->Text5[0]->setText("２０");
    w->Text5[1]->setText("1");
    msgs->clear();
    Click(w->Command10);
    EXPECT_EQ(msgs->texts(), QStringList({"[20]已经被其他项目使用，请设置另外的编号字"}));
}

TEST_F(InvoicingItemsTest, AFailureInTheMiddleOfASaveLeavesTheRowsAsTheyWere)
{
    frm开票项目设置* w = open(kFixture + "create trigger boom before insert on 税控盘收费项目设置 when new.SKXM = 'boom'"
                                " begin select raise(abort, 'refused'); end;");
    choose(w, "02");
    typeDevice(w, 2, "8", "改", "4");        // an update first
    typeDevice(w, 1, "1", "boom", "6");      // then a refused insert
    Click(w->Command1);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().startsWith("错误号：")) << msgs->last().toStdString();
    EXPECT_EQ(msgs->shown().first().title, "提示");
    EXPECT_EQ(stored("02"), QStringList({"2 600101 2 停车 3", "9 - 9 旧 1"}));
    // The grid shows what is stored.
    EXPECT_EQ(line(w, 2), QStringList({"2 停车费", "", "600101 物业管理费收入", "2", "停车", "3", "4"}));
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 4), "");
}

TEST_F(InvoicingItemsTest, ApplyReplacesTheRowsOfEveryMarkedOffice)
{
    frm开票项目设置* w = open();
    choose(w, "01");
    // The pressed-label frame shows while the mouse button is down.
    QTest::mousePress(w->Label2[0], Qt::LeftButton);
    EXPECT_EQ(w->Shape1[0]->frameShape(), QFrame::Box);
    QTest::mouseRelease(w->Label2[0], Qt::LeftButton);
    EXPECT_EQ(w->Shape1[0]->frameShape(), QFrame::NoFrame);
    ASSERT_TRUE(w->Picture1->isVisible());
    EXPECT_FALSE(w->MSFlexGrid1->isEnabled());

    Click(w->Command4);
    EXPECT_EQ(msgs->texts(), QStringList({"您没有选择要应用的项目，请选择项目后再应用"}));
    Click(w->Check1);
    for (int i = 0; i < w->List1->count(); ++i)
        EXPECT_EQ(w->List1->item(i)->checkState(), Qt::Checked);
    Click(w->Check1);
    EXPECT_EQ(w->List1->item(0)->checkState(), Qt::Unchecked);

    w->List1->item(0)->setCheckState(Qt::Checked);  // 02
    w->List1->item(1)->setCheckState(Qt::Checked);  // 03
    msgs->clear();
    msgs->answer(vb::vbNo);
    Click(w->Command4);
    EXPECT_EQ(msgs->last(), "一旦应用到所选项目，将会覆盖所选项目原有设置\r\n是否要继续应用？");
    EXPECT_EQ(msgs->shown().last().style, int(vb::vbYesNo));
    EXPECT_EQ(stored("02"), QStringList({"2 600101 2 停车 3", "9 - 9 旧 1"}));

    Click(w->Command4);  // Yes
    EXPECT_EQ(msgs->last(), "应用到其他项目完成！");
    const QStringList copied = {"1 600101 3040801 物业服务 6", "2 - 3040502 停车服务 9"};
    EXPECT_EQ(stored("02"), copied);
    EXPECT_EQ(stored("03"), copied);
    EXPECT_EQ(stored("01").size(), 3);
    EXPECT_FALSE(w->Picture1->isVisible());
    EXPECT_TRUE(w->MSFlexGrid1->isEnabled());

    // Applying again gives the same rows.
    Click(w->Label2[0]);
    w->List1->item(0)->setCheckState(Qt::Checked);
    Click(w->Command4);
    EXPECT_EQ(stored("02"), copied);
}

TEST_F(InvoicingItemsTest, AnApplyThatFailsForOneOfficeChangesNone)
{
    frm开票项目设置* w = open(kFixture + "create trigger boom before insert on 税控盘收费项目设置 when new.管理处 = '04'"
                                " begin select raise(abort, 'refused'); end;");
    choose(w, "01");
    Click(w->Label2[0]);
    Click(w->Check1);  // 02, 03 and 04
    Click(w->Command4);
    EXPECT_TRUE(msgs->last().startsWith("错误号：")) << msgs->last().toStdString();
    EXPECT_FALSE(msgs->texts().contains("应用到其他项目完成！"));
    EXPECT_EQ(stored("02"), QStringList({"2 600101 2 停车 3", "9 - 9 旧 1"}));
    EXPECT_TRUE(stored("03").isEmpty());
    exec("drop trigger boom");

    // A source office without rows changes nothing and still completes.
    choose(w, "03");
    Click(w->Label2[0]);
    w->List1->item(0)->setCheckState(Qt::Checked);  // 01
    msgs->clear();
    Click(w->Command4);
    EXPECT_EQ(msgs->last(), "应用到其他项目完成！");
    EXPECT_EQ(stored("01").size(), 3);
}

// Twelve hundred lines saved or applied, or two lines applied to twelve hundred offices,
// take about the statements of two lines and two offices.
TEST_F(InvoicingItemsTest, SavingAndApplyingManyRowsTakesAboutTheStatementsOfFew)
{
    frm开票项目设置* w = open(kFixture +
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200)"
                     " INSERT INTO SetupSFXM (DH, XM) SELECT 'X' || (10000 + i), '项目' || i FROM n;"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200)"
                     " INSERT INTO 设置管理处 (GYD_DH, GYD_Name) SELECT 'M' || (10000 + i), '管理处' || i FROM n;");
    const int lines = w->MSFlexGrid1->Rows() - 1;
    ASSERT_EQ(lines, 1202);
    // Fills the first n lines as a paste would and saves.
    auto save = [&](const QString& office, int n, const QString& rate) {
        choose(w, office);
        for (int r = 1; r <= n; ++r) {
            w->MSFlexGrid1->setTextMatrix(r, 4, QString::number(r));
            w->MSFlexGrid1->setTextMatrix(r, 5, "服务" + QString::number(r));
            w->MSFlexGrid1->setTextMatrix(r, 6, rate);
        }
        const int sent = StatementsOf([&] { Click(w->Command1); });
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        EXPECT_EQ(count("税控盘收费项目设置", "管理处 = ? AND 税率 = ?", {office, rate.toDouble()}), n);
        return sent;
    };
    const int fewInserted = save("03", 2, "6");
    const int fewUpdated = save("03", 2, "5");
    const int manyInserted = save("M10001", lines, "6");
    const int manyUpdated = save("M10001", lines, "5");
    EXPECT_LE(manyInserted, fewInserted + 6);  // six values a row: one statement more per 333 rows
    EXPECT_LE(manyUpdated, fewUpdated + 6);    // nine a row: one more per 222 rows

    // Marks the offices whose code is listed (all: every office) and applies.
    auto apply = [&](const QString& source, const QStringList& targets) {
        choose(w, source);
        Click(w->Label2[0]);
        for (int i = 0; i < w->List1->count(); ++i) {
            const QString code = w->List1->item(i)->text().section(' ', 0, 0);
            w->List1->item(i)->setCheckState(targets.isEmpty() || targets.contains(code) ? Qt::Checked : Qt::Unchecked);
        }
        msgs->clear();
        const int sent = StatementsOf([&] { Click(w->Command4); });
        EXPECT_EQ(msgs->last(), "应用到其他项目完成！");
        return sent;
    };
    const int fewApplied = apply("03", {"01", "02"});
    EXPECT_EQ(stored("02"), stored("03"));
    EXPECT_EQ(stored("02").size(), 2);
    const int manyItems = apply("M10001", {"02"});
    EXPECT_EQ(stored("02").size(), lines);
    EXPECT_EQ(stored("02"), stored("M10001"));
    const int toManyOffices = apply("03", {});
    EXPECT_EQ(count("税控盘收费项目设置"), 2 * 1203 + 2);  // 03 keeps its own two, every other office two more
    EXPECT_EQ(stored("M11200"), stored("03"));
    EXPECT_LE(toManyOffices, fewApplied + 6);
    EXPECT_LE(manyItems, fewApplied + 6);
}

// Another administrator changed the office's rows or deleted an office: nothing is half
// written, the window says so and reads the rows again.
TEST_F(InvoicingItemsTest, RowsChangedElsewhereAreNeitherOverwrittenNorAddedTwice)
{
    frm开票项目设置* w = open();
    OtherAdmin other(dbPath());
    // Office 01's rows replaced by another apply: the listed IDs are gone.
    choose(w, "01");
    typeDevice(w, 1, "11", "新物业", "6");
    other.exec("delete from 税控盘收费项目设置 where 管理处 = '01'");
    other.exec("insert into 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率) values ('01', '1', '99', '别人的', 5)");
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"第1行的开票项目已被其他用户修改或删除，没有保存，请核对后重新设置"}));
    EXPECT_EQ(stored("01"), QStringList({"1 - 99 别人的 5"}));
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 5), "别人的");

    // Office 03 had no row for item 1; another console stored one meanwhile.
    choose(w, "03");
    typeDevice(w, 1, "5", "物业", "6");
    other.exec("insert into 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率) values ('03', '1', '7', '抢先', 3)");
    msgs->clear();
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"第1行的开票项目已被其他用户修改或删除，没有保存，请核对后重新设置"}));
    EXPECT_EQ(stored("03"), QStringList({"1 - 7 抢先 3"}));

    // An office deleted elsewhere takes no rows, from a save or an apply.
    choose(w, "02");
    typeDevice(w, 1, "5", "物业", "6");
    other.exec("delete from 设置管理处 where GYD_DH = '02'");
    msgs->clear();
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"管理处【金桂园】已被删除，没有保存"}));
    EXPECT_EQ(stored("02"), QStringList({"2 600101 2 停车 3", "9 - 9 旧 1"}));
    choose(w, "01");
    Click(w->Label2[0]);
    Click(w->Check1);  // every other office listed, 02 among them
    msgs->clear();
    Click(w->Command4);  // Yes
    EXPECT_EQ(msgs->last(), "代号为02的项目已被删除，没有应用");
    EXPECT_TRUE(stored("03") == QStringList({"1 - 7 抢先 3"}));
}

TEST_F(InvoicingItemsTest, NumberingPanelReadsChecksAndStoresThePrefixAndFirstNumber)
{
    frm开票项目设置* w = open();
    w->Picture4->show();  // as a caller shows it
    choose(w, "02");
    w->获取编号();
    EXPECT_EQ(w->Text5[0]->text(), "888");
    EXPECT_EQ(w->Text5[1]->text(), "1");
    EXPECT_EQ(w->Label1[11]->text(), "【说明】导出文件的编号将从88800000001开始");

    // 0 cannot open either number; elsewhere it can.
    w->Text5[0]->clear();
    TypeKeys(w->Text5[0], "0a20");
    EXPECT_EQ(w->Text5[0]->text(), "20");

    struct Case {
        QString prefix, start, message;
    };
    const QList<Case> refusals = {
        {"", "1", "编号字和起始编号不能为空"},
        {"012", "1", "编号字只能是1到3位数字，第一位不能为0"},
        {"20", "x", "起始编号必须是整数"},
        {"101", "1", "[101]已经被其他项目使用，请设置另外的编号字"},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.message.toStdString());
        w->Picture4->show();
        w->Text5[0]->setText(c.prefix);
        w->Text5[1]->setText(c.start);
        msgs->clear();
        Click(w->Command10);
        EXPECT_EQ(msgs->texts(), QStringList({c.message}));
        EXPECT_TRUE(w->Picture4->isVisible());
    }
    EXPECT_TRUE(rows("select 编号字 from 设置管理处 where GYD_DH = '02' and 编号字 is null").size() == 1);

    w->Text5[0]->setText("20");
    w->Text5[1]->setText("7");
    msgs->clear();
    Click(w->Command10);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_FALSE(w->Picture4->isVisible());
    EXPECT_EQ(scalar("select 编号字 from 设置管理处 where GYD_DH = '02'").toString(), "20");
    EXPECT_EQ(scalar("select 起始编号 from 设置管理处 where GYD_DH = '02'").toInt(), 7);

    // Keeping the prefix: the first number may not go below the stored one (Null counts as 1).
    choose(w, "01");
    w->获取编号();
    w->Text5[1]->setText("4");
    Click(w->Command10);
    EXPECT_EQ(msgs->last(), "起始编号必须大于等于5");
    w->Text5[1]->setText("5");
    msgs->clear();
    Click(w->Command10);
    EXPECT_TRUE(msgs->shown().isEmpty());
    choose(w, "03");
    w->获取编号();
    EXPECT_EQ(w->Text5[1]->text(), "1");
    w->Text5[1]->setText("0");
    Click(w->Command10);
    EXPECT_EQ(msgs->last(), "起始编号必须大于等于1");
}

TEST_F(InvoicingItemsTest, DirectoriesPanelWritesTheOfficesCfgFile)
{
    frm开票项目设置* w = open();
    choose(w, "03");  // 滨江 花园: the file takes the first word
    w->Picture2->show();
    const QString exportDir = tempPath("导出");
    Type(w->Text2[0], exportDir);
    Type(w->Text2[1], "");
    Type(w->Text2[2], tempPath("bak"));
    Type(w->Text2[3], "");
    Click(w->Command5);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_FALSE(w->Picture2->isVisible());
    QFile f(tempPath("滨江.Cfg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringEncoder codePage(QStringConverter::System);
    const QByteArray expected = codePage.encode(exportDir + "\r\n\r\n" + tempPath("bak") + "\r\n\r\n");
    EXPECT_EQ(f.readAll(), expected);
    f.close();
    EXPECT_TRUE(QDir(exportDir).exists());
    EXPECT_TRUE(QDir(tempPath("bak")).exists());

    // Saving again rewrites the same bytes.
    Click(w->Command5);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expected);
    f.close();

    // The file is replaced by a complete new one, never rewritten in place (where a kill
    // during the write would leave it half-written): a second name held on the earlier
    // file keeps its bytes, and no temporary file stays behind.
    const QString held = tempPath("held.Cfg");
    ASSERT_EQ(::link(QFile::encodeName(tempPath("滨江.Cfg")).constData(), QFile::encodeName(held).constData()), 0);
    Type(w->Text2[3], tempPath("手动"));
    Click(w->Command5);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), codePage.encode(exportDir + "\r\n\r\n" + tempPath("bak") + "\r\n" + tempPath("手动") + "\r\n"));
    f.close();
    QFile heldFile(held);
    ASSERT_TRUE(heldFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(heldFile.readAll(), expected);
    heldFile.close();
    EXPECT_EQ(QDir(tempPath("")).entryList({"*.Cfg*"}, QDir::Files | QDir::Hidden), QStringList({"held.Cfg", "滨江.Cfg"}));
    QFile::remove(held);
    Type(w->Text2[3], "");
    Click(w->Command5);

    // A relative folder is made inside the program's folder and stored as such; one that climbs
    // out or holds a control character is refused and nothing is written.
    const QString cwd = QDir::currentPath();
    Type(w->Text2[1], "回写");
    Click(w->Command5);
    EXPECT_EQ(w->Text2[1]->text(), QDir::toNativeSeparators(tempPath("回写")));
    EXPECT_TRUE(QDir(tempPath("回写")).exists());
    EXPECT_FALSE(QDir(cwd + "/回写").exists());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray withRelative = f.readAll();
    f.close();
    EXPECT_EQ(withRelative, codePage.encode(exportDir + "\r\n" + QDir::toNativeSeparators(tempPath("回写")) + "\r\n"
                                            + tempPath("bak") + "\r\n\r\n"));
    struct Refused {
        QString typed, message;
    };
    const Refused refused[] = {
        {"../越界", "手动导出目录：文件名“../越界”指向文件夹 "},
        {QString("备份") + QChar(0), "手动导出目录：文件名中含有控制字符，不能用作文件名，请重新输入。"},
    };
    for (const Refused& r : refused) {
        msgs->clear();
        w->Picture2->show();
        Type(w->Text2[3], r.typed);
        Click(w->Command5);
        ASSERT_EQ(msgs->texts().size(), 1);
        EXPECT_TRUE(msgs->last().startsWith(r.message)) << msgs->last().toStdString();
        EXPECT_TRUE(w->Picture2->isVisible());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), withRelative);
        f.close();
    }
    EXPECT_FALSE(QDir(QDir(tempPath("")).filePath("../越界")).exists());
    Type(w->Text2[1], "");
    Type(w->Text2[3], "");

    // Another office starts with empty boxes; a name that cannot be a file name is refused.
    batch("update 设置管理处 set GYD_Name = '../x' where GYD_DH = '02'");
    w->Unload();
    QApplication::processEvents();
    w = open(QString());
    choose(w, "03");
    Type(w->Text2[0], exportDir);
    choose(w, "02");
    EXPECT_EQ(w->Text2[0]->text(), "");
    Click(w->Command5);
    EXPECT_EQ(msgs->last(), "管理处名称【../x】不能用作文件名，无法保存接口文件目录");
    EXPECT_FALSE(QFile::exists(tempPath("x.Cfg")));
    // An office without a name gives no file name either.
    batch("update 设置管理处 set GYD_Name = null where GYD_DH = '01'");
    w->Unload();
    QApplication::processEvents();
    w = open(QString());
    choose(w, "01");
    msgs->clear();
    Click(w->Command5);
    EXPECT_EQ(msgs->texts(), QStringList({"管理处名称【】不能用作文件名，无法保存接口文件目录"}));
    EXPECT_FALSE(QFile::exists(tempPath(".Cfg")));
}

TEST_F(InvoicingItemsTest, ThePickerRefusesADirectoryOfAnotherBoxAndMakesNewFolders)
{
    frm开票项目设置* w = open();
    choose(w, "01");
    w->Picture2->show();
    QDir(tempPath(QString())).mkpath("base/新建文件夹");
    QDir(tempPath(QString())).mkpath("base/新建文件夹1");
    const QString base = QDir::toNativeSeparators(tempPath("base"));
    Type(w->Text2[1], base);

    Click(w->Command6[1]);
    ASSERT_TRUE(w->Picture3->isVisible());
    EXPECT_EQ(w->Label1[7]->text(), "回写文件目录");
    EXPECT_EQ(w->Text3->text(), base);
    Click(w->Command8);
    EXPECT_FALSE(w->Picture3->isVisible());

    Click(w->Command6[0]);
    w->Dir1->setPath(base);
    EXPECT_EQ(w->Text3->text(), base);
    Click(w->Command7);
    EXPECT_EQ(msgs->texts(), QStringList({"不能与其他两个目录中任何目录相同，请重新选择"}));
    EXPECT_TRUE(w->Picture3->isVisible());
    EXPECT_EQ(w->Text2[0]->text(), "");
    Click(w->Command8);

    // The manual-export box is not compared.
    Click(w->Command6[3]);
    w->Dir1->setPath(base);
    Click(w->Command7);
    EXPECT_EQ(w->Text2[3]->text(), base);
    EXPECT_FALSE(w->Picture3->isVisible());

    // 新建文件夹 and 新建文件夹1 exist: the new one is 新建文件夹2, renamed in place.
    Click(w->Command6[2]);
    w->Dir1->setPath(base);
    Click(w->Command9);
    EXPECT_TRUE(QDir(tempPath("base/新建文件夹2")).exists());
    ASSERT_TRUE(w->Text4->isVisible());
    EXPECT_EQ(w->Text4->text(), "新建文件夹2");
    w->Text4->setText("回写");
    enter(w->Text4);
    EXPECT_FALSE(w->Text4->isVisible());
    EXPECT_TRUE(QDir(tempPath("base/回写")).exists());
    EXPECT_FALSE(QDir(tempPath("base/新建文件夹2")).exists());
    ASSERT_NE(w->Dir1->currentItem(), nullptr);
    EXPECT_EQ(w->Dir1->currentItem()->text().trimmed(), "回写");

    // A typed name stays one folder inside the one shown.
    w->Dir1->setPath(base);
    Click(w->Command9);
    ASSERT_TRUE(QDir(tempPath("base/新建文件夹2")).exists());
    ASSERT_TRUE(w->Text4->isVisible());
    for (const QString& bad : {QString("../越界"), QString("..\\越界"), QString("a/b"), QString("a\tb"), QString("a") + QChar(0)}) {
        msgs->clear();
        w->Text4->setText(bad);
        enter(w->Text4);
        EXPECT_EQ(msgs->texts(), QStringList({"文件夹名称“" + bad + "”不能含有路径分隔符、“..”、控制字符或 <>:\"|?* ，请重新输入"}));
        EXPECT_TRUE(w->Text4->isVisible());
        EXPECT_TRUE(QDir(tempPath("base/新建文件夹2")).exists());
    }
    EXPECT_FALSE(QDir(tempPath("越界")).exists());
    EXPECT_FALSE(QDir(tempPath("base/a")).exists());
    w->Text4->setText("上传");
    enter(w->Text4);
    EXPECT_TRUE(QDir(tempPath("base/上传")).exists());
}

TEST_F(InvoicingItemsTest, OpensOnTheDemoData)
{
    loadDemo();
    frm开票项目设置* w = open(QString());
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_GT(w->MSFlexGrid1->Rows(), 1);
    choose(w, "01");
    int mapped = 0;
    for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
        mapped += w->MSFlexGrid1->TextMatrix(r, 7).isEmpty() ? 0 : 1;
    EXPECT_EQ(mapped, 3);
}

// In a main window too small for it (a 1366×768 screen at 200 %), the window scrolls; the
// subject panel taken by a click on 确定 or by Enter in its tree leaves the window where it
// was, with the keys on the subject's cell, so the next click lands on what the user sees.
TEST_F(InvoicingItemsTest, TakingASubjectLeavesAScrollingWindowWhereItWas)
{
    MDIForm1* main = MDIForm1::instance();
    main->show();
    QApplication::setActiveWindow(main);
    main->resize(683, 384);
    QApplication::processEvents();
    frm开票项目设置* w = open();
    choose(w, "03");
    FittedContent* frame = FittedContentOf(w);
    ASSERT_NE(frame, nullptr);
    for (bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "Enter in the tree" : "确定 clicked");
        frame->toStart();
        const int row = byKeys ? 1 : 2;
        ClickCell(w->MSFlexGrid1, row, 3);
        ASSERT_TRUE(w->Text1->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        ASSERT_TRUE(w->Picture5->isVisible());
        const QPoint at(frame->horizontalScrollBar()->value(), frame->verticalScrollBar()->value());
        const QPoint save = w->Command1->mapToGlobal(QPoint(0, 0));
        if (byKeys) {
            w->TreeView1->setCurrentItem(w->TreeView1->NodeByKey("$600101"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$600101"));
            Click(w->Command11);
        }
        QApplication::processEvents();
        EXPECT_FALSE(w->Picture5->isVisible());
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(row, 3), "600101 物业管理费收入");
        EXPECT_EQ(QPoint(frame->horizontalScrollBar()->value(), frame->verticalScrollBar()->value()), at);
        EXPECT_EQ(w->Command1->mapToGlobal(QPoint(0, 0)), save);
        EXPECT_EQ(QApplication::focusWidget(), w->MSFlexGrid1);
        EXPECT_EQ(w->MSFlexGrid1->Row(), row);
        EXPECT_EQ(w->MSFlexGrid1->Col(), 3);
    }
    w->Unload();
}

// An office's lines name items and subjects that another console may end after the window
// listed them: a new line's item or subject, or a subject a stored line is given, ended
// meanwhile is refused, named, and nothing is stored; a subject a line holds already stays
// with a change of its other cells.
TEST_F(InvoicingItemsTest, AnItemOrSubjectEndedElsewhereIsRefusedAndOneALineHoldsStays)
{
    frm开票项目设置* w = open();
    OtherAdmin other(dbPath());
    choose(w, "01");
    const QStringList before = stored("01");
    ClickCell(w->MSFlexGrid1, 2, 3);
    Click(w->Command3);
    ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$600101"));
    Click(w->Command11);
    ASSERT_EQ(w->MSFlexGrid1->TextMatrix(2, 3), "600101 物业管理费收入");
    EXPECT_EQ(other.exec("update 财务科目 set 终止日期 = '2026-01-01 00:00:00' where 科目代号 = '600101'"), 1);
    msgs->clear();
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"会计科目“600101 物业管理费收入”已终止，未保存任何修改！"}));
    EXPECT_EQ(stored("01"), before);

    choose(w, "01");
    typeDevice(w, 1, "3040801", "物业服务费", "6");
    msgs->clear();
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList());
    EXPECT_EQ(stored("01").first(), "1 600101 3040801 物业服务费 6");

    choose(w, "03");
    typeDevice(w, 2, "5", "停车", "6");
    EXPECT_EQ(other.exec("update SetupSFXM set 终止日期 = '2026-01-01 00:00:00' where DH = '2'"), 1);
    msgs->clear();
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"收费项目“2 停车费”已终止，未保存任何修改！"}));
    EXPECT_EQ(stored("03"), QStringList());
}

// An office's stored lines whose item was deleted or ended before the window opened are
// listed after the items in force, marked, and go with the office chosen; emptying a marked
// line's device cells and saving removes it, where an unmarked line emptied stays stored.
TEST_F(InvoicingItemsTest, LinesOfItemsGoneOrEndedBeforeOpeningAreListedMarkedAndRemovedByEmptyingThem)
{
    frm开票项目设置* w = open(kFixture + "insert into 税控盘收费项目设置 (ID, 管理处, DH, 应税科目, SKDH, SKXM, 税率) values"
                                         " (6, '01', '8', null, '8', '已删', 2);");
    ASSERT_EQ(w->MSFlexGrid1->Rows(), 3);
    choose(w, "01");
    ASSERT_EQ(w->MSFlexGrid1->Rows(), 5);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(3, 0), "3");
    EXPECT_EQ(line(w, 3), QStringList({"9 旧收费（已终止）", "", "", "1", "旧", "1", "3"}));
    EXPECT_EQ(line(w, 4), QStringList({"8 （已删除）", "", "", "8", "已删", "2", "6"}));
    // Another office shows its own marked line, and none of the first one's.
    choose(w, "02");
    ASSERT_EQ(w->MSFlexGrid1->Rows(), 4);
    EXPECT_EQ(line(w, 3), QStringList({"9 旧收费（已终止）", "", "", "9", "旧", "1", "5"}));
    choose(w, "03");
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 3);

    choose(w, "01");
    typeDevice(w, 4, "", "", "");  // the deleted item's line
    typeDevice(w, 2, "", "", "");  // an item in force: kept
    msgs->clear();
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList());
    EXPECT_EQ(stored("01"), QStringList({"1 600101 3040801 物业服务 6", "2 - 3040502 停车服务 9", "9 - 1 旧 1"}));
    ASSERT_EQ(w->MSFlexGrid1->Rows(), 4);
    EXPECT_EQ(line(w, 2), QStringList({"2 停车费", "", "", "3040502", "停车服务", "9", "2"}));
    // The ended item's line, emptied, goes too; applying the office copies none of its kind.
    typeDevice(w, 3, "", "", "");
    Click(w->Command1);
    EXPECT_EQ(stored("01"), QStringList({"1 600101 3040801 物业服务 6", "2 - 3040502 停车服务 9"}));
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 3);
    EXPECT_EQ(msgs->texts(), QStringList());
}

// Items deleted or ended at another console after the window listed them: the office's
// lines read again show them marked, an apply naming one is refused and writes nothing,
// and the marked line emptied is removed by 保存.
TEST_F(InvoicingItemsTest, ItemsDeletedOrEndedElsewhereAfterOpeningAreMarkedRefusedAndRemovable)
{
    frm开票项目设置* w = open();
    OtherAdmin other(dbPath());
    choose(w, "01");
    EXPECT_EQ(other.exec("update SetupSFXM set 终止日期 = '2026-01-01 00:00:00' where DH = '1'"), 1);
    Click(w->Label2[0]);
    w->List1->item(1)->setCheckState(Qt::Checked);  // 03
    msgs->clear();
    Click(w->Command4);  // Yes
    EXPECT_EQ(msgs->last(), "收费项目“1 物业管理费”已终止，未保存任何修改！");
    EXPECT_EQ(stored("03"), QStringList());
    EXPECT_EQ(line(w, 1).first(), "1 物业管理费（已终止）");

    EXPECT_EQ(other.exec("delete from SetupSFXM where DH = '2'"), 1);
    choose(w, "01");
    EXPECT_EQ(line(w, 2), QStringList({"2 （已删除）", "", "", "3040502", "停车服务", "9", "2"}));
    typeDevice(w, 2, "", "", "");
    msgs->clear();
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList());
    EXPECT_EQ(stored("01"), QStringList({"1 600101 3040801 物业服务 6", "9 - 1 旧 1"}));
    // The line listed when the window opened stays, without the office's row.
    EXPECT_EQ(line(w, 2), QStringList({"2 停车费", "", "", "", "", "", ""}));

    // A marked line removed at another console meanwhile: nothing else is written, and the
    // window says so.
    choose(w, "01");
    typeDevice(w, 1, "", "", "");
    typeDevice(w, 3, "", "", "");
    EXPECT_EQ(other.exec("delete from 税控盘收费项目设置 where ID = 3"), 1);
    msgs->clear();
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"第3行的开票项目已被其他用户修改或删除，没有保存，请核对后重新设置"}));
    EXPECT_EQ(stored("01"), QStringList({"1 600101 3040801 物业服务 6"}));
}
