// The systems tab: list, editor, terminate, delete; the copy of a system.
#include "budget/BudgetWidgets.h"
#include "budget/DateText.h"
#include "budget/Frm预算计划体系设置.h"
#include "common/GridColumns.h"
#include "common/RecordStamp.h"
#include "platform/Db.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/Shell.h"

#include <QApplication>

using namespace budgetui;

namespace {
constexpr int kCode = 1, kName = 2, kPlanWord = 3, kCategory = 4, kType = 5, kControl = 6, kStart = 7, kEnd = 8,
              kRemark = 9, kProfitFormula = 10, kProfitSubject = 11, kParallel = 12, kId = 13;
const QString kNew = QStringLiteral("新增");
const QString kCancelNew = QStringLiteral("取消新增");

void Notice(const QString& text) { MsgBox(text, vb::vbInformation, QStringLiteral("系统提示")); }
}  // namespace

struct Frm预算计划体系设置::SystemInput {
    QString code, name, start, remark, planWord, categoryCode, type, control;
};

void Frm预算计划体系设置::wireSystemsTab()
{
    const auto guarded = [this](QPushButton* b, void (Frm预算计划体系设置::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { Guard([&] { (this->*handler)(); }, ErrorWording::TextOnly); });
    };
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guard([&] { SelectSystemRow(); }, ErrorWording::TextOnly); });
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

