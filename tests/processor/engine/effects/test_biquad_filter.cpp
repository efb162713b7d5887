// BiquadFilter: the response of each type measured with sines once the glide has settled, the
// 0.1-per-block glide after Init, the limits of the setters, and the stereo, mono and in-place
// forms agreeing.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "processor/engine/effects/BiquadFilter.h"
#include "processor/engine/core/ModuleGeometry.h"

using Velmora::Processor::BiquadFilter;
using Velmora::Processor::ModuleGeometry;

namespace {

constexpr int32_t kBlock = ModuleGeometry::kBlockLength;
constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

// The cases below fill this by position, and three of the fields are floats, so a change of their
// order would compile and silently give every case other settings.
struct Settings
{
    int32_t type = BiquadFilter::kPeaking;
    float frequency = 1000.0f;   ///< Hz
    float bandwidth = 1.0f;      ///< octaves
    float gain = 0.0f;           ///< dB
};

/** A filter initialised at 44.1 kHz, set, and run on silence until the glide has settled. */
BiquadFilter Settled(const Settings& s)
{
    BiquadFilter filter;
    filter.Init(static_cast<float>(1.0 / kRate));
    filter.SetType(s.type);
    filter.SetFrequency(s.frequency);
    filter.SetBandwidth(s.bandwidth);
    filter.SetGain(s.gain);
    const std::vector<float> silence(kBlock, 0.0f);
    std::vector<float> out(kBlock);
    // Each block closes a tenth of the remaining distance. After 300 blocks 0.9^300, about 2e-14
    // of it, is left, so tests that start from here measure the set values and not the glide.
    for (int32_t b = 0; b < 300; ++b)
        filter.ProcessMono(silence.data(), out.data(), kBlock);
    return filter;
}

/** Runs `signal` through the filter in blocks (mono, in place). */
std::vector<float> RunMono(BiquadFilter& filter, const std::function<float(int64_t)>& signal, int32_t blocks)
{
    // The signal is asked for sample numbers that run on across blocks from 0, so a sine has no
    // phase jump at a block edge. A second call starts at 0 again but keeps the filter's state.
    std::vector<float> out;
    std::vector<float> block(kBlock);
    for (int32_t b = 0; b < blocks; ++b) {
        for (int32_t i = 0; i < kBlock; ++i)
            block[static_cast<size_t>(i)] = signal(static_cast<int64_t>(b) * kBlock + i);
        // Input and output are the same buffer, which is why it is filled afresh before each
        // block.
        filter.ProcessMono(block.data(), block.data(), kBlock);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

std::function<float(int64_t)> Sine(double hz, float amplitude)
{
    // Captures by value, because the returned function outlives the parameters. The phase is
    // computed from n each time, so no error builds up over long signals.
    return [=](int64_t n) {
        return static_cast<float>(amplitude * std::sin(2.0 * kPi * hz * static_cast<double>(n) / kRate));
    };
}

/** Amplitude of the `hz` component over whole periods of the second half of `signal`. */
double Amplitude(const std::vector<float>& signal, double hz)
{
    // The first half is skipped to leave out the filter's response to the onset of the sine.
    const size_t from = signal.size() / 2;
    // Only whole periods are used, since sine and cosine cancel against each other only over full
    // cycles. With 6600 samples at 100 Hz there are 14.97 periods, so 14 are taken, which is 6174
    // samples.
    const double periods = std::floor(static_cast<double>(signal.size() - from) * hz / kRate);
    const size_t count = static_cast<size_t>(std::lround(periods * kRate / hz));
    double s = 0.0;
    double c = 0.0;
    for (size_t k = 0; k < count; ++k) {
        const double phase = 2.0 * kPi * hz * static_cast<double>(from + k) / kRate;
        s += signal[from + k] * std::sin(phase);
        c += signal[from + k] * std::cos(phase);
    }
    // The sine and cosine sums are the two components of the tone. Joined by the root they give
    // its amplitude whatever phase shift the filter added; each sum is half the amplitude times
    // count, hence the factor 2.
    return 2.0 * std::sqrt(s * s + c * c) / static_cast<double>(count);
}

double GainDb(const Settings& s, double hz)
{
    BiquadFilter filter = Settled(s);
    // Runs for 0.3 s or 20 periods, whichever is longer. At 50 Hz the periods decide, 17640
    // samples against 13230, so that about ten periods remain in the half that Amplitude reads.
    const int32_t blocks = static_cast<int32_t>(std::max(0.3 * kRate, 20.0 * kRate / hz) / kBlock);
    return 20.0 * std::log10(Amplitude(RunMono(filter, Sine(hz, 0.5f), blocks), hz) / 0.5);
}

// Repeatable noise: the same seed gives the same samples, so separate filters can be fed alike.
std::vector<float> Noise(int32_t count, uint32_t seed)
{
    std::vector<float> v(static_cast<size_t>(count));
    for (float& x : v) {
        // The unsigned arithmetic wraps at 2^32 by definition, which the generator relies on.
        seed = seed * 1664525u + 1013904223u;
        // The factor is 2^-32, so the signed 32-bit value lands between -0.5 and 0.5.
        x = static_cast<float>(static_cast<int32_t>(seed)) * 2.3283064e-10f;
    }
    return v;
}


// ---------------------------------------------------------------------------------------------
// Responses

struct ResponseCase
{
    const char* name;
    Settings settings;
    double hz;
    double gainDb;
    double tolerance;   ///< dB; a negative tolerance: the gain must lie below gainDb
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ResponseCase; without it a failing case would be printed as raw bytes.
void PrintTo(const ResponseCase& c, std::ostream* os)
{
    *os << c.name << " at " << c.hz << " Hz";
}

class BiquadResponse : public testing::TestWithParam<ResponseCase>
{
};

TEST_P(BiquadResponse, MatchesTheCookbookResponseOfItsType)
{
    const ResponseCase& c = GetParam();
    const double gain = GainDb(c.settings, c.hz);
    // Only the sign of a negative tolerance counts. LowPassDecadeAbove with -38 and -1 passes for
    // any gain below -38 dB; a second-order slope loses about 40 dB in a decade.
    if (c.tolerance < 0.0)
        EXPECT_LT(gain, c.gainDb);
    else
        EXPECT_NEAR(gain, c.gainDb, c.tolerance);
}

// A bandwidth of 1.9 octaves makes the low- and high-pass Butterworth (Q = 0.707, 3 dB down at
// the corner); the band-pass bandwidth lies between its 3 dB points; a shelf is half its gain at
// its corner frequency.
constexpr Settings kLowPass{BiquadFilter::kLowPass, 1000.0f, 1.9f, 0.0f};
constexpr Settings kHighPass{BiquadFilter::kHighPass, 1000.0f, 1.9f, 0.0f};
constexpr Settings kBandPass{BiquadFilter::kBandPass, 1000.0f, 1.0f, 0.0f};
constexpr Settings kPeak{BiquadFilter::kPeaking, 1000.0f, 1.0f, 12.0f};
constexpr Settings kDip{BiquadFilter::kPeaking, 2000.0f, 2.0f, -9.0f};
constexpr Settings kLowShelf{BiquadFilter::kLowShelf, 1000.0f, 1.0f, 6.0f};
constexpr Settings kHighShelf{BiquadFilter::kHighShelf, 1000.0f, 1.0f, -6.0f};

// The band-pass edges are the centre divided and multiplied by the root of 2, 707 and 1414 Hz,
// which lie exactly the set one octave apart.
INSTANTIATE_TEST_SUITE_P(
    Types, BiquadResponse,
    testing::Values(ResponseCase{"LowPassBelow", kLowPass, 100.0, 0.0, 0.05},
                    ResponseCase{"LowPassCorner", kLowPass, 1000.0, -3.0, 0.15},
                    ResponseCase{"LowPassDecadeAbove", kLowPass, 10000.0, -38.0, -1.0},
                    ResponseCase{"HighPassAbove", kHighPass, 10000.0, 0.0, 0.05},
                    ResponseCase{"HighPassCorner", kHighPass, 1000.0, -3.0, 0.15},
                    ResponseCase{"HighPassDecadeBelow", kHighPass, 100.0, -38.0, -1.0},
                    ResponseCase{"BandPassCentre", kBandPass, 1000.0, 0.0, 0.05},
                    ResponseCase{"BandPassLowerEdge", kBandPass, 1000.0 / std::sqrt(2.0), -3.0, 0.2},
                    ResponseCase{"BandPassUpperEdge", kBandPass, 1000.0 * std::sqrt(2.0), -3.0, 0.2},
                    ResponseCase{"BandPassFarBelow", kBandPass, 50.0, -20.0, -1.0},
                    ResponseCase{"PeakCentre", kPeak, 1000.0, 12.0, 0.05},
                    ResponseCase{"PeakFarBelow", kPeak, 50.0, 0.0, 0.2},
                    ResponseCase{"PeakFarAbove", kPeak, 15000.0, 0.0, 0.3},
                    ResponseCase{"DipCentre", kDip, 2000.0, -9.0, 0.05},
                    ResponseCase{"LowShelfBelow", kLowShelf, 40.0, 6.0, 0.1},
                    ResponseCase{"LowShelfCorner", kLowShelf, 1000.0, 3.0, 0.15},
                    ResponseCase{"LowShelfAbove", kLowShelf, 15000.0, 0.0, 0.1},
                    ResponseCase{"HighShelfAbove", kHighShelf, 18000.0, -6.0, 0.1},
                    ResponseCase{"HighShelfCorner", kHighShelf, 1000.0, -3.0, 0.15},
                    ResponseCase{"HighShelfBelow", kHighShelf, 40.0, 0.0, 0.1}),
    [](const testing::TestParamInfo<ResponseCase>& info) { return std::string(info.param.name); });

TEST(BiquadFilter, WithZeroGainPeakingAndShelvesPassTheSignalUnchanged)
{
    // Holds as many blocks as RunMono asks for below, so the index n stays inside it. The two
    // counts have to change together.
    const std::vector<float> input = Noise(20 * kBlock, 3);
    for (const int32_t type : {BiquadFilter::kPeaking, BiquadFilter::kLowShelf, BiquadFilter::kHighShelf}) {
        // At 0 dB the two halves of the transfer function are equal for these types, so each
        // sample must come out as it went in, without delay, whatever the corner and bandwidth.
        BiquadFilter filter = Settled(Settings{type, 300.0f, 2.0f, 0.0f});
        const std::vector<float> out = RunMono(filter, [&](int64_t n) { return input[static_cast<size_t>(n)]; }, 20);
        for (size_t k = 0; k < out.size(); ++k)
            ASSERT_NEAR(out[k], input[k], 1e-5f) << type << " " << k;
    }
}

// ---------------------------------------------------------------------------------------------
// Glide and set values

TEST(BiquadFilter, AfterInitTheCornerGlidesTowardsItsSetValueByATenthPerBlock)
{
    BiquadFilter filter;
    filter.Init(static_cast<float>(1.0 / kRate));
    EXPECT_EQ(filter.GetGlidedFrequency(), 1000.0f);
    filter.SetType(BiquadFilter::kHighPass);
    filter.SetFrequency(10.0f);
    filter.SetBandwidth(1.0f);
    const std::vector<float> silence(kBlock, 0.0f);
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    // The expected corner after b blocks is 10 + 990 * 0.9^b: 901 Hz after the first, 811.9 Hz
    // after the second. One stereo call must count as one step, not one per channel. The tolerance
    // grows with the distance still to go.
    for (int32_t b = 1; b <= 40; ++b) {
        filter.ProcessStereo(silence.data(), silence.data(), left.data(), right.data(), kBlock);
        EXPECT_NEAR(filter.GetGlidedFrequency(), 10.0 + 990.0 * std::pow(0.9, b), 1e-3 * (1.0 + 990.0 * std::pow(0.9, b)))
            << b;
    }
}

TEST(BiquadFilter, AfterInitItIsAUnityPeakingFilterAndATypeAloneChangesNothing)
{
    const std::vector<float> input = Noise(10 * kBlock, 8);
    const auto signal = [&](int64_t n) { return input[static_cast<size_t>(n)]; };
    BiquadFilter filter;
    filter.Init(static_cast<float>(1.0 / kRate));
    std::vector<float> out = RunMono(filter, signal, 10);
    for (size_t k = 0; k < out.size(); ++k)
        ASSERT_NEAR(out[k], input[k], 1e-5f) << k;

    // The type takes effect only with the next coefficient computation.
    filter.SetType(BiquadFilter::kLowPass);
    // The corner already stands at its set value, so nothing calls for new coefficients and the
    // peaking ones stay in use although the type has changed.
    out = RunMono(filter, signal, 10);
    for (size_t k = 0; k < out.size(); ++k)
        ASSERT_NEAR(out[k], input[k], 1e-5f) << k;
    // A new frequency starts the glide from 1000 Hz, and the first computation on the way picks up
    // the low-pass type.
    filter.SetFrequency(500.0f);
    // The tone lies four octaves above the new corner, so -20 dB leaves ample room. The glide
    // needs no separate settling here, as Amplitude reads only the last 150 of the 300 blocks.
    EXPECT_LT(20.0 * std::log10(Amplitude(RunMono(filter, Sine(8000.0, 0.5f), 300), 8000.0) / 0.5), -20.0);
}

// Pairs settings outside a limit with those at the limit that must sound the same.
struct LimitCase
{
    const char* name;
    Settings beyond;
    Settings atLimit;
};

TEST(BiquadFilter, FrequencyAndBandwidthStopAtTheirLimits)
{
    // The frequency is held to 10..20000 Hz and the bandwidth to 0.7..4 octaves. Not-a-number must
    // end at the lower limit: comparisons with it are false, so the way a setter's check is
    // written decides this, and one let through would stay in the recursive state.
    const std::vector<LimitCase> cases = {
        {"frequency above", {BiquadFilter::kLowPass, 1e6f, 1.0f, 0.0f}, {BiquadFilter::kLowPass, 20000.0f, 1.0f, 0.0f}},
        {"frequency below", {BiquadFilter::kHighPass, 1.0f, 1.0f, 0.0f}, {BiquadFilter::kHighPass, 10.0f, 1.0f, 0.0f}},
        {"frequency not a number", {BiquadFilter::kHighPass, std::nanf(""), 1.0f, 0.0f},
         {BiquadFilter::kHighPass, 10.0f, 1.0f, 0.0f}},
        {"bandwidth below", {BiquadFilter::kBandPass, 800.0f, 0.1f, 0.0f}, {BiquadFilter::kBandPass, 800.0f, 0.7f, 0.0f}},
        {"bandwidth above", {BiquadFilter::kPeaking, 800.0f, 9.0f, 6.0f}, {BiquadFilter::kPeaking, 800.0f, 4.0f, 6.0f}},
        {"bandwidth not a number", {BiquadFilter::kBandPass, 800.0f, std::nanf(""), 0.0f},
         {BiquadFilter::kBandPass, 800.0f, 0.7f, 0.0f}},
    };
    const std::vector<float> input = Noise(20 * kBlock, 5);
    const auto signal = [&](int64_t n) { return input[static_cast<size_t>(n)]; };
    for (const LimitCase& c : cases) {
        // Compares what the two filters make of the same noise, not just stored settings, so the
        // limited value must also have reached the coefficients.
        BiquadFilter beyond = Settled(c.beyond);
        BiquadFilter limit = Settled(c.atLimit);
        const std::vector<float> a = RunMono(beyond, signal, 20);
        const std::vector<float> b = RunMono(limit, signal, 20);
        for (size_t k = 0; k < a.size(); ++k)
            ASSERT_NEAR(a[k], b[k], 1e-6f) << c.name << " " << k;
    }
}

// ---------------------------------------------------------------------------------------------
// Forms

TEST(BiquadFilter, StereoMonoAndInPlaceFormsAgree)
{
    const Settings s{BiquadFilter::kLowPass, 2500.0f, 1.2f, 0.0f};
    const std::vector<float> left = Noise(kBlock, 1);
    const std::vector<float> right = Noise(kBlock, 2);
    BiquadFilter stereo = Settled(s);
    BiquadFilter monoLeft = Settled(s);
    BiquadFilter monoRight = Settled(s);
    BiquadFilter inPlace = Settled(s);
    std::vector<float> outLeft(kBlock);
    std::vector<float> outRight(kBlock);
    std::vector<float> monoL(kBlock);
    std::vector<float> monoR(kBlock);
    std::vector<float> placeL = left;
    std::vector<float> placeR = right;
    // The same input goes in five times while the filters' states run on, so the last block
    // depends on the state carried over from the four before.
    for (int32_t b = 0; b < 5; ++b) {
        stereo.ProcessStereo(left.data(), right.data(), outLeft.data(), outRight.data(), kBlock);
        monoLeft.ProcessMono(left.data(), monoL.data(), kBlock);
        monoRight.ProcessMono(right.data(), monoR.data(), kBlock);
        // The previous pass overwrote these buffers with output, so the input has to be copied
        // back.
        placeL = left;
        placeR = right;
        // With outputs on top of inputs, every input sample must be read before its place is
        // written.
        inPlace.ProcessStereo(placeL.data(), placeR.data(), placeL.data(), placeR.data(), kBlock);
    }
    // Only the fifth block is compared. Mono may differ from stereo by rounding, but in place runs
    // the same stereo form and has to match exactly.
    for (int32_t i = 0; i < kBlock; ++i) {
        EXPECT_NEAR(outLeft[i], monoL[i], 1e-6f) << i;
        EXPECT_NEAR(outRight[i], monoR[i], 1e-6f) << i;
        EXPECT_EQ(placeL[i], outLeft[i]) << i;
        EXPECT_EQ(placeR[i], outRight[i]) << i;
    }
}

TEST(BiquadFilter, SilenceStaysFarBelowAudibilityWithoutDenormals)
{
    BiquadFilter filter = Settled(Settings{BiquadFilter::kHighPass, 10.0f, 1.0f, 0.0f});
    // A 10 Hz corner makes the state decay slowly, which is where subnormal numbers, slow on many
    // processors, would appear. Exact zero passes both checks, as does any tiny value that is
    // still normal.
    const std::vector<float> out = RunMono(filter, [](int64_t) { return 0.0f; }, 200);
    for (const float x : out) {
        ASSERT_LT(std::fabs(x), 1e-15f);
        ASSERT_NE(std::fpclassify(x), FP_SUBNORMAL);
    }
}

} // namespace

// Started at rest under a constant input, a high-pass stays at exactly zero while the input stays,
// through its glide from the peaking start and at every rate; it still passes what changes.
TEST(BiquadFilter, AHighPassStartedAtRestStaysAtExactlyZeroUnderItsInput)
{
    for (const double rate : {44100.0, 48000.0, 96000.0}) {
        BiquadFilter filter;
        filter.Init(static_cast<float>(1.0 / rate));
        filter.SetType(BiquadFilter::kHighPass);
        filter.SetFrequency(10.0f);
        filter.SetBandwidth(1.0f);
        constexpr float kInput = -0.0026249886f;
        // Called after Init and the setters and before the first block, with the constant the
        // input will hold, so that the filter begins as if that input had always been there.
        filter.StartAtRest(kInput);
        std::vector<float> left(kBlock), right(kBlock);
        for (int32_t block = 0; block < 200; ++block) {
            // Processing is in place, so the constant is written again for each block.
            std::fill(left.begin(), left.end(), kInput);
            std::fill(right.begin(), right.end(), kInput);
            filter.ProcessStereo(left.data(), right.data(), left.data(), right.data(), kBlock);
            for (int32_t i = 0; i < kBlock; ++i) {
                // Exact equality is meant: even a rounding residue while the coefficients glide
                // would fail. A negative zero still compares equal to 0.
                ASSERT_EQ(left[i], 0.0f) << rate << " Hz, block " << block;
                ASSERT_EQ(right[i], 0.0f) << rate << " Hz, block " << block;
            }
        }
        // At its first sample a high-pass with so low a corner passes nearly the whole 0.5 step,
        // so an output that was merely forced to zero would be found out here.
        std::fill(left.begin(), left.end(), kInput + 0.5f);
        filter.ProcessMono(left.data(), left.data(), kBlock);
        EXPECT_GT(left[0], 0.4f) << rate << " Hz: a step still passes";
    }
}

// The pair's replay of a repeated block against rendering it: high-passes at rest under a
// constant (every block repeats once the corner has glided from its start to 10 Hz), a step to another constant, a noise block played again and
// again, and a quiet stretch too small to absorb the noise term (never remembered).
TEST(BiquadFilter, AReplayedPairBlockHasTheBitsOfRenderingIt)
{
    constexpr float kRest = -0.0026249886f;
    const std::vector<float> noise = Noise(kBlock, 9);
    // The input depends on nothing but block, channel and sample, so the run with replay and the
    // run without it are fed the same bits.
    const auto input = [&noise](int32_t block, int32_t channel, int32_t i) {
        if (block < 300)
            return kRest;
        // Channel 0 gets no step, while channels 1 to 3 rise by 0.25, 0.5 and 0.75, so one channel
        // still repeats while its partner has to settle again.
        if (block < 360)
            return kRest + 0.25f * static_cast<float>(channel);
        // The noise is indexed by the sample alone, so each of these 80 blocks brings the same
        // input. The output can repeat only once the filter's state does too.
        if (block < 440)
            return noise[static_cast<size_t>(i)] * (channel % 2 == 0 ? 1.0f : -0.5f);
        return 1.0e-13f * static_cast<float>(i);
    };
    // Index 0 collects the run with replay enabled, index 1 the run that renders every block.
    std::vector<float> outputs[2];
    for (const bool replay : {true, false}) {
        BiquadFilter pair[2];
        for (BiquadFilter& f : pair) {
            f.Init(static_cast<float>(1.0 / kRate));
            f.SetType(BiquadFilter::kHighPass);
            f.SetFrequency(10.0f);
            f.SetBandwidth(1.0f);
            f.StartAtRest(kRest);
            f.EnableReplay(replay);
        }
        std::vector<float> channels[4];
        for (std::vector<float>& c : channels)
            c.resize(kBlock);
        for (int32_t b = 0; b < 500; ++b) {
            for (int32_t c = 0; c < 4; ++c) {
                for (int32_t i = 0; i < kBlock; ++i)
                    channels[c][static_cast<size_t>(i)] = input(b, c, i);
            }
            // The first filter takes channels 0 and 1, the second 2 and 3, all in place, which is
            // why the loop above refills the four buffers for every block.
            BiquadFilter::ProcessStereoPair(pair[0], channels[0].data(), channels[1].data(), pair[1],
                                            channels[2].data(), channels[3].data(), kBlock);
            // Each block appends its four channels one after the other, 4 * kBlock values, which
            // is the divisor the failure message uses to name the block.
            for (const std::vector<float>& c : channels)
                outputs[replay ? 0 : 1].insert(outputs[replay ? 0 : 1].end(), c.begin(), c.end());
        }
    }
    ASSERT_EQ(outputs[0].size(), outputs[1].size());
    for (size_t k = 0; k < outputs[0].size(); ++k)
        ASSERT_EQ(std::memcmp(&outputs[0][k], &outputs[1][k], sizeof(float)), 0)
            << "block " << k / (4 * kBlock) << ": " << outputs[0][k] << " against " << outputs[1][k];
}
