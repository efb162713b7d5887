/*
 * Manages the voice state, settings, input connections and output buffers of one oscillator
 * module. SetUp has to succeed first, because AcquireOutput hands out no port while the banks are
 * unallocated. Command then only stores settings, and Connect and Disconnect only change input
 * pointers. AcquireOutput and ReleaseOutput keep user counts that decide what ProcessBlock does:
 * shift the history of sounding voices while the module has users, or clear the buffers once after
 * the last user has gone.
 */
#include "processor/engine/VoiceOscillator.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace Velmora {
namespace Processor {

namespace {
// Index of a single input type in the per-voice table, -1 for group or unknown types.
int32_t SingleIndex(int32_t type)
{
    switch (type) {
    case 7: return 0;
    case 9: return 1;
    case 10: return 2;
    case 12: return 3;
    case 13: return 4;
    default: return -1;
    }
}

// Gives the first index into mGroups, so type 14 at voice 3 is mGroups[1][3]. A type unknown here
// and in SingleIndex is refused by Connect and ignored by Disconnect.
int32_t GroupIndex(int32_t type)
{
    switch (type) {
    case 11: return 0;
    case 14: return 1;
    case 15: return 2;
    default: return -1;
    }
}
} // namespace

// Moves an out-of-range voice to the nearest valid one (-3 becomes 0, 40 becomes 31), so the
// result can index the per-voice arrays directly.
int32_t VoiceOscillator::ClampVoice(int32_t voice)
{
    return std::min(std::max(voice, 0), kVoiceCount - 1);
}

// The result indexes both mOutputs and mOutputUsers. SetUp and ReleaseOutput rely on index 1 being
// the sync output. Output types are numbered separately from input types, so 7 is valid as either.
int32_t VoiceOscillator::OutputIndex(int32_t type) const
{
    switch (type) {
    case kOutputMain: return 0;
    case kOutputSync: return 1;
    case kOutputSine: return 2;
    default: return -1;
    }
}

int32_t VoiceOscillator::SetUp(const OscillatorCommand& record, int32_t sampleRate, int32_t instance)
{
    mSampleRate = static_cast<float>(sampleRate);
    mInstance = instance;
    mVoiceLimit = std::min(record.voiceCount, kVoiceCount);
    mBlockLength = kBlockLength;
    mHistoryLength = kHistoryLength;
    // Only the table pointers are kept, so the caller's tables must stay alive while this object
    // or a user of GetSineTable reads them.
    mSineTable = record.sineTable;
    mSineTableSize = record.sineTableSize;
    mSemitoneTable = record.semitoneTable;
    mSemitoneTableSize = record.semitoneTableSize;
    bool allocated = mOutputs[0].Allocate(kVoiceCount, mBlockLength, mHistoryLength, SignalPort::kKindBlock) &&
                     mOutputs[1].Allocate(kVoiceCount, mBlockLength, mHistoryLength, SignalPort::kKindBlock) &&
                     mOutputs[2].Allocate(kVoiceCount, mBlockLength, mHistoryLength, SignalPort::kKindBlock);
    if (allocated) {
        try {
            mSyncEvents.assign(static_cast<size_t>(kVoiceCount) * (mBlockLength + mHistoryLength), kNoEvent);
        } catch (const std::bad_alloc&) {
            allocated = false;
        }
    }
    // A partial allocation is undone completely, so a failed set-up leaves no bank or event buffer
    // behind.
    if (!allocated) {
        ReleaseBuffers();
        return 1;
    }
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        SignalPort& sync = mOutputs[1].Port(v);
        sync.mPortKind = SignalPort::kPortSync;
        // Each voice owns history + block entries, and mAux points behind the history. With 9 + 44
        // = 53 entries, voice 2 starts at 106 and its mAux is entry 115, so negative offsets down
        // to -9 reach the history. The vector must not be resized afterwards, or these pointers
        // would dangle.
        sync.mAux = mSyncEvents.data() + static_cast<size_t>(v) * (mBlockLength + mHistoryLength) + mHistoryLength;
        sync.mFrequency = 10.0f;
        sync.mPeriod = 0.1f;
        mState[v] = 18;
        mWidthBase[v] = 0.1f;
        for (auto& group : mGroups)
            group[v].Clear();
    }
    mUsers = 0;
    mActive = 0;
    return 0;
}

void VoiceOscillator::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
}

void VoiceOscillator::ReleaseBuffers()
{
    for (PortBank& bank : mOutputs)
        bank.Release();
    // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
    // capacity. The empty vector is also what ClearSyncEvents checks for.
    std::vector<int32_t>().swap(mSyncEvents);
}

void VoiceOscillator::ClearSyncEvents(int32_t voice)
{
    if (mSyncEvents.empty())
        return;
    const size_t length = static_cast<size_t>(mBlockLength + mHistoryLength);
    std::fill_n(mSyncEvents.begin() + static_cast<std::ptrdiff_t>(voice * length), length, kNoEvent);
}

