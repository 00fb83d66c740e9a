/*
 * Drives the contract-type settings window, and the grant dialog that assigns contract types to a
 * transaction handler, against a test database by simulating clicks, typing and keys. The
 * ContractTypes fixture seeds 合同类型 rows directly and opens the window. Each test then works the
 * boxes and buttons (Text1 code, Text2 name, Combo1 category, Text3 subject, Text4 字, Check6
 * common flag) and checks three things: the messages recorded by msgs, the grid, and the stored
 * rows. A modal dialog is handled by a callback registered on modal before the click that opens
 * it.
 */
#include "support/Fixture.h"
#include "support/ColumnBoxes.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"

#include "platform/dialogs/Dialogs.h"

#include "common/frm会计科目浏览.h"
#include "contracts/frm合同事务处理人对应合同类型设置.h"
#include "contracts/frm合同类型使用部门.h"
#include "contracts/frm合同类型设置.h"
#include "app/MDIForm1.h"

#include <QMdiSubWindow>

using namespace testsupport;

namespace {
// Shared helpers for the settings-window tests. The tests assume 合同类型 starts empty, which the
// add-mode test relies on.
class ContractTypes : public DbTest {
protected:
    // Uses a non-fatal check, so a window that fails to load still lets the test report its later
    // failures.
    frm合同类型设置* open()
    {
        auto* w = OpenForm<frm合同类型设置>();
        EXPECT_TRUE(w->isLoaded());
        return w;
    }
    // Flattens every data row after the heading row into its first seven columns joined by '|',
    // e.g. "1|02|保洁外包合同|付款合同|洁| |是": row number, code, name, category, 字, a blank for no subject,
    // then 是 or 否. Column 7 is left out; the first test shows it has zero width.
    QStringList grid(frm合同类型设置* w)
    {
        QStringList out;
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < 7; ++c)
                cells << w->MSFlexGrid1->TextMatrix(r, c);
            out << cells.join("|");
        }
        return out;
    }
    // Gives each type an explicit ID so tests can address it in SQL. common defaults to 1 and
    // subject to Null; passing QVariant() as common stores Null.
    void typeRow(const QString& code, const QString& name, const QString& kind, const QString& word, qint64 id,
                 const QVariant& common = 1, const QVariant& subject = QVariant())
    {
        exec("insert into 合同类型 (ID, 合同类型编号, 合同类型, 合同类别, 字, 对应科目, 公用) values (?, ?, ?, ?, ?, ?, ?)",
             {id, code, name, kind, word, subject, common});
    }
    // When no entry matches, findText yields -1 and setCurrentIndex(-1) leaves no entry selected.
    void choose(QComboBox* combo, const QString& text)
    {
        combo->setCurrentIndex(combo->findText(text));
    }
};
}  // namespace

// Opens the window from the main menu on demo data. The second listed type, code 02, is not
// common, so Command11 opens its using-department list.
TEST_F(ContractTypes, OpensFromTheMenuOnTheDemoDataAndListsTheNonCommonTypesDepartments)
{
    loadDemo();
    MDIForm1* main = MDIForm1::instance();
    main->resize(1200, 900);
    main->show();
    main->MenuItem("合同类型设置")->trigger();
    auto* w = static_cast<frm合同类型设置*>(OpenInstance("frm合同类型设置"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "合同类型设置");
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(w->frame()), nullptr);
    EXPECT_EQ(w->MSFlexGrid1->ColWidth(7), 0);
    ASSERT_GE(w->MSFlexGrid1->Rows(), 3);
    ClickCell(w->MSFlexGrid1, 2, 1);
    EXPECT_EQ(w->Text1->text(), "02");
    EXPECT_FALSE(w->Check6->isChecked());
    ASSERT_TRUE(w->Command11->isEnabled());
    QStringList listed;
    // The callback runs when the next modal window appears, so it must be registered before the
    // click that opens that window. The rows it collects are checked after Click returns.
    modal->then([&](QWidget* win) {
        auto* d = static_cast<frm合同类型使用部门*>(win);
        EXPECT_EQ(d->Label1->text(), "保洁外包合同");
        EXPECT_EQ(d->OwnerKey(), "02");
        for (int r = 1; r < d->MSFlexGrid1->Rows(); ++r)
            listed << d->MSFlexGrid1->TextMatrix(r, 1);
    });
    Click(w->Command11);
    EXPECT_EQ(listed, QStringList({"7 翠湖苑管理处", "8 金桂园管理处", "12 绿化保洁班"}));
    // Child windows are closed and pending events processed so their deferred deletion finishes
    // before the main window is deleted.
    CloseChildWindows();
    QApplication::processEvents();
    delete main;
}

