// The widgets in a real window under Xvfb, used through the X server's mouse and keyboard (XTest):
// hover and clicks on image buttons, a bound button's edit gestures, pop-ups closed by a click
// outside, by Escape and by a window's close button, and the tooltip bubble. Skipped without a
// display.
#include "jucevelmoralib/widgets/DisplayTestSupport.h"
#include "jucevelmoralib/src/widgets/AWindow.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "jucevelmoralib/src/widgets/MessageManager.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using Calls = std::vector<std::string>;

const juce::Colour kOn(40, 170, 90), kOff(70, 70, 78), kHoverOn(90, 220, 140), kHoverOff(110, 110, 120);
constexpr int kStepMs = 150;

using ButtonOnDisplay = DisplayWidgetTest;

TEST_F(ButtonOnDisplay, AToggleShowsHoverAndFlipsOnAClick)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF101018"/>
                         <button title="t" x="40" y="40" img-path="bitmap/widgets/Switch"/>
                         <button title="p" x="140" y="40" img-path="bitmap/widgets/Switch" monostable="1"/>)"))
        << BuildError();
    Show();
    auto* toggle = Get<Button>("t");
    auto* push = Get<Button>("p");
    SignalRecorder recorder;
    recorder.Listen(toggle, ButtonNames::kToggleStateChanged);
    std::vector<juce::Colour> seen;
    const auto centre = [&](Button& b) { return Paint(b).getPixelAt(24, 12); };
    Script()
        .Then(kStepMs, [&] { MoveOver(*toggle, 24, 12); })
        .Then(kStepMs, [&] {
            seen.push_back(centre(*toggle));
            XTestInput::Button(1, true);
        })
        .Then(kStepMs, [&] {
            seen.push_back(toggle->GetToggleState() ? kOn : kOff);
            XTestInput::Button(1, false);
        })
        .Then(kStepMs, [&] {
            seen.push_back(centre(*toggle));
            Screenshot(*mRoot, "button_toggle_on_hovered");
            MoveOver(*push, 24, 12);
        })
        .Then(kStepMs, [&] {
            seen.push_back(centre(*toggle));
            XTestInput::Button(1, true);
        })
        .Then(kStepMs, [&] {
            seen.push_back(push->GetToggleState() ? kOn : kOff);
            Screenshot(*mRoot, "button_push_pressed");
            MoveOver(*mRoot, 350, 250);
        })
        .Then(kStepMs, [&] { XTestInput::Button(1, false); })
        .Then(kStepMs, [&] { seen.push_back(push->GetToggleState() ? kOn : kOff); })
        .Run();
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_TRUE(Near(seen[0], kHoverOff)) << "hovered, off";
    EXPECT_EQ(seen[1], kOff) << "a toggle does not act at the press";
    EXPECT_TRUE(Near(seen[2], kHoverOn)) << "on after the release, still hovered";
    EXPECT_TRUE(Near(seen[3], kOn)) << "on, the pointer gone";
    EXPECT_EQ(seen[4], kOn) << "a push button is on while pressed";
    EXPECT_EQ(seen[5], kOff) << "and off after a release outside";
    EXPECT_EQ(recorder.Take(), (Calls{"ToggleStateChanged 1"}));
}

TEST_F(ButtonOnDisplay, ABoundButtonWritesOneGesturePerClick)
{
    mParams.params[1] = FakeParam{"mute", 0.0f, 0.0f, {}, {}, 7, {}};
    ASSERT_TRUE(Build(R"(<buttoncontrolled title="b" x="40" y="40" img-path="bitmap/widgets/Switch" param="mute"/>)"))
        << BuildError();
    Show();
    auto* button = Get<ButtonControlled>("b");
    const juce::Point<int> at = OnScreen(*button, 24, 12);
    Calls afterFirst;
    Script()
        .Then(kStepMs, [&] { XTestInput::Click(at.x, at.y); })
        .Then(kStepMs, [&] {
            afterFirst = mParams.TakeCalls();
            XTestInput::Click(at.x, at.y);
        })
        .Then(kStepMs, [] {})
        .Run();
    EXPECT_EQ(afterFirst, (Calls{"press 1", "begin 1", "set 1 1.00", "end 1"}));
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"press 1", "begin 1", "set 1 0.00", "end 1"}));
    EXPECT_FALSE(button->GetToggleState());
}

