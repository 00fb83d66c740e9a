/*
 * Tests that drive the office-grant window the way a user would, with clicks, double-clicks, typed
 * text and key presses, against a demo database. Each test then checks the widgets, the message
 * boxes recorded by msgs, and the rows of 授权小区. The fixture gives the shared steps: open the
 * window, flatten a grid into strings, tick a list item, take an employee through the department
 * panel, and read one employee's grants. Most tests call loadDemo before open(), and an employee
 * must be taken before granting or removing. Some tests rename tables, add triggers, or change
 * data through a second connection on dbPath to reach failure paths.
 */
#include "support/Fixture.h"
#include "support/OtherAdmin.h"
#include "support/Gestures.h"
#include "support/InputMethod.h"

#include "common/CodeNameText.h"
#include "permissions/frm授权处理项目设置.h"
#include "platform/widgets/Twips.h"
#include "app/MDIForm1.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>

using namespace testsupport;

namespace {
// Fixture for every test below; the unqualified exec, rows, msgs, loadDemo and dbPath it uses come
// from DbTest or the testsupport namespace.
class OfficeRights : public DbTest {
protected:
    // Uses EXPECT rather than ASSERT, so a window that fails to load is still returned and the
    // later checks on it fail instead.
    frm授权处理项目设置* open()
    {
        auto* w = OpenWindow<frm授权处理项目设置>();
        EXPECT_TRUE(w->isLoaded());
        return w;
    }
    // Skips row 0, the fixed header, so a grid that holds only its header (Rows() == 1) yields an
    // empty list. Each data row becomes its cells joined by "|", for example "1|1004|赵敏|翠湖苑管理处主任":
    // row number, code, name, post.
    static QStringList gridRows(FlexGrid* g)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->Cols(); ++c)
                cells << g->TextMatrix(r, c);
            out << cells.join("|");
        }
        return out;
    }
    // Requires exactly one item whose text matches exactly. A failing ASSERT in a void helper
    // returns only from the helper, so the test goes on without the tick.
    static void tick(QListWidget* list, const QString& text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        found.first()->setCheckState(Qt::Checked);
    }
    // Picks a department on the panel and takes the employee of the given row.
    static void chooseEmployee(frm授权处理项目设置* w, const QString& departmentKey, int row)
    {
        // Command4 opens the panel, double-clicking a department node loads its staff, and
        // double-clicking column 1 of a row takes that employee into Text1 and closes the panel.
        Click(w->Command4);
        DblClickNode(w->TreeView1, w->TreeView1->NodeByKey(departmentKey));
        DblClickCell(w->MSFlexGrid1, row, 1);
    }
    // Returns the office codes in ascending order, because the tests compare it with sorted
    // literal lists; the staff code is bound as a parameter.
    QStringList grants(const QString& staff)
    {
        QStringList out;
        for (const auto& r : rows("select 管理处代号 from 授权小区 where 工号 = ? order by 管理处代号", {staff}))
            out << Db::Text(r, "管理处代号");
        return out;
    }
};
}  // namespace

// Reaches the window through the main form's menu item rather than open(), and checks its frame,
// status bar and initial empty state.
TEST_F(OfficeRights, OpensFromItsMenuCommandWithTheUserInTheStatusBar)
{
    loadDemo();
    MDIForm1* main = MDIForm1::instance();
    main->resize(1400, 1000);
    main->show();
    main->MenuItem("授权处理项目设置")->trigger();
    // Looks the window up by its class name, since the menu created it.
    auto* w = static_cast<frm授权处理项目设置*>(OpenInstance("frm授权处理项目设置"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "授权处理项目设置");
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(w->frame()), nullptr);
    StatusBar* bar = w->StatusBar1;
    QStringList panels;
    // Panels 1 to 6 alternate a label and the logged-in operator's value; panels 7 and 8 are only
    // checked to be non-empty.
    for (int i = 1; i <= 6; ++i)
        panels << bar->PanelText(i);
    EXPECT_EQ(panels, QStringList({"操作员", "张伟", "部门", "财务部", "岗位", "财务经理"}));
    EXPECT_FALSE(bar->PanelText(7).isEmpty());
    EXPECT_FALSE(bar->PanelText(8).isEmpty());
    // On opening, no employee is chosen, the panel and quick-search grid are hidden, and the staff
    // grid holds only its header.
    EXPECT_EQ(w->Text1->text(), "");
    EXPECT_FALSE(w->Picture1->isVisible());
    EXPECT_FALSE(w->MSFlexGrid2->isVisible());
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    EXPECT_EQ(w->MSFlexGrid1->FixedAlignment(2), FlexGrid::flexAlignCenterCenter);
    delete main;
}

