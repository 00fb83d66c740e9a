#pragma once
// A record's code box: typed while the record is new, locked (read-only) once it is stored
// where its code may not change.
#include <QString>

class QLineEdit;

// The code a save writes from the box: while the box is locked, the stored code, whatever the
// box may show (text can reach a read-only box behind the keys' back, an input method's among
// it); otherwise as CodeToSave reads it.
QString CodeFromBox(const QLineEdit* box, const QString& stored);
