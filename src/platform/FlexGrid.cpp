/*
 * A table widget that behaves as a flex grid: cells addressed by row and column with range checks,
 * fixed header rows and columns that are painted like buttons and never become current, widths and
 * heights in twips, alignment codes per column, and cell merging worked out from equal
 * neighbouring texts. A fill goes through setRows, setTextMatrix and AddItem, and each of these
 * marks the merges dirty; refreshMerges then rebuilds every span once, on the next turn of the
 * event loop. Mouse presses, keys and moves of the current cell are turned into the grid's own
 * signals, such as Click, DblClick and RowColChange.
 */
#include "platform/FlexGrid.h"

#include "platform/Twips.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QtMath>

namespace {
// Maps an alignment code from 0 to 8 onto a Qt alignment: code / 3 picks left, centre or right,
// and code % 3 picks top, middle or bottom. For example, 7 gives right and vertically centred. Any
// other code puts numeric text on the right and other text on the left, both vertically centred.
Qt::Alignment toQt(int code, bool numeric)
{
    switch (code) {
    case 0: return Qt::AlignLeft | Qt::AlignTop;
    case 1: return Qt::AlignLeft | Qt::AlignVCenter;
    case 2: return Qt::AlignLeft | Qt::AlignBottom;
    case 3: return Qt::AlignHCenter | Qt::AlignTop;
    case 4: return Qt::AlignCenter;
    case 5: return Qt::AlignHCenter | Qt::AlignBottom;
    case 6: return Qt::AlignRight | Qt::AlignTop;
    case 7: return Qt::AlignRight | Qt::AlignVCenter;
    case 8: return Qt::AlignRight | Qt::AlignBottom;
    default: return (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

class FlexDelegate : public QStyledItemDelegate {
public:
    explicit FlexDelegate(FlexGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    // Runs for each painted cell. A text that parses as a number after trimming counts as numeric
    // for the general alignment. The alignment comes from the grid, so fixed rows get
    // FixedAlignment. A fixed cell is painted with the palette's button brush unless it has its
    // own background, and it never looks selected or focused.
    void initStyleOption(QStyleOptionViewItem* opt, const QModelIndex& idx) const override
    {
        QStyledItemDelegate::initStyleOption(opt, idx);
        bool numeric = false;
        opt->text.trimmed().toDouble(&numeric);
        opt->displayAlignment = toQt(grid_->alignmentOf(idx.row(), idx.column()), numeric);
        if (grid_->isFixedCell(idx.row(), idx.column())) {
            // Blanks that pad a heading to set its width do not move the heading.
            if (idx.row() < grid_->FixedRows())
                opt->text = opt->text.trimmed();
            if (!idx.data(Qt::BackgroundRole).isValid())
                opt->backgroundBrush = grid_->palette().button();
            opt->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        }
    }

private:
    FlexGrid* grid_;
};
}  // namespace

// The Qt headers are hidden, and fixed rows and columns are ordinary cells. A minimum section size
// of 0 lets a width or height go down to zero. The grid starts at 2 by 2, and ensureVectors sizes
// the alignment and merge vectors to that before any setter uses them.
FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(64);
    verticalHeader()->setDefaultSectionSize(20);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setItemDelegate(new FlexDelegate(this));
    setWordWrap(false);
    // The grid clips a long text as the original does, without an ellipsis.
    setTextElideMode(Qt::ElideNone);
    setRowCount(2);
    setColumnCount(2);
    ensureVectors();
    // The signals fire only when the current cell really moves: LeaveCell only when there was a
    // previous cell, then RowColChange, EnterCell and SelChange in that order.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int r, int c, int pr, int pc) {
        if (r == pr && c == pc)
            return;
        if (pr >= 0)
            emit LeaveCell();
        emit RowColChange();
        emit EnterCell();
        emit SelChange();
    });
}

// Grows or shrinks the alignment and merge vectors to the current column and row counts. New
// entries get general alignment and no merging; existing entries keep their values. It is called
// after each size change and inside each indexed setter, so any valid column or row indexes in
// range.
void FlexGrid::ensureVectors()
{
    const int n = columnCount();
    colAlign_.resize(n, flexAlignGeneral);
    fixedAlign_.resize(n, flexAlignGeneral);
    mergeCol_.resize(n, false);
    mergeRow_.resize(rowCount(), false);
}

// An invalid current index set with NoUpdate selects nothing, so currentRow() becomes -1 and Row()
// falls back to the first data row.
void FlexGrid::dropCurrent()
{
    if (QItemSelectionModel* sm = selectionModel()) {
        sm->clearSelection();
        sm->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

void FlexGrid::setRows(int n)
{
    // Setting the rows is how a grid is filled: the row that was current before
    // holds another record now (or none), so no row stays current.
    dropCurrent();
    // A negative count becomes 0.
    setRowCount(qMax(0, n));
    ensureVectors();
    mergesChanged();
}

void FlexGrid::setCols(int n)
{
    setColumnCount(qMax(0, n));
    ensureVectors();
    mergesChanged();
}

// mergeDirty_ keeps a single pending timer however many changes arrive. refreshMerges clears the
// flag, so the next change schedules again. Nothing is scheduled while mergeCells_ is 0.
void FlexGrid::mergesChanged()
{
    // A fill adds rows and texts one by one; the merges follow once it is done,
    // when the event loop runs (or at once on Refresh), not after every cell.
    if (!mergeCells_ || mergeDirty_)
        return;
    mergeDirty_ = true;
    // The timer checks the flag again because setMergeCells may already have rebuilt the spans in
    // between.
    QTimer::singleShot(0, this, [this] {
        if (mergeDirty_)
            refreshMerges();
    });
}

// Raising the fixed rows above the row count adds rows, so every fixed row exists; lowering them
// removes no rows.
void FlexGrid::setFixedRows(int n)
{
    fixedRows_ = qMax(0, n);
    if (rowCount() < fixedRows_)
        setRows(fixedRows_);
    viewport()->update();
}

void FlexGrid::setFixedCols(int n)
{
    fixedCols_ = qMax(0, n);
    if (columnCount() < fixedCols_)
        setCols(fixedCols_);
    viewport()->update();
}

// Returns the item at the cell and creates an empty one on first use, which the table then owns.
// Getters use item() instead, so reading never creates items.
QTableWidgetItem* FlexGrid::cell(int row, int col)
{
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, col, it);
    }
    return it;
}

namespace {
// Data for a row is stored on the item in column 0 under this role.
constexpr int RowDataRole = Qt::UserRole + 41;
}

// Reads give an invalid QVariant for an out-of-range row or a row whose first cell has no item,
// while setRowData throws instead.
QVariant FlexGrid::RowData(int row) const
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return QVariant();
    const QTableWidgetItem* it = item(row, 0);
    return it ? it->data(RowDataRole) : QVariant();
}

