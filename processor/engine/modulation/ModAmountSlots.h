#pragma once
// ModAmountSlots: the scaling stage of the modulation matrix. Each of 20 slots takes one source
// port per voice, multiplies it by the voice's amount and offers the product as a new source
// (slots 0..9 are route sources 32..41 with inputs at destinations 102..111). A product has the
// kind of its input: one value per block for a control input, a whole block of samples for a
// signal input. Only sounding voices are computed, and voice 0 always; a slot computes nothing
// while no route uses its output.

#include <cstdint>

#include "processor/engine/core/EngineCodes.h"
#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/core/PortBank.h"

namespace Velmora {
namespace Processor {

/** The amount slots command record, filled by the engine before each call. */
struct SlotsCommand
{
    ModuleGeometry geometry;     ///< set-up
    int32_t state = kVoiceFree;  ///< code 2: 16 sounding, 18 free
    int32_t voice = 0;           ///< voice 0..31
    int32_t slot = 0;            ///< code 1: slot 0..19
    float amount = 1.0f;         ///< code 1: amount target
};

class ModAmountSlots
{
public:
    /** Codes of Command. */
    enum Code : int32_t
    {
        kAmountCode = 1,   ///< amount target of (slot, voice)
        kStateCode = 2,    ///< voice state
    };

    static constexpr int32_t kVoiceCount = ModuleGeometry::kMaxVoices;
    static constexpr int32_t kSlotCount = 20;
    static constexpr int32_t kStateSlots = 16;   ///< slots that follow the voice states
    static constexpr int32_t kSetUpCode = 5;

    /** Code 5 takes block length, history length and voice count from the record (else 44,
        12 and 32). Zeroed control ports, no inputs, every voice free, every amount 1;
        `sampleRate` in Hz sets the amount glide. 0 = done, 1 = a buffer could not be
        allocated (nothing stays allocated). */
    int32_t SetUp(const SlotsCommand& record, int32_t code, int32_t sampleRate);

    /** Hz; the amount glide keeps its set-up coefficient. */
    void SetSampleRate(float sampleRate);

    /** Frees every slot buffer (engine reset). */
    void ReleaseBuffers();

    /** One block of every used slot: output = input x amount for each sounding voice and for
        voice 0. */
    void ProcessBlock();

    /** Code 1 amount target (a factor) of (slot, voice), clamped into 0..19 and 0..31; code 2
        state (16 sounding, 18 free) of the voice in slots 0..15. Returns 0. */
    int32_t Command(const SlotsCommand& record, int32_t code);

    /** The (slot, voice) output port, clamped as above; counts a user of the slot.
        ReleaseOutput drops one; without users the slot sleeps and clears once. */
    SignalPort* AcquireOutput(int32_t slot, int32_t voice);
    void ReleaseOutput(int32_t slot);

    /** The (slot, voice) input, clamped as above; 0. */
    int32_t ConnectInput(int32_t slot, SignalPort* port, int32_t voice);
    void DisconnectInput(int32_t slot, int32_t voice);

    /** The amount target of (slot, voice). */
    float GetAmount(int32_t slot, int32_t voice) const;
    const SignalPort* GetInput(int32_t slot, int32_t voice) const;

private:
    static int32_t ClampVoice(int32_t voice);
    static int32_t ClampSlot(int32_t slot);
    static int32_t PortIndex(int32_t slot, int32_t voice) { return slot * kVoiceCount + voice; }
    void ProcessVoice(int32_t slot, int32_t voice);

    float mSampleRate = 0.0f;                         ///< Hz
    float mSamplePeriod = 0.0f;                       ///< seconds
    int32_t mVoiceLimit = 0;                          ///< voices per slot, at most 32
    int32_t mBlockLength = 0;                         ///< samples per block
    int32_t mHistoryLength = 0;                       ///< samples kept in front of the block
    uint32_t mClearSlots = 0;                         ///< bit s set: zero slot s once when asleep
    uint32_t mActiveSlots = 0;                        ///< bit s set: some route uses slot s
    int32_t mUsers[kSlotCount] = {};                  ///< routes using the slot
    uint32_t mSounding = 0;                           ///< bit v set: voice v sounds (slots 0..15)
    float mAmount[kSlotCount][kVoiceCount] = {};      ///< amount in use, a factor
    float mTarget[kSlotCount][kVoiceCount] = {};      ///< amount set by command 1
    float mAmountCoefficient = 0.0f;                  ///< per-block glide share (1 = at once)
    SignalPort* mInput[kSlotCount][kVoiceCount] = {}; ///< source port, not owned
    PortBank mOutputs;                                ///< slot x voice ports
};

} // namespace Processor
} // namespace Velmora
