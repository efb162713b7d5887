// The fractional delay line: where an impulse or a sine lands for each interpolation mode, the
// mirrored circular buffer across its wrap, and its lifecycle.

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "processor/engine/effects/DelayLine.h"

using Velmora::Processor::DelayLine;

namespace {

// At 1000 Hz one millisecond is one sample, so delays read directly in samples.
constexpr float kRate = 1000.0f;

DelayLine MakeLine(int32_t mode, float maximumMs = 64.0f)
{
    DelayLine line;
    line.SetUp(kRate, maximumMs);
    DelayLine::LineCommand command;
    command.mode = mode;
    line.Command(command, DelayLine::kModeCode);
    return line;
}

/** Response at a fixed delay to one pushed impulse: entry k is read when the impulse is k
    samples old. */
std::vector<double> ImpulseResponse(DelayLine& line, float delay, int32_t length)
{
    std::vector<double> response;
    for (int32_t k = 0; k < length; ++k) {
        line.Push(k == 0 ? 1.0f : 0.0f);
        response.push_back(line.Read(delay));
    }
    return response;
}

double Sum(const std::vector<double>& h)
{
    double sum = 0.0;
    for (double v : h)
        sum += v;
    return sum;
}

double Centroid(const std::vector<double>& h)
{
    double moment = 0.0;
    for (size_t k = 0; k < h.size(); ++k)
        moment += static_cast<double>(k) * h[k];
    return moment / Sum(h);
}

} // namespace

TEST(DelayLine, ImpulseLandsWhereEachModePutsIt)
{
    struct Case
    {
        int32_t mode;
        float delay;       // samples
        double gain;       // sum of the response: the line's gain at 0 Hz
        double centre;     // centroid of the response, samples
        int32_t first;     // first and last non-zero response sample
        int32_t last;
    };
    const Case cases[] = {
        // Linear: split between the two neighbours of the fractional delay.
        {1, 7.25f, 1.0, 7.25, 7, 8},
        {3, 12.5f, 1.0, 12.5, 12, 13},
        {1, 9.0f, 1.0, 9.0, 9, 9},
        // No interpolation: the integer part of the delay.
        {5, 7.75f, 1.0, 7.0, 7, 7},
        // Inverted B-spline: three neighbours, inverted, half a sample late.
        {4, 0.0f, -1.0, 0.5, 0, 1},
        {4, 7.25f, -1.0, 7.75, 7, 9},
        {4, 20.6f, -1.0, 21.1, 20, 22},
        // Allpass of coefficient 1 - d: delay d / (2 - d) past the integer part at low frequency.
        {2, 7.5f, 1.0, 7.0 + 0.5 / 1.5, 7, 63},
        {2, 10.75f, 1.0, 10.0 + 0.75 / 1.25, 10, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " delay " << c.delay);
        DelayLine line = MakeLine(c.mode);
        const std::vector<double> h = ImpulseResponse(line, c.delay, 60);
        EXPECT_NEAR(Sum(h), c.gain, 1e-6);
        EXPECT_NEAR(Centroid(h), c.centre, 1e-5);
        for (int32_t k = 0; k < static_cast<int32_t>(h.size()); ++k) {
            if (k < c.first || k > c.last) {
                EXPECT_EQ(h[k], 0.0) << "sample " << k;
            }
        }
        EXPECT_NE(h[c.first], 0.0);
    }
}

TEST(DelayLine, InvertedSplineAtZeroDelayAveragesTheNewestTwo)
{
    DelayLine line = MakeLine(DelayLine::kInvertedSpline);
    line.Push(0.25f);
    line.Push(1.0f);
    EXPECT_FLOAT_EQ(line.Read(0.0f), -0.5f * 1.0f - 0.5f * 0.25f);
}

TEST(DelayLine, DelayedSineStaysWithinTheInterpolationErrorBound)
{
    // A sine of 40 samples per cycle, read at fractional delays once the line is full.
    const double w = 2.0 * M_PI / 40.0;
    // Largest error for a unit sine at the fraction d of the delay.
    const auto linearBound = [w](double d) { return 0.5 * d * (1.0 - d) * w * w; };
    const auto splineBound = [w](double) { return w * w / 8.0; };   // its variance is 1/4
    const auto nearestBound = [w](double d) { return w * d; };
    struct Case
    {
        int32_t mode;
        double sign;       // the inverted spline returns the sine upside down
        double lateness;   // extra delay of the mode, samples
        std::function<double(double)> bound;
    };
    const Case cases[] = {
        {1, 1.0, 0.0, linearBound},
        {4, -1.0, 0.5, splineBound},
        {5, 1.0, 0.0, nearestBound},
    };
    for (const Case& c : cases) {
        for (const float delay : {3.0f, 5.25f, 17.5f, 30.9f}) {
            SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " delay " << delay);
            DelayLine line = MakeLine(c.mode, 128.0f);
            const double bound = c.bound(delay - std::floor(delay)) + 1e-6;
            double worst = 0.0;
            for (int32_t n = 0; n < 400; ++n) {
                line.Push(static_cast<float>(std::sin(w * n)));
                const double read = line.Read(delay);
                if (n < 128)
                    continue;
                const double ideal = c.sign * std::sin(w * (n - delay - c.lateness));
                worst = std::max(worst, std::fabs(read - ideal));
            }
            EXPECT_LE(worst, bound);
        }
    }
}

