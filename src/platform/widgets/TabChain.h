#pragma once
// The Tab chain of a window follows its controls' places on screen: top to bottom, left
// to right, the controls of a frame, page or panel together before the next one, and a
// control laid over another (a cell's box and … over its grid, a panel over a list)
// right after it. Read from the controls' geometry, so a control moved, shown or added
// by the window's code takes its place by itself.
#include <QList>

class QWidget;

// Puts the Tab chain of the window the control is in in screen order. Runs as a window
// shows and before every Tab and Shift+Tab (platform/program/Application).
void ArrangeTabChain(QWidget* control);

// The controls inside container keep the chain order the window's code gave them (an
// order of its own, not the screen's); the container as a whole still takes its place.
void KeepTabOrder(QWidget* container);

// The controls in reading order with columns first: a column top to bottom, then the
// next column to its right (the order of a group of option buttons laid out in columns).
QList<QWidget*> ColumnsInScreenOrder(const QList<QWidget*>& controls);
