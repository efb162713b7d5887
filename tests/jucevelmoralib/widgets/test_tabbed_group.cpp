// Tab groups built from descriptions: pages switched by their toggles and slots, the single
// toggle switch, the groups bound to a discrete parameter (clicks write it, outside changes move
// the page), the resizable base and the sliding change of page, and the description's errors.
#include <gmock/gmock.h>

#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/TabbedGroup.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using Calls = std::vector<std::string>;
using ::testing::HasSubstr;

/** Three toggles t0..t2, their pages p0..p2 and a base component beside them. */
const char* kThreeTabs = R"(<button title="t0" x="0" y="0" w="60" h="20" text="A"/>
                            <button title="t1" x="60" y="0" w="60" h="20" text="B"/>
                            <button title="t2" x="120" y="0" w="60" h="20" text="C"/>
                            <smartcomponent title="p0" x="0" y="20" w="300" h="200"/>
                            <smartcomponent title="p1" x="0" y="20" w="300" h="100"/>
                            <smartcomponent title="p2" x="0" y="20" w="200" h="50"/>
                            <smartcomponent title="base" x="0" y="20" w="400" h="280"/>)";

// The order of the controllers sets the page numbers: t0 with p0 becomes page 0, t1 with p1 page
// 1, t2 with p2 page 2. The base component is left out, as it is no page.
std::string Controllers()
{
    return R"(<controller control="t0" component="p0"/><controller control="t1" component="p1"/>
              <controller control="t2" component="p2"/>)";
}

// Builds a group over the shared buttons and pages and checks it through one short string of what
// is visible and what is switched on. The group is fetched as a component listener, not as a
// component, because it has no view of its own here and works by reacting to its buttons.
class TabbedGroupTest : public WidgetTest
{
protected:
    TabbedGroup* Group(const std::string& name = "tabs")
    {
        // Null when the name is unknown or belongs to a listener of another type, so a test can
        // check the build through it.
        return dynamic_cast<TabbedGroup*>(mBuilder->GetComponentListener(name));
    }
    /** Which of p0..p2 are visible and which of t0..t2 are on, as "010/010". */
    std::string State()
    {
        // Pages and toggles are kept apart because they can disagree: "111/100" means that all
        // pages show while t0 alone is on.
        std::string pages, toggles;
        for (int i = 0; i < 3; ++i) {
            pages += Get("p" + std::to_string(i))->isVisible() ? '1' : '0';
            toggles += Get<Button>("t" + std::to_string(i))->GetToggleState() ? '1' : '0';
        }
        return pages + "/" + toggles;
    }
    /** What a click on a toggle does without a pointer over it: the toggle flips, then its
        listeners hear of the click (the suites on a display click through the X server). */
    void Click(const std::string& toggle)
    {
        auto* button = Get<Button>(toggle);
        // The flip has to come before the notification, since the group finds the toggle as a real
        // click would leave it. The group is called directly, so the button's other listeners hear
        // nothing.
        button->SetToggleState(!button->GetToggleState());
        Group()->onSmartComponentClicked(button, MouseEventOn(*button, 5, 5));
    }
};

TEST_F(TabbedGroupTest, TogglesAndSlotsSwitchThePagesAndSignalTheChange)
{
    ASSERT_TRUE(Build(kThreeTabs, {},
                      R"(<tabbed_group title="tabs"><default idx="1"/>)" + Controllers() + "</tabbed_group>"))
        << BuildError();
    TabbedGroup* group = Group();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(State(), "010/010") << "the default index is shown";
    // Listening starts after the build, so the signals of the default page are not in the list.
    SignalRecorder recorder;
    recorder.Listen(group, "SwitchVisible");
    recorder.Listen(group, "ChangeFinishedForComponent");
    Click("t2");
    EXPECT_EQ(State(), "001/001");
    // Click() has just turned t2 off, so the group has to switch it on again. It also signals the
    // change a second time, which is why page 2 appears twice in the expected calls.
    Click("t2");
    EXPECT_EQ(State(), "001/001") << "a click on the shown tab keeps it";
    CallSlot<void()>(*group, "SetActivePage_0");
    EXPECT_EQ(State(), "100/100");
    EXPECT_EQ(recorder.Take(), (Calls{"SwitchVisible 2", "ChangeFinishedForComponent 2", "SwitchVisible 2",
                                      "ChangeFinishedForComponent 2", "SwitchVisible 0",
                                      "ChangeFinishedForComponent 0"}));
    CallSlot<void()>(*group, "AllVisible");
    // AllVisible touches the pages alone; t0 stays on as the last active tab.
    EXPECT_EQ(State(), "111/100");
    // Three controllers give the pages 0 to 2, so 3 is the first number out of range and has to
    // throw.
    ExpectCException([&] { group->SetActivePage(3); }, "Idx 3 not valid for tabbed button group tabs");
}

