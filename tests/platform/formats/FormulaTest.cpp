/*
 * Checks formula::Evaluate, which computes arithmetic text and asks a callback for the value of
 * each name. It also checks that malformed text and division by zero throw an AppError whose
 * number tells them apart. The tests cover precedence, parentheses, unary signs and empty text,
 * and they check that nesting far too deep throws rather than crashes. They also check how a NaN
 * from the callback passes through a calculation, and that only a divisor known to be zero raises
 * the error.
 */
#include "platform/formats/Formula.h"

#include <cmath>
#include <QString>
#include <gtest/gtest.h>

namespace {
// The name lookup for these tests: R1E is 4, R2E is 2 and every other name is 0, so "other+1"
// gives 1 and "5/other" divides by zero.
double Values(const QString& name)
{
    if (name == "R1E")
        return 4;
    if (name == "R2E")
        return 2;
    return 0;
}
}  // namespace

TEST(FormulaEngine, EvaluatesArithmeticWithNamedValues)
{
    struct Case {
        const char* text;
        double value;
    };
    // Worked cases: "R1E-R2E*R2E" is 4-2*2 = 0, "2*-R1E" is 2*-4 = -8, "--3" applies two unary
    // minuses, ".5+5." takes a leading and a trailing decimal point, and empty text gives 0.
    const Case cases[] = {
        {"1+2*3", 7},         {"(1+2)*3", 9},   {"-(2-5)*2", 6},  {"10/4", 2.5},   {" 7 ", 7},
        {"", 0},              {"1.5*2", 3},     {".5+5.", 5.5},   {"R1E/R2E", 2},  {"R1E-R2E*R2E", 0},
        {"other+1", 1},       {"--3", 3},       {"+R2E", 2},      {"2*-R1E", -8},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(formula::Evaluate(QString::fromUtf8(c.text), Values), c.value) << c.text;
}

TEST(FormulaEngine, RefusesMalformedTextsAndDivisionsByZero)
{
    struct Case {
        const char* text;
        int number;
    };
    // 11 marks division by zero, including when a named value makes the divisor 0. "(1+" gets 1002
    // for its missing operand rather than 1006, which "((2)" gets because it only lacks a ")".
    // "2R1E", "(1)(2)" and "1 2" show that two operands side by side are never multiplied.
    const Case cases[] = {
        {"1/0", 11},  {"R1E/(R2E-R2E)", 11}, {"5/other", 11}, {"(1+", 1002},  {"((2)", 1006}, {"2R1E", 1002},
        {"(1)(2)", 1002}, {"2(3)", 1002},    {"1..2", 1002},  {"1+", 1002},   {"*2", 1002},   {"()", 1002},
        {"1 2", 1002}, {"R1E R2E", 1002},    {"3%", 1002},
    };
    for (const Case& c : cases) {
        try {
            formula::Evaluate(QString::fromUtf8(c.text), Values);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), c.number) << c.text << ": " << e.description().toStdString();
            // Every refusal must also carry a description, not just a number.
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
}

TEST(FormulaEngine, DeepNestingIsAnErrorNotACrash)
{
    // 100000 nested parentheses and 100000 unary minuses must each throw, while 50 levels still
    // evaluate, so the depth limit lies somewhere above 50.
    const QString deep = QString(100000, QLatin1Char('(')) + "1" + QString(100000, QLatin1Char(')'));
    EXPECT_THROW(formula::Evaluate(deep), AppError);
    const QString signs = QString(100000, QLatin1Char('-')) + "1";
    EXPECT_THROW(formula::Evaluate(signs), AppError);
    EXPECT_DOUBLE_EQ(formula::Evaluate(QString(50, '(') + "2" + QString(50, ')')), 2);
}

TEST(FormulaEngine, UnknownValuesPassAndOnlyAKnownZeroDivides)
{
    // Every name is unknown here, so the callback answers NaN for each one.
    const auto unknown = [](const QString&) { return std::nan(""); };
    // A NaN runs through to the result: "-(R1E)*0" stays NaN rather than 0. In "100/(R3E-2)" the
    // divisor is NaN, which is not a known zero, so nothing is thrown.
    for (const char* text : {"100/(R3E-2)", "1/(R3E*3-6)", "R1E/R2E", "-(R1E)*0"})
        EXPECT_TRUE(std::isnan(formula::Evaluate(QString::fromUtf8(text), unknown))) << text;
    // The divisor here is zero from constants alone, as in (2-2) or a literal 0, so error 11 is
    // raised even though the other operand is NaN.
    for (const char* text : {"R1E/(2-2)", "R1E/0*R2E", "1/0+R1E"}) {
        try {
            formula::Evaluate(QString::fromUtf8(text), unknown);
            ADD_FAILURE() << text << " was accepted";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 11) << text;
        }
    }
}
