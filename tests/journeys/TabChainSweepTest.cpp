// The Tab chain of every window of the menu, each tab page and each panel it opens,
// walked by keys and held against the controls' places on screen: top to bottom, left
// to right, a frame or panel finished before the next, a box's … right after it, and
// Shift+Tab the same way back. Keys go only to the focused widget, as in the journeys.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "platform/widgets/Form.h"

#include <QApplication>
#include <QPointer>
#include <QTabWidget>

using namespace testsupport;

namespace {

class TabChainSweep : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

// Whole windows whose order is their own, not the screen's: 会计科目设置 leaves its tree
// for last, 票据类型设置 its grid and 显示已终止 for last, and 电子发票接口设置 runs from 关闭 back
// to the address box.
const QStringList kOwnOrder = {"会计科目设置", "票据类型设置", "电子发票接口设置"};

// The rectangle of a stop, and of its ancestor under the common one, in that ancestor.
QRect Place(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

QString Named(QWidget* w)
{
    const QRect r = Place(w);
    return ControlName(w) + QStringLiteral(" at (%1,%2)").arg(r.x()).arg(r.y());
}

// The ancestors of a and b (or themselves) that share a parent; null when one holds the other.
std::pair<QWidget*, QWidget*> UnderCommonParent(QWidget* a, QWidget* b)
{
    if (a == b || a->isAncestorOf(b) || b->isAncestorOf(a))
        return {nullptr, nullptr};
    QWidget* pa = a;
    while (pa->parentWidget() && !pa->parentWidget()->isAncestorOf(b))
        pa = pa->parentWidget();
    QWidget* pb = b;
    while (pb->parentWidget() != pa->parentWidget())
        pb = pb->parentWidget();
    return {pa, pb};
}

// True when b stands plainly before a on screen: above it (but not in a column to its
// right, where the next column starts at the top again), or on its row and to its left
// (a row: they overlap by half the taller one's height). Places that could be read either
// way (a tall list beside a column of boxes) are not judged.
bool Before(QWidget* a, QWidget* b)
{
    auto [pa, pb] = UnderCommonParent(a, b);
    if (!pa)
        return false;
    const QRect ra = pa->geometry(), rb = pb->geometry();
    const int tol = 3;
    if (rb.bottom() <= ra.top() + tol && ra.bottom() > rb.bottom() && rb.left() + tol < ra.right())
        return true;
    const int overlap = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top());
    const bool row = overlap >= std::max(ra.height(), rb.height()) / 2;
    return row && rb.right() <= ra.left() + tol;
}

// Presses Tab (or Shift+Tab) count times, noting where the focus lands each time.
void Walk(Keyboard& k, int count, bool back, std::shared_ptr<QList<QPointer<QWidget>>> seen, std::shared_ptr<QString> hidden)
{
    for (int i = 0; i < count; ++i)
        k.press(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier).check("where the focus is", [seen, hidden] {
            QWidget* f = QApplication::focusWidget();
            // A box that keeps Tab for its own parts (a date's) is one stop here.
            if (seen->isEmpty() || seen->last() != f)
                seen->append(f);
            if (hidden->isEmpty() && f) {
                const QString why = Keyboard::FocusHidden();
                if (!why.isEmpty())
                    *hidden = ControlName(f) + ": " + why;
            }
            return QString();
        });
}

// The one round of stops in what a walk saw; empty with why set when there is none.
QList<QWidget*> Round(const QList<QPointer<QWidget>>& seen, QString& why)
{
    if (seen.isEmpty() || !seen.first())
        return why = QStringLiteral("nothing has the focus"), QList<QWidget*>();
    const int again = int(seen.indexOf(seen.first(), 1));
    if (again < 0)
        return why = "the walk never came back to " + ControlName(seen.first()), QList<QWidget*>();
    QList<QWidget*> round;
    for (int i = 0; i < again; ++i) {
        if (!seen[i])
            return why = QStringLiteral("the focus went nowhere"), QList<QWidget*>();
        if (round.contains(seen[i].data()))
            return why = "Tab came back to " + ControlName(seen[i]) + " before the round was done", QList<QWidget*>();
        round << seen[i].data();
    }
    return round;
}

// Why the round of stops does not follow the screen; empty when it does. Exactly one
// step goes back (from the last stop to the first), and none of the others does.
QString OutOfOrder(const QList<QWidget*>& round)
{
    const int n = int(round.size());
    int wraps = 0;
    QString why;
    for (int i = 0; i < n; ++i) {
        QWidget* a = round[i];
        QWidget* b = round[(i + 1) % n];
        if (!Before(a, b))
            continue;
        if (++wraps > 1)
            return why;
        // The step back may only be from the last stop to the first.
        QString wrong;
        for (QWidget* other : round) {
            if (other != b && Before(b, other))
                wrong = Named(other) + " stands before " + Named(b) + ", where the round starts";
            if (other != a && Before(other, a))
                wrong = Named(other) + " stands after " + Named(a) + ", where the round ends";
        }
        why = wrong.isEmpty() ? "Tab goes from " + Named(a) + " back to " + Named(b) + " more than once"
                              : "Tab goes from " + Named(a) + " back to " + Named(b) + ", but " + wrong;
        if (!wrong.isEmpty())
            return why;
    }
    return QString();
}

// The Tab stops a round could hold: the shown controls that take Tab.
int StopsIn(QWidget* window)
{
    int n = 0;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            ++n;
    return n;
}

// Walks the Tab chain of the window with the focus both ways, count presses each, and
// then sets *failure (empty when the chain follows the screen). within: the panel the
// round must keep to, or empty for the whole window.
void CheckChain(Keyboard& k, const QString& what, int count, std::shared_ptr<QString> failure, const QString& within = {})
{
    auto forth = std::make_shared<QList<QPointer<QWidget>>>();
    auto back = std::make_shared<QList<QPointer<QWidget>>>();
    auto hidden = std::make_shared<QString>();
    Walk(k, count, false, forth, hidden);
    Walk(k, count, true, back, hidden);
    k.check("the chain follows the screen", [=] {
        auto fail = [&](const QString& why) { *failure = what + ": " + why; return QString(); };
        QString why;
        const QList<QWidget*> round = Round(*forth, why);
        if (!why.isEmpty())
            return fail(why);
        QWidget* window = WindowOf(round.first());
        for (QWidget* w : round) {
            if (WindowOf(w) != window)
                return fail("Tab left the window for " + ControlName(w));
            if (!within.isEmpty() && !(w->objectName() == within || InFocusedWindow(within)->isAncestorOf(w)))
                return fail("Tab left " + within + " for " + ControlName(w));
        }
        if (!hidden->isEmpty())
            return fail("Tab stops on a control the user cannot see, " + *hidden);
        if (QString order = OutOfOrder(round); !order.isEmpty())
            return fail(order);
        // Shift+Tab goes the same round the other way, from where the walk forth ended.
        const int n = int(round.size());
        const int at = int(round.indexOf(forth->last()));
        for (int i = 0; i < back->size() && i < n; ++i) {
            QWidget* want = round[((at - 1 - i) % n + n) % n];
            if ((*back)[i] != want)
                return fail("Shift+Tab went to " + ControlName((*back)[i]) + ", not back to " + ControlName(want));
        }
        return QString();
    });
}

// The tab widgets of the window with the focus, with their shown pages other than the current.
QList<std::pair<QPointer<QTabWidget>, int>> OtherPages()
{
    QList<std::pair<QPointer<QTabWidget>, int>> pages;
    QWidget* window = WindowOf(QApplication::focusWidget());
    for (QTabWidget* t : window->findChildren<QTabWidget*>())
        if (t->isVisible())
            for (int i = 0; i < t->count(); ++i)
                if (i != t->currentIndex() && t->isTabEnabled(i))
                    pages.append({t, i});
    return pages;
}

}  // namespace

