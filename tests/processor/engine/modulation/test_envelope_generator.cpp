// EnvelopeGenerator: stage times measured from the rendered output at several
// settings and sample rates, sustain, retrigger, release from any stage, quick and extended
// release, modulation of levels and times, the inactive module, settled voices woken by any
// event, and, through the engine, a voice freed when its amplitude envelopes end.
//
// Expected stage lengths follow from the one-pole law: a segment from x0 towards target T with
// coefficient c is x_n = T + (x0 - T) (1 - c)^n, so it crosses a snap level L after
// n = floor(ln((x0 - T) / (L - T)) / -ln(1 - c)) + 1 samples. The module's coefficients are
// float32 (c = 1 - exp(-1 / tau) rounded), which over a segment of 10000 samples moves the end
// by a few samples; the expected counts use the same float32 coefficient, so they hold to one
// sample, and the nominal time in ms is checked separately to 0.2 %.

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../EngineTestSupport.h"
#include "processor/engine/modulation/EnvelopeGenerator.h"
#include "processor/engine/core/ModuleGeometry.h"

using Velmora::Processor::EngineCode;
using Velmora::Processor::EnvelopeCommand;
using Velmora::Processor::EnvelopeGenerator;
using Velmora::Processor::GateRecord;
using Velmora::Processor::ModuleGeometry;
using Velmora::Processor::SignalPort;

namespace {

// The trace grows by whole blocks of this length, so its multiples are block boundaries. Tests
// rely on that to work out where a stage that starts at a block edge begins.
constexpr int32_t kBlock = ModuleGeometry::kBlockLength;
// Samples kept in front of mData, at indices -12 to -1. The harness geometry and the modulation
// ports both use this value.
constexpr int32_t kHistory = 12;

/** The float32 one-pole coefficient for a time constant in samples, as the module rounds it. */
float Coefficient(double tauSamples)
{
    // The rounding has to happen in float32, as it decides how long a long segment lasts. With a
    // time constant of 10000 samples the coefficient is about 1e-4, while float values just below
    // 1 are about 6e-8 apart, so the subtraction keeps only three or four good digits.
    return 1.0f - std::exp(-1.0f / static_cast<float>(tauSamples));
}

/** Samples a one-pole segment with time constant `tauSamples` needs from x0 to cross `snap`,
    aiming at `target`. */
int32_t SegmentSamples(double tauSamples, double x0, double target, double snap)
{
    // log1p recovers the decay per sample from the rounded coefficient without losing further
    // digits, which log(1 - c) could do for a small c.
    const double perSample = -std::log1p(-static_cast<double>(Coefficient(tauSamples)));
    // The snap level must lie between x0 and the target. Both differences then have the same sign,
    // so one formula serves rising and falling segments. A 5 ms attack at 44100 Hz has a time
    // constant of 220.5 samples; from 0 towards 1.05 with the snap at 0.999 this is ln(1.05 /
    // 0.051) x 220.5 = 666.95, so sample 667 is the first past the snap.
    return static_cast<int32_t>(std::floor(std::log((x0 - target) / (snap - target)) / perSample)) + 1;
}

/** The nominal length in ms of the same segment: tau x ln((x0 - T) / (L - T)). */
double SegmentMs(double tauMs, double x0, double target, double snap)
{
    // Uses the unrounded time constant, so it checks the module independently of its float32
    // coefficient. A 5 ms attack from 0 to a peak of 1 takes 5 x 3.025 = 15.1 ms: the setting is a
    // time constant, not the length of the stage.
    return tauMs * std::log((x0 - target) / (snap - target));
}

// The tests fill this by position, so the field order matters: attack, decay, release, rest, peak,
// sustain. Swapping two fields would still compile and would silently change the cases.
struct Settings
{
    float attackMs = 1.0f;
    float decayMs = 1.0f;
    float releaseMs = 1.0f;
    float rest = 0.0f;
    float peak = 1.0f;
    float sustain = 1.0f;
};

/** A control port with its own buffer, for modulation inputs: data[0] is the value. */
struct ControlSource
{
    // The port points into this object's own buffer, so a copy would still read the buffer of the
    // original. Tests keep a source as a local and connect the address of its port.
    explicit ControlSource(float value) : buffer(kHistory + kBlock, value)
    {
        port.mKind = SignalPort::kKindControl;
        port.mData = buffer.data() + kHistory;
        port.mHistoryLength = kHistory;
        port.mBlockLength = kBlock;
    }
    // Overwrites the values in place, history included, so the port's data pointer stays valid and
    // a connected envelope sees the new value at its next block.
    void Set(float value) { std::fill(buffer.begin(), buffer.end(), value); }
    std::vector<float> buffer;
    SignalPort port;
};

/** One envelope bank with a gate for voice 0 and a trace of voice 0's output. */
class EnvelopeHarness
{
public:
    // The module is set up at 44100 Hz and moved to another rate by SetSampleRate, so cases at
    // other rates also pass through the rate change. The failure check is an EXPECT because ASSERT
    // macros cannot be used in a constructor. The gate port holds the address of the member gate
    // and the module is given the address of the port, so a harness must not be copied or moved.
    explicit EnvelopeHarness(int32_t mode, float rate = 44100.0f)
    {
        EnvelopeCommand record;
        record.geometry = {32, kBlock, kHistory};
        record.mode = mode;
        EXPECT_EQ(env.SetUp(record, EnvelopeGenerator::kSetUpCode, 44100), 0);
        if (rate != 44100.0f)
            env.SetSampleRate(rate);
        samplesPerMs = rate * 0.001;
        gatePort.mPortKind = SignalPort::kPortGate;
        gatePort.mAux = &gate;
        env.ConnectGate(1, &gatePort, 0);
        // The module renders only once an output has been acquired; before this call ProcessBlock
        // would leave the voice idle.
        output = env.AcquireOutput(0);
    }

    // Sends all six values at once, so changing one means applying the full set again. It renders
    // nothing: the effect shows in the trace from the next block.
    void Apply(const Settings& s, int32_t voice = 0)
    {
        EnvelopeCommand record;
        record.voice = voice;
        record.attackMs = s.attackMs;
        record.decayMs = s.decayMs;
        record.releaseMs = s.releaseMs;
        record.restLevel = s.rest;
        record.peakLevel = s.peak;
        record.sustainLevel = s.sustain;
        env.Command(record, EnvelopeGenerator::kVoiceSettings);
    }

