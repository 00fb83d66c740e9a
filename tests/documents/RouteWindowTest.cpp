#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"
#include "support/StatementCount.h"

#include "documents/DocumentHubChildren.h"
#include "documents/FrmXZ文件类型及名称设置.h"
#include "documents/frmXZ文件默认流转路径设置.h"

using namespace testsupport;

namespace {
using Route = frmXZ文件默认流转路径设置;

class RouteWindow : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
    Route* open(const QString& number, bool single)
    {
        RouteWindowHandOver h;
        h.number = number;
        h.kindTag = single ? "1" : "0";
        h.heading = number + " 名称" + (single ? "  单级流转" : "  多级流转");
        h.stepButtons = !single;
        h.fixStepNumber = single;
        DocumentHubChildren::OpenRouteWindow(nullptr, h);
        auto* w = static_cast<Route*>(OpenInstance(Route::ClassName()));
        EXPECT_NE(w, nullptr);
        return w;
    }
    QStringList stored(const QString& number)
    {
        QStringList out;
        for (const Db::Row& r : rows("select 岗位编号, 环节序号, 需要回复 from XZ文件默认流转路径设置 where 文件编号 = ? order by ID", {number}))
            out << QString("%1/%2/%3").arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString());
        return out;
    }
    // Picks a post on the tree with a double-click, as the user does.
    static void pick(Route* w, const QString& department, const QString& post)
    {
        Click(w->Command10);
        Node* d = w->TreeView1->NodeByKey("$" + department);
        ASSERT_NE(d, nullptr);
        ClickNode(w->TreeView1, d);
        Node* p = w->TreeView1->NodeByKey("G" + post);
        ASSERT_NE(p, nullptr);
        w->TreeView1->setSelectedItem(p);
        DblClickNode(w->TreeView1, p);
    }
};
}  // namespace

TEST_F(RouteWindow, TheHubHandsOverTheNameAndShowingItsFlagsWritesNothing)
{
    exec("update XZ文件名称 set 修改路径 = NULL, 部门主管审批 = 1 where 文件编号 = 'XZ001'");
    auto* hub = OpenForm<FrmXZ文件类型及名称设置>();
    for (int r = 1; r < hub->MSFlexGrid1->Rows(); ++r)
        if (hub->MSFlexGrid1->TextMatrix(r, 1) == "01")
            ClickCell(hub->MSFlexGrid1, r, 1);
    for (int r = 1; r < hub->MSFlexGrid2->Rows(); ++r)
        if (hub->MSFlexGrid2->TextMatrix(r, 1) == "XZ001")
            ClickCell(hub->MSFlexGrid2, r, 1);
    ASSERT_EQ(hub->Text3->text().trimmed(), "XZ001");
    Click(hub->Command7);
    auto* w = static_cast<Route*>(OpenInstance(Route::ClassName()));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label1[0]->text(), "XZ001 会议通知  多级流转");
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 4);
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(3, 2), "11 总经理");
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_TRUE(w->Check3->isChecked());
    EXPECT_TRUE(scalar("select 修改路径 from XZ文件名称 where 文件编号 = 'XZ001'").isNull());
    // The user's clicks write.
    w->Check1->click();
    w->Check3->click();
    EXPECT_EQ(scalar("select 修改路径 from XZ文件名称 where 文件编号 = 'XZ001'").toInt(), 1);
    EXPECT_EQ(scalar("select 部门主管审批 from XZ文件名称 where 文件编号 = 'XZ001'").toInt(), 0);
    w->Unload();
    hub->Unload();
}

