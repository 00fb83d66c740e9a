#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"

#include "permissions/Frm非本部门制单人设置.h"
#include "app/MDIForm1.h"

#include <QMdiSubWindow>

using namespace testsupport;

namespace {
class CrossDepartmentMakers : public DbTest {
protected:
    Frm非本部门制单人设置* open()
    {
        auto* w = OpenWindow<Frm非本部门制单人设置>();
        EXPECT_TRUE(w->isLoaded());
        return w;
    }
    static QStringList makers(QComboBox* combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i) + "=" + combo->itemData(i).toString();
        return out;
    }
    static QStringList children(Node* node)
    {
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i)
            out << TreeView::Key(node->child(i)) + " " + node->child(i)->text(0);
        return out;
    }
    static void chooseMaker(Frm非本部门制单人设置* w, int index)
    {
        w->Combo1->setCurrentIndex(index);
        emit w->Combo1->activated(index);
    }
    // Selects a node with the mouse; a department's posts load on its first click.
    static Node* pick(Frm非本部门制单人设置* w, const QString& key)
    {
        Node* n = w->TreeView1->NodeByKey(key);
        ClickNode(w->TreeView1, n);
        return n;
    }
    int flag(const QString& post)
    {
        return scalar("select 非本部门制单 from 岗位信息new where 岗位代号 = ?", {post}).toInt();
    }
};
}  // namespace

TEST_F(CrossDepartmentMakers, OpensFromItsMenuCommandInTheMainWindow)
{
    loadDemo();
    MDIForm1* main = MDIForm1::instance();
    main->resize(1200, 900);
    main->show();
    main->MenuItem("非本部门制单人设置")->trigger();
    auto* w = static_cast<Frm非本部门制单人设置*>(OpenInstance("Frm非本部门制单人设置"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "Frm非本部门制单人设置");
    EXPECT_EQ(w->windowTitle(), "非本部门报销单制单人设置");
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(w->frame()), nullptr);
    CloseChildWindows();
    QApplication::processEvents();
    EXPECT_EQ(OpenInstance("Frm非本部门制单人设置"), nullptr);
    delete main;
}

TEST_F(CrossDepartmentMakers, LoadShowsTheTreeByItsSequenceAndTheMakers)
{
    loadDemo();
    // An ended flagged post is a maker still, marked; so is one whose department has gone,
    // so that it can be deleted.
    exec("update 岗位信息new set 非本部门制单 = 1, 终止日期 = '2022-06-30 00:00:00' where 岗位代号 = '12'");
    exec("insert into 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 非本部门制单) values ('991', '无部门岗', '99', '01', 1)");
    exec("update 职能部门new set 序号 = 20 where 职能部门编号 = '2'");
    auto* w = open();
    EXPECT_EQ(makers(w->Combo1), QStringList({"1 华庭物业管理有限公司-副总经理（已终止）=12", "3 财务部-财务部经理=31",
                                              "7 翠湖苑管理处-翠湖苑客服主管=72", "99 （已删除）-无部门岗=991"}));
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    EXPECT_EQ(w->List1->count(), 0);
    EXPECT_EQ(TreeView::Key(w->TreeView1->SelectedItem()), "$1");
    // Siblings follow 序号, not their codes.
    Node* root = w->TreeView1->NodeByKey("$1");
    EXPECT_EQ(children(root), QStringList({"$3 3 财务部", "$4 4 工程部", "$5 5 物业服务事业部", "$2 2 综合管理部"}));
    EXPECT_EQ(DepartmentTree::Picture(w->TreeView1->NodeByKey("$13")), 1);
}

