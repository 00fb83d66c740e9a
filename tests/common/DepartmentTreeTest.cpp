#include "support/Fixture.h"
#include "support/FailingReads.h"
#include "support/ShellFixture.h"

#include "app/WindowTable.h"
#include "common/DepartmentTree.h"
#include "platform/core/Errors.h"
#include "platform/program/Shell.h"
#include "shell/WindowHost.h"
#include "support/OtherAdmin.h"

#include <QListWidget>
#include <QTest>

#include <functional>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>

using namespace testsupport;

namespace {
using Options = DepartmentTree::Options;

class DepartmentTreeTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('01', '职能部门')");
        exec("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('01', '管理岗')");
    }
    void dept(const QString& code, const QString& name, bool ended = false, int seq = 0, int pos = 0)
    {
        exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 终止日期, 序号, 显示协调位置)"
             " VALUES (?, ?, '01', ?, ?, ?)",
             {code, name, ended ? Db::DateValue(QDate(2022, 6, 30)) : Db::Null(), seq, pos});
    }
    void link(const QString& code, const QVariant& parent, const QDate& from, bool ended = false)
    {
        exec("INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期, 终止日期) VALUES (?, ?, ?, ?)",
             {code, parent, Db::DateValue(from), ended ? Db::DateValue(QDate(2023, 1, 1)) : Db::Null()});
    }
    void post(const QString& code, const QString& name, const QString& deptCode, const QVariant& holder = Db::Null(),
              const QString& category = "01", bool ended = false)
    {
        exec("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 终止日期) VALUES (?, ?, ?, ?, ?, ?)",
             {code, name, deptCode, category, holder, ended ? Db::DateValue(QDate(2022, 1, 1)) : Db::Null()});
    }
    void employee(const QString& number, const QString& name)
    {
        exec("INSERT INTO 员工档案 (工号, 姓名) VALUES (?, ?)", {number, name});
    }
};

// Keys of every node, depth first, indented two blanks per level.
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

QStringList Children(Node* node)
{
    QStringList out;
    for (int i = 0; node && i < node->childCount(); ++i)
        out << TreeView::Key(node->child(i)) + "|" + TreeView::NodeText(node->child(i));
    return out;
}
}  // namespace

TEST_F(DepartmentTreeTest, DemoOrganisation)
{
    exec("DELETE FROM 职能部门类别");
    exec("DELETE FROM 岗位类别");
    loadDemo();
    TreeView tree;
    DepartmentTree departments(&tree, {});
    departments.InitDepartmentTree();
    // 6 is ended and takes 14 with it; 13 moved from 5 to 3 by its later link.
    EXPECT_EQ(Shape(tree), QStringList({"$1", "  $2", "  $3", "    $13", "  $4", "    $11", "    $12", "  $5",
                                        "    $7", "    $8", "    $9", "    $10"}));
    EXPECT_EQ(TreeView::Key(tree.SelectedItem()), "$1");
    EXPECT_EQ(TreeView::NodeText(tree.NodeByKey("$13")), "13 收费组");
    EXPECT_EQ(departments.rows().size(), 13);  // 14 is active but has no way to a root
    EXPECT_EQ(departments.DepartmentCode(tree.NodeByKey("$13")), "13");
    EXPECT_EQ(DepartmentTree::DepartmentName(tree.NodeByKey("$13")), "收费组");
}

TEST_F(DepartmentTreeTest, EmptyOrganisationSelectsNothing)
{
    dept("1", "已撤销", true);
    TreeView tree;
    DepartmentTree departments(&tree, {});
    departments.InitDepartmentTree();
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_EQ(tree.SelectedItem(), nullptr);
}

TEST_F(DepartmentTreeTest, RootsParentsAndEndedLinks)
{
    dept("1", "总部");
    dept("2", "无上级记录");          // no link at all: a root
    dept("3", "上级为空");            // latest link has no parent: a root
    link("3", "1", QDate(2015, 1, 1));
    link("3", Db::Null(), QDate(2020, 1, 1));
    dept("4", "链接已终止");          // latest link ended: still under its parent
    link("4", "1", QDate(2015, 1, 1), true);
    dept("5", "上级已撤销下属");      // parent ended: left out with its subtree
    dept("9", "撤销部门", true);
    link("5", "9", QDate(2015, 1, 1));
    dept("6", "五的下属");
    link("6", "5", QDate(2015, 1, 1));
    dept("7", "上级不存在");
    link("7", "99", QDate(2015, 1, 1));
    dept("8", "早期在总部后移到二");  // two links: the later one wins
    link("8", "1", QDate(2015, 1, 1));
    link("8", "2", QDate(2019, 1, 1));

    TreeView tree;
    DepartmentTree departments(&tree, {});
    departments.InitDepartmentTree();
    EXPECT_EQ(Shape(tree), QStringList({"$1", "  $4", "$2", "  $8", "$3"}));
}

TEST_F(DepartmentTreeTest, ShorterCodesFirstThenByCode)
{
    for (const char* c : {"11", "2", "10", "1", "3"})
        dept(c, QString("部门") + c);
    for (const char* c : {"11", "2", "10", "3"})
        link(c, "1", QDate(2015, 1, 1));
    TreeView tree;
    DepartmentTree departments(&tree, {});
    departments.InitDepartmentTree();
    EXPECT_EQ(Shape(tree), QStringList({"$1", "  $2", "  $3", "  $10", "  $11"}));
}

TEST_F(DepartmentTreeTest, OrderClausesOfTheCopies)
{
    // Codes, 序号 and 显示协调位置 disagree, so each sort shows its own order.
    dept("1", "总部", false, 1, 1);
    dept("B", "乙", false, 2, 3);
    dept("A", "甲", false, 3, 2);
    dept("10", "丙", false, 4, 4);
    for (const char* c : {"A", "B", "10"})
        link(c, "1", QDate(2015, 1, 1));
    struct Case {
        QString sort;
        QStringList shape;
    } cases[] = {
        {DepartmentTree::SortByLengthThenCode, {"$1", "  $A", "  $B", "  $10"}},
        {DepartmentTree::SortByCode, {"$1", "  $10", "  $A", "  $B"}},
        {DepartmentTree::SortBySequence, {"$1", "  $B", "  $A", "  $10"}},
        {DepartmentTree::SortByDisplayPosition, {"$1", "  $A", "  $B", "  $10"}},
        {" Order by 职能部门new.显示协调位置 desc", {"$1", "  $10", "  $B", "  $A"}},
    };
    for (const Case& c : cases) {
        TreeView tree;
        Options o;
        o.sortClause = c.sort;
        DepartmentTree departments(&tree, o);
        departments.InitDepartmentTree();
        EXPECT_EQ(Shape(tree), c.shape) << c.sort.toStdString();
    }
}

