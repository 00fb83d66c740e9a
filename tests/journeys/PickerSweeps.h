#pragma once
// What the sweeps over the pickers share: putting the focus on a control as a click does,
// pressing a key on the focused widget and waiting for what it opens, and finding the
// boxes of a state and the picker a key opened.
#include "journeys/Crawler.h"
#include "journeys/Sweeps.h"
#include "support/Keyboard.h"

#include "platform/widgets/DropDown.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace testsupport::pickers {

// The picker the focus is in after a key: a list or tree shown as a drop-down, alone or in
// a panel; null when the key opened none.
inline QAbstractItemView* OpenPicker(QWidget* box)
{
    QWidget* f = QApplication::focusWidget();
    if (!f || f == box)
        return nullptr;
    for (QWidget* w = f; w; w = w->parentWidget())
        if (IsPicker(w)) {
            if (auto* v = qobject_cast<QAbstractItemView*>(f))
                return v;
            return w->findChild<QAbstractItemView*>();
        }
    return nullptr;
}

// What the picker highlights: the current entry's or node's text.
inline QString Highlighted(QAbstractItemView* v)
{
    if (auto* tree = qobject_cast<QTreeWidget*>(v))
        return tree->currentItem() ? tree->currentItem()->text(0).trimmed() : QString();
    return v->currentIndex().data().toString().trimmed();
}

// The entry shows the value: the same text, or the same code (the text before a blank),
// or it names the value in brackets (a post and its holder).
inline bool SameEntry(const QString& at, const QString& value)
{
    return at == value || (!at.isEmpty() && at.section(' ', 0, 0) == value.section(' ', 0, 0)) ||
           (!value.isEmpty() && at.endsWith('[' + value + ']'));
}

inline void Settle(int turns = 3)
{
    for (int i = 0; i < turns; ++i)
        QApplication::processEvents();
}

// Waits (up to a second) for what a key started to show: a popup opening or closing and
// the focus coming back go through the window system's activation.
inline bool WaitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 100; ++i) {
        if (done())
            return true;
        QTest::qWait(10);
    }
    return done();
}

inline bool FocusIn(QWidget* c)
{
    QWidget* f = QApplication::focusWidget();
    return c && f && (f == c || c->isAncestorOf(f)) && !QApplication::activePopupWidget();
}

// Puts the focus on c (as a click does), and waits until it is there.
inline bool Focus(QWidget* c)
{
    if (!c)
        return false;
    if (QWidget* w = c->window(); w && !w->isActiveWindow())
        w->activateWindow();
    c->setFocus(Qt::OtherFocusReason);
    return WaitUntil([c] { return FocusIn(c); });
}

inline void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QPointer<QWidget> to = Keyboard::KeyTarget();
    if (!to)
        return;
    QTest::sendKeyEvent(QTest::Press, to, key, QString(), mods);
    if (to)  // the press may have closed the window it went to
        QTest::sendKeyEvent(QTest::Release, to, key, QString(), mods);
    Settle();
}

// The controls of the state to try: inside the open panel or picker where one shows
// (what it covers takes no keys), else the whole window; none inside a grid's cell.
template <class T>
QList<QPointer<T>> Controls(QWidget* window)
{
    QWidget* scope = window;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && IsPicker(w) && !qobject_cast<QAbstractItemView*>(w))
            scope = w;
    QList<QPointer<T>> out;
    for (T* c : scope->findChildren<T*>()) {
        if (!c->isVisible() || !c->isEnabled() || c->objectName().isEmpty() || c->objectName().startsWith("qt_"))
            continue;
        bool inView = false;
        for (QWidget* p = c->parentWidget(); p && p != window; p = p->parentWidget())
            inView = inView || qobject_cast<QAbstractItemView*>(p) || qobject_cast<QComboBox*>(p);
        if (!inView)
            out << c;
    }
    return out;
}

}  // namespace testsupport::pickers
