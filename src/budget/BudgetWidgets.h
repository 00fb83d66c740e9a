#pragma once
// Small builders the budget window's tabs share: named controls placed in twips.
#include "platform/db/Db.h"
#include "platform/widgets/FlexGrid.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QVector>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>

namespace budgetui {

// Tab pages start below the tab row, which the designer counted in their positions.
constexpr double kTabTop = 300;

QLabel* Label(QWidget* parent, const QString& text, double l, double t, double w, double h = 255);
QLineEdit* Box(QWidget* parent, const QString& name, double l, double t, double w, double h = 300);
QLineEdit* ReadOnlyBox(QWidget* parent, const QString& name, double l, double t, double w, double h = 300);
QPushButton* Button(QWidget* parent, const QString& name, const QString& text, double l, double t, double w,
                    double h = 315);
// An editable drop-down box (no inline completion) or, editable false, a drop-down list.
QComboBox* Combo(QWidget* parent, const QString& name, double l, double t, double w, bool editable,
                 const QStringList& items = {});
QGroupBox* Frame(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w, double h);
// A record grid: one header row from the format string, one fixed column, selection by row.
FlexGrid* RecordGrid(QWidget* parent, const QString& name, double l, double t, double w, double h,
                     const QString& format);
// Cuts a record grid back to its header row.
void CutToHeader(FlexGrid* grid);
// Appends a row and makes it the current row; returns its number.
int AppendRow(FlexGrid* grid);
// Highlights the whole row.
void HighlightRow(FlexGrid* grid, int row);
// Leaves no row current or highlighted: the window shows no record of the grid.
void ShowNoRow(FlexGrid* grid);
// The row whose column col holds the ID, or -1 (also for an ID of 0 or less).
int RowOfId(const FlexGrid* grid, int col, qint64 id);

// A step's name column as listed: the name, or, for a department or post gone, its code and
// the gone mark where the name was (the step stays listed for its delete).
QString NameOrGone(const Db::Row& row, const QString& nameColumn, const QString& codeColumn);

// Widths of texts in one font, plain or bold, in pixels: each distinct text is measured
// once, with one font metrics object for each form.
class TextWidths {
public:
    explicit TextWidths(const QFont& font);
    const QFont& font() const { return font_; }
    qreal px(const QString& text, bool bold);
    // The sum of the text's characters' own widths, which shaping does not exceed: a text
    // whose sum is no wider than a column's widest text need not be measured. Texts with
    // surrogates or marks give infinity, so they are always measured.
    qreal bound(const QString& text, bool bold);

private:
    QFont font_;
    QFontMetricsF plain_, bold_;
    QHash<QString, qreal> plainWidths_, boldWidths_;
    QVector<qreal> plainChars_, boldChars_;
};

// Column widths of a fill: apply() widens each column once to the widest text it saw plus
// 90 twips (columns never shrink).
class ColumnWidths {
public:
    ColumnWidths(FlexGrid* grid, TextWidths& widths);
    void see(int col, const QString& text, bool bold = false);
    void apply();

private:
    FlexGrid* grid_;
    TextWidths& widths_;
    QVector<qreal> widest_;
};

}  // namespace budgetui

#include <functional>
namespace budgetui {
// Runs action after a left mouse button is released over the widget (once the widget
// itself has handled the click).
void OnMouseRelease(QWidget* widget, std::function<void()> action);
}  // namespace budgetui
