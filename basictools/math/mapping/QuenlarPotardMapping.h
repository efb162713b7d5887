#pragma once
// "QuenlarTable(name)": a curve read from one of the fixed breakpoint tables (QuenlarTables.h).
// Its output is already the parameter value in [table minimum, table maximum], so no range
// scaling applies (YieldsAbsolute).

#include "basictools/math/mapping/IPotardMapping.h"

#include <cstdint>

namespace Velmora::Quenlar {

class QuenlarPotardMapping : public MappingTools::IPotardMapping
{
public:
    /** tableIndex: 0..kQuenlarTableCount - 1; any other index throws Velmora::CException with the
        malformed-tag text. */
    QuenlarPotardMapping(std::string tag, std::int32_t tableIndex);

    /** Normalised position 0..1 (clamped by the table lookup) to the value in [minimum, maximum]. */
    float Curve(float x) const override;
    /** Value (clamped to [minimum, maximum] by the table search) to the normalised position 0..1. */
    float InverseCurve(float y) const override;
    bool YieldsAbsolute() const override { return true; }

private:
    const float* mTable;
    float mPointCount;
    float mMinimum;
    float mMaximum;
};

} // namespace Velmora::Quenlar
