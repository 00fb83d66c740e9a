/*
 * Lays one shared line box and an optional button over a single cell of a FlexGrid at a time, so
 * the cell can be edited in place and the button can open something for it. edit and showButton
 * map the cell's visual rectangle into the widgets' parent, record the cell in row_/col_ and
 * buttonRow_/buttonCol_, and give the box the focus; leaveCell copies back when the copy mode asks
 * for it, hides both, resets those fields to -1 and emits left. Moving to another cell, scrolling,
 * Esc or losing the focus inside the window all leave the cell, and resized rows or columns take
 * the widgets along. Key events on the grid and the box arrive through eventFilter, which hands
 * them to gridKey and boxKey.
 */
#include "platform/GridCellEditor.h"

#include "platform/FlexGrid.h"
#include "platform/Input.h"
#include "platform/KeyFilter.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

GridCellEditor::GridCellEditor(FlexGrid* grid, QLineEdit* box, QPushButton* button)
    : QObject(grid), grid_(grid), box_(box), button_(button)
{
    Q_ASSERT(grid);
    // The box and button must have a parent to appear over the grid: one without a parent goes to
    // the grid's parent, or to the grid itself, and each starts hidden until a cell is edited.
    auto adopt = [grid](QWidget* w) {
        if (w && !w->parentWidget())
            w->setParent(grid->parentWidget() ? grid->parentWidget() : grid);
        if (w)
            w->hide();
    };
    adopt(box);
    adopt(button);

    if (box_) {
        box_->installEventFilter(this);
        // Every character that enters the box, typed or committed by an input method, pasted
        // or dropped, passes the window's key rule as a typed key would.
        AddTextRule(box_, [this](QChar ch) { return cellChar(ch); });
        connect(box_, &QLineEdit::textChanged, this, [this] {
            // filling_ keeps the text that edit() loads into the box from being copied straight
            // back; in EachChange mode every other change writes the cell at once.
            if (!filling_ && copy_ == Copy::EachChange)
                copyToCell();
        });
    }
    grid->installEventFilter(this);
    if (button_) {
        // A Tab stop that Enter presses too, so what the button opens is reached by keys.
        button_->setFocusPolicy(Qt::StrongFocus);
        button_->setAutoDefault(true);
        connect(button_, &QPushButton::clicked, this, [this] {
            if (buttonRow_ >= 0)
                emit buttonClicked(buttonRow_, buttonCol_);
        });
    }
    // Moving to another cell or scrolling leaves the cell being edited.
    connect(grid, &FlexGrid::currentCellChanged, this, [this](int r, int c) {
        // The cell is left only when the new current cell differs from the one being edited or the
        // one showing the button; moving onto that same cell keeps both widgets up.
        if ((editing() && (r != row_ || c != col_)) || (buttonShown() && (r != buttonRow_ || c != buttonCol_)))
            leaveCell();
    });
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { leaveCell(); });
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { leaveCell(); });
    // A column or row that changes its size takes the box and the button along.
    auto follow = [this] {
        // When the button sits in the same cell, the box gives up the button's width, converted
        // from twips, so the two never overlap.
        if (editing())
            box_->setGeometry(cellRect(row_, col_, box_->parentWidget()).adjusted(
                0, 0, button_ && button_->isVisible() && buttonRow_ == row_ && buttonCol_ == col_ ? -twips::toPx(buttonWidth_) : 0, 0));
        if (buttonShown()) {
            const QRect cell = cellRect(buttonRow_, buttonCol_, button_->parentWidget());
            // The button stays flush with the cell's right edge: for a cell spanning x 100 to 199
            // and a 20-pixel button, it moves to x 180.
            button_->move(cell.right() + 1 - button_->width(), cell.top());
        }
    };
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, follow);
    connect(grid->verticalHeader(), &QHeaderView::sectionResized, this, follow);
}

