#include "platform/Db.h"

#include "platform/Shell.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <cmath>
#include <optional>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>
#include <QSqlResult>
#include <QVarLengthArray>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace Db {

namespace {
// A column of the row a statement stands on, as Qt's driver gives it: 64-bit integers,
// doubles, text, bytes, and Null as a null string.
QVariant columnValue(sqlite3_stmt* st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, c));
    case SQLITE_NULL: return Null();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    }
}
}  // namespace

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

void Row::readLive(int i) const
{
    values_[i] = columnValue(static_cast<sqlite3_stmt*>(live_), i);
    read_ |= quint64(1) << i;
}

void Row::readAll() const
{
    if (!live_)
        return;
    for (int i = 0; i < values_.size(); ++i)
        if (!(read_ >> i & 1))
            readLive(i);
}

Row::Row(const Row& other) : columns_(other.columns_)
{
    other.readAll();
    values_ = other.values_;
}

Row::Row(Row&& other) noexcept : columns_(std::move(other.columns_))
{
    other.readAll();
    values_ = std::move(other.values_);
    other.live_ = nullptr;
}

Row& Row::operator=(const Row& other)
{
    if (this != &other) {
        other.readAll();
        columns_ = other.columns_;
        values_ = other.values_;
        live_ = nullptr;
    }
    return *this;
}

Row& Row::operator=(Row&& other) noexcept
{
    if (this != &other) {
        other.readAll();
        columns_ = std::move(other.columns_);
        values_ = std::move(other.values_);
        live_ = nullptr;
        other.live_ = nullptr;
    }
    return *this;
}

namespace {
constexpr int kGenericError = -2147467259;  // what the suite's programs show for an unspecified failure

int& busyTimeoutSlot()
{
    static int ms = 3000;
    return ms;
}

// Another connection holds the lock: the statement waits with the busy pointer up,
// at most the busy time-out, then fails as busy.
struct BusyWait {
    std::optional<BusyPointer> pointer;
    QElapsedTimer since;
};
BusyWait& busyWait()
{
    static BusyWait w;
    return w;
}

int sqliteBusy(void*, int attempts)
{
    BusyWait& w = busyWait();
    if (attempts == 0 || !w.since.isValid())
        w.since.start();
    if (!w.pointer)
        w.pointer.emplace();
    if (w.since.elapsed() >= busyTimeoutSlot())
        return 0;
    QThread::msleep(20);
    return 1;
}

std::function<void(sqlite3*)>& sqliteOpenHook()
{
    static std::function<void(sqlite3*)> hook;
    return hook;
}

std::function<void(const QString&)>& statementHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

void beforeStatement(const QString& sql)
{
    static bool inHook = false;
    if (inHook || !statementHook())
        return;
    inHook = true;
    struct Reset {
        ~Reset() { inHook = false; }
    } reset;
    statementHook()(sql);
}

// Takes the busy pointer down once the statement that waited is done. On SQL Server a
// statement waits for a lock inside the driver, with no word to the program until the
// lock time-out, so the pointer is up for the whole statement there.
struct StatementScope {
    StatementScope();
    ~StatementScope()
    {
        busyWait().pointer.reset();
        busyWait().since.invalidate();
    }
};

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

StatementScope::StatementScope()
{
    if (DbConnection().dialect() == Dialect::SqlServer && !busyWait().pointer)
        busyWait().pointer.emplace();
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

// SQL Server's LEN: characters without trailing blanks.
void sqliteLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    QString s = QString::fromUtf8(t ? t : "");
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    sqlite3_result_int64(ctx, s.toUcs4().size());
}

void sqliteGetdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_result_text(ctx, now.constData(), int(now.size()), SQLITE_TRANSIENT);
}

void registerSqliteFunctions(const QSqlDatabase& db)
{
    QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return;
    sqlite3* h = *static_cast<sqlite3* const*>(v.data());
    if (!h)
        return;
    sqlite3_create_function(h, "len", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqliteLen, nullptr, nullptr);
    sqlite3_create_function(h, "getdate", 0, SQLITE_UTF8, nullptr, sqliteGetdate, nullptr, nullptr);
    sqlite3_busy_handler(h, sqliteBusy, nullptr);
}

QString sqlServerDriver()
{
    QString d = qEnvironmentVariable("QUILLON_SQLSERVER_DRIVER");
    return d.isEmpty() ? QStringLiteral("FreeTDS") : d;
}

