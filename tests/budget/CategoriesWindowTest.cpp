/*
 * Tests the budget adjustment category window on the demo data: the load, the name checks on add
 * and change, delete with its prompt and renumbering, and the refusal to delete a category that an
 * adjustment path names. SetUp loads the demo company, and each open() builds a fresh window that
 * deletes itself on close. Closing and then reopening is how a test sees the window load again
 * after changing the table. names() reads the table in ID order, so the newest add comes last. A
 * NULL 说明 is written as <null>, so it can be told apart from an empty text.
 */
#include "support/Fixture.h"
#include "support/Gestures.h"

#include "budget/frm预算调整科目类别设置.h"

using namespace testsupport;

namespace {

// The grid's current row, -1 for none.
int CurrentRowOf(FlexGrid* grid)
{
    // An invalid index counts as no row, and so does a header row. With FixedRows 1 and current
    // row 0 the result is -1.
    const QModelIndex current = grid->currentIndex();
    return current.isValid() && current.row() >= grid->FixedRows() ? current.row() : -1;
}

class CategoriesTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since loadDemo() writes into the database that it
        // prepares.
        DbTest::SetUp();
        loadDemo();
    }
    frm预算调整科目类别设置* open()
    {
        w = new frm预算调整科目类别设置;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        w->activateWindow();
        QApplication::processEvents();
        return w;
    }
    // The QPointer turns null once WA_DeleteOnClose has deleted the window. A test that closes its
    // own window therefore leaves nothing for TearDown to close.
    void TearDown() override
    {
        if (w)
            w->close();
        DbTest::TearDown();
    }
    QStringList names()
    {
        QStringList out;
        for (const auto& r : rows("SELECT 科目类别, 说明 FROM 预算调整科目类别 ORDER BY ID"))
            out << Db::Text(r, "科目类别") + "/" + (Db::IsNull(r, "说明") ? QString("<null>") : Db::Text(r, "说明"));
        return out;
    }
    QPointer<frm预算调整科目类别设置> w;
};

}  // namespace

TEST_F(CategoriesTest, LoadsTheCategoriesWithNothingSelected)
{
    open();
    EXPECT_EQ(w->Caption(), "预算调整科目类别设置");
    // There are four rows: the header row plus the three demo categories.
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 4);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 1), "管理费用类");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 2), "");
    EXPECT_FALSE(w->Command4->isEnabled());
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_TRUE(w->Text1[0]->text().isEmpty());

    // Reopening on an empty table leaves only the header row, and the window starts in adding
    // mode, with Command1 reading 取消.
    exec("DELETE FROM 预算调整科目类别");
    w->close();
    open();
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_FALSE(w->Command4->isEnabled());
}

TEST_F(CategoriesTest, AddAndChangeRefuseEmptyAndTakenNames)
{
    open();
    Click(w->Command1);
    struct Case {
        const char* name;
        const char* message;
    };
    // The first case is an empty name and the second a name another category already has. Each
    // must raise exactly one message with icon 0.
    for (const Case& k : {Case{"", "请输入科目类别"}, Case{"收入类", "收入类科目类别已经设置"}}) {
        msgs->clear();
        Type(w->Text1[0], k.name);
        Click(w->Command2);
        EXPECT_EQ(msgs->texts(), QStringList({k.message}));
        EXPECT_EQ(msgs->shown()[0].icon(), 0);
    }
    msgs->clear();
    Type(w->Text1[0], "其他类");
    // An empty description is stored as NULL, which names() shows as <null>.
    Type(w->Text1[1], "");
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(names().last(), "其他类/<null>");
    // The new category lands in row 4, after the header and the three stored ones.
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(4, 1), "其他类");
    EXPECT_TRUE(w->Command4->isEnabled());
    EXPECT_EQ(w->Command1->text(), "新增");

    // A change is checked like an add; its own name passes.
    ClickCell(w->MSFlexGrid1, 2, 1);
    EXPECT_EQ(w->Text1[0]->text(), "收入类");
    // A change is refused a name that another row holds. The row's own name, 收入类, is accepted
    // further down.
    for (const Case& k : {Case{"", "请输入科目类别"}, Case{"管理费用类", "管理费用类科目类别已经设置"}}) {
        msgs->clear();
        Type(w->Text1[0], k.name);
        Click(w->Command2);
        EXPECT_EQ(msgs->texts(), QStringList({k.message}));
    }
    Type(w->Text1[0], "收入类");
    Type(w->Text1[1], "物业与停车收入");
    Click(w->Command2);
    EXPECT_EQ(names()[1], "收入类/物业与停车收入");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 2), "物业与停车收入");
}

