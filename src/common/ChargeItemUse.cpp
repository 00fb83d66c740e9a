#include "common/ChargeItemUse.h"

#include "common/RecordUse.h"

const QVector<SubjectReference>& ChargeItemReferences()
{
    static const QVector<SubjectReference> places = {
        // One line per table and column that names a charge item:
        {QStringLiteral("收款年月性质对应科目设置"), QStringLiteral("收费项目代号"), QStringLiteral("收款年月性质对应科目设置")},
    };
    return places;
}

QStringList ChargeItemUsedIn(const QString& code) { return NamedIn(ChargeItemReferences(), code); }
