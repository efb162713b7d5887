/*
 * Evaluates an expression by recursive descent in one pass, computing values while it reads and
 * building no tree. expression handles + and -, term handles * and /, and factor handles operands,
 * so the call order gives the operator precedence. These methods share mPosition: parsing goes on
 * from there and leaves it on the first character not consumed. A syntax error throws out of the
 * whole descent, and evaluate discards the parser either way.
 */
#include "basictools/ArithmeticExpression.h"

#include "basictools/CException.h"

#include <algorithm>

namespace Velmora
{

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

double ArithmeticExpression::evaluate(const std::string& inText, const Constants& inConstants)
{
    ArithmeticExpression parser(inText, inConstants);
    const double value = parser.expression();
    // expression stops quietly at a character it cannot use, so leftovers such as the ) in 1+2)
    // are caught only here. atEnd is asked rather than comparing with kEnd, because a $ in the
    // text equals kEnd.
    if (!parser.atEnd())
        HARVEN_THROW_AT("Unknown character in expression " + parser.mText,
                        "Velmora::ArithmeticExpression::evaluate");
    return value;
}

ArithmeticExpression::ArithmeticExpression(const std::string& inText, const Constants& inConstants)
    : mText(inText)
    , mPosition(0)
    , mConstants(inConstants)
{
    mText.erase(std::remove(mText.begin(), mText.end(), ' '), mText.end());
}

char ArithmeticExpression::current() const
{
    return atEnd() ? kEnd : mText[static_cast<size_t>(mPosition)];
}

double ArithmeticExpression::expression()
{
    double value = term();
    // Folding each term into value at once makes the operators left-associative: 8-3-2 gives 5,
    // then 3.
    for (;;)
    {
        const char c = current();
        if (c == '+')
        {
            ++mPosition;
            value += term();
        }
        else if (c == '-')
        {
            ++mPosition;
            value -= term();
        }
        else
            return value;
    }
}

double ArithmeticExpression::term()
{
    double value = factor();
    for (;;)
    {
        const char c = current();
        if (c == '*')
        {
            ++mPosition;
            value *= factor();
        }
        else if (c == '/')
        {
            ++mPosition;
            value /= factor();
        }
        else
            return value;
    }
}

double ArithmeticExpression::factor()
{
    if (atEnd())
        HARVEN_THROW_AT("Unexpected end of expression " + mText, "Velmora::ArithmeticExpression::factor");

    const char c = current();
    if (IsDigit(c) || c == '.')
        return number();
    if (c != '-' && c != '(')
        return constant();

    // Each level is one more call on the stack.
    if (++mDepth > kMaxDepth)
        HARVEN_THROW_AT("Expression nested deeper than 256 levels " + mText, "Velmora::ArithmeticExpression::factor");
    ++mPosition;
    double value = 0.0;
    if (c == '-')
    {
        // Calls factor, not term, so the minus binds tighter than * and /, and --2 gives 2.
        value = -factor();
    }
    else
    {
        value = expression();
        if (current() != ')')
            HARVEN_THROW_AT("Mismatching parenthesis in expression" + mText, "Velmora::ArithmeticExpression::factor");
        ++mPosition;
    }
    // Undone on success, so operands side by side, as in (1)+(2), do not add up; only nesting
    // counts.
    --mDepth;
    return value;
}

double ArithmeticExpression::number()
{
    double value = 0.0;
    while (IsDigit(current()))
    {
        value = value * 10.0 + (current() - '0');
        ++mPosition;
    }
    if (current() == '.')
    {
        ++mPosition;
        double weight = 0.1;
        while (IsDigit(current()))
        {
            value += (current() - '0') * weight;
            weight *= 0.1;
            ++mPosition;
        }
    }
    return value;
}

double ArithmeticExpression::constant()
{
    const size_t position = static_cast<size_t>(mPosition);
    const size_t remaining = mText.size() - position;
    // Names starting with a digit, point, minus or opening parenthesis are never matched, as
    // factor takes those characters first.
    for (const auto& [name, value] : mConstants)
    {
        // First name in ascending order that the text continues with; no longest match.
        if (!name.empty() && name.size() <= remaining && mText.compare(position, name.size(), name) == 0)
        {
            mPosition += static_cast<int32_t>(name.size());
            return value;
        }
    }
    HARVEN_THROW_AT("Unknown character in expression " + mText, "Velmora::ArithmeticExpression::constant");
}

} // namespace Velmora
