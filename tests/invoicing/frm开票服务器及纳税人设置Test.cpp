/*
 * Tests the window for the invoicing server and taxpayer settings. open() finds the window through
 * its command binding, lets pending events run, and activates it. fillAll types valid text into
 * all six boxes; the domain is padded with spaces and the name holds a quote. stored() reads the
 * six columns of every row in ID order, so with a single row, entry i is box i. The cases cover
 * adding and overwriting the row, reports for empty boxes, full-width input, the port range, extra
 * rows with nulls, and a failed save.
 */
#include "support/Fixture.h"

#include "invoicing/frm开票服务器及纳税人设置.h"
#include "app/WindowTable.h"

using namespace testsupport;

namespace {

class InvoiceServerTest : public DbTest {
protected:
    frm开票服务器及纳税人设置* open()
    {
        auto* w = dynamic_cast<frm开票服务器及纳税人设置*>(FindWindowBinding("开票服务器及纳税人设置")->open());
        QApplication::processEvents();
        w->activateWindow();
        return w;
    }
    static void fillAll(frm开票服务器及纳税人设置* w)
    {
        const QStringList values = {" tax.example.com ", "8080", "91330100MA2X0001", "华庭'物业", "文三路100号", "工行 1202"};
        for (int i = 0; i < 6; ++i)
            Type(w->Text1[i], values[i]);
    }
    QStringList stored()
    {
        QStringList out;
        // With two rows this gives twelve entries, and the row with the lowest ID comes first.
        for (const auto& r : rows("select * from 开票服务器及纳税人设置 order by ID"))
            for (const char* c : {"开票服务器域名", "服务器端口号", "纳税人识别号", "纳税人名称", "纳税人地址电话", "纳税人银行账号"})
                out << Db::Text(r, c);
        return out;
    }
};
}  // namespace

TEST_F(InvoiceServerTest, FirstSaveAddsTheRowAndLaterSavesOverwriteIt)
{
    frm开票服务器及纳税人设置* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->Caption(), "开票服务器及纳税人设置");
    for (QLineEdit* box : w->Text1)
        EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(w->Text1[2]->maxLength(), 20);

    fillAll(w);
    // The trailing space must not reach the column, and the quote must be stored as typed.
    Type(w->Text1[3], "华庭'物业 ");
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"开票服务器及纳税人信息已保存！"}));
    EXPECT_EQ(msgs->shown().first().icon(), int(vb::vbInformation));
    EXPECT_EQ(msgs->shown().first().title, "系统提示");
    EXPECT_EQ(stored(), QStringList({"tax.example.com", "8080", "91330100MA2X0001", "华庭'物业", "文三路100号", "工行 1202"}));
    // Every box shows what was stored, not what was typed.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w->Text1[i]->text(), stored()[i]) << i;

    // The second save updates the same row, so the count stays at 1.
    Type(w->Text1[1], "9090");
    Click(w->Command1);
    EXPECT_EQ(count("开票服务器及纳税人设置"), 1);
    EXPECT_EQ(stored()[1], "9090");

    // The next opening shows the row.
    w->Unload();
    // Lets the unload finish before the window is opened again.
    QApplication::processEvents();
    w = open();
    EXPECT_EQ(w->Text1[1]->text(), "9090");
}

TEST_F(InvoiceServerTest, TheFirstEmptyBoxIsReportedInOrder)
{
    // Only the taxpayer's number and name also carry the reminder to match the tax server.
    const QString more = "\r\n并且必须与税控服务器保持一致！";
    const QStringList messages = {"税控服务器域名不能为空！", "税控服务器端口号不能为空！", "纳税单位识别号不能为空！" + more,
                                  "纳税单位名称不能为空！" + more, "纳税单位地址及电话不能为空！", "纳税单位银行及账号不能为空！"};
    frm开票服务器及纳税人设置* w = open();
    // On each pass box empty is left with only spaces and every later box is blank. Only the first
    // of them is reported, and the focus moves to it.
    for (int empty = 0; empty < 6; ++empty) {
        SCOPED_TRACE(empty);
        fillAll(w);
        // Every later box empty too: only the first is reported.
        for (int i = empty; i < 6; ++i)
            Type(w->Text1[i], i == empty ? "  " : "");
        msgs->clear();
        Click(w->Command1);
        EXPECT_EQ(msgs->texts(), QStringList({messages[empty]}));
        EXPECT_EQ(msgs->shown().first().title, "系统提示");
        EXPECT_EQ(w->focusWidget(), w->Text1[empty]);
    }
    EXPECT_EQ(count("开票服务器及纳税人设置"), 0);
}

