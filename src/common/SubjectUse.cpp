/*
 * Lists each table and column of this console that stores a subject code, with the words that name
 * that place to the user, and asks NamedIn which of them still hold one code.
 */
#include "common/SubjectUse.h"

#include "common/RecordUse.h"

const QVector<SubjectReference>& SubjectReferences()
{
    // Built once, on the first call; each entry gives the table, then the column, then the place
    // wording.
    static const QVector<SubjectReference> places = {
        // One line per table and column that names a subject:
        {QStringLiteral("科目类别"), QStringLiteral("税额科目"), QStringLiteral("费用类别的税额科目")},
        {QStringLiteral("票据科目转换"), QStringLiteral("会计科目代号"), QStringLiteral("票据科目转换")},
        {QStringLiteral("收款方式列表"), QStringLiteral("对应科目"), QStringLiteral("收款方式的手续费对应科目")},
        {QStringLiteral("收款年月性质对应科目设置"), QStringLiteral("对应科目代号"), QStringLiteral("收款年月性质对应科目设置")},
        {QStringLiteral("SetupSFXM"), QStringLiteral("对应科目"), QStringLiteral("收费项目的对应科目")},
        {QStringLiteral("SetupSFXM"), QStringLiteral("应税科目"), QStringLiteral("收费项目的税额科目")},
        {QStringLiteral("科目类别对应科目"), QStringLiteral("科目代号"), QStringLiteral("费用类别的对应科目")},
    };
    return places;
}

// Passes the whole list to NamedIn.
QStringList SubjectUsedIn(const QString& code) { return NamedIn(SubjectReferences(), code); }