void bindAll(QSqlQuery& q, const Params& params)
{
    for (const QVariant& p : params)
        q.addBindValue(p);
}

// A statement prepared on the open connection; the caller holds a StatementScope.
QSqlQuery prepared(const QString& sql)
{
    QSqlDatabase db = DbConnection().database();
    if (!db.isOpen())
        throw Error(3704, QStringLiteral("对象关闭时，不允许操作。"));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw errorOf(q);
    return q;
}

// The connection's SQLite handle, or null when it is not SQLite's driver.
sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

// A value SQLite's interface takes as Qt's driver would bind it; anything else (dates,
// times) goes through the driver.
bool bindsDirectly(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::Bool: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::Double: case QMetaType::QString: case QMetaType::QByteArray:
        return true;
    default:
        return false;
    }
}

struct Statement {
    sqlite3_stmt* s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};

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

// Reads the rows straight through SQLite's interface, with the values Qt's driver gives
// (integers as 64-bit, reals as double, text, blobs as bytes, Null as a null string),
// without the driver's row cache. False when the statement is not one it reads this way
// (the caller then reads through the driver, which also reports its faults).
bool sqliteRead(const QSqlDatabase& db, const QString& sql, const Params& params, const std::function<void(Row&)>& take,
                bool lazy)
{
    sqlite3* h = sqliteHandle(db);
    if (!h)
        return false;
    for (const QVariant& p : params)
        if (!bindsDirectly(p))
            return false;
    StatementScope scope;
    Statement st;
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st.s, &tail) != SQLITE_OK)
        throw sqliteError(h);
    if (!st.s || sqlite3_bind_parameter_count(st.s) != params.size())
        return false;
    for (const char* t = tail; t && *t; ++t)
        if (!isspace(static_cast<unsigned char>(*t)))
            return false;  // the driver refuses a second statement
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        int rc = SQLITE_OK;
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull()) ||
            (v.typeId() == QMetaType::QByteArray && v.toByteArray().isNull())) {
            rc = sqlite3_bind_null(st.s, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int: case QMetaType::Bool: rc = sqlite3_bind_int(st.s, i + 1, v.toInt()); break;
            case QMetaType::UInt: case QMetaType::LongLong: rc = sqlite3_bind_int64(st.s, i + 1, v.toLongLong()); break;
            case QMetaType::Double: rc = sqlite3_bind_double(st.s, i + 1, v.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(st.s, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString str = v.toString();
                rc = sqlite3_bind_text16(st.s, i + 1, str.constData(), int(str.size() * sizeof(QChar)), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throw sqliteError(h);
    }
    const int n = sqlite3_column_count(st.s);
    std::shared_ptr<Row::Columns> columns;
    Row row;
    for (;;) {
        const int rc = sqlite3_step(st.s);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw sqliteError(h);
        if (!columns) {
            columns = std::make_shared<Row::Columns>();
            for (int c = 0; c < n; ++c) {
                // A record names a column without its table, as the driver does.
                QString name = QString::fromUtf8(sqlite3_column_name(st.s, c));
                const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
                columns->names << (dot < 0 ? name : name.mid(dot + 1));
            }
        }
        QVector<QVariant>& values = RowReader::begin(row, columns, n);
        if (lazy && n <= 64) {
            RowReader::stand(row, st.s);
        } else {
            for (int c = 0; c < n; ++c)
                values[c] = columnValue(st.s, c);
        }
        take(row);
        RowReader::leave(row);
    }
    return true;
}

// A read through the driver ends at its last row and also at a failed fetch: FreeTDS hands
// over the first rows at execute time, so a lock time-out, a deadlock or a lost connection
// that comes after them ends the rows like their end. Called once the rows are read.
void checkFetched(const QSqlQuery& q)
{
    if (q.lastError().isValid())
        throw errorOf(q);
}

// hooked: the statement hook has not seen this statement yet.
QSqlQuery run(const QString& sql, const Params& params, bool hooked = true)
{
    if (hooked)
        beforeStatement(sql);
    StatementScope scope;
    QSqlQuery q = prepared(sql);
    bindAll(q, params);
    if (!q.exec())
        throw errorOf(q);
    return q;
}
}  // namespace

ConnectionParts ConnectionParts::parse(const QString& text)
{
    ConnectionParts parts;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        while (i < n && (text[i] == QLatin1Char(';') || text[i].isSpace()))
            ++i;
        if (i >= n)
            break;
        int eq = int(text.indexOf(QLatin1Char('='), i));
        int semi = int(text.indexOf(QLatin1Char(';'), i));
        if (eq < 0 || (semi >= 0 && semi < eq))
            throw Error(kGenericError, QStringLiteral("连接字符串格式不正确"));
        QString key = text.mid(i, eq - i).trimmed();
        if (key.isEmpty())
            throw Error(kGenericError, QStringLiteral("连接字符串格式不正确"));
        i = eq + 1;
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        QString value;
        if (i < n && (text[i] == QLatin1Char('\'') || text[i] == QLatin1Char('"'))) {
            const QChar quote = text[i++];
            bool closed = false;
            while (i < n) {
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {  // doubled quote stands for itself
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i++];
            }
            if (!closed)
                throw Error(kGenericError, QStringLiteral("连接字符串格式不正确"));
            while (i < n && text[i] == QLatin1Char(' '))
                ++i;
            if (i < n && text[i] != QLatin1Char(';'))
                throw Error(kGenericError, QStringLiteral("连接字符串格式不正确"));
        } else {
            int end = int(text.indexOf(QLatin1Char(';'), i));
            if (end < 0)
                end = n;
            value = text.mid(i, end - i).trimmed();
            i = end;
        }
        parts.items.append({key, value});
    }
    return parts;
}

QString ConnectionParts::value(const QString& key) const
{
    for (const auto& kv : items)
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
            return kv.second;
    return QString();
}

bool ConnectionParts::has(const QString& key) const
{
    for (const auto& kv : items)
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString OdbcValue(const QString& v)
{
    if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) || v.contains(QLatin1Char('}')) ||
        v.contains(QLatin1Char('=')) || v != v.trimmed())
        return QLatin1Char('{') + QString(v).replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
    return v;
}

