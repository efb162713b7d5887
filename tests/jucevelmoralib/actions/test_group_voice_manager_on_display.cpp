// The group voice manager's menu in a real window under Xvfb: it opens at the group combo box,
// the click returns at once, and the answer (here Escape) is applied when the menu closes. Skipped without a display.
#include <gmock/gmock.h>

#include "jucevelmoralib/widgets/DisplayTestSupport.h"
#include "jucevelmoralib/widgets/OnDisplaySteps.h"
#include "jucevelmoralib/src/actions/GroupVoiceManager.h"
#include "jucevelmoralib/src/widgets/Combobox.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using ::testing::HasSubstr;
using ::testing::Not;

using GroupVoiceManagerOnDisplay = DisplayWidgetTest;

// The log is read twice, right after the click and again after Escape, and comparing the two
// readings shows when the answer was applied. The manager's listener method is called directly
// with a made-up mouse event.
TEST_F(GroupVoiceManagerOnDisplay, TheMenuAnswersAfterTheClickHasReturned)
{
    // Parameter 11 is shown by g1, 12 by g2, and 20 is the manager's own. The two items match
    // nb-voices.
    for (std::uint32_t id : {11u, 12u, 20u}) {
        mParams[id].name = "Group" + std::to_string(id);
        mParams[id].items = {"1", "2"};
    }
    ASSERT_TRUE(Build(R"(<combobox title="g1" x="20" y="20" w="60" h="20" param="11"/>
                         <button title="e1" x="100" y="20" w="20" h="20"/>
                         <combobox title="g2" x="20" y="60" w="60" h="20" param="12"/>
                         <button title="e2" x="100" y="60" w="20" h="20"/>)",
                      {}, R"(<groupvoicemanager title="gvm" nb-voices="2" param="20">
                               <children group_component="g1" edit_component="e1"/>
                               <children group_component="g2" edit_component="e2"/></groupvoicemanager>)"))
        << BuildError();
    Show();
    auto* gvm = dynamic_cast<GroupVoiceManager*>(mBuilder->GetComponentListener("gvm"));
    ASSERT_NE(gvm, nullptr);
    // The menu opens at the combo box on the screen, so the root has to be showing before the
    // click.
    PumpUntil([&] { return mRoot->isShowing(); });
    OnDisplay::Settle();
    gvm->onSmartComponentClicked(Get("g2"), MouseEventOn(*Get("g2"), 5, 5));
    // Kept as a copy, because the log grows once the menu has closed.
    const std::string afterClick = mLog.Text();
    juce::Component* menu = OnDisplay::OpenedMenu(*mRoot);
    // Not an ASSERT: without a menu the screenshot is skipped, but Escape and the log checks still
    // run.
    EXPECT_NE(menu, nullptr) << "the menu is a window of its own";
    if (menu != nullptr)
        SaveScreenshot(menu->createComponentSnapshot(menu->getLocalBounds()), "group_voice_menu");
    XTestInput::Escape();
    PumpUntil([&] { return mLog.Text().find("Assign Voice") != std::string::npos; });
    const std::string afterEscape = mLog.Text();
    EXPECT_THAT(afterClick, Not(HasSubstr("Assign Voice"))) << "the click does not wait for the answer";
    // g2 is the second entry and appears as voice 1, counted from 0. Closing without a choice
    // gives group -1.
    EXPECT_THAT(afterEscape, HasSubstr("Assign Voice 1 to group -1"));
    EXPECT_EQ(Get<Combobox>("g2")->GetParamIdxDisplayed(), 0);
}

} // namespace
