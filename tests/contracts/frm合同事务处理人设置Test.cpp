#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/InputMethod.h"
#include "support/OtherAdmin.h"

#include "contracts/frm合同事务处理人对应合同类型设置.h"
#include "contracts/frm合同事务处理人覆盖部门设置.h"
#include "contracts/frm合同事务处理人设置.h"
#include "app/MDIForm1.h"

#include <QKeyEvent>
#include <QMdiSubWindow>

using namespace testsupport;

namespace {
class AffairHandlers : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        exec("delete from 合同事务处理人");
    }
    frm合同事务处理人设置* open()
    {
        auto* w = OpenForm<frm合同事务处理人设置>();
        EXPECT_TRUE(w->isLoaded());
        return w;
    }
    void handler(const QString& department, const QString& post, bool ended = false)
    {
        exec("insert into 合同事务处理人 (部门, 岗位, 起草, 查看, 开始日期, 终止日期) values (?, ?, 1, 0, '2024-01-01 00:00:00', ?)",
             {department, post, ended ? QVariant("2024-06-01 00:00:00") : QVariant()});
    }
    static QStringList row(frm合同事务处理人设置* w, int r)
    {
        QStringList out;
        for (int c = 1; c < 10; ++c)
            out << w->MSFlexGrid1->TextMatrix(r, c);
        return out;
    }
    // Clicks a department (its posts are listed), then one of its posts.
    static void pickPost(frm合同事务处理人设置* w, const QString& department, const QString& post)
    {
        Click(w->Command1);
        ASSERT_TRUE(w->TreeView1->isVisible());
        Node* d = w->TreeView1->NodeByKey("$" + department);
        ASSERT_NE(d, nullptr);
        ClickNode(w->TreeView1, d);
        for (int i = 0; i < d->childCount(); ++i)
            if (TreeView::Key(d->child(i)).endsWith(" " + post)) {
                ClickNode(w->TreeView1, d->child(i));
                return;
            }
        ADD_FAILURE() << "no post " << post.toStdString();
    }
    static void key(QWidget* box, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(box, &e);
    }
};
}  // namespace

TEST_F(AffairHandlers, OpensFromTheMenuWithTheNewRowReady)
{
    MDIForm1* main = MDIForm1::instance();
    main->resize(1400, 1000);
    main->show();
    main->MenuItem("合同事务处理人设置")->trigger();
    auto* w = static_cast<frm合同事务处理人设置*>(OpenInstance("frm合同事务处理人设置"));
    ASSERT_NE(w, nullptr);
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(w->frame()), nullptr);
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 2);
    EXPECT_EQ(row(w, 1), QStringList({"", "", "", "有", "有", "保存", "", "", ""}));
    EXPECT_EQ(w->MSFlexGrid1->Col(), 3);
    EXPECT_TRUE(w->Text1->isVisible());
    EXPECT_TRUE(w->Command1->isVisible());
    EXPECT_EQ(w->List1->count(), 3);
    EXPECT_EQ(w->List1->selectedItems().size(), 3);
    // 保存 before a post is picked.
    ClickCell(w->MSFlexGrid1, 1, 6);
    EXPECT_EQ(msgs->texts(), QStringList({"请确定合同事务处理人"}));
    EXPECT_EQ(msgs->shown()[0].icon(), 0);
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 2);
    CloseChildWindows();
    QApplication::processEvents();
    delete main;
}

// A post deleted at another console after it was picked gets no handler: the list would
// never show it, and a later post with that code would inherit it. Nor does one moved to
// another department: the handler's post is one of its department's.
TEST_F(AffairHandlers, APostDeletedOrMovedElsewhereAfterThePickGetsNoHandler)
{
    struct Case {
        const char* post;
        const char* elsewhere;
        QString said;
    };
    const Case cases[] = {
        {"33", "delete from 岗位信息New where 岗位代号 = '33'", "岗位“33”已被删除，请重新选择岗位！"},
        {"32", "update 岗位信息New set 职能部门代号 = '2' where 岗位代号 = '32'", "岗位“32 会计”已调至其他部门，未保存合同事务处理人！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        auto* w = open();
        pickPost(w, "3", c.post);
        OtherAdmin other(dbPath());
        EXPECT_EQ(other.exec(c.elsewhere), 1);
        msgs->clear();
        ClickCell(w->MSFlexGrid1, 1, 6);
        EXPECT_EQ(msgs->texts(), QStringList({c.said}));
        EXPECT_EQ(count("合同事务处理人"), 0);
        // The row stays unsaved, with no further row after it.
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 7), "");
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 2);
        w->Unload();
    }
}

