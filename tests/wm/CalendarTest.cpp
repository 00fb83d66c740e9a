// Calendars under a real window manager, on the screen the display has (the wm entry runs
// at 1024×768, wm_1280x720 at 1280×720): with each window of the menu maximised, the
// calendar of every date box it shows, and 印章设置's 销毁日期 (bottom right of the window),
// opens whole on the screen. QUILLON_SCREENS=folder keeps a picture of 销毁日期's calendar.
#include "support/Keyboard.h"
#include "support/Waits.h"

#include "app/WindowTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/DateBox.h"
#include "wm/Session.h"

#include <QCalendarWidget>
#include <QMdiSubWindow>
#include <QScreen>

using namespace testsupport;

namespace {

class Calendars : public WmTest {
protected:
    // The window maximised as a user maximises it, once the window manager has placed it.
    static void maximise(Form* f) { maximise(f->frame()); }
    static void maximise(QWidget* frame)
    {
        frame->showMaximized();
        // A window on its own is maximised by the window manager, which says so and gives
        // it the work area's size; a child window by the main window at once.
        if (frame->isWindow()) {
            const QSize work = frame->screen()->availableGeometry().size();
            EXPECT_TRUE(WaitUntil(
                [frame, work] {
                    return x11::Property(frame->winId(), QStringLiteral("_NET_WM_STATE"))
                               .contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")) &&
                           FrameGeometryOf(frame).width() >= work.width() - 1;
                },
                QStringLiteral("the window maximised")));
        }
        QApplication::processEvents();
    }
    // The calendar open now, where it is on the screen; an empty rectangle when none is.
    static QRect openCalendar()
    {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || !popup->findChild<QCalendarWidget*>())
            return {};
        return FrameGeometryOf(popup);
    }
};

QString Where(const QRect& r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

TEST_F(Calendars, EveryCalendarOpensInsideTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    maximise(m);
    QStringList checked;
    for (const WindowBinding& b : WindowTable()) {
        m->RunCommand(b.command);
        Form* f = openedBy(b.command);
        ASSERT_TRUE(f) << b.command.toStdString();
        ASSERT_TRUE(WaitUntilExposed(f->window()));
        if (f->findChildren<DateBox*>().isEmpty() && b.command != QStringLiteral("印章设置")) {
            f->setProperty("closingWithoutQuestions", true);
            f->frame()->close();
            settle();
            continue;
        }
        maximise(f);
        if (b.command == QStringLiteral("签报流程设置")) {
            // The date a flow ends takes a date while a flow is shown: 减免签报's QB001.
            Keyboard k;
            k.tabTo("Combo1").press(Qt::Key_Down).tabTo("MSFlexGrid1").press(Qt::Key_Home);
            EXPECT_TRUE(k.run()) << k.failure().toStdString();
        }
        for (DateBox* box : f->findChildren<DateBox*>()) {
            if (!box->isVisible() || !box->isEnabled())
                continue;
            const QString name = b.command + "/" + box->objectName();
            SCOPED_TRACE(name.toStdString());
            box->setFocus(Qt::OtherFocusReason);
            box->showCalendar();
            ASSERT_TRUE(WaitUntil([] { return !openCalendar().isEmpty(); })) << "no calendar";
            const QRect r = openCalendar();
            EXPECT_TRUE(screen.contains(r)) << Where(r).toStdString() << " on " << Where(screen).toStdString();
            QApplication::activePopupWidget()->close();
            QTest::qWait(50);
            checked << name;
        }
        if (b.command == QStringLiteral("印章设置")) {
            // The ended 财务专用章, by keys; F4 in 销毁日期.
            Keyboard k;
            k.tabTo("Check3").press(Qt::Key_Space).tabTo("Command12").press(Qt::Key_Space)
                .tabTo("MSFlexGrid1").press(Qt::Key_Down, 3).tabTo("Text8").press(Qt::Key_F4)
                .waitFor("the calendar", [] { return !openCalendar().isEmpty(); })
                .check("inside the screen", [screen] {
                    const QRect r = openCalendar();
                    if (const QString folder = qEnvironmentVariable("QUILLON_SCREENS"); !folder.isEmpty())
                        QGuiApplication::primaryScreen()->grabWindow(0).save(
                            QStringLiteral("%1/销毁日期 %2x%3.png").arg(folder).arg(screen.width()).arg(screen.height()));
                    return screen.contains(r) ? QString() : Where(r) + " on " + Where(screen);
                })
                .press(Qt::Key_Escape).expectFocus("Text8");
            EXPECT_TRUE(k.run()) << k.failure().toStdString();
            checked << b.command + "/Text8";
        }
        f->setProperty("closingWithoutQuestions", true);
        f->frame()->close();
        settle();
        QApplication::processEvents();
    }
    EXPECT_TRUE(checked.contains(QStringLiteral("印章设置/Text8")) && checked.contains(QStringLiteral("签报流程设置/DTPicker2")))
        << checked.join(", ").toStdString();
}
