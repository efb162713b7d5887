#pragma once
// The built module opened as hosts open it, and a small VST3 host of it as Linux hosts drive it:
// the processor and the edit controller from the module's factory, linked through the host's own
// connection points, blocks played on a thread of the host's, an editor given a frame with or
// without a run loop that the host pumps on its own thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <map>
#include <mutex>
#include <poll.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "log/LogTestSupport.h"
#include "platform/ThreadNames.h"
#include "platform/vst3/HostProcessing.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

namespace ModuleHost {

// 'Velm' 'VIZI' 'HRV3' 'Proc' / 'Ctrl' in the COM-compatible layout.
inline const unsigned char kProcessorId[16] = {0x6D, 0x6C, 0x65, 0x56, 0x49, 0x56, 0x49, 0x5A,
                                               0x48, 0x52, 0x56, 0x33, 0x50, 0x72, 0x6F, 0x63};
inline const unsigned char kControllerId[16] = {0x6D, 0x6C, 0x65, 0x56, 0x49, 0x56, 0x49, 0x5A,
                                                0x48, 0x52, 0x56, 0x33, 0x43, 0x74, 0x72, 0x6C};

/** The built module opened as hosts open it, with a home of the test's own (the module writes into
    the user's data folder). */
class LoadedModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("HOME", mHome.Path().c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        mLibrary = dlopen(HARVEN_VST3_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(mLibrary, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (mLibrary != nullptr)
            dlclose(mLibrary);
        mLibrary = nullptr;
    }
    template <class Function>
    Function Symbol(const char* name)
    {
        return reinterpret_cast<Function>(dlsym(mLibrary, name));
    }
    TempFolder mHome;
    void* mLibrary = nullptr;
};

/** Polls `done` every 2 ms until it holds or `seconds` have passed; its last answer. */
inline bool WaitUntil(const std::function<bool()>& done, double seconds = 10.0)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/** The host's side of one direction of the processor-controller link: passes each message on to
    `mPeer` as hosts that connect the two through a proxy do, and counts the messages by the name
    of the thread they came on. */
class ConnectionProxy : public Steinberg::Vst::HostOwned<Steinberg::Vst::IConnectionPoint>
{
public:
    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint*) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint*) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override
    {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            ++mByThread[ThreadNames::Current()];
        }
        mCount.fetch_add(1);
        return mPeer != nullptr ? mPeer->notify(message) : Steinberg::kResultFalse;
    }

    int Count() const { return mCount.load(); }
    int CountOn(const std::string& thread) const
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        const auto found = mByThread.find(thread);
        return found == mByThread.end() ? 0 : found->second;
    }

    Steinberg::Vst::IConnectionPoint* mPeer = nullptr;

private:
    std::atomic<int> mCount{0};
    mutable std::mutex mMutex;
    std::map<std::string, int> mByThread;
};

/** A host's run loop that the host pumps on its own thread (Pump): each registered descriptor
    that has data, then every timer. */
class RunLoop : public Steinberg::Vst::HostOwned<Steinberg::Linux::IRunLoop>
{
public:
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override
    {
        mHandlers.push_back({handler, fd});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override
    {
        std::vector<std::pair<Steinberg::Linux::IEventHandler*, int>> kept;
        for (const auto& entry : mHandlers)
            if (entry.first != handler)
                kept.push_back(entry);
        mHandlers = kept;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval) override
    {
        mTimers.insert(handler);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override
    {
        mTimers.erase(handler);
        return Steinberg::kResultOk;
    }

    void Pump()
    {
        const auto handlers = mHandlers;
        for (const auto& [handler, fd] : handlers) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 0) > 0)
                handler->onFDIsSet(fd);
        }
        const auto timers = mTimers;
        for (Steinberg::Linux::ITimerHandler* timer : timers)
            timer->onTimer();
    }

    std::size_t NbHandlers() const { return mHandlers.size(); }
    std::size_t NbTimers() const { return mTimers.size(); }

private:
    std::vector<std::pair<Steinberg::Linux::IEventHandler*, int>> mHandlers;
    std::set<Steinberg::Linux::ITimerHandler*> mTimers;
};

/** The editor's frame: offers `mRunLoop` when set, as Ardour and JUCE's hosting do. */
class Frame : public Steinberg::IPlugFrame
{
public:
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView*, Steinberg::ViewRect*) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::IPlugFrame::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid)) {
            *obj = static_cast<Steinberg::IPlugFrame*>(this);
            return Steinberg::kResultOk;
        }
        if (mRunLoop != nullptr && Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Linux::IRunLoop::iid)) {
            *obj = static_cast<Steinberg::Linux::IRunLoop*>(mRunLoop);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    RunLoop* mRunLoop = nullptr;
};