// With no stored type the window starts adding: Command2 reads 取消新增, and the common flag is ticked
// and locked.
TEST_F(ContractTypes, AnEmptyTableOpensInAddModeAndCancellingStaysThere)
{
    auto* w = open();
    EXPECT_EQ(w->Command2->text(), "取消新增");
    EXPECT_TRUE(w->Text1->isEnabled());
    EXPECT_TRUE(w->Check6->isChecked());
    EXPECT_FALSE(w->Check6->isEnabled());
    EXPECT_FALSE(w->Command11->isEnabled());
    EXPECT_FALSE(w->Command6->isEnabled());
    // Nothing to go back to: still adding, so 确定 never runs without a type.
    Click(w->Command2);
    EXPECT_EQ(w->Command2->text(), "取消新增");
    EXPECT_TRUE(w->Text1->isEnabled());
    w->Unload();
}

// Each case fills the fields before the one under test with valid values, so exactly one message
// appears and it names that check. This proves the order: code, then name, then category.
TEST_F(ContractTypes, SaveChecksRunInOrder)
{
    auto* w = open();
    struct Case {
        QString code, name, kind;
        QString message;
        QWidget* focus;
    };
    const std::vector<Case> cases = {
        {"  ", "维保", "付款合同", "合同类型编号不能为空！", w->Text1},
        {"09", " ", "付款合同", "合同类型不能为空！", w->Text2},
        {"09", "维保", "", "合同类别不能为空！", w->Combo1},
    };
    for (const Case& c : cases) {
        msgs->clear();
        Type(w->Text1, c.code);
        Type(w->Text2, c.name);
        // An empty kind selects no category, because no entry has empty text.
        w->Combo1->setCurrentIndex(w->Combo1->findText(c.kind));
        Click(w->Command1);
        ASSERT_EQ(msgs->shown().size(), 1) << c.message.toStdString();
        EXPECT_EQ(msgs->last(), c.message);
        EXPECT_EQ(msgs->shown()[0].icon(), int(vb::vbInformation));
        EXPECT_EQ(msgs->shown()[0].title, ProgramTitle());
        // Focus can only be checked while the window is active, so the focus check is waived
        // otherwise.
        EXPECT_TRUE(c.focus->hasFocus() || !w->isActiveWindow());
    }
    // No subject: the question; No writes nothing.
    msgs->clear();
    choose(w->Combo1, "付款合同");
    // Queues No as the answer to the next question, here the one asking whether to save without a
    // subject.
    msgs->answer(vb::vbNo);
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"你未设置对应科目，确认不设置对应科目？"}));
    EXPECT_EQ(msgs->shown()[0].buttons(), int(vb::vbYesNo));
    EXPECT_EQ(msgs->shown()[0].icon(), 0);
    EXPECT_EQ(count("合同类型"), 0);
    w->Unload();
}

