// The SQL Server branches of the database layer, run through a stand-in ODBC driver
// that answers as FreeTDS does against a SQL Server.
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"
#include "support/SqlServerStandIn.h"

#include "app/WindowTable.h"
#include "contracts/frm合同事务处理人对应合同类型设置.h"
#include "contracts/frm合同审批会签路径.h"
#include "organisation/frm房屋性质设置.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/Db.h"
#include "platform/program/Shell.h"

#include <QSqlDriver>
#include <sqlite3.h>

#include <map>

using namespace testsupport;

namespace {
class SqlServerPath : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        saved_ = Db::BusyTimeout();
        Db::SetBusyTimeout(300);
        server_ = std::make_unique<SqlServerStandIn>();
        ASSERT_TRUE(server_->open(dbPath())) << msgs->last().toStdString();
        ASSERT_EQ(Db::DbConnection().dialect(), Db::Dialect::SqlServer);
        ASSERT_EQ(Db::DbConnection().database().driverName(), "QODBC");
        server_->clear();
    }
    void TearDown() override
    {
        SetBusyPointerObserver({});
        DbTest::TearDown();
        server_.reset();
        Db::SetBusyTimeout(saved_);
    }
    SqlServerStandIn& server() { return *server_; }
    // The demo company, written beside the console's connection.
    void demo()
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().toUtf8().constData(), &h), SQLITE_OK);
        const int rc = sqlite3_exec(h, ReadDbFile("demo.sql").toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(h);
        ASSERT_EQ(rc, SQLITE_OK);
    }
    // The error a statement fails with; fails the test when it does not.
    static Db::Error failure(const std::function<void()>& statement)
    {
        try {
            statement();
        } catch (const Db::Error& e) {
            return e;
        }
        ADD_FAILURE() << "the statement did not fail";
        return Db::Error(0, QString());
    }

private:
    std::unique_ptr<SqlServerStandIn> server_;
    int saved_ = 0;
};
}  // namespace

TEST_F(SqlServerPath, TheConnectionSetsItsLockTimeOutAndCountsWhenItOpens)
{
    SqlServerStandIn other;
    other.clear();
    ASSERT_TRUE(other.open(dbPath()));
    const QStringList ran = other.statements();
    EXPECT_TRUE(ran.contains("SET LOCK_TIMEOUT 300")) << ran.join(" | ").toStdString();
    EXPECT_TRUE(ran.contains("SET NOCOUNT OFF")) << ran.join(" | ").toStdString();
}

// SQL Server ends a refused statement with 3621, which FreeTDS hands over last: the
// cause is read from the records before it.
TEST_F(SqlServerPath, ARefusedStatementIsKnownByItsCauseNotByTheLastRecord)
{
    Db::Exec("insert into [Group] (GroupID, GroupName) values (?, ?)", {"G1", "一组"});
    // A unique index (2601), then 3621.
    Db::Error dup = failure([] { Db::Exec("insert into [Group] (GroupID, GroupName) values (?, ?)", {"G1", "重"}); });
    EXPECT_EQ(dup.number(), 2601);
    EXPECT_TRUE(Db::IsDuplicateKey(dup));
    // A primary key (2627), then 3621.
    const qint64 id = Db::Scalar("select UniqueID from [Group]").toLongLong();
    Db::Error pk = failure([id] {
        Db::Exec("insert into [Group] (UniqueID, GroupID, GroupName) values (?, ?, ?)", {id, "G2", "二组"});
    });
    EXPECT_EQ(pk.number(), 2627);
    EXPECT_TRUE(Db::IsDuplicateKey(pk));
    // Text longer than its column (8152), then 3621; not a duplicate.
    Db::Error longText = failure([] {
        Db::Exec("insert into FWXZK (FWXZ_DH, FWXZ_XZ) values (?, ?)", {QString(21, 'x'), "住宅"});
    });
    EXPECT_EQ(longText.number(), 8152);
    EXPECT_FALSE(Db::IsDuplicateKey(longText));
    EXPECT_TRUE(longText.description().contains("String or binary data would be truncated"));
    EXPECT_EQ(count("FWXZK"), 0);
    EXPECT_EQ(count("[Group]"), 1);
}