void FlexGrid::setRowData(int row, const QVariant& value)
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        throw std::out_of_range("FlexGrid: subscript out of range");
    cell(row, 0)->setData(RowDataRole, value);
}

// A subscript out of range throws std::out_of_range, and a cell without an item reads as empty
// text.
QString FlexGrid::TextMatrix(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        throw std::out_of_range("FlexGrid: subscript out of range");
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        throw std::out_of_range("FlexGrid: subscript out of range");
    cell(row, col)->setText(text);
    mergesChanged();
}

double FlexGrid::ColWidth(int col) const { return twips::fromPx(columnWidth(col)); }

// A negative width restores the header's default section size, which the constructor sets to 64
// pixels.
void FlexGrid::setColWidth(int col, double tw)
{
    if (tw < 0)
        tw = twips::fromPx(horizontalHeader()->defaultSectionSize());
    setColumnWidth(col, twips::toPx(tw));
}

void FlexGrid::showEvent(QShowEvent* e)
{
    QTableWidget::showEvent(e);
    // fittedOnShow_ limits the fit to the first show, so later shows keep whatever widths are set
    // by then.
    if (fittedOnShow_)
        return;
    fittedOnShow_ = true;
    // After the window's own loading, which runs as the window is shown, has set the
    // columns and the first rows.
    QTimer::singleShot(0, this, [this] { FitColumns(paddedCols_); });
}

