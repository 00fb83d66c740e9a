// A list opened by the keys (F4, Alt+↓) opens on the value its box holds: every drop-down
// box, and every list or tree picker beside a box, in every state the crawl reaches. Esc
// closes the list alone: the window stays, with every value it showed. Keys go only to the
// focused widget.
#include "journeys/Crawler.h"
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/PickerSweeps.h"
#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "platform/widgets/DropDown.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

using namespace testsupport;
using namespace testsupport::pickers;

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

// What Esc in an open list or picker closed, judged from what stayed: the list alone, the
// window with every value it showed before the list opened, and no other list open. Empty
// when so.
QString EscClosedMore(const QPointer<QWidget>& window, const QStringList& before, const QString& box)
{
    if (!window || !window->isVisible())
        return "Esc in " + box + " closed the window";
    if (QApplication::activePopupWidget())
        return "Esc left " + box + "'s list open";
    if (StateWindow() != window)
        return "after Esc in " + box + " the keys are in " + ControlName(StateWindow()) + ", not in its window";
    const QStringList after = ShownValues(window, false);
    if (after == before)
        return QString();
    QStringList lost, now;
    for (const QString& v : before)
        if (!after.contains(v))
            lost << v;
    for (const QString& v : after)
        if (!before.contains(v))
            now << v;
    return "Esc in " + box + " changed {" + lost.join(", ") + "} to {" + now.join(", ") + "}";
}

}  // namespace

// Every drop-down box and every box with a list or tree beside it (opened by F4), in every
// state of the crawl: F4 and Alt+↓ open the list on the value the box holds, and Esc keeps
// it. A drop-down box on its first entry is moved to the next by ↓ first, so that opening
// on the first entry proves nothing by chance.
namespace {

const std::pair<Qt::Key, Qt::KeyboardModifiers> kOpeners[] = {{Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}};
QString OpenerName(Qt::Key key) { return key == Qt::Key_F4 ? QStringLiteral("F4") : QStringLiteral("Alt+↓"); }

void DropDownBoxesOpenOnTheirValue(QWidget* window, QStringList& faults, int& tried)
{
    for (const QPointer<QComboBox>& c : Controls<QComboBox>(window)) {
        if (!c || !c->isVisible() || !c->isEnabled() || c->count() < 2)
            continue;
        if (!Focus(c))
            continue;
        if (c->currentIndex() <= 0)
            Key(Qt::Key_Down);  // choosing may send the focus on: it is put back
        if (!c || !c->isVisible() || !c->isEnabled() || StateWindow() != window)
            return;  // the choice changed the window: the next state shows it
        if (!Focus(c))
            continue;
        const QString value = c->currentText();
        const QStringList shown = ShownValues(window, false);
        const QPointer<QWidget> alive = window;
        if (value.isEmpty())
            continue;  // an entry that shows nothing: an empty box opens on its first entry
        for (const auto& [key, mods] : kOpeners) {
            ++tried;
            Judged(c);
            const QString box = ControlName(c) + " (" + OpenerName(key) + ")";
            if (!Focus(c)) {
                faults << box + ": the focus did not come back to the box (on " + ControlName(QApplication::focusWidget()) + ")";
                return;
            }
            Key(key, mods);
            if (!WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }) && Focus(c)) {
                // Offscreen, a popup now and then closes as it opens, the activation gone for
                // a moment: the key is pressed once more before the box is judged.
                Key(key, mods);
                WaitUntil([] { return QApplication::activePopupWidget() != nullptr; });
            }
            QWidget* popup = QApplication::activePopupWidget();
            auto* view = popup ? popup->findChild<QAbstractItemView*>() : nullptr;
            if (!view) {
                faults << box + " opened no list (the focus on " + ControlName(QApplication::focusWidget()) + ")";
                continue;
            }
            const QString at = view->currentIndex().data().toString();
            if (at != value)
                faults << box + "'s list highlights \"" + at + "\", not its value \"" + value + "\"";
            Key(Qt::Key_Escape);
            WaitUntil([] { return QApplication::activePopupWidget() == nullptr; });
            if (const QString more = EscClosedMore(alive, shown, box); !more.isEmpty()) {
                faults << more;
                if (QWidget* p = QApplication::activePopupWidget())
                    p->close();
                return;
            }
            if (!c || c->currentText() != value) {
                faults << box + ": Esc changed the value";
                return;
            }
        }
    }
}

