#include "common/GridColumns.h"

#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QWidget>

#include <algorithm>
#include <vector>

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
    const QFont font = fontWindow ? fontWindow->font() : grid->font();
    std::vector<std::pair<int, QString>> texts;
    for (int c = firstCol; c <= lastCol && c < grid->Cols(); ++c) {
        texts.clear();
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
            QString text = grid->TextMatrix(r, c);
            texts.emplace_back(FlexGrid::TextWidthBound(font, text), std::move(text));
        }
        // Widest bound first: measuring stops at the first text that cannot be wider than
        // the widest measured.
        std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        int widest = 0;
        for (const auto& [bound, text] : texts) {
            if (bound <= widest)
                break;
            widest = qMax(widest, FlexGrid::TextWidth(font, text));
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
