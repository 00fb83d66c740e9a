// The subjects tab: the subjects of the selected system and their order.
#include "budget/BudgetWidgets.h"
#include "budget/DateText.h"
#include "budget/Frm预算计划体系设置.h"
#include "common/StoredReferences.h"
#include "common/References.h"
#include "common/frm会计科目浏览.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/NewRecord.h"
#include "platform/program/Shell.h"
#include "platform/widgets/Twips.h"

#include <QDate>

using namespace budgetui;

namespace {
constexpr int kCode = 1, kName = 2, kHasFormula = 3, kSource = 4, kDataCode = 5, kDataName = 6, kMonthly = 7,
              kStart = 8, kEnd = 9, kRemark = 10;
const QString kNew = QStringLiteral("新增");
const QString kCancelNew = QStringLiteral("取消新增");
const QString kInsert = QStringLiteral("插入一行");
const QString kCancelInsert = QStringLiteral("取消插入");
const QColor kHighlightFore(0, 0, 255);
const QColor kHighlightBack(100, 255, 255);

void Notice(const QString& text) { MsgBox(text, vb::vbInformation, QStringLiteral("系统提示")); }
const QString kChooseSubject = QStringLiteral("请先选择科目！");
const QString kSubjectsChanged = QStringLiteral("科目已被其他用户删除，列表已重新读取！");

// Subject codes longer than 4 characters are indented by the characters beyond 4.
QString Indented(const QString& code, const QString& name)
{
    return code.size() > 4 ? QString(code.size() - 4, QLatin1Char(' ')) + name : name;
}

void SetText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(-1);
    box->setEditText(text);
}
}  // namespace

void Frm预算计划体系设置::wireSubjectsTab()
{
    const auto guarded = [this](QPushButton* b, void (Frm预算计划体系设置::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { Guard([&] { (this->*handler)(); }, ErrorWording::TextOnly); });
    };
    connect(MSFlexGrid2, &FlexGrid::Click, this, [this] { Guard([&] { SelectSubjectRow(); }, ErrorWording::TextOnly); });
    // A new record being typed is not thrown away by the keys in its list.
    HoldRowsWhileNew(MSFlexGrid2, [this] { return Command12->text() == kCancelNew; });
    guarded(Command12, &Frm预算计划体系设置::Command12_Click);
    guarded(Command10, &Frm预算计划体系设置::Command10_Click);
    guarded(Command11, &Frm预算计划体系设置::Command11_Click);
    guarded(Command9, &Frm预算计划体系设置::Command9_Click);
    guarded(Command8, &Frm预算计划体系设置::Command8_Click);
    guarded(Command41, &Frm预算计划体系设置::Command41_Click);
    guarded(Command26, &Frm预算计划体系设置::Command26_Click);
    guarded(Command28, &Frm预算计划体系设置::SaveSubjectOrder);
    for (int i = 0; i < 2; ++i)
        connect(Command27[i], &QPushButton::clicked, this,
                [this, i] { Guard([&] { Command27_Click(i); }, ErrorWording::TextOnly); });
    pairCombo(Combo3, Combo4);
    pairCombo(Combo4, Combo3);
    pairCombo(Combo7, Combo8);
    pairCombo(Combo8, Combo7);
}

// A choice in one box of a lookup pair moves its partner to the same row; showing a
// subject sets both boxes itself, so a name two rows share cannot change its code.
void Frm预算计划体系设置::pairCombo(QComboBox* from, QComboBox* to)
{
    connect(from, &QComboBox::activated, this, [this, from, to](int index) {
        if (showingSubject_ || from->currentText().isEmpty() || index < 0 || index >= to->count())
            return;
        to->setCurrentIndex(index);
    });
}

void Frm预算计划体系设置::clearSubjectEditor()
{
    Text3[0]->clear();
    Text3[1]->clear();
    for (QComboBox* c : {Combo3, Combo4, Combo5, Combo6, Combo7, Combo8, Combo9})
        SetText(c, QString());
}