// Every window of the menu, and each of its tab pages.
TEST_F(TabChainSweep, EveryWindowsTabChainFollowsTheScreen)
{
    QStringList failures;
    QStringList checked;
    for (const WindowBinding& b : WindowTable()) {
        if (kOwnOrder.contains(b.command))
            continue;
        Keyboard k;
        OpenByMenu(k, b.command);
        ASSERT_TRUE(k.run()) << b.command.toStdString() << ": " << k.failure().toStdString();
        auto check = [&failures, &checked](const QString& what) {
            auto failure = std::make_shared<QString>();
            Keyboard walk;
            CheckChain(walk, what, StopsIn(WindowOf(QApplication::focusWidget())) + 2, failure);
            EXPECT_TRUE(walk.run()) << walk.failure().toStdString();
            if (!failure->isEmpty())
                failures << *failure;
            checked << what;
        };
        check(b.command);
        for (auto [tabs, page] : OtherPages()) {
            if (!tabs)
                continue;
            // A page is chosen as a click on its tab chooses it.
            tabs->setCurrentIndex(page);
            QApplication::processEvents();
            if (tabs->currentIndex() != page)
                continue;
            tabs->currentWidget()->setFocus(Qt::MouseFocusReason);
            if (!tabs->currentWidget()->hasFocus())
                tabs->tabBar()->setFocus(Qt::MouseFocusReason);
            check(b.command + " page " + tabs->tabText(page));
        }
        CloseEveryWindow();
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString() << "\n(checked " << checked.join(", ").toStdString()
                                    << ")";
    EXPECT_TRUE(checked.contains(QStringLiteral("供应商设置 page 提供服务内容"))) << checked.join(", ").toStdString();
}

namespace {

// A window opened from a window, or a panel: how to reach it, and the panel Tab keeps to.
struct Opened {
    const char* name;
    const char* command;
    std::function<void(Keyboard&)> open;
    const char* panel;
};

const QVector<Opened> kOpened = {
    {"会计科目类别设置's 设置 panel", "会计科目类别设置",
     [](Keyboard& k) {
         k.press(Qt::Key_Escape).tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Right, 2)
             .press(Qt::Key_Return).expectFocus("MSFlexGrid2");
     },
     "Picture1"},
    {"奖金类审批流程设置's 审批流程 panel", "奖金类审批流程设置",
     [](Keyboard& k) {
         k.tabTo("Command4").press(Qt::Key_Space).waitFor("the panel", [] {
             QWidget* panel = InFocusedWindow("Picture1");
             return panel && panel->isVisible() && panel->isAncestorOf(QApplication::focusWidget());
         });
     },
     "Picture1"},
    {"合同审批（会签）路径", "合同类型设置",
     [](Keyboard& k) {
         k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down).tabTo("Command6")
             .press(Qt::Key_Space).waitFor("the path window", [] { return QApplication::activeModalWidget() != nullptr; });
     },
     nullptr},
};

void PrintTo(const Opened& c, std::ostream* os) { *os << c.name; }

class OpenedChains : public TabChainSweep, public ::testing::WithParamInterface<Opened> {};

}  // namespace

TEST_P(OpenedChains, TheTabChainFollowsTheScreen)
{
    const Opened& c = GetParam();
    auto failure = std::make_shared<QString>();
    Keyboard k;
    OpenByMenu(k, QString::fromUtf8(c.command));
    c.open(k);
    // A modal window is walked while it is open, within the same keys.
    CheckChain(k, QString::fromUtf8(c.name), 60, failure, c.panel ? QString::fromUtf8(c.panel) : QString());
    k.press(Qt::Key_Escape).press(Qt::Key_W, Qt::ControlModifier)
        .waitFor("no modal window", [] { return QApplication::activeModalWidget() == nullptr; });
    EXPECT_TRUE(k.run()) << k.failure().toStdString();
    EXPECT_TRUE(failure->isEmpty()) << failure->toStdString();
    CloseEveryWindow();
}

INSTANTIATE_TEST_SUITE_P(WindowsAndPanels, OpenedChains, ::testing::ValuesIn(kOpened),
                         [](const ::testing::TestParamInfo<Opened>& info) { return "P" + std::to_string(info.index); });