TEST_F(CrossDepartmentMakers, PostsLoadOnTheFirstClickOfADepartmentOnly)
{
    loadDemo();
    exec("insert into 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 起始日期) values ('34', '无类别岗', '3', '99', '2015-01-01 00:00:00')");
    auto* w = open();
    Node* finance = pick(w, "$3");
    // Active posts with a category, by code, names alone (no holder); the sub-department stays first.
    EXPECT_EQ(children(finance), QStringList({"$13 13 收费组", "G31 财务部经理", "G32 会计", "G33 出纳"}));
    EXPECT_EQ(DepartmentTree::Picture(w->TreeView1->NodeByKey("G31")), 2);
    EXPECT_EQ(DepartmentTree::Tag(finance), "OK");

    exec("insert into 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号) values ('35', '新岗', '3', '01')");
    pick(w, "$3");
    EXPECT_EQ(finance->childCount(), 4);
    // A post node's click changes nothing, even where its code is also a department's.
    Node* director = pick(w, "$1");
    Node* manager = w->TreeView1->NodeByKey("G11");
    ClickNode(w->TreeView1, manager);
    EXPECT_EQ(manager->childCount(), 0);
    EXPECT_EQ(DepartmentTree::Tag(manager), "");
    EXPECT_EQ(DepartmentTree::Tag(director), "OK");
    // A department without posts is marked loaded all the same.
    exec("delete from 岗位信息new where 职能部门代号 = '2'");
    Node* office = pick(w, "$2");
    EXPECT_EQ(office->childCount(), 0);
    EXPECT_EQ(DepartmentTree::Tag(office), "OK");
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(CrossDepartmentMakers, DepartmentsOfAMaker)
{
    loadDemo();
    auto* w = open();
    // Nothing chosen yet: >> does nothing.
    pick(w, "$10");
    Click(w->Command1);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(count("报销部门设置"), 4);

    chooseMaker(w, 0);
    EXPECT_EQ(ListTexts(w->List1), QStringList({"7 翠湖苑管理处", "8 金桂园管理处", "9 滨江花园管理处"}));
    EXPECT_EQ(w->List1->item(0)->data(Qt::UserRole).toString(), "7");

    msgs->answer(vb::vbNo);
    Click(w->Command1);
    EXPECT_EQ(msgs->last(), "是否要添加[10 东方广场管理处]？");
    EXPECT_EQ(msgs->shown().last().buttons(), vb::vbYesNo);
    EXPECT_EQ(msgs->shown().last().icon(), vb::vbExclamation);
    EXPECT_EQ(count("报销部门设置"), 4);

    Click(w->Command1);
    EXPECT_EQ(count("报销部门设置", "岗位编号 = '31' and 部门编号 = '10'"), 1);
    EXPECT_EQ(w->List1->currentItem()->text(), "10 东方广场管理处");

    // Already listed: said, selected, nothing written.
    msgs->clear();
    pick(w, "$8");
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"是否要添加[8 金桂园管理处]？", "8 金桂园管理处已经在列表之中，不需要再添加"}));
    EXPECT_EQ(w->List1->currentItem()->text(), "8 金桂园管理处");
    EXPECT_EQ(count("报销部门设置", "岗位编号 = '31'"), 4);

    // A post node is not a department.
    msgs->clear();
    pick(w, "$3");
    pick(w, "G32");
    Click(w->Command1);
    EXPECT_TRUE(msgs->shown().isEmpty());

    // << removes the selected department.
    w->List1->setCurrentRow(1);
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "是否取消 [8 金桂园管理处] 非本部门设置？");
    EXPECT_EQ(count("报销部门设置", "岗位编号 = '31' and 部门编号 = '8'"), 0);
    EXPECT_EQ(count("报销部门设置", "部门编号 = '8'"), 1);  // the other maker's row stays
    EXPECT_EQ(ListTexts(w->List1), QStringList({"7 翠湖苑管理处", "9 滨江花园管理处", "10 东方广场管理处"}));
    // Nothing selected: << does nothing.
    msgs->clear();
    w->List1->clearSelection();
    w->List1->setCurrentRow(-1);
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty());
}

// The tree is built as it opens: a department first built when its parent opened gives its
// post as a maker and is stored as a department of one; its posts come after the
// departments under it.
TEST_F(CrossDepartmentMakers, DepartmentsBuiltAsTheTreeOpensGiveMakersAndAreGiven)
{
    loadDemo();
    auto* w = open();
    TreeView* tree = w->TreeView1;
    ASSERT_EQ(tree->BuiltNodeByKey("$11"), nullptr);  // 维修班 waits under 工程部
    Node* works = tree->BuiltNodeByKey("$4");
    ASSERT_NE(works, nullptr);
    ClickNode(tree, works);
    EXPECT_EQ(children(works), QStringList({"$11 11 维修班", "$12 12 绿化保洁班", "G41 工程部经理"}));

    ClickNode(tree, tree->BuiltNodeByKey("$11"));
    ClickNode(tree, tree->BuiltNodeByKey("G111"));
    Click(w->Command3);
    EXPECT_EQ(flag("111"), 1);
    EXPECT_EQ(w->Combo1->currentText(), "11 维修班-维修班班长");
    ClickNode(tree, tree->BuiltNodeByKey("$12"));
    Click(w->Command1);
    EXPECT_EQ(count("报销部门设置", "岗位编号 = '111' and 部门编号 = '12'"), 1);
    EXPECT_EQ(ListTexts(w->List1), QStringList({"12 绿化保洁班"}));
}

