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

// Writes that went through while what follows them cannot be read (only the server's reads
// fail): they are not told as failed, and the lists show what is stored, never a blank or
// stale line, nor boxes of one record under another's highlight.
using BudgetReadBack = BudgetFailedRead;

TEST_P(BudgetReadBack, ASystemOrSubjectSavedButNotReadBackShowsWhatWasStored)
{
    open();
    Click(w->Command1);
    Type(text1(0), "YS05");
    Type(text1(1), "工程部预算");
    choose(w->Combo1, "职能部门");
    choose(w->Combo2, "预算附表");
    choose(w->Combo12, "月度控制");
    Type(text1(2), "2025-03-01");
    reads().start("SELECT 起始日期 FROM 预算体系索引 WHERE ID = ?");
    Click(w->Command3);
    reads().stop();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    ASSERT_EQ(w->MSFlexGrid1->Rows(), 4);
    EXPECT_EQ(rowText(w->MSFlexGrid1, 3, 0, 9), "3|YS05|工程部预算||职能部门|预算附表|月度控制|2025-03-01||");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(3, w->MSFlexGrid1->Cols() - 1),
              scalar("select ID from 预算体系索引 where 体系编号 = 'YS05'").toString());
    EXPECT_EQ(w->Command1->text(), "新增");

    selectSystem("YS01");
    Type(text1(1), "本部费用预算");
    Type(text1(2), "");
    reads().start("SELECT 起始日期 FROM 预算体系索引 WHERE ID = ?");
    Click(w->Command2);
    reads().stop();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 2), "本部费用预算");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 7), "2024-01-01");

    selectSystem("YS01");
    w->SSTab1->setCurrentIndex(1);
    const int subjects = w->MSFlexGrid2->Rows();
    Click(w->Command12);
    choose(w->Combo3, "660299");
    choose(w->Combo4, "其他");
    Type(Find<QLineEdit>(w, "Text3(0)"), "2025-02-01");
    reads().start("SELECT 起始日期 FROM 预算体系明细表 WHERE ID = ?");
    Click(w->Command10);
    reads().stop();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    ASSERT_EQ(w->MSFlexGrid2->Rows(), subjects + 1);
    EXPECT_EQ(rowText(w->MSFlexGrid2, subjects, 0, 2), QString::number(subjects) + "|660299|  其他");
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(subjects, 8), "2025-02-01");
    EXPECT_EQ(w->Command12->text(), "新增");
}

TEST_P(BudgetReadBack, AStepOrPathDeletedOrAddedButNotReadBackLeavesTheListsTrue)
{
    open();
    selectSystem("YS02");
    w->SSTab1->setCurrentIndex(3);
    const auto stored = [&] {
        QStringList out;
        for (const auto& r : rows("SELECT 环节序号, ID FROM 预算审核路径设置 WHERE 体系ID = 2 ORDER BY 环节序号, ID"))
            out << Db::Text(r, "环节序号") + ":" + Db::Text(r, "ID");
        return out;
    };
    const auto listed = [&] {
        QStringList out;
        for (int r = 1; r < w->MSFlexGrid4->Rows(); ++r)
            out << w->MSFlexGrid4->TextMatrix(r, 1) + ":" + w->MSFlexGrid4->TextMatrix(r, w->MSFlexGrid4->Cols() - 1);
        return out;
    };
    ASSERT_EQ(listed(), stored());
    ASSERT_GE(w->MSFlexGrid4->Rows(), 3);
    // Two steps sharing a number are renumbered before a move: when the steps cannot be read
    // again, the list shows the numbers stored, the step moved stays shown.
    exec("INSERT INTO 预算审核路径设置 (ID, 体系ID, 环节序号, 部门编号, 岗位编号) VALUES (30, 2, 2, '7', '71')");
    Click(w->Command36);
    ASSERT_EQ(listed(), stored());
    const int shared = rowWith(w->MSFlexGrid4, w->MSFlexGrid4->Cols() - 1, "30");
    ASSERT_EQ(w->MSFlexGrid4->TextMatrix(shared - 1, 1), "2");
    clickRow(w->MSFlexGrid4, shared);
    reads().start("Where 体系ID=? Order By 环节序号");
    Click(w->Command32[0]);
    expectBusy();
    reads().stop();
    EXPECT_EQ(listed(), stored());
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid4), shared);
    EXPECT_EQ(w->SelectedAuditStepId, 30);

    clickRow(w->MSFlexGrid4, 1);
    msgs->answer(vb::vbYes);
    reads().start("Where 体系ID=? Order By 环节序号");
    Click(w->Command34);
    reads().stop();
    EXPECT_EQ(msgs->shown().size(), 1) << msgs->texts().join(" | ").toStdString();
    msgs->clear();
    EXPECT_EQ(listed(), stored());
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid4), -1);
    EXPECT_EQ(w->SelectedAuditStepId, 0);
    EXPECT_EQ(w->Text5->text(), "");

    w->SSTab1->setCurrentIndex(4);
    ASSERT_EQ(GridColumn(w->MSFlexGrid6, 1), QStringList({"TZ01", "TZ02", "TZ09"}));
    const QString steps = "WHERE     (预算调整审批路径.审批路径编号 = ?)";
    clickRow(w->MSFlexGrid6, 2);
    msgs->answer(vb::vbYes);
    reads().start(steps);
    Click(w->Command20[3]);
    reads().stop();
    EXPECT_EQ(msgs->texts(), QStringList({"确认要删除TZ02号审批路径设置？"}));
    msgs->clear();
    EXPECT_EQ(GridColumn(w->MSFlexGrid6, 1), QStringList({"TZ01", "TZ09"}));
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid6), -1);
    EXPECT_EQ(w->Text7[0]->text() + w->Text7[1]->text(), "");
    EXPECT_EQ(w->MSFlexGrid5->Rows(), 1);

    // A path added is the one shown, and a change then writes it, not the one shown before.
    clickRow(w->MSFlexGrid6, 1);
    Click(w->Command20[0]);
    Type(w->Text7[0], "TZ03");
    Type(w->Text7[1], "中额调整");
    w->Combo15->setCurrentIndex(1);
    reads().start(steps);
    Click(w->Command20[1]);
    reads().stop();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid6), 3);
    EXPECT_EQ(w->Text7[0]->text(), "TZ03");
    Type(w->Text7[1], "中额调整（改）");
    Click(w->Command20[1]);
    EXPECT_EQ(scalar("select 审批路径名称 from 预算调整审批路径设置 where 审批路径编号 = 'TZ03'").toString(), "中额调整（改）");
    EXPECT_NE(scalar("select 审批路径名称 from 预算调整审批路径设置 where 审批路径编号 = 'TZ01'").toString(), "中额调整（改）");
}

INSTANTIATE_TEST_SUITE_P(Server, BudgetReadBack, ::testing::Values(Server::SqlServer), [](const auto&) { return "SqlServer"; });
