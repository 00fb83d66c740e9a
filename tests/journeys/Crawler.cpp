#include "journeys/Crawler.h"

#include "journeys/SweepScenes.h"
#include "journeys/Sweeps.h"

#include "app/MDIForm1.h"
#include "app/WindowTable.h"
#include "common/References.h"
#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/TreeView.h"
#include "shell/Connection.h"
#include "support/Waits.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QHash>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace testsupport {

const char* ModeName(Mode m)
{
    switch (m) {
    case Mode::Shown: return "";
    case Mode::New: return "新增";
    case Mode::AfterDelete: return "删除后";
    case Mode::DeleteRefused: return "删除被拒";
    case Mode::AfterSave: return "保存后";
    case Mode::AfterRefusal: return "拒绝后";
    }
    return "";
}

QWidget* StateWindow()
{
    if (QWidget* m = QApplication::activeModalWidget(); m && !qobject_cast<QMessageBox*>(m)) {
        if (qobject_cast<Form*>(m))
            return m;
        if (auto* f = m->findChild<Form*>())
            return f;
        return m;
    }
    if (Form* f = WindowOf(QApplication::focusWidget()))
        return f;
    if (auto* f = qobject_cast<Form*>(QApplication::activeWindow()); f && f->objectName() != QLatin1String("MDIForm1"))
        return f;
    if (MDIForm1::exists())
        if (QMdiSubWindow* sub = MDIForm1::instance()->mdiArea()->activeSubWindow())
            if (auto* f = sub->findChild<Form*>())
                return f;
    return nullptr;
}

namespace {
// Under a window manager a window is there for the keys and clicks once the manager has
// activated it, which it does in its own time: each gesture acts on the window the step
// before waited for (Settle), never on one that only still has the focus. Offscreen a
// window shown is active at once, and the window with the focus is the one.
QPointer<QWidget>& Awaited()
{
    static QPointer<QWidget> w;
    return w;
}
// The windows shown before the last gesture: a window shown since is the one it opened.
QList<QPointer<Form>>& ShownBefore()
{
    static QList<QPointer<Form>> forms;
    return forms;
}
QList<QPointer<Form>> VisibleForms();

// The window the user is in, where it is still shown (a window just closed may hold the
// activation until the window manager hands it on).
QWidget* ShownStateWindow()
{
    QWidget* w = StateWindow();
    return w && w->isVisible() ? w : nullptr;
}

QWidget* ActingWindow()
{
    if (!WaitsOnOtherProcesses())
        return StateWindow();
    QWidget* w = Awaited();
    return w && w->isVisible() ? w : ShownStateWindow();
}

bool MessageBoxUp() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }

// The window a gesture led to: the modal window it opened, else the newest window it showed,
// else the window it acted in, still shown; null where that closed and nothing is active yet.
QWidget* LedTo()
{
    if (QWidget* m = QApplication::activeModalWidget(); m && !qobject_cast<QMessageBox*>(m))
        return StateWindow();
    QWidget* newest = nullptr;
    for (const QPointer<Form>& f : VisibleForms())
        if (f && !ShownBefore().contains(f))
            newest = f;
    if (newest)
        return newest;
    if (QWidget* w = Awaited(); w && w->isVisible())
        return w;
    // The window it acted in closed: whatever the window manager activates next (the main
    // window where no settings window is left).
    QWidget* active = QApplication::activeWindow();
    if (!active)
        return nullptr;
    QWidget* s = ShownStateWindow();
    return s ? s : active;
}

// The window the user is in closed and the window manager activated none (a window on its
// own closing need not hand the activation on): the user clicks the window they go back to
// (back's, else the main window), once. Whether it did.
bool GoBackOnce(bool& asked, QWidget* back)
{
    if (asked || QApplication::activeWindow())
        return false;
    QWidget* top = back ? back->window() : (MDIForm1::exists() ? MDIForm1::instance() : nullptr);
    if (!top || !top->isVisible())
        return false;
    asked = true;
    QApplication::setActiveWindow(top);
    top->activateWindow();
    return true;
}
}  // namespace

QWidget* AwaitedWindow() { return ActingWindow(); }

Keyboard& Gesture(Keyboard& k, const QString& what, std::function<QString(QWidget*)> act)
{
    // The window the step before waited for, active (a message box answered hands the
    // activation back in the window manager's time; one still open holds it, and the
    // gesture meets it as a user would).
    if (WaitsOnOtherProcesses()) {
        auto asked = std::make_shared<bool>(false);
        k.waitFor("the window active for " + what, [asked] {
            QWidget* w = ActingWindow();
            if (w && !MessageBoxUp() && GoBackOnce(*asked, w))
                return false;
            return w && (MessageBoxUp() || w->window()->isActiveWindow());
        });
    }
    // Named as a key: a gesture that starts a modal loop lets the next steps play inside it.
    return k.check("key (" + what + ")", [act] {
        QWidget* w = ActingWindow();
        ShownBefore() = VisibleForms();
        Awaited() = w;
        return w ? act(w) : QStringLiteral("no window to act in");
    });
}

Keyboard& AnswerYes(Keyboard& k)
{
    return k.waitFor("every message answered", [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box)
            QTest::keyClick(Keyboard::KeyTarget(), box->button(QMessageBox::Yes) ? Qt::Key_Y : Qt::Key_Return);
        return box == nullptr;
    });
}

Keyboard& Settle(Keyboard& k)
{
    auto turns = std::make_shared<int>(0);
    // Under a window manager the window a gesture showed (or went back to) takes the keys only
    // once the manager has activated it: the wait ends then, or when the case makes no
    // progress. A message box is answered by the steps after it.
    auto asked = std::make_shared<bool>(false);
    return k.waitFor("what the gesture started shows", [turns, asked] {
        if (++*turns < 4)
            return false;
        if (!WaitsOnOtherProcesses())
            return true;
        if (MessageBoxUp())
            return true;
        QWidget* w = LedTo();
        // Nothing active (a message box answered in the window handed the activation to
        // none): the user clicks the window the gesture left them in.
        if (GoBackOnce(*asked, w ? w : StateWindow()))
            return false;
        if (!w || !w->window()->isActiveWindow())
            return false;
        // (The main window itself is no window of a state: the steps after find none.)
        Awaited() = MDIForm1::exists() && w == MDIForm1::instance() ? nullptr : w;
        ShownBefore() = VisibleForms();
        return true;
    });
}

int MenuWindowCount() { return int(WindowTable().size()); }
QString MenuCommand(int index) { return WindowTable().value(index).command; }

namespace {
// Each run of the crawl starts from the rows the test had.
class CrawlCopy {
public:
    CrawlCopy()
    {
        was_ = ConnectionString;
        pristine_ = Db::DbConnection().database().databaseName();
        copy_ = pristine_ + QStringLiteral(".crawl");
        Db::DbConnection().close();
        ConnectionString = QStringLiteral("Provider=SQLite;Data Source=") + copy_;
        reset();
    }
    void reset()
    {
        Db::DbConnection().close();
        QFile::remove(copy_);
        QFile::copy(pristine_, copy_);
        OpenConnection();
    }
    ~CrawlCopy()
    {
        Db::DbConnection().close();
        ConnectionString = was_;
        OpenConnection();
        QFile::remove(copy_);
    }

private:
    QString was_, pristine_, copy_;
};

}  // namespace

const QStringList& KnownFaultsBeingMended()
{
    static const QStringList known = {
        // Found by these sweeps and not mended yet: each prints what it found on every run.
    };
    return known;
}

Quiet::Quiet(bool decline)
{
    messagesBefore_ = SetMessageHandler([this, decline](const ShownMessage& m) {
        told << m.text;
        switch (m.buttons()) {
        case vb::vbOKCancel: return int(decline ? vb::vbCancel : vb::vbOK);
        case vb::vbYesNo: return int(decline ? vb::vbNo : vb::vbYes);
        case vb::vbYesNoCancel: return int(decline ? vb::vbCancel : vb::vbYes);
        case vb::vbRetryCancel: return int(vb::vbCancel);
        case vb::vbAbortRetryIgnore: return int(vb::vbAbort);
        default: return int(vb::vbOK);
        }
    });
    modalBefore_ = SetModalHandler([](QWidget*) {});
}

Quiet::~Quiet()
{
    SetMessageHandler(std::move(messagesBefore_));
    SetModalHandler(std::move(modalBefore_));
}

namespace {
std::vector<std::pair<std::string, void (*)(const QString&)>>& Registered()
{
    static std::vector<std::pair<std::string, void (*)(const QString&)>> sweeps;
    return sweeps;
}
}  // namespace

bool RegisterCrawlSweep(const char* name, void (*run)(const QString& command))
{
    auto& all = Registered();
    all.emplace_back(name, run);
    std::sort(all.begin(), all.end());
    return true;
}

const std::vector<std::pair<std::string, void (*)(const QString&)>>& CrawlSweeps() { return Registered(); }

CrawlState Before(const CrawlState& s, int steps)
{
    CrawlState b = s;
    for (int i = 0; i < steps && !b.steps.isEmpty(); ++i)
        b.steps.removeLast();
    b.mode = Mode::Shown;
    b.name = s.name + QStringLiteral(" (before ") + (s.steps.isEmpty() ? QString() : s.steps.last().name) + ")";
    return b;
}

namespace {
// What the body of the sweep running now judged in its state.
QSet<QString>*& JudgedNow()
{
    static QSet<QString>* judged = nullptr;
    return judged;
}

QStringList& NamesRun()
{
    static QStringList names;
    return names;
}

bool IsMenuCommand(const QString& name)
{
    for (int i = 0; i < MenuWindowCount(); ++i)
        if (MenuCommand(i) == name)
            return true;
    return false;
}
}  // namespace

void Judged(const QString& what)
{
    if (JudgedNow() && !what.isEmpty())
        JudgedNow()->insert(what);
}

void Judged(QWidget* control)
{
    if (control)
        Judged(ControlName(control));
}

