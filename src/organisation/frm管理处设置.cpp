#include "organisation/frm管理处设置.h"

#include "common/DepartmentsInForce.h"

#include "common/References.h"
#include "common/ShownRecord.h"

#include "common/CodeBox.h"
#include "common/CodeNameText.h"
#include "common/GridColumns.h"
#include "common/PickerKeys.h"
#include "common/RecordStamp.h"
#include "common/StepPost.h"
#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/AfterDelete.h"
#include "platform/widgets/DropDown.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "shell/Connection.h"
#include "shell/CurrentUser.h"
#include "shell/ModuleProcedures.h"
#include "shell/frmToExcel.h"

#include <QDate>
#include <optional>
#include <QHash>
#include <QPlainTextEdit>
#include <QSet>
#include <QStyle>

namespace {
const int KeyCol = 11;
const QString OfficeGone = QStringLiteral("该管理项目已被删除！");
const QString CodeTaken = QStringLiteral("项目代号重复,请重新填写！");

// A lock box that the user only ticks or clears; grey is set by the window alone.
class LockBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

// Null for an empty box, else the text without blanks around it.
QVariant Trimmed(const QString& text) { return text.isEmpty() ? Db::Null() : QVariant(TrimName(text)); }

void Say(const QString& text, int style = vb::vbOKOnly, const QString& title = QString())
{
    MsgBox(text, style, title);
}
}  // namespace

