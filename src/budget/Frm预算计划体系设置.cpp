/*
 * Builds and loads the window that sets up budget plan systems. It holds a five-page tab control
 * whose pages cover the systems, their detail subjects, subject formulas, plan approval steps and
 * adjustment approval paths. The constructor lays out every page from designer twips, adds the
 * status bar and department tree, wires each page, caps text boxes at their column lengths and
 * links the previous and next buttons to pages. Form_Load then fills the system grid and lookup
 * lists, narrows each grid's trailing columns to zero width, and shows the first page. The YSTX
 * helper and the text-width cache are created on first use.
 */
#include "budget/Frm预算计划体系设置.h"

#include "budget/BudgetWidgets.h"
#include "common/PickerKeys.h"
#include "platform/input/ColumnLimit.h"
#include "platform/core/Errors.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "shell/ModuleProcedures.h"
#include "shell/UserStatus.h"

#include <QApplication>
#include <QDateTime>
#include <QStyle>
#include <QTimer>

using namespace budgetui;
using twips::Named;
using twips::Placed;

namespace {
// Places a control directly on a tab page by its designed position.
template <class T>
T* OnPage(T* w, double l, double t, double width, double height)
{
    // Designer tops counted the tab row, but a page starts below it, so kTabTop is subtracted.
    // Example: a designed top of 450 becomes 150 on the page.
    twips::place(w, l, t - kTabTop, width, height);
    return w;
}
}  // namespace

Frm预算计划体系设置::Frm预算计划体系设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("预算计划体系设置"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setFixedBorder(true);
    // The designer laid the controls out for a 9780 × 8580 inner area; the frame allowances are
    // added so that area stays whole.
    setTwipsSize(9780 + kFrameWidthTwips, 8580 + kFrameHeightTwips);  // laid out for this inner size

    SSTab1 = Placed(new QTabWidget(this), QStringLiteral("SSTab1"), 60, 30, 9675, 8205);
    const QStringList captions = {QStringLiteral("预算体系设置"), QStringLiteral("预算体系明细科目设置"),
                                  QStringLiteral("编辑公式"), QStringLiteral("计划审批路径设置"),
                                  QStringLiteral("预算调整审批路径设置")};
    QVector<QWidget*> pages;
    // Page order equals the tab index that the turn buttons below use; each page is named in the
    // designer's array style, "SSTab1(0)" to "SSTab1(4)".
    for (int i = 0; i < captions.size(); ++i) {
        auto* page = Named(new QWidget, QStringLiteral("SSTab1(%1)").arg(i));
        SSTab1->addTab(page, captions[i]);
        pages << page;
    }
    // Sized before the page builders run, because they index into it. Between them they fill every
    // slot from 0 to 17: 0–3 on the subjects page, 7 down to 4 and then 8–9 on the formula page,
    // 13 down to 10 on the audit page, and 14–17 on the adjustment page.
    Text2.resize(18);

    // The pages are built before anything below runs, because the status bar setup, the tree
    // attach, the column limits and the turn buttons all use controls these builders create.
    buildSystemsTab(pages[0]);
    buildSubjectsTab(pages[1]);
    buildFormulaTab(pages[2]);
    buildAuditTab(pages[3]);
    buildAdjustmentTab(pages[4]);

    StatusBar2 = Named(new StatusBar(this), QStringLiteral("StatusBar2"));
    // Seven panels; panels 1, 3 and 5 take the captions for department, post and budget plan.
    StatusBar2->setPanels({700, 2200, 700, 2200, 1200, 1300, 0});
    StatusBar2->setPanelText(1, QStringLiteral("部门"));
    StatusBar2->setPanelText(3, QStringLiteral("岗位"));
    StatusBar2->setPanelText(5, QStringLiteral("预算计划"));
    StatusBar2->ShowClock(6, 7);

    // The tree lists departments only, with no post nodes, sorted by code. It is attached to
    // TreeView1, which buildAdjustmentTab creates.
    DepartmentTree::Options tree;
    tree.sortClause = DepartmentTree::SortByCode;
    tree.posts = DepartmentTree::PostNodes::None;
    tree.clearFirst = true;
    tree.selectFirst = false;
    tree.buildAsShown = true;
    departments.attach(TreeView1, tree);

    wireSystemsTab();
    wireSubjectsTab();
    wireFormulaTab();
    wireAuditTab();
    wireAdjustmentTab();

    // Boxes that feed a text column take no more than the column holds.
    const QString systems = QStringLiteral("预算体系索引"), subjects = QStringLiteral("预算体系明细表");
    const QString paths = QStringLiteral("预算调整审批路径设置");
    // Each entry pairs a box with a table and a column; the column name is kept as a UTF-8 literal
    // and converted once per entry. The copy panel's boxes Text1[7], [6] and [8] take the same
    // columns as Text1[0], [1] and [4], so a copied system fits the same limits.
    const std::initializer_list<std::tuple<QWidget*, QString, const char*>> limits = {
        {Text1[0], systems, "体系编号"}, {Text1[1], systems, "体系名称"}, {Text1[3], systems, "备注"},
        {Text1[4], systems, "预算计划字"}, {Combo2, systems, "预算类型"}, {Combo12, systems, "预算控制"},
        {Text1[7], systems, "体系编号"}, {Text1[6], systems, "体系名称"}, {Text1[8], systems, "预算计划字"},
        {Combo3, subjects, "明细科目代号"}, {Combo4, subjects, "科目名称"}, {Combo6, subjects, "数据来源"},
        {Combo7, subjects, "对应数据代号"}, {Combo8, subjects, "对应数据名称"}, {Combo9, subjects, "月度预算输入方式"},
        {Text3[1], subjects, "备注"}, {Text10, systems, "利润计算对应科目"},
        {Text6, QStringLiteral("预算审核路径设置"), "备注"},
        {Text7[0], paths, "审批路径编号"}, {Text7[1], paths, "审批路径名称"}, {Text7[4], paths, "说明"},
    };
    for (const auto& [box, table, column] : limits)
        LimitToColumn(box, table, QString::fromUtf8(column));

    // The tab buttons only turn the page.
    auto turn = [this](QPushButton* b, int tab) {
        connect(b, &QPushButton::clicked, this,
                [this, tab] { Guard([&] { SSTab1->setCurrentIndex(tab); }, ErrorWording::TextOnly); });
    };
    // Next on the systems page goes to the subjects page (1), and previous on the subjects page
    // goes back to page 0. The formula page's buttons lead to 1 and 3, and the audit page's
    // previous button leads to 2.
    turn(Command6, 1);
    turn(Command39, 0);
    turn(Command7, 2);
    turn(Command38, 1);
    turn(Command37, 3);
    turn(Command40, 2);
}

