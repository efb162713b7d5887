// AmpStage: the gain made of base level x envelope x 10^(3 x modulation sum),
// measured on a known input; smoothing of the gain and the base level; voice states, activity
// and routing; and the envelope generator's output driving the amplifier.

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "../BlockSource.h"
#include "processor/engine/voice/AmpStage.h"
#include "processor/engine/modulation/EnvelopeGenerator.h"
#include "processor/engine/core/FloatLanes.h"
#include "processor/engine/core/LaneFormScope.h"
#include "processor/engine/core/ModuleGeometry.h"

using Velmora::Processor::AmpCommand;
using Velmora::Processor::AmpStage;
using Velmora::Processor::EnvelopeCommand;
using Velmora::Processor::EnvelopeGenerator;
using Velmora::Processor::FloatLanes;
using Velmora::Processor::GateRecord;
using Velmora::Processor::ModuleGeometry;
using Velmora::Processor::SignalPort;

namespace {

constexpr int32_t kBlock = ModuleGeometry::kBlockLength;
constexpr int32_t kHistory = 9;

/** A source port with its own buffer (history in front of the block). */
using Source = EngineTest::BlockSource;

/** One amplifier with a known signal on voice 0: 0.6 + 0.3 sin(0.3 i), never zero. */
class AmpHarness
{
public:
    explicit AmpHarness(float rate = 44100.0f)
    {
        AmpCommand record;
        record.geometry = {32, kBlock, kHistory};
        EXPECT_EQ(amp.SetUp(record, AmpStage::kSetUpCode, 44100), 0);
        amp.SetSampleRate(rate);
        for (int32_t i = 0; i < kBlock; ++i)
            signal.Data()[i] = 0.6f + 0.3f * std::sin(0.3f * static_cast<float>(i));
        EXPECT_EQ(amp.ConnectInput(AmpStage::kInputSignal, &signal.port, 0, 0), 0);
        output = amp.AcquireOutput(2, 0);
        State(0, Velmora::Processor::kVoiceSounding);
    }

    void State(int32_t voice, int32_t state)
    {
        AmpCommand record;
        record.voice = voice;
        record.state = state;
        amp.Command(record, 101);
    }
    void Level(float level)
    {
        AmpCommand record;
        record.voice = 0;
        record.level = level;
        amp.Command(record, 102);
    }
    void Amounts(float a, float b)
    {
        AmpCommand record;
        record.voice = 0;
        record.amountA = a;
        record.amountB = b;
        amp.Command(record, 103);
    }
    void Depth(float depth)
    {
        AmpCommand record;
        record.depth = depth;
        amp.Command(record, 104);
    }
    void Block(bool restart)
    {
        uint8_t flags[32] = {};
        flags[0] = restart ? 1 : 0;
        amp.ProcessBlock(flags);
    }
    /** out[i] / signal[i]: the gain applied to sample i. */
    float GainAt(int32_t i) const { return output->mData[i] / signal.port.mData[i]; }

