#pragma once
// OversamplingFilter: the second-order low-pass that interpolates (and later decimates) the ring
// path at twice the sample rate: y = x + 2 x1 + x2 - 0.064064056 y1 - 0.3139685 y2, with the
// input scaled by 0.34450814 so that the gain at zero frequency is 1.
//
// OversamplingLanes runs four of these side by side, one per SSE lane, for the four channels of
// the ring path.

#include <emmintrin.h>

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

/** Four independent oversampling filters, one per SSE lane. Each lane performs the scalar
    filter's operations in the same order (no reassociation), so every lane's output is bit for
    bit that of an OversamplingFilter fed the same samples; the four recursions then cost the
    latency of one. */
class OversamplingLanes
{
public:
    /** One sample per lane (already scaled by kInputScale); `flush` as for the scalar filter. */
    __m128 Process(__m128 scaledInput, bool flush)
    {
        __m128 y = _mm_add_ps(scaledInput, _mm_mul_ps(_mm_set1_ps(2.0f), mX1));
        y = _mm_add_ps(y, mX2);
        y = _mm_sub_ps(y, _mm_mul_ps(_mm_set1_ps(0.064064056f), mY1));
        y = _mm_sub_ps(y, _mm_mul_ps(_mm_set1_ps(0.3139685f), mY2));
        if (flush) {
            const __m128 tiny = _mm_set1_ps(1e-25f);
            y = _mm_sub_ps(_mm_add_ps(y, tiny), tiny);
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
        const __m128i same = _mm_and_si128(
            _mm_and_si128(Equal(mX1, other.mX1), Equal(mX2, other.mX2)),
            _mm_and_si128(Equal(mY1, other.mY1), Equal(mY2, other.mY2)));
        return _mm_movemask_epi8(same) == 0xFFFF;
    }

private:
    static __m128i Equal(__m128 a, __m128 b)
    {
        return _mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b));
    }

    __m128 mX1 = _mm_setzero_ps();  ///< previous scaled input, per lane
    __m128 mX2 = _mm_setzero_ps();
    __m128 mY1 = _mm_setzero_ps();  ///< previous output, per lane
    __m128 mY2 = _mm_setzero_ps();
};

} // namespace Processor
} // namespace Velmora
