#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/OtherAdmin.h"

#include "common/frm文件类型的使用部门.h"
#include "documents/FrmXZ文件类型及名称设置.h"
#include "platform/program/Shell.h"
#include "app/WindowTable.h"

#include <QClipboard>
#include <QDir>
#include <QFile>

using namespace testsupport;

namespace {
using Hub = FrmXZ文件类型及名称设置;

class DocumentHubTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        appDir = tempPath("app");
        QDir().mkpath(appDir);
        SetAppPath(appDir);
        SetShellOpenHandler([this](const QString& what, const QStringList&) {
            opened << what;
            return true;
        });
    }
    void TearDown() override
    {
        SetShellOpenHandler({});
        SetAppPath(QString());
        DbTest::TearDown();
    }

    Hub* open()
    {
        auto* w = OpenForm<Hub>();
        w->activateWindow();
        return w;
    }

    // A fresh window (the open one is closed first).
    Hub* reopen()
    {
        if (Form* old = OpenInstance(Hub::ClassName())) {
            old->Unload();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return open();
    }

    void chooseType(Hub* w, const QString& code)
    {
        const int r = GridRowOf(w->MSFlexGrid1, 1, code);
        ASSERT_GT(r, 0) << code.toStdString();
        ClickCell(w->MSFlexGrid1, r, 1);
    }
    void chooseName(Hub* w, const QString& number)
    {
        const int r = GridRowOf(w->MSFlexGrid2, 1, number);
        ASSERT_GT(r, 0) << number.toStdString();
        ClickCell(w->MSFlexGrid2, r, 1);
    }
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = tempPath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    QStringList steps(const QString& number)
    {
        QStringList out;
        for (const Db::Row& r : rows("select 岗位编号, 环节序号 from XZ文件默认流转路径设置 where 文件编号=? order by ID", {number}))
            out << Db::Text(r, "岗位编号") + ":" + Db::Text(r, "环节序号");
        return out;
    }
    QString routing(const QString& number)
    {
        return scalar("select 流程类型 from XZ文件名称 where 文件编号=?", {number}).toString();
    }

    QString appDir;
    QStringList opened;
};

// ---- Opening and the 自定义文件 switch ----

TEST_F(DocumentHubTest, OpensFromItsMenuCommandInNewTypeModeWithTheNamePaneWaiting)
{
    loadDemo();
    const WindowBinding* b = FindWindowBinding("文件类型及名称设置");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->busyPointer);
    EXPECT_EQ(b->placement, Placement::Child);
    auto* w = dynamic_cast<Hub*>(b->open());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), "FrmXZ文件类型及名称设置");
    EXPECT_EQ(w->Caption(), "文件类型及名称设置");

    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 0), QStringList({"1", "2"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 1), QStringList({"01", "02"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 2), QStringList({"行政公文", "合同文件类"}));
    EXPECT_EQ(w->MSFlexGrid1->ColWidth(3), 0);
    EXPECT_EQ(w->MSFlexGrid2->Cols(), 7);
    EXPECT_EQ(w->MSFlexGrid2->ColWidth(6), 0);
    EXPECT_EQ(w->MSFlexGrid3->Cols(), 5);
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_FALSE(w->Command3->isEnabled());
    EXPECT_FALSE(w->Frame1[1]->isEnabled());
    for (QPushButton* c : {w->Command4, w->Command5, w->Command6, w->Command7, w->Command12, w->Command13, w->Command15,
                           w->Command9, w->Command10, w->Command14})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_TRUE(w->Option2[2]->isChecked());
    EXPECT_TRUE(w->Check6->isChecked());
    EXPECT_EQ(w->Text8->text(), "000000");
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(DocumentHubTest, CustomDocumentSwitchShowsTheStoredValueAndOnlyTheUsersClickStoresIt)
{
    struct Case {
        const char* stored;  // nullptr: no row
        bool ticked;
        const char* afterClick;
    };
    for (const Case& c : {Case{nullptr, true, "否"}, Case{"是", true, "否"}, Case{"否", false, "是"}}) {
        SCOPED_TRACE(c.stored ? c.stored : "no row");
        exec("delete from SystemSetup");
        exec("insert into SystemSetup (Code, Value) values ('其他', 'x')");
        if (c.stored)
            exec("insert into SystemSetup (Code, Value) values ('自定义文件', ?)", {QString::fromUtf8(c.stored)});
        auto* w = reopen();
        EXPECT_EQ(w->Check5->isChecked(), c.ticked);
        // Opening the window writes nothing.
        EXPECT_EQ(count("SystemSetup", "Code='自定义文件'"), c.stored ? 1 : 0);
        Click(w->Check5);
        EXPECT_EQ(count("SystemSetup", "Code='自定义文件'"), 1);
        EXPECT_EQ(scalar("select Value from SystemSetup where Code='自定义文件'").toString(), QString::fromUtf8(c.afterClick));
        EXPECT_EQ(scalar("select Value from SystemSetup where Code='其他'").toString(), "x");
    }
}

// ---- Types ----

TEST_F(DocumentHubTest, TypesAreAddedChangedAndDeletedWithTheirMessages)
{
    auto* w = open();
    Click(w->Command2);
    Type(w->Text1, "  ");
    Click(w->Command2);
    Type(w->Text1, " 03 ");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"请输入类型编号", "请输入类型编号", "请输入类型名称"}));
    for (const ShownMessage& m : msgs->shown()) {
        EXPECT_EQ(m.icon(), 0);
        EXPECT_EQ(m.title, ProgramTitle());
    }
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    EXPECT_EQ(count("XZ文件类型"), 0);

    // Added straight from opening; the code loses the blanks around it.
    Type(w->Text2, "通知类");
    Click(w->Command2);
    ASSERT_EQ(count("XZ文件类型"), 1);
    EXPECT_EQ(scalar("select 类型编号 from XZ文件类型").toString(), "03");
    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 1), QStringList({"03"}));
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 3), scalar("select ID from XZ文件类型").toString());
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_TRUE(w->Command3->isEnabled());
    // A type without names puts the name pane straight into new-name mode, routing still closed.
    EXPECT_TRUE(w->Frame1[1]->isEnabled());
    EXPECT_EQ(w->Command6->text(), "取消");
    EXPECT_FALSE(w->Text3->isReadOnly());
    EXPECT_FALSE(w->Frame2->isEnabled());

    // Changed.
    Type(w->Text2, "通知类文件");
    Click(w->Command2);
    EXPECT_EQ(count("XZ文件类型"), 1);
    EXPECT_EQ(scalar("select 类型名称 from XZ文件类型").toString(), "通知类文件");
    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 2), QStringList({"通知类文件"}));

    // A second type, then 取消 returns to the shown one.
    Click(w->Command1);
    EXPECT_EQ(w->Text1->text(), "");
    Click(w->Command1);
    EXPECT_EQ(w->Text1->text(), "03");

    // Deleting the last type leaves the header row, empty boxes and new-type mode.
    Click(w->Command3);
    EXPECT_EQ(count("XZ文件类型"), 0);
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 1);
    EXPECT_EQ(w->Text1->text(), "");
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_FALSE(w->Command3->isEnabled());
    EXPECT_FALSE(w->Frame1[1]->isEnabled());
    EXPECT_EQ(msgs->shown().size(), 3);
}

