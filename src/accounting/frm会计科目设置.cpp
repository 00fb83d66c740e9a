#include "accounting/frm会计科目设置.h"
#include "common/StoredReferences.h"

#include <QSignalBlocker>

#include "common/PickerKeys.h"
#include "common/CodeNameText.h"
#include "common/RecordStamp.h"
#include "common/SubjectTree.h"
#include "common/References.h"
#include "platform/widgets/AfterDelete.h"
#include "platform/widgets/TabChain.h"
#include "platform/input/ColumnLimit.h"
#include "platform/db/Db.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/input/KeyFilter.h"
#include "platform/widgets/ListBox.h"
#include "platform/dialogs/Messages.h"
#include "platform/program/Shell.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/Values.h"
#include "shell/CurrentUser.h"
#include "shell/ModuleProcedures.h"

#include <QDateTime>
#include <optional>
#include <QPalette>
#include <QStyle>

namespace {
// The node the user chose: a current node that is not selected (the view makes its
// first node current when it gets the focus) counts as none.
Node* Chosen(const TreeView* tree)
{
    Node* n = tree->SelectedItem();
    return n && n->isSelected() ? n : nullptr;
}

using twips::Named;
using twips::Placed;

const QString SystemTitle = QStringLiteral("系统提示");

void Info(const QString& text, const QString& title = QString()) { MsgBox(text, vb::vbInformation, title); }

QLabel* LabelAt(QWidget* parent, const QString& name, const QString& text, double l, double t, double w)
{
    return Placed(new QLabel(text, parent), name, l, t, w, 255);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, double l, double t, double w, double h)
{
    return Placed(new QPushButton(caption, parent), name, l, t, w, h);
}

void SetBold(QWidget* w, bool bold)
{
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

bool Bit(const Db::Row& r, const char* column)
{
    const QVariant v = r.value(QString::fromUtf8(column));
    return !v.isNull() && v.toInt() != 0;
}

QVariant TextOrNull(const QString& text) { return text.isEmpty() ? Db::Null() : QVariant(text); }
}  // namespace

frm会计科目设置::frm会计科目设置()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("会计科目设置"));
    setTwipsSize(10320, 7020);
    setFixedBorder();

    Frame1 = Placed(new QGroupBox(QStringLiteral("会计科目"), this), "Frame1", 120, 60, 3600, 6240);
    TreeView1 = Placed(new TreeView(Frame1), "TreeView1", 120, 270, 3360, 5850);

    Check1 = Placed(new QCheckBox(QStringLiteral("新增下级科目"), this), "Check1", 3960, 120, 1800, 300);
    Label1[1] = LabelAt(this, "Label1(1)", QStringLiteral("科目代号"), 3960, 555, 1100);
    Text1[0] = Placed(new QLineEdit(this), "Text1(0)", 5160, 510, 2040, 330);
    Label1[2] = LabelAt(this, "Label1(2)", QStringLiteral("科目名称"), 3960, 975, 1100);
    Text1[1] = Placed(new QLineEdit(this), "Text1(1)", 5160, 930, 2040, 330);
    Label1[3] = LabelAt(this, "Label1(3)", QStringLiteral("上级科目代号"), 3960, 1395, 1200);
    Text1[2] = Placed(new QLineEdit(this), "Text1(2)", 5160, 1350, 2040, 330);
    Label1[0] = LabelAt(this, "Label1(0)", QStringLiteral("支出项目"), 3960, 1815, 1100);
    Option1 = Placed(new QRadioButton(QStringLiteral("是"), this), "Option1", 5160, 1785, 700, 300);
    Option2 = Placed(new QRadioButton(QStringLiteral("否"), this), "Option2", 5940, 1785, 700, 300);
    Option2->setChecked(true);
    MakeRadioGroup({Option1, Option2});

    Frame3 = Placed(new QGroupBox(QStringLiteral("科目属性"), this), "Frame3", 3960, 2160, 3240, 630);
    Check2 = Placed(new QCheckBox(QStringLiteral("预算"), Frame3), "Check2", 120, 270, 900, 285);
    Check3 = Placed(new QCheckBox(QStringLiteral("非预算"), Frame3), "Check3", 1080, 270, 1050, 285);
    Check6 = Placed(new QCheckBox(QStringLiteral("其他"), Frame3), "Check6", 2220, 270, 900, 285);
    Check2->setChecked(true);

    Label1[4] = LabelAt(this, "Label1(4)", QStringLiteral("备注信息"), 3960, 2910, 1100);
    Text1_3 = Placed(new QPlainTextEdit(this), "Text1(3)", 3960, 3180, 3240, 1800);
    Label1[5] = LabelAt(this, "Label1(5)", QStringLiteral("*注意：科目代号只能输入数字和小数点号。"), 3960, 5100, 6120);
    QPalette blue = Label1[5]->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label1[5]->setPalette(blue);

    // The category panel.
    Frame2 = Placed(new QGroupBox(QStringLiteral("科目对应费用类别和税额科目"), this), "Frame2", 7380, 1800, 2820, 2700);
    Label1[6] = LabelAt(Frame2, "Label1(6)", QStringLiteral("对应费用类别"), 120, 300, 1500);
    Text3[0] = Placed(new QLineEdit(Frame2), "Text3(0)", 120, 570, 2220, 330);
    Command5 = Button(Frame2, "Command5", QString(), 2370, 570, 330, 330);
    Label1[7] = LabelAt(Frame2, "Label1(7)", QStringLiteral("对应税额科目"), 120, 1005, 1500);
    Text3[1] = Placed(new QLineEdit(Frame2), "Text3(1)", 120, 1275, 2220, 330);
    Command6 = Button(Frame2, "Command6", QString(), 2370, 1275, 330, 330);
    for (QPushButton* b : {Command5, Command6}) {
        b->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
        b->setToolTip(b == Command5 ? QStringLiteral("费用类别") : QStringLiteral("税额科目"));
    }
    Command3 = Button(Frame2, "Command3", QStringLiteral("新增类别"), 120, 1800, 1260, 375);
    Command4 = Button(Frame2, "Command4", QStringLiteral("保存"), 1440, 1800, 1260, 375);
    Command7 = Button(Frame2, "Command7", QStringLiteral("删除对应类别"), 120, 2220, 2580, 375);
    for (QLineEdit* box : Text3)
        box->setReadOnly(true);
    OpenPickerByKeys(Text3[0], Command5);
    OpenPickerByKeys(Text3[1], Command6);
    List1 = Placed(new ListBox(this), "List1", 7500, 870, 2220, 1500);
    List1->hide();
    SetDropDown(List1, DropDown::TakesOnDouble);
    TreeView2 = Placed(new TreeView(this), "TreeView2", 7380, 240, 2820, 2835);
    TreeView2->hide();
    SetDropDown(TreeView2, DropDown::TakesOnDouble);

    comSave = Button(this, "comSave", QStringLiteral("确定"), 3960, 5520, 1380, 420);
    comAdd = Button(this, "comAdd", QStringLiteral("一级新增"), 5460, 5520, 1380, 420);
    comDel = Button(this, "comDel", QStringLiteral("删除科目"), 6960, 5520, 1380, 420);
    comClose = Button(this, "comClose", QStringLiteral("退出"), 8460, 5520, 1380, 420);
    comDel->setEnabled(false);

    StatusBar1 = Named(new StatusBar(this), "StatusBar1");
    StatusBar1->setPanels({600, 2400, 600, 2400, 1500, 0});
    StatusBar1->setPanelText(1, QStringLiteral("部门"));
    StatusBar1->setPanelText(3, QStringLiteral("岗位"));

    setTabOrder(Text1[0], Text1[1]);
    setTabOrder(Text1[1], Text1[2]);
    setTabOrder(Text1[2], Option1);
    setTabOrder(Option1, Option2);
    setTabOrder(Option2, Text1_3);
    setTabOrder(Text1_3, comSave);
    setTabOrder(comSave, comAdd);
    setTabOrder(comAdd, comDel);
    setTabOrder(comDel, comClose);
    setTabOrder(comClose, TreeView1);
    // The boxes and commands first, the tree last, wherever they stand.
    KeepTabOrder(this);

    // What is typed fits its column.
    LimitToColumn(Text1[0], QStringLiteral("财务科目"), QStringLiteral("科目代号"));
    TakesValue(Text1[0], ValueKind::Code, QStringLiteral("科目代号只能输入数字、小数点号和减号!"));
    LimitToColumn(Text1[1], QStringLiteral("财务科目"), QStringLiteral("科目名称"));
    LimitToColumn(Text1_3, QStringLiteral("财务科目"), QStringLiteral("备注"));
    LimitToColumn(Text3[0], QStringLiteral("科目类别"), QStringLiteral("类别"));

    auto on = [this](QPushButton* b, void (frm会计科目设置::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { Guard([&] { (this->*handler)(); }); });
    };
    on(comAdd, &frm会计科目设置::comAdd_Click);
    on(comSave, &frm会计科目设置::comSave_Click);
    on(comDel, &frm会计科目设置::comDel_Click);
    KeysToListAfterDelete(comDel, TreeView1);
    on(comClose, &frm会计科目设置::comClose_Click);
    on(Command5, &frm会计科目设置::Command5_Click);
    on(Command6, &frm会计科目设置::Command6_Click);
    on(Command3, &frm会计科目设置::Command3_Click);
    on(Command4, &frm会计科目设置::Command4_Click);
    on(Command7, &frm会计科目设置::Command7_Click);
    // A tick set from code runs the handler as a click does.
    connect(Check1, &QCheckBox::toggled, this, [this] { Guard([&] { Check1_Click(); }); });
    shown.attach(TreeView1, [this] {
        {
            const QSignalBlocker quiet(Check1);
            Check1->setChecked(false);
        }
        showNoSubject();
    });
    connect(TreeView1, &TreeView::NodeClick, this, [this] { Guard([&] { TreeView1_NodeClick(); }); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { Guard([&] { List1_DblClick(); }); });
    connect(TreeView2, &TreeView::NodeDblClick, this, [this] { Guard([&] { TreeView2_DblClick(); }); });
    OnKeyPress(Text1[0], [this](int key) {
        int k = key;
        Guard([&] { KeyNum(k, Text1[0]); }, ErrorWording::NumberSpaceText);
        return k;
    });
}