// The port and the taxpayer's number typed in full-width forms are the half-width ones meant.
TEST_F(InvoiceServerTest, FullWidthPortAndNumberAreStoredHalfWidth)
{
    frm开票服务器及纳税人设置* w = open();
    fillAll(w);
    Type(w->Text1[1], "８０８０");
    // Ideographic spaces around the number are dropped and full-width letters and digits become
    // half-width.
    Type(w->Text1[2], "　９１３３０１００ＭＡ２　");
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"开票服务器及纳税人信息已保存！"}));
    EXPECT_EQ(stored().mid(1, 2), QStringList({"8080", "91330100MA2"}));
}

TEST_F(InvoiceServerTest, ThePortIsAWholeNumberFrom1To65535)
{
    frm开票服务器及纳税人设置* w = open();
    fillAll(w);
    // These are rejected: text, 0 and 65536 just outside the range, a fraction, and a negative
    // number.
    for (const char* port : {"abc", "0", "65536", "80.5", "-1"}) {
        SCOPED_TRACE(port);
        Type(w->Text1[1], port);
        msgs->clear();
        Click(w->Command1);
        EXPECT_EQ(msgs->texts(), QStringList({"税控服务器端口号必须是1到65535之间的整数！"}));
        EXPECT_EQ(w->focusWidget(), w->Text1[1]);
    }
    EXPECT_EQ(count("开票服务器及纳税人设置"), 0);
    // Spaces around the upper bound are trimmed and 65535 itself is accepted.
    Type(w->Text1[1], " 65535 ");
    Click(w->Command1);
    EXPECT_EQ(scalar("select 服务器端口号 from 开票服务器及纳税人设置").toString(), "65535");
}

TEST_F(InvoiceServerTest, OneRowIsShownAndSavedEvenWithNullsAndExtraRows)
{
    // A null port shows as an empty box with no message. The save overwrites only the row with ID
    // 1, and the row with ID 2 stays.
    batch("insert into 开票服务器及纳税人设置 (ID, 开票服务器域名, 服务器端口号) values (1, 'first', null);"
          "insert into 开票服务器及纳税人设置 (ID, 开票服务器域名, 服务器端口号) values (2, 'second', '1');");
    frm开票服务器及纳税人设置* w = open();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(w->Text1[0]->text(), "first");
    EXPECT_EQ(w->Text1[1]->text(), "");
    fillAll(w);
    Click(w->Command1);
    EXPECT_EQ(count("开票服务器及纳税人设置"), 2);
    EXPECT_EQ(scalar("select 开票服务器域名 from 开票服务器及纳税人设置 where ID = 1").toString(), "tax.example.com");
    EXPECT_EQ(scalar("select 开票服务器域名 from 开票服务器及纳税人设置 where ID = 2").toString(), "second");
}

TEST_F(InvoiceServerTest, AFailedSaveIsReportedWithTheErrorCodeWording)
{
    frm开票服务器及纳税人设置* w = open();
    fillAll(w);
    // Dropping the table makes the save fail at the database.
    batch("drop table 开票服务器及纳税人设置");
    Click(w->Command1);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().startsWith("错误码: ")) << msgs->last().toStdString();
    EXPECT_TRUE(msgs->last().contains(" 错误描述: "));
    EXPECT_EQ(msgs->shown().first().title, "系统提示");
    EXPECT_EQ(msgs->shown().first().icon(), int(vb::vbInformation));
}
