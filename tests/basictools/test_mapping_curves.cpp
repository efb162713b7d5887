// The analytic and time curves: points on each curve and its inverse, and the Mapping's range
// scaling and clamping around them.

#include "basictools/math/mapping/IPotardMapping.h"
#include "basictools/math/mapping/Mapping.h"
#include "basictools/math/mapping/PotardMappingUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using Velmora::MappingTools::IPotardMapping;
using Velmora::MappingTools::Mapping;

namespace {

struct CurvePoint
{
    const char* mTag;
    float mX;
    float mY;
    bool mInvertible; // false where the inverse is not expected to give mX back
};

const std::vector<CurvePoint> kCurvePoints = {
    {"linear", 0.3f, 0.3f, true},
    {"linear(5)", 0.3f, 0.3f, true}, // the order of "linear" is ignored
    {"X", 0.3f, 0.3f, true},         // no argument list: order 1
    {"X(2)", 0.5f, 0.25f, true},
    {"X(3)", 0.5f, 0.125f, true},
    {"X(0.5)", 0.25f, 0.5f, true},
    {"InvX(2)", 0.5f, 0.75f, true},
    {"InvX(3)", 0.5f, 0.875f, true},
    {"Exp(3)", 0.0f, 0.0f, true},
    {"Exp(3)", 0.25f, 0.058525994f, true},
    {"Exp(3)", 0.5f, 0.18242552f, true},
    {"Exp(3)", 1.0f, 1.0f, true},
    {"Exp(-2)", 0.5f, 0.73105858f, true},
    {"BipolarExp(3)", 0.25f, 0.40878724f, true},
    {"BipolarExp(3)", 0.5f, 0.5f, true},
    {"BipolarExp(3)", 0.75f, 0.59121276f, true},
    {"BipolarExp(3)", 0.9f, 0.76258565f, true},
    {"BipolarX(2)", 0.25f, 0.375f, true},
    {"BipolarX(2)", 0.5f, 0.5f, true},
    {"BipolarX(2)", 0.75f, 0.625f, true},
    {"BipolarX(3)", 0.25f, 0.4375f, true},
    {"BipolarX(3)", 0.0f, 0.0f, true},
    {"BipolarX(1.5)", 0.25f, 0.32322330f, true}, // fractional order: point-symmetric about the centre
    {"BipolarX(1.5)", 0.75f, 0.67677670f, true},
    {"BipolarVariableCenterInvPow(2,0.25)", 0.25f, 0.25f, true},
    {"BipolarVariableCenterInvPow(2,0.25)", 0.125f, 0.0625f, true},
    {"BipolarVariableCenterInvPow(2,0.25)", 0.625f, 0.8125f, true},
    {"BipolarVariableCenterInvPow(2,0.25)", 0.0f, 0.0f, true},
    {"BipolarVariableCenterInvPow(2,0.25)", 1.0f, 1.0f, true},
    {"BipolarVariableCenterInvPow(0.5,0.3)", 0.15f, 0.21213203f, true},
    {"BipolarVariableCenterInvPow(0.5,0.3)", 0.65f, 0.50502525f, true},
    {"PotA", 0.0f, 0.0f, true},
    {"PotA", 0.25f, 0.022455927f, true},
    {"PotA", 0.5f, 0.1f, true},
    {"PotA", 0.75f, 0.32155431f, true},
    {"PotA", 1.0f, 1.0f, true},
    {"EnveloppeTime", 0.0f, 11.0f, true},
    {"EnveloppeTime", 0.05f, 22.0f, true},
    {"EnveloppeTime", 0.5f, 1524.0f, true},
    {"EnveloppeTime", 0.525f, 1758.0f, true},
    {"EnveloppeTime", 0.975f, 33717.5f, true},
    {"EnveloppeTime", 1.0f, 40000.0f, true},
    {"EnveloppeTime", 1.5f, 40000.0f, false},
    {"EnveloppeTime", -0.1f, 11.0f, false},
    {"MixerTime", 0.0f, 0.0f, true},
    {"MixerTime", 1.0f / 9.0f, 57.0f, true},
    {"MixerTime", 0.5f, 1168.0f, true}, // halfway between entries 4 (779) and 5 (1557)
    {"MixerTime", 1.0f, 40525.0f, true},
    {"MixerTime", 2.0f, 40525.0f, false},
    {"MixerTime", -1.0f, 0.0f, false},
};

// Relative to the size of the value: the time curves run to 40000 ms.
float Tolerance(float value)
{
    return 2e-6f * std::max(1.0f, std::fabs(value));
}

} // namespace

