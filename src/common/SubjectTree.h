#pragma once
// The chart of accounts (财务科目) shown as a tree: one node per subject, key "$" + code,
// text code + " " + name, each subject under the node of its 上级科目代号.
//
//   SubjectTree::LoadSubjectTree(TreeView1);                  // every subject, picture 1, parents collapsed
//   SubjectTree::LoadActiveSubjectTree(TreeView2);            // clears, then the subjects without 终止日期, picture 2
//   SubjectTree::Options o; o.collapseParents = false;        // parents left open
//   SubjectTree::LoadSubjectTree(TreeView1, o);
//
// Roots and the children of one parent keep the statement's order (shorter codes
// first). A subject whose parent is not in the tree (a missing or, in the active
// tree, a terminated parent) and the subjects of a parent cycle are shown at the top
// level, so nothing read is lost. A code read twice is shown once. Building is linear
// in the number of subjects: the nodes are hung under each other before the tree
// receives them in one pass.
#include "platform/widgets/TreeView.h"

#include <QIcon>
#include <QString>
#include <QVector>

struct SubjectRow {
    QString code;        // 科目代号
    QString name;        // 科目名称
    QString parentCode;  // 上级科目代号; empty when Null
};

struct SubjectTreeOptions {
    int picture = 1;               // the picture number the nodes carry
    QIcon image;                   // null: the built-in picture of that number
    bool collapseParents = true;   // false: every parent is left open
    bool clearFirst = false;       // remove every node before the load
    QString statement;             // empty: AllSubjects
};

class SubjectTree {
public:
    static const QString AllSubjects;     // " select * from 财务科目 order by len(科目代号),科目代号"
    static const QString ActiveSubjects;  // the same for the subjects without 终止日期

    using Options = SubjectTreeOptions;

    // Fills the tree (which the caller has emptied unless clearFirst) from the statement.
    static void LoadSubjectTree(TreeView* tree, const Options& options = Options());
    // Empties the tree and fills it with the active subjects, picture 2 unless told.
    static void LoadActiveSubjectTree(TreeView* tree, Options options = ActiveOptions());
    static Options ActiveOptions();
    // After one subject is added, changed or deleted: its node in the active tree is
    // added, renamed, moved or removed as a reload would show it, without reading the
    // whole chart again. Subjects that waited at the top level for a parent that was
    // not there go under it once it is.
    static void RefreshActiveSubject(TreeView* tree, const QString& code, const Options& options = ActiveOptions());

    static const QString AllSubjectsByParent;  // " Select * from 财务科目 order by len(科目代号),科目代号"
    // Every subject, roots in statement order, each followed depth-first by its children
    // in statement order; the top-level nodes show picture 1, the others childPicture.
    // A subject whose parent is not read does not show. Linear: the children of every
    // code are gathered in one pass. The rows read go to list when given.
    static void LoadSubjectTreeByParent(TreeView* tree, QVector<SubjectRow>* list = nullptr, int childPicture = 1);

    // Rows of a subject statement (code, name, parent columns by name), in its order.
    static QVector<SubjectRow> ReadSubjects(const QString& statement);
    // Builds the tree from rows already read (the rules above).
    static void Build(TreeView* tree, const QVector<SubjectRow>& rows, const Options& options);

    static QString KeyOf(const QString& code) { return QStringLiteral("$") + code; }
    // The subject code of a node: its key without the leading "$".
    static QString CodeOf(const Node* node);
    // The node of a subject code, or nullptr.
    static Node* NodeOfCode(const TreeView* tree, const QString& code);
    // The picture number a node carries.
    static int Picture(const Node* node);
    // The built-in picture of a number (1: a folder, 2: a file).
    static QIcon Image(int picture);
};
