// Parameter ranges (chosen by name, scaling both ways) and the value curves that turn stored
// values into the engine's units.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "processor/engine/program/ParamRange.h"
#include "processor/engine/program/ParameterList.h"
#include "processor/engine/program/ValueCurves.h"

using Velmora::Processor::ParameterList;
using Velmora::Processor::ParamRange;
using Velmora::Processor::ValueCurves;

namespace {

// Table-driven tests of two sets of stateless conversions. ParamRange is looked up by id or by
// name and maps linearly between a 0 to 1 value and the stored range, without limiting.
// ValueCurves then turns a stored value into a unit such as hertz, and these curves do limit their
// input and give a defined result for NaN where the tables test it. Several curves are pieced
// together on y = 63 v, so the tests around a joint need a float that hits y exactly, which
// ExactlyAtY searches for.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/** The v nearest to y / 63 for which 63 v gives exactly y in single precision. */
float ExactlyAtY(float y)
{
    // The division rounds, so 63 v may miss y by a float step and fall on the wrong side of a
    // joint.
    float v = y / 63.0f;
    // Moves one representable float at a time towards y. It gives up after eight steps, so callers
    // must check that 63 v equals y before relying on the result.
    for (int step = 0; step < 8 && 63.0f * v != y; ++step)
        v = std::nextafter(v, 63.0f * v < y ? 2.0f : -2.0f);
    return v;
}

} // namespace

// --- ranges ------------------------------------------------------------------------------------

TEST(ParamRange, RangesOfRepresentativeIds)
{
    struct Case
    {
        std::uint32_t mId;
        std::int32_t mMin;
        std::int32_t mMax;
    };
    // The zone ids listed fit 2060 + 5 x (zone - 1) + setting: zone 4, setting 3 gives 2060 + 15 +
    // 3 = 2078. Selector ids alternate, output on even and input on odd numbers. Ids past the end
    // get the unit range instead of failing.
    const Case cases[] = {
        {2092, 0, 3},     // NBR_POLY_CARTE
        {2060, 0, 16},    // ZONE1_INPUT
        {2061, 24, 120},  // ZONE1_INF
        {2072, 24, 120},  // ZONE3_SUP
        {2078, 0, 6},     // ZONE4_MODE
        {2064, 0, 1},     // ZONE1_ARP: a switch
        {2008, 0, 4},     // AFFECTE_VOIE1
        {2015, 0, 4},     // AFFECTE_VOIE8
        {2000, 0, 7},     // NUM_PATCH_VOIE1
        {2007, 0, 7},     // NUM_PATCH_VOIE8
        {1024, 0, 38},    // Patch1_MODULATION01_OUTPUT
        {1025, 0, 13},    // Patch1_MODULATION01_INPUT
        {1350, 0, 38},    // Patch8_MODULATION10_OUTPUT
        {1351, 0, 13},    // Patch8_MODULATION10_INPUT
        {52, 0, 1},       // Patch1_MODULATION01_AMOUNT
        {1023, 0, 1},     // Patch1_OSC1_SYNCHRO, just before the selectors
        {600, 0, 1},      // UNUSED
        {2104, 0, 1},     // UNUSED
        {2124, 0, 1},     // NoteColor1
        {2251, 0, 1},     // NoteColor128
        {2252, 0, 1},     // beyond the list
        {0xFFFFFFFFu, 0, 1},
    };
    for (const Case& c : cases) {
        const ParamRange range = ParamRange::ForId(c.mId);
        EXPECT_EQ(range.min, c.mMin) << "id " << c.mId;
        EXPECT_EQ(range.max, c.mMax) << "id " << c.mId;
    }
}

