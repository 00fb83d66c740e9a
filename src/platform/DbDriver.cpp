// Statements through Qt SQL: reads and writes on ODBC (SQL Server, other ODBC drivers),
// and the choice of SQLite's own interface where the connection is SQLite's.
#include "platform/DbInternal.h"

#include <QRegularExpression>
#include <QSqlRecord>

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

// The rows of a read through the driver, each handed to take.
void driverRead(const QString& sql, const Params& params, const std::function<void(Row&)>& take)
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
