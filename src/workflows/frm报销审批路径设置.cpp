#include "workflows/frm报销审批路径设置.h"
#include "common/StoredReferences.h"

#include "common/References.h"
#include "common/ShownRecord.h"

#include "common/CodeBox.h"
#include "common/PickerKeys.h"
#include "common/CodeNameText.h"
#include "common/GridColumns.h"
#include "common/RecordStamp.h"
#include "common/StepNumbering.h"
#include "common/StepPost.h"
#include "platform/widgets/AfterDelete.h"
#include "platform/widgets/NewRecord.h"
#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/input/KeyText.h"
#include "platform/dialogs/Messages.h"
#include "platform/program/Shell.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/Values.h"
#include "shell/Connection.h"
#include "shell/ModuleProcedures.h"
#include "shell/UserStatus.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QStyle>
#include <QTimer>
#include <limits>
#include <optional>

namespace {
const QString kNew = QStringLiteral("新增");
const QString kCancel = QStringLiteral("取消");
const QColor kLightBand(249, 249, 249);
constexpr int kPathIdCol = 10;
constexpr int kStepIdCol = 5;

QString Amount(const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2); }

// Amounts as typed: finite decimal numbers, blanks around them allowed.
bool ParseAmount(const QString& text, double* value)
{
    const std::optional<double> number = ParseNumber(text);
    *value = number.value_or(0);
    return number.has_value();
}

void Info(const QString& text) { MsgBox(text, vb::vbInformation); }
// A save refused for what a box holds: the keys go on in that box.
void Refuse(const QString& text, QWidget* atFault, std::source_location where = std::source_location::current())
{
    Refuse(atFault, text, vb::vbInformation, QString(), where);
}

const QString kDuplicateCode = QStringLiteral("审批路径代号已经存在,请重新设置!");

// Runs a write that stores a path code; -1 when the unique key refused the code.
template <typename Write>
qint64 RefusingDuplicate(Write write)
{
    try {
        return write();
    } catch (const AppError& e) {
        if (Db::IsDuplicateKey(e))
            return -1;
        throw;
    }
}

// Remarks are written as empty text, never as Null.
QString Remark(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

QLabel* FieldLabel(QWidget* parent, const QString& text, double l, double t, double w)
{
    auto* label = new QLabel(text, parent);
    twips::place(label, l, t, w, 255);
    return label;
}

using twips::Named;

QPushButton* Button(QWidget* parent, const QString& name, const QString& text)
{
    return Named(new QPushButton(text, parent), name);
}

// A record grid: one header row from the format string, one fixed column, no records yet.
// A Tab stop: the keys move the current row and the window shows it as a click does.
FlexGrid* RecordGrid(QWidget* parent, const QString& name, const QRect& twipsRect, const QString& format)
{
    auto* g = Named(new FlexGrid(parent), name);
    twips::place(g, twipsRect.x(), twipsRect.y(), twipsRect.width(), twipsRect.height());
    g->setSelectionByRow(true);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setFormatString(format);
    g->setRows(1);
    return g;
}
}  // namespace

