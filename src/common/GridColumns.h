#pragma once
// Record grids widen their columns to the texts written into them, never narrowing.
#include <QString>

#include <memory>
#include <vector>

class FlexGrid;
class QWidget;

// Widens columns firstCol..lastCol so that the texts of row fit in fontWindow's font
// (text width + 90 twips); a column already wide enough keeps its width.
void WidenColumnsToRow(FlexGrid* grid, int row, int firstCol, int lastCol, const QWidget* fontWindow);
// Widens columns firstCol..lastCol so that every row's text fits; only the texts that may be a
// column's widest are measured.
void WidenColumnsToTexts(FlexGrid* grid, int firstCol, int lastCol, const QWidget* fontWindow);
// WidenColumnsToTexts for a fill in progress: each text written into columns
// firstCol..lastCol of a data row is seen as it is written, and apply() widens the columns
// as WidenColumnsToTexts would, without reading the grid back.
namespace gridcolumns {
class Advances;
}
class FillWidths {
public:
    FillWidths(FlexGrid* grid, int firstCol, int lastCol, const QWidget* fontWindow);
    ~FillWidths();
    // Room for the texts of so many rows, when the fill knows them beforehand.
    void reserve(size_t rows);
    void see(int col, const QString& text);
    // For a fill that writes each row whole into the grid first: the row's texts as the grid
    // holds them, read back by apply() rather than kept (a fill uses this or see, not both).
    void seeRow(int row);
    void apply();

private:
    struct Column {
        std::vector<double> sums;
        std::vector<QString> texts;
        std::vector<int> rows;  // seeRow: the grid row of each sum
    };
    FlexGrid* grid_;
    int firstCol_;
    std::shared_ptr<gridcolumns::Advances> advances_;
    std::vector<Column> columns_;
};
// The other rule: a column whose width the text of row reaches (text width at least
// the column's width) becomes that text width + 100 twips.
void WidenColumnsToRowReaching(FlexGrid* grid, int row, int firstCol, int lastCol, const QWidget* fontWindow);
