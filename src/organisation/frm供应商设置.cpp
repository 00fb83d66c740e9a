#include "organisation/frm供应商设置.h"
#include "common/StoredReferences.h"

#include "common/References.h"
#include "common/CodeNameText.h"
#include "common/DepartmentsInForce.h"
#include "common/GridColumns.h"
#include "organisation/frmKC供应商类别设置.h"
#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/program/Shell.h"
#include "platform/core/Errors.h"
#include "platform/core/PlainHash.h"
#include "platform/input/Input.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "shell/ModuleProcedures.h"

#include <QDate>
#include <optional>
#include <QHash>
#include <QLabel>
#include <QSignalBlocker>
#include <QStringBuilder>

namespace {
const QString DateForm = QStringLiteral("yyyy-MM-dd");
const QString BadDate = QStringLiteral("请输入正确的日期格式！如：2009-01-01");
const QString NoServiceChosen = QStringLiteral("请先在列表中选择供应商服务！");
const QString ServiceGone = QStringLiteral("该供应商服务已被删除，未作修改！");
const QString SupplierGone = QStringLiteral("该供应商已被删除，未作修改！");
const int SupplierKeyCol = 7;
// The texts the list holds of a supplier: number, code, name, category, start, end, remark, ID.
const int SupplierTexts = 8;
const int ServiceKeyCol = 7;

QString Today() { return QDate::currentDate().toString(DateForm); }

// Messages of the window: information icon, the program's title.
void Tell(const QString& text) { MsgBox(text, vb::vbInformation, ProgramTitle()); }

// A start date that must be given and an end date that may be left empty, each refused
// with its message and the cursor put back in its box.
struct Period {
    QDate start;
    QVariant end;  // Null when left empty
};
std::optional<Period> ReadPeriod(QLineEdit* startBox, QLineEdit* endBox)
{
    if (startBox->text().trimmed().isEmpty()) {
        Refuse(startBox, QStringLiteral("请输入开始日期！"), vb::vbInformation, ProgramTitle());
        return std::nullopt;
    }
    const std::optional<QDate> start = ParseDate(startBox->text());
    if (!start) {
        Refuse(startBox, BadDate, vb::vbInformation, ProgramTitle());
        return std::nullopt;
    }
    QVariant end = Db::Null();
    if (!endBox->text().trimmed().isEmpty()) {
        const std::optional<QDate> d = ParseDate(endBox->text());
        if (!d) {
            Refuse(endBox, BadDate, vb::vbInformation, ProgramTitle());
            return std::nullopt;
        }
        if (*d < *start) {
            Refuse(endBox, QStringLiteral("结束日期不能早于开始日期！"), vb::vbInformation, ProgramTitle());
            return std::nullopt;
        }
        end = d->toString(DateForm);
    }
    return Period{*start, end};
}

// Errors show their text alone under the program's title.
bool Guarded(const std::function<void()>& body) { return Guard(body, ErrorWording::TextOnly, ProgramTitle()); }

// Runs a step and ignores what it throws.
void Quietly(const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception&) {
    }
}

// Ended: an end date on or before today (dates compared in their "YYYY-MM-DD" form).
bool HasEnded(const QString& endText)
{
    if (endText.trimmed().isEmpty())
        return false;
    const std::optional<QDate> end = ParseDate(endText);
    const QString form = end ? end->toString(DateForm) : endText.trimmed();
    return form <= Today();
}

// Null for an empty box; otherwise the text without blanks around it.
QVariant TextOrNull(const QString& text) { return text.isEmpty() ? Db::Null() : QVariant(text.trimmed()); }
// Null when the trimmed text is empty.
QVariant TrimmedOrNull(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? Db::Null() : QVariant(t);
}
// After a save a box shows what was stored: the text without its outer blanks.
void ShowTrimmed(QLineEdit* box)
{
    if (box->text() != box->text().trimmed())
        box->setText(box->text().trimmed());
}
void ShowTrimmed(QPlainTextEdit* box)
{
    if (box->toPlainText() != box->toPlainText().trimmed())
        box->setPlainText(box->toPlainText().trimmed());
}

