#pragma once
// "PotA": the taper of an audio ("A") potentiometer, a fifth-order polynomial from 0 at x = 0 to
// 1 at x = 1 (to float precision), 0.1 at the middle.

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools {

class PotAMapping : public IPotardMapping
{
public:
    explicit PotAMapping(std::string tag);

    float Curve(float x) const override;
    /** Found by bisection (the polynomial rises monotonically over 0..1); 0 at or below 0,
        1 at or above Curve(1). */
    float InverseCurve(float y) const override;
};

} // namespace Velmora::MappingTools
