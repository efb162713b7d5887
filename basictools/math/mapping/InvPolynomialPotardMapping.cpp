/*
 * Applies the power to the distance from 1 and undoes it with the reciprocal exponent; order 2
 * maps 0.5 to 0.75 and back.
 */
#include "basictools/math/mapping/InvPolynomialPotardMapping.h"

#include <cmath>

namespace Velmora::MappingTools {

InvPolynomialPotardMapping::InvPolynomialPotardMapping(std::string tag, float order)
    : IPotardMapping(std::move(tag)), mOrder(order)
{
}

float InvPolynomialPotardMapping::Curve(float x) const
{
    return 1.0f - std::pow(1.0f - x, mOrder);
}

float InvPolynomialPotardMapping::InverseCurve(float y) const
{
    return 1.0f - std::pow(1.0f - y, 1.0f / mOrder);
}

} // namespace Velmora::MappingTools
