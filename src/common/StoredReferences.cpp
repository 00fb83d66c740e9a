/*
 * Checks that every code a save's rows name, through the table's declared references other than
 * who wrote the row, is still stored and in force, and turns any lapses into refusal text.
 * LapsedIn gathers codes into one bucket per record kind and key, in the order they are first
 * named. It asks about departments through LapsedDepartments and about every other kind through
 * one statement. It then marks each code Gone, Ended or Moved. LapsedRecordsText and
 * LapsedRecordsRefusal word that result, and LapsedRowRefusal first removes, from a row already
 * stored, the columns it brings unchanged before it calls LapsedIn.
 */
#include "common/StoredReferences.h"

#include "common/CodeNameText.h"
#include "common/DepartmentsInForce.h"
#include "platform/db/Db.h"
#include "platform/input/KeyText.h"

#include <QSet>

#include <algorithm>


namespace {
// Codes compare as the production database compares them (case and width folded, trailing
// blanks ignored).
QString Fold(const QString& code) { return KeyForm(code); }

// Brackets a declared table or column name for use in a statement.
QString Name(const QString& n) { return QLatin1Char('[') + n + QLatin1Char(']'); }

// The codes of one kind under one of its keys that the rows name, in the order named.
struct Asked {
    Record record;
    // The column of the kind's table that the codes are looked up by.
    QString key;
    // Each code kept once, in the spelling first met; seen holds the folded forms already in
    // codes.
    QStringList codes;
    QSet<QString> seen;
    QHash<QString, QStringList> under;  // a post's code → the departments it is stored under
};

// What the lookup learned about one folded code: whether any row holds it, whether any such row is
// in force, and the name and owner of the row kept.
struct Found {
    bool stored = false;
    bool inForce = false;
    QString name;
    QString owner;
};
}  // namespace

