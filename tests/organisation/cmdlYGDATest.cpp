/*
 * Checks the employee-archive command object against the demo database. Each test builds a
 * cmdlYGDA, acts on the staff number put in ArchiveEmployeeCode, and reads the tables back through
 * values, rows, scalar and count. A planted row with an empty staff number must survive every
 * operation. The messages gathered in msgs show which calls refused or failed.
 */
#include "support/Fixture.h"

#include "organisation/cmdlYGDA.h"

#include <QBuffer>
#include <QDate>

using namespace testsupport;

namespace {
class EmployeeArchive : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        // A row with an empty staff number, which no operation may touch.
        exec("insert into 工作经历new (工号, 工作时间) values ('', '别人的')");
        // Every archive operation in these tests uses this staff number; TearDown clears it so a
        // test that empties it cannot leak into the next.
        ArchiveEmployeeCode = "1004";
    }
    void TearDown() override
    {
        ArchiveEmployeeCode.clear();
        DbTest::TearDown();
    }
    // Reads the named columns of the first matching row as text, in the order given; returns an
    // empty list when no row matches, so a list of blanks means a blanked row rather than a
    // missing one.
    QStringList values(const QString& table, const QStringList& columns, const QString& staff = "1004")
    {
        QStringList out;
        const auto r = rows("select " + columns.join(",") + " from " + table + " where 工号 = ?", {staff});
        if (r.isEmpty())
            return out;
        for (const QString& c : columns)
            out << Db::Text(r.first(), c);
        return out;
    }
    // The work-history columns in the order InsertGZJL takes its five arguments.
    static const QStringList& work()
    {
        static const QStringList c{"工作时间", "公司名称", "职位描述", "离职原因", "证明人"};
        return c;
    }
};
}  // namespace

