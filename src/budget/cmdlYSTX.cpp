/*
 * Reads and writes budget systems (预算体系索引), their detail subjects (预算体系明细表), subject formulas
 * (公式表) and review-path steps (预算审核路径设置), and fills combo boxes from tables. Each public method
 * runs its database work inside Run, which reports errors through Guard in text-only wording but
 * rethrows a duplicate-key refusal to the caller. Write wraps every change so callers get a row
 * count, or nullopt after a reported error. Caller-supplied table and column names pass through
 * Ident before entering SQL, while values always travel as bound parameters. Inserts and updates
 * stamp updatedate and CzyDH from StampText and StampOperator.
 */
#include "budget/cmdlYSTX.h"

#include "budget/DateText.h"
#include "common/RecordStamp.h"
#include "common/References.h"
#include "common/StoredReferences.h"
#include "platform/core/Errors.h"

#include <QComboBox>
#include <QRegularExpression>

namespace {

// Reports the error in the class's wording; false when the body failed. A unique key's
// refusal is not reported: it goes on to the caller, whose window says it its own way.
bool Run(const std::function<void()>& body)
{
    // Holds a duplicate-key error outside Guard so Guard never reports it; it is thrown again only
    // after Guard has returned.
    std::optional<AppError> duplicate;
    const bool done = Guard(
        [&] {
            try {
                body();
            } catch (const AppError& e) {
                // Any other error goes back into Guard, which reports it in TextOnly wording and
                // makes the body count as failed.
                if (!Db::IsDuplicateKey(e))
                    throw;
                duplicate = e;
            }
        },
        ErrorWording::TextOnly);
    if (duplicate)
        throw *duplicate;
    return done;
}

// The rows a write changed, or nullopt after a reported error.
cmdlYSTX::Changed Write(const std::function<int()>& body)
{
    int changed = 0;
    // For example, a body that updates 3 rows yields Changed holding 3, and a reported error
    // yields nullopt; a duplicate key is not caught here and leaves as an exception.
    if (!Run([&] { changed = body(); }))
        return std::nullopt;
    return changed;
}

// The rows a delete or a change of a code wrote; the places that kept it from writing go to named.
int Settle(const Outcome& out, QStringList* named)
{
    // named is filled only when the caller passed a list; a null pointer just drops the places.
    if (named)
        *named = out.places;
    return out.rows;
}

// A table or column name of the program's own, bracketed; anything else is refused.
QString Ident(const QString& name)
{
    // Letters and digits of any script are accepted, so names such as 预算体系索引 pass. A space, dot or
    // bracket fails the match, so "a]b" throws error 5 instead of breaking out of the brackets;
    // "体系编号" becomes "[体系编号]".
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}\\p{N}_]+$"));
    if (!plain.match(name).hasMatch())
        throw AppError(5, QStringLiteral("无效的表名或列名：") + name);
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Optional text: the empty text is stored as Null.
QVariant Opt(const QString& text) { return text.isEmpty() ? Db::Null() : QVariant(text); }

// A start date from its text: Null when empty, else the date it reads as.
QVariant DateOf(const QString& text)
{
    if (text.isEmpty())
        return Db::Null();
    // Text that ParseDateText cannot read throws error 13, which Run then reports.
    const auto when = ParseDateText(text);
    if (!when)
        throw AppError(13, QStringLiteral("类型不匹配：") + text + QStringLiteral(" 不是日期"));
    return Db::DateValue(*when);
}

// Runs a change of one row: set and its values, then the start date when one was typed,
// the stamp and the row's ID.
int ExecChange(QString set, Db::Params p, const QString& strDate, qint64 intID)
{
    // An empty strDate leaves the stored start date untouched rather than nulling it, unlike the
    // inserts, where an empty date is stored as Null.
    if (!strDate.isEmpty()) {
        set += QStringLiteral(", 起始日期 = ?");
        p << DateOf(strDate);
    }
    // The caller's set must end after its last assignment and carry no WHERE. The parameters must
    // line up as the caller's values, then the date if one was typed, then stamp text, operator
    // and ID.
    set += QStringLiteral(", updatedate = ?, CzyDH = ? WHERE ID = ?");
    p << StampText() << StampOperator() << intID;
    return Db::Exec(set, p);
}

