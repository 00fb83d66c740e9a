#include "support/Fixture.h"
#include "support/Openpyxl.h"

#include "platform/widgets/FlexGrid.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/program/Shell.h"
#include "platform/widgets/Twips.h"
#include "shell/frmToExcel.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QRegularExpression>
#include <QWindow>

using namespace testsupport;

namespace {

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

QStringList strings(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& x : v.toArray())
        out << x.toString();
    return out;
}

class ToExcel : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SetShellOpenHandler([this](const QString& what, const QStringList&) {
            opened << what;
            return true;
        });
        owner = new QWidget;  // the caller's window that holds the grid
    }
    void TearDown() override
    {
        delete owner;
        SetShellOpenHandler({});
        DbTest::TearDown();
    }

    // A grid of the caller: texts by row (the first fixedRows rows are headers),
    // alignments and widths (twips) by column.
    FlexGrid* makeGrid(const QList<QStringList>& rows, int fixedRows, const QList<int>& aligns,
                       const QList<double>& widths = {})
    {
        auto* g = new FlexGrid(owner);
        g->setCols(int(rows.first().size()));
        g->setRows(int(rows.size()));
        g->setFixedRows(fixedRows);
        g->setFixedCols(0);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                g->setTextMatrix(r, c, rows[r][c]);
        for (int c = 0; c < aligns.size(); ++c)
            g->setColAlignment(c, aligns[c]);
        for (int c = 0; c < widths.size(); ++c)
            g->setColWidth(c, widths[c]);
        return g;
    }

    // Opens the export window the way its caller does.
    frmToExcel* openExport(FlexGrid* grid, const QString& name, const QString& tag = QString())
    {
        frmToExcel* w = frmToExcel::Instance();
        w->Tag = tag;
        w->Config(grid, name, name);
        w->ShowWindow();
        return w;
    }

    // Types the path, presses OK; true when the window closed.
    bool exportTo(frmToExcel* w, const QString& path)
    {
        QPointer<frmToExcel> alive(w);
        Type(w->Text1[0], path);
        Click(w->Command2);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !alive || !alive->isVisible();
    }

    QJsonObject sheet(const QString& path, const QString& name)
    {
        return readWorkbook(path, {name})["sheet"].toObject()[name].toObject();
    }

    QWidget* owner = nullptr;
    QStringList opened;
};

TEST(RangeNom, NamesColumnsUpToEZ)
{
    struct {
        int col, row;
        const char* name;
    } cases[] = {{0, 4, "A4"},    {25, 4, "Z4"},   {26, 4, "AA4"}, {51, 12, "AZ12"},
                 {52, 7, "BA7"},  {103, 1, "CZ1"}, {130, 9, "EA9"}, {155, 10, "EZ10"},
                 {156, 4, ""},    {1000, 4, ""}};
    for (auto c : cases)
        EXPECT_EQ(frmToExcel::RangeNom(c.col, c.row), QString::fromUtf8(c.name)) << c.col;
}

