#include "support/Fixture.h"
#include "support/OtherAdmin.h"
#include "support/Gestures.h"

#include "accounting/frm会计科目类别设置.h"
#include "common/frm会计科目浏览.h"
#include "app/WindowTable.h"

#include <QApplication>
#include <QTest>

using namespace testsupport;

namespace {

// The demo categories: 差旅费 (links 660201, 660301), 办公费 (660202), 业务招待费, 维修费, and
// 通讯费 terminated.
class Categories : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
    void TearDown() override
    {
        if (auto* p = frm会计科目浏览::Instance())
            p->Unload();
        DbTest::TearDown();
    }
    frm会计科目类别设置* open()
    {
        const WindowBinding* b = FindWindowBinding(QStringLiteral("会计科目类别设置"));
        EXPECT_NE(b, nullptr);
        EXPECT_FALSE(b->busyPointer);
        auto* w = static_cast<frm会计科目类别设置*>(b->open());
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // Picks a subject in the open picker and presses "选择".
    static void pick(const QString& code)
    {
        auto* p = frm会计科目浏览::Instance();
        ASSERT_NE(p, nullptr);
        ClickNode(p->TreeView1, p->TreeView1->NodeByKey("$" + code));
        Click(p->Command1);
    }
    QString category(const QString& column, const QString& name)
    {
        const QVariant v = scalar("select " + column + " from 科目类别 where 类别 = ?", {name});
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
};

TEST_F(Categories, OpensWithTheCategoriesInUseAndTheEditorOnTheBlankRow)
{
    auto* w = open();
    EXPECT_EQ(w->objectName(), "frm会计科目类别设置");
    EXPECT_EQ(w->Caption(), "费用类别设置");
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    // Ordered by the database's collation of the name (code points on SQLite).
    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 1), QStringList({"业务招待费", "办公费", "差旅费", "维修费", ""}));
    const int travel = GridRowOf(w->MSFlexGrid1, 1, "差旅费");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(travel, 2), "22210101 进项税额");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(GridRowOf(w->MSFlexGrid1, 1, "业务招待费"), 2), " ");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(travel, 3), "设置");
    EXPECT_EQ(w->MSFlexGrid1->CellForeColor(travel, 3), QColor(0, 0, 255));
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(travel, 5), "终止");
    EXPECT_EQ(w->MSFlexGrid1->CellForeColor(travel, 5), QColor(255, 0, 0));
    EXPECT_EQ(w->MSFlexGrid1->RowData(travel).toLongLong(), 1);
    EXPECT_TRUE(w->categoryEditor->editing());
    EXPECT_EQ(w->categoryEditor->row(), 5);
    EXPECT_TRUE(w->Text1->hasFocus());

    // Typing goes into the blank row's cell; 保存 adds the category.
    TypeKeys(w->Text1, "物业费");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(5, 1), "物业费");
    ClickCell(w->MSFlexGrid1, 5, 4);
    EXPECT_EQ(msgs->texts(), QStringList({"已保存！"}));
    EXPECT_EQ(msgs->shown().last().title, "系统提示");
    EXPECT_EQ(category("终止", "物业费"), "0");
    EXPECT_EQ(category("税额科目", "物业费"), "<null>");
    EXPECT_EQ(w->MSFlexGrid1->RowData(5).toLongLong(), scalar("select ID from 科目类别 where 类别 = '物业费'").toLongLong());
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(5, 3), "设置");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(5, 5), "终止");
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 7);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(6, 4), "保存");
    // The saved category stays the chosen row; the blank row waits below, no box open on it.
    EXPECT_EQ(w->MSFlexGrid1->Row(), 5);
    EXPECT_EQ(w->categoryEditor->row(), -1);
}

