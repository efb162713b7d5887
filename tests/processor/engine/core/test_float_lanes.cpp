// FloatLanes: every operation, lane by lane, against the same expression on one float. Operands
// run through zeros of both signs, subnormals, infinities, a NaN and ordinary values, so that
// the SSE2 form and the portable form are held to the scalar arithmetic at its edges as well.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "processor/engine/core/FloatLanes.h"

using Velmora::Processor::FloatLanes;

namespace {

// The tests below write out four values per row and four rows to transpose, so they rely on this
// count being 4.
constexpr int32_t kLanes = FloatLanes::kCount;

uint32_t Bits(float x)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// The inverse of Bits. It is needed to carry selection masks in float arrays, since the all-ones
// pattern is a NaN that no ordinary float literal spells.
float FromBits(uint32_t bits)
{
    float x = 0.0f;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

/** The same bits, or NaNs both (a NaN's payload may follow either operand). */
bool SameValue(float a, float b)
{
    // Zeros of opposite sign fail here: 0.0f is 0x00000000 and -0.0f is 0x80000000. The second
    // half only forgives a differing NaN payload, so a NaN against a number still fails.
    return Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b));
}

// Plain storage for one FloatLanes, so that a test can index a lane and change it before loading
// it back.
struct Lanes
{
    float v[kLanes];
};

Lanes Unload(FloatLanes lanes)
{
    Lanes out{};
    lanes.Store(out.v);
    return out;
}

// Fifteen values. 3.0e-39f and -1.0e-40f lie below the smallest normal float, about 1.18e-38, and
// are therefore subnormal; max added to itself overflows to infinity, and infinity minus infinity
// makes a NaN. The static lives until the program ends, so the returned reference stays valid.
const std::vector<float>& Operands()
{
    static const std::vector<float> values = {
        0.0f, -0.0f, 1.0f, -1.5f, 0.1f, 3.0e-39f, -1.0e-40f, 1.0e30f, -7.25f, 48.99999f,
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max(),
        std::numeric_limits<float>::min()};
    return values;
}

/** Every ordered pair (a, b) of operands, four pairs per row of lanes, the third operand a
    selection mask that alternates along the pairs. */
struct OperandRows
{
    // Three parallel vectors: index r in each belongs to the same row, and they must keep equal
    // lengths because the test loops over a.size() alone.
    std::vector<Lanes> a, b, mask;
};

OperandRows Rows()
{
    OperandRows rows;
    const std::vector<float>& values = Operands();
    std::vector<float> a, b, mask;
    for (size_t i = 0; i < values.size(); ++i) {
        for (size_t j = 0; j < values.size(); ++j) {
            a.push_back(values[i]);
            b.push_back(values[j]);
            // A mask lane is all ones or all zeros. The period of three does not divide the four
            // lanes, so the set lane wanders: for i = 0 the set pairs are 0, 3, 6 and 9, which
            // fall in lanes 0, 3, 2 and 1.
            mask.push_back(FromBits((i + j) % 3 == 0 ? 0xFFFFFFFFu : 0u));
        }
    }
    // The 15 operands make 225 pairs, one more than 56 full rows. Three filler pairs bring them to
    // 228, or 57 rows; without them the next loop would read past the end of the vectors.
    while (a.size() % kLanes != 0) {
        a.push_back(1.0f);
        b.push_back(2.0f);
        mask.push_back(0.0f);
    }
    for (size_t k = 0; k < a.size(); k += kLanes) {
        Lanes ra{}, rb{}, rm{};
        for (int32_t l = 0; l < kLanes; ++l) {
            ra.v[l] = a[k + l];
            rb.v[l] = b[k + l];
            rm.v[l] = mask[k + l];
        }
        rows.a.push_back(ra);
        rows.b.push_back(rb);
        rows.mask.push_back(rm);
    }
    return rows;
}

// One operation in both forms. Both take all three operands, used or not, so that a single test
// body can drive every case.
struct LanewiseCase
{
    const char* name;
    std::function<FloatLanes(FloatLanes a, FloatLanes b, FloatLanes mask)> lanes;
    std::function<float(float a, float b, float mask)> scalar;
};

