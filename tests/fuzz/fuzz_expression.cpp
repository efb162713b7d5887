// An arithmetic expression of any text: a value (any double: division by zero is allowed) or a
// syntax exception; never a crash or a stack overflow.

#include <cstddef>
#include <cstdint>
#include <string>

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Velmora::ArithmeticExpression::Constants constants = {
        {"HEIGHT", 480.0}, {"MARGIN", 4.0}, {"W", 3.0}, {"WIDTH", 640.0}};
    try {
        Velmora::ArithmeticExpression::evaluate(std::string(reinterpret_cast<const char*>(data), size), constants);
    } catch (const Velmora::CException&) {
    }
    return 0;
}
