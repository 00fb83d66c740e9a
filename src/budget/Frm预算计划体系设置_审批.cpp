// The plan audit tab: the ordered approval steps of the selected system.
#include "budget/BudgetWidgets.h"
#include "common/StepRows.h"
#include "budget/Frm预算计划体系设置.h"
#include "common/CodeNameText.h"
#include "common/GridColumns.h"
#include "common/NamedRecord.h"
#include "common/StepNumbering.h"
#include "common/StepPost.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/NewRecord.h"
#include "platform/program/Shell.h"

#include <QStringListModel>

#include <optional>

using namespace budgetui;

namespace {
constexpr int kNumber = 1, kDeptName = 2, kPostName = 3, kRemark = 4, kDeptCode = 5, kPostCode = 6;
const QString kNew = QStringLiteral("新增");
const QString kCancelNew = QStringLiteral("取消新增");

void Notice(const QString& text) { MsgBox(text, vb::vbInformation, QStringLiteral("系统提示")); }
const QString kChooseStep = QStringLiteral("请先选择审批环节！");
const QString kStepGone = QStringLiteral("该审批环节已被删除！");
const QString kStepsChanged = QStringLiteral("审批环节已被其他用户改动，已重新读取，请重新操作！");

const StepNumbering& AuditNumbers()
{
    static const StepNumbering numbering(QStringLiteral("预算审核路径设置"), QStringLiteral("环节序号"));
    return numbering;
}

QVariant Remark(const QString& text) { return text.isEmpty() ? Db::Null() : QVariant(text); }
}  // namespace

void Frm预算计划体系设置::wireAuditTab()
{
    const auto guarded = [this](QPushButton* b, void (Frm预算计划体系设置::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { Guard([&] { (this->*handler)(); }, ErrorWording::TextOnly); });
    };
    connect(MSFlexGrid4, &FlexGrid::Click, this, [this] { Guard([&] { MSFlexGrid4_Click(); }, ErrorWording::TextOnly); });
    // A new record being typed is not thrown away by the keys in its list.
    HoldRowsWhileNew(MSFlexGrid4, [this] { return Command33->text() == kCancelNew; });
    // The flag is written on the user's own click only; showing a system sets the box quietly.
    connect(Check2, &QCheckBox::clicked, this, [this] { Guard([&] { Check2_Click(); }, ErrorWording::TextOnly); });
    connect(Combo10, &QComboBox::currentIndexChanged, this, [this] { Guard([&] { Combo10_Change(); }, ErrorWording::TextOnly); });
    guarded(Command33, &Frm预算计划体系设置::Command33_Click);
    guarded(Command35, &Frm预算计划体系设置::Command35_Click);
    guarded(Command34, &Frm预算计划体系设置::Command34_Click);
    guarded(Command36, &Frm预算计划体系设置::Command36_Click);
    for (int i = 0; i < 2; ++i)
        connect(Command32[i], &QPushButton::clicked, this,
                [this, i] { Guard([&] { Command32_Click(i); }, ErrorWording::TextOnly); });
}

void Frm预算计划体系设置::FillCombo10()
{
    // Streamed: a whole company's departments become their items, no row kept for each.
    QStringList items;
    Db::Each(QStringLiteral("SELECT 职能部门编号, 职能部门名称, 职能部门ID") + QStringLiteral(" From 职能部门new") +
                 QStringLiteral(" ORDER BY 职能部门编号"),
             {}, [&](const Db::Row& r) { items << CodeNameText(r.text(0), r.text(1)); });
    const QSignalBlocker quiet(Combo10);
    // A list of texts, not an item object for each of a whole company's departments.
    auto* list = qobject_cast<QStringListModel*>(Combo10->model());
    if (!list) {
        list = new QStringListModel(Combo10);
        Combo10->setModel(list);
    }
    list->setStringList(items);
    Combo10->setCurrentIndex(-1);
    Combo10->setEditText(QString());
    Combo11->clear();
}

