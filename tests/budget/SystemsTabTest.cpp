/*
 * Tests the budget window as it opens and its systems tab. The opening checks cover its frame,
 * captions, hidden columns, lookup lists and status bar. The tab checks cover turning pages,
 * listing with or without ended systems, showing a system in the editor and header strips, and
 * adding, changing, ending and deleting systems. They also cover how database failures and
 * category changes made elsewhere are refused. Most tests open the window, select a system by code
 * and click a command. They then compare grid cells, editor boxes and message texts with rows read
 * back from the database.
 */
#include "BudgetWindowFixture.h"
#include "support/Keyboard.h"
#include "support/OtherAdmin.h"

using namespace testsupport;

namespace {
// Systems-grid column that holds a record's ID; for YS02 it reads 2.
constexpr int kId = 13;
}

TEST_F(BudgetWindowTest, OpensAsAChildOfTheMainWindowWithItsFrameListsAndNothingSelected)
{
    open();
    // The window's frame is an MDI sub-window.
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(w->frame()), nullptr);
    EXPECT_EQ(w->objectName(), "Frm预算计划体系设置");
    EXPECT_EQ(w->Caption(), "预算计划体系设置");
    EXPECT_TRUE(w->FixedBorder());
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    QStringList tabs;
    for (int i = 0; i < w->SSTab1->count(); ++i)
        tabs << w->SSTab1->tabText(i);
    EXPECT_EQ(tabs, QStringList({"预算体系设置", "预算体系明细科目设置", "编辑公式", "计划审批路径设置", "预算调整审批路径设置"}));
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);

    // Only systems in force, in ID order, with the hidden flag and ID columns.
    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 1), QStringList({"YS01", "YS02"}));
    EXPECT_EQ(rowText(w->MSFlexGrid1, 2, 0, 9), "2|YS02|管理处收支预算|管预|管理处|预算主表|年度控制|2024-01-01||各管理处收入与支出");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 12), "1");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, kId), "2");
    struct Hidden {
        FlexGrid* grid;
        int count;
    };
    // In each grid the last count columns have zero width and the column before them is visible.
    // For MSFlexGrid6 only column 9 is checked.
    for (const Hidden& h : {Hidden{w->MSFlexGrid1, 2}, Hidden{w->MSFlexGrid2, 2}, Hidden{w->MSFlexGrid3, 1},
                            Hidden{w->MSFlexGrid4, 4}, Hidden{w->MSFlexGrid5, 3}}) {
        for (int i = 1; i <= h.count; ++i)
            EXPECT_EQ(h.grid->ColWidth(h.grid->Cols() - i), 0) << h.grid->objectName().toStdString();
        EXPECT_GT(h.grid->ColWidth(h.grid->Cols() - h.count - 1), 0) << h.grid->objectName().toStdString();
    }
    EXPECT_GT(w->MSFlexGrid6->ColWidth(9), 0);

    // Lookup lists in ID order of their tables, every row.
    QStringList categories;
    for (int i = 0; i < w->Combo1->count(); ++i)
        categories << w->Combo1->itemText(i);
    EXPECT_EQ(categories, QStringList({"公司本部", "职能部门", "管理处", "班组", "事业部", "临时机构"}));
    EXPECT_EQ(w->Combo13->count(), 6);
    EXPECT_EQ(w->Combo7->count(), w->Combo8->count());
    EXPECT_EQ(w->Combo8->itemText(1), "财务系统");

    EXPECT_EQ(w->SelectedSystemId, 0);
    EXPECT_EQ(w->SelectedSubjectId, 0);
    EXPECT_FALSE(w->Frame10->isVisible());
    EXPECT_FALSE(w->TreeView1->isVisibleTo(w));
    EXPECT_FALSE(w->Label2->isVisibleTo(w));
    EXPECT_TRUE(w->Text4->isReadOnly());
    EXPECT_TRUE(w->Text5->isReadOnly());
    for (QPushButton* b : w->Command13)
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(w->Command31->isEnabled());
    EXPECT_TRUE(w->Command1->isEnabled());

    EXPECT_EQ(w->StatusBar2->PanelCount(), 7);
    EXPECT_EQ(w->StatusBar2->PanelText(1), "部门");
    EXPECT_EQ(w->StatusBar2->PanelText(2), " 财务部");
    EXPECT_EQ(w->StatusBar2->PanelText(3), "岗位");
    EXPECT_EQ(w->StatusBar2->PanelText(4), " 财务经理");
    EXPECT_EQ(w->StatusBar2->PanelText(6), today());
}

