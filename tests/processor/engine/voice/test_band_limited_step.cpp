// The band-limited step tables: every value of each rate's set is the one a direct evaluation of
// the windowed sinc gives at each point (the oscillators' recorded renders depend on these bits),
// and each rate class gets its own set.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "processor/engine/voice/BandLimitedStep.h"

using Velmora::Processor::BandLimitedStep;

namespace {

constexpr double kPi = 3.14159265358979323846;

/** The step residuals evaluated point by point, each point's window and sinc computed anew. */
std::vector<float> DirectResiduals(int32_t oversampling, int32_t length, double cutoff)
{
    const int32_t half = length / 2;
    const int32_t reach = (half + oversampling - 1) / oversampling;
    const double halfSpan = static_cast<double>(half) / oversampling;
    std::vector<double> step(static_cast<size_t>(length) + 1, 0.0);
    double previous = 0.0;
    double sum = 0.0;
    for (int32_t m = 1; m <= length; ++m) {
        const double t = static_cast<double>(m - half) / oversampling;
        const double sinc = t == 0.0 ? 2.0 * cutoff : std::sin(2.0 * kPi * cutoff * t) / (kPi * t);
        const double x = t / halfSpan;
        const double value = sinc * (0.42 + 0.5 * std::cos(kPi * x) + 0.08 * std::cos(2.0 * kPi * x));
        sum += 0.5 * (previous + value);
        step[static_cast<size_t>(m)] = sum;
        previous = value;
    }
    for (double& s : step)
        s /= sum;
    std::vector<float> rows;
    for (int32_t offset = 0; offset < oversampling; ++offset) {
        for (int32_t k = 0; k < 2 * reach; ++k) {
            const int32_t j = k - reach;
            const int64_t m = static_cast<int64_t>(half) + offset + static_cast<int64_t>(j) * oversampling;
            const double s = m <= 0 ? 0.0 : (m >= length ? 1.0 : step[static_cast<size_t>(m)]);
            rows.push_back(static_cast<float>(j >= 0 ? s - 1.0 : s));
        }
    }
    return rows;
}

struct StepSet
{
    float rate;
    int32_t oversampling;
    int32_t length;
    double sawCutoff;
    double pulseCutoff;
};

class BandLimitedStepSets : public testing::TestWithParam<StepSet>
{
};

/** Compares the rows of one step with the direct evaluation bit for bit, and its padding with 0. */
void ExpectRows(const BandLimitedStep& set, bool saw, const std::vector<float>& expected)
{
    const int32_t width = 2 * set.GetReach();
    int32_t differing = 0;
    for (int32_t offset = 0; offset < set.GetOversampling(); ++offset) {
        const float* row = saw ? set.GetSawResidual(offset) : set.GetPulseResidual(offset);
        differing += std::memcmp(row, expected.data() + static_cast<size_t>(offset) * width,
                                 sizeof(float) * static_cast<size_t>(width)) != 0;
    }
    EXPECT_EQ(differing, 0) << (saw ? "saw" : "pulse") << " rows differ";
    const float* last = saw ? set.GetSawResidual(set.GetOversampling() - 1) : set.GetPulseResidual(set.GetOversampling() - 1);
    for (int32_t k = 0; k < BandLimitedStep::kPadding; ++k)
        EXPECT_EQ(last[width + k], 0.0f);
}

} // namespace

TEST_P(BandLimitedStepSets, AreTheDirectEvaluationBitForBit)
{
    const StepSet& expected = GetParam();
    ASSERT_TRUE(BandLimitedStep::Prepare());
    const BandLimitedStep& set = BandLimitedStep::ForRate(expected.rate);
    ASSERT_EQ(set.GetOversampling(), expected.oversampling);
    ASSERT_EQ(set.GetLength(), expected.length);
    ExpectRows(set, true, DirectResiduals(expected.oversampling, expected.length, expected.sawCutoff));
    ExpectRows(set, false, DirectResiduals(expected.oversampling, expected.length, expected.pulseCutoff));
    // Every rate of a class answers with the same set.
    EXPECT_EQ(&BandLimitedStep::ForRate(expected.rate * 0.999f), &set);
}

INSTANTIATE_TEST_SUITE_P(EachRateClass, BandLimitedStepSets,
                         testing::Values(StepSet{44100.0f, 512, 16384, 0.45, 0.43},
                                         StepSet{48000.0f, 1024, 34950, 0.45, 0.43},
                                         StepSet{96000.0f, 2048, 40400, 0.35, 0.33}));
