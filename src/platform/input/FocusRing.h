#pragma once
// A ring inside a control while it has the keyboard focus, for controls whose own look
// (a picture button, a label that acts as a button, a box drawn without a frame) shows
// the focus faintly or not at all.
#include <QWidget>

void ShowFocusRing(QWidget* control);

// The rule every control follows as it takes the focus: one the style marks faintly gets
// the ring (once); the others keep the style's own mark.
void RingIfStyleMarksFaintly(QWidget* control);
