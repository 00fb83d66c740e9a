#pragma once
// Mouse gestures on grids, trees and lists, made as the user makes them.
#include "platform/FlexGrid.h"
#include "platform/TreeView.h"

#include <QListWidget>

namespace testsupport {

void ClickCell(FlexGrid* grid, int row, int col);
void DblClickCell(FlexGrid* grid, int row, int col);
// Opens the node's ancestors and scrolls it into view first.
void ClickNode(TreeView* tree, Node* node);
void DblClickNode(TreeView* tree, Node* node);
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
