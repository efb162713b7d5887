// The voice LFOs measured from their outputs: rates free and tempo-synchronised, shapes from a
// known phase, the rate and amplitude groups, the sync gate, random starts and linked voices.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "../ModSourcePorts.h"
#include "processor/engine/modulation/ModLfo.h"

using namespace ModTest;
using Velmora::Processor::LfoCommand;
using Velmora::Processor::ModLfo;

namespace {

// Fixture and tests that run the LFO one block at a time and judge it by the first value of each
// block. Use acquires a voice's output, Set sends its settings as a command, and Run collects one
// value per ProcessBlock, so time is counted in blocks. A voice starts at a random phase; tests
// that need exact values therefore run one block and then call SetPhase, or restart the cycle
// through the gate. Others count rising zero crossings with a tolerance of one cycle.
constexpr double kTwoPi = 6.283185307179586;
// The reciprocal is taken before widening to double, so any rounding in 1.0f / kRate is carried
// into the expected values too.
const double kBlockSeconds = kBlock * static_cast<double>(1.0f / kRate);

class LfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lfo = std::make_unique<ModLfo>();
        // No table in the record: the LFO builds a pure sine.
        ASSERT_EQ(lfo->SetUp(record, ModLfo::kSetUpCode, 44100), 0);
        lfo->SetSampleRate(kRate);
    }

    // Acquiring is what makes a voice run; the returned port stays the same object for the whole
    // test.
    SignalPort* Use(int32_t voice) { return lfo->AcquireOutput(29, voice); }

    // The defaults give a free-running voice; tempo and division matter once sync is 1. The whole
    // record is sent, so a second call for a voice replaces its earlier settings.
    void Set(int32_t voice, int32_t shape, float rate, int32_t sync = 0, float tempo = 120.0f,
             int32_t division = 1)
    {
        record.voice = voice;
        record.shape = shape;
        record.rate = rate;
        record.sync = sync;
        record.tempo = tempo;
        record.division = division;
        lfo->Command(record, 1);
    }

    std::vector<float> Run(const SignalPort* port, int32_t blocks)
    {
        std::vector<float> values;
        for (int32_t b = 0; b < blocks; ++b) {
            lfo->ProcessBlock();
            // One value per block, so RisingCrossings sees the LFO sampled at the block rate.
            values.push_back(port->mData[0]);
        }
        return values;
    }

    std::vector<float> RunSeconds(const SignalPort* port, double seconds)
    {
        // The cast drops a fraction of a block, so the run can be slightly shorter than asked.
        return Run(port, static_cast<int32_t>(seconds * kBlocksPerSecond));
    }

    LfoCommand record;
    std::unique_ptr<ModLfo> lfo;
};

} // namespace

TEST_F(LfoTest, FreeRunningFrequencyFollowsTheRate)
{
    for (float rate : {0.25f, 2.5f, 9.0f, 50.0f}) {
        // A new LFO for each rate, so no phase or setting carries over.
        SetUp();
        SignalPort* out = Use(3);
        Set(3, 64, rate);
        const double seconds = 20.0;
        // A rate of 2.5 over 20 s gives 50 crossings. The random start decides whether one more or
        // one fewer falls inside the run.
        EXPECT_NEAR(RisingCrossings(RunSeconds(out, seconds)), rate * seconds, 1.0) << rate;
    }
}

TEST_F(LfoTest, TempoSyncSetsCyclesPerBeatOrBeatsPerCycle)
{
    struct Case { int32_t division; float tempo; double hertz; };
    // A negative division counts beats per cycle, a positive one cycles per beat. At 90 beats per
    // minute, 1.5 beats pass each second, so division 3 gives 1.5 x 3 = 4.5 Hz.
    const Case cases[] = {
        {-2, 120.0f, 1.0},    // one cycle per two beats
        {-8, 120.0f, 0.25},
        {1, 120.0f, 2.0},     // one cycle per beat
        {3, 90.0f, 4.5},      // three cycles per beat
    };
    for (const Case& c : cases) {
        SetUp();
        SignalPort* out = Use(0);
        // If the free rate of 33 were used, 20 s would hold about 660 crossings, far from any
        // expected count.
        Set(0, 64, 33.0f, 1, c.tempo, c.division);   // the free rate plays no part
        const double seconds = 20.0;
        EXPECT_NEAR(RisingCrossings(RunSeconds(out, seconds)), c.hertz * seconds, 1.0)
            << c.division << " at " << c.tempo;
    }
}

