#include "platform/DateBox.h"

#include "platform/Input.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {
bool IsSeparator(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char(' ') ||
           c == QChar(0x3002);  // 。
}
}  // namespace

DateBox::DateBox(const QDate& date, QWidget* parent) : QDateEdit(date, parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
}

void DateBox::focusInEvent(QFocusEvent* e)
{
    QDateEdit::focusInEvent(e);
    typedInPart_ = false;
}

bool DateBox::focusNextPrevChild(bool next)
{
    // The box's own Tab moves between its parts; here Tab leaves it.
    return QWidget::focusNextPrevChild(next);
}

void DateBox::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods == Qt::NoModifier && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
        const int to = currentSectionIndex() + (e->key() == Qt::Key_Left ? -1 : 1);
        if (to >= 0 && to < sectionCount())
            setSelectedSection(sectionAt(to));
        else
            setSelectedSection(currentSection());
        typedInPart_ = false;
        e->accept();
        return;
    }
    const QString text = HalfWidth(e->text());
    if (mods != Qt::NoModifier || text.size() != 1) {
        QDateEdit::keyPressEvent(e);
        return;
    }
    const QChar c = text.at(0);
    if (IsSeparator(c)) {
        // A part ended by its separator moves on; one that moved on by itself is not
        // passed over a second time.
        if (typedInPart_ && currentSectionIndex() + 1 < sectionCount())
            setSelectedSection(sectionAt(currentSectionIndex() + 1));
        typedInPart_ = false;
        e->accept();
        return;
    }
    if (c.isDigit()) {
        const int before = currentSectionIndex();
        QKeyEvent digit(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), e->modifiers(), QString(c));
        QDateEdit::keyPressEvent(&digit);
        e->setAccepted(digit.isAccepted());
        typedInPart_ = currentSectionIndex() == before;
        return;
    }
    QDateEdit::keyPressEvent(e);
}

bool DateBox::event(QEvent* e)
{
    // The box's own handling hands the commit to its line box, past the parts' rules.
    if (e->type() != QEvent::InputMethod)
        return QDateEdit::event(e);
    auto* im = static_cast<QInputMethodEvent*>(e);
    for (const QChar c : im->commitString()) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        keyPressEvent(&key);
    }
    im->accept();
    return true;
}
