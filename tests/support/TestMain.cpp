#include <gtest/gtest.h>

#include "platform/program/Application.h"
#include "support/CaseWatchdog.h"
#include "support/MemoryTemp.h"
#include "support/StatementCheck.h"
#include "TestPaths.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    // Tests never read or write the user's real settings.
    testsupport::TemporaryFilesInMemory();
    QTemporaryDir settings;
    qputenv("QUILLON_SETTINGS_DIR", settings.path().toUtf8());
    // The screen the console is laid out for (1024×768), not the platform's 800×600: a window
    // on its own fits its screen, and one larger than it would scroll in a frame of its own.
    // The scalings and smaller screens run under a window manager (tests/wm).
    const QString screen = settings.path() + QStringLiteral("/screen.json");
    {
        QFile f(screen);
        if (f.open(QIODevice::WriteOnly))
            f.write(R"({"screens": [{"name": "OffscreenScreen", "x": 0, "y": 0, "width": 1024, "height": 768,)"
                    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).toUtf8());
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::CaseWatchdog::InstallFromEnvironment();
    const int failed = RUN_ALL_TESTS();
    // What this program ran, for the T-SQL grammar test that runs after every program.
    // A program run in shards writes one file a shard. The sanitized half of the tests runs
    // the same test code and names a folder of its own.
    const QByteArray shard = qgetenv("GTEST_SHARD_INDEX");
    const QByteArray dir = qgetenv("QUILLON_STATEMENTS_DIR");
    const QString folder = dir.isEmpty() ? QStringLiteral(QUILLON_STATEMENTS_DIR) : QString::fromLocal8Bit(dir);
    const QString file = folder + QStringLiteral("/") + QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() +
                         (shard.isEmpty() ? QString() : QStringLiteral("-") + QString::fromLatin1(shard)) +
                         QStringLiteral(".json");
    if (!testsupport::SaveCapturedStatements(file)) {
        fprintf(stderr, "cannot write the captured statements to %s\n", qPrintable(file));
        return 1;
    }
    return failed;
}