Frm预算计划体系设置::~Frm预算计划体系设置() = default;

cmdlYSTX& Frm预算计划体系设置::YSTX()
{
    // The helper is made on first call, and every use goes through here, so the window has at most
    // one.
    if (!ystx_)
        ystx_ = std::make_unique<cmdlYSTX>();
    return *ystx_;
}


// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

void Frm预算计划体系设置::buildSystemsTab(QWidget* page)
{
    // Frames are made with zero geometry and then placed by OnPage. Controls inside a frame use
    // positions relative to the frame, so kTabTop is not subtracted for them.
    Frame1 = OnPage(Frame(page, QStringLiteral("Frame1"), QStringLiteral("预算体系列表"), 0, 0, 0, 0), 60, 450, 9525, 5685);
    MSFlexGrid1 = RecordGrid(Frame1, QStringLiteral("MSFlexGrid1"), 60, 240, 9405, 5355,
                             QStringLiteral("<序 |<体系编号  |<体系名称         |<预算计划字       |<部门类别    |<预算类别   |"
                                            "预算控制 |<启用日期   |<终止日期  |<备注                   ||||"));
    // The checkbox sits on the page between the list frame and the edit frame.
    Check1 = OnPage(Named(new QCheckBox(QStringLiteral("显示所有体系"), page), QStringLiteral("Check1")), 7170, 6210, 1635, 255);

    Frame2 = OnPage(Frame(page, QStringLiteral("Frame2"), QString(), 0, 0, 0, 0), 60, 6480, 9525, 1635);
    Text1.resize(11);
    // Each label starts at labelLeft, 30 twips below the box top to line up with its text, and
    // ends 60 twips before the box. Example: for 体系名称 the label is 3360 − 2550 − 60 = 750 twips
    // wide.
    auto line = [&](int index, const QString& label, double labelLeft, double boxLeft, double top, double width) {
        Label(Frame2, label, labelLeft, top + 30, boxLeft - labelLeft - 60);
        Text1[index] = Box(Frame2, QStringLiteral("Text1(%1)").arg(index), boxLeft, top, width);
    };
    line(0, QStringLiteral("体系编号"), 90, 900, 200, 1500);
    line(1, QStringLiteral("体系名称"), 2550, 3360, 200, 2700);
    // The 部门类别 combo gets its label by hand, because line() makes only text boxes.
    Label(Frame2, QStringLiteral("部门类别"), 6210, 230, 800);
    Combo1 = Combo(Frame2, QStringLiteral("Combo1"), 7020, 200, 2400, true);
    Label(Frame2, QStringLiteral("预算类别"), 90, 570, 800);
    Combo2 = Combo(Frame2, QStringLiteral("Combo2"), 900, 540, 1500, true,
                   {QStringLiteral("预算主表"), QStringLiteral("预算附表")});
    line(2, QStringLiteral("启用日期"), 2550, 3360, 540, 1260);
    Label(Frame2, QStringLiteral("预算控制类型"), 4680, 570, 1100);
    Combo12 = Combo(Frame2, QStringLiteral("Combo12"), 5790, 540, 1260, true,
                    {QStringLiteral("月度控制"), QStringLiteral("年度控制")});
    line(4, QStringLiteral("预算计划字"), 7140, 8100, 540, 1320);
    line(3, QStringLiteral("备注"), 90, 900, 880, 5160);
    line(10, QStringLiteral("终止日期"), 6210, 7020, 880, 2400);
    // All buttons share top 1230 and width 1065, stepping 1170 twips from 90; 下一步 stands apart at
    // the right edge.
    const double bt = 1230, bw = 1065;
    Command16 = Button(Frame2, QStringLiteral("Command16"), QStringLiteral("复制体系"), 90, bt, bw);
    Command1 = Button(Frame2, QStringLiteral("Command1"), QStringLiteral("新增"), 1260, bt, bw);
    Command2 = Button(Frame2, QStringLiteral("Command2"), QStringLiteral("修改"), 2430, bt, bw);
    Command3 = Button(Frame2, QStringLiteral("Command3"), QStringLiteral("确定"), 3600, bt, bw);
    Command4 = Button(Frame2, QStringLiteral("Command4"), QStringLiteral("终止体系"), 4770, bt, bw);
    Command5 = Button(Frame2, QStringLiteral("Command5"), QStringLiteral("删除体系"), 5940, bt, bw);
    Command6 = Button(Frame2, QStringLiteral("Command6"), QStringLiteral("下一步"), 8370, bt, bw);
    // The tab order follows the visual order: number, name, department category, budget category,
    // start date, control type, plan word, remark, then the buttons. Text1[10] and Command16 are
    // not in this chain.
    QWidget::setTabOrder(Text1[0], Text1[1]);
    QWidget::setTabOrder(Text1[1], Combo1);
    QWidget::setTabOrder(Combo1, Combo2);
    QWidget::setTabOrder(Combo2, Text1[2]);
    QWidget::setTabOrder(Text1[2], Combo12);
    QWidget::setTabOrder(Combo12, Text1[4]);
    QWidget::setTabOrder(Text1[4], Text1[3]);
    QWidget::setTabOrder(Text1[3], Command1);
    QWidget::setTabOrder(Command1, Command2);
    QWidget::setTabOrder(Command2, Command3);
    QWidget::setTabOrder(Command3, Command4);
    QWidget::setTabOrder(Command4, Command5);
    QWidget::setTabOrder(Command5, Command6);

    // The copy panel lies over the list.
    Frame10 = Frame(Frame1, QStringLiteral("Frame10"), QStringLiteral("选择"), 2070, 2025, 6015, 1530);
    Frame10->setAutoFillBackground(true);
    // Labels in the copy panel end 30 twips before their boxes, not 60.
    auto copyBox = [&](int index, const QString& label, double labelLeft, double l, double t, double w) {
        Label(Frame10, label, labelLeft, t + 30, l - labelLeft - 30);
        Text1[index] = Box(Frame10, QStringLiteral("Text1(%1)").arg(index), l, t, w);
    };
    copyBox(7, QStringLiteral("体系编号"), 90, 915, 270, 1575);
    copyBox(6, QStringLiteral("体系名称"), 2550, 3315, 270, 2625);
    Label(Frame10, QStringLiteral("部门类别"), 90, 705, 800);
    Combo13 = Combo(Frame10, QStringLiteral("Combo13"), 915, 675, 2715, true);
    copyBox(8, QStringLiteral("预算计划字"), 3690, 4710, 675, 1230);
    copyBox(9, QStringLiteral("启用日期"), 90, 915, 1080, 1365);
    Command17 = Button(Frame10, QStringLiteral("Command17"), QStringLiteral("确定"), 3840, 1080, 840);
    Command18 = Button(Frame10, QStringLiteral("Command18"), QStringLiteral("取消"), 4710, 1080, 840);
    Frame10->hide();
}

