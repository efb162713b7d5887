// The button: images by state and hover, the state rules of toggles and push buttons, its
// signals, slots and colours, hit testing, and its description errors (headless paints).
#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace {

using namespace Velmora::JuceVelmoraLib;

// The colours tools/generators/make_widget_images.py gives the "Switch" set.
const juce::Colour kOn(40, 170, 90), kOff(70, 70, 78), kHoverOn(90, 220, 140), kHoverOff(110, 110, 120);

/** A button whose hover is set by the test, with its protected set-up reachable. */
class HoverButton : public Button
{
public:
    // The fixed size of 40 x 20 puts the pixel (20, 10), which the paint tests read, at the
    // centre.
    HoverButton(bool isToggle, bool onMouseDown) : Button("hb", isToggle)
    {
        SetClickOnMouseDown(onMouseDown);
        setSize(40, 20);
    }
    // The button asks this virtual method for its hover state, so no real pointer is needed. It
    // starts as true: a test that wants the idle look, or a release outside, has to clear it.
    bool IsMouseOverButton() const override { return over; }
    bool over = true;
};

class ButtonTest : public WidgetTest
{
protected:
    // The attributes are pasted into the XML as they are. A failed build is reported but does not
    // stop the test. A second button in the same test needs its own title to be found by.
    Button* BuildButton(const std::string& attributes, const std::string& title = "b")
    {
        EXPECT_TRUE(Build("<button title=\"" + title + "\" x=\"10\" y=\"10\" " + attributes + "/>")) << BuildError();
        return Get<Button>(title);
    }
};

// One img-path prefix stands for four files, told apart by the endings On, Off, HoverOn and
// HoverOff. No w or h is given, so the size has to come from an image.
TEST_F(ButtonTest, ImgPathGivesFourImagesAndTheSize)
{
    Button* b = BuildButton(R"(img-path="bitmap/widgets/Switch")");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getWidth(), 48) << "the size of the on image";
    EXPECT_EQ(b->getHeight(), 24);
    for (const std::string& key : {ButtonNames::kImgOn, ButtonNames::kImgOff, ButtonNames::kImgHoverOn,
                                   ButtonNames::kImgHoverOff})
        EXPECT_NE(b->GetImage(key), nullptr) << key;
    // (24, 12) is the centre of the 48 x 24 image, well inside the pill. A new button starts off.
    EXPECT_TRUE(Near(Paint(*b).getPixelAt(24, 12), kOff));
    b->SetToggleState(true);
    EXPECT_TRUE(Near(Paint(*b).getPixelAt(24, 12), kOn));
}

// The rows show the order of precedence: an image named by its own attribute wins over img-path,
// and a hover image that is missing or switched off falls back to the plain image of the same
// state.
TEST_F(ButtonTest, ImagePathsFromTheAttributes)
{
    struct Case
    {
        const char* attributes;
        const char* on;
        const char* hoverOn;
        const char* off;
        const char* hoverOff;
    } cases[] = {
        {R"(img-path="bitmap/widgets/Switch")", "SwitchOn", "SwitchHoverOn", "SwitchOff", "SwitchHoverOff"},
        {R"(img-path="bitmap/widgets/Switch" no-hover-img="1")", "SwitchOn", "SwitchOn", "SwitchOff", "SwitchOff"},
        {R"(img-on="bitmap/widgets/SwitchHoverOn.png" img-off="bitmap/widgets/SwitchOff.png")", "SwitchHoverOn",
         "SwitchHoverOn", "SwitchOff", "SwitchOff"},
        {R"(img-path="bitmap/widgets/Switch" img-off="bitmap/widgets/SwitchOn.png" img-hover-off="bitmap/widgets/SwitchHoverOn.png")",
         "SwitchOn", "SwitchHoverOn", "SwitchOn", "SwitchHoverOn"},
    };
    for (const Case& c : cases) {
        ui::SmartComponentAttribute record;
        rapidxml::xml_document<> document;
        // rapidxml parses in place: it writes into this buffer and its nodes point into it. So the
        // text is a modifiable local string that lives until the checks are done.
        std::string text = std::string("<button ") + c.attributes + "/>";
        document.parse<0>(text.data());
        // The paths are worked out by a static call, so neither a button nor the image files are
        // needed here.
        const Button::ToggleAttribute toggle = Button::GetToggleAttribute(document.first_node(), record);
        const std::string folder = "bitmap/widgets/";
        EXPECT_EQ(toggle.imgOn, folder + c.on + ".png") << c.attributes;
        EXPECT_EQ(toggle.imgHoverOn, folder + c.hoverOn + ".png") << c.attributes;
        EXPECT_EQ(toggle.imgOff, folder + c.off + ".png") << c.attributes;
        EXPECT_EQ(toggle.imgHoverOff, folder + c.hoverOff + ".png") << c.attributes;
    }
}

