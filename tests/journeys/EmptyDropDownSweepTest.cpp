// A drop-down box with nothing in it: its list opens on the first entry, and ↓ in the box
// takes the first entry. Every drop-down box of every state the crawl reaches (each window
// of the menu, its pages and panels, 新增, the windows its buttons and cells open); keys go
// only to the focused widget.
#include "journeys/Crawler.h"
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "platform/widgets/Form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace testsupport;

namespace {

QComboBox* FocusedCombo()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c;
    return nullptr;
}

// Gives the box the focus as Tab would; false when it takes none.
bool FocusOn(QComboBox* c)
{
    c->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    return FocusedCombo() == c;
}

// Empties the focused box where the user can: clears a box that takes typing.
void Empty(QComboBox* c)
{
    if (c->isEditable() && !c->lineEdit()->isReadOnly() && !c->currentText().isEmpty()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    }
}

bool IsEmpty(QComboBox* c)
{
    return c->currentIndex() < 0 || (c->isEditable() && c->currentText().isEmpty());
}

// The drop-down boxes of the window a user can open, by name.
QList<QPointer<QComboBox>> Boxes(QWidget* window)
{
    QList<QPointer<QComboBox>> out;
    QStringList names;
    for (QComboBox* c : window->findChildren<QComboBox*>())
        if (c->isVisible() && c->isEnabled() && c->count() > 1 && !c->objectName().isEmpty() && !names.contains(c->objectName())) {
            names << c->objectName();
            out << c;
        }
    return out;
}

// F4 on each empty box opens its list on the first entry; Esc closes the list alone, the
// box as it was (a box with a value too). Then ↓ in each box still empty takes the first
// entry (what the entry shows next may fill or change the boxes after it).
void EmptyBoxesOpenOnTheFirstEntry(const QPointer<QWidget>& window, const QString& where, QStringList& faults, QStringList& checked)
{
    Quiet quiet;
    QStringList empty;
    for (const QPointer<QComboBox>& c : Boxes(window)) {
        if (!c || !FocusOn(c))
            continue;
        const QString box = c->objectName();
        const QString had = c->currentText();
        Empty(c);
        const bool isEmpty = IsEmpty(c);
        if (!isEmpty && c->currentText() != had)
            continue;  // a box the keys cannot empty, but changed: its own rule
        if (isEmpty)
            empty << box;
        const QString first = c->itemText(0);
        const QString before = c->currentText();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QApplication::processEvents();
        QWidget* popup = QApplication::activePopupWidget();
        auto* view = popup ? popup->findChild<QAbstractItemView*>() : nullptr;
        if (!view) {
            faults << box + ": no list opened";
        } else if (isEmpty) {
            const QModelIndex at = view->currentIndex();
            if (!at.isValid() || !view->selectionModel()->isSelected(at))
                faults << box + "'s list opened with nothing highlighted";
            else if (at.data().toString() != first)
                faults << box + "'s list highlights \"" + at.data().toString() + "\", not \"" + first + "\"";
        }
        if (QApplication::activePopupWidget())
            QTest::keyClick(Keyboard::KeyTarget(), Qt::Key_Escape);
        QApplication::processEvents();
        // Esc closes the list, not the window under it.
        if (!window || !window->isVisible()) {
            faults << "Esc in " + box + "'s open list closed the window";
            return;
        }
        if (QApplication::activePopupWidget())
            faults << "Esc left " + box + "'s list open";
        else if (FocusedCombo() != c)
            faults << "Esc in " + box + "'s open list left the keys on " + ControlName(QApplication::focusWidget());
        else if (c->currentText() != before)
            faults << "Esc in " + box + "'s open list changed it to \"" + c->currentText() + "\"";
    }
    for (const QString& box : empty) {
        if (!window || !window->isVisible())
            break;
        QComboBox* c = nullptr;
        for (const QPointer<QComboBox>& b : Boxes(window))
            if (b && b->objectName() == box)
                c = b;
        if (!c || !FocusOn(c))
            continue;
        Empty(c);
        if (!IsEmpty(c))
            continue;
        const QString first = c->itemText(0);
        QPointer<QComboBox> alive = c;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QApplication::processEvents();
        if (alive && alive->currentText() != first)
            faults << box + " took \"" + alive->currentText() + "\", not \"" + first + "\"";
        checked << where + "/" + box;
        Judged(box);
        if (!window || !window->isVisible())
            break;
    }
}

