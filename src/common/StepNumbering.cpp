/*
 * Reads and writes step numbers in one table, for the rows an owner condition picks. Table, number
 * and ID columns are set once, and each statement splices them in with the caller's condition and
 * parameters. Every change that writes more than once opens a Db::Transaction and commits only
 * when every write touched the rows it expected. Otherwise it returns before the commit. Renumber
 * is the one that writes without its own transaction; DeleteAndRenumber and ExecAndRenumber call
 * it inside theirs, after their own write succeeded.
 */
#include "common/StepNumbering.h"

#include "platform/db/Db.h"

StepNumbering::StepNumbering(QString table, QString numberColumn, QString idColumn)
    : table_(std::move(table)), number_(std::move(numberColumn)), id_(std::move(idColumn))
{
}

qint64 StepNumbering::NextNumber(const QString& ownerWhere, const QVariantList& ownerParams) const
{
    // Db::LockHint() follows the table name in this read. An owner with steps numbered 1, 2 and 5
    // gets 6. With no rows, Max is null and the result is 1.
    const QVariant max = Db::Scalar(QStringLiteral("SELECT Max(%1) FROM %2%3 WHERE %4").arg(number_, table_, Db::LockHint(), ownerWhere),
                                    ownerParams);
    return max.isNull() || !max.isValid() ? 1 : max.toLongLong() + 1;
}

qint64 StepNumbering::NumberToStore(qint64 id, const QString& ownerWhere, const QVariantList& ownerParams) const
{
    if (id != 0) {
        const QVariant held = Db::Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(number_, table_, id_), {id});
        // A missing row, a null number or 0 falls through and draws the next number.
        if (held.isValid() && !held.isNull() && held.toLongLong() > 0)
            return held.toLongLong();
    }
    return NextNumber(ownerWhere, ownerParams);
}

StepNumbering::Change StepNumbering::Swap(qint64 idA, qint64 shownA, qint64 idB, qint64 shownB) const
{
    Db::Transaction t;
    // Each update also matches the number the window showed, so a step renumbered since then
    // changes no row. If A showed 2 and B showed 3, A is set to 3 only where it holds 2, then B to
    // 2 only where it holds 3.
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 = ?").arg(table_, number_, id_);
    // Because of &&, the second update runs only after the first changed exactly one row.
    if (Db::Exec(sql, {shownB, idA, shownA}) == 1 && Db::Exec(sql, {shownA, idB, shownB}) == 1) {
        t.commit();
        return Change::Done;
    }
    const QString exists = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table_, id_);
    // If both steps still exist, one of them changed its number. Otherwise one was deleted.
    return Db::Exists(exists, {idA}) && Db::Exists(exists, {idB}) ? Change::Moved : Change::Gone;
}

int StepNumbering::SetNumbers(const QVector<IdNumber>& numbers) const
{
    // A batch of steps to a statement, however long the path.
    QVector<Db::KeyedValues> rows;
    rows.reserve(numbers.size());
    for (const IdNumber& n : numbers)
        rows.append(Db::KeyedValues{n.first, {n.second}});
    Db::Transaction t;
    const int changed = Db::UpdateRows(table_, id_, {number_}, rows);
    // A gone step makes the count fall short, and 0 returns before the commit.
    if (changed != numbers.size())
        return 0;
    t.commit();
    return changed;
}

int StepNumbering::DeleteAndCloseGap(qint64 deletedId, const QString& ownerWhere, const QVariantList& ownerParams) const
{
    Db::Transaction t;
    // The number is read before the delete, because afterwards the row is gone.
    const QVariant stored = Db::Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(number_, table_, id_), {deletedId});
    const int deleted = Db::Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table_, id_), {deletedId});
    if (deleted == 0)
        return 0;
    if (stored.isValid() && !stored.isNull() && stored.toLongLong() > 0) {
        QVariantList params = ownerParams;
        // The stored number is added after the owner's parameters, in placeholder order. Deleting
        // step 3 of 1 to 5 turns 4 and 5 into 3 and 4.
        params << stored;
        Db::Exec(QStringLiteral("UPDATE %1 SET %2 = %2 - 1 WHERE %3 AND %2 > ?").arg(table_, number_, ownerWhere), params);
    }
    t.commit();
    return deleted;
}

void StepNumbering::Renumber(const QString& ownerWhere, const QVariantList& ownerParams) const
{
    // Each step's number is its place in the stored order (number, then ID; a step without
    // a number first), in one statement: one round trip however long the path. The places
    // are counted before any is written, which a correlated count would not be on SQLite.
    Db::Exec(QStringLiteral("UPDATE %1 SET %2 = r.n FROM (SELECT %3 AS id, ROW_NUMBER() OVER (ORDER BY %2, %3) AS n "
                            "FROM %1 WHERE %4) r WHERE %1.%3 = r.id AND (%1.%2 IS NULL OR %1.%2 <> r.n)")
                 .arg(table_, number_, id_, ownerWhere),
             ownerParams);
}

int StepNumbering::DeleteAndRenumber(qint64 deletedId, const QString& ownerWhere, const QVariantList& ownerParams) const
{
    Db::Transaction t;
    const int deleted = Db::Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table_, id_), {deletedId});
    // No row deleted means no renumbering and no commit.
    if (deleted == 0)
        return 0;
    Renumber(ownerWhere, ownerParams);
    t.commit();
    return deleted;
}

int StepNumbering::ExecAndRenumber(const QString& sql, const QVariantList& params, const QString& ownerWhere,
                                   const QVariantList& ownerParams) const
{
    Db::Transaction t;
    const int changed = Db::Exec(sql, params);
    // If the statement changed no row, the owner's steps keep their numbers.
    if (changed == 0)
        return 0;
    Renumber(ownerWhere, ownerParams);
    t.commit();
    return changed;
}