TEST_F(BudgetWindowTest, TabButtonsTurnThePagesAndTheLastTwoDoNothing)
{
    open();
    struct Case {
        QPushButton* button;
        int from, to;
    };
    // Each case gives a starting tab, a button and the tab expected after the click. Command23 and
    // Command24 leave tabs 3 and 4 where they are.
    for (const Case& k : {Case{w->Command6, 0, 1}, Case{w->Command7, 1, 2}, Case{w->Command37, 2, 3}, Case{w->Command40, 3, 2},
                          Case{w->Command38, 2, 1}, Case{w->Command39, 1, 0}, Case{w->Command23, 3, 3},
                          Case{w->Command24, 4, 4}}) {
        w->SSTab1->setCurrentIndex(k.from);
        Click(k.button);
        EXPECT_EQ(w->SSTab1->currentIndex(), k.to) << k.button->objectName().toStdString();
    }
}

TEST_F(BudgetWindowTest, ShowAllListsTerminatedSystemsAndKeepsTheSelection)
{
    open();
    selectSystem("YS02");
    Click(w->Check1);
    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 1), QStringList({"YS01", "YS02", "YS03"}));
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(3, 8), "2023-12-31");
    Click(w->Check1);
    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 1), QStringList({"YS01", "YS02"}));
    EXPECT_EQ(w->SelectedSystemId, 2);
}

TEST_F(BudgetWindowTest, ClickingASystemShowsItInTheEditorAndEveryHeaderStrip)
{
    exec("UPDATE 预算体系索引 SET 利润计算公式 = '(R1E)-R2E', 利润计算对应科目 = '9999' WHERE ID = 2");
    open();
    // Turning Check1 on and off refills the list before the selection.
    Click(w->Check1);
    Click(w->Check1);
    selectSystem("YS02");
    EXPECT_EQ(w->SelectedSystemId, 2);
    EXPECT_EQ(text1(0)->text(), "YS02");
    EXPECT_EQ(text1(1)->text(), "管理处收支预算");
    EXPECT_EQ(text1(2)->text(), "2024-01-01");
    EXPECT_EQ(text1(3)->text(), "各管理处收入与支出");
    EXPECT_EQ(text1(4)->text(), "管预");
    // 管理处 is the third category in the list, so its index is 2.
    EXPECT_EQ(w->Combo1->currentIndex(), 2);
    EXPECT_EQ(w->Combo2->currentIndex(), 0);
    EXPECT_EQ(w->Combo12->currentText(), "年度控制");
    const QString strip = "YS02|管理处收支预算|管理处|预算主表";
    // Each header strip is four text2 boxes in their own order, such as 7, 6, 5, 4. Each strip
    // must read code, name, category and table.
    for (const auto& ids : {QVector<int>{0, 1, 2, 3}, QVector<int>{7, 6, 5, 4}, QVector<int>{13, 12, 11, 10},
                            QVector<int>{14, 15, 16, 17}}) {
        QStringList got;
        for (int i : ids)
            got << text2(i)->text();
        EXPECT_EQ(got.join('|'), strip) << ids[0];
    }
    EXPECT_EQ(w->Text10->text(), "9999");
    // The profit formula is kept in Text10's Tag property, while the box shows the profit subject.
    EXPECT_EQ(w->Text10->property("Tag").toString(), "(R1E)-R2E");
    // The flag is shown, not written.
    EXPECT_TRUE(w->Check2->isChecked());
    EXPECT_EQ(scalar("SELECT count(*) FROM 预算体系索引 WHERE updatedate IS NULL").toInt(), 0);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

TEST_F(BudgetWindowTest, ANewSystemIsCheckedStoredWithTodayAndListedUnselected)
{
    open();
    Click(w->Command1);
    EXPECT_EQ(w->Command1->text(), "取消新增");
    // The code is typed with blanks around it and is stored trimmed as YS05.
    Type(text1(0), " YS05 ");
    Type(text1(1), "工程部预算");
    choose(w->Combo1, "职能部门");
    choose(w->Combo2, "预算附表");
    choose(w->Combo12, "月度控制");
    Type(text1(4), "工预");
    Type(text1(3), "工程维修 ");
    Click(w->Command3);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    const auto r = rows("SELECT * FROM 预算体系索引 WHERE 体系编号 = 'YS05'");
    ASSERT_EQ(r.size(), 1);
    // 职能部门 is stored as category code 02. The start is today at midnight and the operator is 1001.
    EXPECT_EQ(Db::Text(r[0], "部门类别代号"), "02");
    EXPECT_EQ(Db::Text(r[0], "备注"), "工程维修");
    EXPECT_EQ(Db::Text(r[0], "起始日期"), today() + " 00:00:00");
    EXPECT_EQ(Db::Text(r[0], "CzyDH"), "1001");
    EXPECT_TRUE(Db::IsNull(r[0], "平行审批"));
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 4);
    // The new system is listed as row 3 with number 3. Column 12 holds 0 for it, where YS02 holds
    // 1.
    EXPECT_EQ(rowText(w->MSFlexGrid1, 3, 0, 9), "3|YS05|工程部预算|工预|职能部门|预算附表|月度控制|" + today() + "||工程维修");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(3, kId), Db::Text(r[0], "ID"));
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(3, 12), "0");
    EXPECT_EQ(w->SelectedSystemId, 0);
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_TRUE(text1(0)->text().isEmpty());

    // Without 新增 the confirm does nothing.
    Click(w->Command3);
    // Four rows: the three systems, the ended YS03 among them, plus YS05.
    EXPECT_EQ(count("预算体系索引"), 4);
}

