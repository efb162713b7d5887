// The actions section's animators built from descriptions and run under a test clock: the
// component animator sliding a row into place and a panel between two spots (and back, turning
// round mid-way), with a tab group's hidden page kept on screen until the slide ends; the
// multiple-step animator playing eased steps forward and back, turning round, switched off by its
// parameter.
#include <gmock/gmock.h>

#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/DeclarativeUI/ComponentAnimator.h"
#include "jucevelmoralib/src/DeclarativeUI/MultipleStepComponentAnimator.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using ::testing::HasSubstr;

// Time here is a plain counter, mNow, in nanoseconds. It moves only through Advance, and the tests
// call timerCallback themselves, so every position below follows from exact numbers and not from
// how fast the machine runs.
class AnimatorTest : public WidgetTest
{
protected:
    /** The animator `title`, ticked by the test's clock. */
    template <class T>
    T* Animator(const std::string& title)
    {
        // The cast also gives null when the listener is of another type than T, so callers assert
        // on the result before they use it.
        auto* animator = dynamic_cast<T*>(mBuilder->GetComponentListener(title));
        // The lambda captures the fixture and reads mNow at each call, so a later Advance is seen
        // without setting the clock again.
        if (animator != nullptr)
            animator->SetClock([this] { return mNow; });
        return animator;
    }
    // The cast comes before the product to keep it in 64 bits: 250 ms become 250'000'000 ns, while
    // a plain 32-bit int would overflow from 2148 ms on.
    void Advance(int ms) { mNow += static_cast<std::int64_t>(ms) * 1'000'000; }
    std::int64_t mNow = 1'000'000'000;
};

// Pages b and c share the row with a. Once c is the active page, b takes no width: a fills 0 to
// 100 and c, 50 wide, has to slide from x = 150 to x = 100.
TEST_F(AnimatorTest, TheRowSlidesIntoPlaceAndTheHiddenPageGoesAtTheEnd)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="box" x="0" y="0" w="200" h="40">
                           <smartcomponent title="a" x="0" y="0" w="100" h="40"/>
                           <smartcomponent title="b" x="100" y="0" w="100" h="40"/>
                           <smartcomponent title="c" x="150" y="0" w="50" h="40"/>
                         </smartcomponent>
                         <button title="tb" x="0" y="100" w="40" h="20"/><button title="tc" x="40" y="100" w="40" h="20"/>)",
                      {},
                      R"(<tabbed_group title="pages"><controller control="tb" component="b"/>
                           <controller control="tc" component="c"/></tabbed_group>
                         <component-animator title="anim" component="box" horizontal="1" tabbed-group="pages">
                           <smartcomponent title="a"/><smartcomponent title="b"/>
                           <smartcomponent title="c"/></component-animator>)"))
        << BuildError();
    auto* animator = Animator<ComponentAnimator>("anim");
    ASSERT_NE(animator, nullptr);
    // The description gives no time, so this is the default duration.
    EXPECT_EQ(animator->GetDuration(), 500);
    EXPECT_EQ(Get("c")->getX(), 150) << "nothing is placed before \"animate\"";
    // c is left out on purpose: the page switch below is what is expected to show it.
    for (const char* name : {"box", "a", "b", "tb", "tc"})
        Get(name)->setVisible(true);
    // Pages count from 0 in the order of the controllers, so page 1 is c, and b is the page that
    // goes.
    CallSlot<void()>(*dynamic_cast<ui::Slots*>(mBuilder->GetComponentListener("pages")), "SetActivePage_1");
    EXPECT_TRUE(Get("b")->isVisible()) << "the page being hidden stays on screen";
    EXPECT_TRUE(Get("c")->isVisible());

    CallSlot<void()>(*animator, "animate");
    ASSERT_TRUE(animator->IsAnimating());
    EXPECT_TRUE(animator->isTimerRunning());
    // The running width shows which items are laid out: 100 after a, then 150 after c with its 50.
    // b adds nothing.
    EXPECT_THAT(mLog.Text(), HasSubstr("update width of layout 100 by adding component a"));
    EXPECT_THAT(mLog.Text(), HasSubstr("update width of layout 150 by adding component c"));
    // A tick before the clock moves makes this the start of the slide, whether time counts from
    // the slot or from the first tick.
    animator->timerCallback();
    Advance(250);
    animator->timerCallback();
    // 250 of 500 ms is half of the 50 pixels from 150 to 100, so c stands at 125.
    EXPECT_EQ(Get("c")->getX(), 125) << "half way after half the time";
    EXPECT_EQ(Get("b")->getX(), 100) << "the hidden page's place is where the next item starts";
    EXPECT_TRUE(Get("b")->isVisible());
    // The total is now 600 of 500 ms. Without a limit at the end, c would overshoot to 150 - 50 *
    // 1.2 = 90.
    Advance(350); // a late tick still ends exactly on the target
    animator->timerCallback();
    EXPECT_EQ(Get("a")->getX(), 0);
    EXPECT_EQ(Get("b")->getX(), 100);
    EXPECT_EQ(Get("c")->getX(), 100);
    EXPECT_FALSE(animator->IsAnimating());
    EXPECT_FALSE(animator->isTimerRunning());
    EXPECT_FALSE(Get("b")->isVisible()) << "and goes when the slide has ended";

    CallSlot<void()>(*animator, "animate");
    EXPECT_FALSE(animator->IsAnimating()) << "everything is in place: nothing moves";
}

