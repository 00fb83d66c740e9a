#include "contracts/frm合同事务处理人设置.h"

#include "common/CodeNameText.h"
#include "common/StepPost.h"
#include "common/StoredReferences.h"
#include "contracts/frm合同事务处理人对应合同类型设置.h"
#include "contracts/frm合同事务处理人覆盖部门设置.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/ListFill.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/core/Errors.h"
#include "platform/input/FocusRing.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QStyle>

namespace {
constexpr int Cols = 11;
constexpr int IdCol = 10;
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
const QColor Teal(52, 135, 113);
const QString PostPrefix = QStringLiteral("*G*");
const QString Has = QStringLiteral("有");
const QString HandlerGone = QStringLiteral("该合同事务处理人已被删除，未作修改！");
// The handlers as the list reads them.
const QString HandlerRows = QStringLiteral(
    "SELECT H.ID, H.部门, H.岗位, H.起草, H.查看, H.开始日期, H.终止日期, 职能部门New.职能部门名称, 岗位信息New.岗位名称, 员工档案.姓名, 员工档案.工号, "
    " 职能部门New.职能部门编号 AS 部门在, 职能部门New.终止日期 AS 部门终止, 岗位信息New.岗位代号 AS 岗位在, 岗位信息New.终止日期 AS 岗位终止"
    " From 合同事务处理人 as H Left Join 职能部门New On H.部门 = 职能部门New.职能部门编号"
    " Left Join 岗位信息New On H.岗位 = 岗位信息New.岗位代号"
    " Left Join 员工档案 On 岗位信息New.工号 = 员工档案.工号");
// After the post named and why it is no longer the department's.
const QString PostMoved = QStringLiteral("，未保存合同事务处理人！");

bool Guarded(const std::function<void()>& body) { return Guard(body); }

// The name part of a code-and-name cell: the text between its first and second blank.
QString NamePart(const QString& cell)
{
    const QStringList words = cell.split(QLatin1Char(' '));
    return words.size() < 2 ? QString() : words[1];
}
}  // namespace

