// The arithmetic expression evaluator: values of well-formed texts and the exact errors of
// malformed ones.

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using Velmora::ArithmeticExpression;
using Velmora::CException;

namespace
{

// W has to be tried ahead of WIDTH for the WIDTH error case to hold: were the longer name matched
// first, that text would give 100 instead of throwing.
const ArithmeticExpression::Constants kConstants = {{"PW", 400.0}, {"PH", 300.0}, {"W", 1.0}, {"WIDTH", 100.0}};

struct ValueCase
{
    const char* mText;
    // Compared with EXPECT_DOUBLE_EQ, so a few units in the last place are tolerated.
    double mExpected;
};

// Operands are chosen so that a wrong grouping changes the result: 10 - 4 - 3 would be 9 and 8 / 2
// / 2 would be 8 if grouped from the right.
const std::vector<ValueCase> kValueCases = {
    {"2 + 3 * 4", 14.0},
    {"(2 + 3) * 4", 20.0},
    {"10 - 4 - 3", 3.0},  // left-associative
    {"8 / 2 / 2", 2.0},
    {"-(2 + 3)", -5.0},
    {"2 * -3", -6.0},
    {"--4", 4.0},         // two minus signs cancel
    {"-2 * 3 + 1", -5.0}, // unary minus binds tighter than "*"
    {".5", 0.5},
    {"3.", 3.0},
    {".", 0.0},
    {"1.25", 1.25},
    {"1 2", 12.0}, // spaces are removed before parsing
    {"007", 7.0},
    {"PW / 2 - 10", 190.0},
    {"(PW - PH) * (1 + 1)", 200.0},
    {"W * 3", 3.0},
    {"((((1))))", 1.0},
};

struct ErrorCase
{
    const char* mText;
    // Quotes the text as it stands after spaces are removed, so "2 )" is reported as "2)" and a
    // text of blanks leaves nothing after the final space.
    const char* mMessage;
    // Tells where parsing gave up: factor for a missing operand or an unclosed parenthesis,
    // constant for an operand that is neither a number nor a known name, evaluate for characters
    // left over after a complete expression.
    const char* mLocation;
};

const std::vector<ErrorCase> kErrorCases = {
    {"+2", "Unknown character in expression +2", "Velmora::ArithmeticExpression::constant"},
    {"1.5.2", "Unknown character in expression 1.5.2", "Velmora::ArithmeticExpression::evaluate"},
    {"pw", "Unknown character in expression pw", "Velmora::ArithmeticExpression::constant"},
    {"2 )", "Unknown character in expression 2)", "Velmora::ArithmeticExpression::evaluate"},
    {"2 (3)", "Unknown character in expression 2(3)", "Velmora::ArithmeticExpression::evaluate"}, // no implicit product
    {"1e3", "Unknown character in expression 1e3", "Velmora::ArithmeticExpression::evaluate"},   // no exponents
    // "W" comes before "WIDTH" and matches first, leaving "IDTH".
    {"WIDTH", "Unknown character in expression WIDTH", "Velmora::ArithmeticExpression::evaluate"},
    {"", "Unexpected end of expression ", "Velmora::ArithmeticExpression::factor"},
    {"   ", "Unexpected end of expression ", "Velmora::ArithmeticExpression::factor"},
    {"2 *", "Unexpected end of expression 2*", "Velmora::ArithmeticExpression::factor"},
    {"-", "Unexpected end of expression -", "Velmora::ArithmeticExpression::factor"},
    {"(2 + 3", "Mismatching parenthesis in expression(2+3", "Velmora::ArithmeticExpression::factor"},
    {"((1)", "Mismatching parenthesis in expression((1)", "Velmora::ArithmeticExpression::factor"},
};

} // namespace

TEST(ArithmeticExpression, EvaluatesWellFormedTexts)
{
    for (const ValueCase& c : kValueCases)
        EXPECT_DOUBLE_EQ(ArithmeticExpression::evaluate(c.mText, kConstants), c.mExpected) << c.mText;
}

TEST(ArithmeticExpression, DivisionByZeroIsNotAnError)
{
    EXPECT_EQ(ArithmeticExpression::evaluate("1 / 0", {}), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ArithmeticExpression::evaluate("-1 / 0", {}), -std::numeric_limits<double>::infinity());
    // NaN compares unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(ArithmeticExpression::evaluate("0 / 0", {})));
}

TEST(ArithmeticExpression, MalformedTextsThrowLocatedErrors)
{
    for (const ErrorCase& c : kErrorCases)
    {
        try
        {
            const double value = ArithmeticExpression::evaluate(c.mText, kConstants);
            // Records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "\"" << c.mText << "\" gave " << value;
        }
        catch (const CException& e)
        {
            EXPECT_EQ(e.Message(), c.mMessage) << c.mText;
            EXPECT_EQ(e.Location(), c.mLocation) << c.mText;
            // Stops before the line number, which moves with edits to the evaluator; rfind from
            // position 0 then only accepts the prefix at the very start.
            const std::string prefix = std::string(c.mMessage) + "(" + c.mLocation + "::Line ";
            EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
        }
    }
}

TEST(ArithmeticExpression, EmptyConstantNamesNeverMatch)
{
    // The empty name stands first: if it matched, it would yield 5 without consuming anything and
    // leave "A+1" unread.
    const ArithmeticExpression::Constants constants = {{"", 5.0}, {"A", 2.0}};
    EXPECT_DOUBLE_EQ(ArithmeticExpression::evaluate("A + 1", constants), 3.0);
    EXPECT_THROW(ArithmeticExpression::evaluate("B", constants), CException);
}

TEST(ArithmeticExpression, NestingIsRefusedBeyond256Levels)
{
    // Repeats the opening text, adds a 1 and closes as often: "-(" at 2 levels with ")" gives
    // "-(-(1))". An empty closing text suits signs, or leaves parentheses open.
    const auto nested = [](const std::string& open, int levels, const std::string& close) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += open;
        text += "1";
        for (int i = 0; i < levels && !close.empty(); ++i)
            text += close;
        return text;
    };
    EXPECT_DOUBLE_EQ(ArithmeticExpression::evaluate(nested("(", 256, ")"), {}), 1.0);
    EXPECT_DOUBLE_EQ(ArithmeticExpression::evaluate(nested("-", 256, ""), {}), 1.0);
    // A sign and a parenthesis each count as a level, so 128 pairs reach exactly 256; the even
    // number of signs cancels to 1.
    EXPECT_DOUBLE_EQ(ArithmeticExpression::evaluate(nested("-(", 128, ")"), {}), 1.0);
    // Twenty thousand levels would overflow the stack of a recursive descent.
    for (const std::string& text : {nested("(", 257, ")"), nested("-", 257, ""), nested("-(", 129, ")"),
                                    nested("-", 20000, ""), nested("(", 20000, "")})
    {
        try
        {
            ArithmeticExpression::evaluate(text, {});
            ADD_FAILURE() << text.size() << " characters evaluated";
        }
        catch (const CException& e)
        {
            // The depth error is also expected for the 20000 unclosed parentheses, so the limit
            // must be checked on the way down, before the missing ends are noticed.
            EXPECT_EQ(e.Message(), "Expression nested deeper than 256 levels " + text);
            EXPECT_EQ(e.Location(), "Velmora::ArithmeticExpression::factor");
        }
    }
}
