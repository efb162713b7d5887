#pragma once
// ChorusEffect: the stereo chorus after the voice mix. It runs in place on the engine's two
// effect buses, once per block, while the engine's chorus switch is on.
//
// The two buses are summed to mono and band-passed around 1 kHz (bandwidth 2 kHz, bilinear
// transform without prewarping). The band-passed sum goes through two delay lines in series,
// whose delays two slow sine oscillators sweep against each other: line A is read at
// 1.065 t + 3.17 ms and line B, fed with line A's tap, at 0.7575 t + 1.685 ms, with t = 2 plus
// the difference of the two sweeps (so 5.3 ms and 3.2 ms at rest). The two outputs weight the
// taps in opposite directions by the sweeps, which turns the mono sum into a moving stereo image;
// 0.6 of the dry mono sum is added to both. The lines read in their inverted mode, so tap A is
// the inverted band-passed sum and tap B, read from a line fed with A, is upright.
//
// The sweep depth glides to its target with a 200 ms time constant; a noise term of about 1e-30
// on the input keeps the band-pass and the lines away from subnormal numbers.

#include <cmath>
#include <cstdint>

#include "processor/engine/effects/DelayLine.h"
#include "processor/engine/core/DenormalNoise.h"
#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/modulation/TableOscillator.h"

namespace Velmora {
namespace Processor {

/** Set-up record of the chorus. */
struct ChorusSetUp
{
    float sampleRate = 44100.0f;      ///< Hz
    ModuleGeometry geometry;          ///< the engine's (the chorus works sample by sample)
    int32_t sineTableSize = 0;        ///< the engine's sine table (size + 1 samples)
    const float* sineTable = nullptr;
};

/** Settings record of the chorus (engine command 80). */
struct ChorusSettings
{
    int32_t mode = 1;      ///< chorus type: 0 or non-zero
    float rate = 0.0f;     ///< sweep rate control, Hz (see Settings)
    float depth = 0.0f;    ///< sweep depth, 0..1
    float fixed = 25.0f;   ///< sent as 25 by the engine, not used
};

class ChorusEffect
{
public:
    static constexpr int32_t kSettingsCode = 25;
    static constexpr float kMaximumDelayMs = 1000.0f;

    /** Rate (Hz) and sine table from the record: depth 0.5 gliding to 1, both sweeps at
        0.015 Hz, empty lines. Returns 0, or 1 when the sweep oscillators cannot be set up. */
    int32_t SetUp(const ChorusSetUp& record);
    /** New rate in Hz: lines re-sized and emptied, band-pass, smoothing and sweeps re-rated. */
    void SetSampleRate(float sampleRate);
    /** Code 25 applies the settings; other codes do nothing; returns 0. A non-zero mode sweeps
        at rate x 0.1 Hz and rate x 0.011 Hz with the depth as given; mode 0 sweeps at
        rate + 2 Hz and rate x 0.11 + 0.22 Hz with 0.85 of the depth. The depth is at most 1. The
        sweep phases are kept. */
    int32_t Settings(const ChorusSettings& record, int32_t code);
    /** One block of `count` samples; inputs and outputs may be the same buffers. */
    void Process(const float* in1, const float* in2, float* out1, float* out2, int32_t count);
    /** Empties both delay lines and the band-pass's history (engine panic). */
    void Clear();
    /** Frees both delay lines' buffers and the sweep oscillators (engine reset). */
    void Free();

    /** For tests: with false every block runs sample by sample through the whole chain, as the
        block of stages must give the same bits. On by default. */
    void EnableBlockReads(bool on) { mBlockReads = on; }

