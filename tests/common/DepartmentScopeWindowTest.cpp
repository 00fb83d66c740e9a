#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"
#include "support/StatementCount.h"

#include "platform/dialogs/Dialogs.h"

#include "common/frm文件类型的使用部门.h"
#include "contracts/frm合同事务处理人覆盖部门设置.h"
#include "contracts/frm合同会签路径覆盖范围设置.h"
#include "contracts/frm合同类型使用部门.h"

#include <functional>

using namespace testsupport;

namespace {
// One instance of the scope window: how to make it, its table and columns.
struct Instance {
    const char* name;
    std::function<DepartmentScopeWindow*()> make;
    QString table, ownerColumn, itemColumn;
    QString owner;          // the owner key handed over
    QString question;       // how the delete question ends
    bool endDated;          // rows with 终止日期 are not listed
};

std::vector<Instance> Instances()
{
    return {
        {"文件", [] { return new frm文件类型的使用部门; }, "文件使用部门设置", "文件编号", "部门", "XZ001", " 这个使用部门？", false},
        {"合同类型", [] { return new frm合同类型使用部门; }, "合同使用部门设置", "合同类型编号", "部门", "02", " 这个使用部门？", false},
        {"会签路径", [] { return new frm合同会签路径覆盖范围设置; }, "合同会签路径覆盖范围", "合同会签路径编号", "部门编号", "01-0001",
         " 这个使用部门？", true},
        {"处理人", [] { return new frm合同事务处理人覆盖部门设置; }, "合同事务处理人覆盖部门", "处理人ID", "部门", "1", " 这个处理部门？", true},
    };
}

class ScopeWindows : public DbTest, public ::testing::WithParamInterface<Instance> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        const Instance& p = GetParam();
        exec("delete from " + p.table);
    }
    void addRow(const QString& owner, const QString& item, const QString& ended = QString())
    {
        const Instance& p = GetParam();
        if (p.endDated)
            exec(QString("insert into %1 (%2, %3, 终止日期) values (?, ?, ?)").arg(p.table, p.ownerColumn, p.itemColumn),
                 {owner, item, ended.isEmpty() ? QVariant() : QVariant(ended)});
        else
            exec(QString("insert into %1 (%2, %3) values (?, ?)").arg(p.table, p.ownerColumn, p.itemColumn), {owner, item});
    }
    QStringList stored()
    {
        const Instance& p = GetParam();
        QStringList out;
        for (const Db::Row& r : rows(QString("select %1, %2 from %3 order by ID").arg(p.ownerColumn, p.itemColumn, p.table)))
            out << r.value(0).toString() + ":" + r.value(1).toString();
        return out;
    }
    static QStringList gridTexts(DepartmentScopeWindow* w)
    {
        QStringList out;
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            out << w->MSFlexGrid1->TextMatrix(r, 0) + "|" + w->MSFlexGrid1->TextMatrix(r, 1);
        return out;
    }
    // Opens the window as its opener does and runs the test inside it.
    void inWindow(const std::function<void(DepartmentScopeWindow*)>& body, const QString& owner = QString())
    {
        const Instance& p = GetParam();
        DepartmentScopeWindow* w = p.make();
        w->setHeading("标题", owner.isEmpty() ? p.owner : owner);
        inModal(w, body);
    }
    // 添加, then the picker with a department.
    static void pick(DepartmentScopeWindow* w, const QString& department)
    {
        Click(w->Command5);
        ASSERT_TRUE(w->TreeView1->isVisible());
        Node* n = w->TreeView1->NodeByKey("$" + department);
        ASSERT_NE(n, nullptr);
        ClickNode(w->TreeView1, n);
        Click(w->Label3[0]);
    }
};
}  // namespace

