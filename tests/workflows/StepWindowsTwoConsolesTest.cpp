// The three approval step windows with another administrator at another console: the
// same cases, one table of windows each.
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/Keyboard.h"
#include "support/OtherAdmin.h"

#include "workflows/frm奖金类审批流程设置.h"
#include "workflows/frm报销审批路径设置.h"
#include "workflows/frm签报流程设置.h"

#include <functional>

using namespace testsupport;

namespace {

// One step window, opened on the demo company with the second step of its first
// flow (or path) chosen.
struct StepWindow {
    const char* name;
    std::function<void()> open;
    std::function<void()> pressDelete;       // answered Yes where it asks
    QString stepsOfFlow;                     // condition on the steps table
    QString table;
    QString deleteChosenElsewhere;           // another console deletes the chosen step
    QStringList goneAfterDelete;             // what the window says then
    QString deleteFlowElsewhere;             // another console deletes the flow and its steps
    std::function<void()> addStep;           // starts, fills and saves a new step
    QString flowGone;
};

class StepWindowsTwoConsoles : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }

    // 报销审批路径设置 with a new step of department 3's 会计 entered.
    void NewReimbursementStepOfTheAccountant()
    {
        bx = OpenWindow<frm报销审批路径设置>();
        ClickCell(bx->MSFlexGrid1, 1, 1);
        Click(bx->comSAdd);
        Click(bx->Command1);
        emit bx->TreeView1->NodeClick(bx->TreeView1->NodeByKey("$3"));
        bx->cobGW->setCurrentIndex(bx->cobGW->findText("32 会计[李娜]"));
    }
    // 报销审批路径设置 with its second step shown and its name changed.
    void ReimbursementStepShownRetyped()
    {
        bx = OpenWindow<frm报销审批路径设置>();
        ClickCell(bx->MSFlexGrid1, 1, 1);
        ClickCell(bx->MSFlexGrid2, 2, 1);
        Type(bx->Text3, "改");
    }
    // 奖金类审批流程设置 with a new step of department 3's 会计 typed.
    void NewBonusStepOfTheAccountant()
    {
        jl = OpenWindow<frm奖金类审批流程设置>();
        ClickCell(jl->MSFlexGrid1, 1, 2);
        Click(jl->Command6);
        Type(jl->Text1[0], "3 财务部");
        Type(jl->Text1[1], "32 会计[李娜]");
    }
    // The rows of a flow's steps, each as its cells joined.
    QStringList storedSteps(const QString& table, const QString& stepsOfFlow)
    {
        QStringList out;
        for (const Db::Row& r : rows("select * from " + table + " where " + stepsOfFlow + " order by ID")) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i)
                cells << r.text(i);
            out << cells.join('|');
        }
        return out;
    }

    QVector<StepWindow> windows()
    {
        return {
            {"报销审批路径设置",
             [this] {
                 bx = OpenWindow<frm报销审批路径设置>();
                 ClickCell(bx->MSFlexGrid1, 1, 1);
                 ClickCell(bx->MSFlexGrid2, 2, 1);
                 ASSERT_EQ(bx->cobGW->currentText(), "31 财务部经理[陈静]");
             },
             [this] { Click(bx->comSDel); },
             "报销审批ID = 2", "报销审批路径",
             "delete from 报销审批路径 where 报销审批ID = 2 and 岗位代号 = '31'",
             {"是否要删除  环节=2的信息？", "该审批环节已被删除!"},
             "delete from 报销审批路径 where 报销审批ID = 2; delete from 报销审批路径设置 where ID = 2",
             [this] {
                 Click(bx->comSAdd);
                 Click(bx->Command1);
                 emit bx->TreeView1->NodeClick(bx->TreeView1->NodeByKey("$1"));
                 Click(bx->comSSave);
             },
             "该审批路径已被删除!"},
            {"签报流程设置",
             [this] {
                 OpenReliefFlow();
                 qb->List2->setCurrentRow(1);
                 ASSERT_EQ(qb->List2->currentItem()->text(), "物业服务事业部 事业部总监 [孙丽]");
             },
             [this] { Click(qb->Command2); },
             "流程代号 = 'QB001'", "签报流程设置",
             "delete from 签报流程设置 where 流程代号 = 'QB001' and 岗位编号 = '51'",
             {"该流转节点已被删除"},
             "delete from 签报流程设置 where 流程代号 = 'QB001'; delete from 签报流程 where 流程代号 = 'QB001'",
             [this] {
                 ClickNode(qb->TreeView1, qb->TreeView1->NodeByKey("$3"));
                 qb->List1->setCurrentRow(0);
                 Click(qb->Command1);
             },
             "该签报流程已被删除，未能添加流转节点"},
            {"奖金类审批流程设置",
             [this] {
                 jl = OpenWindow<frm奖金类审批流程设置>();
                 ClickCell(jl->MSFlexGrid1, 1, 2);
                 ClickCell(jl->MSFlexGrid2, 2, 1);
                 ASSERT_EQ(jl->Text1[1]->text(), "21 综合管理部经理");
             },
             [this] { Click(jl->Command3); },
             "编号 = 'JL-000001'", "奖金类审批流程详细",
             "delete from 奖金类审批流程详细 where 编号 = 'JL-000001' and 岗位 = '21'",
             {"确认要删除第 2 个审批环节？ ", "该审批环节已被删除！"},
             "delete from 奖金类审批流程详细 where 编号 = 'JL-000001'; delete from 奖金类审批流程设置 where 编号 = 'JL-000001'",
             [this] {
                 Click(jl->Command6);
                 Type(jl->Text1[0], "3 财务部");
                 Type(jl->Text1[1], "31 财务部经理[陈静]");
                 Click(jl->Command2);
             },
             "该审批流程已被删除，未能添加审批环节！"},
        };
    }

    // Numbers of the flow's steps as stored, in order.
    QStringList numbers(const StepWindow& w)
    {
        const QString column = w.table == "报销审批路径" ? "审批环节序号" : w.table == "签报流程设置" ? "顺序" : "序";
        QStringList out;
        for (const Db::Row& r : rows("select " + column + " as n from " + w.table + " where " + w.stepsOfFlow + " order by 1"))
            out << Db::Text(r, "n");
        return out;
    }

    // The bonus window with JL-000002 (a step of 3 财务部 first) shown.
    void OpenSecondBonusFlow()
    {
        jl = OpenWindow<frm奖金类审批流程设置>();
        for (int r = 1; r < jl->MSFlexGrid1->Rows(); ++r)
            if (jl->MSFlexGrid1->TextMatrix(r, 1) == "JL-000002") {
                ClickCell(jl->MSFlexGrid1, r, 2);
                break;
            }
        ASSERT_EQ(jl->SelectedFlow(), "JL-000002");
    }

    // The sign-off window on the relief flows, its first flow shown.
    void OpenReliefFlow()
    {
        qb = OpenWindow<frm签报流程设置>();
        const int i = qb->Combo1->findText("减免签报");
        qb->Combo1->setCurrentIndex(i);
        emit qb->Combo1->activated(i);
        ClickCell(qb->MSFlexGrid1, 1, 1);
    }

    frm报销审批路径设置* bx = nullptr;
    frm签报流程设置* qb = nullptr;
    frm奖金类审批流程设置* jl = nullptr;
};

