/*
 * Tests the subject tab of the budget window: listing a system's active subjects, showing one in
 * the editor, and adding, changing, ending, deleting, inserting and reordering subjects. It also
 * tests how the stored order is written. SetUp replaces the chart of accounts with five rows, two
 * of them sharing a name, so a lookup by code can be told apart from a lookup by name.
 * openOnSystem opens the window, selects a system and turns to the subject tab. The other helpers
 * read Text3 boxes by object name, list the stored order as code=number and fill the editor's
 * code, name and start boxes.
 */
#include "BudgetWindowFixture.h"
#include "platform/widgets/Twips.h"
#include "support/StatementCount.h"

#include <QFontMetricsF>

using namespace testsupport;

namespace {

class SubjectsTest : public BudgetWindowTest {
protected:
    void SetUp() override
    {
        BudgetWindowTest::SetUp();
        // A small chart; two of its subjects share a name, the first row not being the demo's.
        exec("DELETE FROM 财务科目");
        batch("INSERT INTO 财务科目 (ID, 科目代号, 科目名称) VALUES (1, '6602', '管理费用'), (2, '669901', '差旅费'), "
              "(3, '660201', '差旅费'), (4, '660202', '办公费'), (5, '660299', '其他');");
    }
    // Opens the window on system 1 and shows the subjects tab.
    void openOnSystem(const QString& code = "YS01")
    {
        open();
        selectSystem(code);
        w->SSTab1->setCurrentIndex(1);
        // Lets anything posted by the selection and the tab change run before the test reads the
        // grids.
        QApplication::processEvents();
    }
    void clickSubject(int row) { clickRow(w->MSFlexGrid2, row); }
    QLineEdit* text3(int i) { return Find<QLineEdit>(w, QStringLiteral("Text3(%1)").arg(i)); }
    // Codes of the subjects of system 1 in stored order.
    QStringList storedOrder(int system = 1)
    {
        QStringList out;
        // Ended subjects are left out, and rows with equal 序 are ordered by ID. Each row becomes
        // code=序, such as 6602=1.
        for (const auto& r : rows("SELECT 明细科目代号, 序 FROM 预算体系明细表 WHERE 体系ID = ? AND 终止日期 IS NULL ORDER BY 序, ID", {system}))
            out << Db::Text(r, "明细科目代号") + "=" + Db::Text(r, "序");
        return out;
    }
    void fillEditor(const QString& code, const QString& name, const QString& start = QString())
    {
        choose(w->Combo3, code);
        choose(w->Combo4, name);
        Type(text3(0), start);
    }
};

}  // namespace

TEST_F(SubjectsTest, ListsTheActiveSubjectsInOrderWithHighlightAndIndentation)
{
    exec("UPDATE 预算体系明细表 SET 序 = NULL WHERE ID = 5");  // a subject without a number comes first
    // The name is long enough to exceed the columns' first widths, so the width check below shows
    // that the token list widens them.
    exec("UPDATE 预算体系明细表 SET 科目名称 = '一个名称长得超过了两个列表原有列宽的预算科目' WHERE ID = 5");
    openOnSystem();
    // Subject 5 (660205) has no number now and is listed first. Column 0 numbers the rows 1 to 5
    // instead of showing the stored 序.
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1), QStringList({"660205", "6602", "660201", "660202", "660203"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 0), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid3, 1), GridColumn(w->MSFlexGrid2, 1));
    EXPECT_EQ(GridColumn(w->MSFlexGrid3, 2), GridColumn(w->MSFlexGrid2, 2));
    EXPECT_EQ(rowText(w->MSFlexGrid2, 2, 1, 10), "6602|管理费用|是|||||2024-01-01||本部费用合计");
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(3, 2), "  差旅费");
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(3, 12), "2");
    struct Look {
        int row;
        bool highlighted;
    };
    // Row 2 (6602) is drawn highlighted: bold name, coloured column 5, and blue in MSFlexGrid3.
    // Row 3 is drawn plain.
    for (const Look& k : {Look{2, true}, Look{3, false}}) {
        EXPECT_EQ(w->MSFlexGrid2->CellFontBold(k.row, 2), k.highlighted) << k.row;
        EXPECT_EQ(w->MSFlexGrid2->CellBackColor(k.row, 5) == QColor(100, 255, 255), k.highlighted) << k.row;
        EXPECT_EQ(w->MSFlexGrid3->CellForeColor(k.row, 1) == QColor(0, 0, 255), k.highlighted) << k.row;
    }
    EXPECT_FALSE(w->MSFlexGrid2->CellFontBold(2, 0));
    // The token list's columns take its texts.
    const QFontMetricsF fm(w->font());
    // Each token-list column must be at least as wide as its widest text in twips, plus 90 less
    // 15. A text 100 px wide needs fromPx(100) + 75.
    for (int c = 0; c <= 2; ++c)
        for (int r = 1; r < w->MSFlexGrid3->Rows(); ++r)
            EXPECT_GE(w->MSFlexGrid3->ColWidth(c), twips::fromPx(qCeil(fm.horizontalAdvance(w->MSFlexGrid3->TextMatrix(r, c)))) + 90 - 15)
                << r << "," << c;
    EXPECT_EQ(w->SelectedSubjectId, 0);

    // A system without subjects empties both lists.
    w->SSTab1->setCurrentIndex(0);
    // With ended systems listed, YS03 can be chosen. It has no subjects, so both grids keep only
    // their header row.
    Click(w->Check1);
    selectSystem("YS03");
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);
    EXPECT_EQ(w->MSFlexGrid3->Rows(), 1);
}

