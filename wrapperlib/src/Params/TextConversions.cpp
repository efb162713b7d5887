/*
 * Converts texts between UTF-8 and UTF-16 with a converter made anew for each call, so no
 * conversion state is shared; two functions report bad input by exception, the one for host value
 * texts by returning false.
 */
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
        // Replaces the library's own message, which differs between implementations, by one fixed
        // text.
        throw std::range_error("bad conversion");
    }
}

bool HostValueTextToUtf8(const char16_t* text, std::string& utf8)
{
    if (text == nullptr)
        return false;
    std::u16string read;
    for (std::size_t i = 0; text[i] != 0 && i < 128; ++i) {
        char16_t c = text[i];
        switch (c) {
        // A text typed as U+2212 followed by "12" becomes "-12", which a number reader that knows
        // only the ASCII sign can take.
        case u'\u2212':
        case u'\u2012':
        case u'\u2013':
        case u'\u2014':
        case u'\uFE63':
        case u'\uFF0D':
            c = u'-';
            break;
        case u'\u00A0':
        case u'\u2007':
        case u'\u2009':
        case u'\u202F':
            c = u' ';
            break;
        default:
            break;
        }
        read += c;
    }
    try {
        // A failed conversion throws before the assignment, so the caller's string keeps its old
        // content.
        utf8 = Converter().to_bytes(read);
    } catch (const std::range_error&) {
        return false;
    }
    return true;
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
