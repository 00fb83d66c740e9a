#include "accounting/frm会计科目类别设置.h"
#include "common/StoredReferences.h"

#include "common/CodeNameText.h"
#include "common/References.h"
#include "platform/input/Input.h"
#include "platform/input/KeyText.h"
#include "common/frm会计科目浏览.h"
#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/widgets/DropDown.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "shell/Connection.h"
#include "shell/ModuleProcedures.h"
#include "shell/UserStatus.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QStyle>

using twips::Named;
using twips::Placed;

namespace {
// The grid's colours as the suite stores them (BGR numbers): 16711680 blue, 255 red, 65280 green.
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QString kSave = QStringLiteral("保存");
const QString kSet = QStringLiteral("设置");
const QString kEnd = QStringLiteral("终止");
const QString kEnable = QStringLiteral("启用");
const QString kDelete = QStringLiteral("删除");

void Say(const QString& text) { MsgBox(text, vb::vbOKOnly); }

void Done(const QString& text) { MsgBox(text, vb::vbInformation, QStringLiteral("系统提示")); }
// A question whose 是 ends or deletes takes 否 as its default where the window put the keys.
bool Ask(const QString& text, bool loss = true) { return (loss ? AskBeforeLoss(text) : MsgBox(text, vb::vbYesNo)) == vb::vbYes; }
}  // namespace

frm会计科目类别设置::frm会计科目类别设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("费用类别设置"));
    setFixedBorder(true);
    setTwipsSize(11385, 7605);

    MSFlexGrid1 = Placed(new FlexGrid(this), QStringLiteral("MSFlexGrid1"), 60, 60, 11145, 6300);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFormatString(QStringLiteral(
        "序   |<科目类别                                                          |<税额科目                                                     |^对应科目   |^处理   |^处理   "));
    MSFlexGrid1->setRows(1);

    Text1 = Named(new QLineEdit(this), QStringLiteral("Text1"));
    Text1->setFrame(false);
    Text1->setStyleSheet(QStringLiteral("background-color: #C0E0FF;"));
    Command2 = Named(new QPushButton(this), QStringLiteral("Command2"));
    Command2->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
    categoryEditor = new GridCellEditor(MSFlexGrid1, Text1, Command2);
    // Typing opens the name only: the other cells act when pressed.
    categoryEditor->setTypingOpens([](int, int col) { return col == 1; });
    LimitToColumn(Text1, QStringLiteral("科目类别"), QStringLiteral("类别"));

    Check1 = Placed(new QCheckBox(QStringLiteral("显示已终止的类别"), this), QStringLiteral("Check1"), 120, 6450, 3000, 300);

    Picture1 = Named(new QFrame(this), QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setAutoFillBackground(true);
    Picture1->setStyleSheet(QStringLiteral("QFrame#Picture1 { background-color: #FFF8E7; }"));
    twips::place(Picture1, 0, 0, 7200, 4800);
    Label1 = Placed(new QLabel(QStringLiteral("对应科目设置"), Picture1), QStringLiteral("Label1"), 120, 90, 6000, 300);
    Image1 = Placed(new QLabel(QStringLiteral("×"), Picture1), QStringLiteral("Image1"), 6780, 60, 330, 330);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->installEventFilter(this);
    MSFlexGrid2 = Placed(new FlexGrid(Picture1), QStringLiteral("MSFlexGrid2"), 120, 450, 6960, 4230);
    MSFlexGrid2->setFixedRows(1);
    MSFlexGrid2->setFixedCols(1);
    MSFlexGrid2->setFormatString(
        QStringLiteral("序  |<科目编号               |<科目名称                           |^处理  "));
    MSFlexGrid2->setRows(1);
    Command1 = Named(new QPushButton(Picture1), QStringLiteral("Command1"));
    Command1->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
    subjectEditor = new GridCellEditor(MSFlexGrid2, nullptr, Command1);
    Picture1->hide();

    StatusBar1 = Named(new StatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setPanels({600, 2400, 600, 2400, 1500, 0});
    StatusBar1->ShowClock(5, 6, QStringLiteral("HH:mm"));

    // No handler of this window lets an error end the program.
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guard([&] { MSFlexGrid1_Click(); }); });
    connect(MSFlexGrid2, &FlexGrid::Click, this, [this] { Guard([&] { MSFlexGrid2_Click(); }); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Guard([&] { Check1_Click(); }); });
    connect(categoryEditor, &GridCellEditor::buttonClicked, this, [this](int row, int) { Guard([&] { Command2_Click(row); }); });
    connect(subjectEditor, &GridCellEditor::buttonClicked, this, [this](int row, int) { Guard([&] { Command1_Click(row); }); });
    // While the panel is open the keys stay in it; Esc closes it as its × does.
    SetDropDownPanel(Picture1, [this] { Guard([&] { Image1_Click(); }); }, MSFlexGrid2);
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { MSFlexGrid1_Scroll(); });
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { MSFlexGrid1_Scroll(); });
    // Esc throws away a name typed over a stored category, refused or not yet saved: in the
    // box as on the grid, the row shows the category's name again.
    categoryEditor->setKeyRule([this](QKeyEvent* k) {
        if (k->key() != Qt::Key_Escape || k->modifiers() != Qt::NoModifier || categoryEditor->col() != 1)
            return false;
        const int row = categoryEditor->row();
        categoryEditor->cancel();
        MSFlexGrid1->setFocus();
        Guard([&] { showStoredName(row); });
        return true;
    });
    MSFlexGrid1->installEventFilter(this);
}

