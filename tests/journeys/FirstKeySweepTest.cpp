// The first key after a window opens: in every window of the menu, and in every window
// another window opens by a button or a cell, the control with the focus shows it, and
// the first key pressed acts on it at once (a grid or list moves, a box takes the letter,
// a check box or button answers). Keys go only to the focused widget.
#include "journeys/Crawler.h"
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/FrameStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

using namespace testsupport;

namespace {

class FirstKey : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        // The program's own look: whether a control shows the focus is a matter of style.
        before_ = QApplication::style()->name();
        QApplication::setStyle(new FrameStyle);
        ShowMainWindow();
    }
    void TearDown() override
    {
        DemoTest::TearDown();
        QApplication::setStyle(QStyleFactory::create(before_));
    }

private:
    QString before_;
};

void ToPathWindow(Keyboard& k)
{
    k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier)  // 01, which has a path
        .tabTo("Command6").press(Qt::Key_Space)
        .waitFor("the path window", [] {
            Form* f = WindowOf(QApplication::focusWidget());
            return f && f->objectName() == QStringLiteral("frm合同审批会签路径");
        });
}

// The control that draws the focus of w: w, or the control w is the focus proxy of (an
// editable combo box's line edit).
QWidget* Drawn(QWidget* w)
{
    QWidget* p = w->parentWidget();
    return p && p->focusProxy() == w ? p : w;
}

// Fails unless the focused control looks different with the focus than without it.
QString ShowsItsFocus()
{
    QPointer<QWidget> f = QApplication::focusWidget();
    if (!f)
        return QStringLiteral("nothing has the focus");
    QWidget* drawn = Drawn(f);
    const QImage with = drawn->grab().toImage();
    f->clearFocus();
    const QImage without = drawn->grab().toImage();
    f->setFocus(Qt::OtherFocusReason);
    return with == without ? ControlName(f) + " has the focus but shows no sign of it" : QString();
}

// What the first key is for the focused control, and how to tell that it acted: the
// state read before and after must differ. Empty key: nothing a key could change.
struct FirstKeyPlan {
    Qt::Key key = Qt::Key_unknown;
    QString text;
    std::function<QString()> state;
};

QString IndexText(const QModelIndex& i) { return QStringLiteral("%1,%2").arg(i.row()).arg(i.column()); }

FirstKeyPlan PlanFor(QWidget* f)
{
    FirstKeyPlan p;
    QPointer<QWidget> w = f;
    if (auto* tree = qobject_cast<QTreeWidget*>(f)) {
        QTreeWidgetItem* at = tree->currentItem();
        p.state = [w, tree] {
            QTreeWidgetItem* now = w ? tree->currentItem() : nullptr;
            return now ? IndexText(tree->currentIndex()) + (now->isExpanded() ? "+" : "-") + now->text(0) : QString();
        };
        if (!at || tree->itemBelow(at))
            p.key = Qt::Key_Down;
        else if (at->childCount() > 0 && !at->isExpanded())
            p.key = Qt::Key_Right;
        else if (tree->itemAbove(at))
            p.key = Qt::Key_Up;
        return p;
    }
    if (auto* grid = qobject_cast<FlexGrid*>(f)) {
        p.state = [w, grid] { return w ? IndexText(grid->currentIndex()) : QString(); };
        const int first = grid->FixedRows(), last = grid->Rows() - 1;
        if (last < first)
            return p;
        const QModelIndex at = grid->currentIndex();
        if (!at.isValid() || at.row() < last)
            p.key = Qt::Key_Down;
        else if (at.row() > first)
            p.key = Qt::Key_Up;
        else
            p.key = Qt::Key_End;  // one row: End moves along it unless it is on its last column
        return p;
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(f)) {
        p.state = [w, view] { return w ? IndexText(view->currentIndex()) : QString(); };
        const int rows = view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
        const QModelIndex at = view->currentIndex();
        if (rows == 0)
            return p;
        p.key = !at.isValid() || at.row() < rows - 1 ? Qt::Key_Down : Qt::Key_Up;
        if (at.isValid() && rows == 1)
            p.key = Qt::Key_unknown;
        return p;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(f)) {
        p.state = [w, edit] { return w ? edit->text() : QString(); };
        if (!edit->isReadOnly()) {
            p.key = Qt::Key_7;
            p.text = QStringLiteral("7");
        }
        return p;
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(f)) {
        p.state = [w, edit] { return w ? edit->toPlainText() : QString(); };
        p.key = Qt::Key_7;
        p.text = QStringLiteral("7");
        return p;
    }
    if (auto* combo = qobject_cast<QComboBox*>(f)) {
        p.state = [w, combo] { return w ? QString::number(combo->currentIndex()) : QString(); };
        if (combo->count() > 1)
            p.key = combo->currentIndex() < combo->count() - 1 ? Qt::Key_Down : Qt::Key_Up;
        return p;
    }
    if (auto* bar = qobject_cast<QTabBar*>(f)) {
        p.state = [w, bar] { return w ? QString::number(bar->currentIndex()) : QString(); };
        p.key = bar->currentIndex() < bar->count() - 1 ? Qt::Key_Right : Qt::Key_Left;
        return p;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(f)) {
        // A button answers Space as a click; its clicks are counted, and a check box's
        // state read (what it runs may hold the click behind a message).
        auto clicks = std::make_shared<int>(0);
        QObject::connect(button, &QAbstractButton::clicked, button, [clicks] { ++*clicks; });
        p.state = [w, button, clicks] {
            return QString::number(*clicks) + (w && button->isCheckable() && button->isChecked() ? "+" : "-");
        };
        p.key = Qt::Key_Space;
        p.text = QStringLiteral(" ");
        return p;
    }
    return p;
}