// A statement that waits for another console's lock shows the busy pointer while it
// waits, then fails as busy, not with the server's text.
TEST_F(SqlServerPath, ALockTimeOutIsTheBusyMessageWithThePointerUpWhileWaiting)
{
    Db::Exec("insert into FWXZK (FWXZ_DH, FWXZ_XZ) values (?, ?)", {"01", "住宅"});
    QVector<bool> pointer;
    SetBusyPointerObserver([&pointer](bool shown) { pointer << shown; });
    OtherAdmin other(dbPath());
    other.lock();
    Db::Error busy = failure([] { Db::Exec("update FWXZK set FWXZ_XZ=? where FWXZ_DH=?", {"商铺", "01"}); });
    EXPECT_EQ(busy.number(), 1222);
    EXPECT_EQ(busy.description(), Db::BusyText());
    ASSERT_FALSE(pointer.isEmpty());
    EXPECT_TRUE(pointer.first());
    EXPECT_EQ(pointer.count(true), pointer.count(false));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    other.unlock();
    EXPECT_EQ(Db::Exec("update FWXZK set FWXZ_XZ=? where FWXZ_DH=?", {"商铺", "01"}), 1);
}

// The database's tables may have triggers: the new identity comes through OUTPUT ... INTO.
TEST_F(SqlServerPath, ANewIdentityIsReadBackThroughATableVariable)
{
    const qint64 a = Db::Insert("insert into [Group] (GroupID, GroupName) values (?, ?)", {"G1", "一组"}, "UniqueID");
    const qint64 b = Db::Insert("INSERT INTO [Group] (GroupID, GroupName) VALUES (?, ?)", {"G2", "二组"}, "UniqueID");
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(Db::Scalar("select GroupName from [Group] where UniqueID=?", {b}).toString(), "二组");
    const QStringList ran = server().statements();
    ASSERT_EQ(ran.size(), 3);
    EXPECT_EQ(ran[0], "DECLARE @quillon_new TABLE ([id] bigint); insert into [Group] (GroupID, GroupName) OUTPUT "
                      "INSERTED.[UniqueID] INTO @quillon_new values (?, ?); SELECT [id] FROM @quillon_new");
    // A duplicate in the batch is still a duplicate.
    Db::Error dup = failure([] { Db::Insert("insert into [Group] (GroupID, GroupName) values (?, ?)", {"G1", "重"}, "UniqueID"); });
    EXPECT_TRUE(Db::IsDuplicateKey(dup));
}

// Every connection has the server count the rows a write changes, so the count comes with
// the write itself; a write the server tells no count of fails rather than being guessed
// by a later batch (what @@ROWCOUNT holds after a prepared execution is not documented).
TEST_F(SqlServerPath, TheRowsChangedComeWithTheWriteAndAWriteWithoutACountFails)
{
    Db::Exec("insert into FWXZK (FWXZ_DH, FWXZ_XZ) values (?, ?)", {"01", "住宅"});
    Db::Exec("insert into FWXZK (FWXZ_DH, FWXZ_XZ) values (?, ?)", {"02", "商铺"});
    server().clear();
    EXPECT_EQ(Db::Exec("update FWXZK set FWXZ_XZ=? where FWXZ_DH=?", {"写字楼", "01"}), 1);
    EXPECT_EQ(Db::Exec("update FWXZK set FWXZ_XZ=? where FWXZ_DH=?", {"写字楼", "99"}), 0);
    EXPECT_EQ(Db::ExecEach("update FWXZK set FWXZ_XZ=? where FWXZ_DH=?", {{"车位", "01"}, {"车位", "99"}}), 1);
    EXPECT_EQ(server().statements().size(), 4) << server().statements().join(" | ").toStdString();

    server().giveCounts(false);
    const QString unknown = "数据库未告知语句改动的行数，无法确认是否已保存。";
    EXPECT_EQ(failure([] { Db::Exec("update FWXZK set FWXZ_XZ=? where FWXZ_DH=?", {"写字楼", "02"}); }).description(), unknown);
    EXPECT_EQ(failure([] { Db::ExecEach("delete from FWXZK where FWXZ_DH=?", {{"02"}}); }).description(), unknown);
    EXPECT_FALSE(server().statements().join(" | ").contains("@@ROWCOUNT", Qt::CaseInsensitive));
}

