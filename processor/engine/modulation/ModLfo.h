#pragma once
// ModLfo: a voice LFO, 32 independent voices each with its own rate, shape and tempo sync,
// computed once per block. The output per voice is a control port (route sources 29 and 30).
// Per voice a rate group bends the rate exponentially (R = rate x 64^sum), an amplitude group
// scales the output (1 while nothing is connected) and a gate port can restart the cycle on each
// key press. A voice may be linked to another voice and then copies that voice's output. A voice
// starts at a random point of its cycle when a route first uses it, and computes nothing while
// no route uses it.

#include <cstdint>

#include "processor/engine/core/InputGroup.h"
#include "processor/engine/modulation/LfoShapeGenerator.h"
#include "processor/engine/modulation/LfoSineTable.h"
#include "processor/engine/modulation/LogisticRandom.h"
#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/core/PortBank.h"

namespace Velmora {
namespace Processor {

/** The LFO command record, filled by the engine before each call. */
struct LfoCommand
{
    int32_t shape = 64;          ///< code 1: 64 sine .. 70 sample-and-hold
    float rate = 0.1f;           ///< code 1: Hz
    ModuleGeometry geometry;     ///< set-up
    int32_t tableSize = 0;       ///< set-up: the engine's sine table (size + 1 samples)
    const float* sineTable = nullptr;
    int32_t voice = 0;           ///< code 1: voice 0..31
    int32_t sync = 0;            ///< code 1: tempo-synchronised when nonzero
    float tempo = 120.0f;        ///< code 1: beats per minute
    int32_t division = 1;        ///< code 1: cycles per beat, or (negative) beats per cycle
};

class ModLfo
{
public:
    /** Codes of Command. */
    enum Code : int32_t
    {
        kSettingsCode = 1,   ///< rate, shape, tempo, division, sync of a voice
    };

    static constexpr int32_t kVoiceCount = ModuleGeometry::kMaxVoices;
    static constexpr int32_t kSetUpCode = 5;
    static constexpr int32_t kRateGroup = 80;
    static constexpr int32_t kAmplitudeGroup = 81;
    static constexpr int32_t kSyncInput = 83;
    static constexpr float kMinRate = 1e-5f;   ///< Hz, floor of a recomputed rate

    /** Code 5 takes block length, history length and voice count (at most 32) from the record
        (else 44, 12 and 32). A record without a sine table makes the LFO build its own. Every
        voice starts as a sine at 0.1 Hz, free running, unlinked; `sampleRate` in Hz.
        0 = done, 1 = allocation failed (nothing stays allocated). */
    int32_t SetUp(const LfoCommand& record, int32_t code, int32_t sampleRate);

    /** Hz; the block duration follows it. */
    void SetSampleRate(float sampleRate);

    /** Frees the voice buffers and an owned table (engine reset). */
    void ReleaseBuffers();

    /** One block: one random step for the instance, then one value per used voice. */
    void ProcessBlock();

    /** Code 1 stores, for the record's voice (clamped into 0..31), rate (Hz), shape (64..70),
        tempo (beats per minute), division and sync; applied at the next block. Returns 0. */
    int32_t Command(const LfoCommand& record, int32_t code);

    /** The voice copies the output of `linkedVoice` (0..31, after its own step: a lower voice
        gives this block's value, a higher one the previous block's); a negative voice, or
        UnlinkVoice, ends the link. */
    void LinkVoice(int32_t voice, int32_t linkedVoice);
    void UnlinkVoice(int32_t voice);

    /** Codes 80 (rate group), 81 (amplitude group): the first of six free slots, 0 = done,
        1 = group full; code 83 (sync input, a gate port): one port, 0. Other codes: 1. */
    int32_t ConnectInput(int32_t code, SignalPort* port, int32_t voice, int32_t routeId);

    /** Codes 80 and 81 free every slot holding the route id; code 83 clears the sync input
        and moves the voice to a random point of its cycle. */
    void DisconnectInput(int32_t code, int32_t voice, int32_t routeId);

    /** The voice's control port; counts a user. A voice not in use yet starts at a random
        point of its cycle. ReleaseOutput drops a user; without users the voice sleeps and
        clears once. */
    SignalPort* AcquireOutput(int32_t sourceId, int32_t voice);
    void ReleaseOutput(int32_t voice);

    /** Moves the voice to x (0..1) of its cycle. */
    void SetPhase(int32_t voice, double x);

    int32_t GetLinkedVoice(int32_t voice) const { return mLinkedVoice[ClampVoice(voice)]; }
    int32_t GetShape(int32_t voice) const { return mShape[ClampVoice(voice)].GetShape(); }

private:
    static int32_t ClampVoice(int32_t voice);
    float EffectiveRate(int32_t voice, float rateSum) const;

    float mSampleRate = 0.0f;                  ///< Hz
    float mSamplePeriod = 0.0f;                ///< seconds
    float mBlockSeconds = 0.0f;                ///< one block in seconds
    int32_t mVoiceLimit = 0;                   ///< voices computed, at most 32
    int32_t mBlockLength = 0;                  ///< samples per block
    int32_t mHistoryLength = 0;                ///< samples kept in front of the block
    LfoSineTable mTable;                       ///< the engine's table, or owned
    LogisticRandom mRandom;                    ///< one source for all voices
    float mRate[kVoiceCount] = {};             ///< set rate, Hz
    int32_t mSync[kVoiceCount] = {};           ///< 1 = rate from tempo and division
    int32_t mDivision[kVoiceCount] = {};       ///< cycles per beat, or -beats per cycle
    float mTempo[kVoiceCount] = {};            ///< beats per minute
    LfoShapeGenerator mShape[kVoiceCount];     ///< each voice's cycle
    uint32_t mClearPending = 0;                ///< bit v: zero voice v's buffer once when asleep
    uint32_t mActive = 0;                      ///< bit v: some route uses voice v
    int32_t mUsers[kVoiceCount] = {};          ///< routes using the voice
    int32_t mDirty[kVoiceCount] = {};          ///< 1 = recompute the shape constants
    int32_t mLastSyncGate[kVoiceCount] = {};   ///< sync gate of the previous block
    int32_t mLinkedVoice[kVoiceCount] = {};    ///< voice copied, -1 = none
    InputGroup mRateGroup[kVoiceCount];        ///< exponent (base 64) of the rate
    InputGroup mAmplitudeGroup[kVoiceCount];   ///< output scale
    SignalPort* mSyncInput[kVoiceCount] = {};  ///< gate port, not owned
    PortBank mOutputs;                         ///< one control port per voice
};

} // namespace Processor
} // namespace Velmora