TEST_P(ScopeWindows, ListsTheOwnersRowsAndSavesNewAndChangedRowsInOneGo)
{
    const Instance& p = GetParam();
    addRow(p.owner, "7");
    addRow(p.owner, "8");
    addRow("other", "9");
    addRow(p.owner, "999");  // no such department: listed marked, so it can be deleted
    if (p.endDated)
        addRow(p.owner, "10", "2024-01-01 00:00:00");
    inWindow([&](DepartmentScopeWindow* w) {
        EXPECT_EQ(gridTexts(w), QStringList({"1|7 翠湖苑管理处", "2|8 金桂园管理处", "3|999 （已删除）"}));
        EXPECT_FALSE(w->Command3->isEnabled());
        EXPECT_FALSE(w->Command5->isVisible());
        // The tree: departments in force, shorter codes first, no posts.
        EXPECT_EQ(w->TreeView1->NodeByKey("$6"), nullptr);
        EXPECT_NE(w->TreeView1->NodeByKey("$13"), nullptr);
        EXPECT_EQ(w->TreeView1->topLevelItem(0)->text(0), "1 华庭物业管理有限公司");

        // Two adds without a pick leave one empty row.
        Click(w->Command1);
        Click(w->Command1);
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 5);
        EXPECT_TRUE(w->Command5->isVisible());
        pick(w, "12");
        EXPECT_FALSE(w->TreeView1->isVisible());
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(4, 1), "12 绿化保洁班");
        // Change an existing row through the picker opened on it.
        ClickCell(w->MSFlexGrid1, 1, 1);
        pick(w, "13");
        Click(w->Command2);
        EXPECT_EQ(gridTexts(w), QStringList({"1|13 收费组", "2|8 金桂园管理处", "3|999 （已删除）", "4|12 绿化保洁班"}));
        EXPECT_TRUE(msgs->shown().isEmpty());
    });
    QStringList expected = {p.owner + ":13", p.owner + ":8", "other:9", p.owner + ":999"};
    if (p.endDated)
        expected << p.owner + ":10";
    expected << p.owner + ":12";
    EXPECT_EQ(stored(), expected);
}

// Twelve hundred rows added, or changed, are saved in about the statements of two: one
// read checks the departments, and the rows go a batch to a statement.
TEST_P(ScopeWindows, ManyRowsAreSavedInAboutTheStatementsOfFew)
{
    const Instance& p = GetParam();
    batch(ManyDepartments("5", 2400));
    // The grid's first n rows name the departments after the first skipped, as n picks
    // would leave them; then 保存.
    auto save = [&](int n, int skipped) {
        int sent = 0;
        inWindow([&](DepartmentScopeWindow* w) {
            FlexGrid* g = w->MSFlexGrid1;
            g->setRows(qMax(g->Rows(), n + 1));
            for (int r = 1; r <= n; ++r) {
                g->setTextMatrix(r, 0, QString::number(r));
                g->setTextMatrix(r, 1, QString("9%1 部门%2").arg(10000 + skipped + r).arg(skipped + r));
            }
            sent = StatementsOf([&] { Click(w->Command2); });
            EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        });
        QStringList expected, got = stored();
        for (int i = 1; i <= n; ++i)
            expected << p.owner + ":9" + QString::number(10000 + skipped + i);
        expected.sort();
        got.sort();
        EXPECT_EQ(got, expected);
        return sent;
    };
    const int fewAdded = save(2, 0);
    const int fewChanged = save(2, 2);
    exec("delete from " + p.table);
    const int manyAdded = save(1200, 0);
    const int manyChanged = save(1200, 1200);
    // A check and a write more for each further 500 rows at most.
    EXPECT_LE(manyAdded, fewAdded + 4);
    EXPECT_LE(manyChanged, fewChanged + 4);
}

