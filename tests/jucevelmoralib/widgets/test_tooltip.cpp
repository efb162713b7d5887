// The tooltip managers on the message manager (headless): text tooltips of described components,
// parameter tooltips of bound widgets, recording, hiding, destruction and the combo-box rule.
#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "jucevelmoralib/src/widgets/MessageManager.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace {

using namespace Velmora::JuceVelmoraLib;

class TooltipTest : public WidgetTest
{
protected:
    // The table key is 1, whereas the 7 is the id that the bound message manager reports for the
    // hovered widget. The value 0.25 is what the first tooltip shows.
    TooltipTest() { mParams.params[1] = FakeParam{"Cutoff", 0.25f, 0.0f, {}, {}, 7, {}}; }
    // Uses EXPECT_TRUE because a gtest ASSERT cannot stand in a function that returns a value. The
    // message manager goes in as Build's second argument, apart from the components under test.
    MessageManager* BuildWithManager(const std::string& components)
    {
        EXPECT_TRUE(Build(components, R"(<messagemanager x="0" y="270" w="400" h="30"/>)")) << BuildError();
        return Get<MessageManager>(MessageManagerNames::kComponentName);
    }
    // A hidden panel may still hold its last text, so visibility is checked first and reported as
    // a text of its own.
    std::string Shown(MessageManager& manager)
    {
        ui::SmartComponent& panel = manager.GetNotificationPanel();
        return panel.isVisible() ? panel.GetText() : "(hidden)";
    }
};

TEST_F(TooltipTest, ATextTooltipShowsAtOnceAndHidesOnExit)
{
    MessageManager* manager = BuildWithManager(R"(<smartcomponent title="help" x="0" y="0" w="50" h="50" tooltip="Opens the browser"/>)");
    ui::SmartComponent* help = Get("help");
    help->mouseEnter(MouseEventOn(*help, 5, 5));
    EXPECT_EQ(Shown(*manager), "Opens the browser");
    // The x of 60 lies outside the component, which is 50 wide.
    help->mouseExit(MouseEventOn(*help, 60, 5));
    EXPECT_EQ(Shown(*manager), "(hidden)");
    // The tooltip has to be showing again, or the click would have nothing to hide.
    help->mouseEnter(MouseEventOn(*help, 5, 5));
    help->mouseUp(MouseEventOn(*help, 5, 5));
    EXPECT_EQ(Shown(*manager), "(hidden)") << "a click hides the text tooltip";
}

TEST_F(TooltipTest, ATextTooltipGoesOnItsNextRefreshOnceTheMouseIsNoLongerOverItsComponent)
{
    // The component hears its mouse enter but never its exit (the pointer left the window from
    // it): the refresh finds the mouse elsewhere and hides the text.
    MessageManager* manager = BuildWithManager("");
    // A second manager over the same message manager lets the test call its refresh directly. The
    // component is declared after it, so it is destroyed while the manager can still forget it.
    TextTooltipManager tooltips(manager);
    ui::SmartComponent keys("keys");
    keys.SetTooltip("Play the instrument");
    // The first argument is the component whose mouse events count, the second the one that
    // supplies the text.
    tooltips.RecordComponent(&keys, &keys);
    tooltips.onSmartComponentMouseEnter(&keys, MouseEventOn(keys, 1, 1));
    EXPECT_EQ(Shown(*manager), "Play the instrument");
    // The refresh asks JUCE where the real pointer is, and the made-up event above does not move
    // it. If the pointer were over the component, the text would rightly stay, so the test stops
    // here.
    ASSERT_FALSE(keys.isMouseOverOrDragging(true)) << "no real pointer over it";
    tooltips.timerCallback();
    EXPECT_EQ(Shown(*manager), "(hidden)");
    EXPECT_EQ(tooltips.GetCurrent(), nullptr);
    EXPECT_FALSE(tooltips.isTimerRunning());
}

TEST_F(TooltipTest, AParameterTooltipShowsNameAndValue)
{
    MessageManager* manager = BuildWithManager(
        R"(<buttoncontrolled title="b" x="0" y="0" w="40" h="20" param="Cutoff" istrigonmousedown="1"/>)");
    auto* button = Get<ButtonControlled>("b");
    button->mouseEnter(MouseEventOn(*button, 5, 5));
    EXPECT_EQ(Shown(*manager), "Cutoff: 0.25");
    // Changed straight in the table without telling anyone, so only the timed refresh can pick up
    // the new value.
    mParams.params[1].value = 0.5f;
    ParamTooltipManager* tooltips = mBuilder->GetRootAttribute().mParamTooltipManager;
    EXPECT_TRUE(tooltips->isTimerRunning());
    EXPECT_EQ(tooltips->getTimerInterval(), 50);
    tooltips->timerCallback();
    EXPECT_EQ(Shown(*manager), "Cutoff: 0.50") << "refreshed every 50 ms";

    // Disabling stops updates but not hiding: the refresh leaves 0.50 in place although the value
    // is now 1, and the mouse exit still clears the panel.
    tooltips->SetEnabled(false);
    mParams.params[1].value = 1.0f;
    tooltips->timerCallback();
    EXPECT_EQ(Shown(*manager), "Cutoff: 0.50") << "disabled: nothing new, the shown text stays";
    button->mouseExit(MouseEventOn(*button, 60, 5));
    EXPECT_EQ(Shown(*manager), "(hidden)");
}

