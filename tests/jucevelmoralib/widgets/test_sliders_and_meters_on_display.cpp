// The slider's relatives, the level meter and the ribbon in a real window under Xvfb, used
// through XTest as a person uses them. Skipped without a display. Each test leaves what it
// showed among the screenshots.

#include "jucevelmoralib/widgets/DisplayInputTest.h"

#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/ComboboxCustom.h"
#include "jucevelmoralib/src/widgets/DoubleSlider.h"
#include "jucevelmoralib/src/widgets/FileNavigator.h"
#include "jucevelmoralib/src/widgets/ParamTextDisplay.h"
#include "jucevelmoralib/src/widgets/Ribbon.h"
#include "jucevelmoralib/src/widgets/SliderTogglable.h"
#include "jucevelmoralib/src/widgets/StatusBar.h"
#include "jucevelmoralib/src/widgets/TrindleWaveDrawer.h"
#include "jucevelmoralib/src/widgets/VuMeter.h"

using namespace OnDisplay;
using vj::DoubleSlider;
using vj::Ribbon;
using vj::Slider;
using vj::SliderTogglable;
using vj::VuMeter;

// Adds no state of its own. Where an effect comes from a later message or a timer, the tests wait
// for it with PumpUntil and then assert the same condition again, so a wait that runs out shows up
// as an ordinary failed check.
class SlidersAndMetersOnDisplay : public DisplayInputTest
{
};

TEST_F(SlidersAndMetersOnDisplay, DoubleFaderDragsItsFirstParameterAndWithTheRightButtonItsSecond)
{
    // Values and defaults all differ, so a write to the wrong parameter, or a reset that does
    // nothing, cannot pass by coincidence.
    mParams[1] = MakeParam("Low", 0.2f);
    mParams[2] = MakeParam("High", 0.8f);
    mParams[1].defaultValue = 0.1f;
    mParams[2].defaultValue = 0.9f;
    Show(R"(<double_fader title="d" x="20" y="20" w="30" h="200" param="1" style="kVerticalBar"
                          bg-color="FF101010" fg-color="FF3FA9F5">
              <multiple_params param="1"/><multiple_params param="2"/></double_fader>)");
    auto* slider = Get<DoubleSlider>("d");
    ASSERT_NE(slider, nullptr);

    // 25 pixels up add 0.1 to the first (250 pixels cover the range).
    Drag(At(*slider, 15, 50), At(*slider, 15, 25));
    // The tolerance allows for about one pixel of pointer error, as 1 / 250 = 0.004. The untouched
    // parameter is compared without such a margin.
    EXPECT_NEAR(mParams[1].value, 0.3f, 0.005f);
    EXPECT_FLOAT_EQ(mParams[2].value, 0.8f);
    // The right button works on the second; the first shows again after the release.
    Drag(At(*slider, 15, 150), At(*slider, 15, 175), 5, 3);
    // Button 3 is the right button in X. Moving 25 pixels down takes 0.1 off: 0.8 becomes 0.7.
    EXPECT_NEAR(mParams[2].value, 0.7f, 0.005f);
    EXPECT_NEAR(mParams[1].value, 0.3f, 0.005f);
    EXPECT_EQ(slider->GetActiveIndex(), 0);
    EXPECT_EQ(mParams[1].begins, mParams[1].ends);
    // Exactly one gesture on the second parameter also proves that the earlier left drag opened
    // none there.
    EXPECT_EQ(mParams[2].begins, 1);
    EXPECT_EQ(mParams[2].ends, 1);
    Settle();
    const juce::Image shown = Screenshot(*mRoot, "double_fader_on_display");
    // The bar shows the first parameter: lit over the lower 30 %.
    EXPECT_EQ(shown.getPixelAt(35, 20 + 150), juce::Colour(0xFF3FA9F5u));
    // Screenshots use the root's coordinates, hence the added 20. At 0.3 the fill starts 0.7 x 200
    // = 140 pixels down, between the two probes at 130 and 150. If the bar still showed the second
    // parameter, 0.7, it would start at 60 and this pixel would be lit.
    EXPECT_EQ(shown.getPixelAt(35, 20 + 130), juce::Colour(0xFF101010u));

    // A double-click resets both.
    Click(At(*slider, 15, 100));
    Click(At(*slider, 15, 100));
    // Two quick clicks reach the slider as a double-click. Both parameters are in the condition,
    // so the wait does not end with only one of them reset.
    PumpUntil([&] { return std::abs(mParams[1].value - 0.1f) < 1e-6f && std::abs(mParams[2].value - 0.9f) < 1e-6f; });
    EXPECT_FLOAT_EQ(mParams[1].value, 0.1f);
    EXPECT_FLOAT_EQ(mParams[2].value, 0.9f);
}