TEST_F(SubjectsTest, SelectingASubjectShowsItWithoutChangingItsCodeAndLoadsItsFormula)
{
    openOnSystem();
    clickSubject(2);  // 660201 差旅费: its name stands first at another code of the chart
    EXPECT_EQ(w->SelectedSubjectId, 2);
    // The editor keeps the stored code 660201 even though the chart's first 差旅费 is 669901, so
    // filling the name box did not move the code.
    EXPECT_EQ(w->Combo3->currentText(), "660201");
    EXPECT_EQ(w->Combo4->currentText(), "差旅费");
    EXPECT_EQ(w->Combo5->currentText(), "无");
    EXPECT_EQ(w->Combo6->currentText(), "支出(报销)管理");
    EXPECT_EQ(w->Combo9->currentText(), "按月输入");
    EXPECT_EQ(text3(0)->text(), "2024-01-01");
    EXPECT_EQ(text2(8)->text(), "660201");
    EXPECT_EQ(text2(9)->text(), "  差旅费");
    EXPECT_TRUE(w->Text4->toPlainText().isEmpty());
    EXPECT_TRUE(w->Command31->isEnabled());

    // A code the chart does not have is shown as stored; 修改 keeps it.
    exec("UPDATE 预算体系明细表 SET 明细科目代号 = 'X01' WHERE ID = 4");
    // Both the stored code and the grid cell become X01, which the chart lacks.
    w->MSFlexGrid2->setTextMatrix(4, 1, "X01");
    clickSubject(4);
    EXPECT_EQ(w->Combo3->currentText(), "X01");
    // Command11 rewrites the subject without replacing the unknown code.
    Click(w->Command11);
    EXPECT_EQ(scalar("SELECT 明细科目代号 FROM 预算体系明细表 WHERE ID = 4").toString(), "X01");

    clickSubject(1);
    // Subject 1 has a stored formula, which is loaded into Text4, and Combo5 reads 有.
    EXPECT_EQ(w->Text4->toPlainText(), "R2E+R3E+R4E+R5E");
    EXPECT_EQ(w->Combo5->currentText(), "有");
    // The user's own choice moves the partner box.
    const int i = w->Combo4->findText("办公费");
    w->Combo4->setCurrentIndex(i);
    // Unlike the loads above, the emitted activated signal counts as the user's own choice. The
    // code box therefore moves to 办公费's code, 660202, without any message.
    emit w->Combo4->activated(i);
    EXPECT_EQ(w->Combo3->currentText(), "660202");
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

// A subject of the chart stored with a blank before its code, taken from the list, is that
// subject: the budget subject stores its code as stored, not the code without the blank.
TEST_F(SubjectsTest, ASubjectTakenFromTheListKeepsItsCodeAsStored)
{
    exec("INSERT INTO 财务科目 (ID, 科目代号, 科目名称) VALUES (6, ' 660299', '其他旧')");
    openOnSystem();
    Click(w->Command12);
    // The chart code must be offered with its leading blank, matched exactly.
    ASSERT_GE(w->Combo3->findText(" 660299", Qt::MatchExactly), 0);
    fillEditor(" 660299", "其他旧");
    Click(w->Command10);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(count("预算体系明细表", "明细科目代号 = ' 660299'"), 1);
    EXPECT_EQ(count("预算体系明细表", "明细科目代号 = '660299'"), 0);
}

TEST_F(SubjectsTest, ANewSubjectIsCheckedStoredNumberedAndListed)
{
    openOnSystem();
    struct Refusal {
        const char* code;
        const char* name;
        const char* start;
        const char* message;
        const char* focus;
    };
    Click(w->Command12);
    EXPECT_EQ(w->Command12->text(), "取消新增");
    // The refusals are a blank code, a blank name and a date in month 13. Each shows its message
    // titled 系统提示 and puts focus on the box at fault.
    for (const Refusal& k : {Refusal{"  ", "x", "", "请输入科目代码！", "Combo3"}, Refusal{"660299", " ", "", "请输入科目名称！", "Combo4"},
                             Refusal{"660299", "其他", "2024-13-01", "请输入日期格式！", "Text3(0)"}}) {
        msgs->clear();
        fillEditor(k.code, k.name, k.start);
        Click(w->Command10);
        EXPECT_EQ(msgs->texts(), QStringList({k.message}));
        EXPECT_EQ(msgs->shown()[0].title, "系统提示");
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), k.focus);
    }
    // System 1 still has its six rows, the ended one included.
    EXPECT_EQ(count("预算体系明细表", "体系ID = 1"), 6);

    msgs->clear();
    fillEditor("660299", "其他", "");
    choose(w->Combo5, "有");
    choose(w->Combo9, "平均分摊");
    Click(w->Command10);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    const auto r = rows("SELECT * FROM 预算体系明细表 WHERE 明细科目代号 = '660299'");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(Db::Int(r[0], "是否有公式"), 1);
    // An empty start date is stored as today at midnight. The new subject takes 序 6, after the
    // five listed.
    EXPECT_EQ(Db::Text(r[0], "起始日期"), today() + " 00:00:00");
    EXPECT_EQ(Db::Text(r[0], "序"), "6");
    EXPECT_EQ(rowText(w->MSFlexGrid2, 6, 0, 8), "6|660299|  其他|是||||平均分摊|" + today());
    // The token list grows to seven rows counting its header, the add caption returns and nothing
    // is selected.
    EXPECT_EQ(w->MSFlexGrid3->Rows(), 7);
    EXPECT_EQ(w->MSFlexGrid3->TextMatrix(6, 1), "660299");
    EXPECT_EQ(w->Command12->text(), "新增");
    EXPECT_EQ(w->SelectedSubjectId, 0);
    // Without 新增 the confirm does nothing.
    fillEditor("660298", "又一个");
    // Add mode ended with the save, so Command10 alone inserts nothing. Seven is the six rows plus
    // the new one.
    Click(w->Command10);
    EXPECT_EQ(count("预算体系明细表", "体系ID = 1"), 7);
}

