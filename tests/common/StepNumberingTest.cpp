#include "support/Fixture.h"

#include "common/StepNumbering.h"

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
    steps.DeleteAndSetNumbers(1, {{3, 1}, {2, 2}});
    EXPECT_EQ(numbers(), QStringList({"2=2", "3=1", "4=3"}));

    // The second write fails: the delete and the first write are undone.
    exec("create trigger stop before update on 环节 when new.ID = 2 begin select raise(abort, 'locked'); end");
    EXPECT_THROW(steps.DeleteAndSetNumbers(4, {{3, 7}, {2, 8}}), Db::Error);
    EXPECT_EQ(numbers(), QStringList({"2=2", "3=1", "4=3"}));
    EXPECT_THROW(steps.SetNumbers({{3, 5}, {2, 6}}), Db::Error);
    EXPECT_EQ(numbers(), QStringList({"2=2", "3=1", "4=3"}));
}
