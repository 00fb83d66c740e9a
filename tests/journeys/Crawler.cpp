#include "journeys/Crawler.h"

#include "journeys/SweepScenes.h"
#include "journeys/Sweeps.h"

#include "app/MDIForm1.h"
#include "app/WindowTable.h"
#include "platform/db/Db.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/TreeView.h"
#include "shell/Connection.h"

#include <QAbstractButton>
#include <QApplication>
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
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace testsupport {

const char* ModeName(Mode m)
{
    switch (m) {
    case Mode::Shown: return "";
    case Mode::New: return "新增";
    case Mode::AfterDelete: return "删除后";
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

Keyboard& Gesture(Keyboard& k, const QString& what, std::function<QString(QWidget*)> act)
{
    // Named as a key: a gesture that starts a modal loop lets the next steps play inside it.
    return k.check("key (" + what + ")", [act] {
        QWidget* w = StateWindow();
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
    return k.waitFor("what the gesture started shows", [turns] { return ++*turns >= 4; });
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

QStringList RunSweep(const CrawlSweep& sweep, const QString& command)
{
    QStringList ran;
    std::map<QString, QString> notRun;
    const QVector<CrawlState> states = CrawlStates(command);  // found once for every sweep: not this one's time
    QElapsedTimer took;
    took.start();
    // Each state from the test's rows: what one state deleted or saved is not missed in the next.
    CrawlCopy copy;
    for (const CrawlState& s : states) {
        const QString skip = sweep.skip ? sweep.skip(s) : QString();
        if (skip == QLatin1String("-"))
            continue;
        copy.reset();
        auto faults = std::make_shared<QStringList>();
        auto cannot = std::make_shared<QString>(skip);
        if (skip.isEmpty()) {
            Keyboard k;
            Reach(k, sweep.stepsShort ? Before(s, sweep.stepsShort) : s);
            sweep.body(k, s, faults, cannot);
            CloseModalWindows(k);
            const bool ok = k.run();
            CloseEveryWindow();
            QApplication::processEvents();
            if (!ok && cannot->isEmpty())
                *faults << "the journey stopped: " + k.failure();
        }
        if (*cannot == QLatin1String("-"))
            continue;  // the body found the state is not of its kind
        if (!cannot->isEmpty()) {
            notRun[s.name] = *cannot;
            std::printf("%s did not run in %s: %s\n", qUtf8Printable(sweep.name), qUtf8Printable(s.name), qUtf8Printable(*cannot));
            continue;
        }
        ran << s.name;
        // An entry names the state from the window the fault is in, so it holds whichever
        // way the crawl reached that window first.
        auto known = [&] {
            for (const QString& entry : KnownFaultsBeingMended())
                if (entry.startsWith(sweep.name + " @ ")) {
                    const QString at = entry.mid(sweep.name.size() + 3);
                    if (s.name == at || s.name.endsWith(QStringLiteral(" › ") + at))
                        return true;
                }
            return false;
        };
        for (const QString& f : *faults) {
            if (known())
                std::printf("being mended: %s @ %s: %s\n", qUtf8Printable(sweep.name), qUtf8Printable(s.name), qUtf8Printable(f));
            else
                ADD_FAILURE() << sweep.name.toStdString() << " @ " << s.name.toStdString() << ": " << f.toStdString();
        }
        if (faults->isEmpty() && known())
            std::printf("no longer seen (take it off KnownFaultsBeingMended): %s @ %s\n", qUtf8Printable(sweep.name),
                        qUtf8Printable(s.name));
    }
    for (const auto& [state, why] : notRun)
        EXPECT_TRUE(sweep.cannotRun.count(state)) << sweep.name.toStdString() << " could not run in " << state.toStdString()
                                                  << " (" << why.toStdString() << "), which its table does not list";
    for (const auto& [state, why] : sweep.cannotRun) {
        if (state != command && !state.startsWith(command + QStringLiteral(" › ")))
            continue;
        if (ran.contains(state))
            ADD_FAILURE() << sweep.name.toStdString() << " lists " << state.toStdString()
                          << " as a state it cannot run in, but it ran there: take it off the list";
        else if (!notRun.count(state))
            std::printf("%s lists %s as a state it cannot run in, which the crawl did not reach this time\n",
                        qUtf8Printable(sweep.name), qUtf8Printable(state));
    }
    std::printf("%s in %s: ran in %d states in %lld ms (%s)\n", qUtf8Printable(sweep.name), qUtf8Printable(command),
                int(ran.size()), took.elapsed(), qUtf8Printable(QStringList(ran.mid(0, 4)).join(" | ")));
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

// The first record's cell in column col, opened by Enter on it.
QString OpenCell(QWidget* w, const QString& grid, int col)
{
    auto* g = qobject_cast<FlexGrid*>(Find(w, grid));
    if (!g || g->Rows() <= g->FixedRows())
        return "no record in " + grid;
    g->setFocus(Qt::OtherFocusReason);
    if (QApplication::focusWidget() != g)
        return grid + " takes no focus";
    g->setCurrentIndex(g->model()->index(g->FixedRows(), col));
    QTest::keyClick(g, Qt::Key_Return);
    return QString();
}

CrawlStep CellStep(const QString& grid, int col, const QString& header)
{
    return {header, [=](Keyboard& k) {
                Gesture(k, "Enter on the cell " + header, [=](QWidget* w) { return OpenCell(w, grid, col); });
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
            if (combo->isEnabled() && !combo->isEditable() && combo->count() > 1 && !InsideAView(c, w) &&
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
    s.ok = true;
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
    Crawl(const QString& command, CrawlCopy& copy) : command_(command), copy_(copy) {}

    QVector<CrawlState> run()
    {
        CrawlState base;
        base.command = command_;
        base.name = command_;
        base.steps = PreludeOf(command_);
        explore(base, {}, true, true);
        return out_;
    }

private:
    static QVector<CrawlStep> PreludeOf(const QString& command)
    {
        // Records that show only once a class or type is chosen.
        if (auto keys = ShowRecordsKeys(command))
            return {CrawlStep{QString(), keys}};
        return {};
    }

    // Plays the state's steps, then body; closes whatever is left. False when the state
    // could not be reached or body failed.
    bool play(const CrawlState& s, const std::function<void(Keyboard&)>& body, QString* why = nullptr)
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
        return ok;
    }

    Seen survey(const CrawlState& s, const Scope& scope)
    {
        auto seen = std::make_shared<Seen>();
        QString why;
        const bool ok = play(s, [&](Keyboard& k) {
            k.check("what the state shows", [seen, scope] {
                QWidget* w = StateWindow();
                if (!w)
                    return QStringLiteral("no window");
                Survey(w, scope ? scope(w) : nullptr, *seen);
                return QString();
            });
        }, &why);
        if (!ok) {
            failures_ << s.name + ": " + why;
            return *seen;
        }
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
        return *seen;
    }

    CrawlState child(const CrawlState& s, const QString& shown, QVector<CrawlStep> more) const
    {
        CrawlState c = s;
        c.mode = Mode::Shown;
        c.button.clear();
        c.list.clear();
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

    void explore(CrawlState s, const Scope& scope, bool pages, bool ticks)
    {
        if (runs_ > 160)
            return;
        const Seen seen = survey(s, scope);
        if (!seen.ok)
            return;
        s.window = seen.window;
        explored_.insert(seen.window);
        if (s.caption.isEmpty())
            s.caption = seen.caption;
        add(s);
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
            probeButton(s, scope, b, saves);
        }
        if (s.depth < 3)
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
        auto deleteTried = std::make_shared<bool>(false);  // once per button: the record found is kept
        probeButtonFrom(s, scope, b, saves, deleteTried);
    }

    void probeButtonFrom(const CrawlState& s, const Scope& scope, const ButtonSeen& b, const QVector<ButtonSeen>& saves,
                         std::shared_ptr<bool> deleteTried)
    {
        if (b.kind == Kind::Close || !b.enabled)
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
        QString why;
        const bool ok = play(s, [&](Keyboard& k) {
            for (const CrawlStep& st : steps) {
                if (&st == &steps.back())
                    k.check("before the press", [formsBefore, panelsBefore, home] {
                        *formsBefore = VisibleForms();
                        *home = StateWindow();
                        if (QWidget* w = StateWindow())
                            *panelsBefore = ShownPanels(w);
                        return QString();
                    });
                st.play(k);
            }
            k.check("what the press opened", [=] {
                for (const QPointer<Form>& f : VisibleForms())
                    if (f && !formsBefore->contains(f)) {
                        *opened = qMakePair(f->objectName(), f->windowTitle());
                        return QString();
                    }
                QWidget* w = StateWindow();
                *windowLeft = !w || w != *home;
                if (w && !*windowLeft) {
                    // The panel itself, not one of the lists it shows with it, and the same
                    // one on every run: the set's order is no guide.
                    QList<QWidget*> shown;
                    for (QWidget* p : ShownPanels(w))
                        if (!panelsBefore->contains(p))
                            shown << p;
                    for (QWidget* p : shown)
                        if (std::none_of(shown.begin(), shown.end(), [p](QWidget* o) { return o != p && o->isAncestorOf(p); }) &&
                            (panel->isEmpty() || p->objectName() < *panel))
                            *panel = p->objectName();
                }
                return QString();
            });
        }, &why);
        if (!ok) {
            // A command not usable in this state (disabled, nothing to act on) makes none.
            if (!why.contains(QLatin1String("is disabled")) && !why.contains(QLatin1String("is not shown")))
                failures_ << s.name + " › " + b.caption + ": " + why;
            return;
        }
        switch (b.kind) {
        case Kind::New: {
            CrawlState c = child(s, b.caption, steps);
            c.mode = Mode::New;
            c.button = b.name;
            c.list = b.list;
            add(c);
            for (const ButtonSeen& save : saves)
                probeRefusal(c, save);
            return;
        }
        case Kind::Delete:
            if (opened->first.isEmpty() && !*windowLeft && b.row >= 0 && !b.list.isEmpty() && !*deleteTried) {
                // The first of the next records whose delete goes through: a record in use
                // is refused, which is not what a user meets after a delete.
                ButtonSeen other = b;
                for (int row = b.row; row < b.row + 8; ++row) {
                    auto gone = std::make_shared<bool>(false);
                    auto rows = std::make_shared<int>(-1);
                    play(s, [&](Keyboard& k) {
                        ChooseStep(b.list, row).play(k);
                        k.check("the records", [rows, b] {
                            auto* form = qobject_cast<Form*>(StateWindow());
                            QWidget* list = form ? RecordList(form, form->findChild<QWidget*>(b.name)) : nullptr;
                            *rows = list ? RowCount(list) : -1;
                            return QString();
                        });
                        PressStep(b.name, b.caption, true).play(k);
                        k.check("the records after", [rows, gone, b] {
                            auto* form = qobject_cast<Form*>(StateWindow());
                            QWidget* list = form ? RecordList(form, form->findChild<QWidget*>(b.name)) : nullptr;
                            *gone = list && *rows > 0 && RowCount(list) < *rows;
                            return QString();
                        });
                    });
                    if (*gone) {
                        other.row = row;
                        break;
                    }
                }
                *deleteTried = true;
                if (other.row != b.row) {
                    probeButtonFrom(s, scope, other, saves, deleteTried);
                    return;
                }
            }
            [[fallthrough]];
        case Kind::Save: {
            if (!opened->first.isEmpty())
                break;  // a 确定 that opens a window is a command like any other
            CrawlState c = child(s, b.caption + QStringLiteral("后"), steps);
            c.mode = b.kind == Kind::Delete ? Mode::AfterDelete : Mode::AfterSave;
            c.button = b.name;
            c.list = b.list;
            if (!*windowLeft)
                add(c);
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
            if (c.depth <= 3 && !explored_.contains(opened->first)) {
                explored_.insert(opened->first);
                explore(c, {}, true, true);
            } else {
                add(c);
            }
        } else if (!panel->isEmpty() && s.depth < 3) {
            CrawlState c = child(s, b.caption, steps);
            c.openedBy = b.name;
            c.depth = s.depth + 1;
            const QString name = *panel;
            explore(c, [name](QWidget* w) { return Find(w, name); }, false, false);
        }
        Q_UNUSED(scope);
    }

    void probeRefusal(const CrawlState& added, const ButtonSeen& save)
    {
        auto refused = std::make_shared<bool>(false);
        auto window = std::make_shared<QPointer<QWidget>>();
        CrawlStep press = PressStep(save.name, save.caption, true);
        play(added, [&](Keyboard& k) {
            k.check("the window", [window] {
                *window = StateWindow();
                return QString();
            });
            Gesture(k, "press " + save.caption, [name = save.name](QWidget* w) -> QString {
                QWidget* b = Find(w, name);
                if (b && b->isVisible() && b->isEnabled())
                    QTest::mouseClick(b, Qt::LeftButton);
                return QString();
            });
            Settle(k);
            k.check("a refusal", [refused, window] {
                *refused = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) && *window && (*window)->isVisible();
                return QString();
            });
            AnswerYes(k);
        });
        if (!*refused)
            return;
        CrawlState c = child(added, save.caption + QStringLiteral("被拒"), {press});
        c.mode = Mode::AfterRefusal;
        c.button = save.name;
        c.list = added.list;
        add(c);
    }

    void probeCells(const CrawlState& s, const QString& grid, const QVector<QPair<int, QString>>& cols)
    {
        auto windows = std::make_shared<std::map<int, QPair<QString, QString>>>();
        auto panels = std::make_shared<std::map<int, QString>>();
        auto pickers = std::make_shared<std::map<int, QString>>();  // shown by F4 in the cell's box
        play(s, [&](Keyboard& k) {
            for (const auto& [col, header] : cols) {
                auto before = std::make_shared<QList<QPointer<Form>>>();
                auto home = std::make_shared<QPointer<QWidget>>();
                auto shown = std::make_shared<QSet<QWidget*>>();
                k.check("before the cell", [before, home, shown] {
                    *before = VisibleForms();
                    *home = StateWindow();
                    if (*home)
                        *shown = ShownPanels(*home);
                    return QString();
                });
                Gesture(k, "Enter on the cell " + header, [grid, col = col](QWidget* w) {
                    OpenCell(w, grid, col);  // a cell that takes no Enter opens nothing
                    return QString();
                });
                Settle(k);
                k.check("what the cell opened", [before, windows, panels, home, shown, col = col] {
                    for (const QPointer<Form>& f : VisibleForms())
                        if (f && !before->contains(f) && f != *home) {
                            (*windows)[col] = qMakePair(f->objectName(), f->windowTitle());
                            return QString();
                        }
                    if (*home && StateWindow() == *home)
                        for (QWidget* p : ShownPanels(*home))
                            if (!shown->contains(p)) {
                                (*panels)[col] = p->objectName();
                                break;
                            }
                    return QString();
                });
                // A box the cell opened for typing shows its picker on F4, as any box does.
                Gesture(k, "F4 in the box the cell " + header + " opened", [windows, panels, shown, col = col](QWidget* w) {
                    QWidget* f = QApplication::focusWidget();
                    if (windows->count(col) || panels->count(col) || !f || !w->isAncestorOf(f) ||
                        !(qobject_cast<QLineEdit*>(f) || qobject_cast<QComboBox*>(f)))
                        return QString();
                    QTest::keyClick(f, Qt::Key_F4);
                    return QString();
                });
                Settle(k);
                k.check("what F4 opened", [panels, pickers, home, shown, col = col] {
                    if (panels->count(col) || !*home || StateWindow() != *home)
                        return QString();
                    for (QWidget* p : ShownPanels(*home))
                        if (!shown->contains(p)) {
                            (*pickers)[col] = p->objectName();
                            break;
                        }
                    return QString();
                });
                // Back in the state's window, with no cell, box or window left open.
                auto tries = std::make_shared<int>(0);
                k.waitFor("back from the cell", [before, home, tries, shown] {
                    if (QWidget* p = QApplication::activePopupWidget()) {
                        p->close();
                        return false;
                    }
                    QWidget* m = QApplication::activeModalWidget();
                    // (A window that scrolls in a frame of its own is the frame's.)
                    if (m && m != *home && !m->isAncestorOf(*home)) {
                        if (++*tries > 3)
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
        auto headerOf = [&cols](int col) {
            for (const auto& c : cols)
                if (c.first == col)
                    return c.second;
            return QString();
        };
        for (const auto& [col, panel] : *panels) {
            if (windows->count(col) || s.depth >= 3)
                continue;
            const QString header = headerOf(col);
            CrawlState c = child(s, header.isEmpty() ? panel : header, {ChooseStep(grid), CellStep(grid, col, header)});
            c.openedBy = grid;
            c.depth = s.depth + 1;
            const QString name = panel;
            explore(c, [name](QWidget* w) { return Find(w, name); }, false, false);
        }
        for (const auto& [col, panel] : *pickers) {
            if (windows->count(col) || s.depth >= 3)
                continue;
            const QString header = headerOf(col);
            CrawlState c = child(s, header + QStringLiteral("·F4"), {ChooseStep(grid), CellStep(grid, col, header), F4Step()});
            c.openedBy = grid;
            c.depth = s.depth + 1;
            const QString name = panel;
            explore(c, [name](QWidget* w) { return Find(w, name); }, false, false);
        }
        for (const auto& [col, window] : *windows) {
            const QString header = headerOf(col);
            QVector<CrawlStep> steps{ChooseStep(grid), CellStep(grid, col, header)};
            CrawlState c = child(s, window.second.isEmpty() ? header : window.second, steps);
            c.opened = true;
            c.openedBy = grid;
            c.caption = window.second;
            c.window = window.first;
            c.depth = s.depth + 1;
            if (!explored_.contains(window.first)) {
                explored_.insert(window.first);
                explore(c, {}, true, true);
            } else {
                add(c);
            }
        }
    }

    QString command_;
    CrawlCopy& copy_;
    QVector<CrawlState> out_;
    QSet<QString> explored_;
    int runs_ = 0;

public:
    QStringList failures_;
};

}  // namespace

Keyboard& Reach(Keyboard& k, const CrawlState& s)
{
    OpenByMenu(k, s.command);
    for (const CrawlStep& step : s.steps)
        step.play(k);
    return k;
}

const QVector<CrawlState>& CrawlStates(const QString& command)
{
    static std::map<QString, QVector<CrawlState>> cache;
    if (auto found = cache.find(command); found != cache.end())
        return found->second;
    CloseEveryWindow();
    QVector<CrawlState> states;
    {
        CrawlCopy copy;
        Crawl crawl(command, copy);
        states = crawl.run();
        // A state the crawl met but could not go through is a fault of the crawl or of
        // the window, named here rather than left out unseen.
        for (const QString& f : crawl.failures_)
            ADD_FAILURE() << "crawl: " << f.toStdString();
    }
    if (qEnvironmentVariableIsSet("QUILLON_CRAWL_TRACE"))
        for (const CrawlState& s : states)
            qInfo("state %s [%s]%s", qUtf8Printable(s.name), qUtf8Printable(s.window), ModeName(s.mode));
    return cache[command] = states;
}

QStringList WindowsMet()
{
    QStringList out(Met().begin(), Met().end());
    out.sort();
    return out;
}

}  // namespace testsupport
