#pragma once
// What the X server and the window manager hold, read with the X utilities (xprop,
// xwininfo) and changed with xdotool, as another client of the display would.
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace x11 {

// The output of a tool run to its end (empty when it fails).
QString Run(const QString& program, const QStringList& args);
// A property of a window (or of the root window with id 0) as xprop prints it.
QString Property(unsigned long window, const QString& property);
// The window ids a WINDOW-list property holds, in order.
QList<unsigned long> WindowList(unsigned long window, const QString& property);
// The one window a WINDOW property names, 0 when there is none.
unsigned long WindowOf(unsigned long window, const QString& property);
// The window manager's stacking of its clients, bottom first.
QList<unsigned long> Stacking();
unsigned long ActiveWindow();
// The window that has the X server's keyboard focus (0 for none): where keys go now.
unsigned long FocusWindow();
// Where a client window is on the screen with its frame, from _NET_FRAME_EXTENTS.
QRect FrameOnScreen(unsigned long window);
// The size of a client window as the X server has it (without the frame), in its pixels.
QSize ClientSize(unsigned long window);
// A left click at a point of the screen.
void ClickAt(QPoint screen);
// A left click at a point of the screen, the pointer there already or not.
void ClickAgainAt(QPoint screen);
// The left button pressed at a point of the screen, and let go at a point (the pointer
// moved there first, the button held), each on its own.
void PressAt(QPoint screen);
void ReleaseAt(QPoint screen);
// The left button pressed at from, the mouse moved to to, and let go there.
void DragFromTo(QPoint from, QPoint to);
// Keys through the X server to the window that has them, as xdotool names them
// ("Return", "space", "Escape", "ctrl+a").
void Keys(const QStringList& keys);
// Asks the window manager to activate a window, as a task bar or Alt+Tab does.
void Activate(unsigned long window);
// The screen as a picture, for a person to look at.
bool Screenshot(const QString& file);

}  // namespace x11
