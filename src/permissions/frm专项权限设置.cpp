#include "permissions/frm专项权限设置.h"

#include <QSignalBlocker>

#include "common/CodeNameText.h"
#include "common/StepPost.h"
#include "common/StoredReferences.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/AccessibleNames.h"
#include "platform/widgets/NewRecord.h"
#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/input/KeyFilter.h"
#include "platform/widgets/ListBox.h"
#include "platform/dialogs/Messages.h"
#include "platform/program/Shell.h"
#include "platform/widgets/Twips.h"

#include <QDate>
#include <QEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <functional>
#include <optional>

namespace {
const QString NewType = QStringLiteral("新增专项");
const QString CancelNewType = QStringLiteral("取消新增专项");
const QString GrantGone = QStringLiteral("该项权限设置已被删除！");

// The type box takes typing only in new-type mode. The combo box, not its line box, has the
// focus and speaks to an input method, so it is told too: outside that mode no input method
// shows or hands over text in it.
void AllowTyping(QComboBox* combo, bool on)
{
    combo->lineEdit()->setReadOnly(!on);
    combo->setAttribute(Qt::WA_InputMethodEnabled, on);
}
}  // namespace

frm专项权限设置::frm专项权限设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("专项权限设置"));
    // A fixed border without minimise or maximise buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setTwipsSize(7290, 5460);  // the buttons clear of the bottom edge
    setFixedSize(size());


    Label1[0] = new QLabel(QStringLiteral("专项权限"), this);
    twips::Named(Label1[0], QStringLiteral("Label1(0)"));
    twips::place(Label1[0], 120, 180, 900, 255);
    Combo1 = new QComboBox(this);
    twips::Named(Combo1, QStringLiteral("Combo1"));
    // What is typed is the new type's name: never completed to an existing one.
    MakeEditableCombo(Combo1);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    // Only new-type mode takes typing; the box is read-only outside it.
    AllowTyping(Combo1, false);
    twips::place(Combo1, 1020, 120, 3000, 315);
    LimitToColumn(Combo1, QStringLiteral("专项审核权限表"), QStringLiteral("类型"));
    Command1 = new QPushButton(NewType, this);
    twips::Named(Command1, QStringLiteral("Command1"));
    twips::place(Command1, 4200, 105, 1455, 345);
    Command8 = new QPushButton(QStringLiteral("确定"), this);
    twips::Named(Command8, QStringLiteral("Command8"));
    twips::place(Command8, 5760, 105, 1215, 345);

    Label1[1] = new QLabel(QStringLiteral("专项权限设置"), this);
    twips::Named(Label1[1], QStringLiteral("Label1(1)"));
    twips::place(Label1[1], 120, 600, 2000, 255);
    MSFlexGrid1 = new FlexGrid(this);
    twips::Named(MSFlexGrid1, QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFormatString(QStringLiteral(
        "^序  |<部门                              |岗位                                                  |||"));
    twips::place(MSFlexGrid1, 120, 900, 6975, 3435);

    Command2 = new QPushButton(QStringLiteral("新增权限"), this);
    twips::Named(Command2, QStringLiteral("Command2"));
    twips::place(Command2, 2640, 4530, 1335, 400);
    Command7 = new QPushButton(QStringLiteral("删除"), this);
    twips::Named(Command7, QStringLiteral("Command7"));
    twips::place(Command7, 4200, 4530, 1335, 400);
    Command4 = new QPushButton(QStringLiteral("退出"), this);
    twips::Named(Command4, QStringLiteral("Command4"));
    twips::place(Command4, 5760, 4530, 1335, 400);

    Command5 = new QPushButton(this);
    twips::Named(Command5, QStringLiteral("Command5"));
    Command5->setText(QStringLiteral("…"));
    twips::place(Command5, 0, 0, 255, 285);
    Command6 = new QPushButton(this);
    twips::Named(Command6, QStringLiteral("Command6"));
    Command6->setText(QStringLiteral("…"));
    twips::place(Command6, 0, 0, 255, 285);
    // The cell buttons are read by what they pick.
    NamePictureButton(Command5, QStringLiteral("选择部门"));
    NamePictureButton(Command6, QStringLiteral("选择岗位"));

    TreeView1 = new TreeView(this);
    twips::Named(TreeView1, QStringLiteral("TreeView1"));
    twips::place(TreeView1, 0, 0, 3915, 2370);
    List1 = new ListBox(this);
    twips::Named(List1, QStringLiteral("List1"));
    twips::place(List1, 0, 0, 3615, 2325);

    DepartmentTree::Options tree;
    tree.sortClause = DepartmentTree::SortByLengthThenCode;
    tree.departmentPicture = 2;
    tree.posts = DepartmentTree::PostNodes::None;
    tree.buildAsShown = true;
    departments.attach(TreeView1, tree);

    Command2->setEnabled(false);
    Command7->setEnabled(false);
    Command8->setEnabled(false);
    TreeView1->hide();
    SetDropDown(TreeView1, DropDown::TakesOnDouble);
    List1->hide();
    SetDropDown(List1, DropDown::TakesOnDouble);
    Command5->hide();
    Command6->hide();

    connect(Combo1, &QComboBox::activated, this, [this] { Guard([&] { Combo1_Click(); }); });
    // Typing (keys, an input method, a paste, a drop) is refused outside new-type mode;
    // choosing from the list stays possible.
    OnKeyPress(Combo1, [this](int key) { return inNewTypeMode() ? key : 0; });
    connect(Command1, &QPushButton::clicked, this, [this] { Guard([&] { Command1_Click(); }); });
    connect(Command8, &QPushButton::clicked, this, [this] { Guard([&] { Command8_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Guard([&] { Command2_Click(); }); });
    connect(Command7, &QPushButton::clicked, this, [this] { Guard([&] { Command7_Click(); }); });
    connect(Command4, &QPushButton::clicked, this, [this] { Guard([&] { Unload(); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { Guard([&] { Command5_Click(); }); });
    connect(Command6, &QPushButton::clicked, this, [this] { Guard([&] { Command6_Click(); }); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guard([&] { MSFlexGrid1_Click(); }); });
    // ← and → to the department or post cell show its button as a click on the cell does.
    connect(MSFlexGrid1, &FlexGrid::currentCellChanged, this, [this](int row, int col, int previousRow, int previousCol) {
        if (MSFlexGrid1->hasFocus() && row >= 1 && row == previousRow && col != previousCol)
            Guard([&] { MSFlexGrid1_Click(); });
    });
    // The cell buttons come right after the grid, so Tab takes the user from a cell to its button.
    MSFlexGrid1->addCellButton(Command5);
    MSFlexGrid1->addCellButton(Command6);
    setTabOrder(MSFlexGrid1, Command5);
    setTabOrder(Command5, Command6);
    setTabOrder(Command6, Command2);
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { hidePopups(); });
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { hidePopups(); });
    connect(TreeView1, &TreeView::NodeDblClick, this, [this] { Guard([&] { TreeView1_DblClick(); }); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { Guard([&] { List1_DblClick(); }); });
}

void frm专项权限设置::Form_Load()
{
    // Centred in the screen's work area, not in the main window.
    CentreWindow(this);

    MSFlexGrid1->setColWidth(colDeptCode, 0);
    MSFlexGrid1->setColWidth(colPostCode, 0);
    MSFlexGrid1->setColWidth(colId, 0);
    MSFlexGrid1->setRows(1);

    const QVector<Db::Row> types = Db::Query(QStringLiteral("SELECT Distinct 类型"
                                                            " From 专项审核权限表"
                                                            " Where Not 类型 Is Null"
                                                            " Order By 类型"));
    Combo1->clear();
    for (const Db::Row& r : types)
        Combo1->addItem(Db::Text(r, QStringLiteral("类型")));
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QString());

    departments.LoadDepartmentTree();
}

bool frm专项权限设置::inNewTypeMode() const { return Command1->text() != NewType; }

void frm专项权限设置::hidePopups()
{
    List1->hide();
    TreeView1->hide();
    Command5->hide();
    Command6->hide();
}

QVector<Db::Row> frm专项权限设置::readGrants() const
{
    return Db::Query(
        // Every grant of the type, one whose department or post is gone or ended too: marked,
        // so it can be deleted.
        QStringLiteral("SELECT 专项审核权限表.类型, 专项审核权限表.部门代号, 专项审核权限表.岗位代号, "
                       "专项审核权限表.ID , 岗位信息new.岗位名称, 职能部门new.职能部门名称,员工档案.姓名,"
                       " 职能部门new.职能部门编号 AS 部门在, 职能部门new.终止日期 AS 部门终止,"
                       " 岗位信息new.岗位代号 AS 岗位在, 岗位信息new.终止日期 AS 岗位终止"
                       " FROM 专项审核权限表 LEFT JOIN 职能部门new ON 专项审核权限表.部门代号 = 职能部门new.职能部门编号"
                       " LEFT JOIN 岗位信息new ON 专项审核权限表.岗位代号 = 岗位信息new.岗位代号"
                       " Left Join 员工档案 On 岗位信息new.工号=员工档案.工号"
                       " WHERE (专项审核权限表.类型 = ?) "
                       " Order By 专项审核权限表.岗位代号"),
        {Combo1->currentText()});
}

void frm专项权限设置::Combo1_Click()
{
    QVector<Db::Row> grants;
    try {
        grants = readGrants();
    } catch (...) {
        // The type whose grants are listed stays the one shown.
        const QSignalBlocker quiet(Combo1);
        Combo1->setCurrentIndex(Combo1->findText(listedType_, Qt::MatchExactly | Qt::MatchCaseSensitive));
        Combo1->setEditText(listedType_);
        throw;
    }
    listedType_ = Combo1->currentText();
    Command1->setText(NewType);
    AllowTyping(Combo1, false);
    Command8->setEnabled(false);
    hidePopups();

    MSFlexGrid1->setUpdatesEnabled(false);
    MSFlexGrid1->setRows(1);
    int n = 0;
    for (const Db::Row& r : grants) {
        const int row = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(row + 1);
        MSFlexGrid1->setTextMatrix(row, colNo, QString::number(++n));
        const QString department = Db::IsNull(r, QStringLiteral("部门在"))
                                       ? Db::Text(r, QStringLiteral("部门代号")) + GoneMark()
                                       : Db::Text(r, QStringLiteral("职能部门名称")) +
                                             (Db::IsNull(r, QStringLiteral("部门终止")) ? QString() : EndedMark());
        MSFlexGrid1->setTextMatrix(row, colDept, department);
        MSFlexGrid1->setTextMatrix(row, colPost,
                                   Db::IsNull(r, QStringLiteral("岗位在"))
                                       ? Db::Text(r, QStringLiteral("岗位代号")) + GoneMark()
                                       : Db::Text(r, QStringLiteral("岗位名称")) +
                                             (Db::IsNull(r, QStringLiteral("岗位终止")) ? QString() : EndedMark()) +
                                             QLatin1Char('[') + Db::Text(r, QStringLiteral("姓名")) + QLatin1Char(']'));
        MSFlexGrid1->setTextMatrix(row, colDeptCode, Db::Text(r, QStringLiteral("部门代号")));
        MSFlexGrid1->setTextMatrix(row, colPostCode, Db::Text(r, QStringLiteral("岗位代号")));
        MSFlexGrid1->setTextMatrix(row, colId, Db::Text(r, QStringLiteral("ID")));
    }
    MSFlexGrid1->setUpdatesEnabled(true);
    if (MSFlexGrid1->Rows() > 1)
        MSFlexGrid1->setRow(MSFlexGrid1->Rows() - 1);
    // A grant needs a type name: an empty one is listed but gets no new grants.
    Command2->setEnabled(!Combo1->currentText().trimmed().isEmpty());
}

void frm专项权限设置::Command1_Click()
{
    if (Command1->text() == NewType) {
        Command1->setText(CancelNewType);
        Command8->setEnabled(true);
        AllowTyping(Combo1, true);
        Combo1->setCurrentIndex(-1);
        Combo1->setEditText(QString());
        Combo1->setFocus();
    } else {
        Command1->setText(NewType);
        Command8->setEnabled(false);
        AllowTyping(Combo1, false);
        Combo1->setCurrentIndex(-1);
        Combo1->setEditText(QString());
    }
    MSFlexGrid1->setRows(1);
    hidePopups();
    Command2->setEnabled(false);
    Command7->setEnabled(false);
}

void frm专项权限设置::Command8_Click()
{
    // Names differing only by case or trailing blanks are one type to the database.
    const QString typed = TrimCode(Combo1->currentText());
    int found = -1;
    for (int i = 0; i < Combo1->count() && found < 0; ++i)
        if (Combo1->itemText(i).compare(typed, Qt::CaseInsensitive) == 0)
            found = i;
    if (found < 0) {
        Combo1->addItem(typed);
        found = Combo1->count() - 1;
    }
    Combo1->setCurrentIndex(found);
    Combo1_Click();
}

void frm专项权限设置::Command2_Click()
{
    const int rows = MSFlexGrid1->Rows();
    if (rows == 1)
        MSFlexGrid1->setRows(2);
    else if (!MSFlexGrid1->TextMatrix(rows - 1, colId).isEmpty())
        MSFlexGrid1->setRows(rows + 1);
    // An unsaved last row is edited again rather than joined by a second one.
    MSFlexGrid1->setRow(MSFlexGrid1->Rows() - 1);
    MSFlexGrid1->setCol(colDept);
    MSFlexGrid1_Click();
    // The new row's department is picked next, by its button: a second Space on 新增权限
    // would only come back to the same row.
    KeysToNewRecord(Command5);
}

void frm专项权限设置::MSFlexGrid1_Click()
{
    hidePopups();
    if (MSFlexGrid1->Rows() <= 1)
        return;
    placeCellButton();
    if (MSFlexGrid1->Row() >= 1)
        Command7->setEnabled(true);
}

void frm专项权限设置::placeCellButton()
{
    const int row = MSFlexGrid1->Row();
    const int col = MSFlexGrid1->Col();
    QPushButton* button = nullptr;
    QWidget* popup = nullptr;
    if (col == colDept) {
        button = Command5;
        popup = TreeView1;
    } else if (col == colPost) {
        button = Command6;
        popup = List1;
    } else {
        return;
    }
    const QPoint grid = MSFlexGrid1->pos() + MSFlexGrid1->viewport()->pos();
    const int cellLeft = grid.x() + MSFlexGrid1->columnViewportPosition(col);
    const int cellTop = grid.y() + MSFlexGrid1->rowViewportPosition(row);
    const int cellWidth = MSFlexGrid1->columnWidth(col);
    const int cellHeight = MSFlexGrid1->rowHeight(row);

    button->move(cellLeft + cellWidth - button->width(), cellTop);
    button->show();
    button->raise();
    // Below the cell, or above it when it would run past the window's bottom edge.
    const int popupTop = button->y() + button->height() + popup->height() > height() ? cellTop - popup->height()
                                                                                      : cellTop + cellHeight;
    popup->move(cellLeft, popupTop);
}

Node* frm专项权限设置::revealDepartment(const QString& code)
{
    // The department's node is built where it waits; the nodes before it are collapsed, and
    // only a node built can be open.
    Node* found = TreeView1->NodeByKey(QStringLiteral("$") + code);
    for (Node* node : TreeView1->BuiltNodes()) {
        if (node == found) {
            TreeView1->setSelectedItem(node);
            for (Node* up = node->parent(); up; up = up->parent())
                TreeView1->ExpandNode(up);
            TreeView1->scrollToItem(node);
            return node;
        }
        TreeView1->ExpandNode(node, false);
    }
    return nullptr;
}

void frm专项权限设置::Command5_Click()
{
    TreeView1->setVisible(!TreeView1->isVisible());
    if (!TreeView1->isVisible())
        return;
    TreeView1->raise();
    const QString code = MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), colDeptCode);
    if (code.isEmpty())
        return;
    if (!revealDepartment(code)) {
        MsgBox(code + QStringLiteral("已经终止或被删除，该项权限设置已经作废，请删除。"));
        TreeView1->hide();
    }
}

void frm专项权限设置::TreeView1_DblClick()
{
    Node* node = TreeView1->SelectedItem();
    const int row = MSFlexGrid1->Row();
    if (!node || row < 1)
        return;
    // The grant keeps its old department in the table until a post is picked.
    MSFlexGrid1->setTextMatrix(row, colDept, DepartmentTree::DepartmentName(node));
    MSFlexGrid1->setTextMatrix(row, colDeptCode, departments.DepartmentCode(node));
    TreeView1->hide();
}

void frm专项权限设置::Command6_Click()
{
    std::optional<BusyPointer> busy(std::in_place);
    List1->setVisible(!List1->isVisible());
    List1->raise();
    const int row = MSFlexGrid1->Row();
    const QString postItem = MSFlexGrid1->TextMatrix(row, colPostCode) + QLatin1Char(' ') +
                             MSFlexGrid1->TextMatrix(row, colPost);
    const QString deptCode = MSFlexGrid1->TextMatrix(row, colDeptCode);

    if (deptCode.isEmpty()) {
        busy.reset();
        MsgBox(QStringLiteral("请先确定部门"));
        MSFlexGrid1->setCol(colDept);
        MSFlexGrid1_Click();
        List1->hide();
        return;
    }
    if (!List1->isVisible())
        return;

    if (revealDepartment(deptCode))
        DataTolist1();
    else
        List1->clear();

    List1->setCurrentRow(-1);
    List1->clearSelection();
    const bool hasPost = postItem != QStringLiteral(" ");
    if (hasPost) {
        const QList<QListWidgetItem*> same = List1->findItems(postItem, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (!same.isEmpty())
            List1->setCurrentItem(same.first());
    }
    // A row without a post has nothing to be missing: the list is simply offered.
    if (hasPost && List1->isVisible() && List1->selectedItems().isEmpty()) {
        busy.reset();
        MsgBox(QStringLiteral("未找到对应的[") + postItem + QStringLiteral("]岗位\r\n\r\n可能是：\r\n1、该岗位已经终止或被删除；\r\n2、所选择部门没有对应岗位"));
        if (List1->count() == 0) {
            MsgBox(QStringLiteral("部门也被撤消，请删除本权限"));
            List1->hide();
        }
    }
}

void frm专项权限设置::DataTolist1()
{
    List1->clear();
    Node* node = TreeView1->SelectedItem();
    if (!node)
        return;
    // Posts in force today: started on or before it and not yet ended.
    const QVariant today = Db::DateValue(QDate::currentDate());
    const QVector<Db::Row> posts = Db::Query(
        QStringLiteral("SELECT 岗位代号, 岗位名称, 职能部门代号, 终止日期, 起始日期,姓名"
                       " From 岗位信息new Left Join 员工档案 On 岗位信息new.工号=员工档案.工号"
                       " WHERE (职能部门代号 = ?) "
                       " AND (起始日期 <= ?)"
                       " AND (终止日期 IS NULL OR 终止日期 > ?)"),
        {departments.DepartmentCode(node), today, today});
    QStringList texts;
    for (const Db::Row& r : posts)
        texts << Db::Text(r, QStringLiteral("岗位代号")) + QLatin1Char(' ') + Db::Text(r, QStringLiteral("岗位名称")) +
                     QLatin1Char('[') + Db::Text(r, QStringLiteral("姓名")) + QLatin1Char(']');
    List1->addItems(texts);
}

void frm专项权限设置::List1_DblClick()
{
    QListWidgetItem* item = List1->currentItem();
    const int row = MSFlexGrid1->Row();
    if (!item || row < 1)
        return;
    const QString postCode = CodeOf(item->text());
    const QString postText = NameOf(item->text());
    const QString deptCode = MSFlexGrid1->TextMatrix(row, colDeptCode);
    const QString id = MSFlexGrid1->TextMatrix(row, colId);

    qint64 savedId = 0;
    std::optional<Db::Transaction> t(std::in_place);
    // A department other than the grant holds is one the tree shows now: another
    // administrator may have ended or deleted it since the tree was read.
    const QString held = id.isEmpty() ? QString()
                                      : Db::Scalar(QStringLiteral("SELECT 部门代号 FROM 专项审核权限表 WHERE ID = ?"), {id.toLongLong()}).toString();
    if (id.isEmpty() || deptCode.compare(held, Qt::CaseInsensitive) != 0)
        if (const QString lapsed = DepartmentNotOffered(deptCode); !lapsed.isEmpty()) {
            t.reset();
            List1->hide();
            Refuse(MSFlexGrid1, lapsed);
            return;
        }
    // The post too, unless the grant holds it already under that department: another
    // administrator may have deleted, ended or moved it since the list was read.
    const QString heldPost = id.isEmpty() ? QString()
                                          : Db::Scalar(QStringLiteral("SELECT 岗位代号 FROM 专项审核权限表 WHERE ID = ?"), {id.toLongLong()}).toString();
    if (id.isEmpty() || deptCode.compare(held, Qt::CaseInsensitive) != 0 || postCode.compare(heldPost, Qt::CaseInsensitive) != 0)
        if (const QString lapsed = PostNotInForce(QStringLiteral("专项审核权限表"), QStringLiteral("岗位代号"), postCode, deptCode);
            !lapsed.isEmpty()) {
            t.reset();
            List1->hide();
            Refuse(MSFlexGrid1, lapsed);
            return;
        }
    if (!id.isEmpty()) {
        // A grant removed at another console stays removed: nothing is written for it.
        if (Db::Exec(QStringLiteral("UPDATE 专项审核权限表 SET 类型 = ?, 部门代号 = ?, 岗位代号 = ? WHERE ID = ?"),
                     {Combo1->currentText(), deptCode, postCode, id.toLongLong()}) == 0) {
            t.reset();
            List1->hide();
            MsgBox(GrantGone);
            Combo1_Click();
            return;
        }
        savedId = id.toLongLong();
    } else {
        savedId = Db::Insert(QStringLiteral("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES (?, ?, ?)"),
                             {Combo1->currentText(), deptCode, postCode}, QStringLiteral("ID"));
    }
    t->commit();
    MSFlexGrid1->setTextMatrix(row, colPost, postText);
    MSFlexGrid1->setTextMatrix(row, colPostCode, postCode);
    MSFlexGrid1->setTextMatrix(row, colId, QString::number(savedId));
    List1->hide();
}

void frm专项权限设置::Command7_Click()
{
    // Only the row the grid highlights: with none chosen there is nothing to delete.
    const int row = MSFlexGrid1->currentRow();
    if (MSFlexGrid1->Rows() <= 1 || row < 1) {
        Command7->setEnabled(false);
        return;
    }
    if (AskBeforeLoss(QStringLiteral("确认要删除？"), vb::vbYesNo) == vb::vbNo)
        return;
    // A row never saved has no table row: it leaves the grid only.
    const QString id = MSFlexGrid1->TextMatrix(row, colId);
    if (!id.isEmpty() && Db::Exec(QStringLiteral("Delete From 专项审核权限表 Where ID = ?"), {id.toLongLong()}) == 0) {
        hidePopups();
        MsgBox(GrantGone);
        Combo1_Click();
        MSFlexGrid1->setFocus(Qt::OtherFocusReason);
        return;
    }
    hidePopups();
    if (MSFlexGrid1->Rows() > 2) {
        MSFlexGrid1->RemoveItem(row);
    } else {
        MSFlexGrid1->setRows(1);
        MSFlexGrid1->setRows(2);
    }
    // No row is chosen now, so there is nothing for 删除 to act on until one is; the keys
    // go on in the list, not on whatever follows the disabled button.
    Command7->setEnabled(false);
    MSFlexGrid1->setFocus(Qt::OtherFocusReason);
}
