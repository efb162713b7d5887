/*
 * Scales both channels of a bus by one gain curve derived from a sweep envelope and a mix setting.
 * Command stores settings and starts or stops the envelope; Process steps envelope and mix once
 * per call, then glides carrier and weight towards their targets inside its sample loop. Phase,
 * carrier, weight, noise seed and filter state carry over, so each block continues the last. SetUp
 * comes first, since the settings command divides by the samples per millisecond it stores.
 */
#include "processor/engine/effects/RingModulator.h"

#include <algorithm>
#include <cmath>

namespace Velmora {
namespace Processor {

namespace {

constexpr float kMaxCarrier = 12000.0f;      // Hz: the sweep's ceiling
constexpr float kAttackTarget = 1.1f;        // the attack aims past 1 so that it ends in time
constexpr float kAttackEnd = 0.99f;
constexpr float kDecayFloor = 0.01f;         // the envelope's level while held after its decay
constexpr float kIdleFloor = 1e-4f;          // below this a stopped envelope is at rest
constexpr float kNoiseScale = 4.656613e-10f; // 2^-31: the seed as a signed fraction
constexpr float kJitter = 125.66371f;        // phase jitter, rad/s at full noise (20 Hz)
constexpr float kTwoPi = 6.2831855f;
constexpr float kInverseTwoPi = 0.15915494f;
constexpr float kCarrierGlide = 0.001f;      // per oversampled sample
constexpr float kWeightGlide = 0.001f;       // per oversampled sample

// At 44100 Hz this is about 0.9995, so mMix nearly arrives in one call; the slower smoothing is
// the per-sample weight glide.
float MixCoefficient(float rate)
{
    return 1.0f - std::exp(-1.0f / (rate * 3e-6f));
}

float IdleDecay(int32_t blockLength, float rate)
{
    return 1.0f - std::exp(-100.0f * static_cast<float>(blockLength) / rate);
}

} // namespace

int32_t RingModulator::SetUp(const RingCommand& record)
{
    // Must precede SetSampleRate, which derives the idle decay from it.
    mBlockLength = record.geometry.blockLength;
    SetSampleRate(record.sampleRate);
    mBaseFrequency = 100.0f;
    return 0;
}

void RingModulator::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
    mSamplesPerMs = sampleRate * 0.001f;
    mSamplePeriod = 1.0f / sampleRate;
    mMixCoefficient = MixCoefficient(sampleRate);
    mIdleDecay = IdleDecay(mBlockLength, sampleRate);
}

int32_t RingModulator::Command(const RingCommand& record, int32_t code)
{
    switch (code) {
    case kSettings:
        mMixTarget = record.mix;
        mBaseFrequency = record.rate * 0.5f;
        // The smallest power of two that carries the base frequency above the ceiling; a
        // non-positive base frequency has none and sweeps nowhere (multiplier 1).
        mSweep = 1.0f;
        // A base of 100 Hz gives 128: 6400 Hz is still under the ceiling, 12800 Hz is over it.
        if (mBaseFrequency > 0.0f) {
            while (!(mBaseFrequency * mSweep > kMaxCarrier))
                mSweep *= 2.0f;
        }
        // Exactly 1 is what StepEnvelope tests for to take its instant path; the threshold also
        // keeps a zero time out of the division.
        mAttack = static_cast<double>(record.attackMs) >= 0.01
                      ? 1.0f - std::exp(-1.0f / (record.attackMs * mSamplesPerMs))
                      : 1.0f;
        mDecay = static_cast<double>(record.decayMs) >= 0.01
                     ? 1.0f - std::exp(-1.0f / (record.decayMs * mSamplesPerMs))
                     : 1.0f - std::exp(-100.0f / mSamplesPerMs);
        mDepth = record.depth;
        break;
    case kStart:
        if (mRunning == 0) {
            mDecaying = 0;
            mRunning = 1;
        }
        break;
    case kStop:
        mRunning = 0;
        mDecaying = 0;
        break;
    default: break;
    }
    return 0;
}

void RingModulator::StepEnvelope()
{
    if (mRunning == 0) {
        mLevel -= mLevel * mIdleDecay;
        if (mLevel < kIdleFloor)
            mLevel = 0.0f;
        return;
    }
    if (mDecaying == 0) {
        if (mAttack != 1.0f) {
            // With a coefficient of 0.5 the level runs 0.55, 0.825, 0.9625, 1.03; the fourth
            // passes 0.99, and the decay begins on the next call.
            mLevel -= (mLevel - kAttackTarget) * mAttack;
            if (mLevel > kAttackEnd)
                mDecaying = 1;
            return;
        }
        // An instant attack: at the top, and the decay starts in the same step.
        mLevel = 1.0f;
        mDecaying = 1;
    }
    mLevel -= mDecay * 0.03125f + 5e-5f;
    if (mLevel < kDecayFloor)
        mLevel = kDecayFloor;
}

void RingModulator::Process(const float* inA, const float* inB, float* outA, float* outB,
                            int32_t count)
{
    StepEnvelope();
    // Base 100, sweep 128, depth 0.5 and level 1 give about 1131 Hz. The cap matters because a
    // full sweep ends above the ceiling.
    const float target =
        std::min(std::pow(mSweep, mDepth * mLevel) * mBaseFrequency, kMaxCarrier);
    const float halfTarget = target * 0.5f;

    if (std::fabs(mMix - mMixTarget) > 1e-4f)
        mMix -= (mMix - mMixTarget) * mMixCoefficient;
    else
        mMix = mMixTarget;
    const float weightTarget = mMix * 0.98f;

    // Drops whole turns so that the float keeps its precision: 20 rad holds 3 turns and becomes
    // about 1.15.
    mPhase -= static_cast<float>(static_cast<int32_t>(mPhase * kInverseTwoPi)) * 3.1415927f * 2.0f;

    const float dryWeight = 1.0f - mWeight;
    float phase = mPhase;
    float carrier = mCarrier;
    float weight = mWeight;
    uint32_t seed = static_cast<uint32_t>(mNoiseSeed);
    const int32_t n = 2 * count;
    for (int32_t i = 0; i < n; ++i) {
        // Unsigned, so that the product wraps modulo 2^32; signed overflow would be undefined.
        seed = seed * 196314165u + 907633515u;
        const float noise = static_cast<float>(static_cast<int32_t>(seed)) * kNoiseScale;

        const double shaped = std::tanh(static_cast<double>(0.5f * std::sin(phase) + 0.3f));
        const float gain = static_cast<float>(shaped * (2.0 * weight) + dryWeight);

        phase += (noise * kJitter + carrier * kTwoPi) * mSamplePeriod;
        carrier += (halfTarget - carrier) * kCarrierGlide;
        // Adding and removing 1e-25 rounds a vanishing weight to 0 instead of letting it linger in
        // subnormal values.
        weight = static_cast<float>(static_cast<double>(weight) +
                                    static_cast<double>((weightTarget - weight) * kWeightGlide) +
                                    1e-25) -
                 1e-25f;

        const float y = mGainFilter.Process(gain * OversamplingFilter::kInputScale, false);
        // Writing outA before reading inB means that inB must not be the same buffer as outA.
        outA[i] = inA[i] * y;
        outB[i] = inB[i] * y;
    }
    mPhase = phase;
    mCarrier = carrier;
    mWeight = weight;
    mNoiseSeed = static_cast<int32_t>(seed);
}

} // namespace Processor
} // namespace Velmora
