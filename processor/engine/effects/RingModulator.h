#pragma once
// RingModulator: multiplies one 2x-oversampled stereo bus, in place, by a gain curve built from a
// shaped, slightly jittered sine carrier. The engine runs two: one for the ring bus, one for the
// ring-and-effects bus, each once per block while the ring modulator is switched on and its bus
// received a voice.
//
// The carrier is tanh(0.5 sin + 0.3), scaled by the glided mix: with mix 1 the gain swings between
// about -0.37 and 1.32 (an average near 0.53, so the input stays in the output at about -5.5 dB
// beside the sum and difference sidebands, while the carrier itself is absent); with mix 0 it
// settles at exactly 1 and the bus passes unchanged. The gain curve is smoothed by the same
// second-order low-pass that oversamples the ring path, which softens its upper harmonics.
//
// The carrier frequency rises from the base frequency by an attack-decay envelope that the engine
// starts (35) while a note with the ring send is held and stops (36) otherwise: the target is
// base x sweep ^ (depth x envelope), limited to 12000 Hz, where the sweep is the smallest power of
// two that carries the base frequency above 12000 Hz. Envelope, target and mix are updated once
// per call; the per-sample work is one sine, one tanh and the low-pass.

#include <cstdint>

#include "processor/engine/core/ModuleGeometry.h"
#include "processor/engine/effects/OversamplingFilter.h"

namespace Velmora {
namespace Processor {

/** The ring modulator record, for set-up and commands, filled by the engine. */
struct RingCommand
{
    float sampleRate = 44100.0f; ///< set-up: Hz, the engine's rate (not the oversampled one)
    ModuleGeometry geometry;     ///< set-up: its block length, at the engine's rate
    float rate = 0.0f;           ///< code 34: carrier rate, 0.05..6000; the base frequency is half
    float mix = 0.0f;            ///< code 34: mix target 0..1 (0 = bus unchanged)
    /** Code 34: sweep attack, ms (below 0.01: instant). Its coefficient c = 1 - exp(-1 / (ms x
        samples per ms)) is applied once per block, so the attack lasts about a block length
        times longer than the time says. */
    float attackMs = 0.0f;
    /** Code 34: sweep decay, ms: the level falls linearly by c / 32 + 5e-5 per block, with c
        as for the attack (below 0.01 ms, c for 0.01 ms). */
    float decayMs = 0.0f;
    float depth = 0.0f;          ///< code 34: sweep depth 0..1 (the exponent's scale)
    // Set-up: the engine's sine table (size + 1 samples). The modulator does not read it: its
    // carrier takes the sine function itself, which the table would only approximate.
    int32_t sineTableSize = 0;
    const float* sineTable = nullptr;
};

class RingModulator
{
public:
    /** Codes of Command. */
    enum Code : int32_t
    {
        kSettings = 34,
        kStart = 35,
        kStop = 36,
    };

    /** Rate (Hz) and block length from the record, and a base frequency of 100 Hz; the rest
        keeps its construction state (envelope at rest, mix 1, carrier at 440 Hz, weight 1).
        Returns 0. */
    int32_t SetUp(const RingCommand& record);

    /** Engine rate in Hz: rate-dependent coefficients except the attack and decay ones, which
        keep the values of the last settings command. */
    void SetSampleRate(float sampleRate);

    /** 34 settings (rate, mix, attack, decay, depth), 35 start the envelope (no restart while
        running; it attacks from its current level), 36 stop it (it then fades with a 10 ms time
        constant). Other codes do nothing. Returns 0. */
    int32_t Command(const RingCommand& record, int32_t code);

    /** Processes 2 x `count` samples of each buffer (the bus at twice the rate, `count` being the
        block length at the engine's rate); in place when the inputs are the outputs. */
    void Process(const float* inA, const float* inB, float* outA, float* outB, int32_t count);

    int32_t IsRunning() const { return mRunning; }
    float GetMixTarget() const { return mMixTarget; }
    float GetEnvelopeLevel() const { return mLevel; }
    float GetSweepMultiplier() const { return mSweep; }

private:
    /** One envelope step (once per call). */
    void StepEnvelope();

    // ------------------------------------------------------------------------------------------
    float mSampleRate = 0.0f;       ///< engine rate, Hz
    float mSamplesPerMs = 0.0f;     ///< rate x 0.001
    float mSamplePeriod = 0.0f;     ///< 1 / rate, s
    float mMixCoefficient = 0.0f;   ///< mix glide per call, 1 - exp(-1 / (rate x 3e-6))
    int32_t mBlockLength = 0;       ///< samples per block at the engine's rate
    float mBaseFrequency = 0.0f;    ///< carrier frequency at rest, Hz (half the rate setting)
    float mLevel = 0.0f;            ///< sweep envelope, 0..1.1
    float mDepth = 0.0f;            ///< sweep depth, 0..1
    float mIdleDecay = 0.0f;        ///< envelope fade per call when stopped (10 ms constant)
    float mAttack = 1.0f;           ///< attack coefficient per call towards 1.1; 1 = instant
    float mDecay = 1.0f;            ///< decay speed; the step per call is mDecay / 32 + 5e-5
    int32_t mDecaying = 0;          ///< 1 = the envelope passed its attack
    float mMix = 1.0f;              ///< mix in use, 0..1
    float mMixTarget = 1.0f;        ///< mix set by the settings command, 0..1
    int32_t mRunning = 0;           ///< 1 = the envelope was started
    float mSweep = 16.0f;           ///< sweep multiplier, a power of two
    float mPhase = 0.0f;            ///< carrier phase, radians
    float mCarrier = 440.0f;        ///< smoothed carrier, Hz; settles at half the target, as the
                                    ///< phase steps twice per engine sample
    float mWeight = 1.0f;           ///< carrier weight w, glides towards mix x 0.98
    int32_t mNoiseSeed = 0;         ///< linear congruential state of the phase jitter
    OversamplingFilter mGainFilter; ///< low-pass of the gain curve, state carried across calls
};

} // namespace Processor
} // namespace Velmora
