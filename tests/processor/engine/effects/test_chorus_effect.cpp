// The stereo chorus: a mono dry path, two swept taps that pull the channels apart, its delays at
// rest, the depth limit and the frozen sweep; and its sweep oscillator.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "processor/engine/effects/ChorusEffect.h"
#include "processor/engine/core/LookupTables.h"
#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/modulation/TableOscillator.h"

using Velmora::Processor::ChorusEffect;
using Velmora::Processor::ChorusSettings;
using Velmora::Processor::ChorusSetUp;
using Velmora::Processor::LookupTables;
using Velmora::Processor::ModuleGeometry;
using Velmora::Processor::TableOscillator;
using Velmora::Processor::TableOscillatorRecord;

namespace {

// Tests ChorusEffect through the samples it returns and TableOscillator through direct calls. The
// Chorus fixture builds the sine table, gives it to the effect and feeds buffers through in
// blocks; the chorus tests choose settings with Set, generate noise, tones or impulses, and
// compare or measure what comes back. Delay lines and sweep carry over from one Run to the next on
// the same fixture, so several tests first run silence to let the settings settle, and runs that
// are compared with each other start from separate fixtures.
constexpr int32_t kBlock = ModuleGeometry::kBlockLength;

struct Stereo
{
    // Both channels must have the same length: Run takes the sample count from left alone and
    // indexes right with it.
    std::vector<float> left, right;
};

/** A chorus set up the way the engine does it: at 44100 Hz with the engine's sine table, then
    re-rated. */
class Chorus
{
public:
    explicit Chorus(float rate = 44100.0f)
    {
        // The checks here are EXPECT because the ASSERT forms return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(mTables.Build());
        ChorusSetUp setUp;
        setUp.sampleRate = 44100.0f;
        setUp.geometry.blockLength = kBlock;
        setUp.sineTable = mTables.GetSine();
        setUp.sineTableSize = LookupTables::kSineSize;
        EXPECT_EQ(mChorus.SetUp(setUp), 0);
        mChorus.SetSampleRate(rate);
        mRate = rate;
    }

    // The rate given here is that of the sweep, not the sample rate passed to the constructor.
    void Set(int32_t mode, float rate, float depth)
    {
        ChorusSettings settings;
        settings.mode = mode;
        settings.rate = rate;
        settings.depth = depth;
        mChorus.Settings(settings, ChorusEffect::kSettingsCode);
    }

    /** Runs the input in place, block by block, as the engine does on its effect buses. */
    Stereo Run(Stereo in)
    {
        // The input was taken by value, so the caller's buffers stay unchanged and can be compared
        // with the result. The last block takes only what is left, so a length need not be a
        // multiple of kBlock, and an empty input makes no call.
        for (size_t i = 0; i < in.left.size(); i += kBlock) {
            const int32_t n = static_cast<int32_t>(std::min<size_t>(kBlock, in.left.size() - i));
            mChorus.Process(&in.left[i], &in.right[i], &in.left[i], &in.right[i], n);
        }
        return in;
    }

    // Advances the effect's state without adding sound; callers drop the result when they only
    // want the settings to settle.
    Stereo RunSilence(double seconds) { return Run(Silence(seconds)); }

