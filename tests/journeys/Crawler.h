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
    Shown,         // as the window, page or panel shows
    New,           // after 新增 (or 增加)
    AfterDelete,   // the first record chosen and deleted, every question answered yes
    AfterSave,     // the first record chosen and saved as it is
    AfterRefusal,  // 新增, then saved blank: refused
};
const char* ModeName(Mode m);

// One gesture on the way to a state, as the state's name shows it.
struct CrawlStep {
    QString name;
    std::function<void(Keyboard&)> play;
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
    bool opened = false;      // a window opened over another (by a button or a cell)
    QString openedBy;         // the control of the window below that opened it
    int depth = 0;
};

// Every state of the menu's window for command. Found once per run of the program on a
// copy of the database, so the finding (its deletes and saves) leaves the test's rows as
// they were; the main window must be shown.
const QVector<CrawlState>& CrawlStates(const QString& command);

// Appends to k the keys and gestures that reach s from the main window.
Keyboard& Reach(Keyboard& k, const CrawlState& s);

// The window the user is in: the modal window (not a message box), or the settings window
// with the focus, or the active one.
QWidget* StateWindow();

// The objectNames of the windows the crawl met so far (the menu's and those they open).
QStringList WindowsMet();

// A step that acts on the window (a click, a key sent to the focused control): the next
// steps go on playing inside any modal loop it starts.
Keyboard& Gesture(Keyboard& k, const QString& what, std::function<QString(QWidget* window)> act);
// Answers every message box, one after another: Yes where it asks, OK otherwise.
Keyboard& AnswerYes(Keyboard& k);
// Waits a few turns of the event loop for what a gesture started to show.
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
    // run in that is not listed, and on a listed state of the window that it ran in.
    std::map<QString, QString> cannotRun;
};

// Runs the sweep in every state of the menu's window for command: each fault is a
// failure, unless KnownFaultsBeingMended lists it. Returns the names of the states it ran in.
QStringList RunSweep(const CrawlSweep& sweep, const QString& command);

// The sweeps over the crawl, each run for every window of the menu by one test per window
// (so a window is crawled once, in the shard that runs its test); registered at start-up.
bool RegisterCrawlSweep(const char* name, void (*run)(const QString& command));
const std::vector<std::pair<std::string, void (*)(const QString&)>>& CrawlSweeps();

// Faults the sweeps find that are being mended now, as "sweep @ state" (the state's name,
// or its end from the window the fault is in): reported, not failed, until the mends are
// merged and this list is emptied.
const QStringList& KnownFaultsBeingMended();

}  // namespace testsupport
