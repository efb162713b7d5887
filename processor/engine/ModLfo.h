#pragma once
// ModLfo: a voice LFO, 32 independent voices each with its own rate, shape and tempo sync; the
// output per voice is a control port (route sources 29 and 30). A voice may be linked to another
// voice and then copies that voice's output.
//
// The shapes are not rendered yet: every output stays at zero.

#include <cstdint>

#include "processor/engine/InputGroup.h"
#include "processor/engine/PortBank.h"

namespace Velmora {
namespace Processor {

/** The LFO command record, filled by the engine before each call. */
struct LfoCommand
{
    int32_t shape = 64;          ///< code 1: 64 sine .. 70 sample-and-hold
    float rate = 0.1f;           ///< code 1: Hz
    int32_t blockLength = 44;    ///< set-up
    int32_t historyLength = 12;  ///< set-up
    int32_t voiceCount = 32;     ///< set-up
    int32_t tableSize = 0;       ///< set-up: the engine's sine table (size + 1 samples)
    const float* sineTable = nullptr;
    int32_t voice = 0;           ///< code 1: voice 0..31
    int32_t sync = 0;            ///< code 1: tempo-synchronised when nonzero
    float tempo = 120.0f;        ///< code 1: beats per minute
    int32_t division = 1;        ///< code 1: tempo division
};

class ModLfo
{
public:
    static constexpr int32_t kVoiceCount = 32;
    static constexpr int32_t kSetUpCode = 5;
    static constexpr int32_t kRateGroup = 80;
    static constexpr int32_t kAmplitudeGroup = 81;
    static constexpr int32_t kSyncInput = 83;

    /** Rate in Hz. 0 = done, 1 = allocation failed (nothing stays allocated). */
    int32_t SetUp(const LfoCommand& record, int32_t code, int32_t sampleRate);
    void SetSampleRate(float sampleRate);
    void ReleaseBuffers();
    void ProcessBlock();

    /** Code 1 stores the voice's rate, shape, tempo, division and sync. Returns 0. */
    int32_t Command(const LfoCommand& record, int32_t code);

    /** The voice copies the output of `linkedVoice`; UnlinkVoice ends it. */
    void LinkVoice(int32_t voice, int32_t linkedVoice);
    void UnlinkVoice(int32_t voice);

    /** Codes 80 (rate group), 81 (amplitude group), 83 (sync input, a gate port).
        0 = done, 1 = group full. */
    int32_t ConnectInput(int32_t code, SignalPort* port, int32_t voice, int32_t routeId);
    void DisconnectInput(int32_t code, int32_t voice, int32_t routeId);

    SignalPort* AcquireOutput(int32_t sourceId, int32_t voice);
    void ReleaseOutput(int32_t voice);

    int32_t GetLinkedVoice(int32_t voice) const { return mLinkedVoice[ClampVoice(voice)]; }
    int32_t GetShape(int32_t voice) const { return mShape[ClampVoice(voice)]; }

private:
    static int32_t ClampVoice(int32_t voice);

    float mSampleRate = 0.0f;              ///< Hz
    int32_t mVoiceLimit = 0;
    int32_t mBlockLength = 0;
    int32_t mHistoryLength = 0;
    const float* mSineTable = nullptr;     ///< engine's table, not owned
    int32_t mTableSize = 0;
    float mRate[kVoiceCount] = {};         ///< Hz
    int32_t mShape[kVoiceCount] = {};      ///< shape code 64..70
    int32_t mSync[kVoiceCount] = {};
    float mTempo[kVoiceCount] = {};        ///< beats per minute
    int32_t mDivision[kVoiceCount] = {};
    int32_t mLinkedVoice[kVoiceCount] = {}; ///< voice copied, -1 = none
    int32_t mUsers[kVoiceCount] = {};
    int32_t mActive[kVoiceCount] = {};
    int32_t mDirty[kVoiceCount] = {};
    InputGroup mRateGroup[kVoiceCount];
    InputGroup mAmplitudeGroup[kVoiceCount];
    SignalPort* mSyncInput[kVoiceCount] = {};
    PortBank mOutputs;                     ///< one control port per voice
};

} // namespace Processor
} // namespace Velmora
