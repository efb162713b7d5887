// The arpeggiator, heard through the engine: which notes each step starts and ends (note
// reports and voice keys), when the steps land, and what clears the pattern.

#include <algorithm>
#include <ostream>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "../EngineTestSupport.h"

using namespace EngineTest;

namespace {

/** The fields of command 96; the free period is short so that patterns play quickly. */
struct ArpSettings
{
    // With these defaults SetArp({}) means on, upwards, one octave, free-running. A 10 ms step is
    // 441 samples at 44.1 kHz, so about ten blocks of 44 frames.
    int32_t on = 1;
    int32_t hold = 0;
    int32_t order = 0;      // 0 up, 1 down, 2 up-down, 3 random, 4 as played
    int32_t octaves = 1;
    int32_t repeats = 1;
    int32_t sync = 0;
    float tempo = 120.0f;
    // Positive values are steps per beat and negative ones beats per step: at 120 a beat lasts 500
    // ms, so 4 gives 125 ms and -2 gives 1000 ms. With 0 no step comes.
    int32_t division = 1;
    float periodMs = 10.0f;
};

/** A note start or end as the engine reported it, with the block it came in. */
struct Report
{
    int64_t block;
    int32_t key;   // 255 = all keys
    bool on;
};

// Drives an engine block by block and keeps a log of its note reports. Commands go straight to the
// engine, but the log grows only in Render, so Starts() and StartBlocks() lag behind a command
// until the next block, while SoundingKeys() reads the voices at once.
class ArpTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(44100.0f); }

    /** All eight cards in zone 0 (any channel, every key, first-free mode), its arpeggiator
        switch on, as the single-patch set-up does. */
    void Start(float rate)
    {
        engine = StartEngine(rate);
        engine->SetNoteReporter(&reporter);
        for (int32_t card = 0; card < 8; ++card)
            AssignCard(*engine, card, 0);
        SetZone(*engine, 0, 16, 0, 127, 3, 1);
        // Drops whatever the set-up commands reported, so block and note counts begin at the
        // test's own first action.
        reports.clear();
        reporter.mFlags.clear();
        // An index into mFlags, so it has to go back together with the clear above; a stale larger
        // value would skip the new reports.
        seen = 0;
        block = 0;
    }

    void SetArp(const ArpSettings& s)
    {
        Send(*engine, EngineCode::kArpeggiator, [&](EngineCommand& r) { Fill(r, s); });
    }

    // Kept apart from SetArp so that a test can hold on to its own record and look at what the
    // engine wrote into it.
    static void Fill(EngineCommand& r, const ArpSettings& s)
    {
        r.arpOn = s.on;
        r.arpHold = s.hold;
        r.option = s.order;
        r.arpOctaves = s.octaves;
        r.arpRepeats = s.repeats;
        r.sync = s.sync;
        r.tempo = s.tempo;
        r.division = s.division;
        r.periodMs = s.periodMs;
    }

    // Pulls one block at a time and stamps the reports that came with it. Reports caused by a
    // command between two renders get the number of the next block rendered.
    void Render(int32_t blocks)
    {
        for (int32_t i = 0; i < blocks; ++i) {
            Pull(*engine);
            for (; seen < reporter.mFlags.size(); ++seen)
                reports.push_back({block, reporter.mFlags[seen].first, reporter.mFlags[seen].second});
            // Raised after the reports are taken, so the first block is number 0, and between
            // renders `block` is the number of the next one.
            ++block;
        }
    }

    /** Keys started so far, in order. */
    std::vector<int32_t> Starts() const
    {
        std::vector<int32_t> keys;
        for (const Report& r : reports) {
            if (r.on)
                keys.push_back(r.key);
        }
        return keys;
    }

    /** Blocks in which notes started, in order. */
    std::vector<int64_t> StartBlocks() const
    {
        std::vector<int64_t> blocks;
        for (const Report& r : reports) {
            if (r.on)
                blocks.push_back(r.block);
        }
        return blocks;
    }

    /** Renders until `count` notes have started in all (or a generous limit passed). */
    std::vector<int32_t> PlayUntil(size_t count)
    {
        // `count` is a total since Start, not a number of further notes; if it is already reached
        // nothing is rendered. The limit of 200000 blocks is about 200 s of sound at 44.1 kHz, so
        // a pattern that stops gives a short list and a failed comparison instead of a hang.
        for (int32_t guard = 0; Starts().size() < count && guard < 200000; ++guard)
            Render(1);
        std::vector<int32_t> keys = Starts();
        // Cuts off starts beyond `count`, which exist when more had been logged already or one
        // block brought several.
        keys.resize(std::min(keys.size(), count));
        return keys;
    }

    /** Keys of the voices currently playing (positive voice keys). */
    std::vector<int32_t> SoundingKeys() const
    {
        // Listed by voice number, not by time. Key 0 would be left out, so the tests play higher
        // keys.
        std::vector<int32_t> keys;
        for (int32_t v = 0; v < HarvenEngine::kVoiceCount; ++v) {
            if (engine->GetVoice(v).voiceKey > 0)
                keys.push_back(engine->GetVoice(v).voiceKey);
        }
        return keys;
    }

    // Sends the keys in list order, which the as-played order depends on. With the arpeggiator on
    // they wait in the note ring until the engine renders.
    void Press(std::initializer_list<int32_t> keys, int32_t velocity = 100)
    {
        for (int32_t key : keys)
            NoteOn(*engine, key, velocity);
    }

    void Lift(std::initializer_list<int32_t> keys)
    {
        for (int32_t key : keys)
            NoteOff(*engine, key);
    }

    std::unique_ptr<HarvenEngine> engine;
    RecordingReporter reporter;
    std::vector<Report> reports;
    size_t seen = 0;
    int64_t block = 0;
};

