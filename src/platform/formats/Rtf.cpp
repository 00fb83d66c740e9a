/*
 * Converts between RTF text and a QTextDocument. Write walks the document's blocks and fragments
 * twice: the first pass builds a font table keyed by family, with the default family as entry 0,
 * and a colour table keyed by RGB; the second emits each block as a \pard paragraph and each
 * fragment as its own group. Read passes RTF to Reader, which scans the text once and pushes a
 * CharState at every "{". Text gathers into a run that is inserted with one format whenever that
 * state changes. Raw and \' bytes are held until a delimiter, then decoded in the code page of the
 * current font or the document.
 */
#include "platform/formats/Rtf.h"

#include "platform/formats/TextEncoding.h"

#include <QHash>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVector>

namespace rtf {
namespace {

// ---- Writer ----

QString FamilyOf(const QTextCharFormat& f, const QString& fallback)
{
    // The first listed family wins. An empty list or an empty first name gives the fallback, so a
    // fragment without its own font lands on the default family's table entry 0.
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return fallback;
}

// Text as RTF: the three escapes, tabs and line breaks as words, the rest as \uN?.
void AppendText(QString& out, QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\t') {
            out += QLatin1String("\\tab ");
        } else if (u == 0x2028 || u == '\n' || u == 0x0b) {
            out += QLatin1String("\\line ");
        } else if (u == 0xfffc || u == '\r') {
            // an object or a stray carriage return: not text
        } else if (u >= 0x20 && u < 0x80) {
            out += c;
        } else {
            out += QLatin1String("\\u");
            out += QString::number(qint16(u));
            out += QLatin1Char('?');
        }
    }
}

// ---- Reader ----

struct CharState {
    // Per-group state, copied to the stack at "{" and restored at "}". Font -1 means none chosen
    // yet, and \deff fills it. Sizes are half points, so 24 is 12 pt. Colour 0 is the table's
    // automatic entry.
    int font = -1;
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, protect = false;
    int colour = 0;
    int uc = 1;
    enum Dest { Text, Skip, FontTable, ColourTable } dest = Text;
};

// Maps a font's \fcharset number to a codec name. Any other number gives an empty name, and
// currentCodec then uses the document's code page.
QString CodecForCharset(int charset)
{
    switch (charset) {
    case 134: return QStringLiteral("GBK");
    case 136: return QStringLiteral("Big5");
    case 128: return QStringLiteral("Shift_JIS");
    case 129: return QStringLiteral("EUC-KR");
    case 161: return QStringLiteral("windows-1253");
    case 162: return QStringLiteral("windows-1254");
    case 177: return QStringLiteral("windows-1255");
    case 178: return QStringLiteral("windows-1256");
    case 186: return QStringLiteral("windows-1257");
    case 204: return QStringLiteral("windows-1251");
    case 222: return QStringLiteral("windows-874");
    case 238: return QStringLiteral("windows-1250");
    default: return QString();
    }
}

// Maps \ansicpg to a codec name. Unlisted numbers outside 1250–1258 fall back to windows-1252, the
// reader's starting code page. Example: 1251 gives windows-1251, and 437 gives windows-1252.
// Write's \ansicpg936 reads back as GBK.
QString CodecForCodePage(int cp)
{
    switch (cp) {
    case 936: return QStringLiteral("GBK");
    case 950: return QStringLiteral("Big5");
    case 932: return QStringLiteral("Shift_JIS");
    case 949: return QStringLiteral("EUC-KR");
    case 65001: return QStringLiteral("UTF-8");
    default:
        if (cp >= 1250 && cp <= 1258)
            return QStringLiteral("windows-") + QString::number(cp);
        return QStringLiteral("windows-1252");
    }
}

