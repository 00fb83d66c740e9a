#pragma once
// What the layout of a window leaves out of sight.
#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// A control's name in a message: its objectName (and a button's caption), else its class.
QString LayoutName(const QWidget* w);

// The controls cut by the edge of what holds them (the window, a frame, a page or panel),
// holder's descendants included; what a grid, list or scroll area scrolls inside itself is
// its own.
QStringList CutControls(QWidget* holder);

}  // namespace testsupport
