#pragma once
// VoiceLevelStage: the pedal stage applied in place to each voice's signal in the voice mix. One
// instance serves all 32 voices and has two parts the engine switches on separately:
// - level: the pedal value 0..1 sets the gain linearly from 0.015845 (-36 dB) to 0.999996 (0 dB);
// - wah: a peaking filter whose centre (250 Hz .. 2000 Hz), peak gain (+30 dB .. +36 dB) and Q
//   (2 .. 3) follow the pedal value, followed by a fixed attenuation of 0.063 (about -24 dB), so
//   that the peak sounds at +6 dB .. +12 dB and the rest of the spectrum at -24 dB.
//
// The glided level and the filter coefficients are shared by the voices (each call, one per
// voice, advances the same glide); only the filter's signal history is kept per voice. Both glide
// with a 3 us time constant, so a pedal change settles within a few samples. The filter targets
// cost two powers and a tangent and are computed only when the pedal value changes; the filter
// runs in double precision.

#include <cstdint>

#include "processor/engine/core/ModuleGeometry.h"

namespace Velmora {
namespace Processor {

class VoiceLevelStage
{
public:
    static constexpr int32_t kModeLevel = 0;
    static constexpr int32_t kModeWah = 1;
    static constexpr int32_t kModeLevelThenWah = 2;
    static constexpr int32_t kVoiceCount = ModuleGeometry::kMaxVoices;

    /** Sample rate in Hz. The level starts at 1 (0 dB), the wah filter as the identity with an
        empty history, and the last pedal value at 0. Returns 0. */
    int32_t SetUp(int32_t sampleRate);

    /** Sample rate in Hz: changes the glide only; levels, coefficients and history remain. */
    void SetSampleRate(float sampleRate);

    /** One block of one voice (0..31), in place or copied: mode 0 runs the level part, 1 the wah
        part, 2 the level part then the wah part; any other mode (or voice) does nothing. `pedal`
        is the foot controller, 0..1; `count` samples. */
    void Process(int32_t mode, int32_t voice, const float* input, float* output, int32_t count,
                 float pedal);

    float GetLastPedal() const { return mLastPedal; }

private:
    /** The five coefficients of the wah filter, normalised by a0. */
    struct Coefficients
    {
        double a1 = 0.0, a2 = 0.0, b0 = 1.0, b1 = 0.0, b2 = 0.0;

        bool operator==(const Coefficients& o) const
        {
            return a1 == o.a1 && a2 == o.a2 && b0 == o.b0 && b1 == o.b1 && b2 == o.b2;
        }
    };

    /** The wah filter's history of one voice. */
    struct History
    {
        double y1 = 0.0, y2 = 0.0, x1 = 0.0, x2 = 0.0;
    };

    void ProcessLevel(const float* input, float* output, int32_t count, float pedal);
    void ProcessWah(History& history, const float* input, float* output, int32_t count,
                    float pedal);

    /** The peaking filter for a pedal value: the bilinear transform of
        (s^2 + V (w/Q) s + w^2) / (s^2 + (w/Q) s + w^2), prewarped at its centre. */
    Coefficients WahTargets(float pedal) const;

    // ------------------------------------------------------------------------------------------
    float mSampleRate = 0.0f;   ///< Hz
    float mGlide = 0.0f;        ///< per-sample glide, 1 - exp(-1 / (3e-6 x rate)): about 0.9995
    float mLastPedal = 0.0f;    ///< pedal value the wah targets were last computed for, 0..1
    float mLevel = 0.0f;        ///< glided pedal value of the level part, 0..1
    History mHistory[kVoiceCount];  ///< wah filter history per voice
    Coefficients mCurrent;      ///< wah coefficients in use, gliding towards mTarget
    Coefficients mTarget;       ///< wah coefficients for mLastPedal
};

} // namespace Processor
} // namespace Velmora
