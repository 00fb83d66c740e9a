#include "support/Fixture.h"
#include "support/ColumnBoxes.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"
#include "support/SqlServerStandIn.h"
#include "support/StatementCount.h"

#include "organisation/frmKC供应商类别设置.h"
#include "organisation/frm供应商设置.h"
#include "app/MDIForm1.h"
#include "platform/program/Shell.h"

#include <QApplication>
#include <QDate>
#include <QMdiSubWindow>

#include <memory>

using namespace testsupport;

namespace {
QString Day(int offset) { return QDate::currentDate().addDays(offset).toString("yyyy-MM-dd"); }

class Suppliers : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
    frm供应商设置* open()
    {
        auto* w = OpenForm<frm供应商设置>();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_TRUE(w->isLoaded());
        return w;
    }
    static int rowOf(FlexGrid* g, const QString& code)
    {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 1) == code)
                return r;
        ADD_FAILURE() << "no row " << code.toStdString();
        return 0;
    }
    static void load(frm供应商设置* w, const QString& code) { ClickCell(w->MSFlexGrid1, rowOf(w->MSFlexGrid1, code), 1); }
    QVariant supplier(const QString& column, const QString& code)
    {
        return scalar("select " + column + " from 供方信息 where 供应商编号 = ?", {code});
    }
    QStringList departmentsOf(const QString& code)
    {
        QStringList out;
        for (const auto& r : rows("select 职能部门编号 from 供方对应部门 where 供应商编号 = ? order by ID", {code}))
            out << Db::Text(r, "职能部门编号");
        return out;
    }
    static QStringList ticked(TreeView* t)
    {
        QStringList out;
        for (Node* n : t->AllNodes())
            if (TreeView::Checked(n))
                out << TreeView::Key(n);
        return out;
    }
};
}  // namespace

TEST_F(Suppliers, OpensFromItsMenuCommandWithTheOpenSuppliers)
{
    exec("insert into 供方信息 (供应商编号, 供应商名称, 类别, 开始日期, 结束日期) values ('T1', '今日止', '09', '2020-01-01', ?),"
         " ('T2', '明日止', null, '2020-01-01', ?)",
         {Day(0), Day(1)});
    MDIForm1* main = MDIForm1::instance();
    main->resize(1400, 1000);
    main->show();
    main->MenuItem("供应商设置")->trigger();
    auto* w = static_cast<frm供应商设置*>(OpenInstance("frm供应商设置"));
    ASSERT_NE(w, nullptr);
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(w->frame()), nullptr);
    EXPECT_EQ(w->windowTitle(), "供应商设置");
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(w->SSTab1->tabText(3), "对应部门");

    FlexGrid* g = w->MSFlexGrid1;
    EXPECT_EQ(GridColumn(g, 0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(GridColumn(g, 1), (QStringList{"GF001", "GF002", "GF003", "T2"}));
    // No category: a single blank.
    EXPECT_EQ(GridColumn(g, 3), (QStringList{"01 设备维保", "01 设备维保", "02 物资供应", " "}));
    EXPECT_EQ(g->ColWidth(7), 0);
    EXPECT_EQ(HighlightedRow(g), -1);
    EXPECT_EQ(g->FixedAlignment(2), FlexGrid::flexAlignCenterCenter);
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);
    EXPECT_EQ(w->Combo1->count(), 2);
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    EXPECT_TRUE(w->Text1->isEnabled());
    EXPECT_EQ(w->Command1->text(), "新增");

    // Ended ones: today's end date counts as ended; an unknown category shows its code.
    Click(w->Check1);
    EXPECT_EQ(GridColumn(g, 1), (QStringList{"GF004", "T1"}));
    EXPECT_EQ(g->TextMatrix(2, 3), "09 ");

    w->SSTab1->setCurrentIndex(3);
    TreeView* t = w->TreeView1;
    EXPECT_TRUE(t->Checkboxes());
    EXPECT_EQ(DepartmentTree::Picture(t->NodeByKey("$12")), 1);
    EXPECT_EQ(TreeView::Key(t->NodeByKey("$5")->child(0)), "$10");  // codes as text
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    delete main;
}

