/*
 * Drives the period-nature mapping window against a DbTest database. SetUp seeds a chart of
 * subjects, one of them terminated, and charge items in two classes. mapping() writes rows
 * straight into the mapping table, and each test opens the window, picks a class with chooseClass,
 * then acts through clicks, typing and answers queued on msgs. Results are read back two ways:
 * from the grid, flattened by grid() into "item|nature|code|name|itemcode" strings, and from the
 * database through count, scalar and rows. The item list and the grid fill only when a class is
 * chosen, so chooseClass must come before any fill or ClickCell. Any answer to a question must be
 * queued on msgs before the click that asks it.
 */
#include "support/Fixture.h"
#include "support/Gestures.h"

#include "accounting/frm收款年月性质对应科目设置.h"
#include "common/frm会计科目浏览.h"
#include "app/WindowTable.h"

using namespace testsupport;

namespace {

class PeriodMappingTest : public DbTest {
protected:
    // Items 2 and 11 share one name, so later tests can check that a mapping finds its own code.
    // Item 10 is inserted before 2, yet Combo1 later lists 2, 10, 11, which is numeric order.
    void SetUp() override
    {
        DbTest::SetUp();
        // Subject 6099 has an end date, so the grid can show that a terminated subject still
        // resolves to its name.
        batch("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('600101', '物业管理费收入'), ('600102', '停车费收入'),"
              " ('2203', '预收账款');"
              "INSERT INTO 财务科目 (科目代号, 科目名称, 终止日期) VALUES ('6099', '旧收入', '2023-12-31 00:00:00');"
              "INSERT INTO SetupSFXM (DH, XM, 收费类别) VALUES ('10', '电梯费', '日常收费'), ('2', '物业费', '日常收费'),"
              " ('3', '停车费', '停车收费'), ('11', '物业费', '日常收费');");
    }
    // Writes a mapping without going through the window. Passing Db::Null() as nature gives a row
    // whose nature cell is empty in the grid.
    void mapping(const QString& item, const QString& name, const QVariant& nature, const QString& subject)
    {
        exec("INSERT INTO 收款年月性质对应科目设置 (收费项目代号, 收费项目名称, 性质, 对应科目代号) VALUES (?, ?, ?, ?)",
             {item, name, nature, subject});
    }
    // Opens a new window and activates it so gestures and keys reach it. No class is chosen yet,
    // so Combo1 and the grid start empty.
    frm收款年月性质对应科目设置* open()
    {
        frm收款年月性质对应科目设置* w = OpenForm<frm收款年月性质对应科目设置>();
        w->activateWindow();
        return w;
    }
    // setCurrentIndex alone does not emit activated in Qt, so the signal is emitted by hand to
    // make the window load the class. Choosing the same class twice therefore reloads it. A class
    // not in Combo2 gives index -1, which clears the combo.
    static void chooseClass(frm收款年月性质对应科目设置* w, const QString& c)
    {
        const int i = w->Combo2->findText(c);
        w->Combo2->setCurrentIndex(i);
        emit w->Combo2->activated(i);
    }
    static QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Skips header row 0 and joins columns 1 to 5 of each row. Hidden column 6, which holds the
    // row's ID, is left out. For example, a mapping of item 2 reads "物业费|收当年|600101|物业管理费收入|2".
    static QStringList grid(frm收款年月性质对应科目设置* w)
    {
        QStringList out;
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 5; ++c)
                cells << w->MSFlexGrid1->TextMatrix(r, c);
            out << cells.join("|");
        }
        return out;
    }
    // item is a Combo1 index, and -1 clears the combo. nature indexes Option1: 0 gives 收历年, 1
    // gives 收当年 and 3 gives 预收明年. A negative nature leaves the options exactly as the previous
    // call left them.
    static void fill(frm收款年月性质对应科目设置* w, int item, int nature, const QString& code, const QString& name)
    {
        w->Combo1->setCurrentIndex(item);
        if (nature >= 0)
            w->Option1[nature]->setChecked(true);
        Type(w->Text1[0], code);
        Type(w->Text1[1], name);
    }
};
}  // namespace

