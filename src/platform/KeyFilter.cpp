#include "platform/KeyFilter.h"

#include <QEvent>
#include <QKeyEvent>

namespace {
class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QObject* parent, KeyPressHandler handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, e);
        auto* key = static_cast<QKeyEvent*>(e);
        const QString text = key->text();
        // Only keys that produce a character raise KeyPress.
        if (text.isEmpty())
            return false;
        return handler_(text.at(0).unicode()) == 0;
    }

private:
    KeyPressHandler handler_;
};
}  // namespace

void OnKeyPress(QWidget* control, KeyPressHandler handler)
{
    control->installEventFilter(new KeyPressFilter(control, std::move(handler)));
}
