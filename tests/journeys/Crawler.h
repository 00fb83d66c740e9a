#pragma once
// The states a user reaches from each window of the menu: every page of its tab widgets,
// every panel and window its buttons, cells and clickable labels open (and what those
// open, a few levels deep), its lists with ended rows shown and hidden, 新增, nothing
// chosen after a delete, after a refusal and after a save. They are found from the live
// widgets (buttons by their captions, tab pages, check boxes whose tick changes what a
// list shows), not from a list written beside the windows; the sweeps run in them.
#include "support/Keyboard.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Messages.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace testsupport {

enum class Mode {
    Shown,          // as the window, page or panel shows
    New,            // after 新增 (or 增加)
    AfterDelete,    // a record chosen and deleted, every question answered yes: it left the list or the store
    DeleteRefused,  // a record chosen, 删除 pressed, every question answered yes: nothing deleted
    AfterSave,      // the first record chosen and saved as it is
    AfterRefusal,   // 新增, then saved blank: refused
};
const char* ModeName(Mode m);

// One gesture on the way to a state, as the state's name shows it.
struct CrawlStep {
    QString name;
    std::function<void(Keyboard&)> play;
};

// What the state's last press did, as the crawl saw it happen.
struct Outcome {
    QStringList told;     // the messages shown
    QStringList gone;     // the records that left a list
    QString from;         // the list they left
    QStringList changed;  // the tables whose stored rows changed
};

struct CrawlState {
    QString command;          // the menu command of the window it starts from
    QString name;             // window › page › panel › mode
    QVector<CrawlStep> steps; // after the window opened by the menu
    Mode mode = Mode::Shown;
    QString window;           // objectName of the window the state is in
    QString caption;          // that window's caption
    QString button;           // the button pressed last (新增, 删除, 保存 …), in that window
    QString list;             // the list of records that button acts on; empty for none
    int cell = -1;            // for a delete made from a cell of list (button empty): its column
    Outcome outcome;          // for a state after a press
    bool opened = false;      // a window opened over another (by a button or a cell)
    QString openedBy;         // the control of the window below that opened it
    int depth = 0;
    // What the window shows in the state that makes a sweep apply to it (a grid, a tree
    // with ticks, a 新增 …), each with the control that shows it; read from the live widgets.
    std::map<QString, QString> has;
};

// Every state of the menu's window for command. Found once per run of the program on a
// copy of the database, so the finding (its deletes and saves) leaves the test's rows as
// they were; the main window must be shown.
const QVector<CrawlState>& CrawlStates(const QString& command);

// The states of command found afresh, with at most plays plays and windows opened depth
// deep (-1: as far as CrawlStates goes); a crawl stopped short by either fails.
QVector<CrawlState> CrawlAfresh(const QString& command, int plays = -1, int depth = -1);

// The windows the crawl meets from the menu's window for command, found by a crawl of only
// what opens windows (no deletes, no saves), cheaper than CrawlStates.
QStringList WindowsReached(const QString& command);

// Appends to k the keys and gestures that reach s from the main window.
Keyboard& Reach(Keyboard& k, const CrawlState& s);

// The window the user is in: the modal window (not a message box), or the settings window
// with the focus, or the active one.
QWidget* StateWindow();

// The window the steps act in: under a window manager the one the last step waited for
// (shown and activated), offscreen StateWindow().
QWidget* AwaitedWindow();

// The objectNames of the windows the crawl met so far (the menu's and those they open).
QStringList WindowsMet();

// A step that acts on the window (a click, a key sent to the focused control): the next
// steps go on playing inside any modal loop it starts.
Keyboard& Gesture(Keyboard& k, const QString& what, std::function<QString(QWidget* window)> act);
// Answers every message box, one after another: Yes where it asks, OK otherwise.
Keyboard& AnswerYes(Keyboard& k);
// Waits a few turns of the event loop for what a gesture started to show; under a window
// manager, until the window it showed or went back to is active (or the case makes no
// progress).
Keyboard& Settle(Keyboard& k);