TEST_F(RouteWindow, ANewMultiLevelStepIsCheckedAndNumberedAfterTheListedOnes)
{
    auto* w = open("XZ001", false);
    Click(w->Command6);
    EXPECT_EQ(w->Command6->text(), "取消");
    EXPECT_EQ(w->Text14->text(), "4");
    Click(w->Command9);
    pick(w, "3", "32");
    w->Text1->clear();
    Click(w->Command9);
    pick(w, "3", "31");  // step 2 holds it
    Click(w->Command9);
    EXPECT_EQ(msgs->texts(), QStringList({"请选择部门！", "请选择岗位！", "此岗位信息已存在！"}));
    EXPECT_EQ(msgs->shown()[0].icon(), int(vb::vbInformation));
    EXPECT_EQ(msgs->shown()[0].title, ProgramTitle());
    msgs->clear();
    pick(w, "3", "32");
    w->Check2->setChecked(true);
    Click(w->Command9);
    EXPECT_TRUE(msgs->shown().isEmpty());
    // Re-saving the shown step is no duplicate of itself.
    ClickCell(w->MSFlexGrid2, 2, 1);
    Click(w->Command9);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(stored("XZ001"), QStringList({"21/1/1", "31/2/1", "11/3/1", "32/4/1"}));
    w->Unload();
}

TEST_F(RouteWindow, APostAnotherWriterGaveTheDocumentMeanwhileIsRefusedAndAGoneStepSaidSo)
{
    auto* w = open("XZ001", false);
    Click(w->Command6);
    pick(w, "3", "32");
    exec("insert into XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号) values ('XZ001', '3', '32', 9)");
    Click(w->Command9);
    EXPECT_EQ(msgs->texts(), QStringList({"此岗位信息已存在！"}));
    EXPECT_EQ(count("XZ文件默认流转路径设置", "文件编号 = 'XZ001' and 岗位编号 = '32'"), 1);

    msgs->clear();
    ClickCell(w->MSFlexGrid2, 1, 1);
    exec("delete from XZ文件默认流转路径设置 where 文件编号 = 'XZ001' and 岗位编号 = '21'");
    w->Check2->setChecked(true);
    Click(w->Command9);
    EXPECT_EQ(msgs->texts(), QStringList({"该流转环节已被删除！"}));
    EXPECT_EQ(count("XZ文件默认流转路径设置", "文件编号 = 'XZ001' and 岗位编号 = '21'"), 0);
    w->Unload();
}

