// The engine's computed tables and the constant key pitch table.

#include <cmath>

#include <gtest/gtest.h>

#include "processor/engine/voice/KeyPitchTable.h"
#include "processor/engine/core/LookupTables.h"

using Velmora::Processor::KeyPitchTable;
using Velmora::Processor::LookupTables;

// The table is checked against the sum of its partials at a quarter cycle, where the extra
// partials move the value away from a plain sine's 1.0, and at half a cycle, where nothing may be
// left.
TEST(LookupTables, SineHasPartialsAndAGuardEntry)
{
    LookupTables tables;
    ASSERT_TRUE(tables.Build());
    const float* sine = tables.GetSine();
    EXPECT_EQ(sine[0], sine[LookupTables::kSineSize]);
    // Entry 2048 is a quarter cycle, so partial n stands at n times pi/2: the second adds nothing,
    // the third takes off 0.005203 and the fifth adds 0.0015, which gives 0.996297.
    const double quarter = 1.0 + 0.013867 * std::sin(M_PI) + 0.005203 * std::sin(1.5 * M_PI) +
                           0.0015 * std::sin(2.5 * M_PI);
    EXPECT_NEAR(sine[2048], quarter, 1e-6);
    EXPECT_NEAR(sine[2048], 0.9963, 1e-4);
    // Half a cycle: every partial crosses zero.
    EXPECT_NEAR(sine[4096], 0.0f, 1e-5);
}

TEST(LookupTables, RatioAndExponentialAnchors)
{
    LookupTables tables;
    ASSERT_TRUE(tables.Build());
    // Twelve entries make an octave around entry 120, so entry 0 is 2^-10 and entry 240 is 2^10.
    EXPECT_EQ(tables.GetSemitoneRatios()[120], 1.0f);
    EXPECT_EQ(tables.GetSemitoneRatios()[132], 2.0f);
    EXPECT_FLOAT_EQ(tables.GetSemitoneRatios()[0], 1.0f / 1024.0f);
    EXPECT_FLOAT_EQ(tables.GetSemitoneRatios()[240], 1024.0f);

    EXPECT_EQ(tables.GetExponential()[4096], 1.0f);
    EXPECT_FLOAT_EQ(tables.GetExponential()[0], std::ldexp(1.0f, -24));
    // The range is open at the top: 2^24 itself must not be reached by the last entry.
    EXPECT_LT(tables.GetExponential()[8191], std::ldexp(1.0f, 24));

    EXPECT_EQ(tables.GetTangent()[0], 0.0f);
    EXPECT_NEAR(tables.GetTangent()[4096], 1.0f, 1e-3);

    // Tuning ratios: entry n + 36 is n semitones.
    EXPECT_EQ(tables.GetTuningRatios()[36], 1.0f);
    EXPECT_FLOAT_EQ(tables.GetTuningRatios()[48], 2.0f);
    // Entry 0 is 36 semitones down, three octaves, hence 2^-3 = 0.125.
    EXPECT_FLOAT_EQ(tables.GetTuningRatios()[0], 0.125f);
    EXPECT_FLOAT_EQ(tables.GetVelocityScale()[127], 1.0f);
}

TEST(LookupTables, ReleaseEmptiesEverything)
{
    LookupTables tables;
    ASSERT_TRUE(tables.Build());
    tables.Release();
    EXPECT_FALSE(tables.IsBuilt());
    EXPECT_EQ(tables.GetSine(), nullptr);
}

TEST(KeyPitchTable, EqualTemperamentToTwoDecimals)
{
    // A key below the lowest tabulated one, 21, reads as 0 Hz, while 500 reads as key 127.
    EXPECT_EQ(KeyPitchTable::Get(20), 0.0f);
    EXPECT_FLOAT_EQ(KeyPitchTable::Get(21), 27.5f);
    // Table values are cut, not rounded, to two decimals: middle C is 261.6256 Hz and stands as
    // 261.62, and key 63 at 311.127 Hz stands as 311.12.
    EXPECT_FLOAT_EQ(KeyPitchTable::Get(60), 261.62f);
    EXPECT_FLOAT_EQ(KeyPitchTable::Get(63), 311.12f);
    EXPECT_FLOAT_EQ(KeyPitchTable::Get(69), 440.0f);
    EXPECT_FLOAT_EQ(KeyPitchTable::Get(127), 12543.85f);
    EXPECT_FLOAT_EQ(KeyPitchTable::Get(500), 12543.85f);
}