cmdlYSTX::Rows Read(const QString& sql, const Db::Params& params)
{
    cmdlYSTX::Rows out;
    // After a reported error the result is empty, the same as a query that matched nothing.
    Run([&] { out = Db::Query(sql, params); });
    return out;
}

std::optional<bool> Exists(const QString& sql, const Db::Params& params)
{
    std::optional<bool> out;
    // Stays nullopt when the query failed and was reported, so callers can tell an error apart
    // from false.
    Run([&] { out = Db::Exists(sql, params); });
    return out;
}

// Yields an empty QString when no row matches and nullopt after a reported error; a missing column
// raises 3265 and a Null value raises 94.
std::optional<QString> Lookup(const QString& table, const QString& field, const QString& value, const QString& ret)
{
    std::optional<QString> out;
    Run([&] {
        const auto rows = Db::Query(QStringLiteral("SELECT * FROM ") + Ident(table) + QStringLiteral(" WHERE ") +
                                        Ident(field) + QStringLiteral(" = ?"),
                                    {value});
        // ret only keys the row map and never enters the SQL, but it is held to the same naming
        // rule as table and field.
        Ident(ret);
        if (rows.isEmpty()) {
            out = QString();
            return;
        }
        // When several rows match, only the first is read.
        const QVariant v = rows.first().value(ret);
        if (!v.isValid())
            throw AppError(3265, QStringLiteral("在对应所需名称或序数的集合中，未找到项目：") + ret);
        if (v.isNull())
            throw AppError(94, QStringLiteral("无效使用 Null：") + ret);
        out = Db::Text(rows.first(), ret);
    });
    return out;
}

}  // namespace

cmdlYSTX::Rows cmdlYSTX::GetYSTXInfo(qint64 intID)
{
    QString sql = QStringLiteral("select A.*,B.部门类别名称 from 预算体系索引 A") +
                  QStringLiteral(" INNER JOIN 职能部门类别 B ON A.部门类别代号 = B.部门类别代号");
    Db::Params p;
    // A zero or negative intID returns every system. The inner join drops any system whose 部门类别代号
    // has no row in 职能部门类别.
    if (intID > 0) {
        sql += QStringLiteral(" WHERE A.ID = ?");
        p << intID;
    }
    return Read(sql, p);
}

cmdlYSTX::Rows cmdlYSTX::GetYSJHTXInfo(qint64 intID, qint64 intJHID)
{
    QString sql = QStringLiteral("SELECT * FROM 预算体系明细表 WHERE 体系ID = ?");
    Db::Params p{intID};
    // With intJHID at zero or below, every detail row of system intID is returned.
    if (intJHID > 0) {
        sql += QStringLiteral(" AND ID = ?");
        p << intJHID;
    }
    return Read(sql, p);
}

cmdlYSTX::Changed cmdlYSTX::DeleteYSTX(qint64 intID, QStringList* named)
{
    // A non-positive ID reports 0 rows without touching the database.
    if (intID <= 0)
        return 0;
    return Write([&] {
        // The system's code is read first because DeleteRecord is given both the code and the ID.
        const QVariant code = Db::Scalar(QStringLiteral("SELECT 体系编号 FROM 预算体系索引 WHERE ID = ?"), {intID});
        // The DELETE runs inside DeleteRecord. Its row count, and any places that kept it from
        // writing, come back through Settle.
        return Settle(DeleteRecord(Record::BudgetSystem, {code, intID}, [&] {
                          return Db::Exec(QStringLiteral("DELETE FROM 预算体系索引") + QStringLiteral(" WHERE ID = ?"), {intID});
                      }),
                      named);
    });
}