TEST(MappingCurves, PointsOnEachCurveAndItsInverse)
{
    for (const CurvePoint& point : kCurvePoints) {
        SCOPED_TRACE(std::string(point.mTag) + " at " + std::to_string(point.mX));
        const IPotardMapping* curve = CreatePotardMapping(point.mTag);
        EXPECT_FALSE(curve->YieldsAbsolute());
        EXPECT_NEAR(curve->Curve(point.mX), point.mY, Tolerance(point.mY));
        if (point.mInvertible) {
            EXPECT_NEAR(curve->InverseCurve(point.mY), point.mX, 2e-6f);
        }
    }
}

TEST(MappingCurves, TimeCurvesMeetEveryTableEntryAndHoldTheirEndsOutsideTheRange)
{
    const float kEnveloppe[] = {11,   22,   53,   98,   153,  231,   334,   488,   713,   1038, 1524,
                                1992, 3129, 3700, 6017, 7900, 11931, 15200, 21340, 27435, 40000};
    const float kMixer[] = {0, 57, 170, 348, 779, 1557, 3720, 11584, 22395, 40525};
    const IPotardMapping* enveloppe = CreatePotardMapping("EnveloppeTime");
    const IPotardMapping* mixer = CreatePotardMapping("MixerTime");
    for (int i = 0; i <= 20; ++i)
        EXPECT_NEAR(enveloppe->Curve(static_cast<float>(i) / 20.0f), kEnveloppe[i], Tolerance(kEnveloppe[i])) << i;
    for (int i = 0; i <= 9; ++i)
        EXPECT_NEAR(mixer->Curve(static_cast<float>(i) / 9.0f), kMixer[i], Tolerance(kMixer[i])) << i;

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(enveloppe->Curve(nan), 11.0f);
    EXPECT_EQ(mixer->Curve(nan), 0.0f);
    EXPECT_EQ(enveloppe->InverseCurve(5.0f), 0.0f);
    EXPECT_EQ(enveloppe->InverseCurve(50000.0f), 1.0f);
    EXPECT_EQ(mixer->InverseCurve(-5.0f), 0.0f);
    EXPECT_EQ(mixer->InverseCurve(1e6f), 1.0f);
    // The position just below 1 still lands in the last segment.
    EXPECT_LE(enveloppe->Curve(std::nextafter(1.0f, 0.0f)), 40000.0f);
    EXPECT_GT(enveloppe->Curve(std::nextafter(1.0f, 0.0f)), 27435.0f);
}

TEST(MappingCurves, InverseUndoesTheCurveAcrossTheRange)
{
    const char* const kTags[] = {"linear",
                                 "X(2)",
                                 "X(0.3)",
                                 "InvX(4)",
                                 "Exp(5)",
                                 "Exp(-3)",
                                 "BipolarExp(4)",
                                 "BipolarX(2)",
                                 "BipolarX(3)",
                                 "BipolarX(2.5)",
                                 "BipolarVariableCenterInvPow(3,0.25)",
                                 "BipolarVariableCenterInvPow(0.4,0.7)",
                                 "PotA",
                                 "EnveloppeTime",
                                 "MixerTime"};
    for (const char* tag : kTags) {
        const IPotardMapping* curve = CreatePotardMapping(tag);
        for (int step = 0; step <= 40; ++step) {
            const float x = static_cast<float>(step) / 40.0f;
            // Flat stretches of a curve lose precision in its inverse; compare in curve output.
            EXPECT_NEAR(curve->Curve(curve->InverseCurve(curve->Curve(x))), curve->Curve(x),
                        Tolerance(curve->Curve(x)))
                << tag << " at " << x;
        }
    }
}

