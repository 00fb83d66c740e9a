// Keyboard journeys through the accounting windows.
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include <QApplication>
#include <QElapsedTimer>

#include <memory>

namespace testsupport {
namespace {
// A tree's type-ahead adds the keys typed within a moment to one search: a user's next
// search starts after a pause, and so does the journey's.
// In an open subject tree: finds the top subject by typing its code, opens every level
// below it (*), then finds the subject by its code and takes it.
void PickSubject(Keyboard& k, const QString& top, const QString& code)
{
    PauseBeforeSearch(k);
    k.type(top).press(Qt::Key_Asterisk);
    PauseBeforeSearch(k);
    k.type(code).press(Qt::Key_Return);
}
}  // namespace

QVector<Journey> AccountingJourneys()
{
    return {
        {"收费项目设置: rename 停车费 and pick its subjects, add 20 through F4, delete 10", "收费项目设置",
         [](Keyboard& k) {
             // Rows 1 2 3 10 11 12 13, then the add row, which is current.
             k.tabTo("Grid1").press(Qt::Key_Up, 6)  // 2 停车费
                 .tabTo("Text1(1)").press(Qt::Key_A, Qt::ControlModifier).type("停车服务费")
                 .tabTo("Command5").press(Qt::Key_Space)  // its subject 600102 highlighted
                 .expectFocus("TreeView1").press(Qt::Key_Down).press(Qt::Key_Return)  // 600103
                 .expectFocus("Command5")
                 .tabTo("Command4").press(Qt::Key_Space);
             PickSubject(k, "2221", "22210102");
             k.tabTo("Command1").press(Qt::Key_Space)
                 // Saved: 停车服务费 stays chosen; the add row below 13 takes the next item.
                 .tabTo("Grid1").press(Qt::Key_Down, 6)
                 .tabTo("Text1(0)").type("20").press(Qt::Key_Return)
                 .type("电梯费").press(Qt::Key_Return)
                 .type("电梯").tabTo("Text2").press(Qt::Key_F4);
             PickSubject(k, "6001", "600101");
             k.tabTo("Text1(3)").type("9")
                 .tabTo("Text4").press(Qt::Key_Down, Qt::AltModifier);
             PickSubject(k, "2221", "22210102");
             k.tabTo("Command1").press(Qt::Key_Space)
                 // From 20, saved and chosen, to 10 (11 is an office's invoicing item: it stays).
                 .tabTo("Grid1").press(Qt::Key_Up, 4)
                 .tabTo("Command2").press(Qt::Key_Space)
                 .expectMessage("确认要删除（10）项目").press(Qt::Key_Y);
         },
         [](const Keyboard&) {
             EXPECT_EQ(StoredRows("select DH, XM, 对应科目, 显示名称, 税率, 应税科目 from SetupSFXM where 押金 = 0 "
                                  "order by length(DH), DH"),
                       "1|物业管理费|600101|物业费|6|22210102; 2|停车服务费|600103|停车费|0|22210102; "
                       "3|有偿维修费|600103|维修费|0|; 11|装修垃圾清运费|600103|垃圾清运|0|; 20|电梯费|600101|电梯|9|22210102");
         }},
        {"押金项目设置: 13's display name and subjects by its buttons, add the proposed 14 through F4, delete 12",
         "押金项目设置",
         [](Keyboard& k) {
             // Rows 12 13, then the add row, current, with the code 14 proposed.
             k.tabTo("Grid1").press(Qt::Key_Up)  // 13 门禁卡押金
                 .tabTo("Text3").press(Qt::Key_A, Qt::ControlModifier).type("门禁押金")
                 .tabTo("Command5").press(Qt::Key_Space);
             PickSubject(k, "2241", "224102");
             k.expectFocus("Command5").tabTo("Command4").press(Qt::Key_Space);
             PickSubject(k, "2221", "22210101");
             k.tabTo("Command1").press(Qt::Key_Space)
                 // Saved: 13 stays chosen; the add row below it proposes 14.
                 .tabTo("Grid1").press(Qt::Key_Down)
                 .tabTo("Text1(1)").type("钥匙押金").tabTo("Text3").type("钥匙")
                 .tabTo("Text2").press(Qt::Key_F4);
             PickSubject(k, "2241", "224101");
             k.tabTo("Command1").press(Qt::Key_Space)
                 .tabTo("Grid1").press(Qt::Key_Up, 2)  // from 14, saved and chosen, to 12
                 .tabTo("Command2").press(Qt::Key_Space)
                 .expectMessage("您确定要删除【12】押金项目吗？").press(Qt::Key_Y);
         },
         [](const Keyboard&) {
             EXPECT_EQ(StoredRows("select DH, XM, 对应科目, 显示名称, 收费类别, 票据类型, 应税科目 from SetupSFXM "
                                  "where 押金 = 1 order by length(DH), DH"),
                       "13|门禁卡押金|224102|门禁押金|押金|收据|22210101; 14|钥匙押金|224101|钥匙|押金|收据|");
         }},
        {"会计科目设置: 1122 renamed, its category and tax subject from the pickers, 1003 added, 1003 deleted",
         "会计科目设置",
         [](Keyboard& k) {
             k.tabTo("TreeView1");
             PauseBeforeSearch(k);
             k.type("1122")  // shown as a click shows it
                 .tabTo("Text1(1)").press(Qt::Key_A, Qt::ControlModifier).type("应收款项")
                 .tabTo("comSave").press(Qt::Key_Space)
                 .tabTo("Command5").press(Qt::Key_Space)
                 .expectFocus("List1").press(Qt::Key_Home).press(Qt::Key_Down).press(Qt::Key_Return)  // the second category
                 .expectFocus("Command5")
                 .tabTo("Command6").press(Qt::Key_Space)
                 .expectFocus("TreeView2");
             PickSubject(k, "2221", "22210102");
             k.expectFocus("Command6")
                 .tabTo("Command4").press(Qt::Key_Space)
                 .tabTo("comAdd").press(Qt::Key_Space)  // 一级新增
                 .expectFocus("Text1(0)").type("1003").tabTo("Text1(1)").type("其他货币资金")
                 .tabTo("comSave").press(Qt::Key_Space)
                 .expectMessage("是否继续新增").press(Qt::Key_N)
                 .tabTo("TreeView1");
             PauseBeforeSearch(k);
             k.type("1003")
                 .tabTo("comDel").press(Qt::Key_Space)
                 .expectMessage("是否要删除  科目代号为= 1003的信息").press(Qt::Key_Y)
                 .expectMessage("删除成功").press(Qt::Key_Return);
         },
         [](const Keyboard&) {
             EXPECT_EQ(StoredRows("select 科目代号, 科目名称, 费用类别 from 财务科目 where 科目代号 in ('1122', '1003')"),
                       "1122|应收款项|办公费");
             EXPECT_EQ(StoredRows("select 类别, 税额科目 from 科目类别 where 类别 = '办公费'"), "办公费|22210102");
         }},
        {"收费方式设置: 银行转账 given a fee and its subject from the tree, 云闪付 added, 支票 deleted", "收费方式设置",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid2").press(Qt::Key_Down, 3)  // 银行转账
                 .tabTo("Check1").press(Qt::Key_Space)
                 .tabTo("Text1(1)").type("0.2")
                 .tabTo("Command4").press(Qt::Key_Space)
                 .expectFocus("TreeView1");
             PauseBeforeSearch(k);
             k.type("660301").press(Qt::Key_Return)
                 .expectFocus("Command4")
                 .tabTo("Text1(3)").press(Qt::Key_A, Qt::ControlModifier).type("公户")
                 .tabTo("Command2").press(Qt::Key_Space)
                 .expectMessage("修改成功").press(Qt::Key_Return)
                 .tabTo("Command1").press(Qt::Key_Space)  // 新增
                 .tabTo("Text1(0)").type("云闪付")
                 .tabTo("Command2").press(Qt::Key_Space)
                 .expectMessage("新增成功").press(Qt::Key_Return)
                 .tabTo("MSFlexGrid2").press(Qt::Key_Up, 4)  // from 云闪付 to 支票
                 .tabTo("Command3").press(Qt::Key_Space)
                 .expectMessage("确定要删除支票").press(Qt::Key_Y)
                 .expectMessage("删除成功").press(Qt::Key_Return);
         },
         [](const Keyboard&) {
             EXPECT_EQ(StoredRows("select 收款方式, 手续费, 费率, 对应科目, 备注 from 收款方式列表 order by ID"),
                       "现金|0|||; 银行转账|1|0.2|660301|公户; POS刷卡|1|0.6|660301|银联POS机; "
                       "网络支付|1|0.38|660301|微信及支付宝; 云闪付|0|||");
         }},
        {"收费年月性质对应科目设置: 停车费 预收明年 given 112202 by the subject window, 收历年 added, 收当年 deleted",
         "收费年月性质对应科目设置",
         [](Keyboard& k) {
             k.tabTo("Combo2").press(Qt::Key_Down, 2)  // 停车收费: 收当年, 预收明年
                 .tabTo("MSFlexGrid1").press(Qt::Key_Down, 2)  // 预收明年
                 .tabTo("Command5").press(Qt::Key_Space)
                 .expectFocus("TreeView1");
             PickSubject(k, "1122", "112202");  // Enter in the tree takes it, as 选择 does
             k.expectFocus("Command5")
                 .tabTo("Command2").press(Qt::Key_Space)
                 .tabTo("Command1").press(Qt::Key_Space)  // 新增: the item kept, the nature to choose
                 .expectFocus("Option1(0)").press(Qt::Key_Space)  // 收历年
                 .tabTo("Command5").press(Qt::Key_Space);
             PickSubject(k, "1122", "112202");
             k.tabTo("Command2").press(Qt::Key_Space)
                 .tabTo("MSFlexGrid1").press(Qt::Key_Up, 2)  // from the new 收历年 to 收当年
                 .tabTo("Command3").press(Qt::Key_Space)
                 .expectMessage("是否要删除“停车费 收当年”").press(Qt::Key_Y);
         },
         [](const Keyboard&) {
             EXPECT_EQ(StoredRows("select 收费项目代号, 性质, 对应科目代号 from 收款年月性质对应科目设置 "
                                  "where 收费项目代号 = '2' order by 性质"),
                       "2|收历年|112202; 2|预收明年|112202");
         }},
        {"会计科目类别设置: 培训费 added, 办公费 renamed with its tax subject picked, a subject linked in its 设置 panel, "
         "业务招待费 ended",
         "会计科目类别设置",
         [](Keyboard& k) {
             // 业务招待费 办公费 差旅费 维修费, then the blank row, whose name is being edited.
             k.expectFocus("Text1").type("培训费")
                 .press(Qt::Key_Return).expectFocus("MSFlexGrid1")
                 .press(Qt::Key_Right, 3).press(Qt::Key_Return)  // 保存
                 .expectMessage("已保存").press(Qt::Key_Return)
                 .expectFocus("MSFlexGrid1")  // 培训费 stays chosen, the blank row below it
                 .press(Qt::Key_Up, 3).press(Qt::Key_Home)  // 办公费's name
                 .press(Qt::Key_F2).expectFocus("Text1").press(Qt::Key_A, Qt::ControlModifier).type("办公用品费")
                 .press(Qt::Key_Return).press(Qt::Key_Right).press(Qt::Key_Return)  // its tax subject: Enter opens the picker
                 .expectFocus("TreeView1").press(Qt::Key_Escape)  // the subject window closed unused
                 .expectFocus("MSFlexGrid1").press(Qt::Key_F2)  // the … button alone, pressed by Space
                 .tabTo("Command2").press(Qt::Key_Space)
                 .expectFocus("TreeView1");
             PickSubject(k, "2221", "22210102");  // Enter in the tree takes it, as 选择 does
             k.expectFocus("MSFlexGrid1").press(Qt::Key_Right, 2).press(Qt::Key_Return)  // 保存
                 .expectMessage("已保存").press(Qt::Key_Return)
                 .press(Qt::Key_Left).press(Qt::Key_Return)  // 设置: the panel of 办公用品费's subjects
                 .expectFocus("MSFlexGrid2")
                 .tabTo("Command1").press(Qt::Key_Space)  // the … of its blank row
                 .expectFocus("TreeView1");
             PickSubject(k, "6602", "660205");
             k.expectFocus("Command1").tabTo("MSFlexGrid2", true).press(Qt::Key_Right).press(Qt::Key_Return)  // 保存
                 .press(Qt::Key_Escape)  // closes the panel
                 .expectFocus("MSFlexGrid1")
                 .press(Qt::Key_Up).press(Qt::Key_Right, 2).press(Qt::Key_Return)  // 业务招待费's 终止
                 .expectMessage("确认要终止业务招待费这个类别").press(Qt::Key_Y)
                 .expectMessage("已终止").press(Qt::Key_Return);
         },
         [](const Keyboard&) {
             EXPECT_EQ(StoredRows("select 类别, ifnull(税额科目, ''), 终止 from 科目类别 order by ID"),
                       "差旅费|22210101|0; 办公用品费|22210102|0; 业务招待费||1; 维修费|22210101|0; 通讯费||1; 培训费||0");
             EXPECT_EQ(StoredRows("select 科目代号 from 科目类别对应科目 where 类别 = '办公用品费' order by 科目代号"),
                       "660202; 660205");
         }},
    };
}

}  // namespace testsupport