// A type whose names still name it stays, and the window says so: a type added later
// under its code would otherwise take the names over.
TEST_F(DocumentHubTest, ATypeWithNamesIsKept)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "02");
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1), QStringList({"HT001"}));
    Click(w->Command3);
    EXPECT_EQ(msgs->texts(), QStringList({"该文件类型还在以下设置中使用，不能删除：\r\n该类型的文件名称"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid1, 1), QStringList({"01", "02"}));
    EXPECT_EQ(w->Text1->text(), "02");
    EXPECT_EQ(count("XZ文件类型", "类型编号='02'"), 1);
    EXPECT_EQ(count("XZ文件名称", "文件类型='02'"), 1);
}

// Nor does it take another code while names name it: they would be left under a code no
// type has. Its name changes as before.
TEST_F(DocumentHubTest, ATypeWithNamesKeepsItsCode)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "02");
    Type(w->Text1, "0299");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"该文件类型还在以下设置中使用，不能修改类型编号：\r\n该类型的文件名称"}));
    EXPECT_EQ(count("XZ文件类型", "类型编号='02'"), 1);
    EXPECT_EQ(count("XZ文件类型", "类型编号='0299'"), 0);
    EXPECT_EQ(count("XZ文件名称", "文件类型='02'"), 1);

    msgs->clear();
    Type(w->Text1, "02");
    Type(w->Text2, "合同类文件");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList());
    EXPECT_EQ(count("XZ文件类型", "类型编号='02' and 类型名称='合同类文件'"), 1);
}

TEST_F(DocumentHubTest, ATypeCodeIsUniqueAndAGoneTypeOrNameIsSaidSo)
{
    loadDemo();
    auto* w = open();  // opens ready for a new type
    ASSERT_EQ(w->Command1->text(), "取消");
    Type(w->Text1, "01");
    Type(w->Text2, "另一类");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"01类型编号已经存在，请输入新的类型编号"}));
    EXPECT_EQ(count("XZ文件类型", "类型编号='01'"), 1);
    EXPECT_EQ(count("XZ文件类型", "类型编号='02'"), 1);

    // Removed elsewhere: a change of the name and of the type say so.
    Click(w->Command1);
    chooseType(w, "02");
    chooseName(w, "HT001");
    exec("delete from XZ文件名称 where 文件编号='HT001'");
    msgs->clear();
    Type(w->Text4, "改名");
    Click(w->Command5);
    exec("delete from XZ文件类型 where 类型编号='02'");
    Type(w->Text1, "02");
    Type(w->Text2, "改名类");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"该文件名称已被删除，未作修改", "该文件类型已被删除，未作修改"}));
    EXPECT_EQ(count("XZ文件名称", "文件名称='改名'"), 0);
}

// A typed type code in full-width forms is the code meant, for the duplicate test as for the
// row; a code another program stored in them stays as it is when the type is renamed.
TEST_F(DocumentHubTest, TypedTypeCodesAreReadAsMeantAndStoredOnesKept)
{
    loadDemo();
    exec("update XZ文件类型 set 类型编号='０２' where 类型编号='02'");
    auto* w = open();  // opens ready for a new type
    Type(w->Text1, "０１");
    Type(w->Text2, "另一类");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({"01类型编号已经存在，请输入新的类型编号"}));
    msgs->clear();
    Type(w->Text1, "０３　");
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(count("XZ文件类型", "类型编号='03' AND 类型名称='另一类'"), 1);

    chooseType(w, "０２");
    ASSERT_EQ(w->Text1->text(), "０２");
    Type(w->Text2, "改名类");
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(count("XZ文件类型", "类型编号='０２' AND 类型名称='改名类'"), 1);
}

// ---- Names and their number rule ----

