/*
 * Checks that the budget window acts only on a record the user has shown, and that the highlighted
 * grid row follows that record. The helpers give each test a reader for a grid's current data row
 * and a text snapshot of the three tables the guarded commands could write. expectRefused clicks
 * each button with a yes answer queued, then compares the messages and the snapshot with what was
 * there before. Each test opens the window, selects a system by code and then drives tabs, rows
 * and buttons, so later steps depend on the selection and tab left by earlier ones.
 */
#include "BudgetWindowFixture.h"

using namespace testsupport;

namespace {

// The grid's current row, -1 for none.
int CurrentRowOf(FlexGrid* grid)
{
    const QModelIndex current = grid->currentIndex();
    // An invalid index and an index on a fixed header row both give -1. With one fixed row, an
    // index on row 0 gives -1 and an index on row 3 gives 3.
    return current.isValid() && current.row() >= grid->FixedRows() ? current.row() : -1;
}

class ShownRecordTest : public BudgetWindowTest {
protected:
    // Every table the commands below could write, as one text to compare.
    QString snapshot()
    {
        QStringList out;
        // Each query orders by ID, so two snapshots of unchanged tables give the same text. Cells
        // are joined with '|' and rows with newlines, so any changed cell, added row or removed
        // row shows as a difference.
        for (const char* sql : {"SELECT ID, 体系编号, 终止日期 FROM 预算体系索引 ORDER BY ID",
                                "SELECT ID, 明细科目代号, 序, 终止日期 FROM 预算体系明细表 ORDER BY ID",
                                "SELECT ID, 环节序号 FROM 预算审核路径设置 ORDER BY ID"})
            for (const auto& r : rows(sql)) {
                QStringList cells;
                for (int i = 0; i < r.count(); ++i)
                    cells << r.value(i).toString();
                out << cells.join('|');
            }
        return out.join('\n');
    }
    // Each button refuses with the message and writes nothing.
    void expectRefused(const QVector<QPushButton*>& buttons, const QString& message)
    {
        // The snapshot is taken once before all the clicks, so a write by any button in the list,
        // not only the last one, fails its comparison.
        const QString before = snapshot();
        for (QPushButton* b : buttons) {
            // Messages are cleared per button so each refusal is checked on its own. The queued
            // yes means a button that asked for confirmation would be let through, so an unchanged
            // snapshot shows the refusal itself stopped it.
            msgs->clear();
            msgs->answer(vb::vbYes);
            Click(b);
            EXPECT_EQ(msgs->texts(), QStringList({message})) << b->objectName().toStdString();
            EXPECT_EQ(snapshot(), before) << b->objectName().toStdString();
        }
    }
};

}  // namespace

TEST_F(ShownRecordTest, AfterAFillNoRowIsCurrentAndCommandsWaitForARecordShown)
{
    open();
    EXPECT_EQ(CurrentRowOf(w->MSFlexGrid1), -1);
    // With no system shown, all four buttons give the same choose-a-system message.
    expectRefused({w->Command2, w->Command4, w->Command5, w->Command16}, "请先选择预算体系！");
    EXPECT_FALSE(w->Frame10->isVisible());

    selectSystem("YS02");
    // The current row must be the one rowWith finds holding YS02 in column 1. The subject and
    // audit-step grids of that system have no current row yet.
    const int shown = rowWith(w->MSFlexGrid1, 1, "YS02");
    EXPECT_EQ(CurrentRowOf(w->MSFlexGrid1), shown);
    EXPECT_EQ(CurrentRowOf(w->MSFlexGrid2), -1);
    EXPECT_EQ(CurrentRowOf(w->MSFlexGrid4), -1);
    w->SSTab1->setCurrentIndex(1);
    // On tab 1 every subject button refuses, both Command27 entries included. Command26 keeps its
    // insert caption because nothing was inserted.
    expectRefused({w->Command11, w->Command9, w->Command8, w->Command26, w->Command27[0], w->Command27[1]}, "请先选择科目！");
    EXPECT_EQ(w->Command26->text(), "插入一行");
    w->SSTab1->setCurrentIndex(3);
    expectRefused({w->Command34, w->Command32[0], w->Command32[1], w->Command35}, "请先选择审批环节！");

    // Listing every system again keeps the one shown highlighted.
    w->SSTab1->setCurrentIndex(0);
    // Check1 refills the list with ended systems too. YS02's row, whose number may change, must be
    // current again, and SelectedSystemId must stay 2.
    Click(w->Check1);
    EXPECT_EQ(CurrentRowOf(w->MSFlexGrid1), rowWith(w->MSFlexGrid1, 1, "YS02"));
    EXPECT_EQ(w->SelectedSystemId, 2);
}

