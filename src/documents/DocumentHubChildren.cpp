#include "documents/DocumentHubChildren.h"

#include "common/frm文件类型的使用部门.h"
#include "documents/frm用印设置.h"
#include "documents/frmXZ文件默认流转路径设置.h"
#include "documents/frmXZ文件模板设置.h"
#include "shell/WindowHost.h"
#include "platform/dialogs/Dialogs.h"

#include <QMdiArea>
#include <QPointer>
#include <QTimer>
#include <QWindow>

// Each opener applies the hand-over to its window and shows it; the hub re-reads
// nothing afterwards.

namespace {
// A window that opens maximised fills the main window's area, as a maximised child window
// does: maximised on the screen it would be taller than that area and cover the main
// window's menu. Its frame goes inside the area too, once the frame is known.
void FillMainWindowArea(QWidget* window)
{
    QMdiArea* area = MdiArea();
    if (!area || !area->isVisible()) {
        window->setWindowState(Qt::WindowMaximized);
        return;
    }
    QWidget* room = area->viewport();
    const QRect r(room->mapToGlobal(QPoint(0, 0)), room->size());
    window->setGeometry(r);
    QTimer::singleShot(0, window, [window = QPointer<QWidget>(window), r] {
        if (!window || !window->windowHandle())
            return;
        const QMargins m = window->windowHandle()->frameMargins();
        if (!m.isNull())
            window->setGeometry(r.marginsRemoved(m));
    });
}
}  // namespace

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
    FillMainWindowArea(window);
    ShowModal(window);
    return true;
}

}  // namespace DocumentHubChildren