void cmdlYSTX::FillComboBoxFromSQL(QComboBox* ctl, const QString& strTableName, const QString& strField,
                                   const QString& strFilter, const QString& strIndexText)
{
    Run([&] {
        // Cleared before the query, so an error anywhere below leaves the box empty rather than
        // holding stale items.
        ctl->clear();
        // This check refuses a malformed column name before any query runs; rows are later read by
        // the plain name.
        const QString field = Ident(strField);
        Q_UNUSED(field);
        QString sql = QStringLiteral("SELECT * FROM ") + Ident(strTableName);
        Db::Params p;
        if (!strIndexText.isEmpty()) {
            sql += QStringLiteral(" WHERE index_text = ?");
            p << strIndexText;
        }
        // strFilter is the ORDER BY column; the only row filter is the optional index_text match.
        sql += QStringLiteral(" ORDER BY ") + Ident(strFilter);
        const auto rows = Db::Query(sql, p);
        QStringList items;
        items.reserve(rows.size());
        for (const Db::Row& r : rows) {
            // A table without that column throws 3265 before addItems, so the box stays empty.
            if (!r.contains(strField))
                throw AppError(3265, QStringLiteral("在对应所需名称或序数的集合中，未找到项目：") + strField);
            items << Db::Text(r, strField);
        }
        ctl->addItems(items);
        // No item is selected after filling, so the user or SetComboValue must choose one.
        ctl->setCurrentIndex(-1);
    });
}

void cmdlYSTX::FillCombosFromSQL(const QString& strTableName, const QString& strFilter,
                                 const QVector<QPair<QComboBox*, QString>>& lists)
{
    Run([&] {
        QStringList columns;
        // Columns follow the order of lists, so q.value(i) belongs to lists[i]. For example,
        // (boxA,"X") and (boxB,"Y") give SELECT [X], [Y] FROM [T] ORDER BY [F], and column 0 goes
        // to boxA.
        for (const auto& l : lists) {
            l.first->clear();
            columns << Ident(l.second);
        }
        QVector<QStringList> items(lists.size());
        Db::ForEach(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                        Ident(strTableName) + QStringLiteral(" ORDER BY ") + Ident(strFilter),
                    {}, [&](const QSqlQuery& q) {
                        for (int i = 0; i < int(lists.size()); ++i)
                            items[i] << q.value(i).toString();
                    });
        // Items are added only after the whole query succeeded, so a failure leaves every box
        // cleared.
        for (int i = 0; i < int(lists.size()); ++i) {
            lists[i].first->addItems(items[i]);
            lists[i].first->setCurrentIndex(-1);
        }
    });
}

void cmdlYSTX::SetComboValue(QComboBox* ctl, const QString& strValue)
{
    Run([&] {
        // Selection and edit text are cleared first, so an empty or unmatched value leaves the box
        // blank.
        ctl->setCurrentIndex(-1);
        if (ctl->isEditable())
            ctl->setEditText(QString());
        if (strValue.isEmpty())
            return;
        for (int i = 0; i < ctl->count(); ++i) {
            if (ctl->itemText(i) == strValue) {
                ctl->setCurrentIndex(i);
                // Emits activated so handlers written for a user's choice also run here; only the
                // first item with that exact text is taken.
                emit ctl->activated(i);
                return;
            }
        }
    });
}

std::optional<bool> cmdlYSTX::IsExistByTYBH(const QString& strNum, qint64 intID)
{
    std::optional<bool> out;
    // A zero ID is passed as an empty QVariant rather than as 0.
    Run([&] { out = KeyTaken(QStringLiteral("预算体系索引"), QStringLiteral("体系编号"), strNum, intID ? QVariant(intID) : QVariant()); });
    return out;
}

std::optional<bool> cmdlYSTX::IsExistByTYMC(const QString& strName, qint64 intID)
{
    std::optional<bool> out;
    Run([&] { out = KeyTaken(QStringLiteral("预算体系索引"), QStringLiteral("体系名称"), strName, intID ? QVariant(intID) : QVariant()); });
    return out;
}

qint64 cmdlYSTX::InsertYSTXInfo(const QString& strNum, const QString& strName, const QString& strDepType,
                                const QString& strYSType, const QString& strYSKZ, const QString& strDate,
                                const QString& strRemark, const QString& strYSJHZ)
{
    // Stays 0 when the insert failed and was reported; a duplicate key escapes Run as an exception
    // instead.
    qint64 id = 0;
    Run([&] {
        id = Db::Insert(QStringLiteral("INSERT INTO 预算体系索引 (体系编号, 体系名称, 预算计划字, 部门类别代号, 预算类型, 预算控制, "
                                       "备注, 起始日期, updatedate, CzyDH) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {Opt(strNum), Opt(strName), Opt(strYSJHZ), Opt(strDepType), Opt(strYSType), Opt(strYSKZ),
                         Opt(strRemark), DateOf(strDate), StampText(), StampOperator()},
                        QStringLiteral("ID"));
    });
    return id;
}

