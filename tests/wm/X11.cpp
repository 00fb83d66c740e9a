/*
 * Runs the X utilities (xprop, xwininfo, xdotool, import) as child processes and turns what they
 * print into window ids, rectangles and sizes. Every tool call ends in Finished, which polls the
 * process in 100 ms steps and kills it once the case watchdog reports no progress; through Run, a
 * failed or killed tool yields an empty string. The readers build on one another: Property feeds
 * WindowList, which feeds WindowOf, Stacking and ActiveWindow. The input functions only send
 * xdotool commands and discard its output.
 */
#include "wm/X11.h"

#include "support/CaseWatchdog.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QProcess>
#include <QRegularExpression>

namespace x11 {

namespace {
// A tool talks to the X server, which answers in its own time on a loaded machine: it runs
// to its end, or until the case has made no progress for its limit (killed then).
bool Finished(QProcess& p)
{
    // No time limit here; a program that cannot start fails at once.
    if (!p.waitForStarted(-1))
        return false;
    // The 100 ms slices let the watchdog be checked; a process already gone and a stalled case
    // both count as failure.
    while (!p.waitForFinished(100))
        if (p.state() == QProcess::NotRunning || testsupport::watchdog::Stalled()) {
            p.kill();
            // Waits after the kill so the process has ended before the QProcess is destroyed.
            p.waitForFinished(-1);
            return false;
        }
    // Only a normal exit with code 0 succeeds; a crash or a non-zero code makes Run return empty.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
}  // namespace

QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!Finished(p))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QString Property(unsigned long window, const QString& property)
{
    // Id 0 reads the root window, where the window manager keeps _NET_ACTIVE_WINDOW and the
    // stacking list.
    const QStringList target = window ? QStringList{QStringLiteral("-id"), QString::number(window)}
                                      : QStringList{QStringLiteral("-root")};
    return Run(QStringLiteral("xprop"), target + QStringList{property}).trimmed();
}

QList<unsigned long> WindowList(unsigned long window, const QString& property)
{
    QList<unsigned long> out;
    // Takes every hex id from xprop's line in order, so "window id # 0x400007, 0x600003" gives
    // {0x400007, 0x600003}; a failed read gives an empty list.
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    auto it = hex.globalMatch(Property(window, property));
    while (it.hasNext())
        out.append(it.next().captured().toULong(nullptr, 16));
    return out;
}

unsigned long WindowOf(unsigned long window, const QString& property)
{
    const QList<unsigned long> ids = WindowList(window, property);
    // An unset property and a failed tool both give 0.
    return ids.isEmpty() ? 0 : ids.first();
}

QList<unsigned long> Stacking() { return WindowList(0, QStringLiteral("_NET_CLIENT_LIST_STACKING")); }
unsigned long ActiveWindow() { return WindowOf(0, QStringLiteral("_NET_ACTIVE_WINDOW")); }

unsigned long FocusWindow()
{
    // xdotool prints a decimal id; empty output converts to 0.
    return Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed().toULong();
}

QRect FrameOnScreen(unsigned long window)
{
    const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    auto field = [&](const char* name) {
        const QRegularExpression re(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name)));
        // A field missing from the output converts to 0.
        return re.match(info).captured(1).toInt();
    };
    const QRect client(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
    // left, right, top, bottom
    static const QRegularExpression numbers(QStringLiteral("(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
    const auto m = numbers.match(Property(window, QStringLiteral("_NET_FRAME_EXTENTS")));
    // A window without extents gives just its client rectangle.
    if (!m.hasMatch())
        return client;
    // xprop prints the extents as left, right, top, bottom, while adjusted takes left, top, right,
    // bottom, hence captures 1, 3, 2, 4: client 100,50 400×300 with extents 1,1,20,1 becomes 99,30
    // 402×321.
    return client.adjusted(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
}

QSize ClientSize(unsigned long window)
{
    const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    auto field = [&](const char* name) {
        // Matches only a line that begins with the field name.
        const QRegularExpression re(QStringLiteral("\\n\\s*%1:\\s*(-?\\d+)").arg(QLatin1String(name)));
        return re.match(info).captured(1).toInt();
    };
    return QSize(field("Width"), field("Height"));
}

void ClickAt(QPoint screen)
{
    // --sync makes the click wait until the pointer has arrived.
    Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(screen.x()),
                                    QString::number(screen.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// mousemove --sync waits for the pointer to move, which it does not when it is there
// already: these moves are not waited for, the X server keeps the order.
void ClickAgainAt(QPoint screen)
{
    Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
                                    QStringLiteral("click"), QStringLiteral("1")});
}

void PressAt(QPoint screen)
{
    Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
                                    QStringLiteral("mousedown"), QStringLiteral("1")});
}

void ReleaseAt(QPoint screen)
{
    Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
                                    QStringLiteral("mouseup"), QStringLiteral("1")});
}

void DragFromTo(QPoint from, QPoint to)
{
    const QPoint half = (from + to) / 2;
    // Press, a move to the midpoint, then to the end, each step 0.05 s apart, before the release.
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()), QStringLiteral("mousedown"),
         QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.05"), QStringLiteral("mousemove"),
         QString::number(half.x()), QString::number(half.y()), QStringLiteral("sleep"), QStringLiteral("0.05"),
         QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()), QStringLiteral("sleep"),
         QStringLiteral("0.05"), QStringLiteral("mouseup"), QStringLiteral("1")});
}

void Keys(const QStringList& keys)
{
    // 40 ms between keys.
    Run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + keys);
}

void Activate(unsigned long window)
{
    Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(window)});
}

bool Screenshot(const QString& file)
{
    // The folder is made first so either way of saving can write there.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QProcess p;
    p.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    // ImageMagick's import; when it fails or is killed, the grab below is used.
    if (Finished(p))
        return true;
    // Without ImageMagick, the root window as this program's X connection reads it.
    QScreen* screen = QGuiApplication::primaryScreen();
    // Window id 0 grabs the whole root window.
    return screen && screen->grabWindow(0).save(file);
}

}  // namespace x11
