// The breakpoint-table lookup and its inverse: interpolated points, exact hits on entries,
// the clamped ends, and the inverse giving the position back across each table.

#include "basictools/math/BreakpointTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Velmora::BreakpointTableInverse;
using Velmora::BreakpointTableLookup;

namespace
{

const float kTable[] = {0.f, 1.f, 3.f, 6.f, 10.f}; // N = 4, span 10
const float kN = 4.f;

const float kNan = std::numeric_limits<float>::quiet_NaN();

struct Point
{
    float mX; // position
    float mU; // fraction of the span
};

} // namespace

TEST(BreakpointTable, LookupInterpolatesAsFractionOfSpan)
{
    const std::vector<Point> points = {
        {0.25f, 0.1f},   // on entry 1
        {0.5f, 0.3f},    // on entry 2
        {0.625f, 0.45f}, // half way between entries 2 and 3
        {0.125f, 0.05f},
        {0.875f, 0.8f},
    };
    for (const Point& p : points)
        EXPECT_FLOAT_EQ(BreakpointTableLookup(p.mX, kTable, kN), p.mU) << p.mX;

    // The span is measured from the first entry, not from zero.
    const float offsetTable[] = {2.f, 4.f, 8.f};
    EXPECT_FLOAT_EQ(BreakpointTableLookup(0.25f, offsetTable, 2.f), 1.f / 6.f);
}

TEST(BreakpointTable, InverseFindsEntriesAndInterpolates)
{
    const std::vector<Point> points = {
        {0.25f, 0.1f}, {0.5f, 0.3f}, {0.75f, 0.6f}, // exact hits on entries
        {0.625f, 0.45f}, {0.125f, 0.05f}, {0.875f, 0.8f},
    };
    for (const Point& p : points)
        EXPECT_FLOAT_EQ(BreakpointTableInverse(p.mU, kTable, kN), p.mX) << p.mU;

    // Exact hits return the entry's position itself.
    EXPECT_EQ(BreakpointTableInverse(0.3f, kTable, kN), 0.5f);
    EXPECT_EQ(BreakpointTableInverse(0.6f, kTable, kN), 0.75f);
}

TEST(BreakpointTable, EndsAreClamped)
{
    for (float below : {0.f, -0.5f, -std::numeric_limits<float>::infinity(), kNan})
    {
        EXPECT_EQ(BreakpointTableLookup(below, kTable, kN), 0.f) << below;
        EXPECT_EQ(BreakpointTableInverse(below, kTable, kN), 0.f) << below;
    }
    for (float above : {1.f, 1.5f, std::numeric_limits<float>::infinity()})
    {
        EXPECT_EQ(BreakpointTableLookup(above, kTable, kN), 1.f) << above;
        EXPECT_EQ(BreakpointTableInverse(above, kTable, kN), 1.f) << above;
    }
    // Just below the ends stays inside the table.
    EXPECT_NEAR(BreakpointTableLookup(std::nextafter(1.f, 0.f), kTable, kN), 1.f, 1e-5f);
    EXPECT_NEAR(BreakpointTableInverse(std::nextafter(1.f, 0.f), kTable, kN), 1.f, 1e-5f);
    EXPECT_NEAR(BreakpointTableInverse(1e-7f, kTable, kN), 0.f, 1e-5f);
}

TEST(BreakpointTable, InverseUndoesLookupAcrossTables)
{
    struct Table
    {
        std::vector<float> mEntries;
    };
    const std::vector<Table> tables = {
        {{0.f, 2.f}},                          // N = 1
        {{0.f, 1.f, 3.f, 6.f, 10.f}},          // N = 4 (a power of two)
        {{2.f, 2.5f, 4.f, 4.1f, 9.f, 30.f}},   // N = 5, starting above zero
        {{-1.f, 0.f, 0.5f, 0.75f, 1.f, 5.f, 6.f, 7.f, 100.f}}, // N = 8
    };
    for (const Table& t : tables)
    {
        const float n = static_cast<float>(t.mEntries.size() - 1);
        for (int k = 1; k < 200; ++k)
        {
            const float x = static_cast<float>(k) / 200.f;
            const float u = BreakpointTableLookup(x, t.mEntries.data(), n);
            EXPECT_NEAR(BreakpointTableInverse(u, t.mEntries.data(), n), x, 1e-4f) << "N " << n << " x " << x;
        }
    }
}
