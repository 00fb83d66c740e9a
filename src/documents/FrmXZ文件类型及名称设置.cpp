#include "documents/FrmXZ文件类型及名称设置.h"
#include "common/StoredReferences.h"

#include "common/GridColumns.h"
#include "common/References.h"
#include "common/RecordStamp.h"
#include "common/StepNumbering.h"
#include "documents/DocumentHubChildren.h"
#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/input/KeyFilter.h"
#include "platform/dialogs/Messages.h"
#include "platform/program/Shell.h"
#include "platform/widgets/Twips.h"
#include "platform/core/WorkingFiles.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/Values.h"
#include "shell/ModuleProcedures.h"

#include <QDate>
#include <QDir>
#include <QSignalBlocker>
#include <QStyle>

namespace {
// Columns of the three grids; the last one of each holds the record's ID.
constexpr int TypeIdCol = 3;
constexpr int NameNumberCol = 1, NameNameCol = 2, NameKindCol = 3, NameRoutingCol = 4, NameApprovalCol = 5, NameIdCol = 6;
constexpr int AttNumberCol = 1, AttTitleCol = 2, AttTypeCol = 3, AttIdCol = 4;

// The serial number of a document number has one to ten digits.
constexpr int SerialDigitsMax = 10;
QString SerialDigitsRefusal()
{
    return QStringLiteral("流水号位数只能输入1到10个数字，几个数字就是几位流水号（如000000为6位）");
}

const QString TypeFormat = QStringLiteral("^序  |<类型编号       |<文件类型                 |");
const QString NameFormat = QStringLiteral(
    "<序   |<文件编号                |<文件名称                                              |<通知/公告|<流程类型|<审批文件|");
const QString AttachmentFormat =
    QStringLiteral("<序 |<文件编号          |<附件文件名称                                   |<附件文件类型       |");

const QString NameColumns =
    QStringLiteral("SELECT ID, 文件编号, 文件名称, 文件类型, 流程类型, 是否公告, 是否通知, 审批文件, 公用");
// Their positions.
enum NameField { FId, FNumber, FName, FType, FRouting, FNotice, FCircular, FApproval, FPublic };
const QString RuleColumns = QStringLiteral(
    "SELECT UniqueID, 编号, 名称, 文头, 是否部门简称, 是否含年, 是否含月, 是否含日, 间隔符, 流水号位数, 备注, 能否设置日期, "
    "czydh, updatedate");
const QString CustomDocumentCode = QStringLiteral("自定义文件");

// Validation messages of the types and names: OK, no icon, the program's title.
void Say(const QString& text) { MsgBox(text, vb::vbOKOnly); }
// The attachment pane's messages and errors: information icon, the program's title.
void Tell(const QString& text) { MsgBox(text, vb::vbInformation, ProgramTitle()); }
bool GuardAttachment(const std::function<void()>& body) { return Guard(body, ErrorWording::TextOnly, ProgramTitle()); }

// Flags read as true only when stored true.
bool Flag(const Db::Row& r, const QString& column) { return !Db::IsNull(r, column) && r.value(column).toInt() != 0; }

bool Flag(const Db::Row& r, int field) { return !r.isNull(field) && r.value(field).toInt() != 0; }
QString Text(const Db::Row& r, int field) { return r.isNull(field) ? QString() : r.value(field).toString(); }

QString KindCell(const Db::Row& r)
{
    if (Flag(r, FNotice))
        return QStringLiteral("公告");
    if (Flag(r, FCircular))
        return QStringLiteral("通知");
    return QString();
}

// The cells of a name row from a row of NameColumns (the ID cell and row data aside).
void WriteNameCells(FlexGrid* grid, int row, const Db::Row& r)
{
    grid->setTextMatrix(row, NameNumberCol, Text(r, FNumber));
    grid->setTextMatrix(row, NameNameCol, Text(r, FName));
    grid->setTextMatrix(row, NameKindCol, KindCell(r));
    grid->setTextMatrix(row, NameRoutingCol, Text(r, FRouting));
    grid->setTextMatrix(row, NameApprovalCol, Flag(r, FApproval) ? QStringLiteral("是") : QStringLiteral("否"));
}

using twips::Named;
using twips::Placed;

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, double l, double t, double w, double h)
{
    return Placed(new QPushButton(caption, parent), name, l, t, w, h);
}
QLabel* LabelAt(QWidget* parent, const QString& name, const QString& text, double l, double t, double w)
{
    return Placed(new QLabel(text, parent), name, l, t, w, 255);
}
QLineEdit* Box(QWidget* parent, const char* name, double l, double t, double w)
{
    return Placed(new QLineEdit(parent), name, l, t, w, 315);
}
QCheckBox* CheckAt(QWidget* parent, const char* name, const QString& caption, double l, double t, double w)
{
    return Placed(new QCheckBox(caption, parent), name, l, t, w, 285);
}

// Shows the grid again however its fill ends.
struct HiddenWhileFilled {
    QWidget* w;
    explicit HiddenWhileFilled(QWidget* widget) : w(widget) { w->setVisible(false); }
    ~HiddenWhileFilled() { w->setVisible(true); }
};
}  // namespace

