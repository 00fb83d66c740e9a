#pragma once

// A small .xlsx workbook layer: open a workbook or create one, find, add and
// rename worksheets, write one sheet (values, number formats, fonts, borders,
// alignment, merges, column widths) and save.
//
// Only the parts that were changed are rewritten; every other part of an
// opened file (other sheets, shared strings, drawings, ...) is copied through
// unchanged and is never parsed, so memory grows with the sheet being written.
// Text written by this layer goes into the sheet as inline strings, so the
// shared-string table of an existing file is left alone.
//
// Rows and columns are counted from 1 as in a spreadsheet; sheet indexes
// from 0. Every failure throws WorkbookError and leaves files untouched.

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace platform {

class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const QString& text);
    QString text() const { return m_text; }

private:
    QString m_text;
};

constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetCols = 16384;

struct CellRange {
    int firstRow = 1;
    int firstCol = 1;
    int lastRow = 1;
    int lastCol = 1;

    static CellRange cell(int row, int col) { return {row, col, row, col}; }
    static CellRange block(int row1, int col1, int row2, int col2);
    // Whole rows row1..row2, as the spreadsheet's Rows(n).
    static CellRange rows(int row1, int row2) { return {row1, 1, row2, kMaxSheetCols}; }
    // "A1" or "A1:C4"; throws WorkbookError on anything else (the empty text too).
    static CellRange parse(const QString& name);

    bool wholeRows() const { return firstCol == 1 && lastCol == kMaxSheetCols; }
    bool contains(int row, int col) const
    {
        return row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol;
    }
    bool intersects(const CellRange& o) const
    {
        return firstRow <= o.lastRow && o.firstRow <= lastRow && firstCol <= o.lastCol
            && o.firstCol <= lastCol;
    }
    long long rowCount() const { return lastRow - firstRow + 1; }
    long long colCount() const { return lastCol - firstCol + 1; }
    QString name() const;  // "A1" or "A1:C4"
    bool operator==(const CellRange&) const = default;
};

// Column letters of a 1-based column: 1 -> "A", 27 -> "AA".
QString columnLetters(int col);

// The value a cell holds.
struct CellValue {
    std::variant<std::monostate, double, QString, bool> v;

    bool isEmpty() const { return std::holds_alternative<std::monostate>(v); }
    bool isNumber() const { return std::holds_alternative<double>(v); }
    bool isText() const { return std::holds_alternative<QString>(v); }
    double number() const { return std::get<double>(v); }
    QString text() const;  // numbers in their shortest form, booleans TRUE/FALSE
    bool operator==(const CellValue&) const = default;
};

enum class HAlign { General, Left, Center, Right, Fill, Justify, CenterContinuous, Distributed };
enum class VAlign { Top, Center, Bottom, Justify, Distributed };
enum class BorderLine { None, Thin, Medium, Thick, Dashed, Dotted, Double, Hair };

struct FontChange {
    std::optional<QString> name;
    std::optional<double> size;
    std::optional<bool> bold;
};

// The format of one cell as the file describes it.
struct CellFormat {
    QString numberFormat;  // "General" when none
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    HAlign horizontal = HAlign::General;
    VAlign vertical = VAlign::Bottom;
    BorderLine left = BorderLine::None, right = BorderLine::None, top = BorderLine::None,
               bottom = BorderLine::None;
};

class Workbook;

class Worksheet {
public:
    ~Worksheet();
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    QString name() const;

    // Cells that hold a value or a format (and merged areas); empty sheet: none.
    std::optional<CellRange> usedRange() const;

    // Removes values and formats (and merged areas that touch the range).
    void clear(const CellRange& range);
    // Removes the values only.
    void clearContents(const CellRange& range);

    // Writes a text the way a spreadsheet takes typed input: a cell formatted
    // as text ("@") keeps it as text, leading zeros and all; any other cell
    // gets a number when the text reads as one ("1,234.50", "-3", "12%"),
    // else the text. The empty text empties the value and keeps the format.
    void setValue(int row, int col, const QString& text);
    void setText(int row, int col, const QString& text);
    void setNumber(int row, int col, double number);
    CellValue value(int row, int col) const;

    void setNumberFormat(const CellRange& range, const QString& code);
    void setFont(const CellRange& range, const FontChange& change);
    // Every edge of every cell of the range (the inside lines too).
    void setBorders(const CellRange& range, BorderLine line);
    void setHorizontalAlignment(const CellRange& range, HAlign align);
    void setVerticalAlignment(const CellRange& range, VAlign align);
    CellFormat format(int row, int col) const;

    // A single cell merges into nothing. A range overlapping a merged area
    // throws (a file with overlapping merged areas is damaged). Values other
    // than the top-left one are dropped, as the spreadsheet does.
    void merge(const CellRange& range);
    bool overlapsMerge(const CellRange& range) const;
    std::vector<CellRange> merges() const;

    // Width in characters of the default font, as the spreadsheet shows it.
    void setColumnWidth(int col, double width);

private:
    friend class Workbook;
    struct Impl;
    explicit Worksheet(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// True when the file is a binary workbook of the older format (.xls), which this
// layer cannot rewrite.
bool IsOldFormatWorkbook(const QString& path);
// The name a new workbook file gets: ".xls" becomes ".xlsx", any other name
// without ".xlsx" gets it appended, so the name says what the file holds.
QString WorkbookFileName(const QString& path);

class Workbook {
public:
    // A new workbook with the sheets "Sheet1", "Sheet2" and "Sheet3".
    static Workbook create();
    // Throws WorkbookError when the file is missing or is no workbook.
    static Workbook open(const QString& path);

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    // Worksheets in the order of their tabs (chart sheets are not counted).
    int sheetCount() const;
    QString sheetName(int index) const;
    // Exact comparison, letter case counts; -1 when there is none.
    int indexOf(const QString& name) const;
    Worksheet& sheet(int index);

    // Adds a worksheet after the last one, named like the spreadsheet
    // names new sheets ("Sheet4"); returns its index.
    int addSheet();
    // Throws when the name is empty, longer than 31 characters, holds one of
    // : \ / ? * [ ], begins or ends with an apostrophe, is "History", or is the
    // name of another sheet in any letter case. Formulas that name the old
    // name are not rewritten.
    void renameSheet(int index, const QString& name);

    // Makes the sheet the one the workbook opens on, as the spreadsheet makes a sheet it
    // adds: the active tab, and the only selected one (the others lose their selection
    // when the workbook is saved; nothing else of them changes).
    void activateSheet(int index);
    // The sheet the workbook opens on.
    int activeSheet() const;

    bool sheetVisible(int index) const;
    void setSheetVisible(int index, bool visible);
    void setWindowVisible(bool visible);

    // Writes the workbook to a temporary file beside the target and renames it
    // over the target, so the target is either the old or the new file.
    void save(const QString& path);

private:
    struct Impl;
    Workbook();
    std::unique_ptr<Impl> d;
};

}  // namespace platform
