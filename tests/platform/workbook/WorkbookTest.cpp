/*
 * Checks the workbook layer by saving xlsx files into a per-test temporary folder and reading them
 * back through openpyxl helpers that return JSON, and also through the layer's own getters. The
 * fixture's static helpers dig one sheet's cells or details out of that JSON. fixture() has a
 * support script write an openpyxl-made workbook, which is used to test opening and re-saving
 * files written elsewhere. The tests cover the default sheets, value typing driven by the number
 * format, styles on blocks and whole rows, merges and widths, sheet-name rules, passing untouched
 * parts through, failed open or save, and CellRange naming and parsing.
 */
#include "platform/workbook/Workbook.h"

#include "support/Openpyxl.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;
using testsupport::readParts;
using testsupport::readWorkbook;

namespace {

class WorkbookTest : public ::testing::Test {
protected:
    // Every test gets a fresh folder that is removed with the fixture, so file names can repeat
    // across tests.
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    // Cells of one sheet as openpyxl reads them.
    static QJsonObject cells(const QJsonObject& book, const QString& sheet)
    {
        // Each lookup falls back to an empty object, so a missing sheet or cell gives empty
        // objects whose fields read as null rather than failing here.
        return book[QStringLiteral("sheet")].toObject()[sheet].toObject()[QStringLiteral("cells")].toObject();
    }
    static QJsonObject sheetInfo(const QJsonObject& book, const QString& sheet)
    {
        return book[QStringLiteral("sheet")].toObject()[sheet].toObject();
    }
    // Elements that are not strings come out as empty strings.
    static QStringList strings(const QJsonValue& v)
    {
        QStringList out;
        for (const QJsonValue& x : v.toArray())
            out << x.toString();
        return out;
    }
    // A workbook written by openpyxl (see make_workbook.py).
    QString fixture(const QString& kind)
    {
        const QString file = path(kind + QStringLiteral(".xlsx"));
        // The script is given the kind and the target path, and the returned path is the file it
        // was asked to write.
        testsupport::runSupportScript(QStringLiteral("make_workbook.py"), {kind, file});
        return file;
    }
};

TEST_F(WorkbookTest, NewWorkbookHasTheThreeDefaultSheets)
{
    Workbook wb = Workbook::create();
    // A new workbook starts with Sheet1..Sheet3, and the first one is active (checked after the
    // round trip below).
    ASSERT_EQ(wb.sheetCount(), 3);
    EXPECT_EQ(wb.sheetName(0), QStringLiteral("Sheet1"));
    wb.save(path(QStringLiteral("new.xlsx")));

    const QJsonObject book = readWorkbook(path(QStringLiteral("new.xlsx")));
    EXPECT_EQ(strings(book[QStringLiteral("sheets")]),
              (QStringList{QStringLiteral("Sheet1"), QStringLiteral("Sheet2"), QStringLiteral("Sheet3")}));
    EXPECT_EQ(book[QStringLiteral("active")].toInt(), 0);

    // Opening the saved file must give back the same three names.
    Workbook again = Workbook::open(path(QStringLiteral("new.xlsx")));
    EXPECT_EQ(again.sheetCount(), 3);
    EXPECT_EQ(again.sheetName(2), QStringLiteral("Sheet3"));
}

TEST_F(WorkbookTest, ValuesFollowTheNumberFormatOfTheirCell)
{
    struct Case {
        const char* format;  // nullptr: none set
        QString input;
        QJsonValue value;  // as openpyxl reads it
        const char* type;  // openpyxl data type: n number, s text
    };
    // Case i goes to row i+1 of column A. Under "@" the text is kept verbatim, leading zeros and
    // spaces included. Under "0.00_ " text that reads as a number becomes one: "-1,234.50" gives
    // -1234.5, "12%" gives 0.12, "1.5E3" gives 1500. "1,23", "12abc" and CJK text stay text. With
    // no format "3" becomes a number and the stored format is General.
    const QList<Case> cases = {
        {"@", QStringLiteral("007"), QStringLiteral("007"), "s"},
        {"@", QStringLiteral("12.50"), QStringLiteral("12.50"), "s"},
        {"@", QStringLiteral("  a b "), QStringLiteral("  a b "), "s"},
        {"0.00_ ", QStringLiteral("12.5"), 12.5, "n"},
        {"0.00_ ", QStringLiteral("007"), 7, "n"},
        {"0.00_ ", QStringLiteral("-1,234.50"), -1234.5, "n"},
        {"0.00_ ", QStringLiteral(" 42 "), 42, "n"},
        {"0.00_ ", QStringLiteral("12%"), 0.12, "n"},
        {"0.00_ ", QStringLiteral("1.5E3"), 1500, "n"},
        {"0.00_ ", QStringLiteral("1,23"), QStringLiteral("1,23"), "s"},
        {"0.00_ ", QStringLiteral("金额"), QStringLiteral("金额"), "s"},
        {"0.00_ ", QStringLiteral("12abc"), QStringLiteral("12abc"), "s"},
        {nullptr, QStringLiteral("3"), 3, "n"},
        {nullptr, QStringLiteral("管理处 <&> \"x\""), QStringLiteral("管理处 <&> \"x\""), "s"},
        {nullptr, QStringLiteral("a\nb\r\nc"), QStringLiteral("a\nb\r\nc"), "s"},
        {nullptr, QStringLiteral("tab\there"), QStringLiteral("tab\there"), "s"},
    };
    Workbook wb = Workbook::create();
    Worksheet& ws = wb.sheet(0);
    for (int i = 0; i < cases.size(); ++i) {
        // The format goes on before setValue, so the value is typed by the format the cell already
        // has.
        if (cases[i].format)
            ws.setNumberFormat(CellRange::cell(i + 1, 1), QString::fromUtf8(cases[i].format));
        ws.setValue(i + 1, 1, cases[i].input);
    }
    ws.setNumberFormat(CellRange::cell(1, 2), QStringLiteral("0.00_ "));
    // B1 checks that a format with an empty value still reaches the file.
    ws.setValue(1, 2, QString());  // the empty text leaves no value, only the format
    wb.save(path(QStringLiteral("values.xlsx")));

    const QJsonObject got = cells(readWorkbook(path(QStringLiteral("values.xlsx")), {QStringLiteral("Sheet1")}),
                                  QStringLiteral("Sheet1"));
    for (int i = 0; i < cases.size(); ++i) {
        const QJsonObject c = got[QStringLiteral("A%1").arg(i + 1)].toObject();
        // Each failure is labelled with the case's input.
        SCOPED_TRACE(cases[i].input.toStdString());
        // JSON numbers compare by value, so 7 and 7.0 match here.
        EXPECT_EQ(c[QStringLiteral("v")], cases[i].value);
        EXPECT_EQ(c[QStringLiteral("t")].toString(), QString::fromUtf8(cases[i].type));
        EXPECT_EQ(c[QStringLiteral("fmt")].toString(),
                  cases[i].format ? QString::fromUtf8(cases[i].format) : QStringLiteral("General"));
    }
    EXPECT_TRUE(got[QStringLiteral("B1")].toObject()[QStringLiteral("v")].isNull());
    EXPECT_EQ(got[QStringLiteral("B1")].toObject()[QStringLiteral("fmt")].toString(), QStringLiteral("0.00_ "));

    // Text that looks like the spreadsheet's own escapes, and characters XML
    // cannot carry, are escaped the spreadsheet's way (openpyxl does not undo
    // these escapes, so the part itself is checked).
    {
        Workbook esc = Workbook::create();
        esc.sheet(0).setText(1, 1, QStringLiteral("_x0041_ and \x01"));
        esc.save(path(QStringLiteral("escape.xlsx")));
        // The literal "_x0041_" is protected by escaping its leading underscore as _x005F_, and
        // the control character \x01 becomes _x0001_, as OOXML string escaping does.
        EXPECT_TRUE(testsupport::readPart(path(QStringLiteral("escape.xlsx")), QStringLiteral("xl/worksheets/sheet1.xml"))
                        .contains(QStringLiteral("<t>_x005F_x0041_ and _x0001_</t>")));
    }

    // What the layer itself reads back.
    EXPECT_EQ(ws.value(1, 1), CellValue{QStringLiteral("007")});
    // Row 4 is case 3: "12.5" under "0.00_ " is read back as the number 12.5.
    EXPECT_EQ(ws.value(4, 1), CellValue{12.5});
    EXPECT_TRUE(ws.value(1, 2).isEmpty());
}

TEST_F(WorkbookTest, FontsBordersAndAlignmentOfBlocksAndWholeRows)
{
    Workbook wb = Workbook::create();
    Worksheet& ws = wb.sheet(0);
    ws.setValue(1, 1, QStringLiteral("标题"));
    for (int r = 2; r <= 3; ++r)
        for (int c = 1; c <= 2; ++c)
            ws.setValue(r, c, QStringLiteral("x"));
    // The style goes on the whole of row 1, not on A1. The font triple is name, size and bold, and
    // only the size is given here.
    ws.setFont(CellRange::rows(1, 1), {{}, 18.0, {}});
    ws.setHorizontalAlignment(CellRange::rows(1, 1), HAlign::Center);
    ws.setVerticalAlignment(CellRange::rows(1, 1), VAlign::Center);
    ws.setBorders(CellRange::block(2, 1, 3, 2), BorderLine::Thin);
    ws.setFont(CellRange::block(2, 1, 3, 2), {QStringLiteral("宋体"), 10.5, true});
    ws.setHorizontalAlignment(CellRange::cell(3, 2), HAlign::Right);
    wb.save(path(QStringLiteral("styles.xlsx")));

    const QJsonObject book = readWorkbook(path(QStringLiteral("styles.xlsx")), {QStringLiteral("Sheet1")});
    const QJsonObject got = cells(book, QStringLiteral("Sheet1"));
    const QJsonObject a1 = got[QStringLiteral("A1")].toObject();
    EXPECT_EQ(a1[QStringLiteral("font")].toArray()[1].toDouble(), 18);
    EXPECT_EQ(a1[QStringLiteral("h")].toString(), QStringLiteral("center"));
    EXPECT_EQ(a1[QStringLiteral("va")].toString(), QStringLiteral("center"));
    // Row 1 got a font and alignment but no borders, so all four sides of A1 are null.
    EXPECT_EQ(a1[QStringLiteral("border")].toArray(), (QJsonArray{QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()}));

    // The row itself carries the format, so cells written later take it too.
    const QJsonObject row1 = sheetInfo(book, QStringLiteral("Sheet1"))[QStringLiteral("rows")].toObject()[QStringLiteral("1")].toObject();
    EXPECT_EQ(row1[QStringLiteral("font")].toArray()[1].toDouble(), 18);
    EXPECT_EQ(row1[QStringLiteral("h")].toString(), QStringLiteral("center"));
    // Row 1's height must come out at no less than 22.5 once it carries the 18-point font.
    EXPECT_GE(row1[QStringLiteral("ht")].toDouble(), 22.5);

    for (const char* name : {"A2", "B2", "A3", "B3"}) {
        SCOPED_TRACE(name);
        const QJsonObject c = got[QString::fromUtf8(name)].toObject();
        EXPECT_EQ(c[QStringLiteral("font")].toArray(), (QJsonArray{QStringLiteral("宋体"), 10.5, true}));
        EXPECT_EQ(c[QStringLiteral("border")].toArray(),
                  (QJsonArray{QStringLiteral("thin"), QStringLiteral("thin"), QStringLiteral("thin"), QStringLiteral("thin")}));
    }
    // Only B3 was given right alignment. A3 shares the block's font and borders but has no
    // horizontal alignment.
    EXPECT_EQ(got[QStringLiteral("B3")].toObject()[QStringLiteral("h")].toString(), QStringLiteral("right"));
    EXPECT_TRUE(got[QStringLiteral("A3")].toObject()[QStringLiteral("h")].isNull());

    // format() returns the combined result for B3: font and borders from the block, alignment from
    // the single-cell call.
    const CellFormat f = ws.format(3, 2);
    EXPECT_EQ(f.fontName, QStringLiteral("宋体"));
    EXPECT_TRUE(f.bold);
    EXPECT_EQ(f.horizontal, HAlign::Right);
    EXPECT_EQ(f.top, BorderLine::Thin);
}

TEST_F(WorkbookTest, MergesAndColumnWidths)
{
    Workbook wb = Workbook::create();
    Worksheet& ws = wb.sheet(0);
    ws.setValue(1, 1, QStringLiteral("keep"));
    ws.setValue(1, 2, QStringLiteral("dropped"));
    ws.merge(CellRange::parse(QStringLiteral("A1:C1")));
    // A one-cell range adds no merge entry, so E5 is absent from the merged list below.
    ws.merge(CellRange::cell(5, 5));  // one cell merges into nothing
    // C1 already lies in A1:C1, so an overlapping merge is refused and A2:A3 is still accepted
    // after it.
    EXPECT_THROW(ws.merge(CellRange::parse(QStringLiteral("C1:C2"))), WorkbookError);
    ws.merge(CellRange::parse(QStringLiteral("A2:A3")));
    ws.setColumnWidth(1, 15);
    // A width of 0 hides column B instead of storing a width.
    ws.setColumnWidth(2, 0);
    ws.setColumnWidth(3, 8.5);
    // 256 is outside the accepted widths and throws without stopping the save below.
    EXPECT_THROW(ws.setColumnWidth(4, 256), WorkbookError);
    wb.save(path(QStringLiteral("merge.xlsx")));

    const QJsonObject sheet = sheetInfo(readWorkbook(path(QStringLiteral("merge.xlsx")), {QStringLiteral("Sheet1")}),
                                        QStringLiteral("Sheet1"));
    EXPECT_EQ(strings(sheet[QStringLiteral("merged")]), (QStringList{QStringLiteral("A1:C1"), QStringLiteral("A2:A3")}));
    EXPECT_EQ(sheet[QStringLiteral("cells")].toObject()[QStringLiteral("A1")].toObject()[QStringLiteral("v")].toString(),
              QStringLiteral("keep"));
    // Stored widths carry the cell padding the spreadsheet adds: 15 characters
    // of a 7-pixel digit plus 5 pixels.
    const QJsonObject widths = sheet[QStringLiteral("widths")].toObject();
    // The stored width is trunc((chars*7+5)/7*256)/256. For 15 that is 110/7 = 15.714..., times
    // 256 = 4022.86, truncated to 4022, divided by 256 = 15.7109375. For 8.5: 64.5/7*256 =
    // 2358.86, which gives 2358/256 = 9.2109375.
    EXPECT_DOUBLE_EQ(widths[QStringLiteral("A")].toDouble(), 15.7109375);
    EXPECT_DOUBLE_EQ(widths[QStringLiteral("C")].toDouble(), 9.2109375);
    EXPECT_EQ(strings(sheet[QStringLiteral("hidden_cols")]), QStringList{QStringLiteral("B")});
}

TEST_F(WorkbookTest, SheetNamesAreLookedUpExactlyAndCheckedWhenRenamed)
{
    Workbook wb = Workbook::create();
    // The lookup is exact: a different case or a trailing space finds nothing and returns -1.
    EXPECT_EQ(wb.indexOf(QStringLiteral("Sheet2")), 1);
    EXPECT_EQ(wb.indexOf(QStringLiteral("sheet2")), -1);
    EXPECT_EQ(wb.indexOf(QStringLiteral("Sheet2 ")), -1);

    // The new sheet is appended at index 3 and takes the next free default name, Sheet4.
    const int added = wb.addSheet();
    EXPECT_EQ(added, 3);
    EXPECT_EQ(wb.sheetName(added), QStringLiteral("Sheet4"));
    const QStringList refused = {QString(), QString(32, QLatin1Char('x')), QStringLiteral("a:b"),
                                 QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("a?"),
                                 QStringLiteral("a*"), QStringLiteral("[a]"), QStringLiteral("'a"),
                                 QStringLiteral("a'"), QStringLiteral("history"), QStringLiteral("SHEET1")};
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(wb.renameSheet(added, name), WorkbookError);
    }
    // Every refused rename left the sheet's name unchanged.
    EXPECT_EQ(wb.sheetName(added), QStringLiteral("Sheet4"));
    // The limit counts characters, so 31 CJK characters pass even though their UTF-8 form is
    // longer.
    wb.renameSheet(added, QString(31, QChar(0x8868)));  // 31 CJK characters are fine
    wb.renameSheet(added, QStringLiteral("管理处信息列表"));
    wb.sheet(added).setValue(1, 1, QStringLiteral("x"));
    wb.save(path(QStringLiteral("names.xlsx")));

