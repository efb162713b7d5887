#pragma once
// OversamplingFilter: the second-order low-pass that interpolates (and later decimates) the ring
// path at twice the sample rate: y = x + 2 x1 + x2 - 0.064064056 y1 - 0.3139685 y2, with the
// input scaled by 0.34450814 so that the gain at zero frequency is 1.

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

} // namespace Processor
} // namespace Velmora
