/*
 * Drives the bonus approval flow window through its widgets against the demo database and checks
 * both the widgets and the stored rows of 奖金类审批流程设置 (flows with their submitting departments) and
 * 奖金类审批流程详细 (their numbered steps). The fixture's open loads the demo data, optionally empties
 * both flow tables, and opens the window. steps and departmentsOf read the tables directly, so
 * tests compare with what is stored rather than with the grid. Free helpers read a grid column,
 * find and tick tree nodes, click list items and drive the two drop-down pickers. Many tests
 * change rows through exec or a second connection (OtherAdmin) after the window has read them, to
 * check that each action works from what is stored at that moment.
 */
#include "support/StatementCount.h"
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"

#include "app/WindowTable.h"

#include <QMdiArea>
#include "workflows/frm奖金类审批流程设置.h"

using namespace testsupport;

namespace {

// Each test gets a fresh database from DbTest. The window is opened through open(), or directly
// when a test needs extra rows loaded before the window reads them.
class BonusFlowTest : public DbTest {
protected:
    // The demo organisation; the demo flows unless asked otherwise.
    frm奖金类审批流程设置* open(bool demoFlows = true)
    {
        // The demo data must be in place before the window opens, because the window fills its
        // grid and both trees when it opens.
        loadDemo();
        // With demoFlows false, both flow tables are emptied before the window opens, so the flows
        // grid starts with no flow.
        if (!demoFlows)
            batch(QStringLiteral("delete from 奖金类审批流程设置; delete from 奖金类审批流程详细;"));
        frm奖金类审批流程设置* w = OpenWindow<frm奖金类审批流程设置>();
        // Lets the events queued while the window opens be handled before a test inspects the
        // widgets.
        QApplication::processEvents();
        return w;
    }

    // Steps of a flow as stored: "序 部门 岗位", in 序 order.
    QStringList steps(const QString& flow)
    {
        QStringList out;
        // 编号 is bound as a parameter. ID breaks ties, so two rows with the same 序 always come out
        // in insert order. Each entry reads like "2 3 31", meaning 序 2, department code 3 and post
        // code 31.
        for (const auto& r : rows(QStringLiteral("select 序, 部门, 岗位 from 奖金类审批流程详细 where 编号 = ? order by 序, ID"),
                                  {flow}))
            out << Db::Text(r, "序") + " " + Db::Text(r, "部门") + " " + Db::Text(r, "岗位");
        return out;
    }
    QVariant departmentsOf(const QString& flow)
    {
        // Kept as a QVariant so a Null 提交部门 can be told apart from a stored string; several tests
        // check isNull.
        return scalar(QStringLiteral("select 提交部门 from 奖金类审批流程设置 where 编号 = ?"), {flow});
    }
};

// Reads one column below the fixed header rows, top to bottom. A grid with only its header gives
// an empty list.
QStringList Column(FlexGrid* g, int col)
{
    QStringList out;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        out << g->TextMatrix(r, col);
    return out;
}

// Matches the node's full display text, such as "3 财务部", and returns the first match in AllNodes
// order. A miss records a non-fatal failure and returns nullptr.
Node* NodeOf(TreeView* t, const QString& text)
{
    for (Node* n : t->AllNodes())
        if (TreeView::NodeText(n) == text)
            return n;
    ADD_FAILURE() << "no node " << text.toStdString();
    return nullptr;
}

// Ticks or unticks a node as the user does (the tree raises NodeCheck).
void Tick(TreeView* t, const QString& text, bool on = true)
{
    NodeOf(t, text)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// Returned in AllNodes order, so expected lists follow the tree's order, not the order the ticks
// were made in.
QStringList Ticked(TreeView* t)
{
    QStringList out;
    for (Node* n : t->AllNodes())
        if (TreeView::Checked(n))
            out << TreeView::NodeText(n);
    return out;
}

void ClickItem(QListWidget* l, const QString& text)
{
    // An ASSERT here only returns from this helper, so the calling test keeps running after the
    // recorded failure.
    const auto found = l->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    // Scrolls first so the item's rectangle is on screen. The click then lands at that rectangle's
    // centre in viewport coordinates, as a user's click would.
    l->scrollToItem(found.first());
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(found.first()).center());
}

// Picks the department and the post through the two drop-down pickers.
void Pick(frm奖金类审批流程设置* w, const QString& department, const QString& post)
{
    // The order matters. Choosing the department fills Text1[0] and refills List1 with that
    // department's posts, so the post can only be clicked after the department has been chosen.
    Click(w->Command11[0]);
    ClickNode(w->TreeView1, NodeOf(w->TreeView1, department));
    Click(w->Command11[1]);
    ClickItem(w->List1, post);
}
}  // namespace

// ------------------------------------------------------------------ the window and its flows

