/*
 * Tests the copy panel of the budget system window. Command16 opens Frame10 for the selected
 * system, Command17 checks the panel's fields and copies, and Command18 closes it. openOnSource
 * opens the window, selects the source system and opens the panel. fillPanel types the code, name,
 * plan word and start date, and picks the department category. The tests cover the order of the
 * checks, what a copy holds, rollback when a step fails, and a statement count that does not grow
 * with the number of subjects.
 */
#include "BudgetWindowFixture.h"
#include "support/StatementCount.h"

using namespace testsupport;

namespace {

class CopyTest : public BudgetWindowTest {
protected:
    // YS02 is the system with ID 2: the bulk insert below adds to 体系ID 2, and SelectedSystemId
    // stays 2 after the copy.
    void openOnSource(const QString& system = "YS02")
    {
        open();
        selectSystem(system);
        Click(w->Command16);
    }
    // choose() selects an exact match. For a text that is not in the list, it sets the edit text
    // only if Combo13 is editable; the last check case relies on this.
    void fillPanel(const QString& code, const QString& name, const QString& planWord, const QString& category,
                   const QString& start)
    {
        Type(text1(7), code);
        Type(text1(6), name);
        Type(text1(8), planWord);
        choose(w->Combo13, category);
        Type(text1(9), start);
    }
};

}  // namespace

TEST_F(CopyTest, ThePanelOpensOnlyForASelectedSystemAndItsChecksRefuseInOrder)
{
    open();
    // With no system selected, Command16 leaves the panel closed.
    Click(w->Command16);
    EXPECT_FALSE(w->Frame10->isVisible());
    selectSystem("YS02");
    Click(w->Command16);
    EXPECT_TRUE(w->Frame10->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), text1(7));

    struct Case {
        const char* code;
        const char* name;
        const char* planWord;
        const char* category;
        const char* start;
        const char* message;
        bool programTitle;
        const char* focus;
    };
    // The cases are listed in the order the checks run. Each keeps the earlier fields valid and
    // breaks one more: blank, taken, invalid date or unknown category. It then gives the expected
    // message, whether the title is the program's or 系统提示, and the box that gets focus. Only the
    // two taken-value cases use 系统提示.
    const Case cases[] = {
        {" ", "新体系", "新预", "管理处", "2025-01-01", "请输入体系编号！", true, "Text1(7)"},
        {"YS03", "新体系", "新预", "管理处", "2025-01-01", "体系编号已存在，请重新输入！", false, "Text1(7)"},
        {"YS09", "", "新预", "管理处", "2025-01-01", "请输入体系名称！", true, "Text1(6)"},
        {"YS09", "2023年管理处预算", "新预", "管理处", "2025-01-01", "体系名称已存在，请重新输入！", false, "Text1(6)"},
        {"YS09", "新体系", " ", "管理处", "2025-01-01", "请输入预算计划字！", true, "Text1(8)"},
        {"YS09", "新体系", "新预", "", "2025-01-01", "请选择部门类别！", true, "Combo13"},
        {"YS09", "新体系", "新预", "管理处", "2025-02-30", "请输入日期格式！", true, "Text1(9)"},
        {"YS09", "新体系", "新预", "不存在的类别", "2025-01-01", "请选择部门类别！", true, "Combo13"},
    };
    for (const Case& k : cases) {
        msgs->clear();
        fillPanel(k.code, k.name, k.planWord, k.category, k.start);
        Click(w->Command17);
        // Exactly one message must appear, and ASSERT stops the test before shown()[0] is read
        // from an empty list.
        ASSERT_EQ(msgs->shown().size(), 1) << k.message;
        EXPECT_EQ(msgs->last(), QString::fromUtf8(k.message));
        EXPECT_EQ(msgs->shown()[0].icon(), int(vb::vbInformation));
        EXPECT_EQ(msgs->shown()[0].title, k.programTitle ? ProgramTitle() : QString("系统提示")) << k.message;
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), k.focus) << k.message;
        EXPECT_TRUE(w->Frame10->isVisible());
        // No check may store a system: the demo still holds three.
        EXPECT_EQ(count("预算体系索引"), 3);
    }
    Click(w->Command18);
    EXPECT_FALSE(w->Frame10->isVisible());
}

