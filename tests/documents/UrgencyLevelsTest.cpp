#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/Keyboard.h"
#include "support/OtherAdmin.h"

#include "documents/frmXZ文件辅助选项设置.h"
#include "documents/frm文件紧急程度及处理时限设置.h"
#include "app/MDIForm1.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <sqlite3.h>

using namespace testsupport;

namespace {
using Levels = frm文件紧急程度及处理时限设置;

class UrgencyLevels : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
    Levels* open()
    {
        auto* w = OpenForm<Levels>();
        EXPECT_TRUE(w->isLoaded());
        return w;
    }
    QStringList stored()
    {
        QStringList out;
        for (const Db::Row& r : rows("select 序, 紧急程度, 时限, 岗位, 岗位编号 from XZ紧急程度 order by ID"))
            out << QString("%1|%2|%3|%4|%5").arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                                 r.value(3).isNull() ? "Null" : r.value(3).toString(),
                                                 r.value(4).isNull() ? "Null" : r.value(4).toString());
        return out;
    }
    static QStringList names(Levels* w)
    {
        QStringList out;
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            out << w->MSFlexGrid1->TextMatrix(r, 0) + w->MSFlexGrid1->TextMatrix(r, 1);
        return out;
    }
    static void key(QWidget* box, int k, const QString& text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(box, &e);
    }
    // Ticks the posts, each department opened first as the user opens it, then presses 确定.
    void tick(Levels* w, const QStringList& posts)
    {
        for (const QString& p : posts) {
            openDepartment(w, scalar("select 职能部门代号 from 岗位信息new where 岗位代号 = ?", {p}).toString());
            w->TreeView1->setChecked(w->TreeView1->NodeByKey("G" + p), true);
        }
        Click(w->Command1);
    }
    static void openDepartment(Levels* w, const QString& code)
    {
        Node* department = w->TreeView1->NodeByKey("$" + code);
        if (department && !department->isExpanded())
            ClickExpander(w->TreeView1, department);
    }
    // The texts of a department node's post nodes, in order, "+" before a ticked one.
    static QStringList posts(Node* department)
    {
        QStringList out;
        for (int i = 0; department && i < department->childCount(); ++i)
            if (TreeView::Key(department->child(i)).startsWith('G'))
                out << (TreeView::Checked(department->child(i)) ? "+" : "") + department->child(i)->text(0);
        return out;
    }
};
}  // namespace

TEST_F(UrgencyLevels, OpensFromTheMenuWithTheDemoLevels)
{
    MDIForm1* main = MDIForm1::instance();
    main->resize(1400, 1000);
    main->show();
    main->MenuItem("文件紧急程度及处理时限设置")->trigger();
    auto* w = static_cast<Levels*>(OpenInstance("frm文件紧急程度及处理时限设置"));
    ASSERT_NE(w, nullptr);
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(w->frame()), nullptr);
    EXPECT_EQ(names(w), QStringList({"1特急", "2紧急", "3一般", "4普通"}));
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 3), "总经理|财务部经理");
    EXPECT_EQ(w->MSFlexGrid1->ColWidth(4), 0);
    EXPECT_FALSE(w->Command4->isEnabled());
    EXPECT_FALSE(w->Command5->isEnabled());
    CloseChildWindows();
    QApplication::processEvents();
    delete main;
}

TEST_F(UrgencyLevels, TheEditorsKeysPerColumn)
{
    auto* w = open();
    struct Case {
        int col;
        QString typed;
        QString cell;  // what the cell holds afterwards
    };
    // The limit takes digits and one point; a stored name is locked.
    const std::vector<Case> cases = {{2, "12.5", "12.5"}, {2, "1.2.3", "1.23"}, {2, "ab-7", "7"}, {1, "加急", "紧急"}};
    for (const Case& c : cases) {
        ClickCell(w->MSFlexGrid1, 2, c.col);
        ASSERT_TRUE(w->Text1->isVisible());
        if (c.col != 1)
            w->Text1->clear();
        TypeKeys(w->Text1, c.typed);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, c.col), c.cell) << c.typed.toStdString();
    }
    // Enter moves right up to the posts column, whose button opens the panel.
    ClickCell(w->MSFlexGrid1, 2, 1);
    key(w->Text1, Qt::Key_Return);
    EXPECT_EQ(w->MSFlexGrid1->Col(), 2);
    key(w->Text1, Qt::Key_Return);
    EXPECT_EQ(w->MSFlexGrid1->Col(), 3);
    EXPECT_TRUE(w->Command7->isVisible());
    EXPECT_TRUE(w->Text1->isReadOnly());
    key(w->Text1, Qt::Key_Return);
    EXPECT_EQ(w->MSFlexGrid1->Col(), 3);
    w->Unload();
}

