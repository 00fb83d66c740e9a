// A save that went through whose list cannot be read back (the server times out the read
// while the writes succeed): what the window shows stays true, and the commands that
// follow neither store a row twice nor take one off the list only.
#include "support/FailedRead.h"
#include "support/Gestures.h"

#include "platform/dialogs/Dialogs.h"

#include "common/frm文件类型的使用部门.h"
#include "contracts/frm合同事务处理人覆盖部门设置.h"
#include "contracts/frm合同会签路径覆盖范围设置.h"
#include "contracts/frm合同类型使用部门.h"

#include <functional>

using namespace testsupport;

namespace {

struct ScopeInstance {
    const char* name;
    std::function<DepartmentScopeWindow*()> make;
    QString table, ownerColumn, itemColumn, owner;
};

class ScopeReadBack : public FailedReadTest, public ::testing::WithParamInterface<ScopeInstance> {};

std::string ScopeName(const ::testing::TestParamInfo<ScopeInstance>& info)
{
    static const char* const names[] = {"File", "ContractType", "SignPath", "Handler"};
    return names[info.index];
}

}  // namespace

// The rows saved are not read back: none stays listed as unsaved, so a second 保存 adds
// nothing more.
TEST_P(ScopeReadBack, RowsSavedButNotReadBackAreNotSavedTwice)
{
    const ScopeInstance& p = GetParam();
    exec("delete from " + p.table);
    const auto stored = [&] {
        QStringList out;
        for (const Db::Row& r : rows(QString("select %1, %2 from %3 order by ID").arg(p.ownerColumn, p.itemColumn, p.table)))
            out << r.value(0).toString() + ":" + r.value(1).toString();
        return out;
    };
    DepartmentScopeWindow* w = p.make();
    w->setHeading("标题", p.owner);
    bool ran = false;
    modal->then([&](QWidget*) {
        ran = true;
        Click(w->Command1);
        Click(w->Command5);
        Node* n = w->TreeView1->NodeByKey("$12");
        ASSERT_NE(n, nullptr);
        ClickNode(w->TreeView1, n);
        Click(w->Label3[0]);
        ASSERT_EQ(w->MSFlexGrid1->TextMatrix(1, 1), "12 绿化保洁班");

        failing(" As 编号", [&] { Click(w->Command2); });
        EXPECT_EQ(stored(), QStringList{p.owner + ":12"});
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
        EXPECT_FALSE(w->Command3->isEnabled());
        Click(w->Command2);
        EXPECT_EQ(stored(), QStringList{p.owner + ":12"});
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
        // Read again, the list shows the row as stored.
        w->Reload();
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 2);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 1), "12 绿化保洁班");
    });
    ShowModal(w);
    QApplication::processEvents();
    EXPECT_TRUE(ran);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ScopeReadBack,
    ::testing::Values(
        ScopeInstance{"文件", [] { return new frm文件类型的使用部门; }, "文件使用部门设置", "文件编号", "部门", "XZ001"},
        ScopeInstance{"合同类型", [] { return new frm合同类型使用部门; }, "合同使用部门设置", "合同类型编号", "部门", "02"},
        ScopeInstance{"会签路径", [] { return new frm合同会签路径覆盖范围设置; }, "合同会签路径覆盖范围", "合同会签路径编号",
                      "部门编号", "01-0001"},
        ScopeInstance{"处理人", [] { return new frm合同事务处理人覆盖部门设置; }, "合同事务处理人覆盖部门", "处理人ID", "部门", "1"}),
    ScopeName);
