// Statements through Qt SQL: reads and writes on ODBC (SQL Server, other ODBC drivers),
// and the choice of SQLite's own interface where the connection is SQLite's.
#include "platform/db/DbInternal.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <vector>

namespace Db {

using namespace detail;

namespace {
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

// The rows the statement just run changed. Every SQL Server connection runs with NOCOUNT
// off, so the server sends the count with the write; an ODBC driver that still says -1 has
// no count: that is neither "none" nor "some", and the statement is reported as failed
// rather than as done or as finding nothing.
int changedRows(const QSqlQuery& q)
{
    const int n = q.numRowsAffected();
    if (n >= 0 || DbConnection().database().driverName() != QLatin1String("QODBC"))
        return n;
    throw Error(kGenericError, QStringLiteral("数据库未告知语句改动的行数，无法确认是否已保存。"));
}

// The values of a row read through ODBC straight from the statement's handle, as Qt's ODBC
// driver makes them (the same types, nulls and texts), for the column types it reads the
// same way every time. Qt asks the driver for each text's length with no buffer first,
// which unixODBC refuses with a diagnostic record built and converted for every value,
// then clears a buffer of the column's declared size: on a long list that was most of the
// read. Any other column type reads the whole result through Qt.
class OdbcRow {
public:
    // False when the rows are to be read through Qt.
    bool attach(const QSqlQuery& q, const QSqlRecord& shape)
    {
        const QSqlDatabase db = DbConnection().database();
        if (db.driverName() != QLatin1String("QODBC"))
            return false;
        const QSql::NumericalPrecisionPolicy numbers = q.numericalPrecisionPolicy();
        if (numbers != QSql::LowPrecisionDouble && numbers != QSql::HighPrecision)
            return false;
        const QVariant handle = q.result()->handle();
        if (!handle.isValid() || (qstrcmp(handle.typeName(), "SQLHANDLE") != 0 && qstrcmp(handle.typeName(), "void*") != 0))
            return false;
        h_ = *static_cast<const SQLHANDLE*>(handle.constData());
        if (!h_)
            return false;
        // Texts come as UTF-16 where the driver told Qt it hands them so, else as UTF-8.
        const bool unicode = db.driver()->hasFeature(QSqlDriver::Unicode);
        for (int i = 0; i < shape.count(); ++i) {
            const QSqlField f = shape.field(i);
            const int type = f.metaType().id();
            Column c{Kind::Int, 0};
            switch (type) {
            case QMetaType::Int: c.kind = Kind::Int; break;
            case QMetaType::LongLong: c.kind = Kind::BigInt; break;
            case QMetaType::QDateTime: c.kind = Kind::Timestamp; break;
            case QMetaType::QString: c.kind = unicode ? Kind::WideText : Kind::Text; break;
            case QMetaType::Double: c.kind = numbers == QSql::HighPrecision ? Kind::Text : Kind::Double; break;
            default: return false;
            }
            // Qt's buffer for a text: the column's size and its terminator, 256 when unknown,
            // at most 64 KB; a number read as text has room for its point.
            int size = type == QMetaType::Double ? f.length() + (f.precision() > 0 ? 1 : 0) : f.length();
            c.size = size <= 0 ? 256 : size > 65536 ? 65536 : size + 1;
            columns_.push_back(c);
        }
        return true;
    }
    void read(QVector<QVariant>& values)
    {
        for (int i = 0; i < int(columns_.size()); ++i)
            values[i] = value(SQLUSMALLINT(i + 1), columns_[size_t(i)]);
    }

private:
    enum class Kind { Int, BigInt, Timestamp, Double, Text, WideText };
    struct Column {
        Kind kind;
        int size;  // Qt's buffer for a text, in characters
    };
    bool ok(SQLRETURN r) const { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }
    QVariant value(SQLUSMALLINT col, const Column& c)
    {
        SQLLEN ind = 0;
        switch (c.kind) {
        case Kind::Int: {
            SQLINTEGER v = 0;
            if (!ok(SQLGetData(h_, col, SQL_C_SLONG, &v, sizeof v, &ind)))
                return QVariant();
            return ind == SQL_NULL_DATA ? QVariant(QMetaType::fromType<int>()) : QVariant(int(v));
        }
        case Kind::BigInt: {
            SQLBIGINT v = 0;
            if (!ok(SQLGetData(h_, col, SQL_C_SBIGINT, &v, sizeof v, &ind)))
                return QVariant();
            return ind == SQL_NULL_DATA ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(qint64(v));
        }
        case Kind::Timestamp: {
            TIMESTAMP_STRUCT t{};
            if (ok(SQLGetData(h_, col, SQL_C_TIMESTAMP, &t, 0, &ind)) && ind != SQL_NULL_DATA)
                return QVariant(QDateTime(QDate(t.year, t.month, t.day),
                                          QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000))));
            return QVariant(QMetaType::fromType<QDateTime>());
        }
        case Kind::Double: {
            SQLDOUBLE v = 0;
            if (!ok(SQLGetData(h_, col, SQL_C_DOUBLE, &v, 0, &ind)))
                return QVariant();
            return ind == SQL_NULL_DATA ? QVariant(QMetaType::fromType<double>()) : QVariant(double(v));
        }
        case Kind::Text: return narrowText(col, c.size);
        case Kind::WideText: return wideText(col, c.size);
        }
        return QVariant();
    }
    // A text in pieces of Qt's buffer size, each piece taken as Qt takes it; Null, and a
    // failed read, are no value.
    QVariant wideText(SQLUSMALLINT col, int size)
    {
        if (wide_.size() < size_t(size))
            wide_.resize(size_t(size));
        QString text;
        for (;;) {
            SQLLEN ind = 0;
            const SQLRETURN r = SQLGetData(h_, col, SQL_C_WCHAR, wide_.data(), SQLLEN(size) * SQLLEN(sizeof(SQLWCHAR)), &ind);
            if (r == SQL_NO_DATA)
                break;
            if (!ok(r)) {
                qWarning("qGetStringData: Error while fetching data");
                return QVariant();
            }
            if (ind == SQL_NULL_DATA)
                return QVariant();
            qsizetype n = ind == SQL_NO_TOTAL || r == SQL_SUCCESS_WITH_INFO ? size : qsizetype(ind / SQLLEN(sizeof(SQLWCHAR)));
            n = qMin<qsizetype>(n, size);
            if (n > 0 && wide_[size_t(n - 1)] == 0)
                --n;
            text += QString::fromUtf16(reinterpret_cast<const char16_t*>(wide_.data()), n);
            if (ind == SQL_NO_TOTAL)
                continue;
            if (ind < SQLLEN(size) * SQLLEN(sizeof(SQLWCHAR)))
                break;
        }
        return text;
    }
    QVariant narrowText(SQLUSMALLINT col, int size)
    {
        if (narrow_.size() < size_t(size))
            narrow_.resize(size_t(size));
        QString text;
        for (;;) {
            SQLLEN ind = 0;
            const SQLRETURN r = SQLGetData(h_, col, SQL_C_CHAR, narrow_.data(), SQLLEN(size), &ind);
            if (r == SQL_NO_DATA)
                break;
            if (!ok(r)) {
                qWarning("qGetStringData: Error while fetching data");
                return QVariant();
            }
            if (ind == SQL_NULL_DATA || ind == SQL_NO_TOTAL)
                return QVariant();
            qsizetype n = r == SQL_SUCCESS_WITH_INFO ? size : qsizetype(ind);
            n = qMin<qsizetype>(n, size);
            if (n > 0 && narrow_[size_t(n - 1)] == 0)
                --n;
            text += QString::fromUtf8(narrow_.data(), n);
            if (ind < SQLLEN(size))
                break;
        }
        return text;
    }

