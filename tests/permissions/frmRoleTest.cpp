#include "support/StatementCount.h"
#include "support/Fixture.h"
#include "support/ColumnBoxes.h"
#include "support/OtherAdmin.h"
#include "support/Gestures.h"

#include <QScrollBar>

#include "permissions/frmRole.h"
#include "platform/widgets/Twips.h"
#include "app/MDIForm1.h"
#include "app/WindowTable.h"

#include <QMdiSubWindow>

#include <QMouseEvent>

using namespace testsupport;

namespace {

class Role : public DbTest {
protected:
    frmRole* open()
    {
        w = OpenWindow<frmRole>();
        return w;
    }
    frmRole* openDemo()
    {
        loadDemo();
        return open();
    }

    // Selects the group whose entry begins with code, as a click on the list does.
    void select(const QString& code)
    {
        for (int i = 0; i < w->List1->count(); ++i)
            if (w->List1->item(i)->text().startsWith(code + " ")) {
                w->List1->setCurrentRow(i);
                return;
            }
        ADD_FAILURE() << "no group " << code.toStdString();
    }
    // Clicks the group's entry with the mouse.
    void clickGroup(const QString& code)
    {
        for (int i = 0; i < w->List1->count(); ++i)
            if (w->List1->item(i)->text().startsWith(code + " ")) {
                QListWidgetItem* item = w->List1->item(i);
                w->List1->scrollToItem(item);
                QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, w->List1->visualItemRect(item).center());
                return;
            }
        ADD_FAILURE() << "no group " << code.toStdString();
    }
    Node* node(TreeView* tree, const QString& text)
    {
        for (Node* n : tree->AllNodes())
            if (n->text(0) == text)
                return n;
        ADD_FAILURE() << "no node " << text.toStdString();
        return nullptr;
    }
    // The user's own tick (raises NodeCheck).
    void tick(const QString& text, bool on)
    {
        node(w->TreeView1, text)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    QStringList ticked()
    {
        QStringList out;
        for (Node* n : w->TreeView1->AllNodes())
            if (TreeView::Checked(n))
                out << n->text(0);
        return out;
    }
    // The tree as indented lines: two blanks per level.
    static QString shape(TreeView* tree)
    {
        QStringList lines;
        std::function<void(Node*, int)> walk = [&](Node* n, int depth) {
            lines << QString(depth * 2, ' ') + n->text(0);
            for (int i = 0; i < n->childCount(); ++i)
                walk(n->child(i), depth + 1);
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            walk(tree->topLevelItem(i), 0);
        return lines.join('\n');
    }
    static QString parentText(Node* n) { return n && n->parent() ? n->parent()->text(0) : QString("<top>"); }

    void clickNode(TreeView* tree, Node* n, Qt::MouseButton button = Qt::LeftButton)
    {
        tree->scrollToItem(n);
        QTest::mouseClick(tree->viewport(), button, {}, tree->visualItemRect(n).center());
    }
    void doubleClickNode(TreeView* tree, Node* n)
    {
        tree->scrollToItem(n);
        // A double-click begins with a click, as the user's does.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(n).center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(n).center());
    }
    // Answers the next input box.
    void typeInBox(const QString& text)
    {
        modal->then([text](QWidget* box) {
            Type(Find<QLineEdit>(box, "Text1"), text);
            Click(Find<QPushButton>(box, "Command1"));
        });
    }
    // Right-click on a node of the program tree.
    void rightClick(const QString& text) { clickNode(w->TreeView1, node(w->TreeView1, text), Qt::RightButton); }
    // Starts the rename of a node, typing newText when the dialogue comes.
    void rename(const QString& text, const QString& newText)
    {
        if (!newText.isNull())
            typeInBox(newText);
        doubleClickNode(w->TreeView1, node(w->TreeView1, text));
    }
    void addGroup(const QString& code, const QString& name, const QString& level = "1")
    {
        Click(w->Command1);
        Type(w->Text1, code);
        Type(w->Text2, name);
        Type(w->Text4, level);
        Click(w->Command2);
    }
    QStringList entries()
    {
        QStringList out;
        for (int i = 0; i < w->List3->count(); ++i)
            out << w->List3->item(i)->text();
        return out;
    }

    frmRole* w = nullptr;
};

QString pad(const QString& field, int width) { return field + QString(std::max(0, width - int(field.size()) * 2), ' '); }

}  // namespace

// ---------------------------------------------------------------------------
// Load, layout, menu command
// ---------------------------------------------------------------------------

TEST_F(Role, LoadFillsGroupsTreesAndStatusBar)
{
    openDemo();
    ASSERT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(w->windowTitle(), "组策略设置");
    ASSERT_EQ(w->List1->count(), 3);
    EXPECT_EQ(w->List1->item(0)->text(), "G01 系统管理");
    EXPECT_EQ(w->List1->item(2)->data(frmRole::UniqueIdRole).toInt(), 3);
    // The list may hold the focus, but no group is chosen.
    EXPECT_TRUE(w->List1->selectedItems().isEmpty());
    EXPECT_FALSE(w->Text1->isEnabled());
    EXPECT_TRUE(w->Text2->text().isEmpty());
    EXPECT_EQ(w->Command1->text(), "新增");

    EXPECT_EQ(w->StatusBar2->PanelText(1), "部门");
    EXPECT_EQ(w->StatusBar2->PanelText(2), " 财务部");
    EXPECT_EQ(w->StatusBar2->PanelText(3), "岗位");
    EXPECT_EQ(w->StatusBar2->PanelText(4), " 财务经理");
    EXPECT_EQ(w->StatusBar2->PanelText(5), QDate::currentDate().toString("yyyy-MM-dd"));

    // Program tree: programs at the top with their colour, commands under their menus.
    Node* quillon = node(w->TreeView1, "Quillon");
    ASSERT_TRUE(quillon);
    EXPECT_EQ(quillon->parent(), nullptr);
    EXPECT_EQ(quillon->background(0).color(), QColor(0xFD, 0xD8, 0x80));
    EXPECT_EQ(TreeView::Key(quillon), "1 K");
    EXPECT_EQ(parentText(node(w->TreeView1, "基础信息设置")), "Quillon");
    EXPECT_EQ(parentText(node(w->TreeView1, "会计科目设置")), "基础信息设置");
    EXPECT_EQ(parentText(node(w->TreeView1, "组策略")), "系统权限设置");
    EXPECT_EQ(parentText(node(w->TreeView1, "凭证审核")), "凭证管理");
    EXPECT_EQ(parentText(node(w->TreeView1, "凭证管理")), "Zhangwu");
    EXPECT_EQ(w->TreeView1->topLevelItemCount(), 2);
    EXPECT_TRUE(ticked().isEmpty());

    // Department tree: built, first node selected, legend beside it.
    ASSERT_GT(w->TreeView2->topLevelItemCount(), 0);
    EXPECT_EQ(w->TreeView2->SelectedItem()->text(0), "1 华庭物业管理有限公司");
}

TEST_F(Role, MenuCommandOpensAMaximisedChildWindowOnce)
{
    loadDemo();
    MDIForm1* main = MDIForm1::instance();
    main->resize(1280, 900);
    main->show();
    const WindowBinding* b = FindWindowBinding("组策略");
    ASSERT_NE(b, nullptr);
    Form* first = Activate(b->open());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), "frmRole");
    auto* sub = qobject_cast<QMdiSubWindow*>(first->frame());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(Activate(b->open()), first);
    EXPECT_TRUE(msgs->shown().isEmpty());
    Click(Find<QPushButton>(first, "Command4"));
    QApplication::processEvents();
    EXPECT_EQ(OpenInstance("frmRole"), nullptr);
    delete main;
}

