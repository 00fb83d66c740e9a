// Choosing another record while its read fails (a lock held by another administrator, on
// SQL Server or on SQLite): the window stays on the record it shows, highlighted, and the
// commands that follow act on that record.
#include "support/FailingReads.h"
#include "support/Fixture.h"
#include "support/Gestures.h"
#include "support/DefaultRoute.h"

#include "documents/DocumentHubChildren.h"
#include "documents/FrmXZ文件类型及名称设置.h"
#include "documents/frmXZ文件默认流转路径设置.h"
#include "documents/frm印章设置.h"
#include "documents/frm文件紧急程度及处理时限设置.h"
#include "platform/program/Shell.h"

#include <QDir>
#include <QFile>

using namespace testsupport;

namespace {

class DocumentsFailedRead : public DbTest, public ::testing::WithParamInterface<Server> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        const QString app = tempPath("app");
        QDir().mkpath(app);
        SetAppPath(app);
        reads_ = std::make_unique<FailingReads>(GetParam(), dbPath());
        ASSERT_TRUE(reads_->open()) << msgs->last().toStdString();
    }
    void TearDown() override
    {
        DbTest::TearDown();
        SetAppPath(QString());
    }
    FailingReads& reads() { return *reads_; }
    // The busy message was shown, once.
    void expectBusy()
    {
        ASSERT_EQ(msgs->shown().size(), 1) << msgs->texts().join(" | ").toStdString();
        EXPECT_TRUE(msgs->last().contains(Db::BusyText())) << msgs->last().toStdString();
        msgs->clear();
    }
    static void clickRow(FlexGrid* grid, const QString& key)
    {
        const int r = GridRowOf(grid, 1, key);
        ASSERT_GT(r, 0) << key.toStdString();
        ClickCell(grid, r, 1);
    }
    // The highlighted row is the one whose first column holds key.
    static void expectHighlighted(FlexGrid* grid, const QString& key)
    {
        EXPECT_EQ(HighlightedRow(grid), GridRowOf(grid, 1, key)) << key.toStdString();
    }

private:
    std::unique_ptr<FailingReads> reads_;
};

}  // namespace

// 文件类型及名称设置: the types, the names of the type shown, a name's number rule and
// its attachment templates.
TEST_P(DocumentsFailedRead, DocumentTypesAndNamesStayOnTheRecordShown)
{
    auto* w = OpenForm<FrmXZ文件类型及名称设置>();
    w->activateWindow();
    clickRow(w->MSFlexGrid1, "01");
    clickRow(w->MSFlexGrid2, "XZ001");
    ASSERT_EQ(w->Text7->text(), "华庭通");

    // Another type whose names cannot be read: type 01 and its names stay.
    reads().start("WHERE     (文件类型 = ?)");
    clickRow(w->MSFlexGrid1, "02");
    expectBusy();
    reads().stop();
    expectHighlighted(w->MSFlexGrid1, "01");
    EXPECT_EQ(w->Text1->text(), "01");
    EXPECT_EQ(GridColumn(w->MSFlexGrid2, 1), QStringList({"XZ001", "XZ002", "XZ003"}));
    expectHighlighted(w->MSFlexGrid2, "XZ001");
    Type(w->Text2, "行政公文（改）");
    Click(w->Command2);
    EXPECT_EQ(scalar("select 类型名称 from XZ文件类型 where 类型编号 = '01'").toString(), "行政公文（改）");
    EXPECT_EQ(scalar("select 类型名称 from XZ文件类型 where 类型编号 = '02'").toString(), "合同文件类");

    // Another name whose number rule, or whose templates, cannot be read: XZ001 stays with
    // its own rule, and 保存 gives no name another's rule.
    clickRow(w->MSFlexGrid2, "XZ001");
    ASSERT_EQ(w->Text7->text(), "华庭通");
    for (const char* read : {" AND 编号=? ORDER BY UniqueID", "FROM XZ文件附件模板 WHERE 文件编号 = ?"}) {
        SCOPED_TRACE(read);
        reads().start(read);
        clickRow(w->MSFlexGrid2, "XZ002");
        expectBusy();
        reads().stop();
        expectHighlighted(w->MSFlexGrid2, "XZ001");
        EXPECT_EQ(w->Text3->text(), "XZ001");
        EXPECT_EQ(w->Text7->text(), "华庭通");
    }
    Click(w->Command5);
    EXPECT_EQ(scalar("select 文头 from 编码规则 where 编号 = 'XZ001'").toString(), "华庭通");
    EXPECT_EQ(scalar("select 文头 from 编码规则 where 编号 = 'XZ002'").toString(), "华庭公");
    EXPECT_EQ(scalar("select 流水号位数 from 编码规则 where 编号 = 'XZ002'").toInt(), 4);
}

