/*
 * Exercises the path-steps window against a seeded database. Each test stores paths and steps,
 * opens the window modally through inWindow and drives it with clicks, keys and the fixture
 * helpers. It then compares the rows left behind, read by stored(), with expected
 * "department/post/decision/number" strings. Writers outside the window are played by OtherAdmin
 * connections, plain exec calls between gestures, statement hooks and triggers, so the tests check
 * that the window refuses, reports and rereads instead of overwriting. grid() turns the visible
 * list into pipe-joined rows so that one window's state can be compared with a freshly opened one.
 */
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/InputMethod.h"
#include "support/Keyboard.h"
#include "support/OtherAdmin.h"

#include "common/CodeNameText.h"

#include "contracts/frm合同会签路径详细设置.h"
#include "platform/dialogs/Dialogs.h"

#include <QClipboard>

#include <functional>

using namespace testsupport;

namespace {
// Fixture giving each test three paths of contract type '01' and no steps: P-0001 and P-0002 are
// sequential, and S-0001 is single-level, with its 单级流转 stored as 1.
class PathSteps : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        // Emptying the step table first keeps demo steps out of every list and out of the
        // numbering the tests expect.
        exec("delete from 合同类型流转路径设置");
        exec("insert into 合同会签路径设置 (路径编号, 路径名称, 合同类型编号, 单级流转, 主管, LSH) values "
             "('P-0001', '逐级路径', '01', 0, 0, 0), ('P-0002', '另一路径', '01', 0, 0, 0), ('S-0001', '单级路径', '01', 1, 0, 0)");
    }
    // Values are bound in the insert's column order, so the decision (default 0) goes before the
    // step number even though it follows it in the parameters.
    void step(const QString& path, const QString& department, const QString& post, int number, int decision = 0)
    {
        exec("insert into 合同类型流转路径设置 (路径编号, 部门编号, 岗位编号, 决策权, 环节序号) values (?, ?, ?, ?, ?)",
             {path, department, post, decision, number});
    }
    QStringList stored(const QString& path)
    {
        QStringList out;
        // Ordered by ID, that is by insertion, not by step number. After a move the rows stay put
        // and only their numbers trade, as in AMoveTradesTheNumbersTheListShowed, where post 32
        // ends with 9 and post 33 with 5.
        for (const Db::Row& r : rows("select 部门编号, 岗位编号, 决策权, 环节序号 from 合同类型流转路径设置 where 路径编号 = ? order by ID", {path}))
            out << QString("%1/%2/%3/%4").arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString());
        return out;
    }
    static QStringList grid(frm合同会签路径详细设置* w)
    {
        QStringList out;
        // Row 0 is the header. Only columns 0 to 4 are joined, so the id held in column 5 never
        // enters a comparison made with this helper.
        for (int r = 1; r < w->MSFlexGrid2->Rows(); ++r)
            out << QString("%1|%2|%3|%4|%5").arg(w->MSFlexGrid2->TextMatrix(r, 0), w->MSFlexGrid2->TextMatrix(r, 1),
                                                  w->MSFlexGrid2->TextMatrix(r, 2), w->MSFlexGrid2->TextMatrix(r, 3),
                                                  w->MSFlexGrid2->TextMatrix(r, 4));
        return out;
    }
    void inWindow(const QString& path, bool single, const std::function<void(frm合同会签路径详细设置*)>& body)
    {
        // The window is created with new and handed to inModal, which runs body against it;
        // setPath takes the heading, the path code and whether the path is single-level.
        auto* w = new frm合同会签路径详细设置;
        w->setPath("编辑“" + path + " 路径”的详细路径", path, single);
        inModal(w, body);
    }
    // Picks a department on the tree.
    static void pickDepartment(frm合同会签路径详细设置* w, const QString& department)
    {
        // Command10 opens the department tree, whose node keys are department codes prefixed with
        // "$". A failing ASSERT_NE here returns only from this helper, and the caller goes on.
        Click(w->Command10);
        Node* n = w->TreeView1->NodeByKey("$" + department);
        ASSERT_NE(n, nullptr);
        w->TreeView1->setSelectedItem(n);
        DblClickNode(w->TreeView1, n);
    }
    // Tab from the focus until it reaches the control, as the user does.
    static bool TabTo(QWidget* target)
    {
        // Capped at 40 presses, so a control outside the tab chain ends the loop and the helper
        // returns false instead of cycling forever.
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
            PressKey(Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }
    // Picks a department on the tree and a post from the list.
    static void choose(frm合同会签路径详细设置* w, const QString& department, const QString& post)
    {
        Click(w->Command10);
        Node* n = w->TreeView1->NodeByKey("$" + department);
        ASSERT_NE(n, nullptr);
        w->TreeView1->setSelectedItem(n);
        DblClickNode(w->TreeView1, n);
        // Double-clicking a department takes it and hides the tree, after which the post list
        // holds that department's posts.
        EXPECT_FALSE(w->TreeView1->isVisible());
        int index = -1;
        // Posts are matched on item data, the bare code, because the visible text also carries the
        // name and the holder. If two items shared a code, the last one would win.
        for (int i = 0; i < w->Combo5->count(); ++i)
            if (w->Combo5->itemData(i).toString() == post)
                index = i;
        // The post code is streamed into the failure message so that a post not found names
        // itself.
        ASSERT_GE(index, 0) << post.toStdString();
        w->Combo5->setCurrentIndex(index);
    }
};
}  // namespace