void frm会计科目设置::Form_Load()
{
    CenterInMdi(this);
    StatusBar1->setPanelText(2, CurrentUser.DeptName + QLatin1Char(' '));
    StatusBar1->setPanelText(4, CurrentUser.PostName + QLatin1Char(' '));
    StatusBar1->ShowClock(5, 6);
    Text3[0]->clear();
    Text3[1]->clear();
    Text3Tag.clear();
    TreeView1->ClearNodes();
    // A tree that cannot be read is reported; the window opens with what it could list.
    Guard([&] { LoadSubjectTree(); });
    LoadCategoryList();
    Guard([&] { LoadActiveSubjectTree(); });
    Frame2->setEnabled(false);
    Text1[2]->setEnabled(false);
    SetBold(Text1[2], true);
}

void frm会计科目设置::LoadSubjectTree() { SubjectTree::LoadSubjectTree(TreeView1); }

void frm会计科目设置::LoadActiveSubjectTree()
{
    SubjectTree::LoadActiveSubjectTree(TreeView2);
    activeStale_ = false;
}

// After a change is stored: the tax subjects' tree takes it, or, when the subject cannot be
// read, offers nothing until it is read again, never a subject as it was before.
void frm会计科目设置::refreshActive(const QString& code)
{
    try {
        SubjectTree::RefreshActiveSubject(TreeView2, code);
    } catch (const AppError&) {
        TreeView2->hide();
        TreeView2->ClearNodes();
        activeStale_ = true;
    }
}

