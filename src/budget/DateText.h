#pragma once
// Dates the budget window reads from typed text and shows back.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// A typed date as ParseDate reads it (the eight digits alone too), or year-month-day with
// "-", "/" or "." between them followed by a time of day (H:mm or H:mm:ss). Blanks around are allowed. Anything else, or a day
// the calendar does not have, gives nullopt.
std::optional<QDateTime> ParseDateText(const QString& text);

// A stored date as the lists show it: "yyyy-MM-dd", with the time of day when it has one;
// a stored text that reads as no date is shown as it stands; Null is the empty text.
QString DateCellText(const QVariant& stored);

// Today's date as a date value of the connection.
QVariant TodayValue();

// The start date a save has just written to the row id of table, as a list shows it: read
// back, or, when that read fails, from the text written (none written: shown, what the
// line holds). The save stands either way.
QString StoredStartText(const QString& table, qint64 id, const QString& written, const QString& shown);
