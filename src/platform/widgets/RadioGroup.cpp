/*
 * Turns a set of radio buttons into one keyboard group. Each group filters its buttons' events.
 * Showing, hiding, enabling or toggling any button recomputes the group's single Tab stop. Plain
 * arrow keys step to the next usable button in screen order, wrapping at the ends. A static
 * registry of weak pointers lets SettleRadioGroups find the groups whose buttons lie inside a
 * given window.
 */
#include "platform/widgets/RadioGroup.h"

#include "platform/widgets/TabChain.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>


namespace {
class RadioKeys;
QList<QPointer<RadioKeys>>& Groups()
{
    static QList<QPointer<RadioKeys>> groups;
    return groups;
}

class RadioKeys : public QObject {
public:
    RadioKeys(const QList<QRadioButton*>& buttons, QObject* parent) : QObject(parent)
    {
        // Groups already destroyed are pruned here, so the registry does not keep growing with
        // dead entries.
        Groups().removeIf([](const QPointer<RadioKeys>& g) { return g.isNull(); });
        Groups().append(this);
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
        // Any modifier other than the keypad one, such as Shift, lets the arrow pass to the
        // button.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        int step = 0;
        if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Up)
            step = -1;
        else if (key->key() == Qt::Key_Right || key->key() == Qt::Key_Down)
            step = 1;
        if (step == 0)
            return false;
        const QList<QRadioButton*> order = onScreen();
        // A button missing from the current order passes its key on.
        const int from = int(order.indexOf(qobject_cast<QRadioButton*>(watched)));
        if (from < 0)
            return false;
        const int n = int(order.size());
        for (int i = 1; i < n; ++i) {
            // The second modulo is there because C++ % keeps the sign of a negative value. With n
            // = 4, from = 0 and step = -1, i = 1 gives ((-1 % 4) + 4) % 4 = 3, the last button.
            QRadioButton* b = order[((from + step * i) % n + n) % n];
            if (!usable(b))
                continue;
            b->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            // An unchecked button is clicked, so its clicked signal runs the window's handler. An
            // already checked one only takes the focus.
            if (!b->isChecked())
                b->click();
            break;
        }
        // The arrow is consumed even when no other button is usable, so the focus stays where it
        // was.
        return true;
    }

public:
    // Only the checked button (or the first usable one) is reached by Tab; a click
    // still focuses any of them.
    void fixTabStop()
    {
        // Picks the last usable checked button in order, then falls back to the first usable one.
        // All others get ClickFocus, so a click still focuses them. With none usable, every button
        // gets ClickFocus.
        QRadioButton* stop = nullptr;
        const QList<QRadioButton*> order = onScreen();
        for (QRadioButton* b : order)
            if (usable(b) && b->isChecked())
                stop = b;
        for (QRadioButton* b : order)
            if (!stop && usable(b))
                stop = b;
        for (QRadioButton* b : order)
            b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }

    // A group belongs to a window when any of its live buttons lies inside it.
    bool isIn(const QWidget* window) const
    {
        for (const QPointer<QRadioButton>& b : buttons_)
            if (b && window->isAncestorOf(b))
                return true;
        return false;
    }

private:
    // The buttons as the window shows them: each column top to bottom, from the left.
    QList<QRadioButton*> onScreen() const
    {
        QList<QWidget*> shown;
        for (const QPointer<QRadioButton>& b : buttons_)
            if (b)
                shown << b;
        QList<QRadioButton*> order;
        for (QWidget* w : ColumnsInScreenOrder(shown))
            order << static_cast<QRadioButton*>(w);
        return order;
    }

    // isVisibleTo(window) ignores whether the window itself is shown, so a group can be settled
    // before its window appears.
    static bool usable(const QRadioButton* b) { return b && b->isVisibleTo(b->window()) && b->isEnabled(); }

    QList<QPointer<QRadioButton>> buttons_;
};
}  // namespace

void SettleRadioGroups(QWidget* window)
{
    for (const QPointer<RadioKeys>& g : Groups())
        if (g && g->isIn(window))
            g->fixTabStop();
}

void MakeRadioGroup(const QList<QRadioButton*>& buttons)
{
    // An empty list makes no group. The group is owned by the first button and is destroyed with
    // it.
    if (!buttons.isEmpty())
        new RadioKeys(buttons, buttons.first());
}
