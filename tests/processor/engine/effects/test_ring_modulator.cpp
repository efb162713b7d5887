// The ring modulator measured from its output: the spectrum of a modulated sine (sum and
// difference present, carrier absent, the input partly kept), the gain curve's swing and its
// bypass at mix 0, the carrier frequency and its sweep, the sweep envelope, and the products at
// the oversampled rate with the decimation that follows in the ring path.

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/effects/OversamplingFilter.h"
#include "processor/engine/effects/RingModulator.h"

using Velmora::Processor::ModuleGeometry;
using Velmora::Processor::OversamplingFilter;
using Velmora::Processor::RingCommand;
using Velmora::Processor::RingModulator;

namespace {

constexpr int32_t kBlock = ModuleGeometry::kBlockLength;          // engine samples per block
constexpr int32_t kUpBlock = 2 * kBlock; // samples per block at the oversampled rate
constexpr double kRate = 44100.0;
constexpr double kUpRate = 2.0 * kRate;
constexpr double kPi = 3.14159265358979323846;

/** Amplitude of the tone at `frequency` (Hz) in `x`: a Hann-windowed DFT evaluated at that exact
    frequency. */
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

/** The strongest amplitude within +-20 Hz of `frequency`: the carrier's small phase jitter
    spreads its lines a little. */
double LineAmplitude(const std::vector<float>& x, double frequency, double rate)
{
    double peak = 0.0;
    for (double d = -20.0; d <= 20.0; d += 2.0)
        peak = std::max(peak, ToneAmplitude(x, frequency + d, rate));
    return peak;
}

/** A modulator set up as the engine does, with one settings command. */
RingModulator MakeRing(float rate, float mix, float depth, float attackMs = 0.0f,
                       float decayMs = 500.0f)
{
    RingModulator ring;
    RingCommand record;
    record.sampleRate = 44100.0f;
    record.geometry.blockLength = kBlock;
    ring.SetUp(record);
    record.rate = rate;
    record.mix = mix;
    record.depth = depth;
    record.attackMs = attackMs;
    record.decayMs = decayMs;
    ring.Command(record, RingModulator::kSettings);
    return ring;
}

void Send(RingModulator& ring, int32_t code)
{
    ring.Command(RingCommand{}, code);
}

/** Runs `blocks` blocks of a sine at `frequency` (Hz at the oversampled rate) on both channels
    and returns channel A of the last `keep` blocks; channel B must match it. */
std::vector<float> ModulateSine(RingModulator& ring, double frequency, float amplitude,
                                int32_t blocks, int32_t keep)
{
    std::vector<float> out;
    int64_t n = 0;
    for (int32_t b = 0; b < blocks; ++b) {
        float a[kUpBlock];
        float bb[kUpBlock];
        for (int32_t i = 0; i < kUpBlock; ++i) {
            const double phase = 2.0 * kPi * frequency * static_cast<double>(n++) / kUpRate;
            a[i] = bb[i] = amplitude * static_cast<float>(std::sin(phase));
        }
        ring.Process(a, bb, a, bb, kBlock);
        for (int32_t i = 0; i < kUpBlock; ++i)
            EXPECT_EQ(a[i], bb[i]);
        if (b >= blocks - keep)
            out.insert(out.end(), a, a + kUpBlock);
    }
    return out;
}

/** The gain curve itself: the output for an input of 1 on both channels. */
std::vector<float> GainCurve(RingModulator& ring, int32_t blocks, int32_t keep)
{
    std::vector<float> out;
    for (int32_t b = 0; b < blocks; ++b) {
        float a[kUpBlock];
        float bb[kUpBlock];
        std::fill(a, a + kUpBlock, 1.0f);
        std::fill(bb, bb + kUpBlock, 1.0f);
        ring.Process(a, bb, a, bb, kBlock);
        if (b >= blocks - keep)
            out.insert(out.end(), a, a + kUpBlock);
    }
    return out;
}

} // namespace

// --- spectrum ---------------------------------------------------------------------------------

TEST(RingModulatorSpectrum, SumAndDifferenceAppearAndTheCarrierDoesNot)
{
    // Rate 10000: a 5000 Hz carrier on a 1000 Hz input.
    RingModulator ring = MakeRing(10000.0f, 1.0f, 0.0f);
    constexpr float kAmplitude = 0.5f;
    const std::vector<float> out = ModulateSine(ring, 1000.0, kAmplitude, 800, 200);

    const double difference = LineAmplitude(out, 4000.0, kUpRate) / kAmplitude;
    const double sum = LineAmplitude(out, 6000.0, kUpRate) / kAmplitude;
    const double input = ToneAmplitude(out, 1000.0, kUpRate) / kAmplitude;
    const double carrier = LineAmplitude(out, 5000.0, kUpRate) / kAmplitude;

    EXPECT_GT(difference, 0.38);
    EXPECT_GT(sum, 0.38);
    EXPECT_NEAR(sum / difference, 1.0, 0.05);
    // The gain curve averages about 0.53, so the input stays at about -5.5 dB.
    EXPECT_GT(input, 0.45);
    EXPECT_LT(input, 0.62);
    // The carrier only multiplies: without a DC part in the input there is none of it.
    EXPECT_LT(carrier, 1e-3);
    // The shaping's second harmonic makes only weak products at 10000 +- 1000 Hz.
    EXPECT_LT(LineAmplitude(out, 9000.0, kUpRate) / kAmplitude, 0.05);
    EXPECT_LT(LineAmplitude(out, 11000.0, kUpRate) / kAmplitude, 0.05);
}