TEST_F(Role, ResizeFollowsTheLayoutRules)
{
    openDemo();
    w->resize(1200, 800);
    QApplication::processEvents();
    const auto tw = [](int px) { return twips::fromPx(px); };
    const double status = tw(w->StatusBar2->height());
    EXPECT_NEAR(tw(w->Frame1->height()), w->ScaleHeight() - status - 40, 15);
    EXPECT_NEAR(tw(w->List1->height()), tw(w->Frame1->height()) - tw(w->Picture1->height()) - tw(w->List1->y()) - 40, 15);
    EXPECT_EQ(w->Picture1->y(), w->List1->y() + w->List1->height());
    EXPECT_LE(w->Picture1->geometry().bottom(), w->Frame1->rect().bottom());  // the editor is not cut
    EXPECT_NEAR(tw(w->TreeView1->height()), w->ScaleHeight() - status - 240, 15);
    EXPECT_NEAR(tw(w->TreeView1->width()), w->ScaleWidth() - tw(w->Frame1->width()) - tw(w->Frame2->width()), 15);
    EXPECT_EQ(w->Frame2->x(), w->TreeView1->x() + w->TreeView1->width());
    EXPECT_EQ(w->Frame2->height(), w->Frame1->height());
    EXPECT_NEAR(w->List3->y(), w->TreeView2->y() + w->TreeView2->height() + 1, 1);
    EXPECT_NEAR(w->Picture2->y(), w->List3->y() + w->List3->height() + 1, 1);

    // Too short for the department tree as drawn (a small screen, a large scaling): the tree
    // gives up height with the post list; the name box and its buttons stay in the frame.
    const int drawnTree = w->TreeView2->height();
    w->resize(1200, 330);
    QApplication::processEvents();
    EXPECT_LT(w->TreeView2->height(), drawnTree);
    EXPECT_GT(w->List3->height(), w->TreeView2->height() / 2);
    EXPECT_TRUE(w->Frame2->rect().contains(w->Picture2->geometry()));
    EXPECT_NEAR(w->Picture2->y(), w->List3->y() + w->List3->height() + 1, 1);

    // Smaller than the layout works in: the window keeps the least size it is laid out in
    // (in the main window its content scrolls), every list keeps rows, nothing is cut and
    // nothing is reported.
    w->resize(200, 150);
    QApplication::processEvents();
    EXPECT_EQ(w->size(), w->minimumSize());
    for (QWidget* list : {static_cast<QWidget*>(w->List1), static_cast<QWidget*>(w->TreeView1),
                          static_cast<QWidget*>(w->TreeView2), static_cast<QWidget*>(w->List3)})
        EXPECT_GE(list->height(), 36) << list->objectName().toStdString();
    EXPECT_GE(w->TreeView1->width(), 100);
    EXPECT_TRUE(w->Frame1->rect().contains(w->Picture1->geometry()));
    EXPECT_TRUE(w->Frame2->rect().contains(w->Picture2->geometry()));
    for (QWidget* part : {static_cast<QWidget*>(w->Frame1), static_cast<QWidget*>(w->TreeView1),
                          static_cast<QWidget*>(w->Frame2)})
        EXPECT_TRUE(w->rect().contains(part->geometry())) << part->objectName().toStdString();
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(Role, LoadErrorUsesTheNumberedWordingWithTheProgramTitle)
{
    exec("DROP TABLE [Group]");
    open();
    ASSERT_FALSE(msgs->shown().isEmpty());
    const ShownMessage& m = msgs->shown().last();
    EXPECT_TRUE(m.text.startsWith("错误号：")) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains("\r\n错误描述："));
    EXPECT_EQ(m.title, "Quillon");
    EXPECT_EQ(m.icon(), vb::vbInformation);
}

TEST_F(Role, SelectionErrorShowsTheTextAlone)
{
    openDemo();
    exec("DROP TABLE 岗位权限设置");
    select("G02");
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_FALSE(msgs->last().startsWith("错误号"));
    EXPECT_TRUE(msgs->last().contains("岗位权限设置")) << msgs->last().toStdString();
    EXPECT_EQ(msgs->shown()[0].title, "Quillon");
    // A group shown without its posts could have them saved away: none is shown.
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_EQ(w->Text2->text(), "");
    EXPECT_EQ(w->List1->currentRow(), -1);
}

// ---------------------------------------------------------------------------
// Groups
// ---------------------------------------------------------------------------

TEST_F(Role, SelectingShowsTheGroup)
{
    openDemo();
    exec("UPDATE [Group] SET Memo=NULL, FileLevel=NULL WHERE GroupID='G03'");
    select("G02");
    EXPECT_EQ(w->Text1->text(), "G02");
    EXPECT_EQ(w->Text2->text(), "财务");
    EXPECT_EQ(w->Text3->toPlainText(), "财务人员维护科目及收费项目");
    EXPECT_EQ(w->Text4->text(), "2");
    EXPECT_FALSE(w->Text1->isEnabled());
    select("G03");
    EXPECT_EQ(w->Text3->toPlainText(), "");
    EXPECT_EQ(w->Text4->text(), "0");
}

TEST_F(Role, SaveChecksRunInOrder)
{
    openDemo();
    struct Case {
        QString code, name, level, message;
    } cases[] = {
        {"", "", "", "编号不能为空!"},
        {"   ", "甲", "1", "编号不能为空!"},
        {"ABCDEFGHIJK", "", "", "名称不能为空!"},  // the code box keeps the first 10
        {"G09", "", "", "名称不能为空!"},
        {"G09", "甲", "", "文件级别不能为空!"},
        // A file level is a whole number of 0 to 99; "级别" or "2.4级" is no level anyone meant.
        {"G09", "甲", "级别", "文件级别只能是0到99之间的整数!"},
        {"G09", "甲", " 2.4级", "文件级别只能是0到99之间的整数!"},
        {"G09", "甲", "2.4", "文件级别只能是0到99之间的整数!"},
        {"G09", "甲", "100", "文件级别只能是0到99之间的整数!"},
        {"G01", "甲", "1", "编号已存在,不能重复！"},
        {"g01", "甲", "1", "编号已存在,不能重复！"},
        {"G09", "财务", "1", "名称已存在,不能重复！"},
        // Full-width letters and digits are the same code or name to the production database.
        {"Ｇ０１", "甲", "1", "编号已存在,不能重复！"},
        {"G09", "１组1组", "1", "名称已存在,不能重复！"},
        {"G09", "１组１组　", "1", "名称已存在,不能重复！"},
    };
    exec("INSERT INTO [Group] (GroupID, GroupName, FileLevel) VALUES ('G05', '1组1组', 1)");
    for (const Case& c : cases) {
        msgs->clear();
        if (w->Command1->text() == "新增")
            Click(w->Command1);
        Type(w->Text1, c.code);
        Type(w->Text2, c.name);
        Type(w->Text4, c.level);
        Click(w->Command2);
        ASSERT_EQ(msgs->shown().size(), 1) << c.message.toStdString();
        EXPECT_EQ(msgs->last(), c.message);
        EXPECT_EQ(msgs->shown()[0].title, "提示");
        EXPECT_EQ(msgs->shown()[0].icon(), vb::vbInformation);
    }
    EXPECT_EQ(count("[Group]"), 4);
    EXPECT_EQ(w->Command1->text(), "取消");
}

TEST_F(Role, AddStoresTheGroupAndSelectsIt)
{
    openDemo();
    struct Case {
        QString typed, code, level;
        int stored;
    } cases[] = {{"ABCDEFGHIJ", "ABCDEFGHIJ", "3", 3}, {" G10 ", "G10", "0", 1}, {"G11", "G11", "９９", 99}, {"G12", "G12", " 2 ", 2}};
    int n = 0;
    for (const Case& c : cases) {
        addGroup(c.typed, QString(" 新组%1 ").arg(++n), c.level);
        ASSERT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        const auto r = rows("SELECT * FROM [Group] WHERE GroupID=?", {c.code});
        ASSERT_EQ(r.size(), 1) << c.code.toStdString();
        EXPECT_EQ(Db::Text(r[0], "GroupName"), QString("新组%1").arg(n));
        EXPECT_EQ(Db::Int(r[0], "FileLevel"), c.stored);
        EXPECT_EQ(Db::Text(r[0], "CzyDH"), "1001");
        EXPECT_TRUE(QDateTime::fromString(Db::Text(r[0], "Updatedate"), "yyyy/MM/dd HH:mm:ss").isValid());
        // The new entry is selected and its code box locked.
        ASSERT_GE(w->List1->currentRow(), 0);
        EXPECT_EQ(w->List1->currentItem()->text(), c.code + QString(" 新组%1").arg(n));
        EXPECT_EQ(w->List1->currentItem()->data(frmRole::UniqueIdRole).toLongLong(), Db::Int(r[0], "UniqueID"));
        EXPECT_FALSE(w->Text1->isEnabled());
        EXPECT_EQ(w->Command1->text(), "新增");
    }
    // A further 确定 modifies the new group, never another one.
    Type(w->Text2, "改名");
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "修改成功");
    EXPECT_EQ(scalar("SELECT GroupName FROM [Group] WHERE GroupID='G12'").toString(), "改名");
    EXPECT_EQ(scalar("SELECT GroupName FROM [Group] WHERE GroupID='G01'").toString(), "系统管理");
    EXPECT_EQ(count("[Group]"), 7);
}

