#include "platform/program/Application.h"

#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/input/FocusRing.h"
#include "platform/input/Input.h"
#include "platform/dialogs/Messages.h"
#include "platform/program/Shell.h"
#include "platform/widgets/TabChain.h"

#include <QComboBox>
#include <QEvent>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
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
// The open list of a combo box, or a part of it.
bool InDropDownList(QObject* o)
{
    for (; o && o->isWidgetType(); o = o->parent())
        if (auto* view = qobject_cast<QAbstractItemView*>(o)) {
            QObject* container = view->parent();
            return container && qobject_cast<QComboBox*>(container->parent()) &&
                   static_cast<QWidget*>(container)->isWindow();
        }
    return false;
}

class KeyboardRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // An open drop-down list is a list: only the left button chooses in it, as in
        // every list and grid (Qt's popup takes the release of any button).
        if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
             e->type() == QEvent::MouseButtonDblClick) &&
            static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton && InDropDownList(watched))
            return true;
        if (e->type() == QEvent::Polish && watched->isWidgetType())
            ApplyKeyboardRules(static_cast<QWidget*>(watched));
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
    bool handled = false;
    if (!Guard([&] {
            handled = drags_.deliver(receiver, event, [&] {
                return compositions_.deliver(receiver, event, [&] { return QApplication::notify(receiver, event); });
            });
        }))
        ++escaped_;
    return handled;
}
