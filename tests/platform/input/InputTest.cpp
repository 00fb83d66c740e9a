/*
 * Checks ParseDate against a table of typed strings: each accepted form must give the same
 * calendar date, printed as yyyy-MM-dd, and each refused form must give no value. The table covers
 * slash, dot, full-width and stored-timestamp forms, plus impossible days and mixed separators.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

TEST(ParseDate, TakesTheFormsUsersTypeAndRefusesImpossibleDates)
{
    struct {
        const char* text;
        const char* date;  // "" = refused
    } cases[] = {
        {"2009-01-01", "2009-01-01"}, {"2009/1/1", "2009-01-01"},  {" 2009-1-5 ", "2009-01-05"},
        {"2024-02-29", "2024-02-29"}, {"2009-02-30", ""},          {"2023-02-29", ""},
        {"2009-13-01", ""},           {"2009-00-10", ""},          {"2009-1/1", ""},
        {"09-01-01", ""},             {"2009-01-01 10:00", ""},    {"", ""},
        {"abc", ""},                  {"2009.1.5", "2009-01-05"}, {"2009.1-5", ""},
        // the eight digits alone, full-width ones too; not seven or nine
        {"20090105", "2009-01-05"}, {"２００９０１０５", "2009-01-05"},
        {"2009015", ""}, {"200901050", ""}, {"20090230", ""},
        // the forms a stored date is read back in
        {"2009-01-01 00:00:00", "2009-01-01"}, {"2009-01-01T00:00:00", "2009-01-01"},
        {"2009-01-01T00:00:00.000", "2009-01-01"}, {"2009-01-01 00:00:01", ""},
    };
    // For "2009/1/1" the parsed date prints as "2009-01-01". A case with an empty expected date
    // asserts instead that nothing was parsed, and each failure names its input.
    for (const auto& c : cases) {
        const std::optional<QDate> d = ParseDate(QString::fromUtf8(c.text));
        if (*c.date == '\0')
            EXPECT_FALSE(d.has_value()) << c.text;
        else
            EXPECT_EQ(d ? d->toString(QStringLiteral("yyyy-MM-dd")) : QString(), QString::fromUtf8(c.date)) << c.text;
    }
}