TEST_F(ToExcel, ConfigFillsThePickerFromTheGrid)
{
    FlexGrid* grid = makeGrid({{"代号", " 金额 ", "", "名称", "性质"},
                               {"代号", "金额", "附注", "名称 甲", "性质"},
                               {"1", "2", "3", "4", "5"}},
                              2, {1, 7, 1, 1, 1});
    grid->setFixedAlignment(0, FlexGrid::flexAlignLeftCenter);
    grid->setFixedAlignment(1, FlexGrid::flexAlignCenterCenter);
    grid->setFixedAlignment(2, FlexGrid::flexAlignLeftCenter);
    grid->setFixedAlignment(3, FlexGrid::flexAlignLeftCenter);  // column 4 keeps the general alignment
    frmToExcel* w = openExport(grid, "管理处信息列表");
    FlexGrid* picker = Find<FlexGrid>(w, "Grid1");

    ASSERT_EQ(picker->Cols(), 5);
    EXPECT_EQ(picker->TextMatrix(0, 0), "代号");
    EXPECT_EQ(picker->TextMatrix(0, 1), " 金额 ");            // equal once trimmed: shown once
    EXPECT_EQ(picker->TextMatrix(0, 2), "(附注)");            // an empty first header still differs
    EXPECT_EQ(picker->TextMatrix(0, 3), "名称(名称 甲)");
    EXPECT_EQ(picker->FixedAlignment(1), FlexGrid::flexAlignCenterCenter);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(picker->TextMatrix(1, c), "√") << c;
    const QFontMetrics fm(w->font());
    EXPECT_EQ(picker->ColWidth(3), twips::fromPx(twips::toPx(twips::fromPx(fm.horizontalAdvance("名称(名称 甲)")) + 90)));
    EXPECT_EQ(picker->ColWidth(4), 64 * 15);  // general alignment: the picker's own width
    EXPECT_EQ(Find<QLineEdit>(w, "Text1(1)")->text(), "管理处信息列表");
    EXPECT_EQ(Find<QLineEdit>(w, "Text1(2)")->text(), "管理处信息列表");
    EXPECT_TRUE(Find<QCheckBox>(w, "Check1")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(w, "Text1(0)")->text(), "");

    // With one header row, a column without a header can be neither seen nor chosen.
    FlexGrid* plain = makeGrid({{"代号", "", "名称"}, {"1", "x", "a"}}, 1, {1, 1, 1});
    w->Config(plain, "表", "标题");
    EXPECT_EQ(picker->Cols(), 3);
    EXPECT_EQ(picker->ColWidth(1), 0);
    EXPECT_EQ(picker->TextMatrix(1, 1), "");
    EXPECT_EQ(picker->TextMatrix(1, 2), "√");
}

TEST_F(ToExcel, ClickMarksAColumnAndDoubleClickUnmarksIt)
{
    FlexGrid* grid = makeGrid({{"代号", "名称", "性质"}, {"1", "a", "x"}}, 1, {1, 1, 1}, {1200, 1200, 1200});
    frmToExcel* w = openExport(grid, "表");
    FlexGrid* picker = w->Grid1;
    // Through the window system, so a double-click comes as press, release,
    // double-click, release, as from a real mouse.
    QWindow* window = w->windowHandle();
    ASSERT_TRUE(window);
    const QPoint mark = picker->viewport()->mapTo(w, picker->visualRect(picker->model()->index(1, 1)).center());

    QTest::mouseDClick(window, Qt::LeftButton, {}, mark);
    EXPECT_EQ(picker->TextMatrix(1, 1), "");
    EXPECT_EQ(picker->TextMatrix(1, 0), "√");
    QTest::mouseClick(window, Qt::LeftButton, {}, mark);
    EXPECT_EQ(picker->TextMatrix(1, 1), "√");
    EXPECT_EQ(picker->ColAlignment(1), FlexGrid::flexAlignCenterCenter);

    // The header names the column a click or double-click on it acts on.
    const QPoint header = picker->viewport()->mapTo(w, picker->visualRect(picker->model()->index(0, 2)).center());
    QTest::mouseDClick(window, Qt::LeftButton, {}, header);
    EXPECT_EQ(picker->TextMatrix(1, 2), "");
    EXPECT_EQ(picker->TextMatrix(1, 1), "√");
    QTest::mouseClick(window, Qt::LeftButton, {}, header);
    EXPECT_EQ(picker->TextMatrix(1, 2), "√");

    // An unmarked column is left out of the sheet.
    QTest::mouseDClick(window, Qt::LeftButton, {}, mark);
    const QString path = tempPath("marks.xlsx");
    ASSERT_TRUE(exportTo(w, path));
    const QJsonObject cells = sheet(path, "表")["cells"].toObject();
    EXPECT_EQ(cells["A4"].toObject()["v"].toString(), "代号");
    EXPECT_EQ(cells["B4"].toObject()["v"].toString(), "性质");
    EXPECT_FALSE(cells.contains("C4"));
}

