#pragma once
// VoiceOscillator: the oscillator of one synthesis line for all 32 voices. Per voice it renders a
// mix of a sawtooth, a pulse of variable width, a triangle and filtered noise on its main output,
// a sine on a second output, and its period resets as events on a third output that the other
// line's oscillator can hard-sync to.
//
// Design: a voice's phase is an integer count of oversampled steps (O per output sample, O from
// the band-limited step set of the rate, BandLimitedStep) and its period a whole number of such
// steps, so every edge, including a sync reset taken from the master's counter, falls exactly on
// a point of the step table and needs no interpolation. The naive waveforms accumulate in
// per-voice rings; at each edge the step residual is added around it, the part before the edge
// into samples rendered but not yet output, so the output lags the rendering by two blocks. The
// triangle is the normalised running sum of a band-limited zero-mean pulse, read far enough
// behind the rendering that every edge touching it is complete, with a gentle DC blocker.
//
// Units: frequencies in Hz, pitch modulation in semitones, widths as the high part of the period
// 0..1, levels 0..1. The waveforms run between about -0.5 and +0.5 (the steps overshoot by 9 %):
// the saw rises through the period, the pulse sits at -0.5 for the width's share of the period
// and at +0.5 for the rest, the triangle rises for the width's share and falls for the rest.
//
// Known limits: the period is quantised to 1/O sample (under 0.4 cent at 10 kHz and 44.1 kHz);
// the sine is not reset by hard sync; hard sync and the triangle exclude each other; each voice's
// frequency wanders randomly by up to 0.3 Hz from block to block.

#include <cstdint>
#include <vector>

#include "processor/engine/core/EngineCodes.h"
#include "processor/engine/effects/BiquadFilter.h"
#include "processor/engine/core/InputGroup.h"
#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/core/PortBank.h"

namespace Velmora {
namespace Processor {

class BandLimitedStep;

/** The oscillator command record, filled by the engine before each call. */
struct OscillatorCommand
{
    int32_t voiceCount = 32;        ///< code 11
    int32_t voice = 0;              ///< voice 0..31
    float frequency = 0.0f;         ///< code 3: base frequency, Hz
    float width = 0.0f;             ///< code 3: width base 0..0.99
    int32_t state = kVoiceFree;     ///< code 3: 16 sounding, 18 free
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
    /** Codes of Command. */
    enum Code : int32_t
    {
        kStateCode = 3,         ///< voice state, base frequency, width base, sync mode
        kValue4Code = 4,        ///< stored only
        kSpreadCode = 6,        ///< detune spread values, stored only
        kWidthAmountCode = 7,   ///< the voice's width-input amount
        kLfoDepthCode = 8,      ///< LFO pitch depth and depth per unit
        kWaveformsCode = 10,    ///< saw, pulse and triangle switches
        kVoiceCountCode = 11,   ///< voice count
        kNoiseCode = 12,        ///< the voice's noise level
        kPitchRangeCode = 13,   ///< pitch range of the range input
    };

    static constexpr int32_t kVoiceCount = ModuleGeometry::kMaxVoices;
    static constexpr int32_t kBlockLength = ModuleGeometry::kBlockLength;
    static constexpr int32_t kHistoryLength = 9;   ///< at 44.1 kHz: step taps / 4 + 1
    static constexpr int32_t kNoEvent = -300000;   ///< empty entry of the sync event buffer

    // Output types for AcquireOutput / ReleaseOutput.
    static constexpr int32_t kOutputMain = 6;
    static constexpr int32_t kOutputSync = 7;
    static constexpr int32_t kOutputSine = 8;