void Frm预算计划体系设置::buildSubjectsTab(QWidget* page)
{
    // A read-only header row repeats the chosen system's four fields above the subject list.
    Frame3 = OnPage(Frame(page, QStringLiteral("Frame3"), QString(), 0, 0, 0, 0), 60, 330, 9525, 555);
    const QStringList heads = {QStringLiteral("体系编号"), QStringLiteral("体系名称"), QStringLiteral("部门类别"),
                               QStringLiteral("体系类型")};
    // The columns step 2370 twips: label at 90 + i·2370, box at 870 + i·2370. Example: i = 2 puts
    // the box at 5610.
    for (int i = 0; i < 4; ++i) {
        Label(Frame3, heads[i], 90 + i * 2370, 200, 780);
        Text2[i] = ReadOnlyBox(Frame3, QStringLiteral("Text2(%1)").arg(i), 870 + i * 2370, 170, 1440);
    }

    Frame4 = OnPage(Frame(page, QStringLiteral("Frame4"), QStringLiteral("预算体系明细科目列表"), 0, 0, 0, 0), 60, 1050, 9525,
                    5235);
    // The last header is ID; Form_Load narrows this grid's last two columns to zero width.
    MSFlexGrid2 = RecordGrid(Frame4, QStringLiteral("MSFlexGrid2"), 90, 240, 9345, 4545,
                             QStringLiteral("<序|<科目代码|<科目名称|<有公式|<数据来源|<数据代号|<数据名称|<月度预算|<起始日期|"
                                            "<终止日期|<备注|<ID|"));
    // The row buttons sit under the list, inside Frame4, at the bottom right.
    Command26 = Button(Frame4, QStringLiteral("Command26"), QStringLiteral("插入一行"), 5220, 4830, 975);
    Command27[0] = Button(Frame4, QStringLiteral("Command27(0)"), QStringLiteral("↑"), 6300, 4830, 315);
    Command27[1] = Button(Frame4, QStringLiteral("Command27(1)"), QStringLiteral("↓"), 6630, 4830, 315);
    Command28 = Button(Frame4, QStringLiteral("Command28"), QStringLiteral("保存序号"), 7260, 4830, 1215);

    // Frame5 holds the subject edit fields and buttons under the list.
    Frame5 = OnPage(Frame(page, QStringLiteral("Frame5"), QString(), 0, 0, 0, 0), 60, 6270, 9525, 1845);
    Label(Frame5, QStringLiteral("科目代码"), 90, 270, 780);
    Combo3 = Combo(Frame5, QStringLiteral("Combo3"), 900, 240, 1905, true);
    Label(Frame5, QStringLiteral("科目名称"), 2850, 270, 780);
    Combo4 = Combo(Frame5, QStringLiteral("Combo4"), 3660, 240, 1905, true);
    Label(Frame5, QStringLiteral("有公式"), 5640, 270, 560);
    Combo5 = Combo(Frame5, QStringLiteral("Combo5"), 6210, 240, 675, true, {QStringLiteral("无"), QStringLiteral("有")});
    Label(Frame5, QStringLiteral("数据来源"), 6930, 270, 780);
    Combo6 = Combo(Frame5, QStringLiteral("Combo6"), 7710, 240, 1725, true,
                   {QStringLiteral("支出(报销)管理"), QStringLiteral("收入管理系统")});
    Label(Frame5, QStringLiteral("数据代号"), 90, 600, 780);
    Combo7 = Combo(Frame5, QStringLiteral("Combo7"), 900, 570, 1275, true);
    Label(Frame5, QStringLiteral("数据名称"), 2220, 600, 780);
    Combo8 = Combo(Frame5, QStringLiteral("Combo8"), 3030, 570, 2115, true);
    Label(Frame5, QStringLiteral("月度预算"), 5190, 600, 780);
    Combo9 = Combo(Frame5, QStringLiteral("Combo9"), 5970, 570, 1275, true, {QStringLiteral("按月输入"), QStringLiteral("平均分摊")});
    Label(Frame5, QStringLiteral("起始日期"), 7290, 600, 780);
    Text3[0] = Box(Frame5, QStringLiteral("Text3(0)"), 8070, 570, 1365);
    Label(Frame5, QStringLiteral("备注"), 90, 930, 780);
    Text3[1] = Box(Frame5, QStringLiteral("Text3(1)"), 900, 900, 8535);
    Command41 = Button(Frame5, QStringLiteral("Command41"), QStringLiteral("会计科目浏览"), 90, 1410, 1305);
    Command12 = Button(Frame5, QStringLiteral("Command12"), QStringLiteral("新增"), 1500, 1410, 1065);
    Command11 = Button(Frame5, QStringLiteral("Command11"), QStringLiteral("修改"), 2640, 1410, 1065);
    Command10 = Button(Frame5, QStringLiteral("Command10"), QStringLiteral("确定"), 3750, 1410, 1065);
    Command9 = Button(Frame5, QStringLiteral("Command9"), QStringLiteral("终止项目"), 4830, 1410, 1065);
    Command8 = Button(Frame5, QStringLiteral("Command8"), QStringLiteral("删除项目"), 5940, 1410, 1065);
    Command39 = Button(Frame5, QStringLiteral("Command39"), QStringLiteral("上一步"), 7260, 1410, 1065);
    Command7 = Button(Frame5, QStringLiteral("Command7"), QStringLiteral("下一步"), 8340, 1410, 1065);
    // The tab order runs through the combos in visual order and then the two text boxes; the
    // buttons are not chained.
    QWidget::setTabOrder(Combo3, Combo4);
    QWidget::setTabOrder(Combo4, Combo5);
    QWidget::setTabOrder(Combo5, Combo6);
    QWidget::setTabOrder(Combo6, Combo7);
    QWidget::setTabOrder(Combo7, Combo8);
    QWidget::setTabOrder(Combo8, Combo9);
    QWidget::setTabOrder(Combo9, Text3[0]);
    QWidget::setTabOrder(Text3[0], Text3[1]);
}

