#include "common/GridColumns.h"

#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Twips.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace gridcolumns {
// The sum of a text's characters' own advances, in pixels. Kerning sets glyphs closer;
// a ligature (fi, ffl) may set them a few 64ths of a pixel further apart, which the eighth of
// a pixel added covers. The width a text is measured at is its layout width rounded, so a
// text whose rounded sum is no wider than a width is no wider either. Texts whose width the
// sum does not bound (tabs, surrogates, marks, format characters) give infinity and are
// always measured.
class Advances {
public:
    explicit Advances(const QFont& font) : font_(font), metrics_(font), exact_(font), chars_(0x10000, -1)
    {
        std::fill(std::begin(advance64ths_), std::end(advance64ths_), -1);
        for (auto& row : kern64ths_)
            std::fill(std::begin(row), std::end(row), Unknown);
    }
    const QFont& font() const { return font_; }
    // The text's measured width in pixels (as FlexGrid::TextWidth measures it), each
    // distinct text measured once while the font is in use.
    int width(const QString& text)
    {
        // A code of capitals and digits is as wide as its characters' advances and the
        // kerning of each neighbouring pair make it, whatever the order: one code of each
        // such sum is measured. (Capitals and digits are joined by no common ligature.)
        if (const qint64 key = codeKey(text); key >= 0) {
            const auto known = codeWidths_.constFind(key);
            if (known != codeWidths_.cend())
                return *known;
            const int w = exact_.horizontalAdvance(text);
            codeWidths_.insert(key, w);
            return w;
        }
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
    // The width a code of capitals and digits is set at, in 64ths of a pixel, from its
    // characters' advances and its pairs' kerning, each measured once per font; -1 for
    // other texts.
    qint64 codeKey(const QString& text)
    {
        if (text.isEmpty())
            return -1;
        qint64 key = 0;
        int before = -1;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            const int c = u >= u'0' && u <= u'9' ? u - u'0' : u >= u'A' && u <= u'Z' ? 10 + (u - u'A') : -1;
            if (c < 0)
                return -1;
            if (advance64ths_[c] < 0)
                advance64ths_[c] = qRound64(metrics_.horizontalAdvance(ch) * 64);
            key += advance64ths_[c];
            if (before >= 0) {
                qint64& kern = kern64ths_[before][c];
                if (kern == Unknown)
                    kern = qRound64(metrics_.horizontalAdvance(QString(CodeChar(before)) + ch) * 64) -
                           advance64ths_[before] - advance64ths_[c];
                key += kern;
            }
            before = c;
        }
        // Lengths apart: the sum alone could meet another length's.
        return key < 0 ? -1 : (key << 8) | qMin<qint64>(text.size(), 255);
    }
    static QChar CodeChar(int c) { return QChar(char16_t(c < 10 ? u'0' + c : u'A' + (c - 10))); }
    static bool fitsIn(double sum, int px) { return std::isfinite(sum) && qRound(sum + 0.125) <= px; }

private:
    QFont font_;
    QFontMetricsF metrics_;
    QFontMetrics exact_;
    std::vector<double> chars_;
    QHash<QString, int> widths_;
    static constexpr qint64 Unknown = std::numeric_limits<qint64>::min();
    qint64 advance64ths_[36];
    qint64 kern64ths_[36][36];
    QHash<qint64, int> codeWidths_;  // by codeKey
};

std::shared_ptr<Advances> AdvancesFor(const QFont& font)
{
    // A few fonts at a time (the windows' own), the one used longest ago dropped first.
    static std::vector<std::shared_ptr<Advances>> fonts;
    for (auto it = fonts.begin(); it != fonts.end(); ++it)
        if ((*it)->font() == font) {
            std::rotate(it, it + 1, fonts.end());
            return fonts.back();
        }
    if (fonts.size() >= 4)
        fonts.erase(fonts.begin());
    fonts.push_back(std::make_shared<Advances>(font));
    return fonts.back();
}

// The widest of texts (each with its sum): the text of the largest sum is measured first,
// then only the texts whose sum could still make them wider than the widest measured.
template <class TextOf>
int Widest(Advances& advances, const std::vector<double>& sums, TextOf textOf)
{
    if (sums.empty())
        return 0;
    const size_t top = size_t(std::max_element(sums.begin(), sums.end()) - sums.begin());
    int widest = advances.width(textOf(top));
    for (size_t i = 0; i < sums.size(); ++i)
        if (i != top && !Advances::fitsIn(sums[i], widest))
            widest = qMax(widest, advances.width(textOf(i)));
    return widest;
}

void Widen(FlexGrid* grid, int col, int widest)
{
    const double wanted = twips::fromPx(widest) + 90;
    if (wanted > grid->ColWidth(col))
        grid->setColWidth(col, wanted);
}
}  // namespace gridcolumns

using namespace gridcolumns;

namespace {
Advances& advancesFor(const QFont& font) { return *AdvancesFor(font); }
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
        sums.clear();
        for (int r = first; r < grid->Rows(); ++r)
            sums.push_back(advances.sum(grid->TextRef(r, c)));
        Widen(grid, c, Widest(advances, sums, [&](size_t i) { return grid->TextRef(first + int(i), c); }));
    }
}

FillWidths::FillWidths(FlexGrid* grid, int firstCol, int lastCol, const QWidget* fontWindow)
    : grid_(grid), firstCol_(firstCol),
      advances_(AdvancesFor(fontWindow ? fontWindow->font() : grid->font())),
      columns_(size_t(qMax(0, qMin(lastCol, grid->Cols() - 1) - firstCol + 1)))
{
}

FillWidths::~FillWidths() = default;

void FillWidths::reserve(size_t rows)
{
    for (Column& column : columns_) {
        column.sums.reserve(rows);
        column.texts.reserve(rows);
    }
}

void FillWidths::see(int col, const QString& text)
{
    const int i = col - firstCol_;
    if (i < 0 || i >= int(columns_.size()))
        return;
    Column& column = columns_[size_t(i)];
    // A text like the last one seen in the column cannot make it wider.
    if (!column.texts.empty() && column.texts.back() == text)
        return;
    column.sums.push_back(advances_->sum(text));
    column.texts.push_back(text);
}

void FillWidths::seeRow(int row)
{
    for (size_t i = 0; i < columns_.size(); ++i) {
        Column& column = columns_[i];
        const QString& text = grid_->TextRef(row, firstCol_ + int(i));
        // A text like the one above it cannot make the column wider.
        if (!column.rows.empty() && grid_->TextRef(column.rows.back(), firstCol_ + int(i)) == text)
            continue;
        column.sums.push_back(advances_->sum(text));
        column.rows.push_back(row);
    }
}

void FillWidths::apply()
{
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Column& column = columns_[i];
        const int col = firstCol_ + int(i);
        Widen(grid_, col, Widest(*advances_, column.sums, [&](size_t k) {
                  return column.rows.empty() ? column.texts[k] : grid_->TextRef(column.rows[k], col);
              }));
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
