#include "platform/widgets/RichTextBox.h"
#include "platform/formats/Rtf.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// One stretch of text with a single format; AddParagraph turns each field into the matching
// QTextCharFormat setting.
struct Run {
    QString text;
    QString family;
    double size;
    bool bold, italic, underline, protect;
    QColor colour;  // invalid: automatic
};

// A document of paragraphs, each with its alignment and runs.
void AddParagraph(QTextDocument& doc, Qt::Alignment align, const QVector<Run>& runs, bool first = false)
{
    // The cursor is moved to the end so that each call appends after the paragraphs already added.
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    QTextBlockFormat b;
    b.setAlignment(align);
    // A new QTextDocument already holds one block, so the first paragraph reformats that block
    // instead of inserting another one, which would leave an empty paragraph at the start.
    if (first)
        c.setBlockFormat(b);
    else
        c.insertBlock(b);
    for (const Run& r : runs) {
        QTextCharFormat f;
        f.setFontFamilies({r.family});
        f.setFontPointSize(r.size);
        f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(r.italic);
        f.setFontUnderline(r.underline);
        if (r.colour.isValid())
            f.setForeground(r.colour);
        // Protection is stored as the codec's own rtf::ProtectedProperty, which both the writer
        // and Describe read.
        if (r.protect)
            f.setProperty(rtf::ProtectedProperty, true);
        c.insertText(r.text, f);
    }
}

// Every run of a document as one line: alignment, text and its format.
QStringList Describe(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Only the horizontal bits are compared. Centre is tested before right, and every other
        // alignment is reported as L.
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        QString line = a & Qt::AlignHCenter ? "C" : a & Qt::AlignRight ? "R" : "L";
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Each fragment becomes "[text|family|size|flags|colour]". The flags are b, i, u and p
            // run together, and a foreground with no brush reads "auto". For example, the plain
            // red Arial line in the code-page test reads "[...|Arial|10||#ff0000]".
            line += QString(" [%1|%2|%3|%4%5%6%7|%8]")
                        .arg(it.fragment().text(), f.fontFamilies().toStringList().value(0))
                        .arg(f.fontPointSize())
                        .arg(f.fontWeight() >= QFont::DemiBold ? "b" : "")
                        .arg(f.fontItalic() ? "i" : "")
                        .arg(f.fontUnderline() ? "u" : "")
                        .arg(f.property(rtf::ProtectedProperty).toBool() ? "p" : "")
                        .arg(f.foreground().style() == Qt::NoBrush ? QString("auto") : f.foreground().color().name());
        }
        out << line;
    }
    return out;
}

QTextDocument* Sample()
{
    // The caller owns the returned document, and the tests hold it in a unique_ptr.
    auto* doc = new QTextDocument;
    AddParagraph(*doc, Qt::AlignHCenter,
                 {{"关于召开{年度}会议的通知", "宋体", 16, true, false, false, false, QColor(192, 0, 0)}}, true);
    AddParagraph(*doc, Qt::AlignLeft,
                 {{"各部门：路径 C:\\Temp\\a.doc ", "微软雅黑", 10.5, false, false, false, false, {}},
                  {"不得修改", "微软雅黑", 10.5, false, true, true, true, QColor(0, 0, 255)},
                  {"\t完。", "Arial", 12, false, false, false, false, {}}});
    AddParagraph(*doc, Qt::AlignRight, {{"华庭物业\u20282024年3月1日 😀", "宋体", 10.5, false, false, false, false, {}}});
    return doc;
}

