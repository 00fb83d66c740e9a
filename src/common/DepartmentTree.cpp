#include "common/DepartmentTree.h"

#include "common/CodeNameText.h"
#include "platform/core/Errors.h"
#include "platform/program/Shell.h"
#include "platform/widgets/Form.h"

#include <QApplication>
#include <QHash>
#include <QListWidget>
#include <QSqlQuery>
#include <QStyle>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {
constexpr int PictureRole = Qt::UserRole + 201;
constexpr int TagRole = Qt::UserRole + 202;

const QString Loaded = QStringLiteral("OK");

// The shared statement: active departments with the parent of their latest link.
const QString SelectClause =
    QStringLiteral(" select 职能部门new.职能部门编号,职能部门new.职能部门名称,table2.上级部门编号 from 职能部门new left join");
const QString FromClause = QStringLiteral(
    " (select 上级部门new.职能部门编号,上级部门new.上级部门编号 from 上级部门new,"
    " (select 职能部门编号,max(起始日期) as 设置日期 from 上级部门new group by 职能部门编号) as table1"
    " where 上级部门new.职能部门编号 = table1.职能部门编号 and 上级部门new.起始日期 = table1.设置日期) as table2"
    " on 职能部门new.职能部门编号 = table2.职能部门编号 where 职能部门new.终止日期 is null");

const QString PostsWithCategories = QStringLiteral(
    "select 职能部门类别.部门类别名称,职能部门new.职能部门名称 as 部门名称,岗位类别.岗位类别名称,岗位信息new.岗位名称,"
    " 岗位信息new.主要职责 as 岗位职责,岗位信息new.起始日期 as 设置日期,岗位信息new.备注,员工档案.姓名,"
    " 职能部门类别.部门类别代号 , 职能部门new.职能部门编号, 岗位类别.岗位类别编号, 岗位信息new.岗位代号"
    " from 职能部门new inner join 岗位信息new on 职能部门new.职能部门编号 = 岗位信息new.职能部门代号"
    " inner join 职能部门类别 on 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号"
    " inner join 岗位类别 on 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
    " left join 员工档案 on 员工档案.工号 = 岗位信息new.工号"
    " where 职能部门new.职能部门编号 = ?"
    " and 职能部门new.终止日期 is null and 岗位信息new.终止日期 is null order by 岗位信息new.岗位代号");

const QString PostsWithCategoriesNoHolder = QStringLiteral(
    "select 职能部门类别.部门类别名称,职能部门new.职能部门名称 as 部门名称,岗位类别.岗位类别名称,岗位信息new.岗位名称,"
    " 岗位信息new.主要职责 as 岗位职责,岗位信息new.起始日期 as 设置日期,岗位信息new.备注,"
    " 职能部门类别.部门类别代号 , 职能部门new.职能部门编号, 岗位类别.岗位类别编号, 岗位信息new.岗位代号"
    " from 职能部门new inner join 岗位信息new on 职能部门new.职能部门编号 = 岗位信息new.职能部门代号"
    " inner join 职能部门类别 on 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号"
    " inner join 岗位类别 on 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
    " where 职能部门new.职能部门编号 = ?"
    " and 职能部门new.终止日期 is null and 岗位信息new.终止日期 is null order by 岗位信息new.岗位代号");

const QString PostsOfDepartment = QStringLiteral(
    "select 岗位信息new.岗位名称,岗位信息new.岗位代号 from 岗位信息new "
    " where 职能部门代号 = ? and 岗位信息new.终止日期 is null order by 岗位信息new.岗位代号");

const QString PostsForList = QStringLiteral(
    "select 岗位信息new.岗位名称,岗位信息new.起始日期 as 设置日期,员工档案.姓名,职能部门new.职能部门编号, "
    "岗位信息new.岗位代号, 岗位信息new.岗位名称, 职能部门new.职能部门名称"
    " from 职能部门new inner join 岗位信息new on 职能部门new.职能部门编号 = 岗位信息new.职能部门代号"
    " left join 员工档案 on 员工档案.工号 = 岗位信息new.工号"
    " where 职能部门new.职能部门编号 = ?"
    " and 职能部门new.终止日期 is null and 岗位信息new.终止日期 is null"
    " order by len(岗位信息new.岗位代号),岗位信息new.岗位代号");

const QString AllActivePosts = QStringLiteral(
    "Select 岗位信息new.岗位名称, 岗位信息new.岗位代号, 职能部门代号 from 岗位信息new "
    " Where 岗位信息new.终止日期 is null Order by 岗位信息new.岗位代号");
}  // namespace

const QString DepartmentTree::SortByLengthThenCode =
    QStringLiteral(" order by len(职能部门new.职能部门编号),职能部门new.职能部门编号");
const QString DepartmentTree::SortByCode = QStringLiteral(" order by 职能部门new.职能部门编号");
const QString DepartmentTree::SortBySequence = QStringLiteral(" order by 职能部门new.序号");
const QString DepartmentTree::SortByDisplayPosition = QStringLiteral(" order by 显示协调位置");

