/*
 * Gives a list or tree shown as a drop-down picker its focus handling: setVisible wraps the
 * control's own show and hide, remembers on show which widget of the same window had the focus,
 * and gives the focus back to it on hide if the picker still held it. Claims picks out unmodified
 * Enter and Esc key events.
 */
#include "platform/DropDown.h"

#include "platform/ListBox.h"
#include "platform/TreeView.h"

#include <QApplication>
#include <QKeyEvent>

void DropDownFocus::setVisible(QWidget* control, bool visible, const std::function<void(bool)>& base)
{
    // No change of visibility: the base call still runs, and the remembered opener is left alone.
    if (visible == !control->isHidden()) {
        base(visible);
        return;
    }
    if (visible) {
        QWidget* before = QApplication::focusWidget();
        opener_ = (before && before != control && before->window() == control->window()) ? before : nullptr;
        base(true);
        // Shown in a window on screen, the picker is where the keys go next.
        if (control->window()->isVisible())
            control->setFocus(Qt::OtherFocusReason);
        return;
    }
    const bool hadFocus = control->hasFocus();
    base(false);
    // The opener is a QPointer, so a deleted opener reads as null here.
    if (hadFocus && opener_ && opener_->isVisible() && opener_->isEnabled())
        opener_->setFocus(Qt::OtherFocusReason);
    opener_ = nullptr;
}

bool DropDownFocus::Claims(const QEvent* e)
{
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(e);
    return key->modifiers() == Qt::NoModifier &&
           (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

void SetDropDown(QWidget* picker, DropDown mode)
{
    if (auto* list = qobject_cast<ListBox*>(picker))
        list->setDropDown(mode);
    else if (auto* tree = qobject_cast<TreeView*>(picker))
        tree->setDropDown(mode);
}
