/*
 * Drives the office settings window the way a user would, clicking grid cells, typing into boxes
 * and pressing its buttons, against the demo database, then checks both the widgets and the stored
 * rows. The Offices fixture loads the demo data before each case and opens the window through
 * open(). It also offers helpers to empty the office register, to clear every table that names an
 * office, and to fill a new office that passes every save check. Messages the window shows are
 * captured in msgs, so a case can check their text, title and icon and choose the answer to a
 * question. Cases that involve a second workstation use OtherAdmin on the same database file to
 * change rows, or to hold its lock, between the window's steps.
 */
#include "support/Fixture.h"
#include "support/ColumnBoxes.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"
#include "support/Openpyxl.h"

#include "organisation/frm管理处设置.h"
#include "platform/program/Shell.h"
#include "app/MDIForm1.h"
#include "shell/frmToExcel.h"

#include <QDate>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace testsupport;

namespace {
// Fixture shared by every case below: SetUp gives a database filled with the demo rows, and
// TearDown undoes the shell hook before the base class tears the database down.
class Offices : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The expected values below (offices 01 to 06, with 06 ended, and the departments, users
        // and lock rows they refer to) all come from these demo rows.
        loadDemo();
        // The handler returns true for every shell open request, so no case depends on an outside
        // program actually being started.
        SetShellOpenHandler([](const QString&, const QStringList&) { return true; });
    }
    // No grant, tax key or invoicing item names an office, so every office can be deleted.
    void unname()
    {
        // Every row of each table is deleted rather than just one office's rows, so any office the
        // case deletes afterwards passes the still-in-use check.
        for (const char* table : {"授权小区", "开票管理处对应税控钥匙设置", "税控盘收费项目设置"})
            exec(QStringLiteral("delete from ") + table);
    }
    void TearDown() override
    {
        // An empty handler is installed before the base teardown, in the reverse order of SetUp,
        // so the hook cannot outlive the case.
        SetShellOpenHandler({});
        DbTest::TearDown();
    }
    // Opens the window and waits until it is active, because the focus checks (hasFocus,
    // focusWidget) only hold in the active window; EXPECT rather than ASSERT lets the caller still
    // receive the form.
    frm管理处设置* open()
    {
        auto* w = OpenForm<frm管理处设置>();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_TRUE(w->isLoaded());
        return w;
    }
    // Fills the boxes of a new office that passes every check.
    static void fillValid(frm管理处设置* w, const QString& code)
    {
        // Text9 boxes by index: 0 code, 1 name, 2 address, 3 person in charge, 6 department as
        // "code name", 13 the numeric balance base. Emptying 13 makes the office store Null there.
        Type(w->Text9[0], code);
        Type(w->Text9[1], "新城");
        Type(w->Text9[2], "新城路1号");
        Type(w->Text9[3], "周洁");
        Type(w->Text9[6], "7 翠湖苑管理处");
        Type(w->Text9[13], "");
        // Project type index 1; the add case shows it stored as 商用物业 = 1.
        w->Combo1->setCurrentIndex(1);
    }
    // Deletes only the office rows; lock rows in 房产信息编辑设定 are left as they are.
    void emptyRegister() { exec("delete from 设置管理处"); }
    QVariant office(const QString& column, const QString& code)
    {
        // The code is bound as a parameter; the column is pasted into the SQL, so only fixed
        // column names may be passed.
        return scalar("select " + column + " from 设置管理处 where GYD_DH = ?", {code});
    }
};
}  // namespace

