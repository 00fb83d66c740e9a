#include "support/Keyboard.h"
#include "support/CaseWatchdog.h"
#include "support/InputMethod.h"
#include "support/Waits.h"

#include "app/MDIForm1.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/program/Application.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace testsupport {

QString ControlName(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            return p == w ? p->objectName() : p->objectName() + "/" + QString::fromLatin1(w->metaObject()->className());
    return w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("(nothing)");
}

namespace {
// The focus is on the control or inside it (a combo box's line edit, a grid's editor).
bool FocusOn(const QString& name)
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w->objectName() == name)
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

Qt::Key KeyOf(QChar ch)
{
    const ushort u = ch.unicode();
    if (u >= '0' && u <= '9')
        return Qt::Key(Qt::Key_0 + (u - '0'));
    if (u >= 'a' && u <= 'z')
        return Qt::Key(Qt::Key_A + (u - 'a'));
    if (u >= 'A' && u <= 'Z')
        return Qt::Key(Qt::Key_A + (u - 'A'));
    if (u == ' ')
        return Qt::Key_Space;
    if (u == '.')
        return Qt::Key_Period;
    if (u == '-')
        return Qt::Key_Minus;
    return Qt::Key_unknown;
}

void SendKey(Qt::Key key, Qt::KeyboardModifiers mods, const QString& text = QString())
{
    QWidget* target = Keyboard::KeyTarget();
    if (!target)
        return;
    // While the user spells, the input method takes the keys it handles.
    if (InputMethodTakesKey(key, mods, text))
        return;
    QPointer<QWidget> guard(target);
    QTest::sendKeyEvent(QTest::Press, target, key, text, mods);
    // The press may have closed the window the key went to.
    if (guard)
        QTest::sendKeyEvent(QTest::Release, guard, key, text, mods);
}

QString CloseLeftovers();

QString MessageBoxText()
{
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        return box->text();
    return QString();
}
}  // namespace

QWidget* Keyboard::KeyTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    QWidget* focus = QApplication::focusWidget();
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !(focus && (modal == focus || modal->isAncestorOf(focus))))
        return modal->focusWidget() ? modal->focusWidget() : modal;
    if (focus)
        return focus;
    return QApplication::activeWindow();
}

QString Keyboard::FocusHidden()
{
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return QStringLiteral("nothing has the focus");
    if (!f->isVisible())
        return ControlName(f) + " has the focus but is hidden";
    if (f->visibleRegion().isEmpty())
        return ControlName(f) + " has the focus but is scrolled or clipped out of sight";
    // What the user sees at the control's centre must be the control (or a part of it).
    QWidget* top = f->window();
    const QPoint centre = f->mapTo(top, f->rect().center());
    QWidget* seen = top->childAt(centre);
    if (!seen || seen == f || f->isAncestorOf(seen))
        return QString();
    // A control drawn by its focus proxy, or the focus in an editor inside a control.
    for (QWidget* p = f; p; p = p->parentWidget())
        if (p->focusProxy() && (p->focusProxy() == seen || p->isAncestorOf(seen)))
            return QString();
    if (seen->isAncestorOf(f))
        return ControlName(f) + " has the focus but " + ControlName(seen) + " is drawn over it";
    return ControlName(f) + " has the focus but " + ControlName(seen) + " covers it";
}

Keyboard::Keyboard()
{
    before_ = SetMessageHandler([this](const ShownMessage& m) {
        shown_.append(m);
        ++openBoxes_;
        const int r = ShowMessageBox(m);
        --openBoxes_;
        return r;
    });
    modalBefore_ = SetModalHandler({});
}

// The test's scripted boxes and modal windows come back for what it does after the journey.
Keyboard::~Keyboard()
{
    SetMessageHandler(std::move(before_));
    SetModalHandler(std::move(modalBefore_));
}

QStringList Keyboard::messageTexts() const
{
    QStringList out;
    for (const ShownMessage& m : shown_)
        out << m.text;
    return out;
}

bool Keyboard::Step::gaveUp(int atLeast, int ms) const
{
    if (WaitsOnOtherProcesses())
        return watchdog::Stalled();
    return tries > atLeast && since.isValid() && since.elapsed() > ms;
}

Keyboard& Keyboard::add(const QString& name, std::function<Result(Step&, QString&)> act)
{
    steps_.append({name, std::move(act), 0, {}, false});
    return *this;
}

