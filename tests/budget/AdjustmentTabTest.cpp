/*
 * GoogleTest cases that drive the budget window's adjustment-approval tab through its widgets,
 * then check both what it shows and the rows it stored. The AdjustmentTest fixture opens the
 * window, selects a system and switches to the tab. stepsOf reads a path's stored steps back as
 * number:post strings, and items lists a combo box's entries. The cases cover listing paths, the
 * order of the add checks, and changing, ending and deleting paths. They also cover adding,
 * changing and deleting steps with renumbering, posts and departments gone or moved, the lazily
 * built department tree, the modal categories dialog and keyboard moves in the lists. msgs records
 * the message boxes shown, and OtherAdmin writes to the database as a second console between the
 * window's reads and its presses.
 */
#include "BudgetWindowFixture.h"
#include "support/OtherAdmin.h"

#include "budget/frm预算调整科目类别设置.h"

using namespace testsupport;

namespace {

class AdjustmentTest : public BudgetWindowTest {
protected:
    // Opens on system YS02 unless told otherwise, since that system has the paths TZ01, TZ02 and
    // TZ09; index 4 is the adjustment tab. processEvents lets pending events from the tab change
    // be handled before any check reads the grids.
    void openOnPaths(const QString& system = "YS02")
    {
        open();
        selectSystem(system);
        w->SSTab1->setCurrentIndex(4);
        QApplication::processEvents();
    }
    QLineEdit* text7(int i) { return w->Text7[i]; }
    // Ordering by number and then ID keeps the result stable when two steps share a number, so a
    // duplicate or a gap shows up; path TZ02 gives {"1:51", "2:31", "3:11"}.
    QStringList stepsOf(const QString& path)
    {
        QStringList out;
        for (const auto& r : rows("SELECT 审批序号, 岗位编号 FROM 预算调整审批路径 WHERE 审批路径编号 = ? ORDER BY 审批序号, ID", {path}))
            out << Db::Text(r, "审批序号") + ":" + Db::Text(r, "岗位编号");
        return out;
    }
    // Reads every entry rather than just the current one, so the order of the list is checked as
    // well.
    static QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
};

}  // namespace

