// The sheet model: cells, rows and columns, their styles, and the sheet part written out.
#include "platform/workbook/WorkbookInternal.h"

#include <cmath>

namespace platform {

namespace xlsx {

// Linear search that returns the value of the first attribute with this name, or nullptr.
const std::string* findAttr(const Attrs& attrs, std::string_view name)
{
    for (const auto& [k, v] : attrs)
        if (k == name)
            return &v;
    return nullptr;
}

// Replaces the first attribute with this name in place, keeping its position, or appends a new one
// at the end.
void putAttr(Attrs& attrs, std::string_view name, std::string value)
{
    for (auto& [k, v] : attrs)
        if (k == name) {
            v = std::move(value);
            return;
        }
    attrs.emplace_back(std::string(name), std::move(value));
}

// Removes every attribute with this name, not just the first.
void dropAttr(Attrs& attrs, std::string_view name)
{
    attrs.erase(std::remove_if(attrs.begin(), attrs.end(),
                               [&](const auto& a) { return a.first == name; }),
                attrs.end());
}

// Writes each pair as a space, the name, = and the quoted value. The value is escaped for &, < and
// ", while names are written unescaped.
void appendAttrs(std::string& out, const Attrs& attrs)
{
    for (const auto& [k, v] : attrs) {
        out += ' ';
        out += k;
        out += "=\"";
        for (char c : v) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
            }
        }
        out += '"';
    }
}

double rowHeightFor(double fontSize)
{
    // Takes 1.3 times the font size, rounds it up to a multiple of 0.75 points, and never goes
    // below kDefaultRowHeight. For size 20: 26 / 0.75 = 34.67, which rounds up to 35, and 35 ×
    // 0.75 = 26.25.
    double h = std::ceil(fontSize * 1.3 / 0.75) * 0.75;
    return std::max(kDefaultRowHeight, h);
}

}  // namespace xlsx

// ------------------------------------------------------------ cell ranges

CellRange CellRange::block(int row1, int col1, int row2, int col2)
{
    // Sorts the corners, so block(5, 4, 2, 1) gives rows 2 to 5 and columns 1 to 4.
    return {std::min(row1, row2), std::min(col1, col2), std::max(row1, row2), std::max(col1, col2)};
}

// Accepts one cell name, or two names around a colon, after trimming. Corners may come in either
// order because block sorts them, so C5:A1 gives A1:C5.
CellRange CellRange::parse(const QString& name)
{
    const std::string s = name.trimmed().toStdString();
    auto colon = s.find(':');
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    bool ok = false;
    if (colon == std::string::npos) {
        ok = parseCellName(s, r1, c1);
        r2 = r1;
        c2 = c1;
    } else {
        ok = parseCellName(std::string_view(s).substr(0, colon), r1, c1)
            && parseCellName(std::string_view(s).substr(colon + 1), r2, c2);
    }
    if (!ok)
        fail(QStringLiteral("无效的单元格名称“%1”").arg(name));
    return block(r1, c1, r2, c2);
}

// A one-cell range prints as a single name, and a multi-cell range prints as two names joined by a
// colon.
QString CellRange::name() const
{
    std::string out;
    appendCellName(out, firstRow, firstCol);
    if (lastRow != firstRow || lastCol != firstCol) {
        out += ':';
        appendCellName(out, lastRow, lastCol);
    }
    return QString::fromStdString(out);
}

QString columnLetters(int col)
{
    std::string out;
    appendColumn(out, col);
    return QString::fromStdString(out);
}

