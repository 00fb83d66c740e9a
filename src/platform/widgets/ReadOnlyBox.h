#pragma once
// A read-only box takes nothing typed: it is no Tab stop (a click still gives it the keys,
// to copy its text), unless a key opens its picker, and then only while the picker can
// open (its … button enabled). The application applies this to every box whose read-only
// state changes; a box the window made no Tab stop itself is left so.
class QAbstractButton;
class QWidget;

// Makes the box a Tab stop or not, as it is read-only or not now.
void FollowReadOnly(QWidget* box);

// The box opens a picker by keys: through opener while opener is shown and enabled, or
// always where opener is null.
void MarkPickerBox(QWidget* box, QAbstractButton* opener);
bool IsPickerBox(const QWidget* box);
