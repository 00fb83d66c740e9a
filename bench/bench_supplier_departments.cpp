// The departments page of the supplier window on a generated organisation: ticks every
// root (the tick passes down to every department) and saves, beside the floor of the
// same run: the same rows written in one transaction through the sqlite3 C API on the
// same connection in the same process.
//
//   bench_supplier_departments [departments...] (default 10000 40000) [--runs n]
#include "BenchTools.h"
#include "OrganisationGenerator.h"
#include "organisation/frm供应商设置.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::median;

void measure(int departments, int runs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("organisation.db"));
    bench::generate(path, departments, 0);
    Db::DbConnection().open(QStringLiteral("Provider=SQLite;Data Source=") + path);
    Db::Exec(QStringLiteral("INSERT INTO 供方信息 (供应商编号, 供应商名称, 开始日期) VALUES ('B1', '基准供方', '2020-01-01')"));

    std::vector<double> loadMs, cascadeMs, saveMs;
    int nodes = 0, rows = 0;
    for (int r = 0; r < runs; ++r) {
        // Each run starts from a supplier without departments.
        Db::Exec(QStringLiteral("DELETE FROM 供方对应部门"));
        frm供应商设置 w;
        QElapsedTimer t;
        t.start();
        w.Load();
        loadMs.push_back(t.nsecsElapsed() / 1e6);
        w.MSFlexGrid1->setRow(1);
        emit w.MSFlexGrid1->Click();
        TreeView* tree = w.TreeView1;
        nodes = tree->Count();
        int ticked = 0;
        t.restart();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            tree->topLevelItem(i)->setCheckState(0, Qt::Checked);  // the user's tick
        cascadeMs.push_back(t.nsecsElapsed() / 1e6);
        for (Node* n : tree->AllNodes())
            ticked += TreeView::Checked(n) ? 1 : 0;
        if (ticked != nodes)
            std::fprintf(stderr, "only %d of %d nodes ticked\n", ticked, nodes);
        t.restart();
        w.Command12->click();
        saveMs.push_back(t.nsecsElapsed() / 1e6);
        rows = Db::Scalar(QStringLiteral("SELECT count(*) FROM 供方对应部门 WHERE 供应商编号 = 'B1'")).toInt();
    }

    // The same rows, written bare in one transaction: each pass replaces them again.
    std::vector<QByteArray> script{"BEGIN", "DELETE FROM 供方对应部门 WHERE 供应商编号 = 'B1'"};
    for (const Db::Row& row : Db::Query(QStringLiteral("SELECT 职能部门编号 FROM 供方对应部门 WHERE 供应商编号 = 'B1' ORDER BY ID")))
        script.push_back("INSERT INTO 供方对应部门 (供应商编号, 职能部门编号) VALUES ('B1', '" +
                         Db::Text(row, QStringLiteral("职能部门编号")).toUtf8() + "')");
    script.push_back("COMMIT");
    const double floor = bench::bareMs(bench::handleOf(Db::DbConnection().database()), script, 3);
    Db::DbConnection().close();

    std::printf("%d departments: %d nodes, %d rows saved\n", departments, nodes, rows);
    std::printf("  %-40s %10.1f ms\n", "window load (tree included)", median(loadMs));
    std::printf("  %-40s %10.1f ms\n", "tick every root (cascade)", median(cascadeMs));
    std::printf("  %-40s %10.1f ms\n", "save (确定)", median(saveMs));
    std::printf("  %-40s %10.1f ms\n", "floor: same rows, bare", floor);
    std::printf("  %-40s %10.2f\n", "save / floor", median(saveMs) / floor);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetMessageHandler([](const ShownMessage& m) {
        std::fprintf(stderr, "message: %s\n", m.text.toUtf8().constData());
        return int(vb::vbOK);
    });
    std::vector<int> sizes;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {10000, 40000};
    for (int n : sizes)
        measure(n, runs);
    return 0;
}
