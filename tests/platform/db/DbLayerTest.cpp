/*
 * Tests the database layer and the parts around it. It covers parsing and mapping connection
 * strings, building the connection string from saved settings, and, on native SQLite and on SQLite
 * through ODBC, bound values, identities, transactions, ExecEach, dates, blobs and the values and
 * types of rows. Further checks cover that writes reach SQLite with their text unchanged and store
 * what the Qt driver stores, the len and getdate functions on SQLite, a failed opening and
 * EnsureConnection. The last checks are that both schema files declare the same unique keys and
 * how reals read as text.
 */
#include "support/Fixture.h"
#include "support/StatementCheck.h"

#include "platform/db/Db.h"
#include "shell/Connection.h"
#include "platform/core/Settings.h"

#include <QFile>
#include <QSqlDriver>
#include <sqlite3.h>

#include <iterator>
#include <QRegularExpression>

using namespace testsupport;

TEST(ConnectionParts, QuotedValuesAndDoubledQuotes)
{
    // Keys are found regardless of case, since "provider" finds Provider. Values may be quoted
    // with ' or ", and a doubled quote inside stands for one quote.
    auto p = Db::ConnectionParts::parse(
        "Provider=SQLOLEDB.1;Password=p;Persist Security Info=False;User ID=sa;Initial Catalog='物业';Data Source='srv\\a'");
    EXPECT_EQ(p.value("provider"), "SQLOLEDB.1");
    EXPECT_EQ(p.value("Initial Catalog"), "物业");
    EXPECT_EQ(p.value("Data Source"), "srv\\a");
    auto q = Db::ConnectionParts::parse("Password=\"a;b\"\"c\";User ID='o''neil'");
    EXPECT_EQ(q.value("Password"), "a;b\"c");
    EXPECT_EQ(q.value("User ID"), "o'neil");
    // A key with no "=", an empty key, a quote left open and text after a closing quote each throw
    // Db::Error.
    for (const char* bad : {"Provider", "=x", "Data Source='open", "a='b'c"})
        EXPECT_THROW(Db::ConnectionParts::parse(QString::fromUtf8(bad)), Db::Error) << bad;
}

TEST(ConnectionMapping, ProvidersMapOntoDrivers)
{
    // SQLOLEDB maps to QODBC with a FreeTDS string. The password holds "}", so it is wrapped in
    // braces with the brace doubled: "se}cret" becomes "{se}}cret}".
    auto ss = Db::MapConnectionString(
        "Provider=SQLOLEDB.1;Password=se}cret;Persist Security Info=False;User ID=sa;Initial Catalog='wy';Data Source='db1'");
    EXPECT_EQ(ss.driver, "QODBC");
    EXPECT_EQ(ss.dialect, Db::Dialect::SqlServer);
    EXPECT_EQ(ss.databaseName,
              "DRIVER={FreeTDS};SERVER=db1;DATABASE=wy;UID=sa;PWD={se}}cret};TDS_Version=7.4;ClientCharset=UTF-8");

    // For MSDASQL, the rest of the string passes through as it stands, including the space in the
    // path.
    auto odbc = Db::MapConnectionString("Provider=MSDASQL.1;DRIVER=SQLite3;Database=/tmp/a b.db");
    EXPECT_EQ(odbc.driver, "QODBC");
    EXPECT_EQ(odbc.databaseName, "DRIVER=SQLite3;Database=/tmp/a b.db");

    // The SQLite provider maps to QSQLITE, with the Data Source taken out of its quotes as the
    // file name.
    auto lite = Db::MapConnectionString("Provider=SQLite;Data Source='/x/y.db'");
    EXPECT_EQ(lite.driver, "QSQLITE");
    EXPECT_EQ(lite.databaseName, "/x/y.db");

    EXPECT_THROW(Db::MapConnectionString("Provider=Foo.Bar;Data Source=x"), Db::Error);
}

