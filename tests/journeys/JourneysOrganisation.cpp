// Keyboard journeys through the organisation windows.
#include "journeys/Journeys.h"

namespace testsupport {

QVector<Journey> OrganisationJourneys()
{
    return {
        {"房屋性质设置: rename 02, add 11, delete it again", "房屋性质设置",
         [](Keyboard& k) {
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
             EXPECT_EQ(StoredRows("select FWXZ_DH, FWXZ_XZ from FWXZK order by FWXZ_DH"),
                       "01|住宅; 02|商业用房; 03|写字楼; 10|公寓; 9|车位");
         }},
    };
}

}  // namespace testsupport
