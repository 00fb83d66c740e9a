#pragma once
// Mouse gestures on grids, trees and lists, made as the user makes them.
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/TreeView.h"

#include <QListWidget>

#include <functional>

namespace testsupport {

void ClickCell(FlexGrid* grid, int row, int col);
void DblClickCell(FlexGrid* grid, int row, int col);
// Opens the node's ancestors and scrolls it into view first.
void ClickNode(TreeView* tree, Node* node);
void DblClickNode(TreeView* tree, Node* node);
// Opens or closes the node by a click on its expander, its closed ancestors opened the same way first.
void ClickExpander(TreeView* tree, Node* node);
void DblClickItem(QListWidget* list, QListWidgetItem* item);
// The texts of a list's items, in order.
QStringList ListTexts(QListWidget* list);
// The texts of one column of a grid, from the first row below the header.
QStringList GridColumn(FlexGrid* grid, int col);
// The first row below the header whose cell in col holds text; -1 when none does.
int GridRowOf(FlexGrid* grid, int col, const QString& text);

}  // namespace testsupport

namespace testsupport {
// Types the text key by key into the focused control (any script, unlike QTest::keyClicks).
void TypeKeys(QWidget* control, const QString& text);
}  // namespace testsupport

namespace testsupport {
// A key that moves a grid's current row, as the user presses it.
struct RowKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
};
// ↓ ↑ PgDn PgUp End Home Ctrl+End Ctrl+Home, in an order that visits several rows.
const QVector<RowKey>& RowKeys();
// The data row the grid highlights as current; -1 when none is.
int HighlightedRow(FlexGrid* grid);
// Presses each row key on the grid in turn; after each, check gets the key's name and
// the highlighted row, to compare with what the window shows (the record in its boxes,
// the record a command then hits).
void PressRowKeys(FlexGrid* grid, const std::function<void(const char* key, int row)>& check);
// After each row key, the record the window shows (shown()) is the highlighted row's,
// known by the grid's text in keyCol; with no row highlighted, shown() must be empty.
void ExpectRowKeysShowTheRow(FlexGrid* grid, int keyCol, const std::function<QString()>& shown);
// The same, with the row's record known by rowKey(row) (several cells, or row data).
void ExpectRowKeysShowTheRow(FlexGrid* grid, const std::function<QString(int row)>& rowKey,
                             const std::function<QString()>& shown);
}  // namespace testsupport
