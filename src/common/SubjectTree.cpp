/*
 * Reads the chart of accounts and shows it in a TreeView, one node per subject, with each node
 * keeping its picture number in a custom data role. ReadSubjects streams the rows into SubjectRow
 * values, and Build turns them into nodes in linear time. LoadSubjectTree and
 * LoadActiveSubjectTree join the two. RefreshActiveSubject patches one subject in a built tree by
 * the same placement rules, and LoadSubjectTreeByParent is a depth-first variant that leaves
 * orphans out.
 */
#include "common/SubjectTree.h"

#include "common/CodeNameText.h"
#include "platform/db/Db.h"

#include <QApplication>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <algorithm>
#include <vector>

namespace {
// The role in which each node keeps its picture number, read back by Picture.
constexpr int PictureRole = Qt::UserRole + 211;
}

const QString SubjectTree::AllSubjects =
    QStringLiteral(" select * from 财务科目 order by len(科目代号),科目代号");
const QString SubjectTree::ActiveSubjects =
    QStringLiteral(" select * from 财务科目 where 终止日期 is null order by len(科目代号),科目代号");

const QString SubjectTree::AllSubjectsByParent =
    QStringLiteral(" Select * from 财务科目 order by len(科目代号),科目代号");

// Active subjects, picture 2, with the tree emptied first.
SubjectTree::Options SubjectTree::ActiveOptions()
{
    Options o;
    o.picture = 2;
    o.clearFirst = true;
    o.statement = ActiveSubjects;
    return o;
}

QIcon SubjectTree::Image(int picture)
{
    // Without an application object there is no style to draw from, so the icon is null.
    if (!qApp)
        return {};
    return QApplication::style()->standardIcon(picture == 2 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon);
}

// Drops the leading "$" that KeyOf adds.
QString SubjectTree::CodeOf(const Node* node) { return TreeView::Key(node).mid(1); }

Node* SubjectTree::NodeOfCode(const TreeView* tree, const QString& code)
{
    return tree ? tree->NodeByKey(KeyOf(code)) : nullptr;
}

int SubjectTree::Picture(const Node* node) { return node ? node->data(0, PictureRole).toInt() : 0; }

QVector<SubjectRow> SubjectTree::ReadSubjects(const QString& statement)
{
    // Streamed: only the three columns the tree needs are taken from each row.
    QVector<SubjectRow> out;
    // Column positions are looked up by name on the first row only. A statement without a parent
    // column leaves every parentCode empty, so every subject becomes a root.
    int code = -1, name = -1, parent = -1;
    Db::Each(statement, {}, [&](const Db::Row& q) {
        if (code < 0) {
            code = q.indexOf(QStringLiteral("科目代号"));
            name = q.indexOf(QStringLiteral("科目名称"));
            parent = q.indexOf(QStringLiteral("上级科目代号"));
        }
        SubjectRow row;
        row.code = q.value(code).toString();
        row.name = q.value(name).toString();
        if (parent >= 0)
            row.parentCode = q.value(parent).toString();
        out.append(std::move(row));
    });
    return out;
}