TEST_F(SlidersAndMetersOnDisplay, NumberOpensItsTypingFieldOnDoubleClickAndTakesTheTypedValue)
{
    mParams[1] = MakeParam("Cutoff", 0.25f);
    mParams[1].mapping = Range(0, 100, 1, 2);
    Show(R"(<knob title="n" x="20" y="20" w="100" h="24" param="1" style="kDraggableText" type-value="1"
                  bg-color="FF000000" text-color="FFFFFFFF" focused-bg-color="FF303540" focused-border-color="FFFF9900"/>)");
    Slider* number = Get<Slider>("n");
    ASSERT_NE(number, nullptr);
    Click(At(*number, 50, 12));
    Click(At(*number, 50, 12));
    // Being visible is not enough: the key taps below go to whatever holds the keyboard focus, so
    // typing earlier would lose digits. The false means that focus on a child does not count.
    PumpUntil([&] { return number->GetTextEditor()->isVisible() && number->GetTextEditor()->hasKeyboardFocus(false); });
    ASSERT_TRUE(number->GetTextEditor()->isVisible());
    EXPECT_TRUE(number->GetTextEditor()->hasKeyboardFocus(false));
    // The names are X key names, so "period" types the decimal point. The x at the end is the key
    // that must be refused.
    for (const char* key : {"6", "2", "period", "5", "x"})
        Tap(key);
    // The field opened on a value of 25, yet it holds only what was typed, so the first key
    // replaces the old text instead of adding to it.
    EXPECT_EQ(number->GetTextEditor()->getText(), "62.5") << "letters are refused";
    Screenshot(*mRoot, "typing_field_on_display");
    Tap("Return");
    PumpUntil([&] { return !number->GetTextEditor()->isVisible(); });
    EXPECT_FALSE(number->GetTextEditor()->isVisible());
    // The typed text is in the parameter's units, 0..100, and is stored normalised as 0.625, so
    // the check converts it back.
    EXPECT_NEAR(mParams[1].mapping.FromNormalized(mParams[1].value), 62.5f, 1e-3f);

    // Escape after typing changes nothing; a click elsewhere closes the field too.
    Click(At(*number, 50, 12));
    Click(At(*number, 50, 12));
    PumpUntil([&] { return number->GetTextEditor()->isVisible() && number->GetTextEditor()->hasKeyboardFocus(false); });
    // A digit is typed first so that Escape has something to discard: had the 9 been taken, the
    // value would be 9 and not 62.5.
    Tap("9");
    Tap("Escape");
    PumpUntil([&] { return !number->GetTextEditor()->isVisible(); });
    EXPECT_FALSE(number->GetTextEditor()->isVisible());
    EXPECT_NEAR(mParams[1].mapping.FromNormalized(mParams[1].value), 62.5f, 1e-3f);
    Click(At(*number, 50, 12));
    Click(At(*number, 50, 12));
    PumpUntil([&] { return number->GetTextEditor()->isVisible(); });
    ASSERT_TRUE(number->GetTextEditor()->isVisible());
    // The number covers x 20 to 120 and y 20 to 44, so (300, 200) is well outside it. No key is
    // pressed this time; the field has to close through the click alone.
    Click(At(*mRoot, 300, 200));
    PumpUntil([&] { return !number->GetTextEditor()->isVisible(); });
    EXPECT_FALSE(number->GetTextEditor()->isVisible());
}