// Blanks around the code, name and 字 are trimmed and apostrophes are kept literally. The missing
// subject and common flag are stored as Null.
TEST_F(ContractTypes, AddStoresTheTrimmedTypeWithoutSubjectOrFlagAndRefusesAnExistingCode)
{
    typeRow("01", "设备维保合同", "付款合同", "维", 1);
    auto* w = open();
    Click(w->Command2);
    Type(w->Text1, " 0'1 ");
    Type(w->Text2, " 物业'服务 ");
    choose(w->Combo1, "收款合同");
    Type(w->Text4, " 物 ");
    Click(w->Command1);  // Yes to "no subject"
    const auto r = rows("select 合同类型编号, 合同类型, 合同类别, 字, 对应科目, 公用 from 合同类型 where ID <> 1");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].value(0).toString(), "0'1");
    EXPECT_EQ(r[0].value(1).toString(), "物业'服务");
    EXPECT_EQ(r[0].value(2).toString(), "收款合同");
    EXPECT_EQ(r[0].value(3).toString(), "物");
    EXPECT_TRUE(r[0].value(4).isNull());
    EXPECT_TRUE(r[0].value(5).isNull());
    // The new type is listed after the existing one. Its Null flag is shown as 是.
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 6), "是");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 1), "0'1");
    EXPECT_EQ(w->Command2->text(), "新增");
    EXPECT_FALSE(w->Text1->isEnabled());

    // The code of a listed type, typed with blanks around it.
    Click(w->Command2);
    msgs->clear();
    Type(w->Text1, "01 ");
    Type(w->Text2, "重复");
    choose(w->Combo1, "其他");
    Type(w->Text3, "");
    Click(w->Command1);
    EXPECT_EQ(msgs->last(), "01编号已经存在，请输入新的合同类型编号");  // quoted as it would be stored
    EXPECT_EQ(msgs->shown().last().icon(), 0);
    // Still two rows, so the refused duplicate wrote nothing.
    EXPECT_EQ(count("合同类型"), 2);
    w->Unload();
}

// Full-width forms are the code the user means, for the duplicate test as for the row.
TEST_F(ContractTypes, AFullWidthCodeIsStoredHalfWidthAndMeetsItsDuplicate)
{
    // "０１" is normalised to "01" before the duplicate check, so it meets the stored type 01.
    typeRow("01", "设备维保合同", "付款合同", "维", 1);
    auto* w = open();
    Click(w->Command2);
    Type(w->Text1, "０１");
    Type(w->Text2, "重复");
    choose(w->Combo1, "其他");
    Click(w->Command1);  // Yes to "no subject"
    EXPECT_EQ(msgs->last(), "01编号已经存在，请输入新的合同类型编号");
    EXPECT_EQ(count("合同类型"), 1);
    // Only the code is retyped; the name and category from the refused attempt are still in their
    // boxes. The ideographic spaces are trimmed and the full-width letters become "HT02".
    Type(w->Text1, "　ＨＴ０２　");
    Click(w->Command1);
    EXPECT_EQ(scalar("select 合同类型编号 from 合同类型 where ID <> 1").toString(), "HT02");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 1), "HT02");
    EXPECT_EQ(w->Text1->text(), "HT02");
    w->Unload();
}

// Type 12 is stored as not common and type 13 has a Null flag.
TEST_F(ContractTypes, ShowingATypeWritesNothingAndTheUsersTickWritesTheFlag)
{
    typeRow("01", "设备维保合同", "付款合同", "维", 12, 0);
    typeRow("02", "停车场经营合同", "收款合同", "停", 13, QVariant());
    auto* w = open();
    // The last row is shown: Null reads as common.
    EXPECT_TRUE(w->Check6->isChecked());
    ClickCell(w->MSFlexGrid1, 1, 2);
    EXPECT_FALSE(w->Check6->isChecked());
    EXPECT_TRUE(w->Command11->isEnabled());
    ClickCell(w->MSFlexGrid1, 2, 2);
    EXPECT_TRUE(w->Check6->isChecked());
    EXPECT_FALSE(w->Command11->isEnabled());
    // Both flags are unchanged after being shown: type 13 stays Null rather than becoming 1.
    EXPECT_TRUE(scalar("select 公用 from 合同类型 where ID = 13").isNull());
    EXPECT_EQ(scalar("select 公用 from 合同类型 where ID = 12").toInt(), 0);

    ClickCell(w->MSFlexGrid1, 1, 2);
    // Each user tick is written at once, flips the grid's 是/否 and toggles Command11, which is
    // enabled only for a non-common type.
    w->Check6->click();
    EXPECT_EQ(scalar("select 公用 from 合同类型 where ID = 12").toInt(), 1);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 6), "是");
    EXPECT_FALSE(w->Command11->isEnabled());
    w->Check6->click();
    EXPECT_EQ(scalar("select 公用 from 合同类型 where ID = 12").toInt(), 0);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 6), "否");
    EXPECT_TRUE(w->Command11->isEnabled());
    w->Unload();
}