void frm会计科目类别设置::showStoredName(int row)
{
    const qint64 id = row >= 1 && row < MSFlexGrid1->Rows() ? MSFlexGrid1->RowData(row).toLongLong() : 0;
    if (id == 0)
        return;
    const QVariant name = Db::Scalar(QStringLiteral("Select 类别 From 科目类别 Where ID =?"), {id});
    if (name.isValid())
        MSFlexGrid1->setTextMatrix(row, 1, name.toString());
}

bool frm会计科目类别设置::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == MSFlexGrid1 && e->type() == QEvent::KeyPress && !Picture1->isVisible()) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier && MSFlexGrid1->Row() >= 1) {
            Guard([&] { showStoredName(MSFlexGrid1->Row()); });
            return true;
        }
    }
    if (watched == Image1) {
        if (e->type() == QEvent::MouseButtonPress) {
            Image1->setFrameShape(QFrame::Box);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            Image1->setFrameShape(QFrame::Box);
            if (Image1->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint()))
                Guard([&] { Image1_Click(); });
            return true;
        }
    }
    return Form::eventFilter(watched, e);
}

// The connection is checked before every command that touches the database; a broken
// one is opened again, a working one is kept for the other windows.
bool frm会计科目类别设置::reopen() { return EnsureConnection(); }

void frm会计科目类别设置::Form_Load()
{
    CenterInMdi(this);
    // The user's department and post, as every window's bar shows them.
    FillUserStatusBar(StatusBar1);
    Guard([&] {
        for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
            MSFlexGrid1->setFixedAlignment(c, FlexGrid::flexAlignCenterCenter);
        for (int c = 0; c < MSFlexGrid2->Cols(); ++c)
            MSFlexGrid2->setFixedAlignment(c, FlexGrid::flexAlignCenterCenter);
        // The wide name and tax columns leave room for the action columns.
        MSFlexGrid1->FitColumns({1, 2});
        MSFlexGrid2->FitColumns({1, 2});
        // The two "处理" headings show as one cell.
        MSFlexGrid1->setMergeRow(0, true);
        MSFlexGrid1->setMergeCells(FlexGrid::flexMergeRestrictRows);
        科目类别列表();
    });
}

