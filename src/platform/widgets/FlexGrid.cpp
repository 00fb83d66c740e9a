#include "platform/widgets/FlexGrid.h"

#include <QScopeGuard>

#include "platform/input/Composition.h"
#include "platform/dialogs/Messages.h"

#include "platform/widgets/Twips.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethod>
#include <QHash>
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QResizeEvent>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <climits>
#include <memory>
#include <vector>

namespace {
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

constexpr int RowDataRole = Qt::UserRole + 41;
}  // namespace

// Texts in one vector per row (left empty until the row gets a text); what a cell
// has of its own beyond its text sits in a small map of the row.
class FlexGridModel : public QAbstractTableModel {
public:
    struct Format {
        QColor back, fore;
        bool bold = false;
        QIcon picture;
        bool isEmpty() const { return !back.isValid() && !fore.isValid() && !bold && picture.isNull(); }
    };
    // A row's cells with a format of their own: a few at most, so a list searched in
    // place (a hash per row cost a table of its own for every row of a large grid).
    using Formats = std::vector<std::pair<int, Format>>;
    struct Line {
        QVector<QString> text;
        QVariant data;
        Formats formats;
    };
    static const Format* find(const Formats& fs, int c)
    {
        for (const auto& [col, f] : fs)
            if (col == c)
                return &f;
        return nullptr;
    }

    explicit FlexGridModel(FlexGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(lines_.size()); }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : cols_; }
    size_t lineCount() const { return lines_.size(); }
    Qt::ItemFlags flags(const QModelIndex& idx) const override
    {
        return idx.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    QVariant data(const QModelIndex& idx, int role) const override
    {
        if (!idx.isValid())
            return QVariant();
        const Line& l = lines_[size_t(idx.row())];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return text(idx.row(), idx.column());
        case RowDataRole:
            return idx.column() == 0 ? l.data : QVariant();
        default:
            break;
        }
        const Format* f = find(l.formats, idx.column());
        if (!f)
            return QVariant();
        switch (role) {
        case Qt::BackgroundRole:
            return f->back.isValid() ? QVariant(QBrush(f->back)) : QVariant();
        case Qt::ForegroundRole:
            return f->fore.isValid() ? QVariant(QBrush(f->fore)) : QVariant();
        case Qt::FontRole:
            if (f->bold) {
                QFont font = grid_->font();
                font.setBold(true);
                return font;
            }
            return QVariant();
        case Qt::DecorationRole:
            return f->picture.isNull() ? QVariant() : QVariant(f->picture);
        default:
            return QVariant();
        }
    }

    const QString& text(int r, int c) const
    {
        static const QString none;
        const QVector<QString>& t = lines_[size_t(r)].text;
        return c < t.size() ? t[c] : none;
    }
    void setText(int r, int c, const QString& value)
    {
        QVector<QString>& t = lines_[size_t(r)].text;
        if (c >= t.size()) {
            if (value.isEmpty())
                return;
            t.resize(cols_);
        }
        t[c] = value;
    }
    void setTexts(int r, QVector<QString>&& values)
    {
        if (!values.isEmpty())
            values.resize(cols_);
        lines_[size_t(r)].text = std::move(values);
    }
    Line& line(int r) { return lines_[size_t(r)]; }
    const Line& line(int r) const { return lines_[size_t(r)]; }
    const Format* format(int r, int c) const
    {
        return find(lines_[size_t(r)].formats, c);
    }
    template <typename Change>
    void changeFormat(int r, int c, Change change)
    {
        auto& fs = lines_[size_t(r)].formats;
        auto at = std::find_if(fs.begin(), fs.end(), [c](const auto& cf) { return cf.first == c; });
        if (at == fs.end())
            at = fs.insert(fs.end(), {c, Format()});
        change(at->second);
        if (at->second.isEmpty())
            fs.erase(at);
    }

    void setRowCount(int n)
    {
        const int now = int(lines_.size());
        if (n > now) {
            beginInsertRows(QModelIndex(), now, n - 1);
            lines_.resize(size_t(n));
            endInsertRows();
        } else if (n < now) {
            beginRemoveRows(QModelIndex(), n, now - 1);
            lines_.resize(size_t(n));
            endRemoveRows();
        }
    }
    void setColumnCount(int n)
    {
        if (n > cols_) {
            beginInsertColumns(QModelIndex(), cols_, n - 1);
            cols_ = n;
            endInsertColumns();
        } else if (n < cols_) {
            beginRemoveColumns(QModelIndex(), n, cols_ - 1);
            cols_ = n;
            for (Line& l : lines_) {
                if (l.text.size() > n)
                    l.text.resize(n);
                std::erase_if(l.formats, [n](const auto& cf) { return cf.first >= n; });
            }
            endRemoveColumns();
        }
    }
    void insertLine(int r)
    {
        beginInsertRows(QModelIndex(), r, r);
        lines_.insert(lines_.begin() + r, Line());
        endInsertRows();
    }
    void removeLine(int r)
    {
        beginRemoveRows(QModelIndex(), r, r);
        lines_.erase(lines_.begin() + r);
        endRemoveRows();
    }
    void clearAll()
    {
        for (Line& l : lines_)
            l = Line();
    }
    void changed() { emit dataChanged(index(0, 0), index(rowCount() - 1, cols_ - 1)); }

