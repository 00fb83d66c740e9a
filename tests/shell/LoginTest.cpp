/*
 * Drives the login window through the fixture's start and logIn and checks the outcome: the
 * captured message boxes in msgs, the fields of CurrentUser, whether the main window exists, and
 * the count of program ends in programEnds. The cases cover empty and wrong input, injection text,
 * one or two posts, the super user and its settings, a null in a post row, and a failed connection
 * or cancel, which end the program. Tests that log in keep the window returned by start and may
 * log in with it several times, clearing msgs between tries.
 */
#include "support/ShellFixture.h"

#include "platform/core/Settings.h"
#include "shell/ProgramEnd.h"

using namespace testsupport;

namespace {
// The shell fixture as it stands; the login needs no extra setup.
class Login : public ShellTest {};

// The list's texts in row order. They are compared sorted, and used unsorted to find a row's
// index.
QStringList items(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
}  // namespace

TEST_F(Login, EmptyUserThenEmptyPasswordAreRefusedInTurn)
{
    auto w = start();
    // The user name is checked before the password, and each empty field gives its own message
    // without going further.
    logIn(w, "", "1234");
    logIn(w, "1001", "");
    // Blanks are a user name: the check goes on to the employee table.
    logIn(w, "  ", "1234");
    // "  " passes the emptiness check but matches no employee, so it gets the same message as a
    // wrong password.
    ASSERT_EQ(msgs->texts(), QStringList({"用户名不能为空!", "密码不能为空!", "用户名或密码不正确,请重新输入!"}));
    for (const ShownMessage& m : msgs->shown()) {
        EXPECT_EQ(m.icon(), vb::vbInformation);
        EXPECT_EQ(m.title, "Quillon");
    }
    EXPECT_FALSE(MDIForm1::exists());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Login, ThePasswordShowsAsStars)
{
    auto w = start();
    Type(w->txtPassword, "1234");
    EXPECT_EQ(w->txtPassword->displayText(), "****");
}

TEST_F(Login, WrongPasswordsAndInjectionLogNobodyIn)
{
    // Counted before the attempts, so a statement smuggled in through a box would show as a change
    // in the count at the end.
    const int employees = count("员工档案");
    const QList<QPair<QString, QString>> cases = {
        {"1001", "wrong"},
        {"1001", "' or '1'='1"},
        {"' or '1'='1", "' or '1'='1"},
        {"1001' --", "x"},
        {"1001'; delete from 员工档案; --", "1234"},
        {" 1001", "1234"},  // the staff number is taken as typed
        {"1004", "x"},      // no password on file
    };
    auto w = start();
    for (const auto& [user, password] : cases) {
        msgs->clear();
        logIn(w, user, password);
        EXPECT_EQ(msgs->texts(), QStringList({"用户名或密码不正确,请重新输入!"})) << user.toStdString();
        // A refused login leaves no user behind, not even partly filled.
        EXPECT_EQ(CurrentUser.UserCode, "");
    }
    EXPECT_FALSE(MDIForm1::exists());
    // No post list appears for a refused login.
    EXPECT_FALSE(w->List1->isVisible());
    EXPECT_EQ(count("员工档案"), employees);
}

TEST_F(Login, TwoPostsAreListedAndTheChosenOneFillsTheUser)
{
    auto w = start();
    logIn(w, "1001", "1234");
    EXPECT_TRUE(msgs->shown().isEmpty());
    ASSERT_TRUE(w->List1->isVisible());
    EXPECT_TRUE(w->Label2->isVisible());
    EXPECT_EQ(w->Label2->text(), "请您选择要登录的岗位");
    // The test checks only which posts are listed, so the list is sorted before it is compared.
    QStringList listed = items(w->List1);
    listed.sort();
    EXPECT_EQ(listed, QStringList({"收费组 收费组组长(兼职)", "综合管理部 信息系统管理员(主要)"}));
    ASSERT_EQ(w->PostList.size(), 2u);
    EXPECT_FALSE(MDIForm1::exists());

    const int row = items(w->List1).indexOf("收费组 收费组组长(兼职)");
    QListWidgetItem* item = w->List1->item(row);
    // The post is made current and clicked before the double-click picks it, as a user's selection
    // would.
    w->List1->setCurrentItem(item);
    QApplication::processEvents();
    const QPoint at = w->List1->visualItemRect(item).center();
    QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->List1->viewport(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_EQ(CurrentUser.fields(),
              QStringList({"1001", "张伟", "13", "收费组", "131", "收费组组长", "04", "班组", "01", "管理岗"}));
    ASSERT_TRUE(mainWindow());
    EXPECT_TRUE(mainWindow()->isVisible());
    EXPECT_TRUE(mainWindow()->isMaximized());
    // The login window may already be deleted or only hidden; either way it is gone from view.
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    // The first login applies the post's rights: 131 belongs to the finance group only.
    EXPECT_TRUE(enabled("基础信息设置"));
    EXPECT_TRUE(enabled("会计科目设置"));
    EXPECT_FALSE(enabled("票据类型设置"));
    EXPECT_FALSE(enabled("流程设置"));
    // A successful login does not end the program.
    EXPECT_EQ(programEnds, 0);
}

TEST_F(Login, GoingBackToTheUserBoxWithdrawsTheListAndEnterLogsIn)
{
    auto w = start();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    logIn(w, "1001", "1234");
    ASSERT_TRUE(w->List1->isVisible());
    // A double-click or Enter with nothing chosen is ignored.
    w->List1->setCurrentRow(-1);
    QTest::keyClick(w->List1, Qt::Key_Return);
    EXPECT_FALSE(MDIForm1::exists());
    EXPECT_TRUE(w->List1->isVisible());

    // Returning to the user box withdraws the list and its label.
    w->TxtUser->setFocus();
    EXPECT_FALSE(w->List1->isVisible());
    EXPECT_FALSE(w->Label2->isVisible());
    // Enter in the user box moves on to the password and keeps the typed name.
    QTest::keyClick(w->TxtUser, Qt::Key_Return);
    EXPECT_TRUE(w->txtPassword->hasFocus());
    EXPECT_EQ(w->TxtUser->text(), "1001");
    // Enter after the password logs in at once: the posts to choose from come.
    QTest::keyClick(w->txtPassword, Qt::Key_Return);
    EXPECT_TRUE(w->List1->isVisible());
    EXPECT_TRUE(w->List1->hasFocus());
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(Login, OnePostIsTakenAtOnceAndPasswordBlanksDoNotMatter)
{
    auto w = start();
    // The surrounding blanks of the password are dropped, and with only one post the login goes on
    // without a list.
    logIn(w, "1002", " 1234 ");
    settle();
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(CurrentUser.fields(),
              QStringList({"1002", "李娜", "3", "财务部", "32", "会计", "02", "职能部门", "02", "专业技术岗"}));
    ASSERT_TRUE(mainWindow());
    EXPECT_TRUE(mainWindow()->isVisible());
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

TEST_F(Login, AnEmployeeWhoLeftHasNoPost)
{
    auto w = start();
    logIn(w, "1003", "1234");
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->last(), "对不起，您没有岗位，请选择系统管理员");
    // This box has no icon and only an OK button, unlike the informational boxes of a wrong
    // password.
    EXPECT_EQ(msgs->shown()[0].icon(), 0);
    EXPECT_EQ(msgs->shown()[0].buttons(), vb::vbOKOnly);
    EXPECT_FALSE(MDIForm1::exists());
}

TEST_F(Login, TheSuperUserNeedsNoEmployeeAndGetsEveryCommand)
{
    const QString name = SuperUserName(), password = SuperUserPassword();
    ASSERT_EQ(name.size(), 2);
    auto w = start();
    // Another case or a trailing blank is a staff number.
    logIn(w, name.toUpper(), password);
    logIn(w, name + " ", password);
    EXPECT_EQ(msgs->texts(), QStringList({"用户名或密码不正确,请重新输入!", "用户名或密码不正确,请重新输入!"}));
    logIn(w, name, password);
    settle();
    EXPECT_EQ(CurrentUser.UserCode, "超级用户");
    // The super user has a code only; the nine fields after it are all empty.
    EXPECT_EQ(CurrentUser.fields().mid(1), QStringList(9, QString()));
    ASSERT_TRUE(mainWindow());
    // Every visible command of the main window is enabled for the super user.
    for (QAction* a : mainWindow()->MenuItems())
        EXPECT_TRUE(a->isEnabled() || !a->isVisible()) << a->objectName().toStdString();
    // No message box may show the password.
    for (const ShownMessage& m : msgs->shown())
        EXPECT_FALSE(m.text.contains(password));
}

TEST_F(Login, TheSuperUserComesFromTheSettings)
{
    SaveSetting("Ortavo2011", "Quillon", "SuperUserName", "zz");
    SaveSetting("Ortavo2011", "Quillon", "SuperUserPassword", "an0ther-Secret");
    auto w = start();
    // A password other than the one saved in the settings is refused for the configured name.
    logIn(w, "zz", "plumbarkotes7391");
    EXPECT_EQ(msgs->texts(), QStringList({"用户名或密码不正确,请重新输入!"}));
    logIn(w, "zz", "an0ther-Secret");
    EXPECT_EQ(CurrentUser.UserCode, "超级用户");
    EXPECT_TRUE(MDIForm1::exists());
}

TEST_F(Login, ANullInAPostRowIsReportedAndTheWindowStays)
{
    // The post category 02 belongs to 1002's post, so the login meets the null while it reads the
    // post.
    exec("update 岗位类别 set 岗位类别名称 = NULL where 岗位类别编号 = '02'");
    auto w = start();
    logIn(w, "1002", "1234");
    ASSERT_EQ(msgs->shown().size(), 1);
    // The null is reported as error 94, and the login window stays open without ending the
    // program.
    EXPECT_EQ(msgs->last(), "94 无效使用 Null");
    EXPECT_EQ(msgs->shown()[0].title, "Quillon");
    EXPECT_EQ(msgs->shown()[0].icon(), vb::vbInformation);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(MDIForm1::exists());
    EXPECT_EQ(programEnds, 0);
}

TEST_F(Login, AFailedConnectionOrCancelEndsTheProgram)
{
    auto w = start();
    pointSettingsAt(tempPath("missing/none.db"));
    logIn(w, "1001", "1234");
    // The failed connection gives two boxes, the error and then "数据库连接失败!", and ends the program
    // once.
    ASSERT_EQ(msgs->shown().size(), 2);
    EXPECT_EQ(msgs->shown()[0].title, "信息文本");
    EXPECT_EQ(msgs->shown()[1].text, "数据库连接失败!");
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(MDIForm1::exists());

    // The handler is set again before each further start, so each end is counted.
    SetEndProgramHandler([this] { ++programEnds; });
    auto again = start();
    Click(again->cmdCancel);
    EXPECT_EQ(programEnds, 2);
    SetEndProgramHandler([this] { ++programEnds; });
    auto third = start();
    third->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(third));
    // Escape in the user box ends the program just as Cancel does.
    QTest::keyClick(third->TxtUser, Qt::Key_Escape);
    EXPECT_EQ(programEnds, 3);
}

// The post list comes with a post highlighted, the one the next Enter logs in with.
TEST_F(Login, ThePostListShowsThePostEnterTakes)
{
    auto w = start();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Keys go to whichever widget has the focus, so the test follows the focus as a keyboard user
    // would.
    auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    QTest::keyClicks(QApplication::focusWidget(), "1001");
    key(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "1234");
    key(Qt::Key_Return);
    ASSERT_TRUE(w->List1->isVisible());
    ASSERT_TRUE(w->List1->hasFocus());
    QListWidgetItem* shown = w->List1->currentItem();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isSelected());
    // The first row is both current and selected, so the Enter that follows takes it.
    EXPECT_EQ(w->List1->row(shown), 0);
    const QString post = shown->text();
    key(Qt::Key_Return);
    settle();
    ASSERT_TRUE(mainWindow());
    // The post text up to its parenthesis is the department and post name. For example, "收费组
    // 收费组组长(兼职)" gives "收费组 收费组组长".
    EXPECT_EQ(CurrentUser.DeptName + " " + CurrentUser.PostName, post.left(post.indexOf('(')));
}
