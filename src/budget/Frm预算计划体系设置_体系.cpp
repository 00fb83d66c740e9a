// The systems tab: list, editor, terminate, delete; the copy of a system.
#include "budget/BudgetWidgets.h"
#include "budget/DateText.h"
#include "budget/Frm预算计划体系设置.h"
#include "common/StoredReferences.h"
#include <optional>
#include "common/GridColumns.h"
#include "common/RecordStamp.h"
#include "common/References.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/NewRecord.h"
#include "platform/program/Shell.h"
#include "platform/input/Input.h"

#include <QApplication>

using namespace budgetui;

namespace {
// Grid columns of the systems list. Column 0 holds the row number, and kId holds the record's ID
// as text, which is what systemRowOf searches. The profit and parallel columns are never shown in
// the editor, but showSystem copies them to tabs 2 and 3.
constexpr int kCode = 1, kName = 2, kPlanWord = 3, kCategory = 4, kType = 5, kControl = 6, kStart = 7, kEnd = 8,
              kRemark = 9, kProfitFormula = 10, kProfitSubject = 11, kParallel = 12, kId = 13;
// Command1's caption doubles as the adding state. When it reads kCancelNew, a new system is being
// typed: Command3 only inserts then, and HoldRowsWhileNew keeps the list keys from discarding it.
const QString kNew = QStringLiteral("新增");
const QString kCancelNew = QStringLiteral("取消新增");

// Every tab-0 notice uses the information icon and the same title.
void Notice(const QString& text) { MsgBox(text, vb::vbInformation, QStringLiteral("系统提示")); }

// The refusal for a category name that names no category: one the list offered was
// deleted at another console since the list was read.
QString CategoryNotFound(const QComboBox* list)
{
    // The text is trimmed only for the message. The lookup uses the untrimmed text, so the
    // "deleted" wording appears only when the list still holds exactly what is shown.
    const QString name = list->currentText().trimmed();
    if (!name.isEmpty() && list->findText(list->currentText(), Qt::MatchExactly) >= 0)
        return QStringLiteral("部门类别“") + name + QStringLiteral("”已被删除，未保存任何修改！");
    return QStringLiteral("请选择部门类别！");
}
const QString kChooseSystem = QStringLiteral("请先选择预算体系！");
}  // namespace

// One read of the system editor, filled by readSystemInput and used by insert and change alike.
struct Frm预算计划体系设置::SystemInput {
    QString code, name, start, remark, planWord, categoryCode, type, control;
};

void Frm预算计划体系设置::wireSystemsTab()
{
    // Wraps a handler so anything it throws is reported by Guard in text-only wording instead of
    // escaping the click.
    const auto guarded = [this](QPushButton* b, void (Frm预算计划体系设置::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { Guard([&] { (this->*handler)(); }, ErrorWording::TextOnly); });
    };
    // A click in the list chooses the system under the cursor, and with it the contents of every
    // other tab.
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guard([&] { SelectSystemRow(); }, ErrorWording::TextOnly); });
    // A new record being typed is not thrown away by the keys in its list.
    HoldRowsWhileNew(MSFlexGrid1, [this] { return Command1->text() == kCancelNew; });
    // Exceptions from the refill are dropped here. FillSystemGrid runs its own work inside Guard.
    connect(Check1, &QCheckBox::clicked, this, [this] {
        try {
            Check1_Click();
        } catch (...) {
        }
    });
    guarded(Command1, &Frm预算计划体系设置::Command1_Click);
    guarded(Command2, &Frm预算计划体系设置::Command2_Click);
    guarded(Command3, &Frm预算计划体系设置::Command3_Click);
    guarded(Command4, &Frm预算计划体系设置::Command4_Click);
    guarded(Command5, &Frm预算计划体系设置::Command5_Click);
    connect(Command16, &QPushButton::clicked, this, [this] { Guard([&] { Command16_Click(); }, ErrorWording::TextOnly); });
    connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
    connect(Command18, &QPushButton::clicked, this, [this] { Guard([&] { Command18_Click(); }, ErrorWording::TextOnly); });
}

