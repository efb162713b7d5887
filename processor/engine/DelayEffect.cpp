/*
 * Keeps the delay settings and one delay line per channel, both sized for the same rate, while
 * Process hands the input on to the output.
 */
#include "processor/engine/DelayEffect.h"

#include <algorithm>

namespace Velmora {
namespace Processor {

int32_t DelayEffect::SetUp(int32_t sampleRate)
{
    mSampleRate = static_cast<float>(sampleRate);
    DelayLine::LineCommand line;
    line.mode = 4;
    for (DelayLine* delay : {&mLeft, &mRight}) {
        delay->SetUp(mSampleRate, 5001.0f);
        // Has to follow SetUp, which sets a mode of its own and would overwrite this one.
        delay->Command(line, 2);
    }
    return 0;
}

void DelayEffect::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
    mLeft.SetSampleRate(sampleRate);
    mRight.SetSampleRate(sampleRate);
}

int32_t DelayEffect::Settings(const DelaySettings& record, int32_t code)
{
    // The record is stored whole, without limiting its values; other codes leave the settings as
    // they were.
    if (code == kSettingsCode)
        mSettings = record;
    return 0;
}

void DelayEffect::Clear()
{
    mLeft.Clear();
    mRight.Clear();
}

void DelayEffect::Free()
{
    mLeft.Free();
    mRight.Free();
}

void DelayEffect::Process(const float* inLeft, const float* inRight, float* outLeft,
                          float* outRight, int32_t count)
{
    if (inLeft != outLeft)
        std::copy(inLeft, inLeft + count, outLeft);
    if (inRight != outRight)
        std::copy(inRight, inRight + count, outRight);
}

} // namespace Processor
} // namespace Velmora