class DepartmentTree::WaitingNodes : public NodeSource {
public:
    WaitingNodes(DepartmentTree& owner, TreeView* tree, qsizetype rows) : owner(owner), tree(tree), built(rows, 0) {}
    void BuildChildren(Node* node) override { owner.buildChildren(*this, node); }
    Node* BuildNode(const QString& key) override { return owner.buildNode(*this, key); }
    bool Waits(const QString& key) const override
    {
        const int r = owner.rowOfKey(key);
        return r >= 0 && owner.reachable_[r] && !built[r];
    }
    int Waiting() const override { return owner.reachableCount_ - builtCount; }
    Node* NodeShowing(const QString& value) override
    {
        // A department's box holds its CodeNameText, or its code alone.
        const QString code = value.section(QLatin1Char(' '), 0, 0);
        if (code.isEmpty() || !tree)
            return nullptr;
        Node* node = tree->NodeByKey(owner.options_.departmentKeyPrefix + code);
        return node && owner.IsDepartmentNode(node) ? node : nullptr;
    }
    void BuildingMany(const std::function<void()>& build) override
    {
        const BusyPointer busy;
        build();
    }

    DepartmentTree& owner;
    QPointer<TreeView> tree;
    std::vector<char> built;  // by row: its node made in this tree
    int builtCount = 0;
};

DepartmentTree::DepartmentTree() = default;

DepartmentTree::DepartmentTree(TreeView* tree, Options options) { attach(tree, std::move(options)); }

DepartmentTree::~DepartmentTree()
{
    for (WaitingNodes* w : {waiting_.get(), twinWaiting_.get()})
        if (w && w->tree && w->tree->nodeSource() == w)
            w->tree->setNodeSource(nullptr);
    // This window's share of a tree kept for the next window goes with it.
    rows_.clear();
    rowOf_.clear();
    firstChild_.clear();
    nextChild_.clear();
    unlistedFirstChild_.clear();
    ForgetUnusedTrees();
}

void DepartmentTree::attach(TreeView* tree, Options options)
{
    tree_ = tree;
    options_ = std::move(options);
    icons_.clear();
    if (tree_ && options_.checkboxes)
        tree_->setCheckboxes(true);
}

QString DepartmentTree::SharedStatement(const QString& sortClause, const QString& selectClause)
{
    return (selectClause.isEmpty() ? SelectClause : selectClause) + FromClause + sortClause;
}

QString DepartmentTree::PostStatement(PostQuery query)
{
    switch (query) {
    case PostQuery::PostsOnly:
        return PostsOfDepartment;
    case PostQuery::CategoriesNoHolder:
        return PostsWithCategoriesNoHolder;
    case PostQuery::CategoriesAndHolder:
        break;
    }
    return PostsWithCategories;
}

QString DepartmentTree::PostListStatement() { return PostsForList; }

QString DepartmentTree::OpenParentLinkStatement(const QString& sortClause)
{
    return QStringLiteral("Select 职能部门new.职能部门编号,职能部门new.职能部门名称,上级部门编号"
                          " from 职能部门new left join 上级部门new on 职能部门new.职能部门编号=上级部门new.职能部门编号"
                          " where 职能部门new.终止日期 Is Null And 上级部门new.终止日期 Is Null") +
           sortClause;
}

QString DepartmentTree::Statement() const
{
    if (!options_.statement.isEmpty())
        return options_.statement;
    if (options_.parentLink == ParentLink::Open)
        return OpenParentLinkStatement(options_.sortClause);
    return SharedStatement(options_.sortClause, options_.selectClause);
}

QIcon DepartmentTree::Image(int picture) const
{
    if (picture >= 1 && picture <= options_.images.size())
        return options_.images.at(picture - 1);
    if (!qApp)
        return {};
    auto it = icons_.constFind(picture);
    if (it == icons_.constEnd())
        it = icons_.insert(picture, QApplication::style()->standardIcon(picture == 2 ? QStyle::SP_FileIcon
                                                                                    : QStyle::SP_DirIcon));
    return *it;
}

int DepartmentTree::Picture(const Node* node) { return node ? node->data(0, PictureRole).toInt() : 0; }

void DepartmentTree::setPicture(Node* node, int picture, const QIcon& icon)
{
    node->setData(0, PictureRole, picture);
    if (!icon.isNull())
        node->setIcon(0, icon);
}

QString DepartmentTree::Tag(const Node* node) { return node ? node->data(0, TagRole).toString() : QString(); }

void DepartmentTree::setTag(Node* node, const QString& tag)
{
    if (node)
        node->setData(0, TagRole, tag);
}

namespace {
// SQLite's NOCASE: ASCII letters only; a code without capitals is returned as it is.
QString FoldedCode(const QString& code)
{
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t c = code[i].unicode();
        if (c >= u'A' && c <= u'Z') {
            QString out = code;
            for (QChar& ch : out)
                if (ch.unicode() >= u'A' && ch.unicode() <= u'Z')
                    ch = QChar(char16_t(ch.unicode() + 32));
            return out;
        }
    }
    return code;
}

// Text compared as SQLite's BINARY compares it: by UTF-8 bytes, which order as code
// points do; UTF-16 units differ from that only between surrogates and U+E000 and above.
int CompareAsUtf8(const QString& a, const QString& b)
{
    const auto key = [](char16_t c) { return c >= 0xE000 ? c - 0x800 : c >= 0xD800 ? c + 0x2000 : int(c); };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y)
            return key(x) < key(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

const QString AllLinks = QStringLiteral("select 职能部门编号,上级部门编号,起始日期 from 上级部门new");
const QString AllLinksWithEnd = QStringLiteral("select 职能部门编号,上级部门编号,终止日期 from 上级部门new");
const QString ActiveDepartments = QStringLiteral(
    "select 职能部门new.职能部门编号,职能部门new.职能部门名称 from 职能部门new where 职能部门new.终止日期 is null");
}  // namespace

