#pragma once
// The list box of every window. Coming into the list by the keyboard makes no item
// current: focus is not a choice, so a handler of the current item runs only when the
// user moves to or clicks an item. The list shows its focus by its frame meanwhile.
// A list shown as a drop-down picker says so with setDropDown (platform/widgets/DropDown.h).
#include "platform/widgets/PointerRow.h"
#include "platform/widgets/DropDown.h"

#include <QListWidget>

class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr) : QListWidget(parent)
    {
        connect(this, &QListWidget::itemClicked, this, [this] { clickedOnRelease_ = true; });
    }

    // TakesOnClick: Enter raises itemClicked for the current item; TakesOnDouble:
    // itemDoubleClicked.
    void setDropDown(DropDown mode) { dropDown_ = mode; }
    void setVisible(bool visible) override;
    // Makes row current and highlighted (-1: none) without raising a change of the
    // current item or of the selection. Called while a press or a key moves to another
    // item, it holds once the press or the key is done.
    void setCurrentRowQuietly(int row);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    // Only the left button chooses: the others neither move the highlight nor raise a click
    // or a double-click, so the highlight and the record shown never part.
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

public:
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    PointerRow pointerRow_;
    void applyQuietly(int row);
    // Runs a press or a key, then puts back a row set quietly meanwhile.
    template <class F> void holding(F&& base);
    bool focusing_ = false;
    int moving_ = 0;
    int heldRow_ = -2;  // -2: nothing held
    QListWidgetItem* pressedItem_ = nullptr;  // compared only, never dereferenced
    bool clickedOnRelease_ = false;
    DropDown dropDown_ = DropDown::None;
    DropDownFocus dropDownFocus_;
};
