/*
 * Lists the visible child controls whose geometry runs past the edge of their holder, naming each
 * with LayoutName. It recurses through every descendant that is not a window, but stops at scroll
 * areas.
 */
#include "support/Layout.h"

#include <QAbstractScrollArea>
#include <QPushButton>
#include <QWidget>

namespace testsupport {

QString LayoutName(const QWidget* w)
{
    if (auto* b = qobject_cast<const QPushButton*>(w); b && !b->text().isEmpty())
        return w->objectName() + " " + b->text();
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QStringList CutControls(QWidget* holder)
{
    QStringList cut;
    // A scroll area moves its contents inside itself, so neither it nor its descendants are
    // reported.
    if (qobject_cast<QAbstractScrollArea*>(holder))
        return cut;
    for (QObject* o : holder->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible())
            continue;
        // geometry() is in holder coordinates: a 100×30 control at x 350 in a 400-wide holder ends
        // at 450, so it is cut.
        if (!holder->rect().contains(w->geometry()))
            cut << QStringLiteral("%1 (%2,%3 %4×%5 in %6's %7×%8)")
                       .arg(LayoutName(w))
                       .arg(w->x())
                       .arg(w->y())
                       .arg(w->width())
                       .arg(w->height())
                       .arg(LayoutName(holder))
                       .arg(holder->width())
                       .arg(holder->height());
        cut += CutControls(w);
    }
    return cut;
}

}  // namespace testsupport
