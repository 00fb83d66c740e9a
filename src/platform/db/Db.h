#pragma once
// The process-wide database connection over Qt SQL. It takes the suite's OLE DB
// connection strings and maps the provider onto a Qt driver:
//   SQLOLEDB / SQLOLEDB.1 -> ODBC with the SQL Server driver (FreeTDS unless configured)
//   MSDASQL               -> ODBC, the rest of the string passed on
//   SQLite                -> Qt's SQLite driver, Data Source is the file
// Every value reaches SQL as a bound parameter: statements carry '?' placeholders.
#include <QDateTime>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>
#include "platform/core/Errors.h"

#include <functional>
#include <memory>

struct sqlite3;

namespace Db {

// A failed statement or open. number is the driver's native error code where it has one.
class Error : public AppError {
public:
    using AppError::AppError;
};

// key=value pairs of an OLE DB connection string; keys compared case-insensitively.
class ConnectionParts {
public:
    static ConnectionParts parse(const QString& text);  // throws Error on a malformed string
    QString value(const QString& key) const;
    bool has(const QString& key) const;
    QList<QPair<QString, QString>> items;  // keys as written, values unquoted
};

enum class Dialect { None, SQLite, SqlServer };

struct DriverTarget {
    QString driver;        // "QSQLITE" or "QODBC"
    QString databaseName;  // file name or ODBC connection string
    Dialect dialect = Dialect::None;  // None: to be probed after open
};
// Maps an OLE DB connection string onto a Qt driver (throws Error).
DriverTarget MapConnectionString(const QString& oledb);
// Quotes a value for an ODBC connection string.
QString OdbcValue(const QString& v);

class Connection {
public:
    // Opens a new connection (time-out 30 s); throws Error. The previous one is released.
    void open(const QString& oledb);
    void close();
    // Opens again with the string of the last open.
    void reopen();
    bool isOpen() const;
    Dialect dialect() const { return dialect_; }
    QSqlDatabase database() const;

private:
    QString name_;
    QString lastString_;
    Dialect dialect_ = Dialect::None;
    int serial_ = 0;
};

// How long a statement waits, busy pointer up, for a lock another connection holds
// before it fails with BusyText() (SQLite's busy handler, SQL Server's LOCK_TIMEOUT);
// applied to connections opened afterwards. 3 seconds unless set.
void SetBusyTimeout(int milliseconds);
int BusyTimeout();
// Told true when a statement starts to wait (the busy pointer goes up) and false when it
// is done; the program sets it at start-up. The layer itself draws nothing. Empty: none.
void SetWaitIndicator(std::function<void(bool waiting)> indicator);
// What a statement that found the database locked reports.
QString BusyText();

// The process-wide connection, created on first use.
Connection& DbConnection();

// What the database held when a read was made, for reusing that read while it still
// holds: the same value again means no row has changed since, on this connection or any
// other. Empty when it cannot be told (SQL Server, whose rows another program changes
// unseen; inside a transaction; no connection): such a read is never reused.
QByteArray DataStamp();

// One row read by Query: its values by position, and the column names shared by every
// row of the same read, so a row costs its values and a look-up by name costs no copies.
// Names are found as a record finds them: exactly, then ignoring case, then by the part
// after a table name ("表.列").
class Row {
public:
    Row() = default;
    Row(const Row& other);
    Row(Row&& other) noexcept;
    Row& operator=(const Row& other);
    Row& operator=(Row&& other) noexcept;
    ~Row() = default;
    int count() const { return int(values_.size()); }
    bool isEmpty() const { return values_.isEmpty(); }
    QString fieldName(int i) const;
    int indexOf(const QString& name) const;
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    // Invalid out of range; a Null column is a null value.
    const QVariant& value(int i) const
    {
        if (i < 0 || i >= values_.size())
            return missing();
        if (live_ && !(read_ >> i & 1))
            readLive(i);
        return values_[i];
    }
    const QVariant& value(const QString& name) const { return value(indexOf(name)); }
    bool isNull(int i) const { return value(i).isNull(); }
    bool isNull(const QString& name) const { return value(name).isNull(); }
    // The column as TextOf shows it; a text still on the statement is read straight into
    // the string, without the value the row would otherwise keep.
    QString text(int i) const;
    // Whether text(i) would equal s, found without making the string.
    bool textIs(int i, QStringView s) const;
    // Appends text(i) to to, without a string of its own where the statement holds it.
    void appendText(int i, QString& to) const;

