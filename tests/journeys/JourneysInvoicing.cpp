// Keyboard journeys through the invoicing windows.
#include "journeys/Journeys.h"

#include "platform/widgets/FlexGrid.h"
#include "shell/WindowHost.h"

#include <QApplication>

namespace testsupport {

// Builds the invoicing journeys. Each entry holds a title, the window it drives, a keystroke
// script and a check that reads back the stored rows or the recorded messages.
QVector<Journey> InvoicingJourneys()
{
    return {
        {"票据类型设置: rename FP02, add a receipt type, delete SJ01", "票据类型设置",
         [](Keyboard& k) {
             // Renames FP02, adds SJ02 as a receipt type and deletes SJ01. The Up reaches SJ01
             // only because the saved SJ02 stays current and sits directly below it.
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
             // Traced: FP02's 定额 1 and 份数 100 are never typed. SJ02 gets 份数 20, 收据 from the one
             // Down in Combo1, and 无票据编号 1 from the Space on Check4. SJ01 has no row left.
             EXPECT_EQ(StoredRows("select 票据类型代号, 票据类型, 定额, 份数, 类别, 无票据编号 from 票据类型 order by 票据类型代号"),
                       "FP01|增值税普通发票|0|50|发票|0; FP02|停车定额票|1|100|发票|0; SJ02|押金收据|0|20|收据|1");
         }},
        {"扫码支付接口设置: a new address, then a blank one kept by 否", "扫码支付接口设置",
         [](Keyboard& k) {
             // The address box has the focus on open, so Ctrl+A makes the typing replace the
             // stored address. Saving the emptied box asks whether to delete the setting, and N
             // declines.
             k.expectFocus("Text1").press(Qt::Key_A, Qt::ControlModifier).type("https://pay2.example.com/qr")
                 .tabTo("Command1").press(Qt::Key_Space)
                 .tabTo("Text1").press(Qt::Key_A, Qt::ControlModifier).press(Qt::Key_Delete)
                 .tabTo("Command1").press(Qt::Key_Space)
                 .expectMessage("确认要删除扫码支付接口URL设置").press(Qt::Key_N)
                 .tabTo("Command2").press(Qt::Key_Space)
                 .waitFor("the window closed", [] { return !OpenInstance("frm扫码支付接口设置"); });
         },
         [](const Keyboard&) {
             // There is no where clause, so the table must hold this one row only: the blank save
             // answered with N left the new address in place.
             EXPECT_EQ(StoredRows("select 名称, 值 from Quillon表 order by ID"), "扫码支付接口URL|https://pay2.example.com/qr");
         }},
        {"电子发票接口设置: 设置 refuses an empty address, then stores one", "电子发票接口设置",
         [](Keyboard& k) {
             // Command2 has the focus on open, so 设置 is pressed before any address is typed. The
             // Return only dismisses the refusal.
             k.expectFocus("Command2").tabTo("Command1").press(Qt::Key_Space)
                 .expectMessage("请输入URL").press(Qt::Key_Return)
                 .tabTo("Text1").type("https://einvoice.example.com/api")
                 .tabTo("Command1").press(Qt::Key_Space);
         },
         [](const Keyboard& k) {
             // Exactly one message is expected, so the second 设置, with an address, must raise
             // none.
             EXPECT_EQ(k.messageTexts(), QStringList{"请输入URL"});
             // Filtered by 名称, so other rows in the table don't affect the check.
             EXPECT_EQ(StoredRows("select 名称, 值 from Quillon表 where 名称 = '电子发票接口URL'"),
                       "电子发票接口URL|https://einvoice.example.com/api");
         }},
        {"开票服务器及纳税人设置: a port out of range refused, then the port and the name saved", "开票服务器及纳税人设置",
         [](Keyboard& k) {
             // 99999 is above 65535, so the first save is refused. After Return the focus is back
             // on the port box, and the name typed before the refusal is kept for the second save.
             k.tabTo("Text1(1)").press(Qt::Key_A, Qt::ControlModifier).type("99999")
                 .tabTo("Text1(3)").press(Qt::Key_A, Qt::ControlModifier).type("华庭物业服务有限公司")
                 .tabTo("Command1").press(Qt::Key_Space)
                 .expectMessage("端口号必须是1到65535之间的整数").press(Qt::Key_Return)
                 .expectFocus("Text1(1)").press(Qt::Key_A, Qt::ControlModifier).type("8443")
                 .tabTo("Command1").press(Qt::Key_Space)
                 .expectMessage("开票服务器及纳税人信息已保存").press(Qt::Key_Return)
                 .tabTo("Command2").press(Qt::Key_Space)
                 .waitFor("the window closed", [] { return !OpenInstance("frm开票服务器及纳税人设置"); });
         },
         [](const Keyboard&) {
             EXPECT_EQ(StoredRows("select 开票服务器域名, 服务器端口号, 纳税人名称 from 开票服务器及纳税人设置"),
                       "192.0.2.10|8443|华庭物业服务有限公司");
         }},
        {"管理处对应税控钥匙设置: 金桂园's key changed, 滨江花园 given one, 翠湖苑's deleted", "管理处对应税控钥匙设置",
         [](Keyboard& k) {
             // 滨江花园 has no key, so its first save is refused with the focus on the empty key box,
             // which needs no Ctrl+A. Home brings 翠湖苑 back for the delete.
             k.tabTo("List1").press(Qt::Key_Down)  // 翠湖苑 is shown; ↓ shows 金桂园
                 .tabTo("Text1(2)").press(Qt::Key_A, Qt::ControlModifier).type("661500000022")
                 .tabTo("Text1(3)").press(Qt::Key_A, Qt::ControlModifier).type("key22")
                 .tabTo("Command1").press(Qt::Key_Space)
                 .expectMessage("管理处【金桂园】的税控钥匙信息已保存").press(Qt::Key_Return)
                 .tabTo("List1").press(Qt::Key_Down)  // 滨江花园, without a key
                 .tabTo("Command1").press(Qt::Key_Space)
                 .expectMessage("税控钥匙标识(开票终端标识)不能为空").press(Qt::Key_Return)
                 .expectFocus("Text1(2)").type("661500000003")
                 .tabTo("Text1(3)").type("key3")
                 .tabTo("Command1").press(Qt::Key_Space)
                 .expectMessage("管理处【滨江花园】的税控钥匙信息已保存").press(Qt::Key_Return)
                 .tabTo("List1").press(Qt::Key_Home)
                 .tabTo("Command3").press(Qt::Key_Space)
                 .expectMessage("您确定要删除管理处").press(Qt::Key_Y)
                 .expectMessage("管理处【翠湖苑】的税控钥匙信息已删除").press(Qt::Key_Return)
                 .press(Qt::Key_W, Qt::ControlModifier)
                 .waitFor("the window closed", [] { return !OpenInstance("frm管理处对应税控钥匙设置"); });
         },
         [](const Keyboard&) {
             // A null shows as -, and the last column is 1 while no 删除日期 is set. After its delete,
             // 翠湖苑 keeps its row with both key fields null and a date set.
             EXPECT_EQ(StoredRows("select 管理处代号, 管理处名称, coalesce(税控钥匙标识, '-'), coalesce(税控钥匙密码, '-'),"
                                  " 删除日期 is null from 开票管理处对应税控钥匙设置 order by 管理处代号"),
                       "01|翠湖苑|-|-|0; 02|金桂园|661500000022|key22|1; 03|滨江花园|661500000003|key3|1");
         }},
        {"增票开票项目设置: 翠湖苑's 停车费 renamed and rated, its subject from the panel, saved and applied to 金桂园",
         "增票开票项目设置",
         [](Keyboard& k) {
             // From 停车费's row, Right 4 reaches the item-name cell. The Return after 税率 leaves the
             // editor, and Left 3 counts from there to 应税科目. The subject tree is entered at Home
             // with 2221 typed.
             k.tabTo("Combo1").press(Qt::Key_Down)  // 01 翠湖苑
                 .tabTo("MSFlexGrid1").press(Qt::Key_Down, 2)  // 2 停车费
                 .press(Qt::Key_Right, 4)  // 税控盘对应项目名称
                 .press(Qt::Key_Return).expectFocus("Text1")
                 .press(Qt::Key_A, Qt::ControlModifier).type("停车服务费").press(Qt::Key_Return)  // on to 税率
                 .press(Qt::Key_A, Qt::ControlModifier).type("6").press(Qt::Key_Return)
                 .expectFocus("MSFlexGrid1").press(Qt::Key_Left, 3)  // 应税科目
                 .press(Qt::Key_Return).press(Qt::Key_F4)  // its … button: the subject panel
                 .expectFocus("TreeView1").press(Qt::Key_Home).type("2221").press(Qt::Key_Right)
                 .press(Qt::Key_Down).press(Qt::Key_Right).press(Qt::Key_Down, 2)  // 22210102 销项税额
                 .press(Qt::Key_Return)
                 .expectFocus("MSFlexGrid1")  // back on the subject's cell
                 .tabTo("Command1").press(Qt::Key_Space)
                 .tabTo("Label2(0)").press(Qt::Key_Space)  // 应用到其他项目
                 .expectFocus("List1").press(Qt::Key_Down).press(Qt::Key_Space)  // 02 金桂园 ticked
                 .tabTo("Command4").press(Qt::Key_Space)
                 .expectMessage("是否要继续应用").press(Qt::Key_Y)
                 .expectMessage("应用到其他项目完成").press(Qt::Key_Return)
                 .expectFocus("Label2(0)");  // the panel has closed
         },
         [](const Keyboard&) {
             // Both offices must show the same three items, 02's copied by 应用到其他项目, and << tags a
             // failure with the office. DH sorts as text, so 11 falls between 1 and 2.
             for (const char* office : {"01", "02"})
                 EXPECT_EQ(StoredRows("select DH, SKDH, SKXM, 税率, coalesce(应税科目, '-') from 税控盘收费项目设置"
                                      " where 管理处 = ? order by DH",
                                      {QString::fromLatin1(office)}),
                           "1|304080101|物业管理服务|6|22210102; 11|304080199|其他物业服务|6|22210102; "
                           "2|304050201|停车服务费|6|22210102")
                     << office;
         }},
    };
}

}  // namespace testsupport