TEST_F(DocumentHubTest, ShowingANameFillsTheBoxesItsRuleAndItsTemplatesAndWritesNothing)
{
    loadDemo();
    exec("update XZ文件名称 set 公用 = NULL where 文件编号 = 'XZ003'");
    const QString before = scalar("select group_concat(ifnull(公用,'N') || 流程类型 || 设置日期) from XZ文件名称").toString();
    auto* w = open();
    chooseType(w, "01");
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1), QStringList({"XZ001", "XZ002", "XZ003"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 3), QStringList({"通知", "公告", ""}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 4), QStringList({"多级", "单级", "多级"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 5), QStringList({"否", "否", "是"}));
    EXPECT_EQ(w->Command6->text(), "新增");
    EXPECT_TRUE(w->Text3->isReadOnly());
    EXPECT_FALSE(w->Frame2->isEnabled());

    chooseName(w, "XZ001");
    EXPECT_EQ(w->Text3->text(), "XZ001");
    EXPECT_EQ(w->Text4->text(), "会议通知");
    EXPECT_TRUE(w->Option2[1]->isChecked());
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_EQ(w->Text7->text(), "华庭通");
    EXPECT_EQ(w->Text8->text(), "000");
    EXPECT_TRUE(w->Check2->isChecked());
    EXPECT_FALSE(w->Check4->isChecked());
    EXPECT_EQ(GridColumn(w->MSFlexGrid3, 2), QStringList({"会议通知范文"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid3, 1), QStringList({"XZ001"}));
    for (QPushButton* c : {w->Command4, w->Command5, w->Command6, w->Command7, w->Command12, w->Command13})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(w->Command15->isEnabled());  // a public name
    EXPECT_FALSE(w->Command14->isEnabled());

    // A single-level name shown after a multi-level one with numbered steps asks nothing.
    chooseName(w, "XZ002");
    EXPECT_TRUE(w->Option1[1]->isChecked());
    EXPECT_TRUE(w->Option2[0]->isChecked());
    EXPECT_EQ(w->Text8->text(), "0000");
    chooseName(w, "XZ003");
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_FALSE(w->Check6->isChecked());
    EXPECT_TRUE(w->Command15->isEnabled());  // only its using departments may use it
    EXPECT_TRUE(w->Check4->isChecked());
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(scalar("select group_concat(ifnull(公用,'N') || 流程类型 || 设置日期) from XZ文件名称").toString(), before);
    EXPECT_EQ(steps("XZ001"), QStringList({"21:1", "31:2", "11:3"}));
}

TEST_F(DocumentHubTest, CancellingANewTypeOrShowingAnotherLeavesNoHalfOfTheLastName)
{
    loadDemo();
    auto* w = open();
    const struct {
        const char* name;
        std::function<void()> leave;
    } ways[] = {
        {"新增 then 取消 on the type side", [&] { Click(w->Command1); Click(w->Command1); }},
        {"another type chosen", [&] { chooseType(w, "02"); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        chooseType(w, "01");
        chooseName(w, "XZ003");  // 审批文件, 部门简称, not public, a rule of its own
        ASSERT_TRUE(w->Check1->isChecked());
        way.leave();
        EXPECT_EQ(HighlightedRow(w->MSFlexGrid2), -1);
        EXPECT_EQ(w->Text3->text(), "");
        EXPECT_EQ(w->Text4->text(), "");
        EXPECT_FALSE(w->Check1->isChecked());
        EXPECT_TRUE(w->Option2[2]->isChecked());
        EXPECT_TRUE(w->Option1[0]->isChecked());
        EXPECT_TRUE(w->Check6->isChecked());
        EXPECT_EQ(w->Text7->text(), "");
        EXPECT_EQ(w->Text8->text(), "000000");
        for (QCheckBox* c : {w->Check2, w->Check3, w->Check4})
            EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
    }
    EXPECT_TRUE(msgs->shown().isEmpty());
}

// While a new type is typed, the names of the type shown before stay listed but nothing there
// acts: a name saved or deleted then would belong to a type the boxes no longer show.
TEST_F(DocumentHubTest, ANewTypeLeavesTheLastTypesNamesShownButNotActedOn)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "01");
    chooseName(w, "XZ003");
    const int names = w->MSFlexGrid2->Rows();
    ASSERT_GT(names, 1);
    Click(w->Command1);
    EXPECT_EQ(w->Text1->text(), "");
    EXPECT_EQ(w->MSFlexGrid2->Rows(), names);
    EXPECT_FALSE(w->Frame1[1]->isEnabled());
    for (QPushButton* b : {w->Command4, w->Command5, w->Command6})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    Click(w->Command1);
    EXPECT_TRUE(w->Frame1[1]->isEnabled());
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(DocumentHubTest, NamesAreAddedWithTheirRuleChangedAndDeleted)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "01");
    chooseName(w, "XZ003");
    Click(w->Command6);  // new name: starts from the defaults, with the number rule shown
    EXPECT_EQ(w->Command6->text(), "取消");
    EXPECT_EQ(w->Text3->text(), "");
    EXPECT_EQ(w->Text7->text(), "华庭请");
    EXPECT_EQ(w->Text8->text(), "0000");
    for (QCheckBox* c : {w->Check2, w->Check3, w->Check4})
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_FALSE(w->Text3->isReadOnly());
    EXPECT_TRUE(w->Frame2->isEnabled());
    for (QPushButton* c : {w->Command4, w->Command7, w->Command12, w->Command13, w->Command10, w->Command14})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(w->MSFlexGrid3->Rows(), 1);

    Click(w->Command5);
    Type(w->Text3, "XZ009");
    Click(w->Command5);
    // A number another type already uses is refused.
    Type(w->Text3, "ht001");
    Type(w->Text4, "请示");
    Click(w->Command5);
    EXPECT_EQ(msgs->texts(), QStringList({"请输入文件编号", "请输入文件名称", "ht001编号已经存在，请输入新的文件编号"}));
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 4);
    EXPECT_EQ(w->Command6->text(), "取消");

    Type(w->Text3, "XZ009 ");
    Type(w->Text4, "采购请示");
    Type(w->Text8, "00000");
    Click(w->Option2[0]);
    Click(w->Command5);
    ASSERT_EQ(count("XZ文件名称", "文件编号='XZ009'"), 1);
    const Db::Row r = rows("select * from XZ文件名称 where 文件编号='XZ009'").first();
    EXPECT_EQ(Db::Text(r, "文件类型"), "01");
    EXPECT_EQ(Db::Text(r, "文件名称"), "采购请示");
    EXPECT_EQ(Db::Int(r, "是否公告"), 1);
    EXPECT_EQ(Db::Int(r, "是否通知"), 0);
    EXPECT_EQ(Db::Text(r, "流程类型"), "多级");
    // A new name starts from the defaults, not from the ticks of the name shown before; its
    // number rule is the one shown, as the user left it.
    EXPECT_EQ(Db::Int(r, "审批文件"), 0);
    EXPECT_EQ(Db::Int(r, "公用"), 1);
    EXPECT_TRUE(Db::IsNull(r, "修改路径"));
    EXPECT_FALSE(Db::IsNull(r, "设置日期"));
    const Db::Row rule = rows("select * from 编码规则 where 编号='XZ009'").first();
    EXPECT_EQ(Db::Text(rule, "名称"), "采购请示");
    EXPECT_EQ(Db::Text(rule, "文头"), "华庭请");
    EXPECT_EQ(Db::Int(rule, "流水号位数"), 5);
    EXPECT_EQ(Db::Int(rule, "是否部门简称"), 1);
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1), QStringList({"XZ001", "XZ002", "XZ003", "XZ009"}));
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(4, 3), "公告");
    EXPECT_EQ(w->Command6->text(), "新增");
    EXPECT_TRUE(w->Text3->isReadOnly());
    EXPECT_TRUE(w->Command13->isEnabled());

    // Changed: 公告 to 均不是, a new name gets a rule row of its own; a rule needs a
    // serial number, so an emptied digits box is refused.
    Click(w->Option2[2]);
    Type(w->Text4, "采购请示单");
    Type(w->Text8, "");
    msgs->clear();
    Click(w->Command5);
    EXPECT_EQ(msgs->texts(), QStringList({"流水号位数只能输入1到10个数字，几个数字就是几位流水号（如000000为6位）"}));
    EXPECT_EQ(w->focusWidget(), w->Text8);
    EXPECT_EQ(count("编码规则", "编号='XZ009'"), 1);
    Type(w->Text8, "0000000000");
    Click(w->Command5);
    const Db::Row changed = rows("select * from XZ文件名称 where 文件编号='XZ009'").first();
    EXPECT_EQ(Db::Int(changed, "是否公告"), 0);
    EXPECT_EQ(Db::Int(changed, "是否通知"), 0);
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(4, 3), "");
    EXPECT_EQ(count("编码规则", "编号='XZ009'"), 2);
    EXPECT_EQ(scalar("select 流水号位数 from 编码规则 where 名称='采购请示单'").toInt(), 10);
    EXPECT_EQ(w->Text8->text(), "0000000000");
    EXPECT_TRUE(w->Option2[2]->isChecked());

    // Deleted: its rules go with it, so a later name under the number starts afresh.
    Click(w->Command4);
    EXPECT_EQ(count("XZ文件名称", "文件编号='XZ009'"), 0);
    EXPECT_EQ(count("编码规则", "编号='XZ009'"), 0);
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1), QStringList({"XZ001", "XZ002", "XZ003"}));
    // Deleted without a question: no other name is chosen, and 删除 waits for one.
    EXPECT_EQ(w->Text3->text(), "");
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid2), -1);
    EXPECT_FALSE(w->Command4->isEnabled());
}

