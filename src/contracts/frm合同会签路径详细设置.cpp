#include "contracts/frm合同会签路径详细设置.h"
#include "platform/program/Shell.h"

#include "common/References.h"

#include "common/PickerKeys.h"
#include "common/CodeNameText.h"
#include "common/GridColumns.h"
#include "common/StepNumbering.h"
#include "common/StepPost.h"
#include "common/StoredReferences.h"
#include "common/StepRows.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/AccessibleNames.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "platform/widgets/NewRecord.h"

#include <QApplication>
#include <QStyle>
#include <QScrollBar>

namespace {
constexpr int IdCol = 5;
const StepNumbering Steps(QStringLiteral("合同类型流转路径设置"), QStringLiteral("环节序号"));

const QString StepGone = QStringLiteral("该会签环节已被删除！");
const QString PathGone = QStringLiteral("该会签路径已被删除，没有保存任何修改！");
const QString PostTaken = QStringLiteral("此岗位信息已存在！");
// After the post named and why it is not the department's.
const QString ChooseAgain = QStringLiteral("，请重新选择！");

void Inform(const QString& text) { MsgBox(text, vb::vbInformation, ProgramTitle()); }
// The window reports a failure by its description alone, titled with the program's name.
bool Guarded(const std::function<void()>& body) { return Guard(body, ErrorWording::TextOnly, ProgramTitle()); }

// The post list's text of a post: code, name and the holder in brackets.
QString PostText(const QString& code, const QString& name, const QString& holder)
{
    return code + QLatin1Char(' ') + name + QStringLiteral(" [") + holder + QLatin1Char(']');
}
}  // namespace