void frm会计科目设置::LoadCategoryList()
{
    Guard(
        [&] {
            const QVector<Db::Row> rows = Db::Query(QStringLiteral("Select * From 科目类别 Where 终止=0 Order by 类别"));
            List1->clear();
            QStringList texts;
            for (const Db::Row& r : rows)
                texts << Db::Text(r, QStringLiteral("类别"));
            List1->addItems(texts);
            if (List1->count() > 0)
                List1->setCurrentRow(0);
        },
        ErrorWording::CodeDescriptionOneLine);
}

QString frm会计科目设置::SubjectNameByCode(const QString& code)
{
    const QVariant name = Db::Scalar(QStringLiteral("Select 科目名称 From 财务科目 Where 科目代号 =?"), {code});
    return name.isNull() ? QString() : name.toString();
}

// The characters of a subject code: digits, "." and "-".
static bool IsSubjectCodeChar(int k) { return (k >= '0' && k <= '9') || k == '.' || k == '-'; }

int frm会计科目设置::KeyNum(int& keyAscii, QWidget*)
{
    // A full-width digit, point or minus is the character the user means.
    if (keyAscii > 0 && keyAscii <= 0xFFFF)
        keyAscii = HalfWidth(QChar(char16_t(keyAscii))).unicode();
    const int k = keyAscii;
    if (IsSubjectCodeChar(k) || k == 8 || k == 13)
        return k;
    keyAscii = 0;
    Beep(600, 50);
    return 0;
}

// Boxes that show no stored subject leave no node highlighted.
void frm会计科目设置::unchoose()
{
    TreeView1->setSelectedItem(nullptr);
    TreeView1->clearSelection();
}

// The chart as another user left it: read again, nothing shown.
void frm会计科目设置::reloadChart()
{
    TreeView1->ClearNodes();
    LoadSubjectTree();
    LoadActiveSubjectTree();
    Check1->setChecked(false);
    showNoSubject();
}

