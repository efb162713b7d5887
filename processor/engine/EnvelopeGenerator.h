#pragma once
// EnvelopeGenerator: a bank of 32 per-voice envelopes driven by the voices' gate ports. Each
// voice renders a control signal (consumers read data[0]) and reports its segment state, by
// which the engine frees a voice once both amplitude envelopes have finished.
//
// States are letter codes: 'A' triggered, 'B' attack, 'C' decay, 'D' sustain, 'E' quick release,
// 'F' release, 'H' finished (holding the rest level), 'I' idle.
//
// The segment curves are not rendered yet: the output stays at zero and each segment ends at the
// next block, so the voice life cycle (gate on -> sounding, gate off -> finished) is complete.

#include <cstdint>

#include "processor/engine/InputGroup.h"
#include "processor/engine/PortBank.h"

namespace Velmora {
namespace Processor {

/** The envelope command record, filled by the engine before each call. */
struct EnvelopeCommand
{
    int32_t voiceCount = 32;     ///< set-up and code 52
    int32_t blockLength = 44;    ///< set-up: samples per block
    int32_t mode = 1;            ///< set-up: 1 filter envelope, 2 amplitude envelope
    int32_t historyLength = 12;  ///< set-up: samples kept in front of each block
    float attackMs = 1.0f;       ///< code 54, ms
    float decayMs = 1.0f;        ///< code 54, ms
    float releaseMs = 1.0f;      ///< codes 54 and 55, ms
    float restLevel = 0.0f;      ///< code 54, 0..1
    float peakLevel = 1.0f;      ///< code 54, 0..1
    float sustainLevel = 1.0f;   ///< code 54, 0..1
    int32_t voice = 0;           ///< codes 50, 53, 54: voice 0..31
};

class EnvelopeGenerator
{
public:
    static constexpr int32_t kVoiceCount = 32;
    static constexpr int32_t kGroupCount = 5;   ///< rest, peak, attack, decay, release time
    static constexpr int32_t kSetUpCode = 52;
    static constexpr int32_t kTrigger = 50;
    static constexpr int32_t kVoiceCountCode = 52;
    static constexpr int32_t kIdle = 53;
    static constexpr int32_t kVoiceSettings = 54;
    static constexpr int32_t kExtraRelease = 55;

    static constexpr int32_t kStateTriggered = 'A';
    static constexpr int32_t kStateAttack = 'B';
    static constexpr int32_t kStateDecay = 'C';
    static constexpr int32_t kStateSustain = 'D';
    static constexpr int32_t kStateQuickRelease = 'E';
    static constexpr int32_t kStateRelease = 'F';
    static constexpr int32_t kStateFinished = 'H';
    static constexpr int32_t kStateIdle = 'I';

    /** Code 52 takes voice count, block, mode and history from the record; rate in Hz.
        0 = done, 1 = a buffer could not be allocated (nothing stays allocated). */
    int32_t SetUp(const EnvelopeCommand& record, int32_t code, int32_t sampleRate);
    void SetSampleRate(float sampleRate);
    void ReleaseBuffers();
    void ProcessBlock();

    /** Codes 50, 52, 53, 54, 55; others do nothing. Returns 0. */
    int32_t Command(const EnvelopeCommand& record, int32_t code);

    /** Kind 1 stores (or clears) the voice's gate port; other kinds are ignored. */
    int32_t ConnectGate(int32_t kind, SignalPort* port, int32_t voice);
    void DisconnectGate(int32_t kind, int32_t voice);

    /** Types 2..6 select the rest, peak, attack, decay and release groups. 0 = done, 1 =
        group full or unknown type. */
    int32_t ConnectInput(int32_t type, SignalPort* port, int32_t voice, int32_t routeId);
    void DisconnectInput(int32_t type, int32_t voice, int32_t routeId);

    /** The voice's output port; counts a user and wakes the module. */
    SignalPort* AcquireOutput(int32_t voice);
    /** One user less; the module sleeps when none is left. */
    void ReleaseOutput();

    /** A voice in release ('F') moves to quick release ('E'). */
    void RequestQuickRelease(int32_t voice);
    /** The voice's state letter; 'I' while the module is inactive. */
    int32_t GetState(int32_t voice) const;
    void SetExtendedRelease(int32_t flag);
    /** Stores the voice allocator's mark (1 started, 0 stopped); not used by the rendering. */
    void MarkVoice(int32_t value, int32_t voice);

    int32_t GetExtendedRelease() const { return mExtendedRelease; }
    int32_t GetUserCount() const { return mUsers; }

private:
    static int32_t ClampVoice(int32_t voice);

    float mSampleRate = 0.0f;          ///< Hz
    float mSamplesPerMs = 0.0f;        ///< samples per millisecond
    int32_t mVoiceLimit = 0;           ///< voice count from set-up / code 52 (not used to render)
    int32_t mBlockLength = 0;          ///< samples per block
    int32_t mHistoryLength = 0;        ///< samples in front of each block
    int32_t mMode = 0;                 ///< 1 filter, 2 amplitude
    int32_t mState[kVoiceCount] = {};  ///< state letter per voice
    int32_t mLastGate[kVoiceCount] = {}; ///< gate seen at the previous block
    float mAttackMs[kVoiceCount] = {};
    float mDecayMs[kVoiceCount] = {};
    float mReleaseMs[kVoiceCount] = {};
    float mRestLevel[kVoiceCount] = {};
    float mPeakLevel[kVoiceCount] = {};
    float mSustainLevel[kVoiceCount] = {};
    float mExtraReleaseMs = 0.0f;      ///< added to release times while extended release is on
    int32_t mVoiceMark[kVoiceCount] = {};
    int32_t mExtendedRelease = 0;
    int32_t mActive = 0;               ///< 1 while an output has users
    int32_t mDirty = 0;                ///< 1 = zero the buffers at the next inactive block
    int32_t mUsers = 0;                ///< acquired outputs
    PortBank mOutputs;                 ///< one control port per voice
    SignalPort* mGate[kVoiceCount] = {}; ///< gate port per voice (port kind 2) or null
    InputGroup mGroups[kGroupCount][kVoiceCount];
};

} // namespace Processor
} // namespace Velmora
