#pragma once
// FloatLanes16: sixteen float32 values handled as one, the AVX-512 form of FloatLanes. Only
// translation units built for AVX-512 (F and DQ) without contraction (-ffp-contract=off: no
// multiply and add may fuse) include it, and they run only where the processor has AVX-512 (see
// FloatLanes::SixteenLanes). Every operation is the one of FloatLanes, lane by lane, so that
// sixteen lanes compute the same bits as four groups of four. Everything here has internal
// linkage: no AVX-512 copy of it can stand in for code the rest of the engine calls.

#if !defined(__AVX512F__) || !defined(__AVX512DQ__)
#error "FloatLanes16.h is for translation units built with -mavx512f -mavx512dq -ffp-contract=off"
#endif

// GCC 12's AVX-512 intrinsics start their unmasked forms from a self-initialised "undefined"
// vector, which its own warnings then report wherever they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif

#include <cstdint>

namespace Velmora {
namespace Processor {
namespace {

class FloatLanes16
{
public:
    static constexpr int32_t kCount = 16;

    FloatLanes16() = default;

    /** Four groups of four floats: lanes 4k..4k+3 from `source + k x stride`. */
    static FloatLanes16 LoadQuads(const float* source, int32_t stride)
    {
        __m512 v = _mm512_castps128_ps512(_mm_loadu_ps(source));
        v = _mm512_insertf32x4(v, _mm_loadu_ps(source + stride), 1);
        v = _mm512_insertf32x4(v, _mm_loadu_ps(source + 2 * stride), 2);
        return FloatLanes16(_mm512_insertf32x4(v, _mm_loadu_ps(source + 3 * stride), 3));
    }
    /** Lanes 4k..4k+3 to `target + k x stride`. */
    void StoreQuads(float* target, int32_t stride) const
    {
        _mm_storeu_ps(target, _mm512_castps512_ps128(mV));
        _mm_storeu_ps(target + stride, _mm512_extractf32x4_ps(mV, 1));
        _mm_storeu_ps(target + 2 * stride, _mm512_extractf32x4_ps(mV, 2));
        _mm_storeu_ps(target + 3 * stride, _mm512_extractf32x4_ps(mV, 3));
    }
    static FloatLanes16 Splat(float value) { return FloatLanes16(_mm512_set1_ps(value)); }
    /** A selection mask: lane l all ones where set[l] is true, zero otherwise. */
    static FloatLanes16 Mask(const bool* set)
    {
        __mmask16 bits = 0;
        for (int32_t l = 0; l < kCount; ++l)
            bits = static_cast<__mmask16>(bits | (set[l] ? 1u << l : 0u));
        return FloatLanes16(_mm512_castsi512_ps(_mm512_maskz_set1_epi32(bits, -1)));
    }

    friend FloatLanes16 operator+(FloatLanes16 a, FloatLanes16 b) { return FloatLanes16(_mm512_add_ps(a.mV, b.mV)); }
    friend FloatLanes16 operator-(FloatLanes16 a, FloatLanes16 b) { return FloatLanes16(_mm512_sub_ps(a.mV, b.mV)); }
    friend FloatLanes16 operator*(FloatLanes16 a, FloatLanes16 b) { return FloatLanes16(_mm512_mul_ps(a.mV, b.mV)); }

    /** Lane-wise a < b ? a : b; a lane of a that is not a number gives b. */
    static FloatLanes16 Min(FloatLanes16 a, FloatLanes16 b) { return FloatLanes16(_mm512_min_ps(a.mV, b.mV)); }
    static FloatLanes16 Abs(FloatLanes16 a) { return FloatLanes16(_mm512_andnot_ps(_mm512_set1_ps(-0.0f), a.mV)); }
    /** A non-negative magnitude (+0 included) given the sign bit of `sign`. */
    static FloatLanes16 WithSignOf(FloatLanes16 magnitude, FloatLanes16 sign)
    {
        return FloatLanes16(_mm512_or_ps(magnitude.mV, _mm512_and_ps(_mm512_set1_ps(-0.0f), sign.mV)));
    }
    /** Lanes of `ifSet` where the mask lane is all ones, of `ifClear` where it is zero. */
    static FloatLanes16 Select(FloatLanes16 mask, FloatLanes16 ifSet, FloatLanes16 ifClear)
    {
        return FloatLanes16(_mm512_mask_blend_ps(_mm512_movepi32_mask(_mm512_castps_si512(mask.mV)), ifClear.mV, ifSet.mV));
    }

    /** Linear table read from a table of pairs {value j, value j + 1 - value j}: with
        j = trunc(position) and f its fraction, pairs[2j] + f x pairs[2j + 1]. Every lane of
        position must lie in [0, entries - 1). */
    static FloatLanes16 ReadTable(const float* pairs, FloatLanes16 position)
    {
        const __m512i whole = _mm512_cvttps_epi32(position.mV);
        const __m512 fraction = _mm512_sub_ps(position.mV, _mm512_cvtepi32_ps(whole));
        // One 64-bit load per lane, the entries taken to an integer register two lanes at a time
        // (a round trip through memory would make the loads wait for the store); in each group of
        // four lanes the second pair is loaded into the upper half.
        const auto* entries = reinterpret_cast<const double*>(pairs);
        const auto twoPairs = [entries](uint64_t two) {
            return _mm_castpd_ps(_mm_loadh_pd(_mm_load_sd(entries + (two & 0xFFFFFFFFu)), entries + (two >> 32)));
        };
        const __m128i q0 = _mm512_castsi512_si128(whole);
        const __m128i q1 = _mm512_extracti32x4_epi32(whole, 1);
        const __m128i q2 = _mm512_extracti32x4_epi32(whole, 2);
        const __m128i q3 = _mm512_extracti32x4_epi32(whole, 3);
        const auto lowPairs = [&](__m128i q) { return twoPairs(static_cast<uint64_t>(_mm_cvtsi128_si64(q))); };
        const auto highPairs = [&](__m128i q) { return twoPairs(static_cast<uint64_t>(_mm_extract_epi64(q, 1))); };
        __m512 first = _mm512_castps128_ps512(lowPairs(q0));
        first = _mm512_insertf32x4(first, lowPairs(q1), 1);
        first = _mm512_insertf32x4(first, lowPairs(q2), 2);
        first = _mm512_insertf32x4(first, lowPairs(q3), 3);
        __m512 second = _mm512_castps128_ps512(highPairs(q0));
        second = _mm512_insertf32x4(second, highPairs(q1), 1);
        second = _mm512_insertf32x4(second, highPairs(q2), 2);
        second = _mm512_insertf32x4(second, highPairs(q3), 3);
        const __m512 values = _mm512_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
        const __m512 slopes = _mm512_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
        return FloatLanes16(_mm512_add_ps(values, _mm512_mul_ps(fraction, slopes)));
    }

private:
    explicit FloatLanes16(__m512 v) : mV(v) {}
    __m512 mV;
};

} // namespace
} // namespace Processor
} // namespace Velmora
