// Every window that stores a subject, a category, an office, a seal, a document name or a
// budget record, with that record ended or deleted at another console after the window read
// it: the save refuses in its transaction, naming the record and why, and stores nothing. A
// record a row holds already is no new use of it: the row's other columns stay editable.
#include "common/InForceFixture.h"
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"
#include "support/DefaultRoute.h"

#include "accounting/frm会计科目设置.h"
#include "accounting/frm会计科目转换.h"
#include "accounting/frm收款年月性质对应科目设置.h"
#include "accounting/frm收费方式设置.h"
#include "accounting/frm收费项目设置.h"
#include "contracts/frm合同事务处理人对应合同类型设置.h"
#include "contracts/frm合同会签路径详细设置.h"
#include "contracts/frm合同类型设置.h"
#include "documents/DocumentHubChildren.h"
#include "documents/frmXZ文件默认流转路径设置.h"
#include "documents/frmXZ文件辅助选项设置.h"
#include "documents/frm用印设置.h"
#include "organisation/frm供应商设置.h"
#include "workflows/frm奖金类审批流程设置.h"
#include "workflows/frm报销审批路径设置.h"
#include "workflows/frm签报流程设置.h"

#include <QLineEdit>
#include <QListWidget>

#include <functional>

using namespace testsupport;