TEST_F(RouteWindow, MovesSwapNeighboursAndADeleteClosesUpInOneTransaction)
{
    auto* w = open("XZ001", false);
    ClickCell(w->MSFlexGrid2, 3, 1);
    Click(w->Command32[0]);
    EXPECT_EQ(w->MSFlexGrid2->Row(), 2);
    EXPECT_EQ(w->Text1->text(), "11 总经理");
    EXPECT_EQ(stored("XZ001"), QStringList({"21/1/1", "31/3/1", "11/2/1"}));
    // Up on the first row writes nothing and empties the boxes.
    ClickCell(w->MSFlexGrid2, 1, 1);
    Click(w->Command32[0]);
    EXPECT_EQ(w->Text13->text(), "");
    EXPECT_EQ(stored("XZ001"), QStringList({"21/1/1", "31/3/1", "11/2/1"}));

    // A step whose post is gone, listed marked, closes up too.
    exec("insert into XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 需要回复) values ('XZ001', '3', '999', 4, 0)");
    exec("create trigger stop before update on XZ文件默认流转路径设置 when new.岗位编号 = '999' begin select raise(abort, '锁定'); end");
    ClickCell(w->MSFlexGrid2, 1, 1);
    Click(w->Command8);
    EXPECT_TRUE(msgs->last().contains("锁定"));
    EXPECT_EQ(count("XZ文件默认流转路径设置", "文件编号 = 'XZ001'"), 4);
    exec("drop trigger stop");
    ClickCell(w->MSFlexGrid2, 1, 1);
    Click(w->Command8);
    EXPECT_EQ(stored("XZ001"), QStringList({"31/2/1", "11/1/1", "999/3/0"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 2), QStringList({"11 总经理", "31 财务部经理", "999 （已删除）"}));
    w->Unload();
}

// A move trades the two rows in place when the stored order allows it and reads the
// list again when it does not; either way the window shows what a fresh load shows.
TEST_F(RouteWindow, AMoveShowsWhatAFreshLoadShows)
{
    struct Step {
        const char* department;
        const char* post;
        int number;
        int reply;
    };
    struct Case {
        const char* name;
        QVector<Step> steps;  // inserted in this order, so IDs follow it
        int row;
        int button;  // 0 up, 1 down
        QStringList stored;  // post/number after the move, by ID
        bool follows;        // the boxes show the step moved (no tie reorders the list)
    };
    const QVector<Case> cases = {
        {"gaps and flags, up", {{"2", "21", 1, 1}, {"3", "31", 5, 0}, {"1", "11", 9, 1}, {"3", "32", 12, 0}}, 3, 0,
         {"21/1", "31/9", "11/5", "32/12"}, true},
        {"gaps and flags, down", {{"2", "21", 1, 1}, {"3", "31", 5, 0}, {"1", "11", 9, 1}, {"3", "32", 12, 0}}, 2, 1,
         {"21/1", "31/9", "11/5", "32/12"}, true},
        {"last row down is no move", {{"2", "21", 1, 1}, {"3", "31", 2, 0}}, 2, 1, {"21/1", "31/2"}, false},
        {"equal numbers", {{"2", "21", 2, 1}, {"3", "31", 2, 0}, {"1", "11", 3, 1}}, 2, 0, {"21/2", "31/2", "11/3"}, false},
        {"a tie above with a higher ID", {{"1", "11", 5, 1}, {"3", "31", 2, 0}, {"2", "21", 2, 1}}, 3, 0,
         {"11/2", "31/2", "21/5"}, false},
        {"a tie below with a lower ID", {{"3", "32", 9, 0}, {"1", "11", 9, 1}, {"2", "21", 1, 1}}, 1, 1,
         {"32/1", "11/9", "21/9"}, false},
    };
    const auto shown = [](Route* w) {
        QStringList out;
        for (int r = 0; r < w->MSFlexGrid2->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < w->MSFlexGrid2->Cols(); ++c)
                cells << w->MSFlexGrid2->TextMatrix(r, c);
            out << cells.join('|');
        }
        for (int c = 0; c < 3; ++c)
            out << QString::number(w->MSFlexGrid2->ColWidth(c));
        return out;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        exec("delete from XZ文件默认流转路径设置 where 文件编号 = 'XZ003'");
        for (const Step& s : k.steps)
            exec("insert into XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 单级流转, 需要回复) values ('XZ003', ?, ?, ?, 0, ?)",
                 {s.department, s.post, s.number, s.reply});
        auto* w = open("XZ003", false);
        ClickCell(w->MSFlexGrid2, k.row, 1);
        const QString moving = w->Text1->text();
        Click(w->Command32[k.button]);
        const QStringList after = shown(w);
        const int row = w->MSFlexGrid2->Row();
        const QString boxes = w->Text1->text();
        w->Unload();
        QStringList ids;
        for (const Db::Row& r : rows("select 岗位编号, 环节序号 from XZ文件默认流转路径设置 where 文件编号 = 'XZ003' order by ID"))
            ids << r.value(0).toString() + "/" + r.value(1).toString();
        EXPECT_EQ(ids.join(" "), k.stored.join(" "));
        auto* fresh = open("XZ003", false);
        EXPECT_EQ(after.join("\n"), shown(fresh).join("\n"));
        // The boxes show the row moved to: the step moved, where no tie reorders the list.
        const int target = k.row + (k.button == 0 ? -1 : 1);
        if (target >= 1 && target < fresh->MSFlexGrid2->Rows()) {
            EXPECT_EQ(row, target);
            EXPECT_EQ(boxes, fresh->MSFlexGrid2->TextMatrix(target, 2));
        }
        if (k.follows)
            EXPECT_EQ(boxes, moving);
        fresh->Unload();
    }
}

