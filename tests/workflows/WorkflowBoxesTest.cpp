// Every box of the approval workflow windows that feeds a text column takes no more
// than the column holds.
#include "support/ColumnBoxes.h"
#include "support/Fixture.h"

#include "workflows/frm报销审批路径设置.h"
#include "workflows/frm签报流程设置.h"

using namespace testsupport;

namespace {

class WorkflowBoxes : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
};

TEST_F(WorkflowBoxes, EveryBoxHoldsNoMoreThanItsColumn)
{
    // The reimbursement paths: a new path, so the code box takes typing; the steps of the
    // first path.
    auto* bx = OpenWindow<frm报销审批路径设置>();
    Click(bx->comAdd);
    ExpectBoxHoldsColumn(bx->Text1[0], "报销审批路径设置", "审批路径代号");
    ExpectBoxHoldsColumn(bx->Text1[1], "报销审批路径设置", "审批路径名称");
    ExpectBoxHoldsColumn(bx->Text1_4, "报销审批路径设置", "备注");
    ExpectBoxHoldsColumn(bx->Text4, "报销审批路径设置", "层次");
    Click(bx->comAdd);
    ASSERT_TRUE(bx->Frame2->isEnabled());
    ExpectBoxHoldsColumn(bx->Text3, "报销审批路径", "层次");

    // The sign-off flows: a new flow of a type.
    auto* qb = OpenWindow<frm签报流程设置>();
    const int i = qb->Combo1->findText("减免签报");
    qb->Combo1->setCurrentIndex(i);
    emit qb->Combo1->activated(i);
    Click(qb->Command7);
    ExpectBoxHoldsColumn(qb->Text1, "签报流程", "流程代号");
    ExpectBoxHoldsColumn(qb->Text2, "签报流程", "流程名称");
}

}  // namespace