TEST_F(StepWindowsTwoConsoles, AStepDeleteWaitsForAnotherConsolesLockThenWorks)
{
    const int saved = Db::BusyTimeout();
    Db::SetBusyTimeout(200);
    OtherAdmin other(dbPath());
    for (const StepWindow& w : windows()) {
        SCOPED_TRACE(w.name);
        w.open();
        const QStringList before = numbers(w);
        other.lock();
        msgs->clear();
        w.pressDelete();
        ASSERT_FALSE(msgs->shown().isEmpty());
        EXPECT_TRUE(msgs->last().contains("数据库正忙，请稍后再试。")) << msgs->last().toStdString();
        other.unlock();
        EXPECT_EQ(numbers(w), before);

        // The same press, once the lock is gone.
        msgs->clear();
        w.pressDelete();
        EXPECT_FALSE(msgs->last().contains("数据库正忙")) << msgs->last().toStdString();
        EXPECT_EQ(numbers(w).size(), before.size() - 1);
        QStringList oneToN;
        for (int i = 1; i < before.size(); ++i)
            oneToN << QString::number(i);
        EXPECT_EQ(numbers(w), oneToN);
    }
    Db::SetBusyTimeout(saved);
}

TEST_F(StepWindowsTwoConsoles, DeletingAStepDeletedElsewhereSaysSo)
{
    OtherAdmin other(dbPath());
    for (const StepWindow& w : windows()) {
        SCOPED_TRACE(w.name);
        w.open();
        other.exec(w.deleteChosenElsewhere);
        const QStringList before = numbers(w);
        msgs->clear();
        w.pressDelete();
        EXPECT_EQ(msgs->texts(), w.goneAfterDelete);
        EXPECT_EQ(numbers(w), before);
    }
}