// Saving an edit writes to the highlighted type's ID, keeping its subject code.
TEST_F(ContractTypes, AnEditWritesTheBoxesToTheShownTypeAndABlankSubjectStoresAnEmptyCode)
{
    typeRow("01", "设备维保合同", "付款合同", "维", 1, 1, "6401");
    typeRow("02", "保洁外包合同", "付款合同", "洁", 2);
    auto* w = open();
    ClickCell(w->MSFlexGrid1, 1, 1);
    // The subject box shows the code followed by a space, and only the code part is stored back.
    EXPECT_EQ(w->Text3->text(), "6401 ");
    Type(w->Text2, "设备维修保养合同");
    choose(w->Combo1, "其他");
    Click(w->Command1);
    auto r = rows("select 合同类型编号, 合同类型, 合同类别, 对应科目 from 合同类型 where ID = 1");
    EXPECT_EQ(r[0].value(1).toString(), "设备维修保养合同");
    EXPECT_EQ(r[0].value(2).toString(), "其他");
    EXPECT_EQ(r[0].value(3).toString(), "6401");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 2), "设备维修保养合同");
    // A type without subject shows a single blank; saving it stores an empty code.
    ClickCell(w->MSFlexGrid1, 2, 1);
    EXPECT_EQ(w->Text3->text(), " ");
    Click(w->Command1);
    EXPECT_EQ(scalar("select 对应科目 from 合同类型 where ID = 2").toString(), "");
    // The blank subject box stores an empty string, not Null.
    EXPECT_FALSE(scalar("select 对应科目 from 合同类型 where ID = 2").isNull());
    EXPECT_EQ(scalar("select 合同类型 from 合同类型 where ID = 2").toString(), "保洁外包合同");
    w->Unload();
}

// Each case resets the table, shows type 1, deletes it through a second connection, then acts on
// the stale window.
TEST_F(ContractTypes, ACommandOnATypeRemovedElsewhereSaysSoAndReadsTheListAgain)
{
    struct Case {
        const char* what;
        std::function<void(frm合同类型设置*)> act;
        QStringList messages;
    };
    const QList<Case> cases = {
        {"确定", [](frm合同类型设置* w) { Type(w->Text2, "改名"); Click(w->Command1); }, {"该合同类型已被删除，未作修改！"}},
        {"删除", [](frm合同类型设置* w) { Click(w->Command3); }, {"确定要删除吗？", "该合同类型已被删除！"}},
        {"公用类型", [](frm合同类型设置* w) { w->Check6->click(); }, {"该合同类型已被删除，未作修改！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from 合同类型");
        typeRow("01", "设备维保合同", "付款合同", "维", 1, 1, "6401");
        typeRow("02", "保洁外包合同", "付款合同", "洁", 2);
        msgs->clear();
        auto* w = open();
        ClickCell(w->MSFlexGrid1, 1, 1);
        // A separate connection to the same database file, standing for another administrator.
        OtherAdmin other(dbPath());
        other.exec("delete from 合同类型 where ID = 1");
        c.act(w);
        EXPECT_EQ(msgs->texts(), c.messages);
        // The list shows what is stored, and the boxes the highlighted type.
        EXPECT_EQ(grid(w), QStringList({"1|02|保洁外包合同|付款合同|洁| |是"}));
        EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), 1);
        EXPECT_EQ(w->Text1->text(), "02");
        EXPECT_EQ(count("合同类型"), 1);
        w->Unload();
        // Lets the unloaded window finish closing before the next case opens a new one.
        QApplication::processEvents();
    }
}