TEST_F(RouteWindow, DeleteAsksNamingTheStepAndLeavesNothingChosen)
{
    auto* w = open("XZ001", false);
    // The fill shows no step, so none is highlighted.
    EXPECT_TRUE(w->MSFlexGrid2->selectedRanges().isEmpty());
    ClickCell(w->MSFlexGrid2, 2, 1);
    const QString question = "确定要删除流转环节“" + w->MSFlexGrid2->TextMatrix(2, 1) + "  " + w->MSFlexGrid2->TextMatrix(2, 2) + "”吗？";
    msgs->answer(vb::vbNo);
    Click(w->Command8);
    EXPECT_EQ(msgs->texts(), QStringList({question}));
    EXPECT_EQ(msgs->shown()[0].buttons(), int(vb::vbYesNo));
    EXPECT_EQ(stored("XZ001"), QStringList({"21/1/1", "31/2/1", "11/3/1"}));
    Click(w->Command8);
    EXPECT_EQ(stored("XZ001"), QStringList({"21/1/1", "11/2/1"}));
    EXPECT_EQ(w->Text1->text(), "");
    EXPECT_TRUE(w->MSFlexGrid2->selectedRanges().isEmpty());
    EXPECT_LT(w->MSFlexGrid2->currentRow(), 1);

    // With nothing chosen, a second 删除, a 保存 of typed boxes and ↓ change nothing.
    msgs->clear();
    Click(w->Command8);
    pick(w, "3", "32");
    Click(w->Command9);
    Click(w->Command32[1]);
    EXPECT_EQ(msgs->texts(), QStringList({"请先在列表中选择要删除的流转环节！", "请先按“新增”新增流转环节，或在列表中选择要修改的流转环节！"}));
    EXPECT_EQ(stored("XZ001"), QStringList({"21/1/1", "11/2/1"}));
    w->Unload();
}

TEST_F(RouteWindow, ASingleLevelPathTakesTheTickedPostsOnLevelZero)
{
    auto* w = open("XZ002", true);
    EXPECT_FALSE(w->Command32[0]->isEnabled());
    Click(w->Command6);
    EXPECT_EQ(w->Command6->text(), "选择");
    EXPECT_EQ(w->Command9->text(), "取消");
    EXPECT_FALSE(w->Command8->isEnabled());
    ASSERT_TRUE(w->TreeView1->Checkboxes());
    Node* finance = w->TreeView1->NodeByKey("$3");
    ClickNode(w->TreeView1, finance);  // its posts appear
    finance->setCheckState(0, Qt::Checked);
    emit w->TreeView1->NodeCheck(finance);
    EXPECT_TRUE(TreeView::Checked(w->TreeView1->NodeByKey("G32")));
    w->TreeView1->setChecked(w->TreeView1->NodeByKey("G33"), false);
    Click(w->Command6);
    EXPECT_EQ(w->Command6->text(), "新增");
    EXPECT_EQ(w->Command9->text(), "保存");
    EXPECT_EQ(stored("XZ002"), QStringList({"21/0/1", "11/0/0", "31/0/0", "32/0/0"}));
    // The new rows show the posts as a fresh read does, without their holders.
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 2).mid(2), QStringList({"31 财务部经理", "32 会计"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1).mid(2), QStringList({"3 财务部", "3 财务部"}));
    // An edited step of a single-level path stays on level 0.
    ClickCell(w->MSFlexGrid2, 1, 1);
    w->Text14->setText("1");
    Click(w->Command9);
    EXPECT_EQ(stored("XZ002").first(), "21/0/1");
    // 取消 in choose mode adds nothing.
    Click(w->Command6);
    Click(w->Command9);
    EXPECT_EQ(w->Command6->text(), "新增");
    EXPECT_EQ(count("XZ文件默认流转路径设置", "文件编号 = 'XZ002'"), 4);
    w->Unload();
}