// Nodes are keyed "$" plus the department code, and only links whose end date is null place a node
// in the tree.
TEST_F(OfficeRights, TreeFollowsTheOpenParentLinks)
{
    loadDemo();
    // 15 has only an ended link; 16's name carries a line break.
    exec("insert into 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号) values ('15', '已迁出组', '04'), ('16', ?, '04')",
         {QString("客服\r\n中心")});
    // Department 15's only link ended in 2020, so it gets no node; 16 gets an open link under 5.
    exec("insert into 上级部门new (职能部门编号, 上级部门编号, 起始日期, 终止日期) values ('15', '3', '2015-01-01 00:00:00', '2020-01-01 00:00:00'),"
         " ('16', '5', '2015-01-01 00:00:00', null)");
    auto* w = open();
    TreeView* t = w->TreeView1;
    EXPECT_EQ(t->NodeByKey("$15"), nullptr);
    // The CR/LF inside the stored name is dropped: "客服\r\n中心" shows as "16 客服中心".
    EXPECT_EQ(TreeView::NodeText(t->NodeByKey("$16")), "16 客服中心");
    EXPECT_EQ(TreeView::Key(t->NodeByKey("$13")->parent()), "$3");  // its open link, not the ended one
    EXPECT_EQ(t->NodeByKey("$6"), nullptr);
    EXPECT_EQ(t->NodeByKey("$14"), nullptr);
    // The root node and department 3 get different picture indexes, 1 and 2.
    EXPECT_EQ(DepartmentTree::Picture(t->NodeByKey("$1")), 1);
    EXPECT_EQ(DepartmentTree::Picture(t->NodeByKey("$3")), 2);
    EXPECT_TRUE(t->NodeByKey("$1")->isExpanded());
    EXPECT_EQ(t->SelectedItem(), nullptr);
    EXPECT_FALSE(t->Checkboxes());
    EXPECT_TRUE(msgs->shown().isEmpty());
}

// Renaming the parent-link table makes the tree query fail. The window still loads, with no nodes
// and no message.
TEST_F(OfficeRights, ATreeThatCannotBeReadIsLeftEmptySilently)
{
    loadDemo();
    exec("alter table 上级部门new rename to 上级部门new_away");
    auto* w = open();
    EXPECT_EQ(w->TreeView1->Count(), 0);
    EXPECT_TRUE(msgs->shown().isEmpty());
    // A double-click with no node does nothing.
    Click(w->Command4);
    // Emitted directly because an empty tree has no node to double-click.
    emit w->TreeView1->NodeDblClick(nullptr);
    EXPECT_TRUE(msgs->shown().isEmpty());
}

