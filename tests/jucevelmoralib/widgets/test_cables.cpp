// The patch cables: the simulated chain (sag, sub-steps, the pointer's push and fade, the end
// plug), its tube drawing, and the cable manager built from descriptions over the fake parameters:
// which cables it draws, what a drag between jacks writes, its menus and its description errors.

#include "jucevelmoralib/widgets/PatchWidgetsTestSupport.h"

using vj::CableManager;
using vj::CablePhysics;
using vj::CableStyle;
using vj::CableStyleHolder;

namespace {

// y grows downwards, so the lowest point is the one with the largest y. The plugs are left out
// because they are fixed and would hide a chain that rose above them. With fewer than three points
// the result is -1e9.
double LowestInnerY(const CableStyleHolder& cable)
{
    double lowest = -1e9;
    for (std::size_t i = 1; i + 1 < cable.GetChain().size(); ++i)
        lowest = std::max(lowest, cable.GetChain()[i].y);
    return lowest;
}

/** A drag event on `jack` at `at` (jack coordinates), with `mods`. */
juce::MouseEvent JackEvent(juce::Component& jack, juce::Point<int> at,
                           juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return MouseEventOn(jack, at.x, at.y, mods);
}

/** The texts and ids of a menu's items, submenus flattened, "---" for separators. */
std::vector<std::string> MenuTexts(const juce::PopupMenu& menu)
{
    std::vector<std::string> texts;
    // The recursive iterator also returns the entry that opens a submenu; it is dropped and only
    // its children are listed. Id 0 marks entries that cannot be chosen, such as headers, and is
    // not printed: "Osc2" is a header, "Osc2 #12" a choice.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator)
            texts.push_back("---");
        else if (item.subMenu == nullptr)
            texts.push_back(item.text.toStdString() + (item.itemID != 0 ? " #" + std::to_string(item.itemID) : "") +
                            (item.isTicked ? " ticked" : ""));
    }
    return texts;
}

} // namespace

TEST(CablePhysicsTest, ACableSagsBetweenFixedPlugsAndRunsOneSubStepPerTenMilliseconds)
{
    // Declared first so that it is destroyed last, as the cable's component needs the toolkit
    // alive. physics likewise outlives the cable, which is given its address.
    juce::ScopedJuceInitialiser_GUI juce;
    CablePhysics physics;
    CableStyleHolder cable("c", 0, 0, 300, 0, &physics);
    EXPECT_EQ(LowestInnerY(cable), 0.0) << "laid out straight";
    EXPECT_EQ(cable.Update(10000), 100) << "the first update runs the most sub-steps";
    // Times are absolute milliseconds. 25 ms give 2 sub-steps and the next 5 ms give 1, so the 5
    // ms left over at 10025 are not lost: 3 sub-steps for 30 ms. The 8970 ms up to 19000 would be
    // 897 and are cut to 100.
    EXPECT_EQ(cable.Update(10025), 2);
    EXPECT_EQ(cable.Update(10030), 1);
    EXPECT_EQ(cable.Update(19000), 100);
    EXPECT_GT(LowestInnerY(cable), 5.0) << "sags under gravity";
    EXPECT_EQ(cable.GetChain().front().x, 0.0);
    EXPECT_EQ(cable.GetChain().front().y, 0.0);
    EXPECT_EQ(cable.GetChain().back().x, 300.0);
    EXPECT_EQ(cable.GetChain().back().y, 0.0);

    // Settles: after a few simulated seconds the middle point hardly moves any more.
    for (std::int64_t t = 20000; t < 20000 + 40 * 1000; t += 1000)
        cable.Update(t);
    // Forty updates a second apart have run by now, each at the limit of 100 sub-steps, which
    // makes 40 simulated seconds. Point 20 of 0 to 39 is next to the middle, where the sag is
    // deepest.
    const double settled = cable.GetChain()[20].y;
    cable.Update(61000);
    EXPECT_NEAR(cable.GetChain()[20].y, settled, 0.5);

    // A mass of 0 gives no inverse mass: such points never move.
    physics.mMass = 0.0;
    CableStyleHolder weightless("w", 0, 0, 300, 0, &physics);
    EXPECT_EQ(weightless.GetChain()[5].inverseMass, 0.0);
    // Gravity is still on and a first update runs many sub-steps, so a chain that stays at y = 0
    // shows that its points ignore forces.
    weightless.Update(5000);
    EXPECT_EQ(LowestInnerY(weightless), 0.0);
}

