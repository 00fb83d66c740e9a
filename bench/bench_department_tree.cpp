// Loads a generated organisation of 10,000 departments and 50,000 posts and employees
// into a SQLite file, then times InitDepartmentTree and the posts of one department
// on first click, beside the bare statements run by the sqlite3 program on the same file.
//
//   bench_department_tree [departments] [posts] [runs]
#include "common/DepartmentTree.h"
#include "platform/Db.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

void check(int rc, sqlite3* h, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(h));
        std::exit(1);
    }
}

void bindText(sqlite3_stmt* s, int i, const QString& v)
{
    const QByteArray u = v.toUtf8();
    sqlite3_bind_text(s, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void run(sqlite3* h, sqlite3_stmt* s)
{
    check(sqlite3_step(s), h, "step");
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

// Departments in a five-way tree; every department has an older link elsewhere, so the
// latest-link rule has work to do; one in 500 is ended (and hides its subtree).
void generate(const QString& path, int departments, int posts)
{
    QFile schema(QStringLiteral(QUILLON_SOURCE_DIR "/db/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no schema\n");
        std::exit(1);
    }
    sqlite3* h = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &h), h, "open");
    check(sqlite3_exec(h, schema.readAll().constData(), nullptr, nullptr, nullptr), h, "schema");
    check(sqlite3_exec(h, "begin", nullptr, nullptr, nullptr), h, "begin");
    check(sqlite3_exec(h,
                       "INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('01', '职能部门');"
                       "INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('01', '管理岗');",
                       nullptr, nullptr, nullptr),
          h, "categories");
    sqlite3_stmt *dept = nullptr, *link = nullptr, *post = nullptr, *emp = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 终止日期, 序号, 显示协调位置)"
                       " VALUES (?, ?, '01', ?, ?, ?)",
                       -1, &dept, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES (?, ?, ?)", -1, &link, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 起始日期)"
                       " VALUES (?, ?, ?, '01', ?, '2015-01-01 00:00:00')",
                       -1, &post, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO 员工档案 (工号, 姓名) VALUES (?, ?)", -1, &emp, nullptr);
    for (int i = 1; i <= departments; ++i) {
        const QString code = QString::number(i);
        bindText(dept, 1, code);
        bindText(dept, 2, QStringLiteral("部门") + code);
        if (i > 1 && i % 500 == 0)
            bindText(dept, 3, QStringLiteral("2022-06-30 00:00:00"));
        sqlite3_bind_int(dept, 4, i);
        sqlite3_bind_int(dept, 5, departments - i);
        run(h, dept);
        if (i == 1)
            continue;
        const int parent = (i - 2) / 5 + 1;
        bindText(link, 1, code);
        bindText(link, 2, QString::number(std::max(1, parent - 1)));
        bindText(link, 3, QStringLiteral("2010-01-01 00:00:00"));
        run(h, link);
        bindText(link, 1, code);
        bindText(link, 2, QString::number(parent));
        bindText(link, 3, QStringLiteral("2018-01-01 00:00:00"));
        run(h, link);
    }
    for (int p = 1; p <= posts; ++p) {
        const QString code = QString::number(100000 + p);
        const QString staff = QString::number(500000 + p);
        bindText(emp, 1, staff);
        bindText(emp, 2, QStringLiteral("员工") + QString::number(p));
        run(h, emp);
        bindText(post, 1, code);
        bindText(post, 2, QStringLiteral("岗位") + QString::number(p));
        bindText(post, 3, QString::number((p - 1) % departments + 1));
        bindText(post, 4, staff);
        run(h, post);
    }
    for (sqlite3_stmt* s : {dept, link, post, emp})
        sqlite3_finalize(s);
    check(sqlite3_exec(h, "commit", nullptr, nullptr, nullptr), h, "commit");
    sqlite3_close(h);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds per run of the statement by the sqlite3 program: the wall time of a
// process that runs it `repeat` times, less that of one that only opens the file.
double sqliteFloor(const QString& sqlite3, const QString& path, QString statement, int repeat)
{
    // The sqlite3 program has no len(); length() does the same for these codes.
    statement.replace(QStringLiteral("len("), QStringLiteral("length("));
    auto wall = [&](int n) {
        QString script = QStringLiteral(".output /dev/null\n");
        for (int i = 0; i < n; ++i)
            script += statement + QStringLiteral(";\n");
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer t;
        t.start();
        p.start(sqlite3, {path});
        p.write(script.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(-1);
        const double ms = t.nsecsElapsed() / 1e6;
        const QByteArray out = p.readAll();
        if (!out.isEmpty())
            std::fprintf(stderr, "sqlite3 said: %s\n", out.constData());
        return ms;
    };
    double empty = wall(0), full = wall(repeat);
    for (int i = 0; i < 2; ++i) {
        empty = std::min(empty, wall(0));
        full = std::min(full, wall(repeat));
    }
    return (full - empty) / repeat;
}

long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int departments = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int posts = argc > 2 ? std::atoi(argv[2]) : 50000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 7;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("organisation.db"));
    QElapsedTimer t;
    t.start();
    generate(path, departments, posts);
    std::printf("generated %d departments, %d posts and employees in %.0f ms\n", departments, posts,
                double(t.elapsed()));

    // The same file once more after ANALYZE (as any maintenance run or PRAGMA optimize
    // leaves it): the plan must not depend on the statistics.
    const QString analysed = dir.filePath(QStringLiteral("organisation-analysed.db"));
    QFile::copy(path, analysed);
    {
        sqlite3* h = nullptr;
        check(sqlite3_open(analysed.toUtf8().constData(), &h), h, "open");
        check(sqlite3_exec(h, "ANALYZE", nullptr, nullptr, nullptr), h, "analyze");
        sqlite3_close(h);
    }

    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    const QString treeSql = DepartmentTree::SharedStatement(DepartmentTree::SortByLengthThenCode);
    // The department's code goes in as a literal: the sqlite3 program binds nothing.
    QString postSql = DepartmentTree::PostStatement(DepartmentTree::PostQuery::CategoriesAndHolder);
    postSql.replace(QLatin1Char('?'), QStringLiteral("'%1'").arg(departments / 2 + 2));

    for (const QString& file : {path, analysed}) {
        std::printf("\n%s\n", file == path ? "fresh file (no statistics)" : "after ANALYZE");
        Db::DbConnection().open(QStringLiteral("Provider=SQLite;Data Source=") + file);
        std::vector<double> initMs, queryMs, clickMs;
        long nodes = 0;
        for (int r = 0; r < runs; ++r) {
            TreeView tree;
            DepartmentTree tree2(&tree, {});
            t.restart();
            (void)Db::Query(tree2.Statement());
            queryMs.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            tree2.InitDepartmentTree();
            initMs.push_back(t.nsecsElapsed() / 1e6);
            nodes = tree.Count();
            // A department deep in the tree, a different one each run (never cached).
            Node* node = tree.AllNodes().value(int(nodes / 2) + r);
            t.restart();
            tree2.NodeClick(node);
            clickMs.push_back(t.nsecsElapsed() / 1e6);
            if (r == 0)
                std::printf("tree: %ld nodes; first click added %d post nodes\n", nodes, node ? node->childCount() : -1);
        }
        Db::DbConnection().close();

        std::printf("%-44s %10s\n", "measure (median of runs, ms)", "ms");
        std::printf("%-44s %10.2f\n", "InitDepartmentTree", median(initMs));
        std::printf("%-44s %10.2f\n", "  of which the tree statement via Qt SQL", median(queryMs));
        std::printf("%-44s %10.3f\n", "post nodes of one department (first click)", median(clickMs));
        if (sqlite3.isEmpty()) {
            std::printf("sqlite3 program not found: no floor\n");
        } else {
            std::printf("%-44s %10.2f\n", "floor: tree statement, sqlite3", sqliteFloor(sqlite3, file, treeSql, 5));
            std::printf("%-44s %10.3f\n", "floor: post statement, sqlite3", sqliteFloor(sqlite3, file, postSql, 2000));
        }
    }
    std::printf("peak resident memory %ld KiB\n", peakKiB());
    return 0;
}