// Both path kinds open with no steps in add mode: Command6 reads "取消", and the number box shows 1
// and cannot be edited.
TEST_F(PathSteps, AnEmptyPathOpensInAddModeInEitherKind)
{
    for (bool single : {false, true}) {
        inWindow("P-0001", single, [&](frm合同会签路径详细设置* w) {
            EXPECT_EQ(w->Command6->text(), "取消");
            EXPECT_EQ(w->Text14->text(), "1");
            EXPECT_FALSE(w->Text14->isEnabled());
            // With nothing stored there is no step to fall back to, so clicking Command6 leaves
            // the window in add mode.
            Click(w->Command6);
            EXPECT_EQ(w->Command6->text(), "取消");
            EXPECT_EQ(w->Text14->text(), "1");
        });
    }
}

TEST_F(PathSteps, StepsOfASequentialPathAreNumberedOnAndShowTheirHolders)
{
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        choose(w, "3", "33");  // 出纳 has no holder
        // The post box shows an empty holder as "[]", while the reopened list below shows "[无]".
        EXPECT_EQ(w->Combo5->currentText(), "33 出纳 []");
        w->Check2->setChecked(true);
        Click(w->Command9);
        // After the save, Command6 reads "新增" and the saved step is shown for editing; clicking it
        // starts the next step, numbered 2.
        EXPECT_EQ(w->Command6->text(), "新增");
        Click(w->Command6);
        EXPECT_EQ(w->Text14->text(), "2");
        choose(w, "1", "11");
        Click(w->Command9);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    });
    // The checked decision is stored as 1 and the unchecked one as 0, with numbers running 1 then
    // 2.
    EXPECT_EQ(stored("P-0001"), QStringList({"3/33/1/1", "1/11/0/2"}));
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        // The list columns read: row number, department, post with holder, decision as 有 or 无, and
        // stored number.
        EXPECT_EQ(grid(w), QStringList({"1|3 财务部|33 出纳 [无]|有|1", "2|1 华庭物业管理有限公司|11 总经理 [郑浩]|无|2"}));
        // The last step is shown, in edit mode.
        EXPECT_EQ(w->Command6->text(), "新增");
        EXPECT_EQ(w->Text13->text(), "1 华庭物业管理有限公司");
        EXPECT_EQ(w->Text14->text(), "2");
    });
}

// The tree is built as it is seen: a department three levels down waits unbuilt until
// the keys open its parents, then Enter takes it with its posts, and the step stores it.
TEST_F(PathSteps, ADepartmentBuiltWhenItsParentsOpenIsTakenByTheKeys)
{
    // Adds department 15 under department 7 with a single post 151, so reaching it takes opening
    // three tree levels.
    batch("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 序号, 显示协调位置) VALUES ('15', '一号楼', '04', 15, 15);"
          "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('15', '7', '2015-01-01 00:00:00');"
          "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 起始日期) VALUES ('151', '一号楼管家', '15', '03', '1013', '2015-01-01 00:00:00');");
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        TreeView* t = w->TreeView1;
        // Neither department 7 nor its child 15 has a node yet: BuiltNodeByKey sees only built
        // nodes, unlike the NodeByKey used by choose.
        ASSERT_EQ(t->BuiltNodeByKey("$7"), nullptr);
        ASSERT_EQ(t->BuiltNodeByKey("$15"), nullptr);
        Click(w->Command10);
        ASSERT_TRUE(t->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), t);
        // The first department, opened; down its children to 物业服务事业部, opened; its
        // first office, opened; the office's building.
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Right);
        // Down is pressed at most eight times, until department 5 is selected, so a differently
        // shaped tree fails the assert below instead of looping.
        for (int i = 0; i < 8 && TreeView::Key(t->SelectedItem()) != "$5"; ++i)
            PressKey(Qt::Key_Down);
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down})
            PressKey(key);
        ASSERT_EQ(TreeView::Key(t->SelectedItem()), "$15");
        PressKey(Qt::Key_Return);
        EXPECT_FALSE(t->isVisible());
        EXPECT_EQ(w->Text13->text(), "15 一号楼");
        // Department 15 has one post, so the list holds exactly post 151.
        ASSERT_EQ(w->Combo5->count(), 1);
        w->Combo5->setCurrentIndex(0);
        Click(w->Command9);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    });
    EXPECT_EQ(stored("P-0001"), QStringList({"15/151/0/1"}));
}

