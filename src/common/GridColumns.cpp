#include "common/GridColumns.h"

#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QWidget>

void WidenColumnsToRow(FlexGrid* grid, int row, int firstCol, int lastCol, const QWidget* fontWindow)
{
    const QFont font = fontWindow ? fontWindow->font() : grid->font();
    for (int c = firstCol; c <= lastCol && c < grid->Cols(); ++c) {
        const double wanted = twips::fromPx(FlexGrid::TextWidth(font, grid->TextMatrix(row, c))) + 90;
        if (wanted > grid->ColWidth(c))
            grid->setColWidth(c, wanted);
    }
}

void WidenColumnsToRowReaching(FlexGrid* grid, int row, int firstCol, int lastCol, const QWidget* fontWindow)
{
    const QFont font = fontWindow ? fontWindow->font() : grid->font();
    for (int c = firstCol; c <= lastCol && c < grid->Cols(); ++c) {
        const double text = twips::fromPx(FlexGrid::TextWidth(font, grid->TextMatrix(row, c)));
        if (text >= grid->ColWidth(c))
            grid->setColWidth(c, text + 100);
    }
}