FrmXZ文件类型及名称设置::FrmXZ文件类型及名称设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("文件类型及名称设置"));
    // Tall enough for the 退出 button between the frames and the status bar.
    setTwipsSize(13110, 9570);
    setFixedBorder();
    setFont(QFont(QStringLiteral("微软雅黑"), 9));

    // Types.
    Frame1[0] = Placed(new QGroupBox(QStringLiteral("文件类型设置"), this), "Frame1(0)", 120, 60, 4215, 8250);
    MSFlexGrid1 = Placed(new FlexGrid(Frame1[0]), "MSFlexGrid1", 120, 300, 3975, 5640);
    Label1[0] = LabelAt(Frame1[0], QStringLiteral("Label1(0)"), QStringLiteral("文件类型编号"), 120, 6150, 1170);
    Text1 = Box(Frame1[0], "Text1", 1320, 6090, 2775);
    Label1[2] = LabelAt(Frame1[0], QStringLiteral("Label1(2)"), QStringLiteral("文件类型"), 120, 6570, 1170);
    Text2 = Box(Frame1[0], "Text2", 1320, 6510, 2775);
    Check5 = CheckAt(Frame1[0], "Check5", QStringLiteral("允许有自定义文件"), 120, 6990, 2400);
    Command1 = Button(Frame1[0], "Command1", QStringLiteral("新增"), 120, 7560, 1215, 420);
    Command2 = Button(Frame1[0], "Command2", QStringLiteral("确定"), 1500, 7560, 1215, 420);
    Command3 = Button(Frame1[0], "Command3", QStringLiteral("删除"), 2880, 7560, 1215, 420);

    // Names.
    Frame1[1] = Placed(new QGroupBox(QStringLiteral("文件名称"), this), "Frame1(1)", 4440, 60, 8550, 5130);
    Frame1[1]->setEnabled(false);
    MSFlexGrid2 = Placed(new FlexGrid(Frame1[1]), "MSFlexGrid2", 120, 300, 8310, 2220);
    Label1[1] = LabelAt(Frame1[1], QStringLiteral("Label1(1)"), QStringLiteral("文件编号"), 120, 2640, 855);
    Text3 = Box(Frame1[1], "Text3", 1000, 2580, 1860);
    Label1[3] = LabelAt(Frame1[1], QStringLiteral("Label1(3)"), QStringLiteral("文件名称"), 3000, 2640, 855);
    Text4 = Box(Frame1[1], "Text4", 3880, 2580, 4550);
    Check1 = CheckAt(Frame1[1], "Check1", QStringLiteral("审批文件"), 120, 3150, 1200);
    Frame3 = Placed(new QGroupBox(QStringLiteral("文件属性"), Frame1[1]), "Frame3", 1380, 2970, 3180, 660);
    Option2[0] = Placed(new QRadioButton(QStringLiteral("公告"), Frame3), "Option2(0)", 120, 270, 900, 285);
    Option2[1] = Placed(new QRadioButton(QStringLiteral("通知"), Frame3), "Option2(1)", 1100, 270, 900, 285);
    Option2[2] = Placed(new QRadioButton(QStringLiteral("均不是"), Frame3), "Option2(2)", 2080, 270, 1000, 285);
    Option2[2]->setChecked(true);
    MakeRadioGroup(Option2);
    Frame2 = Placed(new QGroupBox(QStringLiteral("流程类型/适用范围"), Frame1[1]), "Frame2", 4680, 2970, 3750, 1110);
    Option1[0] = Placed(new QRadioButton(QStringLiteral("多级流程"), Frame2), "Option1(0)", 120, 270, 1200, 285);
    Option1[1] = Placed(new QRadioButton(QStringLiteral("单级流程"), Frame2), "Option1(1)", 1320, 270, 1200, 285);
    Option1[0]->setChecked(true);
    MakeRadioGroup(Option1);
    Check6 = CheckAt(Frame2, "Check6", QStringLiteral("公用文件"), 2520, 270, 1140);
    Check6->setChecked(true);
    Command7 = Button(Frame2, "Command7", QStringLiteral("流程设置"), 120, 630, 1215, 375);
    Command15 = Button(Frame2, "Command15", QStringLiteral("使用部门"), 1440, 630, 1215, 375);
    Frame2->setEnabled(false);

    Label1[4] = LabelAt(Frame1[1], QStringLiteral("Label1(4)"), QStringLiteral("文号组成：文头"), 120, 4260, 1350);
    Text7 = Box(Frame1[1], "Text7", 1480, 4200, 1320);
    Check2 = CheckAt(Frame1[1], "Check2", QStringLiteral("年"), 2900, 4230, 600);
    Check3 = CheckAt(Frame1[1], "Check3", QStringLiteral("月"), 3520, 4230, 600);
    Check4 = CheckAt(Frame1[1], "Check4", QStringLiteral("部门简称"), 4140, 4230, 1140);
    Label1[5] = LabelAt(Frame1[1], QStringLiteral("Label1(5)"), QStringLiteral("流水号位数"), 5340, 4260, 1000);
    Text8 = Box(Frame1[1], "Text8", 6360, 4200, 1200);
    Text8->setText(QStringLiteral("000000"));
    // The serial number's digits, one character each ("000000": six): digits only, at most
    // ten; a key beyond the tenth is refused as a paste of eleven is, never cut silently.
    Text8->setMaxLength(SerialDigitsMax);
    AddTextRule(Text8, [this](QChar ch) {
        ch = HalfWidth(ch);
        const int after = int(Text8->text().size() - Text8->selectedText().size()) + 1;
        if (ch.isDigit() && ch.unicode() < 0x80 && after <= SerialDigitsMax)
            return ch;
        MsgBox(SerialDigitsRefusal());
        return QChar();
    });
    TakeTextWhole(Text8, {{}, [] { return SerialDigitsRefusal(); }, {}});

    Command12 = Button(Frame1[1], "Command12", QStringLiteral("用印设置"), 120, 4620, 1215, 375);
    Command13 = Button(Frame1[1], "Command13", QStringLiteral("文档模板"), 1440, 4620, 1215, 375);
    Command6 = Button(Frame1[1], "Command6", QStringLiteral("新增"), 4500, 4620, 1215, 375);
    Command5 = Button(Frame1[1], "Command5", QStringLiteral("确定"), 5820, 4620, 1215, 375);
    Command4 = Button(Frame1[1], "Command4", QStringLiteral("删除"), 7140, 4620, 1215, 375);

    // Attachment templates.
    Frame4 = Placed(new QGroupBox(QStringLiteral("文件附件设置"), this), "Frame4", 4440, 5250, 8550, 3060);
    MSFlexGrid3 = Placed(new FlexGrid(Frame4), "MSFlexGrid3", 120, 300, 8310, 1440);
    Label4 = LabelAt(Frame4, QStringLiteral("Label4"), QStringLiteral("附件文件名称"), 120, 1890, 1170);
    Text6 = Box(Frame4, "Text6", 1320, 1830, 3300);
    Label3 = LabelAt(Frame4, QStringLiteral("Label3"), QStringLiteral("附件文件类型"), 4800, 1890, 1170);
    Combo1 = Placed(new QComboBox(Frame4), "Combo1", 6000, 1830, 2430, 315);
    MakeEditableCombo(Combo1);
    Combo1->addItems({QStringLiteral("txt"), QStringLiteral("doc"), QStringLiteral("xls"), QStringLiteral("bmp"),
                      QStringLiteral("jpg"), QStringLiteral("gif")});
    Combo1->setCurrentIndex(-1);
    Combo1->clearEditText();
    // Each box takes no more than its column holds.
    LimitToColumn(Text1, QStringLiteral("XZ文件类型"), QStringLiteral("类型编号"));
    TakesValue(Text1, ValueKind::Code);
    LimitToColumn(Text2, QStringLiteral("XZ文件类型"), QStringLiteral("类型名称"));
    LimitToColumn(Text3, QStringLiteral("XZ文件名称"), QStringLiteral("文件编号"));
    TakesValue(Text3, ValueKind::Code);
    LimitToColumn(Text4, QStringLiteral("XZ文件名称"), QStringLiteral("文件名称"));
    LimitToColumn(Text7, QStringLiteral("编码规则"), QStringLiteral("文头"));
    LimitToColumn(Text6, QStringLiteral("XZ文件附件模板"), QStringLiteral("模板标题"));
    LimitToColumn(Combo1, QStringLiteral("XZ文件附件模板"), QStringLiteral("模板文件类型"));
    Label2 = LabelAt(Frame4, QStringLiteral("Label2"), QStringLiteral("附件范文文件路径"), 120, 2310, 1500);
    Text5 = Box(Frame4, "Text5", 1640, 2250, 6420);
    cmdBrowser = Button(Frame4, "cmdBrowser", QString(), 8100, 2250, 330, 315);
    cmdBrowser->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    Command11 = Button(Frame4, "Command11", QStringLiteral("新增"), 3180, 2640, 1215, 360);
    Command10 = Button(Frame4, "Command10", QStringLiteral("上传"), 4500, 2640, 1215, 360);
    Command9 = Button(Frame4, "Command9", QStringLiteral("删除"), 5820, 2640, 1215, 360);
    Command14 = Button(Frame4, "Command14", QStringLiteral("查看"), 7140, 2640, 1215, 360);

    Command8 = Button(this, "Command8", QStringLiteral("退出"), 11640, 8370, 1215, 375);

    StatusBar1 = Named(new StatusBar(this), "StatusBar1");
    StatusBar1->setPanels({0, 900, 1500});
    StatusBar1->setPanelText(2, QStringLiteral("INS"));

    for (QPushButton* b : {Command4, Command5, Command6, Command7, Command12, Command13, Command15, Command9, Command10, Command14})
        b->setEnabled(false);

    auto on = [this](QPushButton* b, void (FrmXZ文件类型及名称设置::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { Guard([&] { (this->*handler)(); }); });
    };
    auto onAttachment = [this](QPushButton* b, void (FrmXZ文件类型及名称设置::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { GuardAttachment([&] { (this->*handler)(); }); });
    };
    on(Command1, &FrmXZ文件类型及名称设置::NewDocumentType);
    on(Command2, &FrmXZ文件类型及名称设置::SaveDocumentType);
    on(Command3, &FrmXZ文件类型及名称设置::DeleteDocumentType);
    on(Command6, &FrmXZ文件类型及名称设置::NewDocumentName);
    on(Command5, &FrmXZ文件类型及名称设置::SaveDocumentName);
    on(Command4, &FrmXZ文件类型及名称设置::DeleteDocumentName);
    on(Command7, &FrmXZ文件类型及名称设置::OpenRouteWindow);
    on(Command15, &FrmXZ文件类型及名称设置::OpenUsingDepartmentsWindow);
    on(Command12, &FrmXZ文件类型及名称设置::OpenSealUseWindow);
    on(Command13, &FrmXZ文件类型及名称设置::OpenPageTemplateWindow);
    onAttachment(Command11, &FrmXZ文件类型及名称设置::NewAttachmentTemplate);
    onAttachment(cmdBrowser, &FrmXZ文件类型及名称设置::BrowseAttachmentFile);
    onAttachment(Command10, &FrmXZ文件类型及名称设置::UploadAttachmentTemplate);
    onAttachment(Command14, &FrmXZ文件类型及名称设置::ViewAttachmentTemplate);
    onAttachment(Command9, &FrmXZ文件类型及名称设置::DeleteAttachmentTemplate);
    connect(Command8, &QPushButton::clicked, this, [this] { Unload(); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guard([&] { ShowDocumentType(); }); });
    connect(MSFlexGrid2, &FlexGrid::Click, this, [this] { Guard([&] { ShowDocumentName(); }); });
    connect(MSFlexGrid3, &FlexGrid::Click, this, [this] { GuardAttachment([&] { ShowAttachmentTemplate(); }); });

    // Only the user's own click writes or asks; what the window sets itself only shows.
    connect(Check5, &QCheckBox::clicked, this, [this] { Guard([&] { SetCustomDocumentSwitch(); }); });
    connect(Check6, &QCheckBox::toggled, this, [this](bool on) { Command15->setEnabled(!on); });
    connect(Check6, &QCheckBox::clicked, this, [this] { Guard([&] { SetPublicFlag(); }); });
    for (int i = 0; i < 2; ++i)
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] {
            if (i == routingChoice_)
                return;
            routingChoice_ = i;
            Guard([&] { ChangeRoutingMode(i); });
        });
}

