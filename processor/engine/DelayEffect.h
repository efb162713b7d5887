#pragma once
// DelayEffect: the stereo delay after the chorus, in place on the engine's effect buses while the
// engine's delay switch is on; its time follows the host tempo when synchronised.
//
// The echoes are not rendered yet: the buses pass through unchanged.

#include <cstdint>

#include "processor/engine/DelayLine.h"

namespace Velmora {
namespace Processor {

/** Settings record of the delay (engine command 97). */
struct DelaySettings
{
    float timeMs = 1000.0f;   ///< delay time, ms (used when sync is off or the tempo is 0)
    int32_t division = 1;     ///< tempo division
    float feedback = 0.0f;    ///< 0..1
    int32_t sync = 0;         ///< non-zero = tempo sync
    float tempo = 120.0f;     ///< beats per minute
    float mix = 0.0f;         ///< 0 dry only, 1 wet only
};

class DelayEffect
{
public:
    static constexpr int32_t kSettingsCode = 22;

    /** Rate in Hz; both lines for up to 5001 ms. Returns 0. */
    int32_t SetUp(int32_t sampleRate);
    void SetSampleRate(float sampleRate);
    /** Code 22 applies the settings; returns 0. */
    int32_t Settings(const DelaySettings& record, int32_t code);
    void Clear();
    void Free();
    /** One block; outputs may be the inputs. */
    void Process(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                 int32_t count);

    const DelaySettings& GetSettings() const { return mSettings; }

private:
    float mSampleRate = 0.0f;   ///< Hz
    DelaySettings mSettings;    ///< last applied settings
    DelayLine mLeft;
    DelayLine mRight;
};

} // namespace Processor
} // namespace Velmora
