/*
 * Drives the approval-path window through its widgets against a demo database and checks both what
 * it shows and what it stores in 报销审批路径设置 (the paths) and 报销审批路径 (their steps). PathWindowTest
 * loads the demo rows in SetUp and opens the window with open(). Its helpers rewrite a path's
 * steps, read back stored step numbers and fill the path editor. Each test arranges rows with
 * exec, acts by clicking and typing, then compares the recorded message texts (msgs), grid cells
 * and table rows. Some tests write to the database between the window's reads and writes, or add
 * SQLite triggers that abort a statement, to check refusals and rollback; a second fixture repeats
 * a stamp check with the connection in the SqlServer dialect.
 */
#include "support/Fixture.h"
#include "support/OtherAdmin.h"

#include "platform/widgets/Twips.h"
#include "app/WindowTable.h"
#include "workflows/frm报销审批路径设置.h"

#include <QDate>

using namespace testsupport;

namespace {

// Background the path grid is expected to paint on alternate category bands; the band test
// compares CellBackColor against it, and an invalid colour means no colour was set.
const QColor kLight(249, 249, 249);

// Scrolls the row into view first, because visualRect of a cell scrolled out of the viewport does
// not lie inside it and the click would miss. It then clicks the cell's centre, so the window gets
// the same mouse handling a user's click gives. Column 1 is used because column 0 holds the plain
// row number in both grids.
void ClickRow(FlexGrid* grid, int row)
{
    const QModelIndex index = grid->model()->index(row, 1);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

// Converts to std::string so EXPECT_EQ compares against std::string and gtest prints readable
// texts on failure; the separator is taken as UTF-8.
std::string Joined(const QStringList& texts, const char* separator)
{
    return texts.join(QString::fromUtf8(separator)).toStdString();
}

// The texts of a grid row (its first cols columns), joined by "|".
std::string RowTexts(FlexGrid* grid, int row, int cols = -1)
{
    QStringList out;
    // A negative cols (the default -1) means every column Cols() reports; passing 5 on the steps
    // grid leaves out column 5, the step id, which changes from run to run.
    for (int c = 0; c < (cols < 0 ? grid->Cols() : cols); ++c)
        out << grid->TextMatrix(row, c);
    return Joined(out, "|");
}

// Expected start date for a row the window adds or changes: today's date with a midnight time, in
// yyyy-MM-dd HH:mm:ss form, matching the text the tests read back from 起始日期.
QString Today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }

// Each test gets a fresh DbTest database. w stays null until open() is called or a test assigns
// it, so text1, gridColumn and fillPath need the window open first.
class PathWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Demo rows come before any test's own exec: three paths, the two in force (IDs 2 and 1)
        // listed in the grid and an ended one with code BX000, as the counts and listings below
        // show.
        loadDemo();
    }

    // Keeps the pointer in w so the helpers and the tests reach the same window.
    frm报销审批路径设置* open()
    {
        w = OpenWindow<frm报销审批路径设置>();
        return w;
    }

    // Looks the box up by its object name; index 0 is the code, 1 the name, 2 the lower amount and
    // 3 the upper, in the order fillPath types them.
    QLineEdit* text1(int i) { return Find<QLineEdit>(w, QStringLiteral("Text1(%1)").arg(i)); }

    // The steps of path 2 (list row 1 when the window opens) replaced by the given ones:
    // {number, department, post, ended}.
    struct Step {
        int number;
        QString dept;
        QString post;
        // A true value gives the step a past end date in steps(), so the window treats it as no
        // longer in force; false leaves 终止日期 null.
        bool ended = false;
    };
    // Deletes every step of the path first, so the list given becomes the whole set. The window
    // only shows the change after it reads the steps again, so a test calls this before open() or
    // clicks the path row afterwards. pathId defaults to 2, the path in grid row 1 when the window
    // opens.
    void steps(const QVector<Step>& list, int pathId = 2)
    {
        // The id is bound through ?, as in every query of these helpers.
        exec(QStringLiteral("delete from 报销审批路径 where 报销审批ID = ?"), {pathId});
        for (const Step& s : list)
            exec(QStringLiteral("insert into 报销审批路径 (报销审批ID, 审批环节序号, 部门代号, 岗位代号, 起始日期, 终止日期, 备注) "
                                "values (?, ?, ?, ?, '2024-01-10 00:00:00', ?, '')"),
                 {pathId, s.number, s.dept, s.post, s.ended ? QVariant(QStringLiteral("2024-02-01 00:00:00")) : QVariant()});
    }
    // Post code -> number of the path's steps, ended ones marked with a "*".
    std::string numbers(int pathId = 2)
    {
        // Rows come ordered by number, then post code, so two steps sharing a number always print
        // in the same order. For example steps (31, 1), (32, 2) and (11, 3, ended) give "31=1 32=2
        // 11=3*".
        QStringList out;
        for (const auto& r : rows(QStringLiteral("select 岗位代号, 审批环节序号, 终止日期 from 报销审批路径 where 报销审批ID=? "
                                                 "order by 审批环节序号, 岗位代号"),
                                  {pathId}))
            out << Db::Text(r, QStringLiteral("岗位代号")) + QLatin1Char('=') + Db::Text(r, QStringLiteral("审批环节序号")) +
                       (Db::IsNull(r, QStringLiteral("终止日期")) ? QString() : QStringLiteral("*"));
        // Joined with spaces, so a test compares the whole stored numbering of one path with a
        // single string.
        return Joined(out, " ");
    }
    // Starts at row 1 to skip the header row 0. Column 1 is the shown step number, so steps 1, 2
    // and 7 give "1 2 7"; column 4 gives the post texts.
    std::string gridColumn(int col)
    {
        QStringList out;
        for (int r = 1; r < w->MSFlexGrid2->Rows(); ++r)
            out << w->MSFlexGrid2->TextMatrix(r, col);
        return Joined(out, " ");
    }
    // Types the four boxes with Type, so the window sees ordinary edits. For the two combos it
    // selects by findText; a text not in the list gives index -1, no selection, which is how the
    // validation cases leave the category or the type empty.
    void fillPath(const QString& code, const QString& name, const QString& low, const QString& high, const QString& category,
                  const QString& type)
    {
        Type(text1(0), code);
        Type(text1(1), name);
        Type(text1(2), low);
        Type(text1(3), high);
        w->cobLB->setCurrentIndex(w->cobLB->findText(category));
        w->cobBX->setCurrentIndex(w->cobBX->findText(type));
    }

    frm报销审批路径设置* w = nullptr;
};

// ---------------------------------------------------------------------------
// The window, its lists and the path list
// ---------------------------------------------------------------------------