cmdlYSTX::Changed cmdlYSTX::UpdateYSTXInfo(qint64 intID, const QString& strNum, const QString& strName, const QString& strDepType,
                              const QString& strYSType, const QString& strYSKZ, const QString& strDate,
                              const QString& strRemark, const QString& strYSJHZ, QStringList* named, QString* lapsed)
{
    return Write([&] {
        // The current code is read so RecodeRecord can compare it with the new one.
        const QVariant was = Db::Scalar(QStringLiteral("SELECT 体系编号 FROM 预算体系索引 WHERE ID = ?"), {intID});
        const Outcome out = RecodeRecord(Record::BudgetSystem, was, Opt(strNum), [&] {
            // A department category ended or deleted at another console since the list was
            // read is refused where the change is written; the one the system holds stays.
            const QString why = LapsedRowRefusal(QStringLiteral("预算体系索引"), {{QStringLiteral("部门类别代号"), Opt(strDepType)}},
                                                 QStringLiteral("ID"), intID);
            // lapsed is written even when why is empty, which clears any text the caller left in
            // it.
            if (lapsed)
                *lapsed = why;
            // A refusal writes nothing and reports 0 rows, and the reason stays in lapsed.
            if (!why.isEmpty())
                return 0;
            const QString sql = QStringLiteral("UPDATE 预算体系索引 SET 体系编号 = ?, 体系名称 = ?, 预算计划字 = ?, 部门类别代号 = ?, "
                                               "预算类型 = ?, 预算控制 = ?, 备注 = ?");
            const Db::Params p{Opt(strNum), Opt(strName), Opt(strYSJHZ), Opt(strDepType),
                               Opt(strYSType), Opt(strYSKZ), Opt(strRemark)};
            return ExecChange(sql, p, strDate, intID);
        });
        return Settle(out, named);
    });
}

cmdlYSTX::Changed cmdlYSTX::StopYSTX(qint64 intID)
{
    return Write([&] {
        // The system is ended by dating 终止日期 today; the row itself stays.
        return Db::Exec(QStringLiteral("UPDATE 预算体系索引 SET 终止日期 = ?, updatedate = ?, CzyDH = ? WHERE ID = ?"),
                 {TodayValue(), StampText(), StampOperator(), intID});
    });
}

std::optional<QString> cmdlYSTX::GetNumByName(const QString& strTable, const QString& strField, const QString& strName,
                                              const QString& strReturnField)
{
    return Lookup(strTable, strField, strName, strReturnField);
}

std::optional<QString> cmdlYSTX::GetNameByNum(const QString& strTable, const QString& strField, const QString& strNum,
                                              const QString& strReturnField)
{
    return Lookup(strTable, strField, strNum, strReturnField);
}

cmdlYSTX::Changed cmdlYSTX::DeleteYSJHTX(qint64 intID, QStringList* named)
{
    return Write([&] {
        // Unlike DeleteYSTX, only the ID is given to DeleteRecord, and no positive-ID check comes
        // first.
        return Settle(DeleteRecord(Record::BudgetSubject, {intID},
                                   [&] { return Db::Exec(QStringLiteral("DELETE FROM 预算体系明细表 WHERE ID = ?"), {intID}); }),
                      named);
    });
}

cmdlYSTX::Changed cmdlYSTX::StopYSJHTX(qint64 intID)
{
    return Write([&] {
        return Db::Exec(QStringLiteral("UPDATE 预算体系明细表 SET 终止日期 = ?, updatedate = ?, CzyDH = ? WHERE ID = ?"),
                 {Db::DateValue(QDateTime::currentDateTime()), StampText(), StampOperator(), intID});
    });
}

