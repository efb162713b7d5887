/*
 * Runs a two-channel second-order filter whose coefficients follow gliding parameters, with a
 * four-lane path that handles two stereo filters at once. The setters only store targets; each
 * processing call first runs Glide, which moves the working values and recomputes coefficients
 * while a gap remains. Samples then get a tiny noise term and pass through the recursion, whose
 * past inputs and outputs live in one state per channel. ProcessStereoPair also records its block,
 * so that a matching next one is copied instead of computed. Init has to come first, as it sets
 * the sample period and the first coefficients.
 */
#include "processor/engine/effects/BiquadFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "processor/engine/core/FloatLanes.h"

namespace Velmora {
namespace Processor {

void BiquadFilter::Init(float samplePeriod)
{
    mSamplePeriod = samplePeriod;
    mType = kPeaking;
    // Glided values start equal to their targets, so the first block does not sweep. At 0 dB mA is
    // 1 and the peaking numerator equals the denominator, so the filter passes its input through,
    // apart from the noise term.
    mGain = mGlidedGain = 0.0f;
    mFrequency = mGlidedFrequency = 1000.0f;
    mBandwidth = mGlidedBandwidth = 0.5f;
    mLeft = ChannelState();
    mRight = ChannelState();
    ComputeCoefficients(true, true, true);
}

void BiquadFilter::StartAtRest(float input)
{
    mLeft = ChannelState();
    // Acts as if the input had already been constant. The high-pass and band-pass have b0 + b1 +
    // b2 = 0, so a constant input adds nothing to their output and a signal starting at an offset
    // causes no jump.
    mLeft.x1 = mLeft.x2 = input;
    mRight = mLeft;
}

void BiquadFilter::SetFrequency(float hz)
{
    // Not-a-number needs its own test: std::max(hz, 10.0f) returns its first argument when the
    // comparison fails, and std::min would pass that on.
    mFrequency = std::isnan(hz) ? 10.0f : std::min(std::max(hz, 10.0f), 20000.0f);
}

void BiquadFilter::SetBandwidth(float octaves)
{
    mBandwidth = std::min(4.0f, std::max(0.7f, octaves)); // not a number: 0.7
}

void BiquadFilter::SetGain(float db)
{
    mGain = db;
}

void BiquadFilter::SetType(int32_t type)
{
    mType = type;
}

void BiquadFilter::ComputeCoefficients(bool gainChanged, bool frequencyChanged,
                                       bool bandwidthChanged)
{
    // 10^(dB/40) is the square root of the linear gain, because the peaking response applies it
    // once in the numerator and once in the denominator: 12 dB gives about 2 here and about 4 at
    // the centre frequency.
    if (gainChanged)
        mA = std::pow(10.0f, mGlidedGain * 0.025f);
    if (frequencyChanged) {
        mW0 = mGlidedFrequency * 6.2831855f * mSamplePeriod;
        mSinW0 = std::sin(mW0);
        mCosW0 = std::cos(mW0);
    }
    // 0.3465736 is ln(2)/2, which converts a bandwidth in octaves; w0 / sin(w0) compensates for
    // the frequency warping of the bilinear transform. The test avoids dividing by a zero sine.
    if (frequencyChanged || bandwidthChanged)
        mAlpha = mSinW0 != 0.0f ? mSinW0 * std::sinh(0.3465736f * mGlidedBandwidth * mW0 / mSinW0)
                                : 0.0f;

    const float a = mA;
    const float c = mCosW0;
    // Shelf term for a fixed slope of 1; the shelves therefore ignore mAlpha and the bandwidth.
    const float r = std::sqrt(2.0f * a) * mSinW0;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
    switch (mType) {
    case kLowPass:
        b0 = (1.0f - c) * 0.5f; b1 = 1.0f - c; b2 = (1.0f - c) * 0.5f;
        a0 = 1.0f + mAlpha; a1 = -2.0f * c; a2 = 1.0f - mAlpha;
        break;
    case kHighPass:
        b0 = (1.0f + c) * 0.5f; b1 = -(1.0f + c); b2 = (1.0f + c) * 0.5f;
        a0 = 1.0f + mAlpha; a1 = -2.0f * c; a2 = 1.0f - mAlpha;
        break;
    case kBandPass:
        b0 = mAlpha; b1 = 0.0f; b2 = -mAlpha;
        a0 = 1.0f + mAlpha; a1 = -2.0f * c; a2 = 1.0f - mAlpha;
        break;
    case kPeaking:
        b0 = 1.0f + mAlpha * a; b1 = -2.0f * c; b2 = 1.0f - mAlpha * a;
        a0 = 1.0f + mAlpha / a; a1 = -2.0f * c; a2 = 1.0f - mAlpha / a;
        break;
    case kLowShelf:
        b0 = a * ((a + 1.0f) - (a - 1.0f) * c + r);
        b1 = 2.0f * a * ((a - 1.0f) - (a + 1.0f) * c);
        b2 = a * ((a + 1.0f) - (a - 1.0f) * c - r);
        a0 = (a + 1.0f) + (a - 1.0f) * c + r;
        a1 = -2.0f * ((a - 1.0f) + (a + 1.0f) * c);
        a2 = (a + 1.0f) + (a - 1.0f) * c - r;
        break;
    case kHighShelf:
        b0 = a * ((a + 1.0f) + (a - 1.0f) * c + r);
        b1 = -2.0f * a * ((a - 1.0f) + (a + 1.0f) * c);
        b2 = a * ((a + 1.0f) + (a - 1.0f) * c - r);
        a0 = (a + 1.0f) - (a - 1.0f) * c + r;
        a1 = 2.0f * ((a - 1.0f) - (a + 1.0f) * c);
        a2 = (a + 1.0f) - (a - 1.0f) * c - r;
        break;
    default:
        return; // types without a response keep the last coefficients
    }
    // Normalised by a0, so the sample loops need no division.
    mB0 = b0 / a0;
    mB1 = b1 / a0;
    mB2 = b2 / a0;
    mA1 = a1 / a0;
    mA2 = a2 / a0;
}

// Each call covers a tenth of the remaining distance, so glide time counts in calls, not samples.
// From 0 to 6 dB the first call reaches 0.6; at the 61st the gap drops below 0.01 and the
// coefficients stay as last computed.
void BiquadFilter::Glide()
{
    mGlidedFrequency += (mFrequency - mGlidedFrequency) * 0.1f;
    mGlidedBandwidth += (mBandwidth - mGlidedBandwidth) * 0.1f;
    mGlidedGain += (mGain - mGlidedGain) * 0.1f;
    const bool frequencyChanged = std::fabs(mFrequency - mGlidedFrequency) >= 0.01f;
    const bool bandwidthChanged = std::fabs(mBandwidth - mGlidedBandwidth) >= 0.001f;
    const bool gainChanged = std::fabs(mGain - mGlidedGain) >= 0.01f;
    if (frequencyChanged || bandwidthChanged || gainChanged)
        ComputeCoefficients(gainChanged, frequencyChanged, bandwidthChanged);
}

float BiquadFilter::NextNoise()
{
    AdvanceNoise();
    // Read as signed, the state times 2^-31 lies within -1 to 1, then shrinks to at most 1e-20.
    // Such a floor keeps a decaying recursion out of subnormal floats, which are slow on many
    // processors.
    return static_cast<float>(static_cast<int32_t>(mNoise)) * 4.656612873077393e-10f * 1e-20f;
}

void BiquadFilter::ProcessStereo(const float* inLeft, const float* inRight, float* outLeft,
                                 float* outRight, int32_t count)
{
    Glide();
    for (int32_t i = 0; i < count; ++i) {
        // Both channels share one noise value. Both inputs are read before either output is
        // written, so a block can be filtered in place.
        const float noise = NextNoise();
        const float xl = inLeft[i] + noise;
        const float xr = inRight[i] + noise;
        float yl = mB0 * xl + mB1 * mLeft.x1 + mB2 * mLeft.x2 - mA1 * mLeft.y1 - mA2 * mLeft.y2;
        float yr = mB0 * xr + mB1 * mRight.x1 + mB2 * mRight.x2 - mA1 * mRight.y1 - mA2 * mRight.y2;
        // Rounds away anything far below 1e-25: a subnormal output becomes exactly 0. A compiler
        // mode that reorders float arithmetic would cancel the pair and lose this.
        yl = (yl + 1e-25f) - 1e-25f;
        yr = (yr + 1e-25f) - 1e-25f;
        mLeft.x2 = mLeft.x1; mLeft.x1 = xl; mLeft.y2 = mLeft.y1; mLeft.y1 = yl;
        mRight.x2 = mRight.x1; mRight.x1 = xr; mRight.y2 = mRight.y1; mRight.y1 = yr;
        outLeft[i] = yl;
        outRight[i] = yr;
    }
}

void BiquadFilter::ProcessMono(const float* in, float* out, int32_t count)
{
    Glide();
    for (int32_t i = 0; i < count; ++i) {
        // Mono uses the left channel's state, so it continues from whatever a stereo call left
        // there.
        const float x = in[i] + NextNoise();
        const float y = mB0 * x + mB1 * mLeft.x1 + mB2 * mLeft.x2 - mA1 * mLeft.y1 - mA2 * mLeft.y2;
        mLeft.x2 = mLeft.x1; mLeft.x1 = x; mLeft.y2 = mLeft.y1; mLeft.y1 = y;
        out[i] = y;
    }
}

namespace {

// The noise term is at most 1e-20 in magnitude. From 2^-40 on, half the spacing of floats
// exceeds 5e-20, so adding the noise to such a sample rounds back to the sample itself.
constexpr float kNoiseFreeMagnitude = 0x1p-40f;

bool SameFloats(const float* a, const float* b, int32_t count)
{
    // Compares bits, not values: +0 and -0 count as different, and a replay stays exact.
    return std::memcmp(a, b, sizeof(float) * static_cast<size_t>(count)) == 0;
}

bool AbsorbsNoise(const float* samples, int32_t count)
{
    // A zero or not-a-number sample fails the test, so blocks containing silence are not memoised.
    bool absorbs = true;
    for (int32_t i = 0; i < count; ++i)
        absorbs &= std::fabs(samples[i]) >= kNoiseFreeMagnitude;
    return absorbs;
}

} // namespace

// Must run after Glide, since it compares the coefficients about to be used. The noise state is
// not compared, because a valid memo holds only input that absorbs the noise. Checking valid and
// count first keeps the comparisons inside the recorded samples.
bool BiquadFilter::CanReplay(const float* left, const float* right, int32_t count) const
{
    const StereoMemo& m = mMemo;
    const float coefficients[5] = {mB0, mB1, mB2, mA1, mA2};
    return m.valid && m.count == count && SameFloats(m.coefficients, coefficients, 5) &&
           std::memcmp(&m.startLeft, &mLeft, sizeof mLeft) == 0 &&
           std::memcmp(&m.startRight, &mRight, sizeof mRight) == 0 && SameFloats(m.inLeft, left, count) &&
           SameFloats(m.inRight, right, count);
}

void BiquadFilter::Replay(float* left, float* right, int32_t count)
{
    std::copy(mMemo.outLeft, mMemo.outLeft + count, left);
    std::copy(mMemo.outRight, mMemo.outRight + count, right);
    mLeft = mMemo.endLeft;
    mRight = mMemo.endRight;
    // Moves the generator to where computing the block would have left it, so later quiet samples
    // receive the same noise either way.
    mNoise = mNoise * mMemo.noiseMultiplier + mMemo.noiseIncrement;
}

// Has to run before filtering, which overwrites the input buffers and the channel states recorded
// here. EndMemo completes the record.
void BiquadFilter::BeginMemo(const float* left, const float* right, int32_t count)
{
    StereoMemo& m = mMemo;
    m.valid = mReplay && count <= StereoMemo::kCapacity && AbsorbsNoise(left, count) && AbsorbsNoise(right, count);
    if (!m.valid)
        return;
    m.count = count;
    // The block's noise steps composed into one affine step (modulo 2^32, so exact).
    uint32_t multiplier = 1;
    uint32_t increment = 0;
    // Two steps show the pattern: (n * k + c) * k + c = n * k^2 + (c * k + c), which is what
    // multiplier and increment hold after two rounds.
    for (int32_t i = 0; i < count; ++i) {
        multiplier *= kNoiseMultiplier;
        increment = increment * kNoiseMultiplier + kNoiseIncrement;
    }
    m.noiseMultiplier = multiplier;
    m.noiseIncrement = increment;
    const float coefficients[5] = {mB0, mB1, mB2, mA1, mA2};
    std::copy(coefficients, coefficients + 5, m.coefficients);
    m.startLeft = mLeft;
    m.startRight = mRight;
    std::copy(left, left + count, m.inLeft);
    std::copy(right, right + count, m.inRight);
}

void BiquadFilter::EndMemo(const float* left, const float* right)
{
    StereoMemo& m = mMemo;
    if (!m.valid)
        return;
    m.endLeft = mLeft;
    m.endRight = mRight;
    std::copy(left, left + m.count, m.outLeft);
    std::copy(right, right + m.count, m.outRight);
}

void BiquadFilter::ProcessStereoPair(BiquadFilter& first, float* firstLeft, float* firstRight,
                                     BiquadFilter& second, float* secondLeft, float* secondRight,
                                     int32_t count)
{
    // Both filters glide even when the block is then replayed, so their parameters keep moving at
    // the usual rate.
    first.Glide();
    second.Glide();
    // Replay is all or nothing: if either filter differs, both are computed and both memos are
    // rewritten.
    if (first.CanReplay(firstLeft, firstRight, count) && second.CanReplay(secondLeft, secondRight, count)) {
        first.Replay(firstLeft, firstRight, count);
        second.Replay(secondLeft, secondRight, count);
        return;
    }
    first.BeginMemo(firstLeft, firstRight, count);
    second.BeginMemo(secondLeft, secondRight, count);

    // Lanes: first left, first right, second left, second right. Each lane performs the
    // scalar filter's operations in the same order.
    BiquadFilter* const filters[2] = {&first, &second};
    // A filter's left and right lanes share its coefficients, so each value is loaded twice. The
    // two filters must be distinct objects, as each loads and stores its own state.
    const auto lanes = [&filters](auto field) {
        alignas(16) const float values[4] = {field(*filters[0]), field(*filters[0]), field(*filters[1]),
                                             field(*filters[1])};
        return FloatLanes::Load(values);
    };
    const FloatLanes b0 = lanes([](const BiquadFilter& f) { return f.mB0; });
    const FloatLanes b1 = lanes([](const BiquadFilter& f) { return f.mB1; });
    const FloatLanes b2 = lanes([](const BiquadFilter& f) { return f.mB2; });
    const FloatLanes a1 = lanes([](const BiquadFilter& f) { return f.mA1; });
    const FloatLanes a2 = lanes([](const BiquadFilter& f) { return f.mA2; });
    const auto state = [&filters](float ChannelState::*field) {
        alignas(16) const float values[4] = {filters[0]->mLeft.*field, filters[0]->mRight.*field,
                                             filters[1]->mLeft.*field, filters[1]->mRight.*field};
        return FloatLanes::Load(values);
    };
    FloatLanes x1 = state(&ChannelState::x1);
    FloatLanes x2 = state(&ChannelState::x2);
    FloatLanes y1 = state(&ChannelState::y1);
    FloatLanes y2 = state(&ChannelState::y2);
    const FloatLanes guard = FloatLanes::Splat(1e-25f);

    // Chunks of the memo's capacity keep the working columns on the stack.
    constexpr int32_t kChunk = StereoMemo::kCapacity;
    alignas(16) float columns[kChunk][4];
    // With count = kChunk + 10 the second pass has n = 10. The lane states live outside this loop,
    // so a chunk boundary does not disturb the recursion.
    for (int32_t start = 0; start < count; start += kChunk) {
        const int32_t n = std::min(kChunk, count - start);
        for (int32_t i = 0; i < n; ++i) {
            // One noise value per filter and sample, shared by its two channels as in
            // ProcessStereo.
            const float noiseFirst = first.NextNoise();
            const float noiseSecond = second.NextNoise();
            columns[i][0] = firstLeft[start + i] + noiseFirst;
            columns[i][1] = firstRight[start + i] + noiseFirst;
            columns[i][2] = secondLeft[start + i] + noiseSecond;
            columns[i][3] = secondRight[start + i] + noiseSecond;
        }
        for (int32_t i = 0; i < n; ++i) {
            const FloatLanes x = FloatLanes::Load(columns[i]);
            FloatLanes y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            y = (y + guard) - guard;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            // The output replaces the input in its row; x1 already holds the input for the next
            // sample.
            y.Store(columns[i]);
        }
        for (int32_t i = 0; i < n; ++i) {
            firstLeft[start + i] = columns[i][0];
            firstRight[start + i] = columns[i][1];
            secondLeft[start + i] = columns[i][2];
            secondRight[start + i] = columns[i][3];
        }
    }

    // The lane order must match the one used by `state`, or channels would swap histories between
    // blocks.
    const auto storeState = [&filters](float ChannelState::*field, FloatLanes value) {
        alignas(16) float values[4];
        value.Store(values);
        filters[0]->mLeft.*field = values[0];
        filters[0]->mRight.*field = values[1];
        filters[1]->mLeft.*field = values[2];
        filters[1]->mRight.*field = values[3];
    };
    storeState(&ChannelState::x1, x1);
    storeState(&ChannelState::x2, x2);
    storeState(&ChannelState::y1, y1);
    storeState(&ChannelState::y2, y2);
    // Only now do the channel states and the buffers hold the results that EndMemo copies.
    first.EndMemo(firstLeft, firstRight);
    second.EndMemo(secondLeft, secondRight);
}

} // namespace Processor
} // namespace Velmora