TEST_F(TabbedGroupTest, DefaultPageByNameWinsOverTheIndex)
{
    ASSERT_TRUE(Build(kThreeTabs, {},
                      R"(<tabbed_group title="tabs"><default component="p2" idx="1"/>)" + Controllers() +
                          "</tabbed_group>"))
        << BuildError();
    // p2 is page 2, while idx asked for page 1.
    EXPECT_EQ(State(), "001/001");
}

TEST_F(TabbedGroupTest, SelectOnMouseEntryIgnoresClicks)
{
    ASSERT_TRUE(Build(kThreeTabs, {},
                      R"(<tabbed_group title="tabs" select-on-mouse-entry="1">)" + Controllers() + "</tabbed_group>"))
        << BuildError();
    Click("t1");
    // Without a default element the group starts on page 0. The click turned t1 on behind its
    // back, and the group left both the pages and t0 alone.
    EXPECT_EQ(State(), "100/110") << "the click only flips the toggle itself";
    Group()->onSmartComponentMouseEnter(Get("t2"), MouseEventOn(*Get("t2"), 1, 1));
    // Entering t2 selects its page and also clears t1, so the toggles are exclusive again.
    EXPECT_EQ(State(), "001/001");
}

TEST_F(TabbedGroupTest, OneToggleSwitchesItsPageAndTheOffPage)
{
    ASSERT_TRUE(Build(kThreeTabs, {},
                      R"(<tabbed_group title="tabs"><controller control="t0" component="p0" component_off="p1"/>
                         </tabbed_group>)"))
        << BuildError();
    TabbedGroup* group = Group();
    // With one toggle and an off page, the number is the state of the toggle and not a position in
    // a list: 0 shows component_off, 1 shows component. State() is cut to two characters because
    // p2 is not part of this group.
    group->SetActivePage(0);
    EXPECT_EQ(State().substr(0, 2), "01") << "off: the off page shows";
    CallSlot<void()>(*group, "SetActivePage_1");
    EXPECT_EQ(State().substr(0, 2), "10");
    Click("t0");
    EXPECT_EQ(State().substr(0, 2), "01") << "the toggle's click switches it off";
}

TEST_F(TabbedGroupTest, DescriptionErrors)
{
    // The cases cover a controller without its button, a control that is no toggle, a switch that
    // accepts 0 or 1 but not "true", an unknown widget, an empty default, whose index stays at -1,
    // and a second controller after one with an off page. That last pair is refused because the
    // numbers 0 and 1 are already taken by the single toggle's two states.
    const struct
    {
        const char* actions;
        const char* message;
    } cases[] = {
        {R"(<tabbed_group title="g"><controller component="p0"/></tabbed_group>)",
         "Attribute (control) required not defined"},
        {R"(<tabbed_group title="g"><controller control="base" component="p0"/></tabbed_group>)",
         "Controller (base) on group g should be a toggle button"},
        {R"(<tabbed_group title="g" select-on-mouse-entry="true"/>)",
         "Invalid argument for attribute select-on-mouse-entry in node g: required 0 or 1"},
        {R"(<tabbed_group title="g"><controller control="t9"/></tabbed_group>)", "Widget (t9) not found on node g"},
        {R"(<tabbed_group title="g"><default/></tabbed_group>)", "Idx -1 not valid for tabbed button group g"},
        {R"(<tabbed_group title="g"><controller control="t0" component_off="p1"/><controller control="t1"/></tabbed_group>)",
         "Cannot add another connection when using a tabbed group controlled by one toggle for component g"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Build(kThreeTabs, {}, c.actions)) << c.actions;
        EXPECT_THAT(BuildError(), HasSubstr(c.message)) << c.actions;
    }
}

// Adds a discrete parameter that owns the page number. A click writes the parameter, and a change
// from outside moves the page through UpdateViewFromModel. Groups whose description does not name
// the parameter still build as plain ones in this fixture.
class ControlledTabbedGroupTest : public TabbedGroupTest
{
protected:
    // Three items match the three pages of kThreeTabs. The constructor runs before the test body,
    // so a test can still replace the items ahead of its build.
    ControlledTabbedGroupTest() { mParams[5] = FakeParam{"page", 0.0f, 0.0f, {"a", "b", "c"}, {}, -1, {}}; }
    /** An outside change of the parameter, told to the group as the parameter bridge tells it. */
    void HostSets(float value)
    {
        // The value has to be stored before the call, because the call passes just the id and the
        // group reads the value itself.
        mParams[5].value = value;
        dynamic_cast<ui::IViewControlled*>(Group())->UpdateViewFromModel(5);
    }
};

TEST_F(ControlledTabbedGroupTest, ThePageFollowsTheParameterAndAClickWritesIt)
{
    ASSERT_TRUE(Build(kThreeTabs, {},
                      R"(<tabbed_group title="tabs"><default param="page" idx="2"/>)" + Controllers() +
                          "</tabbed_group>"))
        << BuildError();
    ASSERT_NE(dynamic_cast<TabbedGroupControlled*>(Group()), nullptr);
    // The parameter is 0.0, so page 0 shows despite idx="2". The default of a bound group does not
    // overwrite the parameter.
    EXPECT_EQ(State(), "100/100") << "the index only re-reads the parameter";
    mParams.TakeCalls();
    Click("t2");
    // The write is enclosed by begin and end, so it forms one complete edit. Page 2 is the last of
    // three and is written as 1.00.
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"begin 5", "set 5 1.00", "end 5"}));
    EXPECT_EQ(State(), "001/001");
    HostSets(0.5f);
    EXPECT_EQ(State(), "010/010");
    HostSets(1.0f);
    EXPECT_EQ(State(), "001/001") << "1.0 is the last page";
    CallSlot<void(int)>(*Group(), "ActivateParameter", 0);
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"begin 5", "set 5 0.00", "end 5"}));
    EXPECT_EQ(State(), "100/100");
    // The parameter still says page 0, so asking for page 2 has no lasting effect.
    // ActivateParameter is the slot that really changes the page of a bound group.
    CallSlot<void()>(*Group(), "SetActivePage_2");
    EXPECT_EQ(State(), "100/100") << "page slots re-synchronise only";
}