QString frm会计科目类别设置::PanelCategory() const { return Label1->property("Tag").toString(); }

// ---------------------------------------------------------------------------
// The categories
// ---------------------------------------------------------------------------

void frm会计科目类别设置::Check1_Click() { 科目类别列表(); }

void frm会计科目类别设置::markSaved(int row, bool terminated)
{
    MSFlexGrid1->setTextMatrix(row, 3, kSet);
    MSFlexGrid1->setCellForeColor(row, 3, kBlue);
    MSFlexGrid1->setTextMatrix(row, 4, kSave);
    MSFlexGrid1->setCellForeColor(row, 4, kBlue);
    MSFlexGrid1->setTextMatrix(row, 5, terminated ? kEnable : kEnd);
    MSFlexGrid1->setCellForeColor(row, 5, terminated ? kGreen : kRed);
}

void frm会计科目类别设置::appendBlankCategory(bool numbered)
{
    const int row = MSFlexGrid1->Rows();
    MSFlexGrid1->setRows(row + 1);
    if (numbered)
        MSFlexGrid1->setTextMatrix(row, 0, QString::number(row));
    MSFlexGrid1->setTextMatrix(row, 4, kSave);
    MSFlexGrid1->setRowData(row, 0);
    MSFlexGrid1->setCurrentCell(row, 1);
    MSFlexGrid1_Click();
}

void frm会计科目类别设置::科目类别列表()
{
    if (!reopen())
        return;
    const auto rows = Db::Query(
        QStringLiteral("SELECT 科目类别.ID, 科目类别.类别, 科目类别.终止, 科目类别.税额科目, 财务科目.科目名称") +
        QStringLiteral(" From [科目类别] Left OUTER JOIN 财务科目 ON 科目类别.税额科目 = 财务科目.科目代号") +
        (Check1->isChecked() ? QString() : QStringLiteral(" Where 科目类别.终止 =0")) + QStringLiteral(" Order By 科目类别.类别"));
    // A listing closes the panel and gives the grid back.
    Picture1->hide();
    MSFlexGrid1->setEnabled(true);
    MSFlexGrid1->setUpdatesEnabled(false);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(int(rows.size()) + 1);
    int r = 0;
    for (const Db::Row& row : rows) {
        ++r;
        MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid1->setTextMatrix(r, 1, Db::Text(row, QStringLiteral("类别")));
        MSFlexGrid1->setTextMatrix(r, 2, CodeNameText(Db::Text(row, QStringLiteral("税额科目")), Db::Text(row, QStringLiteral("科目名称"))));
        markSaved(r, Db::Int(row, QStringLiteral("终止")) != 0);
        MSFlexGrid1->setRowData(r, row.value(QStringLiteral("ID")).toLongLong());
    }
    MSFlexGrid1->setUpdatesEnabled(true);
    appendBlankCategory(true);
}

void frm会计科目类别设置::MSFlexGrid1_Scroll()
{
    if (Picture1->isVisible()) {
        Picture1->hide();
        MSFlexGrid1->setEnabled(true);
    }
}

void frm会计科目类别设置::MSFlexGrid1_Click()
{
    Picture1->hide();
    categoryEditor->hide();
    const int row = MSFlexGrid1->Row();
    // Moving by the keys chooses the row; only a press works a cell.
    if (row < 1 || MSFlexGrid1->ClickByKeys())
        return;
    switch (MSFlexGrid1->Col()) {
    case 1:
        categoryEditor->edit(row, 1);
        break;
    case 2:
        categoryEditor->showButton(row, 2);
        break;
    case 3:
        if (!MSFlexGrid1->TextMatrix(row, 3).isEmpty())
            openPanel();
        break;
    case 4:
        保存类别();
        break;
    case 5:
        if (MSFlexGrid1->TextMatrix(row, 5) == kEnd)
            终止类别();
        else if (MSFlexGrid1->TextMatrix(row, 5) == kEnable)
            启用类别();
        break;
    default:
        break;
    }
}

