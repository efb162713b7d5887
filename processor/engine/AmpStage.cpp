/*
 * Renders a per-voice gain stage: each sounding voice's input block is multiplied by base level,
 * envelope and a smoothed exponential modulation gain. SetUp comes first and allocates the
 * buffers, then SetSampleRate derives the smoothing coefficients from the block length SetUp
 * stored. Commands and connections only change per-voice state, which the next ProcessBlock picks
 * up. Rendering runs only while at least one signal is connected and one output is in use. The
 * gain curve passes from ComputeGain to ProcessBlock through mScratch, which all voices share in
 * turn.
 */
#include "processor/engine/AmpStage.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Velmora {
namespace Processor {

namespace {

constexpr float kSmoothingSeconds = 0.005f;          // 5 ms gain and base-level smoothing
constexpr float kBlockSmoothingRate = 199.99998f;    // 1 / 5 ms, as the original's float32
constexpr double kBaseLevelFloor = 1e-30;            // a base level below this becomes 0

// Modulation ports are read once per block, at the first sample; an unconnected port or one
// without data adds 0 to the sum.
inline float DataAt0(const SignalPort* port)
{
    return port != nullptr && port->mData != nullptr ? port->mData[0] : 0.0f;
}

} // namespace

// Out-of-range voices land on the nearest valid one (-1 becomes 0, 40 becomes 31), which keeps the
// per-voice array accesses in bounds.
int32_t AmpStage::ClampVoice(int32_t voice)
{
    return std::min(std::max(voice, 0), kVoiceCount - 1);
}

// ============================================================================================
// Set-up and rate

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
    mBufferLength = mBlockLength + mHistoryLength;
    // A failed set-up leaves no buffers behind, and ProcessBlock then returns at its first check.
    if (mBlockLength <= 0 || mHistoryLength < 0 ||
        !mOutputs.Allocate(kVoiceCount, mBlockLength, mHistoryLength, SignalPort::kKindBlock)) {
        ReleaseBuffers();
        return 1;
    }
    try {
        mScratch.assign(static_cast<size_t>(mBufferLength), 0.0f);
    } catch (const std::bad_alloc&) {
        ReleaseBuffers();
        return 1;
    }
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        mSignal[v] = nullptr;
        for (SignalPort*& port : mSingle[v])
            port = nullptr;
        mGroup[v].Clear();
        mBaseLevel[v] = 1.0f;
        mBaseTarget[v] = 1.0f;
        mGain[v] = 0.0f;
        mAmountA[v] = 0.0f;
        mAmountB[v] = 0.0f;
        mState[v] = kFree;
    }
    mInput5Depth = 0.0f;
    mActive = 0;
    mClearPending = 0;
    mSignalConnections = 0;
    mOutputUsers = 0;
    // A coefficient of 1 makes every glide reach its target in one step, so smoothing starts only
    // once SetSampleRate has run after set-up.
    mSampleCoef = 1.0f;
    mBlockCoef = 1.0f;
    return 0;
}

void AmpStage::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
    if (sampleRate > 0.0f) {
        // One-pole coefficients for the same 5 ms time constant, one applied per sample, the other
        // per block. At 44100 Hz with 44-sample blocks they come to about 0.0045 and 0.181. The
        // block one depends on mBlockLength, so a new block length needs this call again.
        mSampleCoef = 1.0f - std::exp(-1.0f / (sampleRate * kSmoothingSeconds));
        mBlockCoef = 1.0f - std::exp(-kBlockSmoothingRate * static_cast<float>(mBlockLength) /
                                     sampleRate);
    } else {
        mSampleCoef = 1.0f;
        mBlockCoef = 1.0f;
    }
}

void AmpStage::ReleaseBuffers()
{
    mOutputs.Release();
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<float>().swap(mScratch);
}

// ============================================================================================
// Rendering

void AmpStage::ProcessBlock(const uint8_t* restart)
{
    if (!mOutputs.IsAllocated())
        return;
    // While inactive, the outputs are zeroed once after the last activity, so readers don't hear
    // the final block repeated; later blocks return at once. Base levels don't glide during this
    // time.
    if (mActive == 0) {
        if (mClearPending != 0) {
            mClearPending = 0;
            mOutputs.ZeroAll();
        }
        return;
    }
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        // The base level glides once per block, sounding or not.
        float base = mBaseLevel[v] - (mBaseLevel[v] - mBaseTarget[v]) * mBlockCoef;
        // A glide towards 0 only ever shrinks the value by a factor, so the floor ends it at exact
        // silence before it reaches denormal floats.
        if (static_cast<double>(base) < kBaseLevelFloor)
            base = 0.0f;
        mBaseLevel[v] = base;

        if (mState[v] != kSounding)
            continue;
        // Runs even when no signal is connected, so the smoothed gain keeps following its
        // modulation and is current when a signal arrives.
        ComputeGain(v, restart != nullptr && restart[v] != 0);
        mOutputs.ShiftHistory(v);
        float* out = mOutputs.Port(v).mData;
        const SignalPort* signal = mSignal[v];
        if (signal == nullptr || signal->mData == nullptr) {
            std::fill(out, out + mBlockLength, 0.0f);
            continue;
        }
        const float* in = signal->mData;
        const float* gain = mScratch.data();
        // A negative or NaN gain fails the comparison and gives silence for that sample.
        for (int32_t i = 0; i < mBlockLength; ++i)
            out[i] = gain[i] >= 0.0f ? gain[i] * in[i] : 0.0f;
    }
}