TEST_F(CopyTest, ACopyHoldsTheSubjectsInStoredOrderTheirFormulasAndTheAuditSteps)
{
    openOnSource();
    // The list shows a move not yet saved, and the editor holds unstored edits: the copy
    // takes the stored order, the one the copied formulas' row tokens name.
    w->SSTab1->setCurrentIndex(1);
    clickRow(w->MSFlexGrid2, 3);
    Click(w->Command27[0]);
    w->SSTab1->setCurrentIndex(0);
    // These unsaved editor edits must not reach the copy: it gets 预算主表 and the stored remark.
    choose(w->Combo2, "预算附表");
    Type(text1(3), "改过的备注");
    fillPanel("YS12", "2025年管理处预算", "新预", "管理处", "2025-01-01");
    Click(w->Command17);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_FALSE(w->Frame10->isVisible());

    const auto sys = rows("SELECT * FROM 预算体系索引 WHERE 体系编号 = 'YS12'");
    ASSERT_EQ(sys.size(), 1);
    const qint64 id = Db::Text(sys[0], "ID").toLongLong();
    // 03 is the code of the 管理处 category picked in the panel.
    EXPECT_EQ(Db::Text(sys[0], "部门类别代号"), "03");
    EXPECT_EQ(Db::Text(sys[0], "预算类型"), "预算主表");
    EXPECT_EQ(Db::Text(sys[0], "备注"), "各管理处收入与支出");
    // The parallel flag comes from the source system's stored value, which is 1.
    EXPECT_EQ(Db::Int(sys[0], "平行审批"), 1);
    // The start date is the panel's, with a midnight time appended.
    EXPECT_EQ(Db::Text(sys[0], "起始日期"), "2025-01-01 00:00:00");
    EXPECT_TRUE(Db::IsNull(sys[0], "利润计算公式"));
    EXPECT_TRUE(Db::IsNull(sys[0], "终止日期"));
    EXPECT_EQ(Db::Text(sys[0], "czydh"), "1001");

    QStringList subjects;
    for (const auto& r : rows("SELECT A.序, A.明细科目代号, A.科目名称, A.是否有公式, B.公式 FROM 预算体系明细表 A LEFT JOIN 公式表 B "
                              "ON B.体系明细ID = A.ID WHERE A.体系ID = ? ORDER BY A.序",
                              {id}))
        subjects << Db::Text(r, "序") + " " + Db::Text(r, "明细科目代号") + " " + Db::Text(r, "科目名称") + " " +
                        Db::Text(r, "是否有公式") + " " + Db::Text(r, "公式");
    // The formulas name rows in stored order. R1E-R5E refers to 6001 at 序 1 and 6602 at 序 5.
    EXPECT_EQ(subjects, QStringList({"1 6001 主营业务收入 1 R2E+R3E+R4E", "2 600101 物业管理费收入 0 ", "3 600102 停车费收入 0 ",
                                     "4 600103 有偿服务收入 0 ", "5 6602 管理费用 1 R6E+R7E+R8E", "6 660201 差旅费 0 ",
                                     "7 660202 办公费 0 ", "8 660204 维修费 0 ", "9 4103 本年利润 1 R1E-R5E"}));
    QStringList steps;
    for (const auto& r : rows("SELECT 环节序号, 部门编号, 岗位编号, 起始日期 FROM 预算审核路径设置 WHERE 体系ID = ? ORDER BY 环节序号", {id}))
        steps << Db::Text(r, "环节序号") + ":" + Db::Text(r, "岗位编号") + ":" + Db::Text(r, "起始日期");
    // The audit steps keep their own start date, not the panel's.
    EXPECT_EQ(steps, QStringList({"1:51:2024-01-02 00:00:00", "2:31:2024-01-02 00:00:00", "3:11:2024-01-02 00:00:00"}));
    // Adjustment approval paths are not copied.
    EXPECT_EQ(count("预算调整审批路径设置", "体系编号 = 'YS12'"), 0);

    // The new system is list row 3. Column 12 holds its parallel flag and column 13 its ID.
    EXPECT_EQ(rowText(w->MSFlexGrid1, 3, 0, 9), "3|YS12|2025年管理处预算|新预|管理处|预算主表|年度控制|2025-01-01||各管理处收入与支出");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(3, 12), "1");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(3, 13), QString::number(id));
    EXPECT_EQ(w->SelectedSystemId, 2);

    // The same texts again are refused on the code.
    Click(w->Command16);
    Click(w->Command17);
    EXPECT_EQ(msgs->last(), "体系编号已存在，请重新输入！");
}

