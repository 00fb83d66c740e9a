#include "platform/dialogs/KeysPlace.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace {
// Where the user's last own move left the keys: the control, its current cell or item,
// and what that shows (a reload may put another record under the same cell).
struct Place {
    QPointer<QWidget> focus;
    QPersistentModelIndex index;
    QString shows;
    bool set = false;
};

Place Here()
{
    Place p;
    p.focus = QApplication::focusWidget();
    p.set = true;
    if (auto* view = qobject_cast<QAbstractItemView*>(p.focus.data())) {
        p.index = view->currentIndex();
        p.shows = p.index.data().toString();
    } else if (auto* b = qobject_cast<QAbstractButton*>(p.focus.data())) {
        p.shows = b->text();
    }
    return p;
}

bool Same(const Place& a, const Place& b)
{
    return a.set && b.set && a.focus && a.focus == b.focus && a.index == b.index && a.shows == b.shows;
}

Place& LastMove()
{
    static Place p;
    return p;
}

// One entry per command being delivered (nested in modal loops): whether the user
// brought the keys to it.
std::vector<bool>& Commands()
{
    static std::vector<bool> c;
    return c;
}

// The key of the last command pressed, and its judgement: a button clicks as Space is let go.
struct Pressed {
    int key = 0;
    bool placedByUser = false;
};
Pressed& LastPress()
{
    static Pressed p;
    return p;
}

bool InAMessageBox(QWidget* w) { return w && qobject_cast<QMessageBox*>(w->window()); }

bool IsMoveKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}

// The events being delivered: one a widget passes on to another is judged once.
std::vector<const QEvent*>& InFlight()
{
    static std::vector<const QEvent*> e;
    return e;
}
}  // namespace

UserInput::UserInput(QObject* receiver, QEvent* event, bool handedBack)
{
    // A key the bus held comes in twice: as the system sends it, kept by the bus's filter
    // before any control saw it, then handed back (sent, not spontaneous). Its first coming
    // moves nothing; it is judged where it is delivered.
    const bool fromUser = event->spontaneous() || (handedBack && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease));
    if (!fromUser || !receiver->isWidgetType() || InAMessageBox(static_cast<QWidget*>(receiver)) ||
        std::find(InFlight().begin(), InFlight().end(), event) != InFlight().end())
        return;
    // A key goes to the control with the focus; one sent on to another control is no new key.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && QApplication::focusWidget() &&
        receiver != QApplication::focusWidget())
        return;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* k = static_cast<const QKeyEvent*>(event);
        const int key = k->key();
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
            return;
        const bool chord = k->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
        // The arrows, Tab and the like move the keys; so does typing (a list's search, a
        // box being filled). Enter, Space, Esc, Delete and shortcuts press commands.
        if (IsMoveKey(key) || (!chord && !k->text().isEmpty() && key != Qt::Key_Space && key != Qt::Key_Return &&
                               key != Qt::Key_Enter && key != Qt::Key_Escape && key != Qt::Key_Delete))
            kind_ = Kind::Move;
        else
            kind_ = Kind::Command;
        break;
    }
    case QEvent::KeyRelease:
        if (static_cast<const QKeyEvent*>(event)->key() != LastPress().key || LastPress().key == 0)
            return;
        kind_ = Kind::Release;
        Commands().push_back(LastPress().placedByUser);
        InFlight().push_back(event);
        return;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: kind_ = Kind::Move; break;
    case QEvent::MouseButtonRelease: kind_ = Kind::Command; break;
    case QEvent::InputMethod:
        if (!static_cast<const QInputMethodEvent*>(event)->commitString().isEmpty())
            kind_ = Kind::Move;
        break;
    default: return;
    }
    if (kind_ == Kind::None)
        return;
    // What a move runs (a click's own command on the press) is the user's choice.
    const bool byUser = kind_ == Kind::Move || Same(LastMove(), Here());
    if (event->type() == QEvent::KeyPress)
        LastPress() = kind_ == Kind::Command ? Pressed{static_cast<const QKeyEvent*>(event)->key(), byUser} : Pressed{};
    Commands().push_back(byUser);
    InFlight().push_back(event);
}

UserInput::~UserInput()
{
    if (kind_ == Kind::None)
        return;
    Commands().pop_back();
    InFlight().pop_back();
    if (kind_ == Kind::Release)
        return;
    if (kind_ == Kind::Move)
        LastMove() = Here();
    else
        LastMove() = Place();  // what the command leaves under the keys is the window's doing
}

bool KeysPlacedByWindow() { return !Commands().empty() && !Commands().back(); }
