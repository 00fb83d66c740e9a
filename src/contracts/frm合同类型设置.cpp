/*
 * Lists the stored contract types, joined to their accounting subject's name, in a grid whose
 * hidden last column holds each row's ID. Clicking a row copies it into the boxes of Frame1, and
 * shownId_ then names the type that 确定, 删除, the common box and the two child windows act on. Add
 * mode is marked only by Command2's caption, "取消新增", and beforeAddId_ keeps the type to return to
 * when the add is cancelled. After a save, showSaved reads the row back by ID so the grid shows
 * what was stored. Form_Load must run ListTypes before any command acts on a row.
 */
#include "contracts/frm合同类型设置.h"
#include "common/StoredReferences.h"

#include "common/ShownRecord.h"

#include "common/PickerKeys.h"
#include "common/CodeNameText.h"
#include "common/GridColumns.h"
#include "common/References.h"
#include "common/frm会计科目浏览.h"
#include "contracts/frm合同类型使用部门.h"
#include "contracts/frm合同审批会签路径.h"
#include "platform/widgets/AfterDelete.h"
#include "platform/db/Db.h"
#include "platform/input/Input.h"
#include "platform/input/ColumnLimit.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "shell/ModuleProcedures.h"


namespace {
// Row numbers in column 0 change when a row is removed, so currentId and shownRow find a type only
// by the ID kept here at zero width.
constexpr int HiddenCol = 7;

// Used when an update touches no row, which means the type was deleted elsewhere after it was
// listed.
const QString TypeGoneUnchanged = QStringLiteral("该合同类型已被删除，未作修改！");

void Inform(const QString& text) { MsgBox(text, vb::vbInformation, ProgramTitle()); }
// This window reports errors by their description alone, titled with the program's name.
bool Guarded(const std::function<void()>& body) { return Guard(body, ErrorWording::TextOnly, ProgramTitle()); }
}  // namespace

