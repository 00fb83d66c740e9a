#include "support/Fixture.h"
#include "support/ColumnBoxes.h"
#include "support/ShellFixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"

#include "permissions/frm专项权限设置.h"
#include "platform/input/Input.h"
#include "app/MDIForm1.h"

#include <QClipboard>
#include <QMenu>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

using namespace testsupport;

namespace {
class SpecialPermissions : public DbTest {
protected:
    frm专项权限设置* open()
    {
        auto* w = OpenWindow<frm专项权限设置>(Placement::Separate);
        EXPECT_TRUE(w->isLoaded());
        return w;
    }
    // Picks a type from the drop-down list as the user does.
    static void chooseType(frm专项权限设置* w, const QString& type)
    {
        const int i = w->Combo1->findText(type, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(i, 0) << type.toStdString();
        w->Combo1->setCurrentIndex(i);
        emit w->Combo1->activated(i);
    }
    static QString day(int offset) { return QDate::currentDate().addDays(offset).toString("yyyy-MM-dd 00:00:00"); }
    // Opens the post list of a row's post cell.
    static void openPostList(frm专项权限设置* w, int row)
    {
        ClickCell(w->MSFlexGrid1, row, frm专项权限设置::colPost);
        ASSERT_TRUE(w->Command6->isVisible());
        Click(w->Command6);
    }
};
}  // namespace

namespace {
// The running program: login, main window and menu.
class SpecialPermissionsInTheProgram : public ShellTest {
protected:
    MDIForm1* loggedIn()
    {
        QPointer<frmLogin> login = start();
        logIn(login, "1001", "1234");
        login->List1->setCurrentRow(0);
        QTest::keyClick(login->List1, Qt::Key_Return);
        settle();
        return mainWindow();
    }
    // 注销, then a login taking the listed post (the only one when empty).
    void switchUser(MDIForm1* main, const QString& user, const QString& post = QString())
    {
        modal->then([=](QWidget* w) {
            auto* login = static_cast<frmLogin*>(w);
            logIn(login, user, "1234");
            if (post.isEmpty())
                return;
            for (int i = 0; i < login->List1->count(); ++i)
                if (login->List1->item(i)->text() == post)
                    login->List1->setCurrentRow(i);
            QTest::keyClick(login->List1, Qt::Key_Return);
        });
        main->MenuItem("注销")->trigger();
        settle();
        QApplication::processEvents();
    }
};
}  // namespace

TEST_F(SpecialPermissionsInTheProgram, OpensAsSeparateWindowCentredOnTheScreenAndOutlivesASwitchOnlyWithItsRight)
{
    MDIForm1* main = loggedIn();
    ASSERT_NE(main, nullptr);
    main->MenuItem("专项权限设置")->trigger();
    auto* w = static_cast<frm专项权限设置*>(OpenInstance("frm专项权限设置"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "专项权限设置");
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->frame(), w);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    const QPoint centre = w->screen()->availableGeometry().center();
    EXPECT_NEAR(w->frameGeometry().center().x(), centre.x(), 2);
    EXPECT_NEAR(w->frameGeometry().center().y(), centre.y(), 2);
    EXPECT_EQ(w->Combo1->count(), 3);

    // 注销 to a post whose group has every command: a child window closes, this one stays.
    main->MenuItem("授权处理项目设置")->trigger();
    ASSERT_NE(OpenInstance("frm授权处理项目设置"), nullptr);
    switchUser(main, "1001", "综合管理部 信息系统管理员(主要)");
    EXPECT_EQ(CurrentUser.PostCode, "22");
    EXPECT_EQ(OpenInstance("frm授权处理项目设置"), nullptr);
    EXPECT_EQ(OpenInstance("frm专项权限设置"), w);
    EXPECT_TRUE(w->isVisible());
    // The command again brings the same window forward.
    main->MenuItem("专项权限设置")->trigger();
    EXPECT_EQ(OpenInstance("frm专项权限设置"), w);

    // 注销 to a post without 系统权限设置: the window goes too, without a question.
    msgs->clear();
    switchUser(main, "1002");
    EXPECT_EQ(CurrentUser.UserCode, "1002");
    EXPECT_FALSE(main->MenuItem("系统权限设置")->isEnabled());
    EXPECT_EQ(OpenInstance("frm专项权限设置"), nullptr);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

TEST_F(SpecialPermissions, LoadListsTheTypesAndStartsIdle)
{
    loadDemo();
    exec("insert into 专项审核权限表 (类型, 部门代号, 岗位代号) values (null, '1', '11')");
    auto* w = open();
    ASSERT_EQ(w->Combo1->count(), 3);
    EXPECT_EQ(w->Combo1->itemText(0), "大额费用审批");
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    EXPECT_EQ(w->MSFlexGrid1->Cols(), 6);
    for (int c : {3, 4, 5})
        EXPECT_EQ(w->MSFlexGrid1->ColWidth(c), 0);
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_FALSE(w->Command7->isEnabled());
    EXPECT_FALSE(w->Command8->isEnabled());
    for (QWidget* hidden : {static_cast<QWidget*>(w->TreeView1), static_cast<QWidget*>(w->List1),
                            static_cast<QWidget*>(w->Command5), static_cast<QWidget*>(w->Command6)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    // Departments only, every node with the second picture, nothing selected.
    EXPECT_EQ(w->TreeView1->Count(), 12);
    EXPECT_EQ(w->TreeView1->SelectedItem(), nullptr);
    EXPECT_EQ(DepartmentTree::Picture(w->TreeView1->NodeByKey("$13")), 2);
    EXPECT_EQ(DepartmentTree::Picture(w->TreeView1->NodeByKey("$1")), 2);
}

TEST_F(SpecialPermissions, ChoosingATypeListsItsGrantsWithHolders)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "退款审批");
    FlexGrid* g = w->MSFlexGrid1;
    EXPECT_EQ(GridColumn(g, 0), QStringList({"1", "2", "3"}));
    // The ended department and post are marked.
    EXPECT_EQ(GridColumn(g, 1), QStringList({"财务部", "物业服务事业部", "市场拓展部（已终止）"}));
    EXPECT_EQ(GridColumn(g, 2), QStringList({"财务部经理[陈静]", "事业部总监[孙丽]", "市场拓展部经理（已终止）[]"}));
    EXPECT_EQ(GridColumn(g, 3), QStringList({"3", "5", "6"}));
    EXPECT_EQ(GridColumn(g, 4), QStringList({"31", "51", "61"}));
    EXPECT_EQ(g->Row(), 3);
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_TRUE(msgs->shown().isEmpty());

    // A grant whose post has left the organisation stays listed, marked, so it can be deleted.
    exec("delete from 岗位信息new where 岗位代号 = '51'");
    chooseType(w, "退款审批");
    EXPECT_EQ(GridColumn(g, 4), QStringList({"31", "51", "61"}));
    EXPECT_EQ(GridColumn(g, 2)[1], "51（已删除）");
}

TEST_F(SpecialPermissions, TypingIsRefusedOutsideNewTypeMode)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "退款审批");
    w->Combo1->setFocus();
    TypeKeys(w->Combo1, "xyz");
    EXPECT_EQ(w->Combo1->currentText(), "退款审批");

