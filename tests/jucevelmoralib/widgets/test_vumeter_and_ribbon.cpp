// The level meter and the ribbon headless: the decibel scale, the fall and peak ballistics driven
// tick by tick through a changing level parameter, the painted bar and marker, and the ribbon's
// value from a slide and its spring back to the centre.

#include "jucevelmoralib/widgets/WidgetsTestBench.h"

#include "jucevelmoralib/src/widgets/Ribbon.h"
#include "jucevelmoralib/src/widgets/VuMeter.h"

using vj::Ribbon;
using vj::VuMeter;

namespace {

juce::MouseEvent At(juce::Component& target, int x, int y)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(),
                            {static_cast<float>(x), static_cast<float>(y)}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target,
                            &target, now, {static_cast<float>(x), static_cast<float>(y)}, now, 1, false);
}

} // namespace

class VuMeterTest : public BenchTest
{
protected:
    /** The level parameter changes as the editor reports it, then one timer tick passes. */
    void Level(VuMeter& meter, float value)
    {
        Change(1, value, meter);
    }
    static void Ticks(VuMeter& meter, int count)
    {
        for (int i = 0; i < count; ++i)
            meter.timerCallback();
    }
};

TEST_F(VuMeterTest, DecibelScale)
{
    const struct
    {
        float amplitude;
        float position;
    } cases[] = {{1.0f, 1.0f},          {0.1f, 0.5f},     {0.031622775f, 0.3f}, {0.01f, 0.15f},
                 {0.0031622776f, 0.075f}, {0.001f, 0.05f}, {0.00031622776f, 0.0f}, {0.0001f, 0.0f},
                 {0.0f, 0.0f},          {2.0f, 1.150515f}};
    for (const auto& c : cases)
        EXPECT_NEAR(VuMeter::MapLevel(c.amplitude), c.position, 1e-4f) << c.amplitude;
}

TEST_F(VuMeterTest, AttributeErrorsAndTimings)
{
    const struct
    {
        const char* attributes;
        const char* error; ///< empty: builds
        int fallTicks;
    } cases[] = {
        {R"(time-to-zero="410")", "", 10},
        {R"(time-to-zero="30")", "", 0},
        {R"(show-peak="1" go-back-to-zero="1")", "vumeter: go-back-to-zero and show-peak are exclusive.", 0},
        {R"(show-peak="1" go-back-to-zero="0")", "", 10},
        {R"(show-peak="0")", "", 10},
        {R"(horizontal="yes")", "Invalid argument for attribute horizontal in node vumeter: required 0 or 1", 0},
        {R"(fg-image="bitmap/missing.png")", "Can't find image bitmap/missing.png for vumeter v", 0},
        {R"(fg-image="bitmap/knobs/Knob_64.png" image-nb="64" peak-image="bitmap/missing.png")",
         "Can't find image bitmap/missing.png for vumeter v", 0},
        {R"(fg-image="bitmap/knobs/Knob" image-nb="2")", "Can't find image strip bitmap/knobs/Knob for vumeter v", 0},
    };
    mParams[1] = MakeParam("Level");
    for (const auto& c : cases) {
        // A fresh root for each: the meter of the case before stays in the old one.
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mRoot->setSize(400, 300);
        mBuilder = std::make_unique<FakeBuilder>(mRoot.get(), mParams);
        const bool built = Build(std::string(R"(<vumeter title="v" x="0" y="0" w="20" h="200" param="1" )") +
                                 c.attributes + "/>");
        EXPECT_EQ(built, std::string(c.error).empty()) << c.attributes;
        if (built)
            EXPECT_EQ(Get<VuMeter>("v")->GetFallTicks(), c.fallTicks) << c.attributes;
        else
            EXPECT_TRUE(mLog.Contains(c.error)) << c.attributes << "\n" << BuildError();
    }
}

