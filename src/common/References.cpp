#include "common/References.h"

#include "platform/core/Errors.h"
#include "platform/db/Db.h"
#include "platform/input/Input.h"
#include "platform/input/KeyText.h"

#include <QHash>

#include <algorithm>

namespace {

RecordKind Kind(Record r, const char* table, QStringList keys, const char* noun, const char* scope = "", const char* filter = "")
{
    return {r, QString::fromUtf8(table), std::move(keys), QString::fromUtf8(noun), QString::fromUtf8(scope), QString::fromUtf8(filter)};
}

// One declaration: Ref(names, table, column, place) and what differs from a plain reference
// that refuses a delete and a change of the code while any of its rows names the record.
struct Ref : Reference {
    Ref(Record n, const char* t, const char* c, const char* p)
    {
        names = n;
        table = QString::fromUtf8(t);
        column = QString::fromUtf8(c);
        place = QString::fromUtf8(p);
    }
    // The rows belong to the record: deleted with it and given its new code.
    Ref& carried()
    {
        onDelete = onRecode = Hold::Carry;
        return *this;
    }
    // The rows follow a new code; a delete is refused while they name the record.
    Ref& followsCode()
    {
        onRecode = Hold::Carry;
        return *this;
    }
    // A row marked ended still names the record: a window shows it, and it can be taken up again.
    Ref& endedCounts()
    {
        ended = Ended::Counts;
        return *this;
    }
    // A row whose column is set is shown by no window any more and names nothing.
    Ref& goneWhen(const char* c)
    {
        ended = Ended::Gone;
        endColumn = QString::fromUtf8(c);
        return *this;
    }
    // The rows marked so belong to the record: they go with it.
    Ref& endedGoWith()
    {
        Reference::endedGoWith = true;
        return *this;
    }
    Ref& byKey(const char* k)
    {
        key = QString::fromUtf8(k);
        return *this;
    }
    Ref& scoped(const char* s)
    {
        scope = QString::fromUtf8(s);
        return *this;
    }
    Ref& listed(char c)
    {
        separator = QLatin1Char(c);
        return *this;
    }
    // A post named beside the department it is a post of: one moved since is refused at a save.
    Ref& inDepartment(const char* c)
    {
        within = QString::fromUtf8(c);
        return *this;
    }
    // Who wrote the row: a save stores the administrator at work, whatever the archive says.
    Ref& byWriter()
    {
        writer = true;
        return *this;
    }
};

using R = Record;

// "[table]" for a statement; the names come from the declarations, never from input.
QString Name(const QString& n) { return QLatin1Char('[') + n + QLatin1Char(']'); }

const QString& KeyOf(const Reference& r)
{
    return r.key.isEmpty() ? KindOf(r.names).keys.first() : r.key;
}

int KeyIndex(const Reference& r) { return int(KindOf(r.names).keys.indexOf(KeyOf(r))); }

// The rows of the reference that name the record: "[c] = ?" with the scope's condition.
QString Naming(const Reference& r, QVariantList& params, const QVariant& code, const QVariant& scope)
{
    QString where = Name(r.column) + QStringLiteral(" = ?");
    params << code;
    if (!r.scope.isEmpty()) {
        where += QStringLiteral(" AND ") + Name(r.scope) + QStringLiteral(" = ?");
        params << scope;
    }
    return where;
}

// How many records of the kind hold the code under that key.
int Holders(const RecordKind& kind, int keyIndex, const QVariant& code, const QVariant& scope)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + Name(kind.table) + QStringLiteral(" WHERE ") +
                  Name(kind.keys.at(keyIndex)) + QStringLiteral(" = ?");
    QVariantList params{code};
    if (!kind.scope.isEmpty()) {
        sql += QStringLiteral(" AND ") + Name(kind.scope) + QStringLiteral(" = ?");
        params << scope;
    }
    if (!kind.filter.isEmpty())
        sql += QStringLiteral(" AND ") + kind.filter;
    return Db::Scalar(sql, params).toInt();
}

enum class Deed { Delete, Recode };

Hold HoldFor(const Reference& r, Deed deed) { return deed == Deed::Delete ? r.onDelete : r.onRecode; }

// The references of the record that a deed looks at, by key: lists of codes are declared
// for the schema only (no window deletes or renames what they name).
QVector<const Reference*> Of(Record record, int keyIndex)
{
    QVector<const Reference*> out;
    for (const Reference& r : References())
        if (r.names == record && r.separator.isNull() && KeyIndex(r) == keyIndex)
            out << &r;
    return out;
}

// The places of the refusing references that still name the code, in one statement.
QStringList Named(const QVector<const Reference*>& refs, Deed deed, const QVariant& code, const QVariant& scope)
{
    QStringList parts;
    QVariantList params;
    for (int i = 0; i < refs.size(); ++i) {
        const Reference& r = *refs[i];
        if (HoldFor(r, deed) != Hold::Refuse)
            continue;
        QString where = Naming(r, params, code, scope);
        if (r.ended == Ended::Gone)
            where += QStringLiteral(" AND ") + Name(r.endColumn) + QStringLiteral(" IS NULL");
        parts << QStringLiteral("SELECT %1 AS n WHERE EXISTS (SELECT 1 FROM %2 WHERE %3)").arg(i).arg(Name(r.table), where);
    }
    if (parts.isEmpty())
        return {};
    QVector<bool> named(refs.size(), false);
    for (const Db::Row& row : Db::Query(parts.join(QStringLiteral(" UNION ALL ")), params))
        named[row.value(0).toInt()] = true;
    QStringList places;
    for (int i = 0; i < refs.size(); ++i)
        if (named[i] && !places.contains(refs[i]->place))
            places << refs[i]->place;
    return places;
}