// Looks at the pattern, not the number, since a set mask read as a float is a NaN.
bool MaskSet(float mask)
{
    return Bits(mask) != 0u;
}

// Built on first call, so the list is ready whenever the suite's instantiation asks for it during
// static initialisation.
const std::vector<LanewiseCase>& LanewiseCases()
{
    // The scalar side fixes the edge cases too. Min yields b whenever a < b is false, so Min(0.0f,
    // -0.0f) is -0.0f, Min(NaN, 1) is 1 and Min(1, NaN) is NaN. WithSignOf is given Abs(a), so
    // only magnitudes with a clear sign bit are tried as its first operand.
    static const std::vector<LanewiseCase> cases = {
        {"Load", [](FloatLanes a, FloatLanes, FloatLanes) { return a; },
         [](float a, float, float) { return a; }},
        {"Add", [](FloatLanes a, FloatLanes b, FloatLanes) { return a + b; },
         [](float a, float b, float) { return a + b; }},
        {"Subtract", [](FloatLanes a, FloatLanes b, FloatLanes) { return a - b; },
         [](float a, float b, float) { return a - b; }},
        {"Multiply", [](FloatLanes a, FloatLanes b, FloatLanes) { return a * b; },
         [](float a, float b, float) { return a * b; }},
        {"Min", [](FloatLanes a, FloatLanes b, FloatLanes) { return FloatLanes::Min(a, b); },
         [](float a, float b, float) { return a < b ? a : b; }},
        {"Abs", [](FloatLanes a, FloatLanes, FloatLanes) { return FloatLanes::Abs(a); },
         [](float a, float, float) { return std::fabs(a); }},
        {"WithSignOf",
         [](FloatLanes a, FloatLanes b, FloatLanes) { return FloatLanes::WithSignOf(FloatLanes::Abs(a), b); },
         [](float a, float b, float) { return std::copysign(std::fabs(a), b); }},
        {"Select", [](FloatLanes a, FloatLanes b, FloatLanes m) { return FloatLanes::Select(m, a, b); },
         [](float a, float b, float m) { return MaskSet(m) ? a : b; }},
        {"Keep", [](FloatLanes a, FloatLanes, FloatLanes m) { return FloatLanes::Keep(m, a); },
         [](float a, float, float m) { return MaskSet(m) ? a : 0.0f; }},
        {"Or", [](FloatLanes a, FloatLanes b, FloatLanes) { return FloatLanes::Or(a, b); },
         [](float a, float b, float) { return FromBits(Bits(a) | Bits(b)); }},
        // The compositions the filters are made of: each lane rounds after every operation.
        {"MultiplyAdd", [](FloatLanes a, FloatLanes b, FloatLanes) { return a * b + a; },
         [](float a, float b, float) { return a * b + a; }},
        {"Guard",
         [](FloatLanes a, FloatLanes, FloatLanes) {
             // The two steps must not be folded into a plain a. For a = -1.0e-40f the sum rounds
             // to 1e-25f and the difference is 0, so a tiny value is flushed; for a = 1.0f both
             // steps round back to 1.0f. A -0.0f comes out as +0.0f.
             return (a + FloatLanes::Splat(1e-25f)) - FloatLanes::Splat(1e-25f);
         },
         [](float a, float, float) { return (a + 1e-25f) - 1e-25f; }},
    };
    return cases;
}

class FloatLanesLanewise : public testing::TestWithParam<LanewiseCase>
{
};

