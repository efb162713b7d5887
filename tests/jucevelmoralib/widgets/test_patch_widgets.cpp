// The effect-chain, module-slot, joystick, range-selector and image-keyboard widgets, built from
// descriptions over the fake parameters and painted headless: what each shows for given values,
// what its gestures write, and the description errors it refuses.

#include <boost/filesystem.hpp>

#include "jucevelmoralib/widgets/PatchWidgetsTestSupport.h"

namespace fs = boost::filesystem;

class PatchWidgetTest : public BenchTest
{
protected:
    /** `count` children "<prefix>1".. of `size` placed left to right. */
    static std::string Panels(const std::string& prefix, int count, int width = 50, bool stacked = false)
    {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += R"(<smartcomponent title=")" + prefix + std::to_string(i) + R"(" x=")" + std::to_string(stacked ? 0 : (i - 1) * width) +
                    R"(" y="10" w=")" + std::to_string(width) + R"(" h="40" bg-color="FF336699"/>)";
        return text;
    }
    /** Which of `names` are visible, as "1" and "0". */
    std::string Shown(const std::vector<std::string>& names)
    {
        std::string flags;
        for (const std::string& name : names)
            flags += Get(name) != nullptr && Get(name)->isVisible() ? "1" : "0";
        return flags;
    }
    std::vector<std::string> Recorded(SignalRecorder& recorder) { return recorder.Take(); }
};

// ---- Stomps and pedals --------------------------------------------------------------------------