// Sizes and places are given in twips and converted to pixels. Every click handler except
// Command4's runs inside Guarded.
frm合同类型设置::frm合同类型设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("合同类型设置"));
    setFixedBorder();
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setFixedSize(twips::toPx(9075), twips::toPx(8250));

    MSFlexGrid1 = twips::Placed(new FlexGrid(this), QStringLiteral("MSFlexGrid1"), 60, 60, 8955, 5295);
    MSFlexGrid1->setProperty(kGivesUpHeight, twips::toPx(1800));  // rows given up before the window scrolls
    MSFlexGrid1->setCols(8);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    // Seven headed columns and an empty eighth, which is HiddenCol. Form_Load later centres every
    // column, whatever alignment marks appear here.
    MSFlexGrid1->setFormatString(QStringLiteral(
        "<序  |<合同类型编号    |<合同类型                 |<合同类别          |^字 |<对应科目                      |公用类型|"));
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setSelectionByRow(true);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Frame1 = twips::Placed(new QGroupBox(QStringLiteral("合同类型设置"), this), QStringLiteral("Frame1"), 60, 5415, 8940, 2265);
    Frame1->setStyleSheet(QStringLiteral("QGroupBox { color: #800000; }"));
    // Right-aligns a caption so that it ends 4 px left of the given x. For example, Label1 ends at
    // 1230 twips, where Text1 begins.
    auto label = [this](const QString& name, const QString& caption, double top, double right) {
        auto* l = twips::Named(new QLabel(caption, Frame1), name);
        l->adjustSize();
        l->move(twips::toPx(right) - l->width() - 4, twips::toPx(top) + 3);
        return l;
    };
    auto box = [this](const QString& name, double left, double top, double width) {
        return twips::Placed(new QLineEdit(Frame1), name, left, top, width, 315);
    };
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("合同类型编号"), 390, 1230);
    Text1 = box(QStringLiteral("Text1"), 1230, 390, 2430);
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("合同类型"), 390, 4500);
    Text2 = box(QStringLiteral("Text2"), 4500, 390, 4290);
    Label3[0] = label(QStringLiteral("Label3(0)"), QStringLiteral("合同类别"), 825, 1230);
    Combo1 = twips::Placed(new QComboBox(Frame1), QStringLiteral("Combo1"), 1230, 825, 5610, 315);
    Combo1->addItems({QStringLiteral("收款合同"), QStringLiteral("付款合同"), QStringLiteral("其他")});
    // No category is chosen until a row is shown; Command1 refuses to save while the index is -1.
    Combo1->setCurrentIndex(-1);
    Label3[1] = label(QStringLiteral("Label3(1)"), QStringLiteral("合同编号字"), 825, 7905);
    Text4 = box(QStringLiteral("Text4"), 7905, 825, 885);
    Label4 = label(QStringLiteral("Label4"), QStringLiteral("对应科目"), 1245, 1230);
    Text3 = box(QStringLiteral("Text3"), 1230, 1245, 7095);
    // Filled only through Command5's picker, in the code-and-name form from which Command1 takes
    // the code with CodeOf.
    Text3->setReadOnly(true);
    Command5 = twips::Placed(new QPushButton(QStringLiteral("…"), Frame1), QStringLiteral("Command5"), 8340, 1230, 270, 375);
    OpenPickerByKeys(Text3, Command5);
    LimitToColumn(Text1, QStringLiteral("合同类型"), QStringLiteral("合同类型编号"));
    TakesValue(Text1, ValueKind::Code);
    TakesValue(Text4, ValueKind::Code);
    LimitToColumn(Text2, QStringLiteral("合同类型"), QStringLiteral("合同类型"));
    LimitToColumn(Text4, QStringLiteral("合同类型"), QStringLiteral("字"));
    Check6 = twips::Placed(new QCheckBox(QStringLiteral("公用类型"), Frame1), QStringLiteral("Check6"), 120, 1755, 1000, 300);
    // The insert writes no 公用, and fillStored reads a null 公用 as common, so a new type starts, is
    // listed and is shown as common.
    Check6->setChecked(true);
    Command11 = twips::Placed(new QPushButton(QStringLiteral("使用部门"), Frame1), QStringLiteral("Command11"), 1230, 1710, 1245, 345);
    // Enabled only for a non-common type, by showCommon and Check6_Click.
    Command11->setEnabled(false);
    Command6 = twips::Placed(new QPushButton(QStringLiteral("设置覆盖范围及审批（会签）路径详细"), Frame1),
                             QStringLiteral("Command6"), 4320, 1710, 4035, 345);

    auto button = [this](const QString& name, const QString& caption, double left) {
        return twips::Placed(new QPushButton(caption, this), name, left, 7800, 1095, 375);
    };
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("新增"), 1320);
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("确定"), 2490);
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("删除"), 3660);
    Command4 = button(QStringLiteral("Command4"), QStringLiteral("关闭"), 7470);

    Label5 = twips::Named(new QLabel(QStringLiteral("对应行政文件名称"), this), QStringLiteral("Label5"));
    Label5->hide();
    Combo2 = twips::Named(new QComboBox(this), QStringLiteral("Combo2"));
    Combo2->hide();

    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guarded([&] { ShowRow(); }); });
    connect(Check6, &QCheckBox::clicked, this, [this] { Guarded([&] { Check6_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { Guarded([&] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Guarded([&] { Command2_Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { Guarded([&] { Command3_Click(); }); });
    KeysToListAfterDelete(Command3, MSFlexGrid1);
    // Closing is not wrapped in Guarded.
    connect(Command4, &QPushButton::clicked, this, [this] { Unload(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Guarded([&] { Command5_Click(); }); });
    connect(Command6, &QPushButton::clicked, this, [this] { Guarded([&] { Command6_Click(); }); });
    connect(Command11, &QPushButton::clicked, this, [this] { Guarded([&] { Command11_Click(); }); });
}

void frm合同类型设置::Form_Load()
{
    CenterInMdi(this);
    // Centres every column, including the hidden one.
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
        MSFlexGrid1->setColAlignment(c, FlexGrid::flexAlignCenterCenter);
    MSFlexGrid1->setColWidth(HiddenCol, 0);
    ListTypes();
    MSFlexGrid1->setColWidth(HiddenCol, 0);
}

// Column 0 gets the row number and HiddenCol the ID. Only the texts of columns 0 to 6 go to
// widths, so the ID never widens a column.
void frm合同类型设置::fillRow(int row, const QString& code, const QString& name, const QString& kind,
                            const QString& word, const QString& subject, const QString& common, qint64 id,
                            FillWidths* widths)
{
    const QString number = QString::number(row);
    MSFlexGrid1->setTextMatrix(row, 0, number);
    MSFlexGrid1->setTextMatrix(row, 1, code);
    MSFlexGrid1->setTextMatrix(row, 2, name);
    MSFlexGrid1->setTextMatrix(row, 3, kind);
    MSFlexGrid1->setTextMatrix(row, 4, word);
    MSFlexGrid1->setTextMatrix(row, 5, subject);
    MSFlexGrid1->setTextMatrix(row, 6, common);
    MSFlexGrid1->setTextMatrix(row, HiddenCol, QString::number(id));
    if (widths) {
        int c = 0;
        for (const QString* text : {&number, &code, &name, &kind, &word, &subject, &common})
            widths->see(c++, *text);
    }
}

void frm合同类型设置::fillStored(int row, const Db::Row& r, FillWidths* widths)
{
    // A null 公用 counts as common, so a row inserted without 公用 shows "是".
    const bool common = Db::IsNull(r, QStringLiteral("公用")) || Db::Int(r, QStringLiteral("公用")) != 0;
    // The subject is shown in the same code-and-name form the picker writes, so ShowRow can copy
    // it into Text3 and Command1 can take its code back.
    fillRow(row, Db::Text(r, QStringLiteral("合同类型编号")), Db::Text(r, QStringLiteral("合同类型")),
            Db::Text(r, QStringLiteral("合同类别")), Db::Text(r, QStringLiteral("字")),
            CodeNameText(Db::Text(r, QStringLiteral("对应科目")), Db::Text(r, QStringLiteral("科目名称"))),
            common ? QStringLiteral("是") : QStringLiteral("否"), r.value(QStringLiteral("ID")).toLongLong(), widths);
}

// The saved type's row as stored, chosen and shown as a click on it shows it.
void frm合同类型设置::showSaved(int row, qint64 id)
{
    // If the row is no longer stored, the result is empty and the row keeps the text that fillRow
    // wrote before this call.
    const QVector<Db::Row> stored = Db::Query(QStringLiteral(
        "SELECT 合同类型.*,财务科目.科目名称  FROM 合同类型 LEFT JOIN 财务科目 ON 合同类型.对应科目 = 财务科目.科目代号"
        " WHERE 合同类型.ID=?"), {id});
    if (!stored.isEmpty())
        fillStored(row, stored.first(), nullptr);
    WidenColumnsToRow(MSFlexGrid1, row, 0, 5, this);
    // Add mode ends before the row is shown again, so the next 确定 updates this type instead of
    // inserting another.
    Command2->setText(QStringLiteral("新增"));
    ShowSaved(MSFlexGrid1, row, [this] { ShowRow(); });
}

void frm合同类型设置::ListTypes()
{
    const QVector<Db::Row> rows = Db::Query(QStringLiteral(
        "SELECT 合同类型.*,财务科目.科目名称  FROM 合同类型 LEFT JOIN 财务科目 ON 合同类型.对应科目 = 财务科目.科目代号"));
    // Cutting the grid to the header first drops every row of the previous list before it is sized
    // to the new result.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(1 + int(rows.size()));
    FillWidths widths(MSFlexGrid1, 0, 6, this);
    for (int i = 0; i < rows.size(); ++i)
        fillStored(i + 1, rows[i], &widths);
    widths.apply();
    MSFlexGrid1->setColWidth(HiddenCol, 0);
    // With nothing listed, the window goes straight into add mode with the code box focused.
    if (rows.isEmpty()) {
        Command2_Click();
        return;
    }
    // Shows the last listed type.
    MSFlexGrid1->setRow(dataRows());
    ShowRow();
}

// Returns 0 when the grid has no data rows, when the current row is the header or none, or when
// the hidden text is not a number.
qint64 frm合同类型设置::currentId() const
{
    const int r = MSFlexGrid1->Row();
    if (dataRows() == 0 || r < 1)
        return 0;
    bool ok = false;
    const qint64 id = MSFlexGrid1->TextMatrix(r, HiddenCol).toLongLong(&ok);
    return ok ? id : 0;
}

// Searches by ID because row positions shift after a removal. Returns -1 when nothing is shown or
// the type is no longer listed.
int frm合同类型设置::shownRow() const
{
    if (shownId_ == 0)
        return -1;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (MSFlexGrid1->TextMatrix(r, HiddenCol).toLongLong() == shownId_)
            return r;
    return -1;
}

void frm合同类型设置::chooseNoRow()
{
    MSFlexGrid1->clearSelection();
    MSFlexGrid1->setCurrentCell(-1, -1);
}

void frm合同类型设置::showCommon(bool checked)
{
    // Does nothing while the code box is empty or no data row is current; otherwise the 使用部门
    // button is enabled only for a type that is not common.
    if (Text1->text().trimmed().isEmpty() || MSFlexGrid1->Row() < 1)
        return;
    Command11->setEnabled(!checked);
}

// The boxes are cleared and shownId_ is reset before the row is read. A click on the header or on
// an empty grid therefore leaves nothing shown and 设置 disabled.
void frm合同类型设置::ShowRow()
{
    // The number word too: no box keeps a value of the type shown before.
    Text1->clear();
    Text2->clear();
    Text3->clear();
    Text4->clear();
    Combo1->setCurrentIndex(-1);
    Command6->setEnabled(false);
    shownId_ = 0;
    const qint64 id = currentId();
    if (id == 0)
        return;
    shownId_ = id;
    const int r = MSFlexGrid1->Row();
    Text1->setText(MSFlexGrid1->TextMatrix(r, 1));
    Text2->setText(MSFlexGrid1->TextMatrix(r, 2));
    // Exact match only; a stored category outside the three items gives -1, and 确定 then refuses
    // until one is picked.
    Combo1->setCurrentIndex(Combo1->findText(MSFlexGrid1->TextMatrix(r, 3), Qt::MatchExactly));
    Text4->setText(MSFlexGrid1->TextMatrix(r, 4));
    Text3->setText(MSFlexGrid1->TextMatrix(r, 5));
    // Showing a type writes nothing: the box follows the row, its effect on the window runs.
    Check6->setChecked(MSFlexGrid1->TextMatrix(r, 6) == QStringLiteral("是"));
    showCommon(Check6->isChecked());
    Check6->setEnabled(true);
    MSFlexGrid1->setCol(0);
    // Makes the row current and highlights all of its columns, so the shown type is the one that
    // is marked.
    MSFlexGrid1->setCurrentCell(r, 0);
    MSFlexGrid1->setRangeSelected(QTableWidgetSelectionRange(r, 0, r, MSFlexGrid1->Cols() - 1), true);
    // The code of a stored type cannot be changed: the update below never writes 合同类型编号.
    Text1->setEnabled(false);
    // A row reached by the keys leaves the focus in the grid, so the keys go on moving.
    if (!MSFlexGrid1->ClickByKeys())
        Text2->setFocus();
    Command2->setText(QStringLiteral("新增"));
    // The path window needs a stored type's code, so 设置 is enabled only after a type is shown.
    Command6->setEnabled(true);
}

// For a shown stored type, the flag is written at once; with no code in the box, nothing happens.
void frm合同类型设置::Check6_Click()
{
    if (Text1->text().trimmed().isEmpty())
        return;
    Command11->setEnabled(!Check6->isChecked());
    if (addMode() || shownId_ == 0)
        return;
    const bool checked = Check6->isChecked();
    int changed = 0;
    try {
        // No row changed means the type was deleted elsewhere, so the list is read again.
        changed = Db::Exec(QStringLiteral("Update 合同类型 Set 公用 =? Where ID=?"), {checked ? 1 : 0, shownId_});
    } catch (...) {
        // Not written (the database busy, say): the box shows what is stored.
        Check6->setChecked(!checked);
        Command11->setEnabled(checked);
        throw;
    }
    if (changed == 0) {
        Inform(TypeGoneUnchanged);
        ListTypes();
        return;
    }
    // Only the 公用 cell of the grid changes; it is skipped if the row is no longer listed.
    const int r = shownRow();
    if (r > 0)
        MSFlexGrid1->setTextMatrix(r, 6, checked ? QStringLiteral("是") : QStringLiteral("否"));
}

// Command2 toggles add mode by its caption. Entering remembers the shown type, and cancelling
// returns to it.
void frm合同类型设置::Command2_Click()
{
    if (!addMode()) {
        // A new type is no listed one: nothing stays highlighted.
        beforeAddId_ = shownId_;
        shownId_ = 0;
        chooseNoRow();
        // A new type starts blank: the number word of the type shown before is no default.
        Text1->clear();
        Text2->clear();
        Text3->clear();
        Text4->clear();
        Combo1->setCurrentIndex(-1);
        Text1->setEnabled(true);
        Text1->setFocus();
        Check6->setChecked(true);
        // The box is locked while adding because the insert writes no 公用, and such a type reads
        // back as common.
        Check6->setEnabled(false);
        Command11->setEnabled(false);
        Command6->setEnabled(false);
        Command2->setText(QStringLiteral("取消新增"));
        return;
    }
    // With no type listed there is nothing to go back to: the window stays in add mode.
    if (dataRows() == 0)
        return;
    // Back to the type shown before the add, or the last one when it is gone.
    shownId_ = beforeAddId_;
    const int before = shownRow();
    // For example, if the type shown before was deleted meanwhile, shownRow gives -1 and the last
    // row is shown.
    MSFlexGrid1->setRow(before > 0 ? before : dataRows());
    ShowRow();
    Check6->setEnabled(true);
    Command2->setText(QStringLiteral("新增"));
}

// Checks run in order: code, name, category, then a confirmation when the subject is empty. The
// first failure refuses, and nothing is written.
void frm合同类型设置::Command1_Click()
{
    if (Text1->text().trimmed().isEmpty()) {
        Refuse(Text1, QStringLiteral("合同类型编号不能为空！"), vb::vbInformation, ProgramTitle());
        return;
    }
    if (Text2->text().trimmed().isEmpty()) {
        Refuse(Text2, QStringLiteral("合同类型不能为空！"), vb::vbInformation, ProgramTitle());
        return;
    }
    if (Combo1->currentIndex() < 0) {
        Refuse(Combo1, QStringLiteral("合同类别不能为空！"), vb::vbInformation, ProgramTitle());
        return;
    }
    if (Text3->text().trimmed().isEmpty() &&
        MsgBox(QStringLiteral("你未设置对应科目，确认不设置对应科目？"), vb::vbYesNo) != vb::vbYes) {
        FocusAtFault(Text3);
        return;
    }
    // The subject box holds code, blank, name; a box of blanks stores an empty code.
    const QVariant subject = Text3->text().isEmpty() ? QVariant() : QVariant(CodeOf(Text3->text()));
    const QString name = TrimName(Text2->text());
    const QString kind = Combo1->currentText().trimmed();
    const QString word = Text4->text().trimmed();

    // Inserts a type: the lapsed-subject check, the key check and the insert all run inside one
    // transaction.
    if (addMode()) {
        // Full-width forms are the code the user means.
        const QString code = TrimCode(Text1->text());
        QString sql = QStringLiteral("INSERT INTO 合同类型 (合同类型编号, 合同类型, 合同类别, 字");
        Db::Params p{code, name, kind, word};
        // With no subject, 对应科目 is left out of the column list and the parameters alike, so the
        // values keep the column order.
        if (subject.isValid()) {
            sql += QStringLiteral(", 对应科目) VALUES (?, ?, ?, ?, ?)");
            p << subject;
        } else {
            sql += QStringLiteral(") VALUES (?, ?, ?, ?)");
        }
        qint64 id = 0;
        try {
            Db::Transaction t;
            // The subject in force still, in the insert's transaction.
            if (const QString lapsed = LapsedRowRefusal(QStringLiteral("合同类型"), {{QStringLiteral("对应科目"), subject}});
                !lapsed.isEmpty()) {
                Refuse(Text3, lapsed);
                return;
            }
            // A taken code leaves id at 0. For example, if "HT01" is already stored, the refusal
            // below reads "HT01编号已经存在…".
            if (!KeyTaken(QStringLiteral("合同类型"), QStringLiteral("合同类型编号"), code)) {
                id = Db::Insert(sql, p, QStringLiteral("ID"));
                t.commit();
            }
        } catch (const Db::Error& e) {
            // Another administrator stored the code between the check and the insert.
            if (!Db::IsDuplicateKey(e))
                throw;
        }
        if (id == 0) {
            // The typed entry stays for the user to change the code.
            Refuse(Text1, code + QStringLiteral("编号已经存在，请输入新的合同类型编号"));
            return;
        }
        // The new type is added as the last row and becomes the shown one.
        MSFlexGrid1->setRows(MSFlexGrid1->Rows() + 1);
        const int r = dataRows();
        // What was written, should the read back fail.
        fillRow(r, code, name, kind, word, Text3->text(), QStringLiteral("是"), id);
        showSaved(r, id);
        return;
    }

    // Updates the type in the boxes, found by shownId_, whatever row is current.
    const qint64 id = shownId_;
    const int r = shownRow();
    if (id == 0 || r < 0) {
        Refuse(MSFlexGrid1, QStringLiteral("请先在列表中选择要修改的合同类型！"), vb::vbInformation, ProgramTitle());
        return;
    }
    // A subject ended or deleted at another console since it was chosen; the one the type
    // holds already stays.
    Db::Transaction t;
    if (const QString lapsed = LapsedRowRefusal(QStringLiteral("合同类型"), {{QStringLiteral("对应科目"), subject}}, QStringLiteral("ID"), id);
        !lapsed.isEmpty()) {
        Refuse(Text3, lapsed);
        return;
    }
    // With the subject box empty, the stored 对应科目 is left as it is.
    const int changed = subject.isValid()
        ? Db::Exec(QStringLiteral("UPDATE 合同类型 SET 合同类型=?, 合同类别=?, 字=?, 对应科目=? WHERE ID = ?"),
                   {name, kind, word, subject, id})
        : Db::Exec(QStringLiteral("UPDATE 合同类型 SET 合同类型=?, 合同类别=?, 字=? WHERE ID = ?"), {name, kind, word, id});
    t.commit();
    // No row changed means the type was deleted elsewhere; nothing was written, and the list is
    // read again.
    if (changed == 0) {
        Inform(TypeGoneUnchanged);
        ListTypes();
        return;
    }
    // Columns 1 and 5 are not written here: the code cannot change, and showSaved's read back
    // writes the stored subject together with its name.
    MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
    MSFlexGrid1->setTextMatrix(r, 2, name);
    MSFlexGrid1->setTextMatrix(r, 3, kind);
    MSFlexGrid1->setTextMatrix(r, 4, word);
    showSaved(r, id);
}

// Deletes the shown type unless some record still names it. Places other than 合同信息 are refused
// before the question is asked.
void frm合同类型设置::Command3_Click()
{
    const qint64 id = shownId_;
    const int r = shownRow();
    if (id == 0 || r < 0) {
        Refuse(MSFlexGrid1, QStringLiteral("请先在列表中选择要删除的合同类型！"), vb::vbInformation, ProgramTitle());
        return;
    }
    // Contracts, paths, using departments and handlers' grants keep naming the type by its
    // code, and a type added later under that code would take them over: a named type
    // stays. The contracts of the suite are told after the question, in their own words.
    const QString code = MSFlexGrid1->TextMatrix(r, 1);
    const QString contracts = QStringLiteral("合同信息");
    const auto refuseNamed = [&](const QStringList& places) {
        Inform(places.contains(contracts) ? QStringLiteral("合同信息表中存在此类型的合同，不能删除！")
                                          : StillNamedMessage(QStringLiteral("该合同类型"), places));
    };
    QStringList named = StillNamedIn(Record::ContractType, code);
    named.removeAll(contracts);
    if (!named.isEmpty()) {
        refuseNamed(named);
        return;
    }
    if (AskBeforeLoss(QStringLiteral("确定要删除吗？"), vb::vbYesNo | vb::vbExclamation, ProgramTitle()) != vb::vbYes)
        return;
    // The checks and the delete in one transaction: no contract or setting naming the type
    // can come between.
    const Outcome out = DeleteRecord(Record::ContractType, {code},
                                     [&] { return Db::Exec(QStringLiteral("DELETE FROM 合同类型 WHERE ID = ?"), {id}); });
    // DeleteRecord found a place naming the type during its checks; refuseNamed gives the message.
    if (!out.places.isEmpty()) {
        refuseNamed(out.places);
        return;
    }
    const int deleted = out.rows;
    // No row deleted means another console removed the type first, so the list is read again.
    if (deleted == 0) {
        Inform(QStringLiteral("该合同类型已被删除！"));
        ListTypes();
        return;
    }
    shownId_ = 0;
    // When the last type goes, the grid is emptied. The caption is set to 新增 first so that
    // Command2_Click enters add mode instead of leaving it.
    if (dataRows() == 1) {
        MSFlexGrid1->setRows(1);
        Command2->setText(QStringLiteral("新增"));
        Command2_Click();
        return;
    }
    MSFlexGrid1->RemoveItem(r);
    // Renumbers column 0. For example, after row 2 of 4 is removed, the old rows 3 and 4 become 2
    // and 3.
    for (int k = 1; k < MSFlexGrid1->Rows(); ++k)
        MSFlexGrid1->setTextMatrix(k, 0, QString::number(k));
    MSFlexGrid1->setRow(dataRows());
    ShowRow();
}

void frm合同类型设置::Command5_Click()
{
    // The picker writes the chosen subject back into the subject box, code and name.
    auto* picker = frm会计科目浏览::Open();
    // The picker starts from the subject already in the box.
    picker->PreFill(Text3->text());
    picker->SetCaller(frm会计科目浏览::ContractType, this,
                      [this](const QString& code, const QString& name) { Text3->setText(CodeNameText(code, name)); });
    picker->ShowModally();
}

void frm合同类型设置::Command11_Click()
{
    auto* w = new frm合同类型使用部门;
    // The departments window gets the type's name and code as shown in the boxes.
    w->setHeading(Text2->text(), Text1->text());
    ShowModal(w);
}

void frm合同类型设置::Command6_Click()
{
    auto* w = new frm合同审批会签路径;
    // The code becomes the path window's type; the caption wraps the type's name.
    w->setContractType(QStringLiteral("合同类型“") + Text2->text() + QStringLiteral("”的审批（会签）路径"), Text1->text());
    w->setOwnerWindow(this);
    ShowModal(w);
}
