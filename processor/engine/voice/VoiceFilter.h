#pragma once
// VoiceFilter: one filter of a synthesis line for all 32 voices (the engine runs four: the high
// and low filters of lines I and II). Per voice a four-stage ladder: each stage a one-zero
// pre-emphasis (0.769 x input + 0.231 x previous input) followed by a one-pole low-pass, with the
// fourth stage fed back through a 1.33 x tanh saturation. The one-pole coefficient comes from a
// fourth-order polynomial in the cutoff's angular frequency that keeps each stage 3 dB down at
// the cutoff, so the two-pole output is 6 dB and the four-pole output 12 dB down there when the
// resonance is low. Low-pass type 6 taps stage 2 or 4; every other type (5 in the engine) takes
// the stage input minus that tap, a high-pass with an extra unit of feedback.
//
// The cutoff glides per block (0.05 of the distance) towards its set value and is modulated by
// 8 octaves per unit of the summed modulation inputs, read from the engine's 256^x table; the
// resonance is modulated linearly. Coefficients are computed once per voice and block (the
// coefficient then runs linearly over the block); the sample loop runs the sounding voices four
// at a time in FloatLanes, all groups interleaved so that their recursions overlap.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "processor/engine/core/EngineCodes.h"
#include "processor/engine/core/InputGroup.h"
#include "processor/engine/core/LookupTables.h"
#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/core/PortBank.h"

namespace Velmora {
namespace Processor {

/** The filter command record (one for the four instances), filled by the engine. */
struct FilterCommand
{
    ModuleGeometry geometry;     ///< set-up; its voice count also code 7
    int32_t voice = 0;           ///< voice 0..31
    int32_t state = kVoiceFree;  ///< code 4: 16 sounding, 18 free
    float cutoff = 1000.0f;      ///< code 3: Hz
    float resonance = 0.707f;    ///< code 3: resonance setting (0.707 is added); code 8: modulation base
    int32_t typeOrSlope = 0;     ///< code 3: filter type (5 high-pass, 6 low-pass); code 9: slope flag
    float lfoDepth = 0.0f;       ///< code 6: cutoff modulation per unit of the LFO input, halved (1 = 8 octaves)
    float lfoDepthPerUnit = 0.0f; ///< code 6: added to the LFO depth per unit of the depth input
    float depthAmount = 0.0f;    ///< code 5: amount of the depth input
    float secondAmount = 0.0f;   ///< code 5: amount of the second amount input
    float offsetTarget = 0.0f;   ///< code 8: cutoff modulation of every voice (1 = 8 octaves)
    TableDescription tangent;    ///< set-up: not used by the filter
    TableDescription exponential; ///< set-up: 256^x over [-3, 3); none: the filter builds its own
};

class VoiceFilter
{
public:
    static constexpr int32_t kVoiceCount = ModuleGeometry::kMaxVoices;
    static constexpr int32_t kSetUpCode = 7;
    static constexpr int32_t kLowPassType = 6;   ///< every other type is a high-pass

    /** Codes of Command. */
    enum Code : int32_t
    {
        kCutoffCode = 3,       ///< type, cutoff, resonance
        kStateCode = 4,        ///< voice state
        kAmountsCode = 5,      ///< input amounts
        kLfoDepthCode = 6,     ///< LFO depth
        kVoiceCountCode = 7,   ///< voice count
        kOffsetCode = 8,       ///< offset, resonance modulation base
        kSlopeCode = 9,        ///< slope flag
    };

    // Input types of Connect / Disconnect.
    static constexpr int32_t kLfoInput = 16;
    static constexpr int32_t kEnvelopeInput = 17;
    static constexpr int32_t kDepthInput = 18;
    static constexpr int32_t kSecondAmountInput = 19;
    static constexpr int32_t kCutoffGroup = 20;
    static constexpr int32_t kResonanceGroup = 21;
    static constexpr int32_t kDirectCutoffInput = 22;
    static constexpr int32_t kAudioInput = 23;

    /** Block and history length and the 256^x table from the record; rate in Hz. Every voice
        free, low-pass, two poles, 200 Hz, resonance base 1. 0 = done, 1 = a buffer could not be
        allocated (nothing stays allocated). */
    int32_t SetUp(const FilterCommand& record, int32_t code, int32_t sampleRate);
    /** Hz; values that are not positive are ignored. */
    void SetSampleRate(float sampleRate);
    /** Frees the output buffers, the working buffers and an own 256^x table. */
    void ReleaseBuffers();
    /** Every voice's ladder back to rest as after SetUp (its memories, its coefficient and the
        cutoff it was taken for, its glided cutoff): a new program starts from silence, not from
        what the last one left ringing. The settings are kept. */
    void ClearMemories();
    /** One block for every sounding voice that has an audio input. */
    void ProcessBlock();
    /** ProcessBlock of filters[0], then of filters[1], and so on, with the same results; the
        ladders of all of them run together (see JointRun), which keeps the processor busy even
        when each filter has only a voice or two. */
    static void ProcessBlocks(VoiceFilter* filters, int32_t count);

