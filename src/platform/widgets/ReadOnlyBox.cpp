#include "platform/widgets/ReadOnlyBox.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace {
const char* const kTabPolicy = "quillonTabPolicy";     // the policy the box had as a Tab stop
const char* const kPickerOpener = "quillonPickerOpener"; // its picker's button, or itself

// Keeps the box's Tab stop in step with its picker's button.
class OpenerWatch : public QObject {
public:
    OpenerWatch(QAbstractButton* opener, QWidget* box) : QObject(opener), box_(box) { opener->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if ((e->type() == QEvent::EnabledChange || e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) && box_)
            FollowReadOnly(box_);
        return false;
    }

private:
    QPointer<QWidget> box_;
};

bool PickerCanOpen(const QWidget* box)
{
    const QVariant opener = box->property(kPickerOpener);
    if (!opener.isValid())
        return false;
    auto* button = qobject_cast<QAbstractButton*>(opener.value<QObject*>());
    // Shown with its box: a hidden box hides its button too.
    return !button || (button->isEnabled() && !button->isHidden());
}
}  // namespace

void FollowReadOnly(QWidget* w)
{
    auto* box = qobject_cast<QLineEdit*>(w);
    if (!box || qobject_cast<QComboBox*>(box->parentWidget()) || qobject_cast<QAbstractSpinBox*>(box->parentWidget()))
        return;
    const bool tabStop = !box->isReadOnly() || PickerCanOpen(box);
    const QVariant kept = box->property(kTabPolicy);
    if (tabStop) {
        if (kept.isValid())
            box->setFocusPolicy(Qt::FocusPolicy(kept.toInt()));
        return;
    }
    // A box the window took out of the Tab chain itself stays as the window made it.
    if (!(box->focusPolicy() & Qt::TabFocus))
        return;
    box->setProperty(kTabPolicy, int(box->focusPolicy()));
    box->setFocusPolicy(Qt::ClickFocus);
}

void MarkPickerBox(QWidget* box, QAbstractButton* opener)
{
    box->setProperty(kPickerOpener, QVariant::fromValue<QObject*>(opener ? static_cast<QObject*>(opener) : box));
    if (opener)
        new OpenerWatch(opener, box);
    FollowReadOnly(box);
}

bool IsPickerBox(const QWidget* box) { return box->property(kPickerOpener).isValid(); }
