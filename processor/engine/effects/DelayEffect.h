#pragma once
// DelayEffect: the stereo echo after the chorus, in place on the engine's effect buses while the
// engine's delay switch is on.
//
// The average of the two buses goes into one delay line with feedback; the left output reads it
// at the delay time and the right output at half of it, and wet and dry are mixed with
// equal-power weights (sqrt(mix), sqrt(1 - mix)). The line reads in its inverted mode, so every
// echo is inverted and successive repeats through the feedback alternate in sign.
//
// The read time of the taps glides toward its target by 0.0005 of the distance per sample (a
// time constant of 2000 samples). A new time is handed over through a second tap set: for the
// first block after the change the output reads tap set B, which glides from its own last time
// toward the new one, and from the next block on tap set A again, gliding from where it was.
// Feedback, wet and dry changes reach their targets at the first sample (their coefficient
// rounds to 1 at every rate up to 192 kHz).
//
// Once a line length of exact zeros has been pushed (the whole line is silent) and the tap time is
// at rest, a block of silent input leaves the line silent and its output is what the taps of a
// silent line give: the block is not run through the line.

#include <cmath>
#include <cstdint>

#include "processor/engine/effects/DelayLine.h"
#include "processor/engine/core/DenormalNoise.h"

namespace Velmora {
namespace Processor {

/** Settings record of the delay (engine command 97). */
struct DelaySettings
{
    float timeMs = 1000.0f;   ///< delay time, ms (used when sync is off or the tempo is 0)
    int32_t division = 1;     ///< tempo sync: d > 0 is 1/d of a beat, d < 0 is -d beats
    float feedback = 0.0f;    ///< 0..0.99 (larger values are taken as 0.99)
    int32_t sync = 0;         ///< non-zero = tempo sync
    float tempo = 120.0f;     ///< beats per minute
    float mix = 0.0f;         ///< 0 dry only, 1 wet only
};

class DelayEffect
{
public:
    static constexpr int32_t kSettingsCode = 22;
    static constexpr float kMaximumMs = 5001.0f;

    /** Rate in Hz; the line holds up to 5001 ms. Starts at 1000 ms, feedback 1, wet only.
        Returns 0. */
    int32_t SetUp(int32_t sampleRate);
    /** New rate in Hz: the line is re-sized and emptied. */
    void SetSampleRate(float sampleRate);
    /** Code 22 applies the settings (below); other codes do nothing; returns 0.
        Delay time: with sync on and a tempo other than 0, 60000 / (division x tempo) ms for a
        positive division and -division x 60000 / tempo ms for a negative one, else the record's
        time; limited to 5001 ms (a division of 0 or a time that is not a number gives 5001 ms).
        Feedback is limited to -0.99..0.99 (not a number: 0.99), mix to 0..1 (not a number: 0). */
    int32_t Settings(const DelaySettings& record, int32_t code);
    /** Empties the line (delay switched off, panic). */
    void Clear();
    /** Releases the line's buffer (engine reset). */
    void Free();
    /** One block of `count` samples; the outputs may be the inputs. */
    void Process(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                 int32_t count);

    /** The record of the last settings, as received. */
    const DelaySettings& GetSettings() const { return mSettings; }
    /** The delay time the settings asked for, ms, after the tempo and the limit. */
    float GetRequestedTime() const { return mTimeRequested; }
    /** True once a whole line length of exact zeros has been pushed: silent blocks are skipped. */
    bool IsLineSilent() const { return mLine.GetLength() > 0 && mZeroRun >= mLine.GetLength(); }
    /** For tests: with false every block runs the per-sample loop, as the shortcuts for a settled
        tap time and a silent line must give the same bits. On by default. */
    void EnableShortcuts(bool on) { mShortcuts = on; }

private:
    /** Feedback, wet and dry one step toward their targets. */
    void GlideParameters();
    /** True when tap set A's time glide no longer moves it: every sample reads the same taps. */
    bool TapTimeAtRest() const;
    /** The block at a settled tap time (see the definition); false when it must run as usual. */
    bool ProcessSettled(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                        int32_t count);
    /** The block on a silent line at a settled tap time when its input is silent as well;
        false when it must run as usual. */
    bool ProcessSilent(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                       int32_t count);
    /** One sample at the taps' values a1 (the delay time) and a2 (half of it): the two outputs,
        and the returned sample the feedback pushes (0 below 1e-37). The sample loop and both
        shortcuts share it, so they cannot drift apart. */
    float Echo(float a1, float a2, float left, float right, float& outLeft, float& outRight) const
    {
        float x = (left + right) * 0.5f + a1 * mFeedback;
        if (std::fabs(static_cast<double>(x)) < 1e-37)
            x = 0.0f;
        outLeft = a1 * mWet + left * mDry;
        outRight = a2 * mWet + right * mDry;
        return x;
    }
    /** Counts a pushed sample into the run of exact zeros. */
    void CountPushed(float x) { mZeroRun = x == 0.0f ? mZeroRun + (mZeroRun < mLine.GetLength() ? 1 : 0) : 0; }
    void PushCounted(float x)
    {
        mLine.Push(x);
        CountPushed(x);
    }

    // ------------------------------------------------------------------------------------------
    float mSampleRate = 0.0f;           ///< Hz
    float mParameterCoefficient = 0.0f; ///< 1 - exp(-1 / (rate x 3e-7)): 1.0 in practice
    DelayLine mLine;                    ///< the echo line, mode 4
    DelayLine::LineCommand mLineCommand;
    float mFeedback = 0.0f;             ///< current feedback gain
    float mFeedbackTarget = 0.0f;
    float mWetTarget = 0.0f;
    float mWet = 0.0f;                  ///< current tap gain
    float mDryTarget = 0.0f;
    float mDry = 0.0f;                  ///< current input gain
    DenormalNoise mNoise;               ///< about 1e-30 pushed during a time change
    float mTimeCurrent = 0.0f;          ///< ms, the time tap set A glides toward
    float mTimeA = 0.0f;                ///< ms, tap set A's smoothed time
    float mTimeRequested = 0.0f;        ///< ms, the time of the last settings
    float mTimeNext = 0.0f;             ///< ms, the time tap set B glides toward in a change
    float mTimeB = 0.0f;                ///< ms, tap set B's smoothed time
    float mCrossfade = 0.0f;            ///< 0..1 from tap set A to B; 1 = no change running
    DelaySettings mSettings;            ///< last settings as received
    int32_t mZeroRun = 0;               ///< exact zeros pushed in a row, up to the line length
    bool mShortcuts = true;             ///< settled and silent blocks may skip the sample loop
};

} // namespace Processor
} // namespace Velmora
