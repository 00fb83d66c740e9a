/*
 * Configures the shared department-scope window for the departments a countersign path covers: its
 * captions, the query listing a path's coverage rows not yet ended with each department's name and
 * end date, the table and columns it writes, and the check that the path is still there and
 * active.
 */
#include "contracts/frm合同会签路径覆盖范围设置.h"

namespace {
DepartmentScopeWindow::Config config()
{
    DepartmentScopeWindow::Config c;
    c.caption = QStringLiteral("合同会签路径覆盖范围设置");
    c.itemHeader = QStringLiteral("合同所属部门");
    c.label2Caption = QStringLiteral("使用部门");
    c.questionEnd = QStringLiteral(" 这个使用部门？");
    c.centreOnOwner = true;
    c.reloadSql = QStringLiteral(
        "SELECT ID, 合同会签路径编号, 部门编号 As 编号, 合同会签路径覆盖范围.开始日期, 合同会签路径覆盖范围.终止日期, 职能部门New.职能部门名称 As 名称, 职能部门New.终止日期 As 部门终止日期, 职能部门New.职能部门编号 As 部门在"
        " From 合同会签路径覆盖范围 Left Join 职能部门New On 合同会签路径覆盖范围.部门编号 = 职能部门New.职能部门编号"
        " Where 合同会签路径编号 = ? And 合同会签路径覆盖范围.终止日期 Is Null");
    c.table = QStringLiteral("合同会签路径覆盖范围");
    c.ownerColumn = QStringLiteral("合同会签路径编号");
    c.itemColumn = QStringLiteral("部门编号");
    // A coverage row is removed by deleting it by its ID, not by setting its end date.
    c.deleteSql = QStringLiteral("Delete From 合同会签路径覆盖范围 Where ID = ?");
    // Rows are kept only for an owner that is still there and active.
    c.ownerExistsSql = QStringLiteral("SELECT ID FROM 合同会签路径设置 WHERE 路径编号 = ? AND 终止日期 Is Null");
    c.ownerGoneMessage = QStringLiteral("该会签路径已被删除或终止，未保存任何修改！");
    return c;
}
}  // namespace

frm合同会签路径覆盖范围设置::frm合同会签路径覆盖范围设置() : DepartmentScopeWindow(ClassName(), config()) {}