TEST_F(ContractTypes, ACodeStoredElsewhereBeforeTheInsertShowsTheWindowsMessageAndKeepsTheEntry)
{
    typeRow("01", "设备维保合同", "付款合同", "维", 1);
    auto* w = open();
    Click(w->Command2);
    Type(w->Text1, "07 ");
    Type(w->Text2, "新类型");
    choose(w->Combo1, "其他");
    {
        // The callback inserts code 07 just before the window's own INSERT runs. The window's
        // duplicate check has already passed, so the clash only surfaces from the insert. The
        // scope ends the hook before later statements.
        BeforeStatement hook("INSERT INTO 合同类型", [&] {
            exec("insert into 合同类型 (合同类型编号, 合同类型, 合同类别) values ('07', '他人的类型', '其他')");
        });
        Click(w->Command1);  // Yes to "no subject"
        EXPECT_TRUE(hook.fired());
    }
    // The failed insert yields the same text as the pre-check. The entry stays in add mode with
    // the boxes as typed, trailing blank included, and no row is added.
    EXPECT_EQ(msgs->last(), "07编号已经存在，请输入新的合同类型编号");
    EXPECT_EQ(w->Command2->text(), "取消新增");
    EXPECT_EQ(w->Text1->text(), "07 ");
    EXPECT_EQ(w->Text2->text(), "新类型");
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 2);
    w->Unload();
}

TEST_F(ContractTypes, ATickRefusedForABusyDatabaseShowsWhatIsStoredAndWorksOnceFree)
{
    typeRow("01", "设备维保合同", "付款合同", "维", 1, 0);
    auto* w = open();
    ASSERT_FALSE(w->Check6->isChecked());
    OtherAdmin other(dbPath());
    other.lock();
    // A short busy timeout makes the locked write fail quickly; it is set back to 3000 straight
    // afterwards so later statements wait as usual.
    Db::SetBusyTimeout(200);
    w->Check6->click();
    Db::SetBusyTimeout(3000);
    EXPECT_EQ(msgs->texts(), QStringList({Db::BusyText()}));
    // The refused tick is undone: the box is unticked, Command11 is enabled and the grid still
    // shows 否.
    EXPECT_FALSE(w->Check6->isChecked());
    EXPECT_TRUE(w->Command11->isEnabled());
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 6), "否");
    other.unlock();
    w->Check6->click();
    EXPECT_EQ(scalar("select 公用 from 合同类型 where ID = 1").toInt(), 1);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 6), "是");
    w->Unload();
}

// Type C is referenced by a 合同信息 row, so its delete is refused after the confirmation.
TEST_F(ContractTypes, DeleteIsRefusedForAUsedTypeRenumbersAndEntersAddModeAfterTheLast)
{
    typeRow("A", "甲", "付款合同", "", 1);
    typeRow("B", "乙", "付款合同", "", 2);
    typeRow("C", "丙", "收款合同", "", 3);
    typeRow("D", "丁", "其他", "", 4);
    exec("insert into 合同信息 (合同编号, 合同类型) values ('HT1', 'C')");
    auto* w = open();
    ClickCell(w->MSFlexGrid1, 3, 1);
    Click(w->Command3);
    EXPECT_EQ(msgs->texts(), QStringList({"确定要删除吗？", "合同信息表中存在此类型的合同，不能删除！"}));
    EXPECT_EQ(msgs->shown()[0].icon(), int(vb::vbExclamation));
    EXPECT_EQ(count("合同类型"), 4);

    msgs->clear();
    ClickCell(w->MSFlexGrid1, 2, 1);
    // The queued No is used up by one question: the first delete keeps the row and the next one
    // deletes ID 2.
    msgs->answer(vb::vbNo);
    Click(w->Command3);
    EXPECT_EQ(count("合同类型"), 4);
    Click(w->Command3);
    EXPECT_EQ(count("合同类型", "ID = 2"), 0);
    EXPECT_EQ(grid(w), QStringList({"1|A|甲|付款合同|| |是", "2|C|丙|收款合同|| |是", "3|D|丁|其他|| |是"}));
    // After the delete the rows are renumbered and the last remaining type, D, is shown.
    EXPECT_EQ(w->Text1->text(), "D");

    exec("delete from 合同信息");
    exec("delete from 合同类型 where ID <> 4");
    w->Unload();
    QApplication::processEvents();
    // Reopened on D alone, deleting it leaves only the heading row and the window switches to
    // adding.
    w = open();
    Click(w->Command3);
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    EXPECT_EQ(w->Command2->text(), "取消新增");
    EXPECT_TRUE(w->Text1->isEnabled());
    w->Unload();
}

