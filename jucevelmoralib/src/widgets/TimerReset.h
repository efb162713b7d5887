#pragma once
// Automatic resets on a 10 ms step timer: a bound button fades out before it goes off, and a knob
// or fader glides back to its parameter's default value after a release. Both run resetMs / 10
// steps (rounded up); the first step follows min(resetMs, 10) ms after Start. Message thread only.

#include <juce_events/juce_events.h>

namespace Velmora::JuceVelmoraLib {

class Button;

namespace DeclarativeUI {
class IViewControlled;
}

/** The step count of a reset of `resetMs` milliseconds: resetMs x 0.1 rounded up. */
int ResetStepCount(int resetMs);

/** Fades its button out when the parameter turns it off, then switches it off (without writing
    the parameter) once about half of the steps have run. */
class ButtonTimerReset : public juce::Timer
{
public:
    explicit ButtonTimerReset(Button* owner) : mOwner(owner) {}
    ~ButtonTimerReset() override { stopTimer(); }

    void SetResetMs(int resetMs) { mResetMs = resetMs; }
    int GetResetMs() const { return mResetMs; }
    /** Begins the fade; with resetMs 0 or less the button goes off at once. */
    void Start();
    void timerCallback() override;

private:
    Button* mOwner;
    int mResetMs = 0;
    int mStepsLeft = 0;
    float mStartValue = 0.0f;
};

/** What a knob or fader gives its glide-back timer. */
class TimerResetOwner
{
public:
    virtual ~TimerResetOwner() = default;
    /** The binding whose first parameter glides. */
    virtual DeclarativeUI::IViewControlled& GetResetBinding() = 0;
    /** Values are taken in slider orientation: 1 - value when the slider is reversed. */
    virtual bool IsStyleReversed() const = 0;
    /** Moves the control and writes the parameter. */
    virtual void SetNormalizedValueFromGui(float value) = 0;
};

/** Glides its knob or fader from the value at release back to the parameter's default. */
class TimerReset : public juce::Timer
{
public:
    explicit TimerReset(TimerResetOwner* owner) : mOwner(owner) {}
    ~TimerReset() override { stopTimer(); }

    void SetResetMs(int resetMs) { mResetMs = resetMs; }
    int GetResetMs() const { return mResetMs; }
    /** Begins the glide; with resetMs 0 or less nothing happens. */
    void Start();
    void timerCallback() override;

private:
    /** The value in slider orientation. */
    float Oriented(float value) const;

    TimerResetOwner* mOwner;
    int mResetMs = 0;
    int mStepsLeft = 0;
    float mStartValue = 0.0f;
};

} // namespace Velmora::JuceVelmoraLib