TEST_F(PathWindowTest, OpensFromTheMenuCommandAndFillsItsLists)
{
    // The binding is looked up by the window's caption; its open() builds the window and Activate
    // brings it up, the same way a menu command does.
    const WindowBinding* b = FindWindowBinding(QStringLiteral("报销审批路径设置"));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->busyPointer);
    w = static_cast<frm报销审批路径设置*>(Activate(b->open()));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("frm报销审批路径设置"));
    EXPECT_EQ(w->Caption(), QStringLiteral("报销审批路径设置"));
    // No message box may appear while the lists load; if one does, the stream prints its text.
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();

    // Every category, ended ones too, in code order.
    QStringList categories;
    for (int i = 0; i < w->cobLB->count(); ++i)
        categories << w->cobLB->itemText(i);
    // Ordered by code from 01 to 06, ended categories included.
    EXPECT_EQ(categories, (QStringList{"01 公司本部", "02 职能部门", "03 管理处", "04 班组", "05 事业部", "06 临时机构"}));
    // Every expense category as stored (ended ones too), then the fixed type last.
    QStringList types;
    for (int i = 0; i < w->cobBX->count(); ++i)
        types << w->cobBX->itemText(i);
    // The stored expense categories come first, and 结账退款 is added after them.
    EXPECT_EQ(types, (QStringList{"差旅费", "办公费", "业务招待费", "维修费", "通讯费", "结账退款"}));

    // The department tree is loaded once and hidden.
    EXPECT_FALSE(w->TreeView1->isVisible());
    // Tree keys are "$" plus the department code. $13 hanging under $3 checks the hierarchy, and
    // department 6 has no node at all.
    ASSERT_NE(w->TreeView1->NodeByKey(QStringLiteral("$13")), nullptr);
    EXPECT_EQ(TreeView::Key(w->TreeView1->NodeByKey(QStringLiteral("$13"))->parent()), QStringLiteral("$3"));
    EXPECT_EQ(w->TreeView1->NodeByKey(QStringLiteral("$6")), nullptr);

    // The status bar carries the logged-in user's department and post, with leading blanks, and
    // panel 5 shows today's date.
    EXPECT_EQ(w->StatusBar1->PanelText(1), QStringLiteral("部门"));
    EXPECT_EQ(w->StatusBar1->PanelText(2), QStringLiteral(" 财务部"));
    EXPECT_EQ(w->StatusBar1->PanelText(4), QStringLiteral(" 财务经理"));
    EXPECT_EQ(w->StatusBar1->PanelText(5), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

TEST_F(PathWindowTest, ListsPathsInForceByCategoryWithBandsFormatsAndHiddenId)
{
    // ID 7 has 本部门主管审批 2, which shows as 是, and a null 层次, which shows as an empty level; its
    // lower amount 100.5 is shown as 100.50.
    exec(QStringLiteral("insert into 报销审批路径设置 (ID, 审批路径代号, 审批路径名称, 报销部门类别代号, 报销类别, 金额下限, 金额上限, "
                        "本部门主管审批, 层次, 备注) values (7, 'BX007', '班组维修费', '04', '维修费', 100.5, 800, 2, NULL, '备')"));
    // A path whose category has no row is listed, marked, last by its category's code.
    exec(QStringLiteral("insert into 报销审批路径设置 (审批路径代号, 审批路径名称, 报销部门类别代号, 报销类别, 金额下限, 金额上限) "
                        "values ('BX008', '孤儿', '99', '办公费', 0, 1)"));
    open();
    FlexGrid* g = w->MSFlexGrid1;
    // Five rows: the header, the demo's two paths in force, ID 7 and the orphan BX008; the ended
    // demo path is not listed.
    ASSERT_EQ(g->Rows(), 5);
    // Category 99 has no row of its own, so the cell shows the code followed by （已删除）, and the
    // path sorts last by that code.
    EXPECT_EQ(g->TextMatrix(4, 3), "99 （已删除）");
    // Columns: row number, code, name, category, type, lower and upper amount with two decimals,
    // the 是/否 flag, level, remark, and the hidden path id.
    EXPECT_EQ(RowTexts(g, 1), Joined(QStringList{"1", "BX002", "职能部门差旅费报销", "02 职能部门", "差旅费", "0.00", "20000.00", "否", "", "", "2"}, "|"));
    EXPECT_EQ(RowTexts(g, 2), Joined(QStringList{"2", "BX001", "管理处日常办公费报销", "03 管理处", "办公费", "0.00", "5000.00", "是", "一级", "管理处5000元以下办公费", "1"}, "|"));
    EXPECT_EQ(RowTexts(g, 3), Joined(QStringList{"3", "BX007", "班组维修费", "04 班组", "维修费", "100.50", "800.00", "是", "", "备", "7"}, "|"));
    // The id column has width 0: hidden from the user, but TextMatrix still reads it, and later
    // tests use that to find a path's row by id.
    EXPECT_EQ(g->ColWidth(10), 0);
    EXPECT_EQ(g->ColAlignment(5), FlexGrid::flexAlignRightCenter);
    // Bands alternate by category, the first light; the number column keeps its colour.
    for (int c = 1; c <= 9; ++c) {
        EXPECT_EQ(g->CellBackColor(1, c), kLight) << c;
        EXPECT_FALSE(g->CellBackColor(2, c).isValid()) << c;
        EXPECT_EQ(g->CellBackColor(3, c), kLight) << c;
    }
    // Column 0, the row number, never takes the band colour.
    EXPECT_FALSE(g->CellBackColor(1, 0).isValid());
    // Columns are wide enough for their texts.
    const QFontMetrics fm(w->font());
    // ColWidth is in twips, so the pixel advance of the longest name is converted with
    // twips::fromPx before the fixed allowance is added.
    EXPECT_GE(g->ColWidth(2), twips::fromPx(fm.horizontalAdvance(QStringLiteral("管理处日常办公费报销"))) + 90 - 15);
}

TEST_F(PathWindowTest, OpeningChoosesTheFirstPathAndItsSteps)
{
    open();
    // The first path listed is BX002, category 02. An existing path's code box is read-only and
    // bold.
    EXPECT_EQ(text1(0)->text(), QStringLiteral("BX002"));
    EXPECT_TRUE(text1(0)->isReadOnly());
    EXPECT_TRUE(text1(0)->font().bold());
    EXPECT_EQ(text1(1)->text(), QStringLiteral("职能部门差旅费报销"));
    EXPECT_EQ(w->cobLB->currentText(), QStringLiteral("02 职能部门"));
    EXPECT_EQ(w->cobBX->currentText(), QStringLiteral("差旅费"));
    EXPECT_EQ(text1(2)->text(), QStringLiteral("0.00"));
    EXPECT_EQ(text1(3)->text(), QStringLiteral("20000.00"));
    EXPECT_FALSE(w->Check1->isChecked());
    // A null 层次 shows an empty level box.
    EXPECT_EQ(w->Text4->text(), QString());
    // laSP_ID holds the chosen path's id, which the step commands work on.
    EXPECT_EQ(w->laSP_ID->text(), QStringLiteral("2"));
    // The steps frame is enabled only while a path is chosen.
    EXPECT_TRUE(w->Frame2->isEnabled());
    EXPECT_EQ(w->comAdd->text(), QStringLiteral("新增"));

    // The ended step is not listed; the first step is chosen.
    FlexGrid* s = w->MSFlexGrid2;
    // Header plus two steps: path 2 has a third, ended step (the failed-delete test counts three)
    // that is not listed.
    ASSERT_EQ(s->Rows(), 3);
    // Columns: row number, step number, level, department as "code name", and post as "code
    // name[holder]".
    EXPECT_EQ(RowTexts(s, 1, 5), Joined(QStringList{"1", "1", "", "3 财务部", "32 会计[李娜]"}, "|"));
    EXPECT_EQ(RowTexts(s, 2, 5), Joined(QStringList{"2", "2", "财务审核", "3 财务部", "31 财务部经理[陈静]"}, "|"));
    // Column 5 holds the step id and is hidden.
    EXPECT_EQ(s->ColWidth(5), 0);
    // The first step is loaded into the editor at once, with its post combo enabled.
    EXPECT_EQ(w->txtLinkNumber->text(), QStringLiteral("1"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("3 财务部"));
    EXPECT_EQ(w->cobGW->currentText(), QStringLiteral("32 会计[李娜]"));
    EXPECT_TRUE(w->cobGW->isEnabled());

    // Choosing the other path shows its values, 是 and its level.
    ClickRow(w->MSFlexGrid1, 2);
    EXPECT_EQ(text1(0)->text(), QStringLiteral("BX001"));
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_EQ(w->Text4->text(), QStringLiteral("一级"));
    EXPECT_EQ(w->Text1_4->toPlainText(), QStringLiteral("管理处5000元以下办公费"));
    EXPECT_EQ(w->laSP_ID->text(), QStringLiteral("1"));
    EXPECT_EQ(s->Rows(), 4);
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(PathWindowTest, ChoosingAPathWhoseTypeIsNoLongerListedSelectsNoType)
{
    // Path 1's type is changed to one that cobBX does not list.
    exec(QStringLiteral("update 报销审批路径设置 set 报销类别='旧类别' where ID=1"));
    open();
    EXPECT_EQ(w->cobBX->currentText(), QStringLiteral("差旅费"));
    ClickRow(w->MSFlexGrid1, 2);
    // The type lookup fails, so the combo is left with no selection instead of keeping the 差旅费 of
    // the path shown before.
    EXPECT_EQ(w->cobBX->currentIndex(), -1);
    Click(w->comSave);
    // Saving then reads the type as empty, refuses, and the stored type stays as it was.
    EXPECT_EQ(msgs->last(), QStringLiteral("报销类别不能为空!"));
    EXPECT_EQ(scalar(QStringLiteral("select 报销类别 from 报销审批路径设置 where ID=1")).toString(), QStringLiteral("旧类别"));
}

TEST_F(PathWindowTest, WithoutPathsTheStepsAreDisabledAndSaveHasNothingToChange)
{
    // Removes every path, ended ones too, so the grid has nothing to choose.
    exec(QStringLiteral("delete from 报销审批路径设置"));
    open();
    // Only the header row is left, and the steps frame is disabled.
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    EXPECT_FALSE(w->Frame2->isEnabled());
    // With no path chosen, the step number box is locked while the path code box is open for
    // typing.
    EXPECT_TRUE(w->txtLinkNumber->isReadOnly());
    EXPECT_FALSE(text1(0)->isReadOnly());
    EXPECT_TRUE(msgs->shown().isEmpty());

    fillPath("BX100", "新路径", "0", "10", "02 职能部门", "差旅费");
    Click(w->comSave);
    // Outside new mode and with no path chosen there is nothing to change, so save refuses and
    // stores nothing.
    EXPECT_EQ(msgs->texts(), QStringList{"没有可以编辑的信息,请重新查询!"});
    EXPECT_EQ(count(QStringLiteral("报销审批路径设置")), 0);

    // New then cancel with an empty list: no path to show, so the boxes show none.
    Click(w->comAdd);
    EXPECT_EQ(w->comAdd->text(), QStringLiteral("取消"));
    Type(text1(1), QStringLiteral("作废"));
    msgs->clear();
    Click(w->comAdd);
    EXPECT_EQ(w->comAdd->text(), QStringLiteral("新增"));
    EXPECT_TRUE(msgs->shown().isEmpty());
    // Cancelling shows the current row's path again; with no rows that is none, so the name typed
    // before is cleared.
    EXPECT_EQ(text1(1)->text(), QString());
}

TEST_F(PathWindowTest, SaveChecksTheEditorInOrderAndWritesNothing)
{
    open();
    // Every case is checked in new mode.
    Click(w->comAdd);
    struct Case {
        QString code, name, low, high, category, type, message;
    };
    // Each case fills one more field than the one before, so the messages show the order of the
    // checks: empty fields, then numbers, then the bounds, then a duplicate code. Blanks of either
    // width around a code are ignored both when checking for empty and when comparing with stored
    // codes, as the padded BX001 cases show.
    const QVector<Case> cases = {
        {"", "", "", "", "", "", "路径代号不能为空!"},
        {"BX9", "", "", "", "", "", "路径名称不能为空!"},
        {"BX9", "名", "", "", "", "", "金额下限不能为空!"},
        {"BX9", "名", "0", "", "", "", "金额上限不能为空!"},
        {"BX9", "名", "0", "10", "", "", "部门类别不能为空!"},
        {"BX9", "名", "0", "10", "02 职能部门", "", "报销类别不能为空!"},
        {"BX9", "名", "一百", "10", "02 职能部门", "差旅费", "金额下限必须是数字!"},
        {"BX9", "名", "0", "10元", "02 职能部门", "差旅费", "金额上限必须是数字!"},
        {"BX9", "名", "500", "100", "02 职能部门", "差旅费", "金额下限不能大于金额上限!"},
        {"BX001", "名", "0", "10", "02 职能部门", "差旅费", "审批路径代号已经存在,请重新设置!"},
        {"BX001  ", "名", "0", "10", "02 职能部门", "差旅费", "审批路径代号已经存在,请重新设置!"},
        {" BX001", "名", "0", "10", "02 职能部门", "差旅费", "审批路径代号已经存在,请重新设置!"},
        {"　BX001　", "名", "0", "10", "02 职能部门", "差旅费", "审批路径代号已经存在,请重新设置!"},
        {"   ", "名", "0", "10", "02 职能部门", "差旅费", "路径代号不能为空!"},
        {"BX9", " 　", "0", "10", "02 职能部门", "差旅费", "路径名称不能为空!"},
        // Only finite decimal numbers: nothing else would be stored as shown.
        {"BX9", "名", "NaN", "10", "02 职能部门", "差旅费", "金额下限必须是数字!"},
        {"BX9", "名", "-inf", "10", "02 职能部门", "差旅费", "金额下限必须是数字!"},
        {"BX9", "名", "1e3", "10", "02 职能部门", "差旅费", "金额下限必须是数字!"},
        {"BX9", "名", "0", "inf", "02 职能部门", "差旅费", "金额上限必须是数字!"},
        {"BX9", "名", "0", "1e999", "02 职能部门", "差旅费", "金额上限必须是数字!"},
        {"BX9", "名", "0", "12.5abc", "02 职能部门", "差旅费", "金额上限必须是数字!"},
    };
    // The messages are cleared each time, so texts() holds only this case's message, and fillPath
    // sets every box, so nothing carries over from the case before.
    for (const Case& c : cases) {
        msgs->clear();
        fillPath(c.code, c.name, c.low, c.high, c.category, c.type);
        Click(w->comSave);
        EXPECT_EQ(msgs->texts(), QStringList{c.message}) << c.message.toStdString();
        ASSERT_FALSE(msgs->shown().isEmpty());
        // Every refusal uses the information icon and the application's own title.
        EXPECT_EQ(msgs->shown().last().icon(), int(vb::vbInformation));
        EXPECT_EQ(msgs->shown().last().title, QStringLiteral("Quillon"));
    }
    // Still the demo's three paths: no case stored anything.
    EXPECT_EQ(count(QStringLiteral("报销审批路径设置")), 3);
    // A refusal keeps the window in new mode with the typed path.
    EXPECT_EQ(w->comAdd->text(), QStringLiteral("取消"));

    // Cancel shows the current row's path again.
    msgs->clear();
    // Cancelling shows row 1's path BX002 again, with its locked code and its two steps.
    Click(w->comAdd);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(w->comAdd->text(), QStringLiteral("新增"));
    EXPECT_EQ(text1(0)->text(), QStringLiteral("BX002"));
    EXPECT_TRUE(text1(0)->isReadOnly());
    EXPECT_TRUE(w->Frame2->isEnabled());
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 3);
}

// A band of one amount is a band: the bounds are refused only the wrong way round, by as
// little as a cent.
TEST_F(PathWindowTest, AnAmountBandIsRefusedOnlyWhenItsBoundsAreTheWrongWayRound)
{
    open();
    struct Case {
        QString code, low, high, message;
    };
    // 100.01 is refused against 100, while equal bounds pass, 0 and 0 included.
    const QVector<Case> cases = {
        {"BX7", "100.01", "100", "金额下限不能大于金额上限!"},
        {"BX8", "100", "100", ""},
        {"BX9", "0", "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        msgs->clear();
        // Each case starts a new path. After a successful save the window leaves new mode and the
        // caption reads 新增 again; after a refusal it stays 取消, and the click at the end of the
        // loop cancels.
        Click(w->comAdd);
        fillPath(c.code, "名", c.low, c.high, "02 职能部门", "差旅费");
        Click(w->comSave);
        EXPECT_EQ(msgs->texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        const auto stored = rows("select 金额下限, 金额上限 from 报销审批路径设置 where 审批路径代号 = ?", {c.code});
        // One stored row when the case passes, none when it is refused.
        ASSERT_EQ(stored.size(), c.message.isEmpty() ? 1 : 0);
        if (!stored.isEmpty()) {
            // Exact double comparison: the stored amount must equal the typed text parsed as a
            // double.
            EXPECT_EQ(stored[0].value(0).toDouble(), c.low.toDouble());
            EXPECT_EQ(stored[0].value(1).toDouble(), c.high.toDouble());
        }
        if (w->comAdd->text() == QStringLiteral("取消"))
            Click(w->comAdd);
    }
}

// A path's name loses the blanks of either width around it, on an add as on a change, and
// the box shows it as stored; the ended BX000's code is free again (codes hold among the paths
// in force), its name with blanks around it makes no other name.
TEST_F(PathWindowTest, ANameLosesTheBlanksAroundIt)
{
    open();
    Click(w->comAdd);
    // The name starts with a full-width blank and ends with a half-width one; the code BX000
    // belongs to the ended demo path.
    fillPath("BX000", "　旧版报销路径 ", "0", "10", "02 职能部门", "差旅费");
    Click(w->comSave);
    EXPECT_EQ(msgs->texts(), QStringList());
    // Trimmed on store. The filter on a null 终止日期 leaves out the ended row that shares the code.
    EXPECT_EQ(scalar("select 审批路径名称 from 报销审批路径设置 where 审批路径代号 = 'BX000' and 终止日期 is null").toString(),
              "旧版报销路径");
    EXPECT_EQ(text1(1)->text(), "旧版报销路径");
    // After the add the new path is the chosen one, so this save changes the same row; trailing
    // blanks of both widths are removed again.
    Type(text1(1), "旧版报销路径　 ");
    Click(w->comSave);
    EXPECT_EQ(scalar("select 审批路径名称 from 报销审批路径设置 where 审批路径代号 = 'BX000' and 终止日期 is null").toString(),
              "旧版报销路径");
    EXPECT_EQ(text1(1)->text(), "旧版报销路径");
}

// A department category stored with a blank before its code is the one a new path stores.
TEST_F(PathWindowTest, ACategoryWhoseCodeHasABlankBeforeItIsTheOneStored)
{
    // A second category with a leading blank sits next to the demo's '02'.
    exec("insert into 职能部门类别 (部门类别代号, 部门类别名称) values (' 02', '职能部门')");
    open();
    Click(w->comAdd);
    // fillPath picks the item whose text starts with the blank.
    fillPath("BX100", "新路径", "0", "10", " 02 职能部门", "差旅费");
    Click(w->comSave);
    EXPECT_EQ(msgs->texts(), QStringList());
    // The stored code keeps the blank, so the code is the chosen item's own and not one re-read
    // from the text to match '02'.
    EXPECT_EQ(scalar("select 报销部门类别代号 from 报销审批路径设置 where 审批路径代号 = 'BX100'").toString(), " 02");
}

TEST_F(PathWindowTest, NewPathIsStoredStampedAndAppendedAsTheCurrentRow)
{
    open();
    Click(w->comAdd);
    // New mode disables the steps frame and clears the steps grid to its header, keeping its six
    // columns.
    EXPECT_FALSE(w->Frame2->isEnabled());
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);
    EXPECT_EQ(w->MSFlexGrid2->Cols(), 6);
    EXPECT_EQ(text1(0)->text(), QString());
    // No category is chosen for a new path.
    EXPECT_EQ(w->cobLB->currentIndex(), -1);

    // The code of an ended path may be used again.
    fillPath("BX000", "维修费报销", " 10.5", "3000", "03 管理处", "结账退款");
    w->Check1->setChecked(true);
    Type(w->Text1_4, QStringLiteral("新建"));
    Click(w->comSave);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();

    // The filter on a null 终止日期 picks the new row, not the ended one with the same code.
    const auto stored = rows(QStringLiteral("select * from 报销审批路径设置 where 审批路径代号='BX000' and 终止日期 is null"));
    ASSERT_EQ(stored.size(), 1);
    const Db::Row& p = stored.first();
    // Only the code part of "03 管理处" is stored.
    EXPECT_EQ(Db::Text(p, "报销部门类别代号"), QStringLiteral("03"));
    EXPECT_EQ(Db::Text(p, "报销类别"), QStringLiteral("结账退款"));
    EXPECT_DOUBLE_EQ(p.value("金额下限").toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(p.value("金额上限").toDouble(), 3000);
    EXPECT_EQ(Db::Int(p, "本部门主管审批"), 1);
    // An empty level box stores null.
    EXPECT_TRUE(Db::IsNull(p, "层次"));
    EXPECT_EQ(Db::Text(p, "备注"), QStringLiteral("新建"));
    EXPECT_EQ(Db::Text(p, "起始日期"), Today());
    // CzyDH holds the operator code the fixture logs in with, and Updatedate is written as
    // yyyy/MM/dd HH:mm:ss text.
    EXPECT_EQ(Db::Text(p, "CzyDH"), QStringLiteral("1001"));
    EXPECT_TRUE(QDateTime::fromString(Db::Text(p, "Updatedate"), QStringLiteral("yyyy/MM/dd HH:mm:ss")).isValid());

    FlexGrid* g = w->MSFlexGrid1;
    ASSERT_EQ(g->Rows(), 4);
    // Appended as row 3 with the new id in the hidden column and no band colour.
    EXPECT_EQ(RowTexts(g, 3), Joined(QStringList{"3", "BX000", "维修费报销", "03 管理处", "结账退款", "10.50", "3000.00", "是", "", "新建", Db::Text(p, "ID")}, "|"));
    EXPECT_FALSE(g->CellBackColor(3, 1).isValid());
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(w->comAdd->text(), QStringLiteral("新增"));
    // The new path is the chosen one: its steps pane is its own, open for its first step.
    EXPECT_TRUE(w->Frame2->isEnabled());
    EXPECT_EQ(w->laSP_ID->text(), Db::Text(p, "ID"));
    // A new path has no steps, so the steps grid is only its header.
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);

    // 确定 again changes that new path; its code may not take one of another path in force.
    Type(text1(0), QStringLiteral("BX001"));
    Click(w->comSave);
    EXPECT_EQ(msgs->texts(), QStringList{"审批路径代号已经存在,请重新设置!"});
    // BX001 is still stored only once.
    EXPECT_EQ(count(QStringLiteral("报销审批路径设置"), QStringLiteral("审批路径代号='BX001'")), 1);
    msgs->clear();
    Type(text1(0), QStringLiteral("BX010"));
    // An emptied remark is stored as '' and not null, as the count's 备注='' shows.
    Type(w->Text1_4, QString());
    Click(w->comSave);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(count(QStringLiteral("报销审批路径设置"), QStringLiteral("审批路径代号='BX010' and 备注=''")), 1);
    // The same id now carries BX010, so the second save updated the row instead of adding one.
    EXPECT_EQ(scalar(QStringLiteral("select 审批路径代号 from 报销审批路径设置 where ID=?"), {Db::Text(p, "ID").toInt()}).toString(),
              QStringLiteral("BX010"));
}

TEST_F(PathWindowTest, ChangingAPathRewritesItsRowAndRestartsIt)
{
    // A stored value of 5 for the flag.
    exec(QStringLiteral("update 报销审批路径设置 set 本部门主管审批=5 where ID=1"));
    open();
    ClickRow(w->MSFlexGrid1, 2);
    EXPECT_TRUE(w->Check1->isChecked());  // any non-zero value approves
    Type(text1(1), QStringLiteral("管理处办公费"));
    Type(text1(3), QStringLiteral("8000"));
    Type(w->Text4, QString());
    w->cobBX->setCurrentIndex(w->cobBX->findText(QStringLiteral("维修费")));
    Click(w->comSave);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();

    const Db::Row p = rows(QStringLiteral("select * from 报销审批路径设置 where ID=1")).first();
    EXPECT_EQ(Db::Text(p, "审批路径名称"), QStringLiteral("管理处办公费"));
    EXPECT_EQ(Db::Text(p, "报销类别"), QStringLiteral("维修费"));
    EXPECT_DOUBLE_EQ(p.value("金额上限").toDouble(), 8000);
    // Saving writes 1 for the checked box, not the 5 read before.
    EXPECT_EQ(Db::Int(p, "本部门主管审批"), 1);
    EXPECT_TRUE(Db::IsNull(p, "层次"));
    // A change restarts the path: 起始日期 becomes today.
    EXPECT_EQ(Db::Text(p, "起始日期"), Today());
    // The grid row is rewritten in place with the new name, type and upper amount.
    EXPECT_EQ(RowTexts(w->MSFlexGrid1, 2), Joined(QStringList{"2", "BX001", "管理处办公费", "03 管理处", "维修费", "0.00", "8000.00", "是", "", "管理处5000元以下办公费", "1"}, "|"));
}

// A code another program stored in full-width forms stays as it is when the path is changed
// (its box is locked, whatever reaches it); a code the user types in them for a new path is
// the half-width code meant, and meets its duplicate.
TEST_F(PathWindowTest, AStoredCodeIsKeptAndATypedOneIsReadAsMeant)
{
    // Path 1's code is stored in full-width letters and digits.
    exec(QStringLiteral("update 报销审批路径设置 set 审批路径代号='ＢＸ００１' where ID=1"));
    open();
    // The row is found by the hidden id column instead of by position.
    int row = 1;
    while (row < w->MSFlexGrid1->Rows() && w->MSFlexGrid1->TextMatrix(row, 10) != QStringLiteral("1"))
        ++row;
    ClickRow(w->MSFlexGrid1, row);
    ASSERT_EQ(text1(0)->text(), QStringLiteral("ＢＸ００１"));
    Type(text1(1), QStringLiteral("管理处办公费"));
    Click(w->comSave);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select 审批路径代号 from 报销审批路径设置 where ID=1")).toString(), QStringLiteral("ＢＸ００１"));
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(row, 1), QStringLiteral("ＢＸ００１"));

    const QString other = scalar(QStringLiteral("select 审批路径代号 from 报销审批路径设置 where ID<>1 and 终止日期 is null")).toString();
    ASSERT_FALSE(other.isEmpty());
    QString wide;
    for (QChar c : other)
        wide += c.unicode() > 0x20 && c.unicode() < 0x7F ? QChar(char16_t(c.unicode() - 0x21 + 0xFF01)) : c;
    // Text that reaches the locked box all the same is not stored.
    ASSERT_TRUE(text1(0)->isReadOnly());
    Type(text1(0), wide);
    Click(w->comSave);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    // The stored code is still the full-width one from before.
    EXPECT_EQ(scalar(QStringLiteral("select 审批路径代号 from 报销审批路径设置 where ID=1")).toString(), QStringLiteral("ＢＸ００１"));

    // Typed for a new path, it is the half-width code meant: here another path's.
    Click(w->comAdd);
    // For a new path the full-width text is read as the half-width code, which another path in
    // force holds, so save refuses.
    fillPath(wide, "新路径", "0", "10", "02 职能部门", "差旅费");
    Click(w->comSave);
    EXPECT_EQ(msgs->texts(), QStringList({QStringLiteral("审批路径代号已经存在,请重新设置!")}));
    EXPECT_EQ(count(QStringLiteral("报销审批路径设置"), QStringLiteral("审批路径名称='新路径'")), 0);
}

TEST_F(PathWindowTest, ChangingAPathThatIsGoneSaysSo)
{
    open();
    // Path 2 is deleted after the window has read it and while it is still shown as chosen.
    exec(QStringLiteral("delete from 报销审批路径设置 where ID=2"));
    Type(text1(1), QStringLiteral("改名"));
    Click(w->comSave);
    EXPECT_EQ(msgs->texts(), QStringList{"该审批路径已不存在,请重新查询!"});
    // Two rows remain: the save did not store the path again.
    EXPECT_EQ(count(QStringLiteral("报销审批路径设置")), 2);

    // Deleting it says it was gone, not success.
    exec(QStringLiteral("update 报销审批路径 set 终止日期='2024-03-01 00:00:00' where 报销审批ID=2"));
    msgs->clear();
    Click(w->comDel);
    EXPECT_EQ(msgs->texts(), (QStringList{"是否要删除  路径代号=BX002的信息？", "该审批路径已被删除!"}));
}

TEST_F(PathWindowTest, DeletingAPathRefusesActiveStepsAsksAndTakesEndedStepsAlong)
{
    open();
    // Path 2 has active steps.
    Click(w->comDel);
    EXPECT_EQ(msgs->texts(), QStringList{"审批路径代号= BX002 有审批路径关联,不能删除!"});
    EXPECT_EQ(count(QStringLiteral("报销审批路径设置")), 3);

    // Only ended steps left: it asks, No keeps everything.
    exec(QStringLiteral("update 报销审批路径 set 终止日期='2024-03-01 00:00:00' where 报销审批ID=2"));
    msgs->clear();
    // The recorder answers No to the next question.
    msgs->answer(vb::vbNo);
    Click(w->comDel);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->last(), QStringLiteral("是否要删除  路径代号=BX002的信息？"));
    EXPECT_EQ(msgs->shown().last().buttons(), int(vb::vbYesNo));
    EXPECT_EQ(msgs->shown().last().icon(), int(vb::vbInformation));
    EXPECT_EQ(count(QStringLiteral("报销审批路径设置")), 3);

    msgs->clear();
    Click(w->comDel);
    // With the default answer the path is deleted.
    EXPECT_EQ(msgs->texts(), (QStringList{"是否要删除  路径代号=BX002的信息？", "删除成功!"}));
    EXPECT_EQ(count(QStringLiteral("报销审批路径设置"), QStringLiteral("ID=2")), 0);
    // Its ended steps go with it, while path 1's three steps stay.
    EXPECT_EQ(count(QStringLiteral("报销审批路径"), QStringLiteral("报销审批ID=2")), 0);
    EXPECT_EQ(count(QStringLiteral("报销审批路径"), QStringLiteral("报销审批ID=1")), 3);
    // Header plus the one path left; no path is chosen, so the editor is empty and the steps frame
    // is disabled.
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 2);
    EXPECT_EQ(text1(0)->text(), QString());
    EXPECT_FALSE(w->Frame2->isEnabled());
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);
}

