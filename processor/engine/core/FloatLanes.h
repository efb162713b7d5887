#pragma once
// FloatLanes: four float32 values handled as one, so that the per-sample recursions of four
// voices (or channels) run side by side. Uses SSE2 on x86-64 (where it is always present) and
// four plain floats elsewhere; every operation is the lane-wise IEEE single-precision operation
// in both forms, so a lane computes exactly what the same expression computes on one float. It is
// the engine's only contact with vector instructions: the rest of the engine builds unchanged on
// any processor.
//
// Where the processor has AVX2, the filters' ladders, the amplifiers and the chorus's reads run
// eight lanes to a group instead (FloatLanes8, in translation units of their own built for AVX2
// without fused multiply-add), and where it has AVX-512 the ladders run sixteen (FloatLanes16,
// likewise); the form is chosen once per process at run time, and the lanes compute the same bits
// in every form.

// HARVEN_FLOAT_LANES_PORTABLE forces the plain form (to check it against the SSE2 form).
#if !defined(HARVEN_FLOAT_LANES_PORTABLE) && (defined(__x86_64__) || defined(_M_X64))
#include <emmintrin.h>
#define HARVEN_FLOAT_LANES_SSE2 1
#else
#define HARVEN_FLOAT_LANES_SSE2 0
#endif

