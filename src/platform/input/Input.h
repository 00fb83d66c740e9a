#pragma once
// What a user types, read one way everywhere: codes lose their trailing blanks
// (SQL Server ignores them in comparisons, SQLite does not), numbers are finite
// decimals only, and editable combo boxes never complete what is being typed.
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

// The code as it is checked and stored: full-width forms made half-width, trailing blanks
// removed, leading ones kept.
QString TrimCode(const QString& code);

// The code a save writes from a code box. While the box still shows the stored code
// untouched, that code as it is stored (the suite's other programs may have written it);
// otherwise what the user typed, read as TrimCode reads it (and without leading blanks when
// the window trims both ends). A new record passes a null stored code.
QString CodeToSave(const QString& boxText, const QString& stored, bool trimLeading = false);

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