TEST_F(BonusFlowTest, OpensFromItsMenuCommandWithTheFlowsMergedAndBothTrees)
{
    // Uses loadDemo directly instead of open(), because this test opens the window through its
    // menu binding.
    loadDemo();
    const WindowBinding* b = FindWindowBinding("奖金类审批流程设置");
    ASSERT_NE(b, nullptr);
    // The dynamic_cast checks that the binding really opens this window class; a wrong class gives
    // nullptr and stops the test.
    auto* w = dynamic_cast<frm奖金类审批流程设置*>(Activate(b->open()));
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(w->objectName(), "frm奖金类审批流程设置");
    EXPECT_EQ(w->Caption(), "奖金类审批流程设置");

    FlexGrid* g = Find<FlexGrid>(w, "MSFlexGrid1");
    // There is one grid row for each flow and department pair. JL-000001 has two departments, so
    // it takes rows 1 and 2. Columns 0 and 1 merge over those rows (rowSpan 2), while the
    // department column stays one cell per row.
    EXPECT_EQ(Column(g, 0), QStringList({"1", "1", "2", "2"}));
    EXPECT_EQ(Column(g, 1), QStringList({"JL-000001", "JL-000001", "JL-000002", "JL-000002"}));
    EXPECT_EQ(Column(g, 2), QStringList({"7 翠湖苑管理处", "8 金桂园管理处", "2 综合管理部", "4 工程部"}));
    EXPECT_EQ(Column(g, 3), QStringList({"1", "1", "2", "2"}));
    // Column 3 repeats the flow's serial number but has zero width, so it is present yet never
    // visible.
    EXPECT_EQ(g->ColWidth(3), 0);
    EXPECT_EQ(g->MergeCells(), FlexGrid::flexMergeFree);
    EXPECT_TRUE(g->MergeCol(0) && g->MergeCol(1) && !g->MergeCol(2));
    EXPECT_EQ(g->rowSpan(1, 0), 2);
    EXPECT_EQ(g->rowSpan(1, 1), 2);
    EXPECT_EQ(g->rowSpan(3, 1), 2);
    EXPECT_EQ(g->rowSpan(1, 2), 1);
    EXPECT_EQ(g->ColAlignment(2), FlexGrid::flexAlignCenterCenter);
    // Until a flow is chosen, the steps grid holds only its header row.
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);
    EXPECT_EQ(w->MSFlexGrid2->ColWidth(4), 0);

    // Both trees hold the same departments in display-position order; only the panel's ticks.
    QStringList picker, panel;
    for (Node* n : w->TreeView1->AllNodes())
        picker << TreeView::NodeText(n);
    for (Node* n : w->TreeView2->AllNodes())
        panel << TreeView::NodeText(n);
    EXPECT_EQ(picker, panel);
    // The order is by display position, not by code: 13 收费组 comes right after 3 财务部.
    EXPECT_EQ(picker.mid(0, 4), QStringList({"1 华庭物业管理有限公司", "2 综合管理部", "3 财务部", "13 收费组"}));
    EXPECT_TRUE(w->TreeView2->Checkboxes());
    EXPECT_FALSE(w->TreeView1->Checkboxes());
    EXPECT_EQ(w->TreeView1->SelectedItem(), nullptr);

    for (const char* hidden : {"Picture1", "Picture2", "TreeView1", "List1"})
        EXPECT_FALSE(Find<QWidget>(w, hidden)->isVisible()) << hidden;
    // With no flow chosen, the flow and step commands that need one are disabled.
    for (const char* off : {"Command2", "Command3", "Command5", "Command7", "Command6"})
        EXPECT_FALSE(Find<QPushButton>(w, off)->isEnabled()) << off;
    EXPECT_TRUE(Find<QLineEdit>(w, "Text1(2)")->isReadOnly());
    EXPECT_EQ(Find<QLabel>(w, "Label1(5)")->text(), "审批顺序调整");
    EXPECT_NE(w->findChild<QPushButton*>("Command8(1)"), nullptr);
    EXPECT_NE(w->findChild<QPushButton*>("Command11(1)"), nullptr);
    EXPECT_TRUE(msgs->shown().isEmpty());

    // Choosing the command again brings the same window forward.
    EXPECT_EQ(Activate(b->open()), w);
}