TEST_F(UrgencyLevels, ANewLevelFollowsTheHighestStoredOrderAndItsPostsWaitForSave)
{
    exec("delete from XZ紧急程度 where 紧急程度 = '一般'");  // 序 now 1, 2, 4
    auto* w = open();
    Click(w->Command3);
    ASSERT_EQ(w->Command3->text(), "取消添加");
    Type(w->Text1, "急件");
    ClickCell(w->MSFlexGrid1, 4, 3);
    Click(w->Command7);
    ASSERT_TRUE(w->Picture1->isVisible());
    tick(w, {"41", "31"});
    // Picking posts for the unsaved row writes nothing yet.
    EXPECT_EQ(count("XZ紧急程度"), 3);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(4, 3), "财务部经理|工程部经理");
    Click(w->Command4);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(stored().last(), "5|急件|0|财务部经理|工程部经理|31|41");
    EXPECT_EQ(w->Command3->text(), "添加");
    w->Unload();
}

TEST_F(UrgencyLevels, ExemptPostsRoundTripAndNoneStoresNull)
{
    exec("update 岗位信息new set 岗位名称 = '总 经 理' where 岗位代号 = '11'");
    auto* w = open();
    ClickCell(w->MSFlexGrid1, 1, 3);
    Click(w->Command7);
    EXPECT_TRUE(TreeView::Checked(w->TreeView1->NodeByKey("G11")));
    EXPECT_TRUE(TreeView::Checked(w->TreeView1->NodeByKey("G31")));
    EXPECT_FALSE(TreeView::Checked(w->TreeView1->NodeByKey("G32")));
    w->TreeView1->setChecked(w->TreeView1->NodeByKey("G32"), true);
    Click(w->Command1);  // a stored level is saved at once
    EXPECT_EQ(stored().first(), "1|特急|4|总 经 理|财务部经理|会计|11|31|32");
    ClickCell(w->MSFlexGrid1, 1, 3);
    Click(w->Command7);
    for (Node* n : w->TreeView1->AllNodes())
        w->TreeView1->setChecked(n, false);
    Click(w->Command1);
    EXPECT_EQ(stored().first(), "1|特急|4|Null|Null");
    w->Unload();
}

// A department's post nodes are made when it is opened (a large company's would be too many
// to make at once): by its expander or by the keys, once, with ticks that are stored.
TEST_F(UrgencyLevels, ADepartmentShowsItsPostsWhenOpenedAndTheirTicksAreStored)
{
    auto* w = OpenWindow<Levels>();
    TreeView* tree = w->TreeView1;
    ClickCell(w->MSFlexGrid1, 2, 3);  // 紧急, no posts yet
    Click(w->Command7);
    ASSERT_TRUE(w->Picture1->isVisible());
    struct Case {
        const char* department;
        bool byKeys;
        QStringList posts;  // after the department's own child departments
    };
    const std::vector<Case> cases = {
        {"1", false, {"11 总经理"}},  // an ended post stays out
        {"11", false, {"111 维修班班长"}},  // no child department: its expander still shows
        {"3", true, {"31 财务部经理", "32 会计", "33 出纳"}},
    };
    for (const Case& c : cases) {
        Node* department = tree->NodeByKey(QString("$") + c.department);
        ASSERT_NE(department, nullptr) << c.department;
        if (c.byKeys) {
            ClickNode(tree, department);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        } else {
            ClickExpander(tree, department);
        }
        EXPECT_TRUE(department->isExpanded()) << c.department;
        EXPECT_EQ(posts(department), c.posts) << c.department;
        // Closed and opened again: the same posts, once.
        ClickExpander(tree, department);
        ClickExpander(tree, department);
        EXPECT_EQ(posts(department), c.posts) << c.department;
    }
    EXPECT_EQ(TreeView::Key(tree->NodeByKey("$3")->child(0)), "$13");
    tree->setChecked(tree->NodeByKey("G111"), true);
    tree->setChecked(tree->NodeByKey("G32"), true);
    Click(w->Command1);
    EXPECT_EQ(stored().at(1), "2|紧急|24|维修班班长|会计|111|32");

    // The panel of a level ticks its posts in departments never opened; one whose department
    // is not shown (under the ended 市场拓展部) is dropped by 确定.
    exec("insert into 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 起始日期) values ('142', '调研员', '14', '01', '2020-01-01')");
    exec("update XZ紧急程度 set 岗位 = '绿化保洁班班长|调研员|翠湖苑客服主管', 岗位编号 = '121|142|72' where 紧急程度 = '一般'");
    Click(w->Command2);
    Click(w->Command6);
    w = OpenWindow<Levels>();
    tree = w->TreeView1;
    ClickCell(w->MSFlexGrid1, 3, 3);
    Click(w->Command7);
    EXPECT_EQ(posts(tree->NodeByKey("$12")), QStringList({"+121 绿化保洁班班长"}));
    EXPECT_EQ(posts(tree->NodeByKey("$7")), QStringList({"71 翠湖苑管理处主任", "+72 翠湖苑客服主管"}));
    EXPECT_EQ(tree->NodeByKey("G142"), nullptr);
    ClickExpander(tree, tree->NodeByKey("$7"));
    EXPECT_EQ(posts(tree->NodeByKey("$7")), QStringList({"71 翠湖苑管理处主任", "+72 翠湖苑客服主管"}));
    Click(w->Command1);
    EXPECT_EQ(stored().at(2), "3|一般|72|绿化保洁班班长|翠湖苑客服主管|121|72");
    w->Unload();
}