void Frm预算计划体系设置::buildFormulaTab(QWidget* page)
{
    Frame6 = OnPage(Frame(page, QStringLiteral("Frame6"), QString(), 0, 0, 0, 0), 60, 330, 9525, 1005);
    const QStringList heads = {QStringLiteral("体系编号"), QStringLiteral("体系名称"), QStringLiteral("部门类别"),
                               QStringLiteral("体系类型")};
    // Here the slots run in reverse from left to right: the leftmost box, 体系编号, is Text2[7] and
    // the rightmost is Text2[4].
    for (int i = 0; i < 4; ++i) {
        Label(Frame6, heads[i], 90 + i * 2370, 200, 780);
        Text2[7 - i] = ReadOnlyBox(Frame6, QStringLiteral("Text2(%1)").arg(7 - i), 870 + i * 2370, 170, 1440);
    }
    Label(Frame6, QStringLiteral("科目代码"), 90, 600, 780);
    Text2[8] = ReadOnlyBox(Frame6, QStringLiteral("Text2(8)"), 870, 570, 1440);
    Label(Frame6, QStringLiteral("科目名称"), 2460, 600, 780);
    Text2[9] = ReadOnlyBox(Frame6, QStringLiteral("Text2(9)"), 3240, 570, 2520);
    Label(Frame6, QStringLiteral("科目行号"), 5940, 600, 780);
    Text9 = Box(Frame6, QStringLiteral("Text9"), 6720, 570, 900);
    // The line number starts at "1".
    Text9->setText(QStringLiteral("1"));
    Command42[0] = Button(Frame6, QStringLiteral("Command42(0)"), QStringLiteral("↑"), 7680, 570, 315, 300);
    Command42[1] = Button(Frame6, QStringLiteral("Command42(1)"), QStringLiteral("↓"), 8010, 570, 315, 300);

    Label1_25 = OnPage(Named(new QLabel(QStringLiteral("计算公式"), page), QStringLiteral("Label1(25)")), 60, 1440, 1500, 255);
    Text4 = OnPage(Named(new QPlainTextEdit(page), QStringLiteral("Text4")), 60, 1710, 5355, 2250);
    Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The key captions are in the order of the Command13 indexes: index i shows keys[i].
    const QStringList keys = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", ".", "(", ")", "+", "-", "*", "/"};
    const double kw = 840, kh = 405, kx = 60, ky = 4050, step = 903;
    // Six keys per row, stepping 903 twips across and 480 down from (60, 4050). Example: key 13,
    // "+", is in column 1 of row 2, at left 963 and designed top 5010.
    for (int i = 0; i < 17; ++i) {
        Command13[i] = Named(new QPushButton(keys[i], page), QStringLiteral("Command13(%1)").arg(i));
        OnPage(Command13[i], kx + (i % 6) * step, ky + (i / 6) * 480, kw, kh);
    }
    // back fills the sixth slot of row 2, after keys 12–16 in slots 0–4.
    Command14 = OnPage(Named(new QPushButton(QStringLiteral("back"), page), QStringLiteral("Command14")), kx + 5 * step,
                       ky + 2 * 480, kw, kh);
    // Row 3 holds del, ←, → and then the two wider formula buttons; 保存公式 starts 1380 twips after
    // 清除公式.
    Command15 = OnPage(Named(new QPushButton(QStringLiteral("del"), page), QStringLiteral("Command15")), kx, ky + 3 * 480, kw, kh);
    Command29[0] = OnPage(Named(new QPushButton(QStringLiteral("←"), page), QStringLiteral("Command29(0)")), kx + step,
                          ky + 3 * 480, kw, kh);
    Command29[1] = OnPage(Named(new QPushButton(QStringLiteral("→"), page), QStringLiteral("Command29(1)")), kx + 2 * step,
                          ky + 3 * 480, kw, kh);
    Command30 = OnPage(Named(new QPushButton(QStringLiteral("清除公式"), page), QStringLiteral("Command30")), kx + 3 * step,
                       ky + 3 * 480, 1290, kh);
    Command31 = OnPage(Named(new QPushButton(QStringLiteral("保存公式"), page), QStringLiteral("Command31")), kx + 3 * step + 1380,
                       ky + 3 * 480, 1290, kh);

    // Label2 gets no geometry and stays hidden.
    Label2 = Named(new QLabel(page), QStringLiteral("Label2"));
    Label2->hide();

    Label1_57 = OnPage(Named(new QLabel(QStringLiteral("请输入利润或费用合计科目"), page), QStringLiteral("Label1(57)")), 60,
                       6180, 2400, 255);
    // Box is called with zero geometry, and OnPage then gives the real place on the page; the same
    // pattern recurs below.
    Text10 = OnPage(Box(page, QStringLiteral("Text10"), 0, 0, 0), 2520, 6150, 2895, 300);
    Command43[0] = OnPage(Named(new QPushButton(QStringLiteral("解析计算公式"), page), QStringLiteral("Command43(0)")), 2520,
                          6600, 1400, 315);
    Command43[1] = OnPage(Named(new QPushButton(QStringLiteral("查看计算公式"), page), QStringLiteral("Command43(1)")), 4015,
                          6600, 1400, 315);

    // The frame on the right lists the subjects already set in the system.
    Frame7 = OnPage(Frame(page, QStringLiteral("Frame7"), QStringLiteral("体系中已经设置的预算科目"), 0, 0, 0, 0), 5580, 1380,
                    4005, 6150);
    MSFlexGrid3 = RecordGrid(Frame7, QStringLiteral("MSFlexGrid3"), 90, 240, 3825, 5805,
                             QStringLiteral("<序|<科目代码       |<科目名称             |    "));
    Command38 = OnPage(Named(new QPushButton(QStringLiteral("上一步"), page), QStringLiteral("Command38")), 7380, 7680, 1065, 315);
    Command37 = OnPage(Named(new QPushButton(QStringLiteral("下一步"), page), QStringLiteral("Command37")), 8490, 7680, 1065, 315);
}

