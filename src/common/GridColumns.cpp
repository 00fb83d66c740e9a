#include "common/GridColumns.h"

#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QFontMetrics>

void WidenColumnsToRow(FlexGrid* grid, int row, int firstCol, int lastCol, const QWidget* fontWindow)
{
    const QFontMetrics fm(fontWindow ? fontWindow->font() : grid->font());
    for (int c = firstCol; c <= lastCol && c < grid->Cols(); ++c) {
        const double wanted = twips::fromPx(fm.horizontalAdvance(grid->TextMatrix(row, c))) + 90;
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