void FrmXZ文件类型及名称设置::prepareGrid(FlexGrid* grid)
{
    grid->setRows(1);
    grid->setColWidth(grid->Cols() - 1, 0);
}

void FrmXZ文件类型及名称设置::Form_Load()
{
    Guard([&] {
        CenterInMdi(this);
        StatusBar1->ShowClock(3, 0);
        const QString formats[] = {TypeFormat, NameFormat, AttachmentFormat};
        FlexGrid* grids[] = {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3};
        for (int g = 0; g < 3; ++g) {
            grids[g]->setFixedRows(1);
            grids[g]->setFixedCols(1);
            grids[g]->setFormatString(formats[g]);
            for (int c = 0; c < grids[g]->Cols(); ++c)
                grids[g]->setFixedAlignment(c, FlexGrid::flexAlignCenterCenter);
            grids[g]->setSelectionByRow(true);
            prepareGrid(grids[g]);
            // The padded number and name columns leave every column in view.
            grids[g]->FitColumns({1, 2});
        }

        const QVector<Db::Row> types =
            Db::Query(QStringLiteral("SELECT ID, 类型编号, 类型名称") + QStringLiteral(" From XZ文件类型")
                      + QStringLiteral(" ORDER BY 类型编号"));
        {
            HiddenWhileFilled hidden(MSFlexGrid1);
            MSFlexGrid1->setRows(1 + int(types.size()));
            for (int i = 0; i < types.size(); ++i) {
                const int row = i + 1;
                MSFlexGrid1->setTextMatrix(row, 0, QString::number(row));
                MSFlexGrid1->setTextMatrix(row, 1, Db::Text(types[i], QStringLiteral("类型编号")));
                MSFlexGrid1->setTextMatrix(row, 2, Db::Text(types[i], QStringLiteral("类型名称")));
                MSFlexGrid1->setTextMatrix(row, TypeIdCol, Db::Text(types[i], QStringLiteral("ID")));
            }
        }

        // New-type mode: no type is shown and the name pane waits for one.
        Command1->setText(QStringLiteral("取消"));
        Command3->setEnabled(false);

        // The box shows the switch; only the user's click on it stores it.
        const QVector<Db::Row> setting =
            Db::Query(QStringLiteral("SELECT ID, Code, Value") + QStringLiteral(" From SystemSetup")
                          + QStringLiteral(" WHERE     (Code = ?)"),
                      {CustomDocumentCode});
        Check5->setChecked(setting.isEmpty() || Db::Text(setting.first(), QStringLiteral("Value")) == QStringLiteral("是"));
    });
}

// ---- Types ----

int FrmXZ文件类型及名称设置::rowOfId(FlexGrid* grid, int idCol, qint64 id) const
{
    return grid->RowWithId(idCol, id);
}

void FrmXZ文件类型及名称设置::clearNameBoxes()
{
    Text3->clear();
    Text4->clear();
}

void FrmXZ文件类型及名称设置::clearNamePart(bool keepRule)
{
    // Every box of the name part, back to what a fresh window shows: no name shows half.
    clearNameBoxes();
    Check1->setChecked(false);
    Option2[2]->setChecked(true);
    setRoutingChoice(0);
    Check6->setChecked(true);
    // A new name starts with the number rule shown, as its own to keep or change.
    if (keepRule)
        return;
    Text7->clear();
    Text8->setText(QStringLiteral("000000"));
    for (QCheckBox* c : {Check2, Check3, Check4})
        c->setChecked(false);
}

void FrmXZ文件类型及名称设置::resetAttachmentPane()
{
    Text5->clear();
    Text6->clear();
    Combo1->setCurrentIndex(-1);
    Combo1->clearEditText();
    MSFlexGrid3->setRows(1);
    chosenAttachmentId_ = 0;
}

void FrmXZ文件类型及名称设置::ShowDocumentType()
{
    // The type's names are read before anything changes: a read that fails leaves the
    // window on the type it showed, its highlight back on it.
    QVector<Db::Row> names;
    if (MSFlexGrid1->Rows() > 1 && MSFlexGrid1->Row() >= 1) {
        try {
            names = readNames(MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), 1));
        } catch (...) {
            if (!highlightShown(MSFlexGrid1, TypeIdCol, shownTypeId_)) {
                // No type left shown (it was just deleted): no names of it stay listed.
                MSFlexGrid2->setRows(1);
                clearNamePart();
                resetAttachmentPane();
                shownNameId_ = 0;
                Frame2->setEnabled(false);
            }
            throw;
        }
    }
    for (QPushButton* b : {Command4, Command5, Command6, Command7, Command12, Command13, Command9, Command10, Command14})
        b->setEnabled(false);
    Command11->setText(QStringLiteral("新增"));
    clearNamePart();
    resetAttachmentPane();
    Frame2->setEnabled(false);
    shownNameId_ = 0;

    const int row = MSFlexGrid1->Row();
    if (MSFlexGrid1->Rows() <= 1 || row < 1) {
        // No type to show: the type pane takes a new type and the name pane waits.
        shownTypeId_ = 0;
        Command1->setText(QStringLiteral("取消"));
        Command3->setEnabled(false);
        MSFlexGrid2->setRows(1);
        Frame1[1]->setEnabled(false);
        return;
    }

    Text1->setText(MSFlexGrid1->TextMatrix(row, 1));
    Text2->setText(MSFlexGrid1->TextMatrix(row, 2));
    MSFlexGrid1->selectRow(row);
    shownTypeId_ = MSFlexGrid1->TextMatrix(row, TypeIdCol).toLongLong();
    Command3->setEnabled(true);
    Command1->setText(QStringLiteral("新增"));
    // A row reached by the keys leaves the focus in the grid, so the keys go on moving.
    if (!MSFlexGrid1->ClickByKeys())
        Text1->setFocus();
    Frame1[1]->setEnabled(true);

    ShouDataToMsflexgrid2(names);
    Command5->setEnabled(true);
    Command6->setEnabled(true);
}

