// The adjustment tab: adjustment approval paths and their steps.
#include "budget/BudgetWidgets.h"
#include "budget/DateText.h"
#include "budget/Frm预算计划体系设置.h"
#include "common/StoredReferences.h"
#include "budget/frm预算调整科目类别设置.h"
#include "common/CodeNameText.h"
#include "common/GridColumns.h"
#include "common/References.h"
#include "common/StepNumbering.h"
#include "common/StepPost.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Values.h"
#include "platform/widgets/NewRecord.h"

#include <optional>

using namespace budgetui;

namespace {
// Columns of the path list MSFlexGrid6. A row holds the display number, code, name, upper and
// lower limits, category, set date, end date and remark, with the stored ID in kPathId (9).
// RowOfId and showAdjustmentPath find and read paths by that ID.
constexpr int kCode = 1, kName = 2, kUpper = 3, kLower = 4, kCategory = 5, kSetDate = 6, kEndDate = 7, kRemark = 8,
              kPathId = 9;
// Only the department and post names have fixed step-list columns. The department code, post code
// and step ID are read as Cols()-3, Cols()-2 and Cols()-1, so with six columns they sit at 3, 4
// and 5, matching the cells showAdjustmentPath writes.
constexpr int kStepDept = 1, kStepPost = 2;
// These captions also hold state. adjustmentAdding and stepAdding compare a button's text with
// kCancel, so changing either string changes the tab's modes.
const QString kNew = QStringLiteral("新增");
const QString kCancel = QStringLiteral("取消");
const QString kAllSubjects = QStringLiteral("全部科目");
// The category a path names: "全部科目" is every category, no record.
QVariant adjustmentCategory(const QString& text) { return text == kAllSubjects ? QVariant() : QVariant(text); }

// The tab's messages come in plain boxes: no icon, the program's title.
void Say(const QString& text) { MsgBox(text, vb::vbOKOnly); }
// Only a vbYes answer counts as consent; every other return of AskBeforeLoss is a no.
bool Ask(const QString& text) { return AskBeforeLoss(text) == vb::vbYes; }
const QString kChoosePath = QStringLiteral("请先选择审批路径");
const QString kChooseStep = QStringLiteral("请先选择审批环节");

// The numbering object is built once, on first call, as a function-local static. SaveAdd_LuJing
// draws step numbers from it and Delete_LuJing closes gaps with it, in 审批序号 of 预算调整审批路径.
const StepNumbering& AdjustmentNumbers()
{
    static const StepNumbering numbering(QStringLiteral("预算调整审批路径"), QStringLiteral("审批序号"));
    return numbering;
}

// Amount shows a limit with two decimals (1500 gives "1500.00") and null as empty. Opt stores an
// empty remark as a database null rather than an empty string.
QString Amount(const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2); }
QVariant Opt(const QString& text) { return text.isEmpty() ? Db::Null() : QVariant(text); }

}  // namespace

// Every grid, tree and button handler runs inside Guard with ErrorWording::TextOnly, so the
// handlers below can throw and share one way of reporting.
void Frm预算计划体系设置::wireAdjustmentTab()
{
    // The handler is taken as a std::function so the array buttons can capture their index i.
    const auto guarded = [this](QAbstractButton* b, std::function<void()> handler) {
        connect(b, &QAbstractButton::clicked, this, [handler] { Guard(handler, ErrorWording::TextOnly); });
    };
    connect(MSFlexGrid6, &FlexGrid::Click, this, [this] { Guard([&] { ShowAdjustmentPathRow(); }, ErrorWording::TextOnly); });
    connect(MSFlexGrid5, &FlexGrid::Click, this, [this] { Guard([&] { MSFlexGrid5_Click(); }, ErrorWording::TextOnly); });
    // A new path or step being typed is not thrown away by the keys in its list.
    HoldRowsWhileNew(MSFlexGrid6, [this] { return adjustmentAdding(); });
    HoldRowsWhileNew(MSFlexGrid5, [this] { return stepAdding(); });
    // Command20[0..3] are new/cancel, save, end and delete of a path. Command25[0..2] are
    // new/cancel, save and delete of a step, as dispatched in Command20_Click and Command25_Click.
    guarded(Command19, [this] { Command19_Click(); });
    for (int i = 0; i < 4; ++i)
        guarded(Command20[i], [this, i] { Command20_Click(i); });
    for (int i = 0; i < 3; ++i)
        guarded(Command25[i], [this, i] { Command25_Click(i); });
    guarded(Command22, [this] { Command22_Click(); });
    // A click shows a department with its posts; a double click only hides the tree and returns
    // focus to the department box.
    connect(TreeView1, &TreeView::NodeClick, this, [this](Node* n) { Guard([&] { TreeView1_NodeClick(n); }, ErrorWording::TextOnly); });
    connect(TreeView1, &TreeView::NodeDblClick, this, [this](Node*) { Guard([&] { TreeView1_DblClick(); }, ErrorWording::TextOnly); });
    // Called once at wiring so the buttons start in the state the current selection allows.
    updateAdjustmentButtons();
}

// The adding modes live in the captions. kCancel on the first button means a new path or step is
// being typed, and a save then adds instead of changing.
bool Frm预算计划体系设置::adjustmentAdding() const { return Command20[0]->text() == kCancel; }
bool Frm预算计划体系设置::stepAdding() const { return Command25[0]->text() == kCancel; }

