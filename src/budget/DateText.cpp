/*
 * Reads typed dates and date-times, and turns stored date values into the texts the lists show.
 * ParseDateText first tries ParseDate, then a year-month-day pattern with an optional time of day.
 * DateCellText converts stored values and caches the result for stored texts. StoredStartText
 * reads a just-saved start date back from the table, and falls back to the typed text only when
 * that read throws AppError.
 */
#include "budget/DateText.h"

#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"

#include <QHash>
#include <QRegularExpression>

std::optional<QDateTime> ParseDateText(const QString& text)
{
    if (const std::optional<QDate> day = ParseDate(text))
        return QDateTime(*day, QTime(0, 0));
    // Compiled once. The text is converted with HalfWidth before matching, and the separators may
    // be mixed within one text.
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const QRegularExpressionMatch m = re.match(HalfWidth(text));
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Numbers the pattern accepts but the calendar does not have, such as month 13, are rejected
    // here.
    if (!day.isValid())
        return std::nullopt;
    QTime time(0, 0);
    // The time is read only when an hour was captured; missing seconds count as 0. An hour of 25
    // makes the time invalid, and the whole text gives nullopt.
    if (m.capturedLength(4) > 0) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.capturedLength(6) > 0 ? m.captured(6).toInt() : 0);
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(day, time);
}

namespace {
QString CellText(const QVariant& stored)
{
    const QDateTime when = Db::ToDateTime(stored);
    if (!when.isValid())
        return stored.toString();
    // A value exactly at midnight is shown as its date alone, so a stored time of 00:00:00 does
    // not show.
    if (when.time() == QTime(0, 0))
        return when.date().toString(QStringLiteral("yyyy-MM-dd"));
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
}  // namespace

QString DateCellText(const QVariant& stored)
{
    if (stored.isNull() || !stored.isValid())
        return QString();
    if (stored.typeId() != QMetaType::QString)
        return CellText(stored);
    // A column holds few distinct dates, and reading a text as local time is costly: each
    // stored text is converted once.
    static QHash<QString, QString> known;
    const QString raw = stored.toString();
    const auto it = known.constFind(raw);
    if (it != known.constEnd())
        return *it;
    // After 4096 distinct texts the cache is emptied in one go, which bounds its size.
    if (known.size() >= 4096)
        known.clear();
    // insert returns an iterator to the stored copy, which is handed back.
    return *known.insert(raw, CellText(stored));
}

QVariant TodayValue() { return Db::DateValue(QDate::currentDate()); }

QString StoredStartText(const QString& table, qint64 id, const QString& written, const QString& shown)
{
    try {
        return DateCellText(Db::Scalar(QStringLiteral("SELECT 起始日期 FROM ") + table + QStringLiteral(" WHERE ID = ?"), {id}));
    } catch (const AppError&) {
        // Fallback order: nothing typed gives the shown text; otherwise the typed text is
        // converted the way a stored value would be, and the shown text is used if it does not
        // parse.
        if (written.isEmpty())
            return shown;
        const auto when = ParseDateText(written);
        return when ? DateCellText(Db::DateValue(*when)) : shown;
    }
}