TEST_F(SlidersAndMetersOnDisplay, TogglableSliderSwitchesOnFromItsButtonAndOffWithAClick)
{
    mParams[1] = MakeParam("Amount", 0.5f);
    // The togglable slider is made by hand below and needs a builder and a window first. This
    // small button gives Show something to build, in a corner away from the slider.
    Show(R"(<button title="placeholder" x="300" y="250" w="10" h="10"/>)");
    auto* button = new vj::Button("switch", true);
    // Has to come before the slider is made: its constructor throws for a button that does not act
    // on mouse-down.
    button->SetClickOnMouseDown(true);
    button->SetBackgroundColor(juce::Colour(0xFF606060u));
    Slider::SliderAttribute attributes;
    attributes.style = Slider::kVerticalBar;
    // The constructor also throws when slider and button differ in width or height. Neither has
    // been given a size yet, so they match here; both get 40 x 100 just below and must stay equal.
    SliderTogglable slider("st", attributes, *mBuilder, 1u, button);
    slider.SetBackgroundColor(juce::Colour(0xFF101010u));
    slider.setBounds(20, 20, 40, 100);
    button->setSize(40, 100);
    mRoot->addAndMakeVisible(slider);
    Settle();
    const juce::Image off = Screenshot(*mRoot, "slider_togglable_off_on_display");
    // Root point (40, 110) is (20, 90) inside the slider, where the bar would be lit at 0.5.
    // Seeing the button's grey there proves that it lies on top.
    EXPECT_EQ(off.getPixelAt(40, 110), juce::Colour(0xFF606060u)) << "the button covers the slider";

    // Press on the button: on, the button hides and the same press drags the value.
    Drag(At(slider, 20, 50), At(slider, 20, 25));
    // One press does two jobs: it switches the slider on and starts the drag. 25 of 250 pixels
    // then add 0.1 to 0.5, although the button that took the press is hidden by now.
    EXPECT_TRUE(slider.IsOn());
    EXPECT_FALSE(button->isVisible());
    EXPECT_NEAR(mParams[1].value, 0.6f, 0.005f);
    EXPECT_EQ(mParams[1].begins, 1);
    EXPECT_EQ(mParams[1].ends, 1) << "the release on the button closes the gesture";
    Settle();
    const juce::Image on = Screenshot(*mRoot, "slider_togglable_on_on_display");
    // At 0.6 the fill starts 40 pixels below the slider's top. This point is only 5 below it, so
    // it shows the empty track.
    EXPECT_EQ(on.getPixelAt(40, 25), juce::Colour(0xFF101010u)) << "the slider's track, uncovered";

    // A drag on the slider keeps it on; a click without a drag switches it off.
    Drag(At(slider, 20, 50), At(slider, 20, 40));
    EXPECT_TRUE(slider.IsOn());
    EXPECT_NEAR(mParams[1].value, 0.64f, 0.005f);
    Click(At(slider, 20, 50));
    // Two things have to happen, the state going off and the button coming back, so the wait
    // covers both.
    PumpUntil([&] { return !slider.IsOn() && button->isVisible(); });
    EXPECT_FALSE(slider.IsOn());
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(mParams[1].begins, mParams[1].ends);
    // The slider is a local object while the root belongs to the fixture, so it is taken out
    // before it is destroyed at the end of the test.
    mRoot->removeChildComponent(&slider);
}

