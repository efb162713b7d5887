// Real-time factor of the plug-in: the same scenarios as the engine's figures, played through the
// built VST3 module the way a host drives it (factory, component, IAudioProcessor::process with
// the host's event and parameter lists), so the difference to the engine's figure is the cost of
// the plug-in layer: the block runner, the exchange with the message thread and the load meter.

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchScenarios.h"
#include "platform/vst3/HostProcessing.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

namespace {

using namespace Steinberg;
using Velmora::Bench::kFrames;
using Velmora::Bench::kSampleRate;
using Velmora::Bench::Scenario;
using Velmora::Bench::ScenarioSettings;

/** The module's processor and controller, made and initialised as a host makes them. */
class HostedPlugin
{
public:
    explicit HostedPlugin(const char* path)
    {
        mLibrary = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (mLibrary == nullptr) {
            mError = dlerror();
            return;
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
        for (int32 i = 0; i < mController->getParameterCount(); ++i) {
            Vst::ParameterInfo parameter{};
            if (mController->getParameterInfo(i, parameter) == kResultOk) {
                String title(parameter.title);
                title.toMultiByte(kCP_Utf8);
                mIds[title.text8()] = parameter.id;
            }
        }
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kFrames, kSampleRate};
        mProcessor->setupProcessing(setup);
        mComponent->activateBus(Vst::kAudio, Vst::kOutput, 0, true);
        mComponent->setActive(true);
        mProcessor->setProcessing(true);
    }

    ~HostedPlugin()
    {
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
        if (mLibrary != nullptr)
            dlclose(mLibrary);
    }

    const std::string& Error() const { return mError; }
    Vst::IAudioProcessor& Processor() { return *mProcessor; }
    const std::map<std::string, Vst::ParamID>& ParameterIds() const { return mIds; }

private:
    void* mLibrary = nullptr;
    Vst::HostApplication mContext; ///< counts no references: the host owns it
    IPluginFactory* mFactory = nullptr;
    Vst::IComponent* mComponent = nullptr;
    Vst::IAudioProcessor* mProcessor = nullptr;
    Vst::IEditController* mController = nullptr;
    std::map<std::string, Vst::ParamID> mIds;
    std::string mError;
};

const char* ModulePath()
{
    const char* path = std::getenv("HARVEN_VST3");
    return path != nullptr ? path : HARVEN_VST3_MODULE;
}

/** CPU seconds of the whole process (every thread the module starts included). */
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

/** Resident memory of the process, MB. */
double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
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
}

void RenderPlugin(benchmark::State& state, Scenario scenario)
{
    HostedPlugin plugin(ModulePath());
    if (!plugin.Error().empty()) {
        state.SkipWithError(plugin.Error().c_str());
        return;
    }
    std::vector<float> left(kFrames), right(kFrames);
    float* channels[2] = {left.data(), right.data()};
    Vst::AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = channels;
    Vst::HostEventList events(64);
    Vst::HostParameterChanges changes(512, 4);
    Vst::ProcessContext context{};
    context.sampleRate = kSampleRate;
    context.tempo = 120.0;
    context.state = Vst::ProcessContext::kTempoValid;
    Vst::ProcessData data{};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = kFrames;
    data.numOutputs = 1;
    data.outputs = &output;
    data.inputEvents = &events;
    data.inputParameterChanges = &changes;
    data.processContext = &context;

    // Settings, then the notes, then a second of sound so every voice is past its attack.
    for (const auto& [name, value] : ScenarioSettings(scenario)) {
        const auto found = plugin.ParameterIds().find(name);
        if (found == plugin.ParameterIds().end())
            continue;
        int32 index = 0;
        if (Vst::IParamValueQueue* queue = changes.addParameterData(found->second, index))
            queue->addPoint(0, value, index);
    }
    plugin.Processor().process(data);
    changes.clear();
    for (int i = 0; i < scenario.mVoices; ++i) {
        Vst::Event note{};
        note.type = Vst::Event::kNoteOnEvent;
        note.noteOn = {0, static_cast<int16>(36 + 2 * i), 0.0f, 100.0f / 127.0f, 0, -1};
        events.addEvent(note);
    }
    plugin.Processor().process(data);
    events.clear();
    for (int i = 0; i < 86; ++i)
        plugin.Processor().process(data);

    for (auto _ : state) {
        plugin.Processor().process(data);
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / kSampleRate, benchmark::Counter::kIsRate);
}

} // namespace

// Once per process: the first instance is only the first in a fresh process.
BENCHMARK(PluginLoad)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderPlugin, Voices32, Scenario{32, 8, true, false})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderPlugin, Voices32WithEffects, Scenario{32, 8, true, true})->Unit(benchmark::kMicrosecond);
