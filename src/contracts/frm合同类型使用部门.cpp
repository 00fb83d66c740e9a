/*
 * Sets up the shared department-scope window for contract types. The config below gives its
 * captions, the query that lists a type's departments, the table and columns its rows go to, the
 * delete by ID, and the check that the type is still stored.
 */
#include "contracts/frm合同类型使用部门.h"

namespace {
DepartmentScopeWindow::Config config()
{
    DepartmentScopeWindow::Config c;
    c.caption = QStringLiteral("合同类型的使用部门");
    c.itemHeader = QStringLiteral("使用部门");
    c.label2Caption = QStringLiteral("使用部门");
    c.questionEnd = QStringLiteral(" 这个使用部门？");
    // Each row's department comes back as 编号 and its name as 名称; the left join keeps a row whose
    // department is gone, with null 名称, 部门终止日期 and 部门在.
    c.reloadSql = QStringLiteral(
        "SELECT 合同使用部门设置.ID, 合同使用部门设置.合同类型编号, 合同使用部门设置.部门 As 编号, 职能部门New.职能部门名称 As 名称, 职能部门New.终止日期 As 部门终止日期, 职能部门New.职能部门编号 As 部门在"
        " From 合同使用部门设置 Left Join 职能部门New On 合同使用部门设置.部门 = 职能部门New.职能部门编号"
        " Where 合同类型编号 = ?");
    c.table = QStringLiteral("合同使用部门设置");
    c.ownerColumn = QStringLiteral("合同类型编号");
    c.itemColumn = QStringLiteral("部门");
    c.deleteSql = QStringLiteral("Delete From 合同使用部门设置 Where ID = ?");
    // Rows are kept only for an owner that is still there.
    c.ownerExistsSql = QStringLiteral("SELECT ID FROM 合同类型 WHERE 合同类型编号 = ?");
    c.ownerGoneMessage = QStringLiteral("该合同类型已被删除，未保存任何修改！");
    return c;
}
}  // namespace

frm合同类型使用部门::frm合同类型使用部门() : DepartmentScopeWindow(ClassName(), config()) {}