TEST_F(AdjustmentTest, ASystemsPathsAreListedAndTheFirstIsShownWithItsSteps)
{
    openOnPaths();
    // The category list starts with 全部科目, followed by the stored categories.
    EXPECT_EQ(items(w->Combo15), QStringList({"全部科目", "管理费用类", "收入类", "财务费用类"}));
    // Column 1 holds the path codes in stored order. TZ09 is listed although it is ended; row 3,
    // column 7 carries its end date.
    EXPECT_EQ(GridColumn(w->MSFlexGrid6, 1), QStringList({"TZ01", "TZ02", "TZ09"}));
    // rowText joins columns 1 to 8 with '|'. Limits come out with two decimals, and the empty end
    // date and description leave empty fields.
    EXPECT_EQ(rowText(w->MSFlexGrid6, 2, 1, 8), "TZ02|大额费用调整|100000.00|10000.00|管理费用类|2024-01-05||");
    EXPECT_EQ(w->MSFlexGrid6->TextMatrix(3, 7), "2023-12-31");
    // The first path is shown in the editor at once, and the code of a stored path cannot be
    // edited.
    EXPECT_EQ(text7(0)->text(), "TZ01");
    EXPECT_TRUE(text7(0)->isReadOnly());
    EXPECT_EQ(w->Combo15->currentText(), "全部科目");
    // The step grid shows names only, while the step editor shows the department and post as code
    // plus name.
    EXPECT_EQ(rowText(w->MSFlexGrid5, 1, 0, 2), "1|物业服务事业部|事业部总监");
    EXPECT_EQ(w->Text8[1]->text(), "5 物业服务事业部");
    EXPECT_EQ(w->Combo16->currentText(), "51 事业部总监");
    for (QPushButton* b : {w->Command20[0], w->Command20[1], w->Command20[2], w->Command20[3], w->Command25[0], w->Command25[2]})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    // Choosing another path reloads both its steps and its category.
    clickRow(w->MSFlexGrid6, 2);
    EXPECT_EQ(GridColumn(w->MSFlexGrid5, 2), QStringList({"事业部总监", "财务部经理", "总经理"}));
    EXPECT_EQ(w->Combo15->currentText(), "管理费用类");

    // A system without paths: adding mode, and nothing that needs a path can be pressed.
    selectSystem("YS01");
    // A Rows() of 1 means only the header row is left in each grid.
    EXPECT_EQ(w->MSFlexGrid6->Rows(), 1);
    EXPECT_EQ(w->MSFlexGrid5->Rows(), 1);
    // With no path to show, the tab goes straight into adding mode: the add button offers 取消 and
    // save stays usable.
    EXPECT_EQ(w->Command20[0]->text(), "取消");
    EXPECT_TRUE(w->Command20[1]->isEnabled());
    for (QPushButton* b : {w->Command20[2], w->Command20[3], w->Command25[0], w->Command25[1], w->Command25[2]})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Changing system this way raises no message box.
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

TEST_F(AdjustmentTest, NothingCanBePressedBeforeASystemIsSelected)
{
    // With no system selected there is no path to act on, so every path and step button is
    // disabled, the add buttons included.
    open();
    for (QPushButton* b : {w->Command20[0], w->Command20[1], w->Command20[2], w->Command20[3], w->Command25[0], w->Command25[1],
                           w->Command25[2]})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(AdjustmentTest, AddingAPathChecksItsInputInOrderAndShowsTheNewPath)
{
    openOnPaths();
    // Adding clears the code and sets the upper limit box to 0.
    Click(w->Command20[0]);
    EXPECT_EQ(w->Command20[0]->text(), "取消");
    EXPECT_TRUE(text7(0)->text().isEmpty());
    EXPECT_EQ(text7(2)->text(), "0");
    struct Case {
        const char* code;
        const char* name;
        int category;
        const char* upper;
        const char* message;
    };
    // A path of system YS01 with code TZ05 makes the code check span every system, not only the
    // one shown.
    exec("INSERT INTO 预算调整审批路径设置 (体系编号, 审批路径编号, 审批路径名称, 上限, 下限, 科目类别) VALUES ('YS01', 'TZ05', '别的体系', 1, 0, '收入类')");
    // Each case corrects the fault of the case before it and brings in the next one, so together
    // they fix the order of the checks: code, name, category, numeric upper limit, unused code. A
    // category index of -1 means no selection.
    const Case cases[] = {
        {"", "名", 0, "0", "请输入审批路径编号"},
        {"TZ03", "", 0, "0", "请输入审批路径名称"},
        {"TZ03", "名", -1, "0", "请输入调整科目类别"},
        {"TZ03", "名", 0, "abc", "利润调整额上限必须是数字"},
        {"TZ05", "名", 0, "0", "TZ05 已经存在，请输入新的路径编号"},  // another system's code
        {"TZ09", "名", 0, "0", "TZ09 已经存在，请输入新的路径编号"},  // a terminated path's
    };
    for (const Case& k : cases) {
        msgs->clear();
        Type(text7(0), k.code);
        Type(text7(1), k.name);
        Type(text7(2), k.upper);
        w->Combo15->setCurrentIndex(k.category);
        Click(w->Command20[1]);
        // Exactly one message per press, because the first failing check stops the save.
        ASSERT_EQ(msgs->shown().size(), 1) << k.message;
        EXPECT_EQ(msgs->last(), QString::fromUtf8(k.message));
        EXPECT_EQ(msgs->shown()[0].icon(), 0);
        EXPECT_EQ(msgs->shown()[0].title, ProgramTitle());
    }
    // The six refused saves stored nothing: the 3 paths of YS02 plus the TZ05 row inserted above
    // make 4.
    EXPECT_EQ(count("预算调整审批路径设置"), 4);

    msgs->clear();
    Type(text7(0), "TZ03");
    Type(text7(1), "中额调整");
    // Surrounding spaces are trimmed: " 50000.5 " is stored as 50000.5 and shown as 50000.50.
    Type(text7(2), " 50000.5 ");
    Type(text7(3), "10000");
    // An empty description is stored as NULL rather than as an empty string.
    Type(text7(4), "");
    w->Combo15->setCurrentIndex(1);
    Click(w->Command20[1]);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    const auto r = rows("SELECT * FROM 预算调整审批路径设置 WHERE 审批路径编号 = 'TZ03'");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(Db::Text(r[0], "体系编号"), "YS02");
    EXPECT_DOUBLE_EQ(r[0].value("上限").toDouble(), 50000.5);
    EXPECT_EQ(Db::Text(r[0], "科目类别"), "管理费用类");
    // The setting date is today at midnight, with no time of day.
    EXPECT_EQ(Db::Text(r[0], "设置日期"), today() + " 00:00:00");
    EXPECT_TRUE(Db::IsNull(r[0], "说明"));
    // The new path is appended as grid row 4, after the three already listed.
    EXPECT_EQ(rowText(w->MSFlexGrid6, 4, 1, 6), "TZ03|中额调整|50000.50|10000.00|管理费用类|" + today());
    // The new path is shown: its steps (none) are the ones edited.
    EXPECT_EQ(w->Command20[0]->text(), "新增");
    EXPECT_EQ(w->MSFlexGrid5->Rows(), 1);
    EXPECT_EQ(w->Command25[0]->text(), "取消");
    EXPECT_EQ(w->Text8[0]->text(), "1");
}

TEST_F(AdjustmentTest, ChangeTerminateAndDeleteActOnTheShownPath)
{
    openOnPaths();
    clickRow(w->MSFlexGrid6, 2);
    Type(text7(1), "大额调整");
    // Full-width digits are accepted: ２００００ is stored as 20000, which SQLite's concatenation
    // renders as 20000.0.
    Type(text7(3), "２００００");
    w->Combo15->setCurrentIndex(0);
    Click(w->Command20[1]);
    EXPECT_EQ(scalar("SELECT 审批路径名称 || '/' || 下限 || '/' || 科目类别 FROM 预算调整审批路径设置 WHERE ID = 2").toString(),
              "大额调整/20000.0/全部科目");
    EXPECT_EQ(w->MSFlexGrid6->TextMatrix(2, 4), "20000.00");
    // The box shows the limit as stored, as the row does.
    EXPECT_EQ(text7(3)->text(), "20000.00");

    // Answering No to the confirmation leaves the end date NULL. The second press goes through and
    // stores today at midnight, while the grid shows the date alone.
    msgs->answer(vb::vbNo);
    Click(w->Command20[2]);
    EXPECT_EQ(msgs->last(), "确认要终止TZ02号审批路径设置？");
    EXPECT_EQ(msgs->shown().last().icon(), 0);
    EXPECT_TRUE(scalar("SELECT 终止日期 FROM 预算调整审批路径设置 WHERE ID = 2").isNull());
    Click(w->Command20[2]);
    EXPECT_EQ(scalar("SELECT 终止日期 FROM 预算调整审批路径设置 WHERE ID = 2").toString(), today() + " 00:00:00");
    EXPECT_EQ(w->MSFlexGrid6->TextMatrix(2, 7), today());

    // A deleted path takes its steps with it: a new path with its code starts empty.
    Click(w->Command20[3]);
    EXPECT_EQ(msgs->last(), "确认要删除TZ02号审批路径设置？");
    EXPECT_EQ(count("预算调整审批路径设置", "审批路径编号 = 'TZ02'"), 0);
    EXPECT_TRUE(stepsOf("TZ02").isEmpty());
    EXPECT_EQ(GridColumn(w->MSFlexGrid6, 1), QStringList({"TZ01", "TZ09"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid6, 0), QStringList({"1", "2"}));
    EXPECT_EQ(text7(0)->text(), "TZ09");

    // A failure deletes neither the path nor its steps.
    exec("CREATE TRIGGER fail_steps BEFORE DELETE ON 预算调整审批路径 BEGIN SELECT RAISE(ABORT, 'row locked'); END");
    clickRow(w->MSFlexGrid6, 1);
    Click(w->Command20[3]);
    EXPECT_EQ(msgs->last(), "row locked");
    EXPECT_EQ(msgs->shown().last().title, "系统提示");
    EXPECT_EQ(count("预算调整审批路径设置", "审批路径编号 = 'TZ01'"), 1);
    EXPECT_EQ(stepsOf("TZ01"), QStringList({"1:51"}));
}

TEST_F(AdjustmentTest, StepsArePickedOnTheTreeCheckedAddedChangedAndDeleted)
{
    openOnPaths();
    clickRow(w->MSFlexGrid6, 2);
    // The department tree stays hidden until Command22 is pressed.
    EXPECT_FALSE(w->TreeView1->isVisible());
    Click(w->Command22);
    EXPECT_TRUE(w->TreeView1->isVisible());
    // The tree shows the active departments in code order, no posts.
    EXPECT_EQ(w->TreeView1->NodeByKey("$6"), nullptr);
    Node* office = w->TreeView1->NodeByKey("$7");
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(office->childCount(), 0);

    // A step add proposes the number after the last stored step, 3 + 1 = 4, and delete is disabled
    // while adding.
    Click(w->Command25[0]);
    EXPECT_EQ(w->Command25[0]->text(), "取消");
    EXPECT_EQ(w->Text8[0]->text(), "4");
    EXPECT_FALSE(w->Command25[2]->isEnabled());
    // Saving without a department asks for one first; the post is checked only after the
    // department.
    Click(w->Command25[1]);
    EXPECT_EQ(msgs->texts(), QStringList({"请选择审批部门"}));
    ClickNode(w->TreeView1, office);
    // Picking a node fills the department box with code and name and lists that department's posts
    // with none selected, so a post must still be chosen.
    EXPECT_EQ(w->Text8[1]->text(), "7 翠湖苑管理处");
    EXPECT_EQ(items(w->Combo16), QStringList({"71 翠湖苑管理处主任", "72 翠湖苑客服主管"}));
    EXPECT_EQ(w->Combo16->currentIndex(), -1);
    Click(w->Command25[1]);
    EXPECT_EQ(msgs->last(), "请选择审批岗位");
    EXPECT_EQ(msgs->shown().last().icon(), 0);
    w->Combo16->setCurrentIndex(1);
    msgs->clear();
    // The step is stored as 4:72. The grid row carries number, department, post name, department
    // code and post code, and the tree closes again.
    Click(w->Command25[1]);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(stepsOf("TZ02"), QStringList({"1:51", "2:31", "3:11", "4:72"}));
    EXPECT_EQ(rowText(w->MSFlexGrid5, 4, 0, 4), "4|7 翠湖苑管理处|翠湖苑客服主管|7|72");
    EXPECT_FALSE(w->TreeView1->isVisible());

    // A change runs the add's checks.
    clickRow(w->MSFlexGrid5, 2);
    EXPECT_EQ(w->Combo16->currentText(), "31 财务部经理");
    Click(w->Command22);
    ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$1"));
    Click(w->Command25[1]);
    EXPECT_EQ(msgs->last(), "请选择审批岗位");
    EXPECT_EQ(stepsOf("TZ02"), QStringList({"1:51", "2:31", "3:11", "4:72"}));
    w->Combo16->setCurrentIndex(0);
    Click(w->Command25[1]);
    // Post 11 at step 2 is accepted even though step 3 already uses post 11.
    EXPECT_EQ(stepsOf("TZ02"), QStringList({"1:51", "2:11", "3:11", "4:72"}));

    // A delete renumbers the later steps with it, or not at all.
    exec("CREATE TRIGGER fail_renumber BEFORE UPDATE OF 审批序号 ON 预算调整审批路径 WHEN OLD.ID = 4 BEGIN SELECT RAISE(ABORT, 'row locked'); END");
    clickRow(w->MSFlexGrid5, 2);
    msgs->clear();
    Click(w->Command25[2]);
    EXPECT_EQ(msgs->texts(), QStringList({"确认要删除第2审批环节?", "row locked"}));
    EXPECT_EQ(stepsOf("TZ02"), QStringList({"1:51", "2:11", "3:11", "4:72"}));
    exec("DROP TRIGGER fail_renumber");
    // Without the trigger, step 2 goes and steps 3 and 4 move down to 2 and 3; the editor then
    // shows step 2.
    Click(w->Command25[2]);
    EXPECT_EQ(stepsOf("TZ02"), QStringList({"1:51", "2:11", "3:72"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid5, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(w->Text8[0]->text(), "2");
}

// A step whose post is gone is listed, marked where the post's name was, and the tab's own
// delete removes it.
TEST_F(AdjustmentTest, AStepOfAPostGoneIsListedMarkedAndCanBeRemoved)
{
    // Post 31 is removed from the post table while step 2 of TZ02 still names it.
    exec("delete from 岗位信息new where 岗位代号 = '31'");
    openOnPaths();
    clickRow(w->MSFlexGrid6, 2);
    EXPECT_EQ(GridColumn(w->MSFlexGrid5, 2), QStringList({"事业部总监", "31 （已删除）", "总经理"}));
    clickRow(w->MSFlexGrid5, 2);
    // Yes to the confirmation; step 3 then moves down to 2.
    msgs->answer(vb::vbYes);
    Click(w->Command25[2]);
    EXPECT_EQ(stepsOf("TZ02"), QStringList({"1:51", "2:11"}));
}

TEST_F(AdjustmentTest, AStepWhoseDepartmentIsNotInTheTreeOffersNoPosts)
{
    // Step 2 of TZ01 is placed on department 6, which has no node in the tree.
    exec("INSERT INTO 预算调整审批路径 (审批路径编号, 审批序号, 部门编号, 岗位编号) VALUES ('TZ01', 2, '6', '61')");
    openOnPaths();
    clickRow(w->MSFlexGrid5, 1);
    // Step 1's department offers its single post. Step 2's offers none, and its department box
    // shows only the stored name, without a code.
    EXPECT_EQ(w->Combo16->count(), 1);
    clickRow(w->MSFlexGrid5, 2);
    EXPECT_EQ(w->Text8[1]->text(), "市场拓展部");
    EXPECT_EQ(w->Combo16->count(), 0);
}

// The tree is built as it is seen: a step's department three levels down waits unbuilt
// until the step is shown, which offers its posts and opens the picker on it.
TEST_F(AdjustmentTest, AStepOnADepartmentNotYetBuiltShowsItAndItsPosts)
{
    // Department 15 sits under department 7, and TZ01 gets a step 2 on the new department's only
    // post.
    batch("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 序号, 显示协调位置) VALUES ('15', '一号楼', '04', 15, 15);"
          "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('15', '7', '2015-01-01 00:00:00');"
          "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 起始日期) VALUES ('151', '一号楼管家', '15', '03', '2015-01-01 00:00:00');"
          "INSERT INTO 预算调整审批路径 (审批路径编号, 审批序号, 部门编号, 岗位编号) VALUES ('TZ01', 2, '15', '151');");
    openOnPaths();
    // At opening, no node has been built for department 15 yet.
    ASSERT_EQ(w->TreeView1->BuiltNodeByKey("$15"), nullptr);
    // Showing the step fills the department box, lists the one post and selects it.
    clickRow(w->MSFlexGrid5, 2);
    EXPECT_EQ(w->Text8[1]->text(), "15 一号楼");
    EXPECT_EQ(items(w->Combo16), QStringList({"151 一号楼管家"}));
    EXPECT_EQ(w->Combo16->currentIndex(), 0);
    Click(w->Command22);
    ASSERT_TRUE(w->TreeView1->isVisible());
    // When opened, the tree has built department 15's node and selects it.
    EXPECT_EQ(TreeView::Key(w->TreeView1->SelectedItem()), "$15");
    // Another department picked on the tree, then the step again: the picker follows.
    ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$12"));
    EXPECT_EQ(w->Text8[1]->text(), "12 绿化保洁班");
    clickRow(w->MSFlexGrid5, 2);
    Click(w->Command22);
    EXPECT_EQ(TreeView::Key(w->TreeView1->SelectedItem()), "$15");
}

TEST_F(AdjustmentTest, TheCategoriesWindowIsModalAndTheListIsReadAgainAfterIt)
{
    openOnPaths();
    // The callback runs while the modal dialog is shown and adds the category 其他类 through the
    // dialog's own buttons.
    modal->then([&](QWidget* window) {
        auto* c = dynamic_cast<frm预算调整科目类别设置*>(window);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isModal());
        EXPECT_TRUE(c->windowFlags() & Qt::Dialog);
        Click(c->Command1);
        Type(c->Text1[0], "其他类");
        Click(c->Command2);
        Click(c->Command3);
    });
    Click(w->Command19);
    // Command19 opened exactly one modal window.
    EXPECT_EQ(modal->shownCount(), 1);
    // After the dialog, the category list is read again with 其他类 at the end and no entry selected,
    // so saving asks for a category.
    EXPECT_EQ(items(w->Combo15), QStringList({"全部科目", "管理费用类", "收入类", "财务费用类", "其他类"}));
    EXPECT_EQ(w->Combo15->currentIndex(), -1);
    Click(w->Command20[1]);
    EXPECT_EQ(msgs->last(), "请输入调整科目类别");
}

// A department taken from the tree and ended or deleted at another console before the step
// is stored is refused, naming it: the step is neither added nor changed.
// A step's post deleted, ended or moved to another department at another console after the
// list was read is not stored either: the refusal names it.
TEST_F(AdjustmentTest, AStepsPostDeletedEndedOrMovedElsewhereIsNotStored)
{
    // Each case is a change the other console makes to the picked post, paired with the ending its
    // refusal must have.
    struct Case {
        const char* sql;
        const char* said;
    };
    const Case cases[] = {
        {"delete from 岗位信息new where 岗位代号 = ?", "已被删除，请重新选择岗位！"},
        {"update 岗位信息new set 终止日期 = '2026-01-01 00:00:00' where 岗位代号 = ?", "已终止，请重新选择岗位！"},
        {"update 岗位信息new set 职能部门代号 = '8' where 岗位代号 = ?", "已调至其他部门，请重新选择岗位！"},
    };
    openOnPaths();
    // OtherAdmin writes to the same database file, as a second administrator would.
    OtherAdmin other(dbPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        clickRow(w->MSFlexGrid6, 2);
        // The tree may already be open from the previous case.
        if (!w->TreeView1->isVisible())
            Click(w->Command22);
        Click(w->Command25[0]);
        ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$7"));
        w->Combo16->setCurrentIndex(1);
        // The post code is the text before the first space, e.g. "72" from "72 翠湖苑客服主管".
        const QString post = w->Combo16->currentText().section(' ', 0, 0);
        ASSERT_FALSE(post.isEmpty());
        // The name and staff number are saved so the post can be put back as it was once the case
        // is done.
        const QVariantList saved = {scalar("select 岗位名称 from 岗位信息new where 岗位代号 = ?", {post}),
                                    scalar("select 工号 from 岗位信息new where 岗位代号 = ?", {post})};
        // Exactly one post row must be touched.
        EXPECT_EQ(other.exec(QString::fromUtf8(c.sql), {post}), 1);
        msgs->clear();
        Click(w->Command25[1]);
        ASSERT_EQ(msgs->texts().size(), 1);
        // The refusal opens with the post's code and ends with the reason, and TZ02 keeps its
        // three steps.
        EXPECT_TRUE(msgs->texts()[0].startsWith("岗位“" + post)) << msgs->texts()[0].toStdString();
        EXPECT_TRUE(msgs->texts()[0].endsWith(QString::fromUtf8(c.said))) << msgs->texts()[0].toStdString();
        EXPECT_EQ(stepsOf("TZ02"), QStringList({"1:51", "2:31", "3:11"}));
        // The post is restored under department 7, and the add is then cancelled so the next case
        // starts over.
        exec("delete from 岗位信息new where 岗位代号 = ?", {post});
        exec("insert into 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 起始日期) values (?, ?, '7', '02', ?, '2016-03-01 00:00:00')",
             {post, saved[0], saved[1]});
        Click(w->Command25[0]);
    }
}

TEST_F(AdjustmentTest, AStepsDepartmentEndedElsewhereIsNotStored)
{
    openOnPaths();
    clickRow(w->MSFlexGrid6, 2);
    Click(w->Command22);
    Click(w->Command25[0]);
    ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$7"));
    w->Combo16->setCurrentIndex(1);
    OtherAdmin other(dbPath());
    // The other console gives department 7 an end date after it was picked.
    other.exec("update 职能部门new set 终止日期 = '2026-01-01 00:00:00' where 职能部门编号 = '7'");
    msgs->clear();
    Click(w->Command25[1]);
    // The refusal names both the code and the name.
    EXPECT_EQ(msgs->texts(), QStringList({"部门“7 翠湖苑管理处”已终止，请重新选择部门！"}));
    EXPECT_EQ(stepsOf("TZ02"), QStringList({"1:51", "2:31", "3:11"}));

    // A step changed to a department deleted meanwhile; one keeping its own is no hindrance.
    Click(w->Command25[0]);
    clickRow(w->MSFlexGrid5, 2);
    if (!w->TreeView1->isVisible())
        Click(w->Command22);
    ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$9"));
    w->Combo16->setCurrentIndex(0);
    other.exec("delete from 职能部门new where 职能部门编号 = '9'");
    msgs->clear();
    Click(w->Command25[1]);
    // With the department gone, the message names its code alone.
    EXPECT_EQ(msgs->texts(), QStringList({"部门“9”已被删除，请重新选择部门！"}));
    EXPECT_EQ(stepsOf("TZ02"), QStringList({"1:51", "2:31", "3:11"}));
}

// A new path, or a new step, being typed is kept while the keys move in its list: ↓, ↑ and
// End there choose no row, and the boxes keep what was typed.
TEST_F(AdjustmentTest, TheKeysInAListKeepANewPathOrStepBeingTyped)
{
    openOnPaths();
    const struct {
        const char* what;
        QPushButton* add;
        FlexGrid* list;
    } lists[] = {{"a path", w->Command20[0], w->MSFlexGrid6}, {"a step", w->Command25[0], w->MSFlexGrid5}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        // Row 1 of the path grid is shown first, so each round starts from TZ01.
        ClickCell(w->MSFlexGrid6, 1, 1);
        Click(l.add);
        ASSERT_EQ(l.add->text(), "取消");
        Type(text7(1), "新的调整路径");
        // A snapshot of every line edit's name and text, compared after each key.
        QStringList typed;
        for (QLineEdit* box : w->findChildren<QLineEdit*>())
            typed << box->objectName() + "=" + box->text();
        // Tab focus puts the grid in line for the key presses, which go to whichever widget has
        // focus.
        l.list->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(l.list->hasFocus());
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            EXPECT_EQ(l.add->text(), "取消");
            QStringList now;
            for (QLineEdit* box : w->findChildren<QLineEdit*>())
                now << box->objectName() + "=" + box->text();
            EXPECT_EQ(now, typed);
        }
        // A second press on the add button, now 取消, ends the adding before the next list.
        Click(l.add);
    }
    w->Unload();
}
