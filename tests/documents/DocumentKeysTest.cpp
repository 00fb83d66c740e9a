// The document windows by keys alone, in the main window as a user meets them: keys go
// only to the focused widget, and every message box is shown for real and answered by keys.
#include "support/DemoFixture.h"
#include "support/Keyboard.h"

#include "app/MDIForm1.h"
#include "documents/FrmXZ文件类型及名称设置.h"
#include "shell/WindowHost.h"

#include <QApplication>
#include <QFile>
#include <QTest>

using namespace testsupport;

namespace {

class DocumentKeys : public MainWindowTest {};

// The focus is inside the window of this objectName.
Keyboard& InWindow(Keyboard& k, const QString& window)
{
    return k.waitFor(window, [window] {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w->objectName() == window)
                return true;
        return false;
    });
}

// 文件类型及名称设置 from the menu, type 01 and its document n (XZ001 …) chosen by keys.
Keyboard& ToDocument(Keyboard& k, int n)
{
    k.menu(QStringLiteral("文件类型及名称设置"));
    return InWindow(k, QStringLiteral("FrmXZ文件类型及名称设置"))
        .tabTo("MSFlexGrid1").press(Qt::Key_Down).tabTo("MSFlexGrid2").press(Qt::Key_Down, n);
}

// The routing window of XZ001, from the hub's 流程设置.
Keyboard& ToRoute(Keyboard& k)
{
    ToDocument(k, 1).tabTo("Command7").press(Qt::Key_Space);
    return InWindow(k, QStringLiteral("frmXZ文件默认流转路径设置"));
}

}  // namespace

// A step deleted leaves the keys on the list it left, with no step chosen. Esc closes the
// window (once its picker is closed), as 关闭 does, and the keys go back to 流程设置.
TEST_F(DocumentKeys, TheRoutingWindowAfterADeleteAndOnClosing)
{
    Keyboard k;
    ToRoute(k)
        .tabTo("MSFlexGrid2").press(Qt::Key_Down)
        .tabTo("Command8").press(Qt::Key_Space)
        .expectMessage("确定要删除流转环节").press(Qt::Key_Y)
        .expectFocus("MSFlexGrid2")
        // Esc in the open picker closes the picker alone.
        .tabTo("Text13").press(Qt::Key_F4).expectFocus("TreeView1").press(Qt::Key_Escape).expectFocus("Text13")
        .press(Qt::Key_Escape);
    InWindow(k, QStringLiteral("FrmXZ文件类型及名称设置")).expectFocus("Command7")
        .press(Qt::Key_Space);
    InWindow(k, QStringLiteral("frmXZ文件默认流转路径设置")).tabTo("Command1").press(Qt::Key_Space);
    InWindow(k, QStringLiteral("FrmXZ文件类型及名称设置")).expectFocus("Command7");
    ASSERT_TRUE(k.run()) << k.failure().toStdString() << "; " << k.messageTexts().join(" / ").toStdString();
    EXPECT_EQ(count("XZ文件默认流转路径设置", "文件编号 = 'XZ001'"), 2);
}

// The attachment pane: after a delete the keys go on in its list; after a save the saved
// template is the chosen one and the keys are on its list, never on 退出.
TEST_F(DocumentKeys, TheAttachmentPaneAfterADeleteAndASave)
{
    QFile file(tempPath("范文.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("范文");
    file.close();
    Keyboard k;
    ToDocument(k, 1)
        .tabTo("MSFlexGrid3").press(Qt::Key_Down)
        .tabTo("Command9").press(Qt::Key_Space)
        .expectFocus("MSFlexGrid3")
        .tabTo("Command11").press(Qt::Key_Space).expectFocus("Text6").type("新范文")
        .tabTo("Combo1").press(Qt::Key_Down)
        .tabTo("Text5").type(file.fileName())
        .tabTo("Command10").press(Qt::Key_Space)
        .expectFocus("MSFlexGrid3");
    ASSERT_TRUE(k.run()) << k.failure().toStdString() << "; " << k.messageTexts().join(" / ").toStdString();
    EXPECT_EQ(count("XZ文件附件模板", "文件编号 = 'XZ001'"), 1);
    auto* hub = static_cast<FrmXZ文件类型及名称设置*>(OpenInstance(FrmXZ文件类型及名称设置::ClassName()));
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->ChosenAttachmentId(), scalar("select ID from XZ文件附件模板 where 模板标题 = '新范文'").toLongLong());
    EXPECT_EQ(hub->Text6->text(), "新范文");
}

// 文件紧急程度及处理时限设置: the question answered by keys, the keys then on the list.
TEST_F(DocumentKeys, TheUrgencyLevelsAfterADelete)
{
    Keyboard k;
    k.menu(QStringLiteral("文件紧急程度及处理时限设置"));
    InWindow(k, QStringLiteral("frm文件紧急程度及处理时限设置"))
        .tabTo("MSFlexGrid1").press(Qt::Key_Down, 4)
        .tabTo("Command5").press(Qt::Key_Space)
        .expectMessage("是否要删除").press(Qt::Key_Y)
        .expectFocus("MSFlexGrid1");
    ASSERT_TRUE(k.run()) << k.failure().toStdString() << "; " << k.messageTexts().join(" / ").toStdString();
    EXPECT_EQ(count("XZ紧急程度"), 3);
}

// The hub's modal children of XZ003 close by Esc and give the keys back to the button
// that opened them.
TEST_F(DocumentKeys, TheHubsChildWindowsGiveTheKeysBackToTheirButtons)
{
    const struct {
        const char* button;
        const char* window;
    } children[] = {
        {"Command12", "frm用印设置"},
        {"Command13", "frmXZ文件模板设置"},
        {"Command15", "frm文件类型的使用部门"},
    };
    Keyboard k;
    ToDocument(k, 3);
    for (const auto& c : children) {
        k.tabTo(c.button).press(Qt::Key_Space);
        InWindow(k, QString::fromUtf8(c.window)).press(Qt::Key_Escape);
        InWindow(k, QStringLiteral("FrmXZ文件类型及名称设置")).expectFocus(c.button);
    }
    ASSERT_TRUE(k.run()) << k.failure().toStdString() << "; " << k.messageTexts().join(" / ").toStdString();
}