TEST_F(PathWindowTest, AFailedPathDeleteKeepsThePathAndItsSteps)
{
    exec(QStringLiteral("update 报销审批路径 set 终止日期='2024-03-01 00:00:00' where 报销审批ID=2"));
    // The trigger aborts any delete from the path table.
    batch(QStringLiteral("CREATE TRIGGER stop_path_delete BEFORE DELETE ON 报销审批路径设置 "
                         "BEGIN SELECT RAISE(ABORT, 'path delete refused'); END;"));
    open();
    Click(w->comDel);
    // Two boxes: the question and the error.
    ASSERT_EQ(msgs->shown().size(), 2);
    // A database error is shown with text starting with 错误号： under the title 提示.
    EXPECT_TRUE(msgs->last().startsWith(QStringLiteral("错误号："))) << msgs->last().toStdString();
    EXPECT_EQ(msgs->shown().last().title, QStringLiteral("提示"));
    EXPECT_EQ(count(QStringLiteral("报销审批路径设置"), QStringLiteral("ID=2")), 1);
    // All three ended steps are still there, so the step delete and the path delete were undone
    // together.
    EXPECT_EQ(count(QStringLiteral("报销审批路径"), QStringLiteral("报销审批ID=2")), 3);
}

// ---------------------------------------------------------------------------
// The steps
// ---------------------------------------------------------------------------

