/*
 * Drives the form that edits rows of table FWXZK with simulated clicks and typing, then checks
 * both the list on screen and the table itself. Each test seeds rows with nature(), opens the form
 * with open(), and acts through select() on List9, Command3D16 (which toggles between 新增 and 取消),
 * SSCommand2 to save and Command3D18 to delete. Results are compared as code|name strings, taken
 * from the two boxes by boxes() and from the table by stored(). The recorded messages are checked
 * for text, title, buttons and icon. Some tests drop the table or write through a second
 * connection to make a save or delete meet changed data.
 */
#include "support/Fixture.h"
#include "support/ColumnBoxes.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"

#include "organisation/frm房屋性质设置.h"
#include "app/WindowTable.h"

using namespace testsupport;

namespace {

// Helpers read and write FWXZK directly, so what a test expects does not depend on the form's own
// queries.
class HouseNatureTest : public DbTest {
protected:
    // The name is a QVariant so that a test can store a null name, as the delete test does with
    // Db::Null(). FWXZ_ID is not set here, and stored() orders by it.
    void nature(const QString& code, const QVariant& name)
    {
        exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES (?, ?)", {code, name});
    }
    frm房屋性质设置* open()
    {
        frm房屋性质设置* w = OpenForm<frm房屋性质设置>();
        w->activateWindow();
        return w;
    }
    static void select(frm房屋性质设置* w, int row)
    {
        // The click lands on the centre of the item's rectangle in the viewport rather than
        // setting currentRow, so the form's own click handling is what fills the boxes.
        QListWidgetItem* item = w->List9->item(row);
        QTest::mouseClick(w->List9->viewport(), Qt::LeftButton, {}, w->List9->visualItemRect(item).center());
    }
    // An empty pair reads "|", which has the same shape as a row from stored().
    static QString boxes(frm房屋性质设置* w) { return w->Text7[0]->text() + "|" + w->Text7[1]->text(); }
    QStringList stored()
    {
        QStringList out;
        // Ordering by FWXZ_ID keeps the rows in the order they were inserted, so an added row is
        // expected last whatever its code.
        for (const Db::Row& r : rows("select FWXZ_DH, FWXZ_XZ from FWXZK order by FWXZ_ID"))
            out << Db::Text(r, "FWXZ_DH") + "|" + Db::Text(r, "FWXZ_XZ");
        return out;
    }
};
}  // namespace

TEST_F(HouseNatureTest, OpensFromTheMenuOrderedByCodeAsTextWithTheFirstShown)
{
    // The demo data lists its codes in text order, so "10" comes before "9", and the first row is
    // current when the form opens.
    loadDemo();
    const WindowBinding* b = FindWindowBinding("房屋性质设置");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->busyPointer);
    EXPECT_EQ(b->placement, Placement::Child);
    auto* w = dynamic_cast<frm房屋性质设置*>(b->open());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Caption(), "房屋性质设置");
    const QStringList items = ListTexts(w->List9);
    ASSERT_EQ(items.size(), 5);
    EXPECT_TRUE(items[0].startsWith("01 ") && items[1].startsWith("02 ") && items[2].startsWith("03 "));
    EXPECT_TRUE(items[3].startsWith("10 ") && items[4].startsWith("9 ")) << "10 sorts before 9";
    EXPECT_EQ(w->List9->currentRow(), 0);
    EXPECT_EQ(w->Text7[0]->text(), "01");
    EXPECT_EQ(w->Command3D16->text(), "新增");
    EXPECT_EQ(w->Text7Tag[0], "FWXZ_dh");
    EXPECT_EQ(w->Text7Tag[1], "FWXZ_xz");
    // Opening the form must not show any message box.
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(HouseNatureTest, AddAppendsAtTheEndAndSelectsIt)
{
    // Codes 1 and 3 are seeded and then 2 is added. The new row goes last in both the table and
    // the list instead of being sorted in, and the blanks around its name are not stored.
    nature("1", "住宅");
    nature("3", "商铺");
    frm房屋性质设置* w = open();
    Click(w->Command3D16);
    EXPECT_EQ(w->Command3D16->text(), "取消");
    EXPECT_EQ(boxes(w), "|");
    Type(w->Text7[0], "2");
    Type(w->Text7[1], " 写字楼 ");
    Click(w->SSCommand2);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(stored(), QStringList({"1|住宅", "3|商铺", "2|写字楼"}));  // without the blanks around it
    EXPECT_EQ(ListTexts(w->List9), QStringList({"1 住宅", "3 商铺", "2 写字楼"}));
    EXPECT_EQ(w->List9->currentRow(), 2);
    EXPECT_EQ(w->Command3D16->text(), "新增");
    EXPECT_EQ(boxes(w), "2|写字楼");

    // 取消 shows the selected nature again.
    Click(w->Command3D16);
    Click(w->Command3D16);
    EXPECT_EQ(boxes(w), "2|写字楼");
}