TEST(ConnectionMapping, SettingsBuildTheSuitesString)
{
    // The four saved settings fill the password, the user and the quoted catalog and source of the
    // built string.
    SaveSetting("Ortavo2011", "DBConfig", "Svr", "192.168.1.5");
    SaveSetting("Ortavo2011", "DBConfig", "UID", "sa");
    SaveSetting("Ortavo2011", "DBConfig", "PWD", "pw");
    SaveSetting("Ortavo2011", "DBConfig", "DBname", "Ortavo");
    EXPECT_EQ(ConnectionStringFromSettings(),
              "Provider=SQLOLEDB.1;Password=pw;Persist Security Info=False;User ID=sa;Initial Catalog='Ortavo';"
              "Data Source='192.168.1.5'");
    // A password with a semicolon must not break the string apart.
    SaveSetting("Ortavo2011", "DBConfig", "PWD", "a;b");
    // Parsing the built string gives back "a;b" whole, so the semicolon is quoted and does not
    // split the string.
    EXPECT_EQ(Db::ConnectionParts::parse(ConnectionStringFromSettings()).value("Password"), "a;b");
    // The four settings are set back to empty at the end.
    for (const char* k : {"Svr", "UID", "PWD", "DBname"})
        SaveSetting("Ortavo2011", "DBConfig", k, "");
}

// The database layer on the native driver and on SQLite through ODBC.
class DbLayer : public DbTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the parameter is true, the test reconnects to the same file through ODBC. Either
        // way the dialect must be SQLite.
        if (GetParam()) {
            ConnectionString = "Provider=MSDASQL;DRIVER=SQLite3;Database=" + dbPath();
            ASSERT_TRUE(OpenConnection()) << msgs->last().toStdString();
            ASSERT_EQ(Db::DbConnection().database().driverName(), "QODBC");
        }
        ASSERT_EQ(Db::DbConnection().dialect(), Db::Dialect::SQLite);
    }
};

TEST_P(DbLayer, BoundValuesIdentityAndTransactions)
{
    // The text is bound and not pasted into the SQL, so it is stored and read back unchanged, and
    // no row matches "x".
    const QString evil = "x' or '1'='1";
    // Insert returns the new value of the named identity column, and the next insert's value is
    // one higher.
    qint64 id1 = Db::Insert("insert into [Group] (GroupID, GroupName, Memo) values (?, ?, ?)", {"G1", evil, "备注"}, "UniqueID");
    qint64 id2 = Db::Insert("insert into [Group] (GroupID, GroupName) values (?, ?)", {"G2", "第二组"}, "UniqueID");
    EXPECT_GT(id1, 0);
    EXPECT_EQ(id2, id1 + 1);
    EXPECT_EQ(Db::Scalar("select GroupName from [Group] where UniqueID=?", {id1}).toString(), evil);
    EXPECT_FALSE(Db::Exists("select * from [Group] where GroupName=?", {"x"}));
    EXPECT_EQ(Db::Exec("update [Group] set Memo=? where GroupID=?", {"新", "G2"}), 1);
    {
        // The transaction is destroyed without commit(), so the delete is undone and both rows
        // remain.
        Db::Transaction t;
        Db::Exec("delete from [Group]");
    }  // not committed
    EXPECT_EQ(count("[Group]"), 2);
    {
        Db::Transaction t;
        Db::Exec("delete from [Group] where GroupID=?", {"G1"});
        t.commit();
    }
    EXPECT_EQ(count("[Group]"), 1);
    EXPECT_THROW(Db::Exec("select * from NoSuchTable"), Db::Error);
}