TEST_F(UrgencyLevels, ThePostsPanelClosesWhenTheUserLeavesItsLevel)
{
    auto* w = open();
    const QStringList before = stored();
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    const std::vector<Case> cases = {
        {"a key", [&] { QTest::keyClick(w->MSFlexGrid1, Qt::Key_Down); }},
        {"a click", [&] { ClickCell(w->MSFlexGrid1, 3, 1); }},
    };
    for (const Case& c : cases) {
        ClickCell(w->MSFlexGrid1, 1, 3);
        Click(w->Command7);
        ASSERT_TRUE(w->Picture1->isVisible());
        w->TreeView1->setChecked(w->TreeView1->NodeByKey("G32"), true);
        c.leave();
        EXPECT_FALSE(w->Picture1->isVisible()) << c.name;
        // Had it stayed open, its 确定 would give 特急's posts to another level.
        if (w->Picture1->isVisible())
            Click(w->Command1);
        EXPECT_EQ(stored(), before) << c.name;
    }
    w->Unload();
}

TEST_F(UrgencyLevels, MovesAndDeletesKeepTheOtherLevelsOrderAndAFailedMoveChangesNothing)
{
    auto* w = open();
    ClickCell(w->MSFlexGrid1, 2, 1);
    Click(w->Command8[0]);
    EXPECT_EQ(names(w), QStringList({"1紧急", "2特急", "3一般", "4普通"}));
    EXPECT_EQ(w->MSFlexGrid1->Row(), 1);
    EXPECT_EQ(stored(), QStringList({"2|特急|4|总经理|财务部经理|11|31", "1|紧急|24|Null|Null", "3|一般|72|Null|Null",
                                     "4|普通|0|Null|Null"}));
    // Up on the first row does nothing.
    Click(w->Command8[0]);
    EXPECT_EQ(names(w).first(), "1紧急");

    exec("create trigger stop before update on XZ紧急程度 when new.紧急程度 = '普通' begin select raise(abort, '锁定'); end");
    ClickCell(w->MSFlexGrid1, 3, 1);
    Click(w->Command8[1]);
    EXPECT_EQ(msgs->last(), "锁定");
    EXPECT_EQ(msgs->shown().last().icon(), 0);
    EXPECT_EQ(names(w), QStringList({"1紧急", "2特急", "3一般", "4普通"}));
    EXPECT_EQ(scalar("select 序 from XZ紧急程度 where 紧急程度 = '一般'").toInt(), 3);
    exec("drop trigger stop");

    msgs->clear();
    ClickCell(w->MSFlexGrid1, 2, 1);
    msgs->answer(vb::vbNo);
    Click(w->Command5);
    EXPECT_EQ(msgs->last(), "是否要删除特急?");
    Click(w->Command5);
    EXPECT_EQ(names(w), QStringList({"1紧急", "2一般", "3普通"}));
    EXPECT_EQ(stored(), QStringList({"1|紧急|24|Null|Null", "2|一般|72|Null|Null", "3|普通|0|Null|Null"}));
    // After the delete no level is chosen: the moves act on none.
    EXPECT_TRUE(w->MSFlexGrid1->selectedRanges().isEmpty());
    Click(w->Command8[0]);
    Click(w->Command8[1]);
    EXPECT_EQ(names(w), QStringList({"1紧急", "2一般", "3普通"}));
    EXPECT_EQ(stored(), QStringList({"1|紧急|24|Null|Null", "2|一般|72|Null|Null", "3|普通|0|Null|Null"}));
    w->Unload();
}

