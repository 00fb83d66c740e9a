#pragma once
// Text read in the encoding it was written in: pages by their declared charset, files of
// the suite by its system code page (Chinese, GB18030 being the superset of GBK and GB2312).
#include <QByteArray>
#include <QString>
#include <optional>

// The encoding Qt or, failing that, the C library's iconv knows under this name.
bool IsKnownEncoding(const QString& encoding);
// The bytes decoded in the named encoding; nullopt when no converter knows the name.
std::optional<QString> DecodeBytes(const QByteArray& bytes, const QString& encoding);
// Bytes in the suite's system code page.
QString FromSystemCodePage(const QByteArray& bytes);

// The charset an HTML page declares: its byte-order mark, else the charset of a <meta>
// tag near its start; empty when it declares none. Labels for GB2312 and GBK name GB18030.
QString DeclaredHtmlCharset(const QByteArray& page);
// The page as text: by its declared charset; without one, as UTF-8 when it is valid
// UTF-8 and in the system code page otherwise.
QString DecodeHtmlPage(const QByteArray& page);