// Rows about to go with a record may be records of their own with rows that go with them
// (an ended budget subject's formula): those go first, found through the rows.
void CarryInner(const Reference& r, const QVariant& code, const QVariant& scope)
{
    for (const RecordKind& kind : RecordKinds()) {
        if (kind.table != r.table)
            continue;
        for (int k = 0; k < kind.keys.size(); ++k)
            for (const Reference* inner : Of(kind.record, k)) {
                if (inner->onDelete != Hold::Carry || !inner->scope.isEmpty())
                    continue;
                QVariantList params;
                const QString where = Naming(r, params, code, scope);
                Db::Exec(QStringLiteral("DELETE FROM ") + Name(inner->table) + QStringLiteral(" WHERE ") + Name(inner->column) +
                             QStringLiteral(" IN (SELECT ") + Name(kind.keys.at(k)) + QStringLiteral(" FROM ") + Name(r.table) +
                             QStringLiteral(" WHERE ") + where + QLatin1Char(')'),
                         params);
            }
    }
}

// Deletes, or gives the new code to, every row that goes with the record: the rows carried
// along, and the rows of a refusing reference that belong to it and no longer name it (none
// that still names it is left by then).
void Carry(const QVector<const Reference*>& refs, Deed deed, const QVariant& code, const QVariant& to, const QVariant& scope)
{
    for (const Reference* r : refs) {
        if (HoldFor(*r, deed) == Hold::Refuse && !(r->ended == Ended::Gone && r->endedGoWith))
            continue;
        if (deed == Deed::Delete)
            CarryInner(*r, code, scope);
        QVariantList params;
        if (deed == Deed::Recode)
            params << to;
        const QString where = Naming(*r, params, code, scope);
        Db::Exec(deed == Deed::Delete ? QStringLiteral("DELETE FROM ") + Name(r->table) + QStringLiteral(" WHERE ") + where
                                      : QStringLiteral("UPDATE ") + Name(r->table) + QStringLiteral(" SET ") + Name(r->column) +
                                            QStringLiteral(" = ? WHERE ") + where,
                 params);
    }
}

bool HasReferences(Record record)
{
    for (const Reference& r : References())
        if (r.names == record)
            return true;
    return false;
}

}  // namespace

const QVector<UniqueKey>& UniqueKeys()
{
    auto K = [](const char* table, std::initializer_list<const char*> columns, const char* own, const char* inForce = "") {
        UniqueKey k{QString::fromUtf8(table), {}, QString::fromUtf8(own), QString::fromUtf8(inForce)};
        for (const char* c : columns)
            k.columns << QString::fromUtf8(c);
        return k;
    };
    // In the order of db/schema.sql.
    static const QVector<UniqueKey> keys = {
        // The organisation, kept by other programs of the suite.
        K("职能部门new", {"职能部门编号"}, "职能部门ID"),
        K("岗位信息new", {"岗位代号"}, "岗位代号"),
        // Rights.
        // A group is known by its code.
        K("Group", {"GroupID"}, "GroupID"),
        K("Group", {"GroupName"}, "GroupID"),
        K("报销部门设置", {"岗位编号", "部门编号"}, ""),
        K("授权小区", {"工号", "管理处代号"}, "ID"),
        // Approval workflows: a path's code is unique among the paths in force only.
        K("报销审批路径设置", {"审批路径代号"}, "ID", "终止日期 IS NULL"),
        K("签报流程", {"流程代号"}, "ID"),
        K("奖金类审批流程设置", {"编号"}, "ID"),
        // Offices, expense categories, contract types, charge items, subjects.
        K("设置管理处", {"GYD_DH"}, "GYD_ID"),
        // The prefix of an office's numbers; the numbering panel knows an office by its code.
        K("设置管理处", {"编号字"}, "GYD_DH"),
        K("科目类别", {"类别"}, "ID"),
        K("合同类型", {"合同类型编号"}, "ID"),
        K("科目类别对应科目", {"类别", "科目代号"}, "ID"),
        K("SetupSFXM", {"DH"}, "DH"),
        K("财务科目", {"科目代号"}, "ID"),
        // Budget plans.
        K("预算体系索引", {"体系编号"}, "ID"),
        K("预算体系索引", {"体系名称"}, "ID"),
        K("预算调整审批路径设置", {"审批路径编号"}, "ID"),
        K("预算调整科目类别", {"科目类别"}, "ID"),
        // Administrative documents, contracts.
        K("XZ文件类型", {"类型编号"}, "ID"),
        K("XZ文件名称", {"文件编号"}, "ID"),
        K("XZ文件默认流转路径设置", {"文件编号", "岗位编号"}, "ID"),
        K("合同会签路径设置", {"路径编号"}, "ID"),
        K("合同类型流转路径设置", {"路径编号", "岗位编号"}, "ID"),
        // Invoicing, seals, suppliers, urgency levels.
        K("票据类型", {"票据类型代号"}, "ID"),
        K("开票管理处对应税控钥匙设置", {"管理处代号"}, "ID"),
        K("XZ印章设置", {"名称"}, "ID"),
        K("供方信息", {"供应商编号"}, "ID"),
        K("供方类别", {"供方类别编号"}, "ID"),
        K("XZ紧急程度", {"紧急程度"}, "ID"),
        K("XZ文件辅助选项", {"文件编号", "选项"}, "ID"),
        // The invoice-subject conversion, payment methods, charge-period subjects, house natures.
        K("票据科目转换", {"发票科目代号"}, "ID"),
        K("收款方式列表", {"收款方式"}, "ID"),
        K("收款年月性质对应科目设置", {"收费项目代号", "性质"}, "ID"),
        // A house nature is known by its code.
        K("FWXZK", {"FWXZ_DH"}, "FWXZ_DH"),
        K("FWXZK", {"FWXZ_XZ"}, "FWXZ_DH"),
    };
    return keys;
}