TEST_F(LfoTest, DivisionZeroStandsAlmostStill)
{
    SignalPort* out = Use(0);
    Set(0, 68, 5.0f, 1, 120.0f, 0);
    const std::vector<float> values = RunSeconds(out, 2.0);
    // The triangle moves by 4 x frequency each second, so a drift under 0.001 in 2 s means a
    // frequency below about 0.000125 Hz, unless the wave turned in between.
    EXPECT_NEAR(values.back(), values.front(), 1e-3);
}

TEST_F(LfoTest, ShapesFromPhaseZero)
{
    // Block k after SetPhase(0): sine sin(2 pi R t k), triangle and falling saw move down from
    // 0, the rising saw up, the square starts in its rising half.
    const float rate = 2.0f;
    const double t = kBlockSeconds;
    // A lambda converts to a plain function pointer only if it captures nothing. That is why the
    // rate of 2 is written out in each formula and has to change together with the variable above.
    struct Case { int32_t shape; double (*expected)(double seconds); };
    const Case cases[] = {
        {64, [](double s) { return std::sin(kTwoPi * 2.0 * s); }},
        {68, [](double s) { return -4.0 * 2.0 * s; }},
        {67, [](double s) { return -2.0 * 2.0 * s; }},
        {66, [](double s) { return 2.0 * 2.0 * s; }},
        {65, [](double) { return 1.0; }},
    };
    for (const Case& c : cases) {
        SetUp();
        SignalPort* out = Use(7);
        Set(7, c.shape, rate);
        lfo->ProcessBlock();   // the new settings take effect
        // This must follow the first block; it replaces the random starting phase with a known
        // one.
        lfo->SetPhase(7, 0.0);
        // The count starts at 1 because the first block after SetPhase already shows the phase
        // moved on by one block.
        for (int32_t k = 1; k <= 100; ++k) {   // within the first eighth of the cycle
            lfo->ProcessBlock();
            ASSERT_NEAR(out->mData[0], c.expected(k * t), 2e-3) << c.shape << " block " << k;
        }
    }
}

TEST_F(LfoTest, SquareAndTriangleKeepTheirLevelsOverManyPeriods)
{
    SignalPort* square = Use(1);
    SignalPort* triangle = Use(2);
    Set(1, 65, 3.0f);
    Set(2, 68, 3.0f);
    float low = 0.0f;
    float high = 0.0f;
    int32_t ones = 0;
    const int32_t blocks = static_cast<int32_t>(10.0 * kBlocksPerSecond);
    for (int32_t b = 0; b < blocks; ++b) {
        lfo->ProcessBlock();
        // The square has the levels 0 and 1, not -1 and 1, and no value in between.
        ASSERT_TRUE(square->mData[0] == 0.0f || square->mData[0] == 1.0f);
        ones += square->mData[0] == 1.0f ? 1 : 0;
        if (b > 400) {   // past the random start
            low = std::min(low, triangle->mData[0]);
            high = std::max(high, triangle->mData[0]);
        }
    }
    // Ten seconds at 3 Hz are 30 periods, so the square is high for about half the blocks; the
    // tolerance covers the random start and edges that fall between blocks.
    EXPECT_NEAR(ones, blocks / 2, 200);
    // The peaks can fall between two sampled blocks, hence the margin of 0.02.
    EXPECT_NEAR(low, -1.0f, 0.02f);
    EXPECT_NEAR(high, 1.0f, 0.02f);
}

TEST_F(LfoTest, RateGroupSumsItsInputsAsAnExponent)
{
    SignalPort* out = Use(4);
    Set(4, 64, 1.0f);
    SourcePort a(SignalPort::kKindControl, 0.25f);
    SourcePort b(SignalPort::kKindControl, 0.25f);
    // The last argument identifies the connection, and DisconnectInput needs the same number to
    // remove it.
    ASSERT_EQ(lfo->ConnectInput(ModLfo::kRateGroup, &a.port, 4, 12), 0);
    ASSERT_EQ(lfo->ConnectInput(ModLfo::kRateGroup, &b.port, 4, 13), 0);
    // Both inputs must count: one alone would give 64^0.25, about 2.83 Hz and 28 crossings.
    EXPECT_NEAR(RisingCrossings(RunSeconds(out, 10.0)), 80, 1);   // 1 x 64^0.5 = 8 Hz

    lfo->DisconnectInput(ModLfo::kRateGroup, 4, 12);
    lfo->DisconnectInput(ModLfo::kRateGroup, 4, 13);
    EXPECT_NEAR(RisingCrossings(RunSeconds(out, 10.0)), 10, 1);
}