qint64 cmdlYSTX::InsertYSJHTXInfo(qint64 intID, int intYesOrNo, const QString& strSubjectNum,
                                  const QString& strSubjectName, const QString& strSource, const QString& strNum,
                                  const QString& strName, const QString& strYS, const QString& strDate,
                                  const QString& strRemark)
{
    qint64 id = 0;
    Run([&] {
        // strName goes to 对应数据名称 and strNum to 对应数据代号; intYesOrNo is stored as given in 是否有公式.
        id = Db::Insert(QStringLiteral("INSERT INTO 预算体系明细表 (体系ID, 明细科目代号, 科目名称, 是否有公式, 数据来源, 对应数据名称, "
                                       "对应数据代号, 月度预算输入方式, 备注, 起始日期, updatedate, CzyDH) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {intID, Opt(strSubjectNum), Opt(strSubjectName), intYesOrNo, Opt(strSource), Opt(strName),
                         Opt(strNum), Opt(strYS), Opt(strRemark), DateOf(strDate), StampText(), StampOperator()},
                        QStringLiteral("ID"));
    });
    return id;
}

cmdlYSTX::Changed cmdlYSTX::UpdateYSJHTXInfo(qint64 intID, int intYesOrNo, const QString& strSubjectNum,
                                const QString& strSubjectName, const QString& strSource, const QString& strNum,
                                const QString& strName, const QString& strYS, const QString& strDate,
                                const QString& strRemark)
{
    return Write([&] {
        // 体系ID is not in the SET list, so a subject never moves to another system here.
        const QString sql = QStringLiteral("UPDATE 预算体系明细表 SET 明细科目代号 = ?, 科目名称 = ?, 是否有公式 = ?, 数据来源 = ?, "
                                           "对应数据名称 = ?, 对应数据代号 = ?, 月度预算输入方式 = ?, 备注 = ?");
        const Db::Params p{Opt(strSubjectNum), Opt(strSubjectName), intYesOrNo, Opt(strSource), Opt(strName),
                           Opt(strNum), Opt(strYS), Opt(strRemark)};
        return ExecChange(sql, p, strDate, intID);
    });
}

cmdlYSTX::Changed cmdlYSTX::InsertFormula(qint64 intJHID, const QString& strFormula)
{
    return Write([&] {
        Db::Transaction t;
        // A subject deleted or terminated elsewhere, or one of a deleted system, gets no formula.
        if (!Db::Exists(QStringLiteral("SELECT 1 FROM 预算体系明细表 A INNER JOIN 预算体系索引 B ON A.体系ID = B.ID") +
                            QStringLiteral(" WHERE A.ID = ? AND A.终止日期 IS NULL"),
                        {intJHID}))
            return 0;
        // The old formula is deleted before the insert, so this path leaves one formula row per
        // subject.
        Db::Exec(QStringLiteral("DELETE FROM 公式表 WHERE 体系明细ID = ?"), {intJHID});
        Db::Exec(QStringLiteral("INSERT INTO 公式表 (体系明细ID, 公式, 起始日期, updatedate, CzyDH) VALUES (?, ?, ?, ?, ?)"),
                 {intJHID, Opt(strFormula), TodayValue(), StampText(), StampOperator()});
        t.commit();
        // 1 means a formula was written, and 0 means the subject check refused it and the
        // transaction was left uncommitted.
        return 1;
    });
}

cmdlYSTX::Rows cmdlYSTX::GetYSSH(qint64 intID, qint64 intYSID)
{
    QString sql = QStringLiteral("SELECT A.*,B.职能部门名称,C.岗位代号,C.岗位名称 FROM 预算审核路径设置 A") +
                  QStringLiteral(" INNER JOIN 职能部门new B ON A.部门编号 = B.职能部门编号") +
                  QStringLiteral(" INNER JOIN 岗位信息new C ON A.岗位编号 = C.岗位代号 WHERE 体系ID = ?");
    Db::Params p{intID};
    // With intYSID at zero or below, all steps of the system are returned, ordered by 环节序号 so they
    // come in review order.
    if (intYSID > 0) {
        sql += QStringLiteral(" AND ID = ?");
        p << intYSID;
    }
    sql += QStringLiteral(" ORDER BY 环节序号");
    return Read(sql, p);
}

cmdlYSTX::Changed cmdlYSTX::DeleteYSSH(qint64 intYSID)
{
    // A non-positive ID reports 0 rows without touching the database.
    if (intYSID <= 0)
        return 0;
    return Write([&] { return Db::Exec(QStringLiteral("DELETE FROM 预算审核路径设置") + QStringLiteral(" WHERE ID = ?"), {intYSID}); });
}

