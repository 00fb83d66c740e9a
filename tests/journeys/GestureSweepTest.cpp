// Choosing a record is one gesture whatever does it. In every grid, list, tree and
// drop-down list of every state the crawl reaches, a right or middle press on a row either
// changes nothing or shows that row as a left click shows it: the highlight and the boxes
// never part, and 删除 then acts on the row shown. And 新增 starts from the same blank form
// whichever record was shown before it.
#include "journeys/Crawler.h"
#include "journeys/JourneyChecks.h"
#include "journeys/Journeys.h"
#include "journeys/Sweeps.h"

#include "app/WindowTable.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/TreeView.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <array>
#include <map>

using namespace testsupport;

namespace {


// Views whose right press is a command of its own, on the node already chosen (the
// groups' module tree: its right click adds or deletes a module, tested with its window).
const QStringList& OwnRightClick()
{
    static const QStringList names = {QStringLiteral("frmRole/TreeView1")};
    return names;
}
// The entries of OwnRightClick met, so one that names no view is seen.
QSet<QString>& OwnRightClickMet()
{
    static QSet<QString> met;
    return met;
}

QString Diff(const QStringList& was, const QStringList& now)
{
    QStringList out;
    for (const QString& v : now)
        if (!was.contains(v))
            out << v;
    return out.join(", ");
}

const char* ButtonName(Qt::MouseButton b) { return b == Qt::RightButton ? "right" : "middle"; }



// A right or middle press on each of the first rows of every list, tree and grid of the
// window, after a left click on another: the faults.
QStringList PressEveryRow(Form* form)
{
    QStringList faults;
    QPointer<Form> guard = form;
    for (QAbstractItemView* v : form->findChildren<QAbstractItemView*>())
        if (v->isVisible() && !qobject_cast<FlexGrid*>(v) && !qobject_cast<QListWidget*>(v) && !qobject_cast<TreeView*>(v))
            faults << "no way known to press the rows of " + ControlName(v);
    QStringList views;
    for (QWidget* v : RecordViews(form))
        views << v->objectName();
    for (const QString& name : views) {
        if (!guard)
            break;
        const QString where = form->objectName() + "/" + name;
        if (OwnRightClick().contains(where)) {
            OwnRightClickMet() << where;
            continue;
        }
        QPointer<QWidget> view = form->findChild<QWidget*>(name);
        Judged(view);
        const int rows = qMin(view ? RowCount(view) : 0, 6);
        for (int r = 0; r < rows && view && guard; ++r) {
            if (!PressRow(view, r, Qt::LeftButton) || !guard || !view)
                break;
            const QStringList shown = ShownValues(form, true);
            const int other = rows > 1 ? (r + 1) % rows : r;
            for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
                if (!view || !PressRow(view, other, button) || !guard)
                    break;
                const QStringList after = ShownValues(form, true);
                if (after == shown)
                    continue;
                // Something changed: it must be what a left click on that row shows.
                PressRow(view, other, Qt::LeftButton);
                if (!guard)
                    break;
                const QStringList left = ShownValues(form, true);
                if (after != left)
                    faults << QStringLiteral("%1: a %2 press on row %3 after row %4 showed {%5} where a left click shows {%6}")
                                  .arg(name, ButtonName(button))
                                  .arg(other + 1)
                                  .arg(r + 1)
                                  .arg(Diff(left, after), Diff(after, left));
                if (view)
                    PressRow(view, r, Qt::LeftButton);
            }
        }
    }
    return faults;
}