// No subject shown: the boxes empty, nothing highlighted, 一级新增 ready.
void frm会计科目设置::showNoSubject()
{
    comAdd->setText(QStringLiteral("一级新增"));
    comAdd->setEnabled(true);
    clearBoxes();
    setCodeBoxShown(false);
    comDel->setEnabled(false);
    setPanelFor(QString());
    unchoose();
}

void frm会计科目设置::subjectGone(const QString& code)
{
    Info(QStringLiteral("科目代号为") + code + QStringLiteral("的科目已被删除!"));
    reloadChart();
}

bool frm会计科目设置::inAddMode() const { return comAdd->text() == QStringLiteral("取消"); }

void frm会计科目设置::setCodeBoxShown(bool shown)
{
    Text1[0]->setEnabled(!shown);
    SetBold(Text1[0], shown);
}

void frm会计科目设置::setAttributes(bool budget, bool nonBudget, bool other)
{
    Check2->setChecked(budget);
    Check3->setChecked(nonBudget);
    Check6->setChecked(other);
}

void frm会计科目设置::clearBoxes()
{
    Text1[0]->clear();
    Text1[1]->clear();
    Text1[2]->clear();
    Text1_3->clear();
}

// The panel acts on a stored subject only: it is closed while nothing or a new
// subject is in the boxes, so nothing lands on another subject.
void frm会计科目设置::setPanelFor(const QString& code)
{
    shownCode_ = code;
    if (code.isEmpty()) {
        List1->hide();
        TreeView2->hide();
    }
    Frame2->setEnabled(!code.isEmpty());
}

void frm会计科目设置::TreeView1_NodeClick()
{
    if (TreeView1->Count() == 0) {
        Info(QStringLiteral("无科目选项,请重新新增科目!"));
        return;
    }
    Node* node = Chosen(TreeView1);
    if (!node)
        return;
    const QString code = SubjectTree::CodeOf(node);
    // What is shown is read before a box changes: a failed read leaves the subject shown
    // before, its node highlighted.
    shown.Keep([&] {
        if (Check1->isChecked())
            prepareChild(code);
        else
            showSubject(code);
    });
    // A node reached by the keys keeps the focus in the tree for the next key.
    if (Text1[0]->isEnabled() && !TreeView1->NodeClickByKeys())
        Text1[0]->setFocus();
}

void frm会计科目设置::prepareChild(const QString& parentCode)
{
    if (!Db::Exists(QStringLiteral("select 1 from 财务科目 where 科目代号=?"), {parentCode}))
        return subjectGone(parentCode);
    setAttributes(true, false, false);
    Text1[2]->setText(parentCode);
    Text1[0]->setText(parentCode);
    Text1[0]->setCursorPosition(int(parentCode.size()));
    setCodeBoxShown(false);
    comDel->setEnabled(false);
    setPanelFor(QString());
}

void frm会计科目设置::showSubject(const QString& code)
{
    const QVector<Db::Row> rows = Db::Query(
        QStringLiteral("Select 科目代号, 科目名称, 上级科目代号, 预算, 非预算, 其他, 支出项, 备注, 类别, 税额科目") +
            QStringLiteral(" From 财务科目 ") + QStringLiteral(" Left Join 科目类别 On 费用类别 = 类别") +
            QStringLiteral(" Where 科目代号=?"),
        {code});
    if (rows.isEmpty())
        return subjectGone(code);
    const Db::Row& r = rows.first();
    const QString tax = Db::Text(r, QStringLiteral("税额科目"));
    const QString taxName = tax.isEmpty() ? QString() : SubjectNameByCode(tax);
    Text1[0]->setText(Db::Text(r, QStringLiteral("科目代号")));
    Text1[1]->setText(Db::Text(r, QStringLiteral("科目名称")));
    Text1[2]->setText(Db::Text(r, QStringLiteral("上级科目代号")));
    setAttributes(Bit(r, "预算"), Bit(r, "非预算"), Bit(r, "其他"));
    (Bit(r, "支出项") ? Option1 : Option2)->setChecked(true);
    Text1_3->setPlainText(Db::Text(r, QStringLiteral("备注")));
    Text3[0]->setText(Db::Text(r, QStringLiteral("类别")));
    Text3Tag = Text3[0]->text();
    // A tax subject that no longer exists shows as its code alone.
    Text3[1]->setText(tax.isEmpty() ? QString() : CodeNameText(tax, taxName).trimmed());
    setCodeBoxShown(true);
    comAdd->setText(QStringLiteral("一级新增"));
    comAdd->setEnabled(true);
    Check1->setChecked(false);
    comDel->setEnabled(true);
    setPanelFor(Db::Text(r, QStringLiteral("科目代号")));
}

