#include "common/DepartmentsInForce.h"

#include "common/CodeNameText.h"
#include "platform/db/Db.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {
// Codes compare as the databases compare them: without case, trailing blanks ignored.
QString KeyOf(const QString& code)
{
    qsizetype end = code.size();
    while (end > 0 && code.at(end - 1).isSpace())
        --end;
    return code.left(end).toCaseFolded();
}

// SQLite's NOCASE: ASCII letters only; a code without capitals is returned as it is.
QString AsciiFolded(const QString& code)
{
    for (qsizetype i = 0; i < code.size(); ++i)
        if (code.at(i).unicode() >= u'A' && code.at(i).unicode() <= u'Z') {
            QString out = code;
            for (QChar& c : out)
                if (c.unicode() >= u'A' && c.unicode() <= u'Z')
                    c = QChar(char16_t(c.unicode() + 32));
            return out;
        }
    return code;
}

struct Read {
    bool stored = false;
    bool ended = false;
    QString name;
    QString parent;  // the parent of the latest link; empty for a root
    QVariant start;  // that link's 起始日期
    bool ownKey = false;  // a department whose code folded as NOCASE folds it is its key
    // Found by LapsedDepartments' walks: whether its chain reaches a root (-1 not known
    // yet, 2 on the walk now); whether it was told about.
    signed char reaches = -1;
    bool told = false;
};

// 1 when a starts later than b, -1 when earlier, 0 on the same day: dates from SQL Server,
// the canonical text from SQLite.
int LaterOf(const QVariant& a, const QVariant& b)
{
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime || a.typeId() == QMetaType::QDate ||
        b.typeId() == QMetaType::QDate) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x > y ? 1 : x < y ? -1 : 0;
    }
    const int c = QString::compare(a.toString(), b.toString());
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}

// Reads a department's row and one parent link into read: the current parent is the link
// with the latest start (a link without one never is), the least parent code where two
// start on one day, as the tree takes it. The columns: code, name, 终止日期, parent, start.
void Take(QHash<QString, Read>& read, const QString& key, const Db::Row& r)
{
    Read& d = read[key];
    d.stored = true;
    d.ended = !r.isNull(2);
    d.name = r.text(1);
    const QVariant start = r.value(4);
    if (start.isNull())
        return;
    const QString parent = r.text(3);
    const int later = d.start.isNull() ? 1 : LaterOf(start, d.start);
    if (later > 0 || (later == 0 && KeyOf(parent) < KeyOf(d.parent))) {
        d.start = start;
        d.parent = parent;
    }
}

// Every department with its current links, in one pass, as the tree reads them: a link
// table without an index on its department (SQLite's, on purpose) is read once here,
// where a look-up by department would build an index over all of it for each read. Only
// what the walks need comes over: the join leaves only links of the latest start, so their
// start is not read, and names are read for the departments told about alone.
void ReadWhole(QHash<QString, Read>& read)
{
    Db::Each(QStringLiteral("select 职能部门new.职能部门编号,职能部门new.终止日期,table2.上级部门编号 from 职能部门new left join"
                            " (select 上级部门new.职能部门编号,上级部门new.上级部门编号 from 上级部门new,"
                            " (select 职能部门编号,max(起始日期) as 设置日期 from 上级部门new group by 职能部门编号) as table1"
                            " where 上级部门new.职能部门编号 = table1.职能部门编号 and 上级部门new.起始日期 = table1.设置日期)"
                            " as table2 on 职能部门new.职能部门编号 = table2.职能部门编号"),
             {}, [&](const Db::Row& r) {
                 Read& d = read[KeyOf(r.text(0))];
                 const QString parent = r.text(2);
                 if (!d.stored) {
                     d.stored = true;
                     d.ended = !r.isNull(1);
                     d.parent = parent;
                 } else if (KeyOf(parent) < KeyOf(d.parent)) {
                     // Two latest links on one day: the least parent, none least of all.
                     d.parent = parent;
                 }
             });
}