// Twelve hundred ticked posts are added in about the statements of three, each listed
// with the ID it was stored under.
TEST_F(RouteWindow, ManyTickedPostsAreAddedInAboutTheStatementsOfFew)
{
    batch("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200)"
          " INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 起始日期) SELECT 'P' || (10000 + i), '岗位' || i, '12', '03', '2015-01-01' FROM n;");
    auto* w = open("XZ002", true);
    auto choose = [&](const QString& department) {
        Click(w->Command6);
        Node* d = w->TreeView1->NodeByKey("$" + department);
        ClickNode(w->TreeView1, d);  // its posts appear
        d->setCheckState(0, Qt::Checked);
        emit w->TreeView1->NodeCheck(d);
        const int sent = StatementsOf([&] { Click(w->Command6); });
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        QStringList listed, ids;
        for (int r = 1; r < w->MSFlexGrid2->Rows(); ++r)
            listed << w->MSFlexGrid2->TextMatrix(r, 5);
        for (const Db::Row& r : rows("select ID from XZ文件默认流转路径设置 where 文件编号 = 'XZ002' order by ID"))
            ids << r.value(0).toString();
        EXPECT_EQ(listed, ids);
        return sent;
    };
    const int few = choose("3");
    EXPECT_EQ(stored("XZ002").size(), 5);
    const int many = choose("12");
    EXPECT_GE(stored("XZ002").size(), 1205);
    // One statement more for each further 333 posts at most (six values a row).
    EXPECT_LE(many, few + 8);
    w->Unload();
}

// The tree is built as it opens: the ticked posts of a department first built when its
// parent opened are added in the tree's order, a department's posts after the departments
// under it; a tick reaches the children of its node only.
TEST_F(RouteWindow, TickedPostsOfDepartmentsBuiltAsTheTreeOpensAreAddedInTheTreesOrder)
{
    batch("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 序号, 显示协调位置) VALUES ('15', '维修一组', '04', 15, 15);"
          "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('15', '11', '2015-01-01 00:00:00');"
          "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 起始日期) VALUES ('151', '维修工', '15', '03', '2015-01-01 00:00:00');");
    auto* w = open("XZ002", true);
    TreeView* tree = w->TreeView1;
    ASSERT_EQ(tree->BuiltNodeByKey("$15"), nullptr);  // 维修一组 waits under 维修班
    Click(w->Command6);
    ASSERT_TRUE(tree->isVisible());
    ClickExpander(tree, tree->BuiltNodeByKey("$11"));
    Node* team = tree->BuiltNodeByKey("$15");
    ASSERT_NE(team, nullptr);
    ClickNode(tree, team);  // its posts appear
    team->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(TreeView::Checked(tree->BuiltNodeByKey("G151")));
    Node* repairs = tree->BuiltNodeByKey("$11");
    ClickNode(tree, repairs);
    ASSERT_EQ(repairs->childCount(), 2);
    EXPECT_EQ(TreeView::Key(repairs->child(1)), "G111");
    repairs->setCheckState(0, Qt::Checked);
    for (const char* key : {"$15", "G151", "G111"})
        EXPECT_TRUE(TreeView::Checked(tree->BuiltNodeByKey(key))) << key;
    EXPECT_FALSE(TreeView::Checked(tree->BuiltNodeByKey("$4")));

    Click(w->Command6);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(stored("XZ002"), QStringList({"21/0/1", "11/0/0", "151/0/0", "111/0/0"}));
    // The next choice starts with no tick anywhere.
    Click(w->Command6);
    for (Node* n : tree->BuiltNodes())
        EXPECT_FALSE(TreeView::Checked(n)) << TreeView::Key(n).toStdString();
    Click(w->Command9);
    w->Unload();
}

TEST_F(RouteWindow, SaveBeforeAddingOrChoosingSaysWhatToDo)
{
    auto* w = open("XZ001", false);
    const QStringList before = stored("XZ001");
    Click(w->Command9);
    EXPECT_EQ(msgs->texts(), QStringList({"请先按“新增”新增流转环节，或在列表中选择要修改的流转环节！"}));
    EXPECT_EQ(stored("XZ001"), before);
    w->Unload();
}

