#include "platform/Application.h"

#include "platform/Errors.h"
#include "platform/FocusRing.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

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
        // Every control shows plainly that it has the keys.
        else if (e->type() == QEvent::FocusIn && watched->isWidgetType())
            RingIfStyleMarksFaintly(static_cast<QWidget*>(watched));
        return false;
    }
};
}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    installEventFilter(new KeyboardRules(this));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    Guard([&] { handled = compositions_.deliver(receiver, event, [&] { return QApplication::notify(receiver, event); }); });
    return handled;
}
