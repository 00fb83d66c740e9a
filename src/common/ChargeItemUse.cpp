#include "common/ChargeItemUse.h"

#include "platform/Db.h"

const QVector<SubjectReference>& ChargeItemReferences()
{
    static const QVector<SubjectReference> places = {
        // One line per table and column that names a charge item:
        {QStringLiteral("收款年月性质对应科目设置"), QStringLiteral("收费项目代号"), QStringLiteral("收款年月性质对应科目设置")},
    };
    return places;
}

QStringList ChargeItemUsedIn(const QString& code)
{
    QStringList out;
    for (const SubjectReference& r : ChargeItemReferences()) {
        // Table and column come from the list above, never from input.
        const QString sql = QStringLiteral("select 1 from [") + r.table + QStringLiteral("] where [") + r.column +
                            QStringLiteral("] = ?");
        if (Db::Exists(sql, {code}) && !out.contains(r.place))
            out << r.place;
    }
    return out;
}