TEST_F(BonusFlowTest, SelectingAFlowHighlightsItsRowsAndListsItsSteps)
{
    frm奖金类审批流程设置* w = open();
    // Row 2 is JL-000001's second department row; clicking it still selects the whole flow, and
    // the highlight covers rows 1 and 2.
    ClickCell(w->MSFlexGrid1, 2, 2);
    EXPECT_EQ(w->SelectedFlow(), "JL-000001");
    const QColor highlight(0x80, 0x80, 0xFF);
    EXPECT_EQ(w->MSFlexGrid1->CellBackColor(1, 1), highlight);
    EXPECT_EQ(w->MSFlexGrid1->CellBackColor(2, 2), highlight);
    // An invalid QColor means no background colour has been set on that cell, so JL-000002's rows
    // are not highlighted.
    EXPECT_FALSE(w->MSFlexGrid1->CellBackColor(3, 2).isValid());

    FlexGrid* s = w->MSFlexGrid2;
    EXPECT_EQ(Column(s, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Column(s, 1), QStringList({"5 物业服务事业部", "2 综合管理部", "1 华庭物业管理有限公司"}));
    EXPECT_EQ(Column(s, 2), QStringList({"51 事业部总监", "21 综合管理部经理", "11 总经理"}));
    EXPECT_EQ(Column(s, 3).first(), "孙丽");
    // The flow commands (delete, edit, add step) are enabled once a flow is chosen. Saving a step,
    // deleting a step and moving a step wait until a step is chosen.
    EXPECT_TRUE(w->Command5->isEnabled() && w->Command7->isEnabled() && w->Command6->isEnabled());
    EXPECT_FALSE(w->Command2->isEnabled() || w->Command3->isEnabled() || w->Command8[0]->isEnabled());

    // Another flow: the highlight moves with it.
    ClickCell(w->MSFlexGrid1, 3, 2);
    EXPECT_EQ(w->SelectedFlow(), "JL-000002");
    EXPECT_FALSE(w->MSFlexGrid1->CellBackColor(1, 1).isValid());
    EXPECT_EQ(Column(s, 2), QStringList({"31 财务部经理", "11 总经理"}));
}

// Each case gives the flows stored before a new flow is saved and the code and 流水号 expected for
// it. In the second case the highest 流水号 is 7, but JL-000008 exists with a Null 流水号, and the new
// code is JL-000009. In the third case the number goes past six digits to JL-1000000 rather than
// wrapping.
TEST_F(BonusFlowTest, NewFlowsAreNumberedFromTheHighestStoredNumber)
{
    struct Case {
        const char* fixture;
        const char* code;
        qint64 number;
    } cases[] = {
        {"", "JL-000001", 1},
        {"insert into 奖金类审批流程设置 (编号, 流水号) values ('JL-000007', 7), ('JL-000008', NULL);", "JL-000009", 9},
        {"insert into 奖金类审批流程设置 (编号, 流水号) values ('JL-999999', 999999);", "JL-1000000", 1000000},
    };
    // The window is opened only once. Each case replaces the table under the already-open window,
    // so the new number has to be read at save time.
    frm奖金类审批流程设置* w = open(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        batch(QStringLiteral("delete from 奖金类审批流程设置;") + QString::fromUtf8(c.fixture));
        Click(w->Command4);
        EXPECT_TRUE(w->Picture1->isVisible());
        EXPECT_EQ(w->PanelMode(), "新增");
        Click(w->Command9);
        // A new flow stores the numeric part of its code as 流水号 and has a Null 提交部门.
        EXPECT_EQ(scalar("select 流水号 from 奖金类审批流程设置 where 编号 = ?", {c.code}).toLongLong(), c.number);
        EXPECT_TRUE(departmentsOf(c.code).isNull());
        EXPECT_EQ(w->SelectedFlow(), c.code);
        EXPECT_FALSE(w->Picture1->isVisible());
    }
    // A flow without departments is one grid row with an empty department cell.
    w->刷新审批流程();
    EXPECT_EQ(Column(w->MSFlexGrid1, 2), QStringList({"", ""}));
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(BonusFlowTest, SavedDepartmentsFollowTheTreeOrderAndEditingReplacesThem)
{
    frm奖金类审批流程设置* w = open();
    Click(w->Command4);
    // The ticks are made in the order 10, 3, 13, and then 13 is unticked, yet the stored value
    // follows the tree order: "|3 财务部|10 东方广场管理处". Departments are stored with a leading '|' and
    // joined by '|'.
    Tick(w->TreeView2, "10 东方广场管理处");
    Tick(w->TreeView2, "3 财务部");
    Tick(w->TreeView2, "13 收费组");
    Tick(w->TreeView2, "13 收费组", false);
    Click(w->Command9);
    // The new flow is JL-000003 because the demo holds JL-000001 and JL-000002.
    EXPECT_EQ(departmentsOf("JL-000003").toString(), "|3 财务部|10 东方广场管理处");
    EXPECT_EQ(w->SelectedFlow(), "JL-000003");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(w->MSFlexGrid1->Row(), 1), "JL-000003");

    // Editing ticks what the flow holds; a department of the flow itself is accepted.
    Click(w->Command7);
    // While a flow is being edited, PanelMode shows that flow's code instead of "新增".
    EXPECT_EQ(w->PanelMode(), "JL-000003");
    EXPECT_EQ(Ticked(w->TreeView2), QStringList({"3 财务部", "10 东方广场管理处"}));
    Tick(w->TreeView2, "3 财务部", false);
    Tick(w->TreeView2, "3 财务部");
    Tick(w->TreeView2, "9 滨江花园管理处");
    // Unticking and reticking the flow's own department does not raise the conflict panel
    // Picture2, because that department belongs to the flow being edited.
    EXPECT_FALSE(w->Picture2->isVisible());
    Click(w->Command9);
    EXPECT_EQ(departmentsOf("JL-000003").toString(), "|3 财务部|9 滨江花园管理处|10 东方广场管理处");

    // Unticking everything stores Null; 关闭 writes nothing.
    Click(w->Command7);
    for (const QString& d : Ticked(w->TreeView2))
        Tick(w->TreeView2, d, false);
    Click(w->Command9);
    // Unticking everything stores Null, not an empty string.
    EXPECT_TRUE(departmentsOf("JL-000003").isNull());
    Click(w->Command7);
    Tick(w->TreeView2, "9 滨江花园管理处");
    Click(w->Command10);
    EXPECT_FALSE(w->Picture1->isVisible());
    EXPECT_TRUE(departmentsOf("JL-000003").isNull());
    // There are three flows: the two demo flows and JL-000003, which the edits only updated.
    EXPECT_EQ(count("奖金类审批流程设置"), 3);
}

// A flow of twelve hundred departments is saved in about the statements of a flow of two:
// the stored flows are read once, not once for each ticked department; the departments are
// checked, and the flows' ended ones looked up, a batch at a time.
TEST_F(BonusFlowTest, SavingManyDepartmentsTakesTheStatementsOfFew)
{
    loadDemo();
    // ManyDepartments adds 1200 departments under department 4. Their node texts follow the
    // pattern built below; for example, i = 1 gives "910001 部门1".
    batch("delete from 奖金类审批流程设置; delete from 奖金类审批流程详细;" + ManyDepartments("4", 1200));
    frm奖金类审批流程设置* w = OpenWindow<frm奖金类审批流程设置>();
    QApplication::processEvents();
    auto save = [&](int first, int n) {
        Click(w->Command4);
        QStringList chosen;
        for (int i = first; i < first + n; ++i) {
            chosen << QString("9%1 部门%2").arg(10000 + i).arg(i);
            w->TreeView2->setChecked(NodeOf(w->TreeView2, chosen.last()), true);
        }
        // Only the statements sent during the save click are counted; ticking the nodes is outside
        // the count.
        const int sent = StatementsOf([&] { Click(w->Command9); });
        EXPECT_FALSE(w->Picture2->isVisible());
        EXPECT_EQ(departmentsOf(w->SelectedFlow()).toString(), "|" + chosen.join("|"));
        return sent;
    };
    const int few = save(1, 2);
    // The second save also starts a new flow, so the 1198 departments do not overlap the first
    // flow's two.
    const int many = save(3, 1198);
    // A statement more for each further batch of departments checked, and of those listed.
    const int batches = (1198 + Db::BatchRows - 1) / Db::BatchRows;
    EXPECT_LE(many, few + 2 * (batches - 1));
    EXPECT_EQ(count("奖金类审批流程设置"), 2);
}

TEST_F(BonusFlowTest, ADepartmentHeldByAnotherFlowIsRefusedByWhatIsStored)
{
    frm奖金类审批流程设置* w = open();
    // A new flow may not take a department of any flow.
    Click(w->Command4);
    Tick(w->TreeView2, "7 翠湖苑管理处");
    // The conflict is shown as soon as the box is ticked: Picture2 names the department and the
    // flow that holds it. The tick stays until Command12 dismisses the panel and unticks it.
    EXPECT_TRUE(w->Picture2->isVisible());
    EXPECT_EQ(Find<QLabel>(w, "Label1(8)")->text(), "7 翠湖苑管理处已经在JL-000001提交部门之中，不能重复");
    EXPECT_EQ(Find<QLabel>(w, "Label1(7)")->text(), "Quillon");
    EXPECT_EQ(Ticked(w->TreeView2), QStringList({"7 翠湖苑管理处"}));  // until 确定
    Click(w->Command12);
    EXPECT_FALSE(w->Picture2->isVisible());
    EXPECT_TRUE(Ticked(w->TreeView2).isEmpty());

    // Another console gives 9 to JL-000002 after the grid was filled: still refused.
    exec("update 奖金类审批流程设置 set 提交部门 = '|2 综合管理部|4 工程部|9 滨江花园管理处' where 编号 = 'JL-000002'");
    Tick(w->TreeView2, "9 滨江花园管理处");
    EXPECT_EQ(w->Label1[8]->text(), "9 滨江花园管理处已经在JL-000002提交部门之中，不能重复");
    Click(w->Command12);

    // Taken between the tick and the save: the save is refused and nothing is written.
    Tick(w->TreeView2, "10 东方广场管理处");
    EXPECT_FALSE(w->Picture2->isVisible());
    exec("update 奖金类审批流程设置 set 提交部门 = '|7 翠湖苑管理处|8 金桂园管理处|10 东方广场管理处' where 编号 = 'JL-000001'");
    Click(w->Command9);
    EXPECT_TRUE(w->Picture2->isVisible());
    EXPECT_EQ(w->Label1[8]->text(), "10 东方广场管理处已经在JL-000001提交部门之中，不能重复");
    EXPECT_TRUE(w->Picture1->isVisible());
    EXPECT_EQ(count("奖金类审批流程设置"), 2);
    // Dismissing the panel unticks 10, so the following save goes through with nothing ticked.
    // This adds a third flow whose departments are Null.
    Click(w->Command12);
    Click(w->Command9);
    EXPECT_EQ(count("奖金类审批流程设置"), 3);
    EXPECT_TRUE(departmentsOf("JL-000003").isNull());

    // A department the grid still shows for a flow that was emptied meanwhile is free.
    exec("update 奖金类审批流程设置 set 提交部门 = NULL where 编号 = 'JL-000002'");
    ClickCell(w->MSFlexGrid1, 1, 2);
    Click(w->Command7);
    Tick(w->TreeView2, "2 综合管理部");
    EXPECT_FALSE(w->Picture2->isVisible());
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(BonusFlowTest, AFailedInsertIsReportedAndWritesNothing)
{
    frm奖金类审批流程设置* w = open(false);
    // The trigger aborts every insert into the flow table, which makes the save fail.
    exec("create trigger refuse before insert on 奖金类审批流程设置 begin select raise(abort, '不允许新增'); end");
    Click(w->Command4);
    Click(w->Command9);
    ASSERT_EQ(msgs->shown().size(), 1);
    // The error is reported in the "错误号：…\r\n错误描述：…" form under the title 提示 with the information
    // icon. No flow row is written and the add panel stays open.
    EXPECT_TRUE(msgs->last().startsWith("错误号："));
    EXPECT_TRUE(msgs->last().contains("\r\n错误描述："));
    EXPECT_EQ(msgs->shown().last().title, "提示");
    EXPECT_EQ(msgs->shown().last().icon(), vb::vbInformation);
    EXPECT_EQ(count("奖金类审批流程设置"), 0);
    EXPECT_TRUE(w->Picture1->isVisible());
}

TEST_F(BonusFlowTest, DeletingAFlowRemovesItsStepsAfterConfirmation)
{
    frm奖金类审批流程设置* w = open();
    ClickCell(w->MSFlexGrid1, 1, 2);
    ClickCell(w->MSFlexGrid2, 1, 1);
    // The first press is answered No: one Yes/No confirmation naming the flow is shown, and all
    // three of its steps remain.
    msgs->answer(vb::vbNo);
    Click(w->Command5);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->last(), "确认要删除第 JL-000001 个审批流程？ ");
    EXPECT_EQ(msgs->shown().last().style, vb::vbYesNo);
    EXPECT_EQ(msgs->shown().last().title, "Quillon");
    EXPECT_EQ(count("奖金类审批流程详细", "编号 = 'JL-000001'"), 3);

    // The second press goes through: it removes the flow row and its three steps, leaving only
    // JL-000002 and its two steps.
    Click(w->Command5);
    EXPECT_EQ(count("奖金类审批流程设置", "编号 = 'JL-000001'"), 0);
    EXPECT_EQ(count("奖金类审批流程详细", "编号 = 'JL-000001'"), 0);
    EXPECT_EQ(count("奖金类审批流程详细"), 2);
    EXPECT_EQ(Column(w->MSFlexGrid1, 1), QStringList({"JL-000002", "JL-000002"}));
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);
    // After the delete, no flow is chosen, the step boxes are empty and the commands that need a
    // flow or step are disabled again.
    for (QLineEdit* box : w->Text1)
        EXPECT_TRUE(box->text().isEmpty());
    for (QPushButton* b : {w->Command2, w->Command3, w->Command5, w->Command7, w->Command6})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    // A gap left by a deleted flow is never filled; the highest number is taken again.
    Click(w->Command4);
    Click(w->Command9);
    EXPECT_EQ(w->SelectedFlow(), "JL-000003");
    Click(w->Command5);
    Click(w->Command4);
    Click(w->Command9);
    EXPECT_EQ(w->SelectedFlow(), "JL-000003");
    EXPECT_EQ(count("奖金类审批流程设置"), 2);
}

