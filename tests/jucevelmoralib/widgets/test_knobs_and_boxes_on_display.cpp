// Knobs, faders, combo boxes and text boxes in a real window under Xvfb, used through XTest as a
// person uses them: drags, clicks, the wheel, double-clicks, the menu and typing. Skipped without
// a display. Each test leaves what it showed among the screenshots.

#include "jucevelmoralib/widgets/DisplayInputTest.h"
#include "jucevelmoralib/widgets/WidgetsTestBench.h"

using namespace OnDisplay;
using vj::Combobox;
using vj::Slider;
using vj::TextBoxControlled;

/** Knobs, faders and boxes in their window. */
class KnobsAndBoxesOnDisplay : public DisplayInputTest
{
};

TEST_F(KnobsAndBoxesOnDisplay, KnobDragsWithTheMouseIgnoresTheWheelAndResetsOnDoubleClick)
{
    mParams[1] = MakeParam("Cutoff", 0.5f);
    mParams[1].defaultValue = 0.25f;
    Show(R"(<knob title="k" x="20" y="20" w="48" h="48" param="1" image="bitmap/knobs/Knob_64.png"/>)");
    Slider* knob = Get<Slider>("k");
    ASSERT_NE(knob, nullptr);

    // 250 pixels cover the range: 50 pixels up add 0.2.
    Drag(At(*knob, 24, 30), At(*knob, 24, -20));
    EXPECT_NEAR(mParams[1].value, 0.7f, 0.005f);
    EXPECT_EQ(mParams[1].begins, 1);
    EXPECT_EQ(mParams[1].ends, 1) << "one gesture from press to release";
    EXPECT_EQ(knob->GetCurrentFrame(), 45);

    // The wheel does not change a knob.
    Move(At(*knob, 24, 24));
    const float beforeWheel = mParams[1].value;
    Click(At(*knob, 24, 24), 4);
    Click(At(*knob, 24, 24), 5);
    EXPECT_FLOAT_EQ(mParams[1].value, beforeWheel);

    // A double-click puts the default back.
    Click(At(*knob, 24, 24));
    Click(At(*knob, 24, 24));
    PumpUntil([&] { return std::abs(mParams[1].value - 0.25f) < 1e-4f; });
    EXPECT_NEAR(mParams[1].value, 0.25f, 1e-4f);
    EXPECT_EQ(knob->GetCurrentFrame(), 17);

    // A change from outside redraws the knob at its new frame.
    Change(1, 1.0f, *knob);
    PumpUntil([&] { return knob->GetCurrentFrame() == 64; });
    EXPECT_EQ(knob->GetCurrentFrame(), 64);
    Screenshot(*mRoot, "knob_on_display");
    const juce::Image shown = knob->createComponentSnapshot(knob->getLocalBounds());
    const juce::Image frame = knob->GetImageFrame("image", 64);
    EXPECT_TRUE(Near(shown.getPixelAt(40, 38), frame.getPixelAt(40, 38), 3));
}

TEST_F(KnobsAndBoxesOnDisplay, FaderJumpsToAClickOutsideItsCursorThenDrags)
{
    mParams[2] = MakeParam("Level", 0.0f);
    mParams[2].mapping = Range(0, 100, 0, 1);
    Show(R"(<fader title="f" x="100" y="20" w="28" h="200" param="2" style="kVerticalFader"
                   image="bitmap/knobs/FaderCursor.png" fader-cursor-size="12" bg-color="FF101010"/>
            <knob title="n" x="140" y="20" w="80" h="24" param="2" style="kDraggableText" mapping-precision="0"
                  bg-color="FF000000" text-color="FFFFFFFF"/>)");
    Slider* fader = Get<Slider>("f");
    Slider* number = Get<Slider>("n");
    ASSERT_NE(fader, nullptr);
    // A click at a quarter of the height jumps to 0.75 (shown as 75 with no decimals).
    Click(At(*fader, 14, 50));
    EXPECT_NEAR(mParams[2].value, 0.75f, 1e-4f);
    EXPECT_EQ(number->GetParamValueAsString(0), "75");
    // A drag from the cursor moves from there: 25 pixels down take 0.1 away.
    Drag(At(*fader, 14, 50), At(*fader, 14, 75));
    EXPECT_NEAR(mParams[2].value, 0.65f, 1e-4f);
    Settle();
    Screenshot(*mRoot, "fader_on_display");
    // The cursor sits at (200 - 12) x 0.35 = 65 pixels from the top; the track above it is empty.
    const juce::Image shown = fader->createComponentSnapshot(fader->getLocalBounds());
    EXPECT_GT(shown.getPixelAt(14, 65 + 6).getBrightness(), 0.5f) << "the cursor's light line";
}

