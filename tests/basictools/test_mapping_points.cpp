// The "Points" curve: an engine's value table written into a mapping tag.

#include "basictools/CException.h"
#include "basictools/math/mapping/Mapping.h"
#include "basictools/math/mapping/PotardMappingUtils.h"

#include <gtest/gtest.h>

#include <string>

using namespace Velmora::MappingTools;

TEST(PointsMapping, InterpolatesItsPointsAndGivesTheFinalValue)
{
    IPotardMapping* curve = CreatePotardMapping("Points(20;350;20000)");
    EXPECT_TRUE(curve->YieldsAbsolute());
    struct Case
    {
        float x;
        float y;
    };
    for (const Case& c : {Case{0.0f, 20.0f}, Case{0.25f, 185.0f}, Case{0.5f, 350.0f}, Case{1.0f, 20000.0f},
                          Case{-0.1f, 20.0f}, Case{1.5f, 20000.0f}}) {
        SCOPED_TRACE(c.x);
        EXPECT_FLOAT_EQ(curve->Curve(c.x), c.y);
    }
    // A mapping over it ignores its range: the curve's output is the value.
    Mapping mapping;
    mapping.mMin = 0.0f;
    mapping.mMax = 1.0f;
    mapping.mCurve = curve;
    EXPECT_FLOAT_EQ(mapping.FromNormalized(0.5f), 350.0f);
    EXPECT_FLOAT_EQ(mapping.ToNormalized(350.0f), 0.5f);
}

TEST(PointsMapping, InvertsToTheFirstPositionThatGivesTheValue)
{
    IPotardMapping* rising = CreatePotardMapping("Points(0;10;10;30)");
    EXPECT_FLOAT_EQ(rising->InverseCurve(5.0f), 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(rising->InverseCurve(20.0f), 5.0f / 6.0f);
    EXPECT_FLOAT_EQ(rising->InverseCurve(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(rising->InverseCurve(31.0f), 1.0f);
    IPotardMapping* falling = CreatePotardMapping("Points(6000;2000;800)");
    EXPECT_FLOAT_EQ(falling->InverseCurve(4000.0f), 0.25f);
    EXPECT_FLOAT_EQ(falling->InverseCurve(800.0f), 1.0f);
    IPotardMapping* turning = CreatePotardMapping("Points(0;1;0)");
    EXPECT_FLOAT_EQ(turning->InverseCurve(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(turning->InverseCurve(2.0f), 0.0f);
}

// A value far beyond the points goes to the end it lies beyond, however far: its distances to
// the two ends are one float there, which must not send it to the other end.
TEST(PointsMapping, AValueFarBeyondThePointsGoesToTheEndItPasses)
{
    const struct
    {
        const char* tag;
        float y;
        float x;
    } cases[] = {
        {"Points(0;0.5;1)", 1e7f, 1.0f},
        {"Points(0;0.5;1)", 1e8f, 1.0f},
        {"Points(0;0.5;1)", 3.4e38f, 1.0f},
        {"Points(0;0.5;1)", -1e8f, 0.0f},
        {"Points(0;0.5;1)", -3.4e38f, 0.0f},
        {"Points(0.01;1;50)", 1e9f, 1.0f},
        {"Points(0.01;1;50)", 2147483647.0f, 1.0f},
        {"Points(0.01;1;50)", -2147483647.0f, 0.0f},
        {"Points(-200;-20;0)", 1e30f, 1.0f},
        {"Points(-200;-20;0)", -1e30f, 0.0f},
        {"Points(6000;2000;800)", 1e9f, 0.0f}, // falling: the larger value is at the start
        {"Points(6000;2000;800)", -1e9f, 1.0f},
        {"Points(0;1;0)", 1e9f, 0.0f}, // both ends alike: the start, as for any value
        {"Points(0;1;0)", -1e9f, 0.0f},
        {"Points(5;9;-1)", 1e9f, 0.0f}, // beyond every point, past the larger end
        {"Points(5;9;-1)", -1e9f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.y));
        EXPECT_EQ(CreatePotardMapping(c.tag)->InverseCurve(c.y), c.x);
    }
}

TEST(PointsMapping, RefusesAListThatIsNotTwoNumbersOrMore)
{
    for (const char* tag : {"Points(5)", "Points()", "Points(1;x)", "Points(1;;2)", "Points(1;2"}) {
        SCOPED_TRACE(tag);
        EXPECT_THROW(CreatePotardMapping(tag), Velmora::CException);
    }
}
