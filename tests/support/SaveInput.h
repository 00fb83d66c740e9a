#pragma once
// A value that reaches a box some other way than typed keys, for tests of what a save
// checks: the box gets the focus and an input method commits the text into it. Where the
// box's input rules keep the commit out, the text is left in the box as a drop, a program
// or a path not yet judged at input could leave it, so the save's own check is what is tried.
#include <QString>

class QWidget;

namespace testsupport {

// The box (a line edit or an editable combo box) holds exactly text afterwards.
void Arrive(QWidget* box, const QString& text);

}  // namespace testsupport