// The shared statement's rows on SQLite, without its join: grouping and joining the links
// there costs SQLite a sort and two indexes of its own per opening, and statistics can
// turn the join quadratic. The departments come in the statement's order (a join adding
// no row for most departments leaves it as it is: SQLite's sort keeps ties in the order
// read), are indexed as indexCodes indexes them, and the links, read plainly, are matched
// to them through that index, each department keeping its latest. A department with two
// latest links gets the least non-empty parent, as indexCodes chooses from the
// statement's two rows. With the open link as the parent (OpenParentLinkStatement) a
// department's parent is that of its link without an end, the least non-empty of several;
// one whose every link has ended is left out, as the statement's join leaves it out.
void DepartmentTree::readPlainly()
{
    rows_.clear();
    Db::Each(ActiveDepartments + options_.sortClause, {}, [&](const Db::Row& r) {
        DepartmentTreeRow row;
        row.code = rowText(r, 0);
        if (row.code.isEmpty())
            return;
        row.name = rowText(r, 1);
        if (options_.stripLineBreaks)
            row.name.remove(QStringLiteral("\r\n"));
        rows_.append(std::move(row));
    });
    indexCodes();
    // The links match as SQLite's NOCASE does. A code without capitals is its own key in
    // rowOf_; the others are found by their folded code here.
    QHash<PlainKey, int> capitalised;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const QString folded = FoldedCode(rows_[i].code);
        if (folded.size() && !folded.isSharedWith(rows_[i].code))
            capitalised.insert({folded}, i);
    }
    if (options_.parentLink == ParentLink::Open) {
        readOpenLinks(capitalised);
        linkChildren();
        return;
    }
    QVector<QString> latest(rows_.size());  // each department's latest date; null: none yet
    Db::Each(AllLinks, {}, [&](const Db::Row& r) {
        // max() passes over a NULL date, and a NULL date equals no latest one.
        if (r.value(0).isNull() || r.value(2).isNull())
            return;
        const int i = rowOfLink(r.value(0).toString(), capitalised);
        if (i < 0)
            return;
        const QString date = r.value(2).toString();
        QString& parent = rows_[i].parentCode;
        const int order = latest[i].isNull() ? 1 : CompareAsUtf8(date, latest[i]);
        if (order > 0) {
            latest[i] = date.isNull() ? QStringLiteral("") : date;
            parent = rowText(r, 1);
        } else if (order == 0 && !r.value(1).isNull()) {
            const QString other = r.value(1).toString();
            if (!other.isEmpty() && (parent.isEmpty() || other < parent))
                parent = other;
        }
    });
    linkChildren();
}

int DepartmentTree::rowOfLink(const QString& code, const QHash<PlainKey, int>& capitalised) const
{
    const QString folded = FoldedCode(code);
    if (auto at = rowOf_.constFind({folded}); at != rowOf_.constEnd())
        return *at;
    return capitalised.isEmpty() ? -1 : capitalised.value({folded}, -1);
}

void DepartmentTree::readOpenLinks(const QHash<PlainKey, int>& capitalised)
{
    enum : char { NoLink, EndedOnly, Open };
    std::vector<char> links(rows_.size(), NoLink);
    Db::Each(AllLinksWithEnd, {}, [&](const Db::Row& r) {
        if (r.value(0).isNull())
            return;
        const int i = rowOfLink(r.value(0).toString(), capitalised);
        if (i < 0)
            return;
        if (!r.value(2).isNull()) {
            if (links[i] == NoLink)
                links[i] = EndedOnly;
            return;
        }
        QString& parent = rows_[i].parentCode;
        const QString other = rowText(r, 1);
        if (links[i] != Open)
            parent = other;
        else if (!other.isEmpty() && (parent.isEmpty() || other < parent))
            parent = other;
        links[i] = Open;
    });
    // A department whose links have all ended is no row of the statement.
    if (std::find(links.begin(), links.end(), EndedOnly) == links.end())
        return;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < rows_.size(); ++i)
        if (links[size_t(i)] != EndedOnly) {
            if (kept != i)
                rows_[kept] = std::move(rows_[i]);
            ++kept;
        }
    rows_.resize(kept);
    indexCodes();
}

bool DepartmentTree::readsPlainly() const
{
    return options_.statement.isEmpty() && options_.selectClause.isEmpty() &&
           Db::DbConnection().dialect() == Db::Dialect::SQLite;
}

// Rows in statement order. A department returned twice (two latest links on one date)
// is kept once, at its first place, under the least non-empty parent code, so the
// choice does not depend on the order in which the database returns the ties.
QVector<DepartmentTreeRow> DepartmentTree::readRows() const
{
    QVector<DepartmentTreeRow> out;
    // Streamed: each row's three columns are taken as it is read; a department read
    // twice is folded by indexCodes, once the number of rows is known.
    Db::Each(Statement(), {}, [&](const Db::Row& r) {
        DepartmentTreeRow row;
        row.code = rowText(r, 0);
        if (row.code.isEmpty())
            return;  // nothing to key it by
        row.name = rowText(r, 1);
        row.parentCode = rowText(r, 2);
        if (options_.stripLineBreaks)
            row.name.remove(QStringLiteral("\r\n"));
        out.append(std::move(row));
    });
    return out;
}

void DepartmentTree::indexCodes()
{
    // One table of codes, sized once, folds a department read twice (its first row kept,
    // under the least parent code) and then finds each department's parent row.
    rowOf_.clear();
    rowOf_.reserve(rows_.size());
    qsizetype kept = 0;
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        const qsizetype before = rowOf_.size();
        int& at = rowOf_[{rows_[i].code}];
        if (rowOf_.size() != before) {
            at = int(kept);
            if (kept != i)
                rows_[kept] = std::move(rows_[i]);
            ++kept;
            continue;
        }
        QString& parent = rows_[at].parentCode;
        const QString& other = rows_[i].parentCode;
        if (!other.isEmpty() && (parent.isEmpty() || other < parent))
            parent = other;
    }
    rows_.resize(kept);
}