// The name is the category's key: a name any stored category holds, ended and not listed
// included, is refused; trailing blanks make no other name.
TEST_F(Categories, SaveRefusesEmptyNamesAndEveryStoredNameListedOrNot)
{
    exec("insert into 科目类别 (类别, 终止) values ('A类', 0), ('1类', 1)");
    auto* w = open();
    struct Case {
        QString name, message;
    };
    const Case cases[] = {
        {"   ", "请输入类别"},
        {"差旅费", "差旅费有重复，请输入新的类别"},
        {"通讯费", "通讯费有重复，请输入新的类别"},  // ended, not listed
        {"差旅费 ", "差旅费有重复，请输入新的类别"},
        {"　通讯费 ", "通讯费有重复，请输入新的类别"},  // ended, with blanks of either width around it
        // Full-width letters and digits are the same name to the production database: a
        // listed one and an ended one; the message quotes the name as it would be stored.
        {"ａ类", "ａ类有重复，请输入新的类别"},
        {"１类　", "１类有重复，请输入新的类别"},
        {"会议费 ", "已保存！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        msgs->clear();
        const int blank = w->MSFlexGrid1->Rows() - 1;
        ClickCell(w->MSFlexGrid1, blank, 1);
        Type(w->Text1, c.name);
        ClickCell(w->MSFlexGrid1, blank, 4);
        EXPECT_EQ(msgs->texts(), QStringList({c.message}));
    }
    EXPECT_EQ(count("科目类别", "类别 = '通讯费'"), 1);
    EXPECT_EQ(count("科目类别", "类别 = '会议费'"), 1);
    EXPECT_EQ(count("科目类别"), 8);
    // The row shows the name as stored.
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(w->MSFlexGrid1->Rows() - 2, 1), "会议费");
}

// Ended and no longer listed, 业务招待费 still holds its name: a rename onto it or a new
// 通讯费 (ended in the demo) would hand its subjects, links and paths to another category.
TEST_F(Categories, ANameOfAnEndedCategoryIsRefusedOnAddAndRename)
{
    auto* w = open();
    msgs->answer(vb::vbYes);
    ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "业务招待费"), 5);
    ASSERT_EQ(msgs->last(), "已终止！");
    w->Check1->click();
    w->Check1->click();
    ASSERT_EQ(GridRowOf(w->MSFlexGrid1, 1, "业务招待费"), -1);

    msgs->clear();
    const int travel = GridRowOf(w->MSFlexGrid1, 1, "差旅费");
    ClickCell(w->MSFlexGrid1, travel, 1);
    Type(w->Text1, "业务招待费");
    ClickCell(w->MSFlexGrid1, travel, 4);
    const int blank = w->MSFlexGrid1->Rows() - 1;
    ClickCell(w->MSFlexGrid1, blank, 1);
    Type(w->Text1, "通讯费");
    ClickCell(w->MSFlexGrid1, blank, 4);
    EXPECT_EQ(msgs->texts(), QStringList({"业务招待费有重复，请输入新的类别", "通讯费有重复，请输入新的类别"}));
    EXPECT_EQ(count("科目类别", "类别 = '差旅费'"), 1);
    EXPECT_EQ(count("科目类别", "类别 = '业务招待费'"), 1);
    EXPECT_EQ(count("科目类别", "类别 = '通讯费'"), 1);
    EXPECT_EQ(count("科目类别对应科目", "类别 = '差旅费'"), 2);
    EXPECT_EQ(count("财务科目", "科目代号 = '660201' and 费用类别 = '差旅费'"), 1);
    EXPECT_EQ(count("财务科目", "科目代号 = '660203' and 费用类别 = '业务招待费'"), 1);
    EXPECT_EQ(count("财务科目", "科目代号 = '660205' and 费用类别 = '通讯费'"), 1);
    EXPECT_EQ(count("报销审批路径设置", "报销类别 = '差旅费'"), 2);
    EXPECT_EQ(count("报销审批路径设置", "报销类别 = '业务招待费'"), 0);

    // A name stored after the check is refused by the unique key, in the window's words.
    for (const int row : {blank, travel}) {
        SCOPED_TRACE(row);
        msgs->clear();
        ClickCell(w->MSFlexGrid1, row, 1);
        Type(w->Text1, "会议费");
        BeforeStatement hook(row == blank ? "Insert Into 科目类别" : "Update 科目类别",
                             [&] { exec("insert into 科目类别 (类别, 终止) values ('会议费', 1)"); });
        ClickCell(w->MSFlexGrid1, row, 4);
        EXPECT_TRUE(hook.fired());
        EXPECT_EQ(msgs->texts(), QStringList({"会议费有重复，请输入新的类别"}));
        EXPECT_EQ(count("科目类别", "类别 = '会议费'"), 0);
    }
    EXPECT_EQ(count("科目类别对应科目", "类别 = '差旅费'"), 2);
}

