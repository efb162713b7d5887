#pragma once
// "BipolarX(n)": the power curve mirrored about the centre, y = 0.5 + 0.5 sign(t) |t|^n with
// t = 2x - 1: flat around x = 0.5 (y = 0.5) for n > 1, 0 at x = 0 and 1 at x = 1.

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools {

class BipolarPolynomialPotardMapping : public IPotardMapping
{
public:
    /** order: the exponent n (> 0) of each half. */
    BipolarPolynomialPotardMapping(std::string tag, float order);

    float Curve(float x) const override;
    float InverseCurve(float y) const override;

private:
    float mOrder;
};

} // namespace Velmora::MappingTools