QRect GridCellEditor::cellRect(int row, int col, QWidget* in) const
{
    // visualRect is in viewport coordinates; mapping through global coordinates gives the same
    // rectangle in the widget the box or button lives in, which may be the grid's parent.
    const QRect vr = grid_->visualRect(grid_->model()->index(row, col));
    const QPoint topLeft = in->mapFromGlobal(grid_->viewport()->mapToGlobal(vr.topLeft()));
    return QRect(topLeft, vr.size());
}

void GridCellEditor::edit(int row, int col, bool withButton)
{
    if (!grid_ || !box_ || row < 0 || row >= grid_->Rows() || col < 0 || col >= grid_->Cols())
        return;
    // Scrolling the cell into view would leave it; scroll first, then lay the box.
    grid_->scrollTo(grid_->model()->index(row, col));
    // Leaving the old cell before row_ and col_ change lets an OnLeave copy reach the old cell,
    // not the new one.
    if (editing() && (row != row_ || col != col_))
        leaveCell();
    row_ = row;
    col_ = col;
    if (withButton && button_)
        showButton(row, col);
    QRect r = cellRect(row, col, box_->parentWidget());
    if (withButton && button_)
        r.setWidth(qMax(0, r.width() - twips::toPx(buttonWidth_)));
    box_->setGeometry(r);
    filling_ = true;
    box_->setText(grid_->TextMatrix(row, col));
    filling_ = false;
    box_->show();
    box_->raise();
    if (button_ && button_->isVisible())
        button_->raise();
    // chainTabs runs after the widgets are shown so Tab goes from the grid to the box, then to the
    // button.
    chainTabs();
    box_->setFocus(Qt::OtherFocusReason);
}

void GridCellEditor::chainTabs()
{
    QWidget* last = grid_;
    for (QWidget* w : {static_cast<QWidget*>(box_.data()), static_cast<QWidget*>(button_.data())}) {
        // setTabOrder only links widgets in one window, so a box or button placed in another
        // window is skipped and the chain goes on from the last one linked.
        if (w && w->window() == grid_->window()) {
            QWidget::setTabOrder(last, w);
            last = w;
        }
    }
}

void GridCellEditor::showButton(int row, int col)
{
    if (!grid_ || !button_ || row < 0 || row >= grid_->Rows() || col < 0 || col >= grid_->Cols())
        return;
    grid_->scrollTo(grid_->model()->index(row, col));
    // Showing the button on another cell first leaves the current one, which hides the box as
    // well.
    if (buttonShown() && (row != buttonRow_ || col != buttonCol_))
        leaveCell();
    buttonRow_ = row;
    buttonCol_ = col;
    const QRect cell = cellRect(row, col, button_->parentWidget());
    const int w = twips::toPx(buttonWidth_);
    button_->setGeometry(cell.right() + 1 - w, cell.top(), w, cell.height());
    button_->show();
    button_->raise();
    chainTabs();
}

// row_ must be set and the box shown relative to its parent, so a box hidden only because its
// window is hidden still counts as editing.
bool GridCellEditor::editing() const { return box_ && row_ >= 0 && box_->isVisibleTo(box_->parentWidget()); }

bool GridCellEditor::buttonShown() const
{
    return button_ && buttonRow_ >= 0 && button_->isVisibleTo(button_->parentWidget());
}

void GridCellEditor::copyToCell()
{
    if (!grid_ || !box_ || row_ < 0 || row_ >= grid_->Rows() || col_ >= grid_->Cols())
        return;
    // An unchanged text writes nothing and emits no copied, so copied marks only real changes.
    if (grid_->TextMatrix(row_, col_) == box_->text())
        return;
    grid_->setTextMatrix(row_, col_, box_->text());
    emit copied(row_, col_);
}

void GridCellEditor::leave()
{
    // Only the OnLeave mode copies here; in EachChange mode the cell already holds the text.
    if (editing() && copy_ == Copy::OnLeave)
        copyToCell();
    hide();
}

void GridCellEditor::hide()
{
    if (box_)
        box_->hide();
    if (button_)
        button_->hide();
    row_ = col_ = -1;
    buttonRow_ = buttonCol_ = -1;
}

