#include "platform/vst3/JuceMessageThread.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace Platform {

namespace {

/** Everything the thread and the host calls share. `control` orders the changes of the counts and
    the starts and stops (released while a join runs, `joining` set, so that a message the thread
    finishes may still change the counts); `mutex` guards the baton and the members below it.

    The baton goes round in the order it was asked for: each host call and each of the thread's
    rounds of messages takes a ticket and waits for its turn. A host call thus waits at most for the
    round that runs (which ends early once a call waits) and the calls before it, and a host that
    calls without a pause still leaves the thread its turns. */
struct State
{
    std::mutex control;
    std::condition_variable controlFree; ///< a join has ended
    bool joining = false;                ///< a thread joins the worker, `control` released
    bool enabled = false;
    int entries = 0;                     ///< the module's entries not yet left
    int users = 0;
    int hostLoops = 0;
    std::thread worker;

    std::mutex mutex;
    std::condition_variable batonFree;
    bool serving = false;           ///< the worker runs and has not been asked to stop
    bool stopping = false;          ///< the worker is asked to stop
    std::thread::id workerId;
    std::thread::id holder;         ///< who runs plug-in code as JUCE's message thread now
    int depth = 0;                  ///< the holder's nesting
    int freeCalls = 0;              ///< host calls running without the baton (no worker serving then)
    std::uint64_t nextTicket = 0;   ///< the ticket the next one to ask for the baton gets
    std::uint64_t turn = 0;         ///< the ticket whose turn it is
    std::vector<std::uint64_t> abandoned; ///< tickets of rounds a stopping worker gave up

    std::atomic<bool> active{false}; ///< enabled, read without the lock by every host call
    std::atomic<std::thread::id> uiThread{}; ///< the thread the host makes its UI-thread calls on
    std::atomic<int> waitingCalls{0}; ///< host calls waiting for their turn: the worker's round ends
    int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::atomic<std::size_t> polledFds{0}; ///< how many of JUCE's descriptors the worker waits on
};

/** This thread holds the baton (a host call, or the module's thread dispatching). */
thread_local bool tHolding = false;
/** Host calls of this thread that run without the baton: one made inside them runs so too (it
    would otherwise wait for a worker that waits for them to end). */
thread_local int tFreeDepth = 0;

State& S()
{
    // Never destroyed: host calls may still come while the module's static objects go.
    static State* state = new State();
    return *state;
}

void Wake(State& s)
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(s.wakeFd, &one, sizeof one);
}

/** The thread last made or found JUCE's message thread, read without JUCE's lock. */
std::atomic<std::thread::id> gMessageThread{};

void BecomeMessageThread()
{
    if (juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating()) {
        manager->setCurrentThreadAsMessageThread();
        gMessageThread.store(std::this_thread::get_id(), std::memory_order_release);
    }
}

/** Waits until JUCE has something to dispatch, the thread is woken, or the idle wait ends. */
void WaitForWork(State& s, std::vector<pollfd>& fds)
{
    fds.clear();
    fds.push_back({s.wakeFd, POLLIN, 0});
    // JUCE's own list, read each time: the display connection comes and goes with editors.
    for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        fds.push_back({fd, POLLIN, 0});
    s.polledFds.store(fds.size() - 1, std::memory_order_relaxed);
    ::poll(fds.data(), static_cast<nfds_t>(fds.size()), JuceMessageThread::kIdleWaitMs);
    std::uint64_t count = 0;
    while (::read(s.wakeFd, &count, sizeof count) > 0) {
    }
}

/** Gives the baton to the next ticket; with `mutex` held. */
void PassTurn(State& s)
{
    ++s.turn;
    for (auto given = std::find(s.abandoned.begin(), s.abandoned.end(), s.turn); given != s.abandoned.end();
         given = std::find(s.abandoned.begin(), s.abandoned.end(), s.turn)) {
        s.abandoned.erase(given);
        ++s.turn;
    }
}

/** The display's events, then JUCE's messages and events until none is left, `limit` is reached
    or (with `waitingCalls`) a host call waits for its turn. */
void Dispatch(int limit, const std::atomic<int>* waitingCalls)
{
    // Also reads the connection: a VST2 host's idle calls, and this module's own thread, drive the
    // editor with no host loop watching the display's descriptor.
    JuceMessageThread::DispatchDisplayQueue(false);
    for (int i = 0; i < limit; ++i) {
        if (waitingCalls != nullptr && waitingCalls->load(std::memory_order_acquire) > 0)
            break;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            break;
    }
}

