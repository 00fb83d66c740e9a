#include "platform/widgets/TreeView.h"

#include "platform/core/Busy.h"
#include "platform/core/Errors.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace {
constexpr int KeyRole = Qt::UserRole + 101;
// The check state last seen, so that a change of text, picture or data is no tick.
constexpr int SeenCheckRole = Qt::UserRole + 102;
// True while the node's children wait in the tree's source.
constexpr int WaitingRole = Qt::UserRole + 103;

// A node keeps its few values beside the text (key, picture, check box, the window's own
// data) in itself: an item of its own would keep them in lists it grows one value at a
// time, several allocations a node, which a tree of a hundred thousand departments feels.
// The text stays the item's own; so does everything of a column beyond the first.
class KeyedNode : public QTreeWidgetItem {
public:
    QVariant data(int column, int role) const override
    {
        if (own(column, role))
            for (const auto& [r, v] : values_)
                if (r == role)
                    return v;
        return QTreeWidgetItem::data(column, role);
    }
    void setData(int column, int role, const QVariant& value) override
    {
        if (!own(column, role)) {
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        auto it = std::find_if(values_.begin(), values_.end(), [&](const auto& rv) { return rv.first == role; });
        if (it == values_.end()) {
            values_.append({role, value});
        } else {
            if (it->second == value)
                return;
            it->second = value;
        }
        // Told to the tree as an item tells it of its other values.
        emitDataChanged();
    }

private:
    bool own(int column, int role) const
    {
        return column == 0 && role != Qt::DisplayRole && role != Qt::EditRole &&
               !(role == Qt::CheckStateRole && (flags() & Qt::ItemIsAutoTristate));
    }
    QVarLengthArray<std::pair<int, QVariant>, 5> values_;
};
}

TreeView::TreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    // A name deeper or longer than the tree is wide shows whole, the tree scrolling
    // sideways, not cut short: the column is as wide as the widest node shown, and never
    // narrower than the view (viewportEvent keeps that).
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it, int) {
        clickedOnRelease_ = true;
        if (it)
            emit NodeClick(it);
    });
    // Before anyone else hears of the expand, the children are there, each with its own
    // children: a node shown holds what it holds, as in a tree built whole.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* it) {
        BuildWaitingChildren(it);
        for (int i = 0; i < it->childCount(); ++i)
            BuildWaitingChildren(it->child(i));
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it, int) {
        if (it)
            emit NodeDblClick(it);
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int) {
        if (!it)
            return;
        const int state = it->data(0, Qt::CheckStateRole).isNull() ? -1 : int(it->checkState(0));
        const QVariant seen = it->data(0, SeenCheckRole);
        if (state == (seen.isValid() ? seen.toInt() : -1))
            return;
        ++quiet_;
        it->setData(0, SeenCheckRole, state);
        --quiet_;
        if (quiet_ == 0 && checkboxes_ && state >= 0)
            emit NodeCheck(it);
    });
}

bool TreeView::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::Resize)
        header()->setMinimumSectionSize(viewport()->width());
    return QTreeWidget::viewportEvent(e);
}

QString TreeView::Key(const Node* node) { return node ? node->data(0, KeyRole).toString() : QString(); }

Node* TreeView::NodeByKey(const QString& key) const
{
    Node* node = keys_.value({key}, nullptr);
    if (!node && source_ && !key.isEmpty())
        node = source_->BuildNode(key);
    // A node asked for comes with its children, as a caller walking them expects.
    BuildWaitingChildren(node);
    return node;
}

void TreeView::MarkWaiting(Node* node)
{
    node->setData(0, WaitingRole, true);
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

bool TreeView::IsWaiting(const Node* node) { return node && node->data(0, WaitingRole).toBool(); }

void TreeView::BuildWaitingChildren(Node* node) const
{
    if (!IsWaiting(node))
        return;
    node->setData(0, WaitingRole, QVariant());
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (source_)
        source_->BuildChildren(node);
}

void TreeView::buildAll() const
{
    if (!source_ || source_->Waiting() == 0)
        return;
    std::vector<Node*> stack;
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        stack.push_back(topLevelItem(i));
    buildFrom(stack);
}

void TreeView::BuildBelow(Node* node) const
{
    if (!node || !source_ || source_->Waiting() == 0)
        return;
    std::vector<Node*> stack{node};
    buildFrom(stack);
}

void TreeView::buildFrom(std::vector<Node*>& stack) const
{
    source_->BuildingMany([&] {
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            BuildWaitingChildren(n);
            for (int i = n->childCount() - 1; i >= 0; --i)
                stack.push_back(n->child(i));
        }
    });
}

Node* TreeView::Add(const QString& relative, int relationship, const QString& key, const QString& text,
                    const QIcon& image)
{
    Node* rel = nullptr;
    if (!relative.isEmpty()) {
        rel = NodeByKey(relative);
        if (!rel)
            throw AppError(35601, QStringLiteral("找不到元素"));
    }
    return Add(rel, relationship, key, text, image);
}