TEST_F(BudgetWindowTest, TheEditorsChecksRefuseInOrderAndWriteNothing)
{
    open();
    struct Case {
        const char* code;
        const char* name;
        const char* category;
        const char* start;
        const char* message;
        const char* focus;
    };
    // The checks run in this order: blank code; duplicate code, even one of an ended system and
    // regardless of case; blank name; duplicate name; bad date; unlisted or empty category.
    const Case cases[] = {
        {"  ", "名", "管理处", "", "请输入体系编号！", "Text1(0)"},
        {"YS03", "名", "管理处", "", "体系编号已存在，请重新输入！", "Text1(0)"},  // a terminated system's code
        {"ys01", "名", "管理处", "", "体系编号已存在，请重新输入！", "Text1(0)"},
        {"YS09", " ", "管理处", "", "请输入体系名称！", "Text1(1)"},
        {"YS09", "2023年管理处预算", "管理处", "", "体系名称已存在，请重新输入！", "Text1(1)"},
        {"YS09", "名", "管理处", "2024-13-01", "请输入日期格式！", "Text1(2)"},
        {"YS09", "名", "管理部", "2024-02-01", "请选择部门类别！", "Combo1"},
        {"YS09", "名", "", "", "请选择部门类别！", "Combo1"},
    };
    for (const Case& k : cases) {
        // A refused save leaves add mode on, so Command1 is clicked only while its caption shows
        // add mode is off.
        if (w->Command1->text() == "新增")
            Click(w->Command1);
        Type(text1(0), k.code);
        Type(text1(1), k.name);
        choose(w->Combo1, k.category);
        Type(text1(2), k.start);
        msgs->clear();
        Click(w->Command3);
        ASSERT_EQ(msgs->shown().size(), 1) << k.message;
        EXPECT_EQ(msgs->last(), k.message);
        EXPECT_EQ(msgs->shown()[0].title, "系统提示");
        EXPECT_EQ(msgs->shown()[0].icon(), int(vb::vbInformation));
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), k.focus) << k.message;
        EXPECT_EQ(count("预算体系索引"), 3);
        // Three stored systems, and two listed rows plus the header.
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 3);
    }
}

