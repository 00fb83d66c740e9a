/*
 * Tests the window that stores one interface URL as a named row of Quillon表, run once for each of
 * two menu commands that open the same class. Each Twin gives the command, the expected object
 * name, the 名称 of the row the window owns and the widget focused on opening. The fixture opens the
 * window through its binding and reads back only that row, while tests type into Text1, click
 * Command1 and check the messages, the stored rows and HeldId. The last test opens both windows
 * together and checks that neither touches the other's row.
 */
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"

#include "invoicing/frm扫码支付接口设置.h"
#include "app/WindowTable.h"

using namespace testsupport;

namespace {

// One window configuration: className is the expected objectName, rowName the 名称 its address is
// stored under, and firstFocus the widget that must hold focus right after opening.
struct Twin {
    const char* command;
    const char* className;
    const char* rowName;
    const char* firstFocus;
};
const Twin kTwins[] = {
    {"扫码支付接口设置", "frm扫码支付接口设置", "扫码支付接口URL", "Text1"},
    {"电子发票接口设置", "frm电子发票接口设置", "电子发票接口URL", "Command2"},
};

class InterfaceAddressTest : public DbTest, public ::testing::WithParamInterface<Twin> {
protected:
    frm扫码支付接口设置* open()
    {
        // The dynamic_cast gives null if the binding opens some other class. processEvents runs
        // pending events so the window is shown and focused before the focus check.
        auto* w = dynamic_cast<frm扫码支付接口设置*>(FindWindowBinding(GetParam().command)->open());
        QApplication::processEvents();
        return w;
    }
    QString name() const { return QString::fromUtf8(GetParam().rowName); }
    // Only rows of this twin's name, ordered by ID, so the unrelated 其它设置 row is never counted.
    QVector<Db::Row> stored() { return rows("select ID, 值 from Quillon表 where 名称 = ? order by ID", {name()}); }
};
}  // namespace

TEST_P(InterfaceAddressTest, SetChangeAndClearTheAddressOfItsOwnRow)
{
    // A row under another name. The final check proves that saves and deletes leave it as it was.
    exec("insert into Quillon表 (名称, 值) values ('其它设置', 'x')");
    frm扫码支付接口设置* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), GetParam().className);
    EXPECT_EQ(w->Caption(), QString::fromUtf8(GetParam().command));
    EXPECT_EQ(w->focusWidget()->objectName(), GetParam().firstFocus);
    EXPECT_TRUE(w->Text1->toPlainText().isEmpty());

    // Nothing held and nothing typed.
    Type(w->Text1, "  \n ");
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"请输入URL"}));
    EXPECT_EQ(msgs->shown().first().style, int(vb::vbOKOnly));
    EXPECT_TRUE(stored().isEmpty());

    // An address other programs call: stored as meant (blanks and line breaks around it
    // dropped, a quote kept), and the box shows what was stored.
    const QString address = "https://pay.example.com/a?b='c'";
    // A leading blank and a trailing CRLF around the address must be dropped, so exactly `address`
    // is stored.
    Type(w->Text1, " " + address + "\r\n");
    Click(w->Command1);
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(Db::Text(stored().first(), "值"), address);
    EXPECT_EQ(w->Text1->toPlainText(), address);
    const QString id = Db::Text(stored().first(), "ID");
    // HeldId must be the stored row's ID, because the next save is expected to update that same
    // row.
    EXPECT_EQ(w->HeldId(), id);

    Type(w->Text1, "https://new.example.com");
    Click(w->Command1);
    // Still only the earlier prompt: an update shows no message.
    EXPECT_EQ(msgs->shown().size(), 1);
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(Db::Text(stored().first(), "ID"), id);
    EXPECT_EQ(Db::Text(stored().first(), "值"), "https://new.example.com");

    // Clearing asks; No brings the stored address back.
    Type(w->Text1, "");
    // The next question is answered No. The box must get the stored address back and the row must
    // remain.
    msgs->answer(vb::vbNo);
    Click(w->Command1);
    EXPECT_EQ(msgs->last(), "确认要删除" + name() + "设置？");
    EXPECT_EQ(msgs->shown().last().style, int(vb::vbYesNo));
    EXPECT_EQ(w->Text1->toPlainText(), "https://new.example.com");
    EXPECT_EQ(stored().size(), 1);

    Type(w->Text1, " ");
    Click(w->Command1);  // Yes
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(w->HeldId().isEmpty());
    Type(w->Text1, "https://again.example.com");
    Click(w->Command1);
    ASSERT_EQ(stored().size(), 1);
    // Once the row is deleted, a later save inserts a fresh row with a new ID.
    EXPECT_NE(Db::Text(stored().first(), "ID"), id);
    EXPECT_EQ(count("Quillon表", "名称 = '其它设置' and 值 = 'x'"), 1);
}

TEST_P(InterfaceAddressTest, ARowWithoutValueIsHeldSoAnEmptyBoxAsks)
{
    // A row with a null value still counts as held, so an empty box asks to delete rather than
    // prompting for a URL.
    exec("insert into Quillon表 (名称, 值) values (?, null)", {name()});
    frm扫码支付接口设置* w = open();
    EXPECT_FALSE(w->HeldId().isEmpty());
    msgs->answer(vb::vbNo);
    Click(w->Command1);
    EXPECT_EQ(msgs->last(), "确认要删除" + name() + "设置？");
    EXPECT_EQ(stored().size(), 1);
}

