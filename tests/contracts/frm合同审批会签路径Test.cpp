/*
 * Exercises the approval-path list of one contract type. The grid has a row per path, a trailing
 * new row whose number cell holds AutoNumber, flag cells shown as 是/否 and 要/不, action cells in
 * columns 6 to 11, and the row's id in column 12. Each test seeds paths through path(), opens the
 * window via inWindow, types through the cell editor Text1, clicks action cells, and checks
 * messages, the grid and the rows read back by numbers(). Other writers are played by OtherAdmin
 * connections and triggers, and child windows are captured with modal->then before the click that
 * opens them.
 */
#include "support/Fixture.h"
#include "support/ColumnBoxes.h"
#include "support/Gestures.h"
#include "support/InputMethod.h"
#include "support/OtherAdmin.h"

#include "contracts/frm合同会签路径详细设置.h"
#include "contracts/frm合同会签路径覆盖范围设置.h"
#include "contracts/frm合同审批会签路径.h"
#include "contracts/frm合同类型设置.h"
#include "platform/dialogs/Dialogs.h"

#include <QKeyEvent>
#include <functional>

using namespace testsupport;

namespace {
// Fixture starting every test with no paths and with user 1001, whose code saves store as 修改人.
class CountersignPaths : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        exec("delete from 合同会签路径设置");
        CurrentUser.UserCode = "1001";
    }
    void path(const QString& type, const QString& number, const QString& name, int lsh, bool ended = false, int single = 0)
    {
        // 主管 is stored as 0; an ended path gets a fixed end date and a live one NULL.
        exec("insert into 合同会签路径设置 (路径编号, 路径名称, 合同类型编号, 单级流转, 主管, LSH, 终止日期) values (?, ?, ?, ?, 0, ?, ?)",
             {number, name, type, single, lsh, ended ? QVariant("2024-01-01 00:00:00") : QVariant()});
    }
    void inWindow(const QString& type, const std::function<void(frm合同审批会签路径*)>& body)
    {
        auto* w = new frm合同审批会签路径;
        w->setContractType("合同类型“X”的审批（会签）路径", type);
        inModal(w, body);
    }
    // The last grid row is the new-path row.
    static int newRow(frm合同审批会签路径* w) { return w->MSFlexGrid1->Rows() - 1; }
    // Types into a cell through the editor, as the user does.
    static void typeCell(frm合同审批会签路径* w, int row, int col, const QString& text)
    {
        ClickCell(w->MSFlexGrid1, row, col);
        ASSERT_TRUE(w->Text1->isVisible());
        Type(w->Text1, text);
    }
    static void key(QWidget* box, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // Sends a press straight to the box, synchronously and without a release, whatever widget
        // has the focus.
        QKeyEvent e(QEvent::KeyPress, k, m);
        QApplication::sendEvent(box, &e);
    }
    QStringList numbers(const QString& type)
    {
        QStringList out;
        // Gives "number/LSH" for each path of the type, in insertion order.
        for (const Db::Row& r : rows("select 路径编号, LSH from 合同会签路径设置 where 合同类型编号 = ? order by ID", {type}))
            out << r.value(0).toString() + "/" + r.value(1).toString();
        return out;
    }
};
}  // namespace

TEST_F(CountersignPaths, AutomaticNumbersFollowTheLargestSerialAndSkipTakenNumbers)
{
    // 03-0005 carries serial 5, the largest for type 03, while 03-0006 is held by type 01.
    path("03", "03-0005", "旧路径", 5);
    path("01", "03-0006", "别的类型占用", 0);
    inWindow("03", [&](frm合同审批会签路径* w) {
        // Three rows: the header, one stored path and the new row.
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 3);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 1), frm合同审批会签路径::AutoNumber);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 3), "否");
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 6), "保存");
        typeCell(w, 2, 2, "商铺'租赁审批");
        typeCell(w, 2, 5, "");
        ClickCell(w->MSFlexGrid1, 2, 6);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        // The next serial is 5 + 1 = 6, but 03-0006 is already taken, even though it belongs to
        // another type. So the number becomes 03-0007 with LSH 7.
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 1), "03-0007");
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 7), "终止");
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 4);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(3, 1), frm合同审批会签路径::AutoNumber);
    });
    EXPECT_EQ(numbers("03"), QStringList({"03-0005/5", "03-0007/7"}));
    const auto r = rows("select 路径名称, 路径说明, 单级流转, 主管, 修改人, 开始日期 from 合同会签路径设置 where 路径编号 = '03-0007'");
    // The apostrophe is stored as typed.
    EXPECT_EQ(r[0].value(0).toString(), "商铺'租赁审批");
    EXPECT_EQ(r[0].value(1).toString(), "");
    // A description cleared in a new row is stored as an empty string, not NULL.
    EXPECT_FALSE(r[0].value(1).isNull());
    EXPECT_EQ(r[0].value(4).toString(), "1001");
    EXPECT_EQ(Db::ToDateTime(r[0].value(5)).date(), QDate::currentDate());
}

