#include "workflows/frm签报流程设置.h"
#include "common/StoredReferences.h"

#include "common/StepPost.h"
#include "common/CodeNameText.h"
#include "common/References.h"
#include "common/ShownRecord.h"
#include "common/GridColumns.h"
#include "common/StepNumbering.h"
#include "platform/input/ColumnLimit.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/ListFill.h"
#include "platform/widgets/NewRecord.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/dialogs/Messages.h"
#include "platform/program/Shell.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "shell/ModuleProcedures.h"

#include <QDateTime>
#include <QEvent>
#include <QPalette>
#include <QSignalBlocker>
#include <optional>

namespace {
constexpr int IdCol = 5;

// A control that serves one command is usable exactly while the command is.
class FollowsEnabled : public QObject {
public:
    FollowsEnabled(QWidget* command, QWidget* follower) : QObject(follower), command_(command), follower_(follower)
    {
        follower->setEnabled(command->isEnabled());
        command->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == command_ && e->type() == QEvent::EnabledChange)
            follower_->setEnabled(command_->isEnabled());
        return false;
    }

private:
    QWidget* command_;
    QWidget* follower_;
};

const QString FlowColumns =
    QStringLiteral("SELECT ID, 流程代号, 流程名称, 签报类别, 部门类别, 设置日期, 终止日期");

// Dates in the list cells, the question and the pickers.
QString DateText(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }
QString DateText(const QVariant& stored)
{
    const QDateTime when = Db::ToDateTime(stored);
    return when.isValid() ? DateText(when.date()) : QString();
}

// This window shows every message without an icon and with the program's title.
void Say(const QString& text) { MsgBox(text, vb::vbOKOnly); }

const QString FlowGone = QStringLiteral("该签报流程已被删除，未作修改");

// The item the user chose: current and highlighted. An item that is only current (the
// list took the focus) is no choice.
QListWidgetItem* Chosen(QListWidget* list)
{
    QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

StepNumbering Steps() { return StepNumbering(QStringLiteral("签报流程设置"), QStringLiteral("顺序")); }
bool Ask(const QString& text) { return AskBeforeLoss(text) == vb::vbYes; }

using twips::Named;
using twips::Placed;

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, double l, double t, double w, double h)
{
    return Placed(new QPushButton(caption, parent), name, l, t, w, h);
}

QLabel* LabelAt(QWidget* parent, const char* name, const QString& text, double l, double t, double w)
{
    return Placed(new QLabel(text, parent), name, l, t, w, 255);
}

DateBox* DatePicker(QWidget* parent, const char* name, double l, double t, double w)
{
    return Placed(new DateBox(QDate::currentDate(), parent), name, l, t, w, 330);
}

// Shows the grid again however its fill ends.
struct HiddenWhileFilled {
    QWidget* w;
    explicit HiddenWhileFilled(QWidget* widget) : w(widget) { w->setVisible(false); }
    ~HiddenWhileFilled() { w->setVisible(true); }
};
}  // namespace