frm报销审批路径设置::frm报销审批路径设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("报销审批路径设置"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    // Narrower than designed by 420 twips, the path list and editor giving it up, so
    // the window fits the main window at 1024×768 without scrolling.
    setTwipsSize(15315, 8850);

    Frame1 = Named(new QFrame(this), QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    twips::place(Frame1, 0, 0, 15195, 8040);

    // The paths.
    MSFlexGrid1 = RecordGrid(Frame1, QStringLiteral("MSFlexGrid1"), QRect(90, 90, 8055, 5040),
                             QStringLiteral("<序 |<路径代号|<路径名称|<部门类型|<报销类型|>金额下限|>金额上限|部门主管审批|"
                                            "部门审批对应层次|<备  注   |"));

    Frame3 = Named(new QGroupBox(Frame1), QStringLiteral("Frame3"));
    twips::place(Frame3, 90, 5160, 8040, 2820);
    const double la = 120, fa = 1140, lb = 4060, fb = 5380;
    for (int i = 0; i < 4; ++i)
        Text1[i] = Named(new QLineEdit(Frame3), QStringLiteral("Text1(%1)").arg(i));
    FieldLabel(Frame3, QStringLiteral("路径代号"), la, 300, 1000);
    twips::place(Text1[0], fa, 270, 2700, 315);
    FieldLabel(Frame3, QStringLiteral("路径名称"), lb, 300, 1300);
    twips::place(Text1[1], fb, 270, 2540, 315);
    FieldLabel(Frame3, QStringLiteral("部门类别"), la, 700, 1000);
    cobLB = Named(new QComboBox(Frame3), QStringLiteral("cobLB"));
    twips::place(cobLB, fa, 670, 2700, 315);
    FieldLabel(Frame3, QStringLiteral("报销类别"), lb, 700, 1300);
    cobBX = Named(new QComboBox(Frame3), QStringLiteral("cobBX"));
    twips::place(cobBX, fb, 670, 2540, 315);
    FieldLabel(Frame3, QStringLiteral("金额下限"), la, 1100, 1000);
    twips::place(Text1[2], fa, 1070, 2700, 315);
    FieldLabel(Frame3, QStringLiteral("金额上限"), lb, 1100, 1300);
    twips::place(Text1[3], fb, 1070, 2540, 315);
    Check1 = Named(new QCheckBox(QStringLiteral("本部门主管审批"), Frame3), QStringLiteral("Check1"));
    twips::place(Check1, fa, 1470, 2700, 315);
    // The longest label of the column: its box starts after it and ends with the others.
    FieldLabel(Frame3, QStringLiteral("部门主管对应层次"), lb, 1500, 1560);
    Text4 = Named(new QLineEdit(Frame3), QStringLiteral("Text4"));
    twips::place(Text4, lb + 1580, 1470, fb + 2540 - (lb + 1580), 315);
    FieldLabel(Frame3, QStringLiteral("备注"), la, 1900, 1000);
    Text1_4 = Named(new QPlainTextEdit(Frame3), QStringLiteral("Text1(4)"));
    Text1_4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    twips::place(Text1_4, fa, 1870, 4200, 800);
    comAdd = Button(Frame3, QStringLiteral("comAdd"), kNew);
    comSave = Button(Frame3, QStringLiteral("comSave"), QStringLiteral("确定"));
    comDel = Button(Frame3, QStringLiteral("comDel"), QStringLiteral("删除"));
    twips::place(comAdd, 5460, 2300, 780, 375);
    twips::place(comSave, 6300, 2300, 780, 375);
    twips::place(comDel, 7140, 2300, 780, 375);

    laSP_ID = Named(new QLabel(Frame1), QStringLiteral("laSP_ID"));
    laSP_ID->hide();
    laXH = Named(new QLabel(Frame1), QStringLiteral("laXH"));
    laXH->hide();

    // The steps.
    Frame2 = Named(new QGroupBox(QStringLiteral("审批环节列表"), Frame1), QStringLiteral("Frame2"));
    twips::place(Frame2, 8220, 90, 6915, 7950);
    MSFlexGrid2 = RecordGrid(Frame2, QStringLiteral("MSFlexGrid2"), QRect(120, 300, 6675, 4900),
                             QStringLiteral("<序 |<环节|<层次            |<部门名称                     |<岗位名称                           |"));

    FieldLabel(Frame2, QStringLiteral("环节序号"), 120, 5380, 1000);
    txtLinkNumber = Named(new QLineEdit(Frame2), QStringLiteral("txtLinkNumber"));
    twips::place(txtLinkNumber, 1140, 5350, 1300, 315);
    FieldLabel(Frame2, QStringLiteral("层次名称"), 2640, 5380, 1000);
    Text3 = Named(new QLineEdit(Frame2), QStringLiteral("Text3"));
    twips::place(Text3, 3660, 5350, 3100, 315);

    Frame4 = Named(new QGroupBox(QStringLiteral("审批人员选择"), Frame2), QStringLiteral("Frame4"));
    twips::place(Frame4, 120, 5750, 6675, 400);
    Frame4->hide();
    Option1[0] = Named(new QRadioButton(QStringLiteral("部门与岗位"), Frame4), QStringLiteral("Option1(0)"));
    Option1[1] = Named(new QRadioButton(QStringLiteral("审批组"), Frame4), QStringLiteral("Option1(1)"));
    twips::place(Option1[0], 120, 120, 1800, 255);
    twips::place(Option1[1], 2100, 120, 1800, 255);
    Option1[0]->setChecked(true);
    MakeRadioGroup(Option1);

    for (int i = 0; i < 2; ++i) {
        Picture1[i] = Named(new QFrame(Frame2), QStringLiteral("Picture1(%1)").arg(i));
        twips::place(Picture1[i], 120, 5800 + i * 1000, 6675, 800);
    }
    FieldLabel(Picture1[0], QStringLiteral("部    门"), 0, 30, 1000);
    Text2 = Named(new QLineEdit(Picture1[0]), QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    twips::place(Text2, 1020, 0, 4860, 315);
    Command1 = Button(Picture1[0], QStringLiteral("Command1"), QString());
    Command1->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowDown));
    twips::place(Command1, 5940, 0, 420, 315);
    OpenPickerByKeys(Text2, Command1);
    FieldLabel(Picture1[0], QStringLiteral("岗    位"), 0, 430, 1000);
    cobGW = Named(new QComboBox(Picture1[0]), QStringLiteral("cobGW"));
    twips::place(cobGW, 1020, 400, 5340, 315);

    FieldLabel(Picture1[1], QStringLiteral("审批组"), 0, 30, 1000);
    Combo1 = Named(new QComboBox(Picture1[1]), QStringLiteral("Combo1"));
    twips::place(Combo1, 1020, 0, 3600, 315);
    Label2 = Button(Picture1[1], QStringLiteral("Label2"), QStringLiteral("审批组设置"));
    Label2->setFlat(true);
    twips::place(Label2, 4740, 0, 1300, 315);
    Picture1[1]->hide();

    txtUp = Button(Frame2, QStringLiteral("txtUp(0)"), QStringLiteral("↑"));
    txtDown = Button(Frame2, QStringLiteral("txtDown(1)"), QStringLiteral("↓"));
    comSAdd = Button(Frame2, QStringLiteral("comSAdd"), kNew);
    comSSave = Button(Frame2, QStringLiteral("comSSave"), QStringLiteral("确定"));
    comSDel = Button(Frame2, QStringLiteral("comSDel"), QStringLiteral("删除"));
    twips::place(txtUp, 120, 7500, 600, 375);
    twips::place(txtDown, 780, 7500, 600, 375);
    twips::place(comSAdd, 3300, 7500, 1080, 375);
    twips::place(comSSave, 4440, 7500, 1080, 375);
    twips::place(comSDel, 5580, 7500, 1080, 375);

    TreeView1 = Named(new TreeView(Frame1), QStringLiteral("TreeView1"));
    twips::place(TreeView1, 9360, 1200, 5205, 6555);
    TreeView1->hide();
    SetDropDown(TreeView1, DropDown::TakesOnClick);

    Picture2 = Named(new QFrame(this), QStringLiteral("Picture2"));
    Picture2->setFrameShape(QFrame::Box);
    Picture2->setAutoFillBackground(true);
    twips::place(Picture2, 1500, 1500, 9000, 4800);
    FieldLabel(Picture2, QStringLiteral("审批组设置"), 120, 120, 3000);
    MSFlexGrid3 = Named(new FlexGrid(Picture2), QStringLiteral("MSFlexGrid3"));
    twips::place(MSFlexGrid3, 120, 480, 8760, 4200);
    MSFlexGrid3->setFormatString(QStringLiteral(
        "序 |<组编号     |<组名                             |<审批要求|<说明                             |"));
    Image1 = Button(Picture2, QStringLiteral("Image1"), QStringLiteral("×"));
    Image1->setFlat(true);
    twips::place(Image1, 8520, 60, 400, 375);
    Picture2->hide();

    StatusBar1 = Named(new StatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setPanels({900, 3000, 900, 3000, 1500, 0});

    // No box takes more than its column holds.
    LimitToColumn(Text1[0], QStringLiteral("报销审批路径设置"), QStringLiteral("审批路径代号"));
    TakesValue(Text1[0], ValueKind::Code);
    LimitToColumn(Text1[1], QStringLiteral("报销审批路径设置"), QStringLiteral("审批路径名称"));
    // Amounts of a decimal(18,2) column; step numbers from 1.
    TakesNumber(Text1[2], {0, 999999999999.99, 2, QStringLiteral("金额下限只能是0到999999999999.99之间的金额，最多两位小数!")});
    TakesNumber(Text1[3], {0, 999999999999.99, 2, QStringLiteral("金额上限只能是0到999999999999.99之间的金额，最多两位小数!")});
    TakesNumber(txtLinkNumber, {1, 999, 0, QStringLiteral("环节序号只能是1到999之间的整数!")});
    LimitToColumn(Text1_4, QStringLiteral("报销审批路径设置"), QStringLiteral("备注"));
    LimitToColumn(Text4, QStringLiteral("报销审批路径设置"), QStringLiteral("层次"));
    LimitToColumn(Text3, QStringLiteral("报销审批路径"), QStringLiteral("层次"));

    DepartmentTree::Options tree;
    tree.buildAsShown = true;
    departments.attach(TreeView1, tree);

    shownPath.attach(MSFlexGrid1, [this] {
        for (QLineEdit* box : Text1)
            box->clear();
        Text1_4->clear();
        Text4->clear();
        Check1->setChecked(false);
        cobLB->setCurrentIndex(-1);
        cobBX->setCurrentIndex(-1);
        laSP_ID->clear();
        emptyStepsPane();
    });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(comAdd, &QPushButton::clicked, this, [this] { Guard([&] { comAdd_Click(); }); });
    connect(comSave, &QPushButton::clicked, this, [this] { comSave_Click(); });
    connect(comDel, &QPushButton::clicked, this, [this] { comDel_Click(); });
    connect(MSFlexGrid2, &FlexGrid::Click, this, [this] { MSFlexGrid2_Click(); });
    // A new record being typed is not thrown away by the keys in its list.
    HoldRowsWhileNew(MSFlexGrid1, [this] { return comAdd->text() == kCancel; });
    HoldRowsWhileNew(MSFlexGrid2, [this] { return comSAdd->text() == kCancel; });
    connect(comSAdd, &QPushButton::clicked, this, [this] { comSAdd_Click(); });
    connect(comSSave, &QPushButton::clicked, this, [this] { comSSave_Click(); });
    connect(comSDel, &QPushButton::clicked, this, [this] { comSDel_Click(); });
    KeysToListAfterDelete(comSDel, MSFlexGrid2);
    // A path deleted leaves the keys in the list of paths, as a step deleted does in its list.
    KeysToListAfterDelete(comDel, MSFlexGrid1);
    connect(Command1, &QPushButton::clicked, this, [this] { Guard([&] { Command1_Click(); }); });
    connect(TreeView1, &TreeView::NodeClick, this, [this](Node* n) { Guard([&] { TreeView1_NodeClick(n); }); });
    connect(txtUp, &QPushButton::clicked, this, [this] { MovePathStep(0); });
    connect(txtDown, &QPushButton::clicked, this, [this] { MovePathStep(1); });
    for (int i = 0; i < 2; ++i)
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Guard([&] { Option1_Click(i); }); });
    connect(Label2, &QPushButton::clicked, this, [this] { Guard([&] { Label2_Click(); }); });
    connect(Image1, &QPushButton::clicked, this, [this] { Guard([&] { Image1_Click(); }); });
    // The groups panel keeps the keys while it is open; Esc closes it as its × does.
    SetDropDownPanel(Picture2, [this] { Guard([&] { Image1_Click(); }); }, MSFlexGrid3);
}


