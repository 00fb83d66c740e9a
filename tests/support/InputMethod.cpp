/*
 * Stands in for a pinyin input method inside the test process. A single static Pending records the
 * composition: its target widget, preedit, candidate, and whether one is active. It stays until it
 * is committed, dropped or reset. Preedits and commits go as QInputMethodEvents to the widget
 * Keyboard::KeyTarget picks, and only if it accepts input methods. While a composition is active,
 * InputMethodTakesKey intercepts the keys it handles. Listen installs a reset hook and a
 * focus-change handler once; the handler commits pending letters to the control they were typed
 * in.
 */
#include "support/InputMethod.h"

#include "support/Keyboard.h"

#include "platform/input/Composition.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace testsupport {

bool AcceptsInputMethod(QWidget* w)
{
    // Both the attribute and the ImEnabled answer are required; a null widget gives false.
    return w && w->testAttribute(Qt::WA_InputMethodEnabled) && w->inputMethodQuery(Qt::ImEnabled).toBool();
}

namespace {
// The composition the stand-in input method holds: where it is shown, what it shows.
struct Pending {
    // A QPointer reads as null once the widget is deleted, so later sends can test it.
    QPointer<QWidget> target;
    QString preedit;
    QString candidate;
    bool active = false;
};

Pending& Held()
{
    // A function-local static gives one composition shared by every call, and it lasts across
    // tests until Drop clears it.
    static Pending p;
    return p;
}

void Drop() { Held() = Pending{}; }

void SendPreedit(QWidget* w, const QString& p)
{
    QList<QInputMethodEvent::Attribute> attrs;
    // The cursor sits after the preedit: for "bei" it is at 3.
    attrs << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(p.size()), 1, QVariant());
    QInputMethodEvent e(p, attrs);
    QApplication::sendEvent(w, &e);
}

void SendCommit(QWidget* w, const QString& commit)
{
    QInputMethodEvent e;
    e.setCommitString(commit);
    QApplication::sendEvent(w, &e);
}

void Listen()
{
    // The guard keeps a second hook or a second connection from being installed, which would
    // commit the same letters twice.
    static bool listening = false;
    if (listening)
        return;
    listening = true;
    SetInputMethodResetHook([] {
        if (!Held().active)
            return;
        Drop();
        // The real one tells the focused control that nothing is being composed.
        if (QWidget* w = QApplication::focusWidget()) {
            QInputMethodEvent none;
            QApplication::sendEvent(w, &none);
        }
    });
    QObject::connect(qApp, &QGuiApplication::focusObjectChanged, qApp, [](QObject* now) {
        // The state is copied because Drop resets it before the copy's target and preedit are
        // used.
        Pending p = Held();
        if (!p.active || now == p.target.data())
            return;
        // The focus moved on with letters pending: they are committed as shown, to the
        // control they were typed in, though it no longer has the focus.
        Drop();
        if (p.target)
            SendCommit(p.target, p.preedit);
    });
}

QString Target(QPointer<QWidget>& out)
{
    QWidget* w = Keyboard::KeyTarget();
    if (!w)
        return QStringLiteral("nothing has the focus");
    if (!AcceptsInputMethod(w))
        return ControlName(w) + " has the focus but takes no input method";
    out = w;
    return QString();
}

QString SendPreedits(const QStringList& preedits)
{
    Listen();
    // The target is looked up again for each preedit. The first failure returns at once and leaves
    // the composition that the earlier preedits set active.
    for (const QString& p : preedits) {
        QPointer<QWidget> w;
        const QString why = Target(w);
        if (!why.isEmpty())
            return why;
        Held().active = true;
        Held().target = w;
        Held().preedit = p;
        SendPreedit(w, p);
    }
    return QString();
}

// The letters a user spelled, without the syllable breaks the preedit shows.
QString Letters(const QString& preedit)
{
    QString out = preedit;
    // For example, "bei'jing" becomes "beijing" and "ce shi" becomes "ceshi".
    out.remove(QLatin1Char(' '));
    out.remove(QLatin1Char('\''));
    return out;
}

void CommitHeld(const QString& text)
{
    // The target is copied before Drop clears it.
    QPointer<QWidget> w = Held().target;
    Drop();
    if (w)
        SendCommit(w, text);
}
}  // namespace

QString StartComposing(const QStringList& preedits, const QString& candidate)
{
    const QString why = SendPreedits(preedits);
    // With an empty preedit list nothing is sent, so the candidate lands only on a composition
    // already pending.
    if (why.isEmpty() && Held().active)
        Held().candidate = candidate;
    return why;
}

bool Composing() { return Held().active; }
QString PendingPreedit() { return Held().preedit; }

QString Compose(const QString& commit, const QStringList& preedits)
{
    QStringList spelled = preedits;
    if (spelled.isEmpty())
        for (qsizetype i = 1; i <= commit.size(); ++i)
            spelled << QString(int(i), QLatin1Char('x'));
    QString why = SendPreedits(spelled);
    if (!why.isEmpty())
        return why;
    QPointer<QWidget> w;
    why = Target(w);
    if (!why.isEmpty())
        return why;
    // The composition is dropped before the commit, so a focus change caused by the commit does
    // not also send the preedit.
    Drop();
    SendCommit(w, commit);
    return QString();
}

void ComposeInto(QWidget* w, const QString& commit, const QStringList& preedits)
{
    Listen();
    // ComposeInto leaves Held untouched, so no composition is left pending afterwards.
    QPointer<QWidget> to = w;
    for (const QString& p : preedits)
        if (to)
            SendPreedit(to, p);
    if (to)
        SendCommit(to, commit);
}

bool InputMethodTakesKey(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    Pending& p = Held();
    if (!p.active)
        return false;
    // Keys with Ctrl, Alt or Meta pass on while the letters stay pending.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // A target that has been deleted ends the composition, and the key passes on.
    if (!p.target) {
        Drop();
        return false;
    }
    switch (key) {
    case Qt::Key_Escape: {
        QPointer<QWidget> w = p.target;
        Drop();
        if (w) {
            // The empty event clears the preedit without committing anything.
            QInputMethodEvent none;
            QApplication::sendEvent(w, &none);
        }
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: CommitHeld(Letters(p.preedit)); return true;
    case Qt::Key_Space: CommitHeld(p.candidate.isEmpty() ? Letters(p.preedit) : p.candidate); return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: return true;  // they work the candidates
    case Qt::Key_Backspace: {
        QString shorter = p.preedit;
        // "ce s" becomes "ce " and then "ce"; if nothing is left, the composition is cancelled, as
        // with Esc.
        shorter.chop(1);
        shorter = shorter.trimmed();
        if (shorter.isEmpty()) {
            QPointer<QWidget> w = p.target;
            Drop();
            if (w) {
                QInputMethodEvent none;
                QApplication::sendEvent(w, &none);
            }
        } else {
            p.preedit = shorter;
            SendPreedit(p.target, shorter);
        }
        return true;
    }
    default: break;
    }
    // Only a letter extends the spelling; digits and punctuation reach the control while the
    // composition stays pending.
    if (!text.isEmpty() && text.at(0).isLetter()) {
        p.preedit += text;
        SendPreedit(p.target, p.preedit);
        return true;
    }
    return false;
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // No text is passed here, so letters pressed this way never extend the preedit; only the keys
    // in the switch are taken.
    if (InputMethodTakesKey(key, modifiers, QString()))
        return;
    if (QWidget* w = Keyboard::KeyTarget())
        QTest::keyClick(w, key, modifiers);
}

}  // namespace testsupport
