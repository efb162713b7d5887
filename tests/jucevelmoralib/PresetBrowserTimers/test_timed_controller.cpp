// The browser controller on JUCE's timers: the update poll collects the background update on the
// message thread and slows down afterwards.

#include <gtest/gtest.h>

#include <functional>

#include <juce_events/juce_events.h>

#include "jucevelmoralib/PresetBrowser/BrowserTestSupport.h"
#include "jucevelmoralib/src/PresetBrowser/TimedPresetBrowserController.h"

using namespace BrowserTest;

namespace {

/** Stops the message loop once `done` holds, checking every few milliseconds. */
class StopWhen : public juce::Timer
{
public:
    explicit StopWhen(std::function<bool()> done) : mDone(std::move(done)) { startTimer(5); }
    ~StopWhen() override { stopTimer(); }
    void timerCallback() override
    {
        if (mDone() || ++mTicks > 2000)
            juce::MessageManager::getInstance()->stopDispatchLoop();
    }

private:
    std::function<bool()> mDone;
    int mTicks = 0;
};

} // namespace

TEST(TimedPresetBrowserController, TheUpdatePollCollectsTheUpdateOnTheMessageThread)
{
    PresetRoot tree;
    for (const char* name : {"One", "Two", "Three"})
        tree.Write("User", "Mine", name);
    CoutCapture quiet;
    juce::MessageManager::getInstance();
    {
        TimedPresetBrowserController controller(tree.DatabasePath(), OwnInstruments(), "", true, true);
        EXPECT_EQ(controller.GetTimerInterval(0), 100);
        StopWhen stop([&] { return !controller.IsUpdatePending(); });
        juce::MessageManager::getInstance()->runDispatchLoop();
        EXPECT_FALSE(controller.IsUpdatePending());
        EXPECT_EQ(controller.GetTimerInterval(0), 5000);
        EXPECT_EQ(controller.getPresetCount(), 3u);
    }
    juce::MessageManager::deleteInstance();
}
