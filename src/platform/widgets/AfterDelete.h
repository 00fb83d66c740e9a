#pragma once
// After a delete the keys go on in the list the record left (on the next record when the
// list chooses one), never on whatever follows a button that the delete disabled (关闭).
class QAbstractButton;
class QWidget;

// Watches the button's presses: when one leaves the list with fewer records, the list
// takes the focus.
void KeysToListAfterDelete(QAbstractButton* button, QWidget* list);
