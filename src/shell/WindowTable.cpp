#include "shell/WindowTable.h"

#include "workflows/frm报销审批路径设置.h"
#include "workflows/frm奖金类审批流程设置.h"
#include "permissions/frmRole.h"

namespace {
template <class T>
WindowBinding bind(const char* command, Placement placement, bool busy)
{
    return {QString::fromUtf8(command), placement, busy, [placement] { return OpenForm<T>(placement); }};
}
}  // namespace

const QList<WindowBinding>& WindowTable()
{
    static const QList<WindowBinding> table = {
        bind<frm报销审批路径设置>("报销审批路径设置", Placement::Child, /*busy pointer*/ true),
        bind<frm奖金类审批流程设置>("奖金类审批流程设置", Placement::Child, /*busy pointer*/ false),
        bind<frmRole>("组策略", Placement::Child, true),
    };
    return table;
}

const WindowBinding* FindWindowBinding(const QString& command)
{
    for (const WindowBinding& b : WindowTable())
        if (b.command == command)
            return &b;
    return nullptr;
}
