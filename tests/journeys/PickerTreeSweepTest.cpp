// The trees of the pickers: the arrows show a node as a click on it shows it (the list or
// grid beside it, the posts under it, its colour), without taking it, and no key in the
// tree moves the window beneath. Every picker that opens a tree, opened by keys; the
// click is a real one on the same node in a window opened afresh.
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"
#include "support/Gestures.h"

#include "platform/widgets/Form.h"

#include <QAbstractItemView>
#include <QApplication>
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

// A picker with a tree: the menu command and the keys that open it.
struct TreePicker {
    const char* name;
    const char* command;
    std::function<void(Keyboard&)> open;
};

void PrintTo(const TreePicker& c, std::ostream* os) { *os << c.name; }

std::function<void(Keyboard&)> F4In(const char* box, std::function<void(Keyboard&)> prepare = {})
{
    return [box, prepare](Keyboard& k) {
        if (prepare)
            prepare(k);
        k.tabTo(box).press(Qt::Key_F4);
    };
}

std::function<void(Keyboard&)> Press(const char* button, std::function<void(Keyboard&)> prepare = {})
{
    return [button, prepare](Keyboard& k) {
        if (prepare)
            prepare(k);
        k.tabTo(button).press(Qt::Key_Space);
    };
}

const QVector<TreePicker> kTreePickers = {
    {"授权处理项目设置 选择员工", "授权处理项目设置", F4In("Text1")},
    {"合同事务处理人设置 holder", "合同事务处理人设置", Press("Command1")},
    {"印章设置 查询条件的管理部门", "印章设置", F4In("Text10")},
    {"印章设置 department of a seal", "印章设置",
     Press("Command1", [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Down, 2); })},
    {"奖金类审批流程设置 部门", "奖金类审批流程设置", F4In("Text1(0)")},
    {"收费方式设置 对应科目", "收费方式设置",
     F4In("Text1(2)", [](Keyboard& k) { k.tabTo("MSFlexGrid2").press(Qt::Key_Down, 3).tabTo("Check1").press(Qt::Key_Space); })},
    {"会计科目设置 对应税额科目", "会计科目设置", F4In("Text3(1)", [](Keyboard& k) { k.tabTo("TreeView1").press(Qt::Key_Down); })},
    {"收费项目设置 对应科目", "收费项目设置", F4In("Text2")},
    {"押金项目设置 对应科目", "押金项目设置", F4In("Text2")},
    {"合同类型设置 对应科目 (the subject browser)", "合同类型设置",
     F4In("Text3", [](Keyboard& k) { k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier); })},
    {"文件紧急程度及处理时限设置 岗位", "文件紧急程度及处理时限设置",
     [](Keyboard& k) {
         k.tabTo("MSFlexGrid1").press(Qt::Key_Down).press(Qt::Key_Right, 2).press(Qt::Key_Return).press(Qt::Key_F4);
     }},
    {"报销审批路径设置 部门 of a step", "报销审批路径设置",
     Press("Command1", [](Keyboard& k) { k.tabTo("MSFlexGrid2").press(Qt::Key_Down); })},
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

class TreePickers : public PickerTrees, public ::testing::WithParamInterface<TreePicker> {};

}  // namespace

TEST_P(TreePickers, TheArrowsShowANodeAsAClickDoes)
{
    const TreePicker& c = GetParam();
    auto key = std::make_shared<QString>();
    auto byKeys = std::make_shared<QString>();
    auto scroll = std::make_shared<QString>();
    {
        Keyboard k;
        OpenByMenu(k, QString::fromUtf8(c.command));
        c.open(k);
        k.waitFor("a picker tree has the focus", [] { return FocusedTree() != nullptr; })
            .press(Qt::Key_Home).press(Qt::Key_Down).press(Qt::Key_Down)
            .check("the keys took nothing", [] {
                TreeView* t = FocusedTree();
                return t && t->isVisible() ? QString() : QStringLiteral("the tree closed: the keys took the node");
            })
            .check("what the node shows", [key, byKeys, scroll] {
                TreeView* t = FocusedTree();
                if (!t->currentItem())
                    return QStringLiteral("no node is highlighted");
                *key = TreeView::Key(t->currentItem());
                *byKeys = Shown(t, t->currentItem());
                *scroll = Scrolled(t);
                return QString();
            });
        // → on every node down to the last, and ← back: the tree keeps the keys.
        for (int i = 0; i < 3; ++i)
            k.press(Qt::Key_Right).press(Qt::Key_Right).press(Qt::Key_Left).press(Qt::Key_Down);
        k.check("nothing beneath moved", [scroll] {
            TreeView* t = FocusedTree();
            if (!t)
                return QStringLiteral("the tree lost the focus");
            return Scrolled(t) == *scroll ? QString() : "the window beneath scrolled: " + *scroll + " → " + Scrolled(t);
        });
        CloseModalWindows(k);
        ASSERT_TRUE(k.run()) << k.failure().toStdString();
        CloseEveryWindow();
    }
    ASSERT_FALSE(key->isEmpty()) << "the node has no key to find it again by";
    Keyboard k;
    OpenByMenu(k, QString::fromUtf8(c.command));
    c.open(k);
    auto byClick = std::make_shared<QString>();
    k.waitFor("a picker tree has the focus", [] { return FocusedTree() != nullptr; })
        .check("the same node clicked", [key, byClick] {
            TreeView* t = FocusedTree();
            Node* n = t->NodeByKey(*key);
            if (!n)
                return "no node " + *key;
            for (Node* p = n->parent(); p; p = p->parent())
                p->setExpanded(true);
            ClickNode(t, n);
            // A click that takes the node closes the tree: then there is nothing shown to compare.
            *byClick = t->isVisible() ? Shown(t, n) : QString();
            return QString();
        });
    CloseModalWindows(k);
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
    CloseEveryWindow();
    if (!byClick->isEmpty())
        EXPECT_EQ(byKeys->toStdString(), byClick->toStdString()) << "node " << key->toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryPickerTree, TreePickers, ::testing::ValuesIn(kTreePickers),
                         [](const ::testing::TestParamInfo<TreePicker>& info) { return "T" + std::to_string(info.index); });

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