// A saved handler whose post moved to another department since is not saved so: the post is
// picked again first.
TEST_F(AffairHandlers, AHandlerWhosePostMovedElsewhereIsNotSavedSo)
{
    handler("3", "32");
    auto* w = open();
    OtherAdmin(dbPath()).exec("update 岗位信息New set 职能部门代号 = '2' where 岗位代号 = '32'");
    ClickCell(w->MSFlexGrid1, 1, 4);
    key(w->Text1, Qt::Key_Up);
    ClickCell(w->MSFlexGrid1, 1, 6);
    EXPECT_EQ(msgs->texts(), QStringList({"岗位“32 会计”已调至其他部门，未保存合同事务处理人！"}));
    EXPECT_EQ(scalar("select 起草 from 合同事务处理人 where 岗位 = '32'").toInt(), 1);
    w->Unload();
}

TEST_F(AffairHandlers, APickedPostIsInsertedWithItsFlagsAndANewRowFollows)
{
    auto* w = open();
    pickPost(w, "3", "33");  // vacant
    EXPECT_EQ(row(w, 1).mid(0, 3), QStringList({"3 财务部", "33 出纳", "无人"}));
    EXPECT_FALSE(w->TreeView1->isVisible());
    ClickCell(w->MSFlexGrid1, 1, 5);
    key(w->Text1, Qt::Key_Down);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 5), "");
    ClickCell(w->MSFlexGrid1, 1, 6);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(row(w, 1).mid(5), QStringList({"保存", "终止", "设置", "设置"}));
    // Saved, the row reads as the list reads it: a vacant post's holder is "无".
    EXPECT_EQ(row(w, 1).mid(0, 5), QStringList({"3 财务部", "33 出纳", "无", "有", ""}));
    ASSERT_EQ(w->MSFlexGrid1->Rows(), 3);
    // The saved handler stays the chosen row; the new row waits below it.
    EXPECT_EQ(w->MSFlexGrid1->Row(), 1);
    // The same post again, in the new row, gives a second handler.
    ClickCell(w->MSFlexGrid1, 2, 3);
    pickPost(w, "3", "33");
    ClickCell(w->MSFlexGrid1, 2, 6);
    // Picked again for a saved handler, and saved: the same.
    ClickCell(w->MSFlexGrid1, 1, 3);
    pickPost(w, "3", "33");
    ASSERT_EQ(w->MSFlexGrid1->TextMatrix(1, 3), "无人");
    ClickCell(w->MSFlexGrid1, 1, 6);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 3), "无");
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    const auto r = rows("select 部门, 岗位, 起草, 查看, 开始日期 from 合同事务处理人 order by ID");
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].value(0).toString(), "3");
    EXPECT_EQ(r[0].value(1).toString(), "33");
    EXPECT_EQ(r[0].value(2).toInt(), 1);
    EXPECT_EQ(r[0].value(3).toInt(), 0);
    EXPECT_EQ(Db::ToDateTime(r[0].value(4)).date(), QDate::currentDate());
    w->Unload();
}

TEST_F(AffairHandlers, KeysInThePostTreeMoveTheHighlightAndOnlyEnterTakesAPost)
{
    auto* w = open();
    Activate(w);
    Click(w->Command1);
    ASSERT_TRUE(w->TreeView1->isVisible());
    ASSERT_TRUE(w->TreeView1->hasFocus());
    const auto press = [&](Qt::Key k) { QTest::keyClick(w->TreeView1, k); };
    // Down through the departments, Enter on one lists its posts, Down onto a post:
    // nothing reaches the row being edited.
    Node* finance = w->TreeView1->NodeByKey("$3");
    ASSERT_NE(finance, nullptr);
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Down);
    w->TreeView1->setCurrentItem(finance);
    press(Qt::Key_Return);
    ASSERT_GT(finance->childCount(), 0);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(row(w, 1).mid(0, 3), QStringList({"", "", ""}));
    // Esc closes the tree and keeps what was there.
    press(Qt::Key_Escape);
    EXPECT_FALSE(w->TreeView1->isVisible());
    EXPECT_EQ(row(w, 1).mid(0, 3), QStringList({"", "", ""}));
    // Enter on a post takes it, into the row being edited.
    Click(w->Command1);
    ASSERT_TRUE(w->TreeView1->isVisible());
    Node* post = finance->child(1);
    w->TreeView1->setCurrentItem(post);
    press(Qt::Key_Return);
    EXPECT_FALSE(w->TreeView1->isVisible());
    EXPECT_EQ(row(w, 1)[0], "3 财务部");
    EXPECT_TRUE(post->text(0).startsWith(row(w, 1)[1]));
    EXPECT_EQ(w->Text1->text(), row(w, 1)[2]);
    EXPECT_EQ(count("合同事务处理人"), 0);
    w->Unload();
}

