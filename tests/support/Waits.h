#pragma once
// Waits for what another process does: the X server maps a window, the window manager frames,
// places and activates it, the input method commits. Such a wait ends when it happens, or
// when the case watchdog sees the case make no progress for its limit (support/CaseWatchdog.h),
// never after a fixed few seconds: a loaded machine answers late, not never. Offscreen
// nothing outside the program answers, and a wait there may keep a short bound.
#include <QString>
#include <QVector>

#include <functional>

class QWidget;

namespace testsupport {

// Whether what the windows do depends on other processes (an X server, a window manager, an
// input method): any platform but offscreen.
bool WaitsOnOtherProcesses();

// Runs the event loop until cond holds, or until the case has made no progress for the case
// limit (false then). What names the wait where the case hangs. The waiting itself is no
// progress.
bool WaitUntil(const std::function<bool()>& cond, const QString& what = QString());
// The windows as a wait that gave up left them: which has the focus, which is active or
// modal, and each window shown with whether it is exposed and framed. Said with the failure.
QString WindowsNow();
// The window of w shown on the screen (mapped and exposed).
bool WaitUntilExposed(QWidget* w);
// The window of w active, as the window manager made it.
bool WaitUntilActive(QWidget* w);

// One step of what a user does: when until holds, then is done (a key, a click, a check).
struct UserStep {
    QString name;
    std::function<bool()> until;
    std::function<void()> then = [] {};
};
// Plays the steps one after another from a timer, so that a step whose key opens a message
// box or modal window (which runs its own loop until it is answered) has the steps after it
// play inside that loop, as the user's next keys do. Returns the name of the step the case
// stalled on (its until never held), empty once every step was done.
QString PlayUserSteps(const QVector<UserStep>& steps);

}  // namespace testsupport