TEST_F(PeriodMappingTest, OpensEmptyInAddModeAndListsTheItemsAndMappingsOfAClass)
{
    mapping("2", "物业费", "收当年", "600101");
    mapping("10", "电梯费", "收历年", "6099");       // a terminated subject still shows
    mapping("2", "物业费", Db::Null(), "600101");     // Null nature: an empty cell
    mapping("2", "物业费", "预收明年", "7777");       // subject deleted: listed, marked
    mapping("3", "停车费", "收当年", "600102");       // another class
    // The window is found through its menu binding, whose key differs by one character from the
    // caption checked below.
    const WindowBinding* b = FindWindowBinding("收费年月性质对应科目设置");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->busyPointer);
    auto* w = dynamic_cast<frm收款年月性质对应科目设置*>(b->open());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Caption(), "收款年月性质对应科目设置");
    // Combo2 holds a fixed list of eight classes, whatever classes the seeded items use.
    EXPECT_EQ(items(w->Combo2), QStringList({"日常收费", "停车收费", "装修收费", "进户收费", "代收费", "其它", "分等收费", "押金"}));
    EXPECT_EQ(w->Combo1->count(), 0);
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    // Command1 reads 取消 in add mode and 新增 in modify mode, so the tests use its caption to tell
    // which mode the window is in.
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_TRUE(w->Command3->isEnabled());
    for (QRadioButton* o : w->Option1)
        EXPECT_FALSE(o->isChecked());
    // Columns 5 and 6 have width 0: the item code and the ID are kept in the grid but not shown.
    EXPECT_EQ(w->MSFlexGrid1->ColWidth(5), 0);
    EXPECT_EQ(w->MSFlexGrid1->ColWidth(6), 0);

    // Choosing the class twice checks that a repeat choice reloads the lists without doubling any
    // items or rows.
    chooseClass(w, "日常收费");
    chooseClass(w, "日常收费");
    EXPECT_EQ(items(w->Combo1), QStringList({"2 物业费", "10 电梯费", "11 物业费"}));
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    // Rows come out by item name and, within one name, in insertion order. Terminated 6099 keeps
    // its name, and the missing subject 7777 shows the deleted marker.
    EXPECT_EQ(grid(w), QStringList({"电梯费|收历年|6099|旧收入|10", "物业费|收当年|600101|物业管理费收入|2",
                                    "物业费||600101|物业管理费收入|2", "物业费|预收明年|7777|（已删除）|2"}));
    // The window's own delete removes it.
    ClickCell(w->MSFlexGrid1, 4, 1);
    // The answer is queued before the click because the delete asks its question while the click
    // is being handled.
    msgs->answer(vb::vbYes);
    Click(w->Command3);
    EXPECT_EQ(count("收款年月性质对应科目设置", "对应科目代号 = '7777'"), 0);
    // Four rows before the delete, three after, and the grid is re-read.
    EXPECT_EQ(grid(w).size(), 3);
    msgs->clear();
    chooseClass(w, "停车收费");
    EXPECT_EQ(items(w->Combo1), QStringList({"3 停车费"}));
    EXPECT_EQ(grid(w), QStringList({"停车费|收当年|600102|停车费收入|3"}));
    // 押金 has no items, so only the header row remains. A click on header row 0 must not enter
    // modify mode, and the 取消 caption shows it did not.
    chooseClass(w, "押金");
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    ClickCell(w->MSFlexGrid1, 0, 1);
    EXPECT_EQ(w->Command1->text(), "取消");
}