TEST_F(DepartmentTreeTest, DuplicateCurrentParentsLoadOnceUnderTheLeastParent)
{
    dept("1", "总部");
    dept("2", "二部");
    dept("3", "三部");
    dept("4", "两个同日上级");
    link("2", "1", QDate(2015, 1, 1));
    link("3", "1", QDate(2015, 1, 1));
    // Inserted with the larger parent first: the choice does not follow insertion order.
    link("4", "3", QDate(2020, 1, 1));
    link("4", "2", QDate(2020, 1, 1));
    link("4", "1", QDate(2010, 1, 1));
    dept("5", "四的下属");
    link("5", "4", QDate(2020, 1, 1));

    TreeView tree;
    DepartmentTree departments(&tree, {});
    EXPECT_NO_THROW(departments.InitDepartmentTree());
    EXPECT_EQ(Shape(tree), QStringList({"$1", "  $2", "    $4", "      $5", "  $3"}));
    EXPECT_EQ(departments.rows().size(), 5);

    // The same data inserted the other way round gives the same tree.
    exec("DELETE FROM 上级部门new WHERE 职能部门编号 = '4'");
    link("4", "2", QDate(2020, 1, 1));
    link("4", "3", QDate(2020, 1, 1));
    departments.InitDepartmentTree();
    EXPECT_EQ(Shape(tree), QStringList({"$1", "  $2", "    $4", "      $5", "  $3"}));
}

TEST_F(DepartmentTreeTest, OrphansAndCyclesAreLeftOutWithoutHanging)
{
    dept("1", "总部");
    dept("2", "自己是上级");
    link("2", "2", QDate(2015, 1, 1));
    dept("3", "甲");
    dept("4", "乙");
    link("3", "4", QDate(2015, 1, 1));
    link("4", "3", QDate(2015, 1, 1));
    dept("5", "环下属");
    link("5", "3", QDate(2015, 1, 1));
    dept("6", "正常");
    link("6", "1", QDate(2015, 1, 1));
    TreeView tree;
    DepartmentTree departments(&tree, {});
    departments.InitDepartmentTree();
    EXPECT_EQ(Shape(tree), QStringList({"$1", "  $6"}));
}

// The tree is read on SQLite without the shared statement's join; a window's own statement
// still runs as written. Both must give the same rows, in the same order, on odd data,
// with the latest link as the parent and with the open one.
TEST_F(DepartmentTreeTest, PlainReadsGiveTheSharedStatementsRows)
{
    // A generated organisation: chains, ended departments, orphans, cycles, ties in the
    // order columns, moved departments, NULL and equal latest dates, codes differing only
    // in case or by blanks, NULL and empty parents, codes past the BMP.
    const QStringList extra = {"a 1", "a1 ", " a1", "Ab", "ab2", "x\U0001F600", "x\uE000", "空 格"};
    QStringList codes;
    for (int i = 1; i <= 240; ++i)
        codes << QString::number(i);
    codes << extra;
    for (int i = 0; i < codes.size(); ++i)
        dept(codes[i], "部门" + codes[i] + (i % 17 == 0 ? "\r\n" : ""), i % 23 == 5, i % 7, i % 11 == 0 ? 0 : i % 13);
    exec("UPDATE 职能部门new SET 显示协调位置 = NULL WHERE 职能部门ID % 19 = 0");
    exec("UPDATE 职能部门new SET 序号 = NULL WHERE 职能部门ID % 29 = 0");
    auto raw = [&](const QString& code, const QVariant& parent, const QVariant& from) {
        exec("INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES (?, ?, ?)", {code, parent, from});
    };
    for (int i = 2; i <= 240; ++i) {
        const QString code = QString::number(i);
        raw(code, QString::number(i / 2), "2015-01-01");
        if (i % 5 == 0)  // moved later
            raw(code, QString::number(i / 3), "2021-06-01");
        if (i % 9 == 0)  // a second latest link on the same day
            raw(code, QString::number(i / 4), i % 5 == 0 ? "2021-06-01" : "2015-01-01");
        if (i % 31 == 0)  // the latest link names no parent
            raw(code, i % 2 ? Db::Null() : QVariant(QString()), "2030-01-01");
        if (i % 37 == 0)  // an undated link is never the latest
            raw(code, "1", Db::Null());
    }
    raw("60", "61", "2040-01-01");  // a cycle
    raw("61", "60", "2040-01-01");
    raw("70", "999", "2040-01-01");  // an orphan
    raw("AB", "3", "2016-01-01");    // the same department as "ab"/"Ab" for SQLite
    raw("ab", "4", "2016-01-01");
    raw("ab2", "Ab", "2016-01-01");
    raw("a 1", "a1 ", "2016-01-01");
    raw("a1 ", "5", "2016-01-01");
    raw(" a1", "a1", "2016-01-01");
    raw("x\U0001F600", "6", "2016-01-01\U0001F600");
    raw("x\U0001F600", "7", "2016-01-01\uE000");
    raw("x\uE000", "空 格", "2016-01-01");
    raw("空 格", "8", "2016-01-01");
    raw("241", "1", "2016-01-01");  // a link of no department
    raw("88", "2", "2099-01-01");   // only undated links but one
    raw("99", "1", Db::Null());
    // Ended links: some departments keep an open one, some have none left.
    exec("UPDATE 上级部门new SET 终止日期 = '2020-01-01' WHERE rowid % 4 = 0 OR 职能部门编号 IN ('ab2', '空 格')");

    const QStringList sorts = {DepartmentTree::SortByLengthThenCode, DepartmentTree::SortByCode,
                               DepartmentTree::SortBySequence, DepartmentTree::SortByDisplayPosition,
                               " Order by 职能部门new.显示协调位置 desc"};
    auto rowsOf = [](const DepartmentTree& t) {
        QStringList out;
        for (const DepartmentTreeRow& r : t.rows())
            out << r.code + "|" + r.name + "|" + r.parentCode;
        return out;
    };
    using Link = DepartmentTree::ParentLink;
    for (const Link link : {Link::Latest, Link::Open})
        for (const QString& sort : sorts) {
            for (bool strip : {false, true}) {
                SCOPED_TRACE((sort + (strip ? " strip" : "") + (link == Link::Open ? " open link" : "")).toStdString());
                TreeView plainTree, joinedTree;
                Options plain;
                plain.sortClause = sort;
                plain.stripLineBreaks = strip;
                plain.parentLink = link;
                Options joined = plain;
                joined.statement = link == Link::Open ? DepartmentTree::OpenParentLinkStatement(sort)
                                                      : DepartmentTree::SharedStatement(sort);
                DepartmentTree a(&plainTree, plain), b(&joinedTree, joined);
                a.InitDepartmentTree();
                b.InitDepartmentTree();
                EXPECT_EQ(rowsOf(a), rowsOf(b));
                EXPECT_EQ(Shape(plainTree), Shape(joinedTree));
                EXPECT_GT(Shape(plainTree).size(), link == Link::Open ? 60 : 150);
            }
        }
}

