#pragma once
// "Points(y0;y1;...;yN)": a curve given by its values at N + 1 evenly spaced positions over 0..1,
// straight between them. It describes a value the way a sound engine's own tables do (a cutoff in
// Hz, a time in ms), so its output is the final value, not a fraction of a range.

#include <vector>

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools {

class PointsPotardMapping : public IPotardMapping
{
public:
    /** `points`: at least two values. */
    PointsPotardMapping(std::string tag, std::vector<float> points);

    /** x at or above 1 gives the last point, below 0 (or not a number) the first. */
    float Curve(float x) const override;
    /** A value back to the first position that gives it; a value no point reaches goes to the
        nearer end (0 or 1). */
    float InverseCurve(float y) const override;
    bool YieldsAbsolute() const override { return true; }

    /** The values of a tag's point list; false when it is not a list of two or more numbers. */
    static bool ParsePoints(const std::string& tag, std::vector<float>& points);

private:
    const std::vector<float> mPoints;
};

} // namespace Velmora::MappingTools
