// The case watchdog (tests/support/CaseWatchdog.h) ends a case that makes no progress and
// names it with its last progress; a case that is only long, its keys coming all along,
// runs to its end. Each is played in a child run of this program with a short limit.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

namespace {

struct Child {
    int exitCode = -1;
    QString output;
};

Child RunHelper(const QString& helper, int limitSeconds)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLON_CASE_LIMIT"), QString::number(limitSeconds));
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.remove(QStringLiteral("GTEST_OUTPUT"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=CaseWatchdogHelper.") + helper});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// A box that takes keys, shown.
struct TypedInto {
    QLineEdit box;
    TypedInto()
    {
        box.setObjectName(QStringLiteral("typedInto"));
        box.show();
    }
};

}  // namespace

// Helpers, run only by the case below in a child run.
TEST(CaseWatchdogHelper, DISABLED_LongWithKeysAllAlong)
{
    TypedInto w;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 7000) {
        QTest::keyClick(&w.box, Qt::Key_A);
        QTest::qWait(100);
    }
}
TEST(CaseWatchdogHelper, DISABLED_SilentAfterAKey)
{
    TypedInto w;
    QTest::keyClick(&w.box, Qt::Key_A);
    QTest::qWait(30000);
}

TEST(CaseWatchdog, EndsACaseWithoutProgressNeverALongOne)
{
    const Child longOne = RunHelper(QStringLiteral("DISABLED_LongWithKeysAllAlong"), 3);
    EXPECT_EQ(longOne.exitCode, 0) << longOne.output.toStdString();
    EXPECT_FALSE(longOne.output.contains(QStringLiteral("HUNG"))) << longOne.output.toStdString();

    const Child silent = RunHelper(QStringLiteral("DISABLED_SilentAfterAKey"), 3);
    EXPECT_EQ(silent.exitCode, 3) << silent.output.toStdString();
    // The program ends a grace after the case stalled, and says how long it had no progress.
    EXPECT_TRUE(silent.output.contains(QRegularExpression(
        QStringLiteral(R"(\[  HUNG    \] CaseWatchdogHelper\.DISABLED_SilentAfterAKey: no progress for \d+ s)"))))
        << silent.output.toStdString();
    EXPECT_TRUE(silent.output.contains(QStringLiteral("a key to typedInto"))) << silent.output.toStdString();
}
