#include <gtest/gtest.h>

#include "platform/Application.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests never read or write the user's real settings.
    QTemporaryDir settings;
    qputenv("QUILLON_SETTINGS_DIR", settings.path().toUtf8());
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
