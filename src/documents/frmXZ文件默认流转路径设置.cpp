#include "documents/frmXZ文件默认流转路径设置.h"
#include "common/StoredReferences.h"

#include "common/References.h"

#include "common/PickerKeys.h"
#include "common/CodeNameText.h"
#include "common/GridColumns.h"
#include "common/StepNumbering.h"
#include "common/StepRows.h"
#include "common/StepPost.h"
#include "common/NamedRecord.h"
#include "documents/DocumentHubChildren.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "platform/widgets/NewRecord.h"
#include "shell/ModuleProcedures.h"
#include "shell/WindowHost.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <optional>
#include <utility>

namespace {
constexpr int IdCol = 5;
const StepNumbering Steps(QStringLiteral("XZ文件默认流转路径设置"), QStringLiteral("环节序号"));

// This window reports a failure by its description alone, titled with the program's name.
bool Guarded(const std::function<void()>& body) { return Guard(body, ErrorWording::TextOnly, ProgramTitle()); }
void Inform(const QString& text) { MsgBox(text, vb::vbInformation, ProgramTitle()); }
}  // namespace

frmXZ文件默认流转路径设置::frmXZ文件默认流转路径设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("文件默认流转路径设置"));
    setFixedBorder();
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setFixedSize(twips::toPx(7950), twips::toPx(6075));

    auto label = [this](int i, const QString& caption, double left, double top) {
        Label1[i] = twips::Named(new QLabel(caption, this), QStringLiteral("Label1(%1)").arg(i));
        Label1[i]->move(twips::toPx(left), twips::toPx(top));
        Label1[i]->adjustSize();
    };
    label(0, QStringLiteral("Label1"), 180, 120);
    Check3 = twips::Placed(new QCheckBox(QStringLiteral("部门主管审批"), this), QStringLiteral("Check3"), 6330, 270, 1560, 255);
    MSFlexGrid2 = twips::Placed(new FlexGrid(this), QStringLiteral("MSFlexGrid2"), 60, 540, 7815, 3480);
    MSFlexGrid2->setCols(6);
    MSFlexGrid2->setFixedRows(1);
    MSFlexGrid2->setFixedCols(1);
    MSFlexGrid2->setFormatString(QStringLiteral(
        "^序   |<部门                                    |<岗位                                       |环节序号|需要回复|"));
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1 = twips::Placed(new TreeView(this), QStringLiteral("TreeView1"), 240, 450, 6060, 3735);
    TreeView1->hide();
    SetDropDown(TreeView1, DropDown::TakesOnDouble);
    label(1, QStringLiteral("部门"), 225, 4230);
    Text13 = twips::Placed(new QLineEdit(this), QStringLiteral("Text13"), 660, 4170, 5670, 315);
    Command10 = twips::Placed(new QPushButton(this), QStringLiteral("Command10"), 6045, 4200, 255, 315);
    Command10->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    OpenPickerByKeys(Text13, Command10);
    label(2, QStringLiteral("岗位"), 225, 4665);
    Text1 = twips::Placed(new QLineEdit(this), QStringLiteral("Text1"), 660, 4605, 4260, 315);
    TakesValue(Text13, ValueKind::CodeAndName);
    TakesValue(Text1, ValueKind::CodeAndName);
    Check2 = twips::Placed(new QCheckBox(QStringLiteral("具有审批权限或需要回复"), this), QStringLiteral("Check2"), 5040, 4665, 2880, 255);
    label(3, QStringLiteral("环节序号"), 225, 5190);
    Text14 = twips::Placed(new QLineEdit(this), QStringLiteral("Text14"), 1020, 5130, 825, 315);
    Text14->setEnabled(false);
    for (int i = 0; i < 2; ++i)
        Command32[i] = twips::Placed(new QPushButton(i == 0 ? QStringLiteral("↑") : QStringLiteral("↓"), this),
                                     QStringLiteral("Command32(%1)").arg(i), 2655 + 330 * i, 5160, 315, 315);
    Check1 = twips::Placed(new QCheckBox(QStringLiteral("允许起草人修改路径"), this), QStringLiteral("Check1"), 4650, 5190, 2400, 255);
    Command6 = twips::Placed(new QPushButton(QStringLiteral("新增"), this), QStringLiteral("Command6"), 2550, 5595, 975, 345);
    Command9 = twips::Placed(new QPushButton(QStringLiteral("保存"), this), QStringLiteral("Command9"), 3600, 5595, 975, 345);
    Command8 = twips::Placed(new QPushButton(QStringLiteral("删除"), this), QStringLiteral("Command8"), 4650, 5595, 975, 345);
    Command1 = twips::Placed(new QPushButton(QStringLiteral("关闭"), this), QStringLiteral("Command1"), 5910, 5595, 975, 345);

    DepartmentTree::Options o;
    o.sortClause = DepartmentTree::SortByDisplayPosition;
    o.departmentPicture = 1;
    o.postPicture = 2;
    o.posts = DepartmentTree::PostNodes::None;
    o.selectFirst = false;
    o.buildAsShown = true;
    departments_.attach(TreeView1, o);

    connect(MSFlexGrid2, &FlexGrid::Click, this, [this] { Guarded([&] { MSFlexGrid2_Click(); }); });
    // A new record being typed is not thrown away by the keys in its list.
    HoldRowsWhileNew(MSFlexGrid2, [this] { return Command6->text() == QStringLiteral("取消"); });
    connect(Command6, &QPushButton::clicked, this, [this] { Guarded([&] { Command6_Click(); }); });
    connect(Command9, &QPushButton::clicked, this, [this] { Guarded([&] { Command9_Click(); }); });
    connect(Command8, &QPushButton::clicked, this, [this] { Guarded([&] { Command8_Click(); }); });
    for (int i = 0; i < 2; ++i)
        connect(Command32[i], &QPushButton::clicked, this, [this, i] { Guarded([&] { Command32_Click(i); }); });
    connect(Command10, &QPushButton::clicked, this, [this] {
        TreeView1->setVisible(!TreeView1->isVisible());
        TreeView1->raise();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Unload(); });
    connect(TreeView1, &TreeView::NodeClick, this, [this](Node* n) { Guarded([&] { TreeView1_NodeClick(n); }); });
    connect(TreeView1, &TreeView::NodeCheck, this, [this](Node* n) { Guarded([&] { TreeView1_NodeCheck(n); }); });
    connect(TreeView1, &TreeView::NodeDblClick, this, [this] { Guarded([&] { TreeView1_DblClick(); }); });
    // Only the user's own click writes a flag; showing the stored flags writes nothing.
    // A flag that was not written goes back to what is stored.
    connect(Check1, &QCheckBox::clicked, this, [this](bool on) {
        if (!Guarded([&] { writeFlag(QStringLiteral("修改路径"), on); }))
            Check1->setChecked(!on);
    });
    connect(Check3, &QCheckBox::clicked, this, [this](bool on) {
        if (!Guarded([&] { writeFlag(QStringLiteral("部门主管审批"), on); }))
            Check3->setChecked(!on);
    });
}

