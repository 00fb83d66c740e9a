#include "platform/widgets/Values.h"

#include "platform/widgets/DateBox.h"
#include "platform/input/Input.h"
#include "platform/input/KeyFilter.h"
#include "platform/dialogs/Messages.h"

#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace {
const char* const KindProperty = "valueKind";
const char* const RefusalProperty = "valueRefusal";
const char* const MinProperty = "valueMin";
const char* const MaxProperty = "valueMax";
const char* const DecimalsProperty = "valueDecimals";

bool HasBlank(const QString& text)
{
    for (QChar c : text)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return true;
    return false;
}

// Labels of letters, digits and hyphens joined by points, or an IPv4 or IPv6 address. A
// text of digits and points only is an IPv4 address or nothing ("192.0.2.300" is no host).
bool IsHost(const QString& host)
{
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    static const QRegularExpression dotted(QStringLiteral("^[0-9.]+$"));
    if (host.isEmpty() || host.size() > 253)
        return false;
    if (dotted.match(host).hasMatch()) {
        const QStringList parts = host.split(QLatin1Char('.'));
        if (parts.size() != 4)
            return false;
        for (const QString& p : parts) {
            bool ok = false;
            if (p.isEmpty() || p.size() > 3 || p.toInt(&ok) > 255 || !ok)
                return false;
        }
        return true;
    }
    if (host.contains(QLatin1Char(':'))) {
        // An IPv6 address, as a URL would carry it.
        QUrl url;
        url.setHost(host, QUrl::StrictMode);
        return url.isValid() && !url.host().isEmpty();
    }
    const QStringList labels = host.split(QLatin1Char('.'));
    for (const QString& l : labels)
        if (!label.match(l).hasMatch())
            return false;
    return true;
}

bool LettersAndDigits(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80 || !c.isLetterOrNumber())
            return false;
    return true;
}

// Digits after the point of a number as typed ("12.50" has one that counts).
int DecimalsOf(const QString& number)
{
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    qsizetype end = number.size();
    while (end > point + 1 && number.at(end - 1) == QLatin1Char('0'))
        --end;
    return int(end - point - 1);
}

QString DefaultRefusal(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Code: return QStringLiteral("代号中间不能有空格，请重新输入");
    case ValueKind::Identifier: return QStringLiteral("只能输入字母和数字，不能有空格或其他字符");
    case ValueKind::Number: return QStringLiteral("只能输入数字");
    default: return QString();
    }
}

bool IsBlank(QChar c) { return c.isSpace() || c.unicode() == 0x3000; }

// Whether a character typed now would stand before everything but blanks in the box.
bool LeadsTheText(const QLineEdit* line)
{
    const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    return TrimName(line->text().left(at)).isEmpty();
}

// Text in one piece loses the blanks that would lead the code (and, with trailing, those
// that would trail it). A blank alone after the code (an input method's commit of "　") is
// no trailing blank of a pasted code: it goes on as a key's blank does, so that the code
// typed on after it is refused as "bx 10" is, never stored as "bx10".
std::function<QString(const QString&, const QString&, const QString&)> ShapeCode(bool trailing)
{
    return [trailing](const QString& text, const QString& before, const QString& after) {
        QString t = text;
        if (TrimName(before).isEmpty())
            while (!t.isEmpty() && IsBlank(t.front()))
                t.remove(0, 1);
        if (trailing && TrimName(after).isEmpty() && !TrimName(t).isEmpty())
            while (!t.isEmpty() && IsBlank(t.back()))
                t.chop(1);
        return t;
    };
}

QString TextOf(const QWidget* box)
{
    if (auto* e = qobject_cast<const QLineEdit*>(box))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(box))
        return c->currentText();
    return QString();
}
}  // namespace

std::optional<QString> ReadValue(ValueKind kind, const QString& text)
{
    const QString half = HalfWidth(text);
    const QString bare = half.trimmed();
    if (bare.isEmpty())
        return QString();
    switch (kind) {
    case ValueKind::Code: {
        const QString code = TrimCode(text);
        if (HasBlank(code.trimmed()))
            return std::nullopt;
        return code;
    }
    case ValueKind::CodeAndName:
        return TrimCode(text);
    case ValueKind::Identifier:
        if (!LettersAndDigits(bare))
            return std::nullopt;
        return bare;
    case ValueKind::Number:
        if (!ParseNumber(bare))
            return std::nullopt;
        return bare;
    case ValueKind::Address:
        if (!IsHost(bare))
            return std::nullopt;
        return bare;
    case ValueKind::Url: {
        if (HasBlank(bare))
            return std::nullopt;
        const QUrl url(bare, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty() || !IsHost(url.host()))
            return std::nullopt;
        return bare;
    }
    case ValueKind::Date: {
        const std::optional<QDate> day = ParseDate(bare);
        if (!day)
            return std::nullopt;
        return day->toString(QStringLiteral("yyyy-MM-dd"));
    }
    }
    return std::nullopt;
}

namespace {
// F4 and Alt+↓ in a text box that takes a date open the calendar on the date it holds
// (today when it holds none), as a date box's do; the day taken replaces the text.
class CalendarKeys : public QObject {
public:
    explicit CalendarKeys(QLineEdit* box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || watched != box_)
            return false;
        auto* key = static_cast<QKeyEvent*>(e);
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if (!((key->key() == Qt::Key_F4 && mods == Qt::NoModifier) || (key->key() == Qt::Key_Down && mods == Qt::AltModifier)))
            return false;
        if (box_->isReadOnly() || !box_->isEnabled())
            return true;
        const std::optional<QString> shown = ReadValue(ValueKind::Date, box_->text());
        const QDate day = shown ? QDate::fromString(*shown, QStringLiteral("yyyy-MM-dd")) : QDate();
        QPointer<QLineEdit> box(box_);
        ShowCalendar(box_, day.isValid() ? day : QDate::currentDate(), [box](const QDate& d) {
            if (box)
                box->setText(d.toString(QStringLiteral("yyyy-MM-dd")));
        });
        return true;
    }

private:
    QLineEdit* box_;
};
}  // namespace