TEST_F(CrossDepartmentMakers, MakingAndRemovingAMakerKeepsPostCodesAsText)
{
    loadDemo();
    exec("insert into 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 起始日期, 非本部门制单) values "
         "('007', '行政专员', '2', '01', '2015-01-01 00:00:00', 0), ('7', '另一岗', '9', '01', '2015-01-01 00:00:00', 0)");
    exec("insert into 报销部门设置 (岗位编号, 部门编号) values ('7', '3')");
    auto* w = open();
    // A department node is not a post.
    pick(w, "$2");
    Click(w->Command3);
    EXPECT_TRUE(msgs->shown().isEmpty());

    pick(w, "G007");
    Click(w->Command3);
    EXPECT_EQ(msgs->last(), "是否要添加 [2 综合管理部部门的行政专员] 为新的非本部门制单人？");
    EXPECT_EQ(msgs->shown().last().icon(), vb::vbExclamation);
    EXPECT_EQ(flag("007"), 1);
    EXPECT_EQ(flag("7"), 0);
    EXPECT_EQ(w->Combo1->currentText(), "2 综合管理部-行政专员");
    EXPECT_EQ(w->Combo1->currentData().toString(), "007");
    EXPECT_EQ(w->List1->count(), 0);

    pick(w, "$11");
    Click(w->Command1);
    EXPECT_EQ(count("报销部门设置", "岗位编号 = '007' and 部门编号 = '11'"), 1);
    EXPECT_EQ(count("报销部门设置", "岗位编号 = '7'"), 1);

    // The same post again: said, chosen, its departments shown, nothing written.
    msgs->clear();
    chooseMaker(w, 0);
    pick(w, "G007");
    Click(w->Command3);
    EXPECT_EQ(msgs->texts().last(), "行政专员已经在列表之中，不需要再添加");
    EXPECT_EQ(w->Combo1->currentData().toString(), "007");
    EXPECT_EQ(ListTexts(w->List1), QStringList({"11 维修班"}));
    EXPECT_EQ(w->Combo1->count(), 3);

    // Removing deletes its departments and clears its flag, and only its own.
    exec("insert into 报销部门设置 (岗位编号, 部门编号) values ('007', '99')");  // a department that has gone
    msgs->answer(vb::vbNo);
    Click(w->Command4);
    EXPECT_EQ(msgs->last(), "是否删除 [2 综合管理部-行政专员] 非本部门制单人？");
    EXPECT_EQ(flag("007"), 1);
    Click(w->Command4);
    EXPECT_EQ(count("报销部门设置", "岗位编号 = '007'"), 0);
    EXPECT_EQ(count("报销部门设置", "岗位编号 = '7'"), 1);
    EXPECT_EQ(flag("007"), 0);
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    EXPECT_EQ(w->Combo1->count(), 2);
    EXPECT_EQ(w->List1->count(), 0);
    // Nothing chosen: the command does nothing.
    msgs->clear();
    Click(w->Command4);
    EXPECT_TRUE(msgs->shown().isEmpty());

    w->Unload();
    QApplication::processEvents();
    w = open();
    EXPECT_EQ(w->Combo1->findText("2 综合管理部-行政专员"), -1);
}

TEST_F(CrossDepartmentMakers, ADepartmentWhoseRowFailsIsNotListed)
{
    loadDemo();
    auto* w = open();
    chooseMaker(w, 1);
    exec("alter table 报销部门设置 rename to 报销部门设置_away");
    pick(w, "$3");
    Click(w->Command1);
    ASSERT_EQ(msgs->texts().size(), 2);
    EXPECT_TRUE(msgs->last().startsWith("错误号："));
    EXPECT_EQ(msgs->shown().last().title, "提示");
    EXPECT_EQ(ListTexts(w->List1), QStringList({"8 金桂园管理处"}));

    // A maker whose flag cannot be written is not listed either.
    exec("alter table 报销部门设置_away rename to 报销部门设置");
    exec("create trigger refuse before update on 岗位信息new begin select raise(abort, 'refused'); end");
    pick(w, "G32");
    Click(w->Command3);
    EXPECT_TRUE(msgs->last().contains("refused"));
    EXPECT_EQ(w->Combo1->count(), 2);
    EXPECT_EQ(w->Combo1->currentIndex(), 1);
}