// F4 (or Alt+↓) in a row's holder box opens the tree on the row's post, under its
// department, highlighted as the arrows highlight it: Enter takes it again (the row as it
// was), Esc leaves it. A vacant post is found by its code; with no kinds of post chosen
// the department alone is shown, nothing asked.
TEST_F(AffairHandlers, TheTreeOpensOnTheRowsPost)
{
    handler("2", "22");  // 1001 张伟, the second of 综合管理部's posts
    handler("3", "33");  // vacant
    auto* w = open();
    Activate(w);
    struct Case {
        int row;
        const char* node;  // the text the highlighted node begins with
        Qt::Key take;
    };
    for (const Case& c : {Case{1, "22 信息系统管理员[1001 张伟]", Qt::Key_Return}, Case{2, "33 出纳[无人]", Qt::Key_Escape}}) {
        SCOPED_TRACE(c.row);
        const QStringList before = row(w, c.row);
        for (auto [key, mods] : {std::pair{Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}}) {
            ClickCell(w->MSFlexGrid1, c.row, 3);
            ASSERT_EQ(QApplication::focusWidget(), w->Text1);
            PressKey(key, mods);
            ASSERT_TRUE(w->TreeView1->isVisible());
            ASSERT_EQ(QApplication::focusWidget(), w->TreeView1);
            Node* at = w->TreeView1->currentItem();
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(at->text(0), QString::fromUtf8(c.node));
            EXPECT_EQ(at->parent()->text(0), before[0]);
            EXPECT_TRUE(at->parent()->isExpanded());
            EXPECT_EQ(row(w, c.row), before);  // shown, not taken
            PressKey(c.take);
            EXPECT_FALSE(w->TreeView1->isVisible());
            EXPECT_EQ(row(w, c.row).mid(0, 3), before.mid(0, 3));
            EXPECT_EQ(w->Text1->text(), before[2]);
        }
    }
    w->List1->clearSelection();
    ClickCell(w->MSFlexGrid1, 1, 3);
    PressKey(Qt::Key_F4);
    ASSERT_TRUE(w->TreeView1->isVisible());
    EXPECT_EQ(TreeView::Key(w->TreeView1->currentItem()), "$2");
    EXPECT_FALSE(w->List1->isVisible());
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(count("合同事务处理人"), 2);
    w->Unload();
}

TEST_F(AffairHandlers, EndRestoreAndSaveActOnTheSameRecord)
{
    handler("3", "32");
    handler("7", "71", true);
    auto* w = open();
    ASSERT_EQ(w->MSFlexGrid1->Rows(), 3);
    EXPECT_EQ(row(w, 1).mid(0, 3), QStringList({"3 财务部", "32 会计", "1002 李娜"}));
    msgs->answer(vb::vbNo);
    ClickCell(w->MSFlexGrid1, 1, 7);
    EXPECT_EQ(msgs->last(), "确认要终止财务部会计李娜合同事务处理人的设置？");
    ClickCell(w->MSFlexGrid1, 1, 7);
    EXPECT_EQ(row(w, 1).mid(5), QStringList({"", "恢复", "", ""}));
    EXPECT_EQ(Db::ToDateTime(scalar("select 终止日期 from 合同事务处理人 where 岗位 = '32'")).date(), QDate::currentDate());
    ClickCell(w->MSFlexGrid1, 1, 8);  // empty: nothing opens
    EXPECT_EQ(modal->shownCount(), 0);
    ClickCell(w->MSFlexGrid1, 1, 7);
    EXPECT_EQ(msgs->last(), "确认要恢复财务部会计李娜合同事务处理人的设置？");
    EXPECT_EQ(row(w, 1).mid(5), QStringList({"保存", "终止", "设置", "设置"}));
    ClickCell(w->MSFlexGrid1, 1, 4);
    key(w->Text1, Qt::Key_Up);
    ClickCell(w->MSFlexGrid1, 1, 6);
    EXPECT_EQ(count("合同事务处理人"), 2);
    EXPECT_TRUE(scalar("select 终止日期 from 合同事务处理人 where 岗位 = '32'").isNull());
    EXPECT_EQ(scalar("select 起草 from 合同事务处理人 where 岗位 = '32'").toInt(), 0);
    // Ended handlers are listed only when asked for.
    w->Check1->click();
    ASSERT_EQ(w->MSFlexGrid1->Rows(), 4);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 7), "恢复");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 3), "1004 赵敏");
    w->Unload();
}

