#pragma once
// A grid that speaks the flexible grid's language: rows and columns counted with
// the fixed (header) rows and columns, TextMatrix, widths in twips, alignment codes
// 0-9, FormatString, the current Row/Col and cell merging. The cells live in one
// model: texts by row and column, and colours, fonts, pictures and row data only
// where a cell or row has its own, so a fill costs about what its texts cost.
#include "platform/widgets/PointerRow.h"
#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QTableView>
#include <QTableWidgetSelectionRange>
#include <QVector>

#include <functional>
#include <source_location>

class QAbstractButton;
class QPainter;

class FlexGridModel;
class FlexGridFrozenStrip;

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    enum Align {
        flexAlignLeftTop = 0, flexAlignLeftCenter = 1, flexAlignLeftBottom = 2,
        flexAlignCenterTop = 3, flexAlignCenterCenter = 4, flexAlignCenterBottom = 5,
        flexAlignRightTop = 6, flexAlignRightCenter = 7, flexAlignRightBottom = 8, flexAlignGeneral = 9,
    };
    enum Merge { flexMergeNever = 0, flexMergeFree = 1, flexMergeRestrictRows = 2,
                 flexMergeRestrictColumns = 3, flexMergeRestrictAll = 4 };

    explicit FlexGrid(QWidget* parent = nullptr);

    int Rows() const { return rowCount(); }
    void setRows(int n);
    int Cols() const { return columnCount(); }
    void setCols(int n);
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int n);

    QString TextMatrix(int row, int col) const;
    // The cell's text as the grid holds it, without a copy: for walks over every row of a
    // large grid. Empty outside the grid.
    const QString& TextRef(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // A row's texts from column 0 on, set at once (texts beyond the last column dropped):
    // a fill of many rows writes each row once rather than cell by cell.
    void setRowTexts(int row, QVector<QString> texts);
    // A value kept with a row (a record's ID); it moves with the row. Invalid when unset.
    QVariant RowData(int row) const;
    // The first row below the fixed ones whose column col holds the record ID id; -1 when
    // no row does (or id is not a stored ID).
    int RowWithId(int col, qint64 id) const;
    void setRowData(int row, const QVariant& value);
    // Text of the current cell.
    QString Text() const { return TextMatrix(cursorRow(), Col()); }
    void setText(const QString& text) { setTextMatrix(cursorRow(), Col(), text); }

    // Column width in twips; -1 means the default width.
    double ColWidth(int col) const;
    void setColWidth(int col, double twips);
    // When the columns are wider together than the grid shows (a vertical scroll bar's
    // width kept free), the given columns give up width in proportion, never below their
    // header text or any of their values, so every column is in view as far as that allows.
    // When the grid is first shown, the columns its FormatString padded with blanks do so
    // by themselves, once the window has filled it.
    void FitColumns(const QList<int>& yielding);
    // The columns whose FormatString text was padded with blanks.
    QList<int> PaddedColumns() const { return paddedCols_; }
    double RowHeight(int row) const;
    void setRowHeight(int row, double twips);

    int ColAlignment(int col) const;
    void setColAlignment(int col, int code);
    int FixedAlignment(int col) const;
    void setFixedAlignment(int col, int code);

    // "<left|^centre|>right" (and ";rows" for the fixed column): columns, header texts, alignments.
    QString FormatString() const { return formatString_; }
    void setFormatString(const QString& format);

    // The row the user chose (the highlighted one); -1 while none is, so a command that
    // needs a record never falls on the first row by default.
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    int RowSel() const;
    int ColSel() const;
    // The cell under the mouse at the last press.
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }
    // True while the Click raised by moving the current row with the keys runs: the row
    // is chosen as a click chooses it, but no cell was pressed, so a grid whose cells act
    // when clicked (a mark, a toggle, an editor) leaves them alone then.
    bool ClickByKeys() const { return clickByKeys_; }
    // Raises Click for the current cell as a press on it does (Enter and F2 do this):
    // what a click on the cell opens, the key opens. False when no data cell is current.
    bool PressCell();

    // A button the window lays at a cell's right edge to open the cell's picker (a …, a ▼).
    // On a cell it stands at, F4 and Alt+↓ press it (pressing the cell first where it is not
    // shown yet), and so does Enter where the cell opens no box of its own.
    void addCellButton(QAbstractButton* button);
    // Presses the cell's picker button as F4 does; false when the cell has none.
    bool OpenCellPicker();

    // The cells that typing opens in a box laid over them (a cell editor adds its own).
    // While such a cell is current the grid takes input methods, so that a composition
    // opens the cell as a typed key does.
    void addTypingCells(std::function<bool(int row, int col)> cells);
    bool TypingOpens(int row, int col) const;
    // Takes input methods or not, as the current cell asks; run again when the cells
    // typing opens change.
    void updateInputMethod();
    // A composition started on the grid goes on in this box, while the grid keeps the
    // focus (moving the focus would end the composition); the grid answers the input
    // method for the box. Null when it ends.
    void setComposingIn(QWidget* box);
    QWidget* ComposingIn() const { return composingIn_; }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    int TopRow() const;
    void setTopRow(int row);

    QColor CellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor& color);
    QColor CellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& color);
    bool CellFontBold(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);
    // Colours a whole row's cells from the first non-fixed column.
    void setRowBackColor(int row, const QColor& color);

    // Selection of whole rows (flexSelectionByRow) or of single cells.
    void setSelectionByRow(bool byRow);

    int MergeCells() const { return mergeCells_; }
    void setMergeCells(int mode);
    bool MergeCol(int col) const;
    void setMergeCol(int col, bool merge);
    bool MergeRow(int row) const;
    void setMergeRow(int row, bool merge);

    // Recomputes merged cells now; after changes to rows, texts or merge flags they are
    // otherwise recomputed once, when the event loop next runs.
    void Refresh() { refreshMerges(); }

    // Position and size of a cell in twips, from the grid's top left corner.
    double CellLeft(int row, int col) const;
    double CellTop(int row, int col) const;
    double CellWidth(int row, int col) const;
    double CellHeight(int row, int col) const;

    // Empties every cell; rows and columns stay.
    void Clear();
    // Removes a row (not a fixed one).
    void RemoveItem(int row);
    // Adds a row with tab-separated texts, at the end or before index.
    void AddItem(const QString& tabbedTexts, int index = -1);

    bool isFixedCell(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
    int alignmentOf(int row, int col) const;

    // Width in pixels of text in font: each distinct text is measured once, with one
    // font metrics object per font, however many rows carry it.
    static int TextWidth(const QFont& font, const QString& text);
    // A width text does not exceed in font, found without shaping it: the sum of its
    // characters' advances. A column at least that wide needs no measurement.
    static int TextWidthBound(const QFont& font, const QString& text);

    // A picture drawn in a cell beside its text.
    QIcon CellPicture(int row, int col) const;
    void setCellPicture(int row, int col, const QIcon& picture);

    // The table-widget calls some windows make, on the same model.
    int rowCount() const;
    int columnCount() const;
    void setRowCount(int n);
    void setColumnCount(int n);
    void insertRow(int row);
    void removeRow(int row);
    int currentRow() const { return currentIndex().row(); }
    // Where Text, setText and setCol write while no row is current: the first row below
    // the fixed ones, as a fill expects.
    int cursorRow() const;
    int currentColumn() const { return currentIndex().column(); }
    // (-1, -1) leaves no cell current.
    void setCurrentCell(int row, int col);
    QList<QTableWidgetSelectionRange> selectedRanges() const;
    void setRangeSelected(const QTableWidgetSelectionRange& range, bool select);
    // One cell of the grid, as a table widget hands out its items; null out of range.
    class CellRef {
    public:
        CellRef(std::nullptr_t = nullptr) {}
        CellRef(const FlexGrid* grid, int row, int col) : grid_(grid), row_(row), col_(col) {}
        explicit operator bool() const { return grid_ != nullptr; }
        const CellRef* operator->() const { return this; }
        int row() const { return row_; }
        int column() const { return col_; }
        QString text() const { return grid_->TextMatrix(row_, col_); }
        QIcon icon() const { return grid_->CellPicture(row_, col_); }
        void setIcon(const QIcon& icon) const { const_cast<FlexGrid*>(grid_)->setCellPicture(row_, col_, icon); }

    private:
        const FlexGrid* grid_ = nullptr;
        int row_ = -1, col_ = -1;
    };
    CellRef item(int row, int col) const;
    void scrollToItem(const CellRef& cell, ScrollHint hint = EnsureVisible);
    QRect visualItemRect(const CellRef& cell) const;

    // The fixed rows and columns stay where they are while the others scroll: a point
    // over them is their cell, a fixed cell's rectangle is where it is drawn, and a cell
    // scrolled into view is never left under them.
    QModelIndex indexAt(const QPoint& p) const override;
    QRect visualRect(const QModelIndex& idx) const override;
    void scrollTo(const QModelIndex& idx, ScrollHint hint = EnsureVisible) override;

signals:
    void Click();
    void DblClick();
    void RowColChange();
    void SelChange();
    void EnterCell();
    void LeaveCell();
    void MouseDown(Qt::MouseButton button, const QPoint& pos);
    void MouseUp(Qt::MouseButton button, const QPoint& pos);
    void KeyPress(int key);
    // The current cell moved; -1 for no cell.
    void currentCellChanged(int row, int col, int previousRow, int previousCol);

protected:
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void changeEvent(QEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void paintEvent(QPaintEvent* e) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class FlexGridFrozenStrip;
    // What the fixed rows take of the grid's height and the fixed columns of its width.
    int frozenHeight() const;
    int frozenWidth() const;
    // Lays the strips that draw the fixed rows and columns over the scrolled cells.
    void placeFrozen();
    void paintFrozen(QPainter& p, bool rows) const;
    // Widens a fixed column to its widest text (row numbers growing with the rows).
    void fitFixedColumns();
    PointerRow pointerRow_;
    FlexGridFrozenStrip* frozenRows_ = nullptr;
    FlexGridFrozenStrip* frozenCols_ = nullptr;
    bool fixedTextsChanged_ = false;
    bool inRange(int row, int col) const;
    bool columnShown(int col) const;
    // The column the keys land on when col is hidden or has no width; -1 for none.
    int shownColumn(int col, CursorAction action) const;
    void checkCell(int row, int col) const;
    void cellsChanged();
    void refreshMerges();
    void mergesChanged();
    void ensureVectors();
    // No row current, nothing highlighted: what a grid is after a fill until a row is shown.
    void dropCurrent();

    FlexGridModel* model_ = nullptr;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    QVector<int> colAlign_;
    QVector<int> fixedAlign_;
    QVector<bool> mergeCol_;
    QVector<bool> mergeRow_;
    int mergeCells_ = flexMergeNever;
    QString formatString_;
    QList<int> paddedCols_;
    bool fittedOnShow_ = false;
    int mouseRow_ = -1;
    int mouseCol_ = -1;
    bool mergeDirty_ = false;
    bool repaintDue_ = false;
    bool settingCell_ = false;
    bool afterDoubleClick_ = false;
    bool clickByKeys_ = false;
    bool focusing_ = false;
    QVector<std::function<bool(int, int)>> typingCells_;
    QVector<QPointer<QAbstractButton>> cellButtons_;
    // The picker button shown at the current cell; null for none.
    QAbstractButton* cellButton() const;
    QPointer<QWidget> composingIn_;
};

// A row of a grid refused by its save: shows the message, then the keys go on in the
// grid on the cell at fault (row, col), as Refuse does for a box.
int RefuseAtCell(FlexGrid* grid, int row, int col, const QString& text, int style = 0, const QString& title = QString(),
                 std::source_location where = std::source_location::current());