// When the columns together are wider than the inside of the frame less a vertical scroll bar's
// width (taken off whether or not the bar shows), only the yielding columns are narrowed. Each
// gives up a share of the excess in proportion to its slack, which is its width beyond its widest
// trimmed text plus two average characters. For example, with an excess of 30 and slacks of 40 and
// 20, the first column loses 30*40/60+1 = 21 px and the second loses 30*20/60+1 = 11.
void FlexGrid::FitColumns(const QList<int>& yielding)
{
    int total = 0;
    for (int c = 0; c < columnCount(); ++c)
        total += columnWidth(c);
    const int inner = width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
    int excess = total - inner;
    if (excess <= 0)
        return;
    const QFontMetrics fm(font());
    QVector<int> room(columnCount(), 0);
    int roomTotal = 0;
    for (int c : yielding) {
        if (c < 0 || c >= columnCount())
            continue;
        // Neither the header nor any value of the column is cut.
        int needed = 0;
        // Every row is measured, header rows included.
        for (int r = 0; r < rowCount(); ++r)
            needed = qMax(needed, fm.horizontalAdvance(TextMatrix(r, c).trimmed()));
        room[c] = qMax(0, columnWidth(c) - (needed + fm.averageCharWidth() * 2));
        roomTotal += room[c];
    }
    if (roomTotal == 0)
        return;
    // Capping the excess at the total slack means a column shrinks at most to its needed width,
    // less the one pixel the rounding adds; any excess beyond that stays.
    excess = qMin(excess, roomTotal);
    for (int c : yielding)
        if (c >= 0 && c < columnCount() && room[c] > 0)
            setColumnWidth(c, columnWidth(c) - int(qint64(excess) * room[c] / roomTotal + 1));
}

double FlexGrid::RowHeight(int row) const { return twips::fromPx(rowHeight(row)); }
void FlexGrid::setRowHeight(int row, double tw) { QTableWidget::setRowHeight(row, twips::toPx(tw)); }

int FlexGrid::ColAlignment(int col) const { return colAlign_.value(col, flexAlignGeneral); }
void FlexGrid::setColAlignment(int col, int code)
{
    ensureVectors();
    if (col >= 0 && col < colAlign_.size())
        colAlign_[col] = code;
    viewport()->update();
}
int FlexGrid::FixedAlignment(int col) const { return fixedAlign_.value(col, flexAlignGeneral); }
void FlexGrid::setFixedAlignment(int col, int code)
{
    ensureVectors();
    if (col >= 0 && col < fixedAlign_.size())
        fixedAlign_[col] = code;
    viewport()->update();
}

// Fixed rows use the fixed alignment, with general turned into left-centre so numeric headings are
// not pushed right. Other rows, fixed columns included, use the column alignment.
int FlexGrid::alignmentOf(int row, int col) const
{
    if (row < fixedRows_)
        return FixedAlignment(col) == flexAlignGeneral ? flexAlignLeftCenter : FixedAlignment(col);
    return ColAlignment(col);
}

// Before the ';', '|' separates the columns. Their count sets the number of columns, each entry
// becomes the heading in row 0, and a leading '<', '^' or '>' sets the column's alignment to left,
// centre or right. After the ';', the entries fill column 0 downwards. For example,
// "<Name|>Amount" gives two columns with the second right-aligned.
void FlexGrid::setFormatString(const QString& format)
{
    formatString_ = format;
    const int semi = int(format.indexOf(QLatin1Char(';')));
    const QString colsPart = semi >= 0 ? format.left(semi) : format;
    const QString rowsPart = semi >= 0 ? format.mid(semi + 1) : QString();
    if (!colsPart.isEmpty()) {
        const QStringList cols = colsPart.split(QLatin1Char('|'));
        setCols(int(cols.size()));
        paddedCols_.clear();
        if (rowCount() < 1)
            setRows(1);
        const QFontMetricsF fm(font());
        // The designs pad headers with blanks to set widths, in a font whose blank is
        // half as wide as a Chinese character; a blank here counts as that half.
        const double blank = fm.horizontalAdvance(QChar(0x4E2D)) / 2.0;
        for (int c = 0; c < cols.size(); ++c) {
            QString t = cols[c];
            int align = -1;
            if (t.startsWith(QLatin1Char('<')))
                align = flexAlignLeftCenter;
            else if (t.startsWith(QLatin1Char('^')))
                align = flexAlignCenterCenter;
            else if (t.startsWith(QLatin1Char('>')))
                align = flexAlignRightCenter;
            if (align >= 0) {
                t = t.mid(1);
                setColAlignment(c, align);
            }
            setTextMatrix(0, c, t);
            // The width is the heading without its blanks, plus each blank counted as half the
            // reference character, plus 8 px of margin. Columns padded with blanks are kept in
            // paddedCols_ for FitColumns on the first show.
            const qsizetype blanks = t.count(QLatin1Char(' '));
            if (blanks > 0)
                paddedCols_.append(c);
            QString printed = t;
            printed.remove(QLatin1Char(' '));
            setColumnWidth(c, qCeil(fm.horizontalAdvance(printed) + blanks * blank) + 8);
        }
    }
    if (!rowsPart.isEmpty()) {
        const QStringList rows = rowsPart.split(QLatin1Char('|'));
        if (rowCount() < rows.size())
            setRows(int(rows.size()));
        // An empty first entry leaves the heading in row 0, column 0, in place; an empty later
        // entry clears its cell.
        for (int r = 0; r < rows.size(); ++r)
            if (!rows[r].isEmpty() || r > 0)
                setTextMatrix(r, 0, rows[r]);
    }
}