TEST_F(PathSteps, ASingleLevelPathStoresOneForItsFirstStepAndZeroAfter)
{
    inWindow("S-0001", true, [&](frm合同会签路径详细设置* w) {
        choose(w, "3", "31");
        Click(w->Command9);
        // After a save, Command6 starts the next step; in a single-level path that step is
        // numbered 0.
        Click(w->Command6);
        EXPECT_EQ(w->Text14->text(), "0");
        choose(w, "3", "32");
        Click(w->Command9);
        // Moves change nothing in a single-level path.
        Click(w->Command32[0]);
    });
    // The first step keeps number 1 and the second 0, and the move left both unchanged.
    EXPECT_EQ(stored("S-0001"), QStringList({"3/31/0/1", "3/32/0/0"}));
    inWindow("S-0001", true, [&](frm合同会签路径详细设置* w) {
        EXPECT_EQ(w->MSFlexGrid2->TextMatrix(1, 4), "0");
        EXPECT_EQ(w->MSFlexGrid2->TextMatrix(2, 4), "0");
    });
}

TEST_F(PathSteps, SaveChecksDepartmentPostAndAPostAnotherStepHolds)
{
    step("P-0001", "3", "31", 1);
    step("P-0001", "3", "32", 2);
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        // With steps stored, the window opens on the last one. Command6 switches to add mode with
        // empty boxes, so the first save finds no department.
        Click(w->Command6);
        Click(w->Command9);
        choose(w, "3", "31");
        // Clearing both the index and the edit text leaves no post, which gives the second
        // message.
        w->Combo5->setCurrentIndex(-1);
        w->Combo5->setEditText("");
        Click(w->Command9);
        w->Combo5->setCurrentIndex(0);  // 31, held by step 1
        Click(w->Command9);
        // A typed code that is no post of the department.
        w->Combo5->setEditText("39 无此岗位");
        Click(w->Command9);
        // The four refusals come in the order of the checks: department, post, a post already used
        // in the path, then a typed code that is none of the department's posts.
        EXPECT_EQ(msgs->texts(), QStringList({"请选择部门！", "请选择岗位！", "此岗位信息已存在！", "请选择岗位！"}));
        for (const ShownMessage& m : msgs->shown()) {
            EXPECT_EQ(m.icon(), int(vb::vbInformation));
            EXPECT_EQ(m.title, ProgramTitle());
        }
        // Re-saving the shown step unchanged is no duplicate of itself.
        msgs->clear();
        // ClickCell loads step 1 back into the boxes. Changing only its decision must pass a
        // duplicate check that would otherwise match its own post.
        ClickCell(w->MSFlexGrid2, 1, 1);
        w->Check2->setChecked(true);
        Click(w->Command9);
        EXPECT_TRUE(msgs->shown().isEmpty());
    });
    // Only the decision of step 1 changed; none of the refused saves added a step.
    EXPECT_EQ(stored("P-0001"), QStringList({"3/31/1/1", "3/32/0/2"}));
}

TEST_F(PathSteps, APostAnotherWriterGaveThePathMeanwhileIsRefusedAndAGoneStepSaidSo)
{
    step("P-0001", "3", "31", 1);
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        Click(w->Command6);
        choose(w, "3", "32");
        // The other writer stores post 32 as step 5 after the window chose it and before the save,
        // so the duplicate check has to read the database at save time.
        step("P-0001", "3", "32", 5);
        Click(w->Command9);
        EXPECT_EQ(msgs->texts(), QStringList({"此岗位信息已存在！"}));
        msgs->clear();
        ClickCell(w->MSFlexGrid2, 1, 1);
        // Step 1 is shown in the boxes when it is deleted underneath; saving it reports the
        // deletion instead of inserting it again.
        exec("delete from 合同类型流转路径设置 where 岗位编号 = '31'");
        w->Check2->setChecked(true);
        Click(w->Command9);
        EXPECT_EQ(msgs->texts(), QStringList({"该会签环节已被删除！"}));
    });
    // Only the other writer's row is left, and nothing the window tried was written.
    EXPECT_EQ(stored("P-0001"), QStringList({"3/32/0/5"}));
}

TEST_F(PathSteps, AMoveTradesTheNumbersTheListShowed)
{
    // Numbers 1, 5 and 9 leave gaps, so a swap of numbers can be told apart from a renumbering to
    // row positions.
    step("P-0001", "3", "31", 1);
    step("P-0001", "3", "32", 5);
    step("P-0001", "3", "33", 9);
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        ClickCell(w->MSFlexGrid2, 3, 1);
        // Up on row 3 trades numbers 9 and 5 between posts 33 and 32. The list, sorted by number,
        // still reads 1, 5, 9, and the selection follows post 33 to row 2 with 5 in the number
        // box.
        Click(w->Command32[0]);
        EXPECT_EQ(w->MSFlexGrid2->Row(), 2);
        EXPECT_EQ(w->Text14->text(), "5");
        EXPECT_EQ(GridColumn(w->MSFlexGrid2, 4), QStringList({"1", "5", "9"}));
        // Up on the first row and down on the last change nothing.
        ClickCell(w->MSFlexGrid2, 1, 1);
        Click(w->Command32[0]);
        ClickCell(w->MSFlexGrid2, 3, 1);
        Click(w->Command32[1]);
        EXPECT_TRUE(msgs->shown().isEmpty());
    });
    EXPECT_EQ(stored("P-0001"), QStringList({"3/31/0/1", "3/32/0/9", "3/33/0/5"}));
}

