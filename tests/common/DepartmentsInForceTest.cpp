// Every window that stores departments, with a department ended and one deleted at another
// console after the window read its tree: the save refuses, naming them, and stores
// nothing. And the rule itself: a department stored is one the tree would show now.
#include "common/InForceFixture.h"
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"
#include "support/SqlServerStandIn.h"
#include "support/DefaultRoute.h"

#include "common/DepartmentsInForce.h"
#include "common/frm文件类型的使用部门.h"
#include "contracts/frm合同事务处理人设置.h"
#include "contracts/frm合同事务处理人覆盖部门设置.h"
#include "contracts/frm合同会签路径覆盖范围设置.h"
#include "contracts/frm合同会签路径详细设置.h"
#include "contracts/frm合同类型使用部门.h"
#include "documents/DocumentHubChildren.h"
#include "documents/frmXZ文件默认流转路径设置.h"
#include "documents/frm印章设置.h"
#include "organisation/frm供应商设置.h"
#include "organisation/frm管理处设置.h"
#include "permissions/Frm非本部门制单人设置.h"
#include "permissions/frm专项权限设置.h"
#include "platform/program/Shell.h"
#include "workflows/frm奖金类审批流程设置.h"
#include "workflows/frm报销审批路径设置.h"
#include "workflows/frm签报流程设置.h"

#include <QDir>
#include <QPointer>

#include <functional>
#include <memory>

using namespace testsupport;

