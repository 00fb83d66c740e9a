#pragma once
#include "shell/WindowHost.h"

#include <QString>
#include <functional>

// How a menu command of the main window opens its window.
struct WindowBinding {
    QString command;                 // the menu command's name
    Placement placement;             // child of the main window or separate
    bool busyPointer;                // hourglass while the window opens, as designed (the main
                                     // window shows it for every opening now)
    std::function<Form*()> open;     // shows the window (or brings it forward)
};

// Every command that opens a window; commands not listed open nothing yet.
const QList<WindowBinding>& WindowTable();
const WindowBinding* FindWindowBinding(const QString& command);
