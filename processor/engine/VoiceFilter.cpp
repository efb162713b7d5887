#include "processor/engine/VoiceFilter.h"

#include <algorithm>

namespace Velmora {
namespace Processor {

int32_t VoiceFilter::ClampVoice(int32_t voice)
{
    return std::min(std::max(voice, 0), kVoiceCount - 1);
}

int32_t VoiceFilter::SingleIndex(int32_t type)
{
    switch (type) {
    case kLfoInput: return 0;
    case kEnvelopeInput: return 1;
    case kDepthInput: return 2;
    case kSecondAmountInput: return 3;
    case kDirectCutoffInput: return 4;
    case kAudioInput: return 5;
    default: return -1;
    }
}

int32_t VoiceFilter::SetUp(const FilterCommand& record, int32_t code, int32_t sampleRate)
{
    mSampleRate = static_cast<float>(sampleRate);
    mVoiceLimit = code == kSetUpCode ? std::min(record.voiceCount, kVoiceCount) : kVoiceCount;
    mBlockLength = record.blockLength;
    mHistoryLength = record.historyLength;
    mExponential = record.exponential;
    if (!mOutputs.Allocate(kVoiceCount, mBlockLength, mHistoryLength, SignalPort::kKindBlock))
        return 1;
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        mState[v] = 18;
        mSlope[v] = 2;
        mCutoffTarget[v] = 1000.0f;
        mResonanceBase[v] = 0.707f;
        mCutoffGroup[v].Clear();
        mResonanceGroup[v].Clear();
    }
    mUsers = 0;
    mActive = 0;
    return 0;
}

void VoiceFilter::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
}

void VoiceFilter::ReleaseBuffers()
{
    mOutputs.Release();
}

void VoiceFilter::ProcessBlock()
{
    if (!mOutputs.IsAllocated())
        return;
    if (mActive == 0) {
        if (mDirty != 0) {
            mDirty = 0;
            mOutputs.ZeroAll();
        }
        return;
    }
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        if (mState[v] != 16)
            continue;
        mOutputs.ShiftHistory(v);
        float* out = mOutputs.Port(v).mData;
        const SignalPort* audio = mSingle[v][5];
        if (audio != nullptr && audio->mData != nullptr)
            std::copy(audio->mData, audio->mData + mBlockLength, out);
        else
            std::fill(out, out + mBlockLength, 0.0f);
    }
}

int32_t VoiceFilter::Command(const FilterCommand& record, int32_t code)
{
    const int32_t v = ClampVoice(record.voice);
    switch (code) {
    case 3:
        mType[v] = record.typeOrSlope;
        mCutoffTarget[v] = record.cutoff;
        mResonanceBase[v] = record.resonance +
            ((record.typeOrSlope == 4 || record.typeOrSlope == 7 || record.typeOrSlope == 10) ? 0.0001f : 0.707f);
        break;
    case 4:
        if (record.state == 18 && mState[v] == 16)
            mOutputs.Zero(v);
        mState[v] = record.state;
        break;
    case 5:
        mDepthAmount[v] = record.depthAmount;
        mSecondAmount[v] = record.secondAmount;
        break;
    case 6:
        mLfoDepth = record.lfoDepth;
        mLfoDepthPerUnit = record.lfoDepthPerUnit;
        break;
    case 7: mVoiceLimit = std::min(record.voiceCount, kVoiceCount); break;
    case 8:
        mOffsetTarget = record.offsetTarget;
        mResonanceModBase = record.resonance;
        break;
    case 9: mSlope[v] = record.typeOrSlope != 0 ? 4 : 2; break;
    default: break;
    }
    return 0;
}

int32_t VoiceFilter::Connect(int32_t type, SignalPort* port, int32_t voice, int32_t routeId)
{
    const int32_t v = ClampVoice(voice);
    if (type == kCutoffGroup)
        return mCutoffGroup[v].Connect(port, routeId);
    if (type == kResonanceGroup)
        return mResonanceGroup[v].Connect(port, routeId);
    const int32_t single = SingleIndex(type);
    if (single < 0 || type == kAudioInput)
        return 1;
    mSingle[v][single] = port;
    return 0;
}

void VoiceFilter::ConnectAudio(SignalPort* port, int32_t voice)
{
    mSingle[ClampVoice(voice)][5] = port;
}

void VoiceFilter::Disconnect(int32_t type, int32_t voice, int32_t routeId)
{
    const int32_t v = ClampVoice(voice);
    if (type == kCutoffGroup) {
        mCutoffGroup[v].Disconnect(routeId);
    } else if (type == kResonanceGroup) {
        mResonanceGroup[v].Disconnect(routeId);
    } else {
        const int32_t single = SingleIndex(type);
        if (single >= 0)
            mSingle[v][single] = nullptr;
    }
}

SignalPort* VoiceFilter::AcquireOutput(int32_t voice)
{
    ++mUsers;
    mActive = 1;
    mDirty = 1;
    return &mOutputs.Port(ClampVoice(voice));
}

void VoiceFilter::ReleaseOutput()
{
    if (--mUsers <= 0) {
        mUsers = 0;
        mActive = 0;
    }
}

} // namespace Processor
} // namespace Velmora