// Checks what the window shows with the focus, then sends the first key and checks that
// it acted on the focused control.
void FirstKeyActs(Keyboard& k)
{
    auto plan = std::make_shared<FirstKeyPlan>();
    auto before = std::make_shared<QString>();
    auto target = std::make_shared<QPointer<QWidget>>();
    k.check("the focus is seen", [] { return Keyboard::FocusHidden(); })
        .check("the control with the focus shows it", ShowsItsFocus)
        .check("what the first key should do", [plan, before, target] {
            *target = QApplication::focusWidget();
            Judged(*target);
            *plan = PlanFor(*target);
            *before = plan->state ? plan->state() : QString();
            return QString();
        })
        // Named as a key step: a key that opens a modal window runs its loop while the
        // next steps play.
        .check("key chosen for the focused control", [plan, target] {
            // Sent here, where the plan is known, to the widget that has the focus.
            if (plan->key != Qt::Key_unknown && *target == QApplication::focusWidget()) {
                QTest::sendKeyEvent(QTest::Press, *target, plan->key, plan->text, Qt::NoModifier);
                if (*target)
                    QTest::sendKeyEvent(QTest::Release, *target, plan->key, plan->text, Qt::NoModifier);
            }
            return QString();
        })
        .waitFor("the first key acted on the focused control (a button's click lands a moment later)", [plan, before] {
            return plan->key == Qt::Key_unknown || plan->state() != *before;
        });
}


}  // namespace

// Every window of the menu, opened by the menu's keys.
TEST_F(FirstKey, EveryWindowOfTheMenuTakesTheFirstKey)
{
    for (const WindowBinding& b : WindowTable()) {
        SCOPED_TRACE(b.command.toStdString());
        Keyboard k;
        OpenByMenu(k, b.command);
        FirstKeyActs(k);
        CloseModalWindows(k);
        EXPECT_TRUE(k.run()) << b.command.toStdString() << ": " << k.failure().toStdString();
        CloseEveryWindow();
    }
}

// Every window another window opens by a button or a cell, as the crawl meets them.
static void TakesTheFirstKey(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("FirstKey");
    sweep.skip = [](const CrawlState& s) { return s.opened && s.mode == Mode::Shown ? QString() : QStringLiteral("-"); };
    sweep.applies = WhereItHas({QStringLiteral("opened")});
    sweep.body = [](Keyboard& k, const CrawlState&, std::shared_ptr<QStringList>, std::shared_ptr<QString>) { FirstKeyActs(k); };
    // The program's own look: whether a control shows the focus is a matter of style.
    const QString before = QApplication::style()->name();
    QApplication::setStyle(new FrameStyle);
    RunSweep(sweep, command);
    QApplication::setStyle(QStyleFactory::create(before));
}
static const bool registeredTakesTheFirstKey =
    RegisterCrawlSweep("TakesTheFirstKey", TakesTheFirstKey);


// The path window opens on its grid, on the new row's 保存: the first Home, End or arrow
// moves the current cell, as every later one does.
TEST_F(FirstKey, ThePathWindowTakesTheFirstHomeEndOrArrow)
{
    struct Case {
        Qt::Key key;
        int row, col;
    };
    // 01 has one path: the new row is row 2; 文件名称 (11) is the last column shown.
    for (const Case& c : {Case{Qt::Key_End, 2, 11}, Case{Qt::Key_Home, 2, 1}, Case{Qt::Key_Up, 1, 6},
                          Case{Qt::Key_Right, 2, 7}}) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        Keyboard k;
        OpenByMenu(k, "合同类型设置");
        ToPathWindow(k);
        k.expectFocus("MSFlexGrid1").check("on the new row's 保存", OnCell(2, 6))
            .press(c.key).check("the first key moved", OnCell(c.row, c.col))
            .press(Qt::Key_W, Qt::ControlModifier)
            .waitFor("the path window closed", [] { return QApplication::activeModalWidget() == nullptr; });
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        CloseEveryWindow();
    }
}