// --- note orders ---------------------------------------------------------------------------

struct OrderCase
{
    // Also becomes the test's name suffix, so it must be unique and made of letters and digits.
    const char* name;
    int32_t order;
    int32_t octaves;
    int32_t repeats;
    std::vector<int32_t> pressed;  // in playing order
    std::vector<int32_t> expected; // the first notes the steps start
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of OrderCase;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class ArpOrder : public ArpTest, public ::testing::WithParamInterface<OrderCase>
{
};

} // namespace

// The length of `expected` sets how many steps are played, so a list longer than one cycle also
// checks how the pattern wraps.
TEST_P(ArpOrder, PlaysTheHeldKeysInOrder)
{
    const OrderCase& c = GetParam();
    ArpSettings s;
    s.order = c.order;
    s.octaves = c.octaves;
    s.repeats = c.repeats;
    SetArp(s);
    for (int32_t key : c.pressed)
        NoteOn(*engine, key, 100);
    EXPECT_EQ(PlayUntil(c.expected.size()), c.expected);
}

// Three keys over two octaves upwards take six steps, so 60 returns as the seventh; downwards the
// first is 67 + 12 = 79. Up-down does not double its turning notes: three keys give 60, 64, 67, 64
// and then 60 again, and each octave plays that whole run before the next. Repeats play the run
// again before the octave moves.
INSTANTIATE_TEST_SUITE_P(
    Orders, ArpOrder,
    ::testing::Values(
        OrderCase{"UpOverTwoOctaves", 0, 2, 1, {60, 64, 67}, {60, 64, 67, 72, 76, 79, 60, 64}},
        OrderCase{"UpKeysPressedUnsorted", 0, 1, 1, {67, 60, 64}, {60, 64, 67, 60, 64}},
        OrderCase{"UpRepeatsBeforeTheOctaveMoves", 0, 2, 2, {60, 64},
                  {60, 64, 60, 64, 72, 76, 72, 76, 60}},
        OrderCase{"DownStartsAtTheTopOctave", 1, 2, 1, {60, 64, 67},
                  {79, 76, 72, 67, 64, 60, 79, 76}},
        OrderCase{"DownRepeats", 1, 1, 2, {60, 64}, {64, 60, 64, 60, 64}},
        OrderCase{"UpDown", 2, 1, 1, {60, 64, 67}, {60, 64, 67, 64, 60, 64, 67, 64, 60}},
        OrderCase{"UpDownFourKeys", 2, 1, 1, {60, 62, 64, 67},
                  {60, 62, 64, 67, 64, 62, 60, 62, 64}},
        OrderCase{"UpDownSingleKey", 2, 1, 1, {60}, {60, 60, 60}},
        OrderCase{"UpDownTwoKeysAlternate", 2, 1, 1, {60, 64}, {60, 64, 60, 64, 60}},
        OrderCase{"UpDownOverTwoOctaves", 2, 2, 1, {60, 64, 67},
                  {60, 64, 67, 64, 72, 76, 79, 76, 60}},
        OrderCase{"AsPlayed", 4, 1, 1, {67, 60, 64}, {67, 60, 64, 67, 60}},
        OrderCase{"AsPlayedOverTwoOctaves", 4, 2, 1, {67, 60}, {67, 60, 79, 72, 67}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST_F(ArpTest, EachStepEndsThePreviousNoteFirst)
{
    SetArp({});
    Press({60, 64, 67});
    // 40 blocks are 1760 samples, time for steps near 0, 441, 882 and 1323: four starts and three
    // ends, which covers the six reports asked for below.
    for (int32_t i = 0; i < 40; ++i) {
        Render(1);
        EXPECT_LE(SoundingKeys().size(), 1u);
    }
    ASSERT_GE(reports.size(), 6u);
    // start 60, end 60, start 64, end 64, start 67, end 67 ...
    const int32_t order[] = {60, 64, 67};
    for (size_t i = 0; i + 1 < reports.size(); i += 2) {
        EXPECT_TRUE(reports[i].on);
        EXPECT_FALSE(reports[i + 1].on);
        // Reports come in start and end pairs, so i / 2 is the step number: i = 4 is step 2, key
        // 67.
        EXPECT_EQ(reports[i].key, order[(i / 2) % 3]);
        EXPECT_EQ(reports[i + 1].key, reports[i].key);
        if (i + 2 < reports.size()) {
            EXPECT_EQ(reports[i + 1].block, reports[i + 2].block); // in the step that starts the next
        }
    }
}

TEST_F(ArpTest, NotesKeepTheVelocityOfTheirKey)
{
    SetArp({});
    NoteOn(*engine, 60, 50);
    NoteOn(*engine, 64, 120);
    for (const int32_t key : {60, 64}) {
        // The totals 1 and 2 stop the engine just after each key's first step, while that key is
        // the one sounding. The velocities differ widely, 50 / 127 against 120 / 127, so a mix-up
        // would show.
        PlayUntil(key == 60 ? 1 : 2);
        const std::vector<int32_t> sounding = SoundingKeys();
        ASSERT_EQ(sounding, std::vector<int32_t>{key});
        for (int32_t v = 0; v < HarvenEngine::kVoiceCount; ++v) {
            if (engine->GetVoice(v).voiceKey == key) {
                EXPECT_FLOAT_EQ(engine->GetVoice(v).velocityValue, (key == 60 ? 50 : 120) / 127.0f);
            }
        }
    }
}

TEST_F(ArpTest, RandomOrderPlaysOnlyHeldKeysAndReachesEach)
{
    ArpSettings s;
    s.order = 3;
    SetArp(s);
    Press({60, 64, 67});
    // With even picks, the chance that a given key is missing from 90 steps is (2/3)^90, far below
    // one in a trillion. Comparing sets also catches a key that was not pressed.
    const std::vector<int32_t> played = PlayUntil(90);
    const std::set<int32_t> distinct(played.begin(), played.end());
    EXPECT_EQ(distinct, (std::set<int32_t>{60, 64, 67}));
}

TEST_F(ArpTest, RandomOrderMovesTheOctaveAfterTheRepeats)
{
    ArpSettings s;
    s.order = 3;
    s.octaves = 2;
    s.repeats = 1;
    SetArp(s);
    Press({60});
    // One key with one repeat finishes its run at every step, so the octave has to move each time
    // and 60 and 72 alternate. Which of them comes first is left open.
    const std::vector<int32_t> played = PlayUntil(8);
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_TRUE(played[i] == 60 || played[i] == 72) << played[i];
        if (i > 0) {
            EXPECT_NE(played[i], played[i - 1]);
        }
    }
}

TEST_F(ArpTest, ChangingTheOrderKeepsTheHeldKeys)
{
    SetArp({});
    Press({60, 64, 67});
    PlayUntil(2); // 60, 64
    ArpSettings down;
    down.order = 1;
    SetArp(down);
    const std::vector<int32_t> played = PlayUntil(6);
    // Skips the two notes played upwards. The downward order goes on from 64 to 60 and then wraps
    // to the top key, 67; a cleared pattern would have no keys left to play.
    EXPECT_EQ(std::vector<int32_t>(played.begin() + 2, played.end()),
              (std::vector<int32_t>{60, 67, 64, 60}));
}

// --- step times ----------------------------------------------------------------------------

namespace {

struct TimingCase
{
    const char* name;
    float rate;
    ArpSettings settings;
    double periodMs; // the step period the settings give
};

void PrintTo(const TimingCase& c, std::ostream* os)
{
    *os << c.name;
}

class ArpTiming : public ArpTest, public ::testing::WithParamInterface<TimingCase>
{
};

ArpSettings Free(float periodMs)
{
    ArpSettings s;
    s.periodMs = periodMs;
    return s;
}

ArpSettings Synced(float tempo, int32_t division)
{
    ArpSettings s;
    s.sync = 1;
    s.tempo = tempo;
    s.division = division;
    // Kept far from the synchronised periods under test: using it by mistake would put steps 441
    // samples apart instead of, say, 5512.5.
    s.periodMs = 10.0f; // ignored while synchronised
    return s;
}

} // namespace

TEST_P(ArpTiming, StepsLandWithinOneBlockOfTheirTime)
{
    const TimingCase& c = GetParam();
    // Replaces the 44.1 kHz engine from SetUp with a new one at the case's rate and restarts the
    // log.
    Start(c.rate);
    SetArp(c.settings);
    Press({60, 64});
    constexpr size_t kSteps = 9;
    PlayUntil(kSteps);
    const std::vector<int64_t> blocks = StartBlocks();
    ASSERT_GE(blocks.size(), kSteps);
    EXPECT_EQ(blocks[0], 0); // the first step comes in the block that takes the keys
    const double samplesPerStep = c.periodMs * c.rate / 1000.0;
    // Each step is measured from time zero, not from the step before, and the tolerance stays one
    // block, so a small error per step cannot add up unnoticed. At 125 ms and 44.1 kHz step 8 is
    // due at sample 44100, and blocks begin at 44088 and 44132.
    for (size_t n = 1; n < kSteps; ++n) {
        const double sample = static_cast<double>(blocks[n] * kBlock);
        EXPECT_NEAR(sample, static_cast<double>(n) * samplesPerStep, kBlock) << "step " << n;
    }
}

// The free period has a floor: 1 ms is expected to play as 4 ms, about four blocks. At 90 a beat
// is 666.7 ms, so two steps per beat are 333.3 ms apart. A tempo of zero or below counts as 120.
INSTANTIATE_TEST_SUITE_P(
    Times, ArpTiming,
    ::testing::Values(TimingCase{"Free125ms", 44100.0f, Free(125.0f), 125.0},
                      TimingCase{"Free37ms5At48k", 48000.0f, Free(37.5f), 37.5},
                      TimingCase{"FreeBelowTheShortestPeriod", 44100.0f, Free(1.0f), 4.0},
                      TimingCase{"FourStepsPerBeatAt120", 44100.0f, Synced(120.0f, 4), 125.0},
                      TimingCase{"OneStepPerTwoBeatsAt120", 44100.0f, Synced(120.0f, -2), 1000.0},
                      TimingCase{"TwoStepsPerBeatAt90At96k", 96000.0f, Synced(90.0f, 2), 1000.0 / 3.0},
                      TimingCase{"NoTempoCountsAs120", 44100.0f, Synced(0.0f, 4), 125.0},
                      TimingCase{"NegativeTempoCountsAs120", 44100.0f, Synced(-60.0f, 4), 125.0}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return info.param.name; });

TEST_F(ArpTest, MissingTempoIsWrittenBackAs120)
{
    EngineCommand record;
    Fill(record, Synced(0.0f, 4));
    // Calls the engine directly because the record inside Send is gone when Send returns, and the
    // correction is made in the caller's record.
    engine->Command(record, EngineCode::kArpeggiator);
    EXPECT_EQ(record.tempo, 120.0f);
}

TEST_F(ArpTest, DivisionZeroNeverStepsUntilADivisionArrives)
{
    SetArp(Synced(120.0f, 0));
    Press({60, 64});
    // About two seconds, in which a division of 4 would have made some sixteen steps.
    Render(2000);
    EXPECT_TRUE(Starts().empty());
    SetArp(Synced(120.0f, 4));
    const int64_t from = block;
    PlayUntil(3);
    const std::vector<int64_t> blocks = StartBlocks();
    // The first step comes at once; the next ones keep the 125 ms period.
    EXPECT_EQ(blocks[0], from);
    // Takes the gap between the second and third steps, since the first comes as soon as the
    // division arrives; 125 ms is 5512.5 samples.
    EXPECT_NEAR(static_cast<double>((blocks[2] - blocks[1]) * kBlock), 125.0 * 44.1, kBlock);
}

TEST_F(ArpTest, ATempoChangeTakesEffectAtTheNextStep)
{
    SetArp(Synced(120.0f, 4)); // 125 ms
    Press({60});
    PlayUntil(2);
    SetArp(Synced(60.0f, 4)); // 250 ms
    PlayUntil(4);
    const std::vector<int64_t> blocks = StartBlocks();
    // The change arrives just after the second step, and the wait already begun stretches from 125
    // to 250 ms, or 11025 samples.
    EXPECT_NEAR(static_cast<double>((blocks[2] - blocks[1]) * kBlock), 250.0 * 44.1, kBlock);
    EXPECT_NEAR(static_cast<double>((blocks[3] - blocks[2]) * kBlock), 250.0 * 44.1, kBlock);
}

// --- hold and release ------------------------------------------------------------------------

TEST_F(ArpTest, AReleasedKeyLeavesThePatternAtTheNextStep)
{
    SetArp({});
    Press({60, 64, 67});
    PlayUntil(1); // 60 sounds
    Lift({64});
    // The list starts with the 60 heard before the release. Key 64 was lifted before its turn
    // came, so it does not appear.
    EXPECT_EQ(PlayUntil(5), (std::vector<int32_t>{60, 67, 60, 67, 60}));
}

TEST_F(ArpTest, TheSoundingKeyEndsAtTheNextStepWhenReleased)
{
    SetArp({});
    Press({60});
    PlayUntil(1);
    Lift({60});
    Render(1);
    EXPECT_EQ(SoundingKeys(), std::vector<int32_t>{60}); // still sounding until the step
    // Twenty blocks take the engine past the next step, about ten blocks after the first, where
    // the released key is ended and dropped.
    Render(20);
    EXPECT_TRUE(SoundingKeys().empty());
    EXPECT_EQ(Starts(), std::vector<int32_t>{60});
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().key, 60);
    EXPECT_FALSE(reports.back().on);
    EXPECT_EQ(engine->GetArpeggiator().GetZone(0).arpCount, 0);
}

TEST_F(ArpTest, AKeyPressedAgainBeforeTheStepStaysInThePattern)
{
    SetArp({});
    Press({60, 64, 67});
    PlayUntil(1);
    Lift({64});
    // Lets the engine take the release before the key comes back, while staying well short of the
    // next step.
    Render(1);
    Press({64});
    EXPECT_EQ(PlayUntil(4), (std::vector<int32_t>{60, 64, 67, 60}));
}

TEST_F(ArpTest, AfterAllKeysAreReleasedANewKeyStartsThePattern)
{
    SetArp({});
    Press({60, 64, 67});
    PlayUntil(2); // 60, 64
    Lift({60, 64, 67});
    // About three steps' time with no key down, enough for the old pattern to empty. The new one
    // then begins at its lowest key, 62.
    Render(30);
    Press({62, 65});
    EXPECT_EQ(PlayUntil(5), (std::vector<int32_t>{60, 64, 62, 65, 62}));
}

TEST_F(ArpTest, HoldKeepsReleasedKeys)
{
    ArpSettings s;
    s.hold = 2;
    SetArp(s);
    Press({60, 64});
    PlayUntil(1);
    Lift({60, 64});
    // Both keys are already up after the first note; without hold the list would stop at that 60.
    EXPECT_EQ(PlayUntil(6), (std::vector<int32_t>{60, 64, 60, 64, 60, 64}));
}

TEST_F(ArpTest, HoldAddsAKeyPlayedSoonAfter)
{
    ArpSettings s;
    s.hold = 2;
    SetArp(s);
    Press({60});
    PlayUntil(1);
    Lift({60});
    Render(50); // about 50 ms: still the same phrase
    // Taken here because the number of steps within 50 blocks is not what the test is about; the
    // comparison starts at the first note after this point.
    const size_t before = Starts().size();
    Press({64});
    Lift({64});
    const std::vector<int32_t> played = PlayUntil(before + 4);
    // The held 60 played last, so the upward order goes on to the added 64, which hold keeps
    // although it was pressed and lifted before a block was rendered.
    EXPECT_EQ(std::vector<int32_t>(played.begin() + static_cast<long>(before), played.end()),
              (std::vector<int32_t>{64, 60, 64, 60}));
}

TEST_F(ArpTest, HoldStartsANewPatternForANewPhrase)
{
    ArpSettings s;
    s.hold = 2;
    SetArp(s);
    Press({60, 64});
    PlayUntil(1);
    Lift({60, 64});
    Render(300); // more than 200 ms with no key down
    const size_t before = Starts().size();
    Press({67});
    // A single block is enough: the new phrase ends the old notes and sounds its first key at
    // once, without waiting for a step.
    Render(1);
    EXPECT_EQ(SoundingKeys(), std::vector<int32_t>{67});
    const std::vector<int32_t> played = PlayUntil(before + 3);
    EXPECT_EQ(std::vector<int32_t>(played.begin() + static_cast<long>(before), played.end()),
              (std::vector<int32_t>{67, 67, 67}));
}

// --- what clears the pattern -----------------------------------------------------------------

TEST_F(ArpTest, SwitchingHoldOffWhileRunningClearsEverything)
{
    ArpSettings s;
    s.hold = 2;
    SetArp(s);
    Press({60, 64});
    PlayUntil(1);
    Lift({60, 64});
    s.hold = 0;
    SetArp(s);
    // Checked without a Render in between: the command itself ends the notes and empties the
    // pattern.
    EXPECT_TRUE(SoundingKeys().empty());
    EXPECT_EQ(engine->GetArpeggiator().GetZone(0).arpCount, 0);
    const size_t before = Starts().size();
    Render(100);
    EXPECT_EQ(Starts().size(), before);
}

TEST_F(ArpTest, SwitchingOffReleasesTheNotesAndDropsQueuedEvents)
{
    SetArp({});
    Press({60, 64});
    PlayUntil(1);
    Press({72}); // queued, not yet taken
    ArpSettings off;
    off.on = 0;
    SetArp(off);
    EXPECT_TRUE(SoundingKeys().empty());
    // 72 was still waiting in the ring. Left there, it would start as a directly played note once
    // the arpeggiator is off.
    EXPECT_EQ(engine->GetNoteRing().GetPendingCount(), 0);
    EXPECT_EQ(engine->GetArpeggiator().GetZone(0).arpCount, 0);
    const size_t before = Starts().size();
    Render(100);
    EXPECT_EQ(Starts().size(), before);

    // Off, keys play at once and stay.
    Press({65});
    Render(100);
    EXPECT_EQ(SoundingKeys(), std::vector<int32_t>{65});
}

TEST_F(ArpTest, SwitchingOnReleasesDirectlyPlayedNotes)
{
    Press({65});
    Render(1);
    ASSERT_EQ(SoundingKeys(), std::vector<int32_t>{65});
    SetArp({});
    // 65 started while keys played directly, so no step would come to end it; switching on has to
    // release it.
    EXPECT_TRUE(SoundingKeys().empty());
}

TEST_F(ArpTest, SettingsWithoutOnOrHoldChangesKeepThePattern)
{
    SetArp({});
    Press({60, 64});
    PlayUntil(1);
    ArpSettings slower = Free(20.0f);
    SetArp(slower);
    // A new period alone must not clear anything: both keys remain, and the next note is 64, not
    // 60 again.
    EXPECT_EQ(engine->GetArpeggiator().GetZone(0).arpCount, 2);
    EXPECT_EQ(PlayUntil(3), (std::vector<int32_t>{60, 64, 60}));
}

TEST_F(ArpTest, AllKeysOffEmptiesThePatternAndRestartsIt)
{
    SetArp({});
    Press({60, 64, 67});
    PlayUntil(2);
    // Key -1 releases all keys at once.
    NoteOff(*engine, -1);
    Render(1);
    EXPECT_TRUE(SoundingKeys().empty());
    EXPECT_EQ(engine->GetArpeggiator().GetZone(0).arpCount, 0);
    const size_t before = Starts().size();
    Render(50);
    EXPECT_EQ(Starts().size(), before);
    Press({64, 67});
    EXPECT_EQ(PlayUntil(before + 2).back(), 67);
    // Two steps had been played before the release, so a position carried over could start at the
    // wrong key; a restarted pattern starts at its lowest, 64. The call above has already rendered
    // these notes.
    EXPECT_EQ(Starts()[before], 64);
}

TEST_F(ArpTest, TurningTheZoneSwitchOffClearsItsPattern)
{
    SetArp({});
    Press({60, 64});
    PlayUntil(1);
    // Same zone as in Start except for the last argument, its arpeggiator switch. The arpeggiator
    // as a whole stays on.
    SetZone(*engine, 0, 16, 0, 127, 3, 0);
    EXPECT_TRUE(SoundingKeys().empty());
    EXPECT_EQ(engine->GetArpeggiator().GetZone(0).arpCount, 0);
    Press({67});
    Render(50);
    EXPECT_EQ(SoundingKeys(), std::vector<int32_t>{67}); // played directly
}

// --- zones and ring modulators --------------------------------------------------------------

TEST_F(ArpTest, ZonesArpeggiateOnTheirOwnCardsAndClocks)
{
    // Splits the keyboard at key 60: zone 0 keeps cards 0 to 3 for the lower keys, and zone 1 gets
    // cards 4 to 7 for the upper ones.
    SetZone(*engine, 0, 16, 0, 59, 3, 1);
    SetZone(*engine, 1, 16, 60, 127, 3, 1);
    for (int32_t card = 4; card < 8; ++card)
        AssignCard(*engine, card, 1);
    SetArp({});
    Press({48, 52});
    Render(3);
    Press({72, 76}); // a few blocks later: zone 1's clock runs on its own
    // Both zones step about every ten blocks, three blocks apart, so eight starts are about four
    // from each, enough for the three compared below.
    PlayUntil(8);
    std::vector<int32_t> low, high;
    for (const int32_t key : Starts())
        (key < 60 ? low : high).push_back(key);
    EXPECT_EQ(std::vector<int32_t>(low.begin(), low.begin() + 3), (std::vector<int32_t>{48, 52, 48}));
    EXPECT_EQ(std::vector<int32_t>(high.begin(), high.begin() + 3), (std::vector<int32_t>{72, 76, 72}));
    for (int32_t v = 0; v < HarvenEngine::kVoiceCount; ++v) {
        const int32_t key = engine->GetVoice(v).voiceKey;
        if (key > 0) {
            // A voice's card is its number modulo 8: voice 12 is on card 4, in zone 1, so it may
            // only carry a key from 60 up.
            EXPECT_EQ(key < 60, v % 8 < 4) << "voice " << v << " key " << key;
        }
    }
}

TEST_F(ArpTest, AZoneWithItsSwitchOffPlaysDirectlyWhileTheArpeggiatorRuns)
{
    SetZone(*engine, 0, 16, 0, 59, 3, 1);
    SetZone(*engine, 1, 16, 60, 127, 3, 0);
    for (int32_t card = 4; card < 8; ++card)
        AssignCard(*engine, card, 1);
    SetArp({});
    Press({48, 52, 72});
    // About ten steps: zone 0 plays 52 around five times, while 72 must start once and go on
    // sounding.
    Render(100);
    const std::vector<int32_t> starts = Starts();
    EXPECT_EQ(std::count(starts.begin(), starts.end(), 72), 1);
    EXPECT_GT(std::count(starts.begin(), starts.end(), 52), 2);
    const std::vector<int32_t> sounding = SoundingKeys();
    EXPECT_NE(std::find(sounding.begin(), sounding.end(), 72), sounding.end());
}

TEST_F(ArpTest, ArpeggiatedNotesStartBothRingModulators)
{
    Render(1);
    ASSERT_EQ(engine->GetRingModulator(0).IsRunning(), 0);
    SetArp({});
    Press({60});
    // One block is enough, because the first step comes in the block that takes the key.
    Render(1);
    EXPECT_NE(engine->GetRingModulator(0).IsRunning(), 0);
    EXPECT_NE(engine->GetRingModulator(1).IsRunning(), 0);
}
