#pragma once
// EnvelopeGenerator: a bank of 32 per-voice envelopes driven by the voices' gate ports. Each voice
// renders one control signal per block (the whole block is written; consumers read data[0] and
// data[-1]) and reports its segment state, by which the engine frees a voice once both amplitude
// envelopes (instances 1 and 3) report 'H' or 'I'.
//
// Design: a chain of one-pole (exponential) segments, x += (target - x) x c per sample, run in
// double precision and stored as float32. The attack aims 5 % above the peak and snaps onto it
// 0.001 below; decay and release aim 0.2 x peak below their goal and snap onto it 0.001 above,
// so every segment ends in finite time. Coefficients are computed on settings and rate changes,
// and once per block for a modulated input group; the sample loop is one multiply-add and one
// comparison.
//
// States are letter codes: 'A' triggered, 'B' attack, 'C' decay, 'D' sustain, 'E' quick release,
// 'F' release, 'G' never entered, 'H' finished (holding the rest level), 'I' idle.
//
// Known limit, kept on purpose (stored sounds are heard with it): in the block in which the attack
// reaches the peak, the rest of the block keeps the attack's snap test, so the output holds the
// peak (slow decays) or runs along the decay curve past the sustain level (very fast decays) until
// the next block.

#include <cstdint>

#include "processor/engine/core/InputGroup.h"
#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/core/PortBank.h"

namespace Velmora {
namespace Processor {

/** The envelope command record, filled by the engine before each call. */
struct EnvelopeCommand
{
    ModuleGeometry geometry;     ///< set-up; its voice count also code 52
    int32_t mode = 1;            ///< set-up: 1 filter envelope, 2 amplitude envelope
    float attackMs = 1.0f;       ///< code 54, ms
    float decayMs = 1.0f;        ///< code 54, ms
    float releaseMs = 1.0f;      ///< codes 54 and 55, ms
    float restLevel = 0.0f;      ///< code 54: level before the attack and after the release
    float peakLevel = 1.0f;      ///< code 54: level the attack ends on
    float sustainLevel = 1.0f;   ///< code 54: level held while the key is down
    int32_t voice = 0;           ///< codes 50, 53, 54: voice 0..31 (clamped, negative -> 0)
};

class EnvelopeGenerator
{
public:
    static constexpr int32_t kVoiceCount = ModuleGeometry::kMaxVoices;
    static constexpr int32_t kGroupCount = 5;   ///< rest, peak, attack, decay, release time
    static constexpr int32_t kSetUpCode = 52;
    /** Codes of Command. */
    enum Code : int32_t
    {
        kTrigger = 50,
        kVoiceCountCode = 52,
        kIdle = 53,
        kVoiceSettings = 54,
        kExtraRelease = 55,
    };

    static constexpr int32_t kModeFilter = 1;     ///< attack below 1 ms is an instant step
    static constexpr int32_t kModeAmplitude = 2;  ///< attack below 1 ms takes about 1 ms

    // Inputs of ConnectGate / ConnectInput: the gate, and the five groups in group order.
    static constexpr int32_t kGateInput = 1;
    static constexpr int32_t kRestInput = 2;
    static constexpr int32_t kPeakInput = 3;
    static constexpr int32_t kAttackInput = 4;
    static constexpr int32_t kDecayInput = 5;
    static constexpr int32_t kReleaseInput = 6;

    static constexpr int32_t kGroupRest = 0;
    static constexpr int32_t kGroupPeak = 1;
    static constexpr int32_t kGroupAttack = 2;
    static constexpr int32_t kGroupDecay = 3;
    static constexpr int32_t kGroupRelease = 4;

    static constexpr int32_t kStateTriggered = 'A';
    static constexpr int32_t kStateAttack = 'B';
    static constexpr int32_t kStateDecay = 'C';
    static constexpr int32_t kStateSustain = 'D';
    static constexpr int32_t kStateQuickRelease = 'E';
    static constexpr int32_t kStateRelease = 'F';
    static constexpr int32_t kStateUnused = 'G';
    static constexpr int32_t kStateFinished = 'H';
    static constexpr int32_t kStateIdle = 'I';

    // ----------------------------------------------------------------------------------------
    // Set-up and rate

    /** Code 52 takes voice count, block, mode and history from the record (any other code:
        block 44, voice count 1, history 12; the mode still from the record); rate in Hz.
        Every voice idle at level 0. 0 = done, 1 = a buffer could not be allocated (nothing
        stays allocated). */
    int32_t SetUp(const EnvelopeCommand& record, int32_t code, int32_t sampleRate);
    /** Hz. Recomputes the base coefficients from the stored times (release with a 4 ms
        floor), the extended-release and the quick-release coefficients. */
    void SetSampleRate(float sampleRate);
    /** Frees the 32 voice buffers (engine reset). */
    void ReleaseBuffers();

    // ----------------------------------------------------------------------------------------
    // Rendering