// A drop-down list is a list: a right or middle press on another entry of its open list
// chooses nothing. Each list once per run (it is the same in every state of its window).
QStringList PressEveryDropDown(Form* form)
{
    static QSet<QString> pressed;
    QStringList faults;
    QPointer<Form> guard = form;
    for (QComboBox* c : form->findChildren<QComboBox*>()) {
        if (!guard)
            break;
        const QString key = form->objectName() + "/" + c->objectName();
        if (!c->isVisible() || !c->isEnabled() || c->count() < 2)
            continue;
        Judged(c);  // here or in an earlier state
        if (pressed.contains(key))
            continue;
        pressed.insert(key);
        QPointer<QComboBox> box = c;
        for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
            const int was = box->currentIndex();
            const QStringList shown = ShownValues(form, false);
            box->showPopup();
            // The list takes no release for a moment after it opens, as on screen.
            QTest::qWait(QApplication::doubleClickInterval() + 80);
            if (!box || !guard)
                break;
            QAbstractItemView* view = box->view();
            const int other = (qMax(was, 0) + 1) % box->count();
            const QRect at = view->visualRect(view->model()->index(other, box->modelColumn()));
            if (view->isVisible() && !at.isEmpty())
                QTest::mouseClick(view->viewport(), button, {}, at.center());
            QApplication::processEvents();
            if (!box || !guard)
                break;
            if (box->view()->isVisible())
                box->hidePopup();
            if (box->currentIndex() != was || ShownValues(form, false) != shown) {
                faults << QStringLiteral("%1: a %2 press on \"%3\" in its open list chose it").arg(c->objectName(), ButtonName(button),
                                                                                                  box->itemText(other));
                break;
            }
        }
    }
    return faults;
}

}  // namespace

static void AnyButtonOnARowShowsThatRowOrChangesNothing(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("GestureSweep");
    sweep.applies = WhereItHas({QStringLiteral("records"), QStringLiteral("dropDown")});
    sweep.body = [](Keyboard& k, const CrawlState&, std::shared_ptr<QStringList> faults, std::shared_ptr<QString>) {
        k.check("every list, tree, grid and drop-down list pressed", [faults] {
            auto* form = qobject_cast<Form*>(StateWindow());
            if (!form)
                return QStringLiteral("no window");
            Quiet quiet;
            *faults += PressEveryRow(form);
            if (form)
                *faults += PressEveryDropDown(form);
            return QString();
        });
    };
    RunSweep(sweep, command);
    for (const QString& where : OwnRightClick())
        for (const CrawlState& s : CrawlStates(command))
            if (s.window == where.section('/', 0, 0)) {
                EXPECT_TRUE(OwnRightClickMet().contains(where))
                    << where.toStdString() << " is listed as a view whose right press is a command of its own, and no state of "
                    << command.toStdString() << " shows it: take it off the list";
                break;
            }
}
static const bool registeredAnyButtonOnARowShowsThatRowOrChangesNothing =
    RegisterCrawlSweep("AnyButtonOnARowShowsThatRowOrChangesNothing", AnyButtonOnARowShowsThatRowOrChangesNothing);

namespace {
// States the sweeps cannot run in, and why.
std::map<QString, QString> CannotRunDeleteAfterOtherButtons()
{
    const QString one = QStringLiteral("one record in its list: no other row to press");
    return {
        {QStringLiteral("收费年月性质对应科目设置 › Combo2=装修收费 › 删除后"), one},
        {QStringLiteral("文件类型及名称设置 › 文件附件设置·删除后"), one},
        {QStringLiteral("签报流程设置 › Combo1=减免签报 › 删除后"), one},
        {QStringLiteral("非本部门制单人设置 › Combo1=3 财务部-财务部经理 › 删除非本部门制单人后"), one},
        {QStringLiteral("非本部门制单人设置 › 删除非本部门制单人后"), one},
    };
}
std::map<QString, QString> CannotRunNewStartsBlank()
{
    const QString one = QStringLiteral("one record in its list: no other record to show before 新增");
    return {
        {QStringLiteral("专项权限设置 › 新增专项"), one},
        {QStringLiteral("供应商设置 › 提供服务内容 › 新增"), one},
        {QStringLiteral("供应商设置 › 显示终止 ✓ › 新增"), one},
        {QStringLiteral("签报流程设置 › Combo1=减免签报 › 新增"), one},
    };
}

// Part of the record's form: shown, or out of sight only because its tab page is not the
// current one (a page of a tab widget or a stack), never because the window hid it.
bool OnTheForm(QWidget* c, QWidget* form)
{
    for (QWidget* w = c; w && w != form; w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            return false;  // a view's editor, a drop-down's or date box's own line
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
            !qobject_cast<QStackedWidget*>(w->parentWidget()))
            return false;
    }
    return true;
}

// The frame a control is in: its innermost group box, else its tab page, else the window.
QWidget* FrameOf(QWidget* c, QWidget* form)
{
    for (QWidget* p = c->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<QGroupBox*>(p) || qobject_cast<QStackedWidget*>(p->parentWidget()))
            return p;
    return form;
}

