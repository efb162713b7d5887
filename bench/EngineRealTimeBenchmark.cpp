// Real-time factor of the sound engine: seconds of audio rendered per second of CPU, on one core,
// at 44.1 kHz with 512-frame host calls, through the engine module as the plug-in drives it.
// The "realtime_x" counter is that factor (20 means one second of audio in 50 ms of CPU). The
// context line "float_lanes" names the vector form the engine of this build runs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchScenarios.h"
#include "processor/engine/core/FloatLanes.h"
#include "tools/enginehost/EngineHost.h"

namespace {

using namespace Velmora::Processor;
using Velmora::Tools::EngineHost;
using Velmora::Tools::MakeMidi;
using Velmora::Bench::Scenario;
using Velmora::Bench::ScenarioSettings;

using Velmora::Bench::kFrames;
using Velmora::Bench::kSampleRate;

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

    const std::vector<ParameterPacket> parameters = engine.Packets(ScenarioSettings(scenario));
    std::vector<MIDIPacket> notes;
    for (int i = 0; i < scenario.mVoices; ++i)
        notes.push_back(MakeMidi(0x90, static_cast<std::uint8_t>(36 + 2 * i), 100, 0));

    std::vector<float> left(kFrames), right(kFrames);
    const std::vector<MIDIPacket> noMidi;
    const std::vector<ParameterPacket> noParameters;
    // The calls in which the plug-in's host sends the start values, the settings, then the notes,
    // then a second of sound so every voice is past its attack (with effects on silence, six
    // seconds: the delay's line of five seconds has gone silent).
    for (int call = 1; call < Velmora::Bench::kSettingCalls; ++call)
        engine.Process(left.data(), right.data(), kFrames, kSampleRate, noMidi, noParameters);
    engine.Process(left.data(), right.data(), kFrames, kSampleRate, noMidi, parameters);
    engine.Process(left.data(), right.data(), kFrames, kSampleRate, notes, noParameters);
    const int warmUp = scenario.mEffects && scenario.mVoices == 0 ? 6 * 86 : 86;
    for (int i = 0; i < warmUp; ++i)
        engine.Process(left.data(), right.data(), kFrames, kSampleRate, noMidi, noParameters);

    // The level of the second after the warm-up, to compare with the plug-in's.
    double sum = 0.0;
    for (int i = 0; i < 86; ++i) {
        engine.Process(left.data(), right.data(), kFrames, kSampleRate, noMidi, noParameters);
        for (int k = 0; k < kFrames; ++k)
            sum += static_cast<double>(left[k]) * left[k] + static_cast<double>(right[k]) * right[k];
    }
    const double rms = sum > 0.0 ? 10.0 * std::log10(sum / (2.0 * 86 * kFrames)) : -999.0;

    for (auto _ : state) {
        engine.Process(left.data(), right.data(), kFrames, kSampleRate, noMidi, noParameters);
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / kSampleRate, benchmark::Counter::kIsRate);
    state.counters["rms_dBFS"] = rms;
}

} // namespace

BENCHMARK_CAPTURE(RenderEngine, Idle, Scenario{0, 8, false, false})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderEngine, OneVoice, Scenario{1, 1, true, false})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderEngine, Voices32, Scenario{32, 8, true, false})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderEngine, Voices32WithEffects, Scenario{32, 8, true, true})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderEngine, IdleWithEffects, Scenario{0, 8, false, true})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderEngine, IdleWithDelay, Scenario{0, 8, false, true, false})->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("float_lanes", FloatLanes::Form());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