void Serve()
{
    State& s = S();
    pthread_setname_np(pthread_self(), JuceMessageThread::kThreadName);
    const std::thread::id me = std::this_thread::get_id();
    {
        // Also set by the starter; here first, in case a message this thread runs changes the counts.
        std::lock_guard<std::mutex> lock(s.mutex);
        s.workerId = me;
    }
    std::vector<pollfd> fds;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (s.stopping)
                return;
        }
        WaitForWork(s, fds);
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            // Host calls first that began before the thread was serving (none begins while it
            // serves), before the thread asks for its turn: the calls after it need not wait
            // for them.
            s.batonFree.wait(lock, [&] { return s.stopping || s.freeCalls == 0; });
            const std::uint64_t ticket = s.nextTicket++;
            s.batonFree.wait(lock, [&] { return s.stopping || (s.turn == ticket && s.depth == 0); });
            if (s.stopping) {
                if (s.turn == ticket)
                    PassTurn(s);
                else
                    s.abandoned.push_back(ticket);
                lock.unlock();
                s.batonFree.notify_all();
                return;
            }
            s.holder = me;
            s.depth = 1;
        }
        tHolding = true;
        BecomeMessageThread();
        Dispatch(JuceMessageThread::kRoundLimit, &s.waitingCalls);
        tHolding = false;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.depth = 0;
            s.holder = {};
            PassTurn(s);
        }
        s.batonFree.notify_all();
    }
}

bool Wanted(const State& s)
{
    return s.enabled && s.users > 0 && s.hostLoops == 0;
}

/** Makes the calling thread JUCE's message thread once the worker has stopped, unless a host call
    of another thread runs as JUCE's message thread now. */
void TakeOverFromWorker(State& s)
{
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.depth > 0 && s.holder != std::this_thread::get_id())
            return;
    }
    BecomeMessageThread();
}

/** Asks the worker to stop; with `mutex` not held. */
void AskToStop(State& s)
{
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.stopping = true;
        s.serving = false;
    }
    s.batonFree.notify_all();
    Wake(s);
}

/** Starts or stops the worker as the state asks. Called with `control` held, off the worker. */
void Update(State& s, std::unique_lock<std::mutex>& control)
{
    const bool wanted = Wanted(s);
    bool stopping = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        stopping = s.stopping;
    }
    if (s.worker.joinable()) {
        if (wanted && !stopping)
            return;
        if (!stopping)
            AskToStop(s);
        // Joined without `control`: the worker may be finishing a message that changes the counts.
        s.joining = true;
        control.unlock();
        s.worker.join();
        control.lock();
        s.joining = false;
        s.worker = std::thread();
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.stopping = false;
            s.workerId = {};
        }
        s.controlFree.notify_all();
        // The thread has stopped: the calling thread is JUCE's message thread from here on.
        TakeOverFromWorker(s);
    }
    if (!Wanted(s))
        return;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.serving = true;
    }
    s.worker = std::thread(Serve);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.workerId = s.worker.get_id();
}

template <class Change>
void ChangeAndUpdate(Change&& change)
{
    State& s = S();
    std::unique_lock<std::mutex> control(s.control);
    bool onWorker = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        onWorker = s.workerId == std::this_thread::get_id();
    }
    if (!onWorker)
        s.controlFree.wait(control, [&] { return !s.joining; });
    change(s);
    s.active.store(s.enabled, std::memory_order_release);
    if (!onWorker) {
        Update(s, control);
        return;
    }
    // A message the thread runs ended the last use (or the module): it stops after that message
    // and is joined by the next change made elsewhere, or at the module's exit.
    if (!Wanted(s))
        AskToStop(s);
}

} // namespace

void JuceMessageThread::Enable()
{
    ChangeAndUpdate([](State& s) { s.enabled = true; });
}

void JuceMessageThread::Disable()
{
    ChangeAndUpdate([](State& s) {
        s.enabled = false;
        s.entries = 0;
    });
}

void JuceMessageThread::EnterModule()
{
    ChangeAndUpdate([](State& s) {
        ++s.entries;
        s.enabled = true;
    });
}

void JuceMessageThread::LeaveModule()
{
    ChangeAndUpdate([](State& s) {
        if (s.entries > 0)
            --s.entries;
        // An exit without its entry (none left) stops the thread too.
        if (s.entries == 0)
            s.enabled = false;
    });
}

JuceMessageThread::User::User(bool acquire)
{
    if (acquire)
        Acquire();
}

JuceMessageThread::User::~User()
{
    Release();
}

void JuceMessageThread::User::Acquire()
{
    if (mHeld)
        return;
    mHeld = true;
    ChangeAndUpdate([](State& s) { ++s.users; });
}