// ---------------------------------------------------------------------------
// The window and its paths
// ---------------------------------------------------------------------------

void frm报销审批路径设置::Form_Load()
{
    CenterInMdi(this);
    if (!EnsureConnection())
        return;
    FillUserStatusBar(StatusBar1);
    StatusBar1->ShowClock(5, 6);
    MSFlexGrid1->setColWidth(MSFlexGrid1->Cols() - 1, 0);
    MSFlexGrid2->setColWidth(MSFlexGrid2->Cols() - 1, 0);
    // The padded level and department columns leave the post and its holder in view.
    MSFlexGrid2->FitColumns({2, 3});

    LoadDeptCategories();
    LoadReimbursementTypes();
    Guard([&] { departments.LoadDepartmentTree(); });
    LoadApprovalPaths();

    if (MSFlexGrid1->Rows() < 2) {
        Frame2->setEnabled(false);
        txtLinkNumber->setReadOnly(true);
    } else {
        MSFlexGrid1->setRow(1);
        MSFlexGrid1_Click();
    }
}

void frm报销审批路径设置::LoadDeptCategories()
{
    Guard([&] {
        cobLB->clear();
        for (const Db::Row& r : Db::Query(QStringLiteral("select * from 职能部门类别 order by 部门类别代号")))
            // Each category carries its code as stored: the text before the first blank is no code
            // for one stored with a blank before it.
            cobLB->addItem(CodeNameText(Db::Text(r, QStringLiteral("部门类别代号")), Db::Text(r, QStringLiteral("部门类别名称"))),
                           Db::Text(r, QStringLiteral("部门类别代号")));
        cobLB->setCurrentIndex(-1);
    });
}

namespace {
// The refusal of a path naming a department category or an expense category deleted at
// another console since the lists were read. The lists offer ended categories too, and
// "结账退款" is a type of its own, no category. Only what the path changes is asked.
QString CategoriesGone(const QString& departmentCategory, const QString& type, const QVariant& ownId)
{
    StoredRow row{{QStringLiteral("报销部门类别代号"), departmentCategory}};
    if (type != QStringLiteral("结账退款"))
        row.insert(QStringLiteral("报销类别"), type);
    if (!ownId.isNull())
        Db::Each(QStringLiteral("SELECT 报销部门类别代号, 报销类别 FROM 报销审批路径设置 WHERE ID = ?"), {ownId}, [&](const Db::Row& r) {
            if (r.value(0).toString() == departmentCategory)
                row.remove(QStringLiteral("报销部门类别代号"));
            if (r.value(1).toString() == type)
                row.remove(QStringLiteral("报销类别"));
        });
    QVector<LapsedRecord> lapsed = LapsedIn(QStringLiteral("报销审批路径设置"), {row});
    lapsed.removeIf([](const LapsedRecord& r) { return r.lapse != Lapse::Gone; });
    return lapsed.isEmpty() ? QString() : LapsedRecordsRefusal(lapsed);
}
}  // namespace

void frm报销审批路径设置::LoadReimbursementTypes()
{
    Guard([&] {
        const auto rows = Db::Query(QStringLiteral("SELECT *") + QStringLiteral(" From [科目类别]"));
        cobBX->clear();
        for (const Db::Row& r : rows)
            cobBX->addItem(Db::Text(r, QStringLiteral("类别")));
        cobBX->addItem(QStringLiteral("结账退款"));
        cobBX->setCurrentIndex(-1);
    });
}

// Columns 0-9 of a list row from the editor; column 10 (the ID) is left to the caller.
void frm报销审批路径设置::writePathRow(int row, bool headApproves)
{
    MSFlexGrid1->setTextMatrix(row, 0, QString::number(row));
    MSFlexGrid1->setTextMatrix(row, 1, Text1[0]->text());
    MSFlexGrid1->setTextMatrix(row, 2, Text1[1]->text());
    MSFlexGrid1->setTextMatrix(row, 3, cobLB->currentText());
    MSFlexGrid1->setTextMatrix(row, 4, cobBX->currentText());
    double low = 0, high = 0;
    ParseAmount(Text1[2]->text(), &low);
    ParseAmount(Text1[3]->text(), &high);
    MSFlexGrid1->setTextMatrix(row, 5, Amount(low));
    MSFlexGrid1->setTextMatrix(row, 6, Amount(high));
    // The boxes show the amounts as stored, as a path chosen from the list does.
    Text1[2]->setText(Amount(low));
    Text1[3]->setText(Amount(high));
    MSFlexGrid1->setTextMatrix(row, 7, headApproves ? QStringLiteral("是") : QStringLiteral("否"));
    // Blanks alone are no level: stored as none, shown as none.
    if (IsBlankText(Text4->text()))
        Text4->clear();
    MSFlexGrid1->setTextMatrix(row, 8, Text4->text());
    MSFlexGrid1->setTextMatrix(row, 9, Text1_4->toPlainText());
    WidenColumnsToRow(MSFlexGrid1, row, 0, 9, this);
}

