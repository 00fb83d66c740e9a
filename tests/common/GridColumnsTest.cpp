#include "common/GridColumns.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Twips.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {
// Columns whose texts look alike (the case where a shortcut could skip the widest one), with
// kerning pairs, tabs, combining marks and characters outside the basic plane.
QStringList Steps(const QString& from, const QString& to, int length)
{
    // Texts a fraction of a pixel apart, from narrow to wide.
    QStringList out;
    for (int n = 0; n <= length; ++n)
        out << QString(to).repeated(n) + QString(from).repeated(length - n);
    return out;
}

const QList<QStringList> kColumns = {
    Steps("t", "r", 9),
    Steps("i", "l", 9),
    // A kerned text first, whose advances add up to more than plainer texts measure.
    QStringList{"AVAVAVAVAVAV"} + Steps("H", "N", 9),
    {"HT00001", "HT00002", "HT00003.", "HT00004", "HT10000"},
    {"合同类型1", "合同类型22", "合同类型9", "合同类型３", "合同类型21"},
    {"AVAVAVAV", "WWWW", "To To To", "iiiiiiiiii", "VAVAVAVA"},
    {"fififififi", "ffiffiffi", "flflflfl", "fifififififi", "ffffffff"},
    {"a\tb", "ab", "abcdefgh", "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", "x"},
    {QString::fromUtf8("😀😀😀"), "wide text", "", "  leading", "trailing  "},
    {"1234", "4321", "1111", "9999", "0000"},
    // Codes of capitals and digits, measured by their advances and kerning: equal sums in
    // other orders, other lengths, pairs a font kerns; lower case is measured as it is.
    {"GY100000", "GY000001", "YG99999", "GY199999", "GY999991", "1", "11", "1111111", "0000000", "98765432101"},
    // The same characters kerned first, then set apart.
    {"AVAVAVAVAV", "AAAAAVVVVV", "TYTYTY0", "TTTYYY0", "Y7Y7Y7", "YYY777"},
    {"AV01", "VA10", "AVAVAV", "VAVAVA", "LT0", "TL0", "Y7Y7", "7Y7Y", "WAW1", "AWA1", "To01", "ff1", "fi1", "ffi"},
};

FlexGrid* Filled(QWidget* parent)
{
    auto* grid = new FlexGrid(parent);
    grid->setCols(int(kColumns.size()));
    grid->setFixedRows(1);
    int rows = 0;
    for (const QStringList& texts : kColumns)
        rows = qMax(rows, int(texts.size()));
    grid->setRows(1 + rows);
    for (int c = 0; c < grid->Cols(); ++c) {
        grid->setColWidth(c, 300);
        for (int r = 0; r < kColumns[c].size(); ++r)
            grid->setTextMatrix(r + 1, c, kColumns[c][r]);
    }
    return grid;
}

// Every text measured, the column widened to the widest.
QList<int> Measured(FlexGrid* grid, const QFont& font)
{
    QList<int> out;
    for (int c = 0; c < grid->Cols(); ++c) {
        for (int r = 1; r < grid->Rows(); ++r) {
            const double wanted = twips::fromPx(FlexGrid::TextWidth(font, grid->TextMatrix(r, c))) + 90;
            if (wanted > grid->ColWidth(c))
                grid->setColWidth(c, wanted);
        }
        out << grid->columnWidth(c);
    }
    return out;
}

QList<int> Widths(FlexGrid* grid)
{
    QList<int> out;
    for (int c = 0; c < grid->Cols(); ++c)
        out << grid->columnWidth(c);
    return out;
}
}  // namespace

TEST(GridColumns, WideningByRowByAllTextsOrDuringAFillGivesTheWidthsOfMeasuringEveryText)
{
    QList<QFont> fonts;
    for (const char* family : {"微软雅黑", "Sans", "Serif"})
        for (int points = 8; points <= 16; ++points)
            fonts << QFont(family, points);
    for (const QFont& font : fonts) {
        SCOPED_TRACE(font.toString().toStdString());
        QWidget window;
        window.setFont(font);
        const QList<int> expected = Measured(Filled(&window), window.font());

        FlexGrid* byTexts = Filled(&window);
        WidenColumnsToTexts(byTexts, 0, byTexts->Cols() - 1, &window);
        EXPECT_EQ(Widths(byTexts), expected);

        FlexGrid* byFill = Filled(&window);
        FillWidths fill(byFill, 0, byFill->Cols() - 1, &window);
        for (int r = 1; r < byFill->Rows(); ++r)
            for (int c = 0; c < byFill->Cols(); ++c)
                fill.see(c, byFill->TextMatrix(r, c));
        fill.apply();
        EXPECT_EQ(Widths(byFill), expected);

        // Whole rows seen as the grid holds them once written, read back at the end.
        FlexGrid* byRowsSeen = Filled(&window);
        FillWidths rowsSeen(byRowsSeen, 0, byRowsSeen->Cols() - 1, &window);
        for (int r = 1; r < byRowsSeen->Rows(); ++r)
            rowsSeen.seeRow(r);
        rowsSeen.apply();
        EXPECT_EQ(Widths(byRowsSeen), expected);

        FlexGrid* byRow = Filled(&window);
        for (int r = 1; r < byRow->Rows(); ++r)
            WidenColumnsToRow(byRow, r, 0, byRow->Cols() - 1, &window);
        EXPECT_EQ(Widths(byRow), expected);
    }
}
