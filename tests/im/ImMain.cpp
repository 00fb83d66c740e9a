// The input-method tests run a real fcitx5 on an X display under openbox (tests/im/with-fcitx.sh
// under tests/wm/under-openbox.sh starts them): the program's look as main() sets it, the X11
// platform, Qt's fcitx module, no user settings.
#include "im/RealInputMethod.h"
#include "support/CaseWatchdog.h"
#include "wm/Accessibility.h"
#include "support/MemoryTemp.h"
#include "shell/AppSetup.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QStringLiteral("xcb") || qEnvironmentVariableIsEmpty("DISPLAY") ||
        qEnvironmentVariable("QT_IM_MODULE") != QStringLiteral("fcitx")) {
        fprintf(stderr, "run under tests/wm/under-openbox.sh tests/im/with-fcitx.sh (X, openbox and fcitx5)\n");
        return 1;
    }
    testsupport::TemporaryFilesInMemory();
    QTemporaryDir settings;
    qputenv("QUILLON_SETTINGS_DIR", settings.path().toUtf8());
    realim::RecordingApplication app(argc, argv);
    PrepareApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    // A caret that does not blink: a box's picture is the same from one moment to the next.
    QApplication::setCursorFlashTime(0);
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
