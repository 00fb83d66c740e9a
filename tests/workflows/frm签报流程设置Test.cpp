/*
 * Drives the signoff flow settings window through real clicks, keys and database changes, then
 * checks both what it shows and what it writes to the flow table 签报流程 and the step table 签报流程设置.
 * Most tests seed the database with loadDemo and adjust it with exec or batch. They then open the
 * window, choose a signoff type in Combo1, a flow row in MSFlexGrid1 and a department node in
 * TreeView1, and act with the Command buttons. Message boxes are recorded by msgs. A reply set
 * with msgs->answer before a click decides how the window's question is answered, and the texts
 * are read back afterwards.
 */
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"

#include "platform/widgets/Twips.h"
#include "app/WindowTable.h"
#include "workflows/frm签报流程设置.h"

using namespace testsupport;

namespace {

// Helpers that put the window into a known selection through user input. Rows are clicked at their
// on-screen centre, so the window's own event handlers choose the flow or department, as they
// would for a user.
class SignoffFlowTest : public DbTest {
protected:
    // Expands the whole department tree, so clickNode can reach any key. The three-level
    // department test calls OpenWindow directly instead, to see nodes that are not yet built.
    frm签报流程设置* open()
    {
        frm签报流程设置* w = OpenWindow<frm签报流程设置>();
        w->TreeView1->expandAll();
        return w;
    }

    // setCurrentIndex alone does not raise activated, so the signal is emitted explicitly to run
    // the window's handler that reads this type's flows. ASSERT_GE returns only from this helper,
    // so a test that asks for a missing type carries on after the failure.
    void chooseType(frm签报流程设置* w, const QString& type)
    {
        const int i = w->Combo1->findText(type);
        ASSERT_GE(i, 0);
        w->Combo1->setCurrentIndex(i);
        emit w->Combo1->activated(i);
    }

    // Row 0 is the header row, so data rows start at 1. The cell is scrolled into view first,
    // because visualRect of an off-screen cell would put the click outside the viewport.
    void clickRow(frm签报流程设置* w, int row)
    {
        FlexGrid* g = w->MSFlexGrid1;
        const QModelIndex cell = g->model()->index(row, 1);
        g->scrollTo(cell);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
    }

    // A missing key fails and leaves the helper without clicking. The key text is added to the
    // failure message so the missing node can be identified.
    void clickNode(frm签报流程设置* w, const QString& key)
    {
        Node* n = w->TreeView1->NodeByKey(key);
        ASSERT_TRUE(n) << key.toStdString();
        w->TreeView1->scrollToItem(n);
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, w->TreeView1->visualItemRect(n).center());
    }

    // Chooses a type and its flow with the given code.
    void chooseFlow(frm签报流程设置* w, const QString& type, const QString& code)
    {
        chooseType(w, type);
        // Column 1 holds "code name", so matching the code plus one blank picks that code alone:
        // "QB001 " does not match a row starting "QB0010".
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            if (w->MSFlexGrid1->TextMatrix(r, 1).startsWith(code + " ")) {
                clickRow(w, r);
                return;
            }
        // Reached only when no row matched. The test is marked failed but keeps running with no
        // flow chosen.
        ADD_FAILURE() << "no flow " << code.toStdString();
    }

    // The list row of the flow with this ID.
    static int rowOf(frm签报流程设置* w, int id)
    {
        // Column 5 is the hidden ID column, zero width when the window opens. It is matched by the
        // exact text of the number.
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            if (w->MSFlexGrid1->TextMatrix(r, 5) == QString::number(id))
                return r;
        ADD_FAILURE() << "no flow " << id;
        // After recording the failure, the helper still returns a valid data row, so the caller's
        // click lands somewhere harmless.
        return 1;
    }

    // Item texts in display order, so a whole list can be compared in one expectation.
    static QStringList items(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }


    // Post codes of a flow's steps in stored order, with their numbers.
    QStringList storedSteps(const QString& code)
    {
        QStringList out;
        // Ordered by 顺序 and then ID, so steps sharing a number keep a fixed order. Each entry
        // reads "post:order", for example "33:7".
        for (const Db::Row& r : rows("select 岗位编号, 顺序 from 签报流程设置 where 流程代号=? order by 顺序, ID", {code}))
            out << Db::Text(r, "岗位编号") + ":" + Db::Text(r, "顺序");
        return out;
    }

    // Every box so far showed no icon and the program's title.
    void expectPlainBoxes()
    {
        // Checks every box recorded since msgs was last cleared. Callers therefore run it after
        // the boxes they want checked have appeared.
        for (const ShownMessage& m : msgs->shown()) {
            EXPECT_EQ(m.icon(), 0) << m.text.toStdString();
            EXPECT_EQ(m.title, ProgramTitle()) << m.text.toStdString();
        }
    }

    // Same yyyy-MM-dd form the grid uses for its date columns.
    static QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }
};

// ---- The flows ----

