// Knobs and faders headless: attributes, the value model, mouse gestures given as events, and
// the drawing of each style painted into images.

#include "jucevelmoralib/widgets/WidgetsTestBench.h"

#include <cmath>

using vj::Slider;

namespace {

/** A mouse event on `slider` at (x, y), pressed at (downX, downY), with `mods`. */
juce::MouseEvent Event(Slider& slider, int x, int y, int downX, int downY, juce::ModifierKeys mods = {},
                       int clicks = 1)
{
    // One timestamp serves as both event time and press time, so the press has no duration. The
    // last argument, JUCE's was-dragged flag, is false even for drag events: a handler can tell
    // movement only from the distance between the two positions.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(),
                            {static_cast<float>(x), static_cast<float>(y)}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &slider, &slider, now, {static_cast<float>(downX), static_cast<float>(downY)}, now,
                            clicks, false);
}

/** Press at (x, y), drag to (x + dx, y + dy), release. */
void Drag(Slider& slider, int x, int y, int dx, int dy, juce::ModifierKeys mods = {})
{
    // The handlers are called directly, with no hit test or focus change. The whole distance
    // arrives in a single mouseDrag, and every event carries the original press position, so
    // offsets count from (x, y).
    slider.mouseDown(Event(slider, x, y, x, y, mods));
    slider.mouseDrag(Event(slider, x + dx, y + dy, x, y, mods));
    slider.mouseUp(Event(slider, x + dx, y + dy, x, y, mods));
}

} // namespace

// Adds no state of its own: the parameters, the log and the builder used below come from
// BenchTest.
class SliderTest : public BenchTest
{
};

TEST_F(SliderTest, AttributeErrorsAndDefaults)
{
    struct Case
    {
        const char* element;
        const char* error; ///< empty: builds
    };
    // FaderCursor.png fails as a knob but builds as a vertical fader, since only the knob needs a
    // frame count. Knob_64.png gives no image-nb either and still builds. missing_8.png has a
    // number in its name too, so that case gets as far as the image lookup.
    const Case cases[] = {
        {R"(<knob title="k" x="0" y="0" w="48" h="48" param="1" image="bitmap/knobs/Knob_64.png"/>)", ""},
        {R"(<knob title="k" x="0" y="0" w="48" h="48" param="1" image="bitmap/knobs/FaderCursor.png"/>)",
         "Attribute (image-nb) required not defined"},
        {R"(<fader title="k" x="0" y="0" w="48" h="48" param="1" style="kVerticalFader" image="bitmap/knobs/FaderCursor.png"/>)",
         ""},
        {R"(<knob title="k" x="0" y="0" w="48" h="48" param="1" mapping-min="0"/>)",
         "Attribute (mapping-max) required not defined"},
        {R"(<knob title="k" x="0" y="0" w="48" h="48" param="1" fine-tune="yes"/>)",
         "Invalid argument for attribute fine-tune in node knob: required 0 or 1"},
        {R"(<knob title="k" x="0" y="0" w="48" h="48" param="1" image="missing_8.png"/>)",
         "Can't find image strip missing_8.png for slider k"},
        {R"(<knob title="k" x="0" y="0" w="48" h="48" param="1" discrete-value-offset="1"/>)",
         "The slider attribute discrete-value-offset can be used only for discrete parameters."},
    };
    for (const Case& c : cases) {
        const bool built = Build(c.element);
        EXPECT_EQ(built, std::string(c.error).empty()) << c.element;
        if (!built) {
            EXPECT_TRUE(mLog.Contains(c.error)) << c.element;
        }
        // All the cases use the title "k" and parameter 1, so each one starts on a new builder.
        NewBuilder();
    }
}