    /** Codes 3 (type, cutoff Hz, resonance), 4 (voice state), 5 (input amounts), 6 (LFO depth),
        7 (voice count), 8 (offset, resonance modulation base), 9 (slope flag: 4 poles when
        non-zero); others do nothing. Returns 0. Codes 3 and 4 come for every voice in every
        block: they are inline. */
    int32_t Command(const FilterCommand& record, int32_t code)
    {
        if (code == kCutoffCode)
            SetCutoff(ClampVoice(record.voice), record);
        else if (code == kStateCode)
            SetState(ClampVoice(record.voice), record.state);
        else
            SettingsCommand(record, code);
        return 0;
    }

    /** Single inputs 16..19, 22 (replace), groups 20, 21. 0 = done, 1 = full or unknown. */
    int32_t Connect(int32_t type, SignalPort* port, int32_t voice, int32_t routeId);
    /** The audio input of a voice. */
    void ConnectAudio(SignalPort* port, int32_t voice);
    /** Clears a single input (type 23: the audio input) or the group slots of the route id. */
    void Disconnect(int32_t type, int32_t voice, int32_t routeId);

    /** The voice's output port (block samples); makes the module active. */
    SignalPort* AcquireOutput(int32_t voice);
    /** After the last release the module goes inactive and clears its buffers once. */
    void ReleaseOutput();

    int32_t GetVoiceState(int32_t voice) const { return mState[ClampVoice(voice)]; }
    float GetCutoffTarget(int32_t voice) const { return mCutoffTarget[ClampVoice(voice)]; }

private:
    /** The ladder's state of one voice. */
    enum MemoryField
    {
        kPreviousInput,   ///< stage-1 input u of the last sample (one-zero memory of stage 1)
        kPrevious1,       ///< last outputs of stages 1..3 (one-zero memories of stages 2..4)
        kPrevious2,
        kPrevious3,
        kPole1,           ///< one-pole states y1..y4
        kPole2,
        kPole3,
        kPole4,
        kFeedback,        ///< saturated fourth stage F: 1.33 x tanh(0.75 y4)
        kMemorySize
    };

    /** Settings of one voice for the coming block, and where its samples go. */
    struct VoiceRun
    {
        int32_t voice;          ///< 0..31
        const float* input;     ///< the audio input's block
        float coefficient;      ///< one-pole coefficient g at the first sample
        float coefficientStep;  ///< added to g after every sample
        float feedbackGain;     ///< k x 0.52: feedback per unit of the saturated fourth stage
        bool lowPass;           ///< type 6: the output is the tap, else input minus tap
        bool steep;             ///< slope 4: the tap is stage 4, else stage 2
    };

    static constexpr float kResonanceOffset = 0.707f;      ///< added to the resonance setting
    static constexpr float kFlatResonanceOffset = 0.0001f; ///< instead, for types 4, 7 and 10

    static int32_t ClampVoice(int32_t voice) { return std::min(std::max(voice, 0), kVoiceCount - 1); }
    static int32_t SingleIndex(int32_t type);

    void SetCutoff(int32_t v, const FilterCommand& record)
    {
        const int32_t type = record.typeOrSlope;
        mType[v] = type;
        mCutoffTarget[v] = record.cutoff;
        const bool flat = type == 4 || type == 7 || type == 10;
        mResonanceBase[v] = record.resonance + (flat ? kFlatResonanceOffset : kResonanceOffset);
    }
    void SetState(int32_t v, int32_t state)
    {
        if (state == kVoiceFree && mState[v] == kVoiceSounding && mOutputs.IsAllocated())
            mOutputs.Zero(v);
        mState[v] = state;
        mSounding = (mSounding & ~(1u << v)) | (state == kVoiceSounding ? 1u << v : 0u);
        mFree = (mFree & ~(1u << v)) | (state == kVoiceFree ? 1u << v : 0u);
    }
    /** Command's codes other than 3 and 4. */
    void SettingsCommand(const FilterCommand& record, int32_t code);

    void ComputeSampleRateValues();
    bool BuildOwnExponential();
    float ReadExponential(float x) const;
    float CutoffModulation(int32_t v) const;
    float ResonanceModulation(int32_t v) const;
    VoiceRun PrepareVoice(int32_t v, const float* input);
    void FillNoiseBlock();

    /** The voices of one or more filters gathered to run their ladders together, one lane per
        voice. A lane whose audio input is the output of an earlier lane (the low filter behind
        the high filter of a line) runs `lag` samples behind it and takes each input sample as
        soon as that lane has made it. A filter joins only when its voices read no output of the
        run through their modulation inputs (those are read before the run renders); otherwise
        the run renders first. */
    class JointRun
    {
    public:
        static constexpr int32_t kLanes = 32;      ///< eight groups of four
        static constexpr int32_t kMaxLag = 3;
        static constexpr int32_t kMaxFilters = 4;

