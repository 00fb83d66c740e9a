/*
 * Keeps the stored adjustment subject categories (table 预算调整科目类别) in a grid, one row per category
 * in ID order, with the ID in a fourth, untitled column. Clicking a row copies its name and note
 * into the boxes and sets shownId_, which the save and delete handlers later use to find their row
 * again. The caption of Command1 holds the mode: "取消" means the boxes hold a new category, and
 * "新增" means they show a listed one. Save inserts or updates and then edits the grid in place
 * without reading the table again; only a vanished category makes the list reload.
 */
#include "budget/frm预算调整科目类别设置.h"

#include "budget/BudgetWidgets.h"
#include "common/GridColumns.h"
#include "common/References.h"
#include "platform/input/Input.h"
#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"

#include <QGuiApplication>
#include <QScreen>

using namespace budgetui;
using twips::Named;
using twips::Placed;

namespace {
// Grid columns: 0 numbers the rows from 1, and kId holds the record's ID, which RowOfId searches
// to find a row.
constexpr int kName = 1, kNote = 2, kId = 3;
const QString kNew = QStringLiteral("新增");
const QString kCancel = QStringLiteral("取消");

// The window's messages come in plain boxes: no icon, the program's title.
void Say(const QString& text) { MsgBox(text, vb::vbOKOnly); }
// An empty note is stored as Null, not as an empty string.
QVariant Opt(const QString& text) { return text.isEmpty() ? Db::Null() : QVariant(text); }
}  // namespace

frm预算调整科目类别设置::frm预算调整科目类别设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("预算调整科目类别设置"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    // A dialog of the budget window: fixed border, no taskbar button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTwipsSize(5055 + kFrameWidthTwips, 3780 + kFrameHeightTwips);  // laid out for this inner size
    setFixedSize(size());

    MSFlexGrid1 = RecordGrid(this, QStringLiteral("MSFlexGrid1"), 30, 30, 4965, 1935,
                             QStringLiteral("序|科目类型   |说明                            |"));
    Label1[0] = Placed(new QLabel(QStringLiteral("科目类型"), this), QStringLiteral("Label1(0)"), 60, 2130, 780, 255);
    Text1[0] = Box(this, QStringLiteral("Text1(0)"), 840, 2070, 2295);
    Label1[1] = Placed(new QLabel(QStringLiteral("说明"), this), QStringLiteral("Label1(1)"), 60, 2460, 780, 255);
    Text1[1] = Box(this, QStringLiteral("Text1(1)"), 840, 2400, 4125);
    Command4 = Button(this, QStringLiteral("Command4"), QStringLiteral("删除"), 450, 3180, 945, 345);
    Command1 = Button(this, QStringLiteral("Command1"), kNew, 1920, 3180, 945, 345);
    Command2 = Button(this, QStringLiteral("Command2"), QStringLiteral("确定"), 2910, 3180, 945, 345);
    Command3 = Button(this, QStringLiteral("Command3"), QStringLiteral("退出"), 3900, 3180, 945, 345);
    Command4->setEnabled(false);
    LimitToColumn(Text1[0], QStringLiteral("预算调整科目类别"), QStringLiteral("科目类别"));
    LimitToColumn(Text1[1], QStringLiteral("预算调整科目类别"), QStringLiteral("说明"));
    MSFlexGrid1->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(MSFlexGrid1, Text1[0]);
    setTabOrder(Text1[0], Text1[1]);
    setTabOrder(Text1[1], Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, Command4);

    // Each button's handler runs inside Guard, so an error thrown from it is shown as its text and
    // does not escape the slot.
    const auto guarded = [this](QPushButton* b, void (frm预算调整科目类别设置::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { Guard([&] { (this->*handler)(); }, ErrorWording::TextOnly); });
    };
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guard([&] { MSFlexGrid1_Click(); }, ErrorWording::TextOnly); });
    guarded(Command1, &frm预算调整科目类别设置::Command1_Click);
    guarded(Command2, &frm预算调整科目类别设置::Command2_Click);
    guarded(Command3, &frm预算调整科目类别设置::Command3_Click);
    guarded(Command4, &frm预算调整科目类别设置::Command4_Click);
}

void frm预算调整科目类别设置::Form_Load()
{
    // Centres the window on the primary screen's available area; with no screen it stays where it
    // was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    Guard([&] { fillList(); }, ErrorWording::TextOnly);
}

