// Two administrators at once: what the budget window and the adjustment categories do
// when another console changed, deleted or added a record meanwhile.
#include "BudgetWindowFixture.h"
#include "support/OtherAdmin.h"

#include "budget/frm预算调整科目类别设置.h"

#include <QPointer>

using namespace testsupport;

namespace {

// Fixture for two-console cases. openOn selects a system and a tab, and auditSteps and
// adjustmentSteps read stored steps back as number:ID and number:post. pickStepPost picks a
// department on the tree and a post by index, and openCategories shows the categories dialog on
// its own.
class AnotherAdminTest : public BudgetWindowTest {
protected:
    void openOn(const QString& system, int tab)
    {
        open();
        selectSystem(system);
        w->SSTab1->setCurrentIndex(tab);
        QApplication::processEvents();
    }
    // System ID 2 is the one opened as YS02. Ordering by number and then ID makes duplicates and
    // gaps visible in the result.
    QStringList auditSteps(int system = 2)
    {
        QStringList out;
        for (const auto& r : rows("SELECT ID, 环节序号 FROM 预算审核路径设置 WHERE 体系ID = ? ORDER BY 环节序号, ID", {system}))
            out << Db::Text(r, "环节序号") + ":" + Db::Text(r, "ID");
        return out;
    }
    QStringList adjustmentSteps(const QString& path)
    {
        QStringList out;
        for (const auto& r : rows("SELECT 审批序号, 岗位编号 FROM 预算调整审批路径 WHERE 审批路径编号 = ? ORDER BY 审批序号, ID", {path}))
            out << Db::Text(r, "审批序号") + ":" + Db::Text(r, "岗位编号");
        return out;
    }
    void pickStepPost(const char* deptKey, int post)
    {
        Click(w->Command22);
        ClickNode(w->TreeView1, w->TreeView1->NodeByKey(deptKey));
        w->Combo16->setCurrentIndex(post);
    }
    // The dialog deletes itself on close, so the QPointer turns null and TearDown closes only a
    // dialog still open.
    frm预算调整科目类别设置* openCategories()
    {
        categories = new frm预算调整科目类别设置;
        categories->setAttribute(Qt::WA_DeleteOnClose);
        categories->show();
        categories->activateWindow();
        QApplication::processEvents();
        return categories;
    }
    void TearDown() override
    {
        if (categories)
            categories->close();
        BudgetWindowTest::TearDown();
    }
    QPointer<frm预算调整科目类别设置> categories;
};

// The message expected whenever an audit step move finds the numbers changed.
const QString kStepsChanged = QStringLiteral("审批环节已被其他用户改动，已重新读取，请重新操作！");

}  // namespace

