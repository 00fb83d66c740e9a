/*
 * Keeps the payment-method table 收款方式列表 and its grid in step. Form_Load fills the subject tree
 * first and then LoadPaymentMethods, because writeLine turns each stored subject code into that
 * tree's node text. A row click copies the row into the edit boxes and keeps its ID in shownId_.
 * Command1's caption (新增 or 取消) is the mode that SavePaymentMethod reads to choose insert or
 * update. Saves and deletes reread the list, patch a single grid line when the reread throws, and
 * then show the affected row or empty the boxes.
 */
#include "accounting/frm收费方式设置.h"
#include "common/StoredReferences.h"

#include "common/PickerKeys.h"
#include "common/CodeNameText.h"
#include "common/SubjectTree.h"
#include "common/NamedRecord.h"
#include "common/References.h"
#include "platform/widgets/AfterDelete.h"
#include "platform/widgets/Values.h"
#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "shell/CurrentUser.h"
#include "shell/ModuleProcedures.h"

#include <QPalette>

namespace {
using twips::Named;
using twips::Placed;

// The hidden grid column that holds each method's ID as text. rowOfId finds rows by the row data
// instead, which carries the same ID.
constexpr int IdCol = 6;
const QString SystemTitle = QStringLiteral("系统提示");
const QString HelpText = QStringLiteral(
    "收款方式是指业户在缴纳费时付款的形式，如现金、支票等方式，必须设置。对于像POS机，网络支付等方式收款，会产生手续费，"
    "如设置要收取手续费，请设施手续费为“有”并设置手续费对应科目，在收款凭证数据获取时，将会出现一项手续费的扣项。");

// The checks of the save: OK button, no icon, the default title.
void Say(const QString& text) { MsgBox(text, vb::vbOKOnly); }

// Runs a window handler under Guard, which words any error by its number and short description.
bool GuardWindow(const std::function<void()>& body) { return Guard(body, ErrorWording::NumberShortDescription); }
}  // namespace

