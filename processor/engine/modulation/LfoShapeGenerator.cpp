/*
 * Advances one cycle by elapsed time, with separate position state for the sine, the ramp shapes
 * and sample-and-hold. Each call to Advance moves only the state its current shape uses. The ramps
 * run on slopes cached by Recompute, which therefore has to follow a change of shape or rate.
 */
#include "processor/engine/modulation/LfoShapeGenerator.h"

#include <cmath>
#include <limits>

namespace Velmora {
namespace Processor {

void LfoShapeGenerator::Reset()
{
    mShape = kSine;
    mRate = 0.1f;
    mSquareState = 0;
    mPhase = 0.0f;
    mRamp = 0.0;
    mTriangle = 0.0;
    mHeld = 0.0f;
    mHoldTime = 0.0f;
    mHoldPeriod = 0.1f;
    Recompute();
}

void LfoShapeGenerator::Recompute()
{
    const double rate = mRate;
    mPeriod = 1.0f / mRate;
    mDuty = (mShape == kRisingSaw || mShape == kFallingSaw) ? 0.0f : 0.5f;
    mLowLimit = -1.0;
    mFallingSlope = 2.0 * rate / (1.0 - mDuty);
    mRisingSlope = mDuty > 0.0f ? 2.0 * rate / mDuty : std::numeric_limits<double>::infinity();
    // At duty 0.5 the ramp falls 4R per second for half a period, a drop of 2, so the threshold is
    // -1. At duty 0 it is 1, which ends the rising segment on its first block.
    mWrapThreshold = 1.0 - static_cast<double>(static_cast<float>(mFallingSlope) * mPeriod * mDuty);
}

void LfoShapeGenerator::SetPhase(double x, int32_t tableSize)
{
    mPhase = static_cast<float>((tableSize - 1) * x);
    if (mShape == kSquare) {
        if (x >= 0.5) {
            mSquareState = 0;
            mRamp = mTriangle = 2.0 * x;
        } else {
            mSquareState = 1;
            mRamp = mTriangle = (0.5 - x) * 2.0;
        }
    } else {
        mSquareState = 0;
        mRamp = mTriangle = x;
    }
    mHeld = static_cast<float>(x);
    mHoldTime = static_cast<float>(x) * mHoldPeriod;
}

float LfoShapeGenerator::AdvanceRamp(float seconds)
{
    mRamp -= seconds * mFallingSlope;
    if (mSquareState == 0) {
        mTriangle = mRamp;
        if (mRamp < mLowLimit) {
            // Adding 2 instead of setting 1 keeps the overshoot, so the cycle does not drift: -1.2
            // becomes 0.8.
            mRamp += 2.0;
            mSquareState = 1;
        }
    } else {
        mTriangle += seconds * mRisingSlope;
        if (mRamp < mWrapThreshold) {
            mSquareState = 0;
            // Setting both to one level stops rounding differences from building up, and for the
            // sawtooths it discards the infinite triangle value.
            mRamp = mTriangle = 1.0 - mWrapThreshold + mRamp;
        }
    }
    switch (mShape) {
    case kSquare: return static_cast<float>(mSquareState);
    case kRisingSaw: return static_cast<float>(-mRamp);
    case kFallingSaw: return static_cast<float>(mRamp);
    default: return static_cast<float>(mTriangle);
    }
}

float LfoShapeGenerator::Advance(float seconds, const LfoSineTable& table, double random)
{
    switch (mShape) {
    case kSine: {
        const int32_t size = table.Size();
        const float cycle = static_cast<float>(size);
        float step = cycle * seconds * mRate;
        // One wrap per block covers every sensible rate; a step outside one cycle (or not a
        // number) is reduced first so the table position always stays inside the table.
        if (!(step >= 0.0f && step < cycle)) {
            // In a table of 512, a step of 1300 leaves 276; fmod keeps the sign, so -100 still
            // needs the shift to 412.
            step = std::isfinite(step) ? std::fmod(step, cycle) : 0.0f;
            if (step < 0.0f)
                step += cycle;
        }
        mPhase += step;
        while (mPhase > static_cast<float>(size - 1))
            mPhase -= cycle;
        return table.At(mPhase);
    }
    case kSquare:
    case kRisingSaw:
    case kFallingSaw:
    case kTriangle:
        return AdvanceRamp(seconds);
    case kRandom:
        return static_cast<float>(random);
    case kSampleHold:
        mHoldTime += seconds;
        if (mHoldTime > mHoldPeriod) {
            mHeld = static_cast<float>(random);
            // The remainder is dropped, so a hold lasts whole blocks: 0.03 s blocks renew the
            // value every 0.12 s.
            mHoldTime = 0.0f;
        }
        return mHeld;
    default:
        return 0.0f;
    }
}

} // namespace Processor
} // namespace Velmora