TEST_F(SlidersAndMetersOnDisplay, LevelMeterFollowsAChangingLevelAndFallsBack)
{
    mParams[1] = MakeParam("Output level");
    // Both meters follow the same parameter. The second also holds its peak, for 2000 ms, and does
    // not go back to zero by itself.
    Show(R"(<vumeter title="v" x="20" y="20" w="16" h="200" param="1" bg-color="FF40D060"/>
            <vumeter title="p" x="50" y="20" w="16" h="200" param="1" show-peak="1" go-back-to-zero="0"
                     time-show-peak="2000" bg-color="FFE0C040"/>)");
    VuMeter* meter = Get<VuMeter>("v");
    VuMeter* peak = Get<VuMeter>("p");
    ASSERT_NE(meter, nullptr);
    // A note's level as the editor delivers it every 20 ms: an attack to 0 dB, a decay to -20 dB,
    // a release to silence. The meter's rise and fall are rates in time, so the deliveries keep
    // the editor's own pace (these waits are times).
    const auto deliver = [&](float level, int ms) {
        // One delivery to both meters every 20 ms: 60 ms make 3 deliveries, 200 ms make 10. The
        // pump in between lets the timers run; without it the meters would see a burst with no
        // time passing.
        for (int t = 0; t < ms; t += 20) {
            Change(1, level, *meter);
            Change(1, level, *peak);
            Pump(20);
        }
    };
    deliver(1.0f, 60);
    // The bar rises over time rather than at once, so after 60 ms at full level it is only
    // required to be above 0.8.
    EXPECT_GT(meter->GetDisplayedLevel(), 0.8f);
    deliver(0.1f, 200);
    // Only 200 ms have passed since the attack, well within the 2000 ms hold, so the peak still
    // stands at exactly 1 while the level is 0.1.
    EXPECT_FLOAT_EQ(peak->GetPeakLevel(), 1.0f) << "the peak is held above the falling level";
    Screenshot(*mRoot, "vumeter_decay_on_display");
    deliver(0.1f, 400);
    // The display scale is not linear: a level of 0.1, which is -20 dB, stands near the middle of
    // the meter. The extra 400 ms give the bar time to fall that far.
    EXPECT_NEAR(meter->GetDisplayedLevel(), 0.5f, 0.1f) << "the bar follows the level down";
    EXPECT_NEAR(peak->GetDisplayedLevel(), 0.5f, 0.05f);
    Screenshot(*mRoot, "vumeter_on_display");
    deliver(0.0f, 100);
    // The peak is held for 2 seconds before it falls, so this wait needs a longer limit, 5
    // seconds.
    PumpUntil([&] { return meter->GetDisplayedLevel() == 0.0f && peak->GetPeakLevel() < 0.01f; }, 5000);
    EXPECT_FLOAT_EQ(meter->GetDisplayedLevel(), 0.0f) << "back at zero by the timer alone";
    const juce::Image silent = Screenshot(*mRoot, "vumeter_silent_on_display");
    // 190 of 200 pixels down is close to the foot of the meter, so even a small remaining level
    // would colour this point. Nothing but the plain background may show.
    EXPECT_EQ(silent.getPixelAt(28, 20 + 190), juce::Colour(0xFF202428u));
    EXPECT_NEAR(peak->GetPeakLevel(), 0.0f, 0.01f);
}

TEST_F(SlidersAndMetersOnDisplay, RibbonBendsWhileSlidAndSpringsBackOnRelease)
{
    mParams[1] = MakeParam("Bend", 0.5f);
    Show(R"(<ribbon title="r" x="20" y="250" w="208" h="12" param="1" image="bitmap/knobs/FaderCursor.png"/>)");
    Ribbon* ribbon = Get<Ribbon>("r");
    ASSERT_NE(ribbon, nullptr);
    // Move, Press and Release are used singly instead of Drag, because the bent value and its
    // picture must be checked while the button is still down.
    Move(At(*ribbon, 90, 6));
    Press();
    for (int x = 95; x <= 135; x += 5)
        Move(At(*ribbon, x, 6));
    // The pointer goes from 90 to 135: 45 pixels raise the value by 0.125. One pixel is worth
    // about 0.0028, so the tolerance allows for one pixel of error. The value depends on the
    // distance from the press, not on where the press was.
    EXPECT_NEAR(mParams[1].value, 0.625f, 0.003f);
    Settle();
    const juce::Image bent = Screenshot(*mRoot, "ribbon_on_display");
    EXPECT_GT(bent.getPixelAt(20 + 135 + 14, 250 + 6).getBrightness(), 0.3f) << "the indicator follows the mouse";
    Release();
    EXPECT_FLOAT_EQ(mParams[1].value, 0.5f);
    // The jump back to 0.5 belongs to the same gesture as the slide: one begin, one end.
    EXPECT_EQ(mParams[1].begins, 1);
    EXPECT_EQ(mParams[1].ends, 1);
    // The value is back at once, but the indicator stays for a while. Checking that it is visible
    // first keeps the wait below from passing on an indicator that had gone too early.
    EXPECT_TRUE(ribbon->IsIndicatorVisible());
    PumpUntil([&] { return !ribbon->IsIndicatorVisible(); }, 3000);
    EXPECT_FALSE(ribbon->IsIndicatorVisible()) << "hidden a second after the last change";
}

