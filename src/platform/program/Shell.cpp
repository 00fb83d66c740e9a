#include "platform/program/Shell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QWidget>

namespace {
QString& appPathSlot()
{
    static QString p;
    return p;
}
ShellHandler& openSlot()
{
    static ShellHandler h;
    return h;
}
ShellHandler& startSlot()
{
    static ShellHandler h;
    return h;
}
std::function<void(bool)>& busyObserverSlot()
{
    static std::function<void(bool)> o;
    return o;
}
}  // namespace

QString AppPath()
{
    if (!appPathSlot().isEmpty())
        return appPathSlot();
    QString env = qEnvironmentVariable("QUILLON_APP_PATH");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath();
}

void SetAppPath(const QString& path) { appPathSlot() = path; }
void SetShellOpenHandler(ShellHandler handler) { openSlot() = std::move(handler); }
void SetStartProgramHandler(ShellHandler handler) { startSlot() = std::move(handler); }

bool ShellOpen(const QString& fileOrUrl)
{
    if (openSlot())
        return openSlot()(fileOrUrl, {});
    QUrl url = QFileInfo::exists(fileOrUrl) ? QUrl::fromLocalFile(fileOrUrl) : QUrl::fromUserInput(fileOrUrl);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool StartProgram(const QString& program, const QStringList& arguments)
{
    if (startSlot())
        return startSlot()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

BusyPointer::BusyPointer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (busyObserverSlot())
        busyObserverSlot()(true);
}

BusyPointer::BusyPointer(QWidget* paintFirst) : BusyPointer() { PaintNow(paintFirst); }

BusyPointer::~BusyPointer()
{
    QApplication::restoreOverrideCursor();
    if (busyObserverSlot())
        busyObserverSlot()(false);
}

void SetBusyPointerObserver(std::function<void(bool shown)> observer) { busyObserverSlot() = std::move(observer); }

void PaintNow(QWidget* w)
{
    // A menu whose command was chosen is hidden already; one left open (a command run by
    // its shortcut while a menu shows) goes too, or it would stay drawn over the work.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        if (QApplication::activePopupWidget() == popup)
            break;
    }
    if (!w || !w->window()->isVisible())
        return;
    // A repaint of the window leaves its opaque parts (the main window's area, a grid) to
    // repaint themselves when they change; where a menu was they still show the menu, so
    // every part is drawn again, all in one paint.
    QWidget* window = w->window();
    for (QWidget* part : window->findChildren<QWidget*>())
        if (!part->isWindow() && part->isVisible())
            part->update();
    window->repaint();
}

void Beep(int, int) { QApplication::beep(); }
