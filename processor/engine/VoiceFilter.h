#pragma once
// VoiceFilter: one filter of a synthesis line for all 32 voices (the engine runs four: the high
// and low filters of lines I and II), with a cutoff modulated by an envelope, the vibrato
// oscillator, the card's inputs and two modulation groups.
//
// The filter response is not rendered yet: a sounding voice's output passes its audio input
// through unchanged; a free voice outputs silence.

#include <cstdint>

#include "processor/engine/InputGroup.h"
#include "processor/engine/LookupTables.h"
#include "processor/engine/PortBank.h"

namespace Velmora {
namespace Processor {

/** The filter command record (one for the four instances), filled by the engine. */
struct FilterCommand
{
    int32_t voiceCount = 32;     ///< set-up, code 7
    int32_t blockLength = 44;    ///< set-up
    int32_t historyLength = 9;   ///< set-up
    int32_t voice = 0;           ///< voice 0..31
    int32_t state = 18;          ///< code 4: 16 sounding, 18 free
    float cutoff = 1000.0f;      ///< code 3: Hz
    float resonance = 0.707f;    ///< codes 3, 8
    float unity = 1.0f;          ///< code 3: set to 1 by the engine, ignored
    int32_t typeOrSlope = 0;     ///< code 3: filter type (5 high-pass, 6 low-pass); code 9: slope flag
    int32_t unused = 0;          ///< stored, not used
    float lfoDepth = 0.0f;       ///< code 6
    float lfoDepthPerUnit = 0.0f; ///< code 6
    float depthAmount = 0.0f;    ///< code 5: amount of the depth input
    float secondAmount = 0.0f;   ///< code 5: amount of the second amount input
    float offsetTarget = 0.0f;   ///< code 8
    TableDescription tangent;    ///< set-up: not used by the filter
    TableDescription exponential; ///< set-up: 256^x over [-3, 3)
};

class VoiceFilter
{
public:
    static constexpr int32_t kVoiceCount = 32;
    static constexpr int32_t kSetUpCode = 7;

    // Input types of Connect / Disconnect.
    static constexpr int32_t kLfoInput = 16;
    static constexpr int32_t kEnvelopeInput = 17;
    static constexpr int32_t kDepthInput = 18;
    static constexpr int32_t kSecondAmountInput = 19;
    static constexpr int32_t kCutoffGroup = 20;
    static constexpr int32_t kResonanceGroup = 21;
    static constexpr int32_t kDirectCutoffInput = 22;
    static constexpr int32_t kAudioInput = 23;

    /** Rate in Hz. 0 = done, 1 = a buffer could not be allocated (nothing stays allocated). */
    int32_t SetUp(const FilterCommand& record, int32_t code, int32_t sampleRate);
    void SetSampleRate(float sampleRate);
    void ReleaseBuffers();
    void ProcessBlock();

    /** Codes 3 to 9; others do nothing. Returns 0. */
    int32_t Command(const FilterCommand& record, int32_t code);

    /** Single inputs 16..19, 22 (replace), groups 20, 21. 0 = done, 1 = full or unknown. */
    int32_t Connect(int32_t type, SignalPort* port, int32_t voice, int32_t routeId);
    /** The audio input of a voice. */
    void ConnectAudio(SignalPort* port, int32_t voice);
    /** Clears a single input (type 23: the audio input) or the group slots of the route id. */
    void Disconnect(int32_t type, int32_t voice, int32_t routeId);

    SignalPort* AcquireOutput(int32_t voice);
    void ReleaseOutput();

    int32_t GetVoiceState(int32_t voice) const { return mState[ClampVoice(voice)]; }
    float GetCutoffTarget(int32_t voice) const { return mCutoffTarget[ClampVoice(voice)]; }

private:
    static int32_t ClampVoice(int32_t voice);
    static int32_t SingleIndex(int32_t type);

    float mSampleRate = 0.0f;              ///< Hz
    int32_t mVoiceLimit = 0;               ///< code 7
    int32_t mBlockLength = 0;
    int32_t mHistoryLength = 0;
    TableDescription mExponential;         ///< engine's 256^x table
    int32_t mState[kVoiceCount] = {};      ///< 16 sounding, 18 free
    int32_t mType[kVoiceCount] = {};       ///< 5 high-pass, 6 low-pass
    float mCutoffTarget[kVoiceCount] = {}; ///< Hz
    float mResonanceBase[kVoiceCount] = {};
    float mDepthAmount[kVoiceCount] = {};
    float mSecondAmount[kVoiceCount] = {};
    int32_t mSlope[kVoiceCount] = {};      ///< 2 or 4 poles
    float mLfoDepth = 0.0f, mLfoDepthPerUnit = 0.0f;
    float mOffsetTarget = 0.0f, mResonanceModBase = 0.0f;
    SignalPort* mSingle[kVoiceCount][6] = {}; ///< inputs 16, 17, 18, 19, 22, 23
    InputGroup mCutoffGroup[kVoiceCount];
    InputGroup mResonanceGroup[kVoiceCount];
    PortBank mOutputs;                     ///< one block port per voice
    int32_t mUsers = 0;
    int32_t mActive = 0;
    int32_t mDirty = 0;
};

} // namespace Processor
} // namespace Velmora