// Renumbering many rows runs one prepared statement with each row's own values.
TEST_P(DbLayer, ExecEachRunsOneStatementWithEachSetOfValues)
{
    for (const char* id : {"G1", "G2", "G3"})
        Db::Exec("insert into [Group] (GroupID, GroupName) values (?, ?)", {id, QStringLiteral("组") + id});
    // The set for G9 matches no row, so 2 rows change. G2 is in no set and keeps "组G2".
    EXPECT_EQ(Db::ExecEach("update [Group] set GroupName=? where GroupID=?", {{"甲", "G3"}, {"乙", "G1"}, {"丙", "G9"}}), 2);
    EXPECT_EQ(Db::Scalar("select GroupName from [Group] where GroupID=?", {"G1"}).toString(), "乙");
    EXPECT_EQ(Db::Scalar("select GroupName from [Group] where GroupID=?", {"G2"}).toString(), "组G2");
    EXPECT_EQ(Db::Scalar("select GroupName from [Group] where GroupID=?", {"G3"}).toString(), "甲");
    // An empty list runs nothing and returns 0.
    EXPECT_EQ(Db::ExecEach("update [Group] set GroupName=? where GroupID=?", {}), 0);
    // A failing set stops the run; the caller's transaction takes back what went before.
    {
        Db::Transaction t;
        // The second set repeats G1 and throws. The uncommitted transaction also takes back G4, so
        // 3 rows remain.
        EXPECT_THROW(Db::ExecEach("insert into [Group] (GroupID, GroupName) values (?, ?)", {{"G4", "新"}, {"G1", "重"}}),
                     Db::Error);
    }
    EXPECT_EQ(count("[Group]"), 3);
}