private:
    FlexGrid* grid_;
    std::vector<Line> lines_;
    int cols_ = 0;
};

namespace {
class FlexDelegate : public QStyledItemDelegate {
public:
    explicit FlexDelegate(FlexGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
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

// Draws a grid's fixed rows (or columns) over the cells scrolled under them. The mouse
// goes through to the grid, which knows the fixed cell under it.
class FlexGridFrozenStrip : public QWidget {
public:
    FlexGridFrozenStrip(FlexGrid* grid, bool rows) : QWidget(grid), grid_(grid), rows_(rows)
    {
        setObjectName(rows ? QStringLiteral("fixedRows") : QStringLiteral("fixedCols"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        grid_->paintFrozen(p, rows_);
    }

private:
    FlexGrid* grid_;
    bool rows_;
};

namespace {
// The chosen row stays in sight when the grid gives up rows to fit its window: a row fully
// shown before the grid grew shorter is brought back into view below the heading.
class KeepChosenInSight : public QObject {
public:
    explicit KeepChosenInSight(FlexGrid* grid) : QObject(grid), grid_(grid) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == grid_ && e->type() == QEvent::Resize) {
            const auto* r = static_cast<const QResizeEvent*>(e);
            const QModelIndex now = grid_->currentIndex();
            if (r->oldSize().isValid() && r->size().height() < r->oldSize().height() && now.isValid() && grid_->isVisible()) {
                const QRect cell = grid_->visualRect(now);
                const int shrunk = r->oldSize().height() - r->size().height();
                if (cell.isValid() && cell.top() >= 0 && cell.bottom() <= grid_->viewport()->height() + shrunk)
                    grid_->scrollTo(now);
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    FlexGrid* grid_;
};
}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), model_(new FlexGridModel(this))
{
    installEventFilter(new KeepChosenInSight(this));
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(64);
    verticalHeader()->setDefaultSectionSize(20);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab go on to the next control, as the grid's did; a window whose
    // grid walks its cells by Tab turns this back on.
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setItemDelegate(new FlexDelegate(this));
    setWordWrap(false);
    // The grid clips a long text as the original does, without an ellipsis.
    setTextElideMode(Qt::ElideNone);
    setRowCount(2);
    setColumnCount(2);
    ensureVectors();
    frozenCols_ = new FlexGridFrozenStrip(this, false);
    frozenRows_ = new FlexGridFrozenStrip(this, true);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now, const QModelIndex& before) {
        emit currentCellChanged(now.row(), now.column(), before.row(), before.column());
    });
    connect(this, &FlexGrid::currentCellChanged, this, [this](int r, int c, int pr, int pc) {
        if (r == pr && c == pc)
            return;
        if (pr >= 0)
            emit LeaveCell();
        emit RowColChange();
        emit EnterCell();
        emit SelChange();
    });
    updateInputMethod();
}

void FlexGrid::ensureVectors()
{
    const int n = columnCount();
    colAlign_.resize(n, flexAlignGeneral);
    fixedAlign_.resize(n, flexAlignGeneral);
    mergeCol_.resize(n, false);
    mergeRow_.resize(rowCount(), false);
}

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

void FlexGrid::mergesChanged()
{
    // A fill adds rows and texts one by one; the merges follow once it is done,
    // when the event loop runs (or at once on Refresh), not after every cell.
    if (!mergeCells_ || mergeDirty_)
        return;
    mergeDirty_ = true;
    QTimer::singleShot(0, this, [this] {
        if (mergeDirty_)
            refreshMerges();
    });
}

void FlexGrid::setFixedRows(int n)
{
    fixedRows_ = qMax(0, n);
    if (rowCount() < fixedRows_)
        setRows(fixedRows_);
    fixedTextsChanged_ = true;
    cellsChanged();
    placeFrozen();
    viewport()->update();
}

void FlexGrid::setFixedCols(int n)
{
    fixedCols_ = qMax(0, n);
    if (columnCount() < fixedCols_)
        setCols(fixedCols_);
    fixedTextsChanged_ = true;
    cellsChanged();
    placeFrozen();
    viewport()->update();
}

namespace {
struct Measure {
    QFont font;
    QFontMetrics metrics;
    QFontMetricsF exact;
    int widest;
    QHash<QString, int> widths;
    // Advance of each character of the basic plane, -1 until asked for.
    std::vector<float> advances = std::vector<float>(0x10000, -1.0f);
};

Measure& measureFor(const QFont& font)
{
    // A few fonts at a time (a window's own and its grids').
    // The least recently used goes first, so the fonts in use keep what they measured.
    static std::vector<std::unique_ptr<Measure>> fonts;
    for (auto it = fonts.begin(); it != fonts.end(); ++it)
        if ((*it)->font == font) {
            if (it + 1 != fonts.end())
                std::rotate(it, it + 1, fonts.end());
            return *fonts.back();
        }
    if (fonts.size() >= 4)
        fonts.erase(fonts.begin());
    const QFontMetrics fm(font);
    // Chinese characters are as wide as the widest Latin glyphs or wider.
    const int widest = qMax(fm.maxWidth(), fm.horizontalAdvance(QChar(0x4E2D)));
    fonts.push_back(std::make_unique<Measure>(Measure{font, fm, QFontMetricsF(font), widest, {}}));
    return *fonts.back();
}
}  // namespace

namespace {
// TextWidthBound in a font already looked up.
int WidthBound(Measure& m, const QFont& font, QStringView text)
{
    // A tab may reach a tab stop further than one glyph; such texts are measured.
    if (text.contains(QLatin1Char('\t')))
        return FlexGrid::TextWidth(font, text.toString());
    double sum = 0;
    for (const QChar ch : text) {
        if (ch.isSurrogate()) {
            sum += m.widest;
            continue;
        }
        float& a = m.advances[ch.unicode()];
        if (a < 0)
            a = float(qMax<qreal>(m.exact.horizontalAdvance(ch), 0));
        sum += a;
    }
    // Shaping moves glyphs closer rather than apart; a pixel covers rounding.
    return int(qMin<double>(INT_MAX, std::ceil(sum) + 1));
}
}  // namespace

int FlexGrid::TextWidthBound(const QFont& font, const QString& text) { return WidthBound(measureFor(font), font, text); }

int FlexGrid::TextWidth(const QFont& font, const QString& text)
{
    Measure& m = measureFor(font);
    const auto known = m.widths.constFind(text);

    if (known != m.widths.cend())
        return *known;
    if (m.widths.size() >= 100000)
        m.widths.clear();
    const int w = m.metrics.horizontalAdvance(text);
    m.widths.insert(text, w);
    return w;
}

bool FlexGrid::inRange(int row, int col) const
{
    return row >= 0 && row < rowCount() && col >= 0 && col < columnCount();
}

void FlexGrid::checkCell(int row, int col) const
{
    if (!inRange(row, col))
        throw std::out_of_range("FlexGrid: subscript out of range");
}

int FlexGrid::rowCount() const { return model_->rowCount(); }
int FlexGrid::columnCount() const { return model_->columnCount(); }
void FlexGrid::setRowCount(int n) { model_->setRowCount(qMax(0, n)); }
void FlexGrid::setColumnCount(int n) { model_->setColumnCount(qMax(0, n)); }
void FlexGrid::insertRow(int row) { model_->insertLine(qBound(0, row, rowCount())); }
void FlexGrid::removeRow(int row)
{
    if (row >= 0 && row < rowCount())
        model_->removeLine(row);
}

void FlexGrid::cellsChanged()
{
    // A fill writes cell after cell; the grid repaints once, when the event loop runs.
    if (repaintDue_)
        return;
    repaintDue_ = true;
    QTimer::singleShot(0, this, [this] {
        repaintDue_ = false;
        if (fixedTextsChanged_)
            fitFixedColumns();
        viewport()->update();
    });
}

QVariant FlexGrid::RowData(int row) const
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return QVariant();
    return model_->line(row).data;
}

void FlexGrid::setRowData(int row, const QVariant& value)
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        throw std::out_of_range("FlexGrid: subscript out of range");
    model_->line(row).data = value;
}

int FlexGrid::RowWithId(int col, qint64 id) const
{
    if (id <= 0 || col < 0 || col >= Cols())
        return -1;
    for (int r = fixedRows_; r < Rows(); ++r)
        if (TextMatrix(r, col).toLongLong() == id)
            return r;
    return -1;
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    return model_->text(row, col);
}

const QString& FlexGrid::TextRef(int row, int col) const
{
    static const QString none;
    return row >= 0 && col >= 0 && size_t(row) < model_->lineCount() ? model_->text(row, col) : none;
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    checkCell(row, col);
    model_->setText(row, col, text);
    if (col < fixedCols_ && row >= fixedRows_)
        fixedTextsChanged_ = true;
    cellsChanged();
    mergesChanged();
}

void FlexGrid::setRowTexts(int row, QVector<QString> texts)
{
    checkCell(row, 0);
    model_->setTexts(row, std::move(texts));
    if (fixedCols_ > 0 && row >= fixedRows_)
        fixedTextsChanged_ = true;
    cellsChanged();
    mergesChanged();
}

double FlexGrid::ColWidth(int col) const { return twips::fromPx(columnWidth(col)); }

void FlexGrid::setColWidth(int col, double tw)
{
    if (tw < 0)
        tw = twips::fromPx(horizontalHeader()->defaultSectionSize());
    setColumnWidth(col, twips::toPx(tw));
}

void FlexGrid::showEvent(QShowEvent* e)
{
    QTableView::showEvent(e);
    if (fittedOnShow_)
        return;
    fittedOnShow_ = true;
    // After the window's own loading, which runs as the window is shown, has set the
    // columns and the first rows.
    // The window chose its row before the grid was shown or took its height: the row is
    // brought into view once both are settled.
    QTimer::singleShot(0, this, [this] {
        FitColumns(paddedCols_);
        if (currentIndex().isValid())
            scrollTo(currentIndex());
    });
}

void FlexGrid::FitColumns(const QList<int>& yielding)
{
    int total = 0;
    for (int c = 0; c < columnCount(); ++c)
        total += columnWidth(c);
    const int inner = width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
    int excess = total - inner;
    if (excess <= 0)
        return;
    const QFont& f = font();
    const QFontMetrics fm(f);
    // Neither the header nor any value of a column is cut.
    // From the characters' advances, not by shaping every text: never less than the
    // text's width, at most a pixel more. A text like the one above it is not measured
    // again, a column found to have no room is left at once, and the rows are walked once
    // for all the columns.
    struct Need {
        int most = 0;
        int needed = 0;
        const QString* above = nullptr;
        bool asked = false;
    };
    QVector<Need> needs(columnCount());
    int open = 0;
    for (int c : yielding)
        if (c >= 0 && c < columnCount() && !needs[c].asked) {
            needs[c].asked = true;
            needs[c].most = columnWidth(c) - fm.averageCharWidth() * 2;
            if (needs[c].needed < needs[c].most)
                ++open;
        }
    Measure& m = measureFor(f);
    for (int r = 0; r < rowCount() && open > 0; ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            Need& n = needs[c];
            if (!n.asked || n.needed >= n.most)
                continue;
            const QString& t = model_->text(r, c);
            if (!t.isEmpty() && !(n.above && *n.above == t)) {
                n.needed = qMax(n.needed, WidthBound(m, f, QStringView(t).trimmed()));
                if (n.needed >= n.most)
                    --open;
            }
            n.above = &t;
        }
    }
    QVector<int> room(columnCount(), 0);
    int roomTotal = 0;
    for (int c : yielding) {
        if (c < 0 || c >= columnCount())
            continue;
        room[c] = qMax(0, needs[c].most - needs[c].needed);
        roomTotal += room[c];
    }
    if (roomTotal == 0)
        return;
    excess = qMin(excess, roomTotal);
    for (int c : yielding)
        if (c >= 0 && c < columnCount() && room[c] > 0)
            setColumnWidth(c, columnWidth(c) - int(qint64(excess) * room[c] / roomTotal + 1));
}

