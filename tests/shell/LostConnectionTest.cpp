// The server goes away: a dropped connection and a server that cannot be reached, as
// FreeTDS reports them through the stand-in driver. The user is told in Chinese what
// happened and the way back; a re-open that fails leaves the connection as it was.
#include "support/ShellFixture.h"
#include "support/OtherAdmin.h"
#include "support/SqlServerStandIn.h"

#include "app/WindowTable.h"
#include "invoicing/frm票据类型设置.h"
#include "platform/core/Settings.h"
#include "platform/program/Shell.h"
#include "shell/Connection.h"
#include "shell/ProgramEnd.h"
#include "workflows/frm报销审批路径设置.h"

using namespace testsupport;
using ConnectFailure = SqlServerStandIn::ConnectFailure;

namespace {

const QString kLost = "与数据库服务器的连接已断开，操作没有执行。请通过“注销”重新登录（或重新启动程序）后再试。";
const QString kLostWrite = "与数据库服务器的连接已断开，修改可能已经保存，也可能没有保存。请通过“注销”重新登录"
                           "（或重新启动程序），再重新打开窗口查看是否已经保存。";
const QString kReadFailed = "[FreeTDS][SQL Server]Read from the server failed";
const QString kLinkFailure = "[FreeTDS][SQL Server]Communication link failure";
const QString kUnavailable = "[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does not exist "
                             "[FreeTDS][SQL Server]Unable to connect to data source";
constexpr int kUnspecified = -2147467259;

class LostConnection : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        server_ = std::make_unique<SqlServerStandIn>();
        pointSettingsAtStandIn();
        ASSERT_TRUE(server_->open(dbPath())) << msgs->last().toStdString();
        server_->clear();
    }
    void TearDown() override
    {
        SetBusyPointerObserver({});
        ShellTest::TearDown();
        server_.reset();
    }
    SqlServerStandIn& server() { return *server_; }
    // The error a statement fails with; fails the test when it does not.
    static AppError failure(const std::function<void()>& statement)
    {
        try {
            statement();
        } catch (const AppError& e) {
            return e;
        }
        ADD_FAILURE() << "the statement did not fail";
        return AppError(0, QString());
    }
    static void close(Form* f)
    {
        if (!f)
            return;
        f->setProperty("closingWithoutQuestions", true);
        f->frame()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    std::unique_ptr<SqlServerStandIn> server_;
};

}  // namespace

// The first statement after the drop meets FreeTDS's 20004, every later one the driver
// manager's "Communication link failure": both are a lost connection. A write that went
// out alone may have been saved; one that never left, or one inside a transaction (which
// the server rolls back), was not.
TEST_F(LostConnection, EachStatementOnADroppedConnectionIsALostConnection)
{
    const QString update = "update FWXZK set FWXZ_XZ = ? where FWXZ_DH = ?";
    struct Case {
        const char* name;
        std::function<void()> before;  // on the dropped connection, before the statement
        std::function<void()> statement;
        ErrorCause cause;
        int number;
        QString text;
    };
    const Case cases[] = {
        {"a read", {}, [] { Db::Query("select * from FWXZK"); }, ErrorCause::ConnectionLost, 20004, kReadFailed},
        {"a write", {}, [&] { Db::Exec(update, {"x", "01"}); }, ErrorCause::ConnectionLostWrite, 20004, kReadFailed},
        {"an insert", {}, [] { Db::Insert("insert into FWXZK (FWXZ_DH, FWXZ_XZ) values (?, ?)", {"09", "x"}, "FWXZ_ID"); },
         ErrorCause::ConnectionLostWrite, 20004, kReadFailed},
        {"a write after a read found the drop", [] { Db::Exists("select * from FWXZK"); },
         [&] { Db::Exec(update, {"x", "01"}); }, ErrorCause::ConnectionLost, kUnspecified, kLinkFailure},
        {"a transaction", {}, [&] {
             Db::Transaction t;
             Db::Exec(update, {"x", "01"});
             t.commit();
         }, ErrorCause::ConnectionLost, 20004, kReadFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server().open(dbPath()));
        server().dropConnection();
        if (c.before)
            failure(c.before);
        const AppError e = failure(c.statement);
        EXPECT_EQ(e.cause(), c.cause);
        EXPECT_EQ(e.number(), c.number);
        EXPECT_EQ(e.description(), c.text);
        EXPECT_EQ(UserDescription(e), (c.cause == ErrorCause::ConnectionLost ? kLost : kLostWrite) + "\r\n" + c.text);
    }
    // Every wording of the program carries it, the driver's text on its own line.
    const AppError lost(20004, kReadFailed, ErrorCause::ConnectionLost);
    for (ErrorWording wording : {ErrorWording::NumberDescription, ErrorWording::NumberSpaceText, ErrorWording::TextOnly,
                                 ErrorWording::NumberDescriptionOneLine, ErrorWording::CodeDescriptionOneLine,
                                 ErrorWording::NumberLineText, ErrorWording::NumberShortDescription})
        EXPECT_TRUE(ErrorText(lost, wording).endsWith(kLost + "\r\n" + kReadFailed)) << int(wording);
    OtherAdmin file(dbPath());
    EXPECT_EQ(file.scalar("select count(*) from FWXZK where FWXZ_XZ = 'x' or FWXZ_DH = '09'").toInt(), 0);
}

