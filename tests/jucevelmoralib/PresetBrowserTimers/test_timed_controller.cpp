// The browser controller on JUCE's timers: the update poll collects the background update on the
// message thread and slows down afterwards.

#include <gtest/gtest.h>

#include <functional>

#include <juce_events/juce_events.h>

#include "jucevelmoralib/PresetBrowser/BrowserTestSupport.h"
#include "jucevelmoralib/src/PresetBrowser/TimedPresetBrowserController.h"

#include "juce/StopWhen.h"

using namespace BrowserTest;


TEST(TimedPresetBrowserController, TheUpdatePollCollectsTheUpdateOnTheMessageThread)
{
    PresetRoot tree;
    for (const char* name : {"One", "Two", "Three"})
        tree.Write("User", "Mine", name);
    CoutCapture quiet;
    // Creating the manager here makes this thread the message thread, which has to exist before
    // the controller starts its timers.
    juce::MessageManager::getInstance();
    {
        TimedPresetBrowserController controller(tree.DatabasePath(), OwnInstruments(), "", true, true);
        EXPECT_EQ(controller.GetTimerInterval(0), 100);
        // Ends the dispatch loop once the update is no longer pending. The loop has to run, as
        // JUCE timers fire only from it.
        StopWhen stop([&] { return !controller.IsUpdatePending(); });
        juce::MessageManager::getInstance()->runDispatchLoop();
        EXPECT_FALSE(controller.IsUpdatePending());
        EXPECT_EQ(controller.GetTimerInterval(0), 5000);
        EXPECT_EQ(controller.getPresetCount(), 3u);
    }
    // The controller's scope has closed by now, so its timers are gone before the message manager
    // is.
    juce::MessageManager::deleteInstance();
}