TEST_F(PatchWidgetTest, StompsShowTheChosenPanelsAndSwapValuesTheyWouldShare)
{
    for (std::uint32_t id = 1; id <= 3; ++id)
        mParams[id] = MakeParam("slot" + std::to_string(id), 0.5f * static_cast<float>(id - 1), {"a", "b", "c"});
    ASSERT_TRUE(Build(R"(<stomps title="st" x="0" y="0" w="300" h="100" nb-effects="3">)" + MultipleParams(1, {"", "", ""}) +
                      Panels("Effect", 3) + R"(<smartcomponent title="Effect12" x="0" y="0" w="5" h="5"/>
                      <smartcomponent title="Effect0" x="0" y="0" w="5" h="5"/><smartcomponent title="Frame" x="0" y="0" w="5" h="5"/>
                      </stomps>)"))
        << BuildError();
    auto* stomps = Get<vj::Stomps>("st");
    ASSERT_NE(stomps, nullptr);
    EXPECT_EQ(stomps->GetGroup(1).size(), 2u) << "Effect2 and Effect12 join group 2";
    EXPECT_EQ(stomps->GetGroup(0).size(), 1u);
    EXPECT_TRUE(Get("Effect0")->isVisible()) << "a last digit 0 leaves the child alone";
    EXPECT_TRUE(Get("Frame")->isVisible());

    // The first slot takes the third one's value: the third gets the first one's old value,
    // silently.
    mParams.TakeCalls();
    Change(1, 1.0f, *stomps);
    EXPECT_EQ(mParams[3].value, 0.0f);
    EXPECT_EQ(mParams.TakeCalls(), (std::vector<std::string>{"set 3 0.00 silent"}));
    // Group i shows its entry of the parameter's item: group 1 item 2 (none there), group 2
    // item 1 (Effect12), group 3 item 0 (Effect3).
    EXPECT_EQ(Shown({"Effect1", "Effect2", "Effect12", "Effect3"}), "0011");
    // A stomp cable carries the slots it joins; both are required.
    mRoot = std::make_unique<ui::SmartComponent>("Root");
    mRoot->setSize(400, 300);
    NewBuilder();
    ASSERT_TRUE(Build(R"(<stomp-cable title="sc" x="0" y="0" w="10" h="10" from-slot="1" to-slot="3"/>)")) << BuildError();
    EXPECT_EQ(Get<vj::StompCable>("sc")->GetToSlot(), 3);
    mRoot = std::make_unique<ui::SmartComponent>("Root");
    NewBuilder();
    EXPECT_FALSE(Build(R"(<stomp-cable title="sc" x="0" y="0" w="10" h="10" from-slot="1"/>)"));
    EXPECT_NE(BuildError().find("Attribute (to-slot) required not defined"), std::string::npos);
    // A child whose last character is not a digit fails the build.
    mRoot = std::make_unique<ui::SmartComponent>("Root");
    mRoot->setSize(400, 300);
    NewBuilder();
    EXPECT_FALSE(Build(R"(<stomps title="bad" x="0" y="0" w="300" h="100" nb-effects="3" param="1">)" + Panels("EffectX", 1) +
                       R"(<smartcomponent title="EffectA" x="0" y="0" w="5" h="5"/></stomps>)"));
}

class EffectPedalsTest : public PatchWidgetTest
{
protected:
    /** Routing (1), pedal (2) and four slots (3 to 6) over two pedals and four effects. */
    vj::EffectPedals* BuildPedals()
    {
        mParams[1] = MakeParam("routing", 0.0f, {"direct", "routed"});
        mParams[2] = MakeParam("pedal", 0.0f, {"off", "wah"});
        for (std::uint32_t id = 3; id <= 6; ++id)
            mParams[id] = MakeParam("slot" + std::to_string(id - 3), 0.0f, {"empty", "chorus", "delay", "drive"});
        const bool built = Build(R"(<effect-pedals title="fx" x="0" y="0" w="400" h="200" nb-slots="5" slot-width="80">)" +
                                 MultipleParams(1, {"", "", "", "", "", ""}) + Panels("Pedal", 2) + Panels("Effect", 4) +
                                 "</effect-pedals>");
        EXPECT_TRUE(built) << BuildError();
        return Get<vj::EffectPedals>("fx");
    }
};

TEST_F(EffectPedalsTest, TheChainOfActivePositionsPicksItsCablesAndPanels)
{
    vj::EffectPedals* fx = BuildPedals();
    ASSERT_NE(fx, nullptr);
    // Pedal off, no slot used: only the No Stomp picture the routing chooses.
    EXPECT_TRUE(fx->GetChain().empty());
    EXPECT_TRUE(fx->GetNoStompCable(false)->isVisible());
    EXPECT_FALSE(fx->GetNoStompCable(true)->isVisible());
    Change(1, 1.0f, *fx);
    EXPECT_TRUE(fx->GetNoStompCable(true)->isVisible());
    EXPECT_FALSE(fx->GetNoStompCable(false)->isVisible());

    // Pedal on, slots 2 and 3 used: chain 0, 3, 4.
    Change(2, 1.0f, *fx);
    Change(5, 1.0f / 3.0f, *fx);
    Change(6, 2.0f / 3.0f, *fx);
    EXPECT_EQ(fx->GetChain(), (std::vector<int>{0, 3, 4}));
    EXPECT_TRUE(fx->GetInCable(0)->isVisible());
    EXPECT_TRUE(fx->GetLinkCable(0, 3)->isVisible());
    EXPECT_TRUE(fx->GetLinkCable(3, 1)->isVisible());
    EXPECT_FALSE(fx->GetLinkCable(0, 1)->isVisible());
    EXPECT_TRUE(fx->GetOutCable(4, true)->isVisible());
    EXPECT_FALSE(fx->GetOutCable(4, false)->isVisible());
    EXPECT_FALSE(fx->GetNoStompCable(true)->isVisible());
    EXPECT_EQ(Shown({"Pedal1", "Pedal2"}), "01");
    // The effects sit in their slots: x = 400 * 0.2 * (s + 1) + 10.
    EXPECT_EQ(Get("Effect2")->getX(), 250);
    EXPECT_EQ(Get("Effect3")->getX(), 330);

    // Choosing for slot 0 the effect slot 2 holds empties slot 2.
    mParams.TakeCalls();
    Change(3, 1.0f / 3.0f, *fx);
    EXPECT_EQ(mParams[5].value, 0.0f);
    EXPECT_EQ(mParams.TakeCalls(), (std::vector<std::string>{"set 5 0.00 silent"}));
    EXPECT_EQ(fx->GetChain(), (std::vector<int>{0, 1, 4}));
}

// ---- Module manager -----------------------------------------------------------------------------

TEST_F(PatchWidgetTest, AModuleMovedToAnotherPositionEmptiesItsOldOne)
{
    // Positions 1 to 3 hold modules 1, 2 and 3 (item 0 is the empty position, module 0 a blank).
    for (std::uint32_t id = 1; id <= 3; ++id)
        mParams[id] = MakeParam("position" + std::to_string(id), static_cast<float>(id) / 3.0f, {"empty", "m1", "m2", "m3"});
    ASSERT_TRUE(Build(R"(<modulemanager title="mm" x="0" y="0" w="300" h="60" empty-index="0">)" +
                      MultipleParams(1, {"", "", ""}) + Panels("Module", 4, 100, true) + "</modulemanager>"))
        << BuildError();
    auto* manager = Get<vj::ModuleManager>("mm");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Shown({"Module1", "Module2", "Module3", "Module4"}), "0111") << "module 0 is selected by no position";
    SignalRecorder recorder;
    recorder.Listen(manager, "ModuleChanged");

    // Position 0 takes module 2: position 1 is emptied silently, module 1 leaves.
    mParams.TakeCalls();
    Change(1, 2.0f / 3.0f, *manager);
    EXPECT_EQ(mParams.TakeCalls(), (std::vector<std::string>{"set 2 0.00 silent"}));
    EXPECT_EQ(Recorded(recorder), (std::vector<std::string>{"ModuleChanged 1 0", "ModuleChanged 2 1", "ModuleChanged 3 1"}));
    EXPECT_EQ(Shown({"Module2", "Module3", "Module4"}), "011");
    EXPECT_EQ(Get("Module3")->getX(), 0);
    EXPECT_EQ(Get("Module4")->getX(), 200);
    // The emptied position later taking a module leaves module 2 where it now is.
    Change(2, 1.0f / 3.0f, *manager);
    EXPECT_EQ(Shown({"Module2", "Module3", "Module4"}), "111");
    recorder.Take();

    // An item at or beyond the module count is refused with a log line, and changes nothing.
    mParams[3].items.push_back("m4");
    mParams[3].items.push_back("m5");
    Change(3, 1.0f, *manager);
    EXPECT_TRUE(mLog.Contains("Module Manager - Incorrect index value"));
    EXPECT_TRUE(Recorded(recorder).empty());
}

