// The vibrato oscillator measured from its output: rates, shapes, the bent and limited rate, the
// random shapes and its sleep when no route uses it.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "../ModSourcePorts.h"
#include "processor/engine/modulation/GlobalModOscillator.h"

using namespace ModTest;
using Velmora::Processor::GlobalModOscillator;
using Velmora::Processor::VibratoCommand;

namespace {

constexpr double kTwoPi = 6.283185307179586;
const double kBlockSeconds = kBlock * static_cast<double>(1.0f / kRate);

// Each test drives one oscillator through the record and reads it back through the acquired port.
// gtest creates a fresh fixture per test, so phase, depth and routes start anew every time. A
// fatal failure in SetUp keeps the test body from running, so the bodies can use out without
// checking it.
class VibratoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No table in the record: the oscillator builds a pure sine.
        ASSERT_EQ(osc.SetUp(record, GlobalModOscillator::kSetUpCode, 44100), 0);
        osc.SetSampleRate(kRate);
        out = osc.AcquireOutput(31);
        ASSERT_NE(out, nullptr);
    }

    // The record has to be written before Command is called. Id 1 goes with shape and rate, id 3
    // with depth. The shape codes used below are 64 sine, 65 square, 66 rising saw, 67 falling
    // saw, 68 triangle, 69 random and 70 sample and hold.
    void Set(int32_t shape, float rate)
    {
        record.shape = shape;
        record.rate = rate;
        osc.Command(record, 1);
    }

    void SetDepth(float depth)
    {
        record.depth = depth;
        osc.Command(record, 3);
    }

    std::vector<float> Run(int32_t blocks)
    {
        std::vector<float> values;
        for (int32_t b = 0; b < blocks; ++b) {
            osc.ProcessBlock();
            // One sample per block is enough, since the value is constant over a block; the result
            // is a curve sampled at kBlocksPerSecond.
            values.push_back(out->mData[0]);
        }
        return values;
    }

    std::vector<float> RunSeconds(double seconds)
    {
        // The cast drops a partial last block, so a run may be slightly shorter than asked.
        return Run(static_cast<int32_t>(seconds * kBlocksPerSecond));
    }

    VibratoCommand record;
    GlobalModOscillator osc;
    SignalPort* out = nullptr;
};

} // namespace

TEST_F(VibratoTest, SineFrequencyFollowsTheRate)
{
    for (float rate : {0.5f, 3.0f, 12.0f, 40.0f}) {
        Set(64, rate);
        const double seconds = 20.0;
        // A crossing can fall just inside or outside either end of the run, hence the tolerance of
        // one: 3 Hz over 20 s gives 59 to 61.
        EXPECT_NEAR(RisingCrossings(RunSeconds(seconds)), rate * seconds, 1.0) << rate;
    }
}

TEST_F(VibratoTest, SineStartsAtZeroPhaseAndFollowsTheSineCurve)
{
    Set(64, 2.0f);
    const std::vector<float> values = Run(2000);
    for (int32_t k : {1, 10, 125, 250, 600, 1999}) {
        // values[0] is read after the first block has been processed, so entry k lies k + 1 blocks
        // after phase zero.
        const double expected = std::sin(kTwoPi * 2.0 * kBlockSeconds * (k + 1));
        EXPECT_NEAR(values[k], expected, 2e-3) << k;
    }
}

TEST_F(VibratoTest, SquareHalvesLastHalfAPeriodEach)
{
    Set(65, 2.0f);
    const std::vector<float> values = RunSeconds(3.0);
    std::vector<int32_t> runs;
    int32_t length = 1;
    for (size_t i = 1; i < values.size(); ++i) {
        ASSERT_TRUE(values[i] == 0.0f || values[i] == 1.0f) << values[i];
        if (values[i] != values[i - 1]) {
            runs.push_back(length);
            length = 1;
        } else {
            ++length;
        }
    }
    // Three seconds at 2 Hz hold about 12 halves. The run still open at the end is never pushed,
    // so a cut-off half is not measured.
    ASSERT_GE(runs.size(), 5u);
    const double half = 0.5 / 2.0 * kBlocksPerSecond;   // blocks
    for (size_t r = 1; r < runs.size(); ++r)   // the first run starts inside a half
        EXPECT_NEAR(runs[r], half, 1.0) << r;
}

