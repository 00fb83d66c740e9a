// Every window that stores a post or a staff member, with the post deleted, moved to another
// department or ended, or the staff member gone or left, at another console after the window
// read it: the save refuses in its transaction, naming the record, and stores nothing. And
// the rule itself, over every kind the references declare, in one statement per kind.
#include "common/InForceFixture.h"
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"
#include "support/StatementCount.h"

#include "common/StoredReferences.h"
#include "common/frm文件类型的使用部门.h"
#include "contracts/frm合同事务处理人设置.h"
#include "contracts/frm合同会签路径详细设置.h"
#include "documents/frm印章设置.h"
#include "organisation/frm供应商设置.h"
#include "permissions/Frm非本部门制单人设置.h"
#include "permissions/frmRole.h"
#include "permissions/frm专项权限设置.h"
#include "permissions/frm授权处理项目设置.h"
#include "platform/program/Shell.h"
#include "workflows/frm签报流程设置.h"

#include <QDir>

#include <functional>

using namespace testsupport;

namespace {

class PostsAndStaffInForce : public InForceTest {};

// What another console does to post 41 (工程部经理 of 4 工程部) after the window read it.
enum class Change { Deleted, Moved, Ended };

struct Lapsing {
    Change change;
    const char* sql;
    const char* says;  // what the refusal says of it
};

const Lapsing Lapses[] = {
    {Change::Deleted, "delete from 岗位信息new where 岗位代号 = '41'", "岗位“41”已被删除"},
    {Change::Moved, "update 岗位信息new set 职能部门代号 = '3' where 岗位代号 = '41'", "岗位“41 工程部经理”已调至其他部门"},
    {Change::Ended, "update 岗位信息new set 终止日期 = '2026-01-01 00:00:00' where 岗位代号 = '41'", "岗位“41 工程部经理”已终止"},
};

// One window storing post 41 of department 4: the gestures up to its save, lapse() where the
// other console acts. A window that adds its own words to a post moved is held to the whole refusal.
struct PostCase {
    const char* name;
    QString table;
    QString movedSays;  // empty: the common words
    std::function<void(PostsAndStaffInForce*, const std::function<void()>& lapse)> act;
};

QVector<PostCase> PostCases()
{
    using T = PostsAndStaffInForce;
    using Lapse = std::function<void()>;
    return {
        {"专项权限设置", "专项审核权限表", "",
         [](T*, const Lapse& lapse) {
             auto* w = OpenWindow<frm专项权限设置>(Placement::Separate);
             const int i = w->Combo1->findText("退款审批");
             w->Combo1->setCurrentIndex(i);
             emit w->Combo1->activated(i);
             Click(w->Command2);
             Click(w->Command5);
             DblClickNode(w->TreeView1, w->TreeView1->NodeByKey("$4"));
             const int row = w->MSFlexGrid1->Rows() - 1;
             ClickCell(w->MSFlexGrid1, row, frm专项权限设置::colPost);
             Click(w->Command6);
             ASSERT_EQ(w->List1->count(), 1);
             lapse();
             DblClickItem(w->List1, w->List1->item(0));
         }},
        {"组策略, 添加 then 保存", "岗位权限设置", "",
         [](T*, const Lapse& lapse) {
             auto* w = OpenWindow<frmRole>();
             for (int i = 0; i < w->List1->count(); ++i)
                 if (w->List1->item(i)->text().startsWith("G03 "))
                     w->List1->setCurrentRow(i);
             PickNode(w->TreeView2, "$4");
             w->TreeView2->setSelectedItem(w->TreeView2->NodeByKey("G41"));
             Click(w->Command5);
             lapse();
             Click(w->Command7);
         }},
        {"组策略, a new group with the post", "岗位权限设置", "",
         [](T*, const Lapse& lapse) {
             auto* w = OpenWindow<frmRole>();
             Click(w->Command1);
             Type(w->Text1, "G09");
             Type(w->Text2, "工程组");
             Type(w->Text4, "2");
             PickNode(w->TreeView2, "$4");
             w->TreeView2->setSelectedItem(w->TreeView2->NodeByKey("G41"));
             Click(w->Command5);
             lapse();
             Click(w->Command2);
         }},
        {"印章设置, a seal's 印章管理人 岗位", "XZ印章设置", "",
         [](T*, const Lapse& lapse) {
             auto* w = OpenWindow<frm印章设置>();
             ClickCell(w->MSFlexGrid1, 1, 1);
             Click(w->Command1);
             w->TreeView1->setSelectedItem(w->TreeView1->NodeByKey("$4"));
             Click(w->Command10);
             Click(w->Command2);
             ASSERT_GT(w->List1->count(), 0);
             w->List1->setCurrentRow(0);
             emit w->List1->itemClicked(w->List1->item(0));
             lapse();
             Click(w->Command6);
         }},
        {"非本部门制单人设置, a new maker", "岗位信息new", "",
         [](T* t, const Lapse& lapse) {
             auto* w = OpenWindow<Frm非本部门制单人设置>();
             PickNode(w->TreeView1, "$4");
             PickNode(w->TreeView1, "G41");
             lapse();
             t->msgs->answer(vb::vbYes);
             Click(w->Command3);
         }},
        {"签报流程设置's steps", "签报流程设置", "岗位“41 工程部经理”已调至其他部门，未能添加流转节点",
         [](T*, const Lapse& lapse) {
             auto* w = OpenWindow<frm签报流程设置>();
             const int i = w->Combo1->findText("减免签报");
             w->Combo1->setCurrentIndex(i);
             emit w->Combo1->activated(i);
             ClickCell(w->MSFlexGrid1, 1, 1);
             PickNode(w->TreeView1, "$4");
             w->List1->setCurrentRow(0);
             lapse();
             Click(w->Command1);
         }},
        {"合同会签路径详细设置", "合同类型流转路径设置", "岗位“41 工程部经理”已调至其他部门，请重新选择！",
         [](T* t, const Lapse& lapse) {
             t->exec("delete from 合同会签路径设置 where 路径编号 = 'P-0001'");
             t->exec("insert into 合同会签路径设置 (路径编号, 路径名称, 合同类型编号, 单级流转, 主管, LSH) values "
                     "('P-0001', '逐级路径', '01', 0, 0, 0)");
             auto* w = new frm合同会签路径详细设置;
             w->setPath("编辑“P-0001 逐级路径”的详细路径", "P-0001", false);
             t->modally<frm合同会签路径详细设置>(w, [&](frm合同会签路径详细设置* w) {
                 Click(w->Command10);
                 Node* n = w->TreeView1->NodeByKey("$4");
                 ASSERT_NE(n, nullptr);
                 w->TreeView1->setSelectedItem(n);
                 DblClickNode(w->TreeView1, n);
                 w->Combo5->setCurrentIndex(w->Combo5->findData("41"));
                 ASSERT_GE(w->Combo5->currentIndex(), 0);
                 lapse();
                 Click(w->Command9);
             });
         }},
        {"合同事务处理人设置", "合同事务处理人", "岗位“41 工程部经理”已调至其他部门，未保存合同事务处理人！",
         [](T*, const Lapse& lapse) {
             auto* w = OpenWindow<frm合同事务处理人设置>();
             Click(w->Command1);
             Node* d = w->TreeView1->NodeByKey("$4");
             ASSERT_NE(d, nullptr);
             ClickNode(w->TreeView1, d);
             for (int i = 0; i < d->childCount(); ++i)
                 if (TreeView::Key(d->child(i)).endsWith(" 41")) {
                     ClickNode(w->TreeView1, d->child(i));
                     break;
                 }
             lapse();
             ClickCell(w->MSFlexGrid1, w->MSFlexGrid1->Rows() - 1, 6);
         }},
    };
}

}  // namespace