    SQLHANDLE h_ = nullptr;
    std::vector<Column> columns_;
    std::vector<SQLWCHAR> wide_;
    std::vector<char> narrow_;
};

// The rows of a read through the driver, each handed to take.
void driverRead(const QString& sql, const Params& params, const std::function<void(Row&)>& take)
{
    QSqlQuery q = run(sql, params, false);
    const CountedQuery counted{q};
    // The shape before the first row: on a row the record reads the row's values too.
    const QSqlRecord shape = q.record();
    std::shared_ptr<Row::Columns> columns;
    Row row;
    int n = 0;
    OdbcRow odbc;
    bool direct = false;
    while (q.next()) {
        if (!columns) {
            columns = std::make_shared<Row::Columns>();
            n = shape.count();
            for (int i = 0; i < n; ++i)
                columns->names << shape.fieldName(i);
            direct = odbc.attach(q, shape);
        }
        QVector<QVariant>& values = RowReader::begin(row, columns, n);
        if (direct) {
            odbc.read(values);
        } else {
            for (int i = 0; i < n; ++i)
                values[i] = q.value(i);
        }
        take(row);
    }
    checkFetched(q);
}

void read(const QString& sql, const Params& params, const std::function<void(Row&)>& take, bool lazy = false)
{
    beforeStatement(sql);
    const QSqlDatabase db = DbConnection().database();
    if (!(db.isOpen() && sqliteRead(db, sql, params, take, lazy)))
        driverRead(sql, params, take);
}
}  // namespace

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
    const CountedQuery counted{q};
    while (q.next())
        visit(q);
    checkFetched(q);
}

// Scalar and Exists read their result to its end: a deadlock reported after the first row
// has rolled back the transaction they run in, and what the caller writes next must not
// go ahead outside it.
QVariant Scalar(const QString& sql, const Params& params)
{
    QSqlQuery q = run(sql, params);
    const CountedQuery counted{q};
    QVariant first;
    if (q.next()) {
        first = q.value(0);
        while (q.next()) {
        }
    }
    checkFetched(q);
    return first;
}

bool Exists(const QString& sql, const Params& params)
{
    QSqlQuery q = run(sql, params);
    const CountedQuery counted{q};
    bool found = false;
    while (q.next())
        found = true;
    checkFetched(q);
    return found;
}

int ExecEach(const QString& sql, const QVector<Params>& rows)
try {
    if (rows.isEmpty())
        return 0;
    beforeStatement(sql);
    // Each execution is a round trip of its own.
    if (Work* w = countingWork())
        w->statements += rows.size() - 1;
    StatementScope scope;
    QSqlQuery q = prepared(sql);
    int changed = 0;
    for (const Params& params : rows) {
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params[i]);
        if (!q.exec())
            throw errorOf(q);
        countWork(q);
        changed += changedRows(q);
    }
    return changed;
} catch (const Error& e) {
    throw writeError(e, InTransaction());
}

int Exec(const QString& sql, const Params& params)
try {
    beforeStatement(sql);
    const QSqlDatabase db = DbConnection().database();
    int changed = 0;
    if (db.isOpen() && sqliteWrite(db, sql, params, changed))
        return changed;
    QSqlQuery q = run(sql, params, false);
    const CountedQuery counted{q};
    return changedRows(q);
} catch (const Error& e) {
    throw writeError(e, InTransaction());
}

qint64 Insert(const QString& sql, const Params& params, const QString& idColumn)
try {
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
} catch (const Error& e) {
    throw writeError(e, InTransaction());
}

}  // namespace Db
