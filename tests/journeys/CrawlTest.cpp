// The crawl reaches every window the sources hold: each settings window class of src/ is
// met in some state of some window of the menu, or is named below with why no user can
// reach it. And every sweep over the crawl runs in every state of each window of the menu,
// one test a window.
#include "journeys/Crawler.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"
#include "TestPaths.h"

#include "app/WindowTable.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <map>

using namespace testsupport;

namespace {

class Crawled : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

// Windows no state reaches, and why.
const std::map<QString, QString>& NotReached()
{
    static const std::map<QString, QString> m = {
        {QStringLiteral("frmLogin"), QStringLiteral("the login, shown before the main window")},
        {QStringLiteral("frm会计科目转换"), QStringLiteral("no command or window opens it")},
        {QStringLiteral("frm紧急程度时间段设置"), QStringLiteral("only the main window's procedure shows it, no command")},
        {QStringLiteral("frmXZ文件辅助选项设置"), QStringLiteral("no command or window opens it")},
        {QStringLiteral("Frm预算计划体系设置"), QStringLiteral("no command of the menu opens it")},
        {QStringLiteral("frm预算调整科目类别设置"), QStringLiteral("only the budget plan window opens it")},
    };
    return m;
}

// Every window class of the sources, by the name it is known by.
QStringList WindowClasses()
{
    QStringList out;
    static const QRegularExpression named(QStringLiteral("QUILLON_FORM\\(([^)\\s]+)\\)"));
    QDirIterator it(QStringLiteral(QUILLON_SOURCE_DIR "/src"), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = named.globalMatch(text); m.hasNext();)
            if (const QString name = m.next().captured(1); name != QLatin1String("name"))
                out << name;
    }
    out.sort();
    return out;
}

}  // namespace

TEST_F(Crawled, EveryWindowOfTheSourcesIsReachedOrSaysWhy)
{
    QStringList met;
    for (int i = 0; i < MenuWindowCount(); ++i)
        for (const QString& w : WindowsReached(MenuCommand(i)))
            if (!met.contains(w))
                met << w;
    met.sort();
    const QStringList classes = WindowClasses();
    ASSERT_GT(classes.size(), 20);
    for (const QString& c : classes) {
        const bool reached = met.contains(c);
        const bool excused = NotReached().count(c) > 0;
        EXPECT_TRUE(reached || excused) << c.toStdString() << " is a window of the sources that no state reaches";
        EXPECT_FALSE(reached && excused) << c.toStdString() << " is reached now: take it off the list of windows not reached";
    }
    for (const auto& [c, why] : NotReached())
        EXPECT_TRUE(classes.contains(c)) << c.toStdString() << " is no window of the sources any more";
    std::printf("crawl: windows met: %s\n", qUtf8Printable(met.join(", ")));
}

// States a user reaches that the crawl once missed or misread: the grants a choice in an
// editable list shows, a picker's tree and a save there; a delete refused, told from one
// that went through by what it did (a tree's node gone too); a delete made from a cell; a
// window met again in a new way (ended paths hidden again), explored again.
TEST_F(Crawled, TheCrawlReachesAndReadsWhatAUserMeets)
{
    struct Expected {
        const char* command;
        const char* state;
        Mode mode;
        const char* has;  // a key of CrawlState::has, or null
    };
    const Expected expected[] = {
        {"专项权限设置", "专项权限设置 › Combo1=大额费用审批 › 删除后", Mode::AfterDelete, nullptr},
        {"专项权限设置", "专项权限设置 › Combo1=大额费用审批 › 部门", Mode::Shown, "pickerTree"},
        {"专项权限设置", "专项权限设置 › 新增专项 › 确定后", Mode::AfterSave, nullptr},
        {"报销审批路径设置", "报销审批路径设置 › comDel·删除后", Mode::DeleteRefused, nullptr},
        {"报销审批路径设置", "报销审批路径设置 › 审批环节列表·删除后", Mode::AfterDelete, nullptr},
        {"会计科目设置", "会计科目设置 › 删除科目后", Mode::AfterDelete, nullptr},
        {"会计科目类别设置", "会计科目类别设置 › 对应科目 › MSFlexGrid2·处理后", Mode::AfterDelete, "deleted"},
        {"合同类型设置", "合同类型设置 › 合同审批（会签）路径 › 合同会签路径详细设置 › 删除后", Mode::AfterDelete, nullptr},
    };
    for (const Expected& e : expected) {
        const QVector<CrawlState>& of = CrawlStates(QString::fromUtf8(e.command));
        auto s = std::find_if(of.begin(), of.end(), [&](const CrawlState& o) { return o.name == QString::fromUtf8(e.state); });
        if (s == of.end()) {
            ADD_FAILURE() << "the crawl does not reach " << e.state;
            continue;
        }
        EXPECT_EQ(s->mode, e.mode) << e.state << " is read as " << ModeName(s->mode);
        if (e.has)
            EXPECT_TRUE(s->has.count(QString::fromUtf8(e.has))) << e.state << " shows no " << e.has;
    }
}

namespace {
// The failures f reports, kept from the test's own.
QStringList FailuresOf(const std::function<void()>& f)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                             &results);
        f();
    }
    QStringList out;
    for (int i = 0; i < results.size(); ++i)
        out << QString::fromUtf8(results.GetTestPartResult(i).message());
    return out;
}

QString OneContaining(const QStringList& failures, const char* text)
{
    for (const QString& f : failures)
        if (f.contains(QString::fromUtf8(text)))
            return f;
    return QString();
}
}  // namespace