// The save of each window that stores a post, with the post deleted, moved to another
// department or ended at another console after the window listed it: refused, naming the
// post and why, and nothing of its table changes.
TEST_F(PostsAndStaffInForce, ASaveRefusesAPostDeletedMovedOrEndedAtAnotherConsole)
{
    for (const PostCase& c : PostCases()) {
        for (const Lapsing& l : Lapses) {
            SCOPED_TRACE(std::string(c.name) + ": " + l.sql);
            const QString before = dump(c.table);
            msgs->clear();
            c.act(this, [&] { EXPECT_EQ(OtherAdmin(dbPath()).exec(QString::fromUtf8(l.sql)), 1); });
            QApplication::processEvents();
            // A new maker's post is the row the other console changed: only its mark is looked at.
            if (c.table == "岗位信息new")
                EXPECT_EQ(count("岗位信息new", "岗位代号 = '41' and 非本部门制单 = 1"), 0);
            else
                EXPECT_EQ(dump(c.table).toStdString(), before.toStdString());
            const QString said = msgs->texts().join(" / ");
            const QString expected = l.change == Change::Moved && !c.movedSays.isEmpty() ? c.movedSays : QString::fromUtf8(l.says);
            EXPECT_TRUE(said.contains(expected)) << said.toStdString();
            // The company as it was, for the next case.
            UnloadEveryWindow();
            exec("delete from 岗位信息new where 岗位代号 = '41'");
            exec("insert into 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 起始日期, 非本部门制单) values "
                 "('41', '工程部经理', '4', '01', '1005', '2015-01-01 00:00:00', 0)");
        }
    }
}