    Click(w->Command1);
    EXPECT_EQ(w->Command1->text(), "取消新增专项");
    EXPECT_TRUE(w->Command8->isEnabled());
    EXPECT_EQ(w->Combo1->currentText(), "");
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_FALSE(w->Command7->isEnabled());
    TypeKeys(w->Combo1, "xyz");
    EXPECT_EQ(w->Combo1->currentText(), "xyz");

    // Cancelling leaves the mode and empties the text.
    Click(w->Command1);
    EXPECT_EQ(w->Command1->text(), "新增专项");
    EXPECT_FALSE(w->Command8->isEnabled());
    EXPECT_EQ(w->Combo1->currentText(), "");
    EXPECT_EQ(w->Combo1->count(), 3);
}

TEST_F(SpecialPermissions, ConfirmingATypeName)
{
    loadDemo();
    auto* w = open();
    struct Case {
        const char* typed;
        int count;       // items afterwards
        int gridRows;    // data rows shown
        bool canGrant;   // 新增权限 enabled
    } cases[] = {
        {"工程维修审批", 3, 2, true},  // an existing name selects that type
        {"合同审批", 4, 0, true},      // a new name is added with an empty grid
        {"", 5, 0, false},             // an empty name is added like any other, but takes no grant
        {"  ", 5, 0, false},           // trailing blanks do not count: the empty name again
        {"合同审批  ", 5, 0, true},    // nor here: the type added above
        {"退款", 6, 0, true},          // typed, not completed to 退款审批
    };
    for (const Case& c : cases) {
        Click(w->Command1);
        w->Combo1->setFocus();
        TypeKeys(w->Combo1, QString::fromUtf8(c.typed));
        Click(w->Command8);
        EXPECT_EQ(w->Combo1->count(), c.count) << c.typed;
        EXPECT_EQ(w->Combo1->currentText(), TrimCode(QString::fromUtf8(c.typed))) << c.typed;
        EXPECT_EQ(w->MSFlexGrid1->Rows() - 1, c.gridRows) << c.typed;
        EXPECT_EQ(w->Command1->text(), "新增专项");
        EXPECT_FALSE(w->Command8->isEnabled());
        EXPECT_EQ(w->Command2->isEnabled(), c.canGrant) << c.typed;
    }
    EXPECT_EQ(count("专项审核权限表"), 7);
    // A type without a saved grant is gone after the window is opened again.
    w->Unload();
    QApplication::processEvents();
    w = open();
    EXPECT_EQ(w->Combo1->count(), 3);
}

