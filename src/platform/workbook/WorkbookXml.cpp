// XML helpers and the text of cells: escaping, numbers, cell names.
#include "platform/workbook/WorkbookInternal.h"

#include <charconv>
#include <cmath>

namespace platform {

namespace xlsx {

// Collects pugixml output into a string, used by docText and nodeText.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override
    {
        out.append(static_cast<const char*>(data), size);
    }
};

// ---------------------------------------------------------------- XML helpers

std::string_view localName(const char* name)
{
    // Everything after the first colon, so "x:font" and "font" both give "font".
    const char* colon = std::strchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

std::string prefixOf(pugi::xml_node node)
{
    std::string_view n = node.name();
    auto p = n.find(':');
    // The prefix includes its colon, for example "x:" for "x:styleSheet", so callers can prepend
    // it to a local name directly.
    return p == std::string_view::npos ? std::string() : std::string(n.substr(0, p + 1));
}

// Returns the first element child with that local name, whatever its prefix. Text and other
// non-element nodes are skipped.
pugi::xml_node child(pugi::xml_node node, std::string_view local)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c.name()) == local)
            return c;
    return {};
}

void setAttr(pugi::xml_node node, const char* name, std::string_view value)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    // value is copied into a std::string because set_value needs a null-terminated string and a
    // string_view does not guarantee one.
    a.set_value(std::string(value).c_str());
}

std::string docText(const pugi::xml_document& doc)
{
    StringWriter w;
    doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(w.out);
}

// Raw output with no indentation. Styles::intern compares these strings, so two nodes match only
// when their elements, attributes and order are the same.
std::string nodeText(pugi::xml_node node)
{
    StringWriter w;
    node.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(w.out);
}

void parseInto(pugi::xml_document& doc, const std::string& text, const std::string& part)
{
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), kParseFlags);
    if (!r)
        fail(QStringLiteral("工作簿部件 %1 不是有效的 XML：%2")
                 .arg(QString::fromStdString(part), QString::fromUtf8(r.description())));
}

std::string lower(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return r;
}

bool relTypeIs(pugi::xml_node rel, std::string_view what)
{
    std::string_view t = rel.attribute("Type").value();
    // True when Type ends in "/" followed by what. For example, ".../officeDocument" matches
    // "officeDocument", but ".../xofficeDocument" does not.
    return t.size() > what.size() && t.substr(t.size() - what.size()) == what
        && t[t.size() - what.size() - 1] == '/';
}

// Resolves a relationship target against the folder of its source part.
std::string resolveTarget(const std::string& sourcePart, std::string_view target)
{
    std::string path;
    // A leading slash means the target is relative to the package root; otherwise it is relative
    // to the source part's folder.
    if (!target.empty() && target.front() == '/') {
        path = std::string(target.substr(1));
    } else {
        auto slash = sourcePart.rfind('/');
        path = (slash == std::string::npos ? std::string() : sourcePart.substr(0, slash + 1))
            + std::string(target);
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // Splits on '/' and drops empty and "." segments. ".." removes the previous segment, and at
    // the root it is ignored. For example, source "xl/workbook.xml" with target
    // "../docProps/app.xml" gives "xl/../docProps/app.xml", which resolves to "docProps/app.xml".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string seg = path.substr(start, end - start);
        if (seg == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = end + 1;
    }
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty())
            out += '/';
        out += p;
    }
    return out;
}

// The r:id of an element, whatever prefix the relationship namespace has there.
std::string relIdOf(pugi::xml_node node)
{
    for (pugi::xml_attribute a : node.attributes()) {
        std::string_view n = a.name();
        auto colon = n.find(':');
        if (colon == std::string_view::npos || n.substr(colon + 1) != "id")
            continue;
        const std::string decl = "xmlns:" + std::string(n.substr(0, colon));
        // Walks up from the element to the nearest declaration of that prefix. The break stops at
        // that declaration, so an inner binding to another namespace shadows an outer one.
        for (pugi::xml_node up = node; up; up = up.parent())
            if (pugi::xml_attribute ns = up.attribute(decl.c_str())) {
                if (std::string_view(ns.value()) == kRelNs)
                    return a.value();
                break;
            }
    }
    return {};
}