// The on image is no substitute for a missing off image: while off, the button has no current
// image and paints fully transparent pixels.
TEST_F(ButtonTest, AButtonWithOnlyAnOnImageShowsNoImageWhileOff)
{
    Button* b = BuildButton(R"(img-on="bitmap/widgets/SwitchOn.png")");
    EXPECT_EQ(b->GetCurrentImage(), nullptr);
    EXPECT_EQ(Paint(*b).getPixelAt(24, 12).getAlpha(), 0);
    b->SetToggleState(true);
    EXPECT_TRUE(Near(Paint(*b).getPixelAt(24, 12), kOn));
}

TEST_F(ButtonTest, HoverChoosesTheHoverImages)
{
    // The images are added by key straight to the button, without a description, so that the hover
    // override can be used.
    HoverButton b(true, false);
    ASSERT_TRUE(b.AddImage(ButtonNames::kImgOff, "bitmap/widgets/SwitchOff.png", true));
    ASSERT_TRUE(b.AddImage(ButtonNames::kImgHoverOff, "bitmap/widgets/SwitchHoverOff.png", true));
    ASSERT_TRUE(b.AddImage(ButtonNames::kImgOn, "bitmap/widgets/SwitchOn.png", true));
    ASSERT_TRUE(b.AddImage(ButtonNames::kImgHoverOn, "bitmap/widgets/SwitchHoverOn.png", true));
    EXPECT_TRUE(Near(Paint(b).getPixelAt(20, 10), kHoverOff));
    b.SetToggleState(true);
    EXPECT_TRUE(Near(Paint(b).getPixelAt(20, 10), kHoverOn));
    // Only the hover changes here. The toggle state stays on, so the plain on image comes back.
    b.over = false;
    EXPECT_TRUE(Near(Paint(b).getPixelAt(20, 10), kOn));
}

// With onMouseDown the click and the switch happen at the press, so where the release falls no
// longer matters. Without it, both wait for a release over the button. A push button always ends
// off, and is on only between press and release when it acts on the press.
TEST_F(ButtonTest, PressAndReleaseFollowTheKindOfButton)
{
    // press, release over, release outside -> states after each, and the clicks heard.
    struct Case
    {
        bool isToggle;
        bool onMouseDown;
        bool releaseOver;
        bool afterPress;
        bool afterRelease;
        int clicks;
    } cases[] = {
        {true, false, true, false, true, 1},   {true, false, false, false, false, 0},
        {true, true, true, true, true, 1},     {true, true, false, true, true, 1},
        {false, true, true, true, false, 1},   {false, true, false, true, false, 1},
        {false, false, true, false, false, 1}, {false, false, false, false, false, 0},
    };
    // Counts the clicks apart from the state, because a push button that acts on release is heard
    // once though its state never changes.
    struct Clicks : ui::ISmartComponentListener
    {
        Clicks() : ISmartComponentListener("clicks") {}
        void onSmartComponentClicked(ui::SmartComponent*, const juce::MouseEvent&) override { ++count; }
        int count = 0;
    };
    for (const Case& c : cases) {
        HoverButton b(c.isToggle, c.onMouseDown);
        Clicks clicks;
        b.AddListener(&clicks);
        b.mouseDown(MouseEventOn(b, 5, 5));
        EXPECT_EQ(b.GetToggleState(), c.afterPress) << c.isToggle << c.onMouseDown << c.releaseOver;
        // Both events are at (5, 5), so it is this flag and not the position that makes the
        // release fall inside or outside.
        b.over = c.releaseOver;
        b.mouseUp(MouseEventOn(b, 5, 5));
        EXPECT_EQ(b.GetToggleState(), c.afterRelease) << c.isToggle << c.onMouseDown << c.releaseOver;
        EXPECT_EQ(clicks.count, c.clicks) << c.isToggle << c.onMouseDown << c.releaseOver;
        // clicks is declared after b and so is destroyed first. Removing it here keeps the button
        // from holding a listener that is gone.
        b.RemoveListener(&clicks);
    }
}