// The open spot is 0.5 of the stage's height of 150, so y = 75. The slot takes no direction: each
// call sends the panel to the other spot, and a call during a slide reverses it.
TEST_F(AnimatorTest, APanelGoesBetweenItsSpotsAndTurnsBackMidWay)
{
    // The panel's spots are fractions of the stage, which the animator keeps at the panel's height.
    ASSERT_TRUE(Build(R"(<smartcomponent title="stage" x="0" y="0" w="400" h="150">
                           <smartcomponent title="panel" x="0" y="0" w="400" h="150"/></smartcomponent>)",
                      {},
                      R"(<component-animator title="drawer" component="stage">
                           <smartcomponent title="panel" time-ms="300" nb-step="10" initial-pos-x="0"
                             initial-pos-y="0" final-pos-x="0" final-pos-y="0.5"/></component-animator>)"))
        << BuildError();
    auto* animator = Animator<ComponentAnimator>("drawer");
    ASSERT_NE(animator, nullptr);
    ui::SmartComponent* panel = Get("panel");
    Get("stage")->setVisible(true);
    panel->setVisible(true);
    CallSlot<void()>(*animator, "animate");
    animator->timerCallback();
    Advance(150);
    animator->timerCallback();
    // Half of 75 is 37.5, which is cut to the whole pixel 37.
    EXPECT_EQ(panel->getY(), 37);
    // 150 + 151 = 301 ms, just past the 300 ms asked for.
    Advance(151);
    animator->timerCallback();
    EXPECT_EQ(panel->getY(), 75) << "opened in the time asked";
    EXPECT_FALSE(animator->IsAnimating());

    CallSlot<void()>(*animator, "animate");
    animator->timerCallback();
    Advance(100);
    animator->timerCallback();
    // A third of the 300 ms has run, so the panel has gone a third of the way from 75 to 0: 75 -
    // 25 = 50.
    EXPECT_EQ(panel->getY(), 50) << "closing";
    CallSlot<void()>(*animator, "animate");
    animator->timerCallback();
    EXPECT_EQ(panel->getY(), 50) << "turned back from where it was";
    // The way back covers only the 25 pixels already travelled and takes the 100 ms already run,
    // not the full 300 ms; 101 is just past that.
    Advance(101);
    animator->timerCallback();
    EXPECT_EQ(panel->getY(), 75) << "taking as long as it had run";
    EXPECT_FALSE(animator->IsAnimating());
}