// A byte that opens a two-byte character in the code page: the byte after it belongs to
// the character, whatever it is ("\\", "{" and "}" included).
bool IsLeadByte(const QString& codec, uchar b)
{
    if (codec == QLatin1String("Shift_JIS"))
        return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
    if (codec == QLatin1String("GBK") || codec == QLatin1String("Big5") || codec == QLatin1String("EUC-KR"))
        return b >= 0x81 && b <= 0xfe;
    // Single-byte code pages, and any codec not listed above, never pair a byte with its follower.
    return false;
}

QString Decoded(const QByteArray& bytes, const QString& codec)
{
    // A codec name no converter knows falls back to Latin-1, so each byte still becomes one
    // character.
    if (auto text = DecodeBytes(bytes, codec))
        return *text;
    return QString::fromLatin1(bytes);
}

// Destinations whose content is not document text.
bool IsSkippedDestination(QStringView w)
{
    // Consulted only for the first control word of a group (see controlWord), so these words mark
    // a whole group as skipped only where they open it.
    static const char* const words[] = {
        "stylesheet", "info", "pict", "object", "header", "footer", "headerl", "headerr", "headerf",
        "footerl", "footerr", "footerf", "footnote", "listtable", "listoverridetable", "rsidtbl", "generator",
        "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "fldinst", "filetbl",
        "revtbl", "bkmkstart", "bkmkend", "nonshppict", "shp", "shpinst", "shppict", "annotation", "atnid",
        "atnauthor", "comment", "title", "subject", "author", "operator", "keywords", "doccomm", "template",
        "pn", "pntext", "pntxta", "pntxtb", "xe", "tc", "userprops", "mmathPr", "wgrffmtfilter", "pgdsctbl",
        "protusertbl", "docvar", "buptim", "creatim", "revtim", "printim",
    };
    for (const char* word : words)
        if (w == QLatin1String(word))
            return true;
    return false;
}

// One-shot parser. It keeps a reference to the text, so the text must outlive run(). It writes
// through a cursor created at the start of the document, which Read has just cleared.
class Reader {
public:
    Reader(const QString& text, QTextDocument& doc) : s_(text), doc_(doc), cursor_(&doc) {}

    void run()
    {
        const qsizetype n = s_.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = s_.at(i);
            const char16_t u = c.unicode();
            if (u == '{') {
                // Bytes gathered so far belong to the enclosing group's font, so they are decoded
                // before the new group can change it.
                flushBytes();
                stack_.push_back(st_);
                ++i;
                // {\* ...}: an optional destination this reader does not know.
                if (i + 1 < n && s_.at(i) == QLatin1Char('\\') && s_.at(i + 1) == QLatin1Char('*')) {
                    // The text gathered so far goes into the document before the group's content
                    // starts being dropped.
                    flushRun();
                    st_.dest = CharState::Skip;
                    i += 2;
                }
                // The next control word is the group's first, which is the only place fonttbl,
                // colortbl and skipped destinations are recognised.
                destinationPending_ = true;
                continue;
            }
            if (u == '}') {
                flushBytes();
                endGroup();
                ++i;
                continue;
            }
            if (u == '\\') {
                i = controlAt(i);
                continue;
            }
            // Any plain character means later control words in this group are no longer its first.
            destinationPending_ = false;
            // Bare CR and LF in RTF source are layout only. A backslash followed by one of them is
            // a paragraph mark, handled in controlAt.
            if (u == '\r' || u == '\n') {
                ++i;
                continue;
            }
            if (skipCount_ > 0) {
                --skipCount_;
                ++i;
                continue;
            }
            // Raw 8-bit text (the file read byte for byte): bytes of the code page.
            if (u >= 0x80 && u <= 0xff && (st_.dest == CharState::Text || st_.dest == CharState::FontTable)) {
                // Font-name bytes and text bytes are kept apart because they may decode in
                // different code pages.
                QByteArray& into = st_.dest == CharState::Text ? bytes_ : fontBytes_;
                into.append(char(u));
                ++i;
                // In a two-byte code page the trail byte is taken immediately. A lead byte
                // followed by 0x5c or a brace therefore keeps that byte as part of the character,
                // instead of starting a control word or a group.
                if (i < n && s_.at(i).unicode() <= 0xff && IsLeadByte(currentCodec(), uchar(u)))
                    into.append(char(s_.at(i++).unicode()));
                continue;
            }
            // Any other character ends the byte sequence, which is decoded first so the text keeps
            // its order.
            flushBytes();
            if (st_.dest == CharState::FontTable) {
                fontText(c);
            } else if (st_.dest == CharState::ColourTable) {
                // Each ";" closes one colour entry and resets to black. The leading ";" of a table
                // yields entry 0, which formatOf treats as automatic.
                if (u == ';')
                    colours_.push_back(pendingColour_), pendingColour_ = QColor(0, 0, 0);
            } else if (st_.dest == CharState::Text) {
                // Plain runs are taken in one piece.
                qsizetype j = i;
                // The run stops at every character that needs its own handling: control words,
                // braces, line ends and 8-bit bytes.
                while (j < n) {
                    const char16_t v = s_.at(j).unicode();
                    if (v == '\\' || v == '{' || v == '}' || v == '\r' || v == '\n' || (v >= 0x80 && v <= 0xff))
                        break;
                    ++j;
                }
                appendText(QStringView(s_).mid(i, j - i));
                i = j;
                continue;
            }
            // Characters in skipped destinations are dropped one at a time.
            ++i;
        }
        flushBytes();
        flushRun();
        // A trailing paragraph mark has already applied the alignment in paragraph() and leaves
        // parPending_ set. Alignment is applied here only when the text ended without a mark.
        if (!parPending_)
            applyAlignment();
    }