const UniqueKey& DeclaredKey(const QString& table, const QStringList& columns)
{
    for (const UniqueKey& k : UniqueKeys())
        if (k.table.compare(table, Qt::CaseInsensitive) == 0 && k.columns.size() == columns.size() &&
            std::equal(k.columns.begin(), k.columns.end(), columns.begin(),
                       [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }))
            return k;
    throw AppError(5, QStringLiteral("未声明的唯一键：") + table + QLatin1Char('(') + columns.join(QLatin1Char(',')) +
                          QLatin1Char(')'));
}

namespace {
std::function<void(const UniqueKey&, const QVariantList&, bool)>& KeyCheckHook()
{
    static std::function<void(const UniqueKey&, const QVariantList&, bool)> hook;
    return hook;
}
}  // namespace

void SetKeyCheckHook(std::function<void(const UniqueKey&, const QVariantList&, bool)> hook) { KeyCheckHook() = std::move(hook); }

bool KeyTaken(const UniqueKey& key, const QVariantList& values, const QVariant& own)
{
    Q_ASSERT(values.size() == key.columns.size() && (own.isNull() || !key.own.isEmpty()));
    // The production database compares the key's text under a collation that folds case
    // and width; SQLite's NOCASE folds ASCII case only, and its unique index lets a
    // full-width twin in. So the rows are read by one statement and compared here, the same
    // way on both (inside the save's transaction it holds the write lock, so no other
    // console adds a twin between this check and the write). Names come from the
    // declaration, never from input.
    QStringList columns;
    for (const QString& c : key.columns)
        columns << Name(c);
    const bool mine = !own.isNull();
    if (mine)
        columns << Name(key.own);
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + Name(key.table) +
                  Db::LockHint();
    if (!key.inForce.isEmpty())
        sql += QStringLiteral(" WHERE ") + key.inForce;
    QStringList wanted;
    bool comparable = true;  // a Null is no value: it matches nothing, as "= ?" would not
    for (const QVariant& v : values) {
        comparable = comparable && !v.isNull();
        wanted << KeyForm(Db::TextOf(v));
    }
    const QString ownForm = mine ? KeyForm(Db::TextOf(own)) : QString();
    bool other = false, kept = false;
    if (comparable)
        Db::Each(sql, {}, [&](const Db::Row& row) {
            for (int i = 0; i < wanted.size(); ++i)
                if (row.value(i).isNull() || KeyForm(Db::TextOf(row.value(i))) != wanted.at(i))
                    return;
            // A row that keeps its own values is no clash, even where an older row shares them.
            if (mine && KeyForm(Db::TextOf(row.value(wanted.size()))) == ownForm)
                kept = true;
            else
                other = true;
        });
    const bool taken = other && !kept;
    if (KeyCheckHook())
        KeyCheckHook()(key, values, taken);
    return taken;
}