    // Input types for Connect / Disconnect.
    static constexpr int32_t kInputSync = 7;       ///< a sync port (port kind 1) of the other line
    static constexpr int32_t kInputPitchLfo = 9;   ///< x 12 x (LFO depth + depth input x per unit) semitones
    static constexpr int32_t kInputRange = 10;     ///< x pitch range semitones (range 0: ratio 1 + input)
    static constexpr int32_t kInputPitch = 11;     ///< group, x 24 semitones
    static constexpr int32_t kInputDepth = 12;     ///< scales the LFO pitch depth
    static constexpr int32_t kInputWidth = 13;     ///< x the voice's width amount x 0.48
    static constexpr int32_t kInputWidthGroup = 14; ///< group, x 0.48
    static constexpr int32_t kInputNoise = 15;     ///< group: noise level x 10^(1.2 x sum)

    VoiceOscillator() = default;
    VoiceOscillator(const VoiceOscillator&) = delete;
    VoiceOscillator& operator=(const VoiceOscillator&) = delete;

    /** Rate in Hz; instance 1 = line I, 2 = line II. Takes the engine's sine and semitone tables
        from the record (builds its own without them). 0 = done, 1 = allocation failed (nothing
        stays allocated). */
    int32_t SetUp(const OscillatorCommand& record, int32_t sampleRate, int32_t instance);
    /** Hz: the step set, glides and noise filter for the rate; sounding voices start again. */
    void SetSampleRate(float sampleRate);
    void ReleaseBuffers();
    /** One block of 44 samples for every sounding voice whose outputs are in use. */
    void ProcessBlock();

    /** Code 3: voice state, and for a sounding voice its base frequency (Hz), width base
        (0..0.99) and sync mode (0 off, 1 hard sync, 2 only past three quarters of the period);
        4, 6: stored only; 7: the voice's width-input amount; 8: LFO pitch depth and depth per
        unit of the depth input; 10: saw, pulse and triangle switches (levels glide over 50 ms;
        switching the triangle on starts the voice again); 11: voice count; 12: the voice's noise
        level (0 = off); 13: pitch range of the range input, semitones (-1 = ignored). Others do
        nothing. Returns 0. */
    int32_t Command(const OscillatorCommand& record, int32_t code);

    /** Single inputs 7 (sync, only from a sync port), 9, 10, 12, 13; groups 11, 14, 15.
        0 = done, 1 = group full or unknown type. */
    int32_t Connect(int32_t type, SignalPort* port, int32_t voice, int32_t routeId);
    void Disconnect(int32_t type, int32_t voice, int32_t routeId);

    /** The voice's main (6), sync (7) or sine (8) output; counts a user and wakes the module.
        The sine fades in over 50 ms after its acquisition. */
    SignalPort* AcquireOutput(int32_t type, int32_t voice);
    /** Drops a user; an unused output is cleared, and without users the module sleeps. */
    void ReleaseOutput(int32_t type, int32_t voice);
    /** The voice's output port for inspection, null for an unknown type or before set-up. */
    const SignalPort* GetOutputPort(int32_t type, int32_t voice) const;

    int32_t GetBlockLength() const { return mBlockLength; }
    int32_t GetHistoryLength() const { return mHistoryLength; }
    /** The shape set-up fixed, which the engine hands to every other module. */
    ModuleGeometry GetGeometry() const { return {mVoiceLimit, mBlockLength, mHistoryLength}; }
    const float* GetSineTable() const { return mSineTable; }
    int32_t GetSineTableSize() const { return mSineTableSize; }

    int32_t GetVoiceState(int32_t voice) const { return mVoices[ClampVoice(voice)].state; }
    /** The base frequency the engine sent last, Hz. */
    float GetFrequency(int32_t voice) const { return mVoices[ClampVoice(voice)].baseFrequency; }
    float GetNoiseLevel(int32_t voice) const { return mVoices[ClampVoice(voice)].noiseLevel; }
    float GetPitchRange() const { return mPitchRange; }

private:
    static constexpr int32_t kRingSize = 4 * kBlockLength;  ///< blocks stay contiguous in it
    static constexpr int32_t kGroup = 4;                    ///< samples a short run renders at once
    static constexpr int32_t kRingStride = kRingSize + kGroup; ///< a ring and the padding a group may pass into
    static constexpr int32_t kLookAhead = 2 * kBlockLength; ///< rendering leads the output by this
    static constexpr int32_t kFloatRings = 6;
    static constexpr int32_t kPendingBlocks = 3; ///< blocks a ring slot may hold data after rendering