void frmXZ文件默认流转路径设置::HandOver(const RouteWindowHandOver& h)
{
    setProperty("Tag", h.number);
    Label1[0]->setProperty("Tag", h.kindTag);
    Label1[0]->setText(h.heading);
    Label1[0]->adjustSize();
    Command32[0]->setEnabled(h.stepButtons);
    Command32[1]->setEnabled(h.stepButtons);
    if (h.fixStepNumber) {
        Text14->setText(QStringLiteral("1"));
        Text14->setEnabled(false);
    }
}

void frmXZ文件默认流转路径设置::Form_Load()
{
    CenterInMdi(this);
    MSFlexGrid2->setColWidth(IdCol, 0);
    for (int c = 0; c < 6; ++c)
        MSFlexGrid2->setColAlignment(c, FlexGrid::flexAlignCenterCenter);
    // Coming back from another window of the main window reads everything again.
    if (QMdiArea* area = MdiArea())
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (sub && sub == frame() && previous_ != sub)
                Guarded([&] { Activate(); });
            previous_ = sub;
        });
}

void frmXZ文件默认流转路径设置::showEvent(QShowEvent* e)
{
    const bool first = !isLoaded();
    Form::showEvent(e);
    if (first)
        Guarded([&] { Activate(); });
}

void frmXZ文件默认流转路径设置::keyPressEvent(QKeyEvent* e)
{
    // Esc that a control takes itself (the open tree, a composition) never reaches here.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        Unload();
        return;
    }
    Form::keyPressEvent(e);
}

void frmXZ文件默认流转路径设置::Form_Unload()
{
    // The keys go back to the control that opened the window, in its window made active
    // again, once this sub-window has gone.
    QPointer<QWidget> opener = opener_;
    if (!opener)
        return;
    QTimer::singleShot(0, opener, [opener] {
        if (!opener || !opener->isVisible() || !opener->isEnabled())
            return;
        for (QWidget* w = opener; w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                if (QMdiArea* area = sub->mdiArea())
                    area->setActiveSubWindow(sub);
                break;
            }
        opener->setFocus(Qt::OtherFocusReason);
    });
}

