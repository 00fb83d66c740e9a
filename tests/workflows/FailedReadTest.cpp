// A chosen path, flow or step list whose read fails (a lock time-out while another
// administrator writes): the window keeps the record it shows highlighted, or shows none,
// so that a command acts on what the user sees.
#include "support/FailedRead.h"
#include "support/Gestures.h"

#include "common/CodeNameText.h"
#include "workflows/frm奖金类审批流程设置.h"
#include "workflows/frm报销审批路径设置.h"
#include "workflows/frm签报流程设置.h"

using namespace testsupport;

namespace {
class WorkflowsFailedRead : public FailedReadTest {
protected:
    static void choose(QComboBox* box, const QString& text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
};
}  // namespace

TEST_F(WorkflowsFailedRead, ExpensePathKeepsThePathShownAndShowsNoStepsOfAnother)
{
    auto* w = OpenWindow<frm报销审批路径设置>();
    FlexGrid* paths = w->MSFlexGrid1;
    const int bx1 = GridRowOf(paths, 1, "BX001"), bx2 = GridRowOf(paths, 1, "BX002");
    ClickCell(paths, bx1, 1);
    ASSERT_EQ(w->Text1[0]->text(), "BX001");
    ASSERT_EQ(w->MSFlexGrid2->Rows(), 4);

    // The path's own read fails: BX001 stays shown and highlighted, with its steps.
    failing("Where 报销审批路径设置.ID=?", [&] { ClickCell(paths, bx2, 1); });
    EXPECT_EQ(HighlightOf(paths), bx1);
    EXPECT_EQ(w->Text1[0]->text(), "BX001");
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 4);
    // 保存 writes the path shown, not the row the click reached.
    Type(w->Text1[1], "管理处办公费报销");
    Click(w->comSave);
    EXPECT_EQ(scalar("select 审批路径名称 from 报销审批路径设置 where 审批路径代号='BX001'").toString(), "管理处办公费报销");
    EXPECT_EQ(scalar("select 审批路径名称 from 报销审批路径设置 where 审批路径代号='BX002'").toString(), "职能部门差旅费报销");
    msgs->clear();

    // The steps' read fails: BX002 is shown, with no steps of BX001 under it.
    failing("Where 报销审批ID=?", [&] { ClickCell(paths, bx2, 1); });
    EXPECT_EQ(HighlightOf(paths), bx2);
    EXPECT_EQ(w->Text1[0]->text(), "BX002");
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);
    EXPECT_EQ(HighlightOf(w->MSFlexGrid2), -1);
}

TEST_F(WorkflowsFailedRead, SignoffFlowsKeepTheCategoryListedAndTheFlowShown)
{
    exec("INSERT INTO 签报流程 (ID, 流程代号, 流程名称, 签报类别, 部门类别, 设置日期) "
         "VALUES (4, 'QB004', '车位费减免', '减免签报', '03', '2024-02-01 00:00:00')");
    auto* w = OpenWindow<frm签报流程设置>();
    FlexGrid* flows = w->MSFlexGrid1;
    choose(w->Combo1, "减免签报");
    const int qb1 = GridRowOf(flows, 1, "QB001 管理处物业费减免"), qb4 = GridRowOf(flows, 1, "QB004 车位费减免");
    ASSERT_GE(qb1, 1);
    ASSERT_GE(qb4, 1);
    ClickCell(flows, qb1, 1);
    ASSERT_EQ(w->Text1->text(), "QB001");
    ASSERT_EQ(w->List2->count(), 4);

    // The flow's read fails: QB001 stays shown and highlighted, with its steps.
    failing("签报流程  Where ID=?", [&] { ClickCell(flows, qb4, 1); });
    EXPECT_EQ(HighlightOf(flows), qb1);
    EXPECT_EQ(w->Text1->text(), "QB001");
    EXPECT_EQ(w->List2->count(), 4);

    // Its steps' read fails: no flow is shown rather than QB004 over QB001's steps.
    failing("Where 流程代号=?", [&] { ClickCell(flows, qb4, 1); });
    EXPECT_EQ(HighlightOf(flows), -1);
    EXPECT_EQ(w->Text1->text(), "");
    EXPECT_EQ(w->List2->count(), 0);
    EXPECT_FALSE(w->Frame2->isEnabled());

    // The category's flows cannot be read: the category listed stays chosen.
    ClickCell(flows, qb1, 1);
    failing("Where 签报类别 =?", [&] { choose(w->Combo1, "收费标准调整签报"); });
    EXPECT_EQ(w->Combo1->currentText(), "减免签报");
    EXPECT_EQ(GridRowOf(flows, 1, "QB001 管理处物业费减免"), qb1);
    EXPECT_EQ(HighlightOf(flows), -1);
    EXPECT_EQ(w->Text1->text(), "");

    // The posts of a department chosen in the tree cannot be read: the list shows none,
    // not the posts of the department chosen before.
    ClickCell(flows, qb1, 1);
    const auto clickDepartment = [&](const QString& key) {
        Node* n = w->TreeView1->NodeByKey(key);
        ASSERT_TRUE(n) << key.toStdString();
        w->TreeView1->scrollToItem(n);
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, w->TreeView1->visualItemRect(n).center());
    };
    w->TreeView1->expandAll();
    clickDepartment("$7");
    ASSERT_GT(w->List1->count(), 0);
    failing("where 职能部门new.职能部门编号 = ?", [&] { clickDepartment("$3"); });
    EXPECT_EQ(w->List1->count(), 0);
}

