#include "platform/widgets/ListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>

template <class F> void ListBox::holding(F&& base)
{
    ++moving_;
    struct Done {
        int& n;
        ~Done() { --n; }
    } done{moving_};
    base();
    // The view selects the item pressed after it made it current: a row set back
    // meanwhile is set again.
    if (moving_ == 1 && heldRow_ != -2) {
        const int row = heldRow_;
        heldRow_ = -2;
        applyQuietly(row);
    }
}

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
    holding([&] { QListWidget::keyPressEvent(e); });
}

void ListBox::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!pointerRow_.holds(index))
        QListWidget::scrollTo(index, hint);
}

void ListBox::mousePressEvent(QMouseEvent* e)
{
    const PointerRow::Handling pointer(pointerRow_, this, e->position().toPoint());
    // Only the left button chooses an item (see mouseReleaseEvent).
    if (e->button() != Qt::LeftButton)
        return;
    pressedItem_ = currentItem();
    clickedOnRelease_ = false;
    holding([&] { QListWidget::mousePressEvent(e); });
}

void ListBox::mouseReleaseEvent(QMouseEvent* e)
{
    const PointerRow::Handling pointer(pointerRow_, this, e->position().toPoint());
    if (e->button() != Qt::LeftButton)
        return;
    QPointer<ListBox> self(this);
    QListWidget::mouseReleaseEvent(e);
    // A press dragged onto another item ends with no click: it is a choice all the same,
    // so a window showing its record on a click shows the item highlighted.
    if (self && !clickedOnRelease_ && currentItem() && currentItem() != pressedItem_)
        emit itemClicked(currentItem());
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    const PointerRow::Handling pointer(pointerRow_, this, e->position().toPoint());
    if (e->button() != Qt::LeftButton)
        return;
    QListWidget::mouseDoubleClickEvent(e);
}

void ListBox::setCurrentRowQuietly(int row)
{
    applyQuietly(row);
    if (moving_ > 0)
        heldRow_ = row;
}

void ListBox::applyQuietly(int row)
{
    const QSignalBlocker quiet(this);
    if (row >= 0 && row < count()) {
        setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    } else {
        clearSelection();
        if (selectionModel())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    viewport()->update();
}

void ListBox::setVisible(bool visible)
{
    if (dropDown_ == DropDown::None)
        QListWidget::setVisible(visible);
    else
        dropDownFocus_.setVisible(this, visible, [this](bool on) { QListWidget::setVisible(on); });
}
