// Keyboard journeys through the workflow windows.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"

#include <QComboBox>

namespace testsupport {

namespace {
// Builds a text of the focused tree's visible nodes as "key=text " pairs, each followed by a
// space; returns "no tree" when the focus widget is not a TreeView.
QString VisibleNodes()
{
    // qobject_cast yields null when nothing has the focus or the focus is in some other kind of
    // widget, so both cases give "no tree".
    auto* tree = qobject_cast<TreeView*>(QApplication::focusWidget());
    if (!tree) return "no tree";
    QString out;
    // A node counts only when every ancestor is expanded. A top-level node, with no parent, is
    // always listed. A node under a collapsed parent is left out even if it is itself expanded.
    for (Node* n : tree->AllNodes()) { bool vis = true; for (Node* p = n->parent(); p; p = p->parent()) vis = vis && p->isExpanded(); if (vis) out += TreeView::Key(n) + "=" + TreeView::NodeText(n) + " "; }
    return out;
}
}

// Each journey gives a title, the menu entry that opens the window (as 关于软件 does in the shell
// journeys), the keys played there, and checks run afterwards on the stored tables.
QVector<Journey> WorkflowJourneys()
{
    return {
        {"奖金类审批流程设置: a step changed, added, moved and deleted; departments ticked; a flow added and deleted",
         "奖金类审批流程设置",
         [](Keyboard& k) {
             // JL-000002 by ↓ in the flows grid, which keeps the focus; its second step by ↓.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).press(Qt::Key_Down, 2)
                 .expectFocus("MSFlexGrid1").check("JL-000002 shown", GridOn("MSFlexGrid1", 3, 1, "JL-000002"))
                 .tabTo("MSFlexGrid2").press(Qt::Key_Down, 2).expectFocus("MSFlexGrid2")
                 .check("its second step shown", Shows("Text1(2)", "2"))
                 // It goes to 4 工程部, 41.
                 .tabTo("Command11(0)").press(Qt::Key_Space).expectFocus("TreeView1")
                 // The picker opens on the step's own department, 1.
                 .check("on 1", OnNode("$1")).press(Qt::Key_Right).press(Qt::Key_Down, 3).check("on 4", OnNode("$4"))
                 .press(Qt::Key_Return).expectFocus("Command11(0)").check("4 taken", Shows("Text1(0)", "4 工程部"))
                 .tabTo("Command11(1)").press(Qt::Key_Space).expectFocus("List1").press(Qt::Key_Down)
                 .press(Qt::Key_Return).expectFocus("Command11(1)")
                 .tabTo("Command2").press(Qt::Key_Space)
                 // A new step 5 物业服务事业部, 51, moved up before it.
                 .tabTo("Command6").press(Qt::Key_Space)
                 .tabTo("Command11(0)").press(Qt::Key_Space).expectFocus("TreeView1").press(Qt::Key_Down)
                 .check("on 5", OnNode("$5")).press(Qt::Key_Return)
                 .tabTo("Command11(1)").press(Qt::Key_Space).expectFocus("List1").press(Qt::Key_Down).press(Qt::Key_Return)
                 .tabTo("Command2").press(Qt::Key_Space)
                 .tabTo("Command8(1)").press(Qt::Key_Space)
                 // The first step deleted.
                 .tabTo("MSFlexGrid2").press(Qt::Key_Up).check("first step shown", Shows("Text1(2)", "1"))
                 .tabTo("Command3").press(Qt::Key_Space).expectMessage("确认要删除第 1 个审批环节").press(Qt::Key_Y)
                 // 3 财务部 joins the flow's departments.
                 .tabTo("Command7").press(Qt::Key_Space).expectFocus("TreeView2")
                 .press(Qt::Key_Down, 3).check("on 3", OnNode("$3")).press(Qt::Key_Space)
                 .press(Qt::Key_Tab).expectFocus("Command9").press(Qt::Key_Space).expectFocus("Command7")
                 .check("the panel closed", Closed("Picture1"))
                 // A new flow: 7 is refused (the notice goes with Esc), 5 taken; then deleted.
                 .tabTo("Command4").press(Qt::Key_Space).expectFocus("TreeView2")
                 .press(Qt::Key_Down, 2).press(Qt::Key_Right).press(Qt::Key_Down).check("on 7", OnNode("$7"))
                 .press(Qt::Key_Space).expectFocus("Command12").press(Qt::Key_Escape).expectFocus("TreeView2")
                 .check("the notice closed", Closed("Picture2"))
                 .press(Qt::Key_Up).check("on 5", OnNode("$5")).press(Qt::Key_Space)
                 .tabTo("Command9").press(Qt::Key_Space).expectFocus("Command4")
                 .check("JL-000003 shown", [] {
                     // The flow just added must be the current row of the focused window's flows
                     // grid, read in column 1. A missing grid reads as a failure, not a crash.
                     auto* g = InFocusedWindow<FlexGrid>("MSFlexGrid1");
                     // An empty QString means the check passed; any other text is the failure
                     // reported.
                     return g && g->TextMatrix(g->currentRow(), 1) == "JL-000003" ? QString() : QStringLiteral("not on JL-000003");
                 })
                 .tabTo("Command5").press(Qt::Key_Space).expectMessage("确认要删除第 JL-000003 个审批流程").press(Qt::Key_Y);
         },
         [](const Keyboard&) {
             // StoredRows joins columns with "|" and rows with "; ". The doubled bar follows each
             // flow's number because its 提交部门 value begins with a bar of its own. JL-000002 now
             // lists 3 财务部 between 2 and 4, and JL-000003 is gone.
             EXPECT_EQ(StoredRows("select 编号, 提交部门 from 奖金类审批流程设置 order by 编号"),
                       "JL-000001||7 翠湖苑管理处|8 金桂园管理处; JL-000002||2 综合管理部|3 财务部|4 工程部");
             // Trace: the steps were 1, 2 (changed to 4/41), and a new 5/51 as step 3. Moving it
             // up gives 1, 5, 4. Deleting the first leaves 5, 4, renumbered 1 and 2.
             EXPECT_EQ(StoredRows("select 序, 部门, 岗位 from 奖金类审批流程详细 where 编号 = 'JL-000002' order by 序"),
                       "1|5|51; 2|4|41");
         }},
        {"报销审批路径设置: a path chosen, renamed, added and deleted; its steps changed, added, moved and deleted",
         "报销审批路径设置",
         [](Keyboard& k) {
             // BX001, the second path, by ↓; the focus stays in the grid.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).expectFocus("MSFlexGrid1")
                 .check("BX001 shown", GridOn("MSFlexGrid1", 2, 1, "BX001"))
                 .check("its name in the box", Shows("Text1(1)", "管理处日常办公费报销"))
                 .tabTo("Text1(1)").press(Qt::Key_A, Qt::ControlModifier).type("管理处办公费报销")
                 .tabTo("comSave").press(Qt::Key_Space)
                 // Its second step goes to 4 工程部 (the picker takes Enter), post 41.
                 .tabTo("MSFlexGrid2").press(Qt::Key_Down).expectFocus("MSFlexGrid2")
                 .check("step 2 shown", Shows("txtLinkNumber", "2"))
                 .tabTo("Command1").press(Qt::Key_Space).expectFocus("TreeView1")
                 .check("on the step's own 3", OnNode("$3")).press(Qt::Key_Down).check("on 4", OnNode("$4"))
                 .press(Qt::Key_Return).expectFocus("Command1").check("4 taken", Shows("Text2", "4 工程部"))
                 .tabTo("comSSave").press(Qt::Key_Space)
                 // A fourth step 5 物业服务事业部 复核, moved up one.
                 .tabTo("comSAdd").press(Qt::Key_Space)
                 .tabTo("Text3").type("复核")
                 .tabTo("Command1").press(Qt::Key_Space).expectFocus("TreeView1").press(Qt::Key_Down)
                 .check("on 5", OnNode("$5")).press(Qt::Key_Return).expectFocus("Command1")
                 .tabTo("comSSave").press(Qt::Key_Space)
                 .tabTo("txtUp(0)").press(Qt::Key_Space)
                 // The first step deleted.
                 .tabTo("MSFlexGrid2").press(Qt::Key_Up, 2).check("step 1 shown", Shows("txtLinkNumber", "1"))
                 .tabTo("comSDel").press(Qt::Key_Space).expectMessage("是否要删除  环节=1").press(Qt::Key_Y)
                 // A new path BX003, stored, then deleted.
                 .tabTo("comAdd").press(Qt::Key_Space)
                 .tabTo("Text1(0)").type("BX003").tabTo("Text1(1)").type("测试路径")
                 .tabTo("cobLB").press(Qt::Key_Down).tabTo("cobBX").press(Qt::Key_Down)
                 .tabTo("Text1(2)").type("0").tabTo("Text1(3)").type("100")
                 .tabTo("comSave").press(Qt::Key_Space)
                 .check("BX003 shown", [] {
                     // The path just stored must be the grid's current row, which is what comDel
                     // then deletes.
                     auto* g = InFocusedWindow<FlexGrid>("MSFlexGrid1");
                     // Column 1 of the flows grid holds the path code, as BX001 was found there at
                     // row 2 earlier.
                     return g && g->TextMatrix(g->currentRow(), 1) == "BX003" ? QString() : QStringLiteral("not on BX003");
                 })
                 .tabTo("comDel").press(Qt::Key_Space).expectMessage("是否要删除  路径代号=BX003").press(Qt::Key_Y)
                 .expectMessage("删除成功").press(Qt::Key_Return);
         },
         [](const Keyboard&) {
             // Only rows without 终止日期 are live. BX001 carries the name typed over the old one, and
             // BX003 does not appear.
             EXPECT_EQ(StoredRows("select 审批路径代号, 审批路径名称 from 报销审批路径设置 where 终止日期 is null order by 审批路径代号"),
                       "BX001|管理处办公费报销; BX002|职能部门差旅费报销");
             // BX003 must leave no row at all, ended or not. A delete that only set 终止日期 would
             // pass the query above but fail here.
             EXPECT_EQ(StoredRows("select count(*) from 报销审批路径设置 where 审批路径代号 = 'BX003'"), "0");
             // Trace: steps 1, 2 (moved to 4/41), 3 (1/11), plus 5/51 复核 added fourth and moved up
             // one, give 1, 4/41, 5/51, 1/11. Deleting the first renumbers the rest from 1. Step 2
             // kept its 层次 财务审核 when its department changed.
             EXPECT_EQ(StoredRows("select 审批环节序号, 部门代号, 岗位代号, 层次 from 报销审批路径"
                                  " where 报销审批ID = 1 and 终止日期 is null order by 审批环节序号"),
                       "1|4|41|财务审核; 2|5|51|复核; 3|1|11|总经理审批");
         }},
        {"签报流程设置: a flow added and deleted, another renamed; its steps added, moved and removed",
         "签报流程设置",
         [](Keyboard& k) {
             // 减免签报 lists QB001; QB004 is added beside it.
             k.tabTo("Combo1").press(Qt::Key_Down)
                 .tabTo("Command7").press(Qt::Key_Space).expectFocus("Text1").type("QB004")
                 .tabTo("Text2").type("车位费减免").tabTo("Combo2").press(Qt::Key_Down)
                 .tabTo("Command6").press(Qt::Key_Space)
                 // QB001 by ↑ in the grid, renamed.
                 .tabTo("MSFlexGrid1").press(Qt::Key_Up).expectFocus("MSFlexGrid1").check("QB001 shown", Shows("Text1", "QB001"))
                 .tabTo("Text2").press(Qt::Key_A, Qt::ControlModifier).type("物业费减免审批")
                 .tabTo("Command6").press(Qt::Key_Space)
                 // A fifth step: 2 综合管理部's first post, moved up one, the order stored.
                 .tabTo("TreeView1").press(Qt::Key_Down).press(Qt::Key_Right).press(Qt::Key_Down).check("on 2", OnNode("$2"))
                 .tabTo("List1").press(Qt::Key_Down).tabTo("Command1").press(Qt::Key_Space)
                 .tabTo("List2").press(Qt::Key_End).tabTo("Command3").press(Qt::Key_Space)
                 .tabTo("Command10").press(Qt::Key_Space)
                 // The first step removed.
                 .tabTo("List2").press(Qt::Key_Home).tabTo("Command2").press(Qt::Key_Space)
                 // QB004 deleted again.
                 .tabTo("MSFlexGrid1").press(Qt::Key_Down).check("QB004 shown", Shows("Text1", "QB004"))
                 .tabTo("Command9").press(Qt::Key_Space).expectMessage("确认要删除 “QB004").press(Qt::Key_Y)
                 // The keys stay in the list of flows: ↓ switches neither the type nor the list.
                 .expectFocus("MSFlexGrid1").press(Qt::Key_Down)
                 .check("still 减免签报", [] {
                     // Combo1 is the type chooser. If the ↓ pressed after the delete had left the
                     // flows grid, it would have stepped the combo off 减免签报.
                     auto* c = InFocusedWindow<QComboBox>("Combo1");
                     // Only the combo's text is compared, so a switch that lands on an entry of
                     // the same text would pass.
                     return c && c->currentText() == QStringLiteral("减免签报") ? QString() : QStringLiteral("the type switched");
                 });
         },
         [](const Keyboard&) {
             // Only QB001 remains under 减免签报, with the name typed over the old one. QB004 was
             // added and deleted within the journey.
             EXPECT_EQ(StoredRows("select 流程代号, 流程名称 from 签报流程 where 签报类别 = '减免签报' order by 流程代号"),
                       "QB001|物业费减免审批");
             // Trace: a fifth step, 2/21, was added last and moved up one, then the first step was
             // removed. The four left are renumbered 1 to 4, and 11 ends last because 2/21 moved
             // above it.
             EXPECT_EQ(StoredRows("select 顺序, 部门编号, 岗位编号 from 签报流程设置 where 流程代号 = 'QB001' order by 顺序"),
                       "1|5|51; 2|3|31; 3|2|21; 4|1|11");
         }},
    };
}

}  // namespace testsupport