TEST_F(SignoffFlowTest, OpensFromItsMenuCommandWithEditorAndStepsDisabled)
{
    loadDemo();
    // Found through the application's window table by caption, as its menu command opens it,
    // rather than by constructing the class.
    const WindowBinding* b = FindWindowBinding("签报流程设置");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->busyPointer);
    // The cast yields null, stopping the test, if the binding opens a window of any other class.
    auto* w = dynamic_cast<frm签报流程设置*>(Activate(b->open()));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), "frm签报流程设置");
    EXPECT_EQ(w->Caption(), "签报流程设置");

    QStringList types;
    for (int i = 0; i < w->Combo1->count(); ++i)
        types << w->Combo1->itemText(i);
    EXPECT_EQ(types, QStringList({"减免签报", "收费标准调整签报", "更名签报"}));
    // No type is preselected, so the flow grid stays empty until one is chosen.
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    QStringList categories;
    for (int i = 0; i < w->Combo2->count(); ++i)
        categories << w->Combo2->itemText(i);
    EXPECT_EQ(categories, QStringList({"01 公司本部", "02 职能部门", "03 管理处", "04 班组", "05 事业部"}));

    // Rows() counts the header row, so 1 means no flows are listed.
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 0), QStringList());
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(0, 1).trimmed(), "流程代号及名称");
    // Column 5 holds the flow ID that rowOf reads, hidden by a width of zero.
    EXPECT_EQ(w->MSFlexGrid1->ColWidth(5), 0);

    // Nothing can be written before a type and a flow are chosen.
    EXPECT_FALSE(w->Frame3->isEnabled());
    EXPECT_FALSE(w->Frame2->isEnabled());
    for (const char* name : {"Command7", "Command6", "Command8", "Command9", "Command10"})
        EXPECT_FALSE(Find<QPushButton>(w, name)->isEnabled()) << name;
    EXPECT_TRUE(w->Command5->isEnabled());
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(SignoffFlowTest, DepartmentTreeFollowsDisplayPositionAndListsPostsOfAClickedDepartment)
{
    loadDemo();
    // Department 5's display position changes here, and the key order expected below depends on
    // it.
    exec("update 职能部门new set 显示协调位置 = 0 where 职能部门编号 = '5'");
    // Ending post 41 is what leaves node $4 with no listed post further down.
    exec("update 岗位信息new set 终止日期 = '2024-01-01 00:00:00' where 岗位代号 = '41'");
    auto* w = open();
    QStringList keys;
    for (Node* n : w->TreeView1->AllNodes())
        keys << TreeView::Key(n);
    EXPECT_EQ(keys, QStringList({"$1", "$5", "$7", "$8", "$9", "$10", "$2", "$3", "$13", "$4", "$11", "$12"}));
    EXPECT_EQ(w->TreeView1->SelectedItem(), nullptr);

    chooseFlow(w, "减免签报", "QB001");
    clickNode(w, "$3");
    // Each entry is department, post and, in brackets, the holder. A vacant post keeps a trailing
    // blank and has no brackets.
    EXPECT_EQ(items(w->List1), QStringList({"财务部 财务部经理 [陈静]", "财务部 会计 [李娜]", "财务部 出纳 "}));
    // postEntries mirrors List1 row by row, so index 2 is the vacant post, with an empty holder
    // name.
    ASSERT_EQ(w->postEntries().size(), 3);
    EXPECT_EQ(w->postEntries()[2].postCode, "33");
    EXPECT_EQ(w->postEntries()[2].holderName, "");

    clickNode(w, "$4");  // its only post has ended
    EXPECT_EQ(items(w->List1), QStringList());
    EXPECT_TRUE(w->postEntries().isEmpty());
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(SignoffFlowTest, ChoosingATypeListsItsActiveFlowsByCode)
{
    loadDemo();
    // QB000 sorts ahead of the demo flow QB001. QB009 carries category 06, which is absent from
    // the category list. QB010 is ended just below, so it must not be listed.
    exec("insert into 签报流程 (流程代号, 流程名称, 签报类别, 部门类别, 设置日期) values "
         "('QB000', '另一减免流程', '减免签报', '03', '2023-06-01 00:00:00'),"
         "('QB009', '旧类别流程', '减免签报', '06', '2019-02-03 00:00:00'),"
         "('QB010', '已终止', '减免签报', '03', '2019-02-03 00:00:00')");
    exec("update 签报流程 set 终止日期 = '2020-01-01 00:00:00' where 流程代号 = 'QB010'");
    auto* w = open();
    chooseType(w, "减免签报");
    FlexGrid* g = w->MSFlexGrid1;
    // Column 0 numbers the listed rows from 1 in code order, not in insertion order.
    EXPECT_EQ(GridColumn(g, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(GridColumn(g, 1), QStringList({"QB000 另一减免流程", "QB001 管理处物业费减免", "QB009 旧类别流程"}));
    // QB009's category 06 has no category entry, so its cell is empty.
    EXPECT_EQ(GridColumn(g, 2), QStringList({"03 管理处", "03 管理处", ""}));
    EXPECT_EQ(GridColumn(g, 3), QStringList({"2023-06-01", "2024-01-15", "2019-02-03"}));
    // Column 4 is the termination date, empty for flows still active.
    EXPECT_EQ(GridColumn(g, 4), QStringList({"", "", ""}));
    // The demo flow QB001, now in row 2, has ID 1.
    EXPECT_EQ(g->TextMatrix(2, 5), "1");
    // No flow is chosen, so none is highlighted.
    EXPECT_EQ(HighlightedRow(g), -1);
    EXPECT_TRUE(g->isVisible());
    // Column 1 is widened to fit its longest text, measured with the window's own font and
    // converted from pixels to twips.
    EXPECT_GE(g->ColWidth(1), twips::fromPx(w->fontMetrics().horizontalAdvance("QB001 管理处物业费减免")) + 90 - 15);

    // Browsing: only 新增 is offered.
    EXPECT_TRUE(w->Command7->isEnabled());
    EXPECT_EQ(w->Command7->text(), "新增");
    EXPECT_FALSE(w->Command6->isEnabled());
    EXPECT_FALSE(w->Command8->isEnabled());
    EXPECT_FALSE(w->Frame3->isEnabled());
    EXPECT_FALSE(w->Frame2->isEnabled());

    // A flow whose category has ended: its cell is empty and the category list keeps its choice.
    clickRow(w, 2);
    EXPECT_EQ(w->Combo2->currentText(), "03 管理处");
    // Row 2 was clicked first, so Combo2 already shows 03 when QB009's unknown category arrives
    // and leaves it in place.
    clickRow(w, 3);
    EXPECT_EQ(w->Text1->text(), "QB009");
    EXPECT_EQ(w->Text2->text(), "旧类别流程");
    EXPECT_EQ(w->Combo2->currentText(), "03 管理处");
    EXPECT_EQ(w->DTPicker1->date(), QDate(2019, 2, 3));
    // A listed flow's code is read-only; only its name and date are written by a later save.
    EXPECT_TRUE(w->Text1->isReadOnly());
    for (QWidget* c : std::initializer_list<QWidget*>{w->Frame3, w->Frame2, w->Command6, w->Command8, w->Command9})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
}

TEST_F(SignoffFlowTest, TypeWithoutFlowsIsReadyForANewFlow)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "更名签报");  // its only flow has ended
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    // With no flows listed, the window goes straight into new-flow entry, so Command7 already
    // reads 取消 and the focus sits in the code box.
    EXPECT_EQ(w->Command7->text(), "取消");
    EXPECT_TRUE(w->Frame3->isEnabled());
    EXPECT_TRUE(w->Combo2->isEnabled());
    EXPECT_TRUE(w->Command6->isEnabled());
    EXPECT_FALSE(w->Command8->isEnabled());
    EXPECT_FALSE(w->Frame2->isEnabled());
    EXPECT_FALSE(w->Text1->isReadOnly());
    EXPECT_EQ(w->focusWidget(), w->Text1);

    // Cancel with nothing listed changes nothing.
    Click(w->Command7);
    EXPECT_EQ(w->Command7->text(), "取消");
    EXPECT_TRUE(w->Command6->isEnabled());
}

TEST_F(SignoffFlowTest, SaveRefusesIncompleteOrTakenCodesWithoutWriting)
{
    loadDemo();
    struct Case {
        const char* code;
        const char* name;
        int category;
        const char* message;
    };
    // Codes are checked against every stored flow, ended or of another type, ignoring letter case
    // and surrounding blanks of either width. A code or name made only of blanks counts as empty.
    // The demo holds three flows, and no refused save may change that count.
    const Case cases[] = {
        {"", "名称", 0, "请输入流程代号"},
        {"QB100", "", 0, "请输入流程名称"},
        {"QB100", "名称", -1, "请选择部门类别"},
        {"QB003", "名称", 0, "流程代号已经被使用，请输入其他的代号！"},  // ended
        {"QB002", "名称", 0, "流程代号已经被使用，请输入其他的代号！"},  // another type
        {"qb001", "名称", 0, "流程代号已经被使用，请输入其他的代号！"},
        {"QB001  ", "名称", 0, "流程代号已经被使用，请输入其他的代号！"},  // trailing blanks do not count
        {" QB001", "名称", 0, "流程代号已经被使用，请输入其他的代号！"},   // nor leading ones, of either width
        {"　QB003", "名称", 0, "流程代号已经被使用，请输入其他的代号！"},
        {"   ", "名称", 0, "请输入流程代号"},
        {"QB100", " 　", 0, "请输入流程名称"},
    };
    auto* w = open();
    chooseType(w, "减免签报");
    for (const Case& c : cases) {
        msgs->clear();
        Click(w->Command7);
        ASSERT_EQ(w->Command7->text(), "取消");
        Type(w->Text1, c.code);
        Type(w->Text2, c.name);
        // Index -1 clears Combo2 for the missing-category case.
        w->Combo2->setCurrentIndex(c.category);
        Click(w->Command6);
        // Each refused save shows exactly one box, whose text is the case's message.
        EXPECT_EQ(msgs->texts(), QStringList({c.message})) << c.message;
        expectPlainBoxes();
        EXPECT_EQ(count("签报流程"), 3);
        EXPECT_EQ(w->Command7->text(), "取消");
        // The typed text is kept as entered, blanks included, so the user can correct it.
        EXPECT_EQ(w->Text1->text(), c.code);
        EXPECT_EQ(w->Text2->text(), c.name);
        Click(w->Command7);  // cancel: back to what was shown before, no flow
        EXPECT_EQ(w->Command7->text(), "新增");
        EXPECT_EQ(w->Text1->text(), "");
        // currentRow -1 means no grid row stays highlighted after cancelling a new entry begun
        // from browsing.
        EXPECT_EQ(w->MSFlexGrid1->currentRow(), -1);
    }
}

// A department category stored with a blank before its code is stored so with the flow:
// the category is the one chosen, not the text before the first blank of its entry.
TEST_F(SignoffFlowTest, ACategoryWhoseCodeHasABlankBeforeItIsTheOneStored)
{
    loadDemo();
    // The new category's combo entry " 02 职能部门" differs from the demo's "02 职能部门" only by its
    // leading blank.
    exec("insert into 职能部门类别 (部门类别代号, 部门类别名称) values (' 02', '职能部门')");
    auto* w = open();
    chooseType(w, "减免签报");
    Click(w->Command7);
    Type(w->Text1, "QB100");
    Type(w->Text2, "新减免流程");
    w->Combo2->setCurrentIndex(w->Combo2->findText(" 02 职能部门"));
    Click(w->Command6);
    EXPECT_EQ(msgs->texts(), QStringList());
    // Splitting " 02 职能部门" at its first blank would give an empty code; the stored value is " 02",
    // blank included.
    EXPECT_EQ(scalar("select 部门类别 from 签报流程 where 流程代号 = 'QB100'").toString(), " 02");
    // The new grid row shows the chosen entry's text, leading blank included.
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(w->MSFlexGrid1->Row(), 2), " 02 职能部门");
}

