#include "shell/WindowTable.h"

#include "shell/frmAbout.h"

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
        bind<frmAbout>("关于软件", Placement::Child, false),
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