frm签报流程设置::frm签报流程设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("签报流程设置"));
    setTwipsSize(10980, 8400);  // the type box clear of the status bar
    setFixedBorder();

    Frame1 = Placed(new QGroupBox(this), "Frame1", 30, 0, 10830, 7140);

    MSFlexGrid1 = Placed(new FlexGrid(Frame1), "MSFlexGrid1", 37, 120, 10755, 1755);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFormatString(
        QStringLiteral("<序|<流程代号及名称     |<部门类别              |<设置日期     |<终止日期     |"));
    MSFlexGrid1->setColWidth(IdCol, 0);
    MSFlexGrid1->setSelectionByRow(true);
    MSFlexGrid1->setRows(1);

    // The steps half.
    Frame2 = Placed(new QGroupBox(QStringLiteral("流转节点设置"), Frame1), "Frame2", 60, 1935, 7665, 5145);
    Label1 = LabelAt(Frame2, "Label1", QStringLiteral("职能部门及岗位"), 120, 270, 2400);
    TreeView1 = Placed(new TreeView(Frame2), "TreeView1", 120, 510, 3255, 2835);
    List1 = Placed(new ListBox(Frame2), "List1", 120, 3405, 3255, 1620);
    Command1 = Button(Frame2, "Command1", QStringLiteral("→"), 3480, 1080, 615, 435);
    Command2 = Button(Frame2, "Command2", QStringLiteral("←"), 3480, 1620, 615, 435);
    Command3 = Button(Frame2, "Command3", QStringLiteral("↑"), 3480, 2160, 615, 435);
    Command10 = Button(Frame2, "Command10", QStringLiteral("OK"), 3480, 2700, 615, 435);
    Command4 = Button(Frame2, "Command4", QStringLiteral("↓"), 3480, 3240, 615, 435);
    Command10->setEnabled(false);
    Label2 = LabelAt(Frame2, "Label2", QStringLiteral("流转节点"), 4200, 270, 1500);
    List2 = Placed(new ListBox(Frame2), "List2", 4200, 510, 3345, 4515);

    // The flow editor.
    Frame3 = Placed(new QGroupBox(Frame1), "Frame3", 7800, 1935, 2955, 2535);
    LabelAt(Frame3, "Label3", QStringLiteral("流程代号"), 120, 330, 855);
    Text1 = Placed(new QLineEdit(Frame3), "Text1", 1020, 285, 1815, 330);
    LabelAt(Frame3, "Label4", QStringLiteral("流程名称"), 120, 870, 855);
    Text2 = Placed(new QLineEdit(Frame3), "Text2", 1020, 825, 1815, 330);
    LabelAt(Frame3, "Label7", QStringLiteral("部门类别"), 120, 1410, 855);
    Combo2 = Placed(new QComboBox(Frame3), "Combo2", 1020, 1365, 1815, 330);
    LabelAt(Frame3, "Label8", QStringLiteral("设置日期"), 120, 1950, 855);
    DTPicker1 = DatePicker(Frame3, "DTPicker1", 1020, 1905, 1815);

    Command7 = Button(Frame1, "Command7", QStringLiteral("新增"), 8520, 4590, 1215, 420);
    Command6 = Button(Frame1, "Command6", QStringLiteral("存盘"), 8520, 5070, 1215, 420);
    Command9 = Button(Frame1, "Command9", QStringLiteral("删除"), 8520, 5550, 1215, 420);
    Command8 = Button(Frame1, "Command8", QStringLiteral("终止"), 8520, 6030, 1215, 420);
    for (QPushButton* b : {Command7, Command6, Command9, Command8})
        b->setEnabled(false);
    Label5 = LabelAt(Frame1, "Label5", QStringLiteral("终止日期"), 7860, 6645, 855);
    QPalette blue = Label5->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label5->setPalette(blue);
    DTPicker2 = DatePicker(Frame1, "DTPicker2", 8760, 6600, 1935);
    // The termination date is the shown flow's, written by 终止 alone: with no flow shown to
    // end, it takes no date that would be dropped.
    new FollowsEnabled(Command8, DTPicker2);

    Label6 = LabelAt(this, "Label6", QStringLiteral("签报类型"), 120, 7260, 855);
    Combo1 = Placed(new QComboBox(this), "Combo1", 1020, 7215, 2535, 330);
    Combo1->addItems({QStringLiteral("减免签报"), QStringLiteral("收费标准调整签报"), QStringLiteral("更名签报")});
    Combo1->setCurrentIndex(-1);
    Command5 = Button(this, "Command5", QStringLiteral("关闭"), 9480, 7185, 1215, 375);

    StatusBar1 = Named(new StatusBar(this), "StatusBar1");
    // The date and the time, each in a panel of its own size.
    StatusBar1->setPanels({1500, 1500});

    // No box takes more than its column holds.
    LimitToColumn(Text1, QStringLiteral("签报流程"), QStringLiteral("流程代号"));
    TakesValue(Text1, ValueKind::Code);
    LimitToColumn(Text2, QStringLiteral("签报流程"), QStringLiteral("流程名称"));

    // The editor and the steps wait until a type and a flow make sense.
    Frame2->setEnabled(false);
    Frame3->setEnabled(false);

    departments.attach(TreeView1, [this] {
        DepartmentTree::Options o;
        o.sortClause = QStringLiteral(" Order by 职能部门new.显示协调位置");
        o.clearFirst = false;
        o.selectFirst = false;
        o.posts = DepartmentTree::PostNodes::IntoList;
        o.postList = List1;
        o.buildAsShown = true;
        return o;
    }());

    auto on = [this](QPushButton* b, void (frm签报流程设置::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { GuardWithoutIcon([&] { (this->*handler)(); }); });
    };
    on(Command7, &frm签报流程设置::Command7_Click);
    on(Command6, &frm签报流程设置::Command6_Click);
    on(Command8, &frm签报流程设置::Command8_Click);
    on(Command9, &frm签报流程设置::Command9_Click);
    on(Command5, &frm签报流程设置::Command5_Click);
    on(Command1, &frm签报流程设置::Command1_Click);
    on(Command2, &frm签报流程设置::Command2_Click);
    on(Command3, &frm签报流程设置::Command3_Click);
    on(Command4, &frm签报流程设置::Command4_Click);
    on(Command10, &frm签报流程设置::Command10_Click);
    connect(Combo1, &QComboBox::activated, this, [this] { GuardWithoutIcon([&] { Combo1_Click(); }); });
    shown.attach(MSFlexGrid1, [this] {
        clearEditor();
        clearLists();
        Frame2->setEnabled(false);
        Frame3->setEnabled(false);
        Command6->setEnabled(false);
        Command8->setEnabled(false);
        Command9->setEnabled(false);
    });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { GuardWithoutIcon([&] { MSFlexGrid1_Click(); }); });
    // A new flow being typed is not thrown away by the keys in the list of flows.
    HoldRowsWhileNew(MSFlexGrid1, [this] { return Command7->text() == QStringLiteral("取消"); });
    connect(TreeView1, &TreeView::NodeClick, this,
            [this](Node* n) { GuardWithoutIcon([&] { TreeView1_NodeClick(n); }); });
}