TEST(ParamRange, OnlySelectorsAndCardAndZoneSettingsHaveTheirOwnRange)
{
    std::uint32_t selectors = 0;
    std::uint32_t others = 0;
    for (std::uint32_t id = 0; id < ParameterList::kCount; ++id) {
        // A switch has the range 0 to 1 as well, so the zones' ARP entries are skipped here and do
        // not count as special.
        if (ParamRange::ForId(id).IsUnit())
            continue;
        const ParameterList::Location where = ParameterList::Locate(id);
        // Selectors are the entries from index 24 on within a patch's part of this block: ten
        // pairs, so 20 per patch and 8 x 20 = 160 in all.
        if (where.mBlock == ParameterList::Block::kPatchB && where.mIndex >= 24)
            ++selectors;
        else
            ++others;
    }
    EXPECT_EQ(selectors, 160u);  // ten inputs and ten outputs in each of eight patches
    // 1 + 16 + 8 + 8 = 33. A new parameter with its own range changes this total, so the count has
    // to be updated along with it.
    EXPECT_EQ(others, 33u);      // poly count, 4 x 4 zone settings, 8 assignments, 8 patch numbers
}

// The selector rule is the whole-name match of "Patch[1-8]_MODULATION[0-9]{2}_INPUT" (and
// _OUTPUT); names close to the pattern must be judged as that regular expression judges them.
TEST(ParamRange, SelectorPatternsMatchWholeNamesOnly)
{
    enum Kind { kNone, kInput, kOutput };
    const struct
    {
        const char* name;
        Kind kind;
    } cases[] = {
        {"Patch1_MODULATION01_INPUT", kInput},  {"Patch8_MODULATION99_OUTPUT", kOutput},
        {"Patch9_MODULATION01_INPUT", kNone},   {"Patch0_MODULATION01_INPUT", kNone},
        {"Patch1_MODULATION1_INPUT", kNone},    {"Patch1_MODULATION001_INPUT", kNone},
        {"Patch1_MODULATION01_INPUTS", kNone},  {"xPatch1_MODULATION01_INPUT", kNone},
        {"patch1_MODULATION01_INPUT", kNone},   {"Patch1_MODULATION01_AMOUNT", kNone},
        {"Patch1_MODULATIONab_OUTPUT", kNone},  {"Patch1_MODULATION01_", kNone},
        {"Patch1_MODULATION01_OUTPUT ", kNone}, {"", kNone},
        {"MODULATION01_INPUT", kNone},          {"Patch5_MODULATION40_INPUT", kInput},
    };
    for (const auto& c : cases) {
        const ParamRange range = ParamRange::ForName(c.name);
        // Comparing two truth values checks both directions: an input selector must have the
        // maximum 13, and no other name in the table may have it.
        EXPECT_EQ(range.max == 13, c.kind == kInput) << c.name;
        EXPECT_EQ(range.max == 38, c.kind == kOutput) << c.name;
        if (c.kind == kNone) {
            EXPECT_TRUE(range.IsUnit()) << c.name;
        }
    }
    // A null name is accepted and gives the unit range, like an unknown name.
    EXPECT_TRUE(ParamRange::ForName(nullptr).IsUnit());
    EXPECT_TRUE(ParamRange::ForName("zone1_input").IsUnit()); // case-sensitive
    EXPECT_TRUE(ParamRange::ForName("ZONE1_INPUT ").IsUnit()); // exact
}