TEST_F(UrgencyLevels, SavingALimitKeepsTheShownOrderWithOneOrderPerLevel)
{
    // Orders as an older delete left them, one of them shared: 1, 3, 3, 4 (特急, 紧急, 一般, 普通).
    exec("update XZ紧急程度 set 序 = 3 where 紧急程度 = '紧急'");
    auto* w = open();
    ASSERT_EQ(names(w), QStringList({"1特急", "2紧急", "3一般", "4普通"}));
    ClickCell(w->MSFlexGrid1, 3, 2);
    Type(w->Text1, "48");
    Click(w->Command4);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(stored(), QStringList({"1|特急|4|总经理|财务部经理|11|31", "2|紧急|24|Null|Null", "3|一般|48|Null|Null",
                                     "4|普通|0|Null|Null"}));
    w->Unload();
    w = open();
    EXPECT_EQ(names(w), QStringList({"1特急", "2紧急", "3一般", "4普通"}));

    // A failure half way through a delete leaves every level as it was.
    exec("create trigger stop before update on XZ紧急程度 when new.紧急程度 = '普通' begin select raise(abort, '锁定'); end");
    const QStringList before = stored();
    ClickCell(w->MSFlexGrid1, 2, 1);
    Click(w->Command5);
    EXPECT_EQ(msgs->last(), "锁定");
    EXPECT_EQ(stored(), before);
    exec("drop trigger stop");

    // A level removed elsewhere: nothing written, and said so.
    exec("delete from XZ紧急程度 where 紧急程度 = '普通'");
    msgs->clear();
    ClickCell(w->MSFlexGrid1, 4, 2);
    Type(w->Text1, "8");
    Click(w->Command4);
    EXPECT_EQ(msgs->texts(), QStringList({"该紧急程度已被删除，没有保存任何修改！"}));
    EXPECT_EQ(names(w), QStringList({"1特急", "2紧急", "3一般"}));
    w->Unload();
}

// The limit cell takes digits and one point: a limit that reached it some other way is held
// to that at the save, full-width digits are the number meant, and a stored limit the cell
// still shows (another program may have written it) saves as it is.
TEST_F(UrgencyLevels, ALimitIsCheckedAtTheSaveAsItsKeysWouldCheckIt)
{
    exec("update XZ紧急程度 set 时限 = -1 where 紧急程度 = '普通'");
    auto* w = open();
    ASSERT_EQ(names(w), QStringList({"1特急", "2紧急", "3一般", "4普通"}));
    struct Case {
        QString typed, message, stored;
    };
    const QList<Case> cases = {
        {"-3", "处理时限必须是数字", "24"},
        {"+5", "处理时限必须是数字", "24"},
        {"1e3", "处理时限必须是数字", "24"},
        // Hours of 0 to 9999 with at most two places.
        {"10000", "处理时限只能是0到9999之间的小时数，最多两位小数", "24"},
        {"1.125", "处理时限只能是0到9999之间的小时数，最多两位小数", "24"},
        {"１２", "", "12"},
        {"　７．５", "", "7.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        msgs->clear();
        ClickCell(w->MSFlexGrid1, 2, 2);
        Type(w->Text1, c.typed);
        Click(w->Command4);
        EXPECT_EQ(msgs->texts(), c.message.isEmpty() ? QStringList() : QStringList({c.message}));
        EXPECT_EQ(scalar("select 时限 from XZ紧急程度 where 紧急程度 = '紧急'").toString(), c.stored);
    }
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 2), "7.5");
    msgs->clear();
    ClickCell(w->MSFlexGrid1, 4, 2);
    ASSERT_EQ(w->MSFlexGrid1->TextMatrix(4, 2), "-1");
    Click(w->Command4);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(scalar("select 时限 from XZ紧急程度 where 紧急程度 = '普通'").toInt(), -1);
    w->Unload();
}