TEST_F(PathWindowTest, StepsOfVacantPostsAreListedAndCountForTheNextNumber)
{
    // 33 出纳 has no holder; the ended step numbered 9 counts for nothing.
    steps({{1, "3", "31"}, {2, "3", "33"}, {7, "1", "11"}, {9, "3", "32", true}});
    open();
    // Only the steps in force are listed.
    EXPECT_EQ(gridColumn(1), Joined(QStringList{"1", "2", "7"}, " "));
    // A vacant post shows empty brackets.
    EXPECT_EQ(gridColumn(4), Joined(QStringList{"31 财务部经理[陈静]", "33 出纳[]", "11 总经理[郑浩]"}, " "));

    Click(w->comSAdd);
    EXPECT_EQ(w->comSAdd->text(), QStringLiteral("取消"));
    // The proposed number is the highest in force plus one: 7 + 1 = 8; the ended 9 does not count.
    EXPECT_EQ(w->txtLinkNumber->text(), QStringLiteral("8"));
    EXPECT_EQ(w->Text2->text(), QString());
    // The post combo stays disabled until a department is chosen, and the move arrows are off
    // while a new step is entered.
    EXPECT_FALSE(w->cobGW->isEnabled());
    EXPECT_FALSE(w->txtUp->isEnabled());
    EXPECT_FALSE(w->txtDown->isEnabled());

    // No step is highlighted while the new one is entered.
    EXPECT_EQ(w->MSFlexGrid2->currentRow(), -1);
    EXPECT_TRUE(w->MSFlexGrid2->selectedRanges().isEmpty());

    // Cancel writes nothing, gives the arrows back and shows the step chosen before.
    Click(w->comSAdd);
    EXPECT_EQ(w->comSAdd->text(), QStringLiteral("新增"));
    EXPECT_EQ(w->MSFlexGrid2->currentRow(), 1);
    EXPECT_EQ(w->txtLinkNumber->text(), QStringLiteral("1"));
    EXPECT_EQ(w->cobGW->currentText(), QStringLiteral("31 财务部经理[陈静]"));
    EXPECT_TRUE(w->txtUp->isEnabled());
    EXPECT_TRUE(w->txtDown->isEnabled());
    // Cancelling stored nothing: still four steps.
    EXPECT_EQ(count(QStringLiteral("报销审批路径"), QStringLiteral("报销审批ID=2")), 4);

    // A path without steps proposes 1.
    steps({});
    ClickRow(w->MSFlexGrid1, 1);
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);
    Click(w->comSAdd);
    // With no steps the proposal starts at 1.
    EXPECT_EQ(w->txtLinkNumber->text(), QStringLiteral("1"));
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(PathWindowTest, ChoosingAStepAndPickingADepartmentFromTheTree)
{
    open();
    // The tree button carries a small picture and no caption.
    EXPECT_TRUE(w->Command1->text().isEmpty());
    EXPECT_FALSE(w->Command1->icon().isNull());
    EXPECT_FALSE(w->TreeView1->isVisible());
    // Command1 toggles the tree's visibility.
    Click(w->Command1);
    EXPECT_TRUE(w->TreeView1->isVisible());
    Click(w->Command1);
    EXPECT_FALSE(w->TreeView1->isVisible());

    Click(w->Command1);
    Node* node = w->TreeView1->NodeByKey(QStringLiteral("$7"));
    ASSERT_NE(node, nullptr);
    // Emitted as the tree would emit it on a click. Choosing a department hides the tree, fills
    // Text2 with "code name" and loads cobGW with that department's posts, the first one selected.
    emit w->TreeView1->NodeClick(node);
    EXPECT_FALSE(w->TreeView1->isVisible());
    EXPECT_EQ(w->Text2->text(), QStringLiteral("7 翠湖苑管理处"));
    QStringList posts;
    for (int i = 0; i < w->cobGW->count(); ++i)
        posts << w->cobGW->itemText(i);
    EXPECT_EQ(posts, (QStringList{"71 翠湖苑管理处主任[赵敏]", "72 翠湖苑客服主管[吴芳]"}));
    EXPECT_EQ(w->cobGW->currentIndex(), 0);

    // Choosing a step puts its values back and hides the tree.
    Click(w->Command1);
    ClickRow(w->MSFlexGrid2, 2);
    EXPECT_FALSE(w->TreeView1->isVisible());
    EXPECT_EQ(w->txtLinkNumber->text(), QStringLiteral("2"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("财务审核"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("3 财务部"));
    EXPECT_EQ(w->cobGW->currentText(), QStringLiteral("31 财务部经理[陈静]"));
    // Option1[0] is the department-and-post panel.
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_TRUE(msgs->shown().isEmpty());
}

// The tree is built as it is seen: a department three levels down waits unbuilt until
// the keys open its parents, then Enter takes it with its posts, and the step stores it.
TEST_F(PathWindowTest, ADepartmentBuiltWhenItsParentsOpenIsTakenByTheKeys)
{
    // Adds department 15 under department 7, with post 151 and a holder.
    batch(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 序号, 显示协调位置) VALUES ('15', '一号楼', '04', 15, 15);"
                         "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('15', '7', '2015-01-01 00:00:00');"
                         "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 起始日期) VALUES ('151', '一号楼管家', '15', '03', '1013', '2015-01-01 00:00:00');"));
    open();
    TreeView* t = w->TreeView1;
    // At open neither $7 nor $15 has a built node.
    ASSERT_EQ(t->BuiltNodeByKey(QStringLiteral("$7")), nullptr);
    ASSERT_EQ(t->BuiltNodeByKey(QStringLiteral("$15")), nullptr);
    Click(w->comSAdd);
    Type(w->Text3, QStringLiteral("楼栋审批"));
    Click(w->Command1);
    ASSERT_TRUE(t->isVisible());
    // Showing the tree gives it keyboard focus.
    ASSERT_EQ(QApplication::focusWidget(), t);
    // Each key goes to whatever widget has focus at the time it is sent.
    auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    // The first department, opened; down its children to 物业服务事业部, opened; its first
    // office, opened; the office's building.
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    // At most eight Down presses looking for $5; if it is never reached, the assertion further on
    // fails instead of the loop running on.
    for (int i = 0; i < 8 && TreeView::Key(t->SelectedItem()) != QStringLiteral("$5"); ++i)
        press(Qt::Key_Down);
    // Right opens $5, Down reaches its first office, Right opens that office, and Down selects the
    // building $15 under it.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down})
        press(key);
    ASSERT_EQ(TreeView::Key(t->SelectedItem()), QStringLiteral("$15"));
    EXPECT_TRUE(t->isVisible());
    // Return takes the department the way a click does.
    press(Qt::Key_Return);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(w->Text2->text(), QStringLiteral("15 一号楼"));
    EXPECT_EQ(w->cobGW->currentText(), QStringLiteral("151 一号楼管家[马超]"));
    Click(w->comSSave);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    // The new step stores the building's post and the level typed earlier.
    EXPECT_EQ(count(QStringLiteral("报销审批路径"), QStringLiteral("报销审批ID=2 and 岗位代号='151' and 层次='楼栋审批'")), 1);
}