TEST_F(PathSteps, AMoveAfterAnotherAdministratorMovedOrDeletedAStepWritesNothingAndSaysSo)
{
    // Each case lets a second connection change the stored steps after the window read them, then
    // moves row 3 (post 33, number 3) up. The move must write nothing, so the stored rows are
    // exactly the other console's result.
    struct Case {
        const char* what;
        const char* other;  // what the other console does after the list was read
        QString message;
        QStringList after;
    };
    const QList<Case> cases = {
        {"the moved step took another number", "update 合同类型流转路径设置 set 环节序号 = 7 where 岗位编号 = '33'",
         "会签环节的顺序已被修改，未作移动！", {"3/31/0/1", "3/32/0/2", "3/33/0/7"}},
        {"the neighbour took another number", "update 合同类型流转路径设置 set 环节序号 = 0 where 岗位编号 = '32'",
         "会签环节的顺序已被修改，未作移动！", {"3/31/0/1", "3/32/0/0", "3/33/0/3"}},
        {"the neighbour was deleted", "delete from 合同类型流转路径设置 where 岗位编号 = '32'",
         "该会签环节已被删除！", {"3/31/0/1", "3/33/0/3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from 合同类型流转路径设置");
        step("P-0001", "3", "31", 1);
        step("P-0001", "3", "32", 2);
        step("P-0001", "3", "33", 3);
        msgs->clear();
        inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
            ClickCell(w->MSFlexGrid2, 3, 1);
            // OtherAdmin opens its own connection on the same database file, playing another
            // console.
            OtherAdmin other(dbPath());
            other.exec(c.other);
            Click(w->Command32[0]);
            EXPECT_EQ(msgs->texts(), QStringList({c.message}));
            // The list is read again and still shows the step that was to move.
            EXPECT_EQ(CodeOf(w->Combo5->currentText()), "33");
            // The highlight and the current row agree, and both still sit on post 33 after the
            // reread.
            EXPECT_EQ(HighlightedRow(w->MSFlexGrid2), w->MSFlexGrid2->Row());
            EXPECT_EQ(CodeOf(w->MSFlexGrid2->TextMatrix(w->MSFlexGrid2->Row(), 2)), "33");
        });
        EXPECT_EQ(stored("P-0001"), c.after);
    }
}

TEST_F(PathSteps, ANewStepIsNumberedAfterTheStoredStepsAndAnEditKeepsTheStoredNumber)
{
    step("P-0001", "3", "31", 1);
    step("P-0001", "3", "32", 2);
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        OtherAdmin other(dbPath());
        Click(w->Command6);
        // Command6 proposes 3, one past the two stored steps.
        EXPECT_EQ(w->Text14->text(), "3");
        // Another administrator adds a step meanwhile: the new one goes after it.
        other.exec("insert into 合同类型流转路径设置 (路径编号, 部门编号, 岗位编号, 决策权, 环节序号) values ('P-0001', '1', '11', 0, 3)");
        choose(w, "3", "33");
        Click(w->Command9);
        // The number is taken again at save time: the other administrator's step 3 pushes the new
        // step to 4.
        EXPECT_EQ(w->Text14->text(), "4");
        EXPECT_EQ(w->MSFlexGrid2->TextMatrix(w->MSFlexGrid2->Row(), 4), "4");
        // The other moves step 2 to the end; editing it here keeps the number it has now.
        ClickCell(w->MSFlexGrid2, 2, 1);
        other.exec("update 合同类型流转路径设置 set 环节序号 = 9 where 岗位编号 = '32'");
        w->Check2->setChecked(true);
        // Editing post 32 writes its stored 9, not the 2 read when the list was shown, so only the
        // decision changes.
        Click(w->Command9);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    });
    // In insertion order: step 1, post 32 now 9 with decision 1, the other administrator's step 3,
    // and the window's step 4.
    EXPECT_EQ(stored("P-0001"), QStringList({"3/31/0/1", "3/32/1/9", "1/11/0/3", "3/33/0/4"}));
}

TEST_F(PathSteps, APostStoredElsewhereBetweenCheckAndWriteOrAGonePathKeepsTheEntryAndSaysSo)
{
    step("P-0001", "3", "31", 1);
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        Click(w->Command6);
        choose(w, "3", "32");
        {
            // On the production database another console's step can land between the
            // window's check and its insert; here it is stored just before the insert.
            BeforeStatement hook("INSERT INTO 合同类型流转路径设置", [&] {
                exec("insert into 合同类型流转路径设置 (路径编号, 部门编号, 岗位编号, 决策权, 环节序号) values ('P-0001', '3', '32', 0, 7)");
            });
            Click(w->Command9);
            // fired() proves the callback ran, so the refusal below comes from the insert
            // colliding, not from the earlier check.
            EXPECT_TRUE(hook.fired());
        }
        EXPECT_EQ(msgs->texts(), QStringList({"此岗位信息已存在！"}));
        // After the refusal the entry stays in add mode with its department and post kept, and the
        // list still has one step (Rows counts the header).
        EXPECT_EQ(w->Command6->text(), "取消");
        EXPECT_EQ(w->Text13->text(), "3 财务部");
        EXPECT_EQ(CodeOf(w->Combo5->currentText()), "32");
        EXPECT_EQ(w->MSFlexGrid2->Rows(), 2);
        // The path itself removed elsewhere: no step is added to it.
        msgs->clear();
        choose(w, "3", "33");
        // This deletes the path row itself: the save finds the path gone and keeps the chosen post
        // in the box.
        exec("delete from 合同会签路径设置 where 路径编号 = 'P-0001'");
        Click(w->Command9);
        EXPECT_EQ(msgs->texts(), QStringList({"该会签路径已被删除，没有保存任何修改！"}));
        EXPECT_EQ(CodeOf(w->Combo5->currentText()), "33");
    });
    EXPECT_EQ(stored("P-0001"), QStringList({"3/31/0/1"}));
}

