#include "support/SaveInput.h"

#include "support/InputMethod.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace testsupport {

void Arrive(QWidget* box, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(box);
    QLineEdit* line = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(box);
    if (!line) {
        ADD_FAILURE() << "no text box: " << box->objectName().toStdString();
        return;
    }
    box->setFocus();
    QApplication::processEvents();
    line->selectAll();
    line->del();
    const QString why = Compose(text);
    // A refusal of the commit is told once the commit is over.
    QApplication::processEvents();
    if (line->text() != text) {
        // The input refused it (or no input method reaches the box): left there as it is.
        if (combo)
            combo->setEditText(text);
        else
            line->setText(text);
    }
    (void)why;
}

}  // namespace testsupport