frm合同会签路径详细设置::frm合同会签路径详细设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("合同会签路径详细设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setFixedSize(twips::toPx(6480), twips::toPx(8160));

    Label1 = twips::Placed(new QLabel(this), QStringLiteral("Label1"), 405, 90, 6015, 315);
    QFont heading = font();
    heading.setPointSize(12);
    Label1->setFont(heading);
    Label1->setStyleSheet(QStringLiteral("QLabel { color: #FF8000; }"));

    MSFlexGrid2 = twips::Placed(new FlexGrid(this), QStringLiteral("MSFlexGrid2"), 360, 480, 5685, 5280);
    MSFlexGrid2->setCols(6);
    MSFlexGrid2->setFixedRows(1);
    MSFlexGrid2->setFixedCols(1);
    MSFlexGrid2->setFormatString(QStringLiteral(
        "^序  |<部门                    |<岗位                            |<决策权|环节|"));
    for (int c = 0; c < 6; ++c)
        MSFlexGrid2->setColAlignment(c, FlexGrid::flexAlignCenterCenter);
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setColWidth(IdCol, 0);
    {
        // The widths the heading gives: each fill starts from them, so a long post saved
        // once does not keep its column wide after it has gone.
        QVariantList widths;
        for (int c = 0; c < MSFlexGrid2->Cols(); ++c)
            widths << MSFlexGrid2->ColWidth(c);
        MSFlexGrid2->setProperty("headingWidths", widths);
    }
    MSFlexGrid2->setSelectionByRow(true);
    MSFlexGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto label = [this](const QString& name, const QString& caption, double left, double top) {
        auto* l = twips::Named(new QLabel(caption, this), name);
        l->move(twips::toPx(left), twips::toPx(top));
        l->adjustSize();
        return l;
    };
    Label21 = label(QStringLiteral("Label21"), QStringLiteral("部门"), 360, 5925);
    Text13 = twips::Placed(new QLineEdit(this), QStringLiteral("Text13"), 795, 5850, 5100, 375);
    Text13->setReadOnly(true);
    Command10 = twips::Placed(new QPushButton(this), QStringLiteral("Command10"), 5625, 5880, 255, 315);
    Command10->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowDown));
    OpenPickerByKeys(Text13, Command10);
    Label22 = label(QStringLiteral("Label22"), QStringLiteral("岗位"), 360, 6330);
    Combo5 = twips::Placed(new QComboBox(this), QStringLiteral("Combo5"), 795, 6270, 5100, 375);
    MakeEditableCombo(Combo5);
    TakesValue(Combo5, ValueKind::CodeAndName);
    Label23 = label(QStringLiteral("Label23"), QStringLiteral("环节序号"), 360, 6795);
    Text14 = twips::Placed(new QLineEdit(this), QStringLiteral("Text14"), 1200, 6735, 675, 375);
    Text14->setEnabled(false);
    Check2 = twips::Placed(new QCheckBox(QStringLiteral("具有决策权"), this), QStringLiteral("Check2"), 2100, 6795, 1215, 255);
    Label2 = twips::Placed(new QLabel(QStringLiteral("【注】本路径为单级会签路径"), this), QStringLiteral("Label2"), 3525, 6810, 2340, 255);
    Label2->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
    for (int i = 0; i < 2; ++i) {
        Command32[i] = twips::Placed(new QPushButton(this), QStringLiteral("Command32(%1)").arg(i), 1350 + 360 * i, 7500, 315, 345);
        Command32[i]->setIcon(QApplication::style()->standardIcon(i == 0 ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
        NamePictureButton(Command32[i], i == 0 ? QStringLiteral("上移") : QStringLiteral("下移"));
    }
    Command6 = twips::Placed(new QPushButton(QStringLiteral("新增"), this), QStringLiteral("Command6"), 2415, 7500, 1080, 345);
    Command9 = twips::Placed(new QPushButton(QStringLiteral("保存"), this), QStringLiteral("Command9"), 3562, 7500, 1080, 345);
    Command8 = twips::Placed(new QPushButton(QStringLiteral("删除"), this), QStringLiteral("Command8"), 4710, 7500, 1080, 345);

    // The tree stands above the department box, its left edge on the box's.
    TreeView1 = twips::Placed(new TreeView(this), QStringLiteral("TreeView1"), 795, 5850 - 30 - 5340, 5085, 5340);
    TreeView1->hide();
    SetDropDown(TreeView1, DropDown::TakesOnDouble);
    DepartmentTree::Options o;
    o.sortClause = DepartmentTree::SortByDisplayPosition;
    o.departmentPicture = 1;
    o.posts = DepartmentTree::PostNodes::None;
    o.selectFirst = false;
    o.buildAsShown = true;
    departments_.attach(TreeView1, o);

    connect(MSFlexGrid2, &FlexGrid::Click, this, [this] { Guarded([&] { ShowStep(); }); });
    // A new record being typed is not thrown away by the keys in its list.
    HoldRowsWhileNew(MSFlexGrid2, [this] { return Command6->text() == QStringLiteral("取消"); });
    connect(Command6, &QPushButton::clicked, this, [this] { Guarded([&] { Command6_Click(); }); });
    connect(Command9, &QPushButton::clicked, this, [this] { Guarded([&] { SaveStep(); }); });
    connect(Command8, &QPushButton::clicked, this, [this] { Guarded([&] { DeleteStep(); }); });
    for (int i = 0; i < 2; ++i)
        connect(Command32[i], &QPushButton::clicked, this, [this, i] { Guarded([&] { MoveStep(i); }); });
    connect(Command10, &QPushButton::clicked, this, [this] { Guarded([&] { Command10_Click(); }); });
    connect(TreeView1, &TreeView::NodeDblClick, this, [this] { Guarded([&] { TreeView1_DblClick(); }); });
    connect(Text13, &QLineEdit::textChanged, this, [this] { Guarded([&] { ListPosts(); }); });
}

void frm合同会签路径详细设置::setPath(const QString& caption, const QString& pathCode, bool single)
{
    Label1->setText(caption);
    Label1->setProperty("Tag", pathCode);
    Label2->setProperty("Tag", single ? QStringLiteral("单级") : QStringLiteral("逐级"));
    Label2->setText(single ? QStringLiteral("【注】本路径为单级会签路径") : QStringLiteral("【注】本路径为逐级会签路径"));
}

void frm合同会签路径详细设置::Form_Load() { departments_.InitDepartmentTree(); }

void frm合同会签路径详细设置::showEvent(QShowEvent* e)
{
    if (!isLoaded())
        CentreWindow(this, owner_);
    Form::showEvent(e);
    Guarded([&] { LoadSteps(); });
}

qint64 frm合同会签路径详细设置::rowId(int row) const
{
    if (row < 1 || row >= MSFlexGrid2->Rows())
        return 0;
    bool ok = false;
    const qint64 id = MSFlexGrid2->TextMatrix(row, IdCol).toLongLong(&ok);
    return ok ? id : 0;
}

void frm合同会签路径详细设置::LoadSteps()
{
    if (pathCode().trimmed().isEmpty())
        return;
    // Joined from the left: a step whose department or post is gone is listed, marked where
    // its name was, for its delete.
    const QVector<Db::Row> rows = Db::Query(QStringLiteral(
        "SELECT 合同类型流转路径设置.*,职能部门new.职能部门名称,岗位信息new.岗位名称, 员工档案.姓名 FROM 合同类型流转路径设置"
        " LEFT JOIN 职能部门new ON 合同类型流转路径设置.部门编号 = 职能部门new.职能部门编号"
        " LEFT JOIN 岗位信息new ON 合同类型流转路径设置.岗位编号 = 岗位信息new.岗位代号"
        " Left JOIN 员工档案 ON 岗位信息new.工号 = 员工档案.工号"
        " WHERE 合同类型流转路径设置.路径编号 = ?"
        " ORDER BY 合同类型流转路径设置.环节序号,合同类型流转路径设置.ID"), {pathCode().trimmed()});
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setRows(1 + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const Db::Row& r = rows[i];
        const int row = i + 1;
        const QString holder = Db::IsNull(r, QStringLiteral("姓名")) ? QStringLiteral("无") : Db::Text(r, QStringLiteral("姓名"));
        MSFlexGrid2->setTextMatrix(row, 0, QString::number(row));
        const QString department = Db::Text(r, QStringLiteral("部门编号")), post = Db::Text(r, QStringLiteral("岗位编号"));
        MSFlexGrid2->setTextMatrix(row, 1, CodeNameText(department, Db::IsNull(r, QStringLiteral("职能部门名称"))
                                                                        ? GoneMark()
                                                                        : Db::Text(r, QStringLiteral("职能部门名称"))));
        MSFlexGrid2->setTextMatrix(row, 2, Db::IsNull(r, QStringLiteral("岗位名称"))
                                               ? CodeNameText(post, GoneMark())
                                               : PostText(post, Db::Text(r, QStringLiteral("岗位名称")), holder));
        MSFlexGrid2->setTextMatrix(row, 3, Db::Int(r, QStringLiteral("决策权")) != 0 ? QStringLiteral("有") : QStringLiteral("无"));
        MSFlexGrid2->setTextMatrix(row, 4, singleLevel() ? QStringLiteral("0") : Db::Text(r, QStringLiteral("环节序号")));
        MSFlexGrid2->setTextMatrix(row, IdCol, Db::Text(r, QStringLiteral("ID")));
    }
    const QVariantList widths = MSFlexGrid2->property("headingWidths").toList();
    for (int c = 0; c < widths.size() && c < MSFlexGrid2->Cols(); ++c)
        MSFlexGrid2->setColWidth(c, widths[c].toDouble());
    WidenColumnsToTexts(MSFlexGrid2, 0, 4, this);
    MSFlexGrid2->setColWidth(IdCol, 0);
    fitStepColumns();
    if (rows.isEmpty()) {
        Command6->setText(QStringLiteral("新增"));
        Command6_Click();
        return;
    }
    MSFlexGrid2->setRow(steps());
    ShowStep();
}

// The department and post give up width first, down to their values; where a long post
// still leaves too little room, its column cuts it rather than 决策权 and 环节 going out of
// view (the post is shown whole in its box when its step is chosen).
void frm合同会签路径详细设置::fitStepColumns()
{
    FlexGrid* g = MSFlexGrid2;
    g->FitColumns({1, 2});
    int total = 0;
    for (int c = 0; c < g->Cols(); ++c)
        total += g->columnWidth(c);
    const int inner = g->width() - 2 * g->frameWidth() - g->verticalScrollBar()->sizeHint().width();
    const int excess = total - inner;
    if (excess <= 0)
        return;
    const int heading = g->fontMetrics().horizontalAdvance(g->TextMatrix(0, 2)) + twips::toPx(90);
    g->setColumnWidth(2, qMax(heading, g->columnWidth(2) - excess));
}

int frm合同会签路径详细设置::shownRow() const { return MSFlexGrid2->RowWithId(IdCol, shownId_); }

void frm合同会签路径详细设置::selectRow(int row)
{
    MSFlexGrid2->setCurrentCell(row, 0);
    MSFlexGrid2->clearSelection();
    MSFlexGrid2->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, MSFlexGrid2->Cols() - 1), true);
}

