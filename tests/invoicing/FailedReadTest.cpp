// Choosing another record while its read fails (a lock held by another administrator, on
// SQL Server or on SQLite): the window stays on the record it shows, highlighted, and the
// commands that follow act on that record.
#include "support/FailingReads.h"
#include "support/Fixture.h"
#include "support/Gestures.h"

#include "app/WindowTable.h"
#include "invoicing/frm开票项目设置.h"
#include "invoicing/frm扫码支付接口设置.h"
#include "invoicing/frm票据类型设置.h"
#include "invoicing/frm管理处对应税控钥匙设置.h"

using namespace testsupport;

namespace {

class InvoicingFailedRead : public DbTest, public ::testing::WithParamInterface<Server> {
protected:
    // Rows written before the console's connection is opened through the server.
    void start(const QString& rows)
    {
        batch(rows);
        reads_ = std::make_unique<FailingReads>(GetParam(), dbPath());
        ASSERT_TRUE(reads_->open()) << msgs->last().toStdString();
    }
    template <class W>
    W* open(const char* command)
    {
        auto* w = dynamic_cast<W*>(FindWindowBinding(command)->open());
        QApplication::processEvents();
        w->activateWindow();
        return w;
    }
    FailingReads& reads() { return *reads_; }
    // The busy message was shown, once.
    void expectBusy()
    {
        ASSERT_EQ(msgs->shown().size(), 1) << msgs->texts().join(" | ").toStdString();
        EXPECT_TRUE(msgs->last().contains(Db::BusyText())) << msgs->last().toStdString();
        msgs->clear();
    }

private:
    std::unique_ptr<FailingReads> reads_;
};

QString CurrentText(QListWidget* list) { return list->currentItem() ? list->currentItem()->text() : QString(); }

}  // namespace

// 管理处对应税控钥匙设置: the office list and the boxes of its key.
TEST_P(InvoicingFailedRead, OfficeKeysStayOnTheOfficeShown)
{
    start("insert into 设置管理处 (GYD_DH, GYD_Name) values ('1', '一号园'), ('2', '二号园');"
          "insert into 开票管理处对应税控钥匙设置 (管理处代号, 管理处名称, 税控钥匙标识, 税控钥匙密码)"
          " values ('1', '一号园', 'K-1', 'pw1'), ('2', '二号园', 'K-2', 'pw2');");
    auto* w = open<frm管理处对应税控钥匙设置>("管理处对应税控钥匙设置");
    ASSERT_EQ(w->Text1[0]->text(), "1");

    reads().start("From 开票管理处对应税控钥匙设置 Where");
    const auto found = w->List1->findItems("2 二号园", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, w->List1->visualItemRect(found.first()).center());
    expectBusy();
    reads().stop();
    // The highlight is the office the boxes show.
    EXPECT_EQ(CurrentText(w->List1), "1 一号园");
    EXPECT_EQ(w->Text1[0]->text(), "1");
    EXPECT_EQ(w->Text1[2]->text(), "K-1");

    // 删除 names that office and clears its key, not the other's.
    Click(w->Command3);
    ASSERT_FALSE(msgs->shown().isEmpty());
    EXPECT_TRUE(msgs->shown().first().text.contains("【一号园】")) << msgs->shown().first().text.toStdString();
    EXPECT_TRUE(scalar("select 税控钥匙标识 from 开票管理处对应税控钥匙设置 where 管理处代号 = '1'").isNull());
    EXPECT_EQ(scalar("select 税控钥匙标识 from 开票管理处对应税控钥匙设置 where 管理处代号 = '2'").toString(), "K-2");
}