double FlexGrid::RowHeight(int row) const { return twips::fromPx(rowHeight(row)); }
void FlexGrid::setRowHeight(int row, double tw) { QTableView::setRowHeight(row, twips::toPx(tw)); }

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

int FlexGrid::alignmentOf(int row, int col) const
{
    if (row < fixedRows_)
        return FixedAlignment(col) == flexAlignGeneral ? flexAlignLeftCenter : FixedAlignment(col);
    return ColAlignment(col);
}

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
        for (int r = 0; r < rows.size(); ++r)
            if (!rows[r].isEmpty() || r > 0)
                setTextMatrix(r, 0, rows[r]);
    }
}

int FlexGrid::Row() const
{
    const int r = currentRow();
    return r >= 0 ? r : -1;
}

int FlexGrid::cursorRow() const
{
    const int r = currentRow();
    if (r >= 0)
        return r;
    return qMin(fixedRows_, rowCount() - 1);
}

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
    setCurrentCell(cursorRow(), col);
}

void FlexGrid::setCurrentCell(int row, int col)
{
    const QModelIndex idx = model_->index(row, col);
    const bool same = idx.isValid() && idx == currentIndex();
    setCurrentIndex(idx);
    // Chosen again (the next record moved into the place of one deleted): the view does not
    // follow a current cell that has not changed, so the row is brought into sight here.
    if (same && isVisible())
        scrollTo(idx);
}

