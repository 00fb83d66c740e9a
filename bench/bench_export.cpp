// Grid export benchmark: a grid of 10,000 rows x 20 columns goes through
// frmToExcel::To_Execl, and libxlsxwriter writes the same cells and formats
// beside it. Every measurement runs in a process of its own so that its peak
// memory is its own; the grid is built before the measurement starts.
//
//   bench_export [runs]          runs each case (default 3) and prints the table
//   bench_export --case NAME DIR one measurement (used by the above)
#include "platform/widgets/FlexGrid.h"
#include "shell/frmToExcel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 20;

// Peak resident memory of this process in KiB, and a way to start it over.
long peakKiB()
{
    // Parses a line such as "VmHWM:   123456 kB": mid(6) leaves "123456 kB", and the first field
    // gives 123456. Returns -1 if /proc cannot be read or the line is missing.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Processor time of the whole process, user plus system, in seconds. Seconds and microseconds are
// added separately and then joined.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
        + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// On Linux, writing "5" to clear_refs resets VmHWM to the current resident size. If the open
// fails, the peak also counts what was used before the export, such as the grid.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Same parse as peakKiB, but reads VmRSS, the current resident size.
long currentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Half the columns left-aligned text (codes, names), half right-aligned amounts.
std::unique_ptr<FlexGrid> makeGrid(int rows)
{
    // Row 0 is the fixed header row. Data rows are 1..rows. Odd columns hold amounts with two
    // decimals (r=1, c=1 gives 1*3.25+1 = "4.25"). Even columns hold text such as "管理处1-0".
    auto g = std::make_unique<FlexGrid>();
    g->setCols(kCols);
    g->setRows(rows + 1);
    g->setFixedRows(1);
    g->setFixedCols(0);
    for (int c = 0; c < kCols; ++c) {
        g->setTextMatrix(0, c, QStringLiteral("列%1").arg(c + 1));
        g->setColAlignment(c, c % 2 ? FlexGrid::flexAlignRightCenter : FlexGrid::flexAlignLeftCenter);
        g->setColWidth(c, 1200);
    }
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < kCols; ++c)
            g->setTextMatrix(r, c, c % 2 ? QString::number(r * 3.25 + c, 'f', 2)
                                         : QStringLiteral("管理处%1-%2").arg(r).arg(c));
    return g;
}

// Check1 is unchecked, then Config runs, then the target path is set in Text1[0], all before
// To_Execl runs. On failure the form's last error goes to stderr.
bool exportOurs(FlexGrid* grid, const QString& path, const QString& sheet)
{
    frmToExcel w;
    w.Check1->setChecked(false);
    w.Config(grid, sheet, QStringLiteral("管理处信息列表"));
    w.Text1[0]->setText(path);
    const bool ok = w.To_Execl(grid, QStringLiteral("管理处信息列表"), sheet);
    if (!ok)
        std::fprintf(stderr, "export failed: %s\n", qPrintable(w.LastErrorDescription()));
    return ok;
}