TEST_F(CategoriesTest, DeleteAsksRenumbersAndEndsInAddingModeWhenNoneIsLeft)
{
    // This test needs every category deletable, so the paths that would block a delete are removed
    // first.
    exec("DELETE FROM 预算调整审批路径设置");  // no path names a category here
    open();
    ClickCell(w->MSFlexGrid1, 2, 1);
    msgs->answer(vb::vbNo);
    Click(w->Command4);
    EXPECT_EQ(msgs->last(), "确认删除“收入类”科目类别?");
    EXPECT_EQ(names().size(), 3);
    // This second click deletes, so the No given above governed only the first prompt.
    Click(w->Command4);
    EXPECT_EQ(names(), QStringList({"管理费用类/6602 下的费用科目", "财务费用类/手续费与利息"}));
    // Column 0 is renumbered after the delete: 财务费用类 moves up from row 3 to row 2 and now reads 2.
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 0), "2");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 1), "财务费用类");
    // Deleting row 1 twice removes the last two categories.
    for (int i = 0; i < 2; ++i) {
        ClickCell(w->MSFlexGrid1, 1, 1);
        Click(w->Command4);
    }
    EXPECT_TRUE(names().isEmpty());
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_FALSE(w->Command4->isEnabled());
}

TEST_F(CategoriesTest, ChangeAndDeleteActOnlyOnTheCategoryShown)
{
    exec("DELETE FROM 预算调整审批路径设置");  // no path names a category here
    open();
    const QStringList before = names();
    // Right after the load nothing is shown: a typed name changes no category.
    Type(w->Text1[0], "改名类");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"请先选择科目类别"}));
    EXPECT_EQ(names(), before);
    // After the load no row is current, so the typed name had no category to change.
    EXPECT_EQ(CurrentRowOf(w->MSFlexGrid1), -1);

    // After a delete the neighbour is not shown, so neither change nor delete reaches it.
    ClickCell(w->MSFlexGrid1, 2, 1);
    Click(w->Command4);
    EXPECT_EQ(names().size(), 2);
    EXPECT_TRUE(w->Text1[0]->text().isEmpty());
    EXPECT_EQ(CurrentRowOf(w->MSFlexGrid1), -1);
    // After a delete nothing is shown, so both buttons are refused with the same message, and the
    // neighbour 财务费用类 keeps its name.
    for (QPushButton* b : {w->Command2, w->Command4}) {
        msgs->clear();
        Type(w->Text1[0], "改名类");
        Click(b);
        EXPECT_EQ(msgs->texts(), QStringList({"请先选择科目类别"})) << b->objectName().toStdString();
    }
    EXPECT_EQ(names(), QStringList({"管理费用类/6602 下的费用科目", "财务费用类/手续费与利息"}));
}

// A category an adjustment path names (in force or ended) stays, and the window says where
// it is named; the path keeps a category that exists.
TEST_F(CategoriesTest, ACategoryAPathNamesIsKept)
{
    open();
    // Both demo rows are named by an adjustment path, so each is refused with the same message.
    for (int row : {1, 2}) {  // 管理费用类 (TZ02), 收入类 (TZ09, ended)
        msgs->clear();
        ClickCell(w->MSFlexGrid1, row, 1);
        Click(w->Command4);
        EXPECT_EQ(msgs->texts(), QStringList({"该科目类别还在以下设置中使用，不能删除：\r\n预算调整审批路径"})) << row;
    }
    EXPECT_EQ(names().size(), 3);
    // Named nowhere: asked, then deleted.
    ClickCell(w->MSFlexGrid1, 3, 1);
    Click(w->Command4);
    // Only 财务费用类 is gone. 收入类 keeps its demo description, which is NULL.
    EXPECT_EQ(names(), QStringList({"管理费用类/6602 下的费用科目", "收入类/<null>"}));
}