TEST_F(Categories, TerminateAndEnableAskAndActOnTheRowsCategory)
{
    auto* w = open();
    const int r = GridRowOf(w->MSFlexGrid1, 1, "维修费");
    msgs->answer(vb::vbNo);
    ClickCell(w->MSFlexGrid1, r, 5);
    EXPECT_EQ(msgs->last(), "确认要终止维修费这个类别?");
    EXPECT_EQ(msgs->shown().last().style, vb::vbYesNo);
    EXPECT_EQ(scalar("select 终止 from 科目类别 where ID = 4").toInt(), 0);

    // An unsaved edit of the name does not lose the row's category.
    ClickCell(w->MSFlexGrid1, r, 1);
    Type(w->Text1, "维修费用");
    ClickCell(w->MSFlexGrid1, r, 5);
    EXPECT_EQ(msgs->texts().mid(1), QStringList({"确认要终止维修费用这个类别?", "已终止！"}));
    EXPECT_EQ(scalar("select 终止 from 科目类别 where ID = 4").toInt(), 1);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(r, 5), "启用");
    EXPECT_EQ(w->MSFlexGrid1->CellForeColor(r, 5), QColor(0, 255, 0));

    msgs->clear();
    ClickCell(w->MSFlexGrid1, r, 5);
    EXPECT_EQ(msgs->texts(), QStringList({"确认要再次启用维修费用这个类别?", "已启用！"}));
    EXPECT_EQ(scalar("select 终止 from 科目类别 where ID = 4").toInt(), 0);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(r, 5), "终止");

    // Terminated rows stay until the next listing; ticking the box lists them.
    w->Check1->click();
    EXPECT_TRUE(GridColumn(w->MSFlexGrid1, 1).contains("通讯费"));
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(GridRowOf(w->MSFlexGrid1, 1, "通讯费"), 5), "启用");
}

TEST_F(Categories, RenameCarriesLinksSubjectsAndPathsAlongOrNothing)
{
    auto* w = open();
    const int r = GridRowOf(w->MSFlexGrid1, 1, "差旅费");
    ClickCell(w->MSFlexGrid1, r, 1);
    Type(w->Text1, "差旅交通费");

    // A failure half way leaves every row as it was.
    batch("CREATE TRIGGER 失败 BEFORE UPDATE ON 财务科目 BEGIN SELECT RAISE(ABORT, '写入失败'); END;");
    ClickCell(w->MSFlexGrid1, r, 4);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().contains("写入失败")) << msgs->last().toStdString();
    EXPECT_EQ(count("科目类别", "类别 = '差旅费'"), 1);
    EXPECT_EQ(count("科目类别对应科目", "类别 = '差旅费'"), 2);
    EXPECT_EQ(count("报销审批路径设置", "报销类别 = '差旅费'"), 2);

    exec("DROP TRIGGER 失败");
    msgs->clear();
    ClickCell(w->MSFlexGrid1, r, 4);
    EXPECT_EQ(msgs->texts(), QStringList({"已保存！"}));
    EXPECT_EQ(count("科目类别", "类别 = '差旅交通费'"), 1);
    EXPECT_EQ(count("科目类别对应科目", "类别 = '差旅交通费'"), 2);
    EXPECT_EQ(count("财务科目", "费用类别 = '差旅交通费'"), 1);
    EXPECT_EQ(count("报销审批路径设置", "报销类别 = '差旅交通费'"), 2);
    EXPECT_EQ(count("科目类别对应科目", "类别 = '差旅费'"), 0);
    // Its panel still lists its subjects.
    ClickCell(w->MSFlexGrid1, r, 3);
    EXPECT_EQ(w->Label1->text(), "【差旅交通费】 对应科目设置");
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1), QStringList({"660201", "660301", ""}));
}