TEST_F(EmployeeArchive, HistoryOperationsMapTheirArgumentsAndStampTheRow)
{
    cmdlYGDA archive;
    // Backdating every stamp first means the date check below passes only if the insert wrote
    // today's date.
    exec("update 工作经历new set Updatedate = '2000-01-01 00:00:00'");
    archive.InsertGZJL("a", "b", "c", "d", "e");
    // The second argument is the company, the third the position.
    EXPECT_EQ(values("工作经历new", work()), (QStringList{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(Db::ToDateTime(scalar("select Updatedate from 工作经历new where 工号='1004'")).date(), QDate::currentDate());

    archive.InsertSHGX("a", "b", "c", "d", "e", "f");
    EXPECT_EQ(values("社会关系new", {"姓名", "关系", "职业", "联系电话", "工作单位", "家庭地址"}),
              (QStringList{"a", "b", "c", "d", "e", "f"}));
    archive.InsertJYJL("2001", "学校", "专业", "硕士");
    EXPECT_EQ(values("教育经历new", {"学习时间", "毕业学校", "专业", "学历"}), (QStringList{"2001", "学校", "专业", "硕士"}));

    // Blanking keeps the row with empty texts, not Null.
    archive.DeleteGZJL();
    archive.DeleteSHGX();
    archive.DeleteJYJL();
    EXPECT_EQ(values("工作经历new", work()), (QStringList{"", "", "", "", ""}));
    // The values list above cannot tell an empty text from Null; this count checks the blanked
    // field still holds an empty text.
    EXPECT_EQ(count("工作经历new", "工号='1004' and 证明人 is not null"), 1);
    EXPECT_EQ(values("社会关系new", {"姓名", "联系电话"}), (QStringList{"", ""}));
    EXPECT_EQ(values("教育经历new", {"学历"}), QStringList{""});
    // Quotes are plain characters.
    archive.InsertGZJL("x'y", "b", "c", "d", "e");
    EXPECT_EQ(values("工作经历new", {"工作时间"}), QStringList{"x'y"});
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    // The planted row with the empty staff number is unchanged after all the inserts and blanks.
    EXPECT_EQ(values("工作经历new", {"工作时间"}, ""), QStringList{"别人的"});
}

TEST_F(EmployeeArchive, HistoryOperationsRefuseAnEmptyEmployee)
{
    cmdlYGDA archive;
    ArchiveEmployeeCode.clear();
    archive.InsertGZJL("a", "b", "c", "d", "e");
    archive.DeleteSHGX();
    // Each refused call shows exactly one information message and writes nothing.
    ASSERT_EQ(msgs->shown().size(), 2);
    EXPECT_EQ(msgs->shown().first().icon(), vb::vbInformation);
    EXPECT_EQ(values("工作经历new", {"工作时间"}, ""), QStringList{"别人的"});
    EXPECT_EQ(values("工作经历new", {"工作时间"}), QStringList{"2010-2016"});
}

TEST_F(EmployeeArchive, EditListRowsAndEmployees)
{
    cmdlYGDA archive;
    archive.InsertBJLBXX("甲", "1");
    const int id = scalar("select ID from 编辑列表信息").toInt();
    archive.UpdateBJLBXX(qint16(id), "乙", "2");
    EXPECT_EQ(scalar("select NewAdd_Text || Index_Text from 编辑列表信息").toString(), "乙2");
    // An ID with no row changes and deletes nothing and shows no message.
    archive.UpdateBJLBXX(999, "丙", "3");
    archive.DeleteBJLBXX(999);
    EXPECT_EQ(count("编辑列表信息"), 1);
    archive.DeleteBJLBXX(qint16(id));
    EXPECT_EQ(count("编辑列表信息"), 0);
    EXPECT_TRUE(msgs->shown().isEmpty());

    exec("insert into 员工档案 (工号, 姓名) values ('9', '九'), ('10', '十')");
    const auto all = archive.GetGYDAInfo(0);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(Db::Text(all->at(0), "工号"), "9");
    EXPECT_EQ(Db::Text(all->at(1), "工号"), "10");
    EXPECT_EQ(archive.GetGYDAInfo(-1)->size(), all->size());
    // Argument 4 selects a single employee, where 0 and -1 return the same full list.
    const auto one = archive.GetGYDAInfo(4);
    ASSERT_EQ(one->size(), 1);
    EXPECT_EQ(Db::Text(one->at(0), "姓名"), "赵敏");

    // With the table renamed the query fails: the result is an empty optional and no message is
    // shown.
    exec("alter table 员工档案 rename to 员工档案_away");
    EXPECT_FALSE(archive.GetGYDAInfo(0).has_value());
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(EmployeeArchive, APhotoIsReplacedWholeOrNotAtAll)
{
    cmdlYGDA archive;
    // An existing photo for 1004, so the insert has to replace it rather than add a second row.
    exec("insert into 员工照片 (工号, 照片) values ('1004', x'00')");
    QByteArray picture("\x89PNG\r\n\x1a\n", 8);
    picture.append(QByteArray(5000, '\xab'));
    QBuffer stream(&picture);
    stream.open(QIODevice::ReadOnly);
    // Each insert is handed the stream from its start, here and again before the refused insert.
    stream.seek(0);
    archive.InsertYGZP("1004", &stream);
    auto photos = archive.GetGYZPInfo("1004");
    ASSERT_TRUE(photos.has_value());
    ASSERT_EQ(photos->size(), 1);
    EXPECT_EQ(photos->at(0).value("照片").toByteArray(), picture);
    EXPECT_EQ(archive.GetGYZPInfo("")->size(), 1);

    // A refused insert keeps the old photo.
    exec("create trigger refuse before insert on 员工照片 begin select raise(abort, '拒绝'); end");
    stream.seek(0);
    archive.InsertYGZP("1004", &stream);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().contains("拒绝")) << msgs->last().toStdString();
    EXPECT_EQ(archive.GetGYZPInfo("1004")->at(0).value("照片").toByteArray(), picture);

    archive.DeleteYGZP("1004");
    EXPECT_EQ(count("员工照片"), 0);
}
