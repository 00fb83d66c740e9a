/*
 * End-to-end check that a group's ticks decide a post's menu. It logs in as one user, creates
 * group G09 in the groups window, ticks two menu items and gives the group to post 31. It then
 * switches user through 注销 and expects only those two items enabled for the new user. The helpers
 * find tree nodes by text and fill the login form.
 */
#include "support/ShellFixture.h"

#include "permissions/frmRole.h"
#include "shell/WindowHost.h"

using namespace testsupport;

namespace {
class RightsEndToEnd : public ShellTest {
protected:
    // Returns the first node whose column-0 text matches. When none does, it records a failure and
    // returns null, so callers assert on the result.
    static Node* nodeWithText(TreeView* tree, const QString& text)
    {
        for (Node* n : tree->AllNodes())
            if (n->text(0) == text)
                return n;
        ADD_FAILURE() << "no node " << text.toStdString();
        return nullptr;
    }
    // Used both for the first login and for the login window that the user switch shows.
    static void logInAs(frmLogin* w, const QString& user, const QString& password)
    {
        Type(w->TxtUser, user);
        Type(w->txtPassword, password);
        Click(w->cmdOK);
    }
};
}  // namespace

// A group made in the groups window decides the menu of the post it is given to.
TEST_F(RightsEndToEnd, AGroupsTicksBecomeThePostsMenu)
{
    // Gives 1006 a known password so the switch of user can log her in.
    exec("update 员工档案 set 帐号密码='5678' where 工号='1006'");  // 陈静, 财务部经理 (post 31)
    auto login = start();
    logInAs(login, "1001", "1234");
    login->List1->setCurrentRow(0);
    QTest::keyClick(login->List1, Qt::Key_Return);
    settle();
    MDIForm1* main = mainWindow();
    ASSERT_TRUE(main);

    main->MenuItem("组策略")->trigger();
    auto* role = static_cast<frmRole*>(OpenInstance(frmRole::ClassName()));
    ASSERT_TRUE(role);
    Click(role->Command1);  // 新增
    Type(role->Text1, "G09");
    Type(role->Text2, "科目维护");
    Type(role->Text4, "1");
    Click(role->Command2);  // 确定
    ASSERT_EQ(count("[Group]", "GroupID='G09'"), 1) << msgs->texts().join('|').toStdString();
    for (const char* item : {"基础信息设置", "会计科目设置"}) {
        Node* n = nodeWithText(role->TreeView1, QString::fromUtf8(item));
        ASSERT_TRUE(n);
        n->setCheckState(0, Qt::Checked);  // the user's tick
    }
    // Each tick is expected to be stored at once, one row per item, with no separate save.
    EXPECT_EQ(count("GroupPrivilege", "GroupID='G09' and Popedom=1 and Memo='Quillon'"), 2);

    Node* dept = role->TreeView2->NodeByKey("$3");
    ASSERT_TRUE(dept);
    emit role->TreeView2->NodeClick(dept);  // posts appear on the first click
    Node* post = role->TreeView2->NodeByKey("G31");
    ASSERT_TRUE(post);
    role->TreeView2->setSelectedItem(post);
    Click(role->Command5);  // 添加
    Click(role->Command7);  // 保存
    EXPECT_EQ(count("岗位权限设置", "组代号='G09' and 岗位代号='31' and 授权=1"), 1);

    // 陈静 logs in through a switch of user: her post now has exactly these commands.
    modal->then([&](QWidget* w) { logInAs(static_cast<frmLogin*>(w), "1006", "5678"); });
    main->MenuItem("注销")->trigger();
    settle();
    EXPECT_EQ(CurrentUser.UserCode, "1006");
    EXPECT_EQ(CurrentUser.PostCode, "31");
    // These items must stay enabled for any user, so they are left out of the exact comparison and
    // checked on their own below.
    const QStringList exempt = {"注销", "关于", "关于软件", "联系我们", "退出", "退出系统", "其它模块"};
    QStringList enabled;
    for (QAction* a : main->MenuItems())
        if (!a->isSeparator() && !exempt.contains(a->objectName()) && a->isEnabled())
            enabled << a->objectName();
    enabled.sort();
    EXPECT_EQ(enabled, QStringList({"会计科目设置", "基础信息设置"}));
    for (const QString& e : exempt)
        if (QAction* a = main->MenuItem(e))
            EXPECT_TRUE(a->isEnabled()) << e.toStdString();
}
