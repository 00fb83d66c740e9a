// A chosen subject, item or class whose read fails (a lock time-out while another
// administrator writes): the window keeps the record it shows highlighted, so that a
// command acts on what the user sees.
#include "support/FailedRead.h"
#include "support/Gestures.h"

#include "accounting/frm会计科目设置.h"
#include "accounting/frm会计科目转换.h"
#include "accounting/frm押金项目设置.h"
#include "accounting/frm收费方式设置.h"
#include "accounting/frm收款年月性质对应科目设置.h"

using namespace testsupport;

namespace {
class AccountingFailedRead : public FailedReadTest {};
}  // namespace

TEST_F(AccountingFailedRead, SubjectsKeepTheSubjectShownAndDeleteAsksAboutIt)
{
    auto* w = OpenWindow<frm会计科目设置>();
    ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$1001"));
    ASSERT_EQ(w->Text1[0]->text(), "1001");
    failing("Left Join 科目类别 On 费用类别 = 类别", [&] { ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$6051")); });
    EXPECT_EQ(TreeView::Key(w->TreeView1->SelectedItem()), "$1001");
    EXPECT_EQ(w->TreeView1->selectedItems(), QList<QTreeWidgetItem*>({w->TreeView1->NodeByKey("$1001")}));
    EXPECT_EQ(w->Text1[0]->text(), "1001");
    EXPECT_EQ(w->Text1[1]->text(), "库存现金");
    msgs->answer(vb::vbNo);
    Click(w->comDel);
    EXPECT_EQ(msgs->texts(), QStringList({"是否要删除  科目代号为= 1001的信息？"}));
}

// The new deposit's code is drawn when its row is reached: if that read fails, the
// deposit shown before stays shown and highlighted.
TEST_F(AccountingFailedRead, DepositsKeepTheItemShownWhenTheNextCodeCannotBeRead)
{
    auto* w = OpenWindow<frm押金项目设置>();
    FlexGrid* g = w->Grid1;
    const int item = GridRowOf(g, 1, "12");
    ClickCell(g, item, 2);
    ASSERT_EQ(w->Text1[0]->text(), "12");
    failing("最大代号", [&] { ClickCell(g, g->Rows() - 1, 2); });
    EXPECT_EQ(HighlightOf(g), item);
    EXPECT_EQ(w->Text1[0]->text(), "12");
    EXPECT_EQ(w->Text1[1]->text(), "装修押金");
    EXPECT_TRUE(w->Command2->isEnabled());
}

TEST_F(AccountingFailedRead, YearNatureSubjectsKeepTheClassListed)
{
    auto* w = OpenWindow<frm收款年月性质对应科目设置>();
    const auto choose = [&](const QString& text) {
        const int i = w->Combo2->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        w->Combo2->setCurrentIndex(i);
        emit w->Combo2->activated(i);
    };
    choose("日常收费");
    const QStringList items = [&] {
        QStringList out;
        for (int i = 0; i < w->Combo1->count(); ++i)
            out << w->Combo1->itemText(i);
        return out;
    }();
    ASSERT_EQ(w->MSFlexGrid1->Rows(), 5);
    for (const char* read : {"Where 收费类别=?", "Or SetupSFXM.DH Is Null"}) {
        SCOPED_TRACE(read);
        failing(read, [&] { choose("停车收费"); });
        EXPECT_EQ(w->Combo2->currentText(), "日常收费");
        QStringList now;
        for (int i = 0; i < w->Combo1->count(); ++i)
            now << w->Combo1->itemText(i);
        EXPECT_EQ(now, items);
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 5);
    }
}

// Saves and deletes that went through while the list cannot be read again (only the
// server's reads fail): they are not told as failed, and the list shows what is stored.
TEST_F(AccountingFailedRead, ConversionsStoredButNotReadBackAreListedAsStored)
{
    auto* w = OpenWindow<frm会计科目转换>();
    const QStringList demo = {"01 物业管理费", "02 停车费", "03 有偿服务费", "10 代收水电费"};
    ASSERT_EQ(ListTexts(w->List1), demo);
    const auto pick = [&](int row) {
        QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, w->List1->visualItemRect(w->List1->item(row)).center());
    };
    const auto boxes = [&] { return w->Text1->text() + "|" + w->Text2->text() + "|" + w->Text3->text(); };
    const QString list = "order by len(发票科目代号)";

    Click(w->Command1);
    Type(w->Text1, "4");
    Type(w->Text2, "装修管理费");
    w->Text3->setText("600103 有偿服务收入");
    whileReadsFail(list, [&] { Click(w->Command2); });
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" / ").toStdString();
    EXPECT_EQ(count("票据科目转换", "发票科目代号 = '4'"), 1);
    EXPECT_EQ(ListTexts(w->List1), QStringList({"4 装修管理费"}) + demo);
    // Ready for the next entry, as after any add.
    EXPECT_EQ(w->Command1->text(), "取消");
    EXPECT_EQ(boxes(), "||");
    EXPECT_EQ(w->List1->currentRow(), -1);
    pick(0);
    EXPECT_EQ(boxes(), "4|装修管理费|600103 有偿服务收入");

    pick(2);
    ASSERT_EQ(boxes(), "02|停车费|600102 停车费收入");
    Type(w->Text2, "停车服务费");
    whileReadsFail(list, [&] { Click(w->Command2); });
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" / ").toStdString();
    EXPECT_EQ(scalar("select 发票科目名称 from 票据科目转换 where 发票科目代号 = '02'").toString(), "停车服务费");
    EXPECT_EQ(w->List1->item(2)->text(), "02 停车服务费");
    // The first entry is shown again, as after any change.
    EXPECT_EQ(w->List1->currentRow(), 0);
    EXPECT_EQ(boxes(), "4|装修管理费|600103 有偿服务收入");

    pick(3);
    ASSERT_EQ(boxes(), "03|有偿服务费|600103 有偿服务收入");
    msgs->answer(vb::vbYes);
    whileReadsFail(list, [&] { Click(w->Command3); });
    EXPECT_EQ(msgs->texts(), QStringList({"是否要删除  发票科目为= 03 有偿服务费的信息？", "删除成功!"}));
    EXPECT_EQ(ListTexts(w->List1), QStringList({"4 装修管理费", "01 物业管理费", "02 停车服务费", "10 代收水电费"}));
    EXPECT_EQ(w->List1->currentRow(), -1);
    EXPECT_EQ(boxes(), "||");
    msgs->clear();

    // An entry whose own read fails leaves the one shown highlighted.
    pick(1);
    failing("where ID=?", [&] { pick(3); });
    EXPECT_EQ(w->List1->currentRow(), 1);
    EXPECT_EQ(boxes(), "01|物业管理费|600101 物业管理费收入");
}

