// The process-wide connection over Qt SQL: the connection strings, opening with the
// dialect's settings, the busy wait, the SQLite functions that stand in for SQL Server's,
// values as the dialect stores them, transactions and blob fields. Reads and writes are in
// DbDriver.cpp and DbSqliteRead.cpp, what failures report in DbErrors.cpp.
#include "platform/db/DbInternal.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlResult>
#include <QThread>
#include <cmath>
#include <optional>
#include <sqlite3.h>

namespace Db {

using namespace detail;

namespace {
int& busyTimeoutSlot()
{
    static int ms = 3000;
    return ms;
}

// Another connection holds the lock: the statement waits with the busy pointer up,
// at most the busy time-out, then fails as busy.
struct BusyWait {
    bool shown = false;
    QElapsedTimer since;
};
BusyWait& busyWait()
{
    static BusyWait w;
    return w;
}

std::function<void(bool)>& waitIndicator()
{
    static std::function<void(bool)> indicator;
    return indicator;
}

void showWait(bool shown)
{
    BusyWait& w = busyWait();
    if (w.shown == shown)
        return;
    w.shown = shown;
    if (waitIndicator())
        waitIndicator()(shown);
}

int sqliteBusy(void*, int attempts)
{
    BusyWait& w = busyWait();
    if (attempts == 0 || !w.since.isValid())
        w.since.start();
    showWait(true);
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

std::function<void()>& transactionHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void(const QString&)>& statementHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// SQL Server's LEN: characters without trailing blanks.
void sqliteLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Counted on the UTF-8 bytes: a tree orders every department by it.
    const auto* t = sqlite3_value_text(argv[0]);
    int n = sqlite3_value_bytes(argv[0]);
    if (!t) {
        sqlite3_result_int64(ctx, 0);
        return;
    }
    while (n > 0 && t[n - 1] == ' ')
        --n;
    qint64 characters = 0;
    for (int i = 0; i < n; ++i)
        characters += (t[i] & 0xC0) != 0x80;  // every byte but a continuation starts a character
    sqlite3_result_int64(ctx, characters);
}

void sqliteGetdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_result_text(ctx, now.constData(), int(now.size()), SQLITE_TRANSIENT);
}

// Each SQLite connection opened in the process has its own number: a stamp of one file
// is never taken for a stamp of another opened later.
quint64& sqliteOpenings()
{
    static quint64 n = 0;
    return n;
}

void registerSqliteFunctions(const QSqlDatabase& db)
{
    ++sqliteOpenings();
    QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return;
    sqlite3* h = *static_cast<sqlite3* const*>(v.data());
    if (!h)
        return;
    sqlite3_create_function(h, "len", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqliteLen, nullptr, nullptr);
    sqlite3_create_function(h, "getdate", 0, SQLITE_UTF8, nullptr, sqliteGetdate, nullptr, nullptr);
    sqlite3_busy_handler(h, sqliteBusy, nullptr);
    // The department tree sorts and groups a large company's links in temporary b-trees:
    // kept in memory they are not written to a temporary file and read back.
    sqlite3_exec(h, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
}

QString sqlServerDriver()
{
    QString d = qEnvironmentVariable("QUILLON_SQLSERVER_DRIVER");
    return d.isEmpty() ? QStringLiteral("FreeTDS") : d;
}
}  // namespace

namespace detail {

Work*& countingWork()
{
    static Work* work = nullptr;
    return work;
}

void countWork(sqlite3_stmt* st)
{
    Work* w = countingWork();
    if (!w || !st)
        return;
    w->steps += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1);
    w->sorts += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_SORT, 1);
    w->autoIndexRows += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_AUTOINDEX, 1);
    w->fullScanSteps += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
}

void countWork(const QSqlQuery& q)
{
    if (!countingWork() || !q.result())
        return;
    const QVariant v = q.result()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3_stmt*") == 0)
        countWork(*static_cast<sqlite3_stmt* const*>(v.data()));
}

void beforeStatement(const QString& sql)
{
    if (Work* w = countingWork())
        ++w->statements;
    static bool inHook = false;
    if (inHook || !statementHook())
        return;
    inHook = true;
    struct Reset {
        ~Reset() { inHook = false; }
    } reset;
    statementHook()(sql);
}

StatementScope::StatementScope()
{
    if (DbConnection().dialect() == Dialect::SqlServer)
        showWait(true);
}

StatementScope::~StatementScope()
{
    showWait(false);
    busyWait().since.invalidate();
}

// The connection's SQLite handle, or null when it is not SQLite's driver.
sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

}  // namespace detail

