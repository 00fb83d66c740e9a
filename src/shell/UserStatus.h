#pragma once
#include "platform/widgets/StatusBar.h"

// Panels 1-4: "部门", " " + department, "岗位", " " + post of the current user.
void FillUserStatusBar(StatusBar* bar);