const QVector<RecordKind>& RecordKinds()
{
    static const QVector<RecordKind> kinds = {
        Kind(R::Department, "职能部门new", {QStringLiteral("职能部门编号")}, "部门"),
        Kind(R::DepartmentCategory, "职能部门类别", {QStringLiteral("部门类别代号")}, "部门类别"),
        Kind(R::Post, "岗位信息new", {QStringLiteral("岗位代号")}, "岗位"),
        Kind(R::PostCategory, "岗位类别", {QStringLiteral("岗位类别编号")}, "岗位类别"),
        Kind(R::PostAttribute, "岗位属性", {QStringLiteral("岗位属性")}, "岗位属性"),
        Kind(R::Employee, "员工档案", {QStringLiteral("工号")}, "员工"),
        Kind(R::DataProvider, "数据提供", {QStringLiteral("提供数据编号")}, "数据提供方"),
        Kind(R::Group, "Group", {QStringLiteral("GroupID")}, "组策略"),
        // A command is named by its name within its program; a program is a row without a parent.
        Kind(R::MenuCommand, "ApplicationModule", {QStringLiteral("Name")}, "菜单项", "Memo"),
        Kind(R::Program, "ApplicationModule", {QStringLiteral("Name")}, "程序", "", "SuperiorModuleID IS NULL"),
        Kind(R::ReimbursementPath, "报销审批路径设置", {QStringLiteral("ID")}, "报销审批路径"),
        Kind(R::SignoffFlow, "签报流程", {QStringLiteral("流程代号")}, "签报流程"),
        Kind(R::BonusFlow, "奖金类审批流程设置", {QStringLiteral("编号")}, "奖金类审批流程"),
        Kind(R::Subject, "财务科目", {QStringLiteral("科目代号")}, "会计科目"),
        Kind(R::ExpenseCategory, "科目类别", {QStringLiteral("类别")}, "费用类别"),
        Kind(R::ChargeItem, "SetupSFXM", {QStringLiteral("DH")}, "收费项目"),
        Kind(R::PaymentMethod, "收款方式列表", {QStringLiteral("收款方式")}, "收款方式"),
        Kind(R::InvoiceSubject, "票据科目转换", {QStringLiteral("发票科目代号")}, "发票科目"),
        Kind(R::Office, "设置管理处", {QStringLiteral("GYD_DH")}, "管理处"),
        Kind(R::HouseNature, "FWXZK", {QStringLiteral("FWXZ_DH")}, "房屋性质"),
        Kind(R::Supplier, "供方信息", {QStringLiteral("供应商编号")}, "供应商"),
        Kind(R::SupplierCategory, "供方类别", {QStringLiteral("供方类别编号")}, "供应商类别"),
        Kind(R::BillType, "票据类型", {QStringLiteral("票据类型代号")}, "票据类型"),
        Kind(R::DocumentType, "XZ文件类型", {QStringLiteral("类型编号")}, "文件类型"),
        Kind(R::DocumentName, "XZ文件名称", {QStringLiteral("文件编号"), QStringLiteral("ID")}, "文件名称"),
        Kind(R::PageTemplate, "XZ文件模板", {QStringLiteral("ID")}, "文件模板"),
        Kind(R::Seal, "XZ印章设置", {QStringLiteral("名称")}, "印章"),
        Kind(R::UrgencyLevel, "XZ紧急程度", {QStringLiteral("紧急程度")}, "紧急程度"),
        Kind(R::ContractType, "合同类型", {QStringLiteral("合同类型编号")}, "合同类型"),
        Kind(R::CountersignPath, "合同会签路径设置", {QStringLiteral("路径编号")}, "合同审批（会签）路径"),
        Kind(R::ContractHandler, "合同事务处理人", {QStringLiteral("ID")}, "合同事务处理人"),
        Kind(R::BudgetSystem, "预算体系索引", {QStringLiteral("体系编号"), QStringLiteral("ID")}, "预算体系"),
        Kind(R::BudgetSubject, "预算体系明细表", {QStringLiteral("ID")}, "预算科目"),
        Kind(R::AdjustmentPath, "预算调整审批路径设置", {QStringLiteral("审批路径编号")}, "预算调整审批路径"),
        Kind(R::AdjustmentCategory, "预算调整科目类别", {QStringLiteral("科目类别")}, "预算调整科目类别"),
    };
    return kinds;
}

const RecordKind& KindOf(Record record)
{
    for (const RecordKind& k : RecordKinds())
        if (k.record == record)
            return k;
    Q_UNREACHABLE();
}

const QVector<InForce>& InForceMarks()
{
    auto M = [](Record r, const char* name, const char* ended = "", const char* word = "已终止", const char* owner = "") {
        return InForce{r, QString::fromUtf8(name), QString::fromUtf8(ended), QString::fromUtf8(word), QString::fromUtf8(owner)};
    };
    // Departments are asked through their tree (common/DepartmentsInForce.h): an ended parent
    // takes its subtree out of force too.
    static const QVector<InForce> marks = {
        M(R::Department, "职能部门名称", "终止日期 IS NOT NULL"),
        M(R::DepartmentCategory, "部门类别名称", "终止日期 IS NOT NULL"),
        M(R::Post, "岗位名称", "终止日期 IS NOT NULL", "已终止", "职能部门代号"),
        M(R::PostCategory, "岗位类别名称"),
        M(R::PostAttribute, "岗位属性名称"),
        M(R::Employee, "姓名", "离职日期 IS NOT NULL", "已离职"),
        M(R::DataProvider, "提供数据名称"),
        M(R::Group, "GroupName"),
        // Menu commands and programs are the fixed tree of the rights window: never ended.
        M(R::MenuCommand, ""),
        M(R::Program, ""),
        M(R::ReimbursementPath, "审批路径名称", "终止日期 IS NOT NULL"),
        M(R::SignoffFlow, "流程名称", "终止日期 IS NOT NULL"),
        M(R::BonusFlow, ""),
        M(R::Subject, "科目名称", "终止日期 IS NOT NULL"),
        M(R::ExpenseCategory, "", "终止 <> 0"),
        M(R::ChargeItem, "XM", "终止日期 IS NOT NULL"),
        M(R::PaymentMethod, ""),
        M(R::InvoiceSubject, ""),
        M(R::Office, "GYD_Name", "终止日期 IS NOT NULL"),
        M(R::HouseNature, "FWXZ_XZ"),
        // A supplier past its 结束日期 is still kept and edited under 显示终止.
        M(R::Supplier, "供应商名称"),
        M(R::SupplierCategory, "类别名称"),
        M(R::BillType, "票据类型"),
        M(R::DocumentType, "类型名称"),
        M(R::DocumentName, "文件名称", "撤消日期 IS NOT NULL", "已撤消"),
        M(R::PageTemplate, ""),
        M(R::Seal, "", "作废日期 IS NOT NULL OR 已销毁 <> 0", "已作废"),
        M(R::UrgencyLevel, ""),
        M(R::ContractType, "合同类型"),
        M(R::CountersignPath, "路径名称", "终止日期 IS NOT NULL"),
        M(R::ContractHandler, "", "终止日期 IS NOT NULL"),
        M(R::BudgetSystem, "体系名称", "终止日期 IS NOT NULL"),
        M(R::BudgetSubject, "科目名称", "终止日期 IS NOT NULL"),
        M(R::AdjustmentPath, "审批路径名称", "终止日期 IS NOT NULL"),
        M(R::AdjustmentCategory, ""),
    };
    return marks;
}

