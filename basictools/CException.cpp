/*
 * Builds the full what() text once in the constructor, so what() only hands out a pointer and
 * needs no allocation.
 */
#include "basictools/CException.h"

namespace Velmora
{

CException::CException(const std::string& inMessage, const std::string& inLocation, int inLine)
    : mMessage(inMessage)
    , mLocation(inLocation)
    , mLine(inLine)
    , mWhat(inMessage + "(" + inLocation + "::Line " + std::to_string(inLine) + ")")
{
}

const char* CException::what() const noexcept
{
    return mWhat.c_str();
}

} // namespace Velmora
