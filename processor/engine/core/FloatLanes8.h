#pragma once
// FloatLanes8: eight float32 values handled as one, the AVX2 form of FloatLanes. Only translation
// units built for AVX2 without fused multiply-add include it (and only run where the processor
// has AVX2, see FloatLanes::EightLanes). Every operation is the one of FloatLanes, lane by lane,
// so that eight lanes compute the same bits as two groups of four. Everything here has internal
// linkage: no AVX2 copy of it can stand in for code the rest of the engine calls.

#if !defined(__AVX2__) || defined(__FMA__)
#error "FloatLanes8.h is for translation units built with -mavx2 -mno-fma"
#endif

#include <immintrin.h>

#include <cstdint>

namespace Velmora {
namespace Processor {
namespace {

class FloatLanes8
{
public:
    static constexpr int32_t kCount = 8;

    FloatLanes8() = default;

    /** Two groups of four floats: lanes 0..3 from `source`, lanes 4..7 from `source + stride`. */
    static FloatLanes8 LoadQuads(const float* source, int32_t stride)
    {
        return FloatLanes8(_mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(source)),
                                                _mm_loadu_ps(source + stride), 1));
    }
    /** Eight consecutive floats, any alignment. */
    static FloatLanes8 Load(const float* source) { return FloatLanes8(_mm256_loadu_ps(source)); }
    /** Four consecutive floats as lanes 0..3, lanes 4..7 zero: one group of four, for what is left
        after the groups of eight (the operations below work on it as on any lanes). */
    static FloatLanes8 LoadQuad(const float* source)
    {
        return FloatLanes8(_mm256_zextps128_ps256(_mm_loadu_ps(source)));
    }
    /** Lanes 0..3 to four consecutive floats. */
    void StoreQuad(float* target) const { _mm_storeu_ps(target, _mm256_castps256_ps128(mV)); }
    /** Lanes 0..3 to `target`, lanes 4..7 to `target + stride`. */
    void StoreQuads(float* target, int32_t stride) const
    {
        _mm_storeu_ps(target, _mm256_castps256_ps128(mV));
        _mm_storeu_ps(target + stride, _mm256_extractf128_ps(mV, 1));
    }
    /** Lanes 0..3 to targets[0], lanes 4..7 to targets[1]. */
    void StoreEachQuad(float* const* targets) const
    {
        _mm_storeu_ps(targets[0], _mm256_castps256_ps128(mV));
        _mm_storeu_ps(targets[1], _mm256_extractf128_ps(mV, 1));
    }
    /** Writes the eight lanes to consecutive floats, any alignment. */
    void Store(float* target) const { _mm256_storeu_ps(target, mV); }
    static FloatLanes8 Splat(float value) { return FloatLanes8(_mm256_set1_ps(value)); }
    /** A selection mask: lane l all ones where set[l] is true, zero otherwise. */
    static FloatLanes8 Mask(const bool* set)
    {
        return FloatLanes8(_mm256_castsi256_ps(
            _mm256_setr_epi32(set[0] ? -1 : 0, set[1] ? -1 : 0, set[2] ? -1 : 0, set[3] ? -1 : 0,
                              set[4] ? -1 : 0, set[5] ? -1 : 0, set[6] ? -1 : 0, set[7] ? -1 : 0)));
    }

    friend FloatLanes8 operator+(FloatLanes8 a, FloatLanes8 b) { return FloatLanes8(_mm256_add_ps(a.mV, b.mV)); }
    friend FloatLanes8 operator-(FloatLanes8 a, FloatLanes8 b) { return FloatLanes8(_mm256_sub_ps(a.mV, b.mV)); }
    friend FloatLanes8 operator*(FloatLanes8 a, FloatLanes8 b) { return FloatLanes8(_mm256_mul_ps(a.mV, b.mV)); }

