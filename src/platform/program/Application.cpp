#include "platform/program/Application.h"

#include "platform/db/Db.h"
#include "platform/core/Busy.h"
#include "platform/core/Errors.h"
#include "platform/input/FocusRing.h"
#include "platform/input/Input.h"
#include "platform/dialogs/KeysPlace.h"
#include "platform/dialogs/Messages.h"
#include "platform/program/Shell.h"
#include "platform/widgets/AccessibleNames.h"
#include "platform/widgets/ReadOnlyBox.h"
#include "platform/widgets/TabChain.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <optional>

namespace {
void ApplyKeyboardRules(QWidget* widget)
{
    // Enter presses the button that has the focus, in every window as in a dialog.
    if (auto* button = qobject_cast<QPushButton*>(widget))
        button->setAutoDefault(true);
    else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget))
        lines->setTabChangesFocus(true);
    else if (auto* rich = qobject_cast<QTextEdit*>(widget))
        rich->setTabChangesFocus(true);
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        FollowComboRules(combo);
}

// Sees every widget as it is first polished, before it is shown.
class KeyboardRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Polish && watched->isWidgetType())
            ApplyKeyboardRules(static_cast<QWidget*>(watched));
        // A screen reader names each control after its label as it shows, one made late too.
        else if (e->type() == QEvent::Show && watched->isWidgetType() && !e->spontaneous())
            NameAfterLabel(static_cast<QWidget*>(watched));
        // Every control shows plainly that it has the keys.
        else if (e->type() == QEvent::FocusIn && watched->isWidgetType())
            RingIfStyleMarksFaintly(static_cast<QWidget*>(watched));
        return false;
    }
};
}  // namespace

QLocale ConsoleLocale(const QLocale& system)
{
    return system.language() == QLocale::Chinese ? system : QLocale(QLocale::Chinese, QLocale::China);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    QLocale::setDefault(ConsoleLocale());
    installEventFilter(new KeyboardRules(this));
    // The layers below the windows draw nothing themselves: errors are told in the
    // message boxes, and a statement's wait shows the busy pointer.
    SetErrorBoxes({[](const QString& text, bool informationIcon, const QString& title) {
                       MsgBox(text, informationIcon ? vb::vbInformation : vb::vbOKOnly, title);
                   },
                   [] { return ProgramTitle(); },
                   []() -> const void* { return qApp ? QApplication::activeModalWidget() : nullptr; }});
    Db::SetWaitIndicator([](bool waiting) {
        static std::optional<BusyPointer> pointer;
        if (waiting)
            pointer.emplace();
        else
            pointer.reset();
    });
    // A long piece of work in the rooms below (a tree opening every branch) shows it too.
    SetBusyIndicator([](bool busy) {
        static std::optional<BusyPointer> pointer;
        if (busy)
            pointer.emplace();
        else
            pointer.reset();
    });
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Before anything moves the focus by Tab, the chain is put in screen order.
    if (event->type() == QEvent::KeyPress && receiver->isWidgetType() && receiver == focusWidget()) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            Guard([&] { ArrangeTabChain(static_cast<QWidget*>(receiver)); });
    }
    // Esc in an open drop-down list closes the list alone. The list closes as it is offered
    // the key ahead of the shortcuts but leaves the key unclaimed, so a window's own Esc
    // (a modal window's 取消) would close the window under it too: the key is taken here.
    if (event->type() == QEvent::ShortcutOverride && activePopupWidget() &&
        static_cast<const QKeyEvent*>(event)->matches(QKeySequence::Cancel))
        event->accept();
    // A box made read-only is no Tab stop, one made editable again is.
    if (event->type() == QEvent::ReadOnlyChange && receiver->isWidgetType())
        Guard([&] { FollowReadOnly(static_cast<QWidget*>(receiver)); });
    // Whether the keys a command is pressed on were brought there by the user.
    const UserInput input(receiver, event, keys_.handingBack(event));
    bool handled = false;
    if (!Guard([&] {
            handled = keys_.deliver(receiver, event, [&] {
                return origin_.deliver(receiver, event, [&] {
                    return drags_.deliver(receiver, event, [&] {
                        return compositions_.deliver(receiver, event, [&] { return QApplication::notify(receiver, event); });
                    });
                });
            });
        }))
        ++escaped_;
    return handled;
}