frm管理处设置::frm管理处设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("管理项目设置"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setTwipsSize(11900, 8700);

    Frame1 = twips::Placed(new QGroupBox(this), QStringLiteral("Frame1"), 120, 60, 11560, 7680);

    Grid6 = twips::Placed(new FlexGrid(Frame1), QStringLiteral("Grid6"), 120, 240, 11320, 3000);
    Grid6->setProperty(kGivesUpHeight, twips::toPx(1800));  // rows given up before the window scrolls
    Grid6->setRows(1);
    Grid6->setFixedRows(1);
    Grid6->setFixedCols(1);
    Grid6->setFormatString(QStringLiteral("^序|<代号|<名称|<地址|<对应部门|<负责人|<业务电话|<维修电话|<传真|<联系电话一|<联系电话二|"));
    const double widths[] = {450, 800, 1500, 1800, 1500, 800, 1200, 1200, 1200, 1200, 1200, 0};
    for (int c = 0; c < Grid6->Cols(); ++c)
        Grid6->setColWidth(c, widths[c]);
    Grid6->setSelectionByRow(true);

    struct BoxPlace {
        int index;
        const char* caption;
        double labelLeft, boxLeft, top, boxWidth;
    };
    const double rowH = 420, top0 = 3400;
    const BoxPlace places[] = {
        {0, "项目代号", 120, 1260, top0, 2400},            {1, "名称", 120, 1260, top0 + rowH, 2400},
        {2, "中心地址", 120, 1260, top0 + 2 * rowH, 2400},  {3, "负 责 人", 120, 1260, top0 + 3 * rowH, 2400},
        {4, "业务电话", 120, 1260, top0 + 4 * rowH, 2400},  {5, "维修电话", 120, 1260, top0 + 5 * rowH, 2400},
        {6, "对应部门", 3840, 5040, top0, 2100},            {7, "传    真", 3840, 5040, top0 + rowH, 2400},
        {8, "联系电话(一)", 3840, 5040, top0 + 2 * rowH, 2400}, {9, "联系电话(二)", 3840, 5040, top0 + 3 * rowH, 2400},
        {11, "英文名称", 3840, 5040, top0 + 4 * rowH, 2400}, {12, "英文地址", 3840, 5040, top0 + 5 * rowH, 2400},
        {13, "结帐差额基数", 7620, 8880, top0, 2520},       {14, "银行户名", 7620, 8880, top0 + rowH, 2520},
        {15, "开户银行", 7620, 8880, top0 + 2 * rowH, 2520}, {16, "银行账号", 7620, 8880, top0 + 3 * rowH, 2520},
        {17, "开发商", 7620, 8880, top0 + 4 * rowH, 2520},
    };
    for (const BoxPlace& p : places) {
        auto* label = new QLabel(QString::fromUtf8(p.caption), Frame1);
        if (p.index == 13) {
            Label1 = twips::Named(label, QStringLiteral("Label1"));
        } else {
            Label5[p.index] = twips::Named(label, QStringLiteral("Label5(%1)").arg(p.index));
        }
        twips::place(label, p.labelLeft, p.top + 40, p.boxLeft - p.labelLeft - 60, 255);
        auto* box = new QLineEdit(Frame1);
        twips::Placed(box, QStringLiteral("Text9(%1)").arg(p.index), p.boxLeft, p.top, p.boxWidth, 315);
        Text9[p.index] = box;
    }
    {
        Label5[10] = twips::Placed(new QLabel(QStringLiteral("基本情况"), Frame1), QStringLiteral("Label5(10)"), 120,
                                   top0 + 6 * rowH + 40, 1080, 255);
        auto* text = new QPlainTextEdit(Frame1);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setTabChangesFocus(true);
        Text9[10] = twips::Placed(text, QStringLiteral("Text9(10)"), 1260, top0 + 6 * rowH, 6180, 900);
    }
    // Each box that feeds a column takes no more than the column holds.
    const std::pair<int, const char*> limits[] = {
        {0, "GYD_DH"}, {1, "GYD_Name"}, {2, "办公地址"}, {3, "GYD_fzrName"}, {4, "GYD_tel"}, {5, "GYD_wxtel"},
        {7, "传真"}, {8, "联系电话1"}, {9, "联系电话2"}, {11, "GYD_Name_eng"}, {12, "办公地址_eng"},
        {14, "单位名称"}, {15, "开户银行"}, {16, "银行账号"},
    };
    for (const auto& [index, column] : limits)
        LimitToColumn(Text9[index], QStringLiteral("设置管理处"), QString::fromUtf8(column));
    TakesValue(Text9[0], ValueKind::Code);
    TakesValue(Text9[6], ValueKind::CodeAndName);
    // An amount that may lie below zero.
    TakesNumber(Text9[13], {-999999999999.99, 999999999999.99, 2,
                            QStringLiteral("结帐差额基数只能是-999999999999.99到999999999999.99之间的金额，最多两位小数!")});
    // 开发商 has no column: nothing typed there could be kept.
    Text9[17]->setEnabled(false);

    Command5 = twips::Placed(new QPushButton(Frame1), QStringLiteral("Command5"), 7140, top0, 300, 315);
    Command5->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    Command5->setToolTip(QStringLiteral("选择部门"));
    // The picker button follows its box, and F4 or Alt+↓ in the box opens it too.
    setTabOrder(Text9[6], Command5);
    // The tree opens on the box's department, however deep it stands.
    SetPickerValueBox(Command5, Text9[6]);
    OpenPickerByKeys(Text9[6], [this] {
        Guard([&] {
            if (!TreeView1->isVisible())
                Command5_Click();
        });
    });

    Label6 = twips::Placed(new QLabel(QStringLiteral("项目类型"), Frame1), QStringLiteral("Label6"), 7620,
                           top0 + 5 * rowH + 40, 1200, 255);
    Combo1 = twips::Placed(new QComboBox(Frame1), QStringLiteral("Combo1"), 8880, top0 + 5 * rowH, 2520, 315);
    Combo1->addItems({QStringLiteral("居住物业"), QStringLiteral("商用物业"), QStringLiteral("公租物业")});
    Combo1->setCurrentIndex(-1);

    Check2 = twips::Placed(new QCheckBox(QStringLiteral("允许接口调用"), Frame1), QStringLiteral("Check2"), 7620,
                           top0 + 6 * rowH, 1800, 300);
    Check1 = twips::Placed(new LockBox(QStringLiteral("产业信息锁定"), Frame1), QStringLiteral("Check1"), 9600,
                           top0 + 6 * rowH, 1800, 300);
    Check1->setTristate(true);
    Check1->setCheckState(Qt::PartiallyChecked);
    Check1->setEnabled(false);

    const double buttonTop = 7140;
    Command1 = twips::Placed(new QPushButton(QStringLiteral("新增"), Frame1), QStringLiteral("Command1"), 6120,
                             buttonTop, 1200, 400);
    Command3D20 = twips::Placed(new QPushButton(QStringLiteral("确定"), Frame1), QStringLiteral("Command3D20"), 7440,
                                buttonTop, 1200, 400);
    Command3D22 = twips::Placed(new QPushButton(QStringLiteral("删除"), Frame1), QStringLiteral("Command3D22"), 8760,
                                buttonTop, 1200, 400);
    Command3D8 = twips::Placed(new QPushButton(QStringLiteral("输出至Excel"), Frame1), QStringLiteral("Command3D8"),
                               10080, buttonTop, 1320, 400);

    // The picker lies in front of the boxes and the list when shown.
    TreeView1 = twips::Placed(new TreeView(this), QStringLiteral("TreeView1"), 5160, 3900, 3600, 3600);
    TreeView1->hide();
    SetDropDown(TreeView1, DropDown::TakesOnDouble);

    StatusBar1 = twips::Named(new StatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setPanels({900, 2400, 900, 2400, 0});

    DepartmentTree::Options tree;
    tree.sortClause = DepartmentTree::SortByCode;
    tree.posts = DepartmentTree::PostNodes::None;
    tree.departmentPicture = 1;
    tree.selectFirst = false;
    tree.buildAsShown = true;
    departments.attach(TreeView1, tree);

    connect(Command1, &QPushButton::clicked, this, [this] { Guard([&] { Command1_Click(); }); });
    connect(Command3D20, &QPushButton::clicked, this, [this] { GuardProc(QStringLiteral("Command3d20_Click"), [&] { Command3D20_Click(); }); });
    connect(Command3D22, &QPushButton::clicked, this, [this] { GuardProc(QStringLiteral("Command3d22_Click"), [&] { Command3D22_Click(); }); });
    // After a delete the keys go on in the list the office left, never on 删除 again.
    KeysToListAfterDelete(Command3D22, Grid6);
    connect(Command3D8, &QPushButton::clicked, this, [this] { Guard([&] { Command3D8_Click(); }, ErrorWording::NumberSpaceText); });
    connect(Command5, &QPushButton::clicked, this, [this] { Guard([&] { Command5_Click(); }); });
    connect(TreeView1, &TreeView::NodeDblClick, this, [this] { Guard([&] { TreeView1_DblClick(); }); });
    // Closed by Esc as by its button: the buttons come back.
    OnPickerClosed(TreeView1, [this] { setPickerOpen(false); });
    shown.attach(Grid6, [this] {
        ClearOfficeBoxes();
        shownOfficeId = 0;
        shownOfficeCode.clear();
        setFlagsEnabled(false);
    });
    connect(Grid6, &FlexGrid::Click, this, [this] { Guard([&] { Grid6_Click(); }, ErrorWording::NumberSpaceText); });
    // Only the user's own click writes a flag: showing an office sets the boxes silently.
    connect(Check1, &QCheckBox::clicked, this, [this] { Guard([&] { Check1_Click(); }); });
    connect(Check2, &QCheckBox::clicked, this, [this] { GuardWithoutIcon([&] { Check2_Click(); }, ErrorWording::NumberSpaceText); });
}

QString frm管理处设置::BoxText(int index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(Text9[index]))
        return line->text();
    return static_cast<QPlainTextEdit*>(Text9[index])->toPlainText();
}