    /** One block; appends voice 0's block to the trace. Retrigger lasts one block. */
    void Block()
    {
        // The retrigger flag is cleared after the block has seen it. Left set, it would reach the
        // following blocks as well. The gate stays as it is until KeyUp.
        env.ProcessBlock();
        gate.mRetrigger = 0;
        trace.insert(trace.end(), output->mData, output->mData + kBlock);
    }
    void Blocks(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            Block();
    }
    /** Blocks until the state is `state` (at most `limit` blocks); false if never. */
    bool RunUntil(int32_t state, int32_t limit = 20000)
    {
        // Renders before it looks, so it adds at least one block even if the voice is already in
        // the wanted state. The state is seen only at block ends, and the trace then ends with the
        // block in which the state first showed. The default limit of 20000 blocks of 44 samples
        // is about 20 s at 44100 Hz.
        for (int32_t i = 0; i < limit; ++i) {
            Block();
            if (env.GetState(0) == state)
                return true;
        }
        return false;
    }
    void KeyDown() { gate.mGate = 1; }
    void KeyUp() { gate.mGate = 0; }
    void Retrigger() { gate.mRetrigger = 1; }

    /** First trace index at or after `from` whose value equals `value` exactly, -1 if none. */
    int32_t FirstEqual(float value, int32_t from = 0) const
    {
        // Exact comparison works because the module writes the level itself once a segment crosses
        // its snap distance of 0.001. A plain one-pole curve would only come near the level.
        for (size_t i = static_cast<size_t>(from); i < trace.size(); ++i)
            if (trace[i] == value)
                return static_cast<int32_t>(i);
        return -1;
    }
    int32_t FirstBelow(float value, int32_t from = 0) const
    {
        for (size_t i = static_cast<size_t>(from); i < trace.size(); ++i)
            if (trace[i] < value)
                return static_cast<int32_t>(i);
        return -1;
    }
    int32_t Size() const { return static_cast<int32_t>(trace.size()); }

    EnvelopeGenerator env;
    GateRecord gate;
    SignalPort gatePort;
    SignalPort* output = nullptr;
    std::vector<float> trace;
    // Set from the constructor's rate only. A test that calls env.SetSampleRate itself has to
    // update it by hand.
    double samplesPerMs = 44.1;
};

// ---------------------------------------------------------------------------------------------
// Stage times at several settings and sample rates (amplitude mode)

struct StageCase
{
    float rate;
    Settings settings;
};

// Each case gives a rate and one set of settings; the test body renders a whole note with them and
// then measures the trace.
class EnvelopeStageTimes : public ::testing::TestWithParam<StageCase>
{
};

// The note is rendered first and measured afterwards, each stage starting where the one before
// ended. Each segment aims past its level so that it arrives in finite time: the attack at 1.05 x
// peak, the decay at 0.2 x peak below the sustain, the release at 0.2 x peak below the rest level.
TEST_P(EnvelopeStageTimes, AttackDecayAndReleaseLastAsTheOnePoleLawSays)
{
    const StageCase& c = GetParam();
    const Settings& s = c.settings;
    EnvelopeHarness h(EnvelopeGenerator::kModeAmplitude, c.rate);
    h.Apply(s);
    h.Block();   // the idle voice settles on the rest level
    const int32_t start = h.Size();
    h.KeyDown();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateDecay));
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateSustain));
    h.Blocks(3);
    const double spms = h.samplesPerMs;

    // One flat block at the rest level, then the attack from the rest level.
    for (int32_t i = start; i < start + kBlock; ++i)
        ASSERT_EQ(h.trace[i], s.rest) << i;
    // A voice that starts from its rest level spends one block flat, so the first attack sample is
    // one block after the key. Counting from the key would make the attack a block too long.
    const int32_t attackStart = start + kBlock;
    EXPECT_GT(h.trace[attackStart], s.rest);
    const int32_t peakAt = h.FirstEqual(s.peak, attackStart);
    ASSERT_GE(peakAt, 0);
    // The sample at attackStart has already taken one step, so both ends are counted.
    const int32_t attackSamples = peakAt - attackStart + 1;
    const int32_t expectedAttack = SegmentSamples(s.attackMs * spms, s.rest, 1.05 * s.peak,
                                                  s.peak - 0.001);
    EXPECT_NEAR(attackSamples, expectedAttack, 1);
    const double attackMs = SegmentMs(s.attackMs, s.rest, 1.05 * s.peak, s.peak - 0.001);
    // The allowance is 0.2 % for the float32 coefficient plus one and a half samples for the
    // sample grid. For a 5 ms attack at 44100 Hz that is 0.030 + 0.034 = 0.064 ms on 15.1 ms.
    EXPECT_NEAR(attackSamples / spms, attackMs, 0.002 * attackMs + 1.5 / spms);
    for (int32_t i = attackStart + 1; i < peakAt; ++i)
        ASSERT_GT(h.trace[i], h.trace[i - 1]) << i;   // rising all the way

    // The block that reached the peak holds it (the decay starts at the next block).
    const int32_t decayStart = (peakAt / kBlock + 1) * kBlock;
    for (int32_t i = peakAt; i < decayStart; ++i)
        ASSERT_EQ(h.trace[i], s.peak) << i;
    EXPECT_EQ(h.FirstBelow(s.peak, peakAt), decayStart);
    const int32_t sustainAt = h.FirstEqual(s.sustain, decayStart);
    ASSERT_GE(sustainAt, 0);
    // With peak 1 and sustain 0.5 the decay aims at 0.3 and snaps at 0.501, which takes ln(0.7 /
    // 0.201) = 1.248 time constants, or 62.4 ms for a 50 ms setting.
    const double decayTarget = s.sustain - 0.2 * s.peak;
    const int32_t expectedDecay = SegmentSamples(s.decayMs * spms, s.peak, decayTarget, s.sustain + 0.001);
    EXPECT_NEAR(sustainAt - decayStart + 1, expectedDecay, 1);
    const double decayMs = SegmentMs(s.decayMs, s.peak, decayTarget, s.sustain + 0.001);
    EXPECT_NEAR((sustainAt - decayStart + 1) / spms, decayMs, 0.002 * decayMs + 1.5 / spms);

    // Sustain holds exactly.
    for (int32_t i = sustainAt; i < h.Size(); ++i)
        ASSERT_EQ(h.trace[i], s.sustain) << i;
    EXPECT_FLOAT_EQ(h.env.GetLevel(0), s.sustain);

    // Release from the sustain level, with half the release time as time constant.
    const int32_t releaseStart = h.Size();
    h.KeyUp();
    h.Block();
    EXPECT_EQ(h.env.GetState(0), EnvelopeGenerator::kStateRelease);
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateFinished));
    h.Blocks(2);
    const int32_t restAt = h.FirstEqual(s.rest, releaseStart);
    ASSERT_GE(restAt, 0);
    // The time constant is half the setting: 100 ms gives 50 ms, and from 0.5 down to 0 the
    // release lasts 1.248 x 50 = 62.4 ms.
    const int32_t expectedRelease = SegmentSamples(0.5 * s.releaseMs * spms, s.sustain,
                                                   s.rest - 0.2 * s.peak, s.rest + 0.001);
    EXPECT_NEAR(restAt - releaseStart + 1, expectedRelease, 1);
    const double releaseMs = SegmentMs(0.5 * s.releaseMs, s.sustain, s.rest - 0.2 * s.peak, s.rest + 0.001);
    EXPECT_NEAR((restAt - releaseStart + 1) / spms, releaseMs, 0.002 * releaseMs + 1.5 / spms);
    for (int32_t i = releaseStart + 1; i < restAt; ++i)
        ASSERT_LT(h.trace[i], h.trace[i - 1]) << i;
    for (int32_t i = restAt; i < h.Size(); ++i)
        ASSERT_EQ(h.trace[i], s.rest) << i;
    // Two blocks later the voice is still finished; the module does not go back to idle by itself.
    EXPECT_EQ(h.env.GetState(0), EnvelopeGenerator::kStateFinished);
}