QByteArray DataStamp()
{
    if (!DbConnection().isOpen())
        return {};
    sqlite3* h = detail::sqliteHandle(DbConnection().database());
    // Inside a transaction a read may hold rows a rollback takes back unseen by the counts.
    if (!h || !sqlite3_get_autocommit(h))
        return {};
    // data_version moves with what other connections commit, total_changes with this
    // connection's own writes, schema_version with any change of a table or index.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT data_version, schema_version FROM pragma_data_version(), pragma_schema_version()",
                           -1, &st, nullptr) != SQLITE_OK)
        return {};
    const bool read = sqlite3_step(st) == SQLITE_ROW;
    const sqlite3_int64 data = read ? sqlite3_column_int64(st, 0) : 0;
    const sqlite3_int64 schema = read ? sqlite3_column_int64(st, 1) : 0;
    sqlite3_finalize(st);
    if (!read)
        return {};
    return QByteArray::number(sqliteOpenings()) + ' ' + QByteArray::number(data) + ' ' + QByteArray::number(schema) +
           ' ' + QByteArray::number(sqlite3_total_changes64(h));
}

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
    // The new connection is opened beside the old one, which is let go only once the new
    // one works: a server that cannot be reached leaves the connection as it was, so an
    // open that fails never pulls the connection from under the other windows.
    DriverTarget t = MapConnectionString(oledb);
    if (!QSqlDatabase::isDriverAvailable(t.driver))
        throw Error(3706, QStringLiteral("未找到数据库驱动程序 %1。").arg(t.driver));
    if (t.driver == QLatin1String("QSQLITE") && (t.databaseName.isEmpty() || !QFileInfo(t.databaseName).isFile()))
        throw Error(kGenericError, QStringLiteral("找不到数据库文件。"));  // Qt would create a missing file silently
    const QString name = QStringLiteral("quillon_%1").arg(++serial_);
    Dialect dialect = t.dialect;
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(t.driver, name);
        if (t.driver == QLatin1String("QSQLITE"))
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutSlot()));
        else
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=30;SQL_ATTR_CONNECTION_TIMEOUT=0"));
        db.setDatabaseName(t.databaseName);
        if (!db.open())
            throw openError(db.lastError());
        if (dialect == Dialect::None) {
            QSqlQuery probe(db);
            dialect = probe.exec(QStringLiteral("select sqlite_version()")) ? Dialect::SQLite : Dialect::SqlServer;
        }
        if (t.driver == QLatin1String("QSQLITE")) {
            registerSqliteFunctions(db);
            if (sqliteOpenHook())
                if (sqlite3* h = sqliteHandle(db))
                    sqliteOpenHook()(h);
        }
        if (dialect == Dialect::SqlServer) {
            // A row locked by another session fails after the busy time-out instead of
            // waiting for ever; every write is told how many rows it changed, whatever the
            // server's user options say. A connection without either is not taken.
            for (const QString& setting : {QStringLiteral("SET LOCK_TIMEOUT %1").arg(busyTimeoutSlot()),
                                           QStringLiteral("SET NOCOUNT OFF")}) {
                QSqlQuery q(db);
                if (!q.exec(setting)) {
                    const Error e = errorOf(q);
                    q.clear();
                    db.close();
                    throw e;
                }
            }
        }
    } catch (...) {
        QSqlDatabase::removeDatabase(name);
        throw;
    }
    close();
    if (!name_.isEmpty())
        QSqlDatabase::removeDatabase(name_);
    name_ = name;
    dialect_ = dialect;
    lastString_ = oledb;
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

QString Text(const Row& row, const QString& column) { return TextOf(row.value(column)); }

QString TextOf(const QVariant& v)
{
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

void CountWork(Work* work) { detail::countingWork() = work; }

void SetStatementHook(std::function<void(const QString& sql)> hook) { statementHook() = std::move(hook); }
void SetTransactionHook(std::function<void()> hook) { transactionHook() = std::move(hook); }

void SetSqliteOpenHook(std::function<void(sqlite3* handle)> hook) { sqliteOpenHook() = std::move(hook); }

void SetBusyTimeout(int milliseconds) { busyTimeoutSlot() = milliseconds; }
int BusyTimeout() { return busyTimeoutSlot(); }
void SetWaitIndicator(std::function<void(bool)> indicator) { waitIndicator() = std::move(indicator); }

namespace {
// A dropped connection takes an open transaction's writes with it; only its commit may
// have reached the server.
bool& transactionOpen()
{
    static bool open = false;
    return open;
}
}  // namespace

bool detail::InTransaction() { return transactionOpen(); }

Transaction::Transaction()
{
    QSqlDatabase db = DbConnection().database();
    if (!db.isOpen())
        throw Error(3704, QStringLiteral("对象关闭时，不允许操作。"));
    if (const std::function<void()> hook = transactionHook())
        hook();
    StatementScope scope;
    if (sqlite3* h = sqliteHandle(db)) {
        // The driver's BEGIN is deferred: a read first, then a write that finds another
        // writer, fails at once without the busy wait. COMMIT and ROLLBACK are the driver's.
        if (sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw sqliteError(h);
        transactionOpen() = true;
        return;
    }
    if (!db.transaction())
        throw errorOf(db);
    transactionOpen() = true;
}

Transaction::~Transaction()
{
    if (!done_) {
        transactionOpen() = false;
        DbConnection().database().rollback();
    }
}

void Transaction::commit()
{
    QSqlDatabase db = DbConnection().database();
    StatementScope scope;
    transactionOpen() = false;
    if (!db.commit()) {
        Error e = errorOf(db);
        db.rollback();
        done_ = true;
        throw writeError(e, false);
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
