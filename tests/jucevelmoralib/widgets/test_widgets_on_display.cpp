// The widgets in a real window under Xvfb, used through the X server's mouse and keyboard (XTest):
// hover and clicks on image buttons, a bound button's edit gestures, pop-ups closed by a click
// outside, by Escape and by a window's close button, and the tooltip bubble. Skipped without a
// display.
#include "jucevelmoralib/widgets/DisplayTestSupport.h"
#include "jucevelmoralib/widgets/OnDisplaySteps.h"
#include "vst3host/ScreenGrab.h"
#include "jucevelmoralib/src/widgets/AWindow.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "jucevelmoralib/src/widgets/MessageManager.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using namespace OnDisplay;
using Calls = std::vector<std::string>;

// The colours expected at the sampled point of the Switch picture for each pair of state and
// hover. They are compared with a tolerance through Near.
const juce::Colour kOn(40, 170, 90), kOff(70, 70, 78), kHoverOn(90, 220, 140), kHoverOff(110, 110, 120);

/** The widget fixture with its root shown: the window on the screen before the first step. */
class ShownWidgetTest : public DisplayWidgetTest
{
protected:
    // Call it after Build and before any pointer step: screen positions mean nothing until the
    // root is showing. The wait is not asserted, so a window that never appears shows up as
    // failures in the steps that follow.
    void ShowRoot()
    {
        Show();
        PumpUntil([&] { return mRoot->isShowing(); });
        Settle();
    }
};

using ButtonOnDisplay = ShownWidgetTest;

// The two modes differ in when they act: a toggle changes at the release, a push button
// (monostable) at the press and again at the release.
TEST_F(ButtonOnDisplay, AToggleShowsHoverAndFlipsOnAClick)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF101018"/>
                         <button title="t" x="40" y="40" img-path="bitmap/widgets/Switch"/>
                         <button title="p" x="140" y="40" img-path="bitmap/widgets/Switch" monostable="1"/>)"))
        << BuildError();
    ShowRoot();
    auto* toggle = Get<Button>("t");
    auto* push = Get<Button>("p");
    // Only the toggle is recorded, so the push button's two changes must not appear in the list
    // checked at the end.
    SignalRecorder recorder;
    recorder.Listen(toggle, ButtonNames::kToggleStateChanged);
    // Paints the button afresh on each call, so a PumpUntil around it sees the current state. The
    // point (24, 12) is also where the pointer is placed.
    const auto centre = [&](Button& b) { return Paint(b).getPixelAt(24, 12); };

    Move(At(*toggle, 24, 12));
    EXPECT_TRUE(PumpUntil([&] { return Near(centre(*toggle), kHoverOff); })) << "hovered, off";
    Press();
    EXPECT_FALSE(toggle->GetToggleState()) << "a toggle does not act at the press";
    Release();
    EXPECT_TRUE(PumpUntil([&] { return Near(centre(*toggle), kHoverOn); })) << "on after the release, still hovered";
    Screenshot(*mRoot, "button_toggle_on_hovered");
    // Moving to the second button does two jobs: it takes the hover off the toggle and sets up the
    // press that follows.
    Move(At(*push, 24, 12));
    EXPECT_TRUE(PumpUntil([&] { return Near(centre(*toggle), kOn); })) << "on, the pointer gone";
    Press();
    EXPECT_TRUE(PumpUntil([&] { return push->GetToggleState(); })) << "a push button is on while pressed";
    Screenshot(*mRoot, "button_push_pressed");
    // The pointer leaves with the button still held, so the release happens outside. The push
    // button must still hear of it, or it would stay on.
    Move(At(*mRoot, 350, 250));
    Release();
    EXPECT_TRUE(PumpUntil([&] { return !push->GetToggleState(); })) << "and off after a release outside";
    // One click gives exactly one signal, with the new state 1. Hovering and leaving give none.
    EXPECT_EQ(recorder.Take(), (Calls{"ToggleStateChanged 1"}));
}

TEST_F(ButtonOnDisplay, ABoundButtonWritesOneGesturePerClick)
{
    // The element refers to the parameter by its name, while the recorded calls show its number,
    // 1.
    mParams.params[1] = FakeParam{"mute", 0.0f, 0.0f, {}, {}, 7, {}};
    ASSERT_TRUE(Build(R"(<buttoncontrolled title="b" x="40" y="40" img-path="bitmap/widgets/Switch" param="mute"/>)"))
        << BuildError();
    ShowRoot();
    auto* button = Get<ButtonControlled>("b");
    const juce::Point<int> at = At(*button, 24, 12);
    Click(at);
    // The click reaches the button through the X server and the message loop, so the calls are
    // read only once the state has flipped.
    PumpUntil([&] { return button->GetToggleState(); });
    // The order matters: the value is set between begin and end, which makes the click one edit
    // for the host. The list is compared whole, so an extra or repeated call fails too.
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"press 1", "begin 1", "set 1 1.00", "end 1"}));
    Click(at);
    PumpUntil([&] { return !button->GetToggleState(); });
    // Only the second click's calls are expected here, since the first TakeCalls has already
    // removed the earlier ones.
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"press 1", "begin 1", "set 1 0.00", "end 1"}));
    EXPECT_FALSE(button->GetToggleState());
}