TEST(CablePhysicsTest, TheFingerPushesPointsAwayAndTheEndPlugMovesTheChainInProportion)
{
    juce::ScopedJuceInitialiser_GUI juce;
    CablePhysics physics;
    // Without gravity, a displacement can only come from the finger.
    physics.mGravity = 0.0;
    physics.mFingerX = 150.0;
    physics.mFingerY = -3.0; // just above the middle of the cable
    CableStyleHolder pushed("p", 0, 0, 300, 0, &physics);
    pushed.Update(1000);
    EXPECT_GT(pushed.GetChain()[20].y, 0.5) << "pushed downwards, away from the finger";
    physics.mFingerY = -300.0;
    CableStyleHolder away("a", 0, 0, 300, 0, &physics);
    away.Update(1000);
    EXPECT_EQ(LowestInnerY(away), 0.0) << "a finger out of reach pushes nothing";

    physics.mFingerX = physics.mFingerY = -400.0;
    CableStyleHolder moved("m", 0, 0, 390, 0, &physics);
    // The end moves by 10 px and point i follows by i * 10 / 39, at once and without an Update:
    // point 13 goes from 130 to about 133.33.
    moved.SetEnd(400, 0);
    for (int i = 1; i < CableStyleHolder::kPointCount - 1; ++i)
        EXPECT_DOUBLE_EQ(moved.GetChain()[static_cast<std::size_t>(i)].x, 390.0 * i / 39 + i * 10.0 / 39) << i;
    EXPECT_EQ(moved.GetChain().back().x, 400.0);
}

TEST(CablePhysicsTest, WithoutFingerPushACableUnderThePointerFadesButNotNearAPlug)
{
    juce::ScopedJuceInitialiser_GUI juce;
    CablePhysics physics;
    physics.mFingerActive = false;
    // Keeps the chain straight on y = 0, so that changing the pointer's y alone puts it on or off
    // the cable.
    physics.mGravity = 0.0;
    physics.mFingerX = 150.0;
    physics.mFingerY = 0.0;
    physics.mFingerY = 200.0; // away from the cable first
    CableStyleHolder cable("c", 0, 0, 300, 0, &physics);
    cable.Update(1000);
    EXPECT_NEAR(cable.GetComponent().getAlpha(), 0.8f, 0.01f);
    physics.mFingerY = 0.0;
    cable.Update(1200);
    EXPECT_NEAR(cable.GetComponent().getAlpha(), 0.8f, 0.01f) << "waits 300 ms before fading";
    for (std::int64_t t = 1400; t < 3000; t += 100)
        cable.Update(t);
    EXPECT_NEAR(cable.GetComponent().getAlpha(), 0.2f, 0.01f);
    // From 0.2 back to 0.8 takes six updates of 0.1. The loop runs ten, so it also shows that the
    // rise stops at 0.8.
    physics.mFingerX = 10.0; // within 20 px of the start plug
    for (std::int64_t t = 3000; t < 4000; t += 100)
        cable.Update(t);
    EXPECT_NEAR(cable.GetComponent().getAlpha(), 0.8f, 0.01f) << "comes back by 0.1 per update";

    // Held (being dragged), it never fades.
    physics.mFingerX = 150.0;
    // The pointer is back at the spot where the cable faded before, and twenty updates over 2 s go
    // far beyond the 300 ms wait, so only the held mode can keep the alpha up.
    cable.SetMode(true);
    for (std::int64_t t = 4000; t < 6000; t += 100)
        cable.Update(t);
    EXPECT_NEAR(cable.GetComponent().getAlpha(), 0.8f, 0.01f);
}