TEST_F(SignoffFlowTest, CommandsActOnTheChosenFlowHoweverItsCodeIsWritten)
{
    loadDemo();
    // Codes a blank apart, as other programs may have stored them.
    exec("insert into 签报流程 (ID, 流程代号, 流程名称, 签报类别, 部门类别, 设置日期) values "
         "(10, 'QB', '甲', '减免签报', '03', '2024-02-01 00:00:00'), (11, 'QB 7', '乙', '减免签报', '03', '2024-02-01 00:00:00'), "
         "(12, 'QB001 ', '丙', '减免签报', '03', '2024-02-01 00:00:00'), (13, 'QB 8', '丁', '减免签报', '03', '2024-02-01 00:00:00')");
    // QB has two steps, "QB 7" one and "QB001 " one. The demo's QB001 already has four, hence
    // otherSteps 4 for that case.
    exec("insert into 签报流程设置 (流程代号, 部门编号, 岗位编号, 顺序, 签报类型名称) values ('QB', '7', '71', 1, '减免签报'), "
         "('QB', '5', '51', 2, '减免签报'), ('QB 7', '3', '31', 1, '减免签报'), ('QB001 ', '1', '11', 1, '减免签报')");
    struct Case {
        QString code, other;
        int id, steps, otherSteps;
    } const cases[] = {{"QB 7", "QB", 11, 1, 2}, {"QB001 ", "QB001", 12, 1, 4}};
    auto* w = open();
    for (const Case& c : cases) {
        const std::string at = c.code.toStdString();
        chooseType(w, "减免签报");
        // Chosen by ID, because the code column alone cannot tell these flows apart.
        clickRow(w, rowOf(w, c.id));
        EXPECT_EQ(w->Text1->text(), c.code) << at;
        EXPECT_EQ(w->List2->count(), c.steps) << at;
        // → adds to this flow.
        clickNode(w, "$7");
        // The first post of department $7 becomes a new step. The count by exact code shows it
        // went to this flow.
        w->List1->setCurrentRow(0);
        Click(w->Command1);
        EXPECT_EQ(count("签报流程设置", "流程代号=?", {c.code}), c.steps + 1) << at;
        // 存盘 renames this flow only.
        Type(w->Text2, "改名");
        Click(w->Command6);
        // Exactly one flow took the new name, and the second check shows it is the one with this
        // ID.
        EXPECT_EQ(count("签报流程", "流程名称='改名'"), 1) << at;
        EXPECT_EQ(scalar("select 流程名称 from 签报流程 where ID=?", {c.id}).toString(), "改名") << at;
        // 删除 asks about this flow and deletes it with its steps, and nothing else.
        msgs->clear();
        msgs->answer(vb::vbYes);
        Click(w->Command9);
        // The question quotes the code exactly, blanks included, followed by the new name.
        EXPECT_EQ(msgs->texts(), QStringList{"确认要删除 “" + c.code + " 改名” 的审批路径？"}) << at;
        EXPECT_EQ(count("签报流程", "ID=?", {c.id}), 0) << at;
        EXPECT_EQ(count("签报流程设置", "流程代号=?", {c.code}), 0) << at;
        // The look-alike flow and its steps survive the delete.
        EXPECT_EQ(count("签报流程", "流程代号=?", {c.other}), 1) << at;
        EXPECT_EQ(count("签报流程设置", "流程代号=?", {c.other}), c.otherSteps) << at;
    }
    // 终止 ends the chosen flow, not the one its code begins with.
    chooseType(w, "减免签报");
    // ID 13 is "QB 8", whose code begins with the code "QB" of ID 10.
    clickRow(w, rowOf(w, 13));
    msgs->answer(vb::vbYes);
    Click(w->Command8);
    EXPECT_EQ(count("签报流程", "终止日期 is not null and ID=13"), 1);
    EXPECT_EQ(count("签报流程", "终止日期 is null and ID=10"), 1);
}

