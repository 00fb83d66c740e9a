#pragma once
// An input method at work, as a Chinese user types: while the user spells ("bei'jing")
// the focused control receives preedit events and no key presses; picking a candidate
// sends one event that commits the text ("北京"). Every event goes to the widget that has
// the focus when it is sent, never to a named widget, and only when that widget takes
// input methods (a platform sends none to a widget that does not).
#include <QString>
#include <QStringList>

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
QString StartComposing(const QStringList& preedits);

}  // namespace testsupport