// The same sheet through libxlsxwriter: default sheets, title rows, widths,
// every cell with its number format, border and font, numbers as numbers.
bool exportReference(FlexGrid* grid, const QString& path)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        return false;
    for (const char* name : {"Sheet1", "Sheet2", "Sheet3"})
        workbook_add_worksheet(wb, name);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "管理处信息列表");

    // Each of these formats gets a font size and a horizontal alignment. The second
    // format_set_align call adds vertical centring, because libxlsxwriter keeps the two alignments
    // apart.
    auto rowFormat = [&](double size, uint8_t align) {
        lxw_format* f = workbook_add_format(wb);
        format_set_font_size(f, size);
        format_set_align(f, align);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        return f;
    };
    lxw_format* title = rowFormat(18, LXW_ALIGN_CENTER);
    lxw_format* sub = rowFormat(12, LXW_ALIGN_CENTER);
    lxw_format* date = rowFormat(10, LXW_ALIGN_RIGHT);
    lxw_format* headerRow = workbook_add_format(wb);
    format_set_align(headerRow, LXW_ALIGN_CENTER);
    format_set_align(headerRow, LXW_ALIGN_VERTICAL_CENTER);
    // Four cell formats: header row or data row, crossed with the "0.00_ " number format or the
    // "@" text format. All have thin borders and 10.5-point type.
    lxw_format* cell[2][2];  // [header][number]
    for (int h = 0; h < 2; ++h)
        for (int n = 0; n < 2; ++n) {
            lxw_format* f = workbook_add_format(wb);
            format_set_num_format(f, n ? "0.00_ " : "@");
            format_set_border(f, LXW_BORDER_THIN);
            format_set_font_size(f, 10.5);
            if (h) {
                format_set_align(f, LXW_ALIGN_CENTER);
                format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            }
            cell[h][n] = f;
        }

    const int n = grid->Cols();
    // Sheet rows 0..2 are the merged title, subtitle and date lines across all n columns. Grid row
    // r is written to sheet row r+3, so the grid header lands on row 3 with the headerRow format.
    worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, title);
    worksheet_set_row(ws, 1, LXW_DEF_ROW_HEIGHT, sub);
    worksheet_set_row(ws, 2, LXW_DEF_ROW_HEIGHT, date);
    worksheet_set_row(ws, 3, LXW_DEF_ROW_HEIGHT, headerRow);
    worksheet_merge_range(ws, 0, 0, 0, lxw_col_t(n - 1), "管理处信息列表", title);
    worksheet_merge_range(ws, 1, 0, 1, lxw_col_t(n - 1), "", sub);
    worksheet_merge_range(ws, 2, 0, 2, lxw_col_t(n - 1), "打印日期：2024年01月01日", date);
    for (int c = 0; c < n; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), grid->ColWidth(c) / 100.0, nullptr);
    for (int r = 0; r < grid->Rows(); ++r) {
        const int h = r == 0 ? 1 : 0;
        for (int c = 0; c < n; ++c) {
            // This test picks the number format and decides whether to try writing the cell as a
            // number.
            const bool number = grid->ColAlignment(c) >= 6;
            const QByteArray text = grid->TextMatrix(r, c).toUtf8();
            lxw_format* f = cell[h][number];
            char* end = nullptr;
            const double v = number ? std::strtod(text.constData(), &end) : 0;
            // The cell is written as a number only if strtod used up the whole non-empty text.
            // "4.25" becomes a number. The header "列2" in an odd column leaves end at its first
            // byte, so it is written as a string.
            if (number && end && *end == '\0' && !text.isEmpty())
                worksheet_write_number(ws, lxw_row_t(r + 3), lxw_col_t(c), v, f);
            else
                worksheet_write_string(ws, lxw_row_t(r + 3), lxw_col_t(c), text.constData(), f);
        }
    }
    // workbook_close writes the file. The export counts as a success only if it returns
    // LXW_NO_ERROR.
    return workbook_close(wb) == LXW_NO_ERROR;
}

// One measurement: prints "seconds cpu_seconds peak_kib file_bytes".
int runCase(const QString& name, const QString& dir)
{
    const QString path = dir + QStringLiteral("/") + name + QStringLiteral(".xlsx");
    QString target = path;
    std::unique_ptr<FlexGrid> grid;
    // This case reads quillon.xlsx, which the "quillon" case writes into the same directory. It
    // depends on the order of cases in main, and it returns 1 if that file is missing.
    if (name == QLatin1String("small-into-big")) {
        // The workbook of the first case, whose report sheet holds the big grid.
        target = dir + QStringLiteral("/big.xlsx");
        QFile::remove(target);
        if (!QFile::copy(dir + QStringLiteral("/quillon.xlsx"), target))
            return 1;
        grid = makeGrid(100);
    } else if (name == QLatin1String("small-new")) {
        grid = makeGrid(100);
    } else {
        grid = makeGrid(kRows);
    }
    // This removes name.xlsx. For small-into-big the export target is big.xlsx, which keeps the
    // copied content.
    QFile::remove(path);
    // The baseline is taken after the grid is built, and the peak is reset just before timing. The
    // reported memory is therefore the peak above this baseline, clamped at zero.
    const long before = currentKiB();
    resetPeak();
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    bool ok = false;
    if (name == QLatin1String("libxlsxwriter"))
        ok = exportReference(grid.get(), path);
    else
        ok = exportOurs(grid.get(), target,
                        target == path ? QStringLiteral("管理处信息列表") : QStringLiteral("小表"));
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    const long peak = peakKiB();
    if (!ok)
        return 1;
    // main parses this line: seconds, processor seconds, peak KiB and file bytes, separated by
    // single spaces.
    std::printf("%.4f %.4f %ld %lld\n", seconds, cpu, std::max(0L, peak - before),
                QFileInfo(target).size());
    return 0;
}