TEST_F(LfoTest, AmplitudeGroupScalesByTheSumOfItsInputs)
{
    SignalPort* out = Use(5);
    Set(5, 67, 1.0f);
    lfo->ProcessBlock();
    // The falling saw puts out its phase directly, so phase 0.75 appears as level 0.75 and then
    // falls by 2 x kBlockSeconds per block at 1 Hz.
    lfo->SetPhase(5, 0.75);
    SourcePort a(SignalPort::kKindControl, 0.25f);
    SourcePort b(SignalPort::kKindControl, 0.5f);
    ASSERT_EQ(lfo->ConnectInput(ModLfo::kAmplitudeGroup, &a.port, 5, 24), 0);
    ASSERT_EQ(lfo->ConnectInput(ModLfo::kAmplitudeGroup, &b.port, 5, 25), 0);
    lfo->ProcessBlock();
    // The first 0.75 is the gain, 0.25 + 0.5; the second is the phase that was set. They are equal
    // by coincidence.
    EXPECT_NEAR(out->mData[0], 0.75 * (0.75 - 2.0 * kBlockSeconds), 1e-5);

    lfo->DisconnectInput(ModLfo::kAmplitudeGroup, 5, 24);
    lfo->DisconnectInput(ModLfo::kAmplitudeGroup, 5, 25);
    lfo->ProcessBlock();   // nothing connected: full scale
    // The phase kept moving under the scaling, so two blocks of fall have passed.
    EXPECT_NEAR(out->mData[0], 0.75 - 4.0 * kBlockSeconds, 1e-5);
}

TEST_F(LfoTest, SeventhConnectionToAGroupIsRefused)
{
    // One port may be connected several times; each connection number takes its own place in the
    // group.
    SourcePort source(SignalPort::kKindControl, 0.1f);
    for (int32_t i = 0; i < 6; ++i)
        ASSERT_EQ(lfo->ConnectInput(ModLfo::kAmplitudeGroup, &source.port, 9, i), 0);
    EXPECT_EQ(lfo->ConnectInput(ModLfo::kAmplitudeGroup, &source.port, 9, 6), 1);
    // An unknown group is refused with the same result of 1.
    EXPECT_EQ(lfo->ConnectInput(99, &source.port, 9, 6), 1);
    SignalPort* out = Use(9);
    Set(9, 69, 1.0f);
    lfo->ProcessBlock();
    const float random = out->mData[0] / 0.6f;   // six inputs of 0.1
    EXPECT_GT(random, 0.0f);
    EXPECT_LT(random, 1.0f);
}

TEST_F(LfoTest, GateRestartsTheCycleOnlyWhenItRisesOrRetriggers)
{
    SignalPort* out = Use(2);
    Set(2, 67, 1.0f);
    GatePort gate;
    ASSERT_EQ(lfo->ConnectInput(ModLfo::kSyncInput, &gate.port, 2, 22), 0);
    // Fall of the saw in one block at 1 Hz. After a restart from 0, the block that sees it already
    // reads -drop.
    const float drop = static_cast<float>(2.0 * kBlockSeconds);
    Run(out, 300);

    gate.gate.mGate = 1;   // key down: the saw starts again from 0
    lfo->ProcessBlock();
    EXPECT_NEAR(out->mData[0], -drop, 1e-5);
    Run(out, 99);          // held: it runs on
    EXPECT_NEAR(out->mData[0], -100.0f * drop, 1e-4);

    gate.gate.mRetrigger = 1;   // a retrigger pulse while held restarts it
    lfo->ProcessBlock();
    // The test takes the pulse back itself; the gate stays high throughout.
    gate.gate.mRetrigger = 0;
    EXPECT_NEAR(out->mData[0], -drop, 1e-5);

    gate.gate.mGate = 0;   // key up: no restart
    lfo->ProcessBlock();
    // Two steps since the retrigger: neither the end of the pulse nor the falling gate restarted
    // the cycle.
    EXPECT_NEAR(out->mData[0], -2.0f * drop, 1e-5);
    gate.gate.mGate = 1;
    lfo->ProcessBlock();
    EXPECT_NEAR(out->mData[0], -drop, 1e-5);
}