TEST_F(PathSteps, AfterAMoveTheListReadsAsAFreshlyOpenedWindowShowsIt)
{
    // Each case stores steps with posts 31 upwards and alternating decisions, then moves one row
    // (index 0 moves up, 1 moves down). The whole view is then compared with a new window opened
    // on the same step.
    struct Case {
        const char* what;
        QList<int> numbers;
        int row, index;
        bool removeNeighbour;  // another writer deletes the step in row 2 before the move
    };
    const QList<Case> cases = {
        {"numbers in step with the rows, up", {1, 2, 3, 4}, 3, 0, false},
        {"numbers in step with the rows, down from the first", {1, 2, 3, 4}, 1, 1, false},
        {"gaps in the numbers", {1, 5, 9, 12}, 4, 0, false},
        {"the moved step would pass its neighbour", {5, 6, 7}, 3, 0, false},
        {"two steps sharing a number", {1, 3, 3, 3}, 2, 1, false},
        {"a step deleted meanwhile", {1, 2, 3}, 3, 0, true},
    };
    // shown() appends the department, post and number boxes to the list rows, so the editors are
    // compared too.
    const auto shown = [](frm合同会签路径详细设置* w) {
        return grid(w) << w->Text13->text() << w->Combo5->currentText() << w->Text14->text();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from 合同类型流转路径设置");
        for (int i = 0; i < c.numbers.size(); ++i)
            step("P-0001", "3", QString::number(31 + i), c.numbers[i], i % 2);
        QStringList moved;
        QString movedId;
        inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
            ClickCell(w->MSFlexGrid2, c.row, 1);
            if (c.removeNeighbour)
                exec("delete from 合同类型流转路径设置 where 岗位编号 = '32'");
            Click(w->Command32[c.index]);
            moved = shown(w);
            // Column 5 holds the step's id, which finds the same step in the fresh window whatever
            // row it lands on.
            movedId = w->MSFlexGrid2->TextMatrix(w->MSFlexGrid2->Row(), 5);
        });
        QStringList fresh;
        inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
            const int row = w->MSFlexGrid2->RowWithId(5, movedId.toLongLong());
            ASSERT_GT(row, 0);
            ClickCell(w->MSFlexGrid2, row, 1);
            fresh = shown(w);
        });
        // Both views are joined into one std::string so that a mismatch prints them line by line.
        EXPECT_EQ(moved.join('\n').toStdString(), fresh.join('\n').toStdString());
    }
}

TEST_F(PathSteps, ADeleteClosesTheGapInOneTransaction)
{
    for (int i = 1; i <= 4; ++i)
        step("P-0001", "3", QString::number(30 + i), i);
    // Post 34 is added to department 3's posts, so the fourth step is listed under a stored post.
    exec("insert into 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号) values ('34', '税务会计', '3', '02')");
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        ClickCell(w->MSFlexGrid2, 2, 1);
        // Declining the confirmation deletes nothing; the prompt names department, post and holder
        // and carries no icon.
        msgs->answer(vb::vbNo);
        Click(w->Command8);
        EXPECT_EQ(msgs->last(), "确认要删除 财务部 会计[李娜] 这个会签环节？");
        EXPECT_EQ(msgs->shown().last().icon(), 0);
        EXPECT_EQ(count("合同类型流转路径设置"), 4);
        // A failure in the renumbering leaves the step and every number as they were.
        exec("create trigger stop before update on 合同类型流转路径设置 when new.岗位编号 = '34' begin select raise(abort, '锁定'); end");
        Click(w->Command8);
        EXPECT_TRUE(msgs->last().contains("锁定"));
        EXPECT_EQ(count("合同类型流转路径设置"), 4);
        exec("drop trigger stop");
        ClickCell(w->MSFlexGrid2, 2, 1);
        Click(w->Command8);
        // With the trigger dropped the delete goes through, and the three steps left are numbered
        // 1 to 3.
        EXPECT_EQ(grid(w).size(), 3);
        EXPECT_EQ(w->MSFlexGrid2->TextMatrix(3, 4), "3");
    });
    EXPECT_EQ(stored("P-0001"), QStringList({"3/31/0/1", "3/33/0/2", "3/34/0/3"}));
}

