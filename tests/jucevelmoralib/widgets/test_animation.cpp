// The frame animation of the actions section built from descriptions and ticked by hand: a fade
// in on show and out on hide (the component kept on screen until the last frame), the frames of
// an image series painted in place of the component, reverse numbering, a toggle button's "on",
// and the description errors.
#include <gmock/gmock.h>

#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/DeclarativeUI/Animation.h"
#include "jucevelmoralib/src/widgets/Button.h"

namespace {

using ui::Animation;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

/** JUCE keeps a component's alpha in eight bits. */
constexpr float kAlphaStep = 1.0f / 255.0f;

std::vector<::testing::Matcher<float>> Near(const std::vector<float>& values)
{
    std::vector<::testing::Matcher<float>> matchers;
    for (float v : values)
        matchers.push_back(::testing::FloatNear(v, kAlphaStep));
    return matchers;
}
using ::testing::HasSubstr;

// Fixture for one animation acting on one component titled "lamp". The tests call timerCallback()
// themselves, so the frames advance without waiting for real time.
class AnimationTest : public WidgetTest
{
protected:
    // Builds the target and its animation, and returns null when the build fails, leaving the
    // reason to BuildError(). The action always names "lamp", so a custom target must keep that
    // title.
    Animation* Make(const std::string& attributes, const std::string& target = R"(<smartcomponent title="lamp" x="0" y="0" w="64" h="64" bg-color="FF202020"/>)")
    {
        // A builder builds one description: each animation gets a fresh one.
        mBuilder.reset();
        // The previous builder, which was given a raw pointer to the old root, is already gone
        // here. Replacing the root ends the old component tree, so a lamp pointer obtained before
        // this call must be fetched again.
        mRoot = std::make_unique<ui::SmartComponent>("Root");
        mRoot->setSize(400, 300);
        mBuilder = std::make_unique<FakeBuilder>(mRoot.get(), mParams);
        if (!Build(target, {}, R"(<animation title="anim" component="lamp" )" + attributes + "/>"))
            return nullptr;
        auto* animation = dynamic_cast<Animation*>(mBuilder->GetComponentListener("anim"));
        if (animation != nullptr) {
            mSignals.Listen(animation, "AnimationStarted");
            mSignals.Listen(animation, "AnimationEnded");
        }
        return animation;
    }
    /** The alpha after each tick until the animation ends. */
    std::vector<float> Alphas(Animation& animation)
    {
        // The alpha before the first tick comes first, so the result holds one value more than the
        // number of ticks.
        std::vector<float> alphas{Get("lamp")->getAlpha()};
        // The limit of ten ticks keeps an animation that never ends from hanging the test.
        // Visibility is checked before each tick and not after the last, because that tick is the
        // one that completes a hide.
        for (int i = 0; i < 10 && animation.IsPlaying(); ++i) {
            EXPECT_TRUE(Get("lamp")->isVisible());
            animation.timerCallback();
            alphas.push_back(Get("lamp")->getAlpha());
        }
        return alphas;
    }
    // Calls accumulate over a whole test, even across several Make calls, so each expectation
    // lists everything recorded so far.
    SignalRecorder mSignals;
};

TEST_F(AnimationTest, AShowFadesInAndAHideFadesOutBeforeHiding)
{
    Animation* show = Make(R"(type="show" time-ms="400" nb-step="5" alpha-fading="1" easing="Linear")");
    ASSERT_NE(show, nullptr) << BuildError();
    ui::SmartComponent* lamp = Get("lamp");
    lamp->setVisible(false);
    EXPECT_FALSE(show->IsPlaying()) << "the first request is only recorded";
    lamp->setVisible(true);
    EXPECT_TRUE(lamp->isVisible()) << "visible at once";
    EXPECT_TRUE(show->IsPlaying());
    // Five frames have four gaps between them: 400 / (5 - 1) = 100 ms.
    EXPECT_EQ(show->getTimerInterval(), 100);
    // The first value is set by the show itself, four ticks raise it by 0.25 each, and the fifth
    // ends the animation with the alpha left at 1.
    EXPECT_THAT(Alphas(*show), ElementsAreArray(Near({0, 0.25f, 0.5f, 0.75f, 1, 1})));
    EXPECT_THAT(mSignals.calls, ElementsAre("AnimationStarted", "AnimationEnded"));
    lamp->setVisible(true);
    EXPECT_FALSE(show->IsPlaying()) << "the visibility already recorded is refused";
    lamp->setVisible(false);
    EXPECT_FALSE(lamp->isVisible()) << "a show animation lets a hide pass";
    EXPECT_THAT(mSignals.calls, ElementsAre("AnimationStarted", "AnimationEnded", "AnimationStarted"));

    Animation* hide = Make(R"(type="hide" time-ms="400" nb-step="5" alpha-fading="1")");
    ASSERT_NE(hide, nullptr) << BuildError();
    lamp = Get("lamp");
    // This first request only records the lamp as visible, so that the hide after it counts as a
    // change and plays.
    lamp->setVisible(true);
    lamp->setVisible(false);
    EXPECT_TRUE(lamp->isVisible()) << "the hide waits for the last frame";
    EXPECT_THAT(Alphas(*hide), ElementsAreArray(Near({1, 0.75f, 0.5f, 0.25f, 0, 0})));
    EXPECT_FALSE(lamp->isVisible());
}

TEST_F(AnimationTest, TheFramesOfASeriesArePaintedInPlaceOfTheComponent)
{
    Animation* animation = Make(R"(type="show" time-ms="700" nb-step="8" img-path="bitmap/animations/Pulse" reverse="1")");
    ASSERT_NE(animation, nullptr) << BuildError();
    ui::SmartComponent* lamp = Get("lamp");
    // With reverse numbering, index i of eight frames takes file 8 - i: index 0 is file 8 and
    // index 7 is file 1.
    EXPECT_THAT(lamp->GetImagePath("animimg-path0"), HasSubstr("Pulse8.png"));
    EXPECT_THAT(lamp->GetImagePath("animimg-path7"), HasSubstr("Pulse1.png"));
    lamp->setVisible(false);
    lamp->setVisible(true);
    const juce::Image first = SaveScreenshot(Paint(*lamp), "animation_frame_first");
    // The 32-pixel frames are stretched to the lamp's 64 pixels: ring radii double.
    EXPECT_GT(first.getPixelAt(32, 32 - 28).getAlpha(), 30) << "the widest, faintest ring of the last file";
    EXPECT_EQ(first.getPixelAt(32, 32 - 8).getAlpha(), 0);
    // Frame 0 is on show before any tick, so seven ticks reach frame 7; the eighth, further down,
    // ends the animation.
    for (int i = 0; i < 7; ++i)
        animation->timerCallback();
    const juce::Image last = SaveScreenshot(Paint(*lamp), "animation_frame_last");
    EXPECT_GT(last.getPixelAt(32, 32 - 8).getAlpha(), 200) << "the smallest ring of the first file";
    EXPECT_EQ(last.getPixelAt(32, 32 - 28).getAlpha(), 0);
    animation->timerCallback();
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_EQ(Paint(*lamp).getPixelAt(32, 32 - 8), juce::Colour(0xFF202020u)) << "its own painting again";
}

TEST_F(AnimationTest, AnOnAnimationPlaysWhenItsButtonTurnsOn)
{
    Animation* animation =
        Make(R"(type="on" time-ms="100" nb-step="2" alpha-begin="0.5" alpha-end="1")",
             R"(<button title="lamp" x="0" y="0" w="64" h="64"/>)");
    ASSERT_NE(animation, nullptr) << BuildError();
    auto* button = Get<Velmora::JuceVelmoraLib::Button>("lamp");
    button->SetToggleState(true);
    EXPECT_TRUE(animation->IsPlaying());
    // The first frame's alpha is applied as the button turns on, before any tick. Of the two ticks
    // that follow, the second ends the two-frame animation.
    EXPECT_NEAR(button->getAlpha(), 0.5f, kAlphaStep);
    animation->timerCallback();
    animation->timerCallback();
    EXPECT_FALSE(animation->IsPlaying());
    button->SetToggleState(false);
    EXPECT_FALSE(animation->IsPlaying()) << "turning off does nothing";
}

TEST_F(AnimationTest, DescriptionErrors)
{
    // Each entry has a single fault. The default target is a plain component, which is why type
    // "on" is refused, and nb-step 9 asks for one file more than the eight frames used above.
    const std::pair<const char*, const char*> cases[] = {
        {R"(nb-step="2" type="show")", "Attribute (time-ms) required not defined"},
        {R"(time-ms="2" type="show")", "Attribute (nb-step) required not defined"},
        {R"(time-ms="2" nb-step="2")", "Attribute (type) required not defined"},
        {R"(time-ms="2" nb-step="2" type="blink")", "Type not known for animation anim. Enabled are show or hide"},
        {R"(time-ms="2" nb-step="2" type="on")", "lamp should be a button to have access to type on or off"},
        {R"(time-ms="2" nb-step="9" type="show" img-path="bitmap/animations/Pulse")",
         "Can't find image bitmap/animations/Pulse9.png for animation."},
    };
    for (const auto& [attributes, message] : cases) {
        EXPECT_EQ(Make(attributes), nullptr) << attributes;
        EXPECT_THAT(BuildError(), HasSubstr(message)) << attributes;
        mLog.Clear();
    }
}

} // namespace
