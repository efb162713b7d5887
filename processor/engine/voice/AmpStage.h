#pragma once
// AmpStage: the amplifier of one synthesis line for all 32 voices. For a sounding
// voice every output sample is
//     signal[i] x base level x envelope[i] x modulation gain
// where the base level (VOLUME_VCA, 0..1) glides to its target once per block with a 5 ms time
// constant, the envelope is input 4 (a full block, used sample by sample), and the modulation
// gain is 10^(3 x m), m being the sum of input 5 x depth, input 7 x amount B, input 8 x amount A,
// input 6 and the ports of group 3 (data[0] of each: control signals), smoothed per sample with a
// 5 ms one-pole. A negative gain silences the sample, it never inverts the signal. The power is
// evaluated once per voice and block; the sample loop is two multiplications and one smoothing
// step.
//
// Inputs per voice: 1 the line's audio (block), 3 group of up to 6 modulation ports, 4 envelope,
// 5 vibrato (x depth), 6 keyboard level scaling, 7 pressure (x amount B), 8 velocity (x amount A).
// Its output block per voice is read by the engine's voice mix (output 2) and by route source 10.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "processor/engine/core/EngineCodes.h"
#include "processor/engine/core/InputGroup.h"
#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/core/PortBank.h"

namespace Velmora {
namespace Processor {

/** The amplifier command record, filled by the engine before each call. */
struct AmpCommand
{
    ModuleGeometry geometry;     ///< set-up; its voice count also code 100 (at most 32)
    int32_t voice = 0;           ///< codes 101..103: voice 0..31 (clamped)
    int32_t state = kVoiceFree;  ///< code 101: 16 sounding, 18 free
    float level = 0.0f;          ///< code 102: base level target, linear 0..1
    float depth = 0.0f;          ///< code 104: input-5 depth (stored x 0.25)
    float amountB = 0.0f;        ///< code 103: amount of input 7
    float amountA = 0.0f;        ///< code 103: amount of input 8
};

class AmpStage
{
public:
    static constexpr int32_t kVoiceCount = ModuleGeometry::kMaxVoices;
    /** Codes of Command. */
    enum Code : int32_t
    {
        kVoiceCountCode = 100,   ///< voice count
        kStateCode = 101,        ///< voice state
        kLevelCode = 102,        ///< base level target
        kAmountsCode = 103,      ///< amounts A and B
        kVibratoDepthCode = 104, ///< input-5 (vibrato) depth
    };

    static constexpr int32_t kSetUpCode = 100;

    static constexpr int32_t kInputSignal = 1;
    static constexpr int32_t kInputGroup = 3;
    static constexpr int32_t kInputEnvelope = 4;
    static constexpr int32_t kInputVibrato = 5;
    static constexpr int32_t kInputLevel = 6;
    static constexpr int32_t kInputAmountB = 7;
    static constexpr int32_t kInputAmountA = 8;

    // ----------------------------------------------------------------------------------------
    // Set-up and rate

    /** Code 100 takes the record's geometry (others: ModuleGeometry::Fallback with 1 voice);
        rate in Hz (not used: the coefficients stay 1 until SetSampleRate). Every voice free,
        base level 1, gain 0. 0 = done, 1 = allocation failed (ReleaseBuffers has run). */
    int32_t SetUp(const AmpCommand& record, int32_t code, int32_t sampleRate);
    /** Hz: the 5 ms per-sample gain coefficient and the per-block base-level coefficient. */
    void SetSampleRate(float sampleRate);
    /** Frees the voice buffers and the scratch buffer (engine reset). */
    void ReleaseBuffers();

    // ----------------------------------------------------------------------------------------
    // Rendering

    /** One block; `restart` holds one flag per voice (32 bytes): non-zero = the modulation
        gain jumps to its new value at the first sample. */
    void ProcessBlock(const uint8_t* restart);
    /** ProcessBlock of stages[0], then of stages[1], and so on, with the same results; the
        per-sample gain smoothing of all their voices runs side by side. */
    static void ProcessBlocks(AmpStage* stages, int32_t count, const uint8_t* restart);

    /** Codes 100 voice count, 101 voice state, 102 base level target, 103 amounts A and B,
        104 input-5 depth (x 0.25); others do nothing. Returns 0. Code 101 comes for every voice
        in every block: it is inline. */
    int32_t Command(const AmpCommand& record, int32_t code)
    {
        if (code == kStateCode)
            SetState(ClampVoice(record.voice), record.state);
        else
            SettingsCommand(record, code);
        return 0;
    }

    // ----------------------------------------------------------------------------------------
    // Routing

    /** Input 1 signal, 4..8 single ports, 3 group. 0 = done, 1 = unknown input or full group. */
    int32_t ConnectInput(int32_t input, SignalPort* port, int32_t voice, int32_t routeId);
    void DisconnectInput(int32_t input, int32_t voice, int32_t routeId);

    /** The voice's output port (source id unused); counts a user, and wakes the instance
        when a signal is connected. */
    SignalPort* AcquireOutput(int32_t sourceId, int32_t voice);
    /** One user less (not below 0); the instance sleeps when none is left. */
    void ReleaseOutput(int32_t voice);