void frmXZ文件默认流转路径设置::Activate()
{
    // The flags take clicks once they show what is stored: a read that fails leaves them
    // unticked, which may not be what is stored.
    Check1->setEnabled(false);
    Check3->setEnabled(false);
    departments_.InitDepartmentTree();
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->topLevelItem(0)->setExpanded(true);
    LoadRouteSteps();
    const int modify = 允许修改();
    Check1->setChecked(modify == 1);
    Check1->setEnabled(true);
    Check3->setEnabled(true);
}

int frmXZ文件默认流转路径设置::允许修改()
{
    const QVector<Db::Row> rows =
        Db::Query(QStringLiteral("SELECT 修改路径, 部门主管审批 From XZ文件名称 Where 文件编号 = ?"), {number()});
    if (rows.isEmpty())
        throw AppError(3021, QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除，所请求的操作要求一个当前的记录。"));
    Check3->setChecked(Db::Int(rows[0], QStringLiteral("部门主管审批")) != 0);
    return Db::Int(rows[0], QStringLiteral("修改路径")) != 0 ? 1 : 0;
}

void frmXZ文件默认流转路径设置::writeFlag(const QString& column, bool on)
{
    const QString sql = column == QStringLiteral("修改路径")
                            ? QStringLiteral("Update XZ文件名称 Set 修改路径=?  Where 文件编号 = ?")
                            : QStringLiteral("Update XZ文件名称 Set 部门主管审批=? Where 文件编号 =?");
    Db::Exec(sql, {on ? 1 : 0, number()});
}

qint64 frmXZ文件默认流转路径设置::rowId(int row) const
{
    if (row < 1 || row >= MSFlexGrid2->Rows())
        return 0;
    bool ok = false;
    const qint64 id = MSFlexGrid2->TextMatrix(row, IdCol).toLongLong(&ok);
    return ok ? id : 0;
}

int frmXZ文件默认流转路径设置::shownRow() const
{
    // Mostly the current row; a row's ID is its own, so no other row can hold it.
    const int current = MSFlexGrid2->Row();
    if (shownId_ > 0 && rowId(current) == shownId_)
        return current;
    return MSFlexGrid2->RowWithId(IdCol, shownId_);
}

void frmXZ文件默认流转路径设置::chooseNoRow()
{
    MSFlexGrid2->clearSelection();
    MSFlexGrid2->setCurrentCell(-1, -1);
}

void frmXZ文件默认流转路径设置::fillRow(int row, const QString& department, const QString& post, qint64 step, bool reply, qint64 id)
{
    MSFlexGrid2->setTextMatrix(row, 0, QString::number(row));
    MSFlexGrid2->setTextMatrix(row, 1, department);
    MSFlexGrid2->setTextMatrix(row, 2, post);
    MSFlexGrid2->setTextMatrix(row, 3, QString::number(step));
    MSFlexGrid2->setTextMatrix(row, 4, reply ? QStringLiteral("是") : QStringLiteral("否"));
    MSFlexGrid2->setTextMatrix(row, IdCol, QString::number(id));
}

void frmXZ文件默认流转路径设置::LoadRouteSteps()
{
    // Joined from the left: a step whose department or post is gone is listed, marked where
    // its name was, for its delete.
    const QVector<Db::Row> rows = Db::Query(QStringLiteral(
        "SELECT XZ文件默认流转路径设置.*,职能部门new.职能部门名称,岗位信息new.岗位名称 FROM XZ文件默认流转路径设置"
        " LEFT JOIN 职能部门new ON XZ文件默认流转路径设置.部门编号 = 职能部门new.职能部门编号"
        " LEFT JOIN 岗位信息new ON XZ文件默认流转路径设置.岗位编号 = 岗位信息new.岗位代号"
        " WHERE 文件编号 = ? ORDER BY 环节序号, XZ文件默认流转路径设置.ID"), {number()});
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setRows(1 + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const Db::Row& r = rows[i];
        auto nameOrGone = [&](const QString& name) {
            return Db::IsNull(r, name) ? GoneMark() : Db::Text(r, name);
        };
        fillRow(i + 1, CodeNameText(Db::Text(r, QStringLiteral("部门编号")), nameOrGone(QStringLiteral("职能部门名称"))),
                CodeNameText(Db::Text(r, QStringLiteral("岗位编号")), nameOrGone(QStringLiteral("岗位名称"))),
                r.value(QStringLiteral("环节序号")).toLongLong(), Db::Int(r, QStringLiteral("需要回复")) != 0,
                r.value(QStringLiteral("ID")).toLongLong());
    }
    WidenColumnsToTexts(MSFlexGrid2, 0, 2, this);
    MSFlexGrid2->setColWidth(IdCol, 0);
    // The boxes keep what they show: only that step's row is highlighted, if it is still listed.
    const int shown = shownRow();
    if (shown > 0) {
        MSFlexGrid2->setCurrentCell(shown, 0);
        MSFlexGrid2->setRangeSelected(QTableWidgetSelectionRange(shown, 0, shown, MSFlexGrid2->Cols() - 1), true);
    } else {
        shownId_ = 0;
        chooseNoRow();
    }
}

void frmXZ文件默认流转路径设置::showRow(int row)
{
    Text13->clear();
    Text1->clear();
    Text14->clear();
    shownId_ = 0;
    if (MSFlexGrid2->Rows() < 2 || rowId(row) == 0) {
        chooseNoRow();
        return;
    }
    shownId_ = rowId(row);
    Text13->setText(MSFlexGrid2->TextMatrix(row, 1));
    Text1->setText(MSFlexGrid2->TextMatrix(row, 2));
    Text14->setText(MSFlexGrid2->TextMatrix(row, 3));
    Check2->setChecked(MSFlexGrid2->TextMatrix(row, 4) == QStringLiteral("是"));
    MSFlexGrid2->setCurrentCell(row, 0);
    MSFlexGrid2->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, MSFlexGrid2->Cols() - 1), true);
    Command6->setText(QStringLiteral("新增"));
}

