/*
 * Tests the budget-system data class cmdlYSTX against a database seeded with two department
 * categories, two departments, two posts and two budget systems, one of them terminated. Each test
 * calls the class's write, existence-check, lookup, formula, step-swap, read and combo-box
 * methods, then reads the tables back directly and checks what the message recorder msgs says the
 * user was shown. Writes are expected to stamp their rows, store empty texts as null and report a
 * failure in a box while returning 0. Checks and lookups return an empty optional exactly when
 * their query fails.
 */
#include "support/Fixture.h"

#include "budget/cmdlYSTX.h"

#include <QComboBox>
#include <QDate>
#include <QRegularExpression>

using namespace testsupport;

namespace {

class BudgetDataTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // System 1 is in force for category 01 and system 2 ended on 2023-12-31 for category 03;
        // the later tests rely on these two IDs and on a starting count of two systems.
        batch("INSERT INTO 职能部门类别 (ID, 部门类别代号, 部门类别名称) VALUES (1, '01', '公司本部'), (2, '03', '管理处');"
              "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('3', '财务部'), ('7', '翠湖苑管理处');"
              "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号) VALUES ('31', '财务部经理', '3'), ('71', '管理处主任', '7');"
              "INSERT INTO 预算体系索引 (ID, 体系编号, 体系名称, 部门类别代号, 终止日期) VALUES "
              " (1, 'YS01', '本部预算', '01', NULL), (2, 'YS02', '旧预算', '03', '2023-12-31 00:00:00');");
    }
    // Both helpers read the first column of the first row of a scalar query.
    QString text(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).toString(); }
    bool isNull(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).isNull(); }
    static bool stampText(const QString& s)
    {
        // Stamps are written with slashes and seconds, unlike the dates, which are stored as
        // yyyy-MM-dd 00:00:00.
        return QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}$")).match(s).hasMatch();
    }
    // Midnight of the current day, in the form that the stop and step inserts are expected to
    // write.
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + " 00:00:00"; }
    cmdlYSTX c;
};

}  // namespace

