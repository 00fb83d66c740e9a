// What the console runs on SQLite must also run on SQL Server.
#include "support/Fixture.h"
#include "support/SqlServerStandIn.h"
#include "support/StatementCheck.h"

using namespace testsupport;

TEST(StatementCheck, SqliteOnlySyntaxIsRefusedAndTSqlPasses)
{
    const QStringList refused = {
        "select a || b from T",
        "select * from T limit 5",
        "select IFNULL(a, 0) from T",
        "select datetime('now')",
        "select strftime('%Y', d) from T",
        "select rowid from T",
        "insert or replace into T (a) values (?)",
        "replace into T (a) values (?)",
        "insert into T (a) values (?) on conflict do nothing",
        "select * from T where a = \"x\"",
        "create temp table X (a)",
        "select * from T where a = ? collate nocase",
        "select substr(a, 1, 2) from T",
        "delete from T; delete from U",
        "select 'open",
    };
    for (const QString& sql : refused)
        EXPECT_FALSE(SqliteOnly(sql).isEmpty()) << sql.toStdString();
    const QStringList accepted = {
        "select a + b from [T] where c = 'x || y limit 1' order by len(a), a",
        "SELECT TOP 1 * FROM 合同类型 WHERE 对应科目 = ? AND 名称 LIKE 'a\"b%'",
        "select [rowid], [limit] from [T]",
        "update T set a = 'it''s; fine' where ID = ?;",
        "select isnull(a, 0), getdate(), convert(varchar(10), d, 120) from T -- a || comment",
        "BEGIN IMMEDIATE",
        "select last_insert_rowid()",
        "PRAGMA foreign_keys",
    };
    for (const QString& sql : accepted)
        EXPECT_TRUE(SqliteOnly(sql).isEmpty()) << sql.toStdString() << ": " << SqliteOnly(sql).toStdString();
}

// SQLite runs these and SQL Server refuses them; each is refused for its own reason, and
// its T-SQL neighbour passes.
TEST(StatementCheck, SqliteFunctionsAndFormsSqlServerRefuses)
{
    const struct {
        const char *sql, *reason;
    } refused[] = {
        {"select length(名称) from 合同类型", "length"},
        {"select * from T where d < date('now')", "date functions"},
        {"select * from T where d < DATE (?, '+1 day')", "date functions"},
        {"select time('now')", "date functions"},
        {"select julianday(d) - julianday(?) from T", "date functions"},
        {"select unixepoch(d) from T", "date functions"},
        {"update T set 是否有效 = true where ID = ?", "true/false"},
        {"select * from T where a = FALSE", "true/false"},
        {"select a || ? from T", "||"},
        {"select ifnull(a, '') from T", "IFNULL"},
        {"select * from T where a = \"x\"", "double-quoted"},
        {"select * from (select a from T order by a) x", "ORDER BY"},
        {"select * from T where a in (select a from U where b = ? order by b)", "ORDER BY"},
        {"with x as (select a, b from T order by b) select * from x", "ORDER BY"},
        {"with recursive n(i) as (select 1 union all select i + 1 from n where i < 5) select i from n", "WITH RECURSIVE"},
        {"select * from (select a from T where a in (select top 1 a from U) order by a) x", "ORDER BY"},
        // The database layer's insert batch on SQL Server: the insert inside is checked.
        {"DECLARE @quillon_new TABLE ([id] bigint); INSERT INTO T (a) OUTPUT INSERTED.[ID] INTO @quillon_new "
         "VALUES (? || 'x'); SELECT [id] FROM @quillon_new",
         "||"},
        {"DECLARE @t TABLE (a int); delete from T; select 1", "more than one statement"},
    };
    for (const auto& c : refused) {
        const QString why = SqliteOnly(QString::fromUtf8(c.sql));
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << c.sql << ": \"" << why.toStdString() << "\"";
    }
    const QStringList accepted = {
        "select len(a), dateadd(day, 1, d), datediff(day, d, getdate()), cast(d as date), convert(date, d, 120) from T",
        "select * from T where a = 'true' and [false] = 1 and b = 'length(x) || date(y)' and [date](1) = 0",
        "select a, row_number() over (order by a, b) as n from T order by n",
        "select * from (select top 5 a from T order by a) x order by a",
        "select * from (select distinct top (?) a from T order by a) x",
        "select * from (select a from T order by a offset 0 rows fetch next 5 rows only) x",
        "select a from T where b in (select b from U) order by a",
        "with n(i) as (select 1 union all select i + 1 from n where i < 5) select i from n",
        "SET LOCK_TIMEOUT 300",
        "SET NOCOUNT OFF",
        "SELECT @@ROWCOUNT",
        "DECLARE @quillon_new TABLE ([id] bigint); INSERT INTO [合同类型] ([名称]) OUTPUT INSERTED.[ID] INTO @quillon_new "
        "VALUES (?); SELECT [id] FROM @quillon_new",
    };
    for (const QString& sql : accepted)
        EXPECT_TRUE(SqliteOnly(sql).isEmpty()) << sql.toStdString() << ": " << SqliteOnly(sql).toStdString();
}

// Statements run through the database layer are captured; the fixture's own are not.
TEST_F(DbTest, StatementCheckCapturesWhatTheConsoleRuns)
{
    exec("insert into FWXZK (FWXZ_DH, FWXZ_XZ) values ('01' || '', ?)", {"住宅"});
    EXPECT_TRUE(TakeRefusedStatements().isEmpty());
    Db::Scalar("select FWXZ_XZ from FWXZK limit 1");
    Db::Exec("update FWXZK set FWXZ_XZ = FWXZ_XZ || ?", {"x"});
    Db::Exec("update FWXZK set FWXZ_XZ = ? where FWXZ_DH = ?", {"商铺", "01"});
    const QStringList refused = TakeRefusedStatements();
    ASSERT_EQ(refused.size(), 2) << refused.join("\n").toStdString();
    EXPECT_TRUE(refused[0].contains("limit 1") || refused[1].contains("limit 1"));
    EXPECT_TRUE(refused[0].contains("FWXZ_XZ ||") || refused[1].contains("FWXZ_XZ ||"));
}

// What the console sends through the SQL Server driver is checked too; the fixture's own
// statements there are not.
TEST_F(DbTest, StatementCheckCapturesWhatTheConsoleSendsToSqlServer)
{
    SqlServerStandIn server;
    ASSERT_TRUE(server.open(dbPath())) << msgs->last().toStdString();
    ASSERT_EQ(Db::DbConnection().dialect(), Db::Dialect::SqlServer);
    TakeRefusedStatements();
    exec("insert into FWXZK (FWXZ_DH, FWXZ_XZ) values ('01' || '', ?)", {"住宅"});
    EXPECT_TRUE(TakeRefusedStatements().isEmpty());
    Db::Exec("update FWXZK set FWXZ_XZ = FWXZ_XZ + ? where length(FWXZ_DH) = 2", {"x"});
    Db::Insert("insert into FWXZK (FWXZ_DH, FWXZ_XZ) values (?, ? || '')", {"02", "商铺"}, "FWXZ_ID");
    Db::Exec("update FWXZK set FWXZ_XZ = ? where FWXZ_DH = ?", {"写字楼", "01"});
    const QStringList refused = TakeRefusedStatements();
    Db::DbConnection().close();
    ASSERT_EQ(refused.size(), 2) << refused.join("\n").toStdString();
    EXPECT_TRUE(refused.filter("length(FWXZ_DH)").size() == 1) << refused.join("\n").toStdString();
    EXPECT_TRUE(refused.filter("? || ''").size() == 1) << refused.join("\n").toStdString();
}