// A crawl that stops at its limit of plays, or before a window opened deeper than it goes,
// fails naming where it stopped.
TEST_F(Crawled, ACrawlStoppedShortFails)
{
    struct Case {
        const char* name;
        const char* command;
        int plays, depth;
        const char* failure;
    };
    for (const Case& c : {Case{"its plays", "关于软件", 0, -1, "stopped at its limit of 0 plays, before 关于软件"},
                          Case{"its depth", "收费年月性质对应科目设置", -1, 0, "a window opened deeper than the crawl goes"}}) {
        SCOPED_TRACE(c.name);
        const QStringList failures = FailuresOf([&] { CrawlAfresh(QString::fromUtf8(c.command), c.plays, c.depth); });
        EXPECT_FALSE(OneContaining(failures, c.failure).isEmpty()) << failures.join('\n').toStdString();
    }
}

// A sweep accounts for where it ran: it fails where it applies to a window and judged
// nothing in any of its states, and where an entry of its tables names a state or window
// the crawl does not reach, names no window of the menu, or one where it ran.
TEST_F(Crawled, ASweepFailsWhereItAppliesAndRanNowhereOrAnExemptionMatchesNothing)
{
    const QString about = QStringLiteral("关于软件");
    struct Case {
        const char* name;
        bool judges;
        QString cannot;  // why the body says it cannot run
        std::map<QString, QString> cannotRun, cannotRunIn;
        const char* failure;  // null: none
    };
    const QVector<Case> cases = {
        {"judges the window", true, {}, {}, {}, nullptr},
        {"judges nothing where it applies", false, {}, {}, {}, "applies to frmAbout of 关于软件, which has a settings window"},
        {"cannot run where its table does not say so", true, QStringLiteral("no reason"), {}, {}, "which its table does not list"},
        {"a state the crawl does not reach", true, {}, {{about + " › 没有的状态", "x"}}, {}, "which the crawl does not reach"},
        {"no window of the menu", true, {}, {{"没有的窗口 › 状态", "x"}}, {}, "names no window of the menu"},
        {"a state it ran in", true, {}, {{about, "x"}}, {}, "but it ran there"},
        {"a window it ran in", true, {}, {}, {{about + " › frmAbout", "x"}}, "as a window it cannot run in, but it ran there"},
        {"a window the crawl does not meet", true, {}, {}, {{about + " › frm没有", "x"}}, "which the crawl does not meet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrawlSweep sweep;
        sweep.name = QStringLiteral("Probe");
        sweep.applies = WhereItHas({QStringLiteral("window")});
        sweep.cannotRun = c.cannotRun;
        sweep.cannotRunIn = c.cannotRunIn;
        sweep.body = [&c](Keyboard& k, const CrawlState&, std::shared_ptr<QStringList>, std::shared_ptr<QString> cannot) {
            k.check("what it judges", [&c, cannot] {
                *cannot = c.cannot;
                if (c.judges)
                    Judged(StateWindow());
                return QString();
            });
        };
        const QStringList failures = FailuresOf([&] { RunSweep(sweep, about); });
        if (c.failure)
            EXPECT_FALSE(OneContaining(failures, c.failure).isEmpty()) << failures.join('\n').toStdString();
        else
            EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    }
}

namespace {
class CrawlSweepsOf : public Crawled, public ::testing::WithParamInterface<int> {};
}  // namespace

TEST_P(CrawlSweepsOf, EverySweepInEveryStateOfTheWindow)
{
    ASSERT_FALSE(CrawlSweeps().empty());
    // QUILLON_CRAWL_WINDOWS=command,command plays the windows of those menu commands alone,
    // QUILLON_CRAWL_SWEEPS=name,name those sweeps alone (while working on one, or proving
    // that a seeded fault is caught).
    const QStringList windows = qEnvironmentVariable("QUILLON_CRAWL_WINDOWS").split(',', Qt::SkipEmptyParts);
    if (!windows.isEmpty() && !windows.contains(MenuCommand(GetParam())))
        GTEST_SKIP() << "not among QUILLON_CRAWL_WINDOWS";
    const QStringList only = qEnvironmentVariable("QUILLON_CRAWL_SWEEPS").split(',', Qt::SkipEmptyParts);
    for (const QString& name : only)
        ASSERT_TRUE(std::any_of(CrawlSweeps().begin(), CrawlSweeps().end(), [&](const auto& s) { return name == QString::fromStdString(s.first); }))
            << "QUILLON_CRAWL_SWEEPS names no sweep: " << name.toStdString();
    for (const auto& [name, run] : CrawlSweeps()) {
        if (!only.isEmpty() && !only.contains(QString::fromStdString(name)))
            continue;
        SCOPED_TRACE(name);
        run(MenuCommand(GetParam()));
        CloseEveryWindow();
    }
    // Each fault listed as being mended names a sweep, by the name it runs under, and a
    // state of a window of the menu.
    if (!only.isEmpty())
        return;
    for (const QString& entry : KnownFaultsBeingMended()) {
        const QString sweep = entry.section(QStringLiteral(" @ "), 0, 0);
        EXPECT_TRUE(entry.contains(QStringLiteral(" @ ")) && SweepNamesRun().contains(sweep))
            << "KnownFaultsBeingMended lists " << entry.toStdString() << ", which names no sweep; the sweeps: "
            << SweepNamesRun().join(", ").toStdString();
        EXPECT_NE(FindWindowBinding(entry.section(QStringLiteral(" @ "), 1).section(QStringLiteral(" › "), 0, 0)), nullptr)
            << "KnownFaultsBeingMended lists " << entry.toStdString() << ", which names no window of the menu";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindowOfTheMenu, CrawlSweepsOf, ::testing::Range(0, MenuWindowCount()),
                         [](const ::testing::TestParamInfo<int>& info) { return "W" + std::to_string(info.param); });
