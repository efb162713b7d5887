#pragma once
// The size of a PNG, GIF or JPEG picture read from its header, without decoding it. Free of JUCE,
// so the sanitizer and fuzz builds cover it; the image manager answers its size queries with it.

#include <cstdint>
#include <string>

namespace Velmora::JuceVelmoraLib {

/** Width and height from the header of the file at `path`; false for a missing, short or unknown
    file, and (logged) for a PNG whose header gives a side of 2^31 pixels or more (no picture's);
    the outputs are then untouched. */
bool ReadImageHeaderSize(const std::string& path, std::int32_t& outWidth, std::int32_t& outHeight);

} // namespace Velmora::JuceVelmoraLib