void Frm预算计划体系设置::buildAuditTab(QWidget* page)
{
    Frame8[0] = OnPage(Frame(page, QStringLiteral("Frame8(0)"), QString(), 0, 0, 0, 0), 90, 360, 9525, 555);
    const QStringList heads = {QStringLiteral("体系编号"), QStringLiteral("体系名称"), QStringLiteral("部门类别"),
                               QStringLiteral("体系类型")};
    for (int i = 0; i < 4; ++i) {
        Label(Frame8[0], heads[i], 90 + i * 2370, 200, 780);
        // The audit page's header slots also run in reverse, from Text2[13] on the left to
        // Text2[10] on the right.
        Text2[13 - i] = ReadOnlyBox(Frame8[0], QStringLiteral("Text2(%1)").arg(13 - i), 870 + i * 2370, 170, 1440);
    }
    Frame9 = OnPage(Frame(page, QStringLiteral("Frame9"), QStringLiteral("审批环节列表"), 0, 0, 0, 0), 90, 1020, 5985, 7065);
    // Form_Load narrows the last four columns of this grid to zero width.
    MSFlexGrid4 = RecordGrid(Frame9, QStringLiteral("MSFlexGrid4"), 120, 270, 5775, 6285,
                             QStringLiteral("<序|<环节序号|<部门名称         |<岗位名称      |<备注         |部门代号|岗位代号|ID   |"));
    Command36 = Button(Frame9, QStringLiteral("Command36"), QStringLiteral("刷新列表"), 4860, 6630, 975, 345);
    Check2 = OnPage(Named(new QCheckBox(QStringLiteral("审批时采用平行审批方式"), page), QStringLiteral("Check2")), 6210, 1410,
                    2900, 255);
    // The returned label is not kept; only its place is set.
    OnPage(Label(page, QStringLiteral("环节序号"), 0, 0, 0), 6210, 2520, 760, 255);
    Text5 = OnPage(Box(page, QStringLiteral("Text5"), 0, 0, 0), 6990, 2490, 1155, 300);
    Command32[0] = OnPage(Named(new QPushButton(QStringLiteral("↑"), page), QStringLiteral("Command32(0)")), 8190, 2490, 315, 300);
    Command32[1] = OnPage(Named(new QPushButton(QStringLiteral("↓"), page), QStringLiteral("Command32(1)")), 8520, 2490, 315, 300);
    OnPage(Label(page, QStringLiteral("部门名称"), 0, 0, 0), 6210, 3060, 760, 255);
    Combo10 = OnPage(Combo(page, QStringLiteral("Combo10"), 0, 0, 0, true), 6990, 3030, 2445, 300);
    OnPage(Label(page, QStringLiteral("岗位名称"), 0, 0, 0), 6210, 3570, 760, 255);
    Combo11 = OnPage(Combo(page, QStringLiteral("Combo11"), 0, 0, 0, true), 6990, 3540, 2445, 300);
    OnPage(Label(page, QStringLiteral("备注"), 0, 0, 0), 6210, 3900, 760, 255);
    Text6 = OnPage(Named(new QPlainTextEdit(page), QStringLiteral("Text6")), 6990, 3870, 2445, 630);
    Text6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Command33 = OnPage(Named(new QPushButton(QStringLiteral("新增"), page), QStringLiteral("Command33")), 6390, 4740, 975, 345);
    Command34 = OnPage(Named(new QPushButton(QStringLiteral("删除"), page), QStringLiteral("Command34")), 7380, 4740, 975, 345);
    Command35 = OnPage(Named(new QPushButton(QStringLiteral("确定"), page), QStringLiteral("Command35")), 8370, 4740, 975, 345);
    Command40 = OnPage(Named(new QPushButton(QStringLiteral("上一步"), page), QStringLiteral("Command40")), 7380, 7680, 1065, 315);
    Command23 = OnPage(Named(new QPushButton(QStringLiteral("下一步"), page), QStringLiteral("Command23")), 8490, 7680, 1065, 315);
}

