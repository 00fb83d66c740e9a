// What a screen reader reads of a window over the desktop's accessibility bus (the runs
// with the bus): 报销审批路径设置's boxes, each by its label, its picker and move buttons by
// what they do. Read by a program of its own on the bus (wm/a11y-names.py), as a reader
// does, while the console answers; what it read is printed.
#include "TestPaths.h"
#include "support/Waits.h"
#include "wm/Session.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

using namespace testsupport;

namespace {
class ScreenReader : public WmTest {};
}  // namespace

TEST_F(ScreenReader, ReadsEachBoxByItsLabelAndEachPictureButtonByWhatItDoes)
{
    const QString bus = qEnvironmentVariable("QUILLON_ACCESSIBILITY_BUS");
    if (bus.isEmpty())
        GTEST_SKIP() << "no accessibility bus in this run";
    MDIForm1* m = loggedIn();
    ASSERT_TRUE(m);
    m->RunCommand(QStringLiteral("报销审批路径设置"));
    Form* f = openedBy(QStringLiteral("报销审批路径设置"));
    ASSERT_TRUE(f);
    ASSERT_TRUE(WaitUntilExposed(f->window()));
    settle();

    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(QUILLON_TEST_DIR "/wm/a11y-names.py"), bus, QString::number(QCoreApplication::applicationPid()),
                  f->windowTitle()});
    // The console answers the reader's questions as its event loop turns.
    ASSERT_TRUE(WaitUntil([&] { return reader.state() == QProcess::NotRunning; }, QStringLiteral("the reader done"))) << "the reader did not finish";
    const QString read = QString::fromUtf8(reader.readAllStandardOutput());
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    std::fprintf(stderr, "read over the bus:\n%s", read.toLocal8Bit().constData());

    QStringList names;
    for (const QString& line : read.split('\n', Qt::SkipEmptyParts))
        names << line.section('\t', 1, 1);
    for (const char* name : {"路径代号", "路径名称", "金额下限", "金额上限", "部门主管对应层次", "备注", "环节序号", "层次名称"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name << " was not read";
    for (const QString& line : read.split('\n', Qt::SkipEmptyParts)) {
        const QString role = line.section('\t', 0, 0), name = line.section('\t', 1, 1), label = line.section('\t', 2, 2);
        // A drop-down is read by its value here, its label by the relation.
        EXPECT_FALSE(name.trimmed().isEmpty() && label.isEmpty()) << "a " << role.toStdString() << " read with no name";
        EXPECT_FALSE(QStringList({"↑", "↓", "…"}).contains(name.trimmed())) << "a " << role.toStdString() << " read as " << name.toStdString();
    }
    f->setProperty("closingWithoutQuestions", true);
    f->frame()->close();
    settle();
}
