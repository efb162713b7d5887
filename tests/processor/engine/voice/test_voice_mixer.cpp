// VoiceMixer: channel levels and amount groups measured on known inputs, the 30 ms gain glide,
// sum-mode pairs, the kind word of the output, voice states and the one-time clear of channels
// that lose their last user; and the engine's first pair (the sine mix of line I) with its
// level command.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../EngineTestSupport.h"
#include "../BlockSource.h"
#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/voice/VoiceMixer.h"

using Velmora::Processor::MixerCommand;
using Velmora::Processor::ModuleGeometry;
using Velmora::Processor::SignalPort;
using Velmora::Processor::VoiceMixer;

namespace {

// The 30 blocks counted as 1320 samples further down make a block 44 samples long.
constexpr int32_t kBlock = ModuleGeometry::kBlockLength;
// The number of samples kept in front of each block, so mData[-9] to mData[-1] may be read. The
// harness passes the same value to the mixer in its geometry, and the history checks rely on the
// two agreeing.
constexpr int32_t kHistory = 9;
constexpr int32_t kSounding = Velmora::Processor::kVoiceSounding;
constexpr int32_t kFree = Velmora::Processor::kVoiceFree;

/** A source port with its own buffer (history in front of the block). */
using Source = EngineTest::BlockSource;

// Owns one mixer and turns the common commands into short calls. After construction the levels are
// 1, so a test needs only a connected signal, an acquired output and a sounding voice to read
// samples. Outputs are read through the pointer from AcquireOutput, which is used only while the
// harness lives.
class MixerHarness
{
public:
    explicit MixerHarness(float rate = 44100.0f)
    {
        MixerCommand record;
        record.geometry = {32, kBlock, kHistory};
        // EXPECT rather than ASSERT, because ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(mixer->SetUp(record, VoiceMixer::kSetUpCode, 44100), 0);
        // SetUp is given 44100 whatever the rate asked for, so a test at 96000 Hz depends on this
        // call to get the right glide time.
        mixer->SetSampleRate(rate);
    }
    // Sets the target of one voice in one channel. The gain does not jump to it but glides while
    // blocks run, so a test that compares settled values must call Settle first.
    void Level(int32_t channel, int32_t voice, float level)
    {
        MixerCommand record;
        record.channel = channel;
        record.voice = voice;
        record.level = level;
        mixer->Command(record, 119);
    }
    // Applies to the channel for all its voices, so the record carries no voice number.
    void Mode(int32_t channel, int32_t mode)
    {
        MixerCommand record;
        record.channel = channel;
        record.mode = mode;
        mixer->Command(record, 121);
    }
    // Applies to the voice in every channel, so the record carries no channel number.
    void State(int32_t voice, int32_t state)
    {
        MixerCommand record;
        record.voice = voice;
        record.state = state;
        mixer->Command(record, 118);
    }
    /** Lets the gains reach their targets (well past 1e-4 of the 30 ms glide). */
    void Settle() { Blocks(500); }
    // The 500 blocks of Settle are 22000 samples, about 0.5 s at 44100 Hz or 16.6 time constants,
    // which leaves about 6e-8 of the original distance.
    void Blocks(int32_t count)
    {
        for (int32_t b = 0; b < count; ++b)
            mixer->ProcessBlock();
    }

