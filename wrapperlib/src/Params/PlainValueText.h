#pragma once
// The text the editor shows for a continuous parameter's value: its plain value through the
// parameter's mapping (the engine's reading when the content file maps it so), in the form the
// engine writes values of that unit ("50.00 ms", "-11.21 dB", "0.25"), with the unit; a level at
// the engine's floor of silence reads "-inf dB", a key by its note name ("C4"). ReadValueText is
// its inverse, and reads the host's texts of a value too.

#include <cstdint>
#include <string>
#include <string_view>

#include "wrapperlib/src/Params/ParamDescriptor.h"

namespace Velmora::WrapperLib {

/** The text of normalised value `normalised` (0..1) of the parameter `descriptor` describes:
    its word when the parameter has words for its values, else its number, written with the C
    conventions whatever the process's locale, `decimalPoint` in place of the point; the item list
    of a discrete parameter is not consulted. */
std::string PlainValueText(const ParamDescriptor& descriptor, float normalised, char decimalPoint = '.');

/** The decimal point numbers are shown to the user with: ',' where the process's locale writes
    a decimal comma, else '.'. ReadValueText reads both. */
char ShownDecimalPoint();

/** A number in the C form that makes up the whole of `text`, spaces aside: an optional sign, digits
    with at most one decimal point (or comma), an optional exponent ("-12", "0.25", "0,25", ".5",
    "1e-3"). False for anything else ("e5", "1.2.3", "nan", "inf", "0x10", non-ASCII digits) and for
    a number a double cannot hold ("1e999", "1e-400"). Independent of the process's locale. */
bool ReadWholeCNumber(std::string_view text, double& value);

/** The normalised value a host's or user's text `text` (UTF-8, minus and dash signs already read
    as '-') names for the parameter `descriptor` describes; false, `normalised` untouched, for any
    other text. The text is taken whole, spaces around it aside:
    - discrete: an item text, or a decimal index 0 .. item count - 1 in digits alone;
    - continuous: one of the parameter's own texts of a value (a word, "-inf dB" of a level that
      reaches silence, a key's note name such as "C4"), or one number (ReadWholeCNumber) followed
      by nothing or by a unit the parameter is shown with (its unit, "s" or "ms" of a time, "st" of
      semitones, "ct" of cents), read as the plain value; a number past an end of the range gives
      that end. A whole number on a parameter shown truncated (keys, semitones) gives a value
      that shows that number. */
bool ReadValueText(const ParamDescriptor& descriptor, std::string_view text, double& normalised);

/** The normalised value a host's `text` names where that is a text of PlainValueText that no
    number reads as: "-inf dB" (with the parameter's unit), the value at the engine's floor of
    silence of a level that can reach it. -1 for any other text. */
float SilenceTextNormalised(const ParamDescriptor& descriptor, const std::string& text);

/** The name of MIDI key `key` with middle C (60) as "C4": "C1" for 24, "C#4" for 61, "C-1" for 0. */
std::string NoteName(std::int32_t key);

/** The item a normalised value stands for among `count` items: count x value in single
    precision, truncated, within 0 .. count - 1 (0 for no items). */
std::int32_t ItemIndexOf(std::int32_t count, float normalised);

/** The index of the word that names normalised value `normalised` (by the descriptor's value
    text rule); -1 for a parameter without words. */
std::int32_t ValueTextIndex(const ParamDescriptor& descriptor, float normalised);

/** A normalised value that word `index` names: for exact values the one whose plain value is the
    word's value, for stretches the stretch's start; -1 for no such word. */
float ValueTextNormalised(const ParamDescriptor& descriptor, std::int32_t index);

} // namespace Velmora::WrapperLib
