#include <gtest/gtest.h>

#include "platform/program/Application.h"
#include "support/CaseWatchdog.h"
#include "support/MemoryTemp.h"
#include "support/StatementCheck.h"
#include "TestPaths.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests never read or write the user's real settings.
    testsupport::TemporaryFilesInMemory();
    QTemporaryDir settings;
    qputenv("QUILLON_SETTINGS_DIR", settings.path().toUtf8());
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::CaseWatchdog::InstallFromEnvironment();
    const int failed = RUN_ALL_TESTS();
    // What this program ran, for the T-SQL grammar test that runs after every program.
    // A program run in shards writes one file a shard.
    const QByteArray shard = qgetenv("GTEST_SHARD_INDEX");
    const QString file = QStringLiteral(QUILLON_STATEMENTS_DIR "/") + QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() +
                         (shard.isEmpty() ? QString() : QStringLiteral("-") + QString::fromLatin1(shard)) +
                         QStringLiteral(".json");
    if (!testsupport::SaveCapturedStatements(file)) {
        fprintf(stderr, "cannot write the captured statements to %s\n", qPrintable(file));
        return 1;
    }
    return failed;
}
