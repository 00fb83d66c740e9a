#pragma once
// The roads text takes into the focused box: typed keys, an input method's commit, a paste
// by Ctrl+V or by the context menu's 粘贴, and a drop.
#include <QString>

class QLineEdit;
class QWidget;

namespace testsupport {

enum class Road { Keys, InputMethod, Paste, MenuPaste, Drop };
const char* RoadName(Road r);
inline constexpr Road AllRoads[] = {Road::Keys, Road::InputMethod, Road::Paste, Road::MenuPaste, Road::Drop};

// The line box that shows a control's text (a line edit's own, an editable combo box's).
QLineEdit* LineBox(QWidget* w);

// Sends the text to the focused control by the road, as the user would. Returns why it
// could not; empty when done.
QString Enter(Road road, const QString& text);

}  // namespace testsupport