const QStringList& SweepNamesRun() { return NamesRun(); }

const std::map<QString, QString>& Features()
{
    static const std::map<QString, QString> m = {
        {QStringLiteral("window"), QStringLiteral("a settings window")},
        {QStringLiteral("opened"), QStringLiteral("a window opened by a button or a cell of another")},
        {QStringLiteral("command"), QStringLiteral("a button or clickable label that does more than close")},
        {QStringLiteral("focus"), QStringLiteral("a control that takes the focus by Tab")},
        {QStringLiteral("records"), QStringLiteral("a grid, list or tree of records")},
        {QStringLiteral("rows2"), QStringLiteral("a grid, list or tree of two records or more")},
        {QStringLiteral("dropDown"), QStringLiteral("a drop-down box of two entries or more")},
        {QStringLiteral("dropDownEmpty"), QStringLiteral("a drop-down box of two entries or more shown empty")},
        {QStringLiteral("newSaved"), QStringLiteral("a save pressed on a blank 新增")},
        {QStringLiteral("typed"), QStringLiteral("a box that takes typing")},
        {QStringLiteral("keyBox"), QStringLiteral("a box that takes a record's key (a code, or a name that is a key)")},
        {QStringLiteral("add"), QStringLiteral("a 添加 button")},
        {QStringLiteral("act"), QStringLiteral("a button that acts on the record chosen (not 新增, 删除, 保存, 取消, a picker's or 关闭)")},
        {QStringLiteral("tickTree"), QStringLiteral("a tree with ticks")},
        {QStringLiteral("new"), QStringLiteral("a 新增 (增加) button")},
        {QStringLiteral("delete"), QStringLiteral("a 删除 button")},
        {QStringLiteral("deleteCell"), QStringLiteral("a grid cell whose Enter deletes its row")},
        {QStringLiteral("deleted"), QStringLiteral("a delete that went through")},
        {QStringLiteral("save"), QStringLiteral("a 保存 (确定, 存盘) button")},
        {QStringLiteral("pickerTree"), QStringLiteral("a picker's tree a button, box or cell opened")},
        {QStringLiteral("cellPanel"), QStringLiteral("a grid cell whose Enter opens a panel")},
        {QStringLiteral("cellPicker"), QStringLiteral("a grid cell whose Enter, or F4 in its box, opens a picker (its list or tree takes the keys)")},
        {QStringLiteral("cellWindow"), QStringLiteral("a grid cell whose Enter opens a window")},
        {QStringLiteral("cellBox"), QStringLiteral("a grid cell whose Enter opens a box for typing")},
    };
    return m;
}

std::function<QString(const std::map<QString, QString>&)> WhereItHas(const QStringList& keys)
{
    for (const QString& key : keys)
        if (!Features().count(key))
            ADD_FAILURE() << "no such feature of a state: " << key.toStdString();
    return [keys](const std::map<QString, QString>& has) {
        for (const QString& key : keys)
            if (auto it = has.find(key); it != has.end())
                return Features().at(key) + " (" + it->second + ")";
        return QString();
    };
}

QStringList RunSweep(const CrawlSweep& sweep, const QString& command)
{
    QStringList ran;
    std::map<QString, QString> notRun;
    if (!NamesRun().contains(sweep.name))
        NamesRun() << sweep.name;
    const QVector<CrawlState> states = CrawlStates(command);  // found once for every sweep: not this one's time
    QElapsedTimer took;
    took.start();
    // Per window: the states the sweep ran in, the controls it judged, and why it applies
    // (read in each state: what one state shows with what another shows is no reason).
    struct Account {
        int states = 0, ran = 0;
        QSet<QString> judged;
        QString applies;
    };
    std::map<QString, Account> windows;
    QStringList order;
    QSet<QString> faultyStates;
    for (const CrawlState& s : states) {
        if (!windows.count(s.window))
            order << s.window;
        Account& a = windows[s.window];
        ++a.states;
        if (a.applies.isEmpty() && sweep.applies)
            if (const QString why = sweep.applies(s.has); !why.isEmpty())
                a.applies = why + " in " + s.name;
    }
    // Each state from the test's rows: what one state deleted or saved is not missed in the next.
    CrawlCopy copy;
    for (const CrawlState& s : states) {
        const QString skip = sweep.skip ? sweep.skip(s) : QString();
        if (skip == QLatin1String("-"))
            continue;
        copy.reset();
        auto faults = std::make_shared<QStringList>();
        auto cannot = std::make_shared<QString>(skip);
        QSet<QString> judged;
        if (skip.isEmpty()) {
            JudgedNow() = &judged;
            Keyboard k;
            Reach(k, sweep.stepsShort ? Before(s, sweep.stepsShort) : s);
            sweep.body(k, s, faults, cannot);
            CloseModalWindows(k);
            const bool ok = k.run();
            CloseEveryWindow();
            QApplication::processEvents();
            JudgedNow() = nullptr;
            if (!ok && cannot->isEmpty())
                *faults << "the journey stopped: " + k.failure();
        }
        if (*cannot == QLatin1String("-") && faults->isEmpty())
            continue;  // the body found the state is not of its kind
        if (!cannot->isEmpty() && *cannot != QLatin1String("-")) {
            notRun[s.name] = *cannot;
            std::printf("%s did not run in %s: %s\n", qUtf8Printable(sweep.name), qUtf8Printable(s.name), qUtf8Printable(*cannot));
            continue;
        }
        if (!judged.isEmpty() || !faults->isEmpty()) {
            ran << s.name;
            Account& a = windows[s.window];
            ++a.ran;
            a.judged += judged;
        }
        auto known = [&] { return KnownFaultsBeingMended().contains(sweep.name + " @ " + s.name); };
        for (const QString& f : *faults) {
            if (known())
                std::printf("being mended: %s @ %s: %s\n", qUtf8Printable(sweep.name), qUtf8Printable(s.name), qUtf8Printable(f));
            else
                ADD_FAILURE() << sweep.name.toStdString() << " @ " << s.name.toStdString() << ": " << f.toStdString();
        }
        if (!faults->isEmpty())
            faultyStates << s.name;
    }
    for (const auto& [state, why] : notRun)
        EXPECT_TRUE(sweep.cannotRun.count(state)) << sweep.name.toStdString() << " could not run in " << state.toStdString()
                                                  << " (" << why.toStdString() << "), which its table does not list";
    // The exemptions: each names a state of a window of the menu that the crawl reaches,
    // where the sweep did not run.
    for (const auto& [state, why] : sweep.cannotRun) {
        const QString window = state.section(QStringLiteral(" › "), 0, 0);
        if (!IsMenuCommand(window)) {
            ADD_FAILURE() << sweep.name.toStdString() << " lists " << state.toStdString()
                          << " as a state it cannot run in, which names no window of the menu";
            continue;
        }
        if (window != command)
            continue;
        if (ran.contains(state))
            ADD_FAILURE() << sweep.name.toStdString() << " lists " << state.toStdString()
                          << " as a state it cannot run in, but it ran there: take it off the list";
        else if (!notRun.count(state))
            ADD_FAILURE() << sweep.name.toStdString() << " lists " << state.toStdString()
                          << " as a state it cannot run in, which the crawl does not reach (or where the sweep is not for): take it off the list";
    }
    for (const QString& entry : KnownFaultsBeingMended()) {
        if (!entry.startsWith(sweep.name + " @ "))
            continue;
        const QString at = entry.mid(sweep.name.size() + 3);
        if (at.section(QStringLiteral(" › "), 0, 0) != command)
            continue;
        if (std::none_of(states.begin(), states.end(), [&](const CrawlState& s) { return s.name == at; }))
            ADD_FAILURE() << "KnownFaultsBeingMended lists " << entry.toStdString() << ", which names no state the crawl reaches";
        else if (!faultyStates.contains(at))
            ADD_FAILURE() << "KnownFaultsBeingMended lists " << entry.toStdString()
                          << ", where the sweep finds no fault now: take it off the list";
    }
    // Where it applies: a window whose states show what it is for, and where it ran.
    QSet<QString> exempt;
    for (const auto& [entry, why] : sweep.cannotRunIn) {
        const QString menu = entry.section(QStringLiteral(" › "), 0, 0);
        const QString window = entry.section(QStringLiteral(" › "), 1);
        if (!IsMenuCommand(menu)) {
            ADD_FAILURE() << sweep.name.toStdString() << " lists " << entry.toStdString()
                          << " as a window it cannot run in, which names no window of the menu";
            continue;
        }
        if (menu != command)
            continue;
        exempt << window;
        auto w = windows.find(window);
        if (w == windows.end())
            ADD_FAILURE() << sweep.name.toStdString() << " lists " << entry.toStdString()
                          << " as a window it cannot run in, which the crawl does not meet: take it off the list";
        else if (w->second.ran > 0)
            ADD_FAILURE() << sweep.name.toStdString() << " lists " << window.toStdString()
                          << " as a window it cannot run in, but it ran there: take it off the list";
        else if (w->second.applies.isEmpty())
            ADD_FAILURE() << sweep.name.toStdString() << " lists " << window.toStdString()
                          << " as a window it cannot run in, where it does not apply: take it off the list";
    }
    for (const QString& window : order) {
        const Account& a = windows[window];
        const QString& applies = a.applies;
        if (a.ran == 0 && !applies.isEmpty() && !exempt.contains(window))
            ADD_FAILURE() << sweep.name.toStdString() << " applies to " << window.toStdString() << " of " << command.toStdString()
                          << ", which has " << applies.toStdString() << ", and ran in none of its " << a.states << " states";
        // One line a window where the sweep ran or applies, for the record of where it ran.
        if (a.ran > 0 || !applies.isEmpty())
            std::printf("swept: %s | %s | %s: %d of %d states, %d controls%s\n", qUtf8Printable(sweep.name), qUtf8Printable(command),
                        qUtf8Printable(window), a.ran, a.states, int(a.judged.size()),
                        applies.isEmpty() ? "" : a.ran > 0 ? " (applies)" : qUtf8Printable(" (applies, runs nowhere: " + applies + ")"));
    }
    std::printf("%s in %s: ran in %d states in %lld ms\n", qUtf8Printable(sweep.name), qUtf8Printable(command), int(ran.size()),
                took.elapsed());
    return ran;
}