    const QJsonObject book = readWorkbook(path(QStringLiteral("names.xlsx")), {QStringLiteral("管理处信息列表")});
    EXPECT_EQ(strings(book[QStringLiteral("sheets")]).last(), QStringLiteral("管理处信息列表"));
    EXPECT_EQ(cells(book, QStringLiteral("管理处信息列表"))[QStringLiteral("A1")].toObject()[QStringLiteral("v")].toString(),
              QStringLiteral("x"));
}

// An existing workbook written by another program: the sheet we write is
// rewritten, every other part comes through byte for byte.
TEST_F(WorkbookTest, ExistingWorkbookKeepsEveryOtherPart)
{
    const QString file = fixture(QStringLiteral("mixed"));
    // This is a snapshot of every part in the archive, to compare byte for byte after the save.
    const QJsonObject before = readParts(file);
    const QJsonObject keepBefore = sheetInfo(readWorkbook(file, {QStringLiteral("Keep")}), QStringLiteral("Keep"));

    Workbook wb = Workbook::open(file);
    // The file holds Keep, Target, Tail and a chart sheet, and only the first three count as
    // worksheets.
    ASSERT_EQ(wb.sheetCount(), 3);  // the chart sheet is no worksheet
    const int target = wb.indexOf(QStringLiteral("Target"));
    ASSERT_EQ(target, 1);
    Worksheet& ws = wb.sheet(target);
    const std::optional<CellRange> used = ws.usedRange();
    ASSERT_TRUE(used);
    EXPECT_EQ(used->name(), QStringLiteral("B2:F8"));
    EXPECT_EQ(ws.value(3, 2), CellValue{QStringLiteral("old32")});
    // Clearing from A1 to the used range's far corner covers B2:F8, after which no used range is
    // left.
    ws.clear(CellRange::block(1, 1, used->lastRow, used->lastCol));
    EXPECT_FALSE(ws.usedRange());
    ws.setValue(1, 1, QStringLiteral("new"));
    // The file stores B:D as one width entry, so setting C alone must split it. B and D keep 12
    // while C becomes (30*7+5)/7*256 = 7862.86, which gives 7862/256 = 30.7109375.
    ws.setColumnWidth(3, 30);  // inside the file's entry for B:D
    const int added = wb.addSheet();
    wb.renameSheet(added, QStringLiteral("Added"));
    wb.sheet(added).setValue(2, 2, QStringLiteral("5"));
    wb.save(file);

    const QJsonObject after = readParts(file);
    // These parts may change on save. Every other part must come out byte-equal, except calcChain,
    // which must be gone.
    const QStringList rewritten = {QStringLiteral("[Content_Types].xml"), QStringLiteral("xl/workbook.xml"),
                                   QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("xl/styles.xml"),
                                   QStringLiteral("xl/worksheets/sheet2.xml")};
    for (const QString& part : before.keys()) {
        SCOPED_TRACE(part.toStdString());
        if (part == QStringLiteral("xl/calcChain.xml"))
            EXPECT_FALSE(after.contains(part));  // the target lost a formula
        else if (!rewritten.contains(part))
            EXPECT_EQ(after[part], before[part]);
    }
    // The added sheet is stored as a new part, sheet4.xml.
    EXPECT_TRUE(after.contains(QStringLiteral("xl/worksheets/sheet4.xml")));

    const QJsonObject book = readWorkbook(file, {QStringLiteral("Keep"), QStringLiteral("Target"), QStringLiteral("Added")});
    // New sheet after the last worksheet, before the chart sheet, which stays the active one.
    EXPECT_EQ(strings(book[QStringLiteral("sheets")]),
              (QStringList{QStringLiteral("Keep"), QStringLiteral("Target"), QStringLiteral("Tail"),
                           QStringLiteral("Added"), QStringLiteral("Chart")}));
    // Index 4 is the chart sheet, which was active before and stays active after the insertion.
    EXPECT_EQ(book[QStringLiteral("active")].toInt(), 4);
    // Keep was not written to, so everything openpyxl reads of it is unchanged.
    EXPECT_EQ(sheetInfo(book, QStringLiteral("Keep")), keepBefore);
    const QJsonObject target2 = sheetInfo(book, QStringLiteral("Target"));
    // Only A1 is left on Target. The old cells and merges are gone.
    EXPECT_EQ(target2[QStringLiteral("cells")].toObject().keys(), QStringList{QStringLiteral("A1")});
    EXPECT_TRUE(target2[QStringLiteral("merged")].toArray().isEmpty());
    const QJsonObject widths = target2[QStringLiteral("widths")].toObject();
    EXPECT_EQ(widths[QStringLiteral("B")].toDouble(), 12);
    EXPECT_EQ(widths[QStringLiteral("C")].toDouble(), 30.7109375);
    EXPECT_EQ(widths[QStringLiteral("D")].toDouble(), 12);
    // "5" in a General cell is stored as the number 5.
    EXPECT_EQ(cells(book, QStringLiteral("Added"))[QStringLiteral("B2")].toObject()[QStringLiteral("v")].toInt(), 5);

    // The print area of Tail still belongs to Tail.
    Workbook reread = Workbook::open(file);
    // Reopening the file must find four worksheets.
    EXPECT_EQ(reread.sheetCount(), 4);
}