TEST_F(VuMeterTest, FallsBackToZeroFromEachNewMaximum)
{
    mParams[1] = MakeParam("Level");
    ASSERT_TRUE(Build(R"(<vumeter title="v" x="0" y="0" w="20" h="200" param="1" time-to-zero="400" bg-color="FF20C040"/>)"));
    VuMeter& meter = *Get<VuMeter>("v");
    // A level of 0.8 on the scale (amplitude 10^-0.4) shows at once, less the first step.
    const float amplitude = std::pow(10.0f, -0.4f);
    Level(meter, amplitude);
    EXPECT_NEAR(meter.GetDisplayedLevel(), 0.72f, 1e-4f);
    // The engine's level drops: the bar falls in ten ticks, not at once.
    Level(meter, 0.0f);
    EXPECT_NEAR(meter.GetDisplayedLevel(), 0.64f, 1e-4f);
    Ticks(meter, 4);
    EXPECT_NEAR(meter.GetDisplayedLevel(), 0.32f, 1e-4f);
    // A new, higher level restarts the fall from there.
    Level(meter, 1.0f);
    EXPECT_NEAR(meter.GetDisplayedLevel(), 0.9f, 1e-4f);
    Level(meter, 0.0f);
    Ticks(meter, 12);
    EXPECT_FLOAT_EQ(meter.GetDisplayedLevel(), 0.0f);

    // time-to-zero below one tick: the bar never shows.
    NewBuilder();
    ASSERT_TRUE(Build(R"(<vumeter title="w" x="30" y="0" w="20" h="200" param="1" time-to-zero="30"/>)"));
    VuMeter& quick = *Get<VuMeter>("w");
    Level(quick, 1.0f);
    EXPECT_FLOAT_EQ(quick.GetDisplayedLevel(), 0.0f);
}