TEST_F(Categories, TaxButtonPicksIntoTheRowItWasPressedOn)
{
    auto* w = open();
    const int r = GridRowOf(w->MSFlexGrid1, 1, "业务招待费");
    ClickCell(w->MSFlexGrid1, r, 2);
    ASSERT_TRUE(w->Command2->isVisible());
    Click(w->Command2);
    EXPECT_FALSE(w->Command2->isVisible());
    auto* p = frm会计科目浏览::Instance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Tag, "科目类别设置(税额)");
    const int other = GridRowOf(w->MSFlexGrid1, 1, "办公费");
    ClickCell(w->MSFlexGrid1, other, 1);  // another row becomes current meanwhile
    pick("22210102");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(r, 2), "22210102 销项税额");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(other, 2), "22210101 进项税额");
    ClickCell(w->MSFlexGrid1, r, 4);
    EXPECT_EQ(category("税额科目", "业务招待费"), "22210102");

    // The row gone (relisted) before the pick: nothing is written.
    ClickCell(w->MSFlexGrid1, r, 2);
    Click(w->Command2);
    w->Check1->click();
    pick("1001");
    for (int row = 1; row < w->MSFlexGrid1->Rows(); ++row)
        EXPECT_FALSE(w->MSFlexGrid1->TextMatrix(row, 2).startsWith("1001 "));
}

TEST_F(Categories, ACategoryWithoutTaxSubjectStoresNullAndAGoneOneIsSaidSo)
{
    auto* w = open();
    // Re-saving one without a tax subject, and adding one.
    const int r = GridRowOf(w->MSFlexGrid1, 1, "业务招待费");
    ClickCell(w->MSFlexGrid1, r, 4);
    const int blank = w->MSFlexGrid1->Rows() - 1;
    ClickCell(w->MSFlexGrid1, blank, 1);
    Type(w->Text1, "会议费");
    ClickCell(w->MSFlexGrid1, blank, 4);
    EXPECT_EQ(msgs->texts(), QStringList({"已保存！", "已保存！"}));
    EXPECT_EQ(category("税额科目", "业务招待费"), "<null>");
    EXPECT_EQ(category("税额科目", "会议费"), "<null>");
    // Both show what a reading of the stored rows shows.
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(r, 2), " ");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(blank, 2), " ");
    ClickCell(w->MSFlexGrid1, blank, 4);
    EXPECT_EQ(category("税额科目", "会议费"), "<null>");

    // Removed behind the window: no success, nothing written.
    exec("delete from 科目类别 where 类别 = '业务招待费'");
    msgs->clear();
    ClickCell(w->MSFlexGrid1, r, 1);
    Type(w->Text1, "招待费");
    ClickCell(w->MSFlexGrid1, r, 4);
    EXPECT_EQ(msgs->texts(), QStringList({"该类别已不存在"}));
    EXPECT_EQ(count("科目类别", "类别 = '招待费'"), 0);
    // The list is read again: the category is no longer listed.
    EXPECT_EQ(GridRowOf(w->MSFlexGrid1, 1, "业务招待费"), -1);
    EXPECT_EQ(GridRowOf(w->MSFlexGrid1, 1, "招待费"), -1);
}

// Esc throws a refused rename away: after the refusal, and in the box opened on it again,
// the row shows the category's own name, as stored.
TEST_F(Categories, EscGivesARefusedRenameBackTheCategorysName)
{
    auto* w = open();
    const int r = GridRowOf(w->MSFlexGrid1, 1, "维修费");
    ClickCell(w->MSFlexGrid1, r, 1);
    Type(w->Text1, "差旅费");
    ClickCell(w->MSFlexGrid1, r, 4);
    ASSERT_EQ(msgs->texts(), QStringList({"差旅费有重复，请输入新的类别"}));
    ASSERT_EQ(w->MSFlexGrid1->TextMatrix(r, 1), "差旅费");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(r, 1), "维修费");

    ClickCell(w->MSFlexGrid1, r, 1);
    Type(w->Text1, "差旅费");
    ClickCell(w->MSFlexGrid1, r, 4);
    ClickCell(w->MSFlexGrid1, r, 1);  // the box opens on the refused name
    ASSERT_EQ(w->Text1->text(), "差旅费");
    ASSERT_EQ(QApplication::focusWidget(), w->Text1);
    QTest::keyClick(w->Text1, Qt::Key_Escape);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(r, 1), "维修费");
    EXPECT_EQ(count("科目类别", "类别 = '维修费'"), 1);
    EXPECT_EQ(count("科目类别", "类别 = '差旅费'"), 1);
}

