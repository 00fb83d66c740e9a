#include "support/Fixture.h"
#include "support/Gestures.h"

#include "contracts/frm合同事务处理人对应合同类型设置.h"
#include "contracts/frm合同事务处理人覆盖部门设置.h"
#include "contracts/frm合同会签路径覆盖范围设置.h"
#include "contracts/frm合同类型使用部门.h"
#include "platform/Dialogs.h"

#include <functional>

using namespace testsupport;

namespace {
// The contract windows that keep one owner's departments (or contract types).
struct Instance {
    const char* name;
    std::function<DepartmentScopeWindow*()> make;
    QString table, ownerColumn;
    QString owner;  // the owner key handed over
};

std::vector<Instance> Instances()
{
    return {
        {"合同类型的使用部门", [] { return new frm合同类型使用部门; }, "合同使用部门设置", "合同类型编号", "02"},
        {"合同会签路径覆盖范围", [] { return new frm合同会签路径覆盖范围设置; }, "合同会签路径覆盖范围", "合同会签路径编号", "01-0001"},
        {"合同事务处理人覆盖部门", [] { return new frm合同事务处理人覆盖部门设置; }, "合同事务处理人覆盖部门", "处理人ID", "1"},
        {"合同事务处理人对应合同类型", [] { return new frm合同事务处理人对应合同类型设置; }, "合同事务处理人合同类型授权", "处理人ID", "1"},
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
        bool ran = false;
        modal->then([&](QWidget*) {
            ran = true;
            Activate(w);
            body(w);
        });
        ShowModal(w);
        QApplication::processEvents();
        EXPECT_TRUE(ran);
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
        EXPECT_TRUE(w->MSFlexGrid1->TextMatrix(w->MSFlexGrid1->Rows() - 1, 1).isEmpty());
        Click(w->Command2);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    });
    EXPECT_EQ(count(GetParam().table), 0);
}

INSTANTIATE_TEST_SUITE_P(Instances, ContractScopes, ::testing::ValuesIn(Instances()),
                         [](const ::testing::TestParamInfo<Instance>& info) { return std::to_string(info.index); });