TEST(RingModulatorSpectrum, CarrierSitsAtTheBaseFrequencyOrSweepsToTheCeiling)
{
    // The carrier is half the rate setting; with full depth and the envelope near its top it is
    // held at the 12000 Hz ceiling.
    struct Case { float rate; float depth; double carrier; };
    const Case cases[] = {
        {2000.0f, 0.0f, 1000.0},
        {10000.0f, 0.0f, 5000.0},
        {2000.0f, 1.0f, 12000.0},
    };
    constexpr double kInput = 3000.0;
    for (const Case& c : cases) {
        RingModulator ring = MakeRing(c.rate, 1.0f, c.depth);
        Send(ring, RingModulator::kStart);
        const std::vector<float> out = ModulateSine(ring, kInput, 0.5f, 600, 200);
        EXPECT_GT(LineAmplitude(out, std::fabs(c.carrier - kInput), kUpRate), 0.17) << c.carrier;
        EXPECT_GT(LineAmplitude(out, c.carrier + kInput, kUpRate), 0.17) << c.carrier;
        if (c.depth > 0.0f) {  // nothing left at the base frequency
            EXPECT_LT(LineAmplitude(out, c.rate * 0.5 + kInput, kUpRate), 0.005);
        }
    }
}

// --- gain curve -------------------------------------------------------------------------------

TEST(RingModulatorGain, FullMixSwingsBetweenAboutMinus037And132)
{
    RingModulator ring = MakeRing(2000.0f, 1.0f, 0.0f);
    const std::vector<float> gain = GainCurve(ring, 800, 200);
    const auto [low, high] = std::minmax_element(gain.begin(), gain.end());
    EXPECT_NEAR(*low, -0.37f, 0.01f);
    EXPECT_NEAR(*high, 1.32f, 0.01f);
}

TEST(RingModulatorGain, ZeroMixSettlesToAnExactBypass)
{
    RingModulator ring = MakeRing(2000.0f, 0.0f, 1.0f);
    Send(ring, RingModulator::kStart);
    GainCurve(ring, 400, 0);
    for (int32_t b = 0; b < 20; ++b) {
        float a[kUpBlock];
        float bb[kUpBlock];
        float expectA[kUpBlock];
        float expectB[kUpBlock];
        for (int32_t i = 0; i < kUpBlock; ++i) {
            expectA[i] = a[i] = 0.3f - 0.007f * static_cast<float>(i);
            expectB[i] = bb[i] = -0.5f + 0.011f * static_cast<float>(i);
        }
        ring.Process(a, bb, a, bb, kBlock);
        for (int32_t i = 0; i < kUpBlock; ++i) {
            ASSERT_EQ(a[i], expectA[i]);
            ASSERT_EQ(bb[i], expectB[i]);
        }
    }
}

TEST(RingModulatorGain, SweepIsTheSmallestPowerOfTwoPastTheCeiling)
{
    struct Case { float rate; float sweep; };
    const Case cases[] = {
        {1000.0f, 32.0f},     // 500 x 16 = 8000 does not exceed 12000, 500 x 32 does
        {2000.0f, 16.0f},
        {6000.0f, 8.0f},      // 3000 x 4 = 12000 is not above it
        {0.05f, 524288.0f},   // the slowest rate: 0.025 Hz x 2^19
        {24000.0f, 2.0f},
        {30000.0f, 1.0f},     // already above it
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeRing(c.rate, 1.0f, 1.0f).GetSweepMultiplier(), c.sweep) << c.rate;
}

TEST(RingModulatorGain, NonPositiveRateStaysFinite)
{
    for (float rate : {0.0f, -100.0f}) {
        RingModulator ring = MakeRing(rate, 1.0f, 1.0f);
        Send(ring, RingModulator::kStart);
        EXPECT_EQ(ring.GetSweepMultiplier(), 1.0f);
        for (float x : GainCurve(ring, 100, 10))
            ASSERT_TRUE(std::isfinite(x));
    }
}

// --- sweep envelope ---------------------------------------------------------------------------

TEST(RingModulatorEnvelope, InstantAttackDecaysInTheSameBlock)
{
    RingModulator ring = MakeRing(2000.0f, 1.0f, 1.0f, 0.0f, 500.0f);
    Send(ring, RingModulator::kStart);
    GainCurve(ring, 1, 0);
    EXPECT_LT(ring.GetEnvelopeLevel(), 1.0f);
    EXPECT_GT(ring.GetEnvelopeLevel(), 0.999f);
}