    /** Rings cleared as the output passes them: saw, pulse, triangle pulse, sine, counters. */
    enum Ring { kRingSaw = 0, kRingPulse, kRingTrianglePulse, kRingSine, kRingCounter, kPendingRings };

    enum Wave { kSaw = 0, kPulse = 1, kTriangle = 2 };

    /** What one voice renders in this block. */
    struct Parts
    {
        bool saw = false, pulse = false, triangle = false;
        bool edges = false;     ///< the phase runs (any of the three)
        bool sine = false;      ///< the sine output is in use
        bool counters = false;  ///< the sync output is in use
    };

    /** What the modulation inputs make of a voice's blocks rendered in one call: the frequency
        factors (the base frequency, with its jitter, is applied per rendered block), the width
        modulation and the noise gain. */
    struct Modulation
    {
        // No initialisers: a block keeps one per voice, and fills only those of the voices it renders.
        float ratio;      ///< of the range input at range 0, else 1
        float shift;      ///< the pitch shift's ratio, used when `shifted`
        bool shifted;     ///< the pitch moves by a number of semitones other than 0
        float width;      ///< width modulation, x 0.48 on the width
        float noiseGain;  ///< 10^(1.2 x the noise group)
    };

    /** A rendered block's frequency and the period it makes. */
    struct Pitch
    {
        float frequency;         ///< Hz, limited to 0.001..20000
        int64_t periodSteps;     ///< oversampled steps per period, at least 1
        double inversePeriod;    ///< 1 / periodSteps
    };

    /** A period reset of the sync source inside the block being rendered. */
    struct SyncEvent
    {
        int32_t sample;  ///< 0..43
        int32_t offset;  ///< oversampled steps from the reset to that sample, 0..O-1
    };

    struct Voice
    {
        // Settings.
        int32_t state = kVoiceFree;   ///< a VoiceState
        float baseFrequency = 0.0f;   ///< Hz, from the engine every block
        float widthBase = 0.1f;       ///< pulse width before modulation, 0..0.99
        int32_t syncMode = 0;         ///< 0 off, 1 hard sync, 2 only past 3/4 of the period
        float widthAmount = 0.0f;     ///< scale of the width input
        float level[3] = {};          ///< saw, pulse, triangle level, gliding to the target
        float target[3] = {};         ///< switch targets, 0 or 1
        int32_t noiseOn = 0;
        float noiseLevel = 0.0f;      ///< linear
        float noiseGain = 1.0f;       ///< 10^(1.2 x noise modulation) of the last block
        float sineFade = 0.0f;        ///< 0..1, rises after the sine output is acquired

        // Pitch and phase.
        float frequency = 10.0f;      ///< Hz in use (after modulation and limits)
        float width = 0.1f;           ///< gliding width, limited
        float widthInUse = 0.0f;      ///< width of the current period
        int64_t periodSteps = 0;      ///< P: oversampled steps per period
        double inversePeriod = 0.0;   ///< 1 / P
        int64_t counter = 0;          ///< G: oversampled steps since the period start
        int64_t pulseSteps = 0;       ///< D = P x width in use: steps of the high part
        bool pulseHigh = false;
        float naivePulse = -0.5f;     ///< +-0.5
        float naiveTriangle = -0.5f;  ///< the zero-mean pulse: (1 - w) / 2 high, -w / 2 low
        float sawEdgeGain = 1.0f;     ///< the slight edge imperfection, per frequency
        float pulseEdgeGain = 1.0f;
        float triangleScale = 0.0f;   ///< 2 O / (w (1 - w) P): peak-to-peak 1 per period
        double triangleValue = 0.0;   ///< running sum, centred on 0
        float triangleDc = 0.0f;      ///< DC-blocker state
        uint32_t sinePhase = 0;       ///< one cycle = 2^32: table position x 2^19
        uint32_t sineIncrement = 0;   ///< phase per sample
        double noiseState = 0.1;      ///< logistic map, 0..1

