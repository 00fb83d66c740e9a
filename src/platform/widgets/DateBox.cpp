#include "platform/widgets/DateBox.h"

#include "platform/input/Input.h"
#include "platform/dialogs/Messages.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {
bool IsSeparator(QChar c)
{
    // Half-width already: 。 and the full-width signs arrive as "." "-" "/".
    return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char(' ');
}

const QString DefaultRefusal = QStringLiteral("请输入正确的日期格式！如：2009-01-01");

// F4, Alt+↓ and Alt+↑: the keys of a box with a drop-down.
bool OpensCalendar(const QKeyEvent* e)
{
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    return (e->key() == Qt::Key_F4 && mods == Qt::NoModifier) ||
           ((e->key() == Qt::Key_Down || e->key() == Qt::Key_Up) && mods == Qt::AltModifier);
}
}  // namespace

// What the keys typed since the typing began say, read from one part on.
struct DateBox::Reading {
    int value[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    bool ended[3] = {false, false, false};  // complete, or closed by a separator
    int at = 0;                             // the part the next digit goes to (3: none left)
    bool overflow = false;                  // more digits than the parts left take
};

DateBox::DateBox(const QDate& date, QWidget* parent) : QDateEdit(date, parent), refusal_(DefaultRefusal)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    // Text dropped on the box is taken as a paste.
    setAcceptDrops(true);
    lineEdit()->setAcceptDrops(true);
    lineEdit()->installEventFilter(this);
}

void DateBox::setRefusal(const QString& text, int style, const QString& title)
{
    refusal_ = text;
    refusalStyle_ = style;
    refusalTitle_ = title;
}

void DateBox::focusInEvent(QFocusEvent* e)
{
    QDateEdit::focusInEvent(e);
    typing_ = false;
}

