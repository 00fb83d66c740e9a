/*
 * Exercises the payment-method window on a DbTest database seeded with subject 6603 and a
 * terminated child, 660301. method() inserts rows into 收款方式列表. row() reads grid columns 0 to 5,
 * and stored() reads back the fee flag, rate, subject and remark of one method. Tests drive
 * Command1 (新增 or 取消), Command2 (save), Command3 (delete) and Command4, which shows the subject
 * tree, then check the messages, the grid and the table. OtherAdmin opens a second connection to
 * the same database file to make changes the window has not read.
 */
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"

#include "accounting/frm收费方式设置.h"
#include "app/WindowTable.h"

using namespace testsupport;

namespace {

class PaymentMethodTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('6603', '财务费用')");
        // 660301 is terminated but still shows as a fee subject. Its parent 6603 gives the tree a
        // node that can be expanded.
        exec("INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号, 终止日期) VALUES ('660301', '手续费', '6603', '2023-12-31 00:00:00')");
    }
    // fee is the 手续费 flag as an integer. rate, subject and remark may be Db::Null().
    void method(const QString& name, int fee, const QVariant& rate, const QVariant& subject, const QVariant& remark = Db::Null())
    {
        exec("INSERT INTO 收款方式列表 (收款方式, 手续费, 费率, 对应科目, 备注) VALUES (?, ?, ?, ?, ?)",
             {name, fee, rate, subject, remark});
    }
    frm收费方式设置* open()
    {
        frm收费方式设置* w = OpenForm<frm收费方式设置>();
        w->activateWindow();
        return w;
    }
    static QStringList row(frm收费方式设置* w, int r)
    {
        QStringList out;
        for (int c = 0; c < 6; ++c)
            out << w->MSFlexGrid2->TextMatrix(r, c);
        return out;
    }
    // Returns an empty list when no method has that name. Otherwise null fields become "<null>",
    // so they can be told apart from the empty remark that a modify writes.
    QStringList stored(const QString& name)
    {
        const auto rs = rows("select 手续费, 费率, 对应科目, 备注 from 收款方式列表 where 收款方式 = ?", {name});
        if (rs.isEmpty())
            return {};
        QStringList out;
        for (int c = 0; c < 4; ++c)
            out << (rs[0].value(c).isNull() ? "<null>" : Db::Text(rs[0], rs[0].fieldName(c)));
        return out;
    }
};
}  // namespace

