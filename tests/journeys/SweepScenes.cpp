/*
 * Answers the modal message boxes a journey's keys leave open before its next step.
 */
#include "journeys/SweepScenes.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace testsupport {

Keyboard& AnswerMessages(Keyboard& k)
{
    return k.waitFor("every message answered", [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box)
            QTest::keyClick(box, Qt::Key_Escape);
        // The wait is met only when no message box is modal; while one is, it gets Esc and the
        // condition stays false.
        return box == nullptr;
    });
}

}  // namespace testsupport