InForce InForceOf(Record record)
{
    for (const InForce& m : InForceMarks())
        if (m.record == record)
            return m;
    return InForce{record, {}, {}, {}, {}};
}

const QVector<Reference>& References()
{
    // One line per column that holds another record's code, in the order of db/schema.sql.
    static const QVector<Reference> refs = {
        // The organisation of the suite.
        Ref(R::DepartmentCategory, "职能部门new", "职能部门类别代号", "部门的部门类别").endedCounts(),
        Ref(R::Department, "上级部门new", "职能部门编号", "部门的上级部门").endedCounts(),
        Ref(R::Department, "上级部门new", "上级部门编号", "下级部门").endedCounts(),
        Ref(R::PostAttribute, "岗位类别", "岗位属性", "岗位类别的岗位属性"),
        Ref(R::Department, "岗位信息new", "职能部门代号", "部门的岗位").endedCounts(),
        Ref(R::PostCategory, "岗位信息new", "岗位类别代号", "岗位的岗位类别").endedCounts(),
        Ref(R::Employee, "岗位信息new", "工号", "员工担任的岗位").endedCounts(),
        Ref(R::Post, "岗位员工new", "岗位代号", "岗位的任职记录").endedCounts(),
        Ref(R::Employee, "岗位员工new", "员工代号", "员工的任职记录").endedCounts(),
        Ref(R::Post, "员工档案", "岗位编号", "员工的岗位").endedCounts(),
        Ref(R::ContractType, "合同信息", "合同类型", "合同信息"),
        // Rights.
        Ref(R::MenuCommand, "ApplicationModule", "SuperiorModuleID", "下级菜单项").scoped("Memo").followsCode(),
        Ref(R::Program, "ApplicationModule", "Memo", "程序的菜单项").followsCode(),
        Ref(R::Employee, "Group", "CzyDH", "组策略的修改人").byWriter(),
        Ref(R::Group, "GroupPrivilege", "GroupID", "组策略的菜单权限").carried(),
        Ref(R::MenuCommand, "GroupPrivilege", "FormName", "菜单项的权限").scoped("Memo").carried(),
        Ref(R::Program, "GroupPrivilege", "Memo", "程序的权限").carried(),
        Ref(R::Employee, "GroupPrivilege", "czydh", "菜单权限的修改人").byWriter(),
        Ref(R::Group, "岗位权限设置", "组代号", "组策略的岗位").carried(),
        Ref(R::Post, "岗位权限设置", "岗位代号", "岗位的组策略"),
        Ref(R::Department, "专项审核权限表", "部门代号", "专项审核权限"),
        Ref(R::Post, "专项审核权限表", "岗位代号", "专项审核权限").inDepartment("部门代号"),
        Ref(R::Post, "报销部门设置", "岗位编号", "非本部门制单人"),
        Ref(R::Department, "报销部门设置", "部门编号", "非本部门制单人的部门"),
        Ref(R::Employee, "授权小区", "工号", "员工的授权处理管理处"),
        Ref(R::Office, "授权小区", "管理处代号", "员工的授权处理管理处"),
        Ref(R::Employee, "授权小区", "CzyDH", "授权处理管理处的修改人").byWriter(),
        // Approval workflows.
        Ref(R::DepartmentCategory, "报销审批路径设置", "报销部门类别代号", "报销审批路径").endedCounts(),
        Ref(R::ExpenseCategory, "报销审批路径设置", "报销类别", "报销审批路径").endedCounts().followsCode(),
        Ref(R::Post, "报销审批路径设置", "本部门审批岗位", "报销审批路径").endedCounts(),
        Ref(R::Employee, "报销审批路径设置", "CzyDH", "报销审批路径的修改人").endedCounts().byWriter(),
        Ref(R::ReimbursementPath, "报销审批路径", "报销审批ID", "报销审批路径的审批环节").goneWhen("终止日期").endedGoWith(),
        Ref(R::Department, "报销审批路径", "部门代号", "报销审批环节").endedCounts(),
        Ref(R::Post, "报销审批路径", "岗位代号", "报销审批环节").endedCounts().inDepartment("部门代号"),
        Ref(R::Employee, "报销审批路径", "CzyDH", "报销审批环节的修改人").endedCounts().byWriter(),
        Ref(R::DepartmentCategory, "签报流程", "部门类别", "签报流程").endedCounts(),
        Ref(R::SignoffFlow, "签报流程设置", "流程代号", "签报流程的流转节点").carried(),
        Ref(R::Department, "签报流程设置", "部门编号", "签报流程的流转节点"),
        Ref(R::Post, "签报流程设置", "岗位编号", "签报流程的流转节点").inDepartment("部门编号"),
        Ref(R::Department, "奖金类审批流程设置", "提交部门", "奖金类审批流程的提交部门").listed('|'),
        Ref(R::BonusFlow, "奖金类审批流程详细", "编号", "奖金类审批流程的审批环节").carried(),
        Ref(R::Department, "奖金类审批流程详细", "部门", "奖金类审批流程的审批环节"),
        Ref(R::Post, "奖金类审批流程详细", "岗位", "奖金类审批流程的审批环节").inDepartment("部门"),
        // Offices and expense categories.
        Ref(R::Department, "设置管理处", "对应部门代号", "管理处的对应部门").endedCounts(),
        Ref(R::Employee, "设置管理处", "czydh", "管理处的修改人").endedCounts().byWriter(),
        Ref(R::Subject, "科目类别", "税额科目", "费用类别的税额科目").endedCounts(),
        // Contracts and the using departments of document names.
        Ref(R::DocumentName, "文件使用部门设置", "文件编号", "文件的使用部门"),
        Ref(R::Department, "文件使用部门设置", "部门", "文件的使用部门"),
        Ref(R::Subject, "合同类型", "对应科目", "合同类型的对应科目"),
        Ref(R::ContractType, "合同使用部门设置", "合同类型编号", "合同类型的使用部门"),
        Ref(R::Department, "合同使用部门设置", "部门", "合同类型的使用部门"),
        Ref(R::CountersignPath, "合同会签路径覆盖范围", "合同会签路径编号", "合同审批（会签）路径的覆盖范围").goneWhen("终止日期").endedGoWith(),
        Ref(R::Department, "合同会签路径覆盖范围", "部门编号", "合同审批（会签）路径的覆盖范围").goneWhen("终止日期"),
        Ref(R::ContractHandler, "合同事务处理人覆盖部门", "处理人ID", "合同事务处理人的处理部门").goneWhen("终止日期").endedGoWith(),
        Ref(R::Department, "合同事务处理人覆盖部门", "部门", "合同事务处理人的处理部门").goneWhen("终止日期"),
        Ref(R::ContractHandler, "合同事务处理人合同类型授权", "处理人ID", "合同事务处理人的合同类型").goneWhen("终止日期").endedGoWith(),
        Ref(R::ContractType, "合同事务处理人合同类型授权", "合同类型", "合同事务处理人的合同类型").goneWhen("终止日期"),
        Ref(R::Office, "房产信息编辑设定", "管理处", "管理处的产业信息锁定").carried(),
        Ref(R::Employee, "房产信息编辑设定", "CzyDH", "产业信息锁定的设置人").byWriter(),
        Ref(R::ExpenseCategory, "科目类别对应科目", "类别", "费用类别的对应科目").carried(),
        Ref(R::Subject, "科目类别对应科目", "科目代号", "费用类别的对应科目"),
        Ref(R::Subject, "SetupSFXM", "对应科目", "收费项目的对应科目").endedCounts(),
        Ref(R::Subject, "SetupSFXM", "应税科目", "收费项目的税额科目").endedCounts(),
        // Accounting subjects.
        Ref(R::Subject, "财务科目", "上级科目代号", "下级科目").endedCounts(),
        Ref(R::ExpenseCategory, "财务科目", "费用类别", "会计科目的费用类别").endedCounts().followsCode(),
        Ref(R::Employee, "财务科目", "CzyDH", "会计科目的修改人").endedCounts().byWriter(),
        // Budget plans.
        Ref(R::DepartmentCategory, "预算体系索引", "部门类别代号", "预算体系").endedCounts(),
        Ref(R::Employee, "预算体系索引", "CzyDH", "预算体系的修改人").endedCounts().byWriter(),
        Ref(R::Subject, "预算体系索引", "利润计算对应科目", "预算体系的利润计算科目").endedCounts(),
        // A subject once ended is listed nowhere again.
        Ref(R::BudgetSystem, "预算体系明细表", "体系ID", "预算体系的预算科目").byKey("ID").goneWhen("终止日期").endedGoWith(),
        Ref(R::Subject, "预算体系明细表", "明细科目代号", "预算体系的预算科目").goneWhen("终止日期"),
        Ref(R::DataProvider, "预算体系明细表", "对应数据代号", "预算科目的数据来源").goneWhen("终止日期"),
        Ref(R::Employee, "预算体系明细表", "CzyDH", "预算科目的修改人").endedCounts().byWriter(),
        Ref(R::BudgetSubject, "公式表", "体系明细ID", "预算科目的公式").carried(),
        Ref(R::Employee, "公式表", "CzyDH", "公式的修改人").byWriter(),
        // No window ends an audit step: every one counts.
        Ref(R::BudgetSystem, "预算审核路径设置", "体系ID", "预算审核路径").byKey("ID").endedCounts(),
        Ref(R::Department, "预算审核路径设置", "部门编号", "预算审核路径").endedCounts(),
        Ref(R::Post, "预算审核路径设置", "岗位编号", "预算审核路径").endedCounts().inDepartment("部门编号"),
        Ref(R::Employee, "预算审核路径设置", "CzyDH", "预算审核路径的修改人").endedCounts().byWriter(),
        Ref(R::BudgetSystem, "预算调整审批路径设置", "体系编号", "预算调整审批路径").endedCounts(),
        Ref(R::AdjustmentCategory, "预算调整审批路径设置", "科目类别", "预算调整审批路径").endedCounts(),
        Ref(R::AdjustmentPath, "预算调整审批路径", "审批路径编号", "预算调整审批路径的审批环节").carried(),
        Ref(R::Department, "预算调整审批路径", "部门编号", "预算调整审批路径的审批环节"),
        Ref(R::Post, "预算调整审批路径", "岗位编号", "预算调整审批路径的审批环节").inDepartment("部门编号"),
        // Administrative documents.
        Ref(R::DocumentType, "XZ文件名称", "文件类型", "该类型的文件名称").endedCounts(),
        Ref(R::Seal, "XZ文件名称", "印章名称", "文件名称的用印").endedCounts(),
        Ref(R::DocumentName, "编码规则", "编号", "文件编号规则").carried(),
        Ref(R::Employee, "编码规则", "czydh", "文件编号规则的修改人").byWriter(),
        Ref(R::DocumentName, "XZ文件附件模板", "行政文件ID", "附件模板").byKey("ID"),
        Ref(R::DocumentName, "XZ文件附件模板", "文件编号", "附件模板"),
        Ref(R::Employee, "XZ文件附件模板", "CzyDH", "附件模板的修改人").byWriter(),
        Ref(R::DocumentName, "XZ文件默认流转路径设置", "文件编号", "默认流转路径"),
        Ref(R::Department, "XZ文件默认流转路径设置", "部门编号", "默认流转路径"),
        Ref(R::Post, "XZ文件默认流转路径设置", "岗位编号", "默认流转路径").inDepartment("部门编号"),
        Ref(R::DocumentName, "XZ文件模板", "行政文件ID", "文件模板").byKey("ID"),
        Ref(R::DocumentName, "XZ文件模板", "文件编号", "文件模板"),
        Ref(R::Employee, "XZ文件模板", "czydh", "文件模板的修改人").byWriter(),
        Ref(R::PageTemplate, "XZ文件模板图片", "TemplatID", "文件模板的图片").carried(),
        Ref(R::Post, "紧急程度时间段设置", "岗位", "紧急程度时间段的岗位"),
        Ref(R::ContractType, "合同会签路径设置", "合同类型编号", "合同审批（会签）路径").endedCounts(),
        Ref(R::Employee, "合同会签路径设置", "修改人", "合同审批（会签）路径的修改人").endedCounts().byWriter(),
        Ref(R::Seal, "合同会签路径设置", "印章名称", "合同审批（会签）路径的用印").endedCounts(),
        Ref(R::DocumentName, "合同会签路径设置", "对应行政文件编号", "合同审批（会签）路径的对应行政文件").endedCounts(),
        Ref(R::CountersignPath, "合同类型流转路径设置", "路径编号", "合同审批（会签）路径的会签环节"),
        Ref(R::Department, "合同类型流转路径设置", "部门编号", "合同审批（会签）路径的会签环节"),
        Ref(R::Post, "合同类型流转路径设置", "岗位编号", "合同审批（会签）路径的会签环节").inDepartment("部门编号"),
        Ref(R::Department, "合同事务处理人", "部门", "合同事务处理人").endedCounts(),
        Ref(R::Post, "合同事务处理人", "岗位", "合同事务处理人").endedCounts().inDepartment("部门"),
        // Invoicing. A deleted tax key is only marked: no window shows it again, and its row goes
        // with its office.
        Ref(R::Office, "开票管理处对应税控钥匙设置", "管理处代号", "管理处对应税控钥匙").goneWhen("删除日期").endedGoWith(),
        Ref(R::Employee, "开票管理处对应税控钥匙设置", "CzyDH", "税控钥匙的修改人").endedCounts().byWriter(),
        // Seals.
        Ref(R::Department, "XZ印章设置", "部门", "印章的管理部门").endedCounts(),
        Ref(R::Post, "XZ印章设置", "岗位", "印章的管理岗位").endedCounts().inDepartment("部门"),
        // Suppliers; an ended supplier is listed under 显示终止.
        Ref(R::SupplierCategory, "供方信息", "类别", "供应商").endedCounts(),
        Ref(R::Supplier, "供方单位基本信息", "供应商编号", "供应商的单位基本信息"),
        Ref(R::Supplier, "供方服务内容信息", "供应商编号", "供应商的服务内容").endedCounts(),
        Ref(R::Supplier, "供方对应部门", "供应商编号", "供应商的对应部门"),
        Ref(R::Department, "供方对应部门", "职能部门编号", "供应商的对应部门"),
        // The employee archive.
        Ref(R::Employee, "工作经历new", "工号", "员工的工作经历"),
        Ref(R::Employee, "教育经历new", "工号", "员工的教育经历"),
        Ref(R::Employee, "社会关系new", "工号", "员工的社会关系"),
        Ref(R::Employee, "员工照片", "工号", "员工照片"),
        // Urgency levels and the auxiliary options of document names.
        Ref(R::Post, "XZ紧急程度", "岗位编号", "紧急程度的不限时岗位").listed('|'),
        Ref(R::DocumentName, "XZ文件辅助选项", "文件编号", "文件辅助选项"),
        // The invoice-subject conversion and the invoicing items.
        Ref(R::Subject, "票据科目转换", "会计科目代号", "票据科目转换"),
        Ref(R::Employee, "票据科目转换", "CzyDH", "票据科目转换的修改人").byWriter(),
        Ref(R::Office, "税控盘收费项目设置", "管理处", "管理处的开票项目"),
        Ref(R::ChargeItem, "税控盘收费项目设置", "DH", "管理处的开票项目"),
        Ref(R::Subject, "税控盘收费项目设置", "应税科目", "管理处开票项目的应税科目"),
        // Payment methods and charge-period subjects.
        Ref(R::Subject, "收款方式列表", "对应科目", "收款方式的手续费对应科目"),
        Ref(R::ChargeItem, "收款年月性质对应科目设置", "收费项目代号", "收款年月性质对应科目设置"),
        Ref(R::Subject, "收款年月性质对应科目设置", "对应科目代号", "收款年月性质对应科目设置"),
    };
    return refs;
}

