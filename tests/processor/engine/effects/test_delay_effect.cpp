// The stereo echo: where the echoes land (free and tempo-synced times), how they decay, the
// dry/wet mix, the half-time right tap during a time change, and a clean tail at full feedback.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "processor/engine/effects/DelayEffect.h"
#include "processor/engine/core/ModuleGeometry.h"

using Velmora::Processor::DelayEffect;
using Velmora::Processor::DelaySettings;
using Velmora::Processor::ModuleGeometry;

namespace {

constexpr int32_t kBlock = ModuleGeometry::kBlockLength;

struct Stereo
{
    std::vector<float> left, right;
};

/** A delay set up as the engine does it (44100 Hz, then the real rate). */
class Echo
{
public:
    explicit Echo(float rate = 44100.0f) : mRate(rate)
    {
        EXPECT_EQ(mDelay.SetUp(44100), 0);
        mDelay.SetSampleRate(rate);
    }

    void Set(float timeMs, float feedback, float mix, int32_t sync = 0, float tempo = 120.0f,
             int32_t division = 1)
    {
        DelaySettings settings;
        settings.timeMs = timeMs;
        settings.feedback = feedback;
        settings.mix = mix;
        settings.sync = sync;
        settings.tempo = tempo;
        settings.division = division;
        mDelay.Settings(settings, DelayEffect::kSettingsCode);
    }

    /** Runs the input in place, block by block, as the engine does on its effect buses. */
    Stereo Run(Stereo in)
    {
        for (size_t i = 0; i < in.left.size(); i += kBlock) {
            const int32_t n = static_cast<int32_t>(std::min<size_t>(kBlock, in.left.size() - i));
            mDelay.Process(&in.left[i], &in.right[i], &in.left[i], &in.right[i], n);
        }
        return in;
    }