void frm签报流程设置::Form_Load()
{
    GuardWithoutIcon([&] {
        StatusBar1->ShowClock(1, 2);
        CenterInMdi(this);
        departments.LoadDepartmentTree();
        部门类别类别();
        MSFlexGrid1->setRows(1);
    });
}

void frm签报流程设置::部门类别类别()
{
    const QVector<Db::Row> rows = Db::Query(QStringLiteral("Select * From 职能部门类别")
                                            + QStringLiteral(" Where 终止日期 Is Null")
                                            + QStringLiteral(" Order By 部门类别代号"));
    Combo2->clear();
    for (const Db::Row& r : rows)
        Combo2->addItem(CodeNameText(Db::Text(r, QStringLiteral("部门类别代号")), Db::Text(r, QStringLiteral("部门类别名称"))),
                        Db::Text(r, QStringLiteral("部门类别代号")));
    Combo2->setCurrentIndex(-1);
}

void frm签报流程设置::clearLists()
{
    List1->clear();
    postEntries_.clear();
    List2->clear();
    stepEntries_.clear();
}

void frm签报流程设置::clearEditor()
{
    Text1->clear();
    Text2->clear();
    Combo2->setCurrentIndex(-1);
    DTPicker1->setDate(QDate::currentDate());
    shownFlowId_.clear();
    shownFlowCode_.clear();
}

void frm签报流程设置::Combo1_Click()
{
    try {
        showCategory();
    } catch (...) {
        // The flows of the category chosen could not be read: the grid still lists those
        // of the category before, so that one is shown again, and no flow.
        {
            const QSignalBlocker quiet(Combo1);
            Combo1->setCurrentIndex(shownCategory_);
        }
        shown.Clear();
        throw;
    }
    shownCategory_ = Combo1->currentIndex();
}

void frm签报流程设置::showCategory()
{
    clearLists();
    Text1->clear();
    Text2->clear();
    shownFlowId_.clear();
    shownFlowCode_.clear();
    Frame2->setEnabled(false);
    Frame3->setEnabled(false);
    Command6->setEnabled(false);
    Command8->setEnabled(false);
    Command9->setEnabled(false);
    DTPicker1->setDate(QDate::currentDate());
    DTPicker2->setDate(QDate::currentDate());
    if (Combo1->currentIndex() < 0)
        return;
    loadFlows();
}

void frm签报流程设置::loadFlows()
{
    const QVector<Db::Row> flows = Db::Query(FlowColumns + QStringLiteral(" From 签报流程 ")
                                             + QStringLiteral(" Where 签报类别 =?")
                                             + QStringLiteral(" AND 终止日期 Is Null") + QStringLiteral(" Order By 流程代号"),
                                             {Combo1->currentText()});
    Command7->setEnabled(true);
    HiddenWhileFilled hidden(MSFlexGrid1);
    MSFlexGrid1->setRows(1);
    shown.None();
    for (const Db::Row& flow : flows) {
        const int row = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(row + 1);
        writeFlowCells(row, flow);
    }
    WidenColumnsToTexts(MSFlexGrid1, 1, 1, this);
    if (flows.isEmpty()) {
        enterNewFlowState();
    } else {
        Command7->setText(QStringLiteral("新增"));
        Command6->setEnabled(false);
        Command8->setEnabled(false);
        Command9->setEnabled(false);
        Text1->clear();
        Text2->clear();
        clearLists();
    }
    Frame2->setEnabled(false);
}