TEST_F(DocumentHubTest, ANameAndItsRuleAreStoredTogetherOrNotAtAll)
{
    loadDemo();
    batch("CREATE TRIGGER no_rules BEFORE INSERT ON 编码规则 BEGIN SELECT RAISE(ABORT, 'rules locked'); END;");
    auto* w = open();
    chooseType(w, "02");
    Click(w->Command6);
    Type(w->Text3, "HT002");
    Type(w->Text4, "租赁合同");
    Click(w->Command5);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().contains("rules locked"));
    EXPECT_EQ(msgs->shown().first().title, "提示");
    EXPECT_EQ(count("XZ文件名称", "文件编号='HT002'"), 0);
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1), QStringList({"HT001"}));  // no row for a name not stored
    EXPECT_EQ(w->Command6->text(), "取消");
}

TEST_F(DocumentHubTest, DeletingTheLastNameLeavesTheTypeWaitingForANewOne)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "02");
    chooseName(w, "HT001");
    // A countersign path is linked to it: the name stays while it is.
    Click(w->Command4);
    EXPECT_EQ(msgs->texts(), QStringList({"该文件名称还在以下设置中使用，不能删除：\r\n合同审批（会签）路径的对应行政文件"}));
    EXPECT_EQ(count("XZ文件名称", "文件编号='HT001'"), 1);
    EXPECT_EQ(w->Text3->text(), "HT001");
    exec("update 合同会签路径设置 set 对应行政文件编号 = null, 对应行政文件名称 = null");
    Click(w->Command4);
    EXPECT_EQ(count("XZ文件名称", "文件编号='HT001'"), 0);
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);
    EXPECT_EQ(w->Text3->text(), "");
    EXPECT_EQ(w->Command6->text(), "取消");
    EXPECT_FALSE(w->Text3->isReadOnly());
    EXPECT_FALSE(w->Command4->isEnabled());
    EXPECT_FALSE(w->Command13->isEnabled());
}

TEST_F(DocumentHubTest, PublicBoxWritesOnTheUsersClickAndGovernsUsingDepartments)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "01");
    chooseName(w, "XZ001");
    EXPECT_FALSE(w->Command15->isEnabled());
    Click(w->Check6);
    EXPECT_EQ(scalar("select 公用 from XZ文件名称 where 文件编号='XZ001'").toInt(), 0);
    EXPECT_EQ(w->MSFlexGrid2->RowData(1).toInt(), 0);
    EXPECT_TRUE(w->Command15->isEnabled());

    // The using-departments window takes the name as heading and the number as key.
    QString heading, key;
    modal->then([&](QWidget* child) {
        auto* scope = dynamic_cast<DepartmentScopeWindow*>(child);
        ASSERT_TRUE(scope);
        EXPECT_EQ(child->objectName(), "frm文件类型的使用部门");
        heading = scope->Label1->text();
        key = scope->OwnerKey();
    });
    Click(w->Command15);
    EXPECT_EQ(modal->shownCount(), 1);
    EXPECT_EQ(heading, "会议通知");
    EXPECT_EQ(key, "XZ001");

    // New-name mode: the box only changes what the new name will store.
    Click(w->Command6);
    Click(w->Check6);
    EXPECT_EQ(scalar("select 公用 from XZ文件名称 where 文件编号='XZ001'").toInt(), 0);
}

// ---- Routing mode ----

