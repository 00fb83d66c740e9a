#include "im/RealInputMethod.h"
#include "support/Waits.h"

#include "wm/X11.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace realim {

using testsupport::WaitUntil;

namespace {
QList<Sent> received;
int keyPresses = 0;
QList<int> keysPressed;
int mouseReleases = 0;

// (Runs to its end or until the case makes no progress, as every X tool of the tests.)
void Xdotool(const QStringList& args) { x11::Run(QStringLiteral("xdotool"), args); }
}  // namespace

bool RecordingApplication::notify(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::InputMethod: {
        auto* e = static_cast<QInputMethodEvent*>(event);
        received.append({receiver, e->preeditString(), e->commitString()});
        break;
    }
    case QEvent::KeyPress:
        // As a window hands it to its control: with the desktop's accessibility bus on, the
        // window's own copy is held until the bus answers, and the key reaches the control later.
        if (receiver->isWidgetType()) {
            ++keyPresses;
            keysPressed << static_cast<QKeyEvent*>(event)->key();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (receiver->isWindowType())
            ++mouseReleases;
        break;
    default:
        break;
    }
    return Application::notify(receiver, event);
}

const QList<Sent>& Received() { return received; }
void Forget() { received.clear(); }

namespace {
QString DebugInfo()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/controller"),
                                                       QStringLiteral("org.fcitx.Fcitx.Controller1"), QStringLiteral("DebugInfo"));
    // A connection of its own: the input method's Qt module talks over the shared one.
    static QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("realim-probe"));
    QDBusReply<QString> info = bus.call(call, QDBus::Block, 2000);
    return info.isValid() ? info.value() : QString();
}
}  // namespace

QStringList InputContexts()
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QRegularExpression ic(QStringLiteral("IC \\[([0-9a-f]+)\\] program:%1 ").arg(QRegularExpression::escape(program)));
    QStringList out;
    auto it = ic.globalMatch(DebugInfo());
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

bool NewInputContext(const QStringList& before)
{
    const bool made = WaitUntil(
        [&] {
            for (const QString& id : InputContexts())
                if (!before.contains(id))
                    return true;
            return false;
        });
    if (!made)
        fprintf(stderr, "fcitx5 made no input context for the new window:\n%s\n", qPrintable(DebugInfo()));
    return made;
}

bool Ready()
{
    // fcitx-qt focuses a window's input context only for a control that takes input methods;
    // keys for any other control go straight to the window.
    QWidget* f = QApplication::focusWidget();
    if (!f || !f->testAttribute(Qt::WA_InputMethodEnabled) || !f->inputMethodQuery(Qt::ImEnabled).toBool())
        return true;
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QRegularExpression focused(QStringLiteral("program:%1 .*focus:1").arg(QRegularExpression::escape(program)));
    QString last;
    // Now and then fcitx5 is left believing no control of the window has the focus although
    // Qt told it of this one (a focus in the box, after the grid re-announced itself): the
    // keys then go past the input method as plain letters. Once fcitx5 has answered many
    // times without it (it is making progress, not this), it is told again.
    int answers = 0;
    bool toldAgain = false;
    auto focusedContext = [&] {
        last = DebugInfo();
        if (focused.match(last).hasMatch())
            return true;
        if (!last.isEmpty() && ++answers % 50 == 0) {
            if (!toldAgain)
                fprintf(stderr, "INPUT METHOD NOT TOLD OF THE FOCUS on %s (%s): told again\n%s\n", qPrintable(f->objectName()),
                        f->metaObject()->className(), qPrintable(last));
            toldAgain = true;
            if (QWindow* win = QGuiApplication::focusWindow())
                emit win->focusObjectChanged(QGuiApplication::focusObject());
        }
        return false;
    };
    const bool ready = WaitUntil(focusedContext, QStringLiteral("fcitx5 to focus the input context of ") + f->objectName());
    if (!ready)
        fprintf(stderr, "fcitx5 has no focused input context of %s:\n%s\n", qPrintable(program), qPrintable(last));
    return ready;
}

void Keys(const QStringList& keys)
{
    Xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + keys);
}

bool Spell(const QString& letters, const QString& preedit)
{
    if (!Ready())
        return false;
    const qsizetype from = received.size();
    QStringList keys;
    for (QChar c : letters)
        keys << QString(c);
    Keys(keys);
    return WaitUntil(
        [&] {
            for (qsizetype i = from; i < received.size(); ++i)
                if (received[i].preedit == preedit)
                    return true;
            return false;
        });
}