// The smartcomponent child is valid, so the refusal comes from foo alone, and the whole build
// fails instead of skipping the node.
TEST_F(AnimatorTest, AForeignChildIsRefused)
{
    EXPECT_FALSE(Build(R"(<smartcomponent title="a" x="0" y="0" w="10" h="10"/>)", {},
                       R"(<component-animator title="x"><smartcomponent title="a"/><foo/></component-animator>)"));
    EXPECT_THAT(BuildError(), HasSubstr("Unknown node foo"));
}

/** A box of 100 x 75 in the root of 400 x 300: step A slides it right to x = 200 in 400 ms,
    step B down to y = 150 in 200 ms. */
class MultipleStepTest : public AnimatorTest
{
protected:
    // Returns null when the build fails, so each test asserts on the result and prints BuildError.
    MultipleStepComponentAnimator* Make()
    {
        // The name is set before Build, so that param="noanim" has a parameter to match.
        mParams[3].name = "noanim";
        // Positions and sizes are fractions of the root: x 0.5 * 400 = 200, y 0.5 * 300 = 150,
        // width 0.25 * 400 = 100 and height 0.25 * 300 = 75. The middle step has no time-ms and
        // must not take part in the run.
        if (!Build(R"(<smartcomponent title="box" x="0" y="0" w="100" h="75"/>)", {},
                   R"(<ms-component-animator title="ms" param="noanim"><smartcomponent title="box">
                        <step time-ms="400" initial-pos-x="0" initial-pos-y="0" initial-width="0.25"
                          initial-height="0.25" final-pos-x="0.5" final-pos-y="0" final-width="0.25" final-height="0.25"/>
                        <step easing="InQuad" initial-pos-x="0.5" final-pos-x="0.5"/>
                        <step time-ms="200" easing="InQuad" initial-pos-x="0.5" initial-pos-y="0" initial-width="0.25"
                          initial-height="0.25" final-pos-x="0.5" final-pos-y="0.5" final-width="0.25" final-height="0.25"/>
                      </smartcomponent></ms-component-animator>)"))
            return nullptr;
        auto* animator = Animator<MultipleStepComponentAnimator>("ms");
        if (animator != nullptr)
            mSignals.Listen(animator, "mscompanim_isrunning");
        return animator;
    }
    juce::Rectangle<int> Box() { return Get("box")->getBounds(); }
    SignalRecorder mSignals;
};

// The slot's argument gives the direction: 1 plays the steps in order, 0 plays them from the last
// to the first with start and end exchanged.
TEST_F(MultipleStepTest, StepsPlayForwardThenBackward)
{
    MultipleStepComponentAnimator* animator = Make();
    ASSERT_NE(animator, nullptr) << BuildError();
    CallSlot<void(int)>(*animator, "animate", 1);
    EXPECT_TRUE(animator->isTimerRunning());
    EXPECT_EQ(animator->getTimerInterval(), MultipleStepComponentAnimator::kTickMs);
    EXPECT_EQ(Box(), juce::Rectangle<int>(0, 0, 100, 75));
    EXPECT_TRUE(Get("box")->IsDrawnAsImage()) << "frozen as a snapshot while it moves";
    Advance(200);
    animator->timerCallback();
    EXPECT_EQ(Box().getX(), 100) << "linear: half way after half the time";
    Advance(201);
    animator->timerCallback();
    EXPECT_EQ(Box(), juce::Rectangle<int>(200, 0, 100, 75)) << "the first step ends on its end rectangle";
    // This tick starts the second step with the clock unmoved. The 1 ms by which the first step
    // ran over is not carried on: 101 of 200 ms squared would give 150 * 0.255 = 38, not the 37
    // expected below.
    animator->timerCallback();
    Advance(100);
    animator->timerCallback();
    // InQuad squares the elapsed part: 0.5 * 0.5 = 0.25, and 0.25 * 150 = 37.5, cut to 37.
    EXPECT_EQ(Box().getY(), 37) << "InQuad: a quarter of the way after half the time";
    Advance(101);
    animator->timerCallback();
    EXPECT_EQ(Box(), juce::Rectangle<int>(200, 150, 100, 75)) << "the step without time-ms is dropped";
    EXPECT_FALSE(animator->IsRunning());
    EXPECT_FALSE(animator->isTimerRunning());
    EXPECT_FALSE(Get("box")->IsDrawnAsImage());
    EXPECT_EQ(mSignals.calls.back(), "mscompanim_isrunning 0");
    // The stop is signalled once for the whole run, not at the end of each step.
    EXPECT_EQ(std::count(mSignals.calls.begin(), mSignals.calls.end(), "mscompanim_isrunning 0"), 1);

    // No tick comes before the clock moves here, so the step's time counts from the slot call
    // itself.
    CallSlot<void(int)>(*animator, "animate", 0);
    Advance(201);
    animator->timerCallback();
    EXPECT_EQ(Box(), juce::Rectangle<int>(200, 0, 100, 75)) << "backward: the last step first";
    animator->timerCallback();
    Advance(401);
    animator->timerCallback();
    EXPECT_EQ(Box(), juce::Rectangle<int>(0, 0, 100, 75));
}

// The step turns round within itself: after 200 of 400 ms the box is at x = 100, and it needs the
// same 200 ms to get back to 0.
TEST_F(MultipleStepTest, ACallDuringARunTurnsTheStepBack)
{
    MultipleStepComponentAnimator* animator = Make();
    ASSERT_NE(animator, nullptr) << BuildError();
    CallSlot<void(int)>(*animator, "animate", 1);
    Advance(200);
    animator->timerCallback();
    EXPECT_EQ(Box().getX(), 100);
    CallSlot<void(int)>(*animator, "animate", 0);
    EXPECT_EQ(Box().getX(), 100) << "turned back from where it is";
    Advance(201);
    animator->timerCallback();
    EXPECT_EQ(Box().getX(), 0) << "back at its start after as long again";
    // The clock stands still for this tick, where a following step would begin. Going backward
    // nothing comes before the first step, so the run is over.
    animator->timerCallback();
    EXPECT_FALSE(animator->IsRunning()) << "backward, the first step was the last";
}

TEST_F(MultipleStepTest, TheParameterSwitchesAnimationOff)
{
    MultipleStepComponentAnimator* animator = Make();
    ASSERT_NE(animator, nullptr) << BuildError();
    // With the parameter at 1 the slot does all the work: no tick is needed, the box jumps over
    // both steps, and no running signal is sent, neither start nor stop.
    animator->SetParamValue(1.0f, true);
    EXPECT_TRUE(animator->IsAnimationOff());
    CallSlot<void(int)>(*animator, "animate", 1);
    EXPECT_EQ(Box(), juce::Rectangle<int>(200, 150, 100, 75)) << "at once where the last step ends";
    EXPECT_FALSE(animator->IsRunning());
    EXPECT_TRUE(mSignals.calls.empty());
}

// Each row pairs an actions section with the text its error must contain: a root component that
// does not exist, a step placed directly under the animator, and a child whose title names no
// component.
TEST_F(MultipleStepTest, DescriptionErrors)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"(<ms-component-animator title="m" param="1" component="none"/>)",
         "The Animator root component none has not been found."},
        {R"(<ms-component-animator title="m" param="1"><step time-ms="1"/></ms-component-animator>)",
         "[MultipleStepComponentAnimator] Unknown node step"},
        {R"(<ms-component-animator title="m" param="1"><smartcomponent title="zz"><step time-ms="1"/></smartcomponent>
            </ms-component-animator>)",
         "[MultipleStepComponentAnimator] Unknown component zz"},
    };
    for (const auto& [actions, message] : cases) {
        // The builder was made with a plain pointer to the root, so it is destroyed while that
        // root still exists. Each case then starts from a new, empty root.
        mBuilder.reset();
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mRoot->setSize(400, 300);
        mBuilder = std::make_unique<FakeBuilder>(mRoot.get(), mParams);
        EXPECT_FALSE(Build(R"(<smartcomponent title="a" x="0" y="0" w="10" h="10"/>)", {}, actions)) << actions;
        EXPECT_THAT(BuildError(), HasSubstr(message));
        // The log is shared by the cases, so it is emptied to keep one case's messages out of the
        // next.
        mLog.Clear();
    }
}

} // namespace