// Writes a subjects-list row (columns 0 to 10 from cells): a head subject's columns from 1
// on are highlighted, and measured bold from column 2 on.
void Frm预算计划体系设置::writeSubjectRow(int row, const QStringList& cells, qint64 id, ColumnWidths& widths)
{
    const bool head = cells.value(kCode).size() < 5;
    for (int c = 0; c < cells.size(); ++c) {
        MSFlexGrid2->setTextMatrix(row, c, cells[c]);
        if (c > kRemark)
            continue;
        widths.see(c, cells[c], head && c >= 2);
        if (head && c > 0) {
            MSFlexGrid2->setCellForeColor(row, c, kHighlightFore);
            MSFlexGrid2->setCellBackColor(row, c, kHighlightBack);
            MSFlexGrid2->setCellFontBold(row, c, true);
        }
    }
    if (id != 0 || MSFlexGrid2->TextMatrix(row, MSFlexGrid2->Cols() - 1).isEmpty())
        MSFlexGrid2->setTextMatrix(row, MSFlexGrid2->Cols() - 1, QString::number(id));
}

// A subject just saved from the editor, with its start date as stored (start: the text written).
void Frm预算计划体系设置::showSavedSubject(int row, const QString& number, qint64 id, const QString& code,
                                          const QString& name, bool hasFormula, const QString& remark, const QString& start)
{
    const QString stored =
        StoredStartText(QStringLiteral("预算体系明细表"), id, start, MSFlexGrid2->TextMatrix(row, kStart));
    ColumnWidths widths(MSFlexGrid2, textWidths());
    writeSubjectRow(row,
                    {number, code, Indented(code, name), hasFormula ? QStringLiteral("是") : QStringLiteral("否"),
                     Combo6->currentText(), Combo7->currentText(), Combo8->currentText(), Combo9->currentText(),
                     stored, MSFlexGrid2->TextMatrix(row, kEnd), remark},
                    id, widths);
    widths.apply();
}

void Frm预算计划体系设置::FillSubjectGrids(qint64 systemId)
{
    BusyPointer busy;
    // One read, by column position, before the lists change: a read that fails leaves them
    // as they were. The rows are counted before the lists grow.
    struct Subject {
        qint64 id;
        QStringList cells;
    };
    QVector<Subject> subjects;
    const auto text = [](const QVariant& v) {
        return v.isNull() ? QString() : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
    };
    Db::Each(QStringLiteral("SELECT ID, 明细科目代号, 科目名称, 是否有公式, 数据来源, 对应数据代号, 对应数据名称, 月度预算输入方式, "
                               "起始日期, 终止日期, 备注 FROM 预算体系明细表 WHERE 体系ID = ? AND 终止日期 IS NULL ORDER BY 序, ID"),
                {systemId}, [&](const Db::Row& q) {
                    const QString code = text(q.value(1));
                    const QVariant has = q.value(3);
                    subjects.push_back({q.value(0).toLongLong(),
                                        {QString(), code, Indented(code, text(q.value(2))),
                                         !has.isNull() && has.toInt() != 0 ? QStringLiteral("是") : QStringLiteral("否"),
                                         text(q.value(4)), text(q.value(5)), text(q.value(6)), text(q.value(7)),
                                         DateCellText(q.value(8)), DateCellText(q.value(9)), text(q.value(10))}});
                });
    SelectedSubjectId = 0;
    subjectsSystemId_ = systemId;
    // Another system's list ends an insertion.
    insertedRow_ = -1;
    Command26->setText(kInsert);
    for (QPushButton* b : {Command27[0], Command27[1], Command28, Command12, Command11, Command9, Command8})
        b->setEnabled(true);
    CutToHeader(MSFlexGrid2);
    CutToHeader(MSFlexGrid3);
    MSFlexGrid2->setUpdatesEnabled(false);
    MSFlexGrid3->setUpdatesEnabled(false);
    struct Restore {
        Frm预算计划体系设置* w;
        ~Restore()
        {
            w->MSFlexGrid2->setUpdatesEnabled(true);
            w->MSFlexGrid3->setUpdatesEnabled(true);
        }
    } restore{this};
    MSFlexGrid2->setRows(int(subjects.size()) + 1);
    MSFlexGrid3->setRows(int(subjects.size()) + 1);
    ColumnWidths widths(MSFlexGrid2, textWidths());
    // The token list is formatted as it is filled.
    ColumnWidths tokenWidths(MSFlexGrid3, textWidths());
    bool bold = false;
    int r = 0;
    for (Subject& subject : subjects) {
        ++r;
        subject.cells[0] = QString::number(r);
        MSFlexGrid3->setTextMatrix(r, 0, subject.cells[0]);
        MSFlexGrid3->setTextMatrix(r, kCode, subject.cells[kCode]);
        MSFlexGrid3->setTextMatrix(r, kName, subject.cells[kName]);
        formatTokenRow(r, {subject.cells[0], subject.cells[kCode], subject.cells[kName]}, tokenWidths, bold);
        writeSubjectRow(r, subject.cells, subject.id, widths);
    }
    widths.apply();
    tokenWidths.apply();
    // No subject is shown until one is chosen.
    ShowNoRow(MSFlexGrid2);
    ShowNoRow(MSFlexGrid3);
}