namespace {

// Controls are found by name in the state's window; names repeat over pages and frames,
// so the one shown comes first.
QWidget* Find(QWidget* window, const QString& name)
{
    QWidget* any = nullptr;
    for (QWidget* c : window->findChildren<QWidget*>(name)) {
        if (c->isVisible())
            return c;
        if (!any)
            any = c;
    }
    return any;
}

QString TabsName(QWidget* window, QTabWidget* t)
{
    if (!t->objectName().isEmpty())
        return t->objectName();
    return "#" + QString::number(window->findChildren<QTabWidget*>().indexOf(t));
}

QTabWidget* FindTabs(QWidget* window, const QString& name)
{
    if (name.startsWith('#'))
        return window->findChildren<QTabWidget*>().value(name.mid(1).toInt());
    return window->findChild<QTabWidget*>(name);
}

QString Caption(QWidget* w)
{
    QString t;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        t = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
        t = l->text();
    t = t.remove(QLatin1Char('&')).remove(QLatin1Char(' ')).simplified();
    return t.isEmpty() ? w->objectName() : t;
}

// A box that feeds a declared key of one column (a code, or a name that is a key).
bool TakesAKey(QWidget* c)
{
    if (!qobject_cast<QLineEdit*>(c) && !qobject_cast<QComboBox*>(c))
        return false;
    const QString column = ColumnOfBox(c);
    if (column.isEmpty())
        return false;
    for (const UniqueKey& k : UniqueKeys())
        if (k.columns.size() == 1 && column.compare(k.table + "." + k.columns.first(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool InsideAView(QWidget* c, QWidget* top)
{
    for (QWidget* p = c->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p))
            return true;
    return false;
}

// Every visible settings window, wherever it lives.
QList<QPointer<Form>> VisibleForms()
{
    QList<QPointer<Form>> out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* f = qobject_cast<Form*>(top); f && f->isVisible() && f->objectName() != QLatin1String("MDIForm1"))
            out << f;
        for (Form* f : top->findChildren<Form*>())
            if (f->isVisible() && f->objectName() != QLatin1String("MDIForm1"))
                out << f;
    }
    return out;
}

// The containers of the window now shown that hold a control taking the focus: a panel
// that appears is one of them.
QSet<QWidget*> ShownPanels(QWidget* window)
{
    QSet<QWidget*> out;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisible() || c->objectName().isEmpty() || InsideAView(c, window))
            continue;
        if (!qobject_cast<QFrame*>(c) && !qobject_cast<QGroupBox*>(c))
            continue;
        if (qobject_cast<QAbstractItemView*>(c) && (c->focusPolicy() & Qt::TabFocus))
            out << c;  // a list or tree shown on its own (a picker)
        else if (!qobject_cast<QAbstractScrollArea*>(c) && !qobject_cast<QLabel*>(c))
            for (QWidget* inner : c->findChildren<QWidget*>())
                if (inner->isVisible() && inner->isEnabled() && (inner->focusPolicy() & Qt::TabFocus)) {
                    out << c;
                    break;
                }
    }
    return out;
}

// The panel that showed since before: the panel itself, not one of the lists it shows with
// it, and the same one on every run (the set's order is no guide); empty for none.
QString NewPanel(QWidget* window, const QSet<QWidget*>& before)
{
    QList<QWidget*> shown;
    for (QWidget* p : ShownPanels(window))
        if (!before.contains(p))
            shown << p;
    QString panel;
    for (QWidget* p : shown)
        if (std::none_of(shown.begin(), shown.end(), [p](QWidget* o) { return o != p && o->isAncestorOf(p); }) &&
            (panel.isEmpty() || p->objectName() < panel))
            panel = p->objectName();
    return panel;
}

// ---- the steps ------------------------------------------------------------------

CrawlStep PageStep(const QString& tabs, int index, const QString& text)
{
    return {text, [=](Keyboard& k) {
                Gesture(k, "page " + text, [=](QWidget* w) -> QString {
                    QTabWidget* t = FindTabs(w, tabs);
                    if (!t)
                        return "no tab widget " + tabs;
                    QTabBar* bar = t->tabBar();
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
                    return t->currentIndex() == index ? QString() : "the page " + text + " did not show";
                });
                Settle(k);
                AnswerMessages(k);
            }};
}

CrawlStep ChooseStep(const QString& view, int row = 0)
{
    return {QString(), [=](Keyboard& k) {
                Gesture(k, QStringLiteral("choose record %1 of %2").arg(row + 1).arg(view), [=](QWidget* w) -> QString {
                    QWidget* v = Find(w, view);
                    if (!v)
                        return "no list " + view;
                    if (RowCount(v) <= row)
                        return QString();
                    // The lists the choice fills (a type's names, a name's attachments)
                    // have their first record chosen too, as a user goes on to them.
                    auto* form = qobject_cast<Form*>(w);
                    auto lists = [form] {
                        std::map<QWidget*, QStringList> out;
                        for (QWidget* l : form ? RecordViews(form) : QList<QWidget*>())
                            out[l] = Records(l);
                        return out;
                    };
                    auto before = lists();
                    PressRow(v, row, Qt::LeftButton);
                    for (int level = 0; form && level < 2 && !QApplication::activeModalWidget(); ++level) {
                        QWidget* next = nullptr;
                        for (QWidget* nv : RecordViews(form))
                            if (nv != v && CurrentRecord(nv).isEmpty() && (!before.count(nv) || before[nv] != Records(nv))) {
                                next = nv;
                                break;
                            }
                        if (!next)
                            break;
                        before = lists();
                        PressRow(next, 0, Qt::LeftButton);
                    }
                    return QString();
                });
                Settle(k);
                AnswerMessages(k);
            }};
}

CrawlStep PressStep(const QString& button, const QString& caption, bool yes)
{
    return {caption, [=](Keyboard& k) {
                Gesture(k, "press " + caption, [=](QWidget* w) -> QString {
                    QWidget* b = Find(w, button);
                    if (!b || !b->isVisible())
                        return button + " is not shown";
                    if (!b->isEnabled())
                        return button + " is disabled";
                    QTest::mouseClick(b, Qt::LeftButton);
                    return QString();
                });
                Settle(k);
                if (yes)
                    AnswerYes(k);
                else
                    AnswerMessages(k);
            }};
}

CrawlStep ToggleStep(const QString& box, const QString& caption)
{
    return {caption, [=](Keyboard& k) {
                Gesture(k, "tick " + caption, [=](QWidget* w) -> QString {
                    QWidget* b = Find(w, box);
                    if (!b || !b->isVisible() || !b->isEnabled())
                        return box + " cannot be ticked";
                    QTest::mouseClick(b, Qt::LeftButton);
                    return QString();
                });
                Settle(k);
                AnswerMessages(k);
            }};
}

CrawlStep ComboStep(const QString& combo, const QString& shows)
{
    return {combo + "=" + shows, [=](Keyboard& k) {
                Gesture(k, "↓ in " + combo, [=](QWidget* w) -> QString {
                    auto* c = qobject_cast<QComboBox*>(Find(w, combo));
                    if (!c || !c->isVisible() || !c->isEnabled())
                        return combo + " cannot be chosen from";
                    c->setFocus(Qt::OtherFocusReason);
                    QWidget* f = QApplication::focusWidget();
                    if (f != c && !c->isAncestorOf(f))
                        return combo + " takes no focus";
                    QTest::keyClick(f, Qt::Key_Down);
                    return QString();
                });
                Settle(k);
                AnswerMessages(k);
            }};
}

// The cell in column col of the record row (0 = the first; -1 = the row chosen), opened by
// Enter on it.
QString OpenCell(QWidget* w, const QString& grid, int col, int row = 0)
{
    auto* g = qobject_cast<FlexGrid*>(Find(w, grid));
    if (!g || g->Rows() <= g->FixedRows())
        return "no record in " + grid;
    const int at = row < 0 ? g->currentIndex().row() : g->FixedRows() + row;
    if (at < g->FixedRows() || at >= g->Rows())
        return "no record " + QString::number(row + 1) + " in " + grid;
    g->setFocus(Qt::OtherFocusReason);
    if (QApplication::focusWidget() != g)
        return grid + " takes no focus";
    g->setCurrentIndex(g->model()->index(at, col));
    QTest::keyClick(g, Qt::Key_Return);
    return QString();
}

// Enter on the chosen row's cell that deletes it, every question answered yes.
CrawlStep DeleteCellStep(const QString& grid, int col, const QString& header)
{
    return {header, [=](Keyboard& k) {
                Gesture(k, "Enter on the cell " + header + " of the row chosen", [=](QWidget* w) { return OpenCell(w, grid, col, -1); });
                Settle(k);
                AnswerYes(k);
            }};
}

// What names each record of a view: a grid's or list's texts, a tree's node keys (a tree
// read again opens as it likes, so what it shows is no guide).
QStringList RecordKeys(QWidget* view)
{
    if (auto* t = qobject_cast<TreeView*>(view)) {
        QStringList out;
        for (Node* n : t->AllNodes())
            out << TreeView::Key(n) + "|" + n->text(0);
        return out;
    }
    return Records(view);
}

CrawlStep CellStep(const QString& grid, int col, const QString& header, int row = 0)
{
    return {header, [=](Keyboard& k) {
                Gesture(k, "Enter on the cell " + header, [=](QWidget* w) { return OpenCell(w, grid, col, row); });
                Settle(k);
                AnswerMessages(k);
            }};
}

