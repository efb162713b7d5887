#include "wrapperlib/src/Params/TextConversions.h"

#include <codecvt>
#include <locale>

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
    return Converter().to_bytes(text);
}

std::u16string Utf8ToUtf16String(const std::string& text)
{
    return Converter().from_bytes(text);
}

#pragma GCC diagnostic pop

} // namespace Velmora::WrapperLib