int Frm预算计划体系设置::subjectRowOf(qint64 id) const
{
    if (id <= 0)
        return -1;
    const QString text = QString::number(id);
    const int last = MSFlexGrid2->Cols() - 1;
    for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
        if (MSFlexGrid2->TextMatrix(r, last) == text)
            return r;
    return -1;
}

void Frm预算计划体系设置::SelectSubjectRow()
{
    int row = MSFlexGrid2->Row();
    if (insertedRow_ > 0) {
        if (row == insertedRow_)
            return;
        // Choosing another subject ends the insertion, as 取消插入 does.
        const int blank = insertedRow_;
        endInsertion();
        if (row > blank)
            --row;
        MSFlexGrid2->setRow(qBound(1, row, MSFlexGrid2->Rows() - 1));
    }
    if (MSFlexGrid2->Rows() < 2 || row < 1 || MSFlexGrid2->TextMatrix(row, kCode).isEmpty())
        return;
    const qint64 id = MSFlexGrid2->TextMatrix(row, MSFlexGrid2->Cols() - 1).toLongLong();
    if (id <= 0)
        return;
    // The formula is read before anything changes: a read that fails leaves the subject
    // shown as it was, highlighted again, so no formula is saved to another subject.
    QVariant formula;
    try {
        formula = Db::Scalar(QStringLiteral("SELECT 公式 FROM 公式表 WHERE 体系明细ID = ? ORDER BY ID"), {id});
    } catch (...) {
        const int shown = RowOfId(MSFlexGrid2, MSFlexGrid2->Cols() - 1, SelectedSubjectId);
        if (SelectedSubjectId > 0 && shown > 0)
            HighlightRow(MSFlexGrid2, shown);
        else
            ShowNoRow(MSFlexGrid2);
        throw;
    }
    SelectedSubjectId = id;
    ShowSubjectRow();
    Text2[8]->setText(MSFlexGrid2->TextMatrix(row, kCode));
    Text2[9]->setText(MSFlexGrid2->TextMatrix(row, kName));
    HighlightRow(MSFlexGrid2, row);
    Text4->setPlainText(formula.isNull() || !formula.isValid() ? QString() : formula.toString());
    SetFormulaKeypadState();
    Command12->setText(kNew);
}

void Frm预算计划体系设置::ShowSubjectRow()
{
    clearSubjectEditor();
    const int row = MSFlexGrid2->Row();
    Text3[0]->setText(MSFlexGrid2->TextMatrix(row, kStart));
    Text3[1]->setText(MSFlexGrid2->TextMatrix(row, kRemark));
    showingSubject_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{showingSubject_};
    // Each box shows the stored text: the item equal to it, or the text itself.
    const auto show = [this](QComboBox* box, const QString& value) {
        YSTX().SetComboValue(box, value);
        if (box->currentIndex() < 0)
            box->setEditText(value);
    };
    show(Combo3, MSFlexGrid2->TextMatrix(row, kCode));
    show(Combo4, MSFlexGrid2->TextMatrix(row, kName).trimmed());
    show(Combo6, MSFlexGrid2->TextMatrix(row, kSource));
    show(Combo7, MSFlexGrid2->TextMatrix(row, kDataCode));
    show(Combo8, MSFlexGrid2->TextMatrix(row, kDataName));
    show(Combo9, MSFlexGrid2->TextMatrix(row, kMonthly));
    Combo5->setCurrentIndex(MSFlexGrid2->TextMatrix(row, kHasFormula) == QStringLiteral("是") ? 1 : 0);
}