    /** One block for all 32 voices: gate, modulation, segment. An inactive module only
        zeroes its buffers once after its last user went, and puts every voice in 'I'. */
    void ProcessBlock();

    /** Codes 50 trigger, 52 voice count, 53 idle, 54 voice settings, 55 extra release time;
        others do nothing. Returns 0. */
    int32_t Command(const EnvelopeCommand& record, int32_t code);

    // ----------------------------------------------------------------------------------------
    // Routing

    /** Kind 1 connects the voice's gate: the GateRecord behind the port's mAux when it is a
        gate port (port kind 2), else none. The port's kind and record are read here, once:
        they are fixed when the port's owner sets it up; the record itself is read every
        block. Other kinds are ignored. Returns 0. */
    int32_t ConnectGate(int32_t kind, SignalPort* port, int32_t voice);
    void DisconnectGate(int32_t kind, int32_t voice);
    /** The gate records' owner counts every write that changes a gate word or sets a retrigger
        word in `writes`: while it stands where it stood at a look over the records that found no
        change, a block does not look again (none would be found). Null: every block looks. */
    void WatchGateWrites(const uint32_t* writes)
    {
        mGateWrites = writes;
        mGatesQuiet = false;
    }

    /** Types 2..6 select the rest, peak, attack, decay and release groups. 0 = done, 1 =
        group full or unknown type. */
    int32_t ConnectInput(int32_t type, SignalPort* port, int32_t voice, int32_t routeId);
    void DisconnectInput(int32_t type, int32_t voice, int32_t routeId);

    /** The voice's output port; counts a user and wakes the module. */
    SignalPort* AcquireOutput(int32_t voice);
    /** One user less; the module sleeps when none is left. */
    void ReleaseOutput();

    // ----------------------------------------------------------------------------------------
    // Voice allocator and engine

    /** A voice in release ('F') moves to quick release ('E', 10 ms); other states stay. */
    void RequestQuickRelease(int32_t voice);
    /** The voice's state letter; 'I' while the module is inactive. Inline: the engine asks
        for two banks' states of every voice in every block. */
    int32_t GetState(int32_t voice) const
    {
        return mActive == 0 ? kStateIdle : mState[ClampVoice(voice)];
    }
    /** 1: every release time gets the extra release time (hold pedal). */
    void SetExtendedRelease(int32_t flag);
    /** Stores the voice allocator's mark (1 started, 0 stopped); not used by the rendering. */
    void MarkVoice(int32_t value, int32_t voice);

    // ----------------------------------------------------------------------------------------
    // Observers (tests, diagnostics)

    int32_t GetExtendedRelease() const { return mExtendedRelease; }
    int32_t GetUserCount() const { return mUsers; }
    int32_t GetMode() const { return mMode; }
    int32_t GetVoiceLimit() const { return mVoiceLimit; }
    int32_t GetBlockLength() const { return mBlockLength; }
    int32_t GetHistoryLength() const { return mHistoryLength; }
    float GetSampleRate() const { return mSampleRate; }
    /** The envelope value at the end of the last block. */
    float GetLevel(int32_t voice) const { return mLevel[ClampVoice(voice)]; }
    float GetSustainLevel(int32_t voice) const { return mSustainLevel[ClampVoice(voice)]; }
    float GetBaseAttackCoefficient(int32_t voice) const { return mBaseAttack[ClampVoice(voice)]; }
    float GetBaseDecayCoefficient(int32_t voice) const { return mBaseDecay[ClampVoice(voice)]; }
    float GetBaseReleaseCoefficient(int32_t voice) const { return mBaseRelease[ClampVoice(voice)]; }
    float GetExtendedReleaseCoefficient(int32_t voice) const
    {
        return mBaseExtendedRelease[ClampVoice(voice)];
    }
    float GetQuickReleaseCoefficient() const { return mQuickRelease; }
    int32_t GetVoiceMark(int32_t voice) const { return mVoiceMark[ClampVoice(voice)]; }

private:
    static int32_t ClampVoice(int32_t voice)
    {
        return voice < 0 ? 0 : (voice > kVoiceCount - 1 ? kVoiceCount - 1 : voice);
    }
    /** 1 - exp(-1 / samples) for a time constant in samples; 1 (an instant step) when the
        time constant is not positive. */
    static float OnePole(float samples);

    void ComputeBaseCoefficients(int32_t v, float releaseFloorMs);
    float ExtendedReleaseCoefficient(float releaseMs) const;
    /** Effective rest and peak levels and the three coefficients of one voice for this block.
        They live for one block: each is set before the state's action of every block and read
        only by it, so a modulated group whose value the action does not read (`needed`, a mask
        of group bits) is not summed. */
    void UpdateModulation(int32_t v, uint32_t needed)
    {
        mEffectiveRest[v] = mRestLevel[v];
        mEffectivePeak[v] = mPeakLevel[v];
        mAttackCoef[v] = mBaseAttack[v];
        mDecayCoef[v] = mBaseDecay[v];
        mReleaseCoef[v] = mExtendedRelease != 0 ? mBaseExtendedRelease[v] : mBaseRelease[v];
        if ((mModulatedGroups[v] & needed) != 0)
            ApplyModulation(v, mModulatedGroups[v] & needed);
    }
    void ApplyModulation(int32_t v, uint32_t modulated);
    static uint32_t GroupsReadBy(int32_t state);