QList<QTableWidgetSelectionRange> FlexGrid::selectedRanges() const
{
    QList<QTableWidgetSelectionRange> out;
    if (const QItemSelectionModel* sm = selectionModel())
        for (const QItemSelectionRange& r : sm->selection())
            out.append(QTableWidgetSelectionRange(r.top(), r.left(), r.bottom(), r.right()));
    return out;
}

void FlexGrid::setRangeSelected(const QTableWidgetSelectionRange& range, bool select)
{
    const QModelIndex tl = model_->index(range.topRow(), range.leftColumn());
    const QModelIndex br = model_->index(range.bottomRow(), range.rightColumn());
    if (tl.isValid() && br.isValid())
        selectionModel()->select(QItemSelection(tl, br), select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

FlexGrid::CellRef FlexGrid::item(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return nullptr;
    return CellRef(this, row, col);
}

void FlexGrid::scrollToItem(const CellRef& cell, ScrollHint hint)
{
    if (cell)
        scrollTo(model_->index(cell.row(), cell.column()), hint);
}

QRect FlexGrid::visualItemRect(const CellRef& cell) const
{
    return cell ? visualRect(model_->index(cell.row(), cell.column())) : QRect();
}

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

// The first row shown below the fixed ones.
int FlexGrid::TopRow() const { return qMax(fixedRows_, rowAt(frozenHeight())); }
void FlexGrid::setTopRow(int row)
{
    if (row >= 0 && row < rowCount())
        scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
}

QColor FlexGrid::CellBackColor(int row, int col) const
{
    if (!inRange(row, col))
        return {};
    const auto* f = model_->format(row, col);
    return f ? f->back : QColor();
}
void FlexGrid::setCellBackColor(int row, int col, const QColor& color)
{
    if (!inRange(row, col))
        return;
    model_->changeFormat(row, col, [&](FlexGridModel::Format& f) { f.back = color; });
    cellsChanged();
}
QColor FlexGrid::CellForeColor(int row, int col) const
{
    if (!inRange(row, col))
        return {};
    const auto* f = model_->format(row, col);
    return f ? f->fore : QColor();
}
void FlexGrid::setCellForeColor(int row, int col, const QColor& color)
{
    if (!inRange(row, col))
        return;
    model_->changeFormat(row, col, [&](FlexGridModel::Format& f) { f.fore = color; });
    cellsChanged();
}
bool FlexGrid::CellFontBold(int row, int col) const
{
    if (!inRange(row, col))
        return {};
    const auto* f = model_->format(row, col);
    return f && f->bold;
}
void FlexGrid::setCellFontBold(int row, int col, bool bold)
{
    if (!inRange(row, col))
        return;
    model_->changeFormat(row, col, [&](FlexGridModel::Format& f) { f.bold = bold; });
    cellsChanged();
}
QIcon FlexGrid::CellPicture(int row, int col) const
{
    if (!inRange(row, col))
        return {};
    const auto* f = model_->format(row, col);
    return f ? f->picture : QIcon();
}
void FlexGrid::setCellPicture(int row, int col, const QIcon& picture)
{
    if (!inRange(row, col))
        return;
    model_->changeFormat(row, col, [&](FlexGridModel::Format& f) { f.picture = picture; });
    cellsChanged();
}
void FlexGrid::setRowBackColor(int row, const QColor& color)
{
    for (int c = fixedCols_; c < columnCount(); ++c)
        setCellBackColor(row, c, color);
}

void FlexGrid::setSelectionByRow(bool byRow)
{
    setSelectionBehavior(byRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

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
            const QString& t = model_->text(r, c);
            if (t.isEmpty() || t != model_->text(r - 1, c))
                continue;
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
            const QString& t = model_->text(r, c);
            auto free = [&](int col) {
                return !joinedUp[r * cols + col] && !(r + 1 < rows && joinedUp[(r + 1) * cols + col]);
            };
            if (!t.isEmpty() && free(c)) {
                while (end < cols && model_->text(r, end) == t && free(end) &&
                       (!restrictRows || r == 0 || !mergeRow_[r - 1] || model_->text(r - 1, end) == model_->text(r - 1, end - 1)))
                    ++end;
            }
            if (end - c > 1)
                setSpan(r, c, 1, end - c);
            c = end;
        }
    }
}

namespace {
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

void FlexGrid::Clear()
{
    model_->clearAll();
    cellsChanged();
    dropCurrent();
    mergesChanged();
}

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

void FlexGrid::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    const PointerRow::Handling pointer(pointerRow_, this, e->position().toPoint());
    mouseRow_ = idx.isValid() ? idx.row() : -1;
    mouseCol_ = idx.isValid() ? idx.column() : -1;
    emit MouseDown(e->button(), e->position().toPoint());
    if (idx.isValid() && isFixedCell(idx.row(), idx.column()))
        return;  // clicking a header leaves the current cell where it is
    // Only the left button chooses a row: another button moving the highlight without the
    // Click that shows the row would part the highlight from the record shown.
    if (e->button() != Qt::LeftButton)
        return;
    QTableView::mousePressEvent(e);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* e)
{
    const PointerRow::Handling pointer(pointerRow_, this, e->position().toPoint());
    if (e->button() != Qt::LeftButton) {
        emit MouseUp(e->button(), e->position().toPoint());
        return;
    }
    QTableView::mouseReleaseEvent(e);
    emit MouseUp(e->button(), e->position().toPoint());
    // The release that ends a double-click raises no second Click.
    const bool endsDoubleClick = afterDoubleClick_;
    afterDoubleClick_ = false;
    if (e->button() == Qt::LeftButton && !endsDoubleClick)
        emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    const PointerRow::Handling pointer(pointerRow_, this, e->position().toPoint());
    if (e->button() != Qt::LeftButton)
        return;
    QTableView::mouseDoubleClickEvent(e);
    afterDoubleClick_ = true;
    emit DblClick();
}

bool FlexGrid::PressCell()
{
    const QModelIndex now = currentIndex();
    if (!now.isValid() || isFixedCell(now.row(), now.column()))
        return false;
    mouseRow_ = now.row();
    mouseCol_ = now.column();
    emit Click();
    return true;
}

void FlexGrid::addCellButton(QAbstractButton* button)
{
    if (button && !cellButtons_.contains(button))
        cellButtons_.append(button);
}

QAbstractButton* FlexGrid::cellButton() const
{
    const QModelIndex now = currentIndex();
    if (!now.isValid() || isFixedCell(now.row(), now.column()))
        return nullptr;
    const QRect cell(viewport()->mapToGlobal(visualRect(now).topLeft()), visualRect(now).size());
    for (const QPointer<QAbstractButton>& b : cellButtons_) {
        if (!b || !b->isVisible() || !b->isEnabled() || b->window() != window())
            continue;
        const QRect at(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (cell.contains(at.center()))
            return b;
    }
    return nullptr;
}

bool FlexGrid::OpenCellPicker()
{
    if (cellButtons_.isEmpty())
        return false;
    QAbstractButton* b = cellButton();
    // The button comes with the cell: pressed as a click on the cell shows it. The window
    // may take the press to another cell of the row (department, post and holder chosen
    // from the holder's cell): its button is the one.
    QPointer<FlexGrid> self(this);
    const QPersistentModelIndex pressed = currentIndex();
    if (!b && isSignalConnected(QMetaMethod::fromSignal(&FlexGrid::Click)) && PressCell() && self &&
        currentIndex().row() == pressed.row())
        b = cellButton();
    if (!b)
        return false;
    b->click();
    return true;
}

void FlexGrid::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool picker = (e->key() == Qt::Key_F4 && mods == Qt::NoModifier) || (e->key() == Qt::Key_Down && mods == Qt::AltModifier);
    if (picker && !cellButtons_.isEmpty()) {
        OpenCellPicker();
        e->accept();
        return;
    }
    // Enter and F2 open a cell as a click does. A grid that does nothing on a click
    // leaves Enter to its window (a dialog's default button).
    const bool opens = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_F2;
    if (opens && !(e->modifiers() & ~Qt::KeypadModifier) && isSignalConnected(QMetaMethod::fromSignal(&FlexGrid::Click))) {
        QPointer<FlexGrid> self(this);
        const QPersistentModelIndex pressed = currentIndex();
        if (PressCell()) {
            e->accept();
            // The press may have closed the window (a modal window it opened ended it).
            if (!self)
                return;
            // A cell whose press shows only its picker button (no box to type in) opens the
            // picker too, as the button's own key would.
            // Only on the cell pressed: a command cell (保存) may move on to another row's picker.
            if (e->key() != Qt::Key_F2 && hasFocus() && currentIndex() == pressed)
                if (QAbstractButton* b = cellButton())
                    b->click();
            if (!self)
                return;
            if (!e->text().isEmpty())
                emit KeyPress(e->text().at(0).unicode());
            return;
        }
    }
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(e);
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

void FlexGrid::addTypingCells(std::function<bool(int, int)> cells)
{
    typingCells_.append(std::move(cells));
    updateInputMethod();
}

bool FlexGrid::TypingOpens(int row, int col) const
{
    if (!inRange(row, col) || isFixedCell(row, col))
        return false;
    return std::any_of(typingCells_.cbegin(), typingCells_.cend(), [&](const auto& cells) { return cells(row, col); });
}

void FlexGrid::updateInputMethod()
{
    // The item view turns input methods off on every cell its model marks not editable
    // (none here); the cells typing opens take them all the same.
    const QModelIndex now = currentIndex();
    const bool on = composingIn_ || (isEnabled() && now.isValid() && TypingOpens(now.row(), now.column()));
    if (testAttribute(Qt::WA_InputMethodEnabled) == on)
        return;
    setAttribute(Qt::WA_InputMethodEnabled, on);
    if (!hasFocus())
        return;
    QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    // An input method that was told the grid takes no text (on a command cell, or while a
    // message box had the focus) takes it up afresh, so the next letter starts a composition.
    // Told once the event that turned it on is over: a click that opens a cell's box moves
    // the focus on into the box first, and an input method told of both at once may lose the box.
    if (on)
        QTimer::singleShot(0, this, [this] {
            if (hasFocus() && testAttribute(Qt::WA_InputMethodEnabled))
                AnnounceInputMethodFocus(this);
        });
}

void FlexGrid::setComposingIn(QWidget* box)
{
    composingIn_ = box;
    updateInputMethod();
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
}

QVariant FlexGrid::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return testAttribute(Qt::WA_InputMethodEnabled);
    // During a composition the box shows the text: the candidates open by its caret.
    if (QWidget* box = composingIn_.data()) {
        QVariant v = box->inputMethodQuery(query);
        const QPoint shift = mapFromGlobal(box->mapToGlobal(QPoint(0, 0)));
        if (v.typeId() == QMetaType::QRect)
            v = v.toRect().translated(shift);
        else if (v.typeId() == QMetaType::QRectF)
            v = v.toRectF().translated(shift);
        return v;
    }
    return QTableView::inputMethodQuery(query);
}

void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    updateInputMethod();
}

