#pragma once
// A tree of keyed nodes: Add(relative, relationship, key, text) as the tree view
// control of the original, keys unique across the tree, optional check boxes.
// NodeClick and NodeCheck are raised by the user's actions only. Coming into the tree
// by the keyboard makes no node current: focus is not a choice.
// A drop-down tree says so with setDropDown (platform/widgets/DropDown.h).
#include "platform/widgets/PointerRow.h"
#include "platform/core/PlainHash.h"
#include "platform/widgets/DropDown.h"

#include <QHash>
#include <QIcon>
#include <QTreeWidget>

#include <functional>
#include <vector>

using Node = QTreeWidgetItem;

// The nodes of a tree not built yet: a large tree builds a node's children when the node
// is first expanded or one of them is asked for, not all at once. The tree asks its source.
class NodeSource {
public:
    virtual ~NodeSource() = default;
    // Builds the children of a node marked as waiting for them (TreeView::MarkWaiting).
    virtual void BuildChildren(Node* node) = 0;
    // Builds the node of a key that waits, with what waits above it; nullptr when none does.
    virtual Node* BuildNode(const QString& key) = 0;
    virtual bool Waits(const QString& key) const = 0;
    // The node that shows a box's value ("code name", or the code alone), built with what
    // waits above it where it still waits; nullptr when the source has none.
    virtual Node* NodeShowing(const QString& value)
    {
        (void)value;
        return nullptr;
    }
    virtual int Waiting() const = 0;
    // Runs build, which builds many nodes at once (a whole tree, a whole subtree): a source
    // may show the user that it takes a while.
    virtual void BuildingMany(const std::function<void()>& build) { build(); }
};

class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    enum Relationship { tvwFirst = 0, tvwLast = 1, tvwNext = 2, tvwPrevious = 3, tvwChild = 4 };

    explicit TreeView(QWidget* parent = nullptr);

    // Adds a node; an empty relative adds at the top level. Throws AppError 35602 for a
    // key already in the tree and 35601 for a relative that is not there.
    Node* Add(const QString& relative, int relationship, const QString& key, const QString& text,
              const QIcon& image = QIcon());
    Node* Add(Node* relative, int relationship, const QString& key, const QString& text,
              const QIcon& image = QIcon());
    // Bulk building: a node known by its key but not yet placed; hang such nodes under
    // each other with addChild and place the top ones with AddTopLevelNodes, in one pass.
    // Throws AppError 35602 for a key already in the tree.
    Node* CreateNode(const QString& key, const QString& text, const QIcon& image = QIcon());
    void AddTopLevelNodes(const QList<Node*>& nodes);
    // The node of a key, built first where it waits in the tree's source, with its children.
    Node* NodeByKey(const QString& key) const;
    // The node of a key among the nodes built; nothing is built.
    Node* BuiltNodeByKey(const QString& key) const { return keys_.value({key}, nullptr); }
    bool HasKey(const QString& key) const { return keys_.contains({key}) || (source_ && source_->Waits(key)); }
    // Room for n more keyed nodes, before a large fill.
    void ReserveKeys(qsizetype n) { keys_.reserve(keys_.size() + n); }
    static QString Key(const Node* node);
    static QString NodeText(const Node* node) { return node ? node->text(0) : QString(); }
    void setNodeText(Node* node, const QString& text) { node->setText(0, text); }
    int Count() const { return int(keys_.size()) + unkeyed_ + (source_ ? source_->Waiting() : 0); }
    void Remove(Node* node);
    void ClearNodes();

    Node* SelectedItem() const { return currentItem(); }
    // Selects a node without raising NodeClick.
    void setSelectedItem(Node* node);
    // Highlights a node as the keys reach it (its branch opened): shown as the keys show a
    // node, nothing taken.
    void ReachNode(Node* node);

    bool Checkboxes() const { return checkboxes_; }
    void setCheckboxes(bool on);
    static bool Checked(const Node* node) { return node && node->checkState(0) == Qt::Checked; }
    // Sets the check box without raising NodeCheck.
    void setChecked(Node* node, bool checked);
    // Sets the check box to a state, the partial mark included, without raising NodeCheck.
    void setCheckState(Node* node, Qt::CheckState state);
    // Expands or collapses a node; many in a row lay the tree out once.
    void ExpandNode(Node* node, bool expand = true);

    // Visits every node depth-first in display order, all that wait built first.
    QList<Node*> AllNodes() const;
    // The nodes built, depth-first in display order (a tick, a colour or a text set by the
    // window is on one of them: a node that waits has none).
    QList<Node*> BuiltNodes() const;

    // Building as the tree is seen: the source builds what waits; a node whose children
    // wait shows it can be opened and has them built on its first expand. Cleared with
    // the nodes. The source is not owned.
    void setNodeSource(NodeSource* source) { source_ = source; }
    NodeSource* nodeSource() const { return source_; }
    static void MarkWaiting(Node* node);
    static bool IsWaiting(const Node* node);
    // The children of node that wait, built now (nothing when none wait).
    void BuildWaitingChildren(Node* node) const;
    // Every node below node that waits, built now.
    void BuildBelow(Node* node) const;

    // TakesOnClick: NodeClick takes a node, so moving by keys raises none (NodeReached
    // instead, and for → on a node too, before it opens) and Enter raises it. TakesOnDouble: NodeClick only shows, the keys raise it as in any tree,
    // and Enter raises NodeDblClick.
    void setDropDown(DropDown mode) { dropDown_ = mode; }
    // True while the NodeClick raised by moving with the keys runs: the node is shown as a
    // click shows it, but the focus stays in the tree for the next key.
    bool NodeClickByKeys() const { return clickByKeys_; }
    void setVisible(bool visible) override;

signals:
    void NodeClick(Node* node);
    void NodeCheck(Node* node);
    void NodeDblClick(Node* node);
    // A drop-down tree that takes the node clicked: the keys reached the node. What a click
    // shows of a node it does not take (a department's posts), the window shows here.
    void NodeReached(Node* node);
    void MouseDown(Qt::MouseButton button, const QPoint& pos);
    void MouseUp(Qt::MouseButton button, const QPoint& pos);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

public:
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    PointerRow pointerRow_;
    void forget(Node* node);
    void buildAll() const;
    void buildFrom(std::vector<Node*>& stack) const;
    QHash<PlainKey, Node*> keys_;  // keys of a large tree are hashed plainly
    NodeSource* source_ = nullptr;
    int unkeyed_ = 0;
    bool checkboxes_ = false;
    int quiet_ = 0;
    bool focusing_ = false;
    DropDown dropDown_ = DropDown::None;
    bool clickByKeys_ = false;
    QTreeWidgetItem* pressedItem_ = nullptr;  // compared only, never dereferenced
    bool clickedOnRelease_ = false;
    DropDownFocus dropDownFocus_;
};
