#include "platform/input/FocusRing.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QPen>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>

#include <algorithm>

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
        raise();
        show();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            // Children laid over the control later (a picture, a caption) stay beneath it.
            raise();
            update();
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        if (!parentWidget()->hasFocus())
            return;
        // A dark line round the edge, with a light one inside it, plain over a picture
        // as over the window's grey.
        QPainter p(this);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x1b, 0x4a, 0x86), 2));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        p.setPen(QPen(QColor(0xff, 0xff, 0xff), 1));
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }
};

// The style draws a plain mark on these: a framed box, a list or a pane with the frame
// the program's style colours, a button with its caption, an option or check box, a tab.
bool StyleMarksPlainly(const QWidget* w)
{
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return box->hasFrame();
    // A button coloured by a style sheet is drawn by the sheet, with no more than a dotted
    // line for the focus.
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return (!button->text().isEmpty() || button->icon().isNull()) && button->styleSheet().isEmpty();
    // A picture in a scroll area covers the pane whose frame would show the focus: only a
    // list, tree, grid or text box keeps its frame in sight.
    if (qobject_cast<const QAbstractScrollArea*>(w))
        return qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
               qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QMdiArea*>(w);
    return qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w) || w->isWindow() ||
           // Parts of a control (a combo box's or a spin box's line box) are marked by it.
           (w->parentWidget() && w->parentWidget()->focusProxy() == w);
}
}  // namespace

void ShowFocusRing(QWidget* control)
{
    // Known by its type: a control may hold other children (a sub-window's system menu,
    // a picture), and findChild cannot tell a class without a meta-object from its base.
    const QObjectList& children = control->children();
    if (std::none_of(children.begin(), children.end(), [](QObject* c) { return dynamic_cast<FocusRing*>(c); }))
        new FocusRing(control);
}

void RingIfStyleMarksFaintly(QWidget* control)
{
    if (!StyleMarksPlainly(control))
        ShowFocusRing(control);
}