TEST_F(CountersignPaths, ANumberTakenByAnotherWriterMeanwhileMovesOnAndTheRowStaysItsOwn)
{
    // Another writer stores the candidate number between the window's check and its insert.
    exec("CREATE TRIGGER other_writer BEFORE INSERT ON 合同会签路径设置 WHEN NEW.修改人 = '1001' AND NEW.路径编号 IN ('03-0001', 'T1') "
         "BEGIN INSERT INTO 合同会签路径设置 (路径编号, 路径名称, 合同类型编号, LSH, 修改人) VALUES (NEW.路径编号, '他人的路径', '03', 1, 'x'); END");
    // The trigger makes the window's insert of 03-0001 collide with a row stored just before it,
    // so the window moves on to 03-0002.
    inWindow("03", [&](frm合同审批会签路径* w) {
        typeCell(w, 1, 2, "我的路径");
        ClickCell(w->MSFlexGrid1, 1, 6);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 1), "03-0002");
        // Column 12 holds the id of the row the window stored, and the later save updates that row
        // by this id.
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 12),
                  scalar("select ID from 合同会签路径设置 where 路径编号 = '03-0002'").toString());
        // The next 保存 of the row renames the window's own path, not the other writer's.
        typeCell(w, 1, 2, "我的路径二");
        ClickCell(w->MSFlexGrid1, 1, 6);
        const int r = newRow(w);
        typeCell(w, r, 1, "T1");
        typeCell(w, r, 2, "手工编号");
        ClickCell(w->MSFlexGrid1, r, 6);
        // A typed number colliding the same way is refused, not renumbered.
        EXPECT_EQ(msgs->texts(), QStringList({"您输入的路径编号“T1”数据库里已经存在，请输入新的路径编号"}));
    });
    // (The other writer's row goes with the refused statement here; the key did its work.)
    EXPECT_EQ(numbers("03"), QStringList({"03-0002/2"}));
    EXPECT_EQ(scalar("select 路径名称 from 合同会签路径设置 where 路径编号 = '03-0002'").toString(), "我的路径二");
}

TEST_F(CountersignPaths, EveryCommandOnAPathRemovedElsewhereSaysSoReadsAgainAndOpensNothing)
{
    struct Case {
        const char* what;
        int col;
        bool ended;
        QStringList messages;
    };
    const QString gone = "该会签路径已被删除，没有保存任何修改！";
    // 终止 and 恢复 ask to confirm first; once the prompt is answered, the click goes on and finds the
    // path gone.
    const QList<Case> cases = {
        {"保存", 6, false, {gone}},
        {"终止", 7, false, {"确认终止这个审批（会签）路径？", gone}},
        {"恢复", 7, true, {"是否希望恢复这个审批（会签）路径？", gone}},
        {"覆盖范围", 8, false, {gone}},
        {"路径详细", 9, false, {gone}},
        {"用印设置", 10, false, {gone}},
        {"文件名称", 11, false, {gone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from 合同会签路径设置");
        path("03", "03-0001", "租赁审批", 1, c.ended);
        msgs->clear();
        const int modals = modal->shownCount();
        inWindow("03", [&](frm合同审批会签路径* w) {
            if (c.ended)
                w->Check1->click();
            ASSERT_EQ(w->MSFlexGrid1->Rows(), 3);
            typeCell(w, 1, 2, "租赁审批二");
            OtherAdmin other(dbPath());
            other.exec("delete from 合同会签路径设置");
            // The other connection deleted the path after the name was typed, so the click must
            // neither write nor open anything.
            ClickCell(w->MSFlexGrid1, 1, c.col);
            EXPECT_EQ(msgs->texts(), c.messages);
            // Read again: only the new row is left, and no panel or child window opened.
            EXPECT_EQ(w->MSFlexGrid1->Rows(), 2);
            EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 1), frm合同审批会签路径::AutoNumber);
            EXPECT_FALSE(w->Picture1->isVisible());
            EXPECT_TRUE(w->MSFlexGrid1->isEnabled());
        });
        // Only the path window itself was shown modally; no child window opened.
        EXPECT_EQ(modal->shownCount(), modals + 1);
        EXPECT_EQ(count("合同会签路径设置"), 0);
    }
}

