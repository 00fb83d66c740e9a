#pragma once
// The scenes the sweeps over the keys go through: every window of the menu, each page of
// its tab widgets, and the panels and cell buttons its keys open.
#include "support/Keyboard.h"

#include <QString>
#include <QVector>
#include <functional>

namespace testsupport {

// A window, a page of it or a panel it opens, and the keys that show it once the window
// has opened.
struct Scene {
    QString name;
    QString command;
    std::function<void(Keyboard&)> show;
};

QVector<Scene> SweepScenes();

}  // namespace testsupport