// F4 in the box with the focus: its picker.
CrawlStep F4Step()
{
    return {QStringLiteral("F4"), [](Keyboard& k) {
                k.press(Qt::Key_F4);
                Settle(k);
                AnswerMessages(k);
            }};
}

// ---- what a state shows ----------------------------------------------------------

enum class Kind { Close, New, Delete, Save, Other };

Kind KindOf(QWidget* b)
{
    if (ClosesTheWindow(b))
        return Kind::Close;
    const QString t = Caption(b);
    if (t.startsWith(QStringLiteral("新增")) || t.startsWith(QStringLiteral("增加")))
        return Kind::New;
    if (t.startsWith(QStringLiteral("删除")))
        return Kind::Delete;
    if (t.startsWith(QStringLiteral("保存")) || t.startsWith(QStringLiteral("确定")) || t.startsWith(QStringLiteral("存盘")))
        return Kind::Save;
    return Kind::Other;
}

struct ButtonSeen {
    QString name, caption, list;
    Kind kind;
    bool enabled = false;
    int row = 0;  // the record of list to choose first, where one is needed
    QString group;  // the title of the frame it is in
};
struct TabsSeen {
    QString name;
    int current = 0;
    QStringList texts;
};
struct Seen {
    bool ok = false;
    QString window, caption;
    QVector<TabsSeen> tabs;
    QVector<ButtonSeen> buttons;
    QVector<QPair<QString, QString>> ticks;  // name, caption
    QVector<QPair<QString, QString>> combos;  // name, the entry after ↓
    QStringList views;  // the lists with records, in Tab order
    QVector<QPair<QString, QVector<QPair<int, QString>>>> grids;  // name, (column, header)
    std::map<QString, QString> has;  // what makes a sweep apply (CrawlState::has)
    QStringList records;             // each list's count and first record
    QString signature;               // what the window offers, to tell a new way of meeting it
};

// Where a state's own controls are: the page or panel it shows, or the whole window.
using Scope = std::function<QWidget*(QWidget* window)>;

void Survey(QWidget* w, QWidget* scope, Seen& s)
{
    s.window = w->objectName();
    s.caption = w->windowTitle();
    auto inScope = [&](QWidget* c) { return c->isVisible() && (!scope || scope == c || scope->isAncestorOf(c)); };
    for (QTabWidget* t : w->findChildren<QTabWidget*>()) {
        if (!inScope(t) || t->count() < 2)
            continue;
        TabsSeen ts{TabsName(w, t), t->currentIndex(), {}};
        for (int i = 0; i < t->count(); ++i)
            ts.texts << t->tabText(i).remove('&');
        if (std::none_of(s.tabs.begin(), s.tabs.end(), [&](const TabsSeen& o) { return o.name == ts.name; }))
            s.tabs << ts;
    }
    Form* form = qobject_cast<Form*>(w);
    for (QWidget* v : form ? RecordViews(form) : QList<QWidget*>())
        if (!s.views.contains(v->objectName()) && !v->objectName().isEmpty())
            s.views << v->objectName();
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!inScope(c) || c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_")))
            continue;
        auto* b = qobject_cast<QAbstractButton*>(c);
        auto* label = dynamic_cast<ClickLabel*>(c);
        if (auto* tick = qobject_cast<QCheckBox*>(c)) {
            if (tick->isEnabled() && !InsideAView(c, w) &&
                std::none_of(s.ticks.begin(), s.ticks.end(), [&](const auto& o) { return o.first == c->objectName(); }))
                s.ticks << qMakePair(c->objectName(), Caption(c));
            continue;
        }
        if ((b && !b->isCheckable()) || (label && label->onClick)) {
            if (std::any_of(s.buttons.begin(), s.buttons.end(), [&](const ButtonSeen& o) { return o.name == c->objectName(); }))
                continue;
            QWidget* list = form ? RecordList(form, c) : nullptr;
            QString group;
            for (QWidget* p = c->parentWidget(); p && p != w && group.isEmpty(); p = p->parentWidget())
                if (auto* g = qobject_cast<QGroupBox*>(p))
                    group = g->title().remove('&').simplified();
            s.buttons << ButtonSeen{c->objectName(), Caption(c), list ? list->objectName() : QString(), KindOf(c), c->isEnabled(), 0,
                                    group};
            continue;
        }
        if (auto* combo = qobject_cast<QComboBox*>(c)) {
            // An editable box is tried as a list is: its list may be what fills the window.
            if (combo->isEnabled() && (combo->count() > 1 || (combo->count() == 1 && combo->currentIndex() < 0)) && !InsideAView(c, w) &&
                std::none_of(s.combos.begin(), s.combos.end(), [&](const auto& o) { return o.first == c->objectName(); }))
                s.combos << qMakePair(c->objectName(), combo->itemText(qMin(combo->currentIndex() + 1, combo->count() - 1)));
            continue;
        }
        if (auto* g = qobject_cast<FlexGrid*>(c); g && g->Rows() > g->FixedRows()) {
            if (std::any_of(s.grids.begin(), s.grids.end(), [&](const auto& o) { return o.first == c->objectName(); }))
                continue;
            QVector<QPair<int, QString>> cols;
            for (int col = g->FixedCols(); col < g->Cols(); ++col)
                if (!g->isColumnHidden(col) && g->columnWidth(col) > 2)
                    cols << qMakePair(col, g->FixedRows() > 0 ? g->TextMatrix(0, col).trimmed() : QString::number(col));
            s.grids << qMakePair(c->objectName(), cols);
        }
    }
    // What the window shows that a sweep may be for, with the first control that shows it.
    auto note = [&s](const char* key, QWidget* c) { s.has.emplace(QString::fromLatin1(key), ControlName(c)); };
    note("window", w);
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible() || !c->isEnabled() || InsideAView(c, w))
            continue;
        if (c->focusPolicy() & Qt::TabFocus)
            note("focus", c);
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && Caption(b) == QStringLiteral("添加"))
            note("add", c);
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && ActsOnTheRecord(b))
            note("act", c);
        if (TakesAKey(c))
            note("keyBox", c);
        if (auto* combo = qobject_cast<QComboBox*>(c)) {
            if (combo->count() > 1)
                note("dropDown", c);
            if (combo->count() > 1 && combo->currentText().isEmpty())
                note("dropDownEmpty", c);
        } else if (auto* e = qobject_cast<QLineEdit*>(c); e && !qobject_cast<QComboBox*>(e->parentWidget())) {
            if (!e->isReadOnly())
                note("typed", c);
        } else if (auto* t = qobject_cast<TreeView*>(c); t && t->Checkboxes() && t->topLevelItemCount() > 0) {
            note("tickTree", c);
        }
    }
    for (QWidget* v : form ? RecordViews(form) : QList<QWidget*>()) {
        note("records", v);
        if (RowCount(v) > 1)
            note("rows2", v);
        // The records a window shows are part of the way it is met.
        s.records << QStringLiteral("%1: %2 %3").arg(ControlName(v)).arg(RowCount(v)).arg(RecordKeys(v).value(0));
    }
    s.ok = true;
}

// What the state offers the crawl: a window met again offering something else is met in
// a new way, and explored again.
void Sign(Seen& s)
{
    QStringList offers;
    for (const auto& [key, control] : s.has)
        if (key != QLatin1String("keyBox") && key != QLatin1String("add") && key != QLatin1String("act"))  // the boxes and buttons below say it
            offers << key;
    for (const QString& v : s.views)
        offers << "view " + v;
    for (const ButtonSeen& b : s.buttons)
        if (b.enabled)
            offers << "button " + b.name;
    for (const auto& t : s.ticks)
        offers << "tick " + t.first;
    for (const auto& c : s.combos)
        offers << "combo " + c.first;
    for (const auto& g : s.grids)
        offers << "grid " + g.first;
    offers << s.records;
    offers.sort();
    s.signature = s.window + ": " + offers.join(',');
}

// Every record view's rows, to tell whether a tick changed what a list shows.
QString ListsShown(QWidget* w, bool countsOnly)
{
    QStringList out;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible())
            continue;
        if (qobject_cast<FlexGrid*>(c) || qobject_cast<QListWidget*>(c))
            out << c->objectName() + ":" + (countsOnly ? QString::number(RowCount(c)) : Records(c).join(';'));
        else if (auto* t = qobject_cast<TreeView*>(c))
            out << c->objectName() + ":" + QString::number(t->AllNodes().size());
    }
    return out.join('\n');
}

// ---- the crawl ---------------------------------------------------------------------

QSet<QString>& Met()
{
    static QSet<QString> met;
    return met;
}

// The crawl works on a copy of the test's database: its deletes and saves go there.
class Crawl {
public:
    // More plays than any window of the menu needs: a crawl that reaches it fails, naming
    // where it stopped, rather than leaving states out unseen.
    static constexpr int kPlays = 1500;
    // Windows and panels opened over windows opened over the menu's window: deeper, the
    // crawl fails.
    static constexpr int kDepth = 3;

    Crawl(const QString& command, CrawlCopy& copy, int plays = kPlays, int depth = kDepth)
        : command_(command), copy_(copy), plays_(plays), depth_(depth)
    {
    }

    // Only what opens windows: no deletes, no saves of a blank 新增, no records sought to
    // fill a cell's window or panel (what a check of the windows reached needs).
    void windowsOnly() { windowsOnly_ = true; }

    QVector<CrawlState> run()
    {
        CrawlState base;
        base.command = command_;
        base.name = command_;
        base.steps = PreludeOf(command_);
        explore(base, {}, true, true);
        return out_;
    }

    int plays() const { return runs_; }

private:
    static QVector<CrawlStep> PreludeOf(const QString& command)
    {
        // Records that show only once a class or type is chosen.
        if (auto keys = ShowRecordsKeys(command))
            return {CrawlStep{QString(), keys}};
        return {};
    }

