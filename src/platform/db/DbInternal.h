#pragma once
// What the files of the database layer share among themselves; windows include Db.h only.
//   Db.cpp            the connection, the dialect, the busy wait, values and transactions
//   DbSqliteRead.cpp  reads and writes through SQLite's own interface, and the rows both
//                     paths hand out
//   DbDriver.cpp      statements through Qt SQL (ODBC: SQL Server, other ODBC drivers)
//   DbErrors.cpp      what a failed statement reports
#include "platform/db/Db.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace Db {

// Fills a row in place: the values of the next row overwrite the last one's, so a read
// row by row allocates nothing once the first row is read.
struct RowReader {
    static QVector<QVariant>& begin(Row& row, const std::shared_ptr<Row::Columns>& columns, int n)
    {
        if (row.columns_ != columns)
            row.columns_ = columns;
        if (row.values_.size() != n)
            row.values_.resize(n);
        return row.values_;
    }
    // The row reads its columns from st when asked for them, until left.
    static void stand(Row& row, sqlite3_stmt* st)
    {
        row.live_ = st;
        row.read_ = 0;
    }
    static void leave(Row& row) { row.live_ = nullptr; }
};

namespace detail {

constexpr int kGenericError = -2147467259;  // what the suite's programs show for an unspecified failure

// Runs the statement hook for a statement about to run on the shared connection.
void beforeStatement(const QString& sql);

// Where the work of statements is counted (CountWork); null when it is not.
Work*& countingWork();
// Adds what SQLite did for a statement of its own interface, or of a query the driver ran
// on SQLite, to the count (when counting). A statement the driver reuses is counted anew
// each time: its counters are reset as they are read.
void countWork(sqlite3_stmt* st);
void countWork(const QSqlQuery& q);
// Counts a driver's query once it is done with (declared after the query).
struct CountedQuery {
    const QSqlQuery& q;
    ~CountedQuery() { countWork(q); }
};

// Takes the busy pointer down once the statement that waited is done. On SQL Server a
// statement waits for a lock inside the driver, with no word to the program until the
// lock time-out, so the pointer is up for the whole statement there.
struct StatementScope {
    StatementScope();
    ~StatementScope();
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;
};

// The connection's SQLite handle, or null when it is not SQLite's driver.
sqlite3* sqliteHandle(const QSqlDatabase& db);

// Reads the rows straight through SQLite's interface; false when the statement is not one
// it reads this way (the caller then reads through the driver).
bool sqliteRead(const QSqlDatabase& db, const QString& sql, const Params& params, const std::function<void(Row&)>& take,
                bool lazy);
// Runs a write straight through SQLite's interface, changed set to the rows it changed;
// false, with nothing run, when the statement is not one it runs this way.
bool sqliteWrite(const QSqlDatabase& db, const QString& sql, const Params& params, int& changed);
// While one stands, a write run straight through SQLite keeps its prepared statement for the
// next write of the same text on the same connection: the batches of a write of many rows
// are prepared once, not a thousand values parsed again for each.
class KeepPrepared {
public:
    KeepPrepared();
    ~KeepPrepared();
    KeepPrepared(const KeepPrepared&) = delete;
    KeepPrepared& operator=(const KeepPrepared&) = delete;
};

// What a failure reports (DbErrors.cpp).
Error fromSql(const QSqlError& e);
// A failed statement: on ODBC read from every record of its handle.
Error errorOf(const QSqlQuery& q);
// A failed begin, commit or rollback.
Error errorOf(const QSqlDatabase& db);
Error sqliteError(sqlite3* h);
// A new connection that did not open: the server unreachable, timed out or unknown.
Error openError(const QSqlError& e);
// A failed write: a dropped connection may have taken it to the server first.
Error writeError(const Error& e, bool inTransaction);
// A transaction of the layer is open on the shared connection.
bool InTransaction();

}  // namespace detail
}  // namespace Db