// A new file: the default sheets, then the report sheet after them with the
// title rows, the grid, widths, formats by alignment, borders and fonts.
TEST_F(ToExcel, NewFileGetsTheReportSheetAfterTheDefaultSheets)
{
    FlexGrid* grid = makeGrid({{"代号", "名称", "面积", "", "备注", "ID"},
                               {"001", "一号楼", "1,234.5", "x", "备注1", "7"},
                               {"002", "二号楼", "88", "", "abc", ""},
                               {"010", "", "", "", "12", ""}},
                              1, {1, 0, 7, 1, 9, 1}, {900, 1950, 1200, 600, 1500, 0});
    frmToExcel* w = openExport(grid, "管理处信息列表", "子标题");
    const QString path = tempPath("new.xlsx");
    ASSERT_TRUE(exportTo(w, path));
    // The window says where the file went before it closes.
    EXPECT_EQ(msgs->texts(), QStringList{"已输出到 " + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + "。"});
    EXPECT_EQ(msgs->shown().last().icon(), vb::vbInformation);
    EXPECT_EQ(opened, QStringList{QFileInfo(path).absoluteFilePath()});

    // The workbook opens on the report; the default sheets stay before it.
    const QJsonObject book = readWorkbook(path, {"管理处信息列表"});
    EXPECT_EQ(strings(book["sheets"]), (QStringList{"Sheet1", "Sheet2", "Sheet3", "管理处信息列表"}));
    EXPECT_EQ(book["active"].toInt(), 3);
    EXPECT_EQ(strings(book["selected"]), QStringList{"管理处信息列表"});
    const QJsonObject s = book["sheet"].toObject()["管理处信息列表"].toObject();
    const QJsonObject cells = s["cells"].toObject();
    auto cell = [&](const char* name) { return cells[QString::fromUtf8(name)].toObject(); };

    EXPECT_EQ(cell("A1")["v"].toString(), "管理处信息列表");
    EXPECT_EQ(cell("A2")["v"].toString(), "子标题");
    EXPECT_EQ(cell("A3")["v"].toString(),
              "打印日期：" + QDate::currentDate().toString("yyyy年MM月dd日"));
    EXPECT_EQ(strings(s["merged"]), (QStringList{"A1:E1", "A2:E2", "A3:E3"}));

    // Columns A..E are the marked grid columns 0, 1, 2, 4, 5; "" had no header.
    struct {
        const char* cell;
        QJsonValue value;
        const char* format;
    } expected[] = {
        {"A4", "代号", "@"},     {"C4", "面积", "0.00_ "}, {"D4", "备注", "0.00_ "}, {"E4", "ID", "@"},
        {"A5", "001", "@"},      {"B5", "一号楼", "@"},    {"C5", 1234.5, "0.00_ "}, {"D5", "备注1", "0.00_ "},
        {"E5", "7", "@"},        {"C6", 88, "0.00_ "},     {"D6", "abc", "0.00_ "},  {"A7", "010", "@"},
        {"D7", 12, "0.00_ "},    {"C7", QJsonValue(), "0.00_ "}, {"B7", QJsonValue(), "@"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.cell);
        EXPECT_EQ(cell(e.cell)["v"], e.value);
        EXPECT_EQ(cell(e.cell)["fmt"].toString(), QString::fromUtf8(e.format));
    }
    EXPECT_FALSE(cells.contains("F4"));

    const QJsonObject widths = s["widths"].toObject();
    EXPECT_DOUBLE_EQ(widths["A"].toDouble(), 9.7109375);   // 900 twips: 9 characters + padding
    EXPECT_DOUBLE_EQ(widths["B"].toDouble(), 20.2109375);  // 19.5
    EXPECT_DOUBLE_EQ(widths["C"].toDouble(), 12.7109375);
    EXPECT_DOUBLE_EQ(widths["D"].toDouble(), 15.7109375);
    EXPECT_EQ(strings(s["hidden_cols"]), QStringList{"E"});  // a column of width 0

    const QJsonObject rows = s["rows"].toObject();
    struct {
        const char* row;
        double size;
        const char* h;
    } rowFormats[] = {{"1", 18, "center"}, {"2", 12, "center"}, {"3", 10, "right"}};
    for (const auto& r : rowFormats) {
        SCOPED_TRACE(r.row);
        const QJsonObject row = rows[QString::fromUtf8(r.row)].toObject();
        EXPECT_EQ(row["font"].toArray()[1].toDouble(), r.size);
        EXPECT_EQ(row["h"].toString(), QString::fromUtf8(r.h));
        EXPECT_EQ(row["va"].toString(), "center");
    }
    EXPECT_EQ(rows["4"].toObject()["h"].toString(), "center");
    EXPECT_EQ(cell("A1")["font"].toArray()[1].toDouble(), 18);
    EXPECT_EQ(cell("A3")["h"].toString(), "right");

    const QJsonArray thin{"thin", "thin", "thin", "thin"};
    for (int r = 4; r <= 7; ++r)
        for (QChar c : QStringLiteral("ABCDE")) {
            const QJsonObject x = cells[c + QString::number(r)].toObject();
            SCOPED_TRACE((c + QString::number(r)).toStdString());
            EXPECT_EQ(x["border"].toArray(), thin);
            EXPECT_EQ(x["font"].toArray()[1].toDouble(), 10.5);
            EXPECT_EQ(x["h"].toString(), r == 4 ? "center" : "");
        }
    EXPECT_EQ(cell("B4")["va"].toString(), "center");
    EXPECT_TRUE(cell("A1")["border"].toArray().first().isNull());
}