TEST_F(SignoffFlowTest, SaveCreatesAFlowThenChangesOnlyItsNameAndDate)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "减免签报");
    Click(w->Command7);
    // Steps cannot be entered until the flow exists.
    EXPECT_FALSE(w->Frame2->isEnabled());
    // A new entry starts with no category chosen.
    EXPECT_EQ(w->Combo2->currentIndex(), -1);
    Type(w->Text1, "QB100");
    Type(w->Text2, "新减免流程");
    w->Combo2->setCurrentIndex(w->Combo2->findText("02 职能部门"));
    w->DTPicker1->setDate(QDate(2024, 5, 6));
    Click(w->Command6);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();

    const auto stored = rows("select * from 签报流程 where 流程代号 = 'QB100'");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(Db::Text(stored[0], "流程名称"), "新减免流程");
    EXPECT_EQ(Db::Text(stored[0], "签报类别"), "减免签报");
    EXPECT_EQ(Db::Text(stored[0], "部门类别"), "02");
    // Dates are stored as text at midnight, in the form yyyy-MM-dd 00:00:00.
    EXPECT_EQ(Db::Text(stored[0], "设置日期"), "2024-05-06 00:00:00");
    EXPECT_TRUE(Db::IsNull(stored[0], "终止日期"));

    FlexGrid* g = w->MSFlexGrid1;
    // The demo type had one active flow, so the new flow becomes row 2 and the current row.
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->TextMatrix(2, 0), "2");
    EXPECT_EQ(g->TextMatrix(2, 1), "QB100 新减免流程");
    EXPECT_EQ(g->TextMatrix(2, 2), "02 职能部门");
    EXPECT_EQ(g->TextMatrix(2, 3), "2024-05-06");
    EXPECT_EQ(g->TextMatrix(2, 5), Db::Text(stored[0], "ID"));

    // Flow created: it is the chosen one, its steps can be entered at once; the category is fixed.
    EXPECT_EQ(w->Command7->text(), "新增");
    EXPECT_TRUE(w->Frame2->isEnabled());
    // Once the flow exists, its category can no longer be changed.
    EXPECT_FALSE(w->Combo2->isEnabled());
    EXPECT_TRUE(w->Text1->isReadOnly());
    EXPECT_TRUE(w->Command6->isEnabled());
    EXPECT_TRUE(w->Command8->isEnabled());
    EXPECT_TRUE(w->Command9->isEnabled());

    // A second save changes the new flow: name and date only.
    Type(w->Text2, "改名后的流程");
    w->DTPicker1->setDate(QDate(2024, 7, 8));
    Click(w->Command6);
    EXPECT_EQ(count("签报流程", "流程代号 = 'QB100' and 流程名称 = '改名后的流程' and 设置日期 = '2024-07-08 00:00:00'"
                              " and 部门类别 = '02'"),
              1);
    EXPECT_EQ(g->TextMatrix(2, 1), "QB100 改名后的流程");
    EXPECT_EQ(g->TextMatrix(2, 3), "2024-07-08");
    // Still four flows, so the second save updated rather than inserted.
    EXPECT_EQ(count("签报流程"), 4);

    // A chosen flow: the category shown is not written.
    clickRow(w, 1);
    // Changing Combo2 for a stored flow does not reach the save: QB001 keeps category 03.
    w->Combo2->setCurrentIndex(w->Combo2->findText("05 事业部"));
    Type(w->Text2, "物业费减免");
    Click(w->Command6);
    EXPECT_EQ(count("签报流程", "流程代号 = 'QB001' and 流程名称 = '物业费减免' and 部门类别 = '03' and 签报类别 = '减免签报'"), 1);
    EXPECT_EQ(g->TextMatrix(1, 1), "QB001 物业费减免");
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(SignoffFlowTest, TheKeyboardShowsTheFlowThatSaveThenWrites)
{
    loadDemo();
    exec("insert into 签报流程 (流程代号, 流程名称, 签报类别, 部门类别, 设置日期) values "
         "('QB000', '另一减免流程', '减免签报', '03', '2023-06-01 00:00:00')");
    auto* w = open();
    chooseFlow(w, "减免签报", "QB001");
    const QString before = scalar("select 流程名称 from 签报流程 where 流程代号 = 'QB001'").toString();
    w->MSFlexGrid1->setFocus();
    // From row 2, Key_Up moves the grid to row 1, QB000. A keyboard move must load the editor just
    // as a click does, or the save would write QB001.
    QTest::keyClick(w->MSFlexGrid1, Qt::Key_Up);
    ASSERT_EQ(w->MSFlexGrid1->Row(), 1);
    EXPECT_EQ(w->Text2->text(), "另一减免流程");
    Type(w->Text2, "改过的名称");
    Click(w->Command6);
    EXPECT_EQ(scalar("select 流程名称 from 签报流程 where 流程代号 = 'QB000'").toString(), "改过的名称");
    // QB001, the flow shown before the key, keeps its stored name.
    EXPECT_EQ(scalar("select 流程名称 from 签报流程 where 流程代号 = 'QB001'").toString(), before);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 1), "QB000 改过的名称");
}

TEST_F(SignoffFlowTest, EveryNewFlowEntryOffersTheCategoryList)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "减免签报");
    Click(w->Command7);
    Type(w->Text1, "QB100");
    Type(w->Text2, "新流程");
    w->Combo2->setCurrentIndex(0);
    Click(w->Command6);
    // After the first save the category is fixed. The sections below show that each way back into
    // new entry enables Combo2 again.
    ASSERT_FALSE(w->Combo2->isEnabled());

    // A type without flows.
    chooseType(w, "更名签报");
    EXPECT_EQ(w->Command7->text(), "取消");
    EXPECT_TRUE(w->Combo2->isEnabled());

    // Delete of the last flow.
    chooseType(w, "收费标准调整签报");
    clickRow(w, 1);
    // Deleting the only flow of this type leaves none listed, so the window enters new-flow entry
    // with Combo2 cleared.
    Click(w->Command9);
    EXPECT_EQ(w->Command7->text(), "取消");
    EXPECT_TRUE(w->Combo2->isEnabled());
    EXPECT_EQ(w->Combo2->currentIndex(), -1);
    Type(w->Text1, "QB200");
    Type(w->Text2, "标准调整");
    w->Combo2->setCurrentIndex(w->Combo2->findText("02 职能部门"));
    Click(w->Command6);
    EXPECT_EQ(count("签报流程", "流程代号 = 'QB200' and 签报类别 = '收费标准调整签报' and 部门类别 = '02'"), 1);
    // The delete question is the only box shown in the whole test.
    EXPECT_EQ(msgs->texts(), QStringList({"确认要删除 “QB002 收费标准调整审批” 的审批路径？"}));
}

TEST_F(SignoffFlowTest, ASaveOrTerminationOfAFlowRemovedElsewhereSaysSo)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "减免签报");
    clickRow(w, 1);
    // The row goes after the window has loaded it, as another console would remove it.
    exec("delete from 签报流程 where 流程代号 = 'QB001'");
    Type(w->Text2, "物业费减免");
    Click(w->Command6);
    EXPECT_EQ(msgs->texts(), QStringList({"该签报流程已被删除，未作修改"}));
    // The list is read again: the flow is no longer offered.
    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 1), QStringList());
    EXPECT_EQ(count("签报流程", "流程代号 = 'QB001 物业费减免'"), 0);

    chooseType(w, "收费标准调整签报");
    clickRow(w, 1);
    exec("delete from 签报流程 where 流程代号 = 'QB002'");
    msgs->clear();
    Click(w->Command8);
    // Two boxes: the termination question, then the report.
    EXPECT_EQ(msgs->shown().size(), 2);
    EXPECT_EQ(msgs->last(), "该签报流程已被删除，未作修改");
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    // Only the demo's already ended flow has a termination date.
    EXPECT_EQ(count("签报流程", "终止日期 is not null"), 1);
}

// The termination date is the shown flow's, written by 终止 alone: while no flow is shown
// (a type just chosen, a new flow being entered, after 终止) it takes no date.
TEST_F(SignoffFlowTest, TheTerminationDateTakesADateOnlyWhileAFlowIsShown)
{
    loadDemo();
    auto* w = open();
    EXPECT_FALSE(w->DTPicker2->isEnabled());
    chooseType(w, "减免签报");
    EXPECT_FALSE(w->DTPicker2->isEnabled());
    clickRow(w, 1);
    EXPECT_TRUE(w->DTPicker2->isEnabled());
    Click(w->Command7);  // 新增
    EXPECT_FALSE(w->DTPicker2->isEnabled());
    Click(w->Command7);  // 取消: the flow again
    EXPECT_TRUE(w->DTPicker2->isEnabled());
    Click(w->Command8);  // 终止, Yes
    EXPECT_EQ(count("签报流程", "终止日期 is not null and 流程代号 = 'QB001'"), 1);
    // After 终止 the editor is emptied, so the picker is disabled again.
    EXPECT_FALSE(w->DTPicker2->isEnabled());
}