TEST_F(BudgetDataTest, InsertsAndChangesStampTheirRowsAndStoreEmptyTextsAsNull)
{
    // The empty texts for 预算控制, 备注 and 平行审批 must become null, and the unpadded date "2024-3-5"
    // must be stored padded as 2024-03-05 00:00:00.
    const qint64 id = c.InsertYSTXInfo("YS09", "新体系", "01", "预算主表", "", "2024-3-5", "", "新预");
    // The seeded systems hold IDs 1 and 2, so a new row's ID must exceed 2.
    ASSERT_GT(id, 2);
    auto r = rows("SELECT * FROM 预算体系索引 WHERE ID = ?", {id}).first();
    EXPECT_EQ(Db::Text(r, "体系编号"), "YS09");
    EXPECT_EQ(Db::Text(r, "预算计划字"), "新预");
    EXPECT_TRUE(Db::IsNull(r, "预算控制"));
    EXPECT_TRUE(Db::IsNull(r, "备注"));
    EXPECT_TRUE(Db::IsNull(r, "平行审批"));
    EXPECT_EQ(Db::Text(r, "起始日期"), "2024-03-05 00:00:00");
    EXPECT_TRUE(stampText(Db::Text(r, "updatedate"))) << Db::Text(r, "updatedate").toStdString();
    EXPECT_EQ(Db::Text(r, "CzyDH"), "1001");

    // An empty start date keeps the stored one; a change of every other field is written.
    exec("UPDATE 预算体系索引 SET updatedate = NULL, CzyDH = NULL WHERE ID = ?", {id});
    // The stamps were cleared just before this call, so the expected 1001 below shows that the
    // update writes CzyDH again.
    EXPECT_TRUE(c.UpdateYSTXInfo(id, "YS09", "改名", "03", "预算附表", "年度控制", "", "备", ""));
    r = rows("SELECT * FROM 预算体系索引 WHERE ID = ?", {id}).first();
    EXPECT_EQ(Db::Text(r, "体系名称"), "改名");
    EXPECT_EQ(Db::Text(r, "起始日期"), "2024-03-05 00:00:00");
    EXPECT_TRUE(Db::IsNull(r, "预算计划字"));
    EXPECT_EQ(Db::Text(r, "CzyDH"), "1001");

    EXPECT_TRUE(c.StopYSTX(id));
    EXPECT_EQ(text("SELECT 终止日期 FROM 预算体系索引 WHERE ID = ?", {id}), today());

    // The non-empty data code and name are stored as given, while the empty 月度预算输入方式 and 序 must
    // come back null.
    const qint64 subject = c.InsertYSJHTXInfo(id, 1, "5501", "管理费用", "支出(报销)管理", "02", "财务系统", "", "2024-01-01", "");
    ASSERT_GT(subject, 0);
    r = rows("SELECT * FROM 预算体系明细表 WHERE ID = ?", {subject}).first();
    EXPECT_EQ(Db::Int(r, "体系ID"), id);
    EXPECT_EQ(Db::Int(r, "是否有公式"), 1);
    EXPECT_EQ(Db::Text(r, "对应数据代号"), "02");
    EXPECT_EQ(Db::Text(r, "对应数据名称"), "财务系统");
    EXPECT_TRUE(Db::IsNull(r, "月度预算输入方式"));
    EXPECT_TRUE(Db::IsNull(r, "序"));
    EXPECT_TRUE(c.StopYSJHTX(subject));
    EXPECT_FALSE(isNull("SELECT 终止日期 FROM 预算体系明细表 WHERE ID = ?", {subject}));

    const qint64 step = c.InsertYSSH(id, "1", "3", "31", "");
    ASSERT_GT(step, 0);
    EXPECT_EQ(text("SELECT 起始日期 FROM 预算审核路径设置 WHERE ID = ?", {step}), today());
    EXPECT_TRUE(c.UpdateYSSH(step, "2", "7", "71", "改"));
    // The four columns are read joined in one value, in the order department/post/step
    // number/remark.
    EXPECT_EQ(text("SELECT 部门编号 || '/' || 岗位编号 || '/' || 环节序号 || '/' || 备注 FROM 预算审核路径设置 WHERE ID = ?", {step}),
              "7/71/2/改");

    // An ID that matches no row writes nothing and says nothing: the caller hears it changed no row.
    EXPECT_EQ(c.UpdateYSTXInfo(999, "X", "Y", "01", "", "", "", "", ""), 0);
    // Each of these calls hits zero rows and returns 0 without showing any box.
    EXPECT_EQ(c.StopYSJHTX(999), 0);
    EXPECT_EQ(c.DeleteYSTX(999), 0);
    EXPECT_EQ(count("预算体系索引", "体系编号 = 'X'"), 0);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

TEST_F(BudgetDataTest, AFailedWriteReportsItsTextAndGivesNoId)
{
    // A start date that reads as no date.
    EXPECT_EQ(c.InsertYSTXInfo("YS09", "新体系", "01", "", "", "2024-13-01", "", ""), 0);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->shown()[0].title, "系统提示");
    EXPECT_EQ(msgs->shown()[0].icon(), int(vb::vbInformation));
    EXPECT_EQ(count("预算体系索引"), 2);

    // Dropping the table forces an SQL error, and the error text that is shown names the missing
    // table.
    exec("DROP TABLE 预算体系明细表");
    EXPECT_EQ(c.InsertYSJHTXInfo(1, 0, "1", "x", "", "", "", "", "2024-01-01", ""), 0);
    EXPECT_EQ(msgs->shown().size(), 2);
    EXPECT_TRUE(msgs->last().contains("预算体系明细表")) << msgs->last().toStdString();
}