void frm合同会签路径详细设置::fillEditors(int row)
{
    Text13->setText(MSFlexGrid2->TextMatrix(row, 1));
    // The post of the row, picked from the list by its code where the list has it.
    const QString post = CodeOf(MSFlexGrid2->TextMatrix(row, 2));
    int index = -1;
    for (int i = 0; i < Combo5->count(); ++i)
        if (Combo5->itemData(i).toString() == post)
            index = i;
    Combo5->setCurrentIndex(index);
    Combo5->setEditText(MSFlexGrid2->TextMatrix(row, 2));
    Check2->setChecked(MSFlexGrid2->TextMatrix(row, 3) == QStringLiteral("有"));
}

void frm合同会签路径详细设置::ShowStep()
{
    Text13->clear();
    Combo5->setCurrentIndex(-1);
    Combo5->setEditText(QString());
    Text14->clear();
    Check2->setChecked(false);
    shownId_ = 0;
    if (steps() == 0)
        return;
    const int row = MSFlexGrid2->Row() < 1 ? steps() : MSFlexGrid2->Row();
    shownId_ = rowId(row);
    fillEditors(row);
    Text14->setText(MSFlexGrid2->TextMatrix(row, 4));
    selectRow(row);
    Command6->setText(QStringLiteral("新增"));
}

