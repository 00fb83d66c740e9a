#pragma once
// Rich text (RTF) to and from a QTextDocument: paragraphs with their alignment, runs
// with font, size, bold, italic, underline, colour and protection. Pictures, style
// sheets, information and other groups the reader does not know are skipped; the
// text around them is kept.
#include <QString>
#include <QTextFormat>

class QTextDocument;

namespace rtf {

// The character property that marks protected text (\protect); the editor refuses
// typing and deleting inside it.
constexpr int ProtectedProperty = QTextFormat::UserProperty + 0x52;

// The document as RTF: \ansicpg936, every character outside ASCII as \uN?.
QString Write(const QTextDocument& document);

// Replaces the document's content with the RTF text. A text that does not start with
// "{\rtf" is taken as plain text. Returns false for such a text.
bool Read(const QString& text, QTextDocument& document);

}  // namespace rtf
