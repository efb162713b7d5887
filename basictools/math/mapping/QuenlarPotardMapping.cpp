/*
 * Turns a control position into a parameter value and back by reading one fixed table as a 0..1
 * fraction and stretching that fraction over the table's own limits.
 */
#include "basictools/math/mapping/QuenlarPotardMapping.h"

#include "basictools/CException.h"
#include "basictools/math/BreakpointTable.h"
#include "basictools/math/mapping/QuenlarTables.h"

namespace Velmora::Quenlar {

QuenlarPotardMapping::QuenlarPotardMapping(std::string tag, std::int32_t tableIndex) : IPotardMapping(std::move(tag))
{
    // The message reads mTag because tag has already been moved into the base.
    if (tableIndex < 0 || tableIndex >= kQuenlarTableCount)
        HARVEN_THROW_AT(MalformedQuenlarTagMessage(mTag), "basictools/math/mapping/QuenlarPotardMapping");
    const QuenlarTableInfo& table = kQuenlarTables[tableIndex];
    mTable = table.mEntries;
    mPointCount = table.mPointCount;
    mMinimum = table.mMinimum;
    mMaximum = table.mMaximum;
}

float QuenlarPotardMapping::Curve(float x) const
{
    return BreakpointTableLookup(x, mTable, mPointCount) * (mMaximum - mMinimum) + mMinimum;
}

float QuenlarPotardMapping::InverseCurve(float y) const
{
    const float span = mMaximum - mMinimum;
    // Equal limits would divide by zero, so they give fraction 0.
    const float u = span == 0.0f ? 0.0f : (y - mMinimum) / span;
    return BreakpointTableInverse(u, mTable, mPointCount);
}

} // namespace Velmora::Quenlar
