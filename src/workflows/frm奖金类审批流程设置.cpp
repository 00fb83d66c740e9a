#include "workflows/frm奖金类审批流程设置.h"

#include "common/References.h"

#include "common/PickerKeys.h"
#include "common/CodeNameText.h"
#include "common/GridColumns.h"
#include "common/StepNumbering.h"
#include "common/StepPost.h"
#include "common/StoredReferences.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/widgets/AccessibleNames.h"
#include "platform/widgets/NewRecord.h"
#include "platform/widgets/ListBox.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "common/NamedRecord.h"

#include <QApplication>
#include <QItemSelection>
#include <QSet>
#include <QStyle>
#include <optional>

namespace {
const QString NewFlowMode = QStringLiteral("新增");
const QString AddCaption = QStringLiteral("新增");
const QString CancelCaption = QStringLiteral("取消");

// Flows grid columns
constexpr int FlowSeqCol = 0, FlowCodeCol = 1, FlowDeptCol = 2, FlowIdCol = 3;
// Steps grid columns
constexpr int StepDeptCol = 1, StepPostCol = 2, StepIdCol = 4;

void Tell(const QString& text) { MsgBox(text, vb::vbInformation, QStringLiteral("提示")); }

StepNumbering Steps() { return StepNumbering(QStringLiteral("奖金类审批流程详细"), QStringLiteral("序")); }

QString FlowCode(qint64 n) { return QStringLiteral("JL-") + QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

// The departments of a stored 提交部门: what follows each "|"; the text before the first is not one.
QStringList SubmittingDepartments(const QString& stored)
{
    QStringList parts = stored.split(QLatin1Char('|'));
    parts.removeFirst();
    return parts;
}

QLabel* MakeLabel(QWidget* parent, int index, const QString& text, double left, double top)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("Label1(%1)").arg(index));
    l->adjustSize();
    l->move(twips::toPx(left), twips::toPx(top));
    return l;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, double left, double top,
                        double width, double height)
{
    return twips::Placed(new QPushButton(caption, parent), name, left, top, width, height);
}

QPushButton* MakeArrowButton(QWidget* parent, const QString& name, QStyle::StandardPixmap arrow, double left,
                             double top, double width, double height)
{
    QPushButton* b = MakeButton(parent, name, QString(), left, top, width, height);
    b->setIcon(QApplication::style()->standardIcon(arrow));
    return b;
}

void PrepareGrid(FlexGrid* grid)
{
    grid->setRows(grid->FixedRows());
    for (int c = 0; c < grid->Cols(); ++c)
        grid->setColAlignment(c, FlexGrid::flexAlignCenterCenter);
    grid->setColWidth(grid->Cols() - 1, 0);
}
}  // namespace

