#pragma once
// VoiceMixer: 16 mixer channels for each of the 32 voices. A channel scales its signal input by
// a level (plus its amount group); a channel in sum mode adds its output into the channel before
// it. The engine uses channels 0..5 for the sine-mix stages of the two lines.
//
// The level law is not rendered yet: a sounding voice's channel with users passes its signal
// through unchanged; other channels stay silent.

#include <cstdint>

#include "processor/engine/InputGroup.h"
#include "processor/engine/PortBank.h"

namespace Velmora {
namespace Processor {

/** The voice mixer command record, filled by the engine before each call. */
struct MixerCommand
{
    int32_t count = 32;          ///< set-up and code 116: voice count
    int32_t blockLength = 44;    ///< set-up
    int32_t historyLength = 9;   ///< set-up
    int32_t voice = 0;           ///< voice 0..31
    int32_t channel = 0;         ///< channel 0..15
    int32_t state = 18;          ///< code 118: 16 sounding, 18 free
    float level = 0.0f;          ///< code 119: channel level 0..1
    int32_t mode = 0;            ///< code 121: 0 normal, 1 add into the previous channel
};

class VoiceMixer
{
public:
    static constexpr int32_t kVoiceCount = 32;
    static constexpr int32_t kChannelCount = 16;
    static constexpr int32_t kSetUpCode = 116;

    /** Rate in Hz. 0 = done, 1 = a buffer could not be allocated (nothing stays allocated). */
    int32_t SetUp(const MixerCommand& record, int32_t code, int32_t sampleRate);
    void SetSampleRate(float sampleRate);
    void ReleaseBuffers();
    void ProcessBlock();

    /** Codes 116, 118, 119, 121; others do nothing. Returns 0. */
    int32_t Command(const MixerCommand& record, int32_t code);

    void ConnectSignal(int32_t channel, SignalPort* port, int32_t voice);
    void DisconnectSignal(int32_t channel, int32_t voice);
    /** First free slot of the channel's amount group; a full group changes nothing. */
    void ConnectAmount(int32_t channel, SignalPort* port, int32_t voice, int32_t routeId);
    void DisconnectAmount(int32_t channel, int32_t voice, int32_t routeId);

    SignalPort* AcquireOutput(int32_t channel, int32_t voice);
    void ReleaseOutput(int32_t channel);

    float GetLevel(int32_t channel, int32_t voice) const;
    int32_t GetMode(int32_t channel) const { return mMode[ClampChannel(channel)]; }
    int32_t GetVoiceState(int32_t voice) const { return mState[ClampVoice(voice)]; }

private:
    static int32_t ClampVoice(int32_t voice);
    static int32_t ClampChannel(int32_t channel);
    static int32_t PortIndex(int32_t channel, int32_t voice) { return channel * kVoiceCount + voice; }

    float mSampleRate = 0.0f;                         ///< Hz
    int32_t mVoiceLimit = 0;                          ///< code 116
    int32_t mBlockLength = 0;
    int32_t mHistoryLength = 0;
    int32_t mState[kVoiceCount] = {};                 ///< 16 sounding, 18 free
    float mLevel[kChannelCount][kVoiceCount] = {};    ///< 0..1
    int32_t mMode[kChannelCount] = {};                ///< 0 normal, 1 sum into previous
    int32_t mUsers[kChannelCount] = {};
    SignalPort* mSignal[kChannelCount][kVoiceCount] = {};
    InputGroup mAmount[kChannelCount][kVoiceCount];
    PortBank mOutputs;                                ///< channel x voice ports
};

} // namespace Processor
} // namespace Velmora
