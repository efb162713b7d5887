// Fitting the editor to the real screen, whatever its size (run under Xvfb; skipped without a display).

#include <cstdlib>

#include "jucevelmoralib/uibuilder/UIBuilderTestSupport.h"

class BuilderOnDisplay : public BuilderTest
{
};

TEST_F(BuilderOnDisplay, FittingUsesTheDisplaysUserArea)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    mBuilder->UseTheRealScreen();
    ASSERT_TRUE(Build(R"(<rootnode><resolutions>
        <resolution name="small" w="800" h="600"/><resolution name="large" w="1600" h="1000"/></resolutions>
        <components x="0" y="0" w="400" h="300"/></rootnode>)"));
    mBuilder->FitResolutionToScreen();
    // The user area is in logical pixels and the resolutions are in physical ones, so it is
    // multiplied by the scale first. At scale 2, a user area 900 wide gives 1800, which is more
    // than 1600.
    const bool largeFits = display->userArea.getWidth() * display->scale > 1600 &&
                           (display->userArea.getHeight() - display->safeAreaInsets.getTopAndBottom()) * display->scale > 1000;
    // The chosen width is turned back into logical pixels: 1600 at scale 2 leaves a root 800 wide.
    EXPECT_EQ(mRoot->getWidth(), static_cast<int>((largeFits ? 1600 : 800) / display->scale));
}