void frm管理处设置::setBoxText(int index, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(Text9[index])) {
        line->setText(text);
        // A value longer than its box shows its beginning, not its tail.
        line->setCursorPosition(0);
    } else
        static_cast<QPlainTextEdit*>(Text9[index])->setPlainText(text);
}

bool frm管理处设置::addMode() const { return Command1->text() == QStringLiteral("取消"); }

void frm管理处设置::setFlagsEnabled(bool on)
{
    Check1->setEnabled(on);
    Check2->setEnabled(on);
}

void frm管理处设置::Form_Load()
{
    CenterInMdi(this);
    StatusBar1->setPanelText(1, QStringLiteral("部门:"));
    StatusBar1->setPanelText(2, CurrentUser.DeptName + QLatin1Char(' '));
    StatusBar1->setPanelText(3, QStringLiteral("岗位:"));
    StatusBar1->setPanelText(4, CurrentUser.PostName + QLatin1Char(' '));
    // No office is shown yet: the flags wait for one.
    setFlagsEnabled(false);
    BMSZCL();
    departments.InitDepartmentTree();
    Grid6->setColWidth(KeyCol, 0);
    for (int c = 0; c < Grid6->Cols(); ++c)
        Grid6->setFixedAlignment(c, FlexGrid::flexAlignCenterCenter);
    // The shown office's name first: from there Tab reaches every box and button.
    Text9[1]->setFocus();
}

void frm管理处设置::ClearOfficeBoxes()
{
    for (int i = 0; i < int(Text9.size()); ++i)
        setBoxText(i, QString());
    // The type and the flags are the office's too: with none shown they show none, as
    // when the window opens, so no office after it starts from them.
    Combo1->setCurrentIndex(-1);
    Check2->setChecked(false);
    Check1->setCheckState(Qt::PartiallyChecked);
}

QString frm管理处设置::DepartmentNameByCode(const QString& code)
{
    QString name;
    Guard([&] {
        const QVector<Db::Row> found =
            Db::Query(QStringLiteral("Select * From 职能部门new Where 职能部门编号=? "), {code});
        if (!found.isEmpty())
            name = Db::Text(found.first(), QStringLiteral("职能部门名称")) +
                   (Db::IsNull(found.first(), QStringLiteral("终止日期")) ? QString() : EndedMark());
    });
    return name;
}

void frm管理处设置::FillListRow(int row, const Db::Row& office, const QString& departmentName)
{
    static const char* const columns[] = {"GYD_DH", "GYD_Name", "办公地址", nullptr, "GYD_fzrName",
                                          "GYD_tel", "GYD_wxtel", "传真", "联系电话1", "联系电话2"};
    for (int c = 1; c <= 10; ++c) {
        const char* column = columns[c - 1];
        Grid6->setTextMatrix(row, c, column ? Db::Text(office, QString::fromUtf8(column)) : departmentName);
    }
    Grid6->setTextMatrix(row, KeyCol, Db::Text(office, QStringLiteral("GYD_ID")));
}

