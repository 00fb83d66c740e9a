#include "platform/ListBox.h"

#include <QKeyEvent>

void ListBox::focusInEvent(QFocusEvent* e)
{
    // The view makes its first item current on focus by asking moveCursor for it.
    focusing_ = true;
    QListWidget::focusInEvent(e);
    focusing_ = false;
}

QModelIndex ListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (focusing_)
        return {};
    // With no item current the view would take any key to the first item; End goes to the last.
    if (action == MoveEnd && !currentIndex().isValid() && count() > 0)
        return indexFromItem(item(count() - 1));
    return QListWidget::moveCursor(action, modifiers);
}

bool ListBox::event(QEvent* e)
{
    // Enter and Esc belong to an open drop-down list, before any shortcut of the window.
    if (e->type() == QEvent::ShortcutOverride && dropDown_ != DropDown::None && DropDownFocus::Claims(e)) {
        e->accept();
        return true;
    }
    return QListWidget::event(e);
}

void ListBox::keyPressEvent(QKeyEvent* e)
{
    if (dropDown_ != DropDown::None && DropDownFocus::Claims(e)) {
        if (e->key() == Qt::Key_Escape)
            hide();
        else if (QListWidgetItem* it = currentItem()) {
            if (dropDown_ == DropDown::TakesOnClick)
                emit itemClicked(it);
            else
                emit itemDoubleClicked(it);
        }
        return;
    }
    QListWidget::keyPressEvent(e);
}

void ListBox::setVisible(bool visible)
{
    if (dropDown_ == DropDown::None)
        QListWidget::setVisible(visible);
    else
        dropDownFocus_.setVisible(this, visible, [this](bool on) { QListWidget::setVisible(on); });
}