TEST_F(CopyTest, AFailedCopyLeavesNoRowAndTheListAsItWas)
{
    openOnSource();
    // The trigger aborts the insert of the audit steps. The index row, subjects and formulas
    // written before that must roll back with it.
    exec("CREATE TRIGGER fail_steps BEFORE INSERT ON 预算审核路径设置 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    fillPanel("YS12", "2025年管理处预算", "新预", "管理处", "2025-01-01");
    Click(w->Command17);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->last(), "disk full");
    EXPECT_EQ(msgs->shown()[0].title, ProgramTitle());
    EXPECT_EQ(count("预算体系索引", "体系编号 = 'YS12'"), 0);
    // 15 and 4 are the demo's totals before the copy, so nothing new remains.
    EXPECT_EQ(count("预算体系明细表"), 15);
    EXPECT_EQ(count("公式表"), 4);
    // The list keeps its header plus the two systems it showed.
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 3);
}

// A system of twelve hundred subjects is copied in the statements of a system of nine,
// the formulas going with the subjects that hold them.
TEST_F(CopyTest, CopyingALargeSystemTakesTheStatementsOfASmallOne)
{
    open();
    auto copy = [&](const QString& code, const QString& name) {
        selectSystem("YS02");
        Click(w->Command16);
        fillPanel(code, name, "新预", "管理处", "2025-01-01");
        // StatementsOf counts the statements sent during the Command17 click, and copy() returns
        // that count.
        const int sent = StatementsOf([&] { Click(w->Command17); });
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        return sent;
    };
    // The copy's subjects in order with the formula each holds.
    auto copied = [&](const QString& code) {
        QStringList out;
        for (const auto& r : rows("SELECT A.序, A.明细科目代号, B.公式 FROM 预算体系明细表 A LEFT JOIN 公式表 B ON B.体系明细ID = A.ID"
                                  " WHERE A.体系ID = (SELECT ID FROM 预算体系索引 WHERE 体系编号 = ?) ORDER BY A.序",
                                  {code}))
            out << Db::Text(r, "序") + " " + Db::Text(r, "明细科目代号") + " " + Db::Text(r, "公式");
        return out;
    };
    const int few = copy("YS12", "小体系");
    EXPECT_EQ(copied("YS12").size(), 9);
    // The batch adds 1200 subjects to system 2 with 序 101 to 1300, after the nine it already has.
    // Every hundredth subject gets the formula 'R' || 序 || 'E'. For i = 100 that gives code
    // 710100, 序 200 and formula R200E.
    batch("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200)"
          " INSERT INTO 预算体系明细表 (体系ID, 明细科目代号, 科目名称, 是否有公式, 起始日期, 序)"
          " SELECT 2, '7' || (10000 + i), '科目' || i, i % 100 = 0, '2024-01-01', 100 + i FROM n;"
          "INSERT INTO 公式表 (体系明细ID, 公式) SELECT ID, 'R' || 序 || 'E' FROM 预算体系明细表 WHERE 体系ID = 2 AND 是否有公式 = 1 AND 序 > 100;");
    const int many = copy("YS13", "大体系");
    const QStringList large = copied("YS13");
    ASSERT_EQ(large.size(), 1209);
    EXPECT_EQ(large.mid(0, 9), copied("YS12"));
    EXPECT_EQ(large[9], "10 710001 ");
    // In the copy 序 is 109 (9 + 100), while the formula text R200E is carried as stored.
    EXPECT_EQ(large[108], "109 710100 R200E");
    EXPECT_EQ(large.last(), "1209 711200 R1300E");
    // Twelve hundred extra subjects, twelve of them with formulas, must cost no more statements
    // than the nine-subject copy.
    EXPECT_EQ(many, few);
}