    Stereo Silence(double seconds) const
    {
        // The fraction is cut off: 0.005 s at 44100 Hz is 220.5 samples and gives 220.
        const size_t n = static_cast<size_t>(seconds * mRate);
        return {std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
    }

    // Public so that tests can reach Process, Clear and EnableBlockReads directly.
    ChorusEffect mChorus;
    float mRate = 44100.0f;

private:
    // A member rather than a local of the constructor, since the effect is given this object's
    // sine table and runs long after SetUp returns.
    LookupTables mTables;
};

/** Deterministic noise in [-1, 1). */
std::vector<float> Noise(size_t n, uint32_t seed)
{
    std::vector<float> out(n);
    for (float& v : out) {
        // Unsigned arithmetic wraps modulo 2^32 by definition, so a seed gives the same sequence
        // on every platform.
        seed = seed * 1664525u + 907633515u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly. A result of 0 maps to
        // -1, and the largest, 16777215, to just under 1.
        v = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    return out;
}

// The vector must not be empty, or the division is 0 / 0 and the result NaN.
double Rms(const std::vector<double>& v)
{
    double sum = 0.0;
    for (double x : v)
        sum += x * x;
    return std::sqrt(sum / static_cast<double>(v.size()));
}

// Returns the index of the largest or smallest value in [from, to). Comparisons are strict, so the
// first of equal values wins, and an empty range returns from. The caller keeps to within the
// vector.
size_t ArgExtreme(const std::vector<float>& v, size_t from, size_t to, bool largest)
{
    size_t best = from;
    for (size_t i = from; i < to; ++i) {
        if (largest ? v[i] > v[best] : v[i] < v[best])
            best = i;
    }
    return best;
}

} // namespace

TEST(ChorusEffect, BeforeTheTapsArriveBothOutputsCarryTheDryMonoSum)
{
    Chorus chorus;
    chorus.Set(0, 5.0f, 1.0f);
    // 120 samples end before the earliest tap can arrive, so the output holds nothing but the dry
    // path.
    Stereo in{Noise(120, 1), Noise(120, 2)};
    const Stereo out = chorus.Run(in);
    // The shortest path through the lines is longer than 3 ms (132 samples).
    for (size_t i = 0; i < in.left.size(); ++i) {
        // The inputs are averaged and scaled by 0.6: 0.5 and -0.1 average 0.2 and give 0.12 on
        // both outputs.
        const float dry = 0.6f * 0.5f * (in.left[i] + in.right[i]);
        ASSERT_NEAR(out.left[i], dry, 1e-6f) << "sample " << i;
        ASSERT_NEAR(out.right[i], dry, 1e-6f) << "sample " << i;
    }
}

// Exact equality is fair here: float addition does not depend on the order of its two operands,
// and two copies of half the sum add up to the same sum again.
TEST(ChorusEffect, OnlyTheMonoSumOfTheInputsMatters)
{
    const Stereo noise{Noise(44100, 3), Noise(44100, 4)};
    Stereo swapped{noise.right, noise.left};
    Stereo mono = noise;
    for (size_t i = 0; i < mono.left.size(); ++i)
        mono.left[i] = mono.right[i] = 0.5f * (noise.left[i] + noise.right[i]);

    std::vector<Stereo> outputs;
    for (const Stereo& in : {noise, swapped, mono}) {
        Chorus chorus;
        chorus.Set(0, 3.0f, 1.0f);
        outputs.push_back(chorus.Run(in));
    }
    EXPECT_EQ(outputs[1].left, outputs[0].left);
    EXPECT_EQ(outputs[1].right, outputs[0].right);
    EXPECT_EQ(outputs[2].left, outputs[0].left);
    EXPECT_EQ(outputs[2].right, outputs[0].right);
}

TEST(ChorusEffect, TheSweepPullsTheChannelsApart)
{
    // A 1 kHz tone, the same on both buses; side (difference) against mid (sum) energy.
    struct Case
    {
        int32_t mode;
        float rate;
        float depth;
        double minSide;
        double maxSide;
    };
    // The bounds apply to side over mid: samples of 0.3 and 0.1 give 0.2 / 0.4 = 0.5. The last
    // case is the control, as zero depth must leave both channels alike.
    const Case cases[] = {
        {0, 1.0f, 1.0f, 0.1, 10.0},
        {1, 10.0f, 0.5f, 0.05, 10.0},
        {0, 1.0f, 0.0f, 0.0, 1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " depth " << c.depth);
        Chorus chorus;
        chorus.Set(c.mode, c.rate, c.depth);
        chorus.RunSilence(8.0);   // the depth settles in 200 ms steps
        Stereo in = chorus.Silence(2.0);
        for (size_t i = 0; i < in.left.size(); ++i)
            in.left[i] = in.right[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * i / 44100.0));
        const Stereo out = chorus.Run(in);
        std::vector<double> mid, side;
        for (size_t i = 0; i < out.left.size(); ++i) {
            mid.push_back(out.left[i] + out.right[i]);
            side.push_back(out.left[i] - out.right[i]);
        }
        const double ratio = Rms(side) / Rms(mid);
        EXPECT_GE(ratio, c.minSide);
        EXPECT_LE(ratio, c.maxSide);
    }
}

TEST(ChorusEffect, AtRestTheTapsLieAtFivePointThreeAndEightPointFiveMs)
{
    // Two rates show that the delays are times and not sample counts: 5.3 ms is about sample 234
    // at 44100 Hz and 509 at 96000 Hz.
    for (const float rate : {44100.0f, 96000.0f}) {
        SCOPED_TRACE(::testing::Message() << "rate " << rate);
        Chorus chorus(rate);
        chorus.Set(1, 1.0f, 0.0f);
        chorus.RunSilence(10.0);
        Stereo in = chorus.Silence(0.02);
        in.left[0] = in.right[0] = 1.0f;
        const Stereo out = chorus.Run(in);
        EXPECT_EQ(out.left, out.right);
        // Samples per millisecond. Searching from 1 ms skips the dry impulse at sample 0, and the
        // split at 7 ms lies between the two taps.
        const double perMs = rate / 1000.0;
        // Tap A: the band-passed impulse, inverted.
        const size_t a = ArgExtreme(out.left, static_cast<size_t>(perMs), static_cast<size_t>(7 * perMs), false);
        EXPECT_NEAR(a / perMs, 5.3, 0.1);
        EXPECT_LT(out.left[a], -0.1f);
        // Tap B: tap A through line B, upright again.
        const size_t b = ArgExtreme(out.left, static_cast<size_t>(7 * perMs), out.left.size(), true);
        EXPECT_NEAR(b / perMs, 8.5, 0.1);
        EXPECT_GT(out.left[b], 0.1f);
    }
}

TEST(ChorusEffect, InPlaceMatchesSeparateBuffers)
{
    const Stereo in{Noise(4400, 5), Noise(4400, 6)};
    Chorus inPlace;
    Chorus separate;
    inPlace.Set(0, 2.0f, 0.8f);
    separate.Set(0, 2.0f, 0.8f);
    const Stereo a = inPlace.Run(in);
    Stereo b{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    // Each call passes a full kBlock, unlike Run, so the input length has to be a whole number of
    // blocks.
    for (size_t i = 0; i < in.left.size(); i += kBlock)
        separate.mChorus.Process(&in.left[i], &in.right[i], &b.left[i], &b.right[i], kBlock);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
}

TEST(ChorusEffect, DepthAboveOneIsLimitedToOne)
{
    const Stereo in{Noise(44100, 7), Noise(44100, 8)};
    for (const int32_t mode : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        std::vector<Stereo> outputs;
        // Depths 2 and 7 must meet at the same limit and match exactly. The run at 0.5 lies below
        // it and must differ, which proves that depth affects this input.
        for (const float depth : {2.0f, 7.0f, 0.5f}) {
            Chorus chorus;
            chorus.Set(mode, 4.0f, depth);
            outputs.push_back(chorus.Run(in));
        }
        EXPECT_EQ(outputs[0].left, outputs[1].left);
        EXPECT_EQ(outputs[0].right, outputs[1].right);
        EXPECT_NE(outputs[0].left, outputs[2].left);
    }
}

TEST(ChorusEffect, RateZeroFreezesTheSweep)
{
    // Two impulses half a second apart get the same response only when nothing moves.
    struct Case
    {
        int32_t mode;
        float rate;
        bool frozen;
    };
    for (const Case& c : {Case{1, 0.0f, true}, Case{0, 20.0f, false}}) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " rate " << c.rate);
        Chorus chorus;
        chorus.Set(c.mode, c.rate, 1.0f);
        Stereo in = chorus.Silence(1.0);
        const size_t second = 22050 + 7;
        in.left[0] = in.right[0] = 1.0f;
        in.left[second] = in.right[second] = 1.0f;
        const Stereo out = chorus.Run(in);
        double worst = 0.0;
        // Compares the 20 ms after each impulse, 882 samples at 44100 Hz. The last index read,
        // 22057 + 881 = 22938, stays inside the one-second buffer.
        for (size_t i = 0; i < 882; ++i) {
            worst = std::max(worst, std::fabs(static_cast<double>(out.left[i]) - out.left[second + i]));
            worst = std::max(worst, std::fabs(static_cast<double>(out.right[i]) - out.right[second + i]));
        }
        if (c.frozen) {
            EXPECT_LT(worst, 1e-4);
        } else {
            EXPECT_GT(worst, 1e-2);
        }
    }
}

