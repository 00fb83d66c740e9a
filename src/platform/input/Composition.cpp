#include "platform/input/Composition.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {
std::function<void()>& ResetHook()
{
    static std::function<void()> hook;
    return hook;
}

// The input method's text belongs to the control that has the focus of the active window
// (or to a part of it, as a combo box's line box).
bool HasInputFocus(const QWidget* w)
{
    const QWidget* f = QApplication::focusWidget();
    if (!f)
        return false;
    return w == f || f->isAncestorOf(w) || w->isAncestorOf(f);
}

bool IsModifierKey(int key)
{
    return key == 0 || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_Shift ||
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

void Compositions::retellFocusSoon(QWidget* w)
{
    QTimer::singleShot(100, w, [this, w] {
        QWidget* f = QApplication::focusWidget();
        if (!f || composing_ || !f->isActiveWindow() || (f != w && f->window() != w) || !TakesInputMethod(f))
            return;
        AnnounceInputMethodFocus(f);
    });
}

bool Compositions::judge(QObject* receiver, QInputMethodEvent* e)
{
    if (!receiver->isWidgetType())
        return true;
    auto* w = static_cast<QWidget*>(receiver);
    const bool carriesText = !e->commitString().isEmpty() || !e->preeditString().isEmpty() || e->replacementLength() > 0;
    if (!carriesText) {
        if (composing_ == w)
            composing_ = nullptr;
        return true;
    }
    // Handed over while an event that ended the composition is handled, sent to a control
    // that takes no text, or sent after the focus left the control: shown nowhere, stored
    // nowhere.
    if (dropping_ > 0 || !TakesInputMethod(w) || !HasInputFocus(w)) {
        if (composing_ == w) {
            cancel();
        } else {
            if (dropping_ == 0) {
                const Raised raised(dropping_);
                ResetInputMethod();
            }
            clear(w);
        }
        return false;
    }
    if (e->preeditString().isEmpty()) {
        composing_ = nullptr;
    } else if (composing_ != w) {
        composing_ = w;
        before_ = Shown::of(w);
    }
    return true;
}

bool Compositions::endsComposition(QObject* receiver, QEvent* e) const
{
    QWidget* box = composing_;
    switch (e->type()) {
    case QEvent::ApplicationStateChange:
        return static_cast<QApplicationStateChangeEvent*>(e)->applicationState() != Qt::ApplicationActive;
    case QEvent::FocusAboutToChange:
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
    case QEvent::Close:
        // The box, a control holding it, or its window: the focus is leaving the box.
        if (receiver->isWindowType())
            return box->window()->windowHandle() == receiver;
        return receiver->isWidgetType() && (receiver == box || static_cast<QWidget*>(receiver)->isAncestorOf(box));
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        // The input method takes the keys it handles while the user spells; any other that
        // reaches the window (F4, an F-key, a shortcut) acts on the window, not on the letters.
        return !IsModifierKey(static_cast<QKeyEvent*>(e)->key());
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::TabletPress:
    case QEvent::TouchBegin: {
        // A press in the box itself (or in the line box of the combo box that spells) is the
        // input method's to handle.
        if (!receiver->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(receiver);
        return w != box && !(qobject_cast<QLineEdit*>(w) && box->isAncestorOf(w));
    }
    default: return false;
    }
}

Compositions::Shown Compositions::Shown::of(QWidget* w)
{
    auto* line = qobject_cast<QLineEdit*>(w);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        line = combo->lineEdit();
    if (!line)
        return {};
    return {line, line->text(), line->cursorPosition(), line->selectionStart(), int(line->selectedText().size())};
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
    // A preedit takes the place of the selected text: the box gets it back.
    const Shown was = std::exchange(before_, Shown{});
    if (was.line && was.line->text() != was.text) {
        was.line->setText(was.text);
        if (was.selectionLength > 0)
            was.line->setSelection(was.selectionStart, was.selectionLength);
        else
            was.line->setCursorPosition(was.cursor);
    }
}

void Compositions::clear(QWidget* w)
{
    // An empty event ends the composition in the control: its preedit goes, nothing is committed.
    QInputMethodEvent none;
    const Raised raised(depth_);
    QApplication::sendEvent(w, &none);
}