// The limit's keys take digits and one point, full-width ones as meant; any other key is
// told, not dropped silently (a second point swallowed would store 1.25 for 1.2.5).
TEST_F(UrgencyLevels, ALimitsKeysAreTakenAsMeantOrTold)
{
    auto* w = open();
    Activate(w);
    struct Case {
        QString keys, shown;
        int told;
    };
    const QList<Case> cases = {
        {"1.2.5", "1.25", 1},
        {"１２．５", "12.5", 0},
        {"8。5", "8.5", 0},
        {"7h", "7", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        ClickCell(w->MSFlexGrid1, 2, 2);
        ASSERT_TRUE(w->Text1->isVisible());
        w->Text1->setFocus();
        w->Text1->selectAll();
        w->Text1->del();
        msgs->clear();
        TypeKeys(w->Text1, c.keys);
        EXPECT_EQ(w->Text1->text(), c.shown);
        EXPECT_EQ(msgs->texts(), QStringList(c.told, "处理时限必须是数字"));
    }
    w->Unload();
}

namespace {
class AuxiliaryOptions : public DbTest {
protected:
    // The new document name whose options are set (the others come with the demo company): a
    // save stores options only for a name stored.
    void SetUp() override
    {
        DbTest::SetUp();
        exec("insert into XZ文件名称 (文件编号, 文件名称) values ('XZ009', '新文件')");
    }
    frmXZ文件辅助选项设置* open(const QString& number, const QString& name)
    {
        // As an opener would: the number and the name, then show.
        auto* w = new frmXZ文件辅助选项设置;
        w->Text1[0]->setText(number);
        w->Text1[1]->setText(name);
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        w->Activate();
        return w;
    }
    static QStringList items(frmXZ文件辅助选项设置* w)
    {
        QStringList out;
        for (int i = 0; i < w->List1->count(); ++i)
            out << w->List1->item(i)->text();
        return out;
    }
};
}  // namespace

TEST_F(AuxiliaryOptions, OptionsAreAddedOncePerDocumentAndChangedInPlace)
{
    loadDemo();
    auto* w = open("XZ001", "会议通知");
    EXPECT_EQ(items(w), QStringList({"需要会议室", "需要投影设备", "通知全体员工"}));
    EXPECT_EQ(w->Text2->text(), "需要会议室");
    EXPECT_EQ(w->Command1->text(), "新增");
    Click(w->Command1);
    Type(w->Text2, "需要投影设备");
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "需要投影设备 已经存在");
    EXPECT_EQ(msgs->shown().last().icon(), 0);
    Type(w->Text2, "");
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "请输入选项内容");
    Type(w->Text2, "需要茶歇");
    Click(w->Command2);
    EXPECT_EQ(items(w).last(), "需要茶歇");
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_EQ(w->List1->currentRow(), 3);
    // A change takes the selected option, by its ID.
    Type(w->Text2, "需要茶点");
    Click(w->Command2);
    EXPECT_EQ(count("XZ文件辅助选项", "文件编号 = 'XZ001' and 选项 = '需要茶点'"), 1);
    EXPECT_EQ(count("XZ文件辅助选项", "选项 = '需要茶歇'"), 0);
    // Nor may a change give it the text of another option of the document.
    Type(w->Text2, "需要会议室");
    Click(w->Command2);
    EXPECT_EQ(msgs->last(), "需要会议室 已经存在");
    EXPECT_EQ(count("XZ文件辅助选项", "文件编号 = 'XZ001' and 选项 = '需要茶点'"), 1);
    // 删除 does nothing.
    Click(w->Command3);
    EXPECT_EQ(count("XZ文件辅助选项", "文件编号 = 'XZ001'"), 4);
    // 新增 leaves no option highlighted; 取消 shows and highlights the one chosen before.
    Click(w->Command1);
    EXPECT_TRUE(w->List1->selectedItems().isEmpty());
    Click(w->Command1);
    ASSERT_EQ(w->List1->selectedItems().size(), 1);
    EXPECT_EQ(w->List1->selectedItems()[0]->text(), "需要茶点");
    EXPECT_EQ(w->Text2->text(), "需要茶点");
    // Keys show the option reached; 确定 changes that one.
    QTest::keyClick(w->List1, Qt::Key_Home);
    EXPECT_EQ(w->Text2->text(), "需要会议室");
    Type(w->Text2, "需要大会议室");
    Click(w->Command2);
    EXPECT_EQ(items(w), QStringList({"需要大会议室", "需要投影设备", "通知全体员工", "需要茶点"}));
    delete w;
}

// Coming back to the window re-reads the options but keeps the one being edited, or the new
// one being typed, with the text typed so far.
TEST_F(AuxiliaryOptions, ComingBackKeepsWhatIsBeingTyped)
{
    loadDemo();
    auto* w = open("XZ001", "会议通知");
    QWidget elsewhere;
    elsewhere.show();
    int added = 0;
    auto comeBack = [&] {
        exec("insert into XZ文件辅助选项 (文件编号, 选项) values ('XZ001', ?)", {QString("别处添加%1").arg(++added)});
        QApplication::setActiveWindow(&elsewhere);
        QApplication::processEvents();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        ASSERT_EQ(items(w).last(), QString("别处添加%1").arg(added));  // the list was read again
    };
    QTest::keyClick(w->List1, Qt::Key_Down);
    Type(w->Text2, "需要两台投影设备");
    comeBack();
    EXPECT_EQ(w->Text2->text(), "需要两台投影设备");
    Click(w->Command2);
    EXPECT_EQ(count("XZ文件辅助选项", "文件编号 = 'XZ001' and 选项 = '需要两台投影设备'"), 1);
    EXPECT_EQ(count("XZ文件辅助选项", "选项 in ('需要投影设备', '需要会议室')"), 1);

    Click(w->Command1);
    Type(w->Text2, "需要签到");
    comeBack();
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_TRUE(w->List1->selectedItems().isEmpty());
    EXPECT_EQ(w->Text2->text(), "需要签到");
    Click(w->Command2);
    EXPECT_EQ(count("XZ文件辅助选项", "文件编号 = 'XZ001' and 选项 = '需要签到'"), 1);
    EXPECT_EQ(count("XZ文件辅助选项", "文件编号 = 'XZ001'"), 6);
    delete w;
}