void frmXZ文件默认流转路径设置::MSFlexGrid2_Click() { showRow(MSFlexGrid2->Row()); }

void frmXZ文件默认流转路径设置::Command6_Click()
{
    Text13->clear();
    Text1->clear();
    Check2->setChecked(false);
    // The boxes no longer show a listed step.
    shownId_ = 0;
    chooseNoRow();
    if (!singleLevel()) {
        TreeView1->setCheckboxes(false);
        if (Command6->text() != QStringLiteral("取消")) {
            Command6->setText(QStringLiteral("取消"));
            Text14->setText(QString::number(MSFlexGrid2->Rows()));
            KeysToNewRecord(Text13);
            return;
        }
        Command6->setText(QStringLiteral("新增"));
        if (MSFlexGrid2->Rows() < 2) {
            Text14->setText(QStringLiteral("0"));
            return;
        }
        MSFlexGrid2->setRow(MSFlexGrid2->Rows() - 1);
        showRow(MSFlexGrid2->Rows() - 1);
        return;
    }
    if (Command6->text() == QStringLiteral("新增")) {
        Command6->setText(QStringLiteral("选择"));
        Command9->setText(QStringLiteral("取消"));
        TreeView1->setCheckboxes(true);
        Command8->setEnabled(false);
        // A node that waits to be built has no tick.
        for (Node* n : TreeView1->BuiltNodes())
            TreeView1->setChecked(n, false);
        TreeView1->show();
        TreeView1->raise();
        // The posts are ticked next: a second Space must not take the ticks yet.
        KeysToNewRecord(TreeView1);
        return;
    }
    // The ticked posts become steps of the one level, numbered 0, in one transaction.
    // A post node is built by its department's click: the nodes that wait hold no post.
    QVector<Node*> chosen;
    for (Node* n : TreeView1->BuiltNodes())
        if (TreeView::Checked(n) && departments_.IsPostNode(n))
            chosen.append(n);
    QVector<qint64> ids;
    QStringList postTexts;
    try {
        // However many posts are ticked: a batch of rows to a statement, and their IDs read
        // back by the path's unique post key inside the same transaction.
        QVector<Db::Params> rows;
        QVariantList posts;
        for (Node* n : chosen) {
            rows.append({number(), CodeOf(n->parent()->text(0)), CodeOf(n->text(0)), 0, 1, 0});
            posts << CodeOf(n->text(0));
        }
        std::optional<Db::Transaction> t(std::in_place);
        // The ticked posts' departments are ones the tree shows now: another console may have
        // ended or deleted one since the tree was read. The ticks stay for another choice.
        QStringList departments;
        for (Node* n : chosen)
            departments << CodeOf(n->parent()->text(0));
        if (const QVector<LapsedDepartment> lapsed = LapsedDepartments(departments); !lapsed.isEmpty()) {
            t.reset();
            Refuse(TreeView1, LapsedRefusal(lapsed), vb::vbInformation, ProgramTitle());
            return;
        }
        // The document name and the ticked posts too: a post ended or moved, or the name
        // revoked, at another console since the tree was read.
        QVector<StoredRow> named;
        for (const Db::Params& r : rows)
            named << StoredRow{{QStringLiteral("文件编号"), r.at(0)}, {QStringLiteral("部门编号"), r.at(1)}, {QStringLiteral("岗位编号"), r.at(2)}};
        if (const QVector<LapsedRecord> lapsed = LapsedIn(QStringLiteral("XZ文件默认流转路径设置"), named); !lapsed.isEmpty()) {
            t.reset();
            Refuse(TreeView1, LapsedRecordsRefusal(lapsed), vb::vbInformation, ProgramTitle());
            return;
        }
        Db::InsertRows(QStringLiteral("INSERT INTO XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 单级流转, 需要回复)"), rows);
        // With the posts' names, so the new rows show what a fresh read shows (a post node's
        // text carries its holder too).
        QHash<QString, qint64> idOf;
        QHash<QString, QString> nameOf;
        Db::EachIn(QStringLiteral("SELECT XZ文件默认流转路径设置.ID, XZ文件默认流转路径设置.岗位编号, 岗位信息new.岗位名称"
                                  " FROM XZ文件默认流转路径设置"
                                  " LEFT JOIN 岗位信息new ON 岗位信息new.岗位代号 = XZ文件默认流转路径设置.岗位编号"
                                  " WHERE 文件编号 = ? AND XZ文件默认流转路径设置.岗位编号 IN (%1)"),
                   posts,
                   [&](const Db::Row& r) {
                       const QString key = Db::Text(r, QStringLiteral("岗位编号")).toCaseFolded();
                       idOf.insert(key, r.value(0).toLongLong());
                       nameOf.insert(key, Db::Text(r, QStringLiteral("岗位名称")));
                   },
                   {number()});
        for (const QVariant& post : std::as_const(posts)) {
            ids.append(idOf.value(post.toString().toCaseFolded()));
            postTexts.append(CodeNameText(post.toString(), nameOf.value(post.toString().toCaseFolded())));
        }
        t->commit();
    } catch (const AppError& e) {
        // A ticked post the path already holds, listed or stored meanwhile: nothing is
        // added and the ticks stay for another choice.
        if (!Db::IsDuplicateKey(e))
            throw;
        // The ticks are in the tree, which stays open for them.
        TreeView1->show();
        TreeView1->raise();
        Refuse(TreeView1, QStringLiteral("此岗位信息已存在！"), vb::vbInformation, ProgramTitle());
        LoadRouteSteps();
        return;
    }
    for (int i = 0; i < chosen.size(); ++i) {
        MSFlexGrid2->setRows(MSFlexGrid2->Rows() + 1);
        const int r = MSFlexGrid2->Rows() - 1;
        fillRow(r, chosen[i]->parent()->text(0), postTexts[i], 0, false, ids[i]);
        WidenColumnsToRow(MSFlexGrid2, r, 0, 2, this);
    }
    TreeView1->hide();
    Command6->setText(QStringLiteral("新增"));
    Command9->setText(QStringLiteral("保存"));
    Command8->setEnabled(true);
}