TEST_F(PathWindowTest, SavingStepsNewAndChanged)
{
    steps({{1, "3", "31"}, {2, "3", "32"}});
    open();
    Click(w->comSAdd);
    Type(w->Text3, QStringLiteral("总经理审批"));
    // A step needs a department first.
    Click(w->comSSave);
    EXPECT_EQ(msgs->texts(), QStringList{"部门信息不能为空!"});
    Click(w->Command1);
    emit w->TreeView1->NodeClick(w->TreeView1->NodeByKey(QStringLiteral("$1")));
    msgs->clear();
    // An empty number is refused as empty.
    Type(w->txtLinkNumber, QString());
    Click(w->comSSave);
    // A decimal, NaN, an exponent form and a value too large for an int are each refused as not an
    // integer.
    for (const char* bad : {"3.5", "NaN", "1e2", "99999999999"}) {
        Type(w->txtLinkNumber, QString::fromUtf8(bad));
        Click(w->comSSave);
    }
    EXPECT_EQ(msgs->texts(), (QStringList{"环节序号不能为空!", "环节序号必须是整数!", "环节序号必须是整数!",
                                          "环节序号必须是整数!", "环节序号必须是整数!"}));
    // Still two steps: none of the refused saves wrote anything.
    EXPECT_EQ(count(QStringLiteral("报销审批路径"), QStringLiteral("报销审批ID=2")), 2);

    msgs->clear();
    Type(w->txtLinkNumber, QStringLiteral("3"));
    Click(w->comSSave);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    const auto added = rows(QStringLiteral("select * from 报销审批路径 where 报销审批ID=2 and 审批环节序号=3"));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(Db::Text(added[0], "部门代号"), QStringLiteral("1"));
    EXPECT_EQ(Db::Text(added[0], "岗位代号"), QStringLiteral("11"));
    EXPECT_EQ(Db::Text(added[0], "层次"), QStringLiteral("总经理审批"));
    EXPECT_EQ(Db::Text(added[0], "起始日期"), Today());
    // An empty remark is stored as '' and not null.
    EXPECT_EQ(Db::Text(added[0], "备注"), QString());
    EXPECT_FALSE(Db::IsNull(added[0], "备注"));
    EXPECT_EQ(Db::Text(added[0], "CzyDH"), QStringLiteral("1001"));
    // Appended as row 3 and chosen, with the new step id in column 5.
    EXPECT_EQ(RowTexts(w->MSFlexGrid2, 3), Joined(QStringList{"3", "3", "总经理审批", "1 华庭物业管理有限公司", "11 总经理[郑浩]", Db::Text(added[0], "ID")}, "|"));
    EXPECT_EQ(w->MSFlexGrid2->Row(), 3);
    EXPECT_EQ(w->comSAdd->text(), QStringLiteral("新增"));
    EXPECT_TRUE(w->txtUp->isEnabled());

    // Changing the first step: an empty level stores Null.
    ClickRow(w->MSFlexGrid2, 1);
    Type(w->Text3, QString());
    w->cobGW->setCurrentIndex(w->cobGW->findText(QStringLiteral("32 会计[李娜]")));
    Click(w->comSSave);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    // Both steps now name post 32; the numbers stay 1 and 2.
    EXPECT_EQ(numbers(), Joined(QStringList{"32=1", "32=2", "11=3"}, " "));
    EXPECT_EQ(RowTexts(w->MSFlexGrid2, 1, 5), Joined(QStringList{"1", "1", "", "3 财务部", "32 会计[李娜]"}, "|"));
    // Blanks alone, of either width, are no level either.
    Type(w->Text3, QStringLiteral(" 　"));
    Click(w->comSSave);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(count(QStringLiteral("报销审批路径"), QStringLiteral("ID=? and 层次 is null"), {w->MSFlexGrid2->TextMatrix(1, 5)}), 1);
    EXPECT_EQ(RowTexts(w->MSFlexGrid2, 1, 5), Joined(QStringList{"1", "1", "", "3 财务部", "32 会计[李娜]"}, "|"));
    EXPECT_EQ(w->Text3->text(), QString());

    // A step ended meanwhile is not changed: the window says so and lists what is in force.
    exec(QStringLiteral("update 报销审批路径 set 终止日期='2024-03-01 00:00:00' where 岗位代号='11'"));
    ClickRow(w->MSFlexGrid2, 3);
    Type(w->Text3, QStringLiteral("改"));
    Click(w->comSSave);
    // The save is refused, the level stays, and the grid is read again without the ended step.
    EXPECT_EQ(msgs->texts(), QStringList{"该审批环节已被删除,请重新查询!"});
    EXPECT_EQ(scalar(QStringLiteral("select 层次 from 报销审批路径 where 岗位代号='11'")).toString(), QStringLiteral("总经理审批"));
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 3);
}