TEST_F(SubjectsTest, ModifyRewritesTheSelectedSubjectKeepingAnEmptyStartDate)
{
    openOnSystem();
    clickSubject(3);
    choose(w->Combo9, "按月输入");
    // Clearing the start date keeps the stored 2024-01-01 rather than writing an empty date or
    // today. The remark is stored trimmed.
    Type(text3(0), "");
    Type(text3(1), " 纸张与耗材 ");
    Click(w->Command11);
    const auto r = rows("SELECT * FROM 预算体系明细表 WHERE ID = 3").first();
    EXPECT_EQ(Db::Text(r, "月度预算输入方式"), "按月输入");
    EXPECT_EQ(Db::Text(r, "备注"), "纸张与耗材");
    EXPECT_EQ(Db::Text(r, "起始日期"), "2024-01-01 00:00:00");
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(3, 7), "按月输入");
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(3, 8), "2024-01-01");
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(3, 10), "纸张与耗材");
    EXPECT_EQ(w->SelectedSubjectId, 3);

    // A code typed in full-width forms shows as stored after the change.
    const QString code = w->MSFlexGrid2->TextMatrix(3, 1);
    QString wide;
    // Each character is shifted by 0xFF01 - 0x21 into its full-width form, so '6' (0x36) becomes
    // U+FF16.
    for (QChar c : code)
        wide += QChar(char16_t(c.unicode() - 0x21 + 0xFF01));
    w->Combo3->setEditText(wide);
    Click(w->Command11);
    // After the change the box shows the ASCII code again, and the stored code is unchanged.
    EXPECT_EQ(w->Combo3->currentText(), code);
    EXPECT_EQ(scalar("SELECT 明细科目代号 FROM 预算体系明细表 WHERE ID = 3").toString(), code);
}

