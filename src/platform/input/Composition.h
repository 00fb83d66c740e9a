#pragma once
// Where an input method's text may land. A real input method keeps its own time: it takes
// Enter, Esc and Tab itself while the user spells, and it ends a pending composition
// whenever the focus moves, handing the letters over as shown ("ce shi") to whichever
// control it still thinks is current, often after the focus has already gone elsewhere.
// The application object passes every event through here first, so one rule holds in
// every window:
//
// - Whatever takes the focus or the user's input away from the box where letters are
//   pending ends the composition: a click or a touch anywhere else, a key the input method
//   lets through (F4, an Alt tap into the menu bar, a shortcut), the box losing the focus
//   (a popup, a picker, a control focused by code), its window losing the activation
//   (another window of the console, another program, a window that appears) or closing.
//   The letters go nowhere, the box keeps the text it had, the input method starts afresh,
//   and the event then does what it does without a composition. Whatever the input method
//   commits while that event is handled is dropped, wherever it is sent.
// - Input-method text lands only in the control that has the focus of the active window:
//   text sent anywhere else (the box the focus just left, the box of a window no longer
//   active) is dropped and the input method reset.
// - A control that takes no input method (read-only, disabled, a grid cell typing does
//   not open) gets no input-method text at all, not even a preedit, whatever the input
//   method's own state says.
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <functional>

class Compositions {
public:
    // Delivers the event through send() unless the rule takes it; returns what send returned,
    // or true for an event taken here.
    template <class Send>
    bool deliver(QObject* receiver, QEvent* e, Send&& send)
    {
        switch (e->type()) {
        case QEvent::InputMethod: {
            if (depth_ > 0)
                return send();
            if (!judge(receiver, static_cast<QInputMethodEvent*>(e)))
                return true;
            const Raised raised(depth_);
            return send();
        }
        case QEvent::WindowActivate:
        case QEvent::FocusIn:
            if (receiver->isWidgetType())
                retellFocusSoon(static_cast<QWidget*>(receiver));
            return send();
        default:
            if (!composing_ || depth_ > 0 || !endsComposition(receiver, e))
                return send();
            cancel();
            {
                const Raised raised(dropping_);
                return send();
            }
        }
    }

private:
    // A count raised for as long as it lives.
    struct Raised {
        explicit Raised(int& n) : n(n) { ++n; }
        ~Raised() { --n; }
        Raised(const Raised&) = delete;
        Raised& operator=(const Raised&) = delete;
        int& n;
    };
    // False when the event is taken here (refused or dropped).
    bool judge(QObject* receiver, QInputMethodEvent* e);
    bool endsComposition(QObject* receiver, QEvent* e) const;
    void cancel();
    void clear(QWidget* w);
    // Once a window's activation or a control's focus has settled, tells the input method
    // again which control has the focus (while nothing is being spelled): an input method busy
    // setting up the window's context can miss the word, and the user's letters then pass it by.
    void retellFocusSoon(QWidget* w);

    // A line box's text as it was when a composition began in it.
    struct Shown {
        static Shown of(QWidget* w);
        QPointer<QLineEdit> line;
        QString text;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
    };

    QPointer<QWidget> composing_;
    Shown before_;
    int depth_ = 0;
    int dropping_ = 0;
};

// True when the control would take input-method text now: enabled, not read-only, and
// answering the input method that it takes text.
bool TakesInputMethod(const QWidget* w);

// Tells the input method to drop what it is composing. Tests standing in for an input
// method hear it through the hook (the headless platform has no input method of its own).
void ResetInputMethod();
void SetInputMethodResetHook(std::function<void()> hook);

// Tells the input method again which control is current, as when the focus comes to it:
// for a control that starts taking input-method text while it has the focus, so the
// input method's next composition starts whole there.
void AnnounceInputMethodFocus(QWidget* w);
