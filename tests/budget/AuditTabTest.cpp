#include "BudgetWindowFixture.h"
#include "support/OtherAdmin.h"

using namespace testsupport;

namespace {

class AuditTest : public BudgetWindowTest {
protected:
    void openOnAudit(const QString& system = "YS02")
    {
        open();
        selectSystem(system);
        w->SSTab1->setCurrentIndex(3);
        QApplication::processEvents();
    }
    QStringList steps(int system = 2)
    {
        QStringList out;
        for (const auto& r : rows("SELECT 环节序号, 岗位编号 FROM 预算审核路径设置 WHERE 体系ID = ? ORDER BY 环节序号, ID", {system}))
            out << Db::Text(r, "环节序号") + ":" + Db::Text(r, "岗位编号");
        return out;
    }
    void clickStep(int row) { clickRow(w->MSFlexGrid4, row); }
    void pick(const QString& dept, const QString& post)
    {
        choose(w->Combo10, dept);
        choose(w->Combo11, post);
    }
};

}  // namespace

TEST_F(AuditTest, ListsTheStepsInNumberOrderAndShowsTheClickedOne)
{
    exec("INSERT INTO 预算审核路径设置 (ID, 体系ID, 环节序号, 部门编号, 岗位编号) VALUES (30, 2, 10, '7', '71'), (31, 2, 9, '7', '72'), "
         "(32, 2, 11, '7', '99')");  // a post the organisation no longer has
    openOnAudit();
    // The step of the post no longer there is listed, marked where the post's name was.
    EXPECT_EQ(GridColumn(w->MSFlexGrid4, 1), QStringList({"1", "2", "3", "9", "10", "11"}));
    EXPECT_EQ(rowText(w->MSFlexGrid4, 6, 0, 6), "6|11|翠湖苑管理处|99 （已删除）||7|99");
    EXPECT_EQ(rowText(w->MSFlexGrid4, 1, 0, 6), "1|1|物业服务事业部|事业部总监|事业部汇总|5|51");
    EXPECT_EQ(w->Combo10->count(), 14);  // every department, ended ones too
    EXPECT_EQ(w->Combo10->itemText(0), "1 华庭物业管理有限公司");

    clickStep(5);
    EXPECT_EQ(w->SelectedAuditStepId, 30);
    EXPECT_EQ(w->Text5->text(), "10");
    EXPECT_EQ(w->Combo10->currentText(), "7 翠湖苑管理处");
    EXPECT_EQ(w->Combo11->currentText(), "71 翠湖苑管理处主任");
    EXPECT_EQ(w->Combo11->count(), 2);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();

    // A new step follows the highest stored number.
    Click(w->Command33);
    EXPECT_EQ(w->Text5->text(), "12");
    EXPECT_EQ(w->Command33->text(), "取消新增");
    EXPECT_FALSE(w->Command32[0]->isEnabled());
    Click(w->Command33);

    // The tab's own delete removes the step of the post gone.
    clickStep(6);
    EXPECT_EQ(w->SelectedAuditStepId, 32);
    msgs->answer(vb::vbYes);
    Click(w->Command34);
    EXPECT_EQ(count("预算审核路径设置", "岗位编号 = '99'"), 0);
    EXPECT_EQ(GridColumn(w->MSFlexGrid4, 1), QStringList({"1", "2", "3", "9", "10"}));
}