// A mapping whose charge item is gone belongs to no class any more: it is listed, marked,
// under every class, shows no item, and the window's own delete removes it. A mapping without
// a nature shows none either: the boxes keep nothing of the mapping shown before.
TEST_F(PeriodMappingTest, AMappingWhoseItemIsGoneIsListedMarkedAndCanBeRemoved)
{
    mapping("3", "停车费", "收当年", "600102");
    // Item 99 does not exist in SetupSFXM, so this mapping belongs to no class.
    mapping("99", "已删项目", "收当年", "600101");
    mapping("2", "物业费", Db::Null(), "600101");
    mapping("2", "物业费", "收当年", "600101");
    frm收款年月性质对应科目设置* w = open();
    chooseClass(w, "停车收费");
    // The orphan row is listed under 停车收费 with its code and the deleted marker in place of a name.
    // Its hidden item code is 99.
    EXPECT_EQ(grid(w), QStringList({"停车费|收当年|600102|停车费收入|3", "99 （已删除）|收当年|600101|物业管理费收入|99"}));
    ClickCell(w->MSFlexGrid1, 1, 1);
    EXPECT_EQ(w->Combo1->currentText(), "3 停车费");
    // Selecting the orphan row empties Combo1 instead of keeping item 3 from the row shown before.
    ClickCell(w->MSFlexGrid1, 2, 1);
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    msgs->clear();
    // With no item chosen the save stops at the item prompt, and the item-3 mapping is left alone.
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"请确定日常收费项目"}));
    EXPECT_EQ(count("收款年月性质对应科目设置", "收费项目代号 = '3'"), 1);
    msgs->answer(vb::vbYes);
    Click(w->Command3);
    EXPECT_EQ(count("收款年月性质对应科目设置", "收费项目代号 = '99'"), 0);
    EXPECT_EQ(grid(w), QStringList({"停车费|收当年|600102|停车费收入|3"}));

    chooseClass(w, "日常收费");
    ASSERT_EQ(grid(w), QStringList({"物业费||600101|物业管理费收入|2", "物业费|收当年|600101|物业管理费收入|2"}));
    ClickCell(w->MSFlexGrid1, 2, 1);
    // Row 2 checks Option1[1]. Selecting the null-nature row next must clear every option rather
    // than keep 收当年 from row 2.
    ASSERT_TRUE(w->Option1[1]->isChecked());
    ClickCell(w->MSFlexGrid1, 1, 1);
    for (QRadioButton* o : w->Option1)
        EXPECT_FALSE(o->isChecked()) << o->text().toStdString();
    msgs->clear();
    // Saving the null-nature row is refused with the nature prompt, and that row stays in the
    // table.
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"请确定年月性质"}));
    EXPECT_EQ(count("收款年月性质对应科目设置", "收费项目代号 = '2' and 性质 is null"), 1);
}