TEST_F(ButtonOnDisplay, IconButtonsAnswerRealClicks)
{
    mParams.params[1] = FakeParam{"play", 0.0f, 0.0f, {}, {}, 7, {}};
    // The first button has one glyph for off (U+F021) and another for on (U+F04C). The second is
    // bound to a parameter and has a single glyph.
    ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF303030"/>
                         <icon-button title="i" x="40" y="40" w="120" h="40" text="Loop" text-color="FFFFFFFF"
                                      icon-fontsize="24" icon-text="&#xF021;" text-active="&#xF04C;"/>
                         <icon-buttoncontrolled title="c" x="200" y="40" w="60" h="40" param="play" text-color="FFFFFFFF"
                                                icon-fontsize="24" icon-text="&#xF04B;"/>)"))
        << BuildError();
    ShowRoot();
    auto* icon = Get<Button>("i");
    auto* bound = Get<ButtonControlled>("c");
    Screenshot(*mRoot, "icon_buttons");
    Click(At(*icon, 60, 20));
    PumpUntil([&] { return icon->GetToggleState(); });
    // U+F04C in UTF-8 is EF 81 8C, the text-active glyph, so the click has replaced the icon text.
    EXPECT_EQ(icon->GetIcon().iconText, "\xEF\x81\x8C") << "the active glyph";
    Click(At(*bound, 30, 20));
    PumpUntil([&] { return bound->GetToggleState(); });
    Screenshot(*mRoot, "icon_buttons_on");
    EXPECT_TRUE(icon->GetToggleState());
    EXPECT_EQ(icon->GetText(), "Loop");
    // The unbound icon button was clicked as well, but only the bound one writes to the
    // parameters.
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"press 1", "begin 1", "set 1 1.00", "end 1"}));
    EXPECT_TRUE(bound->GetToggleState());
}

using PopupOnDisplay = ShownWidgetTest;

// The pop-up starts hidden and is opened by hand. The button near the top left corner is there to
// catch a click that wrongly passes through the darkened panel.
TEST_F(PopupOnDisplay, AClickOutsideClosesAndBlocksTheParent)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF3060A0"/>
                         <button title="under" x="10" y="10" w="60" h="30" bg-color="FFFFFFFF"/>
                         <toplevel title="pop" x="0" y="0" w="160" h="100" bg-color="FFE0E0E0" close-on-click="1"
                                   darkening-parent="1" hide="1"/>)"))
        << BuildError();
    ShowRoot();
    auto* pop = Get<ATopLevelComponent>("pop");
    auto* under = Get<Button>("under");
    pop->OpenComponent("");
    ASSERT_TRUE(PumpUntil([&] { return pop->isShowing(); }));
    Settle();
    // Taken while the pop-up is open. Its pixels are checked at the end, when the pop-up has
    // already closed.
    const juce::Image darkened = Screenshot(*mRoot, "popup_open_darkened");
    // A click inside must not count as a click outside, so the pop-up stays open.
    Click(At(*pop, 80, 50));
    EXPECT_TRUE(pop->isVisible());
    Click(At(*under, 30, 15));
    EXPECT_TRUE(PumpUntil([&] { return !pop->isVisible(); })) << "the click outside closed it";
    EXPECT_FALSE(under->GetToggleState()) << "the click went to the panel, not to the button under it";
    // A point of the background clear of the pop-up. Mixed with black at 127/255, about half,
    // 3060A0 becomes roughly 183050; the tolerance of 3 absorbs rounding.
    const juce::Colour dim = darkened.getPixelAt(350, 250);
    EXPECT_TRUE(Near(dim, juce::Colour(0xFF3060A0u).interpolatedWith(juce::Colours::black, 127.0f / 255.0f), 3))
        << dim.toDisplayString(true).toStdString();
    // The pop-up keeps its own colour at the middle of the root: the darkening lies beneath it.
    EXPECT_EQ(darkened.getPixelAt(200, 150), juce::Colour(0xFFE0E0E0u)) << "the pop-up above the panel";
}

