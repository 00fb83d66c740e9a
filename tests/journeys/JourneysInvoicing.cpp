// Keyboard journeys through the invoicing windows.
#include "journeys/Journeys.h"

namespace testsupport {

QVector<Journey> InvoicingJourneys()
{
    return {
        {"票据类型设置: rename FP02, add a receipt type, delete SJ01", "票据类型设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down)  // FP01 is shown; ↓ shows FP02
                 .tabTo("Text2").press(Qt::Key_A, Qt::ControlModifier).type("停车定额票")
                 .tabTo("Command2").press(Qt::Key_Space)
                 .tabTo("Command1").press(Qt::Key_Space)  // 新增: the focus goes to the code
                 .expectFocus("Text1").type("SJ02")
                 .tabTo("Text2").type("押金收据")
                 .tabTo("Text4").type("20")
                 .tabTo("Combo1").press(Qt::Key_Down)  // 收据
                 .tabTo("Check4").press(Qt::Key_Space)
                 .tabTo("Command2").press(Qt::Key_Space)
                 .tabTo("MSFlexGrid1").press(Qt::Key_Up)  // SJ01, above the new SJ02
                 .tabTo("Command3").press(Qt::Key_Space)
                 .expectMessage("是否确认要删除SJ01").press(Qt::Key_Y);
         },
         [](const Keyboard&) {
             EXPECT_EQ(StoredRows("select 票据类型代号, 票据类型, 定额, 份数, 类别, 无票据编号 from 票据类型 order by 票据类型代号"),
                       "FP01|增值税普通发票|0|50|发票|0; FP02|停车定额票|1|100|发票|0; SJ02|押金收据|0|20|收据|1");
         }},
    };
}

}  // namespace testsupport
