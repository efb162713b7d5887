// Pages of an editor in a real window under Xvfb: tabs clicked through the X server switch the
// pages, a page chosen by a discrete parameter (linked to a second one) follows an outside
// change of it, and an animated layout reaches its end state on the running message loop.
// Skipped without a display.
#include "jucevelmoralib/widgets/DisplayTestSupport.h"
#include "jucevelmoralib/widgets/OnDisplaySteps.h"
#include "jucevelmoralib/src/DeclarativeUI/AnimatedLayout.h"
#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/widgets/Button.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using namespace OnDisplay;

// The same colours as the two page backgrounds in the markup below, so a single pixel tells which
// page is showing. Change them together.
const juce::Colour kSoundColour(0xFF2A4A6Au), kModulationColour(0xFF6A2A4Au);

/** The editor's pages: two tabs in a header and a page under it for each. */
const char* kPages = R"(
  <label title="Header" x="0" y="0" w="400" h="44" bg-color="FF2A2E35">
    <button title="Sound Tab" x="10" y="8" w="90" h="28" text="Sound" bg-color="FF3A3F47"
            bg-active-color="FF3FA9F5" text-color="FFE6E6E6"/>
    <button title="Modulation Tab" x="110" y="8" w="90" h="28" text="Modulation" bg-color="FF3A3F47"
            bg-active-color="FF3FA9F5" text-color="FFE6E6E6"/>
  </label>
  <smartcomponent title="Sound Page" x="0" y="44" w="400" h="256" bg-color="FF2A4A6A"/>
  <smartcomponent title="Modulation Page" x="0" y="44" w="400" h="256" bg-color="FF6A2A4A"/>)";
// Pairs each tab with the page it shows. The tests place this text inside a tabbed_group and
// differ in how the default page is chosen.
const char* kPageControllers = R"(<controller control="Sound Tab" component="Sound Page"/>
                                  <controller control="Modulation Tab" component="Modulation Page"/>)";

/** Controllers that, as the editor's parameter bridge does, tell every binding of a parameter
    when it changes, not only the one that wrote it. */
class BridgeBuilder : public FakeBuilder
{
public:
    using FakeBuilder::FakeBuilder;
    // Wraps the fake controller in one that notifies through this builder. The fake is created
    // with a null owner, and the real owner is kept in mOwners instead, where Changed finds it.
    // The owner must not be null, as Changed calls it without a check.
    IParameterController* CreateParameterController(std::uint32_t id, ui::SmartComponent* component,
                                                    ui::IViewControlled* owner) override
    {
        mOwners.emplace(id, owner);
        return new Controller(FakeBuilder::CreateParameterController(id, component, nullptr), *this);
    }
    /** A change of parameter `id` from outside (the host). */
    void Changed(std::uint32_t id)
    {
        // Calls the bindings of this parameter in the order in which they were made; an id with no
        // binding does nothing. A binding may write another parameter while it is being told,
        // which leads to a nested call for that id. Entries are never taken out, so a binding has
        // to outlive the last call for its parameter.
        const auto range = mOwners.equal_range(id);
        for (auto it = range.first; it != range.second; ++it)
            it->second->UpdateViewFromModel(id);
    }

private:
    // Hands everything to the fake it wraps, except that SetValue adds the notification of all
    // bindings.
    class Controller : public IParameterController
    {
    public:
        Controller(IParameterController* fake, BridgeBuilder& bridge)
            : IParameterController(fake->GetParamId()), mFake(fake), mBridge(bridge)
        {
        }
        float GetValue() override { return mFake->GetValue(); }
        bool IsDiscrete() override { return mFake->IsDiscrete(); }
        int GetNbItems() override { return mFake->GetNbItems(); }
        float GetDefaultValue() override { return mFake->GetDefaultValue(); }
        std::string GetName() override { return mFake->GetName(); }
        std::string GetValueText() override { return mFake->GetValueText(); }
        void BeginEdit() override { mFake->BeginEdit(); }
        void EndEdit() override { mFake->EndEdit(); }
        void SetDataValue(const void* data, std::size_t size, bool notify) override
        {
            mFake->SetDataValue(data, size, notify);
        }
        void SetValue(float value, bool notify) override
        {
            // The value is stored before anyone is told, so a binding that reads the parameter
            // back gets the new value. The fake is always written silently, because the
            // notification is made here, and it reaches the writer as well. A silent write stops
            // after this line.
            mFake->SetValue(value, false);
            if (notify)
                mBridge.Changed(mParamId);
        }