// Columns 0 to 5 of a flow's row, then its texts widen columns 1 to 4.
void frm签报流程设置::writeFlowCells(int row, const Db::Row& flow)
{
    const QString category = Db::Text(flow, QStringLiteral("部门类别"));
    QString categoryItem;
    for (int i = 0; i < Combo2->count(); ++i) {
        if (Combo2->itemData(i).toString() == category) {
            categoryItem = Combo2->itemText(i);
            break;
        }
    }
    MSFlexGrid1->setTextMatrix(row, 0, QString::number(row));
    MSFlexGrid1->setTextMatrix(row, 1, CodeNameText(Db::Text(flow, QStringLiteral("流程代号")),
                                                    Db::Text(flow, QStringLiteral("流程名称"))));
    MSFlexGrid1->setTextMatrix(row, 2, categoryItem);
    MSFlexGrid1->setTextMatrix(row, 3, DateText(flow.value(QStringLiteral("设置日期"))));
    MSFlexGrid1->setTextMatrix(row, 4, DateText(flow.value(QStringLiteral("终止日期"))));
    MSFlexGrid1->setTextMatrix(row, IdCol, Db::Text(flow, QStringLiteral("ID")));
    WidenColumnsToRow(MSFlexGrid1, row, 1, 4, this);
}

// A new flow is being entered: Save creates it.
void frm签报流程设置::enterNewFlowState()
{
    Command7->setText(QStringLiteral("取消"));
    Frame3->setEnabled(true);
    // Every way into a new flow lets the user choose its category.
    Combo2->setEnabled(true);
    Text1->setReadOnly(false);
    Text1->setFocus();
    Text2->clear();
    clearLists();
    Frame2->setEnabled(false);
    Command6->setEnabled(true);
    Command8->setEnabled(false);
    Command9->setEnabled(false);
    shownFlowId_.clear();
    shownFlowCode_.clear();
}

void frm签报流程设置::MSFlexGrid1_Click()
{
    shown.Keep([&] { showCurrentFlow(); });
}

void frm签报流程设置::showCurrentFlow()
{
    const int row = MSFlexGrid1->currentRow();
    if (MSFlexGrid1->Rows() <= 1 || row < 1)
        return;
    // The flow is the one of the row's ID, as stored: its code may hold blanks. It is read
    // before the editor changes, so a failed read leaves the flow shown before.
    const QVector<Db::Row> stored = Db::Query(FlowColumns + QStringLiteral(" From 签报流程 ") + QStringLiteral(" Where ID=?"),
                                              {MSFlexGrid1->TextMatrix(row, IdCol)});
    shown.Filling();
    MSFlexGrid1->selectRow(row);
    Command7->setEnabled(true);
    Command7->setText(QStringLiteral("新增"));
    Frame3->setEnabled(true);
    Text1->setReadOnly(true);
    // A stored flow keeps its category: Save changes its name and date only.
    Combo2->setEnabled(false);
    Command6->setEnabled(true);
    Command8->setEnabled(true);
    Command9->setEnabled(true);
    shownFlowId_ = MSFlexGrid1->TextMatrix(row, IdCol);
    if (stored.isEmpty()) {
        const QString codeName = MSFlexGrid1->TextMatrix(row, 1);
        shownFlowCode_.clear();
        Text1->setText(CodeOf(codeName));
        Text2->setText(NameOf(codeName));
    } else {
        shownFlowCode_ = Db::Text(stored.first(), QStringLiteral("流程代号"));
        Text1->setText(shownFlowCode_);
        Text2->setText(Db::Text(stored.first(), QStringLiteral("流程名称")));
    }
    const int category = Combo2->findText(MSFlexGrid1->TextMatrix(row, 2), Qt::MatchExactly);
    if (category >= 0 && !MSFlexGrid1->TextMatrix(row, 2).isEmpty())
        Combo2->setCurrentIndex(category);
    const QDate set = QDate::fromString(MSFlexGrid1->TextMatrix(row, 3), QStringLiteral("yyyy-MM-dd"));
    if (set.isValid())
        DTPicker1->setDate(set);

    LoadSignoffSteps();
    Frame2->setEnabled(true);
}

