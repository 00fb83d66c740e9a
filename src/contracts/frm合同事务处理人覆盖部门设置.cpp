/*
 * Configures the shared DepartmentScopeWindow for the departments one contract handler covers,
 * keyed by the handler's integer ID. It names the coverage table and its 部门 column, and the
 * reload, delete and owner-check statements. Its second label is set wider than in the
 * contract-type window, and this config sets no picker.
 */
#include "contracts/frm合同事务处理人覆盖部门设置.h"

namespace {
DepartmentScopeWindow::Config config()
{
    DepartmentScopeWindow::Config c;
    c.caption = QStringLiteral("合同事务处理人覆盖部门设置");
    c.itemHeader = QStringLiteral("合同所属部门");
    c.label2Caption = QStringLiteral("合同所属部门");
    c.label2Top = 720;
    c.label2Width = 1080;
    c.questionEnd = QStringLiteral(" 这个处理部门？");
    c.fixedHeading = true;
    c.centreOnOwner = true;
    c.integerOwner = true;
    // Only coverage rows with a null 终止日期 are read. The left join keeps a row whose department was
    // deleted, with 部门在 then null; 部门终止日期 marks a department that has ended.
    c.reloadSql = QStringLiteral(
        "SELECT ID, 处理人ID, 部门 As 编号, 合同事务处理人覆盖部门.开始日期, 合同事务处理人覆盖部门.终止日期, 职能部门New.职能部门名称 As 名称, 职能部门New.终止日期 As 部门终止日期, 职能部门New.职能部门编号 As 部门在"
        " From 合同事务处理人覆盖部门 Left Join 职能部门New On 合同事务处理人覆盖部门.部门 = 职能部门New.职能部门编号"
        " Where 处理人ID = ? And 合同事务处理人覆盖部门.终止日期 Is Null");
    c.table = QStringLiteral("合同事务处理人覆盖部门");
    c.ownerColumn = QStringLiteral("处理人ID");
    c.itemColumn = QStringLiteral("部门");
    c.deleteSql = QStringLiteral("Delete From 合同事务处理人覆盖部门 Where ID = ?");
    // Rows are kept only for an owner that is still there and active.
    c.ownerExistsSql = QStringLiteral("SELECT ID FROM 合同事务处理人 WHERE ID = ? AND 终止日期 Is Null");
    c.ownerGoneMessage = QStringLiteral("该合同事务处理人已被删除或终止，未保存任何修改！");
    return c;
}
}  // namespace

frm合同事务处理人覆盖部门设置::frm合同事务处理人覆盖部门设置() : DepartmentScopeWindow(ClassName(), config()) {}