// Full-width forms in a typed code and date are what the user means; a code another program
// stored in them is kept by a change of the system.
TEST_F(BudgetWindowTest, TypedCodesAndDatesAreReadAsMeantAndStoredCodesKept)
{
    exec("UPDATE 预算体系索引 SET 体系编号 = 'ＹＳ０２' WHERE 体系编号 = 'YS02'");
    open();
    Click(w->Command1);
    // The full-width ｙｓ０１ is read as ys01 and refused as a duplicate of YS01.
    Type(text1(0), "ｙｓ０１");
    Type(text1(1), "新预算");
    choose(w->Combo1, "职能部门");
    Type(text1(2), "２０２４－０２－０１");
    msgs->clear();
    Click(w->Command3);
    EXPECT_EQ(msgs->texts(), QStringList({"体系编号已存在，请重新输入！"}));
    // Full-width blanks are trimmed and ＹＳ０６ is stored as YS06. The full-width date is stored as
    // 2024-02-01.
    Type(text1(0), "　ＹＳ０６　");
    msgs->clear();
    Click(w->Command3);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    const auto r = rows("SELECT * FROM 预算体系索引 WHERE 体系编号 = 'YS06'");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(Db::Text(r[0], "起始日期"), "2024-02-01 00:00:00");

    selectSystem("ＹＳ０２");
    Type(text1(1), "改名预算");
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    // Renaming the system whose stored code is full-width keeps that code as stored.
    EXPECT_EQ(count("预算体系索引", "体系编号 = 'ＹＳ０２' AND 体系名称 = '改名预算'"), 1);

    // A code and a start typed in full-width forms show as stored after the change, as the
    // system chosen again shows them.
    Type(text1(0), "ＹＳ０７ ");
    Type(text1(2), "２０２４－０３－０１");
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    // A full-width code typed into a change is stored and shown in ASCII, and choosing the system
    // again shows the same code and start.
    EXPECT_EQ(text1(0)->text(), "YS07");
    const QString start = text1(2)->text();
    EXPECT_TRUE(start.startsWith("2024-03-01")) << start.toStdString();
    selectSystem("YS07");
    EXPECT_EQ(text1(0)->text() + "|" + text1(2)->text(), "YS07|" + start);
}

TEST_F(BudgetWindowTest, ModifyWritesTheSelectedSystemAndItsOwnRowKeepingAnEmptyStartDate)
{
    open();
    selectSystem("YS01");
    // Another row is current, as after a click elsewhere that selected nothing.
    w->MSFlexGrid1->setRow(2);
    Type(text1(1), "本部费用预算");
    Type(text1(2), "");
    choose(w->Combo1, "公司本部");
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(scalar("SELECT 体系名称 FROM 预算体系索引 WHERE ID = 1").toString(), "本部费用预算");
    // An empty start box keeps the stored start date.
    EXPECT_EQ(scalar("SELECT 起始日期 FROM 预算体系索引 WHERE ID = 1").toString(), "2024-01-01 00:00:00");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 2), "本部费用预算");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 7), "2024-01-01");
    // Row 2 was current, yet only row 1, the selected system, is changed.
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 2), "管理处收支预算");

    // A failed write changes no cell.
    exec("CREATE TRIGGER fail_update BEFORE UPDATE ON 预算体系索引 BEGIN SELECT RAISE(ABORT, 'row locked'); END");
    Type(text1(1), "又改名");
    Click(w->Command2);
    // With the trigger refusing every update, the grid keeps the previous name.
    EXPECT_EQ(msgs->last(), "row locked");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 2), "本部费用预算");
}

TEST_F(BudgetWindowTest, TerminateTakesADateOrClearsAndRefusesOtherTextAndADayBeforeTheStart)
{
    open();
    selectSystem("YS02");
    // Month 13, day 40 is refused, focus goes to the box and nothing is stored.
    Type(text1(10), "2024-13-40");
    Click(w->Command4);
    EXPECT_EQ(msgs->last(), "请输入合法终止日期");
    EXPECT_EQ(QApplication::focusWidget(), text1(10));
    EXPECT_TRUE(scalar("SELECT 终止日期 FROM 预算体系索引 WHERE ID = 2").isNull());

    // YS02 started on 2024-01-01: it cannot end the day before.
    Type(text1(10), "2023-12-31");
    Click(w->Command4);
    EXPECT_EQ(msgs->last(), "终止日期不能早于启用日期");
    EXPECT_EQ(QApplication::focusWidget(), text1(10));
    EXPECT_TRUE(scalar("SELECT 终止日期 FROM 预算体系索引 WHERE ID = 2").isNull());
    // It may end on the day it started.
    msgs->clear();
    Type(text1(10), "2024-01-01");
    Click(w->Command4);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(scalar("SELECT 终止日期 FROM 预算体系索引 WHERE ID = 2").toString(), "2024-01-01 00:00:00");

    exec("UPDATE 预算体系索引 SET CzyDH = NULL WHERE ID = 2");
    // Row 1 becomes current, yet the end date still goes to the selected system on row 2.
    w->MSFlexGrid1->setRow(1);
    Type(text1(10), "2024/6/30");
    Click(w->Command4);
    EXPECT_EQ(scalar("SELECT 终止日期 FROM 预算体系索引 WHERE ID = 2").toString(), "2024-06-30 00:00:00");
    // Ending writes operator 1001 into CzyDH although it was cleared.
    EXPECT_EQ(scalar("SELECT czydh FROM 预算体系索引 WHERE ID = 2").toString(), "1001");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 8), "2024-06-30");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 8), "");

    Type(text1(10), "");
    // An empty box clears the end date.
    Click(w->Command4);
    EXPECT_TRUE(scalar("SELECT 终止日期 FROM 预算体系索引 WHERE ID = 2").isNull());
}

