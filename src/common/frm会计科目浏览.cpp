#include "common/frm会计科目浏览.h"

#include "common/CodeNameText.h"
#include "common/SubjectTree.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/DropDown.h"
#include "platform/core/Errors.h"
#include "platform/dialogs/Messages.h"
#include "platform/widgets/Twips.h"
#include "shell/ModuleProcedures.h"
#include "shell/WindowHost.h"

#include <QEvent>
#include <QPalette>
#include <QShortcut>

namespace {
// The node the user chose: a current node that is not selected (the view makes its
// first node current when it gets the focus) counts as none.
Node* Chosen(const TreeView* tree)
{
    Node* n = tree->SelectedItem();
    return n && n->isSelected() ? n : nullptr;
}

using twips::Placed;

constexpr Qt::WindowFlags PickerFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

bool GuardPicker(const std::function<void()>& body) { return Guard(body, ErrorWording::TextOnly); }
}  // namespace

const QString frm会计科目浏览::InvoiceConversion = QStringLiteral("会计科目转换");
const QString frm会计科目浏览::PeriodNature = QStringLiteral("年月性质");
const QString frm会计科目浏览::ContractType = QStringLiteral("合同类型设置");
const QString frm会计科目浏览::CategorySubjects = QStringLiteral("科目类别设置");
const QString frm会计科目浏览::CategoryTax = QStringLiteral("科目类别设置(税额)");
const QString frm会计科目浏览::CallerGone = QStringLiteral("选择科目的窗口已经关闭，所选科目没有带回。");

const QStringList& frm会计科目浏览::Modes()
{
    static const QStringList modes = {InvoiceConversion, PeriodNature, ContractType, CategorySubjects, CategoryTax};
    return modes;
}

