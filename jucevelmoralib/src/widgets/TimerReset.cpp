/*
 * Runs two timed resets as chains of one-shot steps: a button's fade before it switches off, and a
 * control's glide back to its default. Start captures the starting value and the step count; each
 * timerCallback computes its value from the steps left, then ScheduleNextStep counts down and arms
 * the next one. JUCE timers repeat, so every callback stops its timer first.
 */
#include "jucevelmoralib/src/widgets/TimerReset.h"

#include <algorithm>
#include <cmath>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/widgets/Button.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr int kStepMs = 10;

/** Schedules the next step while steps are left. The delay is 0 or below (the timer then fires at
    its shortest period) for the first restart, 10 ms later on when resetMs is a multiple of 10. */
void ScheduleNextStep(juce::Timer& timer, int resetMs, int& stepsLeft)
{
    if (stepsLeft <= 1)
        return;
    // For 95 ms there are 10 steps, and the delays after the first step are -5, then 5, then 10
    // from there on.
    timer.startTimer(std::min(resetMs - kStepMs * stepsLeft, kStepMs));
    --stepsLeft;
}

} // namespace

int ResetStepCount(int resetMs) { return static_cast<int>(std::ceil(static_cast<float>(resetMs) * 0.1f)); }

// ---- ButtonTimerReset -----------------------------------------------------------------------------

void ButtonTimerReset::Start()
{
    if (mOwner == nullptr)
        return;
    stopTimer();
    mStepsLeft = ResetStepCount(mResetMs);
    mStartValue = mOwner->GetToggleState() ? 1.0f : 0.0f;
    if (mResetMs <= 0) {
        // The qualified name calls Button's own version, bypassing any override in a derived
        // class.
        mOwner->Button::SetToggleState(false);
        return;
    }
    mOwner->setAlpha(1.0f);
    startTimer(std::min(mResetMs, kStepMs));
}

void ButtonTimerReset::timerCallback()
{
    if (mOwner == nullptr)
        return;
    stopTimer();
    const int total = ResetStepCount(mResetMs);
    // A lit button with a 100 ms reset gets 0.9, 0.8 and so on to 0.5; the sixth step gives 0.4,
    // which switches it off and restores full opacity. A button that was already off gives 0 on
    // the first step.
    const float alpha = static_cast<float>(mStepsLeft - 1) * mStartValue / static_cast<float>(total);
    mOwner->setAlpha(alpha);
    ScheduleNextStep(*this, mResetMs, mStepsLeft);
    if (alpha < 0.5f) {
        mOwner->Button::SetToggleState(false);
        mOwner->setAlpha(1.0f);
    }
}

// ---- TimerReset -----------------------------------------------------------------------------------

float TimerReset::Oriented(float value) const { return mOwner->IsStyleReversed() ? 1.0f - value : value; }

void TimerReset::Start()
{
    if (mOwner == nullptr)
        return;
    stopTimer();
    mStepsLeft = ResetStepCount(mResetMs);
    mStartValue = Oriented(mOwner->GetResetBinding().GetParameterController(0)->GetValue());
    if (mResetMs > 0)
        startTimer(std::min(mResetMs, kStepMs));
}

void TimerReset::timerCallback()
{
    if (mOwner == nullptr)
        return;
    stopTimer();
    const int total = ResetStepCount(mResetMs);
    const float target = Oriented(mOwner->GetResetBinding().GetParamDefaultValue(0));
    // Linear from start to target, landing on the target when one step is left: from 0.8 to 0.5 in
    // 30 ms the values are 0.7, 0.6 and 0.5.
    const float value =
        target + static_cast<float>(mStepsLeft - 1) * (mStartValue - target) / static_cast<float>(total);
    mOwner->SetNormalizedValueFromGui(value);
    ScheduleNextStep(*this, mResetMs, mStepsLeft);
}

} // namespace Velmora::JuceVelmoraLib
