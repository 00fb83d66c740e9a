/*
 * Finds which places of a list still hold a record's code, with one existence query per table, and
 * words the refusal a delete or a change of code shows. Each list is a function-local static built
 * on first call and returned by reference. Each entry names a table, the column there that holds
 * the code, and the words shown for that place. NamedIn takes any list, so one code can be checked
 * against the places of any kind.
 */
#include "common/RecordUse.h"

#include "platform/Db.h"

QStringList NamedIn(const QVector<SubjectReference>& places, const QVariant& code)
{
    QStringList out;
    for (const SubjectReference& r : places) {
        // A place already found is not queried again, so places whose words repeat are listed once
        // and cost one query.
        if (out.contains(r.place))
            continue;
        // Table and column come from the lists below, never from input.
        const QString sql = QStringLiteral("select 1 from [") + r.table + QStringLiteral("] where [") + r.column +
                            QStringLiteral("] = ?");
        if (Db::Exists(sql, {code}))
            out << r.place;
    }
    return out;
}

QString StillNamedMessage(const QString& what, const QStringList& places, const QString& deed)
{
    // The places follow one to a line, joined by CRLF after the colon.
    return what + QStringLiteral("还在以下设置中使用，不能") + deed + QStringLiteral("：\r\n") +
           places.join(QStringLiteral("\r\n"));
}

const QVector<SubjectReference>& ContractTypeReferences()
{
    static const QVector<SubjectReference> places = {
        {QStringLiteral("合同会签路径设置"), QStringLiteral("合同类型编号"), QStringLiteral("合同审批（会签）路径")},
        {QStringLiteral("合同使用部门设置"), QStringLiteral("合同类型编号"), QStringLiteral("合同类型的使用部门")},
        {QStringLiteral("合同事务处理人合同类型授权"), QStringLiteral("合同类型"), QStringLiteral("合同事务处理人的合同类型")},
    };
    return places;
}

const QVector<SubjectReference>& DocumentTypeReferences()
{
    static const QVector<SubjectReference> places = {
        {QStringLiteral("XZ文件名称"), QStringLiteral("文件类型"), QStringLiteral("该类型的文件名称")},
    };
    return places;
}

const QVector<SubjectReference>& DocumentNameReferences()
{
    // 合同会签路径设置 appears here by 对应行政文件编号 and among contract types by 合同类型编号: the same table names
    // both kinds, through different columns.
    static const QVector<SubjectReference> places = {
        {QStringLiteral("XZ文件默认流转路径设置"), QStringLiteral("文件编号"), QStringLiteral("默认流转路径")},
        {QStringLiteral("文件使用部门设置"), QStringLiteral("文件编号"), QStringLiteral("文件的使用部门")},
        {QStringLiteral("XZ文件模板"), QStringLiteral("文件编号"), QStringLiteral("文件模板")},
        {QStringLiteral("XZ文件附件模板"), QStringLiteral("文件编号"), QStringLiteral("附件模板")},
        {QStringLiteral("XZ文件辅助选项"), QStringLiteral("文件编号"), QStringLiteral("文件辅助选项")},
        {QStringLiteral("合同会签路径设置"), QStringLiteral("对应行政文件编号"), QStringLiteral("合同审批（会签）路径的对应行政文件")},
    };
    return places;
}

const QVector<SubjectReference>& OfficeReferences()
{
    static const QVector<SubjectReference> places = {
        {QStringLiteral("授权小区"), QStringLiteral("管理处代号"), QStringLiteral("员工的授权处理管理处")},
        {QStringLiteral("开票管理处对应税控钥匙设置"), QStringLiteral("管理处代号"), QStringLiteral("管理处对应税控钥匙")},
        {QStringLiteral("税控盘收费项目设置"), QStringLiteral("管理处"), QStringLiteral("管理处的开票项目")},
    };
    return places;
}

const QVector<SubjectReference>& AdjustmentCategoryReferences()
{
    static const QVector<SubjectReference> places = {
        {QStringLiteral("预算调整审批路径设置"), QStringLiteral("科目类别"), QStringLiteral("预算调整审批路径")},
    };
    return places;
}
