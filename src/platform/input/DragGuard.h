#pragma once
// Drags with the mouse that end when the button comes up. A drag runs an event loop of its
// own until the button that started it is let go; one started with no button held waits for
// a release that never comes, and every key and click of the console waits with it.
//
// A multi-line box (QPlainTextEdit, QTextEdit) drags its selection once the mouse, pressed
// on it, moves far enough; its own scrolling timer, started by a move beyond its edge, then
// keeps sending it moves "with the left button held" until it hears a release. The drag's
// loop takes that release, so after a drag dropped beyond the box the timer went on and
// started the same drag again, with no button held. The application object passes every
// event through here first, so one rule holds in every window:
//
// - A multi-line box's own timer acts only while the press it serves is held (the left
//   button down since a press in that box) or while a drag hovers over it; otherwise its
//   tick is dropped, and the box is handed the release it missed, which ends its gesture
//   (its selection stays as it was).
// - A drag that starts with no button held is cancelled as it starts, and one that is
//   still running once every button is up is cancelled then.
#include <QEvent>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QDrag>
#include <QWidget>

class DragGuard {
public:
    // Delivers the event through send() unless the rule takes it; returns what send returned,
    // or true for an event taken here.
    template <class Send>
    bool deliver(QObject* receiver, QEvent* e, Send&& send)
    {
        switch (e->type()) {
        case QEvent::Timer:
            if (receiver->isWidgetType() && !timerMayAct(static_cast<QWidget*>(receiver)))
                return true;
            return send();
        case QEvent::MouseButtonPress:
            noted(receiver, e);
            return send();
        case QEvent::MouseButtonRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
        case QEvent::ChildAdded: {
            const bool handled = send();
            noted(receiver, e);
            return handled;
        }
        default: return send();
        }
    }

private:
    bool timerMayAct(QWidget* w);
    void noted(QObject* receiver, QEvent* e);
    void endGesture(QWidget* box);
    void checkDragSoon(QObject* child);
    void cancelDragsWithoutButton();

    // The widget the last press went to.
    QPointer<QWidget> pressed_;
    // The widget a drag hovers over now.
    QPointer<QWidget> dragOver_;
    // The drags running, each with the depth of event loops it was started from.
    struct Running {
        QPointer<QDrag> drag;
        int level = 0;
    };
    QList<Running> drags_;
};
