#include "support/Fixture.h"
#include "support/SqlServerStandIn.h"

#include "platform/db/Db.h"
#include "shell/Connection.h"

#include <memory>

using namespace testsupport;

namespace {

// The batch writes on the native driver, on SQLite through ODBC, and on the stand-in for
// SQL Server (where the driver also counts what reached it).
enum class Path { Native, Odbc, SqlServer };

class DbBatch : public DbTest, public ::testing::WithParamInterface<Path> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (GetParam() == Path::Odbc) {
            ConnectionString = "Provider=MSDASQL;DRIVER=SQLite3;Database=" + dbPath();
            ASSERT_TRUE(OpenConnection()) << msgs->last().toStdString();
        } else if (GetParam() == Path::SqlServer) {
            server_ = std::make_unique<SqlServerStandIn>();
            ASSERT_TRUE(server_->open(dbPath())) << msgs->last().toStdString();
            ASSERT_EQ(Db::DbConnection().dialect(), Db::Dialect::SqlServer);
        }
        // The hook is set after the connection is chosen, and TearDown removes it before the
        // fixture's own teardown.
        Db::SetStatementHook([this](const QString& sql) { statements << sql; });
    }
    void TearDown() override
    {
        Db::SetStatementHook({});
        DbTest::TearDown();
    }
    void reset()
    {
        statements.clear();
        if (server_)
            server_->clear();
    }
    // The statements sent since the last reset, as many as reached the driver.
    int sent()
    {
        if (server_)
            EXPECT_EQ(server_->statements().size(), statements.size()) << server_->statements().join(" | ").left(300).toStdString();
        return int(statements.size());
    }
    // Each statement sent binds no more values than the server takes.
    void expectWithinParams()
    {
        // Counts the '?' placeholders in each statement's text, because the values themselves are
        // bound apart from the text.
        for (const QString& sql : std::as_const(statements))
            EXPECT_LE(sql.count(QLatin1Char('?')), Db::BatchParams) << sql.left(80).toStdString();
    }
    // Builds n rows, each holding the first `columns` of six values. For example, groups(2, 2)
    // gives {"G0", "组0"} and {"G1", "组1"}.
    static QVector<Db::Params> groups(int n, int columns)
    {
        QVector<Db::Params> rows;
        for (int i = 0; i < n; ++i) {
            Db::Params r{QStringLiteral("G%1").arg(i), QStringLiteral("组%1").arg(i), QStringLiteral("备注%1").arg(i),
                         QStringLiteral("01"), QStringLiteral("2026-01-02 00:00:00"), i};
            rows << r.mid(0, columns);
        }
        return rows;
    }
    void insertGroups(int n)
    {
        // The setup rows are inserted under CaptureOff, and reset() then clears the count, so a
        // test counts only its own statements.
        CaptureOff off;
        Db::InsertRows("INSERT INTO [Group] (GroupID, GroupName)", groups(n, 2));
        reset();
    }
    QStringList statements;
    std::unique_ptr<SqlServerStandIn> server_;
};

