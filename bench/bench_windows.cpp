// Opens every window of the main window's command table, and the windows their buttons
// open, on a generated company of 10,000, 40,000 and 100,000 departments (suppliers,
// document names, contracts, charge items, subjects, paths and steps in proportion), does
// each window's main actions (choose a row, save, move a step, delete a step), and reports
// each opening and action on two paths:
//   - SQLite's own: beside the bare statements it ran (the same statements, with the same
//     values, prepared, stepped to their last row with every column read, on the same
//     connection in the same process);
//   - the production path (Qt SQL, the ODBC driver manager and a driver answering as
//     FreeTDS does, over a copy of the same company), each execution waiting a round trip
//     (--delay-us, 500 µs unless told), with the statements it sent.
//
//   bench_windows [departments ...] [--runs N] [--only COMMAND[,COMMAND...]] [--messages] [--empty]
//                 [--path sqlite|driver|both] [--delay-us N] [--no-first] [--busy]
//                 [--company FILE]
//   bench_windows --generate FILE DEPARTMENTS       (a company kept, for a profiler)
//   bench_windows --child FILE --only COMMAND [--path sqlite|driver] [--no-actions]
//                                                    (one first opening; its actions unless told)
//
// At the largest size each command is also opened once in a fresh process of its own (the
// program started again on the same company, its main window shown, then the command): a
// user opens a window once, and that first opening, with nothing of the process warm, is
// the one felt. It is its own figure beside the best of the runs. --no-first leaves it out.
// Beside it, the process's resident memory once that window is closed again. --busy
// opens each command a second time so, in a fresh process, beside four processes that
// keep the processor busy (stress --cpu 4, started here, bounded in time and stopped when
// the openings are done): the console on a machine others are using.
//
// Memory: the main window's process reports its resident memory (/proc/self/statm) once
// its main window shows, after every window of the table was opened and closed, and over
// ten open/close cycles of the three windows that took most memory while open; a window
// that is still there after it closed is named. --company FILE measures a company
// generated before (--generate) instead of generating one (its size the one number given).
//
// --empty also opens each window on a company with no rows at all (on SQLite), and sets
// the time beyond that empty window against the largest size's statements.
//
// Every command of the table is measured; a window whose records live in tables of
// its own gets them by one line in kData (GeneratedCompany.h), its actions by one entry in
// kActions (WindowActions.h): test_counts counts the same openings and actions on the same
// company, so what lands there is held in CI too.
#include "budget/Frm预算计划体系设置.h"
#include "contracts/frm合同会签路径详细设置.h"
#include "contracts/frm合同审批会签路径.h"
#include "documents/frmXZ文件辅助选项设置.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/TreeView.h"
#include "platform/dialogs/Messages.h"
#include "platform/program/Application.h"
#include "platform/program/Shell.h"
#include "shell/AppSetup.h"
#include "shell/CurrentUser.h"
#include "app/MDIForm1.h"
#include "app/WindowTable.h"
#include "shell/WindowHost.h"
#include "BenchTools.h"
#include "GeneratedCompany.h"
#include "OrganisationGenerator.h"
#include "WindowActions.h"
#include "support/SqlServerStandIn.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QPointer>
#include <sqlite3.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using namespace benchwin;
using company::generate;


// ---- What is measured ----

// One opening or action: its times over the runs, the statements of its last run and
// the messages it showed.
struct Probe {
    std::vector<double> ms;
    std::vector<double> cpuMs;  // the process's processor time over the same span
    std::vector<QByteArray> statements;
    QStringList messages;
    double bareMs = 0;
    bool missed = false;  // the window or control to act on was not there
    // Openings: resident memory (MB) once the window is closed again, and what the window
    // took while open (the growth from before it opened).
    std::vector<double> closedMb;
    double openGrowthMb = 0;
    // The longest stretch of each run the pointer was the arrow, ms: the whole run where the
    // busy pointer never showed.
    std::vector<double> arrowMs;
    // Openings through the menu: how long after the click the place of the menu was still
    // drawn, ms (the whole opening where nothing painted it before the window was up).
    std::vector<double> menuDrawnMs;
};

// The path the console's reads and writes take: SQLite's own interface, or Qt SQL over
// ODBC through the stand-in driver with a delay per round trip.
enum class Path { Sqlite, Driver };
Path path = Path::Sqlite;
int delayUs = 500;
std::unique_ptr<testsupport::SqlServerStandIn> standIn;

bench::StatementLog* statementLog = nullptr;
std::map<QString, Probe>* probes = nullptr;
QStringList labels;  // in the order first measured
QString running;     // the label being timed, empty between probes
QElapsedTimer clock_;
double cpuStart = 0;
// Processor time of the process, ms: on a loaded machine it moves far less than the clock.
double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
// The busy pointer's stretches within the probe being timed.
int busyDepth = 0;
double arrowSince = 0, arrowLongest = 0;
void busyPointer(bool up)
{
    const double now = running.isEmpty() ? 0 : clock_.nsecsElapsed() / 1e6;
    if (up) {
        if (busyDepth++ == 0 && !running.isEmpty())
            arrowLongest = std::max(arrowLongest, now - arrowSince);
    } else if (--busyDepth == 0) {
        arrowSince = now;
    }
}
// On an X display (QT_QPA_PLATFORM=xcb): the window painted on the screen ends an opening.
bool onScreen = false;
// Commands chosen in the main window's menu, as a user chooses them.
bool throughMenu = true;
// The main window's own busy pointer (a command that sets it rather than the screen's)
// counts as the busy pointer.
struct MainWindowPointer : QObject {
    bool up = false;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::CursorChange) {
            auto* w = static_cast<QWidget*>(o);
            const bool busy = w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::WaitCursor;
            if (busy != up) {
                up = busy;
                busyPointer(busy);
            }
        }
        return false;
    }
};
bool showMessages = false;
bool withEmpty = false;
bool withFirst = true;
// The openings alone, without the windows' actions (a profile of one opening).
bool withActions = true;
// A fresh process measuring one command's first opening (--child FILE): no bare replays.
QString childFile;
// First openings once more beside four busy processes (--busy).
bool withBusy = false;
// First openings also on the X display of bench/on-screen.sh (QUILLON_BENCH_DISPLAY).
bool withScreen = false;
// A fresh process measuring the memory kept after every window (--memory).
bool memoryChild = false;
// A company generated before (--company FILE).
QString companyFile;
// Windows still there after they were closed (a window not freed), by label.
QStringList notFreed;

