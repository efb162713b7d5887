// The reset timers: a bound button's fade-out step by step, and a knob's glide back to its
// default, driven step by step and once by JUCE's own timer.
#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/TimerReset.h"

#include "juce/StopWhen.h"

namespace {

using namespace Velmora::JuceVelmoraLib;

using TimerResetTest = WidgetTest;

// A step lasts 10 ms and a started step counts as a whole one: 25 ms needs 3 steps and 1 ms needs
// 1. Zero steps means there is nothing to run.
TEST_F(TimerResetTest, StepCountsRoundUp)
{
    EXPECT_EQ(ResetStepCount(100), 10);
    EXPECT_EQ(ResetStepCount(25), 3);
    EXPECT_EQ(ResetStepCount(1), 1);
    EXPECT_EQ(ResetStepCount(0), 0);
}

TEST_F(TimerResetTest, AButtonFadesOutAndGoesOffAtHalfway)
{
    Button button("b", true);
    button.SetToggleState(true);
    // The fade holds a pointer to the button, so it is declared after it and destroyed before it.
    ButtonTimerReset fade(&button);
    fade.SetResetMs(100);
    fade.Start();
    EXPECT_TRUE(fade.isTimerRunning());
    EXPECT_EQ(fade.getTimerInterval(), 10);
    std::vector<float> alphas;
    for (int step = 0; step < 6; ++step) {
        // Steps are called by hand; no message loop runs here, so JUCE's timer adds none of its
        // own.
        fade.timerCallback();
        alphas.push_back(button.getAlpha());
        EXPECT_EQ(button.GetToggleState(), step < 5) << step;
    }
    // With 10 steps each takes 0.1 off the alpha. The fifth reaches 0.5 with the button still on;
    // the sixth passes halfway, switches it off and restores full alpha. The tolerance covers JUCE
    // storing alpha in 8 bits.
    const std::vector<float> expected{0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 1.0f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(alphas[i], expected[i], 0.01f) << i;
    // Six steps are done, and these four complete the ten of a 100 ms fade.
    for (int step = 0; step < 4; ++step)
        fade.timerCallback();
    EXPECT_FALSE(fade.isTimerRunning()) << "the last step ends the fade";
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_FLOAT_EQ(button.getAlpha(), 1.0f);
}

TEST_F(TimerResetTest, WithoutADurationTheButtonGoesOffAtOnce)
{
    Button button("b", true);
    button.SetToggleState(true);
    ButtonTimerReset fade(&button);
    // SetResetMs was not called, so Start itself switches the button off and needs no timer.
    fade.Start();
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_FALSE(fade.isTimerRunning());
}

TEST_F(TimerResetTest, AFadeOfAButtonAlreadyOffShowsNothing)
{
    Button button("b", true);
    ButtonTimerReset fade(&button);
    fade.SetResetMs(25);
    fade.Start();
    fade.timerCallback();
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_FLOAT_EQ(button.getAlpha(), 1.0f);
    EXPECT_TRUE(fade.isTimerRunning()) << "3 steps: two more follow";
}

TEST_F(TimerResetTest, JuceTimersRunTheFade)
{
    Button button("b", true);
    button.SetToggleState(true);
    ButtonTimerReset fade(&button);
    fade.SetResetMs(200);
    fade.Start();
    std::vector<float> seen;
    // Runs while the loop dispatches: it samples the alpha and ends the loop once the fade has
    // stopped its timer.
    StopWhen stop([&] {
        seen.push_back(button.getAlpha());
        return !fade.isTimerRunning();
    });
    juce::MessageManager::getInstance()->runDispatchLoop();
    EXPECT_FALSE(fade.isTimerRunning());
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_FLOAT_EQ(button.getAlpha(), 1.0f);
    // One sample strictly between 0.5 and 1 is enough, as late timers may skip some of the steps.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float a) { return a > 0.5f && a < 1.0f; }))
        << "the fade was visible";
}

/** A glide owner over the fake table, recording what it was given. */
class Glider : public ui::SmartComponent, public ui::IViewControlled, public TimerResetOwner
{
public:
    // The component is its own binding, to parameter 1, which is why GetResetBinding can return
    // *this.
    Glider(ui::UIBuilder& builder, bool reversed)
        : SmartComponent("glider"), IViewControlled(&builder, 1u, this), mReversed(reversed)
    {
    }
    void UpdateViewFromModel(std::uint32_t) override {}
    ui::IViewControlled& GetResetBinding() override { return *this; }
    bool IsStyleReversed() const override { return mReversed; }
    // Records the value as the GUI sees it, then undoes the reversal before writing: a reversed
    // 0.2 reaches the parameter as 0.8.
    void SetNormalizedValueFromGui(float value) override
    {
        values.push_back(value);
        SetParamValue(mReversed ? 1.0f - value : value, true);
    }
    std::vector<float> values;

private:
    bool mReversed;
};

TEST_F(TimerResetTest, AKnobGlidesBackToItsDefault)
{
    for (const bool reversed : {false, true}) {
        // Set again for each pass, since the previous glide has left the parameter at its default.
        mParams.params[1] = FakeParam{"cutoff", 1.0f, 0.2f, {}, {}, -1, {}};
        Glider glider(*mBuilder, reversed);
        TimerReset glide(&glider);
        glide.SetResetMs(40);
        glide.Start();
        while (glide.isTimerRunning())
            glide.timerCallback();
        ASSERT_EQ(glider.values.size(), 4u);
        // 40 ms gives 4 steps, and the way from 1.0 to 0.2 is split evenly into 0.2 each. The
        // reversed owner receives 0.2, 0.4, 0.6, 0.8, which moves the parameter along the same
        // path.
        const std::vector<float> forward{0.8f, 0.6f, 0.4f, 0.2f};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(glider.values[i], reversed ? 1.0f - forward[i] : forward[i], 1e-5f) << reversed << i;
        EXPECT_NEAR(mParams.params[1].value, 0.2f, 1e-5f) << "the parameter ends at its default";
    }
}

TEST_F(TimerResetTest, AKnobWithoutADurationDoesNotGlide)
{
    mParams.params[1] = FakeParam{"cutoff", 1.0f, 0.2f, {}, {}, -1, {}};
    Glider glider(*mBuilder, false);
    TimerReset glide(&glider);
    // Unlike the button, which goes off at once, the knob is left untouched when no duration is
    // set.
    glide.Start();
    EXPECT_FALSE(glide.isTimerRunning());
    EXPECT_TRUE(glider.values.empty());
}

} // namespace
