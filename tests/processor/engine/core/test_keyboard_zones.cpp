// Keyboard zones, voice allocation per card, stealing and release, key reports.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "../EngineTestSupport.h"

using namespace EngineTest;

namespace {

// Each test gets its own engine and an empty reporter, so no held key, zone or card carries over
// from one test to the next.
class ZoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = StartEngine();
        engine->SetNoteReporter(&reporter);
    }

    /** Puts the listed cards (and only them) into zone 0 with the given mode. */
    void UseCards(std::initializer_list<int32_t> cards, int32_t mode, int32_t voicesPerCard = 1)
    {
        // Channel 16 accepts notes from any channel, and 0 to 127 admits every key, so the mode
        // alone decides which voice plays.
        SetZone(*engine, 0, 16, 0, 127, mode);
        for (int32_t card : cards)
            AssignCard(*engine, card, 0);
        SetVoicesPerCard(*engine, voicesPerCard);
    }

    // Renders one block after the key press, so the checks that follow see the engine with the
    // note taken up.
    void Play(int32_t key, int32_t channel = 0)
    {
        NoteOn(*engine, key, 100, channel);
        Pull(*engine);
    }

    // A key of -1 releases all keys.
    void Release(int32_t key, int32_t channel = 0)
    {
        NoteOff(*engine, key, channel);
        Pull(*engine);
    }

    // A voice whose key was released holds the negated key, so a negative result marks a release.
    int32_t Key(int32_t voice) const { return engine->GetVoice(voice).voiceKey; }

    /** The voices currently playing a key. */
    std::vector<int32_t> VoicesOf(int32_t key) const
    {
        // Filled in ascending voice order, which lets the tests compare whole vectors. Released
        // voices are left out, because -60 does not equal 60.
        std::vector<int32_t> voices;
        for (int32_t v = 0; v < HarvenEngine::kVoiceCount; ++v) {
            if (Key(v) == key)
                voices.push_back(v);
        }
        return voices;
    }

    std::unique_ptr<HarvenEngine> engine;
    RecordingReporter reporter;
};

// One note offered to one zone, and whether the zone should take it.
struct Acceptance
{
    const char* name;
    // 16 for any channel, otherwise the one channel the zone listens to.
    int32_t zoneChannel;
    // Both ends belong to the range: with 60 to 72, keys 60 and 72 are taken, 59 and 73 refused.
    int32_t low, high;
    // A zone without cards refuses every note, even one that fits its channel and range.
    bool withCard;
    int32_t channel, key;
    bool taken;
};

class ZoneAcceptance : public ::testing::TestWithParam<Acceptance>
{
};

} // namespace

