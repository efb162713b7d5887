/*
 * Runs one small state machine per voice. ProcessBlock turns changes of the connected gate into
 * new states and moves the voices on through their segments, and GetState reports where a voice
 * stands. The bank works only while outputs are in use: AcquireOutput wakes it, and the first
 * block after the last ReleaseOutput clears it. SetUp drops gate and input connections, so these
 * are made after it.
 */
#include "processor/engine/EnvelopeGenerator.h"

#include <algorithm>

namespace Velmora {
namespace Processor {

int32_t EnvelopeGenerator::ClampVoice(int32_t voice)
{
    return std::min(std::max(voice, 0), kVoiceCount - 1);
}

int32_t EnvelopeGenerator::SetUp(const EnvelopeCommand& record, int32_t code, int32_t sampleRate)
{
    mSampleRate = static_cast<float>(sampleRate);
    mSamplesPerMs = mSampleRate * 0.001f;
    if (code == kSetUpCode) {
        mVoiceLimit = std::min(record.voiceCount, kVoiceCount);
        mBlockLength = record.blockLength;
        mHistoryLength = record.historyLength;
    } else {
        mVoiceLimit = 1;
        mBlockLength = 44;
        mHistoryLength = 12;
    }
    mMode = record.mode;
    // Ports are requested for all 32 voices whatever the voice limit. On failure the per-voice
    // reset below is skipped.
    if (!mOutputs.Allocate(kVoiceCount, mBlockLength, mHistoryLength, SignalPort::kKindControl))
        return 1;
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        mState[v] = kStateIdle;
        mLastGate[v] = 0;
        mRestLevel[v] = 0.0f;
        mPeakLevel[v] = 1.0f;
        mSustainLevel[v] = 1.0f;
        mAttackMs[v] = mDecayMs[v] = mReleaseMs[v] = 1.0f;
        mGate[v] = nullptr;
        for (auto& group : mGroups)
            group[v].Clear();
    }
    mActive = 0;
    mUsers = 0;
    mExtendedRelease = 0;
    return 0;
}

// Times are kept in milliseconds, so a new rate leaves the stored settings valid.
void EnvelopeGenerator::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
    mSamplesPerMs = sampleRate * 0.001f;
}

void EnvelopeGenerator::ReleaseBuffers()
{
    mOutputs.Release();
}

void EnvelopeGenerator::ProcessBlock()
{
    if (!mOutputs.IsAllocated())
        return;
    if (mActive == 0) {
        // mDirty makes the clean-up run once after the last user leaves; later inactive blocks
        // return without work.
        if (mDirty != 0) {
            mDirty = 0;
            mOutputs.ZeroAll();
            std::fill(std::begin(mState), std::end(mState), kStateIdle);
        }
        return;
    }
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        // The port kind is tested before mAux is cast, as static_cast does not check what the
        // pointer refers to.
        if (mGate[v] != nullptr && mGate[v]->mPortKind == SignalPort::kPortGate &&
            mGate[v]->mAux != nullptr) {
            const GateRecord& gate = *static_cast<const GateRecord*>(mGate[v]->mAux);
            // Acts on a changed gate or a retrigger. mLastGate starts at 0, so an idle voice whose
            // gate is 0 stays idle.
            if (gate.mGate != mLastGate[v] || gate.mRetrigger == 1)
                mState[v] = gate.mGate == 1 ? kStateTriggered : kStateRelease;
            mLastGate[v] = gate.mGate;
        }
        // Without segment curves every segment ends within the block that runs it.
        switch (mState[v]) {
        // A voice triggered by its gate above reaches attack in this same block and sustain in the
        // next; a release reaches finished in the same block.
        case kStateTriggered: mState[v] = kStateAttack; break;
        case kStateAttack:
        case kStateDecay: mState[v] = kStateSustain; break;
        case kStateQuickRelease:
        case kStateRelease: mState[v] = kStateFinished; break;
        default: break;
        }
        mOutputs.ShiftHistory(v);
    }
}

int32_t EnvelopeGenerator::Command(const EnvelopeCommand& record, int32_t code)
{
    const int32_t v = ClampVoice(record.voice);
    switch (code) {
    case kTrigger:
        if (mActive != 0)
            mState[v] = kStateTriggered;
        break;
    case kVoiceCountCode:
        mVoiceLimit = std::min(record.voiceCount, kVoiceCount);
        break;
    case kIdle:
        mState[v] = kStateIdle;
        break;
    case kVoiceSettings:
        mSustainLevel[v] = record.sustainLevel;
        mRestLevel[v] = record.restLevel;
        mPeakLevel[v] = record.peakLevel;
        mAttackMs[v] = record.attackMs;
        mDecayMs[v] = record.decayMs;
        mReleaseMs[v] = record.releaseMs;
        break;
    case kExtraRelease:
        mExtraReleaseMs = record.releaseMs;
        break;
    default:
        break;
    }
    return 0;
}

int32_t EnvelopeGenerator::ConnectGate(int32_t kind, SignalPort* port, int32_t voice)
{
    if (kind == 1)
        mGate[ClampVoice(voice)] = port;
    return 0;
}

void EnvelopeGenerator::DisconnectGate(int32_t kind, int32_t voice)
{
    if (kind == 1)
        mGate[ClampVoice(voice)] = nullptr;
}

int32_t EnvelopeGenerator::ConnectInput(int32_t type, SignalPort* port, int32_t voice,
                                        int32_t routeId)
{
    if (type < 2 || type > 6)
        return 1;
    // Type 2 maps to index 0 and type 6 to index 4; the range test above keeps the index inside
    // mGroups.
    return mGroups[type - 2][ClampVoice(voice)].Connect(port, routeId);
}

void EnvelopeGenerator::DisconnectInput(int32_t type, int32_t voice, int32_t routeId)
{
    if (type >= 2 && type <= 6)
        mGroups[type - 2][ClampVoice(voice)].Disconnect(routeId);
}

SignalPort* EnvelopeGenerator::AcquireOutput(int32_t voice)
{
    // Users are counted for the whole bank, not per voice, so each call needs one matching
    // ReleaseOutput. Setting mDirty here makes the clean-up due once the bank goes inactive.
    ++mUsers;
    mActive = 1;
    mDirty = 1;
    return &mOutputs.Port(ClampVoice(voice));
}

void EnvelopeGenerator::ReleaseOutput()
{
    --mUsers;
    if (mUsers <= 0)
        mActive = 0;
}

void EnvelopeGenerator::RequestQuickRelease(int32_t voice)
{
    const int32_t v = ClampVoice(voice);
    if (mState[v] == kStateRelease)
        mState[v] = kStateQuickRelease;
}

int32_t EnvelopeGenerator::GetState(int32_t voice) const
{
    // Between the last ReleaseOutput and the next block mState may still hold an old letter, so
    // the active flag is tested first.
    if (mActive == 0)
        return kStateIdle;
    return mState[ClampVoice(voice)];
}

void EnvelopeGenerator::SetExtendedRelease(int32_t flag)
{
    mExtendedRelease = flag;
}

void EnvelopeGenerator::MarkVoice(int32_t value, int32_t voice)
{
    mVoiceMark[ClampVoice(voice)] = value;
}

} // namespace Processor
} // namespace Velmora