TEST_F(HouseNatureTest, SaveChecksAreWarningsAndNothingIsWritten)
{
    nature("1", "住宅");
    nature("3", "商铺");
    nature("5", "A去");
    frm房屋性质设置* w = open();
    // When add is set, 新增 is pressed before typing. Otherwise the typed values edit row 0, which
    // is code 1 住宅.
    struct Case {
        bool add;
        QString code, name, message;
    };
    const QVector<Case> cases = {
        {true, "", "车位", "请输入代号及性质！"},
        {true, "4", "", "请输入代号及性质！"},
        {true, "3", "车位", "代号重复，请重新输入！"},
        {false, "3", "住宅", "代号重复，请重新输入！"},  // changing 1 into another's code
        // The note asks for names that are there and not repeated.
        {true, "4", "   ", "请输入代号及性质！"},
        {true, "4", "商铺", "性质重复，请重新输入！"},
        {true, "4", "商铺 ", "性质重复，请重新输入！"},
        {false, "1", "商铺", "性质重复，请重新输入！"},  // changing 1 into another's name
        // Full-width letters are the same name to the production database, as case is.
        {true, "4", "Ａ去", "性质重复，请重新输入！"},
        {true, "4", "ａ去　", "性质重复，请重新输入！"},
        {false, "1", "Ａ去", "性质重复，请重新输入！"},
    };
    // Each case starts from row 0 with no messages. A case that added presses 取消 at the end so the
    // next case starts in edit mode. The three seeded rows must stay unchanged every time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        msgs->clear();
        select(w, 0);
        if (c.add)
            Click(w->Command3D16);
        Type(w->Text7[0], c.code);
        Type(w->Text7[1], c.name);
        Click(w->SSCommand2);
        // ASSERT_EQ stops the case unless exactly one message was shown, and the first() calls
        // below depend on that.
        ASSERT_EQ(msgs->texts(), QStringList({c.message}));
        EXPECT_EQ(msgs->shown().first().title, "警告");
        EXPECT_EQ(msgs->shown().first().icon(), 0);
        EXPECT_EQ(stored(), QStringList({"1|住宅", "3|商铺", "5|A去"}));
        if (c.add)
            Click(w->Command3D16);
    }
}

// Full-width forms are the code the user means, for the duplicate test as for the row; a
// stored code the box still shows is written back as it is.
TEST_F(HouseNatureTest, FullWidthCodesAreStoredHalfWidthAndStoredCodesKept)
{
    // The full-width １ collides with the stored 1. The full-width ２ followed by an ideographic
    // space is stored as plain 2.
    nature("1", "住宅");
    nature("７", "车位");
    frm房屋性质设置* w = open();
    Click(w->Command3D16);
    Type(w->Text7[0], "１");
    Type(w->Text7[1], "别墅");
    Click(w->SSCommand2);
    EXPECT_EQ(msgs->texts(), QStringList({"代号重复，请重新输入！"}));
    msgs->clear();
    Type(w->Text7[0], "２　");
    Click(w->SSCommand2);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(stored(), QStringList({"1|住宅", "７|车位", "2|别墅"}));
    EXPECT_EQ(boxes(w), "2|别墅");

    // Row 1 is still the ７ row because the added row was appended at the end. Editing only its
    // name must write the full-width code back unchanged.
    select(w, 1);
    ASSERT_EQ(boxes(w), "７|车位");
    Type(w->Text7[1], "地下车位");
    Click(w->SSCommand2);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(stored(), QStringList({"1|住宅", "７|地下车位", "2|别墅"}));
}

