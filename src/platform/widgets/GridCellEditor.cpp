#include "platform/widgets/GridCellEditor.h"

#include "platform/widgets/AccessibleNames.h"

#include "platform/widgets/FlexGrid.h"
#include "platform/input/Input.h"
#include "platform/input/KeyFilter.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {
// The grid whose box opens for a composition: the keys stay in the grid until the
// composition ends, as moving the focus would end it.
QPointer<FlexGrid>& KeysStayIn()
{
    static QPointer<FlexGrid> grid;
    return grid;
}

// What a column is called: its caption in the last header row, blanks that pad it left out.
QString ColumnCaption(const FlexGrid* grid, int col)
{
    return grid->FixedRows() > 0 ? LabelName(grid->TextMatrix(grid->FixedRows() - 1, col)) : QString();
}
}  // namespace

GridCellEditor::GridCellEditor(FlexGrid* grid, QLineEdit* box, QPushButton* button)
    : QObject(grid), grid_(grid), box_(box), button_(button), gridObject_(grid), boxObject_(box)
{
    Q_ASSERT(grid);
    auto adopt = [grid](QWidget* w) {
        if (w && !w->parentWidget())
            w->setParent(grid->parentWidget() ? grid->parentWidget() : grid);
        if (w)
            w->hide();
    };
    adopt(box);
    adopt(button);

    if (box_) {
        // The cells typing opens take input methods on the grid.
        grid->addTypingCells([self = QPointer<GridCellEditor>(this)](int r, int c) { return self && self->opensByTyping(r, c); });
        box_->installEventFilter(this);
        // Every character that enters the box, typed or committed by an input method, pasted
        // or dropped, passes the window's key rule as a typed key would.
        AddTextRule(box_, [this](QChar ch) { return cellChar(ch); });
        // A code or a number comes whole into its cell, or not at all.
        TakeTextWhole(box_, {{},
                             [this] {
                                 return cellRefusal_ ? cellRefusal_(row_, col_) : QStringLiteral("只能输入数字");
                             },
                             [this] { return codeCells_ && editing() && codeCells_(row_, col_); }});
        connect(box_, &QLineEdit::textChanged, this, [this] {
            if (!filling_ && copy_ == Copy::EachChange)
                copyToCell();
        });
    }
    grid->installEventFilter(this);
    if (button_) {
        // A Tab stop that Enter presses too, so what the button opens is reached by keys.
        button_->setFocusPolicy(Qt::StrongFocus);
        button_->setAutoDefault(true);
        grid->addCellButton(button_);
        connect(button_, &QPushButton::clicked, this, [this] {
            if (buttonRow_ >= 0)
                emit buttonClicked(buttonRow_, buttonCol_);
        });
    }
    // Moving to another cell or scrolling leaves the cell being edited.
    connect(grid, &FlexGrid::currentCellChanged, this, [this](int r, int c) {
        if ((editing() && (r != row_ || c != col_)) || (buttonShown() && (r != buttonRow_ || c != buttonCol_)))
            leaveCell();
    });
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { leaveCell(); });
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { leaveCell(); });
    // A column or row that changes its size takes the box and the button along.
    auto follow = [this] {
        if (editing())
            box_->setGeometry(cellRect(row_, col_, box_->parentWidget()).adjusted(
                0, 0, button_ && button_->isVisible() && buttonRow_ == row_ && buttonCol_ == col_ ? -twips::toPx(buttonWidth_) : 0, 0));
        if (buttonShown()) {
            const QRect cell = cellRect(buttonRow_, buttonCol_, button_->parentWidget());
            button_->move(cell.right() + 1 - button_->width(), cell.top());
        }
    };
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, follow);
    connect(grid->verticalHeader(), &QHeaderView::sectionResized, this, follow);
}

void GridCellEditor::setTypingOpens(std::function<bool(int, int)> cells)
{
    typingOpens_ = std::move(cells);
    if (grid_)
        grid_->updateInputMethod();
}

bool GridCellEditor::opensByTyping(int row, int col) const
{
    return box_ && (!typingOpens_ || typingOpens_(row, col));
}

QRect GridCellEditor::cellRect(int row, int col, QWidget* in) const
{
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
    NameAfterColumn(box_, ColumnCaption(grid_, col));
    opening_ = grid_->TextMatrix(row, col);
    filling_ = true;
    box_->setText(opening_);
    filling_ = false;
    box_->show();
    box_->raise();
    if (button_ && button_->isVisible())
        button_->raise();
    chainTabs();
    if (KeysStayIn() != grid_)
        box_->setFocus(Qt::OtherFocusReason);
}