// The cases include a rest level above 0 and peaks below 1, since both move the targets. The 22050
// Hz case has the longest segments, a decay of about 24400 samples and a release of about 12300,
// where the rounding of the coefficient shows most.
INSTANTIATE_TEST_SUITE_P(
    RatesAndSettings, EnvelopeStageTimes,
    ::testing::Values(StageCase{44100.0f, {5.0f, 50.0f, 100.0f, 0.0f, 1.0f, 0.5f}},
                      StageCase{44100.0f, {120.0f, 400.0f, 800.0f, 0.0f, 1.0f, 0.7f}},
                      StageCase{48000.0f, {20.0f, 200.0f, 300.0f, 0.0f, 1.0f, 0.5f}},
                      StageCase{48000.0f, {2.0f, 30.0f, 15.0f, 0.1f, 0.8f, 0.3f}},
                      StageCase{96000.0f, {2.0f, 10.0f, 40.0f, 0.0f, 1.0f, 0.5f}},
                      StageCase{22050.0f, {60.0f, 700.0f, 1500.0f, 0.0f, 0.9f, 0.2f}}));

TEST(EnvelopeStages, ReleaseTimesAreKeptAcrossARateChange)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeAmplitude);
    h.Apply({5.0f, 50.0f, 200.0f, 0.0f, 1.0f, 0.5f});
    // The settings go in before the rate changes, the reverse of the parameterised test. If the
    // old coefficients were kept, the release would take about 5503 samples instead of about
    // 11979.
    h.env.SetSampleRate(96000.0f);   // the stored times are recomputed for the new rate
    h.samplesPerMs = 96.0;
    h.KeyDown();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateSustain));
    h.Block();
    const int32_t releaseStart = h.Size();
    h.KeyUp();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateFinished));
    const int32_t restAt = h.FirstEqual(0.0f, releaseStart);
    EXPECT_NEAR(restAt - releaseStart + 1, SegmentSamples(0.5 * 200.0 * 96.0, 0.5, -0.2, 0.001), 1);
}

// One run passes through the flat start, attack, decay, release and rest. The 10 ms attack ends in
// the 32nd block and the decay needs about 1650 samples more, so the key up at block 40 falls
// inside the decay.
TEST(EnvelopeStages, EachBlockKeepsThePreviousBlocksEndInFrontOfIt)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeAmplitude);
    h.Apply({10.0f, 30.0f, 20.0f, 0.0f, 1.0f, 0.5f});
    h.KeyDown();
    for (int32_t b = 0; b < 60; ++b) {
        if (b == 40)
            h.KeyUp();
        // Copied before the block is rendered, because rendering overwrites the buffer it is read
        // from.
        const std::vector<float> previous(h.output->mData + kBlock - kHistory, h.output->mData + kBlock);
        h.Block();
        for (int32_t i = 0; i < kHistory; ++i)
            ASSERT_EQ(h.output->mData[i - kHistory], previous[i]) << "block " << b << " sample " << i;
    }
}

// ---------------------------------------------------------------------------------------------
// Short attacks: mode 1 steps, mode 2 takes about a millisecond

TEST(EnvelopeStages, AnAttackBelowOneMillisecondIsAStepInFilterMode)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeFilter);
    h.Apply({0.5f, 100.0f, 100.0f, 0.0f, 0.8f, 0.4f});
    EXPECT_EQ(h.env.GetBaseAttackCoefficient(0), 1.0f);
    h.KeyDown();
    h.Blocks(2);
    EXPECT_EQ(h.trace[kBlock - 1], 0.0f);
    // The coefficient of 1 jumps straight to the target, 1.05 x 0.8 = 0.84. That is past the snap
    // level of 0.799, so the sample is set to the peak.
    EXPECT_EQ(h.trace[kBlock], 0.8f);   // the first attack sample is the peak
}

TEST(EnvelopeStages, AnAttackBelowOneMillisecondTakesAboutOneMillisecondInAmplitudeMode)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeAmplitude);
    h.Apply({0.5f, 100.0f, 100.0f, 0.0f, 1.0f, 0.5f});
    EXPECT_FLOAT_EQ(h.env.GetBaseAttackCoefficient(0), 1.0f - std::exp(-1.0f / 44.1f));
    h.KeyDown();
    h.Blocks(6);
    const int32_t peakAt = h.FirstEqual(1.0f, kBlock);
    // The 0.5 ms setting is raised to a time constant of 1 ms, 44.1 samples. Reaching the peak
    // takes 3.025 of these, so about 134 samples or 3 ms, which the six blocks cover together with
    // the flat one.
    EXPECT_NEAR(peakAt - kBlock + 1, SegmentSamples(44.1, 0.0, 1.05, 0.999), 1);
}