bool CommitWith(const QString& key, const QString& commit)
{
    const qsizetype from = received.size();
    Keys({key});
    return WaitUntil(
        [&] {
            for (qsizetype i = from; i < received.size(); ++i)
                if (received[i].commit == commit)
                    return true;
            return false;
        });
}

bool Press(const QString& key)
{
    const int before = keyPresses;
    Keys({key});
    return WaitUntil([&] { return keyPresses > before; });
}

bool PressEither(const QStringList& keys, int last, const std::optional<QString>& preedit)
{
    if (!Ready())
        return false;
    const qsizetype from = received.size();
    const qsizetype keysFrom = keysPressed.size();
    Keys(keys);
    return WaitUntil(
        [&] {
            for (qsizetype i = from; i < received.size(); ++i)
                if (!received[i].commit.isEmpty() || (preedit && received[i].preedit == *preedit))
                    return true;
            return keysPressed.indexOf(last, keysFrom) >= 0;
        });
}

bool ClickOn(QWidget* w, QPoint local)
{
    if (!w)
        return false;
    if (local == QPoint(-1, -1)) {
        // The middle, else another spot of the widget the candidate window leaves free, as a user aims.
        const QRect r = w->rect().adjusted(3, 3, -3, -3);
        local = r.center();
        for (QPoint p : {r.center(), QPoint(r.right(), r.center().y()), QPoint(r.left(), r.center().y()), r.bottomRight(),
                         r.bottomLeft(), r.topRight(), r.topLeft()})
            if (!UnderCandidates(w->mapToGlobal(p))) {
                local = p;
                break;
            }
    }
    const QPoint at = w->mapToGlobal(local);
    if (UnderCandidates(at)) {
        fprintf(stderr, "a click at %d,%d would land on the candidate window\n", at.x(), at.y());
        return false;
    }
    const int before = mouseReleases;
    // The server takes the move and the click in order; no --sync, which waits for ever
    // when the pointer is already there.
    Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QStringLiteral("1")});
    const bool done = WaitUntil([&] { return mouseReleases > before; });
    if (!done) {
        static int shot = 0;
        const QString file = QStringLiteral("/tmp/im-click-%1.png").arg(++shot);
        fprintf(stderr, "no release after a click at %d,%d on %s: %s\n", at.x(), at.y(), qPrintable(w->objectName()),
                x11::Screenshot(file) ? qPrintable(file) : "no screenshot");
    }
    return done;
}

bool ClickOnBackground(QWidget* w)
{
    // A window just moved or shown may not be where the window manager puts it yet, and the
    // candidate window may still be closing: look again for a while before giving up.
    QPoint spot(-1, -1);
    const bool found = WaitUntil([w, &spot] {
        const QRect r = w->rect().adjusted(4, 4, -4, -4);
        for (int y = r.bottom(); y >= r.top(); y -= 16)
            for (int x = r.right(); x >= r.left(); x -= 16) {
                const QPoint global = w->mapToGlobal(QPoint(x, y));
                if (QApplication::widgetAt(global) == w && !UnderCandidates(global)) {
                    spot = QPoint(x, y);
                    return true;
                }
            }
        return false;
    });
    if (found)
        return ClickOn(w, spot);
    fprintf(stderr, "no free spot on %s at %d,%d %dx%d\n", qPrintable(w->objectName()), w->mapToGlobal(QPoint()).x(),
            w->mapToGlobal(QPoint()).y(), w->width(), w->height());
    return false;
}

AnotherProgram::AnotherProgram() : process_(new QProcess)
{
    QWidget* was = QApplication::activeWindow();
    // In the screen's upper right corner, clear of the boxes the cases spell in.
    process_->start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("-0+0"), QStringLiteral("another program")});
    focused_ = process_->waitForStarted(-1) && WaitUntil([] { return !QGuiApplication::focusWindow(); });
    if (!focused_)
        fprintf(stderr, "xmessage did not take the focus from %s\n", was ? qPrintable(was->objectName()) : "nothing");
}

AnotherProgram::~AnotherProgram()
{
    process_->kill();
    process_->waitForFinished(-1);
    delete process_;
    if (!WaitUntil([] { return QGuiApplication::focusWindow() != nullptr; }))
        fprintf(stderr, "the console did not get the focus back from xmessage\n");
}

bool UnderCandidates(QPoint global)
{
    // fcitx5's candidate window, while it is on show.
    const QString info = x11::Run(QStringLiteral("xwininfo"), {QStringLiteral("-name"), QStringLiteral("Fcitx5 Input Window")});
    if (!info.contains(QStringLiteral("IsViewable")))
        return false;
    auto field = [&](const char* name) {
        const QRegularExpression re(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name)));
        return re.match(info).captured(1).toInt();
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")).contains(global);
}

}  // namespace realim