TEST_F(TooltipTest, ADragShowsTheParameterAfter50Ms)
{
    BuildWithManager(R"(<buttoncontrolled title="b" x="0" y="0" w="40" h="20" param="Cutoff"/>)");
    auto* button = Get<ButtonControlled>("b");
    ParamTooltipManager* tooltips = mBuilder->GetRootAttribute().mParamTooltipManager;
    // The drag arrives without a mouse enter before it. It must make the button current and start
    // the timer by itself; the text would follow on the first tick.
    tooltips->onSmartComponentDragged(button, MouseEventOn(*button, 5, 5));
    EXPECT_EQ(tooltips->GetCurrent(), button);
    EXPECT_TRUE(tooltips->isTimerRunning());
    EXPECT_EQ(tooltips->getTimerInterval(), 50);
}

/** A widget that, like a combo box, hides the parameter tooltip when clicked. */
class MenuWidget : public ui::SmartComponent, public HidesParamTooltipOnClick
{
public:
    MenuWidget() : SmartComponent("menu") {}
};

TEST_F(TooltipTest, AClickOnAComboBoxHidesTheDisplay)
{
    MessageManager* manager = BuildWithManager("");
    ParamTooltipManager* tooltips = mBuilder->GetRootAttribute().mParamTooltipManager;
    MenuWidget menu;
    // Recorded with no second component, so the click rule has to work from the clicked widget
    // alone.
    tooltips->RecordComponent(&menu, nullptr);
    // Something must be on display first, otherwise the check for a hidden manager would prove
    // nothing about the click.
    manager->ShowNotification("x");
    tooltips->onSmartComponentClicked(&menu, MouseEventOn(menu, 1, 1));
    EXPECT_FALSE(manager->isVisible());
    EXPECT_EQ(tooltips->GetCurrent(), nullptr);
}

TEST_F(TooltipTest, RecordingTwiceKeepsTheFirstAndLogsOnce)
{
    MessageManager* manager = BuildWithManager("");
    TextTooltipManager tooltips(manager);
    ui::SmartComponent first("first"), other("other");
    first.SetTooltip("one");
    other.SetTooltip("two");
    tooltips.RecordComponent(&first, &first);
    tooltips.RecordComponent(&first, &other);
    // Matching lines are counted, since a mere search of the log would also pass if the error
    // appeared twice. The component's name follows the message directly, without a space.
    int errors = 0;
    for (const std::string& line : mLog.Lines())
        errors += line.find("Component already recorded in tooltip manager" + std::string("first")) != std::string::npos;
    EXPECT_EQ(errors, 1);
    // The text of the first record shows, so the refused second call has not replaced its source.
    tooltips.onSmartComponentMouseEnter(&first, MouseEventOn(first, 1, 1));
    EXPECT_EQ(Shown(*manager), "one");
}

TEST_F(TooltipTest, ADestroyedComponentLeavesTheManager)
{
    MessageManager* manager = BuildWithManager("");
    // Declared outside the block so that it outlives the component, which is destroyed while its
    // tooltip is showing. The manager must then drop its pointer, stop the timer and hide the
    // panel; a later refresh would otherwise reach a dead object.
    TextTooltipManager tooltips(manager);
    {
        ui::SmartComponent gone("gone");
        gone.SetTooltip("bye");
        tooltips.RecordComponent(&gone, &gone);
        tooltips.onSmartComponentMouseEnter(&gone, MouseEventOn(gone, 1, 1));
        EXPECT_EQ(Shown(*manager), "bye");
        EXPECT_TRUE(tooltips.IsRecorded(&gone));
    }
    EXPECT_EQ(Shown(*manager), "(hidden)");
    EXPECT_FALSE(tooltips.isTimerRunning());
    EXPECT_EQ(tooltips.GetCurrent(), nullptr);
}

TEST_F(TooltipTest, TheBoundManagerIsToldOfTheHoveredWidget)
{
    // Both parameters must be in the table before Build, which resolves the names given in the
    // multiple_params elements.
    mParams.params[10] = FakeParam{"request", 0.0f, 0.0f, {}, {}, -1, {}};
    mParams.params[11] = FakeParam{"answer", 0.0f, 0.0f, {}, {}, -1, {}};
    ASSERT_TRUE(Build(R"(<buttoncontrolled title="b" x="0" y="0" w="40" h="20" param="Cutoff"/>)",
                      R"(<messagemanager x="0" y="270" w="400" h="30"><multiple_params param="request"/><multiple_params param="answer"/></messagemanager>)"))
        << BuildError();
    auto* manager = Get<MessageManagerControlled>(MessageManagerNames::kComponentName);
    auto* button = Get<ButtonControlled>("b");
    button->mouseEnter(MouseEventOn(*button, 5, 5));
    EXPECT_EQ(manager->GetSourceParamId(), 7);
    button->mouseExit(MouseEventOn(*button, 60, 5));
    // -1 stands for no hovered widget.
    EXPECT_EQ(manager->GetSourceParamId(), -1);
}

TEST(ParamTooltip, ReadsDisplayAllNotified)
{
    // This test has no fixture, so it starts JUCE itself. Declared first, the initialiser is
    // destroyed last, after the tooltip.
    juce::ScopedJuceInitialiser_GUI juce;
    rapidxml::xml_document<> document;
    // rapidxml parses in place: it writes into this buffer and its nodes point into it, so the
    // string must be writable and stay alive and unchanged while the nodes are read.
    std::string text = R"(<param_tooltip display-all-notified="1"/>)";
    document.parse<0>(text.data());
    std::unique_ptr<ParamTooltip> tooltip(ParamTooltip::Create(document.first_node(), "p"));
    EXPECT_TRUE(tooltip->DisplaysAllNotified());
}

} // namespace