TEST_F(BudgetDataTest, ExistenceTestsLeaveTheGivenRowOutCountTerminatedRowsAndReportErrors)
{
    // Every got is computed when the array is built, so all of the calls run before any check and
    // before the table is dropped.
    struct Case {
        const char* what;
        std::optional<bool> got;
        bool expected;
    };
    exec("INSERT INTO 预算审核路径设置 (ID, 体系ID, 环节序号, 部门编号, 岗位编号) VALUES (40000, 2, 3, '3', '31')");
    // The second argument is the ID of a row to leave out, and 0 leaves out none. Case is ignored
    // and terminated systems still count, so YS02 is reported as taken.
    const Case cases[] = {
        {"code of another system", c.IsExistByTYBH("YS01", 2), true},
        {"own code", c.IsExistByTYBH("YS01", 1), false},
        {"code with 0 counts all", c.IsExistByTYBH("YS01", 0), true},
        {"code, case ignored", c.IsExistByTYBH("ys01", 0), true},
        {"terminated system's code", c.IsExistByTYBH("YS02", 0), true},
        {"unknown code", c.IsExistByTYBH("YS99", 0), false},
        {"name of another", c.IsExistByTYMC("旧预算", 1), true},
        {"own name", c.IsExistByTYMC("旧预算", 2), false},
        {"step number of any system", c.IsExistSHXH("3", 0), true},
        {"own step (64-bit ID)", c.IsExistSHXH("3", 40000), false},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(k.got.has_value()) << k.what;
        EXPECT_EQ(*k.got, k.expected) << k.what;
    }
    EXPECT_TRUE(msgs->shown().isEmpty());

    // With the table gone, each check returns no value and shows its own 系统提示 box.
    exec("DROP TABLE 预算体系索引");
    EXPECT_FALSE(c.IsExistByTYBH("YS01", 0).has_value());
    EXPECT_FALSE(c.IsExistByTYMC("x", 0).has_value());
    EXPECT_EQ(msgs->shown().size(), 2);
    EXPECT_EQ(msgs->shown()[0].title, "系统提示");
}

TEST_F(BudgetDataTest, LookupsGiveTheFirstRowsValueTheEmptyTextForNoRowAndNothingOnAnError)
{
    exec("INSERT INTO 职能部门类别 (ID, 部门类别代号, 部门类别名称) VALUES (3, '09', NULL)");
    EXPECT_EQ(c.GetNumByName("职能部门类别", "部门类别名称", "管理处", "部门类别代号"), QString("03"));
    // A trailing blank matches no row, which gives the empty text rather than a missing value.
    EXPECT_EQ(c.GetNumByName("职能部门类别", "部门类别名称", "管理处 ", "部门类别代号"), QString(""));
    EXPECT_EQ(c.GetNameByNum("职能部门类别", "部门类别代号", "01", "部门类别名称"), QString("公司本部"));
    // A quote is a value like any other.
    EXPECT_EQ(c.GetNumByName("职能部门类别", "部门类别名称", "x' OR '1'='1", "部门类别代号"), QString(""));
    EXPECT_TRUE(msgs->shown().isEmpty());

    // A null in the returned column counts as a failure, unlike the empty text that a missing row
    // gives.
    struct Failing {
        const char* what;
        std::optional<QString> got;
    };
    const Failing failing[] = {
        {"Null in the returned column", c.GetNameByNum("职能部门类别", "部门类别代号", "09", "部门类别名称")},
        {"a name that is no identifier", c.GetNumByName("职能部门类别 WHERE 1=1 --", "部门类别名称", "x", "ID")},
        {"an unknown column", c.GetNumByName("职能部门类别", "部门类别名称", "管理处", "无此列")},
    };
    for (const Failing& f : failing)
        EXPECT_FALSE(f.got.has_value()) << f.what;
    EXPECT_EQ(msgs->shown().size(), 3);
}

TEST_F(BudgetDataTest, InsertFormulaReplacesTheSubjectsRowsAndKeepsThemWhenTheInsertFails)
{
    // Subjects 7, 8 and 9 belong to system 1, and subject 10 belongs to system 77, which does not
    // exist.
    exec("INSERT INTO 预算体系明细表 (ID, 体系ID, 明细科目代号) VALUES (7, 1, '5501'), (8, 1, '5502'), (9, 1, '5503'), (10, 77, '5504')");
    exec("INSERT INTO 公式表 (体系明细ID, 公式) VALUES (7, 'R1E'), (7, 'R2E'), (8, 'R3E')");
    // The two earlier formulas of subject 7 are replaced by one row, and the call returns 1.
    EXPECT_EQ(c.InsertFormula(7, "R1E+R2E"), 1);
    EXPECT_EQ(count("公式表", "体系明细ID = 7"), 1);
    EXPECT_EQ(text("SELECT 公式 FROM 公式表 WHERE 体系明细ID = 7"), "R1E+R2E");
    EXPECT_EQ(text("SELECT 起始日期 FROM 公式表 WHERE 体系明细ID = 7"), today());
    EXPECT_TRUE(stampText(text("SELECT updatedate FROM 公式表 WHERE 体系明细ID = 7")));
    EXPECT_EQ(c.InsertFormula(8, ""), 1);
    EXPECT_EQ(count("公式表", "体系明细ID = 8"), 1);
    EXPECT_TRUE(isNull("SELECT 公式 FROM 公式表 WHERE 体系明细ID = 8"));

    // No formula for a subject that is gone, terminated, or of a system that is gone.
    exec("UPDATE 预算体系明细表 SET 终止日期 = '2024-01-01 00:00:00' WHERE ID = 9");
    // Subject 9 is terminated, subject 10 has no system and subject 11 does not exist; each
    // returns 0 silently.
    for (qint64 gone : {9, 10, 11})
        EXPECT_EQ(c.InsertFormula(gone, "1"), 0) << gone;
    EXPECT_EQ(count("公式表", "体系明细ID IN (9, 10, 11)"), 0);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();

    // The trigger aborts every insert, yet subject 7's old formula must survive, so the delete and
    // the insert have to be undone together.
    exec("CREATE TRIGGER fail_formula BEFORE INSERT ON 公式表 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_FALSE(c.InsertFormula(7, "9"));
    EXPECT_EQ(msgs->last(), "disk full");
    EXPECT_EQ(text("SELECT 公式 FROM 公式表 WHERE 体系明细ID = 7"), "R1E+R2E");

    const auto read = c.GetFormulaByID(7);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), 1);
    // An ID of 0 reads every formula: the one row of subject 7 plus the one row of subject 8.
    EXPECT_EQ(c.GetFormulaByID(0)->size(), 2);
}