TEST_F(SlidersAndMetersOnDisplay, ParamTextFollowsAKnobAndStatusBarShowsProgressUntilDone)
{
    mParams[1] = MakeParam("Cutoff", 0.5f);
    mParams[2] = MakeParam("Progress", 0.5f);
    Show(R"(<knob title="k" x="20" y="20" w="48" h="48" param="1" image="bitmap/knobs/Knob_64.png"/>
            <paramtext title="t" x="80" y="32" w="100" h="24" param="1" text-color="FFFFFFFF" bg-color="FF000000"/>
            <statusbar title="s" x="20" y="100" w="200" h="20" param="2" bg-color="FF303540"/>)");
    auto* knob = Get<Slider>("k");
    auto* text = Get<vj::ParamTextDisplay>("t");
    auto* status = Get<vj::StatusBar>("s");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(text->GetText(), "0.50");
    Drag(At(*knob, 24, 30), At(*knob, 24, 5));
    // The editor's bridge tells every view of the parameter the knob wrote.
    Change(1, mParams[1].value, *text);
    // 25 pixels up add 0.1 to the 0.5 the text started from. The two decimals hide any error of a
    // pixel in the pointer.
    PumpUntil([&] { return text->GetText() == "0.60"; });
    EXPECT_EQ(text->GetText(), "0.60");

    // The progress begins with a 0 before the 0.4, as a running task would report it. The message
    // is set in between, so it is in place when the 0.4 arrives.
    Change(2, 0.0f, *status);
    mParams[2].data = "Scanning presets";
    Change(2, 0.4f, *status);
    // The flag alone can be true before the bar is painted, so the condition also looks at the
    // pixels. At 40 % of 200 pixels the fill ends at x = 100, so 30 lies inside it and 200
    // outside.
    PumpUntil([&] {
        const juce::Image now = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
        return status->IsProgressBarShown() && now.getPixelAt(30, 110) != now.getPixelAt(200, 110);
    });
    ASSERT_TRUE(status->IsProgressBarShown());
    const juce::Image running = Screenshot(*mRoot, "statusbar_on_display");
    EXPECT_NE(running.getPixelAt(30, 110), running.getPixelAt(200, 110)) << "the bar is filled to 40 %";
    Change(2, 1.0f, *status);
    PumpUntil([&] { return !status->IsProgressBarShown(); }, 3000);
    EXPECT_FALSE(status->IsProgressBarShown());
}

TEST_F(SlidersAndMetersOnDisplay, CustomComboBoxShowsItsWindowAndTakesTheClickedItem)
{
    mParams[1] = MakeParam("Wave", 0.0f, {"Saw", "Square", "Triangle"});
    // The combo box finds its window by custom-comp="menu", and the item buttons are titled with
    // the window's title and a number from 1, in the order of the parameter's items.
    Show(R"(<smartcomponent title="menu" x="0" y="0" w="120" h="72" hide="1" bg-color="FF303540">
              <button title="menu_Item1" x="0" y="0" w="120" h="20" text="Saw" bg-color="FF404550" bg-active-color="FF3FA9F5"/>
              <button title="menu_Item2" x="0" y="24" w="120" h="20" text="Square" bg-color="FF404550" bg-active-color="FF3FA9F5"/>
              <button title="menu_Item3" x="0" y="48" w="120" h="20" text="Triangle" bg-color="FF404550" bg-active-color="FF3FA9F5"/>
            </smartcomponent>
            <combobox-custom title="c" x="40" y="150" w="120" h="24" param="1" custom-comp="menu"
                             bg-color="FF202020" text-color="FFFFFFFF"/>)");
    auto* combo = Get<vj::ComboboxCustom>("c");
    auto* window = Get<ui::SmartComponent>("menu");
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(window->isVisible());
    Click(At(*combo, 60, 12));
    PumpUntil([&] { return window->isVisible(); });
    ASSERT_TRUE(window->isVisible());
    // The window was built at (0, 0), so opening it has to move it: its left edge lines up with
    // the box, and its 72 pixels of height end where the box begins, at y = 150.
    EXPECT_EQ(window->getPosition(), juce::Point<int>(40, 150 - 72)) << "on top of the box";
    EXPECT_TRUE(Get<vj::Button>("menu_Item1")->GetToggleState()) << "the current item is on";
    Screenshot(*mRoot, "combobox_custom_on_display");
    // The third item: written at once, the window goes 300 ms later.
    Click(At(*Get<vj::Button>("menu_Item3"), 60, 10));
    // The third of three items has index 2, which normalises to 2 / 2 = 1. This is checked before
    // any waiting, to show that the write does not depend on the window closing.
    EXPECT_FLOAT_EQ(mParams[1].value, 1.0f);
    EXPECT_EQ(mParams[1].begins, 1);
    EXPECT_EQ(mParams[1].ends, 1);
    EXPECT_TRUE(window->isVisible());
    PumpUntil([&] { return !window->isVisible(); }, 2000);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(combo->GetText(), "Triangle");
    // Opened again, the third is on; a click on the window's background closes it.
    Click(At(*combo, 60, 12));
    PumpUntil([&] { return window->isVisible(); });
    // The lit button is worked out again on opening: the third is on, and the first, lit the last
    // time, has to be off.
    EXPECT_TRUE(Get<vj::Button>("menu_Item3")->GetToggleState());
    EXPECT_FALSE(Get<vj::Button>("menu_Item1")->GetToggleState());
}

