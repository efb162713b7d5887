// Built with -mavx2 -mno-fma -ffp-contract=off where the engine has the eight-lane form; it holds
// nothing that code outside it could pick up in place of its own.
#include "processor/engine/effects/SplineReadsEightLanes.h"

#if defined(__AVX2__) && !defined(HARVEN_FLOAT_LANES_PORTABLE)

#if defined(__FMA__)
#error "SplineReadsEightLanes.cpp is built with -mno-fma"
#endif

#include <immintrin.h>

namespace Velmora {
namespace Processor {
namespace SplineReads {

void ReadAtEightLanes(const float* newest, const float* delays, int32_t count, float* out)
{
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d minusHalf = _mm256_set1_pd(-0.5);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128 x = _mm_loadu_ps(delays + i);
        const __m128i whole = _mm_cvttps_epi32(x);
        const __m256d d = _mm256_cvtps_pd(_mm_sub_ps(x, _mm_cvtepi32_ps(whole)));
        const __m256d e = _mm256_sub_pd(one, d);
        const __m256d newestWeight = _mm256_mul_pd(_mm256_mul_pd(minusHalf, e), e);
        const __m256d middleWeight = _mm256_sub_pd(_mm256_sub_pd(_mm256_mul_pd(d, d), d), half);
        const __m256d oldestWeight = _mm256_mul_pd(_mm256_mul_pd(half, d), d);
        // Each read's taps as one load from its oldest on (oldest, middle, newest, unused), four
        // reads turned into a column of each tap.
        alignas(16) int32_t j[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(j), whole);
        __m128 r0 = _mm_loadu_ps(newest + i - j[0] - 2);
        __m128 r1 = _mm_loadu_ps(newest + i + 1 - j[1] - 2);
        __m128 r2 = _mm_loadu_ps(newest + i + 2 - j[2] - 2);
        __m128 r3 = _mm_loadu_ps(newest + i + 3 - j[3] - 2);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        const __m256d sum = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(newestWeight, _mm256_cvtps_pd(r2)),
                                                        _mm256_mul_pd(middleWeight, _mm256_cvtps_pd(r1))),
                                          _mm256_mul_pd(oldestWeight, _mm256_cvtps_pd(r0)));
        _mm_storeu_ps(out + i, _mm256_cvtpd_ps(sum));
    }
    for (; i < count; ++i) {
        const int32_t whole = static_cast<int32_t>(delays[i]);
        const double d = delays[i] - static_cast<float>(whole);
        const double e = 1.0 - d;
        const float* taps = newest + i - whole;
        out[i] = static_cast<float>(-0.5 * e * e * taps[0] + (d * d - d - 0.5) * taps[-1] - 0.5 * d * d * taps[-2]);
    }
}

} // namespace SplineReads
} // namespace Processor
} // namespace Velmora

#endif
