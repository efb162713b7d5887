// The breakpoint-table curves: table contents, the absolute values they give without range
// scaling, and their inverses.

#include "basictools/CException.h"
#include "basictools/math/mapping/Mapping.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/math/mapping/QuenlarPotardMapping.h"
#include "basictools/math/mapping/QuenlarTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Velmora::MappingTools::IPotardMapping;
using Velmora::MappingTools::Mapping;
using Velmora::Quenlar::kQuenlarTableCount;
using Velmora::Quenlar::kQuenlarTables;
using Velmora::Quenlar::QuenlarPotardMapping;

namespace {

// A corner of a table, between two of which the entries run in a straight line. The index becomes
// a curve position when divided by the point count: 500 of 1250 is 0.4.
struct Breakpoint
{
    int mIndex;
    float mValue;
};

struct TableCase
{
    const char* mName;
    // Also the index of the last entry, since both ends are included: 1250 means entries 0 to
    // 1250, with 1250 steps between them.
    int mPointCount;
    std::vector<Breakpoint> mBreakpoints;
    // The ends of the curve's output, which need not be those of the entries. Qlar100_0 holds
    // entries from 0 to 1 but has a maximum of 100: at 0.32 its entry is 0.08 and its curve gives
    // 8.
    float mMinimum;
    float mMaximum;
};

// The order must match kQuenlarTables, because the first test pairs the two by index. Indices must
// rise strictly within a row, or the segment length that divides below would be zero.
const std::vector<TableCase> kTables = {
    {"Qlar50Herz", 1250, {{0, 0.0f}, {500, 5.0f}, {750, 10.0f}, {950, 20.0f}, {1250, 50.0f}}, 0.0f, 50.0f},
    {"QlarDecayAdjust", 1250, {{0, 1.0f}, {1250, 2.25f}}, 1.0f, 2.25f},
    {"QlarHarmonic", 1250, {{0, 0.375f}, {625, 1.0f}, {1250, 2.25f}}, 0.375f, 2.25f},
    {"Qlar100_0", 1000, {{0, 0.0f}, {320, 0.08f}, {560, 0.2f}, {800, 0.5f}, {1000, 1.0f}}, 0.0f, 100.0f},
    {"Qlar25_000Semitones",
     1250,
     {{0, 0.0f}, {500, 1.0f}, {900, 5.0f}, {1200, 20.0f}, {1250, 25.0f}},
     0.0f,
     25.0f},
    {"Qlar30_000",
     1250,
     {{0, 0.0f},
      {250, 0.05f},
      {375, 0.1f},
      {475, 0.2f},
      {625, 0.5f},
      {750, 1.0f},
      {850, 2.0f},
      {950, 4.0f},
      {1100, 10.0f},
      {1200, 20.0f},
      {1250, 30.0f}},
     0.0f,
     30.0f},
    {"Qlar1000_5", 1000, {{0, 0.0f}, {320, 0.08f}, {560, 0.2f}, {800, 0.5f}, {1000, 1.0f}}, 0.0f, 1000.0f},
};

} // namespace

