/*
 * Waits that end on an event, not on a clock: WaitUntil spins the Qt event loop with 10 ms sleeps
 * until its condition holds or the case watchdog reports a stall, and the exposed and active waits
 * apply it to a window's state. PlayUserSteps plays steps from a 10 ms timer while WaitUntil
 * spins, so steps go on inside any modal loop a step opens. WindowsNow describes the windows for a
 * failure message.
 */
#include "support/Waits.h"

#include "support/CaseWatchdog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace testsupport {

bool WaitsOnOtherProcesses()
{
    static const bool other = QGuiApplication::platformName() != QLatin1String("offscreen");
    return other;
}

bool WaitUntil(const std::function<bool()>& cond, const QString& what)
{
    if (cond())
        return true;
    watchdog::Waiting waiting(what.isEmpty() ? QStringLiteral("a condition") : what);
    for (;;) {
        // As QTest::qWaitFor does, without its bound: the events, then a short sleep, so the
        // other processes have the processor.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // processEvents leaves deleteLater deletions undone when it is called outside a running
        // event loop; sending them here lets a condition that waits for a widget to go away come
        // true.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (cond())
            return true;
        // On a stall the condition gets one last look, so false comes back only if it still does
        // not hold.
        if (watchdog::Stalled())
            return cond();
        QTest::qSleep(10);
    }
}

QString WindowsNow()
{
    const auto name = [](QWidget* w) {
        if (!w)
            return QStringLiteral("none");
        const QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        return w->isWindow() || !w->window() ? n : w->window()->objectName() + "/" + n;
    };
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        QWindow* h = w->windowHandle();
        const QRect g = w->geometry();
        shown << QStringLiteral("%1 %2×%3+%4+%5%6%7").arg(name(w)).arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y())
                     .arg(h && h->isExposed() ? QString() : QStringLiteral(" unexposed"))
                     .arg(h && !h->frameMargins().isNull() ? QStringLiteral(" framed") : QString());
    }
    return QStringLiteral("focus %1, active %2, modal %3; shown: %4")
        .arg(name(QApplication::focusWidget()), name(QApplication::activeWindow()), name(QApplication::activeModalWidget()),
             shown.join(QStringLiteral(", ")));
}

bool WaitUntilExposed(QWidget* w)
{
    // The widget may be destroyed during the wait; the guard then reads as null and the condition
    // as false, instead of touching a dangling pointer.
    const QPointer<QWidget> guard(w);
    return WaitUntil(
        [guard] {
            QWindow* h = guard ? guard->window()->windowHandle() : nullptr;
            return h && h->isExposed();
        },
        (w ? w->window()->objectName() : QStringLiteral("a window")) + " shown on the screen");
}

bool WaitUntilActive(QWidget* w)
{
    const QPointer<QWidget> guard(w);
    return WaitUntil([guard] { return guard && guard->isActiveWindow(); },
                     (w ? w->window()->objectName() : QStringLiteral("a window")) + " active");
}

QString PlayUserSteps(const QVector<UserStep>& steps)
{
    qsizetype next = 0;
    QString stalled;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // A step's then may run a modal loop, in which this timer goes on with the steps
        // after it: the step is passed before it is done.
        while (next < steps.size() && stalled.isEmpty()) {
            const UserStep& s = steps.at(next);
            if (!s.until()) {
                if (watchdog::Stalled()) {
                    stalled = s.name;
                    // The loops left open end, so the case can go on to fail.
                    for (int i = 0; i < 10 && QApplication::activeModalWidget(); ++i)
                        QApplication::activeModalWidget()->close();
                }
                return;
            }
            // next moves before then runs, so a timeout re-entered from a modal loop that then
            // opens starts at the following step instead of replaying this one.
            ++next;
            CaseProgress(s.name);
            s.then();
        }
    });
    timer.start();
    WaitUntil([&] { return next == steps.size() || !stalled.isEmpty(); }, QStringLiteral("the user's steps"));
    timer.stop();
    // WaitUntil gave up on a stall with steps left and no step marked: the step the player stopped
    // at is named.
    if (stalled.isEmpty() && next < steps.size())
        stalled = steps.at(next).name;
    return stalled;
}

}  // namespace testsupport
