// Keyboard journeys through the document windows.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "support/Gestures.h"

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/TreeView.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace testsupport {


QVector<Journey> DocumentJourneys()
{
    return {
        {"文件紧急程度及处理时限设置: 紧急 gets 36 hours and an exempt post, 缓办 added, 普通 deleted",
         "文件紧急程度及处理时限设置",
         [](Keyboard& k) {
             // 紧急 (row 2): typing over its limit edits it, Enter goes on to the posts cell.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2).press(Qt::Key_Right).check("on 紧急's limit", OnCell(2, 2))
                 .type("36").expectFocus("Text1").check("typed over", Shows("Text1", "36"))
                 .press(Qt::Key_Return).expectFocus("Text1")
                 // The posts panel from the cell's button: F4, then the tree has the keys.
                 .press(Qt::Key_F4).expectFocus("TreeView1")
                 .press(Qt::Key_Escape).expectFocus("Text1").check("Esc closed the panel", Closed("Picture1"))
                 .tabTo("Command7").press(Qt::Key_Space).expectFocus("TreeView1")
                 .press(Qt::Key_Home).press(Qt::Key_Right).press(Qt::Key_Down).press(Qt::Key_Right).press(Qt::Key_Down, 2)
                 .check("on 22", OnNodeStarting("G22")).press(Qt::Key_Space).press(Qt::Key_Return)
                 .expectFocus("MSFlexGrid1").check("the panel closed", Closed("Picture1"))
                 // A new level: its name, Enter, its limit, 保存.
                 .tabTo("Command3").press(Qt::Key_Space).expectFocus("Text1").type("缓办").press(Qt::Key_Return)
                 .press(Qt::Key_A, Qt::ControlModifier).type("120")
                 .tabTo("Command4").press(Qt::Key_Space)
                 // 缓办 (row 5) saved and chosen; 普通 (row 4) above it deleted.
                 .tabTo("MSFlexGrid1").check("on 缓办", OnCell(5, 1)).press(Qt::Key_Up).check("on 普通", OnCell(4, 1))
                 .tabTo("Command5").press(Qt::Key_Space).expectMessage("是否要删除普通").press(Qt::Key_Y);
         },
         [](const Keyboard&) {
             EXPECT_EQ(StoredRows("select 序, 紧急程度, 时限, ifnull(岗位, ''), ifnull(岗位编号, '') from XZ紧急程度 order by 序"),
                       "1|特急|4|总经理|财务部经理|11|31; 2|紧急|36|信息系统管理员|22; 3|一般|72||; 4|缓办|120||");
         }},
        {"印章设置: 公司公章 changed through both pickers, then ended with a reason; the panel's Esc and 取消",
         "印章设置",
         [](Keyboard& k) {
             // The query's department panel: it opens to the keys, Esc and 取消 give them back to ….
             k.tabTo("Command9").press(Qt::Key_Space).expectFocus("TreeView1")
                 .press(Qt::Key_Escape).expectFocus("Command9").check("Esc closed the panel", Closed("Picture4"))
                 .press(Qt::Key_Space).expectFocus("TreeView1").tabTo("Command11").press(Qt::Key_Space)
                 .expectFocus("Command9").check("取消 closed the panel", Closed("Picture4"))
                 // 公司公章, the second seal: its height, its department and post from the pickers.
                 .tabTo("MSFlexGrid1").press(Qt::Key_Down, 2).check("公司公章 shown", Shows("Text2", "公司公章"))
                 .tabTo("Text3").press(Qt::Key_A, Qt::ControlModifier).type("4.5")
                 .tabTo("Command1").press(Qt::Key_Space).expectFocus("TreeView1")
                 .check("on its own 综合管理部", OnNodeStarting("$2")).press(Qt::Key_Down).check("on 财务部", OnNodeStarting("$3"))
                 .press(Qt::Key_Return).expectFocus("Command1").check("财务部 taken", Shows("Text5", "3 财务部"))
                 .tabTo("Command2").press(Qt::Key_Space).expectFocus("List1").press(Qt::Key_Down).press(Qt::Key_Return)
                 .expectFocus("Command2").check("财务部经理 taken", Shows("Text6", "31 财务部经理"))
                 .tabTo("Command6").press(Qt::Key_Space)
                 // Ended, with the reason typed into its panel.
                 .tabTo("Command7").press(Qt::Key_Space).expectMessage("是否要停止使用公司公章").press(Qt::Key_Y)
                 .expectFocus("Text11").type("换新章").tabTo("Command13").press(Qt::Key_Space)
                 .expectFocus("MSFlexGrid1").check("the reason panel closed", Closed("Picture5"));
         },
         [](const Keyboard&) {
             EXPECT_EQ(StoredRows("select 名称, 高度, 宽度, 部门, 岗位, ifnull(作废原因, '') from XZ印章设置 where 名称 like '公司%' order by 名称"),
                       "公司公章|4.5|4|3|31|换新章; 公司合同专用章|4.2|4.2|2|21|");
         }},
        {"印章设置: a new seal added by keys, its picture chosen from the pane with Space",
         "印章设置",
         [](Keyboard& k) {
             k.tabTo("Command5").press(Qt::Key_Space)
                 .tabTo("Text2").type("TestSeal").tabTo("Text3").type("4").tabTo("Text4").type("3.5")
                 .tabTo("Command1").press(Qt::Key_Space).expectFocus("TreeView1")
                 .press(Qt::Key_Home).press(Qt::Key_Right).press(Qt::Key_Down, 2).check("on 财务部", OnNodeStarting("$3"))
                 .press(Qt::Key_Return).expectFocus("Command1")
                 .tabTo("Command2").press(Qt::Key_Space).expectFocus("List1").press(Qt::Key_Down).press(Qt::Key_Return)
                 // The pane, as its caption's click: the file dialog answers with the picture.
                 // The caption tells the key as well as the click.
                 .check("the caption names Space", [] {
                     auto* hint = InFocusedWindow<QLabel>("Label2");
                     return hint && hint->isVisible() && hint->text().contains(QStringLiteral("空格键"))
                                ? QString()
                                : QStringLiteral("the caption reads \"") + (hint ? hint->text() : QString()) + "\"";
                 })
                 .tabTo("Picture2").press(Qt::Key_Space)
                 .check("the picture is shown", [] {
                     auto* shown = InFocusedWindow<QLabel>("Picture3");
                     return shown && shown->pixmap().size() == QSize(40, 30) ? QString() : QStringLiteral("no picture shown");
                 })
                 // The stop after the pane is a box the user sees, not the caption.
                 .press(Qt::Key_Tab).expectFocus("Text2")
                 .tabTo("Command6").press(Qt::Key_Space)
                 .waitFor("the seal listed", [] {
                     auto* list = InFocusedWindow<FlexGrid>("MSFlexGrid1");
                     return list && GridRowOf(list, 1, "TestSeal") > 0;
                 });
         },
         [](const Keyboard& k) {
             EXPECT_TRUE(k.messageTexts().isEmpty()) << k.messageTexts().join(" / ").toStdString();
             EXPECT_EQ(StoredRows("select 名称, 高度, 宽度, 部门, 岗位 from XZ印章设置 where 名称 = 'TestSeal'"), "TestSeal|4|3.5|3|31");
             const QVariant stored = Db::Scalar(QStringLiteral("select 文件 from XZ印章设置 where 名称 = 'TestSeal'"));
             EXPECT_EQ(QImage::fromData(stored.toByteArray()).size(), QSize(40, 30));
         },
         [] {
             // The picture the file dialog hands over.
             static QTemporaryDir dir;
             const QString file = dir.filePath(QStringLiteral("seal.bmp"));
             QImage picture(40, 30, QImage::Format_RGB32);
             picture.fill(Qt::red);
             picture.save(file);
             SetFileDialogHandler([file](const FileDialogRequest&) { return file; });
         }},
        {"文件类型及名称设置: 费用请示 renamed, 新增 and 取消 on the types clear the name part, type 03 added and deleted",
         "文件类型及名称设置",
         [](Keyboard& k) {
             // Type 01, its third name.
             k.tabTo("MSFlexGrid1").press(Qt::Key_Down).check("01 shown", Shows("Text1", "01"))
                 .tabTo("MSFlexGrid2").press(Qt::Key_Down, 3).check("XZ003 shown", Shows("Text3", "XZ003"))
                 .tabTo("Text4").press(Qt::Key_A, Qt::ControlModifier).type("费用请示单")
                 .tabTo("Command5").press(Qt::Key_Space)
                 // 新增 then 取消 on the types: the name part shows nothing of XZ003.
                 .tabTo("Command1").press(Qt::Key_Space).expectFocus("Text1")
                 .tabTo("Command1").press(Qt::Key_Space)
                 .check("no name shown", Shows("Text3", "")).check("no rule shown", Shows("Text7", ""))
                 // A new type 03, then deleted again.
                 .tabTo("Command1").press(Qt::Key_Space).expectFocus("Text1").type("03")
                 .tabTo("Text2").type("人事文件").tabTo("Command2").press(Qt::Key_Space)
                 .check("03 shown", Shows("Text1", "03"))
                 .tabTo("Command3").press(Qt::Key_Space);
         },
         [](const Keyboard&) {
             EXPECT_EQ(StoredRows("select 类型编号, 类型名称 from XZ文件类型 order by 类型编号"), "01|行政公文; 02|合同文件类");
             EXPECT_EQ(StoredRows("select 文件名称 from XZ文件名称 where 文件编号 = 'XZ003'"), "费用请示单");
         }},
    };
}

}  // namespace testsupport
