#include "common/StepNumbering.h"

#include "platform/Db.h"

StepNumbering::StepNumbering(QString table, QString numberColumn, QString idColumn)
    : table_(std::move(table)), number_(std::move(numberColumn)), id_(std::move(idColumn))
{
}

qint64 StepNumbering::NextNumber(const QString& ownerWhere, const QVariantList& ownerParams) const
{
    const QVariant max = Db::Scalar(QStringLiteral("SELECT Max(%1) FROM %2 WHERE %3").arg(number_, table_, ownerWhere), ownerParams);
    return max.isNull() || !max.isValid() ? 1 : max.toLongLong() + 1;
}

int StepNumbering::write(const QVector<IdNumber>& numbers) const
{
    QVector<Db::Params> rows;
    rows.reserve(numbers.size());
    for (const IdNumber& n : numbers)
        rows.append({n.second, n.first});
    return Db::ExecEach(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table_, number_, id_), rows);
}

int StepNumbering::SetNumbers(const QVector<IdNumber>& numbers) const
{
    Db::Transaction t;
    const int changed = write(numbers);
    t.commit();
    return changed;
}

int StepNumbering::DeleteAndSetNumbers(qint64 deletedId, const QVector<IdNumber>& numbers) const
{
    Db::Transaction t;
    const int deleted = Db::Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table_, id_), {deletedId});
    if (deleted == 0)
        return 0;
    write(numbers);
    t.commit();
    return deleted;
}

void StepNumbering::renumber(const QString& ownerWhere, const QVariantList& ownerParams) const
{
    QVector<IdNumber> numbers;
    qint64 n = 0;
    for (const Db::Row& r : Db::Query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %2, %1").arg(id_, number_, table_, ownerWhere),
                                      ownerParams)) {
        ++n;
        if (r.value(1).isNull() || r.value(1).toLongLong() != n)
            numbers.append({r.value(0).toLongLong(), n});
    }
    write(numbers);
}

int StepNumbering::DeleteAndRenumber(qint64 deletedId, const QString& ownerWhere, const QVariantList& ownerParams) const
{
    Db::Transaction t;
    const int deleted = Db::Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table_, id_), {deletedId});
    if (deleted == 0)
        return 0;
    renumber(ownerWhere, ownerParams);
    t.commit();
    return deleted;
}

int StepNumbering::ExecAndRenumber(const QString& sql, const QVariantList& params, const QString& ownerWhere,
                                   const QVariantList& ownerParams) const
{
    Db::Transaction t;
    const int changed = Db::Exec(sql, params);
    if (changed == 0)
        return 0;
    renumber(ownerWhere, ownerParams);
    t.commit();
    return changed;
}
