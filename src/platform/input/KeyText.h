#pragma once
// Text judged as a key or as a value at all: how the production database compares a name or
// a code, and when a box holds nothing.
#include <QString>

// A key's text as the production database compares it under its Chinese collations: case
// and width folded (full-width letters, digits and signs as their ASCII forms, the
// ideographic space a blank), the blanks of both widths after it dropped; a blank before it
// makes another key there too. What a user types loses the blanks around it first (TrimName,
// TrimCode). Two names that read the same here are one key ("Ａ去" and "a去　"); what is
// stored keeps its own forms.
QString KeyForm(const QString& text);

// Whether a box's text is empty as a value: nothing but blanks, of either width. Every save
// judges a box that must not be empty by it, and stores no value for one that may be.
bool IsBlankText(const QString& text);