TEST(RingModulatorEnvelope, AttackRisesThenDecaysToAFloorWhileHeld)
{
    RingModulator ring = MakeRing(2000.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    Send(ring, RingModulator::kStart);
    float previous = ring.GetEnvelopeLevel();
    int32_t blocks = 0;
    while (ring.GetEnvelopeLevel() <= 0.99f && blocks < 1000) {
        GainCurve(ring, 1, 0);
        EXPECT_GT(ring.GetEnvelopeLevel(), previous);
        previous = ring.GetEnvelopeLevel();
        ++blocks;
    }
    EXPECT_LT(blocks, 1000);
    // A second start while running does not restart the attack: the level keeps falling.
    GainCurve(ring, 1, 0);
    const float falling = ring.GetEnvelopeLevel();
    EXPECT_LT(falling, previous);
    Send(ring, RingModulator::kStart);
    GainCurve(ring, 1, 0);
    EXPECT_LT(ring.GetEnvelopeLevel(), falling);
    // Held, it ends at 0.01 and stays there.
    GainCurve(ring, 200, 0);
    EXPECT_EQ(ring.GetEnvelopeLevel(), 0.01f);
}

TEST(RingModulatorEnvelope, StopFadesWithTenMillisecondsAndRestartAttacksFromThere)
{
    RingModulator ring = MakeRing(2000.0f, 1.0f, 1.0f, 0.0f, 500.0f);
    Send(ring, RingModulator::kStart);
    GainCurve(ring, 5, 0);
    Send(ring, RingModulator::kStop);
    const float held = ring.GetEnvelopeLevel();
    GainCurve(ring, 10, 0);  // 10 blocks of 1 ms
    EXPECT_NEAR(ring.GetEnvelopeLevel() / held, std::exp(-1.0f), 0.01f);

    // A start while it fades attacks from the level it has, not from 0.
    const float fading = ring.GetEnvelopeLevel();
    RingModulator slow = ring;
    RingCommand settings;
    settings.rate = 2000.0f;
    settings.mix = 1.0f;
    settings.depth = 1.0f;
    settings.attackMs = 1.0f;
    settings.decayMs = 500.0f;
    slow.Command(settings, RingModulator::kSettings);
    Send(slow, RingModulator::kStart);
    GainCurve(slow, 1, 0);
    EXPECT_GT(slow.GetEnvelopeLevel(), fading);
    EXPECT_LT(slow.GetEnvelopeLevel(), fading + 0.05f);

    // Left stopped, it reaches exactly 0 within a tenth of a second.
    GainCurve(ring, 100, 0);
    EXPECT_EQ(ring.GetEnvelopeLevel(), 0.0f);
}

// --- oversampled rate -------------------------------------------------------------------------

TEST(RingModulatorOversampling, ProductsAboveTheOutputBandAreNotFolded)
{
    // 18 kHz on a 12 kHz carrier: the 30 kHz sum lies above the output rate's band edge but
    // below the oversampled one, so it appears as itself and not as its 14.1 kHz fold.
    RingModulator ring = MakeRing(24000.0f, 1.0f, 0.0f);
    const std::vector<float> out = ModulateSine(ring, 18000.0, 0.5f, 600, 200);
    const double difference = LineAmplitude(out, 6000.0, kUpRate);
    EXPECT_GT(difference, 0.17);
    EXPECT_GT(LineAmplitude(out, 30000.0, kUpRate), 0.8 * difference);
    EXPECT_LT(LineAmplitude(out, kRate - 30000.0, kUpRate), 1e-3 * difference);
}

TEST(RingModulatorOversampling, DecimationKeepsTheFoldedSumBelowTheWantedProduct)
{
    // The ring path's decimation: every oversampled sample through the oversampling filter,
    // every other output kept. The 30 kHz sum then folds to 14.1 kHz clearly weaker than the
    // 6 kHz difference; modulating at the output rate would fold it at full strength.
    RingModulator ring = MakeRing(24000.0f, 1.0f, 0.0f);
    const std::vector<float> up = ModulateSine(ring, 18000.0, 0.5f, 600, 200);
    OversamplingFilter decimator;
    std::vector<float> out;
    for (size_t k = 0; k + 1 < up.size(); k += 2) {
        out.push_back(decimator.Process(up[k] * OversamplingFilter::kInputScale, false));
        decimator.Process(up[k + 1] * OversamplingFilter::kInputScale, false);
    }
    out.erase(out.begin(), out.begin() + 100);  // the decimator's start
    const double difference = LineAmplitude(out, 6000.0, kRate);
    const double folded = LineAmplitude(out, kRate - 30000.0, kRate);
    EXPECT_GT(difference, 0.17);
    EXPECT_LT(20.0 * std::log10(folded / difference), -6.0);
}
