#pragma once
// The rich-text box: a text editor whose protected text (rtf::ProtectedProperty)
// takes no typing, deleting, cutting or pasting; the program itself may still change it.
#include <QTextEdit>

class RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // The whole content as RTF, and replaced by RTF.
    QString TextRTF() const;
    void setTextRTF(const QString& rtf);

    // True when the character at pos is protected.
    bool IsProtectedAt(int pos) const;
    // True when an edit of the selection (or, without one, at the caret) would touch protected text.
    bool EditTouchesProtected(int removeBefore = 0, int removeAfter = 0) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;

private:
    void unprotectTyping();
};