// The same on SQLite without the join: the departments, then every link read plainly and
// matched to its department as the join matches it (ASCII letters without case). Grouping
// and joining the links there costs an index SQLite builds over all of them, and a sort,
// at each save.
void ReadPlainly(QHash<QString, Read>& read)
{
    // Most codes folded are their own key; the others (blanks at the end, letters beyond
    // ASCII) are found by their folded code here.
    QHash<QString, QString> otherKeys;
    Db::Each(QStringLiteral("select 职能部门编号,职能部门名称,终止日期 from 职能部门new"), {}, [&](const Db::Row& r) {
        const QString code = r.text(0);
        const QString key = KeyOf(code);
        Read& d = read[key];
        d.stored = true;
        d.ended = !r.isNull(2);
        if (const QString folded = AsciiFolded(code); folded == key)
            d.ownKey = true;
        else
            otherKeys.insert(folded, key);
    });
    Db::Each(QStringLiteral("select 职能部门编号,上级部门编号,起始日期 from 上级部门new"), {}, [&](const Db::Row& r) {
        if (r.isNull(0) || r.isNull(2))
            return;  // no department's; never the latest
        const QString folded = AsciiFolded(r.text(0));
        Read* d = nullptr;
        if (const auto other = otherKeys.constFind(folded); other != otherKeys.constEnd())
            d = &read[*other];
        else if (const auto own = read.find(folded); own != read.end() && own->ownKey)
            d = &*own;
        if (!d)
            return;
        const QVariant start = r.value(2);
        const int later = d->start.isNull() ? 1 : LaterOf(start, d->start);
        if (later < 0)
            return;
        const QString parent = r.text(1);
        if (later > 0 || KeyOf(parent) < KeyOf(d->parent)) {
            d->start = start;
            d->parent = parent;
        }
    });
}

// The names of the departments told about, read once there are any: a whole company
// ticked and in force reads no name.
void ReadNames(QVector<LapsedDepartment>& out)
{
    QHash<QString, QVector<int>> named;
    for (int i = 0; i < out.size(); ++i)
        if (out[i].lapse != DepartmentLapse::Gone)
            named[KeyOf(out[i].code)] << i;
    if (named.isEmpty())
        return;
    Db::Each(QStringLiteral("select 职能部门编号,职能部门名称 from 职能部门new"), {}, [&](const Db::Row& r) {
        if (const auto at = named.constFind(KeyOf(r.text(0))); at != named.constEnd())
            for (int i : *at)
                out[i].name = r.text(1);
    });
}

// Level by level up the tree from the departments asked for, a batch of codes to a read:
// where the links are indexed by department (SQL Server's), a few departments cost a few
// look-ups, not the company.
void ReadUpwards(QHash<QString, Read>& read, QVariantList frontier, QSet<QString> asked)
{
    while (!frontier.isEmpty()) {
        for (const QVariant& c : std::as_const(frontier))
            read.insert(KeyOf(c.toString()), Read{});
        Db::EachIn(QStringLiteral("SELECT d.职能部门编号, d.职能部门名称, d.终止日期, l.上级部门编号, l.起始日期"
                                  " FROM 职能部门new d LEFT JOIN 上级部门new l ON l.职能部门编号 = d.职能部门编号"
                                  " WHERE d.职能部门编号 IN (%1)"),
                   frontier, [&](const Db::Row& r) { Take(read, KeyOf(r.text(0)), r); });
        QVariantList next;
        for (const QVariant& c : std::as_const(frontier)) {
            const Read& d = read.value(KeyOf(c.toString()));
            if (d.stored && !d.ended && !d.parent.isEmpty() && !read.contains(KeyOf(d.parent)) &&
                !asked.contains(KeyOf(d.parent))) {
                asked.insert(KeyOf(d.parent));
                next << d.parent;
            }
        }
        frontier = next;
    }
}

// Up to this many departments asked about on SQL Server are looked up level by level;
// more are checked against the whole company read once.
constexpr int UpwardsAtMost = 2 * Db::BatchRows;
}  // namespace