// With no current cell, this reports the first data row, or the last row when there are no data
// rows, and -1 for an empty grid.
int FlexGrid::Row() const
{
    int r = currentRow();
    if (r >= 0)
        return r;
    return qMin(fixedRows_, rowCount() - 1);
}

// Keeps the current column, or the first data column when none is current.
void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= rowCount())
        throw std::out_of_range("FlexGrid: invalid Row value");
    setCurrentCell(row, Col());
}

int FlexGrid::Col() const
{
    int c = currentColumn();
    if (c >= 0)
        return c;
    return qMin(fixedCols_, columnCount() - 1);
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= columnCount())
        throw std::out_of_range("FlexGrid: invalid Col value");
    setCurrentCell(Row(), col);
}

// The bottom row of the first selected range, or the current row when nothing is selected.
int FlexGrid::RowSel() const
{
    const auto ranges = selectedRanges();
    return ranges.isEmpty() ? Row() : ranges.first().bottomRow();
}

int FlexGrid::ColSel() const
{
    const auto ranges = selectedRanges();
    return ranges.isEmpty() ? Col() : ranges.first().rightColumn();
}

// rowAt(0) is the row at the top of the viewport, -1 when there is none; the result is never above
// the fixed rows.
int FlexGrid::TopRow() const { return qMax(fixedRows_, rowAt(0)); }
void FlexGrid::setTopRow(int row)
{
    if (row >= 0 && row < rowCount())
        scrollToItem(cell(row, 0), QAbstractItemView::PositionAtTop);
}

// No item or no brush gives an invalid QColor, and setting an invalid colour removes the brush
// again, so get and set match.
QColor FlexGrid::CellBackColor(int row, int col) const
{
    const QTableWidgetItem* it = item(row, col);
    return it && it->background().style() != Qt::NoBrush ? it->background().color() : QColor();
}
void FlexGrid::setCellBackColor(int row, int col, const QColor& color)
{
    cell(row, col)->setBackground(color.isValid() ? QBrush(color) : QBrush());
}
QColor FlexGrid::CellForeColor(int row, int col) const
{
    const QTableWidgetItem* it = item(row, col);
    return it && it->foreground().style() != Qt::NoBrush ? it->foreground().color() : QColor();
}
void FlexGrid::setCellForeColor(int row, int col, const QColor& color)
{
    cell(row, col)->setForeground(color.isValid() ? QBrush(color) : QBrush());
}
bool FlexGrid::CellFontBold(int row, int col) const
{
    const QTableWidgetItem* it = item(row, col);
    return it && it->font().bold();
}
void FlexGrid::setCellFontBold(int row, int col, bool bold)
{
    QTableWidgetItem* it = cell(row, col);
    QFont f = it->font();
    f.setBold(bold);
    it->setFont(f);
}
// Fixed columns keep their header look.
void FlexGrid::setRowBackColor(int row, const QColor& color)
{
    for (int c = fixedCols_; c < columnCount(); ++c)
        setCellBackColor(row, c, color);
}