TEST_F(Suppliers, ALoadedSupplierFillsAllFourPages)
{
    exec("delete from 供方对应部门 where 职能部门编号 = '12'");
    auto* w = open();
    load(w, "GF001");
    EXPECT_EQ(w->Text1->text(), "GF001");
    EXPECT_FALSE(w->Text1->isEnabled());
    EXPECT_EQ(w->Text3->text(), "2020-01-01");
    EXPECT_EQ(w->Text5->toPlainText(), "电梯年度维保");
    EXPECT_EQ(w->Combo1->currentText(), "01 设备维保");
    for (QLineEdit* b : {w->Text6, w->Text22, w->Text28})
        EXPECT_EQ(b->text(), "GF001");
    EXPECT_EQ(w->Text29->text(), "恒达电梯工程有限公司");

    EXPECT_EQ(w->Text11->text(), "滨江区江南大道500号");
    EXPECT_EQ(w->Text12->text(), "1000.00");
    EXPECT_EQ(w->DTPicker1->date(), QDate(2008, 5, 20));
    EXPECT_EQ(w->Combo2->currentText(), "民营");

    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 3), (QStringList{"客梯维保", "货梯改造"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 2), (QStringList{"恒达电梯工程有限公司", "恒达电梯工程有限公司"}));
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(2, 5), "2021-12-31");

    // Exactly the saved departments: 4 and 11, not 4's other child 12.
    w->SSTab1->setCurrentIndex(3);
    EXPECT_EQ(ticked(w->TreeView1), (QStringList{"$4", "$11"}));
    // Shown at the root level, as first opened: the branch holding ticks shows the partial
    // mark; nothing was opened for the ticks.
    Node* root = w->TreeView1->NodeByKey("$1");
    EXPECT_FALSE(root->isExpanded());
    EXPECT_FALSE(w->TreeView1->NodeByKey("$4")->isExpanded());
    EXPECT_EQ(root->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(w->TreeView1->NodeByKey("$12")->checkState(0), Qt::Unchecked);
    // Untick 4 (11 with it): nothing below the root is ticked any more.
    w->TreeView1->NodeByKey("$4")->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(ticked(w->TreeView1), QStringList{});
    EXPECT_EQ(root->checkState(0), Qt::Unchecked);
    w->SSTab1->setCurrentIndex(0);

    // A hand-typed enterprise type and an amount below 1.
    exec("update 供方单位基本信息 set 注册资金 = 0.5, 企业类型 = '个体' where 供应商编号 = 'GF003'");
    load(w, "GF003");
    EXPECT_EQ(w->Text12->text(), ".50");
    EXPECT_EQ(w->Combo2->currentText(), "个体");
    EXPECT_EQ(ticked(w->TreeView1), QStringList{});
    EXPECT_EQ(w->Text8->text(), "万家五金建材商行");
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

// The department tree is built when its page is first shown: the ticks of the supplier
// shown by then are put on it, those of a supplier no longer shown are not.
TEST_F(Suppliers, TheDepartmentTreeIsBuiltWhenItsPageIsFirstShown)
{
    auto* w = open();
    TreeView* t = w->TreeView1;
    EXPECT_TRUE(t->AllNodes().isEmpty());
    load(w, "GF001");
    EXPECT_TRUE(t->AllNodes().isEmpty());
    w->SSTab1->setCurrentIndex(3);
    ASSERT_FALSE(t->AllNodes().isEmpty());
    EXPECT_EQ(ticked(t), (QStringList{"$4", "$11", "$12"}));
    EXPECT_FALSE(t->NodeByKey("$1")->isExpanded());
    EXPECT_EQ(t->NodeByKey("$1")->checkState(0), Qt::PartiallyChecked);
    // Built once: another supplier shown ticks its own departments at once.
    const int nodes = int(t->AllNodes().size());
    w->SSTab1->setCurrentIndex(0);
    load(w, "GF003");
    EXPECT_EQ(ticked(t), QStringList{});
    load(w, "GF001");
    EXPECT_EQ(ticked(t), (QStringList{"$4", "$11", "$12"}));
    EXPECT_EQ(t->AllNodes().size(), nodes);
    w->Unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A supplier shown and then left by the list before the page opens leaves no ticks
    // and no marks.
    w = open();
    t = w->TreeView1;
    load(w, "GF001");
    Click(w->Check1);
    Click(w->Check1);
    EXPECT_EQ(w->LoadedSupplierId(), 0);
    w->SSTab1->setCurrentIndex(3);
    ASSERT_FALSE(t->AllNodes().isEmpty());
    EXPECT_EQ(ticked(t), QStringList{});
    EXPECT_EQ(t->NodeByKey("$1")->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

TEST_F(Suppliers, AddChecksTheRecordInOrderThenStoresIt)
{
    struct Case {
        const char *code, *name, *start, *end;
        const char* message;
    } cases[] = {
        {"  ", "名", "2009-01-01", "", "请输入供应商编号！"},
        {"GF001", "", "2009-01-01", "", "供应商编号已存在，请重新输入！"},
        {"N1", "   ", "2009-01-01", "", "请输入供应商名称！"},
        {"N1", "名", " ", "", "请输入开始日期！"},
        {"N1", "名", "2009-13-01", "", "请输入正确的日期格式！如：2009-01-01"},
        {"N1", "名", "2009-01-01", "2009-02-30", "请输入正确的日期格式！如：2009-01-01"},
    };
    auto* w = open();
    Click(w->Command1);
    ASSERT_EQ(w->Command1->text(), "取消新增");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        msgs->clear();
        Type(w->Text1, c.code);
        Type(w->Text2, c.name);
        Type(w->Text3, c.start);
        Type(w->Text4, c.end);
        Click(w->Command3);
        EXPECT_EQ(msgs->texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(msgs->shown().last().icon(), vb::vbInformation);
        EXPECT_EQ(msgs->shown().last().title, ProgramTitle());
    }
    EXPECT_EQ(count("供方信息"), 4);

    msgs->clear();
    Type(w->Text1, " N'1 ");  // a quote in the code is just a character
    Type(w->Text2, " 新供方 ");
    Type(w->Text3, "2009/1/1");
    Type(w->Text4, "");
    Type(w->Text5, "   ");
    w->Combo1->setCurrentIndex(1);
    Click(w->Command3);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    const auto saved = rows("select * from 供方信息 where 供应商编号 = ?", {"N'1"});
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(Db::Text(saved[0], "供应商名称"), "新供方");
    EXPECT_EQ(Db::Text(saved[0], "开始日期"), "2009-01-01");
    EXPECT_EQ(Db::Text(saved[0], "类别"), "02");
    EXPECT_TRUE(Db::IsNull(saved[0], "结束日期"));
    EXPECT_TRUE(Db::IsNull(saved[0], "备注"));

    FlexGrid* g = w->MSFlexGrid1;
    EXPECT_EQ(g->Rows(), 5);
    EXPECT_EQ(g->TextMatrix(4, 0), "4");
    EXPECT_EQ(g->TextMatrix(4, 1), "N'1");
    EXPECT_EQ(g->TextMatrix(4, 3), "02 物资供应");
    EXPECT_EQ(g->TextMatrix(4, 7), Db::Text(saved[0], "ID"));
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_EQ(w->Text28->text(), "N'1");

    // Departments for the new supplier without loading it.
    w->SSTab1->setCurrentIndex(3);
    w->TreeView1->NodeByKey("$13")->setCheckState(0, Qt::Checked);
    Click(w->Command12);
    EXPECT_EQ(departmentsOf("N'1"), QStringList{"13"});

    // The next 确定 changes that supplier.
    Type(w->Text2, "新供方二");
    Click(w->Command3);
    EXPECT_EQ(supplier("供应商名称", "N'1").toString(), "新供方二");
    EXPECT_EQ(count("供方信息"), 5);
}

// A supplier, and a service of one, may end on the day it starts; a day earlier is refused.
TEST_F(Suppliers, APeriodMayEndOnTheDayItStarts)
{
    struct Page {
        const char* name;
        const char* table;
        std::function<void(frm供应商设置*, const QString& name, const QString& end)> add;
    };
    const Page pages[] = {
        {"供应商", "供方信息",
         [](frm供应商设置* w, const QString& name, const QString& end) {
             Click(w->Command1);
             Type(w->Text1, name);
             Type(w->Text2, name);
             Type(w->Text3, "2020-03-01");
             Type(w->Text4, end);
             Click(w->Command3);
             if (w->Command1->text() == "取消新增")
                 Click(w->Command1);
         }},
        {"供应商服务", "供方服务内容信息",
         [](frm供应商设置* w, const QString& name, const QString& end) {
             Click(w->Command10);
             Type(w->Text24, name);
             Type(w->Text25, "2020-03-01");
             Type(w->Text26, end);
             Click(w->Command9);
             if (w->Command10->text() == "取消新增")
                 Click(w->Command10);
         }},
    };
    auto* w = open();
    load(w, "GF001");
    for (const Page& p : pages) {
        SCOPED_TRACE(p.name);
        const QString column = QString(p.table) == "供方信息" ? "供应商名称" : "服务内容";
        msgs->clear();
        p.add(w, "B1", "2020-02-29");
        EXPECT_EQ(msgs->texts(), QStringList{"结束日期不能早于开始日期！"});
        EXPECT_EQ(count(p.table, column + " = 'B1'"), 0);
        msgs->clear();
        p.add(w, "B2", "2020-03-01");
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        EXPECT_EQ(scalar(QString("select 结束日期 from %1 where %2 = 'B2'").arg(p.table, column)).toString(), "2020-03-01");
        // Back to GF001 for its services.
        load(w, "GF001");
    }
}

TEST_F(Suppliers, ChangeAndTerminateActOnTheShownSupplier)
{
    auto* w = open();
    load(w, "GF001");
    // A refill that leaves the supplier out leaves it off the pages too.
    Click(w->Check1);
    Click(w->Check1);
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), -1);
    EXPECT_EQ(w->Text1->text(), "");
    load(w, "GF001");
    ASSERT_EQ(HighlightedRow(w->MSFlexGrid1), 1);
    Type(w->Text2, "恒达电梯 ");
    Type(w->Text4, Day(1));
    Click(w->Command3);
    EXPECT_EQ(supplier("供应商名称", "GF001").toString(), "恒达电梯");
    EXPECT_EQ(w->Text2->text(), "恒达电梯");  // as stored, not as typed
    EXPECT_EQ(supplier("供应商名称", "GF003").toString(), "万家五金建材商行");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 2), "恒达电梯");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(3, 2), "万家五金建材商行");

    Click(w->Command4);
    EXPECT_EQ(supplier("结束日期", "GF001").toString(), Day(0));
    EXPECT_TRUE(supplier("结束日期", "GF003").isNull());
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 5), Day(0));
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();

    Click(w->Command4);
    Click(w->Command3);
    EXPECT_EQ(msgs->texts(), (QStringList{"供应商已终止！", "供应商已终止！"}));
    EXPECT_EQ(supplier("供应商名称", "GF001").toString(), "恒达电梯");

    // 新增 then 取消新增 shows the highlighted supplier again.
    Click(w->Command1);
    Click(w->Command1);
    EXPECT_EQ(w->Text1->text(), "GF001");
}