TEST_F(AccountingFailedRead, PaymentMethodsStoredButNotReadBackShowAsStored)
{
    auto* w = OpenWindow<frm收费方式设置>();
    FlexGrid* g = w->MSFlexGrid2;
    ASSERT_EQ(g->Rows(), 6);
    const auto line = [&](int r) {
        QStringList out;
        for (int c = 0; c < 6; ++c)
            out << g->TextMatrix(r, c);
        return out.join('|');
    };
    const QString subject = TreeView::NodeText(w->TreeView1->NodeByKey("$660301"));
    const QString list = "from 收款方式列表 order by ID";

    Click(w->Command1);
    Type(w->Text1[0], "预付卡");
    w->Check1->setChecked(true);
    Type(w->Text1[1], "1.5");
    w->Text1[2]->setText(subject);
    whileReadsFail(list, [&] { Click(w->Command2); });
    EXPECT_EQ(msgs->texts(), QStringList({"新增成功"}));
    msgs->clear();
    ASSERT_EQ(g->Rows(), 7);
    EXPECT_EQ(line(6), "6|预付卡|有|1.5|" + subject + "|");
    EXPECT_EQ(g->TextMatrix(6, 6), scalar("select ID from 收款方式列表 where 收款方式 = '预付卡'").toString());
    EXPECT_EQ(HighlightOf(g), 6);
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_TRUE(w->Text1[0]->isReadOnly());

    ClickCell(g, 1, 1);
    ASSERT_EQ(w->Text1[0]->text(), "现金");
    Type(w->Text1[3], "零钱");
    whileReadsFail(list, [&] { Click(w->Command2); });
    EXPECT_EQ(msgs->texts(), QStringList({"修改成功"}));
    msgs->clear();
    EXPECT_EQ(scalar("select 备注 from 收款方式列表 where 收款方式 = '现金'").toString(), "零钱");
    EXPECT_EQ(line(1), "1|现金||||零钱");

    msgs->answer(vb::vbYes);
    whileReadsFail(list, [&] { Click(w->Command3); });
    EXPECT_EQ(msgs->texts(), QStringList({"确定要删除现金", "删除成功!"}));
    EXPECT_EQ(count("收款方式列表", "收款方式 = '现金'"), 0);
    ASSERT_EQ(g->Rows(), 6);
    EXPECT_EQ(line(1), "1|支票||||");
    EXPECT_EQ(HighlightOf(g), 5);
    EXPECT_EQ(w->Text1[0]->text(), "预付卡");
}