bool Frm预算计划体系设置::ValidateSubjectInput()
{
    bool ok = false;
    Guard(
        [&] {
            if (Combo3->currentText().trimmed().isEmpty()) {
                Refuse(Combo3, QStringLiteral("请输入科目代码！"), vb::vbInformation, QStringLiteral("系统提示"));
                return;
            }
            if (Combo4->currentText().trimmed().isEmpty()) {
                Refuse(Combo4, QStringLiteral("请输入科目名称！"), vb::vbInformation, QStringLiteral("系统提示"));
                return;
            }
            const QString start = Text3[0]->text().trimmed();
            if (!start.isEmpty() && !ParseDateText(start)) {
                Refuse(Text3[0], QStringLiteral("请输入日期格式！"), vb::vbInformation, QStringLiteral("系统提示"));
                return;
            }
            ok = true;
        },
        ErrorWording::TextOnly);
    return ok;
}

void Frm预算计划体系设置::Command12_Click()
{
    if (SelectedSystemId == 0)
        return;
    SelectedSubjectId = 0;
    clearSubjectEditor();
    ShowNoRow(MSFlexGrid2);
    Command12->setText(Command12->text() == kNew ? kCancelNew : kNew);
    Combo3->setFocus();
}

namespace {
// The refusal of a budget subject naming a system, a subject or a data source ended at another
// console; a code typed that names no record is the user's to type (the lists only offer).
// Only the codes the row changes are asked.
QString EndedRefusal(StoredRow row, qint64 ownId)
{
    if (ownId > 0)
        Db::Each(QStringLiteral("SELECT 明细科目代号, 对应数据代号 FROM 预算体系明细表 WHERE ID = ?"), {ownId}, [&](const Db::Row& r) {
            for (int i = 0; i < 2; ++i) {
                const QString column = i == 0 ? QStringLiteral("明细科目代号") : QStringLiteral("对应数据代号");
                if (!r.value(i).isNull() && r.value(i).toString() == row.value(column).toString())
                    row.remove(column);
            }
        });
    QVector<LapsedRecord> lapsed = LapsedIn(QStringLiteral("预算体系明细表"), {row});
    lapsed.removeIf([](const LapsedRecord& r) { return r.lapse == Lapse::Gone && r.record != Record::BudgetSystem; });
    return lapsed.isEmpty() ? QString() : LapsedRecordsRefusal(lapsed);
}
}  // namespace

void Frm预算计划体系设置::Command10_Click()
{
    if (Command12->text() == kNew || SelectedSubjectId > 0 || SelectedSystemId <= 0)
        return;
    if (!ValidateSubjectInput())
        return;
    // A code taken from the list is the subject's as stored (" 6001" is another than "6001");
    // a typed one as the user means it.
    const QString typed = Combo3->currentText();
    const QString code = Combo3->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0 ? typed : TrimCode(typed);
    const QString name = Combo4->currentText();
    const int hasFormula = Combo5->currentText() == QStringLiteral("有") ? 1 : 0;
    QString start = Text3[0]->text().trimmed();
    if (start.isEmpty())
        start = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString remark = Text3[1]->text().trimmed();
    const bool inserting = !Command12->isEnabled();
    const int blank = inserting && insertedRow_ > 0 && insertedRow_ < MSFlexGrid2->Rows() ? insertedRow_ : -1;
    qint64 id = 0;
    int missing = 0;
    bool systemThere = false;
    {
        // The subject and the order it takes are stored together, only while the system is.
        Db::Transaction t;
        systemThere = systemStored(SelectedSystemId);
        // The system, the subject and the data source in force still: another console may
        // have ended or deleted one since the lists were read.
        if (systemThere)
            if (const QString lapsed = EndedRefusal({{QStringLiteral("体系ID"), SelectedSystemId},
                                                     {QStringLiteral("明细科目代号"), code},
                                                     {QStringLiteral("对应数据代号"), Combo7->currentText()}},
                                                    0);
                !lapsed.isEmpty()) {
                Notice(lapsed);
                return;
            }
        if (systemThere) {
            id = YSTX().InsertYSJHTXInfo(SelectedSystemId, hasFormula, code, name, Combo6->currentText(),
                                         Combo7->currentText(), Combo8->currentText(), Combo9->currentText(), start, remark);
            if (id <= 0)
                return;
            const int last = MSFlexGrid2->Cols() - 1;
            QVector<qint64> ids;
            for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
                ids << (r == blank ? id : MSFlexGrid2->TextMatrix(r, last).toLongLong());
            if (blank < 0)
                ids << id;
            missing = writeSubjectOrder(ids);
            t.commit();
        }
    }
    if (!systemThere)
        return systemGone();
    int row;
    if (blank < 0 && !inserting) {
        row = AppendRow(MSFlexGrid2);
    } else {
        // The blank row of an insertion takes the subject; the insertion ends.
        row = blank > 0 ? blank : MSFlexGrid2->Row();
        MSFlexGrid2->setRow(row);
        insertedRow_ = -1;
        Command26->setText(kInsert);
        for (QPushButton* b : {Command27[0], Command27[1], Command28, Command12, Command11, Command9, Command8})
            b->setEnabled(true);
    }
    showSavedSubject(row, QString::number(row), id, code, name, hasFormula, remark, start);
    for (int i = 1; i < MSFlexGrid2->Rows(); ++i)
        MSFlexGrid2->setTextMatrix(i, 0, QString::number(i));
    rebuildGrid3();
    clearSubjectEditor();
    Command12->setText(kNew);
    // The editor is emptied, so no row is highlighted.
    ShowNoRow(MSFlexGrid2);
    if (missing > 0) {
        // Subjects deleted elsewhere leave the list: it shows what is stored.
        Notice(kSubjectsChanged);
        FillSubjectGrids(SelectedSystemId);
    }
}