void GridCellEditor::chainTabs()
{
    QWidget* last = grid_;
    for (QWidget* w : {static_cast<QWidget*>(box_.data()), static_cast<QWidget*>(button_.data())}) {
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
    if (buttonShown() && (row != buttonRow_ || col != buttonCol_))
        leaveCell();
    buttonRow_ = row;
    buttonCol_ = col;
    const QRect cell = cellRect(row, col, button_->parentWidget());
    const int w = twips::toPx(buttonWidth_);
    button_->setGeometry(cell.right() + 1 - w, cell.top(), w, cell.height());
    NameAfterColumn(button_, ColumnCaption(grid_, col));
    button_->show();
    button_->raise();
    chainTabs();
}

bool GridCellEditor::editing() const { return box_ && row_ >= 0 && box_->isVisibleTo(box_->parentWidget()); }

bool GridCellEditor::buttonShown() const
{
    return button_ && buttonRow_ >= 0 && button_->isVisibleTo(button_->parentWidget());
}

void GridCellEditor::copyToCell()
{
    if (!grid_ || !box_ || row_ < 0 || row_ >= grid_->Rows() || col_ >= grid_->Cols())
        return;
    if (grid_->TextMatrix(row_, col_) == box_->text())
        return;
    grid_->setTextMatrix(row_, col_, box_->text());
    emit copied(row_, col_);
}

void GridCellEditor::leave()
{
    if (editing() && copy_ == Copy::OnLeave)
        copyToCell();
    hide();
}

void GridCellEditor::hide()
{
    endComposition();
    // The keys go back to the grid the cell is in, not on to the next control.
    const bool hadKeys = (box_ && box_->hasFocus()) || (button_ && button_->hasFocus());
    if (hadKeys && grid_ && grid_->isVisible() && grid_->isEnabled())
        grid_->setFocus(Qt::OtherFocusReason);
    if (box_)
        box_->hide();
    if (button_)
        button_->hide();
    row_ = col_ = -1;
    buttonRow_ = buttonCol_ = -1;
}

void GridCellEditor::cancel()
{
    const bool wasEditing = editing();
    if (!wasEditing && !buttonShown())
        return;
    const int r = wasEditing ? row_ : buttonRow_, c = wasEditing ? col_ : buttonCol_;
    // Only what was typed goes: a box that takes no typing shows what the window wrote.
    if (wasEditing && copy_ == Copy::EachChange && !box_->isReadOnly() && row_ < grid_->Rows() && col_ < grid_->Cols() &&
        grid_->TextMatrix(row_, col_) != opening_) {
        grid_->setTextMatrix(row_, col_, opening_);
        emit copied(row_, col_);
    }
    hide();
    emit left(r, c);
}

void GridCellEditor::leaveCell()
{
    const bool wasEditing = editing();
    const int r = wasEditing ? row_ : buttonRow_, c = wasEditing ? col_ : buttonCol_;
    if (!wasEditing && !buttonShown())
        return;
    leave();
    emit left(r, c);
}

QChar GridCellEditor::cellChar(QChar ch) const
{
    if (codeCells_ && editing() && codeCells_(row_, col_))
        ch = HalfWidth(ch);
    if (!keyRule_)
        return ch;
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    return keyRule_(&typed) ? QChar() : ch;
}

bool GridCellEditor::gridKey(QKeyEvent* key)
{
    // A key while a composition is pending is the box's, as in any text box.
    if (GridCellEditor* composing = composer()) {
        if (composing != this)
            return false;
        endComposition();
        box_->setFocus(Qt::OtherFocusReason);
        QApplication::sendEvent(box_, key);
        return true;
    }
    if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    const int r = grid_->currentRow(), c = grid_->currentColumn();
    if (r < grid_->FixedRows() || c < grid_->FixedCols())
        return false;
    if (key->key() == Qt::Key_Space)
        return grid_->PressCell();
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || !opensByTyping(r, c))
        return false;
    // The character starts the box afresh, as typing over a cell replaces it.
    if (GridCellEditor* opened = pressForTyping(r, c, false)) {
        opened->box_->selectAll();
        QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), text, key->isAutoRepeat(), ushort(key->count()));
        QApplication::sendEvent(opened->box_, &typed);
    }
    return true;
}

bool GridCellEditor::gridInputMethod(QInputMethodEvent* e)
{
    if (GridCellEditor* composing = composer()) {
        if (composing != this)
            return false;
        const bool committed = !e->commitString().isEmpty();
        const bool ends = committed || e->preeditString().isEmpty();
        QApplication::sendEvent(box_, e);
        if (ends) {
            endComposition();
            if (editing()) {
                // Given up: the cell's text is back in the box, to be typed over again.
                if (!committed) {
                    box_->setText(opening_);
                    box_->selectAll();
                }
                box_->setFocus(Qt::OtherFocusReason);
            }
        }
        return true;
    }
    const bool preedit = !e->preeditString().isEmpty();
    if (!preedit && e->commitString().isEmpty())
        return false;
    const int r = grid_->currentRow(), c = grid_->currentColumn();
    if (r < grid_->FixedRows() || c < grid_->FixedCols() || !opensByTyping(r, c))
        return false;
    // A composition opens the cell as a typed key does and goes on in its box; the keys
    // stay in the grid until it ends, the text shows in the box.
    GridCellEditor* opened = pressForTyping(r, c, preedit);
    if (!opened)
        return true;
    opened->box_->selectAll();
    if (preedit) {
        opened->composing_ = true;
        grid_->setComposingIn(opened->box_);
    }
    QApplication::sendEvent(opened->box_, e);
    if (!preedit && opened->editing())
        opened->box_->setFocus(Qt::OtherFocusReason);
    return true;
}

