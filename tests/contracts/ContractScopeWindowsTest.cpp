#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/InputMethod.h"
#include "support/Keyboard.h"
#include "support/OtherAdmin.h"

#include "contracts/frm合同事务处理人对应合同类型设置.h"
#include "contracts/frm合同事务处理人覆盖部门设置.h"
#include "contracts/frm合同会签路径覆盖范围设置.h"
#include "contracts/frm合同类型使用部门.h"
#include "platform/dialogs/Dialogs.h"

#include <functional>
#include <ostream>

using namespace testsupport;

namespace {
// The contract windows that keep one owner's departments (or contract types).
struct Instance {
    const char* name;
    std::function<DepartmentScopeWindow*()> make;
    QString table, ownerColumn;
    QString owner;         // the owner key handed over
    QString noChoice;      // what 确定 says with no node chosen
    QString removeOwner;   // another console removes or ends the owner
    QString ownerGone;     // what 保存 then says
    QString removeItem;    // another console deletes the picked item (parameter: its code)
};

// Tab from the focus until it reaches the control, as the user does.
bool TabTo(QWidget* target)
{
    for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
        PressKey(Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

void PrintTo(const Instance& i, std::ostream* os) { *os << i.name; }

std::vector<Instance> Instances()
{
    return {
        {"合同类型的使用部门", [] { return new frm合同类型使用部门; }, "合同使用部门设置", "合同类型编号", "02", "请选择部门",
         "delete from 合同类型 where 合同类型编号 = '02'", "该合同类型已被删除，未保存任何修改！",
         "delete from 职能部门New where 职能部门编号 = ?"},
        {"合同会签路径覆盖范围", [] { return new frm合同会签路径覆盖范围设置; }, "合同会签路径覆盖范围", "合同会签路径编号", "01-0001",
         "请选择部门", "update 合同会签路径设置 set 终止日期 = '2024-06-01 00:00:00' where 路径编号 = '01-0001'",
         "该会签路径已被删除或终止，未保存任何修改！", "delete from 职能部门New where 职能部门编号 = ?"},
        {"合同事务处理人覆盖部门", [] { return new frm合同事务处理人覆盖部门设置; }, "合同事务处理人覆盖部门", "处理人ID", "1",
         "请选择部门", "delete from 合同事务处理人 where ID = 1", "该合同事务处理人已被删除或终止，未保存任何修改！",
         "delete from 职能部门New where 职能部门编号 = ?"},
        {"合同事务处理人对应合同类型", [] { return new frm合同事务处理人对应合同类型设置; }, "合同事务处理人合同类型授权", "处理人ID", "1",
         "请选择合同类型", "update 合同事务处理人 set 终止日期 = '2024-06-01 00:00:00' where ID = 1",
         "该合同事务处理人已被删除或终止，未保存任何修改！", "delete from 合同类型 where 合同类型编号 = ?"},
    };
}

class ContractScopes : public DbTest, public ::testing::WithParamInterface<Instance> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        exec("delete from " + GetParam().table);
    }
    void inWindow(const std::function<void(DepartmentScopeWindow*)>& body)
    {
        DepartmentScopeWindow* w = GetParam().make();
        w->setHeading("标题", GetParam().owner);
        inModal<DepartmentScopeWindow>(w, [&](DepartmentScopeWindow* shown) {
            Activate(shown);
            body(shown);
        });
    }
    // 添加, then the first item of the picker: a department, or a type under its category.
    static QString pickFirst(DepartmentScopeWindow* w)
    {
        Click(w->Command1);
        Click(w->Command5);
        Node* item = w->TreeView1->topLevelItem(0);
        if (item->childCount() > 0 && !TreeView::Key(item).startsWith("$"))
            item = item->child(0);
        ClickNode(w->TreeView1, item);
        Click(w->Label3[0]);
        return w->MSFlexGrid1->TextMatrix(1, 1);
    }
};
}  // namespace

TEST_P(ContractScopes, FocusChoosesNothingSoTabThenTakeAndSaveStoreNothing)
{
    inWindow([&](DepartmentScopeWindow* w) {
        // Tab into the grid: no row is current, 删除 stays disabled.
        w->Command4->setFocus(Qt::TabFocusReason);
        w->MSFlexGrid1->setFocus(Qt::TabFocusReason);
        EXPECT_LT(w->MSFlexGrid1->currentRow(), 1);
        EXPECT_FALSE(w->Command3->isEnabled());
        // 添加, the picker, Tab into the tree: no node is chosen, so 确定 takes none.
        Click(w->Command1);
        Click(w->Command5);
        ASSERT_TRUE(w->TreeView1->isVisible());
        w->Command1->setFocus(Qt::TabFocusReason);
        w->TreeView1->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w->TreeView1->currentItem(), nullptr);
        Click(w->Label3[0]);
        EXPECT_EQ(msgs->texts(), QStringList({GetParam().noChoice}));
        EXPECT_TRUE(w->MSFlexGrid1->TextMatrix(w->MSFlexGrid1->Rows() - 1, 1).isEmpty());
        Click(w->Label3[1]);
        Click(w->Command2);
        EXPECT_EQ(msgs->shown().size(), 1) << msgs->last().toStdString();
    });
    EXPECT_EQ(count(GetParam().table), 0);
}