void DepartmentTree::linkChildren()
{
    const int kept = int(rows_.size());
    // Each department's children in row order, as lists threaded through the rows; the
    // children of a code that is no department here are kept by that code.
    firstChild_.fill(-1, kept);
    nextChild_.fill(-1, kept);
    QVector<int> lastChild(kept, -1);
    QHash<PlainKey, int> lastUnlisted;
    unlistedFirstChild_.clear();
    for (int i = 0; i < int(kept); ++i) {
        const QString& parentCode = rows_[i].parentCode;
        if (parentCode.isEmpty())
            continue;
        const auto p = rowOf_.constFind({parentCode});
        if (p != rowOf_.constEnd()) {
            (lastChild[*p] < 0 ? firstChild_[*p] : nextChild_[lastChild[*p]]) = i;
            lastChild[*p] = i;
        } else {
            const auto last = lastUnlisted.find({parentCode});
            if (last == lastUnlisted.end()) {
                unlistedFirstChild_.insert({parentCode}, i);
                lastUnlisted.insert({parentCode}, i);
            } else {
                nextChild_[*last] = i;
                *last = i;
            }
        }
    }
}

namespace {
// The rows and links of the trees read lately in this process, each with the statement
// it ran and what the database held then: a window opened later reuses them until a row
// changes, instead of reading and linking a large company again.
struct ReadTree {
    QString statement;
    bool stripLineBreaks = false;
    QByteArray stamp;
    QVector<DepartmentTreeRow> rows;
    QHash<PlainKey, int> rowOf;
    QVector<int> firstChild, nextChild;
    QHash<PlainKey, int> unlistedFirstChild;
};
std::vector<ReadTree>& readTrees()
{
    static std::vector<ReadTree> trees;
    return trees;
}
}  // namespace

// A tree no window shows any more is kept only when it is the one read last: a large
// company's tree is some 25 MB, and the console kept four of them after every window had
// closed, twice the memory of the windows themselves.
void DepartmentTree::ForgetUnusedTrees()
{
    auto& trees = readTrees();
    bool keptOne = false;
    for (auto it = trees.end(); it != trees.begin();) {
        --it;
        if (!it->rows.isDetached())
            continue;  // a window still shows it
        if (!keptOne) {
            keptOne = true;
            continue;
        }
        it = trees.erase(it);
    }
}

void DepartmentTree::loadRows()
{
    // A window's own statement spelled as the shared one is not read as the shared one is.
    const QString statement = (readsPlainly() ? QStringLiteral("plain:") : QString()) + Statement();
    // Taken before the read: a change committed during it makes the next stamp differ.
    const QByteArray stamp = Db::DataStamp();
    auto& trees = readTrees();
    if (!stamp.isEmpty())
        for (auto it = trees.begin(); it != trees.end(); ++it)
            if (it->stamp == stamp && it->statement == statement && it->stripLineBreaks == options_.stripLineBreaks) {
                rows_ = it->rows;
                rowOf_ = it->rowOf;
                firstChild_ = it->firstChild;
                nextChild_ = it->nextChild;
                unlistedFirstChild_ = it->unlistedFirstChild;
                std::rotate(it, it + 1, trees.end());
                return;
            }
    if (readsPlainly()) {
        readPlainly();
    } else {
        rows_ = readRows();
        indexCodes();
        linkChildren();
    }
    if (stamp.isEmpty())
        return;
    // A few at a time (the windows' orders differ), the one used longest ago dropped first;
    // whatever another database state left is of no more use.
    trees.erase(std::remove_if(trees.begin(), trees.end(), [&](const ReadTree& t) { return t.stamp != stamp; }),
                trees.end());
    if (trees.size() >= 4)
        trees.erase(trees.begin());
    trees.push_back({statement, options_.stripLineBreaks, stamp, rows_, rowOf_, firstChild_, nextChild_,
                     unlistedFirstChild_});
}

int DepartmentTree::firstChildOf(const QString& code) const
{
    const auto at = rowOf_.constFind({code});
    if (at != rowOf_.constEnd())
        return firstChild_.at(*at);
    return unlistedFirstChild_.value({code}, -1);
}

Node* DepartmentTree::addDepartment(const QString& parentKey, const DepartmentTreeRow& row, bool root)
{
    const int picture = (!root && options_.childPicture) ? options_.childPicture : options_.departmentPicture;
    const QIcon icon = Image(picture);
    const QString key = options_.departmentKeyPrefix + row.code;
    const QString text = CodeNameText(row.code, row.name);
    Node* node = tree_->Add(parentKey, TreeView::tvwChild, key, text, icon);
    setPicture(node, picture, icon);
    if (options_.twin) {
        Node* copy = options_.twin->Add(parentKey, TreeView::tvwChild, key, text, icon);
        setPicture(copy, picture, icon);
    }
    return node;
}

namespace {
// Visits the departments below code depth first, each before its children, without
// recursion, so a long chain of departments cannot exhaust the stack. visit(row, the
// context its parent's visit returned) returns the context for row's own children.
template <class Context, class Visit>
void walkBelow(const QVector<DepartmentTreeRow>& rows, const QVector<int>& firstChild, const QVector<int>& nextChild,
               int first, Context top, Visit visit)
{
    struct Frame {
        int next;  // the next child to visit, -1 after the last
        Context context;
    };
    std::vector<Frame> stack;
    if (first < 0)
        return;
    stack.push_back({first, top});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < 0) {
            stack.pop_back();
            continue;
        }
        const int at = frame.next;
        frame.next = nextChild.at(at);
        Context below = visit(rows.at(at), frame.context);
        if (firstChild.at(at) >= 0)
            stack.push_back({firstChild.at(at), std::move(below)});
    }
}
}  // namespace

