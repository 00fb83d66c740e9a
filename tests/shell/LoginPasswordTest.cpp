// The password is compared character for character on both databases.
#include "support/ColumnBoxes.h"
#include "support/ShellFixture.h"
#include "support/SqlServerStandIn.h"

#include "platform/core/Settings.h"

using namespace testsupport;

namespace {
class LoginPassword : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        exec("update 员工档案 set 帐号密码=? where 工号=?", {"Secret9", "1001"});
    }
    static QStringList tried()
    {
        return {"secret9", "SECRET9", "Secret", "Ｓｅｃｒｅｔ９", "Secret9x"};
    }
};
}  // namespace

TEST_F(LoginPassword, OnlyTheExactPasswordLogsIn)
{
    auto w = start();
    for (const QString& password : tried()) {
        msgs->clear();
        logIn(w, "1001", password);
        EXPECT_EQ(msgs->texts(), QStringList({"用户名或密码不正确,请重新输入!"})) << password.toStdString();
    }
    msgs->clear();
    logIn(w, "1001", " Secret9 ");  // the typed password loses its surrounding blanks, as always
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_TRUE(w->List1->isVisible());
}

// On SQL Server the collation compares without case: the password must not be compared
// there. The login reads by staff number and compares itself.
TEST_F(LoginPassword, OnSqlServerThePasswordIsNotComparedByTheServer)
{
    SqlServerStandIn server;
    pointSettingsAtStandIn();
    auto w = start();
    server.clear();
    for (const QString& password : tried()) {
        msgs->clear();
        logIn(w, "1001", password);
        EXPECT_EQ(msgs->texts(), QStringList({"用户名或密码不正确,请重新输入!"})) << password.toStdString();
    }
    ASSERT_EQ(Db::DbConnection().dialect(), Db::Dialect::SqlServer);
    for (const QString& sql : server.statements())
        if (sql.contains("员工档案") && !sql.contains("岗位员工new"))
            EXPECT_FALSE(sql.contains("帐号密码=") || sql.contains("帐号密码 =")) << sql.toStdString();
    EXPECT_TRUE(server.statements().contains("Select 帐号密码 From 员工档案 Where 工号 =?"));
    msgs->clear();
    logIn(w, "1001", "Secret9");
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_TRUE(w->List1->isVisible());
    Db::DbConnection().close();
}

TEST_F(LoginPassword, TheBoxesHoldWhatTheColumnsHold)
{
    auto w = start();
    w->show();
    QApplication::setActiveWindow(w);
    ExpectBoxHoldsColumn(w->TxtUser, "员工档案", "工号");
    ExpectBoxHoldsColumn(w->txtPassword, "员工档案", "帐号密码");
}