QVector<Db::Row> FrmXZ文件类型及名称设置::readNames(const QString& typeCode) const
{
    return Db::Query(NameColumns + QStringLiteral(" From XZ文件名称") + QStringLiteral(" WHERE     (文件类型 = ?)")
                         + QStringLiteral(" Order By 文件编号"),
                     {typeCode});
}

bool FrmXZ文件类型及名称设置::highlightShown(FlexGrid* grid, int idCol, qint64 id)
{
    const int row = rowOfId(grid, idCol, id);
    if (row > 0) {
        grid->selectRow(row);
        return true;
    }
    grid->clearSelection();
    grid->setCurrentCell(-1, -1);
    return false;
}

void FrmXZ文件类型及名称设置::ShouDataToMsflexgrid2(const QVector<Db::Row>& names)
{
    // The grid repaints once, after the fill.
    MSFlexGrid2->setRows(1 + int(names.size()));
    MSFlexGrid2->setColWidth(NameIdCol, 0);
    for (int i = 0; i < names.size(); ++i) {
        const Db::Row& r = names[i];
        const int row = i + 1;
        MSFlexGrid2->setTextMatrix(row, 0, QString::number(row));
        WriteNameCells(MSFlexGrid2, row, r);
        MSFlexGrid2->setTextMatrix(row, NameIdCol, Text(r, FId));
        setNameRowData(row, Flag(r, FPublic) ? 1 : 0);
    }
    if (names.isEmpty()) {
        Command6->setText(QStringLiteral("取消"));
        Text3->setReadOnly(false);
    } else {
        Command6->setText(QStringLiteral("新增"));
        Text3->setReadOnly(true);
    }
}

void FrmXZ文件类型及名称设置::NewDocumentType()
{
    if (Command1->text() != QStringLiteral("取消")) {
        Command1->setText(QStringLiteral("取消"));
        Command3->setEnabled(false);
        Text1->clear();
        Text2->clear();
        Frame2->setEnabled(false);
        // The last type's names stay listed, but a name saved or deleted now would go to a
        // type the boxes no longer show.
        Frame1[1]->setEnabled(false);
        Text1->setFocus();
        return;
    }
    ShowDocumentType();
}

void FrmXZ文件类型及名称设置::SaveDocumentType()
{
    if (Text1->text().trimmed().isEmpty()) {
        Refuse(Text1, QStringLiteral("请输入类型编号"));
        return;
    }
    if (Text2->text().trimmed().isEmpty()) {
        Refuse(Text2, QStringLiteral("请输入类型名称"));
        return;
    }
    const bool adding = Command1->text() == QStringLiteral("取消");
    // The shown type's code as stored while the box still shows it; a typed one as the user means it.
    const int shownRow = adding ? -1 : rowOfId(MSFlexGrid1, TypeIdCol, shownTypeId_);
    const QString code = CodeToSave(Text1->text(), shownRow >= 0 ? MSFlexGrid1->TextMatrix(shownRow, 1) : QString());
    const QString name = TrimName(Text2->text());

    int row = -1;
    qint64 id = 0;
    // Names know their type by its code: one type per code, on a change as on an add
    // (a type keeping its own code is no clash).
    if (KeyTaken(QStringLiteral("XZ文件类型"), QStringLiteral("类型编号"), code, adding ? QVariant() : QVariant(shownTypeId_))) {
        Refuse(Text1, code + QStringLiteral("类型编号已经存在，请输入新的类型编号"));
        return;
    }
    if (!adding) {
        row = rowOfId(MSFlexGrid1, TypeIdCol, shownTypeId_);
        if (row < 0)
            return;
        id = shownTypeId_;
    }
    try {
        if (adding) {
            id = Db::Insert(QStringLiteral("INSERT INTO XZ文件类型 (类型编号, 类型名称) VALUES (?, ?)"), {code, name},
                            QStringLiteral("ID"));
        } else {
            // Names know their type by its code: a type still named keeps its code, or its
            // names would be left under a code no type has (and taken over by the next type
            // saved with it). Checked with the change, so no name stored meanwhile is lost.
            QStringList places;
            int changed = 0;
            {
                Db::Transaction t;
                // As stored: another program may have written it in a form the console would not.
                const QVariant was = Db::Scalar(QStringLiteral("SELECT 类型编号 FROM XZ文件类型 WHERE ID = ?"), {id});
                changed = Db::Exec(QStringLiteral("UPDATE XZ文件类型 SET 类型编号 = ?, 类型名称 = ? WHERE ID = ?"),
                                   {code, name, id});
                if (changed > 0)
                    places = AfterRecode(Record::DocumentType, was, code);
                if (places.isEmpty())
                    t.commit();
            }
            if (!places.isEmpty()) {
                Refuse(Text1, StillNamedMessage(QStringLiteral("该文件类型"), places, QStringLiteral("修改类型编号")));
                return;
            }
            if (changed == 0) {
                Say(QStringLiteral("该文件类型已被删除，未作修改"));
                return;
            }
        }
    } catch (const AppError& e) {
        // Another console stored the code between the check and the write; the boxes keep
        // what was typed.
        if (!Db::IsDuplicateKey(e))
            throw;
        Refuse(Text1, code + QStringLiteral("类型编号已经存在，请输入新的类型编号"));
        return;
    }
    if (adding) {
        // The row appears once the type is stored.
        row = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(row + 1);
        MSFlexGrid1->setTextMatrix(row, 0, QString::number(row));
    }
    // The type stands once written: a row that cannot be read back shows what was written.
    QVector<Db::Row> stored;
    try {
        stored = Db::Query(QStringLiteral("SELECT ID, 类型编号, 类型名称 From XZ文件类型 Where ID=?"), {id});
    } catch (const AppError&) {
        MSFlexGrid1->setTextMatrix(row, 1, code);
        MSFlexGrid1->setTextMatrix(row, 2, name);
    }
    if (!stored.isEmpty()) {
        MSFlexGrid1->setTextMatrix(row, 1, Db::Text(stored.first(), QStringLiteral("类型编号")));
        MSFlexGrid1->setTextMatrix(row, 2, Db::Text(stored.first(), QStringLiteral("类型名称")));
    }
    MSFlexGrid1->setTextMatrix(row, TypeIdCol, QString::number(id));
    MSFlexGrid1->setRow(row);
    // The saved type is the one shown, also when its names cannot be read: a new type shows
    // no names of the type shown before, and the window leaves its add mode.
    if (adding) {
        MSFlexGrid2->setRows(1);
        clearNamePart();
        resetAttachmentPane();
        shownNameId_ = 0;
        Frame1[1]->setEnabled(false);
    }
    shownTypeId_ = id;
    Text1->setText(MSFlexGrid1->TextMatrix(row, 1));
    Text2->setText(MSFlexGrid1->TextMatrix(row, 2));
    Command1->setText(QStringLiteral("新增"));
    Command3->setEnabled(true);
    MSFlexGrid1->selectRow(row);
    ShowDocumentType();
}

void FrmXZ文件类型及名称设置::DeleteDocumentType()
{
    const int row = rowOfId(MSFlexGrid1, TypeIdCol, shownTypeId_);
    if (row < 0 || Command1->text() == QStringLiteral("取消"))
        return;
    // Names keep naming their type by its code, and a type added later under that code
    // would take them over: a type with names stays. Checked with the delete, so no name
    // stored meanwhile is left without its type.
    const QString code = MSFlexGrid1->TextMatrix(row, 1);
    const Outcome out = DeleteRecord(Record::DocumentType, {code}, [&] {
        return Db::Exec(QStringLiteral("DELETE FROM XZ文件类型 WHERE ID = ?"), {shownTypeId_});
    });
    const QStringList& places = out.places;
    const int deleted = out.rows;
    if (!places.isEmpty()) {
        Say(StillNamedMessage(QStringLiteral("该文件类型"), places));
        return;
    }
    if (deleted == 0)
        Say(QStringLiteral("该文件类型已被删除"));
    // Deleted without a question, so nothing is chosen after it: a second press of 删除
    // finds it disabled instead of taking the neighbour nobody chose.
    if (MSFlexGrid1->Rows() < 3)
        MSFlexGrid1->setRows(1);
    else
        MSFlexGrid1->RemoveItem(row);
    Text1->clear();
    Text2->clear();
    shownTypeId_ = 0;
    ShowDocumentType();
}