TEST(EnvelopeCoefficients, SettingsFollowThePartsFormulas)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeFilter);
    const float s = 44.1f;
    h.Apply({10.0f, 20.0f, 30.0f, 0.0f, 1.0f, 0.5f});
    EXPECT_FLOAT_EQ(h.env.GetBaseAttackCoefficient(0), 1.0f - std::exp(-1.0f / (10.0f * s)));
    EXPECT_FLOAT_EQ(h.env.GetBaseDecayCoefficient(0), 1.0f - std::exp(-1.0f / (20.0f * s)));
    // The release coefficient uses half of the 30 ms. The extended one is equal to it here,
    // because no extra release time has been sent.
    EXPECT_FLOAT_EQ(h.env.GetBaseReleaseCoefficient(0), 1.0f - std::exp(-1.0f / (15.0f * s)));
    EXPECT_FLOAT_EQ(h.env.GetExtendedReleaseCoefficient(0), 1.0f - std::exp(-1.0f / (15.0f * s)));
    // Below 1 ms: decay 1 ms, release a 2 ms time constant.
    h.Apply({0.2f, 0.2f, 0.2f, 0.0f, 1.0f, 0.5f});
    EXPECT_FLOAT_EQ(h.env.GetBaseDecayCoefficient(0), 1.0f - std::exp(-1.0f / s));
    EXPECT_FLOAT_EQ(h.env.GetBaseReleaseCoefficient(0), 1.0f - std::exp(-1.0f / (2.0f * s)));
    // A rate change floors the release at 4 ms instead.
    h.Apply({10.0f, 10.0f, 3.0f, 0.0f, 1.0f, 0.5f});
    // The 2 ms time constant applies to settings below 1 ms, not to halves below 2 ms: 3 ms gives
    // 1.5 ms here. A rate change raises the same 3 ms to 4 ms first, so its time constant becomes
    // 2 ms.
    EXPECT_FLOAT_EQ(h.env.GetBaseReleaseCoefficient(0), 1.0f - std::exp(-1.0f / (1.5f * s)));
    h.env.SetSampleRate(48000.0f);
    EXPECT_FLOAT_EQ(h.env.GetBaseReleaseCoefficient(0), 1.0f - std::exp(-1.0f / (2.0f * 48.0f)));
    EXPECT_FLOAT_EQ(h.env.GetQuickReleaseCoefficient(), 1.0f - std::exp(-1.0f / (10.0f * 48.0f)));
}

// ---------------------------------------------------------------------------------------------
// Sustain level changes, retrigger

TEST(EnvelopeSustain, ARaisedSustainIsMetWithinOneSampleALoweredOneAlongTheDecay)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeAmplitude);
    Settings s{5.0f, 50.0f, 100.0f, 0.0f, 1.0f, 0.4f};
    h.Apply(s);
    h.KeyDown();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateSustain));
    h.Block();
    s.sustain = 0.6f;
    h.Apply(s);
    int32_t from = h.Size();
    h.Block();
    // The voice stays in sustain and takes the higher level in its first sample, without a ramp.
    EXPECT_EQ(h.trace[from], 0.6f);
    EXPECT_EQ(h.env.GetState(0), EnvelopeGenerator::kStateSustain);

    s.sustain = 0.3f;
    h.Apply(s);
    from = h.Size();
    h.Blocks(200);
    EXPECT_GT(h.trace[from], 0.3f);
    EXPECT_LT(h.trace[from], 0.6f);
    const int32_t reached = h.FirstEqual(0.3f, from);
    ASSERT_GE(reached, 0);
    // The lowered level is approached with the decay coefficient and the decay's target rule: from
    // 0.6 towards 0.3 - 0.2 = 0.1, snapping at 0.301. That is ln(0.5 / 0.201) x 2205, about 2010
    // samples or 46 blocks, well inside the 200 rendered.
    EXPECT_NEAR(reached - from + 1, SegmentSamples(50.0 * 44.1, 0.6, 0.3 - 0.2, 0.301), 1);
}

TEST(EnvelopeRetrigger, ARetriggerInSustainAttacksAgainFromTheSustainLevel)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeAmplitude);
    h.Apply({10.0f, 50.0f, 100.0f, 0.0f, 1.0f, 0.5f});
    h.KeyDown();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateSustain));
    h.Block();
    const int32_t from = h.Size();
    h.Retrigger();
    h.Block();   // no flat block: the level differs from the rest level
    EXPECT_EQ(h.env.GetState(0), EnvelopeGenerator::kStateAttack);
    EXPECT_GT(h.trace[from], 0.5f);
    EXPECT_GT(h.trace[from + kBlock - 1], h.trace[from]);
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateSustain));
    const int32_t peakAt = h.FirstEqual(1.0f, from);
    // Starting at 0.5 shortens the attack: ln(0.55 / 0.051) x 441 gives about 1049 samples,
    // against 1334 from 0. The count starts at the block edge because there is no flat block to
    // skip.
    EXPECT_NEAR(peakAt - from + 1, SegmentSamples(10.0 * 44.1, 0.5, 1.05, 0.999), 1);
}

// The finished voice sits exactly on its rest level, and that is what brings the flat block back,
// in contrast to a retrigger from the sustain level.
TEST(EnvelopeRetrigger, ANoteOnAFinishedVoiceStartsWithOneFlatBlock)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeAmplitude);
    h.Apply({5.0f, 20.0f, 10.0f, 0.0f, 1.0f, 0.5f});
    h.KeyDown();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateSustain));
    h.KeyUp();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateFinished));
    h.Block();
    const int32_t from = h.Size();
    h.KeyDown();
    h.Block();
    EXPECT_EQ(h.env.GetState(0), EnvelopeGenerator::kStateAttack);
    for (int32_t i = from; i < from + kBlock; ++i)
        ASSERT_EQ(h.trace[i], 0.0f);
    h.Block();
    EXPECT_GT(h.trace[from + kBlock], 0.0f);
}

// No gate is connected, so the states come from the commands alone. The first trigger arrives
// before an output is acquired and is dropped, not stored for later. Once active, trigger and idle
// change the state at once, before a block is rendered.
TEST(EnvelopeRetrigger, TriggerCommandActsOnlyWhileActiveAndIdleAlways)
{
    EnvelopeGenerator env;
    EnvelopeCommand record;
    ASSERT_EQ(env.SetUp(record, EnvelopeGenerator::kSetUpCode, 44100), 0);
    record.voice = -5;   // clamped to voice 0
    env.Command(record, EnvelopeGenerator::kTrigger);
    env.AcquireOutput(0);
    EXPECT_EQ(env.GetState(0), EnvelopeGenerator::kStateIdle);
    env.Command(record, EnvelopeGenerator::kTrigger);
    EXPECT_EQ(env.GetState(0), EnvelopeGenerator::kStateTriggered);
    env.ProcessBlock();
    EXPECT_EQ(env.GetState(0), EnvelopeGenerator::kStateAttack);
    env.Command(record, EnvelopeGenerator::kIdle);
    EXPECT_EQ(env.GetState(0), EnvelopeGenerator::kStateIdle);
    record.voice = 99;   // clamped to voice 31
    env.Command(record, EnvelopeGenerator::kTrigger);
    EXPECT_EQ(env.GetState(31), EnvelopeGenerator::kStateTriggered);
}