TEST_F(StepWindowsTwoConsoles, NoStepIsAddedToAFlowDeletedElsewhere)
{
    OtherAdmin other(dbPath());
    for (const StepWindow& w : windows()) {
        SCOPED_TRACE(w.name);
        w.open();
        for (const QString& sql : w.deleteFlowElsewhere.split("; "))
            other.exec(sql);
        msgs->clear();
        w.addStep();
        EXPECT_EQ(msgs->texts(), QStringList({w.flowGone}));
        EXPECT_EQ(count(w.table, w.stepsOfFlow), 0);
    }
}

// A step's post is one of its department's, also when another console moved the post to
// another department after the window listed it: the save is refused with the keys in the
// post's box, and nothing of the flow's steps changes.
TEST_F(StepWindowsTwoConsoles, APostMovedToAnotherDepartmentElsewhereIsNotStoredForAStep)
{
    struct Case {
        const char* name;
        std::function<void()> open;    // the window, a step of department 3 entered
        std::function<void()> save;
        QString table, stepsOfFlow;
        QString refusal;
        const char* box;
    };
    const Case cases[] = {
        {"报销审批路径设置, a new step",
         [this] { NewReimbursementStepOfTheAccountant(); },
         [this] { Click(bx->comSSave); }, "报销审批路径", "报销审批ID = 2", "岗位“32 会计”已调至其他部门，请重新选择岗位！", "cobGW"},
        {"报销审批路径设置, the step shown with its own post",
         [this] { ReimbursementStepShownRetyped(); },
         [this] { Click(bx->comSSave); }, "报销审批路径", "报销审批ID = 2", "岗位“31 财务部经理”已调至其他部门，请重新选择岗位！", "cobGW"},
        {"签报流程设置",
         [this] {
             OpenReliefFlow();
             ClickNode(qb->TreeView1, qb->TreeView1->NodeByKey("$3"));
             qb->List1->setCurrentRow(1);
         },
         [this] { Click(qb->Command1); }, "签报流程设置", "流程代号 = 'QB001'", "岗位“32 会计”已调至其他部门，未能添加流转节点", "List1"},
        {"奖金类审批流程设置",
         [this] { NewBonusStepOfTheAccountant(); },
         [this] { Click(jl->Command2); }, "奖金类审批流程详细", "编号 = 'JL-000001'", "岗位“32 会计”不属于所选部门，请重新选择！", "Text1(1)"},
        {"奖金类审批流程设置, the step shown with its own post",
         [this] {
             OpenSecondBonusFlow();
             ClickCell(jl->MSFlexGrid2, 1, 1);
             ASSERT_EQ(jl->Text1[1]->text(), "31 财务部经理");
         },
         [this] { Click(jl->Command2); }, "奖金类审批流程详细", "编号 = 'JL-000002'", "岗位“31 财务部经理”已调至其他部门，请重新选择岗位！",
         "Text1(1)"},
    };
    auto stored = [this](const Case& c) { return storedSteps(c.table, c.stepsOfFlow); };
    OtherAdmin other(dbPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        other.exec("update 岗位信息new set 职能部门代号 = '2' where 职能部门代号 = '3'");
        const QStringList before = stored(c);
        msgs->clear();
        c.save();
        EXPECT_EQ(msgs->texts(), QStringList({c.refusal}));
        EXPECT_EQ(ControlName(QApplication::focusWidget()), c.box);
        EXPECT_EQ(stored(c), before);
        other.exec("update 岗位信息new set 职能部门代号 = '3' where 岗位代号 in ('31', '32', '33')");
    }
}

