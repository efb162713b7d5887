#include "processor/engine/effects/DelayEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Velmora {
namespace Processor {

namespace {

constexpr float kTimeGlide = 0.0005f;   ///< tap time glide per sample
constexpr float kChangeThreshold = 1e-4f;

float ParameterCoefficient(float sampleRate)
{
    return static_cast<float>(1.0 - std::exp(-1.0 / (static_cast<double>(sampleRate) * 3e-7)));
}

} // namespace

int32_t DelayEffect::SetUp(int32_t sampleRate)
{
    mSampleRate = static_cast<float>(sampleRate);
    mParameterCoefficient = ParameterCoefficient(mSampleRate);
    mLine.SetUp(mSampleRate, kMaximumMs);
    mLineCommand.mode = DelayLine::kInvertedSpline;
    mLine.Command(mLineCommand, DelayLine::kModeCode);
    mDryTarget = mDry = 0.0f;
    mTimeCurrent = mTimeRequested = mTimeNext = 1000.0f;
    mCrossfade = 1.0f;
    mFeedback = mFeedbackTarget = 1.0f;
    mWetTarget = mWet = 1.0f;
    mZeroRun = mLine.GetLength();   // the line starts empty
    return 0;
}

void DelayEffect::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
    mParameterCoefficient = ParameterCoefficient(sampleRate);
    mLine.SetSampleRate(sampleRate);
    mZeroRun = mLine.GetLength();
}

int32_t DelayEffect::Settings(const DelaySettings& record, int32_t code)
{
    if (code != kSettingsCode)
        return 0;
    mSettings = record;

    float mix = record.mix;
    if (!(mix >= 0.0f))
        mix = 0.0f;
    else if (mix > 1.0f)
        mix = 1.0f;
    mWetTarget = std::sqrt(mix);
    mDryTarget = std::sqrt(1.0f - mix);

    float feedback = record.feedback;
    if (!(static_cast<double>(feedback) <= 0.99))
        feedback = 0.99f;
    else if (feedback < -0.99f)
        feedback = -0.99f;
    mFeedbackTarget = feedback;

    float time = record.timeMs;
    if (record.sync != 0 && record.tempo != 0.0f) {
        const int32_t d = record.division;
        time = d < 0 ? static_cast<float>(-d) * 60000.0f / record.tempo
                     : 60000.0f / (static_cast<float>(d) * record.tempo);
    }
    // The line holds 5001 ms at every rate.
    if (!(time <= kMaximumMs))
        time = kMaximumMs;
    mTimeRequested = time;
    return 0;
}

void DelayEffect::Clear()
{
    mLine.Clear();
    mZeroRun = mLine.GetLength();
}

void DelayEffect::Free()
{
    mLine.Free();
    mZeroRun = 0;
}

// The tap time is at rest when its glide step no longer changes its bits.
bool DelayEffect::TapTimeAtRest() const
{
    const float glided = mTimeA + (mTimeCurrent - mTimeA) * kTimeGlide;
    return std::memcmp(&glided, &mTimeA, sizeof glided) == 0;
}

void DelayEffect::GlideParameters()
{
    mFeedback -= (mFeedback - mFeedbackTarget) * mParameterCoefficient;
    mWet -= (mWet - mWetTarget) * mParameterCoefficient;
    mDry -= (mDry - mDryTarget) * mParameterCoefficient;
}

// With nothing gliding and the tap time at rest (its glide step no longer changes it), every
// sample reads the line at the same two delays. Those delays reach far behind the block, so the
// taps of the whole block are read first and the loop that feeds the line keeps only the
// arithmetic that depends on them. Returns false (nothing done) when the time still moves or a
// tap is too short for that.
bool DelayEffect::ProcessSettled(const float* inLeft, const float* inRight, float* outLeft,
                                 float* outRight, int32_t count)
{
    constexpr int32_t kMaxCount = 64;   // the engine's blocks are 44 samples
    float taps1[kMaxCount];
    float taps2[kMaxCount];
    if (count > kMaxCount || !TapTimeAtRest() ||
        !mLine.ReadAhead(mTimeA, count, taps1) || !mLine.ReadAhead(mTimeA * 0.5f, count, taps2))
        return false;
    float fed[kMaxCount];
    for (int32_t i = 0; i < count; ++i)
        fed[i] = Echo(taps1[i], taps2[i], inLeft[i], inRight[i], outLeft[i], outRight[i]);
    mLine.PushBlock(fed, count);
    // CountPushed of every sample in turn: the run restarts after the last sample that is not a
    // zero, or grows by the block, up to the line length either way.
    int32_t last = -1;
    for (int32_t i = 0; i < count; ++i)
        last = fed[i] != 0.0f ? i : last;
    const int32_t length = mLine.GetLength();
    if (last >= 0)
        mZeroRun = std::min(count - 1 - last, length);
    else if (mZeroRun < length)
        mZeroRun = std::min(mZeroRun + count, length);
    return true;
}