void frm会计科目设置::Check1_Click()
{
    if (Check1->isChecked()) {
        if (TreeView1->Count() == 0) {
            Info(QStringLiteral("请在科目列表框中选择要添加的下级科目科目!"));
            return;
        }
        if (!Chosen(TreeView1)) {
            MsgBox(QStringLiteral("请选择上级科目"), vb::vbOKOnly);
            TreeView1->setSelectedItem(TreeView1->topLevelItem(0));
        }
        TreeView1_NodeClick();
        comAdd->setText(QStringLiteral("取消"));
        comAdd->setEnabled(false);
        Text1[0]->setEnabled(true);
        Text1[1]->clear();
        setPanelFor(QString());
    } else {
        comAdd->setText(QStringLiteral("一级新增"));
        comAdd->setEnabled(true);
        Text1[0]->clear();
        setCodeBoxShown(false);
        Text1[1]->clear();
        Text1[2]->clear();
        Text1_3->clear();
        setPanelFor(QString());
        unchoose();
    }
}

void frm会计科目设置::comAdd_Click()
{
    if (comAdd->text() == QStringLiteral("一级新增")) {
        Check1->setChecked(false);
        setAttributes(true, false, false);
        comAdd->setText(QStringLiteral("取消"));
        clearBoxes();
        setCodeBoxShown(false);
        Text1[0]->setFocus();
        comDel->setEnabled(false);
        setPanelFor(QString());
        unchoose();
    } else {
        // Nothing is highlighted while adding: the cancelled entry goes, the boxes show
        // what they show when the window opens.
        Check1->setChecked(false);
        setAttributes(true, false, false);
        Option2->setChecked(true);
        showNoSubject();
    }
}

void frm会计科目设置::comSave_Click()
{
    // The shown subject's code stays as stored; a typed one is read as the user means it.
    const QString stored = inAddMode() ? QString() : shownCode_;
    const QString code = CodeToSave(Text1[0]->text(), stored);
    Text1[0]->setText(code);
    if (Text1[0]->text().isEmpty()) {
        Refuse(Text1[0], QStringLiteral("科目代号不为空!"), vb::vbInformation);
        return;
    }
    // What reached the box without a key press is held to the key's rule; a child's code may
    // begin with its parent's code as stored.
    if (code != stored) {
        const QString parent = inAddMode() && Check1->isChecked() ? Text1[2]->text() : QString();
        const QString typed = !parent.isEmpty() && code.startsWith(parent) ? code.mid(parent.size()) : code;
        for (QChar c : typed) {
            if (!IsSubjectCodeChar(c.unicode())) {
                Refuse(Text1[0], QStringLiteral("科目代号只能输入数字、小数点号和减号!"), vb::vbInformation);
                return;
            }
        }
    }
    // A name loses the blanks around it; the box shows the name as it is stored.
    Text1[1]->setText(TrimName(Text1[1]->text()));
    if (Text1[1]->text().isEmpty()) {
        Refuse(Text1[1], QStringLiteral("科目名称不能为空!"), vb::vbInformation);
        return;
    }
    if (inAddMode())
        addSubject();
    else
        editSubject();
}