private:
    qsizetype controlAt(qsizetype i)
    {
        const qsizetype n = s_.size();
        // A backslash as the last character consumes the rest of the input.
        if (i + 1 >= n)
            return n;
        const QChar next = s_.at(i + 1);
        const char16_t v = next.unicode();
        if (v == '\'') {
            // \'hh: one byte in the current code page.
            bool ok = false;
            // Four characters are always consumed. A pair that does not parse as hex is dropped.
            const int byte = s_.mid(i + 2, 2).toInt(&ok, 16);
            if (skipCount_ > 0) {
                --skipCount_;
            } else if (ok && st_.dest == CharState::Text) {
                bytes_.append(char(byte));
            } else if (ok && st_.dest == CharState::FontTable) {
                fontBytes_.append(char(byte));
            }
            destinationPending_ = false;
            return i + 4;
        }
        if (!next.isLetter()) {
            destinationPending_ = false;
            // A control symbol also counts as one fallback character. Escaped "\\", "{" and "}"
            // take the switch below, which decrements the count too, after flushing bytes.
            if (skipCount_ > 0 && v != '\\' && v != '{' && v != '}') {
                --skipCount_;
                return i + 2;
            }
            flushBytes();
            switch (v) {
            case '\\': case '{': case '}':
                if (skipCount_ > 0)
                    --skipCount_;
                else if (st_.dest == CharState::Text)
                    appendText(QStringView(&s_.constData()[i + 1], 1));
                else if (st_.dest == CharState::FontTable)
                    fontText(next);
                break;
            case '~': if (st_.dest == CharState::Text) appendText(u"\u00a0"); break;
            case '_': if (st_.dest == CharState::Text) appendText(u"\u2011"); break;
            // A backslash followed by CR or LF is an RTF paragraph mark.
            case '\r': case '\n': if (st_.dest == CharState::Text) paragraph(); break;
            // A \* that is not directly after "{" still drops the rest of its group.
            case '*':
                flushRun();
                st_.dest = CharState::Skip;
                break;
            default: break;
            }
            return i + 2;
        }
        qsizetype j = i + 1;
        // Only ASCII letters form a control word. Any other letter ends it and is read as text.
        while (j < n && s_.at(j).isLetter() && s_.at(j).unicode() < 128)
            ++j;
        const QStringView word = QStringView(s_).mid(i + 1, j - i - 1);
        bool hasParam = false;
        int param = 0;
        qsizetype k = j;
        // A "-" with no digits leaves hasParam false, so "\fs-" has no parameter and "\fs-4" has
        // -4. A number too large for int parses as 0 but still counts as a parameter, because
        // digits were present.
        if (k < n && (s_.at(k) == QLatin1Char('-') || s_.at(k).isDigit())) {
            qsizetype m = k + 1;
            while (m < n && s_.at(m).isDigit())
                ++m;
            param = QStringView(s_).mid(k, m - k).toInt(&hasParam);
            if (!hasParam)
                param = 0;
            hasParam = m > k + (s_.at(k) == QLatin1Char('-') ? 1 : 0);
            k = m;
        }
        // One space after a control word is its delimiter, not text.
        if (k < n && s_.at(k) == QLatin1Char(' '))
            ++k;
        // \binN: N bytes of binary data follow, which may hold any brace or backslash.
        if (word == u"bin") {
            destinationPending_ = false;
            // For example, "\bin4 " followed by four characters resumes after them, and the data
            // is never decoded. A count past the end is clamped to the end of the input.
            return hasParam && param > 0 ? qMin(n, k + param) : k;
        }
        controlWord(word, hasParam, param);
        return k;
    }

    void controlWord(QStringView w, bool hasParam, int p)
    {
        // Whether this word opens its group. It is read once and cleared, so only the first word
        // can start a destination.
        const bool first = destinationPending_;
        destinationPending_ = false;
        if (w == u"u") {
            if (st_.dest == CharState::Skip)
                return;
            flushBytes();
            if (skipCount_ > 0) {
                --skipCount_;
                return;
            }
            // Negative parameters wrap to 16 bits: -3 becomes 65533.
            const char16_t ch = char16_t(p < 0 ? p + 65536 : p);
            if (st_.dest == CharState::Text)
                appendText(QStringView(&ch, 1));
            else if (st_.dest == CharState::FontTable)
                fontText(QChar(ch));
            skipCount_ = st_.uc;
            return;
        }
        // Any other control word while fallback characters remain is one of them and is dropped.
        if (skipCount_ > 0) {
            --skipCount_;
            return;
        }
        flushBytes();
        if (first) {
            if (w == u"fonttbl") {
                st_.dest = CharState::FontTable;
                return;
            }
            if (w == u"colortbl") {
                st_.dest = CharState::ColourTable;
                // A new colour table replaces any earlier one, and its entries are numbered from 0
                // again.
                colours_.clear();
                pendingColour_ = QColor(0, 0, 0);
                return;
            }
            if (IsSkippedDestination(w)) {
                flushRun();
                st_.dest = CharState::Skip;
                return;
            }
        }
        if (st_.dest == CharState::Skip)
            return;
        if (st_.dest == CharState::FontTable) {
            // \f in the font table starts a new entry. Its name arrives through fontText until ";"
            // or the group end.
            if (w == u"f") {
                fontIndex_ = p;
                fontName_.clear();
                fontBytes_.clear();
                fontCharset_ = 0;
            } else if (w == u"fcharset") {
                fontCharset_ = p;
            }
            return;
        }
        if (st_.dest == CharState::ColourTable) {
            if (w == u"red") pendingColour_.setRed(qBound(0, p, 255));
            else if (w == u"green") pendingColour_.setGreen(qBound(0, p, 255));
            else if (w == u"blue") pendingColour_.setBlue(qBound(0, p, 255));
            return;
        }
        // Document text and its formatting.
        if (w == u"par") { paragraph(); return; }
        if (w == u"line") { appendText(u"\u2028"); return; }
        if (w == u"tab") { appendText(u"\t"); return; }
        if (w == u"emdash") { appendText(u"\u2014"); return; }
        if (w == u"endash") { appendText(u"\u2013"); return; }
        if (w == u"bullet") { appendText(u"\u2022"); return; }
        if (w == u"lquote") { appendText(u"\u2018"); return; }
        if (w == u"rquote") { appendText(u"\u2019"); return; }
        if (w == u"ldblquote") { appendText(u"\u201c"); return; }
        if (w == u"rdblquote") { appendText(u"\u201d"); return; }
        // Changes decoding of bytes read from here on. Bytes already flushed keep the old code
        // page.
        if (w == u"ansicpg") { codePage_ = CodecForCodePage(p); return; }
        if (w == u"deff") { defaultFont_ = p; if (st_.font < 0) st_.font = p; return; }
        if (w == u"uc") { st_.uc = qMax(0, p); return; }
        // Alignment is reader-wide rather than part of CharState, so it survives group ends. \pard
        // resets only the alignment.
        if (w == u"pard") { alignment_ = Qt::AlignLeft; return; }
        if (w == u"ql") { alignment_ = Qt::AlignLeft; return; }
        if (w == u"qc") { alignment_ = Qt::AlignHCenter; return; }
        if (w == u"qr") { alignment_ = Qt::AlignRight; return; }
        if (w == u"qj") { alignment_ = Qt::AlignJustify; return; }
        // A flag word with no parameter or a nonzero one turns the flag on: "\b" and "\b1" set
        // bold, "\b0" clears it.
        const bool on = !hasParam || p != 0;
        CharState next = st_;
        if (w == u"plain") {
            next.font = defaultFont_;
            next.halfPoints = 24;
            next.bold = next.italic = next.underline = next.protect = false;
            next.colour = 0;
        } else if (w == u"b") next.bold = on;
        else if (w == u"i") next.italic = on;
        else if (w == u"ul") next.underline = on;
        else if (w == u"ulnone") next.underline = false;
        else if (w == u"protect") next.protect = on;
        else if (w == u"f") next.font = p;
        else if (w == u"fs") next.halfPoints = hasParam && p > 0 ? p : 24;
        else if (w == u"cf") next.colour = p;
        else return;
        // Only words that built a new state reach here. Unknown words returned above without
        // touching the state.
        setState(next);
    }

    void setState(const CharState& next)
    {
        // Any format change inserts the pending run first, so earlier text keeps its own format.
        if (next.font != st_.font || next.halfPoints != st_.halfPoints || next.bold != st_.bold
            || next.italic != st_.italic || next.underline != st_.underline || next.protect != st_.protect
            || next.colour != st_.colour)
            flushRun();
        st_ = next;
    }

    void endGroup()
    {
        // A font entry whose group closes without a ";" is still stored.
        if (st_.dest == CharState::FontTable && fontIndex_ >= 0 && !fontName_.isEmpty())
            storeFont();
        // An unmatched "}" is ignored.
        if (stack_.isEmpty())
            return;
        const CharState outer = stack_.takeLast();
        // A text run can only be affected when one side of the change is document text, so only
        // then is the format compared and the run flushed.
        if (st_.dest == CharState::Text || outer.dest == CharState::Text)
            setState(outer);
        else
            st_ = outer;
        // Pending fallback characters never carry past a group end.
        skipCount_ = 0;
    }

    void fontText(QChar c)
    {
        if (c == QLatin1Char(';')) {
            storeFont();
            return;
        }
        // Bytes gathered before this character are decoded first, so the name keeps its order.
        flushFontBytes();
        fontName_ += c;
    }
    void flushFontBytes()
    {
        if (fontBytes_.isEmpty())
            return;
        fontName_ += Decoded(fontBytes_, currentCodec());
        fontBytes_.clear();
    }
    void storeFont()
    {
        flushFontBytes();
        if (fontIndex_ >= 0) {
            // A later entry with the same index replaces the earlier one. The name is trimmed of
            // the space that follows the font's control words.
            fonts_[fontIndex_] = {fontName_.trimmed(), fontCharset_};
            fontIndex_ = -1;
        }
        fontName_.clear();
    }

    void flushBytes()
    {
        if (bytes_.isEmpty())
            return;
        // Bytes are decoded with the codec in effect when they are flushed. This is why every
        // state change flushes them first.
        const QString text = Decoded(bytes_, currentCodec());
        bytes_.clear();
        appendText(text);
    }

    // The code page of the bytes at hand: the font's charset (the one being defined in
    // the font table), else the document's.
    QString currentCodec() const
    {
        QString codec;
        if (st_.dest == CharState::FontTable)
            codec = CodecForCharset(fontCharset_);
        else if (auto it = fonts_.constFind(st_.font); it != fonts_.cend())
            codec = CodecForCharset(it->charset);
        return codec.isEmpty() ? codePage_ : codec;
    }

    void appendText(QStringView text)
    {
        if (text.isEmpty())
            return;
        // A deferred paragraph mark becomes a real block only now, when text follows it.
        if (parPending_) {
            parPending_ = false;
            insertBlockNow();
        }
        // The run's format is that of the state when its first text arrived, and setState flushes
        // before that state changes.
        if (run_.isEmpty())
            runState_ = st_;
        run_ += text;
    }

    QTextCharFormat formatOf(const CharState& s) const
    {
        QTextCharFormat f;
        // A font missing from the table, or one with an empty name, sets no family, so the
        // document's default applies.
        if (auto it = fonts_.constFind(s.font); it != fonts_.cend() && !it->name.isEmpty())
            f.setFontFamilies(QStringList{it->name});
        // Half points to points: 24 becomes 12.0.
        f.setFontPointSize(s.halfPoints / 2.0);
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        // Entry 0 of the table is the automatic colour (the table starts with ";").
        if (s.colour > 0 && s.colour < colours_.size())
            f.setForeground(colours_.at(s.colour));
        if (s.protect)
            f.setProperty(ProtectedProperty, true);
        return f;
    }

    void flushRun()
    {
        if (run_.isEmpty())
            return;
        cursor_.insertText(run_, formatOf(runState_));
        run_.clear();
    }

    void applyAlignment()
    {
        // Sets the alignment on the cursor's current block, and only when it differs.
        QTextBlockFormat b = cursor_.blockFormat();
        if (b.alignment() != alignment_) {
            b.setAlignment(alignment_);
            cursor_.setBlockFormat(b);
        }
    }

    // A paragraph mark opens the next paragraph only when something follows it: the
    // mark that ends the text makes no empty paragraph.
    void paragraph()
    {
        flushBytes();
        flushRun();
        // Two marks in a row: "a\par\par b" inserts the empty block at the second mark and the
        // third block at "b", giving "a", "" and "b".
        if (parPending_)
            insertBlockNow();
        applyAlignment();
        parPending_ = true;
    }
    void insertBlockNow()
    {
        QTextBlockFormat b;
        b.setAlignment(alignment_);
        // The new block gets the current state's character format along with the current
        // alignment.
        cursor_.insertBlock(b, formatOf(st_));
    }

    struct Font {
        QString name;
        int charset = 0;
    };

    // Borrowed from Read's caller. It is never copied.
    const QString& s_;
    QTextDocument& doc_;
    QTextCursor cursor_;
    CharState st_;
    QVector<CharState> stack_;
    // True between a "{" and the first thing read after it.
    bool destinationPending_ = false;
    int skipCount_ = 0;
    QByteArray bytes_;
    QString codePage_ = QStringLiteral("windows-1252");
    int defaultFont_ = 0;
    QHash<int, Font> fonts_;
    int fontIndex_ = -1;
    int fontCharset_ = 0;
    QString fontName_;
    QByteArray fontBytes_;
    QVector<QColor> colours_;
    QColor pendingColour_;
    QString run_;
    CharState runState_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    // A paragraph mark has been seen but its block has not been inserted. This keeps a final mark
    // from adding an empty paragraph.
    bool parPending_ = false;
};

}  // namespace