const QVector<LookAlike>& LookAlikes()
{
    auto L = [](const char* t, const char* c, const char* why) {
        return LookAlike{QString::fromUtf8(t), QString::fromUtf8(c), QString::fromUtf8(why)};
    };
    static const QVector<LookAlike> list = {
        L("合同信息", "合同编号", "the contract's own number, which no row of this schema names"),
        L("ApplicationModule", "ApplicationModuleID", "the text the tree shows, written equal to Name; rights name a command by Name"),
        L("专项审核权限表", "类型", "the name of an approval type, typed in the window itself; no table keeps the types"),
        L("报销审批路径设置", "审批路径代号", "the path's own code; its steps name the path by its ID"),
        L("签报流程", "签报类别", "one of the three report types the window offers"),
        L("合同类型", "合同类别", "one of the fixed kinds 收款合同, 付款合同, 其他"),
        L("SetupSFXM", "收费类别", "one of the fixed charge classes the window offers"),
        L("SetupSFXM", "票据类型", "the kind of bill (发票 or 收据), not the code of a bill type"),
        L("预算体系索引", "预算类型", "one of the budget kinds the window offers (预算主表, 预算附表)"),
        L("XZ文件附件模板", "模板文件类型", "the file's extension"),
        L("XZ文件模板", "模板文件类型", "the page's format (HTML or RTF)"),
        L("紧急程度时间段设置", "名称", "one of the two fixed bands 紧急 and 一般"),
        L("票据类型", "类别", "the kind of bill (发票 or 收据)"),
        L("XZ印章设置", "编号", "the seal's own random code; other rows name a seal by its name"),
        L("税控盘收费项目设置", "SKDH", "the item code of the tax-control device's own catalogue"),
        L("Quillon表", "名称", "the name of a setting"),
        L("XZ文件名称", "流程类型", "the routing mode, 单级 or 多级"),
        L("XZ紧急程度", "岗位", "the exempt posts' names, copied beside their codes in 岗位编号"),
        L("供方单位基本信息", "企业类型", "the kind of company, typed as text"),
        L("合同类型", "合同类型", "the type's own name"),
        L("票据类型", "票据类型", "the bill type's own name"),
        L("编码规则", "名称", "the document's name, copied with its number rule"),
    };
    return list;
}

