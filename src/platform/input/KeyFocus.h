#pragma once
// Whether the keys or the pointer brought the focus where it is. A window that scrolls
// shows the control the keys reach, and nothing else moves it: a press on a control half
// out of sight must land on that control, so it scrolls nothing; neither does the focus a
// window gives back as it is activated again (after a message box), nor the focus a
// window's own code moves in answer to a click (a refusal's box at fault, a grid's cell
// box). That control comes into view with the first key it gets.
//
// The application object passes every event through here first and so knows which input
// the console is answering: the innermost key or pointer event being delivered, or, where
// none is (a handler run by a timer after a click), the last one delivered.
#include <QEvent>
#include <QObject>

#include <functional>

class QWidget;

class InputOrigin {
public:
    // Delivers the event through send(); returns what send returned.
    template <class Send>
    bool deliver(QObject* receiver, QEvent* e, Send&& send)
    {
        const Kind kind = kindOf(e);
        if (kind == Kind::None) {
            if (e->type() != QEvent::FocusIn)
                return send();
            const bool handled = send();
            focusArrived(receiver, e);
            return handled;
        }
        before(receiver, e, kind);
        const Delivering delivering(kind);
        return send();
    }

    enum class Kind { None, Keys, Pointer };

private:
    static Kind kindOf(const QEvent* e);
    static void before(QObject* receiver, QEvent* e, Kind kind);
    static void focusArrived(QObject* receiver, QEvent* e);
    struct Delivering {
        explicit Delivering(Kind kind);
        ~Delivering();
        Delivering(const Delivering&) = delete;
        Delivering& operator=(const Delivering&) = delete;
        Kind outer;
    };
};

// Calls follow with the control that has the focus each time the keys reach it: the focus
// moved there by Tab, Shift+Tab or a shortcut, or by a window answering a key, or a key or
// an input method's text delivered to it. Stops when owner goes.
void FollowKeyFocus(QObject* owner, std::function<void(QWidget* focus)> follow);