TEST_F(CountersignPaths, ANewPathOfAContractTypeRemovedElsewhereIsNotStored)
{
    inWindow("03", [&](frm合同审批会签路径* w) {
        typeCell(w, 1, 2, "租赁审批");
        OtherAdmin other(dbPath());
        other.exec("delete from 合同类型 where 合同类型编号 = '03'");
        ClickCell(w->MSFlexGrid1, 1, 6);
        EXPECT_EQ(msgs->texts(), QStringList({"该合同类型已被删除，没有保存任何修改！"}));
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 2);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 2), "租赁审批");
        // The row keeps its typed name and has no id, since nothing was stored.
        EXPECT_TRUE(w->MSFlexGrid1->TextMatrix(1, 12).isEmpty());
    });
    EXPECT_EQ(count("合同会签路径设置"), 0);
}

TEST_F(CountersignPaths, ANewPathIsRefusedInOrderAndTheEditorOpensOnTheCellToCorrect)
{
    path("01", "01-0001", "设备维保审批", 1);
    path("02", "TAKEN", "已终止", 0, true);
    inWindow("03", [&](frm合同审批会签路径* w) {
        const int r = newRow(w);
        // With an automatic number the name is checked first, and the editor opens on the name
        // column.
        ClickCell(w->MSFlexGrid1, r, 6);  // automatic number, no name
        EXPECT_EQ(w->MSFlexGrid1->Col(), 2);
        EXPECT_TRUE(w->Text1->isVisible());
        // Blanks alone count as an empty number.
        typeCell(w, r, 1, "  ");
        ClickCell(w->MSFlexGrid1, r, 6);
        // TAKEN is an ended path of type 02, yet it still blocks the number here.
        typeCell(w, r, 1, "TAKEN");
        ClickCell(w->MSFlexGrid1, r, 6);
        // The refused number stays selected in the editor for retyping.
        EXPECT_EQ(w->Text1->selectedText(), "TAKEN");
        typeCell(w, r, 1, " 03-A ");
        ClickCell(w->MSFlexGrid1, r, 6);
        // The messages carry no icon and use the program title.
        EXPECT_EQ(msgs->texts(), QStringList({"路径名称为空，请输入新的路径名称", "路径编号不能为空，请输入新的路径编号",
                                              "您输入的路径编号“TAKEN”数据库里已经存在，请输入新的路径编号",
                                              "路径名称为空，请输入新的路径名称"}));
        for (const ShownMessage& m : msgs->shown()) {
            EXPECT_EQ(m.icon(), 0);
            EXPECT_EQ(m.title, ProgramTitle());
        }
        typeCell(w, r, 2, "手工编号路径");
        ClickCell(w->MSFlexGrid1, r, 6);
    });
    // A typed number loses the blanks around it and takes a serial of 0.
    EXPECT_EQ(numbers("03"), QStringList({"03-A/0"}));
}

// A number or a name with blanks of either width around it is the number or name without
// them: a taken number so is refused, and a name is stored without them on the first save
// as on the second.
TEST_F(CountersignPaths, NumbersAndNamesLoseTheBlanksAroundThem)
{
    path("01", "01-0001", "设备维保审批", 1, true);
    inWindow("03", [&](frm合同审批会签路径* w) {
        const int r = newRow(w);
        // A full-width space before and an ASCII space after an ended path's number: trimmed, it
        // equals 01-0001 and is refused, while the message quotes the text as typed.
        typeCell(w, r, 1, QStringLiteral("　01-0001 "));
        typeCell(w, r, 2, QStringLiteral("　手工编号路径 "));
        ClickCell(w->MSFlexGrid1, r, 6);
        EXPECT_EQ(msgs->texts(), QStringList({"您输入的路径编号“　01-0001 ”数据库里已经存在，请输入新的路径编号"}));
        typeCell(w, r, 1, QStringLiteral(" 03-A　"));
        ClickCell(w->MSFlexGrid1, r, 6);
        EXPECT_EQ(scalar("select 路径编号 || '|' || 路径名称 from 合同会签路径设置 where 合同类型编号 = '03'").toString(),
                  "03-A|手工编号路径");
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(r, 1) + "|" + w->MSFlexGrid1->TextMatrix(r, 2), "03-A|手工编号路径");
        // A second save with trailing full-width and ASCII blanks again stores the name trimmed.
        typeCell(w, r, 2, QStringLiteral("手工编号路径　 "));
        ClickCell(w->MSFlexGrid1, r, 6);
        EXPECT_EQ(scalar("select 路径名称 from 合同会签路径设置 where 合同类型编号 = '03'").toString(), "手工编号路径");
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(r, 2), "手工编号路径");
    });
}