TEST_F(AuxiliaryOptions, ADocumentWithoutOptionsStartsInAddModeAndCancellingWithoutASelectionStaysThere)
{
    auto* w = open("XZ009", "新文件");
    EXPECT_EQ(w->List1->count(), 0);
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_FALSE(w->Command3->isEnabled());
    Click(w->Command1);
    EXPECT_EQ(w->Command1->text(), "取消");
    exec("create trigger stop before insert on XZ文件辅助选项 begin select raise(abort, '磁盘已满'); end");
    Type(w->Text2, "选项一");
    Click(w->Command2);
    EXPECT_TRUE(msgs->last().startsWith("错误号"));
    EXPECT_TRUE(msgs->last().contains("\r\n磁盘已满"));
    EXPECT_EQ(msgs->shown().last().title, "提示");
    EXPECT_EQ(msgs->shown().last().icon(), int(vb::vbInformation));
    delete w;
}

// By keys alone: a refusal leaves the keys in the box or the list at fault, the box's text
// selected so that what is typed next replaces it.
TEST_F(AuxiliaryOptions, RefusalsLeaveTheKeysInTheBoxAtFault)
{
    loadDemo();
    auto* w = open("XZ001", "会议通知");
    auto wholeTextSelected = [w] {
        return w->Text2->selectedText() == w->Text2->text() ? QString() : QStringLiteral("the text is not selected");
    };
    Keyboard k;
    k.tabTo("Command1").press(Qt::Key_Space).expectFocus("Text2")
        .tabTo("Command2").press(Qt::Key_Space).expectMessage("请输入选项内容").press(Qt::Key_Return).expectFocus("Text2")
        .type("需要投影设备").tabTo("Command2").press(Qt::Key_Space).expectMessage("需要投影设备 已经存在")
        .press(Qt::Key_Return).expectFocus("Text2").check("selected", wholeTextSelected)
        // A change to the text of another option.
        .tabTo("Command1").press(Qt::Key_Space).expectFocus("Text2").check("需要会议室 shown", [w] {
            return w->Text2->text() == QStringLiteral("需要会议室") ? QString() : QStringLiteral("shows ") + w->Text2->text();
        })
        .press(Qt::Key_A, Qt::ControlModifier).type("通知全体员工").tabTo("Command2").press(Qt::Key_Space)
        .expectMessage("通知全体员工 已经存在").press(Qt::Key_Return).expectFocus("Text2").check("selected", wholeTextSelected);
    EXPECT_TRUE(k.run()) << k.failure().toStdString();
    EXPECT_EQ(count("XZ文件辅助选项", "文件编号 = 'XZ001'"), 3);
    delete w;
}

// An option another console stored between the window's check and its insert gets the
// window's own message, and the box keeps what was typed.
TEST_F(AuxiliaryOptions, AnOptionStoredElsewhereMeanwhileGetsTheWindowsOwnMessage)
{
    auto* w = open("XZ009", "新文件");
    Type(w->Text2, "选项一");
    {
        // On SQLite the option's transaction holds the write lock from its check of the
        // document name on; the row another server session could store there is stored on
        // the console's own connection, and goes with the refused transaction.
        BeforeStatement hook("INSERT INTO XZ文件辅助选项", [&] {
            Db::Exec("insert into XZ文件辅助选项 (文件编号, 选项) values ('XZ009', '选项一')");
        });
        Click(w->Command2);
        EXPECT_TRUE(hook.fired());
    }
    EXPECT_EQ(msgs->texts(), QStringList({"选项一 已经存在"}));
    EXPECT_EQ(w->Text2->text(), "选项一");
    EXPECT_EQ(count("XZ文件辅助选项", "文件编号 = 'XZ009'"), 0);
    delete w;
}