// The grid row of the flow the editor stands for (the current row when none is held).
int frm签报流程设置::rowOfShownFlow() const
{
    if (!shownFlowId_.isEmpty())
        for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
            if (MSFlexGrid1->TextMatrix(r, IdCol) == shownFlowId_)
                return r;
    return MSFlexGrid1->Row();
}

void frm签报流程设置::Command7_Click()
{
    if (Command7->text() == QStringLiteral("新增")) {
        // While a new flow is entered no flow is highlighted; 取消 goes back to this one.
        flowBeforeNew_ = shownFlowId_;
        clearEditor();
        enterNewFlowState();
        dropFlowHighlight();
    } else {
        const int row = flowBeforeNew_.isEmpty() ? -1 : MSFlexGrid1->RowWithId(IdCol, flowBeforeNew_.toLongLong());
        if (row >= 1) {
            MSFlexGrid1->setRow(row);
            showCurrentFlow();
        } else if (MSFlexGrid1->Rows() > 1) {
            enterBrowsingState();
        }
    }
}

void frm签报流程设置::Command6_Click()
{
    if (TrimCode(Text1->text()).isEmpty()) {
        Refuse(Text1, QStringLiteral("请输入流程代号"));
        return;
    }
    const QString name = TrimName(Text2->text());
    if (name.isEmpty()) {
        Refuse(Text2, QStringLiteral("请输入流程名称"));
        return;
    }
    if (Combo2->currentText().isEmpty()) {
        Refuse(Combo2, QStringLiteral("请选择部门类别"));
        return;
    }

    // Messages wait until the write lock is given back.
    std::optional<Db::Transaction> transaction(std::in_place);
    BusyPointer busy;
    if (Command7->text() == QStringLiteral("取消")) {
        // " QB001 " is the code "QB001", ended flows' codes taken as well.
        const QString code = TrimCode(Text1->text());
        const QString taken = QStringLiteral("流程代号已经被使用，请输入其他的代号！");
        if (KeyTaken(QStringLiteral("签报流程"), QStringLiteral("流程代号"), code)) {
            transaction.reset();
            Refuse(Text1, taken);
            return;
        }
        // The department category ended or deleted at another console since the list was read.
        if (const QString lapsed = LapsedRowRefusal(QStringLiteral("签报流程"), {{QStringLiteral("部门类别"), Combo2->currentData().toString()}});
            !lapsed.isEmpty()) {
            transaction.reset();
            Refuse(Combo2, lapsed);
            return;
        }
        qint64 id = 0;
        try {
            id = Db::Insert(
                QStringLiteral("INSERT INTO 签报流程 (流程代号, 流程名称, 签报类别, 部门类别, 设置日期) VALUES (?, ?, ?, ?, ?)"),
                {code, name, Combo1->currentText(), Combo2->currentData().toString(), Db::DateValue(DTPicker1->date())},
                QStringLiteral("ID"));
        } catch (const AppError& e) {
            // Stored by another administrator after the test: the typed flow stays.
            if (!Db::IsDuplicateKey(e))
                throw;
            transaction.reset();
            Refuse(Text1, taken);
            return;
        }
        const QVector<Db::Row> stored =
            Db::Query(FlowColumns + QStringLiteral(" From 签报流程 ") + QStringLiteral(" Where ID=?"), {id});
        transaction->commit();

        const int row = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(row + 1);
        MSFlexGrid1->setRow(row);
        if (!stored.isEmpty())
            writeFlowCells(row, stored.first());
        MSFlexGrid1->setTextMatrix(row, 2, Combo2->currentText());
        MSFlexGrid1->setTextMatrix(row, IdCol, QString::number(id));
        // The new flow is the chosen one, its steps' frame open, as a click on its row shows it.
        ShowSaved(MSFlexGrid1, row, [this] { MSFlexGrid1_Click(); });
        return;
    }

    const int row = rowOfShownFlow();
    const QString id = MSFlexGrid1->TextMatrix(row, IdCol);
    if (Db::Exec(QStringLiteral("Update 签报流程 Set 流程名称=?, 设置日期=? Where ID=?"),
                 {name, Db::DateValue(DTPicker1->date()), id}) == 0) {
        transaction.reset();
        flowGone(FlowGone);
        return;
    }
    const QVector<Db::Row> stored =
        Db::Query(FlowColumns + QStringLiteral(" From 签报流程 ") + QStringLiteral(" Where ID=?"), {id});
    transaction->commit();
    if (!stored.isEmpty()) {
        const Db::Row& flow = stored.first();
        MSFlexGrid1->setTextMatrix(row, 1, CodeNameText(Db::Text(flow, QStringLiteral("流程代号")),
                                                        Db::Text(flow, QStringLiteral("流程名称"))));
        MSFlexGrid1->setTextMatrix(row, 3, DateText(flow.value(QStringLiteral("设置日期"))));
        WidenColumnsToRow(MSFlexGrid1, row, 1, 4, this);
    }
    ShowSaved(MSFlexGrid1, row, [this] { MSFlexGrid1_Click(); });
}

