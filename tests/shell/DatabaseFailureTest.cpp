#include "support/Fixture.h"

#include "accounting/frm押金项目设置.h"
#include "accounting/frm收费项目设置.h"
#include "budget/frm预算调整科目类别设置.h"
#include "app/WindowTable.h"
#include "platform/program/Application.h"
#include "support/FailingReads.h"

#include <QFile>
#include <QLineEdit>

using namespace testsupport;

namespace {

// A read-only database and a full one, as the driver reports them: every window's
// own wording tells in plain Chinese what happened and what to do, the driver's text after.
class DatabaseFailure : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
    void TearDown() override
    {
        batch("PRAGMA query_only = OFF; PRAGMA max_page_count = 1073741823;");
        DbTest::TearDown();
    }
    void readOnly() { batch("PRAGMA query_only = ON"); }
    // The table's pages are filled and the file may not grow: the next row of it does not fit.
    void full(const QString& insertOne)
    {
        const int pages = scalar("PRAGMA page_count").toInt();
        batch(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        try {
            for (int i = 0; i < 100000; ++i)
                exec(insertOne, {QStringLiteral("填充%1").arg(i)});
        } catch (const AppError& e) {
            ASSERT_EQ(e.cause(), ErrorCause::DiskFull) << e.description().toStdString();
        }
    }
    static inline const QString kReadOnly =
        "数据库是只读的，修改没有保存。请检查数据库文件及其所在文件夹是否允许写入（或请管理员取消数据库的只读设置），然后再试。";
    static inline const QString kGone = "找不到或无法打开数据库文件，操作没有完成。请检查数据库文件是否还在原处，然后再试。";
    static inline const QString kFull = "磁盘空间已满（或数据库已达到容量上限），修改没有保存。请清理磁盘空间或联系管理员，然后再试。";
};

TEST_F(DatabaseFailure, ChargeItemSaveSaysTheDatabaseIsReadOnlyFullOrGone)
{
    auto* w = OpenWindow<frm收费项目设置>();
    struct Case {
        const char* name;
        std::function<void()> fail;
        QString text;
    };
    const Case cases[] = {
        {"read-only", [&] { readOnly(); }, "8 Command1_Click\r\n" + kReadOnly + "\r\nattempt to write a readonly database"},
        {"full", [&] { full("insert into SetupSFXM (DH, XM) values (?, '填充')"); }, "13 Command1_Click\r\n" + kFull + "\r\ndatabase or disk is full"},
        // Last: the file is deleted under the open connection.
        {"file gone", [&] { QFile::remove(dbPath()); }, "1032 Command1_Click\r\n" + kGone + "\r\nattempt to write a readonly database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fail();
        msgs->clear();
        Type(w->Text1[0], "20");
        Type(w->Text1[1], "电梯费");
        Type(w->Text2, "600101 物业管理费收入");
        Type(w->Text3, "电梯");
        Click(w->Command1);
        EXPECT_EQ(msgs->texts(), QStringList({c.text}));
        batch("PRAGMA query_only = OFF; PRAGMA max_page_count = 1073741823;");
        if (QFile::exists(dbPath()))
            EXPECT_EQ(count("SetupSFXM", "DH = '20'"), 0);
    }
}

// The typed subject is checked against the chart before the save: a read refused there
// is told by the window, as the save's own failure is, and nothing leaves the handler.
TEST_F(DatabaseFailure, ChargeAndDepositItemSubjectCheckFailingIsToldByTheWindow)
{
    for (ChargeItemWindow* w : std::initializer_list<ChargeItemWindow*>{OpenWindow<frm收费项目设置>(), OpenWindow<frm押金项目设置>()}) {
        SCOPED_TRACE(w->objectName().toStdString());
        Type(w->Text1[0], "21");
        Type(w->Text1[1], "临时押金");
        Type(w->Text2, "224101");
        Type(w->Text3, "临时押金");
        const int escaped = Application::EscapedErrors();
        msgs->clear();
        {
            FailingReads locked(Server::SQLite, dbPath());
            ASSERT_TRUE(locked.open());
            locked.start(QString());
            Click(w->Command1);
        }
        EXPECT_EQ(Application::EscapedErrors(), escaped);
        ASSERT_EQ(msgs->shown().size(), 1) << msgs->texts().join(" / ").toStdString();
        EXPECT_TRUE(msgs->last().contains(Db::BusyText())) << msgs->last().toStdString();
        EXPECT_EQ(count("SetupSFXM", "DH = '21'"), 0);
    }
}

TEST_F(DatabaseFailure, BudgetCategorySaveGivesTheAdviceBeforeTheDriversText)
{
    auto* w = new frm预算调整科目类别设置;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    readOnly();
    Click(w->Command1);
    Type(w->Text1[0], "其他类");
    Click(w->Command2);
    EXPECT_EQ(msgs->texts(), QStringList({kReadOnly + "\r\nattempt to write a readonly database"}));
    w->close();
}

}  // namespace