void frm报销审批路径设置::LoadApprovalPaths()
{
    MSFlexGrid1->setUpdatesEnabled(false);
    Guard([&] {
        const QString sql =
            QStringLiteral("SELECT  报销审批路径设置.ID, 报销审批路径设置.审批路径代号, 报销审批路径设置.审批路径名称,报销审批路径设置.层次,") +
            QStringLiteral("报销审批路径设置.报销部门类别代号,报销审批路径设置.报销类别, 报销审批路径设置.金额下限,") +
            QStringLiteral("报销审批路径设置.金额上限, 报销审批路径设置.起始日期, 报销审批路径设置.终止日期,报销审批路径设置.本部门主管审批 ,") +
            QStringLiteral(" 报销审批路径设置.本部门审批岗位, 报销审批路径设置.备注, 职能部门类别.部门类别名称") +
            // The category joined from the left: a path in force whose category is gone is
            // listed, marked, for its change or delete.
            QStringLiteral(" FROM 报销审批路径设置 LEFT JOIN 职能部门类别 ON 报销审批路径设置.报销部门类别代号 = 职能部门类别.部门类别代号") +
            QStringLiteral(" Where 报销审批路径设置.终止日期 is null") + QStringLiteral(" Order By 报销部门类别代号");
        const auto rows = Db::Query(sql);
        MSFlexGrid1->setRows(1);
        shownPath.None();
        QString previous;
        bool light = false;
        int r = 0;
        for (const Db::Row& row : rows) {
            ++r;
            MSFlexGrid1->setRows(r + 1);
            const QString category = Db::Text(row, QStringLiteral("报销部门类别代号"));
            if (r == 1 || category != previous)
                light = !light;
            previous = category;
            const QVariant head = row.value(QStringLiteral("本部门主管审批"));
            const QStringList cells = {
                QString::number(r),
                Db::Text(row, QStringLiteral("审批路径代号")),
                Db::Text(row, QStringLiteral("审批路径名称")),
                CodeNameText(category, Db::IsNull(row, QStringLiteral("部门类别名称")) ? GoneMark()
                                                                                   : Db::Text(row, QStringLiteral("部门类别名称"))),
                Db::Text(row, QStringLiteral("报销类别")),
                Amount(row.value(QStringLiteral("金额下限"))),
                Amount(row.value(QStringLiteral("金额上限"))),
                !head.isNull() && head.toInt() != 0 ? QStringLiteral("是") : QStringLiteral("否"),
                Db::Text(row, QStringLiteral("层次")),
                Db::Text(row, QStringLiteral("备注")),
                Db::Text(row, QStringLiteral("ID")),
            };
            for (int c = 0; c < cells.size(); ++c)
                MSFlexGrid1->setTextMatrix(r, c, cells[c]);
            WidenColumnsToRow(MSFlexGrid1, r, 0, 9, this);
            for (int c = 1; c <= 9; ++c)
                MSFlexGrid1->setCellBackColor(r, c, light ? kLightBand : QColor());
        }
    });
    MSFlexGrid1->setColWidth(kPathIdCol, 0);
    MSFlexGrid1->setUpdatesEnabled(true);
}

bool frm报销审批路径设置::noPathInRow() const
{
    // The highlighted row: with none (a new path being entered, a list just read) there is
    // no path to change or delete.
    const int row = MSFlexGrid1->currentRow();
    return MSFlexGrid1->Rows() < 2 || row < 1 || row >= MSFlexGrid1->Rows() || MSFlexGrid1->TextMatrix(row, 1).isEmpty();
}

QVariant frm报销审批路径设置::rowPathId() const
{
    return MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), kPathIdCol).toLongLong();
}

void frm报销审批路径设置::MSFlexGrid1_Click()
{
    Guard([&] {
        if (noPathInRow()) {
            Text2->clear();
            TreeView1->hide();
            Info(QStringLiteral("没有可以编辑的信息,请重新查询!"));
            return;
        }
        // The path is read before a box changes: a failed read leaves the path shown
        // before, highlighted.
        shownPath.Keep([&] { showPath(); });
    });
}

void frm报销审批路径设置::showPath()
{
    {
        const int row = MSFlexGrid1->currentRow();
        MSFlexGrid1->setCol(0);
        MSFlexGrid1->selectRow(row);
        const QString id = MSFlexGrid1->TextMatrix(row, kPathIdCol);
        const QString sql =
            QStringLiteral("SELECT 报销审批路径设置.ID, 报销审批路径设置.审批路径代号, 报销审批路径设置.审批路径名称, ") +
            QStringLiteral("报销审批路径设置.报销部门类别代号,报销审批路径设置.报销类别, 报销审批路径设置.金额下限,") +
            QStringLiteral("报销审批路径设置.金额上限, 报销审批路径设置.起始日期, 报销审批路径设置.终止日期,报销审批路径设置.本部门主管审批 ,") +
            QStringLiteral("报销审批路径设置.本部门审批岗位, 报销审批路径设置.备注, 职能部门类别.部门类别名称,报销审批路径设置.层次") +
            QStringLiteral(" FROM 报销审批路径设置 LEFT JOIN 职能部门类别 ON 报销审批路径设置.报销部门类别代号 = 职能部门类别.部门类别代号") +
            QStringLiteral(" Where 报销审批路径设置.ID=?");
        const auto rows = Db::Query(sql, {rowPathId()});
        shownPath.Filling();
        Text2->clear();
        TreeView1->hide();
        if (!rows.isEmpty()) {
            const Db::Row& p = rows.first();
            Text1[0]->setText(Db::Text(p, QStringLiteral("审批路径代号")));
            Text1[1]->setText(Db::Text(p, QStringLiteral("审批路径名称")));
            // The last equal item, as the list is searched to its end; none equal selects none,
            // so that Save cannot carry the previous path's choice over to this one.
            auto selectLast = [](QComboBox* box, const QString& text) {
                int found = -1;
                for (int i = 0; i < box->count(); ++i)
                    if (box->itemText(i) == text)
                        found = i;
                box->setCurrentIndex(found);
            };
            selectLast(cobLB, CodeNameText(Db::Text(p, QStringLiteral("报销部门类别代号")),
                                           Db::Text(p, QStringLiteral("部门类别名称"))));
            selectLast(cobBX, Db::Text(p, QStringLiteral("报销类别")));
            Text1[2]->setText(Amount(p.value(QStringLiteral("金额下限"))));
            Text1[3]->setText(Amount(p.value(QStringLiteral("金额上限"))));
            const QVariant head = p.value(QStringLiteral("本部门主管审批"));
            Check1->setChecked(!head.isNull() && head.toInt() != 0);
            Text4->setText(Db::Text(p, QStringLiteral("层次")));
            Text1_4->setPlainText(Db::Text(p, QStringLiteral("备注")));
        }
        Text1[0]->setReadOnly(true);
        QFont bold = Text1[0]->font();
        bold.setBold(true);
        Text1[0]->setFont(bold);
        comAdd->setText(kNew);
        Frame2->setEnabled(true);
        cobGW->setEnabled(false);
        laSP_ID->setText(id);
        endPendingStep();
        // The editor shows this path's first step, or no step at all: never the step of
        // the path chosen before.
        clearStepEditor();
        LoadPathSteps();
    }
}

// A step being entered belongs to the path it was started for: choosing a path drops it,
// so its proposed number is never stored for another path.
void frm报销审批路径设置::endPendingStep()
{
    if (comSAdd->text() != kCancel)
        return;
    comSAdd->setText(kNew);
    txtLinkNumber->clear();
    Text3->clear();
    Text2->clear();
    cobGW->clear();
    txtUp->setEnabled(true);
    txtDown->setEnabled(true);
}

void frm报销审批路径设置::clearStepEditor()
{
    txtLinkNumber->clear();
    Text3->clear();
    Text2->clear();
    TreeView1->hide();
    cobGW->clear();
}

bool frm报销审批路径设置::stepShown() const
{
    const int row = MSFlexGrid2->currentRow();
    return row >= 1 && row < MSFlexGrid2->Rows() && !MSFlexGrid2->TextMatrix(row, 1).isEmpty();
}

