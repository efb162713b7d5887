// Patch cables, effect pedals, module slots, the joystick, the range selector and the image
// keyboard in a real window under Xvfb, used through XTest as a person uses them. Skipped without
// a display. Each test leaves what it showed among the screenshots.

#include <boost/filesystem.hpp>

#include "jucevelmoralib/widgets/DisplayInputTest.h"
#include "jucevelmoralib/widgets/PatchWidgetsTestSupport.h"

using namespace OnDisplay;
using vj::CableManager;

class CablesOnDisplay : public DisplayInputTest
{
};

TEST_F(CablesOnDisplay, ACableDraggedBetweenJacksConnectsThemAndHangsStill)
{
    Show(CableDescription(mParams));
    CableManager* patch = Get<CableManager>("patch");
    ASSERT_NE(patch, nullptr);
    ui::SmartComponent& out2 = *Get("patch Out 2");
    ui::SmartComponent& in1 = *Get("patch In 1");

    // From the Osc2 output onto the first input: the input's parameter takes Osc2.
    Drag(At(out2, 12, 12), At(in1, 12, 12));
    EXPECT_FLOAT_EQ(mParams[1].value, 2.0f / 3.0f);
    EXPECT_EQ(patch->GetDragMode(), CableManager::kIdle);
    Move(At(*mRoot, 200, 290)); // the pointer out of the cable's way
    vj::CableStyleHolder& cable = *patch->GetCable(0);
    EXPECT_TRUE(cable.GetComponent().isVisible());

    // The cable falls and swings, then settles within a few seconds: the middle of the chain
    // sampled every 300 ms until it hangs low and has stopped.
    double sag = cable.GetChain()[20].y;
    double later = sag;
    PumpUntil([&] {
        sag = later;
        Pump(300);
        later = cable.GetChain()[20].y;
        return later > 92.0 + 10.0 && std::abs(later - sag) < 0.5;
    });
    EXPECT_GT(later, 92.0 + 10.0) << "hangs below the straight line between (32, 52) and (352, 132)";
    EXPECT_NEAR(later, sag, 1.5) << "settled";

    // Drawn where the chain hangs, in the output's green.
    const juce::Image shown = Screenshot(*mRoot, "cable_connected_on_display");
    const juce::Point<int> middle = cable.GetComponent().GetRoundedPoints()[20];
    const juce::Colour pixel = shown.getPixelAt(middle.x, middle.y);
    EXPECT_GT(pixel.getGreen(), pixel.getRed() + 40) << pixel.toDisplayString(true);

    // Moving the plug to the second input, then hiding the output, unplugs it.
    Drag(At(in1, 12, 12), At(*Get("patch In 2"), 12, 12));
    EXPECT_EQ(mParams[1].value, 0.0f);
    EXPECT_FLOAT_EQ(mParams[2].value, 2.0f / 3.0f);
    Settle();
    Screenshot(*mRoot, "cable_moved_on_display");
    out2.setVisible(false);
    EXPECT_EQ(mParams[2].value, 0.0f);
}

class PedalsOnDisplay : public DisplayInputTest
{
};

