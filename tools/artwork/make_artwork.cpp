// Draws the console's pictures: the banner strip, the login window's background and
// buttons, the program icon and the main window's background MDI.BMP.
// Build and run with make_artwork.sh; the outputs are committed under assets/.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {
// Three brand colours shared by the mark, the banner, the login background and the main
// background; the plain QColor values elsewhere are one-off shades.
const QColor kDeep(0x1b, 0x4a, 0x86);
const QColor kBlue(0x2e, 0x6d, 0xb4);
const QColor kTeal(0x2a, 0x9d, 0x8f);
const QString kSans = QStringLiteral("Noto Sans CJK SC");

// Builds every font used here from the one CJK family, with the size in pixels rather than points,
// so text comes out the same size whatever the screen DPI; weight takes a QFont::Weight value
// passed as an int.
QFont font(int px, int weight = QFont::Normal, double spacing = 0)
{
    QFont f(kSans);
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    // A spacing of zero keeps the font's own letter spacing; any other value adds that many pixels
    // after each character.
    if (spacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    // Asks for unhinted outlines so glyphs are not snapped to the pixel grid at these small,
    // antialiased sizes.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Premultiplied ARGB cleared to transparent, so any corner that is not painted, such as outside a
// rounded rect, stays see-through in the PNG.
QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The product mark: a rounded square holding a roof over a threshold.
void drawMark(QPainter& p, const QRectF& box, bool onDark)
{
    // Every size below is a fraction of the box width, so the box is taken to be square and the
    // height is ignored; with s = 34 the corner radius is 6.8 and the strokes are about 3.2 wide.
    const double s = box.width();
    // save and restore undo the translation, pen and brush, so callers keep drawing in their own
    // coordinates afterwards.
    p.save();
    p.translate(box.topLeft());
    p.setPen(Qt::NoPen);
    if (onDark) {
        p.setBrush(QColor(255, 255, 255, 235));
    } else {
        QLinearGradient g(0, 0, s, s);
        g.setColorAt(0, kBlue);
        g.setColorAt(1, kDeep);
        p.setBrush(g);
    }
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.2, s * 0.2);
    QPainterPath roof;
    // Roof from (0.2s, 0.56s) up to (0.5s, 0.26s) and back down, an even chevron; with s = 34 the
    // apex is at (17, 8.84).
    roof.moveTo(s * 0.2, s * 0.56);
    roof.lineTo(s * 0.5, s * 0.26);
    roof.lineTo(s * 0.8, s * 0.56);
    p.setPen(QPen(onDark ? kDeep : QColor(Qt::white), s * 0.095, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roof);
    // The threshold's colour depends on the background: teal on the white square, a pale teal on
    // the blue gradient.
    p.setPen(QPen(onDark ? kTeal : QColor(0x9f, 0xe3, 0xd9), s * 0.095, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.34, s * 0.76), QPointF(s * 0.66, s * 0.76));
    p.restore();
}

// 857 x 54: logo on the left, a plain stretch from x 590 (its 20-pixel slice is
// repeated to any width), ornaments that close the strip on the right.
QImage banner()
{
    // plainFrom marks where the banner becomes plain, so a 20-pixel slice from there can be
    // repeated to stretch it; the ornaments must stay right of plainFrom + 40.
    const int w = 857, h = 54, plainFrom = 590;
    QImage img = blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0x24, 0x5b, 0x9e));
    g.setColorAt(1, kDeep);
    p.fillRect(img.rect(), g);
    // A 3-pixel teal line along the bottom edge and a faint white line on the top row.
    p.fillRect(0, h - 3, w, 3, kTeal);
    p.fillRect(0, 0, w, 1, QColor(255, 255, 255, 40));

    drawMark(p, QRectF(14, 9, 34, 34), true);

    p.setPen(Qt::white);
    p.setFont(font(24, QFont::Bold, 0.5));
    p.drawText(QRectF(58, 4, 130, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ortavo"));
    p.setPen(QColor(255, 255, 255, 90));
    p.drawLine(QPointF(160, 15), QPointF(160, 39));
    p.setPen(QColor(0xe4, 0xee, 0xfa));
    p.setFont(font(15, QFont::Medium, 1));
    p.drawText(QRectF(172, 5, 300, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("物业管理信息系统"));
    p.setPen(QColor(0xb9, 0xd0, 0xec));
    p.setFont(font(11, QFont::Normal, 0.5));
    p.drawText(QRectF(172, 27, 300, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("系统设置 · Quillon"));

    // Right end: soft rings and a wordmark; nothing before plainFrom + 40.
    p.setClipRect(QRect(plainFrom + 40, 0, w - plainFrom - 40, h - 3));
    p.setBrush(Qt::NoBrush);
    // Five rings centred below the strip at (817, 64), with radii 40 to 144 and alpha rising from
    // 22 to 46, so only their upper arcs show.
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 22 + 6 * i), 1.4));
        p.drawEllipse(QPointF(w - 40, h + 10), 40 + 26 * i, 40 + 26 * i);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2a, 0x9d, 0x8f, 120));
    p.drawEllipse(QPointF(w - 46, 16), 4, 4);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(QPointF(w - 30, 28), 2.5, 2.5);
    // Clipping is switched off before the label, so the label, right-aligned to end at x 817, is
    // drawn in full.
    p.setClipping(false);
    p.setPen(QColor(255, 255, 255, 170));
    p.setFont(font(11, QFont::DemiBold, 3));
    p.drawText(QRectF(w - 300, 16, 260, 22), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("SETTINGS CONSOLE"));
    return img;
}

