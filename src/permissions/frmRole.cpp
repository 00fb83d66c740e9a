#include "permissions/frmRole.h"

#include "common/CodeNameText.h"
#include "common/RecordStamp.h"
#include "common/References.h"
#include "common/StoredReferences.h"
#include "common/DepartmentsInForce.h"
#include "platform/widgets/AfterDelete.h"
#include "platform/input/ColumnLimit.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/ListFill.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/widgets/InputBox.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/Values.h"
#include "shell/ModuleProcedures.h"
#include "shell/UserStatus.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <cmath>
#include <limits>

namespace {
const QString Adding = QStringLiteral("取消");
const QString NotAdding = QStringLiteral("新增");
const QString Hint = QStringLiteral("提示");
const QString GroupGone = QStringLiteral("该组策略已不存在，未作修改");
const QString ModuleGone = QStringLiteral("该模块或菜单项已被删除！");
const QString NoGroupChosen = QStringLiteral("请先选择组策略");

// The group is still stored: its rights and posts are written only then.
bool GroupStored(const QString& code)
{
    return Db::Exists(QStringLiteral("Select UniqueID From [Group] Where GroupID=?"), {code});
}
// &H80D8FD
const QColor ProgramBackColor(0xFD, 0xD8, 0x80);

// The department tree and the post list below it as drawn, in twips.
constexpr double TreeView2Height = 3800;
constexpr double List3Height = 4300;

// The three fields of a List3 entry, kept beside its text so the list can draw them as
// aligned columns (the blank filling counts Latin letters as wide as Chinese ones).
constexpr int PostFieldRole = Qt::UserRole + 11;
constexpr int DepartmentFieldRole = Qt::UserRole + 12;
// The department the post was listed under, for a save that asks whether it moved since.
constexpr int DepartmentCodeRole = Qt::UserRole + 14;
constexpr int HolderFieldRole = Qt::UserRole + 13;

constexpr int PostWidth = 30;
constexpr int DepartmentWidth = 50;

class PostEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!index.data(PostFieldRole).isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);

        const QFontMetrics fm(opt.font);
        const Columns cols = columns(fm, index);
        painter->save();
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        int left = opt.rect.left() + cols.gap;
        for (int i = 0; i < 3; ++i) {
            painter->drawText(QRect(left, opt.rect.top(), cols.width[i], opt.rect.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, cols.text[i]);
            left += cols.width[i];
        }
        painter->restore();
    }

    // Wide enough for the whole entry: the list scrolls sideways rather than cut the holder off.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (!index.data(PostFieldRole).isValid())
            return size;
        const Columns cols = columns(QFontMetrics(option.font), index);
        size.setWidth(cols.gap + cols.width[0] + cols.width[1] + cols.width[2] + cols.gap);
        return size;
    }

private:
    struct Columns {
        int gap;
        int width[3];
        QString text[3];
    };
    // A column holds as many Chinese characters as its blank filling counts halves; a
    // longer field widens its own entry's column rather than lose its end.
    static Columns columns(const QFontMetrics& fm, const QModelIndex& index)
    {
        Columns c;
        const int wide = fm.horizontalAdvance(QChar(0x4E2D));
        c.gap = fm.horizontalAdvance(QLatin1Char(' '));
        c.text[0] = index.data(PostFieldRole).toString();
        c.text[1] = index.data(DepartmentFieldRole).toString();
        c.text[2] = index.data(HolderFieldRole).toString();
        const int designed[3] = {wide * PostWidth / 2, wide * DepartmentWidth / 2, 0};
        for (int i = 0; i < 3; ++i)
            c.width[i] = qMax(designed[i], fm.horizontalAdvance(c.text[i]) + c.gap);
        return c;
    }
};

// Geometry in twips, each side read and written on its own.
double twLeft(QWidget* w) { return twips::fromPx(w->x()); }
double twTop(QWidget* w) { return twips::fromPx(w->y()); }
double twWidth(QWidget* w) { return twips::fromPx(w->width()); }
double twHeight(QWidget* w) { return twips::fromPx(w->height()); }
// A size below zero cannot be set: the step is skipped.
void setTwLeft(QWidget* w, double v) { w->move(twips::toPx(v), w->y()); }
void setTwTop(QWidget* w, double v) { w->move(w->x(), twips::toPx(v)); }
void setTwWidth(QWidget* w, double v)
{
    if (v >= 0)
        w->resize(twips::toPx(v), w->height());
}
void setTwHeight(QWidget* w, double v)
{
    if (v >= 0)
        w->resize(w->width(), twips::toPx(v));
}

QLabel* caption(const QString& text, QWidget* parent, double l, double t, double w, double h)
{
    auto* label = new QLabel(text, parent);
    twips::place(label, l, t, w, h);
    return label;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent, double l, double t, double w, double h)
{
    return twips::Placed(new QPushButton(text, parent), name, l, t, w, h);
}

QLineEdit* textBox(const QString& name, QWidget* parent, double l, double t, double w, double h)
{
    return twips::Placed(new QLineEdit(parent), name, l, t, w, h);
}

// The context-menu key (or Shift+F10) on a control runs what its right-click runs.
class ContextKey : public QObject {
public:
    ContextKey(QWidget* control, std::function<void()> act) : QObject(control), act_(std::move(act))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(e);
        if (!(key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier) &&
            !(key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier))
            return false;
        act_();
        return true;
    }

private:
    std::function<void()> act_;
};

void information(const QString& text) { MsgBox(text, vb::vbInformation, Hint); }

// A save refused for what a box holds: the keys go on in that box, its text selected.
void Refuse(const QString& text, QWidget* focus, std::source_location where = std::source_location::current())
{
    Refuse(focus, text, vb::vbInformation, Hint, where);
}
}  // namespace