// ↑ trades the numbers the list showed, only while both steps still hold them.
TEST_F(AnotherAdminTest, AuditStepsMoveOnlyFromTheNumbersTheListShowed)
{
    // Each case is what the other console does after the list was read, and what must be stored
    // afterwards.
    struct Case {
        const char* what;
        const char* other;
        QStringList stored;
    };
    const Case cases[] = {
        // Step 1 deleted and the gap closed elsewhere: a move by list positions would leave no step 1.
        {"numbers moved", "DELETE FROM 预算审核路径设置 WHERE ID = 3; UPDATE 预算审核路径设置 SET 环节序号 = 环节序号 - 1 WHERE 体系ID = 2",
         {"1:4", "2:5"}},
        {"neighbour gone", "DELETE FROM 预算审核路径设置 WHERE ID = 4", {"1:3", "3:5"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Every case starts from system 2 steps with IDs 3, 4 and 5, numbered 1, 2 and 3.
        exec("DELETE FROM 预算审核路径设置 WHERE 体系ID = 2");
        exec("INSERT INTO 预算审核路径设置 (ID, 体系ID, 环节序号, 部门编号, 岗位编号) VALUES (3, 2, 1, '5', '51'), (4, 2, 2, '3', '31'), "
             "(5, 2, 3, '1', '11')");
        openOn("YS02", 3);
        // Row 3 is the step with ID 5 and number 3; Command32[0] moves it up.
        clickRow(w->MSFlexGrid4, 3);
        OtherAdmin other(dbPath());
        for (const QString& sql : QString::fromUtf8(k.other).split("; "))
            other.exec(sql);
        msgs->clear();
        Click(w->Command32[0]);
        // In both cases the move is refused and nothing more is written. After the first, IDs 4
        // and 5 hold 1 and 2 while the list still shows 2 and 3; after the second, number 2 has no
        // step.
        EXPECT_EQ(msgs->texts(), QStringList({kStepsChanged}));
        EXPECT_EQ(auditSteps(), k.stored);
        // The list is read again and still shows the step.
        EXPECT_EQ(w->MSFlexGrid4->Rows(), 3);
        EXPECT_EQ(w->SelectedAuditStepId, 5);
        EXPECT_EQ(w->Text5->text(), w->MSFlexGrid4->TextMatrix(rowWith(w->MSFlexGrid4, 8, "5"), 1));
    }
}

// Steps that share a number (stored before numbers were drawn where they are stored)
// still move: the path is numbered in its stored order first.
TEST_F(AnotherAdminTest, AuditStepsSharingANumberMoveAsTheListShows)
{
    // IDs 4 and 5 both get number 2, so the list shows 1, 2, 2.
    exec("UPDATE 预算审核路径设置 SET 环节序号 = 2 WHERE ID = 5");
    openOn("YS02", 3);
    EXPECT_EQ(GridColumn(w->MSFlexGrid4, 1), QStringList({"1", "2", "2"}));
    clickRow(w->MSFlexGrid4, 3);
    // Moving ID 5 up first numbers the path in stored order as 1:3, 2:4, 3:5 and then trades 2 and
    // 3, giving 1:3, 2:5, 3:4. ID 5 lands in row 2 and keeps the selection.
    Click(w->Command32[0]);
    EXPECT_EQ(auditSteps(), QStringList({"1:3", "2:5", "3:4"}));
    EXPECT_EQ(w->MSFlexGrid4->TextMatrix(2, 8), "5");
    EXPECT_EQ(w->SelectedAuditStepId, 5);
    EXPECT_EQ(w->Text5->text(), "2");
}

TEST_F(AnotherAdminTest, AuditStepNumbersAreDrawnWhenTheStepIsStoredAndAGoneStepIsSaidToBeGone)
{
    openOn("YS02", 3);
    OtherAdmin other(dbPath());
    // Command33 starts an audit step add, proposing number 4 after the three stored steps.
    Click(w->Command33);
    EXPECT_EQ(w->Text5->text(), "4");
    // The other console stores a step numbered 4 before the save.
    other.exec("INSERT INTO 预算审核路径设置 (ID, 体系ID, 环节序号, 部门编号, 岗位编号) VALUES (40, 2, 4, '7', '71')");
    choose(w->Combo10, "7 翠湖苑管理处");
    choose(w->Combo11, "72 翠湖苑客服主管");
    Click(w->Command35);
    // The new step is numbered at the write, after ID 40, so it gets 5, and its grid row shows 5.
    EXPECT_EQ(auditSteps(), QStringList({"1:3", "2:4", "3:5", "4:40", "5:" + scalar("SELECT max(ID) FROM 预算审核路径设置").toString()}));
    EXPECT_EQ(w->MSFlexGrid4->TextMatrix(4, 1), "5");

    // A change or a delete of a step deleted elsewhere writes nothing and says so.
    for (QPushButton* command : {w->Command35, w->Command34}) {
        SCOPED_TRACE(command->objectName().toStdString());
        Click(w->Command36);
        clickRow(w->MSFlexGrid4, 2);
        const qint64 id = w->SelectedAuditStepId;
        other.exec("DELETE FROM 预算审核路径设置 WHERE ID = ?", {id});
        msgs->clear();
        Click(command);
        const QStringList said = msgs->texts();
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(said.last(), "该审批环节已被删除！");
        // The step stays gone and its row leaves the grid (column 8 holds the ID). The selection
        // falls back to 0 and the number box is emptied.
        EXPECT_EQ(count("预算审核路径设置", "ID = ?", {id}), 0);
        EXPECT_EQ(rowWith(w->MSFlexGrid4, 8, QString::number(id)), -1);
        EXPECT_EQ(w->SelectedAuditStepId, 0);
        EXPECT_TRUE(w->Text5->text().isEmpty());
    }
}

TEST_F(AnotherAdminTest, AdjustmentStepsNumberFromTheStoredNumbers)
{
    // Tab 4 is the adjustment tab, and row 2 is path TZ02.
    openOn("YS02", 4);
    clickRow(w->MSFlexGrid6, 2);  // TZ02: steps 1 to 3
    OtherAdmin other(dbPath());

    // A step added elsewhere: the next one takes the number after it.
    Click(w->Command25[0]);
    // The add proposes 4 before the other console stores a step 4 with post 71; the saved step
    // with post 72 then takes 5.
    EXPECT_EQ(w->Text8[0]->text(), "4");
    other.exec("INSERT INTO 预算调整审批路径 (审批路径编号, 审批序号, 部门编号, 岗位编号) VALUES ('TZ02', 4, '7', '71')");
    pickStepPost("$7", 1);
    Click(w->Command25[1]);
    EXPECT_EQ(adjustmentSteps("TZ02"), QStringList({"1:51", "2:31", "3:11", "4:71", "5:72"}));

    // Deleting the first step closes the gap for every later step, the unlisted one too.
    clickRow(w->MSFlexGrid5, 1);
    msgs->clear();
    Click(w->Command25[2]);
    EXPECT_EQ(msgs->texts(), QStringList({"确认要删除第1审批环节?"}));
    EXPECT_EQ(adjustmentSteps("TZ02"), QStringList({"1:31", "2:11", "3:71", "4:72"}));

    // A step deleted elsewhere: saving or deleting it writes nothing and says so.
    for (QPushButton* command : {w->Command25[1], w->Command25[2]}) {
        SCOPED_TRACE(command->objectName().toStdString());
        clickRow(w->MSFlexGrid6, 2);
        clickRow(w->MSFlexGrid5, 1);
        // Column 5 of the step grid holds the step's ID.
        const QString id = w->MSFlexGrid5->TextMatrix(1, 5);
        other.exec("DELETE FROM 预算调整审批路径 WHERE ID = ?", {id.toLongLong()});
        msgs->clear();
        Click(command);
        ASSERT_FALSE(msgs->texts().isEmpty());
        // The press ends with the gone message, nothing is written back for that ID, and its row
        // leaves the grid.
        EXPECT_EQ(msgs->texts().last(), "该审批环节已被删除！");
        EXPECT_EQ(count("预算调整审批路径", "ID = ?", {id.toLongLong()}), 0);
        EXPECT_EQ(rowWith(w->MSFlexGrid5, 5, id), -1);
    }
}

namespace {

// A record the window shows is deleted by another administrator before the press.
struct GoneCase {
    // Printed by PrintTo instead of the whole case.
    const char* name;
    const char* system;
    // The tab index opened before show runs.
    int tab;
    // Prepares the window before the other console deletes; NoShow does nothing.
    std::function<void(AnotherAdminTest*, Frm预算计划体系设置*)> show;
    // The SQL the other console runs between show and press.
    const char* other;
    // The press that must find the record gone.
    std::function<void(Frm预算计划体系设置*)> press;
    // Every message expected from the press, in order.
    QStringList said;
    const char* stillNone;  // a count that must stay 0: nothing re-inserted
};

// Lets GoogleTest print a failing case by its name.
void PrintTo(const GoneCase& k, std::ostream* os) { *os << k.name; }

void NoShow(AnotherAdminTest*, Frm预算计划体系设置*) {}

// Builds the case table. dropSystem1 and dropSystem2 delete systems YS01 and YS02 by their IDs 1
// and 2, and the path cases delete path ID 1, which is TZ01.
std::vector<GoneCase> GoneCases()
{
    const QString system = QStringLiteral("该预算体系已被删除！");
    const QString subject = QStringLiteral("该科目已被删除！");
    const QString path = QStringLiteral("该审批路径已被删除！");
    // Selects row 1 of the subject grid and emits its Click, as a mouse press would.
    const auto firstSubject = [](AnotherAdminTest*, Frm预算计划体系设置* w) {
        w->MSFlexGrid2->setRow(1);
        emit w->MSFlexGrid2->Click();
    };
    // Starts a subject add, with code 5599 and a name typed into the editable combo boxes.
    const auto newSubject = [](AnotherAdminTest*, Frm预算计划体系设置* w) {
        Click(w->Command12);
        w->Combo3->setEditText("5599");
        w->Combo4->setEditText("新科目");
    };
    const char* dropSystem1 = "DELETE FROM 预算体系索引 WHERE ID = 1";
    const char* dropSystem2 = "DELETE FROM 预算体系索引 WHERE ID = 2";
    return {
        {"system change", "YS01", 0, NoShow, dropSystem1, [](auto* w) { Click(w->Command2); }, {system}, "SELECT count(*) FROM 预算体系索引 WHERE ID = 1"},
        {"system end", "YS01", 0, NoShow, dropSystem1, [](auto* w) { Click(w->Command4); }, {system}, "SELECT count(*) FROM 预算体系索引 WHERE ID = 1"},
        {"system delete", "YS01", 0, NoShow, dropSystem1, [](auto* w) { Click(w->Command5); }, {system}, "SELECT count(*) FROM 预算体系索引 WHERE ID = 1"},
        {"parallel flag", "YS01", 3, NoShow, dropSystem1, [](auto* w) { Click(w->Check2); }, {system}, "SELECT count(*) FROM 预算体系索引 WHERE ID = 1"},
        {"profit formula", "YS02", 2, [](AnotherAdminTest*, Frm预算计划体系设置* w) { w->Text10->setText("4103"); }, dropSystem2,
         [](auto* w) { Click(w->Command43[0]); }, {system}, "SELECT count(*) FROM 预算体系索引 WHERE ID = 2"},
        {"subject added to a system gone", "YS01", 1, newSubject, dropSystem1, [](auto* w) { Click(w->Command10); }, {system},
         "SELECT count(*) FROM 预算体系明细表 WHERE 明细科目代号 = '5599'"},
        {"subject order saved", "YS02", 1, NoShow, "DELETE FROM 预算体系明细表 WHERE ID = 12", [](auto* w) { Click(w->Command28); },
         {QStringLiteral("科目已被其他用户删除，列表已重新读取！")}, "SELECT count(*) FROM 预算体系明细表 WHERE ID = 12"},
        {"copy of a system gone", "YS01", 0,
         [](AnotherAdminTest*, Frm预算计划体系设置* w) {
             Click(w->Command16);
             Type(Find<QLineEdit>(w, "Text1(7)"), "YS07");
             Type(Find<QLineEdit>(w, "Text1(6)"), "复制的体系");
             Type(Find<QLineEdit>(w, "Text1(8)"), "复预");
             w->Combo13->setCurrentIndex(w->Combo13->findText("公司本部"));
             Type(Find<QLineEdit>(w, "Text1(9)"), "2025-01-01");
         },
         dropSystem1, [](auto* w) { Click(w->Command17); }, {system}, "SELECT count(*) FROM 预算体系索引 WHERE 体系编号 = 'YS07'"},
        {"subject added while a listed one is gone", "YS02", 1, newSubject, "DELETE FROM 预算体系明细表 WHERE ID = 12",
         [](auto* w) { Click(w->Command10); }, {QStringLiteral("科目已被其他用户删除，列表已重新读取！")},
         "SELECT count(*) FROM 预算体系明细表 WHERE ID = 12"},
        {"subject change", "YS02", 1, firstSubject, "DELETE FROM 预算体系明细表 WHERE ID = 11", [](auto* w) { Click(w->Command11); },
         {subject}, "SELECT count(*) FROM 预算体系明细表 WHERE ID = 11"},
        {"subject end", "YS02", 1, firstSubject, "DELETE FROM 预算体系明细表 WHERE ID = 11", [](auto* w) { Click(w->Command9); },
         {subject}, "SELECT count(*) FROM 预算体系明细表 WHERE ID = 11"},
        {"subject delete", "YS02", 1, firstSubject, "DELETE FROM 预算体系明细表 WHERE ID = 11", [](auto* w) { Click(w->Command8); },
         {subject}, "SELECT count(*) FROM 预算体系明细表 WHERE ID = 11"},
        {"formula of a subject gone", "YS02", 1, firstSubject, "DELETE FROM 预算体系明细表 WHERE ID = 11",
         [](auto* w) {
             // Switches to tab 2 and saves the formula 1+2 for the subject shown.
             w->SSTab1->setCurrentIndex(2);
             w->Text4->setPlainText("1+2");
             Click(w->Command31);
         },
         {subject}, "SELECT count(*) FROM 公式表 WHERE 体系明细ID = 11 AND 公式 = '1+2'"},
        {"audit step added to a system gone", "YS01", 3,
         [](AnotherAdminTest*, Frm预算计划体系设置* w) {
             // Starts an audit step add on department 7 with its first post.
             Click(w->Command33);
             w->Combo10->setCurrentIndex(w->Combo10->findText("7 翠湖苑管理处"));
             w->Combo11->setCurrentIndex(0);
         },
         dropSystem1, [](auto* w) { Click(w->Command35); }, {system}, "SELECT count(*) FROM 预算审核路径设置 WHERE 部门编号 = '7'"},
        {"path saved", "YS02", 4, NoShow, "DELETE FROM 预算调整审批路径设置 WHERE ID = 1", [](auto* w) { Click(w->Command20[1]); }, {path},
         "SELECT count(*) FROM 预算调整审批路径设置 WHERE 审批路径编号 = 'TZ01'"},
        {"path ended", "YS02", 4, NoShow, "DELETE FROM 预算调整审批路径设置 WHERE ID = 1", [](auto* w) { Click(w->Command20[2]); },
         {"确认要终止TZ01号审批路径设置？", path}, "SELECT count(*) FROM 预算调整审批路径设置 WHERE 审批路径编号 = 'TZ01'"},
        {"path deleted", "YS02", 4, NoShow, "DELETE FROM 预算调整审批路径设置 WHERE ID = 1", [](auto* w) { Click(w->Command20[3]); },
         {"确认要删除TZ01号审批路径设置？", path}, "SELECT count(*) FROM 预算调整审批路径设置 WHERE 审批路径编号 = 'TZ01'"},
        {"path added to a system gone", "YS02", 4,
         [](AnotherAdminTest*, Frm预算计划体系设置* w) {
             // Starts a path add of TZ05 with category index 0.
             Click(w->Command20[0]);
             Type(w->Text7[0], "TZ05");
             Type(w->Text7[1], "新路径");
             w->Combo15->setCurrentIndex(0);
         },
         dropSystem2, [](auto* w) { Click(w->Command20[1]); }, {system},
         "SELECT count(*) FROM 预算调整审批路径设置 WHERE 审批路径编号 = 'TZ05'"},
        {"step added to a path gone", "YS02", 4,
         [](AnotherAdminTest* t, Frm预算计划体系设置* w) {
             // Starts a step add on TZ01, the path shown first, picked on department 7 with its
             // first post.
             Click(w->Command25[0]);
             Click(w->Command22);
             ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$7"));
             w->Combo16->setCurrentIndex(0);
             Q_UNUSED(t);
         },
         "DELETE FROM 预算调整审批路径设置 WHERE ID = 1", [](auto* w) { Click(w->Command25[1]); }, {path},
         "SELECT count(*) FROM 预算调整审批路径 WHERE 审批路径编号 = 'TZ01' AND 部门编号 = '7'"},
    };
}

}  // namespace

// Runs the same body once per GoneCase.
class GoneRecord : public AnotherAdminTest, public ::testing::WithParamInterface<GoneCase> {};

// The order matters: the window shows the record before the other console deletes it, and messages
// are cleared only then, so the expected list holds just the press's messages.
TEST_P(GoneRecord, SaysTheRecordIsGoneReadsAgainAndWritesNothing)
{
    const GoneCase& k = GetParam();
    openOn(k.system, k.tab);
    k.show(this, w);
    // A temporary OtherAdmin is enough for a single statement.
    OtherAdmin(dbPath()).exec(k.other);
    msgs->clear();
    k.press(w);
    EXPECT_EQ(msgs->texts(), k.said);
    // The stillNone count proves the press re-inserted nothing.
    EXPECT_EQ(scalar(k.stillNone).toInt(), 0);
}

// Case names use the index, because the cases' own names contain spaces, which GoogleTest does not
// allow in parameter names.
INSTANTIATE_TEST_SUITE_P(BudgetWindow, GoneRecord, ::testing::ValuesIn(GoneCases()),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(AnotherAdminTest, TheCategoriesWindowSaysACategoryDeletedElsewhereIsGone)
{
    // Runs once with Command2 and once with Command4 through a pointer to member, each round on a
    // fresh dialog.
    for (QPushButton* frm预算调整科目类别设置::*command : {&frm预算调整科目类别设置::Command2, &frm预算调整科目类别设置::Command4}) {
        exec("DELETE FROM 预算调整审批路径设置");  // no path names a category here
        exec("DELETE FROM 预算调整科目类别");
        // Two categories; row 2 is 收入类, ID 2, which the other console deletes after its
        // description was edited.
        exec("INSERT INTO 预算调整科目类别 (ID, 科目类别) VALUES (1, '管理费用类'), (2, '收入类')");
        openCategories();
        clickRow(categories->MSFlexGrid1, 2);
        Type(categories->Text1[1], "改了说明");
        OtherAdmin(dbPath()).exec("DELETE FROM 预算调整科目类别 WHERE ID = 2");
        msgs->clear();
        Click(categories->*command);
        ASSERT_FALSE(msgs->texts().isEmpty());
        EXPECT_EQ(msgs->texts().last(), "该科目类别已被删除！");
        // The row stays gone, the grid is read again with only 管理费用类, and no row is left
        // highlighted.
        EXPECT_EQ(count("预算调整科目类别"), 1);
        EXPECT_EQ(GridColumn(categories->MSFlexGrid1, 1), QStringList({"管理费用类"}));
        EXPECT_EQ(HighlightedRow(categories->MSFlexGrid1), -1);
        // Closing deletes the dialog; processEvents lets the close be handled before the next
        // round opens another.
        categories->close();
        QApplication::processEvents();
    }
}

// A code stored by another administrator between the window's check and its write is
// refused by the unique key with the window's own message; what was typed stays.
TEST_F(AnotherAdminTest, AUniqueKeyRefusalShowsTheWindowsOwnMessageAndKeepsTheEntry)
{
    // In each block a BeforeStatement hook runs its lambda just before the window's statement
    // matched by the given text, so the competing row lands between the window's check and its
    // write.
    open();
    OtherAdmin other(dbPath());
    {
        SCOPED_TRACE("system added");
        // Command1 starts a system add, and Command3 stores it.
        Click(w->Command1);
        Type(text1(0), "YS09");
        Type(text1(1), "新体系");
        choose(w->Combo1, "公司本部");
        // On SQLite the system's transaction holds the write lock from its check of the
        // category on; the row another server session could store there is stored on the
        // console's own connection, and goes with the refused transaction.
        BeforeStatement hook("INSERT INTO 预算体系索引", [&] {
            Db::Exec("INSERT INTO 预算体系索引 (体系编号, 体系名称, 部门类别代号) VALUES ('YS09', '别人的体系', '01')");
        });
        msgs->clear();
        Click(w->Command3);
        // The hook did run, the unique key refused the insert with the window's message, the code
        // stays typed, nothing is stored and no grid row appears.
        EXPECT_TRUE(hook.fired());
        EXPECT_EQ(msgs->texts(), QStringList({"体系编号已存在，请重新输入！"}));
        EXPECT_EQ(text1(0)->text(), "YS09");
        EXPECT_EQ(count("预算体系索引", "体系编号 = 'YS09'"), 0);
        EXPECT_EQ(rowWith(w->MSFlexGrid1, 2, "新体系"), -1);
    }
    {
        SCOPED_TRACE("system changed");
        selectSystem("YS01");
        Type(text1(1), "新名称");
        // Between the window's checks and its write (which holds the write lock from its start).
        BeforeStatement hook("SELECT 体系编号 FROM 预算体系索引 WHERE ID", [&] {
            other.exec("INSERT INTO 预算体系索引 (体系编号, 体系名称, 部门类别代号) VALUES ('YS08', '新名称', '01')");
        });
        msgs->clear();
        Click(w->Command2);
        // The name clash is reported, the typed name stays and the stored name is unchanged.
        EXPECT_EQ(msgs->texts(), QStringList({"体系名称已存在，请重新输入！"}));
        EXPECT_EQ(text1(1)->text(), "新名称");
        EXPECT_EQ(scalar("SELECT 体系名称 FROM 预算体系索引 WHERE ID = 1").toString(), "公司本部费用预算");
    }
    {
        SCOPED_TRACE("system copied");
        selectSystem("YS01");
        // Command16 opens the copy form, and Command17 stores the copy.
        Click(w->Command16);
        Type(text1(7), "YS07");
        Type(text1(6), "复制的体系");
        Type(text1(8), "复预");
        choose(w->Combo13, "公司本部");
        Type(text1(9), "2025-01-01");
        // After the copy's own checks, before it writes.
        BeforeStatement hook("职能部门类别", [&] {
            other.exec("INSERT INTO 预算体系索引 (体系编号, 体系名称, 部门类别代号) VALUES ('YS07', '别人的副本', '01')");
        });
        msgs->clear();
        Click(w->Command17);
        // Frame10 stays open with the typed code. Only the other console's YS07 exists, and no
        // detail row points at a missing system, so the refused copy left nothing behind.
        EXPECT_EQ(msgs->texts(), QStringList({"体系编号已存在，请重新输入！"}));
        EXPECT_TRUE(w->Frame10->isVisible());
        EXPECT_EQ(text1(7)->text(), "YS07");
        EXPECT_EQ(count("预算体系索引", "体系编号 = 'YS07'"), 1);
        EXPECT_EQ(count("预算体系明细表", "体系ID NOT IN (SELECT ID FROM 预算体系索引)"), 0);
    }
    {
        SCOPED_TRACE("adjustment path added");
        selectSystem("YS02");
        w->SSTab1->setCurrentIndex(4);
        Click(w->Command20[0]);
        Type(w->Text7[0], "TZ05");
        Type(w->Text7[1], "新路径");
        w->Combo15->setCurrentIndex(0);
        // On SQLite the path's transaction holds the write lock from its check on; the row
        // another server session could store there is stored on the console's own connection.
        BeforeStatement hook("INSERT INTO 预算调整审批路径设置", [&] {
            Db::Exec("INSERT INTO 预算调整审批路径设置 (体系编号, 审批路径编号, 审批路径名称, 上限, 下限, 科目类别) VALUES ('YS01', 'TZ05', '别人的', 0, 0, '全部科目')");
        });
        msgs->clear();
        Click(w->Command20[1]);
        EXPECT_EQ(msgs->texts(), QStringList({"TZ05 已经存在，请输入新的路径编号"}));
        EXPECT_EQ(w->Text7[0]->text(), "TZ05");
        // The tab stays in adding mode with the code still typed, and no TZ05 row appears in the
        // grid.
        EXPECT_EQ(w->Command20[0]->text(), "取消");
        EXPECT_EQ(rowWith(w->MSFlexGrid6, 1, "TZ05"), -1);
    }
    // The main window is closed before the categories dialog is opened on its own.
    w->close();
    {
        SCOPED_TRACE("category added and changed");
        openCategories();
        Click(categories->Command1);
        Type(categories->Text1[0], "其他类");
        {
            // The other console stores 其他类 just before the dialog's own insert.
            BeforeStatement hook("INSERT INTO 预算调整科目类别", [&] { other.exec("INSERT INTO 预算调整科目类别 (科目类别) VALUES ('其他类')"); });
            msgs->clear();
            Click(categories->Command2);
            // Refused with the dialog's message; the typed name stays and only one 其他类 exists.
            EXPECT_EQ(msgs->texts(), QStringList({"其他类科目类别已经设置"}));
            EXPECT_EQ(categories->Text1[0]->text(), "其他类");
            EXPECT_EQ(count("预算调整科目类别", "科目类别 = '其他类'"), 1);
        }
        // Row 1, ID 1, is renamed to a category the other console then stores first.
        Click(categories->Command1);
        clickRow(categories->MSFlexGrid1, 1);
        Type(categories->Text1[0], "另一类");
        {
            BeforeStatement hook("SELECT 科目类别 FROM 预算调整科目类别 WHERE ID", [&] {
                other.exec("INSERT INTO 预算调整科目类别 (科目类别) VALUES ('另一类')");
            });
            msgs->clear();
            Click(categories->Command2);
            EXPECT_EQ(msgs->texts(), QStringList({"另一类科目类别已经设置"}));
            EXPECT_EQ(categories->Text1[0]->text(), "另一类");
            // ID 1 keeps its old name.
            EXPECT_EQ(scalar("SELECT 科目类别 FROM 预算调整科目类别 WHERE ID = 1").toString(), "管理费用类");
        }
    }
}

// A formula stored before formulas were checked is not expanded into the profit formula.
TEST_F(AnotherAdminTest, AProfitFormulaFromAStoredFormulaTheEngineCannotReadIsRefused)
{
    // Sets the stored formula of subject 4103 in system 2 to a string the formula engine cannot
    // read.
    exec("UPDATE 公式表 SET 公式 = 'R2ER3E' WHERE 体系明细ID = (SELECT ID FROM 预算体系明细表 WHERE 体系ID = 2 AND 明细科目代号 = '4103')");
    openOn("YS02", 2);
    const QString before = scalar("SELECT 利润计算公式 FROM 预算体系索引 WHERE ID = 2").toString();
    w->Text10->setText("4103");
    msgs->clear();
    Click(w->Command43[0]);
    // Exactly one message, titled 系统提示. Both the stored profit formula and Text10's Tag property
    // keep the value they had before the press.
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->shown()[0].title, "系统提示");
    EXPECT_EQ(scalar("SELECT 利润计算公式 FROM 预算体系索引 WHERE ID = 2").toString(), before);
    EXPECT_EQ(w->Text10->property("Tag").toString(), before);
}