TEST_F(Suppliers, AChangeOrTerminationOfASupplierRemovedElsewhereSaysSo)
{
    auto* w = open();
    load(w, "GF001");
    const QString before = w->MSFlexGrid1->TextMatrix(1, 2);
    exec("delete from 供方信息 where 供应商编号 = 'GF001'");
    Type(w->Text2, "恒达电梯");
    Click(w->Command3);
    // Said once; the list and the pages then hold what is stored, and nothing is shown to act on.
    Click(w->Command4);
    EXPECT_EQ(msgs->texts(), (QStringList{"该供应商已被删除，未作修改！", "请先在列表中选择供应商！"}));
    EXPECT_FALSE(GridColumn(w->MSFlexGrid1, 2).contains(before));
    EXPECT_EQ(count("供方信息", "供应商名称 = '恒达电梯'"), 0);
    EXPECT_EQ(w->Text1->text(), "");
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), -1);
}

TEST_F(Suppliers, LoadingASupplierEndsAddModeOnBothPages)
{
    auto* w = open();
    load(w, "GF001");
    ASSERT_EQ(w->MSFlexGrid2->Rows(), 3);
    Click(w->Command10);
    ASSERT_EQ(w->Command10->text(), "取消新增");
    Click(w->Command1);
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);  // a new supplier has no services
    EXPECT_EQ(w->Text22->text(), "");
    load(w, "GF003");
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_EQ(w->Command10->text(), "新增");
    // So 确定 changes GF003 rather than adding it again.
    Type(w->Text2, "万家五金");
    Click(w->Command3);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(supplier("供应商名称", "GF003").toString(), "万家五金");
}