// Buttons that need a system, a path or a step stay disabled until there is one.
void Frm预算计划体系设置::updateAdjustmentButtons()
{
    // A system counts only with its ID and its code in Text2[14], because paths are read and
    // stored by that code (体系编号).
    const bool system = SelectedSystemId > 0 && !Text2[14]->text().isEmpty();
    // A path counts as shown only outside an add, so end, delete and the step buttons stay off
    // while a new path is typed.
    const bool path = system && shownPathId_ > 0 && !adjustmentAdding();
    Command20[0]->setEnabled(system);
    // Save is on while adding, or while a stored path is shown.
    Command20[1]->setEnabled(system && (adjustmentAdding() || path));
    Command20[2]->setEnabled(path);
    Command20[3]->setEnabled(path);
    Command19->setEnabled(true);
    Command25[0]->setEnabled(path);
    Command25[1]->setEnabled(path);
    // Step delete needs a listed step (rows beyond the header) and no step being added.
    Command25[2]->setEnabled(path && !stepAdding() && MSFlexGrid5->Rows() > 1);
    Command22->setEnabled(path);
}

void Frm预算计划体系设置::DataToCombo15()
{
    // Categories are listed in ID order after kAllSubjects, so index 0 is always "全部科目".
    const auto rows = Db::Query(QStringLiteral("Select * From 预算调整科目类别 ") + QStringLiteral("ORDER BY ID"));
    QStringList items{kAllSubjects};
    for (const Db::Row& r : rows)
        items << Db::Text(r, QStringLiteral("科目类别"));
    Combo15->clear();
    Combo15->addItems(items);
    // No category is chosen until a path selects one; SaveAdd and SaveEdit refuse index -1.
    Combo15->setCurrentIndex(-1);
}

void Frm预算计划体系设置::Command19_Click()
{
    // The window deletes itself on close. The categories are read again after the modal call
    // returns, so changes made there show in Combo15.
    auto* window = new frm预算调整科目类别设置;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Load();
    ShowModal(window);
    DataToCombo15();
}

void Frm预算计划体系设置::emptyStepEditor()
{
    // A shownStepId_ of 0 means no step is shown. The Tag holds the department code; clearing it
    // makes stepInputReady refuse until a department is picked from the tree.
    shownStepId_ = 0;
    Text8[0]->setText(QStringLiteral("1"));
    Text8[1]->clear();
    Text8[1]->setProperty("Tag", QString());
    Combo16->clear();
}

void Frm预算计划体系设置::FillGrid6()
{
    // Read before the list changes: a read that fails leaves it as it was.
    const auto rows = Db::Query(QStringLiteral("Select * From 预算调整审批路径设置 Where 体系编号=?") + QStringLiteral(" ORDER BY ID"),
                                {Text2[14]->text()});
    // State is cleared only after the read succeeded.
    shownPathId_ = 0;
    CutToHeader(MSFlexGrid6);
    MSFlexGrid6->setRows(int(rows.size()) + 1);
    int r = 0;
    for (const Db::Row& row : rows) {
        ++r;
        const QStringList cells = {QString::number(r),
                                   Db::Text(row, QStringLiteral("审批路径编号")),
                                   Db::Text(row, QStringLiteral("审批路径名称")),
                                   Amount(row.value(QStringLiteral("上限"))),
                                   Amount(row.value(QStringLiteral("下限"))),
                                   Db::Text(row, QStringLiteral("科目类别")),
                                   DateCellText(row.value(QStringLiteral("设置日期"))),
                                   DateCellText(row.value(QStringLiteral("终止日期"))),
                                   Db::Text(row, QStringLiteral("说明")),
                                   Db::Text(row, QStringLiteral("ID"))};
        for (int c = 0; c < cells.size(); ++c)
            MSFlexGrid6->setTextMatrix(r, c, cells[c]);
        // Columns 0 to 6 are widened to fit this row's text.
        WidenColumnsToRow(MSFlexGrid6, r, 0, 6, this);
    }
    // With no path, the first button takes kCancel, so the next save runs SaveAdd for the system's
    // first path.
    if (r == 0) {
        // The system has no path yet: the boxes are ready for its first, not another system's.
        Command20[0]->setText(kCancel);
        CutToHeader(MSFlexGrid5);
        emptyStepEditor();
        Text7[0]->clear();
        Text7[0]->setReadOnly(false);
        Text7[1]->clear();
        Text7[2]->setText(QStringLiteral("0"));
        Text7[3]->setText(QStringLiteral("0"));
        Text7[4]->clear();
        Combo15->setCurrentIndex(-1);
        updateAdjustmentButtons();
        return;
    }
    // The first path and its steps are shown by default.
    MSFlexGrid6->setRow(1);
    ShowAdjustmentPathRow();
    HighlightRow(MSFlexGrid6, MSFlexGrid6->Row());
}

