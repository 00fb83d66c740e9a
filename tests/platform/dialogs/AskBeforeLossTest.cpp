#include "platform/dialogs/Messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

// A question whose 是 destroys or ends defaults to 是 only where the user brought the keys to
// the command (Tab, Shift+Tab, a click); where the window left them (a second press of the
// same command, a control the window gave the keys to), to 否. Other questions keep 是.
TEST(AskBeforeLoss, YesIsTheDefaultOnlyWhereTheUserBroughtTheKeys)
{
    QWidget window;
    auto* other = new QPushButton(QStringLiteral("新增"), &window);
    auto* remove = new QPushButton(QStringLiteral("删除"), &window);
    auto* restore = new QPushButton(QStringLiteral("恢复"), &window);
    auto* row = new QHBoxLayout(&window);
    for (QPushButton* b : {other, remove, restore})
        row->addWidget(b);
    QList<int> styles;
    const MessageHandler before = SetMessageHandler([&styles](const ShownMessage& m) {
        styles << m.style;
        return int(vb::vbNo);
    });
    QObject::connect(remove, &QPushButton::clicked, [] { AskBeforeLoss(QStringLiteral("确认要删除？")); });
    QObject::connect(restore, &QPushButton::clicked, [] { MsgBox(QStringLiteral("是否希望恢复？"), vb::vbYesNo); });
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    QApplication::processEvents();

    struct Step {
        const char* gesture;
        std::function<void()> play;
        bool yesByDefault;
    };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [k, m] { QTest::keyClick(QApplication::focusWidget(), k, m); };
    };
    const QVector<Step> steps = {
        {"Tab to 删除, Space", [&] { key(Qt::Key_Tab)(); key(Qt::Key_Space)(); }, true},
        {"Space again, the keys not moved", key(Qt::Key_Space), false},
        {"Enter again", key(Qt::Key_Return), false},
        {"a click on it", [&] { QTest::mouseClick(remove, Qt::LeftButton); }, true},
        {"Enter after the click", key(Qt::Key_Return), false},
        {"Tab away and Shift+Tab back, Enter", [&] { key(Qt::Key_Tab)(); key(Qt::Key_Backtab, Qt::ShiftModifier)(); key(Qt::Key_Return)(); }, true},
        {"a click elsewhere, the window gives 删除 the keys, Space",
         [&] { QTest::mouseClick(other, Qt::LeftButton); remove->setFocus(); key(Qt::Key_Space)(); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.gesture);
        styles.clear();
        s.play();
        ASSERT_EQ(styles.size(), 1);
        EXPECT_EQ(bool(styles[0] & vb::vbDefaultButton2), !s.yesByDefault);
    }
    // A question that loses nothing keeps 是 as its default wherever the keys are.
    styles.clear();
    restore->setFocus();
    key(Qt::Key_Space)();
    ASSERT_EQ(styles.size(), 1);
    EXPECT_EQ(styles[0], int(vb::vbYesNo));
    SetMessageHandler(before);
}