void begin(const QString& label)
{
    if (!labels.contains(label))
        labels << label;
    running = label;
    if (path == Path::Sqlite)
        statementLog->begin();
    else
        standIn->clear();
    cpuStart = cpuNow();
    arrowSince = 0;
    arrowLongest = 0;
    clock_.start();
}

// The opening or action as the user first sees its end: deferred work (merges, widths,
// posted events) done.
void end()
{
    if (running.isEmpty())
        return;
    QApplication::processEvents();
    // On the screen: what was painted has reached the X server.
    if (onScreen)
        QGuiApplication::sync();
    const double ms = clock_.nsecsElapsed() / 1e6;
    Probe& p = (*probes)[running];
    p.ms.push_back(ms);
    p.arrowMs.push_back(busyDepth == 0 ? std::max(arrowLongest, ms - arrowSince) : arrowLongest);
    p.cpuMs.push_back(cpuNow() - cpuStart);
    if (path == Path::Sqlite) {
        p.statements = statementLog->end();
    } else {
        p.statements.clear();
        for (const QString& sql : standIn->statements())
            p.statements.push_back(sql.toUtf8());
    }
    running.clear();
}

void missed(const QString& label, const char* what)
{
    if (!labels.contains(label))
        labels << label;
    Probe& p = (*probes)[label];
    if (!p.missed)
        std::fprintf(stderr, "%s: no %s\n", label.toUtf8().constData(), what);
    p.missed = true;
}

// The actions' probes, timed.
struct Timed : Recorder {
    void begin(const QString& label) override { ::begin(label); }
    void end() override { ::end(); }
    void missed(const QString& label, const char* what) override { ::missed(label, what); }
    void discard(const QString& label, const char* what) override
    {
        (*probes)[label].ms.pop_back();
        ::missed(label, what);
    }
};
Timed timed;



// Some commands alone (--only, a comma between commands), for a profiler.
QString only;

// The window a command opened.
Form* openedBy(const QString& command)
{
    for (Form* f : OpenForms())
        if (f->property("openedByCommand").toString() == command && !f->isUnloaded())
            return f;
    return nullptr;
}

// The command's menu dropped down, as a click on its title drops it (not timed); then the
// click on the command.
// Sees when the place of a dropped menu is painted again once the menu is gone: the first
// paint, after the menu hid, of the part of the main window that lies under the menu.
struct MenuPlace : QObject {
    QPointer<QMenu> menu;
    QPointer<QWidget> under;
    bool hidden = false;
    double paintedMs = -1;
    explicit MenuPlace(QMenu* m) : menu(m)
    {
        if (MDIForm1* main = MDIForm1::instance())
            under = main->childAt(main->mapFromGlobal(m->geometry().center()));
        qApp->installEventFilter(this);
    }
    ~MenuPlace() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == menu && e->type() == QEvent::Hide)
            hidden = true;
        else if (hidden && paintedMs < 0 && o == under && e->type() == QEvent::Paint)
            paintedMs = clock_.nsecsElapsed() / 1e6;
        return false;
    }
};

QMenu* dropMenuOf(const QString& command)
{
    MDIForm1* main = MDIForm1::instance();
    QAction* item = main->MenuItem(command);
    if (!item)
        return nullptr;
    for (QObject* o : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) {
            main->menuBar()->setActiveAction(menu->menuAction());
            if (!QTest::qWaitForWindowExposed(menu))
                return nullptr;
            return menu;
        }
    return nullptr;
}
Form* chooseInMenu(QMenu* menu, const QString& command)
{
    QAction* item = MDIForm1::instance()->MenuItem(command);
    if (!menu || !item)
        return nullptr;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return openedBy(command);
}

void openAndAct(const QString& label, const std::function<Form*()>& open, const Actions& actions)
{
    const double before = bench::residentMb();
    // A command's window through the menu, where the fresh processes open it so.
    QMenu* menu = throughMenu && FindWindowBinding(label) ? dropMenuOf(label) : nullptr;
    std::optional<MenuPlace> place;
    if (menu)
        place.emplace(menu);
    begin(label + QStringLiteral(" open"));
    Form* w = menu ? chooseInMenu(menu, label) : open();
    // Activated as the shell activates a window: the focus goes to its first control, as
    // for a user (focusing the form itself would make the first click repaint it all).
    if (w)
        w->activateWindow();
    end();
    Probe& opening = (*probes)[label + QStringLiteral(" open")];
    if (place && !opening.ms.empty())
        opening.menuDrawnMs.push_back(place->paintedMs >= 0 ? place->paintedMs : opening.ms.back());
    place.reset();
    opening.openGrowthMb = std::max(opening.openGrowthMb, bench::residentMb() - before);
    const QPointer<Form> window(w);
    if (w && actions && withActions)
        actions(w);
    if (w)
        w->Unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    // What the window held goes with it: a window still there after it closed keeps it.
    if (window && !window->isVisible() && !notFreed.contains(label))
        notFreed << label;
    opening.closedMb.push_back(bench::residentMb());
}