void Frm预算计划体系设置::ShowAdjustmentPathRow()
{
    const int row = MSFlexGrid6->Row();
    // The header row, or a row without an ID, shows nothing.
    if (MSFlexGrid6->Rows() < 2 || row < 1 || MSFlexGrid6->TextMatrix(row, kPathId).isEmpty())
        return;
    // The path's steps are read before anything changes: a read that fails leaves the tab
    // on the path it showed, highlighted again, with its steps.
    QVector<Db::Row> steps;
    try {
        steps = Db::Query(
            QStringLiteral("SELECT 预算调整审批路径.部门编号, 预算调整审批路径.岗位编号, 预算调整审批路径.审批序号, ") +
                QStringLiteral(" 岗位信息new.岗位名称, 职能部门new.职能部门名称, 预算调整审批路径.审批路径编号,预算调整审批路径.ID") +
                // Joined from the left: a step whose department or post is gone is listed,
                // marked, for its delete.
                QStringLiteral(" FROM 预算调整审批路径 LEFT JOIN 职能部门new ON 预算调整审批路径.部门编号 = 职能部门new.职能部门编号") +
                QStringLiteral(" LEFT JOIN 岗位信息new ON 预算调整审批路径.岗位编号 = 岗位信息new.岗位代号") +
                QStringLiteral(" WHERE     (预算调整审批路径.审批路径编号 = ?)") +
                QStringLiteral(" ORDER BY 预算调整审批路径.审批序号, 预算调整审批路径.ID"),
            {MSFlexGrid6->TextMatrix(row, kCode)});
    } catch (...) {
        // shownPathId_ still names the previous path here, because showAdjustmentPath has not run.
        // Its row is highlighted again, or none is, before the error goes on to Guard.
        const int shown = RowOfId(MSFlexGrid6, kPathId, shownPathId_);
        if (shownPathId_ > 0 && shown > 0)
            HighlightRow(MSFlexGrid6, shown);
        else
            ShowNoRow(MSFlexGrid6);
        throw;
    }
    showAdjustmentPath(row, steps);
}