void Frm预算计划体系设置::buildAdjustmentTab(QWidget* page)
{
    Frame8[1] = OnPage(Frame(page, QStringLiteral("Frame8(1)"), QString(), 0, 0, 0, 0), 60, 330, 9525, 555);
    const QStringList heads = {QStringLiteral("体系编号"), QStringLiteral("体系名称"), QStringLiteral("部门类别"),
                               QStringLiteral("体系类型")};
    for (int i = 0; i < 4; ++i) {
        Label(Frame8[1], heads[i], 90 + i * 2370, 200, 780);
        Text2[14 + i] = ReadOnlyBox(Frame8[1], QStringLiteral("Text2(%1)").arg(14 + i), 870 + i * 2370, 170, 1440);
    }
    // The grid is made with zero geometry and placed straight on the page, without a frame.
    MSFlexGrid6 = OnPage(RecordGrid(page, QStringLiteral("MSFlexGrid6"), 0, 0, 0, 0,
                                    QStringLiteral("序|路径编号|路径名称|利润调整额上限|利润调整额下限|调整科目类别|设置日期|终止日期|说明|")),
                         60, 930, 9555, 2505);
    const QStringList labels = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("上限"), QStringLiteral("下限"),
                                QStringLiteral("说明")};
    // The arrays run in parallel, one entry per box. Each label sits 420 twips left of its box and
    // 30 below its top. Example: 上限, i = 2, puts the label at 5370, 3510 and the box at 5790,
    // 3480, 1425 wide.
    const double lefts[] = {510, 2520, 5790, 7680, 510};
    const double tops[] = {3480, 3480, 3480, 3480, 3810};
    const double widths[] = {1515, 2775, 1425, 1425, 4155};
    for (int i = 0; i < 5; ++i) {
        OnPage(Label(page, labels[i], 0, 0, 0), lefts[i] - 420, tops[i] + 30, 400, 255);
        Text7[i] = OnPage(Box(page, QStringLiteral("Text7(%1)").arg(i), 0, 0, 0), lefts[i], tops[i], widths[i], 300);
    }
    // Both limits start at "0".
    Text7[2]->setText(QStringLiteral("0"));
    Text7[3]->setText(QStringLiteral("0"));
    // Amounts of profit adjustment in yuan; a lower limit may lie below zero.
    TakesNumber(Text7[2], {-999999999999.99, 999999999999.99, 2,
                           QStringLiteral("利润调整额上限只能是-999999999999.99到999999999999.99之间的金额，最多两位小数")});
    TakesNumber(Text7[3], {-999999999999.99, 999999999999.99, 2,
                           QStringLiteral("利润调整额下限只能是-999999999999.99到999999999999.99之间的金额，最多两位小数")});
    OnPage(Label(page, QStringLiteral("(元)"), 0, 0, 0), 9150, 3510, 450, 255);
    OnPage(Label(page, QStringLiteral("调整科目类别"), 0, 0, 0), 4740, 3840, 1150, 255);
    Combo15 = OnPage(Combo(page, QStringLiteral("Combo15"), 0, 0, 0, false), 5910, 3810, 2025, 300);
    Command19 = OnPage(Named(new QPushButton(QStringLiteral("调整科目类别设置"), page), QStringLiteral("Command19")), 7950, 3810,
                       1635, 300);
    const QStringList pathButtons = {QStringLiteral("新增"), QStringLiteral("保存"), QStringLiteral("终止"), QStringLiteral("删除")};
    // The path buttons 新增, 保存, 终止 and 删除 step 1140 twips from 3990 on one row.
    for (int i = 0; i < 4; ++i)
        Command20[i] = OnPage(Named(new QPushButton(pathButtons[i], page), QStringLiteral("Command20(%1)").arg(i)),
                              3990 + i * 1140, 4350, 1095, 315);

    // Form_Load narrows the last three columns of this grid to zero width.
    MSFlexGrid5 = OnPage(RecordGrid(page, QStringLiteral("MSFlexGrid5"), 0, 0, 0, 0,
                                    QStringLiteral("序|部门           |岗位         |||")),
                         60, 4770, 5985, 3315);
    OnPage(Label(page, QStringLiteral("审批环节序号"), 0, 0, 0), 6180, 5100, 720, 255)->setWordWrap(false);
    Text8[0] = OnPage(Box(page, QStringLiteral("Text8(0)"), 0, 0, 0), 6900, 5070, 1725, 300);
    // The step number cannot be typed into and starts at "1".
    Text8[0]->setReadOnly(true);
    Text8[0]->setText(QStringLiteral("1"));
    Command21[0] = OnPage(Named(new QPushButton(QStringLiteral("↑"), page), QStringLiteral("Command21(0)")), 8700, 5070, 345, 300);
    Command21[1] = OnPage(Named(new QPushButton(QStringLiteral("↓"), page), QStringLiteral("Command21(1)")), 9060, 5070, 345, 300);
    OnPage(Label(page, QStringLiteral("审批部门名称"), 0, 0, 0), 6180, 5430, 720, 255);
    Text8[1] = OnPage(Box(page, QStringLiteral("Text8(1)"), 0, 0, 0), 6900, 5400, 2535, 300);
    // The department name cannot be typed; it sits next to the Command22 drop-down button.
    Text8[1]->setReadOnly(true);
    Command22 = OnPage(Named(new QPushButton(page), QStringLiteral("Command22")), 9150, 5430, 255, 255);
    Command22->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowDown));
    OpenPickerByKeys(Text8[1], Command22);
    OnPage(Label(page, QStringLiteral("审批岗位名称"), 0, 0, 0), 6180, 5760, 720, 255);
    Combo16 = OnPage(Combo(page, QStringLiteral("Combo16"), 0, 0, 0, false), 6900, 5730, 2535, 300);
    const QStringList stepButtons = {QStringLiteral("新增"), QStringLiteral("保存"), QStringLiteral("删除")};
    // The step buttons 新增, 保存 and 删除 step 1050 twips from 6210.
    for (int i = 0; i < 3; ++i)
        Command25[i] = OnPage(Named(new QPushButton(stepButtons[i], page), QStringLiteral("Command25(%1)").arg(i)),
                              6210 + i * 1050, 6420, 1005, 315);
    Command24 = OnPage(Named(new QPushButton(QStringLiteral("上一步"), page), QStringLiteral("Command24")), 8490, 7770, 1065, 315);
    // Created last on the page, so as the youngest sibling it lies above the controls made before
    // it when shown; it starts hidden.
    TreeView1 = OnPage(Named(new TreeView(page), QStringLiteral("TreeView1")), 2910, 1500, 6525, 3915);
    TreeView1->hide();
    SetDropDown(TreeView1, DropDown::TakesOnClick);
}

