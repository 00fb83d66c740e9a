#include "support/Fixture.h"
#include "support/Gestures.h"

#include "organisation/frm供应商设置.h"

using namespace testsupport;

namespace {
class SupplierStoredDates : public DbTest {};
}  // namespace

// A start date the database keeps with its midnight (as SQLite's date text or SQL Server's
// datetime reads back) is the date shown, and the supplier can be saved as it stands.
TEST_F(SupplierStoredDates, ASupplierWhoseStartCarriesMidnightSavesAsShown)
{
    exec("insert into 供方信息 (供应商编号, 供应商名称, 开始日期) values ('S1', '甲', '2020-01-01 00:00:00'),"
         " ('S2', '乙', '2021-02-03T00:00:00')");
    auto* w = OpenWindow<frm供应商设置>();
    const struct {
        int row;
        const char* code;
        const char* day;
    } cases[] = {{1, "S1", "2020-01-01"}, {2, "S2", "2021-02-03"}};
    for (const auto& c : cases) {
        ASSERT_EQ(w->MSFlexGrid1->TextMatrix(c.row, 1), c.code);
        ClickCell(w->MSFlexGrid1, c.row, 1);
        Type(w->Text2, "新名称");
        Click(w->Command3);
        EXPECT_TRUE(msgs->shown().isEmpty()) << c.code << ": " << msgs->last().toStdString();
        EXPECT_EQ(scalar("select 供应商名称 from 供方信息 where 供应商编号 = ?", {c.code}).toString(), "新名称");
        EXPECT_EQ(scalar("select 开始日期 from 供方信息 where 供应商编号 = ?", {c.code}).toString(), c.day);
    }
}