// ------------------------------------------------------------------ the steps

TEST_F(BonusFlowTest, PickersFillTheBoxesAndListThePostsOfTheDepartment)
{
    // JL-000001 is chosen so that the pickers have a flow to add to.
    frm奖金类审批流程设置* w = open();
    ClickCell(w->MSFlexGrid1, 1, 2);
    Click(w->Command11[0]);
    EXPECT_TRUE(w->TreeView1->isVisible());
    // The department picker opens at the department box's x position, just under it.
    EXPECT_EQ(w->TreeView1->x(), w->Text1[0]->x());
    ClickNode(w->TreeView1, NodeOf(w->TreeView1, "3 财务部"));
    EXPECT_FALSE(w->TreeView1->isVisible());
    EXPECT_EQ(w->Text1[0]->text(), "3 财务部");
    QStringList items;
    for (int i = 0; i < w->List1->count(); ++i)
        items << w->List1->item(i)->text();
    EXPECT_EQ(items, QStringList({"31 财务部经理[陈静]", "32 会计[李娜]"}));  // vacant 33 is not listed

    Click(w->Command11[1]);
    EXPECT_TRUE(w->List1->isVisible());
    ClickItem(w->List1, "32 会计[李娜]");
    EXPECT_FALSE(w->List1->isVisible());
    EXPECT_EQ(w->Text1[1]->text(), "32 会计[李娜]");

    // Picking another department keeps the post box; toggling shows and hides.
    Click(w->Command11[0]);
    EXPECT_EQ(TreeView::NodeText(w->TreeView1->SelectedItem()), "3 财务部");
    ClickNode(w->TreeView1, NodeOf(w->TreeView1, "8 金桂园管理处"));
    // Choosing another department refills List1 (8 金桂园管理处 has one post listed) but leaves the post
    // box as it was. A department and post that do not match are therefore possible here and are
    // caught when the step is saved.
    EXPECT_EQ(w->Text1[1]->text(), "32 会计[李娜]");
    EXPECT_EQ(w->List1->count(), 1);
    // The first click shows the post list and the second hides it again.
    Click(w->Command11[1]);
    Click(w->Command11[1]);
    EXPECT_FALSE(w->List1->isVisible());
}

