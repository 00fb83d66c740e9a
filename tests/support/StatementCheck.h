#pragma once
// Every statement the console runs on the test's SQLite connection is captured
// (sqlite3_trace_v2), and every one it sends through the stand-in SQL Server driver, and
// each is checked against what only SQLite accepts, so the statements keep running on
// SQL Server: no "||", LIMIT, IFNULL, length(), SQLite's date functions, true/false as
// values, rowid, INSERT OR, REPLACE INTO, ON CONFLICT, double-quoted strings, temp tables,
// COLLATE NOCASE, WITH RECURSIVE, ORDER BY in a subquery without TOP or OFFSET, or more
// than one statement in a text. What the database layer itself runs only on SQLite (BEGIN
// IMMEDIATE, last_insert_rowid(), PRAGMA) or only on SQL Server (SET options, its insert
// batch that returns the new identity), and the fixture's own statements, are left out.
#include <QString>
#include <QStringList>

struct sqlite3;

namespace testsupport {

// Starts capturing the statements run on the handle (the database layer calls this for
// each SQLite connection it opens while a test runs).
void CaptureStatements(sqlite3* handle);
// The captured statements that only SQLite accepts, each with its reason (they are not
// saved for the grammar: reported here already); the capture starts empty again.
QStringList TakeRefusedStatements();
// Why the statement would not run on SQL Server; empty when it would.
QString SqliteOnly(const QString& sql);
// A statement sent through the stand-in SQL Server driver (its hook).
void CaptureServerStatement(const char* sql);
// Writes every statement of the console captured in this process, the database layer's
// own SQLite statements left out, to a JSON array in the file; a T-SQL grammar reads
// them after the test programs have run.
bool SaveCapturedStatements(const QString& file);

// The fixture's own statements (building rows for a test) are not the console's.
class CaptureOff {
public:
    CaptureOff();
    ~CaptureOff();
    CaptureOff(const CaptureOff&) = delete;
    CaptureOff& operator=(const CaptureOff&) = delete;
};

}  // namespace testsupport