void FlexGrid::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        updateInputMethod();
}

void FlexGrid::focusInEvent(QFocusEvent* e)
{
    // Coming in by Tab makes no row current by itself: the user has chosen none. The
    // view picks its first cell on focus by asking moveCursor, which then answers none,
    // so no cell change is signalled either.
    focusing_ = true;
    QTableView::focusInEvent(e);
    focusing_ = false;
    updateInputMethod();
}

QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (focusing_)
        return {};
    const QModelIndex idx = QTableView::moveCursor(action, modifiers);
    if (!idx.isValid())
        return idx;
    // The keys move among the data cells; the header rows and columns are never current.
    if (rowCount() <= fixedRows_ || columnCount() <= fixedCols_)
        return currentIndex();
    const int col = shownColumn(qMax(idx.column(), fixedCols_), action);
    if (col < 0)
        return currentIndex();
    return model()->index(qMax(idx.row(), fixedRows_), col);
}

bool FlexGrid::columnShown(int col) const { return !isColumnHidden(col) && columnWidth(col) > 0; }

int FlexGrid::shownColumn(int col, CursorAction action) const
{
    // A hidden or zero-width column (a record's ID) is never current: the keys pass
    // over it the way they were going; ← and → stay where they were when no column
    // is shown beyond it.
    if (columnShown(col))
        return col;
    const bool sideways = action == MoveLeft || action == MoveRight || action == MoveNext || action == MovePrevious;
    const int step = (action == MoveLeft || action == MovePrevious || action == MoveEnd) ? -1 : 1;
    for (int c = col + step; c >= fixedCols_ && c < columnCount(); c += step)
        if (columnShown(c))
            return c;
    const QModelIndex now = currentIndex();
    if (sideways && now.isValid())
        return now.column() >= fixedCols_ && columnShown(now.column()) ? now.column() : -1;
    for (int c = col - step; c >= fixedCols_ && c < columnCount(); c -= step)
        if (columnShown(c))
            return c;
    return -1;
}