void frm会计科目类别设置::保存类别()
{
    const int row = MSFlexGrid1->Row();
    const int col = MSFlexGrid1->Col();
    // The name is the category's key: stored without the blanks around it, so " 差旅费　" is
    // the same category on either database.
    const QString name = TrimName(MSFlexGrid1->TextMatrix(row, 1));
    if (name.isEmpty()) {
        RefuseAtCell(MSFlexGrid1, row, 1, QStringLiteral("请输入类别"));
        return;
    }
    const QString duplicate = name + QStringLiteral("有重复，请输入新的类别");
    for (int r = 1; r < MSFlexGrid1->Rows() - 1; ++r)
        if (r != row && KeyForm(MSFlexGrid1->TextMatrix(r, 1)) == KeyForm(name)) {
            RefuseAtCell(MSFlexGrid1, row, 1, duplicate);
            return;
        }
    const QString taxCell = MSFlexGrid1->TextMatrix(row, 2);
    // The cell of a category without a tax subject holds a blank: that is no code.
    const QString taxCode = CodeOf(taxCell.trimmed());
    const QVariant tax = taxCode.isEmpty() ? Db::Null() : QVariant(taxCode);
    const qint64 id = MSFlexGrid1->RowData(row).toLongLong();
    if (!reopen())
        return;
    // The cell shows what a fill of the stored row shows: the code and the chart's name.
    const QString taxShown = CodeNameText(
        taxCode, taxCode.isEmpty() ? QString()
                                   : Db::Scalar(QStringLiteral("Select 科目名称 From 财务科目 Where 科目代号 =?"), {taxCode}).toString());
    // Every stored category of that name is a duplicate, ended or not, listed or not: its
    // links, subjects and paths know it by the name alone. Also one another user stored
    // since the listing; one stored after this check is refused by the unique key.
    auto takenElsewhere = [&] { return KeyTaken(QStringLiteral("科目类别"), QStringLiteral("类别"), name, id ? QVariant(id) : QVariant()); };
    bool taken = false, gone = false;
    qint64 newId = 0;
    try {
        Db::Transaction t;
        // A tax subject deleted or ended at another console since the chart was read.
        if (const QString lapsed = LapsedRowRefusal(QStringLiteral("科目类别"), {{QStringLiteral("税额科目"), tax}},
                                                    QStringLiteral("ID"), id ? QVariant(id) : QVariant());
            !lapsed.isEmpty()) {
            RefuseAtCell(MSFlexGrid1, row, 2, lapsed);
            return;
        }
        if (id == 0) {
            taken = takenElsewhere();
            // The new row's own identity, not the first row that has its name.
            if (!taken)
                newId = Db::Insert(QStringLiteral("Insert Into 科目类别(类别, 税额科目) Values(?, ?)"), {name, tax}, QStringLiteral("ID"));
        } else {
            // A new name goes to the category's links, its subjects and the reimbursement
            // paths of its type too, all or nothing.
            const QVariant old = Db::Scalar(QStringLiteral("Select 类别 From 科目类别 Where ID =?"), {id});
            taken = old.isValid() && takenElsewhere();
            if (!taken) {
                gone = Db::Exec(QStringLiteral("Update 科目类别 Set 类别 =?, 税额科目 =? Where ID =?"), {name, tax, id}) == 0;
                if (!gone && !old.isNull())
                    AfterRecode(Record::ExpenseCategory, old, name);
            }
        }
        t.commit();
    } catch (const AppError& e) {
        if (!Db::IsDuplicateKey(e))
            throw;
        taken = true;
    }
    if (taken) {
        RefuseAtCell(MSFlexGrid1, row, 1, duplicate);
        return;
    }
    if (gone)
        return categoryGone();
    // The row shows the name as stored.
    MSFlexGrid1->setTextMatrix(row, 1, name);
    MSFlexGrid1->setTextMatrix(row, 2, taxShown);
    if (id == 0) {
        MSFlexGrid1->setRowData(row, newId);
        markSaved(row, false);
        appendBlankCategory(false);
        // The saved category stays the chosen row; the blank one waits for 新增's keys.
        categoryEditor->hide();
        MSFlexGrid1->setCurrentCell(row, col);
    }
    Done(QStringLiteral("已保存！"));
}