namespace {
KeyedNode* NewNode(const QString& key, const QString& text, const QIcon& image)
{
    auto* node = new KeyedNode;
    node->setText(0, text);
    node->setData(0, KeyRole, key);
    if (!image.isNull())
        node->setIcon(0, image);
    return node;
}
}  // namespace

Node* TreeView::Add(Node* rel, int relationship, const QString& key, const QString& text, const QIcon& image)
{
    if (!key.isEmpty() && keys_.contains({key}))
        throw AppError(35602, QStringLiteral("关键字在该集合中不唯一"));
    auto* node = NewNode(key, text, image);
    ++quiet_;
    if (checkboxes_) {
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
        node->setData(0, SeenCheckRole, int(Qt::Unchecked));
    }
    if (!rel) {
        if (relationship == tvwFirst)
            insertTopLevelItem(0, node);
        else
            addTopLevelItem(node);
    } else if (relationship == tvwChild) {
        rel->addChild(node);
    } else {
        QTreeWidgetItem* parent = rel->parent();
        const int idx = parent ? parent->indexOfChild(rel) : indexOfTopLevelItem(rel);
        int at = idx;
        if (relationship == tvwNext)
            at = idx + 1;
        else if (relationship == tvwFirst)
            at = 0;
        else if (relationship == tvwLast)
            at = parent ? parent->childCount() : topLevelItemCount();
        if (parent)
            parent->insertChild(at, node);
        else
            insertTopLevelItem(at, node);
    }
    --quiet_;
    if (key.isEmpty())
        ++unkeyed_;
    else
        keys_.insert({key}, node);
    return node;
}

Node* TreeView::CreateNode(const QString& key, const QString& text, const QIcon& image)
{
    // One look-up finds a key already taken and makes room for a new one.
    Node** slot = nullptr;
    if (!key.isEmpty()) {
        slot = &keys_[{key}];
        if (*slot)
            throw AppError(35602, QStringLiteral("关键字在该集合中不唯一"));
    }
    auto* node = NewNode(key, text, image);
    if (checkboxes_) {
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
        node->setData(0, SeenCheckRole, int(Qt::Unchecked));
    }
    if (slot)
        *slot = node;
    else
        ++unkeyed_;
    return node;
}

void TreeView::AddTopLevelNodes(const QList<Node*>& nodes)
{
    ++quiet_;
    addTopLevelItems(nodes);
    --quiet_;
}

void TreeView::forget(Node* node)
{
    for (int i = 0; i < node->childCount(); ++i)
        forget(node->child(i));
    const QString k = Key(node);
    if (k.isEmpty())
        --unkeyed_;
    else
        keys_.remove({k});
}

void TreeView::Remove(Node* node)
{
    if (!node)
        return;
    forget(node);
    delete node;
}

void TreeView::ClearNodes()
{
    source_ = nullptr;
    keys_.clear();
    unkeyed_ = 0;
    clear();
}

void TreeView::setSelectedItem(Node* node)
{
    ++quiet_;
    setCurrentItem(node);
    if (node)
        scrollToItem(node);
    --quiet_;
}

void TreeView::ReachNode(Node* node)
{
    if (!node)
        return;
    for (Node* p = node->parent(); p; p = p->parent())
        p->setExpanded(true);
    setSelectedItem(node);
    if (dropDown_ == DropDown::TakesOnClick) {
        emit NodeReached(node);
        return;
    }
    clickByKeys_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{clickByKeys_};
    emit NodeClick(node);
}

void TreeView::setCheckboxes(bool on)
{
    checkboxes_ = on;
    ++quiet_;
    // A node built later takes the boxes as it is made.
    for (Node* n : BuiltNodes()) {
        if (on) {
            n->setFlags(n->flags() | Qt::ItemIsUserCheckable);
            if (n->data(0, Qt::CheckStateRole).isNull())
                n->setCheckState(0, Qt::Unchecked);
        } else {
            n->setFlags(n->flags() & ~Qt::ItemIsUserCheckable);
            n->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
    --quiet_;
}

void TreeView::setChecked(Node* node, bool checked) { setCheckState(node, checked ? Qt::Checked : Qt::Unchecked); }

void TreeView::setCheckState(Node* node, Qt::CheckState state)
{
    if (!node)
        return;
    // A shown tree finds and measures the row again at every change; many changes in a
    // row (a whole company ticked) are laid out once, after them.
    scheduleDelayedItemsLayout();
    ++quiet_;
    node->setCheckState(0, state);
    --quiet_;
}

QList<Node*> TreeView::AllNodes() const
{
    buildAll();
    return BuiltNodes();
}

QList<Node*> TreeView::BuiltNodes() const
{
    // Without recursion: a long chain of nodes cannot exhaust the stack.
    QList<Node*> out;
    out.reserve(keys_.size() + unkeyed_);
    std::vector<Node*> stack;
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        stack.push_back(topLevelItem(i));
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        out.append(n);
        for (int i = n->childCount() - 1; i >= 0; --i)
            stack.push_back(n->child(i));
    }
    return out;
}

void TreeView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!pointerRow_.holds(index))
        QTreeWidget::scrollTo(index, hint);
}