// The token list mirrors the subjects list's rows, as stored: tokens name these rows.
void Frm预算计划体系设置::rebuildGrid3()
{
    MSFlexGrid3->setRows(MSFlexGrid2->Rows());
    for (int r = 1; r < MSFlexGrid2->Rows(); ++r) {
        MSFlexGrid3->setTextMatrix(r, 0, QString::number(r));
        for (int c : {kCode, kName}) {
            MSFlexGrid3->setTextMatrix(r, c, MSFlexGrid2->TextMatrix(r, c));
            MSFlexGrid3->setCellForeColor(r, c, MSFlexGrid2->CellForeColor(r, c));
            MSFlexGrid3->setCellBackColor(r, c, MSFlexGrid2->CellBackColor(r, c));
            MSFlexGrid3->setCellFontBold(r, c, MSFlexGrid2->CellFontBold(r, c));
        }
    }
    MSFlexGrid3->setColWidth(kCode, MSFlexGrid2->ColWidth(kCode));
    MSFlexGrid3->setColWidth(kName, MSFlexGrid2->ColWidth(kName));
}

void Frm预算计划体系设置::Command11_Click()
{
    if (SelectedSubjectId < 1)
        return Notice(kChooseSubject);
    if (!ValidateSubjectInput())
        return;
    // The subject's code as stored while the box still shows it; a typed one as the user means it.
    const int shown = subjectRowOf(SelectedSubjectId);
    const QString code = CodeToSave(Combo3->currentText(), shown >= 0 ? MSFlexGrid2->TextMatrix(shown, kCode) : QString());
    const QString name = Combo4->currentText();
    const int hasFormula = Combo5->currentText() == QStringLiteral("有") ? 1 : 0;
    const QString remark = Text3[1]->text().trimmed();
    // A subject or data source ended or deleted at another console since it was chosen; the
    // ones the row holds already stay.
    std::optional<Db::Transaction> t(std::in_place);
    if (const QString lapsed = EndedRefusal({{QStringLiteral("明细科目代号"), code}, {QStringLiteral("对应数据代号"), Combo7->currentText()}},
                                            SelectedSubjectId);
        !lapsed.isEmpty()) {
        t.reset();
        Notice(lapsed);
        return;
    }
    const cmdlYSTX::Changed changed =
        YSTX().UpdateYSJHTXInfo(SelectedSubjectId, hasFormula, code, name, Combo6->currentText(), Combo7->currentText(),
                                Combo8->currentText(), Combo9->currentText(), Text3[0]->text().trimmed(), remark);
    if (changed)
        t->commit();
    t.reset();
    if (!changed)
        return;
    if (*changed == 0)
        return subjectGone();
    const int row = subjectRowOf(SelectedSubjectId);
    if (row < 0)
        return;
    showSavedSubject(row, MSFlexGrid2->TextMatrix(row, 0), SelectedSubjectId, code, name, hasFormula, remark,
                     Text3[0]->text().trimmed());
    if (row < MSFlexGrid3->Rows()) {
        MSFlexGrid3->setRow(row);
        MSFlexGrid3->setTextMatrix(row, kCode, code);
        MSFlexGrid3->setTextMatrix(row, kName, Indented(code, name));
        ColumnWidths widths(MSFlexGrid3, textWidths());
        for (int c = 0; c <= kName; ++c)
            widths.see(c, MSFlexGrid3->TextMatrix(row, c));
        widths.apply();
    }
    Text2[8]->setText(code);
    Text2[9]->setText(name);
    // The code box shows the code as stored (full-width forms half-width).
    if (Combo3->currentText() != code)
        Combo3->setEditText(code);
}