void frm合同会签路径详细设置::Command6_Click()
{
    Text13->clear();
    Combo5->setCurrentIndex(-1);
    Combo5->setEditText(QString());
    Text14->setText(QStringLiteral("1"));
    Check2->setChecked(false);
    if (addMode()) {
        if (steps() == 0)
            return;
        const int last = steps();
        selectRow(last);
        shownId_ = rowId(last);
        fillEditors(last);
        Text14->setText(singleLevel() ? QStringLiteral("0") : MSFlexGrid2->TextMatrix(last, 4));
        Command6->setText(QStringLiteral("新增"));
        return;
    }
    Command6->setText(QStringLiteral("取消"));
    // The new step is picked next: a second Space must not cancel it.
    KeysToNewRecord(Text13);
    // A new step is no listed one: nothing stays highlighted.
    shownId_ = 0;
    MSFlexGrid2->clearSelection();
    MSFlexGrid2->setCurrentCell(-1, -1);
    if (steps() == 0)
        return;
    Text14->setText(singleLevel() ? QStringLiteral("0") : QString::number(MSFlexGrid2->Rows()));
    Combo5->setCurrentIndex(-1);
    Combo5->setEditText(QString());
}

QString frm合同会签路径详细设置::chosenPost() const
{
    const int i = Combo5->currentIndex();
    if (i >= 0 && Combo5->itemText(i) == Combo5->currentText())
        return Combo5->itemData(i).toString();
    return CodeOf(ReadValue(ValueKind::CodeAndName, Combo5->currentText()).value_or(QString()).trimmed());
}

