/*
 * Builds the deposit items window from the shared charge-item window, handing it a kind that sets
 * the caption, width, deposit flag, tax column header and the texts its checks show.
 */
#include "accounting/frm押金项目设置.h"

#include "platform/dialogs/Messages.h"

#include <QApplication>
#include <QStyle>

namespace {
ChargeItemKind DepositItems()
{
    ChargeItemKind k;
    k.caption = QStringLiteral("押金收费项目设置");
    k.width = 12000;
    k.deposit = true;
    k.taxHeader = QStringLiteral("<税额对应科目 ");
    k.childPicture = 2;
    k.noCode = QStringLiteral("请输入押金项目代号！");
    k.noName = QStringLiteral("请输入押金项目名称！");
    k.noSubject = QStringLiteral("请输入对应科目！");
    k.noDisplayName = QStringLiteral("请输入显示名称！");
    k.codeTaken = QStringLiteral("该代号已存在,不能新增！");
    k.gone = QStringLiteral("该押金项目已被删除！");
    k.checkTitle = QStringLiteral("系统提示");
    k.checkStyle = vb::vbInformation;
    return k;
}
}  // namespace

// The kind is complete before the base is constructed, so the base is built from it; only the
// object name and icon are set here.
frm押金项目设置::frm押金项目设置() : ChargeItemWindow(DepositItems())
{
    setObjectName(ClassName());
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon));
}
