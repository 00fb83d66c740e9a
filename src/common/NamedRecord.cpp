/*
 * Asks the database whether a kind's declared table has a row whose first key equals a code, and
 * words the refusal that names the code in a box's label.
 */
#include "common/NamedRecord.h"

#include "platform/db/Db.h"

bool RecordExists(Record record, const QString& code)
{
    const RecordKind& kind = KindOf(record);
    // Table and key come from the declarations, never from input.
    return Db::Exists(QStringLiteral("select 1 from [") + kind.table + QStringLiteral("] where [") + kind.keys.first() +
                          QStringLiteral("]=?"),
                      {code});
}

QString NoSuchRecord(Record record, const QString& label, const QString& code)
{
    return label + QStringLiteral("“") + code + QStringLiteral("”不是") + KindOf(record).noun + QStringLiteral("，请重新确定") +
           label;
}