TEST_F(SpecialPermissions, NewGrantPickedFromTheTreeAndThePostList)
{
    loadDemo();
    auto* w = open();
    Click(w->Command1);
    TypeKeys(w->Combo1, "出纳审批");
    Click(w->Command8);

    FlexGrid* g = w->MSFlexGrid1;
    Click(w->Command2);
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(g->Col(), 1);
    EXPECT_TRUE(w->Command5->isVisible());
    EXPECT_TRUE(w->Command7->isEnabled());
    // A second press adds no second unsaved row.
    Click(w->Command2);
    EXPECT_EQ(g->Rows(), 2);

    // The post list before a department: refused.
    ClickCell(g, 1, 2);
    Click(w->Command6);
    EXPECT_EQ(msgs->texts(), QStringList({"请先确定部门"}));
    EXPECT_FALSE(w->List1->isVisible());
    EXPECT_EQ(g->Col(), 1);
    EXPECT_TRUE(w->Command5->isVisible());
    msgs->clear();

    Click(w->Command5);
    ASSERT_TRUE(w->TreeView1->isVisible());
    DblClickNode(w->TreeView1, w->TreeView1->NodeByKey("$3"));
    EXPECT_FALSE(w->TreeView1->isVisible());
    EXPECT_EQ(g->TextMatrix(1, 1), "财务部");
    EXPECT_EQ(g->TextMatrix(1, 3), "3");
    EXPECT_EQ(count("专项审核权限表", "类型 = ?", {"出纳审批"}), 0);

    openPostList(w, 1);
    ASSERT_TRUE(w->List1->isVisible());
    EXPECT_EQ(ListTexts(w->List1), QStringList({"31 财务部经理[陈静]", "32 会计[李娜]", "33 出纳[]"}));
    // A row without a post yet has nothing to be missing.
    EXPECT_TRUE(msgs->shown().isEmpty());

    DblClickItem(w->List1, w->List1->item(2));
    EXPECT_FALSE(w->List1->isVisible());
    const auto saved = rows("select ID, 部门代号, 岗位代号 from 专项审核权限表 where 类型 = ?", {"出纳审批"});
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(Db::Text(saved[0], "部门代号"), "3");
    EXPECT_EQ(Db::Text(saved[0], "岗位代号"), "33");
    EXPECT_EQ(g->TextMatrix(1, 2), "出纳[]");
    EXPECT_EQ(g->TextMatrix(1, 4), "33");
    EXPECT_EQ(g->TextMatrix(1, 5), Db::Text(saved[0], "ID"));

    // Saved: the next 新增权限 appends a row; the same pair may be granted twice.
    Click(w->Command2);
    EXPECT_EQ(g->Rows(), 3);
    Click(w->Command5);
    DblClickNode(w->TreeView1, w->TreeView1->NodeByKey("$3"));
    openPostList(w, 2);
    DblClickItem(w->List1, w->List1->item(2));
    EXPECT_EQ(count("专项审核权限表", "类型 = ? and 岗位代号 = '33'", {"出纳审批"}), 2);
    chooseType(w, "出纳审批");
    EXPECT_EQ(g->Rows(), 3);
}