    // Plays the state's steps, then body; closes whatever is left. False when the state
    // could not be reached or body failed; told gets the messages shown.
    bool play(const CrawlState& s, const std::function<void(Keyboard&)>& body, QString* why = nullptr, QStringList* told = nullptr)
    {
        ++runs_;
        copy_.reset();
        Keyboard k;
        Reach(k, s);
        body(k);
        CloseModalWindows(k);
        const bool ok = k.run(30000);
        CloseEveryWindow();
        QApplication::processEvents();
        if (!ok && why)
            *why = k.failure();
        if (told)
            *told = k.messageTexts();
        return ok;
    }

    // False, and the crawl fails naming s, once the crawl has played as often as it may.
    bool mayGoOn(const CrawlState& s)
    {
        if (runs_ <= plays_)
            return true;
        if (!stopped_) {
            stopped_ = true;
            failures_ << QStringLiteral("the crawl stopped at its limit of %1 plays, before %2 and what follows it")
                             .arg(plays_)
                             .arg(s.name);
        }
        return false;
    }

    Seen survey(const CrawlState& s, const Scope& scope)
    {
        auto seen = std::make_shared<Seen>();
        auto onTree = std::make_shared<QString>();
        QString why;
        const bool ok = play(s, [&](Keyboard& k) {
            k.check("what the state shows", [seen, scope, onTree] {
                QWidget* w = StateWindow();
                if (!w)
                    return QStringLiteral("no window");
                Survey(w, scope ? scope(w) : nullptr, *seen);
                if (auto* t = qobject_cast<TreeView*>(QApplication::focusWidget()); t && t->isVisible())
                    *onTree = ControlName(t);
                return QString();
            });
        }, &why);
        if (!ok) {
            failures_ << s.name + ": " + why;
            return *seen;
        }
        // A panel a button, box or cell opened, with the keys in its tree: a picker's tree.
        if (!onTree->isEmpty() && !s.openedBy.isEmpty() && !s.opened)
            seen->has.emplace(QStringLiteral("pickerTree"), *onTree);
        // Commands that need a record become usable once one is chosen: of each list, the
        // first of its records for which they are.
        QSet<QString> found;
        // The lists a choice fills come after the one chosen in: they are tried first, so
        // a command that acts on a name is reached with a name chosen, not a type alone.
        QStringList views = seen->views;
        std::reverse(views.begin(), views.end());
        for (const QString& list : views) {
            auto enabledAt = std::make_shared<std::map<QString, int>>();
            play(s, [&](Keyboard& k) {
                for (int row = 0; row < 4; ++row) {
                    ChooseStep(list, row).play(k);
                    k.check("what the record makes usable", [enabledAt, row, scope] {
                        QWidget* w = StateWindow();
                        QWidget* in = w && scope ? scope(w) : w;
                        for (QWidget* c : in ? in->findChildren<QWidget*>() : QList<QWidget*>())
                            if (c->isVisible() && c->isEnabled() && !c->objectName().isEmpty() && !enabledAt->count(c->objectName()))
                                (*enabledAt)[c->objectName()] = row;
                        return QString();
                    });
                }
            });
            // A command usable before any choice keeps the list it stands by: it is not
            // one of this list's because a choice here leaves it usable.
            for (ButtonSeen& b : seen->buttons)
                if (auto at = enabledAt->find(b.name);
                    at != enabledAt->end() && !found.contains(b.name) && !(b.enabled && !b.list.isEmpty())) {
                    found.insert(b.name);
                    b.enabled = true;
                    b.list = list;
                    b.row = at->second;
                }
        }
        // (新增, 删除 and 保存 are noted as the crawl sees what they do.)
        for (const ButtonSeen& b : seen->buttons)
            if (b.enabled && b.kind != Kind::Close)
                seen->has.emplace(QStringLiteral("command"), b.name);
        Sign(*seen);
        return *seen;
    }

    CrawlState child(const CrawlState& s, const QString& shown, QVector<CrawlStep> more) const
    {
        CrawlState c = s;
        c.mode = Mode::Shown;
        c.button.clear();
        c.list.clear();
        c.cell = -1;
        c.outcome = {};
        c.has.clear();  // what the state shows is read in it, not taken from the one before
        c.opened = false;  // a page, panel or mode of the window; a window opened says so itself
        c.openedBy.clear();
        c.name = s.name + QStringLiteral(" › ") + shown;
        c.steps += more;
        return c;
    }

    void add(const CrawlState& s)
    {
        for (const CrawlState& o : out_)
            if (o.name == s.name)
                return;
        out_ << s;
        if (!s.window.isEmpty())
            Met().insert(s.window);
    }

    // Adds to the state already found what the crawl saw it offer later (a cell's box, …).
    void note(const QString& state, const QString& key, const QString& control)
    {
        for (CrawlState& o : out_)
            if (o.name == state)
                o.has.emplace(key, control);
    }

    // deeper: false where the state is a window opened deeper than the crawl goes; it is
    // then kept as it shows, and a way of meeting it not met before fails the crawl.
    void explore(CrawlState s, const Scope& scope, bool pages, bool ticks, bool deeper = true)
    {
        if (!mayGoOn(s))
            return;
        const Seen seen = survey(s, scope);
        if (!seen.ok)
            return;
        s.window = seen.window;
        if (s.caption.isEmpty())
            s.caption = seen.caption;
        s.has = seen.has;
        if (s.opened)
            s.has.emplace(QStringLiteral("opened"), s.openedBy);
        add(s);
        shows_[s.name] = seen.records.join('\n');
        // A window met again as it was met before offers nothing new; met in a new way (its
        // records, its commands, or what the window below it shows: ended rows shown), it is
        // explored again.
        if (s.opened || s.name == command_) {
            const QString way = seen.signature + "\nbelow: " + below_.value(s.name);
            if (signatures_.contains(way))
                return;
            if (!deeper) {
                failures_ << s.name + ": a window opened deeper than the crawl goes (" + QString::number(depth_) +
                                 " windows), not explored";
                return;
            }
            signatures_.insert(way);
        }
        if (pages)
            for (const TabsSeen& t : seen.tabs)
                for (int p = 0; p < t.texts.size(); ++p) {
                    if (p == t.current)
                        continue;
                    const QString tabs = t.name;
                    CrawlState c = child(s, t.texts[p], {PageStep(tabs, p, t.texts[p])});
                    explore(c, [tabs, p](QWidget* w) -> QWidget* {
                        QTabWidget* tw = FindTabs(w, tabs);
                        return tw ? tw->widget(p) : nullptr;
                    }, false, ticks);
                }
        if (ticks) {
            for (const auto& [name, caption] : seen.ticks)
                probeTick(s, scope, name, caption);
            for (const auto& [name, shows] : seen.combos)
                probeCombo(s, scope, name, shows);
        }
        QVector<ButtonSeen> saves;
        for (const ButtonSeen& b : seen.buttons)
            if (b.kind == Kind::Save)
                saves << b;
        for (ButtonSeen b : seen.buttons) {
            // Buttons of one caption (删除 of a type, of a name, of an attachment) are told
            // apart by their frames, or by their names.
            int same = 0, sameGroup = 0;
            for (const ButtonSeen& o : seen.buttons) {
                same += o.caption == b.caption;
                sameGroup += o.caption == b.caption && o.group == b.group;
            }
            if (same > 1)
                b.caption = (sameGroup > 1 || b.group.isEmpty() ? b.name : b.group) + "·" + b.caption;
            // In 新增, a save is pressed on the blank record.
            if (s.mode == Mode::New && b.kind == Kind::Save)
                probeRefusal(s, b);
            else if (!windowsOnly_ || b.kind != Kind::Delete)
                probeButton(s, scope, b, saves);
        }
        if (s.depth < depth_)
            for (const auto& [grid, cols] : seen.grids)
                probeCells(s, grid, cols);
    }

    void probeTick(const CrawlState& s, const Scope& scope, const QString& name, const QString& caption)
    {
        auto changed = std::make_shared<bool>(false);
        auto ticked = std::make_shared<bool>(false);
        auto before = std::make_shared<QString>();
        play(s, [&](Keyboard& k) {
            k.check("the lists", [before] {
                *before = StateWindow() ? ListsShown(StateWindow(), true) : QString();
                return QString();
            });
            ToggleStep(name, caption).play(k);
            k.check("the lists after the tick", [before, changed, ticked, name] {
                QWidget* w = StateWindow();
                *changed = w && ListsShown(w, true) != *before;
                auto* box = w ? qobject_cast<QAbstractButton*>(Find(w, name)) : nullptr;
                *ticked = box && box->isChecked();
                return QString();
            });
        });
        if (!*changed)
            return;
        CrawlState c = child(s, caption + (*ticked ? QStringLiteral(" ✓") : QStringLiteral(" ✗")), {ToggleStep(name, caption)});
        explore(c, scope, false, false);
    }

    void probeCombo(const CrawlState& s, const Scope& scope, const QString& name, const QString& shows)
    {
        auto changed = std::make_shared<bool>(false);
        auto before = std::make_shared<QString>();
        play(s, [&](Keyboard& k) {
            k.check("the lists", [before] {
                *before = StateWindow() ? ListsShown(StateWindow(), false) : QString();
                return QString();
            });
            ComboStep(name, shows).play(k);
            k.check("the lists after the choice", [before, changed] {
                QWidget* w = StateWindow();
                *changed = w && ListsShown(w, false) != *before;
                return QString();
            });
        });
        if (*changed)
            explore(child(s, name + "=" + shows, {ComboStep(name, shows)}), scope, false, false);
    }

