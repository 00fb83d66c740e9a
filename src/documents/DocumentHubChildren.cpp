#include "documents/DocumentHubChildren.h"

// Each opener applies the hand-over to its window and shows it; the hub re-reads
// nothing afterwards.

namespace DocumentHubChildren {

bool OpenRouteWindow(QWidget*, const RouteWindowHandOver&)
{
    return false;  // frmXZ文件默认流转路径设置 is not in the program yet
}

bool OpenUsingDepartmentsWindow(QWidget*, const UsingDepartmentsHandOver&)
{
    return false;  // frm文件类型的使用部门 is not in the program yet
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