TEST_F(PeriodMappingTest, SaveChecksComeInOrder)
{
    frm收款年月性质对应科目设置* w = open();
    chooseClass(w, "日常收费");
    struct Case {
        int item, nature;
        QString code, name, message;
    };
    // Each case inherits the options left by the one before, because fill skips a negative nature.
    // An empty code is reported even with no nature chosen. With a code present, a missing item is
    // reported before a missing nature. Once a nature is chosen, the code is checked against the
    // chart and last the empty name is reported.
    const QVector<Case> cases = {
        // No nature is chosen until the third case (an option once chosen stays chosen).
        {0, -1, "", "物业管理费收入", "请确定对应财务科目"},
        {-1, -1, "600101", "物业管理费收入", "请确定日常收费项目"},
        {0, -1, "600101", "物业管理费收入", "请确定年月性质"},
        {0, 0, "6001O1", "物业管理费收入", "对应科目代号“6001O1”不是会计科目，请重新确定对应财务科目"},
        {0, 0, "600101", "", "请确定对应财务科目"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        msgs->clear();
        fill(w, c.item, c.nature, c.code, c.name);
        Click(w->Command2);
        ASSERT_EQ(msgs->texts(), QStringList({c.message}));
        // Every refusal uses icon 0 and the program title, and no row is written.
        EXPECT_EQ(msgs->shown().first().icon(), 0);
        EXPECT_EQ(msgs->shown().first().title, ProgramTitle());
        EXPECT_EQ(count("收款年月性质对应科目设置"), 0);
    }
}

TEST_F(PeriodMappingTest, AnAddedMappingIsChosenNewAddsTheNextNatureAndADuplicatePairIsRefused)
{
    frm收款年月性质对应科目设置* w = open();
    chooseClass(w, "日常收费");
    // Item 0 is "2 物业费" and nature 0 is 收历年, so this adds (2, 收历年).
    fill(w, 0, 0, "600101", "物业管理费收入");
    Click(w->Command2);
    // The new mapping is the chosen one, in modify mode, as a click on its row shows it.
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_TRUE(w->Command3->isEnabled());
    // The grid cursor sits on the new row 1, as a click on that row would leave it.
    EXPECT_EQ(w->MSFlexGrid1->currentRow(), 1);
    // 新增 keeps the item and the nature; the next nature of the same item is added at once.
    Click(w->Command1);
    // Only the nature changes, from 收历年 to 收当年, so a second pair for item 2 is added.
    fill(w, 0, 1, "600101", "物业管理费收入");
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_EQ(w->Combo1->currentIndex(), 0);
    EXPECT_EQ(w->Text1[0]->text(), "600101");
    EXPECT_EQ(w->MSFlexGrid1->currentRow(), 2);
    EXPECT_EQ(grid(w), QStringList({"物业费|收历年|600101|物业管理费收入|2", "物业费|收当年|600101|物业管理费收入|2"}));
    const auto added = rows("select ID, 收费项目名称, 收历年, 收当年 from 收款年月性质对应科目设置 order by ID");
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(Db::Text(added[1], "收费项目名称"), "物业费");
    // Even for a 收当年 mapping the flag columns 收历年 and 收当年 add up to 0: the window stores the
    // nature only in 性质.
    EXPECT_EQ(Db::Int(added[1], "收历年") + Db::Int(added[1], "收当年"), 0);  // defaults
    // Hidden column 6 of the new row holds its database ID, which a later save uses to pick the
    // row it changes.
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 6), Db::Text(added[1], "ID"));

    // The same pair again as a new mapping is refused.
    Click(w->Command1);
    fill(w, 0, 1, "600101", "物业管理费收入");
    Click(w->Command2);
    // The (2, 收当年) pair already exists, so the add is refused and the table still has two rows.
    EXPECT_EQ(msgs->texts(), QStringList({"已经设置相应数据，不需新增！"}));
    EXPECT_EQ(count("收款年月性质对应科目设置"), 2);

    // 取消 shows the highlighted row in modify mode; a save modifies it by its ID.
    ClickCell(w->MSFlexGrid1, 2, 1);
    // The first click enters add mode. The second, 取消, returns to the highlighted row 2 in modify
    // mode instead of leaving the boxes empty.
    Click(w->Command1);
    Click(w->Command1);
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_TRUE(w->Command3->isEnabled());
    w->Option1[3]->setChecked(true);
    Type(w->Text1[0], "2203");
    Type(w->Text1[1], "预收账款");
    Click(w->Command2);
    // The save changes only the row with the ID of added[1]. added[0] keeps 收历年.
    EXPECT_EQ(scalar("select 性质 || '/' || 对应科目代号 from 收款年月性质对应科目设置 where ID = ?", {Db::Int(added[1], "ID")}).toString(),
              "预收明年/2203");
    EXPECT_EQ(scalar("select 性质 from 收款年月性质对应科目设置 where ID = ?", {Db::Int(added[0], "ID")}).toString(), "收历年");
    EXPECT_EQ(grid(w).value(1), "物业费|预收明年|2203|预收账款|2");

    // 新增 empties the subject boxes and keeps the item and nature.
    Click(w->Command1);
    EXPECT_EQ(w->Text1[0]->text() + w->Text1[1]->text(), "");
    EXPECT_FALSE(w->Command3->isEnabled());
    EXPECT_TRUE(w->Option1[3]->isChecked());
}