TEST_F(PatchWidgetTest, ASingleModuleStandsAloneAndFewerThanTwoPositionsAreRefused)
{
    mParams[1] = MakeParam("left", 1.0f, {"empty", "solo"});
    mParams[2] = MakeParam("right", 0.0f, {"empty", "solo"});
    ASSERT_TRUE(Build(R"(<modulemanager title="mm" x="0" y="0" w="200" h="60" empty-index="1">)" + MultipleParams(1, {"", ""}) +
                      Panels("Module", 1, 100) + "</modulemanager>"))
        << BuildError();
    auto* manager = Get<vj::ModuleManager>("mm");
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(Get("Module1")->isVisible());
    // The module moves to the right: the left position is emptied with a finite value.
    Change(1, 1.0f, *manager); // left: empty
    Change(2, 0.0f, *manager); // right: module 0
    Change(1, 0.0f, *manager); // left takes it back
    EXPECT_FLOAT_EQ(mParams[2].value, 1.0f) << "the empty item of the right position";
    EXPECT_EQ(Get("Module1")->getX(), 0);

    mRoot = std::make_unique<ui::SmartComponent>("Root");
    mRoot->setSize(400, 300);
    NewBuilder();
    EXPECT_FALSE(Build(R"(<modulemanager title="one" x="0" y="0" w="200" h="60">)" + MultipleParams(1, {""}) + "</modulemanager>"));
    EXPECT_NE(BuildError().find("Module Manager - This component must contain at least two modules"), std::string::npos)
        << mLog.Text();
}

// ---- Joystick -----------------------------------------------------------------------------------