    AmpStage amp;
    Source signal;
    SignalPort* output = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The gain law on a known input

TEST(AmpGain, WithoutModulationTheSignalPassesAtUnityGain)
{
    AmpHarness h;
    h.Block(true);
    for (int32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(h.output->mData[i], h.signal.Data()[i]) << i;
    EXPECT_EQ(h.amp.GetGain(0), 1.0f);
}

TEST(AmpGain, TheEnvelopeMultipliesSampleBySample)
{
    AmpHarness h;
    Source envelope;
    for (int32_t i = 0; i < kBlock; ++i)
        envelope.Data()[i] = static_cast<float>(i) / kBlock;
    ASSERT_EQ(h.amp.ConnectInput(AmpStage::kInputEnvelope, &envelope.port, 0, 13), 0);
    h.Block(true);
    for (int32_t i = 0; i < kBlock; ++i)
        ASSERT_FLOAT_EQ(h.output->mData[i], h.signal.Data()[i] * envelope.Data()[i]) << i;
}

TEST(AmpGain, ANegativeEnvelopeSilencesTheSampleInsteadOfInvertingIt)
{
    AmpHarness h;
    Source envelope;
    for (int32_t i = 0; i < kBlock; ++i)
        envelope.Data()[i] = (i % 2 == 0) ? -0.5f : 0.5f;
    h.amp.ConnectInput(AmpStage::kInputEnvelope, &envelope.port, 0, 13);
    h.Block(true);
    for (int32_t i = 0; i < kBlock; ++i) {
        if (i % 2 == 0)
            ASSERT_EQ(h.output->mData[i], 0.0f) << i;
        else
            ASSERT_FLOAT_EQ(h.output->mData[i], 0.5f * h.signal.Data()[i]) << i;
    }
}

TEST(AmpGain, AModulationSumOfMinusOneThirdGivesATenthWithTheRestart)
{
    AmpHarness h;
    Source level;
    level.Fill(-1.0f / 3.0f);
    h.amp.ConnectInput(AmpStage::kInputLevel, &level.port, 0, 21);
    h.Block(true);   // the first sample already uses the new gain
    for (int32_t i = 0; i < kBlock; ++i)
        ASSERT_NEAR(h.GainAt(i), 0.1f, 1e-6f) << i;
}

TEST(AmpGain, EveryModulationInputAddsWithItsWeight)
{
    AmpHarness h;
    Source vibrato, pressure, velocity, level, slotA, slotB, envelope;
    vibrato.Fill(0.4f);     // x depth 1.0 x 0.25 = 0.1
    pressure.Fill(0.5f);    // x amount B 0.2 = 0.1
    velocity.Fill(0.25f);   // x amount A -0.4 = -0.1
    level.Fill(-0.05f);
    slotA.Fill(0.02f);
    slotB.Fill(0.01f);
    envelope.Fill(0.8f);
    h.Depth(1.0f);
    EXPECT_EQ(h.amp.GetInput5Depth(), 0.25f);
    h.Amounts(-0.4f, 0.2f);
    ASSERT_EQ(h.amp.ConnectInput(AmpStage::kInputVibrato, &vibrato.port, 0, 31), 0);
    ASSERT_EQ(h.amp.ConnectInput(AmpStage::kInputAmountB, &pressure.port, 0, 25), 0);
    ASSERT_EQ(h.amp.ConnectInput(AmpStage::kInputAmountA, &velocity.port, 0, 24), 0);
    ASSERT_EQ(h.amp.ConnectInput(AmpStage::kInputLevel, &level.port, 0, 21), 0);
    ASSERT_EQ(h.amp.ConnectInput(AmpStage::kInputGroup, &slotA.port, 0, 40), 0);
    ASSERT_EQ(h.amp.ConnectInput(AmpStage::kInputGroup, &slotB.port, 0, 41), 0);
    ASSERT_EQ(h.amp.ConnectInput(AmpStage::kInputEnvelope, &envelope.port, 0, 13), 0);
    h.Block(true);
    const double m = 0.1 + 0.1 - 0.1 - 0.05 + 0.02 + 0.01;
    const double expected = 0.8 * std::pow(10.0, 3.0 * m);
    for (int32_t i = 0; i < kBlock; ++i)
        ASSERT_NEAR(h.GainAt(i), expected, 1e-5 * expected) << i;

    // Only data[0] of each modulation port counts (control signals).
    level.Data()[5] = 10.0f;
    h.Block(true);
    EXPECT_NEAR(h.GainAt(5), expected, 1e-5 * expected);

    // A group route leaves: its share goes with it.
    h.amp.DisconnectInput(AmpStage::kInputGroup, 0, 40);
    h.Block(true);
    EXPECT_NEAR(h.GainAt(0), 0.8 * std::pow(10.0, 3.0 * (m - 0.02)), 1e-5);
}

TEST(AmpGain, WithoutRestartTheGainGlidesWithAFiveMillisecondOnePole)
{
    for (const float rate : {44100.0f, 96000.0f}) {
        AmpHarness h(rate);
        Source level;
        h.amp.ConnectInput(AmpStage::kInputLevel, &level.port, 0, 21);
        h.Block(true);                 // gain 1
        level.Fill(-1.0f / 3.0f);      // new target 0.1
        h.Block(false);
        const double c = 1.0 - std::exp(-1.0 / (rate * 0.005));
        EXPECT_NEAR(h.amp.GetSampleCoefficient(), c, 1e-5 * c);   // a float32 computation
        for (int32_t i = 0; i < kBlock; ++i) {
            const double expected = 0.1 + 0.9 * std::pow(1.0 - c, i + 1);
            ASSERT_NEAR(h.GainAt(i), expected, 2e-5) << rate << " " << i;
        }
        // After five time constants (25 ms) the gain is within 1 % of the distance.
        const int32_t blocks = static_cast<int32_t>(std::ceil(rate * 0.025 / kBlock));
        for (int32_t b = 1; b < blocks; ++b)
            h.Block(false);
        EXPECT_NEAR(h.amp.GetGain(0), 0.1f, 0.9f * 0.0075f);
    }
}

/** Blocks of one modulation sum (on input 6). */
struct ModulationSpan
{
    float sum;
    int32_t blocks;
};

TEST(AmpGain, AGainAtRestOnAnUnchangingSumGlidesOnFromExactlyWhereItRestsWhenTheSumMoves)
{
    // Long spans let the gain come to rest (a step leaves it where it is); the short ones
    // follow a change of the sum from there. Every sample is the per-sample recursion.
    const std::vector<ModulationSpan> spans = {
        {0.0f, 400}, {-1.0f / 3.0f, 3}, {-1.0f / 3.0f, 400}, {0.0f, 3}, {0.1f, 2}, {0.1f, 400}};
    AmpHarness h;
    Source level(SignalPort::kKindControl);
    h.amp.ConnectInput(AmpStage::kInputLevel, &level.port, 0, 21);
    const float c = h.amp.GetSampleCoefficient();
    float gain = 0.0f;
    for (const ModulationSpan& span : spans) {
        level.Fill(span.sum);
        const float target = span.sum != 0.0f
            ? static_cast<float>(std::pow(10.0, 3.0 * static_cast<double>(span.sum))) : 1.0f;
        for (int32_t b = 0; b < span.blocks; ++b) {
            h.Block(false);
            ASSERT_EQ(h.amp.GetBaseLevel(0), 1.0f);
            for (int32_t i = 0; i < kBlock; ++i) {
                gain = gain - (gain - target) * c;
                ASSERT_EQ(h.output->mData[i], gain * h.signal.port.mData[i])
                    << span.sum << " " << b << " " << i;
            }
        }
        EXPECT_EQ(h.amp.GetGain(0), gain) << span.sum;
    }
}

TEST(AmpGain, TheModulationPowerHasTheBitsOfTheDoublePowerForEverySum)
{
    const auto expectPowerBits = [](float m) {
        const float expected = static_cast<float>(std::pow(10.0, 3.0 * static_cast<double>(m)));
        const float actual = AmpStage::ModulationPower(m);
        uint32_t expectedBits = 0, actualBits = 0;
        std::memcpy(&expectedBits, &expected, sizeof expectedBits);
        std::memcpy(&actualBits, &actual, sizeof actualBits);
        if (expectedBits == actualBits)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "m = " << std::hexfloat << m << ": " << actual << " for " << expected;
    };
    // Runs of consecutive floats where the table's range, the float range and the rounding to the
    // nearest integer change, and at the usual sums.
    struct Run
    {
        float from;
        int32_t floats;
    };
    const Run runs[] = {{0.0f, 4096},      {-0.0f, 4096},      {1e-30f, 4096},     {-1.0f / 3.0f, 200000},
                        {0.1f, 200000},    {-2.0f, 100000},    {12.5418f, 200000}, {-12.5418f, 200000},
                        {12.84f, 100000},  {-12.9f, 100000},   {-15.0f, 4096},     {1.0f / 192.0f, 100000}};
    for (const Run& run : runs) {
        float m = run.from;
        for (int32_t k = 0; k < run.floats; ++k, m = std::nextafter(m, 2.0f * m + 1.0f))
            ASSERT_TRUE(expectPowerBits(m));
    }
    // Evenly over the sums a voice meets, and over every float's bits (infinities and not a number
    // among them).
    for (int32_t k = -2000000; k <= 2000000; ++k)
        ASSERT_TRUE(expectPowerBits(static_cast<float>(k) * 2e-6f));
    uint32_t bits = 12345u;
    for (int32_t k = 0; k < 1000000; ++k) {
        bits = bits * 1664525u + 1013904223u;
        float m = 0.0f;
        std::memcpy(&m, &bits, sizeof m);
        ASSERT_TRUE(expectPowerBits(m));
    }
    // Sums whose power lies within 5e-15 of halfway between two floats (found by a search): no
    // estimate decides them, the power does.
    for (const float m : {-0x1.bd35d8p+1f, 0x1.d52108p+1f, -0x1.abfa2cp+1f, -0x1.7a6c0cp+1f, -0x1.6b348p-1f})
        ASSERT_TRUE(expectPowerBits(m));
    for (const float m : {INFINITY, -INFINITY, NAN})
        ASSERT_TRUE(expectPowerBits(m));
}

TEST(AmpGain, TheGainStartsAtZeroWithoutARestartFlag)
{
    AmpHarness h;
    h.Block(false);   // gain 0 -> 1 along the 5 ms curve
    const double c = 1.0 - std::exp(-1.0 / (44100.0 * 0.005));
    EXPECT_NEAR(h.GainAt(0), c, 1e-6);
    EXPECT_NEAR(h.GainAt(kBlock - 1), 1.0 - std::pow(1.0 - c, kBlock), 1e-5);
    EXPECT_EQ(AmpHarness().amp.GetGain(0), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Base level

TEST(AmpBaseLevel, TheBaseLevelGlidesOncePerBlockTowardsItsTarget)
{
    AmpHarness h(48000.0f);
    const double k = 1.0 - std::exp(-199.99998 * kBlock / 48000.0);
    EXPECT_FLOAT_EQ(h.amp.GetBlockCoefficient(), static_cast<float>(k));
    h.Block(true);
    h.Level(0.5f);
    EXPECT_EQ(h.amp.GetBaseLevelTarget(0), 0.5f);
    for (int32_t n = 1; n <= 10; ++n) {
        h.Block(true);
        const double base = 0.5 + 0.5 * std::pow(1.0 - k, n);
        EXPECT_NEAR(h.amp.GetBaseLevel(0), base, 1e-6) << n;
        for (int32_t i = 0; i < kBlock; ++i)   // the whole block uses this block's base level
            ASSERT_NEAR(h.GainAt(i), base, 1e-5) << n << " " << i;
    }
}

TEST(AmpBaseLevel, ATargetOfZeroEndsAtExactlyZero)
{
    AmpHarness h;
    h.Level(0.0f);
    int32_t blocks = 0;
    while (h.amp.GetBaseLevel(0) != 0.0f && blocks < 100000) {
        h.Block(false);
        ++blocks;
    }
    EXPECT_EQ(h.amp.GetBaseLevel(0), 0.0f);
    EXPECT_LT(blocks, 100000);
    h.Block(false);
    for (int32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(h.output->mData[i], 0.0f);
}

TEST(AmpBaseLevel, ABaseLevelAtRestShortOfItsTargetMovesOnAfterARateChange)
{
    // At 96 kHz the glide from 1 to 0.5 comes to rest about 3e-7 above 0.5 (the distance times
    // the coefficient rounds to nothing there); the larger coefficient of 8 kHz closes the gap.
    AmpHarness h(96000.0f);
    h.Level(0.5f);
    for (int32_t b = 0; b < 1000; ++b)
        h.Block(false);
    const float resting = h.amp.GetBaseLevel(0);
    h.Block(false);
    ASSERT_EQ(h.amp.GetBaseLevel(0), resting);
    ASSERT_GT(resting, 0.5f);
    h.amp.SetSampleRate(8000.0f);
    for (int32_t b = 0; b < 10; ++b)
        h.Block(false);
    EXPECT_EQ(h.amp.GetBaseLevel(0), 0.5f);
}

TEST(AmpBaseLevel, AFreeVoiceKeepsItsBufferButItsBaseLevelStillMoves)
{
    AmpHarness h;
    h.Block(true);
    h.State(0, 17);   // not sounding, not the 16 -> 18 change
    const std::vector<float> before(h.output->mData, h.output->mData + kBlock);
    h.Level(0.0f);
    h.signal.Fill(3.0f);
    h.Block(true);
    for (int32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(h.output->mData[i], before[i]);
    EXPECT_LT(h.amp.GetBaseLevel(0), 1.0f);
}

TEST(AmpBaseLevel, CoefficientsAreOneUntilTheFirstRateChange)
{
    AmpStage amp;
    AmpCommand record;
    ASSERT_EQ(amp.SetUp(record, AmpStage::kSetUpCode, 44100), 0);
    EXPECT_EQ(amp.GetSampleCoefficient(), 1.0f);
    EXPECT_EQ(amp.GetBlockCoefficient(), 1.0f);
    EXPECT_EQ(amp.GetBaseLevel(5), 1.0f);
    EXPECT_EQ(amp.GetBaseLevelTarget(5), 1.0f);
    EXPECT_EQ(amp.GetVoiceState(5), Velmora::Processor::kVoiceFree);
    EXPECT_EQ(amp.GetVoiceLimit(), 32);
}

// ---------------------------------------------------------------------------------------------
// Voice states, activity, routing

TEST(AmpVoices, AVoiceGoingFreeHasItsBufferZeroed)
{
    AmpHarness h;
    h.Block(true);
    h.Block(true);
    ASSERT_NE(h.output->mData[-1], 0.0f);
    h.State(0, Velmora::Processor::kVoiceFree);
    for (int32_t i = -kHistory; i < kBlock; ++i)
        ASSERT_EQ(h.output->mData[i], 0.0f) << i;
}

TEST(AmpVoices, TheOutputKeepsThePreviousBlocksEndInFrontOfIt)
{
    AmpHarness h;
    h.Block(true);
    const std::vector<float> last(h.output->mData + kBlock - kHistory, h.output->mData + kBlock);
    h.signal.Fill(0.0f);
    h.Block(true);
    for (int32_t i = 0; i < kHistory; ++i)
        ASSERT_EQ(h.output->mData[i - kHistory], last[i]);
    EXPECT_EQ(h.output->mData[0], 0.0f);
}

TEST(AmpVoices, ASoundingVoiceWithoutASignalIsSilent)
{
    AmpHarness h;
    h.State(1, Velmora::Processor::kVoiceSounding);
    SignalPort* other = h.amp.AcquireOutput(2, 1);
    std::fill(other->mData, other->mData + kBlock, 7.0f);
    h.Block(true);
    for (int32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(other->mData[i], 0.0f);
}

// A stage whose voice reads another stage's output as a modulation input renders after that stage,
// so it reads the output of the same block: also when it starts reading after blocks that did not
// (a new connection, a voice that starts to sound) and when it stops.
TEST(AmpVoices, AStageReadingAnothersOutputTakesItsOutputOfTheSameBlock)
{
    std::unique_ptr<AmpStage[]> stages(new AmpStage[2]);
    AmpStage& first = stages[0];
    AmpStage& second = stages[1];
    const auto state = [](AmpStage& amp, int32_t voice) {
        AmpCommand record;
        record.voice = voice;
        record.state = Velmora::Processor::kVoiceSounding;
        amp.Command(record, 101);
    };
    Source signal;
    Source unit;
    unit.Fill(1.0f);
    SignalPort* firstOutputs[2];
    SignalPort* secondOutputs[2];
    for (AmpStage* amp : {&first, &second}) {
        AmpCommand record;
        record.geometry = {32, kBlock, kHistory};
        ASSERT_EQ(amp->SetUp(record, AmpStage::kSetUpCode, 44100), 0);
        amp->SetSampleRate(44100.0f);
    }
    for (int32_t v = 0; v < 2; ++v) {
        first.ConnectInput(AmpStage::kInputSignal, &signal.port, v, 0);
        second.ConnectInput(AmpStage::kInputSignal, &unit.port, v, 0);
        firstOutputs[v] = first.AcquireOutput(2, v);
        secondOutputs[v] = second.AcquireOutput(2, v);
        state(first, v);
    }
    state(second, 0);
    // Voice 1 of the second stage reads the first stage's voice 1, but does not sound yet.
    second.ConnectInput(AmpStage::kInputLevel, firstOutputs[1], 1, 5);

    uint8_t restart[32];
    std::fill(std::begin(restart), std::end(restart), 1);   // every gain at its target at once
    for (int32_t b = 0; b < 6; ++b) {
        if (b == 2)
            second.ConnectInput(AmpStage::kInputLevel, firstOutputs[0], 0, 6);
        if (b == 3)
            second.DisconnectInput(AmpStage::kInputLevel, 0, 6);
        if (b == 4)
            state(second, 1);
        const float level = 0.05f * static_cast<float>(b + 1);   // each block another sum
        signal.Fill(level);
        AmpStage::ProcessBlocks(stages.get(), 2, restart);
        ASSERT_EQ(firstOutputs[0]->mData[0], level) << b;
        const float gain = AmpStage::ModulationPower(level);
        EXPECT_EQ(secondOutputs[0]->mData[0], b == 2 ? gain : 1.0f) << b;
        if (b >= 4) {
            EXPECT_EQ(secondOutputs[1]->mData[0], gain) << b;
        }
    }
}

TEST(AmpVoices, VoiceNumbersAreClamped)
{
    AmpHarness h;
    AmpCommand record;
    record.voice = 40;
    record.level = 0.3f;
    h.amp.Command(record, 102);
    EXPECT_EQ(h.amp.GetBaseLevelTarget(31), 0.3f);
    record.voice = -2;
    record.amountA = 0.7f;
    record.amountB = 0.6f;
    h.amp.Command(record, 103);
    EXPECT_EQ(h.amp.GetAmountA(0), 0.7f);
    EXPECT_EQ(h.amp.GetAmountB(0), 0.6f);
    record.geometry.voiceCount = 40;
    h.amp.Command(record, 100);
    EXPECT_EQ(h.amp.GetVoiceLimit(), 32);
}

TEST(AmpActivity, AnAmplifierWithoutSignalConnectionsWritesNothingAndClearsOnceWhenItStops)
{
    AmpStage amp;
    AmpCommand record;
    record.geometry.historyLength = kHistory;
    ASSERT_EQ(amp.SetUp(record, AmpStage::kSetUpCode, 44100), 0);
    SignalPort* out = amp.AcquireOutput(2, 0);
    EXPECT_EQ(amp.IsActive(), 0);   // no signal yet
    record.state = Velmora::Processor::kVoiceSounding;
    amp.Command(record, 101);
    Source signal;
    signal.Fill(1.0f);
    uint8_t flags[32] = {1};
    amp.ProcessBlock(flags);
    EXPECT_EQ(out->mData[0], 0.0f);

    ASSERT_EQ(amp.ConnectInput(AmpStage::kInputSignal, &signal.port, 0, 0), 0);
    EXPECT_EQ(amp.IsActive(), 1);
    amp.ProcessBlock(flags);
    EXPECT_EQ(out->mData[0], 1.0f);

    amp.DisconnectInput(AmpStage::kInputSignal, 0, 0);
    EXPECT_EQ(amp.IsActive(), 0);
    amp.ProcessBlock(flags);   // the pending clear
    for (int32_t i = -kHistory; i < kBlock; ++i)
        ASSERT_EQ(out->mData[i], 0.0f);
}

TEST(AmpActivity, UnknownInputsAndAFullGroupAreRefused)
{
    AmpHarness h;
    Source source;
    EXPECT_EQ(h.amp.ConnectInput(2, &source.port, 0, 1), 1);
    EXPECT_EQ(h.amp.ConnectInput(9, &source.port, 0, 1), 1);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(h.amp.ConnectInput(AmpStage::kInputGroup, &source.port, 0, 50 + i), 0);
    EXPECT_EQ(h.amp.ConnectInput(AmpStage::kInputGroup, &source.port, 0, 60), 1);
}

TEST(AmpActivity, SetUpWithAnotherCodeUsesOneVoiceAndTheDefaultShape)
{
    AmpStage amp;
    AmpCommand record;
    record.geometry.blockLength = 10;
    ASSERT_EQ(amp.SetUp(record, 3, 44100), 0);
    EXPECT_EQ(amp.GetVoiceLimit(), 1);
    SignalPort* port = amp.AcquireOutput(2, 0);
    EXPECT_EQ(port->mBlockLength, 44);
    EXPECT_EQ(port->mHistoryLength, 12);
    EXPECT_EQ(port->mKind, SignalPort::kKindBlock);
    amp.ReleaseBuffers();
    amp.ProcessBlock(nullptr);   // nothing allocated: nothing happens
}

// ---------------------------------------------------------------------------------------------
// The envelope generator's output drives the amplifier

TEST(AmpWithEnvelope, TheAmplifierFollowsTheAmplitudeEnvelopeSampleBySample)
{
    EnvelopeGenerator envelope;
    EnvelopeCommand setUp;
    setUp.geometry = {32, kBlock, kHistory};
    setUp.mode = EnvelopeGenerator::kModeAmplitude;
    ASSERT_EQ(envelope.SetUp(setUp, EnvelopeGenerator::kSetUpCode, 44100), 0);
    EnvelopeCommand settings;
    settings.attackMs = 5.0f;
    settings.decayMs = 50.0f;
    settings.releaseMs = 30.0f;
    settings.restLevel = 0.0f;
    settings.peakLevel = 1.0f;
    settings.sustainLevel = 0.5f;
    envelope.Command(settings, EnvelopeGenerator::kVoiceSettings);
    GateRecord gate;
    SignalPort gatePort;
    gatePort.mPortKind = SignalPort::kPortGate;
    gatePort.mAux = &gate;
    envelope.ConnectGate(1, &gatePort, 0);
    SignalPort* env = envelope.AcquireOutput(0);

    AmpHarness h;
    h.Level(0.8f);
    Source level;
    level.Fill(-0.1f);   // 10^-0.3
    h.amp.ConnectInput(AmpStage::kInputEnvelope, env, 0, 13);
    h.amp.ConnectInput(AmpStage::kInputLevel, &level.port, 0, 21);
    const double modulation = std::pow(10.0, -0.3);

    gate.mGate = 1;
    double peak = 0.0;
    for (int32_t b = 0; b < 200; ++b) {
        if (b == 150)
            gate.mGate = 0;
        envelope.ProcessBlock();
        h.Block(true);
        const double base = h.amp.GetBaseLevel(0);
        for (int32_t i = 0; i < kBlock; ++i) {
            const double expected = h.signal.Data()[i] * base * env->mData[i] * modulation;
            ASSERT_NEAR(h.output->mData[i], expected, 1e-5) << b << " " << i;
            peak = std::max(peak, static_cast<double>(env->mData[i]));
        }
    }
    EXPECT_EQ(peak, 1.0);
    EXPECT_EQ(envelope.GetState(0), EnvelopeGenerator::kStateFinished);
    for (int32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(h.output->mData[i], 0.0f);
}

// ---------------------------------------------------------------------------------------------
// The lane forms

/** The output bits of stages rendered together (voices[s] sounding voices on stage s), every
    voice with its own signal and envelope and a level modulation that moves from block to
    block, some voices restarting; the voices' gains glide through most blocks. */
std::vector<uint32_t> RenderAmpBits(const std::vector<int32_t>& voices)
{
    const int32_t stageCount = static_cast<int32_t>(voices.size());
    std::unique_ptr<AmpStage[]> stages(new AmpStage[stageCount]);
    std::vector<std::unique_ptr<Source>> sources;
    std::vector<SignalPort*> outputs;
    const auto source = [&sources]() {
        sources.push_back(std::make_unique<Source>());
        return sources.back().get();
    };
    for (int32_t s = 0; s < stageCount; ++s) {
        AmpStage& amp = stages[s];
        AmpCommand record;
        record.geometry = {32, kBlock, kHistory};
        EXPECT_EQ(amp.SetUp(record, AmpStage::kSetUpCode, 44100), 0);
        amp.SetSampleRate(48000.0f);
        for (int32_t v = 0; v < voices[s]; ++v) {
            Source* signal = source();
            signal->Wave(0.7f * static_cast<float>(v + 3 * s));
            amp.ConnectInput(AmpStage::kInputSignal, &signal->port, v, 0);
            if (v % 3 != 2) {   // every third voice without an envelope
                Source* envelope = source();
                envelope->Wave(1.3f * static_cast<float>(v) + static_cast<float>(s));
                envelope->Data()[v % kBlock] = -0.25f;   // a negative envelope silences its sample
                amp.ConnectInput(AmpStage::kInputEnvelope, &envelope->port, v, 1);
            }
            outputs.push_back(amp.AcquireOutput(2, v));
            AmpCommand state;
            state.voice = v;
            state.state = Velmora::Processor::kVoiceSounding;
            amp.Command(state, 101);
            AmpCommand level;
            level.voice = v;
            level.level = 0.3f + 0.02f * static_cast<float>(v);
            amp.Command(level, 102);
        }
    }
    // One level modulation port per stage and voice, read at its first sample.
    std::vector<Source*> levels;
    for (int32_t s = 0; s < stageCount; ++s) {
        for (int32_t v = 0; v < voices[s]; ++v) {
            levels.push_back(source());
            stages[s].ConnectInput(AmpStage::kInputLevel, &levels.back()->port, v, 2);
        }
    }
    std::vector<uint32_t> bits;
    for (int32_t b = 0; b < 12; ++b) {
        for (size_t k = 0; k < levels.size(); ++k) {
            // Blocks 4 and 5 keep the sums of block 3, so settled and gliding groups mix.
            const int32_t phase = b == 4 || b == 5 ? 3 : b;
            levels[k]->Fill(-0.2f * std::sin(0.9f * static_cast<float>(phase) + static_cast<float>(k)));
        }
        uint8_t restart[32] = {};
        for (int32_t v = 0; v < 32; ++v)
            restart[v] = (b == 0 && v % 2 == 0) || (b == 7 && v % 5 == 1) ? 1 : 0;
        AmpStage::ProcessBlocks(stages.get(), stageCount, restart);
        for (const SignalPort* output : outputs) {
            for (int32_t i = 0; i < kBlock; ++i) {
                uint32_t value;
                std::memcpy(&value, output->mData + i, sizeof value);
                bits.push_back(value);
            }
        }
    }
    return bits;
}

// The eight-lane form (where the processor has it) renders every voice with the same bits as
// the four-lane form: one group of four, odd and even counts of groups, and two stages whose
// groups run side by side.
TEST(AmpLanes, EightLanesRenderTheBitsOfFourLanes)
{
    const LaneFormScope laneForm;
    if (FloatLanes::UseLanes(8) != 8)
        GTEST_SKIP() << "no eight-lane form on this processor or build";
    const std::vector<std::vector<int32_t>> cases = {{3}, {9}, {20}, {32}, {10, 7}, {32, 32}};
    for (const std::vector<int32_t>& voices : cases) {
        FloatLanes::UseLanes(8);
        const std::vector<uint32_t> eight = RenderAmpBits(voices);
        FloatLanes::UseLanes(4);
        const std::vector<uint32_t> four = RenderAmpBits(voices);
        ASSERT_EQ(eight.size(), four.size());
        EXPECT_TRUE(eight == four) << testing::PrintToString(voices);
    }
}

} // namespace
