// The voice oscillator measured from its rendered output: pitch and its modulation inputs,
// band-limiting, pulse width, the triangle, hard sync, the noise colour and the levels of every
// waveform; and, through the whole engine, the pitch and sync the engine feeds it.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../EngineTestSupport.h"
#include "../SpectrumTestSupport.h"
#include "processor/engine/voice/KeyPitchTable.h"
#include "processor/engine/core/LookupTables.h"
#include "processor/engine/voice/VoiceOscillator.h"

using Velmora::Processor::KeyPitchTable;
using Velmora::Processor::LookupTables;
using Velmora::Processor::OscillatorCommand;
using Velmora::Processor::SignalPort;
using Velmora::Processor::VoiceOscillator;

namespace {

constexpr int32_t kBlock = VoiceOscillator::kBlockLength;

const LookupTables& Tables()
{
    static LookupTables tables;
    if (!tables.IsBuilt())
        tables.Build();
    return tables;
}

/** A control signal held at one value, as the engine's control sources provide it. */
struct ControlPort
{
    explicit ControlPort(float value)
    {
        port.mKind = SignalPort::kKindControl;
        port.mData = buffer.data() + 9;
        port.mHistoryLength = 9;
        port.mBlockLength = kBlock;
        std::fill(buffer.begin(), buffer.end(), value);
    }
    std::vector<float> buffer = std::vector<float>(9 + kBlock);
    SignalPort port;
};

/** One oscillator set up as the engine sets it up, its voice 0 sounding on the main output. */
struct Line
{
    Line(float rate, int32_t instance) : osc(std::make_unique<VoiceOscillator>())
    {
        command.sineTable = Tables().GetSine();
        command.sineTableSize = LookupTables::kSineSize;
        command.semitoneTable = Tables().GetSemitoneRatios();
        command.semitoneTableSize = LookupTables::kSemitoneSize;
        EXPECT_EQ(osc->SetUp(command, 44100, instance), 0);
        osc->SetSampleRate(rate);
        main = osc->AcquireOutput(VoiceOscillator::kOutputMain, 0);
    }

    /** Saw, pulse and triangle switches (command 10). */
    void Waves(int32_t saw, int32_t pulse, int32_t triangle)
    {
        command.sawOn = saw;
        command.pulseOn = pulse;
        command.triangleOn = triangle;
        osc->Command(command, 10);
    }

    void Noise(float level)
    {
        command.noiseLevel = level;
        osc->Command(command, 12);
    }

    /** The engine's per-block voice update (command 3). */
    void Play(float frequency, float width = 0.5f, int32_t syncMode = 0)
    {
        command.state = Velmora::Processor::kVoiceSounding;
        command.frequency = frequency;
        command.width = width;
        command.syncMode = syncMode;
        osc->Command(command, 3);
    }

    void Free()
    {
        command.state = Velmora::Processor::kVoiceFree;
        osc->Command(command, 3);
    }