void FlexGrid::setSelectionByRow(bool byRow)
{
    setSelectionBehavior(byRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

// Rebuilds the spans at once rather than waiting for the timer.
void FlexGrid::setMergeCells(int mode)
{
    mergeCells_ = mode;
    refreshMerges();
}
bool FlexGrid::MergeCol(int col) const { return mergeCol_.value(col, false); }
void FlexGrid::setMergeCol(int col, bool merge)
{
    ensureVectors();
    if (col >= 0 && col < mergeCol_.size())
        mergeCol_[col] = merge;
    mergesChanged();
}
bool FlexGrid::MergeRow(int row) const { return mergeRow_.value(row, false); }
void FlexGrid::setMergeRow(int row, bool merge)
{
    ensureVectors();
    if (row >= 0 && row < mergeRow_.size())
        mergeRow_[row] = merge;
    mergesChanged();
}

// Columns come first. In each column flagged by MergeCol, a non-empty text equal to the one above
// joins that cell, and each run of joined cells becomes a vertical span. In the restricted column
// modes, a cell joins only if the cell to its left, in a flagged column, joined too, so merging
// happens only within the left neighbour's groups. Rows come next: along each flagged row, equal
// non-empty texts become one horizontal span, and cells already in a vertical span are skipped.
void FlexGrid::refreshMerges()
{
    mergeDirty_ = false;
    clearSpans();
    if (mergeCells_ == flexMergeNever)
        return;
    ensureVectors();
    const int rows = rowCount(), cols = columnCount();
    const bool restrictCols = mergeCells_ == flexMergeRestrictColumns || mergeCells_ == flexMergeRestrictAll;
    const bool restrictRows = mergeCells_ == flexMergeRestrictRows || mergeCells_ == flexMergeRestrictAll;
    // joinedUp[r*cols+c]: cell (r,c) is merged with the cell above it.
    QVector<bool> joinedUp(rows * cols, false);
    for (int c = 0; c < cols; ++c) {
        if (!mergeCol_[c])
            continue;
        for (int r = 1; r < rows; ++r) {
            const QString t = TextMatrix(r, c);
            if (t.isEmpty() || t != TextMatrix(r - 1, c))
                continue;
            // An unflagged left column places no restriction on this column.
            if (restrictCols && c > 0 && mergeCol_[c - 1] && !joinedUp[r * cols + c - 1])
                continue;
            joinedUp[r * cols + c] = true;
        }
        for (int r = 0; r < rows;) {
            int end = r + 1;
            while (end < rows && joinedUp[end * cols + c])
                ++end;
            if (end - r > 1)
                setSpan(r, c, end - r, 1);
            r = end;
        }
    }
    for (int r = 0; r < rows; ++r) {
        if (!mergeRow_[r])
            continue;
        for (int c = 0; c < cols;) {
            int end = c + 1;
            const QString t = TextMatrix(r, c);
            // A cell is free when it neither joins the cell above nor is joined by the cell below,
            // so horizontal spans never overlap vertical ones.
            auto free = [&](int col) {
                return !joinedUp[r * cols + col] && !(r + 1 < rows && joinedUp[(r + 1) * cols + col]);
            };
            if (!t.isEmpty() && free(c)) {
                // In the restricted row modes, the span extends only where a flagged row above has
                // equal texts on both sides of the boundary. Row 0 and rows under an unflagged row
                // are not restricted.
                while (end < cols && TextMatrix(r, end) == t && free(end) &&
                       (!restrictRows || r == 0 || !mergeRow_[r - 1] || TextMatrix(r - 1, end) == TextMatrix(r - 1, end - 1)))
                    ++end;
            }
            if (end - c > 1)
                setSpan(r, c, 1, end - c);
            c = end;
        }
    }
}

namespace {
// The rectangle is in the grid's own coordinates: visualRect is relative to the viewport, which is
// offset inside the frame.
QRect CellRectIn(const FlexGrid* g, int row, int col)
{
    if (row < 0 || row >= g->rowCount() || col < 0 || col >= g->columnCount())
        throw std::out_of_range("FlexGrid: subscript out of range");
    const QRect r = g->visualRect(g->model()->index(row, col));
    return r.translated(g->viewport()->mapTo(g, QPoint(0, 0)));
}
}  // namespace

double FlexGrid::CellLeft(int row, int col) const { return twips::fromPx(CellRectIn(this, row, col).left()); }
double FlexGrid::CellTop(int row, int col) const { return twips::fromPx(CellRectIn(this, row, col).top()); }
double FlexGrid::CellWidth(int row, int col) const { return twips::fromPx(CellRectIn(this, row, col).width()); }
double FlexGrid::CellHeight(int row, int col) const { return twips::fromPx(CellRectIn(this, row, col).height()); }

// Resets each existing item in place, so its text, colours, font and row data all go, while the
// row and column counts and sizes stay. Then no cell is left current.
void FlexGrid::Clear()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* it = item(r, c))
                *it = QTableWidgetItem();
    dropCurrent();
    mergesChanged();
}