TEST_P(ScopeWindows, AnEmptyOwnerOpensWithTheHeaderOnlyAndAnUnpickedRowIsNotWritten)
{
    inWindow([&](DepartmentScopeWindow* w) {
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
        EXPECT_FALSE(w->Command3->isEnabled());
        // Nothing current: delete and the picker have no row to act on.
        Click(w->Command3);
        Click(w->Command1);
        Click(w->Command2);
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    });
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_P(ScopeWindows, TheTreeWritesIntoTheRowItWasOpenedFor)
{
    const Instance& p = GetParam();
    addRow(p.owner, "7");
    inWindow([&](DepartmentScopeWindow* w) {
        Click(w->Command1);  // row 2, empty
        Click(w->Command5);
        // The current row moves while the tree is open.
        w->MSFlexGrid1->setRow(1);
        ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$9"));
        Click(w->Label3[0]);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 1), "7 翠湖苑管理处");
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 1), "9 滨江花园管理处");
        // 确定 without a selected node keeps the tree open.
        Click(w->Command5);
        w->TreeView1->setCurrentItem(nullptr);
        Click(w->Label3[0]);
        EXPECT_TRUE(w->TreeView1->isVisible());
        Click(w->Label3[1]);
        EXPECT_FALSE(w->TreeView1->isVisible());
        EXPECT_FALSE(w->Label3[0]->isVisible());
    });
}

TEST_P(ScopeWindows, DeleteAsksThenRemovesTheRowByItsIdAndRenumbers)
{
    const Instance& p = GetParam();
    for (const char* d : {"7", "8", "9", "10"})
        addRow(p.owner, d);
    inWindow([&](DepartmentScopeWindow* w) {
        // The list opens with no department highlighted that nobody chose.
        EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), -1);
        ClickCell(w->MSFlexGrid1, 2, 1);
        ASSERT_TRUE(w->Command3->isEnabled());
        msgs->answer(vb::vbNo);
        Click(w->Command3);
        ASSERT_EQ(msgs->shown().size(), 1);
        EXPECT_EQ(msgs->last(), "确认要删除 8 金桂园管理处" + p.question);
        EXPECT_EQ(msgs->shown()[0].buttons(), int(vb::vbYesNo));
        EXPECT_EQ(msgs->shown()[0].icon(), 0);
        EXPECT_EQ(msgs->shown()[0].title, ProgramTitle());
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 5);

        Click(w->Command3);
        EXPECT_EQ(gridTexts(w), QStringList({"1|7 翠湖苑管理处", "2|9 滨江花园管理处", "3|10 东方广场管理处"}));
        EXPECT_FALSE(w->Command3->isEnabled());
        EXPECT_EQ(HighlightedRow(w->MSFlexGrid1), -1);
        // A row added since the reload only leaves the grid.
        Click(w->Command1);
        pick(w, "11");
        ClickCell(w->MSFlexGrid1, 4, 1);
        Click(w->Command3);
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 4);
    });
    EXPECT_EQ(stored(), QStringList({p.owner + ":7", p.owner + ":9", p.owner + ":10"}));
}

TEST_P(ScopeWindows, AFailingSaveStoresNothingAndKeepsWhatTheUserEntered)
{
    const Instance& p = GetParam();
    addRow(p.owner, "7");
    // The second write of the batch fails.
    exec(QString("create trigger fail_insert before insert on %1 begin select raise(abort, '磁盘已满'); end").arg(p.table));
    inWindow([&](DepartmentScopeWindow* w) {
        ClickCell(w->MSFlexGrid1, 1, 1);
        pick(w, "8");
        Click(w->Command1);
        pick(w, "9");
        Click(w->Command2);
        ASSERT_EQ(msgs->shown().size(), 1);
        EXPECT_TRUE(msgs->last().startsWith("错误号："));
        EXPECT_TRUE(msgs->last().contains("磁盘已满"));
        EXPECT_EQ(msgs->shown()[0].title, "提示");
        // What the user entered stays for another press (a row added has no number yet).
        EXPECT_EQ(gridTexts(w), QStringList({"1|8 金桂园管理处", "|9 滨江花园管理处"}));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(stored(), QStringList({p.owner + ":7"}));
    });
}