TEST_F(DocumentHubTest, RoutingConversionsAskOnTheUsersChoiceAndDecliningPutsItBack)
{
    struct Case {
        const char* number;
        int choose;  // option clicked
        int answer;
        QStringList stepsAfter;
        const char* stored;
    };
    const Case cases[] = {
        {"XZ001", 1, vb::vbYes, {"21:0", "31:0", "11:0"}, "单级"},
        {"XZ001", 1, vb::vbNo, {"21:1", "31:2", "11:3"}, "多级"},
        {"XZ002", 0, vb::vbYes, {"21:1", "11:2"}, "多级"},
        {"XZ002", 0, vb::vbNo, {"21:0", "11:0"}, "单级"},
    };
    loadDemo();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + (c.answer == vb::vbYes ? " yes" : " no"));
        // The demo's steps and modes again.
        exec("update XZ文件名称 set 流程类型 = case 文件编号 when 'XZ002' then '单级' else '多级' end where 文件类型='01'");
        exec("update XZ文件默认流转路径设置 set 环节序号 = case 岗位编号 when '21' then 1 when '31' then 2 else 3 end "
             "where 文件编号='XZ001'");
        exec("update XZ文件默认流转路径设置 set 环节序号 = 0 where 文件编号='XZ002'");
        msgs->clear();
        auto* w = reopen();
        chooseType(w, "01");
        chooseName(w, c.number);
        msgs->answer(c.answer);
        Click(w->Option1[c.choose]);
        ASSERT_EQ(msgs->shown().size(), 1);
        EXPECT_EQ(msgs->last(), c.choose == 1 ? "已经设置了多级流转的流转环节，是否要改成单级流转？"
                                              : "已经设置了单级流转的流转环节，是否要改成多级流转？");
        EXPECT_EQ(msgs->shown().first().buttons(), vb::vbYesNo);
        EXPECT_EQ(msgs->shown().first().icon(), 0);
        EXPECT_EQ(steps(c.number), c.stepsAfter);
        EXPECT_EQ(routing(c.number), QString::fromUtf8(c.stored));
        EXPECT_EQ(w->MSFlexGrid2->TextMatrix(GridRowOf(w->MSFlexGrid2, 1, c.number), 4), QString::fromUtf8(c.stored));
        const bool multi = QString::fromUtf8(c.stored) == "多级";
        EXPECT_EQ(w->Option1[0]->isChecked(), multi);
        EXPECT_EQ(w->Option1[1]->isChecked(), !multi);
    }
}

TEST_F(DocumentHubTest, SwitchingANameWithoutStepsAsksNothingUntilTheNameIsSaved)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "01");
    chooseName(w, "XZ003");
    Click(w->Option1[1]);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(routing("XZ003"), "多级");
    Click(w->Command5);
    EXPECT_EQ(routing("XZ003"), "单级");
}

TEST_F(DocumentHubTest, AFailingConversionLeavesEveryStepAndTheModeAsTheyWere)
{
    loadDemo();
    exec("insert into XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 单级流转, 需要回复) values ('XZ002', '3', '31', 0, 1, 0)");
    batch("CREATE TRIGGER stop_second BEFORE UPDATE OF 环节序号 ON XZ文件默认流转路径设置 WHEN NEW.环节序号 = 2 "
          "BEGIN SELECT RAISE(ABORT, 'step locked'); END;");
    auto* w = open();
    chooseType(w, "01");
    chooseName(w, "XZ002");
    Click(w->Option1[0]);
    ASSERT_EQ(msgs->shown().size(), 2);
    EXPECT_TRUE(msgs->last().contains("step locked"));
    EXPECT_EQ(steps("XZ002"), QStringList({"21:0", "11:0", "31:0"}));
    EXPECT_EQ(routing("XZ002"), "单级");
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(2, 4), "单级");
    EXPECT_TRUE(w->Option1[1]->isChecked());
}

TEST_F(DocumentHubTest, ChildButtonsOpenTheRoutingAndSealWindowsOfTheShownNameAndFollowTheirRules)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "01");
    chooseName(w, "XZ001");
    Click(w->Command7);
    EXPECT_NE(OpenInstance("frmXZ文件默认流转路径设置"), nullptr);
    QString sealKey;
    modal->then([&](QWidget* child) { sealKey = child->property("Tag").toString(); });
    Click(w->Command12);
    EXPECT_EQ(modal->shownCount(), 1);
    EXPECT_EQ(sealKey, "XZ001");
    EXPECT_TRUE(msgs->shown().isEmpty());
    Click(w->Command6);
    EXPECT_FALSE(w->Command7->isEnabled());
    EXPECT_FALSE(w->Command12->isEnabled());
    EXPECT_FALSE(w->Command13->isEnabled());
    EXPECT_TRUE(w->Frame2->isEnabled());
}

// ---- Attachment templates ----

