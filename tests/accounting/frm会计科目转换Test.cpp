#include "support/Fixture.h"
#include "support/Gestures.h"

#include "accounting/frm会计科目转换.h"
#include "common/frm会计科目浏览.h"
#include "app/WindowTable.h"

using namespace testsupport;

namespace {

class ConversionTest : public DbTest {
protected:
    // The subjects the entries name: a save stores only subjects of the chart.
    void SetUp() override
    {
        DbTest::SetUp();
        for (const auto& [code, name] : {std::pair{"1001", "库存现金"}, {"224101", "装修押金"}, {"224102", "代收水电费"},
                                         {"600101", "物业管理费收入"}, {"600102", "停车费收入"}, {"6051", "其他业务收入"}})
            exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES (?, ?)", {QString::fromUtf8(code), QString::fromUtf8(name)});
    }
    void entry(const QString& code, const QVariant& name, const QString& subject, const QString& subjectName,
               const QVariant& remark = QString())
    {
        exec("INSERT INTO 票据科目转换 (发票科目代号, 发票科目名称, 会计科目代号, 会计科目名称, 备注) VALUES (?, ?, ?, ?, ?)",
             {code, name, subject, subjectName, remark});
    }
    frm会计科目转换* open()
    {
        // No command opens it: it is opened as the main window opens a child.
        frm会计科目转换* w = OpenForm<frm会计科目转换>();
        w->activateWindow();
        return w;
    }
    static void select(frm会计科目转换* w, int row) { ClickItemAt(w, row); }
    static void ClickItemAt(frm会计科目转换* w, int row)
    {
        QListWidgetItem* item = w->List1->item(row);
        w->List1->scrollToItem(item);
        QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, w->List1->visualItemRect(item).center());
    }
    static QString boxes(frm会计科目转换* w)
    {
        return w->Text1->text() + "|" + w->Text2->text() + "|" + w->Text3->text() + "|" + w->Text4->toPlainText();
    }
};
}  // namespace

TEST_F(ConversionTest, OpensOnTheDemoRowsShowingTheFirstInCodeOrder)
{
    exec("DELETE FROM 财务科目");  // the demo company brings its own chart
    loadDemo();
    EXPECT_EQ(FindWindowBinding("会计科目转换"), nullptr);
    frm会计科目转换* w = open();
    EXPECT_EQ(w->Caption(), "会计科目转换");
    EXPECT_EQ(ListTexts(w->List1), QStringList({"01 物业管理费", "02 停车费", "03 有偿服务费", "10 代收水电费"}));
    EXPECT_EQ(w->List1->currentRow(), 0);
    EXPECT_EQ(boxes(w), "01|物业管理费|600101 物业管理费收入|住宅及商业物业费");
    EXPECT_TRUE(w->Text1->isReadOnly());
    EXPECT_TRUE(w->Text3->isReadOnly());
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_EQ(w->StatusBar1->PanelText(2), "财务部 ");
    EXPECT_EQ(w->StatusBar1->PanelText(4), "财务经理 ");
}

TEST_F(ConversionTest, SaveChecksComeInOrderAndAnAddStaysInAddMode)
{
    entry("9", "九", "1001", "库存现金");
    frm会计科目转换* w = open();
    Click(w->Command1);
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_EQ(boxes(w), "|||");
    EXPECT_FALSE(w->Text1->isReadOnly());
    EXPECT_EQ(w->List1->currentRow(), -1);
    struct Case {
        QString code, name, subject, message;
    };
    const QVector<Case> cases = {
        {"", "", "", "发票科目代号不能为空!"},
        {"11", "", "", "发票科目名称不能为空!"},
        {"11", "代收电费", "", "会计科目不能为空!"},
        {"1 1", "代收电费", "224102 代收水电费", "发票科目代号不能含有空格!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        msgs->clear();
        Type(w->Text1, c.code);
        Type(w->Text2, c.name);
        w->Text3->setText(c.subject);
        Click(w->Command2);
        EXPECT_EQ(msgs->texts(), QStringList({c.message}));
        EXPECT_EQ(msgs->shown().first().icon(), vb::vbInformation);
        EXPECT_EQ(msgs->shown().first().title, ProgramTitle());
        EXPECT_EQ(count("票据科目转换"), 1);
    }
    msgs->clear();
    Type(w->Text1, " 11 ");
    Type(w->Text2, "代收电费 ");
    w->Text3->setText("224102 代收 水电费");
    Type(w->Text4, " 电费 ");
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty());
    const auto rows = Db::Query("select * from 票据科目转换 where 发票科目代号 = '11'");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(Db::Text(rows[0], "发票科目名称"), "代收电费");
    EXPECT_EQ(Db::Text(rows[0], "会计科目代号"), "224102");
    EXPECT_EQ(Db::Text(rows[0], "会计科目名称"), "代收 水电费");
    EXPECT_EQ(Db::Text(rows[0], "备注"), "电费");
    EXPECT_EQ(Db::Text(rows[0], "CzyDH"), "1001");
    EXPECT_TRUE(QDateTime::fromString(Db::Text(rows[0], "Updatedate"), "yyyy/MM/dd HH:mm:ss").isValid());
    // Listed in code order, the window ready for the next entry.
    EXPECT_EQ(ListTexts(w->List1), QStringList({"9 九", "11 代收电费"}));
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_EQ(boxes(w), "|||");
    EXPECT_EQ(w->List1->currentRow(), -1);
    EXPECT_FALSE(w->Text1->isReadOnly());
    // 删除 with nothing selected right after the add.
    Click(w->Command3);
    EXPECT_EQ(msgs->last(), "没有可以删除的信息!");
    // 取消 then 确定 with no item: nothing to modify.
    Click(w->Command1);
    Type(w->Text1, "12");
    Type(w->Text2, "x");
    w->Text3->setText("1001 库存现金");
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "没有可以修改的科目!");
    EXPECT_EQ(count("票据科目转换"), 2);
}

