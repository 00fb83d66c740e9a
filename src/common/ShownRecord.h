#pragma once
// The row a list, grid or tree highlights and the record its window's boxes show are one,
// also when reading a record fails. A click (or a key) reads the record of the row it
// moved to; when that read fails, the highlight goes back to the row whose record the
// boxes still hold, or, where the boxes no longer hold a whole record, the boxes are
// emptied and no row is current. Either way no click is raised again, and the error goes
// on to the window's own guard, which reports it.
#include <QAbstractItemView>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>

// After a save the saved record is the chosen one: its row becomes current and the window
// shows it through show, the handler a click on the row runs, so the boxes, captions,
// commands and frames are those a click gives, filled from the row as stored, never from
// the text as typed. Nothing is raised as a click.
void ShowSaved(QAbstractItemView* view, int row, const std::function<void()>& show);

class ShownRecord {
public:
    ShownRecord() = default;
    // view: the list, grid or tree whose current row names the record shown; clear:
    // empties the boxes (and whatever else shows the record), writing nothing.
    void attach(QAbstractItemView* view, std::function<void()> clear);

    // The current row's record is shown now.
    void Shown();
    // No record is shown (after a fill that shows none, a delete, a new entry begun).
    void None();
    bool HasShown() const { return !key_.isNull(); }

    // show reads the record before it fills a box: if it fails there, the boxes hold
    // what they held and the highlight goes back to that record's row; if it fails after
    // it called Filling(), the boxes are emptied and no row is current. Rethrows.
    void Keep(const std::function<void()>& show);
    // Called by show once it starts filling the boxes.
    void Filling() { filling_ = true; }
    // show fills as it reads: if it fails, the boxes are emptied and no row is current.
    // Rethrows.
    void OrClear(const std::function<void()>& show);

    // Puts the highlight back on the row of the record shown, without raising a click;
    // when that row is gone (or none was shown), empties the boxes and highlights none.
    void Restore();
    // Empties the boxes and makes no row current, without raising a click.
    void Clear();

private:
    QString keyOf(const QModelIndex& index) const;
    QModelIndex rowOfShown() const;
    void highlight(const QModelIndex& index);

    QPointer<QAbstractItemView> view_;
    std::function<void()> clear_;
    QPersistentModelIndex shown_;
    QString key_;  // the shown row's texts; null when none is shown
    bool filling_ = false;
};