    void probeButton(const CrawlState& s, const Scope& scope, const ButtonSeen& b, const QVector<ButtonSeen>& saves)
    {
        if (b.kind == Kind::Close || !b.enabled || !mayGoOn(s))
            return;
        QVector<CrawlStep> steps;
        if (!b.list.isEmpty() && b.kind != Kind::New)
            steps << ChooseStep(b.list, b.row);
        steps << PressStep(b.name, b.caption, b.kind != Kind::Other);
        auto formsBefore = std::make_shared<QList<QPointer<Form>>>();
        auto panelsBefore = std::make_shared<QSet<QWidget*>>();
        auto opened = std::make_shared<QPair<QString, QString>>();
        auto panel = std::make_shared<QString>();
        auto windowLeft = std::make_shared<bool>(false);
        auto home = std::make_shared<QPointer<QWidget>>();
        auto outcome = std::make_shared<Outcome>();
        auto recordsBefore = std::make_shared<std::map<QString, QStringList>>();
        auto storedBefore = std::make_shared<std::map<QString, std::string>>();
        auto stays = std::make_shared<bool>(false);  // the button still shown after its press
        const QString by = b.list.isEmpty() ? b.name : b.list;
        QString why;
        QStringList told;
        const bool ok = play(s, [&](Keyboard& k) {
            for (const CrawlStep& st : steps) {
                if (&st == &steps.back())
                    k.check("before the press", [=] {
                        *formsBefore = VisibleForms();
                        *home = StateWindow();
                        if (QWidget* w = StateWindow())
                            *panelsBefore = ShownPanels(w);
                        *recordsBefore = EveryList();
                        *storedBefore = EveryStoredRow();
                        return QString();
                    });
                st.play(k);
            }
            k.check("what the press opened", [=, name = b.name] {
                outcome->changed = ChangedTables(*storedBefore, EveryStoredRow());
                for (const QPointer<Form>& f : VisibleForms())
                    if (f && !formsBefore->contains(f)) {
                        *opened = qMakePair(f->objectName(), f->windowTitle());
                        return QString();
                    }
                QWidget* w = StateWindow();
                *windowLeft = !w || w != *home;
                if (!*windowLeft) {
                    Gone(*recordsBefore, ListBy(by), *outcome);
                    QWidget* button = Find(w, name);
                    *stays = button && button->isVisible();
                }
                if (w && !*windowLeft)
                    *panel = NewPanel(w, *panelsBefore);
                return QString();
            });
        }, &why, &told);
        if (!ok) {
            // A command not usable in this state (disabled, nothing to act on) makes none.
            if (!why.contains(QLatin1String("is disabled")) && !why.contains(QLatin1String("is not shown")))
                failures_ << s.name + " › " + b.caption + ": " + why;
            return;
        }
        outcome->told = told;
        switch (b.kind) {
        case Kind::New: {
            CrawlState c = child(s, b.caption, steps);
            c.mode = Mode::New;
            c.button = b.name;
            c.list = b.list;
            c.outcome = *outcome;
            note(s.name, QStringLiteral("new"), b.name);
            if (!panel->isEmpty() && !*windowLeft && opened->first.isEmpty()) {
                // A panel 新增 opens (a new flow's departments) is where the record is made.
                c.openedBy = b.name;
                c.depth = s.depth + 1;
                const QString name = *panel;
                explorePanel(c, [name](QWidget* w) { return Find(w, name); });
            }
            add(c);
            for (const ButtonSeen& save : windowsOnly_ ? QVector<ButtonSeen>() : saves)
                probeRefusal(c, save);
            return;
        }
        case Kind::Delete:
        case Kind::Save: {
            if (!opened->first.isEmpty())
                break;  // a 确定 that opens a window is a command like any other
            if (*windowLeft)
                return;
            CrawlState c = child(s, b.caption + QStringLiteral("后"), steps);
            c.button = b.name;
            c.list = b.list;
            c.outcome = *outcome;
            if (b.kind == Kind::Save) {
                c.mode = Mode::AfterSave;
                add(c);
                // A 确定 that takes a picker's choice and closes it is no save of a form.
                if (*stays)
                    note(s.name, QStringLiteral("save"), b.name);
                return;
            }
            note(s.name, QStringLiteral("delete"), b.name);
            if (!Deleted(c.outcome) && b.row >= 0 && !b.list.isEmpty()) {
                // The first of the next records whose delete goes through: a record in use
                // is refused, which is not what a user meets after a delete.
                for (int row = b.row + 1; row < b.row + 8; ++row) {
                    const Outcome o = tryDelete(s, b.list, row, PressStep(b.name, b.caption, true));
                    if (Deleted(o)) {
                        c.steps[c.steps.size() - 2] = ChooseStep(b.list, row);
                        c.outcome = o;
                        break;
                    }
                }
            }
            addDelete(c);
            return;
        }
        default:
            break;
        }
        if (!opened->first.isEmpty()) {
            CrawlState c = child(s, opened->second.isEmpty() ? b.caption : opened->second, steps);
            c.opened = true;
            c.openedBy = b.name;
            c.caption = opened->second;
            c.window = opened->first;
            c.depth = s.depth + 1;
            below_[c.name] = shows_.value(s.name);
            explore(c, {}, true, true, c.depth <= depth_);
        } else if (!panel->isEmpty()) {
            CrawlState c = child(s, b.caption, steps);
            c.openedBy = b.name;
            c.depth = s.depth + 1;
            const QString name = *panel;
            explorePanel(c, [name](QWidget* w) { return Find(w, name); });
        }
        Q_UNUSED(scope);
    }

    // A panel over the state: explored where the crawl goes that deep, else the crawl fails.
    void explorePanel(const CrawlState& c, const Scope& scope)
    {
        if (c.depth <= depth_)
            explore(c, scope, false, false);
        else
            failures_ << c.name + ": a panel deeper than the crawl goes (" + QString::number(depth_) + " levels), not explored";
    }

    // The records of every list the state's window shows, by list.
    static std::map<QString, QStringList> EveryList()
    {
        std::map<QString, QStringList> out;
        auto* form = qobject_cast<Form*>(StateWindow());
        for (QWidget* v : form ? form->findChildren<QWidget*>() : QList<QWidget*>())
            if (v->isVisible() && !v->objectName().isEmpty() &&
                (qobject_cast<FlexGrid*>(v) || qobject_cast<QListWidget*>(v) || qobject_cast<TreeView*>(v)))
                out.emplace(v->objectName(), RecordKeys(v));
        return out;
    }

    // The record gone from the lists since before, and the list it left: the list the press
    // was for, or else another, that one record left (by its first cell, or whole where
    // records share it); a list emptied with its owner (a maker's departments) is no such list.
    static void Gone(const std::map<QString, QStringList>& before, const QString& preferred, Outcome& o)
    {
        const std::map<QString, QStringList> now = EveryList();
        auto goneFrom = [&](const QString& list) {
            auto b = before.find(list);
            if (b == before.end())
                return QStringList();
            auto n = now.find(list);
            const QStringList after = n == now.end() ? QStringList() : n->second;
            QStringList gone = RecordsGone(b->second, after);
            if (gone.size() != 1) {
                gone.clear();
                QStringList left;
                for (const QString& r : after)
                    left << Unnumbered(r);
                for (const QString& r : b->second)
                    if (!left.removeOne(Unnumbered(r)))
                        gone << Unnumbered(r).section('|', 0, 0);
            }
            return gone.size() == 1 ? gone : QStringList();
        };
        QStringList lists{preferred};
        for (const auto& [list, records] : before)
            if (list != preferred)
                lists << list;
        for (const QString& list : lists)
            if (const QStringList gone = goneFrom(list); !gone.isEmpty()) {
                o.gone = gone;
                o.from = list;
                return;
            }
    }

    // A list, or the list a button acts on (the one nearest to it), by name.
    static QString ListBy(const QString& control)
    {
        auto* form = qobject_cast<Form*>(StateWindow());
        QWidget* c = form ? Find(form, control) : nullptr;
        if (!c)
            return {};
        QWidget* list = qobject_cast<QAbstractItemView*>(c) ? c : RecordList(form, c);
        return list ? list->objectName() : QString();
    }

    static bool Deleted(const Outcome& o) { return !o.gone.isEmpty() || !o.changed.isEmpty(); }

    // The record row of list chosen and deleted by press: what happened.
    Outcome tryDelete(const CrawlState& s, const QString& list, int row, const CrawlStep& press)
    {
        auto o = std::make_shared<Outcome>();
        auto records = std::make_shared<std::map<QString, QStringList>>();
        auto stored = std::make_shared<std::map<QString, std::string>>();
        auto chosen = std::make_shared<bool>(false);
        QStringList told;
        play(s, [&](Keyboard& k) {
            ChooseStep(list, row).play(k);
            k.check("the records", [=] {
                QWidget* w = StateWindow();
                QWidget* v = w ? Find(w, list) : nullptr;
                *chosen = v && RowCount(v) > row;
                *records = EveryList();
                *stored = EveryStoredRow();
                return QString();
            });
            press.play(k);
            k.check("the records after", [=] {
                if (*chosen) {
                    Gone(*records, list, *o);
                    o->changed = ChangedTables(*stored, EveryStoredRow());
                }
                return QString();
            });
        }, nullptr, &told);
        o->told = told;
        return *o;
    }

    // A state after a delete, its mode by what the delete did.
    void addDelete(CrawlState c)
    {
        c.mode = Deleted(c.outcome) ? Mode::AfterDelete : Mode::DeleteRefused;
        if (c.mode == Mode::AfterDelete)
            c.has.emplace(QStringLiteral("deleted"), c.button.isEmpty() ? c.list : c.button);
        add(c);
    }