// Many options are sized by the few texts that stand for them; the list must lay them out
// as a plain list sizing every option itself.
TEST_F(AuxiliaryOptions, OptionsAreLaidOutAsEachTextNeeds)
{
    const QStringList texts = {"选项1", "A4", "选项22", "a1", "选项", "图纸3张", "选项7", "Ab gj 12", "x",
                               QString(40, QChar(0x9577)) + "1", QString(40, QChar(0x9577)) + "9", "1111", "0000",
                               "选项18", "Wide W 88"};
    for (const QString& t : texts)
        exec("insert into XZ文件辅助选项 (文件编号, 选项) values ('XZ003', ?)", {t});
    auto* w = open("XZ003", "费用请示");
    ASSERT_EQ(items(w), texts);
    auto* plain = new QListWidget(w);
    plain->setFont(w->List1->font());
    plain->setGeometry(w->List1->geometry());
    plain->addItems(texts);
    plain->show();
    QApplication::processEvents();
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(w->List1->visualItemRect(w->List1->item(i)), plain->visualItemRect(plain->item(i))) << texts[i].toStdString();
    EXPECT_EQ(w->List1->horizontalScrollBar()->maximum(), plain->horizontalScrollBar()->maximum());
    EXPECT_GT(w->List1->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(w->List1->verticalScrollBar()->maximum(), plain->verticalScrollBar()->maximum());
    delete w;
}

// After 取消添加 or a move refused, no level is highlighted that the window does not show;
// the keys then show the level they reach. After a save of a new level, that level is the
// chosen one, as keys moving onto it choose it: its commands enabled, no cell opened.
TEST_F(UrgencyLevels, AfterEachCommandTheHighlightIsTheLevelShown)
{
    auto* w = open();
    struct Command {
        const char* name;
        std::function<void()> run;
        int chosen;  // the row highlighted afterwards; -1: none
    };
    const std::vector<Command> commands = {
        {"取消添加", [&] {
             ClickCell(w->MSFlexGrid1, 2, 2);
             Click(w->Command3);
             Click(w->Command3);
         }, -1},
        {"保存 a new level", [&] {
             Click(w->Command3);
             Type(w->Text1, "急件");
             Click(w->Command4);
         }, 5},
        {"a move refused", [&] {
             ClickCell(w->MSFlexGrid1, 2, 1);
             exec("delete from XZ紧急程度 where 紧急程度 = '特急'");
             Click(w->Command8[0]);
         }, -1},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        c.run();
        EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), c.chosen);
        if (c.chosen > 0) {
            EXPECT_EQ(w->MSFlexGrid1->TextMatrix(c.chosen, 1), "急件");
            EXPECT_EQ(w->Command3->text(), "添加");
            EXPECT_TRUE(w->Command4->isEnabled());
            EXPECT_TRUE(w->Command5->isEnabled());
            EXPECT_TRUE(w->Command8[0]->isEnabled());
            EXPECT_TRUE(w->Picture2->isVisible());
            EXPECT_FALSE(w->Text1->isVisible());
            continue;
        }
        EXPECT_FALSE(w->Command5->isEnabled());
        EXPECT_FALSE(w->Picture2->isVisible());
        w->MSFlexGrid1->setFocus();
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Down);
        EXPECT_GE(HighlightedRow(w->MSFlexGrid1), 1);
        EXPECT_TRUE(w->Command5->isEnabled());
        EXPECT_TRUE(w->Picture2->isVisible());
    }
    w->Unload();
}

namespace {
// A console of its own that waits for no lock: Busy when another holds the write lock.
struct Impatient {
    sqlite3* h = nullptr;
    explicit Impatient(const QString& path) { sqlite3_open(path.toUtf8().constData(), &h); }
    ~Impatient() { sqlite3_close(h); }
    bool busy(const char* sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_BUSY; }
};
}  // namespace

// Two consoles adding a level at once never give two levels one order.
TEST_F(UrgencyLevels, ANewLevelsOrderIsDrawnWhereItIsInserted)
{
    auto* w = open();
    Click(w->Command3);
    Type(w->Text1, "急件");
    const char* theirs = "insert into XZ紧急程度 (序, 紧急程度, 时限) select max(序) + 1, '另一台', 0 from XZ紧急程度";
    Impatient impatient(dbPath());
    bool waited = false;
    {
        BeforeStatement hook("Insert Into XZ紧急程度", [&] { waited = impatient.busy(theirs); });
        Click(w->Command4);
        EXPECT_TRUE(hook.fired());
    }
    EXPECT_TRUE(waited);
    OtherAdmin other(dbPath());
    if (waited)
        other.exec(theirs);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(scalar("select count(distinct 序) from XZ紧急程度").toInt(), 6);
    EXPECT_EQ(scalar("select 序 from XZ紧急程度 where 紧急程度 = '急件'").toInt(), 5);
    w->Unload();
}

