#pragma once
// An input method at work, as a Chinese user types: while the user spells ("bei'jing")
// the focused control receives preedit events and no key presses; picking a candidate
// sends one event that commits the text ("北京"). Every event goes to the widget that has
// the focus when it is sent, never to a named widget, and only when that widget takes
// input methods (a platform sends none to a widget that does not).
//
// It behaves as a real input method (fcitx5 pinyin) does while a composition is pending:
// - it takes the plain keys itself (Keyboard's keys come here first): Esc cancels, Enter
//   commits the Latin letters, Space commits the candidate, Tab works the candidates,
//   letters spell on; any other key (F4, the F-keys, Alt, keys with Ctrl or Alt) passes on
//   to the window with the letters still pending;
// - on every change of the focus object (another control, a popup, the menu bar, another
//   window activated, the application deactivated) it commits the preedit as shown
//   ("ce shi") to the control it was typed in, after the focus has moved (as the real one
//   does when it learns of the move);
// - when the application resets it, it drops the composition and tells the focused control
//   so with an empty event.
#include <QString>
#include <QStringList>
#include <Qt>

class QWidget;

namespace testsupport {

// True when the platform would hand the widget input-method text: the widget has
// Qt::WA_InputMethodEnabled and answers Qt::ImEnabled with true.
bool AcceptsInputMethod(QWidget* w);

// Each preedit in turn, then the commit, to the focused widget (the active popup's, or
// the modal window's, as Keyboard::KeyTarget finds it). With no preedits, one is made
// from the commit's pinyin-like stand-in ("x", "xx", ...). Returns why it could not type
// (nothing has the focus, the focused widget takes no input method); empty when done.
QString Compose(const QString& commit, const QStringList& preedits = {});

// The preedits only: a composition left pending (the user has not picked a candidate).
// Space later commits candidate (or, without one, the letters).
QString StartComposing(const QStringList& preedits, const QString& candidate = QString());

// Whether a composition is pending, and its preedit as shown.
bool Composing();
QString PendingPreedit();

// Sends the preedits and the commit to this widget whatever it takes, as an input method
// whose idea of the focused control lags behind does.
void ComposeInto(QWidget* w, const QString& commit, const QStringList& preedits = {});

// A key on its way to the focused control: true when the input method took it (a
// composition is pending and the key is one it handles).
bool InputMethodTakesKey(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text);

// A key as the user's keyboard sends it: the input method first, then, unless it took the
// key, the control with the focus (pressed and let go).
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace testsupport