TEST(ParamRange, ScalesIntoTheRangeAndBack)
{
    const ParamRange keys = ParamRange::ForId(2061); // ZONE1_INF, [24, 120]
    // min + v x (max - min): 24 + 0.5 x 96 = 72. These results are whole numbers that a float
    // holds exactly, so exact comparison is right.
    EXPECT_EQ(keys.ToStored(0.0f), 24.0f);
    EXPECT_EQ(keys.ToStored(0.5f), 72.0f);
    EXPECT_EQ(keys.ToStored(1.0f), 120.0f);
    EXPECT_EQ(keys.ToNormalised(72.0f), 0.5f);
    EXPECT_EQ(keys.ToNormalised(24.0f), 0.0f);

    // Neither rounded nor clamped.
    const ParamRange selector = ParamRange::ForId(1025); // [0, 13]
    // A selector is a whole number in use, yet 0.5 x 13 stays 6.5 here; rounding is left to the
    // caller.
    EXPECT_FLOAT_EQ(selector.ToStored(0.5f), 6.5f);
    EXPECT_FLOAT_EQ(selector.ToStored(2.0f), 26.0f);

    // A default range is the unit range, which passes values through unchanged in both directions,
    // even outside 0 to 1.
    const ParamRange unit;
    EXPECT_EQ(unit.ToStored(1.5f), 1.5f);
    EXPECT_EQ(unit.ToNormalised(1.5f), 1.5f);
    EXPECT_EQ(unit.ToStored(-0.25f), -0.25f);

    // With min equal to max the span is 0; ToNormalised returns 0 instead of dividing 0 by 0, and
    // ToStored returns the single value 5.
    const ParamRange empty{5, 5};
    EXPECT_EQ(empty.ToNormalised(5.0f), 0.0f);
    EXPECT_EQ(empty.ToStored(0.5f), 5.0f);
}

// --- curves ------------------------------------------------------------------------------------