void frm报销审批路径设置::chooseStep(qint64 id)
{
    const int row = id > 0 ? MSFlexGrid2->RowWithId(kStepIdCol, id) : -1;
    if (row < 1) {
        clearStepEditor();
        return;
    }
    MSFlexGrid2->setRow(row);
    MSFlexGrid2_Click();
}

void frm报销审批路径设置::reloadPaths()
{
    LoadApprovalPaths();
    if (MSFlexGrid1->Rows() < 2) {
        for (QLineEdit* box : Text1)
            box->clear();
        Text1_4->clear();
        emptyStepsPane();
        return;
    }
    MSFlexGrid1->setRow(1);
    MSFlexGrid1_Click();
}

void frm报销审批路径设置::emptyStepsPane()
{
    txtLinkNumber->clear();
    Text3->clear();
    Text2->clear();
    TreeView1->hide();
    cobGW->setCurrentIndex(-1);
    Frame2->setEnabled(false);
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setCols(6);
    MSFlexGrid2->setColWidth(kStepIdCol, 0);
}

void frm报销审批路径设置::comAdd_Click()
{
    if (comAdd->text() == kNew) {
        // No path is highlighted while a new one is entered; 取消 goes back to this one.
        pathBeforeNew_ = noPathInRow() ? 0 : rowPathId().toLongLong();
        MSFlexGrid1->setCurrentCell(-1, -1);
        MSFlexGrid1->clearSelection();
        shownPath.None();
        comAdd->setText(kCancel);
        for (QLineEdit* box : Text1)
            box->clear();
        Text1_4->clear();
        Text4->clear();
        cobLB->setCurrentIndex(-1);
        cobBX->setCurrentIndex(-1);
        Check1->setChecked(false);
        Text1[0]->setReadOnly(false);
        QFont plain = Text1[0]->font();
        plain.setBold(false);
        Text1[0]->setFont(plain);
        emptyStepsPane();
        // The new path is typed next: a second Enter must not cancel it.
        Text1[0]->setFocus();
    } else {
        comAdd->setText(kNew);
        Text1[0]->setReadOnly(false);
        const int row = MSFlexGrid1->RowWithId(kPathIdCol, pathBeforeNew_);
        if (row >= 1) {
            MSFlexGrid1->setRow(row);
            MSFlexGrid1_Click();
            return;
        }
        // No path was shown before: the cancelled entry goes and the boxes show none.
        for (QLineEdit* box : Text1)
            box->clear();
        Text1_4->clear();
        Text4->clear();
        cobLB->setCurrentIndex(-1);
        cobBX->setCurrentIndex(-1);
        Check1->setChecked(false);
    }
}

void frm报销审批路径设置::comSave_Click()
{
    Guard([&] {
        // "BX001 " is the code "BX001", as SQL Server compares them; the shown path's code as
        // stored while the box still shows it, or while the box is locked.
        const bool adding = comAdd->text() == kCancel;
        const QString code = CodeFromBox(Text1[0], adding || noPathInRow() ? QString()
                                                                           : MSFlexGrid1->TextMatrix(MSFlexGrid1->currentRow(), 1));
        if (code.isEmpty())
            return Refuse(QStringLiteral("路径代号不能为空!"), Text1[0]);
        // A name loses the blanks around it, as a code does.
        const QString name = TrimName(Text1[1]->text());
        if (name.isEmpty())
            return Refuse(QStringLiteral("路径名称不能为空!"), Text1[1]);
        if (Text1[2]->text().isEmpty())
            return Refuse(QStringLiteral("金额下限不能为空!"), Text1[2]);
        if (Text1[3]->text().isEmpty())
            return Refuse(QStringLiteral("金额上限不能为空!"), Text1[3]);
        if (cobLB->currentIndex() < 0)
            return Refuse(QStringLiteral("部门类别不能为空!"), cobLB);
        if (cobBX->currentIndex() < 0)
            return Refuse(QStringLiteral("报销类别不能为空!"), cobBX);
        double low = 0, high = 0;
        if (!ParseAmount(Text1[2]->text(), &low))
            return Refuse(QStringLiteral("金额下限必须是数字!"), Text1[2]);
        if (!ParseAmount(Text1[3]->text(), &high))
            return Refuse(QStringLiteral("金额上限必须是数字!"), Text1[3]);
        for (QLineEdit* amount : {Text1[2], Text1[3]})
            if (!BoxNumber(amount)) {
                Refuse(amount, RefusalOf(amount), vb::vbInformation);
                return;
            }
        if (low > high)
            return Refuse(QStringLiteral("金额下限不能大于金额上限!"), Text1[2]);

        Text1[0]->setText(code);
        Text1[1]->setText(name);
        const QVariant level = IsBlankText(Text4->text()) ? Db::Null() : QVariant(Text4->text());
        const int head = Check1->isChecked() ? 1 : 0;
        const QVariant today = Db::DateValue(QDate::currentDate());

        if (comAdd->text() == kCancel) {
            if (KeyTaken(QStringLiteral("报销审批路径设置"), QStringLiteral("审批路径代号"), code))
                return Refuse(kDuplicateCode, Text1[0]);
            // The department category and the expense category stored still: another console
            // may have deleted one since the lists were read.
            Db::Transaction t;
            if (const QString lapsed = CategoriesGone(cobLB->currentData().toString(), cobBX->currentText(), QVariant());
                !lapsed.isEmpty())
                return Refuse(lapsed, cobBX);
            // Another administrator may store the code between the test and the insert: the
            // unique key refuses it then, and the typed path stays for another code.
            const qint64 id = RefusingDuplicate([&] { return Db::Insert(
                QStringLiteral("insert into 报销审批路径设置 (审批路径代号, 审批路径名称, 报销部门类别代号, 报销类别, 金额下限, "
                               "金额上限, 起始日期, 备注, 本部门主管审批, 层次, CzyDH, Updatedate) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {code, name, cobLB->currentData().toString(), cobBX->currentText(), low, high, today,
                 Remark(Text1_4->toPlainText()), head, level, StampOperator(), StampText()},
                QStringLiteral("ID")); });
            if (id < 0)
                return Refuse(kDuplicateCode, Text1[0]);
            t.commit();
            const int row = MSFlexGrid1->Rows();
            MSFlexGrid1->setRows(row + 1);
            writePathRow(row, head == 1);
            MSFlexGrid1->setTextMatrix(row, kPathIdCol, QString::number(id));
            comAdd->setText(kNew);
            // The new path is the chosen one, its steps open, as a click on its row shows it;
            // its code stays open, so a second 确定 can still correct it.
            ShowSaved(MSFlexGrid1, row, [this] { MSFlexGrid1_Click(); });
            Text1[0]->setReadOnly(false);
            QFont plain = Text1[0]->font();
            plain.setBold(false);
            Text1[0]->setFont(plain);
            return;
        }

        if (noPathInRow())
            return Info(QStringLiteral("没有可以编辑的信息,请重新查询!"));
        const QVariant id = rowPathId();
        if (!Db::Exists(QStringLiteral("select * from 报销审批路径设置 where ID = ?"), {id}))
            return Info(QStringLiteral("该审批路径已不存在,请重新查询!"));
        if (KeyTaken(QStringLiteral("报销审批路径设置"), QStringLiteral("审批路径代号"), code, id))
            return Refuse(kDuplicateCode, Text1[0]);
        // The categories the path holds already stay; another chosen must be stored still.
        Db::Transaction t;
        if (const QString lapsed = CategoriesGone(cobLB->currentData().toString(), cobBX->currentText(), id); !lapsed.isEmpty())
            return Refuse(lapsed, cobBX);
        const int changed = RefusingDuplicate([&] { return Db::Exec(QStringLiteral("update 报销审批路径设置 set 审批路径代号=?, 审批路径名称=?, 报销部门类别代号=?, 报销类别=?, "
                                "金额下限=?, 金额上限=?, 起始日期=?, 本部门主管审批=?, 层次=?, 备注=?, CzyDH=?, Updatedate=? "
                                "where ID = ?"),
                 {code, name, cobLB->currentData().toString(), cobBX->currentText(), low, high, today, head,
                  level, Remark(Text1_4->toPlainText()), StampOperator(), StampText(), id}); });
        if (changed < 0)
            return Refuse(kDuplicateCode, Text1[0]);
        t.commit();
        if (changed == 0)
            return Info(QStringLiteral("该审批路径已被删除，未作修改!"));
        const int row = MSFlexGrid1->Row();
        writePathRow(row, head == 1);
        ShowSaved(MSFlexGrid1, row, [this] { MSFlexGrid1_Click(); });
    });
}

