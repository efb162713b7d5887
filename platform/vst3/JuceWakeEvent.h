#pragma once
// JuceWakeEvent: a wake-up that any thread, the audio thread included, may send to JUCE's message
// thread. Signal is one write to an eventfd: no lock, no allocation, no wait. The descriptor is
// registered with JUCE's event loop, so whatever serves JUCE (a host's run loop, the module's
// own message thread, JUCE's dispatch loop) runs the callback on the message thread once the
// descriptor is ready; signals sent before it runs are merged into one call.

#include <functional>
#include <memory>

namespace Platform {

class JuceWakeEvent
{
public:
    /** Registers the descriptor with JUCE's event loop (JUCE's message system must be
        initialised); `onWake` runs on the message thread. */
    explicit JuceWakeEvent(std::function<void()> onWake);
    /** Unregisters and closes the descriptor; on the message thread. */
    ~JuceWakeEvent();
    JuceWakeEvent(const JuceWakeEvent&) = delete;
    JuceWakeEvent& operator=(const JuceWakeEvent&) = delete;

    /** Any thread, real-time safe: asks for one call of the callback. */
    void Signal() noexcept;
    /** False when the system gave no descriptor: then nothing can wake the message thread. */
    bool IsValid() const { return mFd >= 0; }

private:
    struct Target;
    int mFd = -1;
    /** Shared with JUCE's copy of the callback, which may outlive this object within one dispatch. */
    std::shared_ptr<Target> mTarget;
};

} // namespace Platform
