#include "processor/engine/AmpStage.h"

#include <algorithm>

namespace Velmora {
namespace Processor {

int32_t AmpStage::ClampVoice(int32_t voice)
{
    return std::min(std::max(voice, 0), kVoiceCount - 1);
}

int32_t AmpStage::SetUp(const AmpCommand& record, int32_t code, int32_t sampleRate)
{
    mSampleRate = static_cast<float>(sampleRate);
    if (code == kSetUpCode) {
        mVoiceLimit = std::min(record.count, kVoiceCount);
        mBlockLength = record.blockLength;
        mHistoryLength = record.historyLength;
    } else {
        mVoiceLimit = 1;
        mBlockLength = 44;
        mHistoryLength = 12;
    }
    if (!mOutputs.Allocate(kVoiceCount, mBlockLength, mHistoryLength, SignalPort::kKindBlock)) {
        ReleaseBuffers();
        return 1;
    }
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        mState[v] = 18;
        mGroup[v].Clear();
    }
    mSignalConnections = 0;
    mOutputUsers = 0;
    mActive = 0;
    return 0;
}

void AmpStage::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
}

void AmpStage::ReleaseBuffers()
{
    mOutputs.Release();
}

void AmpStage::ProcessBlock(const uint8_t* restart)
{
    (void)restart;
    if (!mOutputs.IsAllocated() || mActive == 0)
        return;
    if (mClearPending != 0) {
        mClearPending = 0;
        mOutputs.ZeroAll();
    }
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        if (mState[v] != 16)
            continue;
        mOutputs.ShiftHistory(v);
        float* out = mOutputs.Port(v).mData;
        const SignalPort* signal = mSignal[v];
        if (signal != nullptr && signal->mData != nullptr)
            std::copy(signal->mData, signal->mData + mBlockLength, out);
        else
            std::fill(out, out + mBlockLength, 0.0f);
    }
}

int32_t AmpStage::Command(const AmpCommand& record, int32_t code)
{
    const int32_t v = ClampVoice(record.voice);
    switch (code) {
    case 100: mVoiceLimit = std::min(record.count, kVoiceCount); break;
    case 101:
        if (record.state == 18 && mState[v] == 16 && mOutputs.IsAllocated())
            mOutputs.Zero(v);
        mState[v] = record.state;
        break;
    case 102: mBaseLevel[v] = record.level; break;
    case 103:
        mAmountA[v] = record.amountA;
        mAmountB[v] = record.amountB;
        break;
    case 104: mInput5Depth = record.depth * 0.25f; break;
    default: break;
    }
    return 0;
}

int32_t AmpStage::ConnectInput(int32_t input, SignalPort* port, int32_t voice, int32_t routeId)
{
    const int32_t v = ClampVoice(voice);
    if (input == 1) {
        mSignal[v] = port;
        ++mSignalConnections;
        if (mOutputUsers > 0) {
            mActive = 1;
            mClearPending = 1;
        }
        return 0;
    }
    if (input == 3)
        return mGroup[v].Connect(port, routeId);
    if (input >= 4 && input <= 8) {
        mSingle[v][input - 4] = port;
        return 0;
    }
    return 1;
}

void AmpStage::DisconnectInput(int32_t input, int32_t voice, int32_t routeId)
{
    const int32_t v = ClampVoice(voice);
    if (input == 1) {
        mSignal[v] = nullptr;
        if (--mSignalConnections <= 0) {
            mSignalConnections = 0;
            mActive = 0;
        }
    } else if (input == 3) {
        mGroup[v].Disconnect(routeId);
    } else if (input >= 4 && input <= 8) {
        mSingle[v][input - 4] = nullptr;
    }
}

SignalPort* AmpStage::AcquireOutput(int32_t sourceId, int32_t voice)
{
    (void)sourceId;
    ++mOutputUsers;
    if (mSignalConnections > 0) {
        mActive = 1;
        mClearPending = 1;
    }
    return &mOutputs.Port(ClampVoice(voice));
}

void AmpStage::ReleaseOutput(int32_t voice)
{
    (void)voice;
    if (--mOutputUsers < 0)
        mOutputUsers = 0;
}

} // namespace Processor
} // namespace Velmora