/** One instance: processor and controller from `factory`, initialised with `context`, linked
    through proxies, set up for 44.1 kHz blocks of kFrames and processing. */
class Instance
{
public:
    static constexpr int kFrames = 512;

    Instance(Steinberg::IPluginFactory* factory, Steinberg::FUnknown* context)
    {
        using namespace Steinberg;
        if (factory->createInstance(reinterpret_cast<const char*>(kProcessorId), Vst::IComponent::iid,
                                    reinterpret_cast<void**>(&mComponent)) != kResultOk ||
            factory->createInstance(reinterpret_cast<const char*>(kControllerId), Vst::IEditController::iid,
                                    reinterpret_cast<void**>(&mController)) != kResultOk) {
            ADD_FAILURE() << "the factory makes both classes";
            return;
        }
        EXPECT_EQ(mComponent->initialize(context), kResultOk);
        EXPECT_EQ(mController->initialize(context), kResultOk);
        mComponent->queryInterface(Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&mProcessor));
        mComponent->queryInterface(Vst::IConnectionPoint::iid, reinterpret_cast<void**>(&mComponentLink));
        mController->queryInterface(Vst::IConnectionPoint::iid, reinterpret_cast<void**>(&mControllerLink));
        EXPECT_TRUE(mProcessor != nullptr && mComponentLink != nullptr && mControllerLink != nullptr);
        if (mProcessor == nullptr || mComponentLink == nullptr || mControllerLink == nullptr)
            return;
        mToController.mPeer = mControllerLink;
        mToProcessor.mPeer = mComponentLink;
        mComponentLink->connect(&mToController);
        mControllerLink->connect(&mToProcessor);
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kFrames, 44100.0};
        EXPECT_EQ(mProcessor->setupProcessing(setup), kResultOk);
        mComponent->setActive(true);
        mProcessor->setProcessing(true);
        mReady = true;
    }

    ~Instance() { Close(); }

    /** Ends the instance as hosts do: processing off, links cut, both terminated and released. */
    void Close()
    {
        if (mComponent == nullptr)
            return;
        if (mReady) {
            mProcessor->setProcessing(false);
            mComponent->setActive(false);
            mComponentLink->disconnect(&mToController);
            mControllerLink->disconnect(&mToProcessor);
        }
        for (Steinberg::FUnknown* link : {static_cast<Steinberg::FUnknown*>(mComponentLink),
                                          static_cast<Steinberg::FUnknown*>(mControllerLink),
                                          static_cast<Steinberg::FUnknown*>(mProcessor)})
            if (link != nullptr)
                link->release();
        mController->terminate();
        mComponent->terminate();
        mController->release();
        mComponent->release();
        mComponent = nullptr;
        mController = nullptr;
        mReady = false;
    }

    /** Plays `blocks` blocks, a note starting or ending every fourth one; the host's audio thread. */
    void Play(int blocks)
    {
        using namespace Steinberg;
        std::vector<float> left(kFrames), right(kFrames);
        float* channels[2] = {left.data(), right.data()};
        Vst::AudioBusBuffers bus{};
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
        Vst::HostEventList events(16);
        Vst::ProcessData data{};
        data.numSamples = kFrames;
        data.symbolicSampleSize = Vst::kSample32;
        data.numOutputs = 1;
        data.outputs = &bus;
        data.inputEvents = &events;
        for (int block = 0; block < blocks; ++block, ++mBlock) {
            events.clear();
            if (mBlock % 4 == 0) {
                Vst::Event event{};
                const auto pitch = static_cast<int16>(48 + (mBlock / 8) % 24);
                if (mBlock % 8 == 0) {
                    event.type = Vst::Event::kNoteOnEvent;
                    event.noteOn = {0, pitch, 0.0f, 0.8f, 0, -1};
                } else {
                    event.type = Vst::Event::kNoteOffEvent;
                    event.noteOff = {0, static_cast<int16>(48 + ((mBlock - 4) / 8) % 24), 0.0f, -1, 0.0f};
                }
                events.addEvent(event);
            }
            mProcessor->process(data);
        }
    }

    bool Ready() const { return mReady; }

    Steinberg::Vst::IComponent* mComponent = nullptr;
    Steinberg::Vst::IEditController* mController = nullptr;
    Steinberg::Vst::IAudioProcessor* mProcessor = nullptr;
    Steinberg::Vst::IConnectionPoint* mComponentLink = nullptr;
    Steinberg::Vst::IConnectionPoint* mControllerLink = nullptr;
    ConnectionProxy mToController; ///< the processor's messages to the controller
    ConnectionProxy mToProcessor;  ///< the controller's messages to the processor

private:
    bool mReady = false;
    int mBlock = 0;
};

} // namespace ModuleHost
