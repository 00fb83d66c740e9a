#pragma once
// Checks for Keyboard::check in the journeys: they read what the
// window with the focus shows and act on nothing.
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/TreeView.h"

#include <QApplication>
#include <QLineEdit>

#include <functional>

namespace testsupport {

// The control with this objectName in the window that has the focus.
template <typename T = QWidget>
T* InFocusedWindow(const QString& name)
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (T* found = w->findChild<T*>(name))
            return found;
    return nullptr;
}

// Fails unless the focused tree has the node with this key ("$7") current.
inline std::function<QString()> OnNode(const QString& key)
{
    return [key] {
        auto* tree = qobject_cast<TreeView*>(QApplication::focusWidget());
        const QString at = tree && tree->currentItem() ? TreeView::Key(tree->currentItem()) : QString();
        return at == key ? QString() : QStringLiteral("the tree is on \"") + at + "\", not " + key;
    };
}

// Fails unless the box with this objectName shows text.
inline std::function<QString()> Shows(const QString& box, const QString& text)
{
    return [box, text] {
        if (auto* edit = InFocusedWindow<QLineEdit>(box))
            return edit->text() == text ? QString() : box + " shows \"" + edit->text() + "\"";
        return box + " not found";
    };
}

// Fails while the control with this objectName is shown.
inline std::function<QString()> Closed(const QString& name)
{
    return [name] {
        if (QWidget* w = InFocusedWindow(name))
            return w->isVisible() ? name + " is still open" : QString();
        return name + " not found";
    };
}

// Fails unless the grid with this objectName has row current (and, with col >= 0, the
// text in that column of it).
inline std::function<QString()> GridOn(const QString& grid, int row, int col = -1, const QString& text = {})
{
    return [=] {
        auto* g = InFocusedWindow<FlexGrid>(grid);
        if (!g)
            return grid + " not found";
        if (g->currentRow() != row)
            return grid + QStringLiteral(" is on row %1").arg(g->currentRow());
        if (col >= 0 && g->TextMatrix(row, col) != text)
            return grid + " row shows \"" + g->TextMatrix(row, col) + "\"";
        return QString();
    };
}

// Fails unless the focused tree's current node has a key starting with key.
inline std::function<QString()> OnNodeStarting(const QString& key)
{
    return [key] {
        auto* tree = qobject_cast<TreeView*>(QApplication::focusWidget());
        const QString at = tree && tree->currentItem() ? TreeView::Key(tree->currentItem()) : QString();
        return at.startsWith(key) ? QString() : QStringLiteral("the tree is on ") + at;
    };
}

// Fails unless the focused grid's current cell is (row, col).
inline std::function<QString()> OnCell(int row, int col)
{
    return [row, col] {
        auto* grid = qobject_cast<FlexGrid*>(QApplication::focusWidget());
        if (!grid)
            return QStringLiteral("the focus is not in a grid");
        return grid->currentRow() == row && grid->currentColumn() == col
                   ? QString()
                   : QStringLiteral("the grid is on (%1, %2)").arg(grid->currentRow()).arg(grid->currentColumn());
    };
}

}  // namespace testsupport