// 印章设置: the register of seals and the boxes of the seal shown.
TEST_P(DocumentsFailedRead, SealsStayOnTheSealShown)
{
    auto* w = OpenForm<frm印章设置>();
    w->activateWindow();
    clickRow(w->MSFlexGrid1, "公司合同专用章");
    ASSERT_EQ(w->Text2->text(), "公司合同专用章");

    // The seal's own read, then its department's posts: either failing keeps the seal shown.
    for (const char* read : {"Where XZ印章设置.ID=?", "WHERE     (岗位信息new.职能部门代号 = ?)"}) {
        SCOPED_TRACE(read);
        reads().start(read);
        clickRow(w->MSFlexGrid1, "公司公章");
        expectBusy();
        reads().stop();
        expectHighlighted(w->MSFlexGrid1, "公司合同专用章");
        EXPECT_EQ(w->Text2->text(), "公司合同专用章");
    }
    // 终止使用 asks about the seal shown, and it is the one ended.
    msgs->answer(vb::vbYes);
    Click(w->Command7);
    ASSERT_EQ(msgs->texts(), QStringList({"是否要停止使用公司合同专用章这个印章？"}));
    Type(w->Text11, "旧章");
    Click(w->Command13);
    EXPECT_FALSE(scalar("select 作废日期 from XZ印章设置 where 名称 = '公司合同专用章'").isNull());
    EXPECT_TRUE(scalar("select 作废日期 from XZ印章设置 where 名称 = '公司公章'").isNull());
}

// 文件默认流转路径设置: its two flags show what is stored, or take no clicks; a flag that
// is not written goes back.
TEST_P(DocumentsFailedRead, RouteFlagsShowWhatIsStoredOrTakeNoClicks)
{
    exec("update XZ文件名称 set 修改路径 = 1, 部门主管审批 = 1 where 文件编号 = 'XZ001'");
    RouteWindowHandOver h;
    h.number = "XZ001";
    h.kindTag = "0";
    h.heading = "XZ001 会议通知  多级流转";
    h.stepButtons = true;
    reads().start("SELECT 修改路径, 部门主管审批 From XZ文件名称");
    DocumentHubChildren::OpenRouteWindow(nullptr, h);
    auto* w = static_cast<frmXZ文件默认流转路径设置*>(OpenInstance(frmXZ文件默认流转路径设置::ClassName()));
    ASSERT_NE(w, nullptr);
    expectBusy();
    reads().stop();
    // Unticked, as nothing was read: not a choice to click.
    EXPECT_FALSE(w->Check1->isEnabled());
    EXPECT_FALSE(w->Check3->isEnabled());
    EXPECT_EQ(scalar("select 修改路径 from XZ文件名称 where 文件编号 = 'XZ001'").toInt(), 1);
}

TEST_P(DocumentsFailedRead, ARouteFlagThatIsNotWrittenGoesBack)
{
    auto* w = OpenRouteOfXZ001();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Check1->isEnabled());
    const bool stored = w->Check1->isChecked();
    reads().failWrites("Set 修改路径");
    w->Check1->click();
    expectBusy();
    reads().stop();
    EXPECT_EQ(w->Check1->isChecked(), stored);
    EXPECT_EQ(scalar("select 修改路径 from XZ文件名称 where 文件编号 = 'XZ001'").toInt() != 0, stored);
}