// Memory of the main window's process on one path: shown, after every window opened and
// closed, and over ten open/close cycles of the three windows that took most while open.
struct Memory {
    double shownMb = 0, everyWindowMb = 0, secondRoundMb = 0;
    bench::Resident parts;  // after the last round
    QStringList heaviest;
    std::vector<double> cycleMb;  // after each cycle of the three
};
std::map<QString, Memory> memory;  // by path

// Opens the company on the path; false when it cannot be opened.
bool openCompany(Path on, const QString& file)
{
    path = on;
    if (on == Path::Sqlite) {
        Db::DbConnection().open(QStringLiteral("Provider=SQLite;Data Source=") + file);
        return bench::handleOf(Db::DbConnection().database()) != nullptr;
    }
    // The driver reads the delay once, when it is loaded.
    qputenv("QUILLON_STANDIN_DELAY_US", QByteArray::number(delayUs));
    if (!standIn)
        standIn = std::make_unique<testsupport::SqlServerStandIn>();
    return standIn->open(file);
}

std::map<QString, Probe> measure(Path on, const QString& file, int runs)
{
    if (!openCompany(on, file)) {
        std::fprintf(stderr, "cannot open %s\n", file.toUtf8().constData());
        std::exit(1);
    }
    sqlite3* h = on == Path::Sqlite ? bench::handleOf(Db::DbConnection().database()) : nullptr;
    std::unique_ptr<bench::StatementLog> log;
    if (h)
        log = std::make_unique<bench::StatementLog>(h);
    statementLog = log.get();
    std::map<QString, Probe> out;
    probes = &out;

    MDIForm1* main = MDIForm1::instance();
    MainWindowPointer ownPointer;
    main->installEventFilter(&ownPointer);
    // On a screen maximised, as the program opens it.
    if (onScreen) {
        main->showMaximized();
        (void)QTest::qWaitForWindowExposed(main);
    } else {
        main->resize(1600, 1000);
        main->show();
    }
    main->activateWindow();
    QApplication::processEvents();
    Memory& mem = memory[on == Path::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("driver")];
    mem = {};
    mem.shownMb = bench::residentMb();

    SetMessageHandler([](const ShownMessage& m) {
        if (!running.isEmpty())
            (*probes)[running].messages << m.text;
        if (showMessages)
            std::fprintf(stderr, "[%s] %s\n", running.toUtf8().constData(), m.text.toUtf8().constData());
        const int buttons = m.buttons();
        return buttons == vb::vbYesNo || buttons == vb::vbYesNoCancel ? int(vb::vbYes) : int(vb::vbOK);
    });
    SetModalHandler(onModal);
    for (int r = 0; r < runs; ++r) {
        for (const WindowBinding& b : WindowTable()) {
            if (!only.isEmpty() && !only.split(QLatin1Char(',')).contains(b.command))
                continue;
            const auto a = kActions.find(b.command);
            openAndAct(b.command, b.open, a == kActions.end() ? Actions() : a->second);
        }
        for (const Extra& e : extras())
            if (only.isEmpty() || e.label == only)
                openAndAct(e.label, e.open, e.actions);
        if (r == 0)
            mem.everyWindowMb = bench::residentMb();
        else if (r == 1)
            mem.secondRoundMb = bench::residentMb();
    }
    mem.parts = bench::residentParts();
    if (childFile.isEmpty()) {
        // The three commands whose windows took most while open, opened and closed ten times.
        std::vector<std::pair<double, const WindowBinding*>> grown;
        for (const WindowBinding& b : WindowTable())
            if (const auto p = out.find(b.command + QStringLiteral(" open")); p != out.end())
                grown.push_back({p->second.openGrowthMb, &b});
        std::sort(grown.begin(), grown.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        grown.resize(std::min<size_t>(grown.size(), 3));
        for (const auto& g : grown)
            mem.heaviest << g.second->command;
        std::map<QString, Probe> cycles;
        probes = &cycles;
        const bool acting = withActions;
        withActions = false;
        for (int c = 0; c < 10 && !grown.empty(); ++c) {
            for (const auto& g : grown)
                openAndAct(g.second->command, g.second->open, {});
            mem.cycleMb.push_back(bench::residentMb());
        }
        withActions = acting;
        probes = &out;
    }
    SetMessageHandler({});
    SetModalHandler([](QWidget* w) { w->close(); });
    // Every figure is the best of its runs (statements: of five replays): on a busy machine the best run is the one
    // least disturbed, and so the two compare. Through the driver the statements are counted, not replayed.
    // A fresh process replays its one run's statements fewer times: its figure is the opening.
    if (h && !memoryChild)
        for (auto& [label, p] : out)
            p.bareMs = bench::bareMs(h, p.statements, childFile.isEmpty() ? 5 : 3);
    statementLog = nullptr;
    log.reset();
    delete main;
    Db::DbConnection().close();
    return out;
}

// Both paths on one generated company: SQLite's own on the file, the driver's on a copy
// of it, so each path meets the rows as generated.
struct First {
    double ms = 0;
    double bareMs = 0;  // on SQLite, that run's statements run bare
    double closedMb = -1;  // resident memory once the window closed again
    double arrowMs = 0;    // the longest stretch with the arrow pointer
    double menuDrawnMs = -1;  // how long the place of the menu stayed drawn after the click
};
// A fresh process's resident memory (MB): its main window shown, after every window was
// opened and closed once, and twice, with the parts of the last figure.
struct MemoryRun {
    double shownMb = -1, onceMb = -1, twiceMb = -1;
    bench::Resident parts;
};
struct Figures {
    std::map<QString, Probe> sqlite, driver;
    // Each label's first run in a fresh process (at the largest size), quiet and busy, and
    // on an X screen.
    std::map<QString, First> firstSqlite, firstDriver, busySqlite, busyDriver, screenSqlite, screenDriver;
    // By path and platform ("SQLite, offscreen" ...).
    std::map<QString, MemoryRun> memoryRuns;
};

// Four processes that keep the processor busy while they last (stress --cpu 4), bounded
// in time should this program be stopped first, and stopped with their workers.
class Busy {
public:
    Busy()
    {
        stress_.setProgram(QStringLiteral("stress"));
        stress_.setArguments({QStringLiteral("--cpu"), QStringLiteral("4"), QStringLiteral("--timeout"), QStringLiteral("3600")});
        stress_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        stress_.setStandardOutputFile(QProcess::nullDevice());
        // A group of its own: stopping the group stops the workers too.
        stress_.setChildProcessModifier([] { setpgid(0, 0); });
        stress_.start();
        if (!stress_.waitForStarted(5000)) {
            std::fprintf(stderr, "--busy: stress could not be started (Debian package stress)\n");
            std::exit(1);
        }
        QThread::msleep(500);  // its workers running
    }
    ~Busy()
    {
        const qint64 pid = stress_.processId();
        if (pid > 0)
            ::kill(-pid_t(pid), SIGTERM);
        if (!stress_.waitForFinished(5000) && pid > 0) {
            ::kill(-pid_t(pid), SIGKILL);
            stress_.waitForFinished(5000);
        }
    }

private:
    QProcess stress_;
};

QString delayArg() { return QString::number(delayUs); }

// The X display of bench/on-screen.sh, where fresh processes also run on a screen.
QString screenDisplay() { return qEnvironmentVariable("QUILLON_BENCH_DISPLAY"); }

// Starts this program again as a fresh process with the arguments, offscreen or on the X
// display; its output once it ended, or an empty array when it failed.
QByteArray runChild(const QStringList& arguments, bool screen, const QString& what)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (screen) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), screenDisplay());
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(1200000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "%s: the process failed\n", what.toUtf8().constData());
        child.kill();
        child.waitForFinished(5000);
        return QByteArray();
    }
    return child.readAllStandardOutput();
}