// Takes the removed subject's row out of both lists; no subject is selected afterwards.
void Frm预算计划体系设置::removeSubjectRow()
{
    const int row = subjectRowOf(SelectedSubjectId);
    if (row > 0) {
        if (MSFlexGrid2->Rows() <= 2) {
            CutToHeader(MSFlexGrid2);
            CutToHeader(MSFlexGrid3);
        } else {
            MSFlexGrid2->RemoveItem(row);
            if (row < MSFlexGrid3->Rows())
                MSFlexGrid3->RemoveItem(row);
            for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
                MSFlexGrid2->setTextMatrix(r, 0, QString::number(r));
            for (int r = 1; r < MSFlexGrid3->Rows(); ++r)
                MSFlexGrid3->setTextMatrix(r, 0, QString::number(r));
        }
    }
    // The editor is emptied, so no row is highlighted.
    ShowNoRow(MSFlexGrid2);
    ShowNoRow(MSFlexGrid3);
    clearSubjectEditor();
    Text2[8]->clear();
    Text2[9]->clear();
    Text4->clear();
    SelectedSubjectId = 0;
    SetFormulaKeypadState();
}

void Frm预算计划体系设置::Command9_Click()
{
    if (SelectedSubjectId < 1)
        return Notice(kChooseSubject);
    const cmdlYSTX::Changed changed = YSTX().StopYSJHTX(SelectedSubjectId);
    if (changed && *changed == 0)
        return subjectGone();
    if (changed)
        removeSubjectRow();
}

void Frm预算计划体系设置::Command8_Click()
{
    if (SelectedSubjectId < 1)
        return Notice(kChooseSubject);
    QStringList named;
    const cmdlYSTX::Changed changed = YSTX().DeleteYSJHTX(SelectedSubjectId, &named);
    if (changed && !named.isEmpty())
        return Notice(StillNamedMessage(QStringLiteral("该预算科目"), named));
    if (changed && *changed == 0)
        return subjectGone();
    if (changed)
        removeSubjectRow();
}

void Frm预算计划体系设置::Command41_Click() { ShowSubjectPicker(); }

// ---------------------------------------------------------------------------
// The order
// ---------------------------------------------------------------------------

void Frm预算计划体系设置::Command26_Click()
{
    if (Command26->text() == kInsert) {
        if (MSFlexGrid2->Rows() <= 2)
            return;
        // The blank row goes above the subject shown.
        const int row = subjectRowOf(SelectedSubjectId);
        if (row < 1)
            return Notice(kChooseSubject);
        Command26->setText(kCancelInsert);
        for (QPushButton* b : {Command27[0], Command27[1], Command28})
            b->setEnabled(false);
        MSFlexGrid2->AddItem(QString(), row);
        insertedRow_ = row;
        MSFlexGrid2->setRow(row);
        SelectedSubjectId = 0;
        clearSubjectEditor();
        if (Command12->text() == kNew)
            Command12->setText(kCancelNew);
        Combo3->setFocus();
        for (QPushButton* b : {Command12, Command11, Command9, Command8})
            b->setEnabled(false);
        return;
    }
    const int blank = insertedRow_;
    endInsertion();
    if (blank > 0 && MSFlexGrid2->Rows() > 1) {
        MSFlexGrid2->setRow(qMin(blank, MSFlexGrid2->Rows() - 1));
        MSFlexGrid2->setCol(0);
    }
    SelectSubjectRow();
}