void DepartmentTree::AddChildDepartments(const QString& parentCode)
{
    if (!tree_)
        return;
    // Codes are unique after readRows and a root has no parent, so every department
    // is reached at most once and a cycle is never entered.
    walkBelow(rows_, firstChild_, nextChild_, firstChildOf(parentCode), 0, [this](const DepartmentTreeRow& row, int) {
        addDepartment(options_.departmentKeyPrefix + row.parentCode, row, false);
        return 0;
    });
}

Node* DepartmentTree::createDepartment(Node* parent, Node* twinParent, const DepartmentTreeRow& row, Node** twinNode,
                                       QList<Node*>& roots, QList<Node*>& twinRoots)
{
    const bool root = parent == nullptr;
    const int picture = (!root && options_.childPicture) ? options_.childPicture : options_.departmentPicture;
    const QIcon icon = Image(picture);
    const QString key = options_.departmentKeyPrefix + row.code;
    const QString text = CodeNameText(row.code, row.name);
    // Each node is in its parent or in the caller's list at once, so whatever was built
    // is placed even when a later node fails.
    Node* node = tree_->CreateNode(key, text, icon);
    node->setData(0, PictureRole, picture);  // the icon came with the node
    // A department whose posts wait, without child departments, still shows it can be opened.
    if (departmentsWaiting_ > 0 && postsWaitAt(rowOf_.value({row.code}, -1)) && firstChildOf(row.code) < 0)
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (root)
        roots.append(node);
    else
        parent->addChild(node);
    *twinNode = nullptr;
    if (options_.twin) {
        Node* copy = options_.twin->CreateNode(key, text, icon);
        copy->setData(0, PictureRole, picture);
        if (root)
            twinRoots.append(copy);
        else if (twinParent)
            twinParent->addChild(copy);
        *twinNode = copy;
    }
    return node;
}

void DepartmentTree::buildRoot(const DepartmentTreeRow& row, QList<Node*>& roots, QList<Node*>& twinRoots)
{
    using Pair = std::pair<Node*, Node*>;  // a department's node and its twin
    Node* twinRoot = nullptr;
    Node* root = createDepartment(nullptr, nullptr, row, &twinRoot, roots, twinRoots);
    walkBelow(rows_, firstChild_, nextChild_, firstChildOf(row.code), Pair(root, twinRoot), [&](const DepartmentTreeRow& child, const Pair& parent) {
        Node* twin = nullptr;
        Node* node = createDepartment(parent.first, parent.second, child, &twin, roots, twinRoots);
        return Pair(node, twin);
    });
}

bool DepartmentTree::buildsAsShown() const { return options_.buildAsShown && options_.posts != PostNodes::AllAtOnce; }

int DepartmentTree::rowOfKey(const QString& key) const
{
    if (!key.startsWith(options_.departmentKeyPrefix))
        return -1;
    return rowOf_.value({key.mid(options_.departmentKeyPrefix.size())}, -1);
}

Node* DepartmentTree::makeNode(TreeView* tree, int row, bool root, bool mainTree)
{
    const DepartmentTreeRow& r = rows_.at(row);
    const int picture = (!root && options_.childPicture) ? options_.childPicture : options_.departmentPicture;
    Node* node = tree->CreateNode(options_.departmentKeyPrefix + r.code, CodeNameText(r.code, r.name), Image(picture));
    node->setData(0, PictureRole, picture);  // the icon came with the node
    if (firstChild_.at(row) >= 0)
        TreeView::MarkWaiting(node);
    else if (mainTree && postsWaitAt(row))
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}

void DepartmentTree::buildChildren(WaitingNodes& waiting, Node* node)
{
    const int row = rowOfKey(TreeView::Key(node));
    if (row < 0 || !waiting.tree)
        return;
    const bool mainTree = &waiting == waiting_.get();
    QList<Node*> children;
    // What was made is placed even when a later node fails.
    struct Place {
        Node* parent;
        QList<Node*>& nodes;
        ~Place() { parent->addChildren(nodes); }
    } place{node, children};
    for (int c = firstChild_.at(row); c >= 0; c = nextChild_.at(c)) {
        if (waiting.built[c])
            continue;
        try {
            children.append(makeNode(waiting.tree, c, false, mainTree));
        } catch (const AppError&) {
            if (options_.onError != OnError::SkipSubtree)
                throw;
            continue;  // its subtree is abandoned
        }
        waiting.built[c] = 1;
        ++waiting.builtCount;
    }
}

Node* DepartmentTree::buildNode(WaitingNodes& waiting, const QString& key)
{
    int row = rowOfKey(key);
    if (row < 0 || !reachable_[row] || waiting.built[row] || !waiting.tree)
        return nullptr;
    // Up to the nearest department built, then its children down the way back.
    std::vector<int> way;
    while (row >= 0 && !waiting.built[row]) {
        way.push_back(row);
        row = rowOf_.value({rows_.at(row).parentCode}, -1);
    }
    if (row < 0)
        return nullptr;
    Node* node = waiting.tree->BuiltNodeByKey(options_.departmentKeyPrefix + rows_.at(row).code);
    for (auto it = way.rbegin(); node && it != way.rend(); ++it) {
        waiting.tree->BuildWaitingChildren(node);
        node = waiting.tree->BuiltNodeByKey(options_.departmentKeyPrefix + rows_.at(*it).code);
    }
    return node;
}

