#pragma once
// RingModulator: multiplies one 2x-oversampled stereo bus by a swept sine carrier, in place. The
// engine runs two: one for the ring bus, one for the ring-and-effects bus. Commands 35 and 36
// start and stop the carrier's sweep envelope with the notes.
//
// The carrier is not rendered yet: the bus passes through unchanged.

#include <cstdint>

namespace Velmora {
namespace Processor {

/** The ring modulator record, for set-up and commands, filled by the engine. */
struct RingCommand
{
    float sampleRate = 44100.0f; ///< set-up: Hz
    int32_t blockLength = 44;    ///< set-up: samples per block (at the base rate)
    float rate = 0.0f;           ///< code 34: carrier rate, Hz
    float mix = 0.0f;            ///< code 34: mix target 0..1
    float attackMs = 0.0f;       ///< code 34: sweep attack, ms
    float decayMs = 0.0f;        ///< code 34: sweep decay, ms
    float depth = 0.0f;          ///< code 34: sweep depth
    int32_t sineTableSize = 0;   ///< set-up: the engine's sine table (size + 1 samples)
    const float* sineTable = nullptr;
};

class RingModulator
{
public:
    static constexpr int32_t kSettings = 34;
    static constexpr int32_t kStart = 35;
    static constexpr int32_t kStop = 36;

    int32_t SetUp(const RingCommand& record);
    void SetSampleRate(float sampleRate);

    /** Codes 34 settings, 35 start, 36 stop. Returns 0. */
    int32_t Command(const RingCommand& record, int32_t code);

    /** Processes 2 x `count` samples of each buffer in place (inputs and outputs the same). */
    void Process(const float* inA, const float* inB, float* outA, float* outB, int32_t count);

    int32_t IsRunning() const { return mRunning; }
    float GetMixTarget() const { return mMixTarget; }

private:
    float mSampleRate = 0.0f;    ///< Hz (of the oversampled bus: twice the engine rate)
    int32_t mBlockLength = 0;
    const float* mSineTable = nullptr; ///< engine's table, not owned
    int32_t mSineTableSize = 0;
    float mBaseFrequency = 100.0f; ///< Hz
    float mMixTarget = 1.0f;
    float mAttackMs = 0.0f, mDecayMs = 0.0f, mDepth = 0.0f;
    int32_t mRunning = 0;        ///< 1 = the sweep envelope was started
    int32_t mDecaying = 0;       ///< 1 = past the sweep's attack
};

} // namespace Processor
} // namespace Velmora