TEST_P(DbBatch, InsertRowsSendsABatchOfRowsToAStatement)
{
    static const QString heads[] = {"INSERT INTO [Group] (GroupID)", "INSERT INTO [Group] (GroupID, GroupName)",
                                    "INSERT INTO [Group] (GroupID, GroupName, Memo, CzyDH, Updatedate, FileLevel)"};
    struct Case {
        int rows, columns, statements;
    } cases[] = {
        // As many rows as one VALUES list takes on SQL Server, 1,000.
        {0, 2, 0}, {1, 2, 1}, {1000, 2, 1}, {1001, 2, 2}, {1000, 1, 1}, {1001, 1, 2}, {2500, 1, 3},
        // Six values a row: the server's limit of values binds before the limit of rows.
        {333, 6, 1}, {334, 6, 2}, {800, 6, 3},
    };
    // Worked numbers from the cases: 2500 rows of one column go as 1000, 1000 and 500, which is
    // three statements. 800 rows of six values go as 333, 333 and 134, also three, because 334
    // rows of six values already need a second statement.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows of " << c.columns);
        exec("DELETE FROM [Group]");
        reset();
        const QVector<Db::Params> rows = groups(c.rows, c.columns);
        // The head is chosen to match the column count: one, two or six columns.
        EXPECT_EQ(Db::InsertRows(heads[c.columns == 1 ? 0 : c.columns == 2 ? 1 : 2], rows), c.rows);
        EXPECT_EQ(sent(), c.statements);
        expectWithinParams();
        EXPECT_EQ(count("[Group]"), c.rows);
        if (c.rows > 0) {
            const int last = c.rows - 1;
            // The last row is read back, so the final short batch must have been written as well.
            const auto stored = this->rows("SELECT * FROM [Group] WHERE GroupID = ?", {QStringLiteral("G%1").arg(last)});
            ASSERT_EQ(stored.size(), 1);
            if (c.columns >= 2)
                EXPECT_EQ(Db::Text(stored[0], "GroupName"), QStringLiteral("组%1").arg(last));
            if (c.columns == 6)
                EXPECT_EQ(Db::Int(stored[0], "FileLevel"), last);
        }
    }
    // The server refuses a VALUES list of more rows, or a request of more values, than a
    // batch holds: the batches above stay within both.
    if (GetParam() == Path::SqlServer) {
        Db::Params values;
        for (int i = 0; i < 1001; ++i)
            values << QStringLiteral("V%1").arg(i);
        QString sql = "INSERT INTO [Group] (GroupID) VALUES (?)";
        for (int i = 1; i < 1001; ++i)
            sql += ", (?)";
        auto refusal = [](const std::function<void()>& run) {
            try {
                run();
            } catch (const Db::Error& e) {
                return e.description();
            }
            return QString();
        };
        EXPECT_TRUE(refusal([&] { Db::Exec(sql, values); }).contains("1000 row values"));
        // Doubling the 1001 values gives 2002, and adding 99 gives 2101, one value for each of the
        // Placeholders(2101).
        values << values;
        values += values.mid(0, 99);
        EXPECT_TRUE(refusal([&] {
                        Db::Scalar("SELECT GroupID FROM [Group] WHERE GroupID IN (" + Db::Placeholders(2101) + ")", values);
                    }).contains("2100 parameters"));
    }
    // A refused row takes its batch back with it inside the caller's transaction.
    exec("DELETE FROM [Group]");
    {
        // The third row repeats key "A", so the batch fails. The transaction is destroyed without
        // a commit, which leaves no row at all, not even "A" or "B".
        Db::Transaction t;
        EXPECT_THROW(Db::InsertRows("INSERT INTO [Group] (GroupID, GroupName)", {{"A", "甲"}, {"B", "乙"}, {"A", "重"}}),
                     Db::Error);
    }
    EXPECT_EQ(count("[Group]"), 0);
}