// ---- Names ----

int FrmXZ文件类型及名称设置::NameRowData(int row) const { return MSFlexGrid2->RowData(row).toInt(); }

void FrmXZ文件类型及名称设置::setNameRowData(int row, int value) { MSFlexGrid2->setRowData(row, value); }

bool FrmXZ文件类型及名称设置::newNameMode() const { return Command6->text() == QStringLiteral("取消"); }

// A stored name's number box is locked: the number is the one stored, whatever the box may
// show (a blank before it included: " D01" is another name than "D01"); trailing blanks aside,
// as the databases compare.
QString FrmXZ文件类型及名称设置::shownNumber() const
{
    const int row = newNameMode() ? -1 : rowOfId(MSFlexGrid2, NameIdCol, shownNameId_);
    return row < 0 ? TrimCode(Text3->text()) : AsCompared(MSFlexGrid2->TextMatrix(row, NameNumberCol));
}

void FrmXZ文件类型及名称设置::setRoutingChoice(int index)
{
    Option1[index]->setChecked(true);
    routingChoice_ = index;
}

void FrmXZ文件类型及名称设置::ShowDocumentName()
{
    const int row = MSFlexGrid2->Row();
    if (MSFlexGrid2->Rows() <= 1 || row < 1)
        return;
    // The name's templates and number rule are read before anything changes: a read that
    // fails leaves the window on the name it showed, its highlight back on it, so no name
    // is saved with another's rule.
    const QString number = AsCompared(MSFlexGrid2->TextMatrix(row, NameNumberCol));
    QVector<Db::Row> templates, rules;
    bool read = false;
    try {
        read = GuardAttachment([&] { templates = readAttachmentTemplates(MSFlexGrid2->TextMatrix(row, NameNumberCol)); });
        if (read)
            rules = readNumberRule(MSFlexGrid2->TextMatrix(row, NameNameCol), number);
    } catch (...) {
        highlightShown(MSFlexGrid2, NameIdCol, shownNameId_);
        throw;
    }
    if (!read) {
        highlightShown(MSFlexGrid2, NameIdCol, shownNameId_);
        return;
    }
    shownNameId_ = MSFlexGrid2->TextMatrix(row, NameIdCol).toLongLong();
    Text3->setText(MSFlexGrid2->TextMatrix(row, NameNumberCol));
    Text4->setText(MSFlexGrid2->TextMatrix(row, NameNameCol));
    Text3->setReadOnly(true);

    const QString kind = MSFlexGrid2->TextMatrix(row, NameKindCol);
    Option2[kind == QStringLiteral("公告") ? 0 : kind == QStringLiteral("通知") ? 1 : 2]->setChecked(true);
    // Showing a name only shows its routing mode: the question comes from the user's choice.
    setRoutingChoice(MSFlexGrid2->TextMatrix(row, NameRoutingCol) == QStringLiteral("多级") ? 0 : 1);
    Check1->setChecked(MSFlexGrid2->TextMatrix(row, NameApprovalCol) == QStringLiteral("是"));
    Check6->setChecked(NameRowData(row) == 1);

    Command6->setText(QStringLiteral("新增"));
    MSFlexGrid2->selectRow(row);
    if (!MSFlexGrid2->ClickByKeys())
        Text4->setFocus();

    fillAttachmentTemplates(templates);
    文号(rules);

    for (QPushButton* b : {Command4, Command5, Command6, Command7, Command12, Command13})
        b->setEnabled(true);
    Frame2->setEnabled(true);
    Command11->setText(QStringLiteral("新增"));
    for (QPushButton* b : {Command9, Command10, Command14})
        b->setEnabled(false);
}

void FrmXZ文件类型及名称设置::NewDocumentName()
{
    if (newNameMode()) {
        ShowDocumentName();
        return;
    }
    Command6->setText(QStringLiteral("取消"));
    // The page template belongs to a stored name, as the routing and the seal do.
    for (QPushButton* b : {Command4, Command7, Command12, Command13})
        b->setEnabled(false);
    // A new name starts from the defaults, not from the ticks of the name shown before, but
    // with the number rule shown; with none shown the boxes hold the defaults or what the
    // user typed there, and keep it.
    if (shownNameId_ > 0)
        clearNamePart(/*keepRule*/ true);
    else
        Text3->clear();
    Text3->setReadOnly(false);
    Frame2->setEnabled(true);
    Frame3->setEnabled(true);
    resetAttachmentPane();
    // Templates can be stored only under a saved name.
    for (QPushButton* b : {Command9, Command10, Command14})
        b->setEnabled(false);
    Command11->setText(QStringLiteral("新增"));
    shownNameId_ = 0;
    Text3->setFocus();
}

