#pragma once
// A step list shown in a grid, ordered by number and then ID.
class FlexGrid;

// After a move wrote the numbers of rows first and first + 1, lets the two rows trade
// places in the grid instead of reading the list again: the upper row takes the lower
// row's step with upperNumber, the lower one the upper step with lowerNumber. The step
// columns and idCol move, numberCol is written. False, with nothing changed, when a
// fresh read would order the rows otherwise (a number or ID missing, or out of step
// with the neighbours); the caller then reads the list again.
bool TradeAdjacentStepRows(FlexGrid* grid, int first, int numberCol, int idCol, const int* stepCols, int stepColCount,
                           long long upperNumber, long long lowerNumber);

// After a delete closed the gap behind a step (StepNumbering::DeleteAndCloseGap) while the
// list cannot be read again: drops the step's row and shows the later steps as the delete
// numbered them. Column 0 counts the rows again; numberCol (none when negative) goes down
// by one where it is above deletedNumber.
void RemoveStepRowAndCloseUp(FlexGrid* grid, int row, int numberCol, long long deletedNumber);
