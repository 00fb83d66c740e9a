// Reading a workbook: its file, the workbook part, the styles, shared strings and a sheet's cells.
#include "platform/workbook/WorkbookInternal.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

// Parses the sheet part, then moves the column definitions and merge list out of the tree into
// cols and mergeList and loads each row of sheetData into rows. Finally it empties sheetData, so
// doc keeps only the surrounding markup that serialize writes back around freshly generated rows.
void Worksheet::Impl::load(const std::string& xml, const std::string& part)
{
    parseInto(doc, xml, part);
    pugi::xml_node root = doc.document_element();
    if (localName(root.name()) != "worksheet")
        fail(QStringLiteral("工作表部件 %1 无效").arg(QString::fromStdString(part)));
    pfx = prefixOf(root);
    pugi::xml_node sheetData = child(root, "sheetData");
    if (!sheetData)
        fail(QStringLiteral("工作表部件 %1 缺少数据").arg(QString::fromStdString(part)));

    // Each <col> keeps min and max as ints and every other attribute verbatim. A span with min
    // below 1 or max below min is dropped. The node is removed because serialize rebuilds it from
    // cols, just before sheetData.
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
    // The node is removed because serialize rebuilds <mergeCells> from mergeList.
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
        // A row without r takes the number after the previous row. Rows r=3, none, none become 3,
        // 4, 5, and a first row without r is row 1.
        int r = rn.attribute("r").as_int(prevRow + 1);
        prevRow = r;
        // rows[r] creates the row on first use. A repeated r loads into the same Row, and
        // insertLoaded replaces its cells column by column.
        Row& row = rows[r];
        // s and customFormat become typed fields. r and spans are dropped because writeSheetData
        // writes its own r and never writes spans. Every other attribute is kept for output
        // unchanged.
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
            // An empty or unparsable r puts the cell one column after the previous cell in the
            // row, like the row numbering above. Refs B3, none, none land in columns 2, 3, 4.
            cell.col = *ref && parseCellName(ref, cr, cc) ? cc : lastCol + 1;
            lastCol = cell.col;
            cell.style = cn.attribute("s").as_uint();
            std::string type = cn.attribute("t").value();
            std::string other;
            // Attributes other than r, s and t are collected as serialized text. Any such
            // attribute rules out the Number and Empty kinds, so the cell goes through Raw.
            for (pugi::xml_attribute a : cn.attributes()) {
                std::string_view n = a.name();
                if (n != "r" && n != "s" && n != "t")
                    appendAttrs(other, {{a.name(), a.value()}});
            }
            pugi::xml_node first = cn.first_child();
            // Only a cell that is untyped or t="n", has no extra attributes and has a single <v>
            // child is stored as Number, with its text unchanged. Formulas, shared strings, inline
            // strings, booleans and extra children all fall through to Raw.
            bool plainNumber = (type.empty() || type == "n") && other.empty() && first
                && !first.next_sibling() && localName(first.name()) == "v";
            if (plainNumber) {
                cell.kind = Kind::Number;
                cell.data = first.text().get();
            } else if (!first && other.empty()) {
                cell.kind = Kind::Empty;
            } else {
                cell.kind = Kind::Raw;
                // Raw data is the t value, a \1, the extra attributes, another \1, then each
                // child's nodeText. valueOf and writeSheetData split it on those two \1
                // characters. For example, <c t="s"><v>4</v></c> becomes s, \1, \1 and then the
                // <v> text.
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
    // From here on, cell content lives only in rows.
    sheetData.remove_children();
}

// Keeps row.cells sorted by column with no duplicates. An in-order cell is appended, an
// out-of-order one is inserted at its lower_bound position, and one whose column is already
// present replaces that cell. Loading columns 1, 3, 2 gives 1, 2, 3, and a second 3 overwrites the
// first.
void Worksheet::Impl::insertLoaded(Row& row, Cell&& cell)
{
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

// Reads the package's entry points in dependency order: content types, then the root relationships
// to find the workbook part, then the workbook part, then its relationships. The worksheet list
// and the styles part are taken from those relationships.
void Workbook::Impl::init()
{
    parseInto(contentTypes, needPart("[Content_Types].xml"), "[Content_Types].xml");
    pugi::xml_document rootRels;
    parseInto(rootRels, needPart("_rels/.rels"), "_rels/.rels");
    // If several officeDocument relationships exist, the last one wins.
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
    // wbPfx ends in a colon, so the declaring attribute is xmlns:<prefix without the colon>, or
    // plain xmlns for the default namespace. For example, prefix x: is checked via xmlns:x.
    wbPfx = rootPfx;
    const std::string nsAttr =
        wbPfx.empty() ? std::string("xmlns") : "xmlns:" + wbPfx.substr(0, wbPfx.size() - 1);
    // The main namespace must be declared on the root for the root's own prefix. Any other
    // workbook namespace is rejected.
    if (std::string_view(root.attribute(nsAttr.c_str()).value()) != kMainNs)
        fail(QStringLiteral("不支持此格式的工作簿"));
    // If several prefixes on the root are bound to the relationships namespace, the last one is
    // used.
    for (pugi::xml_attribute a : root.attributes())
        if (std::string_view(a.value()) == kRelNs && std::strncmp(a.name(), "xmlns:", 6) == 0)
            relPfx = std::string(a.name() + 6) + ":";
    if (relPfx.empty()) {
        // Some writers declare it on each <sheet>; new sheets get it on the root.
        int n = 0;
        // Tries r, r1, r2, ... until one is not yet declared on the root, so the added declaration
        // never clashes. For example, if xmlns:r is bound to some other namespace, r1 is used.
        std::string p = "r";
        while (root.attribute(("xmlns:" + p).c_str()))
            p = "r" + std::to_string(++n);
        root.append_attribute(("xmlns:" + p).c_str()) = kRelNs;
        relPfx = p + ":";
    }
    workbookRelsPart = relsPartOf(workbookPart);
    parseInto(workbookRels, needPart(workbookRelsPart), workbookRelsPart);

    pugi::xml_node sheetsNode = child(root, "sheets");
    // A missing <sheets> gives a null node with an empty children range, and the workbook then has
    // no sheets.
    for (pugi::xml_node s : sheetsNode.children()) {
        if (localName(s.name()) != "sheet")
            continue;
        // A sheet whose relationship is missing is skipped, like one of another type. sheets keeps
        // the <sheets> order.
        pugi::xml_node rel = relById(relIdOf(s));
        if (!rel || !relTypeIs(rel, "worksheet"))
            continue;  // chart sheets and dialog sheets are no worksheets
        sheets.push_back({s, resolveTarget(workbookPart, rel.attribute("Target").value()), {}});
    }
    if (pugi::xml_node rel = relByType("styles"))
        stylesPart = resolveTarget(workbookPart, rel.attribute("Target").value());
}

// Creates styles on the first call and returns the same object afterwards.
Styles& Workbook::Impl::stylesRef()
{
    if (!styles) {
        std::optional<std::string> text;
        // When stylesPart is set but readPart returns nothing, the default styles are used as
        // well, and stylesPart is reassigned to styles.xml beside the workbook part.
        if (!stylesPart.empty())
            text = readPart(stylesPart);
        if (text) {
            styles = std::make_unique<Styles>(*text);
        } else {
            // A workbook without styles gets the default ones.
            stylesPart = resolveTarget(workbookPart, "styles.xml");
            // The part, its relationship and its content-type override are registered together, so
            // the package stays consistent when the default styles are added.
            memParts[stylesPart] = kDefaultStyles;
            entryOrder.push_back(stylesPart);
            addRel("styles", relativeTarget(workbookPart, stylesPart));
            addOverride(stylesPart, kStylesContentType);
            styles = std::make_unique<Styles>(kDefaultStyles);
        }
    }
    return *styles;
}

QString Workbook::Impl::sharedString(int index)
{
    // The table is built once, on the first call. It is emplaced before reading, so a workbook
    // with no readable shared-strings part gets an empty table and is not read again.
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
                    // A plain <t> and each rich-text run's <t> are joined in order, and other
                    // children are skipped, so a formatted item reads back as plain text.
                    for (pugi::xml_node n : si.children()) {
                        std::string_view ln = localName(n.name());
                        if (ln == "t")
                            s += QString::fromUtf8(n.text().get());
                        else if (ln == "r")
                            s += QString::fromUtf8(child(n, "t").text().get());
                    }
                    // Every <si> adds exactly one entry, even an empty one, so positions match the
                    // indices that cells store.
                    sharedStrings->push_back(s);
                }
            }
        }
    }
    // A negative or out-of-range index gives an empty string.
    return index >= 0 && size_t(index) < sharedStrings->size() ? (*sharedStrings)[index]
                                                                  : QString();
}

