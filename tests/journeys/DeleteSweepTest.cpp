// 删除 in every state the crawl reaches (the windows of the menu, their pages, the windows
// and panels they open, ended rows shown): the record chosen is deleted (every question
// answered yes), and then the form no longer shows it, no box keeps a value of it while
// nothing is chosen, and the focus is on a control the user sees and can use (not a
// vanished or disabled one, not an option left unchecked, not a button that closes the
// window or deletes again). Pressed again, 删除 acts on no record the window does not show;
// pressed twice in a row, it deletes at most one record.
#include "journeys/Crawler.h"
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "platform/db/Db.h"
#include "platform/widgets/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <map>

using namespace testsupport;

namespace {


// The texts of the chosen record that no other record of the list has.
QStringList OwnTexts(QWidget* list)
{
    QStringList records = Records(list);
    const QString chosen = CurrentRecord(list);
    records.removeOne(chosen);
    QStringList others;
    for (const QString& r : records)
        others += r.split('|');
    QStringList out;
    for (const QString& t : chosen.split('|'))
        if (t.size() >= 2 && !others.contains(t) && !t.front().isDigit())
            out << t;
    return out;
}

// Windows whose keys go on elsewhere after a delete, by their own rule: the control.
const std::map<QString, QString>& FocusAfterDelete()
{
    static const std::map<QString, QString> m = {
        // The form is left empty for the next mapping, typed from its first box.
        {QStringLiteral("frm收款年月性质对应科目设置"), QStringLiteral("Combo1")},
        // The makers are listed in a drop-down box, not in the tree of departments.
        {QStringLiteral("Frm非本部门制单人设置"), QStringLiteral("Combo1")},
        // The class's last flow deleted: the list is empty and the window waits for a new
        // flow, typed from its code.
        {QStringLiteral("frm签报流程设置"), QStringLiteral("Text1")},
    };
    return m;
}

// The entries of FocusAfterDelete a delete met, so one that no longer holds is seen.
QSet<QString>& FocusAfterDeleteMet()
{
    static QSet<QString> met;
    return met;
}

// What the window still shows of the deleted record, and where the focus is wrong: after
// a delete the keys go on in the list the record left (or on the next record), never on a
// button that closes the window or deletes again. command: the window's name.
QString LeftOnTheForm(Form* w, const QStringList& own, QWidget* list = nullptr, const QString& command = QString(),
                      const QString& button = QString())
{
    auto byRule = [&](QWidget* f) {
        auto other = FocusAfterDelete().find(command);
        if (other == FocusAfterDelete().end())
            other = FocusAfterDelete().find(command + "/" + button);
        const bool rule = other != FocusAfterDelete().end() && other->second == f->objectName();
        if (rule)
            FocusAfterDeleteMet().insert(other->first);
        return rule;
    };
    QStringList why;
    auto shows = [&](QWidget* box, const QString& text) {
        if (box->isVisible() && own.contains(text.trimmed()))
            why << ControlName(box) + " still shows \"" + text.trimmed() + "\"";
    };
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(e->parentWidget()))
            shows(e, e->text());
    for (QComboBox* c : w->findChildren<QComboBox*>())
        shows(c, c->currentText());
    for (QRadioButton* r : w->findChildren<QRadioButton*>())
        if (r->isChecked())
            shows(r, r->text());
    for (QPlainTextEdit* e : w->findChildren<QPlainTextEdit*>())
        shows(e, e->toPlainText());
    QWidget* f = QApplication::focusWidget();
    if (!f || WindowOf(f) != w)
        why << "the focus left the window (on " + ControlName(f) + ")";
    else if (!f->isEnabled())
        why << "the focus is on " + ControlName(f) + ", which is disabled";
    else if (const QString hidden = Keyboard::FocusHidden(); !hidden.isEmpty())
        why << hidden;
    else if (auto* r = qobject_cast<QRadioButton*>(f); r && !r->isChecked())
        why << "the focus is on " + ControlName(f) + ", an option not checked";
    else if (ClosesTheWindow(f))
        why << "the focus is on " + ControlName(f) + ": the next Enter closes the window";
    else if (auto* b = qobject_cast<QAbstractButton*>(f); list && b && IsDeleteButton(b) && !byRule(f))
        why << "the focus is on " + ControlName(f) + ": the next Enter deletes another record";
    else if (list && f != list && !list->isAncestorOf(f) && !byRule(f))
        why << "the focus is on " + ControlName(f) + ", not on the list " + ControlName(list);
    return why.join("; ");
}

class DeleteSweep : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        ShowMainWindow();
    }
};

}  // namespace