// Target of a relationship from sourcePart to part.
std::string relativeTarget(const std::string& sourcePart, const std::string& part)
{
    auto slash = sourcePart.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : sourcePart.substr(0, slash + 1);
    // A part inside the source's folder gets a plain relative name, for example "styles.xml" from
    // "xl/workbook.xml". Any other part gets a root-relative path such as "/docProps/core.xml".
    if (part.compare(0, folder.size(), folder) == 0)
        return part.substr(folder.size());
    return "/" + part;
}

// Relationship part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
std::string relsPartOf(const std::string& part)
{
    auto slash = part.rfind('/');
    if (slash == std::string::npos)
        return "_rels/" + part + ".rels";
    return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

// ------------------------------------------------------------ text and numbers

void appendInt(std::string& out, long long v)
{
    // 24 bytes hold any long long, whose text is at most 20 characters with its sign.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

std::string numberText(double d)
{
    // Zero is special-cased so that -0.0 writes "0". Other values use to_chars, which gives the
    // shortest text that reads back to the same double.
    if (d == 0)
        return "0";
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

void appendColumn(std::string& out, int col)
{
    // Bijective base 26: letters come out last first and are then reversed. For example, 28 gives
    // rem 1 'B' and col 1, then rem 0 'A', so the result is "AB". col 0 or below appends nothing.
    char buf[4];
    int n = 0;
    while (col > 0) {
        int rem = (col - 1) % 26;
        buf[n++] = char('A' + rem);
        col = (col - 1) / 26;
    }
    while (n > 0)
        out += buf[--n];
}

void appendCellName(std::string& out, int row, int col)
{
    appendColumn(out, col);
    appendInt(out, row);
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Text of an element: XML escapes, and the spreadsheet's _xHHHH_ escapes for
// characters XML cannot carry (and for a literal "_xHHHH_").
void appendEscapedText(std::string& out, std::string_view s)
{
    static const char* hex = "0123456789ABCDEF";
    size_t done = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Printable bytes other than &, <, > and _ are left in the pending run, as are bytes 0x80
        // and above, so UTF-8 passes through unchanged. Only the characters needing escapes break
        // the run.
        if (c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '_')
            continue;
        if (c == '\n' || c == '\t')
            continue;
        // An underscore is escaped only when it starts a _xHHHH_ pattern, so that a reader does
        // not decode literal text. For example, "_x0041_" is written as "_x005F_x0041_".
        if (c == '_'
            && !(i + 6 < s.size() && s[i + 1] == 'x' && isHex(s[i + 2]) && isHex(s[i + 3])
                 && isHex(s[i + 4]) && isHex(s[i + 5]) && s[i + 6] == '_'))
            continue;
        out.append(s.data() + done, i - done);
        done = i + 1;
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // A carriage return becomes a character reference because XML parsers normalize a raw CR
        // in text to a line feed.
        case '\r': out += "&#13;"; break;
        case '_': out += "_x005F_"; break;
        default:
            // Any other control byte becomes _x00HH_. For example, byte 1 is written as "_x0001_".
            out += "_x00";
            out += hex[c >> 4];
            out += hex[c & 15];
            out += '_';
        }
    }
    out.append(s.data() + done, s.size() - done);
}

// Reads typed input as a spreadsheet does: "12", "-1,234.5", "1.5E3", "12%".
std::optional<double> readNumber(const QString& input)
{
    // Input is trimmed and limited to 64 ASCII characters, so a and clean can be fixed-size
    // buffers.
    const QStringView t = QStringView(input).trimmed();
    if (t.isEmpty() || t.size() > 64)
        return std::nullopt;
    char a[65];
    const size_t len = size_t(t.size());
    for (size_t k = 0; k < len; ++k) {
        const char16_t ch = t[qsizetype(k)].unicode();
        if (ch > 127)
            return std::nullopt;
        a[k] = char(ch);
    }
    char clean[80];
    size_t out = 0;
    size_t i = 0;
    // A plus sign is dropped because std::from_chars does not accept a leading '+'.
    if (a[i] == '+' || a[i] == '-') {
        if (a[i] == '-')
            clean[out++] = '-';
        ++i;
    }
    int groupLen = 0;
    bool sawComma = false;
    int intDigits = 0;
    for (; i < len; ++i) {
        const char c = a[i];
        if (c >= '0' && c <= '9') {
            clean[out++] = c;
            ++groupLen;
            ++intDigits;
        } else if (c == ',') {
            // Thousands separators only where they belong: 1,234,567.
            if (groupLen == 0 || (!sawComma && groupLen > 3) || (sawComma && groupLen != 3))
                return std::nullopt;
            sawComma = true;
            groupLen = 0;
        } else {
            break;
        }
    }
    if (sawComma && groupLen != 3)
        return std::nullopt;
    int fracDigits = 0;
    if (i < len && a[i] == '.') {
        clean[out++] = '.';
        for (++i; i < len && a[i] >= '0' && a[i] <= '9'; ++i) {
            clean[out++] = a[i];
            ++fracDigits;
        }
    }
    // At least one digit overall is required, so "." and "-" are rejected while ".5" and "5." are
    // accepted.
    if (intDigits + fracDigits == 0)
        return std::nullopt;
    if (i < len && (a[i] == 'e' || a[i] == 'E')) {
        clean[out++] = 'e';
        ++i;
        if (i < len && (a[i] == '+' || a[i] == '-'))
            clean[out++] = a[i++];
        int expDigits = 0;
        for (; i < len && a[i] >= '0' && a[i] <= '9'; ++i) {
            clean[out++] = a[i];
            ++expDigits;
        }
        // An exponent marker needs at least one digit, so "1e" and "1e+" are rejected.
        if (expDigits == 0)
            return std::nullopt;
    }
    bool percent = false;
    if (i < len && a[i] == '%') {
        percent = true;
        ++i;
    }
    // Any character left after an optional percent sign rejects the whole input, for example
    // "12px".
    if (i != len)
        return std::nullopt;
    double v = 0;
    auto r = std::from_chars(clean, clean + out, v);
    // Overflow makes from_chars report an error, and non-finite results are rejected too, so only
    // finite numbers are returned. "12%" yields 0.12, and "-1,234.5" is parsed as "-1234.5".
    if (r.ec != std::errc() || r.ptr != clean + out || !std::isfinite(v))
        return std::nullopt;
    return percent ? v / 100.0 : v;
}

int columnFromLetters(std::string_view letters)
{
    // Returns 0 for anything that is not 1 to 3 letters or that lies beyond the last sheet column.
    // Letters are case-insensitive, so "ab" gives 1*26+2 = 28.
    if (letters.empty() || letters.size() > 3)
        return 0;
    int col = 0;
    for (char c : letters) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            return 0;
        col = col * 26 + (c - 'A' + 1);
    }
    return col <= kMaxSheetCols ? col : 0;
}

// "B12" -> (12, 2); false when it is no cell name.
bool parseCellName(std::string_view s, int& row, int& col)
{
    size_t i = 0;
    // Optional '$' markers before the letters and before the digits are skipped, so "$B$12" gives
    // row 12, column 2. col is written even when the name turns out invalid.
    if (i < s.size() && s[i] == '$')
        ++i;
    size_t letters = i;
    while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z')))
        ++i;
    col = columnFromLetters(s.substr(letters, i - letters));
    if (i < s.size() && s[i] == '$')
        ++i;
    if (col == 0 || i >= s.size())
        return false;
    long long r = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        r = r * 10 + (s[i] - '0');
        // Checking after each digit stops the row from growing past the sheet limit, so very long
        // digit strings cannot overflow r.
        if (r > kMaxSheetRows)
            return false;
    }
    row = int(r);
    return row >= 1;
}

// Fails when the position lies outside the sheet limits, with rows and columns counted from 1.
void checkCell(int row, int col)
{
    if (row < 1 || row > kMaxSheetRows || col < 1 || col > kMaxSheetCols)
        fail(QStringLiteral("单元格位置超出工作表范围（行 %1，列 %2）").arg(row).arg(col));
}

void checkRange(const CellRange& r)
{
    // Both corners are checked first; the range is then rejected if its first row or column comes
    // after its last.
    checkCell(r.firstRow, r.firstCol);
    checkCell(r.lastRow, r.lastCol);
    if (r.firstRow > r.lastRow || r.firstCol > r.lastCol)
        fail(QStringLiteral("单元格区域无效"));
}

}  // namespace xlsx

}  // namespace platform
