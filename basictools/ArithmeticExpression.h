#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Velmora
{

// Evaluates numeric attribute texts of GUI descriptions: + - * /, unary minus,
// parentheses, decimal numbers and named constants. Spaces are ignored; there are no
// variables, functions or exponents.
class ArithmeticExpression
{
public:
    // Named constants: name -> value, searched in ascending (byte-wise) name order.
    using Constants = std::map<std::string, double>;

    // Returns the value of inText; throws Velmora::CException on a syntax error
    // ("Unknown character in expression ", "Mismatching parenthesis in expression",
    // "Unexpected end of expression ", each followed by the space-free text; "Expression nested
    // deeper than 256 levels " for more than kMaxDepth unary minuses and open parentheses
    // around one operand, which would otherwise exhaust the stack).
    // Division by zero is plain floating-point division (infinity or NaN, no error).
    static double evaluate(const std::string& inText, const Constants& inConstants);

private:
    ArithmeticExpression(const std::string& inText, const Constants& inConstants);

    double expression();
    double term();
    double factor();
    double number();
    double constant();

    // The character at the current position, or kEnd past the end of the text.
    char current() const;
    bool atEnd() const { return mPosition >= static_cast<int32_t>(mText.size()); }

    static constexpr char kEnd = '$';
    static constexpr int32_t kMaxDepth = 256;

    std::string mText;   // the expression without spaces
    int32_t mPosition;   // index of the next character
    int32_t mDepth = 0;  // unary minuses and parentheses open around the current factor
    const Constants& mConstants;
};

} // namespace Velmora