TEST_F(DocumentHubTest, AttachmentsAreUploadedCheckedInOrderReplacedAndDeleted)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "01");
    chooseName(w, "XZ002");
    EXPECT_EQ(w->MSFlexGrid3->Rows(), 1);
    Click(w->Command11);
    EXPECT_EQ(w->Command11->text(), "取消新增");
    EXPECT_TRUE(w->Command10->isEnabled());
    EXPECT_FALSE(w->Command9->isEnabled());

    Click(w->Command10);
    Type(w->Text6, "公告样张");
    Click(w->Command10);
    w->Combo1->setEditText("pdf ");
    Click(w->Command10);
    EXPECT_EQ(msgs->texts(), QStringList({"请输入模板文件名称！", "请输入模板文件类型！", "请选择需要添加的文件附件！"}));
    for (const ShownMessage& m : msgs->shown()) {
        EXPECT_EQ(m.icon(), vb::vbInformation);
        EXPECT_EQ(m.title, ProgramTitle());
    }
    msgs->clear();

    files->answer(file("a.pdf", "%PDF-1.4 first"));
    Click(w->cmdBrowser);
    EXPECT_EQ(w->Text5->text(), tempPath("a.pdf"));
    Click(w->Command10);
    // Saved, the template is the chosen one and the pane leaves its add mode: a second
    // press stores no copy of it.
    EXPECT_EQ(w->Command11->text(), "新增");
    EXPECT_TRUE(w->Command9->isEnabled());
    EXPECT_EQ(HighlightedRow(w->MSFlexGrid3), 1);
    Click(w->Command10);
    ASSERT_EQ(count("XZ文件附件模板", "文件编号='XZ002'"), 1);
    EXPECT_EQ(msgs->last(), "请选择需要添加的文件附件！");
    // A second template is a new one.
    Click(w->Command11);
    Type(w->Text6, "公告样张");
    w->Combo1->setEditText("pdf");
    Type(w->Text5, tempPath("a.pdf"));
    Click(w->Command10);
    ASSERT_EQ(count("XZ文件附件模板", "文件编号='XZ002'"), 2);
    const Db::Row r = rows("select * from XZ文件附件模板 where 文件编号='XZ002' order by ID").first();
    EXPECT_EQ(Db::Text(r, "模板标题"), "公告样张");
    EXPECT_EQ(Db::Text(r, "模板文件类型"), "pdf");
    EXPECT_EQ(r.value("模板内容").toByteArray(), QByteArray("%PDF-1.4 first"));
    EXPECT_EQ(Db::Text(r, "CzyDH"), "1001");
    EXPECT_EQ(Db::Int(r, "行政文件ID"), scalar("select ID from XZ文件名称 where 文件编号='XZ002'").toInt());
    EXPECT_EQ(GridColumn(w->MSFlexGrid3, 0), QStringList({"1", "2"}));
    EXPECT_EQ(GridColumn(w->MSFlexGrid3, 3), QStringList({"pdf", "pdf"}));
    EXPECT_EQ(w->Command11->text(), "新增");

    // Choosing a row clears the path, so a replace asks for the file again.
    ClickCell(w->MSFlexGrid3, 1, 2);
    EXPECT_EQ(w->Text6->text(), "公告样张");
    EXPECT_EQ(w->Combo1->currentText(), "pdf");
    EXPECT_TRUE(w->Command9->isEnabled());
    EXPECT_TRUE(w->Command14->isEnabled());
    Click(w->Command10);
    EXPECT_EQ(msgs->last(), "请选择需要添加的文件附件！");
    Type(w->Text6, "公告样张二");
    Type(w->Text5, file("b.pdf", "%PDF-1.5 second"));
    Click(w->Command10);
    const int firstId = w->MSFlexGrid3->TextMatrix(1, 4).toInt();
    EXPECT_EQ(scalar("select 模板内容 from XZ文件附件模板 where ID=?", {firstId}).toByteArray(), QByteArray("%PDF-1.5 second"));
    EXPECT_EQ(scalar("select 模板标题 from XZ文件附件模板 where ID=?", {firstId}).toString(), "公告样张二");
    EXPECT_EQ(GridColumn(w->MSFlexGrid3, 2), QStringList({"公告样张二", "公告样张"}));

    // An empty file keeps the content and changes the rest; a missing one changes nothing.
    Type(w->Text5, file("empty.pdf", ""));
    Type(w->Text6, "空");
    Click(w->Command10);
    EXPECT_EQ(scalar("select 模板内容 from XZ文件附件模板 where ID=?", {firstId}).toByteArray(), QByteArray("%PDF-1.5 second"));
    EXPECT_EQ(scalar("select 模板标题 from XZ文件附件模板 where ID=?", {firstId}).toString(), "空");
    msgs->clear();
    Type(w->Text5, tempPath("missing.pdf"));
    Type(w->Text6, "丢失");
    Click(w->Command10);
    EXPECT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->shown().first().title, "写图像数据出错!");
    EXPECT_EQ(scalar("select 模板标题 from XZ文件附件模板 where ID=?", {firstId}).toString(), "空");

    // A typed relative name is read from the program's folder; a control character is refused.
    {
        QFile c(appDir + "/c.pdf");
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write("%PDF-1.6 third");
    }
    msgs->clear();
    Type(w->Text5, "c.pdf");
    Type(w->Text6, "相对");
    Click(w->Command10);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(scalar("select 模板内容 from XZ文件附件模板 where ID=?", {firstId}).toByteArray(), QByteArray("%PDF-1.6 third"));
    Type(w->Text5, QString("c.pdf") + QChar(0) + "x");
    Type(w->Text6, "控制");
    Click(w->Command10);
    EXPECT_EQ(msgs->texts(), QStringList({"文件名中含有控制字符，不能用作文件名，请重新输入。"}));
    EXPECT_EQ(scalar("select 模板标题 from XZ文件附件模板 where ID=?", {firstId}).toString(), "相对");

    // Delete acts on the chosen row's ID; afterwards nothing is chosen.
    Click(w->Command9);
    EXPECT_EQ(count("XZ文件附件模板", "ID=?", {firstId}), 0);
    EXPECT_EQ(count("XZ文件附件模板", "文件编号='XZ002'"), 1);
    EXPECT_EQ(GridColumn(w->MSFlexGrid3, 2), QStringList({"公告样张"}));
    for (QPushButton* c : {w->Command9, w->Command10, w->Command14})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(w->Text6->text(), "");
}

TEST_F(DocumentHubTest, ViewingWritesExactlyTheStoredBytesIntoTempAndOpensThem)
{
    loadDemo();
    const QByteArray stored = rows("select 模板内容 from XZ文件附件模板 where 文件编号='XZ001'").first().value(0).toByteArray();
    QDir(appDir).mkpath("Temp");
    file("app/Temp/XZ001.txt", QByteArray(4096, 'x'));  // an older, longer working file
    auto* w = open();
    chooseType(w, "01");
    chooseName(w, "XZ001");
    ClickCell(w->MSFlexGrid3, 1, 2);
    Click(w->Command14);
    ASSERT_EQ(opened, QStringList({appDir + "/Temp/XZ001.txt"}));
    QFile f(opened.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), stored);

    // With the folder missing it is made first.
    QDir(appDir + "/Temp").removeRecursively();
    Click(w->Command14);
    EXPECT_TRUE(QFile::exists(appDir + "/Temp/XZ001.txt"));
    EXPECT_TRUE(msgs->shown().isEmpty());

    // No program opens the file: said, as 联系我们 says it.
    SetShellOpenHandler([](const QString&, const QStringList&) { return false; });
    Click(w->Command14);
    EXPECT_EQ(msgs->texts(), QStringList({"本机没有可以打开“txt”类型文件的程序，无法查看附件：" +
                                          QDir::toNativeSeparators(appDir + "/Temp/XZ001.txt")}));
}

