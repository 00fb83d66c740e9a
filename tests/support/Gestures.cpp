/*
 * Mouse and key gestures for grids, trees and lists, plus readers for their texts. Each gesture
 * scrolls its target into view, then clicks at the centre of its visual rectangle in viewport
 * coordinates. A missing target is reported as a non-fatal test failure through Present, and the
 * gesture returns without acting. The row-key helpers press a fixed key sequence on a grid; after
 * each key they compare the highlighted row with what the window shows.
 */
#include "support/Gestures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {
namespace {
QPoint CellCentre(FlexGrid* grid, int row, int col)
{
    // Scrolling first keeps the rectangle inside the viewport; otherwise the point could fall
    // outside it and the click would land on nothing.
    grid->scrollTo(grid->model()->index(row, col));
    return grid->visualRect(grid->model()->index(row, col)).center();
}

// ADD_FAILURE records the failure and lets the test run on, and the result lets the caller return
// early instead of dereferencing null.
bool Present(const void* target, const char* what)
{
    if (!target)
        ADD_FAILURE() << "no " << what << " to act on";
    return target != nullptr;
}

QPoint NodeCentre(TreeView* tree, Node* node)
{
    // Every ancestor is expanded, because a node under a collapsed parent has no visible rectangle
    // to click.
    for (Node* up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    tree->scrollToItem(node);
    return tree->visualItemRect(node).center();
}
}  // namespace

void ClickCell(FlexGrid* grid, int row, int col)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, row, col));
}

void DblClickCell(FlexGrid* grid, int row, int col)
{
    const QPoint at = CellCentre(grid, row, col);
    // The single click comes first, as a user's first press does, so handlers that read the
    // current cell see it before the double click arrives.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

void ClickNode(TreeView* tree, Node* node)
{
    if (!Present(node, "node"))
        return;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, NodeCentre(tree, node));
}

void DblClickNode(TreeView* tree, Node* node)
{
    if (!Present(node, "node"))
        return;
    const QPoint at = NodeCentre(tree, node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

void ClickExpander(TreeView* tree, Node* node)
{
    if (!Present(node, "node"))
        return;
    // The recursion reaches the outermost closed ancestor first. For example, with a grandparent
    // and parent both closed, the grandparent's expander is clicked, then the parent's, then the
    // node's.
    if (node->parent() && !node->parent()->isExpanded())
        ClickExpander(tree, node->parent());
    tree->scrollToItem(node);
    // The expander sits in the indentation left of the node's own rectangle.
    const QRect r = tree->visualItemRect(node);
    // With an indentation of 20 and a rectangle starting at x 40, the click lands at x 30, in the
    // indentation.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() - tree->indentation() / 2, r.center().y()));
}

void DblClickItem(QListWidget* list, QListWidgetItem* item)
{
    if (!Present(item, "item"))
        return;
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

QStringList ListTexts(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList GridColumn(FlexGrid* grid, int col)
{
    QStringList out;
    // Row 0 is skipped as the header, so a grid whose Rows() is 1 gives an empty list.
    for (int r = 1; r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, col);
    return out;
}

int GridRowOf(FlexGrid* grid, int col, const QString& text)
{
    // The first match wins; a grid with only its header row gives -1.
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, col) == text)
            return r;
    return -1;
}

}  // namespace testsupport

namespace testsupport {
void TypeKeys(QWidget* control, const QString& text)
{
    // The events are sent straight to the control. Key_unknown carrying the character as text lets
    // any script through, because controls read the event's text rather than its key code.
    control->setFocus();
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(control, &release);
    }
}
}  // namespace testsupport

namespace testsupport {
const QVector<RowKey>& RowKeys()
{
    // The list is built once. Down follows each Ctrl jump, so the row just after a jump is checked
    // as well.
    static const QVector<RowKey> keys = {
        {Qt::Key_Down, Qt::NoModifier, "Down"},         {Qt::Key_Up, Qt::NoModifier, "Up"},
        {Qt::Key_PageDown, Qt::NoModifier, "PgDn"},     {Qt::Key_PageUp, Qt::NoModifier, "PgUp"},
        {Qt::Key_End, Qt::NoModifier, "End"},           {Qt::Key_Home, Qt::NoModifier, "Home"},
        {Qt::Key_End, Qt::ControlModifier, "Ctrl+End"}, {Qt::Key_Down, Qt::NoModifier, "Down"},
        {Qt::Key_Home, Qt::ControlModifier, "Ctrl+Home"}, {Qt::Key_Down, Qt::NoModifier, "Down"},
    };
    return keys;
}

int HighlightedRow(FlexGrid* grid)
{
    const QModelIndex current = grid->currentIndex();
    // A current index in a fixed row counts as no highlight, the same as no current index at all.
    if (!current.isValid() || current.row() < grid->FixedRows())
        return -1;
    return current.row();
}

void PressRowKeys(FlexGrid* grid, const std::function<void(const char* key, int row)>& check)
{
    if (!Present(grid, "grid"))
        return;
    for (const RowKey& k : RowKeys()) {
        QTest::keyClick(grid, k.key, k.modifiers);
        check(k.name, HighlightedRow(grid));
    }
}

void ExpectRowKeysShowTheRow(FlexGrid* grid, int keyCol, const std::function<QString()>& shown)
{
    // The lambda captures grid and keyCol by reference, which holds because the call completes
    // before this function returns.
    ExpectRowKeysShowTheRow(grid, [&](int row) { return grid->TextMatrix(row, keyCol); }, shown);
}

void ExpectRowKeysShowTheRow(FlexGrid* grid, const std::function<QString(int row)>& rowKey,
                             const std::function<QString()>& shown)
{
    // Distinct rows seen, -1 included; at least two are needed for the check to mean anything.
    QSet<int> visited;
    PressRowKeys(grid, [&](const char* key, int row) {
        visited.insert(row);
        // With no row highlighted, the expected text is empty. Both sides are trimmed, so padding
        // in a box or a cell does not count.
        const QString expected = row < 0 ? QString() : rowKey(row).trimmed();
        EXPECT_EQ(shown().trimmed(), expected) << "after " << key << ", row " << row << " highlighted";
    });
    // The keys must have reached more than one record, or the test proves nothing.
    EXPECT_GT(visited.size(), 1) << "the keys moved to no other row";
}
}  // namespace testsupport
