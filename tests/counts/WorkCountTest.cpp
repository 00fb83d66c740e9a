// The window benchmark's work as counts: every window of the menu opened, and its main
// actions done, on the generated company at two sizes, counting the statements each sends
// and what SQLite does for them (virtual-machine steps, sorts, rows put into automatic
// indexes, steps of full scans). A count is the same on any machine and under any load, so
// it holds in CI where a time cannot: each grows from the small company to the large one
// as the work should (an opening reads each department once, a save of N ticks works in
// proportion to N), never with batches times the company, or a statement per node.
#include "support/CaseWatchdog.h"
#include "support/Fixture.h"

#include "TestPaths.h"

#include "GeneratedCompany.h"
#include "WindowActions.h"
#include "app/MDIForm1.h"
#include "app/WindowTable.h"
#include "platform/db/Db.h"
#include "platform/program/Shell.h"

#include <QTemporaryDir>

#include <map>

using namespace testsupport;

namespace {

constexpr int Small = 5000;
constexpr int Large = 4 * Small;  // a company CI affords; four times the small one

// The work of each opening and action, by its label, while a run goes on.
struct Counted : benchwin::Recorder {
    std::map<QString, Db::Work> work;
    QStringList missing;
    QString running;
    Db::Work now;

    void begin(const QString& label) override
    {
        end();
        running = label;
        now = {};
        Db::CountWork(&now);
    }
    void end() override
    {
        if (running.isEmpty())
            return;
        // What the opening or action left for the event loop is its work too.
        QApplication::processEvents();
        Db::CountWork(nullptr);
        work[running] += now;
        running.clear();
    }
    void missed(const QString& label, const char* what) override
    {
        missing << label + QStringLiteral(": no ") + QString::fromUtf8(what);
    }
    void discard(const QString& label, const char* what) override
    {
        work.erase(label);
        missed(label, what);
    }
};

// How a label's counts may grow from the small company to the large, four times as big.
struct Growth {
    // Statements: an opening or action sends the same few at any size; a write of rows in
    // proportion to the company sends them a batch to a statement.
    bool batchedWithCompany = false;
};

// The actions that write a set of rows as large as the company.
const std::map<QString, Growth> kGrowth = {
    {QStringLiteral("供应商设置 tick every root and save the departments"), {true}},
    // A fifth as many subjects as departments, renumbered.
    {QStringLiteral("预算计划体系设置 save the subjects' order"), {true}},
};

class WorkCounts : public DbTest {
protected:
    // Every window and action on a company of `departments`, counted.
    std::map<QString, Db::Work> run(int departments)
    {
        const QString file = tempPath(QStringLiteral("company%1.db").arg(departments));
        company::generate(file, departments);
        CaseProgress(QStringLiteral("a company of %1 departments generated").arg(departments));
        Db::DbConnection().open(QStringLiteral("Provider=SQLite;Data Source=") + file);
        Counted counted;
        benchwin::recorder = &counted;
        SetModalHandler(benchwin::onModal);
        MDIForm1* main = MDIForm1::instance();
        main->resize(1600, 1000);
        main->show();
        main->activateWindow();
        QApplication::processEvents();
        auto openAndAct = [&](const QString& label, const std::function<Form*()>& open, const benchwin::Actions& actions) {
            CaseProgress(label);
            counted.begin(label + QStringLiteral(" open"));
            Form* w = open();
            if (w)
                w->activateWindow();
            counted.end();
            if (!w) {
                counted.missing << label + QStringLiteral(": no window");
                return;
            }
            if (actions)
                actions(w);
            w->Unload();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        };
        for (const WindowBinding& b : WindowTable()) {
            const auto a = benchwin::kActions.find(b.command);
            openAndAct(b.command, b.open, a == benchwin::kActions.end() ? benchwin::Actions() : a->second);
        }
        for (const benchwin::Extra& e : benchwin::extras())
            openAndAct(e.label, e.open, e.actions);
        counted.end();
        benchwin::recorder = nullptr;
        SetModalHandler([](QWidget* w) { w->close(); });
        delete main;
        UnloadEveryWindow();
        EXPECT_TRUE(counted.missing.isEmpty()) << departments << " departments:\n  "
                                               << counted.missing.join(QStringLiteral("\n  ")).toStdString();
        return counted.work;
    }
};

// A count at the large company against the small one's: what grows with the company may
// grow four times and a quarter (a few more pages, a longer sort), plus a constant for the
// counts too small to have a ratio; what does not may grow by the constant alone.
bool Within(qint64 large, qint64 small, bool grows, qint64 constant)
{
    return large <= (grows ? small * 5 : small) + constant;
}

}  // namespace

TEST_F(WorkCounts, EveryOpeningAndActionGrowsWithTheCompanyAsItsWorkShould)
{
    const std::map<QString, Db::Work> small = run(Small);
    const std::map<QString, Db::Work> large = run(Large);
    EXPECT_GE(small.size(), 70u) << "the openings and actions counted";
    QStringList over;
    for (const auto& [label, s] : small) {
        const auto l = large.find(label);
        if (l == large.end()) {
            over << label + QStringLiteral(": not run at %1 departments").arg(Large);
            continue;
        }
        const Db::Work& w = l->second;
        const auto g = kGrowth.find(label);
        const bool batched = g != kGrowth.end() && g->second.batchedWithCompany;
        auto check = [&](const char* what, qint64 big, qint64 little, bool grows, qint64 constant) {
            if (!Within(big, little, grows, constant))
                over << QStringLiteral("%1: %2 %3 at %4 departments, %5 at %6").arg(label, QString::fromUtf8(what)).arg(big).arg(Large).arg(little).arg(Small);
        };
        // Statements are round trips: the same number at any size, or a batch more for
        // each batch of rows written.
        check("statements", w.statements, s.statements, batched, batched ? 2 : 0);
        check("steps", w.steps, s.steps, true, 5000);
        // A sort a group of rows (an order by whose first part an index gives) counts once a
        // group: sorts grow with the rows too, never with the rows times a batch.
        check("sorts", w.sorts, s.sorts, true, 2);
        // No index SQLite builds for itself: every search has an index of the schema's, and
        // the links, which have none on purpose, are read plainly and matched in the program.
        if (s.autoIndexRows != 0 || w.autoIndexRows != 0)
            over << QStringLiteral("%1: %2 rows into automatic indexes at %3 departments, %4 at %5")
                        .arg(label)
                        .arg(w.autoIndexRows)
                        .arg(Large)
                        .arg(s.autoIndexRows)
                        .arg(Small);
        check("full-scan steps", w.fullScanSteps, s.fullScanSteps, true, 1000);
    }
    EXPECT_TRUE(over.isEmpty()) << over.join(QStringLiteral("\n")).toStdString();
    if (qEnvironmentVariableIsSet("QUILLON_PRINT_COUNTS"))
        for (const auto& [label, s] : small)
            if (const auto l = large.find(label); l != large.end())
                std::printf("%s\tstatements %lld/%lld\tsteps %lld/%lld\tsorts %lld/%lld\tautoindex %lld/%lld\tfullscan %lld/%lld\n",
                            label.toUtf8().constData(), s.statements, l->second.statements, s.steps, l->second.steps, s.sorts,
                            l->second.sorts, s.autoIndexRows, l->second.autoIndexRows, s.fullScanSteps, l->second.fullScanSteps);
}