// A connection on which the server refuses to count rows or to time out its lock waits
// is not taken: a write would then be neither known saved nor known gone. The connection
// open before stays as it was.
TEST_F(SqlServerPath, AConnectionWhoseSettingsAreRefusedDoesNotOpen)
{
    const QString before = Db::DbConnection().database().connectionName();
    for (const char* setting : {"SET NOCOUNT OFF", "SET LOCK_TIMEOUT"}) {
        SCOPED_TRACE(setting);
        msgs->clear();
        server().refuse(setting, 50000);
        EXPECT_FALSE(server().open(dbPath()));
        EXPECT_EQ(msgs->shown().size(), 1);
        EXPECT_EQ(Db::DbConnection().database().connectionName(), before);
        EXPECT_TRUE(Db::DbConnection().isOpen());
    }
    server().refuse({}, 0);
    ASSERT_TRUE(server().open(dbPath())) << msgs->last().toStdString();
}

// A read the server fails after sending its first rows (a lock time-out, a deadlock, a
// lost connection) fails as any failed statement does, whichever way it is read: never a
// list cut short and taken as whole. Busy for a lock time-out or a deadlock.
TEST_F(SqlServerPath, AReadThatFailsAfterItsFirstRowsFailsWhicheverWayItIsRead)
{
    for (const char* code : {"01", "02", "03", "04", "05"})
        Db::Exec("insert into FWXZK (FWXZ_DH, FWXZ_XZ) values (?, ?)", {code, QStringLiteral("住宅") + code});
    const QString sql = "select FWXZ_DH from FWXZK order by FWXZ_DH";
    int seen = 0;
    const std::map<std::string, std::function<void()>> readers = {
        {"Query", [&] { seen = int(Db::Query(sql).size()); }},
        {"Each", [&] { Db::Each(sql, {}, [&](const Db::Row&) { ++seen; }); }},
        {"ForEach", [&] { Db::ForEach(sql, {}, [&](const QSqlQuery&) { ++seen; }); }},
        {"Scalar", [&] { seen = Db::Scalar(sql).isValid() ? 1 : 0; }},
        {"Exists", [&] { seen = Db::Exists(sql) ? 1 : 0; }},
    };
    struct Case {
        const char* reader;
        int after;
        int native;
    };
    const Case cases[] = {
        {"Query", 3, 1222},   {"Query", 5, 1205},  {"Query", 0, 20004},  {"Each", 3, 1222}, {"Each", 2, 20004},
        {"ForEach", 3, 1205}, {"ForEach", 1, 1222}, {"Scalar", 0, 1222}, {"Scalar", 0, 20004},
        {"Exists", 0, 1205},  {"Exists", 0, 1222},
        // A deadlock after the first row has rolled back the transaction the read ran in.
        {"Scalar", 1, 1205},  {"Exists", 1, 1205},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reader) + " after " + std::to_string(c.after) + " rows, " + std::to_string(c.native));
        seen = 0;
        server().failFetch("FWXZK", c.after, c.native);
        const Db::Error e = failure(readers.at(c.reader));
        EXPECT_EQ(e.number(), c.native);
        if (c.native == 20004)
            EXPECT_TRUE(e.description().contains("Read from the server failed")) << e.description().toStdString();
        else
            EXPECT_EQ(e.description(), Db::BusyText());
        // Query, Scalar and Exists hand back nothing; a visitor has seen only the rows that came.
        const bool visitor = std::string(c.reader) == "Each" || std::string(c.reader) == "ForEach";
        EXPECT_EQ(seen, visitor ? c.after : 0);
    }
    // The connection reads on once the server does.
    server().failFetch({}, -1);
    EXPECT_EQ(Db::Query(sql).size(), 5);
}

// A window whose list read fails midway shows the busy message and an empty list, not
// the rows that came before the failure as if they were all.
TEST_F(SqlServerPath, AListWhoseReadFailsMidwayShowsTheBusyMessageAndNoHalfList)
{
    for (const char* code : {"01", "02", "03", "04"})
        Db::Exec("insert into FWXZK (FWXZ_DH, FWXZ_XZ) values (?, ?)", {code, QStringLiteral("住宅") + code});
    server().failFetch("SELECT * FROM FWXZK ORDER BY", 2, 1222);
    auto* w = OpenWindow<frm房屋性质设置>();
    EXPECT_EQ(msgs->texts(), QStringList({"1222 " + Db::BusyText()}));
    EXPECT_EQ(w->List9->count(), 0);
}