TEST_F(PathWindowTest, ChoosingAnotherPathDropsTheStepBeingEntered)
{
    // Path 1 is left with no steps.
    exec(QStringLiteral("delete from 报销审批路径 where 报销审批ID = 1"));
    open();
    Click(w->comSAdd);
    // Path 2's proposal is 3, one past its step 2.
    ASSERT_EQ(w->txtLinkNumber->text(), QStringLiteral("3"));
    // Choosing another path ends new-step mode and empties the editor.
    ClickRow(w->MSFlexGrid1, 2);  // BX001, which has no steps
    ASSERT_EQ(w->laSP_ID->text(), QStringLiteral("1"));
    EXPECT_EQ(w->comSAdd->text(), QStringLiteral("新增"));
    EXPECT_EQ(w->txtLinkNumber->text(), QString());
    EXPECT_TRUE(w->txtUp->isEnabled());
    // 确定 stores nothing with the number proposed for the other path: no step is shown.
    Click(w->Command1);
    emit w->TreeView1->NodeClick(w->TreeView1->NodeByKey(QStringLiteral("$1")));
    // With no step chosen and no new step begun, save refuses, and the 3 proposed for path 2 is
    // not stored under path 1.
    Click(w->comSSave);
    EXPECT_EQ(msgs->texts(), QStringList{"没有可以编辑的信息,请重新查询!"});
    EXPECT_EQ(count(QStringLiteral("报销审批路径"), QStringLiteral("报销审批ID=1")), 0);
    // A step begun for this path is proposed its own number.
    Click(w->comSAdd);
    // A new step for path 1 starts at 1.
    EXPECT_EQ(w->txtLinkNumber->text(), QStringLiteral("1"));
}

TEST_F(PathWindowTest, AStepOfAnEndedPostShowsThatPostAndAsksBeforeSaving)
{
    // 12 副总经理 has ended; department 1 still offers 11 总经理 first.
    steps({{1, "3", "31"}, {2, "1", "12"}});
    open();
    ClickRow(w->MSFlexGrid2, 2);
    // The combo shows the step's own ended post, with an empty holder, and not the department's
    // first post.
    EXPECT_EQ(w->cobGW->currentText(), QStringLiteral("12 副总经理[]"));

    Type(w->Text3, QStringLiteral("副总"));
    // The answer to the question is No.
    msgs->answer(vb::vbNo);
    Click(w->comSSave);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->last(), QStringLiteral("岗位 12 副总经理[] 已终止,是否仍要保存?"));
    EXPECT_EQ(msgs->shown().last().buttons(), int(vb::vbYesNo));
    // No means nothing is stored.
    EXPECT_TRUE(scalar(QStringLiteral("select 层次 from 报销审批路径 where 岗位代号='12'")).isNull());

    msgs->clear();
    // With the default answer, the one question is followed by the write.
    Click(w->comSSave);  // Yes
    EXPECT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select 层次 from 报销审批路径 where 岗位代号='12'")).toString(), QStringLiteral("副总"));
    // The step numbers are unchanged by the save.
    EXPECT_EQ(numbers(), Joined(QStringList{"31=1", "12=2"}, " "));
}

TEST_F(PathWindowTest, DeletingAStepRenumbersTheLaterOnesEndedIncluded)
{
    // Path 1 gets a step 5 too, to show that renumbering stays within path 2.
    steps({{1, "3", "31"}, {2, "3", "32"}, {3, "1", "11"}, {4, "5", "51"}, {9, "3", "31", true}});
    exec(QStringLiteral("insert into 报销审批路径 (报销审批ID, 审批环节序号, 部门代号, 岗位代号) values (1, 5, '3', '31')"));
    open();
    ClickRow(w->MSFlexGrid2, 2);
    msgs->answer(vb::vbNo);
    // The question comes first, and No deletes nothing.
    Click(w->comSDel);
    EXPECT_EQ(msgs->texts(), QStringList{"是否要删除  环节=2的信息？"});
    EXPECT_EQ(count(QStringLiteral("报销审批路径"), QStringLiteral("报销审批ID=2")), 5);

    msgs->clear();
    // Deleting step 2 moves each later step down by one, ended ones included: 3 becomes 2, 4
    // becomes 3, and 9 becomes 8.
    Click(w->comSDel);
    EXPECT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(numbers(), Joined(QStringList{"31=1", "11=2", "51=3", "31=8*"}, " "));
    EXPECT_EQ(count(QStringLiteral("报销审批路径"), QStringLiteral("报销审批ID=1 and 审批环节序号=5")), 1);
    EXPECT_EQ(gridColumn(1), Joined(QStringList{"1", "2", "3"}, " "));
    // After the delete, the first row is chosen and shown in the editor.
    EXPECT_EQ(w->MSFlexGrid2->Row(), 1);
    EXPECT_EQ(w->txtLinkNumber->text(), QStringLiteral("1"));
    EXPECT_EQ(w->comSAdd->text(), QStringLiteral("新增"));

    // Nothing to delete in an empty grid.
    steps({});
    ClickRow(w->MSFlexGrid1, 1);
    msgs->clear();
    Click(w->comSDel);
    EXPECT_EQ(msgs->texts(), QStringList{"没有可以删除的信息,请添加新项!"});
}