TEST_F(SignoffFlowTest, TerminateAsksThenWritesTheDateAndKeepsTheSteps)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "减免签报");
    // Set before choosing the flow; loading the flow keeps it, as the question below quotes this
    // date.
    w->DTPicker2->setDate(QDate(2024, 3, 5));
    clickRow(w, 1);

    msgs->answer(vb::vbNo);
    Click(w->Command8);
    EXPECT_EQ(msgs->texts(), QStringList({"确认要终止 “QB001 管理处物业费减免” 的审批路径，终止日期为2024-03-05？"}));
    // The box offers Yes and No, and the queued No leaves the flow unchanged.
    EXPECT_EQ(msgs->shown()[0].buttons(), vb::vbYesNo);
    expectPlainBoxes();
    EXPECT_TRUE(scalar("select 终止日期 from 签报流程 where 流程代号 = 'QB001'").isNull());
    EXPECT_EQ(w->Text1->text(), "QB001");

    Click(w->Command8);
    // A date value, so that comparisons and max() order it.
    EXPECT_EQ(scalar("select 终止日期 from 签报流程 where 流程代号 = 'QB001'").toString(), "2024-03-05 00:00:00");
    // Against a bound date value for the next day, the stored 2024-03-05 00:00:00 orders before
    // it.
    EXPECT_EQ(count("签报流程", "终止日期 < ? and 流程代号 = 'QB001'", {Db::DateValue(QDate(2024, 3, 6))}), 1);
    // Ending keeps all four steps.
    EXPECT_EQ(count("签报流程设置", "流程代号 = 'QB001'"), 4);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 4), "2024-03-05");
    // The ended flow stays in the grid, its date in column 4, until the type is read again; the
    // last two lines show that read drops it.
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 2);
    EXPECT_EQ(w->Text1->text(), "");
    EXPECT_EQ(w->Combo2->currentIndex(), -1);
    EXPECT_EQ(w->List2->count(), 0);
    EXPECT_FALSE(w->Frame3->isEnabled());
    EXPECT_FALSE(w->Frame2->isEnabled());
    EXPECT_FALSE(w->Command6->isEnabled());
    EXPECT_FALSE(w->Command8->isEnabled());

    chooseType(w, "减免签报");
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
}

// QB001 was set on 2024-01-15: it may end that day, not the day before.
TEST_F(SignoffFlowTest, AFlowMayEndOnTheDayItWasSet)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "减免签报");
    clickRow(w, 1);
    ASSERT_EQ(w->Text1->text(), "QB001");
    // One day before the set date is refused before any question is asked.
    w->DTPicker2->setDate(QDate(2024, 1, 14));
    Click(w->Command8);
    EXPECT_EQ(msgs->texts(), QStringList({"终止日期不能早于设置日期！"}));
    EXPECT_TRUE(scalar("select 终止日期 from 签报流程 where 流程代号 = 'QB001'").isNull());
    msgs->clear();
    w->DTPicker2->setDate(QDate(2024, 1, 15));
    Click(w->Command8);  // Yes
    EXPECT_EQ(msgs->texts(), QStringList({"确认要终止 “QB001 管理处物业费减免” 的审批路径，终止日期为2024-01-15？"}));
    EXPECT_EQ(scalar("select 终止日期 from 签报流程 where 流程代号 = 'QB001'").toString(), "2024-01-15 00:00:00");
}

TEST_F(SignoffFlowTest, DeleteRemovesTheFlowWithItsStepsAndRenumbersTheList)
{
    loadDemo();
    exec("insert into 签报流程 (流程代号, 流程名称, 签报类别, 部门类别, 设置日期) values "
         "('QB000', '甲', '减免签报', '03', '2023-06-01 00:00:00'),"
         "('QB005', '丙', '减免签报', '03', '2023-06-01 00:00:00')");
    // QB005 gets one step, so the test can see that the delete spares other flows' steps.
    exec("insert into 签报流程设置 (流程代号, 部门编号, 岗位编号, 顺序) values ('QB005', '3', '31', 1)");
    auto* w = open();
    chooseFlow(w, "减免签报", "QB001");

    msgs->answer(vb::vbNo);
    Click(w->Command9);
    // The queued No leaves the flow in place.
    EXPECT_EQ(count("签报流程", "流程代号 = 'QB001'"), 1);

    Click(w->Command9);
    EXPECT_EQ(msgs->texts().last(), "确认要删除 “QB001 管理处物业费减免” 的审批路径？");
    expectPlainBoxes();
    EXPECT_EQ(count("签报流程", "流程代号 = 'QB001'"), 0);
    EXPECT_EQ(count("签报流程设置", "流程代号 = 'QB001'"), 0);
    EXPECT_EQ(count("签报流程设置", "流程代号 = 'QB005'"), 1);
    // The remaining rows are renumbered 1 and 2 in code order.
    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 0), QStringList({"1", "2"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 1), QStringList({"QB000 甲", "QB005 丙"}));
    EXPECT_EQ(w->Command7->text(), "新增");
    // With no flow chosen after the delete, Command9 is disabled.
    EXPECT_FALSE(w->Command9->isEnabled());
    EXPECT_FALSE(w->Frame3->isEnabled());
    EXPECT_FALSE(w->Frame2->isEnabled());
    EXPECT_EQ(w->Text1->text(), "");
}

TEST_F(SignoffFlowTest, DeleteOfTheFlowAndItsStepsIsAllOrNothing)
{
    loadDemo();
    // A trigger aborts every step delete, so the flow row's delete must be undone with it.
    batch("create trigger no_step_delete before delete on 签报流程设置 begin select raise(abort, '步骤不能删除'); end;");
    auto* w = open();
    chooseFlow(w, "减免签报", "QB001");
    Click(w->Command9);
    // Two boxes: the question, then the error report.
    ASSERT_EQ(msgs->shown().size(), 2);
    EXPECT_TRUE(msgs->last().startsWith("错误号：")) << msgs->last().toStdString();
    // The report puts the number and the description on separate lines joined by CR LF.
    EXPECT_TRUE(msgs->last().contains("\r\n错误描述：")) << msgs->last().toStdString();
    expectPlainBoxes();
    EXPECT_EQ(count("签报流程", "流程代号 = 'QB001'"), 1);
    EXPECT_EQ(count("签报流程设置", "流程代号 = 'QB001'"), 4);
}