TEST_P(DbLayer, DatesOrderAndBlobsRoundTrip)
{
    // DateValue takes both a QDateTime and a QDate. max gives 2025-02-01 at midnight, and only the
    // 2024-12-01 08:00 row is on or before 2025-01-01.
    Db::Exec("insert into 上级部门new (职能部门编号, 上级部门编号, 起始日期) values (?, ?, ?)",
             {"9", "1", Db::DateValue(QDateTime(QDate(2024, 12, 1), QTime(8, 0)))});
    Db::Exec("insert into 上级部门new (职能部门编号, 上级部门编号, 起始日期) values (?, ?, ?)",
             {"9", "2", Db::DateValue(QDate(2025, 2, 1))});
    EXPECT_EQ(Db::ToDateTime(Db::Scalar("select max(起始日期) from 上级部门new")), QDateTime(QDate(2025, 2, 1), QTime(0, 0)));
    EXPECT_EQ(Db::Scalar("select count(*) from 上级部门new where 起始日期 <= ?", {Db::DateValue(QDate(2025, 1, 1))}).toInt(), 1);
    // The bytes follow a pattern that includes zero bytes, so a copy cut short at a zero would not
    // match.
    QByteArray bytes(5000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    Db::Exec("create table Blobs (ID integer primary key, Data blob)");
    Db::Exec("insert into Blobs (ID, Data) values (1, ?)", {bytes});
    Db::BlobField f = Db::BlobField::fromValue(Db::Scalar("select Data from Blobs where ID=1"));
    EXPECT_EQ(f.ActualSize(), 5000);
    // Chunks of 904, 2048 and 2048 bytes add up to 5000, so each GetChunk must go on where the
    // last one stopped.
    QByteArray back = f.GetChunk(904);
    back += f.GetChunk(2048);
    back += f.GetChunk(2048);
    EXPECT_EQ(back, bytes);
}

// Rows read by Query and Each carry what the driver reads, value for value and type
// for type, whichever way the connection reads them; columns are found by name as a
// record finds them.
TEST_P(DbLayer, RowsCarryTheDriversValues)
{
    Db::Exec("create table Kinds (ID integer primary key, 名称 text, 金额 real, 备注 text, 数据 blob)");
    // Row 1 holds text with a space, a real, a null and a blob with a zero byte inside. Row 2
    // holds an empty text, an integer in the real column, an empty text and an empty blob.
    Db::Exec("insert into Kinds values (1, ?, ?, ?, ?)", {"甲 a", 2.5, Db::Null(), QByteArray("\x01\x00\x02", 3)});
    Db::Exec("insert into Kinds values (2, ?, ?, ?, ?)", {"", 7, "", QByteArray()});
    const QString sql = "select k.ID, k.名称, k.金额, k.备注, k.数据, k.名称 as 别名 from Kinds k "
                        "where k.ID >= ? and (? is null or k.名称 <> ?) order by k.ID";
    // The three parameter sets bind differing types: int, null and empty text; qint64 and "x";
    // bool, invalid QVariant and double. The size checks below require that each set selects both
    // rows.
    for (const Db::Params& params : {Db::Params{1, Db::Null(), QString()}, Db::Params{qint64(1), "x", "x"},
                                     Db::Params{true, QVariant(), 1.5}}) {
        QVector<QVector<QVariant>> driver;
        // ForEach reads the raw QSqlQuery values, which are the expected values for every check
        // that follows.
        Db::ForEach(sql, params, [&](const QSqlQuery& q) {
            QVector<QVariant> v;
            for (int i = 0; i < 6; ++i)
                v << q.value(i);
            driver << v;
        });
        const QVector<Db::Row> rows = Db::Query(sql, params);
        QVector<Db::Row> kept;
        int seen = 0;
        // What a column's text is compared with: itself, a longer or shorter text, blank.
        const auto textIsAsText = [&](const Db::Row& r, int row) {
            for (int c = 0; c < 6; ++c) {
                const QString shown = Db::TextOf(driver.value(row).value(c));
                for (const QString& s : {shown, shown + "甲", shown.chopped(qMin<qsizetype>(1, shown.size())), QString(), QString("")})
                    EXPECT_EQ(r.textIs(c, s), shown == s) << row << "," << c << "," << s.toStdString();
            }
        };
        // Each hands over a row while the statement still stands on it. The checks compare texts
        // before anything is read, then read the columns in reverse order, one column twice, then
        // text straight and text from a value already read.
        Db::Each(sql, params, [&](const Db::Row& r) {
            // Compared before anything is read, while the statement stands on the row.
            textIsAsText(r, seen);
            // Read while the statement stands on the row, last column first, one twice.
            for (int c = 5; c >= 0; --c)
                EXPECT_EQ(r.value(c), driver.value(seen).value(c)) << seen << "," << c;
            EXPECT_EQ(r.value(1), driver.value(seen).value(1));
            // A column's text, read straight or from the value already read, is the text
            // its value shows.
            for (int c : {3, 2, 1, 0, 1, 2})
                EXPECT_EQ(r.text(c), Db::TextOf(driver.value(seen).value(c))) << seen << "," << c;
            ++seen;
            // The kept copies are checked after Each has moved on and returned, so a copied row
            // must keep its own values.
            kept << r;
        });
        ASSERT_EQ(driver.size(), 2);
        ASSERT_EQ(rows.size(), 2);
        ASSERT_EQ(kept.size(), 2);
        for (int r = 0; r < 2; ++r) {
            textIsAsText(rows[r], r);
            textIsAsText(kept[r], r);
        }
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 6; ++c) {
                for (const Db::Row& row : {rows[r], kept[r]}) {
                    // The metaType is compared as well as the value, so a row must not change the
                    // driver's type.
                    EXPECT_EQ(row.value(c).metaType(), driver[r][c].metaType()) << r << "," << c;
                    EXPECT_EQ(row.value(c), driver[r][c]) << r << "," << c;
                    EXPECT_EQ(row.isNull(c), driver[r][c].isNull()) << r << "," << c;
                    EXPECT_EQ(row.text(c), Db::TextOf(driver[r][c])) << r << "," << c;
                }
            }
    }
    const Db::Row row = Db::Query(sql, {1, Db::Null(), QString()}).first();
    EXPECT_EQ(row.count(), 6);
    // Lookup by name ignores case, since "id" finds ID.
    EXPECT_EQ(Db::Text(row, "id"), "1");
    // The SQLite ODBC driver of the tests garbles non-Latin column names.
    if (!GetParam()) {
        EXPECT_EQ(row.fieldName(1), "名称");
        EXPECT_EQ(Db::Text(row, "k.名称"), "甲 a");
        EXPECT_EQ(Db::Text(row, "别名"), "甲 a");
        EXPECT_EQ(Db::Text(row, "金额"), "2.5");
        EXPECT_TRUE(Db::IsNull(row, "备注"));
    }
    // An unknown name gives an invalid value, and contains is false for it.
    EXPECT_FALSE(row.value("没有").isValid());
    EXPECT_FALSE(row.contains("没有"));
    // No matching row gives an empty result, not an error.
    EXPECT_TRUE(Db::Query("select * from Kinds where ID = ?", {9}).isEmpty());
    try {
        Db::Query("select * from NoSuchTable where ID = ?", {1});
        ADD_FAILURE() << "a missing table must fail";
    } catch (const Db::Error& e) {
        // The error's description must name the missing table.
        EXPECT_TRUE(e.description().contains("NoSuchTable")) << e.description().toStdString();
    }
}