TEST_F(DepartmentTreeTest, LongChainDoesNotExhaustTheStack)
{
    const int depth = 5000;
    Db::Transaction t;
    for (int i = 1; i <= depth; ++i) {
        dept(QString::number(i), "层");
        if (i > 1)
            link(QString::number(i), QString::number(i - 1), QDate(2015, 1, 1));
    }
    t.commit();
    TreeView tree;
    DepartmentTree departments(&tree, {});
    departments.InitDepartmentTree();
    EXPECT_EQ(tree.Count(), depth);
    Node* deepest = tree.NodeByKey("$" + QString::number(depth));
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(TreeView::Key(deepest->parent()), "$" + QString::number(depth - 1));
}

TEST_F(DepartmentTreeTest, PostNodesOnFirstClickOnly)
{
    dept("1", "总部");
    dept("2", "财务部");
    link("2", "1", QDate(2015, 1, 1));
    dept("3", "无岗位部门");
    link("3", "1", QDate(2015, 1, 1));
    employee("1001", "张伟");
    post("22", "会计", "2", "1001");
    post("21", "出纳", "2");                         // vacant: the text ends in a blank
    post("23", "已撤销岗位", "2", Db::Null(), "01", true);
    post("24", "类别缺失", "2", Db::Null(), "99");  // its category has no row
    post("25", "离职人员岗位", "2", "9999");        // no employee row: empty name

    TreeView tree;
    tree.setCheckboxes(true);
    DepartmentTree departments(&tree, {});
    departments.InitDepartmentTree();
    Node* finance = tree.NodeByKey("$2");
    tree.setChecked(finance, true);

    EXPECT_TRUE(departments.NodeClick(finance));
    EXPECT_EQ(Children(finance), QStringList({"G21|出纳 ", "G22|会计 张伟", "G25|离职人员岗位 "}));
    EXPECT_EQ(DepartmentTree::Tag(finance), "OK");
    EXPECT_FALSE(TreeView::Checked(finance));  // the tick is cleared by the click
    EXPECT_EQ(DepartmentTree::Picture(tree.NodeByKey("G22")), 2);

    // Loaded once: a post added later does not appear on a second click.
    post("26", "新岗位", "2");
    EXPECT_FALSE(departments.NodeClick(finance));
    EXPECT_EQ(finance->childCount(), 3);

    // A post node does nothing; a department without posts is marked and stays empty.
    EXPECT_FALSE(departments.NodeClick(tree.NodeByKey("G22")));
    EXPECT_EQ(tree.NodeByKey("G22")->childCount(), 0);
    Node* empty = tree.NodeByKey("$3");
    EXPECT_TRUE(departments.NodeClick(empty));
    EXPECT_EQ(empty->childCount(), 1 - 1);
    EXPECT_EQ(DepartmentTree::Tag(empty), "OK");
}

TEST_F(DepartmentTreeTest, PostQueriesTextsAndClickRules)
{
    dept("1", "总部");
    dept("11", "维修班");  // a department code equal to a post code below
    link("11", "1", QDate(2015, 1, 1));
    employee("1001", "张伟");
    post("11", "总经理", "1", "1001");
    post("12", "类别缺失", "1", Db::Null(), "99");
    post("111", "班长", "11");

    using PQ = DepartmentTree::PostQuery;
    using PT = DepartmentTree::PostText;
    using CR = DepartmentTree::ClickRule;
    struct Case {
        PQ query;
        PT text;
        CR rule;
        QStringList posts;
    } cases[] = {
        {PQ::CategoriesAndHolder, PT::NameHolder, CR::DepartmentPictureAndEmptyTag, {"G11|总经理 张伟"}},
        {PQ::CategoriesNoHolder, PT::Name, CR::EmptyTag, {"G11|总经理"}},
        {PQ::PostsOnly, PT::CodeName, CR::DepartmentPictureAndEmptyTag, {"G11|11 总经理", "G12|12 类别缺失"}},
        {PQ::CategoriesAndHolder, PT::CodeNameHolder, CR::DollarKeyNotLoaded, {"G11|11 总经理 张伟"}},
    };
    for (const Case& c : cases) {
        TreeView tree;
        Options o;
        o.posts = DepartmentTree::PostNodes::OnClick;
        o.postQuery = c.query;
        o.postText = c.text;
        o.clickRule = c.rule;
        DepartmentTree departments(&tree, o);
        departments.InitDepartmentTree();
        Node* head = tree.NodeByKey("$1");
        EXPECT_TRUE(departments.NodeClick(head));
        QStringList posts = Children(head);
        posts.removeAll("$11|11 维修班");
        EXPECT_EQ(posts, c.posts) << int(c.query) << int(c.text);
        // Clicking the post node G11 must not list department 11's posts under it.
        EXPECT_FALSE(departments.NodeClick(tree.NodeByKey("G11")));
        EXPECT_EQ(tree.NodeByKey("G11")->childCount(), 0);
        EXPECT_FALSE(departments.NodeClick(head));
    }
}