QStringList StillNamedIn(Record record, const QVariantList& keys, const QVariant& scope)
{
    const RecordKind& kind = KindOf(record);
    QStringList places;
    for (int k = 0; k < kind.keys.size() && k < keys.size(); ++k) {
        const QVector<const Reference*> refs = Of(record, k);
        if (refs.isEmpty())
            continue;
        // Another record of the code keeps the names pointing at a record.
        if (Holders(kind, k, keys.at(k), scope) > 1)
            continue;
        for (const QString& p : Named(refs, Deed::Delete, keys.at(k), scope))
            if (!places.contains(p))
                places << p;
    }
    return places;
}

QStringList AfterDelete(Record record, const QVariantList& keys, const QVariant& scope)
{
    if (!HasReferences(record))
        return {};
    const RecordKind& kind = KindOf(record);
    QStringList places;
    QVector<int> carried;
    for (int k = 0; k < kind.keys.size(); ++k) {
        const QVector<const Reference*> refs = Of(record, k);
        if (refs.isEmpty())
            continue;
        Q_ASSERT(k < keys.size());
        if (Holders(kind, k, keys.at(k), scope) > 0)
            continue;
        const QStringList named = Named(refs, Deed::Delete, keys.at(k), scope);
        for (const QString& p : named)
            if (!places.contains(p))
                places << p;
        carried << k;
    }
    if (!places.isEmpty())
        return places;
    for (int k : carried)
        Carry(Of(record, k), Deed::Delete, keys.at(k), QVariant(), scope);
    return {};
}