TEST(CableStyleTest, ATubeIsDrawnDarkOutsideAndLightOnItsCentreLine)
{
    juce::ScopedJuceInitialiser_GUI juce;
    CableStyle style("s", 12, 3);
    const juce::Colour colour(0xFF2060A0u);
    style.SetColour(colour);
    const juce::Colour dark = colour.withMultipliedBrightness(0.5f);
    const juce::Colour light = colour.withMultipliedBrightness(2.0f).withMultipliedSaturation(0.5f);
    EXPECT_TRUE(Near(style.GetShade(0), dark, 1));
    EXPECT_TRUE(Near(style.GetShade(255), light, 1));
    EXPECT_GT(style.GetShade(128).getBrightness(), style.GetShade(0).getBrightness());

    // A horizontal chain from (20, 50) to (180, 50): bounds with a 10 px margin around it.
    style.SetPoints({{20, 50}, {100, 50}, {180, 50}});
    // The chain spans x 20 to 180 at y 50. With 10 px on each side that gives x 10, y 40, width
    // 160 + 20 = 180 and height 0 + 20 = 20.
    EXPECT_EQ(style.getBounds(), juce::Rectangle<int>(10, 40, 180, 20));
    EXPECT_FALSE(style.HasMoved({{20, 50}, {100, 52}, {180, 50}})) << "small moves are not redrawn";
    EXPECT_TRUE(style.HasMoved({{20, 50}, {100, 200}, {180, 50}}));

    const juce::Image image = Painted(style.getWidth(), style.getHeight(), juce::Colours::black,
                                      [&](juce::Graphics& g) { style.paintEntireComponent(g, false); });
    // Image coordinates start at the corner of the bounds, (10, 40), so chain point (100, 50) is
    // pixel (90, 10). Row 13 is still on the tube; row 1 lies 9 px off the centre line, inside the
    // component but outside the stroke.
    const juce::Colour centre = image.getPixelAt(90, 10);
    const juce::Colour rim = image.getPixelAt(90, 10 + 3);
    EXPECT_TRUE(Near(centre, light, 12)) << centre.toDisplayString(true);
    EXPECT_LT(rim.getBrightness(), centre.getBrightness()) << "darker towards the rim";
    EXPECT_EQ(image.getPixelAt(90, 1), juce::Colours::black) << "nothing beyond the stroke";
}

class CableManagerTest : public BenchTest
{
protected:
    // first and second are the starting values of the two input parameters, so a patch can begin
    // with cables plugged in. Returns null when the build failed, which a test has to check before
    // using the patch.
    CableManager* BuildPatch(float first = 0.0f, float second = 0.0f, const std::string& extra = {},
                             const std::string& children = {})
    {
        const bool built = Build(CableDescription(mParams, first, second, extra, children));
        EXPECT_TRUE(built) << BuildError();
        return built ? Get<CableManager>("patch") : nullptr;
    }
    ui::SmartComponent& Jack(const std::string& name) { return *Get(name); }
    // The parameter value of item k of four: 0 is no cable, 1/3 is Osc1, 2/3 is Osc2 and 1 is
    // Noise.
    static float Item(int k) { return static_cast<float>(k) / 3.0f; }
};

TEST_F(CableManagerTest, ACableIsDrawnFromEachPluggedInputToItsOutputInTheOutputsColour)
{
    CableManager* patch = BuildPatch(Item(2), 0.0f);
    ASSERT_NE(patch, nullptr);
    // Cables count from 0 but parameters and jack titles from 1: cable 0 belongs to parameter 1
    // and to "patch In 1".
    CableStyleHolder* first = patch->GetCable(0);
    EXPECT_TRUE(first->GetComponent().isVisible());
    EXPECT_FALSE(patch->GetCable(1)->GetComponent().isVisible()) << "none-index: unplugged";
    // Laid out from the centre of In 1 (32, 52) to the centre of Out 2 (352, 132).
    EXPECT_EQ(first->GetChain().front().x, 32.0);
    EXPECT_EQ(first->GetChain().front().y, 52.0);
    EXPECT_EQ(first->GetChain().back().x, 352.0);
    EXPECT_EQ(first->GetChain().back().y, 132.0);
    EXPECT_EQ(first->GetComponent().GetThickness(), 24) << "as thick as the first jack is wide";
    EXPECT_TRUE(Near(first->GetComponent().GetShade(0), juce::Colour(0xFF40FF40u).withMultipliedBrightness(0.5f), 1));

    // The host plugs input 2 into Noise; an output hidden by its page draws no cable.
    Change(2, Item(3), *patch);
    EXPECT_TRUE(patch->GetCable(1)->GetComponent().isVisible());
    Jack("patch Out 3").setVisible(false);
    // Hiding the jack changes no parameter, so the cable is told explicitly to look at its output
    // again.
    patch->UpdateCable(1);
    EXPECT_FALSE(patch->GetCable(1)->GetComponent().isVisible());
    Change(1, 0.0f, *patch);
    EXPECT_FALSE(first->GetComponent().isVisible());

    // The timer's step moves only the shown cables.
    Change(1, Item(1), *patch);
    const double before = first->GetChain()[20].y;
    patch->StepCables(1000000);
    EXPECT_GT(first->GetChain()[20].y, before + 1.0);
}

