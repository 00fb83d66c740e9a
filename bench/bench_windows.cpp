// Opens every window of the main window's command table on a generated company of
// 10,000 and 40,000 departments (posts, groups, rights, paths, flows and steps in
// proportion) and reports each open beside the bare statements it ran: the same
// statements, with the same values, stepped to their last row on the same
// connection without the program around them.
//
//   bench_windows [departments ...] [--runs N]
//
// Every command of the table is measured; a window whose records live in tables of
// its own gets them by one line in kData below.
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "shell/CurrentUser.h"
#include "shell/MDIForm1.h"
#include "shell/WindowTable.h"
#include "OrganisationGenerator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Rows of the generated company. Every statement sees :n, the number of departments,
// and the recursive table seq(i) counting from 1; each fills one area's tables in
// proportion to it. A window that lands later adds its line here.
struct DataBlock {
    const char* area;
    const char* sql;
};
const DataBlock kData[] = {
    {"organisation",
     "INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('01', '职能部门'), ('02', '管理处');"
     "INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('01', '管理岗'), ('02', '操作岗');"
     "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 终止日期, 序号, 显示协调位置)"
     " SELECT i, '部门' || i, CASE WHEN i % 7 = 0 THEN '02' ELSE '01' END,"
     "  CASE WHEN i > 1 AND i % 500 = 0 THEN '2022-06-30 00:00:00' END, i, :n - i FROM seq WHERE i <= :n;"
     // A five-way tree; every department also has an older link elsewhere.
     "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期)"
     " SELECT i, max(1, (i - 2) / 5), '2010-01-01 00:00:00' FROM seq WHERE i BETWEEN 2 AND :n;"
     "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期)"
     " SELECT i, (i - 2) / 5 + 1, '2018-01-01 00:00:00' FROM seq WHERE i BETWEEN 2 AND :n;"
     // Two posts per department, each held by an employee of its own.
     "INSERT INTO 员工档案 (工号, 姓名, 岗位编号) SELECT 500000 + i, '员工' || i, 100000 + i FROM seq WHERE i <= 2 * :n;"
     "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 起始日期)"
     " SELECT 100000 + i, '岗位' || i, (i - 1) % :n + 1, '01', 500000 + i, '2015-01-01 00:00:00'"
     " FROM seq WHERE i <= 2 * :n;"},
    {"offices",
     "INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 对应部门代号) SELECT 'GL' || i, '管理处' || i, i * 7"
     " FROM seq WHERE i <= :n / 100;"},
    {"permissions",
     "INSERT INTO ApplicationModule (SuperiorModuleID, Name, ApplicationModuleID, Memo)"
     " SELECT '', 'Quillon', 'Quillon', 'Quillon';"
     "INSERT INTO ApplicationModule (SuperiorModuleID, Name, ApplicationModuleID, Memo)"
     " SELECT 'Quillon', '命令' || i, '命令' || i, 'Quillon' FROM seq WHERE i <= 40;"
     "INSERT INTO [Group] (GroupID, GroupName, FileLevel) SELECT 'G' || i, '组' || i, 1 FROM seq WHERE i <= :n / 100;"
     "INSERT INTO GroupPrivilege (GroupID, FormName, Memo, Popedom)"
     " SELECT 'G' || g.i, '命令' || c.i, 'Quillon', 1 FROM seq g, seq c WHERE g.i <= :n / 100 AND c.i <= 20;"
     "INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权)"
     " SELECT 'G' || g.i, 100000 + (g.i * 10 + p.i) % (2 * :n) + 1, 1 FROM seq g, seq p"
     " WHERE g.i <= :n / 100 AND p.i <= 10;"
     "INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号)"
     " SELECT '类型' || (i % 20), (i - 1) % :n + 1, 100000 + i FROM seq WHERE i <= :n / 10;"
     "INSERT INTO 报销部门设置 (岗位编号, 部门编号) SELECT 100000 + i, (i * 3) % :n + 1 FROM seq WHERE i <= :n / 10;"
     "UPDATE 岗位信息new SET 非本部门制单 = 1 WHERE 岗位代号 % 10 = 0;"
     "INSERT INTO 授权小区 (工号, 管理处代号) SELECT 500000 + i, 'GL' || (i % (:n / 100) + 1) FROM seq WHERE i <= :n / 10;"},
    {"reimbursement paths",
     "INSERT INTO 报销审批路径设置 (审批路径代号, 审批路径名称, 报销部门类别代号, 报销类别, 金额下限, 金额上限, 起始日期)"
     " SELECT 'BX' || i, '报销路径' || i, '01', '日常', 0, 10000, '2020-01-01 00:00:00' FROM seq WHERE i <= :n / 40;"
     "INSERT INTO 报销审批路径 (报销审批ID, 审批环节序号, 部门代号, 岗位代号, 起始日期)"
     " SELECT p.i, s.i, (p.i * 5 + s.i) % :n + 1, 100000 + (p.i * 5 + s.i) % (2 * :n) + 1, '2020-01-01 00:00:00'"
     " FROM seq p, seq s WHERE p.i <= :n / 40 AND s.i <= 5;"},
    {"sign-off workflows",
     "INSERT INTO 签报流程 (流程代号, 流程名称, 签报类别, 部门类别, 设置日期)"
     " SELECT 'QB' || i, '签报流程' || i, '类别' || (i % 5), '01', '2020-01-01' FROM seq WHERE i <= :n / 40;"
     "INSERT INTO 签报流程设置 (流程代号, 部门编号, 岗位编号, 顺序)"
     " SELECT 'QB' || p.i, (p.i * 5 + s.i) % :n + 1, 100000 + (p.i * 5 + s.i) % (2 * :n) + 1, s.i"
     " FROM seq p, seq s WHERE p.i <= :n / 40 AND s.i <= 5;"},
    {"bonus flows",
     "INSERT INTO 奖金类审批流程设置 (编号, 提交部门, 流水号)"
     " SELECT printf('JL-%06d', i), '|' || (i % :n + 1) || ' 部门' || (i % :n + 1) || '|' || ((i + 1) % :n + 1)"
     "  || ' 部门' || ((i + 1) % :n + 1) || '|' || ((i + 2) % :n + 1) || ' 部门' || ((i + 2) % :n + 1), i"
     " FROM seq WHERE i <= :n / 40;"
     "INSERT INTO 奖金类审批流程详细 (编号, 序, 部门, 岗位)"
     " SELECT printf('JL-%06d', p.i), s.i, (p.i * 5 + s.i) % :n + 1, 100000 + (p.i * 5 + s.i) % (2 * :n) + 1"
     " FROM seq p, seq s WHERE p.i <= :n / 40 AND s.i <= 5;"},
    {"invoicing",
     "INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 面值, 份数, 最大额, 类别, 行数, 无票据编号)"
     " SELECT printf('PJ%04d', i), '票据' || i, i % 2, i % 2 * 10, 50, 10000, '发票', 0, 0 FROM seq WHERE i <= :n / 100;"
     "INSERT INTO 开票管理处对应税控钥匙设置 (管理处代号, 管理处名称, 税控钥匙标识, 税控钥匙密码, 启用日期)"
     " SELECT 'GL' || i, '管理处' || i, 'K' || i, 'P' || i, '2024-01-01 00:00:00' FROM seq WHERE i <= :n / 100;"
     "INSERT INTO 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率)"
     " SELECT 'GL' || o.i, s.i, 3040000 + s.i, '项目' || s.i, 6 FROM seq o, seq s WHERE o.i <= :n / 100 AND s.i <= 20;"},
};