// Covers opening and closing the panel, highlighting and loading a department, and taking an
// employee by double-click or by 确定.
TEST_F(OfficeRights, PanelPicksADepartmentAndAnEmployee)
{
    loadDemo();
    auto* w = open();
    Click(w->Command4);
    ASSERT_TRUE(w->Picture1->isVisible());
    EXPECT_EQ(w->Picture1->x(), w->Text1->x());
    // The panel sits under Text1, left edges aligned, with a 15-twip gap.
    EXPECT_EQ(w->Picture1->y(), w->Text1->y() + w->Text1->height() + twips::toPx(15));
    // Grant and remove stay disabled while the panel is open; closing it enables them again.
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Command2->isEnabled());
    Click(w->Command4);
    EXPECT_FALSE(w->Picture1->isVisible());
    EXPECT_TRUE(w->Command1->isEnabled());

    Click(w->Command4);
    Node* office = w->TreeView1->NodeByKey("$7");
    ClickNode(w->TreeView1, office);
    // A single click paints the node's background 0x00C0C0; clicking another node clears it back
    // to no brush.
    EXPECT_EQ(office->background(0).color(), QColor(0x00, 0xC0, 0xC0));
    ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$8"));
    EXPECT_EQ(office->background(0).style(), Qt::NoBrush);

    DblClickNode(w->TreeView1, office);
    EXPECT_EQ(gridRows(w->MSFlexGrid1), QStringList({"1|1004|赵敏|翠湖苑管理处主任", "2|1008|吴芳|翠湖苑客服主管"}));
    EXPECT_EQ(w->MSFlexGrid1->Row(), 1);
    // Offices of the department itself are no candidates; ended offices neither.
    EXPECT_EQ(ListTexts(w->List1), QStringList({"02 金桂园", "03 滨江花园", "04 东方广场", "05 人才公寓"}));
    EXPECT_EQ(w->List1->item(0)->data(Qt::UserRole).toInt(), 2);
    EXPECT_EQ(w->List1->item(0)->checkState(), Qt::Unchecked);

    // Taking 1008 by double-click closes the panel and enables both buttons; her grant list is
    // empty.
    DblClickCell(w->MSFlexGrid1, 2, 1);
    EXPECT_EQ(w->Text1->text(), "1008 吴芳");
    EXPECT_FALSE(w->Picture1->isVisible());
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_EQ(w->List2->count(), 0);

    // A department without staff: header only, candidates all the same.
    Click(w->Command4);
    DblClickNode(w->TreeView1, w->TreeView1->NodeByKey("$8"));
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    EXPECT_EQ(ListTexts(w->List1), QStringList({"01 翠湖苑", "03 滨江花园", "04 东方广场", "05 人才公寓"}));
    // With only the header row, 确定 takes nothing: the panel stays open and the box keeps the
    // previous employee.
    Click(w->Command5);  // nothing to take
    EXPECT_TRUE(w->Picture1->isVisible());
    EXPECT_EQ(w->Text1->text(), "1008 吴芳");
    // Command6 closes the panel without taking anyone.
    Click(w->Command6);
    EXPECT_FALSE(w->Picture1->isVisible());
    EXPECT_TRUE(w->Command1->isEnabled());

    // 确定 takes the current row.
    Click(w->Command4);
    DblClickNode(w->TreeView1, office);
    // After the node double-click the current row is 1, so 确定 takes 1004, and her two grants fill
    // List2 with row 0 current.
    Click(w->Command5);
    EXPECT_EQ(w->Text1->text(), "1004 赵敏");
    EXPECT_EQ(ListTexts(w->List2), QStringList({"01 翠湖苑", "02 金桂园"}));
    EXPECT_EQ(w->List2->currentRow(), 0);
    EXPECT_TRUE(msgs->shown().isEmpty());
}

// The staff table is renamed after the window opens, so the tree loads but reading staff fails.
TEST_F(OfficeRights, StaffThatCannotBeReadIsReportedInItsOwnWording)
{
    loadDemo();
    auto* w = open();
    exec("alter table 员工档案 rename to 员工档案_away");
    Click(w->Command4);
    DblClickNode(w->TreeView1, w->TreeView1->NodeByKey("$7"));
    ASSERT_EQ(msgs->shown().size(), 1);
    // Reports use the "错误号: … 错误描述: …" wording, titled 系统提示 with the information icon.
    EXPECT_TRUE(msgs->last().startsWith("错误号: "));
    EXPECT_TRUE(msgs->last().contains(" 错误描述: "));
    EXPECT_EQ(msgs->shown()[0].title, "系统提示");
    EXPECT_EQ(msgs->shown()[0].icon(), vb::vbInformation);
    // The candidate list is still filled even though the staff query failed.
    EXPECT_EQ(w->List1->count(), 4);
}