void Frm预算计划体系设置::FillAuditStepGrid()
{
    BusyPointer busy;
    // Read before the list changes: a read that fails leaves it as it was.
    const auto rows = Db::Query(
        QStringLiteral("SELECT 预算审核路径设置.ID,预算审核路径设置.体系ID, 预算审核路径设置.环节序号,预算审核路径设置.备注, ") +
            QStringLiteral(" 预算审核路径设置.部门编号, 预算审核路径设置.岗位编号,") +
            QStringLiteral(" 预算审核路径设置.起始日期, 预算审核路径设置.终止日期,") +
            QStringLiteral(" 职能部门new.职能部门名称 , 岗位信息new.岗位名称") +
            // Joined from the left: a step whose department or post is gone is listed, marked,
            // for its delete.
            QStringLiteral(" FROM 预算审核路径设置 LEFT JOIN 职能部门new ON 预算审核路径设置.部门编号 = 职能部门new.职能部门编号") +
            QStringLiteral(" LEFT JOIN 岗位信息new ON 预算审核路径设置.岗位编号 = 岗位信息new.岗位代号") +
            QStringLiteral(" Where 体系ID=?") + QStringLiteral(" Order By 环节序号, 预算审核路径设置.ID"),
        {SelectedSystemId});
    CutToHeader(MSFlexGrid4);
    MSFlexGrid4->setRows(int(rows.size()) + 1);
    int r = 0;
    for (const Db::Row& row : rows) {
        ++r;
        const QStringList cells = {QString::number(r),
                                   Db::Text(row, QStringLiteral("环节序号")),
                                   NameOrGone(row, QStringLiteral("职能部门名称"), QStringLiteral("部门编号")),
                                   NameOrGone(row, QStringLiteral("岗位名称"), QStringLiteral("岗位编号")),
                                   Db::Text(row, QStringLiteral("备注")),
                                   Db::Text(row, QStringLiteral("部门编号")),
                                   Db::Text(row, QStringLiteral("岗位编号")),
                                   QString(),
                                   Db::Text(row, QStringLiteral("ID"))};
        for (int c = 0; c < cells.size(); ++c)
            MSFlexGrid4->setTextMatrix(r, c, cells[c]);
        WidenColumnsToRow(MSFlexGrid4, r, 0, 4, this);
    }
    // The step shown stays highlighted; a fill shows none of its own.
    const int shown = auditRowOf(SelectedAuditStepId);
    if (shown > 0)
        HighlightRow(MSFlexGrid4, shown);
    else
        ShowNoRow(MSFlexGrid4);
}

int Frm预算计划体系设置::auditRowOf(qint64 id) const
{
    if (id <= 0)
        return -1;
    const QString text = QString::number(id);
    const int last = MSFlexGrid4->Cols() - 1;
    for (int r = 1; r < MSFlexGrid4->Rows(); ++r)
        if (MSFlexGrid4->TextMatrix(r, last) == text)
            return r;
    return -1;
}

QStringList Frm预算计划体系设置::auditPostItems(const QString& departmentCode) const
{
    const auto rows = Db::Query(QStringLiteral("SELECT 岗位名称, 岗位代号, 职能部门代号") + QStringLiteral(" From 岗位信息new") +
                                    QStringLiteral(" WHERE (职能部门代号 = ?)"),
                                {departmentCode});
    QStringList items;
    for (const Db::Row& r : rows)
        items << CodeNameText(Db::Text(r, QStringLiteral("岗位代号")), Db::Text(r, QStringLiteral("岗位名称")));
    return items;
}

void Frm预算计划体系设置::fillCombo11(const QStringList& items)
{
    Combo11->clear();
    Combo11->addItems(items);
    Combo11->setCurrentIndex(-1);
    Combo11->setEditText(QString());
}

void Frm预算计划体系设置::Combo10_Change()
{
    Combo11->clear();
    if (Combo10->currentIndex() < 0)
        return;
    fillCombo11(auditPostItems(CodeOf(Combo10->currentText())));
}

