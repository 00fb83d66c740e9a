#pragma once
// The program's look: the platform's style, with titled frames drawn the way the
// windows were laid out for, the title sitting on the frame's top line rather than
// above it, so controls placed just under the title stay inside the frame.
#include <QHash>
#include <QProxyStyle>

class FrameStyle : public QProxyStyle {
public:
    explicit FrameStyle(QStyle* base = nullptr) : QProxyStyle(base) {}

    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* widget) const override;
    // The frame's line, where it is asked for: also for frames a style sheet colours;
    // the frame of a focused list, tree, grid or text box in the highlight colour.
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* widget) const override;
    // The menu bar's title the keys are on is highlighted, as the one of an open menu is.
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* widget) const override;
    // Alt alone opens the menu bar to the keys, as on the desktop the console comes from.
    int styleHint(StyleHint hint, const QStyleOption* opt = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* ret = nullptr) const override;
    // The style's own pictures are decoded from their image files once, not at every
    // window that shows one.
    QIcon standardIcon(StandardPixmap sp, const QStyleOption* opt = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    mutable QHash<int, QIcon> icons_;
};