namespace {
// Seeds six types out of code order across three categories, one of them with a Null category, and
// handler 5.
class HandlerContractTypes : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("insert into 合同类型 (合同类型编号, 合同类型, 合同类别) values "
             "('P2', '工程合同', '付款合同'), ('P1', '采购合同', '付款合同'), ('P3', '维保合同', '付款合同'), "
             "('R1', '租赁合同', '收款合同'), ('Q1', '框架协议', '其他'), ('Q2', '无类别协议', NULL)");
        exec("insert into 合同事务处理人 (ID, 部门, 岗位, 起草, 查看, 开始日期) values (5, '9', '91', 1, 1, '2024-01-01 00:00:00')");
    }
};
}  // namespace

TEST_F(HandlerContractTypes, TheTreeGroupsTypesByCategoryAndWholeCategoryFillsSkipListedTypes)
{
    exec("insert into 合同事务处理人合同类型授权 (处理人ID, 合同类型, 开始日期) values (5, 'P2', '2024-01-01 00:00:00')");
    // R1's grant has an end date, so only P2 counts as a current grant.
    exec("insert into 合同事务处理人合同类型授权 (处理人ID, 合同类型, 开始日期, 终止日期) values (5, 'R1', '2024-01-01 00:00:00', '2024-06-01 00:00:00')");
    auto* w = new frm合同事务处理人对应合同类型设置;
    w->setHeading("合同部 合同管理员的合同事务处理对应合同类型授权", "5");
    modal->then([&](QWidget*) {
        auto children = [&](const QString& key) {
            QStringList out;
            Node* n = w->TreeView1->NodeByKey(key);
            for (int i = 0; i < n->childCount(); ++i)
                out << n->child(i)->text(0);
            return out;
        };
        // Children are sorted by code, so P1 comes first although P2 was inserted first. The
        // Null-category type goes under QTHT.
        EXPECT_EQ(children("FKHT"), QStringList({"P1 采购合同", "P2 工程合同", "P3 维保合同"}));
        EXPECT_EQ(children("SKHT"), QStringList({"R1 租赁合同"}));
        EXPECT_TRUE(children("QTHT").contains("Q1 框架协议"));
        EXPECT_TRUE(children("QTHT").contains("Q2 无类别协议"));
        ASSERT_EQ(w->MSFlexGrid1->Rows(), 2);  // the ended grant is not listed

        Click(w->Command1);
        Click(w->Command5);
        EXPECT_EQ(w->Label3.size(), 5);
        EXPECT_TRUE(w->Label3[4]->isVisible());
        // A category node names no type: 确定 does nothing.
        ClickNode(w->TreeView1, w->TreeView1->NodeByKey("FKHT"));
        Click(w->Label3[0]);
        EXPECT_TRUE(w->TreeView1->isVisible());
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 1), "");
        // Adds the payment types not yet listed, P1 and P3, skipping P2. The grid grows from 2
        // rows to 4.
        Click(w->Label3[2]);  // 全部付款
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 4);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 1), "P1 采购合同");
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(3, 1), "P3 维保合同");
        EXPECT_FALSE(w->Command5->isVisible());
        EXPECT_FALSE(w->TreeView1->isVisible());
        Click(w->Command2);
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 4);
    });
    ShowModal(w);
    QApplication::processEvents();
    // After the dialog closes, handler 5 has three open grants in ID order: the seeded P2, then P1
    // and P3, dated today.
    const auto r = rows("select 合同类型, 开始日期 from 合同事务处理人合同类型授权 where 处理人ID = 5 and 终止日期 is null order by ID");
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[1].value(0).toString(), "P1");
    EXPECT_EQ(r[2].value(0).toString(), "P3");
    EXPECT_EQ(Db::ToDateTime(r[2].value(1)).date(), QDate::currentDate());
}

