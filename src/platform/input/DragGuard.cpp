#include "platform/input/DragGuard.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

namespace {
bool IsMultiLineBox(const QWidget* w) { return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w); }

bool Holds(const QWidget* outer, const QWidget* inner) { return inner && (inner == outer || outer->isAncestorOf(inner)); }

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

// How long a drag may go on after the last button came up: the drop is told at the release,
// and the drag's loop ends with it.
constexpr int kAfterRelease = 250;
}  // namespace

bool DragGuard::timerMayAct(QWidget* w)
{
    // The only timer a multi-line box runs on itself is its scrolling while the mouse drags.
    if (!IsMultiLineBox(w))
        return true;
    if (Holds(w, dragOver_))
        return true;
    if ((QGuiApplication::mouseButtons() & Qt::LeftButton) && Holds(w, pressed_))
        return true;
    endGesture(w);
    return false;
}

void DragGuard::endGesture(QWidget* box)
{
    auto* plain = qobject_cast<QPlainTextEdit*>(box);
    auto* rich = qobject_cast<QTextEdit*>(box);
    QWidget* viewport = static_cast<QAbstractScrollArea*>(box)->viewport();
    const QTextCursor kept = plain ? plain->textCursor() : rich->textCursor();
    // At the caret, inside the box: the release places the caret where it already is.
    QPoint at = (plain ? plain->cursorRect() : rich->cursorRect()).center();
    at.setX(qBound(0, at.x(), qMax(0, viewport->width() - 1)));
    at.setY(qBound(0, at.y(), qMax(0, viewport->height() - 1)));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    if (plain)
        plain->setTextCursor(kept);
    else if (rich)
        rich->setTextCursor(kept);
}

void DragGuard::noted(QObject* receiver, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (receiver->isWidgetType())
            pressed_ = static_cast<QWidget*>(receiver);
        break;
    case QEvent::MouseButtonRelease:
        if (QGuiApplication::mouseButtons() == Qt::NoButton && !drags_.isEmpty())
            QTimer::singleShot(kAfterRelease, qApp, [this] { cancelDragsWithoutButton(); });
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (receiver->isWidgetType())
            dragOver_ = static_cast<QWidget*>(receiver);
        break;
    case QEvent::DragLeave:
    case QEvent::Drop:
        if (receiver == dragOver_)
            dragOver_ = nullptr;
        break;
    case QEvent::ChildAdded: {
        // A drag is made by the control it leaves (a box, a list) as a child of it, and
        // runs at once; what it is shows once it is made.
        QObject* child = static_cast<QChildEvent*>(e)->child();
        if (receiver->isWidgetType() && child && !child->isWidgetType() &&
            (qobject_cast<QAbstractScrollArea*>(receiver) || qobject_cast<QLineEdit*>(receiver)))
            checkDragSoon(child);
        break;
    }
    default: break;
    }
}

void DragGuard::checkDragSoon(QObject* child)
{
    const int level = LoopLevel();
    QPointer<QObject> made(child);
    QTimer::singleShot(0, qApp, [this, made, level] {
        auto* drag = qobject_cast<QDrag*>(made.data());
        // Over already (its loop has ended), or not a drag.
        if (!drag || LoopLevel() <= level)
            return;
        if (QGuiApplication::mouseButtons() == Qt::NoButton) {
            QDrag::cancel();
            return;
        }
        drags_.removeIf([](const Running& r) { return r.drag.isNull(); });
        drags_.append({drag, level});
    });
}

void DragGuard::cancelDragsWithoutButton()
{
    drags_.removeIf([](const Running& r) { return r.drag.isNull(); });
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    for (const Running& r : std::as_const(drags_))
        if (LoopLevel() > r.level) {
            QDrag::cancel();
            break;
        }
    drags_.clear();
}
