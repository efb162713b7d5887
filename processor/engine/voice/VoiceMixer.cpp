/*
 * Scales every voice's input by a gliding gain, separately per channel, and writes the products
 * into the channel's ports. Commands and connections only store levels, modes, states and
 * pointers; ProcessBlock turns them into samples, sending sounding voices to RunVoice and silent
 * ones with an unsettled gain to GlideOverBlock. Within a block the channels share mSumTarget,
 * through which a normal channel hands its block to the sum-mode channels after it. SetUp has to
 * succeed first: without buffers ProcessBlock returns at once and AcquireOutput gives null.
 */
#include "processor/engine/voice/VoiceMixer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

namespace Velmora {
namespace Processor {

namespace {

constexpr float kGlideSeconds = 0.03f;      // gain one-pole time constant
constexpr float kSettled = 1e-4f;           // gain distance below which the glide stops
constexpr float kAmountScale = 0.25f;       // level per unit of the amount group

/** The lowest voice of a non-empty voice set (bit v = voice v). */
inline int32_t LowestVoice(uint32_t voices)
{
    // Undefined for an empty set, so the caller loops only while a bit is left; 0b0110 gives 1.
    return __builtin_ctz(voices);
}

} // namespace

// Keeps array indices and mask shifts in range: -3 becomes 0, 40 becomes 31.
int32_t VoiceMixer::ClampVoice(int32_t voice)
{
    return std::min(std::max(voice, 0), kVoiceCount - 1);
}

int32_t VoiceMixer::ClampChannel(int32_t channel)
{
    return std::min(std::max(channel, 0), kChannelCount - 1);
}

// Starts from nothing: input pointers, amount routes and user counts are dropped too, so
// connections and outputs must be made again afterwards.
int32_t VoiceMixer::SetUp(const MixerCommand& record, int32_t code, int32_t sampleRate)
{
    ReleaseBuffers();
    const ModuleGeometry geometry = ModuleGeometry::ForSetUp(record.geometry, code, kSetUpCode, 1);
    mVoiceLimit = std::min(geometry.voiceCount, kVoiceCount);
    mBlockLength = std::max(geometry.blockLength, 1);
    mHistoryLength = std::max(geometry.historyLength, 0);
    mSampleRate = sampleRate > 0 ? static_cast<float>(sampleRate) : 44100.0f;
    if (!mOutputs.Allocate(kChannelCount * kVoiceCount, mBlockLength, mHistoryLength,
                           SignalPort::kKindBlock))
        return 1;
    try {
        mDecay.assign(static_cast<size_t>(mBlockLength), 0.0f);
    } catch (const std::bad_alloc&) {
        ReleaseBuffers();
        return 1;
    }
    for (int32_t c = 0; c < kChannelCount; ++c) {
        mMode[c] = kModeNormal;
        mUsers[c] = 0;
        mClearPending[c] = 0;
        mResting[c] = 0;
        for (int32_t v = 0; v < kVoiceCount; ++v) {
            mSignal[c][v] = nullptr;
            mAmount[c][v].Clear();
            mLevel[c][v] = 1.0f;
            mGain[c][v] = 1.0f;
        }
    }
    std::fill(std::begin(mState), std::end(mState), kVoiceFree);
    mSounding = 0;
    std::fill(std::begin(mSumTarget), std::end(mSumTarget), nullptr);
    // Needs the rate and the sized mDecay table from above.
    ComputeGlide();
    return 0;
}

void VoiceMixer::SetSampleRate(float sampleRate)
{
    // Written as a negation so that NaN is refused as well.
    if (!(sampleRate > 0.0f))
        return;
    mSampleRate = sampleRate;
    ComputeGlide();
}

void VoiceMixer::ComputeGlide()
{
    mGainCoefficient = 1.0f - std::exp(-1.0f / (mSampleRate * kGlideSeconds));
    // The product runs in double to keep rounding from building up along the table. At 44100 Hz
    // the time constant is 1323 samples, so a 44-sample block leaves about 0.967 of the distance.
    double decay = 1.0;
    for (float& step : mDecay) {
        decay *= 1.0 - static_cast<double>(mGainCoefficient);
        step = static_cast<float>(decay);
    }
    mBlockDecay = static_cast<float>(decay);
}

void VoiceMixer::ReleaseBuffers()
{
    mOutputs.Release();
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<float>().swap(mDecay);
    // These point into the port blocks just released.
    std::fill(std::begin(mSumTarget), std::end(mSumTarget), nullptr);
}

// ------------------------------------------------------------------------------------------------

bool VoiceMixer::ChannelRuns(int32_t channel) const
{
    // A sum channel without users still has to run when the channel directly before it is read, as
    // its product belongs in that output.
    return mUsers[channel] > 0 ||
           (channel > 0 && mMode[channel] == kModeSum && mUsers[channel - 1] > 0);
}

float VoiceMixer::GainTarget(int32_t channel, int32_t voice) const
{
    // Level 0.5 with an amount sum of 1 gives 0.75; level 0.9 with the same sum gives 1.15, held
    // at 1.
    const float target = mLevel[channel][voice] + kAmountScale * mAmount[channel][voice].Sum();
    // The 0 must stay the first argument: std::max returns it when the comparison with NaN fails.
    return std::min(1.0f, std::max(0.0f, target)); // not a number: 0
}

// Moves the gain in one step as far as a block of per-sample steps would, so a silent voice's gain
// keeps pace with a sounding one's.
void VoiceMixer::GlideOverBlock(int32_t channel, int32_t voice)
{
    const float target = GainTarget(channel, voice);
    float& gain = mGain[channel][voice];
    if (std::fabs(gain - target) > kSettled)
        gain = target + (gain - target) * mBlockDecay;
    // Without amounts the target is the level alone, so a settled gain stays as it is until a
    // level or amount command, or a block of the voice sounding.
    if (mAmount[channel][voice].GetCount() == 0 && !(std::fabs(gain - target) > kSettled))
        mResting[channel] |= 1u << voice;
}

void VoiceMixer::RunVoice(int32_t channel, int32_t voice)
{
    const int32_t index = PortIndex(channel, voice);
    mOutputs.ShiftHistory(index);
    SignalPort& port = mOutputs.Port(index);
    float* out = port.mData;
    const bool sum = mMode[channel] == kModeSum;
    // Published before the input is checked, so a channel without input still offers its zeroed
    // block to the sum channels.
    if (!sum)
        mSumTarget[voice] = out;

    const SignalPort* input = mSignal[channel][voice];
    if (input == nullptr || input->mData == nullptr) {
        std::fill(out, out + mBlockLength, 0.0f);
        GlideOverBlock(channel, voice);
        return;
    }

    port.mKind = input->mKind;
    const float* in = input->mData;
    const float target = GainTarget(channel, voice);
    float& gain = mGain[channel][voice];
    if (std::fabs(gain - target) > kSettled) {
        // gain after i + 1 per-sample steps: target + distance x (1 - coefficient)^(i + 1)
        const float distance = gain - target;
        const float* decay = mDecay.data();
        for (int32_t i = 0; i < mBlockLength; ++i)
            out[i] = (target + distance * decay[i]) * in[i];
        gain = target + distance * mBlockDecay;
    } else {
        // Drops the remaining distance of at most 1e-4, so the loop needs only one factor.
        gain = target;
        for (int32_t i = 0; i < mBlockLength; ++i)
            out[i] = target * in[i];
    }

    // Null until a block has been named for this voice. It can also be this channel's own block
    // after a clear, and adding that would double the output.
    float* into = mSumTarget[voice];
    if (sum && into != nullptr && into != out) {
        for (int32_t i = 0; i < mBlockLength; ++i)
            into[i] += out[i];
    }
}

// Channels must run in ascending order: a normal channel overwrites its block before later sum
// channels add to it.
void VoiceMixer::ProcessBlock()
{
    if (!mOutputs.IsAllocated())
        return;
    for (int32_t c = 0; c < kChannelCount; ++c) {
        if (!ChannelRuns(c)) {
            if (mClearPending[c] != 0) {
                mClearPending[c] = 0;
                for (int32_t v = 0; v < kVoiceCount; ++v) {
                    mOutputs.Zero(PortIndex(c, v));
                    mSumTarget[v] = mOutputs.Port(PortIndex(c, v)).mData;
                }
            }
            // Gains of a stopped channel stand still until it runs again.
            continue;
        }
        // A resting voice that is not sounding would glide by nothing: it is passed over.
        mResting[c] &= ~mSounding;
        // Visits sounding voices plus those not resting, lowest first, each pass removing the
        // lowest bit. Sounding voices lost their resting bit above, so their gain is checked again
        // once they fall silent.
        for (uint32_t voices = mSounding | ~mResting[c]; voices != 0; voices &= voices - 1) {
            const int32_t v = LowestVoice(voices);
            if (mState[v] == kVoiceSounding)
                RunVoice(c, v);
            else
                GlideOverBlock(c, v);
        }
    }
}

// ------------------------------------------------------------------------------------------------

int32_t VoiceMixer::Command(const MixerCommand& record, int32_t code)
{
    switch (code) {
    case kVoiceCountCode: mVoiceLimit = std::min(record.geometry.voiceCount, kVoiceCount); break;
    case kStateCode: {
        const int32_t v = ClampVoice(record.voice);
        // RunVoice no longer writes this voice once it is free, so its last block would otherwise
        // stay in the ports.
        if (record.state == kVoiceFree && mState[v] == kVoiceSounding && mOutputs.IsAllocated()) {
            for (int32_t c = 0; c < kChannelCount; ++c) {
                mOutputs.Zero(PortIndex(c, v));
                mSumTarget[v] = mOutputs.Port(PortIndex(c, v)).mData;
            }
        }
        // mState and mSounding must change together: ProcessBlock picks voices by the mask and
        // branches on the state.
        mState[v] = record.state;
        if (record.state == kVoiceSounding)
            mSounding |= 1u << v;
        else
            mSounding &= ~(1u << v);
        break;
    }
    case kLevelCode: {
        const int32_t c = ClampChannel(record.channel);
        const int32_t v = ClampVoice(record.voice);
        mLevel[c][v] = record.level;
        // The target has moved; with the bit left set, a silent voice would keep its old gain.
        mResting[c] &= ~(1u << v);
        break;
    }
    case kModeCode:
        // Channel 0 is always normal; numbers above 15 address channel 15.
        if (record.channel > 0)
            mMode[ClampChannel(record.channel)] = record.mode;
        break;
    default: break;
    }
    return 0;
}

// Keeps the pointer itself, so the port must outlive the connection. The resting bit stays, as the
// signal has no part in the gain.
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
    const int32_t c = ClampChannel(channel);
    const int32_t v = ClampVoice(voice);
    mAmount[c][v].Connect(port, routeId);
    // An amount can change from block to block, so the target has to be evaluated every time.
    mResting[c] &= ~(1u << v);
}

void VoiceMixer::DisconnectAmount(int32_t channel, int32_t voice, int32_t routeId)
{
    const int32_t c = ClampChannel(channel);
    const int32_t v = ClampVoice(voice);
    mAmount[c][v].Disconnect(routeId);
    mResting[c] &= ~(1u << v);
}

SignalPort* VoiceMixer::AcquireOutput(int32_t channel, int32_t voice)
{
    if (!mOutputs.IsAllocated())
        return nullptr;
    const int32_t c = ClampChannel(channel);
    // Counted per channel, not per voice: 32 voices acquiring one channel need 32 releases.
    ++mUsers[c];
    mClearPending[c] = 1;
    return &mOutputs.Port(PortIndex(c, ClampVoice(voice)));
}

void VoiceMixer::ReleaseOutput(int32_t channel)
{
    const int32_t c = ClampChannel(channel);
    // A surplus release must not cancel a later acquire.
    if (--mUsers[c] < 0)
        mUsers[c] = 0;
}

// The level as commanded, not the gliding gain.
float VoiceMixer::GetLevel(int32_t channel, int32_t voice) const
{
    return mLevel[ClampChannel(channel)][ClampVoice(voice)];
}

} // namespace Processor
} // namespace Velmora