int RefuseAtCell(FlexGrid* grid, int row, int col, const QString& text, int style, const QString& title,
                 std::source_location where)
{
    NoteRefusal(where);
    const int answer = MsgBox(text, style, title);
    if (grid && row >= 0 && row < grid->Rows() && col >= 0 && col < grid->Cols()) {
        grid->setCurrentCell(row, col);
        FocusAtFault(grid);
    }
    return answer;
}

int FlexGrid::frozenHeight() const
{
    int h = 0;
    for (int r = 0; r < fixedRows_ && r < rowCount(); ++r)
        h += rowHeight(r);
    return h;
}

int FlexGrid::frozenWidth() const
{
    int w = 0;
    for (int c = 0; c < fixedCols_ && c < columnCount(); ++c)
        w += columnWidth(c);
    return w;
}

QModelIndex FlexGrid::indexAt(const QPoint& p) const
{
    // Over the fixed rows and columns the point is on them, not on the cells scrolled
    // under them: a click on a heading chooses no record.
    QPoint at = p;
    if (p.y() >= 0 && p.y() < frozenHeight())
        at.ry() -= verticalOffset();
    if (p.x() >= 0 && p.x() < frozenWidth())
        at.rx() -= horizontalOffset();
    return QTableView::indexAt(at);
}