TEST(RtfCodec, RoundTripKeepsStylesColoursSizesAlignmentProtectionAndText)
{
    std::unique_ptr<QTextDocument> doc(Sample());
    const QString text = rtf::Write(*doc);
    EXPECT_TRUE(text.startsWith("{\\rtf1\\ansi\\ansicpg936"));
    // RTF's \fs counts half-points, so 10.5 points becomes 10.5 × 2 = 21.
    EXPECT_TRUE(text.contains("\\fs21"));  // 10.5 points
    EXPECT_TRUE(text.contains("\\protect"));
    EXPECT_TRUE(text.contains("\\qc") && text.contains("\\qr"));
    // Literal braces must be written as \{ and \}, and each backslash in the path must be doubled.
    EXPECT_TRUE(text.contains("\\{") && text.contains("\\}") && text.contains("C:\\\\Temp"));
    EXPECT_TRUE(text.contains("\\u-10179?"));  // the surrogate pair of the emoji, two units
    // Every character must be below 128, which is also why toLatin1 in the next test keeps the
    // whole text intact.
    for (QChar c : text)
        ASSERT_LT(c.unicode(), 128) << "non-ASCII in the RTF text";

    QTextDocument back;
    ASSERT_TRUE(rtf::Read(text, back));
    // Comparing Describe lines checks text, alignment and every run's format at once, and writing
    // the read-back document again must give back the same RTF.
    EXPECT_EQ(Describe(back), Describe(*doc));
    // And once more: the writer's own output reads back to the same text.
    EXPECT_EQ(rtf::Write(back), text);

    // An empty last paragraph stays; an empty document stays empty.
    QTextDocument two;
    // "a\n" makes two blocks, the second one empty, and both must survive the round trip.
    two.setPlainText("a\n");
    QTextDocument read;
    rtf::Read(rtf::Write(two), read);
    EXPECT_EQ(read.blockCount(), 2);
    QTextDocument none;
    rtf::Read(rtf::Write(QTextDocument()), none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(RtfCodec, AnIndependentReaderSeesTheSameTextAndStyles)
{
    std::unique_ptr<QTextDocument> doc(Sample());
    // The temporary directory and the sample file inside it are removed when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath("sample.rtf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rtf::Write(*doc).toLatin1());
    f.close();
    QProcess unrtf;
    unrtf.start("unrtf", {"--html", path});
    // Waits at most 10 seconds; this fails if unrtf cannot be started or does not finish in time.
    ASSERT_TRUE(unrtf.waitForFinished(10000));
    QString html = QString::fromUtf8(unrtf.readAllStandardOutput());
    // It writes characters outside ASCII as numeric references.
    static const QRegularExpression ref("&#(\\d+);");
    // Replaces one &#N; reference at a time and searches again from the start, because each
    // replacement shortens the text and moves the later offsets. Every reference becomes a single
    // UTF-16 unit.
    for (auto m = ref.match(html); m.hasMatch(); m = ref.match(html))
        html.replace(m.capturedStart(), m.capturedLength(), QChar(char16_t(m.captured(1).toInt())));
    for (const QString& piece : {QString("关于召开{年度}会议的通知"), QString("C:\\Temp\\a.doc"), QString("不得修改"),
                                 QString("华庭物业"), QString("2024年")})
        EXPECT_TRUE(html.contains(piece)) << piece.toStdString() << "\n" << html.toStdString();
    EXPECT_TRUE(html.contains("<b>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<i>"));
    EXPECT_TRUE(html.contains("<u>"));
    // #c00000 is the heading's colour, QColor(192, 0, 0).
    EXPECT_TRUE(html.contains("#c00000", Qt::CaseInsensitive)) << html.toStdString();
    EXPECT_TRUE(html.contains("center", Qt::CaseInsensitive));
}

TEST(RtfCodec, ReadsCodePageBytesUnicodeSkipsAndUnknownGroups)
{
    // GBK bytes under \ansicpg936 and under a font's \fcharset; \uc2 skips two fallbacks;
    // pictures, style sheets, info and \* groups vanish without taking the text around them.
    const QString text = QString::fromLatin1(
        "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
        "{\\f1\\fswiss\\fcharset0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
        "{\\stylesheet{\\s0 Normal;}}{\\info{\\title \\'b1\\'ea\\'cc\\'e2}{\\author x}}"
        "{\\*\\generator Writer 1.0;}\\viewkind4\\uc1\\pard\\qc\\f0\\fs32\\b \\'d6\\'d0\\'ce\\'c4\\b0 "
        "{\\pict\\wmetafile8\\picw100 0123456789abcdef}"
        "{\\*\\unknownthing hidden {nested} text}\\par\r\n"
        "\\pard\\f1\\fs20\\cf1 a\\{b\\}c\\\\d\\tab e\\line f{\\uc2\\u20013\\'d6\\'d0 g}\\u25991? h"
        "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}\\par}");
    QTextDocument doc;
    ASSERT_TRUE(rtf::Read(text, doc));
    // \par ends the first paragraph, and the final \par before the closing brace must not add an
    // empty third one.
    ASSERT_EQ(doc.blockCount(), 2) << doc.toPlainText().toStdString();
    EXPECT_EQ(doc.begin().text(), "中文");
    EXPECT_EQ(doc.begin().next().text(), QString("a{b}c\\d\te\u2028f中 g文 hlink"));
    const QStringList d = Describe(doc);
    EXPECT_TRUE(d[0].startsWith("C [中文|宋体|16|b"));
    EXPECT_EQ(d[1], QString("L [a{b}c\\d\te\u2028f中 g文 hlink|Arial|10||#ff0000]"));
    // Not RTF at all: plain text.
    EXPECT_FALSE(rtf::Read("plain {text}", doc));
    EXPECT_EQ(doc.toPlainText(), "plain {text}");
}

TEST(RtfCodec, RawEightBitTextIsReadInTheCodePageAndBinaryDataIsSkipped)
{
    // The file as read byte for byte: raw bytes are characters of the document's code page
    // (a font's charset first); a lead byte takes the next byte, even "\" "{" or "}".
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
    };
    const Case cases[] = {
        {"ansicpg936", "{\\rtf1\\ansi\\ansicpg936 \xc4\xe3\xba\xc3 ok\\par}", "你好 ok"},
        {"trail bytes that look like control characters",
         "{\\rtf1\\ansi\\ansicpg936 \x81\x5c\x81\x7b\x81\x7d!}", "乗亄亇!"},
        {"fcharset134 under a western code page",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset134 \xcb\xce\xcc\xe5;}}\\f0 \xd6\xd0\\'ce\\'c4}", "中文"},
        {"fcharset136", "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f1\\fcharset136 x;}}\\f1 \xc1\x63\xc5\xe9}", "繁體"},
        {"western bytes stay western", "{\\rtf1\\ansi\\ansicpg1252 caf\xe9}", "café"},
        // \binN: N bytes of a picture, braces and backslashes among them, are no RTF.
        {"bin in a picture", "{\\rtf1\\ansi a{\\pict\\wmetafile8\\bin6 }}\\x{\\}b}", "ab"},
        {"bin in the text", "{\\rtf1\\ansi a\\bin3 }{\\c}", "ac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        // fromLatin1 maps each byte to the character of the same value, so Read sees the raw bytes
        // unchanged.
        ASSERT_TRUE(rtf::Read(QString::fromLatin1(c.rtf), doc));
        EXPECT_EQ(doc.toPlainText(), c.text);
    }
    // The font name in raw bytes is the font's name.
    QTextDocument doc;
    rtf::Read(QString::fromLatin1("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \xcb\xce\xcc\xe5;}}\\f0 x}"), doc);
    // The font name decodes from its charset's bytes. With no \fs the size reads as 12, and with
    // no \cf the colour is automatic.
    EXPECT_EQ(Describe(doc).first(), QString("L [x|宋体|12||auto]"));
}