frmRole::frmRole()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("组策略设置"));
    setTwipsSize(15360, 9600);

    // Groups
    Frame1 = new QGroupBox(QStringLiteral("组策略列表"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    twips::place(Frame1, 0, 0, 3700, 9260);
    List1 = new ListBox(Frame1);
    List1->setObjectName(QStringLiteral("List1"));
    twips::place(List1, 100, 240, 3500, 5800);
    Picture1 = new QFrame(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    twips::place(Picture1, 100, 6040, 3500, 3020);
    caption(QStringLiteral("组 编 号"), Picture1, 60, 120, 900, 300);
    Text1 = textBox(QStringLiteral("Text1"), Picture1, 1000, 80, 2440, 330);
    Text1->setEnabled(false);
    caption(QStringLiteral("组 名 称"), Picture1, 60, 540, 900, 300);
    Text2 = textBox(QStringLiteral("Text2"), Picture1, 1000, 500, 2440, 330);
    caption(QStringLiteral("文件级别"), Picture1, 60, 960, 900, 300);
    Text4 = textBox(QStringLiteral("Text4"), Picture1, 1000, 920, 2440, 330);
    caption(QStringLiteral("策略描述"), Picture1, 60, 1380, 900, 300);
    Text3 = new QPlainTextEdit(Picture1);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    twips::place(Text3, 1000, 1340, 2440, 1100);
    Command1 = button(QStringLiteral("Command1"), NotAdding, Picture1, 60, 2560, 800, 400);
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("确定"), Picture1, 900, 2560, 800, 400);
    Command2->setStyleSheet(QStringLiteral("background-color: #FDD880;"));
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("删除"), Picture1, 1740, 2560, 800, 400);
    Command4 = button(QStringLiteral("Command4"), QStringLiteral("退出"), Picture1, 2580, 2560, 800, 400);
    LimitToColumn(Text1, QStringLiteral("Group"), QStringLiteral("GroupID"));
    TakesValue(Text1, ValueKind::Code);
    LimitToColumn(Text2, QStringLiteral("Group"), QStringLiteral("GroupName"));
    // A file level is a whole number (0 stands for level 1).
    TakesNumber(Text4, {0, 99, 0, QStringLiteral("文件级别只能是0到99之间的整数!")});
    LimitToColumn(Text3, QStringLiteral("Group"), QStringLiteral("Memo"));

    // Programs and menu commands
    Label5 = caption(QStringLiteral("权限设置"), this, 3760, 20, 1500, 220);
    Label5->setObjectName(QStringLiteral("Label5"));
    TreeView1 = new TreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setCheckboxes(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setExpandsOnDoubleClick(false);
    twips::place(TreeView1, 3700, 240, 6860, 9020);

    // Posts of the group
    Frame2 = new QGroupBox(QStringLiteral("对应部门岗位设置"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    twips::place(Frame2, 10560, 0, 4800, 9260);
    const QIcon departmentPicture = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon postPicture = style()->standardIcon(QStyle::SP_FileIcon);
    auto* legend1 = new QLabel(Frame2);
    legend1->setPixmap(departmentPicture.pixmap(16, 16));
    twips::place(legend1, 120, 260, 240, 240);
    caption(QStringLiteral("表示部门"), Frame2, 400, 260, 900, 240);
    auto* legend2 = new QLabel(Frame2);
    legend2->setPixmap(postPicture.pixmap(16, 16));
    twips::place(legend2, 1500, 260, 240, 240);
    caption(QStringLiteral("表示岗位"), Frame2, 1780, 260, 900, 240);
    TreeView2 = new TreeView(Frame2);
    TreeView2->setObjectName(QStringLiteral("TreeView2"));
    TreeView2->setExpandsOnDoubleClick(false);
    twips::place(TreeView2, 120, 560, 4560, TreeView2Height);
    List3 = new ListBox(Frame2);
    List3->setObjectName(QStringLiteral("List3"));
    List3->setItemDelegate(new PostEntryDelegate(List3));
    List3->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    twips::place(List3, 120, 4375, 4560, List3Height);
    Picture2 = new QFrame(Frame2);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    twips::place(Picture2, 120, 8695, 4560, 480);
    caption(QStringLiteral("姓名"), Picture2, 40, 100, 420, 300);
    Text5 = textBox(QStringLiteral("Text5"), Picture2, 480, 60, 1100, 330);
    Command8 = button(QStringLiteral("Command8"), QStringLiteral("定位"), Picture2, 1660, 40, 680, 400);
    Command5 = button(QStringLiteral("Command5"), QStringLiteral("添加"), Picture2, 2380, 40, 680, 400);
    Command6 = button(QStringLiteral("Command6"), QStringLiteral("取消"), Picture2, 3100, 40, 680, 400);
    Command7 = button(QStringLiteral("Command7"), QStringLiteral("保存"), Picture2, 3820, 40, 680, 400);

    StatusBar2 = new StatusBar(this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setPanels({600, 2400, 600, 2400, 1400, 0});
    // The least room the layout below works in: two rows of groups over the group editor,
    // the rights tree 100 pixels wide between the two columns. In a smaller area the
    // window's content scrolls.
    setMinimumSize(twips::toPx(3700 + 1500 + 4800), twips::toPx(240 + 600 + 3020 + 40 + 40) + StatusBar2->sizeHint().height());

    DepartmentTree::Options tree;
    tree.posts = DepartmentTree::PostNodes::OnClick;
    tree.images = {departmentPicture, postPicture};
    tree.buildAsShown = true;
    departments.attach(TreeView2, tree);

    const QString exe = ProgramTitle();
    const auto fails = [](const std::function<void()>& body) { Guard(body, ErrorWording::NumberDescription, ProgramTitle()); };
    const auto failsText = [exe](const std::function<void()>& body) { Guard(body, ErrorWording::TextOnly, exe); };

    // A group is chosen by a click or the arrow keys, which select it; an entry that only
    // became current when the list took the focus shows nothing.
    const auto choice = [this, failsText] { failsText([&] { listChoiceChanged(); }); };
    shown.attach(List1, [this] {
        shownGroup_.clear();
        Command1->setText(NotAdding);
        Text1->setEnabled(false);
        Text1->clear();
        Text2->clear();
        Text3->clear();
        Text4->clear();
        untickAll(TreeView1);
        List3->clear();
    });
    connect(List1, &QListWidget::currentItemChanged, this, choice);
    connect(List1, &QListWidget::itemSelectionChanged, this, choice);
    connect(List1, &QListWidget::itemClicked, this, choice);
    connect(Command1, &QPushButton::clicked, this, [this, fails] { fails([&] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this, fails] { fails([&] { Command2_Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this, fails] { fails([&] { Command3_Click(); }); });
    KeysToListAfterDelete(Command3, List1);
    connect(Command4, &QPushButton::clicked, this, [this] { Unload(); });

    connect(TreeView1, &TreeView::NodeCheck, this, [this, failsText](Node* n) { failsText([&] { TreeView1_NodeCheck(n); }); });
    // The right-click dialogue is about the node pressed: the press makes it the selected
    // node first (the tree shows nothing else of a node, so nothing else follows).
    connect(TreeView1, &TreeView::MouseDown, this, [this](Qt::MouseButton b, const QPoint& pos) {
        if (b == Qt::RightButton)
            if (QTreeWidgetItem* n = TreeView1->itemAt(pos))
                TreeView1->setCurrentItem(n);
    });
    connect(TreeView1, &TreeView::MouseUp, this,
            [this, failsText](Qt::MouseButton b, const QPoint&) { failsText([&] { TreeView1_MouseUp(b); }); });
    // Modules and commands are added and deleted by a right-click, or by the context-menu key.
    new ContextKey(TreeView1, [this, failsText] { failsText([&] { TreeView1_MouseUp(Qt::RightButton); }); });
    // A node's name is edited in a dialogue: F2 or a double-click on the node.
    auto* rename = new QShortcut(QKeySequence(Qt::Key_F2), TreeView1);
    rename->setContext(Qt::WidgetShortcut);
    connect(rename, &QShortcut::activated, this, [this, failsText] { failsText([&] { TreeView1_Rename(); }); });
    connect(TreeView1, &TreeView::NodeDblClick, this, [this, failsText](Node*) { failsText([&] { TreeView1_Rename(); }); });

    connect(TreeView2, &TreeView::NodeClick, this, [this, failsText](Node* n) { failsText([&] { departments.NodeClick(n); }); });
    connect(TreeView2, &TreeView::NodeDblClick, this, [this, failsText](Node*) { failsText([&] { Command5_Click(); }); });
    connect(Command5, &QPushButton::clicked, this, [this, failsText] { failsText([&] { Command5_Click(); }); });
    connect(Command6, &QPushButton::clicked, this, [this, failsText] { failsText([&] { Command6_Click(); }); });
    connect(Command7, &QPushButton::clicked, this, [this, failsText] { failsText([&] { Command7_Click(); }); });
    connect(Command8, &QPushButton::clicked, this, [this, failsText] { failsText([&] { Command8_Click(); }); });
    connect(Text5, &QLineEdit::returnPressed, this, [this, failsText] { failsText([&] { Command8_Click(); }); });

}

// ---------------------------------------------------------------------------
// The window and its groups
// ---------------------------------------------------------------------------

void frmRole::Form_Load()
{
    Guard(
        [&] {
            // A maximised child window without minimise button or control box: 退出 closes it.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(frame())) {
                sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
                sub->showMaximized();
            } else {
                setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint));
                setWindowState(windowState() | Qt::WindowMaximized);
            }
            CenterInMdi(this);
            BuildModuleTree();
            FillUserStatusBar(StatusBar2);
            StatusBar2->ShowClock(5, 6, QStringLiteral("HH:mm"));
            LoadGroupList();
            departments.InitDepartmentTree();
        },
        ErrorWording::NumberDescription, ProgramTitle());
    Form_Resize();
}


void frmRole::Form_Resize()
{
    const double statusHeight = twips::fromPx(StatusBar2->sizeHint().height());

    setTwHeight(Frame1, ScaleHeight() - statusHeight - 40);
    // The group editor ends inside the frame, not 40 twips past its bottom edge.
    setTwHeight(List1, twHeight(Frame1) - twHeight(Picture1) - twTop(List1) - 40);
    setTwTop(Picture1, twTop(List1) + twHeight(List1));
    setTwHeight(TreeView1, ScaleHeight() - statusHeight - 240);
    setTwWidth(TreeView1, ScaleWidth() - twWidth(Frame1) - twWidth(Frame2));
    setTwLeft(Frame2, twLeft(TreeView1) + twWidth(TreeView1));
    setTwHeight(Frame2, twHeight(Frame1));
    // A frame too short for the department tree as drawn (a small screen, a large
    // scaling): the tree gives up height with the post list, in the proportion the two
    // are drawn with, so the name box and its buttons stay inside the frame.
    const double sharedByBoth = twHeight(Frame2) - twTop(TreeView2) - 15 - 20 - twHeight(Picture2) - 30;
    setTwHeight(TreeView2, qMin(TreeView2Height, qMax(0.0, sharedByBoth) * TreeView2Height / (TreeView2Height + List3Height)));
    setTwTop(List3, twTop(TreeView2) + twHeight(TreeView2) + 15);
    setTwHeight(List3, twHeight(Frame2) - twTop(List3) - twHeight(Picture2) - 50);
    setTwTop(Picture2, twTop(List3) + twHeight(List3) + 20);
}

bool frmRole::adding() const { return Command1->text() != NotAdding; }

QListWidgetItem* frmRole::chosenItem() const
{
    QListWidgetItem* item = List1->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

void frmRole::listChoiceChanged()
{
    const QListWidgetItem* item = chosenItem();
    // Choosing a group while one is being added ends the adding, so what shows is what ticks write.
    if (item && (item->data(UniqueIdRole) != shownGroup_ || adding()))
        List1_Click();
}

QString frmRole::selectedGroupId() const
{
    const QListWidgetItem* item = chosenItem();
    return item ? item->data(GroupIdRole).toString() : QString();
}

void frmRole::untickAll(TreeView* tree)
{
    if (!tree->Checkboxes())
        return;
    // A node that waits to be built has no tick.
    for (Node* n : tree->BuiltNodes())
        tree->setChecked(n, false);
}

void frmRole::LoadGroupList()
{
    const QSignalBlocker quiet(List1);
    List1->clear();
    shownGroup_.clear();
    QStringList texts, groupIds;
    QVariantList uniqueIds;
    for (const Db::Row& r : Db::Query(QStringLiteral("select * from [Group]"))) {
        groupIds << Db::Text(r, QStringLiteral("GroupID"));
        texts << groupIds.last() + QLatin1Char(' ') + Db::Text(r, QStringLiteral("GroupName"));
        uniqueIds << r.value(QStringLiteral("UniqueID"));
    }
    AddListItems(List1, texts, [&](QListWidgetItem* item, int i) {
        item->setData(UniqueIdRole, uniqueIds[i]);
        item->setData(GroupIdRole, groupIds[i]);
    });
}

void frmRole::List1_Click()
{
    const QListWidgetItem* item = chosenItem();
    if (!item)
        return;
    // The boxes, ticks and posts fill as they are read: a failed read leaves none of
    // them and no group highlighted.
    shown.OrClear([&] { showGroup(item); });
}

void frmRole::showGroup(const QListWidgetItem* item)
{
    shownGroup_ = item->data(UniqueIdRole);
    Command1->setText(NotAdding);
    const auto found = Db::Query(QStringLiteral("Select * from [group] where UniqueID=?"), {item->data(UniqueIdRole)});
    if (!found.isEmpty()) {
        const Db::Row& r = found.first();
        Text1->setText(Db::Text(r, QStringLiteral("GroupID")));
        Text2->setText(Db::Text(r, QStringLiteral("GroupName")));
        Text3->setPlainText(Db::Text(r, QStringLiteral("Memo")));
        Text4->setText(Db::IsNull(r, QStringLiteral("FileLevel")) ? QStringLiteral("0") : Db::Text(r, QStringLiteral("FileLevel")));
    }
    Text1->setEnabled(false);
    untickAll(TreeView1);
    权限();
    对应岗位();
}

void frmRole::selectGroupRow(int row)
{
    {
        const QSignalBlocker quiet(List1);
        List1->setCurrentRow(row);
    }
    if (row >= 0)
        Guard([&] { List1_Click(); }, ErrorWording::TextOnly, ProgramTitle());
}

void frmRole::Command1_Click()
{
    if (!adding()) {
        // A new group starts blank: no rights, no posts. What is ticked and listed now is
        // stored with it by 确定.
        Command1->setText(Adding);
        Text1->setEnabled(true);
        Text1->clear();
        Text1->setFocus();
        Text2->clear();
        Text3->clear();
        Text4->clear();
        untickAll(TreeView1);
        untickAll(TreeView2);
        List3->clear();
        return;
    }
    Command1->setText(NotAdding);
    Text1->setEnabled(false);
    if (groupSelected()) {
        selectGroupRow(List1->currentRow());
        return;
    }
    // No group was shown before: the cancelled entry goes and the form shows none.
    Text1->clear();
    Text2->clear();
    Text3->clear();
    Text4->clear();
    untickAll(TreeView1);
    List3->clear();
}

void frmRole::SaveGroup()
{
    // Blanks alone make no code or name: the values written are trimmed.
    if (Text1->text().trimmed().isEmpty())
        return Refuse(QStringLiteral("编号不能为空!"), Text1->isEnabled() ? Text1 : nullptr);
    if (Text1->text().size() > 10)
        return Refuse(QStringLiteral("类别编号不能超过10个字符"), Text1);
    if (Text2->text().trimmed().isEmpty())
        return Refuse(QStringLiteral("名称不能为空!"), Text2);
    if (Text4->text().trimmed().isEmpty())
        return Refuse(QStringLiteral("文件级别不能为空!"), Text4);

    const std::optional<double> level = BoxNumber(Text4);
    if (!level) {
        Refuse(Text4, RefusalOf(Text4), vb::vbInformation, Hint);
        return;
    }
    const QString name = TrimName(Text2->text());
    const QVariant fileLevel = *level != 0 ? QVariant(qRound64(*level)) : QVariant(1);
    const QString memo = Text3->toPlainText().trimmed();

    if (!adding()) {
        // The code of a group never changes: the stored one is written back.
        if (!groupSelected())
            return information(QStringLiteral("请先选择要修改的组策略"));
        const QString code = selectedGroupId();
        if (KeyTaken(QStringLiteral("Group"), QStringLiteral("GroupName"), name, code))
            return Refuse(QStringLiteral("名称已存在,不能重复！"), Text2);
        int changed = 0;
        try {
            changed = Db::Exec(QStringLiteral("update [Group] set GroupID=?, GroupName=?, Memo=?, CzyDH=?, Updatedate=?, "
                                              "FileLevel=? where GroupID = ?"),
                               {code, name, memo, StampOperator(), StampText(), fileLevel, code});
        } catch (const Db::Error& e) {
            // The name was stored at another console since the check.
            if (!Db::IsDuplicateKey(e))
                throw;
            return Refuse(QStringLiteral("名称已存在,不能重复！"), Text2);
        }
        Command1->setText(NotAdding);
        if (changed == 0)
            return groupGone();
        // The list and the boxes show the group as stored, as a click on it shows it. The
        // posts listed stay as the user left them: they are stored by their own 保存.
        if (QListWidgetItem* item = chosenItem())
            item->setText(code + QLatin1Char(' ') + name);
        QList<QListWidgetItem*> posts;
        for (int i = 0; i < List3->count(); ++i)
            posts << List3->item(i)->clone();
        const QVariant shownBefore = shownGroup_;
        selectGroupRow(List1->currentRow());
        if (chosenItem() && shownGroup_ == shownBefore) {
            List3->clear();
            for (QListWidgetItem* p : posts)
                List3->addItem(p);
        } else {
            qDeleteAll(posts);
        }
        information(QStringLiteral("修改成功"));
        return;
    }

    // Full-width forms are the code the user means: １００ is the group 100.
    const QString code = TrimCode(Text1->text());
    if (KeyTaken(QStringLiteral("Group"), QStringLiteral("GroupID"), code))
        return Refuse(QStringLiteral("编号已存在,不能重复！"), Text1);
    if (KeyTaken(QStringLiteral("Group"), QStringLiteral("GroupName"), name))
        return Refuse(QStringLiteral("名称已存在,不能重复！"), Text2);
    // What the form shows goes in with the group: the rights ticked on the tree and the
    // posts listed, all or nothing.
    QVector<Db::Params> rights;
    QSet<QPair<QString, QString>> ticked;
    for (int i = 0; i < moduleNodes_.size(); ++i) {
        const ModuleNodeRecord& r = moduleRecords_[i];
        if (TreeView::Checked(moduleNodes_[i]) && !ticked.contains({r.program, r.name})) {
            ticked.insert({r.program, r.name});
            rights.append({code, r.name, r.program, 1, StampOperator(), StampText()});
        }
    }
    QVector<Db::Params> links;
    QSet<QString> posts;
    for (int i = 0; i < List3->count(); ++i) {
        const QString post = CodeOf(List3->item(i)->text());
        if (!posts.contains(post)) {
            posts.insert(post);
            links.append({code, post, 1});
        }
    }
    qint64 id = 0;
    QString lapsed;
    try {
        Db::Transaction t;
        // The posts listed are there, in force and under the departments they were listed
        // under: another administrator may have changed them since.
        lapsed = lapsedPosts({});
        if (lapsed.isEmpty()) {
        id = Db::Insert(QStringLiteral("insert into [Group] (GroupID, GroupName, Memo, CzyDH, Updatedate, FileLevel) "
                                       "values (?, ?, ?, ?, ?, ?)"),
                        {code, name, memo, StampOperator(), StampText(), fileLevel}, QStringLiteral("UniqueID"));
        // Rows an earlier group of this code left behind are not this group's.
        Db::Exec(QStringLiteral("DELETE FROM GroupPrivilege WHERE GroupID = ?"), {code});
        Db::Exec(QStringLiteral("DELETE FROM 岗位权限设置 WHERE 组代号 = ?"), {code});
        Db::InsertRows(QStringLiteral("INSERT INTO GroupPrivilege (GroupID, FormName, Memo, Popedom, czydh, updatedate)"), rights);
        Db::InsertRows(QStringLiteral("INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权)"), links);
        t.commit();
        }
    } catch (const Db::Error& e) {
        // Stored at another console between the check and the insert: the code, or the name.
        if (!Db::IsDuplicateKey(e))
            throw;
        if (!KeyTaken(QStringLiteral("Group"), QStringLiteral("GroupID"), code))
            return Refuse(QStringLiteral("名称已存在,不能重复！"), Text2);
        return Refuse(QStringLiteral("编号已存在,不能重复！"), Text1);
    }
    // Told once the transaction has ended; nothing of the group is stored.
    if (!lapsed.isEmpty())
        return Refuse(lapsed, List3);
    auto* item = new QListWidgetItem(code + QLatin1Char(' ') + name);
    item->setData(UniqueIdRole, id);
    item->setData(GroupIdRole, code);
    List1->addItem(item);
    Command1->setText(NotAdding);
    // The new group becomes the selected one, its code box locked. It is stored and listed:
    // when it cannot be read back, none is shown, and the add is not told as failed.
    {
        const QSignalBlocker quiet(List1);
        List1->setCurrentRow(List1->row(item));
    }
    try {
        List1_Click();
    } catch (const AppError&) {
    }
}

void frmRole::Command3_Click()
{
    if (adding())
        return information(QStringLiteral("现在正处于新增模式不能删除"));
    if (TreeView1->Count() == 0)
        return information(QStringLiteral("没有可供删除的物品类别"));
    if (!groupSelected())
        return Refuse(QStringLiteral("请先选择要删除的组策略"), List1);
    if (AskBeforeLoss(QStringLiteral("是否需要删除组策略：") + Text2->text(), vb::vbYesNo | vb::vbQuestion, Hint) == vb::vbNo)
        return;

    const QListWidgetItem* item = chosenItem();
    const QVariant id = item->data(UniqueIdRole);
    const QString code = item->data(GroupIdRole).toString();
    // The group goes with its rights and its posts, so a later group of this code starts empty.
    const Outcome out = DeleteRecord(Record::Group, {code},
                                     [&] { return Db::Exec(QStringLiteral("DELETE FROM [Group] WHERE UniqueID = ?"), {id}); });
    if (!out.places.isEmpty())
        return information(StillNamedMessage(QStringLiteral("该组策略"), out.places));
    if (out.rows == 0)
        return groupGone();
    Text1->clear();
    Text2->clear();
    Text3->clear();
    Text4->clear();
    {
        const QSignalBlocker quiet(List1);
        delete List1->takeItem(List1->row(item));
        shownGroup_.clear();
        List1->setCurrentRow(-1);
        List1->clearSelection();
    }
    untickAll(TreeView1);
    untickAll(TreeView2);
    List3->clear();
}

// ---------------------------------------------------------------------------
// Programs, menu commands and the rights of the selected group
// ---------------------------------------------------------------------------

const ModuleNodeRecord* frmRole::ModuleRecord(const Node* node) const
{
    const int i = moduleIndex_.value(node, -1);
    return i < 0 ? nullptr : &moduleRecords_[i];
}

void frmRole::addModuleNode(Node* parent, const QString& key, const QString& text, const ModuleNodeRecord& record)
{
    Node* n = TreeView1->Add(parent, parent ? TreeView::tvwChild : TreeView::tvwLast, key, text);
    moduleIndex_.insert(n, int(moduleNodes_.size()));
    moduleNodes_.append(n);
    moduleRecords_.append(record);
}

void frmRole::BuildModuleTree(bool withRights)
{
    Guard(
        [&] {
            // Everything is read before the tree changes: a failed read leaves it whole.
            const auto programs = Db::Query(QStringLiteral("SELECT Distinct * FROM ApplicationModule  WHERE  SuperiorModuleID IS NULL"
                                                           " Order By ApplicationModuleID"));
            const auto commands =
                Db::Query(QStringLiteral("SELECT Distinct UniqueID, SuperiorModuleID,Name,ApplicationModuleID,Memo FROM ApplicationModule "
                                         " WHERE  Not SuperiorModuleID IS NULL Order By Name"));
            const QVector<Db::Row> rights = withRights ? readRights() : QVector<Db::Row>();
            moduleNodes_.clear();
            moduleRecords_.clear();
            moduleIndex_.clear();
            TreeView1->ClearNodes();
            const auto key = [](const Db::Row& r) { return Db::Text(r, QStringLiteral("UniqueID")) + QStringLiteral(" K"); };
            for (const Db::Row& r : programs) {
                addModuleNode(nullptr, key(r), Db::Text(r, QStringLiteral("ApplicationModuleID")),
                              {Db::Text(r, QStringLiteral("Name")), Db::Text(r, QStringLiteral("ApplicationModuleID")),
                               Db::Text(r, QStringLiteral("Memo")), QString()});
                moduleNodes_.last()->setBackground(0, ProgramBackColor);
            }
            for (const Db::Row& r : commands)
                addModuleNode(nullptr, key(r), Db::Text(r, QStringLiteral("ApplicationModuleID")),
                              {Db::Text(r, QStringLiteral("Name")), Db::Text(r, QStringLiteral("ApplicationModuleID")),
                               Db::Text(r, QStringLiteral("Memo")), Db::Text(r, QStringLiteral("SuperiorModuleID"))});

            // Each command goes under the node of its parent's name that belongs to the same
            // program. Membership is read from the rows, not from where the parent stands at
            // the moment, so the result does not depend on the order the rows came in.
            const auto belongsTo = [&](int i, const QString& program) {
                const ModuleNodeRecord& r = moduleRecords_[i];
                return r.program == program || (r.parentName.isEmpty() && r.moduleId == program);
            };
            const auto within = [](Node* node, Node* ancestor) {
                for (Node* n = node; n; n = n->parent())
                    if (n == ancestor)
                        return true;
                return false;
            };
            for (int k = int(moduleNodes_.size()) - 1; k >= 0; --k) {
                const ModuleNodeRecord& rk = moduleRecords_[k];
                if (rk.parentName.isEmpty())
                    continue;
                for (int i = 0; i < moduleNodes_.size(); ++i) {
                    if (moduleRecords_[i].name != rk.parentName || !belongsTo(i, rk.program))
                        continue;
                    // A row naming itself or its own descendant as parent stays where it is.
                    if (within(moduleNodes_[i], moduleNodes_[k]))
                        continue;
                    Node* n = moduleNodes_[k];
                    if (Node* from = n->parent())
                        from->removeChild(n);
                    else
                        TreeView1->takeTopLevelItem(TreeView1->indexOfTopLevelItem(n));
                    moduleNodes_[i]->addChild(n);
                    break;
                }
            }
            if (withRights)
                tickRights(rights);
        },
        ErrorWording::TextOnly, ProgramTitle());
}

void frmRole::权限() { tickRights(readRights()); }

QVector<Db::Row> frmRole::readRights() const
{
    return Db::Query(QStringLiteral("Select * From GroupPrivilege Where GroupID=? AND not Memo is null"), {selectedGroupId()});
}

void frmRole::tickRights(const QVector<Db::Row>& rows)
{
    for (const Db::Row& r : rows) {
        const QString form = Db::Text(r, QStringLiteral("FormName"));
        const QString program = Db::Text(r, QStringLiteral("Memo"));
        for (int i = 0; i < moduleNodes_.size(); ++i) {
            const ModuleNodeRecord& rec = moduleRecords_[i];
            // The node is found by the same (program, name) its ticks write.
            if (rec.name == form && rec.program == program) {
                const QVariant granted = r.value(QStringLiteral("Popedom"));
                TreeView1->setChecked(moduleNodes_[i], !granted.isNull() && granted.toBool());
                break;
            }
        }
    }
}

void frmRole::SaveGroupPrivilege(const QString& name, const QString& program, bool granted)
{
    const QString group = selectedGroupId();
    Db::Transaction t;
    if (!GroupStored(group)) {
        t.commit();
        groupGone();
        return;
    }
    // Every row of this right follows the tick, so re-reading the group shows what was ticked.
    const int changed = Db::Exec(QStringLiteral("UPDATE GroupPrivilege SET Popedom = ?, czydh = ?, updatedate = ?"
                                                " WHERE GroupID = ? AND Memo = ? AND FormName = ?"),
                                 {granted ? 1 : 0, StampOperator(), StampText(), group, program, name});
    if (changed == 0)
        Db::Exec(QStringLiteral("INSERT INTO GroupPrivilege (GroupID, FormName, Memo, Popedom, czydh, updatedate)"
                                " VALUES (?, ?, ?, ?, ?, ?)"),
                 {group, name, program, granted ? 1 : 0, StampOperator(), StampText()});
    t.commit();
}

void frmRole::groupGone()
{
    information(GroupGone);
    // What is stored now: the list again, nothing chosen.
    Command1->setText(NotAdding);
    Text1->setEnabled(false);
    LoadGroupList();
    Text1->clear();
    Text2->clear();
    Text3->clear();
    Text4->clear();
    untickAll(TreeView1);
    untickAll(TreeView2);
    List3->clear();
}

void frmRole::rebuildModuleTree()
{
    // The chosen group's rights are ticked on the new nodes as before.
    BuildModuleTree(groupSelected() && !adding());
}

// A node whose row is deleted leaves the tree at once, whatever a later read does.
void frmRole::removeModuleNode(Node* node)
{
    const int i = moduleIndex_.value(node, -1);
    if (i < 0 || node->childCount() > 0)
        return;
    moduleNodes_.removeAt(i);
    moduleRecords_.removeAt(i);
    moduleIndex_.clear();
    for (int k = 0; k < moduleNodes_.size(); ++k)
        moduleIndex_.insert(moduleNodes_[k], k);
    TreeView1->Remove(node);
}

void frmRole::TreeView1_NodeCheck(Node* node)
{
    // While a new group is typed in, the ticks wait for its 确定.
    if (adding())
        return;
    // A tick is a right of the group shown: with none there is nowhere to store it.
    if (!groupSelected()) {
        TreeView1->setChecked(node, !TreeView::Checked(node));
        information(NoGroupChosen);
        return;
    }
    const ModuleNodeRecord* r = ModuleRecord(node);
    if (!r)
        return;
    SaveGroupPrivilege(r->name, r->program, TreeView::Checked(node));
}

bool frmRole::moduleNameShown(const QString& text, const QString* program) const
{
    for (int i = 0; i < moduleNodes_.size(); ++i)
        if (moduleNodes_[i]->text(0) == text && (!program || moduleRecords_[i].program == *program))
            return true;
    return false;
}

void frmRole::TreeView1_MouseUp(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    Node* selected = TreeView1->SelectedItem();
    const ModuleNodeRecord* record = ModuleRecord(selected);
    const auto needSelection = [&] {
        if (record)
            return true;
        MsgBox(QStringLiteral("请先选择模块或菜单项"), vb::vbInformation);
        return false;
    };

    if (MsgBox(QStringLiteral("是否要添加模块或菜单项？"), vb::vbYesNo) == vb::vbNo) {
        if (!needSelection())
            return;
        const QString text = selected->text(0);
        if (AskBeforeLoss(QStringLiteral("是否要删除“") + text + QStringLiteral("”项？"), vb::vbYesNo) == vb::vbNo)
            return;
        if (selected->childCount() > 0) {
            MsgBox(QStringLiteral("“") + text + QStringLiteral("”有下级菜单项，不能删除"), vb::vbOKOnly);
            return;
        }
        // A right nobody can see or withdraw must not stay in force: the rights of the
        // command go with it, unless another row keeps that name. A command with commands
        // under it (stored meanwhile at another console) stays.
        const ModuleNodeRecord* r = ModuleRecord(selected);
        const bool isProgram = r && r->parentName.isEmpty() && r->program == r->name;
        QStringList places;
        int deleted = 0;
        {
            Db::Transaction t;
            deleted = Db::Exec(QStringLiteral("Delete From ApplicationModule Where UniqueID=?"), {CodeOf(TreeView::Key(selected))});
            if (deleted > 0 && r) {
                places = AfterDelete(Record::MenuCommand, {r->name}, r->program);
                if (places.isEmpty() && isProgram)
                    places = AfterDelete(Record::Program, r->name);
            }
            if (places.isEmpty())
                t.commit();
        }
        if (!places.isEmpty())
            MsgBox(StillNamedMessage(QStringLiteral("“") + text + QStringLiteral("”"), places), vb::vbOKOnly);
        else if (deleted == 0)
            MsgBox(ModuleGone, vb::vbOKOnly);
        else
            removeModuleNode(selected);
        rebuildModuleTree();
        return;
    }

    if (MsgBox(QStringLiteral("是否要添加模块？"), vb::vbYesNo) == vb::vbYes) {
        const QString name = InputBox(QStringLiteral("请输入模块名称"), QStringLiteral("模块编辑")).trimmed();
        if (name.isEmpty())
            return;
        if (moduleNameShown(name, nullptr)) {
            MsgBox(name + QStringLiteral(" 重复，请核对"), vb::vbOKOnly);
            return;
        }
        const qint64 id = Db::Insert(QStringLiteral("INSERT INTO ApplicationModule (ApplicationModuleID, Name, Memo) VALUES (?, ?, ?)"),
                                     {name, name, name}, QStringLiteral("UniqueID"));
        addModuleNode(nullptr, QString::number(id) + QStringLiteral(" K"), name, {name, name, name, QString()});
        return;
    }

    if (!needSelection())
        return;
    const QString name = InputBox(QStringLiteral("请输入下级菜单项名称"), QStringLiteral("菜单名称编辑")).trimmed();
    if (name.isEmpty())
        return;
    const QString program = record->program;
    const QString superior = record->name;
    if (moduleNameShown(name, &program)) {
        MsgBox(name + QStringLiteral(" 重复，请核对"), vb::vbOKOnly);
        return;
    }
    qint64 id = 0;
    {
        // A command goes only under a node still stored.
        Db::Transaction t;
        if (Db::Exists(QStringLiteral("Select UniqueID From ApplicationModule Where UniqueID=?"), {CodeOf(TreeView::Key(selected))}))
            id = Db::Insert(QStringLiteral("INSERT INTO ApplicationModule (ApplicationModuleID, Name, Memo, SuperiorModuleID)"
                                           " VALUES (?, ?, ?, ?)"),
                            {name, name, program, superior}, QStringLiteral("UniqueID"));
        t.commit();
    }
    if (id == 0) {
        MsgBox(ModuleGone, vb::vbOKOnly);
        rebuildModuleTree();
        return;
    }
    addModuleNode(selected, QString::number(id) + QStringLiteral(" K"), name, {name, name, program, superior});
    selected->setExpanded(true);
}

void frmRole::TreeView1_Rename()
{
    Node* node = TreeView1->SelectedItem();
    const int index = moduleIndex_.value(node, -1);
    if (index < 0)
        return;
    if (MsgBox(QStringLiteral("是否要更改菜单名称？"), vb::vbYesNo) == vb::vbNo)
        return;
    const QString text = InputBox(QStringLiteral("请输入新的菜单名称"), QStringLiteral("菜单名称编辑"), node->text(0)).trimmed();
    if (text.isEmpty() || text == node->text(0))
        return;
    if (MsgBox(QStringLiteral("是否把菜单名称改成") + text + QStringLiteral("名称？"), vb::vbYesNo) == vb::vbNo)
        return;

    const ModuleNodeRecord before = moduleRecords_[index];
    const bool isProgram = before.parentName.isEmpty() && before.program == before.name;
    // Rights and children are keyed by name: two nodes of one name would share them.
    if (moduleNameShown(text, isProgram ? nullptr : &before.program)) {
        MsgBox(text + QStringLiteral(" 重复，请核对"), vb::vbOKOnly);
        return;
    }
    QStringList places;
    {
        // The row, its children's links and the rights under the old name change together.
        Db::Transaction t;
        if (Db::Exec(QStringLiteral("Update ApplicationModule Set Name=?,ApplicationModuleID=? Where UniqueID=?"),
                     {text, text, CodeOf(TreeView::Key(node))}) == 0) {
            // Deleted at another console: nothing is renamed.
            t.commit();
            MsgBox(ModuleGone, vb::vbOKOnly);
            rebuildModuleTree();
            return;
        }
        places = AfterRecode(Record::MenuCommand, before.name, text, before.program);
        if (places.isEmpty() && isProgram)
            places = AfterRecode(Record::Program, before.program, text);
        if (places.isEmpty())
            t.commit();
    }
    if (!places.isEmpty()) {
        MsgBox(StillNamedMessage(QStringLiteral("“") + before.name + QStringLiteral("”"), places, QStringLiteral("更改名称")),
               vb::vbOKOnly);
        rebuildModuleTree();
        return;
    }
    node->setText(0, text);
    for (ModuleNodeRecord& r : moduleRecords_) {
        if (r.parentName == before.name && r.program == before.program)
            r.parentName = text;
        if (isProgram && r.program == before.program)
            r.program = text;
    }
    moduleRecords_[index].name = text;
    moduleRecords_[index].moduleId = text;
}

// ---------------------------------------------------------------------------
// Posts of the group
// ---------------------------------------------------------------------------

QString frmRole::PadField(const QString& field, int width)
{
    const int counted = int(field.size()) * 2;
    return counted < width ? field + QString(width - counted, QLatin1Char(' ')) : field;
}

QString frmRole::PostEntryText(const QString& postField, const QString& departmentField, const QString& holderField)
{
    return PadField(postField, PostWidth) + PadField(departmentField, DepartmentWidth) + holderField;
}

void frmRole::addPostEntry(const QString& postField, const QString& departmentField, const QString& holderField,
                           const QString& departmentCode)
{
    auto* item = new QListWidgetItem(PostEntryText(postField, departmentField, holderField));
    item->setData(DepartmentCodeRole, departmentCode);
    item->setData(PostFieldRole, postField);
    item->setData(DepartmentFieldRole, departmentField);
    item->setData(HolderFieldRole, holderField);
    List3->addItem(item);
}

void frmRole::对应岗位()
{
    // Every link of the group is listed, also one to a post deleted, ended or under a
    // department gone since: marked, it can be taken off the list and saved away.
    const auto rows = Db::Query(
        QStringLiteral("SELECT 岗位权限设置.ID, 岗位权限设置.组代号, 岗位权限设置.岗位代号, 岗位权限设置.授权, "
                       "岗位信息new.岗位名称,岗位信息new.终止日期 AS 岗位终止日期,岗位信息new.职能部门代号,"
                       "职能部门new.职能部门编号,职能部门new.职能部门名称,职能部门new.终止日期 AS 部门终止日期,员工档案.姓名"
                       " FROM 岗位权限设置 LEFT JOIN 岗位信息new ON 岗位权限设置.岗位代号 = 岗位信息new.岗位代号"
                       " Left Join 职能部门New On 岗位信息new.职能部门代号=职能部门new.职能部门编号"
                       " left join 员工档案 on 岗位信息new.工号 = 员工档案.工号"
                       " Where 组代号=? AND 岗位权限设置.授权=1"),
        {selectedGroupId()});
    List3->clear();
    for (const Db::Row& r : rows) {
        const bool postStored = !Db::IsNull(r, QStringLiteral("职能部门代号")) || !Db::IsNull(r, QStringLiteral("岗位名称")) ||
                                !Db::IsNull(r, QStringLiteral("岗位终止日期"));
        const QString departmentCode = Db::Text(r, QStringLiteral("职能部门代号"));
        QString department = Db::IsNull(r, QStringLiteral("职能部门编号")) ? departmentCode + (departmentCode.isEmpty() ? QString() : GoneMark())
                                                                         : CodeNameText(Db::Text(r, QStringLiteral("职能部门编号")),
                                                                                        Db::Text(r, QStringLiteral("职能部门名称")));
        if (!Db::IsNull(r, QStringLiteral("部门终止日期")))
            department += EndedMark();
        QString post = CodeNameText(Db::Text(r, QStringLiteral("岗位代号")), Db::Text(r, QStringLiteral("岗位名称")).trimmed());
        if (!postStored)
            post = Db::Text(r, QStringLiteral("岗位代号")) + QLatin1Char(' ') + GoneMark();
        else if (!Db::IsNull(r, QStringLiteral("岗位终止日期")))
            post += EndedMark();
        const QString holder = Db::IsNull(r, QStringLiteral("姓名")) ? QString() : QStringLiteral("·") + Db::Text(r, QStringLiteral("姓名"));
        addPostEntry(post, department, holder, departmentCode);
    }
}

void frmRole::Command5_Click()
{
    Node* node = TreeView2->SelectedItem();
    if (!node || DepartmentTree::Picture(node) != 2 || !node->parent())
        return;
    // The list is the posts of the group shown, or of the one being added.
    if (!groupSelected() && !adding())
        return information(NoGroupChosen);
    const QString key = TreeView::Key(node);
    for (int i = 0; i < List3->count(); ++i) {
        const QString text = List3->item(i)->text();
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        if (QStringLiteral("G") + text.left(blank < 0 ? text.size() : blank + 1).trimmed() == key)
            return;
    }
    const QString department = node->parent()->text(0).trimmed();
    const QString post = CodeNameText(key.mid(1), CodeOf(node->text(0))).trimmed();
    const QString holder = NameOf(node->text(0)).trimmed();
    addPostEntry(post, department, QStringLiteral("·") + holder, departments.DepartmentCode(node->parent()));
}

void frmRole::Command6_Click()
{
    QListWidgetItem* item = List3->currentItem();
    if (!item || !item->isSelected())
        return;
    delete List3->takeItem(List3->row(item));
    List3->setCurrentRow(-1);
    List3->clearSelection();
}

void frmRole::Command7_Click()
{
    // A new group's posts go in with it, by 确定.
    if (adding())
        return information(QStringLiteral("请先按“确定”保存新增的组策略"));
    if (!groupSelected())
        return information(NoGroupChosen);
    const QString group = selectedGroupId();
    bool gone = false;
    QString lapsed;
    Guard(
        [&] {
            Db::Transaction t;
            if (!GroupStored(group)) {
                gone = true;
                return;
            }
            // The list shows every link of the group, one to a post gone too: what it holds
            // replaces them all.
            QSet<QString> held;
            for (const Db::Row& r : Db::Query(QStringLiteral("SELECT 岗位代号 FROM 岗位权限设置 WHERE 组代号=?"), {group}))
                held.insert(Db::Text(r, QStringLiteral("岗位代号")).toCaseFolded());
            lapsed = lapsedPosts(held);
            if (!lapsed.isEmpty())
                return;
            Db::Exec(QStringLiteral("Delete FROM 岗位权限设置 WHERE 组代号=?"), {group});
            // However many posts the group has: a batch of them to a statement.
            QVector<Db::Params> links;
            for (int i = 0; i < List3->count(); ++i)
                links.append({group, CodeOf(List3->item(i)->text()), 1});
            Db::InsertRows(QStringLiteral("INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权)"), links);
            t.commit();
        },
        ErrorWording::TextOnly, ProgramTitle());
    // A refused save keeps the list as the user made it, so the same press works later.
    if (gone)
        groupGone();
    else if (!lapsed.isEmpty())
        Refuse(lapsed, List3);
}

QString frmRole::lapsedPosts(const QSet<QString>& held) const
{
    // A link the group holds already is kept as it is, marked when its post is gone.
    QVector<StoredRow> rows;
    QHash<QString, QString> under;
    for (int i = 0; i < List3->count(); ++i) {
        const QString post = CodeOf(List3->item(i)->text());
        if (held.contains(post.toCaseFolded()))
            continue;
        rows.append(StoredRow{{QStringLiteral("岗位代号"), post}});
        const QString department = List3->item(i)->data(DepartmentCodeRole).toString();
        if (!department.isEmpty())
            under.insert(post, department);
    }
    const QVector<LapsedRecord> lapsed = LapsedIn(QStringLiteral("岗位权限设置"), rows, under);
    return lapsed.isEmpty() ? QString() : LapsedRecordsRefusal(lapsed);
}

void frmRole::Command8_Click()
{
    const QString name = Text5->text().trimmed();
    for (int i = 0; i < List3->count(); ++i) {
        const QString text = List3->item(i)->text();
        const qsizetype dot = text.indexOf(QStringLiteral("·"));
        if ((dot < 0 ? text : text.mid(dot + 1)) == name) {
            List3->setCurrentRow(i);
            return;
        }
    }
}