void DepartmentTree::loadAsShown()
{
    // Which rows hang under a root: those are the nodes that wait.
    reachable_.assign(rows_.size(), 0);
    reachableCount_ = 0;
    for (int i = 0; i < int(rows_.size()); ++i) {
        if (!rows_[i].parentCode.isEmpty())
            continue;
        reachable_[i] = 1;
        ++reachableCount_;
        walkBelow(rows_, firstChild_, nextChild_, firstChild_[i], 0, [this](const DepartmentTreeRow& row, int) {
            reachable_[rowOf_.value({row.code})] = 1;
            ++reachableCount_;
            return 0;
        });
    }
    waiting_ = std::make_unique<WaitingNodes>(*this, tree_, rows_.size());
    if (options_.twin)
        twinWaiting_ = std::make_unique<WaitingNodes>(*this, options_.twin, rows_.size());
    const bool skipping = options_.onError == OnError::SkipSubtree;
    for (WaitingNodes* w : {waiting_.get(), twinWaiting_.get()}) {
        if (!w)
            continue;
        QList<Node*> roots;
        struct Place {
            TreeView* tree;
            QList<Node*>& nodes;
            ~Place() { tree->AddTopLevelNodes(nodes); }
        } place{w->tree, roots};
        for (int i = 0; i < int(rows_.size()); ++i) {
            if (!rows_[i].parentCode.isEmpty())
                continue;
            try {
                roots.append(makeNode(w->tree, i, true, w == waiting_.get()));
            } catch (const AppError&) {
                if (!skipping)
                    throw;
                continue;
            }
            w->built[i] = 1;
            ++w->builtCount;
        }
        w->tree->setNodeSource(w);
        // The roots shown hold their children; the children's own wait for their expand.
        for (Node* root : std::as_const(roots))
            w->tree->BuildWaitingChildren(root);
    }
}

void DepartmentTree::LoadDepartmentTree()
{
    if (!tree_)
        return;
    // A large company takes a while: the window is painted first (its frame, the page
    // chosen) and the pointer says the console is at work until the tree is there.
    const BusyPointer busy(tree_);
    const bool skipping = options_.onError == OnError::SkipSubtree;
    for (WaitingNodes* w : {waiting_.get(), twinWaiting_.get()})
        if (w && w->tree && w->tree->nodeSource() == w)
            w->tree->setNodeSource(nullptr);
    waiting_.reset();
    twinWaiting_.reset();
    reachable_.clear();
    reachableCount_ = 0;
    rows_.clear();
    rowOf_.clear();
    firstChild_.clear();
    nextChild_.clear();
    unlistedFirstChild_.clear();
    waitingPosts_.clear();
    waitingTexts_.clear();
    nextWaiting_.clear();
    firstWaiting_.clear();
    departmentsWaiting_ = 0;
    waitingByCode_.clear();
    if (skipping) {
        try {
            loadRows();
        } catch (const AppError& e) {
            // A lost connection is told: an empty tree alone would not say why.
            if (IsConnectionFailure(e.cause()))
                throw;
            return;
        }
    } else {
        loadRows();
    }
    if (buildsAsShown()) {
        if (options_.posts == PostNodes::AllOnExpand &&
            std::any_of(rows_.cbegin(), rows_.cend(), [](const DepartmentTreeRow& r) { return r.parentCode.isEmpty(); }))
            AddAllPosts();
        loadAsShown();
        if (options_.expandFirstFrom > 0 && tree_->Count() >= options_.expandFirstFrom && tree_->topLevelItemCount() > 0)
            tree_->topLevelItem(0)->setExpanded(true);
        return;
    }
    // The nodes are built apart from the tree and placed in one pass at the end (and on
    // a failure, with what was built so far), so the tree is not told of every node.
    tree_->ReserveKeys(rows_.size());
    if (options_.twin)
        options_.twin->ReserveKeys(rows_.size());
    QList<Node*> roots, twinRoots;
    const auto place = [&] {
        tree_->AddTopLevelNodes(roots);
        if (options_.twin)
            options_.twin->AddTopLevelNodes(twinRoots);
    };
    int departments = 0;
    try {
        // Posts waiting for their department's expand are read before its node is made, so
        // the node shows at once that it can be opened; read only for a tree with a root.
        if (options_.posts == PostNodes::AllOnExpand &&
            std::any_of(rows_.cbegin(), rows_.cend(), [](const DepartmentTreeRow& r) { return r.parentCode.isEmpty(); }))
            AddAllPosts();
        for (const DepartmentTreeRow& row : std::as_const(rows_)) {
            if (!row.parentCode.isEmpty())
                continue;
            if (skipping) {
                try {
                    buildRoot(row, roots, twinRoots);
                } catch (const AppError&) {
                }
            } else {
                buildRoot(row, roots, twinRoots);
            }
        }
        departments = tree_->Count();
        // The posts hang under the department nodes before these are placed.
        if (options_.posts == PostNodes::AllAtOnce && departments > 0)
            AddAllPosts();
    } catch (...) {
        place();
        throw;
    }
    place();
    if (options_.expandFirstFrom > 0 && departments >= options_.expandFirstFrom && tree_->topLevelItemCount() > 0)
        tree_->topLevelItem(0)->setExpanded(true);
}

