#pragma once
// A real input method (fcitx5 with pinyin, started by tests/im/with-fcitx.sh) driven as a
// user drives it: keys and clicks go through the X server to whatever has the focus, and
// each helper waits, within a bound, for what the application then receives.
#include "platform/program/Application.h"
#include "support/QtPrinters.h"

#include <QPoint>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

#include <ostream>

class QWidget;

namespace realim {

// What the input method sent, as it reached the application (before any handler).
struct Sent {
    QPointer<QObject> to;
    QString preedit;
    QString commit;
};

// The application of the test program: it notes every input-method event, and the key
// presses and mouse releases the windows get, before the console's own handling.
class RecordingApplication : public Application {
public:
    using Application::Application;
    bool notify(QObject* receiver, QEvent* event) override;
};

// Everything the input method sent since the last Forget().
const QList<Sent>& Received();
void Forget();

// The input contexts fcitx5 holds for this program, by id. Each top-level window gets one
// of its own as it first takes the focus, made over D-Bus while the program goes on: a
// control focused before it is made is never announced to fcitx5 (its keys then bypass
// the input method), which no user is quick enough to meet. Tests wait for it.
QStringList InputContexts();
// Waits until fcitx5 holds an input context of this program not among those given.
bool NewInputContext(const QStringList& before);

// Waits until fcitx5 holds a focused input context of this program when the focused
// control takes input methods: every top-level window gets one of its own, made while
// the window first takes the focus. Spelling waits for it by itself.
bool Ready();

// Keys as xdotool names them ("c", "space", "Return", "period", "End", "ctrl+a").
void Keys(const QStringList& keys);
// Spells the letters and waits until the focused control got the preedit ("ce shi").
bool Spell(const QString& letters, const QString& preedit);
// Presses a key that ends the composition (space, Return) and waits for the commit.
bool CommitWith(const QString& key, const QString& commit);
// Presses a key with no composition pending and waits until a window got it.
bool Press(const QString& key);
// Presses keys the input method may take or pass on and waits until the input method
// committed something or sent the preedit given, or the last key (a Qt::Key) reached a
// window as a key press.
bool PressEither(const QStringList& keys, int last, const std::optional<QString>& preedit = {});

// A left click through the X server at a point of the widget (its middle by default);
// waits until the window got the release.
bool ClickOn(QWidget* w, QPoint local = QPoint(-1, -1));
// A left click through the X server on a spot of w that shows w itself, no control of it
// and no other window over it (a main window's background, between its child windows).
// False when w shows no such spot.
bool ClickOnBackground(QWidget* w);

// Another program's window (xmessage) that appears over the console and takes the focus,
// as a window manager gives it; it goes away with this object, and the console's window
// that had the focus gets it back.
class AnotherProgram {
public:
    AnotherProgram();
    ~AnotherProgram();
    AnotherProgram(const AnotherProgram&) = delete;
    AnotherProgram& operator=(const AnotherProgram&) = delete;
    // Whether it came up and the console lost the focus to it.
    bool hasFocus() const { return focused_; }

private:
    QProcess* process_;
    bool focused_ = false;
};

// Whether the input method's candidate window (just below the caret while a composition
// is pending) covers a point of the screen: a click there would pick a candidate.
bool UnderCandidates(QPoint global);

}  // namespace realim