// ---------------------------------------------------------------------------------------------
// Release from any stage

TEST(EnvelopeRelease, AKeyReleasedDuringTheAttackReleasesFromTheCurrentLevel)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeAmplitude);
    h.Apply({100.0f, 200.0f, 60.0f, 0.0f, 1.0f, 0.5f});
    h.KeyDown();
    h.Blocks(40);
    ASSERT_EQ(h.env.GetState(0), EnvelopeGenerator::kStateAttack);
    const float level = h.env.GetLevel(0);
    EXPECT_GT(level, 0.1f);
    EXPECT_LT(level, 0.9f);
    const int32_t from = h.Size();
    h.KeyUp();
    h.Block();
    EXPECT_EQ(h.env.GetState(0), EnvelopeGenerator::kStateRelease);
    EXPECT_LT(h.trace[from], level);
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateFinished));
    const int32_t restAt = h.FirstEqual(0.0f, from);
    EXPECT_NEAR(restAt - from + 1, SegmentSamples(0.5 * 60.0 * 44.1, level, -0.2, 0.001), 1);
}

// Ten blocks into a 500 ms decay the level is still about 0.98, far from the sustain level of 0.2,
// so a release that started from the sustain level would be noticed in the length.
TEST(EnvelopeRelease, AKeyReleasedDuringTheDecayReleasesFromTheCurrentLevel)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeAmplitude);
    h.Apply({2.0f, 500.0f, 40.0f, 0.0f, 1.0f, 0.2f});
    h.KeyDown();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateDecay));
    h.Blocks(10);
    ASSERT_EQ(h.env.GetState(0), EnvelopeGenerator::kStateDecay);
    const float level = h.env.GetLevel(0);
    EXPECT_LT(level, 1.0f);
    EXPECT_GT(level, 0.2f);
    const int32_t from = h.Size();
    h.KeyUp();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateFinished));
    const int32_t restAt = h.FirstEqual(0.0f, from);
    EXPECT_NEAR(restAt - from + 1, SegmentSamples(0.5 * 40.0 * 44.1, level, -0.2, 0.001), 1);
}

// Five blocks into the release the level is about 0.775. It differs from the rest level, so the
// attack rises from the first sample with no flat block.
TEST(EnvelopeRelease, ANewKeyDuringTheReleaseAttacksFromTheCurrentLevel)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeAmplitude);
    h.Apply({10.0f, 50.0f, 400.0f, 0.0f, 1.0f, 0.8f});
    h.KeyDown();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateSustain));
    h.KeyUp();
    h.Blocks(5);
    const float level = h.env.GetLevel(0);
    ASSERT_LT(level, 0.8f);
    const int32_t from = h.Size();
    h.KeyDown();
    h.Block();
    EXPECT_EQ(h.env.GetState(0), EnvelopeGenerator::kStateAttack);
    EXPECT_GT(h.trace[from], level);
}

// A request counts only during a release and changes the state at once. The 10 ms are a full time
// constant, not halved: from about 0.6 the voice needs some 609 samples, 14 ms, where the 2000 ms
// release would need about 1.4 s.
TEST(EnvelopeRelease, QuickReleaseEndsTheReleaseWithATenMillisecondSegment)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeAmplitude);
    h.Apply({2.0f, 50.0f, 2000.0f, 0.0f, 1.0f, 0.6f});
    h.KeyDown();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateSustain));
    h.env.RequestQuickRelease(0);   // not in release: no effect
    EXPECT_EQ(h.env.GetState(0), EnvelopeGenerator::kStateSustain);
    h.KeyUp();
    h.Block();
    const float level = h.env.GetLevel(0);
    h.env.RequestQuickRelease(0);
    EXPECT_EQ(h.env.GetState(0), EnvelopeGenerator::kStateQuickRelease);
    const int32_t from = h.Size();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateFinished));
    const int32_t restAt = h.FirstEqual(0.0f, from);
    EXPECT_NEAR(restAt - from + 1, SegmentSamples(10.0 * 44.1, level, -0.2, 0.001), 1);
}

TEST(EnvelopeRelease, ExtendedReleaseAddsTheExtraTimeFromTheNextBlock)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeAmplitude);
    h.Apply({2.0f, 50.0f, 100.0f, 0.0f, 1.0f, 0.5f});
    EnvelopeCommand extra;
    // The extra time is added to the release setting before halving: 0.5 x (100 + 300) = 200 ms.
    // It is kept apart from the base coefficient, which the end of this test relies on.
    extra.releaseMs = 300.0f;
    h.env.Command(extra, EnvelopeGenerator::kExtraRelease);
    EXPECT_FLOAT_EQ(h.env.GetExtendedReleaseCoefficient(0),
                    1.0f - std::exp(-1.0f / (0.5f * 400.0f * 44.1f)));
    h.env.SetExtendedRelease(1);
    h.KeyDown();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateSustain));
    const int32_t from = h.Size();
    h.KeyUp();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateFinished));
    const int32_t restAt = h.FirstEqual(0.0f, from);
    EXPECT_NEAR(restAt - from + 1, SegmentSamples(0.5 * 400.0 * 44.1, 0.5, -0.2, 0.001), 1);

    // Switched off in the middle of a release: the base coefficient from the next block on.
    h.KeyDown();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateSustain));
    h.KeyUp();
    h.Block();
    const float before = h.trace.back();
    h.env.SetExtendedRelease(0);
    const int32_t next = h.Size();
    h.Block();
    const double c = 1.0 - std::exp(-1.0 / (0.5 * 100.0 * 44.1));
    // Checks a single step, as the coefficient shows most directly there. From about 0.4965 the
    // base coefficient moves the level by about -3.2e-4 and the extended one by about -0.8e-4, far
    // more than 1e-6 apart.
    EXPECT_NEAR(h.trace[next], before + (-0.2 - before) * c, 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Modulation groups

TEST(EnvelopeModulation, PeakAndRestLevelsScaleByTenToThe1Point2M)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeAmplitude);
    h.Apply({5.0f, 100.0f, 50.0f, 0.1f, 0.4f, 0.3f});
    ControlSource peak(0.25f);
    ControlSource rest(0.5f);
    // Type 3 drives the peak level and type 2 the rest level; the last argument is the route
    // number that a disconnect refers to. Here the peak becomes 0.4 x 10^0.3, about 0.798, and the
    // rest level 0.1 x 10^0.6, about 0.398.
    ASSERT_EQ(h.env.ConnectInput(3, &peak.port, 0, 7), 0);
    ASSERT_EQ(h.env.ConnectInput(2, &rest.port, 0, 8), 0);
    const float effectivePeak = 0.4f * std::pow(10.0f, 1.2f * 0.25f);
    const float effectiveRest = 0.1f * std::pow(10.0f, 1.2f * 0.5f);
    h.Block();   // idle: the voice moves to the effective rest level
    EXPECT_FLOAT_EQ(h.trace[0], effectiveRest);
    EXPECT_FLOAT_EQ(h.output->mData[-1], effectiveRest);   // history filled too
    h.KeyDown();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateDecay));
    EXPECT_FLOAT_EQ(h.env.GetLevel(0), effectivePeak);
    // The modulation ends: the levels as set from the next block.
    peak.Set(0.0f);
    rest.Set(0.0f);
    h.KeyUp();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateFinished));
    // An input of 0 gives the factor 10^0 = 1, so the ports can stay connected and the release
    // still ends on the level as set.
    EXPECT_FLOAT_EQ(h.env.GetLevel(0), 0.1f);
}