// After a save the grid and the boxes show the subject as the chart holds it: its code as
// stored, its own name, whatever was typed beside the code.
TEST_F(PeriodMappingTest, ASaveShowsTheSubjectAsStoredNotAsTyped)
{
    mapping("3", "停车费", "收当年", "600101");
    frm收款年月性质对应科目设置* w = open();
    chooseClass(w, "停车收费");
    struct Case {
        const char* what;
        bool add;
    };
    // The add case runs first and creates (3, 收历年). The change case then edits grid row 1, the
    // original (3, 收当年). After both cases, two rows point at 600102.
    for (const Case c : {Case{"add", true}, Case{"change", false}}) {
        SCOPED_TRACE(c.what);
        if (c.add) {
            // Full-width digits with a trailing blank are read as 600102. The typed name is
            // replaced by the chart's name for that subject.
            fill(w, 0, 0, QStringLiteral("６００１０２ "), "物业管理费收入测试");
        } else {
            ClickCell(w->MSFlexGrid1, 1, 1);
            Type(w->Text1[0], QStringLiteral("６００１０２"));
            Type(w->Text1[1], "物业管理费收入测试");
        }
        Click(w->Command2);
        ASSERT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join("|").toStdString();
        const int row = w->MSFlexGrid1->currentRow();
        ASSERT_GE(row, 1);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(row, 3), "600102");
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(row, 4), "停车费收入");
        EXPECT_EQ(w->Text1[0]->text(), "600102");
        EXPECT_EQ(w->Text1[1]->text(), "停车费收入");
        EXPECT_EQ(w->Command1->text(), "新增");
    }
    EXPECT_EQ(count("收款年月性质对应科目设置", "对应科目代号 = '600102'"), 2);
}

// A subject code typed in full-width forms is the subject meant.
TEST_F(PeriodMappingTest, AFullWidthSubjectCodeIsTheSubjectMeant)
{
    frm收款年月性质对应科目设置* w = open();
    chooseClass(w, "日常收费");
    // The full-width letter Ｏ becomes a half-width O, which the message quotes, so this code is no
    // subject.
    fill(w, 0, 0, "６００１Ｏ１", "物业管理费收入");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"对应科目代号“6001O1”不是会计科目，请重新确定对应财务科目"}));
    msgs->clear();
    // A trailing full-width blank is stripped along with the width of the digits, giving 600101.
    fill(w, 0, 0, "６００１０１　", "物业管理费收入");
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(scalar("select 对应科目代号 from 收款年月性质对应科目设置").toString(), "600101");
    // Nature 0 is 收历年, so the saved row shows 收历年 with the chart's name.
    EXPECT_EQ(grid(w).value(0), "物业费|收历年|600101|物业管理费收入|2");
}

TEST_F(PeriodMappingTest, AChangeIntoAPairThatExistsIsRefusedAndAChangeOfAGoneRowSaysSo)
{
    mapping("2", "物业费", "收历年", "600101");
    mapping("2", "物业费", "收当年", "600102");
    frm收款年月性质对应科目设置* w = open();
    chooseClass(w, "日常收费");
    ClickCell(w->MSFlexGrid1, 1, 1);  // (2, 收历年)
    // Option1[1] is 收当年, which item 2 already has in row 2, so the change would create a duplicate
    // pair.
    w->Option1[1]->setChecked(true);
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"已经设置相应数据，不能修改为重复的收费项目与年月性质！"}));
    EXPECT_EQ(count("收款年月性质对应科目设置", "性质='收历年'"), 1);
    EXPECT_EQ(count("收款年月性质对应科目设置", "性质='收当年'"), 1);
    // The refused save leaves the row, and its grid text, as it was stored.
    EXPECT_EQ(grid(w).value(0), "物业费|收历年|600101|物业管理费收入|2");

    // Keeping its own pair while changing the subject is no clash.
    msgs->clear();
    ClickCell(w->MSFlexGrid1, 1, 1);
    Type(w->Text1[0], "2203");
    Type(w->Text1[1], "预收账款");
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(count("收款年月性质对应科目设置", "性质='收历年' and 对应科目代号='2203'"), 1);

    // The row removed behind the window: nothing written, and the user is told.
    exec("DELETE FROM 收款年月性质对应科目设置 WHERE 性质='收当年'");
    ClickCell(w->MSFlexGrid1, 2, 1);
    w->Option1[2]->setChecked(true);
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"该对应科目已被删除，没有修改任何记录！"}));
    EXPECT_EQ(count("收款年月性质对应科目设置"), 1);
    // The class is read again and shows no mapping: 删除 refuses.
    EXPECT_EQ(grid(w), QStringList({"物业费|收历年|2203|预收账款|2"}));
    // After the re-read no row is highlighted and the boxes are empty, so the window has nothing
    // to delete.
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), -1);
    EXPECT_EQ(w->Text1[0]->text(), "");
    msgs->clear();
    Click(w->Command3);
    EXPECT_EQ(msgs->texts(), QStringList({"请先在列表中选择要删除的对应科目"}));
    // A delete of a mapping removed elsewhere after it was shown.
    ClickCell(w->MSFlexGrid1, 1, 1);
    exec("DELETE FROM 收款年月性质对应科目设置");
    msgs->clear();
    Click(w->Command3);
    // Two messages appear: the delete question, then the report that the row had already gone.
    // After that the grid is re-read and holds only its header.
    EXPECT_EQ(msgs->shown().size(), 2);
    EXPECT_EQ(msgs->last(), "该对应科目已被删除，没有删除任何记录！");
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
}