TEST_F(AuditTest, ConfirmAddsWithTodayRefusesAnEmptyChoiceAndChangesTheStepShown)
{
    openOnAudit();
    Click(w->Command33);
    struct Case {
        const char* dept;
        const char* post;
        const char* message;
    };
    for (const Case& k : {Case{"", "", "请选择审批部门"}, Case{"7 翠湖苑管理处", "", "请选择审批岗位"}}) {
        msgs->clear();
        pick(k.dept, k.post);
        Click(w->Command35);
        EXPECT_EQ(msgs->texts(), QStringList({k.message}));
        EXPECT_EQ(msgs->shown()[0].title, "系统提示");
    }
    EXPECT_EQ(count("预算审核路径设置", "体系ID = 2"), 3);

    msgs->clear();
    pick("7 翠湖苑管理处", "72 翠湖苑客服主管");
    Click(w->Command35);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    const auto r = rows("SELECT * FROM 预算审核路径设置 WHERE 体系ID = 2 AND 环节序号 = 4");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(Db::Text(r[0], "岗位编号"), "72");
    EXPECT_EQ(Db::Text(r[0], "起始日期"), today() + " 00:00:00");
    EXPECT_TRUE(Db::IsNull(r[0], "备注"));
    EXPECT_TRUE(Db::IsNull(r[0], "CzyDH"));
    EXPECT_EQ(rowText(w->MSFlexGrid4, 4, 0, 6), "4|4|翠湖苑管理处|翠湖苑客服主管||7|72");
    EXPECT_EQ(w->Command33->text(), "新增");
    EXPECT_TRUE(w->Command32[0]->isEnabled());

    // A change goes to the step the editor shows, which a refresh keeps highlighted.
    clickStep(2);
    Click(w->Command36);
    EXPECT_EQ(w->MSFlexGrid4->currentRow(), 2);
    pick("1 华庭物业管理有限公司", "11 总经理");
    Type(w->Text6, "改为总经理");
    Click(w->Command35);
    EXPECT_EQ(steps(), QStringList({"1:51", "2:11", "3:11", "4:72"}));
    EXPECT_EQ(scalar("SELECT 备注 FROM 预算审核路径设置 WHERE ID = 4").toString(), "改为总经理");
    EXPECT_EQ(w->MSFlexGrid4->TextMatrix(2, 3), "总经理");
    EXPECT_EQ(w->MSFlexGrid4->TextMatrix(4, 3), "翠湖苑客服主管");
}

TEST_F(AuditTest, MovesAndDeletesRenumberInOneTransaction)
{
    openOnAudit();
    clickStep(3);
    Click(w->Command32[0]);
    EXPECT_EQ(steps(), QStringList({"1:51", "2:11", "3:31"}));
    EXPECT_EQ(w->MSFlexGrid4->Row(), 2);
    EXPECT_EQ(w->SelectedAuditStepId, 5);
    Click(w->Command32[0]);
    EXPECT_EQ(steps(), QStringList({"1:11", "2:51", "3:31"}));
    Click(w->Command32[0]);  // the first step stays
    EXPECT_EQ(steps(), QStringList({"1:11", "2:51", "3:31"}));

    // The step shown is deleted, whatever row is current; a No keeps it.
    clickStep(2);
    w->MSFlexGrid4->setRow(3);
    msgs->answer(vb::vbNo);
    Click(w->Command34);
    EXPECT_EQ(msgs->last(), "是否要删除 2 物业服务事业部的设置？");
    EXPECT_EQ(msgs->shown().last().icon(), 0);
    EXPECT_EQ(msgs->shown().last().buttons(), int(vb::vbYesNo));
    EXPECT_EQ(count("预算审核路径设置", "体系ID = 2"), 3);

    // A failure in the middle of the renumbering leaves every step as it was.
    exec("CREATE TRIGGER fail_renumber BEFORE UPDATE OF 环节序号 ON 预算审核路径设置 BEGIN SELECT RAISE(ABORT, 'row locked'); END");
    msgs->clear();
    Click(w->Command34);
    EXPECT_EQ(msgs->texts(), QStringList({"是否要删除 2 物业服务事业部的设置？", "row locked"}));
    EXPECT_EQ(steps(), QStringList({"1:11", "2:51", "3:31"}));
    exec("DROP TRIGGER fail_renumber");

    Click(w->Command34);
    EXPECT_EQ(steps(), QStringList({"1:11", "2:31"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid4, 1), QStringList({"1", "2"}));
    EXPECT_EQ(w->SelectedAuditStepId, 0);
    EXPECT_TRUE(w->Text5->text().isEmpty());
    // Nothing shown, nothing deleted.
    Click(w->Command34);
    EXPECT_EQ(count("预算审核路径设置", "体系ID = 2"), 2);
}

TEST_F(AuditTest, TheParallelFlagIsWrittenOnTheUsersClickForTheSelectedSystem)
{
    openOnAudit("YS01");
    EXPECT_FALSE(w->Check2->isChecked());
    w->MSFlexGrid1->setRow(2);  // another system's row is current
    Click(w->Check2);
    EXPECT_EQ(scalar("SELECT 平行审批 FROM 预算体系索引 WHERE ID = 1").toInt(), 1);
    EXPECT_EQ(scalar("SELECT 平行审批 FROM 预算体系索引 WHERE ID = 2").toInt(), 1);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 12), "1");
    Click(w->Check2);
    EXPECT_EQ(scalar("SELECT 平行审批 FROM 预算体系索引 WHERE ID = 1").toInt(), 0);
    // Showing a system sets the box and writes nothing.
    exec("UPDATE 预算体系索引 SET 平行审批 = NULL WHERE ID = 2");
    selectSystem("YS02");
    EXPECT_TRUE(w->Check2->isChecked());
    EXPECT_TRUE(scalar("SELECT 平行审批 FROM 预算体系索引 WHERE ID = 2").isNull());
}

