#pragma once
// "X(n)" and "linear": y = x^n over the normalised range 0..1.

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools {

class PolynomialPotardMapping : public IPotardMapping
{
public:
    /** order: the exponent n (> 0; 1 is linear). */
    PolynomialPotardMapping(std::string tag, float order);

    float Curve(float x) const override;
    float InverseCurve(float y) const override;

private:
    float mOrder;
};

} // namespace Velmora::MappingTools
