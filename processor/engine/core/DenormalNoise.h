#pragma once
// DenormalNoise: a 23-bit multiplicative noise generator scaled to about 1e-30. Added to the
// input of a recursive path (a filter, a delay line with feedback), it keeps the recursion's
// decaying tail away from subnormal numbers, far below anything audible.

#include <cstdint>
#include <cstring>

namespace Velmora {
namespace Processor {

class DenormalNoise
{
public:
    /** One value in [-1e-30, 1e-30). */
    float Next()
    {
        // The state's bits, with the exponent fixed at 0x40000000, read as a float in [2, 4).
        mState = ((mState * 16807u) & 0x7FFFFFu) | 0x40000000u;
        float value;
        std::memcpy(&value, &mState, sizeof value);
        return (value - 3.0f) * 1e-30f;
    }

private:
    uint32_t mState = 1;    ///< generator state; wraps at 32 bits
};

} // namespace Processor
} // namespace Velmora