void frm合同会签路径详细设置::SaveStep()
{
    if (Text13->text().trimmed().isEmpty()) {
        Refuse(Text13, QStringLiteral("请选择部门！"), vb::vbInformation, ProgramTitle());
        return;
    }
    if (Combo5->currentText().isEmpty()) {
        Refuse(Combo5, QStringLiteral("请选择岗位！"), vb::vbInformation, ProgramTitle());
        return;
    }
    const QString post = chosenPost();
    const bool adding = addMode();
    const int editedRow = adding ? -1 : shownRow();
    if (!adding && editedRow < 0) {
        Refuse(MSFlexGrid2, QStringLiteral("请先在列表中选择要修改的会签环节！"), vb::vbInformation, ProgramTitle());
        return;
    }
    const QString department = CodeOf(Text13->text());
    // A typed post must be one of the department's posts (or the step's own, ended since, in
    // its own department): any other code would be stored for a step the list can never
    // show, and a post of another department would make a step no department holds.
    const bool ownPost = editedRow >= 0 && CodeOf(MSFlexGrid2->TextMatrix(editedRow, 2)) == post &&
                         CodeOf(MSFlexGrid2->TextMatrix(editedRow, 1)) == department;
    if (Combo5->findData(post) < 0 && !ownPost) {
        const bool elsewhere = Db::Exists(QStringLiteral("SELECT 岗位代号 FROM 岗位信息new WHERE 岗位代号 = ? AND 职能部门代号 <> ?"),
                                          {post, department});
        // A post of the department ended since is named with why it is not offered.
        QString why = elsewhere ? PostNotOfDepartment(post, false) + ChooseAgain : QStringLiteral("请选择岗位！");
        if (!elsewhere) {
            const QVector<LapsedRecord> lapsed =
                LapsedIn(QStringLiteral("合同类型流转路径设置"), {StoredRow{{QStringLiteral("岗位编号"), post}}}, {{post, department}});
            if (!lapsed.isEmpty() && lapsed.first().lapse == Lapse::Ended)
                why = LapsedRecordsText(lapsed) + QStringLiteral("，请重新选择岗位！");
        }
        Refuse(Combo5, why, vb::vbInformation, ProgramTitle());
        return;
    }
    // A post that another step of the path holds is refused; the edited step is left out.
    for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
        if (r != editedRow && CodeOf(MSFlexGrid2->TextMatrix(r, 2)) == post) {
            Refuse(Combo5, PostTaken, vb::vbInformation, ProgramTitle());
            return;
        }
    const int decision = Check2->isChecked() ? 1 : 0;
    qint64 id = shownId_;
    qint64 step = 0;
    // What refused the write; told once the transaction has ended, never while it holds the lock.
    QString refused;
    bool departmentRefused = false;
    bool postRefused = false;
    try {
        Db::Transaction t;
        // The department is one the tree shows now, unless the step holds it already:
        // another administrator may have ended or deleted it since the tree was read.
        const bool askDepartment =
            adding || department.compare(CodeOf(MSFlexGrid2->TextMatrix(editedRow, 1)), Qt::CaseInsensitive) != 0;
        if (askDepartment)
            refused = DepartmentNotOffered(department);
        departmentRefused = !refused.isEmpty();
        // The post is the department's as stored now: another administrator may have moved
        // it since the list was read.
        if (!refused.isEmpty()) {
            // Told once the transaction has ended.
            // An ended or deleted post is refused as its department would be, unless the step holds it.
        } else if (!ownPost && !(refused = PostNotInForce(QStringLiteral("合同类型流转路径设置"), QStringLiteral("岗位编号"), post, QString()))
                                    .isEmpty()) {
            postRefused = true;
        } else if (!PostOfDepartment(post, department)) {
            refused = PostNotOfDepartment(post) + ChooseAgain;
            postRefused = true;
            // Also a step the list does not show (its post ended) or another writer stored meanwhile.
        } else if (KeyTaken(DeclaredKey(QStringLiteral("合同类型流转路径设置"), {QStringLiteral("路径编号"), QStringLiteral("岗位编号")}),
                            {pathCode(), post}, adding ? QVariant() : QVariant(shownId_))) {
            refused = PostTaken;
        } else if (adding) {
            // A step is added only to a path that is still there.
            if (!Db::Exists(QStringLiteral("SELECT ID FROM 合同会签路径设置 WHERE 路径编号 = ?"), {pathCode()})) {
                refused = PathGone;
            } else {
                // The number is drawn where the step is stored: after the path's last step as
                // it is stored now, whatever the list showed; on one level the first step is 1.
                if (singleLevel())
                    step = Db::Exists(QStringLiteral("SELECT ID FROM 合同类型流转路径设置 WHERE 路径编号 = ?"), {pathCode()}) ? 0 : 1;
                else
                    step = Steps.NumberToStore(0, QStringLiteral("路径编号 = ?"), {pathCode()});
                id = Db::Insert(QStringLiteral("INSERT INTO 合同类型流转路径设置 (路径编号, 部门编号, 岗位编号, 决策权, 环节序号) VALUES (?, ?, ?, ?, ?)"),
                                {pathCode(), department, post, decision, step}, QStringLiteral("ID"));
            }
        } else {
            // A sequential step keeps the number it holds now (a move elsewhere may have
            // changed it since the list was read), or draws one when it holds no place; on
            // one level it takes the box's number.
            const QVariant stored = Db::Scalar(QStringLiteral("SELECT 环节序号 FROM 合同类型流转路径设置 WHERE ID = ?"), {id});
            if (stored.isValid())
                step = singleLevel() ? ParseWholeNumber(Text14->text()).value_or(0)
                                     : Steps.NumberToStore(id, QStringLiteral("路径编号 = ?"), {pathCode()});
            if (!stored.isValid() ||
                Db::Exec(QStringLiteral("UPDATE 合同类型流转路径设置 SET 路径编号 = ?, 部门编号 = ?, 岗位编号 = ?, 决策权 = ?, 环节序号 = ? WHERE ID = ?"),
                         {pathCode(), department, post, decision, step, id}) == 0)
                refused = StepGone;
        }
        if (refused.isEmpty())
            t.commit();
    } catch (const Db::Error& e) {
        // Another writer gave the path this post between the check and the write.
        if (!Db::IsDuplicateKey(e))
            throw;
        refused = PostTaken;
    }
    if (!refused.isEmpty()) {
        // What the user entered stays in the boxes, except for a step that is gone.
        Refuse(departmentRefused ? static_cast<QWidget*>(Text13)
               : refused == PostTaken || postRefused ? Combo5 : nullptr,
               refused, vb::vbInformation, ProgramTitle());
        if (refused == StepGone)
            LoadSteps();
        return;
    }
    shownId_ = id;
    // The list and the boxes show what was stored as a fresh read shows it (a post typed as
    // its bare code reads back with its name and holder), the saved step chosen.
    try {
        LoadSteps();
    } catch (const AppError&) {
        // Stored all the same: the row shows what the boxes held.
        int row = editedRow;
        if (adding) {
            MSFlexGrid2->setRows(MSFlexGrid2->Rows() + 1);
            row = steps();
            MSFlexGrid2->setTextMatrix(row, 0, QString::number(row));
        }
        MSFlexGrid2->setTextMatrix(row, 1, Text13->text());
        MSFlexGrid2->setTextMatrix(row, 2, Combo5->currentText());
        MSFlexGrid2->setTextMatrix(row, 3, decision ? QStringLiteral("有") : QStringLiteral("无"));
        MSFlexGrid2->setTextMatrix(row, 4, QString::number(step));
        MSFlexGrid2->setTextMatrix(row, IdCol, QString::number(id));
        WidenColumnsToRow(MSFlexGrid2, row, 0, 4, this);
        MSFlexGrid2->setColWidth(IdCol, 0);
        fitStepColumns();
    }
    if (const int row = MSFlexGrid2->RowWithId(IdCol, id); row > 0) {
        MSFlexGrid2->setRow(row);
        ShowStep();
    }
    keysToList();
}