// Boxes the sweep must reach empty in a menu window's states, so a crawl that stops short
// of them is seen.
const std::map<QString, QStringList>& MustReach()
{
    static const std::map<QString, QStringList> m = {
        {"合同类型设置", {"frm合同类型设置/Combo1"}},
        {"签报流程设置", {"frm签报流程设置/Combo1", "frm签报流程设置/Combo2"}},
        {"供应商设置", {"frm供应商设置/Combo2"}},
        {"专项权限设置", {"frm专项权限设置/Combo1"}},
    };
    return m;
}

}  // namespace

static void EmptyListsOpenOnTheFirstEntryAndDownTakesIt(const QString& command)
{
    auto checked = std::make_shared<QStringList>();
    CrawlSweep sweep;
    sweep.name = QStringLiteral("EmptyDropDown");
    sweep.skip = [](const CrawlState& s) {
        return s.mode == Mode::Shown || s.mode == Mode::New ? QString() : QStringLiteral("-");
    };
    sweep.applies = WhereItHas({QStringLiteral("dropDownEmpty")});
    sweep.body = [checked](Keyboard& k, const CrawlState&, std::shared_ptr<QStringList> faults, std::shared_ptr<QString>) {
        k.check("every empty drop-down box", [checked, faults] {
            QWidget* window = StateWindow();
            if (!window)
                return QStringLiteral("no window has the focus");
            EmptyBoxesOpenOnTheFirstEntry(window, window->objectName(), *faults, *checked);
            return QString();
        });
    };
    RunSweep(sweep, command);
    if (auto must = MustReach().find(command); must != MustReach().end())
        for (const QString& key : must->second)
            EXPECT_TRUE(checked->contains(key)) << key.toStdString() << " was not checked empty; checked: "
                                                << checked->join(", ").toStdString();
}
static const bool registeredEmptyListsOpenOnTheFirstEntryAndDownTakesIt =
    RegisterCrawlSweep("EmptyListsOpenOnTheFirstEntryAndDownTakesIt", EmptyListsOpenOnTheFirstEntryAndDownTakesIt);

namespace {
class EmptyDropDown : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};
}  // namespace

// The posts of a step's department fill their box only once a department is taken from
// the tree, which the crawl does not do: the detail window of 01's first path, 财务部 taken.
TEST_F(EmptyDropDown, ThePostsOfADepartmentTakenOpenOnTheFirst)
{
    Keyboard k;
    OpenByMenu(k, "合同类型设置");
    k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier)
        .tabTo("Command6").press(Qt::Key_Space)
        .waitFor("the path window", [] {
            Form* f = WindowOf(QApplication::focusWidget());
            return f && f->objectName() == QStringLiteral("frm合同审批会签路径");
        })
        .tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Right, 8).press(Qt::Key_Return)
        .waitFor("the detail window", [] {
            Form* f = WindowOf(QApplication::focusWidget());
            return f && f->objectName() == QStringLiteral("frm合同会签路径详细设置");
        })
        .tabTo("Text13").press(Qt::Key_F4).expectFocus("TreeView1")
        .press(Qt::Key_Home).press(Qt::Key_Right).press(Qt::Key_Down, 2).check("on 3", OnNodeStarting("$3"))
        .press(Qt::Key_Return).check("财务部's posts listed, each box empty opens on its first entry", [] {
            auto* box = InFocusedWindow<QComboBox>("Combo5");
            if (!box || box->count() != 3)
                return QStringLiteral("财务部's three posts are not listed");
            QStringList faults, checked;
            EmptyBoxesOpenOnTheFirstEntry(WindowOf(box), QStringLiteral("frm合同会签路径详细设置"), faults, checked);
            if (!checked.contains(QStringLiteral("frm合同会签路径详细设置/Combo5")))
                return "Combo5 was not checked empty: " + faults.join("; ");
            return faults.join("; ");
        });
    CloseModalWindows(k);
    EXPECT_TRUE(k.run()) << k.failure().toStdString();
    CloseEveryWindow();
}