TEST(Mapping, NewMappingIsLinearOverTheUnitRange)
{
    const Mapping mapping;
    EXPECT_EQ(mapping.mMin, 0.0f);
    EXPECT_EQ(mapping.mMax, 1.0f);
    EXPECT_EQ(mapping.mPrecision, -1);
    EXPECT_EQ(mapping.mFinePrecision, -1);
    EXPECT_EQ(mapping.mCurve, CreatePotardMapping("linear"));
    EXPECT_FLOAT_EQ(mapping.FromNormalized(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(0.7f), 0.7f);

    const Mapping copy = mapping;
    EXPECT_EQ(copy.mCurve, mapping.mCurve);
}

TEST(Mapping, ScalesTheCurveToItsRange)
{
    Mapping mapping;
    mapping.mMin = 0.0f;
    mapping.mMax = 100.0f;
    mapping.mCurve = CreatePotardMapping("X(2)");
    EXPECT_FLOAT_EQ(mapping.FromNormalized(0.5f), 25.0f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(25.0f), 0.5f);

    mapping.mMin = -24.0f;
    mapping.mMax = 24.0f;
    mapping.mCurve = CreatePotardMapping("BipolarX(2)");
    EXPECT_FLOAT_EQ(mapping.FromNormalized(0.25f), -6.0f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(-6.0f), 0.25f);
    EXPECT_FLOAT_EQ(mapping.FromNormalized(0.5f), 0.0f);

    // A descending range reads downwards and limits values to the same interval.
    mapping.mMin = 1.0f;
    mapping.mMax = 0.0f;
    mapping.mCurve = CreatePotardMapping("linear");
    EXPECT_FLOAT_EQ(mapping.ToNormalized(0.75f), 0.25f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(2.0f), 0.0f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(-1.0f), 1.0f);
}

TEST(Mapping, ClampsPositionsAndValuesToTheirRanges)
{
    Mapping mapping;
    mapping.mMin = 20.0f;
    mapping.mMax = 20000.0f;
    mapping.mCurve = CreatePotardMapping("Exp(4)");
    EXPECT_FLOAT_EQ(mapping.FromNormalized(-0.5f), 20.0f);
    EXPECT_FLOAT_EQ(mapping.FromNormalized(1.5f), 20000.0f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(5.0f), 0.0f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(1e9f), 1.0f);

    // The inverse itself would leave 0..1 here (y above 1 for X(2) gives x above 1).
    mapping.mMin = 0.0f;
    mapping.mMax = 1.0f;
    mapping.mCurve = CreatePotardMapping("X(2)");
    EXPECT_FLOAT_EQ(mapping.ToNormalized(4.0f), 1.0f);

    // An empty range maps every value to position 0 and every position to that one value.
    mapping.mMin = 3.0f;
    mapping.mMax = 3.0f;
    EXPECT_EQ(mapping.ToNormalized(3.0f), 0.0f);
    EXPECT_EQ(mapping.ToNormalized(7.0f), 0.0f);
    EXPECT_FLOAT_EQ(mapping.FromNormalized(0.8f), 3.0f);
}

TEST(Mapping, RoundTripsThroughTheNormalisedPosition)
{
    struct Case
    {
        const char* mTag;
        float mMin;
        float mMax;
    };
    const Case kCases[] = {{"linear", -1.0f, 1.0f},
                           {"X(3)", 0.0f, 100.0f},
                           {"InvX(2)", -60.0f, 6.0f},
                           {"Exp(6)", 20.0f, 20000.0f},
                           {"BipolarExp(2)", -50.0f, 50.0f},
                           {"BipolarX(2)", -24.0f, 24.0f},
                           {"BipolarVariableCenterInvPow(2,0.25)", 0.0f, 10.0f},
                           {"PotA", 0.0f, 1.0f}};
    for (const Case& c : kCases) {
        Mapping mapping;
        mapping.mMin = c.mMin;
        mapping.mMax = c.mMax;
        mapping.mCurve = CreatePotardMapping(c.mTag);
        for (int step = 0; step <= 20; ++step) {
            const float x = static_cast<float>(step) / 20.0f;
            const float value = mapping.FromNormalized(x);
            EXPECT_NEAR(mapping.FromNormalized(mapping.ToNormalized(value)), value, Tolerance(c.mMax - c.mMin))
                << c.mTag << " at " << x;
        }
    }
}
