/*
 * Multiplies connected input ports by per-voice amounts into output ports that the class owns,
 * once per block. Commands and connections only store targets, pointers and mask bits;
 * ProcessBlock then acts on them. The masks name the slots in use, the slots owing a clear and the
 * sounding voices. Slots run in ascending order, so a slot fed by a lower slot sees this block's
 * product, while one fed by a higher slot sees what that slot last wrote.
 */
#include "processor/engine/modulation/ModAmountSlots.h"

#include <algorithm>
#include <cmath>

namespace Velmora {
namespace Processor {

namespace {

/** The lowest member of a non-empty set of voices or slots (bit k = voice or slot k). */
inline int32_t Lowest(uint32_t set)
{
    // The builtin is undefined for 0, so callers must test the set first, as the loops in
    // ProcessBlock do.
    return __builtin_ctz(set);
}

} // namespace

int32_t ModAmountSlots::ClampVoice(int32_t voice)
{
    return std::min(std::max(voice, 0), kVoiceCount - 1);
}

int32_t ModAmountSlots::ClampSlot(int32_t slot)
{
    return std::min(std::max(slot, 0), kSlotCount - 1);
}

int32_t ModAmountSlots::SetUp(const SlotsCommand& record, int32_t code, int32_t sampleRate)
{
    const ModuleGeometry geometry =
        ModuleGeometry::ForSetUp(record.geometry, code, kSetUpCode, kVoiceCount);
    mBlockLength = geometry.blockLength;
    mHistoryLength = std::max(geometry.historyLength, 1);   // room for data[-1]
    mVoiceLimit = std::min(std::max(geometry.voiceCount, 0), kVoiceCount);
    if (!mOutputs.Allocate(kSlotCount * kVoiceCount, mBlockLength, mHistoryLength,
                           SignalPort::kKindControl))
        return 1;
    SetSampleRate(static_cast<float>(sampleRate));
    // The glide is so fast that a new amount takes effect in its first block at every rate.
    mAmountCoefficient = sampleRate > 0
        ? 1.0f - std::exp(-333333.34f * static_cast<float>(mBlockLength) /
                          static_cast<float>(sampleRate))
        : 1.0f;
    mSounding = 0;
    mActiveSlots = 0;
    mClearSlots = 0;
    for (int32_t s = 0; s < kSlotCount; ++s) {
        // User counts restart at 0, so an output acquired before a set-up must be acquired again
        // before its slot runs.
        mUsers[s] = 0;
        for (int32_t v = 0; v < kVoiceCount; ++v) {
            mAmount[s][v] = 1.0f;
            mTarget[s][v] = 1.0f;
            mInput[s][v] = nullptr;
        }
    }
    return 0;
}

void ModAmountSlots::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
    mSamplePeriod = sampleRate > 0.0f ? 1.0f / sampleRate : 0.0f;
}

void ModAmountSlots::ReleaseBuffers()
{
    mOutputs.Release();
}

void ModAmountSlots::ProcessVoice(int32_t s, int32_t v)
{
    float& amount = mAmount[s][v];
    // With 44-sample blocks at 44100 Hz the coefficient rounds to 1, so amount 1 and target 0.25
    // give 1 - 0.75 x 1 = 0.25 in a single block.
    amount = amount - (amount - mTarget[s][v]) * mAmountCoefficient;

    const int32_t index = PortIndex(s, v);
    SignalPort& out = mOutputs.Port(index);
    const SignalPort* in = mInput[s][v];
    if (in == nullptr || in->mData == nullptr) {
        // The fill begins at data[-1], hence the extra sample; the history entry next to the block
        // goes to zero with it.
        std::fill_n(out.mData - 1, mBlockLength + 1, 0.0f);
        return;
    }
    out.mKind = in->mKind;
    if (in->mKind != SignalPort::kKindBlock) {
        // One value per block; the whole block holds it.
        const float value = in->mData[0] * amount;
        std::fill_n(out.mData - 1, mBlockLength + 1, value);
    } else {
        // The history has to move before the loop overwrites the previous block's samples.
        mOutputs.ShiftHistory(index);
        for (int32_t i = 0; i < mBlockLength; ++i)
            out.mData[i] = in->mData[i] * amount;
    }
}

// A limit of 4 gives the mask 0b1111. A limit of 32 takes all ones directly, because shifting a
// 32-bit value by 32 is undefined.
void ModAmountSlots::ProcessBlock()
{
    if (!mOutputs.IsAllocated())
        return;
    // Voice 0 and, in the slots that follow the voice states, the sounding voices: those below
    // the voice limit, in voice order.
    const uint32_t belowLimit = mVoiceLimit >= kVoiceCount ? ~0u : (1u << mVoiceLimit) - 1u;
    // The used slots and those still to clear, in slot order (a slot may read another's output).
    for (uint32_t slots = mActiveSlots | mClearSlots; slots != 0; slots &= slots - 1) {
        const int32_t s = Lowest(slots);
        const uint32_t bit = 1u << s;
        if ((mActiveSlots & bit) == 0) {
            // The debt is cancelled first, so the slot is zeroed in one block and skipped from
            // then on. All 32 voices are zeroed, as any of them may hold an old product.
            mClearSlots &= ~bit;
            for (int32_t v = 0; v < kVoiceCount; ++v)
                mOutputs.Zero(PortIndex(s, v));
            continue;
        }
        // Slots 16 to 19 get an empty set here and so compute voice 0 alone. With voices 3 and 5
        // sounding, a lower slot computes 0, 3 and 5, less any at or above the voice limit.
        const uint32_t sounding = s < kStateSlots ? mSounding : 0u;
        for (uint32_t voices = (sounding | 1u) & belowLimit; voices != 0; voices &= voices - 1)
            ProcessVoice(s, Lowest(voices));
    }
}

int32_t ModAmountSlots::Command(const SlotsCommand& record, int32_t code)
{
    if (code == kAmountCode) {
        mTarget[ClampSlot(record.slot)][ClampVoice(record.voice)] = record.amount;
    } else if (code == kStateCode) {
        const int32_t v = ClampVoice(record.voice);
        if (record.state == kVoiceSounding)
            mSounding |= 1u << v;
        else
            mSounding &= ~(1u << v);
    }
    return 0;
}

SignalPort* ModAmountSlots::AcquireOutput(int32_t slot, int32_t voice)
{
    const int32_t s = ClampSlot(slot);
    ++mUsers[s];
    // The clear is owed from the moment of use; the bit stays set while the slot is active and
    // takes effect in the first block after the last user leaves.
    mClearSlots |= 1u << s;
    mActiveSlots |= 1u << s;
    return mOutputs.IsAllocated() ? &mOutputs.Port(PortIndex(s, ClampVoice(voice))) : nullptr;
}

void ModAmountSlots::ReleaseOutput(int32_t slot)
{
    const int32_t s = ClampSlot(slot);
    // Holding the count at 0 keeps a surplus release from cancelling out a later acquire.
    if (--mUsers[s] <= 0) {
        mUsers[s] = 0;
        mActiveSlots &= ~(1u << s);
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
    return mTarget[ClampSlot(slot)][ClampVoice(voice)];
}

const SignalPort* ModAmountSlots::GetInput(int32_t slot, int32_t voice) const
{
    return mInput[ClampSlot(slot)][ClampVoice(voice)];
}

} // namespace Processor
} // namespace Velmora