TEST(RichTextBoxEditing, ProtectedTextTakesNoTypingOrDeletingButItsEdgesDo)
{
    RichTextBox box;
    box.show();
    box.activateWindow();
    box.setFocus();
    QTextDocument doc;
    AddParagraph(doc, Qt::AlignLeft,
                 {{"ab", "Arial", 10.5, false, false, false, false, {}},
                  {"LOCK", "Arial", 10.5, false, false, false, true, {}},
                  {"cd", "Arial", 10.5, false, false, false, false, {}}},
                 true);
    // The text is loaded through RTF, so LOCK is protected by its \protect marking and not by
    // setting the property directly.
    box.setTextRTF(rtf::Write(doc));
    ASSERT_EQ(box.toPlainText(), "abLOCKcd");
    // Puts the anchor at pos + anchorShift and the caret at pos. For example, caret(1, 3) selects
    // positions 1 to 4, which covers "bLO" and reaches into LOCK.
    auto caret = [&](int pos, int anchorShift = 0) {
        QTextCursor c = box.textCursor();
        c.setPosition(pos + anchorShift);
        c.setPosition(pos, anchorShift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        box.setTextCursor(c);
    };
    // Position 4 lies inside LOCK, which spans positions 2 to 6, so typing, Backspace and Delete
    // must all leave the text unchanged.
    caret(4);
    QTest::keyClicks(&box, "x");
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Delete);
    caret(1, 3);  // a selection reaching into the protected word
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(box.toPlainText(), "abLOCKcd");

    // Position 6 is LOCK's right edge: typing there is allowed, and IsProtectedAt(6) confirms the
    // new "y" does not take on the protection.
    caret(6);  // right after it: typing is allowed and the new text is not protected
    QTest::keyClicks(&box, "y");
    EXPECT_EQ(box.toPlainText(), "abLOCKycd");
    EXPECT_FALSE(box.IsProtectedAt(6));
    // At LOCK's left edge, Backspace removes the unprotected "b" before it.
    caret(2);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.toPlainText(), "aLOCKycd");
}

}  // namespace