TEST(ValueCurves, PointsOfTheCurves)
{
    using Curve = float (*)(float);
    struct Case
    {
        const char* mName;
        Curve mCurve;
        float mIn;
        float mOut;
        // A tolerance of 0 demands the exact float; it is used mainly at end points and for inputs
        // that are limited.
        float mTolerance;
    };
    // Besides the end points, rows cover inputs outside 0 to 1, NaN, and 0.99999994, the last
    // float below 1, which shows that a curve meets its end value without a jump. For the cutoff,
    // NaN gives the low end, 20 Hz. The modulation amount is centred on 0.5 rather than on 0: 0
    // gives -1 and 0.5 gives 0.
    const Case cases[] = {
        {"cutoff", ValueCurves::MapCutoffHz, 0.0f, 20.0f, 0.0f},
        {"cutoff", ValueCurves::MapCutoffHz, 0.05f, 27.5f, 1e-4f},
        {"cutoff", ValueCurves::MapCutoffHz, 0.5f, 350.0f, 1e-3f},
        {"cutoff", ValueCurves::MapCutoffHz, 0.95f, 13100.0f, 0.01f},
        {"cutoff", ValueCurves::MapCutoffHz, 1.0f, 20000.0f, 0.0f},
        {"cutoff", ValueCurves::MapCutoffHz, 7.0f, 20000.0f, 0.0f},
        {"cutoff", ValueCurves::MapCutoffHz, -0.1f, 20.0f, 0.0f},
        {"cutoff", ValueCurves::MapCutoffHz, kNaN, 20.0f, 0.0f},
        {"cutoff", ValueCurves::MapCutoffHz, 0.99999994f, 20000.0f, 0.1f},
        {"resonance", ValueCurves::MapFilterResonance, 1.0f, 10.614f, 1e-4f},
        {"resonance", ValueCurves::MapFilterResonance, 0.0f, 0.0f, 0.0f},
        {"resonance", ValueCurves::MapFilterResonance, 0.5f, 1.769f, 1e-5f},
        {"lfo rate", ValueCurves::MapLfoRate, 0.5f, 2.5f, 1e-6f},
        {"lfo rate", ValueCurves::MapLfoRate, 1.0f, 50.0f, 0.0f},
        {"vibrato rate", ValueCurves::MapVibratoRate, 1.0f, 60.0f, 0.0f},
        {"pulse width", ValueCurves::MapPulseWidth, 0.0f, 0.48f, 0.0f},
        {"pulse width", ValueCurves::MapPulseWidth, 1.0f, 0.1f, 0.0f},
        {"master volume", ValueCurves::MapMasterVolume, 1.0f, 3.0f, 0.0f},
        {"master volume", ValueCurves::MapMasterVolume, 0.875f, 2.0f, 1e-6f},
        {"noise", ValueCurves::MapNoiseLevel, 0.5f, 1.0f, 1e-6f},
        {"level", ValueCurves::MapLevelCurve, 0.5f, 0.275f, 1e-6f},
        {"filter level", ValueCurves::MapFilterLevel, 0.5f, 0.46f, 1e-6f},
        {"brillance", ValueCurves::MapBrillanceResonance, 0.0f, 1.0f, 0.0f},
        {"brillance", ValueCurves::MapBrillanceResonance, 1.0f, -1.0f, 0.0f},
        {"release", ValueCurves::MapReleaseTime, 0.0f, 10.0f, 0.0f},
        {"release", ValueCurves::MapReleaseTime, 0.95f, 20000.0f, 0.01f},
        {"detune", ValueCurves::MapDetuneRatio, 0.0f, 0.97f, 0.0f},
        {"detune", ValueCurves::MapDetuneRatio, 0.5f, 0.9993177f, 1e-6f},
        {"detune", ValueCurves::MapDetuneRatio, 1.0f, 1.032354f, 1e-6f},
        {"delay", ValueCurves::MapDelayTime, 0.0f, 0.2f, 1e-6f},
        {"delay", ValueCurves::MapDelayTime, 0.1f, 100.0f, 1e-3f},
        {"delay", ValueCurves::MapDelayTime, 0.5f, 500.0f, 1e-3f},
        {"delay", ValueCurves::MapDelayTime, 0.8f, 2000.0f, 1e-3f},
        {"delay", ValueCurves::MapDelayTime, 1.0f, 5000.0f, 1e-3f},
        {"chorus", ValueCurves::MapChorusSpeed, 0.0f, 0.00625f, 1e-8f},
        {"chorus", ValueCurves::MapChorusSpeed, 0.1f, 0.025f, 1e-6f},
        {"chorus", ValueCurves::MapChorusSpeed, 0.3f, 1.0f, 1e-5f},
        {"chorus", ValueCurves::MapChorusSpeed, 1.0f, 20.0f, 1e-5f},
        {"card volume", ValueCurves::MapCardVolume, 0.0f, 0.0f, 0.0f},
        {"card volume", ValueCurves::MapCardVolume, 1.0f, 0.99724f, 1e-5f},
        {"modulation", ValueCurves::MapModulationAmount, 0.0f, -1.0f, 0.0f},
        {"modulation", ValueCurves::MapModulationAmount, 0.5f, 0.0f, 1e-7f},
        {"modulation", ValueCurves::MapModulationAmount, 1.0f, 1.0f, 0.0f},
        {"modulation", ValueCurves::MapModulationAmount, -1.0f, -1.0f, 0.0f},
        {"modulation", ValueCurves::MapModulationAmount, 48.0f / 63.0f, 0.12f, 1e-6f},
    };
    // The message names the curve and its input, since a failing row reports the same source line
    // as the others.
    for (const Case& c : cases)
        EXPECT_NEAR(c.mCurve(c.mIn), c.mOut, c.mTolerance) << c.mName << " of " << c.mIn;
}

// At y = 63 v = 2, 21, 42 and 61 the upper piece applies.
TEST(ValueCurves, DetuneRatioPiecesStartAtTheirBoundary)
{
    struct Case
    {
        float mY;
        float mRatio;
    };
    const Case cases[] = {{2.0f, 0.9762540f}, {21.0f, 0.9962118f}, {42.0f, 1.0026360f}, {61.0f, 1.0264380f}};
    for (const Case& c : cases) {
        // Just one float below the joint the lower piece would be used, so a plain y / 63 is not
        // reliable enough here.
        const float v = ExactlyAtY(c.mY);
        // Stops the test if the search failed, as the ratio would then belong to an unknown side
        // of the joint.
        ASSERT_EQ(63.0f * v, c.mY);
        EXPECT_NEAR(ValueCurves::MapDetuneRatio(v), c.mRatio, 2e-7f) << "y " << c.mY;
    }
}

