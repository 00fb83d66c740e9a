#pragma once
// The tree of the active departments that about twenty windows show.
//
// A window owns one DepartmentTree per tree control and only chooses options. The
// defaults are the groups window's tree: shorter codes first, picture 1 for departments,
// post nodes (picture 2, text 岗位名称 + " " + 姓名) added on a department's first click.
//
//   // member:       DepartmentTree departments;
//   // constructor:  (no database there)
//   departments.attach(TreeView2, {});
//   connect(TreeView2, &TreeView::NodeClick, this,
//           [this](Node* n) { Guard([&] { departments.NodeClick(n); }); });
//   // Form_Load:    departments.InitDepartmentTree();   // clear, load, select the first node
//
//   A variant sets fields of DepartmentTree::Options, for instance:
//   DepartmentTree::Options o;
//   o.sortClause = DepartmentTree::SortByDisplayPosition;   // or SortByCode, SortBySequence, any order clause
//   o.posts = DepartmentTree::PostNodes::None;             // departments only
//   departments.attach(TreeView1, o);
//
//   order clause      .sortClause; own select clause (extra columns) .selectClause
//   parent rule       .parentLink = ParentLink::Open (the open link's parent, OpenParentLinkStatement)
//   own statement     .statement = any statement (code, name, parent code first)
//   pictures          .departmentPicture = 2; .childPicture = 2 (non-root nodes only); .images
//   check boxes       .checkboxes = true
//   post nodes        .posts = OnClick (default) / None / AllAtOnce (every post right after
//                     the tree) / AllOnExpand (read right after the tree, built on a department's
//                     first expand: wire itemExpanded to NodeExpand, reach one by PostNode) /
//                     IntoList (+ .postList = List1; entries in postEntries())
//   post statement    .postQuery = CategoriesAndHolder (default) / CategoriesNoHolder / PostsOnly
//   post-node text    .postText = NameHolder (default) / Name / CodeName / CodeNameHolder
//   click test        .clickRule = DepartmentPictureAndEmptyTag (default) / EmptyTag / DollarKeyNotLoaded
//   own keys          .departmentKeyPrefix ("$"), .postKeyPrefix ("G"); AddPostNode for own listings
//   two trees         .twin = TreeView2 (same nodes, same pass)
//   after the load    .clearFirst, .selectFirst, .expandFirstFrom (expand the first node when
//                     the tree holds at least so many), .stripLineBreaks (CR LF out of names)
//   errors            .onError = OnError::SkipSubtree: a failing root's subtree is abandoned
//   A window that neither clears nor selects may call LoadDepartmentTree() itself.
//
// Node key "$" + code, text CodeNameText(code, name); post nodes "G" + post code; a
// department node's tag is "OK" once its posts are loaded. A department is shown only
// when an unbroken chain of active departments leads to it from a root: orphans and
// cycles are left out. A department returned twice (two current parent links on the
// same date) is taken once, under the least parent code. Building is linear in the
// number of departments.
#include "platform/core/PlainHash.h"
#include "platform/db/Db.h"
#include "platform/widgets/TreeView.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class QListWidget;

struct DepartmentTreeRow {
    QString code;        // 职能部门编号
    QString name;        // 职能部门名称
    QString parentCode;  // 上级部门编号 of the current link; empty when there is none
};
// Moved as its bytes: a list of a large company's rows grows without moving each text.
Q_DECLARE_TYPEINFO(DepartmentTreeRow, Q_RELOCATABLE_TYPE);

// A post waiting for its department's first expand, as read: its texts are spans of one
// string kept for all the posts (a string apiece was most of a large company's opening).
struct DepartmentWaitingPost {
    int name, nameSize;  // 岗位名称
    int code, codeSize;  // 岗位代号
    int row;             // its department's row
};
Q_DECLARE_TYPEINFO(DepartmentWaitingPost, Q_PRIMITIVE_TYPE);

// One post listed in a list box instead of the tree; names untrimmed as read.
struct DepartmentPostEntry {
    QString departmentCode;
    QString departmentName;
    QString postCode;
    QString postName;
    QString holderName;
    bool hasHolder = false;  // 姓名 was not Null
};

