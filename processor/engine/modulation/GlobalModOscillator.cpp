/*
 * Produces one control value per block while somebody holds the output. Command and the connect
 * calls only store what they are given; ProcessBlock picks it up, renews the shape constants when
 * the rate is bent or newly set, and sends the result through WriteControl. SetUp has to come
 * first, since its block length fixes both the time step and the buffer.
 */
#include "processor/engine/modulation/GlobalModOscillator.h"

#include <algorithm>
#include <cmath>

namespace Velmora {
namespace Processor {

namespace {
/** Writes one control value: data[-1] keeps the previous block's value, the block holds the
    new one. */
void WriteControl(SignalPort& port, float value)
{
    // Must precede the fill, while data[0] still holds the last block's value; the index -1 is why
    // SetUp insists on one history sample.
    port.mData[-1] = port.mData[0];
    std::fill_n(port.mData, port.mBlockLength, value);
}
} // namespace

int32_t GlobalModOscillator::SetUp(const VibratoCommand& record, int32_t code, int32_t sampleRate)
{
    ReleaseBuffers();
    const ModuleGeometry geometry = ModuleGeometry::ForSetUp(record.geometry, code, kSetUpCode, 1);
    mBlockLength = geometry.blockLength;
    // A control port keeps at least the previous block's value in front of its block.
    mHistoryLength = std::max(geometry.historyLength, 1);
    if (!mTable.Use(record.sineTable, record.tableSize))
        return 1;
    if (!mOutput.Allocate(1, mBlockLength, mHistoryLength, SignalPort::kKindControl)) {
        ReleaseBuffers();
        return 1;
    }
    SetSampleRate(static_cast<float>(sampleRate));
    mRate = 0.1f;
    mRateDepth = 0.0f;
    mShape.Reset();
    mRandom.Seed(0.1, 0.9999999);
    mClearPending = 0;
    mActive = 0;
    mUsers = 0;
    mDirty = 0;
    mRateInput = nullptr;
    return 0;
}

void GlobalModOscillator::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
    mSamplePeriod = sampleRate > 0.0f ? 1.0f / sampleRate : 0.0f;
    mBlockSeconds = static_cast<float>(mBlockLength) * mSamplePeriod;
}

void GlobalModOscillator::ReleaseBuffers()
{
    mOutput.Release();
    mTable.Release();
}

// The shape constants for a new effective rate; the random source follows the duty.
void GlobalModOscillator::Recompute(float effectiveRate)
{
    mShape.SetRate(effectiveRate);
    mShape.Recompute();
    // Duty 0.5 gives a factor of 0.999999, the sawtooths' duty 0 gives 0.749999.
    mRandom.SetFactor(mShape.GetDuty() * 0.5 + 0.749999);
}

void GlobalModOscillator::ProcessBlock()
{
    if (!mOutput.IsAllocated())
        return;
    if (mActive == 0) {
        if (mClearPending != 0) {
            mClearPending = 0;
            // Runs once after the last user leaves; later sleeping blocks leave the buffer alone.
            mOutput.Zero(0);
        }
        return;
    }

    const double random = mRandom.Step();
    const float bend = mRateInput != nullptr && mRateInput->mData != nullptr
        ? mRateInput->mData[0] * mRateDepth : 0.0f;
    if (bend != 0.0f) {
        // A set rate of 5 Hz with a bend of 0.5 gives 5 x 8 = 40 Hz, with -0.5 it gives 0.625 Hz.
        const double rate = mRate * std::pow(64.0, static_cast<double>(bend));
        Recompute(static_cast<float>(std::min(rate, static_cast<double>(kMaxRate))));
    } else if (mDirty != 0) {
        Recompute(std::min(mRate, kMaxRate));
        mDirty = 0;
    }
    WriteControl(mOutput.Port(0), mShape.Advance(mBlockSeconds, mTable, random));
}

int32_t GlobalModOscillator::Command(const VibratoCommand& record, int32_t code)
{
    if (code == kRateShapeCode) {
        mShape.SetShape(record.shape);
        mRate = record.rate;
        mDirty = 1;
    } else if (code == kRateDepthCode) {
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
        // The shape may still run at a bent rate, so the next block must return to mRate.
        mDirty = 1;
    }
}

SignalPort* GlobalModOscillator::AcquireOutput(int32_t sourceId)
{
    (void)sourceId;
    ++mUsers;
    mClearPending = 1;
    mActive = 1;
    return mOutput.IsAllocated() ? &mOutput.Port(0) : nullptr;
}

void GlobalModOscillator::ReleaseOutput()
{
    // A surplus release cannot leave the count negative, so the next acquire counts from one
    // again.
    if (--mUsers <= 0) {
        mUsers = 0;
        mActive = 0;
    }
}

} // namespace Processor
} // namespace Velmora