// An existing workbook: the sheet of exactly that name is cleared and
// rewritten, the other parts stay as they were; a name that differs only in
// letter case is refused and nothing is saved.
TEST_F(ToExcel, ExistingFileKeepsItsOtherSheetsAndLooksSheetsUpByExactName)
{
    const QString path = tempPath("mixed.xlsx");
    runSupportScript("make_workbook.py", {"mixed", path});
    const QJsonObject before = readParts(path);

    FlexGrid* grid = makeGrid({{"代号", "名称"}, {"1", "a"}}, 1, {1, 1}, {1200, 1200});
    frmToExcel* w = openExport(grid, "Target");
    w->Check1->setChecked(false);
    ASSERT_TRUE(exportTo(w, path)) << msgs->last().toStdString();
    EXPECT_TRUE(opened.isEmpty());

    const QJsonObject after = readParts(path);
    for (const QString& part : before.keys()) {
        SCOPED_TRACE(part.toStdString());
        if (part.startsWith("xl/worksheets/sheet") && part != "xl/worksheets/sheet2.xml")
            EXPECT_EQ(after[part], before[part]);
        if (part.startsWith("xl/chart") || part.startsWith("xl/drawings") || part.startsWith("docProps")
            || part.startsWith("xl/theme"))
            EXPECT_EQ(after[part], before[part]);
    }
    const QJsonObject book = readWorkbook(path, {"Target"});
    EXPECT_EQ(strings(book["sheets"]), (QStringList{"Keep", "Target", "Tail", "Chart"}));
    EXPECT_EQ(book["active"].toInt(), 1);
    EXPECT_EQ(strings(book["selected"]), QStringList{"Target"});
    const QJsonObject target = book["sheet"].toObject()["Target"].toObject();
    // Nothing of the old B2:F8 is left; the sub-title row is empty.
    EXPECT_EQ(target["cells"].toObject().keys(), (QStringList{"A1", "A3", "A4", "A5", "B4", "B5"}));
    EXPECT_EQ(strings(target["merged"]), (QStringList{"A1:B1", "A2:B2", "A3:B3"}));
    EXPECT_EQ(target["cells"].toObject()["A5"].toObject()["v"].toString(), "1");

    const QByteArray written = fileHash(path);
    msgs->clear();
    frmToExcel* again = openExport(grid, "target");
    EXPECT_FALSE(exportTo(again, path));
    EXPECT_EQ(msgs->texts(), QStringList{"输出到Excel失败: 工作表名称“target”无效：与其他工作表同名"});
    EXPECT_EQ(msgs->shown().last().icon(), vb::vbInformation);
    EXPECT_EQ(fileHash(path), written);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->Text1[0]->text(), path);
}

