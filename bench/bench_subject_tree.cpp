// Times LoadSubjectTree, LoadActiveSubjectTree and LoadSubjectTreeByParent on generated charts of accounts
// (10,000 and 40,000 subjects unless told), beside the same statement run bare through
// the sqlite3 C API on the same connection in the same process.
//
//   bench_subject_tree [subjects...] [--runs N]
#include "common/SubjectTree.h"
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

using bench::bindText;
using bench::check;

// A chart four levels deep: 4-digit roots, 2 more digits per level, ten children each
// until the count is reached. One subject in 200 is terminated; every 97th child has a
// short code of its own (read before its parent).
void generate(const QString& path, int subjects)
{
    sqlite3* h = bench::createWithSchema(path);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号, 预算, 非预算, 其他, 支出项, 备注, 终止日期)"
                       " VALUES (?, ?, ?, 1, 0, 0, 0, '', ?)",
                       -1, &ins, nullptr);
    // level holds the codes of the last level written, and next holds those of the level being
    // written; both start empty.
    std::vector<QString> level{};
    std::vector<QString> next;
    int made = 0;
    // Writes one subject and counts it in made, which drives the stop at the requested count and
    // the choice of terminated and short-coded subjects.
    auto add = [&](const QString& code, const QString& parent) {
        bindText(ins, 1, code);
        bindText(ins, 2, QStringLiteral("科目") + code);
        // Roots get a NULL parent code rather than an empty one.
        if (parent.isEmpty())
            sqlite3_bind_null(ins, 3);
        else
            bindText(ins, 3, parent);
        // made counts from 0, so the 200th, 400th, ... subject written is terminated.
        if (made % 200 == 199)
            bindText(ins, 4, QStringLiteral("2023-12-31 00:00:00"));
        else
            sqlite3_bind_null(ins, 4);
        check(sqlite3_step(ins), h, "insert");
        // Reset so the statement can be bound and stepped again for the next subject.
        sqlite3_reset(ins);
        sqlite3_clear_bindings(ins);
        ++made;
    };
    // Up to 40 roots: 1010, 1020 ... 1400. A count under 40 stops here, with roots only.
    for (int r = 1; r <= 40 && made < subjects; ++r) {
        const QString code = QString::number(1000 + r * 10);
        add(code, QString());
        level.push_back(code);
    }
    // Breadth first: every parent of a level gets up to ten children before the next level starts,
    // and the loop ends as soon as made reaches the count.
    while (made < subjects && !level.empty()) {
        next.clear();
        for (const QString& parent : level)
            for (int c = 1; c <= 10 && made < subjects; ++c) {
                // For example, the third child of 1010 is 101003. When made is 97 the child is 997
                // instead, and its own children become 99701, 99702 ...
                const QString code = made % 97 == 0 ? QStringLiteral("9%1").arg(made) : parent + QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
                add(code, parent);
                next.push_back(code);
            }
        level.swap(next);
    }
    sqlite3_finalize(ins);
    check(sqlite3_exec(h, "commit", nullptr, nullptr, nullptr), h, "commit");
    sqlite3_close(h);
}

using bench::median;
using bench::peakKiB;

}  // namespace

int main(int argc, char** argv)
{
    // Offscreen unless the environment names a platform, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    int runs = 7;
    // Any argument other than --runs and its count is read as a size. A non-number reads as 0 and
    // gives an empty chart.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {10000, 40000};

    // Each size gets its own database file in this directory, which is removed with it at exit.
    QTemporaryDir dir;
    std::printf("%-8s %12s %12s %12s %12s %12s %8s %8s\n", "subjects", "load ms", "active ms", "by parent ms", "bare ms",
                "statement ms", "load/floor", "parent/floor");
    std::vector<double> loads, byParents;
    for (int n : sizes) {
        const QString path = dir.filePath(QStringLiteral("chart-%1.db").arg(n));
        generate(path, n);
        Db::DbConnection().open(QStringLiteral("Provider=SQLite;Data Source=") + path);
        std::vector<double> loadMs, activeMs, parentMs, queryMs;
        long nodes = 0;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            (void)Db::Query(SubjectTree::AllSubjects);
            queryMs.push_back(t.nsecsElapsed() / 1e6);
            TreeView tree;
            t.restart();
            SubjectTree::LoadSubjectTree(&tree);
            loadMs.push_back(t.nsecsElapsed() / 1e6);
            // Only the last run's count is kept and checked after the loop. The tree by parent is
            // checked on every run.
            nodes = tree.Count();
            TreeView active;
            t.restart();
            SubjectTree::LoadActiveSubjectTree(&active);
            activeMs.push_back(t.nsecsElapsed() / 1e6);
            TreeView byParent;
            t.restart();
            SubjectTree::LoadSubjectTreeByParent(&byParent, nullptr, 2);
            parentMs.push_back(t.nsecsElapsed() / 1e6);
            if (byParent.Count() != n)
                std::fprintf(stderr, "tree by parent holds %d of %d subjects\n", int(byParent.Count()), n);
        }
        sqlite3* h = bench::handleOf(Db::DbConnection().database());
        // Both floors are taken on the open handle before it closes, replaying each statement five
        // times.
        const double floor = bench::bareMs(h, SubjectTree::AllSubjects, 5);
        const double parentFloor = bench::bareMs(h, SubjectTree::AllSubjectsByParent, 5);
        Db::DbConnection().close();
        if (nodes != n)
            std::fprintf(stderr, "tree holds %ld of %d subjects\n", nodes, n);
        const double load = median(loadMs);
        const double byParent = median(parentMs);
        loads.push_back(load);
        byParents.push_back(byParent);
        // For example, a 120 ms load on a 40 ms floor prints 3.00. A zero floor prints 0.00 rather
        // than dividing by zero.
        std::printf("%-8d %12.1f %12.1f %12.1f %12.1f %12.1f %8.2f %8.2f\n", n, load, median(activeMs), byParent, floor,
                    median(queryMs), floor > 0 ? load / floor : 0.0, parentFloor > 0 ? byParent / parentFloor : 0.0);
    }
    // Compares the last size given with the first, in command-line order: loads of 30 and 130 ms
    // give 4.33x.
    if (loads.size() >= 2)
        std::printf("growth %d -> %d subjects: %.2fx, by parent %.2fx\n", sizes.front(), sizes.back(),
                    loads.back() / loads.front(), byParents.back() / byParents.front());
    // One figure for the whole process, with the generation of every chart included.
    std::printf("peak resident memory %ld KiB\n", peakKiB());
    return 0;
}
