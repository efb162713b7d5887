/*
 * Applies a pedal-controlled gain, a peaking filter, or the gain followed by the filter to one
 * voice's block per call. SetUp must come first, because it derives the glide coefficient and
 * resets the level, coefficients and histories. Process then picks the parts by mode, and each
 * part moves its shared state towards the pedal value while it renders. Voices processed later in
 * the same block therefore carry on from where the earlier ones left the level and coefficients.
 */
#include "processor/engine/voice/VoiceLevelStage.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Velmora {
namespace Processor {

namespace {

constexpr float kLevelScale = 0.984151f;   // gain = level x scale + floor
constexpr float kLevelFloor = 0.015845f;   // -36 dB at pedal 0
constexpr float kWahAttenuation = 0.063f;  // brings the +30..+36 dB peak back to +6..+12 dB
constexpr double kPi = 3.14159265358979323846;

float GlideCoefficient(float sampleRate)
{
    // At 44100 Hz the exponent is about -7.56, so each sample covers about 99.95 % of the
    // remaining distance.
    return static_cast<float>(1.0 - std::exp(-1.0 / (3e-6 * static_cast<double>(sampleRate))));
}

} // namespace

int32_t VoiceLevelStage::SetUp(int32_t sampleRate)
{
    mSampleRate = static_cast<float>(sampleRate);
    mGlide = GlideCoefficient(mSampleRate);
    mLastPedal = 0.0f;
    mLevel = 1.0f;
    std::fill(std::begin(mHistory), std::end(mHistory), History{});
    mCurrent = Coefficients{};
    mTarget = Coefficients{};
    return 0;
}

void VoiceLevelStage::SetSampleRate(float sampleRate)
{
    mSampleRate = sampleRate;
    mGlide = GlideCoefficient(sampleRate);
}

void VoiceLevelStage::Process(int32_t mode, int32_t voice, const float* input, float* output,
                              int32_t count, float pedal)
{
    if (mode < kModeLevel || mode > kModeLevelThenWah || voice < 0 || voice >= kVoiceCount)
        return;
    if (mode != kModeWah) {
        ProcessLevel(input, output, count, pedal);
        // In mode 2 the filter must read the levelled samples, not the caller's original input.
        input = output;
    }
    if (mode != kModeLevel)
        ProcessWah(mHistory[voice], input, output, count, pedal);
}

void VoiceLevelStage::ProcessLevel(const float* input, float* output, int32_t count, float pedal)
{
    // Within 1e-4 the ramp is skipped and the level snaps to the pedal value, so the block gets a
    // constant gain.
    if (std::fabs(mLevel - pedal) > 1e-4f) {
        float level = mLevel;
        for (int32_t i = 0; i < count; ++i) {
            level = level - (level - pedal) * mGlide;
            output[i] = (level * kLevelScale + kLevelFloor) * input[i];
        }
        // Levels below 1e-8 are stored as exactly 0, which ends the decay towards a closed pedal.
        mLevel = level < 1e-8f ? 0.0f : level;
        return;
    }
    mLevel = pedal;
    // Full pedal passes the samples unchanged instead of scaling them by 0.999996; in place there
    // is nothing to copy.
    if (pedal == 1.0f) {
        if (input != output)
            std::copy(input, input + count, output);
        return;
    }
    const float gain = pedal * kLevelScale + kLevelFloor;
    for (int32_t i = 0; i < count; ++i)
        output[i] = gain * input[i];
}

void VoiceLevelStage::ProcessWah(History& h, const float* input, float* output, int32_t count,
                                 float pedal)
{
    // The targets follow every change of the pedal, a return to 0 included; until the pedal
    // first moves they stay the identity.
    if (pedal != mLastPedal) {
        mTarget = WahTargets(pedal);
        mLastPedal = pedal;
    }

    Coefficients& c = mCurrent;
    const Coefficients& t = mTarget;
    const double glide = mGlide;
    double y1 = h.y1, y2 = h.y2, x1 = h.x1, x2 = h.x2;
    if (c == t) {
        // Settled exactly: the glide would leave the coefficients as they are.
        for (int32_t i = 0; i < count; ++i) {
            const double x = input[i];
            const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            // The history keeps y before the attenuation, since the recursion needs the filter's
            // own output. The input was read above, so output may be the same buffer.
            output[i] = static_cast<float>(y) * kWahAttenuation;
        }
    } else {
        for (int32_t i = 0; i < count; ++i) {
            // c refers to mCurrent, so these steps persist into the next voice's call.
            c.a1 -= (c.a1 - t.a1) * glide;
            c.a2 -= (c.a2 - t.a2) * glide;
            c.b0 -= (c.b0 - t.b0) * glide;
            c.b1 -= (c.b1 - t.b1) * glide;
            c.b2 -= (c.b2 - t.b2) * glide;
            const double x = input[i];
            const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            output[i] = static_cast<float>(y) * kWahAttenuation;
        }
    }
    h.y1 = y1;
    h.y2 = y2;
    h.x1 = x1;
    h.x2 = x2;
}

// Pedal 0.5, for example, gives 33 dB, a centre of about 707 Hz, a Q of 2.5 and v of about 44.7.
VoiceLevelStage::Coefficients VoiceLevelStage::WahTargets(float pedal) const
{
    const double p = pedal;
    const double gainDb = 6.0 * p + 30.0;
    if (gainDb == 0.0)
        return Coefficients{};
    const double fs = mSampleRate;
    const double centre = 250.0 * std::pow(8.0, p);
    const double w = 2.0 * fs * std::tan(kPi * centre / fs);
    const double q = p + 2.0;
    const double v = static_cast<float>(std::pow(10.0, gainDb / 20.0));
    const double halfPeriod = 1.0 / (2.0 * fs);
    // w times halfPeriod is tan(pi x centre / fs), so wt2 is that tangent squared.
    const double wt2 = w * w * halfPeriod * halfPeriod;
    const double bandwidth = w / q;
    const double boost = v * bandwidth * halfPeriod;
    const double a0 = 1.0 + bandwidth * halfPeriod + wt2;

    Coefficients c;
    c.b0 = (1.0 + boost + wt2) / a0;
    c.b1 = 2.0 * (wt2 - 1.0) / a0;
    // Numerator and denominator differ only in the bandwidth term, which does not enter the middle
    // coefficient. The gain is therefore 1 at 0 Hz and v at the centre.
    c.a1 = c.b1;
    c.b2 = (1.0 - boost + wt2) / a0;
    c.a2 = (1.0 - bandwidth * halfPeriod + wt2) / a0;
    return c;
}

} // namespace Processor
} // namespace Velmora
