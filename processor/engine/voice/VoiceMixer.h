#pragma once
// VoiceMixer: 16 gain channels for each of the 32 voices. A channel multiplies its signal input,
// sample by sample, by a gain that follows level + 0.25 x (sum of its amount group), limited to
// 0..1, with a 30 ms one-pole; in sum mode it also adds its product into the output of the
// nearest normal channel before it. The engine pairs the channels 0 + 1, 2 + 3 and 4 + 5 (the
// sine-mix stages of the two lines and the derived-oscillator mix).
//
// The per-sample glide is evaluated from a table of the one-pole's decay over the block, so the
// sample loop has no recursion; once the gain is within 1e-4 of its target it is a plain product.

#include <cstdint>
#include <vector>

#include "processor/engine/core/EngineCodes.h"
#include "processor/engine/core/InputGroup.h"
#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/core/PortBank.h"

namespace Velmora {
namespace Processor {

/** The voice mixer command record, filled by the engine before each call. */
struct MixerCommand
{
    ModuleGeometry geometry;     ///< set-up; its voice count also code 116
    int32_t voice = 0;           ///< voice 0..31 (clamped)
    int32_t channel = 0;         ///< channel 0..15 (clamped)
    int32_t state = kVoiceFree;  ///< code 118: 16 sounding, 18 free
    float level = 0.0f;          ///< code 119: channel level, normalised 0..1
    int32_t mode = 0;            ///< code 121: 0 normal, 1 add into the previous normal channel
};

class VoiceMixer
{
public:
    /** Codes of Command. */
    enum Code : int32_t
    {
        kVoiceCountCode = 116, ///< voice count
        kStateCode = 118,      ///< voice state
        kLevelCode = 119,      ///< channel level
        kModeCode = 121,       ///< channel mode
    };

    static constexpr int32_t kVoiceCount = ModuleGeometry::kMaxVoices;
    static constexpr int32_t kChannelCount = 16;
    static constexpr int32_t kSetUpCode = 116;
    static constexpr int32_t kModeNormal = 0;
    static constexpr int32_t kModeSum = 1;

    /** Code 116 takes voice count, block and history length from the record; any other code
        uses 1, 44 and 12. Rate in Hz. Every level and gain 1, every voice free, every channel
        normal. 0 = done, 1 = a buffer could not be allocated (nothing stays allocated). */
    int32_t SetUp(const MixerCommand& record, int32_t code, int32_t sampleRate);
    /** Hz: the 30 ms glide; values that are not positive are ignored. */
    void SetSampleRate(float sampleRate);
    /** Frees the 512 channel buffers. */
    void ReleaseBuffers();
    /** One block: every channel with users (or summing into one) for its sounding voices. */
    void ProcessBlock();

    /** Codes 116 (voice count), 118 (voice state), 119 (level), 121 (mode; channel 0 always
        normal, channels above 15 address 15); others do nothing. Returns 0. */
    int32_t Command(const MixerCommand& record, int32_t code);

    void ConnectSignal(int32_t channel, SignalPort* port, int32_t voice);
    void DisconnectSignal(int32_t channel, int32_t voice);
    /** First free slot of the channel's amount group; a full group changes nothing. */
    void ConnectAmount(int32_t channel, SignalPort* port, int32_t voice, int32_t routeId);
    void DisconnectAmount(int32_t channel, int32_t voice, int32_t routeId);

    /** The channel's output port for the voice (its kind follows the signal input). */
    SignalPort* AcquireOutput(int32_t channel, int32_t voice);
    /** After the last release the channel stops and clears its buffers once. */
    void ReleaseOutput(int32_t channel);

    float GetLevel(int32_t channel, int32_t voice) const;
    int32_t GetMode(int32_t channel) const { return mMode[ClampChannel(channel)]; }
    int32_t GetVoiceState(int32_t voice) const { return mState[ClampVoice(voice)]; }

private:
    static int32_t ClampVoice(int32_t voice);
    static int32_t ClampChannel(int32_t channel);
    static int32_t PortIndex(int32_t channel, int32_t voice) { return channel * kVoiceCount + voice; }

    void ComputeGlide();
    bool ChannelRuns(int32_t channel) const;
    float GainTarget(int32_t channel, int32_t voice) const;
    void GlideOverBlock(int32_t channel, int32_t voice);
    void RunVoice(int32_t channel, int32_t voice);

    float mSampleRate = 0.0f;                         ///< Hz
    float mGainCoefficient = 0.0f;                    ///< 30 ms one-pole per sample
    int32_t mVoiceLimit = 0;                          ///< code 116, stored only
    int32_t mBlockLength = 0;                         ///< samples per block
    int32_t mHistoryLength = 0;                       ///< samples kept in front of each block
    int32_t mState[kVoiceCount] = {};                 ///< 16 sounding, 18 free (all channels alike)
    uint32_t mSounding = 0;                           ///< bit v set: voice v is sounding
    float mLevel[kChannelCount][kVoiceCount] = {};    ///< normalised 0..1
    float mGain[kChannelCount][kVoiceCount] = {};     ///< current gain
    int32_t mMode[kChannelCount] = {};                ///< 0 normal, 1 sum into the previous
    int32_t mUsers[kChannelCount] = {};               ///< acquired outputs
    int32_t mClearPending[kChannelCount] = {};        ///< buffers to clear once when stopped
    uint32_t mResting[kChannelCount] = {};            ///< bit v set: gain settled, no amounts
    SignalPort* mSignal[kChannelCount][kVoiceCount] = {};
    InputGroup mAmount[kChannelCount][kVoiceCount];   ///< 0.25 per unit added to the level
    float* mSumTarget[kVoiceCount] = {};              ///< block that sum-mode channels add into
    PortBank mOutputs;                                ///< channel x voice ports
    std::vector<float> mDecay;                        ///< (1 - coefficient)^(i + 1), i < block
    float mBlockDecay = 0.0f;                         ///< (1 - coefficient)^block
};

} // namespace Processor
} // namespace Velmora