void frm预算调整科目类别设置::fillList()
{
    CutToHeader(MSFlexGrid1);
    const auto rows = Db::Query(QStringLiteral("Select * From 预算调整科目类别 ") + QStringLiteral("ORDER BY ID"));
    // One grid row per category plus the header: 3 categories give 4 rows, with data in rows 1 to
    // 3.
    MSFlexGrid1->setRows(int(rows.size()) + 1);
    int r = 0;
    for (const Db::Row& row : rows) {
        ++r;
        // Column 0 shows the row's position, not its ID, so row numbers stay 1, 2, 3 even when IDs
        // have gaps.
        MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid1->setTextMatrix(r, kName, Db::Text(row, QStringLiteral("科目类别")));
        MSFlexGrid1->setTextMatrix(r, kNote, Db::Text(row, QStringLiteral("说明")));
        MSFlexGrid1->setTextMatrix(r, kId, Db::Text(row, QStringLiteral("ID")));
        WidenColumnsToRow(MSFlexGrid1, r, 0, 2, this);
    }
    // No category is shown until one is chosen.
    shownId_ = 0;
    ShowNoRow(MSFlexGrid1);
    // An empty table opens straight in adding mode, so the first category can be typed at once.
    if (r == 0)
        enterAdding();
}

// fillList also resets shownId_, so after a vanished category nothing is shown and the window
// leaves adding mode.
void frm预算调整科目类别设置::categoryGone()
{
    Say(QStringLiteral("该科目类别已被删除！"));
    Text1[0]->clear();
    Text1[1]->clear();
    Command1->setText(kNew);
    Command4->setEnabled(false);
    fillList();
}

// Another administrator stored the name meanwhile: the window's own words, the typed entry kept.
void frm预算调整科目类别设置::refuseDuplicate(const QString& name)
{
    Refuse(Text1[0], name + QStringLiteral("科目类别已经设置"));
}

// The mode is read from the caption alone, so any other text set on Command1 changes what adding()
// reports.
bool frm预算调整科目类别设置::adding() const { return Command1->text() == kCancel; }

void frm预算调整科目类别设置::enterAdding()
{
    Command1->setText(kCancel);
    Command4->setEnabled(false);
}

void frm预算调整科目类别设置::MSFlexGrid1_Click()
{
    const int row = MSFlexGrid1->Row();
    // Ignores clicks on the header, on an empty grid, and on a row without an ID.
    if (MSFlexGrid1->Rows() < 2 || row < 1 || MSFlexGrid1->TextMatrix(row, kId).isEmpty())
        return;
    shownId_ = MSFlexGrid1->TextMatrix(row, kId).toLongLong();
    Text1[0]->setText(MSFlexGrid1->TextMatrix(row, kName));
    Text1[1]->setText(MSFlexGrid1->TextMatrix(row, kNote));
    Command1->setText(kNew);
    Command4->setEnabled(true);
    HighlightRow(MSFlexGrid1, row);
}

void frm预算调整科目类别设置::Command1_Click()
{
    // From showing to adding: the boxes keep their text as a starting point, and the listed row is
    // unhighlighted.
    if (!adding()) {
        enterAdding();
        // The boxes hold a new category now, not the one listed.
        ShowNoRow(MSFlexGrid1);
        Text1[0]->setFocus();
        Text1[0]->selectAll();
        return;
    }
    // Cancelling an add goes back to the category shown before; when shownId_ is 0 or no longer
    // listed, the boxes keep what was typed.
    Command1->setText(kNew);
    // Back to the category shown before, if any.
    const int row = RowOfId(MSFlexGrid1, kId, shownId_);
    if (row > 0) {
        MSFlexGrid1->setRow(row);
        MSFlexGrid1_Click();
    }
}

int frm预算调整科目类别设置::shownRow()
{
    const int row = RowOfId(MSFlexGrid1, kId, shownId_);
    if (row < 1)
        Say(QStringLiteral("请先选择科目类别"));
    return row;
}

bool frm预算调整科目类别设置::nameAccepted(const QString& name, qint64 ownId)
{
    if (name.isEmpty()) {
        Refuse(Text1[0], QStringLiteral("请输入科目类别"));
        return false;
    }
    // ownId 0 passes a null QVariant, so every row counts. Any other ownId leaves that row out, so
    // saving a category under its own name passes.
    if (KeyTaken(QStringLiteral("预算调整科目类别"), QStringLiteral("科目类别"), name, ownId ? QVariant(ownId) : QVariant())) {
        Refuse(Text1[0], name + QStringLiteral("科目类别已经设置"));
        return false;
    }
    return true;
}