    // The save pressed on the blank 新增: refused (a state after a refusal), or taken (a
    // state after a save, as the window allows a blank record).
    void probeRefusal(const CrawlState& added, const ButtonSeen& save)
    {
        if (windowsOnly_)
            return;
        auto refused = std::make_shared<bool>(false);
        auto pressed = std::make_shared<bool>(false);
        auto left = std::make_shared<bool>(false);
        auto window = std::make_shared<QPointer<QWidget>>();
        auto stored = std::make_shared<std::map<QString, std::string>>();
        auto outcome = std::make_shared<Outcome>();
        CrawlStep press = PressStep(save.name, save.caption, true);
        QStringList told;
        play(added, [&](Keyboard& k) {
            k.check("the window", [window, stored] {
                *window = StateWindow();
                *stored = EveryStoredRow();
                return QString();
            });
            Gesture(k, "press " + save.caption, [name = save.name, pressed](QWidget* w) -> QString {
                QWidget* b = Find(w, name);
                *pressed = b && b->isVisible() && b->isEnabled();
                if (*pressed)
                    QTest::mouseClick(b, Qt::LeftButton);
                return QString();
            });
            Settle(k);
            k.check("a refusal", [refused, window] {
                *refused = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) && *window && (*window)->isVisible();
                return QString();
            });
            AnswerYes(k);
            k.check("what the save did", [window, left, stored, outcome] {
                *left = !*window || !(*window)->isVisible() || StateWindow() != *window;
                outcome->changed = ChangedTables(*stored, EveryStoredRow());
                return QString();
            });
        }, nullptr, &told);
        if (!*pressed || *left)
            return;
        note(added.name, QStringLiteral("newSaved"), save.name);
        outcome->told = told;
        CrawlState c = child(added, save.caption + (*refused ? QStringLiteral("被拒") : QStringLiteral("后")), {press});
        c.mode = *refused ? Mode::AfterRefusal : Mode::AfterSave;
        c.button = save.name;
        c.list = added.list;
        c.outcome = *outcome;
        add(c);
    }

    void probeCells(const CrawlState& s, const QString& grid, const QVector<QPair<int, QString>>& cols)
    {
        if (!mayGoOn(s))
            return;
        auto windows = std::make_shared<std::map<int, QPair<QString, QString>>>();
        auto panels = std::make_shared<std::map<int, QString>>();
        auto pickers = std::make_shared<std::map<int, QString>>();  // shown by F4 in the cell's box
        auto boxes = std::make_shared<std::map<int, QString>>();    // a box for typing
        auto asks = std::make_shared<std::set<int>>();              // a question whether to delete
        auto lists = std::make_shared<std::set<int>>();             // a panel whose list or tree takes the keys
        auto counts = std::make_shared<std::map<int, int>>();       // the records what the cell opened shows
        // Each column from the state as it shows: where what a cell opened and closed again
        // changed the state (a panel that closed with a window it opened), the rest are
        // tried afresh.
        auto tried = std::make_shared<std::set<int>>();
        for (int round = 0; round < cols.size() && int(tried->size()) < cols.size(); ++round) {
        const std::size_t triedBefore = tried->size();
        auto start = std::make_shared<QPointer<QWidget>>();
        play(s, [&](Keyboard& k) {
            k.check("the state's window", [start] {
                *start = StateWindow();
                return QString();
            });
            for (const auto& [col, header] : cols) {
                if (tried->count(col))
                    continue;
                auto usable = std::make_shared<bool>(false);
                auto before = std::make_shared<QList<QPointer<Form>>>();
                auto home = std::make_shared<QPointer<QWidget>>();
                auto shown = std::make_shared<QSet<QWidget*>>();
                k.check("before the cell", [before, home, shown, usable, start, tried, grid, col = col] {
                    QWidget* w = StateWindow();
                    QWidget* g = w ? Find(w, grid) : nullptr;
                    *usable = w && w == *start && g && g->isVisible() && g->isEnabled();
                    if (!*usable)
                        return QString();
                    tried->insert(col);
                    *before = VisibleForms();
                    *home = StateWindow();
                    if (*home)
                        *shown = ShownPanels(*home);
                    return QString();
                });
                Gesture(k, "Enter on the cell " + header, [grid, usable, col = col](QWidget* w) {
                    if (*usable)
                        OpenCell(w, grid, col);  // a cell that takes no Enter opens nothing
                    return QString();
                });
                Settle(k);
                k.check("what the cell opened", [before, windows, panels, boxes, asks, lists, counts, home, shown, usable, col = col] {
                    if (!*usable)
                        return QString();
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                        if (box->text().contains(QStringLiteral("删除")) && box->button(QMessageBox::Yes))
                            asks->insert(col);
                        return QString();
                    }
                    for (const QPointer<Form>& f : VisibleForms())
                        if (f && !before->contains(f) && f != *home) {
                            (*windows)[col] = qMakePair(f->objectName(), f->windowTitle());
                            (*counts)[col] = OpenedRecords(f);
                            return QString();
                        }
                    if (*home && StateWindow() == *home)
                        if (const QString p = NewPanel(*home, *shown); !p.isEmpty()) {
                            (*panels)[col] = p;
                            (*counts)[col] = OpenedRecords(Find(*home, p));
                        }
                    if (auto* v = qobject_cast<QAbstractItemView*>(QApplication::focusWidget());
                        v && panels->count(col) && !qobject_cast<FlexGrid*>(v))
                        lists->insert(col);
                    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                    if (e && *home && (*home)->isAncestorOf(e) && !e->isReadOnly() && !qobject_cast<QComboBox*>(e->parentWidget()))
                        (*boxes)[col] = ControlName(e);
                    return QString();
                });
                // A box the cell opened for typing shows its picker on F4, as any box does.
                Gesture(k, "F4 in the box the cell " + header + " opened", [windows, panels, shown, asks, usable, col = col](QWidget* w) {
                    QWidget* f = QApplication::focusWidget();
                    if (!*usable || asks->count(col) || windows->count(col) || panels->count(col) || !f || !w->isAncestorOf(f) ||
                        !(qobject_cast<QLineEdit*>(f) || qobject_cast<QComboBox*>(f)))
                        return QString();
                    QTest::keyClick(f, Qt::Key_F4);
                    return QString();
                });
                Settle(k);
                k.check("what F4 opened", [panels, pickers, home, shown, usable, col = col] {
                    if (!*usable || panels->count(col) || !*home || StateWindow() != *home)
                        return QString();
                    if (const QString p = NewPanel(*home, *shown); !p.isEmpty())
                        (*pickers)[col] = p;
                    return QString();
                });
                // Back in the state's window, with no cell, box or window left open (a
                // question whether to delete answered no).
                auto tries = std::make_shared<int>(0);
                k.waitFor("back from the cell", [before, home, tries, shown, usable] {
                    if (!*usable)
                        return true;
                    if (QWidget* p = QApplication::activePopupWidget()) {
                        p->close();
                        return false;
                    }
                    QWidget* m = QApplication::activeModalWidget();
                    // (A window that scrolls in a frame of its own is the frame's.)
                    if (m && m != *home && !m->isAncestorOf(*home)) {
                        if (auto* box = qobject_cast<QMessageBox*>(m); box && box->button(QMessageBox::No))
                            box->button(QMessageBox::No)->click();
                        else if (++*tries > 3)
                            m->close();
                        else
                            QTest::keyClick(Keyboard::KeyTarget(), Qt::Key_Escape);
                        return false;
                    }
                    for (const QPointer<Form>& f : VisibleForms())
                        if (f && !before->contains(f)) {
                            f->Unload();
                            return false;
                        }
                    if (!*home)
                        return true;
                    QWidget* f = QApplication::focusWidget();
                    if (f && *tries < 3 && std::any_of(ShownPanels(*home).begin(), ShownPanels(*home).end(),
                                                       [&](QWidget* p) { return !shown->contains(p); })) {
                        ++*tries;
                        QTest::keyClick(f, Qt::Key_Escape);  // a panel the cell opened
                        return false;
                    }
                    if (f && f != *home && (*home)->isAncestorOf(f) && qobject_cast<QAbstractItemView*>(f->parentWidget() ? f->parentWidget()->parentWidget() : nullptr)) {
                        QTest::keyClick(f, Qt::Key_Escape);  // a cell's editor
                        return ++*tries > 6;
                    }
                    return true;
                });
            }
        });
        if (tried->size() == triedBefore)
            break;  // no column could be tried: the state itself does not show the grid
        }
        auto headerOf = [&cols](int col) {
            for (const auto& c : cols)
                if (c.first == col)
                    return c.second;
            return QString();
        };
        for (const auto& [col, box] : *boxes)
            note(s.name, QStringLiteral("cellBox"), grid + " " + headerOf(col));
        for (const auto& [col, window] : *windows)
            note(s.name, QStringLiteral("cellWindow"), grid + " " + headerOf(col));
        for (const auto& [col, panel] : *panels)
            note(s.name, lists->count(col) ? QStringLiteral("cellPicker") : QStringLiteral("cellPanel"), grid + " " + headerOf(col));
        for (const auto& [col, panel] : *pickers)
            note(s.name, QStringLiteral("cellPicker"), grid + " " + headerOf(col));
        for (int col : *asks) {
            const QString header = headerOf(col);
            note(s.name, QStringLiteral("deleteCell"), grid + " " + header);
            if (!windowsOnly_)
                probeDeleteCell(s, grid, col, header);
        }
        for (const auto& [col, panel] : *panels) {
            if (windows->count(col))
                continue;
            const QString header = headerOf(col);
            const int row = richestRow(s, grid, col, header, counts->count(col) ? counts->at(col) : 0);
            CrawlState c = child(s, header.isEmpty() ? panel : header, {ChooseStep(grid, row), CellStep(grid, col, header, row)});
            c.openedBy = grid;
            c.depth = s.depth + 1;
            const QString name = panel;
            explorePanel(c, [name](QWidget* w) { return Find(w, name); });
        }
        for (const auto& [col, panel] : *pickers) {
            if (windows->count(col))
                continue;
            const QString header = headerOf(col);
            CrawlState c = child(s, header + QStringLiteral("·F4"), {ChooseStep(grid), CellStep(grid, col, header), F4Step()});
            c.openedBy = grid;
            c.depth = s.depth + 1;
            const QString name = panel;
            explorePanel(c, [name](QWidget* w) { return Find(w, name); });
        }
        for (const auto& [col, window] : *windows) {
            const QString header = headerOf(col);
            const int row = richestRow(s, grid, col, header, counts->count(col) ? counts->at(col) : 0);
            QVector<CrawlStep> steps{ChooseStep(grid, row), CellStep(grid, col, header, row)};
            CrawlState c = child(s, window.second.isEmpty() ? header : window.second, steps);
            c.opened = true;
            c.openedBy = grid;
            c.caption = window.second;
            c.window = window.first;
            c.depth = s.depth + 1;
            below_[c.name] = shows_.value(s.name);
            explore(c, {}, true, true, c.depth <= depth_);
        }
    }

    // The records a window or panel a cell opened shows in its lists.
    static int OpenedRecords(QWidget* opened)
    {
        auto* form = qobject_cast<Form*>(opened);
        Form* in = form ? form : WindowOf(opened);
        int n = 0;
        for (QWidget* v : in ? RecordViews(in) : QList<QWidget*>())
            if (opened == v || opened->isAncestorOf(v))
                n += RowCount(v);
        return n;
    }

    // Of the grid's first records, the first whose cell col opens a window or panel with
    // two records or more (what a user opens to work in: a category's subjects, not an
    // empty list), else the first.
    int richestRow(const CrawlState& s, const QString& grid, int col, const QString& header, int atFirst)
    {
        if (atFirst >= 2 || windowsOnly_)
            return 0;
        for (int row = 1; row < 4 && mayGoOn(s); ++row) {
            auto shows = std::make_shared<int>(-1);
            play(s, [&](Keyboard& k) {
                auto before = std::make_shared<QList<QPointer<Form>>>();
                auto home = std::make_shared<QPointer<QWidget>>();
                auto panels = std::make_shared<QSet<QWidget*>>();
                auto there = std::make_shared<bool>(false);
                k.check("before the cell", [=] {
                    *before = VisibleForms();
                    *home = StateWindow();
                    QWidget* g = *home ? Find(*home, grid) : nullptr;
                    *there = g && RowCount(g) > row;
                    if (*home)
                        *panels = ShownPanels(*home);
                    return QString();
                });
                CellStep(grid, col, header, row).play(k);
                k.check("what the cell opened", [=] {
                    if (!*there)
                        return QString();
                    for (const QPointer<Form>& f : VisibleForms())
                        if (f && !before->contains(f) && f != *home) {
                            *shows = OpenedRecords(f);
                            return QString();
                        }
                    if (*home && StateWindow() == *home)
                        if (const QString p = NewPanel(*home, *panels); !p.isEmpty())
                            *shows = OpenedRecords(Find(*home, p));
                    return QString();
                });
            });
            if (*shows < 0)
                break;  // no such record, or its cell opens nothing
            if (*shows >= 2)
                return row;
        }
        return 0;
    }

    // A cell whose Enter asks whether to delete its row: the state after it deletes one, as
    // after a 删除 button, from the first of the records whose delete goes through.
    void probeDeleteCell(const CrawlState& s, const QString& grid, int col, const QString& header)
    {
        const CrawlStep press = DeleteCellStep(grid, col, header);
        CrawlState c = child(s, grid + "·" + header + QStringLiteral("后"), {ChooseStep(grid, 0), press});
        c.list = grid;
        c.cell = col;
        for (int row = 0; row < 8; ++row) {
            const Outcome o = tryDelete(s, grid, row, press);
            if (row == 0 || Deleted(o)) {
                c.steps[c.steps.size() - 2] = ChooseStep(grid, row);
                c.outcome = o;
            }
            if (Deleted(o) || !mayGoOn(s))
                break;
        }
        addDelete(c);
    }

    QString command_;
    CrawlCopy& copy_;
    QVector<CrawlState> out_;
    int plays_, depth_;
    bool windowsOnly_ = false;
    QSet<QString> signatures_;      // the ways windows were met and explored
    QHash<QString, QString> shows_;  // the records each state explored shows, by name
    QHash<QString, QString> below_;  // for a window opened, what the state below it shows
    bool stopped_ = false;
    int runs_ = 0;