TEST_F(VuMeterTest, FollowingMeterPaintsTheBarAtTheLevelHeight)
{
    mParams[1] = MakeParam("Level");
    ASSERT_TRUE(Build(R"(<vumeter title="v" x="0" y="0" w="20" h="200" param="1" show-peak="0" bg-color="FF20C040"/>
                         <vumeter title="h" x="30" y="0" w="200" h="20" param="1" show-peak="0" horizontal="1" bg-color="FF20C040"/>)"));
    VuMeter& meter = *Get<VuMeter>("v");
    VuMeter& across = *Get<VuMeter>("h");
    Level(meter, 0.1f);
    Level(across, 0.1f);
    EXPECT_FLOAT_EQ(meter.GetDisplayedLevel(), 0.5f);
    const juce::Image up = SaveScreenshot(PaintOn(meter), "vumeter_half");
    EXPECT_EQ(up.getPixelAt(10, 98), juce::Colours::black) << "-20 dB: half height";
    EXPECT_EQ(up.getPixelAt(10, 101), juce::Colour(0xFF20C040u));
    const juce::Image side = PaintOn(across);
    EXPECT_EQ(side.getPixelAt(97, 10), juce::Colour(0xFF20C040u));
    EXPECT_EQ(side.getPixelAt(101, 10), juce::Colours::black);
    Level(meter, 0.01f);
    EXPECT_NEAR(meter.GetDisplayedLevel(), 0.15f, 1e-5f);
    Level(meter, 0.0001f);
    const juce::Image none = PaintOn(meter);
    EXPECT_EQ(none.getPixelAt(10, 199), juce::Colours::black) << "below -70 dB nothing shows";
}

TEST_F(VuMeterTest, PeakIsHeldThenFallsToMeetTheLevel)
{
    mParams[1] = MakeParam("Level");
    ASSERT_TRUE(Build(R"(<vumeter title="v" x="0" y="0" w="20" h="200" param="1" show-peak="1" go-back-to-zero="0"
                                  time-to-zero="400" time-show-peak="200" bg-color="FFE0E040"/>)"));
    VuMeter& meter = *Get<VuMeter>("v");
    Level(meter, 1.0f);
    EXPECT_FLOAT_EQ(meter.GetDisplayedLevel(), 1.0f);
    EXPECT_FLOAT_EQ(meter.GetPeakLevel(), 1.0f);
    // The level drops: the bar eases down by a fifth of the way each tick; the peak is held for
    // five ticks, then falls.
    Level(meter, 0.0f);
    EXPECT_NEAR(meter.GetDisplayedLevel(), 0.8f, 1e-5f);
    Ticks(meter, 2);
    EXPECT_FLOAT_EQ(meter.GetPeakLevel(), 1.0f) << "held";
    const juce::Image held = SaveScreenshot(PaintOn(meter), "vumeter_peak");
    Ticks(meter, 3);
    EXPECT_LT(meter.GetPeakLevel(), 1.0f) << "falling";
    Ticks(meter, 40);
    EXPECT_NEAR(meter.GetPeakLevel(), 0.0f, 1e-3f) << "down with the level";

    // The marker of a continuous bar is half the meter's width long, W / 2 under the peak line.
    EXPECT_EQ(held.getPixelAt(10, 5), juce::Colours::black);
    EXPECT_EQ(held.getPixelAt(10, 15), juce::Colour(0xFFE0E040u));
    EXPECT_EQ(held.getPixelAt(10, 25), juce::Colours::black);
}

TEST_F(VuMeterTest, StripMeterShowsTheFrameOfItsLevel)
{
    mParams[1] = MakeParam("Level");
    ASSERT_TRUE(Build(R"(<vumeter title="v" x="0" y="0" w="48" h="48" param="1" show-peak="0"
                                  fg-image="bitmap/knobs/Knob_64.png" image-nb="64" peak-image="bitmap/knobs/FaderCursor.png"/>)"))
        << BuildError();
    VuMeter& meter = *Get<VuMeter>("v");
    Level(meter, 0.1001f);
    EXPECT_EQ(meter.GetLevelFrame(), 33);
    const juce::Image shown = PaintOn(meter, juce::Colours::transparentBlack);
    const juce::Image frame = meter.GetImageFrame("fg-image", 33);
    EXPECT_TRUE(Near(shown.getPixelAt(40, 38), frame.getPixelAt(40, 38), 3));
}

class RibbonTest : public BenchTest
{
};

TEST_F(RibbonTest, SlideMovesAwayFromTheCentreAndReleaseSpringsBack)
{
    mParams[1] = MakeParam("Bend", 0.5f);
    // The cursor picture is 28 pixels wide: a ribbon of 208 has a travel of 180.
    ASSERT_TRUE(Build(R"(<ribbon title="r" x="0" y="0" w="208" h="12" param="1" image="bitmap/knobs/FaderCursor.png"/>)"))
        << BuildError();
    Ribbon& ribbon = *Get<Ribbon>("r");
    EXPECT_EQ(ribbon.GetTravel(), 180);
    ribbon.mouseDown(At(ribbon, 90, 6));
    EXPECT_FLOAT_EQ(mParams[1].value, 0.5f) << "a press alone changes nothing";
    const struct
    {
        int x;
        float value;
    } slides[] = {{135, 0.625f}, {300, 0.75f}, {-40, 0.25f}};
    for (const auto& slide : slides) {
        ribbon.mouseDrag(At(ribbon, slide.x, 6));
        EXPECT_FLOAT_EQ(mParams[1].value, slide.value) << slide.x;
    }
    EXPECT_TRUE(ribbon.IsIndicatorVisible());
    ribbon.mouseUp(At(ribbon, -40, 6));
    EXPECT_FLOAT_EQ(mParams[1].value, 0.5f);
    EXPECT_EQ(mParams[1].begins, 1);
    EXPECT_EQ(mParams[1].ends, 1) << "press to release, the spring back included, is one gesture";

    // The indicator sits at the anchor after the release; the hold ends and forgets the anchor.
    const juce::Image shown = SaveScreenshot(PaintOn(ribbon), "ribbon_indicator");
    EXPECT_GT(shown.getPixelAt(90 + 14, 6).getAlpha(), 0);
    EXPECT_EQ(shown.getPixelAt(40, 6), juce::Colours::black);
    ribbon.timerCallback();
    EXPECT_FALSE(ribbon.IsIndicatorVisible());
    EXPECT_EQ(ribbon.GetAnchorX(), -1);

    // Pressed at 0, the value reaches 1 only at the end of the travel.
    ribbon.mouseDown(At(ribbon, 0, 6));
    ribbon.mouseDrag(At(ribbon, 180, 6));
    EXPECT_FLOAT_EQ(mParams[1].value, 1.0f);
    ribbon.mouseUp(At(ribbon, 180, 6));
}

TEST_F(RibbonTest, RequiresItsImageOnTheElementAndDrawsNothingWithoutOne)
{
    mParams[1] = MakeParam("Bend", 0.5f);
    EXPECT_FALSE(Build(R"(<ribbon title="r" x="0" y="0" w="200" h="12" param="1"/>)"));
    EXPECT_TRUE(mLog.Contains("Attribute (image) required not defined"));
    NewBuilder();
    EXPECT_FALSE(Build(R"(<ribbon title="r" x="0" y="0" w="200" h="12" param="1" image="missing.png"/>)"));
    EXPECT_TRUE(mLog.Contains("Can't find image missing.png for ribbon r"));
    NewBuilder();
    ASSERT_TRUE(Build(R"(<ribbon title="r" x="0" y="0" w="200" h="12" param="1" image="" bg-color="FFFFFFFF"/>)"));
    Ribbon& ribbon = *Get<Ribbon>("r");
    EXPECT_EQ(ribbon.GetTravel(), 200);
    ribbon.mouseDown(At(ribbon, 100, 6));
    ribbon.mouseDrag(At(ribbon, 150, 6));
    EXPECT_FLOAT_EQ(mParams[1].value, 0.625f);
    EXPECT_EQ(PaintOn(ribbon).getPixelAt(100, 6), juce::Colours::black) << "not even the background";
    ribbon.mouseUp(At(ribbon, 150, 6));
}
