#include "platform/Composition.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>

namespace {
std::function<void()>& ResetHook()
{
    static std::function<void()> hook;
    return hook;
}

bool IsModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_Shift ||
           key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}
}  // namespace

bool TakesInputMethod(const QWidget* w)
{
    if (!w || !w->isEnabled())
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(w); line && line->isReadOnly())
        return false;
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        if (!combo->isEditable() || !combo->lineEdit() || combo->lineEdit()->isReadOnly())
            return false;
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w); spin && spin->isReadOnly())
        return false;
    return w->testAttribute(Qt::WA_InputMethodEnabled) && w->inputMethodQuery(Qt::ImEnabled).toBool();
}

void ResetInputMethod()
{
    QGuiApplication::inputMethod()->reset();
    if (ResetHook())
        ResetHook()();
}

void SetInputMethodResetHook(std::function<void()> hook) { ResetHook() = std::move(hook); }

void AnnounceInputMethodFocus(QWidget* w)
{
    if (!w || !w->hasFocus())
        return;
    // The input method learns the current control when the focus window names it; naming it
    // again makes the input method take it up afresh with its new state.
    if (QWindow* win = w->window()->windowHandle(); win && win == QGuiApplication::focusWindow())
        emit win->focusObjectChanged(w);
    QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
}

bool Compositions::judge(QObject* receiver, QInputMethodEvent* e)
{
    if (!receiver->isWidgetType())
        return true;
    auto* w = static_cast<QWidget*>(receiver);
    const bool carriesText = !e->commitString().isEmpty() || !e->preeditString().isEmpty() || e->replacementLength() > 0;
    if (!carriesText)
        return true;
    // Handed over while a click that ended the composition is handled, or sent to a control
    // that takes no text: shown nowhere, stored nowhere.
    if (dropping_ > 0 || !TakesInputMethod(w)) {
        if (composing_ == w)
            composing_ = nullptr;
        if (dropping_ == 0)
            ResetInputMethod();
        clear(w);
        return false;
    }
    composing_ = e->preeditString().isEmpty() ? nullptr : w;
    return true;
}

bool Compositions::endsComposition(QObject* receiver, QEvent* e) const
{
    if (!receiver->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(receiver);
    switch (e->type()) {
    case QEvent::Close: return w->isWindow() && (w == composing_ || w->isAncestorOf(composing_));
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        // The input method takes plain keys while the user spells; a shortcut that comes
        // through acts on the window, not on the letters.
        const auto* key = static_cast<QKeyEvent*>(e);
        return (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !IsModifierKey(key->key());
    }
    default: break;
    }
    // A click in the box itself (or in the line box of the combo box that spells) is the
    // input method's to handle.
    if (w == composing_)
        return false;
    if (qobject_cast<QLineEdit*>(w) && composing_->isAncestorOf(w))
        return false;
    return true;
}

void Compositions::cancel()
{
    QPointer<QWidget> w = composing_;
    composing_ = nullptr;
    {
        const Raised raised(dropping_);
        ResetInputMethod();
    }
    if (w)
        clear(w);
}

void Compositions::clear(QWidget* w)
{
    // An empty event ends the composition in the control: its preedit goes, nothing is committed.
    QInputMethodEvent none;
    const Raised raised(depth_);
    QApplication::sendEvent(w, &none);
}
