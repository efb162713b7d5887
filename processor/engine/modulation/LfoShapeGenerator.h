#pragma once
// LfoShapeGenerator: one low-frequency cycle advanced once per block, shared by the voice LFOs and
// the vibrato oscillator. The sine reads a table; square, sawtooths and triangle come from one
// falling ramp that wraps from -1 back up by 2 (with duty 0.5 a second, rising segment makes the
// triangle and the square's second half); the random shapes take the caller's random value every
// block (69) or on a fixed hold period (70).
//
// The ramp shapes assume the ramp falls by less than 2 per block (rates up to about 500 Hz at
// 44-sample blocks); above that they no longer follow the rate.

#include <cstdint>

#include "processor/engine/modulation/LfoSineTable.h"

namespace Velmora {
namespace Processor {

class LfoShapeGenerator
{
public:
    static constexpr int32_t kSine = 64;
    static constexpr int32_t kSquare = 65;       ///< 0 in the falling half, 1 in the rising half
    static constexpr int32_t kRisingSaw = 66;
    static constexpr int32_t kFallingSaw = 67;
    static constexpr int32_t kTriangle = 68;
    static constexpr int32_t kRandom = 69;       ///< a new random value every block
    static constexpr int32_t kSampleHold = 70;   ///< a new random value every hold period

    /** Sine at 0.1 Hz, duty 0.5, the cycle at its start, hold period 0.1 s; the shape
        constants computed for that rate. */
    void Reset();

    /** Shape code 64..70; takes effect in the shape constants at the next Recompute. */
    void SetShape(int32_t shape) { mShape = shape; }
    int32_t GetShape() const { return mShape; }

    /** Effective rate R in Hz. The sine follows it at once, the ramp shapes at Recompute. */
    void SetRate(float hz) { mRate = hz; }
    float GetRate() const { return mRate; }

    /** Shape constants from R and the shape: period 1/R, duty (0 for the sawtooths, else 0.5),
        ramp slopes and the rising segment's end. */
    void Recompute();
    float GetDuty() const { return mDuty; }

    /** Moves to x (0..1) of the cycle: table position, ramp, triangle and square half, held
        value and hold time, as suits the current shape. */
    void SetPhase(double x, int32_t tableSize);

    /** Advances one block of `seconds` and returns the shape's value: sine, sawtooths and
        triangle in -1..1, square 0 or 1, random shapes 0..1 from `random` (this block's step).
        Unknown shape codes give 0. */
    float Advance(float seconds, const LfoSineTable& table, double random);

private:
    float AdvanceRamp(float seconds);

    int32_t mShape = kSine;        ///< shape code 64..70
    float mRate = 0.0f;            ///< effective rate R, Hz
    float mPeriod = 0.0f;          ///< 1 / R, seconds
    float mDuty = 0.0f;            ///< share of the rising segment: 0.5, or 0 for sawtooths
    int32_t mSquareState = 0;      ///< 0 = falling half, 1 = rising half
    double mWrapThreshold = 0.0;   ///< ramp level that ends the rising segment
    double mLowLimit = 0.0;        ///< ramp level that starts the rising segment (-1)
    double mFallingSlope = 0.0;    ///< ramp fall per second, 2R / (1 - duty)
    double mRisingSlope = 0.0;     ///< triangle rise per second, 2R / duty (infinite for 0)
    float mPhase = 0.0f;           ///< sine table position, 0 .. table size - 1
    double mRamp = 0.0;            ///< falling ramp, -1..1
    double mTriangle = 0.0;        ///< triangle, -1..1
    float mHeld = 0.0f;            ///< sample-and-hold value, 0..1
    float mHoldTime = 0.0f;        ///< seconds since the last hold
    float mHoldPeriod = 0.0f;      ///< seconds between holds
};

} // namespace Processor
} // namespace Velmora
