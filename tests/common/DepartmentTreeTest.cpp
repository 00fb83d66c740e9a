#include "support/Fixture.h"

#include "common/DepartmentTree.h"

using namespace testsupport;

namespace {
class DepartmentTreeTest : public DbTest {};

// Keys of every node, depth first, indented by level.
QStringList Shape(TreeView& tree)
{
    QStringList out;
    for (Node* n : tree.AllNodes()) {
        int depth = 0;
        for (Node* p = n->parent(); p; p = p->parent())
            ++depth;
        out << QString(depth * 2, QLatin1Char(' ')) + TreeView::Key(n);
    }
    return out;
}
}  // namespace

TEST_F(DepartmentTreeTest, DemoOrganisationInDepthFirstOrder)
{
    loadDemo();
    TreeView tree;
    DepartmentTree departments(&tree, {});
    departments.InitDepartmentTree();
    EXPECT_EQ(Shape(tree), QStringList({"$1", "  $2", "  $3", "    $13", "  $4", "    $11", "    $12", "  $5",
                                        "    $7", "    $8", "    $9", "    $10"}));
    EXPECT_EQ(TreeView::Key(tree.SelectedItem()), "$1");
    EXPECT_EQ(TreeView::NodeText(tree.NodeByKey("$13")), "13 收费组");
}