TEST_F(PopupOnDisplay, EscapeClosesWhenAsked)
{
    ASSERT_TRUE(Build(R"(<toplevel title="pop" x="0" y="0" w="160" h="100" bg-color="FFE0E0E0" close-on-escape="1"/>)"))
        << BuildError();
    ShowRoot();
    auto* pop = Get<ATopLevelComponent>("pop");
    pop->OpenComponent("");
    ASSERT_TRUE(PumpUntil([&] { return pop->isShowing(); }));
    Move(At(*pop, 80, 50));
    XTestInput::Escape(true);
    // Gives a close on the key press time to happen; without it the next check could pass too
    // early. The pop-up closes on the key's release.
    Settle();
    EXPECT_TRUE(pop->isVisible());
    XTestInput::Escape(false);
    EXPECT_TRUE(PumpUntil([&] { return !pop->isVisible(); }));
}

TEST_F(PopupOnDisplay, AWindowClosesByItsCloseButton)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF3060A0"/>
                         <window title="win" x="0" y="0" w="240" h="160" window-title="Settings" title-height="50" hide="1"/>)"))
        << BuildError();
    ShowRoot();
    auto* window = Get<AWindow>("win");
    SignalRecorder recorder;
    // Listening starts before the window opens, so the single signal expected at the end also
    // proves that opening sends none.
    recorder.Listen(window, "IsNotVisible");
    window->OpenComponent("");
    ASSERT_TRUE(PumpUntil([&] { return window->isShowing(); }));
    Settle();
    Screenshot(*mRoot, "window_open");
    // The button is looked up from the window and clicked on the screen, so the click takes the
    // same path as a user's.
    Click(At(*window->GetCloseButton(), 20, 20));
    EXPECT_TRUE(PumpUntil([&] { return !window->isVisible(); }));
    EXPECT_EQ(recorder.Take(), (Calls{"IsNotVisible"}));
}

using TooltipOnDisplay = ShownWidgetTest;

TEST_F(TooltipOnDisplay, TheBubbleShowsAtOnceAndFadesAfterTheExit)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF202020"/>
                         <smartcomponent title="help" x="150" y="120" w="60" h="40" bg-color="FF808080" tooltip="Opens the preset browser"/>)",
                      "<text_tooltip/>"))
        << BuildError();
    ShowRoot();
    auto* help = Get("help");
    Tooltip* bubble = nullptr;
    // The bubble is a desktop window of its own, not a child of the root, so it is searched for
    // among the desktop's components. The pointer found is kept for the steps after the wait,
    // which need the Tooltip object to outlive its fade.
    const auto findBubble = [&] {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* b = dynamic_cast<Tooltip*>(juce::Desktop::getInstance().getComponent(i)))
                bubble = b;
        return bubble != nullptr && bubble->isVisible();
    };
    Move(At(*help, 30, 20));
    ASSERT_TRUE(PumpUntil(findBubble)) << "the bubble shows once the pointer is over its target";
    // Read while the bubble is showing; the placement checks below run after it has faded.
    const juce::Rectangle<int> bubbleBounds = bubble->getScreenBounds();
    Screenshot(*bubble, "tooltip_bubble");
    Move(At(*mRoot, 20, 280));
    // Hidden and almost transparent both count as gone, so the test doesn't depend on how the fade
    // ends.
    EXPECT_TRUE(PumpUntil([&] { return !bubble->isVisible() || bubble->getAlpha() < 0.05f; }, 2000))
        << "faded out after the exit";
    const juce::Point<int> target = help->getScreenBounds().getCentre();
    EXPECT_FALSE(bubbleBounds.contains(target)) << "beside its target";
    // Not covering the target is not enough: the bubble must also be near it.
    EXPECT_LT(bubbleBounds.getCentre().getDistanceFrom(target), 150);
    EXPECT_GT(bubbleBounds.getWidth(), 16);
}

TEST_F(TooltipOnDisplay, ABubbleDeletedWhileFadingLeavesNoWindowBehind)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF202020"/>)")) << BuildError();
    ShowRoot();
    // The baseline includes the root's own window, so the later counts are compared with it and
    // not with zero.
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    auto bubble = std::make_unique<Tooltip>();
    bubble->ShowText(mRoot.get(), "Fades");
    bubble->HideAfter(1);
    // Waits for the first drop in opacity, so that the deletion below falls in the middle of the
    // fade and not before it.
    ASSERT_TRUE(PumpUntil([&] { return bubble->getAlpha() < 1.0f; }, 2000)) << "the fade begins";
    const int windowsWhileFading = juce::Desktop::getInstance().getNumComponents();
    bubble.reset();
    // Counted straight after the deletion, with no message loop in between: the windows must be
    // gone when the destructor returns, not some time later.
    const int windowsAfterDelete = juce::Desktop::getInstance().getNumComponents();
    EXPECT_GT(windowsWhileFading, windowsBefore);
    EXPECT_EQ(windowsAfterDelete, windowsBefore)
        << "no stand-in window outlives the bubble (it would outlive the plug-in's windowing)";
}