namespace {

class DepartmentsInForce : public InForceTest {};

// A department and one of its posts with a holder.
struct Department {
    QString code, post;
};

// One window: the gestures that fill in a save naming the departments (lapse() runs where
// another console ends or deletes them, after the window read its tree) and press it.
struct DepartmentCase {
    const char* name;
    bool several;  // stores several departments in one save
    QString table;
    // Its own words for a typed code that names no department, where they name none.
    QString noSuchDepartment;
    std::function<void(DepartmentsInForce*, const QVector<Department>&, const std::function<void()>& lapse)> act;
};

QVector<DepartmentCase> DepartmentCases()
{
    using T = DepartmentsInForce;
    using Ds = QVector<Department>;
    using Lapse = std::function<void()>;
    // A scope window: 添加 and the tree for each department, then 保存.
    auto scope = [](std::function<DepartmentScopeWindow*()> make, QString owner) {
        return [make, owner](T* t, const Ds& ds, const Lapse& lapse) {
            DepartmentScopeWindow* w = make();
            w->setHeading("标题", owner);
            t->modally<DepartmentScopeWindow>(w, [&](DepartmentScopeWindow* w) {
                for (const Department& d : ds) {
                    Click(w->Command1);
                    Click(w->Command5);
                    PickNode(w->TreeView1, "$" + d.code);
                    Click(w->Label3[0]);
                }
                lapse();
                Click(w->Command2);
            });
        };
    };
    return {
        {"奖金类审批流程设置's steps, typed", false, "奖金类审批流程详细", "",
         [](T*, const Ds& ds, const Lapse& lapse) {
             auto* w = OpenWindow<frm奖金类审批流程设置>();
             ClickCell(w->MSFlexGrid1, 1, 2);
             Click(w->Command6);
             Type(w->Text1[0], ds[0].code);
             Type(w->Text1[1], ds[0].post);
             lapse();
             Click(w->Command2);
         }},
        {"奖金类审批流程设置's 提交部门", true, "奖金类审批流程设置", "",
         [](T*, const Ds& ds, const Lapse& lapse) {
             // JL-000002 holds 工程部 already; 滨江花园管理处 is ticked for it.
             auto* w = OpenWindow<frm奖金类审批流程设置>();
             ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "JL-000002"), 1);
             Click(w->Command7);
             for (const Department& d : ds)
                 w->TreeView2->NodeByKey("$" + d.code)->setCheckState(0, Qt::Checked);
             lapse();
             Click(w->Command9);
         }},
        {"文件默认流转路径设置, typed", false, "XZ文件默认流转路径设置", "",
         [](T*, const Ds& ds, const Lapse& lapse) {
             auto* w = OpenRouteOfXZ001("XZ001 名称  多级流转");
             ASSERT_NE(w, nullptr);
             Click(w->Command6);
             Type(w->Text13, ds[0].code);
             Type(w->Text1, ds[0].post);
             lapse();
             Click(w->Command9);
         }},
        {"报销审批路径设置's steps", false, "报销审批路径", "",
         [](T*, const Ds& ds, const Lapse& lapse) {
             auto* w = OpenWindow<frm报销审批路径设置>();
             ClickCell(w->MSFlexGrid1, 1, 1);
             Click(w->comSAdd);
             Click(w->Command1);
             emit w->TreeView1->NodeClick(w->TreeView1->NodeByKey("$" + ds[0].code));
             for (int i = 0; i < w->cobGW->count(); ++i)
                 if (w->cobGW->itemText(i).startsWith(ds[0].post + " "))
                     w->cobGW->setCurrentIndex(i);
             lapse();
             Click(w->comSSave);
         }},
        {"签报流程设置's steps", false, "签报流程设置", "",
         [](T*, const Ds& ds, const Lapse& lapse) {
             auto* w = OpenWindow<frm签报流程设置>();
             const int i = w->Combo1->findText("减免签报");
             w->Combo1->setCurrentIndex(i);
             emit w->Combo1->activated(i);
             ClickCell(w->MSFlexGrid1, 1, 1);
             PickNode(w->TreeView1, "$" + ds[0].code);
             w->List1->setCurrentRow(0);
             lapse();
             Click(w->Command1);
         }},
        {"合同会签路径详细设置", false, "合同类型流转路径设置", "",
         [](T* t, const Ds& ds, const Lapse& lapse) {
             t->exec("delete from 合同会签路径设置 where 路径编号 = 'P-0001'");
             t->exec("insert into 合同会签路径设置 (路径编号, 路径名称, 合同类型编号, 单级流转, 主管, LSH) values "
                     "('P-0001', '逐级路径', '01', 0, 0, 0)");
             auto* w = new frm合同会签路径详细设置;
             w->setPath("编辑“P-0001 逐级路径”的详细路径", "P-0001", false);
             t->modally<frm合同会签路径详细设置>(w, [&](frm合同会签路径详细设置* w) {
                 Click(w->Command10);
                 Node* n = w->TreeView1->NodeByKey("$" + ds[0].code);
                 ASSERT_NE(n, nullptr);
                 w->TreeView1->setSelectedItem(n);
                 DblClickNode(w->TreeView1, n);
                 w->Combo5->setCurrentIndex(w->Combo5->findData(ds[0].post));
                 lapse();
                 Click(w->Command9);
             });
         }},
        {"合同事务处理人设置", false, "合同事务处理人", "",
         [](T*, const Ds& ds, const Lapse& lapse) {
             auto* w = OpenWindow<frm合同事务处理人设置>();
             Click(w->Command1);
             Node* d = w->TreeView1->NodeByKey("$" + ds[0].code);
             ASSERT_NE(d, nullptr);
             ClickNode(w->TreeView1, d);
             for (int i = 0; i < d->childCount(); ++i)
                 if (TreeView::Key(d->child(i)).endsWith(" " + ds[0].post)) {
                     ClickNode(w->TreeView1, d->child(i));
                     break;
                 }
             lapse();
             ClickCell(w->MSFlexGrid1, w->MSFlexGrid1->Rows() - 1, 6);
         }},
        {"印章设置, a seal's department changed", false, "XZ印章设置", "",
         [](T*, const Ds& ds, const Lapse& lapse) {
             auto* w = OpenWindow<frm印章设置>();
             ClickCell(w->MSFlexGrid1, 1, 1);
             Click(w->Command1);
             w->TreeView1->setSelectedItem(w->TreeView1->NodeByKey("$" + ds[0].code));
             Click(w->Command10);
             Click(w->Command2);
             w->List1->setCurrentRow(0);
             emit w->List1->itemClicked(w->List1->item(0));
             lapse();
             Click(w->Command6);
         }},
        {"管理项目设置's 对应部门, typed", false, "设置管理处", "对应部门不存在,请重新选择!",
         [](T*, const Ds& ds, const Lapse& lapse) {
             auto* w = OpenWindow<frm管理处设置>();
             ClickCell(w->Grid6, 1, 1);
             Type(w->Text9[6], ds[0].code);
             lapse();
             Click(w->Command3D20);
         }},
        {"专项权限设置", false, "专项审核权限表", "",
         [](T*, const Ds& ds, const Lapse& lapse) {
             auto* w = OpenWindow<frm专项权限设置>(Placement::Separate);
             const int i = w->Combo1->findText("工程维修审批");
             w->Combo1->setCurrentIndex(i);
             emit w->Combo1->activated(i);
             Click(w->Command2);
             Click(w->Command5);
             DblClickNode(w->TreeView1, w->TreeView1->NodeByKey("$" + ds[0].code));
             lapse();
             const int row = w->MSFlexGrid1->Rows() - 1;
             ClickCell(w->MSFlexGrid1, row, frm专项权限设置::colPost);
             Click(w->Command6);
             ASSERT_GT(w->List1->count(), 0);
             DblClickItem(w->List1, w->List1->item(0));
         }},
        {"非本部门制单人设置's 部门列表", false, "报销部门设置", "",
         [](T* t, const Ds& ds, const Lapse& lapse) {
             // 72 翠湖苑客服主管, who makes documents for 金桂园管理处 alone.
             auto* w = OpenWindow<Frm非本部门制单人设置>();
             const int maker = w->Combo1->findData("72");
             ASSERT_GE(maker, 0);
             w->Combo1->setCurrentIndex(maker);
             emit w->Combo1->activated(maker);
             ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$" + ds[0].code));
             lapse();
             t->msgs->answer(vb::vbYes);
             Click(w->Command1);
         }},
        {"文件类型的使用部门", true, "文件使用部门设置", "", scope([] { return new frm文件类型的使用部门; }, "XZ001")},
        {"合同类型的使用部门", true, "合同使用部门设置", "", scope([] { return new frm合同类型使用部门; }, "02")},
        {"合同会签路径覆盖范围设置", true, "合同会签路径覆盖范围", "", scope([] { return new frm合同会签路径覆盖范围设置; }, "01-0001")},
        {"合同事务处理人覆盖部门设置", true, "合同事务处理人覆盖部门", "", scope([] { return new frm合同事务处理人覆盖部门设置; }, "1")},
        {"供应商设置's 对应部门", true, "供方对应部门", "",
         [](T*, const Ds& ds, const Lapse& lapse) {
             auto* w = OpenWindow<frm供应商设置>();
             ClickCell(w->MSFlexGrid1, 1, 1);
             w->SSTab1->setCurrentIndex(3);
             for (const Department& d : ds)
                 w->TreeView1->NodeByKey("$" + d.code)->setCheckState(0, Qt::Checked);
             lapse();
             Click(w->Command12);
         }},
    };
}

}  // namespace