// 增票开票项目设置: the office chosen above the grid and the grid of its items.
TEST_P(InvoicingFailedRead, InvoicingItemsStayOnTheOfficeTheGridHolds)
{
    start("insert into 设置管理处 (GYD_DH, GYD_Name) values ('01', '翠湖苑'), ('02', '金桂园');"
          "insert into SetupSFXM (DH, XM) values ('1', '物业管理费');"
          "insert into 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率) values ('01', '1', '3040801', '物业服务', 6);");
    auto* w = open<frm开票项目设置>("增票开票项目设置");
    const auto choose = [w](const QString& code) {
        const int i = w->Combo1->findData(code);
        ASSERT_GE(i, 0);
        w->Combo1->setCurrentIndex(i);
        emit w->Combo1->activated(i);
    };
    choose("01");
    ASSERT_EQ(w->MSFlexGrid1->TextMatrix(1, 4), "3040801");

    reads().start("From 税控盘收费项目设置 Left Join");
    choose("02");
    expectBusy();
    reads().stop();
    // The office named is the one whose rows the grid holds.
    EXPECT_EQ(w->Combo1->currentData().toString(), "01");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 4), "3040801");

    // 保存 stores them for that office; the other office gets none of them.
    Click(w->Command1);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(count("税控盘收费项目设置", "管理处 = '02'"), 0);
    EXPECT_EQ(count("税控盘收费项目设置", "管理处 = '01'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, InvoicingFailedRead, ::testing::Values(Server::SqlServer, Server::SQLite),
                         [](const auto& info) { return info.param == Server::SqlServer ? "SqlServer" : "SQLite"; });

// 票据类型设置: a save whose row cannot be read back (only the server's reads fail) stands,
// is not told as failed, and its line shows what was stored, never the values before or a
// blank line.
using InvoicingReadBack = InvoicingFailedRead;

TEST_P(InvoicingReadBack, ABillTypeSavedButNotReadBackShowsWhatWasStored)
{
    start("insert into 票据类型 (票据类型代号, 票据类型, 定额, 面值, 份数, 最大额, 说明, 类别, 行数, 无票据编号) values"
          " ('A1', '甲', 0, 0, 50, 5000, null, '收据', 6, 1);");
    auto* w = open<frm票据类型设置>("票据类型设置");
    FlexGrid* g = w->MSFlexGrid1;
    ASSERT_EQ(g->Rows(), 2);
    const auto line = [&](int r) {
        QStringList out;
        for (int c = 1; c <= 10; ++c)
            out << g->TextMatrix(r, c);
        return out.join('|');
    };
    const QString readBack = "Select * from 票据类型 where ID = ?";

    Type(w->Text2, "甲（改）");
    Type(w->Text5, "800.50");
    reads().start(readBack);
    Click(w->Command2);
    reads().stop();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(scalar("select 最大额 from 票据类型 where 票据类型代号 = 'A1'").toDouble(), 800.5);
    EXPECT_EQ(line(1), "A1|甲（改）|否|0|50|800.5|收据||6|是");

    Click(w->Command1);
    Type(w->Text1, "Ｂ２");
    Type(w->Text2, "乙");
    Type(w->Text4, "100");
    reads().start(readBack);
    Click(w->Command2);
    reads().stop();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(line(2), "B2|乙|否|0|100|0|" + w->Combo1->currentText() + "||0|");
    EXPECT_EQ(g->TextMatrix(2, 11), scalar("select ID from 票据类型 where 票据类型代号 = 'B2'").toString());
    EXPECT_EQ(w->Command1->text(), "新增");
    EXPECT_EQ(count("票据类型"), 2);
}

// 扫码支付接口设置: an address stored but not read back stays in the box, its row held, so
// that emptying the box and pressing 设置 again deletes that row.
TEST_P(InvoicingReadBack, AnAddressStoredButNotReadBackIsHeld)
{
    start("");
    auto* w = open<frm扫码支付接口设置>("扫码支付接口设置");
    ASSERT_EQ(w->Text1->toPlainText(), "");
    w->Text1->setPlainText("https://pay.example.com/v2");
    reads().start("SELECT ID, 名称, 值");
    Click(w->Command1);
    reads().stop();
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(" | ").toStdString();
    EXPECT_EQ(scalar("select 值 from Quillon表 where 名称 = '扫码支付接口URL'").toString(), "https://pay.example.com/v2");
    EXPECT_EQ(w->Text1->toPlainText(), "https://pay.example.com/v2");

    w->Text1->clear();
    msgs->answer(vb::vbYes);
    Click(w->Command1);
    EXPECT_EQ(msgs->texts(), QStringList({"确认要删除扫码支付接口URL设置？"}));
    EXPECT_EQ(count("Quillon表", "名称 = '扫码支付接口URL'"), 0);
}

INSTANTIATE_TEST_SUITE_P(Server, InvoicingReadBack, ::testing::Values(Server::SqlServer),
                         [](const auto&) { return "SqlServer"; });