// Command5 opens the account picker for the shown type's subject.
TEST_F(ContractTypes, TheSubjectPickerWritesTheChosenSubjectAndSaveStoresItsCode)
{
    loadDemo();
    auto* w = open();
    ClickCell(w->MSFlexGrid1, 1, 1);
    ASSERT_EQ(w->Text1->text(), "01");
    EXPECT_EQ(w->Text3->text(), "640101 设备维保成本");
    modal->then([&](QWidget* win) {
        auto* picker = static_cast<frm会计科目浏览*>(win);
        // The picker receives a caller tag and is prefilled with the current subject code.
        EXPECT_EQ(picker->Tag, "合同类型设置");
        EXPECT_EQ(picker->Text1[0]->text(), "640101");
        Node* node = nullptr;
        // Keeps the last node whose text starts with "6603 ".
        for (Node* n : picker->TreeView1->AllNodes())
            if (n->text(0).startsWith("6603 "))
                node = n;
        ASSERT_NE(node, nullptr);
        ClickNode(picker->TreeView1, node);
        Click(picker->Command1);
    });
    Click(w->Command5);
    // The chosen node's text replaces the box; saving stores only its code, 6603.
    EXPECT_EQ(w->Text3->text(), "6603 财务费用");
    Click(w->Command1);
    EXPECT_EQ(scalar("select 对应科目 from 合同类型 where 合同类型编号 = '01'").toString(), "6603");
    // 取消 in the picker leaves the box as it was.
    modal->then([&](QWidget* win) { Click(static_cast<frm会计科目浏览*>(win)->Command2); });
    Click(w->Command5);
    EXPECT_EQ(w->Text3->text(), "6603 财务费用");
    w->Unload();
}

// Entering add mode clears the highlight and current row, so 删除 has no target and says so.
TEST_F(ContractTypes, AddModeHighlightsNoTypeDeletesNothingAndCancelShowsTheTypeShownBefore)
{
    typeRow("A", "甲", "付款合同", "", 1);
    typeRow("B", "乙", "付款合同", "", 2);
    typeRow("C", "丙", "收款合同", "", 3);
    auto* w = open();
    ClickCell(w->MSFlexGrid1, 1, 1);
    Click(w->Command2);
    EXPECT_TRUE(w->MSFlexGrid1->selectedRanges().isEmpty());
    EXPECT_LT(w->MSFlexGrid1->currentRow(), 1);
    Click(w->Command3);
    EXPECT_EQ(msgs->texts(), QStringList({"请先在列表中选择要删除的合同类型！"}));
    EXPECT_EQ(count("合同类型"), 3);

    // Cancelling the add returns to type A, shown before, and makes row 1 current again.
    Click(w->Command2);
    EXPECT_EQ(w->Text1->text(), "A");
    EXPECT_EQ(w->MSFlexGrid1->currentRow(), 1);
    // The shown type is the one 删除 removes.
    msgs->clear();
    // No answer is queued here, and the delete goes through.
    Click(w->Command3);
    EXPECT_EQ(count("合同类型", "ID = 1"), 0);
    EXPECT_EQ(count("合同类型"), 2);
    w->Unload();
}

TEST_F(ContractTypes, KeysPressedInTheGridKeepMovingThroughTheTypes)
{
    typeRow("A", "甲", "付款合同", "", 1);
    typeRow("B", "乙", "付款合同", "", 2);
    typeRow("C", "丙", "收款合同", "", 3);
    auto* w = OpenWindow<frm合同类型设置>();
    w->MSFlexGrid1->setFocus();
    // Keys go to whichever widget holds focus. Ctrl+Home then Down reaches row 2, type B, and
    // focus must stay on the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(w->Text1->text(), "B");
    EXPECT_EQ(QApplication::focusWidget(), w->MSFlexGrid1);
    // 确定 then writes the boxes into the type reached.
    Type(w->Text2, "乙二");
    Click(w->Command1);
    EXPECT_EQ(scalar("select 合同类型 from 合同类型 where ID = 2").toString(), "乙二");
    // Only B changed; A and C keep their names.
    EXPECT_EQ(count("合同类型", "合同类型 in ('甲', '丙')"), 2);
    w->Unload();
}

TEST_F(ContractTypes, EachBoxTakesNoMoreThanItsColumnHolds)
{
    // An empty table opens in add mode, so the boxes accept input.
    auto* w = OpenWindow<frm合同类型设置>();
    ASSERT_EQ(w->Command2->text(), "取消新增");
    const struct {
        QLineEdit* box;
        const char* column;
    } boxes[] = {{w->Text1, "合同类型编号"}, {w->Text2, "合同类型"}, {w->Text4, "字"}};
    // Checks each box against the size of its database column.
    for (const auto& b : boxes)
        ExpectBoxHoldsColumn(b.box, "合同类型", b.column, QChar(0x5408));
    w->Unload();
}