    struct Columns {
        QStringList names;
    };
    Row(std::shared_ptr<const Columns> columns, QVector<QVariant> values)
        : columns_(std::move(columns)), values_(std::move(values)) {}

private:
    friend struct RowReader;
    static const QVariant& missing();
    // A row handed out while its statement stands on it reads a column when first asked
    // for it; a copy takes every column first, so it outlives the statement.
    void readLive(int i) const;
    // The statement a live row stands on while column i is still unread there; null otherwise.
    void* unread(int i) const;
    void readAll() const;
    std::shared_ptr<const Columns> columns_;
    mutable QVector<QVariant> values_;
    void* live_ = nullptr;
    mutable quint64 read_ = 0;
};
using Params = QVariantList;

QVector<Row> Query(const QString& sql, const Params& params = {});
// Runs a read and hands each row to visit as it is read: one row at a time, so a long
// list costs no more memory than a row. The row is only valid during the call.
void Each(const QString& sql, const Params& params, const std::function<void(const Row&)>& visit);
// Runs a read and hands each row to visit as it is read, without copying the rows.
void ForEach(const QString& sql, const Params& params, const std::function<void(const QSqlQuery&)>& visit);
// First column of the first row, or an invalid QVariant when there is no row.
QVariant Scalar(const QString& sql, const Params& params = {});
bool Exists(const QString& sql, const Params& params = {});
// Runs a statement; returns the number of rows it changed (asked of the server when the
// driver has no count; a failure when the server cannot tell).
int Exec(const QString& sql, const Params& params = {});
// Runs one statement once for each set of values, prepared once (renumbering many
// rows in one transaction); returns the number of rows changed in all.
int ExecEach(const QString& sql, const QVector<Params>& rows);
// Runs an INSERT ... VALUES statement and returns the identity the database assigned
// to idColumn (last_insert_rowid() on SQLite; on SQL Server OUTPUT INSERTED ... INTO a
// table variable read in the same batch, which a table with triggers allows).
qint64 Insert(const QString& sql, const Params& params, const QString& idColumn);

// The table hint that makes a read inside a transaction hold its rows until the commit
// ("WITH (UPDLOCK, HOLDLOCK)" on SQL Server, where a transaction locks row by row); empty
// on SQLite, whose transactions hold the write lock from their start. Goes after the table
// name of a read that draws the next number of a step or code before the insert.
QString LockHint();

// Called with the text of each statement before it runs on the shared connection; the
// hook's own statements on that connection do not call it again. Empty: none.
void SetStatementHook(std::function<void(const QString& sql)> hook);
// What SQLite did for the statements of the shared connection while counting: read from
// each statement (sqlite3_stmt_status) before it is finalised, so a command's cost is a
// count, the same on any machine and under any load. Off, it costs a test of a pointer.
struct Work {
    qint64 statements = 0;     // statements sent (on any driver)
    qint64 steps = 0;          // virtual-machine steps
    qint64 sorts = 0;          // sorts run
    qint64 autoIndexRows = 0;  // rows put into indexes SQLite built for a statement
    qint64 fullScanSteps = 0;  // steps forward in full scans of a table
    Work& operator+=(const Work& o)
    {
        statements += o.statements, steps += o.steps, sorts += o.sorts;
        autoIndexRows += o.autoIndexRows, fullScanSteps += o.fullScanSteps;
        return *this;
    }
};
// Adds the work of every statement from now on into work; null stops counting.
void CountWork(Work* work);

// Called before a transaction begins on the shared connection (a test acts there as another
// console, between a window's checks and its write). Empty: none.
void SetTransactionHook(std::function<void()> hook);

// Called with the SQLite handle of each connection the layer opens on SQLite's driver
// (tests watch every statement the console runs there). Empty: none.
void SetSqliteOpenHook(std::function<void(sqlite3* handle)> hook);

// A statement refused for a duplicate key: SQLite's unique or primary-key constraint,
// SQL Server's 2627 and 2601 (found among all the statement's diagnostic records, not
// only the last, which is 3621 "The statement has been terminated.").
bool IsDuplicateKey(const AppError& e);

// Text of a column; empty for Null.
QString Text(const Row& row, const QString& column);
// A value as Text shows it in a column: what a line written from the values it stored
// shows, as a read of them would.
QString TextOf(const QVariant& value);
int Int(const Row& row, const QString& column);
bool IsNull(const Row& row, const QString& column);

// A date value as the connection stores it (canonical text on SQLite).
QVariant DateValue(const QDateTime& when);
QVariant DateValue(const QDate& day);
QVariant Null();
// Reads a stored date back (date value or canonical text); invalid for Null.
QDateTime ToDateTime(const QVariant& v);

// One transaction on the shared connection; rolled back unless committed. It takes the
// write lock when it begins (BEGIN IMMEDIATE on SQLite), so a press that reads before it
// writes waits for another writer like any statement instead of failing at its first write.
class Transaction {
public:
    Transaction();
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    bool done_ = false;
};

// A blob column's value with the chunk operations of a recordset field.
class BlobField {
public:
    BlobField() = default;
    static BlobField fromValue(const QVariant& v);
    bool isNull() const { return null_; }
    qint64 ActualSize() const { return null_ ? 0 : data_.size(); }
    // Next n bytes from the read position.
    QByteArray GetChunk(qint64 n);
    // The first piece after BeginEdit replaces the content; later pieces append.
    void AppendChunk(const QByteArray& bytes);
    void BeginEdit() { editing_ = false; }
    // The value to bind when the row is saved.
    QVariant value() const;
    const QByteArray& bytes() const { return data_; }

private:
    QByteArray data_;
    bool null_ = true;
    qint64 readPos_ = 0;
    bool editing_ = false;
};

}  // namespace Db

