// Where an input method's letters land when something other than a picked candidate ends
// the composition: a click, a window closing, a key the input method lets through, the
// focus or the activation going elsewhere; and which controls take them.
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/InputMethod.h"

#include "platform/input/Input.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using namespace testsupport;

namespace {

class Compositions : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new QWidget;
        auto* lay = new QVBoxLayout(window);
        name = new QLineEdit(QStringLiteral("收费稽核"));
        other = new QLineEdit(QStringLiteral("桂园街16号"));
        save = new QPushButton(QStringLiteral("确定"));
        tabs = new QTabBar;
        tabs->addTab(QStringLiteral("一"));
        tabs->addTab(QStringLiteral("二"));
        tabs->setFocusPolicy(Qt::NoFocus);
        for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(other), static_cast<QWidget*>(save),
                           static_cast<QWidget*>(tabs)})
            lay->addWidget(w);
        QObject::connect(save, &QPushButton::clicked, save, [this] { saved << name->text(); });
        window->resize(300, 200);
        window->show();
        QApplication::setActiveWindow(window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        name->setFocus();
        name->end(false);
    }
    void TearDown() override { delete window; }

    QWidget* window = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* other = nullptr;
    QPushButton* save = nullptr;
    QTabBar* tabs = nullptr;
    QStringList saved;
};

}  // namespace

// Whatever the click lands on, the letters pending in the box go nowhere: the box keeps
// what it had, the other box gets nothing, and a button acts on the text as it was.
TEST_F(Compositions, AClickOutsideTheBoxDropsThePendingLetters)
{
    const struct {
        const char* on;
        std::function<QWidget*()> target;
    } cases[] = {
        {"the save button", [this] { return save; }},
        {"another box", [this] { return other; }},
        {"a tab that takes no focus", [this] { return tabs; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.on);
        name->setText(QStringLiteral("收费稽核"));
        other->setText(QStringLiteral("桂园街16号"));
        saved.clear();
        name->setFocus();
        name->end(false);
        ASSERT_EQ(StartComposing({QStringLiteral("ce"), QStringLiteral("ce shi")}, QStringLiteral("测试")), QString());
        QTest::mouseClick(c.target(), Qt::LeftButton);
        EXPECT_FALSE(Composing());
        EXPECT_EQ(name->text(), QStringLiteral("收费稽核"));
        EXPECT_EQ(other->text(), QStringLiteral("桂园街16号"));
        if (c.target() == save)
            EXPECT_EQ(saved, QStringList{QStringLiteral("收费稽核")});
    }
}

// An input method may hand the letters over while the click is being handled, to the box
// it still thinks current or to the control the click went to: they are dropped either way.
TEST_F(Compositions, LettersHandedOverDuringTheClickAreDropped)
{
    for (const bool toTheBox : {true, false}) {
        SCOPED_TRACE(toTheBox);
        name->setText(QStringLiteral("收费稽核"));
        other->setText(QString());
        saved.clear();
        name->setFocus();
        ASSERT_EQ(StartComposing({QStringLiteral("dong")}), QString());
        auto late = QObject::connect(save, &QPushButton::pressed, save,
                                     [&] { ComposeInto(toTheBox ? name : static_cast<QWidget*>(other), QStringLiteral("dong")); });
        QTest::mouseClick(save, Qt::LeftButton);
        QObject::disconnect(late);
        EXPECT_EQ(saved, QStringList{QStringLiteral("收费稽核")});
        EXPECT_EQ(name->text(), QStringLiteral("收费稽核"));
        EXPECT_EQ(other->text(), QString());
    }
}

// A click in the box itself, a picked candidate, or Enter leave the text in the box as the
// user sees it: only letters the user did not see are dropped.
TEST_F(Compositions, TextTheUserSeesLandsInItsBox)
{
    ASSERT_EQ(Compose(QStringLiteral("测试"), {QStringLiteral("ce"), QStringLiteral("ce shi")}), QString());
    EXPECT_EQ(name->text(), QStringLiteral("收费稽核测试"));
    ASSERT_EQ(StartComposing({QStringLiteral("ce shi")}), QString());
    EXPECT_TRUE(InputMethodTakesKey(Qt::Key_Return, Qt::NoModifier, QString()));
    EXPECT_EQ(name->text(), QStringLiteral("收费稽核测试ceshi"));
    ASSERT_EQ(StartComposing({QStringLiteral("ce shi")}), QString());
    EXPECT_TRUE(InputMethodTakesKey(Qt::Key_Escape, Qt::NoModifier, QString()));
    EXPECT_EQ(name->text(), QStringLiteral("收费稽核测试ceshi"));
}

// Closing the window, or a shortcut the input method lets through, ends the composition
// without its letters too.
TEST_F(Compositions, ClosingOrAShortcutDropsThePendingLetters)
{
    int shortcuts = 0;
    auto* ctrlS = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), window);
    QObject::connect(ctrlS, &QShortcut::activated, window, [&] {
        ++shortcuts;
        saved << name->text();
    });
    ASSERT_EQ(StartComposing({QStringLiteral("ce shi")}), QString());
    QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(shortcuts, 1);
    EXPECT_EQ(saved, QStringList{QStringLiteral("收费稽核")});
    EXPECT_EQ(name->text(), QStringLiteral("收费稽核"));
    EXPECT_FALSE(Composing());

    ASSERT_EQ(StartComposing({QStringLiteral("bie shu")}), QString());
    window->close();
    EXPECT_FALSE(Composing());
    EXPECT_EQ(name->text(), QStringLiteral("收费稽核"));
}

