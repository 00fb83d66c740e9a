/*
 * Chooses a save's code: the stored one while the box is locked and a code is stored, otherwise
 * the box's.
 */
#include "common/CodeBox.h"

#include "platform/input/Input.h"

#include <QLineEdit>

QString CodeFromBox(const QLineEdit* box, const QString& stored)
{
    if (box->isReadOnly() && !stored.isNull())
        return stored;
    return CodeToSave(box->text(), stored);
}
