// Writes that go through while the server times out the read of the list that follows
// them: the list shows what was stored, never a step that is gone or a path still in
// force that was ended.
#include "support/FailedRead.h"
#include "support/Gestures.h"

#include "contracts/frm合同会签路径详细设置.h"
#include "contracts/frm合同审批会签路径.h"
#include "platform/dialogs/Dialogs.h"

#include <functional>

using namespace testsupport;

namespace {

class ContractsReadBack : public FailedReadTest {
protected:
    void SetUp() override
    {
        FailedReadTest::SetUp();
        exec("delete from 合同类型流转路径设置");
        exec("delete from 合同会签路径设置");
        CurrentUser.UserCode = "1001";
    }
    // Runs act while the reads whose text holds match fail; no message is expected.
    void quietly(const QString& match, const std::function<void()>& act)
    {
        msgs->answer(vb::vbYes);
        reads().start(match);
        act();
        reads().stop();
    }
};

QStringList GridLines(FlexGrid* g, int lastCol)
{
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c <= lastCol; ++c)
            cells << g->TextMatrix(r, c);
        out << cells.join('|');
    }
    return out;
}

}  // namespace

// A step deleted: the list drops it and closes up after it, as a fresh read shows, and the
// editors hold the last step, as after a read.
TEST_F(ContractsReadBack, ADeletedStepLeavesTheListWhenTheListCannotBeRead)
{
    exec("insert into 合同会签路径设置 (路径编号, 路径名称, 合同类型编号, 单级流转, 主管, LSH) values ('P-0001', '逐级路径', '01', 0, 0, 0)");
    for (int i = 1; i <= 3; ++i)
        exec("insert into 合同类型流转路径设置 (路径编号, 部门编号, 岗位编号, 决策权, 环节序号) values ('P-0001', '3', ?, 0, ?)",
             {QString::number(30 + i), i});
    auto* w = new frm合同会签路径详细设置;
    w->setPath("编辑“P-0001 逐级路径”的详细路径", "P-0001", false);
    inModal<frm合同会签路径详细设置>(w, [&](frm合同会签路径详细设置* w) {
        ASSERT_EQ(w->MSFlexGrid2->Rows(), 4);
        ClickCell(w->MSFlexGrid2, 2, 1);
        quietly("WHERE 合同类型流转路径设置.路径编号 = ?", [&] { Click(w->Command8); });
        EXPECT_EQ(msgs->shown().size(), 1) << msgs->texts().join(" | ").toStdString();
        EXPECT_EQ(count("合同类型流转路径设置"), 2);
        const QStringList shown = GridLines(w->MSFlexGrid2, 4);
        const QString editors = w->Text13->text() + "|" + w->Combo5->currentText() + "|" + w->Text14->text();
        EXPECT_EQ(HighlightOf(w->MSFlexGrid2), 2);
        w->LoadSteps();
        EXPECT_EQ(shown, GridLines(w->MSFlexGrid2, 4));
        EXPECT_EQ(editors, w->Text13->text() + "|" + w->Combo5->currentText() + "|" + w->Text14->text());
    });
}

// A path ended shows as ended; a document linked shows its mark, and the panel goes.
TEST_F(ContractsReadBack, AnEndedPathOrALinkedDocumentShowsWhatWasStored)
{
    exec("insert into 合同会签路径设置 (路径编号, 路径名称, 合同类型编号, 单级流转, 主管, LSH) values"
         " ('03-0001', '租赁审批', '03', 0, 0, 1), ('03-0002', '续租审批', '03', 0, 0, 2)");
    const QString listRead = "From 合同会签路径设置 Where 合同类型编号 = ?";
    auto* w = new frm合同审批会签路径;
    w->setContractType("合同类型“X”的审批（会签）路径", "03");
    inModal<frm合同审批会签路径>(w, [&](frm合同审批会签路径* w) {
        FlexGrid* g = w->MSFlexGrid1;
        ASSERT_EQ(g->TextMatrix(1, 1), "03-0001");

        ClickCell(g, 2, 11);
        ASSERT_TRUE(w->Picture1->isVisible());
        w->List1->setCurrentRow(1);
        quietly(listRead, [&] { Click(w->Command2); });
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
        EXPECT_EQ(scalar("select 对应行政文件编号 from 合同会签路径设置 where 路径编号 = '03-0002'").toString(), "HT001");
        EXPECT_FALSE(w->Picture1->isVisible());
        EXPECT_TRUE(g->isEnabled());
        EXPECT_FALSE(g->item(2, 11)->icon().isNull());

        quietly(listRead, [&] { ClickCell(g, 1, 7); });
        EXPECT_EQ(msgs->texts(), QStringList({"确认终止这个审批（会签）路径？"}));
        EXPECT_FALSE(scalar("select 终止日期 from 合同会签路径设置 where 路径编号 = '03-0001'").isNull());
        EXPECT_EQ(g->TextMatrix(1, 7), "恢复");
        for (int c : {6, 8, 9, 10, 11})
            EXPECT_EQ(g->TextMatrix(1, c), "") << c;
        // As a read of the ended paths shows it.
        const QStringList shown = GridLines(g, 11);
        w->Check1->click();
        EXPECT_EQ(GridLines(g, 11).mid(0, 2), shown.mid(0, 2));
    });
}