QRect FlexGrid::visualRect(const QModelIndex& idx) const
{
    QRect r = QTableView::visualRect(idx);
    if (!idx.isValid() || r.isEmpty())
        return r;
    if (idx.row() < fixedRows_)
        r.translate(0, verticalOffset());
    if (idx.column() < fixedCols_)
        r.translate(horizontalOffset(), 0);
    return r;
}

void FlexGrid::scrollTo(const QModelIndex& idx, ScrollHint hint)
{
    // The row clicked stays under the pointer: the cell clicked moves not at all, another
    // cell of its row (a handler moving the current cell along the row) only sideways.
    if (pointerRow_.holdsCell(idx))
        return;
    const bool keepRow = pointerRow_.holds(idx);
    const int keptAt = verticalScrollBar()->value();
    const auto keep = qScopeGuard([&] {
        if (keepRow)
            verticalScrollBar()->setValue(keptAt);
    });
    QTableView::scrollTo(idx, hint);
    if (!idx.isValid())
        return;
    // A cell brought into view at the top or left edge would be under the fixed rows or
    // columns: the grid scrolls on until it is below and beside them.
    auto uncover = [](QScrollBar* bar, bool perItem, int covered, const std::function<int()>& start) {
        for (int guard = 0; guard < 64; ++guard) {
            const int at = start();
            if (at >= covered || bar->value() <= bar->minimum())
                return;
            bar->setValue(bar->value() - (perItem ? 1 : covered - at));
        }
    };
    if (idx.row() >= fixedRows_ && fixedRows_ > 0)
        uncover(verticalScrollBar(), verticalScrollMode() == ScrollPerItem, frozenHeight(),
                [&] { return QTableView::visualRect(idx).top(); });
    if (idx.column() >= fixedCols_ && fixedCols_ > 0)
        uncover(horizontalScrollBar(), horizontalScrollMode() == ScrollPerItem, frozenWidth(),
                [&] { return QTableView::visualRect(idx).left(); });
}