TEST_F(ButtonOnDisplay, IconButtonsAnswerRealClicks)
{
    mParams.params[1] = FakeParam{"play", 0.0f, 0.0f, {}, {}, 7, {}};
    ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF303030"/>
                         <icon-button title="i" x="40" y="40" w="120" h="40" text="Loop" text-color="FFFFFFFF"
                                      icon-fontsize="24" icon-text="&#xF021;" text-active="&#xF04C;"/>
                         <icon-buttoncontrolled title="c" x="200" y="40" w="60" h="40" param="play" text-color="FFFFFFFF"
                                                icon-fontsize="24" icon-text="&#xF04B;"/>)"))
        << BuildError();
    Show();
    auto* icon = Get<Button>("i");
    auto* bound = Get<ButtonControlled>("c");
    std::string glyphAfterClick;
    Script()
        .Then(kStepMs, [&] {
            Screenshot(*mRoot, "icon_buttons");
            const juce::Point<int> at = OnScreen(*icon, 60, 20);
            XTestInput::Click(at.x, at.y);
        })
        .Then(kStepMs, [&] {
            glyphAfterClick = icon->GetIcon().iconText;
            const juce::Point<int> at = OnScreen(*bound, 30, 20);
            XTestInput::Click(at.x, at.y);
        })
        .Then(kStepMs, [&] { Screenshot(*mRoot, "icon_buttons_on"); })
        .Run();
    EXPECT_TRUE(icon->GetToggleState());
    EXPECT_EQ(glyphAfterClick, "\xEF\x81\x8C") << "the active glyph";
    EXPECT_EQ(icon->GetText(), "Loop");
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"press 1", "begin 1", "set 1 1.00", "end 1"}));
    EXPECT_TRUE(bound->GetToggleState());
}

using PopupOnDisplay = DisplayWidgetTest;

TEST_F(PopupOnDisplay, AClickOutsideClosesAndBlocksTheParent)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF3060A0"/>
                         <button title="under" x="10" y="10" w="60" h="30" bg-color="FFFFFFFF"/>
                         <toplevel title="pop" x="0" y="0" w="160" h="100" bg-color="FFE0E0E0" close-on-click="1"
                                   darkening-parent="1" hide="1"/>)"))
        << BuildError();
    Show();
    auto* pop = Get<ATopLevelComponent>("pop");
    auto* under = Get<Button>("under");
    bool openAfterInsideClick = false;
    juce::Image darkened;
    Script()
        .Then(kStepMs, [&] { pop->OpenComponent(""); })
        .Then(kStepMs, [&] {
            darkened = Screenshot(*mRoot, "popup_open_darkened");
            const juce::Point<int> inside = OnScreen(*pop, 80, 50);
            XTestInput::Click(inside.x, inside.y);
        })
        .Then(kStepMs, [&] {
            openAfterInsideClick = pop->isVisible();
            MoveOver(*under, 30, 15);
        })
        .Then(kStepMs, [&] {
            XTestInput::Button(1, true);
            XTestInput::Button(1, false);
        })
        .Then(kStepMs, [] {})
        .Run();
    EXPECT_TRUE(openAfterInsideClick);
    EXPECT_FALSE(pop->isVisible()) << "the click outside closed it";
    EXPECT_FALSE(under->GetToggleState()) << "the click went to the panel, not to the button under it";
    const juce::Colour dim = darkened.getPixelAt(350, 250);
    EXPECT_TRUE(Near(dim, juce::Colour(0xFF3060A0u).interpolatedWith(juce::Colours::black, 127.0f / 255.0f), 3))
        << dim.toDisplayString(true).toStdString();
    EXPECT_EQ(darkened.getPixelAt(200, 150), juce::Colour(0xFFE0E0E0u)) << "the pop-up above the panel";
}

TEST_F(PopupOnDisplay, EscapeClosesWhenAsked)
{
    ASSERT_TRUE(Build(R"(<toplevel title="pop" x="0" y="0" w="160" h="100" bg-color="FFE0E0E0" close-on-escape="1"/>)"))
        << BuildError();
    Show();
    auto* pop = Get<ATopLevelComponent>("pop");
    bool openAfterShiftEscape = false;
    Script()
        .Then(kStepMs, [&] {
            pop->OpenComponent("");
            MoveOver(*pop, 80, 50);
        })
        .Then(kStepMs, [&] { XTestInput::Escape(true); })
        .Then(kStepMs, [&] {
            openAfterShiftEscape = pop->isVisible();
            XTestInput::Escape(false);
        })
        .Then(kStepMs, [] {})
        .Run();
    EXPECT_TRUE(openAfterShiftEscape);
    EXPECT_FALSE(pop->isVisible());
}