    int32_t GetMode() const { return mMode; }
    float GetDepth() const { return mDepth; }
    float GetDepthTarget() const { return mDepthTarget; }

private:
    /** Band-pass coefficients from the sample period. */
    void ComputeBandPass();
    /** Depth smoothing coefficient (200 ms) from the sample rate. */
    void ComputeSmoothing();
    void SetSweepFrequency(TableOscillator& oscillator, float hz);
    void ProcessSamples(const float* in1, const float* in2, float* out1, float* out2, int32_t count);
    void ProcessStages(const float* in1, const float* in2, float* out1, float* out2, int32_t count);

    // The steps of one sample, shared by both forms of Process so they cannot drift apart.
    /** The depth one step toward its target, and the two sweeps at that depth. */
    void Sweep(float& m1, float& m2)
    {
        mDepth -= (mDepth - mDepthTarget) * mSmoothing;
        m1 = mSweep1.Next() * mDepth;
        m2 = mSweep2.Next() * mDepth;
    }
    /** The mono sum with its noise (x) and through the band-pass (y). */
    void BandPass(float in1, float in2, float& x, float& y)
    {
        x = MonoSum(in1, in2, mNoise.Next());
        y = BandPassFeedback(BandPassInput(x, mX1, mX2), mY1, mY2);
        mX2 = mX1;
        mX1 = x;
        mY2 = mY1;
        mY1 = y;
    }
    static float MonoSum(float in1, float in2, float noise) { return (in1 + in2) * 0.5f + noise; }
    /** The band-pass's terms of the input x and its previous two, x1 and x2 ... */
    float BandPassInput(float x, float x1, float x2) const { return mB0 * x + mB1 * x1 + mB2 * x2; }
    /** ... and its output from them and the previous two outputs, y1 and y2. */
    float BandPassFeedback(float input, float y1, float y2) const
    {
        float y = input - mA1 * y1 - mA2 * y2;
        if (std::fabs(y) < 1e-37f)
            y = 0.0f;
        return y;
    }
    /** The read times of the lines (ms) for t = 2 plus the sweeps' difference. */
    static float DelayA(float t) { return 1.065f * t + 3.17f; }
    static float DelayB(float t) { return 0.7575f * t + 1.685f; }
    /** The two outputs from the sweeps, the dry sum and the taps. */
    static void Mix(float m1, float m2, float x, float a, float b, float& out1, float& out2)
    {
        const float d = 0.8f * m1;
        const float f = 0.8f * m2;
        const float dry = 0.6f * x;
        out1 = (1.0f + d) * b + (1.0f + f) * a + dry;
        out2 = (1.0f - d) * b + (1.0f - f) * a + dry;
    }

    // ------------------------------------------------------------------------------------------
    float mSampleRate = 0.0f;           ///< Hz
    float mSamplePeriod = 0.0f;         ///< 1 / rate, s (kept when the rate is 0)
    DenormalNoise mNoise;               ///< about 1e-30 added to the mono sum
    float mSmoothing = 0.0f;            ///< depth one-pole, 1 - exp(-1 / (0.2 s x rate))
    DelayLine mLineA;                   ///< fed with the band-passed sum
    DelayLine mLineB;                   ///< fed with line A's tap
    TableOscillator mSweep1;            ///< sweep of line A and B's tap weights, Hz from settings
    TableOscillator mSweep2;            ///< the counter-sweep, slower
    float mDepth = 0.0f;                ///< smoothed sweep depth
    float mDepthTarget = 0.0f;          ///< at most 1
    int32_t mMode = 0;                  ///< chorus type of the last settings
    float mB0 = 0.0f, mB1 = 0.0f, mB2 = 0.0f;  ///< band-pass numerator (b1 is 0)
    float mA1 = 0.0f, mA2 = 0.0f;              ///< band-pass denominator, a0 normalised to 1
    float mX1 = 0.0f, mX2 = 0.0f;              ///< previous two inputs
    float mY1 = 0.0f, mY2 = 0.0f;              ///< previous two outputs
    bool mBlockReads = true;                   ///< a block runs stage by stage (EnableBlockReads)
};

} // namespace Processor
} // namespace Velmora
