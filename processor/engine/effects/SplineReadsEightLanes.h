#pragma once
// The delay line's block of spline reads in AVX2, for processors that have it.

#include <cstdint>

namespace Velmora {
namespace Processor {
namespace SplineReads {

/** For i < count, with j = trunc(delays[i]) and f its fraction: the inverted spline read of the
    taps newest[i - j], newest[i - j - 1] and newest[i - j - 2] with the weights -e^2 / 2,
    f^2 - f - 1/2 and f^2 / 2 (e = 1 - f), formed and summed in double as DelayLine's Read does,
    so every value has Read's bits. `newest` is the newest sample at the first read, with the
    samples of every read consecutive before it and one more float readable after it. Call it only
    where FloatLanes::EightLanes() holds. */
void ReadAtEightLanes(const float* newest, const float* delays, int32_t count, float* out);

} // namespace SplineReads
} // namespace Processor
} // namespace Velmora