// "#.00": two decimals, no digit before the point below 1.
QString TwoDecimals(double v)
{
    QString s = QString::number(v, 'f', 2);
    if (s.startsWith(QStringLiteral("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QStringLiteral("-0.")))
        s.remove(1, 1);
    return s;
}

QLabel* Label(QWidget* parent, const QString& text, double left, double top, double width = 1000)
{
    auto* l = new QLabel(text, parent);
    twips::place(l, left, top + 40, width, 255);
    return l;
}

QLineEdit* Box(QWidget* parent, const QString& name, double left, double top, double width, bool readOnly = false)
{
    auto* e = twips::Placed(new QLineEdit(parent), name, left, top, width, 315);
    e->setReadOnly(readOnly);
    return e;
}

QPlainTextEdit* Lines(QWidget* parent, const QString& name, double left, double top, double width, double height)
{
    auto* t = twips::Placed(new QPlainTextEdit(parent), name, left, top, width, height);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t->setTabChangesFocus(true);
    return t;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, double left, double top,
                    double width = 1000)
{
    return twips::Placed(new QPushButton(caption, parent), name, left, top, width, 380);
}

// The header of pages 1 to 3: the loaded supplier's code and name, read-only.
void Header(QWidget* page, QLineEdit*& code, const QString& codeName, QLineEdit*& name, const QString& nameName)
{
    Label(page, QStringLiteral("供应商编号"), 150, 150);
    code = Box(page, codeName, 1150, 150, 2400, true);
    Label(page, QStringLiteral("供应商名称"), 3800, 150);
    name = Box(page, nameName, 4850, 150, 3800, true);
}

FlexGrid* ListGrid(QWidget* parent, const QString& name, const QString& format, double top, double height)
{
    auto* g = twips::Placed(new FlexGrid(parent), name, 100, top, 8640, height);
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setFormatString(format);
    g->setSelectionByRow(true);
    return g;
}
}  // namespace

frm供应商设置::frm供应商设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("供应商设置"));
    setFixedBorder(true);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setFixedSize(twips::toPx(9165), twips::toPx(8175));

    SSTab1 = twips::Placed(new QTabWidget(this), QStringLiteral("SSTab1"), 150, 120, 8880, 7920);
    auto* page0 = new QWidget;
    auto* page1 = new QWidget;
    auto* page2 = new QWidget;
    auto* page3 = new QWidget;
    SSTab1->addTab(page0, QStringLiteral("供应商编辑"));
    SSTab1->addTab(page1, QStringLiteral("供应商单位基本信息"));
    SSTab1->addTab(page2, QStringLiteral("提供服务内容"));
    SSTab1->addTab(page3, QStringLiteral("对应部门"));
    const double buttonTop = 6980;

    // Page 0.
    MSFlexGrid1 = ListGrid(page0, QStringLiteral("MSFlexGrid1"),
                           QStringLiteral("<序 |<供应商编号|<供应商名称            |<类别                |<开始日期        |<结束日期       |<备注             |"),
                           100, 4380);
    Check1 = twips::Placed(new QCheckBox(QStringLiteral("显示终止"), page0), QStringLiteral("Check1"), 7560, 4520, 1150, 285);
    Frame1 = twips::Placed(new QGroupBox(QStringLiteral("供应商信息编辑"), page0), QStringLiteral("Frame1"), 100, 4850, 8640, 2050);
    Label(Frame1, QStringLiteral("供应商编号"), 150, 300);
    Text1 = Box(Frame1, QStringLiteral("Text1"), 1150, 300, 2400);
    Label(Frame1, QStringLiteral("供应商名称"), 3800, 300);
    Text2 = Box(Frame1, QStringLiteral("Text2"), 4850, 300, 3600);
    Label(Frame1, QStringLiteral("开始日期"), 150, 750);
    Text3 = Box(Frame1, QStringLiteral("Text3"), 1150, 750, 1400);
    Label(Frame1, QStringLiteral("结束日期"), 2700, 750, 850);
    Text4 = Box(Frame1, QStringLiteral("Text4"), 3600, 750, 1400);
    Label(Frame1, QStringLiteral("类别"), 5150, 750, 500);
    Combo1 = twips::Placed(new QComboBox(Frame1), QStringLiteral("Combo1"), 5650, 750, 2200, 315);
    Command14 = Button(Frame1, QStringLiteral("Command14"), QStringLiteral("设置"), 7920, 750, 600);
    Label(Frame1, QStringLiteral("备注"), 150, 1200);
    Text5 = Lines(Frame1, QStringLiteral("Text5"), 1150, 1200, 7300, 700);
    Command1 = Button(page0, QStringLiteral("Command1"), QStringLiteral("新增"), 4400, buttonTop);
    Command3 = Button(page0, QStringLiteral("Command3"), QStringLiteral("确定"), 5500, buttonTop);
    Command4 = Button(page0, QStringLiteral("Command4"), QStringLiteral("终止"), 6600, buttonTop);
    Command6 = Button(page0, QStringLiteral("Command6"), QStringLiteral("下一步"), 7700, buttonTop);

    // Page 1.
    Header(page1, Text6, QStringLiteral("Text6"), Text7, QStringLiteral("Text7"));
    Frame2 = twips::Placed(new QGroupBox(QStringLiteral("单位基本信息"), page1), QStringLiteral("Frame2"), 100, 600, 8640, 6250);
    struct Field {
        QLineEdit** box;
        const char* name;
        const char* caption;
        double left, top, width;
    };
    const double l1 = 150, b1 = 1150, l2 = 4500, b2 = 5500;
    const Field fields[] = {
        {&Text8, "Text8", "中文名称", l1, 300, 7300},        {&Text9, "Text9", "英文名称", l1, 720, 7300},
        {&Text10, "Text10", "公司所在地", l1, 1140, 2900},   {&Text11, "Text11", "详细地址", l2, 1140, 2950},
        {&Text12, "Text12", "注册资金", l2, 1560, 2950},     {&Text13, "Text13", "业务范围", l1, 1980, 7300},
        {&Text14, "Text14", "总经理", l1, 2400, 2900},       {&Text15, "Text15", "联系人", l2, 2400, 2950},
        {&Text16, "Text16", "联系人电话", l1, 2820, 2900},   {&Text17, "Text17", "公司电话", l2, 2820, 2950},
        {&Text18, "Text18", "传真", l1, 3240, 2900},         {&Text19, "Text19", "开户行", l2, 3240, 2950},
        {&Text20, "Text20", "帐号", l1, 3660, 2900},
    };
    for (const Field& f : fields) {
        Label(Frame2, QString::fromUtf8(f.caption), f.left, f.top);
        *f.box = Box(Frame2, QString::fromUtf8(f.name), f.left == l1 ? b1 : b2, f.top, f.width);
    }
    Label(Frame2, QStringLiteral("注册日期"), l1, 1560);
    DTPicker1 = twips::Placed(new DateBox(QDate::currentDate(), Frame2), QStringLiteral("DTPicker1"), b1, 1560, 2900, 315);
    DTPicker1->setRefusal(BadDate, vb::vbInformation, ProgramTitle());
    Label(Frame2, QStringLiteral("企业类型"), l2, 3660);
    Combo2 = twips::Placed(new QComboBox(Frame2), QStringLiteral("Combo2"), b2, 3660, 2950, 315);
    MakeEditableCombo(Combo2);
    Combo2->addItems({QStringLiteral("国企"), QStringLiteral("民营"), QStringLiteral("中外合资"),
                      QStringLiteral("外商独资(欧美)"), QStringLiteral("外商独资(非欧美)")});
    Combo2->setCurrentIndex(-1);
    Label(Frame2, QStringLiteral("备注"), l1, 4080);
    Text21 = Lines(Frame2, QStringLiteral("Text21"), b1, 4080, 7300, 1900);
    Command39 = Button(page1, QStringLiteral("Command39"), QStringLiteral("上一步"), 5500, buttonTop);
    Command5 = Button(page1, QStringLiteral("Command5"), QStringLiteral("确定"), 6600, buttonTop);
    Command2 = Button(page1, QStringLiteral("Command2"), QStringLiteral("下一步"), 7700, buttonTop);

    // Page 2.
    Header(page2, Text22, QStringLiteral("Text22"), Text23, QStringLiteral("Text23"));
    MSFlexGrid2 = ListGrid(page2, QStringLiteral("MSFlexGrid2"),
                           QStringLiteral("<序 |<供应商编号|<供应商名称                |<服务内容                 |>开始日期       |>结束日期       |<备注    |"),
                           600, 3400);
    Frame3 = twips::Placed(new QGroupBox(QStringLiteral("服务信息编辑"), page2), QStringLiteral("Frame3"), 100, 4100, 8640, 2750);
    Label(Frame3, QStringLiteral("服务内容"), 150, 300);
    Text24 = Box(Frame3, QStringLiteral("Text24"), 1150, 300, 7300);
    Label(Frame3, QStringLiteral("开始日期"), 150, 750);
    Text25 = Box(Frame3, QStringLiteral("Text25"), 1150, 750, 1800);
    Label(Frame3, QStringLiteral("结束日期"), 3200, 750);
    Text26 = Box(Frame3, QStringLiteral("Text26"), 4200, 750, 1800);
    Label(Frame3, QStringLiteral("备注"), 150, 1200);
    Text27 = Lines(Frame3, QStringLiteral("Text27"), 1150, 1200, 7300, 1350);
    Command10 = Button(page2, QStringLiteral("Command10"), QStringLiteral("新增"), 3300, buttonTop);
    Command9 = Button(page2, QStringLiteral("Command9"), QStringLiteral("确定"), 4400, buttonTop);
    Command8 = Button(page2, QStringLiteral("Command8"), QStringLiteral("终止"), 5500, buttonTop);
    Command11 = Button(page2, QStringLiteral("Command11"), QStringLiteral("上一步"), 6600, buttonTop);
    Command7 = Button(page2, QStringLiteral("Command7"), QStringLiteral("下一步"), 7700, buttonTop);

    // Page 3.
    Header(page3, Text28, QStringLiteral("Text28"), Text29, QStringLiteral("Text29"));
    TreeView1 = twips::Placed(new TreeView(page3), QStringLiteral("TreeView1"), 100, 600, 8640, 6250);
    Command12 = Button(page3, QStringLiteral("Command12"), QStringLiteral("确定"), 6600, buttonTop);
    Command13 = Button(page3, QStringLiteral("Command13"), QStringLiteral("上一步"), 7700, buttonTop);

    DepartmentTree::Options tree;
    tree.sortClause = DepartmentTree::SortByCode;
    tree.posts = DepartmentTree::PostNodes::None;
    tree.checkboxes = true;
    tree.departmentPicture = 1;
    tree.buildAsShown = true;
    departments.attach(TreeView1, tree);

    // Each box takes no more than its column holds.
    const std::tuple<QWidget*, const char*, const char*> limits[] = {
        {Text1, "供方信息", "供应商编号"},        {Text2, "供方信息", "供应商名称"},
        {Text5, "供方信息", "备注"},              {Text8, "供方单位基本信息", "中文名称"},
        {Text9, "供方单位基本信息", "英文名称"},  {Text10, "供方单位基本信息", "公司所在地"},
        {Text11, "供方单位基本信息", "详细地址"}, {Text13, "供方单位基本信息", "业务范围"},
        {Text14, "供方单位基本信息", "总经理"},   {Text15, "供方单位基本信息", "联系人"},
        {Text16, "供方单位基本信息", "联系人电话"}, {Text17, "供方单位基本信息", "公司电话"},
        {Text18, "供方单位基本信息", "传真"},     {Text19, "供方单位基本信息", "开户行"},
        {Text20, "供方单位基本信息", "帐号"},     {Text21, "供方单位基本信息", "备注"},
        {Combo2, "供方单位基本信息", "企业类型"}, {Text24, "供方服务内容信息", "服务内容"},
        {Text27, "供方服务内容信息", "备注"},
    };
    for (const auto& [box, table, column] : limits)
        LimitToColumn(box, QString::fromUtf8(table), QString::fromUtf8(column));
    TakesValue(Text1, ValueKind::Code);
    TakesNumber(Text12, {0, 999999999999.99, 2, QStringLiteral("注册资金只能是0到999999999999.99之间的金额，最多两位小数！")});
    for (QLineEdit* date : {Text3, Text4, Text25, Text26})
        TakesValue(date, ValueKind::Date);

    // Page buttons.
    const std::pair<QPushButton*, int> pages[] = {{Command6, 1}, {Command39, 0}, {Command2, 2},
                                                  {Command11, 1}, {Command7, 3}, {Command13, 2}};
    for (const auto& [button, page] : pages)
        connect(button, &QPushButton::clicked, this,
                [this, page] { Guard([&] { SSTab1->setCurrentIndex(page); }, ErrorWording::TextOnly); });

    shown.attach(MSFlexGrid1, [this] {
        ClearSupplierInputs();
        LoadSupplierServices({});
    });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { LoadSelectedSupplier(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Guarded([&] { refillSupplierList(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Guarded([&] { Command3_Click(); }); });
    connect(Command4, &QPushButton::clicked, this, [this] { Guarded([&] { Command4_Click(); }); });
    connect(Command14, &QPushButton::clicked, this, [this] { Guarded([&] { Command14_Click(); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { Guarded([&] { Command5_Click(); }); });
    connect(MSFlexGrid2, &FlexGrid::Click, this, [this] { Guarded([&] { MSFlexGrid2_Click(); }); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Guarded([&] { Command9_Click(); }); });
    connect(Command8, &QPushButton::clicked, this, [this] { Guarded([&] { Command8_Click(); }); });
    connect(Command12, &QPushButton::clicked, this, [this] { Guarded([&] { Command12_Click(); }); });
    // Only the user's tick passes down; ticks set by the window pass nothing.
    connect(TreeView1, &TreeView::NodeCheck, this, [this](Node* n) { Quietly([&] { CascadeCheckState(n); }); });
    // A large company's tree costs more than the rest of the window: it is built when its
    // page is first shown.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 3)
            Guarded([&] { showDepartments(); });
    });
}

bool frm供应商设置::supplierAddMode() const { return Command1->text() == QStringLiteral("取消新增"); }
bool frm供应商设置::serviceAddMode() const { return Command10->text() == QStringLiteral("取消新增"); }

int frm供应商设置::RowOfId(FlexGrid* grid, qint64 id)
{
    return qMax(0, grid->RowWithId(grid->Cols() - 1, id));
}

void frm供应商设置::Form_Load()
{
    // No supplier shown yet: no departments to tick for one.
    TreeView1->setEnabled(false);
    Guarded([&] {
        CenterInMdi(this);
        获取供方类别();
        refillSupplierList();
        MSFlexGrid1->setColWidth(SupplierKeyCol, 0);
        for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
            MSFlexGrid1->setFixedAlignment(c, FlexGrid::flexAlignCenterCenter);
        MSFlexGrid2->setColWidth(ServiceKeyCol, 0);
        MSFlexGrid2->setRows(1);
        for (int c = 0; c < MSFlexGrid2->Cols(); ++c)
            MSFlexGrid2->setFixedAlignment(c, FlexGrid::flexAlignCenterCenter);
        SSTab1->setCurrentIndex(0);
    });
}

void frm供应商设置::获取供方类别()
{
    Combo1->clear();
    // Each category carries its code as stored: " 01" is another category than "01".
    for (const Db::Row& r : Db::Query(QStringLiteral("SELECT * FROM 供方类别"))) {
        const QString code = Db::Text(r, QStringLiteral("供方类别编号"));
        Combo1->addItem(CodeNameText(code, Db::Text(r, QStringLiteral("类别名称"))), code);
    }
    Combo1->setCurrentIndex(-1);
}

void frm供应商设置::refillSupplierList()
{
    // The columns the list shows, in its order; the ID last.
    const QString select = QStringLiteral(
        "SELECT 供方信息.供应商编号, 供方信息.供应商名称, 供方信息.类别, 供方类别.类别名称, 供方信息.开始日期,"
        " 供方信息.结束日期, 供方信息.备注, 供方信息.ID FROM 供方信息"
        " LEFT JOIN 供方类别 ON 供方信息.类别 = 供方类别.供方类别编号");
    // Read row by row into the rows the list shows, each text read once: a large register
    // is not held twice. A text like the one above it (a date, a remark), and the text of a
    // category already met, is kept once and shared.
    std::vector<QVector<QString>> rows;
    struct Category {
        QString name, shown;
    };
    QHash<PlainKey, Category> categories;  // by code
    QHash<PlainKey, Category>::iterator last = categories.end();
    const auto take = [&](const Db::Row& r) {
        QVector<QString> t(SupplierTexts);
        t[1] = r.text(0);
        t[2] = r.text(1);
        // Most rows name a category met before: found without making its texts again.
        if (last == categories.end() || !r.textIs(2, last.key().text) || !r.textIs(3, last->name)) {
            const QString code = r.text(2);
            last = categories.find(PlainKey{code});
            if (last == categories.end())
                last = categories.insert(PlainKey{code}, {});
            if (last->shown.isEmpty() || !r.textIs(3, last->name)) {
                last->name = r.text(3);
                last->shown = code % QLatin1Char(' ') % last->name;
            }
        }
        t[3] = last->shown;
        t[7] = r.text(7);
        const QVector<QString>* above = rows.empty() ? nullptr : &rows.back();
        for (int c = 4; c <= 6; ++c)
            t[c] = above && !(*above)[c].isEmpty() && r.textIs(c, (*above)[c]) ? (*above)[c] : r.text(c);
        rows.push_back(std::move(t));
    };
    if (Check1->isChecked())
        Db::Each(select + QStringLiteral(" WHERE 供方信息.结束日期 <= ?"), {Today()}, take);
    else
        Db::Each(select + QStringLiteral(" WHERE 供方信息.结束日期 IS NULL OR 供方信息.结束日期 > ?"), {Today()}, take);
    FillSupplierGrid(std::move(rows));
    // The supplier still shown stays the highlighted one; no other is.
    if (const int row = RowOfId(MSFlexGrid1, loadedSupplierId)) {
        MSFlexGrid1->setRow(row);
        MSFlexGrid1->selectRow(row);
    } else if (loadedSupplierId != 0 && !supplierAddMode()) {
        // A supplier the list no longer holds is not shown either: nothing to act on unseen.
        ClearSupplierInputs();
        MSFlexGrid2->setRows(1);
        chosenServiceId = 0;
    }
}

void frm供应商设置::FillSupplierGrid(std::vector<QVector<QString>>&& rows)
{
    Guarded([&] {
        FlexGrid* g = MSFlexGrid1;
        const int count = int(rows.size());
        g->setRows(count + 1);
        // The columns widen once, to the widest text of the fill.
        FillWidths widths(g, 1, 6, this);
        for (int i = 0; i < count; ++i) {
            QVector<QString>& t = rows[size_t(i)];
            const int row = i + 1;
            t[0] = QString::number(row);
            g->setRowTexts(row, std::move(t));
            widths.seeRow(row);
        }
        widths.apply();
    });
}

void frm供应商设置::ClearSupplierInputs()
{
    QLineEdit* const boxes[] = {Text1,  Text2,  Text3,  Text4,  Text6,  Text7,  Text8,  Text9,  Text10, Text11,
                                Text12, Text13, Text14, Text15, Text16, Text17, Text18, Text19, Text20, Text22,
                                Text23, Text24, Text25, Text26, Text28, Text29};
    for (QLineEdit* b : boxes)
        Quietly([&] { b->clear(); });
    for (QPlainTextEdit* t : {Text5, Text21, Text27})
        Quietly([&] { t->clear(); });
    Quietly([&] { Combo1->setCurrentIndex(-1); });
    Quietly([&] {
        Combo2->setCurrentIndex(-1);
        Combo2->clearEditText();
    });
    Quietly([&] { DTPicker1->setDate(QDate::currentDate()); });
    pendingTicks.clear();
    Quietly([&] {
        dropLapsedNodes();
        if (departmentsBuilt)
            for (Node* n : TreeView1->BuiltNodes())
                TreeView1->setChecked(n, false);
    });
    // Nothing shown: no supplier for 确定 and 终止 to act on, nor departments to tick for one.
    loadedSupplierId = 0;
    loadedSupplierEnd.clear();
    TreeView1->setEnabled(false);
}

void frm供应商设置::LoadSelectedSupplier()
{
    // The pages fill as they are read: a failed read leaves no supplier shown, none
    // highlighted, rather than one supplier's boxes over another's services or ticks.
    Guarded([&] { shown.OrClear([&] { showSupplier(); }); });
}

void frm供应商设置::showSupplier()
{
    {
        ClearSupplierInputs();
        FlexGrid* g = MSFlexGrid1;
        // Only a highlighted supplier is shown; with none, none is.
        const int row = g->currentIndex().row();
        bool numeric = false;
        const qint64 id = (g->Rows() > 1 && row >= 1) ? g->TextMatrix(row, SupplierKeyCol).toLongLong(&numeric) : 0;
        if (!numeric)
            return;
        // A loaded supplier is edited, not added, on every page.
        Command1->setText(QStringLiteral("新增"));
        Command10->setText(QStringLiteral("新增"));
        Text1->setText(g->TextMatrix(row, 1));
        Text2->setText(g->TextMatrix(row, 2));
        Text3->setText(g->TextMatrix(row, 4));
        Text4->setText(g->TextMatrix(row, 5));
        Text5->setPlainText(g->TextMatrix(row, 6));
        loadedSupplierId = id;
        loadedSupplierEnd = g->TextMatrix(row, 5);
        TreeView1->setEnabled(true);
        Guarded([&] {
            // The category the row shows, as it shows it; a text with other blanks as before.
            if (const int at = Combo1->findText(g->TextMatrix(row, 3), Qt::MatchExactly); at >= 0)
                Combo1->setCurrentIndex(at);
            else
                SelectComboItem(Combo1, g->TextMatrix(row, 3).trimmed());
        });

        LoadCompanyDetails();

        Text22->setText(Text1->text());
        Text23->setText(Text2->text());
        LoadSupplierServices(Db::Query(QStringLiteral("SELECT 供方服务内容信息.*,供方信息.供应商名称 FROM 供方服务内容信息"
                                                      " INNER JOIN 供方信息 ON 供方服务内容信息.供应商编号 = 供方信息.供应商编号"
                                                      " WHERE 供方服务内容信息.供应商编号 = ?"),
                                       {Text22->text()}));

        TickSupplierDepartments();

        const bool byKeys = g->ClickByKeys();
        g->setCol(0);
        g->selectRow(row);
        Text1->setEnabled(false);
        // Keys go on moving in the list; a click or 取消新增 starts editing the name.
        if (!byKeys)
            Text2->setFocus();
    }
}

void frm供应商设置::LoadCompanyDetails()
{
    Text6->setText(Text1->text());
    Text7->setText(Text2->text());
    const QVector<Db::Row> found =
        Db::Query(QStringLiteral("SELECT * FROM 供方单位基本信息 WHERE 供应商编号 = ?"), {Text6->text()});
    if (found.isEmpty()) {
        Text6->setProperty("tag", QStringLiteral("新增"));
        return;
    }
    Text6->setProperty("tag", QStringLiteral("修改"));
    const Db::Row& r = found.first();
    const std::pair<QLineEdit*, const char*> columns[] = {
        {Text8, "中文名称"},   {Text9, "英文名称"},   {Text10, "公司所在地"}, {Text11, "详细地址"},
        {Text13, "业务范围"},  {Text14, "总经理"},    {Text15, "联系人"},     {Text16, "联系人电话"},
        {Text17, "公司电话"},  {Text18, "传真"},      {Text19, "开户行"},     {Text20, "帐号"},
    };
    for (const auto& [box, column] : columns)
        box->setText(Db::Text(r, QString::fromUtf8(column)));
    Text21->setPlainText(Db::Text(r, QStringLiteral("备注")));
    Text12->setText(Db::IsNull(r, QStringLiteral("注册资金")) ? QString()
                                                            : TwoDecimals(r.value(QStringLiteral("注册资金")).toDouble()));
    if (const std::optional<QDate> day = ParseDate(Db::Text(r, QStringLiteral("注册日期")).left(10)))
        DTPicker1->setDate(*day);
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(Db::Text(r, QStringLiteral("企业类型")));
}

void frm供应商设置::LoadSupplierServices(const QVector<Db::Row>& rows)
{
    chosenServiceId = 0;
    Guarded([&] {
        FlexGrid* g = MSFlexGrid2;
        g->setRows(int(rows.size()) + 1);
        for (int i = 0; i < rows.size(); ++i) {
            const Db::Row& r = rows[i];
            const int row = i + 1;
            g->setTextMatrix(row, 0, QString::number(row));
            g->setTextMatrix(row, 1, Db::Text(r, QStringLiteral("供应商编号")));
            g->setTextMatrix(row, 2, Db::Text(r, QStringLiteral("供应商名称")));
            g->setTextMatrix(row, 3, Db::Text(r, QStringLiteral("服务内容")));
            g->setTextMatrix(row, 4, Db::Text(r, QStringLiteral("开始日期")));
            g->setTextMatrix(row, 5, Db::Text(r, QStringLiteral("结束日期")));
            g->setTextMatrix(row, 6, Db::Text(r, QStringLiteral("备注")));
            g->setTextMatrix(row, ServiceKeyCol, Db::Text(r, QStringLiteral("ID")));
            WidenColumnsToRow(g, row, 1, 6, this);
        }
    });
}

void frm供应商设置::TickSupplierDepartments()
{
    Text28->setText(Text1->text());
    Text29->setText(Text2->text());
    pendingTicks.clear();
    Db::Each(QStringLiteral("SELECT * FROM 供方对应部门 WHERE 供应商编号 = ?"), {Text28->text()},
             [&](const Db::Row& r) { pendingTicks << Db::Text(r, QStringLiteral("职能部门编号")); });
    TreeView1->setVisible(true);
    // Before the tree is built the ticks wait for it.
    if (departmentsBuilt)
        tickPending();
}

void frm供应商设置::showDepartments()
{
    if (departmentsBuilt)
        return;
    departments.InitDepartmentTree();
    departmentsBuilt = true;
    tickPending();
}

void frm供应商设置::dropLapsedNodes()
{
    for (const QString& key : std::exchange(lapsedKeys, {}))
        TreeView1->Remove(TreeView1->BuiltNodeByKey(key));
}

void frm供应商设置::tickPending()
{
    dropLapsedNodes();
    const QStringList codes = std::exchange(pendingTicks, {});
    // A supplier of a whole company ticks every department.
    std::optional<BusyPointer> busy;
    if (!codes.isEmpty())
        busy.emplace(this);
    // The tree stays as the user left it (its root level when first shown): the branches
    // holding ticks show the partial mark, not thousands of branches opened.
    QVector<Node*> ticked;
    QStringList unshown;
    for (const QString& code : codes)
        if (Node* node = TreeView1->NodeByKey(QStringLiteral("$") + code)) {
            TreeView1->setChecked(node, true);
            ticked << node;
        } else {
            unshown << code;
        }
    for (Node* node : std::as_const(ticked))
        markAbove(node);
    // A department the supplier names that the tree does not show is not hidden: it is
    // listed at the foot, marked, ticked, for the user to untick (确定 refuses it ticked).
    for (const LapsedDepartment& d : unshown.isEmpty() ? QVector<LapsedDepartment>() : LapsedDepartments(unshown)) {
        const QString key = QStringLiteral("$") + d.code;
        if (TreeView1->BuiltNodeByKey(key))
            continue;
        Node* node = TreeView1->Add(QString(), TreeView::tvwLast, key,
                                    CodeNameText(d.code, d.lapse == DepartmentLapse::Gone ? GoneMark() : d.name + EndedMark()));
        TreeView1->setChecked(node, true);
        lapsedKeys << key;
    }
}

void frm供应商设置::markAbove(Node* node)
{
    for (Node* up = node ? node->parent() : nullptr; up && !TreeView::Checked(up); up = up->parent()) {
        bool below = false;
        for (int i = 0; i < up->childCount() && !below; ++i)
            below = up->child(i)->checkState(0) != Qt::Unchecked;
        const Qt::CheckState mark = below ? Qt::PartiallyChecked : Qt::Unchecked;
        // The marks above follow from this one: unchanged, they are right already.
        if (up->checkState(0) == mark)
            break;
        TreeView1->setCheckState(up, mark);
    }
}

void frm供应商设置::CascadeCheckState(Node* node)
{
    if (!node)
        return;
    const bool on = TreeView::Checked(node);
    TreeView1->BuildBelow(node);
    // Depth first, without a recursion per level: deep trees stay safe.
    QVector<Node*> pending;
    for (int i = node->childCount() - 1; i >= 0; --i)
        pending.append(node->child(i));
    while (!pending.isEmpty()) {
        Node* n = pending.takeLast();
        TreeView1->setChecked(n, on);
        for (int i = n->childCount() - 1; i >= 0; --i)
            pending.append(n->child(i));
    }
    markAbove(node);
}

QString frm供应商设置::shownSupplierCode() const
{
    if (loadedSupplierId == 0)
        return QString();
    return Db::Scalar(QStringLiteral("SELECT 供应商编号 FROM 供方信息 WHERE ID = ?"), {loadedSupplierId}).toString();
}

// Every page acts on the supplier shown, by its stored ID, never on a code typed into a box.
QString frm供应商设置::supplierToActOn()
{
    const QString code = shownSupplierCode();
    if (code.isEmpty() && loadedSupplierId != 0)
        supplierGone();
    else if (code.isEmpty())
        Refuse(MSFlexGrid1, QStringLiteral("请先在列表中选择供应商！"), vb::vbInformation, ProgramTitle());
    return code;
}

bool frm供应商设置::supplierStored() const
{
    return Db::Exists(QStringLiteral("SELECT ID FROM 供方信息 WHERE ID = ?"), {loadedSupplierId});
}

void frm供应商设置::supplierGone()
{
    Tell(SupplierGone);
    // The list as stored: the supplier leaves it and the pages.
    const QSignalBlocker quiet(MSFlexGrid1);
    refillSupplierList();
}

void frm供应商设置::Command1_Click()
{
    const qint64 shown = loadedSupplierId;
    Quietly([&] { ClearSupplierInputs(); });
    if (!supplierAddMode()) {
        Command1->setText(QStringLiteral("取消新增"));
        Text1->setEnabled(true);
        Text1->setFocus();
        // A new supplier has no services yet.
        MSFlexGrid2->setRows(1);
        chosenServiceId = 0;
        // Nothing listed is shown while a new one is typed.
        supplierBeforeAdd = shown;
        MSFlexGrid1->setCurrentCell(-1, -1);
        MSFlexGrid1->clearSelection();
        return;
    }
    Command1->setText(QStringLiteral("新增"));
    // The supplier shown before comes back, its row highlighted.
    if (const int row = RowOfId(MSFlexGrid1, supplierBeforeAdd)) {
        MSFlexGrid1->setRow(row);
        LoadSelectedSupplier();
    }
}

void frm供应商设置::Command3_Click()
{
    // Changing needs a supplier shown.
    if (!supplierAddMode() && supplierToActOn().isEmpty())
        return;
    // A new supplier's number as the user means it (full-width forms half-width); a stored
    // one is not written here.
    const QString code = supplierAddMode() ? TrimCode(Text1->text()) : Text1->text().trimmed();
    if (code.isEmpty()) {
        Refuse(Text1, QStringLiteral("请输入供应商编号！"), vb::vbInformation, ProgramTitle());
        return;
    }
    const bool adding = supplierAddMode();
    // Every supplier's number counts, an ended one's included.
    if (adding && KeyTaken(QStringLiteral("供方信息"), QStringLiteral("供应商编号"), code)) {
        Refuse(Text1, QStringLiteral("供应商编号已存在，请重新输入！"), vb::vbInformation, ProgramTitle());
        return;
    }
    const QString name = TrimName(Text2->text());
    if (name.isEmpty()) {
        Refuse(Text2, QStringLiteral("请输入供应商名称！"), vb::vbInformation, ProgramTitle());
        return;
    }
    const std::optional<Period> period = ReadPeriod(Text3, Text4);
    if (!period)
        return;
    const QString start = period->start.toString(DateForm);
    const QVariant category =
        Combo1->currentIndex() < 0 ? Db::Null() : QVariant(Combo1->currentData().toString());
    const QVariant remark = TrimmedOrNull(Text5->toPlainText());
    const QString categoryText = Combo1->currentIndex() < 0 ? QString() : Combo1->currentText();

    FlexGrid* g = MSFlexGrid1;
    int row = 0;
    qint64 id = 0;
    // A category deleted at another console since the list was read is not stored; the one
    // the supplier holds already stays.
    Db::Transaction t;
    if (const QString lapsed = LapsedRowRefusal(QStringLiteral("供方信息"), {{QStringLiteral("类别"), category}}, QStringLiteral("ID"),
                                                adding ? QVariant() : QVariant(loadedSupplierId));
        !lapsed.isEmpty()) {
        Refuse(Combo1, lapsed, vb::vbInformation, ProgramTitle());
        return;
    }
    if (!adding) {
        // The supplier the page shows, whatever row of the list is current.
        id = loadedSupplierId;
        if (supplierToActOn().isEmpty())
            return;
        if (HasEnded(loadedSupplierEnd)) {
            Tell(QStringLiteral("供应商已终止！"));
            return;
        }
        if (Db::Exec(QStringLiteral("UPDATE 供方信息 SET 供应商名称 = ?, 类别 = ?, 开始日期 = ?, 结束日期 = ?, 备注 = ? WHERE ID = ?"),
                     {name, category, start, period->end, remark, id}) == 0) {
            supplierGone();
            return;
        }
        t.commit();
        row = RowOfId(g, id);
    } else {
        try {
            id = Db::Insert(QStringLiteral("INSERT INTO 供方信息 (供应商编号, 供应商名称, 类别, 开始日期, 结束日期, 备注)"
                                           " VALUES (?, ?, ?, ?, ?, ?)"),
                            {code, name, category, start, period->end, remark}, QStringLiteral("ID"));
            t.commit();
        } catch (const Db::Error& e) {
            // Another writer stored the number between the check and the insert.
            if (!Db::IsDuplicateKey(e))
                throw;
            Refuse(Text1, QStringLiteral("供应商编号已存在，请重新输入！"), vb::vbInformation, ProgramTitle());
            return;
        }
        row = g->Rows();
        g->setRows(row + 1);
        g->setTextMatrix(row, 0, QString::number(row));
        g->setTextMatrix(row, 1, code);
        g->setTextMatrix(row, SupplierKeyCol, QString::number(id));
        g->setRow(row);
        g->selectRow(row);
        // A stored supplier's code is not changed here.
        Text1->setText(code);
        Text1->setEnabled(false);
    }
    if (row > 0) {
        g->setTextMatrix(row, 2, name);
        g->setTextMatrix(row, 3, categoryText);
        g->setTextMatrix(row, 4, start);
        g->setTextMatrix(row, 5, period->end.toString());
        g->setTextMatrix(row, 6, remark.isNull() ? QString() : remark.toString());
        WidenColumnsToRow(g, row, adding ? 1 : 2, 6, this);
    }
    // The boxes show the dates as stored, whatever form was typed, and the texts as stored.
    Text3->setText(start);
    Text4->setText(period->end.toString());
    ShowTrimmed(Text2);
    ShowTrimmed(Text5);
    loadedSupplierId = id;
    loadedSupplierEnd = period->end.toString();
    TreeView1->setEnabled(true);
    // The supplier stands once written: when its code cannot be read back, the pages show the
    // code written (a stored one is never changed here) and the add is over all the same.
    QString stored;
    try {
        stored = shownSupplierCode();
    } catch (const AppError&) {
        stored = code;
    }
    for (QLineEdit* b : {Text6, Text22, Text28})
        b->setText(stored);
    for (QLineEdit* b : {Text7, Text23, Text29})
        b->setText(name);
    if (adding)
        Command1->setText(QStringLiteral("新增"));
}

void frm供应商设置::Command4_Click()
{
    const qint64 id = loadedSupplierId;
    if (supplierToActOn().isEmpty())
        return;
    if (HasEnded(loadedSupplierEnd)) {
        Tell(QStringLiteral("供应商已终止！"));
        return;
    }
    if (Db::Exec(QStringLiteral("UPDATE 供方信息 SET 结束日期 = ? WHERE ID = ?"), {Today(), id}) == 0) {
        supplierGone();
        return;
    }
    loadedSupplierEnd = Today();
    Text4->setText(Today());
    if (const int row = RowOfId(MSFlexGrid1, id))
        MSFlexGrid1->setTextMatrix(row, 5, Today());
}

void frm供应商设置::Command14_Click()
{
    // The loaded supplier keeps its category when the list comes back.
    const QVariant chosenCode = Combo1->currentIndex() < 0 ? QVariant() : Combo1->currentData();
    auto* dialog = new frmKC供应商类别设置;
    dialog->Load();
    const float left = float(twips::fromPx(SSTab1->x())) + float(Left()) + float(twips::fromPx(Command14->x()))
                       - float(dialog->Width());
    const float top = float(twips::fromPx(SSTab1->y())) + float(Top()) + float(twips::fromPx(Command14->y()))
                      - float(dialog->Height()) + 6700.0f;
    dialog->Move(left, top);
    // The dialog deletes itself when it closes: it has no other owner.
    ShowModal(dialog);
    获取供方类别();
    if (chosenCode.isValid())
        Combo1->setCurrentIndex(Combo1->findData(chosenCode));
}

void frm供应商设置::Command5_Click()
{
    const QString code = supplierToActOn();
    if (code.isEmpty())
        return;
    QVariant capital = Db::Null();
    if (!Text12->text().trimmed().isEmpty()) {
        const std::optional<double> number = ParseNumber(Text12->text());
        if (!number) {
            Refuse(Text12, QStringLiteral("注册资金必须是数字！"), vb::vbInformation, ProgramTitle());
            return;
        }
        if (!BoxNumber(Text12)) {
            Refuse(Text12, RefusalOf(Text12));
            return;
        }
        capital = *number;
    }
    const QVariantList values = {
        TextOrNull(Text8->text()),  TextOrNull(Text9->text()),  TextOrNull(Text10->text()), TextOrNull(Text11->text()),
        capital,                    TextOrNull(Text13->text()), TextOrNull(Text14->text()), TextOrNull(Text15->text()),
        TextOrNull(Text16->text()), TextOrNull(Text17->text()), TextOrNull(Text18->text()), TextOrNull(Text19->text()),
        TextOrNull(Text20->text()), TextOrNull(Text21->toPlainText()), DTPicker1->date().toString(DateForm),
        TextOrNull(Combo2->currentText()),
    };
    Db::Transaction t;
    // The details belong to a supplier still stored.
    if (!supplierStored()) {
        t.commit();
        supplierGone();
        return;
    }
    // Whether the supplier has its row decides: a second 确定 never adds a second one.
    if (Db::Exists(QStringLiteral("SELECT * FROM 供方单位基本信息 WHERE 供应商编号 = ?"), {code})) {
        Db::Exec(QStringLiteral("UPDATE 供方单位基本信息 SET 中文名称 = ?, 英文名称 = ?, 公司所在地 = ?, 详细地址 = ?, 注册资金 = ?,"
                                " 业务范围 = ?, 总经理 = ?, 联系人 = ?, 联系人电话 = ?, 公司电话 = ?, 传真 = ?, 开户行 = ?,"
                                " 帐号 = ?, 备注 = ?, 注册日期 = ?, 企业类型 = ? WHERE 供应商编号 = ?"),
                 values + QVariantList{code});
    } else {
        Db::Exec(QStringLiteral("INSERT INTO 供方单位基本信息 (供应商编号, 中文名称, 英文名称, 公司所在地, 详细地址, 注册资金,"
                                " 业务范围, 总经理, 联系人, 联系人电话, 公司电话, 传真, 开户行, 帐号, 备注, 注册日期, 企业类型)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 QVariantList{code} + values);
    }
    t.commit();
    Text6->setProperty("tag", QStringLiteral("修改"));
    // The capital as stored, as the page shows a loaded supplier's (full-width digits half-width),
    // and the texts as stored.
    Text12->setText(capital.isNull() ? QString() : TwoDecimals(capital.toDouble()));
    for (QLineEdit* box : {Text8, Text9, Text10, Text11, Text13, Text14, Text15, Text16, Text17, Text18, Text19, Text20})
        ShowTrimmed(box);
    ShowTrimmed(Text21);
    if (Combo2->isEditable() && Combo2->currentText() != Combo2->currentText().trimmed())
        Combo2->setEditText(Combo2->currentText().trimmed());
}

void frm供应商设置::MSFlexGrid2_Click()
{
    FlexGrid* g = MSFlexGrid2;
    const int row = g->Row();
    if (g->Rows() > 1 && row >= 1) {
        Text24->setText(g->TextMatrix(row, 3));
        Text25->setText(g->TextMatrix(row, 4));
        Text26->setText(g->TextMatrix(row, 5));
        Text27->setPlainText(g->TextMatrix(row, 6));
        g->setCol(0);
        g->selectRow(row);
        chosenServiceId = g->TextMatrix(row, ServiceKeyCol).toLongLong();
    }
    if (serviceAddMode())
        Command10->setText(QStringLiteral("新增"));
}

void frm供应商设置::Command10_Click()
{
    Quietly([&] {
        Text24->clear();
        Text25->clear();
        Text26->clear();
        Text27->clear();
    });
    if (serviceAddMode()) {
        Command10->setText(QStringLiteral("新增"));
        // The service shown before comes back, its row highlighted.
        if (const int row = RowOfId(MSFlexGrid2, serviceBeforeAdd)) {
            MSFlexGrid2->setRow(row);
            Quietly([&] { MSFlexGrid2_Click(); });
        }
        return;
    }
    Command10->setText(QStringLiteral("取消新增"));
    // Nothing listed is shown while a new service is typed.
    serviceBeforeAdd = chosenServiceId;
    chosenServiceId = 0;
    MSFlexGrid2->setCurrentCell(-1, -1);
    MSFlexGrid2->clearSelection();
    Text24->setFocus();
}

void frm供应商设置::Command9_Click()
{
    const QString code = supplierToActOn();
    if (code.isEmpty())
        return;
    const QString service = Text24->text().trimmed();
    if (service.isEmpty()) {
        Refuse(Text24, QStringLiteral("请输入服务内容！"), vb::vbInformation, ProgramTitle());
        return;
    }
    const std::optional<Period> period = ReadPeriod(Text25, Text26);
    if (!period)
        return;
    const QString start = period->start.toString(DateForm);
    const QVariant remark = TrimmedOrNull(Text27->toPlainText());
    FlexGrid* g = MSFlexGrid2;
    if (serviceAddMode()) {
        Db::Transaction t;
        // A service only for a supplier still stored.
        if (!supplierStored()) {
            t.commit();
            supplierGone();
            return;
        }
        const qint64 id = Db::Insert(QStringLiteral("INSERT INTO 供方服务内容信息 (供应商编号, 服务内容, 开始日期, 结束日期, 备注)"
                                                    " VALUES (?, ?, ?, ?, ?)"),
                                     {code, service, start, period->end, remark}, QStringLiteral("ID"));
        t.commit();
        const int row = g->Rows();
        g->setRows(row + 1);
        g->setRow(row);
        g->selectRow(row);
        g->setTextMatrix(row, 0, QString::number(row));
        g->setTextMatrix(row, 1, Text22->text());
        g->setTextMatrix(row, 2, Text23->text());
        g->setTextMatrix(row, 3, service);
        g->setTextMatrix(row, 4, start);
        g->setTextMatrix(row, 5, period->end.toString());
        g->setTextMatrix(row, 6, Text27->toPlainText().trimmed());
        g->setTextMatrix(row, ServiceKeyCol, QString::number(id));
        WidenColumnsToRow(g, row, 1, 6, this);
        chosenServiceId = id;
    } else {
        // Only a service the user chose; after a load none is.
        const int row = RowOfId(g, chosenServiceId);
        if (row == 0) {
            Refuse(g, NoServiceChosen, vb::vbInformation, ProgramTitle());
            return;
        }
        if (HasEnded(g->TextMatrix(row, 5))) {
            Tell(QStringLiteral("供应商服务已终止！"));
            return;
        }
        if (Db::Exec(QStringLiteral("UPDATE 供方服务内容信息 SET 服务内容 = ?, 开始日期 = ?, 结束日期 = ?, 备注 = ? WHERE ID = ?"),
                     {service, start, period->end, remark, chosenServiceId}) == 0) {
            Tell(ServiceGone);
            return;
        }
        g->setTextMatrix(row, 3, service);
        g->setTextMatrix(row, 4, start);
        g->setTextMatrix(row, 5, period->end.toString());
        g->setTextMatrix(row, 6, Text27->toPlainText().trimmed());
        WidenColumnsToRow(g, row, 3, 6, this);
    }
    Text25->setText(start);
    Text26->setText(period->end.toString());
    ShowTrimmed(Text24);
    ShowTrimmed(Text27);
    if (serviceAddMode())
        Command10->setText(QStringLiteral("新增"));
}

void frm供应商设置::Command8_Click()
{
    FlexGrid* g = MSFlexGrid2;
    const int row = RowOfId(g, chosenServiceId);
    if (row == 0) {
        Refuse(g, NoServiceChosen, vb::vbInformation, ProgramTitle());
        return;
    }
    if (HasEnded(g->TextMatrix(row, 5))) {
        Tell(QStringLiteral("供应商服务已终止！"));
        return;
    }
    if (Db::Exec(QStringLiteral("UPDATE 供方服务内容信息 SET 结束日期 = ? WHERE ID = ?"), {Today(), chosenServiceId}) == 0) {
        Tell(ServiceGone);
        return;
    }
    g->setTextMatrix(row, 5, Today());
    // The boxes show the service ended, as the list and the table hold it.
    Text26->setText(Today());
}

void frm供应商设置::Command12_Click()
{
    const QString code = supplierToActOn();
    if (code.isEmpty())
        return;
    // The ticks saved are those the tree shows.
    showDepartments();
    // A whole company's departments are gathered and written under the busy pointer.
    std::optional<BusyPointer> busy(std::in_place, this);
    // A ticked department is built: the rest wait unticked.
    const QList<Node*> nodes = TreeView1->BuiltNodes();
    QStringList codes;
    codes.reserve(nodes.size());
    for (Node* n : nodes)
        if (TreeView::Checked(n))
            codes << departments.DepartmentCode(n);
    // All the supplier's departments are replaced, or none.
    std::optional<Db::Transaction> t(std::in_place);
    if (!supplierStored()) {
        t->commit();
        busy.reset();
        supplierGone();
        return;
    }
    // The tree was read when the window opened: each ticked department is one it would
    // show now, or nothing is stored and the ticks stay to be changed.
    if (QVector<LapsedDepartment> lapsed = LapsedDepartments(codes); !lapsed.isEmpty()) {
        // One deleted meanwhile is named as the tree showed it, not by its bare code.
        for (LapsedDepartment& d : lapsed)
            if (d.name.isEmpty() && !lapsedKeys.contains(QStringLiteral("$") + d.code))
                for (Node* n : nodes)
                    if (TreeView::Checked(n) && departments.DepartmentCode(n).compare(d.code, Qt::CaseInsensitive) == 0)
                        d.name = DepartmentTree::DepartmentName(n);
        t.reset();
        busy.reset();
        Refuse(TreeView1, LapsedRefusal(lapsed), vb::vbInformation, ProgramTitle());
        return;
    }
    // The rows are stored as the ticks come, in the tree's order. Those stored already that
    // begin the ticks as they are, in the order of their rows, stay; the rest are replaced,
    // so a save without a change writes nothing and the stored rows are what replacing them
    // all would leave. They are read under the save's lock, as the write will find them.
    int kept = 0;
    qint64 lastKept = 0;
    bool more = false;  // rows stored after those kept
    Db::Each(QStringLiteral("SELECT ID, 供应商编号, 职能部门编号 FROM 供方对应部门") + Db::LockHint() +
                 QStringLiteral(" WHERE 供应商编号 = ? ORDER BY ID"),
             {code}, [&](const Db::Row& r) {
                 if (more)
                     return;
                 if (kept < codes.size() && r.textIs(1, code) && r.textIs(2, codes.at(kept))) {
                     lastKept = r.value(0).toLongLong();
                     ++kept;
                 } else {
                     more = true;
                 }
             });
    if (more && kept == 0)
        Db::Exec(QStringLiteral("DELETE FROM 供方对应部门 WHERE 供应商编号 = ?"), {code});
    else if (more)
        Db::Exec(QStringLiteral("DELETE FROM 供方对应部门 WHERE 供应商编号 = ? AND ID > ?"), {code, lastKept});
    // A whole company ticked is a batch of rows to a statement, not a statement a row.
    QVector<Db::Params> rows;
    rows.reserve(codes.size() - kept);
    const QVariant supplier(code);
    for (qsizetype i = kept; i < codes.size(); ++i)
        rows.append({supplier, codes.at(i)});
    Db::InsertRows(QStringLiteral("INSERT INTO 供方对应部门 (供应商编号, 职能部门编号)"), rows);
    t->commit();
}