TEST_F(HouseNatureTest, EditChangesTheSelectedNatureInPlace)
{
    nature("1", "住宅");
    nature("3", "商铺");
    frm房屋性质设置* w = open();
    // Row 1 is code 3. The name is saved first and then the code, and both saves must update that
    // same row.
    select(w, 1);
    Type(w->Text7[1], "商业用房");
    Click(w->SSCommand2);
    Type(w->Text7[0], "5");
    Click(w->SSCommand2);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(stored(), QStringList({"1|住宅", "5|商业用房"}));
    EXPECT_EQ(ListTexts(w->List9), QStringList({"1 住宅", "5 商业用房"}));
    // A further edit acts on the renamed nature, not on the code it had.
    Type(w->Text7[1], "商铺");
    Click(w->SSCommand2);
    EXPECT_EQ(stored(), QStringList({"1|住宅", "5|商铺"}));
}

TEST_F(HouseNatureTest, DeleteAsksAndNoKeepsEverythingAndANullNameShowsEmpty)
{
    nature("1", "住宅");
    nature("2", Db::Null());
    frm房屋性质设置* w = open();
    select(w, 1);
    EXPECT_EQ(ListTexts(w->List9).value(1), "2 ");
    EXPECT_EQ(boxes(w), "2|");

    // The next prompt is answered No. The prompt text is 确信要删除 followed by the list text "2 ", so
    // the null name shows as nothing.
    msgs->answer(vb::vbNo);
    Click(w->Command3D18);
    ASSERT_EQ(msgs->texts(), QStringList({"确信要删除2 "}));
    EXPECT_EQ(msgs->shown().first().buttons(), vb::vbYesNo);
    EXPECT_EQ(msgs->shown().first().icon(), vb::vbExclamation);
    EXPECT_EQ(msgs->shown().first().title, ProgramTitle());
    EXPECT_EQ(count("FWXZK"), 2);
    EXPECT_EQ(w->List9->count(), 2);

    // This time the row is deleted, which leaves no current row and both boxes empty.
    Click(w->Command3D18);
    EXPECT_EQ(stored(), QStringList({"1|住宅"}));
    EXPECT_EQ(ListTexts(w->List9), QStringList({"1 住宅"}));
    EXPECT_EQ(w->List9->currentRow(), -1);
    EXPECT_EQ(boxes(w), "|");
    // Edit mode with nothing selected: 确定 writes nothing and says to press 新增.
    msgs->clear();
    Type(w->Text7[0], "7");
    Type(w->Text7[1], "仓库");
    Click(w->SSCommand2);
    EXPECT_EQ(msgs->texts(), QStringList({"没有选中要修改的房屋性质，新增房屋性质请先按“新增”！"}));
    EXPECT_EQ(count("FWXZK"), 1);
    // After 新增 the same entry is added.
    Click(w->Command3D16);
    Type(w->Text7[0], "7");
    Type(w->Text7[1], "仓库");
    Click(w->SSCommand2);
    EXPECT_EQ(stored(), QStringList({"1|住宅", "7|仓库"}));
}

TEST_F(HouseNatureTest, ANatureRemovedElsewhereIsSaidSoOnEditAndDelete)
{
    nature("1", "住宅");
    nature("2", "商铺");
    frm房屋性质设置* w = open();
    select(w, 1);
    // The row is removed behind the form after it was selected. The save must report this and
    // change nothing, and the delete still asks first and then reports the row gone.
    exec("DELETE FROM FWXZK WHERE FWXZ_DH = '2'");
    Type(w->Text7[1], "商业");
    Click(w->SSCommand2);
    EXPECT_EQ(msgs->texts(), QStringList({"该房屋性质已被删除，没有修改任何记录！"}));
    EXPECT_EQ(stored(), QStringList({"1|住宅"}));
    msgs->clear();
    Click(w->Command3D18);
    EXPECT_EQ(msgs->texts(), QStringList({"确信要删除2 商铺", "该房屋性质已被删除！"}));
}