// Another administrator changed the path after the list was read: a move trades only
// the numbers the list shows, both or neither, and says why it did not.
TEST_F(RouteWindow, AMoveOnAPathChangedElsewhereWritesNothingAndSaysSo)
{
    struct Case {
        const char* name;
        const char* other;  // the other console's statement on XZ001 (steps 21/1, 31/2, 11/3)
        QString message;
        QStringList stored;
    };
    const QVector<Case> cases = {
        {"neighbour deleted", "delete from XZ文件默认流转路径设置 where 文件编号 = 'XZ001' and 岗位编号 = '31'",
         "该流转环节已被删除，未移动！", {"21/1/1", "11/3/1"}},
        {"shown step deleted", "delete from XZ文件默认流转路径设置 where 文件编号 = 'XZ001' and 岗位编号 = '11'",
         "该流转环节已被删除，未移动！", {"21/1/1", "31/2/1"}},
        {"neighbour renumbered", "update XZ文件默认流转路径设置 set 环节序号 = 7 where 文件编号 = 'XZ001' and 岗位编号 = '31'",
         "流转环节的序号已被修改，未移动！", {"21/1/1", "31/7/1", "11/3/1"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        exec("delete from XZ文件默认流转路径设置 where 文件编号 = 'XZ001'");
        for (const auto& [dep, post, n] : {std::tuple{"2", "21", 1}, {"3", "31", 2}, {"1", "11", 3}})
            exec("insert into XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 单级流转, 需要回复) values ('XZ001', ?, ?, ?, 0, 1)",
                 {dep, post, n});
        auto* w = open("XZ001", false);
        ClickCell(w->MSFlexGrid2, 3, 1);
        OtherAdmin other(dbPath());
        other.exec(k.other);
        msgs->clear();
        Click(w->Command32[0]);
        EXPECT_EQ(msgs->texts(), QStringList({k.message}));
        EXPECT_EQ(stored("XZ001"), k.stored);
        // The list is read again and shows no step chosen.
        EXPECT_EQ(w->MSFlexGrid2->Rows(), 1 + int(k.stored.size()));
        EXPECT_EQ(w->Text1->text(), "");
        EXPECT_TRUE(w->MSFlexGrid2->selectedRanges().isEmpty());
        w->Unload();
    }
}

TEST_F(RouteWindow, AStepDeletedElsewhereIsSaidSoAndTheOthersKeepTheirNumbers)
{
    auto* w = open("XZ001", false);
    ClickCell(w->MSFlexGrid2, 1, 1);
    OtherAdmin other(dbPath());
    other.exec("delete from XZ文件默认流转路径设置 where 文件编号 = 'XZ001' and 岗位编号 = '21'");
    other.exec("update XZ文件默认流转路径设置 set 环节序号 = 环节序号 - 1 where 文件编号 = 'XZ001'");
    Click(w->Command8);
    EXPECT_EQ(msgs->texts().mid(1), QStringList({"该流转环节已被删除！"}));
    EXPECT_EQ(stored("XZ001"), QStringList({"31/1/1", "11/2/1"}));
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 3);
    w->Unload();
}

// A post another console gave the path between the window's check and its insert is
// refused with the window's own message; what the user chose stays.
TEST_F(RouteWindow, APostStoredBetweenTheCheckAndTheInsertGetsTheWindowsMessage)
{
    auto* w = open("XZ001", false);
    Click(w->Command6);
    pick(w, "3", "32");
    OtherAdmin other(dbPath());
    {
        BeforeTransaction hook([&] {
            other.exec("insert into XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号) values ('XZ001', '3', '32', 4)");
        });
        Click(w->Command9);
        EXPECT_TRUE(hook.fired());
    }
    EXPECT_EQ(msgs->texts(), QStringList({"此岗位信息已存在！"}));
    EXPECT_EQ(count("XZ文件默认流转路径设置", "文件编号 = 'XZ001' and 岗位编号 = '32'"), 1);
    EXPECT_EQ(w->Command6->text(), "取消");
    EXPECT_TRUE(w->Text1->text().startsWith("32 "));
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 4);
    w->Unload();

    // A single-level choice holding a post the path has: nothing of the choice is added.
    auto* s = open("XZ002", true);
    msgs->clear();
    Click(s->Command6);
    ClickNode(s->TreeView1, s->TreeView1->NodeByKey("$3"));
    ClickNode(s->TreeView1, s->TreeView1->NodeByKey("$2"));
    s->TreeView1->setChecked(s->TreeView1->NodeByKey("G32"), true);
    s->TreeView1->setChecked(s->TreeView1->NodeByKey("G21"), true);
    Click(s->Command6);
    EXPECT_EQ(msgs->texts(), QStringList({"此岗位信息已存在！"}));
    EXPECT_EQ(stored("XZ002"), QStringList({"21/0/1", "11/0/0"}));
    EXPECT_EQ(s->MSFlexGrid2->Rows(), 3);
    s->Unload();
}

