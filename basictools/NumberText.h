#pragma once

// Numbers in the C conventions (a point before the decimals, no grouping), whatever C locale
// the host has set for the process: every file and description the plug-in writes or reads goes
// through these, never through printf's "%f", strtod, atof or std::stof, which follow the locale.

#include <string>
#include <string_view>

namespace Velmora::NumberText {

// The value as printf's "%.*f" writes it under the C locale ("0.250000" for 0.25 and 6 decimals).
std::string Fixed(double inValue, int inDecimals = 6);

// The value as printf's "%.*g" writes it under the C locale.
std::string General(double inValue, int inPrecision);

// True when inText, blanks aside, is one number in C form (an optional sign, digits with an
// optional point and exponent, or "inf" / "nan"), stored into outValue; false (outValue
// untouched) for anything else, the empty text included, and for a value beyond the type.
bool ReadWhole(std::string_view inText, double& outValue);
bool ReadWhole(std::string_view inText, float& outValue);

// As ReadWhole, also taking one comma in place of the decimal point ("0,250000"): the form a
// single number took in files this plug-in wrote under a decimal-comma locale. Only for a value
// that stands alone, never in a list whose items a comma separates.
bool ReadWholeOrCommaDecimal(std::string_view inText, double& outValue);
bool ReadWholeOrCommaDecimal(std::string_view inText, float& outValue);

// The number at the start of inText as strtod reads it under the C locale: leading blanks and
// a sign, then as much of a number as there is; what follows is ignored. 0 when the text does
// not start with a number. outEnd (when given) receives where the number ended, inText itself
// when there was none. A number beyond a double gives HUGE_VAL with its sign (0 for one too
// small) and sets *outOutOfRange (when given; false otherwise), as strtod sets ERANGE.
double ReadLeading(const char* inText, const char** outEnd = nullptr, bool* outOutOfRange = nullptr);

// ReadLeading as a float, as strtof reads it: beyond a float, or below its normal range, counts
// as out of range too.
float ReadLeadingFloat(const char* inText, const char** outEnd = nullptr, bool* outOutOfRange = nullptr);

} // namespace Velmora::NumberText