    // Segment steps: history moved, then the block from the stored level.
    void BeginSegment(float* data) const;
    void RunAttack(int32_t v, float* data);
    void RunFall(int32_t v, float* data, float goal, float coefficient, int32_t doneState);
    /** True when RunFall would rewrite the voice's buffer with the bits it already holds.
        `known`: the buffer is already known to hold the level everywhere (mHeld). */
    bool HoldsLevel(int32_t v, const float* data, float goal, float coefficient, bool known) const;
    /** Recomputes the voice's mask of input groups that have connections. */
    void NoteModulatedGroups(int32_t v);
    void FillBlock(float* data, float value, bool withHistory) const;

    float mSamplesPerMs = 0.0f;          ///< sample rate x 0.001
    float mSampleRate = 0.0f;            ///< Hz
    float mSamplePeriod = 0.0f;          ///< s
    int32_t mVoiceLimit = 0;             ///< set-up / code 52; not used to render
    int32_t mBlockLength = 0;            ///< samples per block (44)
    float mBlockReciprocal = 0.0f;       ///< 1 / block length
    float mBlocksPerMs = 0.0f;           ///< samples per ms / block length
    float mMsPerBlock = 0.0f;            ///< its reciprocal
    int32_t mHistoryLength = 0;          ///< samples kept in front of each block
    int32_t mBufferLength = 0;           ///< block + history

    int32_t mState[kVoiceCount] = {};    ///< state letter per voice
    int32_t mLastGate[kVoiceCount] = {}; ///< gate seen at the previous block
    float mLevel[kVoiceCount] = {};      ///< envelope value at the end of the last block
    float mAttackCoef[kVoiceCount] = {}; ///< effective per-sample coefficients, 0..1
    float mDecayCoef[kVoiceCount] = {};
    float mReleaseCoef[kVoiceCount] = {};
    float mSustainLevel[kVoiceCount] = {};
    float mEffectiveRest[kVoiceCount] = {};  ///< after modulation
    float mEffectivePeak[kVoiceCount] = {};
    float mRestLevel[kVoiceCount] = {};      ///< as set (code 54)
    float mPeakLevel[kVoiceCount] = {};
    float mAttackMs[kVoiceCount] = {};       ///< ms
    float mDecayMs[kVoiceCount] = {};
    float mReleaseMs[kVoiceCount] = {};
    float mBaseAttack[kVoiceCount] = {};     ///< from the times, without modulation
    float mBaseDecay[kVoiceCount] = {};
    float mBaseRelease[kVoiceCount] = {};
    float mBaseExtendedRelease[kVoiceCount] = {};

    float mQuickRelease = 0.0f;          ///< 10 ms one-pole coefficient
    float mExtraReleaseMs = 0.0f;        ///< ms added to release times while extended release is on
    float mSnapThreshold = 0.0f;         ///< 1e-3
    float mOvershoot = 0.0f;             ///< 1.05: the attack aims this factor above the peak
    float mUndershoot = 0.0f;            ///< 0.2: decay and release aim this x peak below the goal

    int32_t mVoiceMark[kVoiceCount] = {};
    int32_t mExtendedRelease = 0;
    int32_t mActive = 0;                 ///< 1 while an output has users
    int32_t mDirty = 0;                  ///< 1 = zero the buffers at the next inactive block
    int32_t mUsers = 0;                  ///< acquired outputs
    int32_t mMode = 0;                   ///< kModeFilter or kModeAmplitude

    PortBank mOutputs;                   ///< one control port and buffer per voice
    const GateRecord* mGateRecord[kVoiceCount] = {}; ///< per voice, behind its gate port, or null
    InputGroup mGroups[kGroupCount][kVoiceCount];
    uint32_t mModulatedGroups[kVoiceCount] = {}; ///< per voice, bit g: group g has a connection
    /** Per voice, 1 while the buffer (history included) is known to hold the stored level in
        every sample: set by a skipped block, cleared by every block that runs (and by every
        other write), since only this module writes its buffers. */
    uint8_t mHeld[kVoiceCount] = {};
    /** Bit v: voice v is settled, its next block would change nothing (idle with an
        unmodulated rest level after one idle block; 'D' or 'H' held with nothing modulating
        the groups it reads). ProcessBlock skips it after the gate pass; cleared by a gate
        change and by everything else that changes what the voice reads. */
    uint32_t mSettled = 0;
    const uint32_t* mGateWrites = nullptr; ///< the owner's count of gate writes (WatchGateWrites)
    uint32_t mGateWritesSeen = 0;          ///< that count when the records were last looked at
    bool mGatesQuiet = false;              ///< that look found no change
};

} // namespace Processor
} // namespace Velmora
