#pragma once
// A box that feeds a column takes no more than the column holds.
#include <QString>

class QWidget;

namespace testsupport {

// Empties the box, types one character more than the column holds (key by key, with
// fill), then checks that the box holds exactly what the column holds; then pastes as
// much again and checks the box still holds no more; then the same by an input method's
// commit, where the box takes input methods. Fails the test when the schema
// gives the column no width.
// The text a box shows: a line box's, a list's current text, a multi-line box's.
QString ShownText(QWidget* box);

void ExpectBoxHoldsColumn(QWidget* box, const QString& table, const QString& column, QChar fill = QLatin1Char('1'));

}  // namespace testsupport