void frm管理处设置::BMSZCL()
{
    Grid6->setRows(1);
    shown.None();
    QVector<Db::Row> offices;
    if (!Guard([&] {
            offices = Db::Query(QStringLiteral("Select * From 设置管理处  Where 终止日期 is null order by GYD_DH"));
        })) {
        ClearOfficeBoxes();
        return;
    }
    if (offices.isEmpty()) {
        ClearOfficeBoxes();
        return;
    }
    // Department names, ended departments included, read once for the whole list and
    // reported once when they cannot be read. Only the offices' departments are kept: a
    // large company's names, each made a text and hashed, would cost more than the read.
    QHash<QString, QString> names;
    QSet<QString> wanted;
    for (const Db::Row& office : std::as_const(offices))
        wanted.insert(Db::Text(office, QStringLiteral("对应部门代号")).trimmed());
    if (!Guard([&] {
            Db::Each(QStringLiteral("Select 职能部门编号, 职能部门名称, 终止日期 From 职能部门new"), {}, [&](const Db::Row& d) {
                const QString code = d.text(0);
                // An ended department says so, as every list of departments does.
                if (wanted.contains(code) && !names.contains(code))
                    names.insert(code, d.text(1) + (d.value(2).isNull() ? QString() : EndedMark()));
            });
        }))
        names.clear();
    Grid6->setRows(int(offices.size()) + 1);
    for (int i = 0; i < offices.size(); ++i) {
        const int row = i + 1;
        Grid6->setTextMatrix(row, 0, QString::number(row));
        FillListRow(row, offices[i], names.value(Db::Text(offices[i], QStringLiteral("对应部门代号")).trimmed()));
        WidenColumnsToRow(Grid6, row, 0, KeyCol - 1, this);
    }
    Grid6->setRow(1);
    Guard([&] { Grid6_Click(); }, ErrorWording::NumberSpaceText);
    Grid6->setCol(0);
    Grid6->selectRow(1);
}

void frm管理处设置::Grid6_Click()
{
    Grid6->setCol(0);
    const int row = Grid6->Row();
    Grid6->selectRow(row);
    if (Grid6->Rows() < 2 || row < 1 || Grid6->TextMatrix(row, 1).isEmpty()) {
        Say(QStringLiteral("没有可以显示的信息,请重新选择或新增项目!"), vb::vbInformation);
        return;
    }
    // A failed read puts the highlight back on the office the boxes show.
    std::exception_ptr lockUnreadable;
    shown.Keep([&] { lockUnreadable = ShowOffice(); });
    // A lock row without a state is reported once the office is shown.
    if (lockUnreadable)
        std::rethrow_exception(lockUnreadable);
}

std::exception_ptr frm管理处设置::ShowOffice()
{
    const int row = Grid6->Row();
    const QString key = Grid6->TextMatrix(row, KeyCol);
    // Everything is read before a box is filled, so a failed read leaves the office shown
    // before whole.
    const QVector<Db::Row> found =
        Db::Query(QStringLiteral("Select * From 设置管理处 Where GYD_ID=?"), {key.toLongLong()});
    int lockState = 2;
    int lockId = 0;
    QString departmentName;
    std::exception_ptr lockUnreadable;
    if (!found.isEmpty()) {
        try {
            lockState = 锁定设置(Db::Text(found.first(), QStringLiteral("GYD_DH")), lockId);
        } catch (const Db::Error&) {
            throw;
        } catch (const AppError&) {
            lockUnreadable = std::current_exception();
        }
        departmentName = DepartmentNameByCode(Db::Text(found.first(), QStringLiteral("对应部门代号")).trimmed());
    }
    if (!found.isEmpty()) {
        const Db::Row& r = found.first();
        static const char* const columns[] = {"GYD_DH", "GYD_Name", "办公地址", "GYD_fzrName", "GYD_tel",
                                              "GYD_wxtel", nullptr, "传真", "联系电话1", "联系电话2",
                                              "管理处基本情况", "GYD_Name_eng", "办公地址_eng"};
        for (int i = 0; i <= 12; ++i) {
            if (i == 6)
                setBoxText(6, Db::Text(r, QStringLiteral("对应部门代号")) + QLatin1Char(' ') + departmentName);
            else
                setBoxText(i, Db::Text(r, QString::fromUtf8(columns[i])));
        }
        setBoxText(14, Db::Text(r, QStringLiteral("单位名称")));
        setBoxText(15, Db::Text(r, QStringLiteral("开户银行")));
        setBoxText(16, Db::Text(r, QStringLiteral("银行账号")));
        // A missing or unknown project type shows no type.
        const int type = Db::IsNull(r, QStringLiteral("商用物业")) ? -1 : Db::Int(r, QStringLiteral("商用物业"));
        Combo1->setCurrentIndex(type >= 0 && type < Combo1->count() ? type : -1);
        setBoxText(13, Db::Text(r, QStringLiteral("结帐差额基数")));
        Check2->setChecked(!Db::IsNull(r, QStringLiteral("接口调用")) && Db::Int(r, QStringLiteral("接口调用")) != 0);
        shownOfficeId = Db::Int(r, QStringLiteral("GYD_ID"));
        shownOfficeCode = Db::Text(r, QStringLiteral("GYD_DH"));
    }
    Grid6->setCol(0);
    Grid6->selectRow(row);
    Command3D22->setEnabled(true);
    static_cast<QLineEdit*>(Text9[0])->setReadOnly(true);
    Command1->setText(QStringLiteral("新增"));
    if (found.isEmpty()) {
        // Deleted by another user since the list was read: nothing to flag.
        shownOfficeId = 0;
        shownOfficeCode.clear();
        setFlagsEnabled(false);
        return nullptr;
    }
    setFlagsEnabled(true);
    if (lockUnreadable)
        return lockUnreadable;
    LockRowId = lockId;
    Check1->setCheckState(lockState == 2 ? Qt::PartiallyChecked : lockState == 1 ? Qt::Checked : Qt::Unchecked);
    return nullptr;
}