TEST_F(SignoffFlowTest, FailuresAreReportedWithoutIconAndNothingOfAFailedSaveStays)
{
    loadDemo();
    // A trigger makes every flow insert abort.
    batch("create trigger no_flow before insert on 签报流程 begin select raise(abort, '不能新增'); end;");
    auto* w = open();
    // 更名签报 has no active flow, so the window is already in new-flow entry and no 新增 click is
    // needed.
    chooseType(w, "更名签报");
    Type(w->Text1, "QB100");
    Type(w->Text2, "更名");
    w->Combo2->setCurrentIndex(0);
    Click(w->Command6);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().startsWith("错误号：")) << msgs->last().toStdString();
    EXPECT_TRUE(msgs->last().contains("不能新增"));
    expectPlainBoxes();
    EXPECT_EQ(count("签报流程", "流程代号 = 'QB100'"), 0);
    EXPECT_EQ(w->Command7->text(), "取消");
    // No override cursor is left behind after the failed save.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A failing read when a type is chosen still shows the list.
    msgs->clear();
    // Dropping the flow table makes the read for the chosen type fail.
    batch("drop table 签报流程;");
    chooseType(w, "减免签报");
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().startsWith("错误号："));
    expectPlainBoxes();
    EXPECT_TRUE(w->MSFlexGrid1->isVisible());
}

TEST_F(SignoffFlowTest, LoadFailureIsReportedWithoutIcon)
{
    // The category table goes before the window opens, so the read that fills Combo2 fails, yet
    // the window still shows.
    batch("drop table 职能部门类别;");
    auto* w = open();
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().startsWith("错误号：")) << msgs->last().toStdString();
    expectPlainBoxes();
    EXPECT_TRUE(w->isVisible());
}

// ---- The steps ----

TEST_F(SignoffFlowTest, ChoosingAFlowListsItsStepsInOrder)
{
    loadDemo();
    // A step whose post is unknown to the organisation is listed, marked, for its delete; a
    // vacant post shows no holder.
    exec("insert into 签报流程设置 (流程代号, 部门编号, 岗位编号, 顺序) values ('QB001', '8', '81', 5), ('QB001', '3', '99', 6)");
    auto* w = open();
    chooseFlow(w, "减免签报", "QB001");
    // Steps are listed in stored order. Unknown post 99 shows its code followed by the deleted
    // mark.
    EXPECT_EQ(items(w->List2), QStringList({"翠湖苑管理处 翠湖苑管理处主任 [赵敏]", "物业服务事业部 事业部总监 [孙丽]",
                                            "财务部 财务部经理 [陈静]", "华庭物业管理有限公司 总经理 [郑浩]",
                                            "金桂园管理处 金桂园管理处主任", "财务部 99 （已删除）"}));
    ASSERT_EQ(w->stepEntries().size(), 6);
    // stepEntries keeps the stored number, 5 here, not the list position.
    EXPECT_EQ(w->stepEntries()[4].order, 5);
    EXPECT_EQ(w->stepEntries()[4].postCode, "81");
    // Each List2 item carries its step row ID in Qt::UserRole.
    EXPECT_EQ(w->List2->item(0)->data(Qt::UserRole).toInt(),
              scalar("select ID from 签报流程设置 where 流程代号 = 'QB001' and 顺序 = 1").toInt());
    EXPECT_TRUE(w->Frame2->isEnabled());

    // New empties both lists and closes the steps.
    clickNode(w, "$3");
    // Command7 reads 新增 here.
    Click(w->Command7);
    EXPECT_EQ(w->List1->count(), 0);
    EXPECT_EQ(w->List2->count(), 0);
    EXPECT_FALSE(w->Frame2->isEnabled());
}