// Full-width forms in the code and the level are what the user means: Ｇ０１ is G01.
TEST_F(Role, FullWidthCodesAndLevelsAreTheHalfWidthOnesMeant)
{
    openDemo();
    addGroup("Ｇ０１", "甲", "1");
    EXPECT_EQ(msgs->texts(), QStringList({"编号已存在,不能重复！"}));
    EXPECT_EQ(count("[Group]"), 3);
    msgs->clear();
    Click(w->Command1);
    addGroup("　Ｇ２０　", "乙", "３");
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    const auto r = rows("SELECT * FROM [Group] WHERE GroupID='G20'");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(Db::Int(r[0], "FileLevel"), 3);
    EXPECT_EQ(w->List1->currentItem()->text(), "G20 乙");
}

TEST_F(Role, CancelLeavesAddingAndShowsTheSelectedGroupAgain)
{
    openDemo();
    select("G02");
    Click(w->Command1);
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_TRUE(w->Text1->isEnabled());
    EXPECT_TRUE(w->Text1->text().isEmpty());
    EXPECT_TRUE(w->Text2->text().isEmpty());
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_EQ(w->List1->currentRow(), 1);
    Click(w->Command1);
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_FALSE(w->Text1->isEnabled());
    EXPECT_EQ(w->Text1->text(), "G02");
    EXPECT_TRUE(ticked().contains("会计科目设置"));
}

TEST_F(Role, ModifyRewritesTheSelectedGroup)
{
    openDemo();
    select("G02");
    // Another group's name is refused; its own name passes.
    Type(w->Text2, "系统管理");
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "名称已存在,不能重复！");
    Type(w->Text2, "财务");
    Type(w->Text3, " 说明 ");
    Type(w->Text4, "0");
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "修改成功");
    EXPECT_EQ(msgs->shown().last().title, "提示");
    const auto r = rows("SELECT * FROM [Group] WHERE GroupID='G02'");
    EXPECT_EQ(Db::Text(r[0], "Memo"), "说明");
    EXPECT_EQ(Db::Int(r[0], "FileLevel"), 1);
    // The entry and the boxes show the group as stored.
    Type(w->Text2, "财务二 ");
    Click(w->Command2);
    EXPECT_EQ(w->List1->item(1)->text(), "G02 财务二");
    EXPECT_EQ(w->Text2->text(), "财务二");
    EXPECT_EQ(scalar("SELECT GroupName FROM [Group] WHERE GroupID='G02'").toString(), "财务二");
}

TEST_F(Role, ModifyOfAGroupDeletedMeanwhileReportsNoChange)
{
    openDemo();
    select("G03");
    exec("DELETE FROM [Group] WHERE GroupID='G03'");
    Type(w->Text2, "稽核");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList{"该组策略已不存在，未作修改"});
    EXPECT_EQ(count("[Group]"), 2);
}

TEST_F(Role, CancellingANewGroupWithNoneChosenEmptiesTheBoxesAndWritesNothing)
{
    openDemo();
    Click(w->Command1);
    Type(w->Text1, "G07");
    Type(w->Text2, "新组");
    Type(w->Text4, "1");
    Type(w->Text3, "说明");
    Click(w->Command1);  // 取消 with nothing selected: no group, so empty boxes
    EXPECT_EQ(QStringList({w->Text1->text(), w->Text2->text(), w->Text4->text(), w->Text3->toPlainText()}),
              QStringList({"", "", "", ""}));
    Type(w->Text2, "新组");
    Type(w->Text4, "1");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList{"编号不能为空!"});
    EXPECT_EQ(count("[Group]"), 3);
}

TEST_F(Role, DeleteRemovesTheGroupWithItsRightsAndPosts)
{
    openDemo();
    select("G02");
    msgs->answer(vb::vbNo);
    Click(w->Command3);
    EXPECT_EQ(msgs->last(), "是否需要删除组策略：财务");
    EXPECT_EQ(msgs->shown().last().style, vb::vbYesNo | vb::vbQuestion);
    EXPECT_EQ(msgs->shown().last().title, "提示");
    EXPECT_EQ(count("[Group]"), 3);

    Click(w->Command3);  // Yes
    EXPECT_EQ(count("[Group]", "GroupID='G02'"), 0);
    EXPECT_EQ(count("GroupPrivilege", "GroupID='G02'"), 0);
    EXPECT_EQ(count("岗位权限设置", "组代号='G02'"), 0);
    EXPECT_EQ(count("GroupPrivilege", "GroupID='G03'"), 3);
    EXPECT_EQ(w->List1->count(), 2);
    EXPECT_EQ(w->List1->currentRow(), -1);
    EXPECT_TRUE(w->Text1->text().isEmpty() && w->Text2->text().isEmpty());
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_EQ(w->List3->count(), 0);

    // A new group of the same code inherits nothing.
    addGroup("G02", "新财务");
    EXPECT_EQ(w->List1->currentItem()->text(), "G02 新财务");
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_EQ(w->List3->count(), 0);
}

TEST_F(Role, DeleteIsRefusedWhileAddingOrWithoutSelection)
{
    openDemo();
    Click(w->Command3);
    EXPECT_EQ(msgs->texts(), QStringList{"请先选择要删除的组策略"});
    select("G01");
    Click(w->Command1);
    msgs->clear();
    Click(w->Command3);
    EXPECT_EQ(msgs->texts(), QStringList{"现在正处于新增模式不能删除"});
    EXPECT_EQ(count("[Group]"), 3);
}

TEST_F(Role, DeleteWithAnEmptyProgramTreeIsRefused)
{
    loadDemo();
    exec("DELETE FROM ApplicationModule");
    open();
    select("G01");
    Click(w->Command3);
    EXPECT_EQ(msgs->texts(), QStringList{"没有可供删除的物品类别"});
}