TEST_F(ControlledTabbedGroupTest, StrictBuildsCheckTheItemCount)
{
    // Two items against three controllers. The build options have to be set before Build(), as the
    // comparison takes place while the group is put together.
    mParams[5].items = {"a", "b"};
    mBuilder->SetBuildOptions(2);
    EXPECT_FALSE(Build(kThreeTabs, {},
                       R"(<tabbed_group title="tabs"><default param="page"/>)" + Controllers() + "</tabbed_group>"));
    EXPECT_THAT(BuildError(), HasSubstr("There is no as many parameter id as buttons in the radio button comp: 3 param: 2"));
}

TEST_F(ControlledTabbedGroupTest, ResizableGroupsSizeTheBaseAfterThePage)
{
    ASSERT_TRUE(Build(kThreeTabs, {},
                      R"(<resizable_tabbed_group title="tabs" base-component="base" base-w="10" base-h="10*2" resize-flags="3">
                           <default param="page"/>)" +
                          Controllers() + "</resizable_tabbed_group>"))
        << BuildError();
    ASSERT_NE(dynamic_cast<ResizableTabbedGroupControlled*>(Group()), nullptr);
    HostSets(0.0f);
    // The base takes the size of the page plus the extra: 300 + 10 = 310 wide and 200 + 20 = 220
    // high. The 20 comes from base-h="10*2", so the attribute is evaluated as an expression.
    EXPECT_EQ(Get("base")->getBounds().getWidth(), 310);
    EXPECT_EQ(Get("base")->getHeight(), 220);
    HostSets(0.4f);
    EXPECT_EQ(Get("base")->getHeight(), 120);
    // Page 1 is showing, so its new height moves the base without a change of page: 150 + 20 =
    // 170.
    Get("p1")->setSize(300, 150);
    EXPECT_EQ(Get("base")->getHeight(), 170) << "the shown page's resize follows";
    Get("p0")->setSize(300, 10);
    EXPECT_EQ(Get("base")->getHeight(), 170) << "a hidden page's does not";
}