        // Rendering.
        int32_t writePosition = 0;    ///< next ring slot to render (a block boundary)
        int32_t rendered = 0;         ///< samples rendered since the note started (capped)
        int32_t start = 1;            ///< 1: start the note at the next rendered block
        int32_t quietBlocks = 0;      ///< blocks of near-silent noise still due after the last wave
        int32_t pending[kPendingRings] = {}; ///< blocks each ring's slots still need clearing

        // Inputs.
        SignalPort* syncInput = nullptr;
        SignalPort* pitchLfo = nullptr;
        SignalPort* range = nullptr;
        SignalPort* depth = nullptr;
        SignalPort* widthInput = nullptr;
        InputGroup pitchGroup;
        InputGroup widthGroup;
        InputGroup noiseGroup;

        int32_t users[3] = {};        ///< main, sync, sine

        // Rings of kRingSize slots (and a padding of kGroup), indexed like the output position.
        float* sawRing = nullptr;          ///< naive saw + residuals
        float* pulseRing = nullptr;        ///< naive pulse + residuals
        float* trianglePulseRing = nullptr; ///< zero-mean pulse + residuals
        float* triangleScaleRing = nullptr; ///< triangle scale in effect at each slot
        float* triangleRing = nullptr;     ///< finished triangle
        float* sineRing = nullptr;
        int32_t* counterRing = nullptr;    ///< G per slot, for the sync output (kNoEvent = none)
    };

    static int32_t ClampVoice(int32_t voice);
    static int32_t OutputIndex(int32_t type);
    static float FirstSample(const SignalPort* port);
    static float GroupSum(const InputGroup& group);
    SignalPort** SingleInput(Voice& voice, int32_t type);
    InputGroup* GroupInput(Voice& voice, int32_t type);

    void ResetVoice(int32_t voice);
    void ClearRings(Voice& voice);
    static float* PendingRing(Voice& voice, int32_t ring);
    Parts PartsOf(const Voice& voice) const;

    // Rendering one block of 44 samples at the voice's write position.
    void RenderBlock(Voice& voice, const Parts& parts, const Modulation& modulation, const Pitch& pitch);
    Modulation ReadModulation(const Voice& voice) const;
    Pitch NextPitch(const Voice& voice, const Modulation& modulation);
    bool GlideWidth(Voice& voice, float modulation, bool triangle, float* widths) const;
    void StartNote(Voice& voice, const Pitch& pitch);
    void ApplyFrequency(Voice& voice, const Pitch& pitch, bool keepPhase);
    void StartPeriod(Voice& voice, float width);
    void UpdateTriangleScale(Voice& voice);
    static int64_t NextEdge(const Voice& voice);
    int32_t CollectSyncEvents(Voice& voice, SyncEvent* events);
    void AddNaive(Voice& voice, const Parts& parts, int32_t position, int32_t count);
    void AddNaiveBlock(Voice& voice, const Parts& parts, int32_t position);
    void AddShortRun(Voice& voice, const Parts& parts, int32_t position, int32_t count);
    void AddCounters(const Voice& voice, int32_t position, int32_t count) const;
    void ProcessEdges(Voice& voice, const Parts& parts, int32_t position, int32_t back, float width,
                      int64_t earliest);
    void HardSync(Voice& voice, const Parts& parts, int32_t position, int32_t back, float width,
                  int32_t offset);
    void AddStep(float* ring, int32_t position, const float* residual, float step,
                 int32_t back) const;
    void RenderTriangle(Voice& voice, int32_t position);
    void RenderSine(Voice& voice, int32_t position);
    float NextPhaseRandom();