// A window that re-opens the connection while the server refuses everything keeps the
// connection it had: once the server answers, the other windows read on, instead of
// finding the connection closed ("3704 对象关闭时，不允许操作。").
TEST_F(LostConnection, AReopenThatFailsLeavesTheConnectionAsItWas)
{
    const int bills = count("票据类型");
    ASSERT_GT(bills, 0);
    server().refuse(" ", 20004);
    Form* paths = FindWindowBinding("报销审批路径设置")->open();
    QApplication::processEvents();
    ASSERT_FALSE(msgs->shown().isEmpty());
    EXPECT_EQ(msgs->shown()[0].title, "信息文本");
    EXPECT_TRUE(msgs->shown()[0].text.startsWith("错误信息：与数据库服务器的连接已断开")) << msgs->shown()[0].text.toStdString();
    close(paths);
    server().refuse({}, 0);
    msgs->clear();
    auto* w = OpenWindow<frm票据类型设置>();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" / ").toStdString();
    EXPECT_EQ(w->MSFlexGrid1->Rows() - 1, bills);
}

// The server restarted (the old connection is dead) and cannot be reached yet: the window
// that re-opens says so by the server's name; the others say the connection is lost, not
// that it is closed. Once the server answers, a re-open takes a new connection for all.
TEST_F(LostConnection, ReopeningWhileTheServerIsAwayThenBack)
{
    server().dropConnection();
    server().failConnections(ConnectFailure::Unreachable);
    Form* paths = FindWindowBinding("报销审批路径设置")->open();
    QApplication::processEvents();
    ASSERT_EQ(msgs->shown().size(), 1) << msgs->texts().join(" / ").toStdString();
    EXPECT_EQ(msgs->shown()[0].text,
              "错误信息：无法连接到数据库服务器“standin”：服务器不存在或没有响应。请检查服务器名称是否正确、网络是否连通、"
              "服务器及其数据库服务是否已经启动。操作没有执行。服务器恢复后，请通过“注销”重新登录（或重新启动程序）。\r\n" +
                  kUnavailable);
    close(paths);
    msgs->clear();
    Form* bills = FindWindowBinding("票据类型设置")->open();
    QApplication::processEvents();
    EXPECT_EQ(msgs->texts(), QStringList({"错误号：" + QString::number(kUnspecified) + "\r\n错误描述：" + kLost + "\r\n" + kLinkFailure}));
    close(bills);

    server().failConnections(ConnectFailure::None);
    msgs->clear();
    paths = FindWindowBinding("报销审批路径设置")->open();
    QApplication::processEvents();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" / ").toStdString();
    close(paths);
    auto* w = OpenWindow<frm票据类型设置>();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" / ").toStdString();
    EXPECT_EQ(w->MSFlexGrid1->Rows() - 1, OtherAdmin(dbPath()).scalar("select count(*) from 票据类型").toInt());
}

// The server is back but now refuses the login (its password changed meanwhile): the
// window that re-opens says so, and that the settings, not waiting, will mend it.
TEST_F(LostConnection, AReopenTheServerRefusesSaysToMendTheSettings)
{
    server().dropConnection();
    server().failConnections(ConnectFailure::LoginRefused);
    Form* paths = FindWindowBinding("报销审批路径设置")->open();
    QApplication::processEvents();
    ASSERT_EQ(msgs->shown().size(), 1) << msgs->texts().join(" / ").toStdString();
    EXPECT_EQ(msgs->shown()[0].text,
              "错误信息：数据库服务器“standin”拒绝了登录账号“sa”：账号或密码不正确，或账号已被停用。"
              "请检查数据库设置中的登录账号和密码。操作没有执行。改正数据库设置后，请通过“注销”重新登录（或重新启动程序）。\r\n"
              "[FreeTDS][SQL Server]Login failed for user 'sa'. [FreeTDS][SQL Server]Unable to connect to data source");
    close(paths);
    server().failConnections(ConnectFailure::None);
}

