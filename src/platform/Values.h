#pragma once
// One reader for each kind of value a box takes. A user means the same value whether it
// came by keys, an input method's commit, a paste or a drop, in half-width or full-width
// forms: the box takes every road's characters as their half-width forms, and the save
// reads the text again with the same reader, so what is stored is what typing would have
// produced, or the window refuses it. Names (free text) have no reader and stay as typed.
#include <QString>
#include <optional>

class QWidget;

enum class ValueKind {
    Code,        // a record's code: trailing blanks dropped, leading ones kept
    Identifier,  // a number that names something outside (a tax key, a taxpayer): no blanks inside
    Number,      // a finite decimal
    Address,     // a host name or an IP address
    Url,         // an address with a scheme and a host ("http://host/path")
    Date,        // a day, stored as yyyy-MM-dd
};

// The value as the user meant it, in the form a window checks and stores: full-width forms
// as half-width (。 as a point), blanks around dropped (a code keeps leading ones). Empty
// text reads as empty; nullopt when the text is not a value of that kind.
std::optional<QString> ReadValue(ValueKind kind, const QString& text);

// Every road into the box (keys, an input method's commit, a paste, a drop) brings its
// characters in half-width, ahead of the box's other rules; the box carries its kind
// (ValueKindOf) so the save and the tests know how it reads.
void TakesValue(QWidget* box, ValueKind kind);
std::optional<ValueKind> ValueKindOf(const QWidget* box);

// A line box's or an editable combo box's text read as its kind (a box without one: its
// text as it stands).
std::optional<QString> ReadBox(const QWidget* box);