void check(int rc, sqlite3* h, const QString& what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what.toUtf8().constData(), sqlite3_errmsg(h));
        std::exit(1);
    }
}

void generate(const QString& path, int departments)
{
    sqlite3* h = bench::createWithSchema(path);
    // A counting table, as long as the longest block needs.
    check(sqlite3_exec(h,
                       QStringLiteral("CREATE TEMP TABLE seq (i INTEGER PRIMARY KEY);"
                                      "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1)"
                                      " INSERT INTO seq SELECT i FROM c;")
                           .arg(2 * departments + 100)
                           .toUtf8()
                           .constData(),
                       nullptr, nullptr, nullptr),
          h, "seq");
    for (const DataBlock& block : kData) {
        QString sql = QString::fromUtf8(block.sql);
        sql.replace(QStringLiteral(":n"), QString::number(departments));
        check(sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr), h, QString::fromUtf8(block.area));
    }
    check(sqlite3_exec(h, "commit", nullptr, nullptr, nullptr), h, "commit");
    sqlite3_close(h);
}

// The statements the program runs, with their values, as the connection saw them.
std::vector<QByteArray>* recording = nullptr;
int traced(unsigned, void*, void* p, void*)
{
    if (!recording)
        return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    if (char* sql = sqlite3_expanded_sql(stmt)) {
        recording->emplace_back(sql);
        sqlite3_free(sql);
    }
    return 0;
}

sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

// Milliseconds to run the statements bare: prepared, stepped to the last row with
// every column read, finalised. The best of a few passes.
double bare(sqlite3* h, const std::vector<QByteArray>& statements, int passes)
{
    double best = 1e300;
    for (int pass = 0; pass < passes; ++pass) {
        QElapsedTimer t;
        t.start();
        for (const QByteArray& sql : statements) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "replay: %s\n  %s\n", sqlite3_errmsg(h), sql.constData());
                continue;
            }
            const bool reads = sqlite3_stmt_readonly(s);
            if (reads) {
                while (sqlite3_step(s) == SQLITE_ROW)
                    for (int c = 0; c < sqlite3_column_count(s); ++c)
                        (void)sqlite3_column_text(s, c);
            }
            sqlite3_finalize(s);
        }
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// One command alone (--only), for a profiler.
QString only;

