/*
 * Raises the position to a power and inverts it with the reciprocal exponent; order 2 maps 0.5 to
 * 0.25 and back.
 */
#include "basictools/math/mapping/PolynomialPotardMapping.h"

#include <cmath>

namespace Velmora::MappingTools {

PolynomialPotardMapping::PolynomialPotardMapping(std::string tag, float order)
    : IPotardMapping(std::move(tag)), mOrder(order)
{
}

float PolynomialPotardMapping::Curve(float x) const
{
    return std::pow(x, mOrder);
}

float PolynomialPotardMapping::InverseCurve(float y) const
{
    return std::pow(y, 1.0f / mOrder);
}

} // namespace Velmora::MappingTools