// A deleted subject leaves the boxes even when the first subject cannot be read after it,
// and the tax subjects offered never hold it.
TEST_F(AccountingFailedRead, ADeletedSubjectIsShownNoMoreWhenTheNextCannotBeRead)
{
    exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES ('1009', '待删科目')");
    auto* w = OpenWindow<frm会计科目设置>();
    ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$1009"));
    ASSERT_EQ(w->Text1[0]->text(), "1009");
    ASSERT_TRUE(w->TreeView2->HasKey("$1009"));
    msgs->answer(vb::vbYes);
    whileReadsFail("科目代号, 科目名称, 上级科目代号", [&] { Click(w->comDel); });
    EXPECT_EQ(msgs->texts(), QStringList({"是否要删除  科目代号为= 1009的信息？", "删除成功!"}));
    msgs->clear();
    EXPECT_EQ(count("财务科目", "科目代号 = '1009'"), 0);
    EXPECT_FALSE(w->TreeView1->HasKey("$1009"));
    EXPECT_EQ(w->Text1[0]->text() + w->Text1[1]->text(), "");
    EXPECT_TRUE(w->TreeView1->selectedItems().isEmpty());
    EXPECT_FALSE(w->comDel->isEnabled());
    EXPECT_FALSE(w->TreeView2->HasKey("$1009"));

    ClickNode(w->TreeView1, w->TreeView1->NodeByKey("$1001"));
    Click(w->Command6);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" / ").toStdString();
    EXPECT_TRUE(w->TreeView2->HasKey("$1001"));
    EXPECT_FALSE(w->TreeView2->HasKey("$1009"));
}

// A deposit saved while the next code cannot be read: the saved deposit stays shown and
// highlighted, the save is not told as failed, and the next save writes that deposit again,
// never over its line.
TEST_F(AccountingFailedRead, ADepositSavedWhileTheNextCodeCannotBeReadStaysShown)
{
    auto* w = OpenWindow<frm押金项目设置>();
    FlexGrid* g = w->Grid1;
    const int item = GridRowOf(g, 1, "12");
    const int rows = g->Rows();
    ClickCell(g, item, 2);
    Type(w->Text1[1], "装修押金（改）");
    whileReadsFail("最大代号", [&] { Click(w->Command1); });
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" / ").toStdString();
    EXPECT_EQ(scalar("select XM from SetupSFXM where DH = '12'").toString(), "装修押金（改）");
    EXPECT_EQ(HighlightOf(g), item);
    EXPECT_EQ(w->Text1[0]->text(), "12");
    EXPECT_EQ(w->Text1[1]->text(), "装修押金（改）");
    EXPECT_TRUE(w->Command2->isEnabled());

    Type(w->Text1[1], "装修押金");
    Click(w->Command1);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" / ").toStdString();
    EXPECT_EQ(scalar("select XM from SetupSFXM where DH = '12'").toString(), "装修押金");
    EXPECT_EQ(g->Rows(), rows);
    EXPECT_EQ(g->TextMatrix(item, 1), "12");
    EXPECT_EQ(g->TextMatrix(item, 2), "装修押金");
}