// The department list offers every stored department (ended ones too) and the post list
// that department's posts: a department typed that names none, or a post of another
// department, is refused where the step is stored, and nothing is written.
TEST_F(AuditTest, ATypedDepartmentOrPostMustBeOneTheListsOffer)
{
    openOnAudit();
    Click(w->Command33);
    struct Case {
        const char* dept;
        const char* post;
        const char* message;
    };
    for (const Case& k : {Case{"99 无此部门", "71 翠湖苑管理处主任", "审批部门“99”不是部门，请重新确定审批部门"},
                          Case{"7 翠湖苑管理处", "41 工程部经理", "岗位“41 工程部经理”不在所选部门的岗位列表中，请重新选择岗位！"}}) {
        msgs->clear();
        choose(w->Combo10, QString::fromUtf8(k.dept));
        choose(w->Combo11, QString::fromUtf8(k.post));
        Click(w->Command35);
        EXPECT_EQ(msgs->texts(), QStringList({QString::fromUtf8(k.message)}));
    }
    EXPECT_EQ(count("预算审核路径设置", "体系ID = 2"), 3);
    // The ended 市场拓展部 and its ended post are offered, and stored.
    msgs->clear();
    choose(w->Combo10, "6 市场拓展部");
    choose(w->Combo11, "61 市场拓展部经理");
    Click(w->Command35);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(count("预算审核路径设置", "体系ID = 2 AND 部门编号 = '6'"), 1);
}

// A department or post the lists offered, or the step's own, deleted or moved to another
// department at another console before 确认: refused naming it and why, and nothing is written.
TEST_F(AuditTest, APostOrDepartmentGoneOrMovedElsewhereIsNamedWithWhy)
{
    openOnAudit();
    OtherAdmin other(dbPath());
    struct Case {
        int ownStep;  // the step shown and changed; 0: a new step
        const char* dept;
        const char* post;
        const char* elsewhere;
        const char* undo;
        const char* message;
    };
    const Case cases[] = {
        {0, "7 翠湖苑管理处", "72 翠湖苑客服主管", "UPDATE 岗位信息new SET 职能部门代号 = '5' WHERE 岗位代号 = '72'",
         "UPDATE 岗位信息new SET 职能部门代号 = '7' WHERE 岗位代号 = '72'", "岗位“72 翠湖苑客服主管”已调至其他部门，请重新选择岗位！"},
        {1, nullptr, nullptr, "UPDATE 岗位信息new SET 职能部门代号 = '7' WHERE 岗位代号 = '51'",
         "UPDATE 岗位信息new SET 职能部门代号 = '5' WHERE 岗位代号 = '51'", "岗位“51 事业部总监”已调至其他部门，请重新选择岗位！"},
        {0, "7 翠湖苑管理处", "72 翠湖苑客服主管", "DELETE FROM 岗位信息new WHERE 岗位代号 = '72'", "", "岗位“72”已被删除，请重新选择岗位！"},
        {0, "7 翠湖苑管理处", "71 翠湖苑管理处主任", "DELETE FROM 职能部门new WHERE 职能部门编号 = '7'", "", "部门“7”已被删除，请重新选择部门！"},
    };
    const QStringList before = steps();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        clickStep(c.ownStep > 0 ? c.ownStep : 1);
        if (c.ownStep == 0) {
            Click(w->Command33);
            pick(QString::fromUtf8(c.dept), QString::fromUtf8(c.post));
        } else {
            Type(w->Text6, "备注改");
        }
        ASSERT_GE(other.exec(QString::fromUtf8(c.elsewhere)), 1);
        msgs->clear();
        Click(w->Command35);
        EXPECT_EQ(msgs->texts(), QStringList({QString::fromUtf8(c.message)}));
        EXPECT_EQ(steps(), before);
        if (*c.undo)
            other.exec(QString::fromUtf8(c.undo));
        if (w->Command33->text() == "取消新增")
            Click(w->Command33);
    }
}
