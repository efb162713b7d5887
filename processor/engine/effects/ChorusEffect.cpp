#include "processor/engine/effects/ChorusEffect.h"

#include <cmath>
#include <cstring>

namespace Velmora {
namespace Processor {

int32_t ChorusEffect::SetUp(const ChorusSetUp& record)
{
    mSampleRate = record.sampleRate;
    if (mSampleRate != 0.0f)
        mSamplePeriod = 1.0f / mSampleRate;
    mDepthTarget = 1.0f;
    ComputeSmoothing();

    for (DelayLine* line : {&mLineA, &mLineB})
        line->SetUp(mSampleRate, kMaximumDelayMs);

    TableOscillatorRecord sweep;
    sweep.sampleRate = mSampleRate;
    sweep.k = 1;
    sweep.tableSize = record.sineTableSize;
    sweep.table = record.sineTable;
    if (mSweep1.SetUp(sweep) != 0 || mSweep2.SetUp(sweep) != 0)
        return 1;
    mDepth = 0.5f;
    SetSweepFrequency(mSweep1, 0.015f);
    SetSweepFrequency(mSweep2, 0.015f);

    ComputeBandPass();
    mX1 = mX2 = mY1 = mY2 = 0.0f;
    return 0;
}

void ChorusEffect::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
    if (sampleRate != 0.0f)
        mSamplePeriod = 1.0f / sampleRate;
    ComputeSmoothing();
    mLineA.SetSampleRate(sampleRate);
    mLineB.SetSampleRate(sampleRate);
    mSweep1.SetSampleRate(sampleRate);
    mSweep2.SetSampleRate(sampleRate);
    ComputeBandPass();
}

int32_t ChorusEffect::Settings(const ChorusSettings& record, int32_t code)
{
    if (code != kSettingsCode)
        return 0;
    mMode = record.mode;
    if (mMode != 0) {
        SetSweepFrequency(mSweep1, record.rate * 0.1f);
        mDepthTarget = record.depth;
    } else {
        SetSweepFrequency(mSweep1, record.rate + 2.0f);
        mDepthTarget = record.depth * 0.85f;
    }
    if (!(mDepthTarget <= 1.0f))
        mDepthTarget = 1.0f;
    SetSweepFrequency(mSweep2, mMode != 0 ? record.rate * 0.011f : record.rate * 0.11f + 0.22f);
    return 0;
}

void ChorusEffect::Process(const float* in1, const float* in2, float* out1, float* out2,
                           int32_t count)
{
    if (!mBlockReads) {
        ProcessSamples(in1, in2, out1, out2, count);
        return;
    }
    while (count > 0) {
        const int32_t n = count < DelayLine::kMaxAhead ? count : DelayLine::kMaxAhead;
        ProcessStages(in1, in2, out1, out2, n);
        in1 += n;
        in2 += n;
        out1 += n;
        out2 += n;
        count -= n;
    }
}

// The reference form: every sample through the whole chain in turn.
void ChorusEffect::ProcessSamples(const float* in1, const float* in2, float* out1, float* out2,
                                  int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        float m1, m2;
        Sweep(m1, m2);
        float x, y;
        BandPass(in1[i], in2[i], x, y);
        const float t = m1 - m2 + 2.0f;
        mLineA.Push(y);
        const float a = mLineA.Read(DelayA(t));
        const float b = mLineB.Read(DelayB(t));
        mLineB.Push(a);
        Mix(m1, m2, x, a, b, out1[i], out2[i]);
    }
}

