// Expands the formula of a total budget subject over a system of 2,000 and of 8,000
// subjects: the total names half of the subjects, each of those names one of the other
// half, whose formulas are plain numbers. The expansion's time stands beside the
// statement that reads the system's subjects and formulas, run bare through the sqlite3
// C API on the same connection in the same process.
//
//   bench_budget_expansion [runs]
#include "budget/Frm预算计划体系设置.h"
#include "shell/Connection.h"
#include "BenchTools.h"
#include "OrganisationGenerator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

const char* kStatement =
    "SELECT 预算体系明细表.ID, 预算体系明细表.明细科目代号, 公式表.公式 FROM 预算体系明细表 "
    "LEFT JOIN 公式表 ON 公式表.体系明细ID = 预算体系明细表.ID "
    "WHERE 预算体系明细表.体系ID = 1 AND 预算体系明细表.终止日期 IS NULL ORDER BY 预算体系明细表.序";

using bench::check;

// Subject 1 is the total; subjects 2..n/2 name one each of the rest, which hold numbers.
QString generate(const QString& path, int subjects)
{
    // The two prepared statements below are reused for every row: bind all parameters, step, then
    // reset. Each row binds every parameter again, so nothing carries over from the previous row.
    sqlite3* h = bench::createWithSchema(path);
    check(sqlite3_exec(h,
                       "INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('01', '公司本部');"
                       "INSERT INTO 预算体系索引 (ID, 体系编号, 体系名称, 部门类别代号) VALUES (1, 'B1', '基准', '01');",
                       nullptr, nullptr, nullptr),
          h, "system");
    sqlite3_stmt* subject = nullptr;
    sqlite3_stmt* formula = nullptr;
    check(sqlite3_prepare_v2(h, "INSERT INTO 预算体系明细表 (ID, 体系ID, 明细科目代号, 科目名称, 是否有公式, 序) VALUES (?, 1, ?, ?, ?, ?)",
                             -1, &subject, nullptr),
          h, "prepare");
    check(sqlite3_prepare_v2(h, "INSERT INTO 公式表 (体系明细ID, 公式) VALUES (?, ?)", -1, &formula, nullptr), h, "prepare");
    // With 2,000 subjects, half is 1000. Rows 2..1000 get the formula "R{half+row-1}E*2", so row 2
    // gets R1001E*2 and row 1000 gets R1999E*2. Rows 1001..2000 get plain numbers, and total
    // becomes "R2E+R3E+…+R1000E" with 999 terms.
    const int half = subjects / 2;
    QString total;
    for (int row = 1; row <= subjects; ++row) {
        // The code is 100000 + row, so row 7 gets "100007". SQLITE_TRANSIENT is needed because the
        // QByteArray goes away at the end of each iteration.
        const QByteArray code = QByteArray::number(100000 + row);
        sqlite3_bind_int(subject, 1, row);
        sqlite3_bind_text(subject, 2, code.constData(), -1, SQLITE_TRANSIENT);
        // The literal lives for the whole program, so SQLITE_STATIC is enough here.
        sqlite3_bind_text(subject, 3, "科目", -1, SQLITE_STATIC);
        sqlite3_bind_int(subject, 4, 1);
        sqlite3_bind_int(subject, 5, row);
        check(sqlite3_step(subject), h, "subject");
        sqlite3_reset(subject);
        QByteArray text;
        if (row == 1) {
            // Subject 1 gets no row in 公式表, so kStatement's LEFT JOIN returns NULL for its
            // formula.
            continue;  // the total's formula is the one being expanded
        } else if (row <= half) {
            if (!total.isEmpty())
                total += QLatin1Char('+');
            // Each term names a subject by its row number, which is also its ID (parameter 1 of
            // the subject insert).
            total += QStringLiteral("R%1E").arg(row);
            text = "R" + QByteArray::number(half + row - 1) + "E*2";
        } else {
            // For example, row 1500 holds "15000".
            text = QByteArray::number(row * 10);
        }
        sqlite3_bind_int(formula, 1, row);
        sqlite3_bind_text(formula, 2, text.constData(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(formula), h, "formula");
        sqlite3_reset(formula);
    }
    sqlite3_finalize(subject);
    sqlite3_finalize(formula);
    check(sqlite3_exec(h, "commit", nullptr, nullptr, nullptr), h, "commit");
    sqlite3_close(h);
    // The returned string is what main passes to 解析 on each timed run.
    return total;
}

// Holds medians in milliseconds: wall-clock time and this thread's processor time.
struct Cost {
    double wall = 0;
    double cpu = 0;
};

using bench::median;
using bench::threadCpuMs;

}  // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform, so QApplication and the form can start without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
    QTemporaryDir dir;
    Cost previous;
    for (int subjects : {2000, 8000}) {
        const QString path = dir.filePath(QStringLiteral("budget%1.db").arg(subjects));
        const QString total = generate(path, subjects);
        // The global connection string has to be set before OpenConnection reads it. Each size
        // gets its own file.
        ConnectionString = QStringLiteral("Provider=SQLite;Data Source=") + path;
        if (!OpenConnection())
            return 1;
        double expansionLength = 0;
        std::vector<double> times, cpu;
        {
            // The form lives only inside this block, so it is destroyed before the bare statement
            // is timed.
            Frm预算计划体系设置 w;
            // The grids for system 1 are filled once, outside the timed loop. Only 解析 is measured.
            w.FillSubjectGrids(1);
            for (int r = 0; r < runs; ++r) {
                QElapsedTimer t;
                const double c0 = threadCpuMs();
                t.start();
                const QString out = w.解析(total);
                times.push_back(t.nsecsElapsed() / 1e6);
                cpu.push_back(threadCpuMs() - c0);
                // Every run expands the same total. The length kept is from the last run, and it
                // is printed as a check on the output size.
                expansionLength = double(out.size());
            }
        }
        const Cost expansion{median(times), median(cpu)};
        std::vector<double> floorWall, floorCpu;
        // Takes the raw handle of the connection the form used, so the floor runs on the same
        // connection and its cache.
        sqlite3* h = bench::handleOf(Db::DbConnection().database());
        for (int r = 0; r < 20; ++r) {
            const double c0 = threadCpuMs();
            floorWall.push_back(bench::bareMs(h, QString::fromUtf8(kStatement), 1));
            floorCpu.push_back(threadCpuMs() - c0);
        }
        const Cost floor{median(floorWall), median(floorCpu)};
        std::printf("%5d subjects: expansion %.2f ms wall, %.2f ms processor (%.0f characters); bare statement %.2f ms wall, "
                    "%.2f ms processor; ratio %.2f wall, %.2f processor\n",
                    subjects, expansion.wall, expansion.cpu, expansionLength, floor.wall, floor.cpu,
                    expansion.wall / floor.wall, expansion.cpu / floor.cpu);
        // previous.wall is still zero on the first size, so this comparison prints only on the
        // 8,000 pass.
        if (previous.wall > 0)
            std::printf("8000 against 2000 subjects: %.2f times wall, %.2f times processor\n", expansion.wall / previous.wall,
                        expansion.cpu / previous.cpu);
        previous = expansion;
        // The connection is closed before the next size repoints ConnectionString at a new file.
        Db::DbConnection().close();
    }
    return 0;
}