void frmXZ文件默认流转路径设置::Command9_Click()
{
    if (Command9->text() == QStringLiteral("取消")) {
        Command9->setText(QStringLiteral("保存"));
        Command6->setText(QStringLiteral("新增"));
        Command8->setEnabled(true);
        return;
    }
    // Nothing added and no step shown: say what to do before asking for boxes.
    const bool adding = Command6->text() == QStringLiteral("取消");
    const int current = adding ? -1 : shownRow();
    const qint64 editedId = adding ? 0 : shownId_;
    if (!adding && (editedId == 0 || current < 0)) {
        Refuse(MSFlexGrid2, QStringLiteral("请先按“新增”新增流转环节，或在列表中选择要修改的流转环节！"), vb::vbInformation, ProgramTitle());
        return;
    }
    if (Text13->text().trimmed().isEmpty()) {
        Refuse(Text13, QStringLiteral("请选择部门！"), vb::vbInformation, ProgramTitle());
        return;
    }
    if (Text1->text().isEmpty()) {
        Refuse(Text1, QStringLiteral("请选择岗位！"), vb::vbInformation, ProgramTitle());
        return;
    }
    // Typed codes must name a department and a post; picked ones always do.
    const QString department = CodeOf(ReadValue(ValueKind::CodeAndName, Text13->text()).value_or(QString()).trimmed());
    const QString post = CodeOf(ReadValue(ValueKind::CodeAndName, Text1->text()).value_or(QString()).trimmed());
    if (!RecordExists(Record::Department, department)) {
        Refuse(Text13, NoSuchRecord(Record::Department, QStringLiteral("部门"), department), vb::vbInformation, ProgramTitle());
        return;
    }
    if (!RecordExists(Record::Post, post)) {
        Refuse(Text1, NoSuchRecord(Record::Post, QStringLiteral("岗位"), post), vb::vbInformation, ProgramTitle());
        return;
    }
    // A step's post is one of its department's posts, however the two boxes were filled.
    const QVector<Db::Row> names = Db::Query(QStringLiteral(
        "SELECT 职能部门new.职能部门名称, 岗位信息new.岗位名称 FROM 岗位信息new"
        " INNER JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号"
        " WHERE 岗位信息new.岗位代号 = ? AND 职能部门new.职能部门编号 = ?"), {post, department});
    if (names.isEmpty()) {
        Refuse(Text1, PostNotOfDepartment(post, false) + QStringLiteral("，请重新选择！"), vb::vbInformation, ProgramTitle());
        return;
    }
    // Another step of the path holding the same post, by its code.
    for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
        if (rowId(r) != editedId && CodeOf(MSFlexGrid2->TextMatrix(r, 2)) == post) {
            Refuse(Text1, QStringLiteral("此岗位信息已存在！"), vb::vbInformation, ProgramTitle());
            return;
        }
    // Also a step the list does not show (its post ended) or another writer stored meanwhile.
    if (KeyTaken(DeclaredKey(QStringLiteral("XZ文件默认流转路径设置"), {QStringLiteral("文件编号"), QStringLiteral("岗位编号")}),
                 {number(), post}, editedId ? QVariant(editedId) : QVariant())) {
        Refuse(Text1, QStringLiteral("此岗位信息已存在！"), vb::vbInformation, ProgramTitle());
        return;
    }
    // The department and post are what the tree offers now, however they reached the boxes;
    // a step keeps the ones it holds without asking again.
    const bool askDepartment = adding || department.compare(CodeOf(MSFlexGrid2->TextMatrix(current, 1)), Qt::CaseInsensitive) != 0;
    const bool askPost = askDepartment || post.compare(CodeOf(MSFlexGrid2->TextMatrix(current, 2)), Qt::CaseInsensitive) != 0;
    QString refused;
    QLineEdit* atFault = nullptr;
    auto notOffered = [&] {
        // A new step only for a document name still in force.
        if (adding)
            refused = LapsedRowRefusal(QStringLiteral("XZ文件默认流转路径设置"), {{QStringLiteral("文件编号"), number()}});
        if (!refused.isEmpty()) {
            atFault = Text1;
            return true;
        }
        if (askDepartment)
            refused = DepartmentNotOffered(department);
        if (!refused.isEmpty()) {
            atFault = Text13;
        } else if (askPost && !Db::Exists(QStringLiteral(
                                 "select 岗位信息new.岗位代号"
                                 " from 职能部门new inner join 岗位信息new on 职能部门new.职能部门编号 = 岗位信息new.职能部门代号"
                                 " inner join 职能部门类别 on 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号"
                                 " inner join 岗位类别 on 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
                                 " where 职能部门new.职能部门编号 = ? and 岗位信息new.岗位代号 = ?"
                                 " and 职能部门new.终止日期 is null and 岗位信息new.终止日期 is null"),
                             {department, post})) {
            // The tree offers a department's active posts (those whose categories are stored).
            refused = PostNotOffered(Text1->text().trimmed());
            atFault = Text1;
        }
        return !refused.isEmpty();
    };
    // Every step of a single-level path stands on level 0; a step of a multi-level path takes
    // its number where it is written (a new one after the stored steps, a stored one its own),
    // never from the box, which a move or another console may have left behind.
    qint64 step = 0;
    const int reply = Check2->isChecked() ? 1 : 0;
    const QString kind = Label1[0]->property("Tag").toString().trimmed() == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("0");
    qint64 id = editedId;
    int row = current;
    try {
        std::optional<Db::Transaction> t(std::in_place);
        if (notOffered()) {
            t.reset();
            Refuse(atFault, refused, vb::vbInformation, ProgramTitle());
            return;
        }
        if (!singleLevel())
            step = Steps.NumberToStore(adding ? 0 : id, QStringLiteral("文件编号 = ?"), {number()});
        if (adding) {
            id = Db::Insert(QStringLiteral("INSERT INTO XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 单级流转, 需要回复) VALUES (?, ?, ?, ?, ?, ?)"),
                            {number(), department, post, step, kind.toInt(), reply}, QStringLiteral("ID"));
        } else if (Db::Exec(QStringLiteral("UPDATE XZ文件默认流转路径设置 SET 文件编号 = ?, 部门编号 = ?, 岗位编号 = ?, 环节序号 = ?, 单级流转 = ?, 需要回复 = ? WHERE ID = ?"),
                            {number(), department, post, step, kind.toInt(), reply, id}) == 0) {
            t.reset();
            Inform(QStringLiteral("该流转环节已被删除！"));
            LoadRouteSteps();
            return;
        }
        t->commit();
    } catch (const AppError& e) {
        // Another writer gave the path this post between the check and the write; the
        // boxes keep what was typed.
        if (!Db::IsDuplicateKey(e))
            throw;
        Refuse(Text1, QStringLiteral("此岗位信息已存在！"), vb::vbInformation, ProgramTitle());
        return;
    }
    if (adding) {
        MSFlexGrid2->setRows(MSFlexGrid2->Rows() + 1);
        row = MSFlexGrid2->Rows() - 1;
        MSFlexGrid2->setRow(row);
    }
    // The row and the boxes show the step as a fresh read shows it: codes with their names.
    Text13->setText(CodeNameText(department, Db::Text(names.first(), QStringLiteral("职能部门名称"))));
    Text1->setText(CodeNameText(post, Db::Text(names.first(), QStringLiteral("岗位名称"))));
    fillRow(row, Text13->text(), Text1->text(), step, reply != 0, id);
    if (!singleLevel())
        Text14->setText(QString::number(step));
    shownId_ = id;
    WidenColumnsToRow(MSFlexGrid2, row, 0, 4, this);
    MSFlexGrid2->setColWidth(IdCol, 0);
    MSFlexGrid2->setCurrentCell(row, 0);
    MSFlexGrid2->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, MSFlexGrid2->Cols() - 1), true);
    Command6->setText(QStringLiteral("新增"));
}