// Another administrator at another console: a busy database, rows deleted meanwhile.
TEST_P(ScopeWindows, ABusyRefusalKeepsTheRowsAndTheSamePressWorksOnceTheLockIsGone)
{
    const Instance& p = GetParam();
    addRow(p.owner, "7");
    OtherAdmin other(dbPath());
    inWindow([&](DepartmentScopeWindow* w) {
        ClickCell(w->MSFlexGrid1, 1, 1);
        pick(w, "8");
        Click(w->Command1);
        pick(w, "9");
        Db::SetBusyTimeout(200);
        other.lock();
        Click(w->Command2);
        other.unlock();
        Db::SetBusyTimeout(3000);
        ASSERT_EQ(msgs->shown().size(), 1);
        EXPECT_TRUE(msgs->last().contains(Db::BusyText())) << msgs->last().toStdString();
        EXPECT_EQ(gridTexts(w), QStringList({"1|8 金桂园管理处", "|9 滨江花园管理处"}));
        EXPECT_EQ(stored(), QStringList({p.owner + ":7"}));
        msgs->clear();
        Click(w->Command2);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        EXPECT_EQ(gridTexts(w), QStringList({"1|8 金桂园管理处", "2|9 滨江花园管理处"}));
    });
    EXPECT_EQ(stored(), QStringList({p.owner + ":8", p.owner + ":9"}));
}

TEST_P(ScopeWindows, RowsDeletedElsewhereAreSaidSoAndNothingIsSavedOverThem)
{
    const Instance& p = GetParam();
    addRow(p.owner, "7");
    addRow(p.owner, "8");
    OtherAdmin other(dbPath());
    const QString noun = QString(p.question).remove(" 这个").remove("？");
    inWindow([&](DepartmentScopeWindow* w) {
        // Deleting a row gone: said after the question, and off the list.
        other.exec(QString("delete from %1 where %2 = '8'").arg(p.table, p.itemColumn));
        ClickCell(w->MSFlexGrid1, 2, 1);
        Click(w->Command3);
        EXPECT_EQ(msgs->texts().mid(1), QStringList({"该" + noun + "已被删除！"}));
        EXPECT_EQ(gridTexts(w), QStringList({"1|7 翠湖苑管理处"}));

        // Changing a row gone saves nothing, not even the rows added with it; those stay.
        msgs->clear();
        other.exec(QString("delete from %1 where %2 = '7'").arg(p.table, p.itemColumn));
        ClickCell(w->MSFlexGrid1, 1, 1);
        pick(w, "9");
        Click(w->Command1);
        pick(w, "10");
        Click(w->Command2);
        EXPECT_EQ(msgs->texts(), QStringList({"该" + noun + "已被删除，未保存任何修改！"}));
        EXPECT_TRUE(stored().isEmpty());
        EXPECT_EQ(gridTexts(w), QStringList({"1|10 东方广场管理处"}));
        // An unchanged row gone is no hindrance: it is simply not there after the save.
        msgs->clear();
        Click(w->Command2);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    });
    EXPECT_EQ(stored(), QStringList({p.owner + ":10"}));
}

// A department deleted elsewhere after it was picked is not stored for the owner: the lists
// join the departments, so no window would show the row.
TEST_P(ScopeWindows, APickedDepartmentDeletedElsewhereIsNotStored)
{
    OtherAdmin other(dbPath());
    inWindow([&](DepartmentScopeWindow* w) {
        Click(w->Command1);
        pick(w, "12");
        other.exec("delete from 职能部门New where 职能部门编号 = '12'");
        Click(w->Command2);
        EXPECT_EQ(msgs->texts(), QStringList({"部门“12 绿化保洁班”已被删除，未保存任何修改！"}));
        EXPECT_EQ(gridTexts(w), QStringList({"|12 绿化保洁班"}));
    });
    EXPECT_TRUE(stored().isEmpty());
}