// Opening through the main window's menu command must give the same list and boxes as a direct
// open, and must write nothing while offices are browsed.
TEST_F(Offices, OpensFromItsMenuCommandWithTheActiveOfficesAndShowsTheFirst)
{
    // 10 sorts before 9 as text; ZZ names no department; a Null project type shows no type.
    exec("insert into 设置管理处 (GYD_DH, GYD_Name, 办公地址, 对应部门代号, 商用物业) values ('10', '十号', '十号路', 'ZZ', null), ('9', '九号', '九号路', '7', 0)");
    // The UpdateDate stamps of the lock rows, captured before the window opens, are compared again
    // at the end to prove that browsing did not rewrite them.
    const QString stampBefore = scalar("select group_concat(UpdateDate) from 房产信息编辑设定").toString();
    MDIForm1* main = MDIForm1::instance();
    main->resize(1400, 1000);
    main->show();
    main->MenuItem("管理项目设置")->trigger();
    // The window is looked up by its name among the open instances because the menu command, not
    // the case, created it.
    auto* w = static_cast<frm管理处设置*>(OpenInstance("frm管理处设置"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "管理项目设置");
    // The status bar panels show the signed-in user's department and role, each followed by a
    // blank.
    EXPECT_EQ(w->StatusBar1->PanelText(2), "财务部 ");
    EXPECT_EQ(w->StatusBar1->PanelText(4), "财务经理 ");

    FlexGrid* g = w->Grid6;
    // Column 0 numbers the rows 1 to 7 in list order, independent of the office codes.
    EXPECT_EQ(GridColumn(g, 0), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    // 06 has ended and is not listed.
    EXPECT_EQ(GridColumn(g, 1), (QStringList{"01", "02", "03", "04", "05", "10", "9"}));
    // 05's department has ended and still shows its name, marked; ZZ shows none.
    EXPECT_EQ(GridColumn(g, 4), (QStringList{"翠湖苑管理处", "金桂园管理处", "滨江花园管理处", "东方广场管理处",
                                         "市场拓展部（已终止）", "", "翠湖苑管理处"}));
    // Column 11 carries the office's GYD_ID key, and width 0 keeps it hidden from the user.
    EXPECT_EQ(g->TextMatrix(1, 11), scalar("select GYD_ID from 设置管理处 where GYD_DH='01'").toString());
    EXPECT_EQ(g->ColWidth(11), 0);
    EXPECT_EQ(g->FixedAlignment(3), FlexGrid::flexAlignCenterCenter);

    // The first office in the boxes, its flags from the database.
    EXPECT_EQ(w->BoxText(0), "01");
    // The department box shows the stored code, one blank and the department's name.
    EXPECT_EQ(w->BoxText(6), "7 翠湖苑管理处");
    EXPECT_EQ(w->BoxText(13), "0.5");
    EXPECT_EQ(w->BoxText(10), "住宅小区，总建筑面积12.6万平方米，住户1180户。");
    EXPECT_EQ(w->Combo1->currentIndex(), 0);
    // A stored office's code is locked against typing, unlike a new office's code.
    EXPECT_TRUE(static_cast<QLineEdit*>(w->Text9[0])->isReadOnly());
    // Office 01 has a lock row with 锁定 set, so the lock box is fully checked.
    EXPECT_EQ(w->Check1->checkState(), Qt::Checked);
    EXPECT_TRUE(w->Check2->isChecked());
    EXPECT_FALSE(w->Text9[17]->isEnabled());
    EXPECT_FALSE(w->TreeView1->isVisible());

    // Office 10 refers to department ZZ, which does not exist, and has a Null project type and no
    // lock row.
    ClickCell(g, 6, 1);
    // With no department of that code, the box shows the code and its trailing blank and no name.
    EXPECT_EQ(w->BoxText(6), "ZZ ");
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    // The partial state marks an office without a lock row, and LockRowId 0 means no row is held.
    EXPECT_EQ(w->Check1->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(w->LockRowId, 0);
    // Office 02 has a lock row with 锁定 = 0, so the box is unchecked and LockRowId holds that row's
    // ID.
    ClickCell(g, 2, 1);
    EXPECT_EQ(w->Check1->checkState(), Qt::Unchecked);
    EXPECT_FALSE(w->Check2->isChecked());
    EXPECT_NE(w->LockRowId, 0);

    // Showing offices wrote nothing.
    EXPECT_EQ(count("房产信息编辑设定"), 2);
    EXPECT_EQ(scalar("select group_concat(UpdateDate) from 房产信息编辑设定").toString(), stampBefore);
    // The interface flag of 05 was never touched, so it stays Null rather than becoming 0.
    EXPECT_TRUE(scalar("select 接口调用 from 设置管理处 where GYD_DH='05'").isNull());
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    // The main window was created through instance() and is deleted here so it does not carry over
    // into later cases.
    delete main;
}

// With no offices at all, the grid keeps only its header row, both flag boxes are disabled and the
// code box can be typed into.
TEST_F(Offices, AnEmptyRegisterOpensWithGreyDisabledFlags)
{
    emptyRegister();
    auto* w = open();
    EXPECT_EQ(w->Grid6->Rows(), 1);
    EXPECT_EQ(w->Check1->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(w->Check1->isEnabled());
    EXPECT_FALSE(w->Check2->isEnabled());
    EXPECT_FALSE(static_cast<QLineEdit*>(w->Text9[0])->isReadOnly());
    EXPECT_TRUE(msgs->shown().isEmpty());
}

// Department names are matched on the trimmed code: ' 7 ' and '7' find the same department, while
// 'ZZ' and '' find none and leave the name cell empty.
TEST_F(Offices, TheListNamesEachOfficesDepartmentByItsCodeWithoutBlanks)
{
    // Only the listed offices' departments are looked up: a code stored with blanks, a
    // code of no department and two offices of one department each find theirs.
    emptyRegister();
    exec("insert into 设置管理处 (GYD_DH, GYD_Name, 对应部门代号, 商用物业) values ('A', '甲', ' 7 ', 0),"
         " ('B', '乙', 'ZZ', 0), ('C', '丙', '7', 0), ('D', '丁', '', 0)");
    auto* w = open();
    EXPECT_EQ(GridColumn(w->Grid6, 1), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(GridColumn(w->Grid6, 4), (QStringList{"翠湖苑管理处", "", "翠湖苑管理处", ""}));
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

// Each case fills a valid new office and spoils one box, so exactly one check fails and its
// message, title, icon and focus can be compared. The order of the table follows the order in
// which save checks the boxes.
TEST_F(Offices, SaveChecksTheBoxesInOrder)
{
    struct Case {
        const char* what;
        std::function<void(frm管理处设置*)> spoil;
        const char* message;
        bool programTitle;
        // The project type case leaves the focus unchecked because the failing widget is the
        // combo, not a Text9 box.
        int focus;  // index of the box that has the focus afterwards; -1: not checked
    } cases[] = {
        {"code", [](frm管理处设置* w) { Type(w->Text9[0], ""); }, "项目代号不能为空!", false, 0},
        {"name of blanks", [](frm管理处设置* w) { Type(w->Text9[1], "   "); }, "项目名称不能为空!。", false, 1},
        {"address", [](frm管理处设置* w) { Type(w->Text9[2], ""); }, "项目地址不能为空!。", false, 2},
        {"person", [](frm管理处设置* w) { Type(w->Text9[3], ""); }, "项目负责人不能为空!。", false, 3},
        {"department", [](frm管理处设置* w) { Type(w->Text9[6], " "); }, "对应部门不能为空！", true, 6},
        {"type", [](frm管理处设置* w) { w->Combo1->setCurrentIndex(-1); }, "请选择项目类别", false, -1},
        {"unknown department", [](frm管理处设置* w) { Type(w->Text9[6], "99 不存在"); }, "对应部门不存在,请重新选择!", true, 6},
        {"department without its code", [](frm管理处设置* w) { Type(w->Text9[6], "翠湖苑管理处"); }, "对应部门不存在,请重新选择!", true, 6},
        {"number with letters", [](frm管理处设置* w) { Type(w->Text9[13], "12.5abc"); }, "结帐差额基数必须是数字!", true, 13},
        {"letters", [](frm管理处设置* w) { Type(w->Text9[13], "abc"); }, "结帐差额基数必须是数字!", true, 13},
        {"not a number", [](frm管理处设置* w) { Type(w->Text9[13], "NaN"); }, "结帐差额基数必须是数字!", true, 13},
        {"ended office's code", [](frm管理处设置* w) { Type(w->Text9[0], " 06 "); }, "项目代号重复,请重新填写！", true, 0},
    };
    auto* w = open();
    const int before = count("设置管理处");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        msgs->clear();
        // Command1 toggles between 新增 and 取消. It is pressed only when not already adding, because
        // a failed save keeps the window in add mode.
        if (w->Command1->text() != "取消")
            Click(w->Command1);
        fillValid(w, "NEW1");
        c.spoil(w);
        // Command3D20 is the save button.
        Click(w->Command3D20);
        ASSERT_EQ(msgs->shown().size(), 1);
        EXPECT_EQ(msgs->last(), QString::fromUtf8(c.message));
        EXPECT_EQ(msgs->shown().last().icon(), 0);
        if (c.programTitle)
            EXPECT_EQ(msgs->shown().last().title, ProgramTitle());
        if (c.focus >= 0)
            EXPECT_TRUE(w->Text9[c.focus]->hasFocus());
        // No failing check may leave a row behind, whatever box it concerns.
        EXPECT_EQ(count("设置管理处"), before);
    }
}

// A new office is stored with its boxes trimmed, empty optional boxes stored as Null, today's date
// as its start date and the current user as its operator.
TEST_F(Offices, AddStoresTheTrimmedOfficeAndShowsItAsStored)
{
    emptyRegister();
    auto* w = open();
    // Entering add mode relabels Command1 to 取消 and disables the lock box until the office exists.
    Click(w->Command1);
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_FALSE(w->Check1->isEnabled());
    // The code is typed with blanks on both sides and must be stored as "A1".
    fillValid(w, "  A1  ");
    Type(w->Text9[4], "  0571-1  ");
    // The note box takes a two-line text with a CRLF break.
    Type(w->Text9[10], "两行\r\n说明");
    Type(w->Text9[13], " 12.5 ");
    Click(w->Command3D20);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();

    const auto saved = rows("select * from 设置管理处");
    ASSERT_EQ(saved.size(), 1);
    const Db::Row& r = saved.first();
    EXPECT_EQ(Db::Text(r, "GYD_DH"), "A1");
    EXPECT_EQ(Db::Text(r, "GYD_tel"), "0571-1");
    EXPECT_EQ(Db::Text(r, "对应部门代号"), "7");
    EXPECT_DOUBLE_EQ(r.value("结帐差额基数").toDouble(), 12.5);
    EXPECT_TRUE(Db::IsNull(r, "GYD_wxtel"));
    EXPECT_TRUE(Db::IsNull(r, "终止日期"));
    EXPECT_TRUE(Db::IsNull(r, "接口调用"));
    EXPECT_EQ(Db::Text(r, "开始日期"), QDate::currentDate().toString("yyyy-MM-dd") + " 00:00:00");
    // 1001 is the operator code that the lock case later replaces through CurrentUser.
    EXPECT_EQ(Db::Text(r, "czydh"), "1001");
    EXPECT_EQ(Db::Int(r, "商用物业"), 1);
    EXPECT_EQ(Db::ToDateTime(r.value("Updatedate")).date(), QDate::currentDate());

    // The first office fills row 1 and is the chosen one, its boxes showing it as stored.
    FlexGrid* g = w->Grid6;
    // The empty register left one blank data row; the first office fills that row instead of
    // adding a second one, so the grid has 2 rows and not 3.
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(g->TextMatrix(1, 0), "1");
    EXPECT_EQ(g->TextMatrix(1, 1), "A1");
    EXPECT_EQ(g->TextMatrix(1, 4), "翠湖苑管理处");
    EXPECT_EQ(g->TextMatrix(1, 11), Db::Text(r, "GYD_ID"));
    EXPECT_EQ(HighlightedRow(g), 1);
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_EQ(w->BoxText(0), "A1");
    EXPECT_EQ(w->BoxText(4), "0571-1");
    EXPECT_EQ(w->Combo1->currentIndex(), 1);
    EXPECT_TRUE(w->Check1->isEnabled());

    // 新增, and the next one appends; empty number box stores Null.
    Click(w->Command1);
    fillValid(w, "A2");
    Click(w->Command3D20);
    EXPECT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(2, 0), "2");
    EXPECT_EQ(g->TextMatrix(2, 1), "A2");
    EXPECT_TRUE(office("结帐差额基数", "A2").isNull());
    // The duplicate test takes the trimmed code.
    Click(w->Command1);
    // "A2 " trims to the stored "A2", so it is refused as a duplicate and the count stays at 2.
    fillValid(w, "A2 ");
    Click(w->Command3D20);
    EXPECT_EQ(msgs->last(), "项目代号重复,请重新填写！");
    EXPECT_EQ(count("设置管理处"), 2);
}

// Saving a stored office writes the edited boxes to that office only, and resets its start date to
// today while the other offices keep theirs.
TEST_F(Offices, EditWritesTheBoxesToTheShownOffice)
{
    // Every office gets the same old start date, so the comparisons below can tell which office
    // was rewritten.
    exec("update 设置管理处 set 开始日期 = '2020-01-01 00:00:00'");
    auto* w = open();
    ClickCell(w->Grid6, 3, 1);
    ASSERT_EQ(w->BoxText(0), "03");
    Type(w->Text9[1], " 滨江花园二期 ");
    // An emptied repair phone box is stored as Null, just as when adding.
    Type(w->Text9[5], "");
    // A negative balance base passes the number check and is stored as -3.
    Type(w->Text9[13], "-3");
    Type(w->Text9[6], "9");  // a typed code names the department as well
    w->Combo1->setCurrentIndex(2);
    Click(w->Command3D20);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(office("GYD_Name", "03").toString(), "滨江花园二期");
    EXPECT_TRUE(office("GYD_wxtel", "03").isNull());
    EXPECT_DOUBLE_EQ(office("结帐差额基数", "03").toDouble(), -3);
    EXPECT_EQ(office("商用物业", "03").toInt(), 2);
    EXPECT_EQ(office("开始日期", "03").toString(), QDate::currentDate().toString("yyyy-MM-dd") + " 00:00:00");
    EXPECT_EQ(office("开始日期", "01").toString(), "2020-01-01 00:00:00");
    EXPECT_EQ(w->Grid6->TextMatrix(3, 2), "滨江花园二期");
    EXPECT_EQ(w->Grid6->TextMatrix(3, 0), "3");
    EXPECT_EQ(w->Command1->text(), "新增");

    // Leaving add mode by 取消 shows the office shown before: the typed boxes overwrite nothing.
    Click(w->Command1);
    fillValid(w, "X9");
    Click(w->Command1);
    EXPECT_EQ(w->BoxText(0), "03");
    EXPECT_EQ(w->BoxText(1), "滨江花园二期");
    EXPECT_EQ(HighlightedRow(w->Grid6), 3);
    Click(w->Command3D20);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(office("GYD_Name", "03").toString(), "滨江花园二期");
    EXPECT_EQ(count("设置管理处", "GYD_DH='X9'"), 0);
}

// The code box is locked on a stored office: text that reaches it all the same (another
// office's code here) is not stored, and the box shows the stored code again.
TEST_F(Offices, AnEditKeepsTheOfficesStoredCode)
{
    auto* w = open();
    ClickCell(w->Grid6, 3, 1);
    ASSERT_EQ(w->BoxText(0), "03");
    ASSERT_TRUE(static_cast<QLineEdit*>(w->Text9[0])->isReadOnly());
    // The form is expected to ignore this text when saving, because the code box is read-only on a
    // stored office.
    Type(w->Text9[0], "01");
    Type(w->Text9[1], "改名");
    Click(w->Command3D20);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    // Office 01 still exists exactly once, so the edit neither renamed 03 to 01 nor created a
    // duplicate.
    EXPECT_EQ(count("设置管理处", "GYD_DH='01'"), 1);
    EXPECT_EQ(office("GYD_Name", "03").toString(), "改名");
    EXPECT_EQ(w->BoxText(0), "03");
}

// A code another program stored in full-width forms stays as it is when the office is changed
// (its box is locked); a typed one is the half-width code meant.
TEST_F(Offices, TypedCodesAreReadAsMeantAndStoredOnesKept)
{
    // The stored code is switched to full-width digits, so the grid shows "０３" and the row is
    // located by that text instead of by a fixed row number.
    exec("update 设置管理处 set GYD_DH = '０３' where GYD_DH = '03'");
    auto* w = open();
    const int row = GridRowOf(w->Grid6, 1, "０３");
    ASSERT_GT(row, 0);
    ClickCell(w->Grid6, row, 1);
    ASSERT_EQ(w->BoxText(0), "０３");
    Type(w->Text9[1], "滨江花园二期");
    Click(w->Command3D20);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(office("GYD_Name", "０３").toString(), "滨江花园二期");

    // Full-width "０１" typed into the locked box changes nothing: the stored code and the box keep
    // "０３".
    Type(w->Text9[0], "０１");
    Click(w->Command3D20);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(count("设置管理处", "GYD_DH='０３'"), 1);
    EXPECT_EQ(w->BoxText(0), "０３");

    msgs->clear();
    Click(w->Command1);
    // A new code typed in full-width letters with ideographic spaces is stored as the trimmed
    // half-width "X9".
    fillValid(w, "　Ｘ９　");
    Click(w->Command3D20);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(office("GYD_Name", "X9").toString(), "新城");
}

// Save outside add mode, with no office in the list, has nothing to update, so it reports that and
// stores none of the typed boxes.
TEST_F(Offices, EditWithoutAnyOfficeSaysSo)
{
    emptyRegister();
    auto* w = open();
    fillValid(w, "B1");
    Click(w->Command3D20);
    EXPECT_EQ(msgs->texts(), QStringList{"没有可以修改的信息,请重新选择!"});
    EXPECT_EQ(count("设置管理处"), 0);
}

// Deleting asks first, does nothing on No, and on Yes removes the office and its lock row but
// leaves other offices' lock rows.
TEST_F(Offices, DeleteAsksThenRemovesTheOfficeWithItsLockRows)
{
    // Only 01 and 02 are kept; unname() clears the in-use tables so the delete is not refused.
    exec("delete from 设置管理处 where GYD_DH not in ('01', '02')");
    unname();
    auto* w = open();
    FlexGrid* g = w->Grid6;
    ASSERT_EQ(g->Rows(), 3);

    Click(w->Command1);
    // Command3D22 is the delete button, and in add mode it is refused with a message.
    Click(w->Command3D22);
    EXPECT_EQ(msgs->texts(), QStringList{"新增状态时不能删除!。"});
    Click(w->Command1);

    ClickCell(g, 1, 1);
    msgs->clear();
    // Answering No must leave both offices stored.
    msgs->answer(vb::vbNo);
    Click(w->Command3D22);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->last(), "确信要删除01管理处?");
    EXPECT_EQ(msgs->shown().last().buttons(), vb::vbYesNo);
    EXPECT_EQ(msgs->shown().last().icon(), 0);
    EXPECT_EQ(msgs->shown().last().title, ProgramTitle());
    EXPECT_EQ(count("设置管理处"), 2);

    // The second press deletes 01; no answer is set for this question here.
    Click(w->Command3D22);
    EXPECT_EQ(count("设置管理处", "GYD_DH='01'"), 0);
    EXPECT_EQ(count("房产信息编辑设定", "管理处='01'"), 0);
    EXPECT_EQ(count("房产信息编辑设定", "管理处='02'"), 1);
    EXPECT_EQ(GridColumn(g, 0), QStringList{"1"});
    EXPECT_EQ(GridColumn(g, 1), QStringList{"02"});
    // After a delete no office is shown, so the boxes are empty and the flag boxes are disabled.
    EXPECT_EQ(w->BoxText(0), "");
    EXPECT_FALSE(w->Check1->isEnabled());
    EXPECT_FALSE(w->Check2->isEnabled());

    // The last office leaves one empty row; 删除 then removes it without a question.
    ClickCell(g, 1, 1);
    Click(w->Command3D22);
    EXPECT_EQ(count("设置管理处"), 0);
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(g->TextMatrix(1, 1), "");
    msgs->clear();
    // Pressing delete on that blank row removes it without asking, leaving only the header row.
    Click(w->Command3D22);
    EXPECT_EQ(g->Rows(), 1);
    EXPECT_TRUE(msgs->shown().isEmpty());

    // A new office with a deleted office's code starts without a lock.
    Click(w->Command1);
    fillValid(w, "01");
    Click(w->Command3D20);
    ClickCell(g, 1, 1);
    EXPECT_EQ(w->Check1->checkState(), Qt::PartiallyChecked);
}

// The department tree is keyed "$" plus the department code, and the picker opens on the
// department of the shown office.
TEST_F(Offices, PickerOpensOnTheOfficesDepartmentAndFillsTheBox)
{
    auto* w = open();
    TreeView* t = w->TreeView1;
    EXPECT_EQ(t->SelectedItem(), nullptr);
    EXPECT_EQ(DepartmentTree::Picture(t->NodeByKey("$13")), 1);
    // No node has the key $6, so department 6 is not offered in the tree.
    EXPECT_EQ(t->NodeByKey("$6"), nullptr);
    // Codes in text order: 10 before 7.
    EXPECT_EQ(TreeView::Key(t->NodeByKey("$5")->child(0)), "$10");

    // Command5 opens the picker, and the four action buttons stay disabled while it is open.
    Click(w->Command5);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(TreeView::Key(t->SelectedItem()), "$7");
    for (QPushButton* b : {w->Command1, w->Command3D20, w->Command3D22, w->Command3D8})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w->Command5->isEnabled());

    // A double-click fills the box with "code name", closes the picker and enables the buttons
    // again; saving then stores the new code 12.
    DblClickNode(t, t->NodeByKey("$12"));
    EXPECT_EQ(w->BoxText(6), "12 绿化保洁班");
    EXPECT_FALSE(t->isVisible());
    for (QPushButton* b : {w->Command1, w->Command3D20, w->Command3D22, w->Command3D8})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    Click(w->Command3D20);
    EXPECT_EQ(office("对应部门代号", "01").toString(), "12");
    EXPECT_EQ(w->Grid6->TextMatrix(1, 4), "绿化保洁班");
}

// The picker's tree is built as it is seen: the office's department, two levels down,
// waits unbuilt until the picker opens on it, then stands chosen and in view.
TEST_F(Offices, ThePickerOpensOnADepartmentNotYetBuilt)
{
    auto* w = open();
    TreeView* t = w->TreeView1;
    ASSERT_EQ(w->BoxText(6), "7 翠湖苑管理处");
    // Before the picker first opens, the node for department 7 has not yet been created.
    ASSERT_EQ(t->BuiltNodeByKey("$7"), nullptr);

    Click(w->Command5);
    ASSERT_TRUE(t->isVisible());
    Node* chosen = t->SelectedItem();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(TreeView::Key(chosen), "$7");
    // The chosen node's parent is expanded and the node lies inside the viewport, so the user sees
    // it without scrolling.
    EXPECT_TRUE(chosen->parent()->isExpanded());
    EXPECT_TRUE(t->visualItemRect(chosen).intersects(t->viewport()->rect()));
    EXPECT_EQ(QApplication::focusWidget(), t);
    // Taken as it is: the box and the office keep the department.
    QTest::keyClick(t, Qt::Key_Return);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(w->BoxText(6), "7 翠湖苑管理处");
    Click(w->Command3D20);
    EXPECT_EQ(office("对应部门代号", "01").toString(), "7");
}

// The department picker by keys alone: reached by Tab after its box, or F4 / Alt+↓ in
// the box; it opens with the focus inside, Enter takes, Esc closes, the focus comes back.
TEST_F(Offices, ThePickerOpensByKeysAndGivesTheFocusBack)
{
    auto* w = open();
    TreeView* t = w->TreeView1;
    // Keys go to whatever widget has the focus, as they would for a real user.
    auto press = [](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    };
    auto buttonsEnabled = [w] {
        for (QPushButton* b : {w->Command1, w->Command3D20, w->Command3D22, w->Command3D8})
            if (!b->isEnabled())
                return false;
        return true;
    };
    w->Text9[6]->setFocus();
    // Command5 must follow the department box in the tab order.
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->Command5);
    press(Qt::Key_Space);
    ASSERT_TRUE(t->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), t);
    EXPECT_FALSE(buttonsEnabled());
    // Esc closes the picker without taking a node and returns the focus to the button that opened
    // it.
    press(Qt::Key_Escape);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->Command5);
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_EQ(w->BoxText(6), "7 翠湖苑管理处");

    // The first pass opens the picker with F4, the second with Alt+Down, both from the department
    // box.
    for (auto mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        w->Text9[6]->setFocus();
        press(mods == Qt::NoModifier ? Qt::Key_F4 : Qt::Key_Down, mods);
        ASSERT_TRUE(t->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), t);
        EXPECT_EQ(TreeView::Key(t->SelectedItem()), "$7");
        // Down moves the selection to the next node, and Return takes that node, so the box must
        // show its text and the focus returns to the box.
        press(Qt::Key_Down);
        Node* next = t->SelectedItem();
        press(Qt::Key_Return);
        EXPECT_FALSE(t->isVisible());
        EXPECT_EQ(w->BoxText(6), TreeView::NodeText(next));
        EXPECT_EQ(QApplication::focusWidget(), w->Text9[6]);
        EXPECT_TRUE(buttonsEnabled());
        // The box is reset so that the next pass again opens the picker on $7.
        w->setBoxText(6, "7 翠湖苑管理处");
    }
}

