// The mouse dispatcher: the mask's presses, releases and drags replayed on the targets of the
// button used, right-button targets first; drags leave the mask on top; the mask's destruction;
// the description errors.
#include <gmock/gmock.h>

#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/actions/MouseDispatcher.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

/** What the targets' listeners heard: "a down 5", "b up 5", "a drag 5" (x relative to the mask). */
class Heard : public ui::ISmartComponentListener
{
public:
    Heard() : ISmartComponentListener("heard") {}
    // Left empty on purpose: a target told of a click instead of a press would leave no entry, and
    // the expected lists would not match.
    void onSmartComponentClicked(ui::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentMouseDown(ui::SmartComponent* c, const juce::MouseEvent& e) override { Add(c, "down", e); }
    void onSmartComponentMouseUp(ui::SmartComponent* c, const juce::MouseEvent& e) override { Add(c, "up", e); }
    void onSmartComponentDragged(ui::SmartComponent* c, const juce::MouseEvent& e) override { Add(c, "drag", e); }
    // The x is taken from the event as it arrives. An entry such as "a down 130" for a target only
    // 50 wide therefore shows that the position still refers to the mask.
    void Add(ui::SmartComponent* c, const char* what, const juce::MouseEvent& e)
    {
        calls.push_back(c->getName().toStdString() + " " + what + " " + std::to_string(e.x));
    }
    std::vector<std::string> Take()
    {
        // The swap empties the record, so a later Take returns just what was heard since this one.
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    std::vector<std::string> calls;
};

// The mask m spans x 0 to 200 and so covers a (0 to 50), b (60 to 110) and c (120 to 170).
const char* kComponents = R"(<smartcomponent title="a" x="0" y="0" w="50" h="50"/>
                             <smartcomponent title="b" x="60" y="0" w="50" h="50"/>
                             <smartcomponent title="c" x="120" y="0" w="50" h="50"/>
                             <smartcomponent title="m" x="0" y="0" w="200" h="50"/>)";

class MouseDispatcherTest : public WidgetTest
{
protected:
    // The list mixes the buttons to test sorting and order: b is for the right button, while a, c
    // and a again count as left. The capital letters in c's event_type and the empty one of the
    // last entry both fall back to the left button.
    MouseDispatcher* Make()
    {
        const bool built = Build(kComponents, {}, R"(<mouse_dispatcher title="md" mask-name="m">
                                   <smartcomponent title="b" event_type="right_click"/>
                                   <smartcomponent title="a" event_type="left_click"/>
                                   <smartcomponent title="c" event_type="Right_Click"/>
                                   <smartcomponent title="a" event_type=""/></mouse_dispatcher>)");
        EXPECT_TRUE(built) << BuildError();
        // Listeners can be attached only after Build has created the components. One recorder
        // serves the three targets, so the order between targets is recorded too.
        for (const char* name : {"a", "b", "c"})
            Get(name)->AddListener(&mHeard);
        return dynamic_cast<MouseDispatcher*>(mBuilder->GetComponentListener("md"));
    }
    // mHeard is destroyed before the base class's members, so it has to be taken off the
    // components here, or they would keep a pointer to a dead listener. The null checks cover a
    // test whose Build failed.
    ~MouseDispatcherTest() override
    {
        if (mBuilder != nullptr)
            for (const char* name : {"a", "b", "c"})
                if (Get(name) != nullptr)
                    Get(name)->RemoveListener(&mHeard);
    }
    Heard mHeard;
};

TEST_F(MouseDispatcherTest, AClickOnTheMaskReachesTheTargetsOfItsButton)
{
    MouseDispatcher* md = Make();
    ASSERT_NE(md, nullptr);
    // An ASSERT, because the next line indexes the list. There are four entries since a, listed
    // twice, is not merged, and entry 2 is c, as in the description.
    ASSERT_EQ(md->GetTargets().size(), 4u);
    EXPECT_EQ(md->GetTargets()[2].mButton, MouseDispatcher::kLeftClick) << "only right_click exactly is the right button";
    ui::SmartComponent* mask = Get("m");
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    // Press and release go through the mask itself here, which tests the whole path from the
    // component to the dispatcher.
    mask->mouseDown(MouseEventOn(*mask, 130, 5, left));
    EXPECT_THAT(mHeard.Take(), IsEmpty()) << "the mask reports clicks on release";
    mask->mouseUp(MouseEventOn(*mask, 130, 5, left));
    // The release gives a full round of presses in list order and then a full round of releases,
    // not a press and release per target. b is absent because it listens to the right button.
    EXPECT_THAT(mHeard.Take(), ElementsAre("a down 130", "c down 130", "a down 130", "a up 130", "c up 130", "a up 130"));

    // With both buttons held, both groups are served: b of the right button comes first although a
    // left press is also present, then a, c, a. Called on its own, this callback gives presses
    // without releases.
    const auto both = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier);
    md->onSmartComponentClicked(mask, MouseEventOn(*mask, 7, 5, both));
    EXPECT_THAT(mHeard.Take(), ElementsAre("b down 7", "a down 7", "c down 7", "a down 7"));
    // The middle button belongs to neither group, so no target is told.
    md->onSmartComponentClicked(mask, MouseEventOn(*mask, 7, 5, juce::ModifierKeys(juce::ModifierKeys::middleButtonModifier)));
    EXPECT_THAT(mHeard.Take(), IsEmpty());
}