void frm会计科目类别设置::setEnded(bool ended)
{
    const int row = MSFlexGrid1->Row();
    const QString name = MSFlexGrid1->TextMatrix(row, 1);
    if (!Ask((ended ? QStringLiteral("确认要终止") : QStringLiteral("确认要再次启用")) + name + QStringLiteral("这个类别?"), ended))
        return;
    if (!reopen())
        return;
    // The category of this row, by its key: a name edited but not saved, or another
    // category of the same name, is not what the row stands for.
    const qint64 id = MSFlexGrid1->RowData(row).toLongLong();
    if (Db::Exec(QStringLiteral("Update 科目类别 Set 终止=? Where ID =?"), {ended ? 1 : 0, id}) == 0)
        return categoryGone();
    MSFlexGrid1->setTextMatrix(row, 5, ended ? kEnable : kEnd);
    MSFlexGrid1->setCellForeColor(row, 5, ended ? kGreen : kRed);
    // The keys leave the cell, which now undoes what was done: on the category's name.
    MSFlexGrid1->setCurrentCell(row, 1);
    Done(ended ? QStringLiteral("已终止！") : QStringLiteral("已启用！"));
}

void frm会计科目类别设置::categoryGone()
{
    Say(QStringLiteral("该类别已不存在"));
    科目类别列表();
}

void frm会计科目类别设置::终止类别() { setEnded(true); }
void frm会计科目类别设置::启用类别() { setEnded(false); }

void frm会计科目类别设置::Command2_Click(int row)
{
    // The button goes; the keys come back to its cell once the subject is picked.
    if (Command2->hasFocus())
        MSFlexGrid1->setFocus();
    Command2->hide();
    // The subject goes to the row whose button was pressed, while that row exists.
    const QPersistentModelIndex target(MSFlexGrid1->model()->index(row, 0));
    auto* picker = frm会计科目浏览::Open();
    // The picker opens on the row's tax subject.
    picker->PreFill(MSFlexGrid1->TextMatrix(row, 2).trimmed());
    picker->SetCaller(frm会计科目浏览::CategoryTax, this, [this, target](const QString& code, const QString& name) {
        if (target.isValid())
            MSFlexGrid1->setTextMatrix(target.row(), 2, code + QLatin1Char(' ') + name);
    });
    picker->ShowModeless();
}

// ---------------------------------------------------------------------------
// The subjects panel
// ---------------------------------------------------------------------------

void frm会计科目类别设置::openPanel()
{
    const int row = MSFlexGrid1->Row();
    // The panel shows the stored category of the row, whatever its name cell holds now.
    QString category = MSFlexGrid1->TextMatrix(row, 1);
    if (reopen()) {
        const QVariant stored = Db::Scalar(QStringLiteral("Select 类别 From 科目类别 Where ID =?"), {MSFlexGrid1->RowData(row)});
        if (stored.isValid() && !stored.isNull())
            category = stored.toString();
    }
    ShowCategorySubjects(category);
    Image1->setFrameShape(QFrame::NoFrame);
    Picture1->move((width() - Picture1->width()) / 2, (height() - Picture1->height()) / 2);
    Picture1->show();
    Picture1->raise();
    MSFlexGrid1->setEnabled(false);
    // The panel's subjects take the keys while the categories wait under it.
    MSFlexGrid2->setFocus();
}

