#pragma once
// The text the editor shows for a continuous parameter's value: its plain value through the
// parameter's mapping (the engine's reading when the content file maps it so), in the form the
// engine writes values of that unit ("50.00 ms", "-11.21 dB", "0.25"), with the unit; a level at
// the engine's floor of silence reads "-inf dB", a key by its note name ("C4").

#include <cstdint>
#include <string>

#include "wrapperlib/src/Params/ParamDescriptor.h"

namespace Velmora::WrapperLib {

/** The text of normalised value `normalised` (0..1) of the parameter `descriptor` describes:
    its word when the parameter has words for its values, else its number; the item list of a
    discrete parameter is not consulted. */
std::string PlainValueText(const ParamDescriptor& descriptor, float normalised);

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
