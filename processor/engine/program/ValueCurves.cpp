/*
 * Turns stored parameter values into rates, times, gains and ratios through constant tables and
 * short formulas. The table curves hand their points to Interpolate, which takes the segment count
 * from the array length, so adding a point shifts where the existing ones fall along v. Modulation
 * amounts have a lookup of their own because they accept negative input, and tempo divisions pick
 * a step without blending. The detune, chorus, delay and card volume formulas do not clamp, so v
 * must already lie in 0..1 there, while the table lookups handle out-of-range input and NaN
 * themselves. Nothing here writes shared state, so calls may come in any order.
 */
#include "processor/engine/program/ValueCurves.h"

#include <cmath>

namespace Velmora {
namespace Processor {

namespace {

// Points of the piecewise linear curves, T[0] .. T[N].
constexpr float kLfoDepth[] = {0.0f, 0.08f, 0.36f, 0.5f, 0.82f, 1.0f};
constexpr float kFilterEnvAttackLevel[] = {0.0f, 0.02f, 0.03f, 0.05f, 0.1f, 0.2f, 0.3f, 0.5f, 0.6f, 0.8f, 1.0f};
// Odd-symmetric around the sixth point, so v = 0.5 gives an offset of 0.
constexpr float kBrillanceResonance[] = {1.0f, 0.5f, 0.3f, 0.1f, 0.05f, 0.0f, -0.05f, -0.1f, -0.3f, -0.5f, -1.0f};
constexpr float kCutoffHz[] = {20.0f, 35.0f, 40.0f, 60.0f, 150.0f, 350.0f, 500.0f, 1200.0f, 2600.0f, 6200.0f, 20000.0f};
constexpr float kRingSpeed[] = {0.05f, 1.0f, 10.0f, 20.0f, 50.0f, 100.0f, 200.0f, 300.0f, 800.0f, 2000.0f, 6000.0f};
constexpr float kVibratoRate[] = {0.0125f, 0.25f, 1.0f, 4.0f, 25.0f, 60.0f};
constexpr float kFilterEnvInitLevel[] = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f};
constexpr float kLfoRate[] = {0.0125f, 0.25f, 1.0f, 4.0f, 25.0f, 50.0f};
constexpr float kRingAttackTime[] = {0.0f, 0.5f, 1.0f, 5.0f, 10.0f, 20.0f, 30.0f, 50.0f, 70.0f, 100.0f, 500.0f};
// The spacing grows steeply: v = 0.85 lies halfway between 500 and 5000 and gives 2750 ms.
constexpr float kAttackTime[] = {0.0f, 1.0f, 5.0f, 10.0f, 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 5000.0f, 20000.0f};
constexpr float kRingDecayTime[] = {0.0f, 0.5f, 1.0f, 5.0f, 10.0f, 20.0f, 30.0f, 50.0f, 70.0f, 100.0f, 500.0f};
constexpr float kDecayTime[] = {4.0f, 10.0f, 30.0f, 50.0f, 100.0f, 200.0f, 400.0f, 800.0f, 1000.0f, 5000.0f, 20000.0f};
constexpr float kPortamentoTime[] = {0.0f, 10.0f, 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f};
constexpr float kReleaseTime[] = {10.0f, 20.0f, 50.0f, 100.0f, 300.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 30000.0f};
constexpr float kSustainTime[] = {0.0f, 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 50000.0f};
constexpr float kFilterResonance[] = {0.0f, 0.02f, 0.05f, 0.1f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 4.0f, 6.0f};
constexpr float kVibratoAmount[] = {0.0f, 0.005f, 0.025f, 0.1f, 0.5f, 1.0f};
// Unity gain sits at v = 0.75; the last quarter of the travel climbs from 1 to 3.
constexpr float kMasterVolume[] = {0.0f, 0.25f, 0.5f, 1.0f, 3.0f};
constexpr float kNoiseLevel[] = {0.0f, 0.07f, 0.35f, 0.57f, 0.8f, 1.0f, 1.26f, 1.5f, 1.82f, 2.0f, 2.24f};
constexpr float kSineLevel[] = {0.0f, 0.035f, 0.2f, 0.61f, 0.84f, 1.04f, 1.32f, 1.54f, 1.86f, 2.22f, 2.56f};
constexpr float kLevelCurve[] = {0.0f, 0.01f, 0.035f, 0.07f, 0.168f, 0.275f, 0.42f, 0.57f, 0.75f, 0.96f, 1.0f};
constexpr float kFilterLevel[] = {0.0f, 0.035f, 0.14f, 0.27f, 0.37f, 0.46f, 0.56f, 0.67f, 0.78f, 0.93f, 1.0f};
constexpr float kPulseWidth[] = {0.48f, 0.46f, 0.38f, 0.3f, 0.2f, 0.1f};

constexpr float kFilterResonanceScale = 1.769f;

// The 64 points of the modulation amount, for y = 63 v.
constexpr float kModulationAmount[64] = {
    -1.0f,   -0.8f,   -0.7f,   -0.6f,   -0.5f,   -0.4f,   -0.3f,   -0.2f,
    -0.19f,  -0.18f,  -0.17f,  -0.16f,  -0.15f,  -0.14f,  -0.13f,  -0.12f,
    -0.09f,  -0.08f,  -0.07f,  -0.06f,  -0.05f,  -0.04f,  -0.03f,  -0.02f,
    -0.009f, -0.008f, -0.007f, -0.006f, -0.005f, -0.004f, -0.003f, -0.002f,
    0.002f,  0.003f,  0.004f,  0.005f,  0.006f,  0.007f,  0.008f,  0.009f,
    0.02f,   0.03f,   0.04f,   0.05f,   0.06f,   0.07f,   0.08f,   0.09f,
    0.12f,   0.13f,   0.14f,   0.15f,   0.16f,   0.17f,   0.18f,   0.19f,
    0.2f,    0.3f,    0.4f,    0.5f,    0.6f,    0.7f,    0.8f,    1.0f,
};

// Tempo divisions of the 16 steps of [0, 1]: -n = tempo / n, +n = tempo x n.
constexpr float kTempoDivision[16] = {-8, -7, -6, -5, -4, -3, -2, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// Same magnitudes as kTempoDivision with the sign flipped, except at index 7, where both tables
// hold 1.
constexpr float kArpTempoDivision[16] = {8, 7, 6, 5, 4, 3, 2, 1, -2, -3, -4, -5, -6, -7, -8, -9};

/** Linear interpolation through the N + 1 points of a curve over N equal segments of [0, 1]. */
template <std::int32_t kPoints>
float Interpolate(const float (&points)[kPoints], float v)
{
    constexpr std::int32_t kSegments = kPoints - 1;
    if (v >= 1.0f)
        return points[kSegments];
    // Written as a negation so that NaN, which fails every ordered comparison, also lands here
    // instead of reaching the integer cast, where it would be undefined behaviour.
    if (!(v >= 0.0f))
        return points[0];
    const float scaled = v * static_cast<float>(kSegments);
    // Truncation equals rounding down because scaled is not negative here. For MapCutoffHz(0.25),
    // scaled is 2.5, so i = 2, f = 0.5 and the result is halfway between 40 and 60: 50 Hz.
    std::int32_t i = static_cast<std::int32_t>(scaled);
    // Without this limit points[i + 1] would read past the array; with it f becomes 1 and the last
    // point is returned.
    if (i >= kSegments) // v just below 1 can round up to the last point
        i = kSegments - 1;
    const float f = scaled - static_cast<float>(i);
    return (1.0f - f) * points[i] + f * points[i + 1];
}

/** Step 0..15 of v in 16 equal steps of [0, 1]; below 0 and NaN give step 0. */
std::int32_t TempoStep(float v)
{
    if (!(v >= 0.0f))
        return 0;
    // 0.9375 is 15/16, the start of the last step. Catching everything from there up, infinity
    // included, keeps the index within the 16 entries.
    if (v >= 0.9375f)
        return 15;
    return static_cast<std::int32_t>(v * 16.0f);
}

} // namespace

// --- piecewise linear curves ---------------------------------------------------------------

float ValueCurves::MapLfoDepth(float v) { return Interpolate(kLfoDepth, v); }
float ValueCurves::MapFilterEnvAttackLevel(float v) { return Interpolate(kFilterEnvAttackLevel, v); }
float ValueCurves::MapBrillanceResonance(float v) { return Interpolate(kBrillanceResonance, v); }
float ValueCurves::MapCutoffHz(float v) { return Interpolate(kCutoffHz, v); }
float ValueCurves::MapRingSpeed(float v) { return Interpolate(kRingSpeed, v); }
// With the caller's 1 - v, a stored 0.2 arrives as 0.8 and gives about 25 Hz, so raising the
// stored value slows the vibrato.
float ValueCurves::MapVibratoRate(float v) { return Interpolate(kVibratoRate, v); }
float ValueCurves::MapFilterEnvInitLevel(float v) { return Interpolate(kFilterEnvInitLevel, v); }
float ValueCurves::MapLfoRate(float v) { return Interpolate(kLfoRate, v); }
float ValueCurves::MapRingAttackTime(float v) { return Interpolate(kRingAttackTime, v); }
float ValueCurves::MapAttackTime(float v) { return Interpolate(kAttackTime, v); }
float ValueCurves::MapRingDecayTime(float v) { return Interpolate(kRingDecayTime, v); }
float ValueCurves::MapDecayTime(float v) { return Interpolate(kDecayTime, v); }
float ValueCurves::MapPortamentoTime(float v) { return Interpolate(kPortamentoTime, v); }
float ValueCurves::MapReleaseTime(float v) { return Interpolate(kReleaseTime, v); }
float ValueCurves::MapSustainTime(float v) { return Interpolate(kSustainTime, v); }
// The factor is applied after interpolation, so the table stays in round numbers: v = 0.5 gives
// 1.0 x 1.769.
float ValueCurves::MapFilterResonance(float v) { return Interpolate(kFilterResonance, v) * kFilterResonanceScale; }
float ValueCurves::MapVibratoAmount(float v) { return Interpolate(kVibratoAmount, v); }
float ValueCurves::MapMasterVolume(float v) { return Interpolate(kMasterVolume, v); }
float ValueCurves::MapNoiseLevel(float v) { return Interpolate(kNoiseLevel, v); }
float ValueCurves::MapSineLevel(float v) { return Interpolate(kSineLevel, v); }
float ValueCurves::MapLevelCurve(float v) { return Interpolate(kLevelCurve, v); }
float ValueCurves::MapFilterLevel(float v) { return Interpolate(kFilterLevel, v); }
float ValueCurves::MapPulseWidth(float v) { return Interpolate(kPulseWidth, v); }

// --- formula curves ------------------------------------------------------------------------

float ValueCurves::MapDetuneRatio(float v)
{
    const float y = 63.0f * v;
    if (y < 2.0f)
        return 0.002958f * y + 0.97f;
    if (y < 21.0f)
        return 0.001127f * y + 0.974f;
    // The flattest piece covers the middle of the range, so the ratio moves slowest around the
    // centre: v = 0.5 gives y = 31.5 and about 0.99932.
    if (y < 42.0f)
        return 0.0002958f * y + 0.99f;
    if (y < 61.0f)
        return 0.001158f * y + 0.954f;
    return 0.002958f * y + 0.846f;
}

float ValueCurves::MapChorusSpeed(float v)
{
    if (v < 0.1f)
        return 0.1875f * v + 0.00625f;
    // Slope and intercept come from the end points: (0.1 - 0.025) / 0.1 = 0.75 and 0.1 - 0.75 x
    // 0.2 = -0.05. Moving a corner means recomputing the pieces on both sides of it.
    if (v < 0.2f)
        return 0.75f * v - 0.05f;
    if (v < 0.3f)
        return 8.999999f * v - 1.6999998f;
    return 27.142859f * v - 7.1428576f;
}

float ValueCurves::MapDelayTime(float v)
{
    if (v < 0.1f)
        return 998.0f * v + 0.2f;
    // The intercept is practically zero, so this piece is 1000 ms times v: 0.3 gives 300 ms.
    if (v < 0.5f)
        return 1000.0f * v - 1.8626451e-6f;
    if (v < 0.8f)
        return 5000.0f * v - 1999.9999f;
    return 15000.001f * v - 10000.001f;
}

float ValueCurves::MapCardVolume(float v)
{
    constexpr float kInverse68 = 0.014705882f;
    const float y = 63.0f * v;
    if (y > 45.0f) {
        // At y = 63 the exponent is -0.0012, hence a top gain of about 0.99724 and not 1. The
        // power is taken in double precision; the factor 68 and its inverse cancel apart from
        // rounding.
        const double gain = std::pow(10.0, 0.04225 * static_cast<double>(y) - 2.66295);
        return static_cast<float>(gain * 68.0) * kInverse68;
    }
    // Reaches exactly 0 at v = 0, which the exponential could not: it would still give about 0.002
    // there.
    return y * 0.22f * kInverse68;
}

float ValueCurves::MapModulationAmount(float v)
{
    // Must come first: NaN would fail both limit tests below and reach the integer cast. The test
    // relies on IEEE comparison rules, which fast-math options may let the compiler discard.
    if (v != v)
        return 0.0f;
    if (v >= 1.0f)
        return kModulationAmount[63];
    if (v <= -1.0f)
        return -kModulationAmount[63];
    // The table is indexed by the magnitude and the sign is restored at the end. Since the table
    // starts at -1, the result jumps from about 1 to -1 as v rises through 0.
    const float y = v >= 0.0f ? 63.0f * v : -63.0f * v;
    std::int32_t i = static_cast<std::int32_t>(y);
    if (i > 62) // |v| just below 1 can round up to the last point
        i = 62;
    const float f = y - static_cast<float>(i);
    // At v = 0.5, y = 31.5 blends -0.002 and 0.002 equally, giving 0. At v = 0.25, y = 15.75 gives
    // 0.25 x -0.12 + 0.75 x -0.09 = -0.0975.
    const float amount = (1.0f - f) * kModulationAmount[i] + f * kModulationAmount[i + 1];
    return v >= 0.0f ? amount : -amount;
}

// --- tempo divisions -----------------------------------------------------------------------

float ValueCurves::MapTempoDivision(float v) { return kTempoDivision[TempoStep(v)]; }
// With the caller's 1 - v, a stored 0 reaches step 15 and gives -9, while a stored 1 reaches step
// 0 and gives 8. The reversal also puts a stored value on a step boundary into the lower stored
// step: 0.5 gives -2, just above it 1.
float ValueCurves::MapArpTempoDivision(float v) { return kArpTempoDivision[TempoStep(v)]; }

} // namespace Processor
} // namespace Velmora
