// A document window on a real display (run under xvfb-run; skipped without DISPLAY): its title bar
// and close button come from the look-and-feel.
#include <cstdlib>

#include "SkinTestSupport.h"
#include "jucevelmoralib/widgets/XTestInput.h"

namespace {

using namespace Velmora::JuceVelmoraLib;

using WindowOnDisplay = SkinTest;

TEST_F(WindowOnDisplay, TitleBarAndCloseButtonComeFromTheLookAndFeel)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (xvfb-run)";
    // A window shown takes the keyboard focus: another test's window on the same display must not
    // lose it meanwhile.
    const XTestInput::DisplayLock display;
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

namespace {

TEST_F(WindowOnDisplay, AnAlertWindowIsATabShapedPanel)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (xvfb-run)";
    ALookAndFeel* laf = ALookAndFeel::Instance();
    juce::AlertWindow alert("Preset saved", "The preset was saved.", juce::MessageBoxIconType::NoIcon);
    alert.setLookAndFeel(laf);
    alert.setSize(300, 120);
    alert.createComponentSnapshot(alert.getLocalBounds(), true); // the first paint makes it non-opaque
    ASSERT_FALSE(alert.isOpaque());
    const juce::Image image = alert.createComponentSnapshot(alert.getLocalBounds(), true);

    // The tab's flat top runs from x = 10 to t + 10 and reaches the body edge y = 18 at t + 30,
    // t being 4/3 of the title's width in the 15-px alert font.
    const int t = (4 * laf->getAlertWindowFont().withHeight(15.0f).getStringWidth(alert.getName())) / 3;
    EXPECT_GT(image.getPixelAt(t + 5, 3).getAlpha(), 200) << "inside the tab";
    EXPECT_EQ(image.getPixelAt(t + 40, 3).getAlpha(), 0) << "beside the tab, above the body";
    EXPECT_GT(image.getPixelAt(t + 40, 60).getAlpha(), 200) << "the body";
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << "rounded corner";
    const juce::Colour inside = image.getPixelAt(150, 60);
    EXPECT_LT(inside.getRed(), 40);
    EXPECT_GT(inside.getBlue(), 40) << "the dark blue gradient";
    alert.setLookAndFeel(nullptr);
}

} // namespace