TEST_P(InterfaceAddressTest, AnAddressIsNotLostWhenItsRowWasRemovedElsewhere)
{
    exec("insert into Quillon表 (名称, 值) values (?, 'old')", {name()});
    frm扫码支付接口设置* w = open();
    // The held row vanishes behind the window. Saving must still leave exactly one row with the
    // new address.
    exec("delete from Quillon表");
    Type(w->Text1, "https://kept.example.com");
    Click(w->Command1);
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(Db::Text(stored().first(), "值"), "https://kept.example.com");
}

// Another administrator got there first: the address removed before a clear, or a row of
// the name stored after the window read none.
TEST_P(InterfaceAddressTest, AnotherConsolesRowIsNeitherDoubledNorSilentlyGone)
{
    // OtherAdmin works on the same database through dbPath(), standing for a second console.
    OtherAdmin other(dbPath());
    frm扫码支付接口设置* w = open();
    ASSERT_TRUE(w->HeldId().isEmpty());
    // The row appears after the window read none. The save must not add a second row, and the
    // window then holds its ID.
    other.exec("insert into Quillon表 (名称, 值) values (?, 'theirs')", {name()});
    Type(w->Text1, "https://mine.example.com");
    Click(w->Command1);
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(Db::Text(stored().first(), "值"), "https://mine.example.com");
    EXPECT_FALSE(w->HeldId().isEmpty());

    other.exec("delete from Quillon表");
    Type(w->Text1, "");
    // Cleared so the list holds only this click's messages: the question, then the notice that the
    // row is already gone.
    msgs->clear();
    Click(w->Command1);  // Yes
    EXPECT_EQ(msgs->texts(), QStringList({"确认要删除" + name() + "设置？", name() + "设置已被删除！"}));
    EXPECT_TRUE(stored().isEmpty());
}

// Typed in full-width forms (an input method's), it is the address meant; a text that is
// no address is refused and nothing is stored.
TEST_P(InterfaceAddressTest, AnAddressIsStoredAsMeantOrRefused)
{
    frm扫码支付接口设置* w = open();
    struct {
        const char* typed;
        const char* stored;  // "" = refused
    } cases[] = {
        {"ｈｔｔｐｓ：／／ｐａｙ．ｅｘａｍｐｌｅ．ｃｏｍ／ｖ２", "https://pay.example.com/v2"},
        {"http://１９２。０。２。１１：８０８０/pay", "http://192.0.2.11:8080/pay"},
        {"https://pay.example.com/a\nline2", ""},
        {"pay.example.com", ""},
        {"https://pay example.com", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from an empty table, reloaded so the window holds no row and a valid
        // address is inserted.
        exec("delete from Quillon表");
        w->LoadInterfaceAddress();
        msgs->clear();
        const QString typed = QString::fromUtf8(c.typed);
        w->Text1->setFocus();
        w->Text1->clear();
        // Key by key, as typed; a second line comes pasted.
        if (typed.contains('\n'))
            Type(w->Text1, typed);
        else
            TypeKeys(w->Text1, typed);
        Click(w->Command1);
        // An empty expected string marks a refused case.
        if (*c.stored) {
            EXPECT_TRUE(msgs->texts().isEmpty()) << msgs->last().toStdString();
            ASSERT_EQ(stored().size(), 1);
            EXPECT_EQ(Db::Text(stored().first(), "值"), c.stored);
            EXPECT_EQ(w->Text1->toPlainText(), c.stored);
        } else {
            EXPECT_EQ(msgs->texts(), QStringList({"接口URL不是有效的网址，请输入如 http://主机/路径 的地址"}));
            EXPECT_TRUE(stored().isEmpty());
        }
    }
}

// Index 0 is named ScanToPay and every other index ElectronicInvoice, which gives distinct names
// for the two twins.
INSTANTIATE_TEST_SUITE_P(BothWindows, InterfaceAddressTest, ::testing::ValuesIn(kTwins),
                         [](const auto& info) { return info.index == 0 ? std::string("ScanToPay") : std::string("ElectronicInvoice"); });

TEST_F(DbTest, TheTwoInterfaceWindowsKeepTheirOwnRows)
{
    auto* scan = dynamic_cast<frm扫码支付接口设置*>(FindWindowBinding("扫码支付接口设置")->open());
    auto* invoice = dynamic_cast<frm扫码支付接口设置*>(FindWindowBinding("电子发票接口设置")->open());
    QApplication::processEvents();
    // Two separate windows of the same class, each bound to its own row.
    ASSERT_NE(scan, invoice);
    Type(scan->Text1, "https://pay");
    Click(scan->Command1);
    Type(invoice->Text1, "https://invoice");
    Click(invoice->Command1);
    Type(invoice->Text1, "");
    // Clearing the invoice window deletes only its row, so the scan-to-pay address must remain the
    // single row.
    Click(invoice->Command1);  // Yes
    EXPECT_EQ(count("Quillon表"), 1);
    EXPECT_EQ(scalar("select 值 from Quillon表 where 名称 = '扫码支付接口URL'").toString(), "https://pay");
}