void DateBox::focusOutEvent(QFocusEvent* e)
{
    // Tab and the keys finish the typing before the focus goes; a click elsewhere or a
    // shortcut gets here with it still under way.
    // A date that is none is told once the focus has settled.
    if (typing_ && e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
        finishTyping();
    QDateEdit::focusOutEvent(e);
}

bool DateBox::focusNextPrevChild(bool next)
{
    if (typing_ && !finishTyping())
        return true;
    // The box's own Tab moves between its parts; here Tab leaves it.
    return QWidget::focusNextPrevChild(next);
}

DateBox::Reading DateBox::read(int first) const
{
    Reading r;
    r.at = first;
    QString part;
    for (const QChar c : typed_) {
        if (c.isDigit()) {
            if (r.at > 2) {
                r.overflow = true;
                return r;
            }
            part += c;
            r.value[r.at] = part.toInt();
            r.digits[r.at] = int(part.size());
            // A month's first digit above 1, a day's above 3, can have no second digit.
            const bool complete = r.at == 0 ? part.size() == 4
                                            : part.size() == 2 || c > QLatin1Char(r.at == 1 ? '1' : '3');
            if (complete) {
                r.ended[r.at++] = true;
                part.clear();
            }
        } else if (!part.isEmpty()) {
            // A separator ends the part typed into; one after a part that moved on by
            // itself, or before any digit, is passed over.
            r.ended[r.at++] = true;
            part.clear();
        }
    }
    return r;
}

namespace {
// The date a reading gives over the date before it; invalid when it is no date. Parts not
// typed keep the earlier date's, a day not typed shortened to the month's last.
QDate Compose(const int value[3], const int digits[3], const QDate& before, bool partialAsBefore)
{
    int y = digits[0] > 0 ? value[0] : before.year();
    int m = digits[1] > 0 ? value[1] : before.month();
    int d = digits[2] > 0 ? value[2] : -1;
    if (partialAsBefore) {
        // A part being typed that is no value yet ("0") shows the earlier one.
        if (m == 0)
            m = before.month();
        if (d == 0)
            d = -1;
        if (y == 0)
            y = before.year();
    }
    if (m < 1 || m > 12 || y < 1)
        return {};
    if (d < 0)
        d = std::min(before.day(), QDate(y, m, 1).daysInMonth());
    return QDate(y, m, d);
}

// A part typed whole (or closed) that cannot be: a year not of four digits, month 0 or 13,
// day 0 or past the month's last.
bool Impossible(const int value[3], const int digits[3], const bool ended[3], const QDate& before)
{
    if (ended[0] && (digits[0] != 4 || value[0] < 1))
        return true;
    if (ended[1] && (value[1] < 1 || value[1] > 12))
        return true;
    if (ended[2]) {
        if (value[2] < 1)
            return true;
        const int y = digits[0] > 0 ? value[0] : before.year();
        const int m = digits[1] > 0 ? value[1] : before.month();
        if (y >= 1 && m >= 1 && m <= 12 && value[2] > QDate(y, m, 1).daysInMonth())
            return true;
    }
    return false;
}
}  // namespace

void DateBox::startTyping()
{
    if (typing_)
        return;
    typing_ = true;
    before_ = date();
    typed_.clear();
    // Over the whole box (Ctrl+A) a date is typed from its year.
    const QString selected = lineEdit()->selectedText();
    first_ = selected.size() > sectionText(currentSection()).size() ? 0 : currentSectionIndex();
}

void DateBox::showReading(const Reading& r)
{
    const QDate shown = Compose(r.value, r.digits, before_, true);
    if (shown.isValid() && shown >= minimumDate() && shown <= maximumDate())
        setDate(shown);
    setSelectedSection(sectionAt(std::min(r.at, sectionCount() - 1)));
}

bool DateBox::wholeDateTyped() const
{
    Reading r = read(0);
    return !r.overflow && r.ended[0] && r.ended[1] && r.ended[2] && !Impossible(r.value, r.digits, r.ended, before_);
}

void DateBox::typeChar(QChar c)
{
    // A whole date typed is taken: the next digit begins another date over the part now
    // selected, from the date shown, as after any other key.
    if (typing_ && c.isDigit() && wholeDateTyped() && !finishTyping())
        return;
    startTyping();
    typed_ += c;
    const Reading a = read(first_);
    const bool aFits = !a.overflow && !Impossible(a.value, a.digits, a.ended, before_);
    if (aFits) {
        showReading(a);
        return;
    }
    if (first_ > 0) {
        // Typed over the month or the day, more than the part takes: a whole date from the year.
        const Reading b = read(0);
        if (!b.overflow && !Impossible(b.value, b.digits, b.ended, before_)) {
            // Two digits that are no month ("19") may still begin a year: wait for the next key.
            bool digitsOnly = true;
            for (const QChar t : typed_)
                digitsOnly = digitsOnly && t.isDigit();
            if (a.overflow || !(first_ == 1 && digitsOnly && typed_.size() <= 2)) {
                if (!a.overflow && first_ == 2) {
                    refuse(false);  // a day the month does not have
                    return;
                }
                showReading(b);
            }
            return;
        }
    }
    refuse(false);
}

bool DateBox::finishTyping()
{
    if (!typing_)
        return true;
    const auto finished = [this](int first, QDate& out) {
        Reading r = read(first);
        if (r.overflow)
            return false;
        for (int i = 0; i < 3; ++i)
            r.ended[i] = r.ended[i] || r.digits[i] > 0;
        if (Impossible(r.value, r.digits, r.ended, before_))
            return false;
        out = Compose(r.value, r.digits, before_, false);
        return out.isValid() && out >= minimumDate() && out <= maximumDate();
    };
    QDate day;
    if (finished(first_, day) || (first_ > 0 && finished(0, day))) {
        typing_ = false;
        setDate(day);
        return true;
    }
    refuse(!hasFocus());
    return false;
}

void DateBox::refuse(bool later)
{
    typing_ = false;
    typed_.clear();
    setDate(before_);
    setSelectedSection(QDateTimeEdit::YearSection);
    if (!later && !deferRefusal_) {
        MsgBox(refusal_, refusalStyle_, refusalTitle_);
        if (isVisible() && isEnabled())
            setFocus();
        return;
    }
    // The focus is on its way elsewhere: tell once it has settled, then come back.
    QTimer::singleShot(0, this, [this] {
        MsgBox(refusal_, refusalStyle_, refusalTitle_);
        if (isVisible() && isEnabled())
            setFocus();
    });
}

void DateBox::insertText(const QString& text)
{
    const QString t = HalfWidth(text).trimmed();
    if (t.isEmpty())
        return;
    bool readable = true;
    int groups = 1, digits = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit())
            ++digits;
        else if (IsSeparator(c)) {
            if (i > 0 && !IsSeparator(t.at(i - 1)))
                ++groups;
        } else
            readable = false;
    }
    // A date as stored ("2020-01-02 00:00:00") or as any typed form reads.
    if (const std::optional<QDate> d = ParseDate(t); d && *d >= minimumDate() && *d <= maximumDate()) {
        typing_ = false;
        setDate(*d);
        setSelectedSection(QDateTimeEdit::YearSection);
        return;
    }
    if (!readable) {
        startTyping();
        refuse(false);
        return;
    }
    if (groups >= 3 || (groups == 1 && digits == 8)) {
        // A whole date, whatever part is selected: read from the year, as if typed there.
        typing_ = false;
        startTyping();
        first_ = 0;
        typed_ = t;
        if (finishTyping())
            setSelectedSection(QDateTimeEdit::YearSection);
        return;
    }
    for (const QChar c : t)
        typeChar(c);
}

void DateBox::showCalendar()
{
    if (!isEnabled() || isReadOnly() || !finishTyping())
        return;
    QPointer<DateBox> self(this);
    ShowCalendar(this, date(), [self](const QDate& d) {
        if (self)
            self->setDate(d);
    });
}

void DateBox::keyPressEvent(QKeyEvent* e)
{
    if (OpensCalendar(e)) {
        showCalendar();
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        insertText(QApplication::clipboard()->text());
        e->accept();
        return;
    }
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QString text = HalfWidth(e->text());
    if (mods == Qt::NoModifier && text.size() == 1 && (text.at(0).isDigit() || IsSeparator(text.at(0)))) {
        typeChar(text.at(0));
        e->accept();
        return;
    }
    // Any other key ends the typing first; a date that is none stops it.
    if (typing_ && !finishTyping()) {
        e->accept();
        return;
    }
    if (mods == Qt::NoModifier && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
        const int to = currentSectionIndex() + (e->key() == Qt::Key_Left ? -1 : 1);
        setSelectedSection(sectionAt(std::clamp(to, 0, sectionCount() - 1)));
        e->accept();
        return;
    }
    QDateEdit::keyPressEvent(e);
}