    std::unique_ptr<VoiceOscillator> osc;
    OscillatorCommand command;
    SignalPort* main = nullptr;
};

/** Renders `samples` of voice 0 at a fixed frequency and width after `skip` blocks. */
std::vector<float> Render(Line& line, size_t samples, float frequency, float width = 0.5f,
                          int32_t skip = 20, const SignalPort* output = nullptr)
{
    const SignalPort* port = output != nullptr ? output : line.main;
    std::vector<float> out;
    for (int32_t b = 0; out.size() < samples; ++b) {
        line.Play(frequency, width);
        line.osc->ProcessBlock();
        if (b >= skip)
            out.insert(out.end(), port->mData, port->mData + kBlock);
    }
    out.resize(samples);
    return out;
}

/** Renders the synced line I (voice 0) against its master, line II, both run in the engine's
    order; mode 0 leaves them free. */
std::vector<float> RenderSynced(Line& slave, Line& master, size_t samples, float slaveHz, float masterHz,
                                int32_t mode)
{
    std::vector<float> out;
    for (int32_t b = 0; out.size() < samples; ++b) {
        slave.Play(slaveHz, 0.5f, mode);
        master.Play(masterHz);
        slave.osc->ProcessBlock();
        master.osc->ProcessBlock();
        if (b >= 20)
            out.insert(out.end(), slave.main->mData, slave.main->mData + kBlock);
    }
    out.resize(samples);
    return out;
}

double Cents(double measured, double expected)
{
    return 1200.0 * std::log2(measured / expected);
}

/** The period of a signal in samples by its self-similarity (the first clear minimum of the
    cumulative-mean normalised difference function), refined by a parabola. */
double Period(const std::vector<float>& x, int32_t maxLag)
{
    const size_t window = x.size() - static_cast<size_t>(maxLag) - 1;
    std::vector<double> d(static_cast<size_t>(maxLag) + 2, 0.0);
    for (int32_t lag = 1; lag <= maxLag + 1; ++lag) {
        double sum = 0.0;
        for (size_t n = 0; n < window; ++n) {
            const double e = x[n] - x[n + static_cast<size_t>(lag)];
            sum += e * e;
        }
        d[static_cast<size_t>(lag)] = sum;
    }
    std::vector<double> normalised(d.size(), 1.0);
    double running = 0.0;
    for (size_t lag = 1; lag < d.size(); ++lag) {
        running += d[lag];
        normalised[lag] = running > 0.0 ? d[lag] * static_cast<double>(lag) / running : 1.0;
    }
    size_t lag = 2;
    while (lag + 1 < normalised.size() && normalised[lag] > 0.1)
        ++lag;
    while (lag + 1 < normalised.size() && normalised[lag + 1] < normalised[lag])
        ++lag;
    if (lag + 1 >= normalised.size())
        return 0.0;
    const double a = normalised[lag - 1], b = normalised[lag], c = normalised[lag + 1];
    const double denominator = a - 2.0 * b + c;
    return static_cast<double>(lag) + (denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0);
}

double Mean(const std::vector<float>& x)
{
    return std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
}

double Rms(const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

double Peak(const std::vector<float>& x)
{
    double peak = 0.0;
    for (float v : x)
        peak = std::max(peak, std::fabs(static_cast<double>(v)));
    return peak;
}

} // namespace

// ============================================================================================
// Pitch

struct KeyCase
{
    float rate;
    int32_t key;
};

class OscillatorKeyPitch : public ::testing::TestWithParam<KeyCase> {};

TEST_P(OscillatorKeyPitch, TheSawPlaysTheKeysFrequency)
{
    const KeyCase c = GetParam();
    Line line(c.rate, 1);
    line.Waves(1, 0, 0);
    const float expected = KeyPitchTable::Get(c.key);
    const auto spectrum = SpectrumTest::PowerSpectrum(Render(line, 32768, expected), c.rate);
    const double measured = spectrum.PeakFrequency(0.7 * expected, 1.3 * expected);
    EXPECT_NEAR(Cents(measured, expected), 0.0, 2.0) << measured << " Hz for " << expected;
}

INSTANTIATE_TEST_SUITE_P(Keys, OscillatorKeyPitch,
                         ::testing::Values(KeyCase{44100.0f, 45}, KeyCase{44100.0f, 69},
                                           KeyCase{44100.0f, 93}, KeyCase{44100.0f, 108},
                                           KeyCase{48000.0f, 69}, KeyCase{48000.0f, 100},
                                           KeyCase{96000.0f, 57}, KeyCase{96000.0f, 112}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return "Key" + std::to_string(info.param.key) + "At" +
                                    std::to_string(static_cast<int32_t>(info.param.rate));
                         });

struct ModulationCase
{
    const char* name;
    float base;          ///< Hz sent by the engine
    float pitchGroup;    ///< x 24 semitones
    float wheel;         ///< the range input
    float range;         ///< command 13, semitones (no range input when NaN)
    float lfo;           ///< the pitch LFO input (LFO depth 1/12: one semitone per unit)
    float depth;         ///< the depth input (1/12 per unit)
    float expected;      ///< Hz
};

class OscillatorPitchInputs : public ::testing::TestWithParam<ModulationCase> {};

TEST_P(OscillatorPitchInputs, MoveThePitch)
{
    const ModulationCase c = GetParam();
    Line line(44100.0f, 1);
    line.Waves(1, 0, 0);
    ControlPort group(c.pitchGroup), wheel(c.wheel), lfo(c.lfo), depth(c.depth);
    ASSERT_EQ(line.osc->Connect(VoiceOscillator::kInputPitch, &group.port, 0, 26), 0);
    if (!std::isnan(c.range)) {
        line.osc->Connect(VoiceOscillator::kInputRange, &wheel.port, 0, 26);
        line.command.pitchRange = c.range;
        line.osc->Command(line.command, 13);
    }
    line.osc->Connect(VoiceOscillator::kInputPitchLfo, &lfo.port, 0, 31);
    line.osc->Connect(VoiceOscillator::kInputDepth, &depth.port, 0, 25);
    line.command.lfoPitchDepth = 1.0f / 12.0f;
    line.command.depthPerUnit = 1.0f / 12.0f;
    line.osc->Command(line.command, 8);

    const auto spectrum = SpectrumTest::PowerSpectrum(Render(line, 32768, c.base), 44100.0);
    const double measured = spectrum.PeakFrequency(0.8 * c.expected, std::min(1.2 * c.expected, 22000.0));
    EXPECT_NEAR(Cents(measured, c.expected), 0.0, 2.0) << measured << " Hz";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, OscillatorPitchInputs,
    ::testing::Values(
        ModulationCase{"Unmodulated", 440.0f, 0.0f, 0.0f, 24.0f, 0.0f, 0.0f, 440.0f},
        ModulationCase{"PitchGroupOctave", 440.0f, 0.5f, 0.0f, 24.0f, 0.0f, 0.0f, 880.0f},
        ModulationCase{"WheelTimesRange", 440.0f, 0.0f, 1.0f, 2.0f, 0.0f, 0.0f, 493.8833f},
        ModulationCase{"RangeOffIgnoresTheWheel", 440.0f, 0.0f, 1.0f, -1.0f, 0.0f, 0.0f, 440.0f},
        ModulationCase{"RangeZeroScalesLinearly", 440.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 660.0f},
        ModulationCase{"NoRangeInputKeepsThePitch", 440.0f, 0.0f, 0.0f, NAN, 0.0f, 0.0f, 440.0f},
        ModulationCase{"LfoTimesDepth", 440.0f, 0.0f, 0.0f, 24.0f, 2.0f, 1.0f, 554.3653f},
        ModulationCase{"LimitedTo20kHz", 30000.0f, 0.0f, 0.0f, 24.0f, 0.0f, 0.0f, 20000.0f}),
    [](const ::testing::TestParamInfo<ModulationCase>& info) { return std::string(info.param.name); });

TEST(OscillatorStart, TwoNotesOnAVoiceStartAtDifferentPhases)
{
    Line line(44100.0f, 1);
    line.Waves(1, 0, 0);
    const std::vector<float> first = Render(line, kBlock, 220.0f, 0.5f, 0);
    line.Free();
    line.osc->ProcessBlock();
    const std::vector<float> second = Render(line, kBlock, 220.0f, 0.5f, 0);
    EXPECT_GT(std::fabs(first[0] - second[0]), 1e-3f);
}

// A voice that stops, by going free or by losing its outputs, is left out of the blocks that
// follow. It must have reset once on the way: its output rests silent, history included, and
// its next note starts as afresh as after the whole module has slept, however long it rested.
struct RestCase
{
    const char* name;
    bool free;           ///< the voice goes free
    bool release;        ///< its main output is released
    bool sleep;          ///< with it the other voice's, so that the module sleeps
    int32_t restBlocks;
};

class OscillatorRest : public ::testing::TestWithParam<RestCase> {};

struct Rested
{
    std::vector<float> rest;   ///< every rest block's main buffer, history and block
    std::vector<float> next;   ///< the first blocks of the next note
};

Rested PlayRestPlay(const RestCase& c)
{
    Line line(44100.0f, 1);
    line.Waves(1, 1, 0);
    line.osc->AcquireOutput(VoiceOscillator::kOutputMain, 1);
    Render(line, 8 * kBlock, 220.0f, 0.3f, 0);
    if (c.release)
        line.osc->ReleaseOutput(VoiceOscillator::kOutputMain, 0);
    if (c.sleep)
        line.osc->ReleaseOutput(VoiceOscillator::kOutputMain, 1);
    Rested rested;
    const int32_t history = line.osc->GetHistoryLength();
    for (int32_t b = 0; b < c.restBlocks; ++b) {
        if (c.free)
            line.Free();
        else
            line.Play(220.0f, 0.3f);
        line.osc->ProcessBlock();
        rested.rest.insert(rested.rest.end(), line.main->mData - history, line.main->mData + kBlock);
    }
    if (c.sleep)
        line.osc->AcquireOutput(VoiceOscillator::kOutputMain, 1);
    if (c.release)
        line.osc->AcquireOutput(VoiceOscillator::kOutputMain, 0);
    rested.next = Render(line, 8 * kBlock, 220.0f, 0.3f, 0);
    return rested;
}

TEST_P(OscillatorRest, ResetsOnceAndStartsItsNextNoteAfresh)
{
    const Rested slept = PlayRestPlay({"Slept", false, true, true, 1});
    const Rested rested = PlayRestPlay(GetParam());
    for (float sample : rested.rest)
        ASSERT_EQ(sample, 0.0f);
    ASSERT_EQ(rested.next.size(), slept.next.size());
    for (size_t i = 0; i < rested.next.size(); ++i)
        ASSERT_EQ(rested.next[i], slept.next[i]) << "sample " << i;
    EXPECT_GT(Peak(rested.next), 0.3);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OscillatorRest,
    ::testing::Values(RestCase{"FreeShort", true, false, false, 1}, RestCase{"FreeLong", true, false, false, 9},
                      RestCase{"ReleasedShort", false, true, false, 1},
                      RestCase{"ReleasedLong", false, true, false, 9},
                      RestCase{"FreeAndReleased", true, true, false, 5}),
    [](const ::testing::TestParamInfo<RestCase>& info) { return std::string(info.param.name); });

// ============================================================================================
// Band-limiting

struct AliasCase
{
    const char* name;
    float rate;
    int32_t key;
    int32_t saw, pulse;
    float width;
    float syncedHz;   ///< 0: free; else the saw runs at this frequency, hard-synced to the key
};

class OscillatorAliasing : public ::testing::TestWithParam<AliasCase> {};

// A partial n x f0 above half the rate would fold back to |n x f0 - m x rate|; the power found
// there (away from the harmonics, whose skirts carry the frequency jitter) is the fold-back.
// A naive sawtooth at key 110 folds back at about -16 dB.
TEST_P(OscillatorAliasing, FoldBackStaysFarBelowTheHarmonics)
{
    const AliasCase c = GetParam();
    Line line(c.rate, 1);
    line.Waves(c.saw, c.pulse, 0);
    const float key = KeyPitchTable::Get(c.key);
    std::vector<float> out;
    if (c.syncedHz > 0.0f) {
        Line master(c.rate, 2);
        master.Waves(1, 0, 0);
        line.osc->Connect(VoiceOscillator::kInputSync, master.osc->AcquireOutput(VoiceOscillator::kOutputSync, 0), 0, 5);
        out = RenderSynced(line, master, 32768, c.syncedHz, key, 1);
    } else {
        out = Render(line, 32768, key, c.width);
    }
    const auto spectrum = SpectrumTest::PowerSpectrum(out, c.rate);
    const double f0 = spectrum.PeakFrequency(0.9 * key, 1.1 * key);
    const double lobe = 4.0 * spectrum.binWidth;   // the window's main lobe
    double harmonics = 0.0;
    for (double f = f0; f < 0.5 * c.rate; f += f0)
        harmonics += spectrum.BandPower(f - lobe, f + lobe);

    double strongest = 0.0, total = 0.0;
    int32_t measured = 0;
    for (int32_t n = 2; n < 200; ++n) {
        const double partial = n * f0;
        if (partial < 0.5 * c.rate)
            continue;
        const double folded = std::fabs(partial - std::round(partial / c.rate) * c.rate);
        const double harmonic = std::max(1.0, std::round(folded / f0)) * f0;
        if (folded > 20000.0 || folded < 100.0 || std::fabs(folded - harmonic) < 100.0)
            continue;
        const double power = spectrum.BandPower(folded - lobe, folded + lobe);
        strongest = std::max(strongest, power);
        total += power;
        ++measured;
    }
    ASSERT_GT(measured, 10);
    EXPECT_LT(10.0 * std::log10(strongest / harmonics), -70.0);
    EXPECT_LT(10.0 * std::log10(total / harmonics), -60.0);
}

INSTANTIATE_TEST_SUITE_P(
    HighNotes, OscillatorAliasing,
    ::testing::Values(AliasCase{"SawKey100", 44100.0f, 100, 1, 0, 0.5f, 0.0f},
                      AliasCase{"SawKey110", 44100.0f, 110, 1, 0, 0.5f, 0.0f},
                      AliasCase{"PulseKey110", 44100.0f, 110, 0, 1, 0.3f, 0.0f},
                      AliasCase{"SawKey110At48k", 48000.0f, 110, 1, 0, 0.5f, 0.0f},
                      AliasCase{"SawKey120At96k", 96000.0f, 120, 1, 0, 0.5f, 0.0f},
                      AliasCase{"SyncedSawKey88", 44100.0f, 88, 1, 0, 0.5f, 3000.0f}),
    [](const ::testing::TestParamInfo<AliasCase>& info) { return std::string(info.param.name); });

// ============================================================================================
// Pulse width and triangle

/** A width case (width sent, width expected) named after the width in hundredths. */
std::string WidthName(const ::testing::TestParamInfo<std::pair<float, float>>& info)
{
    return "Width" + std::to_string(static_cast<int32_t>(std::lround(info.param.first * 100.0f)));
}

class OscillatorPulseWidth : public ::testing::TestWithParam<std::pair<float, float>> {};

// The high part of the pulse (negative at the output) takes the width's share of the period;
// widths are limited to 0.02..0.98.
TEST_P(OscillatorPulseWidth, TheHighPartTakesTheWidthsShare)
{
    const auto [width, expected] = GetParam();
    Line line(44100.0f, 1);
    line.Waves(0, 1, 0);
    const std::vector<float> out = Render(line, 44100, 220.5f, width);
    const double share = static_cast<double>(std::count_if(out.begin(), out.end(), [](float v) { return v < 0.0f; })) /
                         static_cast<double>(out.size());
    EXPECT_NEAR(share, expected, 0.006);
    EXPECT_NEAR(Mean(out), 0.5 - expected, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Widths, OscillatorPulseWidth,
                         ::testing::Values(std::make_pair(0.1f, 0.1f), std::make_pair(0.25f, 0.25f),
                                           std::make_pair(0.5f, 0.5f), std::make_pair(0.8f, 0.8f),
                                           std::make_pair(0.01f, 0.02f)),
                         WidthName);

class OscillatorTriangle : public ::testing::TestWithParam<std::pair<float, float>> {};

// The triangle rises while its pulse is high: for the width's share of the period, which is
// limited to 0.2..0.8 while the triangle plays.
TEST_P(OscillatorTriangle, RisesForTheWidthsShareOfThePeriod)
{
    const auto [width, expected] = GetParam();
    Line line(44100.0f, 1);
    line.Waves(0, 0, 1);
    const std::vector<float> out = Render(line, 44100, 220.5f, width);
    size_t rising = 0;
    for (size_t n = 1; n < out.size(); ++n)
        rising += out[n] > out[n - 1] ? 1 : 0;
    EXPECT_NEAR(static_cast<double>(rising) / static_cast<double>(out.size() - 1), expected, 0.01);
    EXPECT_NEAR(Peak(out), 0.5, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Widths, OscillatorTriangle,
                         ::testing::Values(std::make_pair(0.5f, 0.5f), std::make_pair(0.3f, 0.3f),
                                           std::make_pair(0.05f, 0.2f), std::make_pair(0.95f, 0.8f)),
                         WidthName);

// ============================================================================================
// Hard sync

struct SyncCase
{
    const char* name;
    int32_t mode;
    float slave;         ///< Hz of the synced oscillator
    bool fromSyncPort;   ///< false: the master's main output offered as the sync input
    float expected;      ///< Hz of the synced oscillator's period
};

class OscillatorHardSync : public ::testing::TestWithParam<SyncCase> {};

TEST_P(OscillatorHardSync, TheSyncedPeriodFollowsTheMaster)
{
    const SyncCase c = GetParam();
    constexpr float kMaster = 220.5f;   // 200 samples
    Line slave(44100.0f, 1);
    Line master(44100.0f, 2);
    slave.Waves(1, 0, 0);
    master.Waves(1, 0, 0);
    SignalPort* source = c.fromSyncPort ? master.osc->AcquireOutput(VoiceOscillator::kOutputSync, 0) : master.main;
    slave.osc->Connect(VoiceOscillator::kInputSync, source, 0, 5);

    const double period = Period(RenderSynced(slave, master, 16384, c.slave, kMaster, c.mode), 600);
    ASSERT_GT(period, 0.0);
    EXPECT_NEAR(44100.0 / period / c.expected, 1.0, 0.005) << 44100.0 / period << " Hz";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OscillatorHardSync,
    ::testing::Values(SyncCase{"Off", 0, 330.0f, true, 330.0f},
                      SyncCase{"FasterSlave", 1, 330.0f, true, 220.5f},
                      SyncCase{"SlowerSlave", 1, 150.0f, true, 220.5f},
                      SyncCase{"LateOnlyResetsNearThePeriodEnd", 2, 210.0f, true, 220.5f},
                      SyncCase{"LateOnlyLeavesAnEarlyPhase", 2, 330.0f, true, 330.0f},
                      SyncCase{"PlainPortIsNoSyncSource", 1, 330.0f, false, 330.0f}),
    [](const ::testing::TestParamInfo<SyncCase>& info) { return std::string(info.param.name); });

// ============================================================================================
// Noise

TEST(OscillatorNoise, FilteredNoiseFallsAboveItsCutoff)
{
    Line line(44100.0f, 1);
    line.Noise(1.0f);
    const std::vector<float> out = Render(line, 32768, 440.0f, 0.5f, 200);
    const auto spectrum = SpectrumTest::PowerSpectrum(out, 44100.0);
    const double low = spectrum.BandPower(1000.0, 6000.0) / 5000.0;
    const double high = spectrum.BandPower(15000.0, 20000.0) / 5000.0;
    EXPECT_LT(10.0 * std::log10(high / low), -12.0);
    EXPECT_GT(Rms(out), 0.2);
    EXPECT_LT(Peak(out), 2.0);
    EXPECT_NEAR(Mean(out), 0.0, 0.02);
}

TEST(OscillatorNoise, TheNoiseGroupScalesTheLevelExponentially)
{
    Line plain(44100.0f, 1), modulated(44100.0f, 1);
    plain.Noise(0.5f);
    modulated.Noise(0.5f);
    ControlPort half(0.5f);
    modulated.osc->Connect(VoiceOscillator::kInputNoise, &half.port, 0, 40);
    const double ratio = Rms(Render(modulated, 16384, 440.0f, 0.5f, 200)) /
                         Rms(Render(plain, 16384, 440.0f, 0.5f, 200));
    EXPECT_NEAR(ratio, std::pow(10.0, 0.6), 0.1);
}

// ============================================================================================
// Levels

struct LevelCase
{
    const char* name;
    int32_t saw, pulse, triangle;
    bool sine;           ///< measure the sine output instead of the main output
    float width;
    float frequency;     ///< Hz, swept an octave up and down every two seconds
    double mean, rms;    ///< expected
};

class OscillatorLevels : public ::testing::TestWithParam<LevelCase> {};

// Four seconds of a swept note: the level stays where the wave puts it, without drift.
TEST_P(OscillatorLevels, StayInTheirRangeWithoutDrift)
{
    const LevelCase c = GetParam();
    Line line(44100.0f, 1);
    line.Waves(c.saw, c.pulse, c.triangle);
    const SignalPort* port = c.sine ? line.osc->AcquireOutput(VoiceOscillator::kOutputSine, 0) : line.main;
    std::vector<float> tail;
    const int32_t blocks = 4 * 1000;
    double peak = 0.0;
    for (int32_t b = 0; b < blocks; ++b) {
        const float sweep = static_cast<float>(std::exp2(0.5 - 0.5 * std::cos(3.14159265 * b / 1000.0)));
        line.Play(c.frequency * sweep, c.width);
        line.osc->ProcessBlock();
        if (b >= 50)
            peak = std::max(peak, Peak(std::vector<float>(port->mData, port->mData + kBlock)));
        if (b >= blocks - 500)
            tail.insert(tail.end(), port->mData, port->mData + kBlock);
    }
    EXPECT_NEAR(Mean(tail), c.mean, 0.02);
    EXPECT_NEAR(Rms(tail), c.rms, 0.1 * c.rms);
    EXPECT_LT(peak, c.sine ? 1.05 : 0.66);
}

INSTANTIATE_TEST_SUITE_P(
    Waves, OscillatorLevels,
    ::testing::Values(LevelCase{"LowSaw", 1, 0, 0, false, 0.5f, 55.0f, 0.0, 0.2887},
                      LevelCase{"HighSaw", 1, 0, 0, false, 0.5f, 3000.0f, 0.0, 0.2887},
                      LevelCase{"SquarePulse", 0, 1, 0, false, 0.5f, 220.0f, 0.0, 0.5},
                      LevelCase{"NarrowPulse", 0, 1, 0, false, 0.1f, 220.0f, 0.4, 0.5},
                      LevelCase{"LowTriangle", 0, 0, 1, false, 0.5f, 55.0f, 0.0, 0.2887},
                      LevelCase{"HighTriangle", 0, 0, 1, false, 0.3f, 3000.0f, 0.0, 0.2887},
                      LevelCase{"Sine", 0, 0, 0, true, 0.5f, 440.0f, 0.0, 0.7071}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

// ============================================================================================
// Through the engine

namespace {
std::vector<float> CollectLine(EngineTest::HarvenEngine& engine, int32_t line, size_t samples)
{
    std::vector<float> out;
    while (out.size() < samples) {
        EngineTest::Pull(engine);
        const SignalPort* port = engine.GetOscillator(line).GetOutputPort(VoiceOscillator::kOutputMain, 0);
        out.insert(out.end(), port->mData, port->mData + kBlock);
    }
    out.resize(samples);
    return out;
}
} // namespace

TEST(OscillatorInTheEngine, PlaysTheVoicePitchAndSyncsLineOneToLineTwo)
{
    using namespace EngineTest;
    for (int32_t sync = 0; sync <= 1; ++sync) {
        SCOPED_TRACE(sync);
        auto engine = StartEngine();
        SetZone(*engine, 0, 16, 0, 127, 3);
        AssignCard(*engine, 0, 0);
        Send(*engine, EngineCode::kWaveforms1, [&](EngineCommand& r) {
            r.card = 0;
            r.fixedPitch = 0;
            r.sawOn = 1;
            r.oscSync = sync;
        });
        Send(*engine, EngineCode::kWaveforms2, [](EngineCommand& r) { r.card = 0; r.fixedPitch = 1; r.sawOn = 1; });
        NoteOn(*engine, 69);
        for (int32_t b = 0; b < 20; ++b)
            Pull(*engine);
        ASSERT_EQ(engine->GetVoice(0).voiceState, kVoiceSounding);
        const double lineOne = engine->GetOscillator(0).GetFrequency(0);
        const double lineTwo = engine->GetOscillator(1).GetFrequency(0);
        ASSERT_GT(std::fabs(lineOne / lineTwo - 1.0), 0.05);

        const double one = 44100.0 / Period(CollectLine(*engine, 0, 16384), 1200);
        const double two = 44100.0 / Period(CollectLine(*engine, 1, 16384), 1200);
        EXPECT_NEAR(two / lineTwo, 1.0, 0.005);
        EXPECT_NEAR(one / (sync != 0 ? lineTwo : lineOne), 1.0, 0.005);
    }
}

// ============================================================================================
// Exact renders

struct RenderCase
{
    const char* name;
    float rate;
    int32_t saw, pulse, triangle;
    int32_t syncMode;     ///< line II (master) drives line I through its sync port; 0 = free
    float frequency;      ///< Hz of line I, swept up and down by a third of an octave
    float widthDepth;     ///< amount of a width input that swings every few blocks
    std::uint64_t hash;   ///< of both lines' main, sync and sine outputs over the render
};

class OscillatorRenders : public ::testing::TestWithParam<RenderCase> {};

/** FNV-1a over the bytes of rendered blocks. */
struct RenderHash
{
    void Add(const void* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i) {
            value ^= static_cast<const unsigned char*>(data)[i];
            value *= 0x100000001b3ull;
        }
    }
    std::uint64_t value = 0xcbf29ce484222325ull;
};

// Every waveform, edge, hard-sync reset and note start lands on the same bits: the outputs of
// a played, swept, modulated and restarted pair of lines hash to the recorded value.
TEST_P(OscillatorRenders, MatchTheirRecordedHash)
{
    const RenderCase c = GetParam();
    Line slave(c.rate, 1), master(c.rate, 2);
    slave.Waves(c.saw, c.pulse, c.triangle);
    master.Waves(1, 1, 0);
    SignalPort* sync = master.osc->AcquireOutput(VoiceOscillator::kOutputSync, 0);
    const SignalPort* slaveSync = slave.osc->AcquireOutput(VoiceOscillator::kOutputSync, 0);
    const SignalPort* sine = slave.osc->AcquireOutput(VoiceOscillator::kOutputSine, 0);
    if (c.syncMode != 0)
        slave.osc->Connect(VoiceOscillator::kInputSync, sync, 0, 5);
    ControlPort width(0.0f);
    slave.command.widthAmount = c.widthDepth;
    slave.osc->Command(slave.command, VoiceOscillator::kWidthAmountCode);
    slave.osc->Connect(VoiceOscillator::kInputWidth, &width.port, 0, 6);

    RenderHash hash;
    for (int32_t b = 0; b < 600; ++b) {
        std::fill(width.buffer.begin(), width.buffer.end(), (b / 7) % 2 == 0 ? 0.6f : -0.6f);
        const float sweep = static_cast<float>(std::exp2((b % 200 < 100 ? b % 200 : 200 - b % 200) / 300.0));
        if (b >= 250 && b < 253) {   // a rest, then a new note on both lines
            slave.Free();
            master.Free();
        } else {
            slave.Play(c.frequency * sweep, 0.4f, c.syncMode);
            master.Play(c.frequency * 0.77f, 0.3f);
        }
        slave.osc->ProcessBlock();
        master.osc->ProcessBlock();
        hash.Add(slave.main->mData, kBlock * sizeof(float));
        hash.Add(master.main->mData, kBlock * sizeof(float));
        hash.Add(sine->mData, kBlock * sizeof(float));
        hash.Add(slaveSync->mAux, kBlock * sizeof(int32_t));
    }
    EXPECT_EQ(hash.value, c.hash) << std::hex << "0x" << hash.value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OscillatorRenders,
    ::testing::Values(RenderCase{"SawAndPulse", 44100.0f, 1, 1, 0, 0, 1900.0f, 0.5f, 0x2fa2f6f667dbab9dull},
                      RenderCase{"LowSawAndPulse", 48000.0f, 1, 1, 0, 0, 70.0f, 0.9f, 0xe2b0b61c467741b3ull},
                      RenderCase{"NarrowPulseNearTheTop", 44100.0f, 0, 1, 0, 0, 14000.0f, 1.0f, 0x97f683c89ded45e0ull},
                      RenderCase{"TriangleAndPulse", 96000.0f, 0, 1, 1, 0, 2500.0f, 0.5f, 0x5ee753bdaf8afe3full},
                      RenderCase{"Triangle", 44100.0f, 0, 0, 1, 0, 9000.0f, 0.3f, 0xe4f1232b5816c1cbull},
                      RenderCase{"HardSync", 44100.0f, 1, 1, 0, 1, 3100.0f, 0.5f, 0x789635163b4029b3ull},
                      RenderCase{"LateSync", 48000.0f, 1, 1, 0, 2, 800.0f, 0.5f, 0x4465586a9deaa4b8ull},
                      RenderCase{"HardSyncHigh", 96000.0f, 1, 0, 0, 1, 12000.0f, 0.0f, 0x5f93a01d04529e95ull}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

// Several voices, each with other modulation inputs (the pitch LFO and its depth, the range
// input as a linear ratio, the pitch group, the width and the noise group) swinging from block to
// block, and notes starting, resting and starting again at different blocks: the voices share
// the frequency jitter, the start phases and the noise filter, so their renders, hashed
// together, also pin the order in which the voices take those.
TEST(OscillatorVoices, TheirModulatedRendersMatchTheirRecordedHash)
{
    constexpr int32_t kVoices = 5;
    Line line(48000.0f, 1);
    line.Waves(1, 1, 0);
    line.command.lfoPitchDepth = 1.0f / 12.0f;
    line.command.depthPerUnit = 1.0f / 24.0f;
    line.osc->Command(line.command, VoiceOscillator::kLfoDepthCode);
    line.command.pitchRange = 0.0f;   // the range input scales the frequency linearly
    line.osc->Command(line.command, VoiceOscillator::kPitchRangeCode);
    ControlPort lfo(0.0f), depth(0.0f), range(0.0f), pitch(0.0f), width(0.0f), noise(0.0f);
    line.osc->Connect(VoiceOscillator::kInputPitchLfo, &lfo.port, 0, 31);
    line.osc->Connect(VoiceOscillator::kInputDepth, &depth.port, 0, 25);
    line.osc->Connect(VoiceOscillator::kInputRange, &range.port, 1, 26);
    line.osc->Connect(VoiceOscillator::kInputPitch, &pitch.port, 2, 27);
    line.osc->Connect(VoiceOscillator::kInputWidthGroup, &width.port, 3, 28);
    line.osc->Connect(VoiceOscillator::kInputNoise, &noise.port, 4, 29);
    line.command.voice = 4;
    line.Noise(0.2f);
    std::vector<const SignalPort*> outputs;
    for (int32_t v = 0; v < kVoices; ++v)
        outputs.push_back(v == 0 ? line.main : line.osc->AcquireOutput(VoiceOscillator::kOutputMain, v));
    const SignalPort* sine = line.osc->AcquireOutput(VoiceOscillator::kOutputSine, 2);

    RenderHash hash;
    for (int32_t b = 0; b < 400; ++b) {
        const float swing = static_cast<float>(std::sin(0.37 * b));
        std::fill(lfo.buffer.begin(), lfo.buffer.end(), 1.5f * swing);
        std::fill(depth.buffer.begin(), depth.buffer.end(), 0.5f + 0.5f * swing);
        std::fill(range.buffer.begin(), range.buffer.end(), 0.3f * swing);
        std::fill(pitch.buffer.begin(), pitch.buffer.end(), 0.2f * swing);
        std::fill(width.buffer.begin(), width.buffer.end(), 0.8f * swing);
        std::fill(noise.buffer.begin(), noise.buffer.end(), swing);
        for (int32_t v = 0; v < kVoices; ++v) {
            line.command.voice = v;
            // Voice v starts at block 3 v, rests for 4 blocks every 60 + 7 v, and starts again.
            const int32_t cycle = 60 + 7 * v;
            if (b < 3 * v || (b - 3 * v) % cycle >= cycle - 4)
                line.Free();
            else
                line.Play(110.0f * (1.0f + 0.61f * static_cast<float>(v)), 0.3f + 0.1f * static_cast<float>(v));
        }
        line.osc->ProcessBlock();
        for (const SignalPort* output : outputs)
            hash.Add(output->mData, kBlock * sizeof(float));
        hash.Add(sine->mData, kBlock * sizeof(float));
    }
    EXPECT_EQ(hash.value, 0x9c842ce05c6b35fdull) << std::hex << "0x" << hash.value;
}