void frm会计科目设置::addSubject()
{
    const bool child = Check1->isChecked();
    if (child && TreeView1->Count() == 0) {
        Info(QStringLiteral("请选择新增下级科目的上级科目!"));
        return;
    }
    const QString code = Text1[0]->text();
    if (KeyTaken(QStringLiteral("财务科目"), QStringLiteral("科目代号"), code)) {
        Refuse(Text1[0], QStringLiteral("科目代号重复,请重新输入!"), vb::vbInformation);
        return;
    }
    const QString parent = Text1[2]->text();
    bool parentGone = false;
    try {
        // A child is stored only while its parent is: one deleted elsewhere takes no child,
        // nor does one ended there.
        std::optional<Db::Transaction> t;
        if (!parent.isEmpty()) {
            t.emplace();
            parentGone = !Db::Exists(QStringLiteral("select 1 from 财务科目 where 科目代号=?"), {parent});
            if (!parentGone)
                if (const QString lapsed = LapsedRowRefusal(QStringLiteral("财务科目"), {{QStringLiteral("上级科目代号"), parent}});
                    !lapsed.isEmpty()) {
                    t.reset();
                    Info(lapsed);
                    return;
                }
        }
        if (!parentGone)
            Db::Exec(QStringLiteral("insert into 财务科目 (科目代号, 科目名称, 上级科目代号, 预算, 非预算, 其他, 支出项, 费用类别,"
                                    " 备注, CzyDH, Updatedate) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {code, Text1[1]->text(), TextOrNull(parent), Check2->isChecked() ? 1 : 0, Check3->isChecked() ? 1 : 0,
                      Check6->isChecked() ? 1 : 0, Option1->isChecked() ? 1 : 0, Db::Null(), Text1_3->toPlainText(),
                      StampOperator(), StampText()});
        if (t)
            t->commit();
    } catch (const AppError& e) {
        // Another user stored the code after the check: the typed subject stays.
        if (!Db::IsDuplicateKey(e))
            throw;
        Refuse(Text1[0], QStringLiteral("科目代号重复,请重新输入!"), vb::vbInformation);
        return;
    }
    if (parentGone) {
        Info(QStringLiteral("上级科目代号为") + parent + QStringLiteral("的科目已被删除，没有新增!"));
        reloadChart();
        return;
    }
    TreeView1->Add(child ? SubjectTree::KeyOf(parent) : QString(), TreeView::tvwChild, SubjectTree::KeyOf(code),
                   CodeNameText(code, Text1[1]->text()), SubjectTree::Image(1));

    if (MsgBox(QStringLiteral("会计科目信息已经保存完毕,是否继续新增!"), vb::vbYesNo | vb::vbQuestion) == vb::vbYes) {
        Text1[0]->clear();
        Text1[1]->clear();
        if (Check1->isChecked()) {
            Text1[0]->setText(Text1[2]->text());
            Text1[0]->setCursorPosition(int(Text1[0]->text().size()));
        } else {
            Text1[2]->clear();
        }
        Text1_3->clear();
        comAdd->setText(QStringLiteral("取消"));
    } else {
        Check1->setChecked(false);
        setAttributes(true, false, false);
        comAdd->setText(QStringLiteral("一级新增"));
        comAdd->setEnabled(true);
        clearBoxes();
        unchoose();
    }
    Text1[0]->setFocus();
    refreshActive(code);
    // Not adding on: the new subject is the chosen one, shown as a click on its node shows it.
    if (comAdd->text() != QStringLiteral("取消"))
        if (Node* added = TreeView1->NodeByKey(SubjectTree::KeyOf(code))) {
            TreeView1->setSelectedItem(added);
            TreeView1_NodeClick();
        }
}

bool frm会计科目设置::categoryExists(const QString& name)
{
    return Db::Exists(QStringLiteral("Select * From 科目类别 Where 类别 =?"), {name});
}

void frm会计科目设置::editSubject()
{
    if (TreeView1->Count() == 0) {
        Info(QStringLiteral("无科目可以修改!"));
        return;
    }
    // Only a subject the boxes show (clicked in the tree) is edited.
    Node* node = Chosen(TreeView1);
    if (!node || shownCode_.isEmpty()) {
        Info(QStringLiteral("请先在科目列表中选择要修改的科目!"));
        return;
    }
    const QString code = SubjectTree::CodeOf(node);
    // The code carries the children's links: an edit never changes it.
    if (Text1[0]->text() != code || shownCode_ != code) {
        Info(QStringLiteral("科目代号不能修改，请在科目列表中重新选择科目!"));
        return;
    }
    const QString category = Text3[0]->text();
    if (!category.isEmpty() && !categoryExists(category)) {
        Info(QStringLiteral("对应费用类别“") + category + QStringLiteral("”尚未保存，请先保存该类别或取消新增!"));
        return;
    }
    Db::Transaction t;
    // A category or parent ended or deleted at another console since the boxes were filled;
    // the ones the subject holds already are kept.
    if (const QString lapsed = LapsedRowRefusal(
            QStringLiteral("财务科目"),
            {{QStringLiteral("上级科目代号"), TextOrNull(Text1[2]->text())}, {QStringLiteral("费用类别"), TextOrNull(category)}},
            QStringLiteral("科目代号"), code);
        !lapsed.isEmpty()) {
        Info(lapsed);
        return;
    }
    const int changed = Db::Exec(
        QStringLiteral("update 财务科目 set 科目代号=?, 科目名称=?, 上级科目代号=?, 预算=?, 非预算=?, 其他=?, 支出项=?,"
                       " 费用类别=?, 备注=?, CzyDH=?, Updatedate=? where 科目代号=?"),
        {Text1[0]->text(), Text1[1]->text(), TextOrNull(Text1[2]->text()), Check2->isChecked() ? 1 : 0,
         Check3->isChecked() ? 1 : 0, Check6->isChecked() ? 1 : 0, Option1->isChecked() ? 1 : 0, TextOrNull(category),
         Text1_3->toPlainText(), StampOperator(), StampText(), code});
    t.commit();
    if (changed == 0) {
        Info(QStringLiteral("科目代号为") + code + QStringLiteral("的科目已不存在，没有修改!"));
        reloadChart();
        return;
    }
    TreeView1->setNodeText(node, CodeNameText(Text1[0]->text(), Text1[1]->text()));
    shown.Shown();
    refreshActive(code);
}