TEST_F(SpecialPermissions, PostListHoldsPostsInForceTodayWhateverTheLocale)
{
    loadDemo();
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    exec("insert into 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 起始日期, 终止日期) values "
         "('23', '今日起', '2', '01', ?, null), ('24', '明日起', '2', '01', ?, null),"
         "('25', '今日止', '2', '01', '2015-01-01 00:00:00', ?), ('26', '明日止', '2', '01', '2015-01-01 00:00:00', ?),"
         "('27', '昨日止', '2', '01', '2015-01-01 00:00:00', ?)",
         {day(0), day(1), day(0), day(1), day(-1)});
    exec("insert into 专项审核权限表 (类型, 部门代号, 岗位代号) values ('人事审批', '2', '21')");
    auto* w = open();
    chooseType(w, "人事审批");
    openPostList(w, 1);
    EXPECT_EQ(ListTexts(w->List1), QStringList({"21 综合管理部经理[林峰]", "22 信息系统管理员[张伟]", "23 今日起[]", "26 明日止[]"}));
    ASSERT_NE(w->List1->currentItem(), nullptr);
    EXPECT_EQ(w->List1->currentItem()->text(), "21 综合管理部经理[林峰]");
    EXPECT_TRUE(w->List1->currentItem()->isSelected());
    EXPECT_TRUE(msgs->shown().isEmpty());
    // The button again closes the list.
    Click(w->Command6);
    EXPECT_FALSE(w->List1->isVisible());
    QLocale::setDefault(before);
}

TEST_F(SpecialPermissions, PostNoLongerInForceOrDepartmentGone)
{
    loadDemo();
    exec("update 岗位信息new set 终止日期 = ? where 岗位代号 = '31'", {day(-1)});
    auto* w = open();
    chooseType(w, "大额费用审批");
    openPostList(w, 2);  // 财务部经理 has ended; the department still has posts
    ASSERT_EQ(msgs->texts().size(), 1);
    EXPECT_EQ(msgs->last(), "未找到对应的[31 财务部经理（已终止）[陈静]]岗位\r\n\r\n可能是：\r\n1、该岗位已经终止或被删除；\r\n2、所选择部门没有对应岗位");
    EXPECT_EQ(msgs->shown()[0].title, ProgramTitle());
    EXPECT_TRUE(w->List1->isVisible());
    EXPECT_EQ(ListTexts(w->List1), QStringList({"32 会计[李娜]", "33 出纳[]"}));

    // A department that has ended: the tree does not hold it.
    msgs->clear();
    chooseType(w, "退款审批");
    openPostList(w, 3);
    EXPECT_EQ(msgs->texts(), QStringList({"未找到对应的[61 市场拓展部经理（已终止）[]]岗位\r\n\r\n可能是：\r\n1、该岗位已经终止或被删除；\r\n2、所选择部门没有对应岗位",
                                          "部门也被撤消，请删除本权限"}));
    EXPECT_FALSE(w->List1->isVisible());

    msgs->clear();
    ClickCell(w->MSFlexGrid1, 3, 1);
    Click(w->Command5);
    EXPECT_EQ(msgs->texts(), QStringList({"6已经终止或被删除，该项权限设置已经作废，请删除。"}));
    EXPECT_FALSE(w->TreeView1->isVisible());
}

