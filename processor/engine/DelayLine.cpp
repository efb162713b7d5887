#include "processor/engine/DelayLine.h"

#include <algorithm>
#include <new>

namespace Velmora {
namespace Processor {

int32_t DelayLine::SetUp(float sampleRate, float maximumMs)
{
    mMaximumMs = maximumMs;
    SetSampleRate(sampleRate);
    mInterpolation = 4;
    return 0;
}

void DelayLine::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
    mSamplesPerMs = sampleRate * 0.001f;
    mLength = static_cast<int32_t>(mMaximumMs * mSamplesPerMs) + 1;
    // The buffer is kept when it is large enough for the new rate; only its contents are lost.
    try {
        mBuffer.assign(static_cast<size_t>(mLength) + 1, 0.0f);
    } catch (const std::bad_alloc&) {
        Free();
    }
    mWrite = 0;
}

void DelayLine::Allocate()
{
    if (!mBuffer.empty() || mLength <= 0)
        return;
    try {
        mBuffer.assign(static_cast<size_t>(mLength) + 1, 0.0f);
    } catch (const std::bad_alloc&) {
        mBuffer.clear();
    }
}

void DelayLine::Free()
{
    std::vector<float>().swap(mBuffer);
}

void DelayLine::Clear()
{
    std::fill(mBuffer.begin(), mBuffer.end(), 0.0f);
}

int32_t DelayLine::Command(const LineCommand& record, int32_t code)
{
    if (code == 2)
        mInterpolation = record.mode;
    return 0;
}

void DelayLine::Push(float x)
{
    if (mBuffer.empty())
        return;
    mWrite = mWrite + 1 < static_cast<int32_t>(mBuffer.size()) ? mWrite + 1 : 0;
    mBuffer[static_cast<size_t>(mWrite)] = x;
}

float DelayLine::Read(float ms) const
{
    if (mBuffer.empty())
        return 0.0f;
    const int32_t size = static_cast<int32_t>(mBuffer.size());
    const int32_t back = std::min(std::max(static_cast<int32_t>(ms * mSamplesPerMs + 0.5f), 0), size - 1);
    const int32_t index = mWrite - back < 0 ? mWrite - back + size : mWrite - back;
    return mBuffer[static_cast<size_t>(index)];
}

} // namespace Processor
} // namespace Velmora