// A type that a countersign path (with its steps), a using department or a handler's grant
// still names is kept, and the window says which: a type added later under its code would
// take them over. Named nowhere, the same delete goes through.
TEST_F(ContractTypes, ATypeStillNamedIsKeptAndSaysWhere)
{
    // The type's code 06 is what the countersign path, department and grant rows refer to.
    typeRow("06", "物业外包", "付款合同", "", 1);
    struct Place {
        const char* insert;
        const char* cleanUp;
        QString place;
    } places[] = {
        {"insert into 合同会签路径设置 (路径编号, 路径名称, 合同类型编号) values ('06-0001', '外包会签', '06');"
         "insert into 合同类型流转路径设置 (路径编号, 部门编号, 岗位编号, 环节序号) values ('06-0001', '4', '41', 1)",
         "delete from 合同会签路径设置", "合同审批（会签）路径"},
        {"insert into 合同使用部门设置 (合同类型编号, 部门) values ('06', '7')", "delete from 合同使用部门设置", "合同类型的使用部门"},
        {"insert into 合同事务处理人合同类型授权 (处理人ID, 合同类型) values (1, '06')", "delete from 合同事务处理人合同类型授权",
         "合同事务处理人的合同类型"},
    };
    auto* w = open();
    for (const Place& p : places) {
        // batch runs several statements separated by ';', so the path and its step go in together.
        batch(QString::fromUtf8(p.insert));
        msgs->clear();
        ClickCell(w->MSFlexGrid1, 1, 1);
        Click(w->Command3);
        // The refusal comes before any confirmation and names the one setting that still uses the
        // type after a CRLF.
        EXPECT_EQ(msgs->texts(), QStringList({"该合同类型还在以下设置中使用，不能删除：\r\n" + p.place})) << p.place.toStdString();
        EXPECT_EQ(count("合同类型"), 1) << p.place.toStdString();
        exec(QString::fromUtf8(p.cleanUp));
    }
    msgs->clear();
    ClickCell(w->MSFlexGrid1, 1, 1);
    Click(w->Command3);
    // Once nothing refers to the type, the usual confirmation is asked and the delete goes
    // through.
    EXPECT_EQ(msgs->texts(), QStringList({"确定要删除吗？"}));
    EXPECT_EQ(count("合同类型"), 0);
    w->Unload();
}

// A long list opens on its last type, in sight below the heading, also where the grid gives
// up rows to fit a small main window (a 1366×768 screen at 200 %): the row is chosen as the
// window loads, before the grid has its height.
TEST_F(ContractTypes, ALongListOpensWithItsChosenRowInSight)
{
    // A recursive query generates 3000 types with five-digit zero-padded codes, enough to need
    // scrolling.
    batch("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000)"
          " insert into 合同类型 (ID, 合同类型编号, 合同类型, 合同类别, 字, 公用) select i, printf('%05d', i), '类型' || i, '付款', '字', 1 from n;");
    MDIForm1* main = MDIForm1::instance();
    main->show();
    QApplication::setActiveWindow(main);
    // Shrinking the main window forces the grid to show only a few rows.
    main->resize(683, 384);
    QApplication::processEvents();
    auto* w = OpenWindow<frm合同类型设置>();
    QApplication::processEvents();
    FlexGrid* g = w->MSFlexGrid1;
    // The window opens on the last row and shows its code in the box.
    ASSERT_EQ(g->Row(), g->Rows() - 1);
    EXPECT_EQ(w->Text1->text(), g->TextMatrix(g->Row(), 1));
    int heading = 0;
    // Sums the heading rows' heights, which are rows of the grid itself, so the chosen row must
    // start below them.
    for (int r = 0; r < g->FixedRows(); ++r)
        heading += g->rowHeight(r);
    const QRect cell = g->visualRect(g->model()->index(g->Row(), 1));
    EXPECT_GE(cell.top(), heading);
    // The row must end within the visible viewport, not below it.
    EXPECT_LE(cell.bottom(), g->viewport()->height());
    w->Unload();
}
