#pragma once
// DenormalNoise: a 23-bit multiplicative noise generator scaled to about 1e-30. Added to the
// input of a recursive path (a filter, a delay line with feedback), it keeps the recursion's
// decaying tail away from subnormal numbers, far below anything audible.

#include <cstdint>
#include <cstring>

namespace Velmora {
namespace Processor {

namespace DenormalNoiseDetail {
/** 16807^(i+1) for i below `size`, wrapped at 32 bits. */
template <int32_t size>
struct Powers
{
    uint32_t factor[size] = {};
    constexpr Powers()
    {
        uint32_t f = 1;
        for (int32_t i = 0; i < size; ++i) {
            f *= 16807u;
            factor[i] = f;
        }
    }
};
} // namespace DenormalNoiseDetail

class DenormalNoise
{
public:
    /** The most samples one Block forms. */
    static constexpr int32_t kMaxBlock = 64;

    /** One value in [-1e-30, 1e-30). */
    float Next()
    {
        // The state's bits, with the exponent fixed at 0x40000000, read as a float in [2, 4).
        mState = ((mState * 16807u) & 0x7FFFFFu) | 0x40000000u;
        return Value(mState);
    }
    /** Next() of `count` samples (at most kMaxBlock) into `out`. Only the low 23 bits of the
        state reach the masked product, so sample i is the state times 16807^(i+1) modulo 2^23:
        the samples of a block are formed independently of each other, with Next()'s bits. */
    void Block(float* out, int32_t count)
    {
        const uint32_t state = mState;
        for (int32_t i = 0; i < count; ++i)
            out[i] = Value(((state * kPowers.factor[i]) & 0x7FFFFFu) | 0x40000000u);
        if (count > 0)
            mState = ((state * kPowers.factor[count - 1]) & 0x7FFFFFu) | 0x40000000u;
    }

private:
    static float Value(uint32_t state)
    {
        float value;
        std::memcpy(&value, &state, sizeof value);
        return (value - 3.0f) * 1e-30f;
    }

    static constexpr DenormalNoiseDetail::Powers<kMaxBlock> kPowers{};

    uint32_t mState = 1;    ///< generator state; wraps at 32 bits
};

} // namespace Processor
} // namespace Velmora
