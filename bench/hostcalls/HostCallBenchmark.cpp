// Host calls while a host sets parameters from a thread of its own: the plug-in's module built
// into this program (its exports, its own JUCE message thread), entered, instantiated and
// connected as a host does, on a folder laid out as the bundle is. A thread of the host's sets
// every parameter N times while the host's UI thread makes the calls that hand work to the
// module's message thread (the processor's setupProcessing and setActive, its state), against M
// threads that spin beside them. Reported: the longest of those calls ("longest_host_call_ms"),
// and the most changes that waited for the message thread at once ("deepest_queue").
//
// Arguments: N (rounds of every parameter), M (spinning threads; -1: twice the machine's cores).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "wrapperlib/src/VST3/BaseController.h"

extern "C" {
bool ModuleEntry(void* sharedLibraryHandle);
bool ModuleExit();
Steinberg::IPluginFactory* GetPluginFactory();
}

namespace {

using namespace Steinberg;

/** The processor and the controller, made, initialised, connected and set up as a host does. */
class Instance
{
public:
    Instance()
    {
        IPluginFactory* factory = GetPluginFactory();
        PClassInfo info{};
        for (int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
            if (factory->getClassInfo(i, &info) == kResultOk && std::string(info.category) == kVstAudioEffectClass)
                factory->createInstance(info.cid, Vst::IComponent::iid, reinterpret_cast<void**>(&mComponent));
        TUID controllerId;
        if (mComponent == nullptr || mComponent->initialize(&mContext) != kResultOk ||
            mComponent->getControllerClassId(controllerId) != kResultOk ||
            factory->createInstance(controllerId, Vst::IEditController::iid, reinterpret_cast<void**>(&mController)) !=
                kResultOk ||
            mController->initialize(&mContext) != kResultOk)
        {
            mError = "the plug-in could not be made (HOME, the folder beside the program)";
            return;
        }
        if (factory != nullptr)
            factory->release();
        mComponent->queryInterface(Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&mProcessor));
        mComponent->queryInterface(Vst::IConnectionPoint::iid, reinterpret_cast<void**>(&mComponentLink));
        mController->queryInterface(Vst::IConnectionPoint::iid, reinterpret_cast<void**>(&mControllerLink));
        if (mComponentLink != nullptr && mControllerLink != nullptr)
        {
            mComponentLink->connect(mControllerLink);
            mControllerLink->connect(mComponentLink);
        }
        for (int32 i = 0; i < mController->getParameterCount(); ++i)
        {
            Vst::ParameterInfo parameter{};
            // Those a host automates: the program change and the read-only ones left out.
            if (mController->getParameterInfo(i, parameter) == kResultOk &&
                (parameter.flags & Vst::ParameterInfo::kCanAutomate) != 0 &&
                (parameter.flags & (Vst::ParameterInfo::kIsReadOnly | Vst::ParameterInfo::kIsProgramChange)) == 0)
                mIds.push_back(parameter.id);
        }
        Setup(true);
    }

    ~Instance()
    {
        if (mProcessor != nullptr)
            Setup(false);
        if (mComponentLink != nullptr && mControllerLink != nullptr)
        {
            mComponentLink->disconnect(mControllerLink);
            mControllerLink->disconnect(mComponentLink);
        }
        for (FUnknown* object : {static_cast<FUnknown*>(mComponentLink), static_cast<FUnknown*>(mControllerLink),
                                 static_cast<FUnknown*>(mProcessor)})
            if (object != nullptr)
                object->release();
        if (mController != nullptr)
        {
            mController->terminate();
            mController->release();
        }
        if (mComponent != nullptr)
        {
            mComponent->terminate();
            mComponent->release();
        }
    }

    /** The calls a host makes on its UI thread around playing: set-up and activation, or their end. */
    void Setup(bool on)
    {
        if (on)
            SetupProcessing();
        SetActive(on);
    }
    void SetupProcessing()
    {
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 512, 44100.0};
        mProcessor->setupProcessing(setup);
    }
    void SetActive(bool on) { mComponent->setActive(on); }

    /** The processor's state, as a host saves it. */
    void SaveState()
    {
        MemoryStream stream;
        mComponent->getState(&stream);
    }

    std::size_t TakeDeepestQueue()
    {
        auto* controller = dynamic_cast<Velmora::WrapperLib::BaseController*>(mController);
        return controller != nullptr ? controller->TakeDeepestPostedChanges() : 0;
    }

    const std::string& Error() const { return mError; }
    Vst::IEditController* Controller() { return mController; }
    const std::vector<Vst::ParamID>& Ids() const { return mIds; }

private:
    Vst::HostApplication mContext;
    Vst::IComponent* mComponent = nullptr;
    Vst::IAudioProcessor* mProcessor = nullptr;
    Vst::IEditController* mController = nullptr;
    Vst::IConnectionPoint* mComponentLink = nullptr;
    Vst::IConnectionPoint* mControllerLink = nullptr;
    std::vector<Vst::ParamID> mIds;
    std::string mError;
};

/** Threads that keep the machine's cores busy while they live. */
class Spinners
{
public:
    explicit Spinners(int count)
    {
        for (int i = 0; i < count; ++i)
            mThreads.emplace_back([this] {
                while (!mStop.load(std::memory_order_relaxed))
                {
                }
            });
    }
    ~Spinners()
    {
        mStop.store(true);
        for (std::thread& thread : mThreads)
            thread.join();
    }

private:
    std::atomic<bool> mStop{false};
    std::vector<std::thread> mThreads;
};

void HostCallsWhileParametersChange(benchmark::State& state)
{
    const auto rounds = static_cast<int>(state.range(0));
    const int spinning =
        state.range(1) >= 0 ? static_cast<int>(state.range(1)) : 2 * static_cast<int>(std::thread::hardware_concurrency());
    ModuleEntry(nullptr);
    double longest = 0.0;
    std::size_t deepest = 0;
    std::int64_t calls = 0;
    std::size_t parameters = 0;
    {
        Instance instance;
        if (!instance.Error().empty())
        {
            state.SkipWithError(instance.Error().c_str());
            ModuleExit();
            return;
        }
        instance.TakeDeepestQueue();
        parameters = instance.Ids().size();
        for (auto _ : state)
        {
            std::atomic<bool> setting{true};
            Spinners spinners(spinning);
            std::thread host([&] {
                for (int round = 0; round < rounds; ++round)
                    for (const Vst::ParamID id : instance.Ids())
                        instance.Controller()->setParamNormalized(id, ((round * 7 + id) % 101) / 100.0);
                setting.store(false);
            });
            // Each call timed on its own: the longest is the most a host waited for one.
            const auto timed = [&](auto&& call) {
                const auto start = std::chrono::steady_clock::now();
                call();
                longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                                std::chrono::steady_clock::now() - start)
                                                .count());
                ++calls;
            };
            while (setting.load())
            {
                timed([&] { instance.SetActive(false); });
                timed([&] { instance.SetupProcessing(); });
                timed([&] { instance.SetActive(true); });
                timed([&] { instance.SaveState(); });
            }
            host.join();
        }
        deepest = instance.TakeDeepestQueue();
    }
    ModuleExit();
    state.counters["longest_host_call_ms"] = longest;
    state.counters["deepest_queue"] = static_cast<double>(deepest);
    state.counters["host_calls"] = static_cast<double>(calls);
    state.counters["spinning"] = spinning;
    state.counters["parameters"] = static_cast<double>(parameters);
}

BENCHMARK(HostCallsWhileParametersChange)
    ->Args({200, 0})
    ->Args({200, -1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