QVector<LapsedDepartment> LapsedDepartments(const QStringList& codes)
{
    QHash<QString, Read> read;
    if (std::all_of(codes.cbegin(), codes.cend(), [](const QString& code) { return code.isEmpty(); }))
        return {};
    const bool sqlServer = Db::DbConnection().dialect() == Db::Dialect::SqlServer;
    // The departments asked about, counted up to the most SQL Server looks up level by level.
    QSet<QString> asked;
    if (sqlServer)
        for (const QString& code : codes)
            if (!code.isEmpty()) {
                asked.insert(KeyOf(code));
                if (asked.size() > UpwardsAtMost)
                    break;
            }
    read.reserve(codes.size());
    if (sqlServer && asked.size() <= UpwardsAtMost) {
        // Each department asked about once, as first named.
        QVariantList frontier;
        QSet<QString> named;
        for (const QString& code : codes)
            if (!code.isEmpty() && !named.contains(KeyOf(code))) {
                named.insert(KeyOf(code));
                frontier << code;
            }
        ReadUpwards(read, frontier, asked);
    }
    else if (sqlServer)
        ReadWhole(read);
    else
        ReadPlainly(read);

    // Whether the chain from a department reaches a root through stored, active departments,
    // kept on each department walked: a whole company asked about walks each link once.
    QVector<Read*> chain;
    auto inTree = [&](Read* d) {
        chain.clear();
        bool ok = false;
        for (;;) {
            if (!d || !d->stored || d->ended)
                break;
            if (d->reaches == 2)
                break;  // a circle of parents
            if (d->reaches >= 0) {
                ok = d->reaches == 1;
                break;
            }
            d->reaches = 2;
            chain << d;
            if (d->parent.isEmpty()) {
                ok = true;
                break;
            }
            const auto up = read.find(KeyOf(d->parent));
            d = up == read.end() ? nullptr : &*up;
        }
        for (Read* c : std::as_const(chain))
            c->reaches = ok ? 1 : 0;
        return ok;
    };

    QVector<LapsedDepartment> out;
    for (const QString& code : codes) {
        if (code.isEmpty())
            continue;
        Read& d = read[KeyOf(code)];
        if (d.told)
            continue;
        d.told = true;
        if (!d.stored)
            out.append({code, QString(), DepartmentLapse::Gone});
        else if (d.ended)
            out.append({code, d.name, DepartmentLapse::Ended});
        else if (!inTree(&d))
            out.append({code, d.name, DepartmentLapse::CutOff});
    }
    // Read level by level, they have their names; read whole, they have none yet.
    if (!sqlServer || asked.size() > UpwardsAtMost)
        ReadNames(out);
    return out;
}

QString LapsedText(const QVector<LapsedDepartment>& lapsed)
{
    // A whole subtree cut off is named by its first few.
    constexpr int Named = 10;
    QStringList lines;
    for (const LapsedDepartment& d : lapsed.first(qMin<qsizetype>(lapsed.size(), Named))) {
        const QString shown = d.name.isEmpty() ? d.code : CodeNameText(d.code, d.name);
        QString why;
        switch (d.lapse) {
        case DepartmentLapse::Gone: why = QStringLiteral("已被删除"); break;
        case DepartmentLapse::Ended: why = QStringLiteral("已终止"); break;
        case DepartmentLapse::CutOff: why = QStringLiteral("的上级部门已终止或已被删除"); break;
        }
        lines << QStringLiteral("部门“") + shown + QStringLiteral("”") + why;
    }
    if (lapsed.size() > Named)
        lines << QStringLiteral("等%1个部门").arg(lapsed.size());
    return lines.join(QLatin1Char('\n'));
}

QString LapsedRefusal(const QVector<LapsedDepartment>& lapsed)
{
    return LapsedText(lapsed) + QStringLiteral("，未保存任何修改！");
}

QString EndedMark() { return QStringLiteral("（已终止）"); }
