#include "processor/engine/effects/DelayLine.h"

#include <algorithm>
#include <new>

#include "processor/engine/core/FloatLanes.h"
#include "processor/engine/effects/SplineReadsEightLanes.h"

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
    const bool silent = IsUntouched();
    const int32_t previousLength = mLength;
    mSampleRate = sampleRate;
    mSamplesPerMs = sampleRate * 0.001f;
    const float samples = mSamplesPerMs * mMaximumMs;
    // A rate or maximum that gives no sample (or not a number) leaves the line empty.
    mLength = samples >= 1.0f && samples < 1.0e9f ? static_cast<int32_t>(samples) : 0;
    // A line of the same length with nothing written since it was emptied is empty already (the
    // engine sets the rate again at every set-up before anything plays).
    if (!silent || mLength != previousLength) {
        try {
            // Keeps the allocation when it is large enough; the contents are lost either way.
            mBuffer.assign(2 * static_cast<size_t>(mLength), 0.0f);
        } catch (const std::bad_alloc&) {
            Free();
            mLength = 0;
        }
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
    if (!IsUntouched())
        std::fill(mBuffer.begin(), mBuffer.end(), 0.0f);
}

bool DelayLine::IsUntouched() const
{
    // Every write moves the last write index off N or, after a whole turn, to 2N - 1, so with
    // N >= 2 the indices the line was emptied with mean that nothing was written since; the
    // buffer may have been freed or reallocated (zeroed) in between.
    return mLength >= 2 && mBuffer.size() == 2 * static_cast<size_t>(mLength) && mWrite == mLength &&
           mLastWrite == mLength && mMirror == 0;
}

void DelayLine::SplitDelay(float ms, int32_t oldest, int32_t& whole, float& fraction) const
{
    const float x = ms * mSamplesPerMs;
    whole = 0;
    fraction = 0.0f;
    if (x >= static_cast<float>(oldest)) {
        whole = oldest;
        if (x < static_cast<float>(oldest + 1))
            fraction = x - static_cast<float>(oldest);
    } else if (x > 0.0f) {
        whole = static_cast<int32_t>(x);
        fraction = x - static_cast<float>(whole);
    }
    // Not a number and negative delays stay at 0.
}

namespace {

/** The spline weights of the newest, middle and oldest tap for a fraction, as Read forms them. */
struct SplineWeights
{
    double newest, middle, oldest;
    explicit SplineWeights(float fraction)
    {
        const double d = fraction;
        const double e = 1.0 - d;
        newest = -0.5 * e * e;
        middle = d * d - d - 0.5;
        oldest = 0.5 * d * d;
    }
    float Of(float n, float m, float o) const { return Spline(newest, middle, oldest, n, m, o); }
    /** The read from its taps, newest first. */
    static float Spline(double newest, double middle, double oldest, float n, float m, float o)
    {
        return static_cast<float>(newest * n + middle * m - oldest * o);
    }
};

} // namespace

// The read of sample i takes the samples `whole` to `whole` + 2 older than the newest one after
// i pushes; with `whole` >= count - 1 all of them were stored before the first of those pushes,
// which (the line holding N samples) overwrite none of them either. The spline weights depend
// only on the fraction and are the same products Read forms, so each tap is Read's value.
bool DelayLine::ReadAhead(float ms, int32_t count, float* out) const
{
    const int32_t oldest = mLength - 1 - 2;
    if (mMode != kInvertedSpline || mBuffer.empty() || oldest < 0 || count > kMaxAhead)
        return false;
    int32_t whole = 0;
    float fraction = 0.0f;
    SplitDelay(ms, oldest, whole, fraction);
    if (whole < count - 1)
        return false;
    const SplineWeights weights(fraction);
    GatherSplines(count, out, [whole](int32_t) { return whole; },
                  [&weights](int32_t, float n, float m, float o) { return weights.Of(n, m, o); });
    return true;
}