// Choosing another class and back: the boxes never show a mapping that no row highlights.
TEST_F(PeriodMappingTest, SwitchingTheClassAwayAndBackShowsNoUnhighlightedMapping)
{
    mapping("2", "物业费", "收历年", "600101");
    mapping("10", "电梯费", "收当年", "600102");
    mapping("3", "停车费", "收当年", "600102");
    frm收款年月性质对应科目设置* w = open();
    chooseClass(w, "日常收费");
    // Row 1 is item 10, because 电梯费 sorts before 物业费.
    ClickCell(w->MSFlexGrid1, 1, 1);  // (10, 收当年)
    ASSERT_EQ(w->Combo1->currentText(), "10 电梯费");
    // The same class again: the mapping stays shown and highlighted.
    chooseClass(w, "日常收费");
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), 1);
    EXPECT_EQ(w->Combo1->currentText(), "10 电梯费");
    EXPECT_EQ(w->Text1[0]->text(), "600102");

    chooseClass(w, "停车收费");
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), -1);
    EXPECT_EQ(w->Text1[0]->text(), "");
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    chooseClass(w, "日常收费");
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), -1);
    EXPECT_EQ(w->Text1[0]->text() + w->Text1[1]->text(), "");
    EXPECT_EQ(w->Command1->text(), "新增");
    // 确定 and 删除 with nothing shown say why and write nothing.
    fill(w, 0, 0, "2203", "预收账款");
    Click(w->Command2);
    Click(w->Command3);
    EXPECT_EQ(msgs->texts(), QStringList({"请先在列表中选择要修改的对应科目", "请先在列表中选择要删除的对应科目"}));
    EXPECT_EQ(count("收款年月性质对应科目设置", "对应科目代号='2203'"), 0);
    EXPECT_EQ(count("收款年月性质对应科目设置"), 3);
    // Keys show what a click shows.
    w->MSFlexGrid1->setFocus();
    // For each row reached by the arrow keys, the row's hidden item code and its subject code must
    // match Combo1's data and the code box.
    ExpectRowKeysShowTheRow(w->MSFlexGrid1, [&](int row) { return w->MSFlexGrid1->TextMatrix(row, 5) + "|" + w->MSFlexGrid1->TextMatrix(row, 3); },
                            [&] { return w->Combo1->currentData().toString() + "|" + w->Text1[0]->text(); });
}

TEST_F(PeriodMappingTest, SelectingAMappingFindsItsOwnItemEvenBesideOneOfTheSameName)
{
    // Code 11 shares the name 物业费 with code 2, which comes first in Combo1, so the selection has
    // to match by code rather than by name.
    mapping("11", "物业费", "收当年", "600101");
    frm收款年月性质对应科目设置* w = open();
    chooseClass(w, "日常收费");
    ClickCell(w->MSFlexGrid1, 1, 1);
    EXPECT_EQ(w->Combo1->currentText(), "11 物业费");
    EXPECT_TRUE(w->Option1[1]->isChecked());
    Type(w->Text1[1], "物业管理费收入");
    Click(w->Command2);
    // The save keeps item 11 instead of switching to the earlier entry with the same name.
    EXPECT_EQ(scalar("select 收费项目代号 from 收款年月性质对应科目设置").toString(), "11");
}

