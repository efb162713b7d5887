#pragma once
// VoiceOscillator: the band-limited oscillator of one synthesis line for all 32 voices, with a
// main output (the mixed saw, pulse, triangle and noise), a sine output and a sync output
// carrying the voice's period-reset events.
//
// The waveforms are not rendered yet: every output stays silent and the sync output carries no
// events (-300000), while states, settings, inputs and outputs behave as the engine expects.

#include <cstdint>
#include <vector>

#include "processor/engine/InputGroup.h"
#include "processor/engine/PortBank.h"

namespace Velmora {
namespace Processor {

/** The oscillator command record, filled by the engine before each call. */
struct OscillatorCommand
{
    int32_t voiceCount = 32;        ///< code 11
    int32_t voice = 0;              ///< voice 0..31
    float frequency = 0.0f;         ///< code 3: base frequency, Hz
    float width = 0.0f;             ///< code 3: width base 0..0.99
    int32_t state = 18;             ///< code 3: 16 sounding, 18 free
    int32_t sawOn = 0;              ///< code 10
    int32_t pulseOn = 0;            ///< code 10
    int32_t triangleOn = 0;         ///< code 10
    float noiseLevel = 0.0f;        ///< code 12: 0 = noise off
    int32_t syncMode = 0;           ///< code 3: 0 off, 1 or 2 hard sync
    float value4 = 0.0f;            ///< code 4: stored only
    float value6A = 0.0f;           ///< code 6: stored only (detune spread)
    float value6B = 0.0f;
    float lfoPitchDepth = 0.0f;     ///< code 8
    float depthPerUnit = 0.0f;      ///< code 8
    float widthAmount = 0.0f;       ///< code 7: amount of the width input
    float pitchRange = 0.0f;        ///< code 13: semitones of the range input, -1 = bend off
    int32_t sineTableSize = 0;      ///< set-up: the engine's sine table (size + 1 samples)
    const float* sineTable = nullptr;
    const float* semitoneTable = nullptr; ///< set-up: the engine's semitone ratio table
    int32_t semitoneTableSize = 0;
};

class VoiceOscillator
{
public:
    static constexpr int32_t kVoiceCount = 32;
    static constexpr int32_t kBlockLength = 44;
    static constexpr int32_t kHistoryLength = 9;   ///< band-limiting taps / 4 + 1
    static constexpr int32_t kNoEvent = -300000;   ///< empty entry of the sync event buffer

    // Output types for AcquireOutput / ReleaseOutput.
    static constexpr int32_t kOutputMain = 6;
    static constexpr int32_t kOutputSync = 7;
    static constexpr int32_t kOutputSine = 8;

    /** Rate in Hz; instance 1 = line I, 2 = line II. 0 = done, 1 = allocation failed. */
    int32_t SetUp(const OscillatorCommand& record, int32_t sampleRate, int32_t instance);
    void SetSampleRate(float sampleRate);
    void ReleaseBuffers();
    void ProcessBlock();

    /** Codes 3, 4, 6, 7, 8, 10, 11, 12, 13; others do nothing. Returns 0. */
    int32_t Command(const OscillatorCommand& record, int32_t code);

    /** Single inputs 7 (sync, only from a sync port), 9, 10, 12, 13; groups 11, 14, 15.
        0 = done, 1 = group full or unknown type. */
    int32_t Connect(int32_t type, SignalPort* port, int32_t voice, int32_t routeId);
    void Disconnect(int32_t type, int32_t voice, int32_t routeId);

    SignalPort* AcquireOutput(int32_t type, int32_t voice);
    void ReleaseOutput(int32_t type, int32_t voice);

    int32_t GetBlockLength() const { return mBlockLength; }
    int32_t GetHistoryLength() const { return mHistoryLength; }
    const float* GetSineTable() const { return mSineTable; }
    int32_t GetSineTableSize() const { return mSineTableSize; }

    int32_t GetVoiceState(int32_t voice) const { return mState[ClampVoice(voice)]; }
    float GetFrequency(int32_t voice) const { return mFrequency[ClampVoice(voice)]; }
    float GetNoiseLevel(int32_t voice) const { return mNoiseLevel[ClampVoice(voice)]; }
    float GetPitchRange() const { return mPitchRange; }

private:
    static int32_t ClampVoice(int32_t voice);
    int32_t OutputIndex(int32_t type) const;
    void ClearSyncEvents(int32_t voice);

    float mSampleRate = 0.0f;          ///< Hz
    int32_t mInstance = 0;             ///< 1 line I, 2 line II
    int32_t mVoiceLimit = 0;           ///< code 11
    int32_t mBlockLength = 0;          ///< samples per block
    int32_t mHistoryLength = 0;        ///< samples in front of each block
    const float* mSineTable = nullptr; ///< engine's table, not owned
    int32_t mSineTableSize = 0;
    const float* mSemitoneTable = nullptr;
    int32_t mSemitoneTableSize = 0;
    int32_t mState[kVoiceCount] = {};  ///< 16 sounding, 18 free
    float mFrequency[kVoiceCount] = {}; ///< base frequency, Hz
    float mWidthBase[kVoiceCount] = {}; ///< 0..0.99
    int32_t mSyncMode[kVoiceCount] = {};
    float mSwitchTarget[kVoiceCount][3] = {}; ///< saw, pulse, triangle targets 0 or 1
    float mNoiseLevel[kVoiceCount] = {};
    float mWidthAmount[kVoiceCount] = {};
    float mValue4 = 0.0f, mValue6A = 0.0f, mValue6B = 0.0f;
    float mLfoPitchDepth = 0.0f, mDepthPerUnit = 0.0f;
    float mPitchRange = 0.0f;          ///< semitones; -1 = bend off
    SignalPort* mSingle[kVoiceCount][5] = {}; ///< inputs 7, 9, 10, 12, 13
    InputGroup mGroups[3][kVoiceCount];       ///< groups 11 (pitch), 14 (width), 15 (noise)
    PortBank mOutputs[3];              ///< main, sync, sine ports per voice
    std::vector<int32_t> mSyncEvents;  ///< sync event buffers, history + block per voice
    int32_t mOutputUsers[3][kVoiceCount] = {};
    int32_t mUsers = 0;                ///< acquired outputs of the module
    int32_t mActive = 0;
    int32_t mDirty = 0;
};

} // namespace Processor
} // namespace Velmora