// Numbers use numberText, the same formatting that cells are stored with. An empty value gives an
// empty string.
QString CellValue::text() const
{
    if (auto d = std::get_if<double>(&v))
        return QString::fromStdString(numberText(*d));
    if (auto s = std::get_if<QString>(&v))
        return *s;
    if (auto b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return {};
}

// ------------------------------------------------------------ worksheet

void Worksheet::Impl::applyStyle(const CellRange& range, const StyleChange& ch)
{
    // Each distinct old style index is derived only once per call through the cache. Cells that
    // shared a style therefore end up sharing one new index, instead of each creating its own.
    checkRange(range);
    std::unordered_map<uint32_t, uint32_t> cache;
    auto derive = [&](uint32_t xf) {
        auto it = cache.find(xf);
        if (it != cache.end())
            return it->second;
        uint32_t n = styles->derive(xf, ch);
        cache.emplace(xf, n);
        return n;
    };
    if (range.wholeRows()) {
        // Each row of a whole-row range is created in rows, hence the cap.
        if (range.rowCount() > 100000)
            fail(QStringLiteral("单元格区域过大"));
        for (int r = range.firstRow; r <= range.lastRow; ++r) {
            Row& row = rows[r];
            // A row without customFormat has no row style of its own, so its new style is derived
            // from index 0. customFormat is then set, so writeSheetData writes the row's s
            // attribute.
            row.style = derive(row.customFormat ? row.style : 0);
            row.customFormat = true;
            for (Cell& c : row.cells)
                c.style = derive(c.style);
        }
    } else {
        // Range that does not span whole rows: forEachCell applies the derived style to the
        // range's cells.
        forEachCell(range, [&](Cell& c) { c.style = derive(c.style); });
    }
    // Rows grow only for a font size larger than style 0's font, and heights are never reduced
    // here. Rows marked customHeight are left alone. With size 20, ht becomes 26.25 unless it is
    // already 26.25 or more. rows[r] creates any missing row so that it can carry ht.
    if (ch.font && ch.font->size && *ch.font->size > styles->fontSize(0)) {
        const std::string ht = numberText(rowHeightFor(*ch.font->size));
        for (int r = range.firstRow; r <= range.lastRow; ++r) {
            Row& row = rows[r];
            const std::string* custom = findAttr(row.attrs, "customHeight");
            if (custom && (*custom == "1" || *custom == "true"))
                continue;
            const std::string* old = findAttr(row.attrs, "ht");
            if (!old || std::strtod(old->c_str(), nullptr) < rowHeightFor(*ch.font->size))
                putAttr(row.attrs, "ht", ht);
        }
    }
    dirty = true;
}

CellValue Worksheet::Impl::valueOf(const Cell& c) const
{
    switch (c.kind) {
    case Kind::Empty: return {};
    case Kind::Number: return {std::strtod(c.data.c_str(), nullptr)};
    case Kind::Text: return {QString::fromStdString(c.data)};
    case Kind::Bool: return {c.data == "1"};
    case Kind::Raw: break;
    }
    // Raw data is split at its two \1 separators. The first field is the t value, the extra
    // attributes in the middle are ignored, and the rest is the child XML, wrapped in a dummy <c>
    // so that it parses as one element.
    auto p1 = c.data.find('\1');
    auto p2 = c.data.find('\1', p1 + 1);
    std::string type = c.data.substr(0, p1);
    std::string content = "<c>" + c.data.substr(p2 + 1) + "</c>";
    pugi::xml_document d;
    d.load_buffer(content.data(), content.size(), kParseFlags);
    pugi::xml_node root = d.document_element();
    // Inline rich text is joined the same way as shared strings.
    if (type == "inlineStr") {
        QString s;
        for (pugi::xml_node n : child(root, "is").children()) {
            std::string_view ln = localName(n.name());
            if (ln == "t")
                s += QString::fromUtf8(n.text().get());
            else if (ln == "r")
                s += QString::fromUtf8(child(n, "t").text().get());
        }
        return {s};
    }
    pugi::xml_node v = child(root, "v");
    if (!v)
        return {};
    // Shared-string indices are resolved through the sharedString callback. Without one, the text
    // is empty.
    if (type == "s")
        return {sharedString ? sharedString(v.text().as_int()) : QString()};
    if (type == "b")
        return {v.text().as_bool()};
    // Formula strings, errors and date cells come back as their literal text. Any other type,
    // including n or an untyped formula cell, is read as a number.
    if (type == "str" || type == "e" || type == "d")
        return {QString::fromUtf8(v.text().get())};
    return {v.text().as_double()};
}

// Serializes doc with a marker text node inside the emptied sheetData, after rebuilding dimension
// and temporarily inserting cols and mergeCells. It then splices writeSheetData's rows in place of
// the marker. The temporary nodes are removed again, so doc stays as load left it and serialize
// can run more than once.
std::string Worksheet::Impl::serialize()
{
    pugi::xml_node root = doc.document_element();
    pugi::xml_node sheetData = child(root, "sheetData");

    // Used range for the dimension.
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    // rows is ordered, so the first row with any cell sets r1 and the last sets r2, while the
    // columns take the minimum and maximum over all cells. Unlike usedRange, empty unstyled cells
    // count here and merges do not.
    for (const auto& [r, row] : rows)
        for (const Cell& c : row.cells) {
            if (!r1) {
                r1 = r;
                c1 = c.col;
            }
            r2 = r;
            c1 = std::min(c1, c.col);
            c2 = std::max(c2, c.col);
        }
    std::string dim;
    if (!r1)
        dim = "A1";
    else
        dim = CellRange::block(r1, c1, r2, c2).name().toStdString();
    pugi::xml_node dimension = child(root, "dimension");
    // A new dimension goes right after sheetPr, or first if there is none, to keep the schema's
    // element order.
    if (!dimension) {
        pugi::xml_node sheetPr = child(root, "sheetPr");
        dimension = sheetPr ? root.insert_child_after((pfx + "dimension").c_str(), sheetPr)
                            : root.prepend_child((pfx + "dimension").c_str());
    }
    setAttr(dimension, "ref", dim);

    pugi::xml_node colsNode;
    if (!cols.empty()) {
        // Spans are sorted by min so that setColumnWidth's appended entries come out in column
        // order.
        std::sort(cols.begin(), cols.end(),
                  [](const ColInfo& a, const ColInfo& b) { return a.min < b.min; });
        colsNode = root.insert_child_before((pfx + "cols").c_str(), sheetData);
        for (const ColInfo& c : cols) {
            pugi::xml_node n = colsNode.append_child((pfx + "col").c_str());
            n.append_attribute("min") = c.min;
            n.append_attribute("max") = c.max;
            for (const auto& [k, v] : c.attrs)
                n.append_attribute(k.c_str()) = v.c_str();
        }
    }
    pugi::xml_node mergeNode;
    if (!mergeList.empty()) {
        // mergeCells must follow sheetData and any of these elements in the schema order. It is
        // inserted after the last of them present, for example after autoFilter if the sheet has
        // one.
        static const std::set<std::string_view> before = {
            "sheetData", "sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios",
            "autoFilter", "sortState", "dataConsolidate", "customSheetViews"};
        pugi::xml_node after = sheetData;
        for (pugi::xml_node n = sheetData.next_sibling(); n; n = n.next_sibling())
            if (n.type() == pugi::node_element && before.count(localName(n.name())))
                after = n;
        mergeNode = root.insert_child_after((pfx + "mergeCells").c_str(), after);
        mergeNode.append_attribute("count") = unsigned(mergeList.size());
        for (const CellRange& m : mergeList)
            mergeNode.append_child((pfx + "mergeCell").c_str()).append_attribute("ref") =
                m.name().toStdString().c_str();
    }

    // A text node whose position in the serialized text marks where the generated rows go.
    static const std::string placeholder = "\x7fsheet-data\x7f";
    pugi::xml_node mark = sheetData.append_child(pugi::node_pcdata);
    mark.set_value(placeholder.c_str());
    std::string text = docText(doc);
    sheetData.remove_child(mark);
    if (colsNode)
        root.remove_child(colsNode);
    if (mergeNode)
        root.remove_child(mergeNode);

    // A declaration is added if doc has none.
    if (doc.first_child().type() != pugi::node_declaration)
        text.insert(0, kXmlDecl);
    auto pos = text.find(placeholder);
    if (pos == std::string::npos)
        fail(QStringLiteral("无法写出工作表"));

    // Room for the whole sheet up front: growing a string of megabytes copies it into
    // one twice its size, and the two together were the export's peak. Pages of the
    // reserve that are never written cost no memory.
    std::string out;
    // Reserves the text around the rows plus sheetDataBound's estimate.
    out.reserve(text.size() + sheetDataBound());
    out.append(text, 0, pos);
    writeSheetData(out);
    out.append(text, pos + placeholder.size());
    return out;
}

// Size estimate for writeSheetData's output. Per row it counts a fixed 64 bytes, two prefix copies
// and each attribute with its quotes and separators. Per cell it counts 64 bytes, eight prefix
// copies and its data, measured before escaping.
size_t Worksheet::Impl::sheetDataBound() const
{
    size_t n = 0;
    for (const auto& [r, row] : rows) {
        n += 64 + pfx.size() * 2;
        for (const auto& [k, v] : row.attrs)
            n += k.size() + v.size() + 4;
        for (const Cell& cell : row.cells)
            n += 64 + pfx.size() * 8 + cell.data.size();
    }
    return n;
}

void Worksheet::Impl::writeSheetData(std::string& out) const
{
    // Tag strings with the sheet's prefix are built once, not per cell.
    const std::string c = "<" + pfx + "c r=\"";
    const std::string cEnd = "</" + pfx + "c>";
    const std::string v = "<" + pfx + "v>";
    const std::string vEnd = "</" + pfx + "v>";
    const std::string isT = "<" + pfx + "is><" + pfx + "t";
    const std::string isTEnd = "</" + pfx + "t></" + pfx + "is>";
    for (const auto& [r, row] : rows) {
        // A row is written only if it has a non-empty or styled cell, a kept attribute or a row
        // style. Rows left with nothing to write are skipped.
        bool anyCell = std::any_of(row.cells.begin(), row.cells.end(), [](const Cell& x) {
            return x.kind != Kind::Empty || x.style != 0;
        });
        if (!anyCell && row.attrs.empty() && !row.customFormat)
            continue;
        out += '<';
        out += pfx;
        out += "row r=\"";
        appendInt(out, r);
        out += '"';
        if (row.customFormat) {
            out += " s=\"";
            appendInt(out, row.style);
            out += "\" customFormat=\"1\"";
        }
        appendAttrs(out, row.attrs);
        out += '>';
        for (const Cell& cell : row.cells) {
            // Empty unstyled cells are omitted, except in a customFormat row, where each one is
            // written as a bare self-closing cell.
            if (cell.kind == Kind::Empty && cell.style == 0 && !row.customFormat)
                continue;
            out += c;
            appendCellName(out, r, cell.col);
            out += '"';
            if (cell.style) {
                out += " s=\"";
                appendInt(out, cell.style);
                out += '"';
            }
            switch (cell.kind) {
            case Kind::Empty:
                out += "/>";
                continue;
            case Kind::Number:
                out += '>';
                out += v;
                out += cell.data;
                out += vEnd;
                break;
            case Kind::Bool:
                out += " t=\"b\">";
                out += v;
                out += cell.data;
                out += vEnd;
                break;
            case Kind::Text: {
                out += " t=\"inlineStr\">";
                out += isT;
                const std::string& s = cell.data;
                // A leading or trailing space or tab, or any line break, adds
                // xml:space="preserve". For example, " a" or "a\nb".
                bool keepSpace = !s.empty()
                    && (s.front() == ' ' || s.back() == ' ' || s.front() == '\t'
                        || s.back() == '\t' || s.find('\n') != std::string::npos
                        || s.find('\r') != std::string::npos);
                out += keepSpace ? " xml:space=\"preserve\">" : ">";
                appendEscapedText(out, s);
                out += isTEnd;
                break;
            }
            // Rebuilds the loaded element: t only when the first field is non-empty, then the
            // saved attribute text, which already starts with a space, then the children.
            case Kind::Raw: {
                auto p1 = cell.data.find('\1');
                auto p2 = cell.data.find('\1', p1 + 1);
                if (p1 > 0) {
                    out += " t=\"";
                    out.append(cell.data, 0, p1);
                    out += '"';
                }
                out.append(cell.data, p1 + 1, p2 - p1 - 1);
                out += '>';
                out.append(cell.data, p2 + 1);
                break;
            }
            }
            out += cEnd;
        }
        out += "</" + pfx + "row>";
    }
}


Worksheet::Worksheet(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Worksheet::~Worksheet() = default;

QString Worksheet::name() const
{
    return QString::fromUtf8(d->sheetNode.attribute("name").value());
}

// Counts only non-empty or styled cells, plus both corners of every merge. A value in B2 and a
// merge D1:E3 give B1:E3. Rows and columns start at 1, so r1 == 0 means nothing has been found
// yet.
std::optional<CellRange> Worksheet::usedRange() const
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    auto take = [&](int r, int c) {
        if (!r1) {
            r1 = r2 = r;
            c1 = c2 = c;
        }
        r1 = std::min(r1, r);
        r2 = std::max(r2, r);
        c1 = std::min(c1, c);
        c2 = std::max(c2, c);
    };
    for (const auto& [r, row] : d->rows)
        for (const Cell& c : row.cells)
            if (c.kind != Kind::Empty || c.style != 0)
                take(r, c.col);
    for (const CellRange& m : d->mergeList) {
        take(m.firstRow, m.firstCol);
        take(m.lastRow, m.lastCol);
    }
    if (!r1)
        return std::nullopt;
    return CellRange{r1, c1, r2, c2};
}

// Removes the cells themselves, with their values and styles. Row styles are reset only for
// whole-row ranges, rows left with nothing are erased, and every merge touching the range is
// dropped, even one only partly inside. lastRow is cleared first because rows may be erased below.
void Worksheet::clear(const CellRange& range)
{
    checkRange(range);
    d->lastRow = nullptr;
    for (auto it = d->rows.lower_bound(range.firstRow);
         it != d->rows.end() && it->first <= range.lastRow;) {
        Row& row = it->second;
        auto& v = row.cells;
        v.erase(std::remove_if(v.begin(), v.end(),
                               [&](const Cell& c) {
                                   if (c.col < range.firstCol || c.col > range.lastCol)
                                       return false;
                                   return true;
                               }),
                v.end());
        if (range.wholeRows()) {
            row.style = 0;
            row.customFormat = false;
        }
        if (v.empty() && row.attrs.empty() && !row.customFormat)
            it = d->rows.erase(it);
        else
            ++it;
    }
    auto& m = d->mergeList;
    m.erase(std::remove_if(m.begin(), m.end(),
                           [&](const CellRange& x) { return x.intersects(range); }),
            m.end());
    d->dirty = true;
}

// Empties values but keeps the cells, their styles, the rows and the merges.
void Worksheet::clearContents(const CellRange& range)
{
    checkRange(range);
    for (auto it = d->rows.lower_bound(range.firstRow);
         it != d->rows.end() && it->first <= range.lastRow; ++it)
        for (Cell& c : it->second.cells)
            if (c.col >= range.firstCol && c.col <= range.lastCol) {
                c.kind = Kind::Empty;
                c.data.clear();
            }
    d->dirty = true;
}

// Empty text only empties an existing cell and never creates one. Otherwise, text that readNumber
// accepts is stored as a number unless the cell's style is a text format, and the rest is stored
// as text limited to kMaxTextLength.
void Worksheet::setValue(int row, int col, const QString& text)
{
    checkCell(row, col);
    if (text.isEmpty()) {
        if (Cell* c = d->findCell(row, col)) {
            c->kind = Kind::Empty;
            c->data.clear();
            d->dirty = true;
        }
        return;
    }
    Cell& c = d->ensureCell(row, col);
    if (!d->styles->isText(c.style))
        if (std::optional<double> n = readNumber(text)) {
            c.kind = Kind::Number;
            c.data = numberText(*n);
            d->dirty = true;
            return;
        }
    if (text.size() > kMaxTextLength)
        fail(QStringLiteral("单元格文字超过 %1 个字符").arg(kMaxTextLength));
    c.kind = Kind::Text;
    c.data = text.toStdString();
    d->dirty = true;
}

// Always stores text, even when it looks like a number. Empty text still creates the cell, as
// Empty.
void Worksheet::setText(int row, int col, const QString& text)
{
    checkCell(row, col);
    if (text.size() > kMaxTextLength)
        fail(QStringLiteral("单元格文字超过 %1 个字符").arg(kMaxTextLength));
    Cell& c = d->ensureCell(row, col);
    c.kind = text.isEmpty() ? Kind::Empty : Kind::Text;
    c.data = text.toStdString();
    d->dirty = true;
}

void Worksheet::setNumber(int row, int col, double number)
{
    checkCell(row, col);
    // NaN and the infinities are rejected.
    if (!std::isfinite(number))
        fail(QStringLiteral("数值无效"));
    Cell& c = d->ensureCell(row, col);
    c.kind = Kind::Number;
    c.data = numberText(number);
    d->dirty = true;
}

CellValue Worksheet::value(int row, int col) const
{
    const Cell* c = d->findCell(row, col);
    return c ? d->valueOf(*c) : CellValue{};
}

void Worksheet::setNumberFormat(const CellRange& range, const QString& code)
{
    StyleChange ch;
    ch.numberFormat = code;
    d->applyStyle(range, ch);
}

void Worksheet::setFont(const CellRange& range, const FontChange& change)
{
    StyleChange ch;
    ch.font = change;
    d->applyStyle(range, ch);
}

void Worksheet::setBorders(const CellRange& range, BorderLine line)
{
    StyleChange ch;
    ch.border = line;
    d->applyStyle(range, ch);
}

void Worksheet::setHorizontalAlignment(const CellRange& range, HAlign align)
{
    StyleChange ch;
    ch.horizontal = align;
    d->applyStyle(range, ch);
}

void Worksheet::setVerticalAlignment(const CellRange& range, VAlign align)
{
    StyleChange ch;
    ch.vertical = align;
    d->applyStyle(range, ch);
}

// Falls back from the cell's own style, to the row's base style for that column, to the column
// style.
CellFormat Worksheet::format(int row, int col) const
{
    if (const Cell* c = d->findCell(row, col))
        return d->styles->describe(c->style);
    auto it = d->rows.find(row);
    if (it != d->rows.end())
        return d->styles->describe(d->baseStyle(it->second, col));
    return d->styles->describe(d->columnStyle(col));
}

bool Worksheet::overlapsMerge(const CellRange& range) const
{
    return std::any_of(d->mergeList.begin(), d->mergeList.end(),
                       [&](const CellRange& m) { return m.intersects(range); });
}

std::vector<CellRange> Worksheet::merges() const { return d->mergeList; }

// Rejects whole-row ranges and ranges that overlap an existing merge, and ignores single-cell
// ranges. The other cells of the range lose their values but keep their styles, so only the
// top-left value remains.
void Worksheet::merge(const CellRange& range)
{
    checkRange(range);
    if (range.wholeRows())
        fail(QStringLiteral("不能合并整行"));
    if (range.firstRow == range.lastRow && range.firstCol == range.lastCol)
        return;
    if (overlapsMerge(range))
        fail(QStringLiteral("合并区域 %1 与已合并的单元格重叠").arg(range.name()));
    for (auto it = d->rows.lower_bound(range.firstRow);
         it != d->rows.end() && it->first <= range.lastRow; ++it)
        for (Cell& c : it->second.cells)
            if (range.contains(it->first, c.col)
                && !(it->first == range.firstRow && c.col == range.firstCol)) {
                c.kind = Kind::Empty;
                c.data.clear();
            }
    d->mergeList.push_back(range);
    d->dirty = true;
}

void Worksheet::setColumnWidth(int col, double width)
{
    checkCell(1, col);
    // The negated check also rejects NaN.
    if (!(width >= 0 && width <= 255))
        fail(QStringLiteral("列宽 %1 超出范围（0 到 255）").arg(width));
    // Stored width includes the cell padding, as the spreadsheet writes it.
    double stored = width == 0 ? 0
                               : std::trunc((width * kDigitPixels + kPaddingPixels) / kDigitPixels
                                            * 256.0)
            / 256.0;
    auto& cols = d->cols;
    auto it = std::find_if(cols.begin(), cols.end(),
                           [&](const ColInfo& c) { return col >= c.min && col <= c.max; });
    ColInfo info;
    // The span covering this column is split into left and right remainders that keep their
    // attributes. The column gets its own entry copied from the span, so its other attributes
    // survive.
    if (it != cols.end()) {
        ColInfo old = *it;
        cols.erase(it);
        if (old.min < col) {
            ColInfo left = old;
            left.max = col - 1;
            cols.push_back(left);
        }
        if (old.max > col) {
            ColInfo right = old;
            right.min = col + 1;
            cols.push_back(right);
        }
        info = old;
    }
    info.min = info.max = col;
    putAttr(info.attrs, "width", numberText(stored));
    putAttr(info.attrs, "customWidth", "1");
    dropAttr(info.attrs, "bestFit");
    // Width 0 hides the column, and any other width unhides it.
    if (width == 0)
        putAttr(info.attrs, "hidden", "1");
    else
        dropAttr(info.attrs, "hidden");
    // Appended at the end; serialize sorts cols by min.
    cols.push_back(std::move(info));
    d->dirty = true;
}

}  // namespace platform