void frm报销审批路径设置::comDel_Click()
{
    Guard([&] {
        if (noPathInRow())
            return Info(QStringLiteral("没有可以删除的信息,请添加新项!"));
        const QVariant id = rowPathId();
        // Steps in force keep the path; ended ones, which no list shows, go with it.
        const QString linked = QStringLiteral("审批路径代号= ") + Text1[0]->text() + QStringLiteral(" 有审批路径关联,不能删除!");
        if (!StillNamedIn(Record::ReimbursementPath, id).isEmpty())
            return Info(linked);
        const QString code = MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), 1);
        if (AskBeforeLoss(QStringLiteral("是否要删除  路径代号=") + code + QStringLiteral("的信息？"), vb::vbYesNo | vb::vbInformation) ==
            vb::vbNo)
            return;
        // A step added meanwhile keeps the path.
        const Outcome out = DeleteRecord(Record::ReimbursementPath, {id}, [&] {
            return Db::Exec(QStringLiteral("delete from 报销审批路径设置 where ID= ? "), {id});
        });
        if (!out.places.isEmpty())
            return Info(linked);
        const int deleted = out.rows;
        for (QLineEdit* box : Text1)
            box->clear();
        Text1_4->clear();
        cobLB->setCurrentIndex(-1);
        cobBX->setCurrentIndex(-1);
        emptyStepsPane();
        comAdd->setText(kNew);
        // Gone either way: off the list and no path shown, also when the list cannot be read again.
        for (int r = MSFlexGrid1->Rows() - 1; r >= 1; --r)
            if (MSFlexGrid1->TextMatrix(r, kPathIdCol).toLongLong() == id.toLongLong())
                MSFlexGrid1->RemoveItem(r);
        for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
            MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        shownPath.None();
        MSFlexGrid1->clearSelection();
        MSFlexGrid1->setCurrentCell(-1, -1);
        LoadApprovalPaths();
        Info(deleted > 0 ? QStringLiteral("删除成功!") : QStringLiteral("该审批路径已被删除!"));
    });
}

// ---------------------------------------------------------------------------
// The steps of the chosen path
// ---------------------------------------------------------------------------

void frm报销审批路径设置::LoadPathSteps()
{
    MSFlexGrid2->setUpdatesEnabled(false);
    Guard([&] {
        // The holder is joined from the left: a step of a vacant post still counts in the
        // numbering and blocks the path's delete, so it has to be seen.
        const QString sql =
            QStringLiteral("SELECT 报销审批路径.ID,职能部门new.职能部门名称, 岗位信息new.岗位名称, 报销审批路径.审批环节序号, 报销审批路径.部门代号,") +
            QStringLiteral("报销审批路径.岗位代号,报销审批路径.起始日期 , 报销审批路径.终止日期,报销审批路径.层次,员工档案.姓名") +
            // Department and post joined from the left too: a step whose department or post
            // is gone is listed, marked, for its delete.
            QStringLiteral(" FROM  报销审批路径 LEFT JOIN 职能部门new ON 报销审批路径.部门代号 = 职能部门new.职能部门编号") +
            QStringLiteral(" LEFT JOIN  岗位信息new ON 报销审批路径.岗位代号 = 岗位信息new.岗位代号") +
            QStringLiteral(" LEFT JOIN 员工档案 ON 岗位信息new.工号=员工档案.工号") +
            QStringLiteral(" Where 报销审批ID=?") + QStringLiteral(" And 报销审批路径.终止日期 Is Null") +
            QStringLiteral(" Order by 审批环节序号");
        // Emptied first: a failed read shows no steps of the path shown before.
        MSFlexGrid2->setRows(1);
        const auto rows = Db::Query(sql, {laSP_ID->text().toLongLong()});
        int r = 0;
        for (const Db::Row& row : rows) {
            ++r;
            MSFlexGrid2->setRows(r + 1);
            MSFlexGrid2->setTextMatrix(r, 0, QString::number(r));
            MSFlexGrid2->setTextMatrix(r, 1, Db::Text(row, QStringLiteral("审批环节序号")));
            MSFlexGrid2->setTextMatrix(r, 2, Db::Text(row, QStringLiteral("层次")));
            auto named = [&](const QString& column) {
                return Db::IsNull(row, column) ? GoneMark() : Db::Text(row, column);
            };
            MSFlexGrid2->setTextMatrix(r, 3, CodeNameText(Db::Text(row, QStringLiteral("部门代号")), named(QStringLiteral("职能部门名称"))));
            MSFlexGrid2->setTextMatrix(r, 4, CodeNameText(Db::Text(row, QStringLiteral("岗位代号")), named(QStringLiteral("岗位名称"))) +
                                                 QLatin1Char('[') + Db::Text(row, QStringLiteral("姓名")) + QLatin1Char(']'));
            MSFlexGrid2->setTextMatrix(r, kStepIdCol, Db::Text(row, QStringLiteral("ID")));
        }
        MSFlexGrid2->setUpdatesEnabled(true);
        if (MSFlexGrid2->Rows() > 1) {
            MSFlexGrid2->setRow(1);
            MSFlexGrid2_Click();
        }
    });
    MSFlexGrid2->setUpdatesEnabled(true);
    MSFlexGrid2->setColWidth(kStepIdCol, 0);
}

void frm报销审批路径设置::showApproverPanel(int index)
{
    if (index == 0) {
        Picture1[0]->show();
        Picture1[1]->hide();
        Picture1[0]->raise();
    } else {
        Picture1[1]->move(Picture1[0]->pos());
        Picture1[0]->hide();
        Picture1[1]->show();
        Picture1[1]->raise();
    }
}

