// Keyboard journeys through the shell windows: the about box in the table; the login,
// which comes before the main window, in a test of its own on the stored settings.
#include "journeys/Journeys.h"

#include "app/MDIForm1.h"
#include "app/frmLogin.h"
#include "shell/CurrentUser.h"
#include "shell/WindowHost.h"
#include "support/ShellFixture.h"

#include <QMenu>

namespace testsupport {

QVector<Journey> ShellJourneys()
{
    const auto closed = [] { return !OpenInstance("frmAbout"); };
    return {
        {"关于软件: closed by Enter on 确定, by Esc and by Ctrl+W", "关于软件",
         [closed](Keyboard& k) {
             k.expectFocus("cmdOK").press(Qt::Key_Return).waitFor("the about box closed by Enter", closed)
                 .menu("关于软件").expectFocus("cmdOK").press(Qt::Key_Escape).waitFor("the about box closed by Esc", closed)
                 .menu("关于软件").press(Qt::Key_W, Qt::ControlModifier).waitFor("the about box closed by Ctrl+W", closed);
         },
         [](const Keyboard& k) { EXPECT_TRUE(k.messageTexts().isEmpty()); }},
    };
}

namespace {
class ShellJourney : public ShellTest {};
}  // namespace

// The first login as the program starts (staff number, Enter, password, Enter: a single
// post goes straight in), then 注销 and a login with a choice of posts, all by keys.
TEST_F(ShellJourney, LoginSwitchUserAndLoginAgainByKeysAlone)
{
    QPointer<frmLogin> login = start();
    ASSERT_TRUE(login);
    QApplication::setActiveWindow(login);
    ASSERT_TRUE(QTest::qWaitForWindowActive(login));
    auto enabled = [](const char* item) { return MDIForm1::instance()->MenuItem(QString::fromUtf8(item))->isEnabled(); };

    Keyboard keys;
    keys.expectFocus("TxtUser").type("1002").press(Qt::Key_Return)
        .expectFocus("txtPassword").type("1234").press(Qt::Key_Return)
        .waitFor("the main window", [] { return MDIForm1::exists() && MDIForm1::instance()->isActiveWindow(); })
        .check("李娜 as 会计", [] { return CurrentUser.PostName == "会计" ? QString() : "the post is " + CurrentUser.PostName; })
        // 注销 opens the login window modally: its keys are played as keys, so that they
        // go on inside the window's loop (Alt, ← ← to 退出系统, ↓ 退出, ↓ 注销, Enter).
        .press(Qt::Key_Alt, Qt::AltModifier).press(Qt::Key_Left, 2).press(Qt::Key_Down, 2)
        .check("注销 highlighted", [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->activeAction() && menu->activeAction()->objectName() == "注销" ? QString()
                                                                                                 : QString("not on 注销");
        })
        .press(Qt::Key_Return)
        .waitFor("the login window", [] { QWidget* m = QApplication::activeModalWidget();
            return m && m->objectName() == frmLogin::ClassName(); })
        .expectFocus("TxtUser").type("1001").press(Qt::Key_Tab).type("1234").press(Qt::Key_Return)
        .expectFocus("List1").type("收").press(Qt::Key_Return)  // 收费组 收费组组长(兼职)
        .waitFor("the login window closed", [] { return !QApplication::activeModalWidget(); });
    ASSERT_TRUE(keys.run()) << keys.failure().toStdString();
    EXPECT_TRUE(keys.messageTexts().isEmpty()) << keys.messageTexts().join(" / ").toStdString();
    EXPECT_EQ(CurrentUser.UserCode, "1001");
    EXPECT_EQ(CurrentUser.PostName, "收费组组长");
    // The part-time post's rights: the accounting commands only.
    EXPECT_TRUE(enabled("会计科目设置"));
    EXPECT_FALSE(enabled("票据类型设置"));
    EXPECT_FALSE(enabled("流程设置"));
    EXPECT_EQ(programEnds, 0);
}

}  // namespace testsupport