// Every command (and each window no command opens) once, each in a fresh process of its
// own on the file: each label's first run there.
std::map<QString, First> firstOpenings(Path on, const QString& file, bool screen = false)
{
    QStringList commands;
    for (const WindowBinding& b : WindowTable())
        commands << b.command;
    for (const Extra& e : extras())
        commands << e.label;
    std::map<QString, First> out;
    for (const QString& command : commands) {
        if (!only.isEmpty() && !only.split(QLatin1Char(',')).contains(command))
            continue;
        // Each on the company as generated: the actions of one (a supplier's every department
        // ticked and saved, say) would otherwise be what the next one opens.
        const QString fresh = file + QStringLiteral(".first");
        QFile::remove(fresh);
        if (!QFile::copy(file, fresh)) {
            std::fprintf(stderr, "first opening of %s: cannot copy the company\n", command.toUtf8().constData());
            continue;
        }
        const QByteArray output = runChild({QStringLiteral("--child"), fresh, QStringLiteral("--path"),
                                            on == Path::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("driver"),
                                            QStringLiteral("--delay-us"), delayArg(), QStringLiteral("--only"), command},
                                           screen, QStringLiteral("first opening of ") + command);
        QFile::remove(fresh);
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() >= 8 && parts[0] == "first")
                out[QString::fromUtf8(parts[1])] = {parts[2].toDouble(), parts[4].toDouble(), parts[5].toDouble(),
                                                    parts[6].toDouble(), parts[7].toDouble()};
        }
    }
    return out;
}

// A fresh process opening every window of the table and closing it again, twice, through
// the menu, offscreen or on the X display: its resident memory.
MemoryRun memoryRun(Path on, const QString& file, bool screen)
{
    const QString fresh = file + QStringLiteral(".memory");
    QFile::remove(fresh);
    MemoryRun m;
    if (!QFile::copy(file, fresh))
        return m;
    const QByteArray output = runChild({QStringLiteral("--child"), fresh, QStringLiteral("--memory"), QStringLiteral("--path"),
                                        on == Path::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("driver"),
                                        QStringLiteral("--delay-us"), delayArg()},
                                       screen, QStringLiteral("memory run"));
    QFile::remove(fresh);
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() >= 7 && parts[0] == "memory")
            m = {parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble(),
                 {parts[4].toDouble(), parts[5].toDouble(), parts[6].toDouble()}};
    }
    return m;
}

