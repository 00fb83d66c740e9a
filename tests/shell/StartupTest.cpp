#include "support/Fixture.h"

#include "platform/Settings.h"
#include "shell/CommandLine.h"
#include "shell/Connection.h"
#include "app/MDIForm1.h"
#include "app/frmLogin.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>

using namespace testsupport;

namespace {
const QStringList kTen = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};

class Startup : public DbTest {
protected:
    void TearDown() override
    {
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
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return login;
    }
};
}  // namespace

TEST(HandOverTest, SplitsOnTheTwoSeparators)
{
    auto h = ParseHandOver(kTen.join("{}") + "{}K{}L【】Provider=SQLite;Data Source=x【】third【】fourth");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->fields, kTen);
    EXPECT_EQ(h->connection, "Provider=SQLite;Data Source=x");
    auto blanks = ParseHandOver(" A {}B{}C{}D{}E{}F{}G{}H{}I{}J 【】conn【】");
    ASSERT_TRUE(blanks);
    EXPECT_EQ(blanks->fields[0], " A ");
    EXPECT_EQ(blanks->fields[9], "J ");
    QString reason;
    EXPECT_FALSE(ParseHandOver(kTen.join("{}") + "【】conn", &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(ParseHandOver("A{}B{}C【】conn【】x", &reason));
}

TEST_F(Startup, HandOverOpensTheMainWindowWithoutTheLogin)
{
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
    EXPECT_FALSE(msgs->shown()[0].text.contains("pw9"));
    EXPECT_EQ(msgs->shown()[1].text, "数据库连接失败!");
    EXPECT_EQ(msgs->shown()[1].title, "连接提示");
    ASSERT_FALSE(login.isNull());
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->Label1->text(), "V1.0版");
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
    EXPECT_FALSE(login->ConnectDatabase(QString()));
    EXPECT_EQ(ConnectionString,
              "Provider=SQLOLEDB.1;Password=;Persist Security Info=False;User ID=;Initial Catalog='';Data Source=''");
    ASSERT_EQ(msgs->shown().size(), 2);
    EXPECT_EQ(msgs->shown()[1].text, "数据库连接失败!");
}

// The run command's settings for the demo database: written only where the user has
// no database settings, readable whatever the folder's name holds, and nothing else of
// the file lost.
TEST_F(Startup, DemoSettingsPointAtTheDemoDatabase)
{
    const QString ini = SettingsLocation("Ortavo2011");
    auto runScript = [](const QString& db) {
        QProcess p;
        p.start("bash", {QStringLiteral(QUILLON_SOURCE_DIR) + "/scripts/demo-settings.sh", db});
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    const QString folder = tempPath("demo a,b;c\\d\"e 演示");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString db = folder + "/ortavo-demo.db";
    ASSERT_TRUE(QFile::copy(dbPath(), db));

    QFile::remove(ini);
    SaveSetting("Ortavo2011", "Quillon", "SuperUserName", "boss");
    ASSERT_TRUE(runScript(db));
    EXPECT_EQ(GetSetting("Ortavo2011", "Quillon", "SuperUserName"), "boss");
    EXPECT_EQ(GetSetting("Ortavo2011", "DBConfig", "Svr"), db);
    Db::DbConnection().close();
    ConnectionString = ConnectionStringFromSettings();
    EXPECT_TRUE(OpenConnection()) << msgs->last().toStdString();
    EXPECT_EQ(count("[Group]"), 0);

    // Settings of the user's own are left alone.
    QFile::remove(ini);
    SaveSetting("Ortavo2011", "DBConfig", "Svr", "db-server");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    ASSERT_TRUE(runScript(db));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    QFile::remove(ini);
}