TEST(EnvelopeModulation, TimeGroupsShiftTheTimesBy500MsPerUnit)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeAmplitude);
    h.Apply({5.0f, 100.0f, 50.0f, 0.0f, 1.0f, 0.5f});
    ControlSource attack(0.03f);    // + 15 ms
    ControlSource release(0.1f);    // + 50 ms, used in full (not halved)
    ASSERT_EQ(h.env.ConnectInput(4, &attack.port, 0, 1), 0);
    ASSERT_EQ(h.env.ConnectInput(6, &release.port, 0, 2), 0);
    h.KeyDown();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateSustain));
    const int32_t peakAt = h.FirstEqual(1.0f, kBlock);
    // The attack is 5 + 0.03 x 500 = 20 ms, and the count starts after the flat block.
    EXPECT_NEAR(peakAt - kBlock + 1, SegmentSamples(20.0 * 44.1, 0.0, 1.05, 0.999), 1);
    const int32_t from = h.Size();
    h.KeyUp();
    ASSERT_TRUE(h.RunUntil(EnvelopeGenerator::kStateFinished));
    const int32_t restAt = h.FirstEqual(0.0f, from);
    // The release is 50 + 0.1 x 500 = 100 ms, taken as the time constant itself: about 5503
    // samples. Halving it, as for an unmodulated release, would give about 2752.
    EXPECT_NEAR(restAt - from + 1, SegmentSamples(100.0 * 44.1, 0.5, -0.2, 0.001), 1);
}

TEST(EnvelopeModulation, AModulatedAttackBelowAHundredthOfAMillisecondRisesSlowlyInFilterMode)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeFilter);
    h.Apply({0.5f, 100.0f, 50.0f, 0.0f, 1.0f, 0.5f});
    ControlSource attack(-0.01f);   // 0.5 - 5 ms: below 0.01 ms, coefficient exactly 0.01
    ASSERT_EQ(h.env.ConnectInput(4, &attack.port, 0, 1), 0);
    h.KeyDown();
    h.Blocks(2);
    // Without modulation this 0.5 ms setting would be a step in filter mode. Modulated to -4.5 ms,
    // the first sample is only 0.01 of the way to 1.05, and after a block of 44 samples the level
    // is about 0.375.
    EXPECT_NEAR(h.trace[kBlock], 1.05 * 0.01, 1e-7);
    EXPECT_LT(h.trace[2 * kBlock - 1], 0.5f);
}

// A group holds six connections for a voice, and two on the same route take two slots. Types
// outside 2 to 6 are refused. Removing route 40 frees exactly two slots, so routes 50 and 51 fit
// and 52 does not.
TEST(EnvelopeModulation, ASeventhConnectionIsRefusedAndDisconnectEmptiesEverySlotOfTheRoute)
{
    EnvelopeHarness h(EnvelopeGenerator::kModeAmplitude);
    ControlSource source(0.0f);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(h.env.ConnectInput(5, &source.port, 3, i < 2 ? 40 : 41 + i), 0);
    EXPECT_EQ(h.env.ConnectInput(5, &source.port, 3, 99), 1);
    EXPECT_EQ(h.env.ConnectInput(1, &source.port, 3, 99), 1);   // not a group
    EXPECT_EQ(h.env.ConnectInput(7, &source.port, 3, 99), 1);
    h.env.DisconnectInput(5, 3, 40);   // both slots of route 40
    EXPECT_EQ(h.env.ConnectInput(5, &source.port, 3, 50), 0);
    EXPECT_EQ(h.env.ConnectInput(5, &source.port, 3, 51), 0);
    EXPECT_EQ(h.env.ConnectInput(5, &source.port, 3, 52), 1);
}

// ---------------------------------------------------------------------------------------------
// Activity

TEST(EnvelopeActivity, AnInactiveModuleWritesNothingAndReportsIdle)
{
    EnvelopeGenerator env;
    EnvelopeCommand record;
    record.geometry.historyLength = kHistory;
    ASSERT_EQ(env.SetUp(record, EnvelopeGenerator::kSetUpCode, 44100), 0);
    GateRecord gate;
    gate.mGate = 1;
    SignalPort gatePort;
    gatePort.mPortKind = SignalPort::kPortGate;
    gatePort.mAux = &gate;
    env.ConnectGate(1, &gatePort, 0);
    env.ProcessBlock();
    EXPECT_EQ(env.GetState(0), EnvelopeGenerator::kStateIdle);
    EXPECT_EQ(env.GetLevel(0), 0.0f);

    SignalPort* port = env.AcquireOutput(0);
    EXPECT_EQ(port->mKind, SignalPort::kKindControl);
    EXPECT_EQ(port->mHistoryLength, kHistory);
    EXPECT_EQ(port->mBlockLength, kBlock);
    for (int32_t i = 0; i < 20; ++i)
        env.ProcessBlock();
    EXPECT_NE(env.GetState(0), EnvelopeGenerator::kStateIdle);
    EXPECT_GT(port->mData[0], 0.0f);

    env.ReleaseOutput();
    EXPECT_EQ(env.GetState(0), EnvelopeGenerator::kStateIdle);   // reported idle at once
    env.ProcessBlock();   // the next block zeroes every buffer once
    for (int32_t i = -kHistory; i < kBlock; ++i)
        ASSERT_EQ(port->mData[i], 0.0f) << i;
    env.AcquireOutput(0);
    EXPECT_EQ(env.GetState(0), EnvelopeGenerator::kStateIdle);   // every voice was put in 'I'
}

