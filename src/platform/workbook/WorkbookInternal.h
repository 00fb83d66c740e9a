#pragma once
// What the files of the workbook share (Workbook.cpp: the book and its sheets list;
// WorkbookXml.cpp: XML and cell text; WorkbookStyles.cpp: the style sheet;
// WorkbookSheet.cpp: the sheet model and its writing; WorkbookRead.cpp: reading a file's
// parts; WorkbookZip.cpp: the zip container). Only those files include it.
#include "platform/workbook/Workbook.h"

#include <QString>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {
namespace xlsx {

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
constexpr double kDefaultRowHeight = 15.0;
constexpr long long kMaxCellsPerCall = 50'000'000;
constexpr int kMaxTextLength = 32767;
constexpr unsigned kParseFlags =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;

[[noreturn]] inline void fail(const QString& text) { throw WorkbookError(text); }

// Flushes a written file (or a folder's entries) to the disk; the system's reason when
// that fails, empty when it worked.
QString syncToDisk(const QString& path, bool folder);

// XML helpers
std::string_view localName(const char* name);
std::string prefixOf(pugi::xml_node node);
pugi::xml_node child(pugi::xml_node node, std::string_view local);
void setAttr(pugi::xml_node node, const char* name, std::string_view value);
std::string docText(const pugi::xml_document& doc);
std::string nodeText(pugi::xml_node node);
void parseInto(pugi::xml_document& doc, const std::string& text, const std::string& part);
std::string lower(std::string_view s);
bool relTypeIs(pugi::xml_node rel, std::string_view what);
std::string resolveTarget(const std::string& sourcePart, std::string_view target);
std::string relIdOf(pugi::xml_node node);
std::string relativeTarget(const std::string& sourcePart, const std::string& part);
std::string relsPartOf(const std::string& part);

// Text and numbers
void appendInt(std::string& out, long long v);
std::string numberText(double d);
void appendColumn(std::string& out, int col);
void appendCellName(std::string& out, int row, int col);
bool isHex(char c);
void appendEscapedText(std::string& out, std::string_view s);
std::optional<double> readNumber(const QString& input);
int columnFromLetters(std::string_view letters);
bool parseCellName(std::string_view s, int& row, int& col);
void checkCell(int row, int col);
void checkRange(const CellRange& r);

// Styles
struct StyleChange {
    std::optional<QString> numberFormat;
    std::optional<FontChange> font;
    std::optional<BorderLine> border;
    std::optional<HAlign> horizontal;
    std::optional<VAlign> vertical;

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

extern const char* const kDefaultStyles;

class Styles {
public:
    explicit Styles(const std::string& xml);

    bool dirty() const { return m_dirty; }

    std::string serialize();

    // The style xf with the change applied; the same change of the same style
    // is looked up, not built again.
    uint32_t derive(uint32_t xf, const StyleChange& ch);
    bool isText(uint32_t xf);
    CellFormat describe(uint32_t xf) const;

    double fontSize(uint32_t xf) const { return describe(xf).fontSize; }

private:
    static std::string changeKey(const StyleChange& ch);
    uint32_t build(uint32_t xf, const StyleChange& ch);
    pugi::xml_node section(const char* local);

    static void collect(pugi::xml_node parent, std::string_view local,
                        std::vector<pugi::xml_node>& out);

    static size_t count(pugi::xml_node parent, std::string_view local);
    std::string formatCode(int id) const;
    int formatId(const std::string& code);
    uint32_t fontWith(uint32_t fontId, const FontChange& ch);
    uint32_t borderWith(uint32_t borderId, BorderLine line);

    // Index of an entry equal to node in parent, appending a copy when none is.
    uint32_t intern(pugi::xml_node node, pugi::xml_node parent, std::vector<pugi::xml_node>& list,
                    std::unordered_map<std::string, uint32_t>& keys);

    pugi::xml_document m_doc;
    pugi::xml_document m_scratch;
    std::string m_pfx;
    pugi::xml_node m_numFmts, m_fonts, m_borders, m_cellXfs;
    std::vector<pugi::xml_node> m_fontNodes, m_borderNodes, m_xfNodes;
    std::unordered_map<std::string, uint32_t> m_fontKeys, m_borderKeys, m_xfKeys;
    std::map<int, std::string> m_customFormats;
    std::map<std::string, int> m_formatIds;
    std::vector<signed char> m_textFlags;
    // Styles made by a change, by the change and the style it was made from.
    std::unordered_map<std::string, std::unordered_map<uint32_t, uint32_t>> m_derived;
    std::unordered_map<uint32_t, uint32_t>* m_lastDerived = nullptr;
    StyleChange m_lastChange;
    bool m_dirty = false;
};

// The sheet model
// ------------------------------------------------------------ sheet model

enum class Kind : uint8_t { Empty, Number, Text, Bool, Raw };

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
    bool customFormat = false;
};

struct ColInfo {
    int min = 0;
    int max = 0;
    Attrs attrs;  // everything but min and max
};

const std::string* findAttr(const Attrs& attrs, std::string_view name);
void putAttr(Attrs& attrs, std::string_view name, std::string value);
void dropAttr(Attrs& attrs, std::string_view name);
void appendAttrs(std::string& out, const Attrs& attrs);
double rowHeightFor(double fontSize);

// The zip container
struct ZipReader {
    zip_t* zip = nullptr;
    ~ZipReader()
    {
        if (zip)
            zip_discard(zip);
    }
};

std::string readEntry(zip_t* zip, zip_uint64_t index, const std::string& name);
std::string sheetTemplate(bool selected);

// The head of a sheet's part: its text up to the end of its sheet views (or to its cell
// data), where a sheet says whether its tab is selected. Read from the start of the entry.
std::string readSheetHead(zip_t* zip, zip_uint64_t index, const std::string& name);
// Takes the selection off every sheet view of the text (tabSelected); false when none had it.
bool dropTabSelected(std::string& text);
// The entry written as its head (changed) followed by the rest of the source entry, read
// as it is written, so a large sheet is never held whole.
zip_source_t* entryWithHead(zip_t* out, zip_t* source, zip_uint64_t index, std::string head,
                            zip_uint64_t sourceHeadSize);

}  // namespace xlsx