// Keeps an existing suffix's case. report.XLSX stays as it is, report.xls becomes report.xlsx, and
// report becomes report.xlsx.
QString WorkbookFileName(const QString& path)
{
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
    // Returns false when the file can't be opened or is shorter than eight bytes.
    return f.open(QIODevice::ReadOnly) && f.read(8) == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

Workbook Workbook::open(const QString& path)
{
    Workbook wb;
    Impl& d = *wb.d;
    int err = 0;
    const QByteArray native = QFile::encodeName(path);
    // Checked first, so a missing path or a directory gets the not-found error before zip_open
    // runs.
    if (!QFileInfo(path).isFile())
        fail(QStringLiteral("找不到文件 %1").arg(path));
    d.source.zip = zip_open(native.constData(), ZIP_RDONLY, &err);
    // The old-format check runs only after zip_open fails. A binary workbook gets the specific
    // message, and any other non-zip file gets the generic one.
    if (!d.source.zip && IsOldFormatWorkbook(path))
        fail(QStringLiteral("文件 %1 是旧格式（Excel 97-2003，.xls）的工作簿，无法写入；"
                            "请先在电子表格程序中把它另存为 .xlsx，或输出到一个新文件").arg(path));
    if (!d.source.zip)
        fail(QStringLiteral("文件 %1 不是 .xlsx 格式的工作簿，无法打开").arg(path));
    zip_int64_t n = zip_get_num_entries(d.source.zip, 0);
    // Entry names are recorded in archive order together with their indices before init reads any
    // part. Entries without a name are skipped.
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(d.source.zip, zip_uint64_t(i), 0);
        if (!name)
            continue;
        d.entryOrder.emplace_back(name);
        d.entryIndex.emplace(name, zip_uint64_t(i));
    }
    d.init();
    return wb;
}

}  // namespace platform