frm合同事务处理人设置::frm合同事务处理人设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("合同事务处理人设置"));
    setFixedBorder();
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    // 300 twips narrower than designed, the grid giving it up, so the window fits the
    // main window at 1024×768 without scrolling.
    setFixedSize(twips::toPx(15150), twips::toPx(8925));

    MSFlexGrid1 = twips::Placed(new FlexGrid(this), QStringLiteral("MSFlexGrid1"), 90, 90, 14955, 7995);
    MSFlexGrid1->setProperty(kGivesUpHeight, twips::toPx(1800));  // rows given up before the window scrolls
    MSFlexGrid1->setCols(Cols);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFormatString(QStringLiteral(
        "序 |<部门                                         |<岗位                                                         "
        "|<事务处理姓名           |^起草 |^查看 |^保存          |^终止          |^覆盖部门   |^合同类型   |"));
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Text1 = twips::Named(new QLineEdit(this), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFrame(false);
    Text1->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(192,255,255); }"));
    Command1 = twips::Named(new QPushButton(QStringLiteral("…"), this), QStringLiteral("Command1"));
    editor_ = new GridCellEditor(MSFlexGrid1, Text1, Command1);
    editor_->setKeyRule([this](QKeyEvent* k) { return editorKey(k); });
    // Nothing here is typed: the holder comes from the tree, the flags from the arrows, and
    // the action cells act only on Enter, Space or a click.
    editor_->setTypingOpens([](int, int) { return false; });
    // The box never takes typing, so it shows no caret: the ring shows where the keys are.
    ShowFocusRing(Text1);

    TreeView1 = twips::Placed(new TreeView(this), QStringLiteral("TreeView1"), 420, 720, 8625, 3885);
    TreeView1->hide();
    SetDropDown(TreeView1, DropDown::TakesOnClick);
    List1 = twips::Placed(new ListBox(this), QStringLiteral("List1"), 90, 6450, 4245, 1740);
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    // Opened by 岗位筛选条件: read by what it sets.
    List1->setAccessibleName(QStringLiteral("岗位筛选条件"));
    List1->hide();
    SetDropDown(List1, DropDown::TakesOnDouble);

    constexpr double bottom = 8160;
    Command3 = twips::Placed(new QPushButton(QStringLiteral("岗位筛选条件"), this), QStringLiteral("Command3"), 90, bottom, 1500, 345);
    Label1 = twips::Placed(new QLabel(QStringLiteral("查找事务处理人姓名"), this), QStringLiteral("Label1"), 4500, bottom + 45, 1800, 255);
    Text2 = twips::Placed(new QLineEdit(this), QStringLiteral("Text2"), 6330, bottom, 2400, 345);
    Command2 = twips::Placed(new QPushButton(QStringLiteral("查找"), this), QStringLiteral("Command2"), 8820, bottom, 1000, 345);
    Check1 = twips::Placed(new QCheckBox(QStringLiteral("显示已终止处理人"), this), QStringLiteral("Check1"), 13000, bottom + 30, 2000, 300);
    Check1->setStyleSheet(QStringLiteral("QCheckBox { color: red; }"));
    StatusBar1 = twips::Named(new StatusBar(this), QStringLiteral("StatusBar1"));
    const int statusHeight = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);

    DepartmentTree::Options o;
    o.sortClause = DepartmentTree::SortByDisplayPosition;
    o.departmentPicture = 1;
    o.postPicture = 2;
    o.posts = DepartmentTree::PostNodes::None;
    o.selectFirst = false;
    o.buildAsShown = true;
    departments_.attach(TreeView1, o);

    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { Guarded([&] { MSFlexGrid1_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { Guarded([&] { Command1_Click(); }); });
    connect(TreeView1, &TreeView::NodeClick, this, [this](Node* n) { Guarded([&] { TreeView1_NodeClick(n); }); });
    // A department reached by the keys lists its posts as a click does, closed until →
    // opens it; no filter chosen, it lists nothing rather than ask at every key.
    connect(TreeView1, &TreeView::NodeReached, this, [this](Node* n) {
        if (n && !TreeView::Key(n).startsWith(PostPrefix) && !属性条件().isEmpty())
            Guarded([&] { listPosts(n); });
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        List1->setVisible(!List1->isVisible());
        List1->raise();
    });
    connect(Command2, &QPushButton::clicked, this, [this] { Guarded([&] { Command2_Click(); }); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { findFrom_ = 1; });
    connect(Check1, &QCheckBox::clicked, this, [this] { Guarded([&] { 列表(Check1->isChecked()); }); });
}

void frm合同事务处理人设置::Form_Load()
{
    for (int c = 0; c < Cols; ++c)
        MSFlexGrid1->setColAlignment(c, FlexGrid::flexAlignCenterCenter);
    MSFlexGrid1->setColWidth(IdCol, 0);
    departments_.InitDepartmentTree();
    获取性质();
    列表(false);
}

void frm合同事务处理人设置::获取性质()
{
    List1->hide();
    List1->clear();
    QStringList texts, codes;
    for (const Db::Row& r : Db::Query(QStringLiteral("select * from 岗位属性 Order By 岗位属性"))) {
        codes << Db::Text(r, QStringLiteral("岗位属性"));
        texts << codes.last() + QLatin1Char(' ') + Db::Text(r, QStringLiteral("岗位属性名称"));
    }
    AddListItems(List1, texts, [&](QListWidgetItem* item, int i) {
        item->setData(Qt::UserRole, codes[i]);
        item->setSelected(true);
    });
}

QString frm合同事务处理人设置::属性条件() const
{
    QString out;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected())
            out += QLatin1Char('{') + List1->item(i)->text() + QLatin1Char('}');
    return out;
}

void frm合同事务处理人设置::setAction(int row, int col, const QString& text, const QColor& fore, const QColor& back)
{
    MSFlexGrid1->setTextMatrix(row, col, text);
    if (fore.isValid())
        MSFlexGrid1->setCellForeColor(row, col, fore);
    if (back.isValid())
        MSFlexGrid1->setCellBackColor(row, col, back);
}

void frm合同事务处理人设置::setActive(int row)
{
    setAction(row, 6, QStringLiteral("保存"), Blue);
    setAction(row, 7, QStringLiteral("终止"), Red);
    setAction(row, 8, QStringLiteral("设置"), Qt::white, Teal);
    setAction(row, 9, QStringLiteral("设置"), Qt::white, Teal);
}

int frm合同事务处理人设置::newRowReady()
{
    MSFlexGrid1->setRows(MSFlexGrid1->Rows() + 1);
    const int r = MSFlexGrid1->Rows() - 1;
    MSFlexGrid1->setTextMatrix(r, 4, Has);
    MSFlexGrid1->setTextMatrix(r, 5, Has);
    setAction(r, 6, QStringLiteral("保存"), Blue);
    MSFlexGrid1->scrollToItem(MSFlexGrid1->item(r, 6));
    MSFlexGrid1->setCurrentCell(r, 1);
    MSFlexGrid1_Click();
    return r;
}

void frm合同事务处理人设置::列表(bool showEnded)
{
    editor_->hide();
    QString sql = HandlerRows;
    if (!showEnded)
        sql += QStringLiteral(" Where H.终止日期 Is Null ");
    sql += QStringLiteral(" Order By H.部门");
    const QVector<Db::Row> rows = Db::Query(sql);
    MSFlexGrid1->setUpdatesEnabled(false);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(1 + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const Db::Row& h = rows[i];
        const int r = i + 1;
        MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
        writeHandler(r, h);
        if (Db::IsNull(h, QStringLiteral("终止日期")))
            setActive(r);
        else
            setAction(r, 7, QStringLiteral("恢复"), Red);
    }
    MSFlexGrid1->setUpdatesEnabled(true);
    newRowReady();
}

void frm合同事务处理人设置::writeHandler(int r, const Db::Row& h)
{
    // A handler whose department or post is gone or ended is listed marked, to be ended or changed.
    auto marked = [&](const char* code, const char* name, const char* there, const char* ended) {
        const QString c = Db::Text(h, QString::fromUtf8(code));
        if (Db::IsNull(h, QString::fromUtf8(there)))
            return CodeNameText(c, GoneMark());
        return CodeNameText(c, Db::Text(h, QString::fromUtf8(name)) + (Db::IsNull(h, QString::fromUtf8(ended)) ? QString() : EndedMark()));
    };
    MSFlexGrid1->setTextMatrix(r, 1, marked("部门", "职能部门名称", "部门在", "部门终止"));
    MSFlexGrid1->setTextMatrix(r, 2, marked("岗位", "岗位名称", "岗位在", "岗位终止"));
    MSFlexGrid1->setTextMatrix(r, 3, Db::IsNull(h, QStringLiteral("工号"))
                                         ? QStringLiteral("无")
                                         : CodeNameText(Db::Text(h, QStringLiteral("工号")), Db::Text(h, QStringLiteral("姓名"))));
    MSFlexGrid1->setTextMatrix(r, 4, Db::Int(h, QStringLiteral("起草")) != 0 ? Has : QString());
    MSFlexGrid1->setTextMatrix(r, 5, Db::Int(h, QStringLiteral("查看")) != 0 ? Has : QString());
    MSFlexGrid1->setTextMatrix(r, IdCol, Db::Text(h, QStringLiteral("ID")));
}

void frm合同事务处理人设置::showStored(int r)
{
    // As the list read afresh shows it (a vacant post's holder reads "无", not the tree's
    // "无人"); a failed read leaves the row as picked, stored all the same.
    try {
        const QVector<Db::Row> h = Db::Query(HandlerRows + QStringLiteral(" Where H.ID = ?"), {MSFlexGrid1->TextMatrix(r, IdCol).toLongLong()});
        if (!h.isEmpty())
            writeHandler(r, h.first());
    } catch (const AppError&) {
    }
}

void frm合同事务处理人设置::MSFlexGrid1_Click()
{
    editor_->hide();
    TreeView1->hide();
    List1->hide();
    const int row = MSFlexGrid1->Row();
    int col = MSFlexGrid1->Col();
    // Moving by the keys chooses the row; only a press works a cell.
    if (row < 1 || MSFlexGrid1->ClickByKeys())
        return;
    if (col >= 6) {
        const QString cell = MSFlexGrid1->TextMatrix(row, col);
        if (cell.isEmpty())
            return;
        switch (col) {
        case 6:
            if (!MSFlexGrid1->TextMatrix(row, IdCol).isEmpty()) {
                保存();
            } else if (const qint64 id = 新增(); id != 0) {
                MSFlexGrid1->setTextMatrix(row, IdCol, QString::number(id));
                showStored(row);
                setActive(row);
                newRowReady();
                // The saved holder stays the chosen row, the keys on its 保存; the blank row
                // waits below for the next holder.
                editor_->hide();
                MSFlexGrid1->setCurrentCell(row, col);
                MSFlexGrid1->setFocus(Qt::OtherFocusReason);
            }
            return;
        case 7:
            if (cell == QStringLiteral("终止")) {
                if (!终止())
                    return;
                MSFlexGrid1->setTextMatrix(row, 7, QStringLiteral("恢复"));
                for (int c : {6, 8, 9})
                    MSFlexGrid1->setTextMatrix(row, c, QString());
            } else if (恢复()) {
                setActive(row);
            } else {
                return;
            }
            // The keys leave the cell, which now undoes what was done: on the row's first cell.
            MSFlexGrid1->setCurrentCell(row, 1);
            return;
        case 8:
        case 9: openChild(row, col); return;
        default: return;
        }
    }
    // Department, post and holder are one choice, made on the tree from the holder cell.
    if (col <= 3) {
        col = 3;
        MSFlexGrid1->setCurrentCell(row, col);
        editor_->edit(row, col, true);
    } else {
        editor_->edit(row, col);
    }
}

bool frm合同事务处理人设置::editorKey(QKeyEvent* k)
{
    const int col = editor_->col();
    switch (k->key()) {
    case Qt::Key_Right:
        if (col < 5)
            moveColumn(1);
        return true;
    case Qt::Key_Left:
        if (col > 1)
            moveColumn(-1);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (col == 4 || col == 5)
            Text1->setText(Text1->text() == Has ? QString() : Has);
        return true;
    default: return false;
    }
}

void frm合同事务处理人设置::moveColumn(int step)
{
    const int row = editor_->row();
    const int col = editor_->col() + step;
    MSFlexGrid1->setCurrentCell(row, col);
    MSFlexGrid1_Click();
}

void frm合同事务处理人设置::Command1_Click()
{
    const double buttonTop = twips::fromPx(Command1->y());
    const double buttonHeight = twips::fromPx(Command1->height());
    const double treeHeight = twips::fromPx(TreeView1->height());
    const double top = treeHeight + buttonHeight + buttonTop + 15 > ScaleHeight() ? buttonTop - treeHeight
                                                                                  : buttonTop + buttonHeight + 15;
    TreeView1->move(TreeView1->x(), twips::toPx(top));
    TreeView1->setVisible(!TreeView1->isVisible());
    TreeView1->raise();
    if (TreeView1->isVisible())
        showRowHolder();
}

void frm合同事务处理人设置::showRowHolder()
{
    const int row = editor_->row();
    if (row < 1)
        return;
    const QString department = CodeOf(MSFlexGrid1->TextMatrix(row, 1));
    const QString post = CodeOf(MSFlexGrid1->TextMatrix(row, 2));
    Node* at = department.isEmpty() ? nullptr : TreeView1->NodeByKey(QStringLiteral("$") + department);
    if (!at)
        return;
    // His post among the department's, listed as a click lists them; with no kinds of post
    // chosen the department alone is shown, rather than ask for them at every opening.
    if (!post.isEmpty() && !属性条件().isEmpty()) {
        listPosts(at);
        for (int i = 0; i < at->childCount(); ++i) {
            Node* n = at->child(i);
            if (TreeView::Key(n).startsWith(PostPrefix) && CodeOf(n->text(0)) == post) {
                at = n;
                break;
            }
        }
    }
    // As the arrow keys reach it: highlighted and in sight, nothing taken until Enter.
    TreeView1->ReachNode(at);
}

void frm合同事务处理人设置::TreeView1_NodeClick(Node* node)
{
    if (!node)
        return;
    const QString key = TreeView::Key(node);
    if (key.startsWith(PostPrefix)) {
        // A post is taken (a click, or Enter) into the row whose holder cell opened the tree.
        const int row = editor_->row();
        if (row < 1)
            return;
        const QString text = node->text(0);
        const qsizetype bracket = text.indexOf(QLatin1Char('['));
        QString holder = bracket < 0 ? QString() : text.mid(bracket + 1);
        holder.remove(QLatin1Char(']'));
        MSFlexGrid1->setTextMatrix(row, 1, node->parent() ? node->parent()->text(0) : QString());
        MSFlexGrid1->setTextMatrix(row, 2, bracket < 0 ? text : text.left(bracket));
        MSFlexGrid1->setTextMatrix(row, 3, holder);
        Text1->setText(MSFlexGrid1->TextMatrix(row, editor_->col()));
        TreeView1->hide();
        return;
    }
    listPosts(node);
    node->setExpanded(true);
}

void frm合同事务处理人设置::listPosts(Node* department)
{
    const QString condition = 属性条件();
    if (condition == DepartmentTree::Tag(department))
        return;
    员工列表(department->text(0), TreeView::Key(department));
    DepartmentTree::setTag(department, condition);
}

void frm合同事务处理人设置::员工列表(const QString& departmentText, const QString& departmentKey)
{
    Node* department = TreeView1->NodeByKey(departmentKey);
    if (!department)
        return;
    for (int i = department->childCount() - 1; i >= 0; --i)
        if (TreeView::Key(department->child(i)).startsWith(PostPrefix))
            TreeView1->Remove(department->child(i));
    QStringList attributes;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected())
            attributes << List1->item(i)->data(Qt::UserRole).toString();
    if (attributes.isEmpty()) {
        // The kinds are chosen in their list: it opens for the keys to go on there.
        List1->show();
        List1->raise();
        Refuse(List1, QStringLiteral("请选择岗位属性条件"));
        return;
    }
    QStringList marks;
    Db::Params params;
    for (const QString& a : attributes) {
        marks << QStringLiteral("?");
        params << a;
    }
    params << CodeOf(departmentText);
    const QVector<Db::Row> rows = Db::Query(
        QStringLiteral("SELECT 员工档案.工号, 员工档案.姓名, 岗位信息new.职能部门代号,  岗位信息new.岗位名称, 岗位信息new.岗位代号"
                       " FROM 岗位属性 INNER JOIN 岗位类别 ON 岗位属性.岗位属性 = 岗位类别.岗位属性 "
                       " INNER JOIN 岗位信息new ON 岗位类别.岗位类别编号 = 岗位信息new.岗位类别代号 "
                       " LEFT OUTER JOIN 员工档案 ON 岗位信息new.工号 = 员工档案.工号"
                       " WHERE     (岗位属性.岗位属性 IN (%1)) AND (岗位信息new.职能部门代号 = ?)")
            .arg(marks.join(QLatin1Char(','))),
        params);
    int vacant = 0;
    for (const Db::Row& r : rows) {
        const QString post = Db::Text(r, QStringLiteral("岗位代号"));
        const QString name = Db::Text(r, QStringLiteral("岗位名称"));
        QString key, text;
        if (Db::IsNull(r, QStringLiteral("工号"))) {
            key = PostPrefix + QLatin1Char(' ') + QString::number(vacant++) + QLatin1Char(' ') + post;
            text = post + QLatin1Char(' ') + name + QStringLiteral("[无人]");
        } else {
            const QString staff = Db::Text(r, QStringLiteral("工号"));
            key = PostPrefix + QLatin1Char(' ') + staff + QLatin1Char(' ') + post;
            text = post + QLatin1Char(' ') + name + QLatin1Char('[') + staff + QLatin1Char(' ') + Db::Text(r, QStringLiteral("姓名")) + QLatin1Char(']');
        }
        // A post the statement returns twice (a staff number twice in the employees) shows once.
        if (TreeView1->HasKey(key))
            continue;
        departments_.AddPostNode(department, key, text);
    }
}