TEST(QuenlarTables, EntriesLieOnTheLinesBetweenTheBreakpoints)
{
    // Fatal on a mismatch, since the loop indexes kQuenlarTables by the length of this list and
    // would read past the end of a shorter one.
    ASSERT_EQ(static_cast<std::size_t>(kQuenlarTableCount), kTables.size());
    for (std::size_t t = 0; t < kTables.size(); ++t) {
        const TableCase& expected = kTables[t];
        const Velmora::Quenlar::QuenlarTableInfo& table = kQuenlarTables[t];
        SCOPED_TRACE(expected.mName);
        EXPECT_STREQ(table.mName, expected.mName);
        EXPECT_EQ(table.mPointCount, static_cast<float>(expected.mPointCount));
        EXPECT_EQ(table.mMinimum, expected.mMinimum);
        EXPECT_EQ(table.mMaximum, expected.mMaximum);
        for (std::size_t b = 0; b + 1 < expected.mBreakpoints.size(); ++b) {
            const Breakpoint& a = expected.mBreakpoints[b];
            const Breakpoint& z = expected.mBreakpoints[b + 1];
            EXPECT_EQ(table.mEntries[a.mIndex], a.mValue) << a.mIndex;
            EXPECT_EQ(table.mEntries[z.mIndex], z.mValue) << z.mIndex;
            // Every entry of the segment, against the line computed in double and rounded once.
            for (int i = a.mIndex; i <= z.mIndex; ++i) {
                // Entry 300 of Qlar30_000 lies between 250 (0.05) and 375 (0.1), so the line gives
                // 0.05 + 0.05 x 50 / 125 = 0.07.
                const double line = static_cast<double>(a.mValue) + (static_cast<double>(z.mValue) - a.mValue) *
                                                                        (i - a.mIndex) / (z.mIndex - a.mIndex);
                // The tolerance grows with the value, as the spacing of floats does: 1e-6 at 0,
                // about 5e-5 at 50.
                EXPECT_NEAR(table.mEntries[i], line, 1e-6 * (1.0 + line)) << i;
            }
        }
    }
    // The first segment of Qlar50Herz steps by exactly one hundredth (as the nearest floats).
    EXPECT_EQ(kQuenlarTables[0].mEntries[1], 0.01f);
    EXPECT_EQ(kQuenlarTables[0].mEntries[2], 0.02f);
    EXPECT_EQ(kQuenlarTables[0].mEntries[37], 0.37f);
    EXPECT_EQ(kQuenlarTables[5].mEntries[300], 0.07f); // 0.05 + 50 x 0.0004
}

TEST(QuenlarTables, TagsNameTheirTablesByIndex)
{
    for (std::int32_t i = 0; i < kQuenlarTableCount; ++i)
        EXPECT_EQ(PotardMappingUtils::QuenlarTableIndex(std::string("QuenlarTable(") + kQuenlarTables[i].mName + ")"), i);
    // An unknown name does not throw here: the lookup answers 7, one past the last valid index,
    // and it is the constructor that rejects that index.
    EXPECT_EQ(PotardMappingUtils::QuenlarTableIndex("QuenlarTable(Foo)"), 7);
    EXPECT_EQ(PotardMappingUtils::QuenlarTableIndex("QuenlarTable(qlar50herz)"), 7);
    // Both parentheses are there but in the wrong order, which counts as an unknown name; a
    // missing closing one throws instead.
    EXPECT_EQ(PotardMappingUtils::QuenlarTableIndex("QuenlarTable)Qlar50Herz("), 7);
    EXPECT_THROW(PotardMappingUtils::QuenlarTableIndex("QuenlarTable(Qlar50Herz"), Velmora::CException);
    EXPECT_THROW(QuenlarPotardMapping("QuenlarTable(Foo)", 7), Velmora::CException);
    EXPECT_THROW(QuenlarPotardMapping("QuenlarTable(Foo)", -1), Velmora::CException);
}

TEST(QuenlarCurves, GiveAbsoluteValuesWhateverTheRange)
{
    Mapping mapping;
    mapping.mCurve = CreatePotardMapping("QuenlarTable(Qlar50Herz)");
    EXPECT_TRUE(mapping.mCurve->YieldsAbsolute());
    // The last range has no width. Scaling by it would divide by zero on the way back to a
    // position, so a right answer shows that the range is left out.
    const float kRanges[][2] = {{0.0f, 1.0f}, {-100.0f, 100.0f}, {0.0f, 0.0f}};
    for (const auto& range : kRanges) {
        mapping.mMin = range[0];
        mapping.mMax = range[1];
        EXPECT_FLOAT_EQ(mapping.FromNormalized(0.4f), 5.0f);
        EXPECT_FLOAT_EQ(mapping.ToNormalized(5.0f), 0.4f);
        EXPECT_FLOAT_EQ(mapping.FromNormalized(1.0f), 50.0f);
        // Input past either end is held at that end, in both directions.
        EXPECT_FLOAT_EQ(mapping.FromNormalized(2.0f), 50.0f);
        EXPECT_FLOAT_EQ(mapping.ToNormalized(80.0f), 1.0f);
        EXPECT_FLOAT_EQ(mapping.ToNormalized(-3.0f), 0.0f);
    }
}