    // The initializer here runs before the constructor body, which is why the constructor can
    // already use the mixer.
    std::unique_ptr<VoiceMixer> mixer = std::make_unique<VoiceMixer>();
};


// ---------------------------------------------------------------------------------------------
// Levels and amounts

TEST(VoiceMixerLevels, AChannelAtLevelOneAfterSetUpPassesItsSignalUnchanged)
{
    // No Settle is needed: the gain already stands at 1, so even the first block must match the
    // input bit for bit.
    MixerHarness h;
    Source input;
    input.Wave(0.0f);
    h.mixer->ConnectSignal(0, &input.port, 3);
    SignalPort* out = h.mixer->AcquireOutput(0, 3);
    h.State(3, kSounding);
    h.mixer->ProcessBlock();
    for (int32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(out->mData[i], input.Data()[i]) << i;
}

// One row of the gain rule: the amounts are summed, a quarter of the sum is added to the level,
// and the result is limited to 0..1. For level 0.2 with amounts 0.4 and -0.8 this is 0.2 + 0.25 x
// -0.4 = 0.1.
struct LevelCase
{
    float level;
    std::vector<float> amounts;   ///< data[0] of each port of the amount group
    float gain;                   ///< the settled gain
};

TEST(VoiceMixerLevels, TheGainIsTheLevelPlusAQuarterOfTheAmountsWithinZeroAndOne)
{
    // The last row shows that the limit also holds for a level with no amounts connected.
    const std::vector<LevelCase> cases = {
        {0.5f, {}, 0.5f},
        {0.5f, {0.4f}, 0.6f},
        {0.2f, {0.4f, -0.8f}, 0.1f},
        {0.8f, {1.0f}, 1.0f},       // 0.8 + 0.25, limited
        {0.2f, {-2.0f}, 0.0f},      // limited at 0
        {1.5f, {}, 1.0f},
    };
    for (const LevelCase& c : cases) {
        MixerHarness h;
        Source input;
        input.Wave(1.0f);
        // The mixer is handed the address of each port, so the sources are held by pointer: when
        // the vector grows, the pointers move but the ports stay where they are.
        std::vector<std::unique_ptr<Source>> amounts;
        for (size_t k = 0; k < c.amounts.size(); ++k) {
            amounts.push_back(std::make_unique<Source>(SignalPort::kKindControl));
            amounts.back()->Fill(c.amounts[k]);
            amounts.back()->Data()[1] = 50.0f;   // only data[0] counts
            // The last argument is the route's id, by which DisconnectAmount finds it again; each
            // amount gets its own, from 32 up.
            h.mixer->ConnectAmount(2, &amounts.back()->port, 7, 32 + static_cast<int32_t>(k));
        }
        h.mixer->ConnectSignal(2, &input.port, 7);
        SignalPort* out = h.mixer->AcquireOutput(2, 7);
        h.Level(2, 7, c.level);
        h.State(7, kSounding);
        h.Settle();
        // ASSERT_FLOAT_EQ allows only 4 units in the last place, so in the row with gain 0
        // practically no remainder of the glide may be left.
        for (int32_t i = 0; i < kBlock; ++i)
            ASSERT_FLOAT_EQ(out->mData[i], c.gain * input.Data()[i]) << c.level << " " << i;
    }
}

TEST(VoiceMixerLevels, ALevelChangeGlidesWithAThirtyMillisecondOnePole)
{
    for (const float rate : {44100.0f, 96000.0f}) {
        MixerHarness h(rate);
        Source input;
        input.Fill(1.0f);
        h.mixer->ConnectSignal(0, &input.port, 0);
        SignalPort* out = h.mixer->AcquireOutput(0, 0);
        h.State(0, kSounding);
        // One block at level 1 first, so the glide starts from a known gain of 1 and its curve is
        // exp(-t / 30 ms).
        h.mixer->ProcessBlock();
        h.Level(0, 0, 0.0f);
        std::vector<float> gains;
        // Whole blocks within 0.2 s: 200 at 44100 Hz and 436 at 96000 Hz, far beyond the 60 ms
        // point read below.
        for (int32_t b = 0; b < static_cast<int32_t>(0.2 * rate) / kBlock; ++b) {
            h.mixer->ProcessBlock();
            gains.insert(gains.end(), out->mData, out->mData + kBlock);
        }
        // Index 0 already holds the gain after one step, hence the -1: at 44100 Hz 30 ms is 1323
        // steps, found at index 1322. Twice that index plus 1 is 2645, the gain after 2646 steps
        // or 60 ms.
        const size_t at30ms = static_cast<size_t>(std::lround(0.03 * rate)) - 1;
        EXPECT_NEAR(gains[at30ms], std::exp(-1.0), 0.002) << rate;
        EXPECT_NEAR(gains[2 * at30ms + 1], std::exp(-2.0), 0.002) << rate;
        // With a constant input of 1 the output is the gain itself. A strict fall from each sample
        // to the next rules out a gain that changes once per block.
        for (size_t k = 1; k < gains.size(); ++k)
            ASSERT_LT(gains[k], gains[k - 1]) << k;
    }
}

TEST(VoiceMixerLevels, AFreeVoicesGainKeepsGlidingWithoutTouchingItsBuffer)
{
    MixerHarness h;
    Source input;
    input.Fill(1.0f);
    h.mixer->ConnectSignal(0, &input.port, 5);
    SignalPort* out = h.mixer->AcquireOutput(0, 5);
    h.State(5, kSounding);
    h.mixer->ProcessBlock();
    // The order matters: the voice is freed before the level changes, so nearly the whole glide
    // happens while the voice is not computed.
    h.State(5, kFree);
    h.Level(0, 5, 0.0f);
    const int32_t freeBlocks = 30;   // 1320 samples, about 30 ms
    for (int32_t b = 0; b < freeBlocks; ++b) {
        h.mixer->ProcessBlock();
        ASSERT_EQ(out->mData[0], 0.0f);
    }
    h.State(5, kSounding);
    h.mixer->ProcessBlock();
    const double c = 1.0 - std::exp(-1.0 / (44100.0 * 0.03));
    // The glide has made 1320 steps while free, plus one for the first sounding sample: exp(-1321
    // / 1323) is about 0.368. Had the gain stood still while free, this sample would be close to
    // 1.
    EXPECT_NEAR(out->mData[0], std::pow(1.0 - c, freeBlocks * kBlock + 1), 1e-4);
}

/** A change to a free voice whose gain has long settled, and the target it then glides to. */
struct RestingCase
{
    // Selects the branch in the test below and names the case in failure messages, so the spelling
    // must match there.
    const char* change;
    float target;
};

// A settled gain must start moving again on each event that can change its target, even though the
// voice is free. The three cases cover a level command and an amount being added or removed.
TEST(VoiceMixerLevels, AFreeVoiceThatHasSettledGlidesAgainAfterALevelOrAmountChange)
{
    const std::vector<RestingCase> cases = {
        {"level", 0.25f},
        {"amount connected", 0.5f},    // level 1 + 0.25 x -2
        {"amount disconnected", 1.0f}, // back to the level alone
    };
    for (const RestingCase& c : cases) {
        MixerHarness h;
        Source input;
        input.Fill(1.0f);
        Source amount(SignalPort::kKindControl);
        amount.Fill(-2.0f);
        h.mixer->ConnectSignal(0, &input.port, 5);
        SignalPort* out = h.mixer->AcquireOutput(0, 5);
        // Copied into a std::string so that the comparisons below are of text, not of pointers.
        const std::string change = c.change;
        // Connected before settling, so that this case rests at 1 + 0.25 x -2 = 0.5 and has
        // somewhere to glide to when the route goes.
        if (change == "amount disconnected")
            h.mixer->ConnectAmount(0, &amount.port, 5, 32);
        h.Settle();                          // free all along: the gain settles where it is
        const float start = change == "amount disconnected" ? 0.5f : 1.0f;
        if (change == "level")
            h.Level(0, 5, c.target);
        else if (change == "amount connected")
            h.mixer->ConnectAmount(0, &amount.port, 5, 32);
        else
            h.mixer->DisconnectAmount(0, 5, 32);
        const int32_t freeBlocks = 30;
        h.Blocks(freeBlocks);
        h.State(5, kSounding);
        h.mixer->ProcessBlock();
        const double k = 1.0 - std::exp(-1.0 / (44100.0 * 0.03));
        const double left = std::pow(1.0 - k, freeBlocks * kBlock + 1);
        // What is left of the original distance is about 0.368. In the level case that gives 0.25
        // + 0.75 x 0.368, about 0.526.
        EXPECT_NEAR(out->mData[0], c.target + (start - c.target) * left, 1e-4) << c.change;
        // States directly that more than half the way is done, which a gain still resting at its
        // start would fail.
        EXPECT_LT(std::fabs(out->mData[0] - c.target), std::fabs(out->mData[0] - start))
            << c.change;
    }
}

// ---------------------------------------------------------------------------------------------
// Sum mode

struct PairCase
{
    int32_t normal;     ///< the channel whose output is read
    float levelA;
    float levelB;
};

TEST(VoiceMixerPairs, ASumChannelAddsItsProductIntoThePrecedingNormalChannel)
{
    for (const PairCase& c : {PairCase{0, 1.0f, 0.5f}, PairCase{2, 0.25f, 1.0f}, PairCase{4, 0.7f, 0.3f}}) {
        MixerHarness h;
        Source a;
        Source b;
        a.Wave(0.0f);
        b.Wave(2.0f);
        h.Mode(c.normal + 1, VoiceMixer::kModeSum);
        h.mixer->ConnectSignal(c.normal, &a.port, 9);
        h.mixer->ConnectSignal(c.normal + 1, &b.port, 9);
        h.Level(c.normal, 9, c.levelA);
        h.Level(c.normal + 1, 9, c.levelB);
        SignalPort* out = h.mixer->AcquireOutput(c.normal, 9);
        h.State(9, kSounding);
        h.Settle();
        // Each input is scaled by its own channel's level before the addition. In the second case
        // a sample is 0.25 x a + 1.0 x b.
        for (int32_t i = 0; i < kBlock; ++i)
            ASSERT_FLOAT_EQ(out->mData[i], c.levelA * a.Data()[i] + c.levelB * b.Data()[i]) << c.normal << " " << i;
    }
}

// The normal channel must not skip its output for lack of a signal of its own. Both levels rest at
// 1, so the result is exactly the sum channel's input.
TEST(VoiceMixerPairs, ANormalChannelWithoutSignalStillTakesItsSumChannel)
{
    MixerHarness h;
    Source b;
    b.Wave(0.5f);
    h.Mode(1, VoiceMixer::kModeSum);
    h.mixer->ConnectSignal(1, &b.port, 0);
    SignalPort* out = h.mixer->AcquireOutput(0, 0);
    h.State(0, kSounding);
    h.mixer->ProcessBlock();
    for (int32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(out->mData[i], b.Data()[i]) << i;
}

// Channel 0 has no channel before it to add into, so it stays normal, both when addressed directly
// and when a negative number is sent. Numbers above the range land on the last channel, 15.
TEST(VoiceMixerPairs, ModeCommandsLeaveChannelZeroNormalAndSendHighNumbersToFifteen)
{
    MixerHarness h;
    h.Mode(0, VoiceMixer::kModeSum);
    h.Mode(-4, VoiceMixer::kModeSum);
    EXPECT_EQ(h.mixer->GetMode(0), VoiceMixer::kModeNormal);
    h.Mode(40, VoiceMixer::kModeSum);
    EXPECT_EQ(h.mixer->GetMode(15), VoiceMixer::kModeSum);

    // Channel 15 now adds into channel 14.
    Source a;
    Source b;
    a.Fill(0.25f);
    b.Fill(0.5f);
    h.mixer->ConnectSignal(14, &a.port, 31);
    h.mixer->ConnectSignal(15, &b.port, 31);
    SignalPort* out = h.mixer->AcquireOutput(14, 31);
    h.State(31, kSounding);
    h.mixer->ProcessBlock();
    // 0.25, 0.5 and their sum are exact in binary, so strict equality holds.
    EXPECT_EQ(out->mData[0], 0.75f);
}

// ---------------------------------------------------------------------------------------------
// Ports and voices

TEST(VoiceMixerPorts, TheOutputCarriesTheKindWordOfItsInput)
{
    for (const int32_t kind : {SignalPort::kKindControl, SignalPort::kKindBlock}) {
        MixerHarness h;
        Source input(kind);
        input.Fill(0.5f);
        h.mixer->ConnectSignal(3, &input.port, 1);
        SignalPort* out = h.mixer->AcquireOutput(3, 1);
        h.State(1, kSounding);
        h.mixer->ProcessBlock();
        // Checked after a block has run, for a source of each kind.
        EXPECT_EQ(out->mKind, kind);
    }
}

TEST(VoiceMixerPorts, EachBlockKeepsTheEndOfThePreviousOneInFront)
{
    MixerHarness h;
    Source input;
    h.mixer->ConnectSignal(0, &input.port, 0);
    SignalPort* out = h.mixer->AcquireOutput(0, 0);
    h.State(0, kSounding);
    input.Wave(0.0f);
    h.mixer->ProcessBlock();
    // A copy is needed because the next ProcessBlock writes over the buffer.
    const std::vector<float> first(out->mData, out->mData + kBlock);
    input.Wave(1.0f);
    h.mixer->ProcessBlock();
    // The history is in time order: mData[-1] is the last sample of the previous block, first[43],
    // and mData[-9] is first[35].
    for (int32_t i = 1; i <= kHistory; ++i)
        EXPECT_EQ(out->mData[-i], first[kBlock - i]) << i;
}

TEST(VoiceMixerPorts, ASoundingVoiceWithoutSignalOutputsSilence)
{
    MixerHarness h;
    Source input;
    input.Fill(0.5f);
    h.mixer->ConnectSignal(0, &input.port, 2);
    SignalPort* out = h.mixer->AcquireOutput(0, 2);
    h.State(2, kSounding);
    h.mixer->ProcessBlock();
    ASSERT_EQ(out->mData[0], 0.5f);
    // The buffer still holds 0.5 here, so the zeros below show that the block is written again and
    // not left as it was.
    h.mixer->DisconnectSignal(0, 2);
    h.mixer->ProcessBlock();
    for (int32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(out->mData[i], 0.0f) << i;
}

TEST(VoiceMixerPorts, FreeingAVoiceZeroesItsBuffersInEveryChannel)
{
    MixerHarness h;
    Source input;
    input.Fill(0.5f);
    std::vector<SignalPort*> outs;
    for (int32_t channel = 0; channel < VoiceMixer::kChannelCount; ++channel) {
        h.mixer->ConnectSignal(channel, &input.port, 6);
        outs.push_back(h.mixer->AcquireOutput(channel, 6));
    }
    h.State(6, kSounding);
    // The first block fills the buffer and the second moves its end into the history, so both
    // parts hold 0.5 before the voice is freed.
    h.Blocks(2);
    ASSERT_EQ(outs[9]->mData[-1], 0.5f);
    h.State(6, kFree);
    // No block runs between the command and this loop: the command itself must clear the buffers,
    // history included.
    for (int32_t channel = 0; channel < VoiceMixer::kChannelCount; ++channel) {
        for (int32_t i = -kHistory; i < kBlock; ++i)
            ASSERT_EQ(outs[channel]->mData[i], 0.0f) << channel << " " << i;
    }
    EXPECT_EQ(h.mixer->GetVoiceState(6), kFree);
    // A free voice is not computed.
    h.Blocks(1);
    EXPECT_EQ(outs[0]->mData[0], 0.0f);
}

// Users are counted per channel, not per voice: ReleaseOutput takes only the channel, and two
// AcquireOutput calls need two releases.
TEST(VoiceMixerPorts, AReleasedChannelClearsItsBuffersOnceAndStops)
{
    MixerHarness h;
    Source input;
    input.Fill(0.5f);
    h.mixer->ConnectSignal(4, &input.port, 0);
    h.mixer->ConnectSignal(4, &input.port, 12);
    SignalPort* out0 = h.mixer->AcquireOutput(4, 0);
    SignalPort* out12 = h.mixer->AcquireOutput(4, 12);
    h.State(0, kSounding);
    h.State(12, kSounding);
    h.Blocks(2);
    ASSERT_EQ(out12->mData[-1], 0.5f);
    h.mixer->ReleaseOutput(4);
    h.Blocks(1);
    ASSERT_EQ(out0->mData[0], 0.5f);   // one user left
    // The last release takes effect in the next block, which clears the buffers and history of
    // both voices although they are still sounding.
    h.mixer->ReleaseOutput(4);
    h.Blocks(1);
    for (const SignalPort* out : {out0, out12}) {
        for (int32_t i = -kHistory; i < kBlock; ++i)
            ASSERT_EQ(out->mData[i], 0.0f) << i;
    }
    // A louder input would show at once if the channel were still computed.
    input.Fill(1.0f);
    h.Blocks(1);
    EXPECT_EQ(out0->mData[0], 0.0f);
}

// Routes may share an id: six connections with id 40 take six slots. The gain is then 1 - 6 x
// 0.025 = 0.85; a seventh route would make it 0.825.
TEST(VoiceMixerPorts, AmountRoutesLeaveByTheirIdAndAFullGroupTakesNoMore)
{
    MixerHarness h;
    Source input;
    input.Fill(1.0f);
    Source amount(SignalPort::kKindControl);
    amount.Fill(-0.1f);
    for (int32_t route = 0; route < 7; ++route)   // the seventh is refused
        h.mixer->ConnectAmount(1, &amount.port, 0, route == 6 ? 99 : 40);
    h.mixer->ConnectSignal(1, &input.port, 0);
    SignalPort* out = h.mixer->AcquireOutput(1, 0);
    h.State(0, kSounding);
    h.Settle();
    EXPECT_NEAR(out->mData[0], 1.0f - 6 * 0.025f, 1e-6f);
    h.mixer->DisconnectAmount(1, 0, 99);   // not present: nothing changes
    h.Settle();
    EXPECT_NEAR(out->mData[0], 1.0f - 6 * 0.025f, 1e-6f);
    // One call removes every route with this id, and the gain comes back to exactly 1.
    h.mixer->DisconnectAmount(1, 0, 40);   // all six slots go
    h.Settle();
    EXPECT_EQ(out->mData[0], 1.0f);
}

// Channels run from 0 to 15 and voices from 0 to 31; a number outside goes to the nearest end.
TEST(VoiceMixerPorts, ChannelAndVoiceNumbersAreClamped)
{
    MixerHarness h;
    h.Level(99, -3, 0.125f);
    EXPECT_EQ(h.mixer->GetLevel(15, 0), 0.125f);
    h.Level(-1, 77, 0.375f);
    EXPECT_EQ(h.mixer->GetLevel(0, 31), 0.375f);
    // A pair that no command addressed, to show that the clamped commands did not spill over.
    EXPECT_EQ(h.mixer->GetLevel(3, 3), 1.0f);   // set-up level
}

// ---------------------------------------------------------------------------------------------
// Inside the engine: card 0's line I sends its velocity signal (a constant block) through the
// first pair (channels 0 + 1) into amplifier 1.

TEST(VoiceMixerInEngine, TheFirstPairAddsItsSecondInputAtTheLevelOfCommand87)
{
    using namespace EngineTest;
    // Plays one note on a fresh engine and returns one output sample, with the velocity signal
    // going either straight into the amplifier or through the mixer pair. Everything else is the
    // same, so the ratio of two results is the gain of the mixer.
    const auto render = [](bool throughMixer, float secondLevel) {
        auto engine = StartEngine();
        SetZone(*engine, 0, 16, 0, 127, 3);
        AssignCard(*engine, 0, 0);
        Send(*engine, EngineCode::kCardRingSend, [](EngineCommand& r) { r.card = 0; r.type = 0; });
        Send(*engine, EngineCode::kCardEffectSend, [](EngineCommand& r) { r.card = 0; r.type = 0; });
        // The envelope and the oscillator are taken off the amplifier, so that only the constant
        // velocity signal reaches it.
        engine->DisconnectRoute(RouteTo::kAmp1Envelope, RouteFrom::kEnvelope1, 0);
        engine->DisconnectRoute(RouteTo::kAmp1Signal, RouteFrom::kOsc1Main, 0);
        if (throughMixer) {
            engine->ConnectRoute(RouteFrom::kVelocity, RouteTo::kMixerSignal0, 0);
            engine->ConnectRoute(RouteFrom::kVelocity, RouteTo::kMixerSignal1, 0);   // sum mode
            engine->ConnectRoute(RouteFrom::kMixerChannel0, RouteTo::kAmp1Signal, 0);
            Send(*engine, EngineCode::kMixerChannel, [&](EngineCommand& r) {
                // Index 1 is the sum channel. The first channel gets no command and keeps its
                // set-up level of 1.
                r.card = 0;
                r.index = 1;
                r.amount = secondLevel;
            });
        } else {
            engine->ConnectRoute(RouteFrom::kVelocity, RouteTo::kAmp1Signal, 0);
        }
        for (int32_t i = 0; i < 800; ++i)   // bus filters and mixer gains settle
            Pull(*engine);
        NoteOn(*engine, 60, 127);
        Block block;
        for (int32_t i = 0; i < 3; ++i)
            block = Pull(*engine);
        // The signal is constant, so a single sample is enough to compare.
        return block.left[kBlock - 1];
    };
    const float direct = render(false, 0.0f);
    // Guards the comparisons below, which silence would also pass, since 1.5 x 0 is 0.
    ASSERT_GT(direct, 0.1f);
    EXPECT_NEAR(render(true, 0.0f), direct, 1e-5f);
    // The first channel gives 1 x the signal and the second adds 0.5 x the same signal, hence 1.5;
    // with level 0 the pair must equal the direct route.
    EXPECT_NEAR(render(true, 0.5f), 1.5f * direct, 1e-5f);
}

} // namespace