// The same for a tree: the contract type picker of a handler shows no half of the types.
TEST_F(SqlServerPath, ATreeWhoseReadFailsMidwayShowsTheBusyMessageAndNoHalfTree)
{
    Db::Exec("insert into 合同类型 (合同类型编号, 合同类型, 合同类别) values ('P1', '采购合同', '付款合同'), "
             "('P2', '工程合同', '付款合同'), ('R1', '租赁合同', '收款合同'), ('R2', '物业合同', '收款合同')");
    server().failFetch("From 合同类型 Order By", 2, 1205);
    auto* w = new frm合同事务处理人对应合同类型设置;
    w->setHeading("合同部 合同管理员的合同事务处理对应合同类型授权", "5");
    bool ran = false;
    modal->then([&](QWidget*) {
        ran = true;
        ASSERT_EQ(msgs->shown().size(), 1);
        EXPECT_TRUE(msgs->last().contains(Db::BusyText())) << msgs->last().toStdString();
        for (const char* key : {"LX P1", "LX P2", "LX R1", "LX R2"})
            EXPECT_EQ(w->TreeView1->NodeByKey(key), nullptr) << key;
        w->close();
    });
    ShowModal(w);
    QApplication::processEvents();
    EXPECT_TRUE(ran);
}

// Text, numbers, nulls and dates go through the driver and come back as stored.
TEST_F(SqlServerPath, ValuesRoundTripThroughTheDriver)
{
    const QString evil = "x' or '1'='1 汉字";
    Db::Exec("insert into 上级部门new (职能部门编号, 上级部门编号, 起始日期) values (?, ?, ?)",
             {evil, Db::Null(), Db::DateValue(QDateTime(QDate(2024, 12, 1), QTime(8, 30)))});
    const QVector<Db::Row> rows = Db::Query("select 职能部门编号, 上级部门编号, 起始日期 from 上级部门new where 职能部门编号=?", {evil});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(Db::Text(rows[0], "职能部门编号"), evil);
    EXPECT_TRUE(Db::IsNull(rows[0], "上级部门编号"));
    // A datetime column reads as a date value, as from SQL Server.
    EXPECT_EQ(rows[0].value("起始日期").typeId(), QMetaType::QDateTime);
    EXPECT_EQ(Db::ToDateTime(rows[0].value("起始日期")), QDateTime(QDate(2024, 12, 1), QTime(8, 30)));
    EXPECT_EQ(Db::Scalar("select count(*) from 上级部门new where len(职能部门编号) = ?", {int(evil.size())}).toInt(), 1);
}

// A code another console stored between the window's check and its insert is refused
// by the unique key; the window says so in its own words.
TEST_F(SqlServerPath, ADuplicateKeyShowsTheWindowsOwnMessage)
{
    Db::Exec("insert into FWXZK (FWXZ_DH, FWXZ_XZ) values (?, ?)", {"01", "住宅"});
    auto* w = OpenWindow<frm房屋性质设置>();
    Click(w->Command3D16);
    Type(w->Text7[0], "02");
    Type(w->Text7[1], "商铺");
    OtherAdmin other(dbPath());
    BeforeStatement race("INSERT INTO FWXZK", [&other] {
        other.exec("insert into FWXZK (FWXZ_DH, FWXZ_XZ) values (?, ?)", {"02", "车位"});
    });
    Click(w->SSCommand2);
    EXPECT_TRUE(race.fired());
    EXPECT_EQ(msgs->texts(), QStringList({"代号重复，请重新输入！"}));
    EXPECT_EQ(count("FWXZK", "FWXZ_DH='02'"), 1);
}

// An automatic countersign path number stored by another console meanwhile is refused by
// the unique key; the window moves on to the next serial instead of stopping.
TEST_F(SqlServerPath, AnAutomaticPathNumberTakenMeanwhileMovesOn)
{
    demo();
    Db::Exec("delete from 合同会签路径设置");
    CurrentUser.UserCode = "1001";
    OtherAdmin other(dbPath());
    // (Before the window's transaction reads: SQLite's readers would hold off the other
    // writer, SQL Server's do not.)
    BeforeStatement race("SELECT ID FROM 合同类型 WHERE 合同类型编号", [&other] {
        other.exec("insert into 合同会签路径设置 (路径编号, 路径名称, 合同类型编号, LSH, 修改人) values ('03-0001', '他人的路径', '03', 1, 'x')");
    });
    auto* w = new frm合同审批会签路径;
    w->setContractType("合同类型“X”的审批（会签）路径", "03");
    bool ran = false;
    modal->then([&](QWidget*) {
        ran = true;
        ClickCell(w->MSFlexGrid1, 1, 2);
        ASSERT_TRUE(w->Text1->isVisible());
        Type(w->Text1, "我的路径");
        ClickCell(w->MSFlexGrid1, 1, 6);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 1), "03-0002");
    });
    ShowModal(w);
    QApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(race.fired());
    EXPECT_EQ(Db::Scalar("select 路径名称 from 合同会签路径设置 where 路径编号 = ?", {"03-0002"}).toString(), "我的路径");
    EXPECT_EQ(Db::Scalar("select 路径名称 from 合同会签路径设置 where 路径编号 = ?", {"03-0001"}).toString(), "他人的路径");
}