TEST_F(CountersignPaths, TheEditorsKeysMoveAndToggleTheFlags)
{
    inWindow("03", [&](frm合同审批会签路径* w) {
        const int r = newRow(w);
        ClickCell(w->MSFlexGrid1, r, 2);
        Type(w->Text1, "路径");
        // Return commits the cell and moves on to the next column.
        key(w->Text1, Qt::Key_Return);
        EXPECT_EQ(w->MSFlexGrid1->Col(), 3);
        // Down turns the new row's 否 into 是, and typed letters are ignored.
        key(w->Text1, Qt::Key_Down);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(r, 3), "是");
        QTest::keyClicks(w->Text1, "x");
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(r, 3), "是");
        key(w->Text1, Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(w->MSFlexGrid1->Col(), 4);
        key(w->Text1, Qt::Key_Up);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(r, 4), "要");
        key(w->Text1, Qt::Key_Up);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(r, 4), "不");
        // Each Up toggles between 要 and 不, so after 要 and 不 this third press leaves 要, stored as
        // 主管 1.
        key(w->Text1, Qt::Key_Up);
        // The whole text is selected as the editor opens: Left moves on at once.
        key(w->Text1, Qt::Key_Left);
        EXPECT_EQ(w->MSFlexGrid1->Col(), 3);
        ClickCell(w->MSFlexGrid1, r, 6);
    });
    const auto r = rows("select 单级流转, 主管 from 合同会签路径设置 where 合同类型编号 = '03'");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].value(0).toInt(), 1);
    EXPECT_EQ(r[0].value(1).toInt(), 1);
}

TEST_F(CountersignPaths, AnEditIsSavedAndEndedPathsAreRestoredInPlace)
{
    path("03", "03-0001", "租赁审批", 1);
    inWindow("03", [&](frm合同审批会签路径* w) {
        // A blank name on a stored path gives a message of its own, unlike the new row's.
        typeCell(w, 1, 2, " ");
        ClickCell(w->MSFlexGrid1, 1, 6);
        EXPECT_EQ(msgs->last(), "请输入路径名称");
        typeCell(w, 1, 2, " 租赁审批二 ");
        typeCell(w, 1, 5, "  ");
        ClickCell(w->MSFlexGrid1, 1, 6);
        EXPECT_EQ(scalar("select 路径名称 from 合同会签路径设置").toString(), "租赁审批二");
        // Blanks in a stored path's description store NULL, unlike the empty string of a new row.
        EXPECT_TRUE(scalar("select 路径说明 from 合同会签路径设置").isNull());

        msgs->clear();
        // Declined, the path keeps a NULL end date; the second click below ends it.
        msgs->answer(vb::vbNo);
        ClickCell(w->MSFlexGrid1, 1, 7);
        EXPECT_EQ(msgs->last(), "确认终止这个审批（会签）路径？");
        EXPECT_TRUE(scalar("select 终止日期 from 合同会签路径设置").isNull());
        ClickCell(w->MSFlexGrid1, 1, 7);
        EXPECT_EQ(Db::ToDateTime(scalar("select 终止日期 from 合同会签路径设置")).date(), QDate::currentDate());
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 2);  // the ended path leaves the list
        w->Check1->click();
        ASSERT_EQ(w->MSFlexGrid1->Rows(), 3);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 7), "恢复");
        // An ended row has no save action.
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 6), "");
        ClickCell(w->MSFlexGrid1, 1, 6);  // an empty action cell does nothing
        ClickCell(w->MSFlexGrid1, 1, 7);
        EXPECT_EQ(msgs->last(), "是否希望恢复这个审批（会签）路径？");
        // Once restored, the row gets its save and setting cells back.
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 6), "保存");
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 8), "设置");
    });
    EXPECT_TRUE(scalar("select 终止日期 from 合同会签路径设置").isNull());
    EXPECT_EQ(count("合同会签路径设置"), 1);
}