// A maker's departments: a maker whose post ended since the list was read gets none.
TEST_F(PostsAndStaffInForce, AMakerWhosePostEndedGetsNoDepartments)
{
    auto* w = OpenWindow<Frm非本部门制单人设置>();
    const int maker = w->Combo1->findData("72");
    ASSERT_GE(maker, 0);
    w->Combo1->setCurrentIndex(maker);
    emit w->Combo1->activated(maker);
    PickNode(w->TreeView1, "$9");
    OtherAdmin(dbPath()).exec("update 岗位信息new set 终止日期 = '2026-01-01 00:00:00' where 岗位代号 = '72'");
    msgs->answer(vb::vbYes);
    const QString before = dump("报销部门设置");
    Click(w->Command1);
    EXPECT_EQ(msgs->texts().last(), "岗位“72 翠湖苑客服主管”已终止，未保存任何修改！");
    EXPECT_EQ(dump("报销部门设置"), before);
}

// Offices granted to a staff member who left, or whose record was deleted, after he was
// chosen: none is written, and the refusal names him.
TEST_F(PostsAndStaffInForce, OfficesAreNotGrantedToAStaffMemberWhoLeftMeanwhile)
{
    struct StaffCase {
        const char* sql;
        const char* said;
    };
    const StaffCase cases[] = {
        {"update 员工档案 set 离职日期 = '2026-01-01 00:00:00' where 工号 = '1004'", "员工“1004 赵敏”已离职，未保存任何修改！"},
        {"delete from 员工档案 where 工号 = '1004'", "员工“1004”已被删除，未保存任何修改！"},
    };
    for (const StaffCase& c : cases) {
        SCOPED_TRACE(c.sql);
        auto* w = OpenWindow<frm授权处理项目设置>();
        Click(w->Command4);
        DblClickNode(w->TreeView1, w->TreeView1->NodeByKey("$7"));
        DblClickCell(w->MSFlexGrid1, 1, 1);
        ASSERT_TRUE(w->Text1->text().startsWith("1004 "));
        const auto found = w->List1->findItems("04 东方广场", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.first()->setCheckState(Qt::Checked);
        EXPECT_EQ(OtherAdmin(dbPath()).exec(c.sql), 1);
        const QString before = dump("授权小区");
        msgs->clear();
        Click(w->Command1);
        EXPECT_EQ(msgs->texts(), QStringList({c.said}));
        EXPECT_EQ(dump("授权小区"), before);
        UnloadEveryWindow();
        exec("delete from 员工档案 where 工号 = '1004'");
        exec("insert into 员工档案 (ID, 工号, 姓名, 帐号密码, 离职日期, 岗位编号) values (4, '1004', '赵敏', NULL, NULL, '71')");
    }
}

// A staff member who left keeps no grant out of reach: 快速查找 finds him, marked, while he
// has grants, and they can be removed; he is granted nothing more.
TEST_F(PostsAndStaffInForce, AStaffMemberWhoLeftIsFoundWhileHeHasGrants)
{
    exec("update 员工档案 set 离职日期 = '2026-01-01 00:00:00' where 工号 = '1004'");
    auto* w = OpenWindow<frm授权处理项目设置>();
    Type(w->Text1, "1004");
    Click(w->Command7);
    ASSERT_TRUE(w->MSFlexGrid2->isVisible());
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(1, 2), "赵敏（已离职）");
    DblClickCell(w->MSFlexGrid2, 1, 1);
    EXPECT_EQ(ListTexts(w->List2), QStringList({"01 翠湖苑", "02 金桂园"}));
    const auto office = w->List1->findItems("04 东方广场", Qt::MatchExactly);
    if (!office.isEmpty()) {
        office.first()->setCheckState(Qt::Checked);
        msgs->clear();
        Click(w->Command1);
        EXPECT_EQ(msgs->texts(), QStringList({"员工“1004 赵敏”已离职，未保存任何修改！"}));
    }
    for (int i = 0; i < w->List2->count(); ++i)
        w->List2->item(i)->setCheckState(Qt::Checked);
    msgs->answer(vb::vbYes);
    Click(w->Command2);
    EXPECT_EQ(count("授权小区", "工号 = '1004'"), 0);
    EXPECT_EQ(w->List2->count(), 0);
}

