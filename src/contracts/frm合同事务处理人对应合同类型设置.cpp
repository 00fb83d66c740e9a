/*
 * Configures the shared DepartmentScopeWindow for the contract types granted to one handler, whose
 * integer 处理人ID is the owner. It names the grant table and its columns, the contract-type picker,
 * and the reload, delete and owner-check statements. The constructor passes this config to the
 * base together with the class name.
 */
#include "contracts/frm合同事务处理人对应合同类型设置.h"

namespace {
DepartmentScopeWindow::Config config()
{
    DepartmentScopeWindow::Config c;
    c.caption = QStringLiteral("合同事务处理人对应合同类型设置");
    c.itemHeader = QStringLiteral("合同类型");
    c.label2Caption = QStringLiteral("合同类型");
    c.label2Top = 720;
    c.questionEnd = QStringLiteral(" 这个合同类型？");
    c.fixedHeading = true;
    c.centreOnOwner = true;
    c.integerOwner = true;
    c.picker = DepartmentScopeWindow::Picker::ContractTypes;
    // Only grants with a null 终止日期 are read. The left join keeps a grant whose contract type has
    // been deleted, with its 名称 and 项在 then null.
    c.reloadSql = QStringLiteral(
        "SELECT 合同事务处理人合同类型授权.ID, 处理人ID,  合同事务处理人合同类型授权.合同类型 As 编号, 合同事务处理人合同类型授权.终止日期, "
        " 合同类型.合同类型 As 名称, 合同类型.合同类型编号 As 项在 "
        " From 合同事务处理人合同类型授权 Left Join 合同类型 On 合同事务处理人合同类型授权.合同类型 = 合同类型.合同类型编号"
        " Where 处理人ID = ? And 合同事务处理人合同类型授权.终止日期 Is Null");
    c.table = QStringLiteral("合同事务处理人合同类型授权");
    c.ownerColumn = QStringLiteral("处理人ID");
    c.itemColumn = QStringLiteral("合同类型");
    c.dateColumn = QStringLiteral("开始日期");
    c.deleteSql = QStringLiteral("Delete From 合同事务处理人合同类型授权 Where ID = ?");
    // Rows are kept only for an owner that is still there and active.
    c.ownerExistsSql = QStringLiteral("SELECT ID FROM 合同事务处理人 WHERE ID = ? AND 终止日期 Is Null");
    c.ownerGoneMessage = QStringLiteral("该合同事务处理人已被删除或终止，未保存任何修改！");
    return c;
}
}  // namespace

frm合同事务处理人对应合同类型设置::frm合同事务处理人对应合同类型设置() : DepartmentScopeWindow(ClassName(), config()) {}