// Another administrator got there first: a category of the name added, a category deleted
// under its open panel.
TEST_F(Categories, AnotherAdministratorsChangesAreSaidAndNothingIsStoredTwice)
{
    OtherAdmin other(dbPath());
    auto* w = open();
    const int blank = w->MSFlexGrid1->Rows() - 1;
    ClickCell(w->MSFlexGrid1, blank, 1);
    Type(w->Text1, "会议费");
    other.exec("insert into 科目类别 (类别, 终止) values ('会议费', 0)");
    ClickCell(w->MSFlexGrid1, blank, 4);
    EXPECT_EQ(msgs->texts(), QStringList({"会议费有重复，请输入新的类别"}));
    EXPECT_EQ(count("科目类别", "类别 = '会议费'"), 1);
    // A rename onto it is refused the same way.
    msgs->clear();
    const int r = GridRowOf(w->MSFlexGrid1, 1, "维修费");
    ClickCell(w->MSFlexGrid1, r, 1);
    Type(w->Text1, "会议费");
    ClickCell(w->MSFlexGrid1, r, 4);
    EXPECT_EQ(msgs->texts(), QStringList({"会议费有重复，请输入新的类别"}));
    EXPECT_EQ(count("科目类别", "类别 = '维修费'"), 1);

    ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "办公费"), 3);
    const int link = w->MSFlexGrid2->Rows() - 1;
    ClickCell(w->MSFlexGrid2, link, 1);
    Click(w->Command1);
    pick("100201");

    // The category deleted elsewhere while its panel is open: no link comes back for it.
    other.exec("delete from 科目类别对应科目 where 类别 = '办公费'");
    other.exec("delete from 科目类别 where 类别 = '办公费'");
    msgs->clear();
    ClickCell(w->MSFlexGrid2, link, 3);
    EXPECT_EQ(msgs->texts(), QStringList({"该类别已不存在"}));
    EXPECT_EQ(count("科目类别对应科目", "类别 = '办公费'"), 0);
    EXPECT_EQ(GridRowOf(w->MSFlexGrid1, 1, "办公费"), -1);
}

TEST_F(Categories, ALinkAnotherWriterStoredMeanwhileIsNotAddedTwice)
{
    auto* w = open();
    ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "办公费"), 3);
    const int blank = w->MSFlexGrid2->Rows() - 1;
    exec("insert into 科目类别对应科目 (类别, 科目代号, 科目名称) values ('办公费', '100201', '银行存款')");
    ClickCell(w->MSFlexGrid2, blank, 1);
    Click(w->Command1);
    pick("100201");
    ClickCell(w->MSFlexGrid2, blank, 3);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().endsWith("已经存在")) << msgs->last().toStdString();
    EXPECT_EQ(count("科目类别对应科目", "类别 = '办公费' and 科目代号 = '100201'"), 1);
}