void Frm预算计划体系设置::showAdjustmentPath(int row, const QVector<Db::Row>& steps)
{
    // The code box is read-only for a stored path, since steps are linked to it by code and
    // SaveEdit never changes it.
    shownPathId_ = MSFlexGrid6->TextMatrix(row, kPathId).toLongLong();
    Text7[0]->setReadOnly(true);
    Text7[0]->setText(MSFlexGrid6->TextMatrix(row, kCode));
    Text7[1]->setText(MSFlexGrid6->TextMatrix(row, kName));
    Text7[2]->setText(MSFlexGrid6->TextMatrix(row, kUpper));
    Text7[3]->setText(MSFlexGrid6->TextMatrix(row, kLower));
    Text7[4]->setText(MSFlexGrid6->TextMatrix(row, kRemark));
    // A category no longer listed shows as none, never as the previous path's.
    Combo15->setCurrentIndex(
        Combo15->findText(MSFlexGrid6->TextMatrix(row, kCategory), Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Showing a stored path ends any path add.
    Command20[0]->setText(kNew);
    HighlightRow(MSFlexGrid6, row);

    // Steps get display numbers 1, 2, … in the order 审批序号 then ID; the stored number itself is not
    // shown.
    CutToHeader(MSFlexGrid5);
    MSFlexGrid5->setRows(int(steps.size()) + 1);
    int r = 0;
    for (const Db::Row& s : steps) {
        ++r;
        // NameOrGone fills the names, which can be missing through the LEFT JOIN; the codes and
        // the ID follow in the last three columns.
        const QStringList cells = {QString::number(r), NameOrGone(s, QStringLiteral("职能部门名称"), QStringLiteral("部门编号")),
                                   NameOrGone(s, QStringLiteral("岗位名称"), QStringLiteral("岗位编号")), Db::Text(s, QStringLiteral("部门编号")),
                                   Db::Text(s, QStringLiteral("岗位编号")), Db::Text(s, QStringLiteral("ID"))};
        for (int c = 0; c < cells.size(); ++c)
            MSFlexGrid5->setTextMatrix(r, c, cells[c]);
        WidenColumnsToRow(MSFlexGrid5, r, 0, 2, this);
    }
    // A path with no steps starts in step adding mode, so the first step save adds.
    if (r == 0) {
        Command25[0]->setText(kCancel);
        emptyStepEditor();
    } else {
        // Otherwise the first step is shown in the editor.
        MSFlexGrid5->setRow(1);
        MSFlexGrid5_Click();
    }
    updateAdjustmentButtons();
}

void Frm预算计划体系设置::Command20_Click(int index)
{
    switch (index) {
    case 0:
        if (SelectedSystemId <= 0)
            return;
        // Case 0 toggles: kNew starts an add with empty boxes and zero limits; kCancel goes back
        // to the shown path.
        if (Command20[0]->text() == kNew) {
            Command20[0]->setText(kCancel);
            Text7[0]->clear();
            Text7[0]->setReadOnly(false);
            Text7[1]->clear();
            Text7[2]->setText(QStringLiteral("0"));
            Text7[3]->setText(QStringLiteral("0"));
            Text7[4]->clear();
            // The boxes show no stored path now.
            ShowNoRow(MSFlexGrid6);
            Text7[0]->setFocus();
        } else {
            Command20[0]->setText(kNew);
            // Cancel looks the shown path up by ID and reads its steps again. If that path is no
            // longer listed, the typed boxes stay but the add still ends.
            const int shown = RowOfId(MSFlexGrid6, kPathId, shownPathId_);
            if (shown > 0) {
                MSFlexGrid6->setRow(shown);
                ShowAdjustmentPathRow();
            }
        }
        updateAdjustmentButtons();
        return;
    case 1:
        // The caption decides whether a save adds a path or changes the shown one.
        if (adjustmentAdding())
            SaveAdd();
        else
            SaveEdit();
        updateAdjustmentButtons();
        return;
    case 2:
        OverSteup();
        return;
    case 3:
        DeleteSetup();
        updateAdjustmentButtons();
        return;
    }
}

// The two limits as numbers; false (after a message) when one is no number.
bool Frm预算计划体系设置::readLimits(double& upper, double& lower)
{
    // Each limit must pass ParseNumber and then BoxNumber. The out parameters are written only
    // when both boxes pass; for example "abc" in the upper box is refused before the lower is
    // read.
    const auto u = ParseNumber(Text7[2]->text());
    if (!u) {
        Refuse(Text7[2], QStringLiteral("利润调整额上限必须是数字"));
        return false;
    }
    const auto l = ParseNumber(Text7[3]->text());
    if (!l) {
        Refuse(Text7[3], QStringLiteral("利润调整额下限必须是数字"));
        return false;
    }
    for (QLineEdit* box : {Text7[2], Text7[3]})
        if (!BoxNumber(box)) {
            Refuse(box, RefusalOf(box));
            return false;
        }
    upper = *u;
    lower = *l;
    return true;
}

void Frm预算计划体系设置::SaveAdd()
{
    if (SelectedSystemId <= 0)
        return;
    // The code is trimmed before checking, so a code of only blanks is refused as empty.
    const QString code = TrimCode(Text7[0]->text());
    if (code.isEmpty()) {
        Refuse(Text7[0], QStringLiteral("请输入审批路径编号"));
        return;
    }
    // A name loses the blanks around it; the box shows it as it is stored.
    Text7[1]->setText(TrimName(Text7[1]->text()));
    if (Text7[1]->text().isEmpty()) {
        Refuse(Text7[1], QStringLiteral("请输入审批路径名称"));
        return;
    }
    // The category must be a list item; index -1 is refused.
    if (Combo15->currentIndex() < 0) {
        Refuse(Combo15, QStringLiteral("请输入调整科目类别"));
        return;
    }
    double upper = 0, lower = 0;
    if (!readLimits(upper, lower))
        return;
    // This check is made before the transaction. The duplicate-key catch below covers a code
    // stored between it and the insert.
    if (KeyTaken(QStringLiteral("预算调整审批路径设置"), QStringLiteral("审批路径编号"), code)) {
        Refuse(Text7[0], code + QStringLiteral(" 已经存在，请输入新的路径编号"));
        return;
    }
    const QDate today = QDate::currentDate();
    qint64 id = 0;
    bool systemThere = false;
    try {
        // The path is stored only while its system is.
        Db::Transaction t;
        // The system must still exist with both its ID and its code, read with the lock hint
        // inside the transaction.
        systemThere = Db::Exists(QStringLiteral("SELECT 1 FROM 预算体系索引") + Db::LockHint() + QStringLiteral(" WHERE ID = ? AND 体系编号 = ?"),
                                 {SelectedSystemId, Text2[14]->text()});
        // Nor while the system or the category is ended or deleted at another console.
        if (systemThere)
            if (const QString lapsed = LapsedRowRefusal(QStringLiteral("预算调整审批路径设置"),
                                                        {{QStringLiteral("体系编号"), Text2[14]->text()},
                                                         {QStringLiteral("科目类别"), adjustmentCategory(Combo15->currentText())}});
                !lapsed.isEmpty()) {
                Refuse(Combo15, lapsed);
                // Returning here leaves the block before commit.
                return;
            }
        if (systemThere) {
            // The remark goes through Opt, the set date is today and the end date is left out; the
            // new ID is returned.
            id = Db::Insert(
                QStringLiteral("INSERT INTO 预算调整审批路径设置 (审批路径编号, 审批路径名称, 上限, 下限, 说明, 设置日期, 体系编号, 科目类别) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {code, Text7[1]->text(), upper, lower, Opt(Text7[4]->text()), Db::DateValue(today), Text2[14]->text(),
                 Combo15->currentText()},
                QStringLiteral("ID"));
            t.commit();
        }
    } catch (const AppError& e) {
        // Only duplicate-key errors are handled here; every other error is rethrown to Guard.
        if (!Db::IsDuplicateKey(e))
            throw;
        // Another administrator stored the code meanwhile; what was typed stays.
        Refuse(Text7[0], code + QStringLiteral(" 已经存在，请输入新的路径编号"));
        return;
    }
    // A system not found under the lock ends in systemGone.
    if (!systemThere)
        return systemGone();
    const int row = AppendRow(MSFlexGrid6);
    // The cells follow FillGrid6's column order. The end date is empty and the set date is today,
    // written as yyyy-MM-dd.
    const QStringList cells = {QString::number(row), code, Text7[1]->text(), Amount(upper), Amount(lower),
                               Combo15->currentText(), today.toString(QStringLiteral("yyyy-MM-dd")), QString(),
                               Text7[4]->text(), QString::number(id)};
    for (int c = 0; c < cells.size(); ++c)
        MSFlexGrid6->setTextMatrix(row, c, cells[c]);
    WidenColumnsToRow(MSFlexGrid6, row, 0, 6, this);
    Command20[0]->setText(kNew);
    // The new path is the one shown, so its steps (none yet: nothing to read) are the ones edited.
    MSFlexGrid6->setRow(row);
    // Passing no steps puts the new path in step adding mode through showAdjustmentPath.
    showAdjustmentPath(row, {});
}

void Frm预算计划体系设置::SaveEdit()
{
    // The row is found by ID, not by the grid's current row, so clicks in the list while editing
    // don't change which path is saved.
    const int row = RowOfId(MSFlexGrid6, kPathId, shownPathId_);
    if (row < 1)
        return Say(kChoosePath);
    // A name loses the blanks around it; the box shows it as it is stored.
    Text7[1]->setText(TrimName(Text7[1]->text()));
    if (Text7[1]->text().isEmpty()) {
        Refuse(Text7[1], QStringLiteral("请输入审批路径名称"));
        return;
    }
    if (Combo15->currentIndex() < 0) {
        Refuse(Combo15, QStringLiteral("请输入调整科目类别"));
        return;
    }
    double upper = 0, lower = 0;
    if (!readLimits(upper, lower))
        return;
    // A category deleted at another console since the list was read; the one the path holds
    // already stays.
    std::optional<Db::Transaction> t(std::in_place);
    // The path's own ID is passed, so the category it already holds is not refused.
    if (const QString lapsed = LapsedRowRefusal(QStringLiteral("预算调整审批路径设置"), {{QStringLiteral("科目类别"), adjustmentCategory(Combo15->currentText())}},
                                                QStringLiteral("ID"), shownPathId_);
        !lapsed.isEmpty()) {
        t.reset();
        Refuse(Combo15, lapsed);
        return;
    }
    // No row updated means the path was deleted elsewhere; the list is read again.
    if (Db::Exec(QStringLiteral("UPDATE 预算调整审批路径设置 SET 审批路径名称 = ?, 上限 = ?, 下限 = ?, 说明 = ?, 科目类别 = ? WHERE ID = ?"),
                 {Text7[1]->text(), upper, lower, Opt(Text7[4]->text()), Combo15->currentText(), shownPathId_}) == 0) {
        t.reset();
        return adjustmentPathGone();
    }
    t->commit();
    t.reset();
    MSFlexGrid6->setTextMatrix(row, kName, Text7[1]->text());
    MSFlexGrid6->setTextMatrix(row, kUpper, Amount(upper));
    MSFlexGrid6->setTextMatrix(row, kLower, Amount(lower));
    MSFlexGrid6->setTextMatrix(row, kCategory, Combo15->currentText());
    MSFlexGrid6->setTextMatrix(row, kRemark, Text7[4]->text());
    WidenColumnsToRow(MSFlexGrid6, row, 0, 6, this);
    // The limits as stored, as the path is shown when chosen (full-width digits half-width).
    Text7[2]->setText(Amount(upper));
    Text7[3]->setText(Amount(lower));
}

void Frm预算计划体系设置::OverSteup()
{
    const int row = RowOfId(MSFlexGrid6, kPathId, shownPathId_);
    if (row < 1)
        return Say(kChoosePath);
    const QString code = MSFlexGrid6->TextMatrix(row, kCode);
    if (!Ask(QStringLiteral("确认要终止") + code + QStringLiteral("号审批路径设置？")))
        return;
    const QDate today = QDate::currentDate();
    // The end date is set by path code, to today. The path stays listed; only its end-date cell
    // changes.
    if (Db::Exec(QStringLiteral("Update  预算调整审批路径设置 ") + QStringLiteral(" Set 终止日期=?") + QStringLiteral(" Where 审批路径编号=?"),
                 {Db::DateValue(today), code}) == 0)
        return adjustmentPathGone();
    MSFlexGrid6->setTextMatrix(row, kEndDate, today.toString(QStringLiteral("yyyy-MM-dd")));
}

void Frm预算计划体系设置::DeleteSetup()
{
    const int row = RowOfId(MSFlexGrid6, kPathId, shownPathId_);
    if (row < 1)
        return Say(kChoosePath);
    const QString code = MSFlexGrid6->TextMatrix(row, kCode);
    if (!Ask(QStringLiteral("确认要删除") + code + QStringLiteral("号审批路径设置？")))
        return;
    // The path goes with its steps, so a later path with the same code starts empty.
    const Outcome out = DeleteRecord(Record::AdjustmentPath, {code}, [&] {
        return Db::Exec(QStringLiteral("Delete From 预算调整审批路径设置 Where 审批路径编号=?"), {code});
    });
    // A path still named elsewhere is reported and the list is left unchanged.
    if (!out.places.isEmpty())
        return Say(StillNamedMessage(QStringLiteral("该审批路径"), out.places));
    if (out.rows == 0)
        return adjustmentPathGone();
    shownPathId_ = 0;
    // With other paths left, the row goes, the rest are renumbered from 1, and the boxes are
    // emptied.
    if (MSFlexGrid6->Rows() > 2) {
        MSFlexGrid6->RemoveItem(row);
        for (int r = 1; r < MSFlexGrid6->Rows(); ++r)
            MSFlexGrid6->setTextMatrix(r, 0, QString::number(r));
        // The deleted path leaves the boxes; the next is shown when its steps can be read,
        // and otherwise none is.
        CutToHeader(MSFlexGrid5);
        emptyStepEditor();
        for (QLineEdit* box : Text7)
            box->clear();
        Text7[2]->setText(QStringLiteral("0"));
        Text7[3]->setText(QStringLiteral("0"));
        Combo15->setCurrentIndex(-1);
        MSFlexGrid6->setRow(qMin(row, MSFlexGrid6->Rows() - 1));
        // The deletion is already stored, so an AppError while reading the next path's steps is
        // swallowed and simply leaves nothing shown.
        try {
            ShowAdjustmentPathRow();
        } catch (const AppError&) {
        }
        return;
    }
    // The last path was deleted: the tab enters path adding mode, as FillGrid6 does for a system
    // with no path.
    CutToHeader(MSFlexGrid6);
    CutToHeader(MSFlexGrid5);
    emptyStepEditor();
    Command20[0]->setText(kCancel);
    Text7[0]->clear();
    Text7[0]->setReadOnly(false);
    Text7[1]->clear();
    Text7[2]->setText(QStringLiteral("0"));
    Text7[3]->setText(QStringLiteral("0"));
    Text7[4]->clear();
    Text7[0]->setFocus();
}

// ---------------------------------------------------------------------------
// The steps of the shown path
// ---------------------------------------------------------------------------

void Frm预算计划体系设置::Command22_Click()
{
    // The button toggles the tree; nothing more happens when it hides it.
    TreeView1->setVisible(!TreeView1->isVisible());
    if (!TreeView1->isVisible())
        return;
    TreeView1->raise();
    // The department is looked up by the name text in Text8[1], since that is the text the box
    // holds.
    const QString text = Text8[1]->text();
    // The step's department is built where it still waits.
    if (!text.trimmed().isEmpty())
        if (Node* n = departments.DepartmentNodeOfText(TreeView1, text))
            TreeView1->setSelectedItem(n);
    TreeView1->setFocus();
}

QStringList Frm预算计划体系设置::postItems(const QString& departmentCode) const
{
    // Only posts with no end date, of that department, ordered by post code.
    const auto rows = Db::Query(QStringLiteral("SELECT DISTINCT A.* FROM 岗位信息new A INNER JOIN 职能部门new B") +
                                    QStringLiteral(" ON A.职能部门代号 = B.职能部门编号") +
                                    QStringLiteral(" WHERE B.职能部门编号 = ? AND A.终止日期 IS NULL ORDER BY A.岗位代号"),
                                {departmentCode});
    QStringList items;
    for (const Db::Row& r : rows)
        items << CodeNameText(Db::Text(r, QStringLiteral("岗位代号")), Db::Text(r, QStringLiteral("岗位名称")));
    return items;
}

void Frm预算计划体系设置::showDepartment(Node* node, const QStringList& posts)
{
    Text8[1]->setText(node->text(0));
    // The box shows the node text and the Tag gets the department code; stepInputReady needs both.
    Text8[1]->setProperty("Tag", departments.DepartmentCode(node));
    Combo16->clear();
    Combo16->addItems(posts);
    Combo16->setCurrentIndex(-1);
}

void Frm预算计划体系设置::TreeView1_NodeClick(Node* node)
{
    // A click on no node changes nothing.
    if (!node)
        return;
    // Read first: a department is shown only with its own posts.
    showDepartment(node, postItems(departments.DepartmentCode(node)));
}

void Frm预算计划体系设置::TreeView1_DblClick()
{
    TreeView1->hide();
    Text8[1]->setFocus();
}

void Frm预算计划体系设置::MSFlexGrid5_Click()
{
    const int row = MSFlexGrid5->Row();
    if (MSFlexGrid5->Rows() < 2 || row < 1)
        return;
    const int cols = MSFlexGrid5->Cols();
    // The department code comes from the step's Cols()-3 cell; a tree node key is "$" plus that
    // code, for example "$D01".
    const QString dept = MSFlexGrid5->TextMatrix(row, cols - 3);
    Node* node = TreeView1->NodeByKey(QStringLiteral("$") + dept);
    // The step's department's posts are read before anything changes: a read that fails
    // leaves the editor on the step it showed, highlighted again (or on none).
    QStringList posts;
    // Without a node, nothing is read and the post list ends up empty.
    if (node) {
        try {
            posts = postItems(departments.DepartmentCode(node));
        } catch (...) {
            // The previous step is found by shownStepId_, which is not yet changed, and
            // highlighted again; otherwise the editor is emptied.
            const int shown = RowOfId(MSFlexGrid5, cols - 1, shownStepId_);
            if (shownStepId_ > 0 && shown > 0) {
                HighlightRow(MSFlexGrid5, shown);
            } else {
                ShowNoRow(MSFlexGrid5);
                emptyStepEditor();
            }
            updateAdjustmentButtons();
            throw;
        }
    }
    // The editor changes only after the post read succeeded. Text8[0] shows the display number,
    // not the stored one.
    shownStepId_ = MSFlexGrid5->TextMatrix(row, cols - 1).toLongLong();
    Text8[0]->setText(QString::number(row));
    Text8[1]->setText(MSFlexGrid5->TextMatrix(row, kStepDept));
    Text8[1]->setProperty("Tag", dept);
    if (node) {
        TreeView1->setSelectedItem(node);
        showDepartment(node, posts);
    } else {
        // A department outside the tree offers no posts of another department.
        Combo16->clear();
    }
    // A post ended, moved or outside the tree gives -1, so none is chosen and a save is refused
    // until one is picked.
    const int post = Combo16->findText(CodeNameText(MSFlexGrid5->TextMatrix(row, cols - 2), MSFlexGrid5->TextMatrix(row, kStepPost)),
                                       Qt::MatchExactly | Qt::MatchCaseSensitive);
    Combo16->setCurrentIndex(post);
    HighlightRow(MSFlexGrid5, row);
    Command25[0]->setText(kNew);
    updateAdjustmentButtons();
}

void Frm预算计划体系设置::Command25_Click(int index)
{
    // Every step action needs a shown path.
    if (shownPathId_ <= 0)
        return;
    switch (index) {
    case 0:
        if (Command25[0]->text() == kNew) {
            Command25[0]->setText(kCancel);
            // A provisional number: the one stored is drawn when the step is.
            Text8[0]->setText(QString::number(MSFlexGrid5->Rows()));
            Text8[1]->clear();
            Text8[1]->setProperty("Tag", QString());
            Combo16->setCurrentIndex(-1);
            ShowNoRow(MSFlexGrid5);
        } else {
            // Cancel goes back to the step shown before, if it is still listed.
            const int shown = RowOfId(MSFlexGrid5, MSFlexGrid5->Cols() - 1, shownStepId_);
            if (shown > 0) {
                MSFlexGrid5->setRow(shown);
                MSFlexGrid5_Click();
            }
        }
        break;
    case 1:
        if (stepAdding())
            SaveAdd_LuJing();
        else
            SaveEdit_LuJing();
        break;
    case 2:
        Delete_LuJing();
        break;
    }
    updateAdjustmentButtons();
}

// The add's and the change's checks: a department, then one of its posts.
bool Frm预算计划体系设置::stepInputReady()
{
    // Both the name and the Tag are required; a name typed without picking a tree node has no Tag.
    if (Text8[1]->text().isEmpty() || Text8[1]->property("Tag").toString().isEmpty()) {
        Refuse(Text8[1], QStringLiteral("请选择审批部门"));
        return false;
    }
    if (Combo16->currentIndex() < 0 || Combo16->currentText().isEmpty()) {
        Refuse(Combo16, QStringLiteral("请选择审批岗位"));
        return false;
    }
    return true;
}

void Frm预算计划体系设置::SaveAdd_LuJing()
{
    if (!stepInputReady())
        return;
    // Steps are linked to their path by code, taken from the row of shownPathId_.
    const QString pathCode = MSFlexGrid6->TextMatrix(RowOfId(MSFlexGrid6, kPathId, shownPathId_), kCode);
    const QString post = Combo16->currentText();
    const QString dept = Text8[1]->property("Tag").toString();
    qint64 id = 0;
    bool pathThere = false;
    {
        // The number is drawn where the step is stored, and only while its path is.
        std::optional<Db::Transaction> t(std::in_place);
        // pathStored takes the lock hint, so the path cannot be deleted between this check and the
        // insert.
        pathThere = pathStored(pathCode);
        // The department is one the tree shows now: another administrator may have ended or
        // deleted it since the tree was read.
        if (const QString lapsed = pathThere ? DepartmentNotOffered(dept) : QString(); !lapsed.isEmpty()) {
            t.reset();
            Refuse(Text8[1], lapsed);
            return;
        }
        // The post too: deleted, ended or moved to another department since the list was read.
        if (const QString lapsed =
                pathThere ? PostNotInForce(QStringLiteral("预算调整审批路径"), QStringLiteral("岗位编号"), CodeOf(post), dept) : QString();
            !lapsed.isEmpty()) {
            t.reset();
            Refuse(Combo16, lapsed);
            return;
        }
        if (pathThere) {
            // The step number is drawn inside the same transaction as the insert, among the steps
            // with this path code.
            const qint64 number = AdjustmentNumbers().NextNumber(QStringLiteral("审批路径编号 = ?"), {pathCode});
            id = Db::Insert(QStringLiteral("INSERT INTO 预算调整审批路径 (审批序号, 部门编号, 岗位编号, 审批路径编号) VALUES (?, ?, ?, ?)"),
                            {number, dept, CodeOf(post), pathCode}, QStringLiteral("ID"));
            t->commit();
        }
    }
    if (!pathThere)
        return adjustmentPathGone();
    const int row = AppendRow(MSFlexGrid5);
    Text8[0]->setText(QString::number(row));
    shownStepId_ = id;
    // The cells mirror showAdjustmentPath's layout, using NameOf and CodeOf to split the post
    // item.
    const QStringList cells = {QString::number(row), Text8[1]->text(), NameOf(post), dept, CodeOf(post), QString::number(id)};
    for (int c = 0; c < cells.size(); ++c)
        MSFlexGrid5->setTextMatrix(row, c, cells[c]);
    WidenColumnsToRow(MSFlexGrid5, row, 0, 2, this);
    Command25[0]->setText(kNew);
    TreeView1->hide();
    Command25[2]->setEnabled(false);
}

void Frm预算计划体系设置::SaveEdit_LuJing()
{
    const int row = RowOfId(MSFlexGrid5, MSFlexGrid5->Cols() - 1, shownStepId_);
    if (row < 1)
        return Say(kChooseStep);
    if (!stepInputReady())
        return;
    const int cols = MSFlexGrid5->Cols();
    const QString post = Combo16->currentText();
    const QString dept = Text8[1]->property("Tag").toString();
    std::optional<Db::Transaction> t(std::in_place);
    // Another department than the step holds is one the tree shows now.
    if (const QString lapsed = dept.compare(MSFlexGrid5->TextMatrix(row, cols - 3), Qt::CaseInsensitive) != 0
                                   ? DepartmentNotOffered(dept)
                                   : QString();
        !lapsed.isEmpty()) {
        t.reset();
        Refuse(Text8[1], lapsed);
        return;
    }
    // The post too, unless the step holds it already under that department.
    if (dept.compare(MSFlexGrid5->TextMatrix(row, cols - 3), Qt::CaseInsensitive) != 0 ||
        CodeOf(post).compare(MSFlexGrid5->TextMatrix(row, cols - 2), Qt::CaseInsensitive) != 0)
        if (const QString lapsed = PostNotInForce(QStringLiteral("预算调整审批路径"), QStringLiteral("岗位编号"), CodeOf(post), dept);
            !lapsed.isEmpty()) {
            t.reset();
            Refuse(Combo16, lapsed);
            return;
        }
    // The update is keyed by the step ID in the last column; zero rows means the step was deleted
    // elsewhere.
    if (Db::Exec(QStringLiteral("UPDATE 预算调整审批路径 SET 部门编号 = ?, 岗位编号 = ? WHERE ID = ?"),
                 {dept, CodeOf(post), MSFlexGrid5->TextMatrix(row, cols - 1).toLongLong()}) == 0) {
        t.reset();
        return adjustmentStepGone();
    }
    t->commit();
    // The grid is changed only after commit; the step's display number stays.
    MSFlexGrid5->setTextMatrix(row, kStepDept, Text8[1]->text());
    MSFlexGrid5->setTextMatrix(row, kStepPost, NameOf(post));
    MSFlexGrid5->setTextMatrix(row, cols - 3, dept);
    MSFlexGrid5->setTextMatrix(row, cols - 2, CodeOf(post));
    WidenColumnsToRow(MSFlexGrid5, row, 0, 2, this);
}

void Frm预算计划体系设置::Delete_LuJing()
{
    // No step is deleted while one is being added.
    if (stepAdding())
        return;
    const int row = RowOfId(MSFlexGrid5, MSFlexGrid5->Cols() - 1, shownStepId_);
    if (row < 1)
        return Say(kChooseStep);
    if (!Ask(QStringLiteral("确认要删除第") + MSFlexGrid5->TextMatrix(row, 0) + QStringLiteral("审批环节?")))
        return;
    const int last = MSFlexGrid5->Cols() - 1;
    // The later steps of the path move down from the deleted step's stored number, listed or not.
    if (AdjustmentNumbers().DeleteAndCloseGap(MSFlexGrid5->TextMatrix(row, last).toLongLong(), QStringLiteral("审批路径编号 = ?"),
                                              {MSFlexGrid6->TextMatrix(RowOfId(MSFlexGrid6, kPathId, shownPathId_), kCode)}) == 0)
        return adjustmentStepGone();
    // The only step was deleted: the editor enters step adding mode.
    if (MSFlexGrid5->Rows() <= 2) {
        CutToHeader(MSFlexGrid5);
        Command25[0]->setText(kCancel);
        emptyStepEditor();
        return;
    }
    MSFlexGrid5->RemoveItem(row);
    // Only rows from the deleted one down are renumbered; for example, deleting step 2 of 4
    // renumbers the old 3 and 4 as 2 and 3.
    for (int r = row; r < MSFlexGrid5->Rows(); ++r)
        MSFlexGrid5->setTextMatrix(r, 0, QString::number(r));
    // The step that took the row, or the new last one, is shown.
    MSFlexGrid5->setRow(qMin(row, MSFlexGrid5->Rows() - 1));
    MSFlexGrid5_Click();
}

// ---------------------------------------------------------------------------
// Another administrator got there first
// ---------------------------------------------------------------------------

bool Frm预算计划体系设置::pathStored(const QString& code) const
{
    // The lock hint keeps the path from being deleted before the caller's transaction ends.
    return Db::Exists(QStringLiteral("SELECT 1 FROM 预算调整审批路径设置") + Db::LockHint() + QStringLiteral(" WHERE 审批路径编号 = ?"), {code});
}

// The path shown was deleted elsewhere: the system's paths are read again.
void Frm预算计划体系设置::adjustmentPathGone()
{
    Say(QStringLiteral("该审批路径已被删除！"));
    // FillGrid6 shows the first remaining path, or path adding mode if none remains.
    FillGrid6();
}

// The step shown was deleted elsewhere: the path's steps are read again.
void Frm预算计划体系设置::adjustmentStepGone()
{
    Say(QStringLiteral("该审批环节已被删除！"));
    // If the path is still listed, only its steps are read again; otherwise the whole path list
    // is.
    const int row = RowOfId(MSFlexGrid6, kPathId, shownPathId_);
    if (row < 1)
        return FillGrid6();
    MSFlexGrid6->setRow(row);
    ShowAdjustmentPathRow();
}
