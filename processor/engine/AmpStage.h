#pragma once
// AmpStage: the amplifier of one synthesis line for all 32 voices. Input 1 is the line's audio;
// inputs 4 to 8 and group 3 modulate the gain (envelope, vibrato, keyboard level scaling,
// pressure, velocity). Its output block per voice is read by the engine's voice mix.
//
// The gain law is not rendered yet: a sounding voice's output passes input 1 through unchanged;
// a free voice outputs silence.

#include <cstdint>

#include "processor/engine/InputGroup.h"
#include "processor/engine/PortBank.h"

namespace Velmora {
namespace Processor {

/** The amplifier command record, filled by the engine before each call. */
struct AmpCommand
{
    int32_t count = 32;          ///< set-up and code 100: voice count
    int32_t blockLength = 44;    ///< set-up
    int32_t historyLength = 9;   ///< set-up
    int32_t voice = 0;           ///< voice 0..31
    int32_t state = 18;          ///< code 101: 16 sounding, 18 free
    float level = 0.0f;          ///< code 102: base level target 0..1
    float depth = 0.0f;          ///< code 104: input-5 depth (stored x 0.25)
    float amountB = 0.0f;        ///< code 103: amount of input 7
    float amountA = 0.0f;        ///< code 103: amount of input 8
};

class AmpStage
{
public:
    static constexpr int32_t kVoiceCount = 32;
    static constexpr int32_t kSetUpCode = 100;

    /** Rate in Hz. 0 = done, 1 = allocation failed (ReleaseBuffers has run). */
    int32_t SetUp(const AmpCommand& record, int32_t code, int32_t sampleRate);
    void SetSampleRate(float sampleRate);
    void ReleaseBuffers();

    /** One block; `restart` holds one flag per voice: 1 = jump to the target gain. */
    void ProcessBlock(const uint8_t* restart);

    /** Codes 100 to 104; others do nothing. Returns 0. */
    int32_t Command(const AmpCommand& record, int32_t code);

    /** Input 1 signal, 4..8 single ports, 3 group. 0 = done, 1 = unknown input or full group. */
    int32_t ConnectInput(int32_t input, SignalPort* port, int32_t voice, int32_t routeId);
    void DisconnectInput(int32_t input, int32_t voice, int32_t routeId);

    /** The voice's output port (source id unused); counts a user. */
    SignalPort* AcquireOutput(int32_t sourceId, int32_t voice);
    /** One user less. */
    void ReleaseOutput(int32_t voice);

    int32_t GetVoiceState(int32_t voice) const { return mState[ClampVoice(voice)]; }
    float GetBaseLevel(int32_t voice) const { return mBaseLevel[ClampVoice(voice)]; }

private:
    static int32_t ClampVoice(int32_t voice);

    float mSampleRate = 0.0f;               ///< Hz
    int32_t mVoiceLimit = 0;                ///< code 100
    int32_t mBlockLength = 0;
    int32_t mHistoryLength = 0;
    int32_t mState[kVoiceCount] = {};       ///< 16 sounding, 18 free
    float mBaseLevel[kVoiceCount] = {};     ///< target level 0..1
    float mAmountA[kVoiceCount] = {};
    float mAmountB[kVoiceCount] = {};
    float mInput5Depth = 0.0f;              ///< depth x 0.25
    SignalPort* mSignal[kVoiceCount] = {};  ///< input 1
    SignalPort* mSingle[kVoiceCount][5] = {}; ///< inputs 4..8
    InputGroup mGroup[kVoiceCount];         ///< input 3
    PortBank mOutputs;                      ///< one block port per voice
    int32_t mSignalConnections = 0;
    int32_t mOutputUsers = 0;
    int32_t mActive = 0;
    int32_t mClearPending = 0;
};

} // namespace Processor
} // namespace Velmora