// Linear up to y = 45, then a jump to the exponential piece.
TEST(ValueCurves, CardVolumeJumpsAboveY45)
{
    const float v = ExactlyAtY(45.0f);
    ASSERT_EQ(63.0f * v, 45.0f);
    // On the linear piece the value is y x 0.22 / 68: 45 x 0.22 / 68 is about 0.1456.
    EXPECT_NEAR(ValueCurves::MapCardVolume(v), 0.1456f, 1e-4f);
    // The next float up already lies on the exponential piece, so the volume steps from 0.1456 to
    // 0.1731 between two neighbouring inputs.
    EXPECT_NEAR(ValueCurves::MapCardVolume(std::nextafter(v, 1.0f)), 0.1731f, 1e-4f);
    // v = 0.5 means y = 31.5, well inside the linear piece, about 0.1019; this checks the slope as
    // well as the joint.
    EXPECT_NEAR(ValueCurves::MapCardVolume(0.5f), 31.5f * 0.22f / 68.0f, 1e-6f);
}

TEST(ValueCurves, ModulationAmountIsMirroredAndBounded)
{
    // Negating the input negates the result exactly. Zero is not in the list: it maps to -1, and
    // an input that is its own negative could be mirrored only if it gave 0.
    for (float v : {0.1f, 0.25f, 0.49f, 0.51f, 0.9f, 0.999f})
        EXPECT_EQ(ValueCurves::MapModulationAmount(-v), -ValueCurves::MapModulationAmount(v)) << v;
    EXPECT_NEAR(ValueCurves::MapModulationAmount(0.99999994f), 1.0f, 1e-5f);
    EXPECT_EQ(ValueCurves::MapModulationAmount(1.5f), 1.0f);
    EXPECT_EQ(ValueCurves::MapModulationAmount(-3.0f), -1.0f);
    // NaN gives 0, no modulation, and not one of the ends as in the cutoff curve.
    EXPECT_EQ(ValueCurves::MapModulationAmount(kNaN), 0.0f);
}

TEST(ValueCurves, TempoDivisionsStepAtSixteenths)
{
    struct Case
    {
        float mIn;
        float mTempo;
        float mArp;
    };
    // The step is the whole part of 16 v, held within 0 to 15. Step 0 gives -8 and step 1 gives
    // -7, but 0.4375, step 7, gives 1, so the scale passes over 0. Step 15 gives 9, and 1.0, which
    // would be step 16, stays there. The arpeggiator value has the opposite sign, except at step
    // 7, where both are 1.
    const Case cases[] = {
        {-0.5f, -8.0f, 8.0f},
        {kNaN, -8.0f, 8.0f},
        {0.0f, -8.0f, 8.0f},
        {std::nextafter(0.0625f, 0.0f), -8.0f, 8.0f},
        {0.0625f, -7.0f, 7.0f},
        {0.4375f, 1.0f, 1.0f},
        {0.49f, 1.0f, 1.0f},
        {0.4999f, 1.0f, 1.0f},
        {0.5f, 2.0f, -2.0f},
        {0.9375f, 9.0f, -9.0f},
        {std::nextafter(0.9375f, 0.0f), 8.0f, -8.0f},
        {1.0f, 9.0f, -9.0f},
        {40.0f, 9.0f, -9.0f},
    };
    for (const Case& c : cases) {
        // The results are whole numbers, so they are compared exactly; NaN must end up at the
        // lowest step in both curves.
        EXPECT_EQ(ValueCurves::MapTempoDivision(c.mIn), c.mTempo) << c.mIn;
        EXPECT_EQ(ValueCurves::MapArpTempoDivision(c.mIn), c.mArp) << c.mIn;
    }
}
