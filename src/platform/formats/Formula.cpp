/*
 * Evaluates an arithmetic formula: numbers, names, + - * /, unary signs and parentheses. Parser is
 * a recursive descent in which expression, term, unary and primary each call the next, so * and /
 * bind tighter than + and -, and both levels group from the left. Names are resolved through the
 * caller's Values function. Errors are thrown as AppError with fixed numbers and wordings.
 * Evaluate runs one Parser over the text.
 */
#include "platform/formats/Formula.h"

#include <cmath>

namespace formula {
namespace {

// Error numbers and wordings of the script engine the formulas were written for.
AppError SyntaxError() { return AppError(1002, QStringLiteral("语法错误")); }
AppError MissingParen() { return AppError(1006, QStringLiteral("缺少 ')'")); }
AppError DivisionByZero() { return AppError(11, QStringLiteral("被零除")); }
AppError Overflow() { return AppError(6, QStringLiteral("溢出")); }
AppError TooDeep() { return AppError(28, QStringLiteral("堆栈溢出：表达式嵌套太深")); }
// Counted on each entry to unary, which covers both signs and parentheses, since a parenthesis
// re-enters through expression and term.
constexpr int kMaxDepth = 1000;

class Parser {
public:
    Parser(const QString& text, const Values& valueOf) : s_(text), valueOf_(valueOf) {}

    double run()
    {
        // Empty or blank text gives 0 rather than an error.
        skip();
        if (pos_ >= s_.size())
            return 0;
        const double v = expression();
        skip();
        // Text left over is an error. Example: in "1 2", parsing stops after 1, and the 2 throws.
        if (pos_ < s_.size())
            throw SyntaxError();
        return v;
    }

private:
    void skip()
    {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }
    // Skips spaces first, so spaces are allowed around operators. At the end it returns a null
    // QChar, which matches no operator.
    QChar peek()
    {
        skip();
        return pos_ < s_.size() ? s_[pos_] : QChar();
    }
    // NaN is an unknown value (see Values): it passes through, only infinity overflows.
    static double checked(double v)
    {
        if (std::isinf(v))
            throw Overflow();
        return v;
    }

    double expression()
    {
        double v = term();
        // Left-associative. Example: "8-3-2" is (8-3)-2 = 3.
        for (;;) {
            const QChar c = peek();
            if (c == QLatin1Char('+')) {
                ++pos_;
                v = checked(v + term());
            } else if (c == QLatin1Char('-')) {
                ++pos_;
                v = checked(v - term());
            } else {
                return v;
            }
        }
    }

    double term()
    {
        double v = unary();
        for (;;) {
            const QChar c = peek();
            if (c == QLatin1Char('*')) {
                ++pos_;
                v = checked(v * unary());
            } else if (c == QLatin1Char('/')) {
                ++pos_;
                const double d = unary();
                // A zero divisor throws before the division. A NaN divisor does not compare equal
                // to 0, so it passes through as NaN.
                if (d == 0)
                    throw DivisionByZero();
                v = checked(v / d);
            } else {
                return v;
            }
        }
    }

    // Signs and parentheses nest; a limit keeps any text from exhausting the stack.
    struct Depth {
        // Because the guard is RAII, the count also unwinds when a throw passes through.
        explicit Depth(int& d) : d_(d)
        {
            if (++d_ > kMaxDepth)
                throw TooDeep();
        }
        ~Depth() { --d_; }
        int& d_;
    };

    double unary()
    {
        Depth guard(depth_);
        const QChar c = peek();
        if (c == QLatin1Char('-')) {
            ++pos_;
            // Each sign costs one level, so "--5" gives 5, and a run of more than 1000 signs
            // throws TooDeep.
            return -unary();
        }
        if (c == QLatin1Char('+')) {
            ++pos_;
            return unary();
        }
        return primary();
    }

    double primary()
    {
        const QChar c = peek();
        if (c == QLatin1Char('(')) {
            ++pos_;
            const double v = expression();
            if (peek() != QLatin1Char(')'))
                throw MissingParen();
            ++pos_;
            return v;
        }
        // A number may begin with a point, as in ".5".
        if (c.isDigit() || c == QLatin1Char('.'))
            return number();
        if (c.isLetter()) {
            const int start = int(pos_);
            // A name is a letter followed by letters, digits or underscores, so "a_1" is one name.
            while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == QLatin1Char('_')))
                ++pos_;
            const QString name = s_.mid(start, pos_ - start);
            // Without a Values function every name is 0. A returned infinity throws Overflow.
            return valueOf_ ? checked(valueOf_(name)) : 0.0;
        }
        throw SyntaxError();
    }

    double number()
    {
        const int start = int(pos_);
        bool point = false, digits = false;
        while (pos_ < s_.size()) {
            const QChar c = s_[pos_];
            // Only ASCII digits and a single point are taken. In "1.2.3", parsing stops at the
            // second point, and run() then throws on the leftover ".3". A non-ASCII digit passes
            // the check in primary but gives no digits here.
            if (c.isDigit() && c.unicode() < 128) {
                digits = true;
            } else if (c == QLatin1Char('.') && !point) {
                point = true;
            } else {
                break;
            }
            ++pos_;
        }
        // A lone "." has no digits and throws.
        if (!digits)
            throw SyntaxError();
        bool ok = false;
        const double v = s_.mid(start, pos_ - start).toDouble(&ok);
        if (!ok)
            throw SyntaxError();
        return checked(v);
    }

    // Both members are references to Evaluate's arguments, so a Parser must not outlive that call.
    const QString& s_;
    const Values& valueOf_;
    qsizetype pos_ = 0;
    int depth_ = 0;
};

}  // namespace

double Evaluate(const QString& text, const Values& valueOf)
{
    Parser p(text, valueOf);
    return p.run();
}

}  // namespace formula