TEST_F(ConversionTest, ASecondEntryWithATakenCodeIsRefused)
{
    entry("F01", "物业费", "600101", "物业管理费收入");
    frm会计科目转换* w = open();
    Click(w->Command1);
    for (const QString& code : {QString("F01"), QString("f01"), QString(" F01 ")}) {
        SCOPED_TRACE(code.toStdString());
        msgs->clear();
        Type(w->Text1, code);
        Type(w->Text2, "物业费二");
        w->Text3->setText("600101 物业管理费收入");
        Click(w->Command2);
        EXPECT_EQ(msgs->texts(), QStringList({"发票科目代号已经存在，请输入新的代号!"}));
        EXPECT_EQ(count("票据科目转换"), 1);
        // The typed entry stays for the user to correct.
        EXPECT_EQ(w->Text2->text(), "物业费二");
        EXPECT_EQ(w->Command1->text(), "取消");
    }
    // A second writer's row arriving between the check and the insert is refused by the key.
    exec("CREATE TRIGGER sneak BEFORE INSERT ON 票据科目转换 WHEN NEW.发票科目代号='F02' "
         "BEGIN INSERT INTO 票据科目转换 (发票科目代号, 发票科目名称) VALUES ('F02', '他人'); END");
    msgs->clear();
    Type(w->Text1, "F02");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"发票科目代号已经存在，请输入新的代号!"}));
    EXPECT_EQ(count("票据科目转换", "发票科目代号='F02'"), 0);
}

// Full-width forms are the code the user means: the duplicate test and the row see the
// half-width code; a code of ideographic blanks is no code.
TEST_F(ConversionTest, AFullWidthCodeIsTheHalfWidthCodeMeant)
{
    entry("F01", "物业费", "600101", "物业管理费收入");
    frm会计科目转换* w = open();
    Click(w->Command1);
    struct Case {
        QString code, message;
    };
    const QList<Case> cases = {
        {"　　", "发票科目代号不能为空!"},
        {"Ｆ０１", "发票科目代号已经存在，请输入新的代号!"},
        {"Ｆ０　２", "发票科目代号不能含有空格!"},
        {"　Ｆ０２　", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        msgs->clear();
        Type(w->Text1, c.code);
        Type(w->Text2, "物业费二");
        w->Text3->setText("600101 物业管理费收入");
        Click(w->Command2);
        EXPECT_EQ(msgs->texts(), c.message.isEmpty() ? QStringList() : QStringList({c.message}));
    }
    EXPECT_EQ(count("票据科目转换"), 2);
    EXPECT_EQ(count("票据科目转换", "发票科目代号='F02'"), 1);
}

TEST_F(ConversionTest, ModifyOrDeleteOfAnEntryRemovedElsewhereSaysNothingWasWritten)
{
    entry("01", "物业费", "600101", "物业管理费收入");
    entry("02", "停车费", "600102", "停车费收入");
    frm会计科目转换* w = open();
    exec("DELETE FROM 票据科目转换 WHERE 发票科目代号='01'");
    Type(w->Text2, "改名");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"该发票科目已被删除，没有修改任何记录!"}));
    EXPECT_EQ(count("票据科目转换", "发票科目名称='改名'"), 0);
    // The list now shows the remaining entry; remove it behind the window's back.
    ASSERT_EQ(ListTexts(w->List1), QStringList({"02 停车费"}));
    exec("DELETE FROM 票据科目转换");
    msgs->clear();
    Click(w->Command3);
    EXPECT_EQ(msgs->texts(),
              QStringList({"是否要删除  发票科目为= 02 停车费的信息？", "该发票科目已被删除，没有删除任何记录!"}));
}

