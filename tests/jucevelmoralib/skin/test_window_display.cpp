// A document window on a real display (run under xvfb-run; skipped without DISPLAY): its title bar
// and close button come from the look-and-feel.
#include <cstdlib>

#include "SkinTestSupport.h"

namespace {

using namespace Velmora::JuceVelmoraLib;

using WindowOnDisplay = SkinTest;

TEST_F(WindowOnDisplay, TitleBarAndCloseButtonComeFromTheLookAndFeel)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (xvfb-run)";
    ALookAndFeel* laf = ALookAndFeel::Instance();
    juce::LookAndFeel::setDefaultLookAndFeel(laf);
    {
        juce::DocumentWindow window("Harven 3", juce::Colours::black, juce::DocumentWindow::closeButton, true);
        window.setUsingNativeTitleBar(false);
        window.setTitleBarHeight(24);
        window.setBounds(0, 0, 300, 120);
        window.setVisible(true);

        juce::Button* close = window.getCloseButton();
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->getName(), "Close");
        EXPECT_NE(dynamic_cast<juce::ImageButton*>(close), nullptr);

        const juce::Rectangle<int> bar = window.getTitleBarArea();
        ASSERT_EQ(bar.getHeight(), 24);
        const juce::Image snapshot = window.createComponentSnapshot(bar, true);
        const juce::Colour titleBar = AColour::Instance()->GetColour("window-title-bg");
        EXPECT_EQ(snapshot.getPixelAt(5, 5), titleBar);
        EXPECT_EQ(snapshot.getPixelAt(5, 23), juce::Colours::black) << "the line under the title bar";
        EXPECT_GT(PixelsOtherThan(snapshot, {100, 4, 80, 16}, titleBar), 20) << "the title text";
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

} // namespace
