#include "support/StatementCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <sqlite3.h>

namespace testsupport {

namespace {
// Sets keep each distinct text once, however often it runs; off counts the live CaptureOff
// objects.
struct Capture {
    QSet<QString> seen;  // since the last check
    QSet<QString> all;   // in this process
    int off = 0;
};
Capture& capture()
{
    static Capture c;
    return c;
}

void note(const char* sql)
{
    // A null text, or any CaptureOff still alive, means the statement is not recorded.
    if (!sql || capture().off > 0)
        return;
    const QString text = QString::fromUtf8(sql);
    capture().seen.insert(text);
    capture().all.insert(text);
}

int onStatement(unsigned type, void*, void* p, void*)
{
    // For SQLITE_TRACE_STMT the pointer is the prepared statement, and sqlite3_sql gives the text
    // it was prepared from.
    if (type == SQLITE_TRACE_STMT)
        note(sqlite3_sql(static_cast<sqlite3_stmt*>(p)));
    return 0;
}

// The text with its string literals, bracketed names and comments blanked out, so only
// the statement's own words are checked.
QString words(const QString& sql, bool* unclosed)
{
    QString out;
    out.reserve(sql.size());
    *unclosed = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            for (; j < sql.size(); ++j) {
                if (sql[j] == QLatin1Char('\'')) {
                    // A doubled quote is an escaped quote inside the literal. For example, 'it''s'
                    // is read as one literal and becomes one blank.
                    if (j + 1 < sql.size() && sql[j + 1] == QLatin1Char('\'')) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            *unclosed |= j >= sql.size();
            // The spaces around the blank keep neighbouring words apart, so the rules' \b
            // boundaries still hold.
            out += QStringLiteral(" '' ");
            i = j;
        } else if (c == QLatin1Char('[')) {
            const qsizetype j = sql.indexOf(QLatin1Char(']'), i);
            out += QStringLiteral(" [x] ");
            // A bracket with no closing bracket blanks everything to the end.
            i = j < 0 ? sql.size() : j;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? sql.size() : j;
        } else {
            out += c;
        }
    }
    return out;
}

bool layerStatement(const QString& trimmed)
{
    // The database layer's own statements on SQLite and on SQL Server (its session
    // options), and Qt's transaction control.
    static const QRegularExpression layer(
        QStringLiteral("^(BEGIN( IMMEDIATE| DEFERRED| TRANSACTION)?|COMMIT|ROLLBACK|END|PRAGMA\\b.*|"
                       "select last_insert_rowid\\(\\)|select sqlite_version\\(\\)|SAVEPOINT .*|RELEASE .*|"
                       "SET [A-Z_]+ (ON|OFF|-?\\d+)|SELECT @@ROWCOUNT)\\s*;?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return layer.match(trimmed).hasMatch();
}

// On SQL Server the database layer sends an insert inside a batch that hands back the
// new identity: the insert is the console's statement.
QString unwrapped(const QString& trimmed)
{
    // The backreference demands the same table variable in all three places. For example, "DECLARE
    // @t TABLE ([id] bigint); INSERT INTO [a] ([n]) OUTPUT INSERTED.[id] INTO @t VALUES (?);
    // SELECT [id] FROM @t" yields "INSERT INTO [a] ([n]) VALUES (?)".
    static const QRegularExpression batch(
        QStringLiteral("^DECLARE @(\\w+) TABLE \\(\\[id\\] bigint\\); (.*) OUTPUT INSERTED\\.\\[[^\\]]+\\] INTO @\\1(.*); "
                       "SELECT \\[id\\] FROM @\\1$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = batch.match(trimmed);
    return m.hasMatch() ? m.captured(2) + m.captured(3) : trimmed;
}

// Each parenthesised SELECT holding its own ORDER BY: SQL Server refuses the ORDER BY of a
// derived table, subquery or common table expression without TOP, OFFSET or FOR XML
// (Msg 1033). An ORDER BY of OVER (...) or WITHIN GROUP (...) is no SELECT's.
bool orderedSubquery(const QString& w)
{
    static const QRegularExpression select(QStringLiteral("^\\s*select\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    // TOP counts only right after SELECT and an optional ALL or DISTINCT; OFFSET and FOR XML count
    // anywhere in the group.
    static const QRegularExpression limited(
        QStringLiteral("^\\s*select\\s+((all|distinct)\\s+)?top\\b|\\boffset\\b|\\bfor\\s+xml\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Each '(' leaves " () " in its parent and starts a new group, so a group's test sees only its
    // own level. For example, "SELECT * FROM (SELECT a FROM t ORDER BY a) x" closes the group
    // "SELECT a FROM t ORDER BY a" and returns true, while "OVER (ORDER BY a)" gives a group that
    // does not start with select.
    QStringList open;  // the text of each group being read, nested groups left out
    open << QString();
    for (const QChar c : w) {
        if (c == QLatin1Char('(')) {
            open.last() += QStringLiteral(" () ");
            open << QString();
        } else if (c == QLatin1Char(')') && open.size() > 1) {
            const QString group = open.takeLast();
            if (select.match(group).hasMatch() && orderBy.match(group).hasMatch() && !limited.match(group).hasMatch())
                return true;
        } else {
            open.last() += c;
        }
    }
    return false;
}
}  // namespace

void CaptureStatements(sqlite3* handle)
{
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, onStatement, nullptr);
}

QString SqliteOnly(const QString& sql)
{
    // The batch is unwrapped first, so that the insert inside it is judged rather than the whole
    // batch.
    const QString trimmed = unwrapped(sql.trimmed());
    if (layerStatement(trimmed))
        return QString();
    bool unclosed = false;
    const QString w = words(trimmed, &unclosed);
    // With an unclosed literal the blanked text cannot be relied on, so no rule is tried.
    if (unclosed)
        return QStringLiteral("an unclosed string");
    struct Rule {
        const char* pattern;
        const char* reason;
    };
    // The rules are matched on the blanked text, so a "||" or a double quote inside a literal is
    // ignored. The first rule that matches gives the reason. A single trailing semicolon passes
    // the last rule.
    static const Rule rules[] = {
        {"\\|\\|", "|| (SQL Server joins text with +)"},
        {"\\bLIMIT\\b", "LIMIT (SQL Server: TOP)"},
        {"\\bIFNULL\\s*\\(", "IFNULL (SQL Server: ISNULL)"},
        {"\\blength\\s*\\(", "length() (SQL Server: LEN)"},
        {"\\b(date|time|datetime|strftime|julianday|unixepoch)\\s*\\(", "SQLite's date functions"},
        {"\\b(true|false)\\b", "true/false as a value (SQL Server: 1/0)"},
        {"\\b(_rowid_|rowid|oid)\\b", "rowid"},
        {"\\bINSERT\\s+OR\\b", "INSERT OR"},
        {"\\bREPLACE\\s+INTO\\b", "REPLACE INTO"},
        {"\\bON\\s+CONFLICT\\b", "ON CONFLICT"},
        {"\"", "a double-quoted string or name (SQL Server: single quotes, [names])"},
        {"\\bCREATE\\s+(TEMP|TEMPORARY)\\b|\\btemp\\s*\\.", "a temporary table"},
        {"\\bCOLLATE\\s+NOCASE\\b", "COLLATE NOCASE"},
        {"\\b(substr|instr|group_concat|printf|typeof)\\s*\\(", "a function SQL Server lacks"},
        {"\\bGLOB\\b", "GLOB"},
        {"\\bWITH\\s+RECURSIVE\\b", "WITH RECURSIVE (SQL Server: WITH)"},
        {";\\s*\\S", "more than one statement in one text"},
    };
    for (const Rule& r : rules) {
        const QRegularExpression re(QString::fromUtf8(r.pattern), QRegularExpression::CaseInsensitiveOption);
        if (re.match(w).hasMatch())
            return QString::fromUtf8(r.reason);
    }
    if (orderedSubquery(w))
        return QStringLiteral("ORDER BY in a derived table or subquery without TOP or OFFSET");
    return QString();
}

QStringList TakeRefusedStatements()
{
    QStringList refused;
    // A set has no order, so the sort below is what keeps the report stable from run to run.
    for (const QString& sql : std::as_const(capture().seen)) {
        const QString why = SqliteOnly(sql);
        if (!why.isEmpty()) {
            refused << why + QStringLiteral(": ") + sql;
            // Removed from all, so that a refused text is not written out for the grammar.
            capture().all.remove(sql);  // reported here, or run on purpose by a test
        }
    }
    capture().seen.clear();
    refused.sort();
    return refused;
}

void CaptureServerStatement(const char* sql) { note(sql); }

bool SaveCapturedStatements(const QString& file)
{
    QStringList texts;
    // The database layer's own statements are filtered here again, because all also holds the
    // texts that passed the check.
    for (const QString& sql : std::as_const(capture().all))
        if (!layerStatement(sql.trimmed()))
            texts << sql;
    texts.sort();
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile replaces the file only on a successful commit, so a failed write leaves the
    // earlier file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QJsonDocument(QJsonArray::fromStringList(texts)).toJson());
    return out.commit();
}

// A count rather than a flag, so nested CaptureOff objects keep capture off until the outermost
// one ends.
CaptureOff::CaptureOff() { ++capture().off; }
CaptureOff::~CaptureOff() { --capture().off; }

}  // namespace testsupport