// The workbook's files speak of the pieces above by their short names.
using namespace xlsx;

struct Worksheet::Impl {
    pugi::xml_node sheetNode;  // <sheet> of workbook.xml, for the name
    Styles* styles = nullptr;
    std::function<QString(int)> sharedString;

    pugi::xml_document doc;
    std::string pfx;
    std::map<int, Row> rows;
    std::vector<ColInfo> cols;
    std::vector<CellRange> mergeList;
    bool dirty = false;
    bool hadFormulas = false;
    Row* lastRow = nullptr;  // std::map keeps its elements where they are
    int lastRowNo = 0;
    size_t widestRow = 0;

    void load(const std::string& xml, const std::string& part);
    static void insertLoaded(Row& row, Cell&& cell);

    uint32_t columnStyle(int col) const
    {
        for (const ColInfo& c : cols)
            if (col >= c.min && col <= c.max)
                if (const std::string* s = findAttr(c.attrs, "style"))
                    return uint32_t(std::strtoul(s->c_str(), nullptr, 10));
        return 0;
    }

    uint32_t baseStyle(const Row& row, int col) const
    {
        return row.customFormat ? row.style : columnStyle(col);
    }

    Cell* findCell(int r, int c)
    {
        auto rit = rows.find(r);
        if (rit == rows.end())
            return nullptr;
        auto& v = rit->second.cells;
        auto it = std::lower_bound(v.begin(), v.end(), c,
                                   [](const Cell& x, int col) { return x.col < col; });
        return it != v.end() && it->col == c ? &*it : nullptr;
    }

    const Cell* findCell(int r, int c) const { return const_cast<Impl*>(this)->findCell(r, c); }

    // Rows are written one after the other: the last one is looked up first,
    // and a new row gets room for as many cells as the widest row so far.
    Row& rowAt(int r)
    {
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
        if (range.rowCount() * range.colCount() > kMaxCellsPerCall)
            fail(QStringLiteral("单元格区域过大"));
        for (int r = range.firstRow; r <= range.lastRow; ++r) {
            Row& row = rowAt(r);
            auto& v = row.cells;
            auto it = std::lower_bound(v.begin(), v.end(), range.firstCol,
                                       [](const Cell& x, int col) { return x.col < col; });
            size_t i = size_t(it - v.begin());
            for (int c = range.firstCol; c <= range.lastCol; ++c, ++i) {
                if (i >= v.size() || v[i].col != c)
                    v.insert(v.begin() + long(i), Cell{c, baseStyle(row, c), Kind::Empty, {}});
                fn(v[i]);
            }
            noteWidth(row);
        }
    }

    void applyStyle(const CellRange& range, const StyleChange& ch);
    CellValue valueOf(const Cell& c) const;
    std::string serialize();

    // Bytes writeSheetData takes, unless escapes lengthen the texts.
    size_t sheetDataBound() const;
    void writeSheetData(std::string& out) const;
};

struct Workbook::Impl {
    ZipReader source;
    std::vector<std::string> entryOrder;
    std::unordered_map<std::string, zip_uint64_t> entryIndex;
    std::map<std::string, std::string> memParts;  // new parts, by name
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

    // The part of the sheet the workbook opens on (activateSheet); the other sheets lose
    // their selection when the workbook is saved.
    std::optional<std::string> activePart;
    // Parts whose head changed, by name: the new head and the size of the head it replaces.
    std::map<std::string, std::pair<std::string, zip_uint64_t>> newHeads;
    void applySelection();

    bool hasPart(const std::string& name) const;
    std::optional<std::string> readPart(const std::string& name);
    std::string needPart(const std::string& name);

    pugi::xml_node relsRoot() { return workbookRels.document_element(); }

    pugi::xml_node relById(std::string_view id);
    pugi::xml_node relByType(std::string_view type);
    void init();
    Styles& stylesRef();
    QString sharedString(int index);
    std::string addRel(const std::string& type, const std::string& target);
    void addOverride(const std::string& part, const char* contentType);
    void removePart(const std::string& part);

    // A changed sheet may have lost formulas; the calculation chain would then
    // name cells without one, which the spreadsheet reports as damage. It is
    // rebuilt by the spreadsheet when missing.
    void dropCalcChain();
    void checkIndex(int index) const;
};

}  // namespace platform
