#include "support/Fixture.h"
#include "support/Gestures.h"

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

    // A step that is not listed (its post is gone) closes up too.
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
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 3);
    w->Unload();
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

TEST_F(RouteWindow, SaveBeforeAddingOrChoosingSaysWhatToDo)
{
    auto* w = open("XZ001", false);
    const QStringList before = stored("XZ001");
    Click(w->Command9);
    EXPECT_EQ(msgs->texts(), QStringList({"请先按“新增”新增流转环节，或在列表中选择要修改的流转环节！"}));
    EXPECT_EQ(stored("XZ001"), before);
    w->Unload();
}