qint64 frm合同事务处理人设置::新增()
{
    const int row = MSFlexGrid1->Row();
    if (MSFlexGrid1->TextMatrix(row, 1).isEmpty()) {
        RefuseAtCell(MSFlexGrid1, row, 3, QStringLiteral("请确定合同事务处理人"));
        return 0;
    }
    // The list joins the department and the post: a handler for one deleted meanwhile would
    // be stored where no window shows it, and a later post with that code would inherit it.
    const QString department = CodeOf(MSFlexGrid1->TextMatrix(row, 1));
    const QString post = CodeOf(MSFlexGrid1->TextMatrix(row, 2));
    Db::Transaction t;
    // The department is one the tree shows now: another administrator may have ended or
    // deleted it since the tree was read.
    if (const QString lapsed = DepartmentNotOffered(department); !lapsed.isEmpty()) {
        t.commit();
        RefuseAtCell(MSFlexGrid1, row, 1, lapsed);
        return 0;
    }
    // An ended or deleted post is refused as its department would be, named.
    if (const QString lapsed = PostNotInForce(QStringLiteral("合同事务处理人"), QStringLiteral("岗位"), post, QString()); !lapsed.isEmpty()) {
        t.commit();
        RefuseAtCell(MSFlexGrid1, row, 3, lapsed);
        return 0;
    }
    if (!Db::Exists(QStringLiteral("SELECT 1 FROM 职能部门New WHERE 职能部门编号 = ?"), {department}) ||
        !Db::Exists(QStringLiteral("SELECT 1 FROM 岗位信息New WHERE 岗位代号 = ?"), {post})) {
        t.commit();
        MsgBox(QStringLiteral("该岗位已被删除，未保存合同事务处理人！"));
        return 0;
    }
    // The post stays the department's as stored now: one moved elsewhere meanwhile would
    // make a handler of a post its department does not hold.
    if (!PostOfDepartment(post, department)) {
        const QString moved = PostNotOfDepartment(post) + PostMoved;
        t.commit();
        RefuseAtCell(MSFlexGrid1, row, 3, moved);
        return 0;
    }
    const qint64 id = Db::Insert(QStringLiteral("INSERT INTO 合同事务处理人 (部门, 岗位, 起草, 查看, 开始日期) VALUES (?, ?, ?, ?, ?)"),
                                 {department, post, MSFlexGrid1->TextMatrix(row, 4).isEmpty() ? 0 : 1,
                                  MSFlexGrid1->TextMatrix(row, 5).isEmpty() ? 0 : 1, Db::DateValue(QDate::currentDate())},
                                 QStringLiteral("ID"));
    t.commit();
    return id;
}