void Frm预算计划体系设置::Check2_Click()
{
    if (SelectedSystemId <= 0) {
        // No system to hold the flag: the box goes back to what it showed.
        const QSignalBlocker quiet(Check2);
        Check2->setChecked(!Check2->isChecked());
        return;
    }
    const bool on = Check2->isChecked();
    if (Db::Exec(QStringLiteral("Update 预算体系索引") + QStringLiteral(" Set 平行审批=?") + QStringLiteral(" Where ID=?"),
                 {on ? 1 : 0, SelectedSystemId}) == 0)
        return systemGone();
    const int row = systemRowOf(SelectedSystemId);
    if (row > 0)
        MSFlexGrid1->setTextMatrix(row, MSFlexGrid1->Cols() - 2, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void Frm预算计划体系设置::MSFlexGrid4_Click()
{
    const int row = MSFlexGrid4->Row();
    if (MSFlexGrid4->Rows() < 2 || row < 1 || MSFlexGrid4->TextMatrix(row, kNumber).isEmpty())
        return;
    const qint64 id = MSFlexGrid4->TextMatrix(row, MSFlexGrid4->Cols() - 1).toLongLong();
    if (id <= 0)
        return;
    // The step's department's posts are read before the editor changes: a read that fails
    // leaves the editor on what it showed, with that step highlighted again (or none).
    const QString dept = CodeNameText(MSFlexGrid4->TextMatrix(row, kDeptCode), MSFlexGrid4->TextMatrix(row, kDeptName));
    const int d = Combo10->findText(dept, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QStringList posts;
    if (d >= 0) {
        try {
            posts = auditPostItems(MSFlexGrid4->TextMatrix(row, kDeptCode));
        } catch (...) {
            const int shown = auditRowOf(SelectedAuditStepId);
            if (shown > 0)
                HighlightRow(MSFlexGrid4, shown);
            else
                ShowNoRow(MSFlexGrid4);
            throw;
        }
    }
    SelectedAuditStepId = id;
    ShowAuditStepRow(d, posts);
    HighlightRow(MSFlexGrid4, row);
    Command33->setText(kNew);
}

void Frm预算计划体系设置::ShowAuditStepRow(int departmentIndex, const QStringList& posts)
{
    const int row = MSFlexGrid4->Row();
    Text5->setText(MSFlexGrid4->TextMatrix(row, kNumber));
    Text6->setPlainText(MSFlexGrid4->TextMatrix(row, kRemark));
    {
        // The posts were read already.
        const QSignalBlocker quiet(Combo10);
        Combo10->setCurrentIndex(departmentIndex);
        if (departmentIndex < 0)
            Combo10->setEditText(QString());
    }
    fillCombo11(posts);
    const QString post = CodeNameText(MSFlexGrid4->TextMatrix(row, kPostCode), MSFlexGrid4->TextMatrix(row, kPostName));
    const int p = Combo11->findText(post, Qt::MatchExactly | Qt::MatchCaseSensitive);
    Combo11->setCurrentIndex(p);
    if (p < 0)
        Combo11->setEditText(QString());
}

void Frm预算计划体系设置::Command33_Click()
{
    if (SelectedSystemId <= 0)
        return;
    SelectedAuditStepId = 0;
    ShowNoRow(MSFlexGrid4);
    // The next number follows the highest one stored for the system, listed or not; the
    // number stored is drawn again when the step is.
    Text5->setText(QString::number(AuditNumbers().NextNumber(QStringLiteral("体系ID = ?"), {SelectedSystemId})));
    Text6->clear();
    Combo10->setCurrentIndex(-1);
    Combo10->setEditText(QString());
    Combo11->setCurrentIndex(-1);
    Combo11->setEditText(QString());
    const bool adding = Command33->text() == kNew;
    Command33->setText(adding ? kCancelNew : kNew);
    Command32[0]->setEnabled(!adding);
    Command32[1]->setEnabled(!adding);
    Combo10->setFocus();
}

void Frm预算计划体系设置::Command35_Click()
{
    const bool adding = Command33->text() == kCancelNew;
    if (!(SelectedAuditStepId != 0 || (SelectedSystemId > 0 && adding)))
        return Notice(kChooseStep);
    const QString deptText = Combo10->currentText();
    const QString postText = Combo11->currentText();
    if (CodeOf(deptText).trimmed().isEmpty()) {
        Refuse(Combo10, QStringLiteral("请选择审批部门"), vb::vbInformation, QStringLiteral("系统提示"));
        return;
    }
    if (CodeOf(postText).trimmed().isEmpty()) {
        Refuse(Combo11, QStringLiteral("请选择审批岗位"), vb::vbInformation, QStringLiteral("系统提示"));
        return;
    }
    const QString remark = Text6->toPlainText();
    // The department and post typed or chosen are ones the lists offer: a stored department
    // (ended ones too) and one of its posts. Asked where the step is written.
    const QString department = CodeOf(deptText), post = CodeOf(postText);
    // One the lists offered when they were read, or the step's own, deleted or moved at
    // another console since, is named with why; one typed that they never offered is not theirs.
    const int ownRow = adding ? -1 : auditRowOf(SelectedAuditStepId);
    const bool ownStep = ownRow > 0 && department.compare(MSFlexGrid4->TextMatrix(ownRow, kDeptCode), Qt::CaseInsensitive) == 0;
    const bool departmentListed = ownStep || Combo10->findText(deptText, Qt::MatchExactly) >= 0;
    const bool postListed = (ownStep && post.compare(MSFlexGrid4->TextMatrix(ownRow, kPostCode), Qt::CaseInsensitive) == 0) ||
                            Combo11->findText(postText, Qt::MatchExactly) >= 0;
    QString refused;
    QWidget* atFault = nullptr;
    auto notOffered = [&] {
        if (!RecordExists(Record::Department, department)) {
            refused = departmentListed ? LapsedText({LapsedDepartment{department, QString(), DepartmentLapse::Gone}}) +
                                             QStringLiteral("，请重新选择部门！")
                                       : NoSuchRecord(Record::Department, QStringLiteral("审批部门"), department);
            atFault = Combo10;
        } else if (!PostOfDepartment(post, department)) {
            refused = postListed ? PostNotOfDepartment(post) + QStringLiteral("，请重新选择岗位！") : PostNotOffered(postText);
            atFault = Combo11;
        }
        return atFault != nullptr;
    };
    if (adding) {
        qint64 number = 0, id = 0;
        bool systemThere = false;
        {
            // The number is drawn where the step is stored, so two consoles never share one.
            std::optional<Db::Transaction> t(std::in_place);
            systemThere = systemStored(SelectedSystemId);
            if (systemThere && notOffered()) {
                t.reset();
                Refuse(atFault, refused, vb::vbInformation, QStringLiteral("系统提示"));
                return;
            }
            if (systemThere) {
                number = AuditNumbers().NextNumber(QStringLiteral("体系ID = ?"), {SelectedSystemId});
                id = Db::Insert(
                    QStringLiteral("INSERT INTO 预算审核路径设置 (体系ID, 环节序号, 部门编号, 岗位编号, 起始日期, 备注) VALUES (?, ?, ?, ?, ?, ?)"),
                    {SelectedSystemId, number, CodeOf(deptText), CodeOf(postText), Db::DateValue(QDate::currentDate()),
                     Remark(remark)},
                    QStringLiteral("ID"));
                t->commit();
            }
        }
        if (!systemThere)
            return systemGone();
        const int row = AppendRow(MSFlexGrid4);
        const QStringList cells = {QString::number(row), QString::number(number), NameOf(deptText), NameOf(postText),
                                   remark, CodeOf(deptText), CodeOf(postText), QString(), QString::number(id)};
        for (int c = 0; c < cells.size(); ++c)
            MSFlexGrid4->setTextMatrix(row, c, cells[c]);
        WidenColumnsToRow(MSFlexGrid4, row, 0, 4, this);
        // The editor is emptied: no step is shown.
        ShowNoRow(MSFlexGrid4);
        clearAuditEditor();
        Command33->setText(kNew);
    } else {
        // The step the editor shows, whichever row is current.
        std::optional<Db::Transaction> t(std::in_place);
        if (notOffered()) {
            t.reset();
            Refuse(atFault, refused, vb::vbInformation, QStringLiteral("系统提示"));
            return;
        }
        if (Db::Exec(QStringLiteral("UPDATE 预算审核路径设置 SET 部门编号 = ?, 岗位编号 = ?, 备注 = ? WHERE ID = ?"),
                     {CodeOf(deptText), CodeOf(postText), Remark(remark), SelectedAuditStepId}) == 0) {
            t.reset();
            return auditStepsChanged(kStepGone);
        }
        t->commit();
        const int row = auditRowOf(SelectedAuditStepId);
        if (row > 0) {
            MSFlexGrid4->setTextMatrix(row, kDeptName, NameOf(deptText));
            MSFlexGrid4->setTextMatrix(row, kPostName, NameOf(postText));
            MSFlexGrid4->setTextMatrix(row, kRemark, remark);
            MSFlexGrid4->setTextMatrix(row, kDeptCode, CodeOf(deptText));
            MSFlexGrid4->setTextMatrix(row, kPostCode, CodeOf(postText));
            WidenColumnsToRow(MSFlexGrid4, row, 0, 4, this);
        }
    }
    Command32[0]->setEnabled(true);
    Command32[1]->setEnabled(true);
}

void Frm预算计划体系设置::Command32_Click(int index)
{
    BusyPointer busy;
    int r = auditRowOf(SelectedAuditStepId);
    if (Text5->text().isEmpty() || r < 1)
        return Notice(kChooseStep);
    int n = index == 0 ? r - 1 : r + 1;
    const auto atEnd = [&] {
        if (n >= 1 && n < MSFlexGrid4->Rows())
            return false;
        if (index == 0) {
            MSFlexGrid4->setRow(r);
            MSFlexGrid4_Click();
        }
        return true;
    };
    if (atEnd())
        return;
    if (MSFlexGrid4->TextMatrix(r, kNumber) == MSFlexGrid4->TextMatrix(n, kNumber)) {
        // Two steps that share a number cannot trade it: the path is numbered 1, 2, ... in
        // its stored order first, and the move works from the numbers read again.
        {
            Db::Transaction t;
            AuditNumbers().Renumber(QStringLiteral("体系ID = ?"), {SelectedSystemId});
            t.commit();
        }
        try {
            FillAuditStepGrid();
        } catch (const AppError&) {
            // Renumbered in the order listed: the list shows the numbers stored; the move
            // itself waits for a read.
            for (int i = 1; i < MSFlexGrid4->Rows(); ++i)
                MSFlexGrid4->setTextMatrix(i, kNumber, QString::number(i));
            throw;
        }
        r = auditRowOf(SelectedAuditStepId);
        if (r < 1)
            return auditStepsChanged(kStepGone);
        n = index == 0 ? r - 1 : r + 1;
        if (atEnd())
            return;
    }
    const int last = MSFlexGrid4->Cols() - 1;
    const qint64 neighbour = MSFlexGrid4->TextMatrix(n, last).toLongLong();
    // The two steps trade the numbers the list shows, if they still hold them.
    switch (AuditNumbers().Swap(SelectedAuditStepId, MSFlexGrid4->TextMatrix(r, kNumber).toLongLong(), neighbour,
                                MSFlexGrid4->TextMatrix(n, kNumber).toLongLong())) {
    case StepNumbering::Change::Done:
        break;
    case StepNumbering::Change::Gone:
    case StepNumbering::Change::Moved:
        return auditStepsChanged(kStepsChanged);
    }
    for (int c = kDeptName; c <= last; ++c) {
        const QString kept = MSFlexGrid4->TextMatrix(n, c);
        MSFlexGrid4->setTextMatrix(n, c, MSFlexGrid4->TextMatrix(r, c));
        MSFlexGrid4->setTextMatrix(r, c, kept);
    }
    MSFlexGrid4->setRow(n);
    MSFlexGrid4_Click();
}

void Frm预算计划体系设置::clearAuditEditor()
{
    Text5->clear();
    Text6->clear();
    Combo10->setCurrentIndex(-1);
    Combo10->setEditText(QString());
    Combo11->setCurrentIndex(-1);
    Combo11->setEditText(QString());
}

void Frm预算计划体系设置::auditStepsChanged(const QString& message)
{
    Notice(message);
    FillAuditStepGrid();
    const int row = auditRowOf(SelectedAuditStepId);
    if (row > 0) {
        MSFlexGrid4->setRow(row);
        MSFlexGrid4_Click();
        return;
    }
    SelectedAuditStepId = 0;
    ShowNoRow(MSFlexGrid4);
    clearAuditEditor();
    Command33->setText(kNew);
    Command32[0]->setEnabled(true);
    Command32[1]->setEnabled(true);
}

void Frm预算计划体系设置::Command34_Click()
{
    // The step the editor shows is the one deleted.
    const int row = auditRowOf(SelectedAuditStepId);
    if (MSFlexGrid4->Rows() < 2 || row < 1)
        return Notice(kChooseStep);
    if (AskBeforeLoss(QStringLiteral("是否要删除 ") + MSFlexGrid4->TextMatrix(row, kNumber) + QStringLiteral(" ") +
                   MSFlexGrid4->TextMatrix(row, kDeptName) + QStringLiteral("的设置？"),
               vb::vbYesNo) != vb::vbYes)
        return;
    const int number = MSFlexGrid4->TextMatrix(row, kNumber).toInt();
    if (AuditNumbers().DeleteAndCloseGap(SelectedAuditStepId, QStringLiteral("体系ID = ?"), {SelectedSystemId}) == 0)
        return auditStepsChanged(kStepGone);
    SelectedAuditStepId = 0;
    clearAuditEditor();
    Combo11->clear();
    try {
        FillAuditStepGrid();
    } catch (const AppError&) {
        // Deleted, the later steps moved down: so the list shows it when it cannot be read again.
        RemoveStepRowAndCloseUp(MSFlexGrid4, row, kNumber, number);
        ShowNoRow(MSFlexGrid4);
    }
}

void Frm预算计划体系设置::Command36_Click() { FillAuditStepGrid(); }