TEST(QuenlarCurves, PointsAndInverses)
{
    struct Point
    {
        const char* mTag;
        float mX;
        float mY;
    };
    // Positions off a breakpoint test the interpolation: 0.7 x 1250 is entry 875, between 750 (10)
    // and 950 (20), so 10 + 10 x 125 / 200 = 16.25.
    const Point kPoints[] = {
        {"QuenlarTable(Qlar50Herz)", 0.0f, 0.0f},
        {"QuenlarTable(Qlar50Herz)", 0.2f, 2.5f},
        {"QuenlarTable(Qlar50Herz)", 0.4f, 5.0f},
        {"QuenlarTable(Qlar50Herz)", 0.7f, 16.25f},
        {"QuenlarTable(Qlar50Herz)", 1.0f, 50.0f},
        {"QuenlarTable(QlarDecayAdjust)", 0.0f, 1.0f},
        {"QuenlarTable(QlarDecayAdjust)", 0.5f, 1.625f},
        {"QuenlarTable(QlarDecayAdjust)", 1.0f, 2.25f},
        {"QuenlarTable(QlarHarmonic)", 0.5f, 1.0f},
        {"QuenlarTable(QlarHarmonic)", 0.75f, 1.625f},
        {"QuenlarTable(Qlar100_0)", 0.32f, 8.0f},
        {"QuenlarTable(Qlar100_0)", 0.8f, 50.0f},
        {"QuenlarTable(Qlar25_000Semitones)", 0.4f, 1.0f},
        {"QuenlarTable(Qlar25_000Semitones)", 0.96f, 20.0f},
        {"QuenlarTable(Qlar30_000)", 0.6f, 1.0f},
        {"QuenlarTable(Qlar30_000)", 0.88f, 10.0f},
        {"QuenlarTable(Qlar1000_5)", 0.32f, 80.0f},
        {"QuenlarTable(Qlar1000_5)", 1.0f, 1000.0f},
    };
    for (const Point& point : kPoints) {
        SCOPED_TRACE(std::string(point.mTag) + " at " + std::to_string(point.mX));
        const IPotardMapping* curve = CreatePotardMapping(point.mTag);
        EXPECT_NEAR(curve->Curve(point.mX), point.mY, 2e-6f * (1.0f + point.mY));
        EXPECT_NEAR(curve->InverseCurve(point.mY), point.mX, 2e-6f);
    }
}

TEST(QuenlarCurves, InverseUndoesTheCurveBetweenBreakpoints)
{
    for (std::int32_t t = 0; t < kQuenlarTableCount; ++t) {
        const std::string tag = std::string("QuenlarTable(") + kQuenlarTables[t].mName + ")";
        const IPotardMapping* curve = CreatePotardMapping(tag);
        // 97 shares no factor with 1250 or 1000, so apart from the two ends no position falls
        // exactly on an entry and both directions have to interpolate.
        for (int step = 0; step <= 97; ++step) {
            const float x = static_cast<float>(step) / 97.0f;
            // The tolerance is about an eighth of the distance between entries (1/1250 = 0.0008),
            // so an inverse that is one entry off fails. A single answer exists because these
            // tables rise throughout.
            EXPECT_NEAR(curve->InverseCurve(curve->Curve(x)), x, 1e-4f) << tag << " at " << x;
        }
    }
}