TEST_F(DepartmentTreeTest, PicturesCheckBoxesAndTwinTrees)
{
    dept("1", "总部", false, 0, 1);
    dept("2", "二部", false, 0, 2);
    link("2", "1", QDate(2015, 1, 1));
    dept("3", "三部", false, 0, 3);
    link("3", "2", QDate(2015, 1, 1));

    TreeView picker, ticks;
    ticks.setCheckboxes(true);
    Options o;
    o.sortClause = DepartmentTree::SortByDisplayPosition;
    o.posts = DepartmentTree::PostNodes::None;
    o.departmentPicture = 2;
    o.twin = &ticks;
    o.selectFirst = false;
    DepartmentTree departments(&picker, o);
    departments.InitDepartmentTree();
    EXPECT_EQ(Shape(picker), Shape(ticks));
    EXPECT_EQ(picker.SelectedItem(), nullptr);
    for (Node* n : picker.AllNodes())
        EXPECT_EQ(DepartmentTree::Picture(n), 2);
    EXPECT_EQ(ticks.NodeByKey("$3")->checkState(0), Qt::Unchecked);
    // A click loads nothing in a tree without post nodes.
    EXPECT_FALSE(departments.NodeClick(picker.NodeByKey("$1")));

    // Check boxes chosen by the options; a second init starts afresh in both trees.
    TreeView boxed;
    Options c;
    c.checkboxes = true;
    DepartmentTree withBoxes(&boxed, c);
    withBoxes.InitDepartmentTree();
    withBoxes.InitDepartmentTree();
    EXPECT_TRUE(boxed.Checkboxes());
    EXPECT_EQ(boxed.Count(), 3);
    departments.InitDepartmentTree();
    EXPECT_EQ(ticks.Count(), 3);
}

TEST_F(DepartmentTreeTest, AllPostsAtOnce)
{
    dept("1", "总部");
    dept("2", "二部");
    link("2", "1", QDate(2015, 1, 1));
    dept("3", "撤销部门", true);
    post("21", "二部经理", "2");
    post("11", "总经理", "1");
    post("31", "撤销部门的岗位", "3");             // its department has no node: skipped
    post("12", "已撤销", "1", Db::Null(), "01", true);
    post("13", "类别缺失也列出", "1", Db::Null(), "99");

    TreeView tree;
    Options o;
    o.posts = DepartmentTree::PostNodes::AllAtOnce;
    o.postText = DepartmentTree::PostText::CodeName;
    o.clearFirst = false;
    o.selectFirst = false;
    DepartmentTree departments(&tree, o);
    departments.InitDepartmentTree();
    EXPECT_EQ(Children(tree.NodeByKey("$1")), QStringList({"$2|2 二部", "G11|11 总经理", "G13|13 类别缺失也列出"}));
    EXPECT_EQ(Children(tree.NodeByKey("$2")), QStringList({"G21|21 二部经理"}));
    EXPECT_EQ(tree.SelectedItem(), nullptr);
    EXPECT_FALSE(departments.NodeClick(tree.NodeByKey("$2")));
}

TEST_F(DepartmentTreeTest, PostsIntoAListBox)
{
    dept("1", " 总部 ");
    employee("1001", "张伟");
    post("100", " 出纳 ", "1");
    post("20", "会计", "1", "1001");
    post("9", "离职人员岗位", "1", "9999");
    post("8", "已撤销", "1", Db::Null(), "01", true);

    QListWidget list;
    TreeView tree;
    Options o;
    o.sortClause = " Order by 职能部门new.显示协调位置";
    o.selectClause = " select 职能部门new.职能部门编号,职能部门new.职能部门名称,table2.上级部门编号,职能部门new.序号 From 职能部门new left join";
    o.posts = DepartmentTree::PostNodes::IntoList;
    o.postList = &list;
    DepartmentTree departments(&tree, o);
    departments.InitDepartmentTree();
    ASSERT_EQ(tree.Count(), 1);

    for (int round = 0; round < 2; ++round) {  // every click lists afresh
        EXPECT_TRUE(departments.NodeClick(tree.NodeByKey("$1")));
        QStringList texts;
        for (int i = 0; i < list.count(); ++i)
            texts << list.item(i)->text();
        EXPECT_EQ(texts, QStringList({"总部 离职人员岗位 ", "总部 会计 [张伟]", "总部 出纳 "}));
        ASSERT_EQ(departments.postEntries().size(), 3);
        const DepartmentPostEntry& e = departments.postEntries().at(2);
        EXPECT_EQ(e.departmentName, " 总部 ");
        EXPECT_EQ(e.postCode, "100");
        EXPECT_EQ(e.postName, " 出纳 ");
        EXPECT_FALSE(e.hasHolder);
        EXPECT_TRUE(departments.postEntries().at(1).hasHolder);
        EXPECT_EQ(tree.NodeByKey("$1")->childCount(), 0);
    }
}

TEST_F(DepartmentTreeTest, OwnStatementAndParentRule)
{
    dept("1", "总部");
    dept("2", "二部\r\n换行");
    link("2", "1", QDate(2015, 1, 1));
    dept("3", "唯一链接已终止");
    link("3", "1", QDate(2015, 1, 1), true);
    dept("4", "两个未终止链接");
    link("4", "1", QDate(2015, 1, 1));
    link("4", "2", QDate(2016, 1, 1));
    dept("5", "四的下属");
    link("5", "4", QDate(2016, 1, 1));

    TreeView tree;
    Options o;
    o.statement = DepartmentTree::OpenParentLinkStatement();
    o.stripLineBreaks = true;
    o.childPicture = 2;
    o.selectFirst = false;
    o.expandFirstFrom = 2;
    o.onError = DepartmentTree::OnError::SkipSubtree;
    DepartmentTree departments(&tree, o);
    departments.InitDepartmentTree();
    EXPECT_EQ(Shape(tree), QStringList({"$1", "  $2", "  $4", "    $5"}));
    EXPECT_EQ(TreeView::NodeText(tree.NodeByKey("$2")), "2 二部换行");
    EXPECT_EQ(DepartmentTree::Picture(tree.NodeByKey("$1")), 1);
    EXPECT_EQ(DepartmentTree::Picture(tree.NodeByKey("$5")), 2);
    EXPECT_TRUE(tree.NodeByKey("$1")->isExpanded());
    EXPECT_EQ(tree.SelectedItem(), nullptr);
}

