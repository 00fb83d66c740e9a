#pragma once
// The keys that open the picker beside a box from inside the box: F4, or Alt+↓, as a
// drop-down box opens its list. The picker then takes the focus as when its button opens it.
#include <QWidget>
#include <functional>

class QAbstractButton;
class QKeyEvent;

// True for F4 and Alt+↓.
bool OpensPicker(const QKeyEvent* key);
// Runs open when F4 or Alt+↓ is pressed in the box; the key goes no further.
void OpenPickerByKeys(QWidget* box, std::function<void()> open);
// The same for a box with its picker's button (… or ▼) beside it: the keys press the
// button, while it can be pressed.
void OpenPickerByKeys(QWidget* box, QAbstractButton* button);
// Runs closed whenever the picker is hidden, by its button, a pick or Esc alike.
void OnPickerClosed(QWidget* picker, std::function<void()> closed);