QStringList AfterRecode(Record record, const QVariant& from, const QVariant& to, const QVariant& scope)
{
    // Codes compare as the databases compare them: letter case and trailing blanks aside.
    auto same = [](QString a, QString b) {
        while (a.endsWith(QLatin1Char(' ')))
            a.chop(1);
        while (b.endsWith(QLatin1Char(' ')))
            b.chop(1);
        return a.compare(b, Qt::CaseInsensitive) == 0;
    };
    const QVector<const Reference*> refs = Of(record, 0);
    if (refs.isEmpty() || from.isNull() || same(from.toString(), to.toString()))
        return {};
    if (Holders(KindOf(record), 0, from, scope) > 0)
        return {};
    const QStringList places = Named(refs, Deed::Recode, from, scope);
    if (places.isEmpty())
        Carry(refs, Deed::Recode, from, to, scope);
    return places;
}

Outcome DeleteRecord(Record record, const QVariantList& keys, const std::function<int()>& write, const QVariant& scope)
{
    Outcome out;
    Db::Transaction t;
    out.rows = write();
    if (out.rows > 0)
        out.places = AfterDelete(record, keys, scope);
    if (out.places.isEmpty())
        t.commit();
    else
        out.rows = 0;
    return out;
}

Outcome RecodeRecord(Record record, const QVariant& from, const QVariant& to, const std::function<int()>& write,
                     const QVariant& scope)
{
    Outcome out;
    Db::Transaction t;
    out.rows = write();
    if (out.rows > 0)
        out.places = AfterRecode(record, from, to, scope);
    if (out.places.isEmpty())
        t.commit();
    else
        out.rows = 0;
    return out;
}

QString StillNamedMessage(const QString& what, const QStringList& places, const QString& deed)
{
    return what + QStringLiteral("还在以下设置中使用，不能") + deed + QStringLiteral("：\r\n") +
           places.join(QStringLiteral("\r\n"));
}