TEST_F(CountersignPaths, ChildWindowsGetThePathAsStoredNotUnsavedEdits)
{
    path("03", "03-0001", "租赁审批", 1, false, 1);
    QString heading, owner, kind, stepsHeading;
    inWindow("03", [&](frm合同审批会签路径* w) {
        typeCell(w, 1, 2, "未保存的名称");
        // Edited cells are not saved before a child window opens.
        typeCell(w, 1, 3, "否");
        modal->then([&](QWidget* child) {
            auto* c = static_cast<frm合同会签路径覆盖范围设置*>(child);
            heading = c->Label1->text();
            owner = c->OwnerKey();
        });
        ClickCell(w->MSFlexGrid1, 1, 8);
        modal->then([&](QWidget* child) {
            auto* c = static_cast<frm合同会签路径详细设置*>(child);
            stepsHeading = c->Label1->text();
            // Label2's Tag reports 单级 from the stored 单级流转 of 1, not from the edited 否.
            kind = c->Label2->property("Tag").toString();
        });
        ClickCell(w->MSFlexGrid1, 1, 9);
        // Back from a child the grid shows the database again.
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 2), "租赁审批");
    });
    EXPECT_EQ(heading, "编辑“03-0001 租赁审批”的部门");
    EXPECT_EQ(owner, "03-0001");
    EXPECT_EQ(stepsHeading, "编辑“03-0001 租赁审批”的详细路径");
    EXPECT_EQ(kind, "单级");
}

TEST_F(CountersignPaths, TheDocumentPanelLinksADocumentNameOrNone)
{
    path("03", "03-0001", "租赁审批", 1);
    inWindow("03", [&](frm合同审批会签路径* w) {
        // Row 0 is the no-document choice 无.
        ASSERT_EQ(w->List1->item(0)->text(), "无");
        EXPECT_EQ(w->List1->item(1)->text(), "HT001 物业服务合同");
        ClickCell(w->MSFlexGrid1, 1, 11);
        EXPECT_TRUE(w->Picture1->isVisible());
        // While the panel shows, the grid is disabled.
        EXPECT_FALSE(w->MSFlexGrid1->isEnabled());
        EXPECT_EQ(w->List1->currentRow(), 0);
        w->List1->setCurrentRow(1);
        Click(w->Command2);
        EXPECT_FALSE(w->Picture1->isVisible());
        EXPECT_TRUE(w->MSFlexGrid1->isEnabled());
        // A linked document puts an icon in column 11.
        EXPECT_FALSE(w->MSFlexGrid1->item(1, 11)->icon().isNull());
        // Opened again, the stored document is selected; nothing chosen writes nothing.
        ClickCell(w->MSFlexGrid1, 1, 11);
        EXPECT_EQ(w->List1->currentRow(), 1);
        w->List1->clearSelection();
        Click(w->Command2);
    });
    auto r = rows("select 对应行政文件编号, 对应行政文件名称 from 合同会签路径设置");
    EXPECT_EQ(r[0].value(0).toString(), "HT001");
    EXPECT_EQ(r[0].value(1).toString(), "物业服务合同");
    inWindow("03", [&](frm合同审批会签路径* w) {
        ClickCell(w->MSFlexGrid1, 1, 11);
        w->List1->setCurrentRow(0);
        Click(w->Command2);
    });
    // Choosing 无 clears the stored link.
    EXPECT_TRUE(scalar("select 对应行政文件编号 from 合同会签路径设置").isNull());
}

TEST_F(CountersignPaths, TheContractTypesWindowHandsOverTheShownType)
{
    auto* types = OpenForm<frm合同类型设置>();
    ClickCell(types->MSFlexGrid1, 3, 1);
    QString caption, tag;
    modal->then([&](QWidget* w) {
        auto* p = static_cast<frm合同审批会签路径*>(w);
        caption = p->Label1->text();
        tag = p->Label1->property("Tag").toString();
    });
    Click(types->Command6);
    EXPECT_EQ(caption, "合同类型“" + types->Text2->text() + "”的审批（会签）路径");
    // The types window hands over the type code shown in its Text1 through Label1's Tag.
    EXPECT_EQ(tag, types->Text1->text());
    types->Unload();
}

