#pragma once
// Editing a grid in place: a text box laid exactly over one cell that copies what is
// typed into that cell, and a small button that sits at a cell's right edge. The
// window owns both controls (they carry its names) and keeps its own rules: which
// cells are edited, what Enter and Tab do, which keys pass, what the button opens.
//
//   editor = new GridCellEditor(MSFlexGrid1, Text1, Command2);
//   editor->edit(row, 1);          // the box over (row, 1), filled with its text
//   editor->showButton(row, 2);    // the button at the right edge of (row, 2)
//   editor->setKeyRule([](QKeyEvent* k) { ... return true to swallow the key; });
//   connect(editor, &GridCellEditor::buttonClicked, ...);  // with the button's cell
//
// Leaving the cell (the grid scrolls, or its current cell moves to another cell)
// hides the box and the button; the cell keeps what was typed.
//
// The keys reach both: on the grid, Space opens the current cell as a click does (Enter
// and F2 do that in any grid), and a typed character opens it and, when the box comes up
// editable, starts the box with that character. An input method does the same: a
// composition started on the grid opens the cell and goes on in the box, the committed
// text lands there whole. In the box, F4 or Alt+Down presses the button; Enter takes the
// text and Esc throws the edit away (the cell gets back the text it had when the box
// opened), both going back to the grid, unless the window's key rule takes them. The
// button is a Tab stop after the box (or the grid) and Enter or Space presses it.
#include "platform/widgets/FlexGrid.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <functional>

class QInputMethodEvent;
class QKeyEvent;

class GridCellEditor : public QObject {
    Q_OBJECT
public:
    // When the box's text reaches the cell: at every change, when the box is left, or
    // never (the window writes the cell itself, e.g. on Enter; leaving drops the text).
    enum class Copy { EachChange, OnLeave, Never };
    // Sees every key pressed in the box (Enter and Tab included) before the box does;
    // returns true to swallow it. Characters that come by an input method, a paste or a
    // drop reach it one by one as keys carrying only their text.
    using KeyRule = std::function<bool(QKeyEvent*)>;

    // Either control may be null: a grid may have only a box or only a button.
    GridCellEditor(FlexGrid* grid, QLineEdit* box, QPushButton* button = nullptr);

    FlexGrid* grid() const { return grid_; }
    QLineEdit* box() const { return box_; }
    QPushButton* button() const { return button_; }

    void setCopy(Copy copy) { copy_ = copy; }
    void setKeyRule(KeyRule rule) { keyRule_ = std::move(rule); }
    // The cells that hold a code or a number: a full-width character that enters them is
    // taken (and judged) as its half-width form.
    void setCodeCells(std::function<bool(int row, int col)> cells) { codeCells_ = std::move(cells); }
    // What such a cell says when text committed, pasted or dropped into it holds a
    // character its keys refuse: the text is then refused whole, never taken in part.
    void setCellRefusal(std::function<QString(int row, int col)> message) { cellRefusal_ = std::move(message); }
    // Width of the button in twips (255 unless set).
    void setButtonWidth(double twips) { buttonWidth_ = twips; }
    // The box also leaves when the focus goes to another control of the window
    // (not to a message box or another window).
    void setLeaveOnFocusOut(bool on) { leaveOnFocusOut_ = on; }
    // The cells a typed character (or a composition) opens; unset, every cell a click
    // opens. Cells that act when clicked (a command in a cell) and cells whose box takes
    // no typing are better left out, so a stray key does not act. A grid with only the
    // button opens nothing by typing.
    void setTypingOpens(std::function<bool(int row, int col)> cells);

    // Lays the box over the cell, fills it with the cell's text, shows it in front and
    // gives it the focus. With the button, the box leaves the button's width free.
    void edit(int row, int col, bool withButton = false);
    // Shows the button at the right edge of the cell, in front; the box is not shown.
    void showButton(int row, int col);
    // Copies the box's text into its cell (a box that copies on leaving) and hides
    // the box and the button.
    void leave();
    // Hides the box and the button without copying; the keys they had go to the grid.
    void hide();
    // Throws the edit away, as Esc in the box does: the cell gets back the text it had when
    // the box opened (a box the user cannot type in leaves the cell as the window wrote
    // it), then the box and the button go.
    void cancel();

    bool editing() const;
    bool buttonShown() const;
    // The cell of the box, and the cell of the button; -1 when not shown.
    int row() const { return editing() ? row_ : -1; }
    int col() const { return editing() ? col_ : -1; }
    int buttonRow() const { return buttonShown() ? buttonRow_ : -1; }
    int buttonCol() const { return buttonShown() ? buttonCol_ : -1; }

signals:
    // The box's text was written into its cell.
    void copied(int row, int col);
    // The button was pressed; the cell it stood at, kept from when it was shown.
    void buttonClicked(int row, int col);
    // The box or the button was hidden because its cell was left.
    void left(int row, int col);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QRect cellRect(int row, int col, QWidget* in) const;
    void copyToCell();
    void leaveCell();
    bool gridKey(QKeyEvent* key);
    bool gridInputMethod(QInputMethodEvent* e);
    bool boxKey(QKeyEvent* key);
    // A character on its way into the box: as the cell takes it, or null when refused.
    QChar cellChar(QChar ch) const;
    bool opensByTyping(int row, int col) const;
    // Presses the current cell for typing; the editor of this grid whose editable box
    // then stands over that cell, or null.
    GridCellEditor* pressForTyping(int row, int col, bool keepFocus);
    // The editor of this grid whose box a composition started on the grid goes on in.
    GridCellEditor* composer() const;
    void endComposition();
    // Keeps the grid, the box and the button next to each other in the Tab order.
    void chainTabs();

    QPointer<FlexGrid> grid_;
    QPointer<QLineEdit> box_;
    QPointer<QPushButton> button_;
    // Who an event came from, by address alone: a grid or box being destroyed still sends
    // events (its focus is cleared) when it is no longer a FlexGrid or a QLineEdit.
    const QObject* gridObject_ = nullptr;
    const QObject* boxObject_ = nullptr;
    Copy copy_ = Copy::EachChange;
    KeyRule keyRule_;
    std::function<bool(int, int)> typingOpens_;
    std::function<bool(int, int)> codeCells_;
    std::function<QString(int, int)> cellRefusal_;
    double buttonWidth_ = 255;
    bool leaveOnFocusOut_ = false;
    int row_ = -1, col_ = -1;
    int buttonRow_ = -1, buttonCol_ = -1;
    bool filling_ = false;
    // The cell's text when the box opened: what Esc gives back.
    QString opening_;
    bool composing_ = false;
};