Figures measureSize(int departments, int runs, bool onSqlite, bool onDriver, bool first)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("company.db"));
    const QString copy = dir.filePath(QStringLiteral("company-driver.db"));
    QElapsedTimer t;
    t.start();
    if (!companyFile.isEmpty()) {
        // The actions change the company: they work on a copy of the one kept.
        if (!QFile::copy(companyFile, file)) {
            std::fprintf(stderr, "cannot copy %s\n", companyFile.toUtf8().constData());
            std::exit(1);
        }
        std::printf("copied the company of %d departments in %.0f ms\n", departments, double(t.elapsed()));
    } else {
        generate(file, departments);
        std::printf("generated %d departments in %.0f ms\n", departments, double(t.elapsed()));
    }
    if (onDriver && !QFile::copy(file, copy)) {
        std::fprintf(stderr, "cannot copy the company\n");
        std::exit(1);
    }
    Figures f;
    // Before the runs, on the company as generated.
    if (first && onSqlite)
        f.firstSqlite = firstOpenings(Path::Sqlite, file);
    if (first && onDriver)
        f.firstDriver = firstOpenings(Path::Driver, copy);
    // On the X screen of bench/on-screen.sh, beside the offscreen figures, and what the
    // console keeps after every window on each.
    if (first && !screenDisplay().isEmpty()) {
        if (onSqlite)
            f.screenSqlite = firstOpenings(Path::Sqlite, file, true);
        if (onDriver)
            f.screenDriver = firstOpenings(Path::Driver, copy, true);
        for (const auto& [on, name] : {std::pair(onSqlite, "SQLite"), std::pair(onDriver, "driver")}) {
            if (!on)
                continue;
            const Path p = QLatin1String(name) == QLatin1String("SQLite") ? Path::Sqlite : Path::Driver;
            const QString& company = p == Path::Sqlite ? file : copy;
            f.memoryRuns[QString::fromLatin1(name) + QStringLiteral(", offscreen")] = memoryRun(p, company, false);
            f.memoryRuns[QString::fromLatin1(name) + QStringLiteral(", on the screen")] = memoryRun(p, company, true);
        }
    }
    if (first && withBusy) {
        const Busy busy;
        if (onSqlite)
            f.busySqlite = firstOpenings(Path::Sqlite, file);
        if (onDriver)
            f.busyDriver = firstOpenings(Path::Driver, copy);
    }
    if (onSqlite)
        f.sqlite = measure(Path::Sqlite, file, runs);
    if (onDriver)
        f.driver = measure(Path::Driver, copy, runs);
    return f;
}