TEST(DelayLine, AllpassKeepsTheLevelOfASine)
{
    DelayLine line = MakeLine(DelayLine::kAllpass, 128.0f);
    const double w = 2.0 * M_PI / 16.0;
    double peak = 0.0;
    for (int32_t n = 0; n < 2000; ++n) {
        line.Push(static_cast<float>(std::sin(w * n)));
        const double read = line.Read(6.4f);
        if (n > 1000)
            peak = std::max(peak, std::fabs(read));
    }
    EXPECT_NEAR(peak, 1.0, 0.01);
}

TEST(DelayLine, ReadsStayContinuousAcrossTheWrap)
{
    // A 16-sample line fed with a ramp for many turns of its buffer.
    DelayLine nearest = MakeLine(DelayLine::kNearest, 16.0f);
    DelayLine linear = MakeLine(1, 16.0f);
    ASSERT_EQ(nearest.GetLength(), 16);
    for (int32_t n = 0; n < 100; ++n) {
        nearest.Push(static_cast<float>(n));
        linear.Push(static_cast<float>(n));
        for (int32_t k = 0; k <= 15 && k <= n; ++k)
            ASSERT_EQ(nearest.Read(static_cast<float>(k)), static_cast<float>(n - k))
                << "sample " << n << " delay " << k;
        for (int32_t k = 0; k < 14 && k < n; ++k)
            ASSERT_EQ(linear.Read(k + 0.5f), n - k - 0.5f) << "sample " << n << " delay " << k;
    }
}

TEST(DelayLine, ReadsOutsideTheLineStayOnStoredSamples)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int32_t mode;
        float oldest;   // the oldest delay the mode reads in a 16-sample line
    };
    for (const Case& c : {Case{DelayLine::kNearest, 15.0f}, Case{1, 14.0f},
                          Case{DelayLine::kInvertedSpline, 13.0f}}) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
        DelayLine line = MakeLine(c.mode, 16.0f);
        for (int32_t n = 0; n < 40; ++n)
            line.Push(static_cast<float>(n));
        EXPECT_EQ(line.Read(1e9f), line.Read(c.oldest));
        EXPECT_EQ(line.Read(16.0f), line.Read(c.oldest));
        EXPECT_EQ(line.Read(-3.0f), line.Read(0.0f));
        EXPECT_EQ(line.Read(nan), line.Read(0.0f));
        EXPECT_TRUE(std::isfinite(line.Read(std::numeric_limits<float>::infinity())));
    }
}

TEST(DelayLine, RateChangeEmptiesTheLineAndTheAllpassState)
{
    DelayLine line = MakeLine(DelayLine::kAllpass);
    for (int32_t n = 0; n < 64; ++n) {
        line.Push(1.0f);
        line.Read(2.5f);
    }
    line.SetSampleRate(2.0f * kRate);
    EXPECT_EQ(line.GetLength(), 128);
    for (int32_t n = 0; n < 10; ++n)
        EXPECT_EQ(line.Read(1.25f), 0.0f);
}

TEST(DelayLine, ARateSetAgainOrAClearEmptiesWhateverWasWritten)
{
    // Lines of 8 samples and of 1 (where a whole turn leaves the indices as they started).
    struct Case
    {
        float maximumMs;
        int32_t pushes;
        bool asBlock;
    };
    const Case cases[] = {{8.0f, 0, false}, {8.0f, 1, false},  {8.0f, 7, false}, {8.0f, 8, false},
                          {8.0f, 9, false}, {8.0f, 8, true},   {8.0f, 19, true}, {1.0f, 1, false},
                          {1.0f, 2, true}};
    for (const Case& c : cases) {
        for (const bool clear : {false, true}) {
            DelayLine line = MakeLine(DelayLine::kNearest, c.maximumMs);
            line.SetSampleRate(kRate); // the engine's second set-up of the same rate
            const std::vector<float> ones(static_cast<size_t>(c.pushes), 1.0f);
            if (c.asBlock)
                line.PushBlock(ones.data(), c.pushes);
            else
                for (const float x : ones)
                    line.Push(x);
            if (clear)
                line.Clear();
            else
                line.SetSampleRate(kRate);
            for (int32_t delay = 0; delay < line.GetLength(); ++delay)
                EXPECT_EQ(line.Read(static_cast<float>(delay)), 0.0f)
                    << c.maximumMs << " ms, " << c.pushes << (c.asBlock ? " in a block" : "")
                    << (clear ? ", cleared" : ", rate set again") << ", delay " << delay;
        }
    }
}

TEST(DelayLine, ClearFreeAndAllocate)
{
    DelayLine line = MakeLine(1);
    for (int32_t n = 0; n < 10; ++n)
        line.Push(1.0f);
    line.Clear();
    EXPECT_EQ(line.Read(3.0f), 0.0f);

    line.Free();
    line.Push(1.0f);
    EXPECT_EQ(line.Read(0.0f), 0.0f);
    line.Allocate();
    line.Push(0.5f);
    EXPECT_EQ(line.Read(0.0f), 0.5f);

    DelayLine never;
    never.Push(1.0f);
    EXPECT_EQ(never.Read(0.0f), 0.0f);

    // Only code 2 sets the mode.
    DelayLine::LineCommand command;
    command.mode = DelayLine::kNearest;
    line.Command(command, 3);
    EXPECT_EQ(line.GetMode(), 1);
}
