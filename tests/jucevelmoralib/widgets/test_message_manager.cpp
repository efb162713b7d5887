// The message manager: its placement by the description reader, the message window and the
// notification with their sizes, and the bound variant that follows the hovered widget (headless).
#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "jucevelmoralib/src/widgets/MessageManager.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using Text = const std::string&;

class MessageManagerTest : public WidgetTest
{
protected:
    // Builds one manager with fixed bounds and looks it up by the shared component name, since the
    // element carries no title. The bounds x 20, y 260, w 360, h 30 are relied on later, where the
    // notification has to cover exactly the same rectangle. A failed build is only recorded by
    // EXPECT_TRUE, so the lookup still runs and callers should be ready for a null result.
    // Attributes and children are pasted in as raw markup, and the children decide whether the
    // bound variant is built.
    MessageManager* BuildManager(const std::string& managerAttributes, const std::string& components = {},
                                 const std::string& children = {})
    {
        EXPECT_TRUE(Build(components, "<messagemanager x=\"20\" y=\"260\" w=\"360\" h=\"30\" " + managerAttributes + ">" +
                                          children + "</messagemanager>"))
            << BuildError();
        return Get<MessageManager>(MessageManagerNames::kComponentName);
    }
};

TEST_F(MessageManagerTest, TheReaderPlacesTheManagerAndItsPanelsOnTheRoot)
{
    MessageManager* manager = BuildManager(R"(fontsize="20")");
    ASSERT_NE(manager, nullptr);
    // The manager, its two panels and the darkened panel are siblings under the root. Hiding or
    // moving one of them therefore does not carry the others along as children would be.
    EXPECT_EQ(manager->getParentComponent(), mRoot.get());
    EXPECT_EQ(manager->GetNotificationPanel().getParentComponent(), mRoot.get());
    EXPECT_EQ(manager->GetMessageWindow().getParentComponent(), mRoot.get());
    EXPECT_EQ(manager->GetMessageWindow().GetTransparentPanel().getParentComponent(), mRoot.get());
    EXPECT_FALSE(manager->GetNotificationPanel().isVisible());
    // Both flags start with the opposite of the expected answer, so the checks pass only if the
    // call really writes them.
    bool self = true, children = false;
    manager->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self) << "the manager itself takes no clicks";
    EXPECT_TRUE(children);
    // The ratio is the scaled font height over the width of the parent, which is 400 here.
    EXPECT_NEAR(manager->GetFontRatio(), manager->GetScaledFont().getHeight() / 400.0f, 1e-6f);
    EXPECT_EQ(mBuilder->GetRootAttribute().mMessageManager, manager);
}

// Opens the window twice, once through the named slot and once by a direct call, and checks that
// its size is worked out again for each text.
TEST_F(MessageManagerTest, TheMessageWindowFitsItsTextWithinTheParent)
{
    MessageManager* manager = BuildManager("");
    // Two fonts take part: the notification panel's font measures the text for the width, while
    // the manager's own font gives the height. The cast drops the fraction before 46 is added, so
    // a font height of 20.7 would give 66.
    const juce::Font font = manager->GetNotificationPanel().GetScaledFont();
    const int height = static_cast<int>(manager->GetScaledFont().getHeight()) + 46;

    CallSlot<void(Text)>(*manager, MessageManagerNames::kShowMsgWindow, std::string("Preset saved"));
    ATopLevelComponent& window = manager->GetMessageWindow();
    EXPECT_EQ(window.GetText(), "Preset saved");
    EXPECT_EQ(window.getWidth(), font.getStringWidth("Preset saved") + 40);
    EXPECT_EQ(window.getHeight(), height);
    // Centred on a parent 400 wide. The halving is an integer division, so a window 151 wide would
    // start at 200 - 75 = 125.
    EXPECT_EQ(window.getX(), 200 - window.getWidth() / 2);
    EXPECT_TRUE(window.GetTransparentPanel().isVisible());
    // Black with an alpha of 0x7F, 127 of 255, so what lies beneath shows through at about half
    // strength.
    EXPECT_EQ(window.GetTransparentPanel().GetBackgroundColour(), juce::Colour(0x7F000000u)) << "darkened";

    // Two hundred wide letters need far more than 400 pixels, which forces the width to its upper
    // limit.
    const std::string longText(200, 'w');
    manager->ShowMessageWindow(longText);
    EXPECT_EQ(window.getWidth(), 400) << "never wider than the parent";
    EXPECT_FALSE(window.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey))) << "Escape does not close it";
    // The click is sent to the transparent panel and not to the window, so this covers the path
    // from the panel's mouse handler to the window being hidden.
    window.GetTransparentPanel().mouseDown(MouseEventOn(window.GetTransparentPanel(), 3, 3));
    EXPECT_FALSE(window.isVisible()) << "a click on the darkened area closes it";
}