// The tree reached without a choice (by Tab) gives no department to 确定.
TEST_P(ScopeWindows, ConfirmWithNoNodeChosenRefusesAndTheSaveWritesNothing)
{
    inWindow([&](DepartmentScopeWindow* w) {
        Click(w->Command1);
        Click(w->Command5);
        Node* first = w->TreeView1->topLevelItem(0);
        w->TreeView1->setFocus(Qt::TabFocusReason);
        w->TreeView1->selectionModel()->setCurrentIndex(w->TreeView1->indexFromItem(first), QItemSelectionModel::NoUpdate);
        Click(w->Label3[0]);
        EXPECT_EQ(msgs->texts(), QStringList({"请选择部门"}));
        EXPECT_TRUE(w->TreeView1->isVisible());
        Click(w->Label3[1]);
        Click(w->Command2);
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    });
    EXPECT_TRUE(stored().isEmpty());
}

// The picker's tree is built as it is seen: a department three levels down waits
// unbuilt until the keys open its parents, and is then taken and stored as any other.
TEST_P(ScopeWindows, ADepartmentReachedByOpeningItsParentsIsTakenAndStored)
{
    const Instance& p = GetParam();
    batch("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 序号, 显示协调位置) VALUES ('15', '一号楼', '04', 15, 15);"
          "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('15', '7', '2015-01-01 00:00:00');");
    inWindow([&](DepartmentScopeWindow* w) {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        TreeView* t = w->TreeView1;
        ASSERT_EQ(t->BuiltNodeByKey("$7"), nullptr);
        ASSERT_EQ(t->BuiltNodeByKey("$15"), nullptr);
        Click(w->Command1);
        Click(w->Command5);
        ClickNode(t, t->BuiltNodeByKey("$5"));
        ASSERT_EQ(QApplication::focusWidget(), t);
        // → opens 物业服务事业部, ↓ reaches its first office, → opens it, ↓ its building.
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down})
            QTest::keyClick(QApplication::focusWidget(), key);
        ASSERT_EQ(TreeView::Key(t->SelectedItem()), "$15");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(t->isVisible());
        EXPECT_EQ(gridTexts(w), QStringList({"|15 一号楼"}));
        Click(w->Command2);
        EXPECT_EQ(gridTexts(w), QStringList({"1|15 一号楼"}));
        EXPECT_TRUE(msgs->shown().isEmpty());
    });
    EXPECT_EQ(stored(), QStringList({p.owner + ":15"}));
}

