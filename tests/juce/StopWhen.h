#pragma once
// For tests that run JUCE's message loop: a timer that stops the loop once a condition holds, or
// after a bound, so a test never hangs on a condition that does not come.

#include <functional>
#include <utility>

#include <juce_events/juce_events.h>

/** Stops the message loop once `done` holds, checking every 5 ms, at the latest after `maxTicks`
    checks. */
class StopWhen : public juce::Timer
{
public:
    explicit StopWhen(std::function<bool()> done, int maxTicks = 2000) : mDone(std::move(done)), mMaxTicks(maxTicks)
    {
        startTimer(5);
    }
    ~StopWhen() override { stopTimer(); }
    void timerCallback() override
    {
        if (mDone() || ++mTicks > mMaxTicks)
            juce::MessageManager::getInstance()->stopDispatchLoop();
    }

private:
    std::function<bool()> mDone;
    int mMaxTicks;
    int mTicks = 0;
};