void frm签报流程设置::Command8_Click()
{
    if (!DTPicker2->finishTyping())
        return;
    const QDate end = DTPicker2->date();
    // A flow ends on or after the day it was set.
    const std::optional<QDate> set = ParseDate(MSFlexGrid1->TextMatrix(rowOfShownFlow(), 3));
    if (set && end < *set) {
        Refuse(DTPicker2, QStringLiteral("终止日期不能早于设置日期！"));
        return;
    }
    if (!Ask(QStringLiteral("确认要终止 “") + Text1->text() + QLatin1Char(' ') + Text2->text()
             + QStringLiteral("” 的审批路径，终止日期为") + DateText(end) + QStringLiteral("？")))
        return;
    if (Db::Exec(QStringLiteral("Update 签报流程") + QStringLiteral(" Set 终止日期=?") + QStringLiteral(" Where ID=?"),
                 {Db::DateValue(end), shownFlowId_}) == 0) {
        flowGone(FlowGone);
        return;
    }
    MSFlexGrid1->setTextMatrix(rowOfShownFlow(), 4, DateText(end));

    enterBrowsingState();
    Frame2->setEnabled(false);
}

// Nothing chosen: only 新增 is offered.
void frm签报流程设置::enterBrowsingState()
{
    Command7->setText(QStringLiteral("新增"));
    Command8->setEnabled(false);
    Command9->setEnabled(false);
    Command6->setEnabled(false);
    clearEditor();
    clearLists();
    Frame3->setEnabled(false);
    dropFlowHighlight();
}

// The flow shown is gone: say so and list what is stored.
void frm签报流程设置::flowGone(const QString& text)
{
    Say(text);
    Combo1_Click();
}

void frm签报流程设置::dropFlowHighlight()
{
    MSFlexGrid1->setCurrentCell(-1, -1);
    MSFlexGrid1->clearSelection();
}

void frm签报流程设置::Command9_Click()
{
    if (!Ask(QStringLiteral("确认要删除 “") + Text1->text() + QLatin1Char(' ') + Text2->text() + QStringLiteral("” 的审批路径？")))
        return;
    // The flow and its steps go together or not at all. Steps are keyed by code: they stay
    // while another flow still carries that code as the database compares it.
    const Outcome out = DeleteRecord(Record::SignoffFlow, {shownFlowCode_},
                                     [&] { return Db::Exec(QStringLiteral("Delete From 签报流程 Where ID=?"), {shownFlowId_}); });
    if (!out.places.isEmpty()) {
        Say(StillNamedMessage(QStringLiteral("该签报流程"), out.places));
        return;
    }
    if (out.rows == 0) {
        flowGone(QStringLiteral("该签报流程已被删除"));
        return;
    }

    if (MSFlexGrid1->Rows() > 2) {
        const int row = rowOfShownFlow();
        MSFlexGrid1->RemoveItem(row);
        for (int r = row; r < MSFlexGrid1->Rows(); ++r)
            MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        enterBrowsingState();
        // The keys go on in the list of flows: left where a disabled 删除 sent them (签报类型
        // at the foot), the next arrow or letter would switch the type and the list.
        MSFlexGrid1->setFocus(Qt::OtherFocusReason);
    } else {
        MSFlexGrid1->setRows(1);
        clearEditor();
        enterNewFlowState();
    }
    Frame2->setEnabled(false);
}

void frm签报流程设置::Command5_Click()
{
    Unload();
}

// ---- The steps of the flow in the code box ----

void frm签报流程设置::TreeView1_NodeClick(Node* node)
{
    if (departments.IsDepartmentNode(node))
        添加岗位信息(TreeView::Key(node));
}

