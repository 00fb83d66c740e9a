#include "support/Fixture.h"

#include "common/StepNumbering.h"
#include "support/OtherAdmin.h"

using namespace testsupport;

namespace {
class Steps : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("create table 环节 (ID integer primary key, 路径 text, 序号 integer)");
        exec("insert into 环节 values (1, 'A', 1), (2, 'A', 5), (3, 'A', 9), (4, 'B', 3)");
    }
    QStringList numbers() 
    {
        QStringList out;
        for (const Db::Row& r : rows("select ID, 序号 from 环节 order by ID"))
            out << r.value(0).toString() + "=" + r.value(1).toString();
        return out;
    }
    StepNumbering steps{"环节", "序号"};
};
}  // namespace

TEST_F(Steps, NextNumberFollowsTheHighestStoredNumberOfTheOwner)
{
    EXPECT_EQ(steps.NextNumber("路径 = ?", {"A"}), 10);
    EXPECT_EQ(steps.NextNumber("路径 = ?", {"B"}), 4);
    EXPECT_EQ(steps.NextNumber("路径 = ?", {"C"}), 1);
}

TEST_F(Steps, AMoveAndADeleteWriteAllTheirNumbersOrNone)
{
    steps.SetNumbers({{3, 2}, {2, 3}});
    EXPECT_EQ(numbers(), QStringList({"1=1", "2=3", "3=2", "4=3"}));
    // A step gone: none of the numbers is written.
    EXPECT_EQ(steps.SetNumbers({{3, 7}, {99, 8}}), 0);
    EXPECT_EQ(numbers(), QStringList({"1=1", "2=3", "3=2", "4=3"}));

    // The second write fails: the first is undone.
    exec("create trigger stop before update on 环节 when new.ID = 2 begin select raise(abort, 'locked'); end");
    EXPECT_THROW(steps.SetNumbers({{3, 5}, {2, 6}}), Db::Error);
    EXPECT_THROW(steps.DeleteAndCloseGap(1, "路径 = ?", {"A"}), Db::Error);
    EXPECT_EQ(numbers(), QStringList({"1=1", "2=3", "3=2", "4=3"}));
}

TEST_F(Steps, ChangesWorkFromTheStoredNumbersNotTheListShown)
{
    OtherAdmin other(dbPath());
    // The list showed 1, 5, 9; another console moved step 2 to 6 meanwhile.
    other.exec("update 环节 set 序号 = 6 where ID = 2");
    EXPECT_EQ(steps.Swap(2, 5, 3, 9), StepNumbering::Change::Moved);
    other.exec("delete from 环节 where ID = 3");
    EXPECT_EQ(steps.Swap(2, 6, 3, 9), StepNumbering::Change::Gone);
    EXPECT_EQ(numbers(), QStringList({"1=1", "2=6", "4=3"}));
    EXPECT_EQ(steps.Swap(1, 1, 2, 6), StepNumbering::Change::Done);
    EXPECT_EQ(numbers(), QStringList({"1=6", "2=1", "4=3"}));

    // The gap closes from the stored number: only the later steps of the owner move.
    other.exec("insert into 环节 values (5, 'A', 7), (6, 'A', 2)");
    EXPECT_EQ(steps.DeleteAndCloseGap(6, "路径 = ?", {"A"}), 1);
    EXPECT_EQ(numbers(), QStringList({"1=5", "2=1", "4=3", "5=6"}));
    EXPECT_EQ(steps.DeleteAndCloseGap(6, "路径 = ?", {"A"}), 0);
    EXPECT_EQ(numbers(), QStringList({"1=5", "2=1", "4=3", "5=6"}));
}

TEST_F(Steps, RenumberingFollowsTheStoredOrderInOneStatement)
{
    exec("insert into 环节 values (5, 'A', 5), (6, 'A', null), (7, 'B', 1)");
    int statements = 0;
    Db::SetStatementHook([&](const QString&) { ++statements; });
    EXPECT_EQ(steps.DeleteAndRenumber(1, "路径 = ?", {"A"}), 1);
    Db::SetStatementHook({});
    // Without a number first, ties by ID; the other path keeps its numbers.
    EXPECT_EQ(numbers(), QStringList({"2=2", "3=4", "4=3", "5=3", "6=1", "7=1"}));
    EXPECT_EQ(statements, 2);
}

TEST_F(Steps, AWriteTransactionWaitsForTheLockFromItsStart)
{
    Db::SetBusyTimeout(100);
    OtherAdmin other(dbPath());
    other.lock();
    try {
        Db::Transaction t;
        ADD_FAILURE() << "began while another console held the write lock";
    } catch (const Db::Error& e) {
        EXPECT_EQ(e.description(), Db::BusyText());
    }
    other.unlock();
    Db::Transaction t;
    EXPECT_EQ(Db::Exec("update 环节 set 序号 = 2 where ID = 1"), 1);
    t.commit();
    Db::SetBusyTimeout(3000);
}

TEST_F(Steps, AStepIsNeverWrittenWithoutAPlaceAndOneWithoutAPlaceMovesNoneWhenDeleted)
{
    // A new step goes after the stored ones; a stored one keeps its number, one that holds
    // no place (0, or none) draws the next; a gone one draws the next too (its write finds nothing).
    exec("insert into 环节 values (5, 'A', 0), (6, 'A', null)");
    struct Case {
        qint64 id;
        qint64 number;
    };
    for (const Case& c : {Case{0, 10}, Case{2, 5}, Case{5, 10}, Case{6, 10}, Case{99, 10}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(steps.NumberToStore(c.id, "路径 = ?", {"A"}), c.number);
    }
    EXPECT_EQ(steps.NumberToStore(0, "路径 = ?", {"C"}), 1);

    // Deleting a step without a place leaves the others their numbers, and so their order.
    EXPECT_EQ(steps.DeleteAndCloseGap(5, "路径 = ?", {"A"}), 1);
    EXPECT_EQ(steps.DeleteAndCloseGap(6, "路径 = ?", {"A"}), 1);
    EXPECT_EQ(numbers(), QStringList({"1=1", "2=5", "3=9", "4=3"}));
    // The first step's delete closes the gap behind it.
    EXPECT_EQ(steps.DeleteAndCloseGap(1, "路径 = ?", {"A"}), 1);
    EXPECT_EQ(numbers(), QStringList({"2=4", "3=8", "4=3"}));
}
