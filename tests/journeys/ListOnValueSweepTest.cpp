// A list opened by the keys (F4, Alt+↓) opens on the value its box holds: every drop-down
// box of every window of the menu, and the list pickers beside a box. Esc leaves the
// value as it was. Keys go only to the focused widget.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/WindowTable.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

using namespace testsupport;

namespace {

class ListOnValue : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

// The focused drop-down box, or the one whose line edit has the focus.
QComboBox* FocusedCombo()
{
    QWidget* f = QApplication::focusWidget();
    for (QWidget* w = f; w; w = w->parentWidget())
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c;
    return nullptr;
}

// Fails unless the open list of the focused box highlights the entry with text.
std::function<QString()> ListOn(const QString& box, std::shared_ptr<QString> text)
{
    return [box, text] {
        QWidget* popup = QApplication::activePopupWidget();
        auto* view = popup ? popup->findChild<QAbstractItemView*>() : nullptr;
        if (!view)
            return box + ": no list is open";
        const QString at = view->currentIndex().data().toString();
        return at == *text ? QString() : box + "'s list highlights \"" + at + "\", not its value \"" + *text + "\"";
    };
}

}  // namespace

// Every drop-down box: a value other than the first chosen by keys (typed, in a box that
// takes typing), then F4 and Alt+↓ open the list on it, and Esc keeps it.
TEST_F(ListOnValue, EveryDropDownBoxOpensOnItsValue)
{
    QStringList checked;
    for (const WindowBinding& b : WindowTable()) {
        const QStringList boxes = ControlsShownBy(b.command, [](QWidget* c) {
            auto* combo = qobject_cast<QComboBox*>(c);
            return combo && combo->isEnabled() && combo->count() > 1 && !combo->objectName().isEmpty();
        });
        for (const QString& box : boxes) {
            SCOPED_TRACE((b.command + "/" + box).toStdString());
            auto value = std::make_shared<QString>();
            Keyboard k;
            OpenByMenu(k, b.command).tabTo(box);
            // Another entry: the last one typed over the text of a box that takes typing,
            // else ↓ twice (choosing may send the focus on: Tab comes back).
            for (int i = 0; i < 2; ++i)
                k.check("key ↓, or the last entry typed", [] {
                    QComboBox* c = FocusedCombo();
                    QWidget* f = QApplication::focusWidget();
                    if (!c)
                        return QStringLiteral("no drop-down box has the focus");
                    const QString last = c->itemText(c->count() - 1);
                    if (c->isEditable() && c->currentText() != last) {
                        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
                        for (const QChar ch : last) {
                            QTest::sendKeyEvent(QTest::Press, f, Qt::Key_unknown, QString(ch), Qt::NoModifier);
                            QTest::sendKeyEvent(QTest::Release, f, Qt::Key_unknown, QString(ch), Qt::NoModifier);
                        }
                    }
                    if (c->currentText() != last)
                        QTest::keyClick(f, Qt::Key_Down);
                    return QString();
                }).tabTo(box);
            k.check("the value", [value] {
                QComboBox* c = FocusedCombo();
                *value = c->currentText();
                return c->findText(*value) > 0 ? QString() : "the box shows \"" + *value + "\", not an entry past the first";
            });
            for (auto [key, mods, name] : {std::tuple{Qt::Key_F4, Qt::NoModifier, "F4"},
                                          std::tuple{Qt::Key_Down, Qt::AltModifier, "Alt+↓"}}) {
                k.press(key, mods).waitFor(QStringLiteral("%1 opened the list").arg(name),
                                           [] { return QApplication::activePopupWidget() != nullptr; })
                    .check(name, ListOn(box, value))
                    .press(Qt::Key_Escape)
                    .waitFor("the list closed", [] { return QApplication::activePopupWidget() == nullptr; })
                    .check("Esc kept the value", [value] {
                        QComboBox* c = FocusedCombo();
                        return c && c->currentText() == *value ? QString() : QStringLiteral("the value changed");
                    });
            }
            EXPECT_TRUE(k.run()) << k.failure().toStdString();
            CloseEveryWindow();
            checked << b.command + "/" + box;
        }
    }
    EXPECT_GE(checked.size(), 5) << checked.join(", ").toStdString();
}

// The lists beside a box (its … button, F4, Alt+↓) open on the box's value, not on the
// entry that happened to be current: 会计科目设置's 对应费用类别 of 660201 (差旅费) and
// 印章设置's post of a seal. Esc leaves the value as it was.
TEST_F(ListOnValue, TheListBesideABoxOpensOnItsValue)
{
    struct Case {
        const char* name;
        const char* command;
        std::function<void(Keyboard&)> prepare;
        const char* box;
    };
    const QVector<Case> cases = {
        {"会计科目设置 对应费用类别 差旅费", "会计科目设置",
         [](Keyboard& k) {
             k.tabTo("TreeView1");
             PauseBeforeSearch(k).type("6602").press(Qt::Key_Asterisk);
             PauseBeforeSearch(k).type("660201").check("差旅费 shown", Shows("Text3(0)", "差旅费"));
         },
         "Text3(0)"},
        {"印章设置 岗位 of 公司公章", "印章设置", [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2); }, "Text6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString box = c.box;
        auto value = std::make_shared<QString>();
        Keyboard k;
        OpenByMenu(k, QString::fromUtf8(c.command));
        c.prepare(k);
        k.tabTo(box).check("the box's value", [box, value] {
            auto* e = InFocusedWindow<QLineEdit>(box);
            *value = e ? e->text() : QString();
            return value->isEmpty() ? box + " is empty" : QString();
        });
        for (auto [key, mods] : {std::pair{Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}}) {
            k.tabTo(box).press(key, mods)
                .waitFor("the list has the focus", [] { return qobject_cast<QListWidget*>(QApplication::focusWidget()); })
                .check("the list is on the value", [value] {
                    auto* list = qobject_cast<QListWidget*>(QApplication::focusWidget());
                    const QString at = list->currentItem() ? list->currentItem()->text() : QString();
                    return at == *value || at.section(' ', 0, 0) == value->section(' ', 0, 0)
                               ? QString()
                               : "the list is on \"" + at + "\", not on the value \"" + *value + "\"";
                })
                .press(Qt::Key_Escape).expectFocus(box).check("Esc kept the value", [box, value] {
                    return Shows(box, *value)();
                });
        }
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        CloseEveryWindow();
    }
}