void frm报销审批路径设置::MSFlexGrid2_Click()
{
    Guard([&] {
        Text2->clear();
        TreeView1->hide();
        const int row = MSFlexGrid2->currentRow();
        if (MSFlexGrid2->Rows() <= 1 || row < 1)
            return;
        MSFlexGrid2->setCol(0);
        MSFlexGrid2->selectRow(row);
        txtLinkNumber->setText(MSFlexGrid2->TextMatrix(row, 1));
        Option1[0]->setChecked(true);
        showApproverPanel(0);
        Text3->setText(MSFlexGrid2->TextMatrix(row, 2));
        Text2->setText(MSFlexGrid2->TextMatrix(row, 3));
        LoadDepartmentPosts(CodeOf(Text2->text()));
        const QString post = MSFlexGrid2->TextMatrix(row, 4);
        const int found = cobGW->findText(post, Qt::MatchExactly);
        if (found >= 0) {
            cobGW->setCurrentIndex(found);
        } else if (!post.isEmpty()) {
            // The step's own post (ended, vacant or moved) is shown as it is stored, not
            // replaced by the department's first post; saving an ended one asks first.
            cobGW->addItem(post);
            cobGW->setCurrentIndex(cobGW->count() - 1);
        }
        comSAdd->setText(kNew);
    });
}

void frm报销审批路径设置::LoadDepartmentPosts(const QString& departmentCode)
{
    Guard([&] {
        cobGW->clear();
        cobGW->setEnabled(true);
        const auto rows = Db::Query(
            QStringLiteral("select 岗位信息new.岗位代号,岗位信息new.岗位名称,员工档案.姓名") +
                QStringLiteral(" From 岗位信息new  Inner Join 员工档案 ON 岗位信息new.工号=员工档案.工号") +
                QStringLiteral(" where 职能部门代号=? and 终止日期 is null order by 岗位代号"),
            {departmentCode});
        for (const Db::Row& r : rows)
            cobGW->addItem(CodeNameText(Db::Text(r, QStringLiteral("岗位代号")), Db::Text(r, QStringLiteral("岗位名称"))) +
                           QLatin1Char('[') + Db::Text(r, QStringLiteral("姓名")) + QLatin1Char(']'));
        cobGW->setCurrentIndex(cobGW->count() > 0 ? 0 : -1);
    });
}

void frm报销审批路径设置::Command1_Click()
{
    TreeView1->setVisible(!TreeView1->isVisible());
    TreeView1->raise();
}

void frm报销审批路径设置::TreeView1_NodeClick(Node* node)
{
    cobGW->setEnabled(true);
    Text2->setText(TreeView::NodeText(node));
    LoadDepartmentPosts(TreeView::Key(node).mid(1));
    TreeView1->hide();
}

void frm报销审批路径设置::comSAdd_Click()
{
    Guard([&] {
        if (comSAdd->text() == kNew) {
            // The step shown before stays the one to go back to; while the new step is
            // entered no row is highlighted, so nothing else can be hit.
            stepBeforeNew_ = stepShown() ? MSFlexGrid2->TextMatrix(MSFlexGrid2->currentRow(), kStepIdCol).toLongLong() : 0;
            comSAdd->setText(kCancel);
            MSFlexGrid2->setCurrentCell(-1, -1);
            MSFlexGrid2->clearSelection();
            txtLinkNumber->clear();
            Text3->clear();
            Text2->clear();
            TreeView1->hide();
            cobGW->clear();
            cobGW->setEnabled(false);
            const auto rows = Db::Query(QStringLiteral("Select 审批环节序号 from 报销审批路径") +
                                            QStringLiteral(" Where 报销审批ID =? and 终止日期 is null order by 审批环节序号 desc"),
                                        {laSP_ID->text().toLongLong()});
            txtLinkNumber->setText(rows.isEmpty() ? QStringLiteral("1")
                                                  : QString::number(Db::Int(rows.first(), QStringLiteral("审批环节序号")) + 1));
            txtUp->setEnabled(false);
            txtDown->setEnabled(false);
            // The new step is typed next: a second Enter must not cancel it.
            txtLinkNumber->setFocus();
        } else {
            comSAdd->setText(kNew);
            txtUp->setEnabled(true);
            txtDown->setEnabled(true);
            // Back to the step shown before 新增, or to none.
            chooseStep(stepBeforeNew_);
        }
    });
}

QVariant frm报销审批路径设置::stepStamp()
{
    // A datetime on SQL Server; the suite's text form in the SQLite file.
    const QDateTime now = QDateTime::currentDateTime();
    if (Db::DbConnection().dialect() == Db::Dialect::SqlServer)
        return Db::DateValue(now);
    return StampText(now);
}