class JoystickTest : public PatchWidgetTest
{
protected:
    vj::Joystick* BuildJoystick(const std::string& attributes = {}, float x = 0.5f, float y = 0.5f)
    {
        mParams[1] = MakeParam("x", x);
        mParams[2] = MakeParam("y", y);
        mParams[1].defaultValue = mParams[2].defaultValue = 0.6f;
        const bool built = Build(R"(<joystick title="stick" x="10" y="10" image="bitmap/joystick/Joystick_25.png" )" + attributes +
                                 ">" + MultipleParams(1, {"", ""}) + "</joystick>");
        EXPECT_TRUE(built) << BuildError();
        return Get<vj::Joystick>("stick");
    }
    static juce::MouseEvent DragBy(juce::Component& c, int dx, int dy, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        return juce::MouseEvent(source, juce::Point<float>(30.0f + static_cast<float>(dx), 30.0f + static_cast<float>(dy)), mods, 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), {30.0f, 30.0f},
                                juce::Time::getCurrentTime(), 1, true);
    }
};

TEST_F(JoystickTest, TheFrameFollowsBothValuesOnTheGridOrItsTurnedVersion)
{
    vj::Joystick* stick = BuildJoystick();
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->getBounds(), juce::Rectangle<int>(10, 10, 60, 60)) << "sized from one frame";
    struct Case
    {
        float x, y;
        int frame;
    };
    for (const Case& c : {Case{0.5f, 0.5f, 13}, Case{0.0f, 1.0f, 1}, Case{1.0f, 0.0f, 25}, Case{0.99f, 0.99f, 5}}) {
        Change(1, c.x, *stick);
        Change(2, c.y, *stick);
        EXPECT_EQ(stick->GetCurrentFrame(), c.frame) << c.x << ", " << c.y;
    }
    // The knob of frame 5 (top right) is drawn there.
    const juce::Image image = PaintOn(*stick);
    EXPECT_TRUE(Near(image.getPixelAt(54, 6), juce::Colour(0xFFFFA020u), 8));
    EXPECT_FALSE(Near(image.getPixelAt(30, 30), juce::Colour(0xFFFFA020u), 8));

    mRoot = std::make_unique<ui::SmartComponent>("Root");
    mRoot->setSize(400, 300);
    NewBuilder();
    vj::Joystick* turned = BuildJoystick(R"(rotate="1")", 1.0f, 1.0f);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->GetCurrentFrame(), 15) << "x' = 1, y' = 0.5: column 4, row 2";
    Change(1, 0.5f, *turned);
    Change(2, 0.5f, *turned);
    EXPECT_EQ(turned->GetCurrentFrame(), 13);
}