frm会计科目浏览::frm会计科目浏览()
{
    setObjectName(ClassName());
    setCaption(QStringLiteral("会计科目浏览"));
    setWindowFlags(PickerFlags);
    setTwipsSize(4860, 6600);  // the boxes and buttons inside the frame
    setFixedBorder();
    setFixedSize(size());
    // Its callers are child windows: a switch of user closes it with them.
    setProperty("closesWithChildWindows", true);

    TreeView1 = Placed(new TreeView(this), "TreeView1", 120, 120, 4500, 4560);
    Label1[0] = Placed(new QLabel(QStringLiteral("代码"), this), "Label1(0)", 120, 4815, 600, 255);
    Text1[0] = Placed(new QLineEdit(this), "Text1(0)", 780, 4770, 3840, 330);
    Label1[1] = Placed(new QLabel(QStringLiteral("名称"), this), "Label1(1)", 120, 5235, 600, 255);
    Text1[1] = Placed(new QLineEdit(this), "Text1(1)", 780, 5190, 3840, 330);
    for (QLineEdit* box : Text1) {
        box->setReadOnly(true);
        QPalette grey = box->palette();
        grey.setColor(QPalette::Base, palette().color(QPalette::Window));
        box->setPalette(grey);
    }
    Command1 = Placed(new QPushButton(QStringLiteral("选择"), this), "Command1", 2280, 5700, 1095, 375);
    Command2 = Placed(new QPushButton(QStringLiteral("取消"), this), "Command2", 3525, 5700, 1095, 375);

    connect(TreeView1, &TreeView::NodeClick, this, [this](Node* n) { GuardPicker([&] { TreeView1_NodeClick(n); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { GuardPicker([&] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Guard([&] { Command2_Click(); }, ErrorWording::TextOnly); });
    // Enter on the highlighted subject takes it, as 选择 does.
    OnTakeKey(TreeView1, [this] { Command1->click(); });
    // Esc is 取消, whether the picker was opened modally or not.
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(cancel, &QShortcut::activated, this, [this] { Guard([&] { Command2_Click(); }, ErrorWording::TextOnly); });
}

frm会计科目浏览* frm会计科目浏览::Instance()
{
    return dynamic_cast<frm会计科目浏览*>(OpenInstance(ClassName()));
}

frm会计科目浏览* frm会计科目浏览::Open()
{
    auto* picker = static_cast<frm会计科目浏览*>(InstanceOf(ClassName(), [] { return new frm会计科目浏览; }));
    picker->Load();
    return picker;
}

void frm会计科目浏览::SetCaller(const QString& mode, QObject* caller, Handover handover)
{
    Tag = mode;
    receivers_.insert(mode, Receiver{caller, std::move(handover)});
}

void frm会计科目浏览::PreFill(const QString& subjectText)
{
    // A name may hold blanks: all that follows the code is the name.
    Text1[0]->setText(CodeOf(subjectText));
    Text1[1]->setText(NameOf(subjectText));
    // A picker open already highlights the caller's subject now, as a new one does when
    // it is first shown: never another caller's choice beside these boxes.
    if (isLoaded() && isVisible())
        GuardPicker([&] { highlightBoxCode(); });
}

void frm会计科目浏览::highlightBoxCode()
{
    const QString code = Text1[0]->text();
    Node* n = code.isEmpty() ? nullptr : SubjectTree::NodeOfCode(TreeView1, code);
    if (!n) {
        TreeView1->clearSelection();
        TreeView1->setCurrentItem(nullptr);
        return;
    }
    for (Node* up = n->parent(); up; up = up->parent())
        TreeView1->ExpandNode(up);
    TreeView1->setSelectedItem(n);
    TreeView1->scrollToItem(n);
}

void frm会计科目浏览::ShowModally()
{
    // A picker open without blocking for another caller becomes this caller's modal one.
    if (isVisible())
        hide();
    ShowModal(this);
}

void frm会计科目浏览::ShowModeless()
{
    if (windowModality() != Qt::NonModal && !isVisible())
        setWindowModality(Qt::NonModal);
    ShowForm(ClassName(), Placement::Separate, [this] { return this; });
}

void frm会计科目浏览::Form_Load()
{
    GuardPicker([&] {
        firstActivation_ = true;
        CenterInMdi(this);
        SubjectTree::LoadSubjectTree(TreeView1);
    });
}

void frm会计科目浏览::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    Form_Activate();
}

bool frm会计科目浏览::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return Form::event(e);
}

void frm会计科目浏览::Form_Activate()
{
    if (!firstActivation_ || !isLoaded())
        return;
    firstActivation_ = false;
    GuardPicker([&] {
        if (!Text1[0]->text().isEmpty())
            highlightBoxCode();
    });
}

void frm会计科目浏览::fillBoxes(const Node* node)
{
    if (!Chosen(TreeView1) || !node)
        return;
    // The stored code (the node's key) and the whole name after it, blanks and all.
    const QString code = SubjectTree::CodeOf(node);
    const QString text = TreeView::NodeText(node);
    Text1[0]->setText(code);
    Text1[1]->setText(text.startsWith(code + QLatin1Char(' ')) ? text.mid(code.size() + 1) : NameOf(text));
}

// Only choosing a node changes the choice; opening one by its arrow does not.
void frm会计科目浏览::TreeView1_NodeClick(Node* node) { fillBoxes(node); }

void frm会计科目浏览::Command1_Click()
{
    if (!Chosen(TreeView1))
        return;
    const QString code = Text1[0]->text();
    const QString name = Text1[1]->text();
    for (const QString& mode : Modes()) {
        if (Tag != mode)
            continue;
        const Receiver receiver = receivers_.value(mode);
        if (receiver.caller.isNull() || !receiver.handover) {
            MsgBox(CallerGone, vb::vbInformation, QStringLiteral("系统提示"));
            break;
        }
        receiver.handover(code, name);
        break;
    }
    Tag.clear();
    Unload();
}

void frm会计科目浏览::Command2_Click() { Unload(); }
