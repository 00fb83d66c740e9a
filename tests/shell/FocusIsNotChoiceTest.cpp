// Moving never chooses: coming into a list or tree by Tab makes nothing current, so a
// command after it finds nothing chosen and writes nothing; in a drop-down picker the
// arrow keys move the highlight only, Enter takes, Esc closes and keeps what was there.
#include "support/DemoFixture.h"
#include "support/Gestures.h"

#include "accounting/frm收费方式设置.h"
#include "common/frm文件类型的使用部门.h"
#include "contracts/frm合同事务处理人覆盖部门设置.h"
#include "contracts/frm合同事务处理人设置.h"
#include "contracts/frm合同会签路径覆盖范围设置.h"
#include "contracts/frm合同类型使用部门.h"
#include "documents/frm印章设置.h"
#include "documents/frm用印设置.h"
#include "workflows/frm奖金类审批流程设置.h"
#include "workflows/frm报销审批路径设置.h"
#include "workflows/frm签报流程设置.h"

#include <QAbstractItemView>

using namespace testsupport;

namespace {

// Comes into the view as a user does: from the control before it, by Tab.
void TabInto(QAbstractItemView* view)
{
    ASSERT_TRUE(view->isVisible());
    QWidget* before = view->previousInFocusChain();
    while (before != view && !(before->isVisible() && before->isEnabled() && (before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    ASSERT_NE(before, view);
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(view->hasFocus()) << "focus on " << QApplication::focusWidget()->objectName().toStdString();
}

void Key(QWidget* w, Qt::Key k) { QTest::keyClick(w, k); }

struct ListCase {
    const char* name;
    // Opens the window and brings it to where the view is shown.
    std::function<Form*()> open;
    std::function<QAbstractItemView*(Form*)> view;
    // The command pressed after coming into the view.
    std::function<void(Form*)> command;
    // What is stored (and shown) that the command must leave as it was.
    std::function<QString(Form*)> state;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

QString Stored(const QString& sql)
{
    QStringList out;
    for (const Db::Row& r : Db::Query(sql)) {
        QStringList cells;
        for (int i = 0; i < r.count(); ++i)
            cells << r.value(i).toString();
        out << cells.join(',');
    }
    return out.join(';');
}

frm签报流程设置* SignoffFlow()
{
    auto* w = OpenWindow<frm签报流程设置>();
    const int i = w->Combo1->findText("减免签报");
    w->Combo1->setCurrentIndex(i);
    emit w->Combo1->activated(i);
    for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
        if (w->MSFlexGrid1->TextMatrix(r, 1).startsWith("QB001 "))
            ClickCell(w->MSFlexGrid1, r, 1);
    EXPECT_TRUE(w->Frame2->isEnabled());
    w->TreeView1->expandAll();
    ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$3"));
    return w;
}
const QString kSignoffSteps = "select ID, 岗位编号, 顺序 from 签报流程设置 order by ID";

// A department scope window for the owner, shown, with a new row and its picker open.
template <class W>
Form* ScopeWindow(const QString& owner)
{
    auto* w = new W;
    w->setHeading("标题", owner);
    Activate(w);
    Click(w->Command1);
    Click(w->Command5);
    return w;
}
template <class W>
ListCase Scope(const char* name, const QString& owner, const QString& table)
{
    return {name, [owner] { return ScopeWindow<W>(owner); },
            [](Form* f) { return static_cast<W*>(f)->TreeView1; },
            [](Form* f) {
                auto* w = static_cast<W*>(f);
                Click(w->Label3[0]);  // 确定
                Click(w->Command2);   // 保存
            },
            [table](Form*) { return Stored("select * from " + table + " order by ID"); }};
}

frm印章设置* SealRegister(bool query)
{
    auto* w = OpenWindow<frm印章设置>();
    if (!query)
        Click(w->Command5);  // 新增: the seal's department may be chosen
    Click(query ? w->Command9 : w->Command1);
    return w;
}

const ListCase kLists[] = {
    {"签报流程设置 step list, ←", [] { return SignoffFlow(); },
     [](Form* f) { return static_cast<frm签报流程设置*>(f)->List2; },
     [](Form* f) { Click(static_cast<frm签报流程设置*>(f)->Command2); },
     [](Form*) { return Stored(kSignoffSteps); }},
    {"签报流程设置 step list, ↓ then OK", [] { return SignoffFlow(); },
     [](Form* f) { return static_cast<frm签报流程设置*>(f)->List2; },
     [](Form* f) {
         auto* w = static_cast<frm签报流程设置*>(f);
         Click(w->Command4);
         Click(w->Command10);
     },
     [](Form* f) {
         return Stored(kSignoffSteps) + "|" + ListTexts(static_cast<frm签报流程设置*>(f)->List2).join(',');
     }},
    {"签报流程设置 post list, →", [] { return SignoffFlow(); },
     [](Form* f) { return static_cast<frm签报流程设置*>(f)->List1; },
     [](Form* f) { Click(static_cast<frm签报流程设置*>(f)->Command1); },
     [](Form*) { return Stored(kSignoffSteps); }},
    {"印章设置 管理部门 picker, 确定", [] { return SealRegister(false); },
     [](Form* f) { return static_cast<frm印章设置*>(f)->TreeView1; },
     [](Form* f) { Click(static_cast<frm印章设置*>(f)->Command10); },
     [](Form* f) {
         auto* w = static_cast<frm印章设置*>(f);
         return w->Text5->text() + "|" + w->Text10->text() + "|" + QString::number(w->List1->count());
     }},
    {"印章设置 query's department picker, 确定", [] { return SealRegister(true); },
     [](Form* f) { return static_cast<frm印章设置*>(f)->TreeView1; },
     [](Form* f) { Click(static_cast<frm印章设置*>(f)->Command10); },
     [](Form* f) {
         auto* w = static_cast<frm印章设置*>(f);
         return w->Text5->text() + "|" + w->Text10->text();
     }},
    Scope<frm合同类型使用部门>("合同类型的使用部门, 确定 and 保存", "02", "合同使用部门设置"),
    Scope<frm合同事务处理人覆盖部门设置>("合同事务处理人覆盖部门设置, 确定 and 保存", "7", "合同事务处理人覆盖部门"),
    Scope<frm文件类型的使用部门>("文件类型的使用部门, 确定 and 保存", "WJ01", "文件使用部门设置"),
    Scope<frm合同会签路径覆盖范围设置>("合同会签路径覆盖范围设置, 确定 and 保存", "LJ01", "合同会签路径覆盖范围"),
    {"用印设置 seal list, 确定",
     [] {
         auto* w = new frm用印设置;
         w->setRecord("HT001", false);
         Activate(w);
         return w;
     },
     [](Form* f) { return static_cast<frm用印设置*>(f)->List1; },
     [](Form* f) { Click(static_cast<frm用印设置*>(f)->Command1); },
     [](Form* f) {
         return static_cast<frm用印设置*>(f)->Text1->text() + "|" +
                Stored("select 印章名称 from XZ文件名称 where 文件编号 = 'HT001'");
     }},
};

class FocusIsNotChoice : public DemoTest, public ::testing::WithParamInterface<ListCase> {};

}  // namespace

// Tab into the view, then the command: nothing was chosen, so nothing is written and
// the boxes keep what they showed.
TEST_P(FocusIsNotChoice, TabIntoTheViewChoosesNothingForTheNextCommand)
{
    const ListCase& c = GetParam();
    Form* w = c.open();
    QAbstractItemView* view = c.view(w);
    const QString before = c.state(w);
    // A list may open on the value its record holds (用印设置's seal): Tab moves nothing.
    const QPersistentModelIndex current = view->currentIndex();
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    EXPECT_TRUE(!current.isValid() || view->selectionModel()->isSelected(current));
    TabInto(view);
    EXPECT_EQ(QModelIndex(current), view->currentIndex());
    EXPECT_EQ(view->selectionModel()->selectedIndexes(), selected);
    c.command(w);
    EXPECT_EQ(c.state(w).toStdString(), before.toStdString());
    w->Unload();
}

INSTANTIATE_TEST_SUITE_P(ListsAndTrees, FocusIsNotChoice, ::testing::ValuesIn(kLists));

namespace {

struct PickerCase {
    const char* name;
    // Opens the window where the picker's button may be pressed.
    std::function<Form*()> open;
    std::function<QAbstractButton*(Form*)> button;
    std::function<QAbstractItemView*(Form*)> picker;
    // What the window shows that only a taken node may change.
    std::function<QString(Form*)> shown;
    // After Enter on the node reached by ↓ ↓: shown() is this node's text.
    bool enterTakesTheNode;
};

void PrintTo(const PickerCase& c, std::ostream* os) { *os << c.name; }

const PickerCase kPickers[] = {
    {"收费方式设置 对应科目",
     [] {
         auto* w = OpenWindow<frm收费方式设置>();
         ClickCell(w->MSFlexGrid2, GridRowOf(w->MSFlexGrid2, 1, "POS刷卡"), 1);
         return w;
     },
     [](Form* f) { return static_cast<frm收费方式设置*>(f)->Command4; },
     [](Form* f) { return static_cast<frm收费方式设置*>(f)->TreeView1; },
     [](Form* f) { return static_cast<frm收费方式设置*>(f)->Text1[2]->text(); }, true},
    {"报销审批路径设置 step department", [] { return OpenWindow<frm报销审批路径设置>(); },
     [](Form* f) { return static_cast<frm报销审批路径设置*>(f)->Command1; },
     [](Form* f) { return static_cast<frm报销审批路径设置*>(f)->TreeView1; },
     [](Form* f) { return static_cast<frm报销审批路径设置*>(f)->Text2->text(); }, true},
    {"奖金类审批流程设置 department",
     [] {
         auto* w = OpenWindow<frm奖金类审批流程设置>();
         ClickCell(w->MSFlexGrid1, 1, 1);
         return w;
     },
     [](Form* f) { return static_cast<frm奖金类审批流程设置*>(f)->Command11[0]; },
     [](Form* f) { return static_cast<frm奖金类审批流程设置*>(f)->TreeView1; },
     [](Form* f) {
         auto* w = static_cast<frm奖金类审批流程设置*>(f);
         return w->Text1[0]->text() + "|row " + QString::number(HighlightedRow(w->MSFlexGrid1));
     },
     false},
    {"合同事务处理人设置 post",
     [] {
         auto* w = OpenWindow<frm合同事务处理人设置>();
         ClickCell(w->MSFlexGrid1, 1, 1);
         return w;
     },
     [](Form* f) { return static_cast<frm合同事务处理人设置*>(f)->Command1; },
     [](Form* f) { return static_cast<frm合同事务处理人设置*>(f)->TreeView1; },
     [](Form* f) {
         auto* w = static_cast<frm合同事务处理人设置*>(f);
         QStringList cells;
         for (int c = 0; c < w->MSFlexGrid1->Cols(); ++c)
             cells << w->MSFlexGrid1->TextMatrix(1, c);
         return cells.join('|');
     },
     false},
};

class DropDownPicker : public DemoTest, public ::testing::WithParamInterface<PickerCase> {};

}  // namespace

// ↓ ↓ ↓ move the highlight and take nothing; Esc closes and keeps what was there, the
// focus back on the button; ↓ ↓ Enter takes the highlighted node.
TEST_P(DropDownPicker, ArrowsMoveTheHighlightEnterTakesEscKeeps)
{
    const PickerCase& c = GetParam();
    Form* w = c.open();
    QAbstractButton* button = c.button(w);
    auto* tree = static_cast<TreeView*>(c.picker(w));
    const QString before = c.shown(w);

    button->setFocus(Qt::TabFocusReason);
    Click(button);
    ASSERT_TRUE(tree->isVisible());
    EXPECT_TRUE(tree->hasFocus());
    for (int i = 0; i < 3; ++i)
        Key(tree, Qt::Key_Down);
    EXPECT_TRUE(tree->isVisible());
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_TRUE(tree->currentItem()->isSelected());  // the highlight is where the keys went
    EXPECT_EQ(c.shown(w).toStdString(), before.toStdString());

    Key(tree, Qt::Key_Escape);
    EXPECT_FALSE(tree->isVisible());
    EXPECT_TRUE(button->hasFocus());
    EXPECT_EQ(c.shown(w).toStdString(), before.toStdString());

    if (!c.enterTakesTheNode) {
        w->Unload();
        return;
    }
    Click(button);
    ASSERT_TRUE(tree->isVisible());
    tree->setCurrentItem(nullptr);
    Key(tree, Qt::Key_Down);
    Key(tree, Qt::Key_Down);
    const QString reached = TreeView::NodeText(tree->currentItem());
    Key(tree, Qt::Key_Return);
    EXPECT_FALSE(tree->isVisible());
    EXPECT_EQ(c.shown(w), reached);
    w->Unload();
}

INSTANTIATE_TEST_SUITE_P(Trees, DropDownPicker, ::testing::ValuesIn(kPickers));

// The post picker of 合同事务处理人设置: Enter on a department lists its posts and keeps
// the tree open; Enter on a post writes it into the row, as a click on it does.
TEST_F(DemoTest, HandlerPickerTakesAPostOnlyOnEnter)
{
    auto* w = OpenWindow<frm合同事务处理人设置>();
    ClickCell(w->MSFlexGrid1, 1, 1);
    Click(w->Command1);
    TreeView* tree = w->TreeView1;
    Node* finance = tree->NodeByKey("$3");
    ASSERT_NE(finance, nullptr);
    tree->setSelectedItem(finance);
    Key(tree, Qt::Key_Return);
    ASSERT_TRUE(tree->isVisible());
    ASSERT_GT(finance->childCount(), 0);
    // Down to the department's first post, past its sub-departments.
    for (int i = 0; i < 20 && !TreeView::Key(tree->currentItem()).startsWith("*G*"); ++i)
        Key(tree, Qt::Key_Down);
    ASSERT_TRUE(TreeView::Key(tree->currentItem()).startsWith("*G*"));
    ASSERT_EQ(tree->currentItem()->parent(), finance);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_NE(w->MSFlexGrid1->TextMatrix(1, 1), finance->text(0));
    Key(tree, Qt::Key_Return);
    EXPECT_FALSE(tree->isVisible());
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 1), finance->text(0));
}
