/*
 * Makes a list of radio buttons behave as one keyboard group. A RadioKeys object, owned by the
 * first button, filters the key, show, hide and enabled-change events of every button. An arrow
 * key moves focus round the list to the next usable button and clicks it. After each toggle, show,
 * hide or enable change, exactly one usable button keeps a Tab-reachable focus policy.
 */
#include "platform/RadioGroup.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>

namespace {
class RadioKeys : public QObject {
public:
    // Buttons are held as QPointer, so a button that has been destroyed reads as null and is
    // skipped by usable and fixTabStop.
    RadioKeys(const QList<QRadioButton*>& buttons, QObject* parent) : QObject(parent)
    {
        for (QRadioButton* b : buttons) {
            buttons_.append(b);
            b->installEventFilter(this);
            // Checked by a click, by the keys or by the window's code alike.
            connect(b, &QAbstractButton::toggled, this, [this] { fixTabStop(); });
        }
        fixTabStop();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide || e->type() == QEvent::EnabledChange) {
            fixTabStop();
            return false;
        }
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        // Any modifier other than the keypad flag lets the key pass, so Shift or Ctrl with an
        // arrow keeps the button's own handling.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        int step = 0;
        if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Up)
            step = -1;
        else if (key->key() == Qt::Key_Right || key->key() == Qt::Key_Down)
            step = 1;
        if (step == 0)
            return false;
        const int from = indexOf(watched);
        if (from < 0)
            return false;
        const int n = int(buttons_.size());
        for (int i = 1; i < n; ++i) {
            // The index wraps round in both directions. For n = 3, from = 0 and step = -1: ((0 -
            // 1) % 3 + 3) % 3 = 2, the last button. Because i stops before n, the watched button
            // itself is never revisited.
            QRadioButton* b = buttons_[((from + step * i) % n + n) % n];
            if (!usable(b))
                continue;
            b->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            // click() rather than setChecked, so the clicked signal and the group's exclusivity
            // run just as for a mouse click.
            if (!b->isChecked())
                b->click();
            break;
        }
        // The arrow key is swallowed even when no other button is usable, so focus stays on the
        // current button.
        return true;
    }

private:
    // isVisibleTo(window) holds for a button that will show once its window is shown, so the Tab
    // stop is right before the window appears.
    static bool usable(const QRadioButton* b) { return b && b->isVisibleTo(b->window()) && b->isEnabled(); }

    int indexOf(QObject* o) const
    {
        for (int i = 0; i < buttons_.size(); ++i)
            if (buttons_[i] == o)
                return i;
        return -1;
    }

    // Only the checked button (or the first usable one) is reached by Tab; a click
    // still focuses any of them.
    void fixTabStop()
    {
        // The loop does not break, so if several usable buttons are checked, the last of them
        // becomes the stop.
        QRadioButton* stop = nullptr;
        for (QRadioButton* b : buttons_)
            if (usable(b) && b->isChecked())
                stop = b;
        for (QRadioButton* b : buttons_)
            if (!stop && usable(b))
                stop = b;
        for (QRadioButton* b : buttons_)
            if (b)
                b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }

    QList<QPointer<QRadioButton>> buttons_;
};
}  // namespace

void MakeRadioGroup(const QList<QRadioButton*>& buttons)
{
    // The filter object is a child of the first button and is deleted with it; an empty list
    // installs nothing.
    if (!buttons.isEmpty())
        new RadioKeys(buttons, buttons.first());
}