TEST_F(PathSteps, ADeleteRenumbersTheMarkedStepOfAGonePostByItsStoredOrderToo)
{
    step("P-0001", "3", "31", 1);
    step("P-0001", "3", "32", 2);
    step("P-0001", "3", "99", 3);  // its post is gone: listed marked
    step("P-0001", "3", "33", 4);
    step("P-0002", "3", "33", 3);  // another path keeps its numbers
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        ASSERT_EQ(grid(w).size(), 4);
        EXPECT_EQ(w->MSFlexGrid2->TextMatrix(3, 2), "99 （已删除）");
        // Deleting step 2 moves the marked step from 3 to 2 and post 33 from 4 to 3, while
        // P-0002's step 3 keeps its number.
        ClickCell(w->MSFlexGrid2, 2, 1);
        Click(w->Command8);
        EXPECT_EQ(GridColumn(w->MSFlexGrid2, 4), QStringList({"1", "2", "3"}));
        // A step removed elsewhere: nothing renumbered, and said so.
        exec("delete from 合同类型流转路径设置 where 岗位编号 = '31'");
        msgs->clear();
        ClickCell(w->MSFlexGrid2, 1, 1);
        // Step 1 was removed elsewhere, so the window reports it and renumbers nothing; post 99
        // keeps 2 and post 33 keeps 3.
        Click(w->Command8);
        EXPECT_EQ(msgs->last(), "该会签环节已被删除！");
    });
    EXPECT_EQ(stored("P-0001"), QStringList({"3/99/0/2", "3/33/0/3"}));
    EXPECT_EQ(stored("P-0002"), QStringList({"3/33/0/3"}));
}

TEST_F(PathSteps, ANewStepHighlightsNoneAndDeleteOrMoveThenChangesNothing)
{
    step("P-0001", "3", "31", 1);
    step("P-0001", "3", "32", 2);
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        ClickCell(w->MSFlexGrid2, 1, 1);
        // In add mode no row is highlighted, so delete asks for a step to be chosen and the move
        // does nothing.
        Click(w->Command6);
        EXPECT_TRUE(w->MSFlexGrid2->selectedRanges().isEmpty());
        Click(w->Command8);
        // A new step has no place to move from: the move does nothing and says nothing.
        Click(w->Command32[1]);
        EXPECT_EQ(msgs->texts(), QStringList({"请先在列表中选择要删除的会签环节！"}));
    });
    EXPECT_EQ(stored("P-0001"), QStringList({"3/31/0/1", "3/32/0/2"}));
}

TEST_F(PathSteps, ADeleteClosesTheGapFromTheStoredNumbersInAFixedNumberOfStatements)
{
    step("P-0001", "3", "31", 1);
    step("P-0001", "3", "32", 2);
    step("P-0001", "3", "33", 3);
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        ClickCell(w->MSFlexGrid2, 2, 1);
        // Meanwhile another console swaps steps 2 and 3 and adds a step 4.
        OtherAdmin other(dbPath());
        // The expression 5 - n swaps 2 and 3, so post 32, shown in row 2 as number 2, is stored as
        // 3 when it is deleted.
        other.exec("update 合同类型流转路径设置 set 环节序号 = 5 - 环节序号 where 岗位编号 in ('32', '33')");
        other.exec("insert into 合同类型流转路径设置 (路径编号, 部门编号, 岗位编号, 决策权, 环节序号) values ('P-0001', '1', '11', 0, 4)");
        Click(w->Command8);
        // The gap is closed by stored numbers: steps above 3 drop by one, so the added step 4
        // becomes 3 and post 33 keeps its 2.
        EXPECT_EQ(GridColumn(w->MSFlexGrid2, 4), QStringList({"1", "2", "3"}));
    });
    EXPECT_EQ(stored("P-0001"), QStringList({"3/31/0/1", "3/33/0/2", "1/11/0/3"}));

    // The first step of a short path and of a long one: the same statements.
    QList<int> counts;
    for (int n : {3, 300}) {
        exec("delete from 合同类型流转路径设置");
        step("P-0001", "3", "31", 1);
        // The recursive query adds steps 2 to n with posts 'X2' upwards, making paths of 3 and of
        // 300 steps.
        exec("with recursive seq(i) as (select 2 union all select i + 1 from seq where i < ?) "
             "insert into 合同类型流转路径设置 (路径编号, 部门编号, 岗位编号, 决策权, 环节序号) select 'P-0001', '3', 'X' || i, 0, i from seq",
             {n});
        inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
            ClickCell(w->MSFlexGrid2, 1, 1);
            int statements = 0;
            // The hook counts every statement the delete issues, and it is cleared right after so
            // that later reads are not counted.
            Db::SetStatementHook([&](const QString&) { ++statements; });
            Click(w->Command8);
            Db::SetStatementHook({});
            counts << statements;
        });
        // Deleting step 1 of n renumbers the rest, leaving n - 1 as the highest number.
        EXPECT_EQ(scalar("select max(环节序号) from 合同类型流转路径设置").toInt(), n - 1);
    }
    // Equal counts for 3 and 300 steps show that the renumbering does not run one statement per
    // step, and the whole delete takes at most six statements.
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_LE(counts[0], 6);
}

