/*
 * Tests the window that ties a tax-control key and password to each management office. Each test
 * seeds the office and key tables through open(), which runs the SQL and opens the window by its
 * binding name. It then selects an office with choose(), types into the Text1 boxes and clicks the
 * buttons. Finally it checks the messages shown, where the focus lands and the row keyRow() reads
 * back from the key table.
 */
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"

#include "invoicing/frm管理处对应税控钥匙设置.h"
#include "app/WindowTable.h"

using namespace testsupport;

namespace {

// Codes '10', '2' and '1' are active and '3' has an end date, so three offices are listed. The
// test expects the order 1, 2, 10 rather than text order, where '10' would come before '2'.
const QString kOffices = "insert into 设置管理处 (GYD_DH, GYD_Name, 终止日期) values"
                         " ('10', '十号园', null), ('2', '二号园', null), ('1', 'A座 北区', null),"
                         " ('3', '已撤场', '2022-12-31 00:00:00');";

class OfficeKeyTest : public DbTest {
protected:
    // An empty rows string skips seeding, for tests that seeded the tables themselves.
    // processEvents lets the window finish loading before any assertion reads it.
    frm管理处对应税控钥匙设置* open(const QString& rows = kOffices)
    {
        if (!rows.isEmpty())
            batch(rows);
        // dynamic_cast yields null if the binding opens a window of another type, which the first
        // test asserts against.
        auto* w = dynamic_cast<frm管理处对应税控钥匙设置*>(FindWindowBinding("管理处对应税控钥匙设置")->open());
        QApplication::processEvents();
        w->activateWindow();
        return w;
    }
    void choose(frm管理处对应税控钥匙设置* w, const QString& text)
    {
        // The match is exact on the full "code name" text. ASSERT_FALSE in this void helper
        // returns only from the helper, so the calling test goes on.
        const auto found = w->List1->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, w->List1->visualItemRect(found.first()).center());
    }
    Db::Row keyRow(const QString& office)
    {
        const auto r = rows("select * from 开票管理处对应税控钥匙设置 where 管理处代号 = ?", {office});
        // One row per office code is expected, so a duplicate or a missing row fails here.
        EXPECT_EQ(r.size(), 1);
        return r.value(0);
    }
};
}  // namespace