// Runs one case over all 57 rows, loading the same three operands into lanes that the scalar form
// then takes one at a time.
TEST_P(FloatLanesLanewise, EveryLaneIsTheScalarExpression)
{
    const LanewiseCase& c = GetParam();
    const OperandRows rows = Rows();
    for (size_t r = 0; r < rows.a.size(); ++r) {
        const Lanes got = Unload(c.lanes(FloatLanes::Load(rows.a[r].v), FloatLanes::Load(rows.b[r].v),
                                         FloatLanes::Load(rows.mask[r].v)));
        for (int32_t l = 0; l < kLanes; ++l) {
            const float a = rows.a[r].v[l];
            const float b = rows.b[r].v[l];
            const float expected = c.scalar(a, b, rows.mask[r].v[l]);
            // A non-fatal check, so one run lists every failing lane. std::hex stays in force for
            // the rest of the message, which is why the lane number is written before it.
            EXPECT_TRUE(SameValue(got.v[l], expected))
                << c.name << "(" << a << ", " << b << ") lane " << l << ": " << got.v[l] << " (bits "
                << std::hex << Bits(got.v[l]) << "), expected " << expected << " (bits " << Bits(expected) << ")";
        }
    }
}

// The case name becomes part of the test name, and GoogleTest accepts only letters, digits and
// underscores there, each name once.
INSTANTIATE_TEST_SUITE_P(Operations, FloatLanesLanewise, testing::ValuesIn(LanewiseCases()),
                         [](const testing::TestParamInfo<LanewiseCase>& info) { return std::string(info.param.name); });

// The operations that build lanes or move values between them.
TEST(FloatLanesConstruction, SplatFromValuesAndMaskFillTheLanesInOrder)
{
    // Exact bits are asked for even for the NaN: copying a value into lanes does no arithmetic, so
    // its payload has to survive.
    for (const float x : Operands()) {
        const Lanes splat = Unload(FloatLanes::Splat(x));
        for (int32_t l = 0; l < kLanes; ++l)
            EXPECT_EQ(Bits(splat.v[l]), Bits(x)) << x;
    }
    // The four values differ, and include a negative zero and a subnormal, so a reversed order or
    // a lost sign shows.
    const Lanes values = Unload(FloatLanes::FromValues(-0.0f, 1.5f, 3.0e-39f, -2.0f));
    const float expected[kLanes] = {-0.0f, 1.5f, 3.0e-39f, -2.0f};
    for (int32_t l = 0; l < kLanes; ++l)
        EXPECT_EQ(Bits(values.v[l]), Bits(expected[l])) << "lane " << l;

    // True must become 32 set bits, not 1.0f, because Select and Keep take such a lane as their
    // mask.
    const bool set[kLanes] = {true, false, false, true};
    const Lanes mask = Unload(FloatLanes::Mask(set));
    for (int32_t l = 0; l < kLanes; ++l)
        EXPECT_EQ(Bits(mask.v[l]), set[l] ? 0xFFFFFFFFu : 0u) << "lane " << l;

    // Unaligned memory on both sides.
    alignas(16) float memory[2 * kLanes + 1] = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
    // The array starts on a 16-byte boundary, so these addresses are 4 and 20 bytes past it and
    // neither is aligned. Elements 1 to 4 go to 5 to 8, without overlap, and element 8 is the last
    // of the nine.
    FloatLanes::Load(memory + 1).Store(memory + 5);
    for (int32_t l = 0; l < kLanes; ++l)
        EXPECT_EQ(memory[5 + l], static_cast<float>(1 + l));
}

TEST(FloatLanesConstruction, PermuteAndTransposeMoveLanesWithTheirBits)
{
    const FloatLanes a = FloatLanes::FromValues(1.0f, -0.0f, 3.0f, std::numeric_limits<float>::quiet_NaN());
    const Lanes in = Unload(a);
    // Template argument l names the source of result lane l, so <3, 0, 0, 2> gives NaN, 1, 1, 3.
    // Lane 0 is taken twice and lane 1 not at all, which a mere reordering could not do.
    const Lanes p = Unload(FloatLanes::Permute<3, 0, 0, 2>(a));
    const int32_t from[kLanes] = {3, 0, 0, 2};
    for (int32_t l = 0; l < kLanes; ++l)
        EXPECT_EQ(Bits(p.v[l]), Bits(in.v[from[l]])) << "lane " << l;

    FloatLanes rows[kLanes];
    for (int32_t r = 0; r < kLanes; ++r)
        rows[r] = FloatLanes::FromValues(static_cast<float>(10 * r), static_cast<float>(10 * r + 1),
                                         static_cast<float>(10 * r + 2), static_cast<float>(10 * r + 3));
    // Works in place on all four rows. Lane l of row r held 10r + l and must now hold 10l + r: row
    // 1 turns from 10, 11, 12, 13 into 1, 11, 21, 31.
    FloatLanes::Transpose(rows[0], rows[1], rows[2], rows[3]);
    for (int32_t r = 0; r < kLanes; ++r) {
        const Lanes column = Unload(rows[r]);
        for (int32_t l = 0; l < kLanes; ++l)
            EXPECT_EQ(column.v[l], static_cast<float>(10 * l + r)) << "row " << r << " lane " << l;
    }
}