void JuceMessageThread::User::Release()
{
    if (!mHeld)
        return;
    mHeld = false;
    ChangeAndUpdate([](State& s) { --s.users; });
}

void JuceMessageThread::HostLoopStarted()
{
    ChangeAndUpdate([](State& s) { ++s.hostLoops; });
    if (S().active.load(std::memory_order_acquire))
        BecomeMessageThread();
}

void JuceMessageThread::HostLoopStopped()
{
    ChangeAndUpdate([](State& s) {
        if (s.hostLoops > 0)
            --s.hostLoops;
    });
}

JuceMessageThread::HostCall::HostCall(Caller caller)
{
    State& s = S();
    if (!s.active.load(std::memory_order_acquire))
        return;
    const std::thread::id me = std::this_thread::get_id();
    // A host's own thread other than its UI thread (its audio thread): as always, no lock, no wait.
    if (caller == Caller::kAnyThread && !tHolding && s.uiThread.load(std::memory_order_relaxed) != me)
        return;
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.holder == me) {
        ++s.depth;
        mMode = Mode::kHeld;
        return;
    }
    if (caller == Caller::kHostUiThread && me != s.workerId)
        s.uiThread.store(me, std::memory_order_relaxed);
    if (!s.serving || tFreeDepth > 0) {
        ++s.freeCalls;
        ++tFreeDepth;
        mMode = Mode::kFree;
        return;
    }
    const std::uint64_t ticket = s.nextTicket++;
    s.waitingCalls.fetch_add(1, std::memory_order_acq_rel);
    s.batonFree.wait(lock, [&] { return s.turn == ticket && s.depth == 0; });
    s.waitingCalls.fetch_sub(1, std::memory_order_acq_rel);
    s.holder = me;
    s.depth = 1;
    mMode = Mode::kHeld;
    lock.unlock();
    tHolding = true;
    BecomeMessageThread();
}

JuceMessageThread::HostCall::~HostCall()
{
    if (mMode == Mode::kNone)
        return;
    State& s = S();
    bool released = false;
    bool serving = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (mMode == Mode::kFree) {
            --tFreeDepth;
            released = --s.freeCalls == 0;
        } else if (--s.depth == 0) {
            s.holder = {};
            released = true;
            tHolding = false;
            PassTurn(s);
        }
        serving = s.serving;
    }
    if (!released)
        return;
    s.batonFree.notify_all();
    // What the call posted wakes the thread through JUCE's message queue. Only a call that changed
    // JUCE's descriptors (an editor opened the display) wakes it to wait on the new set: hosts make
    // thousands of calls (every parameter's info), and a wake-up for each would cost more than
    // the calls.
    if (serving && juce::LinuxEventLoopInternal::getRegisteredFds().size() != s.polledFds.load(std::memory_order_relaxed))
        Wake(s);
}

void JuceMessageThread::BecomeMessageThread()
{
    Platform::BecomeMessageThread();
}

void JuceMessageThread::NoteMessageThread()
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    const bool isIt = manager != nullptr && manager->isThisTheMessageThread();
    gMessageThread.store(isIt ? std::this_thread::get_id() : std::thread::id{}, std::memory_order_release);
}

bool JuceMessageThread::IsMessageThread() noexcept
{
    return gMessageThread.load(std::memory_order_acquire) == std::this_thread::get_id();
}

bool JuceMessageThread::IsServing()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.serving;
}

std::thread::id JuceMessageThread::ThreadId()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.workerId;
}

void JuceMessageThread::DispatchDisplayQueue(bool queuedOnly)
{
    // Xlib reads whatever events precede a reply it waits for into its own queue: those leave
    // nothing on the display's descriptor, so a loop watching it would hold them back until more
    // data came (a click then takes effect with the next one). The display's callback takes every
    // queued event (and what has arrived on the connection) and returns at once when there is none.
    if (juce::XWindowSystem* windowing = juce::XWindowSystem::getInstanceWithoutCreating())
        if (::Display* display = windowing->getDisplay())
            if (!queuedOnly || juce::X11Symbols::getInstance()->xEventsQueued(display, QueuedAlready) > 0)
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(
                    juce::X11Symbols::getInstance()->xConnectionNumber(display));
}

void JuceMessageThread::DispatchPending(int limit)
{
    Dispatch(limit, nullptr);
}

namespace {

/** A host that unloads the module without its exit call: the thread still stops before the
    module's code goes. */
struct StopAtUnload
{
    ~StopAtUnload() { JuceMessageThread::Disable(); }
} gStopAtUnload;

} // namespace

} // namespace Platform