void SubjectTree::Build(TreeView* tree, const QVector<SubjectRow>& rows, const Options& options)
{
    if (!tree)
        return;
    // A given image replaces the built-in picture, but the nodes still carry options.picture.
    const QIcon icon = options.image.isNull() ? Image(options.picture) : options.image;

    // The nodes in statement order; a code read twice (or already in the tree) is taken once.
    std::vector<Node*> nodes;
    std::vector<int> rowOf;
    nodes.reserve(rows.size());
    rowOf.reserve(rows.size());
    QHash<QString, int> index;
    index.reserve(rows.size());
    tree->ReserveKeys(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const SubjectRow& r = rows.at(i);
        const QString key = KeyOf(r.code);
        // Only the first row of a code makes a node. A code already in the tree, as in a load
        // without clearFirst, is skipped, and the rows under it then become roots.
        if (index.contains(r.code) || tree->HasKey(key))
            continue;
        Node* n = tree->CreateNode(key, CodeNameText(r.code, r.name), icon);
        n->setData(0, PictureRole, options.picture);
        // index maps a code to its node position, and rowOf maps that position back to its row for
        // the parent code.
        index.insert(r.code, int(nodes.size()));
        nodes.push_back(n);
        rowOf.push_back(i);
    }

    // Parent of each node; -1 for a root or a parent that is not read.
    const int n = int(nodes.size());
    std::vector<int> parent(n, -1);
    std::vector<std::vector<int>> children(n);
    for (int i = 0; i < n; ++i) {
        const QString& p = rows.at(rowOf[i]).parentCode;
        if (p.isEmpty())
            continue;
        const auto it = index.constFind(p);
        // A parent that was not read, or a code naming itself as parent, leaves the node a root.
        if (it != index.constEnd() && *it != i) {
            parent[i] = *it;
            children[*it].push_back(i);
        }
    }

    // Every node reachable from a root gets placed; a node only reachable through a
    // cycle becomes a root itself (the first of its cycle in statement order).
    std::vector<char> placed(n, 0);
    std::vector<int> roots;
    std::vector<int> stack;
    // Marks a root and everything below it using an explicit stack, so a deep chart does not
    // recurse.
    auto placeFrom = [&](int root) {
        placed[root] = 1;
        stack.push_back(root);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            for (int c : children[at])
                if (!placed[c]) {
                    placed[c] = 1;
                    stack.push_back(c);
                }
        }
    };
    for (int i = 0; i < n; ++i)
        if (parent[i] < 0) {
            roots.push_back(i);
            placeFrom(i);
        }
    // The second pass runs in statement order. The first unplaced node of a cycle becomes a root,
    // which cuts the cycle, and placing from it reaches the rest. For A and B naming each other, A
    // becomes a root and B hangs under it.
    for (int i = 0; i < n; ++i)
        if (!placed[i]) {
            parent[i] = -1;
            roots.push_back(i);
            placeFrom(i);
        }
    // Roots found in the second pass are put back into statement order among the others.
    std::sort(roots.begin(), roots.end());

    // Children in statement order, then the roots in one pass.
    for (int i = 0; i < n; ++i)
        if (parent[i] >= 0)
            nodes[parent[i]]->addChild(nodes[i]);
    QList<Node*> top;
    top.reserve(int(roots.size()));
    for (int r : roots)
        top.append(nodes[r]);
    tree->AddTopLevelNodes(top);
    // Both tests are needed. With A and B naming each other, children of B still lists A, but A
    // became a root, so B has no child to expand.
    if (!options.collapseParents)
        for (int i = 0; i < n; ++i)
            if (!children[i].empty() && nodes[i]->childCount() > 0)
                tree->ExpandNode(nodes[i]);
}

void SubjectTree::LoadSubjectTree(TreeView* tree, const Options& options)
{
    if (!tree)
        return;
    if (options.clearFirst)
        tree->ClearNodes();
    // An empty statement means AllSubjects.
    Build(tree, ReadSubjects(options.statement.isEmpty() ? AllSubjects : options.statement), options);
}