TEST_F(HouseNatureTest, AStatementErrorOnSaveIsReportedAsTheProcedure)
{
    nature("1", "住宅");
    frm房屋性质设置* w = open();
    // With the table dropped, the save's statements fail. The single message's first line must end
    // with the handler name.
    exec("DROP TABLE FWXZK");
    Click(w->Command3D16);
    Type(w->Text7[0], "2");
    Type(w->Text7[1], "车库");
    Click(w->SSCommand2);
    ASSERT_EQ(msgs->shown().size(), 1);
    // section("\n", 0, 0) keeps only the first line of the message.
    EXPECT_TRUE(msgs->last().section("\n", 0, 0).trimmed().endsWith(" SSCommand2_Click")) << msgs->last().toStdString();
    EXPECT_EQ(msgs->shown().first().icon(), 0);
}

TEST_F(HouseNatureTest, NewHighlightsNothingAndCancelShowsTheNatureAgain)
{
    nature("1", "住宅");
    nature("2", "商铺");
    frm房屋性质设置* w = open();
    select(w, 1);
    Click(w->Command3D16);
    // Pressing 新增 clears both the current row and the selection. Pressing 取消 brings back row 1 and
    // its values.
    EXPECT_EQ(w->List9->currentRow(), -1);
    EXPECT_TRUE(w->List9->selectedItems().isEmpty());
    EXPECT_EQ(boxes(w), "|");
    Click(w->Command3D16);
    EXPECT_EQ(w->List9->currentRow(), 1);
    EXPECT_EQ(boxes(w), "2|商铺");
}

TEST_F(HouseNatureTest, ACodeStoredAtAnotherConsoleMeanwhileGetsTheWindowsMessage)
{
    nature("1", "住宅");
    nature("2", "商铺");
    frm房屋性质设置* w = open();
    select(w, 1);
    Type(w->Text7[0], "5");
    // A second handle on the same database file, dbPath(), standing for another console.
    OtherAdmin other(dbPath());
    // Between the window's checks and its write, which holds the write lock from its start.
    BeforeStatement hook("SELECT [FWXZ_XZ]",
                         [&] { other.exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('5', '车位')"); });
    // The hook inserts code 5 from the other handle just before the statement that begins SELECT
    // [FWXZ_XZ]. The save must then give the duplicate-code message.
    Click(w->SSCommand2);
    EXPECT_TRUE(hook.fired());
    EXPECT_EQ(msgs->texts(), QStringList({"代号重复，请重新输入！"}));
    EXPECT_EQ(stored(), QStringList({"1|住宅", "2|商铺", "5|车位"}));
    // The boxes keep what was typed: the new code 5 with the row's old name.
    EXPECT_EQ(boxes(w), "5|商铺");
}

TEST_F(HouseNatureTest, BoxesTakeNoMoreThanTheirColumnsHold)
{
    frm房屋性质设置* w = open();
    // Each box is checked against the FWXZK column it edits.
    ExpectBoxHoldsColumn(w->Text7[0], "FWXZK", "FWXZ_DH");
    ExpectBoxHoldsColumn(w->Text7[1], "FWXZK", "FWXZ_XZ");
}

// A name another console stored after the list was read is refused like a listed one.
TEST_F(HouseNatureTest, ANameStoredAtAnotherConsoleMeanwhileGetsTheWindowsMessage)
{
    nature("1", "住宅");
    frm房屋性质设置* w = open();
    Click(w->Command3D16);
    Type(w->Text7[0], "2");
    Type(w->Text7[1], "车位");
    OtherAdmin other(dbPath());
    // 车位 is stored under code 7 just before the name query runs. The duplicate-name check must
    // catch it even though the list read at opening did not contain it.
    BeforeStatement hook("SELECT [FWXZ_XZ]", [&] { other.exec("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES ('7', '车位')"); });
    Click(w->SSCommand2);
    EXPECT_TRUE(hook.fired());
    EXPECT_EQ(msgs->texts(), QStringList({"性质重复，请重新输入！"}));
    EXPECT_EQ(stored(), QStringList({"1|住宅", "7|车位"}));
}