TEST_F(ShownRecordTest, TheOrderToolsMoveAndInsertAtTheSubjectShown)
{
    open();
    selectSystem("YS02");
    w->SSTab1->setCurrentIndex(1);
    clickRow(w->MSFlexGrid2, 3);
    const QString third = w->MSFlexGrid2->TextMatrix(3, 1);
    // Command27[0] moves the shown subject up one row: the text read from row 3 ends on row 2, and
    // text2(8) still shows it.
    Click(w->Command27[0]);
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(2, 1), third);
    EXPECT_EQ(text2(8)->text(), third);
    // Command26 inserts a blank row above the shown subject and changes its own caption to cancel,
    // so the moved subject drops back to row 3.
    Click(w->Command26);
    EXPECT_EQ(w->Command26->text(), "取消插入");
    EXPECT_TRUE(w->MSFlexGrid2->TextMatrix(2, 1).isEmpty());
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(3, 1), third);

    // Choosing another subject ends the insertion: the blank row goes and that subject is shown.
    const int rows = w->MSFlexGrid2->Rows();
    // The subject is read from row 6 while the blank row is still in place. Once the blank row is
    // removed it sits on row 5, which becomes current.
    const QString fifth = w->MSFlexGrid2->TextMatrix(6, 1);
    clickRow(w->MSFlexGrid2, 6);
    EXPECT_EQ(w->Command26->text(), "插入一行");
    EXPECT_EQ(w->MSFlexGrid2->Rows(), rows - 1);
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(5, 1), fifth);
    EXPECT_EQ(CurrentRowOf(w->MSFlexGrid2), 5);
    EXPECT_EQ(text2(8)->text(), fifth);
    EXPECT_TRUE(w->Command11->isEnabled());

    // So does choosing another system: the profit formula is then expanded, not refused.
    clickRow(w->MSFlexGrid2, 3);
    // An insertion is started and then a system is selected. Command43[0] on the formula tab must
    // then run without any message, which shows the pending insertion was dropped with the system
    // change.
    Click(w->Command26);
    selectSystem("YS02");
    w->SSTab1->setCurrentIndex(2);
    w->Text10->setText("4103");
    msgs->clear();
    Click(w->Command43[0]);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(w->Command26->text(), "插入一行");
}

