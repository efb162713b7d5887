#pragma once
// UTF-8 <-> UTF-16 conversions of the texts that cross the VST3 interfaces (host names, item texts
// of discrete parameters). Invalid input raises std::range_error ("bad conversion").

#include <string>

namespace Velmora::WrapperLib {

/** A zero-terminated UTF-16 text (null: empty) as UTF-8. */
std::string Utf16ToUtf8String(const char16_t* text);

/** A UTF-8 text as UTF-16. */
std::u16string Utf8ToUtf16String(const std::string& text);

} // namespace Velmora::WrapperLib
