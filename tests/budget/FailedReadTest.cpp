// Choosing another record while its read fails (a lock held by another administrator, on
// SQL Server or on SQLite): the window stays on the record it shows, highlighted, or shows
// none, and the commands that follow act on what is shown.
#include "BudgetWindowFixture.h"
#include "support/FailingReads.h"

using namespace testsupport;

namespace {

class BudgetFailedRead : public BudgetWindowTest, public ::testing::WithParamInterface<Server> {
protected:
    void SetUp() override
    {
        BudgetWindowTest::SetUp();
        reads_ = std::make_unique<FailingReads>(GetParam(), dbPath());
        ASSERT_TRUE(reads_->open()) << msgs->last().toStdString();
    }
    FailingReads& reads() { return *reads_; }
    // The busy message was shown, once.
    void expectBusy()
    {
        ASSERT_EQ(msgs->shown().size(), 1) << msgs->texts().join(" | ").toStdString();
        EXPECT_TRUE(msgs->last().contains(Db::BusyText())) << msgs->last().toStdString();
        msgs->clear();
    }

private:
    std::unique_ptr<FailingReads> reads_;
};

}  // namespace

// A system whose subjects, audit steps or adjustment paths cannot be read: no tab keeps
// the system before while the list highlights another; the window shows no system.
TEST_P(BudgetFailedRead, ASystemWhoseTabsCannotBeReadLeavesNoSystemShown)
{
    open();
    for (const char* read : {"FROM 预算体系明细表 WHERE 体系ID = ?", "Where 体系ID=? Order By 环节序号",
                             "From 预算调整审批路径设置 Where 体系编号=?"}) {
        SCOPED_TRACE(read);
        selectSystem("YS02");
        ASSERT_EQ(w->SelectedSystemId, 2);
        ASSERT_GT(w->MSFlexGrid2->Rows(), 1);
        reads().start(read);
        selectSystem("YS01");
        expectBusy();
        reads().stop();
        EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), -1);
        EXPECT_EQ(w->SelectedSystemId, 0);
        EXPECT_EQ(text1(0)->text(), "");
        for (FlexGrid* tab : {w->MSFlexGrid2, w->MSFlexGrid4, w->MSFlexGrid6, w->MSFlexGrid5})
            EXPECT_EQ(tab->Rows(), 1) << tab->objectName().toStdString();
        for (int i : {7, 10, 14})
            EXPECT_EQ(text2(i)->text(), "") << i;
        // Every command asks for a system first.
        const QString before = scalar("select 体系名称 from 预算体系索引 where ID = 2").toString();
        Click(w->Command2);
        EXPECT_EQ(msgs->texts(), QStringList({"请先选择预算体系！"}));
        msgs->clear();
        EXPECT_EQ(scalar("select 体系名称 from 预算体系索引 where ID = 2").toString(), before);
    }
}

// A subject whose formula cannot be read: the subject shown stays, highlighted, with its
// own formula.
TEST_P(BudgetFailedRead, ASubjectWhoseFormulaCannotBeReadStaysOnTheSubjectShown)
{
    open();
    selectSystem("YS02");
    w->SSTab1->setCurrentIndex(1);
    clickRow(w->MSFlexGrid2, rowWith(w->MSFlexGrid2, 1, "6001"));
    ASSERT_EQ(w->Text4->toPlainText(), "R2E+R3E+R4E");

    reads().start("FROM 公式表 WHERE 体系明细ID = ?");
    clickRow(w->MSFlexGrid2, rowWith(w->MSFlexGrid2, 1, "6602"));
    expectBusy();
    reads().stop();
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid2), rowWith(w->MSFlexGrid2, 1, "6001"));
    EXPECT_EQ(w->SelectedSubjectId, 11);
    EXPECT_EQ(text2(8)->text(), "6001");
    EXPECT_EQ(w->Text4->toPlainText(), "R2E+R3E+R4E");
}

// An adjustment path whose steps, or a step whose department's posts, cannot be read: the
// path and the step shown stay, highlighted.
TEST_P(BudgetFailedRead, AnAdjustmentPathOrStepThatCannotBeReadStaysOnTheOneShown)
{
    open();
    selectSystem("YS02");
    w->SSTab1->setCurrentIndex(4);
    clickRow(w->MSFlexGrid6, rowWith(w->MSFlexGrid6, 1, "TZ02"));
    ASSERT_EQ(w->MSFlexGrid5->Rows(), 4);
    clickRow(w->MSFlexGrid5, 2);
    const QString step = w->Text8[1]->text();
    const QString post = w->Combo16->currentText();
    ASSERT_FALSE(post.isEmpty());

    reads().start("WHERE     (预算调整审批路径.审批路径编号 = ?)");
    clickRow(w->MSFlexGrid6, rowWith(w->MSFlexGrid6, 1, "TZ01"));
    expectBusy();
    reads().stop();
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid6), rowWith(w->MSFlexGrid6, 1, "TZ02"));
    EXPECT_EQ(w->Text7[0]->text(), "TZ02");
    EXPECT_EQ(w->MSFlexGrid5->Rows(), 4);
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid5), 2);

    reads().start("WHERE B.职能部门编号 = ? AND A.终止日期 IS NULL");
    clickRow(w->MSFlexGrid5, 3);
    expectBusy();
    reads().stop();
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid5), 2);
    EXPECT_EQ(w->Text8[0]->text(), "2");
    EXPECT_EQ(w->Text8[1]->text(), step);
    EXPECT_EQ(w->Combo16->currentText(), post);
}

// An audit step whose department's posts cannot be read: the editor stays on the step it
// showed, highlighted, post and all; with none shown, none is highlighted and 确定 stores
// nothing.
TEST_P(BudgetFailedRead, AnAuditStepWhosePostsCannotBeReadStaysOnTheStepShown)
{
    exec("INSERT INTO 预算审核路径设置 (ID, 体系ID, 环节序号, 部门编号, 岗位编号) VALUES (30, 2, 4, '7', '71')");
    open();
    selectSystem("YS02");
    w->SSTab1->setCurrentIndex(3);
    const int first = rowWith(w->MSFlexGrid4, 1, "1");
    const int added = rowWith(w->MSFlexGrid4, 1, "4");
    const QString postsRead = "From 岗位信息new WHERE (职能部门代号 = ?)";

    reads().start(postsRead);
    clickRow(w->MSFlexGrid4, added);
    expectBusy();
    reads().stop();
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid4), -1);
    EXPECT_EQ(w->SelectedAuditStepId, 0);
    EXPECT_EQ(w->Text5->text(), "");
    Click(w->Command35);
    msgs->clear();
    EXPECT_EQ(scalar("select 岗位编号 from 预算审核路径设置 where ID = 30").toString(), "71");

    clickRow(w->MSFlexGrid4, first);
    const qint64 shown = w->SelectedAuditStepId;
    const QString post = w->Combo11->currentText();
    ASSERT_FALSE(post.isEmpty());
    reads().start(postsRead);
    clickRow(w->MSFlexGrid4, added);
    expectBusy();
    reads().stop();
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid4), first);
    EXPECT_EQ(w->SelectedAuditStepId, shown);
    EXPECT_EQ(w->Text5->text(), "1");
    EXPECT_EQ(w->Combo11->currentText(), post);
    EXPECT_GT(w->Combo11->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, BudgetFailedRead, ::testing::Values(Server::SqlServer, Server::SQLite),
                         [](const auto& info) { return info.param == Server::SqlServer ? "SqlServer" : "SQLite"; });
