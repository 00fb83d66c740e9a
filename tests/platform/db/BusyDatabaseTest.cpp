#include "support/Fixture.h"

#include "platform/db/Db.h"
#include "platform/program/Shell.h"
#include "workflows/frm签报流程设置.h"

#include <QApplication>
#include <sqlite3.h>

using namespace testsupport;

namespace {
// Another program holding the database's write lock for as long as the test says.
class OtherWriter {
public:
    explicit OtherWriter(const QString& path)
    {
        sqlite3_open(path.toUtf8().constData(), &h_);
        locked_ = sqlite3_exec(h_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~OtherWriter()
    {
        sqlite3_exec(h_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(h_);
    }
    bool locked() const { return locked_; }

private:
    sqlite3* h_ = nullptr;
    bool locked_ = false;
};

class BusyDatabase : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        saved_ = Db::BusyTimeout();
        Db::SetBusyTimeout(200);
        SetBusyPointerObserver([this](bool shown) { pointer << shown; });
    }
    void TearDown() override
    {
        SetBusyPointerObserver({});
        Db::SetBusyTimeout(saved_);
        DbTest::TearDown();
    }
    QVector<bool> pointer;

private:
    int saved_ = 0;
};
}  // namespace

TEST_F(BusyDatabase, ALockedDatabaseIsReportedAsBusyAfterAShortWaitAndNothingIsWritten)
{
    EXPECT_EQ(Db::BusyTimeout(), 200);
    loadDemo();
    auto* w = OpenWindow<frm签报流程设置>();
    const int i = w->Combo1->findText("减免签报");
    w->Combo1->setCurrentIndex(i);
    emit w->Combo1->activated(i);
    const QModelIndex cell = w->MSFlexGrid1->model()->index(1, 1);
    QTest::mouseClick(w->MSFlexGrid1->viewport(), Qt::LeftButton, {}, w->MSFlexGrid1->visualRect(cell).center());
    ASSERT_EQ(w->Text1->text(), "QB001");
    ASSERT_EQ(w->List2->count(), 4);

    {
        OtherWriter other(dbPath());
        ASSERT_TRUE(other.locked());
        pointer.clear();
        msgs->answer(vb::vbYes);
        Click(w->Command9);  // deletes the flow and its steps
        ASSERT_EQ(msgs->shown().size(), 2);
        EXPECT_EQ(msgs->last(), QStringLiteral("错误号：5\r\n错误描述：") + Db::BusyText());
        EXPECT_EQ(Db::BusyText(), "数据库正忙，请稍后再试。");
        // The busy pointer showed while waiting and is gone again.
        ASSERT_FALSE(pointer.isEmpty());
        EXPECT_EQ(pointer.count(true), pointer.count(false));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Nothing half-written: the flow and every step are there, and the window still shows them.
    EXPECT_EQ(count("签报流程", "流程代号='QB001'"), 1);
    EXPECT_EQ(count("签报流程设置", "流程代号='QB001'"), 4);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 1), "QB001 管理处物业费减免");

    // Once the lock is gone the same command goes through.
    msgs->clear();
    msgs->answer(vb::vbYes);
    Click(w->Command9);
    EXPECT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(count("签报流程", "流程代号='QB001'"), 0);
    EXPECT_EQ(count("签报流程设置", "流程代号='QB001'"), 0);
}
