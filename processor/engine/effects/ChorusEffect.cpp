#include "processor/engine/effects/ChorusEffect.h"

#include <cmath>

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
    for (int32_t i = 0; i < count; ++i) {
        mDepth -= (mDepth - mDepthTarget) * mSmoothing;
        const float m1 = mSweep1.Next() * mDepth;
        const float m2 = mSweep2.Next() * mDepth;

        const float x = (in1[i] + in2[i]) * 0.5f + mNoise.Next();
        float y = mB0 * x + mB1 * mX1 + mB2 * mX2 - mA1 * mY1 - mA2 * mY2;
        if (std::fabs(y) < 1e-37f)
            y = 0.0f;
        mX2 = mX1;
        mX1 = x;
        mY2 = mY1;
        mY1 = y;

        const float t = m1 - m2 + 2.0f;
        mLineA.Push(y);
        const float a = mLineA.Read(1.065f * t + 3.17f);
        const float b = mLineB.Read(0.7575f * t + 1.685f);
        mLineB.Push(a);

        const float d = 0.8f * m1;
        const float f = 0.8f * m2;
        const float dry = 0.6f * x;
        out1[i] = (1.0f + d) * b + (1.0f + f) * a + dry;
        out2[i] = (1.0f - d) * b + (1.0f - f) * a + dry;
    }
}

void ChorusEffect::Clear()
{
    mLineA.Clear();
    mLineB.Clear();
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