// seconds and cpu start at 1e9 so the first std::min takes the measured value. kib starts at 0 for
// std::max. bytes keeps the last run's size.
struct Result {
    double seconds = 1e9;
    double cpu = 1e9;
    long kib = 0;
    long long bytes = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child mode: one measurement, then exit with its status.
    if (args.size() >= 4 && args[1] == QLatin1String("--case"))
        return runCase(args[2], args[3]);

    const int runs = args.size() >= 2 ? std::max(1, args[1].toInt()) : 3;
    QTemporaryDir dir;
    const QStringList cases = {QStringLiteral("quillon"), QStringLiteral("libxlsxwriter"),
                               QStringLiteral("small-new"), QStringLiteral("small-into-big")};
    QMap<QString, Result> results;
    for (int run = 0; run < runs; ++run)
        for (const QString& c : cases) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Runs the same executable in a new process, so each peak is measured from a fresh
            // process. stderr is forwarded and stdout is captured for parsing.
            p.start(app.applicationFilePath(), {QStringLiteral("--case"), c, dir.path()});
            // Waits at most 600000 ms, ten minutes. A timeout or a non-zero exit from any case
            // stops the whole benchmark.
            if (!p.waitForFinished(600000) || p.exitCode() != 0) {
                std::fprintf(stderr, "case %s failed\n", qPrintable(c));
                return 1;
            }
            // value() yields an empty field, which reads as 0, if the child printed fewer than
            // four fields.
            const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
            Result& r = results[c];
            r.seconds = std::min(r.seconds, f.value(0).toDouble());
            r.cpu = std::min(r.cpu, f.value(1).toDouble());
            r.kib = std::max(r.kib, f.value(2).toLong());
            r.bytes = f.value(3).toLongLong();
        }

    std::printf("Grid export, %d rows x %d columns (best time of %d runs, largest peak memory)\n",
                kRows, kCols, runs);
    std::printf("%-16s %10s %10s %14s %12s\n", "case", "seconds", "cpu s", "peak MiB", "file KiB");
    for (const QString& c : cases)
        std::printf("%-16s %10.3f %10.3f %14.1f %12lld\n", qPrintable(c), results[c].seconds,
                    results[c].cpu, results[c].kib / 1024.0, results[c].bytes / 1024);
    const Result& ours = results[QStringLiteral("quillon")];
    const Result& ref = results[QStringLiteral("libxlsxwriter")];
    std::printf("time ratio quillon / libxlsxwriter: %.2f (cpu %.2f)\n", ours.seconds / ref.seconds,
                ours.cpu / ref.cpu);
    // std::max(1L, …) keeps the division finite when the reference peak reads as zero.
    std::printf("memory ratio quillon / libxlsxwriter: %.2f\n", double(ours.kib) / double(std::max(1L, ref.kib)));
    std::printf("small export (100 rows): new file %.1f MiB, beside a %d-row sheet %.1f MiB\n",
                results[QStringLiteral("small-new")].kib / 1024.0, kRows,
                results[QStringLiteral("small-into-big")].kib / 1024.0);
    std::fflush(stdout);
    return 0;
}