TEST_F(DepartmentTreeTest, FailuresStopOrSkipAsChosen)
{
    dept("1", "总部");
    dept("2", "二部");
    link("2", "1", QDate(2015, 1, 1));
    dept("3", "三部");

    // A node already in the tree under the same key: the default stops with the error
    // and keeps what it added; SkipSubtree abandons that root and goes on.
    TreeView stopping;
    stopping.Add(QString(), TreeView::tvwChild, "$2", "先有的节点");
    Options keep;
    keep.clearFirst = false;
    DepartmentTree strict(&stopping, keep);
    try {
        strict.InitDepartmentTree();
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 35602);
    }
    EXPECT_EQ(Shape(stopping), QStringList({"$2", "$1"}));

    TreeView skipping;
    skipping.Add(QString(), TreeView::tvwChild, "$2", "先有的节点");
    keep.onError = DepartmentTree::OnError::SkipSubtree;
    DepartmentTree lenient(&skipping, keep);
    EXPECT_NO_THROW(lenient.InitDepartmentTree());
    EXPECT_EQ(Shape(skipping), QStringList({"$2", "$1", "$3"}));

    // A twin that already holds a key stops both trees where the failing node was: the
    // main tree has it, the twin has what it had before that node.
    TreeView main, twin;
    twin.Add(QString(), TreeView::tvwChild, "$2", "先有的节点");
    Options paired;
    paired.twin = &twin;
    paired.clearFirst = false;
    EXPECT_THROW(DepartmentTree(&main, paired).InitDepartmentTree(), AppError);
    EXPECT_EQ(Shape(main), QStringList({"$1", "  $2"}));
    EXPECT_EQ(Shape(twin), QStringList({"$2", "$1"}));
    EXPECT_EQ(main.NodeByKey("$2")->parent(), main.NodeByKey("$1"));

    // A statement that cannot run leaves the lenient tree empty and reaches the strict caller.
    Options broken;
    broken.statement = "select nothing from 不存在的表";
    TreeView a;
    EXPECT_THROW(DepartmentTree(&a, broken).InitDepartmentTree(), AppError);
    broken.onError = DepartmentTree::OnError::SkipSubtree;
    TreeView b;
    EXPECT_NO_THROW(DepartmentTree(&b, broken).InitDepartmentTree());
    EXPECT_EQ(b.Count(), 0);
}

TEST_F(DepartmentTreeTest, CodesWithQuotesAndNullNames)
{
    dept("O'1", "引号部门");
    exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号) VALUES ('N1', NULL, '01')");
    post("77", "岗位", "O'1");
    TreeView tree;
    Options o;
    o.posts = DepartmentTree::PostNodes::OnClick;
    DepartmentTree departments(&tree, o);
    departments.InitDepartmentTree();
    EXPECT_EQ(TreeView::NodeText(tree.NodeByKey("$N1")), "N1 ");
    EXPECT_TRUE(departments.NodeClick(tree.NodeByKey("$O'1")));
    EXPECT_EQ(Children(tree.NodeByKey("$O'1")), QStringList({"G77|岗位 "}));
}

TEST_F(DepartmentTreeTest, OwnKeyPrefixes)
{
    dept("1", "总部");
    post("11", "总经理", "1");
    TreeView tree;
    Options o;
    o.posts = DepartmentTree::PostNodes::OnClick;
    o.departmentKeyPrefix = "D:";
    o.postKeyPrefix = "*G* ";
    DepartmentTree departments(&tree, o);
    departments.InitDepartmentTree();
    Node* head = departments.NodeOfDepartment("1");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(TreeView::Key(head), "D:1");
    EXPECT_TRUE(departments.NodeClick(head));
    EXPECT_EQ(Children(head), QStringList({"*G* 11|总经理 "}));
    EXPECT_TRUE(departments.IsPostNode(tree.NodeByKey("*G* 11")));
    EXPECT_FALSE(departments.IsDepartmentNode(tree.NodeByKey("*G* 11")));
}

// A tree read once is reused by the next window of the process only while the database
// holds the same rows: a change by this console, by another administrator, or of the
// tables themselves shows at the next load.
TEST_F(DepartmentTreeTest, ALaterLoadShowsEveryChangeSinceTheLastRead)
{
    dept("1", "总部");
    dept("2", "二部");
    link("2", "1", QDate(2015, 1, 1));
    const auto load = [] {
        TreeView tree;
        DepartmentTree departments(&tree, {});
        departments.InitDepartmentTree();
        QStringList out = Shape(tree);
        if (Node* two = tree.NodeByKey("$2"))
            out << TreeView::NodeText(two);
        return out;
    };
    EXPECT_EQ(load(), QStringList({"$1", "  $2", "2 二部"}));
    EXPECT_EQ(load(), QStringList({"$1", "  $2", "2 二部"}));

    exec("UPDATE 职能部门new SET 职能部门名称 = '改名二部' WHERE 职能部门编号 = '2'");
    EXPECT_EQ(load(), QStringList({"$1", "  $2", "2 改名二部"}));

    OtherAdmin other(dbPath());
    other.exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号) VALUES ('3', '三部', '01')");
    other.exec("INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('3', '2', '2016-01-01 00:00:00')");
    EXPECT_EQ(load(), QStringList({"$1", "  $2", "    $3", "2 改名二部"}));

    // Another administrator moves a department under another parent with a later link.
    other.exec("INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('3', '1', '2020-01-01 00:00:00')");
    EXPECT_EQ(load(), QStringList({"$1", "  $2", "  $3", "2 改名二部"}));

    // The links' table gone: the read fails again instead of showing the tree read before.
    exec("DROP TABLE 上级部门new");
    TreeView tree;
    EXPECT_THROW(DepartmentTree(&tree, {}).InitDepartmentTree(), AppError);
}

// Every node as shown: key, text, picture, check box.
static QStringList Looks(TreeView& tree)
{
    QStringList out = Shape(tree);
    const QList<Node*> nodes = tree.AllNodes();
    for (int i = 0; i < nodes.size(); ++i)
        out[i] += QString("|%1|%2|%3")
                      .arg(TreeView::NodeText(nodes[i]))
                      .arg(DepartmentTree::Picture(nodes[i]))
                      .arg(nodes[i]->data(0, Qt::CheckStateRole).toInt());
    return out;
}

