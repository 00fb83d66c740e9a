/*
 * Reads, edits and writes .xlsx workbooks with libzip and pugixml. Workbook::Impl keeps the source
 * archive open, reads parts lazily by name, and holds the workbook, its relationships and its
 * content types as parsed documents. Worksheets and the styles part are loaded on first use into
 * Worksheet::Impl and Styles. A sheet keeps its cells in a row map of column-sorted vectors, and
 * all sheets share one Styles object that interns fonts, borders and xfs so that equal formats
 * reuse one index. save rebuilds the archive in entry order, taking changed parts from memory and
 * copying the others, into a temporary file that is synced and then renamed over the target.
 */
#include "platform/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

// The QString is kept for display as it was given; what() carries its UTF-8 form.
WorkbookError::WorkbookError(const QString& text)
    : std::runtime_error(text.toStdString()), m_text(text)
{
}

namespace {

constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kRelTypeBase =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* kSheetContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr const char* kStylesContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
constexpr const char* kXmlDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// Column width units: characters of the default font's digit (7 pixels for
// an 11-point default font) plus the cell padding of 5 pixels.
constexpr double kDigitPixels = 7.0;
constexpr double kPaddingPixels = 5.0;
// The default row height in points, and the floor that rowHeightFor never goes below.
constexpr double kDefaultRowHeight = 15.0;
// Bounds rowCount × colCount in forEachCell, which creates missing cells, so that one call cannot
// create more cells than this.
constexpr long long kMaxCellsPerCall = 50'000'000;
// The cell text limit, counted in QString (UTF-16) units by setValue and setText.
constexpr int kMaxTextLength = 32767;

// Every failure leaves through WorkbookError. [[noreturn]] lets callers call it in places where a
// value would otherwise be needed.
[[noreturn]] void fail(const QString& text) { throw WorkbookError(text); }

// Flushes a written file (or a folder's entries) to the disk; the system's reason when
// that fails, empty when it worked.
QString syncToDisk(const QString& path, bool folder)
{
#ifdef Q_OS_WIN
    // On Windows only the file is flushed; a folder request returns success without doing
    // anything.
    if (folder)
        return QString();
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || _commit(f.handle()) != 0)
        return f.errorString();
    return QString();
#else
    // O_DIRECTORY for a folder, so that fsync on the descriptor flushes the folder's entries,
    // among them the new name after the rename.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const int rc = ::fsync(fd);
    // errno is saved before close, which may set it again.
    const int err = errno;
    ::close(fd);
    return rc == 0 ? QString() : QString::fromLocal8Bit(std::strerror(err));
#endif
}

// ---------------------------------------------------------------- XML helpers

std::string_view localName(const char* name)
{
    // "x:row" gives "row"; a name without a colon is returned whole. Matching by local name lets
    // parts be read whatever prefix the main namespace has in them.
    const char* colon = std::strchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

std::string prefixOf(pugi::xml_node node)
{
    // The prefix is returned with its colon ("x:"), or empty, so that new elements named prefix +
    // local land in the same namespace as the root.
    std::string_view n = node.name();
    auto p = n.find(':');
    return p == std::string_view::npos ? std::string() : std::string(n.substr(0, p + 1));
}

pugi::xml_node child(pugi::xml_node node, std::string_view local)
{
    // Only elements count; text and comment nodes are skipped. A null node is returned when there
    // is no match, which pugixml lets callers chain without checks.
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
    // The value is copied into a std::string because a string_view need not be null-terminated.
    a.set_value(std::string(value).c_str());
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override
    {
        out.append(static_cast<const char*>(data), size);
    }
};

std::string docText(const pugi::xml_document& doc)
{
    StringWriter w;
    // format_raw writes no indentation. No declaration is added, so a declaration appears only
    // when the parsed document kept one as a node (see kParseFlags).
    doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(w.out);
}

std::string nodeText(pugi::xml_node node)
{
    StringWriter w;
    // A node's own markup. It serves as the interning key in Styles and as the stored content of
    // Raw cells.
    node.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(w.out);
}

// parse_declaration keeps the declaration node so that docText writes it back; parse_ws_pcdata
// keeps whitespace-only text, so a cell text of spaces survives.
constexpr unsigned kParseFlags =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;

void parseInto(pugi::xml_document& doc, const std::string& text, const std::string& part)
{
    // load_buffer copies the text into the document, so the string may be released afterwards.
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), kParseFlags);
    if (!r)
        fail(QStringLiteral("工作簿部件 %1 不是有效的 XML：%2")
                 .arg(QString::fromStdString(part), QString::fromUtf8(r.description())));
}

// Only ASCII letters are lowered; that is enough for part names and for comparing content-type
// part names.
std::string lower(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return r;
}

// Matches the last path segment of the relationship type, whatever base precedes it. "worksheet"
// matches ".../relationships/worksheet", but "sheet" does not, since the character before it is
// 'k', not '/'.
bool relTypeIs(pugi::xml_node rel, std::string_view what)
{
    std::string_view t = rel.attribute("Type").value();
    return t.size() > what.size() && t.substr(t.size() - what.size()) == what
        && t[t.size() - what.size() - 1] == '/';
}