void frm签报流程设置::添加岗位信息(const QString& key)
{
    postEntries_.clear();
    departments.添加岗位信息(key);
    for (const DepartmentPostEntry& p : departments.postEntries()) {
        SignoffStepEntry e;
        e.departmentCode = p.departmentCode;
        e.departmentName = p.departmentName;
        e.postCode = p.postCode;
        e.postName = p.postName;
        e.holderName = p.holderName;
        postEntries_.append(e);
    }
}

QString frm签报流程设置::stepText(const SignoffStepEntry& e)
{
    QString text = e.departmentName + QLatin1Char(' ') + e.postName;
    if (!e.holderName.isEmpty())
        text += QStringLiteral(" [") + e.holderName + QLatin1Char(']');
    return text;
}

void frm签报流程设置::LoadSignoffSteps()
{
    const QVector<Db::Row> steps = Db::Query(
        QStringLiteral("SELECT 签报流程设置.ID, 签报流程设置.流程代号, 签报流程设置.部门编号, 签报流程设置.岗位编号, "
                       "签报流程设置.顺序, 签报流程设置.备注, ")
            + QStringLiteral("职能部门new.职能部门名称 , 岗位信息new.岗位名称, 员工档案.姓名")
            // Joined from the left: a step whose department or post is gone is listed, marked,
            // for its delete.
            + QStringLiteral(" FROM 签报流程设置 LEFT OUTER JOIN 职能部门new ON 签报流程设置.部门编号 = 职能部门new.职能部门编号")
            + QStringLiteral(" LEFT OUTER JOIN 岗位信息new ON 签报流程设置.岗位编号 = 岗位信息new.岗位代号")
            + QStringLiteral(" LEFT OUTER JOIN 员工档案 ON 岗位信息new.工号 = 员工档案.工号")
            + QStringLiteral(" Where 流程代号=?") + QStringLiteral(" Order By 顺序"),
        {shownFlowCode_});
    stepEntries_.clear();
    List2->clear();
    QStringList texts;
    for (const Db::Row& r : steps) {
        SignoffStepEntry e;
        e.order = qint16(Db::Int(r, QStringLiteral("顺序")));
        e.departmentCode = Db::Text(r, QStringLiteral("部门编号"));
        // One gone is shown by its code and the mark, where its name was.
        e.departmentName = Db::IsNull(r, QStringLiteral("职能部门名称")) ? CodeNameText(e.departmentCode, GoneMark())
                                                                          : Db::Text(r, QStringLiteral("职能部门名称"));
        e.postCode = Db::Text(r, QStringLiteral("岗位编号"));
        e.postName = Db::IsNull(r, QStringLiteral("岗位名称")) ? CodeNameText(e.postCode, GoneMark()) : Db::Text(r, QStringLiteral("岗位名称"));
        e.holderName = Db::Text(r, QStringLiteral("姓名"));
        e.id = Db::Int(r, QStringLiteral("ID"));
        texts << stepText(e);
        stepEntries_.append(e);
    }
    AddListItems(List2, texts, [&](QListWidgetItem* item, int i) { item->setData(Qt::UserRole, stepEntries_[i].id); });
}

void frm签报流程设置::Command1_Click()
{
    const int chosen = Chosen(List1) ? List1->currentRow() : -1;
    if (chosen < 0 || chosen >= postEntries_.size()) {
        Refuse(List1, QStringLiteral("请选择岗位"));
        return;
    }
    SignoffStepEntry e = postEntries_[chosen];
    qint64 id = 0;
    {
        // The step goes into a flow that is still there, after the highest number stored
        // (steps hidden from the list keep theirs), tested and written at once.
        std::optional<Db::Transaction> transaction(std::in_place);
        if (!Db::Exists(QStringLiteral("Select ID From 签报流程") + Db::LockHint() + QStringLiteral(" Where ID=?"), {shownFlowId_})) {
            transaction.reset();
            flowGone(QStringLiteral("该签报流程已被删除，未能添加流转节点"));
            return;
        }
        // The department is one the tree shows now: another administrator may have ended or
        // deleted it since the tree was read.
        if (const QString lapsed = DepartmentNotOffered(e.departmentCode); !lapsed.isEmpty()) {
            transaction.reset();
            Refuse(List1, lapsed);
            return;
        }
        // An ended or deleted post is refused as its department would be.
        if (const QString lapsed = PostNotInForce(QStringLiteral("签报流程设置"), QStringLiteral("岗位编号"), e.postCode, QString());
            !lapsed.isEmpty()) {
            transaction.reset();
            Refuse(List1, lapsed);
            return;
        }
        // The post is the department's as stored now, not as the list read it: another
        // administrator may have moved it since.
        if (!PostOfDepartment(e.postCode, e.departmentCode)) {
            const QString moved = PostNotOfDepartment(e.postCode) + QStringLiteral("，未能添加流转节点");
            transaction.reset();
            Refuse(List1, moved);
            return;
        }
        e.order = qint16(Steps().NextNumber(QStringLiteral("流程代号=?"), {shownFlowCode_}));
        id = Db::Insert(
            QStringLiteral("INSERT INTO 签报流程设置 (流程代号, 签报类型名称, 部门编号, 岗位编号, 顺序) VALUES (?, ?, ?, ?, ?)"),
            {shownFlowCode_, Combo1->currentText(), e.departmentCode, e.postCode, e.order}, QStringLiteral("ID"));
        transaction->commit();
    }
    e.id = qint32(id);
    // Shown as a fresh read of the flow shows it.
    auto* item = new QListWidgetItem(stepText(e));
    item->setData(Qt::UserRole, e.id);
    List2->addItem(item);
    stepEntries_.append(e);
}