TEST_F(DocumentHubTest, ViewingRefusesNamesThatLeaveTempAndTypesTheDesktopWouldRun)
{
    loadDemo();
    const int nameId = scalar("select ID from XZ文件名称 where 文件编号='XZ001'").toInt();
    struct Case {
        const char* number;
        const char* type;
        bool refused;
    };
    const Case cases[] = {
        {"XZ001", "doc", false}, {"XZ001", "EXE", true},   {"XZ001", "sh", true},      {"XZ001", "lnk", true},
        {"XZ001", "bat.", true}, {"../XZ001", "txt", true}, {"a\\b", "txt", true},    {"XZ001", "t:xt", true},
        {"XZ001", "..", true},
        // The last extension is the type: a name ending in .exe runs, whatever precedes it.
        {"XZ001", "txt.exe", true}, {"XZ001", "doc.bat", true}, {"XZ001", "xls.sh", true}, {"XZ001", "exe.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + "." + c.type);
        exec("delete from XZ文件附件模板");
        exec("insert into XZ文件附件模板 (行政文件ID, 文件编号, 模板标题, 模板文件类型, 模板内容) values (?, 'XZ001', 't', ?, ?)",
             {nameId, QString::fromUtf8(c.type), QByteArray("0123456789")});
        exec("update XZ文件附件模板 set 文件编号 = ?", {QString::fromUtf8(c.number)});
        // The list is read by the name's number: show the row under the name.
        exec("update XZ文件名称 set 文件编号 = ? where ID = ?", {QString::fromUtf8(c.number), nameId});
        opened.clear();
        msgs->clear();
        auto* w = reopen();
        chooseType(w, "01");
        chooseName(w, c.number);
        ClickCell(w->MSFlexGrid3, 1, 2);
        Click(w->Command14);
        EXPECT_EQ(opened.isEmpty(), c.refused);
        EXPECT_EQ(msgs->shown().size(), c.refused ? 1 : 0);
        EXPECT_EQ(QDir(appDir).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0);
        if (c.refused)
            EXPECT_EQ(QDir(appDir + "/Temp").entryList(QDir::Files).size(), 0);
        QDir(appDir + "/Temp").removeRecursively();
    }
}

}  // namespace

// ---- Another administrator at another console ----

// A code another console stores between the window's check and its write gets the
// window's own message, and what the user typed stays for another try.
TEST_F(DocumentHubTest, ACodeStoredElsewhereMeanwhileGetsTheWindowsOwnMessage)
{
    loadDemo();
    OtherAdmin other(dbPath());
    auto* w = open();  // ready for a new type
    Type(w->Text1, "09");
    Type(w->Text2, "我的");
    {
        BeforeStatement hook("INSERT INTO XZ文件类型", [&] {
            other.exec("insert into XZ文件类型 (类型编号, 类型名称) values ('09', '别人的')");
        });
        Click(w->Command2);
        EXPECT_TRUE(hook.fired());
    }
    EXPECT_EQ(msgs->texts(), QStringList({"09类型编号已经存在，请输入新的类型编号"}));
    EXPECT_EQ(w->Text1->text(), "09");
    EXPECT_EQ(w->Text2->text(), "我的");
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_EQ(count("XZ文件类型", "类型名称 = '我的'"), 0);

    // A name's number is checked in the transaction that inserts it; should the unique key
    // refuse it all the same (as another server's console may), the message is the window's.
    msgs->clear();
    Click(w->Command1);
    chooseType(w, "01");
    Click(w->Command6);
    Type(w->Text3, "XZ009");
    Type(w->Text4, "我的");
    batch("CREATE TRIGGER clash BEFORE INSERT ON XZ文件名称 WHEN NEW.文件名称 = '我的' "
          "BEGIN INSERT INTO XZ文件名称 (文件编号, 文件类型, 文件名称) VALUES (NEW.文件编号, '01', '别人的'); END;");
    Click(w->Command5);
    EXPECT_EQ(msgs->texts(), QStringList({"XZ009编号已经存在，请输入新的文件编号"}));
    EXPECT_EQ(w->Text3->text(), "XZ009");
    EXPECT_EQ(w->Text4->text(), "我的");
    EXPECT_EQ(count("XZ文件名称", "文件编号 = 'XZ009'"), 0);
    EXPECT_EQ(count("编码规则", "编号 = 'XZ009'"), 0);
}

// Changes to a name or template another console deleted say so and store nothing.
TEST_F(DocumentHubTest, ChangesToANameOrTemplateGoneElsewhereSaySo)
{
    loadDemo();
    auto* w = open();
    chooseType(w, "01");
    chooseName(w, "XZ003");
    OtherAdmin other(dbPath());
    // The 公用 tick of a name gone goes back.
    other.exec("delete from XZ文件名称 where 文件编号 = 'XZ003'");
    const bool before = w->Check6->isChecked();
    Click(w->Check6);
    EXPECT_EQ(msgs->texts(), QStringList({"该文件名称已被删除，未作修改"}));
    EXPECT_EQ(w->Check6->isChecked(), before);

    // A template deleted elsewhere: a change and a delete say so; a new one under a name
    // deleted elsewhere is not stored.
    msgs->clear();
    chooseName(w, "XZ001");
    ASSERT_GT(w->MSFlexGrid3->Rows(), 1);
    ClickCell(w->MSFlexGrid3, 1, 2);
    other.exec("delete from XZ文件附件模板 where 文件编号 = 'XZ001'");
    Type(w->Text5, file("a.pdf", "%PDF"));
    Click(w->Command10);
    EXPECT_EQ(w->MSFlexGrid3->Rows(), 1);
    other.exec("insert into XZ文件附件模板 (行政文件ID, 文件编号, 模板标题, 模板文件类型) select ID, 文件编号, '样', 'pdf' from XZ文件名称 where 文件编号 = 'XZ001'");
    w->LoadAttachmentTemplates();
    ClickCell(w->MSFlexGrid3, 1, 2);
    other.exec("delete from XZ文件附件模板 where 文件编号 = 'XZ001'");
    Click(w->Command9);
    Click(w->Command11);
    Type(w->Text6, "新样");
    w->Combo1->setEditText("pdf");
    Type(w->Text5, file("a.pdf", "%PDF"));
    other.exec("delete from XZ文件名称 where 文件编号 = 'XZ001'");
    Click(w->Command10);
    EXPECT_EQ(msgs->texts(), QStringList({"该附件模板已被删除，未作修改！", "该附件模板已被删除！", "该文件名称已被删除，附件模板未保存！"}));
    EXPECT_EQ(count("XZ文件附件模板", "文件编号 = 'XZ001'"), 0);
}