    private:
        // The wrapper owns the fake and destroys it with itself. The builder is only referenced,
        // so it has to live as long as its controllers are used.
        std::unique_ptr<IParameterController> mFake;
        BridgeBuilder& mBridge;
    };
    // A multimap, because one parameter can have several bindings: in the test with the linked
    // parameters, both the tabbed group and the link use "Editor Page".
    std::multimap<std::uint32_t, ui::IViewControlled*> mOwners;
};

using PagesOnDisplay = DisplayWidgetTest;

TEST_F(PagesOnDisplay, ClickedTabsSwitchThePages)
{
    ASSERT_TRUE(Build(kPages, {},
                      std::string(R"(<tabbed_group title="Pages"><default idx="0"/>)") + kPageControllers +
                          "</tabbed_group>"))
        << BuildError();
    Show();
    PumpUntil([&] { return mRoot->isShowing(); });
    Settle();
    // Paints the root anew at each call, so it can be polled. Both pages cover y 44 to 300 over
    // the full width, so the pixel at 200, 200 belongs to whichever one is visible.
    const auto pageColour = [&] { return Paint(*mRoot).getPixelAt(200, 200); };
    EXPECT_TRUE(Near(pageColour(), kSoundColour));
    Screenshot(*mRoot, "pages_sound");
    // 45, 14 is the middle of a tab of 90 x 28. The click travels through the X server, which is
    // why the colour is waited for and not read at once.
    Click(At(*Get("Modulation Tab"), 45, 14));
    EXPECT_TRUE(PumpUntil([&] { return Near(pageColour(), kModulationColour); })) << "the Modulation tab shows its page";
    Screenshot(*mRoot, "pages_modulation");
    Click(At(*Get("Sound Tab"), 45, 14));
    EXPECT_TRUE(PumpUntil([&] { return Near(pageColour(), kSoundColour); })) << "and the Sound tab its own";
    // Besides the page, the buttons' own state must have followed: the tab clicked last is on and
    // the other one off.
    EXPECT_TRUE(Get<Button>("Sound Tab")->GetToggleState());
    EXPECT_FALSE(Get<Button>("Modulation Tab")->GetToggleState());
}