void frm合同会签路径详细设置::keysToList()
{
    // Whether or not the window is active again yet (a question has only just closed, and a
    // window manager hands the activation back in its own time): the list is the control
    // the window gives the keys to when it is.
    if (MSFlexGrid2->isVisible() && MSFlexGrid2->isEnabled())
        MSFlexGrid2->setFocus(Qt::OtherFocusReason);
}

void frm合同会签路径详细设置::MoveStep(int index)
{
    // One level has no order; a new step has no place in it yet, and its boxes stay.
    if (singleLevel() || addMode())
        return;
    // Renumbers the path's steps and reads them again.
    const BusyPointer busy(this);
    const int r = shownRow();
    if (r < 1) {
        Inform(QStringLiteral("请先在列表中选择要移动的会签环节！"));
        return;
    }
    const int other = index == 0 ? r - 1 : r + 1;
    if (other < 1 || other > steps())
        return;
    const int first = qMin(r, other);
    const qint64 moved = shownId_;
    bool upperOk = false, lowerOk = false;
    const qint64 upper = MSFlexGrid2->TextMatrix(first, 4).toLongLong(&upperOk);
    const qint64 lower = MSFlexGrid2->TextMatrix(first + 1, 4).toLongLong(&lowerOk);
    StepNumbering::Change change;
    if (upperOk && lowerOk && tradeKeepsOrder(first, upper, lower))
        // The two steps trade the numbers the list showed for them, each still holding its own.
        change = Steps.Swap(rowId(first), upper, rowId(first + 1), lower);
    else
        // Numbers shared or out of order: the path is numbered by its stored order first.
        change = swapRenumbered(rowId(first), upper, rowId(first + 1), lower);
    if (change == StepNumbering::Change::Done && swapRows(first, upper, lower)) {
        MSFlexGrid2->setRow(other);
        ShowStep();
        return;
    }
    if (change == StepNumbering::Change::Gone)
        Inform(StepGone);
    else if (change == StepNumbering::Change::Moved)
        Inform(QStringLiteral("会签环节的顺序已被修改，未作移动！"));
    // Read again, the moved step shown where it stands now.
    LoadSteps();
    const int now = MSFlexGrid2->RowWithId(IdCol, moved);
    if (now > 0) {
        MSFlexGrid2->setRow(now);
        ShowStep();
    }
}

