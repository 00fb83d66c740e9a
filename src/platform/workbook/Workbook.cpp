// The workbook: a new one or an opened file, its parts and relationships, and its list of sheets.
#include "platform/workbook/WorkbookInternal.h"

namespace platform {

// Keeps the message twice: the std::runtime_error base holds it as std::string for what(), and
// m_text holds the QString unchanged for callers that show it.
WorkbookError::WorkbookError(const QString& text)
    : std::runtime_error(text.toStdString()), m_text(text)
{
}

namespace xlsx {

// Builds the XML of an empty worksheet with one view for workbook window 0. Only a selected sheet
// carries tabSelected="1": create selects the first of its three sheets, and addSheet never
// selects.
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

}  // namespace xlsx

// Scans every child of the relationships root and matches on the local name, so a prefixed
// Relationship element still counts. Returns a null node when no Id matches, and callers test that
// as false.
pugi::xml_node Workbook::Impl::relById(std::string_view id)
{
    for (pugi::xml_node r : relsRoot().children())
        if (localName(r.name()) == "Relationship" && id == r.attribute("Id").value())
            return r;
    return {};
}

// Returns the first relationship whose type relTypeIs accepts. Any later ones of the same type are
// not seen.
pugi::xml_node Workbook::Impl::relByType(std::string_view type)
{
    for (pugi::xml_node r : relsRoot().children())
        if (localName(r.name()) == "Relationship" && relTypeIs(r, type))
            return r;
    return {};
}

// Picks the lowest "rIdN" that no relationship uses yet. For example, with rId1, rId2 and rId4
// taken, n stops at 3 and gives rId3. The new element takes the root's prefix so it stays in its
// siblings' namespace, and relsDirty marks the part to be written back.
std::string Workbook::Impl::addRel(const std::string& type, const std::string& target)
{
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

void Workbook::Impl::addOverride(const std::string& part, const char* contentType)
{
    pugi::xml_node root = contentTypes.document_element();
    // Part names are kept without a leading slash, but an Override names its part as an absolute
    // path, so "/" is added here.
    pugi::xml_node o = root.append_child((prefixOf(root) + "Override").c_str());
    o.append_attribute("PartName") = ("/" + part).c_str();
    o.append_attribute("ContentType") = contentType;
    contentTypesDirty = true;
}

// Records the part as removed and deletes each Override naming it, comparing both names
// lowercased. The next sibling is taken before remove_child because the removed node can no longer
// lead to it.
void Workbook::Impl::removePart(const std::string& part)
{
    removed.insert(part);
    pugi::xml_node root = contentTypes.document_element();
    for (pugi::xml_node o = root.first_child(); o;) {
        pugi::xml_node next = o.next_sibling();
        if (localName(o.name()) == "Override"
            && lower(o.attribute("PartName").value()) == lower("/" + part)) {
            root.remove_child(o);
            contentTypesDirty = true;
        }
        o = next;
    }
}

// Does nothing when the workbook has no calcChain relationship. The target is read and resolved
// before the relationship node is removed, since the path comes from that node.
void Workbook::Impl::dropCalcChain()
{
    pugi::xml_node rel = relByType("calcChain");
    if (!rel)
        return;
    removePart(resolveTarget(workbookPart, rel.attribute("Target").value()));
    relsRoot().remove_child(rel);
    relsDirty = true;
}

void Workbook::Impl::checkIndex(int index) const
{
    // The message counts sheets from one: with three sheets, index 3 is reported as sheet 4.
    if (index < 0 || size_t(index) >= sheets.size())
        fail(QStringLiteral("工作表序号 %1 超出范围").arg(index + 1));
}

// These members are defaulted here, where Impl is a complete type, as std::unique_ptr<Impl>
// requires. A moved-from Workbook is left with a null d.
Workbook::Workbook() : d(std::make_unique<Impl>()) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

// Builds the package of a new workbook in memory, and entryOrder keeps the order the parts were
// put. The ids must agree across parts: workbook.xml names rId1–rId3, the workbook relationships
// give those ids to the three worksheets and rId4 to styles, and the content types list an
// Override for each. init runs only after every part is in memParts.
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
    // Because rId1–rId4 are used, the first relationship addRel adds to a new workbook gets rId5.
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

int Workbook::sheetCount() const { return int(d->sheets.size()); }

QString Workbook::sheetName(int index) const
{
    d->checkIndex(index);
    return QString::fromUtf8(d->sheets[size_t(index)].node.attribute("name").value());
}

// Compares names exactly, so case counts here, while addSheet and renameSheet compare names
// case-insensitively. Returns -1 when no sheet has the name.
int Workbook::indexOf(const QString& name) const
{
    for (int i = 0; i < sheetCount(); ++i)
        if (sheetName(i) == name)
            return i;
    return -1;
}

// Loads a worksheet the first time it is asked for and caches it in ref.ws, so later calls return
// the same object. The shared-string lambda captures the Impl pointer. That pointer stays valid
// when the Workbook is moved, because only the unique_ptr moves and not the Impl.
Worksheet& Workbook::sheet(int index)
{
    d->checkIndex(index);
    Impl::SheetRef& ref = d->sheets[size_t(index)];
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

    // Starts the new name at one past the count and skips names already taken in any case. For
    // example, with two sheets named Sheet1 and Sheet3, Sheet3 is taken, so the new sheet becomes
    // Sheet4.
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
    // The part number is chosen on its own: it is the lowest N for which no
    // xl/worksheets/sheetN.xml part exists.
    int partNo = 1;
    while (d.hasPart("xl/worksheets/sheet" + std::to_string(partNo) + ".xml"))
        ++partNo;
    const std::string part = "xl/worksheets/sheet" + std::to_string(partNo) + ".xml";
    // Looks at every child of <sheets> and gives the new sheet the highest sheetId plus one. A
    // child with no sheetId reads as 0.
    unsigned sheetId = 0;
    for (pugi::xml_node s : sheetsNode.children())
        sheetId = std::max(sheetId, s.attribute("sheetId").as_uint());

    // The new sheet needs three entries to be written out: its part text in memory, a workbook
    // relationship to it, and a content-type Override.
    d.memParts[part] = sheetTemplate(false);
    d.entryOrder.push_back(part);
    const std::string relId = d.addRel("worksheet", relativeTarget(d.workbookPart, part));
    d.addOverride(part, kSheetContentType);

    // The new element goes right after the last sheet in the list, or at the end of <sheets> when
    // the list is empty.
    pugi::xml_node after = d.sheets.empty() ? pugi::xml_node() : d.sheets.back().node;
    pugi::xml_node node = after ? sheetsNode.insert_child_after((d.wbPfx + "sheet").c_str(), after)
                                : sheetsNode.append_child((d.wbPfx + "sheet").c_str());
    node.append_attribute("name") = QStringLiteral("Sheet%1").arg(number).toUtf8().constData();
    node.append_attribute("sheetId") = sheetId + 1;
    node.append_attribute((d.relPfx + "id").c_str()) = relId.c_str();

    // Sheet positions named elsewhere in the workbook move up behind the new one.
    int position = 0;
    // Counts the sheet elements before the new one. Every localSheetId, activeTab and firstSheet
    // at that position or beyond moves up by one. For example, a new sheet at position 2 turns
    // localSheetId 2 into 3 and leaves 1 alone.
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
    // The sheet is added to the list only after the shifts, so its index is the last one.
    d.sheets.push_back({node, part, {}});
    return sheetCount() - 1;
}

// An unchanged name returns before any check. Each check below calls fail with its own reason. The
// length limit counts UTF-16 units.
void Workbook::renameSheet(int index, const QString& name)
{
    d->checkIndex(index);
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
    // Skips the sheet being renamed. This lets "Sheet1" become "SHEET1", since the
    // case-insensitive match against itself is ignored.
    for (pugi::xml_node s : sheetsNode.children())
        if (s != d->sheets[size_t(index)].node
            && QString::fromUtf8(s.attribute("name").value()).compare(name, Qt::CaseInsensitive)
                == 0)
            refuse(QStringLiteral("与其他工作表同名"));
    setAttr(d->sheets[size_t(index)].node, "name", name.toStdString());
    d->workbookDirty = true;
}

// A sheet is visible only when its state attribute is missing or "visible". "hidden" or any other
// value reads as not visible.
bool Workbook::sheetVisible(int index) const
{
    d->checkIndex(index);
    std::string_view state = d->sheets[size_t(index)].node.attribute("state").value();
    return state.empty() || state == "visible";
}

// Showing a sheet removes the state attribute rather than writing "visible". Before hiding, the
// count of visible sheets includes this one. For example, with three sheets of which two are
// hidden, shown is 1 and hiding the last one is refused.
void Workbook::setSheetVisible(int index, bool visible)
{
    d->checkIndex(index);
    if (sheetVisible(index) == visible)
        return;
    pugi::xml_node node = d->sheets[size_t(index)].node;
    if (visible) {
        node.remove_attribute("state");
    } else {
        int shown = 0;
        for (int i = 0; i < sheetCount(); ++i)
            shown += sheetVisible(i);
        if (shown <= 1)
            fail(QStringLiteral("工作簿至少要有一张可见的工作表"));
        setAttr(node, "state", "hidden");
    }
    d->workbookDirty = true;
}

namespace {
// The first window of the workbook (bookViews/workbookView), made when missing.
pugi::xml_node firstWindow(pugi::xml_node root, const std::string& pfx, bool make)
{
    // With make set, a missing bookViews is created just before <sheets>, or appended when there
    // is none. Without make, the result can be a null node.
    pugi::xml_node views = child(root, "bookViews");
    if (!views && make) {
        pugi::xml_node sheetsNode = child(root, "sheets");
        views = sheetsNode ? root.insert_child_before((pfx + "bookViews").c_str(), sheetsNode)
                           : root.append_child((pfx + "bookViews").c_str());
    }
    pugi::xml_node view = views ? child(views, "workbookView") : pugi::xml_node();
    if (!view && make)
        view = views.append_child((pfx + "workbookView").c_str());
    return view;
}

// Selects or deselects the sheet views of the first window in a loaded sheet; false when
// nothing changed.
bool selectViews(pugi::xml_node root, const std::string& pfx, bool selected)
{
    pugi::xml_node views = child(root, "sheetViews");
    if (!views) {
        if (!selected)
            return false;
        pugi::xml_node after = child(root, "dimension");
        if (!after)
            after = child(root, "sheetPr");
        views = after ? root.insert_child_after((pfx + "sheetViews").c_str(), after)
                      : root.prepend_child((pfx + "sheetViews").c_str());
    }
    if (!child(views, "sheetView"))
        views.append_child((pfx + "sheetView").c_str()).append_attribute("workbookViewId") = 0;
    bool changed = false;
    for (pugi::xml_node v : views.children()) {
        if (v.type() != pugi::node_element || localName(v.name()) != "sheetView"
            || v.attribute("workbookViewId").as_uint() != 0)
            continue;
        const bool now = v.attribute("tabSelected").as_bool();
        if (now == selected)
            continue;
        if (selected)
            setAttr(v, "tabSelected", "1");
        else
            v.remove_attribute("tabSelected");
        changed = true;
    }
    return changed;
}
}  // namespace

void Workbook::activateSheet(int index)
{
    d->checkIndex(index);
    pugi::xml_node node = d->sheets[size_t(index)].node;
    // The tab's position counts every sheet, chart sheets too.
    unsigned position = 0;
    for (pugi::xml_node s = node.parent().first_child(); s && s != node; s = s.next_sibling())
        if (s.type() == pugi::node_element && localName(s.name()) == "sheet")
            ++position;
    pugi::xml_node view = firstWindow(d->workbook.document_element(), d->wbPfx, true);
    setAttr(view, "activeTab", std::to_string(position));
    // A tab bar scrolled past the sheet would hide its tab.
    if (pugi::xml_attribute first = view.attribute("firstSheet"); first && first.as_uint() > position)
        first.set_value(position);
    d->workbookDirty = true;
    // Loads the sheet so its own view can be marked selected. activePart tells applySelection
    // which sheet keeps its selection.
    Worksheet& ws = sheet(index);
    if (selectViews(ws.d->doc.document_element(), ws.d->pfx, true))
        ws.d->dirty = true;
    d->activePart = d->sheets[size_t(index)].part;
}

// Maps activeTab back to an index in the list, reading 0 when there is no window. Returns -1 when
// activeTab points at a sheet element that is not in the list.
int Workbook::activeSheet() const
{
    pugi::xml_node view = firstWindow(d->workbook.document_element(), d->wbPfx, false);
    const unsigned position = view ? view.attribute("activeTab").as_uint() : 0;
    for (int i = 0; i < sheetCount(); ++i) {
        pugi::xml_node node = d->sheets[size_t(i)].node;
        unsigned p = 0;
        for (pugi::xml_node s = node.parent().first_child(); s && s != node; s = s.next_sibling())
            if (s.type() == pugi::node_element && localName(s.name()) == "sheet")
                ++p;
        if (p == position)
            return i;
    }
    return -1;
}

// Does nothing until activateSheet sets activePart. It then clears the selection of every other
// sheet element that is not removed. A loaded sheet is cleared through its tree, a part held in
// memory through its text, and a part still in the source zip through its head, which is stored in
// newHeads only when it changed.
void Workbook::Impl::applySelection()
{
    if (!activePart)
        return;
    pugi::xml_node sheetsNode = child(workbook.document_element(), "sheets");
    for (pugi::xml_node s : sheetsNode.children()) {
        if (s.type() != pugi::node_element || localName(s.name()) != "sheet")
            continue;
        pugi::xml_node rel = relById(relIdOf(s));
        if (!rel)
            continue;
        // Chart sheets carry a selection too.
        const std::string part = resolveTarget(workbookPart, rel.attribute("Target").value());
        if (part == *activePart || removed.count(part))
            continue;
        auto loaded = std::find_if(sheets.begin(), sheets.end(),
                                   [&](const SheetRef& r) { return r.part == part && r.ws; });
        if (loaded != sheets.end()) {
            Worksheet::Impl& ws = *loaded->ws->d;
            if (selectViews(ws.doc.document_element(), ws.pfx, false))
                ws.dirty = true;
        } else if (auto m = memParts.find(part); m != memParts.end()) {
            dropTabSelected(m->second);
        } else if (auto e = entryIndex.find(part); e != entryIndex.end() && source.zip) {
            std::string head = readSheetHead(source.zip, e->second, part);
            // The size is taken before dropTabSelected edits head, so it is the length of the head
            // as it was read.
            const zip_uint64_t size = head.size();
            if (dropTabSelected(head))
                newHeads[part] = {std::move(head), size};
        }
    }
}

// Unlike activateSheet, this never creates a window: a workbook without a workbookView is left as
// it is. Showing the window removes the visibility attribute.
void Workbook::setWindowVisible(bool visible)
{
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

}  // namespace platform
