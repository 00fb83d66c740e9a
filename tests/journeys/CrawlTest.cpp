// The crawl reaches every window the sources hold: each settings window class of src/ is
// met in some state of some window of the menu, or is named below with why no user can
// reach it. And every sweep over the crawl runs in every state of each window of the menu,
// one test a window.
#include "journeys/Crawler.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"
#include "TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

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
    int states = 0;
    for (int i = 0; i < MenuWindowCount(); ++i)
        states += int(CrawlStates(MenuCommand(i)).size());
    const QStringList met = WindowsMet();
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
    std::printf("crawl: %d states, windows met: %s\n", states, qUtf8Printable(met.join(", ")));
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
}

INSTANTIATE_TEST_SUITE_P(EveryWindowOfTheMenu, CrawlSweepsOf, ::testing::Range(0, MenuWindowCount()),
                         [](const ::testing::TestParamInfo<int>& info) { return "W" + std::to_string(info.param); });
