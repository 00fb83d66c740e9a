#pragma once
// What a list or tree does when a window shows it as a drop-down picker (under a button,
// hidden again once an entry is taken): it takes the focus when shown, the keys move the
// highlight, Enter takes the highlighted entry as a click (or, where the double-click
// takes, as a double-click) does, Esc hides it leaving what was there, and the focus
// goes back to where it was before the picker was shown.
//
// A panel (a frame of controls shown over others, or a result grid on its own) is made a
// picker with SetDropDownPanel. While any picker is shown, Tab and Shift+Tab never stop on
// a control it covers: in a panel they (and the arrow keys on a button) go round the
// panel's own controls, in a drop-down list or tree they close it and go on from the
// control that opened it, and elsewhere in the window they pass over what a shown picker
// covers.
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

// True for a drop-down list, tree or panel made a picker here.
bool IsPicker(const QWidget* w);

// Entries the picker registry holds, those of closed windows included until they are
// pruned (at the next registration, Tab or Esc).
qsizetype RegisteredPickers();

// Makes panel a picker: shown, it puts the focus on first (by default its first control
// that takes Tab); Esc anywhere in it runs close (by default it hides the panel); hidden
// while the focus is inside, it gives the focus back to the control that had it before.
void SetDropDownPanel(QWidget* panel, std::function<void()> close = {}, QWidget* first = nullptr);

// The box whose value a picker opened from opener (the box's … or ▼ button) shows
// highlighted, as it does when the keys in the box open it.
void SetPickerValueBox(QWidget* opener, QWidget* box);
// The box set for opener; null for none.
QWidget* PickerValueBox(const QWidget* opener);

// How many nodes a tree built as it is seen may hold and still be built whole to find a
// picker's value there (2000 unless set). A check sets 0 to meet the demo's small trees as
// a large company's: only what the tree's own source finds by the value's key is found.
void SetTreeBuildLimit(int nodes);
int TreeBuildLimit();

// Enter on control (and Space too, where space is true) runs take instead of what the
// control does with the key: the key for what a double-click on it does.
void OnTakeKey(QWidget* control, std::function<void()> take, bool space = false);

// Controls drawn with a picker (its 确定 / 取消 captions beside a drop-down tree) that go
// whenever it goes, however it closes (Esc, Tab, a take).
void HiddenWith(QWidget* picker, const QList<QWidget*>& parts);

class DropDownFocus {
public:
    // Shows or hides control through base (its class's own setVisible).
    void setVisible(QWidget* control, bool visible, const std::function<void(bool)>& base);
    // True for the keys an open picker keeps from the window's shortcuts: Enter and Esc.
    static bool Claims(const QEvent* e);

private:
    QPointer<QWidget> opener_;
};
