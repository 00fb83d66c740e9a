// Keyboard journeys through the permission windows.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"

namespace testsupport {

// Builds the permission journeys, each a title, the window it drives, a keystroke script and a
// check on the stored rows. The scripts rely on the order of nodes and rows: for example, Down 5,
// Right, Down reaches 7 under 5, as the OnNode checks confirm along the way.
QVector<Journey> PermissionJourneys()
{
    return {
        {"授权处理项目设置: an employee from the department panel and from 快速查找, offices granted and withdrawn",
         "授权处理项目设置",
         [](Keyboard& k) {
             // The panel opens to the keys and Esc closes it again.
             k.tabTo("Command4").press(Qt::Key_Space).expectFocus("TreeView1")
                 .press(Qt::Key_Escape).expectFocus("Command4").check("Esc closed the panel", Closed("Picture1"))
                 // 7 翠湖苑管理处 under 5: its staff by Enter, the second of them by Enter.
                 .press(Qt::Key_Space).expectFocus("TreeView1")
                 .press(Qt::Key_Down, 5).press(Qt::Key_Right).press(Qt::Key_Down).check("on 7", OnNode("$7"))
                 .press(Qt::Key_Return).expectFocus("TreeView1")
                 .tabTo("MSFlexGrid1").press(Qt::Key_Down).press(Qt::Key_Return)
                 .expectFocus("Command4").check("the panel took 吴芳", Shows("Text1", "1008 吴芳"))
                 // 02 and 04 granted, then 02 withdrawn.
                 .tabTo("List1").press(Qt::Key_Down).press(Qt::Key_Space).press(Qt::Key_Down, 2).press(Qt::Key_Space)
                 .tabTo("Command1").press(Qt::Key_Space)
                 .tabTo("List2").press(Qt::Key_Home).press(Qt::Key_Space)
                 .tabTo("Command2").press(Qt::Key_Space).expectMessage("确认要移除").press(Qt::Key_Y)
                 // 赵敏 by her staff number: the result list takes ↓ and Enter, Esc closes it.
                 .tabTo("Text1").press(Qt::Key_A, Qt::ControlModifier).type("1004")
                 .tabTo("Command7").press(Qt::Key_Space).expectFocus("MSFlexGrid2")
                 .press(Qt::Key_Escape).expectFocus("Command7").check("Esc closed the results", Closed("MSFlexGrid2"))
                 .press(Qt::Key_Space).expectFocus("MSFlexGrid2").press(Qt::Key_Down).press(Qt::Key_Return)
                 .expectFocus("Command7").check("the search took 赵敏", Shows("Text1", "1004 赵敏"))
                 // 全选 twice clears the ticks left from before; then 03 alone.
                 .tabTo("Check1").press(Qt::Key_Space).press(Qt::Key_Space)
                 .tabTo("List1").press(Qt::Key_Home).press(Qt::Key_Down).press(Qt::Key_Space)
                 .tabTo("Command1").press(Qt::Key_Space);
         },
         [](const Keyboard&) {
             // 1008 吴芳 was granted 02 and 04, and 02, first in List2 at Home, was withdrawn, so
             // only 04 remains. 1004 赵敏's rows include the 03 ticked after 全选 was toggled on and
             // off to clear the ticks left over from 吴芳.
             EXPECT_EQ(StoredRows("select 工号, 管理处代号 from 授权小区 where 工号 in ('1004', '1008') order by 工号, 管理处代号"),
                       "1004|01; 1004|02; 1004|03; 1008|04");
         }},
        {"专项权限设置: a grant moved to another department and post, one added, one deleted", "专项权限设置",
         [](Keyboard& k) {
             // 工程维修审批 lists 11 维修班 and 4 工程部, the last current; the first by ↑ goes
             // to 12 绿化保洁班.
             k.tabTo("Combo1").press(Qt::Key_Down, 2)
                 .tabTo("MSFlexGrid1").press(Qt::Key_Up).check("first grant", GridOn("MSFlexGrid1", 1, 1, "维修班"))
                 .tabTo("Command5").press(Qt::Key_Space).expectFocus("TreeView1").check("on 11", OnNode("$11"))
                 .press(Qt::Key_Down).check("on 12", OnNode("$12")).press(Qt::Key_Return).expectFocus("Command5")
                 .tabTo("MSFlexGrid1", true).press(Qt::Key_Right)
                 .tabTo("Command6").press(Qt::Key_Space).expectMessage("未找到对应的").press(Qt::Key_Return)
                 .expectFocus("List1").press(Qt::Key_Down).press(Qt::Key_Return).expectFocus("Command6")
                 // A new grant: 2 综合管理部, its first post.
                 .tabTo("Command2").press(Qt::Key_Space).tabTo("Command5", true).press(Qt::Key_Space)
                 .expectFocus("TreeView1").press(Qt::Key_Home).press(Qt::Key_Down).check("on 2", OnNode("$2"))
                 .press(Qt::Key_Return).expectFocus("Command5")
                 .tabTo("MSFlexGrid1", true).press(Qt::Key_Right)
                 .tabTo("Command6").press(Qt::Key_Space).expectFocus("List1").press(Qt::Key_Down).press(Qt::Key_Return)
                 // 4 工程部's grant deleted.
                 .tabTo("MSFlexGrid1", true).press(Qt::Key_Up).check("工程部's grant", GridOn("MSFlexGrid1", 2, 1, "工程部"))
                 .tabTo("Command7").press(Qt::Key_Space).expectMessage("确认要删除").press(Qt::Key_Y);
         },
         [](const Keyboard&) {
             // Ordered by ID, the grant moved from 11 to 12 appears with post 121, picked from the
             // list after the 未找到对应的 message. The new 2 综合管理部 grant with its first post, 21, comes
             // next. 4 工程部's grant is gone after the Y.
             EXPECT_EQ(StoredRows("select 部门代号, 岗位代号 from 专项审核权限表 where 类型 = '工程维修审批' order by ID"),
                       "12|121; 2|21");
         }},
        {"非本部门制单人设置: a maker added with a department, another's department removed, a third deleted",
         "非本部门制单人设置",
         [](Keyboard& k) {
             // 4 工程部's post 工程部经理 (listed under the department once it is reached) made a maker.
             k.tabTo("TreeView1").press(Qt::Key_Down).press(Qt::Key_Right).press(Qt::Key_Down, 3)
                 .check("on 4", OnNode("$4")).press(Qt::Key_Right).press(Qt::Key_Down, 3).check("on its post", OnNode("G41"))
                 .tabTo("Command3").press(Qt::Key_Space).expectMessage("为新的非本部门制单人").press(Qt::Key_Y)
                 // 12 绿化保洁班 added to its departments.
                 .tabTo("TreeView1", true).press(Qt::Key_Up).check("on 12", OnNode("$12"))
                 .tabTo("Command1").press(Qt::Key_Space).expectMessage("是否要添加[12 绿化保洁班]").press(Qt::Key_Y)
                 // 翠湖苑客服主管 loses 8 金桂园管理处.
                 .tabTo("Combo1", true).press(Qt::Key_Up)
                 .tabTo("List1").press(Qt::Key_Down)
                 .tabTo("Command2", true).press(Qt::Key_Space).expectMessage("是否取消 [8 金桂园管理处]").press(Qt::Key_Y)
                 // 财务部经理 is no maker any more.
                 .tabTo("Combo1", true).press(Qt::Key_Up)
                 .tabTo("Command4").press(Qt::Key_Space).expectMessage("是否删除 [3 财务部-财务部经理]").press(Qt::Key_Y);
         },
         [](const Keyboard&) {
             // 41, the post reached under 4 工程部, is now a maker. 财务部经理, deleted by Command4, no
             // longer appears, and 72 is left untouched by the script.
             EXPECT_EQ(StoredRows("select 岗位代号 from 岗位信息new where 非本部门制单 = 1 order by 岗位代号"), "41; 72");
             // Only one department row remains, the new maker 41 with 12 绿化保洁班. The 8 金桂园管理处 row
             // of the post chosen in Combo1 was cancelled with Y.
             EXPECT_EQ(StoredRows("select 岗位编号, 部门编号 from 报销部门设置 order by 岗位编号, 部门编号"), "41|12");
         }},
        {"组策略: a group renamed, a right ticked, a command added by keys, posts added and withdrawn, a group added and deleted",
         "组策略",
         [](Keyboard& k) {
             // G02 财务, the second group, renamed.
             k.tabTo("List1").press(Qt::Key_Down, 2).check("G02 shown", Shows("Text1", "G02"))
                 .tabTo("Text2").press(Qt::Key_A, Qt::ControlModifier).type("财务组")
                 .tabTo("Command2").press(Qt::Key_Space).expectMessage("修改成功").press(Qt::Key_Return)
                 // 专项权限设置 ticked under 系统权限设置.
                 .tabTo("TreeView1").press(Qt::Key_Down).press(Qt::Key_Right).press(Qt::Key_Down).press(Qt::Key_Right)
                 .press(Qt::Key_Down, 3).check("on 专项权限设置", OnNode("30 K")).press(Qt::Key_Space)
                 // A command 印章权限设置 added under 系统权限设置 by the context-menu key.
                 .press(Qt::Key_Up, 3).check("on 系统权限设置", OnNode("4 K")).press(Qt::Key_F10, Qt::ShiftModifier)
                 .expectMessage("是否要添加模块或菜单项").press(Qt::Key_Y)
                 .expectMessage("是否要添加模块？").press(Qt::Key_N)
                 .waitFor("the input box", [] {
                     // Polls until the input box is the active modal widget, so the typed command
                     // name reaches it rather than the window beneath.
                     QWidget* m = QApplication::activeModalWidget();
                     // activeModalWidget is null while no modal is open, which the m check covers.
                     return m && m->objectName() == "InputBox";
                 })
                 .type("印章权限设置").press(Qt::Key_Return)
                 // 3 财务部's 财务部经理 added to the posts, 131 收费组组长 withdrawn, then stored.
                 .tabTo("TreeView2").press(Qt::Key_Down).press(Qt::Key_Right).press(Qt::Key_Down, 2)
                 .check("on 3", OnNode("$3")).press(Qt::Key_Right).press(Qt::Key_Down, 2).check("on 31", OnNode("G31"))
                 .tabTo("Command5").press(Qt::Key_Space)
                 .tabTo("Text5", true).type("张伟").press(Qt::Key_Return)
                 .tabTo("Command6").press(Qt::Key_Space).tabTo("Command7").press(Qt::Key_Space)
                 // A new group G04, stored, then deleted.
                 .tabTo("Command1").press(Qt::Key_Space)
                 .tabTo("Text1").type("G04").tabTo("Text2").type("临时组").tabTo("Text4").type("3")
                 .tabTo("Command2").press(Qt::Key_Space)
                 .tabTo("Command3").press(Qt::Key_Space).expectMessage("是否需要删除组策略：临时组").press(Qt::Key_Y);
         },
         [](const Keyboard&) {
             // G02 carries its new name, and G04, added and then deleted, is absent. G01 and G03
             // are as before.
             EXPECT_EQ(StoredRows("select GroupID, GroupName from [Group] order by GroupID"),
                       "G01|系统管理; G02|财务组; G03|收费稽核");
             // The LIKE keeps only G02's rights on forms ending in 权限设置, so just 专项权限设置, ticked
             // with Space, is expected, with 1.
             EXPECT_EQ(StoredRows("select FormName, Popedom from GroupPrivilege where GroupID = 'G02' and FormName like '%权限设置'"),
                       "专项权限设置|1");
             // The command typed into the input box is stored with 系统权限设置 as its superior, the
             // node that was focused when Shift+F10 opened the prompts.
             EXPECT_EQ(StoredRows("select Name, SuperiorModuleID from ApplicationModule where Name = '印章权限设置'"),
                       "印章权限设置|系统权限设置");
             // 31 财务部经理 is added to G02 and 131 withdrawn; 32 is present from before.
             EXPECT_EQ(StoredRows("select 岗位代号 from 岗位权限设置 where 组代号 = 'G02' order by 岗位代号"), "31; 32");
         }},
    };
}

}  // namespace testsupport