bool DelayLine::ReadAheadAt(const float* ms, int32_t count, float* out) const
{
    const int32_t oldest = mLength - 1 - 2;
    if (mMode != kInvertedSpline || mBuffer.empty() || oldest < 0 || count > kMaxAhead)
        return false;
    // Delays that all lie between the block and the oldest tap split as trunc and fraction, in
    // one pass without branches; any other goes through SplitDelay's limits.
    float x[kMaxAhead];
    const float nearest = static_cast<float>(count - 1);
    const float farthest = static_cast<float>(oldest);
    int32_t outside = 0;
    for (int32_t i = 0; i < count; ++i) {
        x[i] = ms[i] * mSamplesPerMs;
        outside |= static_cast<int32_t>(!(x[i] >= nearest)) | static_cast<int32_t>(!(x[i] < farthest));
    }
#if HARVEN_FLOAT_LANES_AVX2
    if (outside == 0 && FloatLanes::EightLanes() && mLastWrite == mWrite - 1 && mWrite + count - 1 <= 2 * mLength) {
        // No wrap-around before the last read (see GatherSplines), four reads at a time.
        SplineReads::ReadAtEightLanes(mBuffer.data() + (mWrite - 1), x, count, out);
        return true;
    }
#endif
    // The split and the weights of every read first, in a pass of their own (it runs two reads
    // at a time).
    int32_t whole[kMaxAhead];
    double newest[kMaxAhead], middle[kMaxAhead], oldestWeight[kMaxAhead];
    const auto weigh = [&](int32_t i, float fraction) {
        const SplineWeights weights(fraction);
        newest[i] = weights.newest;
        middle[i] = weights.middle;
        oldestWeight[i] = weights.oldest;
    };
    if (outside == 0) {
        for (int32_t i = 0; i < count; ++i) {
            whole[i] = static_cast<int32_t>(x[i]);
            weigh(i, x[i] - static_cast<float>(whole[i]));
        }
    } else {
        for (int32_t i = 0; i < count; ++i) {
            float fraction = 0.0f;
            SplitDelay(ms[i], oldest, whole[i], fraction);
            if (whole[i] < count - 1)
                return false;
            weigh(i, fraction);
        }
    }
    GatherSplines(count, out, [&whole](int32_t i) { return whole[i]; },
                  [&](int32_t i, float n, float m, float o) {
                      return SplineWeights::Spline(newest[i], middle[i], oldestWeight[i], n, m, o);
                  });
    return true;
}

template <typename WholeAt, typename Spline>
void DelayLine::GatherSplines(int32_t count, float* out, WholeAt wholeAt, Spline spline) const
{
    const float* line = mBuffer.data();
    if (mLastWrite == mWrite - 1 && mWrite + count - 1 <= 2 * mLength) {
        // No wrap-around before the last read: the newest sample of read i sits at
        // mWrite - 1 + i, so the three taps of every read are consecutive samples, all at or
        // above the buffer's start (mWrite >= N, whole <= N - 3), where Older is one step back.
        for (int32_t i = 0; i < count; ++i) {
            const float* taps = line + (mWrite - 1 + i - wholeAt(i));
            out[i] = spline(i, taps[0], taps[-1], taps[-2]);
        }
        return;
    }
    int32_t lastWrite = mLastWrite;
    int32_t write = mWrite;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t b = lastWrite - wholeAt(i);
        const int32_t b1 = Older(b);
        const int32_t b2 = Older(b1);
        out[i] = spline(i, line[b], line[b1], line[b2]);
        // Where the push after sample i goes (as Push moves it).
        lastWrite = write;
        if (++write == 2 * mLength)
            write = mLength;
    }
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

void DelayLine::PushBlock(const float* x, int32_t count)
{
    if (mBuffer.empty())
        return;
    float* line = mBuffer.data();
    while (count > 0) {
        // The stretch up to the end of the upper half, written into both halves.
        const int32_t n = std::min(count, 2 * mLength - mWrite);
        // Plain loops: the stretches are a block long, too short for a library call to pay.
        float* upper = line + mWrite;
        float* lower = line + mMirror;
        for (int32_t i = 0; i < n; ++i) {
            upper[i] = x[i];
            lower[i] = x[i];
        }
        mLastWrite = mWrite + n - 1;
        mWrite += n;
        mMirror += n;
        if (mWrite == 2 * mLength) {
            mWrite = mLength;
            mMirror = 0;
        }
        x += n;
        count -= n;
    }
}

float DelayLine::Read(float ms)
{
    // The oldest whole delay whose neighbours are all still stored.
    const int32_t neighbours = mMode == kInvertedSpline ? 2 : (mMode == kNearest ? 0 : 1);
    const int32_t oldest = mLength - 1 - neighbours;
    if (mBuffer.empty() || oldest < 0)
        return 0.0f;

    int32_t whole = 0;
    float fraction = 0.0f;
    SplitDelay(ms, oldest, whole, fraction);

    // whole <= N - 1 <= last write index, so b stays inside the buffer without wrapping.
    const int32_t b = mLastWrite - whole;
    const int32_t b1 = Older(b);
    const float* line = mBuffer.data();
    switch (mMode) {
    case kInvertedSpline: {
        const int32_t b2 = Older(b1);
        return SplineWeights(fraction).Of(line[b], line[b1], line[b2]);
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