    Stereo Silence(double seconds) const
    {
        const size_t n = static_cast<size_t>(seconds * mRate);
        return {std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
    }

    /** Lets the tap times settle on silence, then answers one impulse on both inputs. */
    Stereo ImpulseResponse(double seconds)
    {
        Run(Silence(1.0));
        Stereo in = Silence(seconds);
        in.left[0] = in.right[0] = 1.0f;
        return Run(in);
    }

    DelayEffect mDelay;
    float mRate;
};

/** Area (sum) and centre (centroid, samples) of one echo inside [from, to). */
struct Pulse
{
    double area = 0.0;
    double centre = 0.0;
};

Pulse Measure(const std::vector<float>& v, double from, double to)
{
    Pulse pulse;
    double moment = 0.0;
    for (size_t i = static_cast<size_t>(std::max(0.0, from)); i < v.size() && i < to; ++i) {
        pulse.area += v[i];
        moment += static_cast<double>(i) * v[i];
    }
    pulse.centre = pulse.area != 0.0 ? moment / pulse.area : -1.0;
    return pulse;
}

} // namespace

TEST(DelayEffect, EchoesLandAtTheTimeAndDecayByTheFeedback)
{
    struct Case
    {
        float rate;
        float timeMs;
        float feedback;
    };
    const Case cases[] = {
        {44100.0f, 100.0f, 0.5f},
        {44100.0f, 333.0f, 0.8f},
        {96000.0f, 250.0f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rate " << c.rate << " time " << c.timeMs);
        Echo echo(c.rate);
        echo.Set(c.timeMs, c.feedback, 1.0f);
        const double period = c.timeMs * c.rate / 1000.0;
        const Stereo out = echo.ImpulseResponse(3.5 * c.timeMs / 1000.0);

        // Left: echoes every period, inverted, each the feedback times the one before with the
        // sign flipped. Right: the same line read at half the time.
        std::vector<Pulse> left, right;
        for (int32_t k = 1; k <= 3; ++k) {
            left.push_back(Measure(out.left, (k - 0.5) * period, (k + 0.5) * period));
            right.push_back(Measure(out.right, (k - 1) * period, k * period));
        }
        EXPECT_NEAR(left[0].centre, period, 2.0);
        EXPECT_NEAR(left[1].centre - left[0].centre, period, 2.0);
        EXPECT_NEAR(left[2].centre - left[1].centre, period, 2.0);
        EXPECT_NEAR(left[0].area, -1.0, 1e-5);
        EXPECT_NEAR(left[1].area / left[0].area, -c.feedback, 1e-5);
        EXPECT_NEAR(left[2].area / left[1].area, -c.feedback, 1e-5);

        EXPECT_NEAR(right[0].centre, 0.5 * period, 2.0);
        EXPECT_NEAR(right[1].centre - right[0].centre, period, 2.0);
        EXPECT_NEAR(right[0].area, -1.0, 1e-5);
        EXPECT_NEAR(right[1].area / right[0].area, -c.feedback, 1e-5);
        // Nothing before the first echo but the fading trace of the 1e-30 noise term.
        for (size_t i = 1; i < static_cast<size_t>(0.4 * period); ++i) {
            ASSERT_LT(std::fabs(out.left[i]), 1e-20f) << "sample " << i;
            ASSERT_LT(std::fabs(out.right[i]), 1e-20f) << "sample " << i;
        }
    }
}

TEST(DelayEffect, TempoSyncSetsTheTimeFromTheDivision)
{
    struct Case
    {
        int32_t sync;
        float tempo;
        int32_t division;
        float expectedMs;
    };
    const Case cases[] = {
        {1, 120.0f, -2, 1000.0f},   // two beats
        {1, 120.0f, 4, 125.0f},     // a quarter of a beat
        {1, 90.0f, 3, 222.2222f},   // a third of a beat
        {1, 0.0f, 4, 300.0f},       // no tempo: the free time
        {0, 120.0f, 4, 300.0f},     // not synchronised: the free time
        {1, 120.0f, 0, 5001.0f},    // infinitely long: the line's maximum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sync " << c.sync << " tempo " << c.tempo
                                          << " division " << c.division);
        Echo echo;
        echo.Set(300.0f, 0.0f, 1.0f, c.sync, c.tempo, c.division);
        const double period = c.expectedMs * 44.1;
        const Stereo out = echo.ImpulseResponse(c.expectedMs / 1000.0 + 0.1);
        const Pulse first = Measure(out.left, 0.5 * period, out.left.size());
        // The glide of the tap time ends within 0.02 % of its target.
        EXPECT_NEAR(first.centre, period, 2.0 + 2e-4 * period);
        EXPECT_NEAR(first.area, -1.0, 1e-5);
    }
}

TEST(DelayEffect, MixWeighsDryAndWetByEqualPower)
{
    struct Case
    {
        float mix;
        double dry;
        double wet;
    };
    for (const Case& c : {Case{0.0f, 1.0, 0.0}, Case{1.0f, 0.0, 1.0}, Case{0.5f, std::sqrt(0.5), std::sqrt(0.5)},
                          Case{0.25f, std::sqrt(0.75), 0.5}}) {
        SCOPED_TRACE(::testing::Message() << "mix " << c.mix);
        Echo echo;
        echo.Set(50.0f, 0.0f, c.mix);
        echo.Run(echo.Silence(1.0));
        Stereo in = echo.Silence(0.2);
        in.left[0] = 1.0f;
        in.right[0] = 0.5f;
        const Stereo out = echo.Run(in);
        EXPECT_NEAR(out.left[0], c.dry, 1e-6);
        EXPECT_NEAR(out.right[0], 0.5 * c.dry, 1e-6);
        // The echo carries the average of the inputs (0.75), inverted.
        EXPECT_NEAR(Measure(out.left, 1.0, out.left.size()).area, -0.75 * c.wet, 1e-5);
        if (c.mix == 0.0f) {
            EXPECT_EQ(out.left, in.left);
            EXPECT_EQ(out.right, in.right);
        }
    }
}

TEST(DelayEffect, FeedbackAboveTheMaximumActsAsTheMaximum)
{
    std::vector<double> ratios;
    for (const float feedback : {1.5f, 0.99f}) {
        Echo echo;
        echo.Set(20.0f, feedback, 1.0f);
        const Stereo out = echo.ImpulseResponse(0.07);
        const double period = 20.0 * 44.1;
        const double first = Measure(out.left, 0.5 * period, 1.5 * period).area;
        const double second = Measure(out.left, 1.5 * period, 2.5 * period).area;
        ratios.push_back(second / first);
    }
    EXPECT_NEAR(ratios[0], -0.99, 1e-5);
    EXPECT_EQ(ratios[0], ratios[1]);
}

TEST(DelayEffect, TailAtFullFeedbackDiesToExactZeroWithoutNaN)
{
    // A short time makes many round trips; the tail decays through the normal range and the
    // line is flushed to exact zeros instead of filling with subnormal numbers.
    for (const float feedback : {0.0f, 1.5f}) {
        SCOPED_TRACE(::testing::Message() << "feedback " << feedback);
        Echo echo;
        echo.Set(1.0f, feedback, 1.0f);
        echo.Run(echo.Silence(0.5));
        Stereo burst = echo.Silence(1.0);
        for (size_t i = 0; i < burst.left.size(); ++i)
            burst.left[i] = burst.right[i] = (i / 7) % 2 == 0 ? 1.0f : -0.4f;
        const Stereo loud = echo.Run(burst);
        const Stereo tail = echo.Run(echo.Silence(14.0));
        float peak = 0.0f;
        for (const Stereo* s : {&loud, &tail}) {
            for (size_t i = 0; i < s->left.size(); ++i) {
                ASSERT_TRUE(std::isfinite(s->left[i]) && std::isfinite(s->right[i])) << "sample " << i;
                peak = std::max({peak, std::fabs(s->left[i]), std::fabs(s->right[i])});
            }
        }
        // Loop gain 0.99: the output never exceeds the input's peak / (1 - 0.99).
        EXPECT_LE(peak, 100.0f);
        const size_t lastSecond = tail.left.size() - 44100;
        for (size_t i = lastSecond; i < tail.left.size(); ++i) {
            ASSERT_EQ(tail.left[i], 0.0f) << "sample " << i;
            ASSERT_EQ(tail.right[i], 0.0f) << "sample " << i;
        }
    }
}

TEST(DelayEffect, RightTapReadsAtHalfTheLeftDelayThroughATimeChange)
{
    // A ramp keeps every read linear in its delay: an inverted spline read of the ramp at a
    // delay of D samples gives -(ramp at the newest sample - D - 0.5), so each output sample
    // tells at which delay its tap read.
    const double slope = 1e-5;
    Echo echo;
    echo.Set(1000.0f, 0.0f, 1.0f);
    const size_t settle = 88200;
    const size_t total = settle + 44100;
    Stereo ramp = echo.Silence(static_cast<double>(total) / 44100.0);
    for (size_t i = 0; i < ramp.left.size(); ++i)
        ramp.left[i] = ramp.right[i] = static_cast<float>(slope * i);
    Stereo first{std::vector<float>(ramp.left.begin(), ramp.left.begin() + settle),
                 std::vector<float>(ramp.right.begin(), ramp.right.begin() + settle)};
    echo.Run(first);
    echo.Set(500.0f, 0.0f, 1.0f);
    Stereo second{std::vector<float>(ramp.left.begin() + settle, ramp.left.end()),
                  std::vector<float>(ramp.right.begin() + settle, ramp.right.end())};
    const Stereo out = echo.Run(second);

    double maxLeft = 0.0, lastLeft = 0.0;
    for (size_t j = 0; j < out.left.size(); ++j) {
        const double n = static_cast<double>(settle + j);
        // The newest sample in the line when sample n is read is n - 1.
        const double leftDelay = (n - 1.0) - 0.5 + out.left[j] / slope;
        const double rightDelay = (n - 1.0) - 0.5 + out.right[j] / slope;
        ASSERT_NEAR(rightDelay, 0.5 * leftDelay, 0.05) << "sample " << j;
        maxLeft = std::max(maxLeft, leftDelay);
        lastLeft = leftDelay;
    }
    // The left tap glided from 1000 ms down to 500 ms within the second (0.5 ms = 22 samples).
    EXPECT_NEAR(maxLeft, 44100.0, 22.0);
    EXPECT_NEAR(lastLeft, 22050.0, 22.0);
}

TEST(DelayEffect, ClearAndRateChangeStartFromAnEmptyLine)
{
    for (const bool rateChange : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "rate change " << rateChange);
        Echo echo;
        echo.Set(100.0f, 0.9f, 1.0f);
        Stereo noise = echo.Silence(0.5);
        for (size_t i = 0; i < noise.left.size(); ++i)
            noise.left[i] = noise.right[i] = (i % 13) * 0.1f - 0.6f;
        echo.Run(noise);
        if (rateChange)
            echo.mDelay.SetSampleRate(48000.0f);
        else
            echo.mDelay.Clear();
        const Stereo out = echo.Run(echo.Silence(0.5));
        for (size_t i = 0; i < out.left.size(); ++i) {
            ASSERT_EQ(out.left[i], 0.0f) << "sample " << i;
            ASSERT_EQ(out.right[i], 0.0f) << "sample " << i;
        }
    }
}