// The blank row goes and the order tools come back; nothing is selected by it.
void Frm预算计划体系设置::endInsertion()
{
    Command26->setText(kInsert);
    for (QPushButton* b : {Command27[0], Command27[1], Command28, Command12, Command11, Command9, Command8})
        b->setEnabled(true);
    if (insertedRow_ > 0 && insertedRow_ < MSFlexGrid2->Rows())
        MSFlexGrid2->RemoveItem(insertedRow_);
    insertedRow_ = -1;
}

void Frm预算计划体系设置::Command27_Click(int index)
{
    // The subject shown is the one moved.
    const int row = subjectRowOf(SelectedSubjectId);
    if (row < 1)
        return Notice(kChooseSubject);
    MSFlexGrid2->setRow(row);
    const int last = MSFlexGrid2->Rows() - 1;
    const int partner = index == 0 ? row - 1 : row + 1;
    if (row >= 1 && partner >= 1 && partner <= last) {
        for (int c = 0; c < MSFlexGrid2->Cols(); ++c) {
            const QString text = MSFlexGrid2->TextMatrix(row, c);
            const QColor fore = MSFlexGrid2->CellForeColor(row, c), back = MSFlexGrid2->CellBackColor(row, c);
            const bool bold = MSFlexGrid2->CellFontBold(row, c);
            MSFlexGrid2->setTextMatrix(row, c, MSFlexGrid2->TextMatrix(partner, c));
            MSFlexGrid2->setCellForeColor(row, c, MSFlexGrid2->CellForeColor(partner, c));
            MSFlexGrid2->setCellBackColor(row, c, MSFlexGrid2->CellBackColor(partner, c));
            MSFlexGrid2->setCellFontBold(row, c, MSFlexGrid2->CellFontBold(partner, c));
            MSFlexGrid2->setTextMatrix(partner, c, text);
            MSFlexGrid2->setCellForeColor(partner, c, fore);
            MSFlexGrid2->setCellBackColor(partner, c, back);
            MSFlexGrid2->setCellFontBold(partner, c, bold);
        }
        MSFlexGrid2->setRow(partner);
        MSFlexGrid2->scrollTo(MSFlexGrid2->model()->index(partner, 0));
    }
    SelectSubjectRow();
}

int Frm预算计划体系设置::writeSubjectOrder(const QVector<qint64>& ids)
{
    // A batch of subjects to a statement, however long the list.
    QVector<Db::KeyedValues> order;
    order.reserve(ids.size());
    for (int i = 0; i < ids.size(); ++i)
        order.append(Db::KeyedValues{ids[i], {i + 1}});
    return int(ids.size()) - Db::UpdateRows(QStringLiteral("预算体系明细表"), QStringLiteral("ID"), {QStringLiteral("序")}, order);
}

void Frm预算计划体系设置::SaveSubjectOrder()
{
    const int last = MSFlexGrid2->Cols() - 1;
    QVector<qint64> ids;
    for (int i = 1; i < MSFlexGrid2->Rows(); ++i)
        ids << MSFlexGrid2->TextMatrix(i, last).toLongLong();
    bool complete = false;
    {
        // Thousands of subjects renumbered take a while.
        const BusyPointer busy(this);
        // All or none: a subject deleted elsewhere leaves every number as it was.
        Db::Transaction t;
        complete = writeSubjectOrder(ids) == 0;
        if (complete)
            t.commit();
    }
    if (!complete)
        return subjectGone(kSubjectsChanged);
    for (int i = 1; i < MSFlexGrid2->Rows(); ++i)
        MSFlexGrid2->setTextMatrix(i, 0, QString::number(i));
    rebuildGrid3();
}

// The subject shown is gone: the system's subjects are read again and none is shown.
void Frm预算计划体系设置::subjectGone(const QString& message)
{
    Notice(message.isEmpty() ? QStringLiteral("该科目已被删除！") : message);
    FillSubjectGrids(SelectedSystemId);
    clearSubjectEditor();
    Text2[8]->clear();
    Text2[9]->clear();
    Text4->clear();
    SetFormulaKeypadState();
    Command12->setText(kNew);
}

// The chart of accounts for looking a subject up; nothing comes back from it.
void Frm预算计划体系设置::ShowSubjectPicker()
{
    frm会计科目浏览* picker = frm会计科目浏览::Open();
    picker->ShowModally();
}
