#include "common/GridColumns.h"

#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {
// The sum of a text's characters' own advances, in pixels. Kerning sets glyphs closer;
// a ligature (fi, ffl) may set them a few 64ths of a pixel further apart, which the eighth of
// a pixel added covers. The width a text is measured at is its layout width rounded, so a
// text whose rounded sum is no wider than a width is no wider either. Texts whose width the
// sum does not bound (tabs, surrogates, marks, format characters) give infinity and are
// always measured.
class Advances {
public:
    explicit Advances(const QFont& font) : font_(font), metrics_(font), exact_(font), chars_(0x10000, -1) {}
    const QFont& font() const { return font_; }
    // The text's measured width in pixels (as FlexGrid::TextWidth measures it), each
    // distinct text measured once while the font is in use.
    int width(const QString& text)
    {
        const auto known = widths_.constFind(text);
        if (known != widths_.cend())
            return *known;
        if (widths_.size() >= 100000)
            widths_.clear();
        const int w = exact_.horizontalAdvance(text);
        widths_.insert(text, w);
        return w;
    }
    double sum(const QString& text)
    {
        double sum = 0;
        for (const QChar c : text) {
            double& a = chars_[c.unicode()];
            if (a < 0)
                a = c == QLatin1Char('\t') || c.isSurrogate() || c.isMark() || c.category() == QChar::Other_Format
                        ? std::numeric_limits<double>::infinity()
                        : qMax<qreal>(metrics_.horizontalAdvance(c), 0);
            sum += a;
        }
        return sum;
    }
    static bool fitsIn(double sum, int px) { return std::isfinite(sum) && qRound(sum + 0.125) <= px; }

private:
    QFont font_;
    QFontMetricsF metrics_;
    QFontMetrics exact_;
    std::vector<double> chars_;
    QHash<QString, int> widths_;
};

Advances& advancesFor(const QFont& font)
{
    // A few fonts at a time (the windows' own), the one used longest ago dropped first.
    static std::vector<std::unique_ptr<Advances>> fonts;
    for (auto it = fonts.begin(); it != fonts.end(); ++it)
        if ((*it)->font() == font) {
            std::rotate(it, it + 1, fonts.end());
            return *fonts.back();
        }
    if (fonts.size() >= 4)
        fonts.erase(fonts.begin());
    fonts.push_back(std::make_unique<Advances>(font));
    return *fonts.back();
}
}  // namespace

void WidenColumnsToRow(FlexGrid* grid, int row, int firstCol, int lastCol, const QWidget* fontWindow)
{
    const QFont font = fontWindow ? fontWindow->font() : grid->font();
    Advances& advances = advancesFor(font);
    for (int c = firstCol; c <= lastCol && c < grid->Cols(); ++c) {
        const QString text = grid->TextMatrix(row, c);
        const double now = grid->ColWidth(c);
        // Most texts of a long list are plainly narrower than their column: not measured.
        const double sum = advances.sum(text);
        if (std::isfinite(sum) && twips::fromPx(qRound(sum + 0.125)) + 90 <= now)
            continue;
        const double wanted = twips::fromPx(advances.width(text)) + 90;
        if (wanted > now)
            grid->setColWidth(c, wanted);
    }
}

void WidenColumnsToTexts(FlexGrid* grid, int firstCol, int lastCol, const QWidget* fontWindow)
{
    const QFont font = fontWindow ? fontWindow->font() : grid->font();
    Advances& advances = advancesFor(font);
    const int first = grid->FixedRows();
    std::vector<double> sums;
    for (int c = firstCol; c <= lastCol && c < grid->Cols(); ++c) {
        // The text of the widest sum is measured first; after it only the texts whose sum
        // could still make them wider than the widest measured.
        sums.clear();
        int top = -1;
        for (int r = first; r < grid->Rows(); ++r) {
            sums.push_back(advances.sum(grid->TextMatrix(r, c)));
            if (top < 0 || sums.back() > sums[size_t(top - first)])
                top = r;
        }
        int widest = top < 0 ? 0 : advances.width(grid->TextMatrix(top, c));
        for (int r = first; r < grid->Rows(); ++r)
            if (r != top && !Advances::fitsIn(sums[size_t(r - first)], widest))
                widest = qMax(widest, advances.width(grid->TextMatrix(r, c)));
        const double wanted = twips::fromPx(widest) + 90;
        if (wanted > grid->ColWidth(c))
            grid->setColWidth(c, wanted);
    }
}

void WidenColumnsToRowReaching(FlexGrid* grid, int row, int firstCol, int lastCol, const QWidget* fontWindow)
{
    const QFont font = fontWindow ? fontWindow->font() : grid->font();
    for (int c = firstCol; c <= lastCol && c < grid->Cols(); ++c) {
        const QString t = grid->TextMatrix(row, c);
        const double now = grid->ColWidth(c);
        if (twips::fromPx(FlexGrid::TextWidthBound(font, t)) < now)
            continue;
        const double text = twips::fromPx(FlexGrid::TextWidth(font, t));
        if (text >= now)
            grid->setColWidth(c, text + 100);
    }
}
