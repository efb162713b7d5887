#include "platform/vst3/JuceRunLoop.h"

#include <algorithm>
#include <atomic>

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "base/source/fobject.h"
#include "platform/vst3/JuceMessageThread.h"

namespace Platform {

using namespace Steinberg;

/** The host-facing side: descriptors ready, timer ticks, and JUCE's news of descriptors added or
    removed. Never released by a host below one reference: the driver keeps its own. */
class JuceRunLoop::Handler : public Linux::IEventHandler,
                             public Linux::ITimerHandler,
                             private juce::LinuxEventLoopInternal::Listener
{
public:
    explicit Handler(JuceRunLoop& owner) : mOwner(owner) {}

    void Listen(bool on)
    {
        if (on == mListening)
            return;
        mListening = on;
        if (on)
            juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*this);
        else
            juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*this);
    }

    void PLUGIN_API onFDIsSet(Linux::FileDescriptor fd) override
    {
        const JuceMessageThread::HostCall call;
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
        // What ran may have read display events into Xlib's own queue.
        JuceMessageThread::DispatchDisplayQueue(true);
    }
    void PLUGIN_API onTimer() override
    {
        const JuceMessageThread::HostCall call;
        JuceMessageThread::DispatchPending();
    }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, Linux::IEventHandler::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
            *obj = static_cast<Linux::IEventHandler*>(this);
            addRef();
            return kResultOk;
        }
        if (FUnknownPrivate::iidEqual(iid, Linux::ITimerHandler::iid)) {
            *obj = static_cast<Linux::ITimerHandler*>(this);
            addRef();
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++mRefs; }
    uint32 PLUGIN_API release() override { return --mRefs; } // owned by the driver, never freed by a host

private:
    void fdCallbacksChanged() override { mOwner.Reattach(); }

    JuceRunLoop& mOwner;
    std::atomic<uint32> mRefs{1};
    bool mListening = false;
};

JuceRunLoop& JuceRunLoop::Instance()
{
    // Never destroyed: hosts may unload the module without telling its instances' loops first.
    static JuceRunLoop* driver = new JuceRunLoop();
    return *driver;
}

bool JuceRunLoop::Attach(IPlugFrame* frame)
{
    if (frame == nullptr)
        return false;
    Linux::IRunLoop* loop = nullptr;
    if (frame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&loop)) != kResultOk || loop == nullptr)
        return false;
    if (mHandler == nullptr)
        mHandler = new Handler(*this);
    // The module's own message thread stops (joined) before the host's thread becomes JUCE's.
    if (mLoops.empty())
        JuceMessageThread::HostLoopStarted();
    mLoops.push_back(loop); // the reference queryInterface took
    mHandler->Listen(true);
    if (mCurrent == nullptr)
        Reattach();
    return true;
}

void JuceRunLoop::Detach(IPlugFrame* frame)
{
    if (frame == nullptr)
        return;
    Linux::IRunLoop* loop = nullptr;
    if (frame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&loop)) != kResultOk || loop == nullptr)
        return;
    const auto found = std::find(mLoops.begin(), mLoops.end(), loop);
    const bool wasAttached = found != mLoops.end();
    if (wasAttached) {
        mLoops.erase(found);
        if (loop == mCurrent || mLoops.empty())
            Reattach();
        loop->release(); // the attach's reference
    }
    loop->release(); // this lookup's reference
    if (mLoops.empty() && mHandler != nullptr)
        mHandler->Listen(false);
    // The last loop gone: the module's own thread serves JUCE again.
    if (wasAttached && mLoops.empty())
        JuceMessageThread::HostLoopStopped();
}

void JuceRunLoop::Reattach()
{
    if (mCurrent != nullptr) {
        // The SDK has no call to drop one descriptor: drop them all and register the set anew.
        mCurrent->unregisterEventHandler(mHandler);
        mCurrent->unregisterTimer(mHandler);
        mCurrent = nullptr;
    }
    if (mLoops.empty())
        return;
    mCurrent = mLoops.front();
    for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        mCurrent->registerEventHandler(mHandler, fd);
    mCurrent->registerTimer(mHandler, kTimerMs);
}

void JuceRunLoop::DispatchOnCallingThread()
{
    // A host call like any other: while the module's own thread serves JUCE it waits for it.
    const JuceMessageThread::HostCall call;
    JuceMessageThread::BecomeMessageThread();
    JuceMessageThread::DispatchPending();
}

} // namespace Platform