TEST_F(CableManagerTest, DraggingBetweenJacksPlugsMovesAndUnplugsCables)
{
    CableManager* patch = BuildPatch(Item(1), 0.0f);
    ASSERT_NE(patch, nullptr);
    ui::SmartComponent& in1 = Jack("patch In 1");
    ui::SmartComponent& in2 = Jack("patch In 2");
    ui::SmartComponent& out3 = Jack("patch Out 3");
    auto drag = [&](ui::SmartComponent& from, ui::SmartComponent& to, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier) {
        // The events are given in the coordinates of the jack where the drag began, so the
        // target's centre, (12, 12), is converted into those of from. The first event stays on the
        // source jack and starts the drag; the second carries the plug over before the release.
        const juce::Point<int> target = from.getLocalPoint(&to, juce::Point<int>(12, 12));
        patch->onSmartComponentDragged(&from, JackEvent(from, {14, 12}, mods));
        patch->onSmartComponentDragged(&from, JackEvent(from, target, mods));
        patch->onSmartComponentMouseUp(&from, JackEvent(from, target, mods));
    };

    // A connected input's plug moved onto the other input: unplugged at once, then plugged there.
    patch->onSmartComponentDragged(&in1, JackEvent(in1, {14, 12}));
    // This move is written out instead of using drag, because the state between press and release
    // matters: parameter 1 is already 0 while the loose cable is shown.
    EXPECT_EQ(patch->GetDragMode(), CableManager::kMovingPlug);
    EXPECT_EQ(mParams[1].value, 0.0f) << "unplugged as the drag starts";
    EXPECT_TRUE(patch->GetCurrentCable().GetComponent().isVisible());
    const juce::Point<int> onIn2 = in1.getLocalPoint(&in2, juce::Point<int>(12, 12));
    patch->onSmartComponentMouseUp(&in1, JackEvent(in1, onIn2));
    EXPECT_FLOAT_EQ(mParams[2].value, Item(1));
    EXPECT_FALSE(patch->GetCurrentCable().GetComponent().isVisible());
    EXPECT_EQ(patch->GetDragMode(), CableManager::kIdle);

    // From an output onto an input; an output dropped on an output, or an unplugged input on an
    // input, does nothing; a right-button drag never starts a cable.
    drag(out3, in1);
    EXPECT_FLOAT_EQ(mParams[1].value, Item(3));
    mParams.TakeCalls();
    drag(out3, Jack("patch Out 1"));
    // In 1 is unplugged from outside, so that the next drag starts at an input without a cable. In
    // 2 still holds item 1 from the first move and has to keep it.
    Change(1, 0.0f, *patch);
    mParams.TakeCalls();
    drag(in1, in2);
    EXPECT_FLOAT_EQ(mParams[2].value, Item(1)) << "an unplugged input dropped on an input";
    drag(in1, out3, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(mParams[1].value, 0.0f);
    EXPECT_EQ(patch->GetDragMode(), CableManager::kIdle);
    // Released over nothing, a moved plug stays unplugged.
    patch->onSmartComponentDragged(&in2, JackEvent(in2, {14, 12}));
    // (150, -100) in In 2's coordinates lies over no jack. The parameter went to 0 when the drag
    // began, and a release like this writes nothing back.
    patch->onSmartComponentMouseUp(&in2, JackEvent(in2, {150, -100}));
    EXPECT_EQ(mParams[2].value, 0.0f);
}

TEST_F(CableManagerTest, JackMenusOfferOnlyTheirMeaningfulEntries)
{
    CableManager* patch =
        BuildPatch(Item(2), 0.0f, {}, R"(<input-submenu title="Inputs" display-order="0_1"/><input-submenu title="skipped"/>)");
    ASSERT_NE(patch, nullptr);
    // Entry ids are 10 plus the input's index, and id 2 is the removal. The removal is offered
    // only for an output that has a cable: Osc2 feeds In 1, Noise feeds nothing. The submenu
    // without a display-order adds no entry.
    EXPECT_EQ(MenuTexts(patch->BuildOutputMenu(2)),
              (std::vector<std::string>{"Osc2", "input1 #10", "input2 #11", "---", "Remove Connections #2"}));
    EXPECT_EQ(MenuTexts(patch->BuildOutputMenu(3)), (std::vector<std::string>{"Noise", "input1 #10", "input2 #11"}));
    // 11 - 10 = 1 is the second input, so parameter 2 is set to output item 3.
    patch->OnOutputMenuResult(3, 11);
    EXPECT_FLOAT_EQ(mParams[2].value, Item(3));
    patch->OnOutputMenuResult(2, 2);
    EXPECT_EQ(mParams[1].value, 0.0f) << "Remove Connections unplugs every input on that output";

    // An input's own menu: its items by submenu, the current one ticked, and the two actions.
    mRoot = std::make_unique<ui::SmartComponent>("Root");
    mRoot->setSize(400, 300);
    NewBuilder();
    const std::string input = R"(<cableinput title="jack" x="0" y="0" w="20" h="20" param="1" none-index="0" bypass-index="3">
                                   <submenu title="Oscillators" display-order="1_2"/></cableinput>)";
    mParams[1].value = Item(1);
    ASSERT_TRUE(Build(input)) << BuildError();
    auto* jack = Get<vj::CableInput>("jack");
    ASSERT_NE(jack, nullptr);
    EXPECT_EQ(jack->GetText(), "") << "a jack shows no item text";
    // Here the ids are 10 plus the item's index. Items 0 (none) and 3 (bypass) are not in
    // display-order 1_2 and are reached through the actions instead: id 2 unplugs a connected
    // jack, and id 1 puts an unplugged one on item 3, written as 3 / 3 = 1.
    EXPECT_EQ(MenuTexts(jack->BuildInputMenu()),
              (std::vector<std::string>{"input1", "Osc1 #11 ticked", "Osc2 #12", "---", "Remove Connection #2"}));
    jack->OnInputMenuResult(2);
    EXPECT_EQ(mParams[1].value, 0.0f);
    EXPECT_EQ(MenuTexts(jack->BuildInputMenu()),
              (std::vector<std::string>{"input1", "Osc1 #11", "Osc2 #12", "---", "Bypass Default Connection #1"}));
    jack->OnInputMenuResult(1);
    EXPECT_FLOAT_EQ(mParams[1].value, 1.0f);
}