void FrmXZ文件类型及名称设置::SaveDocumentName()
{
    // Neither a new name nor a chosen one: the number box is locked, so say what to do and
    // leave the keys on 新增, which keeps what was typed.
    if (!newNameMode() && rowOfId(MSFlexGrid2, NameIdCol, shownNameId_) < 0) {
        Refuse(Command6, QStringLiteral("请先按“新增”新增文件名称，或在列表中选择要修改的文件名称！"));
        return;
    }
    // A rule has a serial number of one to ten digits.
    if (Text8->text().isEmpty() || !IsDigits(Text8->text()) || Text8->text().size() > SerialDigitsMax) {
        Refuse(Text8, SerialDigitsRefusal());
        return;
    }
    if (Text3->text().trimmed().isEmpty()) {
        Refuse(Text3, QStringLiteral("请输入文件编号"));
        return;
    }
    if (TrimName(Text4->text()).isEmpty()) {
        Refuse(Text4, QStringLiteral("请输入文件名称"));
        return;
    }
    // The name loses the blanks around it, here and in the number rule stored with it.
    Text4->setText(TrimName(Text4->text()));
    const bool adding = newNameMode();
    const QString number = shownNumber();
    const int typeRow = rowOfId(MSFlexGrid1, TypeIdCol, shownTypeId_);
    if (adding) {
        if (typeRow < 0)
            return;  // no type to add it under
    } else if (rowOfId(MSFlexGrid2, NameIdCol, shownNameId_) < 0) {
        return;
    }
    const auto numberTaken = [&] { Refuse(Text3, number + QStringLiteral("编号已经存在，请输入新的文件编号")); };

    const QVariantList values = {Text4->text(),
                                 Option2[0]->isChecked() ? 1 : 0,
                                 Option2[1]->isChecked() ? 1 : 0,
                                 Option1[0]->isChecked() ? QStringLiteral("多级") : QStringLiteral("单级"),
                                 Db::DateValue(QDateTime::currentDateTime()),
                                 Check1->isChecked() ? 1 : 0,
                                 Check6->isChecked() ? 1 : 0};
    // The name and its number rule are stored together or not at all.
    qint64 id = shownNameId_;
    QVector<Db::Row> stored;
    try {
        Db::Transaction transaction;
        // Checked in the transaction that inserts, so no other console adds the number between.
        if (adding && KeyTaken(QStringLiteral("XZ文件名称"), QStringLiteral("文件编号"), number)) {
            numberTaken();
            return;
        }
        // The type deleted at another console since the list was read takes no name.
        if (adding)
            if (const QString lapsed = LapsedRowRefusal(QStringLiteral("XZ文件名称"),
                                                        {{QStringLiteral("文件类型"), MSFlexGrid1->TextMatrix(typeRow, 1)}});
                !lapsed.isEmpty()) {
                Say(lapsed);
                return;
            }
        if (adding) {
            QVariantList params = {number, MSFlexGrid1->TextMatrix(typeRow, 1)};
            params += values;
            id = Db::Insert(QStringLiteral("INSERT INTO XZ文件名称 (文件编号, 文件类型, 文件名称, 是否公告, 是否通知, 流程类型, "
                                           "设置日期, 审批文件, 公用) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            params, QStringLiteral("ID"));
        } else {
            QVariantList params = values;
            params << id;
            if (Db::Exec(QStringLiteral("UPDATE XZ文件名称 SET 文件名称 = ?, 是否公告 = ?, 是否通知 = ?, 流程类型 = ?, 设置日期 = ?, "
                                        "审批文件 = ?, 公用 = ? WHERE ID = ?"),
                         params) == 0) {
                Say(QStringLiteral("该文件名称已被删除，未作修改"));
                return;
            }
        }
        保存文号();
        stored = Db::Query(NameColumns + QStringLiteral(" From XZ文件名称 Where ID=?"), {id});
        transaction.commit();
    } catch (const AppError& e) {
        // The unique key refused the number all the same; the boxes keep what was typed.
        if (!Db::IsDuplicateKey(e))
            throw;
        numberTaken();
        return;
    }

    int row = rowOfId(MSFlexGrid2, NameIdCol, id);
    if (row < 0) {
        // The row appears once the name is stored.
        row = MSFlexGrid2->Rows();
        MSFlexGrid2->setRows(row + 1);
        MSFlexGrid2->setTextMatrix(row, 0, QString::number(row));
    }
    if (!stored.isEmpty())
        WriteNameCells(MSFlexGrid2, row, stored.first());
    MSFlexGrid2->setTextMatrix(row, NameIdCol, QString::number(id));
    setNameRowData(row, Check6->isChecked() ? 1 : 0);
    MSFlexGrid2->setRow(row);
    // The saved name is the one shown, also when its templates or number rule cannot be
    // read: the window leaves its add mode, so another 保存 changes this name.
    shownNameId_ = id;
    Command6->setText(QStringLiteral("新增"));
    Text3->setReadOnly(true);
    MSFlexGrid2->selectRow(row);
    ShowDocumentName();
}

void FrmXZ文件类型及名称设置::DeleteDocumentName()
{
    const int row = rowOfId(MSFlexGrid2, NameIdCol, shownNameId_);
    if (row < 0 || newNameMode())
        return;
    // The settings made for the name name it by its number, and a name added later under
    // that number would take them over: a name still named stays. Its number rules belong
    // to it alone and go with it, in the same transaction.
    const QString number = MSFlexGrid2->TextMatrix(row, NameNumberCol);
    const qint64 id = shownNameId_;
    const Outcome out = DeleteRecord(Record::DocumentName, {number, id},
                                     [&] { return Db::Exec(QStringLiteral("DELETE FROM XZ文件名称 WHERE ID = ?"), {id}); });
    const QStringList& places = out.places;
    const int deleted = out.rows;
    if (!places.isEmpty()) {
        Say(StillNamedMessage(QStringLiteral("该文件名称"), places));
        return;
    }
    if (deleted == 0)
        Say(QStringLiteral("该文件名称已被删除"));
    shownNameId_ = 0;
    clearNamePart();
    // Deleted without a question, so no other name is chosen after it: the type is shown
    // again with no name chosen (or, with none left, ready for a new one), and 删除 waits.
    if (MSFlexGrid2->Rows() < 3)
        MSFlexGrid2->setRows(1);
    else
        MSFlexGrid2->RemoveItem(row);
    ShowDocumentType();
}

void FrmXZ文件类型及名称设置::SetPublicFlag()
{
    Command15->setEnabled(!Check6->isChecked());
    if (newNameMode())
        return;  // SaveDocumentName stores it
    const int row = rowOfId(MSFlexGrid2, NameIdCol, shownNameId_);
    if (row < 0)
        return;
    const int value = Check6->isChecked() ? 1 : 0;
    if (Db::Exec(QStringLiteral("Update XZ文件名称 Set 公用 =? Where ID=?"), {value, shownNameId_}) == 0) {
        // The tick shows nothing stored: it goes back.
        Say(QStringLiteral("该文件名称已被删除，未作修改"));
        QSignalBlocker quiet(Check6);
        Check6->setChecked(value == 0);
        Command15->setEnabled(!Check6->isChecked());
        return;
    }
    setNameRowData(row, value);
}

void FrmXZ文件类型及名称设置::SetCustomDocumentSwitch()
{
    const QString value = Check5->isChecked() ? QStringLiteral("是") : QStringLiteral("否");
    Db::Transaction transaction;
    if (Db::Exec(QStringLiteral("Update SystemSetup Set Value =? Where Code= ?"), {value, CustomDocumentCode}) == 0)
        Db::Exec(QStringLiteral("Insert Into SystemSetup (Code,Value) Values(?,?)"), {CustomDocumentCode, value});
    transaction.commit();
}

// ---- Number rule ----

QVector<Db::Row> FrmXZ文件类型及名称设置::readNumberRule(const QString& name, const QString& number) const
{
    return Db::Query(RuleColumns + QStringLiteral(" From 编码规则") + QStringLiteral(" Where 名称=?")
                         + QStringLiteral(" AND 编号=?") + QStringLiteral(" ORDER BY UniqueID"),
                     {name, number});
}

void FrmXZ文件类型及名称设置::文号(const QVector<Db::Row>& rules)
{
    if (rules.isEmpty()) {
        Text7->clear();
        Text8->setText(QStringLiteral("000000"));
        Check2->setChecked(false);
        Check3->setChecked(false);
        Check4->setChecked(false);
        return;
    }
    const Db::Row& r = rules.first();
    Text7->setText(Db::Text(r, QStringLiteral("文头")));
    Text8->setText(QString(qMax(0, Db::Int(r, QStringLiteral("流水号位数"))), QLatin1Char('0')));
    Check2->setChecked(Flag(r, QStringLiteral("是否含年")));
    Check3->setChecked(Flag(r, QStringLiteral("是否含月")));
    Check4->setChecked(Flag(r, QStringLiteral("是否部门简称")));
}

void FrmXZ文件类型及名称设置::保存文号()
{
    const QString name = Text4->text();
    const QString number = shownNumber();
    const QVariant first = Db::Scalar(QStringLiteral("SELECT min(UniqueID) From 编码规则 Where 名称=? AND 编号=?"), {name, number});
    const QVariantList values = {Text7->text(), int(Text8->text().size()), Check2->isChecked() ? 1 : 0,
                                 Check3->isChecked() ? 1 : 0, Check4->isChecked() ? 1 : 0};
    if (!first.isValid() || first.isNull()) {
        QVariantList params = {number, name};
        params += values;
        Db::Exec(QStringLiteral("INSERT INTO 编码规则 (编号, 名称, 文头, 流水号位数, 是否含年, 是否含月, 是否部门简称) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 params);
    } else {
        QVariantList params = values;
        params << first;
        Db::Exec(QStringLiteral("UPDATE 编码规则 SET 文头 = ?, 流水号位数 = ?, 是否含年 = ?, 是否含月 = ?, 是否部门简称 = ? "
                                "WHERE UniqueID = ?"),
                 params);
    }
}

// ---- Routing mode and the child windows ----

void FrmXZ文件类型及名称设置::markRoutingCell(const QString& number, const QString& kind)
{
    for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
        if (MSFlexGrid2->TextMatrix(r, NameNumberCol).compare(number, Qt::CaseInsensitive) == 0)
            MSFlexGrid2->setTextMatrix(r, NameRoutingCol, kind);
}

void FrmXZ文件类型及名称设置::ChangeRoutingMode(int index)
{
    const QString number = shownNumber();
    const int previous = 1 - index;
    try {
        if (index == 1) {
            const int t = Db::Scalar(QStringLiteral("Select Count(*) AS T From XZ文件默认流转路径设置 WHERE 文件编号 = ? AND 环节序号>0"),
                                     {number})
                              .toInt();
            if (t <= 0)
                return;
            if (AskBeforeLoss(QStringLiteral("已经设置了多级流转的流转环节，是否要改成单级流转？"), vb::vbYesNo) != vb::vbYes) {
                setRoutingChoice(previous);
                return;
            }
            多级改单级();
        } else {
            const int t = Db::Scalar(QStringLiteral("Select Count(*) AS T From XZ文件默认流转路径设置 WHERE 文件编号 = ? AND 环节序号=0"),
                                     {number})
                              .toInt();
            if (t <= 0)
                return;
            if (AskBeforeLoss(QStringLiteral("已经设置了单级流转的流转环节，是否要改成多级流转？"), vb::vbYesNo) != vb::vbYes) {
                setRoutingChoice(previous);
                return;
            }
            单级改多级();
            OpenRouteWindow();
        }
    } catch (...) {
        // Nothing was converted: the choice shows the stored mode again.
        setRoutingChoice(previous);
        throw;
    }
}

void FrmXZ文件类型及名称设置::多级改单级()
{
    const QString number = shownNumber();
    Db::Transaction transaction;
    Db::Exec(QStringLiteral("Update XZ文件名称 Set 流程类型=? Where 文件编号=?"), {QStringLiteral("单级"), number});
    Db::Exec(QStringLiteral("Update XZ文件默认流转路径设置 Set 环节序号=0 Where 文件编号=?"), {number});
    transaction.commit();
    markRoutingCell(number, QStringLiteral("单级"));
}

void FrmXZ文件类型及名称设置::单级改多级()
{
    const QString number = shownNumber();
    Db::Transaction transaction;
    Db::Exec(QStringLiteral("Update XZ文件名称 Set 流程类型=? Where 文件编号=?"), {QStringLiteral("多级"), number});
    // Steps are numbered in the order they were added (a single-level path holds them all
    // on 0), in one statement however long the path.
    StepNumbering(QStringLiteral("XZ文件默认流转路径设置"), QStringLiteral("环节序号")).Renumber(QStringLiteral("文件编号 = ?"), {number});
    transaction.commit();
    markRoutingCell(number, QStringLiteral("多级"));
}

void FrmXZ文件类型及名称设置::OpenRouteWindow()
{
    if (Text3->text().trimmed().isEmpty())
        return;
    RouteWindowHandOver h;
    h.number = Text3->text().trimmed();
    const bool multi = multiLevelChosen();
    h.kindTag = multi ? QStringLiteral("0") : QStringLiteral("1");
    h.heading = Text3->text().trimmed() + QLatin1Char(' ') + Text4->text().trimmed()
                + (multi ? QStringLiteral("  多级流转") : QStringLiteral("  单级流转"));
    h.stepButtons = multi;
    h.fixStepNumber = !multi;
    DocumentHubChildren::OpenRouteWindow(this, h);
}

void FrmXZ文件类型及名称设置::OpenUsingDepartmentsWindow()
{
    DocumentHubChildren::OpenUsingDepartmentsWindow(this, {Text4->text(), Text3->text()});
}

void FrmXZ文件类型及名称设置::OpenSealUseWindow()
{
    if (newNameMode())
        return;
    DocumentHubChildren::OpenSealUseWindow(this, {Text3->text()});
}

void FrmXZ文件类型及名称设置::OpenPageTemplateWindow()
{
    if (newNameMode() || rowOfId(MSFlexGrid2, NameIdCol, shownNameId_) < 0)
        return;
    DocumentHubChildren::OpenPageTemplateWindow(this, {shownNameId_, Text4->text()});
}

// ---- Attachment templates ----

void FrmXZ文件类型及名称设置::writeAttachmentRow(int row, qint64 id, const QString& title, const QString& type)
{
    // The template stands once written: when it cannot be read back, its row shows what
    // was written rather than a blank row that a second 上传 would add again.
    QVector<Db::Row> stored;
    try {
        stored = Db::Query(QStringLiteral("SELECT 模板标题, 模板文件类型 FROM XZ文件附件模板 WHERE ID = ?"), {id});
    } catch (const AppError&) {
        MSFlexGrid3->setTextMatrix(row, AttTitleCol, title);
        MSFlexGrid3->setTextMatrix(row, AttTypeCol, type);
    }
    MSFlexGrid3->setTextMatrix(row, 0, QString::number(row));
    MSFlexGrid3->setTextMatrix(row, AttNumberCol, Text3->text().trimmed());
    if (!stored.isEmpty()) {
        MSFlexGrid3->setTextMatrix(row, AttTitleCol, Db::Text(stored.first(), QStringLiteral("模板标题")));
        MSFlexGrid3->setTextMatrix(row, AttTypeCol, Db::Text(stored.first(), QStringLiteral("模板文件类型")));
    }
    MSFlexGrid3->setTextMatrix(row, AttIdCol, QString::number(id));
    WidenColumnsToRow(MSFlexGrid3, row, 0, 3, this);
}

QVector<Db::Row> FrmXZ文件类型及名称设置::readAttachmentTemplates(const QString& number) const
{
    return Db::Query(QStringLiteral("SELECT ID, 模板标题, 模板文件类型 FROM XZ文件附件模板")
                         + QStringLiteral(" WHERE 文件编号 = ? ORDER BY ID"),
                     {number});
}

void FrmXZ文件类型及名称设置::fillAttachmentTemplates(const QVector<Db::Row>& templates)
{
    Command9->setEnabled(false);
    Command10->setEnabled(false);
    Command11->setText(QStringLiteral("新增"));
    chosenAttachmentId_ = 0;
    MSFlexGrid3->setRows(1 + int(templates.size()));
    for (int i = 0; i < templates.size(); ++i) {
        const int row = i + 1;
        MSFlexGrid3->setTextMatrix(row, 0, QString::number(row));
        MSFlexGrid3->setTextMatrix(row, AttNumberCol, Text3->text());
        MSFlexGrid3->setTextMatrix(row, AttTitleCol, Db::Text(templates[i], QStringLiteral("模板标题")));
        MSFlexGrid3->setTextMatrix(row, AttTypeCol, Db::Text(templates[i], QStringLiteral("模板文件类型")));
        MSFlexGrid3->setTextMatrix(row, AttIdCol, Db::Text(templates[i], QStringLiteral("ID")));
        WidenColumnsToRow(MSFlexGrid3, row, 0, 3, this);
    }
}

void FrmXZ文件类型及名称设置::LoadAttachmentTemplates()
{
    Command9->setEnabled(false);
    Command10->setEnabled(false);
    Command11->setText(QStringLiteral("新增"));
    chosenAttachmentId_ = 0;
    const int nameRow = rowOfId(MSFlexGrid2, NameIdCol, shownNameId_);
    if (nameRow < 0)
        return;
    // A list that cannot be read lists nothing: no template of another name stays choosable.
    QVector<Db::Row> templates;
    if (!GuardAttachment([&] { templates = readAttachmentTemplates(MSFlexGrid2->TextMatrix(nameRow, NameNumberCol)); }))
        MSFlexGrid3->setRows(1);
    else
        fillAttachmentTemplates(templates);
}

void FrmXZ文件类型及名称设置::NewAttachmentTemplate()
{
    Text5->clear();
    Text6->clear();
    Combo1->setCurrentIndex(-1);
    Combo1->clearEditText();
    chosenAttachmentId_ = 0;
    if (Command11->text() == QStringLiteral("新增")) {
        Command11->setText(QStringLiteral("取消新增"));
        Command10->setEnabled(!newNameMode() && shownNameId_ > 0);
        Command9->setEnabled(false);
        Command14->setEnabled(false);
        Text6->setFocus();
    } else {
        Command11->setText(QStringLiteral("新增"));
        Command10->setEnabled(false);
        Command14->setEnabled(false);
    }
}

void FrmXZ文件类型及名称设置::BrowseAttachmentFile()
{
    FileDialogRequest request;
    const QString path = AskFileName(this, request);
    if (!path.isEmpty())
        Text5->setText(path);
}

void FrmXZ文件类型及名称设置::ShowAttachmentTemplate()
{
    Text5->clear();
    Text6->clear();
    Combo1->setCurrentIndex(-1);
    Combo1->clearEditText();
    Command9->setEnabled(false);
    Command10->setEnabled(false);
    Command11->setText(QStringLiteral("新增"));
    chosenAttachmentId_ = 0;
    const int row = MSFlexGrid3->Row();
    if (MSFlexGrid3->Rows() <= 1 || row < 1)
        return;
    Text6->setText(MSFlexGrid3->TextMatrix(row, AttTitleCol));
    Combo1->setEditText(MSFlexGrid3->TextMatrix(row, AttTypeCol));
    MSFlexGrid3->selectRow(row);
    chosenAttachmentId_ = MSFlexGrid3->TextMatrix(row, AttIdCol).toLongLong();
    Command9->setEnabled(true);
    Command10->setEnabled(true);
    Command14->setEnabled(true);
}

void FrmXZ文件类型及名称设置::UploadAttachmentTemplate()
{
    if (newNameMode() || rowOfId(MSFlexGrid2, NameIdCol, shownNameId_) < 0)
        return;
    const bool adding = Command11->text() == QStringLiteral("取消新增");
    if (!adding && chosenAttachmentId_ <= 0)
        return;
    BusyPointer busy;
    if (Text6->text().trimmed().isEmpty()) {
        Refuse(Text6, QStringLiteral("请输入模板文件名称！"), vb::vbInformation, ProgramTitle());
        return;
    }
    if (Combo1->currentText().trimmed().isEmpty()) {
        Refuse(Combo1, QStringLiteral("请输入模板文件类型！"), vb::vbInformation, ProgramTitle());
        return;
    }
    if (Text5->text().trimmed().isEmpty()) {
        Refuse(Text5, QStringLiteral("请选择需要添加的文件附件！"), vb::vbInformation, ProgramTitle());
        return;
    }

    // A typed relative name is read from the program's folder, never the working folder.
    QString why;
    const QString source = TypedFilePath(AppPath(), Text5->text().trimmed(), &why);
    if (source.isEmpty()) {
        Refuse(Text5, why, vb::vbInformation, ProgramTitle());
        return;
    }

    Db::BlobField content;
    if (!adding) {
        const QVector<Db::Row> old = Db::Query(QStringLiteral("select 模板内容 from XZ文件附件模板 where ID = ?"),
                                               {chosenAttachmentId_});
        if (old.isEmpty()) {
            attachmentGone();
            return;
        }
        content = Db::BlobField::fromValue(old.first().value(0));
    }
    // An empty file leaves the content as it was; an unreadable one stores nothing at all.
    if (!SaveFileToField(content, source))
        return;

    const QString title = Text6->text().trimmed();
    const QString type = Combo1->currentText().trimmed();
    qint64 id = chosenAttachmentId_;
    if (adding) {
        // A template is stored only under a name that is still stored.
        Db::Transaction transaction;
        if (!Db::Exists(QStringLiteral("SELECT ID FROM XZ文件名称 WHERE ID = ?"), {shownNameId_})) {
            Tell(QStringLiteral("该文件名称已被删除，附件模板未保存！"));
            return;
        }
        // Nor under one revoked at another console meanwhile.
        if (const QString lapsed = LapsedRowRefusal(QStringLiteral("XZ文件附件模板"), {{QStringLiteral("行政文件ID"), shownNameId_}});
            !lapsed.isEmpty()) {
            Tell(lapsed);
            return;
        }
        id = Db::Insert(QStringLiteral("INSERT INTO XZ文件附件模板 (行政文件ID, 文件编号, 模板标题, 模板文件类型, 模板内容, "
                                       "CzyDH, Updatedate) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        {shownNameId_, Text3->text().trimmed(), title, type, content.value(), StampOperator(), StampDate()},
                        QStringLiteral("ID"));
        transaction.commit();
    } else if (Db::Exec(QStringLiteral("UPDATE XZ文件附件模板 SET 模板标题 = ?, 模板文件类型 = ?, 模板内容 = ?, CzyDH = ?, "
                                       "Updatedate = ? WHERE ID = ?"),
                        {title, type, content.value(), StampOperator(), StampDate(), id}) == 0) {
        attachmentGone();
        return;
    }

    int row = rowOfId(MSFlexGrid3, AttIdCol, id);
    if (row < 0) {
        row = MSFlexGrid3->Rows();
        MSFlexGrid3->setRows(row + 1);
    }
    writeAttachmentRow(row, id, title, type);
    MSFlexGrid3->setRow(row);
    // The saved template is the one chosen: the pane leaves its add mode, so a second
    // 上传 replaces it instead of storing it twice; the keys go on in its list.
    ShowAttachmentTemplate();
    MSFlexGrid3->setFocus(Qt::OtherFocusReason);
}

void FrmXZ文件类型及名称设置::attachmentGone()
{
    Tell(QStringLiteral("该附件模板已被删除，未作修改！"));
    LoadAttachmentTemplates();
}

void FrmXZ文件类型及名称设置::ViewAttachmentTemplate()
{
    if (chosenAttachmentId_ <= 0)
        return;
    const QVector<Db::Row> rows =
        Db::Query(QStringLiteral("SELECT 文件编号, 模板文件类型, 模板内容 FROM XZ文件附件模板 WHERE ID = ?"), {chosenAttachmentId_});
    if (rows.isEmpty())
        return;
    Db::BlobField content = Db::BlobField::fromValue(rows.first().value(QStringLiteral("模板内容")));
    if (content.isNull())
        return;
    // The working file is named from stored texts: it must stay a plain file in Temp.
    const QString number = Db::Text(rows.first(), QStringLiteral("文件编号"));
    const QString type = Db::Text(rows.first(), QStringLiteral("模板文件类型"));
    if (!IsPlainFileNamePart(number) || !IsPlainFileNamePart(type)) {
        Tell(QStringLiteral("附件的文件编号或文件类型含有不能用于文件名的字符，无法查看！"));
        return;
    }
    if (IsRunnableFileType(type)) {
        Tell(QStringLiteral("“") + type + QStringLiteral("”类型的附件会作为程序运行，为安全起见不能直接打开查看！"));
        return;
    }
    const QString folder = AppPath() + QStringLiteral("/Temp");
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        Tell(QStringLiteral("无法创建文件夹：") + QDir::toNativeSeparators(folder));
        return;
    }
    const QString path = folder + QLatin1Char('/') + number + QLatin1Char('.') + type;
    // As 联系我们 does: a file no program opens is said, not dropped.
    if (SaveFieldToFile(content, path) && !ShellOpen(path))
        Tell(QStringLiteral("本机没有可以打开“") + type + QStringLiteral("”类型文件的程序，无法查看附件：") +
             QDir::toNativeSeparators(path));
}

void FrmXZ文件类型及名称设置::DeleteAttachmentTemplate()
{
    if (chosenAttachmentId_ <= 0)
        return;
    if (Db::Exec(QStringLiteral("DELETE FROM XZ文件附件模板 WHERE ID = ?"), {chosenAttachmentId_}) == 0)
        Tell(QStringLiteral("该附件模板已被删除！"));
    LoadAttachmentTemplates();
    Combo1->setCurrentIndex(-1);
    Combo1->clearEditText();
    Text5->clear();
    Text6->clear();
    Command14->setEnabled(false);
    // 删除 is disabled now: the keys go on in the list the template left.
    MSFlexGrid3->setFocus(Qt::OtherFocusReason);
}
