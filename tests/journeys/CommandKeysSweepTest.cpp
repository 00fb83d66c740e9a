// Where the keys land after a command, in every state the crawl reaches. 新增, 增加 and a
// 添加 that starts a new row put them into the new record's first box, never on their own
// button (which may now read 取消). A command answered 是 leaves them where the next Enter
// does not act again unasked: no question that 是 answers by default (after 恢复 not on 终止,
// after a delete not on 删除). A window opens where its first Enter is not refused.
#include "journeys/Crawler.h"
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/MDIForm1.h"
#include "app/WindowTable.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include <map>

using namespace testsupport;

namespace {

class CommandKeys : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

QString Caption(const QAbstractButton* b) { return b->text().remove(QLatin1Char('&')).remove(QLatin1Char(' ')); }

// The shown button of this objectName in the window (names repeat over pages).
QAbstractButton* ShownButton(QWidget* window, const QString& name)
{
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>(name))
        if (b->isVisible())
            return b;
    return nullptr;
}

// Why the keys are not in the new record after pressed started it; empty when they are.
QString KeysInTheNewRecord(QWidget* window, QAbstractButton* pressed)
{
    QWidget* f = QApplication::focusWidget();
    if (!f || (f != window && !window->isAncestorOf(f)))
        return "the keys left the window (on " + ControlName(f) + ")";
    if (f == pressed)
        return "the keys stay on " + ControlName(f) + ", which now reads \"" + Caption(pressed) + "\"";
    if (!f->isEnabled())
        return "the keys are on " + ControlName(f) + ", which is disabled";
    if (const QString hidden = Keyboard::FocusHidden(); !hidden.isEmpty())
        return hidden;
    if (auto* b = qobject_cast<QAbstractButton*>(f); b && !b->isCheckable() && !IsPickerButton(b))
        return "the keys are on the button " + ControlName(f) + " \"" + Caption(b) + "\", not in the new record";
    return QString();
}

// Presses the button as a user who tabbed to it: Space with the focus on it.
void PressByKeys(QAbstractButton* b)
{
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b, Qt::Key_Space);
    QApplication::processEvents();
}

}  // namespace

