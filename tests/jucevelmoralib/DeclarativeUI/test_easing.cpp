// The easing curves against their formulas at chosen points, and the lookup of their names.
#include <gtest/gtest.h>

#include <cmath>

#include "jucevelmoralib/src/DeclarativeUI/Easing.h"

namespace {

using namespace Velmora::JuceVelmoraLib::DeclarativeUI;

// Checks easing in its two steps: a name is turned into a number, and that number selects the
// curve applied to a position t. Names must match exactly, and a text that matches none gives 0.
TEST(Easing, NamesAreLookedUpExactly)
{
    EXPECT_EQ(GetEasingType("InOutCubic"), 6);
    EXPECT_EQ(GetEasingType("InOutQuint"), 12);
    EXPECT_EQ(GetEasingType("OutQuad"), 2);
    for (const char* other : {"linear", "inquad", "", "InQuad "})
        EXPECT_EQ(GetEasingType(other), 0) << '"' << other << '"';
}

TEST(Easing, CurvesFollowTheirFormulas)
{
    struct Case
    {
        const char* name;
        float t;
        float expected;
    };
    // Values outside 0 to 1 are not clamped: OutQuad at 1.2 is 1 - (1 - 1.2)^2 = 0.96, and
    // OutCubic at -0.5 is 1 - 1.5^3 = -2.375.
    const Case cases[] = {
        {"Linear", 0.3f, 0.3f},        {"InQuad", 0.5f, 0.25f},        {"InQuad", 1.2f, 1.44f},
        {"OutQuad", 0.5f, 0.75f},      {"OutQuad", 1.2f, 0.96f},       {"InOutQuad", 0.25f, 0.125f},
        {"InOutQuad", 0.5f, 0.5f},     {"InOutQuad", 0.75f, 0.875f},   {"InCubic", 0.5f, 0.125f},
        {"OutCubic", 0.5f, 0.875f},    {"InOutCubic", 0.25f, 0.0625f}, {"InOutCubic", 0.5f, 0.5f},
        {"InOutCubic", 0.75f, 0.9375f}, {"InQuart", 0.5f, 0.0625f},    {"OutQuart", 0.5f, 0.9375f},
        {"InOutQuart", 0.25f, 0.03125f}, {"InOutQuart", 0.75f, 0.96875f}, {"InQuint", 0.5f, 0.03125f},
        {"OutQuint", 0.5f, 0.96875f},  {"InOutQuint", 0.25f, 0.015625f}, {"InOutQuint", 0.75f, 0.984375f},
        {"OutCubic", -0.5f, -2.375f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ApplyEasing(c.t, GetEasingType(c.name)), c.expected, 1e-6f) << c.name << " at " << c.t;
}

TEST(Easing, EveryCurveRunsFromZeroToOneAndUnknownTypesPassThrough)
{
    // 12 is the number of InOutQuint; a curve added after it needs this bound raised.
    for (int type = 0; type <= 12; ++type) {
        EXPECT_NEAR(ApplyEasing(0.0f, type), 0.0f, 1e-6f) << type;
        EXPECT_NEAR(ApplyEasing(1.0f, type), 1.0f, 1e-6f) << type;
    }
    // One past each end of the numbers: t comes back unchanged, so an exact comparison is right.
    EXPECT_EQ(ApplyEasing(0.3f, 13), 0.3f);
    EXPECT_EQ(ApplyEasing(0.3f, -1), 0.3f);
}

} // namespace