TEST_F(LfoTest, VoicesStartAtDifferentRandomPointsOfTheirCycle)
{
    std::set<float> starts;
    std::vector<SignalPort*> outs;
    for (int32_t v = 0; v < 8; ++v) {
        outs.push_back(Use(v));
        Set(v, 68, 1.0f);
    }
    lfo->ProcessBlock();
    for (SignalPort* out : outs)
        starts.insert(out->mData[0]);
    EXPECT_EQ(starts.size(), outs.size());

    // A second route to a voice already in use does not move it.
    const float before = outs[0]->mData[0];
    Use(0);
    lfo->ProcessBlock();
    // One block of a 1 Hz triangle is a step of 4 x kBlockSeconds. The absolute value is needed
    // because the random start may lie on the rising or the falling side.
    EXPECT_NEAR(std::fabs(outs[0]->mData[0] - before), 4.0 * kBlockSeconds, 1e-5);
}

TEST_F(LfoTest, LinkedVoiceCopiesItsLeader)
{
    SignalPort* leader = Use(0);
    SignalPort* follower = Use(5);
    SignalPort* early = Use(1);
    // Three different shapes and rates, so equal outputs can come only from the link.
    Set(0, 64, 3.0f);
    Set(5, 68, 0.5f);
    Set(1, 66, 7.0f);
    lfo->LinkVoice(5, 0);   // a higher voice copies this block's values
    // Voice 1 follows voice 5, which itself copies voice 0, so voice 1 shows the leader's value
    // one block late.
    lfo->LinkVoice(1, 5);   // a lower voice copies the previous block's
    float leaderBefore = 0.0f;
    for (int32_t b = 0; b < 200; ++b) {
        lfo->ProcessBlock();
        ASSERT_EQ(follower->mData[0], leader->mData[0]) << b;
        ASSERT_EQ(follower->mData[-1], leader->mData[-1]) << b;
        // In the first block there is no earlier leader value to compare with.
        if (b > 0) {
            ASSERT_EQ(early->mData[0], leaderBefore) << b;
        }
        leaderBefore = leader->mData[0];
    }
    lfo->UnlinkVoice(5);
    lfo->ProcessBlock();
    EXPECT_NE(follower->mData[0], leader->mData[0]);
    EXPECT_EQ(lfo->GetLinkedVoice(5), -1);
}

TEST_F(LfoTest, RandomShapesAreBoundedAndDoNotRepeat)
{
    SignalPort* random = Use(0);
    SignalPort* held = Use(1);
    Set(0, 69, 1.0f);
    Set(1, 70, 1.0f);
    const int32_t blocks = 3000;
    std::set<float> distinct;
    std::set<float> holds;
    for (int32_t b = 0; b < blocks; ++b) {
        lfo->ProcessBlock();
        ASSERT_GT(random->mData[0], 0.0f);
        ASSERT_LT(random->mData[0], 1.0f);
        ASSERT_GT(held->mData[0], 0.0f);
        ASSERT_LT(held->mData[0], 1.0f);
        distinct.insert(random->mData[0]);
        holds.insert(held->mData[0]);
    }
    // Shape 69 draws a new value for each block; the set drops repeats, so more than 2970 of 3000
    // must differ.
    EXPECT_GT(distinct.size(), static_cast<size_t>(blocks) * 99 / 100);   // float coincidences only
    // Shape 70 holds a value for 0.1 s here, so the number of distinct values is the run time
    // divided by 0.1 s.
    EXPECT_NEAR(static_cast<double>(holds.size()), blocks / (0.1 * kBlocksPerSecond), 2.0);
}

TEST_F(LfoTest, ReleasedVoiceIsZeroedOnceAndStops)
{
    SignalPort* out = Use(6);
    Set(6, 68, 2.0f);
    Run(out, 20);
    // Makes sure there is something to clear, or the zeros below would prove nothing.
    ASSERT_NE(out->mData[0], 0.0f);
    lfo->ReleaseOutput(6);
    lfo->ProcessBlock();
    for (int32_t i = -kHistory; i < kBlock; ++i)
        EXPECT_EQ(out->mData[i], 0.0f) << i;
    // A stopped voice must leave the planted value alone; another clearing would set it back to 0.
    out->mData[0] = 0.5f;
    lfo->ProcessBlock();
    EXPECT_EQ(out->mData[0], 0.5f);
}