TEST(FloatLanesConstruction, SameBitsTellsZerosOfBothSignsApartAndANaNFromNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const FloatLanes a = FloatLanes::FromValues(0.0f, 1.0f, nan, 2.0f);
    // Equality of patterns, not of numbers: the NaN lane would make a floating-point comparison
    // fail here.
    EXPECT_TRUE(FloatLanes::SameBits(a, FloatLanes::FromValues(0.0f, 1.0f, nan, 2.0f)));
    for (int32_t l = 0; l < kLanes; ++l) {
        Lanes changed = Unload(a);
        const float x = changed.v[l];
        // Changes one lane by as little as is useful: the sign of the zero, the NaN to 0, and
        // otherwise one step up to the next float. Each lane in turn must be enough to break the
        // equality.
        changed.v[l] = l == 0 ? -0.0f : std::isnan(x) ? 0.0f : std::nextafter(x, 10.0f);
        EXPECT_FALSE(FloatLanes::SameBits(a, FloatLanes::Load(changed.v))) << "lane " << l;
    }
}

// Table reads at positions through each table's whole range: integral positions, fractions,
// the last position a caller may ask for and the smallest fraction.
TEST(FloatLanesTables, BothTableReadsAreTheScalarReadInEveryLane)
{
    constexpr int32_t kEntries = 50;
    std::vector<float> table(kEntries);
    // Entry 2j holds table value j and entry 2j + 1 the rise to value j + 1. The last entry has no
    // successor and keeps a rise of 0.
    std::vector<float> pairs(2 * kEntries, 0.0f);
    for (int32_t j = 0; j < kEntries; ++j)
        table[static_cast<size_t>(j)] = static_cast<float>(std::tanh(j / 10.0)) * 1.33f;
    for (int32_t j = 0; j < kEntries; ++j) {
        pairs[static_cast<size_t>(2 * j)] = table[static_cast<size_t>(j)];
        if (j + 1 < kEntries)
            pairs[static_cast<size_t>(2 * j + 1)] = table[static_cast<size_t>(j + 1)] - table[static_cast<size_t>(j)];
    }
    // Positions must stay below 49: a read at whole part j also touches entry j + 1, and 49 is the
    // last index. 48.99999f uses entries 48 and 49, and the generated positions end at 96 * 0.505,
    // about 48.48.
    std::vector<float> positions = {0.0f, 1.0e-7f, 0.5f, 1.0f, 13.37f, 47.0f, 48.5f, 48.99999f};
    for (int32_t k = 0; k < 97; ++k)
        positions.push_back(static_cast<float>(k) * 0.505f);
    while (positions.size() % kLanes != 0)
        positions.push_back(0.25f);

    for (size_t k = 0; k < positions.size(); k += kLanes) {
        const FloatLanes position = FloatLanes::Load(&positions[k]);
        const Lanes read = Unload(FloatLanes::ReadTable(pairs.data(), position));
        const Lanes interpolated = Unload(FloatLanes::Interpolate(table.data(), position));
        for (int32_t l = 0; l < kLanes; ++l) {
            const float x = positions[k + l];
            const int32_t j = static_cast<int32_t>(x);
            const float f = x - static_cast<float>(j);
            // The two reads agree on paper but round differently, one using a stored difference
            // and the other weighting both entries, so each has its own expected value. At 13.37,
            // j is 13 and f about 0.37.
            const float pairRead = pairs[static_cast<size_t>(2 * j)] + f * pairs[static_cast<size_t>(2 * j + 1)];
            const float entryRead = (1.0f - f) * table[static_cast<size_t>(j)] + f * table[static_cast<size_t>(j + 1)];
            EXPECT_EQ(Bits(read.v[l]), Bits(pairRead)) << "ReadTable at " << x;
            EXPECT_EQ(Bits(interpolated.v[l]), Bits(entryRead)) << "Interpolate at " << x;
        }
    }
}

