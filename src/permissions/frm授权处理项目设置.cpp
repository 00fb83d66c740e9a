/*
 * Lets an administrator pick an employee and grant or remove 管理处 offices for him, each grant one
 * row of 授权处理 table 授权小区 keyed by staff number and office code. The employee is taken either from
 * the department panel (a tree whose node click lists that department's staff in MSFlexGrid1 and
 * its candidate offices in List1) or from the quick-search grid MSFlexGrid2; takeEmployee then
 * fills Text1 as "number name", records chosenStaffNumber and loads his grants into List2. 添加 and
 * 移除 act only on the ticked items and only once staffNumberToActOn confirms the box still holds
 * the chosen employee. Both go through writeTicked, which writes in one transaction and then reads
 * the grants back into List2. While a picker is open the two grant buttons stay disabled.
 */
#include "permissions/frm授权处理项目设置.h"

#include "common/References.h"

#include "common/PickerKeys.h"
#include "common/CodeNameText.h"
#include "common/StoredReferences.h"
#include "common/DepartmentsInForce.h"
#include "common/RecordStamp.h"
#include "platform/db/Db.h"
#include "platform/widgets/DropDown.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/widgets/ListBox.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "shell/CurrentUser.h"
#include "shell/ModuleProcedures.h"

#include <QDateTime>

