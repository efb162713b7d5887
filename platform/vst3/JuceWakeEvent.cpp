/*
 * Wakes JUCE's event loop through an eventfd: a signal makes it readable, and the loop's callback
 * then runs the stored function.
 */
#include "platform/vst3/JuceWakeEvent.h"

#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

#include <juce_events/juce_events.h>

namespace Platform {

struct JuceWakeEvent::Target
{
    std::function<void()> mOnWake;
    bool mAlive = true; ///< message thread only
};

JuceWakeEvent::JuceWakeEvent(std::function<void()> onWake)
    : mFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), mTarget(std::make_shared<Target>())
{
    mTarget->mOnWake = std::move(onWake);
    if (mFd < 0)
        return;
    // The lambda shares ownership of the target, so a callback that outlives this object can still
    // read mAlive.
    juce::LinuxEventLoop::registerFdCallback(mFd, [target = mTarget](int fd) {
        if (!target->mAlive)
            return;
        std::uint64_t count = 0;
        // The read resets the counter: three signals before it give a count of 3 and one call.
        if (::read(fd, &count, sizeof count) > 0 && target->mOnWake)
            target->mOnWake();
    });
}

JuceWakeEvent::~JuceWakeEvent()
{
    mTarget->mAlive = false;
    if (mFd < 0)
        return;
    // Unregistered before the close, since the system may reuse the number at once.
    juce::LinuxEventLoop::unregisterFdCallback(mFd);
    ::close(mFd);
}

void JuceWakeEvent::Signal() noexcept
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(mFd, &one, sizeof one);
}

} // namespace Platform