void frmXZ文件默认流转路径设置::Command8_Click()
{
    const int r = shownRow();
    const qint64 id = shownId_;
    if (id == 0 || r < 0) {
        Inform(QStringLiteral("请先在列表中选择要删除的流转环节！"));
        return;
    }
    if (AskBeforeLoss(QStringLiteral("确定要删除流转环节“") + MSFlexGrid2->TextMatrix(r, 1) + QStringLiteral("  ") +
                   MSFlexGrid2->TextMatrix(r, 2) + QStringLiteral("”吗？"),
               vb::vbYesNo | vb::vbQuestion, ProgramTitle()) != vb::vbYes)
        return;
    // Every higher step of the name closes up by the deleted step's stored number, listed
    // or not, with the delete in one transaction.
    if (Steps.DeleteAndCloseGap(id, QStringLiteral("文件编号 = ?"), {number()}) == 0)
        Inform(QStringLiteral("该流转环节已被删除！"));
    // Nothing is chosen after a delete, and the keys go on in the list the step left.
    shownId_ = 0;
    MSFlexGrid2->setFocus(Qt::OtherFocusReason);
    Text13->clear();
    Text1->clear();
    Text14->clear();
    Check2->setChecked(false);
    try {
        LoadRouteSteps();
    } catch (const AppError&) {
        // Gone either way: the list drops the step and closes up after it as the delete did.
        RemoveStepRowAndCloseUp(MSFlexGrid2, r, 3, MSFlexGrid2->TextMatrix(r, 3).toLongLong());
        chooseNoRow();
    }
}