// Resolves a relationship target against the folder of its source part.
std::string resolveTarget(const std::string& sourcePart, std::string_view target)
{
    std::string path;
    // A target starting with '/' is relative to the package root; the slash is dropped because
    // archive entry names carry none.
    if (!target.empty() && target.front() == '/') {
        path = std::string(target.substr(1));
    } else {
        auto slash = sourcePart.rfind('/');
        path = (slash == std::string::npos ? std::string() : sourcePart.substr(0, slash + 1))
            + std::string(target);
    }
    // Dot segments are folded. A worked case: source "xl/workbook.xml" with target
    // "../docProps/a.xml" gives "xl/../docProps/a.xml", then [xl], which ".." pops, then
    // [docProps, a.xml], and finally "docProps/a.xml". A ".." above the root is ignored.
    std::vector<std::string> parts;
    size_t start = 0;
    // `<=` lets the segment after the last slash be read; when start equals the size, the segment
    // is empty and skipped.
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
    // Looks for any attribute whose local name is "id" and whose prefix is declared, on the node
    // or its nearest ancestor that declares it, as the relationship namespace. The nearest
    // declaration decides, and the search for that attribute stops there. An unprefixed "id" is
    // skipped.
    for (pugi::xml_attribute a : node.attributes()) {
        std::string_view n = a.name();
        auto colon = n.find(':');
        if (colon == std::string_view::npos || n.substr(colon + 1) != "id")
            continue;
        const std::string decl = "xmlns:" + std::string(n.substr(0, colon));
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
    // A part inside the source's folder gets a relative target; any other part gets an absolute
    // one. Source "xl/workbook.xml" with part "xl/worksheets/sheet4.xml" gives
    // "worksheets/sheet4.xml", while part "docProps/a.xml" gives "/docProps/a.xml".
    auto slash = sourcePart.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : sourcePart.substr(0, slash + 1);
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
    // A root-level part "a.xml" has its relationships in "_rels/a.xml.rels".
    return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

// ------------------------------------------------------------ text and numbers

void appendInt(std::string& out, long long v)
{
    // 24 bytes hold any long long with its sign.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

std::string numberText(double d)
{
    // Zero, negative zero included, is written as "0". Any other value gets to_chars' shortest
    // text that reads back to the same double, so 0.1 stays "0.1".
    if (d == 0)
        return "0";
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

void appendColumn(std::string& out, int col)
{
    // Bijective base 26. Col 28: rem 27 % 26 = 1 gives 'B' and col becomes 1; then rem 0 gives
    // 'A'; reversed, that is "AB". A col of 0 or less writes nothing.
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
    // Copies runs of bytes that need no escape in one append; `done` marks the start of the
    // pending run. Bytes of 0x80 and above (UTF-8) pass unchanged.
    static const char* hex = "0123456789ABCDEF";
    size_t done = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '_')
            continue;
        if (c == '\n' || c == '\t')
            continue;
        // An underscore is escaped only where it begins the _xHHHH_ pattern. "a_x0041_b" is
        // written as "a_x005F_x0041_b", which reads back as the literal text rather than the
        // character 0x41.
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
        // A carriage return is written as a character reference, because XML parsers turn a raw
        // one into a line feed.
        case '\r': out += "&#13;"; break;
        case '_': out += "_x005F_"; break;
        // Other control bytes become _x00HH_, for example byte 1 becomes "_x0001_"; tab and line
        // feed pass as they are.
        default:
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
    // Only ASCII input of up to 64 characters after trimming is considered, so a[65] always has
    // room.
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
    // `clean` never grows past the input: commas, '+' and '%' are dropped, and every other
    // character is copied at most once.
    char clean[80];
    size_t out = 0;
    size_t i = 0;
    // A leading '+' is dropped; a '-' is kept for from_chars, which does not take '+'.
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
    // The last group before the point must also have 3 digits, so "12,34" is refused.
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
    // "-", "." and "%" alone are refused; ".5" and "5." are accepted.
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
        // An exponent needs digits: "1e" and "1e+" are refused.
        if (expDigits == 0)
            return std::nullopt;
    }
    bool percent = false;
    if (i < len && a[i] == '%') {
        percent = true;
        ++i;
    }
    // Any other character left over refuses the whole text, for example "12 %" or "12abc".
    if (i != len)
        return std::nullopt;
    double v = 0;
    auto r = std::from_chars(clean, clean + out, v);
    // from_chars flags "1e999" as out of range through ec; the isfinite check guards the result as
    // well. A worked case: "12%" cleans to "12", v = 12, and 0.12 is returned.
    if (r.ec != std::errc() || r.ptr != clean + out || !std::isfinite(v))
        return std::nullopt;
    return percent ? v / 100.0 : v;
}

int columnFromLetters(std::string_view letters)
{
    // "A" = 1, "Z" = 26, "AA" = 27, case-insensitive, with at most 3 letters. 0 means no column,
    // including one above kMaxSheetCols.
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
    // Accepts absolute marks before the letters and the digits ("$B$12"). Too many letters make
    // columnFromLetters return 0, so the name is refused.
    size_t i = 0;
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
        // Checking the limit at each digit keeps r from overflowing on a long digit run.
        if (r > kMaxSheetRows)
            return false;
    }
    row = int(r);
    // "A0" is refused because rows are 1-based.
    return row >= 1;
}

void checkCell(int row, int col)
{
    if (row < 1 || row > kMaxSheetRows || col < 1 || col > kMaxSheetCols)
        fail(QStringLiteral("单元格位置超出工作表范围（行 %1，列 %2）").arg(row).arg(col));
}

void checkRange(const CellRange& r)
{
    checkCell(r.firstRow, r.firstCol);
    checkCell(r.lastRow, r.lastCol);
    // The corners must already be in order; CellRange::block is what puts them in order.
    if (r.firstRow > r.lastRow || r.firstCol > r.lastCol)
        fail(QStringLiteral("单元格区域无效"));
}

// ----------------------------------------------------------------- styles

struct StyleChange {
    // Each field that is set is a change, and unset fields keep what the style has. The Worksheet
    // setters each set exactly one field.
    std::optional<QString> numberFormat;
    std::optional<FontChange> font;
    std::optional<BorderLine> border;
    std::optional<HAlign> horizontal;
    std::optional<VAlign> vertical;

    // Fonts are compared field by field; the result decides whether derive can reuse the map of
    // its last change.
    bool operator==(const StyleChange& o) const
    {
        auto sameFont = [](const std::optional<FontChange>& a, const std::optional<FontChange>& b) {
            if (!a || !b)
                return !a && !b;
            return a->name == b->name && a->size == b->size && a->bold == b->bold;
        };
        return numberFormat == o.numberFormat && sameFont(font, o.font) && border == o.border
            && horizontal == o.horizontal && vertical == o.vertical;
    }
};

// General has no name: build removes the attribute, which means general alignment.
const char* hAlignName(HAlign a)
{
    switch (a) {
    case HAlign::General: return nullptr;
    case HAlign::Left: return "left";
    case HAlign::Center: return "center";
    case HAlign::Right: return "right";
    case HAlign::Fill: return "fill";
    case HAlign::Justify: return "justify";
    case HAlign::CenterContinuous: return "centerContinuous";
    case HAlign::Distributed: return "distributed";
    }
    return nullptr;
}

const char* vAlignName(VAlign a)
{
    switch (a) {
    case VAlign::Top: return "top";
    case VAlign::Center: return "center";
    // Bottom is the default vertical alignment, so build removes the attribute rather than writing
    // it.
    case VAlign::Bottom: return nullptr;
    case VAlign::Justify: return "justify";
    case VAlign::Distributed: return "distributed";
    }
    return nullptr;
}

const char* borderName(BorderLine b)
{
    switch (b) {
    // No name means the edge element is written without a style, which is no line.
    case BorderLine::None: return nullptr;
    case BorderLine::Thin: return "thin";
    case BorderLine::Medium: return "medium";
    case BorderLine::Thick: return "thick";
    case BorderLine::Dashed: return "dashed";
    case BorderLine::Dotted: return "dotted";
    case BorderLine::Double: return "double";
    case BorderLine::Hair: return "hair";
    }
    return nullptr;
}

BorderLine borderFromName(std::string_view s)
{
    if (s == "thin") return BorderLine::Thin;
    if (s == "medium") return BorderLine::Medium;
    if (s == "thick") return BorderLine::Thick;
    if (s == "dashed") return BorderLine::Dashed;
    if (s == "dotted") return BorderLine::Dotted;
    if (s == "double") return BorderLine::Double;
    if (s == "hair") return BorderLine::Hair;
    // A style name not listed above, such as another dashed variant, is reported as Thin so that
    // describe still shows that the edge has a line.
    return s.empty() || s == "none" ? BorderLine::None : BorderLine::Thin;
}

// Codes of the built-in number format ids, used when an xf names an id that the styles part gives
// no numFmt entry for.
const std::map<int, std::string>& builtinFormats()
{
    static const std::map<int, std::string> table = {
        {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"},
        {9, "0%"}, {10, "0.00%"}, {11, "0.00E+00"}, {12, "# ?/?"}, {13, "# ?\?/??"},
        {14, "mm-dd-yy"}, {15, "d-mmm-yy"}, {16, "d-mmm"}, {17, "mmm-yy"},
        {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"},
        {22, "m/d/yy h:mm"}, {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"},
        {39, "#,##0.00;(#,##0.00)"}, {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"},
        {46, "[h]:mm:ss"}, {47, "mmss.0"}, {48, "##0.0E+0"}, {49, "@"}};
    return table;
}

// Built-in formats that read the same in every locale; other codes get an
// explicit numFmt entry.
int builtinFormatId(const std::string& code)
{
    static const std::map<std::string, int> ids = {
        {"General", 0}, {"0", 1}, {"0.00", 2}, {"#,##0", 3}, {"#,##0.00", 4}, {"0%", 9},
        {"0.00%", 10}, {"0.00E+00", 11}, {"@", 49}};
    auto it = ids.find(code);
    return it == ids.end() ? -1 : it->second;
}

// A minimal styles part. create() writes it, and a workbook that has no styles part gets it on
// first use of styles.
const char* kDefaultStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/>"
    "</font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "</cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "</cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "<dxfs count=\"0\"/>"
    "<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
    "defaultPivotStyle=\"PivotStyleLight16\"/>"
    "</styleSheet>";

// The workbook's styles part, parsed and kept as one document. The vectors give the font, border
// and xf nodes by index, which is what cells store. The key maps give, for each node's serialized
// text, its index, so a change that matches an existing entry reuses it. m_dirty is set only when
// something is appended, which tells save whether to rewrite the part.
class Styles {
public:
    explicit Styles(const std::string& xml)
    {
        parseInto(m_doc, xml, "styles");
        pugi::xml_node root = m_doc.document_element();
        // Checked by local name, so a styles part written with a namespace prefix is accepted.
        if (localName(root.name()) != "styleSheet")
            fail(QStringLiteral("样式部件无效"));
        m_pfx = prefixOf(root);
        // numFmts may be absent and stays null until formatId needs it. section creates the other
        // three at their schema position when they are missing.
        m_numFmts = child(root, "numFmts");
        m_fonts = section("fonts");
        m_borders = section("borders");
        m_cellXfs = section("cellXfs");
        for (pugi::xml_node n : m_numFmts.children()) {
            if (localName(n.name()) != "numFmt")
                continue;
            int id = n.attribute("numFmtId").as_int(-1);
            if (id < 0)
                continue;
            m_customFormats[id] = n.attribute("formatCode").value();
            // For a format code that appears twice, emplace keeps the first id, while
            // m_customFormats keeps every id.
            m_formatIds.emplace(n.attribute("formatCode").value(), id);
        }
        collect(m_fonts, "font", m_fontNodes);
        collect(m_borders, "border", m_borderNodes);
        collect(m_cellXfs, "xf", m_xfNodes);
        // Each list is given an entry 0 when empty, so the fallbacks to index 0 in derive,
        // describe and fontWith always find a node.
        if (m_fontNodes.empty()) {
            pugi::xml_node f = m_fonts.append_child((m_pfx + "font").c_str());
            f.append_child((m_pfx + "sz").c_str()).append_attribute("val") = "11";
            f.append_child((m_pfx + "name").c_str()).append_attribute("val") = "Calibri";
            m_fontNodes.push_back(f);
        }
        if (m_borderNodes.empty())
            m_borderNodes.push_back(m_borders.append_child((m_pfx + "border").c_str()));
        if (m_xfNodes.empty()) {
            pugi::xml_node x = m_cellXfs.append_child((m_pfx + "xf").c_str());
            for (const char* a : {"numFmtId", "fontId", "fillId", "borderId", "xfId"})
                x.append_attribute(a) = "0";
            m_xfNodes.push_back(x);
        }
    }

    bool dirty() const { return m_dirty; }

    std::string serialize()
    {
        // The counts are rewritten from the lists, since appending a node does not update them.
        if (m_numFmts)
            setAttr(m_numFmts, "count", std::to_string(count(m_numFmts, "numFmt")));
        setAttr(m_fonts, "count", std::to_string(m_fontNodes.size()));
        setAttr(m_borders, "count", std::to_string(m_borderNodes.size()));
        setAttr(m_cellXfs, "count", std::to_string(m_xfNodes.size()));
        return docText(m_doc);
    }

    // The style xf with the change applied; the same change of the same style
    // is looked up, not built again.
    uint32_t derive(uint32_t xf, const StyleChange& ch)
    {
        // An xf index out of range is taken as 0, the default style.
        if (xf >= m_xfNodes.size())
            xf = 0;
        // Applying one change to many cells calls derive with the same change each time; keeping
        // the last inner map spares building the key string for every cell. Pointers into an
        // unordered_map's values stay valid across rehashing.
        if (!m_lastDerived || !(ch == m_lastChange)) {
            m_lastDerived = &m_derived[changeKey(ch)];
            m_lastChange = ch;
        }
        if (auto it = m_lastDerived->find(xf); it != m_lastDerived->end())
            return it->second;
        // A miss builds the derived style once and records it under the source xf.
        const uint32_t result = build(xf, ch);
        m_lastDerived->emplace(xf, result);
        return result;
    }

    bool isText(uint32_t xf)
    {
        if (xf >= m_xfNodes.size())
            xf = 0;
        // Flags are -1 until first computed; the vector grows with -1 entries when xfs have been
        // appended.
        if (m_textFlags.size() < m_xfNodes.size())
            m_textFlags.resize(m_xfNodes.size(), -1);
        if (m_textFlags[xf] < 0)
            m_textFlags[xf] = formatCode(m_xfNodes[xf].attribute("numFmtId").as_int()) == "@";
        return m_textFlags[xf] == 1;
    }

    CellFormat describe(uint32_t xf) const
    {
        if (xf >= m_xfNodes.size())
            xf = 0;
        pugi::xml_node n = m_xfNodes[xf];
        CellFormat f;
        f.numberFormat = QString::fromStdString(formatCode(n.attribute("numFmtId").as_int()));
        uint32_t fontId = n.attribute("fontId").as_uint();
        // A font index out of range falls back to font 0.
        pugi::xml_node font = m_fontNodes[fontId < m_fontNodes.size() ? fontId : 0];
        f.fontName = QString::fromUtf8(child(font, "name").attribute("val").value());
        f.fontSize = child(font, "sz").attribute("val").as_double();
        pugi::xml_node b = child(font, "b");
        // A <b> without val means bold; val="0" means not bold.
        f.bold = b && b.attribute("val").as_bool(true);
        if (pugi::xml_node al = child(n, "alignment")) {
            std::string_view h = al.attribute("horizontal").value();
            // Names that are not listed leave the CellFormat's defaults; for General and Bottom,
            // the names that are never written, this gives the defaults anyway.
            for (HAlign a : {HAlign::Left, HAlign::Center, HAlign::Right, HAlign::Fill,
                             HAlign::Justify, HAlign::CenterContinuous, HAlign::Distributed})
                if (h == hAlignName(a))
                    f.horizontal = a;
            std::string_view v = al.attribute("vertical").value();
            for (VAlign a : {VAlign::Top, VAlign::Center, VAlign::Justify, VAlign::Distributed})
                if (v == vAlignName(a))
                    f.vertical = a;
        }
        uint32_t borderId = n.attribute("borderId").as_uint();
        if (borderId < m_borderNodes.size()) {
            pugi::xml_node bn = m_borderNodes[borderId];
            // Each edge is read under its own name or its alternative name (start for left, end
            // for right); a missing edge reads as no line.
            auto edge = [&](const char* a, const char* b2) {
                pugi::xml_node e = child(bn, a);
                if (!e)
                    e = child(bn, b2);
                return borderFromName(e.attribute("style").value());
            };
            f.left = edge("left", "start");
            f.right = edge("right", "end");
            f.top = edge("top", "top");
            f.bottom = edge("bottom", "bottom");
        }
        return f;
    }

    double fontSize(uint32_t xf) const { return describe(xf).fontSize; }

private:
    // Tags each field and ends variable parts with a 0x1f separator so that different changes give
    // different keys. A font change with no name, size 12 and bold on gives "f", then an empty
    // name, a separator, "12", a separator, "1" and a separator.
    static std::string changeKey(const StyleChange& ch)
    {
        std::string k;
        if (ch.numberFormat)
            k += "n" + ch.numberFormat->toStdString() + '\x1f';
        if (ch.font) {
            k += 'f';
            if (ch.font->name)
                k += ch.font->name->toStdString();
            k += '\x1f';
            if (ch.font->size)
                k += numberText(*ch.font->size);
            k += '\x1f';
            if (ch.font->bold)
                k += *ch.font->bold ? '1' : '0';
            k += '\x1f';
        }
        if (ch.border)
            k += "b" + std::to_string(int(*ch.border));
        if (ch.horizontal)
            k += "h" + std::to_string(int(*ch.horizontal));
        if (ch.vertical)
            k += "v" + std::to_string(int(*ch.vertical));
        return k;
    }

    uint32_t build(uint32_t xf, const StyleChange& ch)
    {
        // The xf is edited as a copy in the scratch document, and intern then compares that copy
        // with the real xfs; the source style is never changed.
        m_scratch.reset();
        pugi::xml_node n = m_scratch.append_copy(m_xfNodes[xf]);
        if (ch.numberFormat) {
            setAttr(n, "numFmtId", std::to_string(formatId(ch.numberFormat->toStdString())));
            setAttr(n, "applyNumberFormat", "1");
        }
        if (ch.font) {
            setAttr(n, "fontId", std::to_string(fontWith(n.attribute("fontId").as_uint(), *ch.font)));
            setAttr(n, "applyFont", "1");
        }
        if (ch.border) {
            setAttr(n, "borderId",
                    std::to_string(borderWith(n.attribute("borderId").as_uint(), *ch.border)));
            setAttr(n, "applyBorder", "1");
        }
        if (ch.horizontal || ch.vertical) {
            pugi::xml_node al = child(n, "alignment");
            // The alignment element is prepended so that it stands ahead of any protection or
            // extLst child of the xf.
            if (!al)
                al = n.prepend_child((m_pfx + "alignment").c_str());
            if (ch.horizontal) {
                if (const char* v = hAlignName(*ch.horizontal))
                    setAttr(al, "horizontal", v);
                else
                    al.remove_attribute("horizontal");
            }
            if (ch.vertical) {
                if (const char* v = vAlignName(*ch.vertical))
                    setAttr(al, "vertical", v);
                else
                    al.remove_attribute("vertical");
            }
            // An alignment left with no attributes, for example after setting General, is not
            // written.
            if (!al.first_attribute())
                n.remove_child(al);
            setAttr(n, "applyAlignment", "1");
        }
        return intern(n, m_cellXfs, m_xfNodes, m_xfKeys);
    }

    pugi::xml_node section(const char* local)
    {
        pugi::xml_node root = m_doc.document_element();
        // An existing section is returned as it is; a missing one is inserted before the first
        // later section present, or appended when none is.
        if (pugi::xml_node n = child(root, local))
            return n;
        // Keep the order the schema asks for.
        static const std::vector<std::string> order = {
            "numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs", "cellStyles",
            "dxfs", "tableStyles", "colors", "extLst"};
        auto pos = std::find(order.begin(), order.end(), local);
        for (auto it = pos + 1; it != order.end(); ++it)
            if (pugi::xml_node next = child(root, *it))
                return root.insert_child_before((m_pfx + local).c_str(), next);
        return root.append_child((m_pfx + local).c_str());
    }

    static void collect(pugi::xml_node parent, std::string_view local,
                        std::vector<pugi::xml_node>& out)
    {
        for (pugi::xml_node n : parent.children())
            if (n.type() == pugi::node_element && localName(n.name()) == local)
                out.push_back(n);
    }

    static size_t count(pugi::xml_node parent, std::string_view local)
    {
        size_t c = 0;
        for (pugi::xml_node n : parent.children())
            if (n.type() == pugi::node_element && localName(n.name()) == local)
                ++c;
        return c;
    }

    std::string formatCode(int id) const
    {
        // Custom codes come first, then built-ins; an unknown id reads as General.
        if (auto it = m_customFormats.find(id); it != m_customFormats.end())
            return it->second;
        const auto& b = builtinFormats();
        if (auto it = b.find(id); it != b.end())
            return it->second;
        return "General";
    }

    int formatId(const std::string& code)
    {
        // An empty format code is refused rather than written as an empty numFmt.
        if (code.empty())
            fail(QStringLiteral("数字格式为空"));
        if (auto it = m_formatIds.find(code); it != m_formatIds.end())
            return it->second;
        int id = builtinFormatId(code);
        if (id >= 0)
            return id;
        // New ids start at 164 and go past the highest custom id. With customs 164 and 170, the
        // next is 171.
        id = 164;
        if (!m_customFormats.empty())
            id = std::max(id, m_customFormats.rbegin()->first + 1);
        // numFmts is prepended because it is the first section of a styles part.
        if (!m_numFmts) {
            pugi::xml_node root = m_doc.document_element();
            m_numFmts = root.prepend_child((m_pfx + "numFmts").c_str());
        }
        pugi::xml_node n = m_numFmts.append_child((m_pfx + "numFmt").c_str());
        n.append_attribute("numFmtId") = id;
        n.append_attribute("formatCode") = code.c_str();
        m_customFormats[id] = code;
        m_formatIds[code] = id;
        m_dirty = true;
        return id;
    }

    uint32_t fontWith(uint32_t fontId, const FontChange& ch)
    {
        if (fontId >= m_fontNodes.size())
            fontId = 0;
        // Edited as a scratch copy and interned, so an equal font already in the part is reused
        // instead of added.
        pugi::xml_node f = m_scratch.append_copy(m_fontNodes[fontId]);
        // Returns the named child, creating it before the first following sibling in the listed
        // order, so the font's children keep the order the schema asks for.
        auto valueChild = [&](const char* local, std::initializer_list<const char*> before) {
            pugi::xml_node c = child(f, local);
            if (c)
                return c;
            for (const char* b : before)
                if (pugi::xml_node next = child(f, b))
                    return f.insert_child_before((m_pfx + local).c_str(), next);
            return f.append_child((m_pfx + local).c_str());
        };
        // Bold on adds <b/> or strips a val="0" from an existing one; bold off removes <b>.
        if (ch.bold) {
            pugi::xml_node b = child(f, "b");
            if (*ch.bold && !b)
                f.prepend_child((m_pfx + "b").c_str());
            else if (*ch.bold && b)
                b.remove_attribute("val");
            else if (!*ch.bold && b)
                f.remove_child(b);
        }
        if (ch.size) {
            // Sizes from 1 to 409 points; a NaN fails too, since both comparisons are false for
            // it.
            if (!(*ch.size >= 1 && *ch.size <= 409))
                fail(QStringLiteral("字号无效"));
            setAttr(valueChild("sz", {"color", "name", "family", "charset", "scheme"}), "val",
                    numberText(*ch.size));
        }
        if (ch.name) {
            // A font name must have 1 to 31 characters.
            if (ch.name->isEmpty() || ch.name->size() > 31)
                fail(QStringLiteral("字体名称无效"));
            setAttr(valueChild("name", {"family", "charset", "scheme"}), "val",
                    ch.name->toStdString());
            // A theme font scheme would override the name.
            if (pugi::xml_node s = child(f, "scheme"))
                f.remove_child(s);
        }
        uint32_t id = intern(f, m_fonts, m_fontNodes, m_fontKeys);
        // intern appended its own copy to the fonts section; the scratch copy is removed so that
        // the scratch document does not grow.
        m_scratch.remove_child(f);
        return id;
    }

    uint32_t borderWith(uint32_t borderId, BorderLine line)
    {
        pugi::xml_node old =
            borderId < m_borderNodes.size() ? m_borderNodes[borderId] : pugi::xml_node();
        // A new border with all four edges set to one line, plus the old border's attributes and
        // its diagonal, vertical and horizontal children.
        pugi::xml_node b = m_scratch.append_child((m_pfx + "border").c_str());
        for (pugi::xml_attribute a : old.attributes())
            b.append_attribute(a.name()) = a.value();
        for (const char* edge : {"left", "right", "top", "bottom"}) {
            pugi::xml_node e = b.append_child((m_pfx + edge).c_str());
            if (const char* style = borderName(line)) {
                e.append_attribute("style") = style;
                e.append_child((m_pfx + "color").c_str()).append_attribute("indexed") = "64";
            }
        }
        bool diagonal = false;
        for (pugi::xml_node c : old.children()) {
            std::string_view ln = localName(c.name());
            if (ln == "diagonal" || ln == "vertical" || ln == "horizontal") {
                b.append_copy(c);
                diagonal = diagonal || ln == "diagonal";
            }
        }
        // Every border needs a diagonal child, and it must stand before vertical; when the old
        // border has none, one is added in that place.
        if (!diagonal) {
            pugi::xml_node d = b.append_child((m_pfx + "diagonal").c_str());
            if (pugi::xml_node v = child(b, "vertical"))
                b.insert_move_before(d, v);
        }
        uint32_t id = intern(b, m_borders, m_borderNodes, m_borderKeys);
        m_scratch.remove_child(b);
        return id;
    }

    // Index of an entry equal to node in parent, appending a copy when none is.
    uint32_t intern(pugi::xml_node node, pugi::xml_node parent, std::vector<pugi::xml_node>& list,
                    std::unordered_map<std::string, uint32_t>& keys)
    {
        // The key map is built on the first intern from the nodes already there. For duplicate
        // existing entries, emplace keeps the first index.
        if (keys.empty())
            for (uint32_t i = 0; i < list.size(); ++i)
                keys.emplace(nodeText(list[i]), i);
        // The key is the node's whole markup, so attribute order counts: an equal font written
        // with attributes in another order is added as a new entry.
        std::string key = nodeText(node);
        if (auto it = keys.find(key); it != keys.end())
            return it->second;
        // The new entry's index in the list is its index in the part, because the list was
        // collected from the section's elements in order.
        list.push_back(parent.append_copy(node));
        uint32_t id = uint32_t(list.size() - 1);
        keys.emplace(std::move(key), id);
        m_dirty = true;
        return id;
    }

    pugi::xml_document m_doc;
    pugi::xml_document m_scratch;
    std::string m_pfx;
    pugi::xml_node m_numFmts, m_fonts, m_borders, m_cellXfs;
    std::vector<pugi::xml_node> m_fontNodes, m_borderNodes, m_xfNodes;
    std::unordered_map<std::string, uint32_t> m_fontKeys, m_borderKeys, m_xfKeys;
    std::map<int, std::string> m_customFormats;
    std::map<std::string, int> m_formatIds;
    // -1 means not yet computed; otherwise 1 means the text format and 0 means any other.
    std::vector<signed char> m_textFlags;
    // Styles made by a change, by the change and the style it was made from.
    std::unordered_map<std::string, std::unordered_map<uint32_t, uint32_t>> m_derived;
    std::unordered_map<uint32_t, uint32_t>* m_lastDerived = nullptr;
    StyleChange m_lastChange;
    bool m_dirty = false;
};

// ------------------------------------------------------------ sheet model

enum class Kind : uint8_t { Empty, Number, Text, Bool, Raw };

// A stored cell. col is 1-based, style is an xf index into Styles, and cells of a row are kept
// sorted by col.
struct Cell {
    int col = 0;
    uint32_t style = 0;
    Kind kind = Kind::Empty;
    // Number: its text; Text: UTF-8; Bool: "0"/"1"; Raw: type, '\1', other
    // attributes as written, '\1', the element's content as written.
    std::string data;
};

using Attrs = std::vector<std::pair<std::string, std::string>>;

struct Row {
    std::vector<Cell> cells;
    Attrs attrs;  // everything but r, s, customFormat and spans
    uint32_t style = 0;
    // When set, the row's style is given to new cells in the row instead of the column style, and
    // it is written as s with customFormat.
    bool customFormat = false;
};

struct ColInfo {
    int min = 0;
    int max = 0;
    Attrs attrs;  // everything but min and max
};

const std::string* findAttr(const Attrs& attrs, std::string_view name)
{
    for (const auto& [k, v] : attrs)
        if (k == name)
            return &v;
    return nullptr;
}

void putAttr(Attrs& attrs, std::string_view name, std::string value)
{
    for (auto& [k, v] : attrs)
        if (k == name) {
            v = std::move(value);
            return;
        }
    attrs.emplace_back(std::string(name), std::move(value));
}

void dropAttr(Attrs& attrs, std::string_view name)
{
    attrs.erase(std::remove_if(attrs.begin(), attrs.end(),
                               [&](const auto& a) { return a.first == name; }),
                attrs.end());
}

// Writes name="value" pairs, escaping &, < and the double quote. Load also uses it to gather a
// cell's other attributes as text for Raw data.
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
    // A worked case: size 14 gives 14 × 1.3 / 0.75 = 24.27, ceil 25, × 0.75 = 18.75 points. Size
    // 11 gives 15, which is also the floor.
    double h = std::ceil(fontSize * 1.3 / 0.75) * 0.75;
    return std::max(kDefaultRowHeight, h);
}

}  // namespace

// ------------------------------------------------------------ cell ranges

CellRange CellRange::block(int row1, int col1, int row2, int col2)
{
    // Puts the corners in order: block(5, 3, 2, 1) gives rows 2–5 and columns 1–3.
    return {std::min(row1, row2), std::min(col1, col2), std::max(row1, row2), std::max(col1, col2)};
}

CellRange CellRange::parse(const QString& name)
{
    // Only outer blanks are trimmed; "$A$1:$B$2" and the reversed "B2:A1" are both accepted and
    // put in order.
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

QString CellRange::name() const
{
    std::string out;
    appendCellName(out, firstRow, firstCol);
    // A single cell is named without a colon ("B2").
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

QString CellValue::text() const
{
    // Numbers go through numberText (0.5 gives "0.5") and booleans give TRUE or FALSE; an empty
    // value gives an empty string.
    if (auto d = std::get_if<double>(&v))
        return QString::fromStdString(numberText(*d));
    if (auto s = std::get_if<QString>(&v))
        return *s;
    if (auto b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return {};
}

// ------------------------------------------------------------ worksheet

struct Worksheet::Impl {
    // The name is read from this node on each call, so a renameSheet shows at once.
    pugi::xml_node sheetNode;  // <sheet> of workbook.xml, for the name
    Styles* styles = nullptr;
    // Calls into the owning Workbook::Impl, which loads the shared strings on first use.
    std::function<QString(int)> sharedString;

    // The sheet's XML with cols and mergeCells removed and sheetData emptied by load; serialize
    // puts them back for the length of one write.
    pugi::xml_document doc;
    std::string pfx;
    std::map<int, Row> rows;
    std::vector<ColInfo> cols;
    std::vector<CellRange> mergeList;
    bool dirty = false;
    // Set when any loaded cell had a formula; save then drops the calculation chain if this sheet
    // is written.
    bool hadFormulas = false;
    Row* lastRow = nullptr;  // std::map keeps its elements where they are
    int lastRowNo = 0;
    // The largest cell count of any row so far, used by rowAt to reserve room.
    size_t widestRow = 0;

    void load(const std::string& xml, const std::string& part)
    {
        parseInto(doc, xml, part);
        pugi::xml_node root = doc.document_element();
        if (localName(root.name()) != "worksheet")
            fail(QStringLiteral("工作表部件 %1 无效").arg(QString::fromStdString(part)));
        pfx = prefixOf(root);
        pugi::xml_node sheetData = child(root, "sheetData");
        if (!sheetData)
            fail(QStringLiteral("工作表部件 %1 缺少数据").arg(QString::fromStdString(part)));

        // Column entries with min below 1 or max below min are dropped.
        if (pugi::xml_node colsNode = child(root, "cols")) {
            for (pugi::xml_node c : colsNode.children()) {
                if (localName(c.name()) != "col")
                    continue;
                ColInfo info;
                info.min = c.attribute("min").as_int();
                info.max = c.attribute("max").as_int();
                for (pugi::xml_attribute a : c.attributes())
                    if (std::strcmp(a.name(), "min") && std::strcmp(a.name(), "max"))
                        info.attrs.emplace_back(a.name(), a.value());
                if (info.min >= 1 && info.max >= info.min)
                    cols.push_back(std::move(info));
            }
            root.remove_child(colsNode);
        }
        if (pugi::xml_node mc = child(root, "mergeCells")) {
            for (pugi::xml_node m : mc.children())
                if (localName(m.name()) == "mergeCell")
                    mergeList.push_back(CellRange::parse(QString::fromUtf8(m.attribute("ref").value())));
            root.remove_child(mc);
        }

        int prevRow = 0;
        for (pugi::xml_node rn : sheetData.children()) {
            if (localName(rn.name()) != "row")
                continue;
            // A row without r follows the previous row; two row elements with the same number
            // merge into one Row.
            int r = rn.attribute("r").as_int(prevRow + 1);
            prevRow = r;
            Row& row = rows[r];
            for (pugi::xml_attribute a : rn.attributes()) {
                std::string_view n = a.name();
                if (n == "s")
                    row.style = a.as_uint();
                else if (n == "customFormat")
                    row.customFormat = a.as_bool();
                else if (n != "r" && n != "spans")
                    row.attrs.emplace_back(a.name(), a.value());
            }
            int lastCol = 0;
            for (pugi::xml_node cn : rn.children()) {
                if (localName(cn.name()) != "c")
                    continue;
                Cell cell;
                int cr = 0, cc = 0;
                const char* ref = cn.attribute("r").value();
                // A cell with no r, or a name that cannot be read, takes the column after the
                // previous cell.
                cell.col = *ref && parseCellName(ref, cr, cc) ? cc : lastCol + 1;
                lastCol = cell.col;
                cell.style = cn.attribute("s").as_uint();
                std::string type = cn.attribute("t").value();
                std::string other;
                for (pugi::xml_attribute a : cn.attributes()) {
                    std::string_view n = a.name();
                    if (n != "r" && n != "s" && n != "t")
                        appendAttrs(other, {{a.name(), a.value()}});
                }
                pugi::xml_node first = cn.first_child();
                // Only an untyped or "n" cell with no other attributes and a single <v> becomes a
                // Number, keeping its text as written. Anything else (strings, formulas, shared
                // strings, errors, rich text) is kept Raw and written back exactly as loaded.
                bool plainNumber = (type.empty() || type == "n") && other.empty() && first
                    && !first.next_sibling() && localName(first.name()) == "v";
                if (plainNumber) {
                    cell.kind = Kind::Number;
                    cell.data = first.text().get();
                } else if (!first && other.empty()) {
                    cell.kind = Kind::Empty;
                } else {
                    cell.kind = Kind::Raw;
                    cell.data = type + '\1' + other + '\1';
                    for (pugi::xml_node c : cn.children()) {
                        if (localName(c.name()) == "f")
                            hadFormulas = true;
                        cell.data += nodeText(c);
                    }
                }
                insertLoaded(row, std::move(cell));
            }
        }
        // The rows now live in `rows`; writeSheetData writes them again into this element on save.
        sheetData.remove_children();
    }

    static void insertLoaded(Row& row, Cell&& cell)
    {
        // Cells usually arrive in column order, so appending is the common path; otherwise a
        // sorted insert, where a duplicate column replaces the earlier cell.
        if (row.cells.empty() || row.cells.back().col < cell.col) {
            row.cells.push_back(std::move(cell));
            return;
        }
        auto it = std::lower_bound(row.cells.begin(), row.cells.end(), cell.col,
                                   [](const Cell& c, int col) { return c.col < col; });
        if (it != row.cells.end() && it->col == cell.col)
            *it = std::move(cell);
        else
            row.cells.insert(it, std::move(cell));
    }

    uint32_t columnStyle(int col) const
    {
        // The first column entry that covers col and has a style gives the column style; otherwise
        // the style is 0.
        for (const ColInfo& c : cols)
            if (col >= c.min && col <= c.max)
                if (const std::string* s = findAttr(c.attrs, "style"))
                    return uint32_t(std::strtoul(s->c_str(), nullptr, 10));
        return 0;
    }

    uint32_t baseStyle(const Row& row, int col) const
    {
        // A new cell takes the row's style when the row is custom-formatted, and the column's
        // style otherwise.
        return row.customFormat ? row.style : columnStyle(col);
    }

    Cell* findCell(int r, int c)
    {
        auto rit = rows.find(r);
        if (rit == rows.end())
            return nullptr;
        auto& v = rit->second.cells;
        // A binary search, relying on the invariant that cells are sorted by col.
        auto it = std::lower_bound(v.begin(), v.end(), c,
                                   [](const Cell& x, int col) { return x.col < col; });
        return it != v.end() && it->col == c ? &*it : nullptr;
    }

    const Cell* findCell(int r, int c) const { return const_cast<Impl*>(this)->findCell(r, c); }

    // Rows are written one after the other: the last one is looked up first,
    // and a new row gets room for as many cells as the widest row so far.
    Row& rowAt(int r)
    {
        // A cached pointer to the last row used; clear resets it before erasing rows, so it never
        // points at an erased row.
        if (lastRow && lastRowNo == r)
            return *lastRow;
        Row& row = rows[r];
        if (row.cells.empty())
            row.cells.reserve(widestRow);
        lastRowNo = r;
        lastRow = &row;
        return row;
    }

    void noteWidth(const Row& row) { widestRow = std::max(widestRow, row.cells.size()); }

    Cell& ensureCell(int r, int c)
    {
        Row& row = rowAt(r);
        auto& v = row.cells;
        // Writing from left to right appends at the end without a search.
        if (v.empty() || v.back().col < c) {
            v.push_back(Cell{c, baseStyle(row, c), Kind::Empty, {}});
            noteWidth(row);
            return v.back();
        }
        auto it = std::lower_bound(v.begin(), v.end(), c,
                                   [](const Cell& x, int col) { return x.col < col; });
        if (it != v.end() && it->col == c)
            return *it;
        return *v.insert(it, Cell{c, baseStyle(row, c), Kind::Empty, {}});
    }

    // Calls fn for every cell of the block, creating the missing ones.
    template <class Fn>
    void forEachCell(const CellRange& range, Fn fn)
    {
        // Checked before any cell is created, so a refused range changes nothing.
        if (range.rowCount() * range.colCount() > kMaxCellsPerCall)
            fail(QStringLiteral("单元格区域过大"));
        for (int r = range.firstRow; r <= range.lastRow; ++r) {
            Row& row = rowAt(r);
            auto& v = row.cells;
            auto it = std::lower_bound(v.begin(), v.end(), range.firstCol,
                                       [](const Cell& x, int col) { return x.col < col; });
            size_t i = size_t(it - v.begin());
            // i walks in step with c, and a missing cell is inserted at i so order is kept. Cells
            // at cols 2 and 5, with range cols 2..4: col 2 matches, col 3 is inserted giving
            // [2,3,5], then col 4 gives [2,3,4,5].
            for (int c = range.firstCol; c <= range.lastCol; ++c, ++i) {
                if (i >= v.size() || v[i].col != c)
                    v.insert(v.begin() + long(i), Cell{c, baseStyle(row, c), Kind::Empty, {}});
                fn(v[i]);
            }
            noteWidth(row);
        }
    }

    void applyStyle(const CellRange& range, const StyleChange& ch)
    {
        checkRange(range);
        // Maps old xf to new for this call, so each distinct style in the range is derived once.
        std::unordered_map<uint32_t, uint32_t> cache;
        auto derive = [&](uint32_t xf) {
            auto it = cache.find(xf);
            if (it != cache.end())
                return it->second;
            uint32_t n = styles->derive(xf, ch);
            cache.emplace(xf, n);
            return n;
        };
        // A whole-row range restyles only the row and its existing cells instead of creating a
        // cell in every column. customFormat makes later cells in the row take the new style.
        if (range.wholeRows()) {
            if (range.rowCount() > 100000)
                fail(QStringLiteral("单元格区域过大"));
            for (int r = range.firstRow; r <= range.lastRow; ++r) {
                Row& row = rows[r];
                row.style = derive(row.customFormat ? row.style : 0);
                row.customFormat = true;
                for (Cell& c : row.cells)
                    c.style = derive(c.style);
            }
        } else {
            forEachCell(range, [&](Cell& c) { c.style = derive(c.style); });
        }
        // Rows grow only for a size above the default font's size (xf 0). Rows with customHeight
        // are left alone, and a height is raised, never lowered: size 14 writes ht 18.75 unless ht
        // is already at least that.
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

    CellValue valueOf(const Cell& c) const
    {
        switch (c.kind) {
        case Kind::Empty: return {};
        case Kind::Number: return {std::strtod(c.data.c_str(), nullptr)};
        case Kind::Text: return {QString::fromStdString(c.data)};
        case Kind::Bool: return {c.data == "1"};
        case Kind::Raw: break;
        }
        auto p1 = c.data.find('\1');
        auto p2 = c.data.find('\1', p1 + 1);
        std::string type = c.data.substr(0, p1);
        // The stored content may be several elements; wrapping them in <c> makes one document.
        // pugixml does not resolve namespaces, so prefixed names parse without their declarations.
        std::string content = "<c>" + c.data.substr(p2 + 1) + "</c>";
        pugi::xml_document d;
        d.load_buffer(content.data(), content.size(), kParseFlags);
        pugi::xml_node root = d.document_element();
        // An inline string joins its plain <t> and the <t> of each rich-text run.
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
        if (type == "s")
            return {sharedString ? sharedString(v.text().as_int()) : QString()};
        if (type == "b")
            return {v.text().as_bool()};
        // Formula strings, errors and dates come back as text; any other type, "n" included, is
        // read as a double. A formula cell gives its cached value.
        if (type == "str" || type == "e" || type == "d")
            return {QString::fromUtf8(v.text().get())};
        return {v.text().as_double()};
    }

    std::string serialize()
    {
        pugi::xml_node root = doc.document_element();
        pugi::xml_node sheetData = child(root, "sheetData");

        // Used range for the dimension.
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        // The dimension counts every stored cell, empty unstyled ones included, unlike usedRange.
        // Rows come in order, so r1 is the first row and r2 the last.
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
        // A missing dimension goes right after sheetPr, or first when there is no sheetPr.
        if (!dimension) {
            pugi::xml_node sheetPr = child(root, "sheetPr");
            dimension = sheetPr ? root.insert_child_after((pfx + "dimension").c_str(), sheetPr)
                                : root.prepend_child((pfx + "dimension").c_str());
        }
        setAttr(dimension, "ref", dim);

        pugi::xml_node colsNode;
        if (!cols.empty()) {
            // Sorted by min because setColumnWidth appends split and new entries at the end.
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
            // mergeCells is placed after sheetData and after those of the listed elements that
            // follow it, so it stands after them as the schema's order asks.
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

        // The rows, the bulk of the sheet, are written straight into the string. pugixml writes
        // everything else with this marker in sheetData, and the marker is then replaced by the
        // rows.
        static const std::string placeholder = "\x7fsheet-data\x7f";
        pugi::xml_node mark = sheetData.append_child(pugi::node_pcdata);
        mark.set_value(placeholder.c_str());
        std::string text = docText(doc);
        sheetData.remove_child(mark);
        // cols and mergeCells are taken out again, so the document stays as load left it for the
        // next save.
        if (colsNode)
            root.remove_child(colsNode);
        if (mergeNode)
            root.remove_child(mergeNode);

        // The declaration comes from the parsed document when it had one; otherwise the standard
        // one is added.
        if (doc.first_child().type() != pugi::node_declaration)
            text.insert(0, kXmlDecl);
        auto pos = text.find(placeholder);
        if (pos == std::string::npos)
            fail(QStringLiteral("无法写出工作表"));

        // Room for the whole sheet up front: growing a string of megabytes copies it into
        // one twice its size, and the two together were the export's peak. Pages of the
        // reserve that are never written cost no memory.
        std::string out;
        out.reserve(text.size() + sheetDataBound());
        out.append(text, 0, pos);
        writeSheetData(out);
        out.append(text, pos + placeholder.size());
        return out;
    }

    // Bytes writeSheetData takes, unless escapes lengthen the texts.
    size_t sheetDataBound() const
    {
        // An estimate per row and per cell. Escapes in texts can go past it, and the string then
        // grows as usual.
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

    void writeSheetData(std::string& out) const
    {
        // The tags are built once with the sheet's prefix rather than for every cell.
        const std::string c = "<" + pfx + "c r=\"";
        const std::string cEnd = "</" + pfx + "c>";
        const std::string v = "<" + pfx + "v>";
        const std::string vEnd = "</" + pfx + "v>";
        const std::string isT = "<" + pfx + "is><" + pfx + "t";
        const std::string isTEnd = "</" + pfx + "t></" + pfx + "is>";
        for (const auto& [r, row] : rows) {
            // A row that rowAt created but that never got content, attributes or a style writes
            // nothing.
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
                // In a custom-formatted row even an empty unstyled cell is written, as <c r="…"/>.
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
                    // xml:space="preserve" for leading or trailing spaces or tabs and for line
                    // breaks, so they are kept when the text is read.
                    bool keepSpace = !s.empty()
                        && (s.front() == ' ' || s.back() == ' ' || s.front() == '\t'
                            || s.back() == '\t' || s.find('\n') != std::string::npos
                            || s.find('\r') != std::string::npos);
                    out += keepSpace ? " xml:space=\"preserve\">" : ">";
                    appendEscapedText(out, s);
                    out += isTEnd;
                    break;
                }
                case Kind::Raw: {
                    auto p1 = cell.data.find('\1');
                    auto p2 = cell.data.find('\1', p1 + 1);
                    // An empty stored type (p1 == 0) writes no t attribute; the other attributes
                    // already begin with a space from appendAttrs.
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
};

Worksheet::Worksheet(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Worksheet::~Worksheet() = default;

QString Worksheet::name() const
{
    return QString::fromUtf8(d->sheetNode.attribute("name").value());
}

std::optional<CellRange> Worksheet::usedRange() const
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    // The first taken cell opens the range; each later one widens it.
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
    // Empty cells count only when they carry a style; merged areas count by both of their corners.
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

void Worksheet::clear(const CellRange& range)
{
    checkRange(range);
    // Erasing a row below would leave rowAt's cached pointer dangling, so it is reset first.
    d->lastRow = nullptr;
    for (auto it = d->rows.lower_bound(range.firstRow);
         it != d->rows.end() && it->first <= range.lastRow;) {
        Row& row = it->second;
        auto& v = row.cells;
        // Removes values and styles alike; a later write to one of these cells gets the row or
        // column style again.
        v.erase(std::remove_if(v.begin(), v.end(),
                               [&](const Cell& c) {
                                   if (c.col < range.firstCol || c.col > range.lastCol)
                                       return false;
                                   return true;
                               }),
                v.end());
        // A whole-row range also drops the row's own style.
        if (range.wholeRows()) {
            row.style = 0;
            row.customFormat = false;
        }
        // A row with no cells, no attributes and no style is erased from the map.
        if (v.empty() && row.attrs.empty() && !row.customFormat)
            it = d->rows.erase(it);
        else
            ++it;
    }
    auto& m = d->mergeList;
    // Any merge touching the range is dropped whole, even one that reaches beyond it.
    m.erase(std::remove_if(m.begin(), m.end(),
                           [&](const CellRange& x) { return x.intersects(range); }),
            m.end());
    d->dirty = true;
}

void Worksheet::clearContents(const CellRange& range)
{
    checkRange(range);
    // Only values are removed: styles and merges stay, and no cells are created.
    for (auto it = d->rows.lower_bound(range.firstRow);
         it != d->rows.end() && it->first <= range.lastRow; ++it)
        for (Cell& c : it->second.cells)
            if (c.col >= range.firstCol && c.col <= range.lastCol) {
                c.kind = Kind::Empty;
                c.data.clear();
            }
    d->dirty = true;
}

void Worksheet::setValue(int row, int col, const QString& text)
{
    checkCell(row, col);
    // Empty text empties an existing cell and keeps its style; no cell is created.
    if (text.isEmpty()) {
        if (Cell* c = d->findCell(row, col)) {
            c->kind = Kind::Empty;
            c->data.clear();
            d->dirty = true;
        }
        return;
    }
    Cell& c = d->ensureCell(row, col);
    // A cell formatted as text ("@") keeps the text as typed. Otherwise text that reads as a
    // number is stored as that number: "1,234.50" becomes 1234.5 and "12%" becomes 0.12.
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

void Worksheet::setText(int row, int col, const QString& text)
{
    checkCell(row, col);
    if (text.size() > kMaxTextLength)
        fail(QStringLiteral("单元格文字超过 %1 个字符").arg(kMaxTextLength));
    Cell& c = d->ensureCell(row, col);
    // Always text, even when it looks like a number. An empty string still creates the cell,
    // empty, with its inherited style.
    c.kind = text.isEmpty() ? Kind::Empty : Kind::Text;
    c.data = text.toStdString();
    d->dirty = true;
}

void Worksheet::setNumber(int row, int col, double number)
{
    checkCell(row, col);
    // NaN and infinities are refused because they have no cell value form.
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
    // A cell that does not exist reads as an empty value.
    return c ? d->valueOf(*c) : CellValue{};
}

void Worksheet::setNumberFormat(const CellRange& range, const QString& code)
{
    // Each setter applies a change of one field to every cell of the range.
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

CellFormat Worksheet::format(int row, int col) const
{
    // An existing cell gives its own style; otherwise the style a new cell would get in that row,
    // or the column style when the row does not exist.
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

void Worksheet::merge(const CellRange& range)
{
    checkRange(range);
    // Whole rows cannot be merged, and merging a single cell does nothing.
    if (range.wholeRows())
        fail(QStringLiteral("不能合并整行"));
    if (range.firstRow == range.lastRow && range.firstCol == range.lastCol)
        return;
    if (overlapsMerge(range))
        fail(QStringLiteral("合并区域 %1 与已合并的单元格重叠").arg(range.name()));
    // Values of every cell but the top-left one are cleared; styles stay.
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
    // Only col is checked; row 1 is always within range.
    checkCell(1, col);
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
    // An existing span is split around col. Span 2..6 with col 4 leaves 2..3 and 5..6 with the old
    // attributes, and col 4 takes those attributes too, plus the new width.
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
    if (width == 0)
        putAttr(info.attrs, "hidden", "1");
    else
        dropAttr(info.attrs, "hidden");
    cols.push_back(std::move(info));
    d->dirty = true;
}

// ------------------------------------------------------------ workbook

namespace {

// Owns the source archive; zip_discard closes it without writing anything.
struct ZipReader {
    zip_t* zip = nullptr;
    ~ZipReader()
    {
        if (zip)
            zip_discard(zip);
    }
};

std::string readEntry(zip_t* zip, zip_uint64_t index, const std::string& name)
{
    zip_stat_t st;
    zip_stat_init(&st);
    // The size comes from the entry's stat, and the whole entry is read into one string; a short
    // read fails.
    if (zip_stat_index(zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        fail(QStringLiteral("无法读取工作簿部件 %1").arg(QString::fromStdString(name)));
    zip_file_t* f = zip_fopen_index(zip, index, 0);
    if (!f)
        fail(QStringLiteral("无法读取工作簿部件 %1").arg(QString::fromStdString(name)));
    std::string data(size_t(st.size), '\0');
    zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (got < 0 || zip_uint64_t(got) != st.size)
        fail(QStringLiteral("无法读取工作簿部件 %1").arg(QString::fromStdString(name)));
    return data;
}

// An empty sheet; `selected` marks its tab as the selected one.
std::string sheetTemplate(bool selected)
{
    std::string s = kXmlDecl;
    s += "<worksheet xmlns=\"";
    s += kMainNs;
    s += "\" xmlns:r=\"";
    s += kRelNs;
    s += "\"><dimension ref=\"A1\"/><sheetViews><sheetView ";
    if (selected)
        s += "tabSelected=\"1\" ";
    s += "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>"
         "<sheetData/><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
         "header=\"0.3\" footer=\"0.3\"/></worksheet>";
    return s;
}

}  // namespace

// The open workbook. It owns the source archive and the parsed workbook, relationships and content
// types, and it holds the lazily built Styles, shared strings and Worksheets.
struct Workbook::Impl {
    ZipReader source;
    // Entry names in archive order, with new parts appended; save writes the archive in this
    // order.
    std::vector<std::string> entryOrder;
    std::unordered_map<std::string, zip_uint64_t> entryIndex;
    // Parts that exist only in memory, such as new sheets, default styles, or every part of a
    // created workbook.
    std::map<std::string, std::string> memParts;  // new parts, by name
    // Names that save skips and hasPart ignores.
    std::set<std::string> removed;

    pugi::xml_document contentTypes, workbook, workbookRels;
    std::string workbookPart, workbookRelsPart, stylesPart;
    bool contentTypesDirty = false, workbookDirty = false, relsDirty = false;
    std::string wbPfx, relPfx;  // element prefix and the relationship namespace prefix

    std::unique_ptr<Styles> styles;
    std::optional<std::vector<QString>> sharedStrings;

    struct SheetRef {
        pugi::xml_node node;
        std::string part;
        std::unique_ptr<Worksheet> ws;
    };
    std::vector<SheetRef> sheets;

    // Case-insensitive, so a new part name never clashes with an existing entry that differs only
    // in case.
    bool hasPart(const std::string& name) const
    {
        const std::string l = lower(name);
        for (const auto& e : entryOrder)
            if (lower(e) == l && !removed.count(e))
                return true;
        return false;
    }

    std::optional<std::string> readPart(const std::string& name)
    {
        // Memory comes first, then the exact entry name, then a case-insensitive match; nullopt
        // when the part does not exist.
        if (auto it = memParts.find(name); it != memParts.end())
            return it->second;
        if (!source.zip)
            return std::nullopt;
        auto it = entryIndex.find(name);
        if (it == entryIndex.end()) {
            const std::string l = lower(name);
            for (const auto& [n, i] : entryIndex)
                if (lower(n) == l)
                    return readEntry(source.zip, i, n);
            return std::nullopt;
        }
        return readEntry(source.zip, it->second, name);
    }

    std::string needPart(const std::string& name)
    {
        auto text = readPart(name);
        if (!text)
            fail(QStringLiteral("工作簿缺少部件 %1").arg(QString::fromStdString(name)));
        return std::move(*text);
    }

    pugi::xml_node relsRoot() { return workbookRels.document_element(); }

    pugi::xml_node relById(std::string_view id)
    {
        for (pugi::xml_node r : relsRoot().children())
            if (localName(r.name()) == "Relationship" && id == r.attribute("Id").value())
                return r;
        return {};
    }

    pugi::xml_node relByType(std::string_view type)
    {
        for (pugi::xml_node r : relsRoot().children())
            if (localName(r.name()) == "Relationship" && relTypeIs(r, type))
                return r;
        return {};
    }

    void init()
    {
        parseInto(contentTypes, needPart("[Content_Types].xml"), "[Content_Types].xml");
        pugi::xml_document rootRels;
        parseInto(rootRels, needPart("_rels/.rels"), "_rels/.rels");
        // The loop does not break: if several officeDocument relationships are present, the last
        // one gives the workbook part.
        for (pugi::xml_node r : rootRels.document_element().children())
            if (localName(r.name()) == "Relationship" && relTypeIs(r, "officeDocument"))
                workbookPart = resolveTarget("", r.attribute("Target").value());
        if (workbookPart.empty())
            fail(QStringLiteral("文件不是工作簿"));
        parseInto(workbook, needPart(workbookPart), workbookPart);
        pugi::xml_node root = workbook.document_element();
        if (localName(root.name()) != "workbook")
            fail(QStringLiteral("文件不是工作簿"));
        const std::string rootPfx = prefixOf(root);
        wbPfx = rootPfx;
        const std::string nsAttr =
            wbPfx.empty() ? std::string("xmlns") : "xmlns:" + wbPfx.substr(0, wbPfx.size() - 1);
        // The root must be in the main spreadsheet namespace; a workbook whose root uses another
        // namespace is refused.
        if (std::string_view(root.attribute(nsAttr.c_str()).value()) != kMainNs)
            fail(QStringLiteral("不支持此格式的工作簿"));
        // The prefix the root declares for the relationship namespace, used when new sheet
        // elements get their id attribute.
        for (pugi::xml_attribute a : root.attributes())
            if (std::string_view(a.value()) == kRelNs && std::strncmp(a.name(), "xmlns:", 6) == 0)
                relPfx = std::string(a.name() + 6) + ":";
        if (relPfx.empty()) {
            // Some writers declare it on each <sheet>; new sheets get it on the root.
            int n = 0;
            // The first free prefix among "r", "r1", "r2", … is declared on the root.
            std::string p = "r";
            while (root.attribute(("xmlns:" + p).c_str()))
                p = "r" + std::to_string(++n);
            root.append_attribute(("xmlns:" + p).c_str()) = kRelNs;
            relPfx = p + ":";
        }
        workbookRelsPart = relsPartOf(workbookPart);
        parseInto(workbookRels, needPart(workbookRelsPart), workbookRelsPart);

        pugi::xml_node sheetsNode = child(root, "sheets");
        // Sheet elements whose relationship is not a worksheet are skipped, so sheet indices count
        // worksheets only.
        for (pugi::xml_node s : sheetsNode.children()) {
            if (localName(s.name()) != "sheet")
                continue;
            pugi::xml_node rel = relById(relIdOf(s));
            if (!rel || !relTypeIs(rel, "worksheet"))
                continue;  // chart sheets and dialog sheets are no worksheets
            sheets.push_back({s, resolveTarget(workbookPart, rel.attribute("Target").value()), {}});
        }
        // With no styles relationship, stylesPart stays empty until stylesRef adds a default
        // styles part.
        if (pugi::xml_node rel = relByType("styles"))
            stylesPart = resolveTarget(workbookPart, rel.attribute("Target").value());
    }

    Styles& stylesRef()
    {
        // Loaded on first use. A workbook without a styles part gets the default one as a new
        // part, with its relationship and content type added.
        if (!styles) {
            std::optional<std::string> text;
            if (!stylesPart.empty())
                text = readPart(stylesPart);
            if (text) {
                styles = std::make_unique<Styles>(*text);
            } else {
                // A workbook without styles gets the default ones.
                stylesPart = resolveTarget(workbookPart, "styles.xml");
                memParts[stylesPart] = kDefaultStyles;
                entryOrder.push_back(stylesPart);
                addRel("styles", relativeTarget(workbookPart, stylesPart));
                addOverride(stylesPart, kStylesContentType);
                styles = std::make_unique<Styles>(kDefaultStyles);
            }
        }
        return *styles;
    }

    QString sharedString(int index)
    {
        // Loaded on the first read of a shared-string cell. A missing part leaves the list empty,
        // and every index then reads as empty text.
        if (!sharedStrings) {
            sharedStrings.emplace();
            if (pugi::xml_node rel = relByType("sharedStrings")) {
                std::string part = resolveTarget(workbookPart, rel.attribute("Target").value());
                if (auto text = readPart(part)) {
                    pugi::xml_document d;
                    parseInto(d, *text, part);
                    for (pugi::xml_node si : d.document_element().children()) {
                        if (localName(si.name()) != "si")
                            continue;
                        QString s;
                        // Each item joins its plain text and the text of its rich-text runs, so
                        // formatting is lost but the characters are kept.
                        for (pugi::xml_node n : si.children()) {
                            std::string_view ln = localName(n.name());
                            if (ln == "t")
                                s += QString::fromUtf8(n.text().get());
                            else if (ln == "r")
                                s += QString::fromUtf8(child(n, "t").text().get());
                        }
                        sharedStrings->push_back(s);
                    }
                }
            }
        }
        return index >= 0 && size_t(index) < sharedStrings->size() ? (*sharedStrings)[index]
                                                                      : QString();
    }

    std::string addRel(const std::string& type, const std::string& target)
    {
        // Takes the first free rIdN: with rId1 to rId4 present, the new one is rId5.
        std::set<std::string> ids;
        for (pugi::xml_node r : relsRoot().children())
            ids.insert(r.attribute("Id").value());
        int n = 1;
        while (ids.count("rId" + std::to_string(n)))
            ++n;
        std::string id = "rId" + std::to_string(n);
        pugi::xml_node r =
            relsRoot().append_child((prefixOf(relsRoot()) + "Relationship").c_str());
        r.append_attribute("Id") = id.c_str();
        r.append_attribute("Type") = (kRelTypeBase + type).c_str();
        r.append_attribute("Target") = target.c_str();
        relsDirty = true;
        return id;
    }

    void addOverride(const std::string& part, const char* contentType)
    {
        pugi::xml_node root = contentTypes.document_element();
        pugi::xml_node o = root.append_child((prefixOf(root) + "Override").c_str());
        // Content-type part names carry a leading slash.
        o.append_attribute("PartName") = ("/" + part).c_str();
        o.append_attribute("ContentType") = contentType;
        contentTypesDirty = true;
    }

    void removePart(const std::string& part)
    {
        removed.insert(part);
        pugi::xml_node root = contentTypes.document_element();
        for (pugi::xml_node o = root.first_child(); o;) {
            pugi::xml_node next = o.next_sibling();
            // Part names are compared without regard to case.
            if (localName(o.name()) == "Override"
                && lower(o.attribute("PartName").value()) == lower("/" + part)) {
                root.remove_child(o);
                contentTypesDirty = true;
            }
            o = next;
        }
    }

    // A changed sheet may have lost formulas; the calculation chain would then
    // name cells without one, which the spreadsheet reports as damage. It is
    // rebuilt by the spreadsheet when missing.
    void dropCalcChain()
    {
        pugi::xml_node rel = relByType("calcChain");
        if (!rel)
            return;
        removePart(resolveTarget(workbookPart, rel.attribute("Target").value()));
        relsRoot().remove_child(rel);
        relsDirty = true;
    }

    void checkIndex(int index) const
    {
        // The message counts sheets from 1.
        if (index < 0 || size_t(index) >= sheets.size())
            fail(QStringLiteral("工作表序号 %1 超出范围").arg(index + 1));
    }
};

Workbook::Workbook() : d(std::make_unique<Impl>()) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

// Builds a three-sheet workbook entirely in memory, then runs the same init as open, so both paths
// share every later step.
Workbook Workbook::create()
{
    Workbook wb;
    Impl& d = *wb.d;
    auto put = [&](const std::string& name, std::string text) {
        d.memParts[name] = std::move(text);
        d.entryOrder.push_back(name);
    };
    put("[Content_Types].xml",
        std::string(kXmlDecl)
            + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" "
              "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
              "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
              "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
              "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\""
            + kSheetContentType
            + "\"/><Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\""
            + kSheetContentType
            + "\"/><Override PartName=\"/xl/worksheets/sheet3.xml\" ContentType=\""
            + kSheetContentType + "\"/><Override PartName=\"/xl/styles.xml\" ContentType=\""
            + kStylesContentType + "\"/></Types>");
    put("_rels/.rels",
        std::string(kXmlDecl)
            + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
              "relationships\"><Relationship Id=\"rId1\" Type=\""
            + kRelTypeBase + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    put("xl/workbook.xml",
        std::string(kXmlDecl) + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs
            + "\"><bookViews><workbookView/></bookViews><sheets>"
              "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
              "<sheet name=\"Sheet2\" sheetId=\"2\" r:id=\"rId2\"/>"
              "<sheet name=\"Sheet3\" sheetId=\"3\" r:id=\"rId3\"/></sheets></workbook>");
    std::string rels = std::string(kXmlDecl)
        + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int i = 1; i <= 3; ++i)
        rels += "<Relationship Id=\"rId" + std::to_string(i) + "\" Type=\"" + kRelTypeBase
            + "worksheet\" Target=\"worksheets/sheet" + std::to_string(i) + ".xml\"/>";
    rels += "<Relationship Id=\"rId4\" Type=\"" + std::string(kRelTypeBase)
        + "styles\" Target=\"styles.xml\"/></Relationships>";
    put("xl/_rels/workbook.xml.rels", rels);
    put("xl/styles.xml", kDefaultStyles);
    for (int i = 1; i <= 3; ++i)
        put("xl/worksheets/sheet" + std::to_string(i) + ".xml", sheetTemplate(i == 1));
    d.init();
    return wb;
}

QString WorkbookFileName(const QString& path)
{
    // "report" becomes "report.xlsx" and "a.xls" becomes "a.xlsx"; a name that already ends in
    // .xlsx, in any case, is returned unchanged.
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return path;
    if (path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return path + QLatin1Char('x');
    return path + QStringLiteral(".xlsx");
}

bool IsOldFormatWorkbook(const QString& path)
{
    // The compound-file signature every binary workbook of the older format begins with.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(8) == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

Workbook Workbook::open(const QString& path)
{
    Workbook wb;
    Impl& d = *wb.d;
    int err = 0;
    const QByteArray native = QFile::encodeName(path);
    if (!QFileInfo(path).isFile())
        fail(QStringLiteral("找不到文件 %1").arg(path));
    // The archive stays open for lazy part reads and for copying unchanged entries on save.
    d.source.zip = zip_open(native.constData(), ZIP_RDONLY, &err);
    if (!d.source.zip && IsOldFormatWorkbook(path))
        fail(QStringLiteral("文件 %1 是旧格式（Excel 97-2003，.xls）的工作簿，无法写入；"
                            "请先在电子表格程序中把它另存为 .xlsx，或输出到一个新文件").arg(path));
    if (!d.source.zip)
        fail(QStringLiteral("文件 %1 不是 .xlsx 格式的工作簿，无法打开").arg(path));
    zip_int64_t n = zip_get_num_entries(d.source.zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(d.source.zip, zip_uint64_t(i), 0);
        // An entry whose name cannot be read is left out, and save will not copy it.
        if (!name)
            continue;
        d.entryOrder.emplace_back(name);
        d.entryIndex.emplace(name, zip_uint64_t(i));
    }
    d.init();
    return wb;
}

int Workbook::sheetCount() const { return int(d->sheets.size()); }

QString Workbook::sheetName(int index) const
{
    d->checkIndex(index);
    return QString::fromUtf8(d->sheets[size_t(index)].node.attribute("name").value());
}

int Workbook::indexOf(const QString& name) const
{
    // Names are compared exactly, case included.
    for (int i = 0; i < sheetCount(); ++i)
        if (sheetName(i) == name)
            return i;
    return -1;
}

Worksheet& Workbook::sheet(int index)
{
    d->checkIndex(index);
    Impl::SheetRef& ref = d->sheets[size_t(index)];
    // Loaded on first use. The callback holds the Impl pointer, which moving the Workbook leaves
    // in place, because the Impl lives behind a unique_ptr.
    if (!ref.ws) {
        auto impl = std::make_unique<Worksheet::Impl>();
        impl->sheetNode = ref.node;
        impl->styles = &d->stylesRef();
        Impl* book = d.get();
        impl->sharedString = [book](int i) { return book->sharedString(i); };
        impl->load(d->needPart(ref.part), ref.part);
        ref.ws.reset(new Worksheet(std::move(impl)));
    }
    return *ref.ws;
}

int Workbook::addSheet()
{
    Impl& d = *this->d;
    pugi::xml_node root = d.workbook.document_element();
    pugi::xml_node sheetsNode = child(root, "sheets");
    if (!sheetsNode)
        sheetsNode = root.append_child((d.wbPfx + "sheets").c_str());

    // The name is SheetN, with N starting at count + 1 and skipping names already taken in any
    // case; the part is the first free sheetN.xml; sheetId is the largest present + 1.
    int number = sheetCount() + 1;
    auto taken = [&](const QString& name) {
        for (pugi::xml_node s : sheetsNode.children())
            if (QString::fromUtf8(s.attribute("name").value()).compare(name, Qt::CaseInsensitive)
                == 0)
                return true;
        return false;
    };
    while (taken(QStringLiteral("Sheet%1").arg(number)))
        ++number;
    int partNo = 1;
    while (d.hasPart("xl/worksheets/sheet" + std::to_string(partNo) + ".xml"))
        ++partNo;
    const std::string part = "xl/worksheets/sheet" + std::to_string(partNo) + ".xml";
    unsigned sheetId = 0;
    for (pugi::xml_node s : sheetsNode.children())
        sheetId = std::max(sheetId, s.attribute("sheetId").as_uint());

    d.memParts[part] = sheetTemplate(false);
    d.entryOrder.push_back(part);
    const std::string relId = d.addRel("worksheet", relativeTarget(d.workbookPart, part));
    d.addOverride(part, kSheetContentType);

    // Placed right after the last worksheet, so it is last among worksheets, matching its index at
    // the end of `sheets`.
    pugi::xml_node after = d.sheets.empty() ? pugi::xml_node() : d.sheets.back().node;
    pugi::xml_node node = after ? sheetsNode.insert_child_after((d.wbPfx + "sheet").c_str(), after)
                                : sheetsNode.append_child((d.wbPfx + "sheet").c_str());
    node.append_attribute("name") = QStringLiteral("Sheet%1").arg(number).toUtf8().constData();
    node.append_attribute("sheetId") = sheetId + 1;
    node.append_attribute((d.relPfx + "id").c_str()) = relId.c_str();

    // Sheet positions named elsewhere in the workbook move up behind the new one.
    int position = 0;
    // Counts every sheet element before the new one, chart sheets included, because localSheetId,
    // activeTab and firstSheet count all sheets. Example: three sheets before it gives position 3,
    // and values of 3 or more are shifted up by one.
    for (pugi::xml_node s = sheetsNode.first_child(); s && s != node; s = s.next_sibling())
        if (localName(s.name()) == "sheet")
            ++position;
    auto shift = [&](pugi::xml_attribute a) {
        if (a && a.as_int() >= position)
            a.set_value(a.as_int() + 1);
    };
    if (pugi::xml_node names = child(root, "definedNames"))
        for (pugi::xml_node dn : names.children())
            shift(dn.attribute("localSheetId"));
    if (pugi::xml_node views = child(root, "bookViews"))
        for (pugi::xml_node v : views.children()) {
            shift(v.attribute("activeTab"));
            shift(v.attribute("firstSheet"));
        }
    d.workbookDirty = true;
    d.sheets.push_back({node, part, {}});
    return sheetCount() - 1;
}

void Workbook::renameSheet(int index, const QString& name)
{
    d->checkIndex(index);
    // Renaming a sheet to its current name is allowed even when that name would not pass the rules
    // below.
    if (sheetName(index) == name)
        return;
    auto refuse = [&](const QString& why) {
        fail(QStringLiteral("工作表名称“%1”无效：%2").arg(name, why));
    };
    if (name.isEmpty())
        refuse(QStringLiteral("名称为空"));
    if (name.size() > 31)
        refuse(QStringLiteral("超过 31 个字符"));
    for (QChar c : name)
        if (QStringLiteral(":\\/?*[]").contains(c) || c.unicode() < 0x20)
            refuse(QStringLiteral("含有不允许的字符"));
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        refuse(QStringLiteral("不能以单引号开头或结尾"));
    if (name.compare(QStringLiteral("History"), Qt::CaseInsensitive) == 0)
        refuse(QStringLiteral("是保留的名称"));
    pugi::xml_node sheetsNode = child(d->workbook.document_element(), "sheets");
    // Names must be unique without regard to case.
    for (pugi::xml_node s : sheetsNode.children())
        if (s != d->sheets[size_t(index)].node
            && QString::fromUtf8(s.attribute("name").value()).compare(name, Qt::CaseInsensitive)
                == 0)
            refuse(QStringLiteral("与其他工作表同名"));
    setAttr(d->sheets[size_t(index)].node, "name", name.toStdString());
    d->workbookDirty = true;
}

bool Workbook::sheetVisible(int index) const
{
    d->checkIndex(index);
    std::string_view state = d->sheets[size_t(index)].node.attribute("state").value();
    // An absent state or "visible" means shown; any other state counts as hidden.
    return state.empty() || state == "visible";
}

void Workbook::setSheetVisible(int index, bool visible)
{
    d->checkIndex(index);
    if (sheetVisible(index) == visible)
        return;
    pugi::xml_node node = d->sheets[size_t(index)].node;
    if (visible) {
        node.remove_attribute("state");
    } else {
        // Hiding the last shown sheet is refused.
        int shown = 0;
        for (int i = 0; i < sheetCount(); ++i)
            shown += sheetVisible(i);
        if (shown <= 1)
            fail(QStringLiteral("工作簿至少要有一张可见的工作表"));
        setAttr(node, "state", "hidden");
    }
    d->workbookDirty = true;
}

void Workbook::setWindowVisible(bool visible)
{
    // Only the first workbookView is read and changed; a workbook without one is left as it is.
    pugi::xml_node views = child(d->workbook.document_element(), "bookViews");
    pugi::xml_node view = views ? child(views, "workbookView") : pugi::xml_node();
    if (!view)
        return;
    std::string_view now = view.attribute("visibility").value();
    bool shown = now.empty() || now == "visible";
    if (shown == visible)
        return;
    if (visible)
        view.remove_attribute("visibility");
    else
        setAttr(view, "visibility", "hidden");
    d->workbookDirty = true;
}

void Workbook::save(const QString& path)
{
    Impl& d = *this->d;
    const QFileInfo target(path);
    if (path.isEmpty() || target.fileName().isEmpty())
        fail(QStringLiteral("文件名为空"));
    if (target.isDir())
        fail(QStringLiteral("%1 是文件夹").arg(path));
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        fail(QStringLiteral("文件夹 %1 不存在").arg(folder));

    // Parts that change: rewritten text by name.
    std::map<std::string, std::string> changed;
    // Only sheets that were loaded and changed are written again. A changed sheet that had
    // formulas also drops the calculation chain.
    for (auto& ref : d.sheets)
        if (ref.ws && ref.ws->d->dirty) {
            if (ref.ws->d->hadFormulas)
                d.dropCalcChain();
            changed[ref.part] = ref.ws->d->serialize();
        }
    if (d.styles && d.styles->dirty())
        changed[d.stylesPart] = d.styles->serialize();
    if (d.workbookDirty)
        changed[d.workbookPart] = docText(d.workbook);
    if (d.relsDirty)
        changed[d.workbookRelsPart] = docText(d.workbookRels);
    if (d.contentTypesDirty)
        changed["[Content_Types].xml"] = docText(d.contentTypes);

    // The temporary file is made in the target's folder so that the rename stays on one file
    // system.
    QTemporaryFile tmp(folder + QStringLiteral("/.~") + target.fileName()
                       + QStringLiteral(".XXXXXX"));
    tmp.setAutoRemove(false);
    if (!tmp.open())
        fail(QStringLiteral("无法在文件夹 %1 中写文件").arg(folder));
    const QString tmpPath = tmp.fileName();
    // Closed so that libzip can open the file by path. Auto-removal is off because Cleanup deletes
    // the file on any failure until the rename succeeds.
    tmp.close();
    struct Cleanup {
        QString path;
        bool keep = false;
        ~Cleanup()
        {
            if (!keep)
                QFile::remove(path);
        }
    } cleanup{tmpPath};

    int err = 0;
    zip_t* out = zip_open(QFile::encodeName(tmpPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!out)
        fail(QStringLiteral("无法写文件 %1").arg(path));
    // The archive is discarded before throwing, so nothing is written to the temporary file.
    auto abort = [&](const QString& why) {
        zip_discard(out);
        fail(why);
    };
    for (const std::string& name : d.entryOrder) {
        if (d.removed.count(name))
            continue;
        zip_source_t* src = nullptr;
        bool compress = true;
        if (auto it = changed.find(name); it != changed.end()) {
            // zip_source_buffer does not copy the data. The strings in `changed` and `memParts`
            // outlive zip_close, which is when the data is read.
            src = zip_source_buffer(out, it->second.data(), it->second.size(), 0);
        } else if (auto m = d.memParts.find(name); m != d.memParts.end()) {
            src = zip_source_buffer(out, m->second.data(), m->second.size(), 0);
        } else if (auto e = d.entryIndex.find(name); e != d.entryIndex.end() && d.source.zip) {
            // An unchanged entry is copied from the source archive without recompression.
            src = zip_source_zip(out, d.source.zip, e->second, 0, 0, -1);
            compress = false;
        }
        if (!src)
            abort(QStringLiteral("无法写入工作簿部件 %1").arg(QString::fromStdString(name)));
        zip_int64_t idx = zip_file_add(out, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            zip_source_free(src);
            abort(QStringLiteral("无法写入工作簿部件 %1").arg(QString::fromStdString(name)));
        }
        if (compress)
            zip_set_file_compression(out, zip_uint64_t(idx), ZIP_CM_DEFLATE, 6);
    }
    // The archive's data is written by zip_close, so this is where a full disk or a read error
    // shows.
    if (zip_close(out) != 0) {
        QString why = QString::fromUtf8(zip_strerror(out));
        zip_discard(out);
        fail(QStringLiteral("无法写文件 %1：%2").arg(path, why));
    }

    // An existing file's permissions are kept; a new file gets owner read and write and read for
    // everyone else.
    QFile::setPermissions(tmpPath,
                          target.exists() ? QFile::permissions(path)
                                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // On disk before it takes the file's name, or a power cut could leave the name on an
    // empty file; then the rename itself.
    if (const QString why = syncToDisk(tmpPath, false); !why.isEmpty())
        fail(QStringLiteral("无法写文件 %1：%2").arg(path, why));
    std::error_code ec;
    // The rename replaces an existing target.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(tmpPath).toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (ec)
        fail(QStringLiteral("无法写文件 %1：%2").arg(path, QString::fromStdString(ec.message())));
    // Once the rename succeeds, the temporary name no longer exists, so Cleanup must not remove
    // the path.
    cleanup.keep = true;
    syncToDisk(folder, true);  // the file is in place already: a folder that cannot be synced changes nothing
}

}  // namespace platform