// Grants ticked offices to the taken employee and stamps each new row with the operator and time.
TEST_F(OfficeRights, GrantingOffices)
{
    loadDemo();
    auto* w = open();
    chooseEmployee(w, "$7", 1);  // 1004 赵敏: 01, 02
    // Ticking an office she already holds must not add a second row.
    tick(w->List1, "02 金桂园");  // already granted: written once only
    tick(w->List1, "04 东方广场");
    Click(w->Command1);
    EXPECT_EQ(grants("1004"), QStringList({"01", "02", "04"}));
    const auto row = rows("select CzyDH, Updatedate from 授权小区 where 工号 = '1004' and 管理处代号 = '04'");
    ASSERT_EQ(row.size(), 1);
    // The operator code written is that of the logged-in user, and Updatedate must be within five
    // seconds of now.
    EXPECT_EQ(Db::Text(row[0], "CzyDH"), "1001");
    EXPECT_NEAR(Db::ToDateTime(row[0].value("Updatedate")).secsTo(QDateTime::currentDateTime()), 0, 5);
    EXPECT_EQ(ListTexts(w->List2), QStringList({"01 翠湖苑", "02 金桂园", "04 东方广场"}));
    // After granting, List2 is reloaded, while the ticks in List1 are kept.
    EXPECT_EQ(w->List1->item(2)->checkState(), Qt::Checked);  // the ticks stay
    EXPECT_TRUE(msgs->shown().isEmpty());
}

// With nothing ticked, each button refuses with its own message before looking at the employee
// box.
TEST_F(OfficeRights, GrantAndRemoveRefusals)
{
    loadDemo();
    auto* w = open();
    Click(w->Command1);
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"请勾选要添加授权的管理处!", "请勾选要移除的管理处!"}));
    for (const auto& m : msgs->shown()) {
        EXPECT_EQ(m.title, "系统提示");
        EXPECT_EQ(m.icon(), vb::vbInformation);
    }

    // Each case types a box text and then presses remove, then grant, after 1004 has been properly
    // taken.
    struct Case {
        const char* box;
        QStringList messages;  // for remove (refused before its question), then for add
        const char* boxAfter;
        int granted;  // offices still listed
    } cases[] = {
        {"   ", {"请选择员工！", "请选择员工！"}, "   ", 2},
        {"1004", {}, "", 0},  // no blank: box and list cleared silently
        {"1008 吴芳",
         {"工号[1008]不是选定的员工，请通过部门或快速查找重新选择员工！",
          "工号[1008]不是选定的员工，请通过部门或快速查找重新选择员工！"},
         "1008 吴芳", 2},
    };
    for (const Case& c : cases) {
        // Retakes 1004 and reticks both lists on every pass, because a previous case may have
        // cleared the box and List2.
        chooseEmployee(w, "$7", 1);
        tick(w->List1, "05 人才公寓");
        tick(w->List2, "01 翠湖苑");
        // Cleared after the setup so only the messages from the two presses are compared.
        msgs->clear();
        Type(w->Text1, QString::fromUtf8(c.box));
        Click(w->Command2);
        // Typed again because the "1004" case clears the box on the remove press, and grant must
        // see the same text.
        Type(w->Text1, QString::fromUtf8(c.box));
        Click(w->Command1);
        // A refused remove stops before its confirmation question, so only the refusal texts
        // appear. Whitespace gives 请选择员工, a text naming another code gives the mismatch message,
        // and a bare code with no blank clears the box and List2 silently.
        EXPECT_EQ(msgs->texts(), c.messages) << c.box;
        EXPECT_EQ(w->Text1->text(), QString::fromUtf8(c.boxAfter)) << c.box;
        // In every case nothing is written or deleted for either employee.
        EXPECT_EQ(grants("1004"), QStringList({"01", "02"})) << c.box;
        EXPECT_EQ(grants("1008"), QStringList()) << c.box;
        EXPECT_EQ(w->List2->count(), c.granted) << c.box;
    }
}

