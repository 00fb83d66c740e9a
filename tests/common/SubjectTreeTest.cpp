/*
 * Checks how the SubjectTree loaders turn 财务科目 rows into TreeView trees: sort order, nesting under
 * parents, the active tree that leaves out terminated subjects, node text and pictures, and
 * StillNamedIn lookups. The fixture's subject() inserts one row. Shape flattens a tree into
 * indented keys so a whole tree can be compared as one list. The table-driven test empties the
 * table before each case, then loads a full tree and an active tree from the same rows.
 */
#include "support/Fixture.h"

#include "common/SubjectTree.h"
#include "common/References.h"

using namespace testsupport;

namespace {
class SubjectTreeTest : public DbTest {
protected:
    // A top-level subject passes no parent, which stores Null. ended sets 终止日期, and that column is
    // what separates the active tree from the full one.
    void subject(const QString& code, const QString& name, const QVariant& parent = Db::Null(), bool ended = false)
    {
        exec("INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号, 终止日期) VALUES (?, ?, ?, ?)",
             {code, name, parent, ended ? Db::DateValue(QDate(2023, 12, 31)) : Db::Null()});
    }
};

// Keys depth first, two blanks per level.
QStringList Shape(TreeView& tree)
{
    QStringList out;
    for (Node* n : tree.AllNodes()) {
        int depth = 0;
        // Depth is the number of ancestors counted up to the root. For example, $60010101 under
        // $600101 under $6001 has depth 2 and gets four blanks.
        for (Node* p = n->parent(); p; p = p->parent())
            ++depth;
        out << QString(depth * 2, QLatin1Char(' ')) + TreeView::Key(n);
    }
    return out;
}
}  // namespace

TEST_F(SubjectTreeTest, TreeOrdersAndPlaces)
{
    struct Case {
        const char* what;
        // An optional fourth element "ended" marks the subject as terminated.
        QVector<QStringList> subjects;  // code, name, parent ("" = Null)
        QStringList full;
        // The sentinel {"="} keeps the table short when nothing is terminated.
        QStringList active;  // {"="}: the same as full
    };
    // In the second case, codes sort by length before text: "2" (length 1), then "10" (length 2),
    // then "1.5" (length 3).
    const QVector<Case> cases = {
        {"empty table", {}, {}, {}},
        {"length first, then the code", {{"10", "十"}, {"2", "二"}, {"1.5", "一点五"}}, {"$2", "$10", "$1.5"}, {"="}},
        {"a child with a shorter code than its parent",
         {{"1001", "现金"}, {"9", "零钱", "1001"}, {"100101", "备用金", "1001"}},
         {"$1001", "  $9", "  $100101"}, {"="}},
        {"children keep the statement order whatever the insert order",
         {{"600102", "b", "6001"}, {"6001", "收入"}, {"600101", "a", "6001"}, {"60010101", "a1", "600101"}},
         {"$6001", "  $600101", "    $60010101", "  $600102"}, {"="}},
        {"a terminated subject is absent from the active tree, its active child shows at the top",
         {{"6602", "管理费用"}, {"660209", "其他", "6602", "ended"}, {"66020901", "杂项", "660209"}},
         {"$6602", "  $660209", "    $66020901"}, {"$6602", "$66020901"}},
        {"a missing parent and a parent cycle keep every subject",
         {{"1", "a", "7"}, {"2", "b", "3"}, {"3", "c", "2"}, {"4", "d"}},
         {"$1", "$2", "  $3", "$4"}, {"="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty table, so rows from the previous case cannot leak in.
        exec("DELETE FROM 财务科目");
        for (const QStringList& s : c.subjects)
            subject(s[0], s[1], s.value(2).isEmpty() ? Db::Null() : QVariant(s[2]), s.value(3) == "ended");
        TreeView full;
        SubjectTree::LoadSubjectTree(&full);
        EXPECT_EQ(Shape(full), c.full);
        TreeView active;
        // If LoadActiveSubjectTree did not clear its tree first, Shape would begin with $stale and
        // every case would fail.
        active.Add(QString(), TreeView::tvwChild, "$stale", "stale");  // the active load empties its tree
        SubjectTree::LoadActiveSubjectTree(&active);
        EXPECT_EQ(Shape(active), c.active == QStringList({"="}) ? c.full : c.active);
    }
}

TEST_F(SubjectTreeTest, NodesCarryKeyTextPictureAndParentsStayCollapsedUnlessAsked)
{
    subject("6603", "财务费用");
    subject("660301", "手续费", "6603");
    subject("660302", "利息 支出", "6603");

    TreeView tree;
    SubjectTree::LoadSubjectTree(&tree);
    Node* fee = tree.NodeByKey("$660301");
    ASSERT_TRUE(fee);
    EXPECT_EQ(TreeView::NodeText(fee), "660301 手续费");
    EXPECT_EQ(TreeView::NodeText(tree.NodeByKey("$660302")), "660302 利息 支出");
    EXPECT_EQ(SubjectTree::CodeOf(fee), "660301");
    EXPECT_EQ(SubjectTree::Picture(fee), 1);
    EXPECT_FALSE(fee->icon(0).isNull());
    // By default, parent nodes load collapsed. The Options block below turns that off.
    EXPECT_FALSE(tree.NodeByKey("$6603")->isExpanded());
    EXPECT_EQ(tree.Count(), 3);

    TreeView active;
    SubjectTree::LoadActiveSubjectTree(&active);
    EXPECT_EQ(SubjectTree::Picture(active.NodeByKey("$6603")), 2);

    TreeView open;
    SubjectTree::Options o;
    o.collapseParents = false;
    SubjectTree::LoadSubjectTree(&open, o);
    EXPECT_TRUE(open.NodeByKey("$6603")->isExpanded());
}

TEST_F(SubjectTreeTest, DemoChartIsThreeLevelsDeepWithOneTerminatedSubject)
{
    loadDemo();
    TreeView tree;
    SubjectTree::LoadSubjectTree(&tree);
    Node* tax = tree.NodeByKey("$22210101");
    ASSERT_TRUE(tax);
    EXPECT_EQ(TreeView::Key(tax->parent()), "$222101");
    EXPECT_EQ(TreeView::Key(tax->parent()->parent()), "$2221");
    TreeView active;
    SubjectTree::LoadActiveSubjectTree(&active);
    // The demo chart has exactly one node fewer in the active tree, and that node is $660209.
    EXPECT_EQ(active.Count(), tree.Count() - 1);
    EXPECT_FALSE(active.HasKey("$660209"));
}

TEST_F(SubjectTreeTest, UsedSubjectsNameTheirPlaces)
{
    loadDemo();
    // StillNamedIn returns the places that still refer to a subject code. An unreferenced code
    // gives an empty list.
    EXPECT_EQ(StillNamedIn(Record::Subject, "22210101"), QStringList({"费用类别的税额科目"}));
    EXPECT_TRUE(StillNamedIn(Record::Subject, "600101").contains("票据科目转换"));
    EXPECT_EQ(StillNamedIn(Record::Subject, "660302"), QStringList());
}