// With a code other than the set-up code the geometry in the record is ignored, so the lengths 20
// and 3 and the 32 voices do not appear, while the mode and the rate are still taken. The voice
// count is limited to 32, and a block length of 0 makes a regular set-up return 1.
TEST(EnvelopeActivity, SetUpWithAnotherCodeUsesTheDefaultShape)
{
    EnvelopeGenerator env;
    EnvelopeCommand record;
    record.geometry = {32, 20, 3};
    record.mode = 2;
    ASSERT_EQ(env.SetUp(record, 7, 48000), 0);
    EXPECT_EQ(env.GetBlockLength(), 44);
    EXPECT_EQ(env.GetHistoryLength(), 12);
    EXPECT_EQ(env.GetVoiceLimit(), 1);
    EXPECT_EQ(env.GetMode(), 2);
    EXPECT_EQ(env.GetSampleRate(), 48000.0f);
    record.geometry.voiceCount = 50;
    env.Command(record, EnvelopeGenerator::kVoiceCountCode);
    EXPECT_EQ(env.GetVoiceLimit(), 32);
    env.MarkVoice(1, 4);
    EXPECT_EQ(env.GetVoiceMark(4), 1);
    record.geometry.blockLength = 0;
    EXPECT_EQ(env.SetUp(record, EnvelopeGenerator::kSetUpCode, 44100), 1);
    env.ProcessBlock();   // nothing allocated: nothing happens
}

// ---------------------------------------------------------------------------------------------
// Settled voices: a voice idle, sustaining or finished with nothing modulating it skips its
// blocks. Whatever reaches it then must give the bits of a voice that was never skipped: the
// reference voice has a zero-valued input in every group, which changes no value but keeps it
// from ever being skipped.

struct WakeCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    int32_t settledState;                 ///< 'I', 'D' or 'H', reached before the event
    // A plain function pointer, so the lambdas in the cases cannot capture; what they need arrives
    // through the two parameters.
    void (*event)(EnvelopeHarness& h, ControlSource& source);
};

class EnvelopeWake : public ::testing::TestWithParam<WakeCase>
{
};

TEST_P(EnvelopeWake, ASkippedVoiceRendersAsOneThatWasNeverSkipped)
{
    const WakeCase& c = GetParam();
    ControlSource zero(0.0f);
    // Each harness gets its own source with the same value, so the two modules do not share a port
    // that the event connects.
    ControlSource sourceA(0.5f), sourceB(0.5f);
    EnvelopeHarness skipped(EnvelopeGenerator::kModeAmplitude);
    EnvelopeHarness reference(EnvelopeGenerator::kModeAmplitude);
    for (int32_t type = 2; type <= 6; ++type)
        ASSERT_EQ(reference.env.ConnectInput(type, &zero.port, 0, 1), 0);

    for (EnvelopeHarness* h : {&skipped, &reference}) {
        h->Apply({5.0f, 30.0f, 40.0f, 0.1f, 1.0f, 0.5f});
        if (c.settledState != EnvelopeGenerator::kStateIdle) {
            h->KeyDown();
            ASSERT_TRUE(h->RunUntil(EnvelopeGenerator::kStateSustain));
        }
        if (c.settledState == EnvelopeGenerator::kStateFinished) {
            h->KeyUp();
            ASSERT_TRUE(h->RunUntil(EnvelopeGenerator::kStateFinished));
        }
        // Five quiet blocks make sure that the skipping has begun before the event arrives.
        h->Blocks(5);
        ASSERT_EQ(h->env.GetState(0), c.settledState);
    }
    c.event(skipped, sourceA);
    c.event(reference, sourceB);
    for (int32_t i = 0; i < 200; ++i) {
        skipped.Block();
        reference.Block();
        // Comparing states block by block names the first block that differs; the byte comparison
        // below would only say that something did.
        ASSERT_EQ(skipped.env.GetState(0), reference.env.GetState(0)) << "block " << i;
    }
    ASSERT_EQ(skipped.trace.size(), reference.trace.size());
    // Compares bytes, so even 0.0 against -0.0 would fail, which a float comparison lets pass.
    EXPECT_EQ(std::memcmp(skipped.trace.data(), reference.trace.data(),
                          skipped.trace.size() * sizeof(float)), 0);
    // The trace holds only block samples, so the history in front of the last block is compared
    // separately.
    EXPECT_EQ(std::memcmp(skipped.output->mData - kHistory, reference.output->mData - kHistory,
                          (kHistory + kBlock) * sizeof(float)), 0);
}

constexpr int32_t kIdleState = EnvelopeGenerator::kStateIdle;
constexpr int32_t kSustainState = EnvelopeGenerator::kStateSustain;
constexpr int32_t kFinishedState = EnvelopeGenerator::kStateFinished;

void Trigger(EnvelopeHarness& h, int32_t code)
{
    EnvelopeCommand record;
    record.voice = 0;
    h.env.Command(record, code);
}

