#include "wrapperlib/src/Params/TextConversions.h"

#include <codecvt>
#include <locale>
#include <stdexcept>

namespace Velmora::WrapperLib {

namespace {

// The standard converter is deprecated but still the standard library's only UTF-16 facility.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
using Converter = std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t>;
#pragma GCC diagnostic pop

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

std::string Utf16ToUtf8String(const char16_t* text)
{
    if (text == nullptr)
        return {};
    try {
        return Converter().to_bytes(text);
    } catch (const std::range_error&) {
        throw std::range_error("bad conversion");
    }
}

std::u16string Utf8ToUtf16String(const std::string& text)
{
    try {
        return Converter().from_bytes(text);
    } catch (const std::range_error&) {
        throw std::range_error("bad conversion");
    }
}

#pragma GCC diagnostic pop

} // namespace Velmora::WrapperLib