TEST_F(CableManagerTest, DescriptionErrorsAreReported)
{
    struct Case
    {
        std::string description;
        std::string message;
    };
    const std::string jacks = CableDescription(mParams);
    auto replaced = [&](const std::string& from, const std::string& to) {
        // Spoils one spot of a valid description, the first match only. from has to match the text
        // exactly, down to the space before ">" in the none-index row: when it is not found,
        // replace throws std::out_of_range.
        std::string text = jacks;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The patch has two inputs, indexed 0 and 1. "0_1_1" lists three and fails on its length; "3"
    // is short enough but names an input that does not exist.
    const std::vector<Case> cases{
        {replaced(R"(nb-inputs="2")", R"(nb-inputs="3")"),
         "Cable Manager - The number of cable inputs does not match the number of parameters"},
        {replaced(R"(none-index="0" >)", ">"), "Attribute (none-index) required not defined"},
        {replaced("</cablemanager>", R"(<input-submenu title="t" display-order="0_1_1"/></cablemanager>)"),
         "display-order 0_1_1 attribute on component patch not well formed"},
        {replaced("</cablemanager>", R"(<input-submenu title="t" display-order="3"/></cablemanager>)"),
         "display-order 3 attribute on component patch out of order for indexParam 3"},
        {replaced(R"(title="patch In 2")", R"(title="patch In 9")"), "Cable Manager - Cable input not found: patch In 2"},
        {replaced(R"(out-target="Noise")", R"(out-target="Ring")"),
         "Cable Manager - Target : Ring, for cable ouput: patch Out 3 not found in the cable manager out target list"},
    };
    for (const Case& c : cases) {
        // Log, root and builder are all renewed for each row, so that neither a message nor a
        // half-built patch from an earlier row can affect this one.
        mLog.Clear();
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mRoot->setSize(400, 300);
        NewBuilder();
        EXPECT_FALSE(Build(c.description)) << c.message;
        EXPECT_NE(BuildError().find(c.message), std::string::npos) << BuildError();
    }
}