namespace {
// The boxes' values, by control.
std::map<QString, QString> Values(QWidget* w)
{
    std::map<QString, QString> out;
    for (const QString& v : ShownValues(w, false))
        out[v.section('=', 0, 0)] = v.section('=', 1);
    return out;
}

// States the sweeps cannot run in, and why.
std::map<QString, QString> CannotRunDeleteLeaves()
{
    return {
        {QStringLiteral("收费年月性质对应科目设置 › Combo2=装修收费 › 删除后"), QStringLiteral("the class has no mapping to choose")},
    };
}
std::map<QString, QString> CannotRunDeleteLeavesAfterRefusal()
{
    // After the refused save these lists' windows keep their new record: the first record
    // chosen then leaves 删除 unusable, so the sweep's gesture reaches no delete.
    const QString why = QStringLiteral("删除 waits while the refused new record is kept");
    return {
        {QStringLiteral("报销审批路径设置 › 审批环节列表·删除后"), why},
        {QStringLiteral("文件类型及名称设置 › 文件名称·删除后"), why},
        {QStringLiteral("文件类型及名称设置 › 文件附件设置·删除后"), why},
    };
}
std::map<QString, QString> CannotRunOnePressOneDelete()
{
    return {
        {QStringLiteral("收费年月性质对应科目设置 › Combo2=装修收费 › 删除后"), QStringLiteral("the class has no mapping to choose")},
    };
}
}  // namespace

namespace {
// The refusal the crawl met in s's window where s's record is not yet chosen: its 新增 and
// the save refused; null where it met none there.
const CrawlState* RefusalBefore(const QVector<CrawlState>& states, const CrawlState& s)
{
    if (s.steps.size() < 2)
        return nullptr;
    const qsizetype prefix = s.steps.size() - 2;
    for (const CrawlState& r : states) {
        if (r.mode != Mode::AfterRefusal || r.window != s.window || r.steps.size() != prefix + 2)
            continue;
        bool same = true;
        for (qsizetype i = 0; i < prefix && same; ++i)
            same = r.steps[i].name == s.steps[i].name;
        if (same)
            return &r;
    }
    return nullptr;
}
}  // namespace

