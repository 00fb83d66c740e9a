/*
 * Keeps protected text (rtf::ProtectedProperty) from being changed by the user. Key presses,
 * input-method commits and pastes or drops each first ask EditTouchesProtected whether the
 * selection, or the characters around the caret, include protected text. If they do, the edit is
 * accepted and dropped. If not, unprotectTyping clears the protection from the caret's format
 * before the editor inserts anything.
 */
#include "platform/widgets/RichTextBox.h"

#include "platform/formats/Rtf.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
}

QString RichTextBox::TextRTF() const { return rtf::Write(*document()); }

void RichTextBox::setTextRTF(const QString& text)
{
    rtf::Read(text, *document());
    moveCursor(QTextCursor::Start);
}

bool RichTextBox::IsProtectedAt(int pos) const
{
    if (pos < 0)
        return false;
    // findBlock gives the block holding pos, and its fragments are scanned for the one that covers
    // pos. For example, a fragment at 10 of length 5 covers 10 to 14. A position with no covering
    // fragment, such as a block's end, counts as unprotected.
    const QTextBlock block = document()->findBlock(pos);
    if (!block.isValid())
        return false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (pos >= f.position() && pos < f.position() + f.length())
            return f.charFormat().property(rtf::ProtectedProperty).toBool();
    }
    return false;
}

bool RichTextBox::EditTouchesProtected(int removeBefore, int removeAfter) const
{
    const QTextCursor c = textCursor();
    if (c.hasSelection()) {
        // With a selection every selected character is checked, and removeBefore and removeAfter
        // are ignored.
        for (int p = c.selectionStart(); p < c.selectionEnd(); ++p)
            if (IsProtectedAt(p))
                return true;
        return false;
    }
    const int pos = c.position();
    // Backspace at caret 7 checks character 6; Delete checks character 7.
    for (int p = pos - removeBefore; p < pos; ++p)
        if (IsProtectedAt(p))
            return true;
    for (int p = pos; p < pos + removeAfter; ++p)
        if (IsProtectedAt(p))
            return true;
    // Typing between two protected characters is typing inside protected text.
    return removeBefore == 0 && removeAfter == 0 && IsProtectedAt(pos - 1) && IsProtectedAt(pos);
}

void RichTextBox::unprotectTyping()
{
    // Typed text takes currentCharFormat, so a caret just after protected text would otherwise
    // carry the protection into the new text.
    QTextCharFormat f = currentCharFormat();
    if (f.hasProperty(rtf::ProtectedProperty)) {
        f.clearProperty(rtf::ProtectedProperty);
        setCurrentCharFormat(f);
    }
}

void RichTextBox::keyPressEvent(QKeyEvent* e)
{
    // Read-only boxes still get copying and caret movement from the base editor.
    if (isReadOnly()) {
        QTextEdit::keyPressEvent(e);
        return;
    }
    int before = 0, after = 0;
    bool edits = false;
    if (e == QKeySequence::Cut || e == QKeySequence::Paste) {
        edits = true;
    } else if (e->key() == Qt::Key_Backspace) {
        edits = true;
        before = 1;
    } else if (e->key() == Qt::Key_Delete) {
        edits = true;
        after = 1;
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Tab
               || (!e->text().isEmpty() && e->text().at(0).isPrint() && !(e->modifiers() & Qt::ControlModifier))) {
        edits = true;
    }
    if (edits) {
        if (EditTouchesProtected(before, after)) {
            // Accepted so the key stops here and the text stays as it is.
            e->accept();
            return;
        }
        unprotectTyping();
    }
    QTextEdit::keyPressEvent(e);
}

void RichTextBox::inputMethodEvent(QInputMethodEvent* e)
{
    // Only committed text is checked; preedit text passes through.
    if (!isReadOnly() && !e->commitString().isEmpty()) {
        if (EditTouchesProtected()) {
            e->accept();
            return;
        }
        unprotectTyping();
    }
    QTextEdit::inputMethodEvent(e);
}

bool RichTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    // Refusing here turns off pasting and dropping while the caret touches protected text.
    return !EditTouchesProtected() && QTextEdit::canInsertFromMimeData(source);
}

void RichTextBox::insertFromMimeData(const QMimeData* source)
{
    if (EditTouchesProtected())
        return;
    unprotectTyping();
    // Pasted text takes the format at the caret, as typed text does.
    if (source->hasText())
        textCursor().insertText(source->text(), currentCharFormat());
}
