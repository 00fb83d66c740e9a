#pragma once
// The pointer as the user sees it once a command is over: no busy pointer left over the
// application (the platform's busy pointer, or any other pointer put over it) and none
// left on a window.
#include <QApplication>
#include <QCursor>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// Why the pointer is not the plain one; empty when it is.
inline QString PointerLeftBusy()
{
    QStringList why;
    if (const QCursor* c = QApplication::overrideCursor())
        why << (c->shape() == Qt::WaitCursor ? QStringLiteral("the busy pointer is left up")
                                             : QStringLiteral("a pointer of shape %1 is left over the application").arg(int(c->shape())));
    for (QWidget* w : QApplication::allWidgets())
        if (w->isVisible() && w->testAttribute(Qt::WA_SetCursor) &&
            (w->cursor().shape() == Qt::WaitCursor || w->cursor().shape() == Qt::BusyCursor))
            why << QStringLiteral("%1 keeps the busy pointer").arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                                                           : w->objectName());
    return why.join(QStringLiteral("; "));
}

}  // namespace testsupport