TEST_F(PedalsOnDisplay, APedalSwitchedOnShowsItsPanelAndItsCable)
{
    mParams[1] = MakeParam("routing", 0.0f, {"direct", "routed"});
    mParams[2] = MakeParam("pedal", 0.0f, {"off", "wah"});
    mParams[3] = MakeParam("slot", 0.0f, {"empty", "chorus"});
    Show(R"(<buttoncontrolled title="wah switch" x="10" y="250" w="60" h="30" param="2" bg-color="FF808080"/>
            <effect-pedals title="fx" x="0" y="0" w="400" h="200" nb-slots="2" slot-width="100">)" +
         MultipleParams(1, {"", "", ""}) +
         R"(<smartcomponent title="Pedal off" x="0" y="40" w="60" h="100" bg-color="FF404040"/>
            <smartcomponent title="Pedal wah" x="0" y="40" w="60" h="100" bg-color="FF20C040"/>
            <smartcomponent title="Effect empty" x="100" y="40" w="80" h="100" bg-color="FF202020"/>
            <smartcomponent title="Effect chorus" x="100" y="40" w="80" h="100" bg-color="FF4060FF"/></effect-pedals>)");
    auto* fx = Get<vj::EffectPedals>("fx");
    ASSERT_NE(fx, nullptr);
    EXPECT_FALSE(Get("Pedal wah")->isVisible());

    Click(At(*Get("wah switch"), 30, 15));
    EXPECT_EQ(mParams[2].value, 1.0f);
    fx->UpdateViewFromModel(2); // as the editor's bridge tells every bound widget
    PumpUntil([&] { return Get("Pedal wah")->isVisible(); });
    EXPECT_TRUE(Get("Pedal wah")->isVisible());
    EXPECT_FALSE(Get("Pedal off")->isVisible());
    EXPECT_EQ(fx->GetChain(), std::vector<int>{0});
    EXPECT_TRUE(fx->GetOutCable(0, false)->isVisible());
    const juce::Image on = Screenshot(*mRoot, "pedal_on_on_display");
    EXPECT_TRUE(Near(on.getPixelAt(30, 90), juce::Colour(0xFF20C040u), 4));

    Click(At(*Get("wah switch"), 30, 15));
    EXPECT_EQ(mParams[2].value, 0.0f);
    fx->UpdateViewFromModel(2);
    PumpUntil([&] { return fx->GetNoStompCable(false)->isVisible(); });
    EXPECT_TRUE(fx->GetNoStompCable(false)->isVisible());
    EXPECT_TRUE(Near(Screenshot(*mRoot, "pedal_off_on_display").getPixelAt(30, 90), juce::Colour(0xFF404040u), 4));
}

class StickAndRangeOnDisplay : public DisplayInputTest
{
};

TEST_F(StickAndRangeOnDisplay, TheJoystickAndTheRangeSelectorMoveTheirParametersUnderTheMouse)
{
    mParams[1] = MakeParam("x", 0.5f);
    mParams[2] = MakeParam("y", 0.5f);
    mParams[3] = MakeParam("start", 0.2f);
    mParams[4] = MakeParam("stop", 0.8f);
    Show(R"(<joystick title="stick" x="20" y="20" image="bitmap/joystick/Joystick_25.png">)" + MultipleParams(1, {"", ""}) +
         R"(</joystick>
            <rangeselector title="zone" x="0" y="200" w="400" h="60" param-id-start="start" param-id-stop="stop" selector-color="FFFF2020">
              <smartcomponent title="zone_Child" x="50" y="0" w="301" h="60" bg-color="FFF0F0F0"/></rangeselector>)");
    auto* stick = Get<vj::Joystick>("stick");
    ASSERT_NE(stick, nullptr);

    // 100 pixels right and 50 up: +0.4 horizontally, +0.2 (and the press's 1/250) vertically.
    Drag(At(*stick, 30, 30), At(*stick, 130, -20));
    EXPECT_NEAR(mParams[1].value, 0.9f, 0.005f);
    EXPECT_NEAR(mParams[2].value, 0.5f + 51.0f / 250.0f, 0.005f);
    EXPECT_EQ(mParams[1].begins, 1);
    EXPECT_EQ(mParams[1].ends, 1);
    EXPECT_EQ(stick->GetCurrentFrame(), 10) << "column 4, row 1";
    const juce::Image moved = Screenshot(*mRoot, "joystick_dragged_on_display");
    EXPECT_TRUE(Near(moved.getPixelAt(20 + 54, 20 + 18), juce::Colour(0xFFFFA020u), 8));

    // The stop end (x 290) dragged on the keyboard child to x 200: (200 - 50) / 300.
    auto* zone = Get<vj::RangeSelector>("zone");
    ASSERT_NE(zone, nullptr);
    Drag(At(*zone, 290, 30), At(*zone, 200, 30));
    EXPECT_FLOAT_EQ(mParams[4].value, 0.5f);
    EXPECT_FLOAT_EQ(mParams[3].value, 0.2f);
    Settle();
    const juce::Image ranged = Screenshot(*mRoot, "range_selector_dragged_on_display");
    EXPECT_EQ(ranged.getPixelAt(200, 250), juce::Colour(0xFFFF2020u)) << "the stop marker moved";
    EXPECT_LT(ranged.getPixelAt(260, 230).getBrightness(), 0.8f) << "dimmed beyond the new stop";
}

