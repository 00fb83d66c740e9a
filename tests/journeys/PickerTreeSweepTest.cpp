// The trees of the pickers: the arrows show a node as a click on it shows it (the list or
// grid beside it, the posts under it, its colour), without taking it, and no key in the
// tree moves the window beneath. Every picker tree the crawl opens (by a button, a box or
// a cell), in every state it opens in; the click is a real one on the same node, in the
// state reached afresh.
#include "journeys/Crawler.h"
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/PickerSweeps.h"
#include "journeys/Sweeps.h"
#include "support/Gestures.h"

#include "platform/widgets/Form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>

using namespace testsupport;

namespace {

class PickerTrees : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

TreeView* FocusedTree() { return qobject_cast<TreeView*>(QApplication::focusWidget()); }

// What the window shows around the tree's node: every other list, grid and box of the
// window, and the node's own children and colour. The tree's highlight and which nodes
// are open are left out: they are how the node was reached.
QString Shown(TreeView* tree, Node* node)
{
    QStringList out;
    QWidget* window = tree->window();
    for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
        if (v == tree || !v->isVisible() || !v->model())
            continue;
        QStringList cells;
        const QAbstractItemModel* m = v->model();
        for (int r = 0; r < m->rowCount(v->rootIndex()); ++r)
            for (int c = 0; c < m->columnCount(v->rootIndex()); ++c)
                cells << m->index(r, c, v->rootIndex()).data().toString();
        out << ControlName(v) + ": " + cells.join('|');
    }
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        if (e->isVisible())
            out << ControlName(e) + ": " + e->text();
    QStringList children;
    for (int i = 0; i < node->childCount(); ++i)
        children << node->child(i)->text(0);
    out << "under the node: " + children.join('|');
    out << "colour: " + node->background(0).color().name();
    return out.join('\n');
}

// The scroll bars of the window the tree is in and of every area around it.
QString Scrolled(QWidget* w)
{
    QStringList out;
    for (QWidget* top = w->window(); top; top = top->parentWidget() ? top->parentWidget()->window() : nullptr)
        for (QScrollBar* bar : top->findChildren<QScrollBar*>())
            if (!w->isAncestorOf(bar))
                out << QString::number(bar->value());
    return out.join(',');
}

}  // namespace