TEST_F(ControlledTabbedGroupTest, APlainResizableGroupWithFlagsTwoKeepsTheWidth)
{
    ASSERT_TRUE(Build(kThreeTabs, {},
                      R"(<resizable_tabbed_group title="tabs" base-component="base" base-h="20">)" + Controllers() +
                          "</resizable_tabbed_group>"))
        << BuildError();
    // No resize-flags are given, so the default applies and only the height follows: 50 + 20 = 70.
    // The width stays at the 400 of the description although page 2 is 200 wide.
    Group()->SetActivePage(2);
    EXPECT_EQ(Get("base")->getWidth(), 400);
    EXPECT_EQ(Get("base")->getHeight(), 70);
}

TEST_F(ControlledTabbedGroupTest, SlidingGroupsSlideTheShorterWayWithAnEasedMove)
{
    // Four items for four pages. The pages form a ring, and with four of them a step to a
    // neighbour is 1 one way and 3 the other, so the shorter way is clear.
    mParams[5].items = {"a", "b", "c", "d"};
    ASSERT_TRUE(Build(kThreeTabs + std::string(R"(<button title="t3" x="180" y="0" w="60" h="20"/>
                                                          <smartcomponent title="p3" x="0" y="20" w="300" h="200"/>)"), {},
                      R"(<sliding_tabbed_group title="tabs"><default param="page"/>)" + Controllers() +
                          R"(<controller control="t3" component="p3"/></sliding_tabbed_group>)"))
        << BuildError();
    auto* group = dynamic_cast<SlidingTabbedGroupControlled*>(Group());
    ASSERT_NE(group, nullptr);
    HostSets(0.0f);
    EXPECT_FALSE(group->isTimerRunning()) << "the first request shows its page at once";
    // Attached after the first request, so the list holds the end of the slide and nothing
    // earlier.
    SignalRecorder recorder;
    recorder.Listen(group, "ChangeFinishedForComponent");
    HostSets(0.3f); // page 1: towards the left, the new page enters from the right
    EXPECT_TRUE(group->isTimerRunning());
    // The timer is stepped by hand, which keeps the test independent of real time and of a message
    // loop. The slide takes 12 steps; after 6 of them both pages have moved half of their 300
    // pixels, the old one to -150 and the new one from 300 to 150.
    for (int step = 1; step <= 6; ++step)
        group->timerCallback();
    EXPECT_EQ(Get("p0")->getX(), -150) << "half way at step 6";
    EXPECT_EQ(Get("p1")->getX(), 150);
    EXPECT_FALSE(Get("p2")->isVisible() || Get("p3")->isVisible());
    EXPECT_TRUE(Get("p0")->isVisible() && Get("p1")->isVisible());
    for (int step = 7; step <= 12; ++step)
        group->timerCallback();
    EXPECT_FALSE(group->isTimerRunning());
    EXPECT_EQ(Get("p1")->getPosition(), juce::Point<int>(0, 0));
    EXPECT_FALSE(Get("p0")->isVisible());
    // One signal for the whole slide, sent for the page that came in.
    EXPECT_EQ(recorder.Take(), (Calls{"ChangeFinishedForComponent 1"}));
    HostSets(0.0f); // back from 1 to 0: d = 3 of 4, the right is shorter
    group->timerCallback();
    EXPECT_GT(Get("p1")->getX(), 0) << "the old page moves towards the right";
    // This slide is one step in and its timer still runs, so it is stopped before the fixture is
    // torn down.
    group->stopTimer();
}

} // namespace