// The build has the eight- and sixteen-lane forms (HARVEN_EIGHT_LANES comes from the build on
// x86-64); which one runs is decided at run time.
#if HARVEN_FLOAT_LANES_SSE2 && defined(HARVEN_EIGHT_LANES)
#define HARVEN_FLOAT_LANES_AVX2 1
#else
#define HARVEN_FLOAT_LANES_AVX2 0
#endif

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Velmora {
namespace Processor {

class FloatLanes
{
public:
    static constexpr int32_t kCount = 4;

    /** True when the eight-lane code runs (the sixteen-lane form includes it): the build has the
        eight-lane form, the processor has AVX2 and HARVEN_FLOAT_LANES=4 is not set in the
        environment. Lock-free, for the audio thread. */
    static bool EightLanes() { return Width() >= 8; }
    /** True when the filters' ladders run sixteen lanes to a group (the rest of the eight-lane
        code stays at eight): the processor has AVX-512 (F and DQ) and HARVEN_FLOAT_LANES is
        neither 4 nor 8. */
    static bool SixteenLanes() { return Width() >= 16; }
    /** Lanes to a group of the widest form in use: 4, 8 or 16. Lock-free. */
    static int32_t Width();
    /** Chooses, for the whole process, the widest form of at most `lanes` lanes that the build
        and the processor have, and returns its width. For comparisons of the forms: call it while
        no engine renders. */
    static int32_t UseLanes(int32_t lanes);
    /** The form the voice path runs, as benchmarks report it: "AVX-512, 16-lane filter, 8 lanes",
        "AVX2, 8 lanes", "SSE2, 4 lanes" or "portable, 4 lanes". */
    static const char* Form();

    FloatLanes() = default;

    /** Four consecutive floats, any alignment. */
    static FloatLanes Load(const float* source);
    /** The same value in every lane. */
    static FloatLanes Splat(float value);
    /** The four values as lanes 0 .. 3. */
    static FloatLanes FromValues(float lane0, float lane1, float lane2, float lane3);
    /** A selection mask: lane l all ones where set[l] is true, zero otherwise. */
    static FloatLanes Mask(const bool* set);

    /** Writes the four lanes to consecutive floats, any alignment. */
    void Store(float* target) const;
    /** Load and Store as the eight-lane form reads groups of four floats `stride` apart (one
        group here, so the stride is not used). */
    static FloatLanes LoadQuads(const float* source, int32_t /*stride*/) { return Load(source); }
    void StoreQuads(float* target, int32_t /*stride*/) const { Store(target); }
    /** Store as the eight-lane form writes each group of four to a place of its own. */
    void StoreEachQuad(float* const* targets) const { Store(targets[0]); }

    friend FloatLanes operator+(FloatLanes a, FloatLanes b);
    friend FloatLanes operator-(FloatLanes a, FloatLanes b);
    friend FloatLanes operator*(FloatLanes a, FloatLanes b);

    /** Lane-wise a < b ? a : b; a lane of a that is not a number gives b. */
    static FloatLanes Min(FloatLanes a, FloatLanes b);
    static FloatLanes Abs(FloatLanes a);
    /** A non-negative magnitude (+0 included) given the sign bit of `sign`. */
    static FloatLanes WithSignOf(FloatLanes magnitude, FloatLanes sign);
    /** Lanes of `ifSet` where the mask lane is all ones, of `ifClear` where it is zero. */
    static FloatLanes Select(FloatLanes mask, FloatLanes ifSet, FloatLanes ifClear);
    /** Lane-wise bits of `a` where the mask lane is all ones, +0 where it is zero. */
    static FloatLanes Keep(FloatLanes mask, FloatLanes a);
    /** Lane-wise bitwise or. */
    static FloatLanes Or(FloatLanes a, FloatLanes b);
    /** Lanes kFrom0 .. kFrom3 (each 0..3) of `a`, as lanes 0 .. 3. */
    template <int32_t kFrom0, int32_t kFrom1, int32_t kFrom2, int32_t kFrom3>
    static FloatLanes Permute(FloatLanes a);

    /** Linear table read from a table of pairs {value j, value j + 1 - value j}: with
        j = trunc(position) and f its fraction, pairs[2j] + f x pairs[2j + 1]. Every lane of
        position must lie in [0, entries - 1). */
    static FloatLanes ReadTable(const float* pairs, FloatLanes position);
    /** Linear table read between consecutive entries: with j = trunc(position) and f its
        fraction, (1 - f) x table[j] + f x table[j + 1]. Every lane of position must lie in
        [0, entries - 1). */
    static FloatLanes Interpolate(const float* table, FloatLanes position);

    /** Splits each lane at its point: whole[l] = trunc(lane l of x) for the kCount lanes (each
        must fit an int32_t), and answers x - whole lane by lane. */
    static FloatLanes Fraction(FloatLanes x, int32_t* whole);
    /** The inverted spline read of three taps, lane by lane in double precision: with d the
        fraction and e = 1 - d, -e^2 / 2 x newest + (d^2 - d - 1/2) x middle - d^2 / 2 x oldest,
        each operation rounded to double from left to right, the sum rounded to float. */
    static FloatLanes InvertedSpline(FloatLanes fraction, FloatLanes newest, FloatLanes middle, FloatLanes oldest);

    /** True when every lane of a has the same bits as that lane of b. */
    static bool SameBits(FloatLanes a, FloatLanes b);

    /** Four rows of four become four columns: afterwards a holds the first lanes of the rows
        a, b, c, d as they were, b the second lanes, and so on. */
    static void Transpose(FloatLanes& a, FloatLanes& b, FloatLanes& c, FloatLanes& d);

private:
#if HARVEN_FLOAT_LANES_SSE2
    explicit FloatLanes(__m128 v) : mV(v) {}
    __m128 mV;
#else
    float mV[kCount];
#endif
};

#if HARVEN_FLOAT_LANES_SSE2

inline FloatLanes FloatLanes::Load(const float* source) { return FloatLanes(_mm_loadu_ps(source)); }
inline FloatLanes FloatLanes::Splat(float value) { return FloatLanes(_mm_set1_ps(value)); }
inline FloatLanes FloatLanes::FromValues(float lane0, float lane1, float lane2, float lane3)
{
    return FloatLanes(_mm_setr_ps(lane0, lane1, lane2, lane3));
}
inline FloatLanes FloatLanes::Mask(const bool* set)
{
    return FloatLanes(_mm_castsi128_ps(_mm_setr_epi32(set[0] ? -1 : 0, set[1] ? -1 : 0,
                                                      set[2] ? -1 : 0, set[3] ? -1 : 0)));
}
inline void FloatLanes::Store(float* target) const { _mm_storeu_ps(target, mV); }
inline FloatLanes operator+(FloatLanes a, FloatLanes b) { return FloatLanes(_mm_add_ps(a.mV, b.mV)); }
inline FloatLanes operator-(FloatLanes a, FloatLanes b) { return FloatLanes(_mm_sub_ps(a.mV, b.mV)); }
inline FloatLanes operator*(FloatLanes a, FloatLanes b) { return FloatLanes(_mm_mul_ps(a.mV, b.mV)); }
inline FloatLanes FloatLanes::Min(FloatLanes a, FloatLanes b) { return FloatLanes(_mm_min_ps(a.mV, b.mV)); }
inline FloatLanes FloatLanes::Abs(FloatLanes a)
{
    return FloatLanes(_mm_andnot_ps(_mm_set1_ps(-0.0f), a.mV));
}
inline FloatLanes FloatLanes::WithSignOf(FloatLanes magnitude, FloatLanes sign)
{
    return FloatLanes(_mm_or_ps(magnitude.mV, _mm_and_ps(_mm_set1_ps(-0.0f), sign.mV)));
}
inline FloatLanes FloatLanes::Select(FloatLanes mask, FloatLanes ifSet, FloatLanes ifClear)
{
    return FloatLanes(_mm_or_ps(_mm_and_ps(mask.mV, ifSet.mV), _mm_andnot_ps(mask.mV, ifClear.mV)));
}
inline FloatLanes FloatLanes::Keep(FloatLanes mask, FloatLanes a) { return FloatLanes(_mm_and_ps(mask.mV, a.mV)); }
inline FloatLanes FloatLanes::Or(FloatLanes a, FloatLanes b) { return FloatLanes(_mm_or_ps(a.mV, b.mV)); }
template <int32_t kFrom0, int32_t kFrom1, int32_t kFrom2, int32_t kFrom3>
inline FloatLanes FloatLanes::Permute(FloatLanes a)
{
    return FloatLanes(_mm_shuffle_ps(a.mV, a.mV, _MM_SHUFFLE(kFrom3, kFrom2, kFrom1, kFrom0)));
}
inline FloatLanes FloatLanes::ReadTable(const float* pairs, FloatLanes position)
{
    const __m128i whole = _mm_cvttps_epi32(position.mV);
    const __m128 fraction = _mm_sub_ps(position.mV, _mm_cvtepi32_ps(whole));
    // Byte offsets of the pairs go to integer registers two at a time (a round trip through
    // memory would make the loads wait for the store), then one 64-bit load per lane.
    const __m128i offsets = _mm_slli_epi32(whole, 3);
    const auto* bytes = reinterpret_cast<const char*>(pairs);
    const auto pair = [bytes](uint64_t offset) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + offset));
    };
    const uint64_t low = static_cast<uint64_t>(_mm_cvtsi128_si64(offsets));
    const uint64_t high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(offsets, offsets)));
    const __m128 pairs01 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(low & 0xFFFFFFFFu), pair(low >> 32)));
    const __m128 pairs23 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(high & 0xFFFFFFFFu), pair(high >> 32)));
    const __m128 values = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 slopes = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1));
    return FloatLanes(_mm_add_ps(values, _mm_mul_ps(fraction, slopes)));
}
inline FloatLanes FloatLanes::Interpolate(const float* table, FloatLanes position)
{
    const __m128i whole = _mm_cvttps_epi32(position.mV);
    const __m128 f = _mm_sub_ps(position.mV, _mm_cvtepi32_ps(whole));
    alignas(16) int32_t index[kCount];
    _mm_store_si128(reinterpret_cast<__m128i*>(index), whole);
    const __m128 low = _mm_setr_ps(table[index[0]], table[index[1]], table[index[2]], table[index[3]]);
    const __m128 high = _mm_setr_ps(table[index[0] + 1], table[index[1] + 1], table[index[2] + 1],
                                    table[index[3] + 1]);
    return FloatLanes(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), f), low), _mm_mul_ps(f, high)));
}
inline FloatLanes FloatLanes::Fraction(FloatLanes x, int32_t* whole)
{
    const __m128i w = _mm_cvttps_epi32(x.mV);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(whole), w);
    return FloatLanes(_mm_sub_ps(x.mV, _mm_cvtepi32_ps(w)));
}
inline FloatLanes FloatLanes::InvertedSpline(FloatLanes fraction, FloatLanes newest, FloatLanes middle, FloatLanes oldest)
{
    // Two lanes at a time in double: the lower pair, then the upper pair.
    const auto pair = [](__m128 d4, __m128 n4, __m128 m4, __m128 o4) {
        const __m128d d = _mm_cvtps_pd(d4);
        const __m128d e = _mm_sub_pd(_mm_set1_pd(1.0), d);
        const __m128d newestWeight = _mm_mul_pd(_mm_mul_pd(_mm_set1_pd(-0.5), e), e);
        const __m128d middleWeight = _mm_sub_pd(_mm_sub_pd(_mm_mul_pd(d, d), d), _mm_set1_pd(0.5));
        const __m128d oldestWeight = _mm_mul_pd(_mm_mul_pd(_mm_set1_pd(0.5), d), d);
        const __m128d sum = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(newestWeight, _mm_cvtps_pd(n4)),
                                                  _mm_mul_pd(middleWeight, _mm_cvtps_pd(m4))),
                                       _mm_mul_pd(oldestWeight, _mm_cvtps_pd(o4)));
        return _mm_cvtpd_ps(sum);
    };
    const auto upper = [](__m128 v) { return _mm_movehl_ps(v, v); };
    const __m128 low = pair(fraction.mV, newest.mV, middle.mV, oldest.mV);
    const __m128 high = pair(upper(fraction.mV), upper(newest.mV), upper(middle.mV), upper(oldest.mV));
    return FloatLanes(_mm_movelh_ps(low, high));
}
inline bool FloatLanes::SameBits(FloatLanes a, FloatLanes b)
{
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(a.mV), _mm_castps_si128(b.mV))) == 0xFFFF;
}
inline void FloatLanes::Transpose(FloatLanes& a, FloatLanes& b, FloatLanes& c, FloatLanes& d)
{
    _MM_TRANSPOSE4_PS(a.mV, b.mV, c.mV, d.mV);
}

