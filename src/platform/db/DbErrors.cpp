// What a failed statement reports: the driver's native number and text, busy for a lock
// another connection holds, and the causes a user can act on. On ODBC every diagnostic
// record of the handle is read, not only the last.
#include "platform/db/DbInternal.h"

#include <QSqlDriver>
#include <QSqlResult>
#include <QVarLengthArray>
#include <algorithm>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <sqlite3.h>

namespace Db {
namespace detail {

namespace {
// SQLite's BUSY and LOCKED (extended codes included), SQL Server's lock time-out and
// deadlock (the other console's transaction went on, so trying again is the answer too).
bool isBusy(int native)
{
    switch (DbConnection().dialect()) {
    case Dialect::SQLite: return (native & 0xff) == 5 || (native & 0xff) == 6;
    case Dialect::SqlServer: return native == 1222 || native == 1205;
    case Dialect::None: return false;
    }
    return false;
}

// Failures a user can act on: SQLite's primary codes (extended codes included) and
// SQL Server's read-only database, full file or log, and I/O errors.
ErrorCause causeOf(int native)
{
    switch (DbConnection().dialect()) {
    case Dialect::SQLite:
        // The file was deleted or moved while open: SQLite then refuses writes as read-only.
        if (native == SQLITE_READONLY_DBMOVED)
            return ErrorCause::FileGone;
        switch (native & 0xff) {
        case SQLITE_READONLY: return ErrorCause::ReadOnly;
        case SQLITE_FULL: return ErrorCause::DiskFull;
        case SQLITE_IOERR: return ErrorCause::InputOutput;
        case SQLITE_CANTOPEN: return ErrorCause::FileGone;
        default: return ErrorCause::Other;
        }
    case Dialect::SqlServer:
        switch (native) {
        case 3906: return ErrorCause::ReadOnly;
        case 1101: case 1105: case 9002: return ErrorCause::DiskFull;
        case 823: case 824: case 825: return ErrorCause::InputOutput;
        default: return ErrorCause::Other;
        }
    case Dialect::None: return ErrorCause::Other;
    }
    return ErrorCause::Other;
}

// One diagnostic record of a failed statement.
struct Diag {
    int native = 0;
    QString state;
    QString text;
};

// FreeTDS's own numbers for a connection that failed or dropped: 20002 the connection
// failed, 20003 it timed out, 20004 a read and 20006 a write to the server failed, 20009
// the server is unavailable, 20017 the server closed the connection.
bool isFreeTdsConnectionNative(int native)
{
    switch (native) {
    case 20002: case 20003: case 20004: case 20006: case 20009: case 20017: return true;
    default: return false;
    }
}

// A statement failed because the connection is gone: an 08 SQLSTATE (on any record,
// not only the last), FreeTDS's connection numbers, or the driver manager's text for a
// connection it already knows is dead.
bool connectionLost(const QVector<Diag>& records)
{
    for (const Diag& d : records)
        if (d.state.startsWith(QLatin1String("08")) || isFreeTdsConnectionNative(d.native) ||
            d.text.contains(QLatin1String("Communication link failure"), Qt::CaseInsensitive))
            return true;
    return false;
}

// SQL Server follows a statement-ending error with 3621 ("The statement has been
// terminated."), an informational record that FreeTDS hands over last: the cause of the
// failure is the record before it, never the last one. A duplicate key or a lock time-out
// anywhere among the records decides; otherwise the first record that is an error.
Error fromRecords(const QVector<Diag>& records)
{
    for (const Diag& d : records)
        if (d.native == 2627 || d.native == 2601)
            return Error(d.native, d.text.trimmed());
    for (const Diag& d : records)
        if (d.native != 0 && isBusy(d.native))
            return Error(d.native, BusyText());
    const Diag* cause = nullptr;
    for (const Diag& d : records) {
        if (d.native == 3621 || d.state.startsWith(QLatin1String("01")))
            continue;
        cause = &d;
        break;
    }
    if (!cause && !records.isEmpty())
        cause = &records.first();
    QString text = cause ? cause->text.trimmed() : QString();
    if (text.isEmpty())
        text = QStringLiteral("数据库操作失败");
    const int n = cause ? cause->native : 0;
    if (connectionLost(records))
        return Error(n != 0 ? n : kGenericError, text, ErrorCause::ConnectionLost);
    return Error(n != 0 ? n : kGenericError, text, n != 0 ? causeOf(n) : ErrorCause::Other);
}

// Every diagnostic record the ODBC handle holds, in the order the driver gave them.
QVector<Diag> odbcRecords(SQLSMALLINT type, const QVariant& handle)
{
    QVector<Diag> records;
    // Qt's ODBC driver hands its handles over as SQLHANDLE, which is void*.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "SQLHANDLE") != 0 && qstrcmp(handle.typeName(), "void*") != 0))
        return records;
    SQLHANDLE h = *static_cast<const SQLHANDLE*>(handle.constData());
    if (!h)
        return records;
    for (SQLSMALLINT i = 1; i < 64; ++i) {
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        QVarLengthArray<SQLWCHAR, 1024> message(1024);
        SQLRETURN r = SQLGetDiagRecW(type, h, i, state, &native, message.data(), SQLSMALLINT(message.size()), &length);
        if (SQL_SUCCEEDED(r) && length >= message.size()) {
            message.resize(length + 1);
            r = SQLGetDiagRecW(type, h, i, state, &native, message.data(), SQLSMALLINT(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(r))
            break;
        static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
        records.append({int(native), QString::fromUtf16(reinterpret_cast<const char16_t*>(state)),
                        QString::fromUtf16(reinterpret_cast<const char16_t*>(message.data()),
                                           qMin<qsizetype>(length, message.size() - 1))});
    }
    return records;
}
}  // namespace

Error fromSql(const QSqlError& e)
{
    // Qt joins the native codes of several records with ';' in some versions.
    QVector<Diag> records;
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    for (const QString& code : e.nativeErrorCode().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = code.trimmed().toInt(&ok);
        if (ok)
            records.append({n, QString(), text});
    }
    if (records.isEmpty())
        records.append({0, QString(), text});
    return fromRecords(records);
}

// A new connection that did not open. Qt hands over the text of every record and the
// number of the last, no SQLSTATE: what happened is told by FreeTDS's numbers and texts.
Error openError(const QSqlError& e)
{
    const Error plain = fromSql(e);
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    QList<int> natives;
    for (const QString& code : e.nativeErrorCode().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        natives << code.trimmed().toInt();
    auto has = [&text](const char* words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); };
    ErrorCause cause = ErrorCause::Other;
    // The server answered: its own refusal comes first (the records end in "Unable to
    // connect to data source" whatever the reason).
    if (natives.contains(4060) || has("Cannot open database"))
        cause = ErrorCause::DatabaseUnknown;
    else if (natives.contains(18456) || has("Login failed for user"))
        cause = ErrorCause::LoginRefused;
    else if (natives.contains(20012) || natives.contains(20013) || has("Unknown host"))
        cause = ErrorCause::ServerUnknown;
    else if (natives.contains(20003) || has("Timeout expired") || has("timed out"))
        cause = ErrorCause::ServerTimedOut;
    else if (std::any_of(natives.begin(), natives.end(), isFreeTdsConnectionNative) ||
             has("Adaptive Server is unavailable") || has("Communication link failure") ||
             has("Unable to connect: "))
        cause = ErrorCause::ServerUnreachable;
    if (cause == ErrorCause::Other)
        return plain;
    return Error(plain.number(), plain.description(), cause);
}

// A write whose statement failed: when the connection dropped after the statement went
// out (FreeTDS's number for a failed read or write, not the driver manager's word for a
// connection already dead), and no transaction holds it back, it may have been saved.
Error writeError(const Error& e, bool inTransaction)
{
    if (e.cause() != ErrorCause::ConnectionLost || inTransaction || !isFreeTdsConnectionNative(e.number()))
        return e;
    return Error(e.number(), e.description(), ErrorCause::ConnectionLostWrite);
}

// What a failed statement reports: on ODBC read from every record of its handle.
Error errorOf(const QSqlQuery& q)
{
    // The statement's own handle tells whether it is ODBC's (also while a new connection
    // is opened beside the shared one).
    if (q.driver() && q.result()) {
        const QVector<Diag> records = odbcRecords(SQL_HANDLE_STMT, q.result()->handle());
        if (!records.isEmpty())
            return fromRecords(records);
    }
    return fromSql(q.lastError());
}

// What a failed begin, commit or rollback reports.
Error errorOf(const QSqlDatabase& db)
{
    if (db.driverName() == QLatin1String("QODBC") && db.driver()) {
        const QVector<Diag> records = odbcRecords(SQL_HANDLE_DBC, db.driver()->handle());
        if (!records.isEmpty())
            return fromRecords(records);
    }
    return fromSql(db.lastError());
}

Error sqliteError(sqlite3* h)
{
    const int n = sqlite3_extended_errcode(h);
    if (isBusy(n))
        return Error(n, BusyText());
    QString text = QString::fromUtf8(sqlite3_errmsg(h)).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("数据库操作失败");
    return Error(n != 0 ? n : kGenericError, text, causeOf(n));
}

}  // namespace detail

bool IsDuplicateKey(const AppError& e)
{
    switch (e.number()) {
    case 2627:
    case 2601:
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return true;
    case SQLITE_CONSTRAINT:
        return e.description().contains(QStringLiteral("UNIQUE constraint failed"), Qt::CaseInsensitive);
    default:
        return false;
    }
}

QString BusyText() { return QStringLiteral("数据库正忙，请稍后再试。"); }

}  // namespace Db
