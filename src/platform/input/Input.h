#pragma once
// What a user types, read one way everywhere: codes and names lose the blanks around them
// (a code " FP01" would be another code beside "FP01", and on SQLite "FP01 " too), numbers
// are finite decimals only, and editable combo boxes never complete what is being typed.
#include <QDate>
#include <QString>
#include <optional>

class QComboBox;

// Full-width forms as the half-width text the user means: full-width digits, letters and
// signs (U+FF01..U+FF5E) become their ASCII forms, the ideographic space (U+3000) a
// blank and the ideographic full stop (U+3002) a point. Every other character is kept.
// Codes and numbers go through it, names do not.
QString HalfWidth(const QString& text);
// One character of it; any other character comes back as it is.
QChar HalfWidth(QChar ch);

// The code as it is checked and stored: full-width forms made half-width, the blanks
// around it (half-width and ideographic) removed.
QString TrimCode(const QString& code);

// A stored code as the databases compare it: SQL Server ignores trailing blanks, so they are
// left out; a blank before it makes another code and stays.
QString AsCompared(const QString& storedCode);

// A name as it is checked and stored: the blanks around it, half-width and ideographic,
// removed; everything else kept as typed (full-width letters stay full-width).
QString TrimName(const QString& name);

// The code a save writes from a code box. While the box still shows the stored code
// untouched, that code as it is stored (the suite's other programs may have written it,
// with a blank before it, say); otherwise what the user typed, read as TrimCode reads it.
// A new record passes a null stored code.
QString CodeToSave(const QString& boxText, const QString& stored);

// A finite decimal number: optional sign, digits with at most one point, blanks
// around allowed. "NaN", "inf", "1e3", "12.5abc", "" and overflow give nullopt.
std::optional<double> ParseNumber(const QString& text);
// A whole number (optional sign, digits only) that fits 64 bits.
std::optional<qint64> ParseWholeNumber(const QString& text);
// A typed date: year, month and day separated by "-", "/" or "." ("2009/1/1", "2009-01-01",
// "2009.1.1") or the eight digits alone ("20090101"), blanks around allowed, and the midnight a stored date carries ("2009-01-01 00:00:00").
// Impossible dates ("2009-02-30", month 13) give nullopt.
std::optional<QDate> ParseDate(const QString& text);

// Digits only, at least one ("007" stays a code; no sign, no point, no blanks).
bool IsDigits(const QString& text);

// Makes the combo box editable without inline completion or a completer popup:
// what the user typed is what the window reads.
void MakeEditableCombo(QComboBox* combo);

// The list of a drop-down box opens on the entry its text reads as, and on the first entry
// when the box is empty, where ↓ takes the first entry. Every combo box follows it (the
// application sets it as each is polished).
void FollowComboRules(QComboBox* combo);
