#pragma once
// The demo company, stored settings that point at the test database, and the
// program started as main() starts it.
#include "support/DemoFixture.h"

#include "platform/core/Settings.h"
#include "shell/CommandLine.h"
#include "app/MDIForm1.h"
#include "app/frmLogin.h"

#include <QFile>
#include <QMenu>
#include <QPointer>

namespace testsupport {

class ShellTest : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        SetCommand(QString());
        pointSettingsAt(dbPath());
    }
    void TearDown() override
    {
        DemoTest::TearDown();
        SetCommand(QString());
        QFile::remove(SettingsLocation(QStringLiteral("Ortavo2011")));
    }
    static void pointSettingsAt(const QString& file)
    {
        const QString app = QStringLiteral("Ortavo2011"), sec = QStringLiteral("DBConfig");
        SaveSetting(app, sec, QStringLiteral("Provider"), QStringLiteral("SQLite"));
        SaveSetting(app, sec, QStringLiteral("Svr"), file);
    }
    // Settings as the suite writes them for SQL Server, naming the stand-in driver's server.
    void pointSettingsAtStandIn() const
    {
        const QString app = QStringLiteral("Ortavo2011"), sec = QStringLiteral("DBConfig");
        SaveSetting(app, sec, QStringLiteral("Provider"), QString());
        SaveSetting(app, sec, QStringLiteral("Svr"), QStringLiteral("standin"));
        SaveSetting(app, sec, QStringLiteral("DBname"), dbPath());
        SaveSetting(app, sec, QStringLiteral("UID"), QStringLiteral("sa"));
        SaveSetting(app, sec, QStringLiteral("PWD"), QStringLiteral("pw"));
    }
    // The login window as the program shows it at start-up.
    QPointer<frmLogin> start()
    {
        QPointer<frmLogin> w = new frmLogin;
        w->Load();
        return w;
    }
    static void logIn(frmLogin* w, const QString& user, const QString& password)
    {
        Type(w->TxtUser, user);
        Type(w->txtPassword, password);
        Click(w->cmdOK);
    }
    static void settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static MDIForm1* mainWindow() { return MDIForm1::exists() ? MDIForm1::instance() : nullptr; }
    static bool enabled(const QString& item) { return MDIForm1::instance()->MenuItem(item)->isEnabled(); }
};

}  // namespace testsupport