class DepartmentTree {
public:
    enum class PostNodes {
        None,       // departments only
        OnClick,    // a department's posts become its child nodes on its first click
        AllAtOnce,  // every active post under its department right after the tree
        // As AllAtOnce, but a department's post nodes are built when it is first expanded (or
        // one of them is asked for): a large company's posts are read, not all made nodes.
        AllOnExpand,
        IntoList,   // a click lists the department's posts in postList
    };
    enum class PostQuery {
        CategoriesAndHolder,  // posts whose categories exist, with the holder's 姓名
        CategoriesNoHolder,   // the same without the holder
        PostsOnly,            // 岗位信息new alone
    };
    enum class PostText {
        NameHolder,      // 岗位名称 + " " + 姓名
        Name,            // 岗位名称
        CodeName,        // 岗位代号 + " " + 岗位名称
        CodeNameHolder,  // 岗位代号 + " " + 岗位名称 + " " + 姓名
    };
    enum class ClickRule {
        DepartmentPictureAndEmptyTag,  // the node shows the department picture and has no tag
        EmptyTag,                      // any department node (whatever its picture) without a tag
        DollarKeyNotLoaded,            // the key begins with the department prefix, tag is not "OK"
    };
    enum class OnError {
        Stop,         // the error reaches the caller; nodes added so far stay
        SkipSubtree,  // a failing root's subtree is abandoned and the load goes on; a failing read leaves the tree empty
    };

    static const QString SortByLengthThenCode;  // " order by len(职能部门new.职能部门编号),职能部门new.职能部门编号"
    static const QString SortByCode;            // " order by 职能部门new.职能部门编号"
    static const QString SortBySequence;        // " order by 职能部门new.序号"
    static const QString SortByDisplayPosition; // " order by 显示协调位置"

    // Which link names a department's parent: its latest (the shared statement), or its
    // link without 终止日期 (OpenParentLinkStatement, with the options' order clause).
    enum class ParentLink { Latest, Open };

    struct Options {
        QString sortClause = SortByLengthThenCode;
        ParentLink parentLink = ParentLink::Latest;
        // Replaces the select clause of the shared statement (same three leading columns).
        QString selectClause;
        // A complete statement of the window's own (sort included); its first three columns
        // are code, name and parent code. Overrides sortClause and selectClause.
        QString statement;
        int departmentPicture = 1;
        int childPicture = 0;  // 0: non-root departments show departmentPicture as well
        int postPicture = 2;
        bool checkboxes = false;
        bool clearFirst = true;     // InitDepartmentTree removes every node first
        bool selectFirst = true;    // InitDepartmentTree selects the first node
        int expandFirstFrom = 0;    // expand the first node when the tree holds at least so many; 0 never
        bool stripLineBreaks = false;  // remove CR LF from names
        OnError onError = OnError::Stop;

        PostNodes posts = PostNodes::OnClick;
        PostQuery postQuery = PostQuery::CategoriesAndHolder;
        PostText postText = PostText::NameHolder;
        ClickRule clickRule = ClickRule::DepartmentPictureAndEmptyTag;
        QListWidget* postList = nullptr;  // PostNodes::IntoList

        QString departmentKeyPrefix = QStringLiteral("$");
        QString postKeyPrefix = QStringLiteral("G");

        // The roots are built at the load, the rest as it is seen: a node's children on its
        // first expand, a node asked for by key (NodeByKey, NodeOfDepartment, PostNode) with
        // those above it, every node for the tree's AllNodes. The rows read stay in rows().
        // Not with AllAtOnce posts, which hang under every department at the load.
        bool buildAsShown = false;

        TreeView* twin = nullptr;  // filled with the same department nodes in the same pass
        QList<QIcon> images;       // picture n is images[n - 1]; empty: the built-in pair
    };

    DepartmentTree();
    DepartmentTree(TreeView* tree, Options options);
    ~DepartmentTree();
    DepartmentTree(const DepartmentTree&) = delete;
    DepartmentTree& operator=(const DepartmentTree&) = delete;
    void attach(TreeView* tree, Options options);

    TreeView* tree() const { return tree_; }
    const Options& options() const { return options_; }
    // The rows of the last load, in statement order (duplicates already folded).
    const QVector<DepartmentTreeRow>& rows() const { return rows_; }
    // The statement the load runs.
    QString Statement() const;
    // The shared statement with another order clause and optionally another select clause.
    static QString SharedStatement(const QString& sortClause, const QString& selectClause = QString());
    // The statement of a department's posts; its one parameter is the department code.
    static QString PostStatement(PostQuery query);
    static QString PostListStatement();
    // Parent = the 上级部门编号 of a link without 终止日期; a department without links is a root.
    static QString OpenParentLinkStatement(const QString& sortClause = SortByLengthThenCode);

    // Clears (unless clearFirst is off), loads, selects the first node (unless selectFirst
    // is off) and sets the window's pointer back to the default.
    void InitDepartmentTree();
    // Reads the rows and builds the tree (and the twin), then the posts when AllAtOnce.
    void LoadDepartmentTree();
    // Adds the children of a department, each followed at once by its own subtree.
    void AddChildDepartments(const QString& parentCode);
    // Adds the posts of a department under its node (or into the list) and marks it loaded.
    void 添加岗位信息(const QString& departmentKey);
    // The node click: loads the posts of a department the first time it is clicked.
    // Returns true when it loaded posts.
    bool NodeClick(Node* node);
    // AllOnExpand: builds the post nodes of a department on its first expand. Returns true
    // when it built some.
    bool NodeExpand(Node* node);
    // The node of a post key, built with its department's posts where it was still waiting;
    // nullptr when the tree has no such post.
    Node* PostNode(const QString& key);
    // Every active post under "$" + its 职能部门代号; posts without a department node are skipped.
    // AllOnExpand keeps them for the department's first expand.
    void AddAllPosts();