TEST_F(PathWindowTest, AFailureInTheMiddleOfARenumberingLeavesTheNumbersAsTheyWere)
{
    struct Case {
        const char* name;
        const char* trigger;
    };
    const Case cases[] = {
        // The second of the later steps refuses its new number.
        {"update", "CREATE TRIGGER stop_renumber BEFORE UPDATE ON 报销审批路径 WHEN NEW.审批环节序号 = 3 "
                   "BEGIN SELECT RAISE(ABORT, 'renumbering refused'); END;"},
        // Every later step renumbered, then the delete refused.
        {"delete", "CREATE TRIGGER stop_renumber BEFORE DELETE ON 报销审批路径 "
                   "BEGIN SELECT RAISE(ABORT, 'delete refused'); END;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // steps() runs before the trigger is created, because its own delete would otherwise be
        // refused by the delete case.
        steps({{1, "3", "31"}, {2, "3", "32"}, {3, "1", "11"}, {4, "5", "51"}, {5, "3", "33"}});
        batch(QString::fromUtf8(c.trigger));
        open();
        // Clicking the path row reads the new steps again.
        ClickRow(w->MSFlexGrid1, 1);
        ClickRow(w->MSFlexGrid2, 2);
        msgs->clear();
        Click(w->comSDel);
        // Two boxes: the question and the database error.
        ASSERT_EQ(msgs->shown().size(), 2);
        EXPECT_TRUE(msgs->last().startsWith(QStringLiteral("错误号："))) << msgs->last().toStdString();
        EXPECT_TRUE(msgs->last().contains(QStringLiteral("refused"))) << msgs->last().toStdString();
        // Renumbering and deleting are undone together, so every number is as before.
        EXPECT_EQ(numbers(), Joined(QStringList{"31=1", "32=2", "11=3", "51=4", "33=5"}, " "));
        EXPECT_EQ(gridColumn(1), Joined(QStringList{"1", "2", "3", "4", "5"}, " "));
        // Dropped so the next case's steps() can run.
        batch(QStringLiteral("DROP TRIGGER stop_renumber;"));
    }
}

TEST_F(PathWindowTest, MovingStepsSwapsStoredNumbersAndKeepsTheMovedStepChosen)
{
    steps({{1, "3", "31"}, {2, "3", "32"}, {3, "1", "11"}, {4, "5", "51"}});
    open();
    ClickRow(w->MSFlexGrid2, 2);
    // Down swaps the stored numbers of steps 2 and 3, and the chosen row follows the moved step to
    // row 3.
    Click(w->txtDown);
    EXPECT_EQ(numbers(), Joined(QStringList{"31=1", "11=2", "32=3", "51=4"}, " "));
    EXPECT_EQ(w->MSFlexGrid2->Row(), 3);
    EXPECT_EQ(w->txtLinkNumber->text(), QStringLiteral("3"));
    EXPECT_EQ(w->cobGW->currentText(), QStringLiteral("32 会计[李娜]"));
    Click(w->txtDown);
    EXPECT_EQ(numbers(), Joined(QStringList{"31=1", "11=2", "51=3", "32=4"}, " "));
    EXPECT_EQ(w->MSFlexGrid2->Row(), 4);

    // The last step down and the first step up: nothing written, no message.
    Click(w->txtDown);
    ClickRow(w->MSFlexGrid2, 1);
    Click(w->txtUp);
    EXPECT_EQ(numbers(), Joined(QStringList{"31=1", "11=2", "51=3", "32=4"}, " "));
    EXPECT_EQ(w->MSFlexGrid2->Row(), 1);
    EXPECT_TRUE(msgs->shown().isEmpty());

    // A number typed into the box does not steer the move: the stored one does.
    ClickRow(w->MSFlexGrid2, 3);
    // The typed 1 is ignored: the move uses stored number 3 and swaps it with 2.
    Type(w->txtLinkNumber, QStringLiteral("1"));
    Click(w->txtUp);
    EXPECT_EQ(numbers(), Joined(QStringList{"31=1", "51=2", "11=3", "32=4"}, " "));
    EXPECT_EQ(w->MSFlexGrid2->Row(), 2);
    EXPECT_EQ(w->txtLinkNumber->text(), QStringLiteral("2"));
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(PathWindowTest, MovingAcrossAGapTradesTheNumbersShown)
{
    // No step 1 left behind and no number held twice: the two steps trade places.
    steps({{1, "3", "31"}, {3, "3", "32"}});
    open();
    Click(w->txtDown);
    // The two trade numbers: post 32 gets 1, post 31 gets 3, and no step takes 2.
    EXPECT_EQ(numbers(), Joined(QStringList{"32=1", "31=3"}, " "));
    EXPECT_EQ(w->MSFlexGrid2->Row(), 2);
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(PathWindowTest, AMoveWhoseStepsChangedElsewhereWritesNothingAndSaysSo)
{
    struct Case {
        const char* name;
        // otherConsole runs on another connection after the window has read the steps.
        const char* otherConsole;  // what another administrator did after the list was read
        const char* message;
        const char* stored;        // the numbers afterwards
    };
    const Case cases[] = {
        {"neighbour deleted", "delete from 报销审批路径 where 岗位代号='11'", "该审批环节已被删除,请重新查询!", "31=1 32=2 51=4"},
        {"neighbour moved", "update 报销审批路径 set 审批环节序号=7 where 岗位代号='11'", "审批环节序号已被修改,请重新查询!",
         "31=1 32=2 51=4 11=7"},
        {"chosen step deleted", "delete from 报销审批路径 where 岗位代号='32'", "该审批环节已被删除,请重新查询!", "31=1 11=3 51=4"},
        {"chosen step moved", "update 报销审批路径 set 审批环节序号=1 where 岗位代号='32'", "审批环节序号已被修改,请重新查询!",
         "31=1 32=1 11=3 51=4"},
    };
    // OtherAdmin opens its own connection on the same database file.
    OtherAdmin other(dbPath());
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same four steps and reads them again by clicking the path row.
        steps({{1, "3", "31"}, {2, "3", "32"}, {3, "1", "11"}, {4, "5", "51"}});
        ClickRow(w->MSFlexGrid1, 1);
        ClickRow(w->MSFlexGrid2, 2);
        other.exec(QString::fromUtf8(c.otherConsole));
        msgs->clear();
        Click(w->txtDown);
        EXPECT_EQ(msgs->texts(), QStringList{QString::fromUtf8(c.message)});
        // The move wrote nothing: only the other connection's change is stored, even where it
        // leaves two steps numbered 1.
        EXPECT_EQ(numbers(), c.stored);
        // The list is read again and shows what is stored.
        QStringList stored;
        for (const auto& r : rows(QStringLiteral("select 审批环节序号 from 报销审批路径 where 报销审批ID=2 order by 审批环节序号")))
            stored << Db::Text(r, QStringLiteral("审批环节序号"));
        // The grid is read again after the refusal and matches storage.
        EXPECT_EQ(gridColumn(1), Joined(stored, " "));
    }
}

TEST_F(PathWindowTest, ACodeStoredElsewhereBeforeTheInsertGetsTheWindowsOwnMessage)
{
    open();
    Click(w->comAdd);
    // The path is valid, so only the row stored in between can stop it.
    fillPath("BX050", "新路径", "0", "100", "02 职能部门", "差旅费");
    {
        // On SQLite the path's transaction holds the write lock from its check of the
        // categories on; the row another server session could store there is stored on the
        // console's own connection, and goes with the refused transaction.
        BeforeStatement between(QStringLiteral("insert into 报销审批路径设置"), [&] {
            Db::Exec(QStringLiteral("insert into 报销审批路径设置 (审批路径代号, 审批路径名称, 报销部门类别代号, 报销类别, 金额下限, 金额上限) "
                                    "values ('BX050', '别人的', '02', '差旅费', 0, 1)"));
        });
        Click(w->comSave);
        // The callback must have run before the window's insert.
        EXPECT_TRUE(between.fired());
    }
    EXPECT_EQ(msgs->texts(), QStringList{"审批路径代号已经存在,请重新设置!"});
    // Neither BX050 row is stored: the one added in between was rolled back with the refused
    // transaction.
    EXPECT_EQ(count(QStringLiteral("报销审批路径设置"), QStringLiteral("审批路径代号='BX050'")), 0);
    // The typed path stays, still a new one, for another code.
    EXPECT_EQ(w->comAdd->text(), QStringLiteral("取消"));
    EXPECT_EQ(text1(0)->text(), QStringLiteral("BX050"));
    EXPECT_EQ(text1(1)->text(), QStringLiteral("新路径"));
    msgs->clear();
    Type(text1(0), QStringLiteral("BX051"));
    Click(w->comSave);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(count(QStringLiteral("报销审批路径设置"), QStringLiteral("审批路径代号='BX051' and 审批路径名称='新路径'")), 1);

    // The new path's code, changed to one stored elsewhere meanwhile, is refused the same way.
    ASSERT_FALSE(text1(0)->isReadOnly());
    Type(text1(0), QStringLiteral("BX052"));
    msgs->clear();
    {
        // This time the row is stored before the window's update of its own path.
        BeforeStatement between(QStringLiteral("update 报销审批路径设置 set"), [&] {
            Db::Exec(QStringLiteral("insert into 报销审批路径设置 (审批路径代号, 审批路径名称, 报销部门类别代号, 报销类别, 金额下限, 金额上限) "
                                    "values ('BX052', '别人的', '02', '差旅费', 0, 1)"));
        });
        Click(w->comSave);
    }
    EXPECT_EQ(msgs->texts(), QStringList{"审批路径代号已经存在,请重新设置!"});
    // The update was refused, so BX051 keeps its code while the box still shows BX052.
    EXPECT_EQ(count(QStringLiteral("报销审批路径设置"), QStringLiteral("审批路径代号='BX052'")), 0);
    EXPECT_EQ(count(QStringLiteral("报销审批路径设置"), QStringLiteral("审批路径代号='BX051'")), 1);
    EXPECT_EQ(text1(0)->text(), QStringLiteral("BX052"));
}

TEST_F(PathWindowTest, AStepAddedElsewhereBeforeThePathDeleteKeepsThePath)
{
    exec(QStringLiteral("update 报销审批路径 set 终止日期='2024-03-01 00:00:00' where 报销审批ID=2"));
    open();
    // Another console adds a step while the question is up, after the window's test for steps.
    msgs->whileNextShown([&] {
        exec(QStringLiteral("insert into 报销审批路径 (报销审批ID, 审批环节序号, 部门代号, 岗位代号) values (2, 1, '3', '31')"));
    });
    Click(w->comDel);
    // The window checks for steps again after the answer and refuses.
    EXPECT_EQ(msgs->texts(), (QStringList{"是否要删除  路径代号=BX002的信息？", "审批路径代号= BX002 有审批路径关联,不能删除!"}));
    EXPECT_EQ(count(QStringLiteral("报销审批路径设置"), QStringLiteral("ID=2")), 1);
    // The three ended steps plus the one added in between.
    EXPECT_EQ(count(QStringLiteral("报销审批路径"), QStringLiteral("报销审批ID=2")), 4);
}

TEST_F(PathWindowTest, KeysOnThePathsShowWhatAClickShows)
{
    // Path 2 (row 1) has steps, path 1 (row 2) none.
    exec(QStringLiteral("delete from 报销审批路径 where 报销审批ID = 1"));
    open();
    ASSERT_EQ(w->txtLinkNumber->text(), QStringLiteral("1"));
    // Down and PageDown each move the path grid to row 2, path 1.
    for (int key : {int(Qt::Key_Down), int(Qt::Key_PageDown)}) {
        SCOPED_TRACE(key);
        // Each round starts again from path 2 with its step 2 chosen.
        ClickRow(w->MSFlexGrid1, 1);
        ClickRow(w->MSFlexGrid2, 2);
        ASSERT_EQ(w->Text3->text(), QStringLiteral("财务审核"));
        QTest::keyClick(w->MSFlexGrid1, Qt::Key(key));
        ASSERT_EQ(w->laSP_ID->text(), QStringLiteral("1"));
        EXPECT_EQ(text1(0)->text(), QStringLiteral("BX001"));
        // No step of the other path stays in the step editor.
        EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);
        EXPECT_EQ(w->txtLinkNumber->text(), QString());
        EXPECT_EQ(w->Text3->text(), QString());
        EXPECT_EQ(w->Text2->text(), QString());
        EXPECT_EQ(w->cobGW->count(), 0);
    }
    // A click shows the same.
    ClickRow(w->MSFlexGrid1, 1);
    // A click from row 1 to row 2 gives the same empty editor.
    ClickRow(w->MSFlexGrid1, 2);
    EXPECT_EQ(w->txtLinkNumber->text(), QString());
    EXPECT_EQ(w->Text3->text(), QString());
    EXPECT_EQ(w->cobGW->count(), 0);
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(PathWindowTest, TheHighlightedStepAndTheEditorAgreeAfterEveryCommand)
{
    steps({{1, "3", "31"}, {2, "3", "32"}});
    open();
    ClickRow(w->MSFlexGrid2, 2);
    // 新增: no step highlighted, so 删除 and the arrows have nothing to act on.
    Click(w->comSAdd);
    // In new-step mode no step is highlighted, so delete refuses.
    EXPECT_EQ(w->MSFlexGrid2->currentRow(), -1);
    Click(w->comSDel);
    EXPECT_EQ(msgs->texts(), QStringList{"没有可以删除的信息,请添加新项!"});
    EXPECT_EQ(numbers(), Joined(QStringList{"31=1", "32=2"}, " "));

    // 取消 shows the step highlighted before, and 删除 removes that one.
    Click(w->comSAdd);
    // Cancelling returns to row 2, the step highlighted before.
    EXPECT_EQ(w->MSFlexGrid2->currentRow(), 2);
    EXPECT_EQ(w->txtLinkNumber->text(), QStringLiteral("2"));
    EXPECT_EQ(w->cobGW->currentText(), QStringLiteral("32 会计[李娜]"));
    msgs->clear();
    Click(w->comSDel);
    EXPECT_EQ(msgs->texts(), QStringList{"是否要删除  环节=2的信息？"});
    EXPECT_EQ(numbers(), Joined(QStringList{"31=1"}, " "));
    // After step 2 is deleted, row 1 is chosen and shown.
    EXPECT_EQ(w->MSFlexGrid2->currentRow(), 1);
    EXPECT_EQ(w->txtLinkNumber->text(), QStringLiteral("1"));

    // The last step gone: nothing highlighted and an empty editor, the level too.
    Type(w->Text3, QStringLiteral("未存"));
    msgs->clear();
    Click(w->comSDel);
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);
    EXPECT_EQ(w->txtLinkNumber->text(), QString());
    EXPECT_EQ(w->Text3->text(), QString());
    EXPECT_EQ(w->Text2->text(), QString());
    msgs->clear();
    // With no steps left, a move has nothing to act on.
    Click(w->txtDown);
    EXPECT_EQ(msgs->texts(), QStringList{"没有可以移动的审批环节!"});

    // A new path: no path highlighted, and 删除 deletes none.
    Click(w->comAdd);
    // A new path leaves no path highlighted or selected.
    EXPECT_EQ(w->MSFlexGrid1->currentRow(), -1);
    EXPECT_TRUE(w->MSFlexGrid1->selectedRanges().isEmpty());
    msgs->clear();
    Click(w->comDel);
    EXPECT_EQ(msgs->texts(), QStringList{"没有可以删除的信息,请添加新项!"});
    // Still three paths: the delete refused.
    EXPECT_EQ(count(QStringLiteral("报销审批路径设置")), 3);
    // 取消 shows the path of before again, highlighted.
    Click(w->comAdd);
    EXPECT_EQ(w->MSFlexGrid1->currentRow(), 1);
    EXPECT_EQ(text1(0)->text(), QStringLiteral("BX002"));
}

// After a delete no path is highlighted; a new one cancelled leaves the boxes empty too.
TEST_F(PathWindowTest, CancellingANewPathWithNoneShownBeforeEmptiesTheBoxes)
{
    // ID 9 has no steps, so the delete only asks.
    exec(QStringLiteral("insert into 报销审批路径设置 (ID, 审批路径代号, 审批路径名称, 报销部门类别代号, 报销类别, 金额下限, 金额上限, 起始日期) "
                        "values (9, 'BX009', '无环节', '02', '差旅费', 0, 10, '2024-01-10 00:00:00')"));
    open();
    // Row 2 holds BX009; the assertion checks it.
    ClickRow(w->MSFlexGrid1, 2);
    ASSERT_EQ(text1(0)->text(), QStringLiteral("BX009"));
    // The default answer deletes it, and afterwards no path is chosen.
    Click(w->comDel);  // Yes
    ASSERT_EQ(count(QStringLiteral("报销审批路径设置"), QStringLiteral("ID = 9")), 0);
    Click(w->comAdd);
    // The new path is filled with the first category and the first type.
    fillPath(QStringLiteral("BX010"), QStringLiteral("作废"), QStringLiteral("1"), QStringLiteral("2"),
             w->cobLB->itemText(0), w->cobBX->itemText(0));
    Type(w->Text4, QStringLiteral("一级"));
    msgs->clear();
    // With no path chosen before, cancelling has nothing to show again.
    Click(w->comAdd);  // 取消
    EXPECT_EQ(w->comAdd->text(), QStringLiteral("新增"));
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(QStringList({text1(0)->text(), text1(1)->text(), text1(2)->text(), text1(3)->text(), w->Text4->text(),
                           w->cobLB->currentText(), w->cobBX->currentText()}),
              QStringList({"", "", "", "", "", "", ""}));
    // Nothing highlighted after the cancel.
    EXPECT_EQ(w->MSFlexGrid1->currentRow(), -1);
}

TEST_F(PathWindowTest, AStepStampKeepsTheSuitesTextForm)
{
    open();
    Click(w->comSAdd);
    // Department 1 selects its first post, 11, for the new step.
    Click(w->Command1);
    emit w->TreeView1->NodeClick(w->TreeView1->NodeByKey(QStringLiteral("$1")));
    Click(w->comSSave);
    ASSERT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    const QString stamp = scalar(QStringLiteral("select Updatedate from 报销审批路径 where 报销审批ID=2 and 岗位代号='11'")).toString();
    // The step's stamp is stored as yyyy/MM/dd HH:mm:ss text, like a path's.
    EXPECT_TRUE(QDateTime::fromString(stamp, QStringLiteral("yyyy/MM/dd HH:mm:ss")).isValid()) << stamp.toStdString();
}

TEST_F(PathWindowTest, MoveErrorsAreReportedAsSystemMessagesAndSwapsRollBack)
{
    steps({});
    open();
    // Up with no steps shows one box titled 系统提示, not the 错误号 form of a database error.
    Click(w->txtUp);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->shown().last().title, QStringLiteral("系统提示"));
    EXPECT_FALSE(msgs->last().startsWith(QStringLiteral("错误号")));

    // The neighbour refuses its new number: the chosen step keeps its own.
    steps({{1, "3", "31"}, {2, "3", "32"}, {3, "1", "11"}});
    // The trigger aborts any update that would give post 11 a new number; post 11 is the neighbour
    // below step 2.
    batch(QStringLiteral("CREATE TRIGGER stop_swap BEFORE UPDATE ON 报销审批路径 WHEN NEW.岗位代号 = '11' "
                         "BEGIN SELECT RAISE(ABORT, 'swap refused'); END;"));
    ClickRow(w->MSFlexGrid1, 1);
    ClickRow(w->MSFlexGrid2, 2);
    msgs->clear();
    Click(w->txtDown);
    ASSERT_EQ(msgs->shown().size(), 1);
    // The trigger's own text is shown under 系统提示.
    EXPECT_EQ(msgs->last(), QStringLiteral("swap refused"));
    EXPECT_EQ(msgs->shown().last().title, QStringLiteral("系统提示"));
    // The swap was undone, so the chosen step keeps number 2 and stays chosen.
    EXPECT_EQ(numbers(), Joined(QStringList{"31=1", "32=2", "11=3"}, " "));
    EXPECT_EQ(w->MSFlexGrid2->Row(), 2);
    EXPECT_EQ(w->txtLinkNumber->text(), QStringLiteral("2"));
}