// A tree built as it is seen starts with its roots and ends, once every node is asked
// for, as the tree built whole: same nodes, order, texts, pictures and boxes, in both
// trees of a pair, whatever the options.
TEST_F(DepartmentTreeTest, BuiltAsSeenEndsAsTheTreeBuiltWhole)
{
    exec("DELETE FROM 职能部门类别");
    exec("DELETE FROM 岗位类别");
    loadDemo();
    dept("90", "孤儿");  // under a parent that is no department: never shown
    link("90", "99", QDate(2015, 1, 1));
    dept("91", "环甲");  // a cycle: never shown
    dept("92", "环乙");
    link("91", "92", QDate(2015, 1, 1));
    link("92", "91", QDate(2015, 1, 1));
    struct Case {
        const char* name;
        std::function<void(Options&)> set;
    } cases[] = {
        {"defaults", [](Options&) {}},
        {"boxes and child pictures", [](Options& o) { o.checkboxes = true; o.childPicture = 2; }},
        {"display order, own statement", [](Options& o) { o.statement = DepartmentTree::OpenParentLinkStatement(DepartmentTree::SortByDisplayPosition); }},
        {"first expanded", [](Options& o) { o.expandFirstFrom = 2; o.posts = DepartmentTree::PostNodes::None; }},
        {"by code, none chosen", [](Options& o) {
             o.sortClause = DepartmentTree::SortByCode;
             o.posts = DepartmentTree::PostNodes::None;
             o.selectFirst = false;
         }},
        {"picture 2, not cleared, none chosen", [](Options& o) {
             o.departmentPicture = 2;
             o.posts = DepartmentTree::PostNodes::None;
             o.clearFirst = false;
             o.selectFirst = false;
         }},
        {"display order, posts into a list", [](Options& o) {
             o.sortClause = DepartmentTree::SortByDisplayPosition;
             o.posts = DepartmentTree::PostNodes::IntoList;
             o.clearFirst = false;
             o.selectFirst = false;
         }},
        {"by sequence, post names on click", [](Options& o) {
             o.sortClause = DepartmentTree::SortBySequence;
             o.postQuery = DepartmentTree::PostQuery::CategoriesNoHolder;
             o.postText = DepartmentTree::PostText::Name;
         }},
        {"display order, none chosen", [](Options& o) {
             o.sortClause = DepartmentTree::SortByDisplayPosition;
             o.posts = DepartmentTree::PostNodes::None;
             o.selectFirst = false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeView whole, twinWhole, seen, twinSeen;
        Options o;
        c.set(o);
        o.twin = &twinWhole;
        DepartmentTree wholeTree(&whole, o);
        wholeTree.InitDepartmentTree();
        o.twin = &twinSeen;
        o.buildAsShown = true;
        DepartmentTree seenTree(&seen, o);
        seenTree.InitDepartmentTree();

        // The roots with their children, and theirs where the first root opens; the count
        // is the whole tree's.
        QStringList built;
        for (Node* n : seen.BuiltNodes())
            built << TreeView::Key(n);
        EXPECT_EQ(built, o.expandFirstFrom ? Shape(whole).replaceInStrings(" ", "") : QStringList({"$1", "$2", "$3", "$4", "$5"}));
        EXPECT_EQ(seen.Count(), whole.Count());
        EXPECT_EQ(twinSeen.Count(), twinWhole.Count());
        EXPECT_EQ(TreeView::Key(seen.SelectedItem()), TreeView::Key(whole.SelectedItem()));
        EXPECT_TRUE(seen.HasKey("$13"));
        EXPECT_FALSE(seen.HasKey("$14"));  // no way to a root
        EXPECT_FALSE(seen.HasKey("$90"));
        EXPECT_EQ(seen.NodeByKey("$91"), nullptr);

        // Building what waits all at once shows the busy pointer.
        const bool waits = seen.Count() > seen.BuiltNodes().size();
        QStringList pointer;
        SetBusyPointerObserver([&](bool up) { pointer << (up ? "up" : "down"); });
        const QStringList looks = Looks(seen);
        SetBusyPointerObserver({});
        EXPECT_EQ(pointer, waits ? QStringList({"up", "down"}) : QStringList());
        EXPECT_EQ(looks, Looks(whole));
        EXPECT_EQ(Looks(twinSeen), Looks(twinWhole));
        EXPECT_EQ(seenTree.rows().size(), wholeTree.rows().size());
    }
}

// The nodes come as the user reaches them: → on a closed department opens it with its
// children, a node asked for by key is built with those above it (its siblings in their
// place), and the posts of a department come after its child departments.
TEST_F(DepartmentTreeTest, NodesAreBuiltWhenOpenedOrAskedFor)
{
    dept("1", "总部");
    dept("2", "二部");
    link("2", "1", QDate(2015, 1, 1));
    dept("3", "三部");
    link("3", "1", QDate(2015, 1, 1));
    dept("4", "四部");
    link("4", "2", QDate(2015, 1, 1));
    dept("5", "五部");
    link("5", "4", QDate(2015, 1, 1));
    dept("6", "六部");
    link("6", "2", QDate(2015, 1, 1));
    post("21", "二部经理", "2");
    post("41", "四部经理", "4");
    post("51", "五部经理", "5");

    QWidget window;
    auto* tree = new TreeView(&window);
    Options o;
    o.buildAsShown = true;
    DepartmentTree departments(tree, o);
    departments.InitDepartmentTree();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    tree->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), tree);
    EXPECT_EQ(tree->Count(), 6);
    EXPECT_EQ(tree->BuiltNodes().size(), 3);
    tree->setCurrentItem(tree->BuiltNodeByKey("$1"));
    EXPECT_EQ(tree->BuiltNodeByKey("$2")->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_TRUE(tree->BuiltNodeByKey("$1")->isExpanded());
    EXPECT_EQ(Children(tree->BuiltNodeByKey("$1")), QStringList({"$2|2 二部", "$3|3 三部"}));
    // The nodes now shown hold their children; those wait for their own expand.
    EXPECT_EQ(Children(tree->BuiltNodeByKey("$2")), QStringList({"$4|4 四部", "$6|6 六部"}));
    EXPECT_EQ(tree->BuiltNodeByKey("$5"), nullptr);

    // Asked for by key: five's way down is built, four's brothers in their place.
    Node* five = tree->NodeByKey("$5");
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(Children(tree->BuiltNodeByKey("$2")), QStringList({"$4|4 四部", "$6|6 六部"}));
    EXPECT_EQ(five->parent(), tree->BuiltNodeByKey("$4"));

    // A click lists two's posts after its departments; four's waiting children come before
    // its posts too, which its click lists before it is ever opened.
    EXPECT_TRUE(departments.NodeClick(tree->BuiltNodeByKey("$2")));
    EXPECT_EQ(Children(tree->BuiltNodeByKey("$2")), QStringList({"$4|4 四部", "$6|6 六部", "G21|二部经理 "}));
    EXPECT_TRUE(departments.NodeClick(tree->BuiltNodeByKey("$4")));
    EXPECT_EQ(Children(tree->BuiltNodeByKey("$4")), QStringList({"$5|5 五部", "G41|四部经理 "}));

    // Posts read with the tree and made on expand: a post asked for builds its way.
    TreeView expandTree;
    Options e;
    e.buildAsShown = true;
    e.posts = DepartmentTree::PostNodes::AllOnExpand;
    e.postText = DepartmentTree::PostText::CodeName;
    DepartmentTree onExpand(&expandTree, e);
    QObject::connect(&expandTree, &QTreeWidget::itemExpanded, [&](Node* n) { onExpand.NodeExpand(n); });
    onExpand.InitDepartmentTree();
    Node* post = onExpand.PostNode("G41");
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(Children(expandTree.BuiltNodeByKey("$4")), QStringList({"$5|5 五部", "G41|41 四部经理"}));
    // Five has posts and no departments: it shows it can be opened, and opening shows them.
    Node* fiveToo = expandTree.BuiltNodeByKey("$5");
    EXPECT_EQ(fiveToo->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    fiveToo->setExpanded(true);
    EXPECT_EQ(Children(fiveToo), QStringList({"G51|51 五部经理"}));
    // Two was never opened: its post still waits.
    EXPECT_EQ(Shape(expandTree), QStringList({"$1", "  $2", "    $4", "      $5", "        G51", "      G41", "    $6", "  $3"}));
    // Cleared, the tree holds nothing of the rows it read.
    expandTree.ClearNodes();
    EXPECT_EQ(expandTree.Count(), 0);
    EXPECT_EQ(expandTree.NodeByKey("$5"), nullptr);
}

// A tree read by a window is kept for the next window while a window shows it; once none
// does, only the one read last is kept (a large company's tree is some 25 MB).
TEST_F(DepartmentTreeTest, OnlyTheTreeReadLastIsKeptOnceNoWindowShowsIt)
{
    dept("1", "总部");
    dept("2", "二部");
    link("2", "1", QDate(2015, 1, 1));
    const auto reads = [](const QString& order) {
        TreeView tree;
        Options o;
        o.sortClause = order;
        o.posts = DepartmentTree::PostNodes::None;
        DepartmentTree departments(&tree, o);
        int n = 0;
        Db::SetStatementHook([&](const QString& sql) { n += sql.contains("职能部门new") ? 1 : 0; });
        departments.InitDepartmentTree();
        Db::SetStatementHook({});
        EXPECT_EQ(tree.Count(), 2);
        return n;
    };
    EXPECT_GT(reads(DepartmentTree::SortByCode), 0);
    EXPECT_GT(reads(DepartmentTree::SortBySequence), 0);
    EXPECT_EQ(reads(DepartmentTree::SortBySequence), 0) << "the tree read last was not kept";
    EXPECT_GT(reads(DepartmentTree::SortByCode), 0) << "a tree no window shows was kept beside the last";
    {
        // A window showing one: both are kept while it does.
        TreeView shown;
        Options o;
        o.sortClause = DepartmentTree::SortByCode;
        o.posts = DepartmentTree::PostNodes::None;
        DepartmentTree showing(&shown, o);
        showing.InitDepartmentTree();
        EXPECT_GT(reads(DepartmentTree::SortBySequence), 0);
        EXPECT_EQ(reads(DepartmentTree::SortByCode), 0);
        EXPECT_EQ(reads(DepartmentTree::SortBySequence), 0);
    }
}

// * on a node opens every branch below it, the nodes that wait built, under the busy
// pointer: in a large company it is a long piece of work.
TEST_F(DepartmentTreeTest, AsteriskOpensEveryBranchUnderTheBusyPointer)
{
    dept("1", "总部");
    for (int i = 2; i <= 40; ++i) {
        dept(QString::number(i), QStringLiteral("部门%1").arg(i));
        link(QString::number(i), QString::number(i / 3 > 0 ? i / 3 : 1), QDate(2015, 1, 1));
    }
    QWidget window;
    auto* tree = new TreeView(&window);
    Options o;
    o.buildAsShown = true;
    o.posts = DepartmentTree::PostNodes::None;
    DepartmentTree departments(tree, o);
    departments.InitDepartmentTree();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    tree->setFocus();
    tree->setCurrentItem(tree->BuiltNodeByKey("$1"));
    ASSERT_LT(tree->BuiltNodes().size(), tree->Count());
    QStringList pointer;
    int depth = 0, opened = 0, openedWithTheArrow = 0;
    SetBusyPointerObserver([&](bool up) {
        pointer << (up ? "up" : "down");
        depth += up ? 1 : -1;
    });
    // Every branch opens under it, not only the nodes built for them.
    const auto watch = QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [&](QTreeWidgetItem*) {
        ++opened;
        openedWithTheArrow += depth == 0;
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Asterisk);
    QObject::disconnect(watch);
    SetBusyPointerObserver({});
    ASSERT_FALSE(pointer.isEmpty()) << "no busy pointer";
    ASSERT_GT(opened, 0) << "no branch opened";
    EXPECT_EQ(openedWithTheArrow, 0) << openedWithTheArrow << " of " << opened << " branches opened with the arrow pointer";
    EXPECT_EQ(pointer.first(), "up");
    EXPECT_EQ(pointer.last(), "down");
    EXPECT_EQ(pointer.count("up"), pointer.count("down"));
    EXPECT_EQ(tree->BuiltNodes().size(), tree->Count());
    for (Node* n : tree->BuiltNodes())
        EXPECT_TRUE(n->childCount() == 0 || n->isExpanded()) << TreeView::Key(n).toStdString();
}

namespace {
// The console as a user has it: logged in, the main window shown. Each statement a
// command runs notes the pointer then and whether the main window was painted since the
// command was chosen.
class CommandPointer : public ShellTest {
public:
    struct Seen {
        QString sql;
        int cursor;  // the override cursor's shape, -1 for none
        bool painted;
        bool menuOpen;
    };

protected:
    MDIForm1* loggedIn()
    {
        auto w = start();
        logIn(w, SuperUserName(), SuperUserPassword());
        settle();
        return mainWindow();
    }
    void SetUp() override
    {
        ShellTest::SetUp();
        main = loggedIn();
        ASSERT_TRUE(main);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        qApp->installEventFilter(&paints);
        Db::SetStatementHook([this](const QString& sql) {
            const QCursor* c = QApplication::overrideCursor();
            seen.push_back({sql, c ? int(c->shape()) : -1, paints.count > 0, QApplication::activePopupWidget() != nullptr});
        });
    }
    void TearDown() override
    {
        Db::SetStatementHook({});
        qApp->removeEventFilter(&paints);
        CloseChildWindows();
        settle();
        ShellTest::TearDown();
    }
    void watch()
    {
        // A change of the departments, so the tree is read again rather than reused.
        exec("UPDATE 职能部门new SET 序号 = 序号");
        seen.clear();
        paints.count = 0;
    }
    // The statements seen that read the departments.
    QVector<Seen> departmentReads() const
    {
        QVector<Seen> out;
        for (const Seen& s : seen)
            if (s.sql.contains("职能部门new"))
                out << s;
        return out;
    }
    // Paint events of the main window and what it holds, the menus left out.
    struct Paints : QObject {
        QWidget* window = nullptr;
        int count = 0;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && o->isWidgetType() && !qobject_cast<QMenu*>(o) && window &&
                static_cast<QWidget*>(o)->window() == window)
                ++count;
            return false;
        }
    } paints;
    MDIForm1* main = nullptr;
    QVector<Seen> seen;
};

static QStringList shapes(const QVector<CommandPointer::Seen>& seen)
{
    QStringList out;
    for (const auto& s : seen)
        out << QString::number(s.cursor);
    return out;
}
}  // namespace