#else

inline FloatLanes FloatLanes::Load(const float* source)
{
    FloatLanes r;
    for (int32_t l = 0; l < kCount; ++l)
        r.mV[l] = source[l];
    return r;
}
inline FloatLanes FloatLanes::Splat(float value)
{
    FloatLanes r;
    for (float& lane : r.mV)
        lane = value;
    return r;
}
inline FloatLanes FloatLanes::FromValues(float lane0, float lane1, float lane2, float lane3)
{
    FloatLanes r;
    r.mV[0] = lane0;
    r.mV[1] = lane1;
    r.mV[2] = lane2;
    r.mV[3] = lane3;
    return r;
}
inline FloatLanes FloatLanes::Mask(const bool* set)
{
    FloatLanes r;
    for (int32_t l = 0; l < kCount; ++l) {
        const uint32_t bits = set[l] ? 0xFFFFFFFFu : 0u;
        std::memcpy(&r.mV[l], &bits, sizeof bits);
    }
    return r;
}
inline void FloatLanes::Store(float* target) const
{
    for (int32_t l = 0; l < kCount; ++l)
        target[l] = mV[l];
}
inline FloatLanes operator+(FloatLanes a, FloatLanes b)
{
    for (int32_t l = 0; l < FloatLanes::kCount; ++l)
        a.mV[l] += b.mV[l];
    return a;
}
inline FloatLanes operator-(FloatLanes a, FloatLanes b)
{
    for (int32_t l = 0; l < FloatLanes::kCount; ++l)
        a.mV[l] -= b.mV[l];
    return a;
}
inline FloatLanes operator*(FloatLanes a, FloatLanes b)
{
    for (int32_t l = 0; l < FloatLanes::kCount; ++l)
        a.mV[l] *= b.mV[l];
    return a;
}
inline FloatLanes FloatLanes::Min(FloatLanes a, FloatLanes b)
{
    for (int32_t l = 0; l < kCount; ++l)
        a.mV[l] = a.mV[l] < b.mV[l] ? a.mV[l] : b.mV[l];
    return a;
}
inline FloatLanes FloatLanes::Abs(FloatLanes a)
{
    for (float& lane : a.mV)
        lane = std::fabs(lane);
    return a;
}
inline FloatLanes FloatLanes::WithSignOf(FloatLanes magnitude, FloatLanes sign)
{
    for (int32_t l = 0; l < kCount; ++l)
        magnitude.mV[l] = std::copysign(magnitude.mV[l], sign.mV[l]);
    return magnitude;
}
inline FloatLanes FloatLanes::Select(FloatLanes mask, FloatLanes ifSet, FloatLanes ifClear)
{
    for (int32_t l = 0; l < kCount; ++l) {
        uint32_t bits = 0;
        std::memcpy(&bits, &mask.mV[l], sizeof bits);
        if (bits == 0)
            ifSet.mV[l] = ifClear.mV[l];
    }
    return ifSet;
}
inline FloatLanes FloatLanes::Keep(FloatLanes mask, FloatLanes a)
{
    for (int32_t l = 0; l < kCount; ++l) {
        uint32_t bits = 0;
        std::memcpy(&bits, &mask.mV[l], sizeof bits);
        if (bits == 0)
            a.mV[l] = 0.0f;
    }
    return a;
}
inline FloatLanes FloatLanes::Or(FloatLanes a, FloatLanes b)
{
    for (int32_t l = 0; l < kCount; ++l) {
        uint32_t x = 0, y = 0;
        std::memcpy(&x, &a.mV[l], sizeof x);
        std::memcpy(&y, &b.mV[l], sizeof y);
        x |= y;
        std::memcpy(&a.mV[l], &x, sizeof x);
    }
    return a;
}
template <int32_t kFrom0, int32_t kFrom1, int32_t kFrom2, int32_t kFrom3>
inline FloatLanes FloatLanes::Permute(FloatLanes a)
{
    FloatLanes r;
    r.mV[0] = a.mV[kFrom0];
    r.mV[1] = a.mV[kFrom1];
    r.mV[2] = a.mV[kFrom2];
    r.mV[3] = a.mV[kFrom3];
    return r;
}
inline FloatLanes FloatLanes::ReadTable(const float* pairs, FloatLanes position)
{
    FloatLanes r;
    for (int32_t l = 0; l < kCount; ++l) {
        const int32_t j = static_cast<int32_t>(position.mV[l]);
        r.mV[l] = pairs[2 * j] + (position.mV[l] - static_cast<float>(j)) * pairs[2 * j + 1];
    }
    return r;
}
inline FloatLanes FloatLanes::Interpolate(const float* table, FloatLanes position)
{
    FloatLanes r;
    for (int32_t l = 0; l < kCount; ++l) {
        const int32_t j = static_cast<int32_t>(position.mV[l]);
        const float f = position.mV[l] - static_cast<float>(j);
        r.mV[l] = (1.0f - f) * table[j] + f * table[j + 1];
    }
    return r;
}
inline FloatLanes FloatLanes::Fraction(FloatLanes x, int32_t* whole)
{
    for (int32_t l = 0; l < kCount; ++l) {
        whole[l] = static_cast<int32_t>(x.mV[l]);
        x.mV[l] -= static_cast<float>(whole[l]);
    }
    return x;
}
inline FloatLanes FloatLanes::InvertedSpline(FloatLanes fraction, FloatLanes newest, FloatLanes middle, FloatLanes oldest)
{
    FloatLanes r;
    for (int32_t l = 0; l < kCount; ++l) {
        const double d = fraction.mV[l];
        const double e = 1.0 - d;
        r.mV[l] = static_cast<float>(-0.5 * e * e * newest.mV[l] + (d * d - d - 0.5) * middle.mV[l] -
                                     0.5 * d * d * oldest.mV[l]);
    }
    return r;
}
inline bool FloatLanes::SameBits(FloatLanes a, FloatLanes b)
{
    return std::memcmp(a.mV, b.mV, sizeof a.mV) == 0;
}
inline void FloatLanes::Transpose(FloatLanes& a, FloatLanes& b, FloatLanes& c, FloatLanes& d)
{
    FloatLanes* rows[kCount] = {&a, &b, &c, &d};
    for (int32_t r = 0; r < kCount; ++r) {
        for (int32_t l = r + 1; l < kCount; ++l) {
            const float t = rows[r]->mV[l];
            rows[r]->mV[l] = rows[l]->mV[r];
            rows[l]->mV[r] = t;
        }
    }
}

#endif

} // namespace Processor
} // namespace Velmora