TEST_F(ToExcel, TwoHeaderRowsMergeRepeatedAndEqualHeaders)
{
    FlexGrid* grid = makeGrid({{"基本信息", "基本信息", "基本信息", "金额", "X", "X", "备注"},
                               {"代号", "名称", "性质", "金额", "a", "", "说明"},
                               {"1", "甲", "x", "9", "p", "q", "r"}},
                              2, {1, 1, 1, 7, 1, 1, 1});
    frmToExcel* w = openExport(grid, "表");
    const QString path = tempPath("header.xlsx");
    ASSERT_TRUE(exportTo(w, path)) << msgs->last().toStdString();

    const QJsonObject s = sheet(path, "表");
    // Under the last column of the X run the second row is empty: merging it
    // down would overlap the run, so the run stays alone.
    EXPECT_EQ(strings(s["merged"]),
              (QStringList{"A1:G1", "A2:G2", "A3:G3", "A4:C4", "D4:D5", "E4:F4"}));
    const QJsonObject cells = s["cells"].toObject();
    EXPECT_EQ(cells["A4"].toObject()["v"].toString(), "基本信息");
    EXPECT_EQ(cells["D4"].toObject()["v"].toString(), "金额");
    EXPECT_EQ(cells["E4"].toObject()["v"].toString(), "X");
    EXPECT_EQ(cells["E5"].toObject()["v"].toString(), "a");
    EXPECT_EQ(cells["G4"].toObject()["v"].toString(), "备注");
    EXPECT_EQ(cells["G5"].toObject()["v"].toString(), "说明");
    EXPECT_EQ(cells["A5"].toObject()["v"].toString(), "代号");
    EXPECT_EQ(cells["D6"].toObject()["v"].toDouble(), 9);
    // The header of a right-aligned column keeps its number format and stays text.
    EXPECT_EQ(cells["D4"].toObject()["fmt"].toString(), "0.00_ ");
    EXPECT_EQ(cells["D4"].toObject()["t"].toString(), "s");
}