void frm签报流程设置::Command2_Click()
{
    QListWidgetItem* chosen = Chosen(List2);
    if (!chosen) {
        Refuse(List2, QStringLiteral("请选择流转节点"));
        return;
    }
    // Followers close the gap from the number stored, whatever moves are pending; a busy
    // refusal changes nothing and leaves the list as it is.
    const int at = List2->row(chosen);
    if (Steps().DeleteAndCloseGap(chosen->data(Qt::UserRole).toLongLong(), QStringLiteral("流程代号 = ?"), {shownFlowCode_}) == 0)
        Say(QStringLiteral("该流转节点已被删除"));
    try {
        LoadSignoffSteps();
    } catch (const AppError&) {
        // Gone either way: off the list, also when the list cannot be read again.
        delete List2->takeItem(at);
        if (at < stepEntries_.size())
            stepEntries_.removeAt(at);
    }
}

void frm签报流程设置::moveStep(int direction)
{
    if (!Chosen(List2)) {
        Refuse(List2, QStringLiteral("请选择流转节点"));
        return;
    }
    Command10->setEnabled(true);
    const int p = List2->currentRow();
    const int q = p + direction;
    if (p < 0 || q < 0 || q >= List2->count() || q >= stepEntries_.size())
        return;
    SignoffStepEntry& a = stepEntries_[p];
    SignoffStepEntry& b = stepEntries_[q];
    a.id = List2->item(p)->data(Qt::UserRole).toInt();
    b.id = List2->item(q)->data(Qt::UserRole).toInt();
    std::swap(a.departmentCode, b.departmentCode);
    std::swap(a.departmentName, b.departmentName);
    std::swap(a.postCode, b.postCode);
    std::swap(a.postName, b.postName);
    std::swap(a.holderName, b.holderName);
    std::swap(a.id, b.id);
    List2->item(p)->setText(stepText(a));
    List2->item(p)->setData(Qt::UserRole, a.id);
    List2->item(q)->setText(stepText(b));
    List2->item(q)->setData(Qt::UserRole, b.id);
    List2->setCurrentRow(q);
}

void frm签报流程设置::Command3_Click()
{
    moveStep(-1);
}

void frm签报流程设置::Command4_Click()
{
    moveStep(+1);
}

void frm签报流程设置::Command10_Click()
{
    const int n = List2->count();
    int changed = 0;
    if (n > 0) {
        // The order shown, a batch of steps to a statement, then the flow's steps numbered
        // 1..n from what is stored: a step deleted, added or hidden elsewhere leaves neither
        // a gap nor a double.
        QVector<Db::KeyedValues> order;
        order.reserve(n);
        for (int i = 0; i < n; ++i)
            order.append(Db::KeyedValues{List2->item(i)->data(Qt::UserRole), {i + 1}});
        Db::Transaction transaction;
        changed = Db::UpdateRows(QStringLiteral("签报流程设置"), QStringLiteral("ID"), {QStringLiteral("顺序")}, order);
        Steps().Renumber(QStringLiteral("流程代号 = ?"), {shownFlowCode_});
        transaction.commit();
    }
    Command10->setEnabled(false);
    if (changed < n) {
        Say(QStringLiteral("有流转节点已被删除，其余节点已按所列顺序保存"));
        LoadSignoffSteps();
    }
}
