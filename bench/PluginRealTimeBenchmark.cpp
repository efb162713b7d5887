// Real-time factor of the plug-in: the same scenarios as the engine's figures, played through the
// built VST3 module the way a host drives it (factory, component, IAudioProcessor::process with
// the host's event and parameter lists), so the difference to the engine's figure is the cost of
// the plug-in layer: the block runner, the exchange with the message thread and the load meter.
// The plug-in starts on its first preset, the bare engine on its own start values: every
// parameter is first set to the engine's start value (the default the content file gives it), so
// both play the same sound; "rms_dBFS" shows it. PluginLayer/Idle plays the idle engine bare and
// through the module in turns and gives what the layer adds to each host call.

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchScenarios.h"
#include "bench/ProcessFigures.h"
#include "tools/enginehost/EngineHost.h"
#include "platform/vst3/HostProcessing.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

namespace {

using namespace Steinberg;
using Velmora::Bench::kFrames;
using Velmora::Bench::Median;
using Velmora::Bench::ProcessCpuSeconds;
using Velmora::Bench::ResidentMegabytes;
using Velmora::Bench::kSampleRate;
using Velmora::Bench::Scenario;
using Velmora::Bench::ScenarioSettings;

/** The module's processor and controller, made and initialised as a host makes them. */
class HostedPlugin
{
public:
    /** `asHost`: also enter the module and connect the processor and the controller, as a host
        does (the load figures are kept as they were measured: without). */
    explicit HostedPlugin(const char* path, bool asHost = false)
    {
        mLibrary = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (mLibrary == nullptr) {
            mError = dlerror();
            return;
        }
        if (asHost) {
            auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(mLibrary, "ModuleEntry"));
            mEntered = entry != nullptr && entry(mLibrary);
        }
        auto getFactory = reinterpret_cast<IPluginFactory* (*)()>(dlsym(mLibrary, "GetPluginFactory"));
        mFactory = getFactory != nullptr ? getFactory() : nullptr;
        PClassInfo info{};
        for (int32 i = 0; mFactory != nullptr && i < mFactory->countClasses(); ++i) {
            if (mFactory->getClassInfo(i, &info) == kResultOk && std::string(info.category) == kVstAudioEffectClass)
                mFactory->createInstance(info.cid, Vst::IComponent::iid, reinterpret_cast<void**>(&mComponent));
        }
        if (mComponent == nullptr || mComponent->initialize(&mContext) != kResultOk) {
            mError = "the processor could not be made";
            return;
        }
        mComponent->queryInterface(Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&mProcessor));
        TUID controllerId;
        if (mComponent->getControllerClassId(controllerId) == kResultOk &&
            mFactory->createInstance(controllerId, Vst::IEditController::iid, reinterpret_cast<void**>(&mController)) == kResultOk)
            mController->initialize(&mContext);
        if (mProcessor == nullptr || mController == nullptr) {
            mError = "the processor or the controller is missing";
            return;
        }
        if (asHost) {
            mComponent->queryInterface(Vst::IConnectionPoint::iid, reinterpret_cast<void**>(&mComponentLink));
            mController->queryInterface(Vst::IConnectionPoint::iid, reinterpret_cast<void**>(&mControllerLink));
            if (mComponentLink != nullptr && mControllerLink != nullptr) {
                mComponentLink->connect(mControllerLink);
                mControllerLink->connect(mComponentLink);
            }
        }
        // A host reads every parameter's description as it makes the instance; this host's own
        // lists of them are made when a benchmark first asks, so an instance's figures are the
        // plug-in's.
        for (int32 i = 0; i < mController->getParameterCount(); ++i) {
            Vst::ParameterInfo parameter{};
            mController->getParameterInfo(i, parameter);
        }
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kFrames, kSampleRate};
        mProcessor->setupProcessing(setup);
        mComponent->activateBus(Vst::kAudio, Vst::kOutput, 0, true);
        mComponent->setActive(true);
        mProcessor->setProcessing(true);
    }

    ~HostedPlugin()
    {
        if (mComponentLink != nullptr && mControllerLink != nullptr) {
            mComponentLink->disconnect(mControllerLink);
            mControllerLink->disconnect(mComponentLink);
        }
        if (mComponentLink != nullptr)
            mComponentLink->release();
        if (mControllerLink != nullptr)
            mControllerLink->release();
        if (mProcessor != nullptr) {
            mProcessor->setProcessing(false);
            mComponent->setActive(false);
            mProcessor->release();
        }
        if (mController != nullptr) {
            mController->terminate();
            mController->release();
        }
        if (mComponent != nullptr) {
            mComponent->terminate();
            mComponent->release();
        }
        if (mFactory != nullptr)
            mFactory->release();
        if (mEntered)
            if (auto exit = reinterpret_cast<bool (*)()>(dlsym(mLibrary, "ModuleExit")))
                exit();
        if (mLibrary != nullptr)
            dlclose(mLibrary);
    }

    const std::string& Error() const { return mError; }
    void SetError(const std::string& error) { mError = error; }
    Vst::IAudioProcessor& Processor() { return *mProcessor; }
    const std::map<std::string, Vst::ParamID>& ParameterIds() { return ReadParameters().mIds; }
    /** Each parameter's default, the engine's start value; hidden parameters left out. */
    const std::map<Vst::ParamID, double>& Defaults() { return ReadParameters().mDefaults; }