TEST_F(PaymentMethodTest, OpensFromItsCommandListingByIdWithSubjectTexts)
{
    method("支票", 0, Db::Null(), Db::Null());
    method("POS刷卡", 1, 0.6, "660301", "银联");
    method("网银", 1, 0.3, "9999");  // not a subject
    const WindowBinding* b = FindWindowBinding("收费方式设置");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->busyPointer);
    auto* w = dynamic_cast<frm收费方式设置*>(b->open());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Caption(), "收款方式设置");
    // Three methods plus the header row.
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 4);
    // Column 0 numbers the rows from 1 in ID order. A method with no fee shows empty fee, rate and
    // subject cells.
    EXPECT_EQ(row(w, 1), QStringList({"1", "支票", "", "", "", ""}));
    // A fee of 1 shows as 有, and the subject shows as code and name, even for the terminated
    // 660301.
    EXPECT_EQ(row(w, 2), QStringList({"2", "POS刷卡", "有", "0.6", "660301 手续费", "银联"}));  // terminated subject too
    // Subject 9999 is not in the chart, so its cell is empty.
    EXPECT_EQ(row(w, 3)[4], "");
    EXPECT_EQ(w->MSFlexGrid2->ColWidth(6), 0);
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(0, 4).trimmed(), "手续费对应科目");
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_FALSE(w->Command3->isEnabled());
    EXPECT_FALSE(w->Command4->isEnabled());
    // The rate and subject boxes stay read-only until the fee is checked, and the tree stays
    // hidden until Command4.
    EXPECT_TRUE(w->Text1[1]->isReadOnly() && w->Text1[2]->isReadOnly());
    EXPECT_FALSE(w->Label1[2]->isEnabled());
    EXPECT_FALSE(w->TreeView1->isVisible());
    EXPECT_TRUE(w->TreeView1->NodeByKey("$6603")->isExpanded());  // the tree is not collapsed
    EXPECT_EQ(w->StatusBar1->PanelText(1), "部门");
    EXPECT_EQ(w->StatusBar1->PanelText(2), "财务部 ");
    EXPECT_EQ(w->StatusBar1->PanelText(4), "财务经理 ");
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(PaymentMethodTest, AddWithAFeeStoresRateAndSubjectCodeAndSelectsTheSavedRow)
{
    method("现金", 0, Db::Null(), Db::Null());
    frm收费方式设置* w = open();
    Click(w->Command1);
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_FALSE(w->Command3->isEnabled());
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "请输入收款方式");
    // A name made only of blanks counts as no name.
    Type(w->Text1[0], "   ");
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "请输入收款方式");
    Type(w->Text1[0], "现金");
    Click(w->Command2);
    // The name is already listed, so the add is refused.
    EXPECT_EQ(msgs->last(), "“现金”收款方式已经设置");
    for (const ShownMessage& m : msgs->shown()) {
        EXPECT_EQ(m.icon(), 0);
        EXPECT_EQ(m.title, ProgramTitle());
    }

    Type(w->Text1[0], "POS刷卡");
    w->Check1->setChecked(true);
    EXPECT_FALSE(w->Text1[1]->isReadOnly());
    EXPECT_TRUE(w->Command4->isEnabled());
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "请输入费率和对应科目");
    // A valid subject is set each time, so only the rate fails. The bad inputs are plain text,
    // NaN, an exponent past the double range and a number with trailing text.
    for (const QString& bad : {"abc", "NaN", "1e999", "0.6x"}) {
        Type(w->Text1[1], bad);
        w->Text1[2]->setText("6603 财务费用");
        Click(w->Command2);
        EXPECT_EQ(msgs->last(), "请输入正确的手续费费率") << bad.toStdString();
    }
    EXPECT_EQ(count("收款方式列表"), 1);
    Type(w->Text1[1], "0.6");
    w->Text1[2]->clear();
    // Command4 shows the tree, and clicking a node hides it again and fills the box with "code
    // name".
    Click(w->Command4);
    EXPECT_TRUE(w->TreeView1->isVisible());
    ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$6603"));
    EXPECT_FALSE(w->TreeView1->isVisible());
    EXPECT_EQ(w->Text1[2]->text(), "6603 财务费用");
    msgs->clear();
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"新增成功"}));
    EXPECT_EQ(msgs->shown().first().title, "系统提示");
    EXPECT_EQ(msgs->shown().first().icon(), vb::vbInformation);
    // Only the subject code is stored, and a remark left empty is stored as null.
    EXPECT_EQ(stored("POS刷卡"), QStringList({"1", "0.6", "6603", "<null>"}));
    EXPECT_EQ(row(w, 2), QStringList({"2", "POS刷卡", "有", "0.6", "6603 财务费用", ""}));
    // The saved row is selected, in modify mode.
    EXPECT_EQ(w->MSFlexGrid2->Row(), 2);
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_TRUE(w->Text1[0]->isReadOnly());
    EXPECT_TRUE(w->Command3->isEnabled());

    // The name is the method's key: with blanks of either width around it, it is the same
    // method, refused as listed.
    const int methods = count("收款方式列表");
    Click(w->Command1);
    // A half-width leading blank and a full-width trailing blank are both stripped before the name
    // is compared.
    Type(w->Text1[0], " 现金　");
    msgs->clear();
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"“现金”收款方式已经设置"}));
    EXPECT_EQ(count("收款方式列表"), methods);
    // Full-width letters are the same method to the production database; the message quotes
    // the name as it would be stored.
    Type(w->Text1[0], "ＰＯＳ刷卡　");
    msgs->clear();
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"“ＰＯＳ刷卡”收款方式已经设置"}));
    EXPECT_EQ(count("收款方式列表"), methods);
}

