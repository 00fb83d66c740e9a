#pragma once
// Keys the desktop's accessibility bus hands back. While anything listens on that bus (a
// screen reader, the desktop's own shell), Qt keeps each key that comes in, asks the bus
// whether a listener wants it and, when the bus answers, delivers a copy of it, after the
// keys behind it have been looked at. A key's shortcut pass is made as it comes in: what the
// focus claims (an open list's Esc), a window's shortcuts (Esc closing a window), the menu
// bar's Alt. The copy would get a second pass, in whatever state the windows are in by
// then: an open list's Esc closed the list on its first pass and the whole window on the
// second; the copy of an Alt tap's press armed the menu bar again, and the copy of its
// release closed the menu the tap had opened, the arrows and Enter meant for the menu going
// to the window.
//
// The application object passes every event through here first: a key that did not reach
// the window or control it came to as it came in (the bus's filter, one of the
// application's, kept it) is noted, and when its copy comes back it is delivered as the key
// would have been at once, without a second shortcut pass.
#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class KeyReplays {
public:
    // Delivers the event through send(); returns what send returned, or true for the second
    // shortcut pass of a key handed back, taken here.
    template <class Send>
    bool deliver(QObject* receiver, QEvent* e, Send&& send)
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Only where the bridge is at work, and only as the key first comes in: a window
            // then hands it on to its control (where filters of the console's own may keep it).
            if (e->spontaneous() && (receiver->isWindowType() || !windowKey_) && QAccessible::isActive())
                return comingIn(receiver, e, send);
            if (handedBack(receiver, e))
                return replaying(e, send);
            return send();
        case QEvent::ShortcutOverride:
            if (secondPass(e)) {
                e->accept();
                return true;
            }
            return send();
        default: return send();
        }
    }
    // Keys the bus holds now (its answer is due within a moment): what a key sent now will
    // come after.
    qsizetype held() const;
    // True for a key the bus handed back, as it is delivered now (to its window, or on from
    // the window to the control with the focus): the user's key, late, though not one the
    // system sent as it came in.
    bool handingBack(const QEvent* e) const;

private:
    // Watches the receiver of a key coming in: its own filters run after every filter of the
    // application, so it sees the key only once none of those kept it.
    class Reached : public QObject {
    public:
        explicit Reached(KeyReplays* owner) : owner_(owner) {}

    protected:
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e == owner_->comingIn_)
                owner_->reached_ = true;
            return false;
        }

    private:
        KeyReplays* owner_;
    };

    struct Key {
        QPointer<QObject> to;
        QEvent::Type type;
        int key;
        int modifiers;
        quint32 scanCode;
        quint32 virtualKey;
        quint32 nativeModifiers;
        QString text;
        qint64 at = 0;  // when it came in (ms of a steady clock)
        bool operator==(const Key& o) const;
    };
    static Key Of(QObject* receiver, const QKeyEvent* e);

    template <class Send>
    bool comingIn(QObject* receiver, QEvent* e, Send& send)
    {
        // Keys come in again inside a loop a key started (a message box): each is its own.
        const QEvent* outer = comingIn_;
        const bool outerReached = reached_;
        const bool outerWindowKey = windowKey_;
        comingIn_ = e;
        reached_ = false;
        windowKey_ = receiver->isWindowType();
        // First among the receiver's filters (a filter installed again moves to the front).
        receiver->installEventFilter(&watch_);
        const bool handled = send();
        if (!reached_)
            hold(receiver, e);
        comingIn_ = outer;
        reached_ = outerReached;
        windowKey_ = outerWindowKey;
        return handled;
    }
    template <class Send>
    bool replaying(QEvent* e, Send& send)
    {
        const std::optional<Key> outer = replay_;
        const bool outerPassed = passed_;
        replay_ = Of(nullptr, static_cast<const QKeyEvent*>(e));
        passed_ = e->type() != QEvent::KeyPress;
        const bool handled = send();
        replay_ = outer;
        passed_ = outerPassed;
        return handled;
    }
    void hold(QObject* receiver, const QEvent* e);
    bool handedBack(QObject* receiver, const QEvent* e);
    bool secondPass(const QEvent* e);

    Reached watch_{this};
    // The key being delivered as it came in, and whether it reached its receiver.
    const QEvent* comingIn_ = nullptr;
    bool reached_ = false;
    bool windowKey_ = false;  // it came to a window, which hands it on to a control
    // Keys that did not, oldest first: the bus hands them back in that order, or not at all
    // (a listener kept one).
    QList<Key> held_;
    // The copy being delivered now, and whether its shortcut pass was skipped already.
    std::optional<Key> replay_;
    bool passed_ = false;
};