// Export sends the listed grid columns to a workbook; the hidden key column keeps an empty header
// and no values.
TEST_F(Offices, ExportWritesTheListedColumnsWithoutTheKey)
{
    auto* w = open();
    // Command3D8 opens the export window with both title boxes set to the list's name.
    Click(w->Command3D8);
    frmToExcel* excel = frmToExcel::Instance();
    ASSERT_TRUE(excel->isVisible());
    EXPECT_EQ(excel->Text1[1]->text(), "管理处信息列表");
    EXPECT_EQ(excel->Text1[2]->text(), "管理处信息列表");
    const QString path = tempPath("offices.xlsx");
    // The file dialog answers with this temporary path, which the confirmation message then
    // reports in native separators.
    files->answer(path);
    Click(excel->Command1);
    Click(excel->Command2);
    EXPECT_EQ(msgs->texts(), QStringList{"已输出到 " + QDir::toNativeSeparators(path) + "。"});

    // The workbook is read back through openpyxl as JSON, with cells keyed by address and their
    // value under "v".
    const QJsonObject book = readWorkbook(path, {"管理处信息列表"});
    // It opens on the list, after the three sheets of a new workbook.
    EXPECT_EQ(book["active"].toInt(), 3);
    const QJsonObject cells = book["sheet"].toObject()["管理处信息列表"].toObject()["cells"].toObject();
    auto cell = [&](const QString& name) { return cells[name].toObject()["v"].toString(); };
    EXPECT_EQ(cell("A1"), "管理处信息列表");
    QStringList headers;
    // Row 4 holds the headers in columns A to L, and data starts in row 5.
    for (char c = 'A'; c <= 'L'; ++c)
        headers << cell(QString(QChar(c)) + "4");
    EXPECT_EQ(headers, (QStringList{"序", "代号", "名称", "地址", "对应部门", "负责人", "业务电话", "维修电话", "传真",
                                    "联系电话一", "联系电话二", ""}));
    EXPECT_EQ(cell("B5"), "01");
    EXPECT_EQ(cell("E5"), "翠湖苑管理处");
    // Column L holds no data cell, so the GYD_ID values are not exported.
    EXPECT_FALSE(cells.contains("L5"));
}