// A silent line read at any delay gives the same tap (a zero, of the sign the interpolation gives
// it), so the outputs are that tap and the input through their gains, as the loops would give
// them, and what the feedback would push is zero again: the line, silent, stays as it is.
bool DelayEffect::ProcessSilent(const float* inLeft, const float* inRight, float* outLeft,
                                float* outRight, int32_t count)
{
    if (!IsLineSilent() || !TapTimeAtRest())
        return false;
    // A zero of either sign is silence: the bits without the sign, gathered over the block in
    // one pass without an early way out (a silent block is the common case here).
    uint32_t sound = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t left = 0, right = 0;
        std::memcpy(&left, &inLeft[i], sizeof left);
        std::memcpy(&right, &inRight[i], sizeof right);
        sound |= (left | right) & 0x7FFFFFFFu;
    }
    if (sound != 0)
        return false;
    const float tap1 = mLine.Read(mTimeA);
    const float tap2 = mLine.Read(mTimeA * 0.5f);
    for (int32_t i = 0; i < count; ++i)
        Echo(tap1, tap2, inLeft[i], inRight[i], outLeft[i], outRight[i]);
    return true;
}

void DelayEffect::Process(const float* inLeft, const float* inRight, float* outLeft,
                          float* outRight, int32_t count)
{
    if (mCrossfade == 1.0f)
        mTimeNext = mTimeRequested;
    if (mTimeCurrent != mTimeNext)
        mCrossfade = 0.0f;

    const bool changing = std::fabs(mFeedback - mFeedbackTarget) > kChangeThreshold
                          || std::fabs(mWet - mWetTarget) > kChangeThreshold || mCrossfade < 1.0f;

    if (!changing || mTimeCurrent == mTimeNext) {
        if (!changing) {
            mFeedback = mFeedbackTarget;
            mWet = mWetTarget;
            mDry = mDryTarget;
            if (mShortcuts && (ProcessSilent(inLeft, inRight, outLeft, outRight, count) ||
                               ProcessSettled(inLeft, inRight, outLeft, outRight, count)))
                return;
        }
        for (int32_t i = 0; i < count; ++i) {
            if (changing)
                GlideParameters();
            mTimeA += (mTimeCurrent - mTimeA) * kTimeGlide;
            const float a1 = mLine.Read(mTimeA);
            const float a2 = mLine.Read(mTimeA * 0.5f);
            PushCounted(Echo(a1, a2, inLeft[i], inRight[i], outLeft[i], outRight[i]));
        }
        return;
    }

    // A new time: crossfade from tap set A to tap set B.
    for (int32_t i = 0; i < count; ++i) {
        GlideParameters();
        mCrossfade -= (mCrossfade - 1.0f) * mParameterCoefficient;
        mTimeA += (mTimeCurrent - mTimeA) * kTimeGlide;
        mTimeB += (mTimeNext - mTimeB) * kTimeGlide;
        const float a1 = mLine.Read(mTimeA);
        const float a2 = mLine.Read(mTimeA * 0.5f);
        const float b1 = mLine.Read(mTimeB);
        const float b2 = mLine.Read(mTimeB * 0.5f);
        const float d1 = (1.0f - mCrossfade) * a1 + mCrossfade * b1;
        const float d2 = (1.0f - mCrossfade) * a2 + mCrossfade * b2;
        const float left = inLeft[i];
        const float right = inRight[i];
        PushCounted((left + right) * 0.5f + d1 * mFeedback + mNoise.Next());
        outLeft[i] = d1 * mWet + left * mDry;
        outRight[i] = d2 * mWet + right * mDry;
    }
    if (mCrossfade > 0.99f) {
        mTimeCurrent = mTimeNext;
        mCrossfade = 1.0f;
    }
}

} // namespace Processor
} // namespace Velmora