// Every command that opens a window runs its statements under the busy pointer, whatever
// pointer its window was designed with, and leaves none behind.
TEST_F(CommandPointer, EveryOpeningRunsUnderTheBusyPointer)
{
    paints.window = main;
    for (const WindowBinding& b : WindowTable()) {
        if (b.command == "押金项目设置")
            continue;  // the main window's own pointer, not the screen's
        QAction* item = main->MenuItem(b.command);
        ASSERT_TRUE(item) << b.command.toStdString();
        watch();
        item->trigger();
        settle();
        for (const Seen& s : seen)
            EXPECT_EQ(s.cursor, int(Qt::WaitCursor)) << b.command.toStdString() << ": " << s.sql.toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << b.command.toStdString();
        CloseChildWindows();
        settle();
    }
}

// Chosen in its menu, a tree window's command closes the menu and paints the main window
// before the tree is read; the tree is read under the busy pointer.
TEST_F(CommandPointer, TheMenuIsGoneAndTheWindowPaintedBeforeTheTreeIsRead)
{
    paints.window = main;
    for (const char* command : {"合同事务处理人设置", "奖金类审批流程设置", "文件紧急程度及处理时限设置", "授权处理项目设置"}) {
        SCOPED_TRACE(command);
        QAction* item = main->MenuItem(command);
        ASSERT_TRUE(item);
        QMenu* menu = nullptr;
        for (QObject* o : item->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o))
                menu = m;
        ASSERT_TRUE(menu);
        main->menuBar()->setActiveAction(menu->menuAction());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        watch();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        settle();
        const QVector<Seen> reads = departmentReads();
        ASSERT_FALSE(reads.isEmpty());
        EXPECT_FALSE(reads.first().menuOpen);
        EXPECT_TRUE(reads.first().painted);
        EXPECT_EQ(shapes(reads), QStringList(reads.size(), QString::number(int(Qt::WaitCursor))));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        CloseChildWindows();
        settle();
    }
}