// What the record's whole form shows, over every page and frame of the window: every box,
// tick, option and drop-down list (name=value), and the ticks of every tree and list. Where
// the record chosen is of a list in another frame than 新增 (the owner of the records 新增
// adds to), that frame shows the owner, which 新增 keeps, and is left out.
QStringList FormValues(Form* form, QWidget* records, QWidget* add)
{
    QWidget* owner = FrameOf(records, form);
    if (owner == FrameOf(add, form) || owner->isAncestorOf(add))
        owner = nullptr;
    QStringList out;
    for (QWidget* c : form->findChildren<QWidget*>()) {
        if (c == records || !OnTheForm(c, form) || (owner && owner->isAncestorOf(c)))
            continue;
        const QString name = ControlName(c);
        if (auto* e = qobject_cast<QLineEdit*>(c))
            out << name + "=" + e->text().trimmed();
        else if (auto* b = qobject_cast<QComboBox*>(c))
            out << name + "=" + b->currentText().trimmed();
        else if (auto* d = qobject_cast<QAbstractSpinBox*>(c))
            out << name + "=" + d->text().trimmed();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
            out << name + "=" + p->toPlainText().trimmed();
        else if (auto* t = qobject_cast<QTextEdit*>(c))
            out << name + "=" + t->toPlainText().trimmed();
        else if (auto* a = qobject_cast<QAbstractButton*>(c); a && a->isCheckable())
            out << name + "=" + (a->isChecked() ? "on" : "off");
        else if (auto* tree = qobject_cast<TreeView*>(c); tree && tree->Checkboxes()) {
            QStringList ticked;
            for (Node* n : tree->BuiltNodes())
                if (TreeView::Checked(n))
                    ticked << TreeView::Key(n);
            out << name + " ticks " + ticked.join(' ');
        } else if (auto* l = qobject_cast<QListWidget*>(c)) {
            QStringList ticked;
            for (int i = 0; i < l->count(); ++i)
                if ((l->item(i)->flags() & Qt::ItemIsUserCheckable) && l->item(i)->checkState() != Qt::Unchecked)
                    ticked << l->item(i)->text();
            out << name + " ticks " + ticked.join(" / ");
        }
    }
    return out;
}

// The list a button acts on in the state's window, where it is shown.
QWidget* ListOf(Form* form, const QString& button)
{
    QWidget* b = form ? form->findChild<QWidget*>(button) : nullptr;
    return b ? RecordList(form, b) : nullptr;
}
}  // namespace