TEST_F(VibratoTest, TriangleSpansMinusOneToOneOncePerPeriod)
{
    Set(68, 4.0f);
    const std::vector<float> values = RunSeconds(10.0);
    float low = 0.0f;
    float high = 0.0f;
    for (float v : values) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // The block grid can step over the exact peak, so the extremes only need to come close to it.
    EXPECT_NEAR(low, -1.0f, 0.02f);
    EXPECT_NEAR(high, 1.0f, 0.02f);
    EXPECT_NEAR(RisingCrossings(values), 40, 1);
}

TEST_F(VibratoTest, FallingSawWrapsOncePerSecondAtOneHertz)
{
    Set(67, 1.0f);
    const std::vector<float> values = RunSeconds(5.0);
    // The saw falls by 2 in one second at 1 Hz, so each block takes 2 x kBlockSeconds off it. A
    // wrap adds 2 on top of that fall.
    const double drop = 2.0 * kBlockSeconds;
    int32_t wraps = 0;
    for (size_t i = 1; i < values.size(); ++i) {
        const double step = values[i] - values[i - 1];
        if (step > 0.0) {
            ++wraps;
            EXPECT_NEAR(step, 2.0 - drop, 1e-4) << i;
        } else {
            EXPECT_NEAR(step, -drop, 1e-4) << i;
        }
    }
    EXPECT_EQ(wraps, 5);
}

TEST_F(VibratoTest, RisingSawMirrorsTheFallingOne)
{
    Set(66, 3.0f);
    const std::vector<float> rising = Run(500);
    GlobalModOscillator other;
    VibratoCommand otherRecord;
    ASSERT_EQ(other.SetUp(otherRecord, GlobalModOscillator::kSetUpCode, 44100), 0);
    SignalPort* otherOut = other.AcquireOutput(31);
    otherRecord.shape = 67;
    otherRecord.rate = 3.0f;
    other.Command(otherRecord, 1);
    for (size_t i = 0; i < rising.size(); ++i) {
        other.ProcessBlock();
        // Exact equality needs the same phase step in both oscillators. This one gets its sample
        // rate from SetUp alone, so 44100 there has to match kRate.
        ASSERT_EQ(rising[i], -otherOut->mData[0]) << i;
    }
}

TEST_F(VibratoTest, RateInputBendsTheRateExponentially)
{
    SourcePort pressure(SignalPort::kKindControl, 1.0f);
    osc.ConnectRate(GlobalModOscillator::kRateInput, &pressure.port);
    Set(64, 2.0f);
    SetDepth(0.5f);   // 2 x 64^0.5 = 16 Hz
    EXPECT_NEAR(RisingCrossings(RunSeconds(10.0)), 160, 1);

    // 64^0 = 1, so a connected input at zero depth leaves 2 Hz, or 20 crossings in 10 s.
    SetDepth(0.0f);
    Set(64, 2.0f);
    EXPECT_NEAR(RisingCrossings(RunSeconds(10.0)), 20, 1);

    // The depth is raised again first: with the input still connected the count would be 160, so
    // 20 can only come from the disconnect.
    SetDepth(0.5f);
    osc.DisconnectRate(GlobalModOscillator::kRateInput);   // back to the set rate at once
    EXPECT_NEAR(RisingCrossings(RunSeconds(10.0)), 20, 1);
}

TEST_F(VibratoTest, BentRateIsLimitedTo500Hz)
{
    SourcePort pressure(SignalPort::kKindControl, 1.0f);
    osc.ConnectRate(GlobalModOscillator::kRateInput, &pressure.port);
    Set(67, 300.0f);
    SetDepth(1.0f);   // 300 x 64 = 19200 Hz asked
    const std::vector<float> values = Run(200);
    const double drop = 2.0 * 500.0 * kBlockSeconds;
    for (size_t i = 1; i < values.size(); ++i) {
        ASSERT_LE(std::fabs(values[i]), 1.0f) << i;
        const double step = values[i] - values[i - 1];
        // Taking 2 off a rising step undoes the wrap, so both cases compare with the same fall.
        // This works while a block falls by less than 2, that is, wraps at most once.
        EXPECT_NEAR(step < 0.0 ? step : step - 2.0, -drop, 1e-3) << i;
    }
}