void frm会计科目设置::comDel_Click()
{
    Node* node = Chosen(TreeView1);
    if (!node || shownCode_.isEmpty()) {
        Info(QStringLiteral("请先在科目列表中选择要删除的科目!"));
        return;
    }
    const QString code = SubjectTree::CodeOf(node);
    // Children are told in their own words: they are deleted first, here.
    auto refuseUsed = [&](const QStringList& used) {
        MsgBox(used.contains(QStringLiteral("下级科目"))
                   ? QStringLiteral("你所选择的科目有下级科目不能删除，请删除了全部下级科目后再删除")
                   : QStringLiteral("科目代号为") + code + QStringLiteral("的科目还在以下设置中使用，不能删除：\r\n") +
                         used.join(QStringLiteral("\r\n")),
               vb::vbExclamation);
    };
    if (node->childCount() > 0)
        return refuseUsed({QStringLiteral("下级科目")});
    if (const QStringList used = StillNamedIn(Record::Subject, code); !used.isEmpty())
        return refuseUsed(used);
    if (AskBeforeLoss(QStringLiteral("是否要删除  科目代号为= ") + code + QStringLiteral("的信息？"), vb::vbYesNo | vb::vbInformation) !=
        vb::vbYes)
        return;
    // A child or a use stored by another user since the question keeps the subject.
    const Outcome out = DeleteRecord(Record::Subject, {code},
                                     [&] { return Db::Exec(QStringLiteral("delete from 财务科目 where 科目代号=? "), {code}); });
    if (!out.places.isEmpty()) {
        refuseUsed(out.places);
        reloadChart();
        return;
    }
    const int deleted = out.rows;
    // The subject chosen next is the deleted one's neighbour, where the user was: the one
    // below it, else the one above, else its parent (never the chart's first subject).
    Node* parent = node->parent();
    const int at = parent ? parent->indexOfChild(node) : TreeView1->indexOfTopLevelItem(node);
    const auto sibling = [&](int i) -> Node* {
        if (i < 0)
            return nullptr;
        return parent ? (i < parent->childCount() ? parent->child(i) : nullptr)
                      : (i < TreeView1->topLevelItemCount() ? TreeView1->topLevelItem(i) : nullptr);
    };
    TreeView1->Remove(node);
    Node* next = sibling(at);
    if (!next)
        next = sibling(at - 1);
    if (!next)
        next = parent;
    // The deleted subject leaves the boxes; its neighbour is shown when it can be read, and
    // otherwise none is.
    shown.Clear();
    if (next) {
        try {
            shown.Keep([&] {
                TreeView1->setSelectedItem(next);
                TreeView1->scrollToItem(next);
                showSubject(SubjectTree::CodeOf(next));
            });
        } catch (const AppError&) {
        }
    }
    Info(deleted > 0 ? QStringLiteral("删除成功!") : QStringLiteral("该科目已被删除!"));
    refreshActive(code);
}

void frm会计科目设置::comClose_Click() { Unload(); }

// ---- The category panel ----

void frm会计科目设置::Command5_Click()
{
    const QPoint at = Text3[0]->mapTo(this, QPoint(0, 0));
    List1->move(at.x(), at.y() - List1->height());
    List1->setVisible(!List1->isVisible());
    List1->raise();
}

void frm会计科目设置::List1_DblClick()
{
    if (QListWidgetItem* item = List1->currentItem())
        Text3[0]->setText(item->text());
    List1->hide();
}

void frm会计科目设置::Command6_Click()
{
    if (activeStale_ && !TreeView2->isVisible())
        LoadActiveSubjectTree();
    const QPoint at = Text3[1]->mapTo(this, QPoint(0, 0));
    TreeView2->move(Frame2->x(), at.y() - TreeView2->height());
    TreeView2->setVisible(!TreeView2->isVisible());
    TreeView2->raise();
}

void frm会计科目设置::TreeView2_DblClick()
{
    if (Node* node = TreeView2->SelectedItem())
        Text3[1]->setText(TreeView::NodeText(node));
    TreeView2->hide();
}

void frm会计科目设置::Command3_Click()
{
    if (Command3->text() == QStringLiteral("新增类别")) {
        Command3->setText(QStringLiteral("取消新增"));
        Text3[0]->clear();
        List1->hide();
        TreeView2->hide();
        Text3[0]->setReadOnly(false);
    } else {
        Command3->setText(QStringLiteral("新增类别"));
        Text3[0]->setText(Text3Tag);
        Text3[0]->setReadOnly(true);
    }
}

