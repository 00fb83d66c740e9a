#pragma once
// One reader for each kind of value a box takes. A user means the same value whether it
// came by keys, an input method's commit, a paste or a drop, in half-width or full-width
// forms: the box takes every road's characters as their half-width forms, and the save
// reads the text again with the same reader, so what is stored is what typing would have
// produced, or the window refuses it. Names (free text) have no reader and stay as typed.
//
// Text that comes in one piece (a commit, a paste, a drop) into a box of a code, an
// identifier or a number is taken whole or refused whole with the box's message: a
// character the box refuses is never left out of it, so "12.5" never becomes 125.
#include <QString>
#include <optional>

class QWidget;

enum class ValueKind {
    Code,         // a record's own code: no blanks around it (none leads it in the box), none inside
    CodeAndName,  // a code, then a blank and the name a picker writes beside it
    Identifier,   // letters and digits that name something outside (a tax key, a taxpayer)
    Number,       // a finite decimal
    Address,      // a host name or an IP address
    Url,          // an address with a scheme and a host ("http://host/path")
    Date,         // a day, stored as yyyy-MM-dd
};

// The value as the user meant it, in the form a window checks and stores: full-width forms
// as half-width (。 as a point), blanks around dropped. Empty
// text reads as empty; nullopt when the text is not a value of that kind.
std::optional<QString> ReadValue(ValueKind kind, const QString& text);

// Every road into the box (keys, an input method's commit, a paste, a drop) brings its
// characters in half-width, ahead of the box's other rules; the box carries its kind
// (ValueKindOf) so the save and the tests know how it reads. An identifier box takes
// letters and digits only and a code box no blank inside, on every road, saying refusal
// (a message of the kind's own when it is empty).
void TakesValue(QWidget* box, ValueKind kind, const QString& refusal = QString());
std::optional<ValueKind> ValueKindOf(const QWidget* box);

// What a number box takes, from what the number means and the column it is stored in: the
// lowest and highest value and the digits after the point (0: whole numbers only), and
// the window's message for a number outside.
struct NumberRange {
    double min = 0;
    double max = 0;
    int decimals = 0;
    QString refusal;
};
// A number box with its range (TakesValue with ValueKind::Number and the range's message).
void TakesNumber(QWidget* box, const NumberRange& range);
std::optional<NumberRange> NumberRangeOf(const QWidget* box);
// The text as a number of the range; nullopt when it is none or lies outside (empty too).
std::optional<double> ReadNumber(const QString& text, const NumberRange& range);
// The box's number read by its range (any finite number for a box without one).
std::optional<double> BoxNumber(const QWidget* box);
// The message a box refuses a value with: its range's, or its kind's.
QString RefusalOf(const QWidget* box);

// A line box's or an editable combo box's text read as its kind (a box without one: its
// text as it stands), a number box's within its range.
std::optional<QString> ReadBox(const QWidget* box);