// Rows that name what is gone are listed marked, and the window's own delete removes them:
// a grant of a deleted post (专项权限设置), a group's link to one (组策略: its 保存 no
// longer keeps links it does not list), a seal naming one, a maker's deleted department, a
// document name's deleted using department.
TEST_F(PostsAndStaffInForce, RowsNamingWhatIsGoneAreListedMarkedAndCanBeRemoved)
{
    exec("delete from 岗位信息new where 岗位代号 = '41'");
    exec("delete from 职能部门new where 职能部门编号 = '8'");
    exec("update XZ印章设置 set 岗位 = '41' where 名称 = '公司公章'");
    {
        auto* w = OpenWindow<frm专项权限设置>(Placement::Separate);
        const int i = w->Combo1->findText("工程维修审批");
        w->Combo1->setCurrentIndex(i);
        emit w->Combo1->activated(i);
        const int row = GridRowOf(w->MSFlexGrid1, frm专项权限设置::colPostCode, "41");
        ASSERT_GT(row, 0);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(row, frm专项权限设置::colPost), "41（已删除）");
        ClickCell(w->MSFlexGrid1, row, 1);
        msgs->answer(vb::vbYes);
        Click(w->Command7);
        EXPECT_EQ(count("专项审核权限表", "岗位代号 = '41'"), 0);
    }
    {
        exec("insert into 岗位权限设置 (组代号, 岗位代号, 授权) values ('G03', '41', 1)");
        auto* w = OpenWindow<frmRole>();
        for (int i = 0; i < w->List1->count(); ++i)
            if (w->List1->item(i)->text().startsWith("G03 "))
                w->List1->setCurrentRow(i);
        QListWidgetItem* gone = nullptr;
        for (int i = 0; i < w->List3->count(); ++i)
            if (w->List3->item(i)->text().startsWith("41 （已删除）"))
                gone = w->List3->item(i);
        ASSERT_NE(gone, nullptr) << ListTexts(w->List3).join(" / ").toStdString();
        w->List3->setCurrentItem(gone);
        Click(w->Command6);
        Click(w->Command7);
        EXPECT_EQ(count("岗位权限设置", "组代号 = 'G03'"), 1);
        EXPECT_EQ(count("岗位权限设置", "岗位代号 = '41'"), 0);
    }
    {
        auto* w = OpenWindow<frm印章设置>();
        const int row = GridRowOf(w->MSFlexGrid1, 1, "公司公章");
        ASSERT_GT(row, 0);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(row, 5), "41 （已删除）");
    }
    {
        auto* w = OpenWindow<Frm非本部门制单人设置>();
        const int maker = w->Combo1->findData("31");
        w->Combo1->setCurrentIndex(maker);
        emit w->Combo1->activated(maker);
        const auto gone = w->List1->findItems("8 （已删除）", Qt::MatchExactly);
        ASSERT_EQ(gone.size(), 1) << ListTexts(w->List1).join(" / ").toStdString();
        w->List1->setCurrentItem(gone.first());
        msgs->answer(vb::vbYes);
        Click(w->Command2);
        EXPECT_EQ(count("报销部门设置", "岗位编号 = '31' and 部门编号 = '8'"), 0);
    }
    {
        exec("insert into 文件使用部门设置 (文件编号, 部门) values ('XZ001', '8')");
        auto* w = new frm文件类型的使用部门;
        w->setHeading("标题", "XZ001");
        modally<DepartmentScopeWindow>(w, [&](DepartmentScopeWindow* w) {
            const int row = GridRowOf(w->MSFlexGrid1, 1, "8 （已删除）");
            ASSERT_GT(row, 0) << GridColumn(w->MSFlexGrid1, 1).join(" / ").toStdString();
            ClickCell(w->MSFlexGrid1, row, 1);
            msgs->answer(vb::vbYes);
            Click(w->Command3);
            EXPECT_EQ(count("文件使用部门设置", "文件编号 = 'XZ001' and 部门 = '8'"), 0);
        });
    }
}