namespace {
// Caption of every information box this form shows through Tip and of its error reports.
const QString SystemTip = QStringLiteral("系统提示");
// &H00C0C000& of the original: blue and green at C0, no red.
const QColor ChosenDepartmentColor(0x00, 0xC0, 0xC0);
// Role under which each tick item keeps its database key: gyd_id for a candidate office, the 授权小区
// ID for a grant, empty for a grant added to List2 without reading it back.
constexpr int IdRole = Qt::UserRole;

void Tip(const QString& text) { MsgBox(text, vb::vbInformation, SystemTip); }

// Returns the checked items in list order; an empty result is how both grant commands tell that
// nothing was ticked.
QList<QListWidgetItem*> TickedItems(QListWidget* list)
{
    QList<QListWidgetItem*> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out.append(list->item(i));
    return out;
}

// Appends a row: its number, then the texts.
void AppendNumberedRow(FlexGrid* grid, const QStringList& texts)
{
    const int row = grid->Rows();
    grid->setRows(row + 1);
    // Row 0 is the fixed header, so the number is the row index itself: the first data row is row
    // 1 and shows "1"; texts go to columns 1, 2, 3 in order.
    grid->setTextMatrix(row, 0, QString::number(row));
    for (int c = 0; c < texts.size(); ++c)
        grid->setTextMatrix(row, c + 1, texts[c]);
}

// Every item starts unticked and carries its key in IdRole; ticking, not selection, is what 添加, 移除
// and 全选 act on.
void AddTickItem(QListWidget* list, const QString& text, const QVariant& data)
{
    auto* item = new QListWidgetItem(text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(IdRole, data);
    list->addItem(item);
}
}  // namespace

frm授权处理项目设置::frm授权处理项目设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("授权处理项目设置"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setFixedBorder();
    setTwipsSize(11565, 7665);

    // Creates a button under the given parent, names it and places it in twips; used for buttons
    // on the form and inside Picture1 alike.
    auto button = [&](QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                      double h) {
        auto* b = new QPushButton(caption, parent);
        twips::Named(b, name);
        twips::place(b, l, t, w, h);
        return b;
    };
    // Fills one slot of Label1; only indices 0, 1 and 2 are used, by the employee caption and the
    // two office-list captions.
    auto label = [&](int index, const QString& caption, double l, double t, double w, double h) {
        Label1[index] = new QLabel(caption, this);
        twips::Named(Label1[index], QStringLiteral("Label1(%1)").arg(index));
        twips::place(Label1[index], l, t, w, h);
    };

    // Left: the employee and the offices granted to him; right: the candidates.
    label(1, QStringLiteral("选择员工"), 240, 255, 900, 255);
    Text1 = new QLineEdit(this);
    // A staff number (or a name) to look up: full-width digits are the number meant.
    TakesValue(Text1, ValueKind::CodeAndName);
    twips::Named(Text1, QStringLiteral("Text1"));
    twips::place(Text1, 1140, 195, 2700, 315);
    Command4 = button(this, QStringLiteral("Command4"), QStringLiteral("…"), 3840, 195, 315, 315);
    // Command4 opens the department panel below Text1; the keys bound here open it from the box as
    // the button does.
    OpenPickerByKeys(Text1, Command4);
    Command7 = button(this, QStringLiteral("Command7"), QStringLiteral("快速查找"), 4260, 180, 1020, 345);

    // An office list with its caption above and its 全选 box below.
    auto officeList = [&](int labelIndex, const QString& caption, QListWidget*& list, const QString& listName,
                          QCheckBox*& all, const QString& allName, double left) {
        label(labelIndex, caption, left, 720, 3000, 255);
        list = new ListBox(this);
        twips::Named(list, listName);
        twips::place(list, left, 1020, 4800, 5340);
        all = new QCheckBox(QStringLiteral("全选"), this);
        twips::Named(all, allName);
        twips::place(all, left, 6450, 1000, 285);
    };
    officeList(2, QStringLiteral("已授权处理管理处列表"), List2, QStringLiteral("List2"), Check2, QStringLiteral("Check2"), 240);

    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("<< 添加"), 5220, 2400, 1140, 400);
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("移除 >>"), 5220, 3060, 1140, 400);
    Command3 = button(this, QStringLiteral("Command3"), QStringLiteral("退出"), 5220, 3720, 1140, 400);

    officeList(0, QStringLiteral("管理处列表"), List1, QStringLiteral("List1"), Check1, QStringLiteral("Check1"), 6540);

    // The two employee grids: one fixed row, picked by a double-click.
    auto employeeGrid = [&](QWidget* parent, const QString& name, const QString& format, double l, double t, double w,
                            double h) {
        auto* g = new FlexGrid(parent);
        twips::Named(g, name);
        g->setRows(1);
        g->setFixedRows(1);
        g->setFixedCols(1);
        g->setFormatString(format);
        g->setToolTip(QStringLiteral("双击选中"));
        twips::place(g, l, t, w, h);
        return g;
    };
    // The quick-search results grid lives on the form itself, hidden until Command7 finds someone;
    // MSFlexGrid1 below lives inside Picture1 with the tree.
    MSFlexGrid2 = employeeGrid(this, QStringLiteral("MSFlexGrid2"),
                               QStringLiteral("^序 |<工号          |<姓名            |<部门                        "), 0, 0,
                               5400, 3000);
    MSFlexGrid2->hide();

    // Picture1 is the department panel: a boxed frame holding the tree, that department's staff,
    // and 确定/关闭; hidden until Command4 toggles it.
    Picture1 = new QFrame(this);
    twips::Named(Picture1, QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setAutoFillBackground(true);
    twips::place(Picture1, 0, 0, 6900, 4800);
    Label3 = new QLabel(QStringLiteral("选择部门"), Picture1);
    twips::Named(Label3, QStringLiteral("Label3"));
    twips::place(Label3, 120, 90, 1500, 255);
    TreeView1 = new TreeView(Picture1);
    twips::Named(TreeView1, QStringLiteral("TreeView1"));
    twips::place(TreeView1, 120, 390, 3300, 3780);
    MSFlexGrid1 = employeeGrid(Picture1, QStringLiteral("MSFlexGrid1"),
                               QStringLiteral("^序 |<工号              |<姓名            |<岗位                  "), 3540,
                               390, 3240, 3780);
    Command5 = button(Picture1, QStringLiteral("Command5"), QStringLiteral("确定"), 4320, 4260, 1140, 400);
    Command6 = button(Picture1, QStringLiteral("Command6"), QStringLiteral("关闭"), 5580, 4260, 1140, 400);
    Picture1->hide();

    StatusBar1 = new StatusBar(this);
    twips::Named(StatusBar1, QStringLiteral("StatusBar1"));
    // Panel widths in twips; the last panel, width 0, is one of the two clock panels Form_Load
    // fills.
    StatusBar1->setPanels({900, 1200, 600, 2000, 600, 2000, 1400, 0});

    DepartmentTree::Options tree;
    // Parent = the open parent link; roots and children show different pictures.
    tree.parentLink = DepartmentTree::ParentLink::Open;
    tree.departmentPicture = 1;
    tree.childPicture = 2;
    tree.stripLineBreaks = true;
    tree.posts = DepartmentTree::PostNodes::None;
    tree.onError = DepartmentTree::OnError::SkipSubtree;
    tree.expandFirstFrom = 2;
    tree.buildAsShown = true;
    departments.attach(TreeView1, tree);

    connect(Command4, &QPushButton::clicked, this, [this] { Guard([&] { Command4_Click(); }); });
    connect(Command7, &QPushButton::clicked, this, [this] { Guard([&] { Command7_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { Guard([&] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Guard([&] { Command2_Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { Guard([&] { Unload(); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { Guard([&] { Command5_Click(); }); });
    connect(Command6, &QPushButton::clicked, this, [this] { Guard([&] { Command6_Click(); }); });
    connect(TreeView1, &TreeView::NodeClick, this, [this](Node* n) { Guard([&] { TreeView1_NodeClick(n); }); });
    connect(TreeView1, &TreeView::NodeDblClick, this, [this] { Guard([&] { TreeView1_DblClick(); }); });
    // A single click highlights the whole row; the row index is read from the grid's current row.
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guard([&] { MSFlexGrid1->selectRow(MSFlexGrid1->Row()); }); });
    connect(MSFlexGrid2, &FlexGrid::Click, this, [this] { Guard([&] { MSFlexGrid2->selectRow(MSFlexGrid2->Row()); }); });
    // A double-click on a department's staff takes that employee and closes the panel, the same as
    // 确定.
    connect(MSFlexGrid1, &FlexGrid::DblClick, this, [this] { Guard([&] { Command5_Click(); }); });
    connect(MSFlexGrid2, &FlexGrid::DblClick, this, [this] { Guard([&] { MSFlexGrid2_DblClick(); }); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Guard([&] { SelectAll(Check1, List1); }); });

    // The department panel and the search results are pickers: the focus goes into them,
    // Enter on a department lists its staff, Enter (or Space) on an employee takes him, Esc
    // closes them as 关闭 does.
    SetDropDownPanel(Picture1, [this] { Guard([&] { Command6_Click(); }); });
    OnTakeKey(TreeView1, [this] { Guard([&] { TreeView1_DblClick(); }); });
    OnTakeKey(MSFlexGrid1, [this] { Guard([&] { Command5_Click(); }); }, true);
    // Closing the search results by key does not take anyone, but the grant buttons, disabled
    // while the grid showed, come back.
    SetDropDownPanel(MSFlexGrid2, [this] {
        MSFlexGrid2->hide();
        setGrantCommandsEnabled(true);
    });
    OnTakeKey(MSFlexGrid2, [this] { Guard([&] { MSFlexGrid2_DblClick(); }); }, true);
    connect(Check2, &QCheckBox::clicked, this, [this] { Guard([&] { SelectAll(Check2, List2); }); });
}

// Text1 starts empty and chosenStaffNumber is never set here, so no grant command acts until an
// employee is taken.
void frm授权处理项目设置::Form_Load()
{
    CenterInMdi(this);
    // The user's name, department and post as they stand.
    StatusBar1->setPanelText(1, QStringLiteral("操作员"));
    StatusBar1->setPanelText(2, CurrentUser.UserName);
    StatusBar1->setPanelText(3, QStringLiteral("部门"));
    StatusBar1->setPanelText(4, CurrentUser.DeptName);
    StatusBar1->setPanelText(5, QStringLiteral("岗位"));
    StatusBar1->setPanelText(6, CurrentUser.PostName);
    // Panels 1 to 6 hold captions and values in pairs; panels 7 and 8 are given to the clock.
    StatusBar1->ShowClock(7, 8);

    Text1->clear();
    MSFlexGrid1->setRows(1);
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, FlexGrid::flexAlignCenterCenter);
    // A failing read leaves the tree empty; nothing is reported.
    departments.LoadDepartmentTree();
}

void frm授权处理项目设置::setGrantCommandsEnabled(bool on)
{
    Command1->setEnabled(on);
    Command2->setEnabled(on);
}

// Toggles the department panel just below Text1, 15 twips clear of it; the grant buttons are off
// while it shows and on again when it closes.
void frm授权处理项目设置::Command4_Click()
{
    setGrantCommandsEnabled(false);
    Picture1->move(Text1->x(), Text1->y() + Text1->height() + twips::toPx(15));
    Picture1->setVisible(!Picture1->isVisible());
    Picture1->raise();
    // Only an opening panel looks for the employee in the box; a closing one leaves the tree as it
    // was.
    if (!Picture1->isVisible())
        setGrantCommandsEnabled(true);
    else
        showBoxEmployee();
}

// Brings the tree to a department of the employee named in Text1 and, when he is listed there,
// puts the focus on his row.
void frm授权处理项目设置::showBoxEmployee()
{
    const QString staffNumber = CodeOf(TrimCode(Text1->text()));
    if (staffNumber.isEmpty())
        return;
    // His departments: the one he was taken from first, then that of his main post.
    QStringList departments;
    try {
        QString main;
        // Each of his posts gives one department, ordered by code length then code, e.g. "01"
        // before "0102"; a row whose post is the one his archive records marks the main
        // department.
        for (const Db::Row& r : Db::Query(QStringLiteral("SELECT 岗位信息new.职能部门代号, 岗位信息new.岗位代号, 员工档案.岗位编号"
                                                         " FROM 岗位信息new LEFT JOIN 员工档案 ON 员工档案.工号 = 岗位信息new.工号"
                                                         " WHERE 岗位信息new.工号 = ?"
                                                         " ORDER BY len(岗位信息new.职能部门代号), 岗位信息new.职能部门代号"),
                                          {staffNumber})) {
            departments << Db::Text(r, QStringLiteral("职能部门代号"));
            if (Db::Text(r, QStringLiteral("岗位代号")) == Db::Text(r, QStringLiteral("岗位编号")))
                main = departments.last();
        }
        // The main department is moved to the front; it also stays further back, which only
        // repeats a node already tried.
        if (!main.isEmpty())
            departments.prepend(main);
    } catch (const AppError& e) {
        // Told, and the panel opens as it stood: the employee is then looked for by hand.
        ReportError(e);
        return;
    }
    // Taken last from a department of this same employee, that department comes first of all: e.g.
    // list "0102", "01", "0102" becomes "03", "0102", "01", "0102" when he was taken from "03".
    if (staffNumber == chosenStaffNumber && !takenFrom_.isEmpty())
        departments.prepend(takenFrom_);
    // Departments missing from the tree are skipped; the first one found is the only one tried,
    // whether or not his row turns up in its staff.
    for (const QString& code : departments) {
        Node* node = TreeView1->NodeByKey(QStringLiteral("$") + code);
        if (!node)
            continue;
        // As the arrow keys reach it: highlighted, its staff listed beside; nothing taken.
        TreeView1->ReachNode(node);
        for (int row = 1; row < MSFlexGrid1->Rows(); ++row) {
            if (MSFlexGrid1->TextMatrix(row, 1) != staffNumber)
                continue;
            MSFlexGrid1->setCurrentCell(row, 1);
            MSFlexGrid1->selectRow(row);
            MSFlexGrid1->scrollTo(MSFlexGrid1->currentIndex());
            // The keys go where he is: Enter keeps him.
            MSFlexGrid1->setFocus(Qt::OtherFocusReason);
            break;
        }
        // Stops after the first department reached even if his staff number was not in the list.
        return;
    }
}

// Colours only the node clicked: every built node's background is reset first, so one department
// at a time is marked.
void frm授权处理项目设置::TreeView1_NodeClick(Node* node)
{
    for (Node* n : TreeView1->BuiltNodes())
        n->setBackground(0, QBrush());
    if (!node)
        return;
    node->setBackground(0, ChosenDepartmentColor);
    // The department's staff show beside it as the highlight moves, by keys or a click,
    // and the offices offered are always those of the department whose staff show: an
    // employee taken from there finds his candidates waiting.
    staffShownFor_ = CodeOf(TreeView::NodeText(node));
    LoadDepartmentEmployees(staffShownFor_);
    LoadCandidateOffices(staffShownFor_);
}

// Enter or a double-click on a department; the staff list is reread only when the highlight has
// not already listed this department.
void frm授权处理项目设置::TreeView1_DblClick()
{
    Node* node = TreeView1->SelectedItem();
    if (!node)
        return;
    const QString code = CodeOf(TreeView::NodeText(node));
    // The click that began the double-click listed them already.
    if (code != staffShownFor_) {
        staffShownFor_ = code;
        LoadDepartmentEmployees(code);
    }
    // The candidate offices are reread every time, even when the staff were already listed.
    LoadCandidateOffices(code);
}

// Lists the serving staff (no 离职日期) of one department, one row per post they hold there, ordered
// by staff-number length then number.
void frm授权处理项目设置::LoadDepartmentEmployees(const QString& departmentCode)
{
    // Guard reports a failing read in one line under SystemTip instead of passing it on, so a node
    // click still goes on to load the candidate offices.
    Guard(
        [&] {
            // Emptied first: a failed read lists no staff of the department chosen before.
            MSFlexGrid1->setRows(1);
            const QVector<Db::Row> staff = Db::Query(
                QStringLiteral("SELECT 员工档案.工号, 员工档案.姓名, 岗位信息new.职能部门代号, 岗位信息new.岗位代号, 岗位信息new.岗位名称 ,职能部门new.职能部门名称"
                               " FROM 员工档案 "
                               " INNER JOIN 岗位信息new ON 员工档案.工号 = 岗位信息new.工号"
                               " inner join 职能部门new on  岗位信息new.职能部门代号=职能部门new.职能部门编号"
                               " WHERE (岗位信息new.职能部门代号 = ?)"
                               " And 离职日期 is null"
                               " ORDER BY len(员工档案.工号), 员工档案.工号"),
                {departmentCode});
            MSFlexGrid1->setRows(1);
            for (const Db::Row& r : staff)
                AppendNumberedRow(MSFlexGrid1, {Db::Text(r, QStringLiteral("工号")), Db::Text(r, QStringLiteral("姓名")),
                                                Db::Text(r, QStringLiteral("岗位名称"))});
            // Columns 1 to 3 are sized to their text; then the first employee is highlighted so
            // Enter takes him at once.
            MSFlexGrid1->FitColumns({1, 2, 3});
            if (MSFlexGrid1->Rows() > 1) {
                MSFlexGrid1->setRow(1);
                MSFlexGrid1->selectRow(1);
            }
        },
        ErrorWording::NumberDescriptionOneLine, SystemTip);
}

// Offers every office in force except those whose 对应部门代号 is this department; each item keeps
// gyd_id under IdRole.
void frm授权处理项目设置::LoadCandidateOffices(const QString& departmentCode)
{
    // Emptied first: a failed read offers no offices chosen for the department before.
    List1->clear();
    const QVector<Db::Row> offices = Db::Query(QStringLiteral("Select gyd_id, gyd_dh, gyd_name"
                                                              " From 设置管理处"
                                                              " Where 终止日期 is null"
                                                              " And gyd_dh Not In ("
                                                              "select GYD_DH"
                                                              " From 职能部门new"
                                                              " inner join 设置管理处 on 职能部门编号 = 对应部门代号"
                                                              " where 职能部门编号 =?"
                                                              ")"
                                                              " Order by len(gyd_dh),gyd_dh"),
                                               {departmentCode});
    // Cleared once more after the read, so the list holds only this query's rows.
    List1->clear();
    for (const Db::Row& r : offices)
        AddTickItem(List1, CodeNameText(Db::Text(r, QStringLiteral("gyd_dh")), Db::Text(r, QStringLiteral("gyd_name"))),
                    r.value(QStringLiteral("gyd_id")));
}

// Fills List2 with the employee's grants; each item keeps the 授权小区 ID under IdRole.
void frm授权处理项目设置::LoadGrantedOffices(const QString& staffNumber)
{
    // Every grant of the staff member, one to an office ended or gone too: marked, it can
    // be removed.
    const QVector<Db::Row> granted = Db::Query(QStringLiteral("Select 授权小区.* , 设置管理处.GYD_DH, 设置管理处.GYD_Name, 设置管理处.终止日期 AS 管理处终止"
                                                              " From 授权小区"
                                                              " Left Join 设置管理处 On 授权小区.管理处代号 = 设置管理处.GYD_DH"
                                                              " Where 工号 = ?"
                                                              " Order by len(授权小区.管理处代号), 授权小区.管理处代号"),
                                               {staffNumber});
    List2->clear();
    for (const Db::Row& r : granted) {
        // An office no longer in 设置管理处 shows its stored code with GoneMark; one still there but
        // with an end date shows its name followed by EndedMark.
        const QString text = Db::IsNull(r, QStringLiteral("GYD_DH"))
                                 ? CodeNameText(Db::Text(r, QStringLiteral("管理处代号")), GoneMark())
                                 : CodeNameText(Db::Text(r, QStringLiteral("GYD_DH")), Db::Text(r, QStringLiteral("GYD_Name"))) +
                                       (Db::IsNull(r, QStringLiteral("管理处终止")) ? QString() : EndedMark());
        AddTickItem(List2, text, r.value(QStringLiteral("ID")));
    }
    // The first grant becomes the current item when there is any.
    if (List2->count() > 0)
        List2->setCurrentRow(0);
}

// Takes the highlighted employee of a grid; returns false, changing nothing, when the grid has no
// data row or none is current.
bool frm授权处理项目设置::takeEmployee(FlexGrid* grid)
{
    const int row = grid->Row();
    if (grid->Rows() <= 1 || row < 1)
        return false;
    // The grants are read first: a failed read leaves the employee shown before with his own.
    LoadGrantedOffices(grid->TextMatrix(row, 1));
    chosenStaffNumber = grid->TextMatrix(row, 1);
    // Only the department panel sets takenFrom_; an employee taken from the search results clears
    // it, so showBoxEmployee then starts from his own departments.
    takenFrom_ = grid == MSFlexGrid1 ? staffShownFor_ : QString();
    // The box reads "number name": the blank between them is what staffNumberToActOn checks, and
    // CodeOf reads the number back.
    Text1->setText(chosenStaffNumber + QLatin1Char(' ') + grid->TextMatrix(row, 2));
    setGrantCommandsEnabled(true);
    return true;
}

// The panel closes only when an employee was actually taken.
void frm授权处理项目设置::Command5_Click()
{
    if (takeEmployee(MSFlexGrid1))
        Picture1->hide();
}

// Closes the panel without taking anyone and gives the grant buttons back.
void frm授权处理项目设置::Command6_Click()
{
    Picture1->hide();
    setGrantCommandsEnabled(true);
}

// Quick search: the text is matched either as a whole name or as a staff number, both parameters
// being the same text.
void frm授权处理项目设置::Command7_Click()
{
    // A staff number found as SQL Server would find it: trailing blanks do not count.
    const QString text = TrimCode(Text1->text());
    if (text.isEmpty())
        return;
    // Staff in post; one who left, or whose post or department is gone, while he still has
    // grants: found marked, so they can be removed.
    const QVector<Db::Row> found = Db::Query(QStringLiteral("select 员工档案.工号, 员工档案.姓名, 员工档案.岗位编号, 职能部门名称, 岗位名称, 员工档案.离职日期"
                                                            " From 员工档案"
                                                            " Left Join 岗位信息new On 岗位编号 = 岗位代号"
                                                            " Left join 职能部门new On 职能部门代号 = 职能部门编号"
                                                            " where (姓名=? Or 员工档案.工号 =?)"
                                                            " And ((员工档案.离职日期 is null And 职能部门编号 is not null)"
                                                            " Or Exists (Select 1 From 授权小区 Where 授权小区.工号 = 员工档案.工号))"
                                                            " order by LEN(员工档案.工号), 员工档案.工号"),
                                             {text, text});
    MSFlexGrid2->setRows(1);
    for (const Db::Row& r : found)
        AppendNumberedRow(MSFlexGrid2, {Db::Text(r, QStringLiteral("工号")),
                                        Db::Text(r, QStringLiteral("姓名")) +
                                            (Db::IsNull(r, QStringLiteral("离职日期")) ? QString() : QStringLiteral("（已离职）")),
                                        Db::Text(r, QStringLiteral("职能部门名称"))});
    // Nobody found: the box, the chosen employee and his grants are all cleared, so no grant
    // command can act on the one shown before.
    if (found.isEmpty()) {
        Tip(QStringLiteral("无此员工姓名或工号!"));
        Text1->clear();
        chosenStaffNumber.clear();
        List2->clear();
        Text1->setFocus();
        return;
    }
    MSFlexGrid2->move(Text1->x(), Text1->y() + Text1->height() + twips::toPx(15));
    // The results grid toggles, so a second search while it shows hides it instead of showing the
    // new rows.
    MSFlexGrid2->setVisible(!MSFlexGrid2->isVisible());
    MSFlexGrid2->raise();
    // The grant buttons are enabled exactly when the results grid is hidden.
    setGrantCommandsEnabled(!MSFlexGrid2->isVisible());
}

// A double-click in the results takes the employee and closes the grid.
void frm授权处理项目设置::MSFlexGrid2_DblClick()
{
    if (takeEmployee(MSFlexGrid2))
        MSFlexGrid2->hide();
}

// Returns the staff number the grant commands may act on, or an empty string after telling (or
// clearing) why not.
QString frm授权处理项目设置::staffNumberToActOn()
{
    const QString text = TrimCode(Text1->text());
    if (text.isEmpty()) {
        Tip(QStringLiteral("请选择员工！"));
        Text1->setFocus();
        return {};
    }
    // No blank means the box was typed rather than filled by a pick; it is cleared along with the
    // chosen employee and his grants, without a message.
    if (!Text1->text().contains(QLatin1Char(' '))) {
        Text1->clear();
        chosenStaffNumber.clear();
        List2->clear();
        return {};
    }
    // Only the employee taken from the panel or the search; an edited box grants nothing.
    const QString staffNumber = CodeOf(Text1->text());
    // The number in the box must be exactly the one takeEmployee recorded; e.g. "1002 name" typed
    // over a taken "1001 name" is refused.
    if (chosenStaffNumber.isEmpty() || staffNumber != chosenStaffNumber) {
        Tip(QStringLiteral("工号[") + staffNumber + QStringLiteral("]不是选定的员工，请通过部门或快速查找重新选择员工！"));
        Text1->setFocus();
        return {};
    }
    return staffNumber;
}

// Grants each ticked candidate office to the chosen employee.
void frm授权处理项目设置::Command1_Click()
{
    const QList<QListWidgetItem*> ticked = TickedItems(List1);
    if (ticked.isEmpty()) {
        Tip(QStringLiteral("请勾选要添加授权的管理处!"));
        return;
    }
    const QString staffNumber = staffNumberToActOn();
    if (staffNumber.isEmpty())
        return;
    // The staff member chosen is still there and has not left: another administrator may
    // have changed the archive since he was chosen. An office gone is left out below.
    QString refused;
    // The write callback reports false for an office no longer in force; the refusal callback runs
    // inside the same transaction, before any write.
    const QStringList gone = writeTicked(
        staffNumber, ticked, [&](const QString& office) { return AddOfficeGrant(staffNumber, office); },
        [&] {
            QVector<LapsedRecord> lapsed = LapsedIn(QStringLiteral("授权小区"), {StoredRow{{QStringLiteral("工号"), staffNumber}}});
            return lapsed.isEmpty() ? QString() : LapsedRecordsRefusal(lapsed);
        },
        &refused);
    if (!refused.isEmpty()) {
        Refuse(Text1, refused, vb::vbInformation, SystemTip);
        return;
    }
    if (gone.isEmpty())
        return;
    // An office ended or deleted at another console gets no grant and leaves the list.
    for (QListWidgetItem* item : ticked)
        if (gone.contains(item->text()))
            delete List1->takeItem(List1->row(item));
    // Reached only when some ticked offices were gone; those items have just been dropped from
    // List1 and are named here one per line.
    Tip(QStringLiteral("以下管理处已被终止或删除，未授权：\r\n") + gone.join(QStringLiteral("\r\n")));
}

// Runs write for each ticked item's code inside one transaction and returns the texts of the items
// it reported false for; a refusal from the callback stops everything before any write and is
// handed back through refused.
QStringList frm授权处理项目设置::writeTicked(const QString& staffNumber, const QList<QListWidgetItem*>& ticked,
                                       const std::function<bool(const QString& officeCode)>& write,
                                       const std::function<QString()>& refusal, QString* refused)
{
    QStringList notWritten;
    {
        // All ticked offices or none.
        Db::Transaction t;
        // Returning here leaves the transaction block without commit, and List2 is not reread.
        if (refusal)
            if (const QString why = refusal(); !why.isEmpty()) {
                if (refused)
                    *refused = why;
                return {};
            }
        // An exception from write leaves the block uncommitted and skips the rereading below.
        for (QListWidgetItem* item : ticked)
            if (!write(CodeOf(item->text())))
                notWritten << item->text();
        t.commit();
    }
    // List2 is read again after the commit, so it shows the grants as stored, including the ones
    // written at other consoles.
    try {
        LoadGrantedOffices(staffNumber);
    } catch (const AppError&) {
        // Stored: when the grants cannot be read again, the list shows what was written.
        for (QListWidgetItem* item : ticked) {
            // Removing: a ticked item belongs to List2 itself and is simply taken out of it.
            if (item->listWidget() == List2) {
                delete List2->takeItem(List2->row(item));
                continue;
            }
            if (notWritten.contains(item->text()) ||
                !List2->findItems(item->text(), Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
                continue;
            // In the list's order: by the length of the code, then the code.
            const QString code = CodeOf(item->text());
            // Finds the insert position: the first item with a longer code, or an equal-length
            // code that sorts after it; e.g. inserting "13" into "12", "105" stops at index 1.
            int at = 0;
            for (; at < List2->count(); ++at) {
                const QString other = CodeOf(List2->item(at)->text());
                if (other.size() > code.size() || (other.size() == code.size() && other.compare(code, Qt::CaseInsensitive) > 0))
                    break;
            }
            // Added at the end with no ID, since the new row's key was not read, then moved to the
            // position found.
            AddTickItem(List2, item->text(), QVariant());
            List2->insertItem(at, List2->takeItem(List2->count() - 1));
        }
    }
    return notWritten;
}

// Returns false only when the office is not in force; true when the grant was written or already
// existed.
bool frm授权处理项目设置::AddOfficeGrant(const QString& staffNumber, const QString& officeCode)
{
    if (!Db::Exists(QStringLiteral("Select GYD_ID From 设置管理处 Where GYD_DH=? And 终止日期 is null"), {officeCode}))
        return false;
    // An existing grant for the same staff number and office counts as done, so ticking an office
    // twice writes one row.
    if (KeyTaken(DeclaredKey(QStringLiteral("授权小区"), {QStringLiteral("工号"), QStringLiteral("管理处代号")}),
                 {staffNumber, officeCode}))
        return true;
    try {
        Db::Exec(QStringLiteral("INSERT INTO 授权小区 (工号, 管理处代号, CzyDH, Updatedate) VALUES (?, ?, ?, ?)"),
                 {staffNumber, officeCode, StampOperator(), StampDate()});
    } catch (const Db::Error& e) {
        // Granted at another console since the check: granted all the same.
        if (!Db::IsDuplicateKey(e))
            throw;
    }
    return true;
}

// Removes each ticked grant from the chosen employee after a confirmation.
void frm授权处理项目设置::Command2_Click()
{
    const QList<QListWidgetItem*> ticked = TickedItems(List2);
    if (ticked.isEmpty()) {
        Tip(QStringLiteral("请勾选要移除的管理处!"));
        return;
    }
    // A staff number typed over the one chosen is refused before the question, not after it.
    const QString staffNumber = staffNumberToActOn();
    if (staffNumber.isEmpty())
        return;
    if (AskBeforeLoss(QStringLiteral("确认要移除勾选的已授权管理处吗?"), vb::vbYesNo | vb::vbExclamation, SystemTip) == vb::vbNo)
        return;
    // A delete that touched no row marks an office whose grant was already removed elsewhere;
    // those are the ones named afterwards.
    const QStringList gone = writeTicked(staffNumber, ticked, [&](const QString& office) {
        return Db::Exec(QStringLiteral("Delete From 授权小区 Where 管理处代号=? And 工号=?"), {office, staffNumber}) > 0;
    });
    if (!gone.isEmpty())
        Tip(QStringLiteral("以下管理处的授权已被移除：\r\n") + gone.join(QStringLiteral("\r\n")));
}

// The 全选 box sets every item to its own new state; an empty list gets nothing and the box is
// unticked again.
void frm授权处理项目设置::SelectAll(QCheckBox* box, QListWidget* list)
{
    if (list->count() == 0) {
        box->setChecked(false);
        return;
    }
    const Qt::CheckState state = box->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(state);
}
