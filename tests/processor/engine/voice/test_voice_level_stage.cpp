// The pedal stage measured from its output: the level part's gain and glide at several pedal
// positions, the wah part's peak (centre, height) at several pedal positions, the two in series,
// and the wah's per-voice history.

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/voice/VoiceLevelStage.h"

using Velmora::Processor::ModuleGeometry;
using Velmora::Processor::VoiceLevelStage;

namespace {

constexpr int32_t kBlock = ModuleGeometry::kBlockLength;
constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

/** Amplitude of the tone at `frequency` (Hz) in `x`: a Hann-windowed DFT evaluated at that exact
    frequency, so that no bin needs to fall on it. */
double ToneAmplitude(const std::vector<float>& x, double frequency, double rate)
{
    const size_t n = x.size();
    std::complex<double> sum = 0.0;
    double windowSum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / (n - 1));
        windowSum += w;
        sum += w * x[i] * std::polar(1.0, -2.0 * kPi * frequency * static_cast<double>(i) / rate);
    }
    return 2.0 * std::abs(sum) / windowSum;
}

/** A stage as the engine sets it up. */
VoiceLevelStage MakeStage()
{
    VoiceLevelStage stage;
    stage.SetUp(44100);
    return stage;
}

/** Runs silent blocks at `pedal` so that the shared level and coefficients reach it. */
void MovePedal(VoiceLevelStage& stage, int32_t mode, float pedal)
{
    float block[kBlock] = {};
    for (int32_t b = 0; b < 10; ++b)
        stage.Process(mode, 0, block, block, kBlock, pedal);
}

/** Steady-state gain of the stage for a sine at `frequency` on voice 0. */
double SineGain(VoiceLevelStage& stage, int32_t mode, float pedal, double frequency)
{
    constexpr float kAmplitude = 0.1f;
    std::vector<float> out;
    int64_t n = 0;
    for (int32_t b = 0; b < 1500; ++b) {
        float block[kBlock];
        for (float& x : block)
            x = kAmplitude * static_cast<float>(std::sin(2.0 * kPi * frequency * n++ / kRate));
        stage.Process(mode, 0, block, block, kBlock, pedal);
        if (b >= 500)  // past the filter's transient
            out.insert(out.end(), block, block + kBlock);
    }
    return ToneAmplitude(out, frequency, kRate) / kAmplitude;
}

std::vector<float> Ramp(int32_t count)
{
    std::vector<float> x(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        x[static_cast<size_t>(i)] = 0.5f - 0.01f * static_cast<float>(i);
    return x;
}

double Db(double gain)
{
    return 20.0 * std::log10(gain);
}

} // namespace

// --- level part -------------------------------------------------------------------------------

TEST(VoiceLevelStageLevel, GainRunsLinearlyFromMinus36DbToUnity)
{
    struct Case { float pedal; double gain; };
    const Case cases[] = {
        {0.0f, 0.015845},                          // -36 dB
        {0.25f, 0.015845 + 0.25 * (0.999996 - 0.015845)},
        {0.5f, 0.015845 + 0.5 * (0.999996 - 0.015845)},
        {0.75f, 0.015845 + 0.75 * (0.999996 - 0.015845)},
    };
    for (const Case& c : cases) {
        VoiceLevelStage stage = MakeStage();
        MovePedal(stage, VoiceLevelStage::kModeLevel, c.pedal);
        EXPECT_NEAR(SineGain(stage, VoiceLevelStage::kModeLevel, c.pedal, 1000.0), c.gain, 1e-5)
            << "pedal " << c.pedal;
    }
    VoiceLevelStage stage = MakeStage();
    MovePedal(stage, VoiceLevelStage::kModeLevel, 0.0f);
    EXPECT_NEAR(Db(SineGain(stage, VoiceLevelStage::kModeLevel, 0.0f, 1000.0)), -36.0, 0.01);
}

TEST(VoiceLevelStageLevel, FullPedalLeavesTheSignalUntouched)
{
    VoiceLevelStage stage = MakeStage();  // the level starts at 1
    const std::vector<float> input = Ramp(kBlock);
    std::vector<float> block = input;
    stage.Process(VoiceLevelStage::kModeLevel, 3, block.data(), block.data(), kBlock, 1.0f);
    EXPECT_EQ(block, input);

    std::vector<float> copy(kBlock, 0.0f);
    stage.Process(VoiceLevelStage::kModeLevel, 3, input.data(), copy.data(), kBlock, 1.0f);
    EXPECT_EQ(copy, input);
}

TEST(VoiceLevelStageLevel, PedalChangeGlidesWithinAFewSamples)
{
    VoiceLevelStage stage = MakeStage();
    std::vector<float> block(kBlock, 1.0f);
    stage.Process(VoiceLevelStage::kModeLevel, 0, block.data(), block.data(), kBlock, 0.0f);
    // The first sample has moved most of the way, none overshoots, and a few samples later the
    // gain is the pedal's.
    EXPECT_LT(block[0], 0.1f);
    EXPECT_GT(block[0], 0.015845f);
    for (int32_t i = 1; i < kBlock; ++i)
        EXPECT_LE(block[i], block[i - 1]);
    EXPECT_NEAR(block[4], 0.015845f, 1e-6f);

    // Settled at 0: the next block is a plain gain.
    std::fill(block.begin(), block.end(), 1.0f);
    stage.Process(VoiceLevelStage::kModeLevel, 0, block.data(), block.data(), kBlock, 0.0f);
    for (float x : block)
        EXPECT_EQ(x, 0.015845f);
}