TEST_F(SlidersAndMetersOnDisplay, ClickAndDragSelectorSetsARowOfButtonsAndOfSlidersInOneGesture)
{
    for (std::uint32_t id = 1; id <= 4; ++id)
        mParams[id] = MakeParam("Step " + std::to_string(id), 0.0f);
    // Two texts grow in one loop: the widgets themselves, and the selector that names them by
    // title. The titles b1 to b4 and f1 to f4 must agree in both.
    std::string row = R"(<smartcomponent title="row" x="0" y="0" w="400" h="300">)";
    std::string actions = R"(<click_and_drag_selector title="steps" parent-name="row">)";
    for (int i = 1; i <= 4; ++i) {
        // Columns start at 20, 60, 100 and 140 and are 30 wide, so their centres are 35, 75, 115
        // and 155. The drags below run from the first centre to the last.
        const std::string x = std::to_string(20 + 40 * (i - 1));
        row += R"(<button title="b)" + std::to_string(i) + R"(" x=")" + x + R"(" y="20" w="30" h="30" istrigonmousedown="1"
                  bg-color="FF404550" bg-active-color="FF3FA9F5" text="-" text-active="+"/>)";
        row += R"(<fader title="f)" + std::to_string(i) + R"(" x=")" + x + R"(" y="80" w="30" h="100" param=")" +
               std::to_string(i) + R"(" style="kVerticalBar" bg-color="FF101010" fg-color="FF3FA9F5"/>)";
        actions += R"(<children component="b)" + std::to_string(i) + R"("/><children component="f)" + std::to_string(i) + R"("/>)";
    }
    row += "</smartcomponent>";
    actions += "</click_and_drag_selector>";
    mRoot->SetBackgroundColor(juce::Colour(0xFF202428u));
    // The selector is not a widget and goes into a separate argument of Build, so the window is
    // shown in a second step instead of by Show with markup.
    ASSERT_TRUE(Build(row, {}, actions)) << BuildError();
    DisplayWidgetTest::Show();
    SettleWindow(*mRoot, {390, 290});
    ASSERT_NE(mBuilder->GetComponentListener("steps"), nullptr);

    // Press the first button (on) and drag across the other three: all on.
    Get<vj::Button>("b3")->SetToggleState(true);
    // The third button is already on before the drag. If the drag flipped each button, it would
    // end up off; all four on means that the state of the first is copied to the others.
    Drag(At(*mRoot, 35, 35), At(*mRoot, 155, 35));
    for (const char* name : {"b1", "b2", "b3", "b4"})
        EXPECT_TRUE(Get<vj::Button>(name)->GetToggleState()) << name;

    // Press the first fader low and drag across the others, rising: each jumps to the pointer.
    Drag(At(*mRoot, 35, 170), At(*mRoot, 155, 110));
    Settle();
    Screenshot(*mRoot, "click_and_drag_selector_on_display");
    // The pointer rises from y = 170 to 110 while crossing, over faders that span 80 to 180. It
    // enters the second near y = 157, about 0.23, and ends on the fourth at 1 - 30 / 100 = 0.7.
    // Only the order is checked, as the exact values depend on where the drag's steps fall.
    EXPECT_GT(mParams[4].value, mParams[2].value) << "the later faders were reached higher";
    EXPECT_GT(mParams[2].value, 0.0f);
    // One drag touches several parameters, and each of them must have its own gesture closed by
    // the end of it.
    for (std::uint32_t id = 1; id <= 4; ++id)
        EXPECT_EQ(mParams[id].begins, mParams[id].ends) << id;
}

