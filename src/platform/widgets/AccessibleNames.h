#pragma once
// What a screen reader calls each control. A box, list, grid or tree is named after the
// label that precedes it: the label whose buddy it is; else the nearest label to its left
// on its line, or just above it, with no other control between, in the same frame; else
// its frame's title. A picture button (an icon, or … ↑ ↓ for a caption) is named after what
// it does: a picker's button after the box it fills, a move button after its direction,
// others where they are made. Every control is named as it is first polished (so a window
// as it is first shown, a control made later as it first shows) and again whenever its
// window shows; a name a window gives a control itself is kept.
#include <QString>

class QAbstractButton;
class QWidget;

// Names the control where it is one the rules above name and it has no name of its own.
void NameAfterLabel(QWidget* control);
// Names every such control inside root (root too).
void NameAfterLabels(QWidget* root);

// Gives a picture button the name of what it does ("上移", "字体", "居中").
void NamePictureButton(QAbstractButton* button, const QString& does);
// Names a control after a column of a grid, as a box laid over a cell is ("选择" before it
// for a button: what the button picks); follows the cell the control moves to.
void NameAfterColumn(QWidget* control, const QString& column);

// Names a drop-down list, tree or panel's first control after what opened it: the box it
// fills (through its button), the grid column of the cell, as it shows.
void NameAfterOpener(QWidget* picker, QWidget* opener);

// A label's text as a name: without the mnemonic, the blanks that space it out and the
// colon after it ("部    门(&D)：" is "部门").
QString LabelName(const QString& caption);