TEST_F(SliderTest, ReadsStyleFramesInnerWidthAndPrecision)
{
    mParams[1].mapping = Range(0, 127, 2, 3);
    // Style names are case sensitive: the small f in "kVerticalfader" makes it unknown. That is
    // logged and replaced by the default, and the build still succeeds.
    ASSERT_TRUE(Build(R"(<knob title="a" x="0" y="0" w="48" h="48" param="1" style="kVerticalfader"
                           image="bitmap/knobs/Knob_64.png" inner-width="1.5" mapping-precision="1"/>
                         <fader title="b" x="50" y="0" w="30" h="200" param="1" style="kVerticalBar" inner-width="0.5"/>)"));
    Slider* a = Get<Slider>("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetStyle(), Slider::kRotaryKnob);
    EXPECT_NE(mLog.Text().find("unknown style :kVerticalfader, set it to default value kRotaryKnob"), std::string::npos);
    // One attribute sets both digit counts: the parameter's 2 and 3 become 1 and 1.
    EXPECT_EQ(a->GetMapping().mPrecision, 1);
    EXPECT_EQ(a->GetMapping().mFinePrecision, 1);
    EXPECT_FLOAT_EQ(a->GetMapping().mMax, 127.0f) << "the parameter's own range stays without mapping attributes";
    EXPECT_EQ(Get<Slider>("b")->GetStyle(), Slider::kVerticalBar);
}

TEST_F(SliderTest, KnobShowsTheFrameOfItsValueAndFollowsOutsideChanges)
{
    mParams[1].value = 0.5f;
    ASSERT_TRUE(Build(R"(<knob title="k" x="0" y="0" w="48" h="48" param="1" image="bitmap/knobs/Knob_64.png"/>)"));
    Slider* knob = Get<Slider>("k");
    // Frames are numbered from 1: 1 + int(0.5 x 64) = 33. The same sum at 1.0 would give 65, so
    // the top value has to be held at the last frame, 64.
    EXPECT_EQ(knob->GetCurrentFrame(), 33);
    Change(1, 1.0f, *knob);
    EXPECT_EQ(knob->GetCurrentFrame(), 64);
    Change(1, 0.0f, *knob);
    EXPECT_EQ(knob->GetCurrentFrame(), 1);

    // The painting is the frame itself: compare with the strip's first frame.
    const juce::Image shown = PaintOn(*knob, juce::Colours::transparentBlack);
    const juce::Image frame = knob->GetImageFrame("image", 1);
    ASSERT_TRUE(frame.isValid());
    // The differences are summed and checked once, so a wrong frame reports one number instead of
    // up to 2304 failures.
    int differing = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            differing += Near(shown.getPixelAt(x, y), frame.getPixelAt(x, y), 3) ? 0 : 1;
    EXPECT_EQ(differing, 0);
}

TEST_F(SliderTest, AKnobsTintCoversTheFrameWhereItIsOpaqueOnly)
{
    // Transparent (no "fg-color") the tint is not drawn at all; visible, it covers the frame's
    // shape and nothing beside it.
    mParams[1].value = 0.0f;
    // Both knobs have the same size, strip and value, so they show the same frame and can be
    // compared pixel by pixel; only fg-color differs.
    ASSERT_TRUE(Build(R"(<knob title="k" x="0" y="0" w="48" h="48" param="1" image="bitmap/knobs/Knob_64.png"/>)"));
    const juce::Image plain = PaintOn(*Get<Slider>("k"), juce::Colours::transparentBlack);
    ASSERT_TRUE(Build(R"(<knob title="t" x="0" y="0" w="48" h="48" param="1" image="bitmap/knobs/Knob_64.png"
                          fg-color="FFFF0000"/>)"));
    const juce::Image tinted = PaintOn(*Get<Slider>("t"), juce::Colours::transparentBlack);
    int covered = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const juce::Colour before = plain.getPixelAt(x, y), after = tinted.getPixelAt(x, y);
            // Only fully transparent and fully opaque pixels are judged. On the soft edge the
            // result is a blend, so pixels with an alpha between 0 and 255 match neither branch.
            if (before.getAlpha() == 0) {
                EXPECT_EQ(after.getAlpha(), 0) << x << ", " << y;
            } else if (before.getAlpha() == 255) {
                EXPECT_EQ(after, juce::Colours::red) << x << ", " << y;
                ++covered;
            }
        }
    }
    // Guards the loop above: a blank painting has no opaque pixels and would pass it without
    // checking any red.
    EXPECT_GT(covered, 100);
}

TEST_F(SliderTest, DiscreteValuesAreQuantisedAndNumberedWithTheOffset)
{
    mParams[1].items = {"a", "b", "c", "d", "e"};
    mParams[1].value = 0.5f;
    ASSERT_TRUE(Build(R"(<knob title="k" x="0" y="0" w="48" h="48" param="1" discrete-value-offset="1"/>)"));
    Slider* knob = Get<Slider>("k");
    // Five items have the indices 0 to 4; 0.5 is index 2, and the offset of 1 makes it "3". The
    // offset changes the number shown, not the value.
    EXPECT_EQ(knob->GetParamValueAsString(0), "3");
    // Each item owns a fifth of the range, and index / 4 is written: 0.19 x 5 = 0.95 gives index
    // 0, 0.2 x 5 = 1 gives 1 / 4 = 0.25, and 0.99 x 5 = 4.95 gives 4 / 4 = 1. Rounding to the
    // nearest item would already send 0.19 to 0.25.
    const float inputs[] = {0.19f, 0.2f, 0.99f};
    const float written[] = {0.0f, 0.25f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        float s = inputs[i];
        knob->SetNormalizedValueFromGui(&s);
        EXPECT_FLOAT_EQ(mParams[1].value, written[i]) << inputs[i];
    }
}

TEST_F(SliderTest, DragsKeepTheFineDigitsAndCtrlDragsInFineSteps)
{
    // 0..127, shown with no decimals, fine-tuned with one: 64.3 drags to 65.3, 66.3, ...
    mParams[1].mapping = Range(0, 127, 0, 1);
    mParams[1].value = 64.3f / 127.0f;
    ASSERT_TRUE(Build(R"(<knob title="k" x="0" y="0" w="48" h="48" param="1"/>)"));
    Slider* knob = Get<Slider>("k");
    // Parameters hold normalised values, so this converts back to 0..127 units for the checks.
    const auto shown = [&] { return mParams[1].mapping.FromNormalized(mParams[1].value); };

    // 250 pixels cover the range: 2 pixels up are 1.016 units, shown as 65 plus the kept .3.
    Drag(*knob, 20, 20, 0, -2);
    EXPECT_NEAR(shown(), 65.3f, 1e-3f);
    // A whole gesture is bracketed by exactly one begin and one end, however many writes lie
    // between them.
    EXPECT_EQ(mParams[1].begins, 1);
    EXPECT_EQ(mParams[1].ends, 1);

    // With ctrl, 4000 pixels cover the range: 63 pixels are 2.0 units, at a step of 0.1.
    Drag(*knob, 20, 20, 0, -63, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_NEAR(shown(), 67.3f, 1e-3f);
    EXPECT_FALSE(std::isnan(shown()));

    // A ctrl double-click drops the fine digits; a plain one goes back to the default.
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
    // The double-click handler is called by itself, without the presses that come before it in a
    // real window, so the change from 67.3 to 67.0 is its work alone.
    knob->mouseDoubleClick(Event(*knob, 20, 20, 20, 20, ctrl, 2));
    EXPECT_NEAR(shown(), 67.0f, 1e-3f);
    // The default changes after the knob was built, so the knob has to read it at the time of the
    // click and not keep a copy from construction.
    mParams[1].defaultValue = 32.0f / 127.0f;
    knob->mouseDoubleClick(Event(*knob, 20, 20, 20, 20, {}, 2));
    EXPECT_NEAR(shown(), 32.0f, 1e-3f);
}

TEST_F(SliderTest, CircularKnobWrapsAndFadersJumpOutsideTheirCursor)
{
    mParams[1].value = 0.9f;
    mParams[2].value = 0.5f;
    ASSERT_TRUE(Build(R"(<knob title="k" x="0" y="0" w="48" h="48" param="1" circular="1"/>
        <fader title="f" x="100" y="0" w="30" h="200" param="2" style="kVerticalBar" fader-cursor-size="20"/>)"));
    Slider* knob = Get<Slider>("k");
    Drag(*knob, 20, 20, 0, -50);
    // 50 of 250 pixels add 0.2: 0.9 + 0.2 = 1.1, which wraps to 0.1. Without circular the value
    // would stop at 1.
    EXPECT_NEAR(mParams[1].value, 0.1f, 1e-5f);

    Slider* fader = Get<Slider>("f");
    // The value 0.5 sits at y = 100: 5 pixels away is inside the 20-pixel cursor, 15 is not.
    fader->mouseDown(Event(*fader, 10, 95, 10, 95));
    fader->mouseUp(Event(*fader, 10, 95, 10, 95));
    EXPECT_FLOAT_EQ(mParams[2].value, 0.5f);
    // No drag is sent, so the click alone writes the value. The top is 1: 1 - 85 / 200 = 0.575.
    // The full height is the track; taking the 20 cursor pixels off it would give about 0.583.
    fader->mouseDown(Event(*fader, 10, 85, 10, 85));
    fader->mouseUp(Event(*fader, 10, 85, 10, 85));
    EXPECT_FLOAT_EQ(mParams[2].value, 0.575f);
}

TEST_F(SliderTest, ReversedSliderWritesMirroredValues)
{
    mParams[1].value = 0.2f;
    ASSERT_TRUE(Build(R"(<fader title="f" x="0" y="0" w="200" h="20" param="1" style="kHorizontalBar" style-reverse="1"/>)"));
    Slider* fader = Get<Slider>("f");
    // The slider works on the mirrored value, 1 - 0.2 = 0.8, and mirrors it again when writing.
    EXPECT_FLOAT_EQ(fader->GetSliderValue(), 0.8f);
    // A click on a bar without a cursor size does not jump; 25 pixels to the right are 0.1.
    Drag(*fader, 100, 10, 25, 0);
    // 0.8 + 0.1 = 0.9 on the slider is written as 0.1. The drag scale is 250 pixels whatever the
    // widget's size: with the bar's own 200 pixels the step would be 0.125.
    EXPECT_NEAR(mParams[1].value, 0.1f, 1e-5f);
}

TEST_F(SliderTest, BarsFillFromTheirOriginWithinTheirInnerWidth)
{
    mParams[1].value = 0.25f;
    mParams[2].value = 0.5f;
    ASSERT_TRUE(Build(R"(<fader title="h" x="0" y="0" w="100" h="10" param="1" style="kHorizontalBar" origin="0.5"
                               bg-color="FF000000" fg-color="FFFF0000"/>
                         <fader title="v" x="0" y="20" w="30" h="100" param="2" style="kVerticalBar" inner-width="0.5"
                               bg-color="FF000000" fg-color="FF00FF00"/>)"));
    Slider* h = Get<Slider>("h");
    juce::Image image = PaintOn(*h);
    const juce::Colour red(0xFFFF0000u), black(0xFF000000u);
    // With the origin at 0.5 the fill lies between the origin and the value, here columns 25 to
    // 50. Rectangles are x, y, width, height.
    EXPECT_EQ(PixelsOtherThan(image, {25, 0, 25, 10}, red), 0);
    EXPECT_EQ(PixelsOtherThan(image, {0, 0, 25, 10}, black), 0);
    EXPECT_EQ(PixelsOtherThan(image, {50, 0, 50, 10}, black), 0);
    Change(1, 0.75f, *h);
    image = PaintOn(*h);
    // Above the origin the fill changes sides, to columns 50 to 75, and the left half checked next
    // must be back to the background.
    EXPECT_EQ(PixelsOtherThan(image, {50, 0, 25, 10}, red), 0);
    EXPECT_EQ(PixelsOtherThan(image, {0, 0, 50, 10}, black), 0);

    // 15 pixels wide from column 7, up to half the height.
    image = PaintOn(*Get<Slider>("v"), juce::Colours::white);
    const juce::Colour green(0xFF00FF00u);
    EXPECT_EQ(PixelsOtherThan(image, {7, 50, 15, 50}, green), 0);
    EXPECT_EQ(PixelsOtherThan(image, {7, 0, 15, 50}, black), 0);
    // (30 - 15) / 2 = 7.5 is cut to 7, leaving 7 columns on the left and 8 on the right. Neither
    // the bar nor its background may paint there, so the white underneath shows through.
    EXPECT_EQ(PixelsOtherThan(image, {0, 0, 7, 100}, juce::Colours::white), 0);
    EXPECT_EQ(PixelsOtherThan(image, {22, 0, 8, 100}, juce::Colours::white), 0);
}

TEST_F(SliderTest, GhostValueShowsOnABar)
{
    mParams[1].value = 0.5f;
    ASSERT_TRUE(Build(R"(<fader title="h" x="0" y="0" w="100" h="10" param="1" style="kHorizontalBar" show-ghost="1"
                               bg-color="FF000000" fg-color="FFFF0000"/>)"));
    Slider* h = Get<Slider>("h");
    h->OnSecondaryValue(1, 0.8f);
    const juce::Image image = PaintOn(*h);
    // The ghost's exact colour is left open. One pixel between the value (50) and the ghost (80)
    // is the reference: it must differ from background and fill, and the whole stretch must match
    // it.
    const juce::Colour ghost = image.getPixelAt(65, 5);
    EXPECT_NE(ghost, juce::Colour(0xFF000000u));
    EXPECT_NE(ghost, juce::Colour(0xFFFF0000u));
    EXPECT_EQ(PixelsOtherThan(image, {50, 0, 30, 10}, ghost), 0);
    EXPECT_EQ(PixelsOtherThan(image, {80, 0, 20, 10}, juce::Colour(0xFF000000u)), 0);
}

TEST_F(SliderTest, NumberStyleShowsTheValueText)
{
    mParams[1].mapping = Range(0, 100, 1);
    mParams[1].value = 0.123f;
    ASSERT_TRUE(Build(R"(<knob title="n" x="0" y="0" w="80" h="20" param="1" style="kDraggableText"
                            bg-color="FF000000" text-color="FFFFFFFF"/>)"));
    Slider* number = Get<Slider>("n");
    EXPECT_EQ(number->GetParamValueAsString(0), "12.3");
    const juce::Image image = PaintOn(*number);
    // Glyph shapes depend on the font, so the test counts pixels that are not background instead
    // of comparing an image.
    EXPECT_GT(PixelsOtherThan(image, {0, 0, 80, 20}, juce::Colour(0xFF000000u)), 20) << "the number is drawn";
}

TEST_F(SliderTest, StatePropertiesRestoreTheValueWithoutNotifying)
{
    mParams[1].value = 0.25f;
    ASSERT_TRUE(Build(R"(<knob title="k" x="0" y="0" w="48" h="48" param="1"/>)"));
    Slider* knob = Get<Slider>("k");
    auto state = knob->GetStateProperties();
    // The state is text with six decimals, so a restored value is only as exact as that.
    EXPECT_EQ(state["slidervalue"], "0.250000");
    state["slidervalue"] = "0.500000";
    EXPECT_TRUE(knob->SetStateProperties(state));
    EXPECT_FLOAT_EQ(mParams[1].value, 0.5f);
    // Text that does not parse is refused as a whole: the call returns false and the earlier 0.5
    // stays. A missing key, tried below, is refused too.
    state["slidervalue"] = "not a number";
    EXPECT_FALSE(knob->SetStateProperties(state));
    EXPECT_FLOAT_EQ(mParams[1].value, 0.5f);
    state.erase("slidervalue");
    EXPECT_FALSE(knob->SetStateProperties(state));
}

TEST_F(SliderTest, AfterAReleaseTheKnobGlidesBackToItsDefault)
{
    mParams[1].value = 0.5f;
    mParams[1].defaultValue = 0.2f;
    ASSERT_TRUE(Build(R"(<knob title="k" x="0" y="0" w="48" h="48" param="1" automatic-reset-ms="40"/>)"));
    Slider* knob = Get<Slider>("k");
    Drag(*knob, 20, 20, 0, -50);
    // The drag has already taken the value to 0.5 + 50 / 250 = 0.7 with writes of its own.
    // Counting from here leaves only those of the glide.
    const std::size_t afterDrag = mParams[1].writes.size();
    // The glide runs while messages are pumped; 300 ms leaves ample room for the 40 ms reset.
    Pump(300);
    EXPECT_FLOAT_EQ(mParams[1].value, 0.2f);
    // Four steps from 0.7: 0.575, 0.45, 0.325, 0.2.
    ASSERT_EQ(mParams[1].writes.size(), afterDrag + 4);
    EXPECT_NEAR(mParams[1].writes[afterDrag], 0.575f, 1e-5f);
}

TEST_F(SliderTest, AlphaHitTestFollowsTheKnobsShape)
{
    ASSERT_TRUE(Build(R"(<knob title="k" x="0" y="0" w="48" h="48" param="1" image="bitmap/knobs/Knob_64.png"/>
                         <knob title="o" x="50" y="0" w="48" h="48" param="1" image="bitmap/knobs/Knob_64.png"
                               alpha-hit-test="0"/>)"));
    // Only the image's alpha decides here: the centre is opaque, the corner is not. With
    // alpha-hit-test="0" the same corner counts, because the whole rectangle takes the mouse.
    EXPECT_TRUE(Get<Slider>("k")->hitTest(24, 24));
    EXPECT_FALSE(Get<Slider>("k")->hitTest(1, 1)) << "the transparent corner";
    EXPECT_TRUE(Get<Slider>("o")->hitTest(1, 1));
}

TEST_F(SliderTest, FaderCursorShiftsSidewaysWithItsValue)
{
    mParams[1].value = 0.5f;
    ASSERT_TRUE(Build(R"(<fader title="f" x="0" y="0" w="30" h="100" param="1" style="kVerticalFader"
                               image="bitmap/knobs/FaderCursor.png" shift-px="10"/>)"));
    // The cursor image (28 x 12) is drawn 12 pixels high and 20 wide, 5 pixels from the left at
    // 0.5, from y = (100 - 12) x 0.5 = 44.
    const juce::Image image = PaintOn(*Get<Slider>("f"), juce::Colours::transparentBlack);
    // The cursor covers columns 5 to 25 and rows 44 to 56: its width is 30 - 10 = 20, and half of
    // the 10-pixel shift is 5. The probes stay off the edges, where scaling may blend pixels.
    EXPECT_EQ(image.getPixelAt(3, 50).getAlpha(), 0);
    EXPECT_GT(image.getPixelAt(7, 50).getAlpha(), 200);
    EXPECT_GT(image.getPixelAt(22, 50).getAlpha(), 200);
    EXPECT_EQ(image.getPixelAt(26, 50).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(15, 40).getAlpha(), 0);
    EXPECT_GT(image.getPixelAt(15, 46).getAlpha(), 200);
}
