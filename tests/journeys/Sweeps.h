#pragma once
// What the sweeps over every window of the menu share: finding the settings window a
// control is in, opening a window by the menu's keys, and closing every window again so
// the next case starts from the main window.
#include "support/Keyboard.h"

#include <QString>
#include <QStringList>

#include <functional>

class Form;
class QWidget;

namespace testsupport {

// The settings window the control is in (not the main window); null for none.
Form* WindowOf(QWidget* w);

// Runs the menu command by keys and waits for its window to have the focus.
Keyboard& OpenByMenu(Keyboard& k, const QString& command);

// Closes the settings windows a case opened, so the next starts from the main window.
void CloseEveryWindow();

// Opens the menu's window for command, names the controls it shows on opening that pick
// accepts, and closes it again; a sweep then drives each by keys.
QStringList ControlsShownBy(const QString& command, const std::function<bool(QWidget*)>& pick);

}  // namespace testsupport