// 新增 (增加) pressed by keys, in every state the crawl reached by pressing it.
static void TheKeysGoIntoTheNewRecord(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("NewRecordKeys");
    sweep.applies = WhereItHas({QStringLiteral("new")});
    sweep.stepsShort = 1;
    sweep.skip = [](const CrawlState& s) { return s.mode == Mode::New ? QString() : QStringLiteral("-"); };
    sweep.body = [](Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        k.check("新增 pressed by keys", [=, button = s.button] {
            QPointer<QWidget> window = StateWindow();
            QPointer<QAbstractButton> b = window ? ShownButton(window, button) : nullptr;
            if (!b || !b->isEnabled()) {
                *cannot = QStringLiteral("新增 not usable");
                return QString();
            }
            Judged(b);
            Quiet quiet(true);
            PressByKeys(b);
            if (!window || !window->isVisible() || !b)
                return QString();
            if (const QString why = KeysInTheNewRecord(window, b); !why.isEmpty())
                *faults << why + (quiet.told.isEmpty() ? QString() : " [" + quiet.told.join(" | ") + "]");
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredTheKeysGoIntoTheNewRecord = RegisterCrawlSweep("TheKeysGoIntoTheNewRecord", TheKeysGoIntoTheNewRecord);

// 添加 that starts a new row (of departments, of urgency levels) in every window as it opens:
// pressed by keys, it asks nothing and puts the keys into the new row.
static void AddPutsTheKeysIntoTheNewRow(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("AddRowKeys");
    sweep.applies = WhereItHas({QStringLiteral("add")});
    sweep.cannotRunIn = {
        {QStringLiteral("组策略 › frmRole"), QStringLiteral("its 添加 puts the post chosen in the tree into the group's list: no row to fill")},
    };
    sweep.skip = [](const CrawlState& s) {
        return s.mode == Mode::Shown && (s.opened || s.name == s.command) ? QString() : QStringLiteral("-");
    };
    sweep.body = [](Keyboard& k, const CrawlState&, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        k.check("添加 pressed by keys", [=] {
            QPointer<QWidget> window = StateWindow();
            QPointer<QAbstractButton> add;
            for (QAbstractButton* b : window ? window->findChildren<QAbstractButton*>() : QList<QAbstractButton*>())
                if (b->isVisible() && b->isEnabled() && Caption(b) == QStringLiteral("添加"))
                    add = b;
            if (!add) {
                *cannot = QStringLiteral("-");
                return QString();
            }
            Judged(add);
            auto* form = qobject_cast<Form*>(window.data());
            std::map<QWidget*, QStringList> rows;
            for (QWidget* v : form ? RecordViews(form) : QList<QWidget*>())
                rows[v] = Records(v);
            const QString caption = Caption(add);
            Quiet quiet(true);
            PressByKeys(add);
            // A 添加 that asks or refuses adds a stored record or a chosen item, not a row to
            // fill: a new row is a blank one more in a list, or the button turned into 取消.
            bool newRow = add && Caption(add) != caption;
            for (const auto& [v, before] : rows)
                if (window && window->isAncestorOf(v) && Records(v).size() > before.size() && Records(v).last().remove('|').trimmed().isEmpty())
                    newRow = true;
            if (!quiet.told.isEmpty() || !window || !window->isVisible() || !add || !newRow) {
                *cannot = QStringLiteral("-");
                return QString();
            }
            if (const QString why = KeysInTheNewRecord(window, add); !why.isEmpty())
                *faults << why;
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredAddPutsTheKeysIntoTheNewRow = RegisterCrawlSweep("AddPutsTheKeysIntoTheNewRow", AddPutsTheKeysIntoTheNewRow);

namespace {

// Answers every message: a question by 是, by 否, or as Enter answers it (its default
// button); what was told is kept.
class Answers {
public:
    enum Answer { Yes, No, Default };
    explicit Answers(Answer answer)
    {
        before_ = SetMessageHandler([this, answer](const ShownMessage& m) {
            told << m;
            if (m.buttons() == vb::vbOKOnly)
                return int(vb::vbOK);
            if (m.buttons() == vb::vbOKCancel)
                return int(answer == No ? vb::vbCancel : vb::vbOK);
            const bool second = m.style & (vb::vbDefaultButton2 | vb::vbDefaultButton3);
            return int(answer == Yes || (answer == Default && !second) ? vb::vbYes : vb::vbNo);
        });
        modalBefore_ = SetModalHandler([](QWidget*) {});
    }
    ~Answers()
    {
        SetMessageHandler(std::move(before_));
        SetModalHandler(std::move(modalBefore_));
    }
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;
    // The questions whose default answer is 是.
    QStringList yesByDefault() const
    {
        QStringList out;
        for (const ShownMessage& m : told)
            if ((m.buttons() == vb::vbYesNo || m.buttons() == vb::vbYesNoCancel) &&
                !(m.style & (vb::vbDefaultButton2 | vb::vbDefaultButton3)))
                out << m.text;
        return out;
    }
    bool asked() const
    {
        return std::any_of(told.begin(), told.end(), [](const ShownMessage& m) { return m.buttons() != vb::vbOKOnly; });
    }
    QStringList refusals() const
    {
        QStringList out;
        for (const ShownMessage& m : told)
            if (m.buttons() == vb::vbOKOnly)
                out << m.text;
        return out;
    }
    QVector<ShownMessage> told;

private:
    MessageHandler before_;
    std::function<void(QWidget*)> modalBefore_;
};

// Closes what a press opened over the window (a cell's box or panel, a window) and puts the
// keys back in it: Esc while they are in a control that was not shown before the press, or
// in a box.
void BackTo(QWidget* window, const QList<QPointer<QWidget>>& before, const QSet<QWidget*>& shown)
{
    for (int turn = 0; turn < 8; ++turn) {
        QApplication::processEvents();
        bool closed = false;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            QList<Form*> forms = top->findChildren<Form*>();
            if (auto* f = qobject_cast<Form*>(top))
                forms << f;
            for (Form* f : forms)
                if (f->isVisible() && f != window && !f->isAncestorOf(window) && f->objectName() != QLatin1String("MDIForm1") &&
                    !before.contains(f)) {
                    f->Unload();
                    closed = true;
                }
        }
        if (closed || !window)
            continue;
        QWidget* f = QApplication::focusWidget();
        if (!f || !window->isAncestorOf(f))
            return;
        bool inNew = false;
        for (QWidget* p = f; p && p != window; p = p->parentWidget())
            inNew = inNew || !shown.contains(p);
        if (!inNew && (qobject_cast<QAbstractItemView*>(f) || qobject_cast<QAbstractButton*>(f)))
            return;
        QTest::keyClick(f, Qt::Key_Escape);
    }
}

QSet<QWidget*> ShownControls(QWidget* window)
{
    QSet<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible())
            out.insert(w);
    return out;
}

QList<QPointer<QWidget>> ShownForms()
{
    QList<QPointer<QWidget>> out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* f = qobject_cast<Form*>(top); f && f->isVisible())
            out << f;
        for (Form* f : top->findChildren<Form*>())
            if (f->isVisible())
                out << f;
    }
    return out;
}

// Enter where the keys are, as a user presses it.
void Enter()
{
    if (QWidget* f = Keyboard::KeyTarget())
        QTest::keyClick(f, Qt::Key_Return);
    QApplication::processEvents();
}

// One command of the window, and how to put the keys on it.
struct Command {
    QString name;
    std::function<bool(QWidget* window)> reach;  // false: no longer there
};

// The commands of the window's grids: the first row showing each short text of a column
// (保存, 终止, 恢复, 设置 …), at most three texts a column.
QVector<Command> CellCommands(QWidget* window)
{
    QVector<Command> out;
    for (FlexGrid* g : window->findChildren<FlexGrid*>()) {
        if (!g->isVisible() || !g->isEnabled() || g->Rows() <= g->FixedRows())
            continue;
        const QString grid = g->objectName();
        for (int c = g->FixedCols(); c < g->Cols(); ++c) {
            if (g->isColumnHidden(c) || g->columnWidth(c) <= 2)
                continue;
            QStringList texts;
            for (int r = g->FixedRows(); r < g->Rows() && texts.size() < 3; ++r) {
                const QString t = g->TextMatrix(r, c).trimmed();
                if (t.isEmpty() || t.size() > 4 || texts.contains(t) || t.front().isDigit())
                    continue;
                texts << t;
                out << Command{grid + QStringLiteral("(%1)·").arg(c) + t, [grid, c, t](QWidget* w) {
                                   auto* grid_ = w->findChild<FlexGrid*>(grid);
                                   if (!grid_ || !grid_->isVisible() || !grid_->isEnabled())
                                       return false;
                                   for (int row = grid_->FixedRows(); row < grid_->Rows(); ++row)
                                       if (grid_->TextMatrix(row, c).trimmed() == t) {
                                           grid_->setFocus(Qt::OtherFocusReason);
                                           grid_->setCurrentCell(row, c);
                                           return QApplication::focusWidget() == grid_;
                                       }
                                   return false;
                               }};
            }
        }
    }
    return out;
}

// The window's buttons that act on the record chosen (not 新增, 删除, 保存 or 关闭, which
// other sweeps press), with the first record of their list chosen.
QVector<Command> ButtonCommands(QWidget* window)
{
    QVector<Command> out;
    auto* form = qobject_cast<Form*>(window);
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!ActsOnTheRecord(b))
            continue;
        const QString t = Caption(b);
        QWidget* list = form ? RecordList(form, b) : nullptr;
        const QString name = b->objectName(), listName = list ? list->objectName() : QString();
        out << Command{name + "·" + t, [name, listName](QWidget* w) {
                           if (!listName.isEmpty())
                               if (QWidget* l = w->findChild<QWidget*>(listName); l && l->isVisible() && RowCount(l) > 0)
                                   PressRow(l, 0, Qt::LeftButton);
                           auto* button = ShownButton(w, name);
                           if (!button || !button->isEnabled())
                               return false;
                           button->setFocus(Qt::TabFocusReason);
                           return QApplication::focusWidget() == button;
                       }};
    }
    return out;
}

}  // namespace

// In every state a window shows: each command that asks before it acts (a cell's 终止 or
// 恢复, a button's 终止使用), pressed by Enter and answered 是; then Enter again where the
// command left the keys asks nothing that 是 answers by default.
static void EnterAgainAsksNothingAnsweredYes(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("EnterAgain");
    sweep.applies = WhereItHas({QStringLiteral("act")});
    sweep.skip = [](const CrawlState& s) { return s.mode == Mode::Shown ? QString() : QStringLiteral("-"); };
    sweep.body = [](Keyboard& k, const CrawlState&, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        k.check("each command, Enter and Enter again", [=] {
            QPointer<QWidget> window = StateWindow();
            if (!window) {
                *cannot = QStringLiteral("no window");
                return QString();
            }
            NoDialogs noDialogs(window);
            const QVector<Command> commands = CellCommands(window) + ButtonCommands(window);
            // Every command reached is judged: one that asks nothing leaves nothing to answer.
            int reached = 0;
            for (const Command& c : commands) {
                if (!window || !window->isVisible())
                    break;
                const QList<QPointer<QWidget>> forms = ShownForms();
                const QSet<QWidget*> shown = ShownControls(window);
                if (!c.reach(window))
                    continue;
                ++reached;
                Judged(c.name);
                const auto before = EveryStoredRow();
                {
                    Answers first(Answers::Yes);
                    Enter();
                    if (qEnvironmentVariableIsSet("QUILLON_SWEEP_TRACE"))
                        qInfo("EnterAgain %s: asked %d, changed %s", qUtf8Printable(c.name), int(first.asked()),
                              qUtf8Printable(ChangedTables(before, EveryStoredRow()).join(',')));
                    if (!first.asked() || ChangedTables(before, EveryStoredRow()).isEmpty()) {
                        if (window)
                            BackTo(window, forms, shown);
                        continue;
                    }
                }
                if (!window || !window->isVisible())
                    break;
                QWidget* at = QApplication::focusWidget();
                QString where = ControlName(at);
                if (auto* g = qobject_cast<FlexGrid*>(at); g && g->currentIndex().isValid())
                    where += QStringLiteral(" (%1, %2) \"").arg(g->currentRow()).arg(g->currentColumn()) +
                             g->TextMatrix(g->currentRow(), g->currentColumn()) + "\"";
                else if (auto* b = qobject_cast<QAbstractButton*>(at))
                    where += " \"" + Caption(b) + "\"";
                const auto between = EveryStoredRow();
                Answers again(Answers::Default);
                Enter();
                const QStringList wrote = ChangedTables(between, EveryStoredRow());
                if (const QStringList yes = again.yesByDefault(); !yes.isEmpty() && !wrote.isEmpty())
                    *faults << "after " + c.name + " answered 是, the keys are on " + where + ": Enter again asks \"" +
                                   yes.join("\", \"") + "\" with 是 as its default, and so answered writes " + wrote.join(", ");
                if (window)
                    BackTo(window, forms, shown);
            }
            if (reached == 0)
                *cannot = QStringLiteral("-");
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredEnterAgainAsksNothingAnsweredYes =
    RegisterCrawlSweep("EnterAgainAsksNothingAnsweredYes", EnterAgainAsksNothingAnsweredYes);

namespace {
// Why the first Enter where the window opens is refused: on a grid, the cell it opens on
// does something sensible (opens a box, a picker, a command) or nothing, never a refusal.
// Empty when it is not, or the keys are not on a grid.
QString FirstEnterRefused()
{
    auto* g = qobject_cast<FlexGrid*>(QApplication::focusWidget());
    QPointer<QWidget> window = StateWindow();
    if (!g || !window || !g->currentIndex().isValid())
        return QString();
    const QString cell = QStringLiteral("(%1, %2) \"").arg(g->currentRow()).arg(g->currentColumn()) +
                         g->TextMatrix(g->currentRow(), g->currentColumn()) + "\"";
    const QList<QPointer<QWidget>> forms = ShownForms();
    const QSet<QWidget*> shown = ShownControls(window);
    QStringList refused;
    {
        NoDialogs noDialogs(window);
        Answers answers(Answers::No);
        Enter();
        refused = answers.refusals();
    }
    if (window)
        BackTo(window, forms, shown);
    return refused.isEmpty() ? QString() : "the first Enter, on the cell " + cell + ", is refused: " + refused.join(" | ");
}
}  // namespace

// Every window of the menu: the first Enter where it opens is not refused.
TEST_F(CommandKeys, EveryWindowOfTheMenuOpensWhereTheFirstEnterIsNotRefused)
{
    QStringList faults;
    for (const WindowBinding& b : WindowTable()) {
        Keyboard k;
        OpenByMenu(k, b.command).check("the first Enter", [&faults, command = b.command] {
            if (const QString why = FirstEnterRefused(); !why.isEmpty())
                faults << command + ": " + why;
            return QString();
        });
        CloseModalWindows(k);
        EXPECT_TRUE(k.run()) << b.command.toStdString() << ": " << k.failure().toStdString();
        CloseEveryWindow();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// Every window a button or a cell opens, as the crawl meets them.
static void OpensWhereTheFirstEnterIsNotRefused(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("FirstEnter");
    sweep.applies = WhereItHas({QStringLiteral("opened")});
    sweep.skip = [](const CrawlState& s) { return s.opened && s.mode == Mode::Shown ? QString() : QStringLiteral("-"); };
    sweep.body = [](Keyboard& k, const CrawlState&, std::shared_ptr<QStringList> faults, std::shared_ptr<QString>) {
        k.check("the first Enter", [faults] {
            Judged(QStringLiteral("the first Enter"));
            if (const QString why = FirstEnterRefused(); !why.isEmpty())
                *faults << why;
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredOpensWhereTheFirstEnterIsNotRefused =
    RegisterCrawlSweep("OpensWhereTheFirstEnterIsNotRefused", OpensWhereTheFirstEnterIsNotRefused);

// A child window of the main window brought back by Ctrl+Tab, or by its menu command
// again, has the keys where the user left them, not on its first control: every child
// window of the menu, its keys taken once round its Tab chain and two stops on, left for
// another window and back.
TEST_F(CommandKeys, AChildWindowBroughtBackHasTheKeysWhereTheUserLeftThem)
{
    // The main window as users have it, filling a screen of 1024×768.
    MDIForm1::instance()->resize(1024, 738);
    QApplication::processEvents();
    QStringList faults, checked;
    for (const WindowBinding& b : WindowTable()) {
        if (b.placement != Placement::Child)
            continue;
        const QString other = b.command == QStringLiteral("房屋性质设置") ? QStringLiteral("收费方式设置") : QStringLiteral("房屋性质设置");
        auto left = std::make_shared<QPointer<QWidget>>();
        auto opened = std::make_shared<QPointer<QWidget>>();
        auto back = [left, opened, command = b.command, &faults](const QString& how) {
            return [=, &faults] {
                QWidget* f = QApplication::focusWidget();
                if (*left && f != *left)
                    faults << command + ", back by " + how + ": the keys are on " + ControlName(f) + ", not on " + ControlName(*left);
                return QString();
            };
        };
        Keyboard k;
        OpenByMenu(k, b.command)
            .check("where the window opens", [opened] {
                *opened = QApplication::focusWidget();
                return QString();
            })
            // Once round the window (the last stop back to the first), then two stops on.
            .check("key Tab, once round", [opened] {
                for (int i = 0; i < 100; ++i) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    if (QApplication::focusWidget() == *opened || !WindowOf(QApplication::focusWidget()))
                        break;
                }
                return QString();
            })
            .press(Qt::Key_Tab, 2)
            .check("where the keys were left", [left, opened] {
                QWidget* f = QApplication::focusWidget();
                // A window of one or two stops has no other place to leave them.
                *left = f && f != *opened && WindowOf(f) == WindowOf(*opened) ? f : nullptr;
                if (qEnvironmentVariableIsSet("QUILLON_SWEEP_TRACE"))
                    qInfo("opened on %s, left on %s", qUtf8Printable(ControlName(*opened)), qUtf8Printable(ControlName(*left)));
                return QString();
            });
        OpenByMenu(k, other).press(Qt::Key_Tab, Qt::ControlModifier)
            .waitFor("back in the window", [opened] { return *opened && WindowOf(QApplication::focusWidget()) == WindowOf(*opened); })
            .check("the keys after Ctrl+Tab", back("Ctrl+Tab"));
        OpenByMenu(k, other);
        OpenByMenu(k, b.command)
            .waitFor("back in the window", [opened] { return *opened && WindowOf(QApplication::focusWidget()) == WindowOf(*opened); })
            .check("the keys after its menu command", back("its menu command"));
        CloseModalWindows(k);
        EXPECT_TRUE(k.run()) << b.command.toStdString() << ": " << k.failure().toStdString();
        checked << b.command;
        CloseEveryWindow();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    EXPECT_GT(checked.size(), 10);
}

namespace {
// The path window of 合同类型 01 open, the keys on its first path's cell in column col.
void ToPathCell(Keyboard& k, int col)
{
    k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).tabTo("Command6").press(Qt::Key_Space)
        .waitFor("the path window", [] { return QApplication::activeModalWidget() != nullptr; })
        .tabTo("MSFlexGrid1").press(Qt::Key_Up).press(Qt::Key_Home).press(Qt::Key_Right, col - 1)
        .check("on the first path's cell", OnCell(1, col));
}
}  // namespace

// The windows whose 新增 and 添加 left the keys on their button: the keys go into the new
// row's first box (the department's picker, or its box), and the next key works there.
TEST_F(CommandKeys, NewAndAddPutTheKeysIntoTheNewRowsFirstBox)
{
    struct Case {
        const char* name;
        std::function<void(Keyboard&)> toTheWindow;
        const char* button;
        const char* firstBox;
        std::function<void(Keyboard&)> next;  // the next key, and what it did
    };
    auto treeOpens = [](Keyboard& k) { k.press(Qt::Key_Space).expectFocus("TreeView1"); };
    const QVector<Case> cases = {
        {"合同类型的使用部门",
         [](Keyboard& k) {
             k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down)  // 02
                 .tabTo("Command11").press(Qt::Key_Space)
                 .waitFor("the 使用部门 window", [] { return QApplication::activeModalWidget() != nullptr; });
         },
         "Command1", "Command5", treeOpens},
        {"合同会签路径覆盖范围设置",
         [](Keyboard& k) {
             ToPathCell(k, 8);
             k.press(Qt::Key_Return).waitFor("the 覆盖范围 window", [] {
                 QWidget* m = QApplication::activeModalWidget();
                 return m && m->objectName() == QStringLiteral("frm合同会签路径覆盖范围设置");
             });
         },
         "Command1", "Command5", treeOpens},
        {"合同会签路径详细设置",
         [](Keyboard& k) {
             ToPathCell(k, 9);
             k.press(Qt::Key_Return).waitFor("the 路径详细 window", [] {
                 QWidget* m = QApplication::activeModalWidget();
                 return m && m->objectName() == QStringLiteral("frm合同会签路径详细设置");
             });
         },
         "Command6", "Text13",
         [](Keyboard& k) {
             k.press(Qt::Key_F4).expectFocus("TreeView1").check("still adding", [] {
                 auto* b = InFocusedWindow<QAbstractButton>("Command6");
                 return b && b->text() == QStringLiteral("取消") ? QString() : QStringLiteral("the new step was cancelled");
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keyboard k;
        OpenByMenu(k, QStringLiteral("合同类型设置"));
        c.toTheWindow(k);
        k.tabTo(c.button).press(Qt::Key_Space).expectFocus(c.firstBox);
        c.next(k);
        CloseModalWindows(k);
        EXPECT_TRUE(k.run()) << k.failure().toStdString();
        CloseEveryWindow();
    }
}

namespace {
// Fails unless the open message box's default button (what Enter answers) reads text.
std::function<QString()> DefaultAnswer(const QString& text)
{
    return [text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QAbstractButton* d = box ? box->defaultButton() : nullptr;
        return d && d->text().startsWith(text) ? QString()
                                               : "Enter answers \"" + (d ? d->text() : QString()) + "\", not " + text;
    };
}
}  // namespace

// 合同审批（会签）路径: 恢复 leaves the keys on the path's name, not on its 终止; 终止 reached
// by the user's own keys asks with 是 as the default, pressed again where the keys stayed
// with 否, so Enter, Enter does not end the path.
TEST_F(CommandKeys, AfterRestoreTheKeysLeaveEndAndEnterAgainDoesNotEndThePath)
{
    auto ended = [] { return StoredRows("select 终止日期 is not null from 合同会签路径设置 where 路径编号 = '01-0002'"); };
    ASSERT_EQ(ended(), "1");
    Keyboard k;
    OpenByMenu(k, QStringLiteral("合同类型设置"));
    k.tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).tabTo("Command6").press(Qt::Key_Space)
        .waitFor("the path window", [] { return QApplication::activeModalWidget() != nullptr; })
        .tabTo("Check1").press(Qt::Key_Space)
        .tabTo("MSFlexGrid1").press(Qt::Key_Home, Qt::ControlModifier).press(Qt::Key_Down).press(Qt::Key_Right, 6)
        .check("on 01-0002's 恢复", GridOn("MSFlexGrid1", 2, 7, QStringLiteral("恢复")))
        .press(Qt::Key_Return).expectMessage("是否希望恢复").press(Qt::Key_Y)
        .check("the keys on the path's name", OnCell(2, 2))
        .check("restored", [&] { return ended() == "0" ? QString() : QStringLiteral("not restored"); })
        .press(Qt::Key_Right, 5).check("on its 终止", GridOn("MSFlexGrid1", 2, 7, QStringLiteral("终止")))
        .press(Qt::Key_Return).expectMessage("确认终止").check("brought there by the user", DefaultAnswer(QStringLiteral("是")))
        .press(Qt::Key_N)
        .press(Qt::Key_Return).expectMessage("确认终止").check("the keys not moved since", DefaultAnswer(QStringLiteral("否")))
        .press(Qt::Key_Return)
        .check("still in force", [&] { return ended() == "0" ? QString() : QStringLiteral("the path was ended"); });
    CloseModalWindows(k);
    EXPECT_TRUE(k.run()) << k.failure().toStdString();
}

// 供应商设置: each 下一步 shows the next page with the keys on a box of that page the user
// types in, never in its read-only 供应商编号 or 供应商名称.
TEST_F(CommandKeys, TheSupplierPagesOpenOnABoxToTypeIn)
{
    auto onThePage = [] {
        QWidget* f = QApplication::focusWidget();
        auto* tabs = InFocusedWindow<QTabWidget>("SSTab1");
        if (!tabs || !f || !tabs->currentWidget()->isAncestorOf(f))
            return "the keys are on " + ControlName(f) + ", not on the page shown";
        if (auto* box = qobject_cast<QLineEdit*>(f); box && box->isReadOnly())
            return "the keys are in the read-only " + ControlName(f);
        return QString();
    };
    Keyboard k;
    OpenByMenu(k, QStringLiteral("供应商设置"))
        .tabTo("MSFlexGrid1").press(Qt::Key_Down)
        .tabTo("Command6").press(Qt::Key_Space).check("单位基本信息", onThePage).expectFocus("Text8")
        .tabTo("Command2").press(Qt::Key_Space).check("提供服务内容", onThePage)
        .tabTo("Command7").press(Qt::Key_Space).check("对应部门", onThePage);
    EXPECT_TRUE(k.run()) << k.failure().toStdString();
}
