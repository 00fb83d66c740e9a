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

// Opens the scene's window by the menu and shows the scene by its keys.
Keyboard& ShowScene(Keyboard& k, const Scene& s);

// Answers with Esc every message box the keys opened, one after the other, as a user
// closes them before going on.
Keyboard& AnswerMessages(Keyboard& k);

// Plays the keys; a window the scene opened may be left open, to be closed with the
// scene (CloseEveryWindow).
bool PlayScene(Keyboard& k);

}  // namespace testsupport
