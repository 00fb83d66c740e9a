// What the console runs on SQLite must also run on SQL Server.
#include "support/Fixture.h"
#include "support/StatementCheck.h"

using namespace testsupport;

// SqliteOnly returns an empty text for a statement it accepts and a non-empty reason for one it
// refuses. Each failing check prints the statement.
TEST(StatementCheck, SqliteOnlySyntaxIsRefusedAndTSqlPasses)
{
    // The refused statements use SQLite-only operators, functions, clauses and conflict forms,
    // double-quoted strings or temp tables. There are also two statements in one text and a quote
    // left open.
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

// Statements run through the database layer are captured; the fixture's own are not.
TEST_F(DbTest, StatementCheckCapturesWhatTheConsoleRuns)
{
    // The fixture's own exec is not captured, even though its statement uses ||.
    exec("insert into FWXZK (FWXZ_DH, FWXZ_XZ) values ('01' || '', ?)", {"住宅"});
    EXPECT_TRUE(TakeRefusedStatements().isEmpty());
    Db::Scalar("select FWXZ_XZ from FWXZK limit 1");
    Db::Exec("update FWXZK set FWXZ_XZ = FWXZ_XZ || ?", {"x"});
    Db::Exec("update FWXZK set FWXZ_XZ = ? where FWXZ_DH = ?", {"商铺", "01"});
    // Of the three statements run through Db, the ones using limit and || are refused and the
    // plain update is not. The two refusals are checked in either order.
    const QStringList refused = TakeRefusedStatements();
    ASSERT_EQ(refused.size(), 2) << refused.join("\n").toStdString();
    EXPECT_TRUE(refused[0].contains("limit 1") || refused[1].contains("limit 1"));
    EXPECT_TRUE(refused[0].contains("FWXZ_XZ ||") || refused[1].contains("FWXZ_XZ ||"));
}