// --- wah part ---------------------------------------------------------------------------------

TEST(VoiceLevelStageWah, PedalAtRestSinceSetUpOnlyAttenuates)
{
    VoiceLevelStage stage = MakeStage();
    const std::vector<float> input = Ramp(kBlock);
    for (int32_t b = 0; b < 3; ++b) {
        std::vector<float> block = input;
        stage.Process(VoiceLevelStage::kModeWah, 5, block.data(), block.data(), kBlock, 0.0f);
        for (int32_t i = 0; i < kBlock; ++i)
            EXPECT_EQ(block[i], input[i] * 0.063f);
    }
}

TEST(VoiceLevelStageWah, PeakFollowsThePedal)
{
    // Centre 250 x 8^p Hz, peak +30 + 6p dB, then the fixed -24 dB (x 0.063). The pedal at 0 is
    // reached from 0.5, which also shows that the return to 0 moves the filter back.
    struct Case { float pedal; double centre; double peakDb; };
    const Case cases[] = {
        {0.0f, 250.0, 30.0},
        {0.5f, 707.10678, 33.0},
        {1.0f, 2000.0, 36.0},
    };
    const double attenuationDb = Db(0.063);
    for (const Case& c : cases) {
        VoiceLevelStage stage = MakeStage();
        MovePedal(stage, VoiceLevelStage::kModeWah, 0.5f);
        MovePedal(stage, VoiceLevelStage::kModeWah, c.pedal);
        const double atCentre = SineGain(stage, VoiceLevelStage::kModeWah, c.pedal, c.centre);
        EXPECT_NEAR(Db(atCentre), c.peakDb + attenuationDb, 0.05) << "pedal " << c.pedal;
        // A peak, not a shelf: lower a third of an octave either side, close to the
        // attenuation alone far away.
        const double third = std::pow(2.0, 1.0 / 3.0);
        auto gainAt = [&](double frequency) {
            return SineGain(stage, VoiceLevelStage::kModeWah, c.pedal, frequency);
        };
        EXPECT_LT(gainAt(c.centre / third), 0.8 * atCentre);
        EXPECT_LT(gainAt(c.centre * third), 0.8 * atCentre);
        EXPECT_LT(gainAt(c.centre * 4.0), 0.2 * atCentre);
        EXPECT_NEAR(gainAt(20.0), 0.063, 0.04);
    }
}

TEST(VoiceLevelStageWah, LevelThenWahMultiplyTheirGains)
{
    VoiceLevelStage stage = MakeStage();
    MovePedal(stage, VoiceLevelStage::kModeLevelThenWah, 0.5f);
    const double gain =
        SineGain(stage, VoiceLevelStage::kModeLevelThenWah, 0.5f, 707.10678);
    const double level = 0.015845 + 0.5 * 0.984151;
    const double peak = std::pow(10.0, 33.0 / 20.0) * 0.063;
    EXPECT_NEAR(gain, level * peak, 0.01 * level * peak);
}

TEST(VoiceLevelStageWah, EachVoiceKeepsItsOwnHistory)
{
    // Voice 0 plays a sine; interleaving blocks of a loud voice 1 must not change voice 0's output.
    auto render = [](bool withSecondVoice) {
        VoiceLevelStage stage = MakeStage();
        MovePedal(stage, VoiceLevelStage::kModeWah, 0.3f);
        std::vector<float> out;
        int64_t n = 0;
        for (int32_t b = 0; b < 50; ++b) {
            float block[kBlock];
            for (float& x : block)
                x = 0.2f * static_cast<float>(std::sin(2.0 * kPi * 440.0 * n++ / kRate));
            stage.Process(VoiceLevelStage::kModeWah, 0, block, block, kBlock, 0.3f);
            out.insert(out.end(), block, block + kBlock);
            if (withSecondVoice) {
                float other[kBlock];
                for (int32_t i = 0; i < kBlock; ++i)
                    other[i] = (i & 1) ? 0.9f : -0.9f;
                stage.Process(VoiceLevelStage::kModeWah, 1, other, other, kBlock, 0.3f);
            }
        }
        return out;
    };
    EXPECT_EQ(render(true), render(false));
}

TEST(VoiceLevelStage, OtherModesLeaveTheBlockAlone)
{
    VoiceLevelStage stage = MakeStage();
    const std::vector<float> input = Ramp(kBlock);
    for (int32_t mode : {-1, 3, 7}) {
        std::vector<float> block = input;
        stage.Process(mode, 0, block.data(), block.data(), kBlock, 0.25f);
        EXPECT_EQ(block, input) << "mode " << mode;
    }
}
