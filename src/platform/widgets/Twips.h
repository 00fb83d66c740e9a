#pragma once
// Sizes and positions are given in twips; 15 twips make one pixel at 96 dpi.
#include <QRect>
#include <QWidget>
#include <QtMath>

namespace twips {
constexpr double kPerPixel = 15.0;
inline int toPx(double tw) { return qRound(tw / kPerPixel); }
inline double fromPx(int px) { return px * kPerPixel; }
inline QRect rect(double left, double top, double width, double height)
{
    return QRect(toPx(left), toPx(top), toPx(width), toPx(height));
}
// Places a control by its twips geometry.
inline void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(rect(left, top, width, height));
}
// Gives a control its name (the name it is found by) and, with Placed, its twips geometry.
template <class T>
T* Named(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}
template <class T>
T* Placed(T* w, const QString& name, double left, double top, double width, double height)
{
    place(Named(w, name), left, top, width, height);
    return w;
}
}  // namespace twips