void frm会计科目设置::Command4_Click()
{
    // A refused new name stays open for the keys that mend it.
    if (Command3->text() != QStringLiteral("取消新增"))
        Text3[0]->setReadOnly(true);
    Text3[1]->setReadOnly(true);
    if (Text3[0]->text().trimmed().isEmpty()) {
        Refuse(Text3[0], QStringLiteral("对应费用类别不能为空,请设置对应费用类别!"), vb::vbInformation, SystemTitle);
        return;
    }
    // A new name is the category's key: kept without the blanks around it. A listed name is
    // stored as it is.
    QString category = Text3[0]->text();
    if (Command3->text() == QStringLiteral("取消新增"))
        category = TrimName(category);
    const QString taxCode = CodeOf(Text3[1]->text().trimmed());
    const QVariant tax = taxCode.isEmpty() ? Db::Null() : QVariant(taxCode);
    const bool linkSubject = category != Text3Tag;
    // The subject is linked only while it exists; the check of a new name and its insert
    // run in one transaction, so two consoles never store one name twice.
    const QString subject = shownCode_;
    auto link = [&] {
        return !linkSubject ||
               Db::Exec(QStringLiteral("update 财务科目 set 费用类别=? Where 科目代号 =?"), {category, subject}) > 0;
    };
    if (Command3->text() == QStringLiteral("取消新增")) {
        bool taken = false, linked = false;
        try {
            Db::Transaction t;
            if (const QString lapsed = LapsedRowRefusal(QStringLiteral("科目类别"), {{QStringLiteral("税额科目"), tax}});
                !lapsed.isEmpty()) {
                Refuse(Text3[1], lapsed, vb::vbInformation, SystemTitle);
                return;
            }
            taken = KeyTaken(QStringLiteral("科目类别"), QStringLiteral("类别"), category);
            if (!taken) {
                Db::Exec(QStringLiteral("insert into 科目类别 (类别, 税额科目, 终止) values (?, ?, 0)"), {category, tax});
                linked = link();
                if (linked)
                    t.commit();
            }
        } catch (const AppError& e) {
            // Stored at another console after the check: the unique key refuses it.
            if (!Db::IsDuplicateKey(e))
                throw;
            taken = true;
        }
        if (taken) {
            Refuse(Text3[0], QStringLiteral("新增的费用类别名称已存在,请核对!"), vb::vbInformation, SystemTitle);
            return;
        }
        Command3->setText(QStringLiteral("新增类别"));
        Text3[0]->setReadOnly(true);
        Text3[0]->setText(category);
        if (!linked)
            return subjectGone(subject);
        LoadCategoryList();
        return;
    }
    bool found = false, linked = false;
    {
        Db::Transaction t;
        // A tax subject or a category ended or deleted at another console meanwhile; the
        // ones already stored stay.
        QString lapsed = LapsedRowRefusal(QStringLiteral("科目类别"), {{QStringLiteral("税额科目"), tax}}, QStringLiteral("类别"), category);
        if (lapsed.isEmpty() && linkSubject)
            lapsed = LapsedRowRefusal(QStringLiteral("财务科目"), {{QStringLiteral("费用类别"), category}}, QStringLiteral("科目代号"), subject);
        if (!lapsed.isEmpty()) {
            Refuse(Text3[0], lapsed, vb::vbInformation, SystemTitle);
            return;
        }
        found = Db::Exec(QStringLiteral("update 科目类别 set 税额科目=? Where 类别 =?"), {tax, category}) > 0;
        linked = found && link();
        if (linked)
            t.commit();
    }
    if (!found) {
        Info(QStringLiteral("费用类别“") + category + QStringLiteral("”已不存在,请核对!"), SystemTitle);
        LoadCategoryList();
        return;
    }
    if (!linked)
        return subjectGone(subject);
}

void frm会计科目设置::Command7_Click()
{
    if (Command3->text() == QStringLiteral("取消新增") || Text1[0]->text().isEmpty() || shownCode_.isEmpty())
        return;
    if (AskBeforeLoss(QStringLiteral("你确定要删除科目【") + Text1[1]->text() + QStringLiteral("】的对应费用类别吗?"),
               vb::vbYesNo | vb::vbExclamation, SystemTitle) != vb::vbYes)
        return;
    if (Db::Exec(QStringLiteral("update 财务科目 set 费用类别=Null Where 科目代号 =?"), {shownCode_}) == 0)
        return subjectGone(shownCode_);
    Text3[0]->clear();
    Text3Tag.clear();
    Text3[1]->clear();
}