TEST_F(Role, FailedDeleteLeavesEverything)
{
    openDemo();
    exec("CREATE TRIGGER refuse BEFORE DELETE ON 岗位权限设置 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    select("G02");
    Click(w->Command3);
    ASSERT_EQ(msgs->shown().size(), 2);
    EXPECT_TRUE(msgs->last().startsWith("错误号：")) << msgs->last().toStdString();
    EXPECT_EQ(msgs->shown().last().title, "Quillon");
    EXPECT_EQ(count("[Group]", "GroupID='G02'"), 1);
    EXPECT_EQ(count("GroupPrivilege", "GroupID='G02'"), 6);
    EXPECT_EQ(w->List1->count(), 3);
}

TEST_F(Role, EmptyGroupTableGivesAnEmptyList)
{
    open();
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(w->List1->count(), 0);
}

// ---------------------------------------------------------------------------
// Program tree and rights
// ---------------------------------------------------------------------------

TEST_F(Role, PlacementDoesNotDependOnNamesOrRowOrder)
{
    // Program P; menu 乙菜单; submenu 甲子菜单; command 丙命令 under the submenu (its name sorts
    // after the submenu's); program Q with a first-level command of the same name and a child;
    // a command naming another program than its parent's; one naming no row; one naming itself.
    const QVariantList rowsToAdd[] = {
        {QVariant(), "P", "P", "P"},
        {QVariant(), "Q", "Q", "Q"},
        {"P", "乙菜单", "乙菜单", "P"},
        {"乙菜单", "甲子菜单", "甲子菜单", "P"},
        {"甲子菜单", "丙命令", "丙命令", "P"},
        {"甲子菜单", "丁命令", "丁命令", "P"},
        {"Q", "乙菜单", "乙菜单", "Q"},
        {"乙菜单", "戊命令", "戊命令", "Q"},
        {"乙菜单", "他程序命令", "他程序命令", "R"},
        {"无此菜单", "孤立命令", "孤立命令", "P"},
        {"自指", "自指", "自指", "P"},
    };
    // The top-level leftovers are compared as a set.
    const auto normalise = [](const QString& s) {
        QStringList nested, top;
        for (const QString& line : s.split('\n'))
            (line.startsWith(' ') || line == "P" || line == "Q" ? nested : top) << line;
        top.sort();
        return nested.join('\n') + "\n" + top.join('|');
    };
    QString firstShape;
    for (bool reversed : {false, true}) {
        exec("DELETE FROM ApplicationModule");
        const int n = int(std::size(rowsToAdd));
        for (int i = 0; i < n; ++i) {
            const QVariantList& r = rowsToAdd[reversed ? n - 1 - i : i];
            exec("INSERT INTO ApplicationModule (SuperiorModuleID, Name, ApplicationModuleID, Memo) VALUES (?,?,?,?)", r);
        }
        open();
        ASSERT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        const QString s = normalise(shape(w->TreeView1));
        EXPECT_TRUE(s.startsWith("P\n  乙菜单\n    甲子菜单\n")) << s.toStdString();
        EXPECT_TRUE(s.contains("Q\n  乙菜单\n    戊命令")) << s.toStdString();
        for (const QString& top : {"他程序命令", "孤立命令", "自指"})
            EXPECT_EQ(parentText(node(w->TreeView1, top)), "<top>") << top.toStdString();
        for (const QString& cmd : {"丙命令", "丁命令"})
            EXPECT_EQ(parentText(node(w->TreeView1, cmd)), "甲子菜单") << cmd.toStdString();
        if (firstShape.isEmpty())
            firstShape = s;
        else
            EXPECT_EQ(s, firstShape);
        w->Unload();
        QApplication::processEvents();
    }
}

TEST_F(Role, RightsOfTheSelectedGroupAreTicked)
{
    openDemo();
    exec("INSERT INTO GroupPrivilege (GroupID, FormName, Memo, Popedom) VALUES ('G03', '印章设置', 'Quillon', NULL)");
    exec("INSERT INTO GroupPrivilege (GroupID, FormName, Memo, Popedom) VALUES ('G03', '房屋性质设置', NULL, 1)");
    // A right of another program's command of the same name is not this node's.
    exec("INSERT INTO GroupPrivilege (GroupID, FormName, Memo, Popedom) VALUES ('G03', '组策略', 'Zhangwu', 1)");
    select("G02");
    QStringList expected = {"基础信息设置", "会计科目类别设置", "会计科目设置", "收费项目设置", "凭证管理", "凭证录入"};
    QStringList got = ticked();
    got.sort();
    expected.sort();
    EXPECT_EQ(got, expected);
    select("G03");
    EXPECT_EQ(ticked(), (QStringList{"凭证管理", "凭证审核"}));
    select("G01");
    EXPECT_EQ(ticked().size(), 35);
}

TEST_F(Role, TicksWriteTheRightAtOnceAndReadBack)
{
    openDemo();
    select("G03");
    tick("会计科目设置", true);
    auto r = rows("SELECT * FROM GroupPrivilege WHERE GroupID='G03' AND FormName='会计科目设置'");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(Db::Text(r[0], "Memo"), "Quillon");
    EXPECT_EQ(Db::Int(r[0], "Popedom"), 1);
    EXPECT_EQ(Db::Text(r[0], "czydh"), "1001");
    EXPECT_TRUE(QDateTime::fromString(Db::Text(r[0], "updatedate"), "yyyy/MM/dd HH:mm:ss").isValid());

    // Unticking rewrites the same row; the children and parents keep theirs.
    tick("会计科目设置", false);
    EXPECT_EQ(count("GroupPrivilege", "GroupID='G03' AND FormName='会计科目设置'"), 1);
    EXPECT_EQ(scalar("SELECT Popedom FROM GroupPrivilege WHERE GroupID='G03' AND FormName='会计科目设置'").toInt(), 0);
    EXPECT_EQ(count("GroupPrivilege", "GroupID='G03' AND FormName='基础信息设置'"), 0);

    // A program node: FormName = Memo = the program.
    tick("Quillon", true);
    EXPECT_EQ(count("GroupPrivilege", "GroupID='G03' AND FormName='Quillon' AND Memo='Quillon' AND Popedom=1"), 1);
    // A denied right granted again: every row of it follows.
    exec("INSERT INTO GroupPrivilege (GroupID, FormName, Memo, Popedom) VALUES ('G03', '收费项目设置', 'Quillon', 0)");
    tick("收费项目设置", true);
    EXPECT_EQ(count("GroupPrivilege", "GroupID='G03' AND FormName='收费项目设置' AND Popedom=1"), 2);

    // Read back by selecting another group and this one again.
    select("G02");
    select("G03");
    EXPECT_TRUE(ticked().contains("Quillon"));
    EXPECT_TRUE(ticked().contains("收费项目设置"));
    EXPECT_FALSE(ticked().contains("会计科目设置"));
}

// A tick or a post belongs to a group: with none chosen (on opening, after a delete) it is
// refused and the form stays as it was; while a new group is typed in, what is ticked and
// listed goes in with the group by 确定, all or nothing, and 新增 starts from none.
TEST_F(Role, TicksAndPostsAreStoredWithTheirGroupOrRefused)
{
    openDemo();
    const auto listCashier = [&] {
        clickNode(w->TreeView2, w->TreeView2->NodeByKey("$3"));
        w->TreeView2->setSelectedItem(w->TreeView2->NodeByKey("G33"));
        Click(w->Command5);
    };
    for (const char* state : {"opened", "after a delete"}) {
        SCOPED_TRACE(state);
        if (QString(state) == "after a delete") {
            select("G03");
            Click(w->Command3);  // Yes
            ASSERT_EQ(count("[Group]", "GroupID='G03'"), 0);
        }
        const int rights = count("GroupPrivilege");
        msgs->clear();
        tick("印章设置", true);
        EXPECT_FALSE(ticked().contains("印章设置"));
        EXPECT_EQ(msgs->texts(), QStringList{"请先选择组策略"});
        msgs->clear();
        listCashier();
        EXPECT_EQ(w->List3->count(), 0);
        EXPECT_EQ(msgs->texts(), QStringList{"请先选择组策略"});
        EXPECT_EQ(count("GroupPrivilege"), rights);
        // Ticks of a new group that is cancelled go with it.
        Click(w->Command1);
        tick("印章设置", true);
        Click(w->Command1);  // 取消
        EXPECT_TRUE(ticked().isEmpty());
        EXPECT_EQ(count("GroupPrivilege"), rights);
    }

    // Rows an earlier group of the code left behind are not the new group's.
    exec("INSERT INTO GroupPrivilege (GroupID, FormName, Memo, Popedom) VALUES ('G09', '会计科目设置', 'Quillon', 1)");
    exec("INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G09', '31', 1)");
    // A failed add leaves nothing of the group; the form keeps what was made.
    exec("CREATE TRIGGER refuse_links BEFORE INSERT ON 岗位权限设置 WHEN new.岗位代号 = '33'"
         " BEGIN SELECT raise(abort, 'refused'); END");
    select("G02");
    ASSERT_FALSE(ticked().isEmpty());
    ASSERT_GT(w->List3->count(), 0);
    Click(w->Command1);
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_EQ(w->List3->count(), 0);
    tick("印章设置", true);
    tick("Quillon", true);
    listCashier();
    ASSERT_EQ(w->List3->count(), 1);
    msgs->clear();
    Click(w->Command7);  // the posts' own 保存 waits for the group
    EXPECT_EQ(msgs->texts(), QStringList{"请先按“确定”保存新增的组策略"});
    Type(w->Text1, "G09");
    Type(w->Text2, "新组");
    Type(w->Text4, "1");
    msgs->clear();
    Click(w->Command2);
    EXPECT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(count("[Group]", "GroupID='G09'"), 0);
    EXPECT_EQ(count("GroupPrivilege", "GroupID='G09'"), 1);
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_EQ(w->List3->count(), 1);

    exec("DROP TRIGGER refuse_links");
    msgs->clear();
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    QStringList rights;
    for (const auto& r : rows("SELECT FormName, Memo, Popedom FROM GroupPrivilege WHERE GroupID='G09' ORDER BY FormName"))
        rights << Db::Text(r, "Memo") + "/" + Db::Text(r, "FormName") + "=" + Db::Text(r, "Popedom");
    EXPECT_EQ(rights, QStringList({"Quillon/Quillon=1", "Quillon/印章设置=1"}));
    QStringList posts;
    for (const auto& r : rows("SELECT 岗位代号 FROM 岗位权限设置 WHERE 组代号='G09'"))
        posts << Db::Text(r, "岗位代号");
    EXPECT_EQ(posts, QStringList{"33"});
    // The new group shows what was stored.
    QStringList shown = ticked();
    shown.sort();
    EXPECT_EQ(shown, QStringList({"Quillon", "印章设置"}));
    EXPECT_EQ(w->List3->count(), 1);
}

// 确定 on a group's boxes keeps the posts listed and not yet saved: they have their own 保存.
TEST_F(Role, ModifyingAGroupKeepsThePostsListedButNotYetSaved)
{
    openDemo();
    select("G02");
    const int listed = w->List3->count();
    clickNode(w->TreeView2, w->TreeView2->NodeByKey("$3"));
    w->TreeView2->setSelectedItem(w->TreeView2->NodeByKey("G33"));
    Click(w->Command5);
    ASSERT_EQ(w->List3->count(), listed + 1);
    Type(w->Text2, "财务组");
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "修改成功");
    EXPECT_EQ(w->List3->count(), listed + 1);
    Click(w->Command7);
    EXPECT_EQ(count("岗位权限设置", "组代号='G02'"), listed + 1);
    EXPECT_EQ(count("岗位权限设置", "组代号='G02' AND 岗位代号='33'"), 1);
}