void Frm预算计划体系设置::FillSystemGrid(bool showAll)
{
    BusyPointer busy;
    MSFlexGrid1->setUpdatesEnabled(false);
    Guard(
        [&] {
            CutToHeader(MSFlexGrid1);
            QString sql = QStringLiteral("SELECT A.*,B.部门类别名称 FROM 预算体系索引 A") +
                          QStringLiteral(" INNER JOIN 职能部门类别 B ON A.部门类别代号 = B.部门类别代号");
            if (!showAll)
                sql += QStringLiteral(" WHERE A.终止日期 IS NULL");
            sql += QStringLiteral(" ORDER BY A.ID");
            const auto rows = Db::Query(sql);
            MSFlexGrid1->setRows(int(rows.size()) + 1);
            int r = 0;
            for (const Db::Row& row : rows) {
                ++r;
                const QVariant parallel = row.value(QStringLiteral("平行审批"));
                const QStringList cells = {
                    QString::number(r),
                    Db::Text(row, QStringLiteral("体系编号")),
                    Db::Text(row, QStringLiteral("体系名称")),
                    Db::Text(row, QStringLiteral("预算计划字")),
                    Db::Text(row, QStringLiteral("部门类别名称")),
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
                WidenColumnsToRow(MSFlexGrid1, r, 0, 9, this);
            }
            if (r > 0)
                MSFlexGrid1->setRow(r);
        },
        ErrorWording::TextOnly);
    MSFlexGrid1->setUpdatesEnabled(true);
}

void Frm预算计划体系设置::Check1_Click() { FillSystemGrid(Check1->isChecked()); }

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

void Frm预算计划体系设置::SelectSystemRow()
{
    const int row = MSFlexGrid1->Row();
    if (MSFlexGrid1->Rows() < 2 || row < 1 || MSFlexGrid1->TextMatrix(row, kCode).isEmpty())
        return;
    const qint64 id = MSFlexGrid1->TextMatrix(row, kId).toLongLong();
    if (id <= 0)
        return;
    SelectedSystemId = id;
    ShowSystemRow();
    HighlightRow(MSFlexGrid1, row);

    Text2[0]->setText(MSFlexGrid1->TextMatrix(row, kCode));
    Text2[1]->setText(MSFlexGrid1->TextMatrix(row, kName));
    Text2[2]->setText(MSFlexGrid1->TextMatrix(row, kCategory));
    Text2[3]->setText(MSFlexGrid1->TextMatrix(row, kType));
    Combo12->setEditText(MSFlexGrid1->TextMatrix(row, kControl));
    Text10->setText(MSFlexGrid1->TextMatrix(row, kProfitSubject));
    Text10->setProperty("Tag", MSFlexGrid1->TextMatrix(row, kProfitFormula));
    // Showing the system writes nothing: the flag is stored on the user's own click only.
    Check2->setChecked(MSFlexGrid1->TextMatrix(row, kParallel) == QStringLiteral("1"));

    clearSubjectEditor();
    Text2[8]->clear();
    Text2[9]->clear();
    FillSubjectGrids(SelectedSystemId);
    Text2[7]->setText(Text2[0]->text());
    Text2[6]->setText(Text2[1]->text());
    Text2[5]->setText(Text2[2]->text());
    Text2[4]->setText(Text2[3]->text());
    Text4->clear();
    SetFormulaKeypadState();
    FormatSubjectGrid3();
    Text2[13]->setText(Text2[7]->text());
    Text2[12]->setText(Text2[6]->text());
    Text2[11]->setText(Text2[5]->text());
    Text2[10]->setText(Text2[4]->text());
    Text5->clear();
    Text6->clear();
    Combo10->setCurrentIndex(-1);
    Combo10->setEditText(QString());
    Combo11->setCurrentIndex(-1);
    Combo11->setEditText(QString());
    FillAuditStepGrid();
    Command1->setText(kNew);
    Text2[17]->setText(Text2[4]->text());
    Text2[16]->setText(Text2[5]->text());
    Text2[15]->setText(Text2[6]->text());
    Text2[14]->setText(Text2[7]->text());
    FillGrid6();
}

void Frm预算计划体系设置::clearSystemEditor()
{
    for (int i = 0; i <= 4; ++i)
        Text1[i]->clear();
    for (QComboBox* c : {Combo1, Combo2, Combo12}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}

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
    Combo2->setCurrentIndex(type == QStringLiteral("预算主表") ? 0 : type == QStringLiteral("预算附表") ? 1 : -1);
    if (Combo2->currentIndex() < 0)
        Combo2->setEditText(QString());
}

void Frm预算计划体系设置::Command1_Click()
{
    SelectedSystemId = 0;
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
                Notice(message);
                focus->setFocus();
            };
            const qint64 id = SelectedSystemId > 0 ? SelectedSystemId : 0;
            const QString code = Text1[0]->text().trimmed();
            if (code.isEmpty())
                return refuse(QStringLiteral("请输入体系编号！"), Text1[0]);
            const auto codeTaken = YSTX().IsExistByTYBH(code, id);
            if (!codeTaken) {
                Text1[0]->setFocus();
                return;
            }
            if (*codeTaken)
                return refuse(QStringLiteral("体系编号已存在，请重新输入！"), Text1[0]);
            const QString name = Text1[1]->text().trimmed();
            if (name.isEmpty())
                return refuse(QStringLiteral("请输入体系名称！"), Text1[1]);
            const auto nameTaken = YSTX().IsExistByTYMC(name, id);
            if (!nameTaken) {
                Text1[1]->setFocus();
                return;
            }
            if (*nameTaken)
                return refuse(QStringLiteral("体系名称已存在，请重新输入！"), Text1[1]);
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
    in.code = Text1[0]->text().trimmed();
    in.name = Text1[1]->text().trimmed();
    in.start = Text1[2]->text().trimmed();
    if (in.start.isEmpty() && defaultStart)
        in.start = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    in.remark = Text1[3]->text().trimmed();
    in.planWord = Text1[4]->text().trimmed();
    in.type = Combo2->currentText();
    in.control = Combo12->currentText();
    // A system whose category has no code would never be listed again.
    const auto category = YSTX().GetNumByName(QStringLiteral("职能部门类别"), QStringLiteral("部门类别名称"),
                                              Combo1->currentText(), QStringLiteral("部门类别代号"));
    if (!category)
        return false;
    if (category->isEmpty()) {
        Notice(QStringLiteral("请选择部门类别！"));
        Combo1->setFocus();
        return false;
    }
    in.categoryCode = *category;
    return true;
}