// Names each instance Native or Odbc after its driver.
INSTANTIATE_TEST_SUITE_P(Drivers, DbLayer, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Odbc" : "Native"; });

// On SQLite a write goes to SQLite as the console wrote it, ? placeholders and all (the
// driver would rename them :0, :1 ..., which makes a batch of a thousand values slow to
// prepare), and stores each value as the driver stores it, with the same errors.
TEST_F(DbTest, WritesReachSqliteAsWrittenAndStoreWhatTheDriverStores)
{
    // Kinds is written through Db::Exec and DriverKinds through a QSqlQuery on the same
    // connection. Each ID's typeof and quote are then compared across the two tables.
    exec("create table Kinds (ID integer primary key, v)");
    exec("create table DriverKinds (ID integer primary key, v)");
    // The values cover int, bool, an unsigned value past int range, 64-bit, double, negative zero,
    // text with a quote, empty and null texts and byte arrays, an invalid variant, Db::Null,
    // dates, qulonglong and QChar.
    const QVariant values[] = {7, true, false, 4000000000u, qint64(1) << 40, 2.5, -0.0, QStringLiteral("甲 a'b"), QString(""),
                               QString(), QByteArray("\x01\x00\x02", 3), QByteArray(""), QByteArray(), QVariant(), Db::Null(),
                               QDate(2024, 1, 2), QDateTime(QDate(2024, 1, 2), QTime(8, 30)), qulonglong(5), QChar(u'甲')};
    CaptureOff off;  // values of every kind, not the console's statements
    QSqlQuery driver(Db::DbConnection().database());
    ASSERT_TRUE(driver.prepare("insert into DriverKinds (ID, v) values (?, ?)"));
    for (int i = 0; i < int(std::size(values)); ++i) {
        EXPECT_EQ(Db::Exec("insert into Kinds (ID, v) values (?, ?)", {i, values[i]}), 1) << i;
        driver.addBindValue(i);
        driver.addBindValue(values[i]);
        ASSERT_TRUE(driver.exec()) << i;
    }
    const QString stored = "select k.ID, typeof(k.v), quote(k.v), typeof(d.v), quote(d.v) from Kinds k join DriverKinds d on d.ID = k.ID";
    int compared = 0;
    for (const Db::Row& r : rows(stored)) {
        EXPECT_EQ(r.value(1), r.value(3)) << "value " << r.value(0).toInt();
        EXPECT_EQ(r.value(2), r.value(4)) << "value " << r.value(0).toInt();
        ++compared;
    }
    EXPECT_EQ(compared, int(std::size(values)));

    // What SQLite prepared: the text the console wrote.
    sqlite3* h = *static_cast<sqlite3* const*>(Db::DbConnection().database().driver()->handle().data());
    QStringList prepared;
    sqlite3_trace_v2(
        h, SQLITE_TRACE_STMT,
        [](unsigned, void* out, void* st, void*) {
            static_cast<QStringList*>(out)->append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(st))));
            return 0;
        },
        &prepared);
    QVector<Db::Params> groups;
    // ValuesRows + 100 rows give one full VALUES list and a short one of 100 rows, which needs 200
    // placeholders.
    const int many = Db::ValuesRows + 100;  // a full VALUES list and a short one
    for (int i = 0; i < many; ++i)
        groups.append({QStringLiteral("G%1").arg(i), QStringLiteral("组%1").arg(i)});
    const int inserted = Db::InsertRows("INSERT INTO [Group] (GroupID, GroupName)", groups);
    const int changed = Db::Exec("UPDATE [Group] SET Memo = ? WHERE GroupID = ?", {"备注", "G599"});
    // Puts the fixture's own trace back, since the one above replaced it.
    CaptureStatements(h);  // the fixture's capture again
    EXPECT_EQ(inserted, many);
    EXPECT_EQ(changed, 1);
    // There must be exactly three statements, two inserts and the update, each still written with
    // ? placeholders.
    ASSERT_EQ(prepared.size(), 3);
    EXPECT_TRUE(prepared[0].startsWith("INSERT INTO [Group] (GroupID, GroupName) VALUES (?, ?), (?, ?)")) << prepared[0].left(80).toStdString();
    EXPECT_EQ(prepared[0].count('?'), 2 * Db::ValuesRows);
    EXPECT_EQ(prepared[1].count('?'), 200);
    EXPECT_EQ(prepared[2], "UPDATE [Group] SET Memo = ? WHERE GroupID = ?");
    EXPECT_EQ(Db::Text(rows("SELECT Memo FROM [Group] WHERE GroupID = ?", {"G599"}).value(0), "Memo"), "备注");

    // A duplicate key is known as one; a write to no table fails with SQLite's words.
    try {
        // G1 was inserted above, so this insert repeats its key.
        Db::Exec("INSERT INTO [Group] (GroupID, GroupName) VALUES (?, ?)", {"G1", "重"});
        ADD_FAILURE() << "a duplicate key must fail";
    } catch (const Db::Error& e) {
        EXPECT_TRUE(Db::IsDuplicateKey(e)) << e.number() << " " << e.description().toStdString();
    }
    try {
        Db::Exec("DELETE FROM NoSuchTable WHERE ID = ?", {1});
        ADD_FAILURE() << "a missing table must fail";
    } catch (const Db::Error& e) {
        EXPECT_TRUE(e.description().contains("NoSuchTable")) << e.description().toStdString();
    }
    // The two failures leave the row count where the inserts put it.
    EXPECT_EQ(count("[Group]"), many);
}

