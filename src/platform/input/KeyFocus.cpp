/*
 * Tells registered followers when the keyboard reaches or uses the focus widget. Each delivered
 * input event is classed by kindOf as keys, pointer or none. before records that kind and, when
 * the receiver is the focus widget, reports a key press other than a lone modifier, or an
 * input-method event. focusArrived takes a focus event and reports it for Tab, Backtab or shortcut
 * reasons, or when a window moves the focus while keys are being answered. Delivering must wrap
 * each input's delivery so focusArrived sees the kind being answered; it nests, restoring the
 * outer kind when it ends.
 */
#include "platform/input/KeyFocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

namespace {
InputOrigin::Kind current = InputOrigin::Kind::None;  // the innermost input being answered
// When no input is being delivered, focusArrived judges a window's own focus move by this instead.
InputOrigin::Kind last = InputOrigin::Kind::None;     // the last input delivered

struct Follower {
    QPointer<QObject> owner;
    std::function<void(QWidget*)> follow;
};
std::vector<Follower>& followers()
{
    static std::vector<Follower> list;
    return list;
}

void tell(QWidget* focus)
{
    auto& list = followers();
    // Followers whose owner was destroyed are dropped here, at the next report, rather than when
    // the owner goes.
    std::erase_if(list, [](const Follower& f) { return f.owner.isNull(); });
    const std::vector<Follower> now = list;  // a follower may add or drop one
    // An earlier follower may destroy the focus widget; the followers after it are then not told.
    const QPointer<QWidget> alive(focus);
    for (const Follower& f : now)
        if (f.owner && alive)
            f.follow(focus);
}

bool ModifierAlone(int key)
{
    switch (key) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Meta: case Qt::Key_Alt: case Qt::Key_AltGr:
    case Qt::Key_CapsLock: case Qt::Key_NumLock: case Qt::Key_ScrollLock: case Qt::Key_Super_L: case Qt::Key_Super_R:
    case Qt::Key_Hyper_L: case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}
}  // namespace

InputOrigin::Kind InputOrigin::kindOf(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        return Kind::Keys;
    case QEvent::InputMethod: {
        // The empty events that only reset an input method are no input of the user's.
        const auto* im = static_cast<const QInputMethodEvent*>(e);
        return im->commitString().isEmpty() && im->preeditString().isEmpty() ? Kind::None : Kind::Keys;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return Kind::Pointer;
    default:
        return Kind::None;
    }
}

void InputOrigin::before(QObject* receiver, QEvent* e, Kind kind)
{
    last = kind;
    if (!receiver->isWidgetType() || receiver != QApplication::focusWidget())
        return;
    // A modifier key pressed alone reports nothing, though it still counts as the last input.
    if (e->type() == QEvent::KeyPress && !ModifierAlone(static_cast<const QKeyEvent*>(e)->key()))
        tell(static_cast<QWidget*>(receiver));
    else if (e->type() == QEvent::InputMethod)
        tell(static_cast<QWidget*>(receiver));
}

void InputOrigin::focusArrived(QObject* receiver, QEvent* e)
{
    if (!receiver->isWidgetType() || receiver != QApplication::focusWidget())
        return;
    bool byKeys = false;
    switch (static_cast<const QFocusEvent*>(e)->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        byKeys = true;
        break;
    case Qt::OtherFocusReason:
    case Qt::NoFocusReason:
        // A window's own move of the focus: in answer to the input it is handling.
        byKeys = (current != Kind::None ? current : last) == Kind::Keys;
        break;
    default:  // a click, a window activated again, a popup or the menu bar closing
        break;
    }
    if (byKeys)
        tell(static_cast<QWidget*>(receiver));
}

// Keeps the kind that was being answered and restores it at destruction, so instances must end in
// the reverse order they began.
InputOrigin::Delivering::Delivering(Kind kind) : outer(current) { current = kind; }
InputOrigin::Delivering::~Delivering() { current = outer; }

void FollowKeyFocus(QObject* owner, std::function<void(QWidget*)> follow)
{
    // No follower is removed here; each stays until its owner is destroyed, and one given a null
    // owner is dropped at the next report without being called.
    followers().push_back({owner, std::move(follow)});
}