// showAll also lists ended systems, those with 终止日期 set. Rows come in ID order, numbered from 1
// below the header row.
void Frm预算计划体系设置::FillSystemGrid(bool showAll)
{
    BusyPointer busy;
    MSFlexGrid1->setUpdatesEnabled(false);
    Guard(
        [&] {
            // The category joined from the left: a system whose category is gone is listed,
            // marked, for its change or delete.
            QString sql = QStringLiteral("SELECT A.*,B.部门类别名称 FROM 预算体系索引 A") +
                          QStringLiteral(" LEFT JOIN 职能部门类别 B ON A.部门类别代号 = B.部门类别代号");
            // Without showAll, only systems that have not been terminated are read.
            if (!showAll)
                sql += QStringLiteral(" WHERE A.终止日期 IS NULL");
            sql += QStringLiteral(" ORDER BY A.ID");
            // Read before the list changes: a read that fails leaves it as it was.
            const auto rows = Db::Query(sql);
            // The old rows go only after the query has returned.
            CutToHeader(MSFlexGrid1);
            // One row per record plus the header row 0.
            MSFlexGrid1->setRows(int(rows.size()) + 1);
            int r = 0;
            for (const Db::Row& row : rows) {
                ++r;
                // The parallel flag becomes "1" or "0". NULL and 0 give "0"; any other number, for
                // example 2, gives "1". showSystem compares against "1".
                const QVariant parallel = row.value(QStringLiteral("平行审批"));
                const QStringList cells = {
                    QString::number(r),
                    Db::Text(row, QStringLiteral("体系编号")),
                    Db::Text(row, QStringLiteral("体系名称")),
                    Db::Text(row, QStringLiteral("预算计划字")),
                    NameOrGone(row, QStringLiteral("部门类别名称"), QStringLiteral("部门类别代号")),
                    Db::Text(row, QStringLiteral("预算类型")),
                    Db::Text(row, QStringLiteral("预算控制")),
                    DateCellText(row.value(QStringLiteral("起始日期"))),
                    DateCellText(row.value(QStringLiteral("终止日期"))),
                    Db::Text(row, QStringLiteral("备注")),
                    Db::Text(row, QStringLiteral("利润计算公式")),
                    Db::Text(row, QStringLiteral("利润计算对应科目")),
                    !parallel.isNull() && parallel.toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0"),
                    Db::Text(row, QStringLiteral("ID")),
                };
                for (int c = 0; c < cells.size(); ++c)
                    MSFlexGrid1->setTextMatrix(r, c, cells[c]);
                // Widens columns 0 to 9 to fit this row's texts; the hidden columns from
                // kProfitFormula onward are not measured.
                WidenColumnsToRow(MSFlexGrid1, r, 0, 9, this);
            }
            // A fill shows no system of its own: the one shown stays highlighted.
            const int shown = systemRowOf(SelectedSystemId);
            if (shown > 0)
                HighlightRow(MSFlexGrid1, shown);
            else
                ShowNoRow(MSFlexGrid1);
        },
        ErrorWording::TextOnly);
    MSFlexGrid1->setUpdatesEnabled(true);
}

void Frm预算计划体系设置::Check1_Click() { FillSystemGrid(Check1->isChecked()); }

// Linear scan of the hidden ID column, skipping header row 0. Returns -1 for a non-positive id or
// an ID not listed.
int Frm预算计划体系设置::systemRowOf(qint64 id) const
{
    if (id <= 0)
        return -1;
    const QString text = QString::number(id);
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (MSFlexGrid1->TextMatrix(r, kId) == text)
            return r;
    return -1;
}

// Ignores clicks on the header, on an empty list, on a row with no code, or on a row without a
// positive ID.
void Frm预算计划体系设置::SelectSystemRow()
{
    const int row = MSFlexGrid1->Row();
    if (MSFlexGrid1->Rows() < 2 || row < 1 || MSFlexGrid1->TextMatrix(row, kCode).isEmpty())
        return;
    const qint64 id = MSFlexGrid1->TextMatrix(row, kId).toLongLong();
    if (id <= 0)
        return;
    // Set before showSystem, because FillSubjectGrids and the other tab fills read
    // SelectedSystemId.
    SelectedSystemId = id;
    try {
        showSystem(row);
    } catch (...) {
        // A read of the system's tabs failed halfway: rather than tabs of two systems, the
        // window shows none, and every command asks for a system first.
        showNoSystem();
        // Rethrown so the click's Guard still reports the failure after the window is reset.
        throw;
    }
}

// Also resets the tab-4 path editor. Boxes 2 and 3 start at "0" rather than empty, and
// updateAdjustmentButtons then sees no path shown.
void Frm预算计划体系设置::showNoSystem()
{
    SelectedSystemId = 0;
    ShowNoRow(MSFlexGrid1);
    clearSystemEditor();
    Text1[10]->clear();
    Command1->setText(kNew);
    emptySystemTabs();
    shownPathId_ = 0;
    for (QLineEdit* box : Text7)
        box->clear();
    // Text7 boxes 2 and 3 are set to "0", not left empty.
    Text7[2]->setText(QStringLiteral("0"));
    Text7[3]->setText(QStringLiteral("0"));
    Combo15->setCurrentIndex(-1);
    updateAdjustmentButtons();
}