int frm管理处设置::锁定设置(const QString& 管理处, int& ID)
{
    const QVector<Db::Row> found = Db::Query(QStringLiteral("SELECT ID, 管理处, 锁定, 日期, 设置人, CzyDH, UpdateDate"
                                                            " From 房产信息编辑设定"
                                                            " Where 管理处 = ?"),
                                             {管理处});
    if (found.isEmpty()) {
        ID = 0;
        return 2;
    }
    const Db::Row& r = found.first();
    if (Db::IsNull(r, QStringLiteral("锁定")))
        throw AppError(94, QStringLiteral("无效使用 Null"));
    ID = Db::Int(r, QStringLiteral("ID"));
    return Db::Int(r, QStringLiteral("锁定")) != 0 ? 1 : 0;
}

void frm管理处设置::Command1_Click()
{
    if (!addMode()) {
        Command1->setText(QStringLiteral("取消"));
        ClearOfficeBoxes();
        // The flags belong to a saved office; none is shown while a new one is typed.
        officeBeforeAdd = shownOfficeId;
        shownOfficeId = 0;
        shownOfficeCode.clear();
        setFlagsEnabled(false);
        // No row is shown while a new office is typed.
        clearListChoice();
        auto* code = static_cast<QLineEdit*>(Text9[0]);
        code->setReadOnly(false);
        code->setFocus();
    } else {
        Command1->setText(QStringLiteral("新增"));
        static_cast<QLineEdit*>(Text9[0])->setReadOnly(true);
        // The office shown before the add comes back, its row highlighted.
        if (const int row = officeBeforeAdd ? Grid6->RowWithId(KeyCol, officeBeforeAdd) : -1; row >= 1) {
            Grid6->setRow(row);
            Grid6_Click();
        } else {
            // No office to go back to: the boxes show none, not the cancelled one.
            ClearOfficeBoxes();
        }
    }
}

void frm管理处设置::clearListChoice()
{
    Grid6->setCurrentCell(-1, -1);
    Grid6->clearSelection();
    shown.None();
}

void frm管理处设置::officeGone(const QString& text)
{
    Say(text, vb::vbInformation);
    // The list as it is stored now, its first office shown.
    Command1->setText(QStringLiteral("新增"));
    static_cast<QLineEdit*>(Text9[0])->setReadOnly(true);
    shownOfficeId = 0;
    shownOfficeCode.clear();
    setFlagsEnabled(false);
    BMSZCL();
    Grid6->setColWidth(KeyCol, 0);
}

