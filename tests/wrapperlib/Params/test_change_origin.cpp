/*
 * Walks a span of change type numbers through PolicyOf and compares every policy flag with a rule
 * written out by number, then spot-checks the conversions between numbers and ChangeOrigin values.
 */
#include "wrapperlib/src/Params/ChangeOrigin.h"

#include <gtest/gtest.h>

namespace Velmora::WrapperLib {
namespace {

// The rules by number: 0 host, 1 host state, 2 controller, 3 engine, 4 preset load, 5 MIDI
// controller, 6 preview, 7 mapping pages, 8 and above listener tokens.
TEST(ChangeOrigin, PolicyFollowsTheChangeTypeNumbers)
{
    // The span covers both open ends: -2 has to save preferences and do nothing else, while 21 has
    // to get the same flags as 8.
    for (std::int32_t type = -3; type <= 21; ++type)
    {
        SCOPED_TRACE(type);
        const ChangePolicy p = PolicyOf(type);
        EXPECT_EQ(p.marksPresetModified, type == 0 || type == 5 || type >= 7);
        EXPECT_EQ(p.previewOnly, type == 6);
        EXPECT_EQ(p.savesPreferences, type != 4 && type != 6);
        const bool relays = type == 1 || type == 2 || type == 4 || type >= 7;
        EXPECT_EQ(p.relaysToHost, relays);
        EXPECT_EQ(p.relaysToProcessor, relays);
        EXPECT_EQ(p.pacesHostSends, type == 4);
    }
}

TEST(ChangeOrigin, NumbersNameTheirOrigins)
{
    EXPECT_EQ(OriginOf(-1), ChangeOrigin::kOther);
    EXPECT_EQ(OriginOf(0), ChangeOrigin::kHost);
    EXPECT_EQ(OriginOf(6), ChangeOrigin::kPreview);
    EXPECT_EQ(OriginOf(8), ChangeOrigin::kListenerToken);
    EXPECT_EQ(OriginOf(13), ChangeOrigin::kListenerToken);
    EXPECT_EQ(ChangeTypeOf(ChangeOrigin::kMappingPages), 7);
}

} // namespace
} // namespace Velmora::WrapperLib
