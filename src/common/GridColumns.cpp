#include "common/GridColumns.h"

#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QFontMetrics>
#include <QSet>

void WidenColumnsToRow(FlexGrid* grid, int row, int firstCol, int lastCol, const QWidget* fontWindow)
{
    const QFontMetrics fm(fontWindow ? fontWindow->font() : grid->font());
    for (int c = firstCol; c <= lastCol && c < grid->Cols(); ++c) {
        const double wanted = twips::fromPx(fm.horizontalAdvance(grid->TextMatrix(row, c))) + 90;
        if (wanted > grid->ColWidth(c))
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
    const QFontMetrics fm(fontWindow ? fontWindow->font() : grid->font());
    for (int c = firstCol; c <= lastCol && c < grid->Cols(); ++c) {
        const double text = twips::fromPx(fm.horizontalAdvance(grid->TextMatrix(row, c)));
        if (text >= grid->ColWidth(c))
            grid->setColWidth(c, text + 100);
    }
}
