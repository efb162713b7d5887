#pragma once
// JuceMessageThread: the plug-in's own JUCE message thread, for the times no host loop drives JUCE.
// On Linux a plug-in has no event loop of its own; hosts offer one (Steinberg::Linux::IRunLoop)
// only through an open editor's frame, and a VST2 host calls in only while its editor is open.
// Without either, nothing would dispatch the plug-in's JUCE messages: the processor's exchange
// timer would not run, the engine's outputs would pile up and the edit controller would not hear
// of them. So, while at least one instance of the module lives and no host loop drives JUCE, a
// thread of the module serves JUCE's messages: it waits (without spinning) on the descriptors JUCE
// has registered, its message queue and the display connection, and dispatches what they bring.
//
// Who is JUCE's message thread, and when:
// - A host loop attached (JuceRunLoop: an editor's run loop): the host's thread, as before; the
//   module's thread is stopped and joined before the host's thread becomes the message thread,
//   and started again when the last host loop goes.
// - Otherwise the module's thread, but each call from the host into the plug-in (a HostCall)
//   waits until the module's thread is between two dispatches (its turn comes in the order asked
//   for, after the dispatch under way and any calls waiting before it; the thread ends its round
//   once a call waits), keeps it waiting while it runs, and
//   makes the calling thread JUCE's message thread for its duration. Plug-in code outside the
//   audio thread thus never runs on two threads at once, and host calls see the message-thread
//   behaviour they always had (changes applied at once, not posted). Re-entrant: a host that
//   calls back into the plug-in on the same thread goes straight on. Entry points that hosts also
//   call from their audio threads (a parameter set by automation or a mapped MIDI controller) take
//   part only on the host's UI thread (the one that makes the calls only it may make); on any other
//   thread they run as they always did, without waiting, posting their work to the message thread.
//   The bound of a call's wait: one dispatch is one event of JUCE's loop, and JUCE's message queue
//   is one event that runs every message it holds, those posted while it runs included. A call
//   that comes while it runs waits until JUCE's queue is empty: for as long as all its queued
//   messages take, however many. Work that comes at a steady rate stays off that queue (its own
//   descriptor, a bounded batch per dispatch).
//
// The thread runs only in the loaded module (its entry points: EnterModule, or Enable for hosts
// that enter it without them); code that links the plug-in's libraries directly (its tests) keeps
// the thread it runs JUCE on. One per module; the last LeaveModule, or Disable (the module's
// unload), stops and joins it. The counts of entries, users and host loops change together with
// the thread's start or stop, one change at a time: an entry or user that ends on one thread as
// another begins on a second never leaves the thread stopped under the one that lives.

#include <thread>

namespace Platform {

class JuceMessageThread
{
public:
    /** The module is entered: from now on the thread serves JUCE while there are users and no
        host loop drives JUCE. */
    static void Enable();
    /** The module is unloaded: the thread is stopped and joined, and not started again until an
        entry or Enable; the entries are forgotten. */
    static void Disable();
    /** One entry of the module (ModuleEntry, InitDll, a VST2 instance from its creation to its
        close): entries nest and are counted; the first enables as Enable does. */
    static void EnterModule();
    /** The end of an entry: the last (or one without an entry) stops and joins the thread, and it
        is not started again until an entry or Enable. */
    static void LeaveModule();

    /** An instance that needs JUCE's messages served (the processor's exchange timer, the edit
        controller's posted changes). Counted over the module; hold JUCE (a
        ScopedJuceInitialiser_GUI) for longer than the user, since the thread dispatches JUCE's
        messages while there is one. */
    class User
    {
    public:
        explicit User(bool acquire = false);
        ~User();
        void Acquire();
        void Release();
        User(const User&) = delete;
        User& operator=(const User&) = delete;

    private:
        bool mHeld = false;
    };

    /** A host loop starts or stops driving JUCE (counted: one stop per start). The first start stops
        and joins the thread, then makes the calling thread JUCE's message thread; the last stop
        starts the thread again when there are users. */
    static void HostLoopStarted();
    static void HostLoopStopped();

    /** Who may make a host call: only the host's UI thread (initialize, state, editor, ...), or
        any thread, its audio threads included (parameter values, their texts, MIDI mapping). */
    enum class Caller { kHostUiThread, kAnyThread };

    /** A call from the host into the plug-in; see above. */
    class HostCall
    {
    public:
        explicit HostCall(Caller caller = Caller::kHostUiThread);
        ~HostCall();
        HostCall(const HostCall&) = delete;
        HostCall& operator=(const HostCall&) = delete;

    private:
        enum class Mode { kNone, kFree, kHeld } mMode = Mode::kNone;
    };

    /** Makes the calling thread JUCE's message thread (the module makes it so only through this,
        so that IsMessageThread knows it). */
    static void BecomeMessageThread();
    /** Notes the calling thread as JUCE's message thread where JUCE takes it for it (the thread
        JUCE started on, which no BecomeMessageThread made so), else notes none. */
    static void NoteMessageThread();
    /** Whether the calling thread is JUCE's message thread, as the last BecomeMessageThread or
        NoteMessageThread left it: without a lock (JUCE's own answer takes a mutex), so that a
        host's audio thread may ask. */
    static bool IsMessageThread() noexcept;

    /** Whether the module's thread serves JUCE now, and its id (for tests and checks). */
    static bool IsServing();
    static std::thread::id ThreadId();

    /** Dispatches JUCE's pending messages and events without waiting (at most `limit`), the
        display's events first. The caller is JUCE's message thread. */
    static void DispatchPending(int limit = kRoundLimit);
    /** Handles the display's events: with `queuedOnly` only when Xlib has already read some into
        its own queue (the descriptor tells of the rest), else also what the connection holds. */
    static void DispatchDisplayQueue(bool queuedOnly);

    /** The longest wait between two looks at JUCE's descriptors: only a safety net, since a
        message, display data, a host call that changed JUCE's descriptors and a stop all wake
        the thread at once. */
    static constexpr int kIdleWaitMs = 5000;
    /** The most dispatches of JUCE's event loop in one round of the module's thread. */
    static constexpr int kRoundLimit = 64;
    /** The thread's name, as /proc shows it. */
    static constexpr const char* kThreadName = "Harven messages";
};

} // namespace Platform
