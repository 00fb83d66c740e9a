/*
 * Gives the stamp of a write: its time as text or date value, and the operator's code.
 */
#include "common/RecordStamp.h"

#include "platform/db/Db.h"
#include "shell/CurrentUser.h"

QString StampText(const QDateTime& when) { return when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")); }
QVariant StampDate(const QDateTime& when) { return Db::DateValue(when); }
QString StampOperator() { return CurrentUser.UserCode; }