// Set-based writes and reads over many rows (DbBatch.cpp). On SQL Server every statement
// is a round trip, so a command that writes or checks many rows sends them a batch to a
// statement: at most BatchRows rows, binding at most BatchParams values (the server
// refuses a request of more than 2,100).
namespace Db {

inline constexpr int BatchRows = 500;
inline constexpr int BatchParams = 2000;
// The rows of one INSERT's VALUES list: SQL Server refuses more than 1,000.
inline constexpr int ValuesRows = 1000;

// How many rows go in one statement when each binds perRow values and the statement
// binds fixed more of its own (at least 1, at most rowsAtMost).
int RowsPerStatement(int perRow, int fixed = 0, int rowsAtMost = BatchRows);
// "?, ?, ?" for n values.
QString Placeholders(int n);

// Inserts the rows, a batch to a statement: head is "INSERT INTO t (a, b)" and each row
// binds one value per column ("INSERT INTO t (a, b) VALUES (?, ?), (?, ?), ..."), as many
// rows as one VALUES list takes (ValuesRows) within BatchParams values. Every row has the
// same number of values. Returns the rows inserted.
int InsertRows(const QString& head, const QVector<Params>& rows);

// One row's new values, by its key.
struct KeyedValues {
    QVariant key;
    Params values;  // one per column, in the columns' order
};
// Gives each row its values, a batch to a statement:
//   UPDATE table SET c1 = CASE key WHEN ? THEN ? ... END, ... WHERE key IN (...) [AND where]
// where is a further condition with its own values (whereParams). Returns the rows
// changed: a key no longer stored (or not meeting where) changes none.
int UpdateRows(const QString& table, const QString& keyColumn, const QStringList& columns,
               const QVector<KeyedValues>& rows, const QString& where = QString(), const Params& whereParams = {});

// A statement over a list of values, a batch to a statement: sql holds %1 where the
// batch's placeholders go ("DELETE FROM t WHERE k = ? AND c IN (%1)"); before and after
// are bound around them. Returns the rows changed in all; no values: nothing runs.
int ExecIn(const QString& sql, const QVariantList& values, const Params& before = {}, const Params& after = {});
// The read counterpart: every row of every batch handed to visit (valid during the call).
void EachIn(const QString& sql, const QVariantList& values, const std::function<void(const Row&)>& visit,
            const Params& before = {}, const Params& after = {});

}  // namespace Db