// Fixed rows and rows past the end throw. mergeRow_ drops the removed row's entry, so the rows
// below keep their flags.
void FlexGrid::RemoveItem(int row)
{
    if (row < fixedRows_ || row >= rowCount())
        throw std::out_of_range("FlexGrid: cannot remove a fixed row");
    // The highlight does not slide onto a neighbour nobody chose.
    dropCurrent();
    removeRow(row);
    if (row < mergeRow_.size())
        mergeRow_.remove(row);
    mergesChanged();
}

// An index outside 0..rowCount appends; for example, -1 on a grid of 5 rows inserts row 5.
// mergeRow_ gets an unflagged entry at the same place so flags stay with their rows, and
// ensureVectors covers an append. The tab-separated texts fill from column 0, and parts beyond the
// last column are dropped.
void FlexGrid::AddItem(const QString& tabbedTexts, int index)
{
    const int r = index < 0 || index > rowCount() ? rowCount() : index;
    insertRow(r);
    if (r < mergeRow_.size())
        mergeRow_.insert(r, false);
    ensureVectors();
    const QStringList parts = tabbedTexts.split(QLatin1Char('\t'));
    for (int c = 0; c < parts.size() && c < columnCount(); ++c)
        setTextMatrix(r, c, parts[c]);
}

// Records the pressed cell and emits MouseDown before Qt handles the press. A press on a fixed
// cell never reaches Qt.
void FlexGrid::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    mouseRow_ = idx.isValid() ? idx.row() : -1;
    mouseCol_ = idx.isValid() ? idx.column() : -1;
    emit MouseDown(e->button(), e->position().toPoint());
    if (idx.isValid() && isFixedCell(idx.row(), idx.column()))
        return;  // clicking a header leaves the current cell where it is
    QTableWidget::mousePressEvent(e);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* e)
{
    // MouseUp comes after Qt's own release handling, and Click comes after MouseUp.
    QTableWidget::mouseReleaseEvent(e);
    emit MouseUp(e->button(), e->position().toPoint());
    // The release that ends a double-click raises no second Click.
    const bool endsDoubleClick = afterDoubleClick_;
    afterDoubleClick_ = false;
    if (e->button() == Qt::LeftButton && !endsDoubleClick)
        emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton) {
        afterDoubleClick_ = true;
        emit DblClick();
    }
}

// Compares the current index before and after Qt moves it. A move onto another data row emits
// Click with mouseRow_ and mouseCol_ set to the new cell. clickByKeys_ is true only during that
// Click, and the guard resets it even if a handler throws. KeyPress carries the first UTF-16 unit
// of the typed text.
void FlexGrid::keyPressEvent(QKeyEvent* e)
{
    const QModelIndex before = currentIndex();
    QTableWidget::keyPressEvent(e);
    const QModelIndex now = currentIndex();
    // A row reached by the keys is chosen as a click chooses it, so the window shows
    // the row that is highlighted.
    if (now.isValid() && (!before.isValid() || before.row() != now.row()) && now.row() >= fixedRows_) {
        mouseRow_ = now.row();
        mouseCol_ = now.column();
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{clickByKeys_};
        clickByKeys_ = true;
        emit Click();
    }
    if (!e->text().isEmpty())
        emit KeyPress(e->text().at(0).unicode());
}

void FlexGrid::focusInEvent(QFocusEvent* e)
{
    const bool hadCurrent = currentIndex().isValid();
    // Qt can make a cell current when the focus arrives and none was current.
    QTableWidget::focusInEvent(e);
    // Coming in by Tab makes no row current by itself: the user has chosen none.
    if (!hadCurrent && currentIndex().isValid())
        dropCurrent();
}

// Clamps the target into the data area, and with no data rows or columns the current cell stays
// where it is. For example, with one fixed row, Up from row 1 gives row 0, which is clamped back
// to 1.
QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex idx = QTableWidget::moveCursor(action, modifiers);
    if (!idx.isValid())
        return idx;
    // The keys move among the data cells; the header rows and columns are never current.
    if (rowCount() <= fixedRows_ || columnCount() <= fixedCols_)
        return currentIndex();
    return model()->index(qMax(idx.row(), fixedRows_), qMax(idx.column(), fixedCols_));
}
