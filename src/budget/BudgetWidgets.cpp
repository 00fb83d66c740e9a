/*
 * Builds the budget window's controls at twips positions, keeps record grids as one header row
 * plus data rows, and sizes grid columns to their texts. TextWidths caches pixel widths of whole
 * texts and of single characters, separately for a plain and a bold form of one font. During a
 * fill, ColumnWidths takes each cell text through see(): a cheap character-sum bound from
 * TextWidths skips texts that cannot be wider than the column's widest so far, and only the rest
 * are measured exactly. apply() then widens the columns once, at the end. OnMouseRelease hangs a
 * filter, owned by the widget, that defers an action until after a left-button release.
 */
#include "budget/BudgetWidgets.h"
#include "common/StoredReferences.h"
#include "common/CodeNameText.h"

#include <QItemSelectionModel>
#include <QtMath>
#include <limits>

#include "platform/input/Input.h"
#include "platform/widgets/Twips.h"

namespace budgetui {

using twips::Named;
using twips::Placed;

QLabel* Label(QWidget* parent, const QString& text, double l, double t, double w, double h)
{
    auto* label = new QLabel(text, parent);
    twips::place(label, l, t, w, h);
    return label;
}

QLineEdit* Box(QWidget* parent, const QString& name, double l, double t, double w, double h)
{
    return Placed(new QLineEdit(parent), name, l, t, w, h);
}

// The grey base colour shows the box as not editable; the setting applies to this box's palette
// only.
QLineEdit* ReadOnlyBox(QWidget* parent, const QString& name, double l, double t, double w, double h)
{
    QLineEdit* box = Box(parent, name, l, t, w, h);
    box->setReadOnly(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QColor(224, 224, 224));
    box->setPalette(p);
    return box;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& text, double l, double t, double w, double h)
{
    return Placed(new QPushButton(text, parent), name, l, t, w, h);
}

QComboBox* Combo(QWidget* parent, const QString& name, double l, double t, double w, bool editable,
                 const QStringList& items)
{
    // Combos get a fixed height of 300 twips whatever the caller's layout.
    auto* c = Placed(new QComboBox(parent), name, l, t, w, 300);
    if (editable)
        MakeEditableCombo(c);
    c->addItems(items);
    // addItems on an empty combo makes the first item current, so the index is reset to -1 and no
    // item shows until one is chosen.
    c->setCurrentIndex(-1);
    return c;
}

QGroupBox* Frame(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w, double h)
{
    return Placed(new QGroupBox(caption, parent), name, l, t, w, h);
}

FlexGrid* RecordGrid(QWidget* parent, const QString& name, double l, double t, double w, double h,
                     const QString& format)
{
    auto* g = Placed(new FlexGrid(parent), name, l, t, w, h);
    g->setSelectionByRow(true);
    // The keys move the row as a click does, so the grid may take the focus.
    g->setFocusPolicy(Qt::StrongFocus);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setFormatString(format);
    g->setRows(2);  // the designer's empty row under the header
    return g;
}

void CutToHeader(FlexGrid* grid) { grid->setRows(1); }

int AppendRow(FlexGrid* grid)
{
    // The new row's number is the old row count: a grid holding only its header has Rows() == 1,
    // so the first appended row is row 1.
    const int row = grid->Rows();
    grid->setRows(row + 1);
    grid->setRow(row);
    return row;
}

void ShowNoRow(FlexGrid* grid)
{
    grid->clearSelection();
    // Setting an invalid current index with NoUpdate clears the current cell without changing the
    // selection that clearSelection has just emptied.
    if (QItemSelectionModel* sm = grid->selectionModel())
        sm->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

int RowOfId(const FlexGrid* grid, int col, qint64 id)
{
    return grid->RowWithId(col, id);
}

void HighlightRow(FlexGrid* grid, int row)
{
    // Rows in the fixed header area, or past the end, are ignored, so a stale or -1 row from
    // RowOfId leaves the grid as it is.
    if (row < grid->FixedRows() || row >= grid->Rows())
        return;
    grid->setRow(row);
    // Column 0 is made current before the row is selected, so the current cell sits at the row's
    // start.
    grid->setCol(0);
    grid->selectRow(row);
}

}  // namespace budgetui

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

namespace budgetui {
namespace {
// Parented to the watched widget, so the filter is destroyed along with it.
class ReleaseFilter : public QObject {
public:
    ReleaseFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The zero-delay timer runs the action only after control returns to the event loop, when
        // the widget has handled the release itself. The timer's context is the filter, so a
        // pending call is dropped if the filter is gone first.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            QTimer::singleShot(0, this, [this] { action_(); });
        // The base filter does not consume the event, so the release still reaches the widget.
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> action_;
};
}  // namespace

void OnMouseRelease(QWidget* widget, std::function<void()> action)
{
    widget->installEventFilter(new ReleaseFilter(widget, std::move(action)));
}
namespace {
QFont Bold(QFont font)
{
    font.setBold(true);
    return font;
}
}  // namespace

// Members are initialised in their declared order; bold_ gets a bold copy of the font, while font_
// keeps the font as it was given.
TextWidths::TextWidths(const QFont& font) : font_(font), plain_(font), bold_(Bold(font)) {}

qreal TextWidths::px(const QString& text, bool bold)
{
    // Plain and bold widths live in separate tables, because the same text has a different width
    // in each form.
    QHash<QString, qreal>& known = bold ? boldWidths_ : plainWidths_;
    const auto it = known.constFind(text);
    if (it != known.constEnd())
        return *it;
    // Once 200000 texts are cached, the whole table is dropped instead of evicting entries, which
    // keeps memory bounded at the cost of measuring again.
    if (known.size() >= 200000)
        known.clear();
    const qreal px = (bold ? bold_ : plain_).horizontalAdvance(text);
    known.insert(text, px);
    return px;
}

qreal TextWidths::bound(const QString& text, bool bold)
{
    QVector<qreal>& chars = bold ? boldChars_ : plainChars_;
    // On first use the table is filled with one slot per UTF-16 code unit (0x10000 of them); -1
    // marks a character not yet classified.
    if (chars.isEmpty())
        chars.fill(-1, 0x10000);
    const QFontMetricsF& fm = bold ? bold_ : plain_;
    // A character the sum does not bound is kept as infinity, so each is classified once.
    qreal sum = 0;
    for (const QChar c : text) {
        qreal& w = chars[c.unicode()];
        if (w < 0)
            w = c.isSurrogate() || c.isMark() || c.category() == QChar::Other_Format ? std::numeric_limits<qreal>::infinity()
                                                                                     : fm.horizontalAdvance(c);
        sum += w;
    }
    return sum;
}

// One entry per column the grid has at construction; -1 means the column has seen no text yet.
ColumnWidths::ColumnWidths(FlexGrid* grid, TextWidths& widths) : grid_(grid), widths_(widths), widest_(grid->Cols(), -1) {}

void ColumnWidths::see(int col, const QString& text, bool bold)
{
    // Columns outside the range counted at construction are ignored.
    if (col < 0 || col >= widest_.size())
        return;
    qreal& widest = widest_[col];
    // The first text of a column is always measured exactly. A later text is skipped when its
    // bound is no wider than the widest so far. Example: with the widest at 14 px, "ab" bounded at
    // 13 px is never measured.
    if (widest >= 0 && widths_.bound(text, bold) <= widest)
        return;
    widest = qMax(widest, widths_.px(text, bold));
}

void ColumnWidths::apply()
{
    // The loop stops at the smaller of the counted columns and the grid's current column count, in
    // case the grid lost columns since construction.
    for (int c = 0; c < widest_.size() && c < grid_->Cols(); ++c) {
        if (widest_[c] < 0)
            continue;
        // The width is rounded up to whole pixels, converted to twips and padded by 90 twips. A
        // column is only ever widened, never narrowed.
        const double wanted = twips::fromPx(qCeil(widest_[c])) + 90;
        if (wanted > grid_->ColWidth(c))
            grid_->setColWidth(c, qRound(wanted));
    }
}

}  // namespace budgetui

QString budgetui::NameOrGone(const Db::Row& row, const QString& nameColumn, const QString& codeColumn)
{
    // A Null name is shown as the code joined with the gone mark, so a step whose department or
    // post was removed still appears in the list.
    return Db::IsNull(row, nameColumn) ? CodeNameText(Db::Text(row, codeColumn), GoneMark()) : Db::Text(row, nameColumn);
}