TEST_F(JoystickTest, ADragAddsTheScaledDistanceToTheValuesHeldAtThePress)
{
    vj::Joystick* stick = BuildJoystick(R"(mapping-min="-50" mapping-max="50" mapping-precision="1")", 0.25f, 0.5f);
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->GetParamValueText(1), "-25.0") << "value texts through the joystick's own mapping";
    stick->mouseDown(MouseEventOn(*stick, 30, 30));
    stick->mouseDrag(DragBy(*stick, 125, 0));
    EXPECT_FLOAT_EQ(mParams[1].value, 0.75f) << "125 px at 250 px for the full range";
    EXPECT_FLOAT_EQ(mParams[2].value, 0.5f + 1.0f / 250.0f) << "the vertical step is (1 - dy) / S";
    stick->mouseDrag(DragBy(*stick, 0, 50));
    EXPECT_FLOAT_EQ(mParams[1].value, 0.25f) << "not cumulative: from the held values";
    EXPECT_FLOAT_EQ(mParams[2].value, 0.5f + (1.0f - 50.0f) / 250.0f);
    stick->mouseUp(MouseEventOn(*stick, 30, 80));
    EXPECT_EQ(mParams[1].begins, 1);
    EXPECT_EQ(mParams[1].ends, 1);
    EXPECT_EQ(mParams[2].ends, 1);

    // Ctrl: 4000 pixels make the full range.
    stick->mouseDown(MouseEventOn(*stick, 30, 30, juce::ModifierKeys::ctrlModifier));
    stick->mouseDrag(DragBy(*stick, 400, 0, juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier));
    EXPECT_NEAR(mParams[1].value, 0.25f + 0.1f, 1e-6f);
    stick->mouseUp(MouseEventOn(*stick, 30, 30));

    // Double-click: half the defaults; with Ctrl the values are sent again, silently.
    stick->mouseDoubleClick(MouseEventOn(*stick, 30, 30));
    EXPECT_FLOAT_EQ(mParams[1].value, 0.3f);
    mParams.TakeCalls();
    stick->mouseDoubleClick(MouseEventOn(*stick, 30, 30, juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(mParams.TakeCalls(), (std::vector<std::string>{"set 1 0.30 silent", "set 2 0.30 silent"}));
}

TEST_F(JoystickTest, MissingImagesAndMappingBoundsAreRefused)
{
    mParams[1] = MakeParam("x");
    mParams[2] = MakeParam("y");
    struct Case
    {
        std::string attributes;
        std::string message;
    };
    const std::vector<Case> cases{
        {R"(image="bitmap/joystick/Nothing_25.png")", "Can't find image bitmap/joystick/Nothing_25.png for joystick stick"},
        {R"(image="bitmap/joystick/Joystick.png")", "Attribute (image-nb) required not defined"},
        {R"(image="bitmap/joystick/Joystick_25.png" mapping-min="0")", "Attribute (mapping-max) required not defined"},
        {R"(image="bitmap/joystick/Joystick_25.png" rotate="yes")", "Invalid argument for attribute"},
    };
    for (const Case& c : cases) {
        mLog.Clear();
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mRoot->setSize(400, 300);
        NewBuilder();
        EXPECT_FALSE(Build(R"(<joystick title="stick" x="0" y="0" )" + c.attributes + ">" + MultipleParams(1, {"", ""}) + "</joystick>"));
        EXPECT_NE(BuildError().find(c.message), std::string::npos) << c.message << "\n" << BuildError();
    }
}

// ---- Range selector -----------------------------------------------------------------------------

class RangeSelectorTest : public PatchWidgetTest
{
protected:
    /** A selector of 400 x 60 whose keyboard child spans x 50 to 350 (cw 301). */
    vj::RangeSelector* BuildSelector(float start, float stop, const std::string& attributes = R"(selector-color="FFFF0000")")
    {
        mParams[1] = MakeParam("start", start);
        mParams[2] = MakeParam("stop", stop);
        mParams[3] = MakeParam("split", 0.5f);
        const bool built = Build(R"(<rangeselector title="zone" x="0" y="100" w="400" h="60" param-id-start="start" param-id-stop="stop" )" +
                                 attributes + R"(><smartcomponent title="zone_Child" x="50" y="0" w="301" h="60" bg-color="FFFFFFFF"/></rangeselector>)");
        EXPECT_TRUE(built) << BuildError();
        return Get<vj::RangeSelector>("zone");
    }
    static juce::MouseEvent At(juce::Component& c, int x) { return MouseEventOn(c, x, 30, juce::ModifierKeys::leftButtonModifier); }
};

TEST_F(RangeSelectorTest, DraggingAnEndMovesItsParameterAndPushingPastTheOtherMovesThatOne)
{
    vj::RangeSelector* zone = BuildSelector(0.2f, 0.8f);
    ASSERT_NE(zone, nullptr);
    EXPECT_FLOAT_EQ(zone->PositionOf(0.2f), 110.0f);
    EXPECT_FLOAT_EQ(zone->ValueAt(20), 0.0f) << "left of the child";
    EXPECT_FLOAT_EQ(zone->ValueAt(390), 1.0f) << "right of the child";

    // The start grabbed 5 px off, dragged to x 200: (200 - 50) / 300.
    zone->mouseDown(At(*zone, 115));
    EXPECT_TRUE(zone->IsPressed());
    zone->mouseDrag(At(*zone, 200));
    EXPECT_FLOAT_EQ(mParams[1].value, 0.5f);
    EXPECT_EQ(mParams[1].begins, 1) << "each write one gesture";
    // Pushed past the stop, the stop follows and the start keeps its last value.
    zone->mouseDrag(At(*zone, 320));
    EXPECT_FLOAT_EQ(mParams[2].value, 0.9f);
    EXPECT_FLOAT_EQ(mParams[1].value, 0.5f);
    zone->mouseUp(At(*zone, 320));
    // A press far from both ends grabs nothing; its drags write nothing.
    zone->mouseDown(At(*zone, 60));
    EXPECT_FALSE(zone->IsPressed());
    zone->mouseDrag(At(*zone, 90));
    EXPECT_FLOAT_EQ(mParams[1].value, 0.5f);
    // Within reach of both, the start is grabbed.
    Change(1, 0.5f, *zone);
    Change(2, 0.51f, *zone);
    zone->mouseDown(At(*zone, 202));
    EXPECT_EQ(zone->GetSelectedId(), 1u);
    // Events from the keyboard child count in the selector's coordinates.
    zone->mouseDown(At(*Get("zone_Child"), 150));
    EXPECT_EQ(zone->GetSelectedId(), 1u);
    EXPECT_TRUE(zone->IsPressed());

    // At twice the reference width the grab distance is 20 pixels.
    zone->InitAfterAllGUILoaded(mRoot.get());
    zone->setSize(800, 60);
    EXPECT_FLOAT_EQ(zone->GetGrabDistance(), 20.0f);
}

TEST_F(RangeSelectorTest, OutsideTheRangeIsDimmedAndEachEndMarked)
{
    vj::RangeSelector* zone = BuildSelector(0.25f, 0.75f);
    ASSERT_NE(zone, nullptr);
    const juce::Image image = PaintOn(*zone);
    // The white child dimmed to grey outside the range, untouched inside.
    EXPECT_TRUE(Near(image.getPixelAt(80, 40), juce::Colour(0xFFAAAAAAu), 3)) << image.getPixelAt(80, 40).toDisplayString(true);
    EXPECT_EQ(image.getPixelAt(200, 40), juce::Colour(0xFFFFFFFFu));
    EXPECT_TRUE(Near(image.getPixelAt(330, 40), juce::Colour(0xFFAAAAAAu), 3));
    // The red markers at x 125 and 275: a triangle on top and a line down the height.
    EXPECT_EQ(image.getPixelAt(125, 2), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(image.getPixelAt(275, 50), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(image.getPixelAt(135, 2), juce::Colour(0xFFFFFFFFu));
}

TEST_F(RangeSelectorTest, SplitParametersDriveTheEndsAndBadValuesAreRefused)
{
    vj::RangeSelector* zone = BuildSelector(0.2f, 0.8f, R"(split-param-start="split")");
    ASSERT_NE(zone, nullptr);
    mParams.TakeCalls();
    Change(3, 0.4f, *zone);
    EXPECT_EQ(mParams.TakeCalls(), (std::vector<std::string>{"begin 1", "set 1 0.40 silent", "end 1"}));
    Change(1, 0.3f, *zone);
    EXPECT_TRUE(mParams.TakeCalls().empty()) << "a change of the start itself only repaints";

    struct Case
    {
        float start, stop;
        std::string attributes;
        std::string message;
    };
    const std::vector<Case> cases{
        {0.8f, 0.2f, "", "Value param 2 is lower than value param 1"},
        {1.5f, 2.0f, "", "Param Value should be normalized 1.500000"},
    };
    for (const Case& c : cases) {
        mLog.Clear();
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mRoot->setSize(400, 300);
        NewBuilder();
        mParams[1].value = c.start;
        mParams[2].value = c.stop;
        EXPECT_FALSE(Build(R"(<rangeselector title="zone" x="0" y="0" w="400" h="60" param-id-start="start" param-id-stop="stop">
                               <smartcomponent title="zone_Child" x="0" y="0" w="400" h="60"/></rangeselector>)"));
        EXPECT_NE(BuildError().find(c.message), std::string::npos) << BuildError();
    }
    mRoot = std::make_unique<ui::SmartComponent>("Root");
    NewBuilder();
    mParams[1].value = 0.0f;
    mParams[2].value = 0.5f;
    EXPECT_FALSE(Build(R"(<rangeselector title="zone" x="0" y="0" w="400" h="60" param-id-start="start" param-id-stop="stop"/>)"));
    EXPECT_NE(BuildError().find("Midi Zone should have a keyboard child name zone_Child"), std::string::npos)
        << mLog.Text();
}

// ---- Eight-position keyboard --------------------------------------------------------------------

class EightKeysTest : public PatchWidgetTest
{
protected:
    vj::EightPositionsKeyboard* BuildKeys(const std::string& description)
    {
        const bool built = Build(description);
        EXPECT_TRUE(built) << BuildError();
        return Get<vj::EightPositionsKeyboard>("keys");
    }
    /** A copy of the generated key folders in the test's own folder; its path. */
    std::string CopyKeys()
    {
        const fs::path from = fs::path(kResourcesFolder) / "bitmap" / "eightkeys";
        const fs::path to = fs::path(mFiles.Path()) / "keys";
        fs::create_directories(to);
        fs::copy_file(from / "info.txt", to / "info.txt");
        for (int note = 60; note <= 71; ++note) {
            const std::string key = "key_" + std::to_string(note);
            fs::create_directories(to / key);
            for (const fs::directory_entry& file : fs::directory_iterator(from / key))
                fs::copy_file(file.path(), to / key / file.path().filename());
        }
        return to.string();
    }
};

TEST_F(EightKeysTest, AnOctaveLoadsTwelveKeysAndPlaysVelocityFromTheClickHeight)
{
    vj::EightPositionsKeyboard* keys = BuildKeys(KeyboardDescription(mParams));
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->GetKeys().size(), 12u);
    EXPECT_EQ(keys->GetNaturalWidth(), 169);
    EXPECT_FLOAT_EQ(keys->GetScaleRatio(), 336.0f / 169.0f);
    const vj::EightPositionsKeyboard::KeyInfos& c = keys->GetKeys().at(60);
    ASSERT_NE(c.lower, nullptr);
    EXPECT_EQ(keys->GetKeys().at(61).lower, nullptr) << "black keys have one part";
    EXPECT_EQ(c.upper->GetParamIdFromIdx(0), 100);
    EXPECT_EQ(keys->GetKeys().at(71).upper->GetParamIdFromIdx(0), 111);

    // A click on C's front part near its bottom: a loud note; the parameter holds velocity / 127.
    keys->onSmartComponentClicked(c.lower.get(), MouseEventOn(*c.lower, 10, 118));
    EXPECT_EQ(keys->GetCurrentKey(), 60);
    EXPECT_NEAR(mParams[100].value, 126.0f / 127.0f, 0.01f);
    EXPECT_TRUE(c.upper->GetToggleState());
    EXPECT_EQ(c.upper->GetPosition(), 1) << "down";
    keys->onSmartComponentMouseUp(c.lower.get(), MouseEventOn(*c.lower, 10, 118));
    EXPECT_EQ(mParams[100].value, 0.0f);
    EXPECT_EQ(keys->GetCurrentKey(), -1);
    // The black key's top edge gives velocity 1, its bottom 127; the upper part of a white key
    // stays below 127 t.
    const vj::EightPositionsKeyboard::KeyInfos& cSharp = keys->GetKeys().at(61);
    EXPECT_EQ(keys->GetVelocityFromPosition(*cSharp.upper, 0), 1);
    EXPECT_EQ(keys->GetVelocityFromPosition(*cSharp.upper, 70), 127);
    // Both parts' pictures are equally high: the upper part gives 0 to 63, the lower 64 to 127.
    EXPECT_EQ(keys->GetVelocityFromPosition(*c.upper, 120), 63);
    EXPECT_EQ(keys->GetVelocityFromPosition(*c.upper, 1), 0);
    EXPECT_EQ(keys->GetVelocityFromPosition(*c.lower, 0), 64);
}

TEST_F(EightKeysTest, APressedKeyMovesItsRightNeighboursPicture)
{
    vj::EightPositionsKeyboard* keys = BuildKeys(KeyboardDescription(mParams));
    ASSERT_NE(keys, nullptr);
    auto part = [&](int note) -> vj::EightPositionsKeyboardKey& { return *keys->GetKeys().at(note).upper; };
    // The host sets a key's parameter: both of its parts are told.
    auto Change = [&](std::uint32_t id, float value, vj::EightPositionsKeyboardKey& upper) {
        mParams[id].value = value;
        upper.UpdateViewFromModel(id);
        if (auto& lower = keys->GetKeys().at(upper.GetNote()).lower)
            lower->UpdateViewFromModel(id);
    };
    // E (white) down: F gets left-white-down and leans one pixel right.
    const int fX = part(65).getX();
    Change(104, 0.5f, part(64));
    EXPECT_TRUE(part(65).IsLeftWhiteDown());
    EXPECT_EQ(part(65).GetPosition(), 4);
    EXPECT_EQ(part(65).getX(), fX + 1);
    EXPECT_TRUE(keys->GetKeys().at(65).lower->IsLeftWhiteDown());
    // F sharp (black) down: G gets left-black-down.
    Change(106, 0.5f, part(66));
    EXPECT_TRUE(part(67).IsLeftBlackDown());
    EXPECT_EQ(part(67).GetPosition(), 2);
    // The last key propagates nothing.
    Change(111, 0.5f, part(71));
    EXPECT_EQ(part(71).GetPosition(), 1);

    const juce::Image image = PaintOn(*keys);
    SaveScreenshot(image, "eight_keys_pressed");
    const float ratio = keys->GetScaleRatio();
    const auto onScreen = [&](int x, int y) {
        return image.getPixelAt(static_cast<int>(static_cast<float>(x) * ratio), static_cast<int>(static_cast<float>(y) * ratio));
    };
    EXPECT_TRUE(Near(onScreen(52, 100), juce::Colour(0xFF8CC0F0u), 6)) << "E drawn down";
    EXPECT_TRUE(Near(onScreen(84, 100), juce::Colour(0xFFF2F2EEu), 6)) << "F drawn up";
}

TEST_F(EightKeysTest, BadlyNamedPicturesAreSkippedAndAKeyCountThatDoesNotMatchIsRefused)
{
    const std::string folder = CopyKeys();
    WriteTextFile(folder + "/key_62/upper_pos_x_x_3.png", "not a picture");
    WriteTextFile(folder + "/key_62/pos_9_x_0.png", "not a picture");
    fs::create_directories(folder + "/key_99");
    WriteTextFile(folder + "/key_99/whatever.png", "outside the range: not examined");
    vj::EightPositionsKeyboard* keys = BuildKeys(KeyboardDescription(mParams, folder));
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->GetKeys().size(), 12u);
    EXPECT_TRUE(mLog.Contains("EightPositionsKeyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND " +
                              folder + "/key_62/upper_pos_x_x_3.png"));
    EXPECT_TRUE(mLog.Contains("pos_9_x_0.png"));

    struct Case
    {
        int first, count;
        std::string message;
    };
    const std::vector<Case> cases{
        {61, 12, "Nb keys in xml (12) is different of nb resources files (11)"},
        {60, 0, "Nb keys in xml (0) must be at least 1"},
    };
    for (const Case& c : cases) {
        mLog.Clear();
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mRoot->setSize(400, 300);
        NewBuilder();
        EXPECT_FALSE(Build(KeyboardDescription(mParams, folder, c.first, c.count))) << c.message;
        EXPECT_NE(BuildError().find(c.message), std::string::npos) << BuildError();
    }
    // A name that fits neither picture form is an error of the folder.
    WriteTextFile(folder + "/key_63/picture.png", "x");
    mRoot = std::make_unique<ui::SmartComponent>("Root");
    NewBuilder();
    EXPECT_FALSE(Build(KeyboardDescription(mParams, folder)));
    EXPECT_NE(BuildError().find("bitmap name not well formed"), std::string::npos);
}
