/*
 * Copies two sample buffers to their outputs unchanged and stores the settings and run state that
 * commands set.
 */
#include "processor/engine/RingModulator.h"

#include <algorithm>

namespace Velmora {
namespace Processor {

int32_t RingModulator::SetUp(const RingCommand& record)
{
    mSampleRate = record.sampleRate;
    mBlockLength = record.blockLength;
    mSineTable = record.sineTable;
    mSineTableSize = record.sineTableSize;
    mBaseFrequency = 100.0f;
    mMixTarget = 1.0f;
    mRunning = 0;
    mDecaying = 0;
    return 0;
}

void RingModulator::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
}

int32_t RingModulator::Command(const RingCommand& record, int32_t code)
{
    switch (code) {
    case kSettings:
        mMixTarget = record.mix;
        // Half the given rate is stored: 200 Hz becomes 100.
        mBaseFrequency = record.rate * 0.5f;
        mAttackMs = record.attackMs;
        mDecayMs = record.decayMs;
        mDepth = record.depth;
        break;
    case kStart:
        // A start while already running changes nothing; only after a stop does it take effect
        // again.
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

void RingModulator::Process(const float* inA, const float* inB, float* outA, float* outB,
                            int32_t count)
{
    // Each buffer holds two samples per unit of count, so 44 means 88 samples.
    const int32_t n = 2 * count;
    // std::copy does not allow an output that starts inside its source range, so processing in
    // place skips the copy.
    if (inA != outA)
        std::copy(inA, inA + n, outA);
    if (inB != outB)
        std::copy(inB, inB + n, outB);
}

} // namespace Processor
} // namespace Velmora