void frmXZ文件默认流转路径设置::Command32_Click(int index)
{
    // A new step has no place yet: the moves wait, and the boxes keep what was entered.
    if (Command6->text() == QStringLiteral("取消"))
        return;
    // The step shown moves; with none shown nothing is written.
    const int r = shownRow();
    const int last = MSFlexGrid2->Rows() - 1;
    int target = 0;
    if (index == 0 && r > 1)
        target = r - 1;
    else if (index == 1 && r >= 1 && r < last)
        target = r + 1;
    bool swapped = false;
    StepNumbering::Change change = StepNumbering::Change::Done;
    if (target > 0) {
        // The two neighbours exchange the numbers the list shows, both or neither; each
        // must still hold its number, so a list another writer changed moves nothing.
        const qint64 mine = MSFlexGrid2->TextMatrix(r, 3).toLongLong();
        const qint64 theirs = MSFlexGrid2->TextMatrix(target, 3).toLongLong();
        change = Steps.Swap(rowId(r), mine, rowId(target), theirs);
        // Done: the two rows trade places, unless a fresh read would order them otherwise.
        swapped = change == StepNumbering::Change::Done && swapRows(qMin(r, target));
    }
    shownId_ = 0;
    if (swapped)
        chooseNoRow();
    else
        LoadRouteSteps();
    if (change != StepNumbering::Change::Done) {
        // Nothing moved: the list now shows the path as stored, nothing chosen.
        Text13->clear();
        Text1->clear();
        Text14->clear();
        Inform(change == StepNumbering::Change::Gone ? QStringLiteral("该流转环节已被删除，未移动！")
                                                     : QStringLiteral("流转环节的序号已被修改，未移动！"));
        return;
    }
    if (target > 0) {
        MSFlexGrid2->setRow(target);
        showRow(target);
    } else {
        Text13->clear();
        Text1->clear();
        Text14->clear();
    }
}

