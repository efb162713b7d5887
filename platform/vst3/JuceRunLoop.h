#pragma once
// JuceRunLoop: drives the plug-in's own JUCE message loop from the host's run loop. On Linux a
// plug-in gets no event loop of its own: the host offers Steinberg::Linux::IRunLoop (through the
// editor's frame), and everything JUCE waits on (its message queue, the X display connection,
// timers posted as messages) is a file descriptor JUCE has registered. Each of them is handed to
// the host's loop through IEventHandler, and a slow host timer dispatches whatever JUCE has
// queued in between, so the editor paints and the plug-in's timers run in hosts that pump no JUCE
// loop.
//
// One driver serves every instance of the module: the first run loop attached carries all of
// JUCE's descriptors; when it goes the next one known takes over. The first attach stops the
// module's own message thread (JuceMessageThread) and makes the host's thread JUCE's; when the
// last loop goes the module's thread serves JUCE again. Called from the host's UI thread, inside
// the view's host calls.

#include <vector>

#include "pluginterfaces/gui/iplugview.h"

namespace Platform {

class JuceRunLoop
{
public:
    /** The module's driver. */
    static JuceRunLoop& Instance();

    /** Finds the run loop a host offers through `frame` (IPlugFrame's queryInterface) and starts
        driving JUCE from it; false when the host offers none (JUCE then runs only when something
        else dispatches its messages; nothing blocks). Counted: one Detach per successful Attach. */
    bool Attach(Steinberg::IPlugFrame* frame);
    void Detach(Steinberg::IPlugFrame* frame);

    /** For hosts that offer no run loop and call the editor from a thread of their choosing (a
        VST2 host's editor calls; Ardour makes them on a GUI thread of its own): a host call (see
        JuceMessageThread::HostCall) in which the calling thread becomes JUCE's message thread and
        dispatches what is pending. */
    static void DispatchOnCallingThread();

    /** How many run loops are attached now (for tests). */
    std::size_t GetNbAttached() const { return mLoops.size(); }

    /** The host timer's period: only a safety net, since every descriptor JUCE waits on is in the
        host's loop and each wake-up through one also handles the display events Xlib queued. */
    static constexpr Steinberg::uint64 kTimerMs = 50;

private:
    JuceRunLoop() = default;
    class Handler;
    /** Unregisters from the current loop, then registers every descriptor JUCE knows, and the
        timer, with the first loop known. */
    void Reattach();

    std::vector<Steinberg::Linux::IRunLoop*> mLoops; ///< counted references, attach order
    Steinberg::Linux::IRunLoop* mCurrent = nullptr;  ///< the loop carrying JUCE now
    Handler* mHandler = nullptr;                     ///< lives as long as the module
};

} // namespace Platform
