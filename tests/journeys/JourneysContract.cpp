// Keyboard journeys through the contract windows.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"

#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/TreeView.h"

#include <QApplication>
#include <QLineEdit>

namespace testsupport {


QVector<Journey> ContractJourneys()
{
    return {
        {"合同事务处理人设置: 吴芳's post added from the holder cell's tree, 赵敏's ended, 综合管理部经理 covers 工程部",
         "合同事务处理人设置",
         [](Keyboard& k) {
             // The new row's holder cell: its … takes the keys and opens the tree.
             k.tabTo("Command1").press(Qt::Key_Space).expectFocus("TreeView1")
                 // → on the company lists its posts after its departments: ↓ 4 is 5, the last department.
                 .press(Qt::Key_Home).press(Qt::Key_Right).press(Qt::Key_Down, 4).press(Qt::Key_Right).press(Qt::Key_Down)
                 .check("on 7", OnNodeStarting("$7"))
                 .press(Qt::Key_Return).press(Qt::Key_Down, 2).check("on 72", OnNodeStarting("*G*"))
                 .press(Qt::Key_Return).expectFocus("Command1").check("吴芳 taken", Shows("Text1", "1008 吴芳"))
                 // 保存 in the row by Enter.
                 .tabTo("MSFlexGrid1", true).check("on the holder", OnCell(3, 3))
                 .press(Qt::Key_Right, 3).check("on 保存", OnCell(3, 6)).press(Qt::Key_Return)
                 // 终止 of 赵敏 (row 2) by Space.
                 .tabTo("MSFlexGrid1", true).press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down)
                 .press(Qt::Key_Right, 6).check("on 终止", OnCell(2, 7)).press(Qt::Key_Space)
                 .expectMessage("确认要终止").press(Qt::Key_Y)
                 // The keys leave the cell, which now reads 恢复: on the row's first cell.
                 .check("off 恢复", OnCell(2, 1))
                 // 覆盖部门 of 综合管理部经理 (row 1): 工程部 added in its window.
                 .press(Qt::Key_Up).press(Qt::Key_Right, 7).check("on 覆盖部门", OnCell(1, 8)).press(Qt::Key_Return)
                 .waitFor("the departments window", [] { return InFocusedWindow("Command1") && QApplication::activeModalWidget(); })
                 .tabTo("Command1").press(Qt::Key_Space).tabTo("Command5").press(Qt::Key_Space).expectFocus("TreeView1")
                 .press(Qt::Key_Home).press(Qt::Key_Right).press(Qt::Key_Down, 3).check("on 4", OnNodeStarting("$4"))
                 .press(Qt::Key_Return).expectFocus("Command5")
                 .tabTo("Command2").press(Qt::Key_Space).press(Qt::Key_Escape);
         },
         [](const Keyboard&) {
             EXPECT_EQ(StoredRows("select 部门, 岗位, 起草, 查看, 终止日期 is not null from 合同事务处理人 order by ID"),
                       "2|21|1|1|0; 7|71|1|0|1; 3|32|0|1|1; 7|72|1|1|0");
             EXPECT_EQ(StoredRows("select 部门 from 合同事务处理人覆盖部门 where 处理人ID = 1 order by 部门"), "4; 7; 8");
         }},
        {"合同类型设置: 02 renamed, a path added in its path window and the window closed by Ctrl+W, 05 deleted",
         "合同类型设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down).check("02 shown", Shows("Text2", "保洁外包合同"))
                 .tabTo("Text2").press(Qt::Key_A, Qt::ControlModifier).type("保洁服务外包合同")
                 .tabTo("Command1").press(Qt::Key_Space).expectMessage("你未设置对应科目").press(Qt::Key_Y)
                 // The path window of 02: a name typed into the new row, 保存 by Enter.
                 .tabTo("Command6").press(Qt::Key_Space)
                 .waitFor("the path window", [] { return QApplication::activeModalWidget() != nullptr; })
                 .tabTo("MSFlexGrid1").check("on the new row's name", OnCell(1, 2))
                 .type("保洁会签").expectFocus("Text1").press(Qt::Key_Return)  // on to 单级
                 .expectFocus("Text1").press(Qt::Key_Escape).expectFocus("MSFlexGrid1")
                 .press(Qt::Key_Right, 3).check("on 保存", OnCell(1, 6)).press(Qt::Key_Return)
                 .press(Qt::Key_W, Qt::ControlModifier)
                 .waitFor("the path window closed", [] { return QApplication::activeModalWidget() == nullptr; })
                 // 05 deleted.
                 .tabTo("MSFlexGrid1").press(Qt::Key_Down, 3).check("05 shown", Shows("Text1", "05"))
                 .tabTo("Command3").press(Qt::Key_Space).expectMessage("确定要删除吗").press(Qt::Key_Y);
         },
         [](const Keyboard&) {
             EXPECT_EQ(StoredRows("select 合同类型编号, 合同类型 from 合同类型 order by 合同类型编号"),
                       "01|设备维保合同; 02|保洁服务外包合同; 03|商铺租赁合同; 04|停车场经营合同");
             EXPECT_EQ(StoredRows("select 路径名称, 终止日期 is null from 合同会签路径设置 where 合同类型编号 = '02'"), "保洁会签|1");
         }},
    };
}

}  // namespace testsupport