private:
    struct Parameters
    {
        std::map<std::string, Vst::ParamID> mIds;
        std::map<Vst::ParamID, double> mDefaults;
    };

    /** Every parameter's id by title and its default, read from the controller once. */
    const Parameters& ReadParameters()
    {
        if (mParameters == nullptr) {
            mParameters = std::make_unique<Parameters>();
            for (int32 i = 0; mController != nullptr && i < mController->getParameterCount(); ++i) {
                Vst::ParameterInfo parameter{};
                if (mController->getParameterInfo(i, parameter) == kResultOk) {
                    String title(parameter.title);
                    title.toMultiByte(kCP_Utf8);
                    mParameters->mIds[title.text8()] = parameter.id;
                    // Hidden parameters (the MIDI CC helpers) are no part of the sound a host
                    // shows: set, they would play their default of -1 as controller moves.
                    if ((parameter.flags & Vst::ParameterInfo::kIsHidden) == 0)
                        mParameters->mDefaults[parameter.id] = parameter.defaultNormalizedValue;
                }
            }
        }
        return *mParameters;
    }

    void* mLibrary = nullptr;
    bool mEntered = false;
    Vst::HostApplication mContext; ///< counts no references: the host owns it
    IPluginFactory* mFactory = nullptr;
    Vst::IComponent* mComponent = nullptr;
    Vst::IAudioProcessor* mProcessor = nullptr;
    Vst::IEditController* mController = nullptr;
    Vst::IConnectionPoint* mComponentLink = nullptr;
    Vst::IConnectionPoint* mControllerLink = nullptr;
    std::unique_ptr<Parameters> mParameters; ///< made by the first ReadParameters
    std::string mError;
};

const char* ModulePath()
{
    const char* path = std::getenv("HARVEN_VST3");
    return path != nullptr ? path : HARVEN_VST3_MODULE;
}

// The first instance loads the module as well (its statics and shared tables); the later ones,
// made while the earlier ones live, show what each further instance costs. The counters are CPU
// milliseconds and resident megabytes: the first instance's, and the median of the later ones.
void PluginLoad(benchmark::State& state)
{
    constexpr int kLater = 6;
    for (auto _ : state) {
        std::vector<std::unique_ptr<HostedPlugin>> plugins;
        std::vector<double> cpu, memory;
        for (int i = 0; i <= kLater; ++i) {
            const double cpuBefore = ProcessCpuSeconds();
            const double memoryBefore = ResidentMegabytes();
            plugins.push_back(std::make_unique<HostedPlugin>(ModulePath()));
            cpu.push_back(1000.0 * (ProcessCpuSeconds() - cpuBefore));
            memory.push_back(ResidentMegabytes() - memoryBefore);
            if (!plugins.back()->Error().empty()) {
                state.SkipWithError(plugins.back()->Error().c_str());
                return;
            }
        }
        const auto laterMedian = [](std::vector<double> v) {
            std::nth_element(v.begin() + 1, v.begin() + 1 + kLater / 2, v.end());
            return v[1 + kLater / 2];
        };
        state.counters["first_ms"] = cpu[0];
        state.counters["first_MB"] = memory[0];
        state.counters["later_ms"] = laterMedian(cpu);
        state.counters["later_MB"] = laterMedian(memory);
    }
    state.SetLabel("target: first_ms <= 50");
}

/** CPU milliseconds the whole process spends per second of wall time, over `seconds` of sleep. */
double CpuMsPerSecond(double seconds)
{
    const double before = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return 1000.0 * (ProcessCpuSeconds() - before) / seconds;
}