TEST_F(SubjectsTest, TerminateAndDeleteTakeTheRowOutAndLeaveNothingSelected)
{
    openOnSystem();
    struct Case {
        QPushButton* button;
        int row;
        qint64 id;
        QStringList codesAfter;
    };
    // Command9 ends subject 2 on row 2. Command8 then deletes subject 4, which is on row 3 once
    // row 2 is gone. Both lists drop each row.
    for (const Case& k : {Case{w->Command9, 2, 2, {"6602", "660202", "660203", "660205"}},
                          Case{w->Command8, 3, 4, {"6602", "660202", "660205"}}}) {
        clickSubject(k.row);
        Click(k.button);
        EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1), k.codesAfter);
        EXPECT_EQ(GridColumn(w->MSFlexGrid3, 1), k.codesAfter);
        // Column 0 renumbers what remains from 1: 1234 for four rows, 123 for three.
        EXPECT_EQ(GridColumn(w->MSFlexGrid2, 0).join(""), QString("1234").left(k.codesAfter.size()));
        EXPECT_EQ(w->SelectedSubjectId, 0);
        EXPECT_TRUE(text2(8)->text().isEmpty());
        EXPECT_FALSE(w->Command31->isEnabled());
        // The buttons act on nothing now, and say so.
        msgs->clear();
        Click(w->Command11);
        Click(w->Command9);
        Click(w->Command8);
        // With nothing selected, each of the three buttons gives the choose-a-subject message.
        EXPECT_EQ(msgs->texts(), QStringList(3, "请先选择科目！"));
        msgs->clear();
    }
    // The ended subject keeps its row with an end date. The deleted one has no row left.
    EXPECT_FALSE(scalar("SELECT 终止日期 FROM 预算体系明细表 WHERE ID = 2").isNull());
    EXPECT_EQ(count("预算体系明细表", "ID = 4"), 0);
    EXPECT_EQ(count("预算体系明细表", "体系ID = 1 AND 终止日期 IS NULL"), 3);
    // The stored order keeps its gap until it is saved.
    EXPECT_EQ(storedOrder(), QStringList({"6602=1", "660202=3", "660205=5"}));
    Click(w->Command28);
    // Command28 writes the listed order back as 1, 2, 3.
    EXPECT_EQ(storedOrder(), QStringList({"6602=1", "660202=2", "660205=3"}));
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

TEST_F(SubjectsTest, AnInsertedRowTakesTheNewSubjectAndTheOrderIsStoredAtOnce)
{
    openOnSystem();
    clickSubject(3);
    Click(w->Command26);
    EXPECT_EQ(w->Command26->text(), "取消插入");
    // Inserting above row 3 adds a blank, unnumbered row, seven rows counting the header. The
    // other rows keep their numbers.
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 7);
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 0), QStringList({"1", "2", "", "3", "4", "5"}));
    // While an insertion is pending these buttons are disabled, and Command12's caption already
    // reads as cancel.
    for (QPushButton* b : {w->Command12, w->Command11, w->Command9, w->Command8, w->Command28, w->Command27[0]})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(w->Command12->text(), "取消新增");

    // Cancelled, the list is as before and the subject at that place is selected.
    Click(w->Command26);
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1), QStringList({"6602", "660201", "660202", "660203", "660205"}));
    EXPECT_EQ(w->SelectedSubjectId, 3);
    EXPECT_EQ(w->Command12->text(), "新增");
    EXPECT_TRUE(w->Command12->isEnabled());

    // setRow makes row 3 current without a click, so the insertion goes above 660202.
    w->MSFlexGrid2->setRow(3);
    Click(w->Command26);
    fillEditor("660299", "其他");
    Click(w->Command10);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1), QStringList({"6602", "660201", "660299", "660202", "660203", "660205"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 0), QStringList({"1", "2", "3", "4", "5", "6"}));
    // Saving the inserted subject stores the whole order at once: the new subject takes 3, and the
    // subjects below it move down by one.
    EXPECT_EQ(storedOrder(), QStringList({"6602=1", "660201=2", "660299=3", "660202=4", "660203=5", "660205=6"}));
    EXPECT_EQ(w->Command26->text(), "插入一行");
    EXPECT_TRUE(w->Command28->isEnabled());
    // The stored formula is not rewritten: R3E now names the inserted subject.
    EXPECT_EQ(scalar("SELECT 公式 FROM 公式表 WHERE 体系明细ID = 1").toString(), "R2E+R3E+R4E+R5E");

    // One subject listed: nothing to insert before.
    exec("UPDATE 预算体系明细表 SET 终止日期 = '2024-01-01' WHERE 体系ID = 1 AND ID <> 1");
    selectSystem("YS01");
    w->SSTab1->setCurrentIndex(1);
    Click(w->Command26);
    EXPECT_EQ(w->Command26->text(), "插入一行");
}