TEST_F(SpecialPermissions, DepartmentButtonShowsTheRowsDepartment)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "工程维修审批");
    ClickCell(w->MSFlexGrid1, 1, 1);  // 111 维修班班长 sorts before 41 as text
    Click(w->Command5);
    ASSERT_TRUE(w->TreeView1->isVisible());
    Node* node = w->TreeView1->SelectedItem();
    EXPECT_EQ(TreeView::Key(node), "$11");
    EXPECT_TRUE(node->parent()->isExpanded());
    EXPECT_FALSE(w->TreeView1->NodeByKey("$5")->isExpanded());
    Click(w->Command5);
    EXPECT_FALSE(w->TreeView1->isVisible());
}

// The tree builds a department's node when it is first shown: a row's department that no
// one has opened yet is still found by its key, and the tree opens the way to it, closing
// the departments before it and leaving those after it as they were.
TEST_F(SpecialPermissions, ARowsDepartmentIsFoundBeforeTheTreeHasShownIt)
{
    loadDemo();
    auto* w = open();
    TreeView* tree = w->TreeView1;
    chooseType(w, "工程维修审批");
    ASSERT_EQ(w->MSFlexGrid1->TextMatrix(1, frm专项权限设置::colDeptCode), "11");
    ASSERT_EQ(tree->BuiltNodeByKey("$11"), nullptr);  // 维修班 waits under 工程部

    // The post list first: the department's posts, the row's own chosen.
    openPostList(w, 1);
    ASSERT_TRUE(w->List1->isVisible());
    EXPECT_EQ(ListTexts(w->List1), QStringList({"111 维修班班长[周杰]"}));
    ASSERT_NE(w->List1->currentItem(), nullptr);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();

    // Open two departments by hand, one before the row's department and one after it.
    ClickCell(w->MSFlexGrid1, 1, frm专项权限设置::colDept);
    Click(w->Command5);
    ASSERT_TRUE(tree->isVisible());
    EXPECT_EQ(TreeView::Key(tree->SelectedItem()), "$11");
    ClickExpander(tree, tree->BuiltNodeByKey("$3"));
    ClickExpander(tree, tree->BuiltNodeByKey("$5"));
    ASSERT_TRUE(tree->BuiltNodeByKey("$3")->isExpanded());
    Click(w->Command5);
    EXPECT_FALSE(tree->isVisible());

    Click(w->Command5);
    ASSERT_TRUE(tree->isVisible());
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(TreeView::Key(tree->SelectedItem()), "$11");
    EXPECT_TRUE(tree->BuiltNodeByKey("$1")->isExpanded());
    EXPECT_TRUE(tree->BuiltNodeByKey("$4")->isExpanded());
    EXPECT_FALSE(tree->BuiltNodeByKey("$3")->isExpanded());
    EXPECT_TRUE(tree->BuiltNodeByKey("$5")->isExpanded());
}

TEST_F(SpecialPermissions, ChangingASavedRowsDepartmentUpdatesTheSameRow)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "工程维修审批");
    FlexGrid* g = w->MSFlexGrid1;
    const QString id = g->TextMatrix(2, 5);
    ClickCell(g, 2, 1);
    Click(w->Command5);
    DblClickNode(w->TreeView1, w->TreeView1->NodeByKey("$12"));
    EXPECT_EQ(g->TextMatrix(2, 2), "工程部经理[刘洋]");  // the post stays until one is picked
    openPostList(w, 2);
    EXPECT_EQ(msgs->texts().size(), 1);  // the old post is not a post of the new department
    EXPECT_TRUE(msgs->last().startsWith("未找到对应的[41 工程部经理[刘洋]]岗位"));
    DblClickItem(w->List1, w->List1->item(0));
    EXPECT_EQ(count("专项审核权限表"), 7);
    const auto row = rows("select 部门代号, 岗位代号 from 专项审核权限表 where ID = ?", {id.toInt()});
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(Db::Text(row[0], "部门代号"), "12");
    EXPECT_EQ(Db::Text(row[0], "岗位代号"), "121");
    EXPECT_EQ(g->TextMatrix(2, 5), id);
}