// The save of each window that stores departments, with the departments it is about to
// store ended or deleted at another console after it opened: refused, naming each, and
// nothing of its table changes. A window that stores one department at a time is tried
// with each; the others with both in one save.
TEST_F(DepartmentsInForce, ASaveRefusesADepartmentEndedOrDeletedAtAnotherConsole)
{
    const Department ended{"4", "41"};   // 工程部, 工程部经理 (刘洋)
    const Department deleted{"9", "91"};  // 滨江花园管理处, its 主任 (何军)
    for (const DepartmentCase& c : DepartmentCases()) {
        const QVector<QVector<Department>> tries =
            c.several ? QVector<QVector<Department>>{{ended, deleted}} : QVector<QVector<Department>>{{ended}, {deleted}};
        for (const QVector<Department>& ds : tries) {
            SCOPED_TRACE(std::string(c.name) + " with " + ds[0].code.toStdString() + (ds.size() > 1 ? " and 9" : ""));
            const QString before = dump(c.table);
            msgs->clear();
            c.act(this, ds, [&] {
                OtherAdmin other(dbPath());
                for (const Department& d : ds)
                    if (d.code == ended.code)
                        EXPECT_EQ(other.exec("update 职能部门new set 终止日期 = '2026-01-01 00:00:00' where 职能部门编号 = ?", {d.code}), 1);
                    else
                        EXPECT_EQ(other.exec("delete from 职能部门new where 职能部门编号 = ?", {d.code}), 1);
            });
            QApplication::processEvents();
            EXPECT_EQ(dump(c.table).toStdString(), before.toStdString());
            const QString said = msgs->texts().join(" / ");
            for (const Department& d : ds)
                EXPECT_TRUE(said.contains("“" + d.code) || (d.code == deleted.code && !c.noSuchDepartment.isEmpty() &&
                                                            said == c.noSuchDepartment))
                    << said.toStdString();
            if (ds.first().code == ended.code)
                EXPECT_TRUE(said.contains("已终止")) << said.toStdString();
            // The company as it was, for the next window.
            exec("update 职能部门new set 终止日期 = NULL where 职能部门编号 = '4'");
            if (count("职能部门new", "职能部门编号 = '9'") == 0)
                exec("insert into 职能部门new (职能部门ID, 职能部门编号, 职能部门名称, 职能部门类别代号, 序号, 显示协调位置) "
                     "values (9, '9', '滨江花园管理处', '03', 9, 11)");
            UnloadEveryWindow();
        }
    }
}