TEST_P(ZoneAcceptance, TakesNotesByChannelRangeAndCards)
{
    const Acceptance c = GetParam();
    auto engine = StartEngine();
    SetZone(*engine, 0, c.zoneChannel, c.low, c.high, 3);
    if (c.withCard)
        AssignCard(*engine, 4, 0);
    NoteOn(*engine, c.key, 100, c.channel);
    Pull(*engine);
    // Card 4 is the only one assigned, so an accepted key has to show up in voice 4, that card's
    // first.
    EXPECT_EQ(engine->GetVoice(4).voiceKey == c.key, c.taken);
    // A refused key must not be counted as held either, or the count would not match the keys the
    // zone plays.
    EXPECT_EQ(engine->GetZone(0).heldCount, c.taken ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneAcceptance,
    ::testing::Values(Acceptance{"AnyChannelLowestKey", 16, 60, 72, true, 3, 60, true},
                      Acceptance{"AnyChannelHighestKey", 16, 60, 72, true, 15, 72, true},
                      Acceptance{"BelowRange", 16, 60, 72, true, 0, 59, false},
                      Acceptance{"AboveRange", 16, 60, 72, true, 0, 73, false},
                      Acceptance{"OwnChannel", 4, 0, 127, true, 4, 64, true},
                      Acceptance{"OtherChannel", 4, 0, 127, true, 5, 64, false},
                      Acceptance{"AnyChannelWithoutCard", 16, 0, 127, false, 0, 64, false},
                      Acceptance{"OwnChannelWithoutCard", 4, 0, 127, false, 4, 64, false}),
    [](const ::testing::TestParamInfo<Acceptance>& info) { return std::string(info.param.name); });

TEST_F(ZoneTest, OverlappingZonesEachPlayOnTheirOwnCards)
{
    SetZone(*engine, 0, 16, 0, 80, 3);
    SetZone(*engine, 1, 16, 60, 127, 3);
    AssignCard(*engine, 1, 0);
    AssignCard(*engine, 6, 1);
    // Key 70 lies in both ranges, 0 to 80 and 60 to 127, and sounds once per zone; key 50 lies in
    // zone 0 only and leaves card 6 alone.
    Play(70);
    EXPECT_EQ(VoicesOf(70), (std::vector<int32_t>{1, 6}));
    Play(50);
    EXPECT_EQ(VoicesOf(50), (std::vector<int32_t>{1}));   // card 1 row 0 retaken by zone 0
}

TEST_F(ZoneTest, CardOwnsVoicesEveryEighth)
{
    UseCards({2}, 6, 4);   // unison: every active voice of the card plays
    Play(64);
    // Voice number is card + 8 * row, so rows 0 to 3 of card 2 are voices 2, 10, 18 and 26.
    EXPECT_EQ(VoicesOf(64), (std::vector<int32_t>{2, 10, 18, 26}));
    EXPECT_EQ(engine->CountCardVoices(2), 4);
    EXPECT_EQ(engine->CountCardVoices(3), 0);

    SetVoicesPerCard(*engine, 2);
    EXPECT_EQ(engine->CountCardVoices(2), 2);   // only rows below voices-per-card count
}

// Mode 3 fills row 0 on every card before it starts row 1: voices 3 and 5, then 11 and 13. With
// all four held, the next key takes voice 13, the last in that order, and not the one held
// longest. The used count stays at 4, since a takeover adds no voice.
TEST_F(ZoneTest, FirstFreeModeFillsRowsThenStealsTheLastVoice)
{
    UseCards({3, 5}, 3, 2);
    for (int32_t key : {60, 62, 64, 65})
        Play(key);
    EXPECT_EQ(Key(3), 60);
    EXPECT_EQ(Key(5), 62);
    EXPECT_EQ(Key(11), 64);
    EXPECT_EQ(Key(13), 65);
    Play(67);
    EXPECT_EQ(Key(13), 67);   // card 5, row 1 taken over
    EXPECT_EQ(engine->GetZone(0).voicesUsed, 4);
}

TEST_F(ZoneTest, RotatingModeAlternatesCards)
{
    UseCards({2, 5}, 1);
    std::vector<int32_t> cards;
    for (int32_t key : {60, 61, 62, 63}) {
        Play(key);
        // at() throws if no voice took the key, so a dropped note fails the test instead of
        // reading an empty vector.
        cards.push_back(VoicesOf(key).at(0));
        Release(key);
    }
    // The first key goes to the second listed card. Each key is released before the next, so no
    // held note forces the change of card.
    EXPECT_EQ(cards, (std::vector<int32_t>{5, 2, 5, 2}));
}

TEST_F(ZoneTest, RotatingModeStealsWhenEveryVoiceIsBusy)
{
    UseCards({2, 5}, 1);
    Play(60);
    Play(61);
    Play(62);
    EXPECT_EQ(VoicesOf(62).size(), 1u);
    // One of the two earlier keys must have given way, but the test leaves open which.
    EXPECT_EQ(VoicesOf(60).size() + VoicesOf(61).size(), 1u);
}

// Mode 4 keeps every held key in mind, not just the sounding one. With 60, 55 and 65 down, letting
// go of 55 returns both voices to 60, the lowest key left, and the gate stays open through the
// change.
TEST_F(ZoneTest, UnisonLowestKeyWins)
{
    UseCards({0, 1}, 4);
    Play(60);
    EXPECT_EQ(VoicesOf(60), (std::vector<int32_t>{0, 1}));
    Play(55);
    EXPECT_EQ(VoicesOf(55), (std::vector<int32_t>{0, 1}));
    Play(65);
    EXPECT_EQ(VoicesOf(55), (std::vector<int32_t>{0, 1}));   // higher key: no change
    Release(55);
    EXPECT_EQ(VoicesOf(60), (std::vector<int32_t>{0, 1}));   // back to the held key
    EXPECT_EQ(engine->GetVoice(0).gate.mGate, 1);             // without a new release
}

// Key 127 is the edge for a lowest-key rule: with nothing held, even the highest key must count as
// lower than what is there.
TEST_F(ZoneTest, UnisonFromSilencePlaysAnyKey)
{
    UseCards({0}, 4);
    Play(127);
    EXPECT_EQ(Key(0), 127);
}

// Mode 5 mirrors mode 4: 62 is passed over while 65 is held, but remembered, and wins over 60 once
// 65 is let go.
TEST_F(ZoneTest, UnisonHighestKeyWins)
{
    UseCards({0, 1}, 5);
    Play(60);
    Play(65);
    EXPECT_EQ(VoicesOf(65), (std::vector<int32_t>{0, 1}));
    Play(62);
    EXPECT_EQ(VoicesOf(65), (std::vector<int32_t>{0, 1}));
    Release(65);
    EXPECT_EQ(VoicesOf(62), (std::vector<int32_t>{0, 1}));   // highest remaining key
}

// In mode 2, keys 60 and 62 first land on voices 0 and 1. They return in the opposite order, so
// merely taking the first free voice would put 62 on voice 0. Card 2 stays unused, which shows
// that the choice does not come from a shortage of voices.
TEST_F(ZoneTest, KeyMemoryReusesTheVoiceThatPlayedTheKey)
{
    UseCards({0, 1, 2}, 2);
    Play(60);
    Play(62);
    Release(60);
    Release(62);
    Play(62);
    EXPECT_EQ(VoicesOf(62), (std::vector<int32_t>{1}));
    Play(60);
    EXPECT_EQ(VoicesOf(60), (std::vector<int32_t>{0}));
}

// Mode 7 steals nothing: the third key is dropped and both held keys go on. The card chosen is
// random, so only totals are checked.
TEST_F(ZoneTest, RandomCardModeDropsTheKeyWhenEveryVoiceIsBusy)
{
    UseCards({0, 1}, 7);
    Play(60);
    Play(62);
    Play(64);
    EXPECT_TRUE(VoicesOf(64).empty());
    EXPECT_EQ(VoicesOf(60).size() + VoicesOf(62).size(), 2u);
}

TEST_F(ZoneTest, ReleaseNegatesTheKeyAndFreesTheVoiceLater)
{
    UseCards({0}, 3);
    Play(60);
    EXPECT_EQ(engine->GetVoice(0).voiceState, Velmora::Processor::kVoiceSounding);
    Release(60);
    EXPECT_EQ(Key(0), -60);
    EXPECT_EQ(engine->GetVoice(0).gate.mGate, 0);
    // The key and the gate change with the release itself, while the voice state may take until
    // these further blocks to become free.
    for (int32_t i = 0; i < 4; ++i)
        Pull(*engine);
    EXPECT_EQ(engine->GetVoice(0).voiceState, Velmora::Processor::kVoiceFree);
}

// Key 10 is raised to 21 on the way in. The release has to be raised the same way, or it would
// look for key 10 and leave voice 0 held.
TEST_F(ZoneTest, NoteOffKeysAreClampedLikeNoteOns)
{
    UseCards({0}, 3);
    Play(10);
    EXPECT_EQ(Key(0), 21);
    Release(10);
    EXPECT_EQ(Key(0), -21);
}

TEST_F(ZoneTest, AllKeysOffReleasesEveryZone)
{
    SetZone(*engine, 0, 16, 0, 63, 3);
    SetZone(*engine, 1, 16, 64, 127, 3);
    AssignCard(*engine, 0, 0);
    AssignCard(*engine, 1, 1);
    Play(40);
    Play(90);
    // The -1 must be recognised before keys are clamped, since as an ordinary key it would become
    // 21 and match neither 40 nor 90.
    Release(-1);
    EXPECT_EQ(Key(0), -40);
    EXPECT_EQ(Key(1), -90);
    EXPECT_EQ(engine->GetZone(0).keysDown, 0);
    EXPECT_EQ(engine->GetZone(1).heldCount, 0);
}

TEST_F(ZoneTest, MovingACardReleasesTheVoicesOfAllZones)
{
    SetZone(*engine, 0, 16, 0, 63, 3);
    SetZone(*engine, 1, 16, 64, 127, 3);
    AssignCard(*engine, 0, 0);
    AssignCard(*engine, 1, 0);
    AssignCard(*engine, 2, 1);
    Play(40);
    Play(90);
    // Card 1 plays nothing at this moment, yet its move releases key 40 on card 0 and key 90 on
    // card 2, the voices of both the old and the new zone.
    AssignCard(*engine, 1, 1);
    EXPECT_LT(Key(0), 0);
    EXPECT_LT(Key(2), 0);
    // References, so the later check on zone1 sees the engine's state after the next move and not
    // a copy.
    const auto& zone0 = engine->GetZone(0);
    const auto& zone1 = engine->GetZone(1);
    EXPECT_EQ(zone0.cardCount, 1);
    EXPECT_EQ(zone0.cards[0], 0);
    // A vacated slot in the card list reads -1.
    EXPECT_EQ(zone0.cards[1], -1);
    ASSERT_EQ(zone1.cardCount, 2);
    EXPECT_EQ(zone1.cards[0], 1);   // kept ascending
    EXPECT_EQ(zone1.cards[1], 2);

    AssignCard(*engine, 2, 4);      // zone 4 and above: no zone
    EXPECT_EQ(zone1.cardCount, 1);
}

TEST_F(ZoneTest, OnlyZonesThatTakeAKeyCountItOff)
{
    SetZone(*engine, 0, 16, 0, 63, 3);
    SetZone(*engine, 1, 16, 64, 127, 3);
    AssignCard(*engine, 0, 0);
    AssignCard(*engine, 1, 1);
    Play(40);
    // Key 90 belongs to zone 1, where nothing is held. Zone 0 must keep its count of 1 for key 40,
    // which is still down.
    Release(90);
    EXPECT_EQ(engine->GetZone(0).heldCount, 1);
}

TEST_F(ZoneTest, ReportsNoteStartsAndEnds)
{
    UseCards({0}, 3);
    Play(60);
    Release(60);
    ASSERT_EQ(reporter.mFlags.size(), 2u);
    EXPECT_EQ(reporter.mFlags[0], (std::pair<uint8_t, bool>{60, true}));
    // The end is reported under the positive key, although the voice itself holds -60 by then.
    EXPECT_EQ(reporter.mFlags[1], (std::pair<uint8_t, bool>{60, false}));

    engine->SetNoteReporter(nullptr);
    Play(62);   // no reporter: nothing to call
    EXPECT_EQ(reporter.mFlags.size(), 2u);
}

// The limit is 0 to 4, so 7 becomes 4 and -1 becomes 0. Zero is a valid setting: the zone has a
// card but no row to play on, and the key stays silent.
TEST_F(ZoneTest, VoicesPerCardIsClamped)
{
    SetVoicesPerCard(*engine, 7);
    EXPECT_EQ(engine->GetGlobals().voicesPerCard, 4);
    SetVoicesPerCard(*engine, -1);
    EXPECT_EQ(engine->GetGlobals().voicesPerCard, 0);
    UseCards({0}, 3, 0);
    Play(60);
    EXPECT_TRUE(VoicesOf(60).empty());   // no active row
}

// A zone's colour is twice its index: 0 for zone 0, 2 for zone 1, 6 for zone 3. Keys 60 to 72 lie
// in all four zones and take the colour of the narrowest, zone 1; elsewhere three zones of equal
// width compete and the first one gives the colour.
TEST_F(ZoneTest, KeyColoursFollowTheNarrowestZone)
{
    SetZone(*engine, 0, 16, 0, 127, 3);
    SetZone(*engine, 1, 16, 60, 72, 3);
    SetZone(*engine, 2, 16, 0, 127, 3);
    SetZone(*engine, 3, 16, 0, 127, 3);
    // Emptied before each update, so that the entries are those of one call and the index equals
    // the key.
    reporter.mColours.clear();
    engine->UpdateKeyColours(true);
    ASSERT_EQ(reporter.mColours.size(), 128u);
    for (int32_t key = 0; key < 128; ++key) {
        EXPECT_EQ(reporter.mColours[key].first, key);
        EXPECT_EQ(reporter.mColours[key].second, (key >= 60 && key <= 72) ? 2 : 0) << key;
    }

    SetZone(*engine, 0, 16, 0, 59, 3);
    // Keys 50 to 59 lie in both zones and neither range contains the other. That voids the map for
    // the whole keyboard, and every key gets 16.
    SetZone(*engine, 1, 16, 50, 100, 3);   // partial overlap: no map
    reporter.mColours.clear();
    engine->UpdateKeyColours(true);
    for (const auto& colour : reporter.mColours)
        EXPECT_EQ(colour.second, 16);

    SetZone(*engine, 0, 16, 0, 10, 3);
    SetZone(*engine, 1, 16, 20, 30, 3);
    SetZone(*engine, 2, 16, 40, 50, 3);
    SetZone(*engine, 3, 16, 60, 70, 3);
    reporter.mColours.clear();
    engine->UpdateKeyColours(true);
    EXPECT_EQ(reporter.mColours[65].second, 6);
    EXPECT_EQ(reporter.mColours[100].second, 17);   // outside every zone

    reporter.mColours.clear();
    // With false every key gets 16, even though these zones have a valid map.
    engine->UpdateKeyColours(false);
    EXPECT_EQ(reporter.mColours[65].second, 16);
}
