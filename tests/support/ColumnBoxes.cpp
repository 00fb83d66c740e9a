#include "support/ColumnBoxes.h"

#include "platform/dialogs/Messages.h"
#include "platform/input/KeyFilter.h"

#include "platform/input/ColumnLimit.h"
#include "support/Gestures.h"
#include "support/InputMethod.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace testsupport {

QString ShownText(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(box))
        return c->currentText();
    if (auto* t = qobject_cast<QPlainTextEdit*>(box))
        return t->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(box))
        return t->toPlainText();
    return QString();
}

namespace {
// The widget that takes the keys: the box itself (an editable combo box has the focus and
// hands the keys to its line box).
QWidget* keyTarget(QWidget* box) { return box; }
}  // namespace

void ExpectBoxHoldsColumn(QWidget* box, const QString& table, const QString& column, QChar fill)
{
    const std::string where = (box ? box->objectName() : QStringLiteral("(no box)")).toStdString() + " -> " +
                              table.toStdString() + "." + column.toStdString();
    const int width = ColumnWidth(table, column);
    ASSERT_GT(width, 0) << where << ": the schema gives no width";
    ASSERT_TRUE(box) << where;
    QWidget* target = keyTarget(box);
    ASSERT_TRUE(target) << where << ": not a box that takes typing";
    ASSERT_TRUE(box->isEnabled()) << where << ": the box is disabled";
    box->window()->activateWindow();
    target->setFocus();
    // Empty it as a user would: select all, delete.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    ASSERT_TRUE(ShownText(box).isEmpty()) << where << ": the box could not be emptied";
    TypeKeys(target, QString(width + 1, fill));
    EXPECT_EQ(ShownText(box).size(), width) << where << ": typed " << width + 1 << " characters";
    // A paste past the end adds nothing beyond the width.
    QApplication::clipboard()->setText(QString(width, fill));
    QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    EXPECT_LE(ShownText(box).size(), width) << where << ": pasted past the width";
    // The same by an input method, where the box takes one (a password box does not): cut
    // to the width, or refused whole by a box of a code, an identifier or a number, whose
    // value cut short would be another one.
    if (AcceptsInputMethod(QApplication::focusWidget())) {
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Delete);
        const bool whole = TakesTextWhole(box);
        const MessageHandler said = SetMessageHandler([](const ShownMessage&) { return int(vb::vbOK); });
        EXPECT_EQ(Compose(QString(width + 1, fill)), "") << where;
        QApplication::processEvents();
        SetMessageHandler(said);
        EXPECT_EQ(ShownText(box).size(), whole ? 0 : width) << where << ": committed " << width + 1 << " characters";
    }
}

}  // namespace testsupport
