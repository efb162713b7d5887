#pragma once
// GlobalModOscillator: the vibrato oscillator, one control signal for the whole engine (route
// source 31) computed once per block. Its rate input (destination 71), driven by the overall
// pressure, bends the rate exponentially: R = rate x 64^(input x rate depth), at most 500 Hz.
// It computes nothing while no route uses its output.

#include <cstdint>

#include "processor/engine/modulation/LfoShapeGenerator.h"
#include "processor/engine/modulation/LfoSineTable.h"
#include "processor/engine/modulation/LogisticRandom.h"
#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/core/PortBank.h"

namespace Velmora {
namespace Processor {

/** The vibrato oscillator command record, filled by the engine before each call. */
struct VibratoCommand
{
    int32_t shape = 64;          ///< code 1: 64 sine .. 70 sample-and-hold
    float rate = 0.1f;           ///< code 1: Hz
    float depth = 0.0f;          ///< code 3: rate depth of the rate input
    ModuleGeometry geometry;     ///< set-up: block and history (the voice count is not read)
    int32_t tableSize = 0;       ///< set-up: sine table (size + 1 samples)
    const float* sineTable = nullptr;
};

class GlobalModOscillator
{
public:
    /** Codes of Command. */
    enum Code : int32_t
    {
        kRateShapeCode = 1,   ///< shape and rate
        kRateDepthCode = 3,   ///< rate depth
    };

    static constexpr int32_t kSetUpCode = 5;
    static constexpr int32_t kRateInput = 80;
    static constexpr float kMaxRate = 500.0f;   ///< Hz, keeps the ramps below 2 per block

    /** Code 5 takes block and history length from the record (else 44 and 12). A record
        without a sine table makes the oscillator build its own. Sets sine at 0.1 Hz, depth 0,
        a zeroed output; `sampleRate` in Hz. 0 = done, 1 = allocation failed (nothing stays
        allocated). */
    int32_t SetUp(const VibratoCommand& record, int32_t code, int32_t sampleRate);

    /** Hz; the block duration follows it. */
    void SetSampleRate(float sampleRate);

    /** Frees the output buffer and an owned table (engine reset). */
    void ReleaseBuffers();

    /** One block: one random step, the rate from the rate input or a new setting, one value. */
    void ProcessBlock();

    /** Code 1 shape (64..70) and rate (Hz), applied at the next block; code 3 rate depth
        (exponent per unit of the rate input, base 64). Returns 0. */
    int32_t Command(const VibratoCommand& record, int32_t code);

    /** Input code 80 only: the port whose data[0] bends the rate. */
    void ConnectRate(int32_t code, SignalPort* port);
    void DisconnectRate(int32_t code);

    /** The output, a control port (one value per block); counts a user and wakes the
        oscillator. ReleaseOutput drops a user; without users it sleeps and clears once. */
    SignalPort* AcquireOutput(int32_t sourceId);
    void ReleaseOutput();

    float GetRate() const { return mRate; }
    float GetRateDepth() const { return mRateDepth; }
    const SignalPort* GetRateInput() const { return mRateInput; }

private:
    void Recompute(float effectiveRate);

    float mSampleRate = 0.0f;          ///< Hz
    float mSamplePeriod = 0.0f;        ///< seconds
    float mBlockSeconds = 0.0f;        ///< one block in seconds
    int32_t mBlockLength = 0;          ///< samples per block
    int32_t mHistoryLength = 0;        ///< samples kept in front of the block
    LfoSineTable mTable;               ///< borrowed from the oscillator, or owned
    float mRate = 0.0f;                ///< set rate, Hz
    float mRateDepth = 0.0f;           ///< exponent (base 64) per unit of the rate input
    LfoShapeGenerator mShape;          ///< the cycle, at the effective rate
    LogisticRandom mRandom;            ///< random shapes' source
    int32_t mClearPending = 0;         ///< 1 = zero the output once when asleep
    int32_t mActive = 0;               ///< 1 = some route uses the output
    int32_t mUsers = 0;                ///< routes using the output
    int32_t mDirty = 0;                ///< 1 = a new setting waits for the next block
    SignalPort* mRateInput = nullptr;  ///< rate input, not owned
    PortBank mOutput;                  ///< one control port
};

} // namespace Processor
} // namespace Velmora