// A post the tree only holds current, as the focus arriving by Tab leaves it, is not taken
// by Enter (the tree's double-click); a chosen one is.
TEST_F(RouteWindow, TheTreeGivesOnlyAChosenPost)
{
    auto* w = open("XZ001", false);
    Click(w->Command6);
    Click(w->Command10);
    ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$3"));
    Node* post = w->TreeView1->NodeByKey("G32");
    ASSERT_NE(post, nullptr);
    w->TreeView1->clearSelection();
    w->TreeView1->selectionModel()->setCurrentIndex(w->TreeView1->indexFromItem(post), QItemSelectionModel::NoUpdate);
    emit w->TreeView1->NodeDblClick(post);
    EXPECT_EQ(w->Text1->text(), "");
    EXPECT_TRUE(w->TreeView1->isVisible());
    DblClickNode(w->TreeView1, post);
    EXPECT_TRUE(w->Text1->text().startsWith("32 "));
    w->Unload();
}

// A department or post typed rather than picked must name one: a code that names nothing is
// refused naming it, and nothing is stored; real codes, typed in full-width forms, are
// stored half-width.
TEST_F(RouteWindow, TypedCodesMustNameADepartmentAndAPost)
{
    auto* w = open("XZ001", false);
    const QStringList before = stored("XZ001");
    struct {
        const char* department;
        const char* post;
        const char* message;
    } cases[] = {
        {"测试", "32", "部门“测试”不是部门，请重新确定部门"},
        {"3", "99", "岗位“99”不是岗位，请重新确定岗位"},
        {"3 财务部", "测试 会计", "岗位“测试”不是岗位，请重新确定岗位"},
        // A post of another department: 32 is 财务部's 会计.
        {"2", "32", "岗位“32 会计”不属于所选部门，请重新选择！"},
        {"2 综合管理部", "32 会计", "岗位“32 会计”不属于所选部门，请重新选择！"},
    };
    Click(w->Command6);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        msgs->clear();
        Type(w->Text13, c.department);
        Type(w->Text1, c.post);
        Click(w->Command9);
        EXPECT_EQ(msgs->texts(), QStringList({c.message}));
        EXPECT_EQ(stored("XZ001"), before);
    }
    EXPECT_EQ(w->focusWidget(), w->Text1);
    // A post picked on the tree, its department then retyped.
    msgs->clear();
    pick(w, "3", "32");
    Type(w->Text13, "2");
    Click(w->Command9);
    EXPECT_EQ(msgs->texts(), QStringList({"岗位“32 会计”不属于所选部门，请重新选择！"}));
    EXPECT_EQ(stored("XZ001"), before);
    msgs->clear();
    w->Text13->setFocus();
    w->Text13->clear();
    TypeKeys(w->Text13, "３");
    w->Text1->setFocus();
    w->Text1->clear();
    TypeKeys(w->Text1, "３２");
    Click(w->Command9);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(stored("XZ001"), before + QStringList({"32/4/0"}));
    EXPECT_EQ(scalar("select 部门编号 from XZ文件默认流转路径设置 where 文件编号 = 'XZ001' and 岗位编号 = '32'").toString(), "3");
    // The new row and the boxes show the codes with their names, as a fresh read does.
    const int last = w->MSFlexGrid2->Rows() - 1;
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(last, 1), "3 财务部");
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(last, 2), "32 会计");
    EXPECT_EQ(w->Text13->text(), "3 财务部");
    EXPECT_EQ(w->Text1->text(), "32 会计");
    w->Unload();
}