// After a right and a middle press on other rows, 删除 deletes the row shown (every
// question answered yes) or nothing: in every state that has a 删除.
static void DeleteAfterOtherButtonsActsOnTheRowShown(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("DeleteAfterOtherButtons");
    sweep.stepsShort = 1;
    sweep.skip = [](const CrawlState& s) {
        return s.mode == Mode::AfterDelete || s.mode == Mode::DeleteRefused ? QString() : QStringLiteral("-");
    };
    sweep.cannotRun = CannotRunDeleteAfterOtherButtons();
    sweep.cannotRunIn = {
        {QStringLiteral("签报流程设置 › frm签报流程设置"), QStringLiteral("each class has one flow: no other row to press")},
        {QStringLiteral("非本部门制单人设置 › Frm非本部门制单人设置"),
         QStringLiteral("a maker is chosen in a drop-down box, and the list beside 删除 holds one record: no other row to press")},
    };
    sweep.applies = WhereItHas({QStringLiteral("delete"), QStringLiteral("deleteCell")});
    sweep.body = [](Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        k.check("删除 after a right and a middle press", [faults, cannot, s] {
            QPointer<QWidget> list = DeleteList(s);
            if (!list || RowCount(list) < 2) {
                *cannot = QStringLiteral("fewer than two records in its list");
                return QString();
            }
            Quiet quiet;
            PressRow(list, 0, Qt::LeftButton);
            if (list)
                PressRow(list, 1, Qt::RightButton);
            if (list)
                PressRow(list, RowCount(list) - 1, Qt::MiddleButton);
            const QString shown = list ? CurrentRecord(list) : QString();
            const QStringList before = list ? Records(list) : QStringList();
            if (!list || !PressDelete(s, false)) {
                *cannot = QStringLiteral("删除 not usable after the presses");
                return QString();
            }
            Judged(list);
            if (!list)
                return QString();
            QStringList gone;
            for (const QString& r : before)
                gone << Unnumbered(r);
            for (const QString& r : Records(list))
                gone.removeOne(Unnumbered(r));
            gone.removeAll(Unnumbered(shown));
            // The other rows of the record shown (a workflow over several rows) go with it.
            gone.erase(std::remove_if(gone.begin(), gone.end(),
                                      [&](const QString& r) { return r.section('|', 0, 0) == Unnumbered(shown).section('|', 0, 0); }),
                       gone.end());
            if (!gone.isEmpty())
                *faults << "deleted " + gone.join(", ") + " while showing \"" + shown + "\" [" + quiet.told.join(" | ") + "]";
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredDeleteAfterOtherButtonsActsOnTheRowShown =
    RegisterCrawlSweep("DeleteAfterOtherButtonsActsOnTheRowShown", DeleteAfterOtherButtonsActsOnTheRowShown);

// 新增 after one record and after another: every box, tick, option and list of the
// window, on every page and in every frame of the record, shows the same, so none of them
// carries a value of the record shown before. In every 新增 the crawl reaches.
static void NewStartsFromTheSameFormWhicheverRecordWasShown(const QString& command)
{
    CrawlSweep sweep;
    sweep.name = QStringLiteral("NewStartsBlank");
    sweep.stepsShort = 1;
    sweep.skip = [](const CrawlState& s) { return s.mode == Mode::New ? QString() : QStringLiteral("-"); };
    sweep.cannotRun = CannotRunNewStartsBlank();
    // Where a 新增 stands by a list of two records or more.
    sweep.applies = [](const std::map<QString, QString>& has) {
        return has.count(QStringLiteral("new")) && has.count(QStringLiteral("rows2"))
                   ? "a 新增 (" + has.at(QStringLiteral("new")) + ") and a list of two records or more (" + has.at(QStringLiteral("rows2")) + ")"
                   : QString();
    };
    sweep.body = [](Keyboard& k, const CrawlState& s, std::shared_ptr<QStringList> faults, std::shared_ptr<QString> cannot) {
        auto seen = std::make_shared<std::array<QStringList, 2>>();
        auto chosen = std::make_shared<std::array<QString, 2>>();
        for (int n = 0; n < 2; ++n) {
            if (n == 1) {
                // The windows over it closed first: no window goes while a handler of it waits.
                CloseModalWindows(k);
                k.check("the window closed", [] {
                    CloseEveryWindow();
                    return QString();
                });
                Reach(k, Before(s));
            }
            k.check("a record chosen, then 新增", [=, button = s.button] {
                if (!cannot->isEmpty())
                    return QString();
                QPointer<Form> form = qobject_cast<Form*>(StateWindow());
                QPointer<QWidget> add = form ? form->findChild<QWidget*>(button) : nullptr;
                QPointer<QWidget> list = ListOf(form, button);
                if (!list || RowCount(list) < 2) {
                    *cannot = QStringLiteral("fewer than two records in its list");
                    return QString();
                }
                Quiet quiet;
                PressRow(list, n, Qt::LeftButton);
                (*chosen)[n] = list ? CurrentRecord(list) : QString();
                if (!add || !add->isVisible() || !add->isEnabled()) {
                    *cannot = QStringLiteral("新增 not usable with a record shown");
                    return QString();
                }
                QTest::mouseClick(add, Qt::LeftButton);
                QApplication::processEvents();
                if (form && list && add)
                    (*seen)[n] = FormValues(form, list, add);
                Judged(add);
                return QString();
            });
        }
        k.check("the same form both times", [=] {
            if (cannot->isEmpty() && (*seen)[0] != (*seen)[1])
                *faults << "after \"" + (*chosen)[0] + "\" {" + Diff((*seen)[1], (*seen)[0]) + "}, after \"" + (*chosen)[1] + "\" {" +
                               Diff((*seen)[0], (*seen)[1]) + "}";
            return QString();
        });
    };
    RunSweep(sweep, command);
}
static const bool registeredNewStartsFromTheSameFormWhicheverRecordWasShown =
    RegisterCrawlSweep("NewStartsFromTheSameFormWhicheverRecordWasShown", NewStartsFromTheSameFormWhicheverRecordWasShown);