struct Figure {
    double openMs = 0;
    double statementsMs = 0;
    int statements = 0;
    int messages = 0;
};

QMap<QString, Figure> measure(int departments, int runs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("company.db"));
    QElapsedTimer t;
    t.start();
    generate(path, departments);
    std::printf("generated %d departments in %.0f ms\n", departments, double(t.elapsed()));

    Db::DbConnection().open(QStringLiteral("Provider=SQLite;Data Source=") + path);
    sqlite3* h = handleOf(Db::DbConnection().database());
    if (!h) {
        std::fprintf(stderr, "the connection is not SQLite\n");
        std::exit(1);
    }
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, traced, nullptr);

    MDIForm1* main = MDIForm1::instance();
    main->resize(1600, 1000);
    main->show();
    QApplication::processEvents();

    QMap<QString, Figure> out;
    for (const WindowBinding& b : WindowTable()) {
        if (!only.isEmpty() && b.command != only)
            continue;
        Figure f;
        std::vector<double> opens;
        std::vector<QByteArray> statements;
        int messages = 0;
        SetMessageHandler([&](const ShownMessage&) {
            ++messages;
            return vb::vbOK;
        });
        for (int r = 0; r < runs; ++r) {
            statements.clear();
            recording = &statements;
            t.restart();
            Form* w = b.open();
            // The window as the user first sees it: deferred work (merges, widths) done.
            QApplication::processEvents();
            opens.push_back(t.nsecsElapsed() / 1e6);
            recording = nullptr;
            if (w)
                w->Unload();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
        SetMessageHandler({});
        // Both figures are the best of their runs: on a busy machine the best run is
        // the one least disturbed, and so the two compare.
        f.openMs = *std::min_element(opens.begin(), opens.end());
        f.statements = int(statements.size());
        f.statementsMs = bare(h, statements, 3);
        f.messages = messages / runs;
        out[b.command] = f;
    }
    sqlite3_trace_v2(h, 0, nullptr, nullptr);
    delete main;
    Db::DbConnection().close();
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (QByteArray(argv[i]) == "--only" && i + 1 < argc)
            only = QString::fromLocal8Bit(argv[++i]);
        else
            sizes << std::atoi(argv[i]);
    }
    if (sizes.isEmpty())
        sizes = {10000, 40000};

    // Nothing outside the program is opened or started, and no window waits for a user.
    SetShellOpenHandler([](const QString&, const QStringList&) { return true; });
    SetStartProgramHandler([](const QString&, const QStringList&) { return true; });
    SetModalHandler([](QWidget* w) { w->close(); });
    SetFileDialogHandler([](const FileDialogRequest&) { return QString(); });
    CurrentUser.UserCode = QStringLiteral("1001");
    CurrentUser.UserName = QStringLiteral("测试员");
    CurrentUser.DeptCode = QStringLiteral("1");
    CurrentUser.DeptName = QStringLiteral("部门1");
    CurrentUser.PostCode = QStringLiteral("100001");
    CurrentUser.PostName = QStringLiteral("岗位1");

    QList<QMap<QString, Figure>> figures;
    for (int n : sizes)
        figures << measure(n, runs);

    std::printf("\nopen = the window shown with its lists filled (best of %d); statements = the same\n"
                "statements run bare on the same connection (best of 3); ms\n\n", runs);
    std::printf("| window |");
    for (int n : sizes)
        std::printf(" open %d | statements %d | × |", n, n);
    if (sizes.size() == 2)
        std::printf(" open %d / open %d |", sizes[1], sizes[0]);
    std::printf("\n|---|");
    for (int i = 0; i < sizes.size(); ++i)
        std::printf("---:|---:|---:|");
    if (sizes.size() == 2)
        std::printf("---:|");
    std::printf("\n");
    for (const WindowBinding& b : WindowTable()) {
        if (!only.isEmpty() && b.command != only)
            continue;
        std::printf("| %s |", b.command.toUtf8().constData());
        for (const auto& fig : figures) {
            const Figure f = fig.value(b.command);
            // Below a millisecond of statements the ratio says nothing.
            if (f.statementsMs >= 1)
                std::printf(" %.1f | %.1f (%d) | %.1f |", f.openMs, f.statementsMs, f.statements,
                            f.openMs / f.statementsMs);
            else
                std::printf(" %.1f | %.1f (%d) | — |", f.openMs, f.statementsMs, f.statements);
        }
        if (figures.size() == 2) {
            const double a = figures[0].value(b.command).openMs, c = figures[1].value(b.command).openMs;
            std::printf(" %.1f |", a > 0 ? c / a : 0.0);
        }
        std::printf("\n");
    }
    return 0;
}
