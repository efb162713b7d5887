#pragma once
// "BipolarVariableCenterInvPow(n,c)": two power segments meeting at (c, c): y = c (x / c)^n below
// the centre and the mirrored c + (1 - c)(1 - (1 - (x - c) / (1 - c))^n) above it. For n > 1 the
// curve is steep around the centre and flat towards both ends; 0 at x = 0, 1 at x = 1.

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools {

class BipolarVariableCenterInvPowPotardMapping : public IPotardMapping
{
public:
    /** order: the exponent n (> 0); center: c, strictly between 0 and 1 (normalised). */
    BipolarVariableCenterInvPowPotardMapping(std::string tag, float order, float center);

    float Curve(float x) const override;
    float InverseCurve(float y) const override;

private:
    float mOrder;
    float mCenter;
};

} // namespace Velmora::MappingTools
