/*
 * Holds the settings, modulation inputs and one control port for each voice. SetUp allocates the
 * ports and puts every voice in its starting state; commands and connections then change one voice
 * at a time. Users are counted per voice, and ProcessBlock passes over voices without a user and
 * writes zero as the current value of the others.
 */
#include "processor/engine/ModLfo.h"

#include <algorithm>

namespace Velmora {
namespace Processor {

int32_t ModLfo::ClampVoice(int32_t voice)
{
    return std::min(std::max(voice, 0), kVoiceCount - 1);
}

int32_t ModLfo::SetUp(const LfoCommand& record, int32_t code, int32_t sampleRate)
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
    mSineTable = record.sineTable;
    mTableSize = record.tableSize;
    // A failed allocation returns before the loop, so the voices' settings, user counts and
    // connections keep their earlier values.
    if (!mOutputs.Allocate(kVoiceCount, mBlockLength, mHistoryLength, SignalPort::kKindControl))
        return 1;
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        mRate[v] = 0.1f;
        mShape[v] = 64;
        mSync[v] = 0;
        mTempo[v] = 120.0f;
        mDivision[v] = 1;
        // Voice 0 can be linked to, so "no link" needs a value outside the voice range.
        mLinkedVoice[v] = -1;
        // Counts restart at zero, so outputs must be acquired again after a repeated set-up before
        // their voices run.
        mUsers[v] = 0;
        mActive[v] = 0;
        mDirty[v] = 1;
        mRateGroup[v].Clear();
        mAmplitudeGroup[v].Clear();
        mSyncInput[v] = nullptr;
    }
    return 0;
}

void ModLfo::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
}

void ModLfo::ReleaseBuffers()
{
    mOutputs.Release();
}

void ModLfo::ProcessBlock()
{
    if (!mOutputs.IsAllocated())
        return;
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        if (mActive[v] == 0)
            continue;
        SignalPort& port = mOutputs.Port(v);
        // The current value moves to index -1 first; in the other order the previous block's value
        // would be lost.
        port.mData[-1] = port.mData[0];
        port.mData[0] = 0.0f;
    }
}

int32_t ModLfo::Command(const LfoCommand& record, int32_t code)
{
    if (code == 1) {
        // All five settings are overwritten together, so the record must also carry the current
        // value of those that should stay. Other codes change nothing and return 0 as well.
        const int32_t v = ClampVoice(record.voice);
        mRate[v] = record.rate;
        mShape[v] = record.shape;
        mTempo[v] = record.tempo;
        mDivision[v] = record.division;
        mSync[v] = record.sync;
        mDirty[v] = 1;
    }
    return 0;
}

void ModLfo::LinkVoice(int32_t voice, int32_t linkedVoice)
{
    mLinkedVoice[ClampVoice(voice)] = linkedVoice;
}

void ModLfo::UnlinkVoice(int32_t voice)
{
    mLinkedVoice[ClampVoice(voice)] = -1;
}

int32_t ModLfo::ConnectInput(int32_t code, SignalPort* port, int32_t voice, int32_t routeId)
{
    const int32_t v = ClampVoice(voice);
    switch (code) {
    case kRateGroup: return mRateGroup[v].Connect(port, routeId);
    case kAmplitudeGroup: return mAmplitudeGroup[v].Connect(port, routeId);
    // The sync input is a single pointer: a second connection replaces the first, and routeId
    // plays no part. An unknown code returns 1, the same result as a full group.
    case kSyncInput: mSyncInput[v] = port; return 0;
    default: return 1;
    }
}

void ModLfo::DisconnectInput(int32_t code, int32_t voice, int32_t routeId)
{
    const int32_t v = ClampVoice(voice);
    switch (code) {
    case kRateGroup:
        mRateGroup[v].Disconnect(routeId);
        mDirty[v] = 1;
        break;
    case kAmplitudeGroup: mAmplitudeGroup[v].Disconnect(routeId); break;
    // Clears whichever port is connected, whatever routeId says.
    case kSyncInput: mSyncInput[v] = nullptr; break;
    default: break;
    }
}

SignalPort* ModLfo::AcquireOutput(int32_t sourceId, int32_t voice)
{
    (void)sourceId;
    const int32_t v = ClampVoice(voice);
    ++mUsers[v];
    mActive[v] = 1;
    return &mOutputs.Port(v);
}

void ModLfo::ReleaseOutput(int32_t voice)
{
    const int32_t v = ClampVoice(voice);
    // The voice stops with its last user; a release at count 0 is reset from -1 to 0.
    if (--mUsers[v] <= 0) {
        mUsers[v] = 0;
        mActive[v] = 0;
    }
}

} // namespace Processor
} // namespace Velmora
