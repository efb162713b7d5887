#pragma once
// GlobalModOscillator: the vibrato oscillator, one control signal for the whole engine (route
// source 31), with a rate input (destination 71) that the overall pressure drives.
//
// The shapes are not rendered yet: the output stays at zero.

#include <cstdint>

#include "processor/engine/PortBank.h"

namespace Velmora {
namespace Processor {

/** The vibrato oscillator command record, filled by the engine before each call. */
struct VibratoCommand
{
    int32_t shape = 64;          ///< code 1: 64 sine .. 70 sample-and-hold
    float rate = 0.1f;           ///< code 1: Hz
    float depth = 0.0f;          ///< code 3: rate depth of the rate input
    int32_t blockLength = 44;    ///< set-up
    int32_t historyLength = 12;  ///< set-up
    int32_t tableSize = 0;       ///< set-up: sine table (size + 1 samples)
    const float* sineTable = nullptr;
};

class GlobalModOscillator
{
public:
    static constexpr int32_t kSetUpCode = 5;
    static constexpr int32_t kRateInput = 80;

    /** Rate in Hz. 0 = done, 1 = allocation failed (nothing stays allocated). */
    int32_t SetUp(const VibratoCommand& record, int32_t code, int32_t sampleRate);
    void SetSampleRate(float sampleRate);
    void ReleaseBuffers();
    void ProcessBlock();

    /** Code 1 shape and rate, code 3 rate depth. Returns 0. */
    int32_t Command(const VibratoCommand& record, int32_t code);

    void ConnectRate(int32_t code, SignalPort* port);
    void DisconnectRate(int32_t code);

    SignalPort* AcquireOutput(int32_t sourceId);
    void ReleaseOutput();

    float GetRate() const { return mRate; }
    float GetRateDepth() const { return mRateDepth; }
    const SignalPort* GetRateInput() const { return mRateInput; }

private:
    float mSampleRate = 0.0f;          ///< Hz
    int32_t mBlockLength = 0;
    int32_t mHistoryLength = 0;
    const float* mSineTable = nullptr; ///< not owned
    int32_t mTableSize = 0;
    float mRate = 0.0f;                ///< Hz
    int32_t mShape = 0;                ///< shape code 64..70
    float mRateDepth = 0.0f;
    int32_t mUsers = 0;
    int32_t mActive = 0;
    int32_t mDirty = 0;
    SignalPort* mRateInput = nullptr;
    PortBank mOutput;                  ///< one control port
};

} // namespace Processor
} // namespace Velmora