TEST_F(DbTest, SqliteHasLenAndGetdate)
{
    // Characters, not bytes nor UTF-16 units; trailing blanks only are left out.
    const std::pair<QVariant, int> cases[] = {
        {QStringLiteral("代号12  "), 4}, {QStringLiteral("  a b "), 5}, {QStringLiteral("𠀀x"), 2},
        {QStringLiteral(""), 0},         {QStringLiteral("   "), 0},    {QVariant(12345), 5},
    };
    // "𠀀x" counts 2 even though its first character takes two UTF-16 units. "  a b " counts 5,
    // keeping leading blanks and dropping trailing ones. The integer 12345 counts 5.
    for (const auto& [value, length] : cases)
        EXPECT_EQ(scalar("select len(?)", {value}).toInt(), length) << value.toString().toStdString();
    EXPECT_TRUE(scalar("select len(null)").isNull());
    EXPECT_TRUE(Db::ToDateTime(scalar("select getdate()")).isValid());
}

TEST_F(DbTest, OpeningAMissingFileFailsWithoutShowingThePassword)
{
    // The file does not exist, so opening fails with one message. The message must not hold the
    // password, and no file may be created.
    ConnectionString = "Provider=SQLite;Password=topsecret;Data Source=" + tempPath("none.db");
    EXPECT_FALSE(OpenConnection());
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->shown()[0].title, "信息文本");
    EXPECT_TRUE(msgs->shown()[0].text.startsWith("错误信息："));
    EXPECT_FALSE(msgs->shown()[0].text.contains("topsecret"));
    EXPECT_FALSE(QFile::exists(tempPath("none.db")));
}