TEST_F(Suppliers, TheCategoryWindowKeepsTheLoadedSuppliersCategory)
{
    auto* w = open();
    load(w, "GF003");
    ASSERT_EQ(w->Combo1->currentText(), "02 物资供应");
    modal->then([](QWidget* dialog) {
        auto* d = static_cast<frmKC供应商类别设置*>(dialog);
        EXPECT_TRUE(d->isLoaded());
        EXPECT_EQ(d->MSFlexGrid1->Rows(), 3);
        ClickCell(d->MSFlexGrid1, 2, 2);
        TypeKeys(d->Text2, "类");  // 物资供应类
        Click(d->Command2);
        Click(d->Command3);
    });
    Click(w->Command14);
    EXPECT_EQ(modal->shownCount(), 1);
    EXPECT_EQ(w->Combo1->count(), 2);
    EXPECT_EQ(w->Combo1->currentText(), "02 物资供应类");
    Click(w->Command3);
    EXPECT_EQ(supplier("类别", "GF003").toString(), "02");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(3, 3), "02 物资供应类");
}

// The category dialog closed with 退出 deletes itself once, whenever the event loop gets
// to it; the supplier window does not delete it a second time.
TEST_F(Suppliers, TheCategoryDialogHasOneOwner)
{
    auto* w = open();
    int destroyed = 0;
    modal->then([&](QWidget* dialog) {
        QObject::connect(dialog, &QObject::destroyed, [&] { ++destroyed; });
        Click(static_cast<frmKC供应商类别设置*>(dialog)->Command3);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    Click(w->Command14);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(destroyed, 1);
    // Left open (the script closes it): deleted once as well.
    destroyed = 0;
    modal->then([&](QWidget* dialog) { QObject::connect(dialog, &QObject::destroyed, [&] { ++destroyed; }); });
    Click(w->Command14);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(modal->shownCount(), 2);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Suppliers, CompanyDetailsAreAddedOnceThenChanged)
{
    auto* w = open();
    load(w, "GF002");
    ASSERT_EQ(w->Text8->text(), "");
    Click(w->Command5);
    auto details = rows("select * from 供方单位基本信息 where 供应商编号 = 'GF002'");
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(Db::Text(details[0], "注册日期"), Day(0));
    EXPECT_TRUE(Db::IsNull(details[0], "中文名称"));
    EXPECT_TRUE(Db::IsNull(details[0], "注册资金"));
    EXPECT_TRUE(Db::IsNull(details[0], "企业类型"));

    // A second 确定 changes the row it added.
    Type(w->Text8, " 清源水务 ");
    Type(w->Text9, "   ");
    Type(w->Text12, "1234.5");
    w->Combo2->setEditText("外商独资(欧美)");
    w->DTPicker1->setDate(QDate(2001, 2, 3));
    Click(w->Command5);
    details = rows("select * from 供方单位基本信息 where 供应商编号 = 'GF002'");
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(Db::Text(details[0], "中文名称"), "清源水务");
    EXPECT_FALSE(Db::IsNull(details[0], "英文名称"));
    EXPECT_EQ(Db::Text(details[0], "英文名称"), "");
    EXPECT_EQ(Db::Text(details[0], "注册日期"), "2001-02-03");
    EXPECT_EQ(Db::Text(details[0], "企业类型"), "外商独资(欧美)");
    // The page shows what was stored, not what was typed.
    EXPECT_EQ(w->Text8->text(), "清源水务");
    EXPECT_EQ(w->Text9->text(), "");

    // The capital must be a number.
    for (const char* bad : {"12abc", "abc", "inf"}) {
        msgs->clear();
        Type(w->Text12, bad);
        Click(w->Command5);
        EXPECT_EQ(msgs->texts(), QStringList{"注册资金必须是数字！"}) << bad;
    }
    EXPECT_DOUBLE_EQ(scalar("select 注册资金 from 供方单位基本信息 where 供应商编号 = 'GF002'").toDouble(), 1234.5);

    load(w, "GF001");
    load(w, "GF002");
    EXPECT_EQ(w->Text12->text(), "1234.50");
    EXPECT_EQ(w->DTPicker1->date(), QDate(2001, 2, 3));

    // Without a loaded supplier nothing happens.
    Click(w->Command1);
    Click(w->Command5);
    EXPECT_EQ(count("供方单位基本信息"), 3);
}

TEST_F(Suppliers, ServicesChangeOnlyTheRowTheUserChose)
{
    exec("update 供方服务内容信息 set 结束日期 = ? where 服务内容 = '货梯改造'", {Day(0)});
    auto* w = open();
    load(w, "GF001");
    FlexGrid* g = w->MSFlexGrid2;
    ASSERT_EQ(HighlightedRow(g), -1);

    // After a load no row is chosen: 确定 and 终止 write nothing and say so.
    Type(w->Text24, "改");
    Type(w->Text25, "2020-01-01");
    Click(w->Command9);
    Click(w->Command8);
    EXPECT_EQ(msgs->texts(), (QStringList{"请先在列表中选择供应商服务！", "请先在列表中选择供应商服务！"}));
    msgs->clear();
    EXPECT_EQ(scalar("select count(*) from 供方服务内容信息 where 服务内容 = '改'").toInt(), 0);
    EXPECT_TRUE(scalar("select 结束日期 from 供方服务内容信息 where 服务内容 = '客梯维保'").isNull());

    // Only the first box's message when several are wrong.
    Type(w->Text24, "");
    Type(w->Text25, "x");
    Type(w->Text26, "y");
    Click(w->Command9);
    EXPECT_EQ(msgs->texts(), QStringList{"请输入服务内容！"});

    // An ended service refuses both commands.
    msgs->clear();
    ClickCell(g, 2, 3);
    EXPECT_EQ(w->Text24->text(), "货梯改造");
    Click(w->Command9);
    Click(w->Command8);
    EXPECT_EQ(msgs->texts(), (QStringList{"供应商服务已终止！", "供应商服务已终止！"}));

    ClickCell(g, 1, 3);
    Type(w->Text24, " 客梯及扶梯维保 ");
    Type(w->Text26, "");
    Click(w->Command9);
    EXPECT_EQ(scalar("select 服务内容 from 供方服务内容信息 where ID = ?", {g->TextMatrix(1, 7)}).toString(), "客梯及扶梯维保");
    EXPECT_EQ(scalar("select 服务内容 from 供方服务内容信息 where ID = ?", {g->TextMatrix(2, 7)}).toString(), "货梯改造");
    EXPECT_EQ(w->Text24->text(), "客梯及扶梯维保");  // as stored, not as typed
    Click(w->Command8);
    EXPECT_EQ(scalar("select 结束日期 from 供方服务内容信息 where ID = ?", {g->TextMatrix(1, 7)}).toString(), Day(0));
    EXPECT_EQ(g->TextMatrix(1, 5), Day(0));

    // A new service: typed dates stored in their full form, and shown as stored.
    msgs->clear();
    Click(w->Command10);
    ASSERT_EQ(w->Command10->text(), "取消新增");
    Type(w->Text24, "电梯年检");
    Type(w->Text25, "2009-1-5");
    Click(w->Command9);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    const auto added = rows("select * from 供方服务内容信息 where 服务内容 = '电梯年检'");
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(Db::Text(added[0], "开始日期"), "2009-01-05");
    EXPECT_EQ(Db::Text(added[0], "供应商编号"), "GF001");
    EXPECT_TRUE(Db::IsNull(added[0], "结束日期"));
    EXPECT_TRUE(Db::IsNull(added[0], "备注"));
    EXPECT_EQ(g->Rows(), 4);
    EXPECT_EQ(g->TextMatrix(3, 0), "3");
    EXPECT_EQ(g->TextMatrix(3, 4), "2009-01-05");
    EXPECT_EQ(w->Text25->text(), "2009-01-05");
    EXPECT_EQ(g->TextMatrix(3, 7), Db::Text(added[0], "ID"));
    EXPECT_EQ(w->Command10->text(), "新增");
    // The new row is the chosen one.
    Type(w->Text27, "每年一次");
    Click(w->Command9);
    EXPECT_EQ(scalar("select 备注 from 供方服务内容信息 where 服务内容 = '电梯年检'").toString(), "每年一次");
    EXPECT_EQ(count("供方服务内容信息", "供应商编号 = 'GF001'"), 3);

    // A service removed elsewhere is neither changed nor ended, and the window says so.
    msgs->clear();
    exec("delete from 供方服务内容信息 where 服务内容 = '电梯年检'");
    Type(w->Text27, "两年一次");
    Click(w->Command9);
    Click(w->Command8);
    EXPECT_EQ(msgs->texts(), (QStringList{"该供应商服务已被删除，未作修改！", "该供应商服务已被删除，未作修改！"}));
    EXPECT_EQ(g->TextMatrix(3, 6), "每年一次");
    EXPECT_EQ(g->TextMatrix(3, 5), "");
}

TEST_F(Suppliers, DepartmentTicksPassDownAndAreSavedTogether)
{
    auto* w = open();
    load(w, "GF003");
    TreeView* t = w->TreeView1;
    w->SSTab1->setCurrentIndex(3);
    auto tick = [&](const QString& key, bool on) {
        // The user's own tick (raises NodeCheck).
        t->NodeByKey(key)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    };
    tick("$4", true);
    EXPECT_EQ(ticked(t), (QStringList{"$4", "$11", "$12"}));
    tick("$11", false);
    EXPECT_EQ(ticked(t), (QStringList{"$4", "$12"}));
    tick("$5", true);
    tick("$5", false);
    EXPECT_EQ(ticked(t), (QStringList{"$4", "$12"}));
    Click(w->Command12);
    EXPECT_EQ(departmentsOf("GF003"), (QStringList{"4", "12"}));

    load(w, "GF001");
    load(w, "GF003");
    EXPECT_EQ(ticked(t), (QStringList{"$4", "$12"}));

    // A refused insert leaves the rows as they were.
    exec("create trigger refuse before insert on 供方对应部门 when new.职能部门编号 = '13'"
         " begin select raise(abort, '拒绝'); end");
    tick("$3", true);
    Click(w->Command12);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().contains("拒绝")) << msgs->last().toStdString();
    EXPECT_EQ(departmentsOf("GF003"), (QStringList{"4", "12"}));

    // Nothing ticked: every row goes.
    exec("drop trigger refuse");
    for (Node* n : t->AllNodes())
        t->setChecked(n, false);
    Click(w->Command12);
    EXPECT_EQ(departmentsOf("GF003"), QStringList{});
    EXPECT_EQ(departmentsOf("GF001"), (QStringList{"4", "11", "12"}));
}

// A save stores the ticks in the tree's order; the rows already stored that begin them as
// they are stay as they are, so a save without a change writes nothing, and a change
// leaves the rows a save of them all would leave.
TEST_F(Suppliers, ASaveWritesOnlyWhatChangedAndLeavesTheTicksInTheirOrder)
{
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "through the SQL Server driver" : "on SQLite");
        std::unique_ptr<SqlServerStandIn> standIn;
        if (server) {
            exec("delete from 供方对应部门 where 供应商编号 = 'GF003'");
            standIn = std::make_unique<SqlServerStandIn>();
            ASSERT_TRUE(standIn->open(dbPath())) << msgs->last().toStdString();
            ASSERT_EQ(Db::DbConnection().dialect(), Db::Dialect::SqlServer);
        }
        auto* w = open();
        load(w, "GF003");
        TreeView* t = w->TreeView1;
        w->SSTab1->setCurrentIndex(3);
        auto ids = [&] {
            QList<qint64> out;
            for (const auto& r : rows("select ID from 供方对应部门 where 供应商编号 = 'GF003' order by ID"))
                out << r.value(0).toLongLong();
            return out;
        };
        // The statements of a save that write.
        auto writesOfSave = [&] {
            QStringList writes;
            Db::SetStatementHook([&](const QString& sql) {
                if (!sql.startsWith("SELECT", Qt::CaseInsensitive))
                    writes << sql.left(40);
            });
            Click(w->Command12);
            Db::SetStatementHook({});
            QStringList codes = ticked(t);
            codes.replaceInStrings("$", "");
            EXPECT_EQ(departmentsOf("GF003"), codes);
            return writes;
        };
        for (Node* n : t->AllNodes())
            t->setChecked(n, false);
        t->NodeByKey("$4")->setCheckState(0, Qt::Checked);
        t->NodeByKey("$9")->setCheckState(0, Qt::Checked);
        EXPECT_FALSE(writesOfSave().isEmpty());
        const QList<qint64> first = ids();
        ASSERT_EQ(first.size(), 4);

        // Saved again unchanged: nothing written, the rows as they were.
        EXPECT_EQ(writesOfSave(), QStringList{});
        EXPECT_EQ(ids(), first);

        // A department ticked between them: the rows before it stay, the rest follow it.
        t->NodeByKey("$5")->setCheckState(0, Qt::Checked);
        EXPECT_FALSE(writesOfSave().isEmpty());
        const QList<qint64> second = ids();
        ASSERT_GT(second.size(), first.size());
        EXPECT_EQ(second.mid(0, 3), first.mid(0, 3));

        // The last unticked: only it goes.
        t->NodeByKey("$9")->setCheckState(0, Qt::Unchecked);
        writesOfSave();
        EXPECT_EQ(ids(), second.mid(0, second.size() - 1));

        // A row whose supplier code another console spelled otherwise is written again as
        // the window spells it, in its place.
        exec("update 供方对应部门 set 供应商编号 = 'gf003' where ID = ?", {second.first()});
        writesOfSave();
        EXPECT_EQ(count("供方对应部门", "供应商编号 = 'gf003' collate binary"), 0);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        UnloadEveryWindow();
        if (server) {
            Db::DbConnection().close();
            standIn.reset();
        }
    }
}