void frm管理处设置::Command3D20_Click()
{
    auto* codeBox = static_cast<QLineEdit*>(Text9[0]);
    struct Required {
        int index;
        const char* message;
    };
    // A box of blanks only counts as empty.
    const Required required[] = {{0, "项目代号不能为空!"},
                                 {1, "项目名称不能为空!。"},
                                 {2, "项目地址不能为空!。"},
                                 {3, "项目负责人不能为空!。"}};
    // With no office shown the code box is locked and empty: the keys go to the list, where
    // an office is chosen, not to a box that takes none.
    if (!addMode()) {
        const int current = Grid6->Row();
        // The office the boxes show, not whatever the list's current row holds.
        if (shownOfficeId == 0 || Grid6->Rows() < 2 || current < 1 || Grid6->TextMatrix(current, 1).isEmpty()
            || Grid6->TextMatrix(current, KeyCol).toLongLong() != shownOfficeId) {
            Refuse(Grid6, QStringLiteral("没有可以修改的信息,请重新选择!"), vb::vbInformation);
            return;
        }
    }
    for (const Required& r : required) {
        if (BoxText(r.index).trimmed().isEmpty()) {
            // The empty box itself, so the next keys fill it.
            Refuse(Text9[r.index], QString::fromUtf8(r.message));
            return;
        }
    }
    if (BoxText(6).trimmed().isEmpty()) {
        Refuse(Text9[6], QStringLiteral("对应部门不能为空！"), vb::vbOKOnly, ProgramTitle());
        return;
    }
    if (Combo1->currentIndex() < 0) {
        Refuse(Combo1, QStringLiteral("请选择项目类别"));
        return;
    }
    // The department must be one of the organisation's (ended ones included).
    const QString departmentCode = CodeOf(ReadValue(ValueKind::CodeAndName, BoxText(6)).value_or(QString()).trimmed());
    if (!Db::Exists(QStringLiteral("Select * From 职能部门new Where 职能部门编号=?"), {departmentCode})) {
        Refuse(Text9[6], QStringLiteral("对应部门不存在,请重新选择!"), vb::vbOKOnly, ProgramTitle());
        return;
    }
    // A department other than the office holds is one the tree offers now, however it
    // reached the box: asked again where the office is written.
    const bool askDepartment = addMode() || departmentCode.compare(
        Db::Scalar(QStringLiteral("Select 对应部门代号 From 设置管理处 Where GYD_ID=?"), {shownOfficeId}).toString().trimmed(),
        Qt::CaseInsensitive) != 0;
    QString lapsed;
    auto departmentLapsed = [&] {
        if (askDepartment)
            lapsed = DepartmentNotOffered(departmentCode);
        return !lapsed.isEmpty();
    };
    QVariant base = Db::Null();
    if (!BoxText(13).trimmed().isEmpty()) {
        const std::optional<double> number = ParseNumber(BoxText(13));
        if (!number) {
            Refuse(Text9[13], QStringLiteral("结帐差额基数必须是数字!"), vb::vbOKOnly, ProgramTitle());
            return;
        }
        if (!BoxNumber(Text9[13])) {
            Refuse(Text9[13], RefusalOf(Text9[13]), vb::vbOKOnly, ProgramTitle());
            return;
        }
        base = *number;
    }

    const QVariantList values = {
        Trimmed(BoxText(1)),  Trimmed(BoxText(11)), Trimmed(BoxText(3)),  Trimmed(BoxText(12)),
        Trimmed(BoxText(4)),  Trimmed(BoxText(5)),  departmentCode,       Trimmed(BoxText(7)),
        Trimmed(BoxText(8)),  Trimmed(BoxText(9)),  Trimmed(BoxText(10)), Db::DateValue(QDate::currentDate()),
        Trimmed(BoxText(2)),  Trimmed(BoxText(14)), Trimmed(BoxText(15)), Trimmed(BoxText(16)),
        base,                 StampOperator(),      StampDate(),          Combo1->currentIndex(),
    };

    int row = 0;
    qint64 id = 0;
    QString code;
    if (addMode()) {
        // Full-width forms are the code the user means.
        code = TrimCode(BoxText(0));
        // Every office counts, ended ones included.
        if (KeyTaken(QStringLiteral("设置管理处"), QStringLiteral("GYD_DH"), code)) {
            Refuse(codeBox, CodeTaken, vb::vbOKOnly, ProgramTitle());
            return;
        }
        try {
            std::optional<Db::Transaction> t(std::in_place);
            if (departmentLapsed()) {
                t.reset();
                Refuse(Text9[6], lapsed, vb::vbOKOnly, ProgramTitle());
                return;
            }
            id = Db::Insert(QStringLiteral("Insert Into 设置管理处 (GYD_DH, GYD_Name, GYD_Name_eng, GYD_fzrName, 办公地址_eng,"
                                           " GYD_tel, GYD_wxtel, 对应部门代号, 传真, 联系电话1, 联系电话2, 管理处基本情况,"
                                           " 开始日期, 终止日期, 办公地址, 单位名称, 开户银行, 银行账号, 结帐差额基数, czydh,"
                                           " Updatedate, 商用物业)"
                                           " Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, Null, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            QVariantList{code} + values, QStringLiteral("GYD_ID"));
            t->commit();
        } catch (const Db::Error& e) {
            // Stored at another console between the check and the insert.
            if (!Db::IsDuplicateKey(e))
                throw;
            Refuse(codeBox, CodeTaken, vb::vbOKOnly, ProgramTitle());
            return;
        }
        // The list's one blank row takes the first office.
        if (Grid6->Rows() == 2 && Grid6->TextMatrix(1, 1).isEmpty()) {
            row = 1;
        } else {
            row = Grid6->Rows();
            Grid6->setRows(row + 1);
        }
        Grid6->setRow(row);
        Grid6->setTextMatrix(row, 0, QString::number(row));
    } else {
        id = shownOfficeId;
        const int current = Grid6->Row();
        // The code box is locked outside add mode: the office keeps its code as stored.
        code = CodeFromBox(codeBox, shownOfficeCode);
        // The code stays unique on a change as on an add; an office keeping its own code is no clash.
        if (KeyTaken(QStringLiteral("设置管理处"), QStringLiteral("GYD_DH"), code, id)) {
            Refuse(codeBox, CodeTaken, vb::vbOKOnly, ProgramTitle());
            return;
        }
        Outcome out;
        try {
            out = RecodeRecord(Record::Office, shownOfficeCode, code, [&] {
                if (departmentLapsed())
                    return 0;
                return Db::Exec(QStringLiteral("Update 设置管理处 Set GYD_DH=?, GYD_Name=?, GYD_Name_eng=?, GYD_fzrName=?,"
                                               " 办公地址_eng=?, GYD_tel=?, GYD_wxtel=?, 对应部门代号=?, 传真=?, 联系电话1=?,"
                                               " 联系电话2=?, 管理处基本情况=?, 开始日期=?, 终止日期=Null, 办公地址=?,"
                                               " 单位名称=?, 开户银行=?, 银行账号=?, 结帐差额基数=?, czydh=?, Updatedate=?,"
                                               " 商用物业=? Where GYD_ID=?"),
                                QVariantList{code} + values + QVariantList{id});
            });
        } catch (const Db::Error& e) {
            if (!Db::IsDuplicateKey(e))
                throw;
            Refuse(codeBox, CodeTaken, vb::vbOKOnly, ProgramTitle());
            return;
        }
        if (!lapsed.isEmpty()) {
            Refuse(Text9[6], lapsed, vb::vbOKOnly, ProgramTitle());
            return;
        }
        if (!out.places.isEmpty()) {
            Refuse(codeBox, StillNamedMessage(QStringLiteral("该管理处"), out.places, QStringLiteral("修改项目代号")), vb::vbOKOnly,
                   ProgramTitle());
            return;
        }
        if (out.rows == 0)
            return officeGone(QStringLiteral("该管理项目已被删除，未作修改！"));
        row = current;
    }

    QVector<Db::Row> saved;
    bool readBack = true;
    try {
        saved = Db::Query(QStringLiteral("Select * From 设置管理处 Where GYD_ID=?"), {id});
    } catch (const AppError&) {
        readBack = false;
    }
    if (readBack && saved.isEmpty())
        return officeGone(OfficeGone);
    if (readBack) {
        FillListRow(row, saved.first(), DepartmentNameByCode(Db::Text(saved.first(), QStringLiteral("对应部门代号")).trimmed()));
    } else {
        // The office stands as written when it cannot be read back: its line shows the
        // values stored, never a blank line or the values before.
        const QStringList texts = {code,
                                   values[0].toString(),
                                   values[12].toString(),
                                   BoxText(6).trimmed().section(QLatin1Char(' '), 1).trimmed(),
                                   values[2].toString(),
                                   values[4].toString(),
                                   values[5].toString(),
                                   values[7].toString(),
                                   values[8].toString(),
                                   values[9].toString()};
        for (int c = 1; c <= 10; ++c)
            Grid6->setTextMatrix(row, c, texts[c - 1]);
        Grid6->setTextMatrix(row, KeyCol, QString::number(id));
    }
    WidenColumnsToRow(Grid6, row, 0, KeyCol - 1, this);
    Grid6->setColWidth(KeyCol, 0);

    const bool added = addMode();
    Command1->setText(QStringLiteral("新增"));
    static_cast<QLineEdit*>(Text9[0])->setReadOnly(true);
    if (readBack) {
        // The saved office is the chosen one, shown as stored, as a click on its row shows it.
        ShowSaved(Grid6, row, [this] { Grid6_Click(); });
        return;
    }
    if (added) {
        // Not read back: its line shows what was written, the boxes wait for the next office.
        ClearOfficeBoxes();
        Command1->setText(QStringLiteral("取消"));
        static_cast<QLineEdit*>(Text9[0])->setReadOnly(false);
        officeBeforeAdd = id;
        clearListChoice();
        return;
    }
    Grid6->setCol(0);
    Grid6->selectRow(row);
    shown.Shown();
}

void frm管理处设置::Command3D22_Click()
{
    if (addMode()) {
        Say(QStringLiteral("新增状态时不能删除!。"));
        return;
    }
    // The office shown is the one deleted, wherever the highlight stands.
    int row = 0;
    for (int r = 1; shownOfficeId != 0 && r < Grid6->Rows(); ++r)
        if (Grid6->TextMatrix(r, KeyCol).toLongLong() == shownOfficeId)
            row = r;
    if (row < 1) {
        if (Grid6->Rows() == 2 && Grid6->TextMatrix(1, KeyCol).isEmpty()) {
            Grid6->setRows(1);
            return;
        }
        Refuse(Grid6, QStringLiteral("请先在列表中选择要删除的管理处!"), vb::vbInformation);
        return;
    }
    if (AskBeforeLoss(QStringLiteral("确信要删除") + Grid6->TextMatrix(row, 1) + QStringLiteral("管理处?"), vb::vbYesNo,
               ProgramTitle())
        == vb::vbNo)
        return;
    const qint64 id = Grid6->TextMatrix(row, KeyCol).toLongLong();
    bool gone = false;
    QStringList places;
    {
        // Grants and invoicing items name the office: while they do, it stays. Its lock row
        // goes with it, so a later office with the code inherits no lock; so does a tax key
        // deleted earlier, which nothing shows any more.
        Db::Transaction t;
        const QVariant code = Db::Scalar(QStringLiteral("Select GYD_DH From 设置管理处 Where GYD_ID=?"), {id});
        gone = Db::Exec(QStringLiteral("delete From 设置管理处 Where GYD_ID=?"), {id}) == 0;
        if (!gone && code.isValid() && !code.isNull())
            places = AfterDelete(Record::Office, code);
        if (places.isEmpty())
            t.commit();
    }
    if (!places.isEmpty()) {
        Say(StillNamedMessage(QStringLiteral("该管理处"), places));
        return;
    }
    if (gone)
        return officeGone(OfficeGone);
    if (Grid6->Rows() > 2) {
        Grid6->RemoveItem(row);
        for (int r = 1; r < Grid6->Rows(); ++r)
            Grid6->setTextMatrix(r, 0, QString::number(r));
    } else {
        Grid6->setRows(1);
        Grid6->setRows(2);
    }
    ClearOfficeBoxes();
    Command1->setText(QStringLiteral("新增"));
    shownOfficeId = 0;
    shownOfficeCode.clear();
    setFlagsEnabled(false);
    // Nothing is shown: no row is highlighted.
    clearListChoice();
}

void frm管理处设置::Command3D8_Click()
{
    frmToExcel* excel = frmToExcel::Instance();
    excel->Config(Grid6, QStringLiteral("管理处信息列表"), QStringLiteral("管理处信息列表"));
    excel->ShowWindow();
}

void frm管理处设置::setPickerOpen(bool open)
{
    TreeView1->setVisible(open);
    for (QPushButton* b : {Command1, Command3D20, Command3D22, Command3D8})
        b->setEnabled(!open);
}

void frm管理处设置::Command5_Click()
{
    if (TreeView1->isVisible()) {
        setPickerOpen(false);
        return;
    }
    // Just under the department box.
    const QPoint at = Text9[6]->mapTo(this, QPoint(0, Text9[6]->height()));
    TreeView1->move(at);
    setPickerOpen(true);
    TreeView1->raise();
    // The department of the box is built where it still waits, and shown.
    if (Node* n = departments.DepartmentNodeOfText(TreeView1, BoxText(6))) {
        TreeView1->setSelectedItem(n);
        TreeView1->scrollToItem(n);
        TreeView1->setFocus();
    }
}

void frm管理处设置::TreeView1_DblClick()
{
    // Without a chosen node the box keeps its department.
    if (TreeView1->Count() > 0 && TreeView1->SelectedItem()) {
        setBoxText(6, QString());
        setBoxText(6, TreeView::NodeText(TreeView1->SelectedItem()));
    }
    setPickerOpen(false);
}

void frm管理处设置::Check1_Click()
{
    if (shownOfficeId == 0)
        return;
    const int locked = Check1->checkState() == Qt::Checked ? 1 : 0;
    bool gone = false;
    {
        // A lock row only for an office still stored, else a later office of the code would inherit it.
        Db::Transaction t;
        gone = !Db::Exists(QStringLiteral("Select GYD_ID From 设置管理处 Where GYD_ID=?"), {shownOfficeId});
        if (!gone) {
            const auto update = [&] {
                return Db::Exec(QStringLiteral(" Update 房产信息编辑设定 Set 锁定 = ?, CzyDH = ?, UpdateDate =? Where ID = ?"),
                                {locked, StampOperator(), StampDate(), LockRowId}) > 0;
            };
            // The row may have come or gone at another console since the office was shown.
            if (!(LockRowId != 0 && update()) && !(锁定设置查找(shownOfficeCode) && update())) {
                const QVariant now = StampDate();
                LockRowId = int(Db::Insert(QStringLiteral("Insert Into 房产信息编辑设定(管理处, 锁定, 日期, 设置人, CzyDH, UpdateDate)"
                                                          " Values(?, ?, ?, ?, ?, ?)"),
                                           {shownOfficeCode, locked, now, CurrentUser.UserName, StampOperator(), now},
                                           QStringLiteral("ID")));
            }
        }
        t.commit();
    }
    if (gone)
        officeGone(OfficeGone);
}

bool frm管理处设置::锁定设置查找(const QString& code)
{
    const QVariant id = Db::Scalar(QStringLiteral("SELECT ID From 房产信息编辑设定 Where 管理处 = ?"), {code});
    LockRowId = id.isValid() && !id.isNull() ? id.toInt() : 0;
    return LockRowId != 0;
}

void frm管理处设置::Check2_Click()
{
    if (shownOfficeId == 0)
        return;
    if (!EnsureConnection())
        return;
    if (Db::Exec(QStringLiteral("Update 设置管理处 Set 接口调用 = ? Where GYD_ID = ?"),
                 {Check2->isChecked() ? 1 : 0, shownOfficeId}) == 0)
        officeGone(OfficeGone);
}