void Frm预算计划体系设置::Command3_Click()
{
    if (Command1->text() == kNew || SelectedSystemId > 0)
        return;
    if (!ValidateSystemInput())
        return;
    SystemInput in;
    if (!readSystemInput(in, true))
        return;
    const qint64 id = YSTX().InsertYSTXInfo(in.code, in.name, in.categoryCode, in.type, in.control, in.start, in.remark,
                                            in.planWord);
    if (id <= 0)
        return;
    const QVariant stored = Db::Scalar(QStringLiteral("SELECT 起始日期 FROM 预算体系索引 WHERE ID = ?"), {id});
    const int row = AppendRow(MSFlexGrid1);
    const QStringList cells = {QString::number(row), in.code, in.name, in.planWord, Combo1->currentText(), in.type,
                               in.control, DateCellText(stored), QString(), in.remark, QString(), QString(),
                               QStringLiteral("0"), QString::number(id)};
    for (int c = 0; c < cells.size(); ++c)
        MSFlexGrid1->setTextMatrix(row, c, cells[c]);
    WidenColumnsToRow(MSFlexGrid1, row, 1, 9, this);
    clearSystemEditor();
    Command1->setText(kNew);
}

void Frm预算计划体系设置::Command2_Click()
{
    if (SelectedSystemId < 1)
        return;
    if (!ValidateSystemInput())
        return;
    SystemInput in;
    if (!readSystemInput(in, false))
        return;
    if (!YSTX().UpdateYSTXInfo(SelectedSystemId, in.code, in.name, in.categoryCode, in.type, in.control, in.start,
                               in.remark, in.planWord))
        return;
    const int row = systemRowOf(SelectedSystemId);
    if (row < 0)
        return;
    const QVariant stored = Db::Scalar(QStringLiteral("SELECT 起始日期 FROM 预算体系索引 WHERE ID = ?"), {SelectedSystemId});
    MSFlexGrid1->setTextMatrix(row, kCode, in.code);
    MSFlexGrid1->setTextMatrix(row, kName, in.name);
    MSFlexGrid1->setTextMatrix(row, kPlanWord, in.planWord);
    MSFlexGrid1->setTextMatrix(row, kCategory, Combo1->currentText());
    MSFlexGrid1->setTextMatrix(row, kType, in.type);
    MSFlexGrid1->setTextMatrix(row, kControl, in.control);
    MSFlexGrid1->setTextMatrix(row, kStart, DateCellText(stored));
    MSFlexGrid1->setTextMatrix(row, kRemark, in.remark);
    WidenColumnsToRow(MSFlexGrid1, row, 1, 9, this);
}

void Frm预算计划体系设置::Command4_Click()
{
    if (SelectedSystemId < 1)
        return;
    const QString t = Text1[10]->text();
    const auto when = ParseDateText(t);
    if (!t.isEmpty() && !when) {
        Notice(QStringLiteral("请输入合法终止日期"));
        Text1[10]->setFocus();
        Text1[10]->selectAll();
        return;
    }
    const QVariant end = t.isEmpty() ? Db::Null() : Db::DateValue(*when);
    Db::Exec(QStringLiteral("UPDATE 预算体系索引 SET 终止日期 = ?, updatedate = ?, czydh = ? WHERE ID = ?"),
             {end, StampText(), StampOperator(), SelectedSystemId});
    const int row = systemRowOf(SelectedSystemId);
    if (row >= 0)
        MSFlexGrid1->setTextMatrix(row, kEnd, DateCellText(end));
}

void Frm预算计划体系设置::Command5_Click()
{
    if (SelectedSystemId <= 0)
        return;
    if (!YSTX().DeleteYSTX(SelectedSystemId))
        return;
    const int row = systemRowOf(SelectedSystemId);
    if (row >= 0) {
        if (MSFlexGrid1->Rows() <= 2) {
            CutToHeader(MSFlexGrid1);
        } else {
            MSFlexGrid1->RemoveItem(row);
            for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
                MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
            MSFlexGrid1->setCol(0);
            MSFlexGrid1->clearSelection();
        }
    }
    clearSystemEditor();
    // The deleted system is no longer selected anywhere.
    SelectedSystemId = 0;
    emptySystemTabs();
}

// Tabs 1 to 4 show no system.
void Frm预算计划体系设置::emptySystemTabs()
{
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

void Frm预算计划体系设置::Command16_Click() {}
void Frm预算计划体系设置::Command17_Click() {}
void Frm预算计划体系设置::Command18_Click() { Frame10->hide(); }
