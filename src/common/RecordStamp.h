#pragma once
// The operator and time that writers stamp on the rows they add or change.
#include <QDateTime>
#include <QString>
#include <QVariant>

// "YYYY/MM/DD HH:mm:SS", the text form of the stamp.
QString StampText(const QDateTime& when = QDateTime::currentDateTime());
// The stamp as a date value, for the columns that hold one.
QVariant StampDate(const QDateTime& when = QDateTime::currentDateTime());
// The operator: the current user's code.
QString StampOperator();