// A silent line fed silence is not run through, and what comes out is what running it gives, bit
// for bit: a fresh line, a tail that died out through the feedback, a tail still ringing when the
// input returns, with the input returning at a block's start or inside one. The reference is fed
// the smallest float instead of silence: the feedback sum absorbs it or flushes it to the zero the
// subject pushes, the wet-only mix gives it no weight at the output, and being non-zero it is
// never skipped.
TEST(DelayEffect, SkippingASilentLineGivesTheOutputOfRunningIt)
{
    struct Case
    {
        const char* name;
        float timeMs;
        float feedback;
        double quietSeconds;   ///< silence after the first pulse, before the second
        size_t returnOffset;   ///< where in its block the second pulse starts
        bool skipped;          ///< the line is silent (skipped) when the second pulse comes
    };
    const Case cases[] = {
        {"no feedback, input returns inside a block", 250.0f, 0.0f, 6.0, 17, true},
        {"tail died out, input returns at a block start", 50.0f, 0.5f, 14.0, 0, true},
        {"tail still ringing when the input returns", 50.0f, 0.5f, 1.0, 5, false},
    };
    constexpr float kSmallest = std::numeric_limits<float>::denorm_min();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Echo subject;
        Echo reference;
        subject.Set(c.timeMs, c.feedback, 1.0f);
        reference.Set(c.timeMs, c.feedback, 1.0f);
        // `seconds` of `fill` with a 300-sample burst from `at`, for the subject (fill 0) and the
        // reference.
        const auto part = [&subject](double seconds, size_t at, float fill) {
            Stereo s = subject.Silence(seconds);
            for (size_t i = 0; i < s.left.size(); ++i) {
                const bool burst = i >= at && i < at + 300;
                s.left[i] = burst ? std::sin(0.05f * static_cast<float>(i)) : fill;
                s.right[i] = burst ? 0.5f * s.left[i] : fill;
            }
            return s;
        };
        const size_t returnAt = kBlock * 10 + c.returnOffset;
        Stereo got[3] = {subject.Run(part(0.5, 0, 0.0f)), subject.Run(part(c.quietSeconds, SIZE_MAX, 0.0f)), {}};
        EXPECT_EQ(subject.mDelay.IsLineSilent(), c.skipped);
        got[2] = subject.Run(part(2.0, returnAt, 0.0f));
        const Stereo expected[3] = {reference.Run(part(0.5, 0, kSmallest)),
                                    reference.Run(part(c.quietSeconds, SIZE_MAX, kSmallest)),
                                    reference.Run(part(2.0, returnAt, kSmallest))};
        EXPECT_FALSE(reference.mDelay.IsLineSilent());
        for (int32_t p = 0; p < 3; ++p) {
            for (size_t i = 0; i < got[p].left.size(); ++i) {
                ASSERT_EQ(got[p].left[i], expected[p].left[i]) << "part " << p << ", sample " << i;
                ASSERT_EQ(got[p].right[i], expected[p].right[i]) << "part " << p << ", sample " << i;
            }
        }
        const size_t echo = returnAt + static_cast<size_t>(c.timeMs * 44.1f) + 20;
        EXPECT_NE(got[2].left[echo], 0.0f) << "the echo came back";
    }
}

