#pragma once
// UTF-8 <-> UTF-16 conversions of the texts that cross the VST3 interfaces (host names, item texts
// of discrete parameters). Invalid input raises std::range_error ("bad conversion").

#include <string>

namespace Velmora::WrapperLib {

/** A zero-terminated UTF-16 text (null: empty) as UTF-8. */
std::string Utf16ToUtf8String(const char16_t* text);

/** A host's zero-terminated UTF-16 text of a value (at most 128 code units) as UTF-8, with the
    signs that read as a minus (U+2212 minus, U+2012 figure dash, U+2013 en dash, U+2014 em dash,
    U+FE63 small and U+FF0D fullwidth hyphen-minus) written '-' and the space signs (U+00A0
    no-break space, U+2007 figure space, U+2009 thin space, U+202F narrow no-break space) ' ', so
    that no sign of the number is dropped or taken for another. False for a null or invalid text. */
bool HostValueTextToUtf8(const char16_t* text, std::string& utf8);

/** A UTF-8 text as UTF-16. */
std::u16string Utf8ToUtf16String(const std::string& text);

} // namespace Velmora::WrapperLib