TEST_F(PopupOnDisplay, AWindowClosesByItsCloseButton)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF3060A0"/>
                         <window title="win" x="0" y="0" w="240" h="160" window-title="Settings" title-height="50" hide="1"/>)"))
        << BuildError();
    Show();
    auto* window = Get<AWindow>("win");
    SignalRecorder recorder;
    recorder.Listen(window, "IsNotVisible");
    Script()
        .Then(kStepMs, [&] { window->OpenComponent(""); })
        .Then(kStepMs, [&] {
            Screenshot(*mRoot, "window_open");
            const juce::Point<int> close = OnScreen(*window->GetCloseButton(), 20, 20);
            XTestInput::Click(close.x, close.y);
        })
        .Then(kStepMs, [] {})
        .Run();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(recorder.Take(), (Calls{"IsNotVisible"}));
}

using TooltipOnDisplay = DisplayWidgetTest;

TEST_F(TooltipOnDisplay, TheBubbleShowsAtOnceAndFadesAfterTheExit)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF202020"/>
                         <smartcomponent title="help" x="150" y="120" w="60" h="40" bg-color="FF808080" tooltip="Opens the preset browser"/>)",
                      "<text_tooltip/>"))
        << BuildError();
    Show();
    auto* help = Get("help");
    Tooltip* bubble = nullptr;
    bool shownAtOnce = false;
    juce::Rectangle<int> bubbleBounds;
    float alphaAfterFade = 1.0f;
    bool visibleAfterFade = true;
    Script()
        .Then(kStepMs, [&] { MoveOver(*help, 30, 20); })
        .Then(kStepMs, [&] {
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* b = dynamic_cast<Tooltip*>(juce::Desktop::getInstance().getComponent(i)))
                    bubble = b;
            shownAtOnce = bubble != nullptr && bubble->isVisible();
            if (bubble != nullptr) {
                bubbleBounds = bubble->getScreenBounds();
                Screenshot(*bubble, "tooltip_bubble");
            }
            MoveOver(*mRoot, 20, 280);
        })
        .Then(400, [&] {
            if (bubble != nullptr) {
                alphaAfterFade = bubble->getAlpha();
                visibleAfterFade = bubble->isVisible();
            }
        })
        .Run();
    ASSERT_TRUE(shownAtOnce);
    const juce::Point<int> target = help->getScreenBounds().getCentre();
    EXPECT_FALSE(bubbleBounds.contains(target)) << "beside its target";
    EXPECT_LT(bubbleBounds.getCentre().getDistanceFrom(target), 150);
    EXPECT_GT(bubbleBounds.getWidth(), 16);
    EXPECT_TRUE(!visibleAfterFade || alphaAfterFade < 0.05f) << "faded out after the exit";
}

TEST_F(TooltipOnDisplay, ABubbleDeletedWhileFadingLeavesNoWindowBehind)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF202020"/>)")) << BuildError();
    Show();
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    auto bubble = std::make_unique<Tooltip>();
    int windowsWhileFading = 0;
    int windowsAfterDelete = 0;
    Script()
        .Then(kStepMs, [&] {
            bubble->ShowText(mRoot.get(), "Fades");
            bubble->HideAfter(1);
        })
        .Then(100, [&] {
            windowsWhileFading = juce::Desktop::getInstance().getNumComponents();
            bubble.reset();
            windowsAfterDelete = juce::Desktop::getInstance().getNumComponents();
        })
        .Run();
    EXPECT_GT(windowsWhileFading, windowsBefore);
    EXPECT_EQ(windowsAfterDelete, windowsBefore)
        << "no stand-in window outlives the bubble (it would outlive the plug-in's windowing)";
}

using MessageManagerOnDisplay = DisplayWidgetTest;

TEST_F(MessageManagerOnDisplay, TheMessageWindowClosesOnAClickOnTheDarkenedEditor)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF3060A0"/>)",
                      R"(<messagemanager x="20" y="260" w="360" h="30" bg-color="FFF0F0F0" text-color="FF000000"/>)"))
        << BuildError();
    Show();
    auto* manager = Get<MessageManager>(MessageManagerNames::kComponentName);
    bool shown = false;
    Script()
        .Then(kStepMs, [&] { manager->ShowMessageWindow("The preset was saved."); })
        .Then(kStepMs, [&] {
            shown = manager->GetMessageWindow().isVisible();
            Screenshot(*mRoot, "message_window");
            MoveOver(*mRoot, 10, 10);
        })
        .Then(kStepMs, [&] {
            XTestInput::Button(1, true);
            XTestInput::Button(1, false);
        })
        .Then(kStepMs, [&] {
            manager->ShowNotification("Cutoff: 440 Hz");
            Screenshot(*mRoot, "message_notification");
        })
        .Run();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(manager->GetMessageWindow().isVisible());
    EXPECT_TRUE(manager->GetNotificationPanel().isVisible());
}

} // namespace
