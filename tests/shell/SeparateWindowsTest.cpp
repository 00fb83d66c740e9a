#include "support/ShellFixture.h"

#include "invoicing/frm开票服务器及纳税人设置.h"
#include "invoicing/frm管理处对应税控钥匙设置.h"
#include "shell/WindowHost.h"

#include <QAction>
#include <QWindow>

using namespace testsupport;

// A separate window belongs to the main window: it stays above it and goes with it when
// the main window is minimised; choosing its command again brings it back, even minimised.
TEST_F(ShellTest, SeparateWindowsAreOwnedByTheMainWindowAndComeBackOnTheirCommand)
{
    MDIForm1* m = MDIForm1::instance();
    m->showMaximized();
    m->activateWindow();
    QApplication::processEvents();
    for (const QString& command : {QString("开票服务器及纳税人设置"), QString("管理处对应税控钥匙设置")}) {
        SCOPED_TRACE(command.toStdString());
        m->MenuItem(command)->trigger();
        QApplication::processEvents();
        Form* w = OpenInstance(command == "开票服务器及纳税人设置" ? frm开票服务器及纳税人设置::ClassName()
                                                                  : frm管理处对应税控钥匙设置::ClassName());
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isWindow());
        EXPECT_EQ(w->frame(), w);  // not a child window of the area
        EXPECT_EQ(w->parentWidget(), m);
        ASSERT_TRUE(w->windowHandle());
        EXPECT_EQ(w->windowHandle()->transientParent(), m->windowHandle());

        // Behind the main window or minimised: the command brings the same window forward.
        w->showMinimized();
        m->activateWindow();
        QApplication::processEvents();
        m->MenuItem(command)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(OpenInstance(w->objectName()), w);
        EXPECT_FALSE(w->isMinimized());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w, 2000));
    }
}