TEST_F(ButtonTest, ADisabledButtonIgnoresTheMouseAndShowsTheDisableColour)
{
    HoverButton b(true, false);
    ASSERT_TRUE(b.AddImage(ButtonNames::kImgOff, "bitmap/widgets/SwitchOff.png", true));
    // Without hover the plain off image is the one drawn, so any difference from kOff comes from
    // the disabled state.
    b.over = false;
    b.setEnabled(false);
    b.mouseDown(MouseEventOn(b, 5, 5));
    b.mouseUp(MouseEventOn(b, 5, 5));
    EXPECT_FALSE(b.GetToggleState());
    const juce::Colour shown = Paint(b).getPixelAt(20, 10);
    EXPECT_FALSE(Near(shown, kOff, 8)) << "tinted: " << shown.toDisplayString(true).toStdString();
    b.setEnabled(true);
    // The tint must leave nothing behind: once enabled, the same pixel has the colour of the image
    // again.
    EXPECT_TRUE(Near(Paint(b).getPixelAt(20, 10), kOff)) << "enabled again";

    // Without images the foreground overlay takes the disable colour.
    HoverButton plain(true, false);
    plain.setEnabled(false);
    EXPECT_EQ(plain.GetForegroundColour(), plain.GetDisableColour());
    plain.setEnabled(true);
    // The overlay goes back to fully transparent, so it covers nothing on an enabled button.
    EXPECT_EQ(plain.GetForegroundColour(), juce::Colour(0x00000000u));
}

// On a real change the general signal comes first, then the one for the new state, then the
// status. The status is sent even when the state was already the one asked for.
TEST_F(ButtonTest, SignalsFollowEveryStateChangeInOrder)
{
    Button* b = BuildButton(R"(w="40" h="20")");
    SignalRecorder recorder;
    for (const std::string& s : {ButtonNames::kToggleStateChanged, ButtonNames::kToggleOn, ButtonNames::kToggleOff,
                                 ButtonNames::kToggleStatus})
        recorder.Listen(b, s);
    b->SetToggleState(true);
    // Take also empties the recorder, so each list holds just the signals of the call before it.
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"ToggleStateChanged 1", "ToggleOn", "ToggleStatus 1"}));
    b->SetToggleState(true);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"ToggleStatus 1"})) << "no change: only the status";
    b->SetToggleState(false);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"ToggleStateChanged 0", "ToggleOff", "ToggleStatus 0"}));
}

TEST_F(ButtonTest, SwitchingSlotsGoThroughTheVirtualStateChange)
{
    // The connection passes the int of src's ToggleStatus, 1 or 0, to b's slot, so b follows src
    // without being called directly.
    ASSERT_TRUE(Build(R"(<button title="b" x="0" y="0" w="40" h="20"/><button title="src" x="0" y="0" w="4" h="4"/>)",
                      {}, R"(<connect title="c1" src="src" signal="ToggleStatus" dest="b" slot="ChangeToggleState"/>)"));
    Button* b = Get<Button>("b");
    Button* src = Get<Button>("src");
    src->SetToggleState(true);
    EXPECT_TRUE(b->GetToggleState());
    src->SetToggleState(false);
    EXPECT_FALSE(b->GetToggleState());

    CallSlot<void()>(*b, ButtonNames::kSwitchOn);
    EXPECT_TRUE(b->GetToggleState());
    CallSlot<void()>(*b, ButtonNames::kInverseToggleState);
    EXPECT_FALSE(b->GetToggleState());
    // Any value other than 0 means on, so 7 works like 1.
    CallSlot<void(int)>(*b, ButtonNames::kChangeToggleState, 7);
    EXPECT_TRUE(b->GetToggleState());
    CallSlot<void()>(*b, ButtonNames::kSwitchOff);
    EXPECT_FALSE(b->GetToggleState());
}