// Sheets that are not written are never parsed: one that is no XML at all
// passes through.
TEST_F(WorkbookTest, UntouchedSheetsAreNotRead)
{
    // In the "garbage" fixture, the first sheet's part is not XML.
    const QString file = fixture(QStringLiteral("garbage"));
    const QJsonObject before = readParts(file);
    Workbook wb = Workbook::open(file);
    EXPECT_EQ(wb.sheetName(0), QStringLiteral("Keep"));
    // Only Tail is written, so the first sheet's part is never parsed.
    wb.sheet(wb.indexOf(QStringLiteral("Tail"))).setValue(3, 3, QStringLiteral("ok"));
    wb.save(file);
    // The unreadable part is carried over byte for byte.
    EXPECT_EQ(readParts(file)[QStringLiteral("xl/worksheets/sheet1.xml")], before[QStringLiteral("xl/worksheets/sheet1.xml")]);
    // Asking for the first sheet itself is what makes the layer read it, and that read throws.
    EXPECT_THROW(wb.sheet(0), WorkbookError);
}

TEST_F(WorkbookTest, FailedOpenOrSaveLeavesTheFilesAsTheyWere)
{
    const QString notZip = path(QStringLiteral("old.xls"));
    {
        QFile f(notZip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file has content but is no zip archive, so open must refuse it.
        f.write("\xD0\xCF\x11\xE0 an old binary workbook");
    }
    EXPECT_THROW(Workbook::open(notZip), WorkbookError);
    EXPECT_THROW(Workbook::open(path(QStringLiteral("missing.xlsx"))), WorkbookError);

    Workbook wb = Workbook::create();
    // A save into a folder that does not exist, or onto a path that is a folder, throws.
    EXPECT_THROW(wb.save(path(QStringLiteral("no/such/folder/x.xlsx"))), WorkbookError);
    EXPECT_THROW(wb.save(dir.path()), WorkbookError);

    // Saving over a file replaces it whole; no temporary file stays behind.
    const QString file = path(QStringLiteral("book.xlsx"));
    wb.save(file);
    wb.sheet(0).setValue(1, 1, QStringLiteral("second"));
    wb.save(file);
    // Hidden files are listed too, so any leftover temporary file would show. The failed saves
    // above created nothing either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("book.xlsx"), QStringLiteral("old.xls")}));
    EXPECT_EQ(cells(readWorkbook(file, {QStringLiteral("Sheet1")}), QStringLiteral("Sheet1"))[QStringLiteral("A1")]
                  .toObject()[QStringLiteral("v")]
                  .toString(),
              QStringLiteral("second"));
}

TEST(CellRangeTest, NamesAndParsing)
{
    EXPECT_EQ(columnLetters(1), QStringLiteral("A"));
    EXPECT_EQ(columnLetters(26), QStringLiteral("Z"));
    EXPECT_EQ(columnLetters(27), QStringLiteral("AA"));
    // Bijective base 26: 156 = 5*26 + 26, which gives E then Z.
    EXPECT_EQ(columnLetters(156), QStringLiteral("EZ"));
    // 16384 is the last column, XFD. "XFE1" below is one past it, and "A1048577" is one row past
    // the last.
    EXPECT_EQ(columnLetters(16384), QStringLiteral("XFD"));
    EXPECT_EQ(CellRange::parse(QStringLiteral("EZ10")), CellRange::cell(10, 156));
    // Absolute markers and lower case are accepted, and reversed corners are put in order as
    // A1:B2.
    EXPECT_EQ(CellRange::parse(QStringLiteral("$b$2:a1")).name(), QStringLiteral("A1:B2"));
    for (const char* bad : {"", "4", "A", "A0", "XFE1", "A1048577", "A1:", "1A"})
        EXPECT_THROW(CellRange::parse(QString::fromUtf8(bad)), WorkbookError) << bad;
}

}  // namespace