TEST_F(CrossDepartmentMakers, AnotherAdministratorGotThereFirst)
{
    loadDemo();
    auto* w = open();
    OtherAdmin other(dbPath());
    chooseMaker(w, 0);  // post 31: 7, 8, 9

    // A department added at the other console since the list was read is stored once.
    pick(w, "$10");
    other.exec("insert into 报销部门设置 (岗位编号, 部门编号) values ('31', '10')");
    msgs->clear();
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"是否要添加[10 东方广场管理处]？", "10 东方广场管理处已经在列表之中，不需要再添加"}));
    EXPECT_EQ(count("报销部门设置", "岗位编号 = '31' and 部门编号 = '10'"), 1);
    ASSERT_NE(w->List1->currentItem(), nullptr);
    EXPECT_EQ(w->List1->currentItem()->text(), "10 东方广场管理处");
    EXPECT_EQ(w->List1->count(), 4);

    // A department removed there: << says so and the list shows what is stored.
    other.exec("delete from 报销部门设置 where 岗位编号 = '31' and 部门编号 = '8'");
    w->List1->setCurrentItem(w->List1->findItems("8 金桂园管理处", Qt::MatchExactly).value(0));
    msgs->clear();
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"是否取消 [8 金桂园管理处] 非本部门设置？", "该部门已被取消！"}));
    QStringList listed = ListTexts(w->List1);
    listed.sort();
    EXPECT_EQ(listed, QStringList({"10 东方广场管理处", "7 翠湖苑管理处", "9 滨江花园管理处"}));

    // The maker removed there: >> adds nothing for it and the list lets it go.
    other.exec("delete from 报销部门设置 where 岗位编号 = '31'");
    other.exec("update 岗位信息new set 非本部门制单 = 0 where 岗位代号 = '31'");
    pick(w, "$3");
    msgs->clear();
    Click(w->Command1);
    EXPECT_EQ(msgs->texts().last(), "该非本部门制单人已被删除！");
    EXPECT_EQ(count("报销部门设置", "岗位编号 = '31'"), 0);
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    EXPECT_EQ(w->Combo1->count(), 1);
    EXPECT_EQ(w->List1->count(), 0);

    // Removing a maker removed there says so and touches nothing else.
    w->Unload();
    QApplication::processEvents();
    exec("update 岗位信息new set 非本部门制单 = 1 where 岗位代号 = '31'");
    w = open();
    chooseMaker(w, 0);
    other.exec("update 岗位信息new set 非本部门制单 = 0 where 岗位代号 = '31'");
    exec("insert into 报销部门设置 (岗位编号, 部门编号) values ('31', '7')");
    msgs->clear();
    Click(w->Command4);
    EXPECT_EQ(msgs->texts().last(), "该非本部门制单人已被删除！");
    EXPECT_EQ(w->Combo1->count(), 1);
    EXPECT_EQ(count("报销部门设置", "岗位编号 = '31'"), 1);
}

TEST_F(CrossDepartmentMakers, ADepartmentIsStoredOnceForAMaker)
{
    loadDemo();
    EXPECT_THROW(exec("insert into 报销部门设置 (岗位编号, 部门编号) values ('31', '7')"), Db::Error);
    EXPECT_EQ(count("报销部门设置", "岗位编号 = '31' and 部门编号 = '7'"), 1);
}

TEST_F(CrossDepartmentMakers, APostDeletedAtAnotherConsoleIsNotMadeAMaker)
{
    loadDemo();
    auto* w = open();
    pick(w, "$3");
    pick(w, "G32");
    OtherAdmin other(dbPath());
    other.exec("delete from 岗位信息new where 岗位代号 = '32'");
    const int makers = w->Combo1->count();
    Click(w->Command3);
    EXPECT_EQ(msgs->texts().last(), "岗位“32”已被删除，未保存任何修改！");
    EXPECT_EQ(w->Combo1->count(), makers);
    EXPECT_EQ(count("岗位信息new", "岗位代号 = '32'"), 0);
}
