#include "platform/input/KeyReplay.h"

#include <QDeadlineTimer>
#include <QKeyEvent>

namespace {
// A listener keeps a key now and then: more held than this and the oldest are long gone.
constexpr qsizetype kMostHeld = 64;
// The bus answers within a tenth of a second, or Qt gives up on it and hands the keys back:
// a key held longer than this was kept by a listener.
constexpr qint64 kKeptAfterMs = 5000;

qint64 Now() { return QDeadlineTimer::current().deadline(); }

// The modifiers held with the key, but for the key's own: a copy of an Alt press says Alt is
// up where the press said it was down (Qt reports a modifier key's own modifier turned over,
// and a copy made from what it reports turns it over again).
int Held(const QKeyEvent* e)
{
    Qt::KeyboardModifiers own;
    switch (e->key()) {
    case Qt::Key_Shift: own = Qt::ShiftModifier; break;
    case Qt::Key_Control: own = Qt::ControlModifier; break;
    case Qt::Key_Alt: own = Qt::AltModifier; break;
    case Qt::Key_Meta: own = Qt::MetaModifier; break;
    case Qt::Key_AltGr: own = Qt::GroupSwitchModifier; break;
    default: break;
    }
    return int(e->modifiers() & ~own);
}
}  // namespace

bool KeyReplays::Key::operator==(const Key& o) const
{
    return to == o.to && type == o.type && key == o.key && modifiers == o.modifiers && scanCode == o.scanCode &&
           virtualKey == o.virtualKey && nativeModifiers == o.nativeModifiers && text == o.text;
}

KeyReplays::Key KeyReplays::Of(QObject* receiver, const QKeyEvent* e)
{
    return {receiver, e->type(), e->key(), Held(e), e->nativeScanCode(), e->nativeVirtualKey(), e->nativeModifiers(), e->text()};
}

qsizetype KeyReplays::held() const
{
    const qint64 now = Now();
    qsizetype n = 0;
    for (const Key& k : held_)
        if (now - k.at < kKeptAfterMs)
            ++n;
    return n;
}

void KeyReplays::hold(QObject* receiver, const QEvent* e)
{
    held_.append(Of(receiver, static_cast<const QKeyEvent*>(e)));
    held_.last().at = Now();
    if (held_.size() > kMostHeld)
        held_.removeFirst();
}

bool KeyReplays::handedBack(QObject* receiver, const QEvent* e)
{
    if (held_.isEmpty())
        return false;
    const Key copy = Of(receiver, static_cast<const QKeyEvent*>(e));
    for (qsizetype i = 0; i < held_.size(); ++i)
        if (held_[i] == copy) {
            // Those before it were kept by a listener: their copies never come.
            held_.remove(0, i + 1);
            return true;
        }
    return false;
}

bool KeyReplays::handingBack(const QEvent* e) const
{
    if (!replay_ || (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease))
        return false;
    const auto* key = static_cast<const QKeyEvent*>(e);
    return e->type() == replay_->type && key->key() == replay_->key && Held(key) == replay_->modifiers &&
           key->text() == replay_->text;
}

bool KeyReplays::secondPass(const QEvent* e)
{
    if (!replay_ || passed_)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(e);
    if (key->key() != replay_->key || Held(key) != replay_->modifiers)
        return false;
    passed_ = true;
    return true;
}