// The tests parametrised by the menu's windows name each by its place in the table.
int MenuWindowCount();
QString MenuCommand(int index);

// While it lives, message boxes are answered at once (OK, or Yes; No where declined) and
// windows shown modally close at once, so a check can press several things in one step;
// what the boxes said is kept.
class Quiet {
public:
    explicit Quiet(bool decline = false);
    ~Quiet();
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
    QStringList told;

private:
    std::function<int(const ShownMessage&)> messagesBefore_;
    std::function<void(QWidget*)> modalBefore_;
};

// The state one gesture short of s: for a state after a press (新增, 删除, 保存), the
// record chosen and the button not yet pressed.
CrawlState Before(const CrawlState& s, int steps = 1);

// A sweep over the states of a window.
struct CrawlSweep {
    // How KnownFaultsBeingMended and the messages name it.
    QString name;
    // Whether the sweep is for the state: empty when it is; "-" for a state of another
    // kind (left out silently); else why it cannot run there.
    std::function<QString(const CrawlState&)> skip;
    // Appends the sweep's gestures and checks to k, after the keys that reach the state;
    // a check adds what is wrong to faults, or sets cannot to why it could not run.
    std::function<void(Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults,
                       std::shared_ptr<QString> cannot)>
        body;
    // Played from the state this many gestures short (1: the record chosen, the button
    // that makes the state not yet pressed; 2: nor the record chosen); the body plays the
    // rest (the state's last steps) itself.
    int stepsShort = 0;
    // The states it cannot run in, with why: the sweep fails on a state it could not
    // run in that is not listed, on a listed state of the window that it ran in, and on
    // one the crawl does not reach.
    std::map<QString, QString> cannotRun;
    // Why it applies to a window, from what the window's states show (their has); empty
    // where it does not. A sweep that applies to a window and ran in none of its states
    // fails, naming why it applies.
    std::function<QString(const std::map<QString, QString>& has)> applies;
    // Windows it applies to and cannot run in, as "menu command › window objectName", with
    // why: the sweep fails on one where it ran, and on one the crawl of that menu's window
    // does not meet, or meets without the sweep applying.
    std::map<QString, QString> cannotRunIn;
};

// applies for a sweep that applies where a window has any of these (keys of CrawlState::has).
std::function<QString(const std::map<QString, QString>&)> WhereItHas(const QStringList& keys);

// What a sweep's body judged in the state it runs in (a control, a cell, a command): a
// state counts as run only where the body judged something.
void Judged(const QString& what);
void Judged(QWidget* control);

// The list a state's delete acts on (beside its 删除, or the grid whose cell deletes), in
// the state's window; null where it is not shown.
QWidget* DeleteList(const CrawlState& s);
// Presses the state's delete on the record chosen (its 删除, or Enter on the cell of the
// chosen row; by keys where byKeys, else by a click), then lets what it started show
// where settle; false where it is not usable.
bool PressDelete(const CrawlState& s, bool byKeys, bool settle = true);

// Runs the sweep in every state of the menu's window for command: each fault is a
// failure, unless KnownFaultsBeingMended lists it. Returns the names of the states it ran in.
QStringList RunSweep(const CrawlSweep& sweep, const QString& command);

// The sweeps over the crawl, each run for every window of the menu by one test per window
// (so a window is crawled once, in the shard that runs its test); registered at start-up.
bool RegisterCrawlSweep(const char* name, void (*run)(const QString& command));
const std::vector<std::pair<std::string, void (*)(const QString&)>>& CrawlSweeps();

// Faults the sweeps find that are being mended now, as "sweep @ state" (the state's whole
// name): reported, not failed, until the mends are merged and this list is emptied. An
// entry that names no sweep, no window of the menu, no state the crawl reaches, or a state
// where that sweep finds no fault, fails.
const QStringList& KnownFaultsBeingMended();

// The names the sweeps run by RunSweep go by (CrawlSweep::name), as far as they ran.
const QStringList& SweepNamesRun();

// The keys of CrawlState::has, and what each means.
const std::map<QString, QString>& Features();

}  // namespace testsupport