DriverTarget MapConnectionString(const QString& oledb)
{
    const ConnectionParts parts = ConnectionParts::parse(oledb);
    const QString provider = parts.value(QStringLiteral("Provider")).trimmed().toLower();
    DriverTarget t;
    if (provider == QLatin1String("sqlite")) {
        t.driver = QStringLiteral("QSQLITE");
        t.databaseName = parts.value(QStringLiteral("Data Source"));
        t.dialect = Dialect::SQLite;
        return t;
    }
    if (provider.startsWith(QLatin1String("sqloledb")) || provider.startsWith(QLatin1String("sqlncli")) ||
        provider.startsWith(QLatin1String("msoledbsql"))) {
        QStringList odbc;
        odbc << QStringLiteral("DRIVER={%1}").arg(sqlServerDriver());
        odbc << QStringLiteral("SERVER=") + OdbcValue(parts.value(QStringLiteral("Data Source")));
        if (parts.has(QStringLiteral("Initial Catalog")))
            odbc << QStringLiteral("DATABASE=") + OdbcValue(parts.value(QStringLiteral("Initial Catalog")));
        const QString sec = parts.value(QStringLiteral("Integrated Security"));
        if (sec.compare(QLatin1String("SSPI"), Qt::CaseInsensitive) == 0 ||
            sec.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            odbc << QStringLiteral("Trusted_Connection=Yes");
        } else {
            odbc << QStringLiteral("UID=") + OdbcValue(parts.value(QStringLiteral("User ID")));
            // The password is always braced: it may hold any character.
            odbc << QStringLiteral("PWD={") + QString(parts.value(QStringLiteral("Password"))).replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
        }
        // Without ClientCharset the driver gets narrow strings and Chinese text is lost.
        odbc << QStringLiteral("TDS_Version=7.4") << QStringLiteral("ClientCharset=UTF-8");
        t.driver = QStringLiteral("QODBC");
        t.databaseName = odbc.join(QLatin1Char(';'));
        t.dialect = Dialect::SqlServer;
        return t;
    }
    if (provider.isEmpty() || provider.startsWith(QLatin1String("msdasql"))) {
        QStringList odbc;
        for (const auto& kv : parts.items) {
            const QString k = kv.first.trimmed();
            if (k.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0 ||
                k.compare(QLatin1String("Persist Security Info"), Qt::CaseInsensitive) == 0)
                continue;
            if (k.compare(QLatin1String("Extended Properties"), Qt::CaseInsensitive) == 0) {
                odbc << kv.second;  // already an ODBC connection string
                continue;
            }
            QString key = k;
            if (k.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
                key = QStringLiteral("DSN");
            else if (k.compare(QLatin1String("User ID"), Qt::CaseInsensitive) == 0)
                key = QStringLiteral("UID");
            else if (k.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
                key = QStringLiteral("PWD");
            else if (k.compare(QLatin1String("Initial Catalog"), Qt::CaseInsensitive) == 0)
                key = QStringLiteral("DATABASE");
            odbc << key + QLatin1Char('=') + (key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0 && kv.second.startsWith(QLatin1Char('{')) ? kv.second : OdbcValue(kv.second));
        }
        t.driver = QStringLiteral("QODBC");
        t.databaseName = odbc.join(QLatin1Char(';'));
        t.dialect = Dialect::None;
        return t;
    }
    throw Error(3706, QStringLiteral("未找到提供程序。该程序可能未正确安装。"));
}

void Connection::open(const QString& oledb)
{
    close();
    if (!name_.isEmpty()) {
        QSqlDatabase::removeDatabase(name_);
        name_.clear();
    }
    dialect_ = Dialect::None;
    lastString_ = oledb;
    DriverTarget t = MapConnectionString(oledb);
    if (!QSqlDatabase::isDriverAvailable(t.driver))
        throw Error(3706, QStringLiteral("未找到数据库驱动程序 %1。").arg(t.driver));
    name_ = QStringLiteral("quillon_%1").arg(++serial_);
    QSqlDatabase db = QSqlDatabase::addDatabase(t.driver, name_);
    if (t.driver == QLatin1String("QSQLITE")) {
        // Qt would create a missing file silently; a wrong path must fail instead.
        if (t.databaseName.isEmpty() || !QFileInfo(t.databaseName).isFile())
            throw Error(kGenericError, QStringLiteral("找不到数据库文件。"));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutSlot()));
    } else {
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=30;SQL_ATTR_CONNECTION_TIMEOUT=0"));
    }
    db.setDatabaseName(t.databaseName);
    if (!db.open())
        throw fromSql(db.lastError());
    dialect_ = t.dialect;
    if (dialect_ == Dialect::None) {
        QSqlQuery probe(db);
        dialect_ = probe.exec(QStringLiteral("select sqlite_version()")) ? Dialect::SQLite : Dialect::SqlServer;
    }
    if (t.driver == QLatin1String("QSQLITE")) {
        registerSqliteFunctions(db);
        if (sqliteOpenHook())
            if (sqlite3* h = sqliteHandle(db))
                sqliteOpenHook()(h);
    }
    if (dialect_ == Dialect::SqlServer) {
        // A row locked by another session fails after the busy time-out instead of waiting
        // for ever; every write is told how many rows it changed, whatever the server's user
        // options say. A connection without either is not taken.
        for (const QString& setting : {QStringLiteral("SET LOCK_TIMEOUT %1").arg(busyTimeoutSlot()),
                                       QStringLiteral("SET NOCOUNT OFF")}) {
            QSqlQuery q(db);
            if (!q.exec(setting)) {
                const Error e = errorOf(q);
                q.clear();
                db.close();
                dialect_ = Dialect::None;
                throw e;
            }
        }
    }
}