TEST_F(BonusFlowTest, AddingAStepAppendsItAfterTheHighestStoredStep)
{
    frm奖金类审批流程设置* w = open();
    // With no flow chosen, Command6 is disabled.
    EXPECT_FALSE(w->Command6->isEnabled());  // no flow chosen: nothing to add to
    ClickCell(w->MSFlexGrid1, 3, 2);
    Click(w->Command6);
    EXPECT_EQ(w->Command6->text(), "取消");
    // JL-000002 holds steps 1 and 2, so the new step is numbered 3. Command6 then reads 取消, and
    // only the save command is enabled.
    EXPECT_EQ(w->Text1[2]->text(), "3");
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_FALSE(w->Command3->isEnabled());
    Pick(w, "5 物业服务事业部", "51 事业部总监[孙丽]");
    Click(w->Command2);
    EXPECT_EQ(steps("JL-000002"), QStringList({"1 3 31", "2 1 11", "3 5 51"}));
    EXPECT_EQ(w->Command6->text(), "新增");
    // The new step is selected in the grid after the save, and Command6 returns to 新增.
    EXPECT_EQ(w->MSFlexGrid2->Row(), 3);
    EXPECT_EQ(w->Text1[2]->text(), "3");
    EXPECT_TRUE(w->Command3->isEnabled());

    // A stored step whose post is gone (listed, marked) counts for the number too.
    exec("insert into 奖金类审批流程详细 (编号, 序, 部门, 岗位) values ('JL-000002', 4, '9', '99')");
    Click(w->Command6);
    // The holder's name is read from 员工档案, so the test does not depend on a fixed name.
    Pick(w, "9 滨江花园管理处", "91 滨江花园管理处主任[" +
                                    scalar("select 姓名 from 员工档案 where 工号 = '1012'").toString() + "]");
    Click(w->Command2);
    EXPECT_EQ(steps("JL-000002").last(), "5 9 91");
    EXPECT_EQ(Column(w->MSFlexGrid2, 0), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(4, 2), "99 （已删除）");
    EXPECT_EQ(w->MSFlexGrid2->Row(), 5);

    // 新增 highlights no step; 取消 leaves the adding state and shows the step of before.
    Click(w->Command6);
    EXPECT_EQ(w->MSFlexGrid2->currentRow(), -1);
    EXPECT_TRUE(w->MSFlexGrid2->selectedRanges().isEmpty());
    Click(w->Command6);
    EXPECT_EQ(w->Command6->text(), "新增");
    EXPECT_EQ(w->MSFlexGrid2->currentRow(), 5);
    EXPECT_EQ(w->Text1[2]->text(), "5");
    EXPECT_EQ(w->Text1[0]->text(), "9 滨江花园管理处");
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(BonusFlowTest, SavingAStepRefusesAMissingOrForeignDepartmentOrPost)
{
    // The cases are an empty department, an empty post, a post of another department and a code
    // that is no post. Each case is refused with its own message, and JL-000002 keeps its two
    // steps.
    struct Case {
        const char* department;
        const char* post;
        const char* message;
    } cases[] = {
        {"", "31 财务部经理[陈静]", "请选择部门！"},
        {"3 财务部", "", "请选择岗位！"},
        {"3 财务部", "51 事业部总监[孙丽]", "岗位“51 事业部总监”不属于所选部门，请重新选择！"},
        {"3 财务部", "99", "岗位“99”不是岗位，请重新确定岗位"},
    };
    frm奖金类审批流程设置* w = open();
    ClickCell(w->MSFlexGrid1, 3, 2);
    Click(w->Command6);
    // All the cases share one adding state, which each refusal leaves in place, so the boxes are
    // simply retyped for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        msgs->clear();
        Type(w->Text1[0], c.department);
        Type(w->Text1[1], c.post);
        Click(w->Command2);
        ASSERT_EQ(msgs->shown().size(), 1);
        EXPECT_EQ(msgs->last(), c.message);
        EXPECT_EQ(msgs->shown().last().icon(), vb::vbInformation);
        EXPECT_EQ(msgs->shown().last().title, "提示");
        EXPECT_EQ(count("奖金类审批流程详细", "编号 = 'JL-000002'"), 2);
    }
    // Typed codes without a name are taken whole.
    msgs->clear();
    Type(w->Text1[0], "3");
    Type(w->Text1[1], "32");
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(steps("JL-000002").last(), "3 3 32");
}