TEST_F(PeriodMappingTest, DeleteRemovesTheChosenMappingAfterAQuestion)
{
    mapping("2", "物业费", "收当年", "600101");
    mapping("2", "物业费", "收历年", "600101");
    frm收款年月性质对应科目设置* w = open();
    chooseClass(w, "日常收费");
    ClickCell(w->MSFlexGrid1, 2, 1);
    // The no answers only the first question; the second click goes ahead and deletes.
    msgs->answer(vb::vbNo);
    Click(w->Command3);
    // The question names the item and the nature of the selected row 2.
    EXPECT_EQ(msgs->last(), "是否要删除“物业费 收历年”的对应科目设置？");
    EXPECT_EQ(count("收款年月性质对应科目设置"), 2);
    Click(w->Command3);
    EXPECT_EQ(count("收款年月性质对应科目设置"), 1);
    EXPECT_EQ(scalar("select 性质 from 收款年月性质对应科目设置").toString(), "收当年");
    EXPECT_EQ(grid(w), QStringList({"物业费|收当年|600101|物业管理费收入|2"}));
    // Once its row is deleted, the window returns to add mode.
    EXPECT_EQ(w->Command1->text(), "取消");
}

TEST_F(PeriodMappingTest, ThePickerFillsBothBoxesAndCancelWritesNothing)
{
    frm收款年月性质对应科目设置* w = open();
    // The callback runs on the next modal dialog before Click returns, so its assertions see the
    // picker while it is open.
    modal->then([](QWidget* p) {
        auto* picker = dynamic_cast<frm会计科目浏览*>(p);
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->Tag, "年月性质");
        EXPECT_EQ(picker->TreeView1->SelectedItem(), nullptr);
        // Tree node keys are the subject code after a "$". Command1 accepts the choice, and both
        // boxes are filled from it.
        ClickNode(picker->TreeView1, picker->TreeView1->NodeByKey("$2203"));
        Click(picker->Command1);
    });
    Click(w->Command5);
    EXPECT_EQ(w->Text1[0]->text(), "2203");
    EXPECT_EQ(w->Text1[1]->text(), "预收账款");
    modal->then([](QWidget* p) {
        auto* picker = dynamic_cast<frm会计科目浏览*>(p);
        // It opens on the subject the boxes hold.
        EXPECT_EQ(TreeView::Key(picker->TreeView1->SelectedItem()), "$2203");
        ClickNode(picker->TreeView1, picker->TreeView1->NodeByKey("$600102"));
        // Command2 closes the picker without a choice, so the boxes keep 2203.
        Click(picker->Command2);
    });
    Click(w->Command5);
    EXPECT_EQ(w->Text1[0]->text(), "2203");
    EXPECT_EQ(modal->shownCount(), 2);
}