void frm合同事务处理人设置::保存()
{
    const int row = MSFlexGrid1->Row();
    if (MSFlexGrid1->TextMatrix(row, 1).isEmpty()) {
        RefuseAtCell(MSFlexGrid1, row, 1, QStringLiteral("合同事务处理人不能空"));
        return;
    }
    const QString department = CodeOf(MSFlexGrid1->TextMatrix(row, 1));
    const QString post = CodeOf(MSFlexGrid1->TextMatrix(row, 2));
    const qint64 id = MSFlexGrid1->TextMatrix(row, IdCol).toLongLong();
    std::optional<Db::Transaction> t(std::in_place);
    // Another department than the handler holds is one the tree shows now: another
    // administrator may have ended or deleted it since the tree was read.
    const QVariant held = Db::Scalar(QStringLiteral("SELECT 部门 FROM 合同事务处理人 WHERE ID = ?"), {id});
    if (held.isValid() && department.compare(held.toString(), Qt::CaseInsensitive) != 0)
        if (const QString lapsed = DepartmentNotOffered(department); !lapsed.isEmpty()) {
            t.reset();
            RefuseAtCell(MSFlexGrid1, row, 1, lapsed);
            return;
        }
    // An ended or deleted post too, unless the handler holds it already.
    const QVariant heldPost = Db::Scalar(QStringLiteral("SELECT 岗位 FROM 合同事务处理人 WHERE ID = ?"), {id});
    if (!heldPost.isValid() || post.compare(heldPost.toString(), Qt::CaseInsensitive) != 0 ||
        department.compare(held.toString(), Qt::CaseInsensitive) != 0)
        if (const QString lapsed = PostNotInForce(QStringLiteral("合同事务处理人"), QStringLiteral("岗位"), post, QString());
            !lapsed.isEmpty()) {
            t.reset();
            RefuseAtCell(MSFlexGrid1, row, 3, lapsed);
            return;
        }
    if (!PostOfDepartment(post, department)) {
        const QString moved = PostNotOfDepartment(post) + PostMoved;
        t.reset();
        RefuseAtCell(MSFlexGrid1, row, 3, moved);
        return;
    }
    const int changed = Db::Exec(QStringLiteral("Update 合同事务处理人  Set 部门 = ?, 岗位 = ?, 起草 = ?, 查看= ?  Where ID = ?"),
                                 {department, post, MSFlexGrid1->TextMatrix(row, 4).isEmpty() ? 0 : 1,
                                  MSFlexGrid1->TextMatrix(row, 5).isEmpty() ? 0 : 1, id});
    if (changed == 0) {
        t.reset();
        gone();
        return;
    }
    t->commit();
    showStored(row);
}