TEST_F(BonusFlowTest, ChangingASelectedStepKeepsItsPosition)
{
    frm奖金类审批流程设置* w = open();
    ClickCell(w->MSFlexGrid1, 1, 2);
    // Choosing the step fills the three boxes: department, post and the step's number.
    ClickCell(w->MSFlexGrid2, 2, 1);
    EXPECT_EQ(w->Text1[0]->text(), "2 综合管理部");
    EXPECT_EQ(w->Text1[1]->text(), "21 综合管理部经理");
    EXPECT_EQ(w->Text1[2]->text(), "2");
    EXPECT_TRUE(w->Command8[0]->isEnabled() && w->Command8[1]->isEnabled());
    Pick(w, "3 财务部", "31 财务部经理[陈静]");
    Click(w->Command2);
    // The change happens in place: step 2 keeps 序 2 with its department and post replaced, and it
    // stays selected.
    EXPECT_EQ(steps("JL-000001"), QStringList({"1 5 51", "2 3 31", "3 1 11"}));
    EXPECT_EQ(w->MSFlexGrid2->Row(), 2);
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(2, 2), "31 财务部经理");
}

TEST_F(BonusFlowTest, ChangingAStepRemovedElsewhereSaysSoAndListsWhatIsStored)
{
    frm奖金类审批流程设置* w = open();
    ClickCell(w->MSFlexGrid1, 1, 2);
    ClickCell(w->MSFlexGrid2, 2, 1);
    // The step is removed behind the window after it was selected.
    exec("delete from 奖金类审批流程详细 where 编号 = 'JL-000001' and 序 = 2");
    Pick(w, "3 财务部", "31 财务部经理[陈静]");
    Click(w->Command2);
    // The save does not write a replacement step. It reports the removal and reloads the grid,
    // which then holds the header and two steps.
    EXPECT_EQ(msgs->texts(), QStringList({"该审批环节已被删除，未作修改！"}));
    EXPECT_EQ(steps("JL-000001"), QStringList({"1 5 51", "3 1 11"}));
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 3);
}

TEST_F(BonusFlowTest, ArrowKeysInTheStepsGridShowTheStepThatSaveAndDeleteThenHit)
{
    frm奖金类审批流程设置* w = open();
    // The window has to be active for the key events to reach the steps grid.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ClickCell(w->MSFlexGrid1, 1, 2);
    ClickCell(w->MSFlexGrid2, 2, 1);
    ASSERT_EQ(w->Text1[0]->text(), "2 综合管理部");
    // The arrow key moves to step 3 and shows it; save writes the step shown.
    QTest::keyClick(w->MSFlexGrid2, Qt::Key_Down);
    EXPECT_EQ(w->Text1[2]->text(), "3");
    Pick(w, "3 财务部", "31 财务部经理[陈静]");
    Click(w->Command2);
    EXPECT_EQ(steps("JL-000001"), QStringList({"1 5 51", "2 2 21", "3 3 31"}));

    ClickCell(w->MSFlexGrid2, 2, 1);
    QTest::keyClick(w->MSFlexGrid2, Qt::Key_Down);
    // After another Key_Down from step 2, the delete targets step 3, as its confirmation shows.
    Click(w->Command3);
    EXPECT_EQ(msgs->last(), "确认要删除第 3 个审批环节？ ");
    EXPECT_EQ(steps("JL-000001"), QStringList({"1 5 51", "2 2 21"}));
}