void DateBox::mousePressEvent(QMouseEvent* e)
{
    if (typing_ && !finishTyping()) {
        e->accept();
        return;
    }
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    opt.editable = true;
    opt.frame = true;
    opt.subControls = QStyle::SC_All;
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this);
    if (e->button() == Qt::LeftButton && arrow.contains(e->position().toPoint())) {
        e->accept();
        showCalendar();
        return;
    }
    QDateEdit::mousePressEvent(e);
}

void DateBox::contextMenuEvent(QContextMenuEvent* e)
{
    if (typing_ && !finishTyping())
        return;
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("复制(&C)"));
    copy->setEnabled(!lineEdit()->selectedText().isEmpty());
    QAction* paste = menu.addAction(QStringLiteral("粘贴(&P)"));
    paste->setEnabled(!isReadOnly() && !QApplication::clipboard()->text().isEmpty());
    menu.addSeparator();
    QAction* all = menu.addAction(QStringLiteral("全选(&A)"));
    QPointer<DateBox> self(this);
    // Its paste is read as Ctrl+V's, never put into the parts as it stands.
    connect(copy, &QAction::triggered, this, [self] {
        if (self)
            self->lineEdit()->copy();
    });
    connect(paste, &QAction::triggered, this, [self] {
        if (self)
            self->insertText(QApplication::clipboard()->text());
    });
    connect(all, &QAction::triggered, this, [self] {
        if (self)
            self->selectAll();
    });
    menu.exec(e->globalPos());
}

bool DateBox::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == lineEdit()) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A click chooses another part: the typing under way ends there, as by a key.
            if (typing_ && !finishTyping())
                return true;
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* d = static_cast<QDropEvent*>(e);
            if (isReadOnly() || !d->mimeData()->hasText())
                d->ignore();
            else
                d->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            // A drop is a paste at the box.
            auto* d = static_cast<QDropEvent*>(e);
            if (isReadOnly() || !d->mimeData()->hasText()) {
                d->ignore();
                return true;
            }
            d->acceptProposedAction();
            setFocus(Qt::OtherFocusReason);
            // A message box inside the drag's own loop would hold the drag: told after it.
            deferRefusal_ = true;
            insertText(d->mimeData()->text());
            deferRefusal_ = false;
            return true;
        }
        default:
            break;
        }
    }
    return QDateEdit::eventFilter(watched, e);
}

bool DateBox::event(QEvent* e)
{
    // The box's own handling hands the commit to its line box, past the parts' rules.
    if (e->type() != QEvent::InputMethod)
        return QDateEdit::event(e);
    auto* im = static_cast<QInputMethodEvent*>(e);
    // The input method finishes its commit before a refusal is told.
    if (!isReadOnly()) {
        deferRefusal_ = true;
        insertText(im->commitString());
        deferRefusal_ = false;
    }
    im->accept();
    return true;
}

namespace {
// Under the box where there is room, over it otherwise; never past an edge of the screen.
QPoint CalendarPlace(const QWidget* box, const QSize& size)
{
    const QPoint top = box->mapToGlobal(QPoint(0, 0));
    const QScreen* screen = QGuiApplication::screenAt(box->mapToGlobal(box->rect().center()));
    if (!screen)
        screen = box->screen();
    const QRect room = screen->availableGeometry();
    int y = top.y() + box->height();
    if (y + size.height() > room.bottom() + 1 && top.y() - size.height() >= room.top())
        y = top.y() - size.height();
    y = std::clamp(y, room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
    const int x = std::clamp(top.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width()));
    return {x, y};
}
}  // namespace

void ShowCalendar(QWidget* box, const QDate& current, std::function<void(const QDate&)> take)
{
    auto* popup = new QFrame(box, Qt::Popup);
    popup->setObjectName(QStringLiteral("Calendar"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setObjectName(QStringLiteral("CalendarDays"));
    calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    layout->addWidget(calendar);

    // The keys go back to where they were: the box, or the … that opened the calendar.
    QPointer<QWidget> back(QApplication::focusWidget() ? QApplication::focusWidget() : box);
    // Closed by Esc, a click outside or a day taken: the keys go on in the box.
    QObject::connect(popup, &QObject::destroyed, box, [back] {
        if (back && back->isVisible())
            back->setFocus(Qt::PopupFocusReason);
    });
    const auto takeDay = [popup, take](const QDate& d) {
        popup->close();
        take(d);
    };
    QObject::connect(calendar, &QCalendarWidget::activated, popup, takeDay);
    QObject::connect(calendar, &QCalendarWidget::clicked, popup, takeDay);

    popup->adjustSize();
    popup->move(CalendarPlace(box, popup->size()));
    popup->show();
    calendar->setFocus(Qt::PopupFocusReason);
}