TEST_F(BudgetDataTest, StepSwapMovesBothNumbersOrNeither)
{
    // The rows start with IDs 11, 12 and 13 holding step numbers 1, 2 and 3.
    batch("INSERT INTO 预算审核路径设置 (ID, 体系ID, 环节序号, 部门编号, 岗位编号) VALUES "
          "(11, 1, 1, '3', '31'), (12, 1, 2, '7', '71'), (13, 1, 3, '3', '31');");
    auto order = [&] {
        QStringList out;
        for (const auto& r : rows("SELECT ID FROM 预算审核路径设置 WHERE 体系ID = 1 ORDER BY 环节序号"))
            out << Db::Text(r, "ID");
        return out.join(' ');
    };
    // Row 12 holds number 2 and row 11 holds number 1, so the swap leaves row 12 at 1 and row 11
    // at 2.
    EXPECT_TRUE(c.UpdateHJXH(2, 12, 11, true));
    EXPECT_EQ(order(), "12 11 13");
    EXPECT_TRUE(c.UpdateHJXH(2, 11, 13, false)) << msgs->last().toStdString();
    EXPECT_EQ(order(), "12 13 11") << msgs->last().toStdString() << " " << order().toStdString();
    // Stale numbers change nothing.
    EXPECT_TRUE(c.UpdateHJXH(3, 12, 13, true));
    EXPECT_EQ(order(), "12 13 11");

    // The trigger blocks only the update to row 12, so row 13's update must be rolled back with
    // it.
    exec("CREATE TRIGGER fail_second BEFORE UPDATE ON 预算审核路径设置 WHEN OLD.ID = 12 BEGIN SELECT RAISE(ABORT, 'locked'); END");
    EXPECT_FALSE(c.UpdateHJXH(2, 13, 12, true));
    EXPECT_EQ(msgs->last(), "locked");
    EXPECT_EQ(order(), "12 13 11");
}