namespace {
// Siblings keep the statement's order: shorter codes first, then by code.
bool comesBefore(const QString& a, const QString& b)
{
    // Matches the statement's order of len(科目代号) then 科目代号: "12" comes before "101" because it is
    // shorter, and codes of equal length compare whatever their case.
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

void placeInOrder(TreeView* tree, Node* parent, Node* node)
{
    const QString code = SubjectTree::CodeOf(node);
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    // Inserted before the first sibling it comes before, or last; this relies on the siblings
    // already being in order.
    int at = count;
    for (int i = 0; i < count; ++i) {
        const Node* sibling = parent ? parent->child(i) : tree->topLevelItem(i);
        if (comesBefore(code, SubjectTree::CodeOf(sibling))) {
            at = i;
            break;
        }
    }
    if (parent)
        parent->insertChild(at, node);
    else
        tree->insertTopLevelItem(at, node);
}

Node* detach(TreeView* tree, Node* node)
{
    // Takes the node out of its parent or out of the top level without deleting it, and its
    // children stay with it.
    if (Node* p = node->parent())
        return p->takeChild(p->indexOfChild(node));
    return tree->takeTopLevelItem(tree->indexOfTopLevelItem(node));
}

bool isAncestorOrSelf(const Node* maybe, const Node* node)
{
    // Walks up from node: true when maybe is node itself or one of its parents.
    for (const Node* n = node; n; n = n->parent())
        if (n == maybe)
            return true;
    return false;
}
}  // namespace

void SubjectTree::RefreshActiveSubject(TreeView* tree, const QString& code, const Options& options)
{
    if (!tree || code.isEmpty())
        return;
    // Finds the subject only if it has no 终止日期; no row means it was deleted or ended.
    const QVector<Db::Row> rows = Db::Query(
        QStringLiteral("select 科目代号, 科目名称, 上级科目代号 from 财务科目 where 科目代号 = ? and 终止日期 is null"), {code});
    Node* node = NodeOfCode(tree, code);
    if (rows.isEmpty()) {
        if (!node)
            return;
        // Its children stay shown, at the top level, as a reload shows subjects whose parent is gone.
        while (node->childCount() > 0)
            placeInOrder(tree, nullptr, node->takeChild(0));
        // Removed only after its children have been moved out to the top level.
        tree->Remove(node);
        return;
    }
    const Db::Row& r = rows.first();
    const QString text = CodeNameText(Db::Text(r, QStringLiteral("科目代号")), Db::Text(r, QStringLiteral("科目名称")));
    const QString parentCode = Db::Text(r, QStringLiteral("上级科目代号"));
    // A parent not in the tree leaves the subject at the top level, as Build does for a parent it
    // did not read.
    Node* parent = parentCode.isEmpty() ? nullptr : NodeOfCode(tree, parentCode);
    // Hanging the node under its own descendant would make a cycle, e.g. A moved under B while B
    // sits under A.
    if (parent && isAncestorOrSelf(node, parent))
        parent = nullptr;  // a cycle: shown at the top level
    if (node) {
        tree->setNodeText(node, text);
        if (node->parent() != parent) {
            // The current item is noted before the detach and set again afterwards, so a move
            // keeps the user's place.
            const bool current = tree->currentItem() == node;
            placeInOrder(tree, parent, detach(tree, node));
            if (current)
                tree->setCurrentItem(node);
        }
        return;
    }
    const QIcon icon = options.image.isNull() ? Image(options.picture) : options.image;
    node = tree->CreateNode(KeyOf(code), text, icon);
    node->setData(0, PictureRole, options.picture);
    placeInOrder(tree, parent, node);
    // Subjects shown at the top level for want of this parent now hang under it.
    for (const Db::Row& c : Db::Query(
             QStringLiteral("select 科目代号 from 财务科目 where 上级科目代号 = ? and 终止日期 is null order by len(科目代号),科目代号"),
             {code})) {
        // Only top-level nodes are taken in. A child already under another parent stays where it
        // is, and the new node's own ancestors are never moved under it.
        Node* child = NodeOfCode(tree, Db::Text(c, QStringLiteral("科目代号")));
        if (child && !child->parent() && child != node && !isAncestorOrSelf(child, node))
            placeInOrder(tree, node, detach(tree, child));
    }
}

void SubjectTree::LoadActiveSubjectTree(TreeView* tree, Options options)
{
    // The caller's picture and image are kept; the statement falls back to the active subjects,
    // and the tree is always emptied.
    if (options.statement.isEmpty())
        options.statement = ActiveSubjects;
    options.clearFirst = true;
    LoadSubjectTree(tree, options);
}

void SubjectTree::LoadSubjectTreeByParent(TreeView* tree, QVector<SubjectRow>* list, int childPicture)
{
    if (!tree)
        return;
    // Read once; when list is given, the rows are moved into it at the end.
    QVector<SubjectRow> rows = ReadSubjects(AllSubjectsByParent);
    // The children of each code, in statement order: one pass, no rescan per level.
    QHash<QString, QVector<int>> children;
    children.reserve(rows.size());
    QList<int> roots;
    // A row with an empty parent code is a root. Every other row is listed under its parent code,
    // and it is never reached if that code is not read.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].parentCode.isEmpty())
            roots.append(i);
        else
            children[rows[i].parentCode].append(i);
    }
    const QIcon top = Image(1);
    const QIcon below = Image(childPicture);
    // Depth first: each root, then its descendants; a subject whose parent is not read
    // is not reached and does not show; a code read twice is shown once.
    tree->ReserveKeys(rows.size());
    QList<Node*> tops;
    tops.reserve(roots.size());
    struct Visit {
        Node* parent;
        int row;
    };
    std::vector<Visit> stack;
    // Children are pushed in reverse so they pop in statement order: children [1, 2, 3] pop 1
    // first.
    for (int r : roots) {
        stack.push_back({nullptr, r});
        while (!stack.empty()) {
            const Visit v = stack.back();
            stack.pop_back();
            const SubjectRow& s = rows.at(v.row);
            // A key already present, such as a duplicate code, is skipped together with the
            // children it would have pushed.
            if (tree->HasKey(KeyOf(s.code)))
                continue;
            Node* n = tree->CreateNode(KeyOf(s.code), CodeNameText(s.code, s.name), v.parent ? below : top);
            // Top-level nodes carry picture 1, and the others carry childPicture.
            n->setData(0, PictureRole, v.parent ? childPicture : 1);
            if (v.parent)
                v.parent->addChild(n);
            else
                tops.append(n);
            const auto it = children.constFind(s.code);
            if (it != children.constEnd())
                for (auto c = it->crbegin(); c != it->crend(); ++c)
                    stack.push_back({n, *c});
        }
    }
    tree->AddTopLevelNodes(tops);
    if (list)
        *list = std::move(rows);
}
