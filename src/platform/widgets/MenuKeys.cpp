/*
 * An event filter parented to each menu turns unmodified Home and End into a jump to the first or
 * last command that is shown, enabled and not a separator. The filter also watches ActionAdded, so
 * a submenu attached later is given the keys too.
 */
#include "platform/widgets/MenuKeys.h"

#include <QAction>
#include <QActionEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace {
// A command the keys can stop on: shown, enabled, not a line.
bool Reachable(const QAction* a) { return a->isVisible() && a->isEnabled() && !a->isSeparator(); }

class HomeAndEnd : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::ActionAdded) {
            // A menu added to this one later gets the keys too.
            if (QAction* a = static_cast<QActionEvent*>(e)->action(); a && a->menu())
                HomeAndEndInMenu(a->menu());
            return false;
        }
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(e);
        if ((key->key() != Qt::Key_Home && key->key() != Qt::Key_End) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* menu = static_cast<QMenu*>(watched);
        QList<QAction*> actions = menu->actions();
        // Reversing the list lets the same forward search find the last reachable command for End.
        if (key->key() == Qt::Key_End)
            std::reverse(actions.begin(), actions.end());
        for (QAction* a : actions)
            if (Reachable(a)) {
                menu->setActiveAction(a);
                break;
            }
        // The key is swallowed even when no command is reachable, so Qt's own Home and End
        // scrolling never runs.
        return true;
    }
};
}  // namespace

void HomeAndEndInMenu(QMenu* menu)
{
    // The property marks a menu already handled, so repeat calls, or a submenu reached twice,
    // install only one filter.
    if (!menu || menu->property("homeAndEnd").toBool())
        return;
    menu->setProperty("homeAndEnd", true);
    menu->installEventFilter(new HomeAndEnd(menu));
    for (QAction* a : menu->actions())
        if (a->menu())
            HomeAndEndInMenu(a->menu());
}