/** The text tooltips of a small editor: the keyboard's at the bottom (its bubble above it, over
    the envelope box) and a knob's at the window's left edge. */
class TooltipCasesOnDisplay : public ShownWidgetTest
{
protected:
    void SetUp() override
    {
        ShownWidgetTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one must stop by
        // itself before it builds anything.
        if (IsSkipped())
            return;
        // The keyboard fills the bottom 60 pixels and the envelope box lies directly above it.
        // Each test calls ShowRoot itself, after this build.
        ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF202020"/>
                             <smartcomponent title="envelope" x="0" y="120" w="400" h="120" bg-color="FF303840"/>
                             <smartcomponent title="keys" x="0" y="240" w="400" h="60" bg-color="FFE0E0E0" tooltip="Play the instrument"/>
                             <smartcomponent title="edge" x="0" y="60" w="60" h="16" bg-color="FF808080"
                                             tooltip="Line 1 Low cut: the low-pass filter's cutoff frequency"/>)",
                          "<text_tooltip/>"))
            << BuildError();
    }
    /** The bubble on the desktop, null when none. */
    static Tooltip* Bubble()
    {
        // Returns the first match, which is enough as long as the editor has one bubble.
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* b = dynamic_cast<Tooltip*>(juce::Desktop::getInstance().getComponent(i)))
                return b;
        return nullptr;
    }
    // Shown and Gone are not opposites. In mid-fade, at an opacity of 0.5 for example, both are
    // false, so a wait for either one ends only when the fade is over.
    static bool Shown()
    {
        Tooltip* bubble = Bubble();
        return bubble != nullptr && bubble->isOnDesktop() && bubble->isVisible() && bubble->getAlpha() > 0.95f;
    }
    static bool Gone()
    {
        Tooltip* bubble = Bubble();
        return bubble == nullptr || !bubble->isOnDesktop() || !bubble->isVisible() || bubble->getAlpha() < 0.05f;
    }
};

TEST_F(TooltipCasesOnDisplay, TheBubbleGoesWhenThePointerLeavesItsControlWhileTheHostHoldsThePointer)
{
    ShowRoot();
    // Low on the screen, as an editor's keyboard is: its bubble goes above it.
    mRoot->setTopLeftPosition(100, 420);
    // The window system moves the window in its own time, and pointer positions worked out before
    // that would miss the controls.
    PumpUntil([&] { return mRoot->getScreenY() == 420; });
    Settle();
    Move(At(*Get("keys"), 200, 30));
    ASSERT_TRUE(PumpUntil(Shown)) << "shown over the keyboard";
    const juce::Rectangle<int> bubble = Bubble()->getScreenBounds();
    EXPECT_LT(bubble.getCentreY(), Get("keys")->getScreenY()) << "above the keyboard, over the envelope box";
    // The host takes the pointer (its dialog or menu), and the pointer moves up over the envelope
    // box: the editor hears of no exit.
    ASSERT_TRUE(XTestInput::GrabPointer(true));
    Move(At(*Get("envelope"), 300, 20));
    // The result is kept and checked only after the grab is released, so that a failure can't
    // leave the pointer grabbed for the tests that follow.
    const bool gone = PumpUntil(Gone, 2000);
    XTestInput::GrabPointer(false);
    EXPECT_TRUE(gone) << "the pointer left the keyboard";
    // Given back, the pointer over the envelope box: the keyboard's text does not come back.
    Settle();
    // A bubble that wrongly came back would need some time to appear, so the check waits before it
    // looks.
    Pump(300);
    EXPECT_TRUE(Gone());
}

TEST_F(TooltipCasesOnDisplay, ABubbleNearTheScreensEdgeFitsInsideTheScreen)
{
    ShowRoot();
    // With the root at x = 0 the control is centred at x = 30. A bubble 150 wide centred on it
    // would start at -45, so it has to be shifted to fit.
    mRoot->setTopLeftPosition(0, 100);
    PumpUntil([&] { return mRoot->getScreenX() == 0; });
    Settle();
    Move(At(*Get("edge"), 10, 8));
    ASSERT_TRUE(PumpUntil(Shown));
    const juce::Rectangle<int> bubble = Bubble()->getScreenBounds();
    const juce::Rectangle<int> screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    EXPECT_TRUE(screen.contains(bubble)) << bubble.toString() << " in " << screen.toString();
    // Guards against a bubble that fits the screen only because it was squeezed or its text was
    // wrapped.
    EXPECT_GT(bubble.getWidth(), 150) << "the whole text on one line";
    Screenshot(*Bubble(), "tooltip_at_the_edge");
}