// A state change picks the active or inactive colours. The colour slots only store the new value,
// which shows at the next change of state.
TEST_F(ButtonTest, ColoursFollowTheStateAndTheColourSlots)
{
    Button* b = BuildButton(R"(w="40" h="20" bg-color="FF102030" text-color="FFFFFFFF" text-color-active="FF00FF00"
                              bg-active-color="FFFF0000" text="Go")");
    EXPECT_EQ(b->GetTextColorInactive(), juce::Colour(0xFFFFFFFFu));
    EXPECT_EQ(b->GetBackgroundColorInactive(), juce::Colour(0xFF102030u));
    EXPECT_EQ(b->GetBackgroundColorActive(), juce::Colour(0xFFFF0000u));
    // (2, 2) is near the corner, away from the text, so the pixel shows the background alone.
    EXPECT_EQ(Paint(*b).getPixelAt(2, 2), juce::Colour(0xFF102030u));
    b->SetToggleState(true);
    EXPECT_EQ(b->GetTextColour(), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(Paint(*b).getPixelAt(2, 2), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(b->GetHoverColour(), juce::Colour(0xFFFF0000u)) << "an active button keeps its background under the pointer";

    CallSlot<void(const std::string&)>(*b, ButtonNames::kSetTextColorInactive, std::string("FF0000FF"));
    EXPECT_EQ(b->GetTextColour(), juce::Colour(0xFF00FF00u)) << "on: the inactive colour waits";
    CallSlot<void(const std::string&)>(*b, ButtonNames::kSetBackgroundColorInactive, std::string("FF445566"));
    EXPECT_EQ(b->GetBackgroundColour(), juce::Colour(0xFFFF0000u)) << "applied at the next state change";
    b->SetToggleState(false);
    EXPECT_EQ(b->GetTextColour(), juce::Colour(0xFF0000FFu));
    EXPECT_EQ(b->GetBackgroundColour(), juce::Colour(0xFF445566u));
    // The button is off at this point. The bad text replaces the stored green, which shows only
    // when the button is switched on.
    CallSlot<void(const std::string&)>(*b, ButtonNames::kSetTextColorActive, std::string("not a colour"));
    b->SetToggleState(true);
    EXPECT_EQ(b->GetTextColour(), kNoColour) << "an unreadable colour text stands as transparent white";
}

TEST_F(ButtonTest, TheActiveTextReplacesTheTextWhileOn)
{
    Button* b = BuildButton(R"(w="40" h="20" text="Play" text-active="Stop")");
    b->SetToggleState(true);
    EXPECT_EQ(b->GetText(), "Stop");
    // Switching on twice must not save "Stop" as the normal text. If it did, switching off below
    // would bring back "Stop" and not "Play".
    b->SetToggleState(true);
    EXPECT_EQ(b->GetText(), "Stop");
    b->SetToggleState(false);
    EXPECT_EQ(b->GetText(), "Play");
}

// A point is hit where the off image is not transparent, so the clickable shape stays the same
// when the button switches.
TEST_F(ButtonTest, HitTestingUsesTheOffImageInEveryState)
{
    Button* b = BuildButton(R"(img-path="bitmap/widgets/Switch")");
    EXPECT_FALSE(b->hitTest(0, 0)) << "the transparent corner of the pill";
    EXPECT_TRUE(b->hitTest(24, 12));
    b->SetToggleState(true);
    EXPECT_FALSE(b->hitTest(0, 0));

    Button* plain = BuildButton(R"(w="40" h="20")", "plain");
    EXPECT_FALSE(plain->hitTest(5, 5)) << "no image and a transparent background let clicks through";
    // With alpha-hit-test off, the whole rectangle takes clicks, even though nothing is drawn at
    // (5, 5).
    Button* off = BuildButton(R"(w="40" h="20" alpha-hit-test="0")", "off");
    EXPECT_TRUE(off->hitTest(5, 5));
}

TEST_F(ButtonTest, DescriptionErrors)
{
    // 00FFFFFF is the value that marks a colour as not given, so a description that asks for it
    // explicitly is refused. The last two rows cover a prefix with no image files and a flag that
    // is neither 0 nor 1.
    const struct
    {
        const char* attributes;
        const char* message;
    } cases[] = {
        {R"(text-color-active="00FFFFFF")",
         "Cannot use transparentwhite colour for attribute text-color-active on component buttonas it is the default value"},
        {R"(text-color-hover="00FFFFFF")",
         "Cannot use transparentwhite colour for attribute text-color-hover on component buttonas it is the default value"},
        {R"(bg-active-color="00FFFFFF")",
         "Cannot use transparentwhite colour for attribute bg-active-color on component buttonas it is the default value"},
        {R"(img-path="bitmap/widgets/Nothing")", "Can't find image for button b"},
        {R"(monostable="yes")", "Invalid argument for attribute monostable in node button: required 0 or 1"},
    };
    // The log is not emptied between cases. The five messages all differ, so a message left by an
    // earlier row cannot satisfy a later one.
    for (const auto& c : cases) {
        EXPECT_FALSE(Build(std::string("<button title=\"b\" w=\"4\" h=\"4\" ") + c.attributes + "/>"));
        EXPECT_TRUE(mLog.Contains(c.message)) << c.attributes;
    }
}

} // namespace
