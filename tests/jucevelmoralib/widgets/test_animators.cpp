// The actions section's animators built from descriptions and run under a test clock: the
// component animator sliding a row into place and a panel between two spots (and back, turning
// round mid-way), with a tab group's hidden page kept on screen until the slide ends.
#include <gmock/gmock.h>

#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/DeclarativeUI/ComponentAnimator.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using ::testing::HasSubstr;

class AnimatorTest : public WidgetTest
{
protected:
    /** The animator `title`, ticked by the test's clock. */
    template <class T>
    T* Animator(const std::string& title)
    {
        auto* animator = dynamic_cast<T*>(mBuilder->GetComponentListener(title));
        if (animator != nullptr)
            animator->SetClock([this] { return mNow; });
        return animator;
    }
    void Advance(int ms) { mNow += static_cast<std::int64_t>(ms) * 1'000'000; }
    std::int64_t mNow = 1'000'000'000;
};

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
    EXPECT_EQ(animator->GetDuration(), 500);
    EXPECT_EQ(Get("c")->getX(), 150) << "nothing is placed before \"animate\"";
    for (const char* name : {"box", "a", "b", "tb", "tc"})
        Get(name)->setVisible(true);
    CallSlot<void()>(*dynamic_cast<ui::Slots*>(mBuilder->GetComponentListener("pages")), "SetActivePage_1");
    EXPECT_TRUE(Get("b")->isVisible()) << "the page being hidden stays on screen";
    EXPECT_TRUE(Get("c")->isVisible());

    CallSlot<void()>(*animator, "animate");
    ASSERT_TRUE(animator->IsAnimating());
    EXPECT_TRUE(animator->isTimerRunning());
    EXPECT_THAT(mLog.Text(), HasSubstr("update width of layout 100 by adding component a"));
    EXPECT_THAT(mLog.Text(), HasSubstr("update width of layout 150 by adding component c"));
    animator->timerCallback();
    Advance(250);
    animator->timerCallback();
    EXPECT_EQ(Get("c")->getX(), 125) << "half way after half the time";
    EXPECT_EQ(Get("b")->getX(), 100) << "the hidden page's place is where the next item starts";
    EXPECT_TRUE(Get("b")->isVisible());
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
    EXPECT_EQ(panel->getY(), 37);
    Advance(151);
    animator->timerCallback();
    EXPECT_EQ(panel->getY(), 75) << "opened in the time asked";
    EXPECT_FALSE(animator->IsAnimating());

    CallSlot<void()>(*animator, "animate");
    animator->timerCallback();
    Advance(100);
    animator->timerCallback();
    EXPECT_EQ(panel->getY(), 50) << "closing";
    CallSlot<void()>(*animator, "animate");
    animator->timerCallback();
    EXPECT_EQ(panel->getY(), 50) << "turned back from where it was";
    Advance(101);
    animator->timerCallback();
    EXPECT_EQ(panel->getY(), 75) << "taking as long as it had run";
    EXPECT_FALSE(animator->IsAnimating());
}

TEST_F(AnimatorTest, AForeignChildIsRefused)
{
    EXPECT_FALSE(Build(R"(<smartcomponent title="a" x="0" y="0" w="10" h="10"/>)", {},
                       R"(<component-animator title="x"><smartcomponent title="a"/><foo/></component-animator>)"));
    EXPECT_THAT(BuildError(), HasSubstr("Unknown node foo"));
}

} // namespace