void FlexGrid::paintEvent(QPaintEvent* e)
{
    QTableView::paintEvent(e);
    // What changed under the fixed rows and columns shows on them too.
    if (frozenRows_ && frozenRows_->isVisible())
        frozenRows_->update();
    if (frozenCols_ && frozenCols_->isVisible())
        frozenCols_->update();
}

void FlexGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFrozen();
}

void FlexGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    placeFrozen();
}

void FlexGrid::placeFrozen()
{
    if (!frozenRows_ || !frozenCols_)
        return;
    const QRect port = viewport()->geometry();
    const int h = qMin(frozenHeight(), port.height());
    const int w = qMin(frozenWidth(), port.width());
    // Drawn only while something is scrolled under them; otherwise the grid's own
    // drawing is what they would show.
    const bool rows = fixedRows_ > 0 && h > 0 && (verticalOffset() > 0 || (w > 0 && horizontalOffset() > 0));
    const bool cols = fixedCols_ > 0 && w > 0 && horizontalOffset() > 0;
    frozenCols_->setGeometry(port.x(), port.y(), w, port.height());
    frozenRows_->setGeometry(port.x(), port.y(), port.width(), h);
    frozenCols_->setVisible(cols);
    frozenRows_->setVisible(rows);
    frozenCols_->raise();
    frozenRows_->raise();
    if (cols)
        frozenCols_->update();
    if (rows)
        frozenRows_->update();
}

void FlexGrid::paintFrozen(QPainter& p, bool rows) const
{
    const QWidget* strip = rows ? static_cast<const QWidget*>(frozenRows_) : frozenCols_;
    p.fillRect(strip->rect(), viewport()->palette().brush(viewport()->backgroundRole()));
    const int h = frozenHeight();
    const int w = frozenWidth();
    QStyleOptionViewItem base;
    const_cast<FlexGrid*>(this)->initViewItemOption(&base);
    const bool lines = showGrid();
    const QColor lineColour =
        QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &base, this)));
    QVector<QRect> drawn;
    auto paintCell = [&](int r, int c) {
        if (isRowHidden(r) || !columnShown(c))
            return;
        const QModelIndex idx = model_->index(r, c);
        const QRect rect = visualRect(idx);
        if (rect.isEmpty() || drawn.contains(rect))
            return;
        drawn.append(rect);
        // A scrolled cell never shows over the fixed ones beside or above it.
        QRect clip = strip->rect();
        if (rows && c >= fixedCols_)
            clip.setLeft(w);
        if (!rows && r >= fixedRows_)
            clip.setTop(h);
        p.save();
        p.setClipRect(clip);
        QStyleOptionViewItem opt = base;
        opt.rect = rect;
        itemDelegateForIndex(idx)->paint(&p, opt, idx);
        // The cell's rectangle leaves out its grid lines, at its right and bottom.
        if (lines) {
            p.setPen(QPen(lineColour, 0, gridStyle()));
            p.drawLine(rect.right() + 1, rect.top(), rect.right() + 1, rect.bottom() + 1);
            p.drawLine(rect.left(), rect.bottom() + 1, rect.right() + 1, rect.bottom() + 1);
        }
        p.restore();
    };
    if (rows) {
        for (int r = 0; r < fixedRows_ && r < rowCount(); ++r) {
            for (int c = fixedCols_; c < columnCount(); ++c)
                paintCell(r, c);
            for (int c = 0; c < fixedCols_ && c < columnCount(); ++c)
                paintCell(r, c);
        }
        return;
    }
    const int first = rowAt(h) < 0 ? rowCount() : rowAt(h);
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = rowCount() - 1;
    for (int c = 0; c < fixedCols_ && c < columnCount(); ++c) {
        for (int r = first; r <= last; ++r)
            if (r >= fixedRows_)
                paintCell(r, c);
        for (int r = 0; r < fixedRows_ && r < rowCount(); ++r)
            paintCell(r, c);
    }
}

void FlexGrid::fitFixedColumns()
{
    fixedTextsChanged_ = false;
    const QFont& f = font();
    Measure& m = measureFor(f);
    for (int c = 0; c < fixedCols_ && c < columnCount(); ++c) {
        if (!columnShown(c))
            continue;
        // Row numbers grow with the rows: the column takes the widest, as the grid's
        // font draws it, with the margin a heading gets.
        int widest = 0;
        for (int r = fixedRows_; r < rowCount(); ++r) {
            const QString& t = model_->text(r, c);
            if (!t.isEmpty())
                widest = qMax(widest, WidthBound(m, f, QStringView(t).trimmed()));
        }
        const int need = widest > 0 ? widest + 8 : 0;
        if (need > columnWidth(c))
            setColumnWidth(c, need);
    }
}