TEST_F(OfficeKeyTest, ListsActiveOfficesByCodeLengthAndShowsTheFirst)
{
    frm管理处对应税控钥匙设置* w = open(kOffices + "insert into 开票管理处对应税控钥匙设置 (管理处代号, 管理处名称, 税控钥匙标识, 税控钥匙密码)"
                                " values ('1', 'A座 北区', 'K-1', 'pw1');");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(ListTexts(w->List1), QStringList({"1 A座 北区", "2 二号园", "10 十号园"}));
    EXPECT_EQ(w->Text1[0]->text(), "1");
    EXPECT_EQ(w->Text1[1]->text(), "A座 北区");
    EXPECT_EQ(w->Text1[2]->text(), "K-1");
    EXPECT_EQ(w->Text1[3]->text(), "pw1");
    EXPECT_EQ(w->Text1[3]->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(w->Text1[0]->isReadOnly());
    EXPECT_TRUE(w->Text1[1]->isReadOnly());

    choose(w, "10 十号园");
    EXPECT_EQ(w->Text1[0]->text(), "10");
    EXPECT_EQ(w->Text1[2]->text(), "");
    EXPECT_EQ(w->Text1[3]->text(), "");

    // 清空 empties its box.
    Type(w->Text1[2], "abc");
    Click(w->Label2[4]);
    EXPECT_EQ(w->Text1[2]->text(), "");
    EXPECT_EQ(w->focusWidget(), w->Text1[2]);
}

TEST_F(OfficeKeyTest, SaveChecksBothKeyBoxesThenStoresTheKeyTrimmed)
{
    frm管理处对应税控钥匙设置* w = open();
    choose(w, "2 二号园");
    // A key of only spaces counts as empty, so the key is trimmed before the check. The key is
    // checked before the password, and the focus goes to the box that failed.
    Type(w->Text1[2], "  ");
    Type(w->Text1[3], "secret");
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"税控钥匙标识(开票终端标识)不能为空！"}));
    EXPECT_EQ(w->focusWidget(), w->Text1[2]);
    Type(w->Text1[2], " 661501 ");
    Type(w->Text1[3], " ");
    msgs->clear();
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"税控钥匙密码不能为空！"}));
    EXPECT_EQ(w->focusWidget(), w->Text1[3]);
    EXPECT_EQ(count("开票管理处对应税控钥匙设置"), 0);

    // The quote checks that the password is stored as typed; the trimmed form is what is stored.
    Type(w->Text1[3], " s3'cret ");
    msgs->clear();
    // Going back one second allows for dates stored only to whole seconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"管理处【二号园】的税控钥匙信息已保存！"}));
    EXPECT_EQ(msgs->shown().first().title, "系统提示");
    const Db::Row r = keyRow("2");
    EXPECT_EQ(Db::Text(r, "管理处名称"), "二号园");
    EXPECT_EQ(Db::Text(r, "税控钥匙标识"), "661501");
    EXPECT_EQ(Db::Text(r, "税控钥匙密码"), "s3'cret");
    EXPECT_TRUE(Db::IsNull(r, "删除日期"));
    EXPECT_EQ(Db::Text(r, "CzyDH"), "1001");
    EXPECT_GE(Db::ToDateTime(r.value("启用日期")), before);
    EXPECT_GE(Db::ToDateTime(r.value("Updatedate")), before);
    // The password appears in no message.
    for (const QString& t : msgs->texts())
        EXPECT_FALSE(t.contains("s3'cret"));
}

// An office another administrator deleted or ended after the list was read takes no key.
TEST_F(OfficeKeyTest, AnOfficeEndedOrDeletedElsewhereTakesNoKey)
{
    batch(kOffices);
    // OtherAdmin changes the database on its own connection after the window has read its list.
    OtherAdmin other(dbPath());
    // Each change runs in a fresh window. Afterwards the office is put back without an end date,
    // so the next pass starts from the same state.
    for (const char* change : {"update 设置管理处 set 终止日期 = '2024-01-01 00:00:00' where GYD_DH = '2'",
                               "delete from 设置管理处 where GYD_DH = '2'"}) {
        SCOPED_TRACE(change);
        msgs->clear();
        frm管理处对应税控钥匙设置* w = open(QString());
        choose(w, "2 二号园");
        Type(w->Text1[2], "K2");
        Type(w->Text1[3], "pw2");
        other.exec(change);
        Click(w->Command1);
        EXPECT_EQ(msgs->texts(), QStringList({"管理处【二号园】已被删除或终止，没有保存！"}));
        EXPECT_EQ(count("开票管理处对应税控钥匙设置"), 0);
        // The refused office is also taken off the list.
        EXPECT_TRUE(w->List1->findItems("2 二号园", Qt::MatchExactly).isEmpty());
        w->Unload();
        // Flushing deferred deletes makes sure the unloaded window is gone before the next open.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        other.exec("delete from 设置管理处 where GYD_DH = '2'");
        other.exec("insert into 设置管理处 (GYD_DH, GYD_Name) values ('2', '二号园')");
    }
}