// 341 x 228, the login window's own size.
QImage loginBackground()
{
    const int w = 341, h = 228;
    QImage img = blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 0, 0, h);
    body.setColorAt(0, QColor(0xff, 0xff, 0xff));
    body.setColorAt(0.3, QColor(0xf3, 0xf7, 0xfc));
    body.setColorAt(1, QColor(0xe1, 0xeb, 0xf7));
    p.fillRect(img.rect(), body);

    // Gentle waves in the lower right: (start, first control y, second control y, end y) of each.
    const struct { double from, c1, c2, end; QColor colour; } waves[] = {
        {0.35, 40, 10, 70, QColor(0x2e, 0x6d, 0xb4, 26)},
        {0.55, 25, 5, 38, QColor(0x2a, 0x9d, 0x8f, 30)},
    };
    // Each wave rises from the bottom edge at from × w to the right edge at h − end; for the first
    // wave that is x 119.35 to (341, 158), with controls at x 208.01 and 285.59, and it closes
    // along the bottom.
    for (const auto& wv : waves) {
        QPainterPath wave;
        wave.moveTo(w * wv.from, h);
        const double span = 1.0 - wv.from;
        wave.cubicTo(w * (wv.from + span * 0.4), h - wv.c1, w * (wv.from + span * 0.75), h - wv.c2, w, h - wv.end);
        wave.lineTo(w, h);
        wave.closeSubpath();
        p.fillPath(wave, wv.colour);
    }

    // Header: mark, name, caption, accent rule.
    drawMark(p, QRectF(16, 14, 30, 30), false);

    p.setPen(kDeep);
    p.setFont(font(22, QFont::Bold, 0.4));
    p.drawText(QRectF(54, 8, 120, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ortavo"));
    p.setPen(QColor(0x5a, 0x6b, 0x80));
    p.setFont(font(11, QFont::Normal, 1));
    p.drawText(QRectF(55, 33, 240, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("物业管理信息系统 · 系统设置"));

    // The accent line fades from deep blue through teal at 70% to fully transparent at the right
    // edge, three pixels high from y 58.
    QLinearGradient rule(0, 0, w, 0);
    rule.setColorAt(0, kDeep);
    rule.setColorAt(0.7, kTeal);
    rule.setColorAt(1, QColor(0x2a, 0x9d, 0x8f, 0));
    p.fillRect(QRectF(0, 58, w, 3), rule);

    // Frame of the borderless window.
    p.setPen(QPen(QColor(0x7f, 0x9c, 0xc2), 1));
    p.setBrush(Qt::NoBrush);
    // Half-pixel offsets place the 1-pixel pen on the centres of the outermost pixels, so the
    // frame is sharp and stays inside the image.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return img;
}

// The two picture buttons of the login window, 67 x 27, in three states.
QImage button(const QString& text, bool primary, int state)
{
    const int w = 67, h = 27;
    QImage img = blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r(0.5, 0.5, w - 1, h - 1);
    QColor top = primary ? QColor(0x3a, 0x7c, 0xc6) : QColor(0xfd, 0xfe, 0xff);
    QColor bottom = primary ? kDeep : QColor(0xdf, 0xe7, 0xf1);
    // State 0 is normal, 1 is hover and 2 is pressed; any other value draws the normal look.
    if (state == 1) {  // hover
        top = top.lighter(112);
        bottom = bottom.lighter(112);
    } else if (state == 2) {  // pressed
        // Pressing swaps the gradient so it runs dark to light, and the text below moves down 1
        // pixel, which makes the button look pushed in.
        std::swap(top, bottom);
    }
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(primary ? QColor(0x17, 0x3f, 0x73) : QColor(0x98, 0xab, 0xc4), 1));
    p.drawRoundedRect(r, 4, 4);
    p.setPen(primary ? Qt::white : QColor(0x2b, 0x3a, 0x4d));
    p.setFont(font(13, QFont::Medium, 4));
    p.drawText(QRectF(2, state == 2 ? 1 : 0, w, h), Qt::AlignCenter, text);
    return img;
}

// A 64-pixel icon, the mark inset by 2 pixels on every side and drawn on its blue gradient.
QImage icon()
{
    const int s = 64;
    QImage img = blank(s, s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawMark(p, QRectF(2, 2, s - 4, s - 4), false);
    return img;
}

// The main window's background, stretched to its client area at every resize.
QImage background()
{
    const int w = 1600, h = 1000;
    // Opaque RGB32 with no clear, because the first fill covers every pixel.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(0xf4, 0xf8, 0xfc));
    g.setColorAt(0.55, QColor(0xe3, 0xec, 0xf6));
    g.setColorAt(1, QColor(0xcf, 0xde, 0xee));
    p.fillRect(img.rect(), g);

    // The gradient fades from col at the centre to the same colour at alpha 0 at radius r; with
    // the default pad spread, everything outside r gets the transparent stop, so filling the whole
    // image only tints the disc.
    auto glow = [&](QPointF c, double r, QColor col) {
        QRadialGradient rg(c, r);
        rg.setColorAt(0, col);
        col.setAlpha(0);
        rg.setColorAt(1, col);
        p.fillRect(img.rect(), rg);
    };
    glow(QPointF(w * 0.82, h * 0.18), 520, QColor(255, 255, 255, 150));
    glow(QPointF(w * 0.15, h * 0.9), 480, QColor(0x2a, 0x9d, 0x8f, 28));

    p.setBrush(Qt::NoBrush);
    // Nine rings centred outside the image at (1660, 1120), with radii 380 to 940 and alpha 14 to
    // 30, showing as arcs across the lower right.
    for (int i = 0; i < 9; ++i) {
        p.setPen(QPen(QColor(0x2e, 0x6d, 0xb4, 14 + i * 2), 2));
        p.drawEllipse(QPointF(w + 60, h + 120), 380 + 70 * i, 380 + 70 * i);
    }

    // Wordmark in the lower right corner.
    QPainterPath roof;
    // A large, faint copy of the mark's roof and threshold without its square, with the apex at
    // (1112, 818).
    roof.moveTo(w - 520, h - 150);
    roof.lineTo(w - 488, h - 182);
    roof.lineTo(w - 456, h - 150);
    p.setPen(QPen(QColor(0x1b, 0x4a, 0x86, 70), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(roof);
    p.setPen(QPen(QColor(0x2a, 0x9d, 0x8f, 80), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w - 503, h - 131), QPointF(w - 473, h - 131));
    p.setPen(QColor(0x1b, 0x4a, 0x86, 70));
    p.setFont(font(64, QFont::Bold, 2));
    p.drawText(QRectF(w - 440, h - 215, 400, 90), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ortavo"));
    p.setPen(QColor(0x1b, 0x4a, 0x86, 60));
    p.setFont(font(24, QFont::Normal, 8));
    p.drawText(QRectF(w - 520, h - 115, 480, 40), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("物业管理信息系统"));
    return img;
}

// Reports the failed path and returns false instead of stopping, so main still tries every other
// output.
bool save(const QImage& img, const QString& path, const char* format)
{
    if (img.save(path, format))
        return true;
    qWarning("cannot write %s", qPrintable(path));
    return false;
}
}  // namespace

int main(int argc, char* argv[])
{
    // QGuiApplication has to exist before any QFont or text drawing is used.
    QGuiApplication app(argc, argv);
    // The first argument, if given, is the output folder; otherwise it is a relative assets folder
    // in the working directory.
    const QString assets = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets");
    // mkpath also creates the assets folder itself, which MDI.BMP needs.
    QDir().mkpath(assets + QStringLiteral("/pictures"));
    const QString pics = assets + QStringLiteral("/pictures/");
    bool ok = save(banner(), pics + QStringLiteral("banner.png"), "PNG");
    ok &= save(loginBackground(), pics + QStringLiteral("login.png"), "PNG");
    // The empty suffix gives the normal-state file names, such as login-ok.png beside
    // login-ok-hover.png.
    const char* states[] = {"", "-hover", "-pressed"};
    for (int s = 0; s < 3; ++s) {
        ok &= save(button(QStringLiteral("登录"), true, s), pics + QStringLiteral("login-ok%1.png").arg(QLatin1String(states[s])), "PNG");
        ok &= save(button(QStringLiteral("取消"), false, s), pics + QStringLiteral("login-cancel%1.png").arg(QLatin1String(states[s])), "PNG");
    }
    ok &= save(icon(), pics + QStringLiteral("quillon.png"), "PNG");
    // 24-bit BMP, as the suite's programs expect.
    ok &= save(background().scaled(1280, 800, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888), assets + QStringLiteral("/MDI.BMP"), "BMP");
    // The exit code is 1 if any file failed to save.
    return ok ? 0 : 1;
}