// Instances loaded as a host loads them (the module entered, processor and controller connected),
// the editor closed, no note and no block played: what the process spends per second while they
// wait, against the same process before the module was loaded. The medians of a few turns.
void PluginWaiting(benchmark::State& state)
{
    constexpr double kSettleSeconds = 2.0; // the start preset, the preset index's update
    constexpr double kTurnSeconds = 1.0;
    constexpr int kTurns = 5;
    const auto instances = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<double> unloaded, loaded;
        for (int turn = 0; turn < kTurns; ++turn)
            unloaded.push_back(CpuMsPerSecond(kTurnSeconds));
        std::vector<std::unique_ptr<HostedPlugin>> plugins;
        for (int i = 0; i < instances; ++i) {
            plugins.push_back(std::make_unique<HostedPlugin>(ModulePath(), true));
            if (!plugins.back()->Error().empty()) {
                state.SkipWithError(plugins.back()->Error().c_str());
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
        for (int turn = 0; turn < kTurns; ++turn)
            loaded.push_back(CpuMsPerSecond(kTurnSeconds));
        state.counters["unloaded_ms_per_s"] = Median(unloaded);
        state.counters["loaded_ms_per_s"] = Median(loaded);
        state.counters["beyond_ms_per_s"] = Median(loaded) - Median(unloaded);
    }
    state.SetLabel("target: beyond_ms_per_s <= 1");
}

/** RMS level in dBFS of both channels' samples. */
double RmsDbfs(const std::vector<float>& left, const std::vector<float>& right, double& sum, long& count)
{
    for (std::size_t i = 0; i < left.size(); ++i)
        sum += static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i];
    count += static_cast<long>(2 * left.size());
    return sum > 0.0 ? 10.0 * std::log10(sum / static_cast<double>(count)) : -999.0;
}

/** The plug-in's host side for one scenario: set up like the engine's benchmark (every parameter
    at its start value, the scenario's settings, the notes, a second of sound), then one call per
    Render(). */
class PluginPlayer
{
public:
    explicit PluginPlayer(Scenario scenario) : mPlugin(ModulePath()), mLeft(kFrames), mRight(kFrames)
    {
        if (!mPlugin.Error().empty())
            return;
        mChannels[0] = mLeft.data();
        mChannels[1] = mRight.data();
        mOutput.numChannels = 2;
        mOutput.channelBuffers32 = mChannels;
        mContext.sampleRate = kSampleRate;
        mContext.tempo = 120.0;
        mContext.state = Vst::ProcessContext::kTempoValid;
        mData.processMode = Vst::kRealtime;
        mData.symbolicSampleSize = Vst::kSample32;
        mData.numSamples = kFrames;
        mData.numOutputs = 1;
        mData.outputs = &mOutput;
        mData.inputEvents = &mEvents;
        mData.inputParameterChanges = &mChanges;
        mData.processContext = &mContext;

        // Every parameter at its start value, a few hundred changes per call as a host sends a
        // preset's worth of automation, then the scenario's settings in one call: the one in
        // which the bare engine takes them, so both run the same time line.
        int calls = 0;
        int inCall = 0;
        const auto send = [&] {
            Render();
            mChanges.clear();
            ++calls;
            inCall = 0;
        };
        for (const auto& [id, value] : mPlugin.Defaults()) {
            int32 index = 0;
            if (Vst::IParamValueQueue* queue = mChanges.addParameterData(id, index))
                queue->addPoint(0, value, index);
            if (++inCall == kChangesPerCall)
                send();
        }
        if (inCall > 0)
            send();
        while (calls < Velmora::Bench::kSettingCalls - 1)
            send();
        if (calls >= Velmora::Bench::kSettingCalls) {
            mPlugin.SetError("the start values take more calls than kSettingCalls");
            return;
        }
        for (const auto& [name, value] : ScenarioSettings(scenario)) {
            const auto found = mPlugin.ParameterIds().find(name);
            int32 index = 0;
            if (found != mPlugin.ParameterIds().end())
                if (Vst::IParamValueQueue* queue = mChanges.addParameterData(found->second, index))
                    queue->addPoint(0, value, index);
        }
        send();
        for (int i = 0; i < scenario.mVoices; ++i) {
            Vst::Event note{};
            note.type = Vst::Event::kNoteOnEvent;
            note.noteOn = {0, static_cast<int16>(36 + 2 * i), 0.0f, 100.0f / 127.0f, 0, -1};
            mEvents.addEvent(note);
        }
        Render();
        mEvents.clear();
        const int warmUp = scenario.mEffects && scenario.mVoices == 0 ? 6 * 86 : 86;
        for (int i = 0; i < warmUp; ++i)
            Render();
        double sum = 0.0;
        long count = 0;
        for (int i = 0; i < 86; ++i) {
            Render();
            mRms = RmsDbfs(mLeft, mRight, sum, count);
        }
    }

    const std::string& Error() const { return mPlugin.Error(); }
    void Render() { mPlugin.Processor().process(mData); }
    const float* Left() const { return mLeft.data(); }
    /** The level of the second after the warm-up. */
    double Rms() const { return mRms; }

private:
    static constexpr int kChangesPerCall = 256;
    HostedPlugin mPlugin;
    std::vector<float> mLeft, mRight;
    float* mChannels[2] = {};
    Vst::AudioBusBuffers mOutput{};
    Vst::HostEventList mEvents{64};
    Vst::HostParameterChanges mChanges{kChangesPerCall + 16, 4};
    Vst::ProcessContext mContext{};
    Vst::ProcessData mData{};
    double mRms = -999.0;
};