TEST_F(MouseDispatcherTest, ADragRaisesEachTargetAndLeavesTheMaskOnTop)
{
    MouseDispatcher* md = Make();
    ASSERT_NE(md, nullptr);
    ui::SmartComponent* mask = Get("m");
    // The mask is sent to the back first. Otherwise it might already be on top, and the last check
    // would pass without the dispatcher doing anything.
    mask->toBack();
    md->onSmartComponentDragged(mask, MouseEventOn(*mask, 9, 5, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
    EXPECT_THAT(mHeard.Take(), ElementsAre("a drag 9", "c drag 9", "a drag 9"));
    // In JUCE the child with the highest index is drawn in front.
    EXPECT_EQ(mRoot->getIndexOfChildComponent(mask), mRoot->getNumChildComponents() - 1);
}

TEST_F(MouseDispatcherTest, TheMasksDestructionLeavesTheDispatcherInert)
{
    // The mask is made by hand rather than by the builder, so the test can delete it while the
    // dispatcher still exists.
    auto mask = std::make_unique<ui::SmartComponent>("mask");
    auto target = std::make_unique<ui::SmartComponent>("target");
    {
        // The inner block makes the dispatcher die after its mask, the order in which a destructor
        // still reaching for the mask would touch freed memory.
        MouseDispatcher dispatcher("d", mask.get());
        mask.reset(); // the component tells its listeners it goes
        EXPECT_EQ(dispatcher.GetMask(), nullptr);
        EXPECT_TRUE(dispatcher.GetTargets().empty());
    } // deleting the dispatcher touches nothing
}

TEST_F(MouseDispatcherTest, DescriptionErrors)
{
    // Each description is valid up to its one fault, so the cases follow the reading order: mask
    // name, mask lookup, child element, target title, target lookup, event type. A missing
    // event_type is an error, while the empty one in Make is accepted.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<mouse_dispatcher title="d"/>)", "Attribute (mask-name) required not defined"},
        {R"(<mouse_dispatcher title="d" mask-name="zz"/>)", "Maskcomponent zz not found for MouseDispatcher d"},
        {R"(<mouse_dispatcher title="d" mask-name="m"><button/></mouse_dispatcher>)", "[MOUSE DISPATCHER] Unknown node button"},
        {R"(<mouse_dispatcher title="d" mask-name="m"><smartcomponent/></mouse_dispatcher>)",
         "Attribute (title) required not defined"},
        {R"(<mouse_dispatcher title="d" mask-name="m"><smartcomponent title="q"/></mouse_dispatcher>)",
         "The MouseDispatcher target component q has not been found."},
        {R"(<mouse_dispatcher title="d" mask-name="m"><smartcomponent title="a"/></mouse_dispatcher>)",
         "Attribute (event_type) required not defined"},
    };
    // The same fixture builds again and again; a failed Build leaves its reason in BuildError,
    // which is read before the next round.
    for (const auto& [actions, error] : cases) {
        EXPECT_FALSE(Build(kComponents, {}, actions)) << actions;
        EXPECT_THAT(BuildError(), HasSubstr(error)) << actions;
    }
}

} // namespace
