#pragma once
// A click on a row the list's edge cuts chooses that row and moves nothing: while the
// pointer's press, release or double-click is handled (the window's own handlers of the
// click included), the row under the pointer is not scrolled to. Scrolled, the list would
// move under the pointer, and the second half of a double-click, or the next click, would
// land on the record below the one the first click chose.
#include <QAbstractItemView>
#include <QPersistentModelIndex>
#include <QPoint>

class PointerRow {
public:
    // For the time a pointer event on view at pos is handled.
    class Handling {
    public:
        Handling(PointerRow& row, const QAbstractItemView* view, const QPoint& pos)
            : row_(row), outer_(row.row_), outerColumn_(row.column_), outerDepth_(row.depth_)
        {
            const QModelIndex at = view->indexAt(pos);
            row_.row_ = at.isValid() ? QPersistentModelIndex(at.siblingAtColumn(0)) : QPersistentModelIndex();
            row_.column_ = at.isValid() ? at.column() : -1;
            ++row_.depth_;
        }
        ~Handling()
        {
            row_.row_ = outer_;
            row_.column_ = outerColumn_;
            row_.depth_ = outerDepth_;
        }
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;

    private:
        PointerRow& row_;
        QPersistentModelIndex outer_;
        int outerColumn_;
        int outerDepth_;
    };

    // True when a scroll to idx would move the row under the pointer.
    bool holds(const QModelIndex& idx) const
    {
        return depth_ > 0 && idx.isValid() && row_.isValid() && idx.siblingAtColumn(0) == QModelIndex(row_);
    }
    // True when idx is the very cell under the pointer.
    bool holdsCell(const QModelIndex& idx) const { return holds(idx) && idx.column() == column_; }

private:
    QPersistentModelIndex row_;
    int column_ = -1;
    int depth_ = 0;
};
