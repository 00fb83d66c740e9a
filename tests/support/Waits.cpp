#include "support/Waits.h"

#include "support/CaseWatchdog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (cond())
            return true;
        if (watchdog::Stalled())
            return cond();
        QTest::qSleep(10);
    }
}

bool WaitUntilExposed(QWidget* w)
{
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

}  // namespace testsupport
