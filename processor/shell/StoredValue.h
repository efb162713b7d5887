#pragma once
// How parameter application reads a stored program value: switches, whole numbers and the
// LFO wave selector. Stored values may come unchecked from a state chunk, so every conversion to
// an integer is defined for any float: NaN gives 0 and values beyond int32 saturate.

#include <cmath>
#include <cstdint>
#include <limits>

namespace Velmora {
namespace Processor {

/** Switch decision on a stored value: on from 0.5. */
constexpr bool IsOn(float stored) { return stored >= 0.5f; }

/** A whole number already taken toward an integer (trunc or round), saturated to int32. */
inline std::int32_t SaturatedInt(float whole)
{
    if (!(whole == whole))
        return 0;
    if (whole >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (whole < -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(whole);
}

/** Stored value truncated toward zero. */
inline std::int32_t Trunc(float value) { return SaturatedInt(std::trunc(value)); }

/** Stored value rounded to the nearest whole number, halves away from zero. */
inline std::int32_t Round(float value) { return SaturatedInt(std::round(value)); }

/** Shape code of an LFO or the vibrato oscillator from its wave selector 0..1 (six steps). */
constexpr std::int32_t LfoWaveCode(float stored)
{
    return stored < 0.16666667f ? 70
         : stored < 0.33333334f ? 69
         : stored < 0.5f        ? 65
         : stored < 0.6666667f  ? 66
         : stored < 0.8333333f  ? 67
                                : 64;
}

} // namespace Processor
} // namespace Velmora
