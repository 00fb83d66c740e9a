/*
 * Installs event filters on widgets: one turns F4 or Alt+Down in a box into opening its picker,
 * another reports when a picker hides itself. Each filter is a child of the widget it watches, so
 * Qt deletes it with that widget. The button overload marks the box, links it to the button, and
 * opens by clicking the button only while the button still exists, is visible and is enabled.
 */
#include "common/PickerKeys.h"

#include "platform/widgets/DropDown.h"
#include "platform/widgets/ReadOnlyBox.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace {
class PickerKeyFilter : public QObject {
public:
    PickerKeyFilter(QWidget* box, std::function<void()> open) : QObject(box), open_(std::move(open)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Returning true swallows the key, so the box itself never handles F4 or Alt+Down.
        if (e->type() == QEvent::KeyPress && OpensPicker(static_cast<QKeyEvent*>(e))) {
            open_();
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> open_;
};

class HideFilter : public QObject {
public:
    HideFilter(QWidget* picker, std::function<void()> closed) : QObject(picker), picker_(picker), closed_(std::move(closed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Hidden itself, not with its window.
        if (e->type() == QEvent::Hide && watched == picker_ && picker_->isHidden())
            closed_();
        return QObject::eventFilter(watched, e);
    }

private:
    QWidget* picker_;
    std::function<void()> closed_;
};
}  // namespace

bool OpensPicker(const QKeyEvent* key)
{
    // The keypad flag is masked out, so the Down key of the numeric keypad counts as well.
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_F4 && mods == Qt::NoModifier) ||
           (key->key() == Qt::Key_Down && mods == Qt::AltModifier);
}

void OpenPickerByKeys(QWidget* box, std::function<void()> open)
{
    box->installEventFilter(new PickerKeyFilter(box, std::move(open)));
    // A read-only box whose keys open a picker stays a Tab stop.
    if (!IsPickerBox(box))
        MarkPickerBox(box, nullptr);
}

void OpenPickerByKeys(QWidget* box, QAbstractButton* button)
{
    MarkPickerBox(box, button);
    SetPickerValueBox(button, box);
    OpenPickerByKeys(box, [button = QPointer<QAbstractButton>(button)] {
        if (button && button->isVisible() && button->isEnabled())
            button->click();
    });
}

void OnPickerClosed(QWidget* picker, std::function<void()> closed)
{
    picker->installEventFilter(new HideFilter(picker, std::move(closed)));
}