INSTANTIATE_TEST_SUITE_P(
    Events, EnvelopeWake,
    ::testing::Values(
        WakeCase{"IdleKeyDown", kIdleState, [](EnvelopeHarness& h, ControlSource&) { h.KeyDown(); }},
        WakeCase{"IdleRestLevelSet", kIdleState,
                 [](EnvelopeHarness& h, ControlSource&) {
                     h.Apply({5.0f, 30.0f, 40.0f, 0.3f, 1.0f, 0.5f});
                 }},
        WakeCase{"IdleRestModulated", kIdleState,
                 [](EnvelopeHarness& h, ControlSource& s) { h.env.ConnectInput(2, &s.port, 0, 7); }},
        WakeCase{"IdleTriggerCommand", kIdleState,
                 [](EnvelopeHarness& h, ControlSource&) { Trigger(h, EnvelopeGenerator::kTrigger); }},
        WakeCase{"SustainKeyUp", kSustainState, [](EnvelopeHarness& h, ControlSource&) { h.KeyUp(); }},
        WakeCase{"SustainRetrigger", kSustainState,
                 [](EnvelopeHarness& h, ControlSource&) { h.Retrigger(); }},
        WakeCase{"SustainRaised", kSustainState,
                 [](EnvelopeHarness& h, ControlSource&) {
                     h.Apply({5.0f, 30.0f, 40.0f, 0.1f, 1.0f, 0.8f});
                 }},
        WakeCase{"SustainIdleCommand", kSustainState,
                 [](EnvelopeHarness& h, ControlSource&) { Trigger(h, EnvelopeGenerator::kIdle); }},
        WakeCase{"SustainModuleSleepsAndWakes", kSustainState,
                 [](EnvelopeHarness& h, ControlSource&) {
                     // The block rendered while asleep goes straight to the module and is not in
                     // the trace; both harnesses do the same, so their traces stay aligned. The
                     // harness keeps its old output pointer, so voice 0 must get the same port
                     // again.
                     h.env.ReleaseOutput();
                     h.env.ProcessBlock();
                     h.env.AcquireOutput(0);
                 }},
        WakeCase{"FinishedKeyDown", kFinishedState,
                 [](EnvelopeHarness& h, ControlSource&) { h.KeyDown(); }},
        WakeCase{"FinishedRestModulated", kFinishedState,
                 [](EnvelopeHarness& h, ControlSource& s) { h.env.ConnectInput(2, &s.port, 0, 7); }},
        WakeCase{"FinishedTriggerCommand", kFinishedState,
                 [](EnvelopeHarness& h, ControlSource&) { Trigger(h, EnvelopeGenerator::kTrigger); }}),
    [](const ::testing::TestParamInfo<WakeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Through the engine: the voice is freed when its amplitude envelopes end

class EnvelopeEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = EngineTest::StartEngine();
        EngineTest::SetZone(*engine, 0, 16, 0, 127, 3);
        EngineTest::AssignCard(*engine, 0, 0);
    }

    // Sends settings for one envelope of card 0. In these tests indices 1 and 3 are amplitude
    // envelopes, which decide when the voice ends, and index 0 is a filter envelope.
    void Envelope(int32_t index, const Settings& s)
    {
        EngineTest::Send(*engine, EngineCode::kEnvelope, [&](Velmora::Processor::EngineCommand& r) {
            r.card = 0;
            r.index = index;
            r.attackMs = s.attackMs;
            r.decayMs = s.decayMs;
            r.releaseMs = s.releaseMs;
            r.restLevel = s.rest;
            r.peakLevel = s.peak;
            r.sustainLevel = s.sustain;
        });
    }

    std::unique_ptr<EngineTest::HarvenEngine> engine;
};

TEST_F(EnvelopeEngine, ANoteOnThenOffEndsWithTheVoiceFree)
{
    EngineTest::NoteOn(*engine, 60);
    EngineTest::Pull(*engine);
    EXPECT_EQ(engine->GetVoice(0).voiceState, ::Velmora::Processor::kVoiceSounding);
    EngineTest::NoteOff(*engine, 60);
    for (int32_t i = 0; i < 10; ++i)
        EngineTest::Pull(*engine);
    EXPECT_EQ(engine->GetVoice(0).voiceState, ::Velmora::Processor::kVoiceFree);
    // Idle, not finished: on freeing the voice the engine puts its envelopes back to idle, which
    // the module does not do by itself.
    EXPECT_EQ(engine->GetEnvelope(1).GetState(0), EnvelopeGenerator::kStateIdle);
    EXPECT_EQ(engine->GetEnvelope(3).GetState(0), EnvelopeGenerator::kStateIdle);
    EXPECT_EQ(engine->GetAmp(0).GetVoiceState(0), ::Velmora::Processor::kVoiceFree);
}

TEST_F(EnvelopeEngine, TheVoiceSoundsUntilTheLongerAmplitudeReleaseEnds)
{
    Envelope(1, {5.0f, 50.0f, 100.0f, 0.0f, 1.0f, 0.5f});   // line I: the longer release
    Envelope(3, {5.0f, 50.0f, 20.0f, 0.0f, 1.0f, 0.5f});
    // This release would last about 3.1 s, some 3126 blocks. If it counted, the loop below would
    // run to its limit of 1000 pulls.
    Envelope(0, {5.0f, 50.0f, 5000.0f, 0.0f, 1.0f, 0.5f});  // filter envelopes do not count
    EngineTest::NoteOn(*engine, 60);
    for (int32_t i = 0; i < 150; ++i)
        EngineTest::Pull(*engine);
    ASSERT_EQ(engine->GetEnvelope(1).GetState(0), EnvelopeGenerator::kStateSustain);
    ASSERT_EQ(engine->GetVoice(0).voiceState, ::Velmora::Processor::kVoiceSounding);

    EngineTest::NoteOff(*engine, 60);
    const int32_t releaseSamples = SegmentSamples(0.5 * 100.0 * 44.1, 0.5, -0.2, 0.001);
    // Rounds up to whole blocks: about 2752 samples in blocks of 44 give 63. The voice is freed in
    // the same pull in which the longer release ends, so the counts must match exactly.
    const int32_t blocks = (releaseSamples + kBlock - 1) / kBlock;   // the block it ends in
    int32_t pulls = 0;
    while (engine->GetVoice(0).voiceState == ::Velmora::Processor::kVoiceSounding && pulls < 1000) {
        EngineTest::Pull(*engine);
        ++pulls;
        if (pulls == 20) {   // line II has finished (13 blocks), line I still releases
            EXPECT_EQ(engine->GetEnvelope(3).GetState(0), EnvelopeGenerator::kStateFinished);
        }
    }
    EXPECT_EQ(pulls, blocks);
    EXPECT_EQ(engine->GetEnvelope(1).GetState(0), EnvelopeGenerator::kStateIdle);
    // This envelope was still early in its long release, so only the freeing of the voice can have
    // made it idle.
    EXPECT_EQ(engine->GetEnvelope(0).GetState(0), EnvelopeGenerator::kStateIdle);
    EXPECT_EQ(engine->CountCardVoices(0), 0);
}

TEST_F(EnvelopeEngine, ASampleRateChangeResetsTheEnvelopesToTheirRestLevel)
{
    Envelope(1, {5.0f, 50.0f, 100.0f, 0.0f, 1.0f, 0.5f});
    EngineTest::NoteOn(*engine, 60);
    for (int32_t i = 0; i < 50; ++i)
        EngineTest::Pull(*engine);
    // After 50 blocks the level is about 0.66, so the 0 below cannot be a level the envelope had
    // reached by itself.
    ASSERT_GT(engine->GetEnvelope(1).GetLevel(0), 0.4f);
    EngineTest::Send(*engine, EngineCode::kSampleRate, [](Velmora::Processor::EngineCommand& r) {
        r.value = 48000.0f;
    });
    // No pull lies between the command and these checks: the voice is freed and the level reset
    // while the command is handled.
    EXPECT_EQ(engine->GetVoice(0).voiceState, ::Velmora::Processor::kVoiceFree);
    EXPECT_EQ(engine->GetEnvelope(1).GetLevel(0), 0.0f);
    EXPECT_EQ(engine->GetEnvelope(1).GetSampleRate(), 48000.0f);
}

} // namespace
