#pragma once
// ChorusEffect: the stereo chorus after the voice mix. It runs in place on the engine's two
// effect buses, once per block, while the engine's chorus switch is on: the mono sum goes through
// two swept delay lines in series and comes out as two weighted taps plus part of the dry sum.
//
// The sweep is not rendered yet: the buses pass through unchanged.

#include <cstdint>

#include "processor/engine/DelayLine.h"

namespace Velmora {
namespace Processor {

/** Set-up record of the chorus. */
struct ChorusSetUp
{
    float sampleRate = 44100.0f;      ///< Hz
    int32_t blockLength = 44;
    int32_t sineTableSize = 0;        ///< the engine's sine table (size + 1 samples)
    const float* sineTable = nullptr;
};

/** Settings record of the chorus (engine command 80). */
struct ChorusSettings
{
    int32_t mode = 1;      ///< chorus type: 0 or non-zero
    float rate = 0.0f;     ///< sweep rate control
    float depth = 0.0f;    ///< sweep depth 0..1
    float fixed = 25.0f;   ///< sent as 25 by the engine, not used
};

class ChorusEffect
{
public:
    static constexpr int32_t kSettingsCode = 25;

    int32_t SetUp(const ChorusSetUp& record);
    void SetSampleRate(float sampleRate);
    /** Code 25 applies the settings; returns 0. */
    int32_t Settings(const ChorusSettings& record, int32_t code);
    /** One block; inputs and outputs may be the same buffers. */
    void Process(const float* in1, const float* in2, float* out1, float* out2, int32_t count);
    /** Empties both delay lines. */
    void Clear();
    /** Frees both delay lines' buffers. */
    void Free();

    int32_t GetMode() const { return mMode; }

private:
    float mSampleRate = 0.0f;           ///< Hz
    int32_t mMode = 0;
    float mRate = 0.0f, mDepthTarget = 0.0f;
    const float* mSineTable = nullptr;  ///< not owned
    int32_t mSineTableSize = 0;
    DelayLine mLineA;
    DelayLine mLineB;
};

} // namespace Processor
} // namespace Velmora