TEST_F(BonusFlowTest, DeletingAStepClosesTheGapFromTheStoredNumbers)
{
    frm奖金类审批流程设置* w = open();
    ClickCell(w->MSFlexGrid1, 1, 2);
    ClickCell(w->MSFlexGrid2, 2, 1);
    // The first press is answered No, so nothing is removed.
    msgs->answer(vb::vbNo);
    Click(w->Command3);
    EXPECT_EQ(msgs->last(), "确认要删除第 2 个审批环节？ ");
    EXPECT_EQ(msgs->shown().last().style, vb::vbYesNo);
    EXPECT_EQ(msgs->shown().last().title, "Quillon");
    EXPECT_EQ(steps("JL-000001").size(), 3);

    Click(w->Command3);
    // Deleting step 2 renumbers the later steps, so 11 moves from 3 to 2. Afterwards no step is
    // chosen and the boxes are empty.
    EXPECT_EQ(steps("JL-000001"), QStringList({"1 5 51", "2 1 11"}));
    EXPECT_EQ(Column(w->MSFlexGrid2, 0), QStringList({"1", "2"}));
    EXPECT_FALSE(w->Command2->isEnabled() || w->Command3->isEnabled());
    for (QLineEdit* box : w->Text1)
        EXPECT_TRUE(box->text().isEmpty());

    // Two steps whose post is gone come first, listed and marked: the step after them is
    // stored as 3, and only the steps after it move up.
    exec("update 奖金类审批流程详细 set 序 = 序 + 2 where 编号 = 'JL-000001'");
    exec("insert into 奖金类审批流程详细 (编号, 序, 部门, 岗位) values ('JL-000001', 1, '9', '99'), ('JL-000001', 2, '9', '98')");
    ClickCell(w->MSFlexGrid1, 1, 2);
    EXPECT_EQ(Column(w->MSFlexGrid2, 2), QStringList({"99 （已删除）", "98 （已删除）", "51 事业部总监", "11 总经理"}));
    ClickCell(w->MSFlexGrid2, 3, 1);
    Click(w->Command3);
    EXPECT_EQ(steps("JL-000001"), QStringList({"1 9 99", "2 9 98", "3 1 11"}));
}

TEST_F(BonusFlowTest, MovingAStepRenumbersFromTheUpperOfTheTwo)
{
    // Each case gives the grid row chosen, the button pressed, the steps expected afterwards and
    // the row selected afterwards. Up from row 1 and down from row 3 are edge cases that change
    // nothing and keep the selection. The trace value combines row and button; for example, 21
    // means row 2 moved up.
    struct Case {
        int row;
        int button;  // 1 up, 0 down
        QStringList stored;
        int selected;
    } cases[] = {
        {2, 0, {"1 5 51", "2 1 11", "3 2 21"}, 3},
        {2, 1, {"1 2 21", "2 5 51", "3 1 11"}, 1},
        {1, 1, {"1 5 51", "2 2 21", "3 1 11"}, 1},
        {3, 0, {"1 5 51", "2 2 21", "3 1 11"}, 3},
    };
    frm奖金类审批流程设置* w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 10 + c.button);
        // The steps are rebuilt before each case, so every case starts from 1 51, 2 21, 3 11.
        batch("delete from 奖金类审批流程详细 where 编号 = 'JL-000001';"
              "insert into 奖金类审批流程详细 (编号, 序, 部门, 岗位) values"
              " ('JL-000001', 1, '5', '51'), ('JL-000001', 2, '2', '21'), ('JL-000001', 3, '1', '11');");
        ClickCell(w->MSFlexGrid1, 1, 2);
        ClickCell(w->MSFlexGrid2, c.row, 1);
        Click(w->Command8[c.button]);
        EXPECT_EQ(steps("JL-000001"), c.stored);
        EXPECT_EQ(w->MSFlexGrid2->Row(), c.selected);
        EXPECT_EQ(w->Text1[2]->text(), QString::number(c.selected));
    }
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(BonusFlowTest, AFailedMoveIsRolledBackAndTheGridShowsWhatIsStored)
{
    frm奖金类审批流程设置* w = open();
    // The trigger aborts any update that sets 序 to 2, so moving step 1 down fails partway.
    exec("create trigger refuse before update of 序 on 奖金类审批流程详细 when new.序 = 2"
         " begin select raise(abort, '不允许调整'); end");
    ClickCell(w->MSFlexGrid1, 1, 2);
    ClickCell(w->MSFlexGrid2, 1, 1);
    Click(w->Command8[0]);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().startsWith("错误号："));
    EXPECT_TRUE(msgs->last().contains("不允许调整"));
    // The whole move is undone: step 1 stays first. The grid is reloaded to match what is stored.
    EXPECT_EQ(steps("JL-000001"), QStringList({"1 5 51", "2 2 21", "3 1 11"}));
    EXPECT_EQ(Column(w->MSFlexGrid2, 2), QStringList({"51 事业部总监", "21 综合管理部经理", "11 总经理"}));
}

TEST_F(BonusFlowTest, AMoveWorksOnTheStoredOrderAndRefusesWhenItsStepsChangedElsewhere)
{
    struct Case {
        const char* name;
        const char* otherConsole;  // after the grid was read
        const char* message;       // empty: none
        QStringList stored;
    };
    // In each case step 2 (post 21) is chosen and moved down after the other console has changed
    // the flow's steps. In the third case, 5 − 序 swaps 21 and 11, so 21 becomes 3 and 11 becomes
    // 2. The move is then refused, and the order set by the other console is kept.
    const Case cases[] = {
        // Step 1 gone: the rest is numbered from 1, not from 2.
        {"another step deleted", "delete from 奖金类审批流程详细 where 岗位 = '51'", "", {"1 1 11", "2 2 21"}},
        {"neighbour deleted", "delete from 奖金类审批流程详细 where 岗位 = '11'", "该审批环节已被删除！", {"1 5 51", "2 2 21"}},
        {"neighbour moved", "update 奖金类审批流程详细 set 序 = 5 - 序 where 岗位 in ('21', '11')",
         "审批环节的顺序已被修改，请重新调整！", {"1 5 51", "2 1 11", "3 2 21"}},
    };
    OtherAdmin other(dbPath());
    frm奖金类审批流程设置* w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        batch("delete from 奖金类审批流程详细 where 编号 = 'JL-000001';"
              "insert into 奖金类审批流程详细 (编号, 序, 部门, 岗位) values"
              " ('JL-000001', 1, '5', '51'), ('JL-000001', 2, '2', '21'), ('JL-000001', 3, '1', '11');");
        ClickCell(w->MSFlexGrid1, 1, 2);
        ClickCell(w->MSFlexGrid2, 2, 1);
        other.exec(QString::fromUtf8(c.otherConsole));
        msgs->clear();
        Click(w->Command8[0]);
        // An empty message in a case means no message may be shown at all.
        EXPECT_EQ(msgs->texts(), *c.message ? QStringList({QString::fromUtf8(c.message)}) : QStringList());
        EXPECT_EQ(steps("JL-000001"), c.stored);
        // The grid shows what is stored.
        EXPECT_EQ(w->MSFlexGrid2->Rows() - 1, c.stored.size());
    }
}

