// The style sheet: number formats, fonts, borders and alignments, each style made once.
#include "platform/workbook/WorkbookInternal.h"

namespace platform {

namespace xlsx {

// ----------------------------------------------------------------- styles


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
    case VAlign::Bottom: return nullptr;
    case VAlign::Justify: return "justify";
    case VAlign::Distributed: return "distributed";
    }
    return nullptr;
}

const char* borderName(BorderLine b)
{
    switch (b) {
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
    return s.empty() || s == "none" ? BorderLine::None : BorderLine::Thin;
}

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

const char* const kDefaultStyles =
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

Styles::Styles(const std::string& xml)
{
    // Parse errors are raised by parseInto, and a root element other than styleSheet is rejected
    // whatever namespace prefix it carries.
    parseInto(m_doc, xml, "styles");
    pugi::xml_node root = m_doc.document_element();
    if (localName(root.name()) != "styleSheet")
        fail(QStringLiteral("样式部件无效"));
    // The root's prefix (for example "x:") is reused for every element created later, so new nodes
    // share the document's namespace prefix.
    m_pfx = prefixOf(root);
    // numFmts is only looked up here, not created; formatId creates it when the first custom code
    // is needed, and serialize skips its count while it is absent.
    m_numFmts = child(root, "numFmts");
    m_fonts = section("fonts");
    m_borders = section("borders");
    m_cellXfs = section("cellXfs");
    // Each numFmt is indexed both ways: id to code for describe and isText, code to id for
    // formatId. For a duplicate code, emplace keeps the first id seen.
    for (pugi::xml_node n : m_numFmts.children()) {
        if (localName(n.name()) != "numFmt")
            continue;
        int id = n.attribute("numFmtId").as_int(-1);
        if (id < 0)
            continue;
        m_customFormats[id] = n.attribute("formatCode").value();
        m_formatIds.emplace(n.attribute("formatCode").value(), id);
    }
    collect(m_fonts, "font", m_fontNodes);
    collect(m_borders, "border", m_borderNodes);
    collect(m_cellXfs, "xf", m_xfNodes);
    // A font, a border and an xf are added when a section is empty, because derive, describe and
    // fontWith fall back to index 0 and need that entry to exist.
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

// The count attributes are rewritten from the node lists so they match any fonts, borders, xfs or
// numFmts appended since loading.
std::string Styles::serialize()
{
    if (m_numFmts)
        setAttr(m_numFmts, "count", std::to_string(count(m_numFmts, "numFmt")));
    setAttr(m_fonts, "count", std::to_string(m_fontNodes.size()));
    setAttr(m_borders, "count", std::to_string(m_borderNodes.size()));
    setAttr(m_cellXfs, "count", std::to_string(m_xfNodes.size()));
    return docText(m_doc);
}

// Returns the index of an xf equal to xf with ch applied, creating it only when no identical xf
// exists. Results are cached per change key and source xf, so applying one change to many cells
// builds each distinct result once.
uint32_t Styles::derive(uint32_t xf, const StyleChange& ch)
{
    if (xf >= m_xfNodes.size())
        xf = 0;
    // m_lastDerived points at the cache of the previous change. Repeating the same change skips
    // building its string key; a different change switches to, or creates, the cache for its key.
    if (!m_lastDerived || !(ch == m_lastChange)) {
        m_lastDerived = &m_derived[changeKey(ch)];
        m_lastChange = ch;
    }
    if (auto it = m_lastDerived->find(xf); it != m_lastDerived->end())
        return it->second;
    const uint32_t result = build(xf, ch);
    m_lastDerived->emplace(xf, result);
    return result;
}

// m_textFlags caches, per xf, -1 for not yet computed, 0 for a non-text format and 1 for the "@"
// text format.
bool Styles::isText(uint32_t xf)
{
    if (xf >= m_xfNodes.size())
        xf = 0;
    // The flag vector is grown lazily because build can append xfs after earlier calls. The new
    // slots start at -1.
    if (m_textFlags.size() < m_xfNodes.size())
        m_textFlags.resize(m_xfNodes.size(), -1);
    if (m_textFlags[xf] < 0)
        m_textFlags[xf] = formatCode(m_xfNodes[xf].attribute("numFmtId").as_int()) == "@";
    return m_textFlags[xf] == 1;
}

// Out-of-range xf, font and border ids fall back to entry 0 or to defaults rather than failing, so
// describing a cell never throws.
CellFormat Styles::describe(uint32_t xf) const
{
    if (xf >= m_xfNodes.size())
        xf = 0;
    pugi::xml_node n = m_xfNodes[xf];
    CellFormat f;
    f.numberFormat = QString::fromStdString(formatCode(n.attribute("numFmtId").as_int()));
    uint32_t fontId = n.attribute("fontId").as_uint();
    pugi::xml_node font = m_fontNodes[fontId < m_fontNodes.size() ? fontId : 0];
    f.fontName = QString::fromUtf8(child(font, "name").attribute("val").value());
    f.fontSize = child(font, "sz").attribute("val").as_double();
    pugi::xml_node b = child(font, "b");
    // A bare <b/> means bold, so a missing val attribute reads as true.
    f.bold = b && b.attribute("val").as_bool(true);
    if (pugi::xml_node al = child(n, "alignment")) {
        std::string_view h = al.attribute("horizontal").value();
        // General and Bottom are left out of these loops because their names are null. Those
        // values stay whatever CellFormat sets by default when the attribute is absent or
        // unrecognised.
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
        // Each edge is read from its left/right element or, failing that, from start/end. A
        // missing edge gives an empty style, which borderFromName maps to None.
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

// The key holds only the fields the change sets. The '\x1f' separators keep the font name, size
// and bold fields apart, so for example a name ending in digits cannot read as a size.
std::string Styles::changeKey(const StyleChange& ch)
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

// The xf is copied into a scratch document and edited there, so the original stays untouched.
// intern then either finds an existing equal xf or appends the copy.
uint32_t Styles::build(uint32_t xf, const StyleChange& ch)
{
    m_scratch.reset();
    pugi::xml_node n = m_scratch.append_copy(m_xfNodes[xf]);
    if (ch.numberFormat) {
        // formatId may add a new numFmt to the document, and fontWith and borderWith may append
        // fonts or borders, even when the resulting xf already exists.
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
        // A new alignment element is prepended so it comes before any other child the xf may
        // already have.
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
        // Setting General or Bottom removes the attribute; an alignment left with no attributes is
        // dropped. applyAlignment is still set, so the xf differs from its source.
        if (!al.first_attribute())
            n.remove_child(al);
        setAttr(n, "applyAlignment", "1");
    }
    return intern(n, m_cellXfs, m_xfNodes, m_xfKeys);
}

// Returns the named section, creating it when absent. A new section goes before the first later
// section that exists, following the order listed below. For example, a missing fonts is inserted
// before an existing fills.
pugi::xml_node Styles::section(const char* local)
{
    pugi::xml_node root = m_doc.document_element();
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

void Styles::collect(pugi::xml_node parent, std::string_view local,
                    std::vector<pugi::xml_node>& out)
{
    for (pugi::xml_node n : parent.children())
        if (n.type() == pugi::node_element && localName(n.name()) == local)
            out.push_back(n);
}

size_t Styles::count(pugi::xml_node parent, std::string_view local)
{
    size_t c = 0;
    for (pugi::xml_node n : parent.children())
        if (n.type() == pugi::node_element && localName(n.name()) == local)
            ++c;
    return c;
}

// Lookup order: custom numFmts from the sheet, then the built-in table. An unknown id reads as
// "General".
std::string Styles::formatCode(int id) const
{
    if (auto it = m_customFormats.find(id); it != m_customFormats.end())
        return it->second;
    const auto& b = builtinFormats();
    if (auto it = b.find(id); it != b.end())
        return it->second;
    return "General";
}

// Reuses an id already used for code, then a locale-independent built-in id. Otherwise it adds a
// custom numFmt numbered 164 or one above the largest custom id. For example, with customs 164 and
// 170 the next is 171.
int Styles::formatId(const std::string& code)
{
    if (code.empty())
        fail(QStringLiteral("数字格式为空"));
    if (auto it = m_formatIds.find(code); it != m_formatIds.end())
        return it->second;
    int id = builtinFormatId(code);
    if (id >= 0)
        return id;
    id = 164;
    if (!m_customFormats.empty())
        id = std::max(id, m_customFormats.rbegin()->first + 1);
    if (!m_numFmts) {
        pugi::xml_node root = m_doc.document_element();
        // numFmts is prepended because it is the first section in schema order.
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

// Builds a copy of font fontId with ch applied in the scratch document, interns it, and returns
// the font index.
uint32_t Styles::fontWith(uint32_t fontId, const FontChange& ch)
{
    if (fontId >= m_fontNodes.size())
        fontId = 0;
    pugi::xml_node f = m_scratch.append_copy(m_fontNodes[fontId]);
    // valueChild returns the existing child or inserts a new one before the first of the given
    // later siblings that exists, keeping child order within font.
    auto valueChild = [&](const char* local, std::initializer_list<const char*> before) {
        pugi::xml_node c = child(f, local);
        if (c)
            return c;
        for (const char* b : before)
            if (pugi::xml_node next = child(f, b))
                return f.insert_child_before((m_pfx + local).c_str(), next);
        return f.append_child((m_pfx + local).c_str());
    };
    if (ch.bold) {
        pugi::xml_node b = child(f, "b");
        // Bold true writes a bare <b/> or drops its val attribute; false removes the element, so
        // equal fonts serialize identically and intern can match them.
        if (*ch.bold && !b)
            f.prepend_child((m_pfx + "b").c_str());
        else if (*ch.bold && b)
            b.remove_attribute("val");
        else if (!*ch.bold && b)
            f.remove_child(b);
    }
    if (ch.size) {
        // Sizes outside 1 to 409 fail, and so does NaN, since the negated range test catches it.
        if (!(*ch.size >= 1 && *ch.size <= 409))
            fail(QStringLiteral("字号无效"));
        setAttr(valueChild("sz", {"color", "name", "family", "charset", "scheme"}), "val",
                numberText(*ch.size));
    }
    if (ch.name) {
        if (ch.name->isEmpty() || ch.name->size() > 31)
            fail(QStringLiteral("字体名称无效"));
        setAttr(valueChild("name", {"family", "charset", "scheme"}), "val",
                ch.name->toStdString());
        // A theme font scheme would override the name.
        if (pugi::xml_node s = child(f, "scheme"))
            f.remove_child(s);
    }
    uint32_t id = intern(f, m_fonts, m_fontNodes, m_fontKeys);
    m_scratch.remove_child(f);
    return id;
}

// The new border copies the old one's attributes and its diagonal, vertical and horizontal
// children. Every edge is written as left, right, top and bottom with the same line. Edges under
// other names such as start or end are not carried over.
uint32_t Styles::borderWith(uint32_t borderId, BorderLine line)
{
    pugi::xml_node old =
        borderId < m_borderNodes.size() ? m_borderNodes[borderId] : pugi::xml_node();
    pugi::xml_node b = m_scratch.append_child((m_pfx + "border").c_str());
    for (pugi::xml_attribute a : old.attributes())
        b.append_attribute(a.name()) = a.value();
    for (const char* edge : {"left", "right", "top", "bottom"}) {
        pugi::xml_node e = b.append_child((m_pfx + edge).c_str());
        // None leaves the edge element empty. Other styles get a style attribute and a color
        // child.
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
    // An empty diagonal is added when the old border has none and is moved before any vertical
    // child, so both children keep their order.
    if (!diagonal) {
        pugi::xml_node d = b.append_child((m_pfx + "diagonal").c_str());
        if (pugi::xml_node v = child(b, "vertical"))
            b.insert_move_before(d, v);
    }
    uint32_t id = intern(b, m_borders, m_borderNodes, m_borderKeys);
    m_scratch.remove_child(b);
    return id;
}

// Deduplicates by exact serialized text. The key map is built lazily from the existing list on
// first use; when two existing nodes are identical, emplace keeps the lower index. An unmatched
// node is appended under parent and marks the sheet dirty.
uint32_t Styles::intern(pugi::xml_node node, pugi::xml_node parent, std::vector<pugi::xml_node>& list,
                std::unordered_map<std::string, uint32_t>& keys)
{
    if (keys.empty())
        for (uint32_t i = 0; i < list.size(); ++i)
            keys.emplace(nodeText(list[i]), i);
    std::string key = nodeText(node);
    if (auto it = keys.find(key); it != keys.end())
        return it->second;
    list.push_back(parent.append_copy(node));
    uint32_t id = uint32_t(list.size() - 1);
    keys.emplace(std::move(key), id);
    m_dirty = true;
    return id;
}

}  // namespace xlsx

}  // namespace platform