    /** The gain 10^(3 m) of a modulation sum m: static_cast<float>(std::pow(10.0, 3.0 * m)),
        bit for bit, from a table and a short series where that float is certain (nearly every
        sum), from the power itself elsewhere. Real-time safe. */
    static float ModulationPower(float m);

    // ----------------------------------------------------------------------------------------
    // Observers (tests, diagnostics)

    int32_t GetVoiceState(int32_t voice) const { return mState[ClampVoice(voice)]; }
    /** The current (smoothed) base level. */
    float GetBaseLevel(int32_t voice) const { return mBaseLevel[ClampVoice(voice)]; }
    float GetBaseLevelTarget(int32_t voice) const { return mBaseTarget[ClampVoice(voice)]; }
    /** The current (smoothed) modulation gain. */
    float GetGain(int32_t voice) const { return mGain[ClampVoice(voice)]; }
    float GetInput5Depth() const { return mInput5Depth; }
    float GetAmountA(int32_t voice) const { return mAmountA[ClampVoice(voice)]; }
    float GetAmountB(int32_t voice) const { return mAmountB[ClampVoice(voice)]; }
    float GetSampleCoefficient() const { return mSampleCoef; }
    float GetBlockCoefficient() const { return mBlockCoef; }
    int32_t GetVoiceLimit() const { return mVoiceLimit; }
    int32_t IsActive() const { return mActive; }

private:
    static int32_t ClampVoice(int32_t voice) { return std::min(std::max(voice, 0), kVoiceCount - 1); }
    void SetState(int32_t v, int32_t state)
    {
        if (state == kVoiceFree && mState[v] == kVoiceSounding && mOutputs.IsAllocated())
            mOutputs.Zero(v);
        mState[v] = state;
        if (state == kVoiceSounding)
            mSounding |= 1u << v;
        else
            mSounding &= ~(1u << v);
    }
    /** Command's codes other than 101. */
    void SettingsCommand(const AmpCommand& record, int32_t code);
    static constexpr int32_t kMaxJointStages = 2;

    /** A stage's sounding voices for the coming block: the gain each aims at and starts from. */
    struct Prepared
    {
        AmpStage* stage = nullptr;
        int32_t count = 0;
        int32_t voices[kVoiceCount];
        float targets[kVoiceCount];
        float starts[kVoiceCount];
    };

    /** The base levels' glide and the sounding voices' gains (everything the block reads of
        the inputs before the signal). */
    void Prepare(Prepared& prepared, const uint8_t* restart);
    /** One block's glide of every voice's base level towards its target. */
    void GlideBaseLevels();
    /** True when a sounding voice reads one of `other`'s outputs. */
    bool Reads(const AmpStage& other) const;
    /** The sum of the voice's modulation inputs in this block, whose power is the gain. */
    float ModulationSum(int32_t v) const;
    /** The per-sample smoothing of the prepared voices' gains, into each stage's mGainRows
        (one row of block length per voice, in the prepared order). */
    static void SmoothGains(const Prepared* prepared, int32_t count);
    /** The outputs of the prepared voices from their smoothed gains. */
    void ApplyGains(const Prepared& prepared);

    int32_t mVoiceLimit = 0;                  ///< code 100 (not used to render)
    int32_t mBlockLength = 0;                 ///< samples per block (44)
    int32_t mHistoryLength = 0;               ///< samples in front of each block
    int32_t mBufferLength = 0;                ///< block + history
    float mSampleRate = 0.0f;                 ///< Hz
    SignalPort* mSignal[kVoiceCount] = {};    ///< input 1
    PortBank mOutputs;                        ///< one block port and buffer per voice
    SignalPort* mSingle[kVoiceCount][5] = {}; ///< inputs 4..8
    InputGroup mGroup[kVoiceCount];           ///< input 3
    std::vector<float> mGainRows;             ///< smoothed gains, one row per sounding voice
    float mBaseLevel[kVoiceCount] = {};       ///< current base level
    float mBaseTarget[kVoiceCount] = {};      ///< base level target (code 102)
    float mGain[kVoiceCount] = {};            ///< current modulation gain
    float mPowerSum[kVoiceCount] = {};        ///< the last modulation sum evaluated
    float mPower[kVoiceCount] = {};           ///< its gain 10^(3 x sum) (1 for a sum of 0)
    float mInput5Depth = 0.0f;                ///< depth x 0.25
    float mAmountA[kVoiceCount] = {};         ///< multiplies input 8
    float mAmountB[kVoiceCount] = {};         ///< multiplies input 7
    int32_t mActive = 0;
    int32_t mClearPending = 0;                ///< 1 = zero the buffers at the next inactive block
    int32_t mState[kVoiceCount] = {};         ///< 16 sounding, 18 free
    uint32_t mSounding = 0;                   ///< bit v set: voice v is sounding
    bool mBaseSettled = false;                ///< true: the last glide moved no base level
    int32_t mSignalConnections = 0;           ///< input-1 connections over all voices
    int32_t mOutputUsers = 0;
    float mSampleCoef = 0.0f;                 ///< 1 - exp(-1 / (rate x 5 ms)), per sample
    float mBlockCoef = 0.0f;                  ///< 1 - exp(-200 x block / rate), per block
};

} // namespace Processor
} // namespace Velmora
