#pragma once
// What the window-manager tests share: the program started and logged in as main() does,
// under the window manager, and the window a menu command opened.
#include "support/ShellFixture.h"
#include "support/Waits.h"
#include "wm/X11.h"

#include <QGuiApplication>
#include <QScreen>

#include <string>

namespace testsupport {

class WmTest : public ShellTest {
protected:
    // Logs in as the program starts: the login window, then the main window maximised and
    // active as the window manager sees it.
    MDIForm1* loggedIn()
    {
        QPointer<frmLogin> login = start();
        EXPECT_TRUE(WaitUntilExposed(login));
        logIn(login, SuperUserName(), SuperUserPassword());
        MDIForm1* m = mainWindow();
        EXPECT_NE(m, nullptr);
        if (!m)
            return nullptr;
        EXPECT_TRUE(WaitUntilActive(m));
        EXPECT_TRUE(WaitUntil([&] { return x11::ActiveWindow() == m->winId(); }, QStringLiteral("the main window active for the window manager")));
        return m;
    }
    // The window a menu command opened.
    static Form* openedBy(const QString& command)
    {
        for (Form* f : OpenForms())
            if (f->property("openedByCommand").toString() == command && !f->isUnloaded())
                return f;
        return nullptr;
    }
};

// Where w is in global coordinates.
inline QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

inline std::string Describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// A point of the screen in the X server's pixels.
inline QPoint Device(QPoint logical)
{
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    return QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio));
}

// The runs at the scalings users set: the entries wm_WIDTHxHEIGHT_SCALE run its cases.
class Scaling : public WmTest {};

}  // namespace testsupport