TEST_F(ShownRecordTest, KeysOnTheSystemsShowWhatAClickShowsAndCommandsLeaveNoStaleHighlight)
{
    open();
    // Joins every Text7 box, the Combo15 text, the row counts of MSFlexGrid6 and MSFlexGrid5 and
    // the Command20[0] caption, so one comparison covers the whole adjustment-path tab.
    const auto adjustment = [&] {
        QStringList out;
        for (QLineEdit* box : w->Text7)
            out << box->text();
        out << w->Combo15->currentText();
        out << QString::number(w->MSFlexGrid6->Rows()) << QString::number(w->MSFlexGrid5->Rows()) << w->Command20[0]->text();
        return out.join('|');
    };
    // From a system with paths to one without: the boxes are that system's, by keys as by a click.
    selectSystem("YS02");
    EXPECT_EQ(w->Text7[0]->text(), "TZ01");
    w->MSFlexGrid1->setFocus();
    // The up arrow moves to the system above, ID 1, and must load it as a click would.
    QTest::keyClick(w->MSFlexGrid1, Qt::Key_Up);
    EXPECT_EQ(w->SelectedSystemId, 1);
    const QString byKeys = adjustment();
    // With no path, both grids keep only their header row, the combo is empty and Command20[0]
    // reads 取消.
    EXPECT_EQ(byKeys, "||0|0|||1|1|取消");
    selectSystem("YS02");
    // YS01 reached by a click after YS02 must show exactly what it showed when reached by key.
    selectSystem("YS01");
    EXPECT_EQ(adjustment(), byKeys);

    // Commands that empty the boxes leave no row highlighted; 取消 shows the record again.
    selectSystem("YS02");
    w->SSTab1->setCurrentIndex(1);
    clickRow(w->MSFlexGrid2, 2);
    // Command12 empties the subject editor, so no subject row may stay highlighted. HighlightedRow
    // gives -1 for none.
    Click(w->Command12);
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid2), -1);
    w->SSTab1->setCurrentIndex(3);
    clickRow(w->MSFlexGrid4, 1);
    Click(w->Command33);
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid4), -1);
    w->SSTab1->setCurrentIndex(4);
    clickRow(w->MSFlexGrid6, 2);
    // For each adjustment grid, its command and its first key box are tested. The first click
    // clears the boxes and the highlight, and the second click brings back the same row and the
    // same key text.
    for (auto [grid, button, key] : {std::tuple{w->MSFlexGrid6, w->Command20[0], w->Text7[0]}, std::tuple{w->MSFlexGrid5, w->Command25[0], w->Text8[0]}}) {
        SCOPED_TRACE(button->objectName().toStdString());
        const int shown = HighlightedRow(grid);
        const QString text = key->text();
        // Without a highlighted row to start from, the restore check would prove nothing, so the
        // case stops here.
        ASSERT_GT(shown, 0);
        Click(button);
        EXPECT_EQ(HighlightedRow(grid), -1);
        Click(button);
        EXPECT_EQ(HighlightedRow(grid), shown);
        EXPECT_EQ(key->text(), text);
    }

    // After 删除 the deleted system's row is not replaced by a highlighted neighbour.
    exec("delete from 预算体系明细表 where 体系ID = 1");
    exec("delete from 预算审核路径设置 where 体系ID = 1");
    selectSystem("YS01");
    Click(w->Command5);
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), -1);
    EXPECT_TRUE(text1(0)->text().isEmpty());
    EXPECT_EQ(w->SelectedSystemId, 0);
}

TEST_F(ShownRecordTest, APathWhoseCategoryIsNoLongerListedShowsNoneNotThePreviousPaths)
{
    // TZ02 is given a category that Combo15 does not list.
    exec("UPDATE 预算调整审批路径设置 SET 科目类别 = '已删除的类别' WHERE 审批路径编号 = 'TZ02'");
    open();
    selectSystem("YS02");
    w->SSTab1->setCurrentIndex(4);
    EXPECT_EQ(w->Combo15->currentText(), "全部科目");
    clickRow(w->MSFlexGrid6, 2);
    EXPECT_EQ(w->Text7[0]->text(), "TZ02");
    // Showing TZ02 leaves the combo with no item, index -1, rather than the category of the path
    // shown before.
    EXPECT_EQ(w->Combo15->currentIndex(), -1);
    // So 保存 asks for a category instead of storing the previous path's.
    msgs->clear();
    // Saving then asks for a category, and the stored category stays unchanged.
    Click(w->Command20[1]);
    EXPECT_EQ(msgs->texts(), QStringList({"请输入调整科目类别"}));
    EXPECT_EQ(scalar("SELECT 科目类别 FROM 预算调整审批路径设置 WHERE 审批路径编号 = 'TZ02'").toString(), "已删除的类别");
}