// afterRefusal: a save refused first (新增, saved blank), then the record chosen and deleted,
// as a user goes on after a refusal.
static void DeletesLeaveTheFormAndTheFocusUsable(const QString& command, bool afterRefusal)
{
    CrawlSweep sweep;
    sweep.name = afterRefusal ? QStringLiteral("DeleteLeavesAfterRefusal") : QStringLiteral("DeleteLeaves");
    sweep.stepsShort = 2;  // the values shown before a record is chosen are read first
    const QVector<CrawlState>& states = CrawlStates(command);
    sweep.skip = [afterRefusal, &states](const CrawlState& s) {
        if (s.mode != Mode::AfterDelete && s.mode != Mode::DeleteRefused)
            return QStringLiteral("-");
        if (afterRefusal && !RefusalBefore(states, s))
            return QStringLiteral("-");
        return s.steps.size() >= 2 && s.steps[s.steps.size() - 2].name.isEmpty() ? QString()
                                                                                   : QStringLiteral("no record is chosen before its 删除");
    };
    sweep.cannotRun = afterRefusal ? CannotRunDeleteLeavesAfterRefusal() : CannotRunDeleteLeaves();
    // After a refusal: where the window has a refusal as well as a delete (checked below).
    if (!afterRefusal)
        sweep.applies = WhereItHas({QStringLiteral("delete"), QStringLiteral("deleteCell")});
    sweep.body = [afterRefusal, &states](Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults,
                                         std::shared_ptr<QString> cannot) {
        if (afterRefusal)
            if (const CrawlState* r = RefusalBefore(states, s)) {
                r->steps[r->steps.size() - 2].play(k);  // 新增
                r->steps[r->steps.size() - 1].play(k);  // the blank record saved: refused
                AnswerYes(k);
            }
        auto opening = std::make_shared<std::map<QString, QString>>();
        k.check("the values shown with nothing chosen", [opening] {
            if (QWidget* w = StateWindow())
                *opening = Values(w);
            return QString();
        });
        s.steps[s.steps.size() - 2].play(k);  // the record chosen
        k.check("删除 pressed, every question answered yes", [=, button = s.button, window = s.window] {
            auto* form = qobject_cast<Form*>(StateWindow());
            QPointer<QWidget> list = DeleteList(s);
            if (!form || !list) {
                *cannot = QStringLiteral("删除 not usable with the first record chosen");
                return QString();
            }
            QStringList own = OwnTexts(list);
            // A record of a list its owner's choice fills (a name's attachment): the boxes
            // show the owner, still chosen, and its texts the owner's as well.
            const bool owned = !s.outcome.from.isEmpty() && s.outcome.from != s.list;
            if (owned)
                for (QWidget* other : RecordViews(form))
                    if (other != list)
                        for (const QString& t : CurrentRecord(other).split('|'))
                            own.removeAll(t);
            const auto before = Values(form);
            QString told;
            {
                Quiet quiet;
                // Pressed by keys, as a user who tabbed to it: the focus is on it then.
                if (!PressDelete(s, true)) {
                    *cannot = QStringLiteral("删除 not usable with the first record chosen");
                    return QString();
                }
                told = quiet.told.join(" | ");
            }
            Judged(list);
            // A delete refused (the record is in use) leaves the record on the form, rightly:
            // the crawl saw whether it went through.
            const bool refused = s.mode == Mode::DeleteRefused;
            if (refused)
                own.clear();
            QString why = LeftOnTheForm(form, own, refused ? nullptr : list.data(), window, button);
            // Nothing chosen after the delete: no box keeps what it showed of the record.
            if (!refused && !owned && list && CurrentRecord(list).isEmpty())
                // (A tick off is what a blank form shows.)
                for (const auto& [name, value] : Values(form))
                    if (!value.isEmpty() && value != QStringLiteral("off") && before.count(name) && before.at(name) == value && opening->count(name) &&
                        opening->at(name) != value)
                        why += (why.isEmpty() ? "" : "; ") + name + " still shows \"" + value + "\" with nothing chosen";
            if (!why.isEmpty())
                *faults << "(" + own.join(",") + "): " + why + " [" + told + "]";
            // Pressed again: disabled, refused, or about the record still shown, and
            // nothing but that record is touched.
            if (list) {
                const QString shown = CurrentRecord(list);
                const QStringList rows = Records(list);
                const auto stored = EveryStoredRow();
                Quiet quiet;
                if (!PressDelete(s, false))
                    return QString();
                const QStringList changed = ChangedTables(stored, EveryStoredRow());
                if (shown.isEmpty() && !changed.isEmpty())
                    *faults << "pressed again with no record shown changed " + changed.join(",") + " [" + quiet.told.join(" | ") + "]";
                if (list) {
                    QStringList gone = rows;
                    for (const QString& r : Records(list))
                        gone.removeOne(r);
                    gone.removeOne(shown);
                    if (!gone.isEmpty())
                        *faults << "pressed again removed " + gone.join(", ") + " while showing \"" + shown + "\"";
                }
            }
            return QString();
        });
    };
    const QStringList ran = RunSweep(sweep, command);
    if (afterRefusal) {
        // Every window of this menu's crawl with a refusal and a delete that goes through
        // from where the refusal was met: the sweep ran there.
        QSet<QString> where;
        for (const CrawlState& s : states)
            if (s.mode == Mode::AfterDelete && sweep.skip(s).isEmpty())
                where << s.window;
        for (const QString& window : where)
            EXPECT_TRUE(std::any_of(ran.begin(), ran.end(), [&](const QString& name) {
                return std::any_of(states.begin(), states.end(), [&](const CrawlState& s) { return s.name == name && s.window == window; });
            })) << sweep.name.toStdString() << " ran in no state of " << window.toStdString() << ", which has a refusal and a delete";
        return;
    }
    // Each window's own rule is met in its states after a delete.
    for (const auto& [entry, control] : FocusAfterDelete()) {
        const QString window = entry.section('/', 0, 0);
        const QVector<CrawlState>& states = CrawlStates(command);
        if (std::none_of(states.begin(), states.end(), [&](const CrawlState& s) { return s.window == window; }))
            continue;  // a window of another window of the menu
        const bool deleted = std::any_of(states.begin(), states.end(), [&](const CrawlState& s) {
            return s.mode == Mode::AfterDelete && s.window == window && (!entry.contains('/') || s.button == entry.section('/', 1));
        });
        EXPECT_TRUE(deleted && FocusAfterDeleteMet().contains(entry))
            << "FocusAfterDelete lists " << entry.toStdString() << " (" << control.toStdString() << "), "
            << (deleted ? "where the keys went to no such control after a delete" : "where the crawl makes no delete that goes through")
            << ": take it off the list";
    }
}
static void ADeletedRecordLeavesTheFormAndTheFocusStaysUsable(const QString& command)
{
    DeletesLeaveTheFormAndTheFocusUsable(command, false);
}
static const bool registeredADeletedRecordLeavesTheFormAndTheFocusStaysUsable =
    RegisterCrawlSweep("ADeletedRecordLeavesTheFormAndTheFocusStaysUsable", ADeletedRecordLeavesTheFormAndTheFocusStaysUsable);
static void ADeleteAfterARefusalLeavesTheFormAndTheFocusUsable(const QString& command)
{
    DeletesLeaveTheFormAndTheFocusUsable(command, true);
}
static const bool registeredADeleteAfterARefusalLeavesTheFormAndTheFocusUsable =
    RegisterCrawlSweep("ADeleteAfterARefusalLeavesTheFormAndTheFocusUsable", ADeleteAfterARefusalLeavesTheFormAndTheFocusUsable);