TEST_F(PathSteps, KeysOnTheStepsShowWhatAClickShows)
{
    for (int i = 1; i <= 4; ++i)
        step("P-0001", "3", QString::number(30 + i), i, i % 2);
    exec("insert into 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号) values ('34', '税务会计', '3', '02')");
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        Activate(w);
        ClickCell(w->MSFlexGrid2, 1, 1);
        w->MSFlexGrid2->setFocus();
        // ExpectRowKeysShowTheRow compares each row's text with the boxes as the keys move; the
        // second lambda returns an empty string while no department is shown.
        ExpectRowKeysShowTheRow(
            w->MSFlexGrid2,
            [w](int row) {
                return w->MSFlexGrid2->TextMatrix(row, 1) + "|" + CodeOf(w->MSFlexGrid2->TextMatrix(row, 2)) + "|" +
                       w->MSFlexGrid2->TextMatrix(row, 3) + "|" + w->MSFlexGrid2->TextMatrix(row, 4);
            },
            [w] {
                if (w->Text13->text().isEmpty())
                    return QString();
                return w->Text13->text() + "|" + CodeOf(w->Combo5->currentText()) + "|" +
                       (w->Check2->isChecked() ? "有" : "无") + "|" + w->Text14->text();
            });
        // 删除 then names the step the keys reached.
        const int row = HighlightedRow(w->MSFlexGrid2);
        ASSERT_GT(row, 0);
        msgs->answer(vb::vbNo);
        Click(w->Command8);
        // section(' ', 1, 1) takes the second space-separated word of the post cell, the post name
        // without its code or holder, which the confirmation must contain.
        EXPECT_TRUE(msgs->last().contains(w->MSFlexGrid2->TextMatrix(row, 2).section(' ', 1, 1))) << msgs->last().toStdString();
    });
}

TEST_F(PathSteps, ASaveOrMoveRefusedForABusyDatabaseKeepsTheEntryAndWorksOnceFree)
{
    step("P-0001", "3", "31", 1);
    step("P-0001", "3", "32", 2);
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        Click(w->Command6);
        choose(w, "3", "33");
        OtherAdmin other(dbPath());
        // lock() holds the database so the window's writes run into the busy timeout, shortened to
        // 200 ms so that the refusal comes quickly.
        other.lock();
        Db::SetBusyTimeout(200);
        Click(w->Command9);
        EXPECT_EQ(msgs->texts(), QStringList({Db::BusyText()}));
        // The new step stays in the editors, in add mode, and no row was added.
        EXPECT_EQ(w->Command6->text(), "取消");
        EXPECT_EQ(w->Text13->text(), "3 财务部");
        EXPECT_EQ(CodeOf(w->Combo5->currentText()), "33");
        EXPECT_EQ(GridColumn(w->MSFlexGrid2, 2).size(), 2);
        other.unlock();
        Click(w->Command9);
        // Once the database is unlocked, the same entry saves as step 3.
        EXPECT_EQ(GridColumn(w->MSFlexGrid2, 2).size(), 3);
        // A move refused the same way leaves the list and the step shown as they were.
        msgs->clear();
        other.lock();
        ClickCell(w->MSFlexGrid2, 3, 1);
        Click(w->Command32[0]);
        EXPECT_EQ(msgs->texts(), QStringList({Db::BusyText()}));
        EXPECT_EQ(HighlightedRow(w->MSFlexGrid2), 3);
        EXPECT_EQ(CodeOf(w->Combo5->currentText()), "33");
        other.unlock();
        // The timeout is raised back before the move is retried; afterwards only the earlier busy
        // message is shown.
        Db::SetBusyTimeout(3000);
        Click(w->Command32[0]);
        EXPECT_EQ(msgs->shown().size(), 1);
    });
    // The saved post 33 took number 3, and the move up traded it with post 32.
    EXPECT_EQ(stored("P-0001"), QStringList({"3/31/0/1", "3/32/0/3", "3/33/0/2"}));
}

// After a save the list and the boxes show the step as a fresh read shows it, whatever form
// the post was typed in (its bare code, full-width digits); the saved step is chosen.
TEST_F(PathSteps, AfterASaveTheStepShowsAsStored)
{
    step("P-0001", "3", "31", 1);
    QStringList saved;
    QString box;
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        Click(w->Command6);
        pickDepartment(w, "12");
        // The post is typed as its bare code, without name or holder.
        Type(w->Combo5->lineEdit(), "121");
        Click(w->Command9);
        // The first step, its post typed in full-width digits.
        ClickCell(w->MSFlexGrid2, 1, 1);
        Type(w->Combo5->lineEdit(), "３２");
        Click(w->Command9);
        ASSERT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        saved = grid(w);
        // The edited step stays chosen, in row 1.
        EXPECT_EQ(HighlightedRow(w->MSFlexGrid2), 1);
        box = w->Combo5->currentText();
    });
    // Both typed forms are stored as the plain codes 32 and 121.
    EXPECT_EQ(stored("P-0001"), QStringList({"3/32/0/1", "12/121/0/2"}));
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        EXPECT_EQ(saved, grid(w));
        ClickCell(w->MSFlexGrid2, 1, 1);
        EXPECT_EQ(box, w->Combo5->currentText());
    });
}