namespace {

class RecordsInForce : public InForceTest {};
class RecordsInForceAtSave : public RecordsInForce, public ::testing::WithParamInterface<int> {};

void Choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

void ClickItem(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// One window naming a record: the gestures up to its save, lapse() where the other console
// ends or deletes the record, then the save.
struct RecordCase {
    const char* name;
    QString table;  // what must not change (the rows of a table)
    const char* lapse;
    const char* says;
    std::function<void(RecordsInForce*, const std::function<void()>& lapse)> act;
};

QVector<RecordCase> RecordCases()
{
    using T = RecordsInForce;
    using Lapse = std::function<void()>;
    const char* subjectEnded = "update 财务科目 set 终止日期 = '2026-01-01 00:00:00' where 科目代号 = '6602'";
    const char* subjectSays = "会计科目“6602 管理费用”已终止";
    return {
        {"收费项目设置, a new item's subject", "SetupSFXM", subjectEnded, subjectSays,
         [](T*, const Lapse& lapse) {
             auto* w = OpenWindow<frm收费项目设置>();
             Type(w->Text1[0], "90");
             Type(w->Text1[1], "电梯费");
             Type(w->Text2, "6602 管理费用");
             Type(w->Text3, "电梯");
             lapse();
             Click(w->Command1);
         }},
        {"收费项目设置, an item's new tax subject", "SetupSFXM", subjectEnded, subjectSays,
         [](T*, const Lapse& lapse) {
             auto* w = OpenWindow<frm收费项目设置>();
             ClickCell(w->Grid1, GridRowOf(w->Grid1, 1, "2"), 2);
             Type(w->Text4, "6602 管理费用");
             lapse();
             Click(w->Command1);
         }},
        {"会计科目转换, a new entry", "票据科目转换", subjectEnded, subjectSays,
         [](T*, const Lapse& lapse) {
             auto* w = OpenForm<frm会计科目转换>();
             Activate(w);
             Click(w->Command1);
             Type(w->Text1, "11");
             Type(w->Text2, "代收电费");
             w->Text3->setText("6602 管理费用");
             lapse();
             Click(w->Command2);
         }},
        {"收费方式设置, a new method's fee subject", "收款方式列表", subjectEnded, subjectSays,
         [](T*, const Lapse& lapse) {
             auto* w = OpenForm<frm收费方式设置>();
             Activate(w);
             Click(w->Command1);
             Type(w->Text1[0], "云闪付");
             w->Check1->setChecked(true);
             Type(w->Text1[1], "0.5");
             w->Text1[2]->setText("6602 管理费用");
             lapse();
             Click(w->Command2);
         }},
        {"合同类型设置, a new type's subject", "合同类型", subjectEnded, subjectSays,
         [](T*, const Lapse& lapse) {
             auto* w = OpenForm<frm合同类型设置>();
             Activate(w);
             Click(w->Command2);
             Type(w->Text1, "06");
             Type(w->Text2, "绿化养护合同");
             Choose(w->Combo1, "付款合同");
             w->Text3->setText("6602 管理费用");
             lapse();
             Click(w->Command1);
         }},
        {"供应商设置, a new supplier's category", "供方信息", "delete from 供方类别 where 供方类别编号 = '02'", "供应商类别“02”已被删除",
         [](T*, const Lapse& lapse) {
             auto* w = OpenWindow<frm供应商设置>();
             Click(w->Command1);
             Type(w->Text1, "N1");
             Type(w->Text2, "新供方");
             Type(w->Text3, "2009-01-01");
             w->Combo1->setCurrentIndex(w->Combo1->findData("02"));
             lapse();
             Click(w->Command3);
         }},
        {"签报流程设置, a new flow's department category", "签报流程",
         "update 职能部门类别 set 终止日期 = '2026-01-01 00:00:00' where 部门类别代号 = '03'", "部门类别“03 管理处”已终止",
         [](T*, const Lapse& lapse) {
             auto* w = OpenWindow<frm签报流程设置>();
             Choose(w->Combo1, "减免签报");
             Click(w->Command7);
             Type(w->Text1, "QB100");
             Type(w->Text2, "新流程");
             w->Combo2->setCurrentIndex(w->Combo2->findText("03 管理处"));
             lapse();
             Click(w->Command6);
         }},
        // Its lists offer ended categories too: only one deleted is refused.
        {"报销审批路径设置, a new path's expense category", "报销审批路径设置", "delete from 科目类别 where 类别 = '差旅费'",
         "费用类别“差旅费”已被删除",
         [](T*, const Lapse& lapse) {
             auto* w = OpenWindow<frm报销审批路径设置>();
             Click(w->comAdd);
             Type(Find<QLineEdit>(w, "Text1(0)"), "BX100");
             Type(Find<QLineEdit>(w, "Text1(1)"), "新路径");
             Type(Find<QLineEdit>(w, "Text1(2)"), "0");
             Type(Find<QLineEdit>(w, "Text1(3)"), "10");
             w->cobLB->setCurrentIndex(w->cobLB->findText("02 职能部门"));
             w->cobBX->setCurrentIndex(w->cobBX->findText("差旅费"));
             lapse();
             Click(w->comSave);
         }},
        {"收款年月性质对应科目设置, a new mapping's subject", "收款年月性质对应科目设置", subjectEnded, subjectSays,
         [](T*, const Lapse& lapse) {
             auto* w = OpenForm<frm收款年月性质对应科目设置>();
             Activate(w);
             Choose(w->Combo2, "停车收费");
             w->Combo1->setCurrentIndex(w->Combo1->findData("2"));
             w->Option1[0]->setChecked(true);
             Type(w->Text1[0], "6602");
             Type(w->Text1[1], "管理费用");
             lapse();
             Click(w->Command2);
         }},
        {"XZ文件辅助选项设置, an option of a document name", "XZ文件辅助选项",
         "update XZ文件名称 set 撤消日期 = '2026-01-01 00:00:00' where 文件编号 = 'XZ001'", "文件名称“XZ001 会议通知”已撤消",
         [](T*, const Lapse& lapse) {
             auto* w = new frmXZ文件辅助选项设置;
             w->Text1[0]->setText("XZ001");
             w->Text1[1]->setText("会议通知");
             w->show();
             Activate(w);
             w->Activate();
             Click(w->Command1);
             Type(w->Text2, "需要茶歇");
             lapse();
             Click(w->Command2);
             delete w;
         }},
        // The other console writes the chart too: only the child is looked for.
        {"会计科目设置, a child of a subject", "财务科目 where 科目代号 = '660299'", subjectEnded, subjectSays,
         [](T*, const Lapse& lapse) {
             auto* w = OpenForm<frm会计科目设置>();
             Activate(w);
             ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$6602"));
             w->Check1->setChecked(true);
             Type(w->Text1[0], "660299");
             Type(w->Text1[1], "杂项费用");
             lapse();
             Click(w->comSave);
         }},
        {"用印设置, a document name's seal", "XZ文件名称", "update XZ印章设置 set 作废日期 = '2026-01-01 00:00:00' where 名称 = '公司公章'",
         "印章“公司公章”已作废",
         [](T* t, const Lapse& lapse) {
             auto* w = new frm用印设置;
             w->setRecord("XZ001", false);
             t->modally<frm用印设置>(w, [&](frm用印设置* w) {
                 ClickItem(w->List1, "公司公章");
                 lapse();
                 Click(w->Command1);
             });
         }},
    };
}

}  // namespace

// The save of each window, with the record it names ended or deleted at another console
// after the window read it: refused, naming the record and why, and nothing of its table
// changes.
TEST_P(RecordsInForceAtSave, RefusesARecordEndedOrDeletedAtAnotherConsole)
{
    const RecordCase c = RecordCases().at(GetParam());
    SCOPED_TRACE(c.name);
    const QString before = dump(c.table);
    msgs->clear();
    c.act(this, [&] { EXPECT_EQ(OtherAdmin(dbPath()).exec(QString::fromUtf8(c.lapse)), 1); });
    QApplication::processEvents();
    EXPECT_EQ(dump(c.table).toStdString(), before.toStdString());
    const QString said = msgs->texts().join(" / ");
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, RecordsInForceAtSave, ::testing::Range(0, int(RecordCases().size())),
                         [](const ::testing::TestParamInfo<int>& info) { return "RecordCase" + std::to_string(info.param); });

// A record a row holds already, ended since, stays with the row's other changes: the
// subject of an item, the category of a path.
TEST_F(RecordsInForce, ARecordTheRowHoldsAlreadyIsKeptByAChangeOfItsOtherColumns)
{
    exec("update 财务科目 set 终止日期 = '2026-01-01 00:00:00' where 科目代号 = '600101'");
    auto* w = OpenWindow<frm收费项目设置>();
    ClickCell(w->Grid1, GridRowOf(w->Grid1, 1, "1"), 2);
    Type(w->Text1[1], "物业服务费");
    msgs->clear();
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList());
    EXPECT_EQ(scalar("select XM from SetupSFXM where DH = '1'").toString(), "物业服务费");
    EXPECT_EQ(scalar("select 对应科目 from SetupSFXM where DH = '1'").toString(), "600101");
}

