#include "processor/engine/voice/BandLimitedStep.h"

#include <cmath>
#include <new>

namespace Velmora {
namespace Processor {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Blackman window over x in [-1, 1].
double Blackman(double x)
{
    return 0.42 + 0.5 * std::cos(kPi * x) + 0.08 * std::cos(2.0 * kPi * x);
}
} // namespace

const BandLimitedStep& BandLimitedStep::ForRate(float sampleRate)
{
    if (sampleRate <= 44100.0f)
        return Standard();
    try {
        return sampleRate <= 48000.0f ? Wide() : High();
    } catch (const std::bad_alloc&) {
        return Standard();
    }
}

bool BandLimitedStep::Prepare()
{
    try {
        Standard();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// One static per set: a set is built by the first request for its rate, and a build that threw
// is tried again by the next request.
const BandLimitedStep& BandLimitedStep::Standard()
{
    static const BandLimitedStep set(512, 16384, 0.45, 0.43);
    return set;
}

const BandLimitedStep& BandLimitedStep::Wide()
{
    static const BandLimitedStep set(1024, 34950, 0.45, 0.43);
    return set;
}

const BandLimitedStep& BandLimitedStep::High()
{
    static const BandLimitedStep set(2048, 40400, 0.35, 0.33);
    return set;
}

BandLimitedStep::BandLimitedStep(int32_t oversampling, int32_t length, double sawCutoff,
                                 double pulseCutoff)
    : mOversampling(oversampling), mLength(length),
      mReach((length / 2 + oversampling - 1) / oversampling)
{
    // The window at the table points 1..L, shared by both steps. The points lie symmetrically
    // about the centre and the window is even, so each point left of it takes its mirror's value.
    const int32_t half = mLength / 2;
    const double halfSpan = static_cast<double>(half) / mOversampling;   // samples
    std::vector<double> window(static_cast<size_t>(mLength) + 1, 0.0);
    for (int32_t m = half; m <= mLength; ++m) {
        const double t = static_cast<double>(m - half) / mOversampling;
        window[static_cast<size_t>(m)] = Blackman(t / halfSpan);
        window[static_cast<size_t>(mLength - m)] = window[static_cast<size_t>(m)];
    }
    Fill(mSaw, window, sawCutoff);
    Fill(mPulse, window, pulseCutoff);
}

// Integrates the windowed sinc over the L + 1 table points (trapezoids at O points per sample),
// then stores, per sub-sample offset, the step minus the ideal step at each sample it reaches.
void BandLimitedStep::Fill(std::vector<float>& table, const std::vector<double>& window, double cutoff) const
{
    const int32_t half = mLength / 2;
    // The windowed sinc, even about the centre like the window; point 0 is never read.
    std::vector<double> step(static_cast<size_t>(mLength) + 1, 0.0);
    for (int32_t m = half; m <= mLength; ++m) {
        const double t = static_cast<double>(m - half) / mOversampling;
        const double sinc = t == 0.0 ? 2.0 * cutoff : std::sin(2.0 * kPi * cutoff * t) / (kPi * t);
        step[static_cast<size_t>(m)] = sinc * window[static_cast<size_t>(m)];
        step[static_cast<size_t>(mLength - m)] = step[static_cast<size_t>(m)];
    }
    double previous = 0.0;   // the window is 0 at both ends
    double sum = 0.0;
    for (int32_t m = 1; m <= mLength; ++m) {
        const double value = step[static_cast<size_t>(m)];
        sum += 0.5 * (previous + value);
        step[static_cast<size_t>(m)] = sum;
        previous = value;
    }
    step[0] = 0.0;
    for (double& s : step)
        s /= sum;

    const int32_t width = 2 * mReach;
    table.assign(static_cast<size_t>(mOversampling) * static_cast<size_t>(width) + kPadding, 0.0f);
    for (int32_t offset = 0; offset < mOversampling; ++offset) {
        float* row = table.data() + static_cast<size_t>(offset) * static_cast<size_t>(width);
        for (int32_t k = 0; k < width; ++k) {
            const int32_t j = k - mReach;   // sample relative to the current one
            const int64_t m = static_cast<int64_t>(half) + offset + static_cast<int64_t>(j) * mOversampling;
            const double s = m <= 0 ? 0.0 : (m >= mLength ? 1.0 : step[static_cast<size_t>(m)]);
            row[k] = static_cast<float>(j >= 0 ? s - 1.0 : s);
        }
    }
}

} // namespace Processor
} // namespace Velmora