TEST_F(VibratoTest, RandomShapeIsBoundedAndDoesNotRepeat)
{
    Set(69, 1.0f);
    const std::vector<float> values = Run(3000);
    std::set<float> distinct(values.begin(), values.end());
    // With 3000 values, more than 2970 must be distinct.
    EXPECT_GT(distinct.size(), values.size() * 99 / 100);   // a rare float coincidence only
    for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_GT(values[i], 0.0f);
        ASSERT_LT(values[i], 1.0f);
        if (i > 0) {
            ASSERT_NE(values[i], values[i - 1]) << i;
        }
    }
    EXPECT_LT(*distinct.begin(), 0.01f);    // the values spread over the whole range
    EXPECT_GT(*distinct.rbegin(), 0.99f);
}

TEST_F(VibratoTest, SampleAndHoldKeepsEachValueForATenthOfASecond)
{
    Set(70, 1.0f);
    const std::vector<float> values = RunSeconds(5.0);
    std::vector<int32_t> holds;
    int32_t length = 1;
    for (size_t i = 1; i < values.size(); ++i) {
        // Values up to and including the first change are not range checked, and the first hold is
        // left out of the length check below.
        if (!holds.empty()) {   // from the first hold on
            ASSERT_GT(values[i], 0.0f);
            ASSERT_LT(values[i], 1.0f);
        }
        if (values[i] != values[i - 1]) {
            holds.push_back(length);
            length = 1;
        } else {
            ++length;
        }
    }
    // Five seconds of 0.1 s holds give about 50, although the rate is set to 1 Hz: the hold time
    // does not follow it.
    ASSERT_GE(holds.size(), 40u);
    for (size_t h = 1; h < holds.size(); ++h)
        EXPECT_NEAR(holds[h], 0.1 * kBlocksPerSecond, 1.0) << h;
}

TEST_F(VibratoTest, OutputHoldsTheValueOverTheBlockAndThePreviousInFront)
{
    Set(68, 5.0f);
    osc.ProcessBlock();
    const float previous = out->mData[0];
    osc.ProcessBlock();
    // mData can be indexed below zero, down to -kHistory; index -1 is the last sample of the block
    // before.
    EXPECT_EQ(out->mData[-1], previous);
    EXPECT_NE(out->mData[0], previous);
    for (int32_t i = 1; i < kBlock; ++i)
        EXPECT_EQ(out->mData[i], out->mData[0]);
}

TEST_F(VibratoTest, ReleasedOutputIsZeroedOnceAndStops)
{
    Set(68, 5.0f);
    Run(10);
    // The output must be nonzero here, or the zeros checked below would prove nothing.
    ASSERT_NE(out->mData[0], 0.0f);
    osc.ReleaseOutput();
    osc.ProcessBlock();
    for (int32_t i = -kHistory; i < kBlock; ++i)
        EXPECT_EQ(out->mData[i], 0.0f) << i;
    out->mData[0] = 0.25f;   // an asleep oscillator no longer writes its port
    osc.ProcessBlock();
    EXPECT_EQ(out->mData[0], 0.25f);
}

TEST_F(VibratoTest, BorrowedTableIsReadInsteadOfItsOwn)
{
    // A constant table yields 0.5 at every phase, which a sine could not hold for 300 blocks. It
    // has one entry more than tableSize, and is declared before the oscillator so that it outlives
    // it.
    std::vector<float> table(1025, 0.5f);   // a constant "sine"
    VibratoCommand borrowed;
    borrowed.sineTable = table.data();
    borrowed.tableSize = 1024;
    GlobalModOscillator other;
    ASSERT_EQ(other.SetUp(borrowed, GlobalModOscillator::kSetUpCode, 44100), 0);
    SignalPort* port = other.AcquireOutput(31);
    borrowed.rate = 7.0f;
    other.Command(borrowed, 1);
    for (int32_t b = 0; b < 300; ++b) {
        other.ProcessBlock();
        ASSERT_EQ(port->mData[0], 0.5f) << b;
    }
}
