#pragma once
// How much text a column holds, read from the SQL Server schema (db/schema.sqlserver.sql,
// built into the program), and boxes that take no more than that: on SQL Server a longer
// text fails the whole write ("String or binary data would be truncated").
#include <QString>

class QWidget;

// Characters a text column holds (nvarchar(n), nchar(n), varchar(n), char(n)); 0 for
// no limit (nvarchar(max), ntext, a column that is not text, a name the schema lacks).
// Table and column names are compared without case, with or without brackets.
int ColumnWidth(const QString& table, const QString& column);

// Makes the box take no more characters than the column holds, whatever brings them (keys,
// an input method, a paste, a drop): a line box, an editable combo box or another control
// that edits through a line box of its own refuses what goes past the width; a multi-line
// box (QTextEdit, QPlainTextEdit) cuts what was typed or pasted past the width. A combo
// box's own items are shown whole. Does nothing for a column without a limit.
void LimitToColumn(QWidget* box, const QString& table, const QString& column);

// The column the box feeds, as LimitToColumn was told it: "table.column"; empty for none.
QString ColumnOfBox(const QWidget* box);
