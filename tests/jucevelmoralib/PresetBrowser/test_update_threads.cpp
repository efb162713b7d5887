// The background update and the message thread on one connection at once: the message thread
// reads, filters and writes rows while the update indexes a tree. Run under ThreadSanitizer by
// the test command.

#include <gtest/gtest.h>

#include "BrowserTestSupport.h"

using namespace BrowserTest;

TEST(PresetBrowserThreads, MessageThreadWorkDuringTheBackgroundUpdate)
{
    PresetRoot tree;
    for (int i = 0; i < 300; ++i)
        tree.Write(i % 2 ? "User" : "Factory", "Pack" + std::to_string(i % 7), "P" + std::to_string(i),
                   "Type" + std::to_string(i % 3), {"Dark"}, "", i % 2 == 0);
    CoutCapture quiet;
    PresetBrowserController controller(tree.DatabasePath(), OwnInstruments(), "", true, true);
    AttachedBrowser attached(controller);
    ASSERT_TRUE(controller.IsUpdatePending());
    int written = 0;
    for (int round = 0; controller.IsUpdatePending() || round < 20; ++round) {
        controller.filterPresetList("P1", false, 2, true, 1, false);
        controller.getPresetCount();
        PresetDataId id;
        id.mName = "Saved" + std::to_string(round);
        id.mPack = "Saves";
        id.mInstrumentId = static_cast<std::int32_t>(GetCurrentInstrumentId());
        const std::string path = tree.Write("User", "Saves", id.mName);
        written += controller.AddOrUpdatePreset(id, path, 0, true) > 0;
        controller.timerCallback(0);
    }
    EXPECT_EQ(controller.getPresetCount(), 300u + static_cast<unsigned>(written));
    EXPECT_GT(attached.browser.mReloads, 0);
    EXPECT_FALSE(controller.GetDatabase().checkIntegrity());
}
