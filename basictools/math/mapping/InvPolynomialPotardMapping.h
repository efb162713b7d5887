#pragma once
// "InvX(n)": y = 1 - (1 - x)^n over the normalised range 0..1 (steep at the start, flat at the end).

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools {

class InvPolynomialPotardMapping : public IPotardMapping
{
public:
    /** order: the exponent n (> 0). */
    InvPolynomialPotardMapping(std::string tag, float order);

    float Curve(float x) const override;
    float InverseCurve(float y) const override;

private:
    float mOrder;
};

} // namespace Velmora::MappingTools