TEST_F(OfficeKeyTest, DeleteKeepsTheRowWithoutKeyAndASaveFillsItAgain)
{
    frm管理处对应税控钥匙设置* w = open(kOffices + "insert into 开票管理处对应税控钥匙设置 (管理处代号, 管理处名称, 税控钥匙标识, 税控钥匙密码)"
                                " values ('2', '二号园', 'K-2', 'pw2');");
    choose(w, "2 二号园");
    msgs->answer(vb::vbNo);
    Click(w->Command3);
    EXPECT_EQ(msgs->last(), "您确定要删除管理处\r\n【二号园】的税控钥匙信息？");
    EXPECT_EQ(msgs->shown().last().style, int(vb::vbYesNo | vb::vbQuestion));
    EXPECT_EQ(w->Text1[2]->text(), "K-2");
    EXPECT_EQ(Db::Text(keyRow("2"), "税控钥匙标识"), "K-2");

    msgs->clear();
    w->Command3->setFocus(Qt::TabFocusReason);  // tabbed to, as by keys
    Click(w->Command3);  // Yes
    EXPECT_EQ(msgs->last(), "管理处【二号园】的税控钥匙信息已删除！");
    // The office stays listed, and the keys with it: not on 删除, whose Enter asks again.
    EXPECT_EQ(w->focusWidget(), w->List1);
    EXPECT_EQ(w->Text1[2]->text(), "");
    EXPECT_EQ(w->Text1[3]->text(), "");
    Db::Row r = keyRow("2");
    EXPECT_TRUE(Db::IsNull(r, "税控钥匙标识"));
    EXPECT_TRUE(Db::IsNull(r, "税控钥匙密码"));
    // Stored as a date value, so it orders and compares as one.
    EXPECT_TRUE(Db::ToDateTime(r.value("删除日期")).isValid()) << Db::Text(r, "删除日期").toStdString();
    // Nineteen characters is a date with time to the second and no fraction.
    EXPECT_EQ(Db::Text(r, "删除日期").size(), 19);

    // Moving away and back reloads the office, which shows the cleared key stays cleared.
    choose(w, "10 十号园");
    choose(w, "2 二号园");
    EXPECT_EQ(w->Text1[2]->text(), "");
    Type(w->Text1[2], "K2b");
    Type(w->Text1[3], "pw2b");
    Click(w->Command1);
    r = keyRow("2");
    // Saving over the row marked deleted reuses it and clears 删除日期, since keyRow still finds
    // exactly one row.
    EXPECT_TRUE(Db::IsNull(r, "删除日期"));
    EXPECT_EQ(Db::Text(r, "税控钥匙标识"), "K2b");
}

TEST_F(OfficeKeyTest, DeletingAnOfficeWithoutKeySaysSoAndNoOfficeMeansNoButtons)
{
    frm管理处对应税控钥匙设置* w = open();
    choose(w, "10 十号园");
    Type(w->Text1[2], "typed");
    Click(w->Command3);  // Yes
    EXPECT_EQ(msgs->last(), "管理处【十号园】没有保存税控钥匙信息！");
    // Nothing was deleted, so the typed text is kept.
    EXPECT_EQ(w->Text1[2]->text(), "typed");
    EXPECT_EQ(count("开票管理处对应税控钥匙设置"), 0);

    w->Unload();
    QApplication::processEvents();
    // Ending every office leaves the list empty.
    batch("update 设置管理处 set 终止日期 = '2020-01-01 00:00:00'");
    w = open(QString());
    EXPECT_EQ(w->List1->count(), 0);
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Command3->isEnabled());
    // Nor do the key's boxes take what no save could store.
    EXPECT_FALSE(w->Text1[2]->isEnabled());
    EXPECT_FALSE(w->Text1[3]->isEnabled());
}

TEST_F(OfficeKeyTest, AFailedListIsReportedWithTheErrorCodeWording)
{
    // Without the key table the key lookup fails, but the office list still loads its three
    // entries. The failure is reported as a message that starts with 错误码.
    batch("drop table 开票管理处对应税控钥匙设置");
    frm管理处对应税控钥匙设置* w = open();
    EXPECT_EQ(w->List1->count(), 3);
    ASSERT_FALSE(msgs->shown().isEmpty());
    EXPECT_TRUE(msgs->last().startsWith("错误码: "));
    EXPECT_EQ(msgs->shown().first().title, "系统提示");
}