bool frm合同会签路径详细设置::tradeKeepsOrder(int first, qint64 upper, qint64 lower) const
{
    // After the trade the rows read (upper, lower's ID), (lower, upper's ID): the list read
    // again must keep them, and their neighbours, in this order.
    using Key = QPair<qint64, qint64>;
    const Key a(upper, rowId(first + 1)), b(lower, rowId(first));
    if (!(a < b))
        return false;
    bool ok = false;
    if (first > 1) {
        const Key above(MSFlexGrid2->TextMatrix(first - 1, 4).toLongLong(&ok), rowId(first - 1));
        if (!ok || !(above < a))
            return false;
    }
    if (first + 2 <= steps()) {
        const Key below(MSFlexGrid2->TextMatrix(first + 2, 4).toLongLong(&ok), rowId(first + 2));
        if (!ok || !(b < below))
            return false;
    }
    return true;
}

StepNumbering::Change frm合同会签路径详细设置::swapRenumbered(qint64 upperId, qint64 upper, qint64 lowerId, qint64 lower) const
{
    Db::Transaction t;
    const QString holds = QStringLiteral("SELECT ID FROM 合同类型流转路径设置 WHERE ID = ? AND 环节序号 = ?");
    if (!Db::Exists(holds, {upperId, upper}) || !Db::Exists(holds, {lowerId, lower})) {
        const QString exists = QStringLiteral("SELECT ID FROM 合同类型流转路径设置 WHERE ID = ?");
        return Db::Exists(exists, {upperId}) && Db::Exists(exists, {lowerId}) ? StepNumbering::Change::Moved
                                                                               : StepNumbering::Change::Gone;
    }
    Steps.Renumber(QStringLiteral("路径编号 = ?"), {pathCode().trimmed()});
    const QString number = QStringLiteral("SELECT 环节序号 FROM 合同类型流转路径设置 WHERE ID = ?");
    const qint64 a = Db::Scalar(number, {upperId}).toLongLong();
    const qint64 b = Db::Scalar(number, {lowerId}).toLongLong();
    const QString set = QStringLiteral("UPDATE 合同类型流转路径设置 SET 环节序号 = ? WHERE ID = ?");
    Db::Exec(set, {b, upperId});
    Db::Exec(set, {a, lowerId});
    t.commit();
    return StepNumbering::Change::Done;
}

