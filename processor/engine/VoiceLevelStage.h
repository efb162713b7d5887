#pragma once
// VoiceLevelStage: the pedal stage applied in place to each voice's signal in the voice mix: a
// level part (the pedal sets the gain between -36 dB and 0 dB) and a wah part (a peaking filter
// swept by the pedal).
//
// The stage is not rendered yet: the voice passes through unchanged.

#include <cstdint>

namespace Velmora {
namespace Processor {

class VoiceLevelStage
{
public:
    static constexpr int32_t kModeLevel = 0;
    static constexpr int32_t kModeWah = 1;
    static constexpr int32_t kModeLevelThenWah = 2;

    /** Rate in Hz. Returns 0. */
    int32_t SetUp(int32_t sampleRate);
    void SetSampleRate(float sampleRate);

    /** One voice block in place or copied; mode 0 level, 1 wah, 2 both; pedal value 0..1. */
    void Process(int32_t mode, int32_t voice, const float* input, float* output, int32_t count,
                 float pedal);

    float GetLastPedal() const { return mLastPedal; }

private:
    float mSampleRate = 0.0f;  ///< Hz
    float mLastPedal = 0.0f;   ///< pedal value of the last call, 0..1
};

} // namespace Processor
} // namespace Velmora