// ---------------------------------------------------------------------------
// Load
// ---------------------------------------------------------------------------

void Frm预算计划体系设置::Form_Load()
{
    // All load steps run inside one Guard, so a failing step skips the steps after it.
    Guard(
        [&] {
            CenterInMdi(this);
            FillSystemGrid(false);
            FillLookupCombos();
            // Both selected IDs are reset to 0, the value for which RowOfId finds no row.
            SelectedSystemId = 0;
            SelectedSubjectId = 0;
            FillUserStatusBar(StatusBar2);
            // Set again after FillUserStatusBar, so panel 5 shows this caption whatever that call
            // wrote.
            StatusBar2->setPanelText(5, QStringLiteral("预算计划"));
            // A zero width hides a column while its cells keep their values; Cols() counts from
            // the end, so this follows each grid's format string.
            MSFlexGrid1->setColWidth(MSFlexGrid1->Cols() - 1, 0);
            MSFlexGrid1->setColWidth(MSFlexGrid1->Cols() - 2, 0);
            MSFlexGrid2->setColWidth(MSFlexGrid2->Cols() - 1, 0);
            MSFlexGrid2->setColWidth(MSFlexGrid2->Cols() - 2, 0);
            MSFlexGrid3->setColWidth(MSFlexGrid3->Cols() - 1, 0);
            // Counting i from 1 to 4 narrows the columns at Cols() − 1 through Cols() − 4.
            for (int i = 1; i <= 4; ++i)
                MSFlexGrid4->setColWidth(MSFlexGrid4->Cols() - i, 0);
            for (int i = 1; i <= 3; ++i)
                MSFlexGrid5->setColWidth(MSFlexGrid5->Cols() - i, 0);
            // The formula cannot be typed into, but it can still be selected and copied with the
            // mouse or the keyboard.
            Text4->setReadOnly(true);
            Text4->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            Text5->setReadOnly(true);
            departments.InitDepartmentTree();
            SetFormulaKeypadState();
            DataToCombo15();
            // The first page is shown last, after every fill is done.
            SSTab1->setCurrentIndex(0);
        },
        ErrorWording::TextOnly);
}

