/*
 * Maps menu command texts to the window each opens, its placement and a busy flag. The table is
 * built once, on first use, and is searched in order by exact text.
 */
#include "shell/WindowTable.h"

#include "permissions/Frm非本部门制单人设置.h"
#include "permissions/frm专项权限设置.h"
#include "permissions/frm授权处理项目设置.h"
#include "workflows/frm奖金类审批流程设置.h"

namespace {
template <class T>
WindowBinding bind(const char* command, Placement placement, bool busy)
{
    // Each opener calls OpenForm with the captured placement, so a second call brings the open
    // instance forward.
    return {QString::fromUtf8(command), placement, busy, [placement] { return OpenForm<T>(placement); }};
}
}  // namespace

const QList<WindowBinding>& WindowTable()
{
    static const QList<WindowBinding> table = {
        bind<frm专项权限设置>("专项权限设置", Placement::Separate, true),
        bind<Frm非本部门制单人设置>("非本部门制单人设置", Placement::Child, true),
        bind<frm授权处理项目设置>("授权处理项目设置", Placement::Child, true),
        bind<frm奖金类审批流程设置>("奖金类审批流程设置", Placement::Child, /*busy pointer*/ false),
    };
    return table;
}

const WindowBinding* FindWindowBinding(const QString& command)
{
    // A command not in the table gives null; if a command appears twice, its first entry wins.
    for (const WindowBinding& b : WindowTable())
        if (b.command == command)
            return &b;
    return nullptr;
}