// The login against a server that is not there, or that refuses the login or has no such
// database: the first box says what happened, names the server of the settings (and the
// login and database where they are the cause; never the password) and what to check, the driver's text on
// its own line; then "数据库连接失败!" and the program ends, as before. The busy pointer is
// up while the open waits, and down before the first box.
TEST_F(LostConnection, TheLoginsFailedConnectionSaysWhatHappenedByTheServersName)
{
    struct Case {
        ConnectFailure how;
        QString text;
    };
    const Case cases[] = {
        {ConnectFailure::Unreachable,
         "错误信息：无法连接到数据库服务器“standin”：服务器不存在或没有响应。请检查服务器名称是否正确、网络是否连通、"
         "服务器及其数据库服务是否已经启动。\r\n" + kUnavailable},
        {ConnectFailure::TimedOut,
         "错误信息：连接数据库服务器“standin”超时：服务器没有在规定时间内应答。请检查网络是否连通、服务器是否正常运行，"
         "稍后再试。\r\n[FreeTDS][SQL Server]Timeout expired [FreeTDS][SQL Server]Unable to connect to data source"},
        {ConnectFailure::UnknownHost,
         "错误信息：找不到数据库服务器“standin”：无法识别这个服务器名称。请检查数据库设置中的服务器名称是否正确，"
         "以及本机的网络和域名解析设置。\r\n[FreeTDS][SQL Server]Unable to connect to data source "
         "[FreeTDS][SQL Server]Unknown host machine name."},
        // The server answers and refuses: the records end in "Unable to connect", which
        // must not make it an unreachable server.
        {ConnectFailure::LoginRefused,
         "错误信息：数据库服务器“standin”拒绝了登录账号“sa”：账号或密码不正确，或账号已被停用。"
         "请检查数据库设置中的登录账号和密码。\r\n[FreeTDS][SQL Server]Login failed for user 'sa'. "
         "[FreeTDS][SQL Server]Unable to connect to data source"},
        {ConnectFailure::NoDatabase,
         "错误信息：数据库服务器“standin”上没有数据库“" + dbPath() + "”，或登录账号“sa”无权打开它。"
         "请检查数据库设置中的数据库名称和登录账号。\r\n[FreeTDS][SQL Server]Cannot open database \"" + dbPath() +
             "\" requested by the login. The login failed. [FreeTDS][SQL Server]Login failed for user 'sa'. "
             "[FreeTDS][SQL Server]Unable to connect to data source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        SetEndProgramHandler([this] { ++programEnds; });
        programEnds = 0;
        auto w = start();
        server().failConnections(c.how);
        msgs->clear();
        QStringList pointer;
        SetBusyPointerObserver([&](bool up) { pointer << QString("%1 after %2 boxes").arg(up ? "up" : "down").arg(msgs->shown().size()); });
        logIn(w, "1001", "1234");
        SetBusyPointerObserver({});
        ASSERT_EQ(msgs->shown().size(), 2);
        EXPECT_EQ(msgs->shown()[0].text, c.text);
        EXPECT_EQ(msgs->shown()[0].title, "信息文本");
        EXPECT_EQ(msgs->shown()[1].text, "数据库连接失败!");
        EXPECT_EQ(msgs->shown()[1].title, "连接提示");
        EXPECT_EQ(pointer, QStringList({"up after 0 boxes", "down after 0 boxes"}));
        EXPECT_EQ(programEnds, 1);
        delete w.data();
    }
}

// The pointer is up while the connection opens, not only around it.
TEST_F(LostConnection, TheBusyPointerIsUpWhileTheConnectionOpens)
{
    pointSettingsAt(dbPath());
    bool up = false;
    int seenUp = 0;
    SetBusyPointerObserver([&](bool shown) { up = shown; });
    Db::SetSqliteOpenHook([&](sqlite3*) { seenUp += up ? 1 : 0; });
    auto w = start();
    logIn(w, "1001", "1234");
    Db::SetSqliteOpenHook(CaptureStatements);
    EXPECT_EQ(seenUp, 1);
    EXPECT_FALSE(up);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" / ").toStdString();
}