// The delay's shortcuts against its sample loop, bit for bit: noise through feedback at a tap
// time that settles, a change of time and its settling, the tail dying to a silent line and
// silence on it, then sound again.
TEST(DelayEffect, TheShortcutsGiveTheBitsOfTheSampleLoop)
{
    Stereo outputs[2];
    for (const bool shortcuts : {true, false}) {
        Echo echo;
        echo.mDelay.EnableShortcuts(shortcuts);
        uint32_t seed = 5;
        const auto noise = [&echo, &seed](double seconds) {
            Stereo s = echo.Silence(seconds);
            for (size_t i = 0; i < s.left.size(); ++i) {
                seed = seed * 1664525u + 1013904223u;
                s.left[i] = static_cast<float>(static_cast<int32_t>(seed)) * 1.0e-10f;
                s.right[i] = 0.5f * s.left[i];
            }
            return s;
        };
        Stereo& out = outputs[shortcuts ? 0 : 1];
        const auto play = [&out, &echo](const Stereo& in) {
            const Stereo s = echo.Run(in);
            out.left.insert(out.left.end(), s.left.begin(), s.left.end());
            out.right.insert(out.right.end(), s.right.begin(), s.right.end());
        };
        echo.Set(40.0f, 0.3f, 0.5f);
        play(echo.Silence(1.0));
        play(noise(1.5));
        echo.Set(90.0f, 0.3f, 0.5f);
        play(noise(1.5));
        play(echo.Silence(13.0));   // the echoes die within 7 s, then a line length of zeros
        EXPECT_TRUE(echo.mDelay.IsLineSilent()) << "the tail has died: the silent line is skipped";
        play(noise(0.2));
    }
    ASSERT_EQ(outputs[0].left.size(), outputs[1].left.size());
    for (size_t i = 0; i < outputs[0].left.size(); ++i) {
        ASSERT_EQ(std::memcmp(&outputs[0].left[i], &outputs[1].left[i], sizeof(float)), 0) << "sample " << i;
        ASSERT_EQ(std::memcmp(&outputs[0].right[i], &outputs[1].right[i], sizeof(float)), 0) << "sample " << i;
    }
}