TEST_F(SpecialPermissions, Deleting)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "工程维修审批");
    FlexGrid* g = w->MSFlexGrid1;
    const QString first = g->TextMatrix(1, 5);
    ClickCell(g, 1, 1);
    msgs->answer(vb::vbNo);
    Click(w->Command7);
    EXPECT_EQ(msgs->shown()[0].text, "确认要删除？");
    EXPECT_EQ(msgs->shown()[0].buttons(), vb::vbYesNo);
    EXPECT_EQ(count("专项审核权限表", "类型 = '工程维修审批'"), 2);

    Click(w->Command7);
    EXPECT_EQ(count("专项审核权限表", "ID = ?", {first.toInt()}), 0);
    EXPECT_EQ(GridColumn(g, 4), QStringList({"41"}));
    // No row is chosen after the delete, so 删除 has nothing to act on.
    EXPECT_LT(g->currentRow(), 1);
    EXPECT_FALSE(w->Command7->isEnabled());

    // The only row: the grid keeps one empty row.
    ClickCell(g, 1, 2);
    Click(w->Command7);
    EXPECT_EQ(count("专项审核权限表", "类型 = '工程维修审批'"), 0);
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(g->TextMatrix(1, 5), "");

    // An unsaved row leaves the grid alone; nothing else is touched.
    Click(w->Command2);
    Click(w->Command7);
    EXPECT_EQ(count("专项审核权限表"), 5);
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(msgs->texts(), QStringList({"确认要删除？", "确认要删除？", "确认要删除？", "确认要删除？"}));
}

TEST_F(SpecialPermissions, PopupsOpenBelowTheCellOrAboveItNearTheBottom)
{
    loadDemo();
    for (int i = 0; i < 20; ++i)
        exec("insert into 专项审核权限表 (类型, 部门代号, 岗位代号) values ('多行', '3', ?)", {i % 2 ? "32" : "31"});
    auto* w = open();
    chooseType(w, "多行");
    FlexGrid* g = w->MSFlexGrid1;
    const int gridTop = g->y() + g->viewport()->y();
    for (int col : {1, 2}) {
        QWidget* button = col == 1 ? static_cast<QWidget*>(w->Command5) : w->Command6;
        QWidget* popup = col == 1 ? static_cast<QWidget*>(w->TreeView1) : w->List1;
        ClickCell(g, 1, col);
        const int top1 = gridTop + g->rowViewportPosition(1);
        EXPECT_EQ(button->y(), top1);
        EXPECT_EQ(button->x() + button->width(), g->x() + g->viewport()->x() + g->columnViewportPosition(col) + g->columnWidth(col));
        EXPECT_EQ(popup->y(), top1 + g->rowHeight(1));
        EXPECT_EQ(popup->x(), g->x() + g->viewport()->x() + g->columnViewportPosition(col));
        EXPECT_FALSE(popup->isVisible());

        ClickCell(g, 8, col);
        const int top8 = gridTop + g->rowViewportPosition(8);
        ASSERT_GT(button->y() + button->height() + popup->height(), w->height());
        EXPECT_EQ(popup->y(), top8 - popup->height());
    }
    // Scrolling hides the button and the pop-up.
    ClickCell(g, 1, 1);
    Click(w->Command5);
    ASSERT_TRUE(w->TreeView1->isVisible());
    g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
    EXPECT_FALSE(w->TreeView1->isVisible());
    EXPECT_FALSE(w->Command5->isVisible());
}

TEST_F(SpecialPermissions, AFailingStatementIsReportedAndTheWindowStaysUsable)
{
    loadDemo();
    auto* w = open();
    exec("alter table 专项审核权限表 rename to 专项审核权限表_away");
    chooseType(w, "退款审批");
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().startsWith("错误号："));
    EXPECT_TRUE(msgs->last().contains("\r\n错误描述："));
    EXPECT_EQ(msgs->shown()[0].title, "提示");
    EXPECT_EQ(msgs->shown()[0].icon(), vb::vbInformation);
    exec("alter table 专项审核权限表_away rename to 专项审核权限表");
    chooseType(w, "退款审批");
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 4);
}

