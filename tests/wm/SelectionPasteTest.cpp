// The middle button pastes the X selection into a line box: the box's rules judge it as
// they judge typed keys.
#include "platform/input/ColumnLimit.h"
#include "platform/input/Input.h"
#include "platform/input/KeyFilter.h"
#include "support/Waits.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(SelectionPaste, TheMiddleButtonPastesThroughTheBoxsRules)
{
    // The paste comes from the X primary selection, so the test stops here on a platform that has
    // none.
    ASSERT_TRUE(QApplication::clipboard()->supportsSelection());
    QWidget window;
    window.resize(400, 120);
    auto* digits = new QLineEdit(&window);
    digits->setGeometry(10, 10, 300, 28);
    OnKeyPress(digits, [](int k) {
        // Each key is mapped to its half-width form and kept only as a digit; anything else gives
        // 0. Pasting "1a２" keeps '1', drops 'a' and turns full-width '２' into '2', hence "12".
        const int half = HalfWidth(QChar(char16_t(k))).unicode();
        return half >= '0' && half <= '9' ? half : 0;
    });
    auto* combo = new QComboBox(&window);
    combo->setGeometry(10, 60, 300, 28);
    MakeEditableCombo(combo);
    LimitToColumn(combo, "票据类型", "类别");
    window.show();
    ASSERT_TRUE(testsupport::WaitUntilExposed(&window));

    QApplication::clipboard()->setText(QString::fromUtf8("1a２"), QClipboard::Selection);
    QTest::mouseClick(digits, Qt::MiddleButton, Qt::NoModifier, QPoint(5, 14));
    EXPECT_EQ(digits->text(), "12");

    const int width = ColumnWidth("票据类型", "类别");
    // The pasted text is five characters longer than the column allows, so the limit must cut it
    // back to exactly the column's width.
    QApplication::clipboard()->setText(QString(width + 5, QChar(0x7968)), QClipboard::Selection);
    QTest::mouseClick(combo->lineEdit(), Qt::MiddleButton, Qt::NoModifier, QPoint(5, 10));
    EXPECT_EQ(combo->currentText().size(), width);
}