TEST_F(BonusFlowTest, AMoveAcrossAStepOfAGonePostSwapsWithItAsWithAnyStep)
{
    frm奖金类审批流程设置* w = open();
    // A step of a post that is gone sits between steps 1 and 3, listed and marked.
    batch("update 奖金类审批流程详细 set 序 = 序 + 1 where 编号 = 'JL-000001' and 序 > 1;"
          "insert into 奖金类审批流程详细 (编号, 序, 部门, 岗位) values ('JL-000001', 2, '9', '99');");
    ClickCell(w->MSFlexGrid1, 1, 2);
    ASSERT_EQ(w->MSFlexGrid2->TextMatrix(2, 2), "99 （已删除）");
    ClickCell(w->MSFlexGrid2, 3, 1);
    // Grid row 3 (post 21) moved up swaps with the gone-post step at 2.
    Click(w->Command8[1]);
    EXPECT_EQ(steps("JL-000001"), QStringList({"1 5 51", "2 2 21", "3 9 99", "4 1 11"}));
    EXPECT_EQ(w->MSFlexGrid2->Row(), 2);
    int statements = 0;
    // Counts every statement sent during the down move; the empty hook set afterwards stops the
    // counting.
    Db::SetStatementHook([&](const QString&) { ++statements; });
    Click(w->Command8[0]);
    Db::SetStatementHook({});
    EXPECT_EQ(steps("JL-000001"), QStringList({"1 5 51", "2 9 99", "3 2 21", "4 1 11"}));
    // The move back down swaps only the two neighbours and stays within five statements.
    EXPECT_LE(statements, 5);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

TEST_F(BonusFlowTest, AfterADeleteNoStepIsHighlightedAndTheStepCommandsHaveNothingToActOn)
{
    frm奖金类审批流程设置* w = open();
    ClickCell(w->MSFlexGrid1, 1, 2);
    ClickCell(w->MSFlexGrid2, 2, 1);
    Click(w->Command3);
    ASSERT_EQ(steps("JL-000001"), QStringList({"1 5 51", "2 1 11"}));
    // After a step is deleted, the steps grid has no current row and no selection.
    EXPECT_EQ(w->MSFlexGrid2->currentRow(), -1);
    EXPECT_TRUE(w->MSFlexGrid2->selectedRanges().isEmpty());
    for (QLineEdit* box : w->Text1)
        EXPECT_TRUE(box->text().isEmpty());
    // With nothing chosen, the move buttons change nothing in storage, and all four step commands
    // are disabled.
    Click(w->Command8[0]);
    Click(w->Command8[1]);
    EXPECT_EQ(steps("JL-000001"), QStringList({"1 5 51", "2 1 11"}));
    for (QPushButton* b : {w->Command2, w->Command3, w->Command8[0], w->Command8[1]})
        EXPECT_FALSE(b->isEnabled());
}

TEST_F(BonusFlowTest, AFlowRemovedElsewhereIsSaidSoWhenItsDepartmentsAreSavedOrItIsDeleted)
{
    OtherAdmin other(dbPath());
    frm奖金类审批流程设置* w = open();
    ClickCell(w->MSFlexGrid1, 1, 2);
    Click(w->Command7);
    // The flow is deleted by the other connection while its department panel is open.
    other.exec("delete from 奖金类审批流程设置 where 编号 = 'JL-000001'");
    Click(w->Command9);
    // Saving the departments reports the deletion and writes nothing. The grid is reloaded without
    // the flow, the selection is cleared and the panel closes.
    EXPECT_EQ(msgs->texts(), QStringList({"该审批流程已被删除，未作修改！"}));
    EXPECT_EQ(count("奖金类审批流程设置", "编号 = 'JL-000001'"), 0);
    EXPECT_FALSE(Column(w->MSFlexGrid1, 1).contains("JL-000001"));
    EXPECT_TRUE(w->SelectedFlow().isEmpty());
    EXPECT_FALSE(w->Picture1->isVisible());

    msgs->clear();
    ClickCell(w->MSFlexGrid1, 1, 2);
    const QString code = w->SelectedFlow();
    // The flow chosen now is JL-000002, and it is deleted elsewhere before it is deleted here.
    other.exec("delete from 奖金类审批流程设置 where 编号 = ?", {code});
    Click(w->Command5);
    EXPECT_EQ(msgs->texts(), QStringList({"确认要删除第 " + code + " 个审批流程？ ", "该审批流程已被删除！"}));
    // After the confirmation the window reports the removal. With both demo flows gone, the grid
    // is left with only its header.
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
}

TEST_F(BonusFlowTest, InTheMainWindowItIsAFixedSubWindowWithoutMinimiseOrMaximise)
{
    loadDemo();
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    // With an MDI area set, the window is opened inside a sub-window, which frame() returns.
    SetMdiArea(&area);
    auto* w = OpenWindow<frm奖金类审批流程设置>();
    QApplication::processEvents();
    QWidget* sub = w->frame();
    EXPECT_NE(sub, w);
    EXPECT_FALSE(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes keep the sub-window from being resized.
    EXPECT_EQ(sub->minimumSize(), sub->maximumSize());
    EXPECT_EQ(w->Caption(), "奖金类审批流程设置");
    w->Unload();
    QApplication::processEvents();
    // The area is cleared before the local QMdiArea goes out of scope.
    SetMdiArea(nullptr);
}
