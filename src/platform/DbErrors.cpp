// What a failed statement reports: the driver's native number and text, busy for a lock
// another connection holds, and the causes a user can act on. On ODBC every diagnostic
// record of the handle is read, not only the last.
#include "platform/DbInternal.h"

#include <QSqlDriver>
#include <QSqlResult>
#include <QVarLengthArray>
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

// What a failed statement reports: on ODBC read from every record of its handle.
Error errorOf(const QSqlQuery& q)
{
    if (q.driver() && q.result() && DbConnection().database().driverName() == QLatin1String("QODBC")) {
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