// The routing kinds go to the database bound, so no collation can lose them.
TEST_F(DocumentHubTest, RoutingKindsAreBoundNotWrittenIntoTheStatement)
{
    loadDemo();
    QStringList statements;
    Db::SetStatementHook([&](const QString& sql) { statements << sql; });
    auto* w = open();
    chooseType(w, "01");
    chooseName(w, "XZ001");
    msgs->answer(vb::vbYes);
    Click(w->Option1[1]);
    Click(w->Option1[0]);
    Db::SetStatementHook({});
    EXPECT_EQ(routing("XZ001"), "多级");
    EXPECT_EQ(steps("XZ001"), QStringList({"21:1", "31:2", "11:3"}));
    EXPECT_EQ(statements.filter("'单级'").size() + statements.filter("'多级'").size(), 0) << statements.join("\n").toStdString();
}

// The digits box holds one to ten digits by every road: a key beyond the tenth is refused
// with the message a paste of eleven gets, and nothing is cut silently.
TEST_F(DocumentHubTest, TheSerialDigitsHoldTheirRangeOnEveryRoad)
{
    loadDemo();
    auto* w = open();
    Activate(w);
    chooseType(w, "01");
    chooseName(w, "XZ001");
    ASSERT_EQ(w->Text8->text(), "000");
    w->Text8->setFocus();
    w->Text8->end(false);
    msgs->clear();
    TypeKeys(w->Text8, "00000000");
    EXPECT_EQ(w->Text8->text(), "0000000000");
    EXPECT_EQ(msgs->texts(), QStringList({"流水号位数只能输入1到10个数字，几个数字就是几位流水号（如000000为6位）"}));
    msgs->clear();
    QApplication::clipboard()->setText(QString(11, QLatin1Char('0')));
    w->Text8->selectAll();
    QTest::keyClick(w->Text8, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->Text8->text(), "0000000000");
    EXPECT_EQ(msgs->texts(), QStringList({"流水号位数只能输入1到10个数字，几个数字就是几位流水号（如000000为6位）"}));
    Click(w->Command5);
    EXPECT_EQ(scalar("select 流水号位数 from 编码规则 where 编号='XZ001'").toInt(), 10);
}

// With a type shown and no name chosen the number box is locked: 确定 says to press 新增
// (or choose a name) and leaves the keys on 新增, which keeps what was typed for the new name.
TEST_F(DocumentHubTest, ASaveWithNoNameChosenLeadsToANewNameKeepingWhatWasTyped)
{
    loadDemo();
    auto* w = open();
    Activate(w);
    chooseType(w, "01");
    ASSERT_TRUE(w->Text3->isReadOnly());
    Type(w->Text4, "采购请示");
    Click(w->Option2[0]);
    Type(w->Text7, "华庭采");
    const int names = count("XZ文件名称");
    Click(w->Command5);
    EXPECT_EQ(msgs->texts(), QStringList({"请先按“新增”新增文件名称，或在列表中选择要修改的文件名称！"}));
    EXPECT_EQ(w->focusWidget(), w->Command6);
    EXPECT_EQ(count("XZ文件名称"), names);
    Click(w->Command6);
    EXPECT_FALSE(w->Text3->isReadOnly());
    EXPECT_EQ(w->Text4->text(), "采购请示");
    EXPECT_TRUE(w->Option2[0]->isChecked());
    EXPECT_EQ(w->Text7->text(), "华庭采");
    Type(w->Text3, "XZ009");
    msgs->clear();
    Click(w->Command5);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(scalar("select 文件名称 || 是否公告 from XZ文件名称 where 文件编号 = 'XZ009'").toString(), "采购请示1");
    EXPECT_EQ(scalar("select 文头 from 编码规则 where 编号 = 'XZ009'").toString(), "华庭采");
}

// A name loses the blanks of either width around it, and its number rule takes it so; a
// number typed with a blank before it is the number without it; a name another program
// stored under " XZ003" is found as stored: changed, it and its rule keep that number and
// the name XZ003 is left as it was.
TEST_F(DocumentHubTest, NamesLoseTheBlanksAroundThemAndStoredNumbersStayAsStored)
{
    loadDemo();
    exec("insert into XZ文件名称 (文件编号, 文件类型, 文件名称, 流程类型) values (' XZ003', '01', '旧通知', '单级')");
    const QString xz003 = scalar("select 文件名称 from XZ文件名称 where 文件编号='XZ003'").toString();
    auto* w = open();
    chooseType(w, "01");
    Click(w->Command6);
    Type(w->Text3, "　XZ003");
    Type(w->Text4, " 采购请示　");
    Type(w->Text8, "000");
    Click(w->Command5);
    EXPECT_EQ(msgs->texts(), QStringList({"XZ003编号已经存在，请输入新的文件编号"}));  // quoted as it would be stored
    Type(w->Text3, "XZ009");
    Click(w->Command5);
    EXPECT_EQ(scalar("select 文件名称 from XZ文件名称 where 文件编号='XZ009'").toString(), "采购请示");
    EXPECT_EQ(scalar("select 名称 from 编码规则 where 编号='XZ009'").toString(), "采购请示");
    EXPECT_EQ(w->Text4->text(), "采购请示");

    msgs->clear();
    chooseName(w, " XZ003");
    EXPECT_EQ(w->Text4->text(), "旧通知");
    Type(w->Text4, "新通知　");
    Click(w->Command5);
    EXPECT_EQ(msgs->texts(), QStringList());
    EXPECT_EQ(scalar("select 文件名称 from XZ文件名称 where 文件编号=' XZ003'").toString(), "新通知");
    EXPECT_EQ(scalar("select 文件名称 from XZ文件名称 where 文件编号='XZ003'").toString(), xz003);
    EXPECT_EQ(count("编码规则", "编号=' XZ003' and 名称='新通知'"), 1);
    EXPECT_EQ(count("编码规则", "编号='XZ003' and 名称='新通知'"), 0);
}
