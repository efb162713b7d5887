/*
 * Copies the signal connected for each channel and voice into an output port of its own, without
 * summing or scaling. SetUp has to allocate the ports first; after that, connections, command
 * records and output users decide what ProcessBlock does. A channel is processed only while it has
 * users, and a voice only in state 16.
 */
#include "processor/engine/VoiceMixer.h"

#include <algorithm>

namespace Velmora {
namespace Processor {

int32_t VoiceMixer::ClampVoice(int32_t voice)
{
    return std::min(std::max(voice, 0), kVoiceCount - 1);
}

// Out-of-range numbers land on the nearest valid channel instead of failing: -1 becomes 0 and 20
// becomes 15.
int32_t VoiceMixer::ClampChannel(int32_t channel)
{
    return std::min(std::max(channel, 0), kChannelCount - 1);
}

int32_t VoiceMixer::SetUp(const MixerCommand& record, int32_t code, int32_t sampleRate)
{
    mSampleRate = static_cast<float>(sampleRate);
    if (code == kSetUpCode) {
        mVoiceLimit = std::min(record.count, kVoiceCount);
        mBlockLength = record.blockLength;
        mHistoryLength = record.historyLength;
    } else {
        // Any other code falls back to fixed lengths; the number of ports allocated below is the
        // same either way.
        mVoiceLimit = 1;
        mBlockLength = 44;
        mHistoryLength = 12;
    }
    if (!mOutputs.Allocate(kChannelCount * kVoiceCount, mBlockLength, mHistoryLength,
                           SignalPort::kKindBlock))
        return 1;
    // A repeated set-up drops connections and users, so signals must be connected and outputs
    // acquired again.
    for (int32_t c = 0; c < kChannelCount; ++c) {
        mMode[c] = 0;
        mUsers[c] = 0;
        for (int32_t v = 0; v < kVoiceCount; ++v) {
            mSignal[c][v] = nullptr;
            mAmount[c][v].Clear();
        }
    }
    std::fill(std::begin(mState), std::end(mState), 18);
    return 0;
}

void VoiceMixer::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
}

void VoiceMixer::ReleaseBuffers()
{
    mOutputs.Release();
}

void VoiceMixer::ProcessBlock()
{
    if (!mOutputs.IsAllocated())
        return;
    for (int32_t c = 0; c < kChannelCount; ++c) {
        if (mUsers[c] <= 0)
            continue;
        for (int32_t v = 0; v < kVoiceCount; ++v) {
            if (mState[v] != 16)
                continue;
            const int32_t index = PortIndex(c, v);
            // Has to run before the copy below, while the port still holds the previous block.
            mOutputs.ShiftHistory(index);
            SignalPort& out = mOutputs.Port(index);
            const SignalPort* in = mSignal[c][v];
            if (in != nullptr && in->mData != nullptr) {
                out.mKind = in->mKind;
                std::copy(in->mData, in->mData + mBlockLength, out.mData);
            } else {
                // A sounding voice without a signal gets silence, so readers don't hear its last
                // block repeated.
                std::fill(out.mData, out.mData + mBlockLength, 0.0f);
            }
        }
    }
}

int32_t VoiceMixer::Command(const MixerCommand& record, int32_t code)
{
    switch (code) {
    case 116: mVoiceLimit = std::min(record.count, kVoiceCount); break;
    case 118: {
        const int32_t v = ClampVoice(record.voice);
        // ProcessBlock skips the voice once it leaves state 16, so its ports are cleared here in
        // every channel; otherwise they would keep the last block.
        if (record.state == 18 && mState[v] == 16 && mOutputs.IsAllocated()) {
            for (int32_t c = 0; c < kChannelCount; ++c)
                mOutputs.Zero(PortIndex(c, v));
        }
        mState[v] = record.state;
        break;
    }
    case 119: mLevel[ClampChannel(record.channel)][ClampVoice(record.voice)] = record.level; break;
    case 121:
        // Channel 0 is always normal; numbers above 15 address channel 15.
        if (record.channel > 0)
            mMode[ClampChannel(record.channel)] = record.mode;
        break;
    default: break;
    }
    return 0;
}

void VoiceMixer::ConnectSignal(int32_t channel, SignalPort* port, int32_t voice)
{
    mSignal[ClampChannel(channel)][ClampVoice(voice)] = port;
}

void VoiceMixer::DisconnectSignal(int32_t channel, int32_t voice)
{
    mSignal[ClampChannel(channel)][ClampVoice(voice)] = nullptr;
}

void VoiceMixer::ConnectAmount(int32_t channel, SignalPort* port, int32_t voice, int32_t routeId)
{
    mAmount[ClampChannel(channel)][ClampVoice(voice)].Connect(port, routeId);
}

void VoiceMixer::DisconnectAmount(int32_t channel, int32_t voice, int32_t routeId)
{
    mAmount[ClampChannel(channel)][ClampVoice(voice)].Disconnect(routeId);
}

SignalPort* VoiceMixer::AcquireOutput(int32_t channel, int32_t voice)
{
    const int32_t c = ClampChannel(channel);
    // Counted per channel, not per voice: one user makes ProcessBlock serve all sounding voices of
    // the channel.
    ++mUsers[c];
    return &mOutputs.Port(PortIndex(c, ClampVoice(voice)));
}

void VoiceMixer::ReleaseOutput(int32_t channel)
{
    const int32_t c = ClampChannel(channel);
    // Without this floor a surplus release would leave -1, the next AcquireOutput would only reach
    // 0 and the channel would stay idle.
    if (--mUsers[c] < 0)
        mUsers[c] = 0;
}

float VoiceMixer::GetLevel(int32_t channel, int32_t voice) const
{
    return mLevel[ClampChannel(channel)][ClampVoice(voice)];
}

} // namespace Processor
} // namespace Velmora