void frm会计科目类别设置::appendBlankLink(bool numbered)
{
    const int row = MSFlexGrid2->Rows();
    MSFlexGrid2->setRows(row + 1);
    if (numbered)
        MSFlexGrid2->setTextMatrix(row, 0, QString::number(row));
    MSFlexGrid2->setRowData(row, 0);
    MSFlexGrid2->setCurrentCell(row, 2);
    MSFlexGrid2_Click();
    MSFlexGrid2->setTextMatrix(row, 3, kSave);
}

void frm会计科目类别设置::ShowCategorySubjects(const QString& category)
{
    // The panel names the category once its subjects are read, so a failed read never
    // shows one category's subjects under another's name.
    const auto name = [&] {
        Label1->setText(QStringLiteral("【") + category + QStringLiteral("】 ") + QStringLiteral("对应科目设置"));
        Label1->setProperty("Tag", category);
    };
    if (!reopen()) {
        name();
        return;
    }
    const auto rows = Db::Query(QStringLiteral("SELECT ID, 类别, 科目代号, 科目名称") + QStringLiteral(" From 科目类别对应科目") +
                                QStringLiteral(" Where 类别 =?") + QStringLiteral(" Order By Len(科目代号), 科目代号"),
                                {category});
    name();
    MSFlexGrid2->setUpdatesEnabled(false);
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setRows(int(rows.size()) + 1);
    int r = 0;
    for (const Db::Row& row : rows) {
        ++r;
        MSFlexGrid2->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid2->setTextMatrix(r, 1, Db::Text(row, QStringLiteral("科目代号")));
        MSFlexGrid2->setTextMatrix(r, 2, Db::Text(row, QStringLiteral("科目名称")));
        MSFlexGrid2->setTextMatrix(r, 3, kDelete);
        MSFlexGrid2->setCellForeColor(r, 3, kRed);
        MSFlexGrid2->setRowData(r, row.value(QStringLiteral("ID")).toLongLong());
    }
    MSFlexGrid2->setUpdatesEnabled(true);
    appendBlankLink(true);
}

void frm会计科目类别设置::resetLinks()
{
    MSFlexGrid2->setRows(1);
    appendBlankLink(true);
}

void frm会计科目类别设置::MSFlexGrid2_Click()
{
    subjectEditor->hide();
    const int row = MSFlexGrid2->Row();
    if (row < 1 || MSFlexGrid2->ClickByKeys())
        return;
    if (MSFlexGrid2->Col() == 3) {
        if (MSFlexGrid2->TextMatrix(row, 3) == kSave) {
            保存对应();
            return;
        }
        if (MSFlexGrid2->RowData(row).toLongLong() == 0)
            return;
        if (!Ask(QStringLiteral("确认要删除 ") + MSFlexGrid2->TextMatrix(row, 1) + QLatin1Char(' ') +
                 MSFlexGrid2->TextMatrix(row, 2) + QStringLiteral(" 这个对应科目？")))
            return;
        if (!reopen())
            return;
        const int deleted = Db::Exec(QStringLiteral("Delete From 科目类别对应科目 Where ID=?"), {MSFlexGrid2->RowData(row)});
        if (MSFlexGrid2->Rows() > 2) {
            MSFlexGrid2->RemoveItem(row);
            for (int r = row; r < MSFlexGrid2->Rows(); ++r)
                MSFlexGrid2->setTextMatrix(r, 0, QString::number(r));
        } else {
            resetLinks();
        }
        if (deleted == 0) {
            Say(QStringLiteral("该对应科目已不存在"));
            ShowCategorySubjects(PanelCategory());
        }
        return;
    }
    if (row == MSFlexGrid2->Rows() - 1) {
        MSFlexGrid2->setCurrentCell(row, 2);
        subjectEditor->showButton(row, 2);
    }
}