void frm报销审批路径设置::comSSave_Click()
{
    Guard([&] {
        const bool adding = comSAdd->text() == kCancel;
        if (!adding && !stepShown())
            return Info(QStringLiteral("没有可以编辑的信息,请重新查询!"));
        if (txtLinkNumber->text().isEmpty())
            return Refuse(QStringLiteral("环节序号不能为空!"), txtLinkNumber);
        if (Text2->text().isEmpty())
            return Refuse(QStringLiteral("部门信息不能为空!"), Text2);
        if (cobGW->currentIndex() < 0)
            return Refuse(QStringLiteral("岗位信息不能为空!"), cobGW);
        const std::optional<qint64> typed = ParseWholeNumber(txtLinkNumber->text());
        if (!typed || *typed < std::numeric_limits<qint32>::min() || *typed > std::numeric_limits<qint32>::max()) {
            Refuse(txtLinkNumber, QStringLiteral("环节序号必须是整数!"), vb::vbInformation);
            return;
        }
        if (!BoxNumber(txtLinkNumber)) {
            Refuse(txtLinkNumber, RefusalOf(txtLinkNumber), vb::vbInformation);
            return;
        }
        const int number = int(*typed);

        const int row = MSFlexGrid2->currentRow();
        QVariant stepId;
        if (!adding)
            stepId = MSFlexGrid2->TextMatrix(row, kStepIdCol).toLongLong();

        const QString post = cobGW->currentText();
        const QString postCode = CodeOf(post);
        const QString department = CodeOf(Text2->text());
        // A post deleted or moved to another department at another console since the list
        // was read is named; an ended one is asked about below. Asked again where the step
        // is written.
        auto postLapsed = [&](bool ended) {
            return PostNotInForce(QStringLiteral("报销审批路径"), QStringLiteral("岗位代号"), postCode, department, ended);
        };
        if (const QString why = postLapsed(false); !why.isEmpty())
            return Refuse(why, cobGW);
        // Moved too, though ended (the ended one is asked about below): named, with why.
        auto notItsPost = [&] { return PostNotOfDepartment(postCode) + QStringLiteral("，请重新选择岗位！"); };
        // A step's post is one of its department's: a step shown with its own post, moved
        // to another department since, is not stored so.
        if (!PostOfDepartment(postCode, department))
            return Refuse(notItsPost(), cobGW);
        const bool endedAsked =
            Db::Exists(QStringLiteral("select * from 岗位信息new where 岗位代号=? and 终止日期 is not null"), {postCode});
        if (endedAsked &&
            MsgBox(QStringLiteral("岗位 ") + post + QStringLiteral(" 已终止,是否仍要保存?"), vb::vbYesNo | vb::vbInformation) == vb::vbNo)
            return;

        // The department is one the tree shows now, unless the step holds it already:
        // another administrator may have ended or deleted it since the tree was read.
        const bool askDepartment =
            adding || department.compare(CodeOf(MSFlexGrid2->TextMatrix(row, 3)), Qt::CaseInsensitive) != 0;
        auto lapsed = [&] { return askDepartment ? DepartmentNotOffered(department) : QString(); };

        const QVariant pathId = laSP_ID->text().toLongLong();
        const QVariant level = IsBlankText(Text3->text()) ? Db::Null() : QVariant(Text3->text());
        const QVariantList values = {pathId, number, level, department, postCode,
                                     Db::DateValue(QDate::currentDate()), Remark(QString()), StampOperator(), stepStamp()};
        int target = row;
        if (adding) {
            {
                // A step belongs to a path that is still there: tested and written at once.
                std::optional<Db::Transaction> t(std::in_place);
                if (!Db::Exists(QStringLiteral("select ID from 报销审批路径设置") + Db::LockHint() + QStringLiteral(" where ID=?"),
                                {pathId})) {
                    t.reset();
                    Info(QStringLiteral("该审批路径已被删除!"));
                    comSAdd->setText(kNew);
                    txtUp->setEnabled(true);
                    txtDown->setEnabled(true);
                    reloadPaths();
                    return;
                }
                if (const QString why = lapsed(); !why.isEmpty()) {
                    t.reset();
                    return Refuse(why, Text2);
                }
                // Deleted, moved or ended (unasked) while the question was open.
                if (const QString why = postLapsed(!endedAsked); !why.isEmpty()) {
                    t.reset();
                    return Refuse(why, cobGW);
                }
                if (!PostOfDepartment(postCode, department)) {
                    const QString why = notItsPost();
                    t.reset();
                    return Refuse(why, cobGW);
                }
                stepId = Db::Insert(QStringLiteral("insert into 报销审批路径 (报销审批ID, 审批环节序号, 层次, 部门代号, 岗位代号, 起始日期, "
                                                   "备注, CzyDH, Updatedate) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                    values, QStringLiteral("ID"));
                t->commit();
            }
            comSAdd->setText(kNew);
            target = MSFlexGrid2->Rows();
            MSFlexGrid2->setRows(target + 1);
            MSFlexGrid2->setRow(target);
        } else {
            QVariantList params = values;
            params << stepId;
            std::optional<Db::Transaction> t(std::in_place);
            if (const QString why = lapsed(); !why.isEmpty()) {
                t.reset();
                return Refuse(why, Text2);
            }
            if (const QString why = postLapsed(!endedAsked); !why.isEmpty()) {
                t.reset();
                return Refuse(why, cobGW);
            }
            if (!PostOfDepartment(postCode, department)) {
                const QString why = notItsPost();
                t.reset();
                return Refuse(why, cobGW);
            }
            if (Db::Exec(QStringLiteral("update 报销审批路径 set 报销审批ID=?, 审批环节序号=?, 层次=?, 部门代号=?, 岗位代号=?, 起始日期=?, "
                                        "备注=?, CzyDH=?, Updatedate=? where ID=? and 终止日期 is null"),
                         params) == 0) {
                t.reset();
                Info(QStringLiteral("该审批环节已被删除,请重新查询!"));
                LoadPathSteps();
                return;
            }
            t->commit();
        }
        MSFlexGrid2->setTextMatrix(target, 0, QString::number(target));
        MSFlexGrid2->setTextMatrix(target, 1, QString::number(number));
        // Blanks alone are no level: stored as none, shown as none.
        if (level.isNull())
            Text3->clear();
        MSFlexGrid2->setTextMatrix(target, 2, Text3->text());
        MSFlexGrid2->setTextMatrix(target, 3, Text2->text());
        MSFlexGrid2->setTextMatrix(target, 4, post);
        MSFlexGrid2->setTextMatrix(target, kStepIdCol, stepId.toString());
        MSFlexGrid2->selectRow(target);
        txtUp->setEnabled(true);
        txtDown->setEnabled(true);
    });
}

void frm报销审批路径设置::comSDel_Click()
{
    Guard([&] {
        if (!stepShown())
            return Info(QStringLiteral("没有可以删除的信息,请添加新项!"));
        const int row = MSFlexGrid2->currentRow();
        if (AskBeforeLoss(QStringLiteral("是否要删除  环节=") + MSFlexGrid2->TextMatrix(row, 1) + QStringLiteral("的信息？"),
                   vb::vbYesNo | vb::vbInformation) == vb::vbNo)
            return;
        const qint64 stepId = MSFlexGrid2->TextMatrix(row, kStepIdCol).toLongLong();
        // The later steps of the path, listed or not, ended or not, close the gap from the
        // number stored for the step; all or nothing. A refusal (busy, an error) changes
        // nothing, and the step stays chosen for the same press again.
        const int deleted = StepNumbering(QStringLiteral("报销审批路径"), QStringLiteral("审批环节序号"))
                                .DeleteAndCloseGap(stepId, QStringLiteral("报销审批ID=?"), {laSP_ID->text().toLongLong()});
        if (deleted == 0)
            Info(QStringLiteral("该审批环节已被删除!"));
        clearStepEditor();
        cobGW->setEnabled(false);
        comSAdd->setText(kNew);
        LoadPathSteps();
    });
}

void frm报销审批路径设置::MovePathStep(int direction)
{
    BusyPointer busy;
    Guard(
        [&] {
            if (!stepShown())
                throw AppError(5, QStringLiteral("没有可以移动的审批环节!"));
            const int row = MSFlexGrid2->currentRow();
            const int chosenId = MSFlexGrid2->TextMatrix(row, kStepIdCol).toInt();
            const int last = MSFlexGrid2->Rows() - 1;
            const int neighbour = direction == 1 ? row + 1 : row - 1;
            if (neighbour >= 1 && neighbour <= last) {
                bool upward = direction == 0;
                UpdateHJXH(MSFlexGrid2->TextMatrix(row, 1).toInt(), chosenId,
                           MSFlexGrid2->TextMatrix(neighbour, kStepIdCol).toInt(), upward);
            }
            LoadPathSteps();
            // The moved step stays the chosen one, wherever the swap put it.
            chooseStep(chosenId);
        },
        ErrorWording::TextOnly, QStringLiteral("系统提示"));
}

void frm报销审批路径设置::UpdateHJXH(int number, int chosenId, int neighbourId, bool& upward)
{
    Guard(
        [&] {
            // The two steps trade the numbers the grid shows for them, and only while both
            // still hold them: a step moved or deleted by another administrator meanwhile
            // leaves every number as it was.
            const int neighbourRow = MSFlexGrid2->RowWithId(kStepIdCol, neighbourId);
            const int other = neighbourRow >= 1 ? MSFlexGrid2->TextMatrix(neighbourRow, 1).toInt()
                                                : (upward ? number - 1 : number + 1);
            switch (StepNumbering(QStringLiteral("报销审批路径"), QStringLiteral("审批环节序号"))
                        .Swap(chosenId, number, neighbourId, other)) {
            case StepNumbering::Change::Done:
                break;
            case StepNumbering::Change::Gone:
                Info(QStringLiteral("该审批环节已被删除,请重新查询!"));
                break;
            case StepNumbering::Change::Moved:
                Info(QStringLiteral("审批环节序号已被修改,请重新查询!"));
                break;
            }
        },
        ErrorWording::TextOnly, QStringLiteral("系统提示"));
}

void frm报销审批路径设置::Option1_Click(int index) { showApproverPanel(index); }

void frm报销审批路径设置::Label2_Click()
{
    Picture2->show();
    Picture2->raise();
}

void frm报销审批路径设置::Image1_Click() { Picture2->hide(); }
