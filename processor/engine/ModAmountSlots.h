#pragma once
// ModAmountSlots: the scaling stage of the modulation matrix. Each of 20 slots takes one source
// port per voice, multiplies it by the voice's amount and offers the product as a new source
// (slots 0..9 are route sources 32..41 with inputs at destinations 102..111).
//
// The amount glide is not rendered yet: the product uses the amount target directly.

#include <cstdint>

#include "processor/engine/PortBank.h"

namespace Velmora {
namespace Processor {

/** The amount slots command record, filled by the engine before each call. */
struct SlotsCommand
{
    int32_t blockLength = 44;    ///< set-up
    int32_t historyLength = 12;  ///< set-up
    int32_t state = 18;          ///< code 2: 16 sounding, 18 free
    int32_t voiceCount = 32;     ///< set-up
    int32_t voice = 0;           ///< voice 0..31
    int32_t slot = 0;            ///< code 1: slot 0..19
    float amount = 1.0f;         ///< code 1: amount target
};

class ModAmountSlots
{
public:
    static constexpr int32_t kVoiceCount = 32;
    static constexpr int32_t kSlotCount = 20;
    static constexpr int32_t kSetUpCode = 5;

    /** Rate in Hz. 0 = done, 1 = a buffer could not be allocated (nothing stays allocated). */
    int32_t SetUp(const SlotsCommand& record, int32_t code, int32_t sampleRate);
    void SetSampleRate(float sampleRate);
    void ReleaseBuffers();
    void ProcessBlock();

    /** Code 1 amount target of (slot, voice); code 2 voice state. Returns 0. */
    int32_t Command(const SlotsCommand& record, int32_t code);

    SignalPort* AcquireOutput(int32_t slot, int32_t voice);
    void ReleaseOutput(int32_t slot);
    int32_t ConnectInput(int32_t slot, SignalPort* port, int32_t voice);
    void DisconnectInput(int32_t slot, int32_t voice);

    float GetAmount(int32_t slot, int32_t voice) const;
    const SignalPort* GetInput(int32_t slot, int32_t voice) const;

private:
    static int32_t ClampVoice(int32_t voice);
    static int32_t ClampSlot(int32_t slot);
    static int32_t PortIndex(int32_t slot, int32_t voice) { return slot * kVoiceCount + voice; }

    float mSampleRate = 0.0f;                      ///< Hz
    int32_t mBlockLength = 0;
    int32_t mHistoryLength = 0;
    int32_t mVoiceLimit = 0;
    int32_t mState[kVoiceCount] = {};              ///< 16 sounding, 18 free
    float mAmount[kSlotCount][kVoiceCount] = {};   ///< amount target
    int32_t mUsers[kSlotCount] = {};
    int32_t mActive[kSlotCount] = {};
    SignalPort* mInput[kSlotCount][kVoiceCount] = {};
    PortBank mOutputs;                             ///< slot x voice ports
};

} // namespace Processor
} // namespace Velmora
