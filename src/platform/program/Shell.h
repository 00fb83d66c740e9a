#pragma once
// The desktop shell as the program uses it: its own folder, opening a file with
// its registered program, starting a program, the busy pointer and the beep.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The program's folder (the executable's, unless QUILLON_APP_PATH or SetAppPath says otherwise).
QString AppPath();
void SetAppPath(const QString& path);

// Opens a file or address with the desktop's registered program; false when that fails.
bool ShellOpen(const QString& fileOrUrl);
// Starts a program detached; false when it cannot be started.
bool StartProgram(const QString& program, const QStringList& arguments = {});

// Tests: record instead of opening or starting anything.
using ShellHandler = std::function<bool(const QString& what, const QStringList& arguments)>;
void SetShellOpenHandler(ShellHandler handler);
void SetStartProgramHandler(ShellHandler handler);

// The hourglass over the whole screen while a command works; taken down when it goes out
// of scope, however it is left (an exception included). Given a window, the menus still
// open are closed and the window is painted at once before the work starts, so the user
// sees the click taken instead of a frozen menu.
class BusyPointer {
public:
    BusyPointer();
    explicit BusyPointer(QWidget* paintFirst);
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// Tests: told each time the busy pointer is put up (true) and taken down (false).
void SetBusyPointerObserver(std::function<void(bool shown)> observer);

// Closes the menus left open and paints the window of w now, when it is shown.
void PaintNow(QWidget* w);

void Beep(int frequency = 600, int milliseconds = 50);
