#include "processor/engine/DelayLine.h"

#include <algorithm>
#include <new>

namespace Velmora {
namespace Processor {

int32_t DelayLine::SetUp(float sampleRate, float maximumMs)
{
    mMaximumMs = maximumMs;
    SetSampleRate(sampleRate);
    mMode = kInvertedSpline;
    return 0;
}

void DelayLine::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
    mSamplesPerMs = sampleRate * 0.001f;
    const float samples = mSamplesPerMs * mMaximumMs;
    // A rate or maximum that gives no sample (or not a number) leaves the line empty.
    mLength = samples >= 1.0f && samples < 1.0e9f ? static_cast<int32_t>(samples) : 0;
    try {
        // Keeps the allocation when it is large enough; the contents are lost either way.
        mBuffer.assign(2 * static_cast<size_t>(mLength), 0.0f);
    } catch (const std::bad_alloc&) {
        Free();
        mLength = 0;
    }
    mWrite = mLength;
    mLastWrite = mLength;
    mMirror = 0;
    mAllpassState = 0.0f;
}

void DelayLine::Allocate()
{
    if (!mBuffer.empty() || mLength <= 0)
        return;
    try {
        mBuffer.assign(2 * static_cast<size_t>(mLength), 0.0f);
    } catch (const std::bad_alloc&) {
        Free();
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
    if (code == kModeCode)
        mMode = record.mode;
    return 0;
}

void DelayLine::Push(float x)
{
    if (mBuffer.empty())
        return;
    mBuffer[static_cast<size_t>(mWrite)] = x;
    mBuffer[static_cast<size_t>(mMirror)] = x;
    ++mMirror;
    mLastWrite = mWrite;
    if (++mWrite == 2 * mLength) {
        mWrite = mLength;
        mMirror = 0;
    }
}

float DelayLine::Read(float ms)
{
    // The oldest whole delay whose neighbours are all still stored.
    const int32_t neighbours = mMode == kInvertedSpline ? 2 : (mMode == kNearest ? 0 : 1);
    const int32_t oldest = mLength - 1 - neighbours;
    if (mBuffer.empty() || oldest < 0)
        return 0.0f;

    const float x = ms * mSamplesPerMs;
    int32_t whole = 0;
    float fraction = 0.0f;
    if (x >= static_cast<float>(oldest)) {
        whole = oldest;
        if (x < static_cast<float>(oldest + 1))
            fraction = x - static_cast<float>(oldest);
    } else if (x > 0.0f) {
        whole = static_cast<int32_t>(x);
        fraction = x - static_cast<float>(whole);
    }
    // Not a number and negative delays stay at 0.

    // whole <= N - 1 <= last write index, so b stays inside the buffer without wrapping.
    const int32_t b = mLastWrite - whole;
    const int32_t b1 = Older(b);
    const float* line = mBuffer.data();
    switch (mMode) {
    case kInvertedSpline: {
        const int32_t b2 = Older(b1);
        const double d = fraction;
        const double e = 1.0 - d;
        return static_cast<float>(-0.5 * e * e * line[b] + (d * d - d - 0.5) * line[b1]
                                  - 0.5 * d * d * line[b2]);
    }
    case kAllpass:
        mAllpassState = (line[b] - mAllpassState) * (1.0f - fraction) + line[b1];
        return mAllpassState;
    case kNearest:
        return line[b];
    default:
        return (1.0f - fraction) * line[b] + fraction * line[b1];
    }
}

} // namespace Processor
} // namespace Velmora