TEST_F(WorkflowsFailedRead, BonusFlowKeepsTheFlowWhoseStepsAreListed)
{
    auto* w = OpenWindow<frm奖金类审批流程设置>();
    FlexGrid* flows = w->MSFlexGrid1;
    const int first = GridRowOf(flows, 1, "JL-000001"), second = GridRowOf(flows, 1, "JL-000002");
    ClickCell(flows, first, 2);
    ASSERT_EQ(w->MSFlexGrid2->Rows(), 4);
    failing("Where 编号 = ?", [&] { ClickCell(flows, second, 2); });
    EXPECT_EQ(HighlightOf(flows), first);
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 4);
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(1, 1).left(2), "5 ");
    // 修改 opens the departments of the flow shown.
    Click(w->Command7);
    QStringList ticked;
    for (Node* n : w->TreeView2->AllNodes())
        if (TreeView::Checked(n))
            ticked << n->text(0);
    EXPECT_EQ(ticked, QStringList({"7 翠湖苑管理处", "8 金桂园管理处"}));
}

// Bonus steps added, changed, moved or deleted while the server times out the read of the
// steps that follows: the grid shows what was stored, and the next 保存 changes the step
// added rather than adding it again.
TEST_F(WorkflowsFailedRead, BonusStepsWrittenButNotReadBackAreShownAsStored)
{
    auto* w = OpenWindow<frm奖金类审批流程设置>();
    FlexGrid* steps = w->MSFlexGrid2;
    ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "JL-000001"), 2);
    ASSERT_EQ(steps->Rows(), 4);
    const auto listed = [&] {
        QStringList out;
        for (int r = 1; r < steps->Rows(); ++r)
            out << steps->TextMatrix(r, 0) + " " + CodeOf(steps->TextMatrix(r, 1)) + " " + CodeOf(steps->TextMatrix(r, 2)) + " " +
                       steps->TextMatrix(r, 3);
        return out;
    };
    const auto stored = [&] {
        QStringList out;
        for (const Db::Row& r : rows("select d.序, d.部门, d.岗位, e.姓名 from 奖金类审批流程详细 d join 岗位信息new p on p.岗位代号 = d.岗位"
                                     " left join 员工档案 e on e.工号 = p.工号 where d.编号 = 'JL-000001' order by d.序"))
            out << r.value(0).toString() + " " + r.value(1).toString() + " " + r.value(2).toString() + " " + r.value(3).toString();
        return out;
    };
    const QString stepsRead = "员工档案.姓名, 职能部门New.职能部门名称";
    const auto quietly = [&](const std::function<void()>& act) {
        msgs->clear();
        reads().start(stepsRead);
        act();
        reads().stop();
    };

    Click(w->Command6);
    Type(w->Text1[0], "3 财务部");
    Type(w->Text1[1], "31 财务部经理[陈静]");
    quietly([&] { Click(w->Command2); });
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(listed(), stored());
    EXPECT_EQ(stored().size(), 4);
    EXPECT_EQ(HighlightOf(steps), 4);
    EXPECT_EQ(w->Command6->text(), "新增");
    // 保存 again changes that step.
    Type(w->Text1[0], "3 财务部");
    Type(w->Text1[1], "32 会计[李娜]");
    quietly([&] { Click(w->Command2); });
    EXPECT_EQ(listed(), stored());
    EXPECT_EQ(stored().size(), 4);

    // Moved up: the two rows trade places as the stored steps did.
    quietly([&] { Click(w->Command8[1]); });
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(listed(), stored());
    EXPECT_EQ(HighlightOf(steps), 3);

    // Deleted: off the list, the others closing up.
    ClickCell(steps, 1, 1);
    quietly([&] { Click(w->Command3); });
    EXPECT_EQ(msgs->texts(), QStringList({"确认要删除第 1 个审批环节？ "}));
    EXPECT_EQ(listed(), stored());
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(HighlightOf(steps), -1);
}