void BoxesOpenTheirPickerOnTheirValue(QWidget* window, QStringList& faults, int& tried)
{
    for (const QPointer<QLineEdit>& e : Controls<QLineEdit>(window)) {
        if (!e || !e->isVisible() || !e->isEnabled())
            continue;
        const QString value = e->text().trimmed();
        if (value.isEmpty())
            continue;
        const QPointer<QWidget> alive = window;
        for (const auto& [key, mods] : kOpeners) {
            if (!e || !e->isVisible() || StateWindow() != window)
                return;
            if (!Focus(e))
                break;
            const QStringList shown = ShownValues(window, false);
            const QString box = ControlName(e) + " (" + OpenerName(key) + ")";
            Key(key, mods);
            QTest::qWait(10);  // a picker opens at once: a box without one is not waited on
            QAbstractItemView* v = OpenPicker(e);
            if (!v) {
                // A key that opens no picker here opens none by the other either; a window
                // it opened (a browser of its own) is closed again.
                if (QWidget* m = QApplication::activeModalWidget(); m && m != window->window())
                    m->close();
                Settle();
                break;
            }
            ++tried;
            Judged(e);
            const QString at = Highlighted(v);
            if (!SameEntry(at, value))
                faults << ControlName(e) + " (" + OpenerName(key) + "): the picker highlights \"" + at + "\", not the value \"" +
                              value + "\"";
            Key(Qt::Key_Escape);
            WaitUntil([e] { return FocusIn(e); });
            if (const QString more = EscClosedMore(alive, shown, box); !more.isEmpty()) {
                faults << more;
                return;
            }
            if (OpenPicker(e)) {
                faults << "Esc left " + box + "'s picker open";
                return;
            }
            if (e && e->text().trimmed() != value) {
                faults << ControlName(e) + ": Esc changed the value to \"" + e->text() + "\"";
                return;
            }
        }
    }
}

}  // namespace

static void ListsOpenOnTheValue(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("ListOnValue");
    sweep.applies = WhereItHas({QStringLiteral("dropDown")});
    sweep.body = [](Keyboard& k, const CrawlState&, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        // Not a key step: what the keys open runs no loop of its own here (Quiet), and the
        // journey must not play on while the boxes are tried.
        k.check("F4 and Alt+↓ in every box", [faults, cannot] {
            QWidget* window = StateWindow();
            if (!window) {
                *cannot = QStringLiteral("no window to try the boxes in");
                return QString();
            }
            Quiet quiet;  // what a choice asks is answered; a window a key opens closes at once
            int tried = 0;
            QPointer<QWidget> w = window;
            DropDownBoxesOpenOnTheirValue(window, *faults, tried);
            if (w && StateWindow() == w)
                BoxesOpenTheirPickerOnTheirValue(window, *faults, tried);
            if (!faults->isEmpty() && !quiet.told.isEmpty())
                *faults << "messages: " + quiet.told.join(" / ");
            if (tried == 0)
                *cannot = QStringLiteral("-");  // no box with a list in this state
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredListsOpenOnTheValue = RegisterCrawlSweep("ListsOpenOnTheValue", ListsOpenOnTheValue);

// The list beside a box (its … button, F4, Alt+↓) opens on the box's value, not on the
// entry that happened to be current: 会计科目设置's 对应费用类别 of 660201 (差旅费). Kept by
// hand: the crawl chooses a window's first subject, which has no expense class, so its
// states never show the box with a value. Esc leaves the value as it was.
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