QString Write(const QTextDocument& document)
{
    const QString defaultFamily = document.defaultFont().family();
    // pointSizeF is -1 for a font sized in pixels. Such a document is written at 10.5 pt.
    const double defaultSize = document.defaultFont().pointSizeF() > 0 ? document.defaultFont().pointSizeF() : 10.5;
    QStringList fonts{defaultFamily};
    // The default family is entry 0, matching the \deff0 in the header.
    QHash<QString, int> fontIndex{{defaultFamily, 0}};
    QVector<QRgb> colours;
    QHash<QRgb, int> colourIndex;

    // One pass gathers the tables, a second writes the text.
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QString family = FamilyOf(f, defaultFamily);
            if (!fontIndex.contains(family)) {
                fontIndex.insert(family, int(fonts.size()));
                fonts << family;
            }
            if (f.foreground().style() != Qt::NoBrush) {
                const QRgb c = f.foreground().color().rgb();
                if (!colourIndex.contains(c)) {
                    // Colour indices start at 1, because entry 0 is the automatic colour written
                    // as the table's leading ";".
                    colourIndex.insert(c, int(colours.size()) + 1);
                    colours << c;
                }
            }
        }

    QString out;
    out.reserve(document.characterCount() * 2 + 256);
    out += QLatin1String("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl");
    for (int i = 0; i < fonts.size(); ++i) {
        out += QLatin1String("{\\f") + QString::number(i) + QLatin1String("\\fnil\\fcharset134 ");
        AppendText(out, fonts[i]);
        out += QLatin1String(";}");
    }
    out += QLatin1String("}{\\colortbl ;");
    for (QRgb c : colours)
        out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
    out += QLatin1String("}\r\n\\viewkind4\\uc1");

    bool firstBlock = true;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        // Paragraph marks go between blocks, not after the last one, so the reader adds no empty
        // paragraph at the end.
        if (!firstBlock)
            out += QLatin1String("\\par\r\n");
        firstBlock = false;
        out += QLatin1String("\\pard");
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        // Anything not centred, right or justified is written as \ql, including no alignment at
        // all.
        out += a & Qt::AlignHCenter ? QLatin1String("\\qc")
               : a & Qt::AlignRight ? QLatin1String("\\qr")
               : a & Qt::AlignJustify ? QLatin1String("\\qj")
                                      : QLatin1String("\\ql");
        out += QLatin1Char(' ');
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            // Each fragment is its own group, so its formatting ends at "}" without a \plain.
            out += QLatin1String("{\\f") + QString::number(fontIndex.value(FamilyOf(f, defaultFamily)));
            const double size = f.fontPointSize() > 0 ? f.fontPointSize() : defaultSize;
            // Half points, rounded: 10.5 pt becomes \fs21.
            out += QLatin1String("\\fs") + QString::number(qRound(size * 2));
            // DemiBold and heavier are written as bold. The reader maps \b back to QFont::Bold.
            if (f.fontWeight() >= QFont::DemiBold)
                out += QLatin1String("\\b");
            if (f.fontItalic())
                out += QLatin1String("\\i");
            if (f.fontUnderline())
                out += QLatin1String("\\ul");
            if (f.foreground().style() != Qt::NoBrush)
                out += QLatin1String("\\cf") + QString::number(colourIndex.value(f.foreground().color().rgb()));
            if (f.property(ProtectedProperty).toBool())
                out += QLatin1String("\\protect");
            out += QLatin1Char(' ');
            AppendText(out, frag.text());
            out += QLatin1Char('}');
        }
    }
    // An empty last paragraph is kept by a mark of its own.
    if (document.blockCount() > 1 && document.lastBlock().length() <= 1)
        out += QLatin1String("\\par");
    out += QLatin1String("\r\n}");
    return out;
}

bool Read(const QString& text, QTextDocument& document)
{
    document.clear();
    // Leading whitespace before "{\rtf" is allowed.
    if (!text.trimmed().startsWith(QLatin1String("{\\rtf"))) {
        document.setPlainText(text);
        return false;
    }
    Reader reader(text, document);
    reader.run();
    return true;
}

}  // namespace rtf