TEST_F(Role, ChoosingAGroupWhileAddingEndsTheAdding)
{
    openDemo();
    for (const char* code : {"G03", "G02"}) {  // another group, and the one chosen before 新增
        clickGroup("G02");
        Click(w->Command1);
        ASSERT_EQ(w->Command1->text(), "取消");
        clickGroup(code);
        EXPECT_EQ(w->Command1->text(), "新增") << code;
        EXPECT_FALSE(w->Text1->isEnabled());
        EXPECT_EQ(w->Text1->text(), code);
    }

    // What shows is what is written: the tick and the posts go to G03.
    clickGroup("G02");
    Click(w->Command1);
    clickGroup("G03");
    tick("印章设置", true);
    EXPECT_EQ(count("GroupPrivilege", "GroupID='G03' AND FormName='印章设置' AND Popedom=1"), 1);
    EXPECT_EQ(count("GroupPrivilege", "GroupID='G02' AND FormName='印章设置'"), 0);
    clickNode(w->TreeView2, w->TreeView2->NodeByKey("$3"));
    w->TreeView2->setSelectedItem(w->TreeView2->NodeByKey("G33"));
    Click(w->Command5);
    Click(w->Command7);
    EXPECT_EQ(count("岗位权限设置", "组代号='G03' AND 岗位代号='33'"), 1);
    EXPECT_EQ(count("岗位权限设置", "组代号='G02'"), 2);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

TEST_F(Role, RightClickAddsProgramsAndCommands)
{
    openDemo();
    // A program: refused when any node shows the name.
    msgs->answer(vb::vbYes);
    msgs->answer(vb::vbYes);
    typeInBox("凭证录入");
    rightClick("Quillon");
    EXPECT_EQ(msgs->texts(), (QStringList{"是否要添加模块或菜单项？", "是否要添加模块？", "凭证录入 重复，请核对"}));
    EXPECT_EQ(msgs->shown()[0].style, vb::vbYesNo);
    EXPECT_EQ(msgs->shown()[0].title, "Quillon");
    EXPECT_EQ(count("ApplicationModule"), 35);

    msgs->clear();
    typeInBox(" Kaipiao ");
    rightClick("Quillon");
    const auto program = rows("SELECT * FROM ApplicationModule WHERE Name='Kaipiao'");
    ASSERT_EQ(program.size(), 1);
    EXPECT_EQ(Db::Text(program[0], "Memo"), "Kaipiao");
    EXPECT_TRUE(Db::IsNull(program[0], "SuperiorModuleID"));
    Node* added = node(w->TreeView1, "Kaipiao");
    EXPECT_EQ(TreeView::Key(added), Db::Text(program[0], "UniqueID") + " K");

    // A command under the selected node: a name shown in the same program is refused,
    // the same name in another program is not.
    msgs->clear();
    msgs->answer(vb::vbYes);
    msgs->answer(vb::vbNo);
    typeInBox("凭证录入");
    rightClick("凭证管理");
    EXPECT_EQ(msgs->last(), "凭证录入 重复，请核对");
    msgs->answer(vb::vbYes);
    msgs->answer(vb::vbNo);
    typeInBox("凭证录入");
    rightClick("基础信息设置");
    const auto cmd = rows("SELECT * FROM ApplicationModule WHERE Name='凭证录入' AND Memo='Quillon'");
    ASSERT_EQ(cmd.size(), 1);
    EXPECT_EQ(Db::Text(cmd[0], "SuperiorModuleID"), "基础信息设置");
    Node* child = w->TreeView1->NodeByKey(Db::Text(cmd[0], "UniqueID") + " K");
    ASSERT_TRUE(child);
    EXPECT_EQ(parentText(child), "基础信息设置");

    // Its tick is written under its program.
    select("G03");
    child->setCheckState(0, Qt::Checked);
    EXPECT_EQ(count("GroupPrivilege", "GroupID='G03' AND FormName='凭证录入' AND Memo='Quillon'"), 1);

    // An empty answer adds nothing.
    msgs->answer(vb::vbYes);
    msgs->answer(vb::vbYes);
    typeInBox("  ");
    rightClick("Quillon");
    EXPECT_EQ(count("ApplicationModule"), 37);
}

TEST_F(Role, RightClickDeletesOnlyLeaves)
{
    openDemo();
    msgs->answer(vb::vbNo);
    msgs->answer(vb::vbYes);
    rightClick("凭证管理");
    EXPECT_EQ(msgs->texts(), (QStringList{"是否要添加模块或菜单项？", "是否要删除“凭证管理”项？", "“凭证管理”有下级菜单项，不能删除"}));
    EXPECT_EQ(msgs->shown()[2].style, vb::vbOKOnly);
    EXPECT_EQ(count("ApplicationModule"), 35);

    // Answered No: nothing.
    msgs->answer(vb::vbNo);
    msgs->answer(vb::vbNo);
    rightClick("凭证审核");
    EXPECT_EQ(count("ApplicationModule"), 35);

    select("G01");
    const int rights = count("GroupPrivilege");
    ASSERT_EQ(count("GroupPrivilege", "FormName='凭证审核'"), 2);
    msgs->answer(vb::vbNo);
    msgs->answer(vb::vbYes);
    rightClick("凭证审核");
    EXPECT_EQ(count("ApplicationModule", "Name='凭证审核'"), 0);
    EXPECT_EQ(w->TreeView1->AllNodes().size(), 34);
    // Its rights go with it, so none stays in force unseen; the others stay.
    EXPECT_EQ(count("GroupPrivilege", "FormName='凭证审核'"), 0);
    EXPECT_EQ(count("GroupPrivilege"), rights - 2);
    // A left click does nothing of the kind.
    msgs->clear();
    clickNode(w->TreeView1, node(w->TreeView1, "凭证录入"));
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(Role, RenameMovesRightsAndChildrenWithTheName)
{
    openDemo();
    // Answered No before the dialogue: nothing.
    msgs->answer(vb::vbNo);
    rename("凭证管理", QString());
    EXPECT_EQ(msgs->texts(), QStringList{"是否要更改菜单名称？"});
    EXPECT_EQ(modal->shownCount(), 0);
    // Answered No after the dialogue: nothing.
    msgs->clear();
    msgs->answer(vb::vbYes);
    msgs->answer(vb::vbNo);
    rename("凭证管理", "凭证处理");
    EXPECT_EQ(msgs->last(), "是否把菜单名称改成凭证处理名称？");
    EXPECT_EQ(count("ApplicationModule", "Name='凭证管理'"), 1);
    EXPECT_EQ(node(w->TreeView1, "凭证管理")->text(0), "凭证管理");

    rename("凭证管理", "凭证处理");
    EXPECT_EQ(count("ApplicationModule", "Name='凭证处理' AND ApplicationModuleID='凭证处理'"), 1);
    EXPECT_EQ(count("ApplicationModule", "SuperiorModuleID='凭证处理' AND Memo='Zhangwu'"), 2);
    EXPECT_EQ(count("GroupPrivilege", "FormName='凭证管理'"), 0);
    EXPECT_EQ(count("GroupPrivilege", "FormName='凭证处理' AND Memo='Zhangwu'"), 3);

    // Ticks on the renamed node write under the new name; the rebuilt tree keeps its children.
    select("G03");
    EXPECT_TRUE(ticked().contains("凭证处理"));
    tick("凭证处理", false);
    EXPECT_EQ(scalar("SELECT Popedom FROM GroupPrivilege WHERE GroupID='G03' AND FormName='凭证处理'").toInt(), 0);
    w->Unload();
    QApplication::processEvents();
    open();
    EXPECT_EQ(parentText(node(w->TreeView1, "凭证审核")), "凭证处理");
    select("G01");
    EXPECT_TRUE(ticked().contains("凭证处理"));
}

TEST_F(Role, RenamingAProgramRenamesItsRows)
{
    openDemo();
    rename("Zhangwu", "Zhangwu2");
    EXPECT_EQ(count("ApplicationModule", "Memo='Zhangwu'"), 0);
    EXPECT_EQ(count("ApplicationModule", "Memo='Zhangwu2'"), 4);
    EXPECT_EQ(count("ApplicationModule", "SuperiorModuleID='Zhangwu2'"), 1);
    EXPECT_EQ(count("GroupPrivilege", "Memo='Zhangwu2'"), 8);
    EXPECT_EQ(count("GroupPrivilege", "FormName='Zhangwu2'"), 1);
    select("G01");
    EXPECT_TRUE(ticked().contains("Zhangwu2"));
    EXPECT_TRUE(ticked().contains("凭证审核"));

    // A name another node of the program shows is refused.
    msgs->clear();
    rename("印章设置", "会计科目设置");
    EXPECT_EQ(msgs->last(), "会计科目设置 重复，请核对");
    EXPECT_EQ(count("ApplicationModule", "Name='印章设置'"), 1);
}

TEST_F(Role, FailedRenameChangesNothing)
{
    openDemo();
    exec("CREATE TRIGGER refuse BEFORE UPDATE ON GroupPrivilege BEGIN SELECT RAISE(ABORT, 'refused'); END");
    rename("凭证管理", "凭证处理");
    EXPECT_EQ(msgs->last(), "refused");
    EXPECT_EQ(msgs->shown().last().title, "Quillon");
    EXPECT_EQ(count("ApplicationModule", "Name='凭证管理'"), 1);
    EXPECT_EQ(count("ApplicationModule", "SuperiorModuleID='凭证管理'"), 2);
    EXPECT_EQ(node(w->TreeView1, "凭证管理")->text(0), "凭证管理");
}

// ---------------------------------------------------------------------------
// Posts of the group
// ---------------------------------------------------------------------------

TEST_F(Role, PostEntriesArePaddedByTheirCount)
{
    EXPECT_EQ(frmRole::PadField("01 经理", 30), "01 经理" + QString(20, ' '));
    EXPECT_EQ(frmRole::PadField("0101 一二三四五六七八九十", 30), "0101 一二三四五六七八九十");  // 15 characters
    EXPECT_EQ(frmRole::PadField("1234 一二三四五六七八九", 30), "1234 一二三四五六七八九  ");  // 14 characters
    EXPECT_EQ(frmRole::PadField("01 财务部门", 50).size(), 7 + 36);
    EXPECT_EQ(frmRole::PostEntryText("32 会计", "3 财务部", "·李娜"), pad("32 会计", 30) + pad("3 财务部", 50) + "·李娜");
}

TEST_F(Role, GroupPostsAreListed)
{
    openDemo();
    exec("INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G02', '33', 1), ('G02', '99', 1), ('G02', '12', 1)");
    exec("UPDATE 岗位信息new SET 岗位名称=' 出纳 ' WHERE 岗位代号='33'");
    select("G02");
    QStringList got = entries();
    QStringList expected = {
        pad("32 会计", 30) + pad("3 财务部", 50) + "·李娜",
        pad("131 收费组组长", 30) + pad("13 收费组", 50) + "·张伟",
        pad("33 出纳", 30) + pad("3 财务部", 50),            // no holder: no "·"
        pad("12 副总经理（已终止）", 30) + pad("1 华庭物业管理有限公司", 50),  // ended posts are listed, marked
        pad("99 （已删除）", 30) + pad("", 50),  // so is a link to a post gone: it can be taken off
    };
    got.sort();
    expected.sort();
    EXPECT_EQ(got, expected);
    // 授权 other than 1 is not a link.
    select("G01");
    EXPECT_EQ(entries(), QStringList{pad("22 信息系统管理员", 30) + pad("2 综合管理部", 50) + "·张伟"});
}

// Every entry shows whole: the list is as wide as its widest entry, scrolling sideways.
TEST_F(Role, PostEntriesShowWholeWithTheHolder)
{
    openDemo();
    w->resize(1200, 800);
    w->show();
    exec("INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G02', '12', 1)");
    exec("UPDATE 岗位信息new SET 岗位名称='物业管理中心常务副总经理兼行政主管' WHERE 岗位代号='12'");
    select("G02");
    QApplication::processEvents();
    const QFontMetrics fm(w->List3->font());
    const int wide = fm.horizontalAdvance(QChar(0x4E2D));
    for (int i = 0; i < w->List3->count(); ++i) {
        QListWidgetItem* item = w->List3->item(i);
        const QString text = item->text().simplified();
        const QStringList fields = text.split(' ');
        const QString holder = text.contains("·") ? text.mid(text.indexOf("·")) : QString();
        const int needed = qMax(wide * 15, fm.horizontalAdvance(fields.value(0) + " " + fields.value(1)))
                           + wide * 25 + fm.horizontalAdvance(holder);
        const QRect r = w->List3->visualItemRect(item);
        EXPECT_GE(r.width(), needed) << text.toStdString();
        EXPECT_GE(w->List3->horizontalScrollBar()->maximum() + w->List3->viewport()->width(), needed);
    }
}

TEST_F(Role, AddingPostsFromTheTree)
{
    openDemo();
    select("G02");
    const int before = w->List3->count();
    Node* finance = w->TreeView2->NodeByKey("$3");
    ASSERT_TRUE(finance);
    // A department is not a post: nothing is added.
    clickNode(w->TreeView2, finance);
    doubleClickNode(w->TreeView2, finance);
    Click(w->Command5);
    EXPECT_EQ(w->List3->count(), before);

    Node* cashier = w->TreeView2->NodeByKey("G33");
    ASSERT_TRUE(cashier);
    EXPECT_EQ(cashier->text(0), "出纳 ");
    w->TreeView2->setSelectedItem(cashier);
    Click(w->Command5);
    ASSERT_EQ(w->List3->count(), before + 1);
    EXPECT_EQ(w->List3->item(before)->text(), pad("33 出纳", 30) + pad("3 财务部", 50) + "·");
    // The same post again: one entry.
    doubleClickNode(w->TreeView2, cashier);
    Click(w->Command5);
    EXPECT_EQ(w->List3->count(), before + 1);

    Node* head = w->TreeView2->NodeByKey("G31");
    doubleClickNode(w->TreeView2, head);
    EXPECT_EQ(w->List3->item(before + 1)->text(), pad("31 财务部经理", 30) + pad("3 财务部", 50) + "·陈静");
    // Nothing written before 保存.
    EXPECT_EQ(count("岗位权限设置", "组代号='G02'"), 2);
    EXPECT_TRUE(msgs->shown().isEmpty());
}

// The department tree is built as it opens: a department first built when its parent
// opened lists its posts on its click, after the departments under it, and they are
// saved for the group as any others.
TEST_F(Role, PostsOfDepartmentsBuiltAsTheTreeOpensAreAddedAndSaved)
{
    openDemo();
    select("G02");
    TreeView* tree = w->TreeView2;
    ASSERT_EQ(tree->BuiltNodeByKey("$11"), nullptr);  // 维修班 waits under 工程部
    Node* works = tree->BuiltNodeByKey("$4");
    ASSERT_NE(works, nullptr);
    ClickNode(tree, works);
    QStringList children;
    for (int i = 0; i < works->childCount(); ++i)
        children << works->child(i)->text(0);
    EXPECT_EQ(children, QStringList({"11 维修班", "12 绿化保洁班", "工程部经理 刘洋"}));

    Node* repairs = tree->BuiltNodeByKey("$11");
    ASSERT_NE(repairs, nullptr);
    ClickNode(tree, repairs);
    doubleClickNode(tree, tree->BuiltNodeByKey("G111"));
    doubleClickNode(tree, tree->BuiltNodeByKey("G41"));
    EXPECT_EQ(entries().mid(entries().size() - 2),
              QStringList({pad("111 维修班班长", 30) + pad("11 维修班", 50) + "·周杰",
                           pad("41 工程部经理", 30) + pad("4 工程部", 50) + "·刘洋"}));
    Click(w->Command7);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    QStringList posts;
    for (const auto& r : rows("SELECT 岗位代号 FROM 岗位权限设置 WHERE 组代号='G02' ORDER BY 岗位代号"))
        posts << Db::Text(r, "岗位代号");
    EXPECT_EQ(posts, (QStringList{"111", "131", "32", "41"}));
}

TEST_F(Role, PostNameWithABlankSplitsAtTheFirstBlank)
{
    loadDemo();
    exec("UPDATE 岗位信息new SET 岗位名称='会计 主管' WHERE 岗位代号='32'");
    open();
    select("G01");
    clickNode(w->TreeView2, w->TreeView2->NodeByKey("$3"));
    w->TreeView2->setSelectedItem(w->TreeView2->NodeByKey("G32"));
    Click(w->Command5);
    EXPECT_EQ(entries().last(), pad("32 会计", 30) + pad("3 财务部", 50) + "·主管 李娜");
}

TEST_F(Role, CancelRemovesTheSelectedEntry)
{
    openDemo();
    select("G02");
    const QStringList before = entries();
    Click(w->Command6);  // nothing selected
    EXPECT_EQ(entries(), before);
    w->List3->setCurrentRow(0);
    Click(w->Command6);
    EXPECT_EQ(entries(), before.mid(1));
    EXPECT_EQ(count("岗位权限设置", "组代号='G02'"), 2);
}

TEST_F(Role, SaveReplacesTheLinksTheListShows)
{
    openDemo();
    exec("INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G02', '99', 1)");
    select("G02");
    w->List3->setCurrentRow(0);  // 32 会计
    Click(w->Command6);
    clickNode(w->TreeView2, w->TreeView2->NodeByKey("$3"));
    w->TreeView2->setSelectedItem(w->TreeView2->NodeByKey("G33"));
    Click(w->Command5);
    Click(w->Command7);
    EXPECT_TRUE(msgs->shown().isEmpty());
    QStringList posts;
    for (const auto& r : rows("SELECT 岗位代号, 授权 FROM 岗位权限设置 WHERE 组代号='G02' ORDER BY 岗位代号"))
        posts << Db::Text(r, "岗位代号") + "/" + Db::Text(r, "授权");
    EXPECT_EQ(posts, (QStringList{"131/1", "33/1", "99/1"}));
    // Other groups keep theirs.
    EXPECT_EQ(count("岗位权限设置", "组代号='G03'"), 1);

    // The list shows the link to the vanished post too, so an empty list removes it with
    // the others: no link stays that no window shows.
    w->List3->clear();
    Click(w->Command7);
    EXPECT_EQ(count("岗位权限设置", "组代号='G02'"), 0);
}

// A group of twelve hundred posts is saved in about the statements of a group of two.
TEST_F(Role, SavingManyPostsTakesAboutTheStatementsOfFew)
{
    openDemo();
    auto save = [&](const QString& group) {
        select(group);
        const int n = StatementsOf([&] { Click(w->Command7); });
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        QStringList listed, stored;
        for (int i = 0; i < w->List3->count(); ++i)
            listed << w->List3->item(i)->text().section(' ', 0, 0);
        for (const auto& r : rows("SELECT 岗位代号 FROM 岗位权限设置 WHERE 组代号 = ? AND 授权 = 1", {group}))
            stored << Db::Text(r, "岗位代号");
        listed.sort();
        stored.sort();
        EXPECT_EQ(stored, listed);
        return n;
    };
    const int few = save("G02");
    EXPECT_EQ(w->List3->count(), 2);
    batch("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200)"
          " INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 起始日期) SELECT 'P' || (10000 + i), '岗位' || i, '3', '2015-01-01' FROM n;"
          "INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) SELECT 'G03', 岗位代号, 1 FROM 岗位信息new WHERE 岗位代号 LIKE 'P%';");
    const int many = save("G03");
    EXPECT_GE(w->List3->count(), 1200);
    // One statement more for each further 500 posts at most.
    EXPECT_LE(many, few + 3);
}

TEST_F(Role, FailedSaveKeepsTheOldLinks)
{
    openDemo();
    select("G02");
    clickNode(w->TreeView2, w->TreeView2->NodeByKey("$3"));
    w->TreeView2->setSelectedItem(w->TreeView2->NodeByKey("G33"));
    Click(w->Command5);
    exec("CREATE TRIGGER refuse BEFORE INSERT ON 岗位权限设置 WHEN NEW.岗位代号='33' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Click(w->Command7);
    EXPECT_EQ(msgs->texts(), QStringList{"refused"});
    EXPECT_EQ(msgs->shown()[0].title, "Quillon");
    EXPECT_EQ(count("岗位权限设置", "组代号='G02'"), 2);
    // The list keeps what the user made of it: the same press can be made again.
    EXPECT_EQ(w->List3->count(), 3);
}

TEST_F(Role, SaveWithoutAGroupIsRefused)
{
    openDemo();
    Click(w->Command7);
    EXPECT_EQ(msgs->texts(), QStringList{"请先选择组策略"});
    EXPECT_EQ(count("岗位权限设置"), 5);
}

TEST_F(Role, LocateSelectsTheFirstEntryOfAHolder)
{
    openDemo();
    select("G02");
    exec("INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G02', '22', 1)");
    select("G03");
    select("G02");
    Type(w->Text5, " 张伟 ");
    Click(w->Command8);
    ASSERT_GE(w->List3->currentRow(), 0);
    EXPECT_TRUE(w->List3->currentItem()->text().endsWith("·张伟"));
    const int first = w->List3->currentRow();
    for (int i = 0; i < first; ++i)
        EXPECT_FALSE(w->List3->item(i)->text().endsWith("·张伟"));

    // No match: the selection stays.
    Type(w->Text5, "无此人");
    QTest::keyClick(w->Text5, Qt::Key_Return);
    EXPECT_EQ(w->List3->currentRow(), first);

    // An empty name finds the entry added for a vacant post.
    clickNode(w->TreeView2, w->TreeView2->NodeByKey("$3"));
    w->TreeView2->setSelectedItem(w->TreeView2->NodeByKey("G33"));
    Click(w->Command5);
    Type(w->Text5, "");
    QTest::keyClick(w->Text5, Qt::Key_Return);
    EXPECT_EQ(w->List3->currentRow(), w->List3->count() - 1);
}

// ---------------------------------------------------------------------------
// Another administrator at another console
// ---------------------------------------------------------------------------

TEST_F(Role, AGroupDeletedAtAnotherConsoleGetsNoRightsOrPostsAndIsNotDeletedTwice)
{
    openDemo();
    OtherAdmin other(dbPath());
    const auto deleteG03 = [&] {
        other.exec("DELETE FROM [Group] WHERE GroupID='G03'");
        other.exec("DELETE FROM GroupPrivilege WHERE GroupID='G03'");
        other.exec("DELETE FROM 岗位权限设置 WHERE 组代号='G03'");
    };
    struct Case {
        const char* name;
        std::function<void()> press;
        QStringList said;
    };
    const Case cases[] = {
        {"tick", [&] { tick("会计科目设置", true); }, {"该组策略已不存在，未作修改"}},
        {"save posts", [&] { Click(w->Command7); }, {"该组策略已不存在，未作修改"}},
        {"delete", [&] { Click(w->Command3); }, {"是否需要删除组策略：收费稽核", "该组策略已不存在，未作修改"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM [Group] WHERE GroupID='G03'");
        exec("INSERT INTO [Group] (GroupID, GroupName, FileLevel) VALUES ('G03', '收费稽核', 3)");
        w->LoadGroupList();
        select("G03");
        deleteG03();
        // A later group of the same code, made there too, keeps what it has.
        other.exec("INSERT INTO [Group] (GroupID, GroupName, FileLevel) VALUES ('G09', '新组', 1)");
        other.exec("INSERT INTO GroupPrivilege (GroupID, FormName, Memo, Popedom) VALUES ('G09', 'Quillon', 'Quillon', 1)");
        msgs->clear();
        c.press();
        EXPECT_EQ(msgs->texts(), c.said);
        EXPECT_EQ(count("GroupPrivilege", "GroupID='G03'"), 0);
        EXPECT_EQ(count("岗位权限设置", "组代号='G03'"), 0);
        EXPECT_EQ(count("GroupPrivilege", "GroupID='G09'"), 1);
        EXPECT_EQ(w->List1->findItems("G03 收费稽核", Qt::MatchExactly).size(), 0);
        EXPECT_EQ(w->List1->findItems("G09 新组", Qt::MatchExactly).size(), 1);
        EXPECT_EQ(w->List1->currentRow(), -1);
        EXPECT_TRUE(w->Text1->text().isEmpty() && w->Text2->text().isEmpty());
        EXPECT_TRUE(ticked().isEmpty());
        EXPECT_EQ(w->List3->count(), 0);
        other.exec("DELETE FROM GroupPrivilege WHERE GroupID='G09'");
        other.exec("DELETE FROM [Group] WHERE GroupID='G09'");
    }
}

TEST_F(Role, ACodeStoredAtAnotherConsoleMeanwhileIsRefusedWithTheWindowsMessage)
{
    openDemo();
    OtherAdmin other(dbPath());
    // Between the code's check and the write, which takes the group with its rights and posts.
    BeforeStatement hook("SELECT [GroupName]",
                         [&] { other.exec("INSERT INTO [Group] (GroupID, GroupName, FileLevel) VALUES ('G07', '别处', 1)"); });
    addGroup("G07", "稽核二组");
    EXPECT_TRUE(hook.fired());
    EXPECT_EQ(msgs->texts(), QStringList{"编号已存在,不能重复！"});
    EXPECT_EQ(count("[Group]", "GroupID='G07'"), 1);
    // The typed entry stays, still being added.
    EXPECT_EQ(w->Text1->text(), "G07");
    EXPECT_EQ(w->Text2->text(), "稽核二组");
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_EQ(w->List1->count(), 3);
}

// A name another console stored between the check and the write is refused by the unique
// key with the window's own message, and the group keeps its name.
TEST_F(Role, ANameStoredAtAnotherConsoleMeanwhileIsRefusedWithTheWindowsMessage)
{
    openDemo();
    OtherAdmin other(dbPath());
    clickGroup("G02");
    Type(w->Text2, "别处之名");
    {
        BeforeStatement hook("update [Group] set GroupID=?", [&] {
            other.exec("INSERT INTO [Group] (GroupID, GroupName, FileLevel) VALUES ('G09', '别处之名', 1)");
        });
        Click(w->Command2);
        EXPECT_TRUE(hook.fired());
    }
    EXPECT_EQ(msgs->texts(), QStringList{"名称已存在,不能重复！"});
    EXPECT_EQ(scalar("select GroupName from [Group] where GroupID='G02'").toString(), "财务");
    EXPECT_EQ(w->Text2->text(), "别处之名");
}

TEST_F(Role, ABusyRefusalKeepsThePostsTheUserAdded)
{
    openDemo();
    select("G02");
    clickNode(w->TreeView2, w->TreeView2->NodeByKey("$3"));
    w->TreeView2->setSelectedItem(w->TreeView2->NodeByKey("G33"));
    Click(w->Command5);
    const QStringList made = entries();
    ASSERT_EQ(made.size(), 3);

    OtherAdmin other(dbPath());
    Db::SetBusyTimeout(200);
    other.lock();
    Click(w->Command7);
    other.unlock();
    Db::SetBusyTimeout(3000);
    EXPECT_EQ(msgs->texts(), QStringList{Db::BusyText()});
    EXPECT_EQ(entries(), made);
    EXPECT_EQ(count("岗位权限设置", "组代号='G02'"), 2);

    // The same press, once the lock is gone, stores them.
    msgs->clear();
    Click(w->Command7);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(count("岗位权限设置", "组代号='G02' AND 岗位代号='33'"), 1);
}

TEST_F(Role, BoxesTakeNoMoreThanTheirColumnsHold)
{
    openDemo();
    Click(w->Command1);  // the code box takes typing while adding
    ExpectBoxHoldsColumn(w->Text1, "Group", "GroupID");
    ExpectBoxHoldsColumn(w->Text2, "Group", "GroupName");
    ExpectBoxHoldsColumn(w->Text3, "Group", "Memo");
}

TEST_F(Role, AModuleOrCommandDeletedAtAnotherConsoleIsNotRenamedOrGivenCommands)
{
    openDemo();
    OtherAdmin other(dbPath());
    struct Case {
        const char* name;
        const char* gone;
        std::function<void()> press;
        QStringList said;
    };
    const Case cases[] = {
        {"delete", "凭证审核",
         [&] {
             msgs->answer(vb::vbNo);
             msgs->answer(vb::vbYes);
             rightClick("凭证审核");
         },
         {"是否要添加模块或菜单项？", "是否要删除“凭证审核”项？", "该模块或菜单项已被删除！"}},
        {"rename", "凭证录入", [&] { rename("凭证录入", "凭证新录"); },
         {"是否要更改菜单名称？", "是否把菜单名称改成凭证新录名称？", "该模块或菜单项已被删除！"}},
        {"add a command", "基础信息设置",
         [&] {
             msgs->answer(vb::vbYes);
             msgs->answer(vb::vbNo);
             typeInBox("凭证新录");
             rightClick("基础信息设置");
         },
         {"是否要添加模块或菜单项？", "是否要添加模块？", "该模块或菜单项已被删除！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select("G01");
        other.exec("DELETE FROM ApplicationModule WHERE Name = ?", {QString::fromUtf8(c.gone)});
        const int modules = count("ApplicationModule");
        msgs->clear();
        c.press();
        EXPECT_EQ(msgs->texts(), c.said);
        EXPECT_EQ(count("ApplicationModule"), modules);
        EXPECT_EQ(count("ApplicationModule", "Name = '凭证新录'"), 0);
        // The tree is read again, the chosen group's rights ticked on it.
        for (Node* n : w->TreeView1->AllNodes())
            EXPECT_NE(n->text(0), QString::fromUtf8(c.gone));
        EXPECT_TRUE(ticked().contains("Quillon"));
    }
}
