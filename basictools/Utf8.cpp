#include "basictools/Utf8.h"

#include <boost/locale/utf.hpp>

namespace Velmora::Utf8 {

namespace {

using Traits = boost::locale::utf::utf_traits<char>;

/** Length of the well-formed character at `at`, 0 when none starts there. */
std::size_t CharacterLength(std::string_view text, std::size_t at)
{
    const char* begin = text.data() + at;
    const char* p = begin;
    const boost::locale::utf::code_point c = Traits::decode(p, text.data() + text.size());
    return c == boost::locale::utf::illegal || c == boost::locale::utf::incomplete ? 0 : static_cast<std::size_t>(p - begin);
}

} // namespace

std::size_t FirstInvalidByte(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = CharacterLength(text, at);
        if (length == 0)
            return at;
        at += length;
    }
    return at;
}

std::string Repaired(std::string_view text)
{
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterLength(text, at);
        if (length == 0) {
            result += kReplacement;
            ++at;
        } else {
            result.append(text, at, length);
            at += length;
        }
    }
    return result;
}

std::string_view Cut(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // A cut inside a well-formed character moves back to that character's start. Stray
    // continuation bytes belong to no character: each is a boundary, so a cut never backs over
    // more than the three bytes a character may have after its first, and a non-empty text keeps
    // at least its first character.
    std::size_t start = maxBytes;
    while (start > 0 && maxBytes - start < 3 && Traits::is_trail(text[start]))
        --start;
    if (start < maxBytes && start + CharacterLength(text, start) > maxBytes)
        return text.substr(0, start);
    return text.substr(0, maxBytes);
}

} // namespace Velmora::Utf8