TEST_F(ToExcel, MissingInputsWriteNothing)
{
    FlexGrid* grid = makeGrid({{"代号"}, {"1"}}, 1, {1});
    struct {
        const char* path;
        const char* title;
        const char* sheet;
        QStringList messages;
    } cases[] = {
        {"", "标题", "表", {"请确定输出的文件名", "输出到Excel失败: "}},
        {"x.xlsx", "", "表", {"请输入标题内容"}},
        {"x.xlsx", "标题", "", {"请输入标题内容"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        msgs->clear();
        frmToExcel* w = openExport(grid, "表");
        Type(w->Text1[1], QString::fromUtf8(c.title));
        Type(w->Text1[2], QString::fromUtf8(c.sheet));
        const QString path = *c.path ? tempPath(QString::fromUtf8(c.path)) : QString();
        EXPECT_FALSE(exportTo(w, path));
        EXPECT_EQ(msgs->texts(), c.messages);
        if (msgs->shown().size() == 2) {
            EXPECT_EQ(msgs->shown()[0].style, int(vb::vbOKOnly));  // the writer's own box
            EXPECT_EQ(msgs->shown()[1].icon(), int(vb::vbInformation));
        }
        EXPECT_FALSE(QFile::exists(tempPath("x.xlsx")));
        Click(w->Command3);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(msgs->shown()[0].style, int(vb::vbOKOnly));
    EXPECT_EQ(msgs->shown()[0].title, ProgramTitle());
    EXPECT_EQ(QDir(QFileInfo(dbPath()).path()).entryList(QDir::Files), QStringList{"test.db"});
}

TEST_F(ToExcel, NoChosenColumnFailsAndSavesNothing)
{
    FlexGrid* grid = makeGrid({{"代号", "名称"}, {"1", "a"}}, 1, {1, 1});
    frmToExcel* w = openExport(grid, "表");
    w->Grid1->setTextMatrix(1, 0, "");
    w->Grid1->setTextMatrix(1, 1, "");

    // A new path: the new workbook with its default sheets stays, nothing more.
    const QString path = tempPath("none.xlsx");
    EXPECT_FALSE(exportTo(w, path));
    EXPECT_EQ(msgs->texts(), QStringList{"输出到Excel失败: 没有选择要输出的列"});
    EXPECT_EQ(strings(readWorkbook(path)["sheets"]), (QStringList{"Sheet1", "Sheet2", "Sheet3"}));

    // An existing file is left exactly as it was.
    const QByteArray hash = fileHash(path);
    EXPECT_FALSE(exportTo(w, path));
    EXPECT_EQ(fileHash(path), hash);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ToExcel, AtMost156ColumnsAreWritten)
{
    auto wide = [&](int cols) {
        QStringList header, row;
        QList<int> aligns;
        for (int c = 0; c < cols; ++c) {
            header << QString("列%1").arg(c + 1);
            row << QString::number(c);
            aligns << 1;
        }
        return makeGrid({header, row}, 1, aligns);
    };
    frmToExcel* w = openExport(wide(156), "宽表");
    const QString path = tempPath("wide.xlsx");
    ASSERT_TRUE(exportTo(w, path)) << msgs->last().toStdString();
    const QJsonObject s = sheet(path, "宽表");
    EXPECT_EQ(s["max_column"].toInt(), 156);
    EXPECT_EQ(s["cells"].toObject()["EZ5"].toObject()["v"].toString(), "155");
    EXPECT_EQ(strings(s["merged"]).first(), "A1:EZ1");

    const QByteArray hash = fileHash(path);
    msgs->clear();
    frmToExcel* w2 = openExport(wide(157), "宽表");
    EXPECT_FALSE(exportTo(w2, path));
    EXPECT_EQ(msgs->texts(), QStringList{"输出到Excel失败: 最多只能输出156列"});
    EXPECT_EQ(fileHash(path), hash);
}

// A new file is named for what it holds; an old-format workbook is refused plainly.
TEST_F(ToExcel, NewFilesGetTheWorkbookExtensionAndOldWorkbooksAreRefused)
{
    struct Case {
        const char* typed;
        const char* written;
    };
    const Case cases[] = {{"报表", "报表.xlsx"}, {"报表.xls", "报表.xls" "x"}, {"报表.XLSX", "报表.XLSX"},
                          {"年度.2026", "年度.2026.xlsx"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FlexGrid* grid = makeGrid({{"代号"}, {"1"}}, 1, {1});
        frmToExcel* w = openExport(grid, "表");
        ASSERT_TRUE(exportTo(w, tempPath(c.typed))) << msgs->last().toStdString();
        EXPECT_TRUE(QFile::exists(tempPath(c.written)));
        if (QString(c.typed) != QString(c.written))
            EXPECT_FALSE(QFile::exists(tempPath(c.typed)));
        EXPECT_EQ(opened.last(), QFileInfo(tempPath(c.written)).absoluteFilePath());
        EXPECT_EQ(msgs->texts(),
                  QStringList{"已输出到 " + QDir::toNativeSeparators(QFileInfo(tempPath(c.written)).absoluteFilePath()) + "。"});
        msgs->clear();
    }

    // The dialog gives a new name the extension as well.
    FlexGrid* grid = makeGrid({{"代号"}, {"1"}}, 1, {1});
    frmToExcel* w = openExport(grid, "表");
    SetFileDialogHandler([&](const FileDialogRequest&) { return tempPath("新文件"); });
    Click(w->Command1);
    SetFileDialogHandler({});
    EXPECT_EQ(w->Text1[0]->text(), QDir::toNativeSeparators(tempPath("新文件.xlsx")));

    // An existing workbook of the older binary format stays as it was.
    const QString old = tempPath("旧表.xls");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    }
    const QByteArray hash = fileHash(old);
    EXPECT_FALSE(exportTo(w, old));
    ASSERT_EQ(msgs->texts().size(), 1);
    EXPECT_TRUE(msgs->last().startsWith("输出到Excel失败: 文件 " + old + " 是旧格式（Excel 97-2003，.xls）的工作簿"))
        << msgs->last().toStdString();
    EXPECT_EQ(fileHash(old), hash);
    EXPECT_FALSE(QFile::exists(old + "x"));
}

// A typed name is taken in the folder the window offers (the program's, or the one the
// dialog chose), never the process's working folder; names that leave it or hold a control
// character are refused before anything is written.
TEST_F(ToExcel, TypedNamesStayInTheOfferedFolder)
{
    const QString app = tempPath("app");
    QDir().mkpath(app + "/out");
    SetAppPath(app);
    const QString cwd = QDir::currentPath();
    struct Case {
        QString typed;
        QString written;  // relative to the program's folder; empty: refused
        QString message;
    };
    const QString outside = "输出到Excel失败: 文件名“%1”指向文件夹 " + QDir::toNativeSeparators(app)
                            + " 以外，请用“…”按钮选择其他文件夹，或输入完整路径。";
    const QString control = "输出到Excel失败: 文件名中含有控制字符，不能用作文件名，请重新输入。";
    const Case cases[] = {
        {"报表", "报表.xlsx", ""},
        {"out/报表", "out/报表.xlsx", ""},
        {"out\\季报", "out/季报.xlsx", ""},
        {"../../越界", "", outside.arg("../../越界")},
        {"out/../../越界", "", outside.arg("out/../../越界")},
        {QString("a") + QChar(0) + "b", "", control},
        {"a\tb", "", control},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        msgs->clear();
        FlexGrid* grid = makeGrid({{"代号"}, {"1"}}, 1, {1});
        frmToExcel* w = openExport(grid, "表");
        const bool closed = exportTo(w, c.typed);
        if (c.written.isEmpty()) {
            EXPECT_FALSE(closed);
            EXPECT_EQ(msgs->texts(), QStringList({c.message}));
        } else {
            EXPECT_TRUE(closed) << msgs->last().toStdString();
            EXPECT_TRUE(QFile::exists(app + "/" + c.written));
        }
        frmToExcel::Instance()->Unload();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Nothing landed beside the program's folder or in the working folder.
    EXPECT_EQ(QDir(tempPath("")).entryList(QDir::Files), QStringList({"test.db"}));
    EXPECT_FALSE(QFile::exists(cwd + "/a"));
    EXPECT_FALSE(QFile::exists(cwd + "/a.xlsx"));
    EXPECT_FALSE(QFile::exists(QDir(cwd).filePath("../../越界.xlsx")));

    // After the dialog chose a folder, a typed name is taken there.
    const QString chosen = tempPath("chosen");
    QDir().mkpath(chosen);
    FlexGrid* grid = makeGrid({{"代号"}, {"1"}}, 1, {1});
    frmToExcel* w = openExport(grid, "表");
    files->answer(chosen + "/第一.xlsx");
    Click(w->Command1);
    EXPECT_TRUE(exportTo(w, "第二")) << msgs->last().toStdString();
    EXPECT_TRUE(QFile::exists(chosen + "/第二.xlsx"));
    SetAppPath(QString());
}

// With no program to open the workbook, the export still succeeds and says so.
TEST_F(ToExcel, ShowingTheWorkbookWithoutAProgramSaysSo)
{
    SetShellOpenHandler([](const QString&, const QStringList&) { return false; });
    FlexGrid* grid = makeGrid({{"代号"}, {"1"}}, 1, {1});
    frmToExcel* w = openExport(grid, "表");
    const QString path = tempPath("shown.xlsx");
    ASSERT_TRUE(exportTo(w, path));
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->last(), "已输出到 " + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())
                                + "，但本机没有可以打开这个文件的电子表格程序。");
    EXPECT_EQ(msgs->shown().last().icon(), vb::vbInformation);

    // Unticked, nothing is opened; the window still says where the file is.
    msgs->clear();
    frmToExcel* again = openExport(grid, "表");
    again->Check1->setChecked(false);
    ASSERT_TRUE(exportTo(again, path));
    EXPECT_EQ(msgs->texts(), QStringList{"已输出到 " + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + "。"});
}

// The workbook opens on the report sheet whatever was selected before: the tabs selected
// in the file (a group of them, a chart sheet among them) lose their selection and nothing
// else, the report's tab is the active and only selected one; a second report written into
// the same file takes over from the first.
TEST_F(ToExcel, TheWorkbookOpensOnTheReportSheet)
{
    const QString path = tempPath("grouped.xlsx");
    runSupportScript("make_workbook.py", {"grouped", path});
    const QJsonObject before = readParts(path);
    const QString keepBefore = readPart(path, "xl/worksheets/sheet1.xml");
    const QString chartBefore = readPart(path, "xl/chartsheets/sheet1.xml");

    FlexGrid* grid = makeGrid({{"代号", "名称"}, {"1", "a"}}, 1, {1, 1}, {1200, 1200});
    ASSERT_TRUE(exportTo(openExport(grid, "Target"), path)) << msgs->last().toStdString();
    QJsonObject book = readWorkbook(path, {"Keep"});
    EXPECT_EQ(strings(book["sheets"]), (QStringList{"Keep", "Target", "Tail", "Chart"}));
    EXPECT_EQ(book["active"].toInt(), 1);
    EXPECT_EQ(strings(book["selected"]), QStringList{"Target"});
    // The sheets that were selected differ only in that; Keep's 3,000 rows are all there.
    const auto unselected = [](QString text) { return text.remove(QRegularExpression(" tabSelected=\"[^\"]*\"")); };
    EXPECT_EQ(readPart(path, "xl/worksheets/sheet1.xml"), unselected(keepBefore));
    EXPECT_EQ(readPart(path, "xl/chartsheets/sheet1.xml"), unselected(chartBefore));
    EXPECT_NE(keepBefore, unselected(keepBefore));
    EXPECT_EQ(book["sheet"].toObject()["Keep"].toObject()["max_row"].toInt(), 3009);
    const QJsonObject after = readParts(path);
    EXPECT_EQ(after["xl/worksheets/sheet3.xml"], before["xl/worksheets/sheet3.xml"]);
    EXPECT_EQ(after["xl/charts/chart1.xml"], before["xl/charts/chart1.xml"]);

    ASSERT_TRUE(exportTo(openExport(grid, "第二张"), path)) << msgs->last().toStdString();
    book = readWorkbook(path);
    // A new sheet comes after the last worksheet, so before the chart sheet.
    EXPECT_EQ(strings(book["sheets"]), (QStringList{"Keep", "Target", "Tail", "第二张", "Chart"}));
    EXPECT_EQ(book["active"].toInt(), 3);
    EXPECT_EQ(strings(book["selected"]), QStringList{"第二张"});

    // Writing an existing report again brings it forward too.
    ASSERT_TRUE(exportTo(openExport(grid, "Target"), path)) << msgs->last().toStdString();
    book = readWorkbook(path);
    EXPECT_EQ(book["active"].toInt(), 1);
    EXPECT_EQ(strings(book["selected"]), QStringList{"Target"});
}

TEST_F(ToExcel, PathButtonExitAndAClosedCallerGrid)
{
    FlexGrid* grid = makeGrid({{"代号"}, {"1"}}, 1, {1});
    frmToExcel* w = openExport(grid, "表");
    FileDialogRequest seen;
    SetFileDialogHandler([&](const FileDialogRequest& r) {
        seen = r;
        return tempPath("chosen.xlsx");
    });
    Click(w->Command1);
    EXPECT_EQ(w->Text1[0]->text(), QDir::toNativeSeparators(tempPath("chosen.xlsx")));
    EXPECT_EQ(seen.filter, "Excel Flie *.xlsx (*.xlsx);;All flie *.* (*)");
    EXPECT_EQ(seen.initialPath, AppPath());
    EXPECT_TRUE(seen.anyFile);
    EXPECT_FALSE(seen.save);
    SetFileDialogHandler([](const FileDialogRequest&) { return QString(); });  // Cancel
    Click(w->Command1);
    EXPECT_EQ(w->Text1[0]->text(), QDir::toNativeSeparators(tempPath("chosen.xlsx")));
    SetFileDialogHandler({});

    // The caller closes its grid while the export window is open.
    delete grid;
    EXPECT_FALSE(exportTo(w, tempPath("closed.xlsx")));
    EXPECT_EQ(msgs->texts(), QStringList{"输出到Excel失败: 要输出的表格已经关闭"});
    EXPECT_FALSE(QFile::exists(tempPath("closed.xlsx")));

    QPointer<frmToExcel> alive(w);
    Click(w->Command3);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!alive);
    EXPECT_FALSE(QFile::exists(tempPath("chosen.xlsx")));
    // The next export starts afresh.
    frmToExcel* next = frmToExcel::Instance();
    EXPECT_EQ(next->Text1[0]->text(), "");
    delete next;
}

}  // namespace
