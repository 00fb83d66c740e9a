/*
 * Configures the shared DepartmentScopeWindow for the departments that use one document. It gives
 * the table, with 文件编号 as the owner column and 部门 as the item column, and the statements that
 * reload rows, delete a row and check the owner. It also gives the captions and the message shown
 * when the owner is gone.
 */
#include "common/frm文件类型的使用部门.h"

namespace {
DepartmentScopeWindow::Config config()
{
    DepartmentScopeWindow::Config c;
    c.caption = QStringLiteral("文件类型的使用部门");
    c.itemHeader = QStringLiteral("使用部门");
    c.label2Caption = QStringLiteral("使用部门");
    c.questionEnd = QStringLiteral(" 这个使用部门？");
    // The left join keeps a row whose department has been deleted; its 名称 and 部门在 then come back
    // null.
    c.reloadSql = QStringLiteral(
        "SELECT 文件使用部门设置.ID, 文件使用部门设置.文件编号, 文件使用部门设置.部门 As 编号, 职能部门New.职能部门名称 As 名称, 职能部门New.终止日期 As 部门终止日期, 职能部门New.职能部门编号 As 部门在"
        " From 文件使用部门设置 Left Join 职能部门New On 文件使用部门设置.部门 = 职能部门New.职能部门编号"
        " Where 文件编号 = ?");
    c.table = QStringLiteral("文件使用部门设置");
    c.ownerColumn = QStringLiteral("文件编号");
    c.itemColumn = QStringLiteral("部门");
    c.deleteSql = QStringLiteral("Delete From 文件使用部门设置 Where ID = ?");
    c.ownerExistsSql = QStringLiteral("SELECT ID FROM XZ文件名称 WHERE 文件编号 = ?");
    c.ownerGoneMessage = QStringLiteral("该文件名称已被删除，未保存任何修改！");
    return c;
}
}  // namespace

frm文件类型的使用部门::frm文件类型的使用部门() : DepartmentScopeWindow(ClassName(), config()) {}