// A post deleted or ended at another console after the window listed it: the save is
// refused naming the post and why, with the keys in the post's box, and nothing of the
// flow's steps changes. (An ended post a reimbursement step is saved with is asked about.)
TEST_F(StepWindowsTwoConsoles, APostDeletedOrEndedElsewhereIsNamedAtTheSave)
{
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<void()> save;
        QString lapse;  // what the other console does
        QString table, stepsOfFlow;
        QString refusal;
        const char* box;
    };
    const Case cases[] = {
        {"报销审批路径设置, a new step",
         [this] { NewReimbursementStepOfTheAccountant(); },
         [this] { Click(bx->comSSave); }, "delete from 岗位信息new where 岗位代号 = '32'", "报销审批路径", "报销审批ID = 2",
         "岗位“32”已被删除，请重新选择岗位！", "cobGW"},
        {"报销审批路径设置, the step shown with its own post",
         [this] { ReimbursementStepShownRetyped(); },
         [this] { Click(bx->comSSave); }, "delete from 岗位信息new where 岗位代号 = '31'", "报销审批路径", "报销审批ID = 2",
         "岗位“31”已被删除，请重新选择岗位！", "cobGW"},
        {"奖金类审批流程设置, a new step",
         [this] { NewBonusStepOfTheAccountant(); },
         [this] { Click(jl->Command2); }, "update 岗位信息new set 终止日期 = '2026-01-01 00:00:00' where 岗位代号 = '32'",
         "奖金类审批流程详细", "编号 = 'JL-000001'", "岗位“32 会计”已终止，请重新选择岗位！", "Text1(1)"},
        {"奖金类审批流程设置, the step shown given another post",
         [this] {
             OpenSecondBonusFlow();
             ClickCell(jl->MSFlexGrid2, 1, 1);
             Type(jl->Text1[1], "32 会计[李娜]");
         },
         [this] { Click(jl->Command2); }, "update 岗位信息new set 终止日期 = '2026-01-01 00:00:00' where 岗位代号 = '32'",
         "奖金类审批流程详细", "编号 = 'JL-000002'", "岗位“32 会计”已终止，请重新选择岗位！", "Text1(1)"},
    };
    auto stored = [this](const Case& c) { return storedSteps(c.table, c.stepsOfFlow); };
    exec("create table 岗位信息_前 as select * from 岗位信息new");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        EXPECT_EQ(OtherAdmin(dbPath()).exec(c.lapse), 1);
        const QStringList before = stored(c);
        msgs->clear();
        c.save();
        EXPECT_EQ(msgs->texts(), QStringList({c.refusal}));
        EXPECT_EQ(ControlName(QApplication::focusWidget()), c.box);
        EXPECT_EQ(stored(c), before);
        UnloadEveryWindow();
        exec("delete from 岗位信息new");
        exec("insert into 岗位信息new select * from 岗位信息_前");
    }
}

}  // namespace