void frm合同事务处理人设置::gone()
{
    MsgBox(HandlerGone);
    列表(Check1->isChecked());
}

QString frm合同事务处理人设置::names(int row) const
{
    // A vacant post's holder cell ("无", "无人") has no name part: it stands as it is.
    const QString holder = MSFlexGrid1->TextMatrix(row, 3);
    return NamePart(MSFlexGrid1->TextMatrix(row, 1)) + NamePart(MSFlexGrid1->TextMatrix(row, 2)) +
           (holder.contains(QLatin1Char(' ')) ? NamePart(holder) : holder);
}

bool frm合同事务处理人设置::终止()
{
    const int row = MSFlexGrid1->Row();
    if (AskBeforeLoss(QStringLiteral("确认要终止") + names(row) + QStringLiteral("合同事务处理人的设置？"), vb::vbYesNo) != vb::vbYes)
        return false;
    const qint64 id = MSFlexGrid1->TextMatrix(row, IdCol).toLongLong();
    // One ended at another console keeps the date it was ended on.
    if (Db::Exec(QStringLiteral("Update 合同事务处理人 Set 终止日期 =? Where ID =? And 终止日期 Is Null"),
                 {Db::DateValue(QDate::currentDate()), id}) == 0) {
        if (Db::Exists(QStringLiteral("SELECT 1 FROM 合同事务处理人 WHERE ID = ?"), {id})) {
            MsgBox(QStringLiteral("该合同事务处理人已被终止！"));
            列表(Check1->isChecked());
        } else {
            gone();
        }
        return false;
    }
    return true;
}

