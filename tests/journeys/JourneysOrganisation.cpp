// Keyboard journeys through the organisation windows.
#include "journeys/Journeys.h"

namespace testsupport {

// Builds the organisation journeys, each a title, the window it drives, a keystroke script and a
// check on the stored rows.
QVector<Journey> OrganisationJourneys()
{
    return {
        {"房屋性质设置: rename 02, add 11, delete it again", "房屋性质设置",
         [](Keyboard& k) {
             // 02 商铺 is renamed, then 11 厂房 is added and deleted again. End has to reach 11, and
             // the check, where 9 survives and 11 is gone, shows that it did.
             k.tabTo("List9").press(Qt::Key_Home).press(Qt::Key_Down)  // 01, then 02 商铺
                 .tabTo("Text7(1)").press(Qt::Key_A, Qt::ControlModifier).type("商业用房")
                 .tabTo("SSCommand2").press(Qt::Key_Space)
                 .tabTo("Command3D16").press(Qt::Key_Space)  // 新增
                 .tabTo("Text7(0)").type("11").tabTo("Text7(1)").type("厂房")
                 .tabTo("SSCommand2").press(Qt::Key_Space)
                 .tabTo("List9").press(Qt::Key_End)
                 .tabTo("Command3D18").press(Qt::Key_Space)
                 .expectMessage("确信要删除").press(Qt::Key_Y);
         },
         [](const Keyboard&) {
             // Codes compare as text, so 10 precedes 9. The script changed only 02's name and the
             // absence of 11.
             EXPECT_EQ(StoredRows("select FWXZ_DH, FWXZ_XZ from FWXZK order by FWXZ_DH"),
                       "01|住宅; 02|商业用房; 03|写字楼; 10|公寓; 9|车位");
         }},
        {"管理项目设置: 02's head and department by F4, its lock ticked, 07 added through the picker button, 05 deleted",
         "管理项目设置",
         [](Keyboard& k) {
             // Opens on office 01 with the focus in its name.
             k.tabTo("Grid6").press(Qt::Key_Down)  // 02 金桂园
                 .tabTo("Text9(3)").press(Qt::Key_A, Qt::ControlModifier).type("钱进")
                 .tabTo("Text9(6)").press(Qt::Key_F4)  // on its department 8
                 .expectFocus("TreeView1").press(Qt::Key_Down).press(Qt::Key_Return)  // 9
                 .expectFocus("Text9(6)")
                 .tabTo("Command3D20").press(Qt::Key_Space)
                 .tabTo("Check1").press(Qt::Key_Space)
                 .tabTo("Command1").press(Qt::Key_Space)  // 新增
                 .expectFocus("Text9(0)").type("07")
                 .tabTo("Text9(1)").type("新城").tabTo("Text9(2)").type("新城路1号").tabTo("Text9(3)").type("周洁")
                 .tabTo("Command5").press(Qt::Key_Space)
                 .expectFocus("TreeView1").press(Qt::Key_Home).press(Qt::Key_Return)  // the company, 1
                 .expectFocus("Command5")
                 .tabTo("Combo1").press(Qt::Key_Down)  // 居住物业
                 .tabTo("Command3D20").press(Qt::Key_Space)  // 07 saved and shown
                 .tabTo("Grid6").press(Qt::Key_Up)  // 05
                 .tabTo("Command3D22").press(Qt::Key_Space)
                 .expectMessage("确信要删除05管理处").press(Qt::Key_Y);
         },
         [](const Keyboard&) {
             // Only offices without a 终止日期 are listed, so the deleted 05 drops out either way. 02
             // gets 钱进 and department 9, one Down below its 8. 07 gets 周洁 and department 1, the
             // tree's Home node. 04's 1 in 商用物业 is from the data before.
             EXPECT_EQ(StoredRows("select GYD_DH, GYD_Name, GYD_fzrName, 对应部门代号, 商用物业 from 设置管理处 "
                                  "where 终止日期 is null order by GYD_DH"),
                       "01|翠湖苑|赵敏|7|0; 02|金桂园|钱进|9|0; 03|滨江花园|何军|9|0; 04|东方广场|黄磊|10|1; 07|新城|周洁|1|0");
             // The lock ticked for 02 in Check1 is read back from its own table as 1.
             EXPECT_EQ(StoredRows("select 管理处, 锁定 from 房产信息编辑设定 where 管理处 = '02'"), "02|1");
         }},
        {"供应商设置: GF002 renamed into a category added by keys, its details and a service, a department ticked; GF003 ended",
         "供应商设置",
         [](Keyboard& k) {
             // GF001 GF002 GF003 listed (GF004 has ended).
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2)  // GF002
                 .tabTo("Text2").press(Qt::Key_A, Qt::ControlModifier).type("清源水务股份有限公司")
                 // 设置: a category 03 added in its window.
                 .tabTo("Command14").press(Qt::Key_Space)
                 .expectFocus("MSFlexGrid1")
                 .tabTo("Command1").press(Qt::Key_Space)  // 新增: the code of a new row
                 .expectFocus("Text1").type("03").press(Qt::Key_Return)
                 .type("保安服务").press(Qt::Key_Return)
                 .tabTo("Command2").press(Qt::Key_Space)
                 .tabTo("Command3").press(Qt::Key_Space)
                 .tabTo("Combo1").press(Qt::Key_End)  // 03 保安服务
                 .tabTo("Command3").press(Qt::Key_Space)
                 .tabTo("Command6").press(Qt::Key_Space)  // 下一步: company details
                 .tabTo("Text15").type("刘洋")
                 .tabTo("Command5").press(Qt::Key_Space)
                 .tabTo("Command2").press(Qt::Key_Space)  // services
                 .tabTo("Command10").press(Qt::Key_Space)
                 .expectFocus("Text24").type("水泵维保").tabTo("Text25").type("2024-01-01")
                 .tabTo("Command9").press(Qt::Key_Space)
                 .tabTo("Command7").press(Qt::Key_Space)  // departments
                 .tabTo("TreeView1").press(Qt::Key_Home).press(Qt::Key_Right).press(Qt::Key_Down).press(Qt::Key_Space)  // the root opened, 2 综合管理部
                 .tabTo("Command12").press(Qt::Key_Space)
                 .tabTo("Command13").press(Qt::Key_Space)
                 .tabTo("Command11").press(Qt::Key_Space)
                 .tabTo("Command39").press(Qt::Key_Space)  // back on the list
                 .tabTo("MSFlexGrid1").press(Qt::Key_Down)  // GF003
                 .tabTo("Command4").press(Qt::Key_Space);
         },
         [](const Keyboard&) {
             // The last column is 1 where an end date is set: GF003 gets one from Command4 after
             // the Down, and GF004 had one before. GF002's category 03 is the one added in the 设置
             // window and picked with End in Combo1.
             EXPECT_EQ(StoredRows("select 供应商编号, 供应商名称, 类别, 结束日期 is not null from 供方信息 order by 供应商编号"),
                       "GF001|恒达电梯工程有限公司|01|0; GF002|清源水务股份有限公司|03|1; GF003|万家五金建材商行|02|1; "
                       "GF004|绿茵园林绿化有限公司|01|1");
             // 01 and 02 were present before. 03 保安服务 comes from the code and name typed into the
             // new row, each followed by Return.
             EXPECT_EQ(StoredRows("select 供方类别编号, 类别名称 from 供方类别 order by 供方类别编号"),
                       "01|设备维保; 02|物资供应; 03|保安服务");
             // The contact typed on the company-details page.
             EXPECT_EQ(StoredRows("select 联系人 from 供方单位基本信息 where 供应商编号 = 'GF002'"), "刘洋");
             // The service and its start date, stored as typed on the services page.
             EXPECT_EQ(StoredRows("select 服务内容, 开始日期 from 供方服务内容信息 where 供应商编号 = 'GF002'"),
                       "水泵维保|2024-01-01");
             // Only department 2 is expected: the Space ticks 综合管理部, reached by Home, Right to
             // open the root, and one Down.
             EXPECT_EQ(StoredRows("select 职能部门编号 from 供方对应部门 where 供应商编号 = 'GF002' order by 职能部门编号"), "2");
         }},
    };
}

}  // namespace testsupport