TEST_F(CountersignPaths, TheCellEditorTakesNoMoreThanTheCellsColumnHolds)
{
    inWindow("03", [&](frm合同审批会签路径* w) {
        const int r = newRow(w);
        for (const auto& [col, column] : {std::pair{1, "路径编号"}, std::pair{2, "路径名称"}, std::pair{5, "路径说明"}}) {
            ClickCell(w->MSFlexGrid1, r, col);
            ASSERT_TRUE(w->Text1->isVisible());
            // Each editable column's editor is limited by the length of its table column, probed
            // with one CJK character.
            ExpectBoxHoldsColumn(w->Text1, "合同会签路径设置", column, QChar(0x8def));
        }
        // Moving on to a narrower cell leaves the longer text where it was typed.
        ClickCell(w->MSFlexGrid1, r, 1);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(r, 5).size(), 500);
    });
}

TEST_F(CountersignPaths, AnAutomaticNumberTooLongForItsColumnAsksForATypedOne)
{
    // A 48-character type code plus the "-" and four digits of an automatic number, as in 03-0007,
    // gives 53 characters, past the 50 the message names.
    const QString code(48, QLatin1Char('T'));
    exec("insert into 合同类型 (合同类型编号, 合同类型, 合同类别) values (?, '长编号类型', '其他')", {code});
    inWindow(code, [&](frm合同审批会签路径* w) {
        typeCell(w, 1, 2, "路径");
        ClickCell(w->MSFlexGrid1, 1, 6);
        EXPECT_EQ(msgs->texts(), QStringList({"自动生成的路径编号超过50个字符，请输入路径编号"}));
        EXPECT_EQ(w->MSFlexGrid1->Col(), 1);
        EXPECT_TRUE(w->Text1->isVisible());
        Type(w->Text1, "T-1");
        ClickCell(w->MSFlexGrid1, 1, 6);
    });
    // A typed number takes serial 0.
    EXPECT_EQ(numbers(code), QStringList({"T-1/0"}));
}

// 单级 and 主管审批 are a choice made by ↑ and ↓: their box takes no input method, so a
// composition neither replaces nor blanks the value, and Esc gives back what the cell held.
TEST_F(CountersignPaths, AFlagCellTakesNoInputMethodAndEscGivesItsValueBack)
{
    path("03", "03-0001", "设备维保", 1);
    inWindow("03", [&](frm合同审批会签路径* w) {
        Activate(w);
        FlexGrid* g = w->MSFlexGrid1;
        for (const int col : {3, 4}) {
            SCOPED_TRACE(col);
            // Seeded with 单级流转 and 主管 at 0, the cells read 否 and 不.
            const QString stored = g->TextMatrix(1, col);
            ASSERT_TRUE(stored == "否" || stored == "不") << stored.toStdString();
            g->setFocus();
            g->setCurrentCell(1, col);
            QTest::keyClick(g, Qt::Key_F2);
            ASSERT_EQ(QApplication::focusWidget(), w->Text1);
            EXPECT_FALSE(AcceptsInputMethod(w->Text1));
            // Compose proves the input method does produce text, so the refusal below does not
            // come from an idle one.
            EXPECT_NE(Compose("啊", {"a"}), "");
            // An input method whose state lags the focus: its preedit and commit are refused.
            ComposeInto(w->Text1, "啊", {"a"});
            EXPECT_EQ(g->TextMatrix(1, col), stored);
            EXPECT_EQ(w->Text1->text(), stored);
            // ↓ changes the choice; Esc throws it away.
            QTest::keyClick(w->Text1, Qt::Key_Down);
            EXPECT_NE(g->TextMatrix(1, col), stored);
            QTest::keyClick(w->Text1, Qt::Key_Escape);
            EXPECT_EQ(g->TextMatrix(1, col), stored);
            // Esc restores the cell and returns the focus to the grid.
            EXPECT_EQ(QApplication::focusWidget(), g);
        }
        ClickCell(g, 1, 6);
    });
    const auto r = rows("select 单级流转, 主管 from 合同会签路径设置 where 路径编号 = '03-0001'");
    ASSERT_EQ(r.size(), 1);
    // The Down choices were thrown away, so both flags stay 0.
    EXPECT_EQ(r[0].value(0).toInt(), 0);
    EXPECT_EQ(r[0].value(1).toInt(), 0);
}