// Choosing an entry another administrator deleted: said, the list read again, and the
// boxes show the entry that is highlighted.
TEST_F(ConversionTest, ChoosingAnEntryDeletedElsewhereReadsTheListAgain)
{
    entry("01", "物业费", "600101", "物业管理费收入");
    entry("02", "停车费", "600102", "停车费收入");
    frm会计科目转换* w = open();
    exec("DELETE FROM 票据科目转换 WHERE 发票科目代号='02'");
    select(w, 1);
    EXPECT_EQ(msgs->texts(), QStringList({"该发票科目已被删除!"}));
    EXPECT_EQ(ListTexts(w->List1), QStringList({"01 物业费"}));
    EXPECT_EQ(w->List1->currentRow(), 0);
    EXPECT_EQ(w->Text1->text(), "01");
}

TEST_F(ConversionTest, ModifyAndDeleteActOnTheChosenEntryEvenBesideItsDuplicate)
{
    // A database from before the code was unique may still hold two entries with one code.
    exec("DROP INDEX UX_票据科目转换_代号");
    entry("01", "物业费", "600101", "物业管理费收入");
    entry("01", "物业费(商业)", "600101", "物业管理费收入");
    entry("02", "停车费", "600102", "停车费收入");
    frm会计科目转换* w = open();
    select(w, 1);
    EXPECT_EQ(boxes(w), "01|物业费(商业)|600101 物业管理费收入|");
    Type(w->Text2, "商业物业费");
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(count("票据科目转换", "发票科目名称='物业费'"), 1);
    EXPECT_EQ(count("票据科目转换", "发票科目名称='商业物业费'"), 1);
    // After a modify the list shows its first entry.
    EXPECT_EQ(w->List1->currentRow(), 0);
    EXPECT_EQ(w->Command1->text(), "新增");

    select(w, 1);
    msgs->answer(vb::vbNo);
    Click(w->Command3);
    EXPECT_EQ(msgs->last(), "是否要删除  发票科目为= 01 商业物业费的信息？");
    EXPECT_EQ(msgs->shown().last().buttons(), vb::vbYesNo);
    EXPECT_EQ(count("票据科目转换"), 3);
    msgs->clear();
    Click(w->Command3);
    EXPECT_EQ(msgs->texts(), QStringList({"是否要删除  发票科目为= 01 商业物业费的信息？", "删除成功!"}));
    EXPECT_EQ(count("票据科目转换"), 2);
    EXPECT_EQ(count("票据科目转换", "发票科目名称='物业费'"), 1);
    EXPECT_EQ(boxes(w), "|||");
    EXPECT_EQ(w->List1->currentRow(), -1);
    Click(w->Command3);
    EXPECT_EQ(msgs->last(), "没有可以删除的信息!");
}

TEST_F(ConversionTest, ARowWithNullNameOrRemarkShowsEmpty)
{
    entry("01", "物业费", "600101", "物业管理费收入", "旧备注");
    entry("05", Db::Null(), "6051", "其他业务收入", Db::Null());
    frm会计科目转换* w = open();
    select(w, 1);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(boxes(w), "05||6051 其他业务收入|");
    EXPECT_EQ(ListTexts(w->List1).value(1), "05 ");
}

TEST_F(ConversionTest, ThePickerWritesTheChosenSubjectIntoTheSubjectBoxInAnyMode)
{
    exec("DELETE FROM 财务科目");  // the demo company brings its own chart
    loadDemo();
    frm会计科目转换* w = open();
    // It opens on the subject the box holds.
    select(w, 0);
    ASSERT_EQ(w->Text3->text(), "600101 物业管理费收入");
    Click(w->Command5);
    ASSERT_TRUE(frm会计科目浏览::Instance());
    EXPECT_EQ(TreeView::Key(frm会计科目浏览::Instance()->TreeView1->SelectedItem()), "$600101");
    Click(frm会计科目浏览::Instance()->Command2);
    Click(w->Command1);  // add mode
    Click(w->Command5);
    auto* picker = frm会计科目浏览::Instance();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_FALSE(picker->isModal());
    EXPECT_EQ(picker->Tag, "会计科目转换");
    // The window stays usable while the picker is open.
    Type(w->Text1, "20");
    Type(w->Text2, "装修押金");
    ClickNode(picker->TreeView1, picker->TreeView1->NodeByKey("$224101"));
    Click(picker->Command1);
    EXPECT_EQ(w->Text3->text(), "224101 装修押金");
    Click(w->Command2);
    EXPECT_EQ(count("票据科目转换", "发票科目代号='20' and 会计科目代号='224101'"), 1);

    // The window closed before the choice: nothing is written anywhere.
    Click(w->Command5);
    picker = frm会计科目浏览::Instance();
    ClickNode(picker->TreeView1, picker->TreeView1->NodeByKey("$1001"));
    w->Unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    msgs->clear();
    Click(picker->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({frm会计科目浏览::CallerGone}));
}