// ShowSystemRow reads MSFlexGrid1->Row(), so this relies on row being the current grid row, as it
// is when SelectSystemRow calls it.
void Frm预算计划体系设置::showSystem(int row)
{
    ShowSystemRow();
    HighlightRow(MSFlexGrid1, row);

    Text2[0]->setText(MSFlexGrid1->TextMatrix(row, kCode));
    Text2[1]->setText(MSFlexGrid1->TextMatrix(row, kName));
    Text2[2]->setText(MSFlexGrid1->TextMatrix(row, kCategory));
    Text2[3]->setText(MSFlexGrid1->TextMatrix(row, kType));
    Combo12->setEditText(MSFlexGrid1->TextMatrix(row, kControl));
    // Text10 shows the profit subject and carries the profit formula in its "Tag" property.
    Text10->setText(MSFlexGrid1->TextMatrix(row, kProfitSubject));
    Text10->setProperty("Tag", MSFlexGrid1->TextMatrix(row, kProfitFormula));
    // Showing the system writes nothing: the flag is stored on the user's own click only.
    Check2->setChecked(MSFlexGrid1->TextMatrix(row, kParallel) == QStringLiteral("1"));

    // Text2[8] and Text2[9] name a subject of the previous system, so they are cleared before the
    // new subjects are read.
    clearSubjectEditor();
    Text2[8]->clear();
    Text2[9]->clear();
    FillSubjectGrids(SelectedSystemId);
    // The tab-2 strip is the tab-1 strip in reverse order: Text2[7] holds the code, 6 the name, 5
    // the category, 4 the type. Tabs 3 and 4 are then copied from it.
    Text2[7]->setText(Text2[0]->text());
    Text2[6]->setText(Text2[1]->text());
    Text2[5]->setText(Text2[2]->text());
    Text2[4]->setText(Text2[3]->text());
    Text4->clear();
    SetFormulaKeypadState();
    // Tab 3 copies tab 2 one-to-one: 13 from 7, 12 from 6, 11 from 5, 10 from 4.
    Text2[13]->setText(Text2[7]->text());
    Text2[12]->setText(Text2[6]->text());
    Text2[11]->setText(Text2[5]->text());
    Text2[10]->setText(Text2[4]->text());
    clearAuditEditor();
    FillAuditStepGrid();
    Command1->setText(kNew);
    // Tab 4 mirrors tab 2 again, so Text2[14] ends up holding the code and Text2[17] the type.
    Text2[17]->setText(Text2[4]->text());
    Text2[16]->setText(Text2[5]->text());
    Text2[15]->setText(Text2[6]->text());
    Text2[14]->setText(Text2[7]->text());
    FillGrid6();
}