TEST_F(PaymentMethodTest, ModifyWritesFeeAndRemarkByIdAndNeverTheName)
{
    method("POS刷卡", 1, 0.6, "660301");
    method("网银", 1, 0.3, "660301");
    frm收费方式设置* w = open();
    ClickCell(w->MSFlexGrid2, 1, 1);
    EXPECT_EQ(w->Text1[0]->text(), "POS刷卡");
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_EQ(w->Text1[1]->text(), "0.6");
    EXPECT_EQ(w->Text1[2]->text(), "660301 手续费");
    w->Text1[0]->setText("改名");  // locked in modify mode; never written anyway
    w->Check1->setChecked(false);
    // Unchecking the fee locks the rate box again.
    EXPECT_TRUE(w->Text1[1]->isReadOnly());
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "修改成功");
    EXPECT_EQ(count("收款方式列表", "收款方式='改名'"), 0);
    // With the fee off, rate and subject are written as null and the remark as empty text. The
    // other method is untouched.
    EXPECT_EQ(stored("POS刷卡"), QStringList({"0", "<null>", "<null>", ""}));
    EXPECT_EQ(stored("网银"), QStringList({"1", "0.3", "660301", "<null>"}));
    // A stored subject that is not in the chart leaves the box empty: the fee needs one again.
    exec("UPDATE 收款方式列表 SET 对应科目='9999' WHERE 收款方式='网银'");
    // Unload followed by flushing deferred deletes destroys the window, so open() builds a new one
    // that reads the changed row.
    w->Unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = open();
    ClickCell(w->MSFlexGrid2, 2, 1);
    EXPECT_EQ(w->Text1[2]->text(), "");
    msgs->clear();
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"请输入费率和对应科目"}));
}

TEST_F(PaymentMethodTest, DeleteAsksAndShowsTheLastRowOrNothing)
{
    method("现金", 0, Db::Null(), Db::Null());
    method("支票", 0, Db::Null(), Db::Null());
    frm收费方式设置* w = open();
    ClickCell(w->MSFlexGrid2, 1, 1);
    msgs->answer(vb::vbNo);
    Click(w->Command3);
    ASSERT_EQ(msgs->texts(), QStringList({"确定要删除现金"}));
    // The delete question offers yes and no, with icon 0 and the program title.
    EXPECT_EQ(msgs->shown().first().buttons(), vb::vbYesNo);
    EXPECT_EQ(msgs->shown().first().icon(), 0);
    EXPECT_EQ(msgs->shown().first().title, ProgramTitle());
    EXPECT_EQ(count("收款方式列表"), 2);
    msgs->clear();
    Click(w->Command3);
    EXPECT_EQ(msgs->texts(), QStringList({"确定要删除现金", "删除成功!"}));
    EXPECT_EQ(count("收款方式列表", "收款方式='现金'"), 0);
    // After the delete, the remaining row is shown in the boxes.
    EXPECT_EQ(w->Text1[0]->text(), "支票");
    Click(w->Command3);
    EXPECT_EQ(count("收款方式列表"), 0);
    // Once the last method is deleted, only the header is left, the boxes are empty, and save and
    // delete are disabled.
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);
    EXPECT_EQ(w->Text1[0]->text(), "");
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_FALSE(w->Command3->isEnabled());
}

TEST_F(PaymentMethodTest, AMethodRemovedElsewhereIsNeitherChangedNorDeletedWithSuccess)
{
    method("现金", 0, Db::Null(), Db::Null());
    method("支票", 0, Db::Null(), Db::Null());
    frm收费方式设置* w = open();
    ClickCell(w->MSFlexGrid2, 1, 1);
    // The row goes behind the window's back. The following save finds nothing to change, says so
    // and writes nothing.
    exec("DELETE FROM 收款方式列表 WHERE 收款方式='现金'");
    Type(w->Text1[3], "备注");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"该收款方式已不存在，未作修改"}));
    EXPECT_EQ(count("收款方式列表"), 1);
    // The list is read again: the remaining method; remove it too, then delete.
    ClickCell(w->MSFlexGrid2, 1, 1);
    exec("DELETE FROM 收款方式列表");
    msgs->clear();
    Click(w->Command3);
    // The question still names 支票 from the boxes, and the second message reports that the row had
    // already gone.
    EXPECT_EQ(msgs->texts(), QStringList({"确定要删除支票", "该收款方式已不存在"}));
}