TEST_F(SlidersAndMetersOnDisplay, FileNavigatorStepsWithItsButtonsAndOpensItsChooserWithoutWaiting)
{
    const std::string folder = mFiles.Path();
    for (const char* file : {"a.wav", "b.wav"})
        WriteTextFile(folder + "/" + file, "x");
    // Nothing but the titles and their place inside the element ties the two buttons and the name
    // field to the navigator, so keep both when changing this markup.
    Show(R"(<file_navigator title="nav" x="20" y="20" w="240" h="24" wildcard="*.wav">
              <button title="previous_file" x="0" y="0" w="24" h="24" text="&lt;" bg-color="FF404550"/>
              <smartcomponent title="file_selector" x="28" y="0" w="184" h="24" text="Choose" text-color="FFFFFFFF" bg-color="FF303540"/>
              <button title="next_file" x="216" y="0" w="24" h="24" text="&gt;" bg-color="FF404550"/>
            </file_navigator>)");
    auto* navigator = Get<vj::FileNavigator>("nav");
    ASSERT_NE(navigator, nullptr);
    // The starting point is a.wav, the first of the two files, so one step forward and one step
    // back can both be seen in the name.
    ASSERT_TRUE(navigator->SelectFile(folder + "/a.wav", false));
    auto* selector = Get<ui::SmartComponent>("file_selector");
    Click(At(*Get<ui::SmartComponent>("next_file"), 12, 12));
    // The field shows the bare file name, not the path, and changes only after the click has been
    // processed.
    PumpUntil([&] { return selector->GetText() == "b.wav"; });
    EXPECT_EQ(selector->GetText(), "b.wav");
    Screenshot(*mRoot, "file_navigator_on_display");
    Click(At(*Get<ui::SmartComponent>("previous_file"), 12, 12));
    PumpUntil([&] { return selector->GetText() == "a.wav"; });
    EXPECT_EQ(selector->GetText(), "a.wav");
    // The click on the name opens the chooser and returns at once: no modal loop.
    Click(At(*selector, 90, 12));
    PumpUntil([&] { return navigator->GetChooser() != nullptr; });
    EXPECT_NE(navigator->GetChooser(), nullptr);
    // Opening the chooser selects nothing: the current file stays until a choice is made. This one
    // is a full path.
    EXPECT_EQ(navigator->GetCurrentPath(), folder + "/a.wav");
}

TEST_F(SlidersAndMetersOnDisplay, WaveDrawerDrawsACurveUnderASweepOfTheMouse)
{
    std::string params;
    for (std::uint32_t id = 1; id <= 8; ++id) {
        mParams[id] = MakeParam("Point " + std::to_string(id), 0.5f);
        // Eight entries match nb-sliders="8". All the points start at 0.5, so a point the sweep
        // misses would break the rising order checked below.
        params += R"(<multiple_params param=")" + std::to_string(id) + R"("/>)";
    }
    Show(R"(<trindle-wavedrawer title="w" x="20" y="20" w="200" h="100" param="1" nb-sliders="8"
                                image="bitmap/wavedrawer/1.png" bg-color="FF101010">)" + params + "</trindle-wavedrawer>");
    auto* bank = Get<vj::TrindleWaveDrawer>("w");
    ASSERT_NE(bank, nullptr);
    // A sweep from the bottom left to the top right: a rising ramp.
    Move(At(*bank, 2, 98));
    Press();
    // x runs from 2 to 176 in steps of 6, and y from 97 to 10. Eight points on 200 pixels are 25
    // pixels each, so each column gets several moves, except the last, which begins at 175 and
    // gets just one. A shorter loop would leave the eighth point out.
    for (int x = 2; x <= 180; x += 6)
        Move(At(*bank, x, 98 - x / 2));
    Release();
    Settle();
    Screenshot(*mRoot, "wave_drawer_on_display");
    // Starts at 2 because each point is compared with the one before it. The exact heights are
    // left open; only a strict rise is required.
    for (std::uint32_t id = 2; id <= 8; ++id)
        EXPECT_GT(mParams[id].value, mParams[id - 1].value) << id;
    EXPECT_EQ(mParams[4].begins, mParams[4].ends);
}