TEST(ChorusEffect, ClearEmptiesTheLines)
{
    // Until the first tap of new material arrives (5.3 ms), a cleared chorus fed with silence
    // is silent; one that was not cleared still plays the delayed noise.
    const Stereo noise{Noise(4400, 9), Noise(4400, 10)};
    for (const bool clear : {true, false}) {
        SCOPED_TRACE(::testing::Message() << "clear " << clear);
        Chorus chorus;
        chorus.Set(0, 1.0f, 1.0f);
        chorus.Run(noise);
        if (clear)
            chorus.mChorus.Clear();
        const Stereo out = chorus.RunSilence(0.005);
        float peak = 0.0f;
        for (size_t i = 0; i < out.left.size(); ++i)
            peak = std::max({peak, std::fabs(out.left[i]), std::fabs(out.right[i])});
        if (clear) {
            EXPECT_LT(peak, 1e-20f);
        } else {
            // The control run: it shows that the lines did hold noise, so the silence after Clear
            // cannot come from nothing having been stored.
            EXPECT_GT(peak, 0.05f);
        }
    }
}

TEST(TableOscillator, OwnSineRunsAtItsFrequency)
{
    TableOscillator oscillator;
    TableOscillatorRecord record;
    record.sampleRate = 1000.0f;
    record.k = 1;
    ASSERT_EQ(oscillator.SetUp(record), 0);
    record.frequency = 10.0f;
    oscillator.Settings(record, TableOscillator::kFrequencyCode);
    // 100 samples per cycle: sample n is sin(2 pi (n + 1) / 100).
    double worst = 0.0;
    // Next moves the phase before it returns, so the first value is sin(2 pi / 100), about 0.063,
    // and not 0. A thousand samples make ten cycles, so a drifting frequency or a bad wrap would
    // show up.
    for (int32_t n = 0; n < 1000; ++n)
        worst = std::max(worst, std::fabs(oscillator.Next() - std::sin(2.0 * M_PI * (n + 1) / 100.0)));
    EXPECT_LT(worst, 1e-4);
}

