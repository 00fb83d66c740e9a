#include "support/Gestures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {
namespace {
QPoint CellCentre(FlexGrid* grid, int row, int col)
{
    grid->scrollTo(grid->model()->index(row, col));
    return grid->visualRect(grid->model()->index(row, col)).center();
}

bool Present(const void* target, const char* what)
{
    if (!target)
        ADD_FAILURE() << "no " << what << " to act on";
    return target != nullptr;
}

QPoint NodeCentre(TreeView* tree, Node* node)
{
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
    for (int r = 1; r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, col);
    return out;
}

int GridRowOf(FlexGrid* grid, int col, const QString& text)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, col) == text)
            return r;
    return -1;
}

}  // namespace testsupport

namespace testsupport {
void TypeKeys(QWidget* control, const QString& text)
{
    control->setFocus();
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(control, &release);
    }
}
}  // namespace testsupport
