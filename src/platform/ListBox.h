#pragma once
// The list box of every window. Coming into the list by the keyboard makes no item
// current: focus is not a choice, so a handler of the current item runs only when the
// user moves to or clicks an item. The list shows its focus by its frame meanwhile.
// A list shown as a drop-down picker says so with setDropDown (platform/DropDown.h).
#include "platform/DropDown.h"

#include <QListWidget>

class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr) : QListWidget(parent) {}

    // TakesOnClick: Enter raises itemClicked for the current item; TakesOnDouble:
    // itemDoubleClicked.
    void setDropDown(DropDown mode) { dropDown_ = mode; }
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    bool focusing_ = false;
    DropDown dropDown_ = DropDown::None;
    DropDownFocus dropDownFocus_;
};