QVector<LapsedRecord> LapsedIn(const QString& table, const QVector<StoredRow>& rows, const QHash<QString, QString>& readUnder)
{
    // In the order the kinds are first named, so a refusal reads as the rows do.
    QVector<Asked> asked;
    // Finds or appends the bucket for a kind and key. The reference it returns is used only until
    // the next call, because an append may move the vector's storage.
    auto slot = [&](Record record, const QString& key) -> Asked& {
        for (Asked& a : asked)
            if (a.record == record && a.key == key)
                return a;
        asked.append(Asked{record, key, {}, {}, {}});
        return asked.last();
    };
    // Folded once here, so a code's folded form finds the department the window read it under.
    QHash<QString, QString> readUnderFolded;
    for (auto it = readUnder.begin(); it != readUnder.end(); ++it)
        readUnderFolded.insert(Fold(it.key()), it.value());

    // Only references that read this table count. Writer references are skipped, and the table
    // name matches whatever its case.
    for (const Reference& r : References()) {
        if (r.writer || r.table.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        const RecordKind& kind = KindOf(r.names);
        // A command is known only within its program: the rights tree offers the fixed ones.
        if (!kind.scope.isEmpty())
            continue;
        // A reference without its own key looks codes up by the kind's first key.
        const QString key = r.key.isEmpty() ? kind.keys.first() : r.key;
        for (const StoredRow& row : rows) {
            const auto at = row.constFind(r.column);
            // A row that leaves the column out, or stores Null in it, names nothing through this
            // reference.
            if (at == row.constEnd() || at->isNull())
                continue;
            // A list column names several codes: "P1,P2,,P3" split on ',' gives P1, P2 and P3,
            // with the empty part dropped.
            const QStringList codes = r.separator.isNull() ? QStringList{at->toString()}
                                                           : at->toString().split(r.separator, Qt::SkipEmptyParts);
            for (const QString& code : codes) {
                // Parts made only of blanks, such as " ", survive the split and are skipped here.
                if (code.trimmed().isEmpty())
                    continue;
                // A bucket is made only when a real code is found, so a kind whose columns are all
                // empty gets no statement.
                Asked& a = slot(r.names, key);
                const QString folded = Fold(code);
                if (!a.seen.contains(folded)) {
                    a.seen.insert(folded);
                    a.codes << code;
                }
                // A department column beside the code in the same row wins over the department the
                // window read it under. Either one is recorded folded, once per code.
                QString department;
                if (!r.within.isEmpty() && row.contains(r.within))
                    department = row.value(r.within).toString();
                else
                    department = readUnderFolded.value(folded);
                if (!department.isEmpty() && !a.under.value(folded).contains(Fold(department)))
                    a.under[folded] << Fold(department);
            }
        }
    }

    QVector<LapsedRecord> out;
    for (const Asked& a : std::as_const(asked)) {
        if (a.codes.isEmpty())
            continue;
        // Departments are asked as LapsedDepartments asks; Gone and Ended map to themselves and
        // any other lapse maps to CutOff.
        if (a.record == Record::Department) {
            for (const LapsedDepartment& d : LapsedDepartments(a.codes)) {
                const Lapse lapse = d.lapse == DepartmentLapse::Gone    ? Lapse::Gone
                                    : d.lapse == DepartmentLapse::Ended ? Lapse::Ended
                                                                        : Lapse::CutOff;
                out.append({Record::Department, d.code, d.name, lapse});
            }
            continue;
        }
        // Every other kind is looked up in its own table by key. Each row returns the key (k), the
        // name (n), an ended flag (e) that is 1 when the kind's ended condition holds, and the
        // owner (o). NULL or 0 fills the parts the kind does not declare.
        const RecordKind& kind = KindOf(a.record);
        const InForce mark = InForceOf(a.record);
        // Names come from the declarations, never from input; the codes are bound.
        const QString sql = QStringLiteral("SELECT %1 AS k, %2 AS n, %3 AS e, %4 AS o FROM %5 WHERE %1 IN (%6)%7")
                                .arg(Name(a.key), mark.name.isEmpty() ? QStringLiteral("NULL") : Name(mark.name),
                                     mark.ended.isEmpty() ? QStringLiteral("0")
                                                          : QStringLiteral("CASE WHEN ") + mark.ended + QStringLiteral(" THEN 1 ELSE 0 END"),
                                     mark.owner.isEmpty() ? QStringLiteral("NULL") : Name(mark.owner), Name(kind.table),
                                     QStringLiteral("%1"),
                                     kind.filter.isEmpty() ? QString() : QStringLiteral(" AND ") + kind.filter);
        QVariantList codes;
        for (const QString& c : a.codes)
            codes << c;
        QHash<QString, Found> found;
        Db::EachIn(sql, codes, [&](const Db::Row& row) {
            // Rows are matched back by their folded key, since the database compares codes folded.
            Found& f = found[Fold(row.value(0).toString())];
            const bool inForce = row.value(2).toInt() == 0;
            // A code held by several rows (a staff number) is in force while one of them is.
            if (!f.stored || (inForce && !f.inForce)) {
                // Name and owner come from the first row, and are replaced once by the first row
                // in force. Rows (ended, owner A) then (in force, owner B) keep B.
                f.name = row.value(1).toString();
                f.owner = row.value(3).toString();
            }
            f.stored = true;
            f.inForce = f.inForce || inForce;
        });
        // Reported in first-named order: a code not stored is Gone, and one stored with no row in
        // force is Ended. An in-force code recorded under any department other than its owner is
        // Moved. A code with no department recorded is never Moved.
        for (const QString& code : a.codes) {
            const QString folded = Fold(code);
            const Found f = found.value(folded);
            if (!f.stored)
                out.append({a.record, code, QString(), Lapse::Gone});
            else if (!f.inForce)
                out.append({a.record, code, f.name, Lapse::Ended});
            else if (const QStringList ds = a.under.value(folded);
                     std::any_of(ds.cbegin(), ds.cend(), [&](const QString& d) { return d != Fold(f.owner); }))
                out.append({a.record, code, f.name, Lapse::Moved});
        }
    }
    return out;
}

// Department lapses are worded together first by LapsedText; the other records follow, one line
// each.
QString LapsedRecordsText(const QVector<LapsedRecord>& lapsed)
{
    QStringList lines;
    QVector<LapsedDepartment> departments;
    for (const LapsedRecord& r : lapsed)
        if (r.record == Record::Department)
            departments.append({r.code, r.name,
                                r.lapse == Lapse::Gone    ? DepartmentLapse::Gone
                                : r.lapse == Lapse::Ended ? DepartmentLapse::Ended
                                                          : DepartmentLapse::CutOff});
    if (!departments.isEmpty())
        lines << LapsedText(departments);
    // Many at once (a whole list of grants) are named by their first few.
    constexpr int Named = 10;
    int others = 0, named = 0;
    for (const LapsedRecord& r : lapsed) {
        if (r.record == Record::Department)
            continue;
        ++others;
        // Past the tenth record, lapses are counted but not worded. With 13 of them, ten lines are
        // written and the last line counts all 13.
        if (named == Named)
            continue;
        ++named;
        // The code alone when no name is known, as for a gone record.
        const QString shown = r.name.isEmpty() ? r.code : CodeNameText(r.code, r.name);
        QString why;
        switch (r.lapse) {
        case Lapse::Gone: why = QStringLiteral("已被删除"); break;
        // The word for an ended record comes from the kind's in-force declaration.
        case Lapse::Ended: why = InForceOf(r.record).endedWord; break;
        case Lapse::Moved: why = QStringLiteral("已调至其他部门"); break;
        case Lapse::CutOff: why = QStringLiteral("的上级已终止或已被删除"); break;
        }
        lines << KindOf(r.record).noun + QStringLiteral("“") + shown + QStringLiteral("”") + why;
    }
    if (others > named)
        lines << QStringLiteral("等%1项").arg(others);
    return lines.join(QLatin1Char('\n'));
}

QString LapsedRecordsRefusal(const QVector<LapsedRecord>& lapsed)
{
    return LapsedRecordsText(lapsed) + QStringLiteral("，未保存任何修改！");
}

QString LapsedRowRefusal(const QString& table, const StoredRow& row, const QString& ownColumn, const QVariant& own)
{
    // A copy, from which the columns the stored row already holds unchanged are removed.
    StoredRow asked = row;
    bool stored = false;
    // Runs only for a row already stored and known by its own key; a new row is checked whole.
    if (!ownColumn.isEmpty() && !own.isNull() && !row.isEmpty()) {
        // Names come from the caller's code, never from input; the row's own key is bound.
        const QStringList columns = row.keys();
        QStringList named;
        for (const QString& c : columns)
            named << Name(c);
        // Reads the row's own columns back. A column is dropped when its stored value is not Null
        // and equals the value brought once both are folded, e.g. stored "p1 " and brought "P1".
        Db::Each(QStringLiteral("SELECT ") + named.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + Name(table) +
                     QStringLiteral(" WHERE ") + Name(ownColumn) + QStringLiteral(" = ?"),
                 {own}, [&](const Db::Row& r) {
                     stored = true;
                     for (int i = 0; i < columns.size(); ++i)
                         if (!r.value(i).isNull() && Fold(Db::TextOf(r.value(i))) == Fold(Db::TextOf(row.value(columns.at(i)))))
                             asked.remove(columns.at(i));
                 });
        // A row gone meanwhile: the write finds nothing, and the window says so in its words.
        if (!stored)
            return QString();
    }
    // No readUnder is given, so a post is checked against a department only when the row names one
    // beside it.
    const QVector<LapsedRecord> lapsed = LapsedIn(table, {asked});
    return lapsed.isEmpty() ? QString() : LapsedRecordsRefusal(lapsed);
}

// The text a list shows in place of a gone record's name.
QString GoneMark() { return QStringLiteral("（已删除）"); }