Keyboard& Keyboard::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    const QString name = QKeySequence(int(modifiers) | int(key)).toString();
    add(QStringLiteral("key ") + name, [key, modifiers, name](Step&, QString& why) {
        if (!KeyTarget()) {
            why = QStringLiteral("no window has the focus for ") + name;
            return Result::Fail;
        }
        // A keyboard's Space carries its blank, as lists and boxes read it.
        const bool blank = key == Qt::Key_Space && !(modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        SendKey(key, modifiers, blank ? QStringLiteral(" ") : QString());
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            why = FocusHidden();
            if (!why.isEmpty())
                return Result::Fail;
        }
        return Result::Done;
    });
    steps_.last().keys = true;
    return *this;
}

Keyboard& Keyboard::press(Qt::Key key, int count, Qt::KeyboardModifiers modifiers)
{
    for (int i = 0; i < count; ++i)
        press(key, modifiers);
    return *this;
}

Keyboard& Keyboard::type(const QString& text)
{
    add(QStringLiteral("type \"") + text + "\"", [text](Step&, QString& why) {
        if (!KeyTarget()) {
            why = QStringLiteral("no window has the focus");
            return Result::Fail;
        }
        for (const QChar ch : text) {
            const Qt::Key k = KeyOf(ch);
            SendKey(k, ch.isUpper() && k != Qt::Key_unknown ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
        }
        return Result::Done;
    });
    steps_.last().keys = true;
    return *this;
}

Keyboard& Keyboard::compose(const QString& commit, const QStringList& preedits)
{
    return add(QStringLiteral("compose \"") + commit + "\"", [commit, preedits](Step&, QString& why) {
        why = Compose(commit, preedits);
        return why.isEmpty() ? Result::Done : Result::Fail;
    });
}

Keyboard& Keyboard::tabTo(const QString& name, bool back)
{
    return add(QStringLiteral("Tab to ") + name, [name, back](Step& s, QString& why) {
        if (FocusOn(name))
            return Result::Done;
        if (s.tries > 80) {
            why = QStringLiteral("Tab never reached ") + name + "; the focus is on " +
                  ControlName(QApplication::focusWidget());
            return Result::Fail;
        }
        SendKey(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        why = FocusHidden();
        if (!why.isEmpty())
            return Result::Fail;
        return FocusOn(name) ? Result::Done : Result::Again;
    });
}

Keyboard& Keyboard::menu(const QString& command)
{
    // Alt opens the bar to the keys; → moves to the command's menu; ↓ opens it and moves
    // to the command; Enter runs it.
    add(QStringLiteral("Alt for the menu of ") + command, [command](Step&, QString& why) {
        if (!MDIForm1::exists()) {
            why = QStringLiteral("no main window");
            return Result::Fail;
        }
        MDIForm1* m = MDIForm1::instance();
        QAction* item = m->MenuItem(command);
        if (!item) {
            why = QStringLiteral("no command ") + command;
            return Result::Fail;
        }
        QTest::sendKeyEvent(QTest::Press, KeyTarget(), Qt::Key_Alt, QString(), Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, KeyTarget(), Qt::Key_Alt, QString(), Qt::NoModifier);
        if (!m->menuBar()->activeAction()) {
            why = QStringLiteral("Alt did not open the menu bar to the keys");
            return Result::Fail;
        }
        return Result::Done;
    });
    add(QStringLiteral("→ to the menu of ") + command, [command](Step& s, QString& why) {
        MDIForm1* m = MDIForm1::instance();
        QAction* item = m->MenuItem(command);
        QMenuBar* bar = m->menuBar();
        QAction* title = nullptr;
        for (QAction* a : bar->actions())
            if (a == item || (a->menu() && a->menu()->actions().contains(item)))
                title = a;
        if (bar->activeAction() == title)
            return Result::Done;
        if (s.tries > 20) {
            why = QStringLiteral("→ never reached the menu of ") + command;
            return Result::Fail;
        }
        QTest::keyClick(bar, Qt::Key_Right);
        return bar->activeAction() == title ? Result::Done : Result::Again;
    });
    add(QStringLiteral("↓ to ") + command, [command](Step& s, QString& why) {
        MDIForm1* m = MDIForm1::instance();
        QAction* item = m->MenuItem(command);
        QWidget* popup = QApplication::activePopupWidget();
        auto* menu = qobject_cast<QMenu*>(popup);
        if (!menu) {
            if (m->menuBar()->activeAction() == item)
                return Result::Done;  // a command on the bar itself
            if (s.tries > 3) {
                QAction* at = m->menuBar()->activeAction();
                why = QStringLiteral("↓ opened no menu for ") + command + " (the bar is on " +
                      (at ? at->text() + (at->isEnabled() ? "" : ", disabled") : QStringLiteral("nothing")) + ")";
                return Result::Fail;
            }
            QTest::keyClick(m->menuBar(), Qt::Key_Down);
            return Result::Again;
        }
        if (menu->activeAction() == item)
            return Result::Done;
        if (s.tries > 60) {
            why = QStringLiteral("↓ never reached ") + command + " (disabled?)";
            return Result::Fail;
        }
        SendKey(Qt::Key_Down, Qt::NoModifier);
        return Result::Again;
    });
    // Enter as a key step: a command that opens a modal window runs its loop while the
    // next steps play.
    return press(Qt::Key_Return);
}

Keyboard& Keyboard::waitFor(const QString& step, std::function<bool()> cond)
{
    return add(step, [cond](Step& s, QString& why) {
        if (cond())
            return Result::Done;
        if (s.gaveUp(300, 5000)) {
            why = QStringLiteral("waited in vain");
            return Result::Fail;
        }
        return Result::Again;
    });
}

Keyboard& Keyboard::expectMessage(const QString& text)
{
    return add(QStringLiteral("message \"") + text + "\"", [text](Step& s, QString& why) {
        const QString shown = MessageBoxText();
        if (shown.contains(text))
            return Result::Done;
        if (s.gaveUp(300, 5000)) {
            why = shown.isEmpty() ? QStringLiteral("no message box is open")
                                  : QStringLiteral("the open box says \"") + shown + "\"";
            return Result::Fail;
        }
        return Result::Again;
    });
}

Keyboard& Keyboard::expectFocus(const QString& name)
{
    return add(QStringLiteral("focus on ") + name, [name](Step& s, QString& why) {
        if (FocusOn(name))
            return Result::Done;
        if (s.gaveUp(30, 1000)) {
            why = QStringLiteral("the focus is on ") + ControlName(QApplication::focusWidget());
            return Result::Fail;
        }
        return Result::Again;
    });
}

Keyboard& Keyboard::check(const QString& step, std::function<QString()> why)
{
    return add(step, [why](Step&, QString& reason) {
        reason = why();
        return reason.isEmpty() ? Result::Done : Result::Fail;
    });
}

namespace {
// A button pressed by its mnemonic or by Space is down until its click lands a moment
// later, as on screen: the next key waits for it, as a user's eye would.
bool ClickPending()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
                if (b->isDown() && b->isVisible())
                    return true;
    return false;
}
}  // namespace

namespace {
bool MessageBoxShown()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && qobject_cast<QMessageBox*>(top))
            return true;
    return false;
}