INSTANTIATE_TEST_SUITE_P(Servers, DocumentsFailedRead, ::testing::Values(Server::SqlServer, Server::SQLite),
                         [](const auto& info) { return info.param == Server::SqlServer ? "SqlServer" : "SQLite"; });

// Saves that go through while the server times out the reads that follow them: what was
// stored is shown as stored, and the window leaves its add mode, so a second 保存 changes
// the record saved rather than adding it again.
using DocumentsReadBack = DocumentsFailedRead;

TEST_P(DocumentsReadBack, ADocumentTypeSavedButNotReadBackIsShownAsStored)
{
    auto* w = OpenForm<FrmXZ文件类型及名称设置>();
    w->activateWindow();
    clickRow(w->MSFlexGrid1, "01");
    ASSERT_GT(w->MSFlexGrid2->Rows(), 1);
    const int before = w->MSFlexGrid1->Rows();

    // The new type's own row cannot be read back: its line shows what was written.
    Click(w->Command1);
    Type(w->Text1, "Ｔ９");
    Type(w->Text2, "临时类");
    reads().start("From XZ文件类型 Where ID=?");
    Click(w->Command2);
    reads().stop();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    ASSERT_EQ(w->MSFlexGrid1->Rows(), before + 1);
    expectHighlighted(w->MSFlexGrid1, "T9");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(before, 2), "临时类");
    EXPECT_EQ(w->Command1->text(), "新增");

    // Another new type whose names cannot be read: it is shown, with no names of the type
    // shown before, and 保存 then changes it.
    Click(w->Command1);
    Type(w->Text1, "T8");
    Type(w->Text2, "备用类");
    reads().start("WHERE     (文件类型 = ?)");
    Click(w->Command2);
    expectBusy();
    reads().stop();
    expectHighlighted(w->MSFlexGrid1, "T8");
    EXPECT_EQ(w->Text1->text(), "T8");
    EXPECT_EQ(w->MSFlexGrid2->Rows(), 1);
    EXPECT_EQ(w->Command1->text(), "新增");
    Type(w->Text2, "备用类（改）");
    Click(w->Command2);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(count("XZ文件类型", "类型编号 = 'T8'"), 1);
    EXPECT_EQ(scalar("select 类型名称 from XZ文件类型 where 类型编号 = 'T8'").toString(), "备用类（改）");
}

TEST_P(DocumentsReadBack, ADocumentNameSavedButNotReadBackIsTheNameShown)
{
    auto* w = OpenForm<FrmXZ文件类型及名称设置>();
    w->activateWindow();
    clickRow(w->MSFlexGrid1, "01");
    Click(w->Command6);
    Type(w->Text3, "XZ009");
    Type(w->Text4, "临时通知");
    reads().start("FROM XZ文件附件模板 WHERE 文件编号 = ?");
    Click(w->Command5);
    expectBusy();
    reads().stop();
    EXPECT_EQ(count("XZ文件名称", "文件编号 = 'XZ009'"), 1);
    expectHighlighted(w->MSFlexGrid2, "XZ009");
    EXPECT_EQ(w->Text3->text(), "XZ009");
    EXPECT_EQ(w->Command6->text(), "新增");
    // 保存 again changes the name saved; no second one is tried.
    Type(w->Text4, "临时通知（改）");
    Click(w->Command5);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(count("XZ文件名称", "文件编号 = 'XZ009'"), 1);
    EXPECT_EQ(scalar("select 文件名称 from XZ文件名称 where 文件编号 = 'XZ009'").toString(), "临时通知（改）");
}

