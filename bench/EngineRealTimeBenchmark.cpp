// Real-time factor of the sound engine: seconds of audio rendered per second of CPU, on one core,
// at 44.1 kHz with 512-frame host calls, through the engine module as the plug-in drives it.
// The "realtime_x" counter is that factor (20 means one second of audio in 50 ms of CPU).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tools/enginehost/EngineHost.h"

namespace {

using namespace Velmora::Processor;
using Velmora::Tools::EngineHost;
using Velmora::Tools::MakeMidi;

constexpr float kSampleRate = 44100.0f;
constexpr int kFrames = 512;

struct Scenario
{
    int mVoices = 0;        ///< keys held, one voice each
    int mCards = 8;          ///< voice cards playing zone 1 (four voices each)
    bool mRichPatch = false; ///< both lines' waveforms, filters and envelopes engaged
    bool mEffects = false;   ///< chorus, delay and ring modulator on
    bool mChorus = true;     ///< with the effects: the chorus too
};

/** Normalised values that engage the patch's sound path and, optionally, the effects. A name the
    engine does not know is skipped, so the benchmark still runs while parameters are added. */
std::vector<std::pair<std::string, float>> ScenarioSettings(const Scenario& scenario)
{
    std::vector<std::pair<std::string, float>> settings = {
        {"NBR_POLY_CARTE", 1.0f}, // four voices per card: 32 in all
        {"ZONE1_MODE", 0.5f},     // a key takes the first free voice of the zone's cards
    };
    // The first cards on zone 1, the others on no zone.
    for (int card = 1; card <= 8; ++card)
        settings.push_back({"AFFECTE_VOIE" + std::to_string(card), card <= scenario.mCards ? 0.0f : 1.0f});
    if (scenario.mRichPatch) {
        for (const char* name : {"OSC1_SAW_TRI", "OSC1_SQR", "OSC2_SAW_TRI", "OSC2_SQR", "ON_HIGHT1",
                                 "ON_LOW1", "ON_HIGHT2", "ON_LOW2"})
            for (int patch = 1; patch <= 8; ++patch)
                settings.push_back({"Patch" + std::to_string(patch) + "_" + name, 1.0f});
        for (int patch = 1; patch <= 8; ++patch) {
            settings.push_back({"Patch" + std::to_string(patch) + "_MIXE", 0.5f});
            settings.push_back({"Patch" + std::to_string(patch) + "_CUTOFF_LOW1", 0.6f});
            settings.push_back({"Patch" + std::to_string(patch) + "_CUTOFF_LOW2", 0.6f});
        }
    }
    if (scenario.mEffects) {
        for (const char* name : {"ON_CHORUS", "ON_DELAI", "ON_RINGMOD"})
            settings.push_back({name, 1.0f});
        if (!scenario.mChorus)
            settings.push_back({"ON_CHORUS", 0.0f});
        for (int card = 1; card <= 8; ++card) {
            settings.push_back({"RING_MOD_VOIE" + std::to_string(card), 1.0f});
            settings.push_back({"EFFETS_VOIE" + std::to_string(card), 1.0f});
        }
    }
    return settings;
}

void RenderEngine(benchmark::State& state, Scenario scenario)
{
    Velmora::Tools::StderrProcessorHandler handler;
    EngineHost engine;
    const char* path = std::getenv("HARVEN_ENGINE");
    if (!engine.Load(path != nullptr ? path : HARVEN_DEFAULT_ENGINE_PATH, &handler)) {
        state.SkipWithError(engine.Error().c_str());
        return;
    }
    engine.Engine().SetSampleRate(&kSampleRate);

    const auto ids = engine.ParameterIds();
    std::vector<ParameterPacket> parameters;
    for (const auto& [name, value] : ScenarioSettings(scenario)) {
        const auto found = ids.find(name);
        if (found == ids.end())
            continue;
        ParameterPacket packet;
        packet.mId = found->second;
        packet.mValue = value;
        parameters.push_back(packet);
    }
    std::vector<MIDIPacket> notes;
    for (int i = 0; i < scenario.mVoices; ++i)
        notes.push_back(MakeMidi(0x90, static_cast<std::uint8_t>(36 + 2 * i), 100, 0));

    std::vector<float> left(kFrames), right(kFrames);
    const std::vector<MIDIPacket> noMidi;
    const std::vector<ParameterPacket> noParameters;
    // Settings, then the notes, then a second of sound so every voice is past its attack (with
    // effects on silence, six seconds: the delay's line of five seconds has gone silent).
    engine.Process(left.data(), right.data(), kFrames, kSampleRate, noMidi, parameters);
    engine.Process(left.data(), right.data(), kFrames, kSampleRate, notes, noParameters);
    const int warmUp = scenario.mEffects && scenario.mVoices == 0 ? 6 * 86 : 86;
    for (int i = 0; i < warmUp; ++i)
        engine.Process(left.data(), right.data(), kFrames, kSampleRate, noMidi, noParameters);

    for (auto _ : state) {
        engine.Process(left.data(), right.data(), kFrames, kSampleRate, noMidi, noParameters);
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / kSampleRate, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(RenderEngine, Idle, Scenario{0, 8, false, false})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderEngine, OneVoice, Scenario{1, 1, true, false})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderEngine, Voices32, Scenario{32, 8, true, false})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderEngine, Voices32WithEffects, Scenario{32, 8, true, true})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderEngine, IdleWithEffects, Scenario{0, 8, false, true})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderEngine, IdleWithDelay, Scenario{0, 8, false, true, false})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