GridCellEditor* GridCellEditor::pressForTyping(int row, int col, bool keepFocus)
{
    QPointer<FlexGrid> grid = grid_;
    {
        struct Hold {
            QPointer<FlexGrid> before = KeysStayIn();
            ~Hold() { KeysStayIn() = before; }
        } hold;
        if (keepFocus)
            KeysStayIn() = grid;
        if (!grid->PressCell())
            return nullptr;
    }
    if (!grid)
        return nullptr;
    // The press may open another editor's box of this grid (one box per column).
    for (GridCellEditor* e : grid->findChildren<GridCellEditor*>(Qt::FindDirectChildrenOnly))
        if (e->editing() && e->row_ == row && e->col_ == col && e->box_->isEnabled() && !e->box_->isReadOnly() &&
            (keepFocus ? grid->hasFocus() : e->box_->hasFocus()))
            return e;
    return nullptr;
}

GridCellEditor* GridCellEditor::composer() const
{
    if (!grid_ || !grid_->ComposingIn())
        return nullptr;
    for (GridCellEditor* e : grid_->findChildren<GridCellEditor*>(Qt::FindDirectChildrenOnly))
        if (e->composing_)
            return e;
    return nullptr;
}

void GridCellEditor::endComposition()
{
    if (!composing_)
        return;
    composing_ = false;
    if (grid_)
        grid_->setComposingIn(nullptr);
}

bool GridCellEditor::boxKey(QKeyEvent* key)
{
    const bool opensButton = (key->key() == Qt::Key_F4 && !(key->modifiers() & ~Qt::KeypadModifier)) ||
                             (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
    if (opensButton && buttonShown() && buttonRow_ == row_ && buttonCol_ == col_) {
        button_->click();
        return true;
    }
    // The one rule of every cell's box, as in a spreadsheet: Esc throws the edit away,
    // Enter takes it; either goes back to the grid.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && grid_) {
        FlexGrid* grid = grid_;
        cancel();
        grid->setFocus(Qt::OtherFocusReason);
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && !(key->modifiers() & ~Qt::KeypadModifier) && grid_ && editing()) {
        FlexGrid* grid = grid_;
        leaveCell();
        grid->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

bool GridCellEditor::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == gridObject_) {
        if (!qobject_cast<FlexGrid*>(watched))
            return false;
        if (e->type() == QEvent::KeyPress && grid_->hasFocus())
            return gridKey(static_cast<QKeyEvent*>(e));
        if (e->type() == QEvent::InputMethod && grid_->hasFocus())
            return gridInputMethod(static_cast<QInputMethodEvent*>(e));
        // During a composition every key is the box's, none a shortcut of the window.
        if (e->type() == QEvent::ShortcutOverride && composing_) {
            e->accept();
            return true;
        }
        if (e->type() == QEvent::FocusOut)
            endComposition();
        return QObject::eventFilter(watched, e);
    }
    if (watched == boxObject_) {
        if (!qobject_cast<QLineEdit*>(watched))
            return false;
        // Esc in the box is the box's (back to the grid), not the window's shortcut.
        if (e->type() == QEvent::ShortcutOverride && editing()) {
            const auto* key = static_cast<QKeyEvent*>(e);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                e->accept();
                return true;
            }
        }
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            // Typed characters and pastes went through cellChar already; F4 and Alt+↓ open
            // the cell's picker whatever the window's own rule makes of the arrow.
            const bool picker = (key->key() == Qt::Key_F4 && !(key->modifiers() & ~Qt::KeypadModifier)) ||
                                (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
            if (keyRule_ && !picker && !TypesText(key) && !IsPaste(key) && keyRule_(key))
                return true;
            return boxKey(key);
        }
        if (e->type() == QEvent::FocusOut && leaveOnFocusOut_ && editing()) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            QWidget* to = QApplication::focusWidget();
            // A message box or another window takes the focus for a while; the box stays.
            const bool sameWindow = to && to->window() == box_->window();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && sameWindow &&
                to != button_)
                leaveCell();
        }
    }
    return QObject::eventFilter(watched, e);
}