void frm会计科目类别设置::保存对应()
{
    const int row = MSFlexGrid2->Row();
    const QString code = MSFlexGrid2->TextMatrix(row, 1);
    const QString name = MSFlexGrid2->TextMatrix(row, 2);
    if (name.isEmpty() || code.isEmpty()) {
        RefuseAtCell(MSFlexGrid2, row, 1, QStringLiteral("请选择科目"));
        return;
    }
    for (int r = 1; r < MSFlexGrid2->Rows() - 1; ++r)
        if (MSFlexGrid2->TextMatrix(r, 1) == code) {
            RefuseAtCell(MSFlexGrid2, row, 1, code + QLatin1Char(' ') + name + QStringLiteral("已经存在"));
            return;
        }
    if (!reopen())
        return;
    // Also a link another writer stored since the panel was filled.
    if (KeyTaken(DeclaredKey(QStringLiteral("科目类别对应科目"), {QStringLiteral("类别"), QStringLiteral("科目代号")}),
                 {PanelCategory(), code})) {
        RefuseAtCell(MSFlexGrid2, row, 1, code + QLatin1Char(' ') + name + QStringLiteral("已经存在"));
        return;
    }
    qint64 id = 0;
    try {
        // A link is stored only while its category is.
        Db::Transaction t;
        if (!Db::Exists(QStringLiteral("Select ID From 科目类别 Where 类别 =?"), {PanelCategory()})) {
            t.commit();
            return categoryGone();
        }
        if (const QString lapsed = LapsedRowRefusal(QStringLiteral("科目类别对应科目"), {{QStringLiteral("科目代号"), code}});
            !lapsed.isEmpty()) {
            RefuseAtCell(MSFlexGrid2, row, 1, lapsed);
            return;
        }
        id = Db::Insert(QStringLiteral(" Insert Into 科目类别对应科目(类别, 科目代号, 科目名称)") + QStringLiteral(" Values(?,?,?)"),
                        {PanelCategory(), code, name}, QStringLiteral("ID"));
        t.commit();
    } catch (const AppError& e) {
        // Another user stored the link after the check.
        if (!Db::IsDuplicateKey(e))
            throw;
        RefuseAtCell(MSFlexGrid2, row, 1, code + QLatin1Char(' ') + name + QStringLiteral("已经存在"));
        return;
    }
    MSFlexGrid2->setRowData(row, id);
    MSFlexGrid2->setTextMatrix(row, 3, kDelete);
    MSFlexGrid2->setCellForeColor(row, 3, kRed);
    appendBlankLink(false);
    // The saved link stays the chosen row, on its code: its 删除 cell would take the next
    // Enter as a delete. The blank row waits for the keys.
    subjectEditor->hide();
    MSFlexGrid2->setCurrentCell(row, 1);
}

void frm会计科目类别设置::Command1_Click(int row)
{
    // The subject goes to the link row that was current when the picker was opened.
    const QPersistentModelIndex target(MSFlexGrid2->model()->index(row, 0));
    auto* picker = frm会计科目浏览::Open();
    // The picker opens on the row's subject, the one its code cell names.
    const QString code = MSFlexGrid2->TextMatrix(row, 1);
    picker->PreFill(code.isEmpty() ? QString() : code + QLatin1Char(' ') + MSFlexGrid2->TextMatrix(row, 2));
    picker->SetCaller(frm会计科目浏览::CategorySubjects, this, [this, target](const QString& code, const QString& name) {
        if (!target.isValid())
            return;
        MSFlexGrid2->setTextMatrix(target.row(), 1, code);
        MSFlexGrid2->setTextMatrix(target.row(), 2, name);
    });
    picker->ShowModeless();
}

void frm会计科目类别设置::Image1_Click()
{
    const bool hadFocus = Picture1->isAncestorOf(QApplication::focusWidget());
    Picture1->hide();
    MSFlexGrid1->setEnabled(true);
    // Back to the 设置 cell the panel was opened from.
    if (hadFocus)
        MSFlexGrid1->setFocus();
}