void TakesValue(QWidget* box, ValueKind kind, const QString& refusal)
{
    if (!box)
        return;
    box->setProperty(KindProperty, int(kind));
    box->setProperty(RefusalProperty, refusal.isEmpty() ? DefaultRefusal(kind) : refusal);
    AddLeadingTextRule(box, [](QChar ch) { return HalfWidth(ch); });
    if (auto* line = qobject_cast<QLineEdit*>(box); line && kind == ValueKind::Date)
        line->installEventFilter(new CalendarKeys(line));
    QPointer<QWidget> self(box);
    const auto tell = [self] {
        if (self)
            MsgBox(RefusalOf(self));
    };
    if (kind == ValueKind::Code || kind == ValueKind::Identifier) {
        // A blank may trail while the value is typed (it is trimmed); one between its
        // characters is refused as it comes, as is anything but a letter or a digit in an
        // identifier. A code never begins with a blank: one typed there is left out.
        QPointer<QLineEdit> line(LineBoxOf(box));
        const bool identifier = kind == ValueKind::Identifier;
        AddTextRule(box, [line, tell, identifier](QChar ch) {
            if (!line)
                return ch;
            if (identifier && !ch.isSpace() && (ch.unicode() >= 0x80 || !ch.isLetterOrNumber())) {
                tell();
                return QChar();
            }
            if (!identifier && ch.isSpace() && LeadsTheText(line))
                return QChar();
            QString after = line->text();
            if (line->hasSelectedText())
                after.replace(line->selectionStart(), line->selectedText().size(), ch);
            else
                after.insert(line->cursorPosition(), ch);
            if (!HasBlank(after.trimmed()))
                return ch;
            tell();
            return QChar();
        });
    }
    if (kind == ValueKind::Code || kind == ValueKind::Identifier || kind == ValueKind::Number) {
        WholeText whole;
        whole.accepts = [self](const QString& text) {
            if (!self || text.trimmed().isEmpty())
                return true;
            const ValueKind k = ValueKindOf(self).value_or(ValueKind::Code);
            if (k != ValueKind::Number)
                return ReadValue(k, text).has_value();
            // A number on its way ("-", "1.") is left for the keys to finish; one that
            // already has more places than the box takes is not.
            const QString t = HalfWidth(text).trimmed();
            static const QRegularExpression begun(QStringLiteral("^[+-]?\\d*\\.?\\d*$"));
            if (!begun.match(t).hasMatch())
                return false;
            const std::optional<NumberRange> range = NumberRangeOf(self);
            return !range || DecimalsOf(t) <= range->decimals;
        };
        whole.message = [self] { return self ? RefusalOf(self) : QString(); };
        if (kind == ValueKind::Code)
            whole.shape = ShapeCode(true);
        TakeTextWhole(box, std::move(whole));
    }
    if (kind == ValueKind::CodeAndName) {
        // The code comes first: no blank goes before it, by any road.
        QPointer<QLineEdit> line(LineBoxOf(box));
        AddTextRule(box, [line](QChar ch) { return line && ch.isSpace() && LeadsTheText(line) ? QChar() : ch; });
        WholeText whole;
        whole.shape = ShapeCode(false);
        TakeTextWhole(box, std::move(whole));
    }
}

void TakesNumber(QWidget* box, const NumberRange& range)
{
    if (!box)
        return;
    box->setProperty(MinProperty, range.min);
    box->setProperty(MaxProperty, range.max);
    box->setProperty(DecimalsProperty, range.decimals);
    TakesValue(box, ValueKind::Number, range.refusal);
}

std::optional<NumberRange> NumberRangeOf(const QWidget* box)
{
    if (!box || !box->property(MinProperty).isValid())
        return std::nullopt;
    return NumberRange{box->property(MinProperty).toDouble(), box->property(MaxProperty).toDouble(),
                       box->property(DecimalsProperty).toInt(), box->property(RefusalProperty).toString()};
}

std::optional<double> ReadNumber(const QString& text, const NumberRange& range)
{
    const std::optional<double> n = ParseNumber(text);
    if (!n || *n < range.min || *n > range.max || DecimalsOf(HalfWidth(text).trimmed()) > range.decimals)
        return std::nullopt;
    return n;
}

std::optional<double> BoxNumber(const QWidget* box)
{
    const QString text = TextOf(box);
    if (const std::optional<NumberRange> range = NumberRangeOf(box))
        return ReadNumber(text, *range);
    return ParseNumber(text);
}

QString RefusalOf(const QWidget* box)
{
    return box ? box->property(RefusalProperty).toString() : QString();
}

std::optional<ValueKind> ValueKindOf(const QWidget* box)
{
    const QVariant v = box ? box->property(KindProperty) : QVariant();
    if (!v.isValid())
        return std::nullopt;
    return ValueKind(v.toInt());
}

std::optional<QString> ReadBox(const QWidget* box)
{
    const std::optional<ValueKind> kind = ValueKindOf(box);
    const QString text = TextOf(box);
    if (!kind)
        return text;
    const std::optional<QString> value = ReadValue(*kind, text);
    if (value && !value->isEmpty() && *kind == ValueKind::Number && NumberRangeOf(box) && !BoxNumber(box))
        return std::nullopt;
    return value;
}