// Removes ticked grants after a confirmation question, including the grant of an office that has
// since ended.
TEST_F(OfficeRights, RemovingOffices)
{
    loadDemo();
    auto* w = open();
    Type(w->Text1, "李娜");
    Click(w->Command7);
    // The quick search for 李娜 takes employee 1002.
    DblClickCell(w->MSFlexGrid2, 1, 1);
    // The grant of an ended office is listed, marked, and can be removed.
    EXPECT_EQ(ListTexts(w->List2), QStringList({"04 东方广场", "06 旧城花园（已终止）"}));
    tick(w->List2, "04 东方广场");
    // The first question is answered No, so nothing is removed.
    msgs->answer(vb::vbNo);
    Click(w->Command2);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->shown()[0].text, "确认要移除勾选的已授权管理处吗?");
    EXPECT_EQ(msgs->shown()[0].buttons(), vb::vbYesNo);
    EXPECT_EQ(msgs->shown()[0].icon(), vb::vbExclamation);
    EXPECT_EQ(msgs->shown()[0].title, "系统提示");
    EXPECT_EQ(grants("1002"), QStringList({"04", "06"}));
    // This second press does remove 04, so the No answer covered only the first question.
    Click(w->Command2);
    EXPECT_EQ(grants("1002"), QStringList({"06"}));
    // The delete is limited to the chosen employee; 1001's grants are untouched.
    EXPECT_EQ(grants("1001"), QStringList({"01", "02", "03", "04"}));
    EXPECT_EQ(ListTexts(w->List2), QStringList({"06 旧城花园（已终止）"}));
    tick(w->List2, "06 旧城花园（已终止）");
    Click(w->Command2);
    EXPECT_EQ(grants("1002"), QStringList());
    EXPECT_EQ(w->List2->count(), 0);
}

// Quick search finds employees by code or name in a results grid that toggles on each press.
TEST_F(OfficeRights, QuickSearch)
{
    loadDemo();
    auto* w = open();
    // Pressing search with an empty box searches nothing and shows no grid.
    Click(w->Command7);  // empty box: nothing
    EXPECT_FALSE(w->MSFlexGrid2->isVisible());

    Type(w->Text1, "1004");
    Click(w->Command7);
    ASSERT_TRUE(w->MSFlexGrid2->isVisible());
    EXPECT_EQ(gridRows(w->MSFlexGrid2), QStringList({"1|1004|赵敏|翠湖苑管理处"}));
    EXPECT_EQ(w->MSFlexGrid2->x(), w->Text1->x());
    EXPECT_EQ(w->MSFlexGrid2->y(), w->Text1->y() + w->Text1->height() + twips::toPx(15));
    // While the results are shown, grant is disabled; pressing search again hides them and enables
    // the buttons.
    EXPECT_FALSE(w->Command1->isEnabled());
    // Pressed again: searches again and hides the results.
    Click(w->Command7);
    EXPECT_FALSE(w->MSFlexGrid2->isVisible());
    EXPECT_TRUE(w->Command2->isEnabled());

    Type(w->Text1, "赵敏");
    Click(w->Command7);
    // A double-click on the name column takes the employee too, just as one on the code column
    // does.
    DblClickCell(w->MSFlexGrid2, 1, 2);
    EXPECT_EQ(w->Text1->text(), "1004 赵敏");
    EXPECT_FALSE(w->MSFlexGrid2->isVisible());
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_EQ(ListTexts(w->List2), QStringList({"01 翠湖苑", "02 金桂园"}));

    // No serving employee by that text (王强 has left; a quote is only text).
    for (const char* text : {"王强", "nobody' or '1'='1"}) {
        msgs->clear();
        Type(w->Text1, QString::fromUtf8(text));
        Click(w->Command7);
        ASSERT_EQ(msgs->shown().size(), 1) << text;
        EXPECT_EQ(msgs->shown()[0].text, "无此员工姓名或工号!");
        EXPECT_EQ(msgs->shown()[0].title, "系统提示");
        EXPECT_EQ(msgs->shown()[0].icon(), vb::vbInformation);
        EXPECT_EQ(w->Text1->text(), "");
        EXPECT_EQ(w->List2->count(), 0);
    }
}

// Check1 ticks or unticks all of List1 and Check2 all of List2, each independently.
TEST_F(OfficeRights, SelectAll)
{
    loadDemo();
    auto* w = open();
    // With List1 empty, clicking the box leaves it unticked.
    Click(w->Check1);  // an empty list unticks the box again
    EXPECT_FALSE(w->Check1->isChecked());

    chooseEmployee(w, "$7", 1);
    Click(w->Check1);
    Click(w->Check2);
    for (QListWidget* list : {w->List1, w->List2})
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
    // Unticking Check1 unticks List1 only; List2 keeps its ticks.
    Click(w->Check1);
    for (int i = 0; i < w->List1->count(); ++i)
        EXPECT_EQ(w->List1->item(i)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->List2->item(1)->checkState(), Qt::Checked);
}

