#pragma once
// UTF-8 checks for text read from files before it is shown: a description, a configuration or a
// preset may hold any bytes, and the GUI library takes its strings as well-formed UTF-8.
// Well-formed means no stray or missing continuation bytes, no overlong forms, no surrogates and
// nothing past U+10FFFF.

#include <cstddef>
#include <string>
#include <string_view>

namespace Velmora::Utf8 {

/** Offset of the first byte that does not start a well-formed character; text.size() when the
    whole text is well-formed. */
std::size_t FirstInvalidByte(std::string_view text);

inline bool IsValid(std::string_view text) { return FirstInvalidByte(text) == text.size(); }

/** The text with each byte that does not start a well-formed character replaced by U+FFFD. */
std::string Repaired(std::string_view text);

/** The longest start of `text` of at most `maxBytes` bytes that does not end inside a well-formed
    character; a byte of no such character is a character of its own here. */
std::string_view Cut(std::string_view text, std::size_t maxBytes);

} // namespace Velmora::Utf8
