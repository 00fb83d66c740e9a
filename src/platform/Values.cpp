/*
 * Reads a box's text as a given kind of value. The text is brought to half-width, trimmed, and
 * checked by that kind's reader: empty text reads as empty, and text that is not a value of the
 * kind reads as nullopt. TakesValue tags a box with its kind in a dynamic property and installs a
 * half-width rule on whatever enters it. ReadBox later finds that tag and runs the same reader, or
 * returns the raw text of an untagged box.
 */
#include "platform/Values.h"

#include "platform/Input.h"
#include "platform/KeyFilter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QUrl>
#include <QVariant>
#include <QWidget>

namespace {
// The one dynamic property name shared by TakesValue, which writes it, and ValueKindOf, which
// reads it.
const char* const KindProperty = "valueKind";

// Control characters count as blanks too, so an identifier or URL holding a tab or a stray control
// code is refused.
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
    // 253 is the upper bound on the length of the whole text; each label is bounded separately by
    // the pattern below.
    if (host.isEmpty() || host.size() > 253)
        return false;
    // A worked case: "10.0.0" takes this branch, splits into three parts and is refused rather
    // than read as a host name.
    if (dotted.match(host).hasMatch()) {
        const QStringList parts = host.split(QLatin1Char('.'));
        if (parts.size() != 4)
            return false;
        for (const QString& p : parts) {
            bool ok = false;
            // The size check refuses "0001" and empty parts from "1..2.3"; `ok` catches a part
            // that toInt cannot read.
            if (p.isEmpty() || p.size() > 3 || p.toInt(&ok) > 255 || !ok)
                return false;
        }
        return true;
    }
    if (host.contains(QLatin1Char(':'))) {
        // An IPv6 address, as a URL would carry it.
        QUrl url;
        // Strict mode makes QUrl refuse a malformed address; the host is read back to make sure it
        // was kept.
        url.setHost(host, QUrl::StrictMode);
        return url.isValid() && !url.host().isEmpty();
    }
    // Each label must be 1 to 63 characters, begin and end with a letter or digit, and hold only
    // hyphens besides. An empty label from "a..b" or a trailing point fails.
    const QStringList labels = host.split(QLatin1Char('.'));
    for (const QString& l : labels)
        if (!label.match(l).hasMatch())
            return false;
    return true;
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
    // Blank text is an empty value and not an error, so an empty box passes for every kind; the
    // caller decides whether a value is required.
    if (bare.isEmpty())
        return QString();
    switch (kind) {
    case ValueKind::Code:
        return TrimCode(text);
    case ValueKind::Identifier:
        if (HasBlank(bare))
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
        // What is stored is the date reformatted as yyyy-MM-dd, not the text as typed.
        return day->toString(QStringLiteral("yyyy-MM-dd"));
    }
    }
    // Reached only for a ValueKind value outside the enumerators, such as an int cast from the
    // property; it reads as no value.
    return std::nullopt;
}

void TakesValue(QWidget* box, ValueKind kind)
{
    if (!box)
        return;
    // The kind is kept as an int in the property; ValueKindOf casts it back.
    box->setProperty(KindProperty, int(kind));
    AddLeadingTextRule(box, [](QChar ch) { return HalfWidth(ch); });
}

std::optional<ValueKind> ValueKindOf(const QWidget* box)
{
    const QVariant v = box ? box->property(KindProperty) : QVariant();
    if (!v.isValid())
        return std::nullopt;
    // The int is cast back without a range check; an out-of-range kind then fails in ReadValue.
    return ValueKind(v.toInt());
}

std::optional<QString> ReadBox(const QWidget* box)
{
    const std::optional<ValueKind> kind = ValueKindOf(box);
    const QString text = TextOf(box);
    // An untagged box gives its text untouched: no half-width change, no trimming.
    if (!kind)
        return text;
    return ReadValue(*kind, text);
}