// How soon a step that waits is tried again. Offscreen, whatever a step does is answered
// at once, and a wait looks again a moment later. Under a window manager, the X server and
// the window manager answer in their own time: looking again every millisecond would take
// a window half activated for one that is done.
int RetryMs()
{
    static const int ms = QGuiApplication::platformName() == QLatin1String("offscreen") ? 1 : 10;
    return ms;
}
}  // namespace

void Keyboard::tick()
{
    if (finished_)
        return;
    // A box answered but whose loop has not returned yet: what the program does after it
    // (often another window) comes first, as the user waits to see it.
    // Keys the desktop's accessibility bus still holds come before the next step's.
    auto* app = dynamic_cast<Application*>(QCoreApplication::instance());
    if (ClickPending() || (openBoxes_ > 0 && !MessageBoxShown()) || (app && app->keysOnTheBus() > 0)) {
        QTimer::singleShot(RetryMs(), [this] { tick(); });
        return;
    }
    if (next_ >= steps_.size()) {
        finished_ = true;
        // A box left open would hold the loop the last key runs in.
        const QString left = CloseLeftovers();
        if (failure_.isEmpty() && !left.isEmpty())
            failure_ = QStringLiteral("the journey ended with ") + left + " still open";
        return;
    }
    // A window manager activates another window when the active one closes (a message
    // box answered, a modal window done); the offscreen platform does not. (Under a window
    // manager no window is active for a moment while it hands the activation on: taking it
    // back for the window before would race the one it gives it to.)
    if (WaitsOnOtherProcesses()) {
    } else if (QWidget* active = QApplication::activeWindow()) {
        actives_.removeAll(active);
        actives_.append(active);
    } else {
        actives_.removeAll(nullptr);
        for (qsizetype i = actives_.size() - 1; i >= 0; --i)
            if (actives_[i]->isVisible()) {
                QApplication::setActiveWindow(actives_[i]);
                actives_[i]->activateWindow();
                break;
            }
    }
    const int me = next_;
    Step& s = steps_[me];
    if (s.tries++ == 0)
        s.since.start();
    static const bool trace = qEnvironmentVariableIsSet("QUILLON_JOURNEY_TRACE");
    if (trace)
        qInfo("step %d %s (try %d), focus %s", me + 1, qUtf8Printable(s.name), s.tries,
              qUtf8Printable(ControlName(QApplication::focusWidget())));
    // A key may open a message box or a modal window that runs its own loop until the
    // later keys answer it: the next tick is set before the key is sent.
    const bool key = s.name.startsWith(QLatin1String("key ")) || s.name.startsWith(QLatin1String("type "));
    // Under a window manager a key waits for a window to have the keys (one closing hands
    // the activation on in the manager's time), as a user waits to see where they type.
    if (s.keys && WaitsOnOtherProcesses() && !KeyTarget() &&
        !watchdog::Stalled()) {
        if (s.tries == 1)
            watchdog::WaitingFor(QStringLiteral("a window to take step %1 (%2)").arg(me + 1).arg(s.name));
        QTimer::singleShot(RetryMs(), [this] { tick(); });
        return;
    }
    if (key) {
        CaseProgress(QStringLiteral("the journey's step %1 (%2)").arg(me + 1).arg(s.name));
        ++next_;
        QTimer::singleShot(1, [this] { tick(); });
        QString why;
        auto fn = s.act;  // the vector may not move while playing, but keep the step alive anyway
        Step copy = s;
        if (fn(copy, why) == Result::Fail && failure_.isEmpty()) {
            failure_ = QStringLiteral("step %1 (%2): %3").arg(me + 1).arg(copy.name, why);
            finished_ = true;
            CloseLeftovers();
        }
        return;
    }
    QString why;
    const Result r = s.act(s, why);
    if (r == Result::Fail) {
        watchdog::WaitingFor(QString());
        if (WaitsOnOtherProcesses() && watchdog::Stalled())
            why += QStringLiteral(" (no progress for the case's limit; ") + WindowsNow() + ")";
        failure_ = QStringLiteral("step %1 (%2): %3").arg(me + 1).arg(s.name, why);
        finished_ = true;
        CloseLeftovers();
        return;
    }
    if (r == Result::Done) {
        watchdog::WaitingFor(QString());
        CaseProgress(QStringLiteral("the journey's step %1 (%2)").arg(me + 1).arg(s.name));
        ++next_;
    } else if (s.tries == 1) {
        watchdog::WaitingFor(QStringLiteral("the journey's step %1 (%2)").arg(me + 1).arg(s.name));
    }
    QTimer::singleShot(r == Result::Again ? RetryMs() : 1, [this] { tick(); });
}

