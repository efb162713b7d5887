// VoiceFilter: the ladder's response measured with sines (low-pass and high-pass, two and four
// poles, a few cutoffs), resonance and its modulation, the 8-octaves-per-unit cutoff
// modulation from every input, the limits of cutoff and resonance, stability at extreme
// settings, voices rendered together against voices rendered alone, voice states, and the
// filters of line I inside the engine.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../EngineTestSupport.h"
#include "../BlockSource.h"
#include "processor/engine/core/FloatLanes.h"
#include "processor/engine/core/LaneFormScope.h"
#include "processor/engine/core/LookupTables.h"
#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/voice/VoiceFilter.h"

using Velmora::Processor::FilterCommand;
using Velmora::Processor::LookupTables;
using Velmora::Processor::EngineCode;
using Velmora::Processor::ModuleGeometry;
using Velmora::Processor::SignalPort;
using Velmora::Processor::VoiceFilter;
namespace RouteFrom = Velmora::Processor::RouteFrom;
namespace RouteTo = Velmora::Processor::RouteTo;

namespace {

constexpr int32_t kBlock = ModuleGeometry::kBlockLength;
constexpr int32_t kHistory = 9;
constexpr int32_t kSounding = Velmora::Processor::kVoiceSounding;
constexpr int32_t kFree = Velmora::Processor::kVoiceFree;
constexpr int32_t kHighPass = 5;
constexpr int32_t kLowPass = 6;
constexpr double kPi = 3.14159265358979323846;

/** A source port with its own buffer (history in front of the block). */
using Source = EngineTest::BlockSource;

/** How one voice is set: the engine's code 3 and code 9. */
struct Setting
{
    int32_t type = kLowPass;
    float cutoff = 1000.0f;    ///< Hz
    float resonance = 0.0f;    ///< setting; the filter adds 0.707
    bool steep = false;        ///< four poles
};

/** Signal of one voice as a function of the sample index. */
using Signal = std::function<float(int64_t)>;

/** One filter instance with a source per voice. */
class FilterHarness
{
public:
    explicit FilterHarness(float rate = 44100.0f, bool engineTable = true) : mRate(rate)
    {
        FilterCommand record;
        record.geometry = {32, kBlock, kHistory};
        if (engineTable) {
            EXPECT_TRUE(mTables.Build());
            record.exponential = mTables.DescribeExponential();
        }
        EXPECT_EQ(filter->SetUp(record, VoiceFilter::kSetUpCode, 44100), 0);
        filter->SetSampleRate(rate);
    }

    /** Connects the voice's source, sets it, starts it and returns its output. */
    SignalPort* Start(int32_t voice, const Setting& setting)
    {
        filter->ConnectAudio(&audio[voice].port, voice);
        Set(voice, setting);
        State(voice, kSounding);
        outputs[voice] = filter->AcquireOutput(voice);
        return outputs[voice];
    }
    void Set(int32_t voice, const Setting& setting)
    {
        FilterCommand record;
        record.voice = voice;
        record.cutoff = setting.cutoff;
        record.resonance = setting.resonance;
        record.typeOrSlope = setting.type;
        filter->Command(record, 3);
        record.typeOrSlope = setting.steep ? 1 : 0;
        filter->Command(record, 9);
    }
    void State(int32_t voice, int32_t state)
    {
        FilterCommand record;
        record.voice = voice;
        record.state = state;
        filter->Command(record, 4);
    }
    void Offset(float offset, float resonance)
    {
        FilterCommand record;
        record.offsetTarget = offset;
        record.resonance = resonance;
        filter->Command(record, 8);
    }

    /** Renders `blocks` blocks; each listed voice's source follows its signal. Returns the
        output of every listed voice, in order. */
    std::vector<std::vector<float>> Render(const std::vector<int32_t>& voices,
                                           const std::vector<Signal>& signals, int32_t blocks)
    {
        std::vector<std::vector<float>> rendered(voices.size());
        for (int32_t b = 0; b < blocks; ++b) {
            for (size_t k = 0; k < voices.size(); ++k) {
                for (int32_t i = 0; i < kBlock; ++i)
                    audio[voices[k]].Data()[i] = signals[k](mSample + i);
            }
            mSample += kBlock;
            filter->ProcessBlock();
            for (size_t k = 0; k < voices.size(); ++k) {
                const float* out = this->outputs[voices[k]]->mData;
                rendered[k].insert(rendered[k].end(), out, out + kBlock);
            }
        }
        return rendered;
    }
    std::vector<float> Render(int32_t voice, const Signal& signal, int32_t blocks)
    {
        return Render(std::vector<int32_t>{voice}, std::vector<Signal>{signal}, blocks)[0];
    }

    float Rate() const { return mRate; }

    std::unique_ptr<VoiceFilter> filter = std::make_unique<VoiceFilter>();
    Source audio[VoiceFilter::kVoiceCount];
    SignalPort* outputs[VoiceFilter::kVoiceCount] = {};   ///< of the started voices

private:
    LookupTables mTables;
    float mRate;
    int64_t mSample = 0;
};

Signal Sine(double hz, double rate, float amplitude)
{
    return [=](int64_t n) {
        return static_cast<float>(amplitude * std::sin(2.0 * kPi * hz * static_cast<double>(n) / rate));
    };
}

/** Amplitude of the `hz` component of `signal` over whole periods of its second half. */
double Amplitude(const std::vector<float>& signal, double hz, double rate)
{
    const size_t from = signal.size() / 2;
    const double periods = std::floor(static_cast<double>(signal.size() - from) * hz / rate);
    const size_t count = static_cast<size_t>(std::lround(periods * rate / hz));
    double s = 0.0;
    double c = 0.0;
    for (size_t k = 0; k < count; ++k) {
        const double phase = 2.0 * kPi * hz * static_cast<double>(from + k) / rate;
        s += signal[from + k] * std::sin(phase);
        c += signal[from + k] * std::cos(phase);
    }
    return 2.0 * std::sqrt(s * s + c * c) / static_cast<double>(count);
}

/** Gain in dB of a started voice for a small sine at `hz` (small, so the saturation is linear);
    with an earlier rate, the voice sounds at that rate for a while before the rate changes. */
double GainDb(const Setting& setting, double hz, float rate = 44100.0f, float earlierRate = 0.0f)
{
    FilterHarness h(earlierRate > 0.0f ? earlierRate : rate);
    h.Start(0, setting);
    constexpr float kAmplitude = 0.01f;
    if (earlierRate > 0.0f) {
        h.Render(0, Sine(hz, earlierRate, kAmplitude), 20);
        h.filter->SetSampleRate(rate);
    }
    const int32_t blocks = static_cast<int32_t>(std::max(0.4 * rate, 16.0 * rate / hz) / kBlock);
    const std::vector<float> out = h.Render(0, Sine(hz, rate, kAmplitude), blocks);
    return 20.0 * std::log10(Amplitude(out, hz, rate) / kAmplitude);
}

double Rms(const std::vector<float>& signal, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t k = from; k < to; ++k)
        sum += static_cast<double>(signal[k]) * signal[k];
    return std::sqrt(sum / static_cast<double>(to - from));
}