TEST_F(MessageManagerTest, TheNotificationTakesTheManagersPlaceAndLook)
{
    MessageManager* manager = BuildManager(R"(bg-color="FF224466" text-color="FFFFFF00")");
    CallSlot<void(Text)>(*manager, MessageManagerNames::kShowMsgNotif, std::string("Cutoff: 440 Hz"));
    ui::SmartComponent& panel = manager->GetNotificationPanel();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.GetText(), "Cutoff: 440 Hz");
    // These are the bounds given to the manager by BuildManager, which the panel takes over when a
    // text is shown.
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(20, 260, 360, 30));
    const juce::Image image = Paint(panel);
    // A pixel close to the corner lies clear of the text and so shows the plain background. The
    // count below it then takes every pixel of another colour as part of the text.
    EXPECT_EQ(image.getPixelAt(2, 2), juce::Colour(0xFF224466u));
    EXPECT_GT(PixelsOtherThan(image, image.getBounds(), juce::Colour(0xFF224466u)), 30) << "the text";
    // The callback is called by hand, so the test needs neither a running message loop nor a wait.
    manager->timerCallback();
    EXPECT_FALSE(panel.isVisible()) << "hidden when a tooltip manager hides its tooltip";
}

TEST_F(MessageManagerTest, AHostOfTwiceTheWidthHalvesTheFontRatio)
{
    MessageManager* manager = BuildManager("");
    // Taken before the move, because the ratio is worked out again for the new parent. With an
    // unchanged font height h it goes from h / 400 to h / 800.
    const float ratio = manager->GetFontRatio();
    ui::SmartComponent wide("Wide");
    wide.setSize(800, 600);
    // Adding the manager to another component takes it away from the root, and its notification
    // panel has to move to the new host with it.
    wide.addAndMakeVisible(manager);
    EXPECT_NEAR(manager->GetFontRatio(), ratio / 2.0f, 1e-6f);
    EXPECT_EQ(manager->GetNotificationPanel().getParentComponent(), &wide);
    // The host is a local that does not own the manager, so the manager is detached before the
    // host is destroyed at the end of the test.
    wide.removeChildComponent(manager);
}

// A manager built by hand has no parent to take a size from. Showing a text then does nothing,
// while the step that runs after loading throws, with the manager's name in the message.
TEST_F(MessageManagerTest, TextsBeforeAParentAreIgnored)
{
    MessageManager manager("alone");
    manager.ShowNotification("x");
    manager.ShowMessageWindow("x");
    EXPECT_EQ(manager.GetNotificationPanel().GetText(), "");
    ExpectCException([&] { manager.UpdateAfterChildrenLoading(); },
                     "The parent component of toplevel alone should be a smartcomponent");
}

// The parent attribute is matched against a component's title. A name that matches nothing makes
// the whole build fail and leaves the reason in the log.
TEST_F(MessageManagerTest, TheParentAttributeNamesTheHost)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="panel" x="0" y="0" w="200" h="100"/>)",
                      R"(<messagemanager parent="panel" x="0" y="0" w="100" h="20"/>)"))
        << BuildError();
    EXPECT_EQ(Get(MessageManagerNames::kComponentName)->getParentComponent(), Get("panel"));

    EXPECT_FALSE(Build(R"(<smartcomponent title="other" x="0" y="0" w="200" h="100"/>)",
                       R"(<messagemanager parent="nowhere" x="0" y="0" w="100" h="20"/>)"));
    EXPECT_TRUE(mLog.Contains("Couldn't find component nowhere (parent of messagemanager)"));
}