void RenderPlugin(benchmark::State& state, Scenario scenario)
{
    PluginPlayer player(scenario);
    if (!player.Error().empty()) {
        state.SkipWithError(player.Error().c_str());
        return;
    }
    for (auto _ : state) {
        player.Render();
        benchmark::DoNotOptimize(player.Left());
        benchmark::ClobberMemory();
    }
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / kSampleRate, benchmark::Counter::kIsRate);
    state.counters["rms_dBFS"] = player.Rms();
}

/** The bare engine on the same scenario, as the engine's own benchmark plays it. */
class EnginePlayer
{
public:
    explicit EnginePlayer(Scenario scenario) : mLeft(kFrames), mRight(kFrames)
    {
        const char* path = std::getenv("HARVEN_ENGINE");
        if (!mEngine.Load(path != nullptr ? path : HARVEN_DEFAULT_ENGINE_PATH, &mHandler))
            return;
        mLoaded = true;
        mEngine.Engine().SetSampleRate(&kSampleRate);
        const std::vector<Velmora::Processor::ParameterPacket> parameters = mEngine.Packets(ScenarioSettings(scenario));
        std::vector<Velmora::Processor::MIDIPacket> notes;
        for (int i = 0; i < scenario.mVoices; ++i)
            notes.push_back(Velmora::Tools::MakeMidi(0x90, static_cast<std::uint8_t>(36 + 2 * i), 100, 0));
        for (int call = 1; call < Velmora::Bench::kSettingCalls; ++call) // the plug-in's start values
            Render();
        mEngine.Process(mLeft.data(), mRight.data(), kFrames, kSampleRate, {}, parameters);
        mEngine.Process(mLeft.data(), mRight.data(), kFrames, kSampleRate, notes, {});
        const int warmUp = scenario.mEffects && scenario.mVoices == 0 ? 6 * 86 : 86;
        for (int i = 0; i < warmUp; ++i)
            Render();
    }
    bool Loaded() const { return mLoaded; }
    std::string Error() const { return mEngine.Error(); }
    void Render() { mEngine.Process(mLeft.data(), mRight.data(), kFrames, kSampleRate, mNoMidi, mNoParameters); }
    const float* Left() const { return mLeft.data(); }

private:
    Velmora::Tools::StderrProcessorHandler mHandler;
    Velmora::Tools::EngineHost mEngine;
    std::vector<float> mLeft, mRight;
    const std::vector<Velmora::Processor::MIDIPacket> mNoMidi;
    const std::vector<Velmora::Processor::ParameterPacket> mNoParameters;
    bool mLoaded = false;
};

/** Microseconds per host call of `render`, over `calls` calls. */
template <class Render>
double MicrosecondsPerCall(Render render, int calls)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        render();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / calls;
}

// The idle engine bare and through the module, in turns of a few thousand calls; the medians of
// both and of their difference per turn, the plug-in layer's cost per idle call.
void PluginLayer(benchmark::State& state, Scenario scenario)
{
    EnginePlayer engine(scenario);
    if (!engine.Loaded()) {
        state.SkipWithError(engine.Error().c_str());
        return;
    }
    PluginPlayer plugin(scenario);
    if (!plugin.Error().empty()) {
        state.SkipWithError(plugin.Error().c_str());
        return;
    }
    const int kCalls = scenario.mVoices == 0 ? 4000 : 400;
    std::vector<double> bare, hosted, layer;
    for (auto _ : state) {
        const double e = MicrosecondsPerCall([&] { engine.Render(); benchmark::DoNotOptimize(engine.Left()); }, kCalls);
        const double p = MicrosecondsPerCall([&] { plugin.Render(); benchmark::DoNotOptimize(plugin.Left()); }, kCalls);
        bare.push_back(e);
        hosted.push_back(p);
        layer.push_back(p - e);
    }
    state.counters["engine_us_per_call"] = Median(bare);
    state.counters["plugin_us_per_call"] = Median(hosted);
    state.counters["layer_us_per_call"] = Median(layer);
    state.SetLabel("target: layer_us_per_call <= 1");
}

} // namespace

// Once per process: the first instance is only the first in a fresh process.
BENCHMARK(PluginLoad)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PluginWaiting)->Arg(1)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderPlugin, Idle, Scenario{0, 8, false, false})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderPlugin, Voices32, Scenario{32, 8, true, false})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderPlugin, Voices32WithEffects, Scenario{32, 8, true, true})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PluginLayer, Idle, Scenario{0, 8, false, false})->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(PluginLayer, Voices32, Scenario{32, 8, true, false})->Unit(benchmark::kMillisecond)->Iterations(9);