// A contract handler's contract type deleted outright is listed marked, and the window's own
// delete removes the row.
TEST_F(RecordsInForce, AHandlersDeletedContractTypeIsListedMarkedAndCanBeRemoved)
{
    const QVariant handler = scalar("select min(ID) from 合同事务处理人");
    ASSERT_FALSE(handler.isNull());
    exec("insert into 合同事务处理人合同类型授权 (处理人ID, 合同类型, 开始日期) values (?, '99', '2024-01-01 00:00:00')", {handler});
    auto* w = new frm合同事务处理人对应合同类型设置;
    w->setHeading("标题", handler.toString());
    modally<DepartmentScopeWindow>(w, [&](DepartmentScopeWindow* w) {
        const int row = GridRowOf(w->MSFlexGrid1, 1, "99 （已删除）");
        ASSERT_GT(row, 0) << GridColumn(w->MSFlexGrid1, 1).join(" / ").toStdString();
        ClickCell(w->MSFlexGrid1, row, 1);
        msgs->answer(vb::vbYes);
        Click(w->Command3);
        EXPECT_EQ(count("合同事务处理人合同类型授权", "合同类型 = '99'"), 0);
    });
}

// A step whose post (or department) was deleted is listed, marked, and the window's own
// delete removes it: the steps of a sign-off flow, of a reimbursement path, of a bonus flow
// (where an ended post is marked too), of a countersign path and of a document's route.
TEST_F(RecordsInForce, AStepOfADeletedPostIsListedMarkedAndCanBeRemoved)
{
    exec("delete from 岗位信息new where 岗位代号 = '51'");
    {
        auto* w = OpenWindow<frm签报流程设置>();
        Choose(w->Combo1, "减免签报");
        ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "QB001 管理处物业费减免"), 1);
        const auto gone = w->List2->findItems("51 （已删除）", Qt::MatchContains);
        ASSERT_EQ(gone.size(), 1) << ListTexts(w->List2).join(" / ").toStdString();
        w->List2->setCurrentRow(w->List2->row(gone.first()));
        msgs->clear();
        Click(w->Command2);
        EXPECT_EQ(count("签报流程设置", "流程代号 = 'QB001' and 岗位编号 = '51'"), 0) << msgs->texts().join(" / ").toStdString();
        EXPECT_EQ(count("签报流程设置", "流程代号 = 'QB001'"), 3);
    }
    {
        auto* w = OpenWindow<frm报销审批路径设置>();
        ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "BX001"), 1);
        const int row = GridRowOf(w->MSFlexGrid2, 4, "51 （已删除）[]");
        ASSERT_GT(row, 0) << GridColumn(w->MSFlexGrid2, 4).join(" / ").toStdString();
        ClickCell(w->MSFlexGrid2, row, 1);
        msgs->answer(vb::vbYes);
        Click(w->comSDel);
        EXPECT_EQ(count("报销审批路径", "岗位代号 = '51'"), 0);
        EXPECT_EQ(count("报销审批路径", "报销审批ID = 1"), 2);
    }
    {
        exec("update 岗位信息new set 终止日期 = '2026-01-01 00:00:00' where 岗位代号 = '11'");
        auto* w = OpenWindow<frm奖金类审批流程设置>();
        ClickCell(w->MSFlexGrid1, GridRowOf(w->MSFlexGrid1, 1, "JL-000001"), 2);
        EXPECT_EQ(GridColumn(w->MSFlexGrid2, 2), QStringList({"51 （已删除）", "21 综合管理部经理", "11 总经理（已终止）"}));
        EXPECT_EQ(w->MSFlexGrid2->TextMatrix(1, 1), "5 物业服务事业部");
        ClickCell(w->MSFlexGrid2, 1, 1);
        msgs->answer(vb::vbYes);
        Click(w->Command3);
        EXPECT_EQ(count("奖金类审批流程详细", "岗位 = '51'"), 0);
        EXPECT_EQ(rows("select group_concat(s) from (select 岗位 || ':' || 序 as s from 奖金类审批流程详细 where 编号 = 'JL-000001' order by 序)")
                      .first().value(0).toString(),
                  "21:1,11:2");
    }
    {
        // A countersign path's steps, and the default route of a document name.
        auto* w = new frm合同会签路径详细设置;
        w->setPath("编辑“03-0001 商铺租赁合同单级会签”的详细路径", "03-0001", true);
        modally<frm合同会签路径详细设置>(w, [&](frm合同会签路径详细设置* w) {
            const int row = GridRowOf(w->MSFlexGrid2, 2, "51 （已删除）");
            ASSERT_GT(row, 0) << "no step marked 51 （已删除） among: " << GridColumn(w->MSFlexGrid2, 2).join(" / ").toStdString();
            ClickCell(w->MSFlexGrid2, row, 1);
            msgs->answer(vb::vbYes);
            Click(w->Command8);
            EXPECT_EQ(count("合同类型流转路径设置", "岗位编号 = '51'"), 0);
            EXPECT_EQ(count("合同类型流转路径设置", "路径编号 = '03-0001'"), 1);
        });
    }
    {
        exec("delete from 职能部门new where 职能部门编号 = '2'");
        auto* w = OpenRouteOfXZ001();
        ASSERT_NE(w, nullptr);
        Activate(w);
        EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1), QStringList({"2 （已删除）", "3 财务部", "1 华庭物业管理有限公司"}));
        ClickCell(w->MSFlexGrid2, 1, 1);
        msgs->answer(vb::vbYes);
        Click(w->Command8);
        EXPECT_EQ(rows("select group_concat(s) from (select 岗位编号 || ':' || 环节序号 as s from XZ文件默认流转路径设置 where 文件编号 = 'XZ001' order by 环节序号)")
                      .first().value(0).toString(),
                  "31:1,11:2");
    }
}

// A reimbursement path in force whose department category is gone is listed, marked, and
// shown by a click, for its change or delete.
TEST_F(RecordsInForce, APathOfADeletedDepartmentCategoryIsListedMarked)
{
    exec("delete from 职能部门类别 where 部门类别代号 = '03'");
    auto* w = OpenWindow<frm报销审批路径设置>();
    const int row = GridRowOf(w->MSFlexGrid1, 1, "BX001");
    ASSERT_GT(row, 0) << GridColumn(w->MSFlexGrid1, 1).join(" / ").toStdString();
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(row, 3), "03 （已删除）");
    ClickCell(w->MSFlexGrid1, row, 1);
    EXPECT_EQ(Find<QLineEdit>(w, "Text1(0)")->text(), "BX001");
}
