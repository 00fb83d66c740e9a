/*
 * Keeps a view's highlighted row tied to the record the window's boxes show. attach stores the
 * view and the callback that empties the boxes. Shown records the current row twice, as a
 * persistent index and as a text key from keyOf. Keep runs the window's read; if it throws, the
 * filling_ flag set through Filling decides between Restore, which finds the recorded row by its
 * key and highlights it again, and Clear. highlight moves the current row through the view's quiet
 * setter or with its signals blocked. ShowSaved makes a row current the same way and then runs the
 * click handler itself.
 */
#include "common/ShownRecord.h"

#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/TreeView.h"

#include <QSignalBlocker>

void ShowSaved(QAbstractItemView* view, int row, const std::function<void()>& show)
{
    // A ListBox moves through its quiet setter. Other views are changed with their signals
    // blocked, so show below is the only thing that runs the handler.
    if (auto* list = qobject_cast<ListBox*>(view)) {
        list->setCurrentRowQuietly(row);
    } else if (view && view->model()) {
        const QSignalBlocker quiet(view);
        int col = view->currentIndex().isValid() ? view->currentIndex().column() : 0;
        // A FlexGrid's current cell stays right of its fixed columns: current column 0 with one
        // fixed column gives column 1.
        if (auto* grid = qobject_cast<FlexGrid*>(view))
            col = qMax(col, grid->FixedCols());
        // The column is clamped to the model's last column.
        const QModelIndex at = view->model()->index(row, qMin(col, view->model()->columnCount() - 1));
        view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->scrollTo(at);
    }
    // show runs even when the view is null or has no model, and then no row was made current.
    if (show)
        show();
}

void ShownRecord::attach(QAbstractItemView* view, std::function<void()> clear)
{
    view_ = view;
    clear_ = std::move(clear);
    // A newly attached view starts with no record shown.
    None();
}

void ShownRecord::Shown()
{
    // With no valid current index, nothing counts as shown.
    const QModelIndex current = view_ ? view_->currentIndex() : QModelIndex();
    if (!current.isValid()) {
        None();
        return;
    }
    shown_ = current;
    key_ = keyOf(current);
}

void ShownRecord::None()
{
    shown_ = QPersistentModelIndex();
    key_ = QString();
}

void ShownRecord::Keep(const std::function<void()>& show)
{
    // The outer flag is saved and reset, so only a Filling call made inside this show decides the
    // failure path. The flag is put back on both paths before anything else happens.
    const bool outer = filling_;
    filling_ = false;
    try {
        show();
    } catch (...) {
        const bool filled = filling_;
        filling_ = outer;
        // Once filling began the boxes hold part of a record, so they are emptied. Otherwise they
        // still hold the old record and its row is highlighted again.
        if (filled)
            Clear();
        else
            Restore();
        throw;
    }
    filling_ = outer;
    // On success the row now current becomes the shown one.
    Shown();
}

void ShownRecord::OrClear(const std::function<void()>& show)
{
    Keep([&] {
        // Marked as filling before show starts, so any failure empties the boxes.
        Filling();
        show();
    });
}

// A row is known by its texts and the data kept with its first cell, so a refill that
// moved the record to another row still finds it, and one that put another record on
// its row does not take that one for it.
QString ShownRecord::keyOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return QString();
    const QAbstractItemModel* model = index.model();
    QStringList parts;
    for (int c = 0; c < model->columnCount(index.parent()); ++c)
        parts << model->index(index.row(), c, index.parent()).data().toString();
    parts << index.siblingAtColumn(0).data(Qt::UserRole).toString();
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        parts << up.data().toString();
    // The parts are joined with the 0x1f character. For a tree node, the texts of its parents are
    // added, so the same texts under two parents give two keys.
    return parts.join(QChar(0x1f));
}

QModelIndex ShownRecord::rowOfShown() const
{
    if (!view_ || key_.isNull() || !view_->model())
        return {};
    // Quick path: the persistent index still points at a row with the same texts.
    if (shown_.isValid() && keyOf(shown_) == key_)
        return shown_;
    // Lists and grids only: a tree's shown node is followed by its persistent index.
    const QAbstractItemModel* model = view_->model();
    // Only top-level rows are searched, in the shown column, clamped to the last column.
    const int column = shown_.isValid() ? shown_.column() : 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex i = model->index(r, qMin(column, model->columnCount() - 1));
        if (keyOf(i) == key_)
            return i;
    }
    return {};
}

void ShownRecord::highlight(const QModelIndex& index)
{
    if (!view_)
        return;
    if (auto* list = qobject_cast<ListBox*>(view_.data())) {
        // An invalid index passes -1 and leaves the ListBox with no current row.
        list->setCurrentRowQuietly(index.isValid() ? index.row() : -1);
        return;
    }
    const QSignalBlocker quiet(view_.data());
    QItemSelectionModel* sm = view_->selectionModel();
    if (!sm)
        return;
    if (index.isValid()) {
        QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect;
        // The whole row is selected only where the view selects by rows.
        if (view_->selectionBehavior() == QAbstractItemView::SelectRows)
            how |= QItemSelectionModel::Rows;
        sm->setCurrentIndex(index, how);
    } else {
        sm->clearSelection();
        // NoUpdate makes no index current and leaves the selection, now cleared, as it is.
        sm->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    view_->viewport()->update();
}

void ShownRecord::Restore()
{
    const QModelIndex row = rowOfShown();
    if (!row.isValid()) {
        Clear();
        return;
    }
    highlight(row);
    // The shown index follows the row that was found, so a later Restore starts from it.
    shown_ = row;
}

void ShownRecord::Clear()
{
    highlight(QModelIndex());
    None();
    // clear_ may be empty. Then only the highlight and the record are dropped.
    if (clear_)
        clear_();
}
