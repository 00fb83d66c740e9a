#include "documents/DocumentHubChildren.h"

#include "common/frm文件类型的使用部门.h"
#include "documents/frm用印设置.h"
#include "documents/frmXZ文件默认流转路径设置.h"
#include "documents/frmXZ文件模板设置.h"
#include "shell/WindowHost.h"
#include "platform/dialogs/Dialogs.h"

#include <QPointer>

// Each opener applies the hand-over to its window and shows it; the hub re-reads
// nothing afterwards.

namespace DocumentHubChildren {

bool OpenRouteWindow(QWidget* hub, const RouteWindowHandOver& handOver)
{
    using Window = frmXZ文件默认流转路径设置;
    // The hub's control that opened it (流程设置, or the routing choice) gets the keys back.
    QWidget* opener = hub ? hub->focusWidget() : nullptr;
    if (auto* open = static_cast<Window*>(OpenInstance(Window::ClassName()))) {
        // An open window takes the new name and reads it again.
        open->setOpener(opener);
        open->HandOver(handOver);
        open->Activate();
        open->BringToFront();
        return true;
    }
    ShowForm(Window::ClassName(), Placement::Child, [&handOver, opener] {
        auto* window = new Window;
        window->setOpener(opener);
        window->HandOver(handOver);
        return window;
    });
    return true;
}

bool OpenUsingDepartmentsWindow(QWidget* hub, const UsingDepartmentsHandOver& handOver)
{
    QPointer<frm文件类型的使用部门> window = new frm文件类型的使用部门;  // deletes itself when closed
    window->setOwnerWindow(hub);
    window->setHeading(handOver.heading, handOver.number);
    ShowModal(window);
    return true;
}

bool OpenSealUseWindow(QWidget*, const SealUseHandOver& handOver)
{
    auto* window = new frm用印设置;  // deletes itself when closed
    window->setRecord(handOver.number, false);
    ShowModal(window);
    return true;
}

bool OpenPageTemplateWindow(QWidget*, const PageTemplateHandOver& handOver)
{
    QPointer<frmXZ文件模板设置> window = new frmXZ文件模板设置;  // deletes itself when closed
    window->Tag = QString::number(handOver.nameId);
    window->Label1->setText(handOver.heading);
    window->setWindowState(Qt::WindowMaximized);
    ShowModal(window);
    return true;
}

}  // namespace DocumentHubChildren
