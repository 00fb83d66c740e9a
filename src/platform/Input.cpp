/*
 * Small helpers that check and convert user input: trailing-space trimming, strict parsing of
 * numbers, whole numbers and dates that returns nullopt instead of a partial value, a digits-only
 * test, and a setup for editable combo boxes.
 */
#include "platform/Input.h"

#include <QComboBox>
#include <QRegularExpression>
#include <cmath>

QString TrimCode(const QString& code)
{
    // Only trailing white space goes; leading spaces stay, so " AB  " becomes " AB".
    qsizetype end = code.size();
    while (end > 0 && code.at(end - 1).isSpace())
        --end;
    return code.left(end);
}

std::optional<double> ParseNumber(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!form.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);  // QString::toDouble is locale-independent
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<qint64> ParseWholeNumber(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[+-]?\\d+$"));
    const QString t = text.trimmed();
    if (!form.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    // A value beyond the qint64 range makes toLongLong fail, so it is refused rather than cut
    // short.
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QDate> ParseDate(const QString& text)
{
    // A date the database stored carries midnight as its time of day ("2020-01-01 00:00:00",
    // "2020-01-01T00:00:00"); it is the same day the user sees. Any other time is refused.
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})([-/])(\\d{1,2})\\2(\\d{1,2})(?:[ T]00:00(?::00(?:\\.0{1,3})?)?)?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // Captures 1, 3 and 4 are year, month and day; capture 2 is the separator, which must repeat,
    // so "2020/1/5" passes and "2020-1/5" does not, and "2020-02-30" fails isValid.
    const QDate day(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (!day.isValid())
        return std::nullopt;
    return day;
}

bool IsDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Only ASCII 0 to 9 count, so full-width or other script digits fail, as does empty text.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

void MakeEditableCombo(QComboBox* combo)
{
    combo->setEditable(true);
    // Without a completer the combo does not fill in list items while the user types.
    combo->setCompleter(nullptr);
}
