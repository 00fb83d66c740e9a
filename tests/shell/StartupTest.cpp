/*
 * Drives the program's start-up through a stored command line and checks what the user meets. The
 * Startup fixture sets the command, builds and loads a login window as main() would, and flushes
 * deferred deletes so a login that removed itself reads as null. The tests cover four kinds of
 * command line: a full hand-over that skips the login, a hand-over whose database fails, a short
 * hand-over, and no command at all. A last test runs demo-settings.sh against the settings file
 * and checks what it writes and prints.
 */
#include "support/Fixture.h"

#include "platform/core/Settings.h"
#include "shell/CommandLine.h"
#include "shell/Connection.h"
#include "app/MDIForm1.h"
#include "app/frmLogin.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>

using namespace testsupport;

namespace {
// The ten "{}"-separated user fields a hand-over carries; the tests compare CurrentUser and the
// parsed fields against them.
const QStringList kTen = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};

class Startup : public DbTest {
protected:
    void TearDown() override
    {
        // Clears the command line so the next test does not start with this test's hand-over.
        SetCommand(QString());
        if (MDIForm1::exists())
            delete MDIForm1::instance();
        DbTest::TearDown();
    }
    // Starts the program as main() does; returns the login window if it is still there.
    QPointer<frmLogin> start(const QString& commandLine)
    {
        SetCommand(commandLine);
        QPointer<frmLogin> login = new frmLogin;
        login->Load();
        // A login that scheduled its own deletion is destroyed here, so the returned QPointer is
        // null when the hand-over replaced it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return login;
    }
};
}  // namespace

TEST(HandOverTest, SplitsOnTheTwoSeparators)
{
    // Twelve fields go in, but only the first ten are expected back; the connection is the second
    // 【】 section, and the third and fourth sections are accepted.
    auto h = ParseHandOver(kTen.join("{}") + "{}K{}L【】Provider=SQLite;Data Source=x【】third【】fourth");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->fields, kTen);
    EXPECT_EQ(h->connection, "Provider=SQLite;Data Source=x");
    // Spaces around fields are kept as typed, and an empty last section still counts.
    auto blanks = ParseHandOver(" A {}B{}C{}D{}E{}F{}G{}H{}I{}J 【】conn【】");
    ASSERT_TRUE(blanks);
    EXPECT_EQ(blanks->fields[0], " A ");
    EXPECT_EQ(blanks->fields[9], "J ");
    QString reason;
    // A missing second 【】 and a hand-over of only three fields are both refused; the first case
    // must also fill in a reason.
    EXPECT_FALSE(ParseHandOver(kTen.join("{}") + "【】conn", &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(ParseHandOver("A{}B{}C【】conn【】x", &reason));
}

TEST_F(Startup, HandOverOpensTheMainWindowWithoutTheLogin)
{
    // The connection is closed first, so an open connection afterwards can only come from the
    // hand-over.
    Db::DbConnection().close();
    auto login = start(kTen.join("{}") + "【】Provider=SQLite;Data Source=" + dbPath() + "【】0");
    EXPECT_TRUE(login.isNull() || !login->isVisible());
    EXPECT_EQ(CurrentUser.fields(), kTen);
    EXPECT_TRUE(Db::DbConnection().isOpen());
    ASSERT_TRUE(MDIForm1::exists());
    EXPECT_TRUE(MDIForm1::instance()->isVisible());
    EXPECT_EQ(MDIForm1::instance()->windowTitle(), " Quillon");
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(Startup, FailedHandOverShowsTwoMessagesThenTheLogin)
{
    auto login = start(kTen.join("{}") + "【】Provider=SQLite;Password=pw9;Data Source=" + tempPath("gone.db") + "【】0");
    ASSERT_EQ(msgs->shown().size(), 2);
    EXPECT_EQ(msgs->shown()[0].title, "信息文本");
    // The first message describes the failure but must not show the connection string's password.
    EXPECT_FALSE(msgs->shown()[0].text.contains("pw9"));
    EXPECT_EQ(msgs->shown()[1].text, "数据库连接失败!");
    EXPECT_EQ(msgs->shown()[1].title, "连接提示");
    ASSERT_FALSE(login.isNull());
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->Label1->text(), "V1.0版");
    // The user fields are taken even though the connection failed.
    EXPECT_EQ(CurrentUser.UserCode, "A");
    EXPECT_FALSE(MDIForm1::exists());
}

TEST_F(Startup, ShortHandOverIsRefusedAndTheLoginShows)
{
    auto login = start("A{}B【】Provider=SQLite;Data Source=" + dbPath());
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->shown()[0].text.contains("启动参数不完整"));
    ASSERT_FALSE(login.isNull());
    EXPECT_TRUE(login->isVisible());
}