TEST_F(PathWindowTest, ApprovalGroupControlsOnlyShowAndHide)
{
    open();
    EXPECT_FALSE(w->Picture2->isVisible());
    // The second option shows the second panel and hides the first.
    Click(w->Option1[1]);
    EXPECT_TRUE(w->Picture1[1]->isVisible());
    EXPECT_FALSE(w->Picture1[0]->isVisible());
    // Label2 shows Picture2, and Image1 hides it.
    Click(w->Label2);
    EXPECT_TRUE(w->Picture2->isVisible());
    Click(w->Image1);
    EXPECT_FALSE(w->Picture2->isVisible());
    // Choosing a step goes back to the department-and-post panel.
    ClickRow(w->MSFlexGrid2, 1);
    // Choosing a step goes back to the first panel.
    EXPECT_TRUE(w->Picture1[0]->isVisible());
    EXPECT_FALSE(w->Picture1[1]->isVisible());
}

}  // namespace

// ---------------------------------------------------------------------------
// On SQL Server
// ---------------------------------------------------------------------------

#include "support/SqlServerStandIn.h"

#include <sqlite3.h>

namespace {

class PathWindowOnSqlServer : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Loads the demo schema and rows into the database file through sqlite3 directly, before
        // the server connection opens.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().toUtf8().constData(), &h), SQLITE_OK);
        const int rc = sqlite3_exec(h, ReadDbFile("demo.sql").toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(h);
        // The exec result is checked only after close, so the handle is closed even when the
        // script fails.
        ASSERT_EQ(rc, SQLITE_OK);
        server_ = std::make_unique<SqlServerStandIn>();
        // Opens on the same file, and the connection must report the SqlServer dialect.
        ASSERT_TRUE(server_->open(dbPath())) << msgs->last().toStdString();
        ASSERT_EQ(Db::DbConnection().dialect(), Db::Dialect::SqlServer);
    }
    void TearDown() override
    {
        // The base teardown runs before server_ is released.
        DbTest::TearDown();
        server_.reset();
    }

private:
    std::unique_ptr<SqlServerStandIn> server_;
};

TEST_F(PathWindowOnSqlServer, AStepsStampIsADateForTheDatetimeColumn)
{
    auto* w = OpenWindow<frm报销审批路径设置>();
    // On open, the first step of path 2 is chosen with its post 32.
    ASSERT_EQ(w->cobGW->currentText(), QStringLiteral("32 会计[李娜]"));
    // One second of leeway on each side, since the stamp may be cut to whole seconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // Saves the chosen step unchanged.
    Click(w->comSSave);
    ASSERT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join("|").toStdString();
    const QVariant stamp = Db::Scalar(QStringLiteral("select Updatedate from 报销审批路径 where 报销审批ID=2 and 岗位代号='32'"));
    // Read back as a QDateTime and not as text.
    ASSERT_EQ(stamp.typeId(), QMetaType::QDateTime) << stamp.toString().toStdString();
    EXPECT_GE(stamp.toDateTime(), before);
    EXPECT_LE(stamp.toDateTime(), QDateTime::currentDateTime().addSecs(1));
    // Bound as a date, not as the text a day-month-year login would misread.
    OtherAdmin file(dbPath());
    const QString stored = file.scalar(QStringLiteral("select Updatedate from 报销审批路径 where 报销审批ID=2 and 岗位代号='32'")).toString();
    // Read through a separate connection, the raw stored value has no '/', so it is not the
    // yyyy/MM/dd text the SQLite tests expect.
    EXPECT_FALSE(stored.contains(QLatin1Char('/'))) << stored.toStdString();
}

}  // namespace