// An attachment template uploaded while it cannot be read back: its row shows what was
// stored, with the template's ID, so it can be chosen, replaced or deleted.
TEST_P(DocumentsReadBack, AnAttachmentUploadedButNotReadBackIsListedAsStored)
{
    auto* w = OpenForm<FrmXZ文件类型及名称设置>();
    w->activateWindow();
    clickRow(w->MSFlexGrid1, "01");
    clickRow(w->MSFlexGrid2, "XZ002");
    const int before = w->MSFlexGrid3->Rows();
    Click(w->Command11);
    ASSERT_EQ(w->Command11->text(), "取消新增");
    const QString path = tempPath("a.pdf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 first");
    f.close();
    Type(w->Text5, path);
    Type(w->Text6, "公告样张");
    w->Combo1->setEditText("pdf");
    reads().start("SELECT 模板标题, 模板文件类型 FROM XZ文件附件模板 WHERE ID = ?");
    Click(w->Command10);
    reads().stop();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    ASSERT_EQ(w->MSFlexGrid3->Rows(), before + 1);
    const Db::Row r = rows("select ID, 模板标题, 模板文件类型 from XZ文件附件模板 where 文件编号 = 'XZ002' order by ID desc").first();
    EXPECT_EQ(w->MSFlexGrid3->TextMatrix(before, 1), "XZ002");
    EXPECT_EQ(w->MSFlexGrid3->TextMatrix(before, 2), Db::Text(r, "模板标题"));
    EXPECT_EQ(w->MSFlexGrid3->TextMatrix(before, 3), Db::Text(r, "模板文件类型"));
    EXPECT_EQ(w->MSFlexGrid3->TextMatrix(before, 4), Db::Text(r, "ID"));
}

// A route step deleted: the list drops it and closes up after it, as a fresh read shows.
TEST_P(DocumentsReadBack, ADeletedRouteStepLeavesTheListWhenTheListCannotBeRead)
{
    auto* w = OpenRouteOfXZ001();
    ASSERT_NE(w, nullptr);
    FlexGrid* g = w->MSFlexGrid2;
    ASSERT_EQ(g->Rows(), 4);
    const auto lines = [&] {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, 0) + "|" + g->TextMatrix(r, 1) + "|" + g->TextMatrix(r, 2) + "|" + g->TextMatrix(r, 3) + "|" +
                       g->TextMatrix(r, 4) + "|" + g->TextMatrix(r, 5);
        return out;
    };
    ClickCell(g, 2, 1);
    msgs->answer(vb::vbYes);
    reads().start("ORDER BY 环节序号, XZ文件默认流转路径设置.ID");
    Click(w->Command8);
    reads().stop();
    EXPECT_EQ(msgs->shown().size(), 1) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(count("XZ文件默认流转路径设置", "文件编号 = 'XZ001'"), 2);
    const QStringList shown = lines();
    EXPECT_EQ(HighlightedRow(g), -1);
    EXPECT_EQ(w->Text1->text(), "");
    w->LoadRouteSteps();
    EXPECT_EQ(shown, lines());
}

// An urgency level added while the list cannot be read again: its row is a stored level,
// as a fresh read shows it, and the add is over, so 保存 never stores it twice.
TEST_P(DocumentsReadBack, AnUrgencyLevelAddedButNotReadBackIsNotAddedTwice)
{
    auto* w = OpenForm<frm文件紧急程度及处理时限设置>();
    FlexGrid* g = w->MSFlexGrid1;
    const int levels = count("XZ紧急程度");
    const auto lines = [&] {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, 0) + "|" + g->TextMatrix(r, 1) + "|" + g->TextMatrix(r, 2) + "|" + g->TextMatrix(r, 3) + "|" +
                       g->TextMatrix(r, g->Cols() - 1);
        return out;
    };
    Click(w->Command3);
    ASSERT_EQ(w->Command3->text(), "取消添加");
    Type(w->Text1, "急件");
    reads().start("From XZ紧急程度 Order By 序, ID");
    Click(w->Command4);
    reads().stop();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(count("XZ紧急程度"), levels + 1);
    EXPECT_EQ(w->Command3->text(), "添加");
    Click(w->Command4);
    EXPECT_EQ(count("XZ紧急程度"), levels + 1);
    const QStringList shown = lines();
    w->读取紧急程度设置();
    EXPECT_EQ(shown, lines());
}

INSTANTIATE_TEST_SUITE_P(Server, DocumentsReadBack, ::testing::Values(Server::SqlServer),
                         [](const auto&) { return "SqlServer"; });