void TreeView::mousePressEvent(QMouseEvent* e)
{
    const PointerRow::Handling pointer(pointerRow_, this, e->position().toPoint());
    emit MouseDown(e->button(), e->position().toPoint());
    // Only the left button chooses a node: a right press acts on the node already chosen
    // (a window's right-click menu), which is the one highlighted.
    if (e->button() != Qt::LeftButton)
        return;
    pressedItem_ = currentItem();
    clickedOnRelease_ = false;
    QTreeWidget::mousePressEvent(e);
}

void TreeView::mouseReleaseEvent(QMouseEvent* e)
{
    const PointerRow::Handling pointer(pointerRow_, this, e->position().toPoint());
    if (e->button() != Qt::LeftButton) {
        emit MouseUp(e->button(), e->position().toPoint());
        return;
    }
    QPointer<TreeView> self(this);
    QTreeWidget::mouseReleaseEvent(e);
    // A press dragged onto another node ends with no click, yet it moved the highlight:
    // the node highlighted is shown as a click shows it.
    if (self && !clickedOnRelease_ && currentItem() && currentItem() != pressedItem_ && dropDown_ != DropDown::TakesOnClick)
        emit NodeClick(currentItem());
    if (self)
        emit MouseUp(e->button(), e->position().toPoint());
}

void TreeView::mouseDoubleClickEvent(QMouseEvent* e)
{
    const PointerRow::Handling pointer(pointerRow_, this, e->position().toPoint());
    if (e->button() != Qt::LeftButton)
        return;
    QTreeWidget::mouseDoubleClickEvent(e);
}

void TreeView::keyPressEvent(QKeyEvent* e)
{
    if (dropDown_ != DropDown::None && DropDownFocus::Claims(e)) {
        if (e->key() == Qt::Key_Escape)
            hide();
        else if (QTreeWidgetItem* it = currentItem()) {
            if (dropDown_ == DropDown::TakesOnClick)
                emit NodeClick(it);
            else
                emit NodeDblClick(it);
        }
        return;
    }
    // * opens every branch below the node: each node is built and laid out, a long piece of
    // work in a large tree, under the busy pointer; what waits is built in one pass first.
    if (e->key() == Qt::Key_Asterisk && currentItem()) {
        const BusyWork busy;
        BuildBelow(currentItem());
        QTreeWidget::keyPressEvent(e);
        return;
    }
    QTreeWidgetItem* before = currentItem();
    // → opens what the node holds: a window that fills a node when it is shown fills it first.
    if (dropDown_ == DropDown::TakesOnClick && before && e->key() == Qt::Key_Right && e->modifiers() == Qt::NoModifier)
        emit NodeReached(before);
    QTreeWidget::keyPressEvent(e);
    // The keys show a node as a click shows it, except in a drop-down tree that takes
    // the node clicked: there they move the highlight and say where it is.
    if (currentItem() && currentItem() != before) {
        if (dropDown_ == DropDown::TakesOnClick) {
            emit NodeReached(currentItem());
        } else {
            clickByKeys_ = true;
            struct Reset {
                bool& flag;
                ~Reset() { flag = false; }
            } reset{clickByKeys_};
            emit NodeClick(currentItem());
        }
    }
    // Moving keys stay with the tree, also where it cannot move: passed on, they would
    // scroll the window beneath.
    switch (e->key()) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
        if (!(e->modifiers() & Qt::AltModifier))
            e->accept();
        break;
    default:
        break;
    }
}

bool TreeView::event(QEvent* e)
{
    // Enter and Esc belong to an open drop-down tree, before any shortcut of the window.
    if (e->type() == QEvent::ShortcutOverride && dropDown_ != DropDown::None && DropDownFocus::Claims(e)) {
        e->accept();
        return true;
    }
    return QTreeWidget::event(e);
}

void TreeView::focusInEvent(QFocusEvent* e)
{
    // The view makes its first node current on focus by asking moveCursor for it.
    focusing_ = true;
    QTreeWidget::focusInEvent(e);
    focusing_ = false;
}

QModelIndex TreeView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (focusing_)
        return {};
    // With no node current the view would take any key to the first node; End goes to the
    // last one shown.
    if (action == MoveEnd && !currentIndex().isValid() && topLevelItemCount() > 0) {
        Node* last = topLevelItem(topLevelItemCount() - 1);
        while (last->isExpanded() && last->childCount() > 0)
            last = last->child(last->childCount() - 1);
        return indexFromItem(last);
    }
    return QTreeWidget::moveCursor(action, modifiers);
}

void TreeView::setVisible(bool visible)
{
    if (dropDown_ == DropDown::None)
        QTreeWidget::setVisible(visible);
    else
        dropDownFocus_.setVisible(this, visible, [this](bool on) { QTreeWidget::setVisible(on); });
}

void TreeView::ExpandNode(Node* node, bool expand)
{
    if (!node)
        return;
    // As for the check boxes: each expansion of a shown tree would lay its rows out again.
    scheduleDelayedItemsLayout();
    node->setExpanded(expand);
}