class ModulesAndKeysOnDisplay : public DisplayInputTest
{
};

TEST_F(ModulesAndKeysOnDisplay, ASingleModuleAndAKeyFolderWithABadFileLoadAndPlay)
{
    // The generated octave with one badly named picture added.
    TempFolder keys;
    namespace fs = boost::filesystem;
    const fs::path from = fs::path(kResourcesFolder) / "bitmap" / "eightkeys";
    fs::copy_file(from / "info.txt", fs::path(keys.Path()) / "info.txt");
    for (int note = 60; note <= 71; ++note) {
        const fs::path key = fs::path(keys.Path()) / ("key_" + std::to_string(note));
        fs::create_directories(key);
        for (const fs::directory_entry& file : fs::directory_iterator(from / key.filename()))
            fs::copy_file(file.path(), key / file.path().filename());
    }
    WriteTextFile(keys.Path() + "/key_64/upper_pos_two_x_0.png", "not a picture");

    mParams[1] = MakeParam("left", 0.0f, {"solo", "empty"});
    mParams[2] = MakeParam("right", 1.0f, {"solo", "empty"});
    Show(R"(<modulemanager title="mm" x="0" y="250" w="400" h="50" empty-index="1">)" + MultipleParams(1, {"", ""}) +
         R"(<smartcomponent title="solo" x="0" y="0" w="200" h="50" bg-color="FFC08020"/></modulemanager>)" +
         KeyboardDescription(mParams, keys.Path()));
    auto* keyboard = Get<vj::EightPositionsKeyboard>("keys");
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->GetKeys().size(), 12u);
    EXPECT_TRUE(mLog.Contains("upper_pos_two_x_0.png"));
    auto* modules = Get<vj::ModuleManager>("mm");
    ASSERT_NE(modules, nullptr);
    EXPECT_TRUE(Get("solo")->isVisible());

    // The module moves to the right position; the left one is emptied.
    Change(2, 0.0f, *modules);
    PumpUntil([&] { return Get("solo")->getX() == 200; });
    EXPECT_EQ(mParams[1].value, 1.0f);
    EXPECT_EQ(Get("solo")->getX(), 200);

    // A press on E's front part plays it loudly; the picture shows it down until the release.
    const float ratio = keyboard->GetScaleRatio();
    const juce::Point<int> e(static_cast<int>(60.0f * ratio), static_cast<int>(110.0f * ratio));
    Move(At(*keyboard, e.x, e.y));
    Press();
    EXPECT_GT(mParams[104].value, 100.0f / 127.0f);
    const juce::Image down = Screenshot(*mRoot, "eight_keys_down_on_display");
    EXPECT_TRUE(Near(down.getPixelAt(e.x, e.y), juce::Colour(0xFF8CC0F0u), 8)) << down.getPixelAt(e.x, e.y).toDisplayString(true);
    Release();
    EXPECT_EQ(mParams[104].value, 0.0f);
    EXPECT_TRUE(Near(Screenshot(*mRoot, "eight_keys_up_on_display").getPixelAt(e.x, e.y), juce::Colour(0xFFF2F2EEu), 8));
}