// The rule behind it: a department is in force while the tree would show it. Ended, gone,
// under an ended department (by its latest parent link, not an older one), or in a circle
// of parents: not; a department moved under another by a later link follows that link.
TEST_F(DepartmentsInForce, ADepartmentIsInForceWhileTheTreeWouldShowIt)
{
    exec("insert into 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号) values ('15', '甲', '04'), ('16', '乙', '04')");
    exec("insert into 上级部门new (职能部门编号, 上级部门编号, 起始日期) values ('15', '16', '2020-01-01 00:00:00'),"
         " ('16', '15', '2020-01-01 00:00:00')");
    // 13 收费组 hung under 5 until 2020 and under 3 since: ending 5 leaves it in force.
    exec("update 职能部门new set 终止日期 = '2025-01-01 00:00:00' where 职能部门编号 = '5'");
    const QStringList codes{"13", "6", "14", "99", "15", "7", "1", "6"};
    const QStringList expected{"6=1 市场拓展部", "14=2 市场调研组", "99=0 ", "15=2 甲", "7=2 翠湖苑管理处"};
    auto seen = [](const QVector<LapsedDepartment>& lapsed) {
        QStringList out;
        for (const LapsedDepartment& d : lapsed)
            out << d.code + "=" + QString::number(int(d.lapse)) + " " + d.name;
        return out;
    };
    // More codes than SQL Server looks up level by level: the rest are gone.
    QStringList many = codes;
    for (int i = 0; i < 1200; ++i)
        many << QString("X%1").arg(i);
    // SQLite reads the whole company once; SQL Server walks up from a few codes, and reads
    // the whole company for many: every road gives the same answer.
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "through the SQL Server driver" : "on SQLite");
        std::unique_ptr<SqlServerStandIn> standIn;
        if (server) {
            standIn = std::make_unique<SqlServerStandIn>();
            ASSERT_TRUE(standIn->open(dbPath())) << msgs->last().toStdString();
            ASSERT_EQ(Db::DbConnection().dialect(), Db::Dialect::SqlServer);
        }
        const QVector<LapsedDepartment> lapsed = LapsedDepartments(codes);
        EXPECT_EQ(seen(lapsed), expected);
        EXPECT_EQ(LapsedText(lapsed.mid(0, 3)),
                  "部门“6 市场拓展部”已终止\n部门“14 市场调研组”的上级部门已终止或已被删除\n部门“99”已被删除");
        const QStringList all = seen(LapsedDepartments(many));
        EXPECT_EQ(all.mid(0, 5), expected);
        EXPECT_EQ(all.size(), 5 + 1200);
        if (server) {
            Db::DbConnection().close();
            standIn.reset();
        }
    }
}

// Links as odd as stored data gets: codes that differ from their department's in case, two
// latest links on one day, undated links, a latest link naming no parent, a link of no
// department. SQLite reads the departments and links apart and matches them itself; the
// whole read joined by the server must say the same of every department.
TEST_F(DepartmentsInForce, OddLinksAreReadAsTheJoinedReadReadsThem)
{
    exec("insert into 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 终止日期) values"
         " ('ab', '小写', '04', NULL), ('Cd', '大小写', '04', NULL), ('e1', '并列', '04', NULL),"
         " ('e2', '无日期', '04', NULL), ('e3', '最新无上级', '04', NULL), ('x1', '已终止上级', '04', '2024-01-01'),"
         " ('e4', '并列之一已终止', '04', NULL), ('f1 ', '尾随空格', '04', NULL), ('É1', '非ASCII', '04', NULL)");
    exec("insert into 上级部门new (职能部门编号, 上级部门编号, 起始日期) values"
         " ('AB', '1', '2016-01-01'), ('ab', 'x1', '2015-01-01'),"    // the capitalised link is the latest
         " ('cd', 'x1', '2016-01-01'), ('CD', '1', '2014-01-01'),"    // a later link under an ended one
         " ('e1', 'x1', '2016-01-01'), ('E1', '1', '2016-01-01'),"    // a tie: the least parent, 1
         " ('e2', '1', '2016-01-01'), ('e2', 'x1', NULL),"            // undated: never the latest
         " ('e3', '1', '2016-01-01'), ('e3', NULL, '2020-01-01'),"    // the latest names none: a root
         " ('e4', 'x1', '2016-01-01'), ('e4', 'ab', '2016-01-01'),"   // a tie: the least parent, ab
         " ('zz', '1', '2016-01-01'),"                                // no department's
         // Neither is the link of f1 nor of É1: the join keeps blanks and folds ASCII only.
         " ('f1', 'x1', '2016-01-01'), ('é1', 'x1', '2016-01-01')");
    QStringList codes{"AB", "cd", "e1", "e2", "e3", "e4", "f1 ", "É1", "zz", "x1"};
    // As many as SQL Server reads the whole company for.
    for (int i = 0; i < 1200; ++i)
        codes << QString("X%1").arg(i);
    auto seen = [&] {
        QStringList out;
        for (const LapsedDepartment& d : LapsedDepartments(codes))
            if (!d.code.startsWith('X'))
                out << d.code + "=" + QString::number(int(d.lapse)) + " " + d.name;
        return out;
    };
    const QStringList expected{"cd=2 大小写", "zz=0 ", "x1=1 已终止上级"};
    EXPECT_EQ(seen(), expected) << "on SQLite";
    SqlServerStandIn standIn;
    ASSERT_TRUE(standIn.open(dbPath())) << msgs->last().toStdString();
    EXPECT_EQ(seen(), expected) << "through the SQL Server driver";
    Db::DbConnection().close();
}
