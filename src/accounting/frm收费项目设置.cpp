/*
 * Supplies ChargeItemWindow with this window's caption, width, tax-subject column header and the
 * wording of its refusals and errors; the shared window does all the loading and editing.
 */
#include "accounting/frm收费项目设置.h"

namespace {
ChargeItemKind ChargeItems()
{
    ChargeItemKind k;
    k.caption = QStringLiteral("收费项目设置");
    k.width = 11610;
    k.taxHeader = QStringLiteral("税额对应科目 ");
    k.noCode = QStringLiteral("请输入代号");
    k.noName = QStringLiteral("请输入项目");
    k.noSubject = QStringLiteral("请输入对应科目");
    k.noDisplayName = QStringLiteral("请输入显示名称");
    k.codeTaken = QStringLiteral("该代号已存在,不能新增!");
    k.gone = QStringLiteral("该项目已被删除");
    k.reSortErrorTitle = QStringLiteral("Brisquel2008版");
    return k;
}
}  // namespace

frm收费项目设置::frm收费项目设置() : ChargeItemWindow(ChargeItems()) { setObjectName(ClassName()); }