TEST_F(SpecialPermissions, TextFromAnInputMethodIsRefusedOutsideNewTypeMode)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "退款审批");
    w->Combo1->setFocus();
    // Chinese is typed through an input method, not as key presses.
    const auto compose = [&](const QString& text) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(w->Combo1, &commit);
    };
    compose("改");
    EXPECT_EQ(w->Combo1->currentText(), "退款审批");
    // Nor from a paste (the box's context menu).
    QGuiApplication::clipboard()->setText("改");
    std::unique_ptr<QMenu> menu(w->Combo1->lineEdit()->createStandardContextMenu());
    for (const QAction* a : menu->actions())
        EXPECT_FALSE(a->isEnabled() && a->text().contains("Paste")) << a->text().toStdString();

    // A grant picked afterwards goes to the chosen type.
    Click(w->Command2);
    Click(w->Command5);
    DblClickNode(w->TreeView1, w->TreeView1->NodeByKey("$3"));
    openPostList(w, w->MSFlexGrid1->Rows() - 1);
    DblClickItem(w->List1, w->List1->item(0));
    EXPECT_EQ(count("专项审核权限表", "类型 = '退款审批'"), 4);
    EXPECT_EQ(count("专项审核权限表"), 8);

    Click(w->Command1);
    compose("合同审批");
    EXPECT_EQ(w->Combo1->currentText(), "合同审批");
}

TEST_F(SpecialPermissions, ArrowKeysStillChooseAType)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "大额费用审批");
    w->Combo1->setFocus();
    QTest::keyClick(w->Combo1, Qt::Key_Down);
    EXPECT_EQ(w->Combo1->currentText(), w->Combo1->itemText(1));
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 0), "1");
    EXPECT_EQ(w->MSFlexGrid1->Rows() - 1, count("专项审核权限表", "类型 = ?", {w->Combo1->itemText(1)}));
}

TEST_F(SpecialPermissions, AGrantRemovedAtAnotherConsoleStaysRemoved)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "工程维修审批");
    FlexGrid* g = w->MSFlexGrid1;
    const QString gone = g->TextMatrix(1, 5);
    const QString kept = g->TextMatrix(2, 5);
    OtherAdmin other(dbPath());
    other.exec("delete from 专项审核权限表 where ID = ?", {gone.toInt()});

    // Picking a post for the removed grant writes nothing and shows what is stored.
    openPostList(w, 1);
    msgs->clear();
    ASSERT_GT(w->List1->count(), 0);
    DblClickItem(w->List1, w->List1->item(0));
    EXPECT_EQ(msgs->texts(), QStringList({"该项权限设置已被删除！"}));
    EXPECT_EQ(count("专项审核权限表", "类型 = '工程维修审批'"), 1);
    EXPECT_EQ(count("专项审核权限表", "ID = ?", {gone.toInt()}), 0);
    EXPECT_EQ(GridColumn(g, 5), QStringList({kept}));
    EXPECT_FALSE(w->List1->isVisible());

    // Deleting a grant already deleted says so after the question.
    other.exec("delete from 专项审核权限表 where ID = ?", {kept.toInt()});
    ClickCell(g, 1, 1);
    msgs->clear();
    Click(w->Command7);
    EXPECT_EQ(msgs->texts(), QStringList({"确认要删除？", "该项权限设置已被删除！"}));
    EXPECT_EQ(count("专项审核权限表", "类型 = '工程维修审批'"), 0);
    EXPECT_EQ(g->Rows(), 1);
}

TEST_F(SpecialPermissions, TheTypeNameTakesNoMoreThanItsColumnHolds)
{
    loadDemo();
    auto* w = open();
    Click(w->Command1);  // new-type mode takes typing
    ExpectBoxHoldsColumn(w->Combo1, "专项审核权限表", "类型");
}