// A trigger aborts only the insert for office 05, and the ticked office 04 is not written either,
// so the grant is all or nothing.
TEST_F(OfficeRights, AGrantThatFailsWritesNoneOfTheTickedOffices)
{
    loadDemo();
    auto* w = open();
    chooseEmployee(w, "$7", 1);
    tick(w->List1, "04 东方广场");
    tick(w->List1, "05 人才公寓");
    exec("create trigger refuse before insert on 授权小区 when new.管理处代号 = '05' begin select raise(abort, 'refused'); end");
    Click(w->Command1);
    ASSERT_EQ(msgs->shown().size(), 1);
    // This error uses the full-width "错误号：" and the title 提示, unlike the staff-read error.
    EXPECT_TRUE(msgs->last().startsWith("错误号："));
    EXPECT_TRUE(msgs->last().contains("refused"));
    EXPECT_EQ(msgs->shown()[0].title, "提示");
    EXPECT_EQ(grants("1004"), QStringList({"01", "02"}));
    // The window goes on working.
    exec("drop trigger refuse");
    // Once the trigger is dropped, the same ticks grant both offices, so a failed grant leaves the
    // window usable.
    Click(w->Command1);
    EXPECT_EQ(grants("1004"), QStringList({"01", "02", "04", "05"}));
}

// A second connection changes the data between ticking and pressing, and the window reports what
// it skipped.
TEST_F(OfficeRights, OfficesEndedOrGrantsRemovedAtAnotherConsole)
{
    loadDemo();
    auto* w = open();
    OtherAdmin other(dbPath());
    chooseEmployee(w, "$7", 1);  // 1004 赵敏: 01, 02
    tick(w->List1, "04 东方广场");
    tick(w->List1, "05 人才公寓");
    // Office 05 is ended before the grant, so only 04 is written and 05 is named after "\r\n" in
    // the message. List1 is reloaded without 05.
    other.exec("update 设置管理处 set 终止日期 = '2020-01-01 00:00:00' where GYD_DH = '05'");
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"以下管理处已被终止或删除，未授权：\r\n05 人才公寓"}));
    EXPECT_EQ(grants("1004"), QStringList({"01", "02", "04"}));
    EXPECT_TRUE(ListTexts(w->List1).contains("04 东方广场"));
    EXPECT_FALSE(ListTexts(w->List1).contains("05 人才公寓"));

    tick(w->List2, "01 翠湖苑");
    tick(w->List2, "02 金桂园");
    // The grant of 01 is deleted elsewhere, so after the confirmation the window names 01 as
    // already removed. It still removes 02, leaving 04.
    other.exec("delete from 授权小区 where 工号 = '1004' and 管理处代号 = '01'");
    msgs->clear();
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"确认要移除勾选的已授权管理处吗?", "以下管理处的授权已被移除：\r\n01 翠湖苑"}));
    EXPECT_EQ(grants("1004"), QStringList({"04"}));
    EXPECT_EQ(ListTexts(w->List2), QStringList({"04 东方广场"}));
}

