// The window-manager tests run on a real X display under openbox (tests/wm/under-openbox.sh
// starts both): the program's look as main() sets it, the X11 platform, no user settings.
#include "platform/program/Application.h"
#include "support/CaseWatchdog.h"
#include "wm/Accessibility.h"
#include "support/MemoryTemp.h"
#include "shell/AppSetup.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QStringLiteral("xcb") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        fprintf(stderr, "run under tests/wm/under-openbox.sh (an X display with openbox)\n");
        return 1;
    }
    testsupport::TemporaryFilesInMemory();
    QTemporaryDir settings;
    qputenv("QUILLON_SETTINGS_DIR", settings.path().toUtf8());
    Application app(argc, argv);
    PrepareApplication();
    // Tests open and close windows without ever running the program's event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!testsupport::AccessibilityAsAsked())
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    // Waits on the X server, the window manager and the input method end by progress: run
    // by hand, a case still ends once it makes none for a minute.
    if (qEnvironmentVariableIsEmpty("QUILLON_CASE_LIMIT"))
        qputenv("QUILLON_CASE_LIMIT", "60");
    testsupport::CaseWatchdog::InstallFromEnvironment();
    return RUN_ALL_TESTS();
}
