#pragma once
// The lenient readings of numeric attributes some elements use: the leading number of the text,
// 0 when the text does not start with one (no exception, unlike the strict readers).

#include <climits>
#include <cstdlib>
#include <string>

#include "basictools/NumberText.h"

namespace Velmora::JuceVelmoraLib {

/** The leading decimal integer of `text` (after blanks), limited to the int range; 0 without one. */
inline int LeadingInteger(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

/** The leading decimal number of `text` (after blanks) in C form; 0 without one. */
inline float LeadingNumber(const std::string& text) { return NumberText::ReadLeadingFloat(text.c_str()); }

} // namespace Velmora::JuceVelmoraLib