// Ticking a root of twelve hundred departments saves them in about the statements of two.
TEST_F(Suppliers, SavingManyTickedDepartmentsTakesAboutTheStatementsOfFew)
{
    batch(ManyDepartments("4", 1200));
    auto* w = open();
    load(w, "GF003");
    TreeView* t = w->TreeView1;
    w->SSTab1->setCurrentIndex(3);
    auto save = [&](const QString& root) {
        for (Node* n : t->AllNodes())
            t->setChecked(n, false);
        t->NodeByKey(root)->setCheckState(0, Qt::Checked);
        const int n = StatementsOf([&] { Click(w->Command12); });
        QStringList codes = ticked(t);
        codes.replaceInStrings("$", "");
        EXPECT_EQ(departmentsOf("GF003"), codes);
        return n;
    };
    const int few = save("$3");
    EXPECT_EQ(departmentsOf("GF003"), (QStringList{"3", "13"}));
    const int many = save("$4");
    EXPECT_EQ(departmentsOf("GF003").size(), 1203);
    // Two statements more for each further batch of rows at most: the departments checked,
    // then stored.
    const int batches = (1203 + Db::BatchRows - 1) / Db::BatchRows;
    EXPECT_LE(many, few + 2 * (batches - 1));
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

TEST_F(Suppliers, PagesActOnTheShownSupplierNeverOnATypedCode)
{
    auto* w = open();
    // Nothing is highlighted until a supplier is shown, and 终止 has none to end.
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), -1);
    const int ended = count("供方信息", "结束日期 is not null");
    Click(w->Command4);
    EXPECT_EQ(msgs->last(), "请先在列表中选择供应商！");
    EXPECT_EQ(count("供方信息", "结束日期 is not null"), ended);

    Click(w->Command1);
    Type(w->Text1, "N1");
    Type(w->Text2, "新供方");
    Type(w->Text3, "2009-01-01");
    Click(w->Command3);
    ASSERT_EQ(count("供方信息", "供应商编号 = 'N1'"), 1);
    EXPECT_FALSE(w->Text1->isEnabled());
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), rowOf(w->MSFlexGrid1, "N1"));

    // Another supplier's code put into the code box reaches no page.
    const int details = count("供方单位基本信息", "供应商编号 = 'GF001'");
    const QStringList departments = departmentsOf("GF001");
    const QString name = supplier("供应商名称", "GF001").toString();
    w->Text1->setText("GF001");
    Click(w->Command3);
    EXPECT_EQ(w->Text6->text(), "N1");
    EXPECT_EQ(w->Text28->text(), "N1");
    w->Text6->setText("GF001");
    w->Text28->setText("GF001");
    Click(w->Command5);
    Click(w->Command12);
    EXPECT_EQ(count("供方单位基本信息", "供应商编号 = 'GF001'"), details);
    EXPECT_EQ(departmentsOf("GF001"), departments);
    EXPECT_EQ(supplier("供应商名称", "GF001").toString(), name);
    EXPECT_EQ(count("供方单位基本信息", "供应商编号 = 'N1'"), 1);
}

