/*
 * Decodes bytes by encoding name, trying Qt's QStringDecoder first and the iconv library for names
 * Qt does not know. For HTML pages, DeclaredHtmlCharset reads a byte-order mark or a <meta>
 * charset from the first 8192 bytes, and maps Chinese label aliases to GB18030 or Big5.
 * DecodeHtmlPage then strips the mark and decodes by that name, falling back to UTF-8 and then to
 * GB18030 when no declaration decodes.
 */
#include "platform/formats/TextEncoding.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>

namespace {

const QString kSystemCodePage = QStringLiteral("GB18030");

std::optional<QString> iconvDecode(const QByteArray& bytes, const QString& encoding)
{
    // Converts to UTF-8 and then builds the QString from that.
    iconv_t cd = iconv_open("UTF-8", encoding.toLatin1().constData());
    if (cd == iconv_t(-1))
        return std::nullopt;
    QByteArray out;
    // A copy, because iconv needs a non-const pointer that it advances through the input.
    QByteArray in = bytes;
    char* src = in.data();
    size_t srcLeft = size_t(in.size());
    char buffer[4096];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Output converted before a stop is kept, whether the buffer filled or a bad byte was met.
        out.append(buffer, qsizetype(sizeof buffer - dstLeft));
        // E2BIG only means the buffer is full, so the loop goes on. Any other error replaces one
        // input byte and resumes after it.
        if (r == size_t(-1) && errno != E2BIG) {
            // A byte the encoding does not know: a replacement character, and on.
            out.append("\xEF\xBF\xBD");
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    return QString::fromUtf8(out);
}

}  // namespace

bool IsKnownEncoding(const QString& encoding)
{
    if (encoding.isEmpty())
        return false;
    // Qt's decoders are tried first, and iconv is only opened to test the name.
    if (QStringDecoder(encoding.toLatin1().constData()).isValid())
        return true;
    iconv_t cd = iconv_open("UTF-8", encoding.toLatin1().constData());
    if (cd == iconv_t(-1))
        return false;
    iconv_close(cd);
    return true;
}

std::optional<QString> DecodeBytes(const QByteArray& bytes, const QString& encoding)
{
    if (encoding.isEmpty())
        return std::nullopt;
    QStringDecoder d(encoding.toLatin1().constData());
    if (d.isValid())
        return QString(d(bytes));
    return iconvDecode(bytes, encoding);
}

QString FromSystemCodePage(const QByteArray& bytes)
{
    if (auto text = DecodeBytes(bytes, kSystemCodePage))
        return *text;
    // When neither converter knows GB18030, each byte becomes one Latin-1 character.
    return QString::fromLatin1(bytes);
}

QString DeclaredHtmlCharset(const QByteArray& page)
{
    if (page.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (page.startsWith("\xFF\xFE"))
        return QStringLiteral("UTF-16LE");
    if (page.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16BE");
    // The declaration belongs in the head; the first few kilobytes hold it.
    const QString head = QString::fromLatin1(page.left(8192));
    static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9._:\\-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The first <meta> tag with a charset decides. For example, content="text/html;
    // charset=gb2312" yields GB18030.
    for (auto it = meta.globalMatch(head); it.hasNext();) {
        const QRegularExpressionMatch tag = it.next();
        const QRegularExpressionMatch m = charset.match(tag.captured(0));
        if (!m.hasMatch())
            continue;
        const QString label = m.captured(1).toLower();
        // As browsers do: the Chinese labels all decode as the superset.
        if (label == QLatin1String("gb2312") || label == QLatin1String("gbk") || label == QLatin1String("x-gbk")
            || label == QLatin1String("cp936") || label == QLatin1String("gb_2312-80") || label == QLatin1String("chinese")
            || label == QLatin1String("csgb2312") || label == QLatin1String("windows-936"))
            return kSystemCodePage;
        if (label == QLatin1String("big5") || label == QLatin1String("x-x-big5") || label == QLatin1String("cn-big5")
            || label == QLatin1String("csbig5") || label == QLatin1String("cp950"))
            return QStringLiteral("Big5");
        // Other labels are returned in their original case.
        return m.captured(1);
    }
    return QString();
}

QString DecodeHtmlPage(const QByteArray& page)
{
    const QString declared = DeclaredHtmlCharset(page);
    QByteArray body = page;
    // The mark is removed only when the declaration came from that same mark.
    if (declared == QLatin1String("UTF-8") && body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    else if (declared.startsWith(QLatin1String("UTF-16")) && (body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF")))
        body.remove(0, 2);
    // An empty or unknown name gives nullopt here, which leads to the fallbacks below.
    if (auto text = DecodeBytes(body, declared))
        return *text;
    // No usable declaration: UTF-8 when the bytes are UTF-8, the system code page otherwise.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(body);
    // Any invalid sequence sets hasError, and the whole page is then decoded in the system code
    // page.
    if (!utf8.hasError())
        return text;
    return FromSystemCodePage(body);
}