TEST_P(DbBatch, UpdateRowsGivesEachKeyItsValuesABatchToAStatement)
{
    struct Case {
        int rows, columns, statements;
    } cases[] = {
        {0, 1, 0}, {1, 1, 1}, {500, 1, 1}, {501, 1, 2},
        // Nine values a row with four columns: 222 rows to a statement.
        {222, 4, 1}, {223, 4, 2},
    };
    static const QStringList columns = {"GroupName", "Memo", "CzyDH", "FileLevel"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows of " << c.columns);
        exec("DELETE FROM [Group]");
        // At least two groups are inserted even when there are no rows to update, and the count of
        // names starting with "新" must still equal the rows updated.
        insertGroups(qMax(c.rows, 2));
        QVector<Db::KeyedValues> rows;
        for (int i = 0; i < c.rows; ++i) {
            Db::Params values{QStringLiteral("新%1").arg(i), QStringLiteral("注%1").arg(i), QStringLiteral("02"), i * 10};
            // Each KeyedValues pairs a GroupID with the first c.columns of the new values, in the
            // order of the column names passed.
            rows.append({QStringLiteral("G%1").arg(i), values.mid(0, c.columns)});
        }
        EXPECT_EQ(Db::UpdateRows("[Group]", "GroupID", columns.mid(0, c.columns), rows), c.rows);
        EXPECT_EQ(sent(), c.statements);
        expectWithinParams();
        EXPECT_EQ(count("[Group]", "GroupName LIKE '新%'"), c.rows);
        if (c.rows > 0) {
            const auto last = this->rows("SELECT * FROM [Group] WHERE GroupID = ?", {QStringLiteral("G%1").arg(c.rows - 1)});
            EXPECT_EQ(Db::Text(last[0], "GroupName"), QStringLiteral("新%1").arg(c.rows - 1));
            if (c.columns == 4)
                EXPECT_EQ(Db::Int(last[0], "FileLevel"), (c.rows - 1) * 10);
        }
    }
    // A key no longer stored, or one the further condition leaves out, changes nothing.
    exec("DELETE FROM [Group]");
    insertGroups(3);
    exec("UPDATE [Group] SET Memo = 'x' WHERE GroupID = 'G2'");
    // Of the four keys, G9 is not stored, and G2 has Memo 'x', which the extra condition leaves
    // out. Only G0 and G1 change, so the result is 2 and G2 keeps "组2".
    EXPECT_EQ(Db::UpdateRows("[Group]", "GroupID", {"GroupName"}, {{"G0", {"甲"}}, {"G9", {"乙"}}, {"G1", {"丙"}}, {"G2", {"丁"}}},
                             "Memo IS NULL OR Memo <> ?", {"x"}),
              2);
    EXPECT_EQ(scalar("SELECT GroupName FROM [Group] WHERE GroupID = 'G2'").toString(), "组2");
    EXPECT_EQ(scalar("SELECT GroupName FROM [Group] WHERE GroupID = 'G1'").toString(), "丙");
}

TEST_P(DbBatch, ExecInAndEachInRunABatchOfValuesToAStatement)
{
    // The 1201 groups are inserted once and shared by every case below.
    insertGroups(1201);
    struct Case {
        int values, statements;
    } cases[] = {{0, 0}, {1, 1}, {500, 1}, {501, 2}, {1201, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        QVariantList codes;
        for (int i = 0; i < c.values; ++i)
            codes << QStringLiteral("G%1").arg(i);
        reset();
        int seen = 0;
        // %1 marks where the list's placeholders go. "无" is bound before the list and "G0" after
        // it, and G0 is excluded, so each case sees one fewer row than it has values.
        Db::EachIn("SELECT GroupID FROM [Group] WHERE GroupName <> ? AND GroupID IN (%1) AND GroupID <> ?", codes,
                   [&](const Db::Row&) { ++seen; }, {"无"}, {"G0"});
        EXPECT_EQ(seen, qMax(0, c.values - 1));
        // These cases fit 500 values to a statement: 501 values take two statements, and 1201 take
        // three.
        EXPECT_EQ(sent(), c.statements);
        expectWithinParams();
    }
    // The values bound around the list take room from the batch.
    QVariantList many;
    for (int i = 0; i < 1201; ++i)
        many << QStringLiteral("G%1").arg(i);
    // The 1700 values bound before the list leave room for 300 of the list's values in each
    // statement, so 1201 values need 300 × 4 + 1, which is 5 statements.
    Db::Params before;
    for (int i = 0; i < 1700; ++i)
        before << "无";
    reset();
    EXPECT_EQ(Db::ExecIn("DELETE FROM [Group] WHERE GroupName NOT IN (" + Db::Placeholders(1700) + ") AND GroupID IN (%1)",
                         many, before),
              1201);
    EXPECT_EQ(sent(), 5);  // 300 values to a statement
    expectWithinParams();
    EXPECT_EQ(count("[Group]"), 0);
}

// Names each instance Native, Odbc or SqlServer after its path.
INSTANTIATE_TEST_SUITE_P(Drivers, DbBatch, ::testing::Values(Path::Native, Path::Odbc, Path::SqlServer), [](const auto& info) {
    return info.param == Path::Native ? "Native" : info.param == Path::Odbc ? "Odbc" : "SqlServer";
});

}  // namespace