// The picker opened under a long heading leaves the heading whole: its captions stand below
// the heading's text, and its tree ends where it did.
TEST_P(ScopeWindows, ThePickerLeavesALongHeadingWhole)
{
    const Instance& p = GetParam();
    DepartmentScopeWindow* w = p.make();
    w->setHeading(QStringLiteral("编辑“LJ0001 设备维保合同逐级会签路径”的部门"), p.owner);
    inModal<DepartmentScopeWindow>(w, [&](DepartmentScopeWindow* w) {
        Click(w->Command1);
        const int treeBottom = w->TreeView1->mapTo(w, QPoint(0, w->TreeView1->height())).y();
        Click(w->Command5);
        ASSERT_TRUE(w->TreeView1->isVisible());
        QLabel* heading = w->Label1;
        const int flags = int(heading->alignment()) | (heading->wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QRect text = heading->fontMetrics()
                               .boundingRect(heading->contentsRect().adjusted(0, 0, heading->wordWrap() ? 0 : 4000, 0), flags,
                                             heading->text())
                               .translated(heading->pos());
        for (ClickLabel* l : std::as_const(w->Label3))
            EXPECT_FALSE(QRect(l->mapTo(w, QPoint(0, 0)), l->size()).intersects(text)) << l->text().toStdString();
        EXPECT_EQ(w->TreeView1->mapTo(w, QPoint(0, w->TreeView1->height())).y(), treeBottom);
        Click(w->Label3[1]);
    });
}

INSTANTIATE_TEST_SUITE_P(Instances, ScopeWindows, ::testing::ValuesIn(Instances()),
                         [](const auto& info) { return std::string("i") + std::to_string(info.index); });

namespace {
class ScopeWindowTexts : public DbTest {};
}  // namespace

TEST_F(ScopeWindowTexts, CaptionsHeadersAndHeadings)
{
    loadDemo();
    struct Case {
        DepartmentScopeWindow* w;
        QString caption, header, label2;
    };
    const std::vector<Case> cases = {
        {new frm文件类型的使用部门, "文件类型的使用部门", "使用部门", "使用部门"},
        {new frm合同类型使用部门, "合同类型的使用部门", "使用部门", "使用部门"},
        {new frm合同会签路径覆盖范围设置, "合同会签路径覆盖范围设置", "合同所属部门", "使用部门"},
        {new frm合同事务处理人覆盖部门设置, "合同事务处理人覆盖部门设置", "合同所属部门", "合同所属部门"},
    };
    for (const Case& c : cases) {
        c.w->setHeading("编辑“LJ01 ”的部门", "LJ01");
        EXPECT_EQ(c.w->windowTitle(), c.caption);
        EXPECT_EQ(c.w->MSFlexGrid1->TextMatrix(0, 1), c.header);
        EXPECT_EQ(c.w->Label2->text(), c.label2);
        EXPECT_EQ(c.w->Label1->text(), "编辑“LJ01 ”的部门");
        EXPECT_EQ(c.w->OwnerKey(), "LJ01");
        delete c.w;
    }
}

// Rows are written only while the document name they belong to is stored.
TEST_F(ScopeWindowTexts, ADocumentNameDeletedElsewhereGetsNoDepartments)
{
    loadDemo();
    exec("delete from 文件使用部门设置");
    auto* w = new frm文件类型的使用部门;
    w->setHeading("会议通知", "XZ001");
    modal->then([&](QWidget*) {
        Click(w->Command1);
        Click(w->Command5);
        ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$7"));
        Click(w->Label3[0]);
        exec("delete from XZ文件名称 where 文件编号 = 'XZ001'");
        Click(w->Command2);
        EXPECT_EQ(msgs->texts(), QStringList({"该文件名称已被删除，未保存任何修改！"}));
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 2);
    });
    ShowModal(w);
    QApplication::processEvents();
    EXPECT_EQ(count("文件使用部门设置"), 0);
}

// An ended department is still the owner's: listed with its mark, and a save that leaves its
// row as it is stores the rest; a row given a department ended since the tree was read is
// refused, naming it, and nothing is stored.
TEST_P(ScopeWindows, AnEndedDepartmentIsMarkedKeptAsItIsAndNotTakenAnew)
{
    const Instance& p = GetParam();
    addRow(p.owner, "6");
    inWindow([&](DepartmentScopeWindow* w) {
        EXPECT_EQ(gridTexts(w), QStringList({"1|6 市场拓展部（已终止）"}));
        Click(w->Command1);
        pick(w, "7");
        msgs->clear();
        Click(w->Command2);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
        EXPECT_EQ(gridTexts(w), QStringList({"1|6 市场拓展部（已终止）", "2|7 翠湖苑管理处"}));

        Click(w->Command1);
        pick(w, "8");
        OtherAdmin other(dbPath());
        other.exec("update 职能部门New set 终止日期 = '2026-01-01 00:00:00' where 职能部门编号 = '8'");
        Click(w->Command2);
        EXPECT_EQ(msgs->texts(), QStringList({"部门“8 金桂园管理处”已终止，未保存任何修改！"}));
    });
    EXPECT_EQ(stored(), QStringList({p.owner + ":6", p.owner + ":7"}));
}