bool frmXZ文件默认流转路径设置::swapRows(int first)
{
    // Each position keeps its number and takes the other row's step.
    static const int stepCols[] = {1, 2, 4};
    bool upperOk = false, lowerOk = false;
    const qint64 upper = MSFlexGrid2->TextMatrix(first, 3).toLongLong(&upperOk);
    const qint64 lower = MSFlexGrid2->TextMatrix(first + 1, 3).toLongLong(&lowerOk);
    return upperOk && lowerOk && TradeAdjacentStepRows(MSFlexGrid2, first, 3, IdCol, stepCols, 3, upper, lower);
}

void frmXZ文件默认流转路径设置::TreeView1_NodeClick(Node* node)
{
    if (!node || !departments_.IsDepartmentNode(node) || DepartmentTree::Tag(node) == QStringLiteral("OK"))
        return;
    const QVector<Db::Row> rows = Db::Query(QStringLiteral(
        "select 岗位信息new.岗位名称, 员工档案.姓名, 岗位信息new.岗位代号"
        " from 职能部门new inner join 岗位信息new on 职能部门new.职能部门编号 = 岗位信息new.职能部门代号"
        " inner join 职能部门类别 on 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号"
        " inner join 岗位类别 on 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
        " left join 员工档案 on 员工档案.工号 = 岗位信息new.工号"
        " where 职能部门new.职能部门编号 = ? and 职能部门new.终止日期 is null and 岗位信息new.终止日期 is null"
        " order by 岗位信息new.岗位代号"), {departments_.DepartmentCode(node)});
    for (const Db::Row& r : rows) {
        const QString key = QStringLiteral("G") + Db::Text(r, QStringLiteral("岗位代号"));
        if (TreeView1->HasKey(key))
            continue;
        Node* post = departments_.AddPostNode(node, key,
                                              Db::Text(r, QStringLiteral("岗位代号")) + QLatin1Char(' ') + Db::Text(r, QStringLiteral("岗位名称")) +
                                                  QLatin1Char(' ') + Db::Text(r, QStringLiteral("姓名")));
        if (TreeView1->Checkboxes())
            TreeView1->setChecked(post, false);
    }
    DepartmentTree::setTag(node, QStringLiteral("OK"));
}

void frmXZ文件默认流转路径设置::TreeView1_NodeCheck(Node* node)
{
    const bool on = TreeView::Checked(node);
    TreeView1->BuildWaitingChildren(node);
    for (int i = 0; i < node->childCount(); ++i)
        TreeView1->setChecked(node->child(i), on);
}

void frmXZ文件默认流转路径设置::TreeView1_DblClick()
{
    // Only a node the user chose: the focus arriving by Tab chooses none.
    Node* node = TreeView1->SelectedItem();
    if (TreeView1->Checkboxes() || !node || !node->isSelected() || !departments_.IsPostNode(node))
        return;
    Text13->setText(node->parent()->text(0));
    Text1->setText(node->text(0));
    TreeView1->hide();
}