// Every window of the menu loads the demo company through the driver (dates read as date
// values, numbers as the server's types) without an error.
TEST_F(SqlServerPath, EveryWindowOpensThroughTheDriverWithoutAnError)
{
    demo();
    int opened = 0;
    for (const WindowBinding& b : WindowTable()) {
        msgs->clear();
        Form* f = b.open();
        QApplication::processEvents();
        EXPECT_TRUE(msgs->shown().isEmpty()) << b.command.toStdString() << ": " << msgs->texts().join(" / ").toStdString();
        if (f) {
            ++opened;
            f->setProperty("closingWithoutQuestions", true);
            f->frame()->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GT(opened, 20);
}

// Text longer than its column is refused (8152) wherever the statement binds it: in any
// row of a many-row insert, or in any column an update sets; and a statement of many
// thousand values runs through the driver as it does on a server.
TEST_F(SqlServerPath, TextLongerThanItsColumnIsRefusedWhereverItIsBoundInALongStatement)
{
    const QString fits(20, 'x'), fitsToo(20, 'y'), tooLong(21, 'x');
    const struct {
        const char* sql;
        QVariantList params;
        bool refused;
    } cases[] = {
        {"insert into FWXZK (FWXZ_DH, FWXZ_XZ) values (?, ?), (?, ?)", {"01", "住宅", tooLong, "商铺"}, true},
        {"insert into FWXZK (FWXZ_XZ, FWXZ_DH) values ('a, b (c)', ?), (?, ?)", {fits, "商铺", fitsToo}, false},
        {"update FWXZK set FWXZ_XZ = 'where', FWXZ_DH = ? where FWXZ_DH = ?", {tooLong, "01"}, true},
        {"update FWXZK set FWXZ_XZ = coalesce(?, 'x'), FWXZ_DH = ? where FWXZ_XZ = ?", {"住宅", tooLong, "y"}, true},
        {"update FWXZK set FWXZ_DH = ? where FWXZ_DH = ?", {fits, tooLong}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            Db::Exec(QString::fromUtf8(c.sql), c.params);
            EXPECT_FALSE(c.refused);
        } catch (const Db::Error& e) {
            EXPECT_TRUE(c.refused) << e.description().toStdString();
            EXPECT_EQ(e.number(), 8152);
        }
    }
    QStringList keys;
    for (int i = 0; i < 60000; ++i)
        keys << QStringLiteral("'K%1'").arg(i);
    const QString longStatement =
        QStringLiteral("update FWXZK set FWXZ_XZ = ? where FWXZ_DH in (%1) or FWXZ_DH = ?").arg(keys.join(QStringLiteral(", ")));
    EXPECT_EQ(Db::Exec(longStatement, {"仓库", fits}), 1);
    EXPECT_EQ(Db::Exec(longStatement, {"仓库", tooLong}), 0);
    EXPECT_THROW(Db::Exec(longStatement, {QString(51, 'x'), fits}), Db::Error);
}

// The lock hints the windows put on the reads that guard a write are taken, as the server
// takes them; a hint the server does not know is refused.
TEST_F(SqlServerPath, TheLockHintOfAGuardingReadIsTaken)
{
    exec("insert into 票据类型 (票据类型代号, 票据类型) values ('A1', '甲')");
    EXPECT_EQ(Db::Scalar("select 票据类型 from 票据类型" + Db::LockHint() + " where 票据类型代号 = ?", {"A1"}).toString(), "甲");
    EXPECT_EQ(failure([] { Db::Scalar("select 票据类型 from 票据类型 WITH (NOWAIT2) where 票据类型代号 = 'A1'"); }).number(), 102);
}
