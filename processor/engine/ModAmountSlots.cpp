/*
 * Multiplies input ports by an amount per slot and voice and publishes the products in ports of
 * its own. ConnectInput stores the port pointer and ProcessBlock reads through it on later blocks,
 * so a connected port must stay valid until it is disconnected or replaced. Users are counted per
 * slot, not per voice: one AcquireOutput makes all 32 voices of that slot run. Slot and voice
 * numbers out of range are clamped, not rejected.
 */
#include "processor/engine/ModAmountSlots.h"

#include <algorithm>

namespace Velmora {
namespace Processor {

int32_t ModAmountSlots::ClampVoice(int32_t voice)
{
    // Voice -3 becomes 0 and voice 40 becomes 31, so the result can index the per-voice arrays
    // directly.
    return std::min(std::max(voice, 0), kVoiceCount - 1);
}

int32_t ModAmountSlots::ClampSlot(int32_t slot)
{
    return std::min(std::max(slot, 0), kSlotCount - 1);
}

int32_t ModAmountSlots::SetUp(const SlotsCommand& record, int32_t code, int32_t sampleRate)
{
    mSampleRate = static_cast<float>(sampleRate);
    if (code == kSetUpCode) {
        mBlockLength = record.blockLength;
        mHistoryLength = record.historyLength;
        mVoiceLimit = std::min(record.voiceCount, kVoiceCount);
    } else {
        mBlockLength = 44;
        mHistoryLength = 12;
        mVoiceLimit = kVoiceCount;
    }
    // Ports lie slot by slot, 20 * 32 = 640 in all; slot 2, voice 5 is port 2 * 32 + 5 = 69. A
    // failure returns before the amounts, inputs and user counts below are reset.
    if (!mOutputs.Allocate(kSlotCount * kVoiceCount, mBlockLength, mHistoryLength,
                           SignalPort::kKindControl))
        return 1;
    std::fill(std::begin(mState), std::end(mState), 18);
    for (int32_t s = 0; s < kSlotCount; ++s) {
        mUsers[s] = 0;
        mActive[s] = 0;
        for (int32_t v = 0; v < kVoiceCount; ++v) {
            // An amount of 1 passes the input through unscaled until a command sets another.
            mAmount[s][v] = 1.0f;
            mInput[s][v] = nullptr;
        }
    }
    return 0;
}

void ModAmountSlots::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
}

void ModAmountSlots::ReleaseBuffers()
{
    mOutputs.Release();
}

void ModAmountSlots::ProcessBlock()
{
    if (!mOutputs.IsAllocated())
        return;
    for (int32_t s = 0; s < kSlotCount; ++s) {
        if (mActive[s] == 0)
            continue;
        for (int32_t v = 0; v < kVoiceCount; ++v) {
            SignalPort& out = mOutputs.Port(PortIndex(s, v));
            const SignalPort* in = mInput[s][v];
            if (in == nullptr || in->mData == nullptr) {
                out.mData[-1] = out.mData[0] = 0.0f;
                continue;
            }
            // The ports are allocated as control ports, but a connected input may carry a whole
            // block, so the kind is taken over from the input on each run.
            out.mKind = in->mKind;
            if (in->mKind != SignalPort::kKindBlock) {
                // A control input has one value per block: 0.5 with amount 0.4 puts 0.2 at index 0
                // and also at -1, so -1 does not hold the previous block's value here.
                out.mData[0] = out.mData[-1] = in->mData[0] * mAmount[s][v];
            } else {
                // The end of the previous block has to move into the history before the loop
                // overwrites it.
                mOutputs.ShiftHistory(PortIndex(s, v));
                for (int32_t i = 0; i < mBlockLength; ++i)
                    out.mData[i] = in->mData[i] * mAmount[s][v];
            }
        }
    }
}

int32_t ModAmountSlots::Command(const SlotsCommand& record, int32_t code)
{
    if (code == 1)
        mAmount[ClampSlot(record.slot)][ClampVoice(record.voice)] = record.amount;
    else if (code == 2)
        mState[ClampVoice(record.voice)] = record.state;
    return 0;
}

SignalPort* ModAmountSlots::AcquireOutput(int32_t slot, int32_t voice)
{
    const int32_t s = ClampSlot(slot);
    ++mUsers[s];
    mActive[s] = 1;
    return &mOutputs.Port(PortIndex(s, ClampVoice(voice)));
}

void ModAmountSlots::ReleaseOutput(int32_t slot)
{
    const int32_t s = ClampSlot(slot);
    // With two users the first release leaves 1 and the slot keeps running; the second one stops
    // it.
    if (--mUsers[s] <= 0) {
        mUsers[s] = 0;
        mActive[s] = 0;
    }
}

int32_t ModAmountSlots::ConnectInput(int32_t slot, SignalPort* port, int32_t voice)
{
    mInput[ClampSlot(slot)][ClampVoice(voice)] = port;
    return 0;
}

void ModAmountSlots::DisconnectInput(int32_t slot, int32_t voice)
{
    mInput[ClampSlot(slot)][ClampVoice(voice)] = nullptr;
}

float ModAmountSlots::GetAmount(int32_t slot, int32_t voice) const
{
    return mAmount[ClampSlot(slot)][ClampVoice(voice)];
}

const SignalPort* ModAmountSlots::GetInput(int32_t slot, int32_t voice) const
{
    return mInput[ClampSlot(slot)][ClampVoice(voice)];
}

} // namespace Processor
} // namespace Velmora
