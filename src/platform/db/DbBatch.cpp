/*
 * Splits bulk inserts, keyed updates and IN-list statements into batches whose bound parameters
 * stay within BatchParams, and runs each batch through Exec or Each, summing the counts the server
 * reports. RowsPerStatement sets how many rows a batch holds, and Placeholders writes the "?"
 * lists. InsertRows and UpdateRows build their own text, while ExecIn and EachIn fill the caller's
 * %1 through inBatches.
 */
#include "platform/db/Db.h"
#include "platform/db/DbInternal.h"

namespace Db {

namespace {
constexpr int kGenericError = -2147467259;  // the suite's unspecified failure
}

int RowsPerStatement(int perRow, int fixed, int rowsAtMost)
{
    // A negative fixed count is taken as zero. With room 2096 and perRow 7, a batch holds 296/7 →
    // 299 rows, unless rowsAtMost is smaller.
    const int room = BatchParams - qMax(0, fixed);
    if (perRow <= 0)
        return rowsAtMost;
    // A single row that cannot fit beside the fixed parameters is refused rather than sent in a
    // statement the server would reject.
    if (room < perRow)
        throw Error(kGenericError, QStringLiteral("一条语句的参数过多"));
    return qMin(rowsAtMost, room / perRow);
}

QString Placeholders(int n)
{
    QString list;
    // "?" plus n-1 of ", ?" is 3n-2 characters, so 3n always suffices.
    list.reserve(n * 3);
    for (int i = 0; i < n; ++i)
        list += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return list;
}

int InsertRows(const QString& head, const QVector<Params>& rows)
{
    if (rows.isEmpty())
        return 0;
    // The first row sets the column count for every batch. A row that differs throws only when its
    // batch is built, after earlier batches have already run.
    const int columns = int(rows.first().size());
    const QString tuple = QLatin1Char('(') + Placeholders(columns) + QLatin1Char(')');
    // Each statement a round trip: as many rows as the server takes in one.
    const int per = RowsPerStatement(columns, 0, ValuesRows);
    int inserted = 0;
    // With 250 rows and per 100, fullRows is 100: the first two batches reuse `full`, and the last
    // 50 get text(50).
    const int fullRows = qMin(int(rows.size()), per);
    // One buffer for every batch: a large allocation a batch costs milliseconds on a heap a
    // big tree has left in pieces.
    Params params;
    params.reserve(fullRows * columns);
    // Every full batch has the same text.
    auto text = [&](int n) {
        QString sql = head + QStringLiteral(" VALUES ");
        sql.reserve(sql.size() + n * (tuple.size() + 2));
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                sql += QStringLiteral(", ");
            sql += tuple;
        }
        return sql;
    };
    const QString full = text(fullRows);
    const detail::KeepPrepared keep;
    for (int from = 0; from < rows.size(); from += per) {
        const int to = qMin(int(rows.size()), from + per);
        params.clear();
        for (int i = from; i < to; ++i) {
            if (rows[i].size() != columns)
                throw Error(kGenericError, QStringLiteral("插入的各行列数不一致"));
            params += rows[i];
        }
        inserted += Exec(to - from == fullRows ? full : text(to - from), params);
    }
    return inserted;
}

int UpdateRows(const QString& table, const QString& keyColumn, const QStringList& columns,
               const QVector<KeyedValues>& rows, const QString& where, const Params& whereParams)
{
    if (rows.isEmpty() || columns.isEmpty())
        return 0;
    // Each row binds key and value in every column's CASE plus its key once in the IN list. With 3
    // columns that is 7 per row; whereParams are the fixed part.
    const int per = RowsPerStatement(2 * int(columns.size()) + 1, int(whereParams.size()));
    int changed = 0;
    for (int from = 0; from < rows.size(); from += per) {
        const int to = qMin(int(rows.size()), from + per);
        QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
        Params params;
        for (int c = 0; c < columns.size(); ++c) {
            if (c > 0)
                sql += QStringLiteral(", ");
            sql += columns[c] + QStringLiteral(" = CASE ") + keyColumn;
            for (int i = from; i < to; ++i) {
                if (rows[i].values.size() != columns.size())
                    throw Error(kGenericError, QStringLiteral("更新的各行列数不一致"));
                sql += QStringLiteral(" WHEN ? THEN ?");
                // The order of params must follow the text: per column, key then value for each
                // row; then the IN keys; then whereParams.
                params << rows[i].key << rows[i].values[c];
            }
            sql += QStringLiteral(" END");
        }
        // The IN list limits the update to this batch's keys. A CASE with no ELSE yields NULL, so
        // any other row would otherwise be overwritten.
        sql += QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" IN (") + Placeholders(to - from) + QLatin1Char(')');
        for (int i = from; i < to; ++i)
            params << rows[i].key;
        if (!where.isEmpty()) {
            sql += QStringLiteral(" AND (") + where + QLatin1Char(')');
            params += whereParams;
        }
        changed += Exec(sql, params);
    }
    return changed;
}

namespace {
// Runs run once for each batch of values with the statement text and values of that batch.
void inBatches(const QString& sql, const QVariantList& values, const Params& before, const Params& after,
               const std::function<void(const QString&, const Params&)>& run)
{
    // Each value takes one placeholder, and before and after are repeated in every batch. With no
    // values the loop never runs, so ExecIn returns 0 and EachIn visits nothing.
    const int per = RowsPerStatement(1, int(before.size() + after.size()));
    for (int from = 0; from < values.size(); from += per) {
        const int to = qMin(int(values.size()), from + per);
        Params params = before;
        params.reserve(before.size() + (to - from) + after.size());
        for (int i = from; i < to; ++i)
            params << values[i];
        params += after;
        // Every %1 is replaced by the batch's list. before binds to the "?" ahead of it and after
        // to those behind it.
        run(QString(sql).replace(QStringLiteral("%1"), Placeholders(to - from)), params);
    }
}
}  // namespace

int ExecIn(const QString& sql, const QVariantList& values, const Params& before, const Params& after)
{
    int changed = 0;
    inBatches(sql, values, before, after, [&](const QString& text, const Params& params) { changed += Exec(text, params); });
    return changed;
}

void EachIn(const QString& sql, const QVariantList& values, const std::function<void(const Row&)>& visit,
            const Params& before, const Params& after)
{
    inBatches(sql, values, before, after, [&](const QString& text, const Params& params) { Each(text, params, visit); });
}

}  // namespace Db