TEST_F(KnobsAndBoxesOnDisplay, ComboBoxListsTheItemsAndSetsTheChosenOne)
{
    mParams[3] = MakeParam("Wave", 0.0f, {"Sawtooth", "Square", "Triangle"});
    Show(R"(<combobox title="c" x="240" y="20" w="140" h="24" param="3" bg-color="FF303540" text-color="FFFFFFFF"/>)");
    Combobox* combo = Get<Combobox>("c");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetText(), "Sawtooth");

    // The menu opens without a modal loop: the click returns with the menu still showing.
    Click(At(*combo, 70, 12));
    PumpUntil([&] { return combo->IsPopupShowing(); });
    EXPECT_TRUE(combo->IsPopupShowing());
    EXPECT_FLOAT_EQ(mParams[3].value, 0.0f);
    juce::Component* menu = OpenedMenu(*mRoot);
    ASSERT_NE(menu, nullptr) << "a menu window";
    Screenshot(*menu, "combobox_menu_on_display");
    // The header, then the three items; the last item lies at the bottom of the menu.
    const juce::Rectangle<int> area = menu->getScreenBounds();
    Click({area.getCentreX(), area.getBottom() - 12});
    PumpUntil([&] { return !combo->IsPopupShowing(); });
    EXPECT_FALSE(combo->IsPopupShowing());
    EXPECT_FLOAT_EQ(mParams[3].value, 1.0f);
    EXPECT_EQ(mParams[3].begins, 1);
    EXPECT_EQ(mParams[3].ends, 1);
    EXPECT_EQ(combo->GetText(), "Triangle");
    Screenshot(*mRoot, "combobox_on_display");
}

TEST_F(KnobsAndBoxesOnDisplay, ComboBoxOfItemButtonsSetsTheClickedOne)
{
    mParams[3] = MakeParam("Wave", 0.0f, {"Sawtooth", "Square", "Triangle"});
    Show(R"(<combobox title="c" x="240" y="20" w="140" h="24" param="3" uses-icon="1" header="0"
                      bg-active-color="FF3FA9F5" bg-color="FF303540" text-color="FFFFFFFF"/>)");
    Combobox* combo = Get<Combobox>("c");
    ASSERT_NE(combo, nullptr);
    Click(At(*combo, 70, 12));
    juce::Component* menu = OpenedMenu(*mRoot);
    ASSERT_NE(menu, nullptr) << "a menu window";
    Screenshot(*menu, "combobox_buttons_menu_on_display");
    // Three buttons of the box's height: the middle one is the second item.
    const juce::Rectangle<int> area = menu->getScreenBounds();
    Click(area.getCentre());
    PumpUntil([&] { return !combo->IsPopupShowing(); });
    EXPECT_FALSE(combo->IsPopupShowing());
    EXPECT_FLOAT_EQ(mParams[3].value, 0.5f);
    EXPECT_EQ(combo->GetText(), "Square");
}

TEST_F(KnobsAndBoxesOnDisplay, TextBoxEditsAValueAndRefusesOneThatDoesNotParse)
{
    mParams[4] = MakeParam("Seed");
    mParams[4].data = std::string("\x07\x00\x00\x00", 4);
    Show(R"(<textbox title="t" x="240" y="60" w="140" h="24" param="4" data-type="dec" editable="1" immediate-text-update="0"
                     bg-color="FF303540" text-color="FFFFFFFF" border-color="FF808080" border="1"/>)");
    auto* box = Get<TextBoxControlled>("t");
    ASSERT_NE(box, nullptr);
    box->UpdateViewFromModel(4);
    EXPECT_EQ(box->GetKeptText(), "7");

    // A double-click selects the text; 258 typed over it and validated.
    Click(At(*box, 70, 12));
    Click(At(*box, 70, 12));
    for (const char* key : {"2", "5", "8"})
        Tap(key);
    Tap("Return");
    EXPECT_EQ(box->GetKeptText(), "258");
    EXPECT_EQ(mParams[4].data, std::string("\x02\x01\x00\x00", 4));

    // Letters cannot be typed into a number; an emptied field is refused and shows the old value.
    Click(At(*box, 70, 12));
    Click(At(*box, 70, 12));
    Tap("a");
    Tap("BackSpace");
    Tap("BackSpace");
    Tap("BackSpace");
    Tap("BackSpace");
    Tap("Return");
    EXPECT_EQ(box->GetKeptText(), "258");
    EXPECT_EQ(box->GetText(), "258");
    EXPECT_EQ(mParams[4].data, std::string("\x02\x01\x00\x00", 4));
    Screenshot(*mRoot, "textbox_on_display");
}

// A window manager focuses a window's frame on every click into it, before the click reaches the
// field: the window gets the keyboard back from the system after the field took it, and hands it
// to the component that held it when the window lost it. The field keeps the typed keys.
TEST_F(KnobsAndBoxesOnDisplay, TextBoxKeepsTheKeysWhenTheClickBringsTheWindowTheKeyboardBack)
{
    Show(R"(<textbox title="first" x="240" y="60" w="140" h="24" editable="1" bg-color="FF303540" text-color="FFFFFFFF"/>
            <textbox title="second" x="240" y="120" w="140" h="24" editable="1" bg-color="FF303540" text-color="FFFFFFFF"/>)");
    auto* first = Get<vj::TextBox>("first");
    auto* second = Get<vj::TextBox>("second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Click(At(*first, 70, 12));
    Type("ab");
    ASSERT_EQ(first->GetText(), "ab");

    // Typing in the first field, the user went to another window and comes back with a click on
    // the second field.
    XTestInput::FocusRootWindow();
    Settle();
    Move(At(*second, 70, 12));
    Press();
    Release();
    Type("cd");
    EXPECT_EQ(second->GetText(), "cd");
    EXPECT_EQ(first->GetText(), "ab");
    EXPECT_TRUE(second->GetEditor().hasKeyboardFocus(false));
    Screenshot(*mRoot, "textbox_keyboard_back_on_display");
}