    // Posts listed by IntoList, in list order.
    const QVector<DepartmentPostEntry>& postEntries() const { return postEntries_; }

    // Adds a post node under a department node with the post picture (own post listings).
    Node* AddPostNode(Node* department, const QString& key, const QString& text);

    // The node a department code stands for, or nullptr.
    Node* NodeOfDepartment(const QString& code) const;
    // The department node of tree (the tree or its twin) showing text, built where it
    // waits; the first in the rows' order, or nullptr.
    Node* DepartmentNodeOfText(TreeView* tree, const QString& text) const;
    // The department code of a department node (its key less the prefix) and its name.
    QString DepartmentCode(const Node* node) const;
    static QString DepartmentName(const Node* node);
    bool IsDepartmentNode(const Node* node) const;
    bool IsPostNode(const Node* node) const;

    // Picture n of the tree's image list (for legends beside the tree).
    QIcon Image(int picture) const;

    // The picture number and the tag of a node.
    static int Picture(const Node* node);
    static void setPicture(Node* node, int picture, const QIcon& icon);
    static QString Tag(const Node* node);
    static void setTag(Node* node, const QString& tag);

    // Drops the trees read lately that no window shows, but the one read last.
    static void ForgetUnusedTrees();

private:
    class WaitingNodes;  // the nodes of one tree that wait (buildAsShown)
    bool buildsAsShown() const;
    void loadAsShown();
    Node* makeNode(TreeView* tree, int row, bool root, bool mainTree);
    void buildChildren(WaitingNodes& waiting, Node* node);
    Node* buildNode(WaitingNodes& waiting, const QString& key);
    int rowOfKey(const QString& key) const;
    std::unique_ptr<WaitingNodes> waiting_, twinWaiting_;
    std::vector<char> reachable_;  // by row: under a root, so shown once built
    int reachableCount_ = 0;

    QVector<DepartmentTreeRow> readRows() const;
    void readPlainly();
    void readOpenLinks(const QHash<PlainKey, int>& capitalised);
    // The row of the department a link names (as the statement's join matches it), -1 for none.
    int rowOfLink(const QString& code, const QHash<PlainKey, int>& capitalised) const;
    bool readsPlainly() const;
    // rows_ and their links: read (readRows or readPlainly, indexCodes, linkChildren), or reused from a load of the same
    // statement in this process while the database holds the same rows.
    void loadRows();
    void indexCodes();
    void linkChildren();
    Node* addDepartment(const QString& parentKey, const DepartmentTreeRow& row, bool root);
    // Bulk building: a department node (and its twin) hung under parent, or put in roots
    // (twinRoots) for the caller to place when parent is null.
    Node* createDepartment(Node* parent, Node* twinParent, const DepartmentTreeRow& row, Node** twinNode,
                           QList<Node*>& roots, QList<Node*>& twinRoots);
    void buildRoot(const DepartmentTreeRow& row, QList<Node*>& roots, QList<Node*>& twinRoots);
    QString postText(const Db::Row& r) const;
    static QString rowText(const Db::Row& r, int column);
    void waitPosts();
    QString postText(const QString& code, const QString& name, const QString& holder) const;

    QPointer<TreeView> tree_;
    Options options_;
    QVector<DepartmentTreeRow> rows_;
    int firstChildOf(const QString& code) const;  // its first child's row, -1 when none
    QHash<PlainKey, int> rowOf_;                    // department code -> its row
    QVector<int> firstChild_, nextChild_;           // by row: first child, next sibling; -1 none
    QHash<PlainKey, int> unlistedFirstChild_;  // a parent code that is no row -> first child
    QVector<DepartmentPostEntry> postEntries_;
    // AllOnExpand: the posts of the departments listed, as read, their texts in one string;
    // by department row, the first of its posts whose nodes wait for its first expand (plus
    // one; 0 for none), and each post's next of the same department (-1 after the last);
    // once a post is asked for, the post of each code.
    using WaitingPost = DepartmentWaitingPost;
    QVector<WaitingPost> waitingPosts_;
    QString waitingTexts_;
    QVector<int> nextWaiting_;
    QVector<int> firstWaiting_;
    int departmentsWaiting_ = 0;
    QHash<PlainKey, int> waitingByCode_;
    bool postsWaitAt(int row) const { return row >= 0 && row < firstWaiting_.size() && firstWaiting_[row] > 0; }
    QString waitingText(int at, int size) const { return waitingTexts_.mid(at, size); }
    mutable QHash<int, QIcon> icons_;
};