    /** Lane-wise a < b ? a : b; a lane of a that is not a number gives b. */
    static FloatLanes8 Min(FloatLanes8 a, FloatLanes8 b) { return FloatLanes8(_mm256_min_ps(a.mV, b.mV)); }
    static FloatLanes8 Abs(FloatLanes8 a) { return FloatLanes8(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), a.mV)); }
    /** A non-negative magnitude (+0 included) given the sign bit of `sign`. */
    static FloatLanes8 WithSignOf(FloatLanes8 magnitude, FloatLanes8 sign)
    {
        return FloatLanes8(_mm256_or_ps(magnitude.mV, _mm256_and_ps(_mm256_set1_ps(-0.0f), sign.mV)));
    }
    /** Lanes of `ifSet` where the mask lane is all ones, of `ifClear` where it is zero. */
    static FloatLanes8 Select(FloatLanes8 mask, FloatLanes8 ifSet, FloatLanes8 ifClear)
    {
        return FloatLanes8(_mm256_blendv_ps(ifClear.mV, ifSet.mV, mask.mV));
    }

    /** Lane k of each group of four in all four lanes of its group. */
    template <int32_t k>
    static FloatLanes8 Spread(FloatLanes8 a)
    {
        return FloatLanes8(_mm256_shuffle_ps(a.mV, a.mV, _MM_SHUFFLE(k, k, k, k)));
    }

    /** FloatLanes::Transpose in each group of four: lanes 0..3 of a, b, c, d become four
        columns, and so do lanes 4..7. */
    static void Transpose(FloatLanes8& a, FloatLanes8& b, FloatLanes8& c, FloatLanes8& d)
    {
        const __m256 ab0 = _mm256_unpacklo_ps(a.mV, b.mV);
        const __m256 ab1 = _mm256_unpackhi_ps(a.mV, b.mV);
        const __m256 cd0 = _mm256_unpacklo_ps(c.mV, d.mV);
        const __m256 cd1 = _mm256_unpackhi_ps(c.mV, d.mV);
        a.mV = _mm256_shuffle_ps(ab0, cd0, _MM_SHUFFLE(1, 0, 1, 0));
        b.mV = _mm256_shuffle_ps(ab0, cd0, _MM_SHUFFLE(3, 2, 3, 2));
        c.mV = _mm256_shuffle_ps(ab1, cd1, _MM_SHUFFLE(1, 0, 1, 0));
        d.mV = _mm256_shuffle_ps(ab1, cd1, _MM_SHUFFLE(3, 2, 3, 2));
    }

    /** FloatLanes::Fraction: whole[l] = trunc(lane l of x) for the eight lanes, and x - whole. */
    static FloatLanes8 Fraction(FloatLanes8 x, int32_t* whole)
    {
        const __m256i w = _mm256_cvttps_epi32(x.mV);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(whole), w);
        return FloatLanes8(_mm256_sub_ps(x.mV, _mm256_cvtepi32_ps(w)));
    }
    /** FloatLanes::InvertedSpline on lanes 0..3, the four reads in one double-precision register;
        lanes 4..7 of the answer are zero. */
    static FloatLanes8 InvertedSplineQuad(FloatLanes8 fraction, FloatLanes8 newest, FloatLanes8 middle, FloatLanes8 oldest)
    {
        const auto wide = [](__m256 v) { return _mm256_cvtps_pd(_mm256_castps256_ps128(v)); };
        const __m256d d = wide(fraction.mV);
        const __m256d e = _mm256_sub_pd(_mm256_set1_pd(1.0), d);
        const __m256d newestWeight = _mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(-0.5), e), e);
        const __m256d middleWeight = _mm256_sub_pd(_mm256_sub_pd(_mm256_mul_pd(d, d), d), _mm256_set1_pd(0.5));
        const __m256d oldestWeight = _mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(0.5), d), d);
        const __m256d sum = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(newestWeight, wide(newest.mV)),
                                                        _mm256_mul_pd(middleWeight, wide(middle.mV))),
                                          _mm256_mul_pd(oldestWeight, wide(oldest.mV)));
        return FloatLanes8(_mm256_zextps128_ps256(_mm256_cvtpd_ps(sum)));
    }

    /** Linear table read from a table of pairs {value j, value j + 1 - value j}: with
        j = trunc(position) and f its fraction, pairs[2j] + f x pairs[2j + 1]. Every lane of
        position must lie in [0, entries - 1). */
    static FloatLanes8 ReadTable(const float* pairs, FloatLanes8 position)
    {
        const __m256i whole = _mm256_cvttps_epi32(position.mV);
        const __m256 fraction = _mm256_sub_ps(position.mV, _mm256_cvtepi32_ps(whole));
        // One 64-bit load per lane, the entries taken to an integer register two lanes at a time
        // (the processor's gather is slower here, and a round trip through memory would make the
        // loads wait for the store); the second pair of each half is loaded into its upper half.
        const auto* entries = reinterpret_cast<const double*>(pairs);
        const auto twoPairs = [entries](uint64_t two) {
            return _mm_castpd_ps(_mm_loadh_pd(_mm_load_sd(entries + (two & 0xFFFFFFFFu)), entries + (two >> 32)));
        };
        const __m128i low = _mm256_castsi256_si128(whole);
        const __m128i high = _mm256_extracti128_si256(whole, 1);
        const __m256 pairs0145 = _mm256_set_m128(twoPairs(static_cast<uint64_t>(_mm_cvtsi128_si64(high))),
                                                 twoPairs(static_cast<uint64_t>(_mm_cvtsi128_si64(low))));
        const __m256 pairs2367 = _mm256_set_m128(twoPairs(static_cast<uint64_t>(_mm_extract_epi64(high, 1))),
                                                 twoPairs(static_cast<uint64_t>(_mm_extract_epi64(low, 1))));
        const __m256 values = _mm256_shuffle_ps(pairs0145, pairs2367, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256 slopes = _mm256_shuffle_ps(pairs0145, pairs2367, _MM_SHUFFLE(3, 1, 3, 1));
        return FloatLanes8(_mm256_add_ps(values, _mm256_mul_ps(fraction, slopes)));
    }

private:
    explicit FloatLanes8(__m256 v) : mV(v) {}
    __m256 mV;
};

} // namespace
} // namespace Processor
} // namespace Velmora
