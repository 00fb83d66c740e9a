#include "platform/widgets/FrameStyle.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>
#include <QStyleOptionGroupBox>
#include <QStyleOptionMenuItem>

namespace {
// A frame without a check box: the ones drawn here.
const QStyleOptionGroupBox* PlainFrame(QStyle::ComplexControl cc, const QStyleOptionComplex* opt)
{
    if (cc != QStyle::CC_GroupBox)
        return nullptr;
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(opt);
    if (!box || (box->subControls & QStyle::SC_GroupBoxCheckBox))
        return nullptr;
    return box;
}

constexpr int kTitleIndent = 6;  // pixels from the frame's left edge to its title
constexpr int kTitleGap = 2;     // blank beside the title where the line stops
}  // namespace

QRect FrameStyle::subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                                 const QWidget* widget) const
{
    const QStyleOptionGroupBox* box = PlainFrame(cc, opt);
    if (!box)
        return QProxyStyle::subControlRect(cc, opt, sc, widget);
    const QFontMetrics& fm = box->fontMetrics;
    const QRect label = box->text.isEmpty()
        ? QRect(box->rect.left() + kTitleIndent, box->rect.top(), 0, 0)
        : QRect(box->rect.left() + kTitleIndent + kTitleGap, box->rect.top(),
                fm.horizontalAdvance(box->text, int(box->text.size())) + 1, fm.height());
    switch (sc) {
    case SC_GroupBoxLabel:
        return label;
    case SC_GroupBoxFrame: {
        QRect r = box->rect;
        if (!box->text.isEmpty())
            r.setTop(label.center().y());
        return r;
    }
    default:
        return QProxyStyle::subControlRect(cc, opt, sc, widget);
    }
}

void FrameStyle::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                                    const QWidget* widget) const
{
    const QStyleOptionGroupBox* box = PlainFrame(cc, opt);
    if (!box) {
        QProxyStyle::drawComplexControl(cc, opt, p, widget);
        return;
    }
    const QRect label = proxy()->subControlRect(cc, opt, SC_GroupBoxLabel, widget);
    if (box->subControls & SC_GroupBoxFrame) {
        QStyleOptionFrame frame;
        frame.QStyleOption::operator=(*box);
        frame.rect = proxy()->subControlRect(cc, opt, SC_GroupBoxFrame, widget);
        p->save();
        // The line stops short of the title on both sides.
        if (!box->text.isEmpty())
            p->setClipRegion(QRegion(box->rect) - label.adjusted(-kTitleGap, 0, kTitleGap, 0));
        proxy()->drawPrimitive(PE_FrameGroupBox, &frame, p, widget);
        p->restore();
    }
    if ((box->subControls & SC_GroupBoxLabel) && !box->text.isEmpty()) {
        p->save();
        if (box->textColor.isValid())
            p->setPen(box->textColor);
        proxy()->drawItemText(p, label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, box->palette,
                              box->state & State_Enabled, box->text,
                              box->textColor.isValid() ? QPalette::NoRole : QPalette::WindowText);
        p->restore();
    }
}

void FrameStyle::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* widget) const
{
    // A list, tree, grid or text box with the focus says so by its frame, also while
    // nothing in it is current.
    if (pe == PE_Frame && (opt->state & State_HasFocus) && qobject_cast<const QAbstractScrollArea*>(widget)) {
        QProxyStyle::drawPrimitive(pe, opt, p, widget);
        p->save();
        p->setBrush(Qt::NoBrush);
        p->setPen(opt->palette.color(QPalette::Active, QPalette::Highlight));
        p->drawRect(opt->rect.adjusted(0, 0, -1, -1));
        p->restore();
        return;
    }
    if (pe != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(pe, opt, p, widget);
        return;
    }
    // An etched line around the rectangle given: a shadow line with a light one inside it.
    const QRect r = opt->rect;
    const QColor base = opt->palette.color(QPalette::Window);
    p->save();
    p->setBrush(Qt::NoBrush);
    p->setPen(base.darker(135));
    p->drawRect(r.adjusted(0, 0, -2, -2));
    p->setPen(base.lighter(115));
    p->drawRect(r.adjusted(1, 1, -1, -1));
    p->restore();
}

void FrameStyle::drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* widget) const
{
    // In keyboard mode the bar has the focus and a current title but no open menu; the
    // base style would draw that title as any other.
    if (ce == CE_MenuBarItem && (opt->state & State_Selected) && !(opt->state & State_Sunken) && widget &&
        widget->hasFocus()) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) {
            QStyleOptionMenuItem current = *item;
            current.state |= State_Sunken;
            QProxyStyle::drawControl(ce, &current, p, widget);
            return;
        }
    }
    QProxyStyle::drawControl(ce, opt, p, widget);
}

int FrameStyle::styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* widget, QStyleHintReturn* ret) const
{
    if (hint == SH_MenuBar_AltKeyNavigation)
        return 1;
    return QProxyStyle::styleHint(hint, opt, widget, ret);
}

QIcon FrameStyle::standardIcon(StandardPixmap sp, const QStyleOption* opt, const QWidget* widget) const
{
    // Pictures asked for with an option may depend on it; arrows that point back and
    // forth follow the layout direction.
    if (opt)
        return QProxyStyle::standardIcon(sp, opt, widget);
    const Qt::LayoutDirection direction = widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
    const int key = int(sp) * 2 + (direction == Qt::RightToLeft ? 1 : 0);
    auto it = icons_.constFind(key);
    if (it == icons_.cend())
        it = icons_.insert(key, QProxyStyle::standardIcon(sp, opt, widget));
    return *it;
}