void DepartmentTree::InitDepartmentTree()
{
    if (!tree_)
        return;
    if (options_.clearFirst) {
        tree_->ClearNodes();
        if (options_.twin)
            options_.twin->ClearNodes();
    }
    LoadDepartmentTree();
    if (options_.selectFirst && tree_->topLevelItemCount() > 0)
        tree_->setSelectedItem(tree_->topLevelItem(0));
    for (QWidget* w = tree_; w; w = w->parentWidget())
        if (auto* form = dynamic_cast<Form*>(w)) {
            form->unsetCursor();
            break;
        }
}

QString DepartmentTree::postText(const Db::Row& r) const
{
    return postText(Db::Text(r, QStringLiteral("岗位代号")), Db::Text(r, QStringLiteral("岗位名称")),
                    r.contains(QStringLiteral("姓名")) ? Db::Text(r, QStringLiteral("姓名")) : QString());
}

QString DepartmentTree::postText(const QString& code, const QString& name, const QString& holder) const
{
    switch (options_.postText) {
    case PostText::NameHolder:
        return name + QLatin1Char(' ') + holder;
    case PostText::Name:
        return name;
    case PostText::CodeName:
        return code + QLatin1Char(' ') + name;
    case PostText::CodeNameHolder:
        return code + QLatin1Char(' ') + name + QLatin1Char(' ') + holder;
    }
    return name;
}

Node* DepartmentTree::AddPostNode(Node* department, const QString& key, const QString& text)
{
    // The child departments come before the posts, as in a tree built whole.
    tree_->BuildWaitingChildren(department);
    const QIcon icon = Image(options_.postPicture);
    Node* node = tree_->Add(department, TreeView::tvwChild, key, text, icon);
    node->setData(0, PictureRole, options_.postPicture);  // the icon came with the node
    return node;
}

void DepartmentTree::添加岗位信息(const QString& departmentKey)
{
    if (!tree_)
        return;
    const QString code = departmentKey.mid(options_.departmentKeyPrefix.size());

    if (options_.posts == PostNodes::IntoList) {
        // Emptied first: a failed read lists no posts of the department chosen before.
        postEntries_.clear();
        if (options_.postList)
            options_.postList->clear();
        const QVector<Db::Row> records = Db::Query(PostListStatement(), {code});
        for (const Db::Row& r : records) {
            DepartmentPostEntry e;
            e.departmentCode = Db::Text(r, QStringLiteral("职能部门编号"));
            e.departmentName = Db::Text(r, QStringLiteral("职能部门名称"));
            e.postCode = Db::Text(r, QStringLiteral("岗位代号"));
            e.postName = Db::Text(r, QStringLiteral("岗位名称"));
            e.hasHolder = !Db::IsNull(r, QStringLiteral("姓名"));
            e.holderName = Db::Text(r, QStringLiteral("姓名"));
            QString text = e.departmentName.trimmed() + QLatin1Char(' ') + e.postName.trimmed() + QLatin1Char(' ');
            if (e.hasHolder)
                text += QLatin1Char('[') + e.holderName + QLatin1Char(']');
            if (options_.postList)
                options_.postList->addItem(text);
            postEntries_.append(e);
        }
        return;
    }

    Node* department = tree_->NodeByKey(departmentKey);
    if (!department)
        throw AppError(35601, QStringLiteral("找不到元素"));
    const QVector<Db::Row> records = Db::Query(PostStatement(options_.postQuery), {code});
    for (const Db::Row& r : records) {
        const QString key = options_.postKeyPrefix + Db::Text(r, QStringLiteral("岗位代号"));
        if (tree_->HasKey(key))
            continue;  // a post returned twice (two holders under one staff number) shows once
        AddPostNode(department, key, postText(r));
    }
    setTag(department, Loaded);
}

bool DepartmentTree::NodeClick(Node* node)
{
    if (!tree_ || !node)
        return false;
    const QString key = TreeView::Key(node);
    switch (options_.posts) {
    case PostNodes::None:
    case PostNodes::AllAtOnce:
    case PostNodes::AllOnExpand:
        return false;
    case PostNodes::IntoList:
        if (!IsDepartmentNode(node))
            return false;
        添加岗位信息(key);
        return true;
    case PostNodes::OnClick:
        break;
    }
    switch (options_.clickRule) {
    case ClickRule::DepartmentPictureAndEmptyTag:
        if (!IsDepartmentNode(node) || !Tag(node).isEmpty())
            return false;
        break;
    case ClickRule::EmptyTag:
        // A post node has an empty tag too; its key names no department to list.
        if (!key.startsWith(options_.departmentKeyPrefix) || !Tag(node).isEmpty())
            return false;
        break;
    case ClickRule::DollarKeyNotLoaded:
        if (!key.startsWith(options_.departmentKeyPrefix) || Tag(node) == Loaded)
            return false;
        break;
    }
    const bool ticked = tree_->Checkboxes() && TreeView::Checked(node);
    if (tree_->Checkboxes())
        tree_->setChecked(node, false);
    try {
        添加岗位信息(key);
    } catch (...) {
        // Nothing was loaded: the tick shows what it showed.
        if (ticked)
            tree_->setChecked(node, true);
        throw;
    }
    return true;
}

