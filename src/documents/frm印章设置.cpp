/*
 * Keeps the register of seals: a query bar filters the list by managing department, by the
 * holder's name and by whether ended seals show; a grid lists the seals; a bottom panel shows the
 * picture and boxes of one seal, with a department tree panel and a reason panel that pop over it.
 * 印章列表 reads the list and puts the window in 初始状态 or 新增状态, and a row click reads that seal into
 * the boxes and sets shownId_, which ties the boxes to a grid row through the hidden ID column. 确定
 * either updates the shown seal or inserts a new one, rechecking department, post and name inside
 * a transaction. 终止使用 opens the reason panel, whose 确定 writes the end date, and only then does the
 * destruction record open. Picture3's "Tag" holds the chosen picture file, and Picture4's "Tag"
 * names the box the department picker fills.
 */
#include "documents/frm印章设置.h"

#include "common/PickerKeys.h"
#include "common/CodeNameText.h"
#include "common/References.h"
#include "common/StepPost.h"
#include "common/StoredReferences.h"
#include "documents/SealPicture.h"
#include "platform/input/ColumnLimit.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/ListFill.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/DateBox.h"
#include "platform/widgets/DropDown.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/input/KeyText.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "shell/ModuleProcedures.h"

#include <QApplication>
#include <QDate>
#include <optional>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRandomGenerator>

namespace {
// The grid has 8 columns (0 to 7). The last one holds each seal's stored ID: 印章列表 gives it width
// 0, and shownRow finds rows by it.
constexpr int IdCol = 7;
// Foreground for every cell of a row whose seal has an 作废日期, set when the list is read and after
// Command13 ends a seal.
const QColor EndedRed(255, 0, 0);
// Every read of seals starts from this query, and callers append their own Where or Order By. The
// left joins keep a seal whose department, post or holder has no row: 部门在 or 岗位在 is null then, and
// a non-null 部门终止 or 岗位终止 means that one has ended.
const QString Select = QStringLiteral(
    "SELECT XZ印章设置.ID, 编号, 名称, 文件, 宽度, 高度, 部门, 岗位, XZ印章设置.作废日期, XZ印章设置.作废原因, 已销毁, 销毁日期, 销毁人, 职能部门名称, 岗位名称, 姓名,"
    " 职能部门New.职能部门编号 AS 部门在, 职能部门New.终止日期 AS 部门终止, 岗位信息New.岗位代号 AS 岗位在, 岗位信息New.终止日期 AS 岗位终止"
    " From XZ印章设置 Left Join 职能部门New On 部门=职能部门New.职能部门编号"
    " Left Join 岗位信息New On XZ印章设置.岗位=岗位信息New.岗位代号"
    " Left Join 员工档案 On 岗位信息New.工号=员工档案.工号");

// A seal naming a department or post gone or ended is listed with it marked, so it can be
// given another one.
QString Marked(const Db::Row& s, const QString& code, const QString& name, const QString& there, const QString& ended)
{
    // A seal with no code stored shows nothing, not a mark.
    if (code.isEmpty())
        return QString();
    // The join found no row for the code, so the code is shown with GoneMark in place of a name.
    if (Db::IsNull(s, there))
        return CodeNameText(Db::Text(s, code), GoneMark());
    // Otherwise the code and name are shown, with EndedMark appended once an end date is set. For
    // example, a department with a 终止日期 shows its name followed by that mark.
    return CodeNameText(Db::Text(s, code), Db::Text(s, name) + (Db::IsNull(s, ended) ? QString() : EndedMark()));
}
QString DepartmentText(const Db::Row& s)
{
    return Marked(s, QStringLiteral("部门"), QStringLiteral("职能部门名称"), QStringLiteral("部门在"), QStringLiteral("部门终止"));
}
QString PostText(const Db::Row& s)
{
    return Marked(s, QStringLiteral("岗位"), QStringLiteral("岗位名称"), QStringLiteral("岗位在"), QStringLiteral("岗位终止"));
}

// Every grid, button and list handler connected in the constructor runs its body through this
// wrapper around Guard.
bool Guarded(const std::function<void()>& body) { return Guard(body); }
void Say(const QString& text) { MsgBox(text); }
}  // namespace

