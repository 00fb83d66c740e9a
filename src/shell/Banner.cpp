/*
 * Shows the banner by painting it into a pixmap of the widget's current size. render fills the
 * pixmap with a dark blue, draws the picture from the left, and only when stretched adds the
 * repeated slice and the right end. paintEvent draws what render returns.
 */
#include "shell/Banner.h"

#include "platform/widgets/Twips.h"

#include <QPainter>

BannerStrip::BannerStrip(const QPixmap& picture, bool stretched, QWidget* parent)
    : QWidget(parent), picture_(picture), stretched_(stretched)
{
    setFixedHeight(twips::toPx(810));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QPixmap BannerStrip::render() const
{
    QPixmap out(size());
    out.fill(QColor(0x1b, 0x4a, 0x86));
    QPainter p(&out);
    p.drawPixmap(0, 0, picture_);
    if (!stretched_ || picture_.isNull())
        return out;
    const int h = height();
    const int sliceX = twips::toPx(8850), sliceW = twips::toPx(300), endW = twips::toPx(4000);
    const double inner = twips::fromPx(width());
    const QRect slice(sliceX, 0, sliceW, picture_.height());
    // Tile i starts at 8850 + 300·i twips and is drawn only while it stays clear of the last 4000
    // twips. For example, at 14000 twips wide the limit is 10000, so tiles start at 9150, 9450 and
    // 9750. At most 10000 tiles are drawn.
    for (int i = 1; i <= 10000 && inner - 4000 > 8850 + 300.0 * i; ++i)
        p.drawPixmap(QRect(twips::toPx(8850 + 300.0 * i), 0, sliceW, h), picture_, slice);
    const QRect rightEnd(sliceX, 0, picture_.width() - sliceX, picture_.height());
    // The right end is stretched into the last 4000 twips, whatever its own width.
    p.drawPixmap(QRect(width() - endW, 0, endW, h), picture_, rightEnd);
    return out;
}

void BannerStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, render());
}