TEST_F(TooltipCasesOnDisplay, AWindowOpenedOverTheBubbleIsNeverCoveredByIt)
{
    ShowRoot();
    mRoot->setTopLeftPosition(100, 420);
    PumpUntil([&] { return mRoot->getScreenY() == 420; });
    Settle();
    Move(At(*Get("keys"), 200, 30));
    ASSERT_TRUE(PumpUntil(Shown));
    const juce::Rectangle<int> bubble = Bubble()->getScreenBounds();
    EXPECT_FALSE(Bubble()->isAlwaysOnTop()) << "a window manager would keep it above a dialog opened later";
    // Under X11 the native handle is the window's id, which is how the raise requests are told
    // apart below.
    const auto bubbleWindow = reinterpret_cast<unsigned long>(Bubble()->getPeer()->getNativeHandle());
    // Created before the dialog opens, so that requests made during the refreshes are counted.
    XTestInput::ActivationRequests raised;
    // A host's modal dialog opens over the editor and the bubble, away from the pointer.
    class Red : public juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFFD02020u)); }
    } red;
    // The dialog paints its whole area in one solid colour, so any other pixel inside the bubble's
    // area belongs to something above it.
    red.setOpaque(true);
    // Reaches 40 pixels past the bubble on the left, right and top, but ends level with its bottom
    // edge, towards the pointer. A bubble of 100 x 20 at (250, 600) gives a dialog of 180 x 60 at
    // (210, 560), and both end at y = 620.
    red.setBounds(bubble.getX() - 40, bubble.getY() - 40, bubble.getWidth() + 80, bubble.getHeight() + 40);
    // If the dialog lay under the pointer, the pointer would leave the keyboard and the bubble
    // could go for that reason, proving nothing about the stacking.
    ASSERT_FALSE(red.getBounds().contains(juce::Desktop::getMousePosition()));
    red.addToDesktop(0);
    red.setVisible(true);
    red.toFront(true);
    PumpUntil([&] { return red.isShowing(); });
    Pump(400); // several of the bubble's refreshes
    Settle();
    const ScreenGrab::Pixels shown = ScreenGrab::Grab(bubble.getX(), bubble.getY(), bubble.getWidth(), bubble.getHeight());
    // An empty grab would leave the count below at zero and let the test pass without looking at a
    // pixel.
    ASSERT_EQ(shown.width, bubble.getWidth());
    int covered = 0;
    // The comparison is exact, so a single pixel of the bubble is enough to fail.
    for (std::uint32_t pixel : shown.rgb)
        covered += pixel != 0xD02020u ? 1 : 0;
    EXPECT_EQ(covered, 0) << "the bubble shows through the dialog";
    EXPECT_EQ(raised.For(bubbleWindow), 0) << "the bubble's refreshes asked the window manager to raise it";
    red.removeFromDesktop();
}

using MessageManagerOnDisplay = ShownWidgetTest;

TEST_F(MessageManagerOnDisplay, TheMessageWindowClosesOnAClickOnTheDarkenedEditor)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF3060A0"/>)",
                      R"(<messagemanager x="20" y="260" w="360" h="30" bg-color="FFF0F0F0" text-color="FF000000"/>)"))
        << BuildError();
    ShowRoot();
    // The element has no title, so the manager is found under its fixed component name.
    auto* manager = Get<MessageManager>(MessageManagerNames::kComponentName);
    manager->ShowMessageWindow("The preset was saved.");
    EXPECT_TRUE(PumpUntil([&] { return manager->GetMessageWindow().isShowing(); }));
    Settle();
    Screenshot(*mRoot, "message_window");
    // A corner of the root, away from the message window, so the click lands on the darkened
    // editor.
    Click(At(*mRoot, 10, 10));
    EXPECT_TRUE(PumpUntil([&] { return !manager->GetMessageWindow().isVisible(); }));
    // A notification goes to a panel separate from the message window, and it must still work
    // after that window has been closed.
    manager->ShowNotification("Cutoff: 440 Hz");
    Screenshot(*mRoot, "message_notification");
    EXPECT_TRUE(manager->GetNotificationPanel().isVisible());
}

} // namespace
