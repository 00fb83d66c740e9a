#pragma once
// What a list or tree does when a window shows it as a drop-down picker (under a button,
// hidden again once an entry is taken): it takes the focus when shown, the keys move the
// highlight, Enter takes the highlighted entry as a click (or, where the double-click
// takes, as a double-click) does, Esc hides it leaving what was there, and the focus
// goes back to where it was before the picker was shown.
#include <QPointer>
#include <QWidget>

#include <functional>

class QEvent;

enum class DropDown {
    None,           // not a drop-down
    TakesOnClick,   // a click takes an entry: moving by keys chooses nothing
    TakesOnDouble,  // a click only shows (a department's posts); a double-click takes
};

// Makes a list box (ListBox) or a tree (TreeView) a drop-down picker.
void SetDropDown(QWidget* picker, DropDown mode);

class DropDownFocus {
public:
    // Shows or hides control through base (its class's own setVisible).
    void setVisible(QWidget* control, bool visible, const std::function<void(bool)>& base);
    // True for the keys an open picker keeps from the window's shortcuts: Enter and Esc.
    static bool Claims(const QEvent* e);

private:
    QPointer<QWidget> opener_;
};
