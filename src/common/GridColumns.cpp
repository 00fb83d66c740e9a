#include "common/GridColumns.h"

#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QFontMetricsF>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {
// The sum of a text's characters' own advances, in pixels. Shaping sets glyphs no
// further apart than that, and the width a text is measured at is its layout width
// rounded, so a text whose rounded sum is no wider than a width is no wider either. Texts
// whose width the sum does not bound (tabs, surrogates, marks, format characters) give
// infinity and are always measured.
class Advances {
public:
    explicit Advances(const QFont& font) : font_(font), metrics_(font), chars_(0x10000, -1) {}
    const QFont& font() const { return font_; }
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
    static bool fitsIn(double sum, int px) { return std::isfinite(sum) && qRound(sum) <= px; }

private:
    QFont font_;
    QFontMetricsF metrics_;
    std::vector<double> chars_;
};

Advances& advancesFor(const QFont& font)
{
    // A few fonts at a time (the windows' own).
    static std::vector<std::unique_ptr<Advances>> fonts;
    for (const auto& a : fonts)
        if (a->font() == font)
            return *a;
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
        if (std::isfinite(sum) && twips::fromPx(qRound(sum)) + 90 <= now)
            continue;
        const double wanted = twips::fromPx(FlexGrid::TextWidth(font, text)) + 90;
        if (wanted > now)
            grid->setColWidth(c, wanted);
    }
}

void WidenColumnsToTexts(FlexGrid* grid, int firstCol, int lastCol, const QWidget* fontWindow)
{
    const QFont font = fontWindow ? fontWindow->font() : grid->font();
    Advances& advances = advancesFor(font);
    std::vector<std::pair<double, QString>> texts;
    for (int c = firstCol; c <= lastCol && c < grid->Cols(); ++c) {
        texts.clear();
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
            QString text = grid->TextMatrix(r, c);
            texts.emplace_back(advances.sum(text), std::move(text));
        }
        // Widest sum first: measuring stops at the first text that cannot be wider than
        // the widest measured, and so can none after it.
        std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        int widest = 0;
        for (const auto& [sum, text] : texts) {
            if (Advances::fitsIn(sum, widest))
                break;
            widest = qMax(widest, FlexGrid::TextWidth(font, text));
        }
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