bool frm合同事务处理人设置::恢复()
{
    const int row = MSFlexGrid1->Row();
    if (MsgBox(QStringLiteral("确认要恢复") + names(row) + QStringLiteral("合同事务处理人的设置？"), vb::vbYesNo) != vb::vbYes)
        return false;
    if (Db::Exec(QStringLiteral("Update 合同事务处理人 Set 终止日期 =Null Where ID =?"),
                 {MSFlexGrid1->TextMatrix(row, IdCol).toLongLong()}) == 0) {
        gone();
        return false;
    }
    return true;
}

void frm合同事务处理人设置::openChild(int row, int col)
{
    const QString id = MSFlexGrid1->TextMatrix(row, IdCol);
    // The departments and types are kept for a handler that is still there and active.
    const QVector<Db::Row> stored = Db::Query(QStringLiteral("SELECT 终止日期 FROM 合同事务处理人 WHERE ID = ?"), {id.toLongLong()});
    if (stored.isEmpty()) {
        gone();
        return;
    }
    if (!Db::IsNull(stored[0], QStringLiteral("终止日期"))) {
        MsgBox(QStringLiteral("该合同事务处理人已被终止！"));
        列表(Check1->isChecked());
        return;
    }
    const QString heading = NamePart(MSFlexGrid1->TextMatrix(row, 1)) + QLatin1Char(' ') + NamePart(MSFlexGrid1->TextMatrix(row, 2));
    DepartmentScopeWindow* w;
    if (col == 8) {
        w = new frm合同事务处理人覆盖部门设置;
        w->setHeading(heading + QStringLiteral("的合同事务处理部门范围"), id);
    } else {
        w = new frm合同事务处理人对应合同类型设置;
        w->setHeading(heading + QStringLiteral("的合同事务处理对应合同类型授权"), id);
    }
    w->setOwnerWindow(this);
    ShowModal(w);
}

void frm合同事务处理人设置::Command2_Click()
{
    const QString wanted = Text2->text();
    for (int r = qMax(1, findFrom_); r < MSFlexGrid1->Rows(); ++r) {
        const QString holder = MSFlexGrid1->TextMatrix(r, 3);
        if (wanted.isEmpty() ? holder.isEmpty() : !holder.contains(wanted))
            continue;
        findFrom_ = r;
        MSFlexGrid1->scrollToItem(MSFlexGrid1->item(r, 3) ? MSFlexGrid1->item(r, 3) : MSFlexGrid1->item(r, 0));
        MSFlexGrid1->setCurrentCell(r, 3);
        MSFlexGrid1_Click();
        return;
    }
    MsgBox(QStringLiteral("没有找到") + wanted + QStringLiteral("这个合同事务处理人"));
    findFrom_ = 1;
}
