#pragma once
// What the sweeps over every window of the menu share: finding the settings window a
// control is in, opening a window by the menu's keys, and closing every window again so
// the next case starts from the main window.
#include "support/Keyboard.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>

class Form;
class QAbstractButton;
class QWidget;
class QTreeWidgetItem;
class TreeView;

namespace testsupport {

// The settings window the control is in (not the main window); null for none.
Form* WindowOf(QWidget* w);

// Runs the menu command by keys and waits for its window to have the focus.
Keyboard& OpenByMenu(Keyboard& k, const QString& command);

// Waits longer than the keyboard search interval, so that the next letters typed in a
// list or tree start a new search.
Keyboard& PauseBeforeSearch(Keyboard& k);

// Closes by keys (Esc, then Ctrl+W) the message boxes and modal windows a case left
// open, and waits until none is.
Keyboard& CloseModalWindows(Keyboard& k);

// Closes the settings windows a case opened, so the next starts from the main window.
void CloseEveryWindow();

// Opens the menu's window for command, names the controls it shows on opening that pick
// accepts, and closes it again; a sweep then drives each by keys.
QStringList ControlsShownBy(const QString& command, const std::function<bool(QWidget*)>& pick);

// A visible button whose caption (without & and blanks) starts with prefix: 删除, 新增.
bool IsButtonFor(const QAbstractButton* b, const QString& prefix);
inline bool IsDeleteButton(const QAbstractButton* b) { return IsButtonFor(b, QStringLiteral("删除")); }

// A button that only closes its window (关闭, 退出, 返回): it reads and writes nothing.
bool ClosesTheWindow(const QWidget* w);

// A button that opens a picker for a box or cell beside it (… or an arrow): choosing with it
// is filling the record.
bool IsPickerButton(const QAbstractButton* b);
// A button, shown and usable, that acts on the record chosen: not one that closes, picks,
// ticks, or begins, deletes, saves or cancels a record (other sweeps press those).
bool ActsOnTheRecord(const QAbstractButton* b);

// The buttons for prefix (删除, 新增) the window shows on opening.
QStringList ButtonsOf(const QString& command, const QString& prefix);
// The delete buttons the window shows on opening.
QStringList DeleteButtonsOf(const QString& command);

// Opens the menu's window for command by keys and, where its records show only once
// something is chosen (a month's nature, a document type), chooses the first; the window,
// or null with the failure added.
Form* OpenShowingRecords(const QString& command);
// The keys that choose what a window's records show under (empty for a window that
// lists them on opening).
std::function<void(Keyboard&)> ShowRecordsKeys(const QString& command);

// The list of records the button acts on: of the grids, lists and trees with records, the
// one nearest to it (sharing the innermost frame), the first in Tab order among equals.
QWidget* RecordList(Form* w, QWidget* button);

// Every grid, list and tree of the window that shows records, in Tab order.
QList<QWidget*> RecordViews(Form* w);

// The rows a press can reach, in the order shown: a grid's data rows, a list's items, a
// tree's nodes as far as they are open; and how many there are.
QList<QTreeWidgetItem*> ShownNodes(TreeView* t);
int RowCount(QWidget* view);
// Presses the mouse button on the row (0 = the first data row), at its first column shown;
// false when the row cannot be pressed.
bool PressRow(QWidget* view, int row, Qt::MouseButton button);

// The texts of every record of a grid or list, one joined text per record (columns by '|').
QStringList Records(QWidget* list);
// The record of the list's highlighted row; empty for none.
QString CurrentRecord(QWidget* list);

// A record without its numbering cells (序, step numbers, the row marker), which move
// when another row goes; its first cell left names the record (a record may take several
// rows, as a workflow over its departments does).
QString Unnumbered(const QString& record);
// The records (by that first cell) of before that list no longer shows.
QStringList RecordsGone(const QStringList& before, const QStringList& now);

// Every stored row of every table, to see whether a press changed anything, and the
// tables that differ between two such reads.
std::map<QString, std::string> EveryStoredRow();
QStringList ChangedTables(const std::map<QString, std::string>& before, const std::map<QString, std::string>& after);

// What the window's boxes, ticks, options and drop-down lists show, one text per control
// (name=value), outside its grids, lists and trees; a view's highlight is added for each
// view when highlights is true.
QStringList ShownValues(QWidget* w, bool highlights);

// While it lives, file and font dialogs are cancelled and any other window shown modally
// over the window (not by the console's own modal call, which Quiet answers) closes as soon
// as it shows: a check that presses commands in one step is never held by one.
class NoDialogs {
public:
    explicit NoDialogs(QWidget* window);
    ~NoDialogs();
    NoDialogs(const NoDialogs&) = delete;
    NoDialogs& operator=(const NoDialogs&) = delete;

private:
    std::unique_ptr<QObject> closer_;
};

}  // namespace testsupport