// The goals: the same number of statements at every size on each path; no opening or
// action over 1 s on SQLite, nor over 2 s through the driver with its round trips.
const Probe* found(const std::map<QString, Probe>& fig, const QString& label)
{
    const auto it = fig.find(label);
    return it == fig.end() || it->second.ms.empty() ? nullptr : &it->second;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's application object: its busy pointers for long work too.
    Application app(argc, argv);
    onScreen = QGuiApplication::platformName() == QLatin1String("xcb");
    recorder = &timed;
    SetBusyPointerObserver(busyPointer);
    // The program's own style and font, as a user runs it.
    PrepareApplication();
    QList<int> sizes;
    int runs = 3;
    QByteArray paths = "both";
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (QByteArray(argv[i]) == "--only" && i + 1 < argc)
            only = QString::fromLocal8Bit(argv[++i]);
        else if (QByteArray(argv[i]) == "--messages")
            showMessages = true;
        else if (QByteArray(argv[i]) == "--empty")
            withEmpty = true;
        else if (QByteArray(argv[i]) == "--path" && i + 1 < argc)
            paths = argv[++i];
        else if (QByteArray(argv[i]) == "--delay-us" && i + 1 < argc)
            delayUs = std::max(0, std::atoi(argv[++i]));
        else if (QByteArray(argv[i]) == "--no-first")
            withFirst = false;
        else if (QByteArray(argv[i]) == "--no-actions")
            withActions = false;
        else if (QByteArray(argv[i]) == "--busy")
            withBusy = true;
        else if (QByteArray(argv[i]) == "--memory")
            memoryChild = true;
        else if (QByteArray(argv[i]) == "--company" && i + 1 < argc)
            companyFile = QString::fromLocal8Bit(argv[++i]);
        else if (QByteArray(argv[i]) == "--child" && i + 1 < argc)
            childFile = QString::fromLocal8Bit(argv[++i]);
        else if (QByteArray(argv[i]) == "--generate" && i + 2 < argc) {
            // A company kept for a profiler's --child runs.
            generate(QString::fromLocal8Bit(argv[i + 1]), std::atoi(argv[i + 2]));
            return 0;
        }
        else
            sizes << std::atoi(argv[i]);
    }
    if (sizes.isEmpty())
        sizes = {10000, 40000, 100000};
    const bool onSqlite = paths != "driver", onDriver = paths != "sqlite";
    withScreen = !screenDisplay().isEmpty();

    // Nothing outside the program is opened or started, and no window waits for a user.
    SetShellOpenHandler([](const QString&, const QStringList&) { return true; });
    SetStartProgramHandler([](const QString&, const QStringList&) { return true; });
    SetFileDialogHandler([](const FileDialogRequest&) { return QString(); });
    CurrentUser.UserCode = QStringLiteral("1001");
    CurrentUser.UserName = QStringLiteral("测试员");
    CurrentUser.DeptCode = QStringLiteral("1");
    CurrentUser.DeptName = QStringLiteral("部门1");
    CurrentUser.PostCode = QStringLiteral("100001");
    CurrentUser.PostName = QStringLiteral("岗位1");

    if (!childFile.isEmpty()) {
        if (memoryChild) {
            // Every window opened and closed, twice: the memory the process keeps.
            withActions = false;
            measure(paths == "driver" ? Path::Driver : Path::Sqlite, childFile, 2);
            for (const auto& [name, m] : memory)
                std::printf("memory\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\n", m.shownMb, m.everyWindowMb, m.secondRoundMb, m.parts.anonMb,
                            m.parts.fileMb, m.parts.sharedMb);
            standIn.reset();
            return 0;
        }
        // One run in this fresh process; each label's time goes back to the parent.
        const std::map<QString, Probe> fig = measure(paths == "driver" ? Path::Driver : Path::Sqlite, childFile, 1);
        for (const QString& label : labels)
            if (const Probe* p = found(fig, label))
                std::printf("first\t%s\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\n", label.toUtf8().constData(), p->ms.front(),
                            p->cpuMs.front(), p->bareMs, p->closedMb.empty() ? -1.0 : p->closedMb.front(),
                            p->arrowMs.empty() ? 0.0 : p->arrowMs.front(),
                            p->menuDrawnMs.empty() ? -1.0 : p->menuDrawnMs.front());
        standIn.reset();
        return 0;
    }

    QList<Figures> figures;
    for (int i = 0; i < sizes.size(); ++i)
        figures << measureSize(sizes[i], runs, onSqlite, onDriver, withFirst && i == sizes.size() - 1);
    // Each window once more on an empty company: what opening it costs without rows.
    std::map<QString, Probe> empty;
    if (withEmpty)
        empty = measureSize(0, runs, true, false, false).sqlite;
    auto emptyMs = [&empty](const QString& label) {
        const Probe* p = found(empty, label);
        return p ? bench::best(p->ms) : -1.0;
    };

    std::printf("\nms = the opening or action, the window shown with its lists filled (best of %d);\n"
                "statements = on SQLite, the statements it ran, run bare on the same connection (best of 5), ms (count);\n"
                "driver = through Qt SQL, ODBC and the stand-in driver with %d µs per round trip: ms, and the statements\n"
                "it sent (the time of their round trips, ms);\n"
                "first ms = the first run in a fresh process that opened the command alone (at the largest size); first statements =\n"
                "that run's statements run bare in that process (best of 3), × = first ms ÷ first statements; MB closed = that\n"
                "process's resident memory once the window closed again; busy = the same first run beside stress --cpu 4\n\n",
                runs, delayUs);
    std::printf("| window / action |");
    for (int n : sizes) {
        if (onSqlite)
            std::printf(" ms %d | statements %d | × |", n, n);
        if (onDriver)
            std::printf(" driver ms %d | driver statements %d |", n, n);
    }
    if (withFirst) {
        if (onSqlite)
            std::printf(" first ms %d | first statements | first × | MB closed |", sizes.last());
        if (onDriver)
            std::printf(" driver first ms %d | driver MB closed |", sizes.last());
        if (withBusy && onSqlite)
            std::printf(" busy first ms |");
        if (withBusy && onDriver)
            std::printf(" busy driver first ms |");
        if (withScreen && onSqlite)
            std::printf(" screen first ms | screen MB closed |");
        if (withScreen && onDriver)
            std::printf(" driver screen first ms | driver screen MB closed |");
    }
    std::printf(" same count at every size | goal |");
    if (withEmpty)
        std::printf(" empty ms | beyond empty × %d |", sizes.last());
    std::printf("\n|---|");
    for (int i = 0; i < sizes.size(); ++i) {
        if (onSqlite)
            std::printf("---:|---:|---:|");
        if (onDriver)
            std::printf("---:|---:|");
    }
    if (withFirst)
        std::printf("%s%s%s%s%s%s", onSqlite ? "---:|---:|---:|---:|" : "", onDriver ? "---:|---:|" : "",
                    withBusy && onSqlite ? "---:|" : "", withBusy && onDriver ? "---:|" : "",
                    withScreen && onSqlite ? "---:|---:|" : "", withScreen && onDriver ? "---:|---:|" : "");
    std::printf("---|---|");
    if (withEmpty)
        std::printf("---:|---:|");
    std::printf("\n");

    int met = 0, judged = 0, withinBeyondEmpty = 0, judgedBeyondEmpty = 0;
    QStringList notMet, growing, slowFirst;
    for (const QString& label : labels) {
        std::printf("| %s |", label.toUtf8().constData());
        bool complete = true, fast = true;
        for (const Figures& fig : figures) {
            if (onSqlite) {
                const Probe* p = found(fig.sqlite, label);
                if (!p) {
                    std::printf(" — | — | — |");
                    complete = false;
                } else {
                    const double ms = bench::best(p->ms);
                    fast = fast && ms <= 1000;
                    // Below a millisecond of statements the ratio says nothing.
                    if (p->bareMs >= 1)
                        std::printf(" %.1f | %.1f (%d) | %.1f |", ms, p->bareMs, int(p->statements.size()), ms / p->bareMs);
                    else
                        std::printf(" %.1f | %.2f (%d) | — |", ms, p->bareMs, int(p->statements.size()));
                }
            }
            if (onDriver) {
                const Probe* p = found(fig.driver, label);
                if (!p) {
                    std::printf(" — | — |");
                    complete = false;
                } else {
                    const double ms = bench::best(p->ms);
                    fast = fast && ms <= 2000;
                    const int n = int(p->statements.size());
                    std::printf(" %.1f | %d (%.1f) |", ms, n, n * delayUs / 1000.0);
                }
            }
        }
        // The first opening in a fresh process, at the largest size, against the same goals.
        if (withFirst)
            for (const auto& [on, first, goal] : {std::tuple(onSqlite, &figures.last().firstSqlite, 1000.0),
                                                  std::tuple(onDriver, &figures.last().firstDriver, 2000.0),
                                                  std::tuple(onSqlite && withBusy, &figures.last().busySqlite, 1000.0),
                                                  std::tuple(onDriver && withBusy, &figures.last().busyDriver, 2000.0)}) {
                if (!on)
                    continue;
                const bool sqliteSide = first == &figures.last().firstSqlite;
                const bool busySide = first == &figures.last().busySqlite || first == &figures.last().busyDriver;
                const auto it = first->find(label);
                if (it == first->end()) {
                    std::printf(sqliteSide ? " — | — | — | — |" : busySide ? " — |" : " — | — |");
                    continue;
                }
                const First& f = it->second;
                fast = fast && f.ms <= goal;
                if (f.ms > goal)
                    slowFirst << QStringLiteral("%1 (%2%3: %4 ms)")
                                     .arg(label, goal < 2000 ? QStringLiteral("SQLite") : QStringLiteral("driver"),
                                          busySide ? QStringLiteral(", busy") : QString())
                                     .arg(f.ms, 0, 'f', 1);
                if (busySide)
                    std::printf(" %.1f |", f.ms);
                else if (!sqliteSide)
                    std::printf(" %.1f | %.0f |", f.ms, f.closedMb);
                else if (f.bareMs >= 1)
                    std::printf(" %.1f | %.1f | %.1f | %.0f |", f.ms, f.bareMs, f.ms / f.bareMs, f.closedMb);
                else
                    std::printf(" %.1f | %.2f | — | %.0f |", f.ms, f.bareMs, f.closedMb);
            }
        // The same first runs on the X screen, against the same goals.
        if (withFirst && withScreen)
            for (const auto& [on, first, goal] : {std::tuple(onSqlite, &figures.last().screenSqlite, 1000.0),
                                                  std::tuple(onDriver, &figures.last().screenDriver, 2000.0)}) {
                if (!on)
                    continue;
                const auto it = first->find(label);
                if (it == first->end()) {
                    std::printf(" — | — |");
                    continue;
                }
                fast = fast && it->second.ms <= goal;
                if (it->second.ms > goal)
                    slowFirst << QStringLiteral("%1 (%2, on the screen: %3 ms)")
                                     .arg(label, goal < 2000 ? QStringLiteral("SQLite") : QStringLiteral("driver"))
                                     .arg(it->second.ms, 0, 'f', 1);
                std::printf(" %.1f | %.0f |", it->second.ms, it->second.closedMb);
            }
        // The statement counts of each path at every size.
        QStringList counts;
        bool same = true;
        for (const auto& [on, name] : {std::pair(onSqlite, "SQLite"), std::pair(onDriver, "driver")}) {
            if (!on)
                continue;
            QStringList seen;
            for (const Figures& fig : figures)
                if (const Probe* p = found(name == QLatin1String("SQLite") ? fig.sqlite : fig.driver, label))
                    seen << QString::number(p->statements.size());
            QStringList distinct = seen;
            distinct.removeDuplicates();
            if (distinct.size() > 1) {
                same = false;
                counts << QString::fromLatin1(name) + QLatin1Char(' ') + seen.join(QStringLiteral(" → "));
            }
        }
        if (!same)
            growing << label + QStringLiteral(" (") + counts.join(QStringLiteral("; ")) + QLatin1Char(')');
        std::printf(" %s |", sizes.size() < 2 ? "—" : same ? "yes" : ("**no**: " + counts.join(QStringLiteral("; "))).toUtf8().constData());
        if (!complete) {
            std::printf(" — |");
        } else {
            const bool ok = fast && same;
            ++judged;
            met += ok ? 1 : 0;
            if (!ok)
                notMet << label;
            std::printf(" %s |", ok ? "met" : "**not met**");
        }
        if (withEmpty) {
            // The time beyond the empty window's against the statements of the largest size.
            const double e = emptyMs(label);
            const Probe* p = found(figures.last().sqlite, label);
            // Only openings: an action on an empty company has nothing to act on.
            if (!label.endsWith(QStringLiteral(" open")) || e < 0 || !p) {
                std::printf(" — | — |");
            } else if (p->bareMs >= 1) {
                const double beyond = std::max(0.0, bench::best(p->ms) - e) / p->bareMs;
                ++judgedBeyondEmpty;
                withinBeyondEmpty += beyond <= 3 ? 1 : 0;
                std::printf(" %.1f | %.1f |", e, beyond);
            } else {
                std::printf(" %.1f | — |", e);
            }
        }
        std::printf("\n");
    }
    std::printf("\n%d of %d rows meet the goals (the same count at every size; within 1 s on SQLite, 2 s through the driver)\n",
                met, judged);
    if (!notMet.isEmpty())
        std::printf("not met: %s\n", notMet.join(QStringLiteral(", ")).toUtf8().constData());
    if (!slowFirst.isEmpty())
        std::printf("first openings in a fresh process over the goal: %s\n", slowFirst.join(QStringLiteral(", ")).toUtf8().constData());
    if (!growing.isEmpty())
        std::printf("statement counts that grow with the size: %s\n", growing.join(QStringLiteral(", ")).toUtf8().constData());
    // The table gives each row's best run; a later run that meets more rows (a supplier
    // shown again with every department ticked) shows here.
    QStringList slowRuns;
    for (const QString& label : labels)
        for (int i = 0; i < figures.size(); ++i)
            for (const auto* side : {&figures[i].sqlite, &figures[i].driver})
                if (const Probe* p = found(*side, label)) {
                    const double worst = *std::max_element(p->ms.begin(), p->ms.end());
                    const double goal = side == &figures[i].driver ? 2000 : 1000;
                    if (bench::best(p->ms) <= goal && worst > goal)
                        slowRuns << QStringLiteral("%1 (%2, %3: %4 ms)")
                                        .arg(label, side == &figures[i].driver ? QStringLiteral("driver") : QStringLiteral("SQLite"))
                                        .arg(sizes[i])
                                        .arg(worst, 0, 'f', 1);
                }
    if (!slowRuns.isEmpty())
        std::printf("runs over the goal beside a best run: %s\n", slowRuns.join(QStringLiteral(", ")).toUtf8().constData());
    if (withEmpty)
        std::printf("%d of %d openings with 1 ms of statements or more take within 3× their statements beyond the empty window\n",
                    withinBeyondEmpty, judgedBeyondEmpty);
    // Memory at the largest size, on each path.
    for (const auto& [name, m] : memory) {
        std::printf("memory (%s, %d departments): main window shown %.0f MB; every window opened and closed %.0f MB",
                    name.toUtf8().constData(), sizes.last(), m.shownMb, m.everyWindowMb);
        if (!m.cycleMb.empty())
            std::printf("; ten open/close cycles of %s: after the first %.0f MB, after the tenth %.0f MB (%+.1f MB)",
                        m.heaviest.join(QStringLiteral(", ")).toUtf8().constData(), m.cycleMb.front(), m.cycleMb.back(),
                        m.cycleMb.back() - m.cycleMb.front());
        std::printf("\n");
    }
    // What a fresh process keeps after every window, opened through the menu, offscreen and on the screen.
    for (const auto& [name, m] : figures.last().memoryRuns)
        std::printf("memory (%s, a fresh process, %d departments): main window shown %.0f MB; every window opened and closed "
                    "once %.0f MB, twice %.0f MB (its own %.0f MB, files %.0f MB, shared %.0f MB)\n",
                    name.toUtf8().constData(), sizes.last(), m.shownMb, m.onceMb, m.twiceMb, m.parts.anonMb, m.parts.fileMb,
                    m.parts.sharedMb);
    // Waits the pointer did not show: a stretch over 0.3 s with the arrow, in any run.
    QStringList arrows;
    for (const QString& label : labels) {
        double longest = 0;
        QString where;
        for (int i = 0; i < figures.size(); ++i) {
            for (const auto* side : {&figures[i].sqlite, &figures[i].driver})
                if (const Probe* p = found(*side, label))
                    for (const double a : p->arrowMs)
                        if (a > longest) {
                            longest = a;
                            where = QStringLiteral("%1, %2").arg(side == &figures[i].driver ? "driver" : "SQLite").arg(sizes[i]);
                        }
            for (const auto* first : {&figures[i].firstSqlite, &figures[i].firstDriver, &figures[i].busySqlite,
                                      &figures[i].busyDriver, &figures[i].screenSqlite, &figures[i].screenDriver})
                if (const auto it = first->find(label); it != first->end() && it->second.arrowMs > longest) {
                    longest = it->second.arrowMs;
                    where = QStringLiteral("a first run");
                }
        }
        if (longest > 300)
            arrows << QStringLiteral("%1 (%2 ms, %3)").arg(label).arg(longest, 0, 'f', 0).arg(where);
    }
    // How long the clicked menu stayed drawn in the first openings through it, on each side.
    for (const auto& [name, side] : {std::pair("SQLite, offscreen", &figures.last().firstSqlite),
                                     std::pair("driver, offscreen", &figures.last().firstDriver),
                                     std::pair("SQLite, on the screen", &figures.last().screenSqlite),
                                     std::pair("driver, on the screen", &figures.last().screenDriver)}) {
        QStringList drawn, over;
        for (const auto& [label, f] : *side)
            if (f.menuDrawnMs >= 0) {
                drawn << QStringLiteral("%1 %2").arg(label).arg(f.menuDrawnMs, 0, 'f', 0);
                if (f.menuDrawnMs > 100)
                    over << label;
            }
        if (!drawn.isEmpty())
            std::printf("the menu drawn after the click, ms (first openings, %s): longest %s; over 0.1 s: %s\n", name,
                        QString::number(std::max_element(side->begin(), side->end(), [](const auto& a, const auto& b) {
                                            return a.second.menuDrawnMs < b.second.menuDrawnMs;
                                        })->second.menuDrawnMs, 'f', 0)
                            .toUtf8()
                            .constData(),
                        over.isEmpty() ? "none" : over.join(QStringLiteral(", ")).toUtf8().constData());
        if (!drawn.isEmpty() && !only.isEmpty())
            std::printf("  %s\n", drawn.join(QStringLiteral(", ")).toUtf8().constData());
    }
    std::printf("waits with the arrow pointer over 0.3 s: %s\n",
                arrows.isEmpty() ? "none" : arrows.join(QStringLiteral(", ")).toUtf8().constData());
    if (!notFreed.isEmpty())
        std::printf("windows still there after they closed: %s\n", notFreed.join(QStringLiteral(", ")).toUtf8().constData());
    for (const QString& label : labels)
        [&] {
            for (const Figures& fig : figures)
                for (const auto* side : {&fig.sqlite, &fig.driver})
                    if (const Probe* p = found(*side, label); p && !p->messages.isEmpty()) {
                        std::printf("messages of %s%s: %s\n", label.toUtf8().constData(),
                                    side == &fig.driver ? " (driver)" : "", p->messages.first().left(80).toUtf8().constData());
                        return;
                    }
        }();
    // Before the statics of the test support it reports to on its way out.
    standIn.reset();
    return 0;
}
