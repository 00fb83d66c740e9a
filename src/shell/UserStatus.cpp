/*
 * Writes the current user's department and post, each after its label, into status bar panels 1 to
 * 4.
 */
#include "shell/UserStatus.h"

#include "shell/CurrentUser.h"

void FillUserStatusBar(StatusBar* bar)
{
    bar->setPanelText(1, QStringLiteral("部门"));
    bar->setPanelText(2, QLatin1Char(' ') + CurrentUser.DeptName);
    bar->setPanelText(3, QStringLiteral("岗位"));
    bar->setPanelText(4, QLatin1Char(' ') + CurrentUser.PostName);
}
