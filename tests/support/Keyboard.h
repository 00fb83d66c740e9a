#pragma once
// A user at the keyboard, for journeys that finish a window's job by keys alone. Every
// key goes where a real keyboard sends it: to the widget with the focus (the active
// popup or modal window when one is open), never to a named widget. Message boxes and
// modal windows are shown for real and answered by keys too; the steps keep playing
// inside their event loops.
//
//   Keyboard keys;
//   keys.menu("会计科目设置").tabTo("Text1").type("1002").press(Qt::Key_Return)
//       .expectMessage("保存成功").press(Qt::Key_Return);
//   ASSERT_TRUE(keys.run()) << keys.failure();
#include "platform/dialogs/Messages.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <Qt>

#include <functional>

class QWidget;

namespace testsupport {

class Keyboard {
public:
    // Shows message boxes and modal windows for real for as long as it lives.
    Keyboard();
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // One key, pressed and let go.
    Keyboard& press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    Keyboard& press(Qt::Key key, Qt::KeyboardModifier modifier) { return press(key, Qt::KeyboardModifiers(modifier)); }
    // The same key count times.
    Keyboard& press(Qt::Key key, int count, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Types the text key by key (any script).
    Keyboard& type(const QString& text);
    // Types the text through an input method into the focused control: the preedits,
    // then the commit (support/InputMethod.h). Fails when the focused control takes no
    // input method.
    Keyboard& compose(const QString& commit, const QStringList& preedits = {});
    // Tab (Shift+Tab with back) until the focus is on the control with this objectName
    // (or inside it, as in an editable combo box's line edit). Fails when the focus has
    // gone round without reaching it.
    Keyboard& tabTo(const QString& name, bool back = false);
    // Tab to the box, select all it holds, delete it and type text in its place.
    Keyboard& retype(const QString& name, const QString& text)
    {
        return tabTo(name).press(Qt::Key_A, Qt::ControlModifier).press(Qt::Key_Delete).type(text);
    }
    // Runs a menu command of the main window by keys: Alt, ←/→ to its menu, ↓ to the
    // command, Enter.
    Keyboard& menu(const QString& command);
    // Waits until cond holds; fails naming the step otherwise. Offscreen it gives up after a
    // few seconds; where another process answers (an X server, a window manager, an input
    // method) only once the case has made no progress for the case limit.
    Keyboard& waitFor(const QString& step, std::function<bool()> cond);
    // Fails unless a message box whose text contains text is open; the box stays open,
    // for the next keys to answer.
    Keyboard& expectMessage(const QString& text);
    // Fails unless the focus is on (or inside) the control with this objectName.
    Keyboard& expectFocus(const QString& name);
    // A check of what the window shows or what is stored; it must not act on widgets.
    // It fails the journey by returning a non-empty reason.
    Keyboard& check(const QString& step, std::function<QString()> why);

    // Plays the steps in order. False when a step got stuck: failure() names it. Offscreen the
    // journey gets timeoutMs; where other processes answer, its waits end by progress alone.
    bool run(int timeoutMs = 60000);
    QString failure() const { return failure_; }
    // Every message box shown while playing, in order.
    const QVector<ShownMessage>& messages() const { return shown_; }
    QStringList messageTexts() const;

    // Where a key goes now: the active popup's focus, the focus widget, or the active
    // modal window or window when nothing in it has the focus.
    static QWidget* KeyTarget();
    // Why the focused control cannot be seen by the user (hidden, clipped away, or
    // covered by another control at its centre); empty when it can.
    static QString FocusHidden();

private:
    enum class Result { Done, Again, Fail };
    struct Step {
        QString name;
        std::function<Result(Step&, QString& why)> act;
        int tries = 0;
        QElapsedTimer since;  // from the first try
        bool keys = false;    // sends keys where the keyboard sends them (press, type)
        // A wait gives up offscreen after that many tries and that long, whichever comes later;
        // where other processes answer, once the case has made no progress for its limit.
        bool gaveUp(int atLeast, int ms) const;
    };
    Keyboard& add(const QString& name, std::function<Result(Step&, QString& why)> act);
    void tick();

    QVector<Step> steps_;
    int next_ = 0;
    bool running_ = false;
    bool finished_ = false;
    QString failure_;
    QVector<ShownMessage> shown_;
    int openBoxes_ = 0;
    MessageHandler before_;
    // The windows that were active, latest last: when the active one closes, the latest
    // still shown gets the activation back, as a window manager gives it.
    QVector<QPointer<QWidget>> actives_;
    std::function<void(QWidget*)> modalBefore_;
};

// The objectName of w, or of the nearest ancestor with one: how failures name controls.
QString ControlName(QWidget* w);

}  // namespace testsupport