TEST_P(ContractScopes, APickedItemDeletedElsewhereIsNotStored)
{
    inWindow([&](DepartmentScopeWindow* w) {
        const QString picked = pickFirst(w);
        ASSERT_FALSE(picked.isEmpty());
        OtherAdmin other(dbPath());
        EXPECT_EQ(other.exec(GetParam().removeItem, {picked.section(' ', 0, 0)}), 1);
        Click(w->Command2);
        const bool types = GetParam().noChoice == "请选择合同类型";
        EXPECT_EQ(msgs->texts(), QStringList({(types ? "“" : "部门“") + picked + "”已被删除，未保存任何修改！"}));
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 1), picked);
    });
    EXPECT_EQ(count(GetParam().table), 0);
}

TEST_P(ContractScopes, RowsAreSavedOnlyWhileTheOwnerIsStillThere)
{
    inWindow([&](DepartmentScopeWindow* w) {
        const QString picked = pickFirst(w);
        ASSERT_FALSE(picked.isEmpty());
        OtherAdmin other(dbPath());
        other.exec(GetParam().removeOwner);
        Click(w->Command2);
        EXPECT_EQ(msgs->texts(), QStringList({GetParam().ownerGone}));
        // What the user picked stays in the list.
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 1), picked);
    });
    EXPECT_EQ(count(GetParam().table), 0);
}

// The keys go on where the user is: a save by Space leaves the saved row chosen and the keys
// in the list; a delete by Space leaves them in the list the row left, where the next Enter
// or Space deletes nothing more and closes nothing.
TEST_P(ContractScopes, AfterASaveOrADeleteByKeysTheKeysAreInTheList)
{
    inWindow([&](DepartmentScopeWindow* w) {
        const QString picked = pickFirst(w);
        ASSERT_FALSE(picked.isEmpty());
        ASSERT_TRUE(TabTo(w->Command2));
        PressKey(Qt::Key_Space);
        ASSERT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), w->MSFlexGrid1) << ControlName(QApplication::focusWidget()).toStdString();
        EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), 1);
        EXPECT_TRUE(w->Command3->isEnabled());
        ASSERT_EQ(count(GetParam().table), 1);

        ASSERT_TRUE(TabTo(w->Command3));
        PressKey(Qt::Key_Space);  // yes
        EXPECT_EQ(count(GetParam().table), 0);
        EXPECT_EQ(QApplication::focusWidget(), w->MSFlexGrid1) << ControlName(QApplication::focusWidget()).toStdString();
        PressKey(Qt::Key_Return);
        PressKey(Qt::Key_Space);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(msgs->shown().size(), 1) << msgs->texts().join(" | ").toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(Instances, ContractScopes, ::testing::ValuesIn(Instances()),
                         [](const ::testing::TestParamInfo<Instance>& info) { return std::to_string(info.index); });

namespace {
class ContractTypesOfAHandler : public DbTest {};
}  // namespace

// The captions over the tree of contract types are Tab stops in the order they stand, after
// which the tree comes again; Space or Enter on a whole-category caption fills the list as a
// click does, and the keys go on in the list.
TEST_F(ContractTypesOfAHandler, TheWholeCategoryCaptionsWorkByKeys)
{
    loadDemo();
    exec("delete from 合同事务处理人合同类型授权");
    auto* w = new frm合同事务处理人对应合同类型设置;
    w->setHeading("标题", "1");
    inModal<DepartmentScopeWindow>(w, [&](DepartmentScopeWindow* shown) {
        Activate(shown);
        ASSERT_TRUE(TabTo(w->Command1));
        PressKey(Qt::Key_Space);
        ASSERT_TRUE(TabTo(w->Command5));
        PressKey(Qt::Key_Space);
        ASSERT_EQ(QApplication::focusWidget(), w->TreeView1);
        QStringList order;
        for (int i = 0; i < 6; ++i) {
            PressKey(Qt::Key_Tab);
            order << ControlName(QApplication::focusWidget());
        }
        EXPECT_EQ(order, QStringList({"Label3(0)", "Label3(1)", "Label3(2)", "Label3(3)", "Label3(4)", "TreeView1"}));
        struct Case {
            int label;
            Qt::Key key;
            QStringList rows;
        };
        const Case cases[] = {
            {2, Qt::Key_Space, {"01 设备维保合同", "02 保洁外包合同"}},
            {3, Qt::Key_Return, {"01 设备维保合同", "02 保洁外包合同", "03 商铺租赁合同", "04 停车场经营合同"}},
            {4, Qt::Key_Space, {"01 设备维保合同", "02 保洁外包合同", "03 商铺租赁合同", "04 停车场经营合同", "05 合作框架协议"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            if (!w->TreeView1->isVisible()) {
                ASSERT_TRUE(TabTo(w->Command1));
                PressKey(Qt::Key_Space);
                ASSERT_TRUE(TabTo(w->Command5));
                PressKey(Qt::Key_Space);
            }
            ASSERT_TRUE(TabTo(w->Label3[c.label]));
            PressKey(c.key);
            EXPECT_FALSE(w->TreeView1->isVisible());
            EXPECT_EQ(GridColumn(w->MSFlexGrid1, 1), c.rows);
            EXPECT_EQ(QApplication::focusWidget(), w->MSFlexGrid1) << ControlName(QApplication::focusWidget()).toStdString();
        }
        ASSERT_TRUE(TabTo(w->Command2));
        PressKey(Qt::Key_Space);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    });
    QStringList stored;
    for (const Db::Row& r : rows("select 合同类型 from 合同事务处理人合同类型授权 where 处理人ID = 1 order by 合同类型"))
        stored << r.value(0).toString();
    EXPECT_EQ(stored, QStringList({"01", "02", "03", "04", "05"}));
}