// By keys: a link saved from its 保存 cell leaves the keys on the saved row, not on its
// 删除 cell, so the next Enter deletes nothing.
TEST_F(Categories, AfterALinkIsSavedTheNextEnterDeletesNothing)
{
    auto* w = open();
    ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "办公费"), 3);
    const int blank = w->MSFlexGrid2->Rows() - 1;
    ClickCell(w->MSFlexGrid2, blank, 1);
    Click(w->Command1);
    pick("100201");
    Activate(w);
    w->MSFlexGrid2->setFocus();
    w->MSFlexGrid2->setCurrentCell(blank, 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(count("科目类别对应科目", "类别 = '办公费' and 科目代号 = '100201'"), 1);
    EXPECT_EQ(w->MSFlexGrid2->Row(), blank);
    EXPECT_NE(w->MSFlexGrid2->Col(), 3);
    EXPECT_TRUE(w->MSFlexGrid2->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(count("科目类别对应科目", "类别 = '办公费' and 科目代号 = '100201'"), 1);
}

// F4 in a subject cell opens the picker on the subject the cell holds (on none when it
// holds none), whether the picker is opened anew or is open already for another row.
TEST_F(Categories, F4OpensThePickerOnTheCellsSubject)
{
    auto* w = open();
    auto chosen = [] {
        auto* p = frm会计科目浏览::Instance();
        Node* n = p ? p->TreeView1->SelectedItem() : nullptr;
        return n && n->isSelected() ? TreeView::Key(n) : QString();
    };
    auto f4 = [](FlexGrid* g, int row, int col) {
        g->setFocus();
        g->setCurrentCell(row, col);
        QTest::keyClick(g, Qt::Key_F4);
    };
    f4(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "差旅费"), 2);
    EXPECT_EQ(chosen(), "$22210101");
    f4(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "业务招待费"), 2);
    EXPECT_EQ(chosen(), "");
    EXPECT_EQ(frm会计科目浏览::Instance()->Text1[0]->text(), "");
    frm会计科目浏览::Instance()->Unload();

    ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "办公费"), 3);
    const int blank = w->MSFlexGrid2->Rows() - 1;
    ClickCell(w->MSFlexGrid2, blank, 1);
    Click(w->Command1);
    pick("100202");
    f4(w->MSFlexGrid2, blank, 2);
    EXPECT_EQ(chosen(), "$100202");
    // 选择 at once hands the same subject back.
    Click(frm会计科目浏览::Instance()->Command1);
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(blank, 1), "100202");
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(blank, 2), "建设银行");
}

TEST_F(Categories, PanelAddsAndDeletesLinksOfItsCategory)
{
    exec("insert into 科目类别对应科目 (类别, 科目代号, 科目名称) values ('办公费', '1001', '库存现金')");
    auto* w = open();
    const int r = GridRowOf(w->MSFlexGrid1, 1, "办公费");
    ClickCell(w->MSFlexGrid1, r, 3);
    EXPECT_TRUE(w->Picture1->isVisible());
    EXPECT_FALSE(w->MSFlexGrid1->isEnabled());
    EXPECT_EQ(w->Label1->text(), "【办公费】 对应科目设置");
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1), QStringList({"1001", "660202", ""}));  // by length, then code
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(1, 3), "删除");
    EXPECT_TRUE(w->Command1->isVisible());

    // An empty link row, then a listed subject, then a new one.
    ClickCell(w->MSFlexGrid2, 3, 3);
    EXPECT_EQ(msgs->texts(), QStringList({"请选择科目"}));
    ClickCell(w->MSFlexGrid2, 3, 1);
    Click(w->Command1);
    EXPECT_EQ(frm会计科目浏览::Instance()->Tag, "科目类别设置");
    pick("660202");
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(3, 1), "660202");
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(3, 2), "办公费");
    ClickCell(w->MSFlexGrid2, 3, 3);
    EXPECT_EQ(msgs->last(), "660202 办公费已经存在");
    ClickCell(w->MSFlexGrid2, 3, 1);
    Click(w->Command1);
    pick("100201");
    msgs->clear();
    ClickCell(w->MSFlexGrid2, 3, 3);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(count("科目类别对应科目", "类别 = '办公费' and 科目代号 = '100201'"), 1);
    EXPECT_EQ(w->MSFlexGrid2->RowData(3).toLongLong(),
              scalar("select ID from 科目类别对应科目 where 科目代号 = '100201'").toLongLong());
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 5);
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(4, 3), "保存");

    // Delete asks, then removes the link and renumbers the rows below it.
    msgs->answer(vb::vbYes);
    ClickCell(w->MSFlexGrid2, 1, 3);
    EXPECT_EQ(msgs->last(), "确认要删除 1001 库存现金 这个对应科目？");
    EXPECT_EQ(count("科目类别对应科目", "类别 = '办公费'"), 2);
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1), QStringList({"660202", "100201", ""}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 0), QStringList({"1", "2", "3"}));

    // Relisting with the panel open gives the category grid back.
    w->Check1->click();
    EXPECT_FALSE(w->Picture1->isVisible());
    EXPECT_TRUE(w->MSFlexGrid1->isEnabled());
    ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "办公费"), 3);
    w->Image1_Click();
    EXPECT_FALSE(w->Picture1->isVisible());
    EXPECT_TRUE(w->MSFlexGrid1->isEnabled());
}

}  // namespace