void AmpStage::ComputeGain(int32_t v, bool restart)
{
    float* scratch = mScratch.data();
    const float base = mBaseLevel[v];

    // Envelope part: base level x envelope, sample by sample.
    const SignalPort* envelope = mSingle[v][kInputEnvelope - 4];
    if (envelope != nullptr && envelope->mData != nullptr) {
        for (int32_t i = 0; i < mBlockLength; ++i)
            scratch[i] = base * envelope->mData[i];
    } else {
        std::fill(scratch, scratch + mBlockLength, base);
    }

    // Modulation sum, in the original's order.
    float m = DataAt0(mSingle[v][kInputVibrato - 4]) * mInput5Depth;
    m += mAmountB[v] * DataAt0(mSingle[v][kInputAmountB - 4]);
    m += mAmountA[v] * DataAt0(mSingle[v][kInputAmountA - 4]);
    m += DataAt0(mSingle[v][kInputLevel - 4]);
    const InputGroup& group = mGroup[v];
    for (int32_t slot = 0; slot < InputGroup::kSlotCount; ++slot)
        m += DataAt0(group.GetPort(slot));

    // Each unit of modulation is worth 60 dB: m = 0.1 gives 10^0.3, about 2.0, and m = -1 gives
    // 0.001. With no modulation the gain is exactly 1 and the pow call is skipped.
    const float g = m != 0.0f ? static_cast<float>(std::pow(10.0, 3.0 * static_cast<double>(m)))
                              : 1.0f;
    // On restart the glide begins at its target, so the whole block uses g; otherwise it continues
    // from where the voice's last block ended, which avoids a step at the block boundary.
    float gain = restart ? g : mGain[v];
    for (int32_t i = 0; i < mBlockLength; ++i) {
        gain = gain - (gain - g) * mSampleCoef;
        scratch[i] = gain * scratch[i];
    }
    mGain[v] = gain;
}

// ============================================================================================
// Commands

int32_t AmpStage::Command(const AmpCommand& record, int32_t code)
{
    // Clamped for every code, although only 101 to 103 use the voice.
    const int32_t v = ClampVoice(record.voice);
    switch (code) {
    case 100:
        mVoiceLimit = std::min(record.count, kVoiceCount);
        break;
    case 101:
        // ProcessBlock skips voices that aren't sounding, so the output must be silenced here or
        // its last block would stay readable.
        if (record.state == kFree && mState[v] == kSounding && mOutputs.IsAllocated())
            mOutputs.Zero(v);
        mState[v] = record.state;
        break;
    case 102:
        // Sets only the target; ProcessBlock moves the level towards it block by block.
        mBaseTarget[v] = record.level;
        break;
    case 103:
        mAmountA[v] = record.amountA;
        mAmountB[v] = record.amountB;
        break;
    case 104:
        mInput5Depth = record.depth * 0.25f;
        break;
    default:
        break;
    }
    return 0;
}

// ============================================================================================
// Routing

int32_t AmpStage::ConnectInput(int32_t input, SignalPort* port, int32_t voice, int32_t routeId)
{
    const int32_t v = ClampVoice(voice);
    if (input == kInputSignal) {
        // The port is borrowed: it is read during each rendered block and never freed here, so it
        // must stay valid until it is disconnected.
        mSignal[v] = port;
        ++mSignalConnections;
        // Signals and output users may arrive in either order; whichever comes second, here or in
        // AcquireOutput, starts rendering and arms the later clearing of the outputs.
        if (mOutputUsers > 0) {
            mActive = 1;
            mClearPending = 1;
        }
        return 0;
    }
    if (input == kInputGroup)
        return mGroup[v].Connect(port, routeId);
    if (input >= kInputEnvelope && input <= kInputAmountA) {
        // Inputs 4 to 8 occupy slots 0 to 4, the same offset ComputeGain uses to read them.
        mSingle[v][input - kInputEnvelope] = port;
        return 0;
    }
    return 1;
}

void AmpStage::DisconnectInput(int32_t input, int32_t voice, int32_t routeId)
{
    const int32_t v = ClampVoice(voice);
    if (input == kInputSignal) {
        mSignal[v] = nullptr;
        // Rendering stops with the last signal; mClearPending stays set, so the next ProcessBlock
        // zeroes the outputs.
        if (--mSignalConnections <= 0)
            mActive = 0;
    } else if (input == kInputGroup) {
        mGroup[v].Disconnect(routeId);
    } else if (input >= kInputEnvelope && input <= kInputAmountA) {
        mSingle[v][input - kInputEnvelope] = nullptr;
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
    // The count is held at 0, so a surplus release can't cancel out a later AcquireOutput.
    if (--mOutputUsers <= 0) {
        mOutputUsers = 0;
        mActive = 0;
    }
}

} // namespace Processor
} // namespace Velmora