// Another administrator changed the levels after the grid was read: a move trades only
// the orders the grid read, a delete of a level gone says so, and the grid is read again.
TEST_F(UrgencyLevels, AMoveOrDeleteOnLevelsChangedElsewhereWritesNothingAndSaysSo)
{
    struct Case {
        const char* name;
        const char* other;
        std::function<void(Levels*)> press;
        QString message;
        QStringList names;  // the grid afterwards
    };
    const std::vector<Case> cases = {
        {"move below a level deleted", "delete from XZ紧急程度 where 紧急程度 = '特急'",
         [](Levels* w) { Click(w->Command8[0]); }, "该紧急程度已被删除，未移动！", {"1紧急", "2一般", "3普通"}},
        {"move after a reorder", "update XZ紧急程度 set 序 = 9 where 紧急程度 = '特急'",
         [](Levels* w) { Click(w->Command8[0]); }, "紧急程度的顺序已被修改，未移动！", {"1紧急", "2一般", "3普通", "4特急"}},
        {"delete a level deleted", "delete from XZ紧急程度 where 紧急程度 = '紧急'",
         [](Levels* w) { Click(w->Command5); }, "该紧急程度已被删除！", {"1特急", "2一般", "3普通"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        exec("delete from XZ紧急程度");
        exec("insert into XZ紧急程度 (序, 紧急程度, 时限) values (1, '特急', 4), (2, '紧急', 24), (3, '一般', 72), (4, '普通', 0)");
        auto* w = open();
        ClickCell(w->MSFlexGrid1, 2, 1);
        const QStringList before = stored();
        OtherAdmin other(dbPath());
        other.exec(k.other);
        const QStringList theirs = stored();
        msgs->clear();
        k.press(w);
        // A delete asks first.
        EXPECT_EQ(msgs->texts().filter("未移动").size() + msgs->texts().filter("已被删除！").size(), 1);
        EXPECT_TRUE(msgs->texts().contains(k.message)) << msgs->texts().join(" / ").toStdString();
        EXPECT_EQ(stored(), theirs);
        EXPECT_EQ(names(w), k.names);
        EXPECT_FALSE(w->Command5->isEnabled());
        w->Unload();
    }
}

TEST_F(UrgencyLevels, OpensOnItsFirstButtonAndTabWalksTheButtons)
{
    auto* w = OpenWindow<Levels>();
    EXPECT_EQ(w->focusWidget(), w->Command3);
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    // 保存 and 删除 wait for a level: Tab goes on to 退出.
    EXPECT_EQ(w->focusWidget(), w->Command6);
    w->Unload();
}

TEST_F(UrgencyLevels, MovingALevelThatSharesItsOrderNumbersTheLevelsFirst)
{
    // Orders as an older delete left them: 1, 3, 3, 4 (特急, 紧急, 一般, 普通).
    exec("update XZ紧急程度 set 序 = 3 where 紧急程度 = '紧急'");
    auto* w = open();
    ClickCell(w->MSFlexGrid1, 3, 1);
    Click(w->Command8[0]);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(names(w), QStringList({"1特急", "2一般", "3紧急", "4普通"}));
    // The next move works from the orders now stored.
    ClickCell(w->MSFlexGrid1, 3, 1);
    Click(w->Command8[1]);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(stored(), QStringList({"1|特急|4|总经理|财务部经理|11|31", "4|紧急|24|Null|Null", "2|一般|72|Null|Null",
                                     "3|普通|0|Null|Null"}));
    w->Unload();
    w = open();
    EXPECT_EQ(names(w), QStringList({"1特急", "2一般", "3普通", "4紧急"}));
    w->Unload();
}

// A level is known by its name: an empty one or one already listed is refused with the
// window's message, the unsaved row kept; so is one another console stored after the list
// was read.
TEST_F(UrgencyLevels, ANameMustBeThereAndBeTheOnlyOneOfItsName)
{
    exec("insert into XZ紧急程度 (序, 紧急程度, 时限) values (8, 'A急', 1)");
    auto* w = open();
    struct Case {
        QString typed;
        QString message;
    };
    const std::vector<Case> cases = {{"", "请输入紧急程度！"},
                                     {"   ", "请输入紧急程度！"},
                                     {"特急", "该紧急程度已经存在，紧急程度不能名称重复！"},
                                     {"特急 ", "该紧急程度已经存在，紧急程度不能名称重复！"},
                                     {"　特急 ", "该紧急程度已经存在，紧急程度不能名称重复！"},
                                     // The same name to the production database: full-width letters.
                                     {"Ａ急", "该紧急程度已经存在，紧急程度不能名称重复！"},
                                     {"ａ急　", "该紧急程度已经存在，紧急程度不能名称重复！"}};
    for (const Case& c : cases) {
        msgs->clear();
        Click(w->Command3);
        ASSERT_EQ(w->Command3->text(), "取消添加");
        Type(w->Text1, c.typed);
        Click(w->Command4);
        EXPECT_EQ(msgs->last(), c.message) << "'" << c.typed.toStdString() << "'";
        EXPECT_EQ(count("XZ紧急程度"), 5) << "'" << c.typed.toStdString() << "'";
        EXPECT_EQ(w->Command3->text(), "取消添加");
        Click(w->Command3);
    }
    msgs->clear();
    Click(w->Command3);
    Type(w->Text1, "急件 ");
    {
        OtherAdmin other(dbPath());
        BeforeStatement hook("SELECT [紧急程度] FROM [XZ紧急程度]", [&] { other.exec("insert into XZ紧急程度 (序, 紧急程度, 时限) values (9, '急件', 1)"); });
        Click(w->Command4);
        EXPECT_TRUE(hook.fired());
    }
    EXPECT_EQ(msgs->last(), "该紧急程度已经存在，紧急程度不能名称重复！");
    EXPECT_EQ(scalar("select count(*) from XZ紧急程度 where 紧急程度 = '急件'").toInt(), 1);
    EXPECT_EQ(w->Command3->text(), "取消添加");
    // A new name is stored without the blanks typed after it.
    msgs->clear();
    Type(w->Text1, "加急 ");
    Click(w->Command4);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(scalar("select count(*) from XZ紧急程度 where 紧急程度 = '加急'").toInt(), 1);
    w->Unload();
}