// 收费年月性质对应科目设置: the mapping deleted leaves the form empty for the next one (no
// item, no nature checked, no subject), and the focus goes to its first box, 收费项目.
TEST_F(DeleteSweep, ADeletedChargePeriodMappingLeavesTheForm)
{
    Keyboard k;
    OpenByMenu(k, QStringLiteral("收费年月性质对应科目设置"))
        .tabTo("Combo2").press(Qt::Key_Down, 2)        // 停车收费: 收当年, 预收明年
        .tabTo("MSFlexGrid1").press(Qt::Key_Down, 2)   // 预收明年
        .tabTo("Command3").press(Qt::Key_Space)
        .expectMessage("是否要删除“停车费 预收明年”").press(Qt::Key_Y)
        .expectFocus("Combo1")
        .check("the form is empty", [] {
            QStringList left;
            if (auto* c = InFocusedWindow<QComboBox>("Combo1"); c && !c->currentText().isEmpty())
                left << "Combo1 shows " + c->currentText();
            for (QRadioButton* r : InFocusedWindow("Frame1")->findChildren<QRadioButton*>())
                if (r->isChecked())
                    left << r->text() + " checked";
            for (const char* box : {"Text1(0)", "Text1(1)"})
                if (auto* e = InFocusedWindow<QLineEdit>(box); e && !e->text().isEmpty())
                    left << QString::fromLatin1(box) + " shows " + e->text();
            return left.join(", ");
        });
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
    EXPECT_EQ(StoredRows("select 性质 from 收款年月性质对应科目设置 where 收费项目代号 = '2' order by 性质"), "收当年");
}

// 报销审批路径设置: a path without steps deleted by keys leaves the keys in the list of paths,
// as a step deleted leaves them in its list, not on 删除 (the next Enter would ask to delete
// the next path).
TEST_F(DeleteSweep, ADeletedReimbursementPathLeavesTheKeysInTheList)
{
    exec("insert into 报销审批路径设置 (审批路径代号, 审批路径名称, 报销部门类别代号, 报销类别, 金额下限, 金额上限, 起始日期, 本部门主管审批, CzyDH, Updatedate)"
         " values ('BX009', '新建路径', '03', '办公费', 0, 100, '2024-01-10 00:00:00', 0, '1001', '2024/01/10 10:20:31')");
    Keyboard k;
    OpenByMenu(k, QStringLiteral("报销审批路径设置"))
        .tabTo("MSFlexGrid1").press(Qt::Key_Down, 2).check("on BX009", GridOn("MSFlexGrid1", 3, 1, QStringLiteral("BX009")))
        .tabTo("comDel").press(Qt::Key_Space)
        .expectMessage("是否要删除  路径代号=BX009").press(Qt::Key_Y)
        .expectMessage("删除成功").press(Qt::Key_Return)
        .expectFocus("MSFlexGrid1");
    ASSERT_TRUE(k.run()) << k.failure().toStdString();
    EXPECT_EQ(StoredRows("select count(*) from 报销审批路径设置 where 审批路径代号 = 'BX009'"), "0");
}

// 删除 pressed twice in a row (a double-click on it), the first press's questions answered
// yes and the second's no (it asks about a record the user did not choose): at most one
// record leaves the list and the store.
static void TwoPressesInARowDeleteAtMostOneRecord(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("OnePressOneDelete");
    sweep.stepsShort = 1;
    sweep.skip = [](const CrawlState& s) {
        return s.mode == Mode::AfterDelete || s.mode == Mode::DeleteRefused ? QString() : QStringLiteral("-");
    };
    sweep.cannotRun = CannotRunOnePressOneDelete();
    sweep.applies = WhereItHas({QStringLiteral("delete"), QStringLiteral("deleteCell")});
    sweep.body = [](Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        k.check("删除 pressed twice", [=] {
            QPointer<QWidget> list = DeleteList(s);
            const QStringList before = list ? Records(list) : QStringList();
            QStringList told;
            {
                Quiet yes;
                if (!list || !PressDelete(s, false, false)) {
                    *cannot = QStringLiteral("删除 not usable with the first record chosen");
                    return QString();
                }
                told += yes.told;
            }
            Judged(list);
            {
                Quiet no(true);
                PressDelete(s, false);
                told += no.told;
            }
            QApplication::processEvents();
            if (list) {
                const QStringList gone = RecordsGone(before, Records(list));
                if (gone.size() > 1)
                    *faults << "deleted " + gone.join(", ") + " [" + told.join(" | ") + "]";
            }
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredTwoPressesInARowDeleteAtMostOneRecord =
    RegisterCrawlSweep("TwoPressesInARowDeleteAtMostOneRecord", TwoPressesInARowDeleteAtMostOneRecord);

