/*
 * Passes each voice block from input to output with its samples unchanged and remembers the pedal
 * value of the last accepted call.
 */
#include "processor/engine/VoiceLevelStage.h"

#include <algorithm>

namespace Velmora {
namespace Processor {

int32_t VoiceLevelStage::SetUp(int32_t sampleRate)
{
    mSampleRate = static_cast<float>(sampleRate);
    mLastPedal = 0.0f;
    return 0;
}

void VoiceLevelStage::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
}

void VoiceLevelStage::Process(int32_t mode, int32_t voice, const float* input, float* output,
                              int32_t count, float pedal)
{
    (void)voice;
    // An unknown mode leaves output untouched, not silent, and keeps the previous pedal value.
    if (mode < kModeLevel || mode > kModeLevelThenWah)
        return;
    mLastPedal = pedal;
    if (input != output)
        std::copy(input, input + count, output);
}

} // namespace Processor
} // namespace Velmora