frm收费方式设置::frm收费方式设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("收款方式设置"));
    setTwipsSize(9900, 6840);
    setFixedBorder();

    Frame2 = Placed(new QGroupBox(QStringLiteral("收款方式列表"), this), "Frame2", 120, 60, 9540, 5970);
    MSFlexGrid2 = Placed(new FlexGrid(Frame2), "MSFlexGrid2", 120, 270, 9300, 2820);
    MSFlexGrid2->setFixedRows(1);
    MSFlexGrid2->setFixedCols(1);
    // ^, < and > set each column's alignment. The empty header after the last bar gives column
    // IdCol, which Form_Load hides.
    MSFlexGrid2->setFormatString(QStringLiteral(
        "^序 |<收款方式                |^手续费|>手续费费率|<手续费对应科目                 |<备注                           |"));
    MSFlexGrid2->setSelectionByRow(true);
    // Only the header row at first; LoadPaymentMethods appends the data rows from row 1.
    MSFlexGrid2->setRows(1);

    Label1[0] = Placed(new QLabel(QStringLiteral("收款方式"), Frame2), "Label1(0)", 120, 3255, 900, 255);
    Text1[0] = Placed(new QLineEdit(Frame2), "Text1(0)", 1080, 3210, 2400, 330);
    Check1 = Placed(new QCheckBox(QStringLiteral("手续费"), Frame2), "Check1", 3660, 3225, 1000, 300);
    Label1[1] = Placed(new QLabel(QStringLiteral("请输入"), Frame2), "Label1(1)", 4740, 3255, 700, 255);
    Label1[2] = Placed(new QLabel(QStringLiteral("手续费费率"), Frame2), "Label1(2)", 5460, 3255, 1100, 255);
    Text1[1] = Placed(new QLineEdit(Frame2), "Text1(1)", 6600, 3210, 1200, 330);
    Label1[3] = Placed(new QLabel(QStringLiteral("对应科目"), Frame2), "Label1(3)", 120, 3735, 900, 255);
    Text1[2] = Placed(new QLineEdit(Frame2), "Text1(2)", 1080, 3690, 6360, 330);
    Command4 = Placed(new QPushButton(QStringLiteral("…"), Frame2), "Command4", 7470, 3690, 330, 330);
    OpenPickerByKeys(Text1[2], Command4);
    Label1[4] = Placed(new QLabel(QStringLiteral("备    注"), Frame2), "Label1(4)", 120, 4215, 900, 255);
    Text1[3] = Placed(new QLineEdit(Frame2), "Text1(3)", 1080, 4170, 6720, 330);
    // The tree stands above the subject box, over the right part of the list.
    TreeView1 = Placed(new TreeView(Frame2), "TreeView1", 4200, 270, 3600, 3390);
    TreeView1->hide();
    SetDropDown(TreeView1, DropDown::TakesOnClick);
    LimitToColumn(Text1[0], QStringLiteral("收款方式列表"), QStringLiteral("收款方式"));
    LimitToColumn(Text1[3], QStringLiteral("收款方式列表"), QStringLiteral("备注"));
    // A fee rate in percent (0.6 for 0.6%).
    TakesNumber(Text1[1], {0, 100, 4, QStringLiteral("手续费费率只能是0到100之间的百分数，最多四位小数")});
    TakesValue(Text1[2], ValueKind::CodeAndName);

    Command1 = Placed(new QPushButton(QStringLiteral("新增"), Frame2), "Command1", 8040, 3210, 1380, 420);
    Command2 = Placed(new QPushButton(QStringLiteral("确定"), Frame2), "Command2", 8040, 3690, 1380, 420);
    Command3 = Placed(new QPushButton(QStringLiteral("删除"), Frame2), "Command3", 8040, 4170, 1380, 420);
    // Nothing is chosen at first, so save and delete stay off until a row is clicked or 新增 is
    // pressed.
    Command2->setEnabled(false);
    Command3->setEnabled(false);

    Label5_38 = Placed(new QLabel(HelpText, Frame2), "Label5(38)", 120, 4680, 9300, 1170);
    Label5_38->setWordWrap(true);
    QPalette blue = Label5_38->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label5_38->setPalette(blue);

    StatusBar1 = Named(new StatusBar(this), "StatusBar1");
    StatusBar1->setPanels({600, 2400, 600, 0});
    StatusBar1->setPanelText(1, QStringLiteral("部门"));
    StatusBar1->setPanelText(3, QStringLiteral("岗位"));

    Check1_Click();  // the fee boxes start locked

    // Every toggle reruns Check1_Click, whether the user makes it or code does (MSFlexGrid2_Click,
    // Command1_Click, emptyEditArea), so the fee boxes always follow the box.
    connect(Check1, &QCheckBox::toggled, this, [this] { GuardWindow([&] { Check1_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { GuardWindow([&] { Command1_Click(); }); });
    // Save and delete are guarded under their procedure names and the caption instead of
    // GuardWindow.
    connect(Command2, &QPushButton::clicked, this,
            [this] { GuardProcError(QStringLiteral("SFFS_Edit"), [&] { SavePaymentMethod(); }, Caption()); });
    connect(Command3, &QPushButton::clicked, this,
            [this] { GuardProcError(QStringLiteral("SFFS_Del"), [&] { DeletePaymentMethod(); }, Caption()); });
    KeysToListAfterDelete(Command3, MSFlexGrid2);
    connect(Command4, &QPushButton::clicked, this, [this] { GuardWindow([&] { Command4_Click(); }); });
    connect(MSFlexGrid2, &FlexGrid::Click, this, [this] { GuardWindow([&] { MSFlexGrid2_Click(); }); });
    connect(TreeView1, &TreeView::NodeClick, this, [this](Node* n) { GuardWindow([&] { TreeView1_NodeClick(n); }); });
}

void frm收费方式设置::Form_Load()
{
    GuardWindow([&] {
        CenterInMdi(this);
        StatusBar1->setPanelText(2, CurrentUser.DeptName + QLatin1Char(' '));
        StatusBar1->setPanelText(4, CurrentUser.PostName + QLatin1Char(' '));
        for (int c = 0; c < MSFlexGrid2->Cols(); ++c)
            MSFlexGrid2->setFixedAlignment(c, FlexGrid::flexAlignCenterCenter);
        // A zero width hides the ID column, but its text stays in the grid.
        MSFlexGrid2->setColWidth(IdCol, 0);
        // The tree must be filled before the list, because writeLine looks up each subject's node
        // in it.
        会计科目刷新();
        LoadPaymentMethods();
        TreeView1->hide();
    });
}

void frm收费方式设置::会计科目刷新()
{
    TreeView1->ClearNodes();
    SubjectTree::Options o;
    o.collapseParents = false;
    SubjectTree::LoadSubjectTree(TreeView1, o);
}

void frm收费方式设置::LoadPaymentMethods()
{
    // Ordered by ID, so the list is the same on every database.
    const QVector<Db::Row> rows = Db::Query(QStringLiteral("Select * from 收款方式列表 order by ID"));
    // Keeps only the header, so a reread replaces the lines instead of adding to them.
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setVisible(false);
    for (const Db::Row& r : rows) {
        // Each method is appended at index Rows(): the first lands on row 1, the second on row 2.
        const int row = MSFlexGrid2->Rows();
        MSFlexGrid2->setRows(row + 1);
        // Any nonzero 手续费 counts as a fee.
        writeLine(row, Db::Text(r, QStringLiteral("收款方式")), Db::Int(r, QStringLiteral("手续费")) != 0,
                  r.value(QStringLiteral("费率")), r.value(QStringLiteral("对应科目")), r.value(QStringLiteral("备注")),
                  r.value(QStringLiteral("ID")));
    }
    MSFlexGrid2->setVisible(true);
}

// A line from a method's values: as read, or as a save has just stored them.
void frm收费方式设置::writeLine(int row, const QString& name, bool fee, const QVariant& rate, const QVariant& subject,
                               const QVariant& remark, const QVariant& id)
{
    // Column 0 is the 1-based position, not the ID; removeLine renumbers it.
    MSFlexGrid2->setTextMatrix(row, 0, QString::number(row));
    MSFlexGrid2->setTextMatrix(row, 1, name);
    MSFlexGrid2->setTextMatrix(row, 2, fee ? QStringLiteral("有") : QString());
    MSFlexGrid2->setTextMatrix(row, 3, Db::TextOf(rate));
    const QString code = Db::TextOf(subject);
    // An empty code skips the lookup. A code the tree does not hold gives a null node, and the
    // subject column is left blank.
    Node* node = code.isEmpty() ? nullptr : SubjectTree::NodeOfCode(TreeView1, code);
    // The node text shown here is what MSFlexGrid2_Click copies into the subject box and what
    // SavePaymentMethod reduces back to a code with CodeOf.
    MSFlexGrid2->setTextMatrix(row, 4, node ? TreeView::NodeText(node) : QString());
    MSFlexGrid2->setTextMatrix(row, 5, Db::TextOf(remark));
    MSFlexGrid2->setTextMatrix(row, IdCol, Db::TextOf(id));
    // The row data keeps the ID as read; rowOfId compares against it.
    MSFlexGrid2->setRowData(row, id);
}

void frm收费方式设置::removeLine(const QVariant& id)
{
    // An ID not in the grid (-1) leaves the grid unchanged.
    const int row = rowOfId(id);
    if (row < 1)
        return;
    MSFlexGrid2->RemoveItem(row);
    // The positions after the removed line shift down: removing row 2 of 4 renumbers old rows 3
    // and 4 as 2 and 3.
    for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
        MSFlexGrid2->setTextMatrix(r, 0, QString::number(r));
}

void frm收费方式设置::Check1_Click()
{
    const bool fee = Check1->isChecked();
    // Labels 1 to 3 (请输入, 手续费费率, 对应科目) follow the box. The name and remark labels stay enabled.
    for (int i = 1; i <= 3; ++i)
        Label1[i]->setEnabled(fee);
    // The boxes are locked rather than cleared, so they keep their text while the fee is off;
    // SavePaymentMethod then stores NULL for both.
    Text1[1]->setReadOnly(!fee);
    Text1[2]->setReadOnly(!fee);
    Command4->setEnabled(fee);
}

void frm收费方式设置::Command4_Click()
{
    // Toggles the tree; raise keeps it above the grid it overlaps.
    TreeView1->setVisible(!TreeView1->isVisible());
    TreeView1->raise();
}

void frm收费方式设置::TreeView1_NodeClick(Node* node)
{
    if (!node)
        return;
    // The node's text goes into the box, and SavePaymentMethod takes the code from it.
    Text1[2]->setText(TreeView::NodeText(node));
    TreeView1->hide();
}

void frm收费方式设置::Command1_Click()
{
    // The caption is the mode: 新增 means change or idle, and 取消 means adding. SavePaymentMethod
    // tests the same caption.
    if (Command1->text() == QStringLiteral("新增")) {
        Command1->setText(QStringLiteral("取消"));
        Text1[0]->setReadOnly(false);
        // Clears all four boxes, including the locked rate and subject.
        for (QLineEdit* box : Text1)
            box->clear();
        Command3->setEnabled(false);
        Command2->setEnabled(true);
        // Unchecking a checked box relocks the fee boxes through Check1_Click.
        Check1->setChecked(false);
        // Forgets any shown method, so this save inserts and never updates it.
        unchoose();
        // The new method is typed next: a second Enter must not cancel it.
        Text1[0]->setFocus();
    } else {
        // No row is highlighted while a method is typed: the cancelled entry goes with it.
        Command1->setText(QStringLiteral("新增"));
        TreeView1->hide();
        emptyEditArea();
    }
}

void frm收费方式设置::unchoose()
{
    // An invalid shownId_ means no stored method is shown; SavePaymentMethod and
    // DeletePaymentMethod both refuse to act on one then.
    shownId_ = QVariant();
    MSFlexGrid2->clearSelection();
    MSFlexGrid2->setCurrentIndex(QModelIndex());
}

void frm收费方式设置::showRow(int row)
{
    // Makes the row current, then runs the click handler, which reads the current row.
    MSFlexGrid2->setRow(row);
    MSFlexGrid2_Click();
}

void frm收费方式设置::MSFlexGrid2_Click()
{
    // Any click leaves add mode, so the next save is an update.
    Command1->setText(QStringLiteral("新增"));
    TreeView1->hide();
    const int row = MSFlexGrid2->currentIndex().row();
    if (MSFlexGrid2->Rows() <= 1 || row < 1)
        return;
    shownId_ = MSFlexGrid2->RowData(row);
    // The name is read-only because the update statement never writes it.
    Text1[0]->setReadOnly(true);
    Text1[0]->setText(MSFlexGrid2->TextMatrix(row, 1));
    // Shown from a row as by a click: the fee rule runs on every change.
    Check1->setChecked(!MSFlexGrid2->TextMatrix(row, 2).isEmpty());
    // Rate, subject text and remark are taken from the grid text, not read again from the
    // database.
    Text1[1]->setText(MSFlexGrid2->TextMatrix(row, 3));
    Text1[2]->setText(MSFlexGrid2->TextMatrix(row, 4));
    Text1[3]->setText(MSFlexGrid2->TextMatrix(row, 5));
    Command2->setEnabled(true);
    Command3->setEnabled(true);
    MSFlexGrid2->selectRow(row);
}

int frm收费方式设置::rowOfId(const QVariant& id) const
{
    // Compares as 64-bit integers, so an ID held as text or as a number matches the same row.
    // Returns -1 when no row has it.
    for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
        if (MSFlexGrid2->RowData(r).toLongLong() == id.toLongLong())
            return r;
    return -1;
}

void frm收费方式设置::emptyEditArea()
{
    for (QLineEdit* box : Text1)
        box->clear();
    // Unchecking relocks the fee boxes; unchoose then drops shownId_.
    Check1->setChecked(false);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    unchoose();
}

void frm收费方式设置::SavePaymentMethod()
{
    // The name is the method's key: the blanks around it make no other method.
    const QString name = TrimName(Text1[0]->text());
    const bool fee = Check1->isChecked();
    // The subject box holds a code, typed or picked (then its name follows a blank).
    const QString subject = CodeOf(ReadValue(ValueKind::CodeAndName, Text1[2]->text()).value_or(QString()).trimmed());
    // The name is checked before the mode, so an empty name is refused in both modes.
    if (name.isEmpty()) {
        Refuse(Text1[0], QStringLiteral("请输入收款方式"));
        return;
    }
    // Command1_Click sets the caption to 取消 when 新增 is pressed, which marks add mode.
    const bool adding = Command1->text() == QStringLiteral("取消");
    QVariant id;
    if (!adding) {
        // The method the boxes show, never a row nobody chose.
        if (!shownId_.isValid() || rowOfId(shownId_) < 0) {
            Refuse(MSFlexGrid2, QStringLiteral("请先在列表中选择要修改的收款方式"));
            return;
        }
        id = shownId_;
    }
    // With the fee on, both rate and subject are required, and the focus goes to whichever is
    // empty first.
    if (fee && (Text1[1]->text().isEmpty() || Text1[2]->text().isEmpty())) {
        Refuse(Text1[1]->text().isEmpty() ? Text1[1] : Text1[2], QStringLiteral("请输入费率和对应科目"));
        return;
    }
    // Without a fee the rate stays NULL, whatever the locked boxes still hold.
    QVariant rate = Db::Null();
    if (fee) {
        // ParseNumber refuses text that is not a number. BoxNumber then applies the box's own rule
        // set by TakesNumber: 0.6 passes, and 120 is refused with that rule's wording.
        const std::optional<double> parsed = ParseNumber(Text1[1]->text());
        if (!parsed) {
            Refuse(Text1[1], QStringLiteral("请输入正确的手续费费率"));
            return;
        }
        if (!BoxNumber(Text1[1])) {
            Refuse(Text1[1], RefusalOf(Text1[1]));
            return;
        }
        // The percent is stored as typed: "0.6" stores 0.6, not 0.006.
        rate = *parsed;
        // A fee posted to a subject the chart does not hold would post to nothing.
        if (!RecordExists(Record::Subject, subject)) {
            Refuse(Text1[2], NoSuchRecord(Record::Subject, QStringLiteral("对应科目"), subject));
            return;
        }
    }
    // The subject code is stored only with a fee.
    const QVariant code = fee ? QVariant(subject) : Db::Null();
    if (adding) {
        const QString remark = Text1[3]->text();
        bool listed = false;
        try {
            // Every stored method counts, listed or not, another console's since the list
            // was read among them: checked and inserted in one transaction.
            Db::Transaction t;
            // The subject in force still, in the insert's transaction.
            if (const QString lapsed = LapsedRowRefusal(QStringLiteral("收款方式列表"), {{QStringLiteral("对应科目"), code}});
                !lapsed.isEmpty()) {
                Refuse(Text1[2], lapsed);
                return;
            }
            listed = KeyTaken(QStringLiteral("收款方式列表"), QStringLiteral("收款方式"), name);
            // A name already stored stops the insert, even one added at another console since the
            // list was read.
            if (!listed)
                id = Db::Insert(QStringLiteral("Insert Into 收款方式列表( 收款方式, 手续费, 费率, 对应科目, 备注) Values(?, ?, ?, ?, ?)"),
                                {name, fee ? 1 : 0, rate, code, remark.isEmpty() ? Db::Null() : QVariant(remark)},
                                QStringLiteral("ID"));
            t.commit();
        } catch (const Db::Error& e) {
            // A duplicate-key error means the name was taken between the check and the insert, and
            // it gets the same refusal. Any other database error is rethrown to GuardProcError.
            if (!Db::IsDuplicateKey(e))
                throw;
            listed = true;
        }
        // The name is refused in both cases: found by KeyTaken, or rejected by the key.
        if (listed) {
            Refuse(Text1[0], QStringLiteral("“") + name + QStringLiteral("”收款方式已经设置"));
            return;
        }
        // Stored: a list that cannot be read again shows the method as written.
        try {
            LoadPaymentMethods();
        } catch (const AppError&) {
            const int row = MSFlexGrid2->Rows();
            MSFlexGrid2->setRows(row + 1);
            // The fallback appends one line with the values just stored and the new ID.
            writeLine(row, name, fee, rate, code, remark.isEmpty() ? Db::Null() : QVariant(remark), id);
        }
        MsgBox(QStringLiteral("新增成功"), vb::vbInformation, SystemTitle);
    } else {
        // The count of rows the update touched; 0 means the method was deleted meanwhile.
        int changed = 0;
        {
            // A subject ended or deleted at another console since it was chosen; the one the
            // method holds already stays.
            Db::Transaction t;
            if (const QString lapsed = LapsedRowRefusal(QStringLiteral("收款方式列表"), {{QStringLiteral("对应科目"), code}},
                                                        QStringLiteral("ID"), id);
                !lapsed.isEmpty()) {
                Refuse(Text1[2], lapsed);
                return;
            }
            // The name is not in the Set list, so a change never renames a method.
            changed = Db::Exec(QStringLiteral("Update 收款方式列表 Set  手续费 =?,  费率 =?,  对应科目 =?,  备注 = ? Where ID = ?"),
                               {fee ? 1 : 0, rate, code, Text1[3]->text(), id});
            t.commit();
        }
        try {
            LoadPaymentMethods();
        } catch (const AppError&) {
            // Without a reread, a vanished method loses its line and a changed one has its line
            // rewritten in place.
            if (changed == 0)
                removeLine(id);
            else if (const int row = rowOfId(id); row > 0)
                writeLine(row, name, fee, rate, code, Text1[3]->text(), id);
        }
        // Nothing was updated, so the boxes are emptied and no row is shown again.
        if (changed == 0) {
            emptyEditArea();
            MsgBox(QStringLiteral("该收款方式已不存在，未作修改"), vb::vbInformation, SystemTitle);
            return;
        }
        MsgBox(QStringLiteral("修改成功"), vb::vbInformation, SystemTitle);
    }
    // Finds the stored method again by its ID, because a reread may have renumbered the rows, and
    // shows it as a click would.
    const int row = rowOfId(id);
    if (row > 0)
        showRow(row);
}

void frm收费方式设置::DeletePaymentMethod()
{
    // Only the method shown in the boxes can be deleted, and only while its row is still listed.
    const int row = shownId_.isValid() ? rowOfId(shownId_) : -1;
    if (row < 1) {
        Refuse(MSFlexGrid2, QStringLiteral("请先在列表中选择要删除的收款方式"));
        return;
    }
    // Copied before the work, because showRow or emptyEditArea later replaces shownId_.
    const QVariant id = shownId_;
    // Any answer but Yes cancels.
    if (AskBeforeLoss(QStringLiteral("确定要删除") + MSFlexGrid2->TextMatrix(row, 1), vb::vbYesNo, ProgramTitle()) != vb::vbYes)
        return;
    // A method is known by its name, which a change never writes.
    const Outcome out = DeleteRecord(Record::PaymentMethod, {MSFlexGrid2->TextMatrix(row, 1)},
                                     [&] { return Db::Exec(QStringLiteral("Delete From 收款方式列表 Where ID=?"), {id}); });
    // Places that still name the method are listed, and the function stops without touching the
    // grid.
    if (!out.places.isEmpty()) {
        MsgBox(StillNamedMessage(QStringLiteral("该收款方式"), out.places), vb::vbInformation, SystemTitle);
        return;
    }
    // The delete's row count; 0 means another user had already deleted the method.
    const int deleted = out.rows;
    // Gone either way: its line goes even when the list cannot be read again.
    try {
        LoadPaymentMethods();
    } catch (const AppError&) {
        removeLine(id);
    }
    // The boxes show the current row, or nothing when no method is left.
    if (MSFlexGrid2->Rows() > 1)
        showRow(MSFlexGrid2->Rows() - 1);
    else
        emptyEditArea();
    // Both outcomes end with the method no longer stored; the wording only says whether this
    // delete removed it.
    MsgBox(deleted > 0 ? QStringLiteral("删除成功!") : QStringLiteral("该收款方式已不存在"), vb::vbInformation, SystemTitle);
}