// The highlighted row and the boxes agree after 新增, 取消 and a change of a method removed elsewhere.
TEST_F(PaymentMethodTest, NoRowStaysHighlightedWhileTheBoxesShowNoMethod)
{
    method("现金", 0, Db::Null(), Db::Null());
    method("支票", 0, Db::Null(), Db::Null());
    frm收费方式设置* w = open();
    ClickCell(w->MSFlexGrid2, 2, 1);
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid2), 2);
    Click(w->Command1);  // 新增
    EXPECT_EQ(w->Text1[0]->text(), "");
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid2), -1);
    // 新增 clears the grid's selection model as well as the highlight.
    EXPECT_FALSE(w->MSFlexGrid2->selectionModel()->hasSelection());
    // What was typed for the new method goes with 取消: no row is highlighted, so the boxes show none.
    Type(w->Text1[0], "网银");
    Click(w->Check1);
    Type(w->Text1[1], "0.006");
    Type(w->Text1[2], "660301 手续费");
    Type(w->Text1[3], "未保存");
    Click(w->Command1);  // 取消
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid2), -1);
    EXPECT_EQ(w->Text1[0]->text() + w->Text1[1]->text() + w->Text1[2]->text() + w->Text1[3]->text(), "");
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_FALSE(w->Command3->isEnabled());
    // Pressed anyway (enabled from outside): both refuse, nothing is written.
    w->Command2->setEnabled(true);
    w->Command3->setEnabled(true);
    Type(w->Text1[0], "现金");
    Type(w->Text1[3], "备注");
    Click(w->Command2);
    Click(w->Command3);
    EXPECT_EQ(msgs->texts(), QStringList({"请先在列表中选择要修改的收款方式", "请先在列表中选择要删除的收款方式"}));
    EXPECT_EQ(count("收款方式列表"), 2);
    EXPECT_EQ(count("收款方式列表", "备注 IS NOT NULL"), 0);

    // A change of a method removed elsewhere: the list is read again and the boxes are empty.
    ClickCell(w->MSFlexGrid2, 1, 1);
    exec("DELETE FROM 收款方式列表 WHERE 收款方式='现金'");
    msgs->clear();
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"该收款方式已不存在，未作修改"}));
    EXPECT_EQ(w->Text1[0]->text(), "");
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid2), -1);
    // After the failed change only 支票 is left in the re-read grid, and it is not highlighted.
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1), QStringList({"支票"}));
}

// A method of the same name another administrator added after the list was read is
// refused as a listed one, and the typed entry stays; so is another letter case of it.
TEST_F(PaymentMethodTest, ANameAddedElsewhereMeanwhileIsRefusedAsListed)
{
    method("现金", 0, Db::Null(), Db::Null());
    frm收费方式设置* w = open();
    // A second connection adds POS after this window read its list, so the window's own list does
    // not hold it.
    OtherAdmin other(dbPath());
    other.exec("insert into 收款方式列表 (收款方式, 手续费) values ('POS', 0)");
    Click(w->Command1);  // 新增
    Type(w->Text1[0], "POS");
    Type(w->Text1[3], "刷卡");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"“POS”收款方式已经设置"}));
    EXPECT_EQ(count("收款方式列表", "收款方式='POS'"), 1);
    // The refusal keeps both typed boxes, so the entry can be corrected.
    EXPECT_EQ(w->Text1[0]->text(), "POS");
    EXPECT_EQ(w->Text1[3]->text(), "刷卡");
    // The databases compare names without letter case: "pos" is the method POS too.
    Type(w->Text1[0], "pos");
    msgs->clear();
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"“pos”收款方式已经设置"}));
    // A new name is accepted, making three methods: 现金, POS and POS机.
    Type(w->Text1[0], "POS机");
    msgs->clear();
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"新增成功"}));
    EXPECT_EQ(count("收款方式列表"), 3);
}

TEST_F(PaymentMethodTest, DemoMethodsOpenFromTheMenu)
{
    // Subjects are cleared so that only the demo chart is loaded.
    exec("DELETE FROM 财务科目");
    loadDemo();
    auto* w = dynamic_cast<frm收费方式设置*>(FindWindowBinding("收费方式设置")->open());
    ASSERT_TRUE(w);
    // The grid lists one row for each demo method, with 现金 first, and no message is shown.
    EXPECT_EQ(w->MSFlexGrid2->Rows() - 1, count("收款方式列表"));
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(1, 1), "现金");
    EXPECT_TRUE(msgs->shown().isEmpty());
}