    // Output.
    void AssembleOutputs(Voice& voice, int32_t v, const Parts& parts);
    static bool Settled(const Voice& voice, int32_t wave);
    bool MixWave(float* out, float* ring, Voice& voice, int32_t wave, bool& written) const;

    // Rate and set-up.
    int32_t mInstance = 0;             ///< 1 line I, 2 line II
    int32_t mVoiceLimit = 0;           ///< code 11 (stored)
    int32_t mBlockLength = 0;          ///< samples per block
    int32_t mHistoryLength = 0;        ///< samples in front of each output block
    float mSampleRate = 0.0f;          ///< Hz
    const BandLimitedStep* mStep = nullptr; ///< step set of the rate
    int32_t mOversampling = 0;         ///< O, oversampled steps per sample (a power of two)
    int32_t mOversamplingBits = 0;     ///< log2 O
    double mStepsPerSecond = 0.0;      ///< O x sample rate
    int32_t mReach = 0;                ///< samples an edge reaches back
    double mSineStepsPerHz = 0.0;      ///< sine phase per sample per Hz (2^32 per cycle)
    int32_t mTriangleDelay = 0;        ///< samples the triangle runs behind the rendering
    float mLevelGlide = 0.0f;          ///< per-sample one-pole coefficient, 50 ms
    float mWidthGlide = 0.0f;          ///< per-sample one-pole coefficient, 0.4 ms
    float mTrianglePole = 0.0f;        ///< DC blocker, 10^(-64 / rate): about 23 Hz

    // Tables.
    const float* mSineTable = nullptr; ///< 8192 + 1 samples of one cycle
    int32_t mSineTableSize = 0;
    const float* mSemitoneTable = nullptr; ///< 2^((j - 120) / 12), j = 0..240
    int32_t mSemitoneTableSize = 0;
    std::vector<float> mOwnSine;       ///< built only without the engine's tables
    std::vector<float> mOwnSemitone;
    std::vector<float> mSineWindows;   ///< the sine with one sample before and two after the cycle

    // Shared state.
    int32_t mReadPosition = 0;         ///< ring slot of the next output block
    double mPhaseRandom = 0.0;         ///< logistic map of the start phases, 0..1
    double mEdgeImperfection = 0.0;    ///< 0.01 x instance
    static constexpr int32_t kEdgeBands = 6;
    float mSawEdgeGains[kEdgeBands + 1] = {}; ///< the steps' shortfall per frequency band, last: none
    float mPulseEdgeGains[kEdgeBands + 1] = {};
    uint32_t mJitter = 0;              ///< frequency jitter generator
    float mValue4 = 0.0f, mValue6A = 0.0f, mValue6B = 0.0f;
    float mLfoPitchDepth = 0.0f;       ///< semitones / 12 per unit of the LFO
    float mDepthPerUnit = 0.0f;        ///< added to it per unit of the depth input
    float mPitchRange = 0.0f;          ///< semitones; -1 = range input ignored
    BiquadFilter mNoiseFilter;         ///< 9 kHz low-pass of the noise, shared by the voices

    Voice mVoices[kVoiceCount];
    PortBank mOutputs[3];              ///< main, sync, sine ports per voice
    std::vector<int32_t> mSyncEvents;  ///< sync event buffers, history + block per voice
    std::vector<float> mRingSamples;   ///< every voice's float rings
    std::vector<int32_t> mCounterRings; ///< every voice's counter ring
    int32_t mUsers = 0;                ///< acquired outputs of the module
    int32_t mActive = 0;
    int32_t mDirty = 0;
    // Per-voice flags as bit masks (bit v for voice v), so that a block finds the voices with
    // work without visiting the others: sounding with an output in use, or owing a reset.
    uint32_t mSoundingVoices = 0;      ///< state 16
    uint32_t mUsedVoices = 0;          ///< some output of the voice acquired
    uint32_t mResetDue = 0;            ///< rendered since its last reset: reset once when it stops
};

} // namespace Processor
} // namespace Velmora