// Clears only the editor boxes 0 to 4. The end-date box Text1[10] is cleared separately by the
// callers that need it.
void Frm预算计划体系设置::clearSystemEditor()
{
    for (int i = 0; i <= 4; ++i)
        Text1[i]->clear();
    // Both the index and the edit text are reset, so an editable combo keeps no typed leftover.
    for (QComboBox* c : {Combo1, Combo2, Combo12}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}

// With no system shown, or with its row no longer listed, CodeToSave gets an empty stored code to
// compare against.
QString Frm预算计划体系设置::typedSystemCode() const
{
    const int row = SelectedSystemId > 0 ? systemRowOf(SelectedSystemId) : -1;
    return CodeToSave(Text1[0]->text(), row >= 0 ? MSFlexGrid1->TextMatrix(row, kCode) : QString());
}

// Copies the current grid row into the editor, including the end date into Text1[10].
void Frm预算计划体系设置::ShowSystemRow()
{
    clearSystemEditor();
    const int row = MSFlexGrid1->Row();
    Text1[0]->setText(MSFlexGrid1->TextMatrix(row, kCode));
    Text1[1]->setText(MSFlexGrid1->TextMatrix(row, kName));
    Text1[2]->setText(MSFlexGrid1->TextMatrix(row, kStart));
    Text1[3]->setText(MSFlexGrid1->TextMatrix(row, kRemark));
    Text1[4]->setText(MSFlexGrid1->TextMatrix(row, kPlanWord));
    Text1[10]->setText(MSFlexGrid1->TextMatrix(row, kEnd));
    YSTX().SetComboValue(Combo1, MSFlexGrid1->TextMatrix(row, kCategory));
    YSTX().SetComboValue(Combo12, MSFlexGrid1->TextMatrix(row, kControl));
    const QString type = MSFlexGrid1->TextMatrix(row, kType);
    // Only the two type texts shown map to an entry: "预算主表" to index 0, "预算附表" to 1. Any other
    // text leaves Combo2 unselected and blank.
    Combo2->setCurrentIndex(type == QStringLiteral("预算主表") ? 0 : type == QStringLiteral("预算附表") ? 1 : -1);
    if (Combo2->currentIndex() < 0)
        Combo2->setEditText(QString());
}

// Each press toggles between adding and not adding. Either way, no system stays selected and the
// editor is emptied.
void Frm预算计划体系设置::Command1_Click()
{
    SelectedSystemId = 0;
    ShowNoRow(MSFlexGrid1);
    clearSystemEditor();
    Command1->setText(Command1->text() == kNew ? kCancelNew : kNew);
    Text1[0]->setFocus();
}

bool Frm预算计划体系设置::ValidateSystemInput()
{
    bool ok = false;
    Guard(
        [&] {
            const auto refuse = [](const QString& message, QWidget* focus) {
                Refuse(focus, message, vb::vbInformation, QStringLiteral("系统提示"));
            };
            // The own ID is passed so the duplicate checks skip the record being changed. On
            // insert it is 0, so no record is skipped.
            const qint64 id = SelectedSystemId > 0 ? SelectedSystemId : 0;
            const QString code = typedSystemCode();
            if (code.isEmpty())
                return refuse(QStringLiteral("请输入体系编号！"), Text1[0]);
            const auto codeTaken = YSTX().IsExistByTYBH(code, id);
            // An empty result from the lookup ends validation as failed, with no message from this
            // function.
            if (!codeTaken) {
                Text1[0]->setFocus();
                return;
            }
            if (*codeTaken)
                return refuse(QStringLiteral("体系编号已存在，请重新输入！"), Text1[0]);
            // Checks run in order: code present, code free, name present, name free, then date.
            // The first failure focuses its box and stops the rest.
            const QString name = TrimName(Text1[1]->text());
            if (name.isEmpty())
                return refuse(QStringLiteral("请输入体系名称！"), Text1[1]);
            const auto nameTaken = YSTX().IsExistByTYMC(name, id);
            if (!nameTaken) {
                Text1[1]->setFocus();
                return;
            }
            if (*nameTaken)
                return refuse(QStringLiteral("体系名称已存在，请重新输入！"), Text1[1]);
            // The start date may be left blank; only a non-empty text must parse.
            const QString start = Text1[2]->text().trimmed();
            if (!start.isEmpty() && !ParseDateText(start))
                return refuse(QStringLiteral("请输入日期格式！"), Text1[2]);
            ok = true;
        },
        ErrorWording::TextOnly);
    return ok;
}

// The editor's values; false (after a message) when the category is none of the list's.
bool Frm预算计划体系设置::readSystemInput(SystemInput& in, bool defaultStart)
{
    // Unlike ValidateSystemInput, the start text is made half-width before trimming.
    in.code = typedSystemCode();
    in.name = TrimName(Text1[1]->text());
    in.start = HalfWidth(Text1[2]->text()).trimmed();
    // On insert, a blank start becomes today's date as yyyy-MM-dd. On change (defaultStart false),
    // a blank start is passed on blank.
    if (in.start.isEmpty() && defaultStart)
        in.start = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    in.remark = Text1[3]->text().trimmed();
    in.planWord = Text1[4]->text().trimmed();
    in.type = Combo2->currentText();
    in.control = Combo12->currentText();
    // A system whose category has no code would never be listed again.
    const auto category = YSTX().GetNumByName(QStringLiteral("职能部门类别"), QStringLiteral("部门类别名称"),
                                              Combo1->currentText(), QStringLiteral("部门类别代号"));
    // An empty optional means the lookup did not succeed; false is returned with no message from
    // here.
    if (!category)
        return false;
    if (category->isEmpty()) {
        Refuse(Combo1, CategoryNotFound(Combo1), vb::vbInformation, QStringLiteral("系统提示"));
        return false;
    }
    in.categoryCode = *category;
    return true;
}

// Inserts only while adding: the caption must read kCancelNew and no system may be selected.
void Frm预算计划体系设置::Command3_Click()
{
    if (Command1->text() == kNew || SelectedSystemId > 0)
        return;
    if (!ValidateSystemInput())
        return;
    SystemInput in;
    if (!readSystemInput(in, true))
        return;
    qint64 id = 0;
    {
        // The department category ended or deleted at another console since the list was read.
        std::optional<Db::Transaction> t(std::in_place);
        if (const QString lapsed = LapsedRowRefusal(QStringLiteral("预算体系索引"), {{QStringLiteral("部门类别代号"), in.categoryCode}});
            !lapsed.isEmpty()) {
            t.reset();
            Notice(lapsed);
            FocusAtFault(Combo1);
            return;
        }
        try {
            id = YSTX().InsertYSTXInfo(in.code, in.name, in.categoryCode, in.type, in.control, in.start, in.remark, in.planWord);
        } catch (const AppError& e) {
            if (!Db::IsDuplicateKey(e))
                throw;
            // Which key refused it is read before the transaction ends.
            const bool codeTaken = KeyTaken(QStringLiteral("预算体系索引"), QStringLiteral("体系编号"), in.code);
            t.reset();
            Refuse(codeTaken ? Text1[0] : Text1[1],
                   codeTaken ? QStringLiteral("体系编号已存在，请重新输入！") : QStringLiteral("体系名称已存在，请重新输入！"),
                   vb::vbInformation, QStringLiteral("系统提示"));
            return;
        }
        // A non-positive ID is not committed, and the function then leaves without touching the
        // list.
        if (id > 0)
            t->commit();
    }
    if (id <= 0)
        return;
    // The grid shows the start date as stored, which may differ from what was sent.
    const QString start = StoredStartText(QStringLiteral("预算体系索引"), id, in.start, QString());
    const int row = AppendRow(MSFlexGrid1);
    // A new system has no end date, no profit formula or subject, and a parallel flag of "0".
    const QStringList cells = {QString::number(row), in.code, in.name, in.planWord, Combo1->currentText(), in.type,
                               in.control, start, QString(), in.remark, QString(), QString(),
                               QStringLiteral("0"), QString::number(id)};
    for (int c = 0; c < cells.size(); ++c)
        MSFlexGrid1->setTextMatrix(row, c, cells[c]);
    WidenColumnsToRow(MSFlexGrid1, row, 1, 9, this);
    // The editor is emptied: no system is shown until one is chosen.
    ShowNoRow(MSFlexGrid1);
    clearSystemEditor();
    Command1->setText(kNew);
}

// The code or the name another administrator stored meanwhile; what was typed stays.
void Frm预算计划体系设置::refuseSystemDuplicate(const QString& code, qint64 ownId, QLineEdit* codeBox, QLineEdit* nameBox)
{
    // An ownId of 0 passes a null QVariant, so no record is excluded. This is the case for the
    // copy, which has no row of its own yet.
    const bool codeTaken = KeyTaken(QStringLiteral("预算体系索引"), QStringLiteral("体系编号"), code, ownId ? QVariant(ownId) : QVariant());
    Refuse(codeTaken ? codeBox : nameBox,
           codeTaken ? QStringLiteral("体系编号已存在，请重新输入！") : QStringLiteral("体系名称已存在，请重新输入！"),
           vb::vbInformation, QStringLiteral("系统提示"));
}

// The system shown was deleted by another administrator: no system is shown any more.
void Frm预算计划体系设置::systemGone()
{
    Notice(QStringLiteral("该预算体系已被删除！"));
    SelectedSystemId = 0;
    clearSystemEditor();
    Text1[10]->clear();
    Command1->setText(kNew);
    FillSystemGrid(Check1->isChecked());
    emptySystemTabs();
}

// Returns false without a query for a non-positive id. The lock hint keeps the row held until the
// caller's transaction ends.
bool Frm预算计划体系设置::systemStored(qint64 id) const
{
    return id > 0 && Db::Exists(QStringLiteral("SELECT 1 FROM 预算体系索引") + Db::LockHint() + QStringLiteral(" WHERE ID = ?"), {id});
}

// Requires a selected system. Validation and the editor read come before any write.
void Frm预算计划体系设置::Command2_Click()
{
    if (SelectedSystemId < 1)
        return Notice(kChooseSystem);
    if (!ValidateSystemInput())
        return;
    SystemInput in;
    if (!readSystemInput(in, false))
        return;
    cmdlYSTX::Changed changed;
    QStringList named;
    QString lapsed;
    try {
        changed = YSTX().UpdateYSTXInfo(SelectedSystemId, in.code, in.name, in.categoryCode, in.type, in.control, in.start,
                                        in.remark, in.planWord, &named, &lapsed);
    } catch (const AppError& e) {
        if (!Db::IsDuplicateKey(e))
            throw;
        return refuseSystemDuplicate(in.code, SelectedSystemId, Text1[0], Text1[1]);
    }
    // An empty Changed means the update did not run, and there is nothing further to show.
    if (!changed)
        return;
    if (!lapsed.isEmpty()) {
        Notice(lapsed);
        FocusAtFault(Combo1);
        return;
    }
    // Adjustment paths name the system by its code: while one does, the code stays.
    if (!named.isEmpty()) {
        Notice(StillNamedMessage(QStringLiteral("该预算体系"), named, QStringLiteral("修改体系编号")));
        FocusAtFault(Text1[0]);
        return;
    }
    // Zero changed rows means the record no longer exists.
    if (*changed == 0)
        return systemGone();
    // The grid is patched in place. ID, end date, profit columns and the parallel flag keep their
    // texts.
    const int row = systemRowOf(SelectedSystemId);
    if (row < 0)
        return;
    const QString start = StoredStartText(QStringLiteral("预算体系索引"), SelectedSystemId, in.start, MSFlexGrid1->TextMatrix(row, kStart));
    MSFlexGrid1->setTextMatrix(row, kCode, in.code);
    MSFlexGrid1->setTextMatrix(row, kName, in.name);
    MSFlexGrid1->setTextMatrix(row, kPlanWord, in.planWord);
    MSFlexGrid1->setTextMatrix(row, kCategory, Combo1->currentText());
    MSFlexGrid1->setTextMatrix(row, kType, in.type);
    MSFlexGrid1->setTextMatrix(row, kControl, in.control);
    MSFlexGrid1->setTextMatrix(row, kStart, start);
    MSFlexGrid1->setTextMatrix(row, kRemark, in.remark);
    WidenColumnsToRow(MSFlexGrid1, row, 1, 9, this);
    // The system stays shown: its code and start as stored (full-width forms half-width).
    Text1[0]->setText(in.code);
    Text1[2]->setText(start);
}

// Sets or clears the end date of the selected system. A blank box stores NULL, which puts an ended
// system back among the unfiltered list.
void Frm预算计划体系设置::Command4_Click()
{
    if (SelectedSystemId < 1)
        return Notice(kChooseSystem);
    const QString t = Text1[10]->text();
    const auto when = ParseDateText(t);
    // Non-empty text that does not parse is refused, and the box is selected for retyping.
    if (!t.isEmpty() && !when) {
        Notice(QStringLiteral("请输入合法终止日期"));
        FocusAtFault(Text1[10]);
        Text1[10]->selectAll();
        return;
    }
    if (when) {
        // A system ends on or after the day it started.
        const int shown = systemRowOf(SelectedSystemId);
        // If the start cell does not parse, or the row is not listed, the order check is skipped.
        // An end one day before the start is refused; the same day is accepted.
        const auto start = shown >= 0 ? ParseDateText(MSFlexGrid1->TextMatrix(shown, kStart)) : std::nullopt;
        if (start && when->date() < start->date()) {
            Notice(QStringLiteral("终止日期不能早于启用日期"));
            Text1[10]->setFocus();
            Text1[10]->selectAll();
            return;
        }
    }
    const QVariant end = t.isEmpty() ? Db::Null() : Db::DateValue(*when);
    // The stamp columns are written with the end date. Zero affected rows means the system was
    // deleted meanwhile.
    if (Db::Exec(QStringLiteral("UPDATE 预算体系索引 SET 终止日期 = ?, updatedate = ?, czydh = ? WHERE ID = ?"),
                 {end, StampText(), StampOperator(), SelectedSystemId}) == 0)
        return systemGone();
    const int row = systemRowOf(SelectedSystemId);
    // The grid shows the value just stored; for a blank box, DateCellText of the NULL.
    if (row >= 0)
        MSFlexGrid1->setTextMatrix(row, kEnd, DateCellText(end));
}

void Frm预算计划体系设置::Command5_Click()
{
    if (SelectedSystemId <= 0)
        return Notice(kChooseSystem);
    // Its subjects, audit steps and adjustment paths name the system: while they do, it stays.
    QStringList named;
    // DeleteYSTX fills named with what still refers to the system; the message is built from that
    // list.
    const cmdlYSTX::Changed deleted = YSTX().DeleteYSTX(SelectedSystemId, &named);
    if (!deleted)
        return;
    // Anything that still names the system blocks the delete, and the selection stays as it was.
    if (!named.isEmpty())
        return Notice(StillNamedMessage(QStringLiteral("该预算体系"), named));
    if (*deleted == 0)
        return systemGone();
    const int row = systemRowOf(SelectedSystemId);
    if (row >= 0) {
        // When the deleted row is the only data row, the grid is cut to its header instead of
        // removing the item.
        if (MSFlexGrid1->Rows() <= 2) {
            CutToHeader(MSFlexGrid1);
        } else {
            MSFlexGrid1->RemoveItem(row);
            // The remaining rows are renumbered so column 0 stays 1, 2, 3, … with no gap.
            for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
                MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        }
    }
    // The boxes are empty, so no row stays highlighted.
    ShowNoRow(MSFlexGrid1);
    clearSystemEditor();
    Text1[10]->clear();
    // The deleted system is no longer selected anywhere.
    SelectedSystemId = 0;
    emptySystemTabs();
}

// Tabs 1 to 4 show no system.
void Frm预算计划体系设置::emptySystemTabs()
{
    // Clears every header strip, including Text2[8] and Text2[9] on tab 2.
    for (QLineEdit* t : Text2)
        t->clear();
    Text10->clear();
    Text10->setProperty("Tag", QString());
    Check2->setChecked(false);
    SelectedSubjectId = 0;
    SelectedAuditStepId = 0;
    clearSubjectEditor();
    CutToHeader(MSFlexGrid2);
    CutToHeader(MSFlexGrid3);
    Text4->clear();
    SetFormulaKeypadState();
    CutToHeader(MSFlexGrid4);
    Text5->clear();
    Text6->clear();
    Combo10->setCurrentIndex(-1);
    Combo10->setEditText(QString());
    Combo11->clear();
    Combo11->setEditText(QString());
    CutToHeader(MSFlexGrid6);
    CutToHeader(MSFlexGrid5);
    emptyStepEditor();
}

// ---------------------------------------------------------------------------
// The copy of a system
// ---------------------------------------------------------------------------

void Frm预算计划体系设置::Command16_Click()
{
    // Lets pending events finish before the selection is checked and the panel opens.
    QApplication::processEvents();
    if (SelectedSystemId <= 0)
        return Notice(kChooseSystem);
    // The copy panel Frame10 uses Text1 boxes 6 to 9 and Combo13, not the editor boxes 0 to 4.
    Frame10->show();
    Frame10->raise();
    Text1[7]->setFocus();
}

void Frm预算计划体系设置::Command18_Click() { Frame10->hide(); }

// All checks and writes run inside one Guard. The outcomes that need messages afterwards (source
// gone, category lapsed, duplicate key) are carried out in flags, so those messages open only
// after the transaction has ended.
void Frm预算计划体系设置::Command17_Click()
{
    BusyPointer busy;
    const QString program = ProgramTitle();
    const auto refuse = [](const QString& message, const QString& title, QWidget* focus) {
        Refuse(focus, message, vb::vbInformation, title);
    };
    // Unlike the editor, the copy needs a plan word and a parseable start date; blanks are
    // refused.
    const QString code = TrimCode(Text1[7]->text());
    const QString name = TrimName(Text1[6]->text());
    const QString planWord = Text1[8]->text().trimmed();
    const QString category = Combo13->currentText().trimmed();
    const QString start = Text1[9]->text();
    // Read once here, so the copy's source stays the system selected when the button was pressed.
    const qint64 source = SelectedSystemId;
    qint64 newId = 0;
    QVariant storedStart, storedParallel;
    QString type, control, remark;
    bool sourceGone = false, duplicate = false;
    QString lapsed;
    const bool done = Guard(
        [&] {
            // Missing input is refused under the program's title; a taken code or name is refused
            // under "系统提示".
            if (code.isEmpty())
                return refuse(QStringLiteral("请输入体系编号！"), program, Text1[7]);
            const auto codeTaken = YSTX().IsExistByTYBH(code, 0);
            if (!codeTaken)
                return;
            if (*codeTaken)
                return refuse(QStringLiteral("体系编号已存在，请重新输入！"), QStringLiteral("系统提示"), Text1[7]);
            if (name.isEmpty())
                return refuse(QStringLiteral("请输入体系名称！"), program, Text1[6]);
            const auto nameTaken = YSTX().IsExistByTYMC(name, 0);
            if (!nameTaken)
                return;
            if (*nameTaken)
                return refuse(QStringLiteral("体系名称已存在，请重新输入！"), QStringLiteral("系统提示"), Text1[6]);
            if (planWord.isEmpty())
                return refuse(QStringLiteral("请输入预算计划字！"), program, Text1[8]);
            if (category.isEmpty())
                return refuse(QStringLiteral("请选择部门类别！"), program, Combo13);
            const auto startDate = ParseDateText(start);
            if (!startDate)
                return refuse(QStringLiteral("请输入日期格式！"), program, Text1[9]);
            // A category without a code would leave the copy out of every list.
            const auto categoryCode = YSTX().GetNumByName(QStringLiteral("职能部门类别"), QStringLiteral("部门类别名称"),
                                                          Combo13->currentText(), QStringLiteral("部门类别代号"));
            if (!categoryCode)
                return;
            if (categoryCode->isEmpty())
                return refuse(CategoryNotFound(Combo13), program, Combo13);
            // Validation passed but no source is selected: nothing is written.
            if (source <= 0)
                return;

            // The panel is hidden before the writes. It is shown again only if the lapsed or
            // duplicate outcome needs the user's texts.
            Frame10->hide();
            const QString stamp = StampText();
            const QString op = StampOperator();
            try {
                Db::Transaction t;
                // The source is the selected system as stored, read where the copy is written.
                const auto sourceRows =
                    Db::Query(QStringLiteral("SELECT * FROM 预算体系索引") + Db::LockHint() + QStringLiteral(" WHERE ID = ?"), {source});
                // The source was deleted since it was chosen. No row was written yet, and the
                // transaction ends uncommitted.
                if (sourceRows.isEmpty()) {
                    sourceGone = true;
                    return;
                }
                // The category ended or deleted at another console since the list was read.
                if (lapsed = LapsedRowRefusal(QStringLiteral("预算体系索引"), {{QStringLiteral("部门类别代号"), *categoryCode}});
                    !lapsed.isEmpty())
                    return;
                const Db::Row& src = sourceRows.first();
                // Type, control and remark are taken from the source and stored as NULL when blank
                // after trimming.
                type = Db::Text(src, QStringLiteral("预算类型")).trimmed();
                control = Db::Text(src, QStringLiteral("预算控制")).trimmed();
                remark = Db::Text(src, QStringLiteral("备注")).trimmed();
                const QVariant parallel = src.value(QStringLiteral("平行审批"));
                // Normalised the same way as in FillSystemGrid: NULL or 0 gives 0, any other
                // number gives 1.
                const int parallelFlag = !parallel.isNull() && parallel.toInt() != 0 ? 1 : 0;
                newId = Db::Insert(QStringLiteral("INSERT INTO 预算体系索引 (体系编号, 体系名称, 预算计划字, 部门类别代号, 预算类型, 预算控制, 备注, "
                                                  "起始日期, 平行审批, updatedate, czydh) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                   {code, name, planWord, *categoryCode, type.isEmpty() ? Db::Null() : QVariant(type),
                                    control.isEmpty() ? Db::Null() : QVariant(control), remark.isEmpty() ? Db::Null() : QVariant(remark),
                                    Db::DateValue(*startDate), parallelFlag, stamp, op},
                                   QStringLiteral("ID"));
                storedParallel = parallelFlag;
                // The subjects, their formulas and the audit steps are copied inside the
                // database: three statements however large the system. A copied subject's
                // order is its place in the source's stored order, which also pairs it with
                // the source subject whose first formula it takes.
                Db::Exec(QStringLiteral("INSERT INTO 预算体系明细表 (体系ID, 明细科目代号, 科目名称, 是否有公式, 数据来源, 对应数据名称, 对应数据代号, "
                                        "月度预算输入方式, 备注, 起始日期, 终止日期, updatedate, czydh, 序) "
                                        "SELECT ?, NULLIF(明细科目代号, ''), NULLIF(LTRIM(RTRIM(科目名称)), ''), "
                                        "CASE WHEN 是否有公式 <> 0 THEN 1 ELSE 0 END, NULLIF(数据来源, ''), NULLIF(对应数据名称, ''), "
                                        "NULLIF(对应数据代号, ''), NULLIF(月度预算输入方式, ''), NULLIF(备注, ''), 起始日期, NULL, ?, ?, "
                                        "ROW_NUMBER() OVER (ORDER BY 序, ID) "
                                        "FROM 预算体系明细表 WHERE 体系ID = ? AND 终止日期 IS NULL"),
                         {newId, stamp, op, source});
                // Ranks the source's current subjects the same way. It joins rank k to the copy
                // with 序 = k and inserts only the formula with the smallest ID of each subject
                // whose flag is set.
                Db::Exec(QStringLiteral("INSERT INTO 公式表 (体系明细ID, 公式, 起始日期, updatedate, czydh) "
                                        "SELECT n.ID, f.公式, f.起始日期, ?, ? "
                                        "FROM (SELECT ID, 是否有公式, ROW_NUMBER() OVER (ORDER BY 序, ID) AS k "
                                        "FROM 预算体系明细表 WHERE 体系ID = ? AND 终止日期 IS NULL) o "
                                        "INNER JOIN 预算体系明细表 n ON n.体系ID = ? AND n.序 = o.k "
                                        "INNER JOIN 公式表 f ON f.ID = (SELECT MIN(ID) FROM 公式表 WHERE 体系明细ID = o.ID) "
                                        "WHERE o.是否有公式 <> 0"),
                         {stamp, op, source, newId});
                // Every audit step of the source is copied under the new system ID, in the
                // source's ID order.
                Db::Exec(QStringLiteral("INSERT INTO 预算审核路径设置 (体系ID, 环节序号, 部门编号, 岗位编号, 起始日期, 备注, updatedate, czydh) "
                                        "SELECT ?, 环节序号, 部门编号, 岗位编号, 起始日期, 备注, ?, ? FROM 预算审核路径设置 "
                                        "WHERE 体系ID = ? ORDER BY ID"),
                         {newId, stamp, op, source});
                t.commit();
                // The start is recorded only after the commit, so the list row below shows it only
                // for a stored copy.
                storedStart = Db::DateValue(*startDate);
            } catch (const AppError& e) {
                // Any other error is rethrown to Guard. The transaction goes out of scope without
                // a commit either way.
                if (!Db::IsDuplicateKey(e))
                    throw;
                newId = 0;
                duplicate = true;
            }
        },
        ErrorWording::TextOnly, program);
    QApplication::processEvents();
    if (sourceGone)
        return systemGone();
    if (!lapsed.isEmpty()) {
        // The panel keeps the texts for another category.
        Frame10->show();
        Frame10->raise();
        Refuse(Combo13, lapsed, vb::vbInformation, QStringLiteral("系统提示"));
        return;
    }
    if (duplicate) {
        // Another administrator stored the code or the name meanwhile: the panel keeps the texts.
        Frame10->show();
        Frame10->raise();
        return refuseSystemDuplicate(code, 0, Text1[7], Text1[6]);
    }
    // Guard reported an error, or a check refused the input and left newId at 0.
    if (!done || newId <= 0)
        return;
    // The list shows the copy once it is stored.
    const int row = AppendRow(MSFlexGrid1);
    // The category cell takes the text after the first blank, for example "A1 Sales" gives
    // "Sales". A text without a blank is used whole.
    const qsizetype blank = category.indexOf(QLatin1Char(' '));
    const QStringList cells = {QString::number(row), code, name, planWord, blank < 0 ? category : category.mid(blank + 1),
                               type, control, DateCellText(storedStart), QString(), remark, QString(), QString(),
                               storedParallel.toString(), QString::number(newId)};
    for (int c = 0; c < cells.size(); ++c)
        MSFlexGrid1->setTextMatrix(row, c, cells[c]);
    // Columns 0 to 8 are widened to the new row.
    WidenColumnsToRow(MSFlexGrid1, row, 0, 8, this);
    // The source stays the system shown, and its row the one highlighted.
    const int shown = systemRowOf(SelectedSystemId);
    if (shown > 0)
        HighlightRow(MSFlexGrid1, shown);
    else
        ShowNoRow(MSFlexGrid1);
}