TEST_F(BudgetDataTest, ReadsJoinOrderAndSpanSixtyFourBitIds)
{
    // Step 50003 names the unknown post 99, subject 70001 is terminated, and system 5000000000 is
    // past 32 bits and has category 09, which has no row.
    batch("INSERT INTO 预算审核路径设置 (ID, 体系ID, 环节序号, 部门编号, 岗位编号) VALUES "
          "(50001, 1, 10, '3', '31'), (50002, 1, 9, '7', '71'), (50003, 1, 1, '3', '99');"
          "INSERT INTO 预算体系明细表 (ID, 体系ID, 明细科目代号, 终止日期) VALUES (70000, 1, '5501', NULL), (70001, 1, '5502', '2024-01-01');"
          "INSERT INTO 预算体系索引 (ID, 体系编号, 体系名称, 部门类别代号) VALUES (5000000000, 'YS50', '大编号', '09');");
    EXPECT_EQ(c.GetYSTXInfo(0)->size(), 2);  // no category row for 09
    const auto one = c.GetYSTXInfo(1);
    ASSERT_EQ(one->size(), 1);
    EXPECT_EQ(Db::Text(one->first(), "部门类别名称"), "公司本部");
    EXPECT_EQ(c.GetYSJHTXInfo(1, 0)->size(), 2);
    EXPECT_EQ(c.GetYSJHTXInfo(1, 70001)->size(), 1);

    const auto steps = c.GetYSSH(1, 0);
    ASSERT_EQ(steps->size(), 2);  // the step with an unknown post is left out
    // The steps are ordered by number as numbers, so 9 comes before 10.
    EXPECT_EQ(Db::Text(steps->at(0), "环节序号"), "9");
    EXPECT_EQ(Db::Text(steps->at(1), "环节序号"), "10");
    EXPECT_EQ(Db::Text(steps->at(1), "职能部门名称"), "财务部");

    // With true the next ID after 1 is 2; with false the ID before 5000000000 is 2; past the last
    // ID the result is empty.
    EXPECT_EQ(Db::Text(c.GetPreviousOrNextInfo("预算体系索引", 1, true)->first(), "ID"), "2");
    EXPECT_EQ(Db::Text(c.GetPreviousOrNextInfo("预算体系索引", 5000000000LL, false)->first(), "ID"), "2");
    EXPECT_TRUE(c.GetPreviousOrNextInfo("预算体系索引", 5000000000LL, true)->isEmpty());

    // Deletes with no ID run nothing; a wide ID deletes its own row.
    EXPECT_TRUE(c.DeleteYSTX(0));
    EXPECT_TRUE(c.DeleteYSSH(-1));
    EXPECT_EQ(count("预算体系索引"), 3);
    EXPECT_EQ(count("预算审核路径设置"), 3);
    EXPECT_TRUE(c.DeleteYSTX(5000000000LL));
    EXPECT_TRUE(c.DeleteYSSH(50001));
    EXPECT_TRUE(c.DeleteYSJHTX(70001));
    EXPECT_EQ(count("预算体系索引"), 2);
    EXPECT_EQ(count("预算审核路径设置"), 2);
    EXPECT_EQ(count("预算体系明细表"), 1);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
}

TEST_F(BudgetDataTest, ComboFillKeepsPairsAlignedAndSetSelectsTheExactItemAsAClick)
{
    // Row 2 has a null code and row 3 has a name with a leading blank.
    batch("INSERT INTO 数据提供 (ID, 提供数据编号, 提供数据名称) VALUES (1, '01', '收费系统'), (2, NULL, '无编号'), (3, '03', ' 人事系统');");
    QComboBox codes, names;
    codes.setEditable(true);
    c.FillComboBoxFromSQL(&codes, "数据提供", "提供数据编号", "ID", "");
    c.FillComboBoxFromSQL(&names, "数据提供", "提供数据名称", "ID", "");
    // The null code becomes an empty item, so index 2 still pairs 03 with its name in the other
    // box. After the fill, no item is selected.
    ASSERT_EQ(codes.count(), 3);
    EXPECT_EQ(codes.itemText(1), "");
    EXPECT_EQ(codes.itemText(2), "03");
    EXPECT_EQ(names.itemText(2), " 人事系统");
    EXPECT_EQ(codes.currentIndex(), -1);
    // A name that is no identifier fills nothing and says so.
    c.FillComboBoxFromSQL(&names, "数据提供;DROP TABLE 数据提供", "提供数据名称", "ID", "");
    EXPECT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(count("数据提供"), 3);

    int clicks = 0;
    QObject::connect(&codes, &QComboBox::activated, [&](int) { ++clicks; });
    struct Case {
        QString value;
        int index;
    };
    // The lookup does not trim the value, so the name without its leading blank matches no item.
    c.SetComboValue(&names, "人事系统");  // no trim
    EXPECT_EQ(names.currentIndex(), -1);
    // Only exact texts select an item. "3" is not matched to "03", and "" selects nothing, even
    // though item 1 is empty.
    for (const Case& k : {Case{"03", 2}, Case{"", -1}, Case{"01", 0}, Case{"3", -1}}) {
        c.SetComboValue(&codes, k.value);
        EXPECT_EQ(codes.currentIndex(), k.index) << k.value.toStdString();
        if (k.index < 0)
            EXPECT_EQ(codes.currentText(), "");
    }
    // Each of the two matches fires activated, as a user's click would, while the misses fire
    // nothing.
    EXPECT_EQ(clicks, 2);
}
