/*
 * Converts between numbers and text with std::to_chars and std::from_chars, which ignore the C
 * locale. Writing goes through Written and its stack buffer. Reading has two forms: ReadWhole and
 * its comma variant accept a text only if one number fills it, while ReadLeading takes a number
 * off the front and reports where it ended. Both pass through ReadSigned, so a leading plus is
 * treated alike. ReadLeadingFloat reads a double first and then applies the float range.
 */
#include "basictools/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace Velmora::NumberText {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\f\v";

std::string_view Trimmed(std::string_view text)
{
    const std::size_t begin = text.find_first_not_of(kBlanks);
    if (begin == std::string_view::npos)
        return {};
    const std::size_t end = text.find_last_not_of(kBlanks);
    return text.substr(begin, end - begin + 1);
}

// from_chars takes no leading '+', strtod does: one is skipped unless a '-' follows it.
template <typename T>
std::from_chars_result ReadSigned(const char* first, const char* last, T& value)
{
    // For +5 the parse starts at the 5. For +-5 the plus stays, so from_chars rejects the text
    // instead of reading -5.
    if (first != last && *first == '+' && (last - first == 1 || first[1] != '-'))
        ++first;
    return std::from_chars(first, last, value);
}

template <typename T>
bool ReadWholeOf(std::string_view text, T& outValue)
{
    const std::string_view trimmed = Trimmed(text);
    if (trimmed.empty())
        return false;
    // Parsed into a local, so outValue keeps its content on failure. T sets the range: 1e39 is
    // read as a double but refused as a float.
    T value{};
    const char* last = trimmed.data() + trimmed.size();
    const auto [end, error] = ReadSigned(trimmed.data(), last, value);
    if (error != std::errc() || end != last)
        return false;
    outValue = value;
    return true;
}

template <typename T>
bool ReadWholeOrCommaOf(std::string_view text, T& outValue)
{
    if (ReadWholeOf(text, outValue))
        return true;
    // The comma is replaced only when it is the sole one and no point is present: 0,25 becomes
    // 0.25, while 1,234.5 and 1,2,3 are refused.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos ||
        text.find('.') != std::string_view::npos)
        return false;
    std::string pointed(text);
    pointed[comma] = '.';
    return ReadWholeOf(std::string_view(pointed), outValue);
}

template <typename... Format>
std::string Written(double value, Format... format)
{
    char text[400]; // the longest "%f" of a double is 309 digits and the decimals asked
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, format...);
    if (error != std::errc())
        return std::isnan(value) ? "nan" : "0";
    return std::string(text, end);
}

} // namespace

std::string Fixed(double inValue, int inDecimals)
{
    // The cap of 60 keeps the longest result within the buffer of Written: a sign, 309 digits, a
    // point and 60 decimals make 371 characters.
    return Written(inValue, std::chars_format::fixed, inDecimals < 0 ? 6 : (inDecimals > 60 ? 60 : inDecimals));
}

std::string General(double inValue, int inPrecision)
{
    return Written(inValue, std::chars_format::general, inPrecision < 0 ? 6 : inPrecision);
}

bool ReadWhole(std::string_view inText, double& outValue) { return ReadWholeOf(inText, outValue); }
bool ReadWhole(std::string_view inText, float& outValue) { return ReadWholeOf(inText, outValue); }

bool ReadWholeOrCommaDecimal(std::string_view inText, double& outValue) { return ReadWholeOrCommaOf(inText, outValue); }
bool ReadWholeOrCommaDecimal(std::string_view inText, float& outValue) { return ReadWholeOrCommaOf(inText, outValue); }

double ReadLeading(const char* inText, const char** outEnd, bool* outOutOfRange)
{
    if (outEnd != nullptr)
        *outEnd = inText;
    if (outOutOfRange != nullptr)
        *outOutOfRange = false;
    if (inText == nullptr)
        return 0.0;
    const char* first = inText;
    while (*first != '\0' && kBlanks.find(*first) != std::string_view::npos)
        ++first;
    const char* last = first;
    while (*last != '\0')
        ++last;
    double value = 0.0;
    const auto read = ReadSigned(first, last, value);
    const char* const end = read.ptr;
    const std::errc error = read.ec;
    // ReadSigned may have stepped over a plus, so with +abc the parse ends at first + 1 without
    // having read a number.
    if (end == first || (first < last && *first == '+' && end == first + 1))
        return 0.0;
    if (outEnd != nullptr)
        *outEnd = end;
    // from_chars leaves value unchanged when the number is out of range, so the result is chosen
    // here by the exponent's sign: 1e400 gives HUGE_VAL, -1e-400 gives -0.0.
    if (error == std::errc::result_out_of_range)
    {
        if (outOutOfRange != nullptr)
            *outOutOfRange = true;
        // strtod's answer beyond the range: HUGE_VAL with the sign, or 0 for an underflow
        const bool negative = *first == '-';
        const bool tiny = [&] {
            for (const char* c = first; c != end; ++c)
                if (*c == 'e' || *c == 'E')
                    return c + 1 != end && c[1] == '-';
            return false;
        }();
        return tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
    }
    return value;
}

float ReadLeadingFloat(const char* inText, const char** outEnd, bool* outOutOfRange)
{
    bool outOfRange = false;
    const double value = ReadLeading(inText, outEnd, &outOfRange);
    if (outOutOfRange != nullptr)
        *outOutOfRange = outOfRange;
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so a signed
    // infinity is returned. Values already infinite skip this and stay infinite in the cast below.
    if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
    {
        if (outOutOfRange != nullptr)
            *outOutOfRange = true;
        return value < 0.0 ? -HUGE_VALF : HUGE_VALF;
    }
    if (value != 0.0 && std::fabs(value) < static_cast<double>(std::numeric_limits<float>::min()) &&
        outOutOfRange != nullptr)
        *outOutOfRange = true; // below the normal floats, as strtof reports an underflow
    return static_cast<float>(value);
}

} // namespace Velmora::NumberText
