/*
 * Keeps the settings and the single control port of one oscillator that several users share. SetUp
 * must succeed before AcquireOutput hands out the port. Acquire and release calls keep a user
 * count that switches ProcessBlock on and off; while it is on, each block writes zero as the
 * port's current value.
 */
#include "processor/engine/GlobalModOscillator.h"

namespace Velmora {
namespace Processor {

int32_t GlobalModOscillator::SetUp(const VibratoCommand& record, int32_t code, int32_t sampleRate)
{
    mSampleRate = static_cast<float>(sampleRate);
    // With a code other than kSetUpCode the record's lengths are ignored, but its sine table is
    // still taken.
    mBlockLength = code == kSetUpCode ? record.blockLength : 44;
    mHistoryLength = code == kSetUpCode ? record.historyLength : 12;
    mSineTable = record.sineTable;
    mTableSize = record.tableSize;
    mRate = 0.1f;
    mShape = 64;
    mRateDepth = 0.0f;
    mUsers = 0;
    mActive = 0;
    mRateInput = nullptr;
    return mOutput.Allocate(1, mBlockLength, mHistoryLength, SignalPort::kKindControl) ? 0 : 1;
}

void GlobalModOscillator::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
}

void GlobalModOscillator::ReleaseBuffers()
{
    mOutput.Release();
}

void GlobalModOscillator::ProcessBlock()
{
    if (!mOutput.IsAllocated() || mActive == 0)
        return;
    SignalPort& port = mOutput.Port(0);
    // Index -1 holds the previous block's value, so it must be saved before index 0 is
    // overwritten.
    port.mData[-1] = port.mData[0];
    port.mData[0] = 0.0f;
}

int32_t GlobalModOscillator::Command(const VibratoCommand& record, int32_t code)
{
    if (code == 1) {
        mShape = record.shape;
        mRate = record.rate;
        mDirty = 1;
    } else if (code == 3) {
        mRateDepth = record.depth;
    }
    return 0;
}

void GlobalModOscillator::ConnectRate(int32_t code, SignalPort* port)
{
    if (code == kRateInput)
        mRateInput = port;
}

void GlobalModOscillator::DisconnectRate(int32_t code)
{
    if (code == kRateInput) {
        mRateInput = nullptr;
        mDirty = 1;
    }
}

SignalPort* GlobalModOscillator::AcquireOutput(int32_t sourceId)
{
    (void)sourceId;
    ++mUsers;
    mActive = 1;
    return &mOutput.Port(0);
}

void GlobalModOscillator::ReleaseOutput()
{
    // A surplus release does no harm to the count: 0 drops to -1 and is reset to 0, so the next
    // acquire gives 1.
    if (--mUsers <= 0) {
        mUsers = 0;
        mActive = 0;
    }
}

} // namespace Processor
} // namespace Velmora
