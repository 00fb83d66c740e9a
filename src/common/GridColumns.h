#pragma once
// Record grids widen their columns to the texts written into them, never narrowing.
class FlexGrid;
class QWidget;

// Widens columns firstCol..lastCol so that the texts of row fit in fontWindow's font
// (text width + 90 twips); a column already wide enough keeps its width.
void WidenColumnsToRow(FlexGrid* grid, int row, int firstCol, int lastCol, const QWidget* fontWindow);
// Widens columns firstCol..lastCol so that every row's text fits; only the texts that may be a
// column's widest are measured.
void WidenColumnsToTexts(FlexGrid* grid, int firstCol, int lastCol, const QWidget* fontWindow);
// The other rule: a column whose width the text of row reaches (text width at least
// the column's width) becomes that text width + 100 twips.
void WidenColumnsToRowReaching(FlexGrid* grid, int row, int firstCol, int lastCol, const QWidget* fontWindow);