bool frm合同会签路径详细设置::swapRows(int first, qint64 upper, qint64 lower)
{
    // Each position keeps its number and takes the other row's step.
    static const int stepCols[] = {1, 2, 3};
    if (!TradeAdjacentStepRows(MSFlexGrid2, first, 4, IdCol, stepCols, 3, upper, lower))
        return false;
    WidenColumnsToRow(MSFlexGrid2, first, 0, 4, this);
    WidenColumnsToRow(MSFlexGrid2, first + 1, 0, 4, this);
    return true;
}

void frm合同会签路径详细设置::DeleteStep()
{
    const int r = shownRow();
    const qint64 id = shownId_;
    if (r < 0 || id == 0) {
        Inform(QStringLiteral("请先在列表中选择要删除的会签环节！"));
        return;
    }
    const QStringList department = MSFlexGrid2->TextMatrix(r, 1).split(QLatin1Char(' '));
    const QStringList post = MSFlexGrid2->TextMatrix(r, 2).split(QLatin1Char(' '));
    // A step whose department or post is gone shows the mark where the name and holder were.
    if (AskBeforeLoss(QStringLiteral("确认要删除 ") + department.value(1) + QLatin1Char(' ') + post.value(1) + post.value(2) +
                   QStringLiteral(" 这个会签环节？"),
               vb::vbYesNo) != vb::vbYes)
        return;
    // Every later step of the path closes up by its stored number, listed or not (a step
    // whose post has ended is not listed), with the delete in one transaction.
    const bool deleted = Steps.DeleteAndCloseGap(id, QStringLiteral("路径编号 = ?"), {pathCode().trimmed()}) > 0;
    if (!deleted)
        Inform(StepGone);
    // The keys go on in the list the step left: left on 删除, the next Space would delete
    // the step shown after it.
    keysToList();
    // Read again, so the editors never hold the deleted step.
    try {
        LoadSteps();
    } catch (const AppError&) {
        // Gone either way: the list drops the step and closes up after it as the delete
        // did, and shows the last step as a fresh read would.
        RemoveStepRowAndCloseUp(MSFlexGrid2, r, singleLevel() ? -1 : 4, MSFlexGrid2->TextMatrix(r, 4).toLongLong());
        if (steps() == 0) {
            Command6->setText(QStringLiteral("新增"));
            Command6_Click();
            return;
        }
        MSFlexGrid2->setRow(steps());
        ShowStep();
    }
}

void frm合同会签路径详细设置::ListPosts()
{
    Combo5->clear();
    if (Text13->text().trimmed().isEmpty())
        return;
    const QVector<Db::Row> rows = Db::Query(QStringLiteral(
        "SELECT 岗位信息new.岗位代号, 岗位信息new.岗位名称, 岗位信息new.职能部门代号, 岗位信息new.终止日期, 员工档案.姓名"
        " FROM 岗位信息new LEFT OUTER JOIN  员工档案 ON 岗位信息new.工号 = 员工档案.工号"
        " WHERE 岗位信息new.职能部门代号 = ? AND 岗位信息new.终止日期 IS NULL ORDER BY 岗位信息new.岗位代号"),
        {CodeOf(Text13->text())});
    for (const Db::Row& r : rows) {
        const QString code = Db::Text(r, QStringLiteral("岗位代号"));
        Combo5->addItem(PostText(code, Db::Text(r, QStringLiteral("岗位名称")), Db::Text(r, QStringLiteral("姓名"))), code);
    }
    Combo5->setCurrentIndex(-1);
}

void frm合同会签路径详细设置::Command10_Click()
{
    TreeView1->setVisible(!TreeView1->isVisible());
    TreeView1->raise();
}

void frm合同会签路径详细设置::TreeView1_DblClick()
{
    Node* node = TreeView1->SelectedItem();
    if (!node)
        return;
    Text13->setText(node->text(0));
    TreeView1->hide();
}