frm奖金类审批流程设置::frm奖金类审批流程设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("奖金类审批流程设置"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setFixedBorder();
    setTwipsSize(11835, 9450);  // a margin under the bottom buttons

    ImageList1 = {QApplication::style()->standardIcon(QStyle::SP_DirIcon)};

    // Flows pane
    Label1[0] = MakeLabel(this, 0, QStringLiteral("审批流程"), 330, 90);
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    twips::place(MSFlexGrid1, 60, 390, 5655, 8055);
    MSFlexGrid1->setFormatString(
        QStringLiteral("<序 |<编号          |<提交部门                                                    |"));
    MSFlexGrid1->setMergeCells(FlexGrid::flexMergeFree);
    Command4 = MakeButton(this, QStringLiteral("Command4"), QStringLiteral("新增流程"), 1230, 8580, 1095, 345);
    Command7 = MakeButton(this, QStringLiteral("Command7"), QStringLiteral("编辑提交部门"), 2430, 8580, 1515, 345);
    Command5 = MakeButton(this, QStringLiteral("Command5"), QStringLiteral("删除流程"), 4050, 8580, 1095, 345);
    Command7->setEnabled(false);
    Command5->setEnabled(false);

    // Department panel, covering the flows pane while shown
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setAutoFillBackground(true);
    twips::place(Picture1, 60, 390, 5655, 8565);
    Label1[2] = MakeLabel(Picture1, 2, QStringLiteral("审批流程"), 330, 30);
    TreeView2 = new TreeView(Picture1);
    TreeView2->setObjectName(QStringLiteral("TreeView2"));
    twips::place(TreeView2, 60, 420, 5505, 7575);
    Command9 = MakeButton(Picture1, QStringLiteral("Command9"), QStringLiteral("保存"), 2820, 8100, 1095, 345);
    Command10 = MakeButton(Picture1, QStringLiteral("Command10"), QStringLiteral("关闭"), 3990, 8100, 1095, 345);
    Picture1->hide();

    // Steps pane
    Label1[1] = MakeLabel(this, 1, QStringLiteral("审批流程"), 5940, 90);
    MSFlexGrid2 = new FlexGrid(this);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    twips::place(MSFlexGrid2, 5790, 390, 5865, 6135);
    MSFlexGrid2->setFormatString(
        QStringLiteral("序 |<部门                          |<岗位                               |<审批人    |"));
    Label1[6] = MakeLabel(this, 6, QStringLiteral("序号"), 6000, 6660);
    Label1[3] = MakeLabel(this, 3, QStringLiteral("部门"), 6000, 7140);
    Label1[4] = MakeLabel(this, 4, QStringLiteral("岗位"), 6000, 7620);
    Label1[5] = MakeLabel(this, 5, QStringLiteral("审批顺序调整"), 6000, 8070);
    for (int i = 0; i < 3; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
    }
    twips::place(Text1[2], 6450, 6570, 1695, 405);
    Text1[2]->setReadOnly(true);
    TakesValue(Text1[0], ValueKind::CodeAndName);
    TakesValue(Text1[1], ValueKind::CodeAndName);
    twips::place(Text1[0], 6450, 7050, 5175, 405);
    twips::place(Text1[1], 6450, 7530, 5175, 405);
    Command11[0] = MakeArrowButton(this, QStringLiteral("Command11(0)"), QStyle::SP_ArrowDown, 11310, 7080, 285, 345);
    Command11[1] = MakeArrowButton(this, QStringLiteral("Command11(1)"), QStyle::SP_ArrowDown, 11310, 7560, 285, 345);
    OpenPickerByKeys(Text1[0], Command11[0]);
    OpenPickerByKeys(Text1[1], Command11[1]);
    Command8[1] = MakeArrowButton(this, QStringLiteral("Command8(1)"), QStyle::SP_ArrowUp, 7170, 8040, 315, 315);
    Command8[0] = MakeArrowButton(this, QStringLiteral("Command8(0)"), QStyle::SP_ArrowDown, 7560, 8040, 315, 315);
    NamePictureButton(Command8[1], QStringLiteral("上移"));
    NamePictureButton(Command8[0], QStringLiteral("下移"));
    Command6 = MakeButton(this, QStringLiteral("Command6"), AddCaption, 6030, 8520, 1155, 375);
    Command2 = MakeButton(this, QStringLiteral("Command2"), QStringLiteral("保存"), 7260, 8520, 1155, 375);
    Command3 = MakeButton(this, QStringLiteral("Command3"), QStringLiteral("删除"), 8490, 8520, 1155, 375);
    Command1 = MakeButton(this, QStringLiteral("Command1"), QStringLiteral("关闭"), 10410, 8520, 1155, 375);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    // Steps belong to a flow: nothing to add to until one is chosen.
    Command6->setEnabled(false);

    // Pickers that drop upwards from the department and post boxes
    TreeView1 = new TreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    twips::place(TreeView1, 6450, 1050, 5175, 5985);
    TreeView1->hide();
    SetDropDown(TreeView1, DropDown::TakesOnClick);
    List1 = new ListBox(this);
    List1->setObjectName(QStringLiteral("List1"));
    twips::place(List1, 6450, 3930, 5175, 3600);
    List1->hide();
    SetDropDown(List1, DropDown::TakesOnClick);

    // In-window notice, above everything else
    Picture2 = new QFrame(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setFrameShape(QFrame::Box);
    Picture2->setAutoFillBackground(true);
    twips::place(Picture2, 3570, 3120, 5835, 2475);
    Label1[7] = MakeLabel(Picture2, 7, QStringLiteral("Quillon"), 180, 30);
    Label1[8] = MakeLabel(Picture2, 8, QString(), 90, 660);
    twips::place(Label1[8], 90, 660, 5640, 675);
    Label1[8]->setWordWrap(true);
    Command12 = MakeButton(Picture2, QStringLiteral("Command12"), QStringLiteral("确定"), 4500, 1920, 1035, 375);
    Picture2->hide();

    StatusBar1 = new StatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    DepartmentTree::Options trees;
    trees.sortClause = DepartmentTree::SortByDisplayPosition;
    trees.checkboxes = true;
    trees.twin = TreeView1;
    trees.images = ImageList1;
    trees.buildAsShown = true;
    departments_.attach(TreeView2, trees);

    // The department panel and the notice over it take the keys while shown; Esc is 关闭
    // on the panel and 确定 on the notice.
    SetDropDownPanel(Picture1, [this] { Guard([&] { Command10_Click(); }); });
    SetDropDownPanel(Picture2, [this] { Guard([&] { Command12_Click(); }); });

    shownFlow.attach(MSFlexGrid1, [this] {
        selectedFlow_.clear();
        FlexGrid* g = MSFlexGrid1;
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            for (int c : {FlowCodeCol, FlowDeptCol}) {
                g->setCellBackColor(r, c, QColor());
                g->setCellForeColor(r, c, QColor());
            }
        MSFlexGrid2->setRows(MSFlexGrid2->FixedRows());
        for (QLineEdit* box : Text1)
            box->clear();
        for (QPushButton* b : {Command5, Command7, Command6, Command2, Command3})
            b->setEnabled(false);
        setMoveButtons(false);
    });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guard([&] { MSFlexGrid1_Click(); }); });
    connect(Command4, &QPushButton::clicked, this, [this] { Guard([&] { Command4_Click(); }); });
    connect(Command7, &QPushButton::clicked, this, [this] { Guard([&] { Command7_Click(); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { Guard([&] { Command5_Click(); }); });
    connect(TreeView2, &TreeView::NodeCheck, this, [this](Node* n) { Guard([&] { TreeView2_NodeCheck(n); }); });
    connect(Command12, &QPushButton::clicked, this, [this] { Guard([&] { Command12_Click(); }); });
    connect(Command9, &QPushButton::clicked, this, [this] { Guard([&] { Command9_Click(); }); });
    connect(Command10, &QPushButton::clicked, this, [this] { Guard([&] { Command10_Click(); }); });
    for (int i = 0; i < 2; ++i) {
        connect(Command11[i], &QPushButton::clicked, this, [this, i] { Guard([&] { Command11_Click(i); }); });
        // A failed renumbering is rolled back; the grid is read again so it shows what is stored.
        connect(Command8[i], &QPushButton::clicked, this, [this, i] {
            if (!Guard([&] { Command8_Click(i); }) && !selectedFlow_.isEmpty())
                Guard([&] { 刷新审批环节(selectedFlow_); });
        });
    }
    connect(TreeView1, &TreeView::NodeClick, this, [this](Node* n) { Guard([&] { TreeView1_NodeClick(n); }); });
    connect(List1, &QListWidget::itemClicked, this, [this] { Guard([&] { List1_Click(); }); });
    connect(MSFlexGrid2, &FlexGrid::Click, this, [this] { Guard([&] { MSFlexGrid2_Click(); }); });
    // A new record being typed is not thrown away by the keys in its list.
    HoldRowsWhileNew(MSFlexGrid2, [this] { return Command6->text() == CancelCaption; });
    connect(Command6, &QPushButton::clicked, this, [this] { Guard([&] { Command6_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Guard([&] { Command2_Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { Guard([&] { Command3_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { Guard([&] { Command1_Click(); }); });
}

void frm奖金类审批流程设置::Form_Load()
{
    PrepareGrid(MSFlexGrid2);
    PrepareGrid(MSFlexGrid1);
    // The padded department and post columns end inside the grids.
    MSFlexGrid1->FitColumns({FlowDeptCol});
    MSFlexGrid2->FitColumns({StepDeptCol, StepPostCol});
    // The flows are still listed when the organisation cannot be read.
    Guard([&] { departments_.LoadDepartmentTree(); });
    刷新审批流程();
}

// ---------------------------------------------------------------- flows

void frm奖金类审批流程设置::刷新审批流程()
{
    const auto rows = Db::Query(QStringLiteral("SELECT ID, 编号, 提交部门, 流水号 From 奖金类审批流程设置"));
    QVector<FlowLine> flows;
    for (const Db::Row& flow : rows)
        flows.append({Db::Text(flow, QStringLiteral("ID")), Db::Text(flow, QStringLiteral("编号")),
                      Db::IsNull(flow, QStringLiteral("提交部门")) ? QStringList()
                                                                 : SubmittingDepartments(Db::Text(flow, QStringLiteral("提交部门")))});
    // A flow's ended departments are still its own, and say so.
    QVariantList codes;
    for (const FlowLine& flow : std::as_const(flows))
        for (const QString& department : flow.departments)
            codes << CodeOf(department);
    // The ended departments in one read, whatever the number of flows: a batch of codes to
    // a read made the opening's statements grow with the flows.
    QSet<QString> ended;
    if (!codes.isEmpty())
        Db::Each(QStringLiteral("SELECT 职能部门编号 FROM 职能部门new WHERE 终止日期 IS NOT NULL"), {},
                 [&](const Db::Row& r) { ended.insert(Db::Text(r, QStringLiteral("职能部门编号")).toCaseFolded()); });
    if (!ended.isEmpty())
        for (FlowLine& flow : flows)
            for (QString& department : flow.departments)
                if (ended.contains(CodeOf(department).toCaseFolded()))
                    department += EndedMark();
    fillFlows(flows);
}

QVector<frm奖金类审批流程设置::FlowLine> frm奖金类审批流程设置::listedFlows() const
{
    QVector<FlowLine> flows;
    const FlexGrid* g = MSFlexGrid1;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        const QString code = g->TextMatrix(r, FlowCodeCol);
        if (flows.isEmpty() || flows.last().code != code)
            flows.append({g->TextMatrix(r, FlowIdCol), code, {}});
        if (!g->TextMatrix(r, FlowDeptCol).isEmpty())
            flows.last().departments << g->TextMatrix(r, FlowDeptCol);
    }
    return flows;
}

void frm奖金类审批流程设置::refreshFlowsAfter(const std::function<void(QVector<FlowLine>&)>& written)
{
    try {
        刷新审批流程();
    } catch (const AppError&) {
        // What was written stands: the list shows it rather than the flows as they were.
        QVector<FlowLine> flows = listedFlows();
        written(flows);
        fillFlows(flows);
    }
}

void frm奖金类审批流程设置::fillFlows(const QVector<FlowLine>& flows)
{
    FlexGrid* g = MSFlexGrid1;
    // Painted once when filled; never hidden, so the focus stays in it.
    g->setUpdatesEnabled(false);
    g->setRows(g->FixedRows());
    shownFlow.None();
    int k = 0;
    for (const FlowLine& flow : flows) {
        ++k;
        auto addRow = [&](const QString& department) {
            const int r = g->Rows();
            g->setRows(r + 1);
            g->setTextMatrix(r, FlowSeqCol, QString::number(k));
            g->setTextMatrix(r, FlowCodeCol, flow.code);
            g->setTextMatrix(r, FlowDeptCol, department);
            g->setTextMatrix(r, FlowIdCol, flow.id);
        };
        addRow(flow.departments.value(0));
        for (int i = 1; i < flow.departments.size(); ++i)
            addRow(flow.departments[i]);
    }
    g->setMergeCol(FlowCodeCol, true);
    g->setMergeCol(FlowSeqCol, true);
    g->Refresh();
    g->setUpdatesEnabled(true);
}

void frm奖金类审批流程设置::selectFlowRow(int row)
{
    FlexGrid* g = MSFlexGrid1;
    const QString code = g->TextMatrix(row, FlowCodeCol);
    // The steps are read before anything changes: a failed read leaves the flow shown before.
    const QVector<Db::Row> steps = readSteps(code);
    const QColor highlight(0x80, 0x80, 0xFF);
    const QColor highlightText = g->palette().color(QPalette::HighlightedText);
    g->setUpdatesEnabled(false);
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        const bool mine = g->TextMatrix(r, FlowCodeCol) == code;
        for (int c : {FlowCodeCol, FlowDeptCol}) {
            g->setCellBackColor(r, c, mine ? highlight : QColor());
            g->setCellForeColor(r, c, mine ? highlightText : QColor());
        }
    }
    g->setRow(row);
    g->setUpdatesEnabled(true);

    selectedFlow_ = code;
    Command5->setEnabled(true);
    Command7->setEnabled(true);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    Command6->setEnabled(true);
    setMoveButtons(false);
    fillSteps(steps);
}

void frm奖金类审批流程设置::MSFlexGrid1_Click()
{
    FlexGrid* g = MSFlexGrid1;
    if (g->Rows() <= g->FixedRows())
        return;
    const int row = g->Row();
    if (row < g->FixedRows())
        return;
    shownFlow.Keep([&] { selectFlowRow(row); });
}

void frm奖金类审批流程设置::Command4_Click()
{
    Picture1->show();
    Picture1->raise();
    Command3->setEnabled(false);
    Command2->setEnabled(false);
    Command6->setEnabled(false);
    setMoveButtons(false);
    for (Node* n : TreeView2->BuiltNodes())
        TreeView2->setChecked(n, false);
    panelMode_ = NewFlowMode;
}

void frm奖金类审批流程设置::Command7_Click()
{
    if (selectedFlow_.isEmpty())
        return;
    Picture1->show();
    Picture1->raise();
    for (Node* n : TreeView2->BuiltNodes())
        TreeView2->setChecked(n, false);
    TreeView2->viewport()->update();
    panelMode_ = selectedFlow_;
    FlexGrid* g = MSFlexGrid1;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        if (g->TextMatrix(r, FlowCodeCol) != panelMode_)
            continue;
        if (Node* n = departments_.DepartmentNodeOfText(TreeView2, g->TextMatrix(r, FlowDeptCol))) {
            TreeView2->setChecked(n, true);
            TreeView2->scrollToItem(n);
        }
    }
    TreeView2->show();
    TreeView2->raise();
}

QString frm奖金类审批流程设置::storedHolder(const QString& department) const
{
    return storedHolders().value(department);
}

QHash<QString, QString> frm奖金类审批流程设置::storedHolders() const
{
    QHash<QString, QString> holders;
    Db::Each(QStringLiteral("SELECT 编号, 提交部门 From 奖金类审批流程设置"), {}, [&](const Db::Row& flow) {
        const QString code = Db::Text(flow, QStringLiteral("编号"));
        if (panelMode_ != NewFlowMode && code == panelMode_)
            return;
        for (const QString& department : SubmittingDepartments(Db::Text(flow, QStringLiteral("提交部门"))))
            if (!holders.contains(department))
                holders.insert(department, code);
    });
    return holders;
}

void frm奖金类审批流程设置::showNotice(const Node* node, const QString& department, const QString& flow)
{
    noticeNode_ = node ? TreeView::Key(node) : QString();
    Label1[8]->setText(department + QStringLiteral("已经在") + flow + QStringLiteral("提交部门之中，不能重复"));
    Picture2->show();
    Picture2->raise();
}

void frm奖金类审批流程设置::TreeView2_NodeCheck(Node* node)
{
    if (!TreeView::Checked(node))
        return;  // unticking is always allowed
    // What is stored decides, not what the grid showed when it was last filled.
    const QString department = TreeView::NodeText(node);
    const QString holder = storedHolder(department);
    if (!holder.isEmpty())
        showNotice(node, department, holder);
}

void frm奖金类审批流程设置::Command12_Click()
{
    // By its key: nodes built since the notice (an expand) do not move it to another.
    if (Node* n = TreeView2->BuiltNodeByKey(noticeNode_))
        TreeView2->setChecked(n, false);
    Picture2->hide();
}

void frm奖金类审批流程设置::Command9_Click()
{
    // A ticked department is built: the rest wait unticked.
    const QList<Node*> nodes = TreeView2->BuiltNodes();
    QString list;
    for (Node* n : nodes)
        if (TreeView::Checked(n))
            list += QLatin1Char('|') + TreeView::NodeText(n);
    const QVariant departments = list.isEmpty() ? Db::Null() : QVariant(list);

    QString code;
    qint64 newId = 0;
    {
        // Messages wait until the write lock is given back.
        std::optional<Db::Transaction> t(std::in_place);
        // Another console may have taken a department since it was ticked: one read of
        // the stored flows answers for every ticked department.
        const QHash<QString, QString> holders = storedHolders();
        for (int i = 0; i < nodes.size(); ++i) {
            if (!TreeView::Checked(nodes[i]))
                continue;
            const QString holder = holders.value(TreeView::NodeText(nodes[i]));
            if (!holder.isEmpty()) {
                showNotice(nodes[i], TreeView::NodeText(nodes[i]), holder);
                return;
            }
        }
        // Each ticked department is one the tree shows now: another console may have ended
        // or deleted it since the tree was read. The panel stays for it to be unticked.
        QStringList codes;
        for (Node* n : nodes)
            if (TreeView::Checked(n))
                codes << departments_.DepartmentCode(n);
        if (const QVector<LapsedDepartment> lapsed = LapsedDepartments(codes); !lapsed.isEmpty()) {
            t.reset();
            Refuse(TreeView2, LapsedRefusal(lapsed), vb::vbInformation, QStringLiteral("提示"));
            return;
        }
        if (panelMode_ != NewFlowMode) {
            if (Db::Exec(QStringLiteral("Update 奖金类审批流程设置 Set 提交部门 = ? Where 编号 = ?"),
                         {departments, panelMode_}) == 0) {
                t.reset();
                Tell(QStringLiteral("该审批流程已被删除，未作修改！"));
                Picture1->hide();
                flowGone();
                return;
            }
            code = panelMode_;
        } else {
            // Drawn inside the inserting transaction: two consoles never draw one number.
            const QVariant last =
                Db::Scalar(QStringLiteral("SELECT Max(流水号) As LSH From 奖金类审批流程设置") + Db::LockHint());
            qint64 n = last.isNull() ? 1 : last.toLongLong() + 1;
            code = FlowCode(n);
            while (KeyTaken(QStringLiteral("奖金类审批流程设置"), QStringLiteral("编号"), code))
                code = FlowCode(++n);
            newId = Db::Insert(QStringLiteral("Insert Into 奖金类审批流程设置 (编号, 提交部门, 流水号) Values(?, ?, ?)"),
                               {code, departments, n}, QStringLiteral("ID"));
        }
        t->commit();
    }
    // Stored: the panel has done its work, whatever the reads that follow do.
    Picture1->hide();

    refreshFlowsAfter([&](QVector<FlowLine>& flows) {
        const QStringList ticked = list.isEmpty() ? QStringList() : SubmittingDepartments(list);
        for (FlowLine& flow : flows)
            if (flow.code == code) {
                flow.departments = ticked;
                return;
            }
        flows.append({QString::number(newId), code, ticked});
    });
    FlexGrid* g = MSFlexGrid1;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        if (g->TextMatrix(r, FlowCodeCol) != code)
            continue;
        g->setRow(r);
        const QRect cell = g->visualRect(g->model()->index(r, FlowCodeCol));
        if (!g->viewport()->rect().contains(cell))
            g->setTopRow(r);
        selectFlowRow(r);
        shownFlow.Shown();
        break;
    }
    Picture1->hide();
}

void frm奖金类审批流程设置::Command10_Click() { Picture1->hide(); }

void frm奖金类审批流程设置::Command5_Click()
{
    FlexGrid* g = MSFlexGrid1;
    int row = -1;
    for (int r = g->FixedRows(); r < g->Rows() && row < 0; ++r)
        if (g->TextMatrix(r, FlowCodeCol) == selectedFlow_)
            row = r;
    if (selectedFlow_.isEmpty() || row < 0)
        return;
    const QString code = selectedFlow_;
    const QString id = g->TextMatrix(row, FlowIdCol);
    if (AskBeforeLoss(QStringLiteral("确认要删除第 ") + code + QStringLiteral(" 个审批流程？ "), vb::vbYesNo) != vb::vbYes)
        return;
    // The flow and its steps go together.
    const Outcome out = DeleteRecord(Record::BonusFlow, {code},
                                     [&] { return Db::Exec(QStringLiteral("Delete From 奖金类审批流程设置 Where ID = ?"), {id}); });
    if (!out.places.isEmpty())
        return Tell(StillNamedMessage(QStringLiteral("该审批流程"), out.places));
    if (out.rows == 0) {
        Tell(QStringLiteral("该审批流程已被删除！"));
        flowGone();
        return;
    }
    // Gone either way: off the list, also when the list cannot be read again.
    QVector<FlowLine> flows = listedFlows();
    flows.removeIf([&](const FlowLine& flow) { return flow.code == code; });
    fillFlows(flows);
    flowGone();
    // The keys go on in the list the flow left, not on whatever follows the disabled button.
    MSFlexGrid1->setFocus(Qt::OtherFocusReason);
}

// Lists the flows as stored, none chosen: the steps pane is empty and offers nothing.
void frm奖金类审批流程设置::flowGone()
{
    selectedFlow_.clear();
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    Command7->setEnabled(false);
    Command5->setEnabled(false);
    Command6->setText(AddCaption);
    Command6->setEnabled(false);
    setMoveButtons(false);
    MSFlexGrid2->setRows(MSFlexGrid2->FixedRows());
    for (QLineEdit* box : Text1)
        box->clear();
    // Read last: a list that cannot be read leaves no flow chosen all the same.
    刷新审批流程();
}

// ---------------------------------------------------------------- steps

void frm奖金类审批流程设置::刷新审批环节(const QString& 编号) { fillSteps(readSteps(编号)); }

void frm奖金类审批流程设置::refreshStepsAfter(const std::function<void()>& written)
{
    try {
        刷新审批环节(selectedFlow_);
    } catch (const AppError&) {
        // What was written stands: the grid shows it rather than the steps as they were.
        if (!written)
            throw;
        written();
    }
}

void frm奖金类审批流程设置::writeStepRow(int row, const QString& department, const QString& post)
{
    FlexGrid* g = MSFlexGrid2;
    // A post picked from the list carries its holder: "code name[holder]".
    QString postText = post;
    const qsizetype open = post.lastIndexOf(QLatin1Char('['));
    if (open >= 0 && post.endsWith(QLatin1Char(']'))) {
        postText = post.left(open);
        g->setTextMatrix(row, 3, post.mid(open + 1, post.size() - open - 2));
    } else if (CodeOf(g->TextMatrix(row, StepPostCol)) != CodeOf(post)) {
        g->setTextMatrix(row, 3, QString());
    }
    g->setTextMatrix(row, StepDeptCol, department);
    g->setTextMatrix(row, StepPostCol, postText);
    WidenColumnsToRow(g, row, StepDeptCol, StepPostCol, this);
}

QVector<Db::Row> frm奖金类审批流程设置::readSteps(const QString& 编号) const
{
    return Db::Query(
        QStringLiteral("SELECT 奖金类审批流程详细.ID, 奖金类审批流程详细.编号, 奖金类审批流程详细.序, "
                       "奖金类审批流程详细.部门, 奖金类审批流程详细.岗位, "
                       " 岗位信息new.岗位名称, 员工档案.姓名, 职能部门New.职能部门名称, 岗位信息new.终止日期 As 岗位终止"
                       // Joined from the left: a step whose post or department is gone is listed,
                       // marked, for its delete. The department named is the post's, or the
                       // step's own where the post is gone.
                       " From 奖金类审批流程详细 Left Join 岗位信息New On 奖金类审批流程详细.岗位 = 岗位信息New.岗位代号"
                       " Left Join 职能部门New On 职能部门New.职能部门编号 = COALESCE(岗位信息New.职能部门代号, 奖金类审批流程详细.部门)"
                       " Left Join 员工档案 On 岗位信息New.工号 = 员工档案.工号"
                       " Where 编号 = ? Order By 序"),
        {编号});
}

void frm奖金类审批流程设置::fillSteps(const QVector<Db::Row>& steps)
{
    FlexGrid* g = MSFlexGrid2;
    g->setRows(g->FixedRows());
    g->setUpdatesEnabled(false);
    for (const Db::Row& step : steps) {
        const int r = g->Rows();
        g->setRows(r + 1);
        g->setTextMatrix(r, 0, QString::number(r));
        // One gone is shown by its code and the mark where its name was; an ended post says so.
        auto named = [&](const QString& column) { return Db::IsNull(step, column) ? GoneMark() : Db::Text(step, column); };
        g->setTextMatrix(r, StepDeptCol, CodeNameText(Db::Text(step, QStringLiteral("部门")), named(QStringLiteral("职能部门名称"))));
        g->setTextMatrix(r, StepPostCol,
                         CodeNameText(Db::Text(step, QStringLiteral("岗位")), named(QStringLiteral("岗位名称"))) +
                             (Db::IsNull(step, QStringLiteral("岗位终止")) ? QString() : EndedMark()));
        g->setTextMatrix(r, 3, Db::Text(step, QStringLiteral("姓名")));
        g->setTextMatrix(r, StepIdCol, Db::Text(step, QStringLiteral("ID")));
        WidenColumnsToRow(g, r, StepDeptCol, StepPostCol, this);
    }
    // Widened to the names, the padded columns give back what they can spare.
    g->FitColumns(g->PaddedColumns());
    g->setUpdatesEnabled(true);
}

void frm奖金类审批流程设置::员工列表(const QString& department)
{
    const auto posts = Db::Query(
        QStringLiteral("SELECT 岗位信息new.岗位代号, 岗位信息new.岗位名称, 岗位员工new.主要岗位, 岗位员工new.入岗日期, "
                       "岗位员工new.离岗日期, 员工档案.工号, 员工档案.姓名, 岗位信息new.职能部门代号 , 岗位信息new.终止日期"
                       " FROM 岗位员工new INNER JOIN 岗位信息new ON 岗位员工new.岗位代号 = 岗位信息new.岗位代号"
                       " INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号"
                       " WHERE 岗位信息new.职能部门代号 = ?"
                       " AND (岗位信息new.终止日期 IS NULL)  AND (岗位员工new.离岗日期 IS NULL)"
                       " Order By len(岗位信息new.岗位代号),岗位信息new.岗位代号"),
        {CodeOf(department)});
    List1->clear();
    QStringList texts;
    for (const Db::Row& p : posts)
        texts << CodeNameText(Db::Text(p, QStringLiteral("岗位代号")), Db::Text(p, QStringLiteral("岗位名称"))) +
                     QLatin1Char('[') + Db::Text(p, QStringLiteral("姓名")) + QLatin1Char(']');
    List1->addItems(texts);
}

void frm奖金类审批流程设置::Command11_Click(int index)
{
    QLineEdit* box = Text1[index];
    QWidget* picker = index == 0 ? static_cast<QWidget*>(TreeView1) : List1;
    // The posts of the department the box holds, however it got there (typed as a code,
    // pasted, or taken from its tree).
    if (index == 1 && !picker->isVisible())
        员工列表(CodeOf(ReadValue(ValueKind::CodeAndName, Text1[0]->text()).value_or(QString()).trimmed()));
    picker->move(box->x(), picker->y());
    picker->setVisible(!picker->isVisible());
    picker->raise();
    if (box->text().isEmpty())
        return;
    if (index == 0) {
        if (Node* n = departments_.DepartmentNodeOfText(TreeView1, box->text()))
            TreeView1->setSelectedItem(n);
    } else {
        const auto found = List1->findItems(box->text(), Qt::MatchExactly);
        if (!found.isEmpty())
            List1->setCurrentItem(found.first());
    }
}

void frm奖金类审批流程设置::TreeView1_NodeClick(Node* node)
{
    // The posts first: a failed read leaves the department and its posts as they were.
    员工列表(TreeView::NodeText(node));
    Text1[0]->setText(TreeView::NodeText(node));
    TreeView1->hide();
}

void frm奖金类审批流程设置::List1_Click()
{
    if (QListWidgetItem* item = List1->currentItem())
        Text1[1]->setText(item->text());
    List1->hide();
}

void frm奖金类审批流程设置::selectWholeRow(FlexGrid* grid, int row)
{
    grid->setCurrentCell(row, 0);
    grid->selectionModel()->select(
        QItemSelection(grid->model()->index(row, 0), grid->model()->index(row, grid->Cols() - 1)),
        QItemSelectionModel::ClearAndSelect);
}

void frm奖金类审批流程设置::setMoveButtons(bool enabled)
{
    for (QPushButton* b : Command8)
        b->setEnabled(enabled);
}

void frm奖金类审批流程设置::selectStepRow(int row)
{
    FlexGrid* g = MSFlexGrid2;
    Command6->setText(AddCaption);
    Command2->setEnabled(true);
    Command3->setEnabled(true);
    Text1[0]->setText(g->TextMatrix(row, StepDeptCol));
    Text1[1]->setText(g->TextMatrix(row, StepPostCol));
    Text1[2]->setText(QString::number(row));
    setMoveButtons(true);
    selectWholeRow(g, row);
}

int frm奖金类审批流程设置::stepRowOfId(const QString& id) const
{
    for (int r = MSFlexGrid2->FixedRows(); r < MSFlexGrid2->Rows(); ++r)
        if (MSFlexGrid2->TextMatrix(r, StepIdCol) == id)
            return r;
    return -1;
}

void frm奖金类审批流程设置::MSFlexGrid2_Click()
{
    FlexGrid* g = MSFlexGrid2;
    const int row = g->currentRow();
    if (g->Rows() <= g->FixedRows() || row < g->FixedRows())
        return;
    selectStepRow(row);
}

int frm奖金类审批流程设置::shownStepRow() const
{
    const int row = MSFlexGrid2->currentRow();
    return row >= MSFlexGrid2->FixedRows() && row < MSFlexGrid2->Rows() ? row : -1;
}

void frm奖金类审批流程设置::dropStepHighlight()
{
    MSFlexGrid2->setCurrentCell(-1, -1);
    MSFlexGrid2->clearSelection();
}

void frm奖金类审批流程设置::Command6_Click()
{
    if (selectedFlow_.isEmpty())
        return;
    TreeView1->hide();
    List1->hide();
    Text1[0]->clear();
    Text1[1]->clear();
    if (Command6->text() == AddCaption) {
        // The new step is no listed one: nothing stays highlighted, and 取消 goes back to
        // the step shown before.
        const int row = shownStepRow();
        stepBeforeNew_ = row > 0 ? MSFlexGrid2->TextMatrix(row, StepIdCol) : QString();
        dropStepHighlight();
        Command2->setEnabled(true);
        Command3->setEnabled(false);
        setMoveButtons(false);
        Command6->setText(CancelCaption);
        Text1[2]->setText(QString::number(MSFlexGrid2->Rows()));
        // The new step is typed next: a second Enter must not cancel it.
        Text1[0]->setFocus();
    } else {
        Command6->setText(AddCaption);
        Command2->setEnabled(false);
        Command3->setEnabled(false);
        const int row = stepBeforeNew_.isEmpty() ? -1 : stepRowOfId(stepBeforeNew_);
        if (row > 0)
            selectStepRow(row);
        else
            Text1[2]->clear();
    }
}

void frm奖金类审批流程设置::Command2_Click()
{
    if (selectedFlow_.isEmpty()) {
        Refuse(MSFlexGrid1, QStringLiteral("请先选择审批流程！"), vb::vbInformation, QStringLiteral("提示"));
        return;
    }
    const bool adding = Command6->text() == CancelCaption;
    if (!adding && shownStepRow() < 0) {
        Refuse(MSFlexGrid2, QStringLiteral("请先选择审批环节！"), vb::vbInformation, QStringLiteral("提示"));
        return;
    }
    const QString department = CodeOf(ReadValue(ValueKind::CodeAndName, Text1[0]->text()).value_or(QString()).trimmed());
    const QString post = CodeOf(ReadValue(ValueKind::CodeAndName, Text1[1]->text()).value_or(QString()).trimmed());
    if (department.isEmpty()) {
        Refuse(Text1[0], QStringLiteral("请选择部门！"), vb::vbInformation, QStringLiteral("提示"));
        return;
    }
    if (post.isEmpty()) {
        Refuse(Text1[1], QStringLiteral("请选择岗位！"), vb::vbInformation, QStringLiteral("提示"));
        return;
    }
    // Typed codes must name a department and a post; picked ones always do.
    if (!RecordExists(Record::Department, department)) {
        Refuse(Text1[0], NoSuchRecord(Record::Department, QStringLiteral("部门"), department), vb::vbInformation, QStringLiteral("提示"));
        return;
    }
    if (!RecordExists(Record::Post, post)) {
        Refuse(Text1[1], NoSuchRecord(Record::Post, QStringLiteral("岗位"), post), vb::vbInformation, QStringLiteral("提示"));
        return;
    }
    // The department and post are what the pickers offer now, however they reached the
    // boxes; a step keeps the ones it holds without asking again.
    const int shown = adding ? -1 : shownStepRow();
    const bool askDepartment =
        adding || department.compare(CodeOf(MSFlexGrid2->TextMatrix(shown, StepDeptCol)), Qt::CaseInsensitive) != 0;
    const bool askPost = askDepartment || post.compare(CodeOf(MSFlexGrid2->TextMatrix(shown, StepPostCol)), Qt::CaseInsensitive) != 0;
    // A post deleted or ended at another console is named, as a department ended there is.
    // The step's own post may have ended since it was stored; moved to another department
    // since, it is named so (a post typed or picked beside another department is the
    // user's to choose again).
    auto postLapsed = [&] {
        return PostNotInForce(QStringLiteral("奖金类审批流程详细"), QStringLiteral("岗位"), post, askPost ? QString() : department,
                              askPost);
    };
    if (!askPost) {
        if (const QString lapsed = postLapsed(); !lapsed.isEmpty()) {
            Refuse(Text1[1], lapsed, vb::vbInformation, QStringLiteral("提示"));
            return;
        }
    }
    if (!Db::Exists(QStringLiteral("SELECT 岗位代号 From 岗位信息new Where 岗位代号 = ? And 职能部门代号 = ?"),
                    {post, department})) {
        Refuse(Text1[1], PostNotOfDepartment(post, false) + QStringLiteral("，请重新选择！"), vb::vbInformation, QStringLiteral("提示"));
        return;
    }

    QString refused;
    QLineEdit* atFault = nullptr;
    auto notOffered = [&] {
        if (askDepartment)
            refused = DepartmentNotOffered(department);
        if (!refused.isEmpty()) {
            atFault = Text1[0];
        } else if (!(refused = postLapsed()).isEmpty()) {
            atFault = Text1[1];
        } else if (askPost && !Db::Exists(QStringLiteral(
                                 "SELECT 岗位信息new.岗位代号 FROM 岗位员工new INNER JOIN 岗位信息new ON 岗位员工new.岗位代号 = 岗位信息new.岗位代号"
                                 " INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号"
                                 " WHERE 岗位信息new.职能部门代号 = ? AND 岗位信息new.岗位代号 = ?"
                                 " AND 岗位信息new.终止日期 IS NULL AND 岗位员工new.离岗日期 IS NULL"),
                             {department, post})) {
            // The post list offers a department's active posts with a holder in post.
            refused = PostNotOffered(Text1[1]->text().trimmed());
            atFault = Text1[1];
        }
        return !refused.isEmpty();
    };

    QString id;
    bool written = true;
    if (adding) {
        // The new step goes into a flow that is still there, after the highest stored step
        // (even one the grid does not list), tested and written at once.
        std::optional<Db::Transaction> t(std::in_place);
        if (!Db::Exists(QStringLiteral("SELECT ID From 奖金类审批流程设置") + Db::LockHint() + QStringLiteral(" Where 编号 = ?"),
                        {selectedFlow_})) {
            t.reset();
            Tell(QStringLiteral("该审批流程已被删除，未能添加审批环节！"));
            flowGone();
            return;
        }
        if (notOffered()) {
            t.reset();
            Refuse(atFault, refused, vb::vbInformation, QStringLiteral("提示"));
            return;
        }
        const qint64 seq = Steps().NextNumber(QStringLiteral("编号 = ?"), {selectedFlow_});
        id = QString::number(
            Db::Insert(QStringLiteral("Insert Into 奖金类审批流程详细(编号, 序, 部门, 岗位) Values(?, ?, ?, ?)"),
                       {selectedFlow_, seq, department, post}, QStringLiteral("ID")));
        t->commit();
    } else {
        id = MSFlexGrid2->TextMatrix(shown, StepIdCol);
        std::optional<Db::Transaction> t(std::in_place);
        if (notOffered()) {
            t.reset();
            Refuse(atFault, refused, vb::vbInformation, QStringLiteral("提示"));
            return;
        }
        if (Db::Exec(QStringLiteral("Update 奖金类审批流程详细 Set 部门 = ?, 岗位 = ? Where ID = ?"), {department, post, id}) == 0) {
            written = false;
            t.reset();
            Tell(QStringLiteral("该审批环节已被删除，未作修改！"));
        } else {
            t->commit();
        }
    }

    const QString departmentText = Text1[0]->text(), postText = Text1[1]->text();
    refreshStepsAfter(written ? std::function<void()>([&] {
        FlexGrid* g = MSFlexGrid2;
        int r = stepRowOfId(id);
        if (r < 0) {
            r = g->Rows();
            g->setRows(r + 1);
            g->setTextMatrix(r, 0, QString::number(r));
            g->setTextMatrix(r, StepIdCol, id);
        }
        writeStepRow(r, departmentText, postText);
    }) : std::function<void()>());
    const int row = stepRowOfId(id);
    if (row > 0) {
        selectStepRow(row);
    } else {
        Command6->setText(AddCaption);
        Command2->setEnabled(false);
        Command3->setEnabled(false);
        setMoveButtons(false);
        for (QLineEdit* box : Text1)
            box->clear();
    }
}

void frm奖金类审批流程设置::Command3_Click()
{
    const int row = shownStepRow();
    if (selectedFlow_.isEmpty() || row < 0) {
        Refuse(MSFlexGrid2, QStringLiteral("请先选择审批环节！"), vb::vbInformation, QStringLiteral("提示"));
        return;
    }
    if (AskBeforeLoss(QStringLiteral("确认要删除第 ") + Text1[2]->text() + QStringLiteral(" 个审批环节？ "), vb::vbYesNo) !=
        vb::vbYes)
        return;
    // The gap closes from the stored number (the grid position differs from it when a step
    // of the flow is not listed), all or nothing; a busy refusal changes nothing.
    if (Steps().DeleteAndCloseGap(MSFlexGrid2->TextMatrix(row, StepIdCol).toLongLong(), QStringLiteral("编号 = ?"),
                                  {selectedFlow_}) == 0)
        Tell(QStringLiteral("该审批环节已被删除！"));
    // Gone either way: off the list, also when the list cannot be read again.
    refreshStepsAfter([&] {
        MSFlexGrid2->RemoveItem(row);
        for (int r = MSFlexGrid2->FixedRows(); r < MSFlexGrid2->Rows(); ++r)
            MSFlexGrid2->setTextMatrix(r, 0, QString::number(r));
        dropStepHighlight();
    });
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    setMoveButtons(false);
    for (QLineEdit* box : Text1)
        box->clear();
    MSFlexGrid2->setFocus(Qt::OtherFocusReason);
}

void frm奖金类审批流程设置::Command8_Click(int index)
{
    FlexGrid* g = MSFlexGrid2;
    const int r = shownStepRow();
    if (r < 0) {
        Refuse(MSFlexGrid2, QStringLiteral("请先选择审批环节！"), vb::vbInformation, QStringLiteral("提示"));
        return;
    }
    const int last = g->Rows() - 1;
    const bool down = index == 0;
    if ((down && r == last) || (!down && r == g->FixedRows())) {
        selectWholeRow(g, r);
        return;
    }
    const int to = down ? r + 1 : r - 1;
    const QString moved = g->TextMatrix(r, StepIdCol);
    const QString neighbour = g->TextMatrix(to, StepIdCol);
    QStringList listed;
    for (int i = g->FixedRows(); i <= last; ++i)
        listed << g->TextMatrix(i, StepIdCol);

    QString refused;
    {
        // The move works on the stored order (序, then ID, listed or not), read and written in
        // one transaction: the two steps trade places there, the steps between them (none,
        // or only steps the grid cannot list) move by one, and every step of the flow ends
        // up numbered 1..n, in three statements however long the flow.
        Db::Transaction t;
        QStringList stored;
        for (const Db::Row& step : Db::Query(QStringLiteral("SELECT ID From 奖金类审批流程详细") + Db::LockHint() +
                                                 QStringLiteral(" Where 编号 = ? Order By 序, ID"),
                                             {selectedFlow_}))
            stored << Db::Text(step, QStringLiteral("ID"));
        const int from = int(stored.indexOf(moved)) + 1;
        const int onto = int(stored.indexOf(neighbour)) + 1;
        bool between = false;
        for (int i = qMin(from, onto); i < qMax(from, onto) - 1; ++i)
            between = between || listed.contains(stored[i]);
        if (from == 0 || onto == 0) {
            refused = QStringLiteral("该审批环节已被删除！");
        } else if ((down ? onto < from : onto > from) || between) {
            refused = QStringLiteral("审批环节的顺序已被修改，请重新调整！");
        } else {
            Steps().Renumber(QStringLiteral("编号 = ?"), {selectedFlow_});
            Db::Exec(QStringLiteral("Update 奖金类审批流程详细 Set 序 = Case When ID = ? Then ? Else 序 + ? End"
                                    " Where 编号 = ? And 序 Between ? And ?"),
                     {moved, onto, down ? -1 : 1, selectedFlow_, qMin(from, onto), qMax(from, onto)});
            t.commit();
        }
    }
    if (!refused.isEmpty())
        Tell(refused);
    // Moved: the two rows trade places, also when the list cannot be read again.
    refreshStepsAfter(refused.isEmpty() ? std::function<void()>([&] {
        for (int c = StepDeptCol; c <= StepIdCol; ++c) {
            const QString upper = g->TextMatrix(r, c);
            g->setTextMatrix(r, c, g->TextMatrix(to, c));
            g->setTextMatrix(to, c, upper);
        }
    }) : std::function<void()>());
    const int row = stepRowOfId(moved);
    if (row > 0) {
        selectStepRow(row);
    } else {
        Command2->setEnabled(false);
        Command3->setEnabled(false);
        setMoveButtons(false);
        for (QLineEdit* box : Text1)
            box->clear();
    }
}

void frm奖金类审批流程设置::Command1_Click() { Unload(); }
