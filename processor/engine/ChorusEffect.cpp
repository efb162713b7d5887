/*
 * Stores the chorus settings and sizes two delay lines for the sample rate, while Process hands
 * each input bus on to its output.
 */
#include "processor/engine/ChorusEffect.h"

#include <algorithm>

namespace Velmora {
namespace Processor {

int32_t ChorusEffect::SetUp(const ChorusSetUp& record)
{
    mSampleRate = record.sampleRate;
    mSineTable = record.sineTable;
    mSineTableSize = record.sineTableSize;
    // Each line holds up to 1000 ms, about 44100 samples at 44100 Hz.
    mLineA.SetUp(mSampleRate, 1000.0f);
    mLineB.SetUp(mSampleRate, 1000.0f);
    return 0;
}

void ChorusEffect::SetSampleRate(float sampleRate)
{
    if (sampleRate != 0.0f)
        mSampleRate = sampleRate;
    mLineA.SetSampleRate(sampleRate);
    mLineB.SetSampleRate(sampleRate);
}

int32_t ChorusEffect::Settings(const ChorusSettings& record, int32_t code)
{
    if (code == kSettingsCode) {
        mMode = record.mode;
        mRate = record.rate;
        mDepthTarget = std::min(record.depth, 1.0f);
    }
    return 0;
}

void ChorusEffect::Process(const float* in1, const float* in2, float* out1, float* out2,
                           int32_t count)
{
    // An in-place call needs no copy, and std::copy does not allow a destination that starts
    // inside its source range.
    if (in1 != out1)
        std::copy(in1, in1 + count, out1);
    if (in2 != out2)
        std::copy(in2, in2 + count, out2);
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
}

} // namespace Processor
} // namespace Velmora
