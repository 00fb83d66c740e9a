// Loads a generated organisation of 10,000 departments and 50,000 posts and employees
// into a SQLite file, then times InitDepartmentTree and the posts of one department
// on first click, beside the same statements run bare through the sqlite3 C API on the
// same connection in the same process.
//
//   bench_department_tree [departments] [posts] [runs]
#include "common/DepartmentTree.h"
#include "platform/db/Db.h"
#include "BenchTools.h"
#include "OrganisationGenerator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

using bench::check;
using bench::generate;

using bench::median;
using bench::peakKiB;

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

    const QString treeSql = DepartmentTree::SharedStatement(DepartmentTree::SortByLengthThenCode);
    // The department's code goes in as a literal, as the trace of a bound run shows it.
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
        sqlite3* h = bench::handleOf(Db::DbConnection().database());
        const double treeFloor = bench::bareMs(h, treeSql, 5);
        const double postFloor = bench::bareMs(h, std::vector<QByteArray>(200, postSql.toUtf8()), 5) / 200;
        Db::DbConnection().close();

        std::printf("%-44s %10s\n", "measure (median of runs, ms)", "ms");
        std::printf("%-44s %10.2f\n", "InitDepartmentTree", median(initMs));
        std::printf("%-44s %10.2f\n", "  the tree statement read through Db::Query", median(queryMs));
        std::printf("%-44s %10.3f\n", "post nodes of one department (first click)", median(clickMs));
        std::printf("%-44s %10.2f\n", "floor: tree statement, bare", treeFloor);
        std::printf("%-44s %10.3f\n", "floor: post statement, bare", postFloor);
        std::printf("%-44s %10.2f\n", "InitDepartmentTree / floor", median(initMs) / treeFloor);
    }
    std::printf("peak resident memory %ld KiB\n", peakKiB());
    return 0;
}