std::optional<bool> cmdlYSTX::IsExistSHXH(const QString& strNum, qint64 intYSID)
{
    QString sql = QStringLiteral("SELECT * FROM 预算审核路径设置 WHERE 环节序号 = ?");
    Db::Params p{strNum};
    // The edited row is excluded, so a step keeping its own number is no clash. For example,
    // number "2" with intYSID 5 is true only if a row other than 5 holds 2.
    if (intYSID != 0) {
        sql += QStringLiteral(" AND ID <> ?");
        p << intYSID;
    }
    return Exists(sql, p);
}

qint64 cmdlYSTX::InsertYSSH(qint64 intID, const QString& strNum, const QString& strDepName,
                            const QString& strWorkName, const QString& strRemark)
{
    qint64 id = 0;
    Run([&] {
        id = Db::Insert(QStringLiteral("INSERT INTO 预算审核路径设置 (体系ID, 环节序号, 部门编号, 岗位编号, 起始日期, 备注, CzyDH, updatedate) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {intID, Opt(strNum), Opt(strDepName), Opt(strWorkName), TodayValue(), Opt(strRemark),
                         StampOperator(), StampText()},
                        QStringLiteral("ID"));
    });
    return id;
}

cmdlYSTX::Changed cmdlYSTX::UpdateYSSH(qint64 intYSID, const QString& strNum, const QString& strDepName,
                                      const QString& strWorkName, const QString& strRemark)
{
    return Write([&] {
        // 起始日期 is reset to today on each update, not kept from the insert.
        return Db::Exec(QStringLiteral("UPDATE 预算审核路径设置 SET 环节序号 = ?, 部门编号 = ?, 岗位编号 = ?, 起始日期 = ?, 备注 = ?, "
                                "CzyDH = ?, updatedate = ? WHERE ID = ?"),
                 {Opt(strNum), Opt(strDepName), Opt(strWorkName), TodayValue(), Opt(strRemark), StampOperator(),
                  StampText(), intYSID});
    });
}

cmdlYSTX::Rows cmdlYSTX::GetPreviousOrNextInfo(const QString& strTableName, qint64 intID, bool blnNext)
{
    Rows out;
    Run([&] {
        // For intID 7, next finds the smallest ID above 7 and previous finds the largest below 7.
        const QString sql = QStringLiteral("SELECT * FROM ") + Ident(strTableName) +
                            (blnNext ? QStringLiteral(" WHERE ID > ? ORDER BY ID") : QStringLiteral(" WHERE ID < ? ORDER BY ID DESC"));
        QVector<Db::Row> rows = Db::Query(sql, {intID});
        // At most one row is kept; an empty result means intID is already at the end in that
        // direction.
        if (rows.size() > 1)
            rows.resize(1);
        out = rows;
    });
    return out;
}

cmdlYSTX::Rows cmdlYSTX::GetFormulaByID(qint64 intID)
{
    QString sql = QStringLiteral("SELECT * FROM 公式表");
    Db::Params p;
    // A zero or negative intID returns the whole formula table.
    if (intID > 0) {
        sql += QStringLiteral(" WHERE 体系明细ID = ?");
        p << intID;
    }
    return Read(sql, p);
}

bool cmdlYSTX::UpdateHJXH(int intXH, qint64 intID, qint64 intNextID, bool blnUp)
{
    // Returns Run's result, which is true even when a row matched nothing and the swap stopped
    // without committing.
    return Run([&] {
        const QString sql = QStringLiteral("UPDATE 预算审核路径设置") + QStringLiteral(" SET 环节序号 = ?") +
                            QStringLiteral(" WHERE ID = ? AND 环节序号 = ?");
        // For example, intXH 3 with blnUp gives other 2: row intID goes from 3 to 2, then row
        // intNextID from 2 to 3.
        const int other = blnUp ? intXH - 1 : intXH + 1;
        // Both rows move, or neither does (the transaction rolls back unless committed).
        Db::Transaction t;
        // The 环节序号 condition makes the update match nothing when the row's step already changed
        // elsewhere, and then the swap stops.
        if (Db::Exec(sql, {other, intID, intXH}) == 0)
            return;
        if (Db::Exec(sql, {intXH, intNextID, other}) == 0)
            return;
        t.commit();
    });
}