// A typed post the department holds but that has ended is refused with why, as a department
// is; a department deleted meanwhile is named as the tree showed it, not by its bare code.
TEST_F(PostsAndStaffInForce, ARefusalSaysWhyAndNamesWhatTheListShowed)
{
    exec("update 岗位信息new set 终止日期 = '2024-01-01 00:00:00' where 岗位代号 = '33'");
    exec("delete from 合同会签路径设置 where 路径编号 = 'P-0001'");
    exec("insert into 合同会签路径设置 (路径编号, 路径名称, 合同类型编号, 单级流转, 主管, LSH) values ('P-0001', '逐级路径', '01', 0, 0, 0)");
    auto* path = new frm合同会签路径详细设置;
    path->setPath("编辑“P-0001 逐级路径”的详细路径", "P-0001", false);
    modally<frm合同会签路径详细设置>(path, [&](frm合同会签路径详细设置* w) {
        Click(w->Command10);
        Node* n = w->TreeView1->NodeByKey("$3");
        ASSERT_NE(n, nullptr);
        w->TreeView1->setSelectedItem(n);
        DblClickNode(w->TreeView1, n);
        ASSERT_LT(w->Combo5->findData("33"), 0);
        w->Combo5->setCurrentIndex(-1);
        w->Combo5->setEditText("33");
        msgs->clear();
        Click(w->Command9);
        EXPECT_EQ(msgs->texts(), QStringList({"岗位“33 出纳”已终止，请重新选择岗位！"}));
        EXPECT_EQ(count("合同类型流转路径设置", "路径编号 = 'P-0001'"), 0);
    });

    auto* w = OpenWindow<frm供应商设置>();
    ClickCell(w->MSFlexGrid1, 1, 1);
    w->SSTab1->setCurrentIndex(3);
    w->TreeView1->NodeByKey("$9")->setCheckState(0, Qt::Checked);
    OtherAdmin(dbPath()).exec("delete from 职能部门new where 职能部门编号 = '9'");
    msgs->clear();
    Click(w->Command12);
    EXPECT_EQ(msgs->texts(), QStringList({"部门“9 滨江花园管理处”已被删除，未保存任何修改！"}));
}

// The rule over every kind a table's references name: a code gone, ended or (a post) under
// another department than the row names is reported, in the order named, each once; who
// wrote the row is not asked about. One statement per kind, however many rows.
TEST_F(PostsAndStaffInForce, TheReferencesOfATableAreAskedOneStatementPerKind)
{
    exec("update 员工档案 set 离职日期 = '2026-01-01 00:00:00' where 工号 = '1008'");
    // 专项审核权限表: a department and its post.
    const QVector<LapsedRecord> lapsed = LapsedIn("专项审核权限表", {
        StoredRow{{"部门代号", "4"}, {"岗位代号", "41"}},  // in force
        StoredRow{{"部门代号", "3"}, {"岗位代号", "41"}},  // under another department
        StoredRow{{"部门代号", "1"}, {"岗位代号", "12"}},  // ended
        StoredRow{{"部门代号", "6"}, {"岗位代号", "99"}},  // department ended, post gone
        StoredRow{{"部门代号", "4 "}, {"岗位代号", "41"}},  // the same codes again: asked once
    });
    QStringList got;
    for (const LapsedRecord& r : lapsed)
        got << r.code + "/" + QString::number(int(r.lapse));
    EXPECT_EQ(got, QStringList({"6/1", "41/2", "12/1", "99/0"}));
    EXPECT_EQ(LapsedRecordsText(lapsed), "部门“6 市场拓展部”已终止\n岗位“41 工程部经理”已调至其他部门\n"
                                         "岗位“12 副总经理”已终止\n岗位“99”已被删除");
    // A staff member, an office, a writer left: 授权小区 names three records, CzyDH not asked.
    EXPECT_EQ(LapsedRecordsRefusal(LapsedIn("授权小区", {StoredRow{{"工号", "1008"}, {"管理处代号", "98"}, {"CzyDH", "1003"}}})),
              "员工“1008 吴芳”已离职\n管理处“98”已被删除，未保存任何修改！");
    // A list of codes joined by its separator: each is asked.
    EXPECT_EQ(LapsedRecordsText(LapsedIn("XZ紧急程度", {StoredRow{{"岗位编号", "31|12|41"}}})), "岗位“12 副总经理”已终止");

    // Statements do not grow with rows: three rows and three thousand ask the same number
    // of times (departments by the levels of their tree, within the parameter limit).
    auto rowsOf = [](int n) {
        QVector<StoredRow> out;
        for (int i = 0; i < n; ++i)
            out << StoredRow{{"部门代号", "4"}, {"岗位代号", QString::number(100000 + i)}, {"类型", "x"}};
        return out;
    };
    const int few = StatementsOf([&] { LapsedIn("专项审核权限表", rowsOf(3)); });
    const int per = Db::RowsPerStatement(1);
    const int batches = (3000 + per - 1) / per;
    EXPECT_EQ(StatementsOf([&] { EXPECT_EQ(LapsedIn("专项审核权限表", rowsOf(3000)).size(), 3000); }), few + batches - 1);
}
