#pragma once
// OversamplingFilter: the second-order low-pass that interpolates (and later decimates) the ring
// path at twice the sample rate: y = x + 2 x1 + x2 - 0.064064056 y1 - 0.3139685 y2, with the
// input scaled by 0.34450814 so that the gain at zero frequency is 1.
//
// OversamplingLanes runs four of these side by side, one per lane, for the four channels of the
// ring path.

#include "processor/engine/core/FloatLanes.h"

namespace Velmora {
namespace Processor {

class OversamplingFilter
{
public:
    static constexpr float kInputScale = 0.34450814f;

    /** One sample (already scaled by kInputScale); `flush` adds and subtracts 1e-25 to the
        output, which keeps the recursion free of subnormal numbers. */
    float Process(float scaledInput, bool flush)
    {
        float y = scaledInput + 2.0f * mX1 + mX2 - 0.064064056f * mY1 - 0.3139685f * mY2;
        if (flush)
            y = (y + 1e-25f) - 1e-25f;
        mX2 = mX1;
        mX1 = scaledInput;
        mY2 = mY1;
        mY1 = y;
        return y;
    }

    void Clear();

private:
    float mX1 = 0.0f;  ///< previous scaled input
    float mX2 = 0.0f;  ///< the one before it
    float mY1 = 0.0f;  ///< previous output
    float mY2 = 0.0f;  ///< the one before it
};

/** Four independent oversampling filters, one per lane of FloatLanes. Each lane performs the
    scalar filter's operations in the same order (no reassociation), so every lane's output is bit
    for bit that of an OversamplingFilter fed the same samples; the four recursions then cost the
    latency of one. */
class OversamplingLanes
{
public:
    /** One sample per lane (already scaled by kInputScale); `flush` as for the scalar filter. */
    FloatLanes Process(FloatLanes scaledInput, bool flush)
    {
        FloatLanes y = scaledInput + FloatLanes::Splat(2.0f) * mX1;
        y = y + mX2;
        y = y - FloatLanes::Splat(0.064064056f) * mY1;
        y = y - FloatLanes::Splat(0.3139685f) * mY2;
        if (flush) {
            const FloatLanes tiny = FloatLanes::Splat(1e-25f);
            y = (y + tiny) - tiny;
        }
        mX2 = mX1;
        mX1 = scaledInput;
        mY2 = mY1;
        mY1 = y;
        return y;
    }

    /** True when every state value of every lane has the same bits in both. */
    bool SameState(const OversamplingLanes& other) const
    {
        return FloatLanes::SameBits(mX1, other.mX1) && FloatLanes::SameBits(mX2, other.mX2) &&
               FloatLanes::SameBits(mY1, other.mY1) && FloatLanes::SameBits(mY2, other.mY2);
    }

private:
    FloatLanes mX1 = FloatLanes::Splat(0.0f);  ///< previous scaled input, per lane
    FloatLanes mX2 = FloatLanes::Splat(0.0f);
    FloatLanes mY1 = FloatLanes::Splat(0.0f);  ///< previous output, per lane
    FloatLanes mY2 = FloatLanes::Splat(0.0f);
};

} // namespace Processor
} // namespace Velmora
