#pragma once
// The default route of the demo's document name XZ001, opened as 文件类型及名称设置's button
// opens it (a window of its own beside the hub).
#include "documents/DocumentHubChildren.h"
#include "documents/frmXZ文件默认流转路径设置.h"
#include "shell/WindowHost.h"

inline frmXZ文件默认流转路径设置* OpenRouteOfXZ001(const char* heading = "XZ001 会议通知  多级流转")
{
    RouteWindowHandOver h;
    h.number = "XZ001";
    h.kindTag = "0";
    h.heading = QString::fromUtf8(heading);
    h.stepButtons = true;
    DocumentHubChildren::OpenRouteWindow(nullptr, h);
    return static_cast<frmXZ文件默认流转路径设置*>(OpenInstance(frmXZ文件默认流转路径设置::ClassName()));
}