void VoiceOscillator::ProcessBlock()
{
    if (!mOutputs[0].IsAllocated())
        return;
    // With no users the buffers are cleared a single time. mDirty then stays 0 until the next
    // AcquireOutput, so later idle blocks cost almost nothing.
    if (mActive == 0) {
        if (mDirty != 0) {
            mDirty = 0;
            for (PortBank& bank : mOutputs)
                bank.ZeroAll();
            std::fill(mSyncEvents.begin(), mSyncEvents.end(), kNoEvent);
        }
        return;
    }
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        if (mState[v] != 16)
            continue;
        for (PortBank& bank : mOutputs)
            bank.ShiftHistory(v);
    }
}

int32_t VoiceOscillator::Command(const OscillatorCommand& record, int32_t code)
{
    const int32_t v = ClampVoice(record.voice);
    switch (code) {
    case 3:
        // The state is always stored, but the pitch, width and sync settings are taken only with
        // state 16. Freeing a voice therefore leaves its last values in place.
        mState[v] = record.state;
        if (record.state == 16) {
            mFrequency[v] = record.frequency;
            mWidthBase[v] = record.width;
            mSyncMode[v] = record.syncMode;
        }
        break;
    case 4: mValue4 = record.value4; break;
    case 6:
        mValue6A = record.value6A;
        mValue6B = record.value6B;
        break;
    case 7: mWidthAmount[v] = record.widthAmount; break;
    case 8:
        mLfoPitchDepth = record.lfoPitchDepth;
        mDepthPerUnit = record.depthPerUnit;
        break;
    case 10:
        // Any non-zero switch counts as on, so the stored targets are exactly 0 or 1.
        mSwitchTarget[v][0] = record.sawOn != 0 ? 1.0f : 0.0f;
        mSwitchTarget[v][1] = record.pulseOn != 0 ? 1.0f : 0.0f;
        mSwitchTarget[v][2] = record.triangleOn != 0 ? 1.0f : 0.0f;
        break;
    case 11: mVoiceLimit = std::min(record.voiceCount, kVoiceCount); break;
    case 12: mNoiseLevel[v] = record.noiseLevel; break;
    case 13: mPitchRange = record.pitchRange; break;
    default: break;
    }
    return 0;
}

int32_t VoiceOscillator::Connect(int32_t type, SignalPort* port, int32_t voice, int32_t routeId)
{
    const int32_t v = ClampVoice(voice);
    const int32_t single = SingleIndex(type);
    if (single >= 0) {
        // The sync input keeps only a port that carries period-reset events.
        if (type == 7 && (port == nullptr || port->mPortKind != SignalPort::kPortSync))
            port = nullptr;
        // The new pointer replaces the earlier one without a check. A sync source of the wrong
        // kind therefore clears the input and still returns 0.
        mSingle[v][single] = port;
        return 0;
    }
    const int32_t group = GroupIndex(type);
    if (group < 0)
        return 1;
    return mGroups[group][v].Connect(port, routeId);
}

void VoiceOscillator::Disconnect(int32_t type, int32_t voice, int32_t routeId)
{
    const int32_t v = ClampVoice(voice);
    const int32_t single = SingleIndex(type);
    if (single >= 0) {
        // A single input holds one port, so routeId plays no part here; only the groups use it to
        // find the entry.
        mSingle[v][single] = nullptr;
        return;
    }
    const int32_t group = GroupIndex(type);
    if (group >= 0)
        mGroups[group][v].Disconnect(routeId);
}

SignalPort* VoiceOscillator::AcquireOutput(int32_t type, int32_t voice)
{
    const int32_t output = OutputIndex(type);
    if (output < 0 || !mOutputs[output].IsAllocated())
        return nullptr;
    const int32_t v = ClampVoice(voice);
    ++mOutputUsers[output][v];
    ++mUsers;
    mActive = 1;
    mDirty = 1;
    return &mOutputs[output].Port(v);
}

void VoiceOscillator::ReleaseOutput(int32_t type, int32_t voice)
{
    const int32_t output = OutputIndex(type);
    if (output < 0 || !mOutputs[output].IsAllocated())
        return;
    const int32_t v = ClampVoice(voice);
    // Several users can share one voice's output, so its samples are cleared only when the last of
    // them leaves.
    if (--mOutputUsers[output][v] <= 0) {
        mOutputUsers[output][v] = 0;
        mOutputs[output].Zero(v);
        // The events live in mSyncEvents, outside the port bank, and need their own reset.
        if (output == 1)
            ClearSyncEvents(v);
    }
    // mDirty is left set here, so the next ProcessBlock still makes its final clearing pass over
    // all voices.
    if (--mUsers <= 0) {
        mUsers = 0;
        mActive = 0;
    }
}

} // namespace Processor
} // namespace Velmora