TEST_F(DbTest, EnsureConnectionKeepsAWorkingConnection)
{
    // EnsureConnection keeps an open connection under the same name. After a close it opens again,
    // and the database still answers.
    const QString before = Db::DbConnection().database().connectionName();
    EXPECT_TRUE(EnsureConnection());
    EXPECT_EQ(Db::DbConnection().database().connectionName(), before);
    Db::DbConnection().close();
    EXPECT_TRUE(EnsureConnection());
    EXPECT_TRUE(Db::DbConnection().isOpen());
    EXPECT_EQ(count("[Group]"), 0);
}

// The keys the windows rely on hold on both databases: same table, same columns.
TEST(Schemas, BothCarryTheSameUniqueKeys)
{
    // Extracts each CREATE UNIQUE INDEX as "name table(cols)" with brackets and spaces removed,
    // and each UNIQUE constraint by its name, then sorts the list so file order does not matter.
    // For example, "CREATE UNIQUE INDEX [UX_a] ON [T] ([x], [y])" gives "UX_a T(x,y)".
    auto keys = [](const QString& text) {
        QStringList out;
        static const QRegularExpression index(
            QStringLiteral(R"(CREATE UNIQUE INDEX (?:IF NOT EXISTS )?\[?(\w+)\]? ON \[?(\w+)\]? \(([^)]*)\))"),
            QRegularExpression::UseUnicodePropertiesOption);
        for (auto m = index.globalMatch(text); m.hasNext();) {
            const auto hit = m.next();
            QString cols = hit.captured(3);
            cols.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char(' '));
            out << hit.captured(1) + QLatin1Char(' ') + hit.captured(2) + QLatin1Char('(') + cols + QLatin1Char(')');
        }
        static const QRegularExpression constraint(QStringLiteral(R"(CONSTRAINT \[?(\w+)\]? UNIQUE)"),
                                                     QRegularExpression::UseUnicodePropertiesOption);
        for (auto m = constraint.globalMatch(text); m.hasNext();)
            out << m.next().captured(1);
        out.sort();
        return out;
    };
    const QStringList sqlite = keys(ReadDbFile(QStringLiteral("schema.sql")));
    // A known key must be present, so a list left empty by the extraction cannot pass the equality
    // below.
    EXPECT_TRUE(sqlite.contains(QStringLiteral("UX_票据科目转换_代号 票据科目转换(发票科目代号)")));
    EXPECT_EQ(sqlite, keys(ReadDbFile(QStringLiteral("schema.sqlserver.sql"))));
}

// A real column reads as its 15 significant digits, whole amounts without decimals.
TEST(DbText, RealsReadAsFifteenDigits)
{
    // The row is built directly from one column name and one double. Text must match 'g'
    // formatting with 15 significant digits: 100.0 gives "100", 0.1 + 0.2 gives "0.3", 1e20 gives
    // "1e+20", and 4503599627370497 gives "4.5035996273705e+15".
    auto columns = std::make_shared<Db::Row::Columns>();
    columns->names << "金额";
    for (double d : {100.0, -3.0, 0.0, -0.0, 2.5, 0.1 + 0.2, 1e15, 123456789012345.0, -999999999999999.0, 1e20, 1e-7,
                     4503599627370497.0}) {
        const Db::Row row(columns, {QVariant(d)});
        EXPECT_EQ(Db::Text(row, "金额"), QString::number(d, 'g', 15)) << d;
    }
}
