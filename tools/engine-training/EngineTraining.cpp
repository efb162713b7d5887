// The training run of the engine's profile-guided build: plays on the instrumented engine module
// what the engine spends its time on in use, so that the optimiser lays the engine out for it.
// That is the benchmarks' scenarios (idle, one voice, 32 voices, with and without the effects) and
// every factory sound played with the test phrase at the common rates. The build runs it once per
// lane form.
//
//   harven-engine-training <engine module>
//
// The counts are written by the instrumented module itself when the process ends.

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/BenchScenarios.h"
#include "tools/enginehost/EngineHost.h"
#include "tools/preset-pack/PresetDesigns.h"
#include "tools/preset-pack/PresetRender.h"

namespace {

using namespace Velmora::Processor;
using Velmora::Bench::kFrames;
using Velmora::Bench::kSampleRate;
using Velmora::Bench::Scenario;
using Velmora::Tools::EngineHost;

bool Load(EngineHost& engine, const char* path, Velmora::Tools::StderrProcessorHandler& handler)
{
    if (!engine.Load(path, &handler)) {
        std::fprintf(stderr, "harven-engine-training: %s\n", engine.Error().c_str());
        return false;
    }
    engine.Engine().SetSampleRate(&kSampleRate);
    return true;
}

/** A benchmark scenario: its settings, its notes, then `seconds` of sound. */
bool PlayScenario(const char* path, const Scenario& scenario, double seconds)
{
    Velmora::Tools::StderrProcessorHandler handler;
    EngineHost engine;
    if (!Load(engine, path, handler))
        return false;
    std::vector<MIDIPacket> notes;
    for (int i = 0; i < scenario.mVoices; ++i)
        notes.push_back(Velmora::Tools::MakeMidi(0x90, static_cast<std::uint8_t>(36 + 2 * i), 100, 0));
    std::vector<float> left(kFrames), right(kFrames);
    const std::vector<MIDIPacket> noMidi;
    const std::vector<ParameterPacket> noParameters;
    bool ok = engine.Process(left.data(), right.data(), kFrames, kSampleRate, noMidi,
                             engine.Packets(Velmora::Bench::ScenarioSettings(scenario)));
    ok = ok && engine.Process(left.data(), right.data(), kFrames, kSampleRate, notes, noParameters);
    const int calls = static_cast<int>(seconds * kSampleRate / kFrames);
    for (int i = 0; ok && i < calls; ++i)
        ok = engine.Process(left.data(), right.data(), kFrames, kSampleRate, noMidi, noParameters);
    return ok;
}

/** A factory sound at `rate`: its settings on a fresh engine, then the test phrase and its tail. */
bool PlayDesign(const char* path, const Velmora::Tools::PresetDesign& design, double rate)
{
    Velmora::Tools::StderrProcessorHandler handler;
    EngineHost engine;
    if (!Load(engine, path, handler))
        return false;
    std::vector<float> left(kFrames), right(kFrames);
    if (!engine.Process(left.data(), right.data(), kFrames, kSampleRate, {},
                        engine.Packets(Velmora::Tools::DesignSettings(design))))
        return false;
    Velmora::Tools::Rendering rendering;
    rendering.mSampleRate = rate;
    return Velmora::Tools::RenderNotes(engine, Velmora::Tools::TestPhrase(), 1.0, rendering);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: harven-engine-training <engine module>\n");
        return 2;
    }
    const char* path = argv[1];
    // Idle, one voice, 32 voices, 32 voices with the effects, idle with the effects, idle with
    // the delay only. An idle block runs about a fortieth of the code of 32 voices' block, so the
    // idle ones play longer, for their paths to weigh in the counts as they do in a session; those
    // with effects long enough for the delay's line to fall silent.
    const struct
    {
        Scenario scenario;
        double seconds;
    } scenarios[] = {
        {{0, 8, false, false}, 20.0},      {{1, 1, true, false}, 2.0},
        {{32, 8, true, false}, 2.0},       {{32, 8, true, true}, 2.0},
        {{0, 8, false, true}, 20.0},       {{0, 8, false, true, false}, 20.0},
    };
    for (const auto& played : scenarios) {
        if (!PlayScenario(path, played.scenario, played.seconds))
            return 1;
    }
    // The factory sounds at the two rates hosts run most.
    for (const double rate : {44100.0, 48000.0}) {
        for (const Velmora::Tools::PresetDesign& design : Velmora::Tools::FactoryDesigns()) {
            if (!PlayDesign(path, design, rate)) {
                std::fprintf(stderr, "harven-engine-training: \"%s\" did not play at %.0f Hz\n",
                             design.mName.c_str(), rate);
                return 1;
            }
        }
    }
    return 0;
}
