#pragma once
// The KeyPress event of a control: the handler gets each typed character as its
// code and returns the code to let it through, or 0 to swallow it.
#include <QWidget>
#include <functional>

using KeyPressHandler = std::function<int(int keyAscii)>;
// Installs the handler on the control (an editable combo box included).
void OnKeyPress(QWidget* control, KeyPressHandler handler);