public:
    QStringList failures_;
};

}  // namespace

Keyboard& Reach(Keyboard& k, const CrawlState& s)
{
    // The command run as a click on its menu item runs it: the same window, without the
    // menu's keys, which the journeys of the menu prove (a third of every play's time).
    k.check("key (the menu item " + s.command + " clicked)", [command = s.command] {
        QAction* item = MDIForm1::exists() ? MDIForm1::instance()->MenuItem(command) : nullptr;
        if (!item || !item->isEnabled())
            return "no command " + command;
        item->trigger();
        return QString();
    });
    k.check("nothing awaited yet", [] {
        Awaited() = nullptr;
        ShownBefore().clear();
        return QString();
    });
    auto asked = std::make_shared<bool>(false);
    k.waitFor("the window", [asked] {
        Form* f = WindowOf(QApplication::focusWidget());
        // The window before it closed and the manager activated no other: the user clicks
        // the one the command opened.
        if (WaitsOnOtherProcesses() && !f) {
            QWidget* opened = nullptr;  // a window on its own; else the main window holds it
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && !(MDIForm1::exists() && top == MDIForm1::instance()) &&
                    (qobject_cast<Form*>(top) || top->findChild<Form*>()))
                    opened = top;
            if (GoBackOnce(*asked, opened))
                return false;
        }
        if (f && (!WaitsOnOtherProcesses() || f->window()->isActiveWindow())) {
            Awaited() = f;
            ShownBefore() = VisibleForms();
        }
        return f != nullptr && Awaited() == f;
    });
    for (const CrawlStep& step : s.steps)
        step.play(k);
    return k;
}

QVector<CrawlState> CrawlAfresh(const QString& command, int plays, int depth)
{
    CloseEveryWindow();
    QVector<CrawlState> states;
    QElapsedTimer took;
    took.start();
    int played = 0;
    {
        CrawlCopy copy;
        Crawl crawl(command, copy, plays < 0 ? Crawl::kPlays : plays, depth < 0 ? Crawl::kDepth : depth);
        states = crawl.run();
        played = crawl.plays();
        // A state the crawl met but could not go through is a fault of the crawl or of
        // the window, named here rather than left out unseen.
        for (const QString& f : crawl.failures_)
            ADD_FAILURE() << "crawl: " << f.toStdString();
    }
    std::printf("crawl of %s: %d states, %d plays, %lld ms\n", qUtf8Printable(command), int(states.size()), played, took.elapsed());
    return states;
}

QStringList WindowsReached(const QString& command)
{
    CloseEveryWindow();
    QStringList windows;
    CrawlCopy copy;
    Crawl crawl(command, copy);
    crawl.windowsOnly();
    for (const CrawlState& s : crawl.run())
        if (!windows.contains(s.window))
            windows << s.window;
    for (const QString& f : crawl.failures_)
        ADD_FAILURE() << "crawl: " << f.toStdString();
    return windows;
}

const QVector<CrawlState>& CrawlStates(const QString& command)
{
    static std::map<QString, QVector<CrawlState>> cache;
    if (auto found = cache.find(command); found != cache.end())
        return found->second;
    const QVector<CrawlState> states = CrawlAfresh(command);
    if (qEnvironmentVariableIsSet("QUILLON_CRAWL_TRACE"))
        for (const CrawlState& s : states) {
            QStringList has;
            for (const auto& [key, control] : s.has)
                has << key + "=" + control;
            qInfo("state %s [%s] %s {%s}%s%s", qUtf8Printable(s.name), qUtf8Printable(s.window), ModeName(s.mode),
                  qUtf8Printable(has.join(' ')), qUtf8Printable(s.list.isEmpty() ? QString() : " list " + s.list),
                  qUtf8Printable(s.outcome.told.isEmpty() && s.outcome.gone.isEmpty() && s.outcome.changed.isEmpty()
                                     ? QString()
                                     : " told: " + s.outcome.told.join(" / ") + "; gone: " + s.outcome.gone.join(", ") +
                                           " from " + s.outcome.from + "; changed: " + s.outcome.changed.join(", ")));
        }
    return cache[command] = states;
}

QWidget* DeleteList(const CrawlState& s)
{
    auto* form = qobject_cast<Form*>(StateWindow());
    if (!form)
        return nullptr;
    // The list the record left (a choice may have filled it: a name's attachments), or else
    // the one nearest to the button.
    if (!s.outcome.from.isEmpty())
        if (QWidget* list = Find(form, s.outcome.from); list && list->isVisible())
            return list;
    if (s.button.isEmpty())
        return s.list.isEmpty() ? nullptr : Find(form, s.list);  // the grid whose cell deletes
    QWidget* b = Find(form, s.button);
    return b ? RecordList(form, b) : nullptr;
}

bool PressDelete(const CrawlState& s, bool byKeys, bool settle)
{
    auto* form = qobject_cast<Form*>(StateWindow());
    if (!form)
        return false;
    if (s.button.isEmpty()) {
        auto* g = qobject_cast<FlexGrid*>(Find(form, s.list));
        const int row = g ? g->currentIndex().row() : -1;
        if (!g || !g->isVisible() || !g->isEnabled() || s.cell < 0 || row < g->FixedRows())
            return false;
        if (byKeys) {
            g->setFocus(Qt::TabFocusReason);
            g->setCurrentIndex(g->model()->index(row, s.cell));
            QTest::keyClick(g, Qt::Key_Return);
        } else {
            const QModelIndex at = g->model()->index(row, s.cell);
            g->scrollTo(at);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
        }
        if (settle)
            QApplication::processEvents();
        return true;
    }
    auto* b = qobject_cast<QAbstractButton*>(Find(form, s.button));
    if (!b || !b->isVisible() || !b->isEnabled())
        return false;
    if (byKeys) {
        // As a user who tabbed to it: the focus is on it then.
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Space);
    } else {
        QTest::mouseClick(b, Qt::LeftButton);
    }
    if (settle)
        QApplication::processEvents();
    return true;
}

QStringList WindowsMet()
{
    QStringList out(Met().begin(), Met().end());
    out.sort();
    return out;
}

}  // namespace testsupport
