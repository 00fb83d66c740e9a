/*
 * Gives the focus to a new record's first control, and blocks row-moving keys in a list while a
 * record is being added. KeysToNewRecord uses first when it is visible and enabled. Otherwise it
 * walks the focus chain once round for a visible, enabled Tab stop in the same window, then
 * selects its text. HoldRowsWhileNew installs a filter, owned by the list, that asks the adding
 * callback on each moving key.
 */
#include "platform/widgets/NewRecord.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace {
bool TakesKeys(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}
}  // namespace

void KeysToNewRecord(QWidget* first)
{
    if (!first)
        return;
    QWidget* to = first;
    // First itself needs only to be visible and enabled; its focus policy is not checked, unlike
    // the controls found in the chain.
    if (!(first->isVisible() && first->isEnabled())) {
        to = nullptr;
        // The walk stops on coming back round to first, so a chain with no usable control ends
        // with nothing focused.
        for (QWidget* w = first->nextInFocusChain(); w && w != first; w = w->nextInFocusChain())
            if (w->window() == first->window() && TakesKeys(w)) {
                to = w;
                break;
            }
    }
    if (!to)
        return;
    to->setFocus(Qt::OtherFocusReason);
    if (auto* box = qobject_cast<QLineEdit*>(to))
        box->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(to); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

namespace {
class RowsHeld : public QObject {
public:
    RowsHeld(QWidget* list, std::function<bool()> adding) : QObject(list), adding_(std::move(adding)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // ShortcutOverride is checked as well as KeyPress, so a window shortcut bound to one of
        // these keys is stopped too.
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, e);
        const auto* k = static_cast<const QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        bool moves = false;
        switch (k->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Alt+Up passes as well as Alt+Down.
            moves = !(mods & Qt::AltModifier);  // Alt+↓ opens a cell's picker
            break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            moves = true;
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            // Where no row is current, these choose one too.
            moves = true;
            break;
        default:
            break;
        }
        // The adding callback is asked only for a moving key.
        if (!moves || !adding_())
            return QObject::eventFilter(watched, e);
        // Taken here, so it reaches neither the list nor a shortcut of the window.
        e->accept();
        // An accepted ShortcutOverride keeps shortcuts from firing and makes Qt send the KeyPress.
        // That KeyPress is then eaten here by returning true.
        return e->type() == QEvent::KeyPress;
    }

private:
    std::function<bool()> adding_;
};
}  // namespace

void HoldRowsWhileNew(QWidget* list, std::function<bool()> adding)
{
    if (list)
        list->installEventFilter(new RowsHeld(list, std::move(adding)));
}