// A step's post is one of its department's posts, by every road: typed or pasted after the
// department changed, or picked from a list another administrator changed since. Refused
// with the keys in the post box, nothing stored.
TEST_F(PathSteps, APostOfAnotherDepartmentIsRefused)
{
    struct Case {
        const char* road;
        std::function<void(frm合同会签路径详细设置*)> enter;
        const char* says;  // the post named, and why
    };
    const Case cases[] = {
        {"the step's own post typed after its department changed",
         [](frm合同会签路径详细设置* w) {
             ClickCell(w->MSFlexGrid2, 1, 1);
             pickDepartment(w, "2");
             Type(w->Combo5->lineEdit(), "31");
         },
         "岗位“31 财务部经理”不属于所选部门，请重新选择！"},
        {"a post of another department pasted",
         [](frm合同会签路径详细设置* w) {
             Click(w->Command6);
             pickDepartment(w, "2");
             QApplication::clipboard()->setText("32 会计 [王芳]");
             w->Combo5->lineEdit()->setFocus();
             PressKey(Qt::Key_V, Qt::ControlModifier);
         },
         "岗位“32 会计”不属于所选部门，请重新选择！"},
        {"a post picked, then moved to another department elsewhere",
         [this](frm合同会签路径详细设置* w) {
             Click(w->Command6);
             choose(w, "3", "32");
             // The post moves to department 2 through a separate connection after it was picked.
             OtherAdmin(dbPath()).exec("update 岗位信息new set 职能部门代号 = '2' where 岗位代号 = '32'");
         },
         "岗位“32 会计”已调至其他部门，请重新选择！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        step("P-0001", "3", "31", 1);
        inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
            Activate(w);
            c.enter(w);
            msgs->clear();
            Click(w->Command9);
            EXPECT_EQ(msgs->texts(), QStringList({QString::fromUtf8(c.says)}));
            // The refusal puts the keys back in the post box.
            EXPECT_EQ(ControlName(QApplication::focusWidget()), "Combo5");
        });
        EXPECT_EQ(stored("P-0001"), QStringList({"3/31/0/1"}));
        // Between cases the steps are removed and post 32 is put back in department 3, which
        // undoes the third case.
        exec("delete from 合同类型流转路径设置");
        exec("update 岗位信息new set 职能部门代号 = '3' where 岗位代号 = '32'");
    }
}

// After a save or a delete by keys the keys go on in the list; after the delete the next
// Space or Enter deletes nothing more.
TEST_F(PathSteps, AfterASaveOrADeleteByKeysTheKeysAreInTheList)
{
    step("P-0001", "3", "31", 1);
    step("P-0001", "3", "32", 2);
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        Activate(w);
        ClickCell(w->MSFlexGrid2, 1, 1);
        // Space on the check box toggles the decision and Space on Command9 saves, after which the
        // keys are in the list on the saved row.
        ASSERT_TRUE(TabTo(w->Check2));
        PressKey(Qt::Key_Space);
        ASSERT_TRUE(TabTo(w->Command9));
        PressKey(Qt::Key_Space);
        EXPECT_EQ(QApplication::focusWidget(), w->MSFlexGrid2) << ControlName(QApplication::focusWidget()).toStdString();
        EXPECT_EQ(HighlightedRow(w->MSFlexGrid2), 1);

        ASSERT_TRUE(TabTo(w->Command8));
        PressKey(Qt::Key_Space);  // yes
        EXPECT_EQ(QApplication::focusWidget(), w->MSFlexGrid2) << ControlName(QApplication::focusWidget()).toStdString();
        // With the focus in the list, Space and Return must not delete again: the one message
        // shown is the delete's confirmation.
        PressKey(Qt::Key_Space);
        PressKey(Qt::Key_Return);
        EXPECT_EQ(msgs->shown().size(), 1) << msgs->texts().join(" | ").toStdString();
    });
    // Step 1 is deleted and post 32 is renumbered to 1.
    EXPECT_EQ(stored("P-0001"), QStringList({"3/32/0/1"}));
}

// A long post widens its column only while it is listed, and the department and post give
// up width first, so 环节 stays whole in view beside it.
TEST_F(PathSteps, ALongPostKeepsEveryColumnInViewAndItsWidthGoesWithIt)
{
    step("P-0001", "3", "31", 1);
    double postWidth = 0;
    // Records the post column's width with only an ordinary post listed, for comparison below.
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) { postWidth = w->MSFlexGrid2->ColWidth(2); });
    exec("insert into 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号) values"
         " ('34', '税务会计及增值税发票开具认证与申报管理复核岗位', '3', '02')");
    step("P-0001", "3", "34", 2);
    inWindow("P-0001", false, [&](frm合同会签路径详细设置* w) {
        FlexGrid* g = w->MSFlexGrid2;
        EXPECT_GT(g->ColWidth(2), postWidth);
        for (int c : {3, 4})
            EXPECT_LE(g->columnViewportPosition(c) + g->columnWidth(c), g->viewport()->width()) << "column " << c;
        ClickCell(g, 2, 1);
        msgs->answer(vb::vbYes);
        Click(w->Command8);
        ASSERT_EQ(grid(w).size(), 1);
        // Once the long post is deleted, the column returns to the recorded width.
        EXPECT_EQ(g->ColWidth(2), postWidth);
    });
}