TEST_F(SubjectsTest, MovesChangeTheListOnlyAndTheSaveIsAllOrNothing)
{
    openOnSystem();
    clickSubject(4);
    Click(w->Command27[0]);
    // Moving row 4 up swaps it with row 3. The row numbers travel with the rows, giving 4 before
    // 3, the current row follows to 3, and nothing is stored.
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1), QStringList({"6602", "660201", "660203", "660202", "660205"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 0), QStringList({"1", "2", "4", "3", "5"}));
    EXPECT_EQ(w->MSFlexGrid2->Row(), 3);
    EXPECT_EQ(w->SelectedSubjectId, 4);
    EXPECT_EQ(storedOrder(), QStringList({"6602=1", "660201=2", "660202=3", "660203=4", "660205=5"}));
    clickSubject(1);
    Click(w->Command27[0]);  // the first row stays and is shown again
    EXPECT_EQ(w->MSFlexGrid2->Row(), 1);
    EXPECT_EQ(w->SelectedSubjectId, 1);
    clickSubject(5);
    // The last row cannot move down, so row 5 stays current.
    Click(w->Command27[1]);
    EXPECT_EQ(w->MSFlexGrid2->Row(), 5);

    // A failure in the middle of the save leaves every number as it was.
    exec("CREATE TRIGGER fail_order BEFORE UPDATE OF 序 ON 预算体系明细表 WHEN NEW.ID = 3 BEGIN SELECT RAISE(ABORT, 'row locked'); END");
    Click(w->Command28);
    // The message is the database's own text. Every stored number stays as it was, and the grid
    // still shows 1, 2, 4, 3.
    EXPECT_EQ(msgs->texts(), QStringList({"row locked"}));
    EXPECT_EQ(msgs->shown()[0].title, "系统提示");
    EXPECT_EQ(storedOrder(), QStringList({"6602=1", "660201=2", "660202=3", "660203=4", "660205=5"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 0), QStringList({"1", "2", "4", "3", "5"}));

    exec("DROP TRIGGER fail_order");
    Click(w->Command28);
    EXPECT_EQ(storedOrder(), QStringList({"6602=1", "660201=2", "660203=3", "660202=4", "660205=5"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 0), QStringList({"1", "2", "3", "4", "5"}));
}

// The order of twelve hundred subjects is saved in about as many statements as that of
// five, by 保存序号 and by a subject inserted into the list.
TEST_F(SubjectsTest, SavingTheOrderTakesNoMoreStatementsForManySubjects)
{
    // Builds the expected stored order from the grid: each row's trimmed code with its 1-based
    // position, in storedOrder's code=number form.
    auto orderShown = [&] {
        QStringList out;
        const QStringList codes = GridColumn(w->MSFlexGrid2, 1);
        for (int i = 0; i < codes.size(); ++i)
            out << codes[i].trimmed() + "=" + QString::number(i + 1);
        return out;
    };
    // On a freshly opened window, this counts the statements of one reorder save and one save of
    // an inserted subject, and checks that each stored order matches the grid.
    auto presses = [&](const QString& inserted) {
        openOnSystem();
        clickSubject(4);
        Click(w->Command27[0]);
        const int save = StatementsOf([&] { Click(w->Command28); });
        EXPECT_EQ(storedOrder(), orderShown());
        w->MSFlexGrid2->setRow(3);
        Click(w->Command26);
        fillEditor(inserted, "其他");
        const int insert = StatementsOf([&] { Click(w->Command10); });
        EXPECT_EQ(storedOrder(), orderShown());
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        return std::pair{save, insert};
    };
    const auto few = presses("660299");
    // Adds 1200 active subjects to system 1, with codes 710001 to 711200 and 序 101 to 1300, plus
    // chart subject 669902 for the second insertion.
    batch("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200)"
          " INSERT INTO 预算体系明细表 (体系ID, 明细科目代号, 科目名称, 是否有公式, 起始日期, 序)"
          " SELECT 1, '7' || (10000 + i), '科目' || i, 0, '2024-01-01', 100 + i FROM n;"
          "INSERT INTO 财务科目 (ID, 科目代号, 科目名称) VALUES (6, '669902', '其他');");
    const auto many = presses("669902");
    // The total is 5 first subjects, plus 1200 added, plus one insertion in each run.
    EXPECT_EQ(storedOrder().size(), 1207);
    // One statement more for each further 500 subjects at most.
    EXPECT_LE(many.first, few.first + 2);
    EXPECT_LE(many.second, few.second + 2);
}