TEST_F(MessageManagerTest, ATextTooltipAndAMessageManagerExcludeEachOther)
{
    EXPECT_FALSE(Build("", R"(<text_tooltip/><messagemanager x="0" y="0" w="100" h="20"/>)"));
    EXPECT_TRUE(mLog.Contains("Can't have both \"text_tooltip\" and \"messagemanager\"."));
}

// Follows a whole exchange: hovering a widget sends its parameter id through the request
// parameter, the text comes back in the answer parameter, and leaving the widget sends -1. While a
// widget is hovered, texts from the notification slot are dropped.
TEST_F(MessageManagerTest, TheBoundVariantFollowsTheHoveredWidget)
{
    mParams.params[10] = FakeParam{"request", 0.0f, 0.0f, {}, {}, -1, {}};
    mParams.params[11] = FakeParam{"answer", 0.0f, 0.0f, {}, {}, -1, {}};
    // The sixth field, 7, is what the manager later reports as the source id and writes to the
    // request. It differs from the map key 1 on purpose, so mixing up the two would show.
    mParams.params[1] = FakeParam{"cutoff", 0.0f, 0.0f, {}, {}, 7, {}};
    // The cast succeeds only if the two multiple_params children made the builder choose the bound
    // variant. Their order matters: the request comes first, then the answer.
    auto* manager = dynamic_cast<MessageManagerControlled*>(
        BuildManager("", R"(<buttoncontrolled title="b" x="0" y="0" w="40" h="20" param="cutoff" param-tooltip-name="Cutoff"/>)",
                     R"(<multiple_params param="request"/><multiple_params param="answer"/>)"));
    ASSERT_NE(manager, nullptr);
    auto* button = Get<ButtonControlled>("b");
    // Empties the list of recorded calls, so that the check below sees no calls left from
    // building.
    mParams.TakeCalls();

    manager->SetTooltipParameter(button);
    EXPECT_EQ(manager->GetSourceParamId(), 7);
    EXPECT_TRUE(manager->isTimerRunning());
    EXPECT_EQ(manager->getTimerInterval(), 20);
    // Stands in for one 20 ms tick. By then exactly one silent write of 7.00 to parameter 10 must
    // have been made.
    manager->timerCallback();
    EXPECT_EQ(mParams.TakeCalls(), (std::vector<std::string>{"set 10 7.00 silent"})) << "the request";

    // The answer arrives as data and not as a value. The panel puts the widget's
    // param-tooltip-name in front of it, which gives "Cutoff : low-pass filter".
    mParams.params[11].data = "low-pass filter";
    manager->UpdateViewFromModel(11);
    EXPECT_EQ(manager->GetNotificationPanel().GetText(), "Cutoff : low-pass filter");
    manager->UpdateViewFromModel(10);
    EXPECT_EQ(manager->GetNotificationPanel().GetText(), "Cutoff : low-pass filter") << "only the answer counts";
    CallSlot<void(Text)>(*manager, MessageManagerNames::kShowMsgNotif, std::string("dropped"));
    EXPECT_EQ(manager->GetNotificationPanel().GetText(), "Cutoff : low-pass filter") << "hovered: texts dropped";

    // A null widget ends the hovering: the timer stops and the text is cleared, but the panel
    // stays visible. The next callback, again made by hand, reports -1 as the source, and ordinary
    // notifications are accepted from then on.
    manager->SetTooltipParameter(nullptr);
    EXPECT_FALSE(manager->isTimerRunning());
    EXPECT_EQ(manager->GetNotificationPanel().GetText(), "");
    EXPECT_TRUE(manager->GetNotificationPanel().isVisible()) << "shown, empty";
    manager->timerCallback();
    EXPECT_EQ(mParams.TakeCalls(), (std::vector<std::string>{"set 10 -1.00 silent"}));
    manager->ShowNotification("back");
    EXPECT_EQ(manager->GetNotificationPanel().GetText(), "back");
}

} // namespace