namespace {
// Whatever a journey left open goes, so the loops it runs in end and the test can go on.
// Returns the first modal window that was still open.
QString CloseLeftovers()
{
    QString left;
    for (int i = 0; i < 10 && (QApplication::activePopupWidget() || QApplication::activeModalWidget()); ++i) {
        if (QWidget* p = QApplication::activePopupWidget())
            p->close();
        else if (QWidget* m = QApplication::activeModalWidget()) {
            if (left.isEmpty())
                left = ControlName(m);
            if (auto* box = qobject_cast<QMessageBox*>(m))
                left += " \"" + box->text() + "\"";
            m->close();
        }
        QApplication::processEvents();
    }
    return left;
}
}  // namespace

bool Keyboard::run(int timeoutMs)
{
    if (running_)
        return false;
    running_ = true;
    finished_ = false;
    failure_.clear();
    QElapsedTimer clock;
    clock.start();
    // The watchdog fires inside a modal loop too, and ends it.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [this] {
        if (finished_)
            return;
        failure_ = QStringLiteral("step %1 (%2): timed out")
                       .arg(next_ + 1)
                       .arg(next_ < steps_.size() ? steps_[next_].name : QStringLiteral("end"));
        finished_ = true;
        CloseLeftovers();
    });
    // (Where other processes answer, the case watchdog ends a journey that makes no progress.)
    if (!WaitsOnOtherProcesses())
        watchdog.start(timeoutMs);
    QTimer::singleShot(0, [this] { tick(); });
    // The loop sleeps until something happens, woken at least every 20 ms to look at
    // finished_ (a time limit given to processEvents would make it spin instead, taking the
    // processor the X server and the window manager need to answer).
    QTimer wake;
    wake.start(20);
    while (!finished_)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    watchdog.stop();
    const QString left = CloseLeftovers();
    if (failure_.isEmpty() && !left.isEmpty())
        failure_ = QStringLiteral("the journey ended with ") + left + " still open";
    steps_.clear();
    next_ = 0;
    running_ = false;
    return failure_.isEmpty();
}

}  // namespace testsupport
