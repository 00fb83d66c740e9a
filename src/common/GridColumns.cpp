#include "common/GridColumns.h"

#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QFontMetrics>
#include <QSet>
#include <QWidget>

void WidenColumnsToRow(FlexGrid* grid, int row, int firstCol, int lastCol, const QWidget* fontWindow)
{
    const QFont font = fontWindow ? fontWindow->font() : grid->font();
    for (int c = firstCol; c <= lastCol && c < grid->Cols(); ++c) {
        const QString text = grid->TextMatrix(row, c);
        const double now = grid->ColWidth(c);
        // Most texts of a long list are plainly narrower than their column: not measured.
        if (twips::fromPx(FlexGrid::TextWidthBound(font, text)) + 90 <= now)
            continue;
        const double wanted = twips::fromPx(FlexGrid::TextWidth(font, text)) + 90;
        if (wanted > now)
            grid->setColWidth(c, wanted);
    }
}

void WidenColumnsToTexts(FlexGrid* grid, int firstCol, int lastCol, const QWidget* fontWindow)
{
    const QFontMetrics fm(fontWindow ? fontWindow->font() : grid->font());
    for (int c = firstCol; c <= lastCol && c < grid->Cols(); ++c) {
        QSet<QString> seen;
        int widest = 0;
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
            const QString text = grid->TextMatrix(r, c);
            if (!seen.contains(text)) {
                seen.insert(text);
                widest = qMax(widest, fm.horizontalAdvance(text));
            }
        }
        const double wanted = twips::fromPx(widest) + 90;
        if (wanted > grid->ColWidth(c))
            grid->setColWidth(c, wanted);
    }
}

void WidenColumnsToRowReaching(FlexGrid* grid, int row, int firstCol, int lastCol, const QWidget* fontWindow)
{
    const QFont font = fontWindow ? fontWindow->font() : grid->font();
    for (int c = firstCol; c <= lastCol && c < grid->Cols(); ++c) {
        const QString t = grid->TextMatrix(row, c);
        const double now = grid->ColWidth(c);
        if (twips::fromPx(FlexGrid::TextWidthBound(font, t)) < now)
            continue;
        const double text = twips::fromPx(FlexGrid::TextWidth(font, t));
        if (text >= now)
            grid->setColWidth(c, text + 100);
    }
}