TEST_F(PagesOnDisplay, APageChosenByAParameterFollowsTheHost)
{
    mParams[1] = FakeParam{"Editor Page", 0.0f, 0.0f, {"Sound", "Modulation"}, {}, -1, {}};
    mParams[2] = FakeParam{"Page Remote", 0.0f, 0.0f, {"Sound", "Modulation"}, {}, -1, {}};
    // The bridging builder must be in place before Build, since the controllers are created during
    // it. The plain pointer is taken before the move and stays valid as long as mBuilder keeps
    // this builder.
    auto bridge = std::make_unique<BridgeBuilder>(mRoot.get(), mParams);
    BridgeBuilder* host = bridge.get();
    mBuilder = std::move(bridge);
    // Here the default names a parameter instead of an index, so the page follows the value of
    // "Editor Page": 0 is Sound and 1 is Modulation. The view_linked element ties that parameter
    // to "Page Remote".
    ASSERT_TRUE(Build(kPages, {},
                      std::string(R"(<tabbed_group title="Pages"><default param="Editor Page"/>)") + kPageControllers +
                          R"(</tabbed_group>
                             <view_linked title="Page Link"><multiple_params param="Page Remote"/>
                               <multiple_params param="Editor Page"/></view_linked>)"))
        << BuildError();
    Show();
    // The link is a listener without a component of its own, so it is looked up among the
    // listeners.
    ASSERT_NE(mBuilder->GetComponentListener("Page Link"), nullptr);
    PumpUntil([&] { return mRoot->isShowing(); });
    Settle();
    const auto pageColour = [&] { return Paint(*mRoot).getPixelAt(200, 200); };
    EXPECT_TRUE(Near(pageColour(), kSoundColour));
    // The host moves the remote parameter; the link moves the page parameter with it.
    mParams[2].value = 1.0f;
    // Changing the value in the map tells nobody, so the bindings are told here. The link hears of
    // parameter 2 and writes parameter 1, whose bindings are told in turn, and the tabbed group
    // among them switches the page.
    host->Changed(2);
    EXPECT_TRUE(PumpUntil([&] { return Near(pageColour(), kModulationColour); })) << "the page follows the host's change";
    Screenshot(*mRoot, "pages_by_parameter");
    Click(At(*Get("Sound Tab"), 45, 14));
    EXPECT_TRUE(PumpUntil([&] { return Near(pageColour(), kSoundColour); }));
    // The same chain the other way round: the click writes 0 to parameter 1, and the link, also
    // bound to it, passes the 0 on to parameter 2.
    EXPECT_EQ(mParams[1].value, 0.0f) << "the click wrote the page parameter back";
    EXPECT_EQ(mParams[2].value, 0.0f) << "the link carries the click to the remote parameter";
}

TEST_F(PagesOnDisplay, AnAnimatedLayoutReachesItsEndState)
{
    // The children are 40, 60 and 100 high and all start at y 0, so it is the layout that stacks
    // them: a at 0, b at 40 and c at 100. The timing on c spreads its move over 300 ms in 10
    // steps, long enough to be caught halfway.
    ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF101018"/>
                         <smartcomponent title="box" x="20" y="20" w="120" h="260" bg-color="FF303840">
                           <smartcomponent title="a" x="0" y="0" w="120" h="40" bg-color="FF3FA9F5"/>
                           <smartcomponent title="b" x="0" y="0" w="120" h="60" bg-color="FFF5A93F"/>
                           <smartcomponent title="c" x="0" y="0" w="120" h="100" bg-color="FF3FF5A9"/>
                         </smartcomponent>)",
                      {},
                      R"(<animated-layout title="col" component="box"><smartcomponent title="a"/>
                           <smartcomponent title="b"/><smartcomponent title="c" time-ms="300" nb-step="10"/>
                         </animated-layout>)"))
        << BuildError();
    Show();
    auto* layout = dynamic_cast<AnimatedLayout*>(mBuilder->GetComponentListener("col"));
    ASSERT_NE(layout, nullptr);
    PumpUntil([&] { return mRoot->isShowing(); });
    Settle();
    // Hiding b is the only trigger. The layout has to notice it and close the gap of 60 pixels by
    // moving c from 100 to 40.
    Get("b")->setVisible(false);
    // Still on its way: the first frame that has left the start.
    PumpUntil([&] { return Get("c")->getY() < 100; });
    // Read before the screenshot and kept, because the animation may go on while the picture is
    // taken. A value strictly between 40 and 100 proves that c slides and does not jump.
    const int midway = Get("c")->getY();
    Screenshot(*mRoot, "animated_layout_sliding");
    PumpUntil([&] { return !layout->IsAnimating(); });
    Screenshot(*mRoot, "animated_layout_end");
    EXPECT_GT(midway, 40) << "still on its way";
    EXPECT_LT(midway, 100);
    EXPECT_FALSE(layout->IsAnimating());
    EXPECT_EQ(Get("c")->getY(), 40);
    // The box shrinks to what is still visible in it: 40 for a and 100 for c.
    EXPECT_EQ(Get("box")->getHeight(), 140);
}

} // namespace
