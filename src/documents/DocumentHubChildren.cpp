#include "documents/DocumentHubChildren.h"

#include "common/frm文件类型的使用部门.h"
#include "platform/Dialogs.h"

#include <QPointer>

// Each opener applies the hand-over to its window and shows it; the hub re-reads
// nothing afterwards.

namespace DocumentHubChildren {

bool OpenRouteWindow(QWidget*, const RouteWindowHandOver&)
{
    return false;  // frmXZ文件默认流转路径设置 is not in the program yet
}

bool OpenUsingDepartmentsWindow(QWidget* hub, const UsingDepartmentsHandOver& handOver)
{
    QPointer<frm文件类型的使用部门> window = new frm文件类型的使用部门;  // deletes itself when closed
    window->setOwnerWindow(hub);
    window->setHeading(handOver.heading, handOver.number);
    ShowModal(window);
    return true;
}

bool OpenSealUseWindow(QWidget*, const SealUseHandOver&)
{
    return false;  // frm用印设置 is not in the program yet
}

bool OpenPageTemplateWindow(QWidget*, const PageTemplateHandOver&)
{
    return false;  // frmXZ文件模板设置 is not in the program yet
}

}  // namespace DocumentHubChildren