// A system whose subjects, audit steps or adjustment paths still name it stays, and the
// window says which; one named by nothing goes and leaves nothing selected. Subjects
// ended long ago, which no list shows, go with it.
TEST_F(BudgetWindowTest, ASystemStillNamedStaysAndOneNamedByNothingGoes)
{
    open();
    selectSystem("YS01");
    Click(w->Command5);
    // The message lists each setting that still names the system, joined by CRLF.
    EXPECT_EQ(msgs->texts(), QStringList({"该预算体系还在以下设置中使用，不能删除：\r\n预算体系的预算科目\r\n预算审核路径"}));
    EXPECT_EQ(count("预算体系索引", "ID = 1"), 1);
    msgs->clear();
    // Only the active subjects, their formulas and the audit steps are removed. This leaves ended
    // subject 6 in place, and a formula is added for it.
    exec("delete from 公式表 where 体系明细ID in (select ID from 预算体系明细表 where 体系ID = 1 and 终止日期 is null)");
    exec("delete from 预算体系明细表 where 体系ID = 1 and 终止日期 is null");
    exec("delete from 预算审核路径设置 where 体系ID = 1");
    exec("insert into 公式表 (体系明细ID, 公式) values (6, 'R1E')");  // the ended subject's
    ASSERT_GT(count("预算体系明细表", "体系ID = 1"), 0);
    selectSystem("YS01");
    Click(w->Command5);
    // Deleting the system also removes its ended subjects and their formulas.
    EXPECT_EQ(count("预算体系索引", "ID = 1"), 0);
    EXPECT_EQ(count("预算体系明细表", "体系ID = 1"), 0);
    EXPECT_EQ(count("公式表", "体系明细ID = 6"), 0);
    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 0), QStringList({"1"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 1), QStringList({"YS02"}));
    EXPECT_EQ(w->SelectedSystemId, 0);
    EXPECT_TRUE(text2(0)->text().isEmpty());
    EXPECT_TRUE(text2(14)->text().isEmpty());
    EXPECT_TRUE(text1(0)->text().isEmpty());
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);
    // Nothing is selected, so the commands act on nothing and say so.
    Click(w->Command5);
    Click(w->Command2);
    EXPECT_EQ(count("预算体系索引"), 2);
    // YS02 and the ended YS03 remain, and each of the two clicks gave the choose-a-system message.
    EXPECT_EQ(msgs->texts(), QStringList(2, "请先选择预算体系！"));
    msgs->clear();

    exec("delete from 预算体系明细表 where 体系ID = 2");
    exec("delete from 预算审核路径设置 where 体系ID = 2");
    // YS02 is also named by an adjustment path through its code. Only after all three uses are
    // removed does it go, leaving just the header row.
    exec("delete from 预算调整审批路径设置 where 体系编号 = 'YS02'");
    selectSystem("YS02");
    Click(w->Command5);
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
}

TEST_F(BudgetWindowTest, DatabaseFailuresStopTheCommandAndListNothingUnstored)
{
    open();
    // A failed insert lists no row.
    exec("CREATE TRIGGER fail_insert BEFORE INSERT ON 预算体系索引 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    Click(w->Command1);
    Type(text1(0), "YS08");
    Type(text1(1), "新体系");
    choose(w->Combo1, "班组");
    Click(w->Command3);
    EXPECT_EQ(msgs->texts(), QStringList({"disk full"}));
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 3);
    // The failed insert keeps add mode on.
    EXPECT_EQ(w->Command1->text(), "取消新增");

    // A failed check is reported once and is no "exists".
    exec("ALTER TABLE 预算体系索引 RENAME TO 预算体系索引_old");
    msgs->clear();
    Click(w->Command3);
    ASSERT_EQ(msgs->shown().size(), 1);
    // The result is one message naming the table, not the code-exists message.
    EXPECT_TRUE(msgs->last().contains("预算体系索引")) << msgs->last().toStdString();
}

