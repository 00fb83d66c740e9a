#pragma once
// A dotted ring inside a control while it has the keyboard focus, for controls whose
// own look (a picture button) draws none.
#include <QWidget>

void ShowFocusRing(QWidget* control);
