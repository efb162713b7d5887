/*
 * Checks the arithmetic that packs a MIDI channel and controller into one parameter id, and the
 * rules that turn controller values into parameter values. Ids are counted from a first id that
 * the caller supplies, so each id check passes that base along. The value checks work on
 * normalized floats and need no state between calls.
 */
#include "wrapperlib/src/Midi/MidiCCHelper.h"

#include <gtest/gtest.h>

namespace Velmora::WrapperLib {
namespace {

constexpr std::int32_t kFirst = 1000;

TEST(MidiCCHelper, IdsDecodeToChannelAndControllerAndBack)
{
    struct Case
    {
        std::int32_t channel;
        std::int32_t controller;
    };
    for (const Case c : {Case{0, 0}, Case{0, 129}, Case{1, 0}, Case{7, 64}, Case{15, 129}})
    {
        const std::int32_t id = MidiCCHelper::IdOf(kFirst, c.channel, c.controller);
        ASSERT_TRUE(MidiCCHelper::IsHelper(kFirst, static_cast<std::uint32_t>(id)));
        const MidiCCHelper::Address a = MidiCCHelper::Decode(kFirst, static_cast<std::uint32_t>(id));
        EXPECT_EQ(a.channel, c.channel);
        EXPECT_EQ(a.controller, c.controller);
    }
    // 16 channels with 130 controllers each make 2080 ids, at offsets 0 to 2079, so offset 2080 is
    // the first one outside.
    EXPECT_EQ(MidiCCHelper::IdOf(kFirst, 15, 129), kFirst + 2079);
    EXPECT_FALSE(MidiCCHelper::IsHelper(kFirst, kFirst - 1));
    EXPECT_FALSE(MidiCCHelper::IsHelper(kFirst, kFirst + 2080));
    // A negative first id means there is no helper range, so no id may match.
    EXPECT_FALSE(MidiCCHelper::IsHelper(-1, 0));
    EXPECT_FALSE(MidiCCHelper::IsHelper(-1, 5));
}

TEST(MidiCCHelper, RelativeStepsMoveAroundTheCentreWithinTheRange)
{
    // 64 of 127 is the centre and leaves the value exactly as it was. Each step away moves it by
    // 1/127 of the range's width, so a range of 0.5 halves the step.
    EXPECT_EQ(MidiCCHelper::RelativeValue(0.25f, 64.0f / 127.0f, 0.0f, 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(MidiCCHelper::RelativeValue(0.25f, 65.0f / 127.0f, 0.0f, 1.0f), 0.25f + 1.0f / 127.0f);
    EXPECT_FLOAT_EQ(MidiCCHelper::RelativeValue(0.25f, 65.0f / 127.0f, 0.0f, 0.5f), 0.25f + 0.5f / 127.0f);
    EXPECT_EQ(MidiCCHelper::RelativeValue(0.99f, 1.0f, 0.0f, 1.0f), 1.0f);
    // 0 lies 64 steps below the centre: 0.3 - 64 * 0.6 / 127 is about -0.002, which is held at the
    // minimum of 0.2.
    EXPECT_EQ(MidiCCHelper::RelativeValue(0.3f, 0.0f, 0.2f, 0.8f), 0.2f);
}

TEST(MidiCCHelper, TakeoverModesMapToTheirRules)
{
    using Rule = MidiCCHelper::TakeoverRule;
    EXPECT_EQ(MidiCCHelper::RuleOf(JuceVelmoraLib::kTakeoverNone), Rule::kDirect);
    EXPECT_EQ(MidiCCHelper::RuleOf(JuceVelmoraLib::kTakeoverHook), Rule::kFollowCurrent);
    EXPECT_EQ(MidiCCHelper::RuleOf(JuceVelmoraLib::kTakeoverScale), Rule::kFollowCurrent);
    EXPECT_EQ(MidiCCHelper::RuleOf(JuceVelmoraLib::kTakeoverLegacyRelative), Rule::kStepCode);
    // Scaling places the input within the range: 0.2 + 0.5 * (0.6 - 0.2) = 0.4.
    EXPECT_FLOAT_EQ(MidiCCHelper::ScaledValue(0.5f, 0.2f, 0.6f), 0.4f);
}

} // namespace
} // namespace Velmora::WrapperLib