// A system whose department category is gone is listed, marked where the category's name was,
// for its change or delete.
TEST_F(BudgetWindowTest, ASystemWhoseCategoryIsGoneIsListedMarked)
{
    exec("DELETE FROM 职能部门类别 WHERE 部门类别代号 = '01'");
    open();
    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 1), QStringList({"YS01", "YS02"}));
    // The category column shows the code followed by a deleted mark.
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 4), "01 （已删除）");
}

// A change of a system's department category and a copy of a system, with the category
// ended or deleted at another console after the window listed it: refused, naming the
// category, and nothing is stored. A system keeps the category it holds, ended since.
TEST_F(BudgetWindowTest, AChangeOrACopyNamingACategoryEndedOrDeletedElsewhereIsRefused)
{
    struct Case {
        const char* name;
        bool copy;
        const char* category;
        const char* lapse;
        const char* says;
    };
    const Case cases[] = {
        {"a change, the category ended", false, "管理处", "UPDATE 职能部门类别 SET 终止日期 = '2026-01-01 00:00:00' WHERE 部门类别代号 = '03'",
         "部门类别“03 管理处”已终止，未保存任何修改！"},
        {"a change, the category deleted", false, "管理处", "DELETE FROM 职能部门类别 WHERE 部门类别代号 = '03'",
         "部门类别“管理处”已被删除，未保存任何修改！"},
        {"a copy, the category ended", true, "班组", "UPDATE 职能部门类别 SET 终止日期 = '2026-01-01 00:00:00' WHERE 部门类别代号 = '04'",
         "部门类别“04 班组”已终止，未保存任何修改！"},
        {"a copy, the category deleted", true, "班组", "DELETE FROM 职能部门类别 WHERE 部门类别代号 = '04'",
         "部门类别“班组”已被删除，未保存任何修改！"},
    };
    // A copy of the categories restores them after each case.
    exec("CREATE TABLE 类别_前 AS SELECT * FROM 职能部门类别");
    auto systems = [this] {
        QStringList out;
        for (const Db::Row& r : rows("SELECT ID, 体系编号, 体系名称, 部门类别代号 FROM 预算体系索引 ORDER BY ID"))
            out << r.text(0) + "|" + r.text(1) + "|" + r.text(2) + "|" + r.text(3);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        selectSystem("YS01");
        if (c.copy) {
            Click(w->Command16);
            Type(text1(7), "YS09");
            Type(text1(6), "新体系");
            Type(text1(8), "新预");
            choose(w->Combo13, c.category);
            Type(text1(9), "2025-01-01");
        } else {
            Type(text1(1), "改名");
            choose(w->Combo1, c.category);
        }
        const QStringList before = systems();
        // The category is ended or deleted through OtherAdmin on dbPath() after the window has
        // listed it. Exactly one row must be reported.
        EXPECT_EQ(OtherAdmin(dbPath()).exec(c.lapse), 1);
        msgs->clear();
        Click(c.copy ? w->Command17 : w->Command2);
        EXPECT_EQ(msgs->texts(), QStringList({c.says}));
        EXPECT_EQ(systems(), before);
        // Focus goes to the category box of the editor in use.
        EXPECT_EQ(ControlName(QApplication::focusWidget()), c.copy ? "Combo13" : "Combo1");
        // Every window is unloaded and the categories are restored, so each case starts from the
        // same rows.
        UnloadEveryWindow();
        exec("DELETE FROM 职能部门类别");
        exec("INSERT INTO 职能部门类别 SELECT * FROM 类别_前");
    }

    // The system's own category, ended since, stays with a change of its other columns.
    exec("UPDATE 职能部门类别 SET 终止日期 = '2026-01-01 00:00:00' WHERE 部门类别代号 = '01'");
    open();
    selectSystem("YS01");
    Type(text1(1), "改名");
    msgs->clear();
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList());
    // The system's own category, though ended, is kept when only the name changes.
    EXPECT_EQ(scalar("SELECT 体系名称 || '|' || 部门类别代号 FROM 预算体系索引 WHERE ID = 1").toString(), "改名|01");
}