// The supplier window builds its departments when their page is first chosen: the page is
// painted first and the tree read under the busy pointer.
TEST_F(CommandPointer, TheSupplierDepartmentsPageIsPaintedFirst)
{
    main->MenuItem("供应商设置")->trigger();
    settle();
    Form* w = OpenInstance("frm供应商设置");
    ASSERT_TRUE(w);
    auto* tabs = w->findChild<QTabWidget*>("SSTab1");
    ASSERT_TRUE(tabs);
    paints.window = w->window();
    watch();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(3).center());
    const QVector<Seen> reads = departmentReads();
    ASSERT_FALSE(reads.isEmpty());
    EXPECT_TRUE(reads.first().painted);
    EXPECT_EQ(shapes(reads), QStringList(reads.size(), QString::number(int(Qt::WaitCursor))));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// An opening whose reads fail: its message shows the arrow, and the pointer is back to
// normal after it, on either database.
class FailedOpeningPointer : public CommandPointer, public ::testing::WithParamInterface<Server> {};

TEST_P(FailedOpeningPointer, NoBusyPointerIsLeftBehind)
{
    FailingReads failing(GetParam(), dbPath());
    ASSERT_TRUE(failing.open());
    if (GetParam() == Server::SqlServer) {
        // The console's connection as the server has it.
        delete MDIForm1::instance();
        pointSettingsAtStandIn();
        main = loggedIn();
        ASSERT_TRUE(main);
    }
    for (const char* command : {"合同事务处理人设置", "奖金类审批流程设置", "文件紧急程度及处理时限设置"}) {
        SCOPED_TRACE(command);
        msgs->clear();
        QStringList pointers;
        msgs->whileNextShown([&] {
            const QCursor* c = QApplication::overrideCursor();
            pointers << (c ? QString::number(int(c->shape())) : "none");
        });
        failing.start("职能部门new");
        main->MenuItem(command)->trigger();
        settle();
        failing.stop();
        EXPECT_FALSE(msgs->shown().isEmpty());
        EXPECT_EQ(pointers, QStringList({QString::number(int(Qt::ArrowCursor))}));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        CloseChildWindows();
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(BothServers, FailedOpeningPointer, ::testing::Values(Server::SQLite, Server::SqlServer),
                         [](const auto& info) { return info.param == Server::SQLite ? "SQLite" : "SqlServer"; });