// A sign-off step deleted while its flow's steps cannot be read again: it leaves the list.
TEST_F(WorkflowsFailedRead, ADeletedSignoffStepLeavesTheListWhenTheListCannotBeRead)
{
    auto* w = OpenWindow<frm签报流程设置>();
    choose(w->Combo1, "减免签报");
    ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "QB001 管理处物业费减免"), 1);
    ASSERT_EQ(w->List2->count(), 4);
    const auto texts = [&] {
        QStringList out;
        for (int i = 0; i < w->List2->count(); ++i)
            out << w->List2->item(i)->text();
        return out;
    };
    w->List2->setCurrentRow(1);
    w->List2->item(1)->setSelected(true);
    msgs->clear();
    reads().start(" Where 流程代号=? Order By 顺序");
    Click(w->Command2);
    reads().stop();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(count("签报流程设置", "流程代号 = 'QB001'"), 3);
    const QStringList shown = texts();
    w->LoadSignoffSteps();
    EXPECT_EQ(shown, texts());
}

// An expense path deleted while the paths cannot be read again: it leaves the list, and
// no row stays highlighted over the emptied boxes.
TEST_F(WorkflowsFailedRead, ADeletedExpensePathLeavesTheListWhenTheListCannotBeRead)
{
    exec("update 报销审批路径 set 终止日期 = '2024-03-01 00:00:00' where 报销审批ID = 2");
    auto* w = OpenWindow<frm报销审批路径设置>();
    FlexGrid* paths = w->MSFlexGrid1;
    ClickCell(paths, GridRowOf(paths, 1, "BX002"), 1);
    ASSERT_EQ(w->Text1[0]->text(), "BX002");
    ASSERT_TRUE(w->comDel->isVisible());
    msgs->clear();
    msgs->answer(vb::vbYes);
    reads().start("Where 报销审批路径设置.终止日期 is null");
    Click(w->comDel);
    reads().stop();
    EXPECT_EQ(count("报销审批路径设置", "审批路径代号 = 'BX002'"), 0) << msgs->texts().join(" | ").toStdString();
    EXPECT_TRUE(msgs->texts().contains("删除成功!")) << msgs->texts().join(" | ").toStdString();
    EXPECT_LT(GridRowOf(paths, 1, "BX002"), 0);
    EXPECT_GT(GridRowOf(paths, 1, "BX001"), 0);
    EXPECT_EQ(HighlightOf(paths), -1);
    EXPECT_EQ(w->Text1[0]->text(), "");
}

// Bonus flows added or deleted while the flows cannot be read again: the list shows what
// was stored, and the panel that stored a new flow is gone, so it cannot store it twice.
TEST_F(WorkflowsFailedRead, BonusFlowsWrittenButNotReadBackAreListedAsStored)
{
    auto* w = OpenWindow<frm奖金类审批流程设置>();
    FlexGrid* flows = w->MSFlexGrid1;
    const auto listed = [&] {
        QStringList out;
        for (int r = 1; r < flows->Rows(); ++r)
            out << flows->TextMatrix(r, 0) + "|" + flows->TextMatrix(r, 1) + "|" + flows->TextMatrix(r, 2) + "|" + flows->TextMatrix(r, 3);
        return out;
    };
    // The list's read fails at its second row; the checks made while storing read fewer.
    const QString flowsRead = "SELECT ID, 编号, 提交部门, 流水号 From 奖金类审批流程设置";

    Click(w->Command4);
    for (Node* n : w->TreeView2->AllNodes())
        if (TreeView::NodeText(n) == "10 东方广场管理处")
            n->setCheckState(0, Qt::Checked);
    msgs->clear();
    reads().start(flowsRead, 1);
    Click(w->Command9);
    reads().stop();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(count("奖金类审批流程设置"), 3);
    EXPECT_FALSE(w->Picture1->isVisible());
    EXPECT_EQ(w->SelectedFlow(), "JL-000003");
    QStringList shown = listed();
    w->刷新审批流程();
    EXPECT_EQ(shown, listed());

    // Deleted: off the list, no flow chosen.
    ClickCell(flows, GridRowOf(flows, 1, "JL-000002"), 2);
    msgs->answer(vb::vbYes);
    reads().start(flowsRead, 1);
    Click(w->Command5);
    reads().stop();
    EXPECT_EQ(count("奖金类审批流程设置"), 2);
    EXPECT_LT(GridRowOf(flows, 1, "JL-000002"), 0);
    EXPECT_EQ(w->SelectedFlow(), "");
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);
    shown = listed();
    w->刷新审批流程();
    EXPECT_EQ(shown, listed());
}
