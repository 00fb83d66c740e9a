/*
 * Repeats in a FlexGrid the number changes StepNumbering wrote, so a window need not read the step
 * list again. A trade of two adjacent rows first checks the (number, ID) order against the
 * neighbours and does nothing on any doubt. A delete drops the row and lowers the later numbers
 * the way the gap was closed.
 */
#include "common/StepRows.h"

#include "platform/widgets/FlexGrid.h"

#include <utility>

bool TradeAdjacentStepRows(FlexGrid* grid, int first, int numberCol, int idCol, const int* stepCols, int stepColCount,
                           long long upperNumber, long long lowerNumber)
{
    const int second = first + 1;
    // Both rows must be data rows below the fixed rows.
    if (first < grid->FixedRows() || second >= grid->Rows())
        return false;
    using Key = std::pair<qint64, qint64>;
    const auto idOf = [grid, idCol](int row, qint64* id) {
        bool ok = false;
        *id = grid->TextMatrix(row, idCol).toLongLong(&ok);
        // The ID must parse as a number and be non-zero.
        return ok && *id != 0;
    };
    const auto key = [&](int row, Key* out) {
        bool numbered = false;
        out->first = grid->TextMatrix(row, numberCol).toLongLong(&numbered);
        return numbered && idOf(row, &out->second);
    };
    qint64 upperId = 0, lowerId = 0;
    if (!idOf(first, &upperId) || !idOf(second, &lowerId))
        return false;
    // Rows are compared as (number, ID) pairs, the stored order. Upper ID 10 and lower ID 11,
    // given numbers 2 and 3, become (2,11) above (3,10), which is in order.
    const Key newUpper(upperNumber, lowerId), newLower(lowerNumber, upperId);
    if (!(newUpper < newLower))
        return false;
    Key neighbour{};
    // The row above must have a readable number and ID and sort before the new upper row.
    if (first > grid->FixedRows() && (!key(first - 1, &neighbour) || !(neighbour < newUpper)))
        return false;
    // The row below, if any, must sort after the new lower row.
    if (second + 1 < grid->Rows() && (!key(second + 1, &neighbour) || !(newLower < neighbour)))
        return false;
    const auto trade = [grid, first, second](int c) {
        const QString above = grid->TextMatrix(first, c);
        grid->setTextMatrix(first, c, grid->TextMatrix(second, c));
        grid->setTextMatrix(second, c, above);
    };
    for (int i = 0; i < stepColCount; ++i)
        trade(stepCols[i]);
    // The ID moves with the step columns, while the number column is written fresh.
    trade(idCol);
    grid->setTextMatrix(first, numberCol, QString::number(upperNumber));
    grid->setTextMatrix(second, numberCol, QString::number(lowerNumber));
    return true;
}

void RemoveStepRowAndCloseUp(FlexGrid* grid, int row, int numberCol, long long deletedNumber)
{
    // A row out of range removes nothing, but the rows are still counted again below.
    if (row >= grid->FixedRows() && row < grid->Rows())
        grid->RemoveItem(row);
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        // Column 0 shows each row's grid index.
        grid->setTextMatrix(r, 0, QString::number(r));
        if (numberCol < 0)
            continue;
        // Text that does not parse reads as 0, so it moves only when deletedNumber is negative.
        const qint64 n = grid->TextMatrix(r, numberCol).toLongLong();
        if (n > deletedNumber)
            grid->setTextMatrix(r, numberCol, QString::number(n - 1));
    }
}
