/*
 * Encodes code points as UTF-8 and uses that once, at program start, to turn the table of icon
 * code points into the strings of IconGlyphs::kGlyphs.
 */
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

// The leading byte tells the length and the following bytes carry six bits each. 0xE905 takes the
// three-byte branch: 0xE0 | 0xE, 0x80 | 0x24 and 0x80 | 0x05 give EE A4 85.
std::string Utf8FromCodePoint(char32_t c)
{
    std::string text;
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

namespace {

// Order matters, since glyphs are fetched by position and Close() relies on entry 0. With fewer
// entries than kCount the rest would silently be zero; more would not compile.
constexpr char32_t kGlyphCodePoints[IconGlyphs::kCount] = {
    0xE905, 0xF058, 0xF046, 0xF13A, 0xF137, 0xF138, 0xF139, 0xF078, 0xF053, 0xF054, 0xE913,
    0xE906, 0xF077, 0xF10C, 0xF085, 0xF00D, 0xF057, 0xF0AB, 0xF019, 0xF044, 0xE907, 0xE961,
    0xE970, 0xF0B0, 0xF07C, 0xF0AC, 0xF015, 0xF05A, 0xF18E, 0xF068, 0xF056, 0xF04C, 0xF04B,
    0xF067, 0xF055, 0xF021, 0xF01E, 0xF002, 0xF07A, 0xF096, 0xE96F, 0xF0AA, 0xF007, 0xF071};

} // namespace

const std::array<std::string, IconGlyphs::kCount> IconGlyphs::kGlyphs = [] {
    std::array<std::string, kCount> glyphs;
    for (int i = 0; i < kCount; ++i)
        glyphs[static_cast<std::size_t>(i)] = Utf8FromCodePoint(kGlyphCodePoints[i]);
    return glyphs;
}();

} // namespace Velmora::JuceVelmoraLib