// In every state where a picker's tree has the keys (a panel or tree a button, a box or a
// cell opened): Home ↓ ↓ reach a node without taking it, → and ← stay in the tree, and a
// click on that node in the state reached afresh shows what the keys showed.
static void TheArrowsShowANodeAsAClickDoes(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("PickerTree");
    sweep.applies = WhereItHas({QStringLiteral("pickerTree")});
    sweep.skip = [](const CrawlState& s) {
        return !s.openedBy.isEmpty() && !s.opened && s.mode == Mode::Shown ? QString() : QStringLiteral("-");
    };
    sweep.body = [](Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        auto key = std::make_shared<QString>();
        auto byKeys = std::make_shared<QString>();
        // Not a key step: nothing runs a loop of its own here (Quiet), so the journey waits for it.
        k.check("the arrows in the picker tree", [faults, cannot, key, byKeys] {
            TreeView* t = FocusedTree();
            if (!t || !t->isVisible()) {
                *cannot = QStringLiteral("-");  // a panel without a tree
                return QString();
            }
            Quiet quiet;
            for (Qt::Key arrow : {Qt::Key_Home, Qt::Key_Down, Qt::Key_Down})
                pickers::Key(arrow);
            t = FocusedTree();
            if (!t || !t->isVisible()) {
                *faults << QStringLiteral("the tree closed: the keys took the node");
                return QString();
            }
            if (!t->currentItem()) {
                *cannot = QStringLiteral("the tree has no node to reach");
                return QString();
            }
            Judged(t);
            *key = TreeView::Key(t->currentItem());
            *byKeys = Shown(t, t->currentItem());
            const QString scroll = Scrolled(t);
            // → on every node down to the last, and ← back: the tree keeps the keys.
            for (int i = 0; i < 3; ++i)
                for (Qt::Key arrow : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Down})
                    pickers::Key(arrow);
            if (!FocusedTree())
                *faults << "the tree lost the focus to " + ControlName(QApplication::focusWidget());
            else if (Scrolled(FocusedTree()) != scroll)
                *faults << "the window beneath scrolled: " + scroll + " → " + Scrolled(FocusedTree());
            if (key->isEmpty())
                *cannot = QStringLiteral("the node has no key to find it again by");
            return QString();
        });
        CloseModalWindows(k);
        k.check("the state afresh", [] {
            CloseEveryWindow();
            return QString();
        });
        Reach(k, s);
        k.check("a click on the same node", [faults, cannot, key, byKeys] {
            if (!cannot->isEmpty() || key->isEmpty())
                return QString();
            TreeView* t = FocusedTree();
            if (!t)
                return QStringLiteral("the picker's tree does not have the keys afresh");
            Node* n = t->NodeByKey(*key);
            if (!n) {
                *faults << "no node " + *key + " afresh";
                return QString();
            }
            Quiet quiet;
            for (Node* p = n->parent(); p; p = p->parent())
                p->setExpanded(true);
            ClickNode(t, n);
            pickers::Settle();
            // A click that takes the node closes the tree: then there is nothing shown to compare.
            if (t->isVisible()) {
                const QString byClick = Shown(t, n);
                if (byClick != *byKeys)
                    *faults << "node " + *key + " by the keys shows\n" + *byKeys + "\nby a click\n" + byClick;
            }
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredTheArrowsShowANodeAsAClickDoes =
    RegisterCrawlSweep("TheArrowsShowANodeAsAClickDoes", TheArrowsShowANodeAsAClickDoes);

// 授权处理项目设置's employee picker: ↓ ↓ to 综合管理部 lists its staff beside the tree
// (综合管理部经理 1014 and 信息系统管理员 1001); nothing is taken, the box stays empty.
TEST_F(PickerTrees, TheArrowsListADepartmentsStaff)
{
    Keyboard k;
    OpenByMenu(k, "授权处理项目设置")
        .tabTo("Text1").press(Qt::Key_F4).expectFocus("TreeView1")
        .press(Qt::Key_Down).press(Qt::Key_Down).check("on 综合管理部", OnNode("$2"))
        .check("its staff beside", [] {
            auto* g = InFocusedWindow<FlexGrid>("MSFlexGrid1");
            const QStringList staff = g ? GridColumn(g, 1) : QStringList();
            return staff == QStringList{"1001", "1014"} || staff == QStringList{"1014", "1001"}
                       ? QString()
                       : "the staff list shows " + staff.join(',');
        })
        .check("nothing taken", Shows("Text1", ""))
        .press(Qt::Key_Escape).expectFocus("Text1");
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
}

// 合同事务处理人设置's holder picker: → on a department opens its posts, as a click shows
// them; the window beneath stays where it was.
TEST_F(PickerTrees, RightOnADepartmentOpensItsPosts)
{
    Keyboard k;
    OpenByMenu(k, "合同事务处理人设置")
        .tabTo("Command1").press(Qt::Key_Space).expectFocus("TreeView1")
        .press(Qt::Key_Home).press(Qt::Key_Right).press(Qt::Key_Down).press(Qt::Key_Right)
        .check("the department's posts are open under it", [] {
            auto* t = qobject_cast<TreeView*>(QApplication::focusWidget());
            Node* n = t ? t->currentItem() : nullptr;
            if (!n)
                return QStringLiteral("no node is highlighted");
            Node* department = TreeView::Key(n).startsWith("*G*") ? n->parent() : n;
            QStringList posts;
            for (int i = 0; department && i < department->childCount(); ++i)
                if (TreeView::Key(department->child(i)).startsWith("*G*"))
                    posts << department->child(i)->text(0);
            return !posts.isEmpty() && department->isExpanded()
                       ? QString()
                       : TreeView::NodeText(department) + " shows no posts";
        })
        .press(Qt::Key_Escape).expectFocus("Command1");
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
}