// The same chain one stage at a time over the block: the sweeps, the band-pass and the two lines
// are separate recursions, each run in its own order with the operations of ProcessSamples, so
// the bits are its own. What does not feed back (the noise, the band-pass's input terms, the
// sweeps' table reads, the read times) is formed for the whole block apart from the recursions.
// Both lines are read further back than the block reaches (3.2 ms and 1.7 ms at the least), so
// the taps of a whole block are read at once, between the pushes that precede and follow them;
// at a rate where they are not, the lines run sample by sample.
void ChorusEffect::ProcessStages(const float* in1, const float* in2, float* out1, float* out2,
                                 int32_t count)
{
    static_assert(DenormalNoise::kMaxBlock >= DelayLine::kMaxAhead, "a block's noise at once");
    float m1[DelayLine::kMaxAhead], m2[DelayLine::kMaxAhead];
    float x[DelayLine::kMaxAhead + 2], y[DelayLine::kMaxAhead];
    float delayA[DelayLine::kMaxAhead], delayB[DelayLine::kMaxAhead];
    float a[DelayLine::kMaxAhead], b[DelayLine::kMaxAhead];

    // The mono sum with its noise, after the band-pass's two previous inputs (x + 2 is sample 0).
    float* const sum = x + 2;
    mNoise.Block(sum, count);
    x[0] = mX2;
    x[1] = mX1;
    for (int32_t i = 0; i < count; ++i)
        sum[i] = MonoSum(in1[i], in2[i], sum[i]);
    for (int32_t i = 0; i < count; ++i)
        y[i] = BandPassInput(sum[i], x[i + 1], x[i]);

    // The depth: once a step toward the target leaves it as it is, it stays for good, and the
    // sweeps' phases join the band-pass's feedback in one pass (three recursions whose latencies
    // overlap), their table reads following in a pass of their own.
    const float stepped = mDepth - (mDepth - mDepthTarget) * mSmoothing;
    const bool depthSettled = std::memcmp(&stepped, &mDepth, sizeof stepped) == 0;
    if (!depthSettled) {
        for (int32_t i = 0; i < count; ++i)
            Sweep(m1[i], m2[i]);
    }
    float y1 = mY1, y2 = mY2;
    float p1 = mSweep1.GetPhase(), p2 = mSweep2.GetPhase();
    for (int32_t i = 0; i < count; ++i) {
        if (depthSettled) {
            p1 = mSweep1.PhaseAfter(p1);
            p2 = mSweep2.PhaseAfter(p2);
            m1[i] = p1;
            m2[i] = p2;
        }
        y[i] = BandPassFeedback(y[i], y1, y2);
        y2 = y1;
        y1 = y[i];
    }
    if (depthSettled) {
        mSweep1.KeepPhase(p1);
        mSweep2.KeepPhase(p2);
        for (int32_t i = 0; i < count; ++i) {
            m1[i] = mSweep1.ReadAt(m1[i]) * mDepth;
            m2[i] = mSweep2.ReadAt(m2[i]) * mDepth;
        }
    }
    mY1 = y1;
    mY2 = y2;
    mX2 = x[count];
    mX1 = x[count + 1];

    for (int32_t i = 0; i < count; ++i) {
        const float t = m1[i] - m2[i] + 2.0f;
        delayA[i] = DelayA(t);
        delayB[i] = DelayB(t);
    }
    // Line A is read after each push, line B before its push.
    mLineA.Push(y[0]);
    if (mLineA.ReadAheadAt(delayA, count, a)) {
        mLineA.PushBlock(y + 1, count - 1);
    } else {
        a[0] = mLineA.Read(delayA[0]);
        for (int32_t i = 1; i < count; ++i) {
            mLineA.Push(y[i]);
            a[i] = mLineA.Read(delayA[i]);
        }
    }
    if (mLineB.ReadAheadAt(delayB, count, b)) {
        mLineB.PushBlock(a, count);
    } else {
        for (int32_t i = 0; i < count; ++i) {
            b[i] = mLineB.Read(delayB[i]);
            mLineB.Push(a[i]);
        }
    }
    for (int32_t i = 0; i < count; ++i)
        Mix(m1[i], m2[i], sum[i], a[i], b[i], out1[i], out2[i]);
}

void ChorusEffect::Clear()
{
    mLineA.Clear();
    mLineB.Clear();
    // The band-pass rings on from its last inputs and outputs unless they go too.
    mX1 = mX2 = mY1 = mY2 = 0.0f;
}

void ChorusEffect::Free()
{
    mLineA.Free();
    mLineB.Free();
    mSweep1.Free();
    mSweep2.Free();
}

void ChorusEffect::ComputeBandPass()
{
    // B s / (s^2 + B s + w0^2), w0 = 2 pi 1000 rad/s, B = 2 pi 2000 rad/s, s = 2/T (z-1)/(z+1).
    const float k = 0.5f * mSamplePeriod;
    const float e = 12566.371f * k;
    const float g = 39478416.0f * k * k;
    const float a0 = 1.0f + e + g;
    mB0 = e / a0;
    mB1 = 0.0f;
    mB2 = -e / a0;
    mA1 = 2.0f * (g - 1.0f) / a0;
    mA2 = (1.0f - e + g) / a0;
}

void ChorusEffect::ComputeSmoothing()
{
    mSmoothing = 1.0f - std::exp(-1.0f / (0.2f * mSampleRate));
}

void ChorusEffect::SetSweepFrequency(TableOscillator& oscillator, float hz)
{
    TableOscillatorRecord record;
    record.frequency = hz;
    oscillator.Settings(record, TableOscillator::kFrequencyCode);
}

} // namespace Processor
} // namespace Velmora
