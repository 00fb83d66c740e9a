#include "platform/widgets/Values.h"

#include <gtest/gtest.h>

// Each kind's reader: the value meant, in the form stored, or nullopt for a text that is
// no such value. Empty (or blank) text reads as empty for every kind.
TEST(ReadValue, ReadsEachKindAsMeantOrRefusesIt)
{
    const char* const refused = nullptr;
    struct {
        ValueKind kind;
        const char* text;
        const char* value;
    } cases[] = {
        {ValueKind::Code, "２２４１０１", "224101"},
        {ValueKind::Code, " BX001　", "BX001"},  // the blanks around a code are no part of it
        {ValueKind::Code, "测试", "测试"},         // whether it names a record is the window's check
        {ValueKind::Code, "1　7", refused},          // no blank inside a code
        {ValueKind::Code, "BX 001", refused},
        {ValueKind::CodeAndName, "６００１０１ 物业费", "600101 物业费"},
        {ValueKind::Identifier, " ６６１５０００００００２ ", "661500000002"},
        {ValueKind::Identifier, "９１４４０３ＡＢ", "914403AB"},
        {ValueKind::Identifier, "6615 0002", refused},
        {ValueKind::Identifier, "6615　0002", refused},
        {ValueKind::Identifier, "661500000002测试", refused},
        {ValueKind::Identifier, "6615-0002", refused},
        {ValueKind::Number, "１２。５", "12.5"},
        {ValueKind::Number, "－３", "-3"},
        {ValueKind::Number, "1e3", refused},
        {ValueKind::Number, "NaN", refused},
        {ValueKind::Address, "１９２。０。２。１１", "192.0.2.11"},
        {ValueKind::Address, "ｔａｘ．ｅｘａｍｐｌｅ．ｃｏｍ", "tax.example.com"},
        {ValueKind::Address, "localhost", "localhost"},
        {ValueKind::Address, "::1", "::1"},
        {ValueKind::Address, "192.0.2.300", refused},
        {ValueKind::Address, "192.0.2", refused},
        {ValueKind::Address, "税控.example.com", refused},
        {ValueKind::Address, "tax server", refused},
        {ValueKind::Address, "-tax.example.com", refused},
        {ValueKind::Address, "tax..example.com", refused},
        {ValueKind::Address, "http://tax.example.com", refused},
        {ValueKind::Url, "ｈｔｔｐｓ：／／ｐａｙ．ｅｘａｍｐｌｅ．ｃｏｍ／ａｐｉ", "https://pay.example.com/api"},
        {ValueKind::Url, " http://192.0.2.11:8080/pay?x=1 ", "http://192.0.2.11:8080/pay?x=1"},
        {ValueKind::Url, "pay.example.com/api", refused},
        {ValueKind::Url, "http://pay example.com", refused},
        {ValueKind::Url, "http://", refused},
        {ValueKind::Date, "２００９－１－５", "2009-01-05"},
        {ValueKind::Date, "2009/1/5", "2009-01-05"},
        {ValueKind::Date, "2009-02-30", refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QString> read = ReadValue(c.kind, QString::fromUtf8(c.text));
        if (!c.value)
            EXPECT_FALSE(read.has_value()) << read->toStdString();
        else
            EXPECT_EQ(read.value_or("(refused)").toStdString(), c.value);
    }
    for (ValueKind kind : {ValueKind::Code, ValueKind::CodeAndName, ValueKind::Identifier, ValueKind::Number, ValueKind::Address,
                           ValueKind::Url, ValueKind::Date})
        for (const char* blank : {"", "  ", "　"})
            EXPECT_EQ(ReadValue(kind, QString::fromUtf8(blank)), QString());
}

// A number of a range: its ends taken, anything outside refused, and no more places after
// the point than it takes (trailing zeros do not count).
TEST(ReadValue, ANumberOfARange)
{
    const NumberRange copies{1, 99999, 0, QString()};
    const NumberRange rate{0, 100, 4, QString()};
    struct {
        const NumberRange& range;
        const char* text;
        bool taken;
    } cases[] = {
        {copies, "1", true},        {copies, "99999", true},   {copies, "0", false},
        {copies, "100000", false},  {copies, "12.5", false},   {copies, "12.0", true},
        {copies, "99999999999999999999", false},               {copies, "１２", true},
        {rate, "0", true},          {rate, "100", true},       {rate, "100.0001", false},
        {rate, "-0.0001", false},   {rate, "13.0625", true},   {rate, "13.06251", false},
        {rate, "abc", false},       {rate, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadNumber(QString::fromUtf8(c.text), c.range).has_value(), c.taken) << c.text;
}