void Connection::close()
{
    if (name_.isEmpty())
        return;
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen())
        db.close();
}

void Connection::reopen()
{
    if (lastString_.isEmpty())
        throw Error(3709, QStringLiteral("连接无法用于执行此操作。"));
    open(lastString_);
}

bool Connection::isOpen() const
{
    return !name_.isEmpty() && QSqlDatabase::database(name_, false).isOpen();
}

QSqlDatabase Connection::database() const
{
    return name_.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(name_, false);
}

Connection& DbConnection()
{
    static Connection c;
    return c;
}

const QVariant& Row::missing()
{
    static const QVariant none;
    return none;
}

QString Row::fieldName(int i) const
{
    return columns_ && i >= 0 && i < columns_->names.size() ? columns_->names[i] : QString();
}

int Row::indexOf(const QString& name) const
{
    if (!columns_)
        return -1;
    // The column of that name, else the first whose name matches ignoring case, as a
    // record finds it; a "表.列" name that no column carries whole matches by its
    // column part. Names are nearly always written as stored: the exact pass finds them
    // without folding case.
    const QStringList& names = columns_->names;
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return i;
    for (int i = 0; i < names.size(); ++i) {
        const QString& n = names[i];
        if (n.size() == name.size() && n.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return -1;
    const QStringView field = QStringView(name).mid(dot + 1);
    for (int i = 0; i < names.size(); ++i)
        if (QStringView(names[i]).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The rows the statement just run changed. Every SQL Server connection runs with NOCOUNT
// off, so the server sends the count with the write; an ODBC driver that still says -1 has
// no count: that is neither "none" nor "some", and the statement is reported as failed
// rather than as done or as finding nothing.
static int changedRows(const QSqlQuery& q)
{
    const int n = q.numRowsAffected();
    if (n >= 0 || DbConnection().database().driverName() != QLatin1String("QODBC"))
        return n;
    throw Error(kGenericError, QStringLiteral("数据库未告知语句改动的行数，无法确认是否已保存。"));
}

// The rows of a read through the driver, each handed to take.
static void driverRead(const QString& sql, const Params& params, const std::function<void(Row&)>& take)
{
    QSqlQuery q = run(sql, params, false);
    std::shared_ptr<Row::Columns> columns;
    Row row;
    int n = 0;
    while (q.next()) {
        if (!columns) {
            columns = std::make_shared<Row::Columns>();
            const QSqlRecord shape = q.record();
            n = shape.count();
            for (int i = 0; i < n; ++i)
                columns->names << shape.fieldName(i);
        }
        QVector<QVariant>& values = RowReader::begin(row, columns, n);
        for (int i = 0; i < n; ++i)
            values[i] = q.value(i);
        take(row);
    }
    checkFetched(q);
}

static void read(const QString& sql, const Params& params, const std::function<void(Row&)>& take, bool lazy = false)
{
    beforeStatement(sql);
    const QSqlDatabase db = DbConnection().database();
    if (!(db.isOpen() && sqliteRead(db, sql, params, take, lazy)))
        driverRead(sql, params, take);
}

QVector<Row> Query(const QString& sql, const Params& params)
{
    QVector<Row> rows;
    // Each row keeps its own values: the next row is read into a fresh one.
    read(sql, params, [&rows](Row& row) { rows.append(std::move(row)); row = Row(); });
    return rows;
}

void Each(const QString& sql, const Params& params, const std::function<void(const Row&)>& visit)
{
    // Columns the visitor never asks for are never turned into values.
    read(sql, params, [&visit](Row& row) { visit(row); }, true);
}

void ForEach(const QString& sql, const Params& params, const std::function<void(const QSqlQuery&)>& visit)
{
    QSqlQuery q = run(sql, params);
    while (q.next())
        visit(q);
    checkFetched(q);
}

QVariant Scalar(const QString& sql, const Params& params)
{
    QSqlQuery q = run(sql, params);
    if (q.next())
        return q.value(0);
    checkFetched(q);
    return QVariant();
}

bool Exists(const QString& sql, const Params& params)
{
    QSqlQuery q = run(sql, params);
    if (q.next())
        return true;
    checkFetched(q);
    return false;
}

int ExecEach(const QString& sql, const QVector<Params>& rows)
{
    if (rows.isEmpty())
        return 0;
    beforeStatement(sql);
    StatementScope scope;
    QSqlQuery q = prepared(sql);
    int changed = 0;
    for (const Params& params : rows) {
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params[i]);
        if (!q.exec())
            throw errorOf(q);
        changed += changedRows(q);
    }
    return changed;
}

int Exec(const QString& sql, const Params& params)
{
    QSqlQuery q = run(sql, params);
    return changedRows(q);
}

qint64 Insert(const QString& sql, const Params& params, const QString& idColumn)
{
    if (DbConnection().dialect() == Dialect::SqlServer) {
        static const QRegularExpression values(QStringLiteral("\\)\\s*VALUES\\s*\\("),
                                               QRegularExpression::CaseInsensitiveOption);
        QRegularExpressionMatch m = values.match(sql);
        if (!m.hasMatch())
            throw Error(kGenericError, QStringLiteral("INSERT 语句缺少 VALUES"));
        // OUTPUT without INTO is refused on a table with an enabled trigger (Msg 334):
        // the identity goes into a table variable, read in the same batch.
        QString withOutput = sql;
        withOutput.insert(m.capturedStart() + 1, QStringLiteral(" OUTPUT INSERTED.[%1] INTO @quillon_new").arg(idColumn));
        const QString batch = QStringLiteral("DECLARE @quillon_new TABLE ([id] bigint); ") + withOutput +
                              QStringLiteral("; SELECT [id] FROM @quillon_new");
        QSqlQuery q = run(batch, params);
        // The insert's own count comes first (and a trigger's, where it sends one).
        while (!q.isSelect()) {
            if (!q.nextResult()) {
                checkFetched(q);
                throw Error(kGenericError, QStringLiteral("未取得新记录的标识"));
            }
        }
        if (!q.next()) {
            checkFetched(q);
            throw Error(kGenericError, QStringLiteral("未取得新记录的标识"));
        }
        return q.value(0).toLongLong();
    }
    Exec(sql, params);
    return Scalar(QStringLiteral("select last_insert_rowid()")).toLongLong();
}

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

QString Text(const Row& row, const QString& column)
{
    const QVariant& v = row.value(column);
    if (v.isNull())
        return QString();
    if (v.typeId() != QMetaType::Double)
        return v.toString();
    const double d = v.toDouble();
    // A whole amount has no exponent or decimals in 15 digits: written as the integer it
    // is, without the general number formatting.
    if (d == std::trunc(d) && std::fabs(d) < 1e15 && !(d == 0 && std::signbit(d)))
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

int Int(const Row& row, const QString& column) { return row.value(column).toInt(); }

bool IsNull(const Row& row, const QString& column) { return row.value(column).isNull(); }

QVariant DateValue(const QDateTime& when)
{
    if (!when.isValid())
        return Null();
    if (DbConnection().dialect() == Dialect::SqlServer)
        return when;
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant DateValue(const QDate& day) { return DateValue(QDateTime(day, QTime(0, 0))); }

QVariant Null() { return QVariant(QMetaType::fromType<QString>()); }

QDateTime ToDateTime(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QDateTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd",
                          "yyyy/MM/dd HH:mm:ss", "yyyy/MM/dd", "yyyy-M-d H:mm:ss", "yyyy/M/d H:mm:ss", "yyyy-M-d", "yyyy/M/d"}) {
        QDateTime d = QDateTime::fromString(s, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return QDateTime();
}

QString LockHint()
{
    return DbConnection().dialect() == Dialect::SqlServer ? QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)") : QString();
}

void SetStatementHook(std::function<void(const QString& sql)> hook) { statementHook() = std::move(hook); }

void SetSqliteOpenHook(std::function<void(sqlite3* handle)> hook) { sqliteOpenHook() = std::move(hook); }

QString BusyText() { return QStringLiteral("数据库正忙，请稍后再试。"); }
void SetBusyTimeout(int milliseconds) { busyTimeoutSlot() = milliseconds; }
int BusyTimeout() { return busyTimeoutSlot(); }

Transaction::Transaction()
{
    QSqlDatabase db = DbConnection().database();
    if (!db.isOpen())
        throw Error(3704, QStringLiteral("对象关闭时，不允许操作。"));
    StatementScope scope;
    if (sqlite3* h = sqliteHandle(db)) {
        // The driver's BEGIN is deferred: a read first, then a write that finds another
        // writer, fails at once without the busy wait. COMMIT and ROLLBACK are the driver's.
        if (sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw sqliteError(h);
        return;
    }
    if (!db.transaction())
        throw errorOf(db);
}

Transaction::~Transaction()
{
    if (!done_)
        DbConnection().database().rollback();
}

void Transaction::commit()
{
    QSqlDatabase db = DbConnection().database();
    StatementScope scope;
    if (!db.commit()) {
        Error e = errorOf(db);
        db.rollback();
        done_ = true;
        throw e;
    }
    done_ = true;
}

BlobField BlobField::fromValue(const QVariant& v)
{
    BlobField f;
    if (!v.isNull() && v.isValid()) {
        f.null_ = false;
        f.data_ = v.toByteArray();
    }
    return f;
}

QByteArray BlobField::GetChunk(qint64 n)
{
    if (null_ || n <= 0)
        return QByteArray();
    QByteArray piece = data_.mid(readPos_, n);
    readPos_ += piece.size();
    return piece;
}

void BlobField::AppendChunk(const QByteArray& bytes)
{
    if (!editing_) {
        data_.clear();
        editing_ = true;
    }
    data_.append(bytes);
    null_ = false;
}

QVariant BlobField::value() const
{
    return null_ ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(data_);
}

}  // namespace Db