// However the department is chosen (a click, the arrow keys, a double-click), the staff
// shown and the offices offered are the same department's, so the employee taken from
// there can be granted offices at once.
TEST_F(OfficeRights, TheCandidatesAreThoseOfTheDepartmentWhoseStaffShow)
{
    loadDemo();
    auto* w = open();
    Click(w->Command4);
    // A single click alone loads department 8's empty staff and its candidates, with 02 left out.
    ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$8"));
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    EXPECT_EQ(ListTexts(w->List1), QStringList({"01 翠湖苑", "03 滨江花园", "04 东方广场", "05 人才公寓"}));
    // The arrows move the highlight, and the staff and the candidates follow it.
    w->TreeView1->setFocus();
    Node* office = w->TreeView1->NodeByKey("$7");
    // Moves up one node at a time until 7 is current. The ASSERT ends the loop if a key press
    // stops moving the highlight.
    while (w->TreeView1->currentItem() != office) {
        Node* before = w->TreeView1->currentItem();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        ASSERT_NE(w->TreeView1->currentItem(), before) << "the arrows never reached 7";
    }
    EXPECT_EQ(gridRows(w->MSFlexGrid1), QStringList({"1|1004|赵敏|翠湖苑管理处主任", "2|1008|吴芳|翠湖苑客服主管"}));
    EXPECT_EQ(ListTexts(w->List1), QStringList({"02 金桂园", "03 滨江花园", "04 东方广场", "05 人才公寓"}));
    // 确定 takes the first row of the staff the arrows loaded, and the grant succeeds with no
    // message.
    Click(w->Command5);
    EXPECT_EQ(w->Text1->text(), "1004 赵敏");
    tick(w->List1, "05 人才公寓");
    Click(w->Command1);
    EXPECT_EQ(grants("1004"), QStringList({"01", "02", "05"}));
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

// F4 (or Alt+↓) in the box opens the panel on the employee the box holds: his department
// highlighted in the tree, his row among its staff, the keys on it; Enter keeps him, and
// Esc leaves him. One with posts in two departments (1001: 2 and 13) is shown where he was
// taken from, else where his main post is; a box that names no employee opens the panel
// as it stands.
TEST_F(OfficeRights, ThePanelOpensOnTheEmployeeInTheBox)
{
    loadDemo();
    struct Case {
        const char* department;  // where he is taken from
        int row;
        const char* employee;
    };
    // Each case names the department he is taken from, the row clicked there, and the box text it
    // yields; 1001 is taken from 13.
    for (const Case& c : {Case{"$7", 2, "1008 吴芳"}, Case{"$13", 1, "1001 张伟"}, Case{"$1", 1, "1009 郑浩"}}) {
        SCOPED_TRACE(c.employee);
        auto* w = open();
        chooseEmployee(w, c.department, c.row);
        ASSERT_EQ(w->Text1->text(), QString::fromUtf8(c.employee));
        // Elsewhere meanwhile: the tree's highlight and the staff shown are another's.
        Click(w->Command4);
        ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$8"));
        Click(w->Command6);
        // The grid's code column is compared with this value, so it must be the code part of the
        // box text.
        const QString staff = CodeOf(w->Text1->text());
        // Both keys open the panel. F4 is closed with Return, which keeps him, and Alt+Down with
        // Escape, which leaves him; the box text is unchanged either way.
        for (auto [key, mods] : {std::pair{Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}}) {
            w->Text1->setFocus();
            PressKey(key, mods);
            ASSERT_TRUE(w->Picture1->isVisible());
            EXPECT_EQ(TreeView::Key(w->TreeView1->currentItem()), c.department);
            EXPECT_EQ(QApplication::focusWidget(), w->MSFlexGrid1);
            // The current grid row must be the one whose column 1 holds his code, found by
            // searching the grid.
            EXPECT_EQ(w->MSFlexGrid1->currentIndex().row(), GridRowOf(w->MSFlexGrid1, 1, staff));
            EXPECT_EQ(w->MSFlexGrid1->currentIndex().data().toString(), staff);
            EXPECT_EQ(w->Text1->text(), QString::fromUtf8(c.employee));  // shown, not taken
            PressKey(key == Qt::Key_F4 ? Qt::Key_Return : Qt::Key_Escape);
            EXPECT_FALSE(w->Picture1->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), w->Text1);
            EXPECT_EQ(w->Text1->text(), QString::fromUtf8(c.employee));
        }
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        w->close();
    }

    // Found by the search, 1001 is shown where his main post (22) is.
    auto* w = open();
    Type(w->Text1, "1001");
    Click(w->Command7);
    DblClickCell(w->MSFlexGrid2, 1, 1);
    w->Text1->setFocus();
    PressKey(Qt::Key_F4);
    EXPECT_EQ(TreeView::Key(w->TreeView1->currentItem()), "$2");
    EXPECT_EQ(w->MSFlexGrid1->currentIndex().data().toString(), "1001");
    PressKey(Qt::Key_Escape);
    w->close();

    // "郑" names no employee, so F4 opens the panel as it stands: focus on the tree, staff grid
    // header only, no message.
    w = open();
    Type(w->Text1, "郑");
    w->Text1->setFocus();
    PressKey(Qt::Key_F4);
    ASSERT_TRUE(w->Picture1->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->TreeView1);
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    EXPECT_TRUE(msgs->shown().isEmpty());
}