// The delay line's reads: positions split into whole and fraction, and the spline of three taps
// in double, at fractions through [0, 1) and taps through the edge operands.
TEST(FloatLanesTables, FractionAndTheInvertedSplineAreTheScalarReadInEveryLane)
{
    // Near one million, floats are 0.0625 apart, so 1000000.25 is exact and must split into
    // 1000000 and 0.25.
    std::vector<float> positions = {0.0f, 1.0e-7f, 0.5f, 1.0f, 13.37f, 47.0f, 48.99999f, 1.0e6f + 0.25f};
    for (int32_t k = 0; k < 41; ++k)
        positions.push_back(static_cast<float>(k) * 1.3f + 0.01f * static_cast<float>(k % 7));
    while (positions.size() % kLanes != 0)
        positions.push_back(2.75f);
    std::vector<float> taps = Operands();
    for (int32_t k = 0; k < 23; ++k)
        taps.push_back(std::sin(static_cast<float>(k)) * 0.8f);

    size_t tap = 0;
    // Hands out taps in turn and wraps round. There are 38 taps and a row uses 12, so on each new
    // pass a tap lands two lanes further on and meets other fractions.
    const auto nextTaps = [&taps, &tap](Lanes& lanes) {
        for (float& lane : lanes.v)
            lane = taps[tap++ % taps.size()];
    };
    for (size_t k = 0; k < positions.size(); k += kLanes) {
        int32_t whole[kLanes] = {};
        // One call gives both parts: the fractions are returned and the whole parts written to the
        // array.
        const FloatLanes fraction = FloatLanes::Fraction(FloatLanes::Load(&positions[k]), whole);
        Lanes newest{}, middle{}, oldest{};
        nextTaps(newest);
        nextTaps(middle);
        nextTaps(oldest);
        const Lanes split = Unload(fraction);
        const Lanes read = Unload(FloatLanes::InvertedSpline(fraction, FloatLanes::Load(newest.v),
                                                             FloatLanes::Load(middle.v), FloatLanes::Load(oldest.v)));
        for (int32_t l = 0; l < kLanes; ++l) {
            const float x = positions[k + l];
            const int32_t j = static_cast<int32_t>(x);
            const float f = x - static_cast<float>(j);
            EXPECT_EQ(whole[l], j) << "Fraction at " << x;
            EXPECT_EQ(Bits(split.v[l]), Bits(f)) << "Fraction at " << x;
            const double d = f;
            const double e = 1.0 - d;
            // The weights always add up to -1, hence the inversion: at d = 0.5 they are -0.125,
            // -0.75 and -0.125, so three taps of 1 read as -1. The sum is formed in double and
            // rounded to float once, at the end; rounding earlier could change the last bit.
            const float expected = static_cast<float>(-0.5 * e * e * newest.v[l] + (d * d - d - 0.5) * middle.v[l] -
                                                      0.5 * d * d * oldest.v[l]);
            // An infinite tap under a zero weight, such as the oldest one at d = 0, gives a NaN,
            // so equal bits cannot be demanded there.
            EXPECT_TRUE(SameValue(read.v[l], expected))
                << "InvertedSpline at " << f << " of " << newest.v[l] << ", " << middle.v[l] << ", " << oldest.v[l]
                << ": " << read.v[l] << ", expected " << expected;
        }
    }
}

} // namespace
