/*
 * Runs a second-order recursive filter over one or two channels. The setters only store targets;
 * each Process call first runs Glide, which moves the working values towards them and has
 * ComputeCoefficients rebuild the coefficients while a value is still moving. The coefficients
 * then stay fixed for the whole block. Both channels share them and the noise source but keep
 * separate histories, and ProcessMono uses the left one.
 */
#include "processor/engine/BiquadFilter.h"

#include <algorithm>
#include <cmath>

namespace Velmora {
namespace Processor {

void BiquadFilter::Init(float samplePeriod)
{
    mSamplePeriod = samplePeriod;
    mType = kPeaking;
    // Targets and glided values start equal, so nothing glides at first, and at 0 dB the peaking
    // response is flat.
    mGain = mGlidedGain = 0.0f;
    mFrequency = mGlidedFrequency = 1000.0f;
    mBandwidth = mGlidedBandwidth = 0.5f;
    mLeft = ChannelState();
    mRight = ChannelState();
    ComputeCoefficients(true, true, true);
}

void BiquadFilter::SetFrequency(float hz)
{
    // In this argument order std::max and std::min would let a NaN through, so it is caught first.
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

// The flags limit the costly functions to what changed. The other intermediate values carry over
// from earlier calls, so the first call has to pass all three as true.
void BiquadFilter::ComputeCoefficients(bool gainChanged, bool frequencyChanged,
                                       bool bandwidthChanged)
{
    // The exponent is dB / 40, so mA is the square root of the linear gain: 12 dB gives about
    // 1.995, whose square is about 3.98.
    if (gainChanged)
        mA = std::pow(10.0f, mGlidedGain * 0.025f);
    if (frequencyChanged) {
        mW0 = mGlidedFrequency * 6.2831855f * mSamplePeriod;
        mSinW0 = std::sin(mW0);
        mCosW0 = std::cos(mW0);
    }
    // 0.3465736 is ln(2) / 2, part of turning octaves into alpha; the zero test avoids dividing by
    // the sine.
    if (frequencyChanged || bandwidthChanged)
        mAlpha = mSinW0 != 0.0f ? mSinW0 * std::sinh(0.3465736f * mGlidedBandwidth * mW0 / mSinW0)
                                : 0.0f;

    const float a = mA;
    const float c = mCosW0;
    // The shelves use this term in place of mAlpha, so the bandwidth does not affect them.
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
    mB0 = b0 / a0;
    mB1 = b1 / a0;
    mB2 = b2 / a0;
    mA1 = a1 / a0;
    mA2 = a2 / a0;
}

void BiquadFilter::Glide()
{
    mGlidedFrequency += (mFrequency - mGlidedFrequency) * 0.1f;
    mGlidedBandwidth += (mBandwidth - mGlidedBandwidth) * 0.1f;
    mGlidedGain += (mGain - mGlidedGain) * 0.1f;
    // Measured after the step, as the distance still left. A gain going from 0 to 10 dB passes 1,
    // 1.9 and 2.71, so the speed depends on the number of blocks.
    const bool frequencyChanged = std::fabs(mFrequency - mGlidedFrequency) >= 0.01f;
    const bool bandwidthChanged = std::fabs(mBandwidth - mGlidedBandwidth) >= 0.001f;
    const bool gainChanged = std::fabs(mGain - mGlidedGain) >= 0.01f;
    if (frequencyChanged || bandwidthChanged || gainChanged)
        ComputeCoefficients(gainChanged, frequencyChanged, bandwidthChanged);
}

float BiquadFilter::NextNoise()
{
    // Unsigned arithmetic wraps at 2^32 by definition. Scaling by 2^-31 gives -1 to 1, and 1e-20
    // makes the noise inaudible yet large enough to keep the feedback out of slow denormal
    // numbers.
    mNoise = mNoise * 196314165u + 907633515u;
    return static_cast<float>(static_cast<int32_t>(mNoise)) * 4.656612873077393e-10f * 1e-20f;
}

void BiquadFilter::ProcessStereo(const float* inLeft, const float* inRight, float* outLeft,
                                 float* outRight, int32_t count)
{
    Glide();
    for (int32_t i = 0; i < count; ++i) {
        const float noise = NextNoise();
        const float xl = inLeft[i] + noise;
        const float xr = inRight[i] + noise;
        float yl = mB0 * xl + mB1 * mLeft.x1 + mB2 * mLeft.x2 - mA1 * mLeft.y1 - mA2 * mLeft.y2;
        float yr = mB0 * xr + mB1 * mRight.x1 + mB2 * mRight.x2 - mA1 * mRight.y1 - mA2 * mRight.y2;
        // Rounds outputs far smaller than 1e-25 to zero; ordinary levels are unaffected.
        yl = (yl + 1e-25f) - 1e-25f;
        yr = (yr + 1e-25f) - 1e-25f;
        // The older entry takes its value before the newer one is overwritten. Both inputs are
        // already read, so the outputs may be the input buffers.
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
        const float x = in[i] + NextNoise();
        const float y = mB0 * x + mB1 * mLeft.x1 + mB2 * mLeft.x2 - mA1 * mLeft.y1 - mA2 * mLeft.y2;
        mLeft.x2 = mLeft.x1; mLeft.x1 = x; mLeft.y2 = mLeft.y1; mLeft.y1 = y;
        out[i] = y;
    }
}

} // namespace Processor
} // namespace Velmora