void GridCellEditor::leaveCell()
{
    const bool wasEditing = editing();
    // The row and column are read before leave() resets them to -1, so left reports the edited
    // cell, or the button's cell when only the button was showing.
    const int r = wasEditing ? row_ : buttonRow_, c = wasEditing ? col_ : buttonCol_;
    if (!wasEditing && !buttonShown())
        return;
    leave();
    emit left(r, c);
}

QChar GridCellEditor::cellChar(QChar ch) const
{
    // In cells codeCells_ marks, the character is first turned half width; the key rule then
    // judges it as a typed key with no key code, and a rule returning true refuses it as a null
    // QChar.
    if (codeCells_ && editing() && codeCells_(row_, col_))
        ch = HalfWidth(ch);
    if (!keyRule_)
        return ch;
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    return keyRule_(&typed) ? QChar() : ch;
}

bool GridCellEditor::gridKey(QKeyEvent* key)
{
    // Only Shift and keypad modifiers pass; Ctrl or Alt chords, and keys on fixed rows or columns,
    // stay with the grid.
    if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    const int r = grid_->currentRow(), c = grid_->currentColumn();
    if (r < grid_->FixedRows() || c < grid_->FixedCols())
        return false;
    if (key->key() == Qt::Key_Space)
        return grid_->PressCell();
    const QString text = key->text();
    // A printable character opens the cell only where typingOpens_ allows and PressCell succeeds;
    // if that put the box on this cell, the key is sent again to the box with all text selected,
    // so it replaces the old content.
    if (text.isEmpty() || !text.at(0).isPrint() || (typingOpens_ && !typingOpens_(r, c)))
        return false;
    if (!grid_->PressCell())
        return false;
    // The character starts the box afresh, as typing over a cell replaces it.
    if (editing() && row_ == r && col_ == c && box_->hasFocus() && box_->isEnabled() && !box_->isReadOnly()) {
        box_->selectAll();
        QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), text, key->isAutoRepeat(), ushort(key->count()));
        QApplication::sendEvent(box_, &typed);
    }
    return true;
}

bool GridCellEditor::boxKey(QKeyEvent* key)
{
    const bool opensButton = (key->key() == Qt::Key_F4 && !(key->modifiers() & ~Qt::KeypadModifier)) ||
                             (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
    // F4 alone or Alt+Down clicks the button, but only when the button shows in the cell being
    // edited.
    if (opensButton && buttonShown() && buttonRow_ == row_ && buttonCol_ == col_) {
        button_->click();
        return true;
    }
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && grid_) {
        FlexGrid* grid = grid_;
        // Esc leaves the cell and returns the focus to the grid, whatever the copy mode decides
        // about the text.
        leaveCell();
        grid->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

bool GridCellEditor::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == grid_ && e->type() == QEvent::KeyPress && grid_->hasFocus())
        return gridKey(static_cast<QKeyEvent*>(e));
    if (watched == box_) {
        // Esc in the box is the box's (back to the grid), not the window's shortcut.
        if (e->type() == QEvent::ShortcutOverride && editing()) {
            const auto* key = static_cast<QKeyEvent*>(e);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                // Accepting the override makes Esc arrive as a KeyPress in the box instead of
                // firing a window shortcut.
                e->accept();
                return true;
            }
        }
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            // Typed characters and pastes went through cellChar already.
            if (keyRule_ && !TypesText(key) && !IsPaste(key) && keyRule_(key))
                return true;
            // Keys the rule lets through, and all typed text, then go to boxKey for F4, Alt+Down
            // and Esc.
            return boxKey(key);
        }
        if (e->type() == QEvent::FocusOut && leaveOnFocusOut_ && editing()) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            QWidget* to = QApplication::focusWidget();
            // A message box or another window takes the focus for a while; the box stays.
            const bool sameWindow = to && to->window() == box_->window();
            // The focus moving to the button, to another window, or through a popup or window
            // activation keeps the cell; only a move to another widget in the same window leaves
            // it.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && sameWindow &&
                to != button_)
                leaveCell();
        }
    }
    // Apart from the cases handled above, every event continues to the watched widget.
    return QObject::eventFilter(watched, e);
}