TEST_F(SignoffFlowTest, AddingAStepNumbersItAfterTheHighestStoredStep)
{
    loadDemo();
    // Steps 1-4 listed, and one at 6 whose post is gone, listed marked.
    exec("insert into 签报流程设置 (流程代号, 部门编号, 岗位编号, 顺序) values ('QB001', '3', '99', 6)");
    auto* w = open();
    chooseFlow(w, "减免签报", "QB001");
    clickNode(w, "$3");

    Click(w->Command1);  // no post chosen
    EXPECT_EQ(msgs->texts(), QStringList({"请选择岗位"}));
    // Five stored steps: the four demo steps plus the one at 6.
    EXPECT_EQ(count("签报流程设置", "流程代号 = 'QB001'"), 5);
    msgs->clear();

    w->List1->setCurrentRow(2);  // 出纳, vacant
    Click(w->Command1);
    Click(w->Command1);  // the same post again is a step of its own
    // New steps take the highest stored number plus one: 6 + 1 = 7, then 8. The same post twice
    // makes two rows.
    EXPECT_EQ(storedSteps("QB001"), QStringList({"71:1", "51:2", "31:3", "11:4", "99:6", "33:7", "33:8"}));
    EXPECT_EQ(count("签报流程设置", "流程代号 = 'QB001' and 岗位编号 = '33' and 部门编号 = '3' and 签报类型名称 = '减免签报'"), 2);
    ASSERT_EQ(w->List2->count(), 7);
    // As a fresh read of the flow shows it (no blank where the vacant post has no holder).
    EXPECT_EQ(w->List2->item(6)->text(), "财务部 出纳");
    EXPECT_EQ(w->List2->item(6)->data(Qt::UserRole).toInt(),
              scalar("select ID from 签报流程设置 where 流程代号 = 'QB001' and 顺序 = 8").toInt());
    EXPECT_EQ(w->stepEntries()[6].order, 8);

    // The first step of a flow without steps is 1.
    chooseType(w, "更名签报");  // its only flow has ended: a new flow is entered
    Type(w->Text1, "QB300");
    Type(w->Text2, "更名流程");
    w->Combo2->setCurrentIndex(0);
    Click(w->Command6);
    // The saved flow is row 1, the only active flow of its type.
    clickRow(w, 1);
    clickNode(w, "$2");
    w->List1->setCurrentRow(0);
    Click(w->Command1);
    EXPECT_EQ(storedSteps("QB300"), QStringList({"21:1"}));
    EXPECT_EQ(count("签报流程设置", "流程代号 = 'QB300' and 签报类型名称 = '更名签报'"), 1);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

// The tree is built as it is seen: a department three levels down waits unbuilt until
// its parents are opened, then lists its posts and gives a step like any other.
TEST_F(SignoffFlowTest, ADepartmentBuiltWhenItsParentsOpenGivesAStep)
{
    loadDemo();
    // Department 15 sits under department 7 and has one post, 151.
    batch("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 序号, 显示协调位置) VALUES ('15', '一号楼', '04', 15, 15);"
          "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('15', '7', '2015-01-01 00:00:00');"
          "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 起始日期) VALUES ('151', '一号楼管家', '15', '03', '2015-01-01 00:00:00');");
    // Opened without expandAll, so neither $7 nor $15 is built yet.
    auto* w = OpenWindow<frm签报流程设置>();
    TreeView* t = w->TreeView1;
    ASSERT_EQ(t->BuiltNodeByKey("$7"), nullptr);
    ASSERT_EQ(t->BuiltNodeByKey("$15"), nullptr);
    chooseFlow(w, "减免签报", "QB001");
    clickNode(w, "$5");
    // Clicking $5 gives the tree the focus, so the keys below go to it.
    ASSERT_EQ(QApplication::focusWidget(), t);
    // → opens 物业服务事业部, ↓ reaches its first office, → opens it, ↓ its building.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down})
        QTest::keyClick(QApplication::focusWidget(), key);
    ASSERT_EQ(TreeView::Key(t->SelectedItem()), "$15");
    EXPECT_EQ(items(w->List1), QStringList({"一号楼 一号楼管家 "}));
    w->List1->setCurrentRow(0);
    Click(w->Command1);
    // Number 5 follows the four demo steps.
    EXPECT_EQ(storedSteps("QB001"), QStringList({"71:1", "51:2", "31:3", "11:4", "151:5"}));
    EXPECT_EQ(count("签报流程设置", "流程代号 = 'QB001' and 岗位编号 = '151' and 部门编号 = '15'"), 1);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

TEST_F(SignoffFlowTest, RemovingAStepClosesTheGapFromItsStoredNumber)
{
    loadDemo();
    auto* w = open();
    chooseFlow(w, "减免签报", "QB001");

    Click(w->Command2);  // nothing chosen: nothing is removed
    EXPECT_EQ(msgs->texts(), QStringList({"请选择流转节点"}));
    EXPECT_EQ(count("签报流程设置", "流程代号 = 'QB001'"), 4);
    msgs->clear();

    w->List2->setCurrentRow(1);
    Click(w->Command2);
    // Removing the step numbered 2 lowers every later number by one: 3 becomes 2 and 4 becomes 3.
    EXPECT_EQ(storedSteps("QB001"), QStringList({"71:1", "31:2", "11:3"}));
    EXPECT_EQ(items(w->List2), QStringList({"翠湖苑管理处 翠湖苑管理处主任 [赵敏]", "财务部 财务部经理 [陈静]",
                                            "华庭物业管理有限公司 总经理 [郑浩]"}));

    // A move not yet stored: the removed step's own number decides who closes up.
    w->List2->setCurrentRow(0);
    // Command4 moves the chosen step down in the list only; nothing is stored yet.
    Click(w->Command4);  // 翠湖苑 now shown second, stored first
    ASSERT_EQ(w->List2->currentRow(), 1);
    Click(w->Command2);
    // The removed step is stored as 1, so every higher number closes up: 31:2 becomes 31:1 and
    // 11:3 becomes 11:2.
    EXPECT_EQ(storedSteps("QB001"), QStringList({"31:1", "11:2"}));
    EXPECT_EQ(items(w->List2), QStringList({"财务部 财务部经理 [陈静]", "华庭物业管理有限公司 总经理 [郑浩]"}));
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(SignoffFlowTest, MovesChangeTheListUntilOkStoresTheOrder)
{
    loadDemo();
    auto* w = open();
    chooseFlow(w, "减免签报", "QB001");

    // At the ends nothing moves, but OK is offered.
    w->List2->setCurrentRow(0);
    // Command3 moves a step up. At row 0 nothing moves, but OK (Command10) is still enabled.
    Click(w->Command3);
    EXPECT_TRUE(w->Command10->isEnabled());
    EXPECT_EQ(w->List2->item(0)->text(), "翠湖苑管理处 翠湖苑管理处主任 [赵敏]");
    w->List2->setCurrentRow(3);
    Click(w->Command4);
    EXPECT_EQ(w->List2->currentRow(), 3);

    // Two moves up take row 3 to row 1.
    Click(w->Command3);
    Click(w->Command3);
    EXPECT_EQ(w->List2->currentRow(), 1);
    EXPECT_EQ(items(w->List2), QStringList({"翠湖苑管理处 翠湖苑管理处主任 [赵敏]", "华庭物业管理有限公司 总经理 [郑浩]",
                                            "物业服务事业部 事业部总监 [孙丽]", "财务部 财务部经理 [陈静]"}));
    // stepEntries follows the shown list: post 11 now sits at index 1 with order 2.
    EXPECT_EQ(w->stepEntries()[1].postCode, "11");
    EXPECT_EQ(w->stepEntries()[1].order, 2);
    // Nothing is stored until OK.
    EXPECT_EQ(storedSteps("QB001"), QStringList({"71:1", "51:2", "31:3", "11:4"}));

    // Choosing another flow discards the moves.
    chooseFlow(w, "收费标准调整签报", "QB002");
    chooseFlow(w, "减免签报", "QB001");
    EXPECT_EQ(w->List2->item(1)->text(), "物业服务事业部 事业部总监 [孙丽]");
    EXPECT_EQ(storedSteps("QB001"), QStringList({"71:1", "51:2", "31:3", "11:4"}));

    w->List2->setCurrentRow(3);
    Click(w->Command3);
    Click(w->Command10);
    // OK writes the listed order as numbers 1 to 4 and then disables itself.
    EXPECT_EQ(storedSteps("QB001"), QStringList({"71:1", "51:2", "11:3", "31:4"}));
    EXPECT_FALSE(w->Command10->isEnabled());
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(SignoffFlowTest, OkRenumbersTheListedStepsOneToN)
{
    loadDemo();
    // The stored numbers become 10, 20, 30, 40, plus 25 for an unknown post. OK must write fresh
    // numbers rather than exchange the old ones.
    exec("update 签报流程设置 set 顺序 = 顺序 * 10 where 流程代号 = 'QB001'");
    exec("insert into 签报流程设置 (流程代号, 部门编号, 岗位编号, 顺序) values ('QB001', '3', '99', 25)");
    auto* w = open();
    chooseFlow(w, "减免签报", "QB001");
    w->List2->setCurrentRow(0);
    Click(w->Command4);
    Click(w->Command10);
    // The step whose post is gone is listed, marked, and numbered in its place.
    EXPECT_EQ(storedSteps("QB001"), QStringList({"51:1", "71:2", "99:3", "31:4", "11:5"}));
}

TEST_F(SignoffFlowTest, OkAfterAStepWasRemovedElsewhereNumbersTheStepsOneToN)
{
    loadDemo();
    struct Case {
        const char* removed;  // post of the step another administrator removed
        QStringList stored;
    };
    const Case cases[] = {
        {"71", {"31:1", "51:2", "11:3"}},  // the first: no numbering from 2
        {"31", {"71:1", "51:2", "11:3"}},  // a middle one: no gap
    };
    // A second connection to the same database file, used to change rows behind the window's back.
    OtherAdmin other(dbPath());
    auto* w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        batch("delete from 签报流程设置 where 流程代号 = 'QB001';"
              "insert into 签报流程设置 (流程代号, 部门编号, 岗位编号, 顺序) values ('QB001', '7', '71', 1), ('QB001', '5', '51', 2),"
              " ('QB001', '3', '31', 3), ('QB001', '1', '11', 4);");
        chooseFlow(w, "减免签报", "QB001");
        w->List2->setCurrentRow(1);
        // The list now reads 71, 31, 51, 11.
        Click(w->Command4);  // 51 after 31
        other.exec("delete from 签报流程设置 where 流程代号 = 'QB001' and 岗位编号 = ?", {QString::fromUtf8(c.removed)});
        msgs->clear();
        Click(w->Command10);
        // The three steps that remain are numbered 1 to 3 in the listed order.
        EXPECT_EQ(storedSteps("QB001"), c.stored);
        EXPECT_EQ(msgs->texts(), QStringList({"有流转节点已被删除，其余节点已按所列顺序保存"}));
        EXPECT_EQ(w->List2->count(), 3);
    }
}

TEST_F(SignoffFlowTest, OkStoresTheOrderInAFixedNumberOfStatements)
{
    loadDemo();
    // Adds steps numbered 5 to 700, all for post 31, making 700 steps with the four from the demo.
    batch("WITH RECURSIVE seq(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM seq WHERE i < 700)"
          " INSERT INTO 签报流程设置 (流程代号, 部门编号, 岗位编号, 顺序) SELECT 'QB001', '3', '31', i FROM seq;");
    auto* w = open();
    chooseFlow(w, "减免签报", "QB001");
    ASSERT_EQ(w->List2->count(), 700);
    w->List2->setCurrentRow(0);
    Click(w->Command4);
    int statements = 0;
    // Counts every statement the database layer runs during OK. The limit of five must hold
    // however many steps are listed.
    Db::SetStatementHook([&](const QString&) { ++statements; });
    Click(w->Command10);
    Db::SetStatementHook({});
    EXPECT_LE(statements, 5);
    EXPECT_EQ(storedSteps("QB001").mid(0, 3), QStringList({"51:1", "71:2", "31:3"}));
    EXPECT_EQ(storedSteps("QB001").last(), "31:700");
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

TEST_F(SignoffFlowTest, ACodeStoredElsewhereBeforeTheInsertGetsTheWindowsOwnMessage)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "减免签报");
    Click(w->Command7);
    Type(w->Text1, "QB100");
    Type(w->Text2, "新流程");
    w->Combo2->setCurrentIndex(0);
    {
        // On the server the other console's row can land between the test and the insert.
        BeforeStatement between("INSERT INTO 签报流程 (", [] {
            Db::Exec("insert into 签报流程 (流程代号, 流程名称, 签报类别) values ('QB100', '别人的', '减免签报')");
        });
        Click(w->Command6);
        EXPECT_TRUE(between.fired());
    }
    // The clash is reported with the window's own duplicate message, and the entry stays open with
    // its typed text.
    EXPECT_EQ(msgs->texts(), QStringList({"流程代号已经被使用，请输入其他的代号！"}));
    EXPECT_EQ(w->Command7->text(), "取消");
    EXPECT_EQ(w->Text1->text(), "QB100");
    EXPECT_EQ(w->Text2->text(), "新流程");
}

TEST_F(SignoffFlowTest, NoFlowIsHighlightedWhenTheEditorShowsNone)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "减免签报");
    EXPECT_EQ(w->MSFlexGrid1->currentRow(), -1);
    clickRow(w, 1);
    ASSERT_EQ(w->Text1->text(), "QB001");
    Click(w->Command8);  // 终止
    EXPECT_EQ(w->Text1->text(), "");
    EXPECT_EQ(w->MSFlexGrid1->currentRow(), -1);
    // Neither a current row nor a selected range remains.
    EXPECT_TRUE(w->MSFlexGrid1->selectedRanges().isEmpty());

    // 新增 leaves no flow highlighted; 取消 shows the flow shown before, highlighted.
    clickRow(w, 1);
    Click(w->Command7);
    EXPECT_EQ(w->MSFlexGrid1->currentRow(), -1);
    EXPECT_TRUE(w->MSFlexGrid1->selectedRanges().isEmpty());
    Click(w->Command7);
    EXPECT_EQ(w->MSFlexGrid1->currentRow(), 1);
    EXPECT_EQ(w->Text1->text(), "QB001");
}