budgetui::TextWidths& Frm预算计划体系设置::textWidths()
{
    // The cache is rebuilt when the window font differs from the one it was made for, because
    // cached widths hold for one font only; the first call creates it.
    if (!textWidths_ || textWidths_->font() != font())
        textWidths_ = std::make_unique<budgetui::TextWidths>(font());
    return *textWidths_;
}

void Frm预算计划体系设置::FillLookupCombos()
{
    Guard(
        [&] {
            const QString id = QStringLiteral("ID");
            // Each table is read once; the lists of a pair come from the same rows.
            const QString category = QStringLiteral("部门类别名称");
            // Combo1 and Combo13 both list department categories from the same read, so both show
            // the same items.
            YSTX().FillCombosFromSQL(QStringLiteral("职能部门类别"), id, {{Combo1, category}, {Combo13, category}});
            // Each pair is filled from the same rows, so an index in Combo3 and the same index in
            // Combo4 belong to one subject record; Combo7 and Combo8 are paired the same way.
            YSTX().FillCombosFromSQL(QStringLiteral("财务科目"), id,
                                     {{Combo3, QStringLiteral("科目代号")}, {Combo4, QStringLiteral("科目名称")}});
            YSTX().FillCombosFromSQL(QStringLiteral("数据提供"), id,
                                     {{Combo7, QStringLiteral("提供数据编号")}, {Combo8, QStringLiteral("提供数据名称")}});
            FillCombo10();
        },
        ErrorWording::TextOnly);
}