double MaxDifference(const std::vector<float>& a, const std::vector<float>& b, size_t from = 0)
{
    double worst = 0.0;
    for (size_t k = from; k < a.size(); ++k)
        worst = std::max(worst, static_cast<double>(std::fabs(a[k] - b[k])));
    return worst;
}

Signal Noise(uint32_t seed, float amplitude)
{
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine, amplitude](int64_t) {
        return amplitude * std::uniform_real_distribution<float>(-1.0f, 1.0f)(*engine);
    };
}


// ---------------------------------------------------------------------------------------------
// Response

struct ResponseCase
{
    float cutoff;
    bool steep;
};

void PrintTo(const ResponseCase& c, std::ostream* os)
{
    *os << c.cutoff << " Hz, " << (c.steep ? 4 : 2) << " poles";
}

std::string ResponseName(const testing::TestParamInfo<ResponseCase>& info)
{
    return std::to_string(static_cast<int>(info.param.cutoff)) + "Hz" + (info.param.steep ? "FourPoles" : "TwoPoles");
}

class LowPassResponse : public testing::TestWithParam<ResponseCase>
{
};

// Every stage is tuned 3 dB down at the cutoff, so the two-pole output is 6 dB and the four-pole
// output 12 dB down there; far above, each pole takes 6 dB per octave.
TEST_P(LowPassResponse, PassesBelowIsDownThreeDecibelsPerPoleAtTheCutoffAndRollsOffAbove)
{
    const ResponseCase c = GetParam();
    const Setting setting{kLowPass, c.cutoff, 0.0f, c.steep};
    const double poles = c.steep ? 4.0 : 2.0;
    // The feedback of the lowest resonance costs a little passband gain (1 / (1 + feedback)).
    EXPECT_NEAR(GainDb(setting, c.cutoff / 16.0), 0.0, 0.8 * poles / 2.0);
    EXPECT_NEAR(GainDb(setting, c.cutoff), -3.0 * poles, 1.0);
    EXPECT_LT(GainDb(setting, 2.0 * c.cutoff), -6.0 * poles);
    if (8.0 * c.cutoff < 10000.0) {
        const double octave = GainDb(setting, 4.0 * c.cutoff) - GainDb(setting, 8.0 * c.cutoff);
        EXPECT_NEAR(octave, 6.0 * poles, 0.6 * poles);
    }
}

INSTANTIATE_TEST_SUITE_P(Cutoffs, LowPassResponse,
                         testing::Values(ResponseCase{250.0f, false}, ResponseCase{1000.0f, false},
                                         ResponseCase{4000.0f, false}, ResponseCase{8000.0f, false},
                                         ResponseCase{250.0f, true}, ResponseCase{1000.0f, true},
                                         ResponseCase{4000.0f, true}, ResponseCase{8000.0f, true}),
                         ResponseName);

class HighPassResponse : public testing::TestWithParam<ResponseCase>
{
};