TEST(TableOscillator, FrequencyHasAFloor)
{
    TableOscillator oscillator;
    TableOscillatorRecord record;
    record.sampleRate = 44100.0f;
    ASSERT_EQ(oscillator.SetUp(record), 0);
    // Infinity falls to the minimum like zero, negative values and NaN; it is not treated as a
    // very high frequency. Next is called after each one to show that the phase stayed finite.
    for (const float bad : {0.0f, -3.0f, std::nanf(""), INFINITY}) {
        record.frequency = bad;
        oscillator.Settings(record, TableOscillator::kFrequencyCode);
        EXPECT_EQ(oscillator.GetFrequency(), TableOscillator::kMinimumFrequency);
        EXPECT_TRUE(std::isfinite(oscillator.Next()));
    }
    // Far above the rate the phase still wraps into the table.
    record.frequency = 1e12f;
    oscillator.Settings(record, TableOscillator::kFrequencyCode);
    for (int32_t n = 0; n < 100; ++n)
        ASSERT_LE(std::fabs(oscillator.Next()), 1.0f);
}

// The block of stages against the chain run sample by sample, bit for bit: fast sweeps at full
// depth over noise and silence, through the lines' wrap-around, at the engine's block, at blocks
// longer than one read-ahead, and at a rate whose shortest delays fall inside a block.
TEST(ChorusEffect, TheBlockOfStagesGivesTheBitsOfTheSampleLoop)
{
    struct Case
    {
        float rate;
        int32_t block;
    };
    for (const Case& c : {Case{44100.0f, kBlock}, Case{48000.0f, 100}, Case{8000.0f, kBlock}}) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, blocks of " << c.block);
        Stereo outputs[2];
        for (const bool blockReads : {true, false}) {
            Chorus chorus(c.rate);
            // Chosen before the first Process call, so the whole run goes through one path.
            chorus.mChorus.EnableBlockReads(blockReads);
            chorus.Set(0, 15.0f, 1.0f);
            Stereo in = chorus.Silence(2.5);
            // Noise fills the first half and silence the second, so the comparison also covers the
            // lines running out.
            const size_t sounding = in.left.size() / 2;
            const std::vector<float> noise = Noise(sounding, 9);
            std::copy(noise.begin(), noise.end(), in.left.begin());
            std::copy(noise.begin(), noise.end(), in.right.begin());
            // Run is not used because it always cuts at kBlock, while the block length is part of
            // the case here.
            for (size_t i = 0; i < in.left.size(); i += static_cast<size_t>(c.block)) {
                const int32_t n = static_cast<int32_t>(std::min<size_t>(c.block, in.left.size() - i));
                chorus.mChorus.Process(&in.left[i], &in.right[i], &in.left[i], &in.right[i], n);
            }
            outputs[blockReads ? 0 : 1] = in;
        }
        for (size_t i = 0; i < outputs[0].left.size(); ++i) {
            // Comparing bytes is stricter than ==, which would take 0.0 and -0.0 as equal.
            ASSERT_EQ(std::memcmp(&outputs[0].left[i], &outputs[1].left[i], sizeof(float)), 0) << "sample " << i;
            ASSERT_EQ(std::memcmp(&outputs[0].right[i], &outputs[1].right[i], sizeof(float)), 0) << "sample " << i;
        }
    }
}