TEST_F(Suppliers, PagesOfASupplierDeletedAtAnotherConsoleWriteNothing)
{
    struct Case {
        const char* name;
        int page;
        std::function<void(frm供应商设置*)> press;
        const char* table;
    };
    const Case cases[] = {
        {"company details", 1, [](frm供应商设置* w) { Type(w->Text8, "恒通"); Click(w->Command5); }, "供方单位基本信息"},
        {"service", 2,
         [](frm供应商设置* w) {
             Click(w->Command10);
             Type(w->Text24, "新服务");
             Type(w->Text25, "2024-01-01");
             Click(w->Command9);
         },
         "供方服务内容信息"},
        {"departments", 3, [](frm供应商设置* w) { Click(w->Command12); }, "供方对应部门"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w = open();
        load(w, "GF002");
        w->SSTab1->setCurrentIndex(c.page);
        OtherAdmin other(dbPath());
        other.exec("delete from 供方信息 where 供应商编号 = 'GF002'");
        other.exec(QString("delete from %1 where 供应商编号 = 'GF002'").arg(c.table));
        msgs->clear();
        c.press(w);
        EXPECT_EQ(msgs->texts(), QStringList{"该供应商已被删除，未作修改！"});
        EXPECT_EQ(count(c.table, "供应商编号 = 'GF002'"), 0);
        EXPECT_EQ(w->LoadedSupplierId(), 0);
        w->Unload();
        QApplication::processEvents();
        exec("insert into 供方信息 (供应商编号, 供应商名称, 开始日期) values ('GF002', '万达', '2020-01-01')");
    }
}

TEST_F(Suppliers, TheShownSupplierAndTheHighlightedRowAgree)
{
    auto* w = open();
    FlexGrid* g = w->MSFlexGrid1;
    load(w, "GF001");
    // Ticking 显示终止 lists the ended suppliers: the open one shown before leaves the pages.
    Click(w->Check1);
    EXPECT_EQ(HighlightedRow(g), -1);
    EXPECT_EQ(w->Text1->text(), "");
    EXPECT_EQ(w->LoadedSupplierId(), 0);
    Click(w->Command3);
    Click(w->Command4);
    EXPECT_EQ(msgs->texts(), (QStringList{"请先在列表中选择供应商！", "请先在列表中选择供应商！"}));
    Click(w->Check1);

    // 新增: nothing highlighted; 取消新增 shows the supplier again.
    load(w, "GF003");
    Click(w->Command1);
    EXPECT_EQ(HighlightedRow(g), -1);
    Click(w->Command1);
    EXPECT_EQ(w->Text1->text(), "GF003");
    EXPECT_EQ(g->TextMatrix(HighlightedRow(g), 1), "GF003");

    // 终止 ends the shown supplier in the boxes too.
    Click(w->Command4);
    EXPECT_EQ(w->Text4->text(), Day(0));
    EXPECT_EQ(g->TextMatrix(HighlightedRow(g), 5), Day(0));

    // Keys show what a click shows and leave the focus in the list.
    g->setFocus();
    ExpectRowKeysShowTheRow(g, 1, [w] { return w->Text1->text(); });
    EXPECT_EQ(QApplication::focusWidget(), g);
}

TEST_F(Suppliers, ServicesShownAndHighlightedAgreeAndTerminationShowsTheEndDate)
{
    auto* w = open();
    load(w, "GF001");
    w->SSTab1->setCurrentIndex(2);
    FlexGrid* g = w->MSFlexGrid2;
    ClickCell(g, 1, 3);
    const QString shown = w->Text24->text();
    Click(w->Command10);
    EXPECT_EQ(HighlightedRow(g), -1);
    EXPECT_EQ(w->Text24->text(), "");
    Click(w->Command10);
    EXPECT_EQ(w->Text24->text(), shown);
    EXPECT_EQ(HighlightedRow(g), 1);

    Click(w->Command8);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(w->Text26->text(), Day(0));
    EXPECT_EQ(g->TextMatrix(1, 5), Day(0));

    ExpectRowKeysShowTheRow(g, 3, [w] { return w->Text24->text(); });
}

// The boxes of the frame, then the buttons from left to right, as they stand.
TEST_F(Suppliers, TheServicesPageTabsAsItStandsOnScreen)
{
    auto* w = open();
    w->SSTab1->setCurrentIndex(2);
    // The page's read-only 供应商编号 and 供应商名称 are no Tab stops.
    QWidget* const order[] = {w->MSFlexGrid2, w->Text24,   w->Text25,  w->Text26,   w->Text27,
                              w->Command10,   w->Command9, w->Command8, w->Command11, w->Command7};
    order[0]->setFocus();
    for (size_t i = 1; i < std::size(order); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
}

TEST_F(Suppliers, BoxesTakeNoMoreThanTheirColumnsHold)
{
    auto* w = open();
    struct Box {
        int page;
        QWidget* box;
        const char* table;
        const char* column;
    };
    const Box boxes[] = {
        {0, w->Text1, "供方信息", "供应商编号"},          {0, w->Text2, "供方信息", "供应商名称"},
        {0, w->Text5, "供方信息", "备注"},                {1, w->Text8, "供方单位基本信息", "中文名称"},
        {1, w->Text9, "供方单位基本信息", "英文名称"},    {1, w->Text10, "供方单位基本信息", "公司所在地"},
        {1, w->Text11, "供方单位基本信息", "详细地址"},   {1, w->Text13, "供方单位基本信息", "业务范围"},
        {1, w->Text14, "供方单位基本信息", "总经理"},     {1, w->Text15, "供方单位基本信息", "联系人"},
        {1, w->Text16, "供方单位基本信息", "联系人电话"}, {1, w->Text17, "供方单位基本信息", "公司电话"},
        {1, w->Text18, "供方单位基本信息", "传真"},       {1, w->Text19, "供方单位基本信息", "开户行"},
        {1, w->Text20, "供方单位基本信息", "帐号"},       {1, w->Text21, "供方单位基本信息", "备注"},
        {1, w->Combo2, "供方单位基本信息", "企业类型"},   {2, w->Text24, "供方服务内容信息", "服务内容"},
        {2, w->Text27, "供方服务内容信息", "备注"},
    };
    for (const Box& b : boxes) {
        w->SSTab1->setCurrentIndex(b.page);
        ExpectBoxHoldsColumn(b.box, QString::fromUtf8(b.table), QString::fromUtf8(b.column));
    }
}

// A whole company's departments take a while: they are saved, and ticked for the supplier
// chosen, under the busy pointer; a message on the way comes with the arrow.
TEST_F(Suppliers, DepartmentsAreSavedAndTickedUnderTheBusyPointer)
{
    auto* w = open();
    load(w, "GF003");
    w->SSTab1->setCurrentIndex(3);
    w->TreeView1->NodeByKey("$4")->setCheckState(0, Qt::Checked);
    QStringList writes;
    Db::SetStatementHook([&](const QString& sql) {
        if (sql.contains("供方对应部门") && !sql.trimmed().startsWith("SELECT", Qt::CaseInsensitive))
            writes << QString::number(QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1);
    });
    Click(w->Command12);
    Db::SetStatementHook({});
    EXPECT_EQ(departmentsOf("GF003"), (QStringList{"4", "11", "12"}));
    ASSERT_FALSE(writes.isEmpty());
    EXPECT_EQ(writes, QStringList(writes.size(), QString::number(int(Qt::WaitCursor))));

    QStringList pointer;
    SetBusyPointerObserver([&](bool up) { pointer << (up ? "up" : "down"); });
    load(w, "GF001");
    SetBusyPointerObserver({});
    EXPECT_EQ(pointer, (QStringList{"up", "down"}));
    EXPECT_EQ(ticked(w->TreeView1), (QStringList{"$4", "$11", "$12"}));

    // The supplier removed meanwhile: its message shows the arrow.
    exec("DELETE FROM 供方信息 WHERE 供应商编号 = 'GF001'");
    int atMessage = -2;
    msgs->whileNextShown([&] { atMessage = QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1; });
    Click(w->Command12);
    EXPECT_EQ(atMessage, -1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A category stored as " 01" is another category than "01": a supplier saved under it keeps
// it, and shown again it shows it, whatever the blank does to the text of the list.
TEST_F(Suppliers, ACategoryWhoseCodeHasABlankBeforeItIsAnotherCategory)
{
    exec("INSERT INTO 供方类别 (供方类别编号, 类别名称, 物资, 服务) VALUES (' 01', '设备维保', 0, 1)");
    exec("UPDATE 供方信息 SET 类别 = ' 01' WHERE 供应商编号 = 'GF003'");
    auto* w = open();
    load(w, "GF003");
    EXPECT_EQ(w->Combo1->currentText(), " 01 设备维保");
    Click(w->Command3);
    EXPECT_EQ(supplier("类别", "GF003").toString(), " 01");
    load(w, "GF001");
    EXPECT_EQ(w->Combo1->currentText(), "01 设备维保");
    w->Combo1->setCurrentIndex(w->Combo1->findText(" 01 设备维保"));
    Click(w->Command3);
    EXPECT_EQ(msgs->texts(), QStringList());
    EXPECT_EQ(supplier("类别", "GF001").toString(), " 01");
    load(w, "GF003");
    load(w, "GF001");
    EXPECT_EQ(w->Combo1->currentText(), " 01 设备维保");
}

// A supplier's department the tree no longer shows, deleted or ended: listed at the foot of
// the tree, marked and ticked; 确定 refuses it while it is ticked, and unticked it goes.
TEST_F(Suppliers, ADepartmentGoneOrEndedIsListedMarkedAndGoesOnceUnticked)
{
    exec("insert into 供方对应部门 (供应商编号, 职能部门编号) values ('GF001', '99')");
    exec("update 职能部门new set 终止日期 = '2026-01-01 00:00:00' where 职能部门编号 = '12'");
    auto* w = open();
    load(w, "GF001");
    w->SSTab1->setCurrentIndex(3);
    TreeView* t = w->TreeView1;
    ASSERT_NE(t->NodeByKey("$99"), nullptr);
    EXPECT_EQ(TreeView::NodeText(t->NodeByKey("$99")), "99 （已删除）");
    ASSERT_NE(t->NodeByKey("$12"), nullptr);
    EXPECT_EQ(TreeView::NodeText(t->NodeByKey("$12")), "12 绿化保洁班（已终止）");
    EXPECT_EQ(ticked(t), (QStringList{"$4", "$11", "$12", "$99"}));
    const QStringList before = departmentsOf("GF001");
    msgs->clear();
    Click(w->Command12);
    EXPECT_EQ(msgs->texts(), QStringList({"部门“12 绿化保洁班”已终止\n部门“99”已被删除，未保存任何修改！"}));
    EXPECT_EQ(departmentsOf("GF001"), before);

    t->NodeByKey("$12")->setCheckState(0, Qt::Unchecked);
    t->NodeByKey("$99")->setCheckState(0, Qt::Unchecked);
    msgs->clear();
    Click(w->Command12);
    EXPECT_EQ(msgs->texts(), QStringList());
    EXPECT_EQ(departmentsOf("GF001"), (QStringList{"4", "11"}));
    // Another supplier shows none of them.
    load(w, "GF003");
    EXPECT_EQ(t->NodeByKey("$99"), nullptr);
}