TEST_F(PeriodMappingTest, DemoMappingsOpenFromTheMenu)
{
    // Both seeded tables are emptied so that only the demo data is present when it loads.
    exec("DELETE FROM SetupSFXM");
    exec("DELETE FROM 财务科目");
    loadDemo();
    auto* w = dynamic_cast<frm收款年月性质对应科目设置*>(FindWindowBinding("收费年月性质对应科目设置")->open());
    chooseClass(w, "日常收费");
    // The demo holds at least three mappings in 日常收费, and opening them shows no message.
    EXPECT_GE(w->MSFlexGrid1->Rows() - 1, 3);
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(PeriodMappingTest, AListedClassShowsNoMappingAndAChangeWritesOnlyTheOneShown)
{
    mapping("2", "物业费", "收当年", "600101");
    mapping("10", "电梯费", "收历年", "600102");
    mapping("3", "停车费", "收当年", "600102");
    frm收款年月性质对应科目设置* w = open();
    chooseClass(w, "日常收费");
    // Choosing a class highlights no row, so nothing is shown for editing yet.
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), -1);
    ClickCell(w->MSFlexGrid1, 1, 1);
    ASSERT_EQ(w->Text1[0]->text(), "600102");
    ASSERT_EQ(w->Command1->text(), "新增");

    // Another class: its last mapping is neither highlighted nor changed by 确定.
    chooseClass(w, "停车收费");
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), -1);
    fill(w, 0, 0, "600101", "物业管理费收入");
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "请先在列表中选择要修改的对应科目");
    // The 停车收费 mapping keeps its subject 600102, since no row was chosen.
    EXPECT_EQ(count("收款年月性质对应科目设置", "收费项目代号 = '3' and 性质 = '收当年' and 对应科目代号 = '600102'"), 1);

    // Chosen by the keys, the mapping is shown and written.
    chooseClass(w, "日常收费");
    ClickCell(w->MSFlexGrid1, 1, 1);
    // Down moves from row 1 to row 2, item 2, and shows it as a click on that row would.
    QTest::keyClick(w->MSFlexGrid1, Qt::Key_Down);
    EXPECT_EQ(w->Text1[0]->text(), "600101");
    Type(w->Text1[0], "2203");
    Type(w->Text1[1], "预收账款");
    Click(w->Command2);
    EXPECT_EQ(count("收款年月性质对应科目设置", "收费项目代号 = '2' and 对应科目代号 = '2203'"), 1);
    // Item 10's row, shown before the key press, is not written.
    EXPECT_EQ(count("收款年月性质对应科目设置", "收费项目代号 = '10' and 对应科目代号 = '600102'"), 1);
}

// An item stored as " 1" is another item than "1": a mapping of it is its own, and choosing
// it on another item's row stores and shows that item, never the other's code under its name.
TEST_F(PeriodMappingTest, AnItemWhoseCodeHasABlankBeforeItIsAnotherItem)
{
    exec("INSERT INTO SetupSFXM (DH, XM, 收费类别) VALUES (' 1', '绿化非', '日常收费'), ('1', '物业管理费', '日常收费')");
    mapping("1", "物业管理费", "收当年", "600101");
    frm收款年月性质对应科目设置* w = open();
    chooseClass(w, "日常收费");
    // findData matches the code stored as Combo1's item data, so " 1" and "1" are separate
    // entries.
    const int green = w->Combo1->findData(" 1");
    ASSERT_GE(green, 0);
    EXPECT_EQ(w->Combo1->itemText(green), " 1 绿化非");
    // Nature 1 is 收当年. This adds a mapping for " 1" even though item "1" already has the same
    // nature and subject.
    fill(w, green, 1, "600101", "物业管理费收入");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList());
    EXPECT_EQ(count("收款年月性质对应科目设置", "收费项目代号 = ' 1' AND 收费项目名称 = '绿化非' AND 性质 = '收当年'"), 1);

    // The row of item "1" is found by hidden column 5; the new " 1" row is in the grid too.
    int own = 0;
    for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
        if (w->MSFlexGrid1->TextMatrix(r, 5) == "1")
            own = r;
    ASSERT_GT(own, 0);
    const QVariant id = w->MSFlexGrid1->RowData(own);
    ClickCell(w->MSFlexGrid1, own, 1);
    // Moving the "1" row to item " 1" with nature 收历年 must change that same ID. The grid row and
    // Combo1 then show " 1" with its own name.
    w->Combo1->setCurrentIndex(green);
    w->Option1[0]->setChecked(true);
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList());
    EXPECT_EQ(scalar("select 收费项目代号 || '|' || 收费项目名称 || '|' || 性质 from 收款年月性质对应科目设置 where ID = ?", {id}).toString(),
              " 1|绿化非|收历年");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(own, 1) + "|" + w->MSFlexGrid1->TextMatrix(own, 5), "绿化非| 1");
    EXPECT_EQ(w->Combo1->currentData().toString(), " 1");
}