// The first press on the lock box inserts a lock row for an office without one; later presses
// update that same row.
TEST_F(Offices, LockBoxInsertsOnceThenUpdatesTheShownOfficesRow)
{
    auto* w = open();
    ClickCell(w->Grid6, 3, 1);  // 03 has no lock row
    ASSERT_EQ(w->Check1->checkState(), Qt::PartiallyChecked);
    // The inserted row records 锁定 = 1, the current user's name and code, and its ID becomes
    // LockRowId.
    Click(w->Check1);
    EXPECT_EQ(w->Check1->checkState(), Qt::Checked);
    auto lock = rows("select * from 房产信息编辑设定 where 管理处='03'");
    ASSERT_EQ(lock.size(), 1);
    EXPECT_EQ(Db::Int(lock[0], "锁定"), 1);
    EXPECT_EQ(Db::Text(lock[0], "设置人"), "张伟");
    EXPECT_EQ(Db::Text(lock[0], "CzyDH"), "1001");
    EXPECT_EQ(w->LockRowId, Db::Int(lock[0], "ID"));
    const QString created = Db::Text(lock[0], "日期");
    EXPECT_EQ(Db::ToDateTime(lock[0].value("日期")).date(), QDate::currentDate());

    // The dates are moved back and a different user signs in, so the next press shows which
    // columns an update rewrites.
    exec("update 房产信息编辑设定 set 日期 = '2020-01-01 00:00:00', UpdateDate = '2020-01-01 00:00:00' where 管理处='03'");
    CurrentUser.UserCode = "1002";
    CurrentUser.UserName = "李娜";
    Click(w->Check1);
    lock = rows("select * from 房产信息编辑设定 where 管理处='03'");
    ASSERT_EQ(lock.size(), 1);
    // The update toggles 锁定 and rewrites CzyDH and UpdateDate, but keeps 设置人 and 日期 from the
    // insert.
    EXPECT_EQ(Db::Int(lock[0], "锁定"), 0);
    EXPECT_EQ(Db::Text(lock[0], "CzyDH"), "1002");
    EXPECT_EQ(Db::Text(lock[0], "设置人"), "张伟");
    EXPECT_EQ(Db::Text(lock[0], "日期"), "2020-01-01 00:00:00");
    EXPECT_EQ(Db::ToDateTime(lock[0].value("UpdateDate")).date(), QDate::currentDate());
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

// The interface box writes 接口调用 only to the shown office's row, found by its GYD_ID rather than by
// its code.
TEST_F(Offices, InterfaceBoxWritesTheShownOfficeByItsKey)
{
    // An ended office sharing the code (a database from before the code was unique) must keep its flag.
    exec("drop index UX_设置管理处_DH");
    // The ended office 06 gets the flag and then code 05, so two rows now share 05, which requires
    // the unique index dropped above.
    exec("update 设置管理处 set 接口调用 = 1 where GYD_DH = '06'");
    exec("update 设置管理处 set GYD_DH = '05' where GYD_DH = '06'");
    auto* w = open();
    ClickCell(w->Grid6, 5, 1);
    ASSERT_EQ(w->BoxText(0), "05");
    ASSERT_FALSE(w->Check2->isChecked());
    Click(w->Check2);
    EXPECT_EQ(scalar("select 接口调用 from 设置管理处 where GYD_DH='05' and 终止日期 is null").toInt(), 1);
    // The ended row keeps 1 after both presses, which shows that the code was not used to find the
    // row.
    EXPECT_EQ(scalar("select 接口调用 from 设置管理处 where GYD_DH='05' and 终止日期 is not null").toInt(), 1);
    Click(w->Check2);
    EXPECT_EQ(scalar("select 接口调用 from 设置管理处 where GYD_DH='05' and 终止日期 is null").toInt(), 0);
    EXPECT_EQ(scalar("select 接口调用 from 设置管理处 where GYD_DH='05' and 终止日期 is not null").toInt(), 1);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

// The departments table is renamed away, so every department read fails.
TEST_F(Offices, AFailingDepartmentReadIsReportedOncePerStep)
{
    exec("alter table 职能部门new rename to 职能部门new_away");
    auto* w = open();
    // The list is filled without department names; each failing step says so once.
    EXPECT_EQ(w->Grid6->Rows(), 6);
    EXPECT_EQ(w->Grid6->TextMatrix(1, 4), "");
    // Exactly three failing steps are expected, each reported once with a message starting with
    // "错误号：".
    EXPECT_EQ(msgs->shown().size(), 3) << msgs->texts().join("|").toStdString();
    for (const ShownMessage& m : msgs->shown())
        EXPECT_TRUE(m.text.startsWith("错误号：")) << m.text.toStdString();
}

// A lock row whose 锁定 is Null produces one message with the program title, and the office's other
// boxes are still shown.
TEST_F(Offices, ALockRowWithoutAStateIsReported)
{
    exec("update 房产信息编辑设定 set 锁定 = null where 管理处 = '02'");
    auto* w = open();
    ClickCell(w->Grid6, 2, 1);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().startsWith("94 ")) << msgs->last().toStdString();
    EXPECT_EQ(msgs->shown().last().title, ProgramTitle());
    EXPECT_EQ(w->BoxText(0), "02");
}

// After deleting the last office, the blank row it leaves is filled by the next new office, and
// later offices are appended.
TEST_F(Offices, AnOfficeAddedAfterTheLastDeleteTakesTheEmptyRow)
{
    exec("delete from 设置管理处 where GYD_DH <> '01'");
    unname();
    auto* w = open();
    // Delete acts on office 01, which is shown on open.
    Click(w->Command3D22);
    ASSERT_EQ(w->Grid6->Rows(), 2);
    Click(w->Command1);
    fillValid(w, "N1");
    Click(w->Command3D20);
    // The count is still 2, because the blank row was reused rather than one being added.
    EXPECT_EQ(w->Grid6->Rows(), 2);
    EXPECT_EQ(w->Grid6->TextMatrix(1, 0), "1");
    EXPECT_EQ(w->Grid6->TextMatrix(1, 1), "N1");
    Click(w->Command1);
    fillValid(w, "N2");
    Click(w->Command3D20);
    EXPECT_EQ(GridColumn(w->Grid6, 1), (QStringList{"N1", "N2"}));
}

// After a delete nothing is highlighted or shown: the project type and both flags are cleared too.
TEST_F(Offices, DeleteRemovesTheShownOfficeAndLeavesNothingHighlighted)
{
    exec("delete from 设置管理处 where GYD_DH not in ('01', '02', '03')");
    // The office deleted has a project type and the interface switch on.
    exec("update 设置管理处 set 商用物业 = 2, 接口调用 = 1 where GYD_DH = '02'");
    unname();
    auto* w = open();
    FlexGrid* g = w->Grid6;
    ASSERT_EQ(g->Rows(), 4);
    ClickCell(g, 1, 1);
    // The Down key moves to row 2, which shows office 02 just as a click would.
    QTest::keyClick(g, Qt::Key_Down);
    ASSERT_EQ(w->BoxText(0), "02");
    ASSERT_EQ(w->Combo1->currentIndex(), 2);
    ASSERT_TRUE(w->Check2->isChecked());
    Click(w->Command3D22);
    EXPECT_EQ(msgs->last(), "确信要删除02管理处?");
    EXPECT_EQ(GridColumn(g, 1), (QStringList{"01", "03"}));
    EXPECT_EQ(HighlightedRow(g), -1);
    // Clearing the combo's selection must keep its three items.
    ASSERT_EQ(w->Combo1->count(), 3);
    // Nothing of the deleted office is left: not its type, not its flags.
    EXPECT_EQ(w->BoxText(0), "");
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    EXPECT_EQ(w->Combo1->currentText(), "");
    EXPECT_FALSE(w->Check2->isChecked());
    EXPECT_EQ(w->Check1->checkState(), Qt::PartiallyChecked);

    // Nothing shown: nothing deleted.
    msgs->clear();
    // With no office shown, delete only says to choose one first; nothing is removed.
    Click(w->Command3D22);
    EXPECT_EQ(msgs->texts(), QStringList{"请先在列表中选择要删除的管理处!"});
    EXPECT_EQ(count("设置管理处"), 2);

    // With nothing to go back to, 取消 empties what was typed for the new office.
    Click(w->Command1);
    fillValid(w, "N9");
    Click(w->Command1);
    EXPECT_EQ(w->Command1->text(), "新增");
    for (int i = 0; i < int(w->Text9.size()); ++i)
        EXPECT_EQ(w->BoxText(i), "") << i;
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    EXPECT_EQ(HighlightedRow(g), -1);
}

// Each press on a row that another workstation has just deleted must report that, write nothing,
// create no lock row, and reload the list showing its first office.
TEST_F(Offices, AnOfficeDeletedAtAnotherConsoleIsNotWrittenAgain)
{
    struct Case {
        const char* name;
        std::function<void(frm管理处设置*)> press;
        QStringList said;
    };
    // The delete case still asks first and reports only after Yes.
    const Case cases[] = {
        {"lock", [](frm管理处设置* w) { Click(w->Check1); }, {"该管理项目已被删除！"}},
        {"interface", [](frm管理处设置* w) { Click(w->Check2); }, {"该管理项目已被删除！"}},
        {"edit", [](frm管理处设置* w) { Type(w->Text9[1], "改名"); Click(w->Command3D20); }, {"该管理项目已被删除，未作修改！"}},
        {"delete", [](frm管理处设置* w) { Click(w->Command3D22); }, {"确信要删除03管理处?", "该管理项目已被删除！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 03 is recreated with GYD_ID 3 and no lock row, so each case starts from the same row.
        exec("delete from 设置管理处 where GYD_DH = '03'");
        exec("insert into 设置管理处 (GYD_ID, GYD_DH, GYD_Name, 办公地址, GYD_fzrName, 对应部门代号, 商用物业)"
             " values (3, '03', '滨江花园', '江滨大道', '何军', '9', 0)");
        auto* w = open();
        ClickCell(w->Grid6, 3, 1);  // 03: no lock row
        ASSERT_EQ(w->BoxText(0), "03");
        OtherAdmin other(dbPath());
        // The second connection deletes 03 after the window has loaded it, so the window holds a
        // stale row.
        other.exec("delete from 设置管理处 where GYD_DH = '03'");
        msgs->clear();
        c.press(w);
        EXPECT_EQ(msgs->texts(), c.said);
        EXPECT_EQ(count("设置管理处", "GYD_DH = '03'"), 0);
        // No lock row waits for a later office of the code.
        EXPECT_EQ(count("房产信息编辑设定", "管理处 = '03'"), 0);
        // The list as stored, its first office shown.
        EXPECT_FALSE(GridColumn(w->Grid6, 1).contains("03"));
        EXPECT_EQ(w->BoxText(0), "01");
        EXPECT_EQ(HighlightedRow(w->Grid6), 1);
        // The window is unloaded and pending events are run, so the next case opens it from the
        // start.
        w->Unload();
        QApplication::processEvents();
    }
}

// A lock row inserted by another workstation after the window read none is updated, not inserted a
// second time.
TEST_F(Offices, ALockRowAddedAtAnotherConsoleIsUpdatedNotDoubled)
{
    auto* w = open();
    ClickCell(w->Grid6, 3, 1);  // 03 has no lock row
    ASSERT_EQ(w->Check1->checkState(), Qt::PartiallyChecked);
    OtherAdmin other(dbPath());
    // 锁定 0 and another operator's name mark this as the other workstation's row.
    other.exec("insert into 房产信息编辑设定 (管理处, 锁定, 日期, 设置人) values ('03', 0, '2024-01-01 00:00:00', '王强')");
    Click(w->Check1);
    const auto lock = rows("select * from 房产信息编辑设定 where 管理处='03'");
    ASSERT_EQ(lock.size(), 1);
    EXPECT_EQ(Db::Int(lock[0], "锁定"), 1);
    // The update keeps the other user's 设置人, the same columns the earlier lock case keeps.
    EXPECT_EQ(Db::Text(lock[0], "设置人"), "王强");
    EXPECT_EQ(w->LockRowId, Db::Int(lock[0], "ID"));
}

// A code stored elsewhere between the window's checks and its write is refused with the ordinary
// duplicate message.
TEST_F(Offices, ACodeStoredAtAnotherConsoleMeanwhileGetsTheWindowsMessage)
{
    auto* w = open();
    Click(w->Command1);
    fillValid(w, "N7");
    OtherAdmin other(dbPath());
    // The hook runs just before the save's transaction begins, after the window's own duplicate
    // check has passed.
    BeforeTransaction hook([&] {
        other.exec("insert into 设置管理处 (GYD_DH, GYD_Name) values ('N7', '别处')");
    });
    Click(w->Command3D20);
    EXPECT_TRUE(hook.fired());
    EXPECT_EQ(msgs->texts(), QStringList{"项目代号重复,请重新填写！"});
    // Only the other workstation's N7 exists, so the window stored nothing.
    EXPECT_EQ(count("设置管理处", "GYD_DH = 'N7'"), 1);
    // The typed office stays, still being added.
    EXPECT_EQ(w->BoxText(0), "N7");
    EXPECT_EQ(w->BoxText(1), "新城");
    // The window stays in add mode with the typed office, so the user can change the code and save
    // again.
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_FALSE(GridColumn(w->Grid6, 1).contains("N7"));
}

// Delete while another connection holds the database lock fails with the busy text and leaves the
// rows, the list and the shown office as they were.
TEST_F(Offices, DeleteWhileAnotherConsoleHoldsTheLockSaysBusyAndKeepsEverything)
{
    unname();
    auto* w = open();
    ClickCell(w->Grid6, 2, 1);
    ASSERT_EQ(w->BoxText(0), "02");
    const QStringList listed = GridColumn(w->Grid6, 1);
    OtherAdmin other(dbPath());
    // A short busy timeout keeps the wait brief while the other connection holds the lock; the
    // longer value is restored afterwards.
    Db::SetBusyTimeout(200);
    other.lock();
    Click(w->Command3D22);
    other.unlock();
    Db::SetBusyTimeout(3000);
    // The two messages are the delete question and the busy report.
    ASSERT_EQ(msgs->texts().size(), 2);
    EXPECT_TRUE(msgs->last().contains(Db::BusyText())) << msgs->last().toStdString();
    EXPECT_EQ(count("设置管理处", "GYD_DH = '02'"), 1);
    EXPECT_EQ(count("房产信息编辑设定", "管理处 = '02'"), 1);
    EXPECT_EQ(GridColumn(w->Grid6, 1), listed);
    EXPECT_EQ(w->BoxText(0), "02");

    // The same press once the lock is gone.
    msgs->clear();
    Click(w->Command3D22);
    EXPECT_EQ(msgs->texts(), QStringList{"确信要删除02管理处?"});
    EXPECT_EQ(count("设置管理处", "GYD_DH = '02'"), 0);
    EXPECT_EQ(count("房产信息编辑设定", "管理处 = '02'"), 0);
}

// The window opens with the focus in the name box and highlights only the row of the shown office.
TEST_F(Offices, OpensWithTheFocusOnTheNameAndHighlightsOnlyTheShownOffice)
{
    auto* w = open();
    EXPECT_EQ(QApplication::focusWidget(), w->Text9[1]);
    EXPECT_EQ(HighlightedRow(w->Grid6), 1);

    // 新增: nothing shown, nothing highlighted; 取消 shows the office again.
    Click(w->Command1);
    // Add mode shows no office, so no row may stay highlighted.
    EXPECT_EQ(HighlightedRow(w->Grid6), -1);
    EXPECT_EQ(w->BoxText(0), "");
    Click(w->Command1);
    EXPECT_EQ(HighlightedRow(w->Grid6), 1);
    EXPECT_EQ(w->BoxText(0), "01");

    // An added office is the chosen one: shown, its row highlighted.
    Click(w->Command1);
    fillValid(w, "N8");
    Click(w->Command3D20);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(w->BoxText(0), "N8");
    ASSERT_GE(HighlightedRow(w->Grid6), 1);
    EXPECT_EQ(w->Grid6->TextMatrix(HighlightedRow(w->Grid6), 1), "N8");

    // Keys show what a click shows.
    ExpectRowKeysShowTheRow(w->Grid6, 1, [w] { return w->BoxText(0); });
}

// Each text box accepts no more characters than its column holds; boxes 6, 10 and 13 are left out
// of the list.
TEST_F(Offices, BoxesTakeNoMoreThanTheirColumnsHold)
{
    auto* w = open();
    // The code box is read-only on a stored office, so add mode is needed to type into it.
    Click(w->Command1);  // the code box takes typing while adding
    const std::pair<int, const char*> boxes[] = {
        {0, "GYD_DH"}, {1, "GYD_Name"}, {2, "办公地址"}, {3, "GYD_fzrName"}, {4, "GYD_tel"}, {5, "GYD_wxtel"},
        {7, "传真"}, {8, "联系电话1"}, {9, "联系电话2"}, {11, "GYD_Name_eng"}, {12, "办公地址_eng"},
        {14, "单位名称"}, {15, "开户银行"}, {16, "银行账号"},
    };
    for (const auto& [index, column] : boxes)
        ExpectBoxHoldsColumn(w->Text9[index], "设置管理处", QString::fromUtf8(column));
}

// An office that grants, tax keys or invoicing items still name stays, and the window says
// which; a later office under its code would otherwise take them over.
TEST_F(Offices, AnOfficeStillNamedIsKept)
{
    auto* w = open();
    ClickCell(w->Grid6, 1, 1);  // 01: granted to employees in the demo company
    Click(w->Command3D22);
    ASSERT_EQ(msgs->texts().size(), 2);
    // The second message starts with the refusal and then lists the first setting that uses the
    // office.
    EXPECT_TRUE(msgs->texts()[1].startsWith("该管理处还在以下设置中使用，不能删除：\r\n员工的授权处理管理处")) << msgs->texts()[1].toStdString();
    EXPECT_EQ(count("设置管理处", "GYD_DH='01'"), 1);
    // The refused delete also keeps 01's lock row and leaves it as the shown office.
    EXPECT_EQ(count("房产信息编辑设定", "管理处='01'"), 1);
    EXPECT_EQ(w->BoxText(0), "01");
}
