// The parameter text display and the status bar headless: the text that follows its parameter,
// and the progress bar that starts at exactly 0 and goes a second after exactly 1.

#include "jucevelmoralib/widgets/WidgetsTestBench.h"

#include "jucevelmoralib/src/widgets/ParamTextDisplay.h"
#include "jucevelmoralib/src/widgets/StatusBar.h"

using vj::ParamTextDisplay;
using vj::StatusBar;

class ParamTextAndStatusBarTest : public BenchTest
{
};

TEST_F(ParamTextAndStatusBarTest, ParamTextShowsTheValueTextFromTheStart)
{
    mParams[1] = MakeParam("Cutoff", 0.5f);
    mParams[1].valueText = "1.20 kHz";
    mParams[2] = MakeParam("Wave", 0.5f, {"Saw", "Square", "Triangle"});
    mParams[2].valueText = "Square";
    ASSERT_TRUE(Build(R"(<paramtext title="t" x="0" y="0" w="100" h="20" param="1" bg-color="FF000000" text-color="FFFFFFFF"/>
                         <paramtext title="w" x="0" y="30" w="100" h="20" param="2"/>)"))
        << BuildError();
    ParamTextDisplay& text = *Get<ParamTextDisplay>("t");
    EXPECT_EQ(text.GetText(), "1.20 kHz");
    EXPECT_EQ(Get<ParamTextDisplay>("w")->GetText(), "Square");
    mParams[1].valueText = "440 Hz";
    Change(1, 0.2f, text);
    EXPECT_EQ(text.GetText(), "440 Hz");
    const juce::Image shown = SaveScreenshot(PaintOn(text), "paramtext");
    int lit = 0;
    for (int x = 0; x < 100; ++x)
        lit += shown.getPixelAt(x, 10).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT(lit, 3) << "the text is drawn";

    NewBuilder();
    EXPECT_FALSE(Build(R"(<paramtext title="n" x="0" y="0" w="100" h="20"/>)"));
}

TEST_F(ParamTextAndStatusBarTest, StatusBarStartsAtExactlyZeroAndGoesASecondAfterOne)
{
    mParams[1] = MakeParam("Progress", 0.5f);
    ASSERT_TRUE(Build(R"(<statusbar title="s" x="0" y="0" w="10" h="6" param="1" bg-color="FF303030"/>)")) << BuildError();
    StatusBar& bar = *Get<StatusBar>("s");
    EXPECT_FALSE(bar.IsProgressBarShown());
    Change(1, 0.001f, bar);
    EXPECT_FALSE(bar.IsProgressBarShown()) << "only exactly 0 starts a bar";
    Change(1, 1.0f, bar);
    bar.timerCallback();
    EXPECT_FALSE(bar.IsProgressBarShown()) << "the timer finds nothing to remove";

    // A text arriving with 0 is dropped (the bar shows its percentage); the next one shows.
    mParams[1].data = "Scanning";
    Change(1, 0.0f, bar);
    ASSERT_TRUE(bar.IsProgressBarShown());
    EXPECT_EQ(bar.GetProgressBar()->getBounds(), juce::Rectangle<int>(0, 1, 9, 4));
    bar.setSize(200, 20);
    EXPECT_EQ(bar.GetProgressBar()->getBounds(), juce::Rectangle<int>(0, 1, 9, 4)) << "not resized later";
    mParams[1].data = "Scanning presets";
    Change(1, 0.4f, bar);
    Change(1, 0.999f, bar);
    EXPECT_TRUE(bar.IsProgressBarShown());
    Change(1, 1.0f, bar);
    EXPECT_TRUE(bar.IsProgressBarShown()) << "for a second";
    EXPECT_TRUE(bar.isTimerRunning());
    // A new start during that second recreates the bar and stops the timer.
    Change(1, 0.0f, bar);
    EXPECT_FALSE(bar.isTimerRunning());
    Change(1, 1.0f, bar);
    bar.timerCallback();
    EXPECT_FALSE(bar.IsProgressBarShown());
}