void DepartmentTree::AddAllPosts()
{
    if (!tree_)
        return;
    // The statement's columns by position: 岗位名称, 岗位代号, 职能部门代号 (no holder).
    if (options_.posts == PostNodes::AllOnExpand) {
        // Kept as spans of one string: a large company's posts wait without a string apiece.
        // A post of a department the tree does not list has no node to wait for.
        QVector<WaitingPost> posts;
        QString texts;
        QString department;
        int row = -1;
        bool looked = false;
        try {
            Db::Each(AllActivePosts, {}, [&](const Db::Row& r) {
                // Posts of one department read one after another share its lookup.
                if (!looked || !r.textIs(2, department)) {
                    looked = true;
                    department = rowText(r, 2);
                    row = rowOf_.value({department}, -1);
                }
                if (row < 0)
                    return;
                WaitingPost post;
                post.name = int(texts.size());
                r.appendText(0, texts);
                post.nameSize = int(texts.size()) - post.name;
                post.code = int(texts.size());
                r.appendText(1, texts);
                post.codeSize = int(texts.size()) - post.code;
                post.row = row;
                posts.append(post);
            });
        } catch (const AppError&) {
            return;  // the departments stay without posts
        }
        waitingPosts_ = std::move(posts);
        waitingTexts_ = std::move(texts);
        waitPosts();
        return;
    }
    QVector<Db::Row> records;
    try {
        records = Db::Query(AllActivePosts);
    } catch (const AppError&) {
        return;  // the departments stay without posts
    }
    tree_->ReserveKeys(records.size());
    for (const Db::Row& r : records) {
        Node* department = tree_->NodeByKey(options_.departmentKeyPrefix + rowText(r, 2));
        const QString code = rowText(r, 1);
        const QString key = options_.postKeyPrefix + code;
        if (!department || tree_->HasKey(key))
            continue;
        AddPostNode(department, key, postText(code, rowText(r, 0), QString()));
    }
}

QString DepartmentTree::rowText(const Db::Row& r, int column)
{
    // Straight from the statement into the string, without the value a row would keep.
    return r.text(column);
}

void DepartmentTree::waitPosts()
{
    // Only chained by department here (each department's first row, each row's next, in
    // the order read): the nodes, their keys and texts wait for the department's expand.
    nextWaiting_.resize(waitingPosts_.size());
    firstWaiting_.fill(0, rows_.size());
    departmentsWaiting_ = 0;
    for (int i = int(waitingPosts_.size()) - 1; i >= 0; --i) {
        // Stored one up, so that a department met for the first time (0) has none after it.
        int& first = firstWaiting_[waitingPosts_[i].row];
        departmentsWaiting_ += first == 0 ? 1 : 0;
        nextWaiting_[i] = first - 1;
        first = i + 1;
    }
}

bool DepartmentTree::NodeExpand(Node* node)
{
    if (!tree_ || !IsDepartmentNode(node))
        return false;
    tree_->BuildWaitingChildren(node);
    if (departmentsWaiting_ == 0)
        return false;
    const int row = rowOf_.value({DepartmentCode(node)}, -1);
    if (!postsWaitAt(row))
        return false;
    int i = std::exchange(firstWaiting_[row], 0) - 1;
    --departmentsWaiting_;
    // In post code order, as read; a key taken already (a post code stored twice) is skipped.
    for (; i >= 0; i = nextWaiting_.at(i)) {
        const WaitingPost& post = waitingPosts_.at(i);
        const QString code = waitingText(post.code, post.codeSize);
        const QString key = options_.postKeyPrefix + code;
        if (!tree_->HasKey(key))
            AddPostNode(node, key, postText(code, waitingText(post.name, post.nameSize), QString()));
    }
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return true;
}

Node* DepartmentTree::PostNode(const QString& key)
{
    if (!tree_)
        return nullptr;
    if (Node* node = tree_->NodeByKey(key))
        return node;
    if (departmentsWaiting_ == 0 || !key.startsWith(options_.postKeyPrefix))
        return nullptr;
    // Which department a waiting post hangs under is looked up only when a post is asked for.
    if (waitingByCode_.isEmpty()) {
        waitingByCode_.reserve(waitingPosts_.size());
        for (int i = 0; i < waitingPosts_.size(); ++i)
            waitingByCode_.insert({waitingText(waitingPosts_[i].code, waitingPosts_[i].codeSize)}, i);
    }
    const auto at = waitingByCode_.constFind({key.mid(options_.postKeyPrefix.size())});
    if (at == waitingByCode_.constEnd())
        return nullptr;
    NodeExpand(NodeOfDepartment(rows_.at(waitingPosts_.at(*at).row).code));
    return tree_->NodeByKey(key);
}

Node* DepartmentTree::NodeOfDepartment(const QString& code) const
{
    return tree_ ? tree_->NodeByKey(options_.departmentKeyPrefix + code) : nullptr;
}

Node* DepartmentTree::DepartmentNodeOfText(TreeView* tree, const QString& text) const
{
    if (!tree)
        return nullptr;
    for (const DepartmentTreeRow& row : rows_)
        if (text.startsWith(row.code) && CodeNameText(row.code, row.name) == text)
            if (Node* node = tree->NodeByKey(options_.departmentKeyPrefix + row.code))
                return node;
    return nullptr;
}

QString DepartmentTree::DepartmentCode(const Node* node) const
{
    return TreeView::Key(node).mid(options_.departmentKeyPrefix.size());
}

QString DepartmentTree::DepartmentName(const Node* node) { return NameOf(TreeView::NodeText(node)); }

bool DepartmentTree::IsDepartmentNode(const Node* node) const
{
    if (!node || !TreeView::Key(node).startsWith(options_.departmentKeyPrefix))
        return false;
    const int p = Picture(node);
    return p == options_.departmentPicture || (options_.childPicture && p == options_.childPicture);
}

bool DepartmentTree::IsPostNode(const Node* node) const
{
    return node && TreeView::Key(node).startsWith(options_.postKeyPrefix) && !IsDepartmentNode(node);
}