        /** True when the filter's sounding voices (bit v: voice v) can join. */
        bool Accepts(const VoiceFilter& f, uint32_t voices) const;
        /** A prepared voice of `f` becomes a lane; `audio` is its audio input port. */
        void Add(VoiceFilter& f, const VoiceRun& run, const SignalPort* audio);
        /** Renders every lane into its filter's output and memory; the run is empty afterwards. */
        void Run();

    private:
        struct Lane
        {
            VoiceFilter* filter;
            VoiceRun run;
            int32_t lag;       ///< samples behind the lanes that read their input from ports
            int32_t source;    ///< lane whose output is the input, -1: the input port's block
        };

        /** The lane whose output port this is, -1 for any other port (or none). */
        int32_t LaneOf(const SignalPort* port) const;

        Lane mLanes[kLanes];
        int32_t mCount = 0;
        int32_t mMaxLag = 0;
        VoiceFilter* mFilters[kMaxFilters] = {};     ///< the filters that have lanes, in order
        const SignalPort* mFirstPort[kMaxFilters] = {}; ///< their output ports, kVoiceCount each
        int32_t mLaneOf[kMaxFilters][kVoiceCount];   ///< per filter and voice, its lane or -1
        int32_t mFilterCount = 0;
    };

    // Rate and sizes.
    float mSampleRate = 0.0f;              ///< Hz
    float mSamplePeriod = 0.0f;            ///< seconds
    int32_t mBlockLength = 0;              ///< samples per block (44)
    int32_t mHistoryLength = 0;            ///< samples kept in front of each output block
    int32_t mVoiceLimit = 0;               ///< code 7, stored only
    float mOffsetGlide = 0.0f;             ///< 50 ms one-pole per block for the offset

    // Filter memory per voice.
    float mMemory[kVoiceCount][kMemorySize] = {}; ///< the ladder's state, by MemoryField
    float mCoefficient[kVoiceCount] = {};        ///< one-pole coefficient g reached at block end
    float mCoefficientCutoff[kVoiceCount] = {};  ///< Hz the coefficient was taken for, 0: none

    // Settings per voice.
    float mResonanceBase[kVoiceCount] = {};      ///< Q before modulation
    int32_t mType[kVoiceCount] = {};             ///< 6 low-pass, else high-pass
    int32_t mSlope[kVoiceCount] = {};            ///< 2 or 4 poles
    float mCutoffTarget[kVoiceCount] = {};       ///< Hz
    float mGlidedCutoff[kVoiceCount] = {};       ///< Hz
    float mDepthAmount[kVoiceCount] = {};        ///< per unit of the depth input
    float mSecondAmount[kVoiceCount] = {};       ///< per unit of the second amount input
    int32_t mState[kVoiceCount] = {};            ///< 16 sounding, 18 free
    uint32_t mSounding = 0;                      ///< bit v: voice v's state is 16
    uint32_t mFree = 0;                          ///< bit v: voice v's state is 18
    uint32_t mPreviousFree = 0;                  ///< mFree as it was in the last block

    // Inputs per voice.
    SignalPort* mSingle[kVoiceCount][6] = {};    ///< inputs 16, 17, 18, 19, 22, 23 (audio)
    InputGroup mCutoffGroup[kVoiceCount];        ///< summed into the cutoff modulation
    InputGroup mResonanceGroup[kVoiceCount];     ///< summed into the resonance modulation
    PortBank mOutputs;                           ///< one block port per voice

    // Module-wide settings.
    float mLfoDepth = 0.0f;                ///< per unit of the LFO input (x 0.5)
    float mLfoDepthPerUnit = 0.0f;         ///< added per unit of the depth input
    float mOffsetTarget = 0.0f;            ///< cutoff modulation of every voice
    float mGlidedOffset = 0.0f;
    float mResonanceModBase = 0.0f;        ///< resonance modulation of every voice
    uint32_t mNoise = 0;                   ///< 23-bit multiplicative generator state
    int32_t mUsers = 0;
    int32_t mActive = 0;
    int32_t mDirty = 0;                    ///< buffers to clear when next inactive

    // Table of 256^x (the engine's or an own one).
    TableDescription mExponential;
    float mExponentialScale = 0.0f;        ///< entries per unit of x
    float mExponentialOffset = 0.0f;       ///< entry of x = 0
    std::vector<float> mOwnExponential;    ///< used when the record brings no table

    // Working buffers of the sample loop: per group of four voices, the block as columns of
    // four lanes.
    std::vector<float> mNoiseBlock;        ///< the block's noise terms
    std::vector<float> mLaneInput;         ///< input + noise
    std::vector<float> mLaneOutput;
};

} // namespace Processor
} // namespace Velmora