TEST_F(AffairHandlers, ACommandOnAHandlerRemovedOrEndedElsewhereSaysSoAndReadsTheListAgain)
{
    struct Case {
        const char* what;
        const char* other;  // what another console does meanwhile
        int col;
        bool ended;
        QStringList messages;
    };
    const QString gone = "该合同事务处理人已被删除，未作修改！";
    const QList<Case> cases = {
        {"保存", "delete from 合同事务处理人", 6, false, {gone}},
        {"终止", "delete from 合同事务处理人", 7, false, {"确认要终止财务部会计李娜合同事务处理人的设置？", gone}},
        {"恢复", "delete from 合同事务处理人", 7, true, {"确认要恢复财务部会计李娜合同事务处理人的设置？", gone}},
        {"覆盖部门 of a removed handler", "delete from 合同事务处理人", 8, false, {gone}},
        {"合同类型 of a removed handler", "delete from 合同事务处理人", 9, false, {gone}},
        {"覆盖部门 of a handler ended elsewhere", "update 合同事务处理人 set 终止日期 = '2024-06-01 00:00:00'", 8, false,
         {"该合同事务处理人已被终止！"}},
        {"终止 of a handler ended elsewhere", "update 合同事务处理人 set 终止日期 = '2024-06-01 00:00:00'", 7, false,
         {"确认要终止财务部会计李娜合同事务处理人的设置？", "该合同事务处理人已被终止！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from 合同事务处理人");
        handler("3", "32", c.ended);
        msgs->clear();
        auto* w = open();
        if (c.ended)
            w->Check1->click();
        ASSERT_EQ(w->MSFlexGrid1->Rows(), 3);
        OtherAdmin other(dbPath());
        other.exec(c.other);
        ClickCell(w->MSFlexGrid1, 1, c.col);
        EXPECT_EQ(msgs->texts(), c.messages);
        EXPECT_EQ(modal->shownCount(), 0);
        // Read again: the handler is no longer listed, only the new row is.
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 2);
        EXPECT_TRUE(w->MSFlexGrid1->TextMatrix(1, 10).isEmpty());
        w->Unload();
        QApplication::processEvents();
    }
    // The handler ended elsewhere keeps the date it was ended on.
    EXPECT_EQ(Db::ToDateTime(scalar("select 终止日期 from 合同事务处理人")).date(), QDate(2024, 6, 1));
}

TEST_F(AffairHandlers, PostsFollowTheChosenAttributesAndAPostListedTwiceShowsOnce)
{
    // A staff number that stands twice in the employees returns its post twice.
    exec("insert into 员工档案 (工号, 姓名) values ('1002', '李娜')");
    auto* w = open();
    Click(w->Command1);
    Node* finance = w->TreeView1->NodeByKey("$3");
    ClickNode(w->TreeView1, finance);
    QStringList posts;
    for (int i = 0; i < finance->childCount(); ++i)
        if (TreeView::Key(finance->child(i)).startsWith("*G*"))
            posts << finance->child(i)->text(0);
    EXPECT_EQ(posts.size(), 3);
    EXPECT_EQ(posts.filter("32 会计").size(), 1);
    EXPECT_TRUE(posts.contains("33 出纳[无人]"));
    // Only 管理类: the department's posts are read again.
    w->List1->item(1)->setSelected(false);
    w->List1->item(2)->setSelected(false);
    ClickNode(w->TreeView1, finance);
    int left = 0;
    for (int i = 0; i < finance->childCount(); ++i)
        left += TreeView::Key(finance->child(i)).startsWith("*G*");
    EXPECT_EQ(left, 1);
    // No attribute: a department never listed stays as it is; one listed before loses its posts.
    w->List1->clearSelection();
    ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$4"));
    EXPECT_TRUE(msgs->shown().isEmpty());
    ClickNode(w->TreeView1, finance);
    EXPECT_EQ(msgs->texts(), QStringList({"请选择岗位属性条件"}));
    w->Unload();
}

TEST_F(AffairHandlers, FindAndTheChildWindowsHandOver)
{
    handler("3", "32");
    handler("7", "71");
    auto* w = open();
    Type(w->Text2, "赵");
    Click(w->Command2);
    EXPECT_EQ(w->MSFlexGrid1->Row(), 2);
    EXPECT_EQ(w->MSFlexGrid1->Col(), 3);
    Type(w->Text2, "钱");
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "没有找到钱这个合同事务处理人");
    Type(w->Text2, "");
    Click(w->Command2);
    EXPECT_EQ(w->MSFlexGrid1->Row(), 1);

    QString heading, owner;
    modal->then([&](QWidget* child) {
        auto* c = static_cast<DepartmentScopeWindow*>(child);
        heading = c->Label1->text();
        owner = c->OwnerKey();
    });
    ClickCell(w->MSFlexGrid1, 2, 8);
    EXPECT_EQ(heading, "翠湖苑管理处 翠湖苑管理处主任的合同事务处理部门范围");
    EXPECT_EQ(owner, w->MSFlexGrid1->TextMatrix(2, 10));
    modal->then([&](QWidget* child) { heading = static_cast<DepartmentScopeWindow*>(child)->Label1->text(); });
    ClickCell(w->MSFlexGrid1, 2, 9);
    EXPECT_EQ(heading, "翠湖苑管理处 翠湖苑管理处主任的合同事务处理对应合同类型授权");
    w->Unload();
}