// The high-pass is the stage input minus the low-pass tap: unity far above the cutoff, a small
// bump near it, and a first-order (6 dB per octave) slope far below.
TEST_P(HighPassResponse, PassesAboveAndFallsSixDecibelsPerOctaveFarBelow)
{
    const ResponseCase c = GetParam();
    const Setting setting{kHighPass, c.cutoff, 0.0f, c.steep};
    EXPECT_NEAR(GainDb(setting, 8.0 * c.cutoff), 0.0, 0.5);
    const double atCutoff = GainDb(setting, c.cutoff);
    EXPECT_GT(atCutoff, 0.0);
    EXPECT_LT(atCutoff, 4.5);
    const double below = GainDb(setting, c.cutoff / 16.0);
    EXPECT_LT(below, -15.0);
    EXPECT_NEAR(GainDb(setting, c.cutoff / 8.0) - below, 6.0, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Cutoffs, HighPassResponse,
                         testing::Values(ResponseCase{250.0f, false}, ResponseCase{1000.0f, false},
                                         ResponseCase{2000.0f, false}, ResponseCase{250.0f, true},
                                         ResponseCase{1000.0f, true}, ResponseCase{2000.0f, true}),
                         ResponseName);

TEST(VoiceFilterResponse, TheCutoffIsInHertzAtEverySampleRate)
{
    for (const float rate : {48000.0f, 96000.0f}) {
        EXPECT_NEAR(GainDb(Setting{kLowPass, 2000.0f, 0.0f, false}, 2000.0, rate), -6.0, 1.0) << rate;
        EXPECT_NEAR(GainDb(Setting{kLowPass, 2000.0f, 0.0f, true}, 2000.0, rate), -12.0, 1.0) << rate;
        // A voice that sounded at another rate, its cutoff unchanged, follows the new rate.
        EXPECT_NEAR(GainDb(Setting{kLowPass, 2000.0f, 0.0f, true}, 2000.0, rate, 44100.0f), -12.0, 1.0)
            << rate << " after 44100 Hz";
    }
}

struct ResonanceCase
{
    bool steep;
    float resonance;
    double minimumPeak;   ///< dB above the passband; 0: no peak at all
};

void PrintTo(const ResonanceCase& c, std::ostream* os)
{
    *os << (c.steep ? 4 : 2) << " poles, resonance " << c.resonance;
}

std::string ResonanceName(const testing::TestParamInfo<ResonanceCase>& info)
{
    return std::string(info.param.steep ? "FourPoles" : "TwoPoles") + "Resonance" +
           std::to_string(static_cast<int>(info.param.resonance));
}

class LowPassResonance : public testing::TestWithParam<ResonanceCase>
{
};

TEST_P(LowPassResonance, RaisesAPeakJustBelowTheCutoff)
{
    const ResonanceCase c = GetParam();
    const Setting setting{kLowPass, 1000.0f, c.resonance, c.steep};
    const double passband = GainDb(setting, 1000.0 / 16.0);
    double peak = -1000.0;
    double peakHz = 0.0;
    for (double hz = 250.0; hz < 2000.0; hz *= 1.04) {
        const double gain = GainDb(setting, hz);
        if (gain > peak) {
            peak = gain;
            peakHz = hz;
        }
    }
    if (c.minimumPeak <= 0.0) {
        EXPECT_LT(peak, passband + 0.1);
    } else {
        EXPECT_GT(peak - passband, c.minimumPeak);
        EXPECT_GT(peakHz, 600.0);
        EXPECT_LT(peakHz, 1100.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, LowPassResonance,
                         testing::Values(ResonanceCase{false, 0.0f, 0.0}, ResonanceCase{true, 0.0f, 0.0},
                                         ResonanceCase{false, 10.614f, 4.0},
                                         ResonanceCase{true, 6.0f, 4.0},
                                         ResonanceCase{true, 10.614f, 10.0}),
                         ResonanceName);

TEST(VoiceFilterResponse, AtTheHighestResonanceTheLowPassRingsOnAtItsCutoff)
{
    for (const bool steep : {false, true}) {
        FilterHarness h;
        Source resonance;
        resonance.Fill(2.0f);   // + 40 on Q: the limit 50
        SignalPort* out = h.Start(0, Setting{kLowPass, 1000.0f, 10.614f, steep});
        ASSERT_EQ(h.filter->Connect(VoiceFilter::kResonanceGroup, &resonance.port, 0, 41), 0);
        ASSERT_NE(out, nullptr);
        const std::vector<float> ring = h.Render(0, [](int64_t n) { return n == 0 ? 0.5f : 0.0f; }, 2000);
        const size_t tail = ring.size() / 2;
        EXPECT_GT(Rms(ring, tail, ring.size()), 0.3) << steep;
        int32_t crossings = 0;
        for (size_t k = tail + 1; k < ring.size(); ++k)
            crossings += (ring[k - 1] < 0.0f) != (ring[k] < 0.0f) ? 1 : 0;
        const double hz = 0.5 * crossings * 44100.0 / static_cast<double>(ring.size() - tail);
        EXPECT_NEAR(hz, 1000.0, 100.0) << steep;
        // The saturated feedback bounds the oscillation.
        for (const float x : ring)
            ASSERT_LT(std::fabs(x), 8.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Modulation: 8 octaves per unit

struct ModulationCase
{
    const char* name;
    std::function<void(FilterHarness&, std::vector<std::unique_ptr<Source>>&)> connect;
    int32_t settleBlocks;   ///< blocks before the comparison starts
};

// Each case brings 1/8 unit of cutoff modulation, which must sound as the cutoff doubled.
TEST(VoiceFilterModulation, EveryInputShiftsTheCutoffByEightOctavesPerUnit)
{
    const auto source = [](std::vector<std::unique_ptr<Source>>& sources, float value) {
        sources.push_back(std::make_unique<Source>());
        sources.back()->Fill(value);
        return &sources.back()->port;
    };
    using Sources = std::vector<std::unique_ptr<Source>>;
    const std::vector<ModulationCase> cases = {
        {"envelope", [&](FilterHarness& h, Sources& s) {
             h.filter->Connect(VoiceFilter::kEnvelopeInput, source(s, 0.125f), 0, 12);
         }, 0},
        {"direct", [&](FilterHarness& h, Sources& s) {
             h.filter->Connect(VoiceFilter::kDirectCutoffInput, source(s, 0.125f), 0, 33);
         }, 0},
        {"cutoff group", [&](FilterHarness& h, Sources& s) {
             h.filter->Connect(VoiceFilter::kCutoffGroup, source(s, 0.1f), 0, 25);
             h.filter->Connect(VoiceFilter::kCutoffGroup, source(s, 0.025f), 0, 32);
         }, 0},
        {"lfo x depth", [&](FilterHarness& h, Sources& s) {
             FilterCommand record;
             record.lfoDepth = 0.5f;
             h.filter->Command(record, 6);
             h.filter->Connect(VoiceFilter::kLfoInput, source(s, 0.5f), 0, 31);
         }, 0},
        {"lfo x depth input", [&](FilterHarness& h, Sources& s) {
             FilterCommand record;
             record.lfoDepth = 0.25f;
             record.lfoDepthPerUnit = 0.5f;   // depth 0.25 + 0.5 x 0.5
             h.filter->Command(record, 6);
             h.filter->Connect(VoiceFilter::kLfoInput, source(s, 0.5f), 0, 31);
             h.filter->Connect(VoiceFilter::kDepthInput, source(s, 0.5f), 0, 23);  // amount 0
         }, 0},
        {"depth and second amounts", [&](FilterHarness& h, Sources& s) {
             FilterCommand record;
             record.voice = 0;
             record.depthAmount = 0.25f;
             record.secondAmount = -0.5f;
             h.filter->Command(record, 5);
             h.filter->Connect(VoiceFilter::kDepthInput, source(s, 0.75f), 0, 24);
             h.filter->Connect(VoiceFilter::kSecondAmountInput, source(s, 0.125f), 0, 25);
         }, 0},
        {"offset", [&](FilterHarness& h, Sources&) { h.Offset(0.125f, 0.0f); }, 1000},
    };
    const Signal input = Noise(7, 0.05f);
    FilterHarness reference;
    reference.Start(0, Setting{kLowPass, 1000.0f, 2.0f, false});
    const std::vector<float> expected = reference.Render(0, input, 1200);
    for (const ModulationCase& c : cases) {
        FilterHarness h;
        Sources sources;
        h.Start(0, Setting{kLowPass, 500.0f, 2.0f, false});
        c.connect(h, sources);
        const std::vector<float> out = h.Render(0, Noise(7, 0.05f), 1200);
        EXPECT_LT(MaxDifference(out, expected, static_cast<size_t>(c.settleBlocks) * kBlock), 2e-4) << c.name;
    }
}

TEST(VoiceFilterModulation, OnlyTheFirstSampleOfAModulationBlockCounts)
{
    FilterHarness a;
    FilterHarness b;
    Source envelopeA;
    Source envelopeB;
    envelopeA.Fill(0.125f);
    envelopeB.Fill(0.125f);
    for (int32_t i = 1; i < kBlock; ++i)
        envelopeB.Data()[i] = -3.0f;
    a.Start(0, Setting{});
    b.Start(0, Setting{});
    a.filter->Connect(VoiceFilter::kEnvelopeInput, &envelopeA.port, 0, 12);
    b.filter->Connect(VoiceFilter::kEnvelopeInput, &envelopeB.port, 0, 12);
    EXPECT_EQ(a.Render(0, Noise(3, 0.1f), 50), b.Render(0, Noise(3, 0.1f), 50));
}

TEST(VoiceFilterModulation, ResonanceModulationAddsTwentyToTheResonancePerUnit)
{
    const Signal input = Noise(11, 0.05f);
    FilterHarness reference;
    reference.Start(0, Setting{kLowPass, 1500.0f, 3.0f, false});
    const std::vector<float> expected = reference.Render(0, input, 300);

    FilterHarness byGroup;
    Source resonance;
    resonance.Fill(0.1f);   // + 2
    byGroup.Start(0, Setting{kLowPass, 1500.0f, 1.0f, false});
    byGroup.filter->Connect(VoiceFilter::kResonanceGroup, &resonance.port, 0, 27);
    EXPECT_LT(MaxDifference(byGroup.Render(0, Noise(11, 0.05f), 300), expected), 1e-5);

    FilterHarness byBase;
    byBase.Offset(0.0f, 0.1f);
    byBase.Start(0, Setting{kLowPass, 1500.0f, 1.0f, false});
    EXPECT_LT(MaxDifference(byBase.Render(0, Noise(11, 0.05f), 300), expected), 1e-5);
}

TEST(VoiceFilterModulation, TheOwnExponentialTableMatchesTheEnginesTable)
{
    const Signal input = Noise(5, 0.1f);
    std::vector<float> outputs[2];
    for (const bool engineTable : {true, false}) {
        FilterHarness h(44100.0f, engineTable);
        Source envelope;
        envelope.Fill(0.3137f);
        h.Start(0, Setting{kLowPass, 300.0f, 4.0f, true});
        h.filter->Connect(VoiceFilter::kEnvelopeInput, &envelope.port, 0, 12);
        outputs[engineTable ? 0 : 1] = h.Render(0, Noise(5, 0.1f), 200);
    }
    EXPECT_LT(MaxDifference(outputs[0], outputs[1]), 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Limits and stability

struct LimitCase
{
    const char* name;
    Setting beyond;
    float modulation;       ///< cutoff modulation of the voice beyond the limit
    Setting atLimit;
};

TEST(VoiceFilterLimits, CutoffAndResonanceStopAtTheirLimits)
{
    const std::vector<LimitCase> cases = {
        {"cutoff above", {kLowPass, 50000.0f, 1.0f, false}, 0.0f, {kLowPass, 12600.0f, 1.0f, false}},
        {"cutoff below", {kHighPass, 20.0f, 1.0f, true}, 0.0f, {kHighPass, 110.0f, 1.0f, true}},
        {"modulated above", {kLowPass, 1000.0f, 0.0f, true}, 2.0f, {kLowPass, 12600.0f, 0.0f, true}},
        {"modulated below", {kLowPass, 1000.0f, 0.0f, false}, -1.5f, {kLowPass, 110.0f, 0.0f, false}},
        {"resonance above", {kLowPass, 800.0f, 500.0f, true}, 0.0f, {kLowPass, 800.0f, 49.293f, true}},
        {"resonance below", {kLowPass, 800.0f, -5.0f, false}, 0.0f, {kLowPass, 800.0f, 0.0f, false}},
    };
    for (const LimitCase& c : cases) {
        FilterHarness beyond;
        FilterHarness limit;
        Source modulation;
        modulation.Fill(c.modulation);
        beyond.Start(0, c.beyond);
        beyond.filter->Connect(VoiceFilter::kDirectCutoffInput, &modulation.port, 0, 33);
        limit.Start(0, c.atLimit);
        EXPECT_LT(MaxDifference(beyond.Render(0, Noise(9, 0.2f), 100), limit.Render(0, Noise(9, 0.2f), 100)),
                  1e-5)
            << c.name;
    }
}

// A loud input, the highest resonance, cutoffs and modulation far out of range at low and high
// rates: the output stays finite and bounded. The feedback is saturated at 1.33 x k x 0.52 with
// k at most 140 / 5.8 + 1, so the ladder's input stays within 10 + 17.5, and a tap or the input
// minus a tap within twice that.
TEST(VoiceFilterLimits, ExtremeSettingsStayFiniteAndBounded)
{
    for (const float rate : {22050.0f, 44100.0f, 192000.0f}) {
        for (const int32_t type : {kHighPass, kLowPass}) {
            for (const bool steep : {false, true}) {
                for (const float modulation : {-100.0f, 0.0f, 100.0f}) {
                    FilterHarness h(rate);
                    Source resonance;
                    Source cutoff;
                    resonance.Fill(100.0f);
                    cutoff.Fill(modulation);
                    h.Start(0, Setting{type, 1e6f, 1e6f, steep});
                    h.filter->Connect(VoiceFilter::kResonanceGroup, &resonance.port, 0, 41);
                    h.filter->Connect(VoiceFilter::kCutoffGroup, &cutoff.port, 0, 40);
                    const std::vector<float> out = h.Render(0, Noise(13, 10.0f), 2000);
                    for (const float x : out) {
                        ASSERT_TRUE(std::isfinite(x)) << rate << " " << type << " " << steep << " " << modulation;
                        ASSERT_LT(std::fabs(x), 60.0f) << rate << " " << type << " " << steep << " " << modulation;
                    }
                }
            }
        }
    }
}

TEST(VoiceFilterLimits, AnInputThatIsNotANumberSpoilsOneBlockOnly)
{
    FilterHarness h;
    h.Start(0, Setting{kLowPass, 2000.0f, 5.0f, true});
    const std::vector<float> out = h.Render(0, [](int64_t n) {
        return n == 100 ? std::nanf("") : 0.1f * std::sin(0.05f * static_cast<float>(n));
    }, 20);
    for (size_t k = 3 * kBlock; k < out.size(); ++k)
        ASSERT_TRUE(std::isfinite(out[k])) << k;
    EXPECT_GT(Rms(out, 10 * kBlock, out.size()), 0.01);
}

// ---------------------------------------------------------------------------------------------
// Voices

// The voices run four side by side; each must sound exactly as it does alone. Inputs as quiet as
// the filter's own noise terms let every noise sample show in the bits: each voice of a filter
// takes the same noise block.
TEST(VoiceFilterVoices, VoicesRenderedTogetherSoundAsEachAlone)
{
    for (const float level : {0.3f, 1e-29f})
    for (const int32_t count : {1, 5, 13, 32}) {
        std::vector<int32_t> voices;
        std::vector<Signal> signals;
        std::vector<Setting> settings;
        for (int32_t k = 0; k < count; ++k) {
            voices.push_back((k * 7 + 3) % 32);
            signals.push_back(Noise(100 + static_cast<uint32_t>(k), level));
            settings.push_back(Setting{k % 3 == 0 ? kHighPass : kLowPass, 150.0f * static_cast<float>(k + 1),
                                       static_cast<float>(k % 11), k % 2 == 1});
        }
        FilterHarness together;
        for (int32_t k = 0; k < count; ++k)
            together.Start(voices[k], settings[k]);
        const std::vector<std::vector<float>> outputs = together.Render(voices, signals, 60);
        for (int32_t k = 0; k < count; ++k) {
            FilterHarness alone;
            alone.Start(voices[k], settings[k]);
            EXPECT_EQ(alone.Render(voices[k], Noise(100 + static_cast<uint32_t>(k), level), 60), outputs[k])
                << count << " voices, voice " << voices[k] << ", level " << level;
        }
    }
}

TEST(VoiceFilterVoices, ASoundingVoiceGlidesToANewCutoffAndAStartingVoiceJumps)
{
    FilterHarness h;
    h.Start(0, Setting{kLowPass, 200.0f, 0.0f, false});
    const Signal tone = Sine(2000.0, 44100.0, 0.01f);
    h.Render(0, tone, 50);
    h.Set(0, Setting{kLowPass, 3200.0f, 0.0f, false});
    const std::vector<float> out = h.Render(0, tone, 150);
    const auto blockDb = [&](int32_t block) {
        return 20.0 * std::log10(Rms(out, static_cast<size_t>(block) * kBlock,
                                     static_cast<size_t>(block + 1) * kBlock) * std::sqrt(2.0) / 0.01);
    };
    EXPECT_LT(blockDb(1), -20.0);            // 0.05 of the way per block
    EXPECT_GT(blockDb(20), blockDb(5) + 6.0);
    EXPECT_NEAR(blockDb(149), GainDb(Setting{kLowPass, 3200.0f, 0.0f, false}, 2000.0), 0.5);

    // Freed and started again, the voice takes its cutoff at once.
    h.State(0, kFree);
    h.Render(0, tone, 1);
    h.Set(0, Setting{kLowPass, 200.0f, 0.0f, false});
    h.State(0, kSounding);
    const std::vector<float> restarted = h.Render(0, tone, 4);
    EXPECT_LT(20.0 * std::log10(Rms(restarted, 3 * kBlock, 4 * kBlock) * std::sqrt(2.0) / 0.01), -30.0);
}

TEST(VoiceFilterVoices, FreeingAVoiceZeroesItsOutputAtOnce)
{
    FilterHarness h;
    SignalPort* out = h.Start(4, Setting{kHighPass, 500.0f, 1.0f, false});
    h.Render(4, Noise(1, 0.5f), 5);
    ASSERT_GT(std::fabs(out->mData[kBlock - 1]), 0.0f);
    h.State(4, kFree);
    for (int32_t i = -kHistory; i < kBlock; ++i)
        EXPECT_EQ(out->mData[i], 0.0f) << i;
    EXPECT_EQ(h.filter->GetVoiceState(4), kFree);
    // A free voice is not computed.
    h.Render(4, Noise(2, 0.5f), 3);
    for (int32_t i = 0; i < kBlock; ++i)
        EXPECT_EQ(out->mData[i], 0.0f) << i;
}

TEST(VoiceFilterVoices, AVoiceWithoutAudioInputKeepsItsLastBlock)
{
    FilterHarness h;
    SignalPort* out = h.Start(2, Setting{});
    h.Render(2, Noise(4, 0.5f), 3);
    const std::vector<float> last(out->mData - kHistory, out->mData + kBlock);
    h.filter->Disconnect(VoiceFilter::kAudioInput, 2, -1);
    h.Render(2, Noise(5, 0.5f), 3);
    EXPECT_EQ(std::vector<float>(out->mData - kHistory, out->mData + kBlock), last);
}

TEST(VoiceFilterVoices, EachBlockKeepsTheEndOfThePreviousOneInFront)
{
    FilterHarness h;
    SignalPort* out = h.Start(0, Setting{});
    const std::vector<float> rendered = h.Render(0, Noise(6, 0.5f), 3);
    for (int32_t i = 1; i <= kHistory; ++i)
        EXPECT_EQ(out->mData[-i], rendered[2 * kBlock - static_cast<size_t>(i)]) << i;
}

TEST(VoiceFilterVoices, AfterTheLastReleaseTheNextBlockClearsEveryBufferOnce)
{
    FilterHarness h;
    SignalPort* out = h.Start(0, Setting{});
    h.Render(0, Noise(8, 0.5f), 3);
    h.filter->ReleaseOutput();
    h.filter->ProcessBlock();
    for (int32_t i = -kHistory; i < kBlock; ++i)
        ASSERT_EQ(out->mData[i], 0.0f) << i;
    // Inactive, the module computes nothing.
    h.audio[0].Fill(1.0f);
    h.filter->ProcessBlock();
    EXPECT_EQ(out->mData[kBlock - 1], 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Inputs

TEST(VoiceFilterInputs, GroupsTakeSixRoutesAndRefuseASeventh)
{
    FilterHarness h;
    Source port;
    for (const int32_t group : {VoiceFilter::kCutoffGroup, VoiceFilter::kResonanceGroup}) {
        for (int32_t route = 0; route < 6; ++route)
            EXPECT_EQ(h.filter->Connect(group, &port.port, 3, route), 0);
        EXPECT_EQ(h.filter->Connect(group, &port.port, 3, 6), 1);
        h.filter->Disconnect(group, 3, 2);
        EXPECT_EQ(h.filter->Connect(group, &port.port, 3, 6), 0);
    }
    EXPECT_EQ(h.filter->Connect(VoiceFilter::kEnvelopeInput, &port.port, 3, 12), 0);
    EXPECT_EQ(h.filter->Connect(VoiceFilter::kEnvelopeInput, &port.port, 3, 13), 0);   // replaces
    EXPECT_EQ(h.filter->Connect(VoiceFilter::kAudioInput, &port.port, 3, 0), 1);
    EXPECT_EQ(h.filter->Connect(15, &port.port, 3, 0), 1);
}

TEST(VoiceFilterInputs, DisconnectingARouteRemovesItsShareOfTheModulation)
{
    const Signal input = Noise(12, 0.05f);
    FilterHarness reference;
    reference.Start(0, Setting{kLowPass, 1000.0f, 0.0f, false});
    const std::vector<float> expected = reference.Render(0, input, 100);

    FilterHarness h;
    Source a;
    Source b;
    a.Fill(0.5f);
    b.Fill(-0.5f);
    h.Start(0, Setting{kLowPass, 1000.0f, 0.0f, false});
    h.filter->Connect(VoiceFilter::kCutoffGroup, &a.port, 0, 20);
    h.filter->Connect(VoiceFilter::kCutoffGroup, &a.port, 0, 21);
    h.filter->Connect(VoiceFilter::kCutoffGroup, &b.port, 0, 22);
    h.filter->Connect(VoiceFilter::kCutoffGroup, &b.port, 0, 22);
    h.filter->Disconnect(VoiceFilter::kCutoffGroup, 0, 21);
    h.filter->Disconnect(VoiceFilter::kCutoffGroup, 0, 22);   // both slots of route 22 go
    Source envelope;
    envelope.Fill(-0.5f);
    h.filter->Connect(VoiceFilter::kEnvelopeInput, &envelope.port, 0, 12);
    EXPECT_LT(MaxDifference(h.Render(0, Noise(12, 0.05f), 100), expected), 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Inside the engine: card 0's line I plays its velocity signal (a constant block) through one
// of its filters into amplifier 1, with the filter's envelope and brilliance inputs removed so
// that the cutoff is the card's setting.

/** Plays key 60 on card 0 for `blocks` blocks with velocity -> filter -> amplifier 1, the
    filter reached through its audio input destination `input` and its output source `output`;
    `cutoffCode` (kHighFilter1 or kLowFilter1) sets line I's high or low cutoff. Returns the left
    channel. */
std::vector<float> PlayThroughFilter(int32_t input, int32_t output, int32_t envelopeInput,
                                     int32_t directInput, EngineCode cutoffCode, float cutoff, int32_t blocks)
{
    using namespace EngineTest;
    auto engine = StartEngine();
    SetZone(*engine, 0, 16, 0, 127, 3);
    AssignCard(*engine, 0, 0);
    Send(*engine, EngineCode::kCardRingSend, [](EngineCommand& r) { r.card = 0; r.type = 0; });   // no ring send
    Send(*engine, EngineCode::kCardEffectSend, [](EngineCommand& r) { r.card = 0; r.type = 0; });   // no effect send
    engine->DisconnectRoute(RouteTo::kAmp1Envelope, RouteFrom::kEnvelope1, 0);   // amplifier 1 without its envelope
    engine->DisconnectRoute(RouteTo::kAmp1Signal, RouteFrom::kOsc1Main, 0);
    engine->DisconnectRoute(envelopeInput, RouteFrom::kEnvelope0, 0);
    engine->DisconnectRoute(directInput, RouteFrom::kBrillianceScale, 0);
    EXPECT_EQ(engine->ConnectRoute(RouteFrom::kVelocity, input, 0), 0);
    EXPECT_EQ(engine->ConnectRoute(output, RouteTo::kAmp1Signal, 0), 0);
    Send(*engine, cutoffCode, [&](EngineCommand& r) { r.card = 0; r.cutoff = cutoff; });
    for (int32_t i = 0; i < 800; ++i)     // the bus filters settle
        Pull(*engine);
    NoteOn(*engine, 60, 127);
    std::vector<float> left;
    for (int32_t b = 0; b < blocks; ++b) {
        const Block block = Pull(*engine);
        left.insert(left.end(), block.left.begin(), block.left.end());
    }
    return left;
}

TEST(FilterInEngine, TheLowFilterOfLineIPassesAConstantAtTheSpeedOfItsCutoff)
{
    // Filter 3 is line I's low filter.
    const auto play = [](float cutoff) {
        return PlayThroughFilter(RouteTo::kFilter3Audio, RouteFrom::kFilter3, RouteTo::kFilter3Envelope,
                                 RouteTo::kFilter3DirectCutoff, EngineCode::kLowFilter1, cutoff, 40);
    };
    const std::vector<float> slow = play(110.0f);
    const std::vector<float> fast = play(12600.0f);
    const float level = fast.back();
    ASSERT_GT(level, 0.1f);
    EXPECT_NEAR(slow.back(), level, 0.02f * level);   // both pass the constant
    const auto halfway = [level](const std::vector<float>& out) {
        return std::find_if(out.begin(), out.end(), [level](float x) { return x >= 0.5f * level; }) - out.begin();
    };
    // Two poles at 110 Hz take about 1.7 x 1.45 ms to reach half of a step; at 12600 Hz a few
    // samples (the coefficient of a voice's very first block ramps up from 0 over that block).
    EXPECT_LT(halfway(fast), kBlock);
    EXPECT_GT(halfway(slow), 80);
    EXPECT_LT(halfway(slow), 160);
}

TEST(FilterInEngine, TheHighFilterOfLineIRemovesAConstant)
{
    const std::vector<float> out = PlayThroughFilter(RouteTo::kFilter1Audio, RouteFrom::kFilter1,
                                                     RouteTo::kFilter1Envelope, RouteTo::kFilter1DirectCutoff,
                                                     EngineCode::kHighFilter1, 500.0f, 100);
    ASSERT_GT(out[0], 0.1f);
    EXPECT_LT(std::fabs(out.back()), 1e-3f * out[0]);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reference

/** One voice's ladder written plainly from the filter's description, one stage after another:
    a stage is a one-zero pre-emphasis v = 0.7692308 a + 0.23076923 p of its input a and previous
    input p, then the one-pole y += (v - y) g; the fourth stage comes back through
    F = 1.33 tanh(0.75 y4), read from the 50-entry table tanh(j / 10); the stage-1 input is
    u = in - 0.52 k F. The lanes regroup the same arithmetic (the fourth stage in closed form), so
    the two agree to rounding, not to the bit. The noise of about 1e-30 is left out. */
class ReferenceLadder
{
public:
    ReferenceLadder(const Setting& setting, float rate)
    {
        const float fc = std::min(std::max(setting.cutoff, 110.0f), 12600.0f);
        float q = std::min(std::max(setting.resonance + 0.707f, 0.707f), 50.0f);
        if (setting.steep)
            q *= 2.8f;
        mLowPass = setting.type == kLowPass;
        mSteep = setting.steep;
        mFeedbackGain = (q / 5.8f + (mLowPass ? 0.0f : 1.0f)) * 0.52f;
        const float w = fc * 6.2831855f / rate;
        mTarget = 0.9892f * w - 0.4342f * w * w + 0.1381f * w * w * w - 0.0202f * w * w * w * w;
        for (int32_t j = 0; j < 50; ++j)
            mTanh[j] = static_cast<float>(std::tanh(j / 10.0));
    }

    /** One block: the one-pole coefficient runs linearly from the last block's to this one's. */
    void Block(const float* in, float* out)
    {
        float g = mCoefficient;
        const float step = (mTarget - mCoefficient) / static_cast<float>(kBlock);
        for (int32_t i = 0; i < kBlock; ++i) {
            const float u = in[i] - mFeedback * mFeedbackGain;
            float a = u;
            float p = mPreviousInput;
            for (int32_t s = 0; s < 4; ++s) {
                const float v = 0.7692308f * a + 0.23076923f * p;
                mPole[s] = ((mPole[s] + (v - mPole[s]) * g) + 1e-25f) - 1e-25f;
                p = mPreviousOutput[s];
                mPreviousOutput[s] = mPole[s];
                a = mPole[s];
            }
            mPreviousInput = u;
            const float position = std::min(std::fabs(7.5f * mPole[3]), 48.99999f);
            const int32_t j = static_cast<int32_t>(position);
            const float f = position - static_cast<float>(j);
            mFeedback = std::copysign(1.33f * ((1.0f - f) * mTanh[j] + f * mTanh[j + 1]), mPole[3]);
            const float tap = mSteep ? mPole[3] : mPole[1];
            out[i] = mLowPass ? tap : u - tap;
            g += step;
        }
        mCoefficient = mTarget;
    }

private:
    bool mLowPass = true;
    bool mSteep = false;
    float mFeedbackGain = 0.0f;
    float mTarget = 0.0f;          ///< this setting's one-pole coefficient
    float mCoefficient = 0.0f;     ///< the last block's (0 after set-up)
    float mPreviousInput = 0.0f;
    float mPreviousOutput[4] = {}; ///< stage outputs of the last sample (the next stages' p)
    float mPole[4] = {};
    float mFeedback = 0.0f;
    float mTanh[50] = {};
};

/** Sets a voice of `filter`, starts it and returns its output. */
SignalPort* StartVoice(VoiceFilter& filter, int32_t voice, const Setting& setting)
{
    FilterCommand command;
    command.voice = voice;
    command.cutoff = setting.cutoff;
    command.resonance = setting.resonance;
    command.typeOrSlope = setting.type;
    filter.Command(command, 3);
    command.typeOrSlope = setting.steep ? 1 : 0;
    filter.Command(command, 9);
    command.state = kSounding;
    filter.Command(command, 4);
    return filter.AcquireOutput(voice);
}

/** Setting of the k-th voice of a reference case: both types, both slopes, cutoffs over the
    range, resonances up to a strong peak. */
Setting ReferenceSetting(int32_t k, int32_t type)
{
    return Setting{type, 120.0f * static_cast<float>(1 + (k * 37) % 90), static_cast<float>((k * 5) % 12),
                   k % 2 == 1};
}

struct ReferenceCase
{
    int32_t voices;
    bool chained;   ///< a high-pass instance feeding a low-pass instance, voice by voice
};

void PrintTo(const ReferenceCase& c, std::ostream* os)
{
    *os << c.voices << " voices" << (c.chained ? ", high into low" : "");
}

class VoiceFilterReference : public testing::TestWithParam<ReferenceCase>
{
};

// ProcessBlocks against the plain ladder, voice by voice, over 40 blocks of noise: alone, in
// partly filled groups of four, in all 32 lanes, and with the low filter's lanes running behind
// the high filter's lanes that feed them.
TEST_P(VoiceFilterReference, ProcessBlocksFollowsThePlainLadder)
{
    const ReferenceCase c = GetParam();
    constexpr float kRate = 44100.0f;
    constexpr int32_t kBlocks = 40;
    const int32_t instances = c.chained ? 2 : 1;
    std::vector<VoiceFilter> filters(2);
    std::vector<Source> audio(VoiceFilter::kVoiceCount);
    std::vector<SignalPort*> outputs[2];
    std::vector<ReferenceLadder> references[2];
    std::vector<int32_t> voices;
    for (int32_t k = 0; k < c.voices; ++k)
        voices.push_back((k * 13 + 5) % VoiceFilter::kVoiceCount);

    for (int32_t f = 0; f < instances; ++f) {
        FilterCommand record;
        record.geometry = {32, kBlock, kHistory};
        ASSERT_EQ(filters[f].SetUp(record, VoiceFilter::kSetUpCode, 44100), 0);
        filters[f].SetSampleRate(kRate);
        for (int32_t k = 0; k < c.voices; ++k) {
            const int32_t v = voices[k];
            const Setting setting = ReferenceSetting(k + 7 * f, c.chained ? (f == 0 ? kHighPass : kLowPass)
                                                                          : (k % 3 == 0 ? kHighPass : kLowPass));
            references[f].emplace_back(setting, kRate);
            outputs[f].push_back(StartVoice(filters[f], v, setting));
            filters[f].ConnectAudio(f == 0 ? &audio[v].port : outputs[0][k], v);
        }
    }

    std::vector<Signal> signals;
    for (int32_t k = 0; k < c.voices; ++k)
        signals.push_back(Noise(700 + static_cast<uint32_t>(k), 0.4f));
    for (int32_t b = 0; b < kBlocks; ++b) {
        std::vector<std::vector<float>> in(c.voices, std::vector<float>(kBlock));
        for (int32_t k = 0; k < c.voices; ++k) {
            for (int32_t i = 0; i < kBlock; ++i)
                in[k][i] = audio[voices[k]].Data()[i] = signals[k](0);
        }
        VoiceFilter::ProcessBlocks(filters.data(), instances);
        for (int32_t k = 0; k < c.voices; ++k) {
            std::vector<float> expected(kBlock);
            references[0][k].Block(in[k].data(), expected.data());
            if (c.chained) {
                const std::vector<float> high = expected;
                references[1][k].Block(high.data(), expected.data());
            }
            const float* got = outputs[instances - 1][k]->mData;
            for (int32_t i = 0; i < kBlock; ++i)
                ASSERT_NEAR(got[i], expected[i], 2e-5) << "voice " << voices[k] << ", block " << b << ", sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, VoiceFilterReference,
                         testing::Values(ReferenceCase{1, false}, ReferenceCase{5, false}, ReferenceCase{32, false},
                                         ReferenceCase{5, true}, ReferenceCase{32, true}),
                         [](const testing::TestParamInfo<ReferenceCase>& info) {
                             return std::to_string(info.param.voices) + "Voices" + (info.param.chained ? "HighIntoLow" : "");
                         });

namespace {

/** Every output sample's bits of `voices` voices (and, chained, of a low filter behind each
    voice's high filter) over 30 blocks of loud noise; the voices start over the first blocks. */
std::vector<uint32_t> RenderBits(int32_t voices, bool chained)
{
    constexpr int32_t kBlocks = 30;
    const int32_t instances = chained ? 2 : 1;
    std::vector<VoiceFilter> filters(2);
    std::vector<Source> audio(VoiceFilter::kVoiceCount);
    std::vector<SignalPort*> outputs[2];
    for (int32_t f = 0; f < instances; ++f) {
        FilterCommand record;
        record.geometry = {32, kBlock, kHistory};
        filters[f].SetUp(record, VoiceFilter::kSetUpCode, 44100);
    }
    std::vector<Signal> signals;
    for (int32_t k = 0; k < voices; ++k)
        signals.push_back(Noise(300 + static_cast<uint32_t>(k), 2.0f));
    std::vector<uint32_t> bits;
    for (int32_t b = 0; b < kBlocks; ++b) {
        for (int32_t k = 0; k < voices; ++k) {
            if (k % 4 != b)
                continue;
            const int32_t v = (k * 13 + 5) % VoiceFilter::kVoiceCount;
            for (int32_t f = 0; f < instances; ++f) {
                const Setting setting = ReferenceSetting(3 * k + f, chained ? (f == 0 ? kHighPass : kLowPass)
                                                                            : (k % 3 == 0 ? kHighPass : kLowPass));
                outputs[f].push_back(StartVoice(filters[f], v, setting));
                filters[f].ConnectAudio(f == 0 ? &audio[v].port : outputs[0].back(), v);
            }
        }
        for (int32_t k = 0; k < voices; ++k) {
            for (int32_t i = 0; i < kBlock; ++i)
                audio[(k * 13 + 5) % VoiceFilter::kVoiceCount].Data()[i] = signals[k](0);
        }
        VoiceFilter::ProcessBlocks(filters.data(), instances);
        for (int32_t f = 0; f < instances; ++f) {
            for (const SignalPort* port : outputs[f]) {
                for (int32_t i = 0; i < kBlock; ++i) {
                    uint32_t sample = 0;
                    std::memcpy(&sample, &port->mData[i], sizeof sample);
                    bits.push_back(sample);
                }
            }
        }
    }
    return bits;
}

/** The low filter's output of each listed voice k behind its high filter (settings and noise by
    k), over 20 blocks; the voices run together, each pair of filters lanes of the same run. */
std::vector<std::vector<float>> RenderChained(const std::vector<int32_t>& ks)
{
    constexpr int32_t kBlocks = 20;
    std::vector<VoiceFilter> filters(2);
    std::vector<Source> audio(VoiceFilter::kVoiceCount);
    std::vector<SignalPort*> outputs[2];
    std::vector<Signal> signals;
    for (int32_t f = 0; f < 2; ++f) {
        FilterCommand record;
        record.geometry = {32, kBlock, kHistory};
        filters[f].SetUp(record, VoiceFilter::kSetUpCode, 44100);
        for (size_t j = 0; j < ks.size(); ++j) {
            const int32_t k = ks[j];
            const int32_t v = (k * 11 + 2) % VoiceFilter::kVoiceCount;
            const Setting setting = ReferenceSetting(5 * k + f, f == 0 ? kHighPass : kLowPass);
            outputs[f].push_back(StartVoice(filters[f], v, setting));
            filters[f].ConnectAudio(f == 0 ? &audio[v].port : outputs[0][j], v);
        }
    }
    for (const int32_t k : ks)
        signals.push_back(Noise(900 + static_cast<uint32_t>(k), 1.5f));
    std::vector<std::vector<float>> rendered(ks.size());
    for (int32_t b = 0; b < kBlocks; ++b) {
        for (size_t j = 0; j < ks.size(); ++j) {
            for (int32_t i = 0; i < kBlock; ++i)
                audio[(ks[j] * 11 + 2) % VoiceFilter::kVoiceCount].Data()[i] = signals[j](0);
        }
        VoiceFilter::ProcessBlocks(filters.data(), 2);
        for (size_t j = 0; j < ks.size(); ++j)
            rendered[j].insert(rendered[j].end(), outputs[1][j]->mData, outputs[1][j]->mData + kBlock);
    }
    return rendered;
}

} // namespace

// A low filter behind a high filter, in a run of several groups (its lanes a sample behind the
// lanes that feed them), renders the bits it renders as the only pair of its run.
TEST(VoiceFilterVoices, ChainedVoicesRenderedTogetherSoundAsEachAlone)
{
    for (const int32_t count : {3, 7, 16}) {
        std::vector<int32_t> ks(static_cast<size_t>(count));
        std::iota(ks.begin(), ks.end(), 0);
        const std::vector<std::vector<float>> together = RenderChained(ks);
        for (const int32_t k : ks)
            EXPECT_EQ(RenderChained({k})[0], together[static_cast<size_t>(k)]) << count << " voices, voice " << k;
    }
}

// The eight- and sixteen-lane forms (where the processor has them) render every lane with the
// same bits as the four-lane form: one group, counts of groups of four that fill no wide group,
// and high filters feeding low filters in the same run.
TEST(VoiceFilterLanes, WideFormsRenderTheBitsOfFourLanes)
{
    using Velmora::Processor::FloatLanes;
    const LaneFormScope laneForm;
    if (FloatLanes::UseLanes(8) != 8)
        GTEST_SKIP() << "no eight-lane form on this processor or build";
    const ReferenceCase cases[] = {{3, false}, {9, false}, {20, false}, {28, false}, {32, false}, {10, true}, {16, true}};
    for (const int32_t width : {8, 16}) {
        if (FloatLanes::UseLanes(width) != width)
            continue;   // no sixteen-lane form here
        for (const ReferenceCase& c : cases) {
            FloatLanes::UseLanes(width);
            const std::vector<uint32_t> wide = RenderBits(c.voices, c.chained);
            FloatLanes::UseLanes(4);
            const std::vector<uint32_t> four = RenderBits(c.voices, c.chained);
            ASSERT_EQ(wide.size(), four.size());
            EXPECT_TRUE(wide == four) << width << " lanes, " << testing::PrintToString(c);
        }
    }
}