TEST_F(Startup, NoSettingsBuildAnEmptyStringThatFails)
{
    auto login = start(QString());
    EXPECT_TRUE(login->isVisible());
    EXPECT_TRUE(msgs->shown().isEmpty());
    // With no settings, the connection string is built from empty values and fails with the usual
    // two messages.
    EXPECT_FALSE(login->ConnectDatabase(QString()));
    EXPECT_EQ(ConnectionString,
              "Provider=SQLOLEDB.1;Password=;Persist Security Info=False;User ID=;Initial Catalog='';Data Source=''");
    ASSERT_EQ(msgs->shown().size(), 2);
    EXPECT_EQ(msgs->shown()[1].text, "数据库连接失败!");
}

// The run command's settings for the demo database: written only where the user has
// no database settings (or, asked for the demo, where they name another SQLite file),
// readable whatever the folder's name holds, nothing else of the file lost, and the
// database the console will open said.
TEST_F(Startup, DemoSettingsPointAtTheDemoDatabase)
{
    const QString ini = SettingsLocation("Ortavo2011");
    struct Run {
        bool ok;
        QString out;
    };
    auto runScript = [](const QString& db, bool demo = false) {
        QProcess p;
        QStringList args = {QStringLiteral(QUILLON_SOURCE_DIR) + "/scripts/demo-settings.sh"};
        if (demo)
            args << "--demo";
        p.start("bash", args << db);
        // Counts as a success only if the script ends within ten seconds, exits normally and
        // returns code 0.
        const bool done = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit;
        return Run{done && p.exitCode() == 0, QString::fromUtf8(p.readAllStandardOutput())};
    };
    auto iniText = [&] {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The folder name holds a comma, semicolon, backslash, quote, space and Chinese text, which
    // the written setting must survive.
    const QString folder = tempPath("demo a,b;c\\d\"e 演示");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString db = folder + "/ortavo-demo.db";
    ASSERT_TRUE(QFile::copy(dbPath(), db));

    QFile::remove(ini);
    SaveSetting("Ortavo2011", "Quillon", "SuperUserName", "boss");
    Run run = runScript(db);
    ASSERT_TRUE(run.ok);
    EXPECT_TRUE(run.out.contains("Database: the SQLite file " + db + "\n")) << run.out.toStdString();
    EXPECT_EQ(GetSetting("Ortavo2011", "Quillon", "SuperUserName"), "boss");
    EXPECT_EQ(GetSetting("Ortavo2011", "DBConfig", "Svr"), db);
    Db::DbConnection().close();
    ConnectionString = ConnectionStringFromSettings();
    // Reopens the connection from the rewritten settings to show that the file they name opens.
    EXPECT_TRUE(OpenConnection()) << msgs->last().toStdString();
    EXPECT_EQ(count("[Group]"), 0);

    // Another checkout's database that is there is kept and named, unless the demo is asked for.
    const QString other = tempPath("other-checkout.db");
    ASSERT_TRUE(QFile::copy(dbPath(), other));
    SaveSetting("Ortavo2011", "DBConfig", "Svr", other);
    run = runScript(db);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(GetSetting("Ortavo2011", "DBConfig", "Svr"), other);
    EXPECT_TRUE(run.out.contains("Database: the SQLite file " + other + "\n")) << run.out.toStdString();
    // Without --demo, an existing SQLite file is kept, and the output tells how to open the demo
    // instead.
    EXPECT_TRUE(run.out.contains("./run.sh --demo opens " + db)) << run.out.toStdString();
    run = runScript(db, true);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(GetSetting("Ortavo2011", "DBConfig", "Svr"), db);
    EXPECT_EQ(GetSetting("Ortavo2011", "Quillon", "SuperUserName"), "boss");
    EXPECT_TRUE(run.out.contains("Database: the SQLite file " + db + "\n")) << run.out.toStdString();

    // Settings of the user's own server are left alone, asked for the demo or not; the
    // password is never shown.
    QFile::remove(ini);
    SaveSetting("Ortavo2011", "DBConfig", "Svr", "db-server");
    SaveSetting("Ortavo2011", "DBConfig", "DBname", "ortavo");
    SaveSetting("Ortavo2011", "DBConfig", "PWD", "pw9");
    const QByteArray before = iniText();
    run = runScript(db);
    EXPECT_TRUE(run.ok);
    EXPECT_TRUE(run.out.contains("Database: ortavo on the SQL Server db-server\n")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("pw9"));
    // With --demo, server settings make the script fail, and the comparison below checks the file
    // is left byte for byte.
    EXPECT_FALSE(runScript(db, true).ok);
    EXPECT_EQ(iniText(), before);
    QFile::remove(ini);
}