// Whatever takes the focus from the box, or the activation from its window, throws the
// pending letters away as a click does, though the input method hands them over as it
// lets go: nothing lands in the box, nothing reaches what took the focus.
TEST_F(Compositions, EveryRoadThatTakesTheFocusDropsThePendingLetters)
{
    auto* combo = new QComboBox(window);
    MakeEditableCombo(combo);
    combo->addItems({QStringLiteral("发票"), QStringLiteral("收据")});
    window->layout()->addWidget(combo);
    auto* bar = new QMenuBar;
    bar->addMenu(QStringLiteral("系统"))->addAction(QStringLiteral("注销"));
    window->layout()->setMenuBar(bar);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), window);
    QObject::connect(f5, &QShortcut::activated, window, [this] { saved << name->text(); });
    QWidget elsewhere;  // another window of the console, or another program's
    auto* box = new QLineEdit(&elsewhere);
    elsewhere.resize(200, 80);
    const struct {
        const char* road;
        QWidget* in;
        std::function<void()> go;
    } cases[] = {
        {"another window activated, then clicked", name,
         [&] {
             elsewhere.show();
             elsewhere.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
             QTest::mouseClick(box, Qt::LeftButton);
         }},
        {"the application deactivated", name, [] { QApplication::setActiveWindow(nullptr); }},
        {"F4 opening an editable list", combo,
         [&] {
             PressKey(Qt::Key_F4);
             EXPECT_TRUE(combo->view()->isVisible());
             PressKey(Qt::Key_Escape);
         }},
        {"a function key the window takes", name, [&] { PressKey(Qt::Key_F5); }},
        {"an Alt tap into the menu bar", name,
         [&] {
             PressKey(Qt::Key_Alt, Qt::AltModifier);
             EXPECT_EQ(QApplication::focusWidget(), bar);
             PressKey(Qt::Key_Escape);
         }},
        {"the window focusing another control", name, [&] { other->setFocus(Qt::OtherFocusReason); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        name->setText(QStringLiteral("收费稽核"));
        combo->setEditText(QStringLiteral("收据"));
        other->setText(QString());
        box->clear();
        saved.clear();
        QApplication::setActiveWindow(window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto shown = [&] { return c.in == combo ? combo->currentText() : name->text(); };
        c.in->setFocus();
        const QString before = shown();
        ASSERT_EQ(StartComposing({QStringLiteral("ce"), QStringLiteral("ce shi")}, QStringLiteral("测试")), QString());
        c.go();
        EXPECT_FALSE(Composing());
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(other->text(), QString());
        EXPECT_EQ(box->text(), QString());
        if (!saved.isEmpty())
            EXPECT_EQ(saved, QStringList{before});
        // Back in the box, the next word lands whole.
        elsewhere.hide();
        QApplication::setActiveWindow(window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        c.in->setFocus();
        ASSERT_EQ(Compose(QStringLiteral("旅游"), {QStringLiteral("lv you")}), QString());
        EXPECT_EQ(shown(), before + QStringLiteral("旅游"));
    }
}

// A control that takes no typing takes no input-method text, even from an input method
// whose idea of the focused control lags (sent to it straight), not even as a preedit.
TEST_F(Compositions, AControlThatTakesNoTypingTakesNoInputMethodText)
{
    auto* combo = new QComboBox(window);
    combo->addItems({QStringLiteral("是"), QStringLiteral("不")});
    combo->setCurrentIndex(1);
    auto* lockedCombo = new QComboBox(window);
    MakeEditableCombo(lockedCombo);
    lockedCombo->setEditText(QStringLiteral("FP02"));
    lockedCombo->lineEdit()->setReadOnly(true);
    const struct {
        const char* what;
        std::function<void()> make;
        std::function<QString()> shown;
        QWidget* to;
    } cases[] = {
        {"read-only box", [this] { name->setReadOnly(true); }, [this] { return name->text(); }, name},
        {"disabled box", [this] { name->setReadOnly(false), name->setEnabled(false); }, [this] { return name->text(); }, name},
        {"choice list", [] {}, [combo] { return combo->currentText(); }, combo},
        {"editable list made read-only", [] {}, [lockedCombo] { return lockedCombo->currentText(); }, lockedCombo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const QString before = c.shown();
        QList<QInputMethodEvent::Attribute> attrs;
        QInputMethodEvent preedit(QStringLiteral("ce"), attrs);
        QApplication::sendEvent(c.to, &preedit);
        EXPECT_EQ(c.to->inputMethodQuery(Qt::ImSurroundingText).toString().contains(QStringLiteral("ce")), false);
        ComposeInto(c.to, QStringLiteral("侧"), {QStringLiteral("ce")});
        EXPECT_EQ(c.shown(), before);
    }
}

TEST(HalfWidthForms, TheIdeographicFullStopIsAPoint)
{
    EXPECT_EQ(HalfWidth(QStringLiteral("1013。5")), QStringLiteral("1013.5"));
    EXPECT_EQ(HalfWidth(QStringLiteral("1013．5")), QStringLiteral("1013.5"));
    EXPECT_EQ(ParseNumber(QStringLiteral("１２。５")).value_or(0), 12.5);
}