TEST_F(SignoffFlowTest, WithNothingChosenInTheListsTheStepCommandsWriteNothing)
{
    loadDemo();
    auto* w = open();
    chooseFlow(w, "减免签报", "QB001");
    clickNode(w, "$3");
    // The lists took the focus: an item is current, none is chosen.
    for (QListWidget* list : {w->List1, w->List2}) {
        list->clearSelection();
        // NoUpdate makes row 1 current without selecting it.
        list->selectionModel()->setCurrentIndex(list->model()->index(1, 0), QItemSelectionModel::NoUpdate);
        ASSERT_EQ(list->currentRow(), 1);
    }
    Click(w->Command1);
    Click(w->Command2);
    Click(w->Command4);
    // OK stays disabled because no move took place.
    EXPECT_FALSE(w->Command10->isEnabled());
    Click(w->Command10);
    // Command1 asks for a post and Command4 for a step; Command2 asks for a step too. The disabled
    // OK adds no box.
    EXPECT_EQ(msgs->texts(), QStringList({"请选择岗位", "请选择流转节点", "请选择流转节点"}));
    EXPECT_EQ(storedSteps("QB001"), QStringList({"71:1", "51:2", "31:3", "11:4"}));
    EXPECT_EQ(items(w->List2).size(), 4);
}

TEST_F(SignoffFlowTest, TabbingIntoTheListsChoosesNothingForTheStepCommands)
{
    loadDemo();
    auto* w = open();
    chooseFlow(w, "减免签报", "QB001");
    clickNode(w, "$3");
    // Tab focus can make an item current without choosing it; each command must still refuse.
    w->List1->setFocus(Qt::TabFocusReason);
    Click(w->Command1);
    w->List2->setFocus(Qt::TabFocusReason);
    Click(w->Command2);
    w->List2->setFocus(Qt::TabFocusReason);
    Click(w->Command3);
    Click(w->Command10);
    EXPECT_EQ(msgs->texts(), QStringList({"请选择岗位", "请选择流转节点", "请选择流转节点"}));
    EXPECT_EQ(storedSteps("QB001"), QStringList({"71:1", "51:2", "31:3", "11:4"}));
}

TEST_F(SignoffFlowTest, DeletingAFlowDeletedElsewhereSaysSoAndReadsTheListAgain)
{
    loadDemo();
    OtherAdmin other(dbPath());
    auto* w = open();
    chooseFlow(w, "收费标准调整签报", "QB002");
    // The flow is removed through the other connection after the window has loaded it.
    other.exec("delete from 签报流程 where 流程代号 = 'QB002'");
    Click(w->Command9);
    EXPECT_EQ(msgs->texts(), QStringList({"确认要删除 “QB002 收费标准调整审批” 的审批路径？", "该签报流程已被删除"}));
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    // Its steps are another console's business: nothing else was written.
    EXPECT_EQ(count("签报流程设置", "流程代号 = 'QB002'"), 2);
}

TEST_F(SignoffFlowTest, StepFailuresAreReportedWithoutIcon)
{
    loadDemo();
    auto* w = open();
    chooseFlow(w, "减免签报", "QB001");
    clickNode(w, "$3");
    // The step table is dropped after the flow is loaded, so adding a step fails.
    batch("drop table 签报流程设置;");
    w->List1->setCurrentRow(0);
    Click(w->Command1);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().startsWith("错误号："));
    expectPlainBoxes();
}
}  // namespace

// A new flow being typed is kept while the keys move in the list of flows: ↓ and ↑ there
// choose no flow, and the boxes keep what was typed.
TEST_F(SignoffFlowTest, TheKeysInTheListKeepANewFlowBeingTyped)
{
    loadDemo();
    auto* w = open();
    chooseFlow(w, "减免签报", "QB001");
    Click(w->Command7);
    ASSERT_EQ(w->Command7->text(), "取消");
    Type(w->Text1, "QB777");
    Type(w->Text2, "新的减免流程");
    // The focus enters the grid by Tab, without a click choosing any row.
    w->MSFlexGrid1->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w->MSFlexGrid1->hasFocus());
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_PageUp}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(w->Command7->text(), "取消");
        EXPECT_EQ(w->Text1->text(), "QB777");
        EXPECT_EQ(w->Text2->text(), "新的减免流程");
    }
    // Closes the window while the new entry is still open.
    w->Unload();
}
