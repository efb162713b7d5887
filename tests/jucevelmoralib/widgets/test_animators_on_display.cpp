// The multiple-step animator in a real window under Xvfb, on the running message loop and its
// timers: a panel drawn from its snapshot slides and grows through two eased steps and ends on
// its last rectangle. Skipped without a display.
#include "jucevelmoralib/widgets/DisplayTestSupport.h"
#include "jucevelmoralib/widgets/OnDisplaySteps.h"
#include "jucevelmoralib/src/DeclarativeUI/MultipleStepComponentAnimator.h"

namespace {

using namespace Velmora::JuceVelmoraLib;

class AnimatorsOnDisplay : public DisplayWidgetTest
{
};

TEST_F(AnimatorsOnDisplay, APanelPlaysItsStepsToTheEnd)
{
    mParams[3].name = "noanim";
    ASSERT_TRUE(Build(R"(<smartcomponent title="bg" x="0" y="0" w="400" h="300" bg-color="FF101018"/>
                         <smartcomponent title="panel" x="0" y="0" w="100" h="75" bg-color="FF3FA9F5">
                           <smartcomponent title="stripe" x="0" y="30" w="100" h="15" bg-color="FFF5A93F"/>
                         </smartcomponent>)",
                      {},
                      R"(<ms-component-animator title="ms" param="noanim"><smartcomponent title="panel">
                           <step time-ms="300" easing="OutCubic" initial-pos-x="0" initial-pos-y="0" initial-width="0.25"
                             initial-height="0.25" final-pos-x="0.5" final-pos-y="0" final-width="0.25" final-height="0.25"/>
                           <step time-ms="300" easing="InCubic" initial-pos-x="0.5" initial-pos-y="0" initial-width="0.25"
                             initial-height="0.25" final-pos-x="0.25" final-pos-y="0.5" final-width="0.5" final-height="0.5"/>
                         </smartcomponent></ms-component-animator>)"))
        << BuildError();
    Show();
    auto* animator = dynamic_cast<MultipleStepComponentAnimator*>(mBuilder->GetComponentListener("ms"));
    ASSERT_NE(animator, nullptr);
    PumpUntil([&] { return mRoot->isShowing(); });
    OnDisplay::Settle();
    CallSlot<void(int)>(*animator, "animate", 1);
    // On its way: the first frame that has left the start.
    PumpUntil([&] { return Get("panel")->getX() > 0; });
    const juce::Rectangle<int> midway = Get("panel")->getBounds();
    const bool drawnAsImage = Get("panel")->IsDrawnAsImage();
    Screenshot(*mRoot, "ms_animator_moving");
    PumpUntil([&] { return !animator->IsRunning(); });
    Screenshot(*mRoot, "ms_animator_end");
    EXPECT_GT(midway.getX(), 0) << "on its way";
    EXPECT_LT(midway.getY(), 150);
    EXPECT_TRUE(drawnAsImage) << "drawn from its snapshot while it moves";
    EXPECT_FALSE(animator->IsRunning());
    EXPECT_EQ(Get("panel")->getBounds(), juce::Rectangle<int>(100, 150, 200, 150));
    EXPECT_FALSE(Get("panel")->IsDrawnAsImage());
    EXPECT_EQ(Get("stripe")->getWidth(), 200) << "its children follow its size";
}

} // namespace
