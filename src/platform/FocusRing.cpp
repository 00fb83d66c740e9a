#include "platform/FocusRing.h"

#include <QEvent>
#include <QPainter>
#include <QPen>

namespace {
// Lies over the whole control, lets the mouse through and draws only while the
// control has the focus; the control's own repaint on a focus change repaints it.
class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget* control) : QWidget(control)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        control->installEventFilter(this);
        setGeometry(control->rect());
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            update();
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        if (!parentWidget()->hasFocus())
            return;
        QPainter p(this);
        QPen pen(QColor(0xff, 0xff, 0xff));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(rect().adjusted(3, 3, -4, -4));
        pen.setColor(QColor(0x1b, 0x4a, 0x86));
        pen.setDashOffset(1);
        p.setPen(pen);
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }
};
}  // namespace

void ShowFocusRing(QWidget* control) { new FocusRing(control); }