// Builds every widget at twip positions, then the department tree, then the connections. Nothing
// is read from the database until Form_Load.
frm印章设置::frm印章设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("印章设置"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    resize(twips::toPx(15000), twips::toPx(9600));

    // Each caption is kept in Label1[i]. A width gives a fixed 255-twip-high label, and no width
    // sizes the label to its text.
    auto label = [this](int i, const QString& caption, QWidget* parent, double left, double top, double width = 0) {
        Label1[i] = twips::Named(new QLabel(caption, parent), QStringLiteral("Label1(%1)").arg(i));
        Label1[i]->move(twips::toPx(left), twips::toPx(top));
        if (width > 0)
            Label1[i]->resize(twips::toPx(width), twips::toPx(255));
        else
            Label1[i]->adjustSize();
        return Label1[i];
    };
    auto box = [](QWidget* parent, const QString& name, double left, double top, double width) {
        return twips::Placed(new QLineEdit(parent), name, left, top, width, 315);
    };
    auto button = [](QWidget* parent, const QString& name, const QString& caption, double left, double top, double width,
                     double height = 345) { return twips::Placed(new QPushButton(caption, parent), name, left, top, width, height); };

    // Query bar.
    label(0, QStringLiteral("查询条件设置"), this, 120, 165);
    Check1 = twips::Placed(new QCheckBox(QStringLiteral("按管理部门"), this), QStringLiteral("Check1"), 1500, 120, 1300, 300);
    Text10 = box(this, QStringLiteral("Text10"), 2820, 120, 2700);
    Text10->setReadOnly(true);
    Command9 = button(this, QStringLiteral("Command9"), QStringLiteral("…"), 5520, 120, 300, 315);
    // Text10 is read-only: only the department picker, opened by Command9 with target "Text10",
    // fills it.
    OpenPickerByKeys(Text10, Command9);
    Check2 = twips::Placed(new QCheckBox(QStringLiteral("按管理人"), this), QStringLiteral("Check2"), 6060, 120, 1100, 300);
    Text1 = box(this, QStringLiteral("Text1"), 7200, 120, 1500);
    Command12 = button(this, QStringLiteral("Command12"), QStringLiteral("查询"), 8880, 105, 900);
    Check3 = twips::Placed(new QCheckBox(QStringLiteral("显示已终止使用的印章设置"), this), QStringLiteral("Check3"), 9960, 120, 3000, 300);

    MSFlexGrid1 = twips::Placed(new FlexGrid(this), QStringLiteral("MSFlexGrid1"), 120, 540, 14700, 4500);
    // Column 0 is the fixed 序 column, 1 to 6 are the visible fields, and 7 is the hidden ID
    // (IdCol).
    MSFlexGrid1->setCols(8);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFormatString(QStringLiteral(
        "序|<印章名称                          |>高度(cm)     |>宽度(cm)    |<印章管理部门                  |<印章管理岗位                    |<印章管理人|"));
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Bottom panel: the picture and the seal's boxes.
    Picture1 = twips::Named(new QWidget(this), QStringLiteral("Picture1"));
    Frame1 = twips::Placed(new QGroupBox(QStringLiteral("印章"), Picture1), QStringLiteral("Frame1"), 60, 0, 5400, 4065);
    Picture2 = twips::Placed(new QScrollArea(Frame1), QStringLiteral("Picture2"), 120, 300, 5160, 3645);
    Picture2->setAlignment(Qt::AlignCenter);
    Picture2->setWidgetResizable(false);
    Picture2->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Picture2->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Picture3 sits inside the scroll pane and is 2x2 while empty. Its "Tag" property holds the
    // picture's file path, which checked() requires and the add branch of Command6 reads into the
    // blob.
    Picture3 = twips::Named(new QLabel, QStringLiteral("Picture3"));
    Picture3->resize(2, 2);
    Picture2->setWidget(Picture3);
    // HScroll1 and VScroll1 are the scroll pane's own bars, only given names here.
    HScroll1 = Picture2->horizontalScrollBar();
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    VScroll1 = Picture2->verticalScrollBar();
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    // This caption over the pane's bottom shows only in 新增状态, through showCaption, and clicking it
    // chooses the picture.
    Label2 = twips::Placed(new ClickLabel(QStringLiteral("鼠标单击该处选择印章图片（或按空格键）"), Frame1), QStringLiteral("Label2"), 1200, 1800, 3000, 300);
    Label2->setStyleSheet(QStringLiteral("QLabel { color: rgb(255,255,0); background: rgba(0,0,0,96); }"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->hide();

    Frame2 = twips::Placed(new QGroupBox(QStringLiteral("印章设置"), Picture1), QStringLiteral("Frame2"), 5520, 0, 9300, 4065);
    label(1, QStringLiteral("印章名称"), Frame2, 240, 405);
    Text2 = box(Frame2, QStringLiteral("Text2"), 1740, 360, 3000);
    label(2, QStringLiteral("印章高度(厘米)"), Frame2, 240, 825);
    Text3 = box(Frame2, QStringLiteral("Text3"), 1740, 780, 1140);
    label(3, QStringLiteral("印章宽度(厘米)"), Frame2, 3000, 825);
    Text4 = box(Frame2, QStringLiteral("Text4"), 4320, 780, 1140);
    label(4, QStringLiteral("印章管理部门"), Frame2, 240, 1245);
    Text5 = box(Frame2, QStringLiteral("Text5"), 1740, 1200, 3420);
    Text5->setReadOnly(true);
    Command1 = button(Frame2, QStringLiteral("Command1"), QStringLiteral("…"), 5160, 1200, 300, 315);
    OpenPickerByKeys(Text5, Command1);
    label(5, QStringLiteral("印章管理人 岗位"), Frame2, 240, 1665);
    Text6 = box(Frame2, QStringLiteral("Text6"), 1740, 1620, 3420);
    Text6->setReadOnly(true);
    Command2 = button(Frame2, QStringLiteral("Command2"), QStringLiteral("…"), 5160, 1620, 300, 315);
    OpenPickerByKeys(Text6, Command2);
    label(6, QStringLiteral("姓名"), Frame2, 240, 2085);
    Text7 = box(Frame2, QStringLiteral("Text7"), 1740, 2040, 1800);
    Text7->setReadOnly(true);
    // The post list drops over the name box. fillPosts fills it, Command2 shows it, and
    // List1_Click hides it after a pick.
    List1 = twips::Placed(new ListBox(Frame2), QStringLiteral("List1"), 1740, 1935, 3720, 1800);
    List1->hide();
    SetDropDown(List1, DropDown::TakesOnClick);
    Command5 = button(Frame2, QStringLiteral("Command5"), QStringLiteral("新增"), 240, 3480, 1095);
    Command6 = button(Frame2, QStringLiteral("Command6"), QStringLiteral("确定"), 1440, 3480, 1095);
    Command7 = button(Frame2, QStringLiteral("Command7"), QStringLiteral("终止使用"), 2640, 3480, 1095);
    Command8 = button(Frame2, QStringLiteral("Command8"), QStringLiteral("退出"), 3840, 3480, 1095);
    // The destruction record is enabled only while an ended seal is shown (MSFlexGrid1_Click,
    // Command13).
    Frame3 = twips::Placed(new QGroupBox(QStringLiteral("印章销毁记录"), Frame2), QStringLiteral("Frame3"), 5700, 300, 3420, 2400);
    Frame3->setEnabled(false);
    label(7, QStringLiteral("销毁日期"), Frame3, 120, 405);
    Text8 = box(Frame3, QStringLiteral("Text8"), 1080, 360, 1800);
    Command3 = button(Frame3, QStringLiteral("Command3"), QStringLiteral("…"), 2880, 360, 300, 315);
    OpenPickerByKeys(Text8, Command3);
    label(8, QStringLiteral("销毁处理人"), Frame3, 120, 885);
    Text9 = box(Frame3, QStringLiteral("Text9"), 1080, 840, 2100);
    Command4 = button(Frame3, QStringLiteral("Command4"), QStringLiteral("确定"), 2100, 1560, 1080);

    // Department picker.
    Picture4 = twips::Placed(new QFrame(this), QStringLiteral("Picture4"), 4800, 900, 5000, 6000);
    Picture4->setFrameShape(QFrame::Box);
    Picture4->setAutoFillBackground(true);
    label(9, QStringLiteral("部门选择"), Picture4, 120, 120);
    TreeView1 = twips::Placed(new TreeView(Picture4), QStringLiteral("TreeView1"), 120, 450, 4760, 4950);
    Command10 = button(Picture4, QStringLiteral("Command10"), QStringLiteral("确定"), 2400, 5520, 1095);
    Command11 = button(Picture4, QStringLiteral("Command11"), QStringLiteral("取消"), 3600, 5520, 1095);
    Picture4->hide();

    // Reason panel.
    Picture5 = twips::Named(new QFrame(this), QStringLiteral("Picture5"));
    Picture5->resize(twips::toPx(5000), twips::toPx(2800));
    Picture5->setFrameShape(QFrame::Box);
    Picture5->setStyleSheet(QStringLiteral("QFrame#Picture5 { background: rgb(255,255,192); }"));
    label(10, QStringLiteral("请输入作废原因"), Picture5, 120, 120)->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    Text11 = twips::Placed(new QPlainTextEdit(Picture5), QStringLiteral("Text11"), 120, 450, 4760, 1700);
    Text11->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LimitToColumn(Text2, QStringLiteral("XZ印章设置"), QStringLiteral("名称"));
    // A seal's size in centimetres.
    TakesNumber(Text3, {0.1, 30, 2, QStringLiteral("印章高度只能是0.1到30之间的厘米数，最多两位小数")});
    TakesNumber(Text4, {0.1, 30, 2, QStringLiteral("印章宽度只能是0.1到30之间的厘米数，最多两位小数")});
    LimitToColumn(Text11, QStringLiteral("XZ印章设置"), QStringLiteral("作废原因"));
    Command13 = button(Picture5, QStringLiteral("Command13"), QStringLiteral("确定"), 2400, 2280, 1095);
    Command14 = button(Picture5, QStringLiteral("Command14"), QStringLiteral("取消"), 3600, 2280, 1095);
    Picture5->hide();

    StatusBar1 = twips::Named(new StatusBar(this), QStringLiteral("StatusBar1"));
    // The least room the layout works in: the query bar whole, a few rows of the grid
    // above the panel, the seal's picture a third of the panel. In a smaller area the
    // window's content scrolls.
    setMinimumSize(twips::toPx(9960 + 3000 + 120), twips::toPx(540 + 1200 + 45 + 4125) + StatusBar1->sizeHint().height());

    // The tree shows departments only, with no node selected at first. Command10_Click relies on
    // that to refuse when the user has chosen nothing.
    DepartmentTree::Options o;
    o.sortClause = DepartmentTree::SortByDisplayPosition;
    o.departmentPicture = 1;
    o.posts = DepartmentTree::PostNodes::None;
    o.selectFirst = false;
    o.buildAsShown = true;
    departments_.attach(TreeView1, o);

    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guarded([&] { MSFlexGrid1_Click(); }); });
    connect(Command12, &QPushButton::clicked, this, [this] { Guarded([&] { 印章列表(); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { Guarded([&] { Command5_Click(); }); });
    connect(Command6, &QPushButton::clicked, this, [this] { Guarded([&] { Command6_Click(); }); });
    connect(Command7, &QPushButton::clicked, this, [this] { Guarded([&] { Command7_Click(); }); });
    // 退出 unloads at once, without going through Guarded.
    connect(Command8, &QPushButton::clicked, this, [this] { Unload(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Guarded([&] { Command3_Click(); }); });
    connect(Command4, &QPushButton::clicked, this, [this] { Guarded([&] { Command4_Click(); }); });
    connect(Command13, &QPushButton::clicked, this, [this] { Guarded([&] { Command13_Click(); }); });
    connect(Command14, &QPushButton::clicked, this, [this] { Picture5->hide(); });
    // The target is recorded before the panel shows, so Command10 knows whether to fill the query
    // bar's box or the seal's department.
    auto picker = [this](const QString& target) {
        Picture4->setProperty("Tag", target);
        Picture4->show();
        Picture4->raise();
    };
    connect(Command1, &QPushButton::clicked, this, [picker] { picker(QStringLiteral("Text5")); });
    connect(Command9, &QPushButton::clicked, this, [picker] { picker(QStringLiteral("Text10")); });
    connect(Command11, &QPushButton::clicked, this, [this] { Picture4->hide(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Guarded([&] { Command10_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Guarded([&] { Command2_Click(); }); });
    connect(List1, &QListWidget::itemClicked, this, [this] { Guarded([&] { List1_Click(); }); });
    Label2->onClick = [this] { Guarded([&] { Label2_Click(); }); };
    // The pane is the picture's one Tab stop: while its caption shows (adding a seal),
    // Space, Enter, F4 or Alt+↓ on it choose the picture as a click on the caption does.
    Label2->setFocusPolicy(Qt::NoFocus);
    // Acts only while the caption shows, that is, while a seal is being added.
    auto choosePicture = [this] {
        if (Label2->isVisible())
            Label2->onClick();
    };
    OnTakeKey(Picture2, choosePicture, /*space*/ true);
    OpenPickerByKeys(Picture2, choosePicture);
    // Both panels keep the keys while they show and give them back to the … or the
    // button that opened them; Enter in the tree takes the department.
    SetDropDownPanel(Picture4, [this] { Command11->click(); }, TreeView1);
    OnTakeKey(TreeView1, [this] { Command10->click(); });
    SetDropDownPanel(Picture5, [this] { Command14->click(); }, Text11);
}

// Whenever the window is activated after loading, a frame that was restored is maximised again.
bool frm印章设置::event(QEvent* e)
{
    // The register is kept maximised.
    if (e->type() == QEvent::WindowActivate && isLoaded() && !frame()->isMaximized())
        frame()->showMaximized();
    return Form::event(e);
}

// The frame keeps its title bar but drops the usual buttons. The tree is built and the list read
// before Form_Resize lays the widgets out.
void frm印章设置::Form_Load()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame()))
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    frame()->showMaximized();
    departments_.InitDepartmentTree();
    印章列表();
    Form_Resize();
}

// Lays out from the bottom up: the status bar at the foot, the 4125-twip panel above it, Frame2
// pinned to the right with a 60-twip margin, Frame1 filling the rest, and the grid filling down to
// the panel. qMax(60, …) keeps every size positive in a small window.
void frm印章设置::Form_Resize()
{
    const int w = width(), h = height();
    const int status = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, h - status, w, status);
    const int panelHeight = twips::toPx(4125);
    Picture1->setGeometry(0, h - status - panelHeight, w, panelHeight);
    Frame2->move(Picture1->width() - Frame2->width() - twips::toPx(60), Frame2->y());
    Frame1->resize(qMax(60, Frame2->x() - Frame1->x() - twips::toPx(45)), Frame1->height());
    MSFlexGrid1->resize(qMax(60, w - 2 * MSFlexGrid1->x()), qMax(60, Picture1->y() - MSFlexGrid1->y() - twips::toPx(45)));
    Picture2->resize(qMax(60, Frame1->width() - 2 * Picture2->x()), Picture2->height());
    // The caption spans the pane's bottom edge, whatever width the pane has now.
    Label2->setGeometry(Picture2->x(), Picture2->y() + Picture2->height() - Label2->height(), Picture2->width(),
                        Label2->height());
    Picture5->move((w - Picture5->width()) / 2, (h - Picture5->height()) / 2);
}

// Builds the 15-character 编号 stored with each new seal, which also names its picture cache through
// SealCacheFile. generateDouble lies in [0, 1), so kind comes out 1, 2 or 3 with equal odds, and
// each kind maps x into its own character range.
QString frm印章设置::编号生成()
{
    QString code;
    for (int i = 0; i < 15; ++i) {
        auto* rng = QRandomGenerator::global();
        const int kind = int(rng->generateDouble() * 3 + 1);
        const double x = rng->generateDouble();
        const int c = kind == 1 ? int(x * 9 + 48) : kind == 2 ? int(x * 26 + 97) : int(x * 26 + 65);
        code += QChar(c);
    }
    return code;
}

// Searches rows 1 onward for shownId_ in the ID column. It returns -1 when no seal is shown or the
// shown seal is not listed, for example after the list was read again without it.
int frm印章设置::shownRow() const
{
    if (shownId_ == 0)
        return -1;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (MSFlexGrid1->TextMatrix(r, IdCol).toLongLong() == shownId_)
            return r;
    return -1;
}

// A current cell of (-1, -1) leaves no row highlighted as well as none selected.
void frm印章设置::chooseNoRow()
{
    MSFlexGrid1->clearSelection();
    MSFlexGrid1->setCurrentCell(-1, -1);
}

// Text2 is left alone: each caller sets it, or makes it read-only, itself.
void frm印章设置::emptyBoxes()
{
    for (QLineEdit* b : {Text3, Text4, Text5, Text6, Text7, Text8, Text9})
        b->clear();
    List1->clear();
    List1->hide();
    showPicture(QPixmap(), QString());
}

// The tag is set even for a null picture, so an empty file path always means "no picture" to
// checked().
void frm印章设置::showPicture(const QPixmap& picture, const QString& file)
{
    Picture3->setProperty("Tag", file);
    if (picture.isNull()) {
        Picture3->clear();
        Picture3->resize(2, 2);
    } else {
        Picture3->setPixmap(picture);
        Picture3->resize(picture.size());
    }
    // The pane's Tab stop depends on the picture's size, so it is worked out again after each
    // change.
    updatePaneStop();
}

void frm印章设置::showCaption(bool shown)
{
    Label2->setVisible(shown);
    if (shown)
        Label2->raise();
    updatePaneStop();
}

// The pane is a Tab stop while its keys do something: choosing the picture while adding
// a seal, or scrolling a picture larger than the pane.
void frm印章设置::updatePaneStop()
{
    // maximumViewportSize is the room without scroll bars. A picture wider or taller than that
    // scrolls, and the pane then keeps its Tab stop.
    const QSize room = Picture2->maximumViewportSize();
    const bool scrolls = Picture3->width() > room.width() || Picture3->height() > room.height();
    Picture2->setFocusPolicy(!Label2->isHidden() || scrolls ? Qt::StrongFocus : Qt::NoFocus);
}

// No seal shown: the name is read-only, and 确定, 终止使用 and both … are disabled. shownId_ 0 makes the
// update, end and destruction paths refuse.
void frm印章设置::初始状态()
{
    Text2->clear();
    Text2->setReadOnly(true);
    emptyBoxes();
    Command5->setText(QStringLiteral("新增"));
    Command6->setEnabled(false);
    Command7->setEnabled(false);
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    showCaption(false);
    Frame3->setEnabled(false);
    shownId_ = 0;
    chooseNoRow();
}

// Adding: the name is typed, 确定 and both … work, and the caption offers the picture. 终止使用 stays
// off until the seal exists.
void frm印章设置::新增状态()
{
    Text2->clear();
    Text2->setReadOnly(false);
    emptyBoxes();
    Command5->setText(QStringLiteral("取消新增"));
    Command6->setEnabled(true);
    Command7->setEnabled(false);
    Command1->setEnabled(true);
    Command2->setEnabled(true);
    showCaption(true);
    Frame3->setEnabled(false);
    shownId_ = 0;
    chooseNoRow();
}

void frm印章设置::paintRow(int row, const QColor& color)
{
    for (int c = 1; c <= IdCol; ++c)
        MSFlexGrid1->setCellForeColor(row, c, color);
}

// Builds the Where clause from the query bar. For example, with Check1 and Check2 ticked and
// Check3 not, it reads Where 作废日期 Is Null AND 部门 = ? AND 员工档案.姓名 = ?, and the parameters follow in
// the same order because each clause pushes its own.
void frm印章设置::印章列表()
{
    QString sql = Select;
    Db::Params p;
    const QString department = CodeOf(Text10->text());
    QStringList where;
    if (!Check3->isChecked())
        where << QStringLiteral("作废日期 Is Null");
    if (Check1->isChecked()) {
        where << QStringLiteral("部门 = ?");
        p << department;
    }
    if (Check2->isChecked()) {
        where << QStringLiteral("员工档案.姓名 = ?");
        p << Text1->text();
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" Where ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" Order By 部门");
    const QVector<Db::Row> rows = Db::Query(sql, p);
    // Drawing is held off while the grid is rebuilt. setRows(1) drops the old rows before the new
    // count is set.
    MSFlexGrid1->setUpdatesEnabled(false);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setColWidth(IdCol, 0);
    for (int c = 0; c < 8; ++c)
        MSFlexGrid1->setColAlignment(c, FlexGrid::flexAlignCenterCenter);
    MSFlexGrid1->setRows(1 + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const Db::Row& s = rows[i];
        const int r = i + 1;
        MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid1->setTextMatrix(r, 1, Db::Text(s, QStringLiteral("名称")));
        MSFlexGrid1->setTextMatrix(r, 2, Db::Text(s, QStringLiteral("高度")));
        MSFlexGrid1->setTextMatrix(r, 3, Db::Text(s, QStringLiteral("宽度")));
        MSFlexGrid1->setTextMatrix(r, 4, DepartmentText(s));
        MSFlexGrid1->setTextMatrix(r, 5, PostText(s));
        MSFlexGrid1->setTextMatrix(r, 6, Db::Text(s, QStringLiteral("姓名")));
        MSFlexGrid1->setTextMatrix(r, IdCol, Db::Text(s, QStringLiteral("ID")));
        if (!Db::IsNull(s, QStringLiteral("作废日期")))
            paintRow(r, EndedRed);
    }
    MSFlexGrid1->setUpdatesEnabled(true);
    // An empty list goes straight into adding. Otherwise the window shows no seal until a row is
    // clicked.
    if (rows.isEmpty())
        新增状态();
    else
        初始状态();
}

// Every post of the department with its holder's name. The outer join keeps a vacant post, whose
// name comes out empty.
QVector<Db::Row> frm印章设置::postsOf(const QString& departmentCode) const
{
    return Db::Query(QStringLiteral("SELECT 岗位信息new.岗位代号, 岗位信息new.岗位名称, 岗位信息new.工号, 员工档案.姓名"
                                    " FROM 岗位信息new LEFT OUTER JOIN  员工档案 ON 岗位信息new.工号 = 员工档案.工号"
                                    " WHERE     (岗位信息new.职能部门代号 = ?)"),
                     {departmentCode});
}

// Puts the highlight back on the seal the boxes still show after a failed or empty read. If that
// seal is not listed, or none is shown, nothing stays highlighted.
void frm印章设置::highlightShown()
{
    const int r = shownRow();
    if (r < 1) {
        chooseNoRow();
        return;
    }
    MSFlexGrid1->clearSelection();
    MSFlexGrid1->setCurrentCell(r, 0);
    MSFlexGrid1->setRangeSelected(QTableWidgetSelectionRange(r, 0, r, MSFlexGrid1->Cols() - 1), true);
}

// Each item reads "code name [holder]", and its UserRole holds {code, name, holder}, the form
// List1_Click and MSFlexGrid1_Click read.
void frm印章设置::fillPosts(const QVector<Db::Row>& posts)
{
    List1->clear();
    QStringList texts;
    QVector<QStringList> data;
    for (const Db::Row& r : posts) {
        texts << Db::Text(r, QStringLiteral("岗位代号")) + QLatin1Char(' ') + Db::Text(r, QStringLiteral("岗位名称")) +
                     QStringLiteral(" [") + Db::Text(r, QStringLiteral("姓名")) + QLatin1Char(']');
        data << QStringList{Db::Text(r, QStringLiteral("岗位代号")), Db::Text(r, QStringLiteral("岗位名称")),
                            Db::Text(r, QStringLiteral("姓名"))};
    }
    AddListItems(List1, texts, [&](QListWidgetItem* item, int i) { item->setData(Qt::UserRole, data[i]); });
}

void frm印章设置::MSFlexGrid1_Click()
{
    const int r = MSFlexGrid1->Row();
    // A click on the header row, or in a grid with no data rows, does nothing.
    if (MSFlexGrid1->Rows() < 2 || r < 1)
        return;
    const qint64 id = MSFlexGrid1->TextMatrix(r, IdCol).toLongLong();
    // The seal and its department's posts are read before anything changes: a read that
    // fails leaves the boxes on the seal they showed, and the highlight goes back to it.
    QVector<Db::Row> rows, posts;
    try {
        rows = Db::Query(Select + QStringLiteral(" Where XZ印章设置.ID=?"), {id});
        if (!rows.isEmpty())
            posts = postsOf(Db::Text(rows[0], QStringLiteral("部门")));
    } catch (...) {
        highlightShown();
        throw;
    }
    // The seal was deleted since the list was read: the boxes and shownId_ stay as they were.
    if (rows.isEmpty()) {
        highlightShown();
        return;
    }
    const Db::Row& s = rows[0];
    shownId_ = id;
    Text2->setText(Db::Text(s, QStringLiteral("名称")));
    Text3->setText(Db::Text(s, QStringLiteral("高度")));
    Text4->setText(Db::Text(s, QStringLiteral("宽度")));
    Text5->setText(DepartmentText(s));
    const QString code = Db::Text(s, QStringLiteral("编号"));
    // The picture comes from the stored blob. The cache path goes into the tag only when a picture
    // was made, so checked() refuses to save a seal whose picture cannot be shown.
    const QPixmap picture = ShowSealPicture(code, s.value(QStringLiteral("文件")));
    showPicture(picture, picture.isNull() ? QString() : SealCacheFile(code));
    showCaption(false);
    const QString post = Db::Text(s, QStringLiteral("岗位"));
    Text6->setText(PostText(s));
    Text7->clear();
    fillPosts(posts);
    // Selecting the stored post and calling List1_Click fills Text6 and Text7 from the list item.
    // If the post is not among the department's posts, Text6 keeps PostText with its mark and
    // Text7 stays empty.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->data(Qt::UserRole).toStringList().value(0) == post) {
            List1->setCurrentRow(i);
            List1_Click();
        }
    // List1_Click hides the list after a match; this also hides it when nothing matched.
    List1->hide();
    Command5->setText(QStringLiteral("新增"));
    Text2->setReadOnly(true);
    Command6->setEnabled(true);
    Command1->setEnabled(true);
    Command2->setEnabled(true);
    Picture5->hide();
    Picture4->hide();
    // Only the first 10 characters, the date part, of the stored 销毁日期 are parsed.
    const std::optional<QDate> destroyed = ParseDate(Db::Text(s, QStringLiteral("销毁日期")).left(10));
    Text8->setText(destroyed ? destroyed->toString(QStringLiteral("yyyy-MM-dd")) : QString());
    Text9->setText(Db::Text(s, QStringLiteral("销毁人")));
    // For an ended seal, 终止使用 is off and the destruction record opens; for a seal in use it is the
    // other way round.
    const bool ended = !Db::IsNull(s, QStringLiteral("作废日期"));
    Command7->setEnabled(!ended);
    Frame3->setEnabled(ended);
    MSFlexGrid1->setCurrentCell(r, 0);
    MSFlexGrid1->setRangeSelected(QTableWidgetSelectionRange(r, 0, r, MSFlexGrid1->Cols() - 1), true);
}

void frm印章设置::Command5_Click()
{
    // Not adding yet: the seal shown is remembered so that cancelling can return to it.
    if (!adding()) {
        beforeAddId_ = shownId_;
        新增状态();
        // The new seal is typed next: a second Enter must not cancel it.
        Text2->setFocus();
        return;
    }
    // Back to the seal shown before the add, or the last one listed.
    if (MSFlexGrid1->Rows() < 2)
        return;
    // shownId_ is set only to find the row and then zeroed, so a failed read in MSFlexGrid1_Click
    // leaves no seal shown, as during the add. For example, beforeAddId_ 0 gives row -1, and the
    // last row is read.
    shownId_ = beforeAddId_;
    const int before = shownRow();
    shownId_ = 0;
    MSFlexGrid1->setRow(before > 0 ? before : MSFlexGrid1->Rows() - 1);
    MSFlexGrid1_Click();
}

void frm印章设置::Command10_Click()
{
    // Only a node the user chose: the focus arriving by Tab chooses none.
    Node* node = TreeView1->SelectedItem();
    // SelectedItem alone may be a node that merely has the focus, so it must also be selected.
    if (!node || !node->isSelected()) {
        Refuse(TreeView1, QStringLiteral("请选择部门"));
        return;
    }
    // The query bar's box takes only the text; it has no posts to list.
    if (Picture4->property("Tag").toString() == QStringLiteral("Text10")) {
        Text10->setText(node->text(0));
    } else if (node->text(0) == Text5->text()) {
        // The picker opens on the department in the box: taking it again keeps its post.
    } else {
        // Read first: the department shown and its posts listed are one.
        const QVector<Db::Row> posts = postsOf(departments_.DepartmentCode(node));
        Text5->setText(node->text(0));
        fillPosts(posts);
        // The post and holder belonged to the department shown before, so they are emptied until a
        // new post is picked.
        Text6->clear();
        Text7->clear();
    }
    Picture4->hide();
}

void frm印章设置::Command2_Click()
{
    // An empty list means that no department has been picked yet, or that the department has no
    // posts.
    if (List1->count() == 0) {
        Refuse(Text5, QStringLiteral("请选择印章管理部门"));
        return;
    }
    List1->show();
    List1->raise();
}

void frm印章设置::List1_Click()
{
    QListWidgetItem* item = List1->currentItem();
    // A click that leaves no item selected changes nothing.
    if (!item || !item->isSelected())
        return;
    List1->hide();
    const QStringList post = item->data(Qt::UserRole).toStringList();
    Text6->setText(CodeNameText(post.value(0), post.value(1)));
    Text7->setText(post.value(2));
}

void frm印章设置::Label2_Click()
{
    FileDialogRequest r;
    r.title = QStringLiteral("选择印章图片");
    r.filter = QStringLiteral("图片文件 (*.jpg *.bmp)");
    const QString file = AskFileName(this, r);
    // A cancelled dialog, or a file that is not a readable image, keeps the picture shown before.
    if (file.isEmpty())
        return;
    const QPixmap picture(file);
    if (picture.isNull())
        return;
    showPicture(picture, file);
}

bool frm印章设置::checked()
{
    auto refuse = [](const QString& text, QWidget* focus) {
        Refuse(focus, text, vb::vbOKOnly, ProgramTitle());
        return false;
    };
    // The checks run in order, and the first that fails puts the focus on its box, so the user is
    // led from the top of the panel down.
    if (TrimName(Text2->text()).isEmpty())
        return refuse(QStringLiteral("请输入印章名称"), Text2);
    // No number at all is asked for; a number outside the range is told the range.
    if (!ParseNumber(Text3->text()))
        return refuse(QStringLiteral("请输入印章高度，单位厘米"), Text3);
    if (!BoxNumber(Text3))
        return refuse(RefusalOf(Text3), Text3);
    if (!ParseNumber(Text4->text()))
        return refuse(QStringLiteral("请输入印章宽度，单位厘米"), Text4);
    if (!BoxNumber(Text4))
        return refuse(RefusalOf(Text4), Text4);
    if (Text5->text().isEmpty())
        return refuse(QStringLiteral("请选择印章的管理部门"), Text5);
    if (Text6->text().isEmpty())
        return refuse(QStringLiteral("请选择印章管理人"), Text6);
    // An empty tag means no picture was chosen or shown (see showPicture).
    if (Picture3->property("Tag").toString().isEmpty())
        return refuse(QStringLiteral("请导入印章图片文件"), Picture2);
    return true;
}

void frm印章设置::Command6_Click()
{
    if (!checked())
        return;
    // checked() has already confirmed that both boxes parse.
    const double height = *ParseNumber(Text3->text());
    const double width = *ParseNumber(Text4->text());
    const QString department = CodeOf(Text5->text());
    const QString post = CodeOf(Text6->text());
    // Editing: only height, width, department and post are written; the name stays as stored.
    if (!adding()) {
        const int r = shownRow();
        if (shownId_ == 0 || r < 0) {
            Refuse(MSFlexGrid1, QStringLiteral("请先在列表中选择要修改的印章"));
            return;
        }
        // The department, taken from the tree when it was read, is one it shows now, unless
        // the seal holds it already: another administrator may have ended or deleted it since.
        std::optional<Db::Transaction> t(std::in_place);
        // The department is rechecked only when its code differs, compared without case, from the
        // code the grid row holds. For example, a row showing "D01 …" with "d01" in the box skips
        // the check.
        if (const QString lapsed = department.compare(CodeOf(MSFlexGrid1->TextMatrix(r, 4)), Qt::CaseInsensitive) != 0
                                       ? DepartmentNotOffered(department)
                                       : QString();
            !lapsed.isEmpty()) {
            t.reset();
            Refuse(Text5, lapsed, vb::vbOKOnly, ProgramTitle());
            return;
        }
        // The post too, unless the seal holds it already under that department: another
        // administrator may have deleted, ended or moved it since the list was read.
        if (department.compare(CodeOf(MSFlexGrid1->TextMatrix(r, 4)), Qt::CaseInsensitive) != 0 ||
            post.compare(CodeOf(MSFlexGrid1->TextMatrix(r, 5)), Qt::CaseInsensitive) != 0)
            if (const QString lapsed = PostNotInForce(QStringLiteral("XZ印章设置"), QStringLiteral("岗位"), post, department);
                !lapsed.isEmpty()) {
                t.reset();
                Refuse(Text6, lapsed, vb::vbOKOnly, ProgramTitle());
                return;
            }
        // Zero rows updated means the seal's row is gone, so nothing is committed.
        if (Db::Exec(QStringLiteral("UPDATE XZ印章设置 SET 高度 = ?, 宽度 = ?, 部门 = ?, 岗位 = ? WHERE ID = ?"),
                     {height, width, department, post, shownId_}) == 0) {
            t.reset();
            Say(QStringLiteral("该印章已被删除，未作修改"));
            return;
        }
        t->commit();
        // After the commit the grid row is updated from the boxes, without being read again.
        MSFlexGrid1->setTextMatrix(r, 2, QString::number(height));
        MSFlexGrid1->setTextMatrix(r, 3, QString::number(width));
        MSFlexGrid1->setTextMatrix(r, 4, Text5->text());
        MSFlexGrid1->setTextMatrix(r, 5, Text6->text());
        MSFlexGrid1->setTextMatrix(r, 6, Text7->text());
        showSizes(height, width);
        return;
    }
    // The name is the seal's key, ended seals' names included, whatever blanks surround it.
    const QString name = TrimName(Text2->text());
    // A first check, before the picture file is read, refuses a taken name at once.
    if (KeyTaken(QStringLiteral("XZ印章设置"), QStringLiteral("名称"), name)) {
        Refuse(Text2, name + QStringLiteral("已经被使用，请输入不同的印章名称"), vb::vbOKOnly, ProgramTitle());
        return;
    }
    // A picture that cannot be read adds no seal (the reader has said why).
    Db::BlobField picture;
    picture.BeginEdit();
    if (!SaveFileToField(picture, Picture3->property("Tag").toString()))
        return;
    qint64 id = 0;
    try {
        std::optional<Db::Transaction> t(std::in_place);
        if (const QString lapsed = DepartmentNotOffered(department); !lapsed.isEmpty()) {
            t.reset();
            Refuse(Text5, lapsed, vb::vbOKOnly, ProgramTitle());
            return;
        }
        if (const QString lapsed = PostNotInForce(QStringLiteral("XZ印章设置"), QStringLiteral("岗位"), post, department); !lapsed.isEmpty()) {
            t.reset();
            Refuse(Text6, lapsed, vb::vbOKOnly, ProgramTitle());
            return;
        }
        // Another console may have stored the name in another width since the check:
        // SQLite's unique index does not see that twin, this check under the write lock does.
        if (KeyTaken(QStringLiteral("XZ印章设置"), QStringLiteral("名称"), name)) {
            t.reset();
            Refuse(Text2, name + QStringLiteral("已经被使用，请输入不同的印章名称"), vb::vbOKOnly, ProgramTitle());
            return;
        }
        // Insert returns the new row's ID column, and each insert gets a freshly built 编号.
        id = Db::Insert(QStringLiteral("INSERT INTO XZ印章设置 (编号, 名称, 文件, 高度, 宽度, 部门, 岗位) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        {编号生成(), name, picture.value(), height, width, department, post}, QStringLiteral("ID"));
        t->commit();
    } catch (const AppError& e) {
        // Another console stored the name between the check and the insert; what was
        // entered stays.
        if (!Db::IsDuplicateKey(e))
            throw;
        Refuse(Text2, name + QStringLiteral("已经被使用，请输入不同的印章名称"), vb::vbOKOnly, ProgramTitle());
        return;
    }
    // Both the box and the grid show the trimmed name as stored.
    Text2->setText(name);
    // The new seal is appended last and numbered by its row. It moves into 部门 order only when the
    // list is read again.
    MSFlexGrid1->setRows(MSFlexGrid1->Rows() + 1);
    const int r = MSFlexGrid1->Rows() - 1;
    MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
    MSFlexGrid1->setTextMatrix(r, 1, name);
    MSFlexGrid1->setTextMatrix(r, 2, QString::number(height));
    MSFlexGrid1->setTextMatrix(r, 3, QString::number(width));
    MSFlexGrid1->setTextMatrix(r, 4, Text5->text());
    MSFlexGrid1->setTextMatrix(r, 5, Text6->text());
    MSFlexGrid1->setTextMatrix(r, 6, Text7->text());
    MSFlexGrid1->setTextMatrix(r, IdCol, QString::number(id));
    MSFlexGrid1->setRow(r);
    MSFlexGrid1->selectRow(r);
    // The new seal is now the shown one. It has no end date, so 终止使用 is enabled.
    shownId_ = id;
    Text2->setReadOnly(true);
    showSizes(height, width);
    showCaption(false);
    Command5->setText(QStringLiteral("新增"));
    Command7->setEnabled(true);
}

// The sizes as stored and listed (full-width digits half-width).
void frm印章设置::showSizes(double height, double width)
{
    Text3->setText(QString::number(height));
    Text4->setText(QString::number(width));
}

// Nothing is written here: after the confirmation, the reason panel opens and Command13 does the
// update.
void frm印章设置::Command7_Click()
{
    if (shownId_ == 0) {
        Refuse(MSFlexGrid1, QStringLiteral("请先在列表中选择要终止使用的印章"));
        return;
    }
    if (AskBeforeLoss(QStringLiteral("是否要停止使用") + Text2->text() + QStringLiteral("这个印章？"), vb::vbYesNo) != vb::vbYes)
        return;
    Text11->clear();
    Picture5->move((width() - Picture5->width()) / 2, (height() - Picture5->height()) / 2);
    Picture5->show();
    Picture5->raise();
}

void frm印章设置::Command13_Click()
{
    const QString reason = Text11->toPlainText();
    // A reason of only blanks counts as none.
    if (IsBlankText(reason)) {
        Refuse(Text11, QStringLiteral("请输入终止使用原因"));
        return;
    }
    if (shownId_ == 0) {
        Picture5->hide();
        Say(QStringLiteral("请先在列表中选择要终止使用的印章"));
        return;
    }
    // The end date is today. Zero rows updated means the seal's row is gone.
    if (Db::Exec(QStringLiteral("Update XZ印章设置 set 作废日期=?,作废原因=? Where ID =?"),
                 {Db::DateValue(QDate::currentDate()), reason, shownId_}) == 0) {
        Picture5->hide();
        Say(QStringLiteral("该印章已被删除，未作修改"));
        return;
    }
    // The row is painted only if the seal is still listed.
    const int r = shownRow();
    if (r > 0)
        paintRow(r, EndedRed);
    // 终止使用 is spent: the keys go back to the list rather than to the first box.
    if (Picture5->isAncestorOf(QApplication::focusWidget()))
        MSFlexGrid1->setFocus(Qt::OtherFocusReason);
    // The ended seal can no longer be ended, and its destruction can now be recorded.
    Command7->setEnabled(false);
    Frame3->setEnabled(true);
    Picture5->hide();
}

// The … of 销毁日期: a calendar on the date the box holds (today when it holds none).
void frm印章设置::Command3_Click()
{
    // The box is held by a QPointer, so a calendar that answers after the box is gone writes
    // nothing.
    const std::optional<QDate> shown = ParseDate(Text8->text());
    QPointer<QLineEdit> box(Text8);
    ShowCalendar(Text8, shown ? *shown : QDate::currentDate(), [box](const QDate& d) {
        if (box)
            box->setText(d.toString(QStringLiteral("yyyy-MM-dd")));
    });
}

// 确定 of 印章销毁记录: the ended seal shown is recorded as destroyed on the date typed, by
// the person typed.
void frm印章设置::Command4_Click()
{
    // With no seal shown, or the record disabled because the seal is not ended, the click does
    // nothing.
    if (shownId_ == 0 || !Frame3->isEnabled())
        return;
    const QString typed = Text8->text().trimmed();
    if (typed.isEmpty()) {
        Refuse(Text8, QStringLiteral("请输入销毁日期"));
        return;
    }
    const std::optional<QDate> day = ParseDate(typed);
    if (!day) {
        Refuse(Text8, QStringLiteral("请输入正确的日期格式！如：2009-01-01"));
        return;
    }
    // A destruction is recorded once it has happened.
    if (*day > QDate::currentDate()) {
        Refuse(Text8, QStringLiteral("销毁日期不能晚于今天！"));
        return;
    }
    const QString person = Text9->text().trimmed();
    if (person.isEmpty()) {
        Refuse(Text9, QStringLiteral("请输入销毁处理人"));
        return;
    }
    // The end date is read from the database rather than the grid, so the check uses the stored
    // value.
    const QVariant endedOn = Db::Scalar(QStringLiteral("SELECT 作废日期 FROM XZ印章设置 WHERE ID = ?"), {shownId_});
    const QDateTime ended = Db::ToDateTime(endedOn);
    // A seal is destroyed once it is out of use, not before.
    if (ended.isValid() && *day < ended.date()) {
        Refuse(Text8, QStringLiteral("销毁日期不能早于终止使用日期！"));
        return;
    }
    // The condition on 作废日期 updates only an ended seal. Zero rows means the row is gone or carries
    // no end date.
    if (Db::Exec(QStringLiteral("Update XZ印章设置 set 已销毁=1,销毁日期=?,销毁人=? Where ID =? And 作废日期 Is Not Null"),
                 {Db::DateValue(*day), person, shownId_}) == 0) {
        Say(QStringLiteral("该印章已被删除，未作修改"));
        return;
    }
    // Shown as stored.
    Text8->setText(day->toString(QStringLiteral("yyyy-MM-dd")));
    Text9->setText(person);
}