void frm预算调整科目类别设置::Command2_Click()
{
    // The category's name is its key: the blanks around it make no other; the box shows it as stored.
    const QString name = TrimName(Text1[0]->text());
    Text1[0]->setText(name);
    const QString note = Text1[1]->text();
    if (adding()) {
        if (!nameAccepted(name, 0))
            return;
        qint64 id = 0;
        // The check above cannot stop another administrator storing the same name first. That case
        // is turned into the window's refusal, and any other error goes on to Guard.
        try {
            id = Db::Insert(QStringLiteral("INSERT INTO 预算调整科目类别 (科目类别, 说明) VALUES (?, ?)"), {name, Opt(note)},
                            QStringLiteral("ID"));
        } catch (const AppError& e) {
            if (!Db::IsDuplicateKey(e))
                throw;
            return refuseDuplicate(name);
        }
        // The new category is added at the grid's end and shown, so it becomes shownId_ and can be
        // deleted at once.
        const int row = AppendRow(MSFlexGrid1);
        MSFlexGrid1->setTextMatrix(row, 0, QString::number(row));
        MSFlexGrid1->setTextMatrix(row, kName, name);
        MSFlexGrid1->setTextMatrix(row, kNote, note);
        MSFlexGrid1->setTextMatrix(row, kId, QString::number(id));
        WidenColumnsToRow(MSFlexGrid1, row, 0, 2, this);
        HighlightRow(MSFlexGrid1, row);
        shownId_ = id;
        Command1->setText(kNew);
        Command4->setEnabled(true);
        return;
    }
    // An update needs a listed category; otherwise shownRow has already said so.
    const int row = shownRow();
    if (row < 1)
        return;
    const qint64 id = shownId_;
    if (!nameAccepted(name, id))
        return;
    // Adjustment paths name the category by its name: while one does, the name stays, or
    // the paths would be left under a name no category has.
    const QVariant was = Db::Scalar(QStringLiteral("SELECT 科目类别 FROM 预算调整科目类别 WHERE ID = ?"), {id});
    Outcome out;
    try {
        // RecodeRecord runs the update; out.places lists where paths still name the old name, and
        // out.rows counts the rows the UPDATE changed.
        out = RecodeRecord(Record::AdjustmentCategory, was, name, [&] {
            return Db::Exec(QStringLiteral("UPDATE 预算调整科目类别 SET 科目类别 = ?, 说明 = ? WHERE ID = ?"), {name, Opt(note), id});
        });
    } catch (const AppError& e) {
        if (!Db::IsDuplicateKey(e))
            throw;
        return refuseDuplicate(name);
    }
    if (!out.places.isEmpty()) {
        Refuse(Text1[0], StillNamedMessage(QStringLiteral("该科目类别"), out.places, QStringLiteral("修改名称")));
        return;
    }
    // No row changed: another administrator deleted the category since it was listed.
    if (out.rows == 0)
        return categoryGone();
    MSFlexGrid1->setTextMatrix(row, kName, name);
    MSFlexGrid1->setTextMatrix(row, kNote, note);
    WidenColumnsToRow(MSFlexGrid1, row, 0, 2, this);
    HighlightRow(MSFlexGrid1, row);
}

void frm预算调整科目类别设置::Command3_Click() { Unload(); }

void frm预算调整科目类别设置::Command4_Click()
{
    // The button is disabled while adding, but a guard here too keeps a delete from ever meeting a
    // new, unsaved entry.
    if (adding())
        return;
    const int row = shownRow();
    if (row < 1)
        return;
    // Adjustment paths name the category: while one does, it stays.
    const QString name = MSFlexGrid1->TextMatrix(row, kName);
    // The first check spares the user a confirmation for a delete that would be refused.
    if (const QStringList places = StillNamedIn(Record::AdjustmentCategory, name); !places.isEmpty()) {
        MsgBox(StillNamedMessage(QStringLiteral("该科目类别"), places));
        return;
    }
    if (MsgBox(QStringLiteral("确认删除“") + name + QStringLiteral("”科目类别?"), vb::vbYesNo) != vb::vbYes)
        return;
    // DeleteRecord can still refuse through out.places, since a path may name the category after
    // the first check. The row is deleted by shownId_, not by name.
    const Outcome out = DeleteRecord(Record::AdjustmentCategory, {name}, [&] {
        return Db::Exec(QStringLiteral("delete From 预算调整科目类别 Where ID=?"), {shownId_});
    });
    if (!out.places.isEmpty()) {
        MsgBox(StillNamedMessage(QStringLiteral("该科目类别"), out.places));
        return;
    }
    const int deleted = out.rows;
    if (deleted == 0)
        return categoryGone();
    // The deleted category is shown no more, nor is any other until chosen.
    shownId_ = 0;
    Text1[0]->clear();
    Text1[1]->clear();
    // Two rows or fewer means the header and the deleted row: the grid is cut to its header and
    // adding mode starts, as in an empty table.
    if (MSFlexGrid1->Rows() <= 2) {
        CutToHeader(MSFlexGrid1);
        enterAdding();
        return;
    }
    MSFlexGrid1->RemoveItem(row);
    // Renumbers the rows below the removed one: deleting row 2 of 4 turns the former rows 3 and 4
    // into 2 and 3.
    for (int r = row; r < MSFlexGrid1->Rows(); ++r)
        MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
    ShowNoRow(MSFlexGrid1);
}
