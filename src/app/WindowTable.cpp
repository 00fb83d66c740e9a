/*
 * Builds the table that maps each main-window menu command to the way its settings window opens,
 * and looks commands up in it. `bind<T>` turns a form class into an entry whose `open` function
 * calls `OpenForm<T>` with the entry's placement. `bindInterface` makes two entries that share one
 * form class and differ by the interface handed to its constructor. `FindWindowBinding` scans the
 * table by exact command name and returns a pointer into it, or null.
 */
#include "app/WindowTable.h"

#include "permissions/Frm非本部门制单人设置.h"
#include "permissions/frm专项权限设置.h"
#include "permissions/frm授权处理项目设置.h"
#include "workflows/frm报销审批路径设置.h"
#include "workflows/frm奖金类审批流程设置.h"
#include "workflows/frm签报流程设置.h"
#include "permissions/frmRole.h"
#include "documents/FrmXZ文件类型及名称设置.h"
#include "app/frmAbout.h"
#include "organisation/frm管理处设置.h"
#include "contracts/frm合同类型设置.h"
#include "documents/frm印章设置.h"
#include "documents/frm文件紧急程度及处理时限设置.h"
#include "contracts/frm合同事务处理人设置.h"
#include "invoicing/frm票据类型设置.h"
#include "invoicing/frm开票项目设置.h"
#include "invoicing/frm扫码支付接口设置.h"
#include "invoicing/frm开票服务器及纳税人设置.h"
#include "invoicing/frm管理处对应税控钥匙设置.h"
#include "organisation/frm供应商设置.h"
#include "accounting/frm会计科目类别设置.h"
#include "accounting/frm收费项目设置.h"
#include "accounting/frm押金项目设置.h"
#include "accounting/frm会计科目设置.h"
#include "accounting/frm收费方式设置.h"
#include "accounting/frm收款年月性质对应科目设置.h"
#include "organisation/frm房屋性质设置.h"

namespace {
// Captures `placement` by value, so the stored function still holds it after the table is built.
// `busy` is only stored in the entry and never read by the function.
template <class T>
WindowBinding bind(const char* command, Placement placement, bool busy)
{
    return {QString::fromUtf8(command), placement, busy, [placement] { return OpenForm<T>(placement); }};
}

// The two interface-address windows are one class, told apart by the interface they keep.
WindowBinding bindInterface(const char* command, frm扫码支付接口设置::Interface which)
{
    // Both interface entries always open as child windows, without the busy pointer.
    return {QString::fromUtf8(command), Placement::Child, false, [which] {
                // The window name comes from `ClassNameOf(which)` rather than one fixed class
                // name, and the factory passes the same interface to the constructor, so each
                // command has its own window.
                return ShowForm(frm扫码支付接口设置::ClassNameOf(which), Placement::Child,
                                [which] { return new frm扫码支付接口设置(which); });
            }};
}
}  // namespace

const QList<WindowBinding>& WindowTable()
{
    // A function-local static, built on the first call and kept for the rest of the program, so
    // pointers from `FindWindowBinding` stay valid. Several command names differ from their class
    // names (for example 组策略 opens `frmRole`), so lookups must use the command name.
    static const QList<WindowBinding> table = {
        bind<frm专项权限设置>("专项权限设置", Placement::Separate, true),
        bind<Frm非本部门制单人设置>("非本部门制单人设置", Placement::Child, true),
        bind<frm授权处理项目设置>("授权处理项目设置", Placement::Child, true),
        bind<frm报销审批路径设置>("报销审批路径设置", Placement::Child, /*busy pointer*/ true),
        bind<frm签报流程设置>("签报流程设置", Placement::Child, /*busy pointer*/ true),
        bind<frm奖金类审批流程设置>("奖金类审批流程设置", Placement::Child, /*busy pointer*/ false),
        bind<frmRole>("组策略", Placement::Child, true),
        bind<frmAbout>("关于软件", Placement::Child, false),
        bind<frm管理处设置>("管理项目设置", Placement::Child, /*busy pointer*/ true),
        bind<FrmXZ文件类型及名称设置>("文件类型及名称设置", Placement::Child, /*busy pointer*/ true),
        bind<frm合同类型设置>("合同类型设置", Placement::Child, true),
        bind<frm印章设置>("印章设置", Placement::Child, false),
        bind<frm文件紧急程度及处理时限设置>("文件紧急程度及处理时限设置", Placement::Child, true),
        bind<frm合同事务处理人设置>("合同事务处理人设置", Placement::Child, false),
        bind<frm票据类型设置>("票据类型设置", Placement::Child, /*busy pointer*/ true),
        bindInterface("扫码支付接口设置", frm扫码支付接口设置::Interface::ScanToPay),
        bindInterface("电子发票接口设置", frm扫码支付接口设置::Interface::ElectronicInvoice),
        bind<frm开票服务器及纳税人设置>("开票服务器及纳税人设置", Placement::Separate, false),
        bind<frm管理处对应税控钥匙设置>("管理处对应税控钥匙设置", Placement::Separate, false),
        bind<frm供应商设置>("供应商设置", Placement::Child, /*busy pointer*/ true),
        bind<frm会计科目类别设置>("会计科目类别设置", Placement::Child, /*busy pointer*/ false),
        bind<frm收费项目设置>("收费项目设置", Placement::Child, /*busy pointer*/ true),
        bind<frm押金项目设置>("押金项目设置", Placement::Child, /*busy pointer*/ true),
        bind<frm开票项目设置>("增票开票项目设置", Placement::Child, false),
        bind<frm会计科目设置>("会计科目设置", Placement::Child, /*busy pointer*/ true),
        bind<frm收费方式设置>("收费方式设置", Placement::Child, /*busy pointer*/ true),
        bind<frm收款年月性质对应科目设置>("收费年月性质对应科目设置", Placement::Child, /*busy pointer*/ true),
        bind<frm房屋性质设置>("房屋性质设置", Placement::Child, /*busy pointer*/ true),
    };
    return table;
}

// Linear search over the entries with case-sensitive `QString` equality. When names repeat, the
// first listed entry wins.
const WindowBinding* FindWindowBinding(const QString& command)
{
    for (const WindowBinding& b : WindowTable())
        if (b.command == command)
            return &b;
    // Null means the command opens no window.
    return nullptr;
}
