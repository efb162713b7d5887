#include "basictools/math/mapping/BipolarPolynomialPotardMapping.h"

#include <cmath>

namespace Velmora::MappingTools {

BipolarPolynomialPotardMapping::BipolarPolynomialPotardMapping(std::string tag, float order)
    : IPotardMapping(std::move(tag)), mOrder(order)
{
}

float BipolarPolynomialPotardMapping::Curve(float x) const
{
    // For a whole order this equals 0.5 + 0.5 t^n (odd n) or 0.5 + 0.5 sign(t) t^n (even n);
    // taking the power of |t| keeps the lower half defined for fractional orders as well.
    const float t = 2.0f * x - 1.0f;
    return 0.5f + 0.5f * std::copysign(std::pow(std::fabs(t), mOrder), t);
}

float BipolarPolynomialPotardMapping::InverseCurve(float y) const
{
    if (y > 0.5f)
        return 0.5f * (1.0f + std::pow(2.0f * y - 1.0f, 1.0f / mOrder));
    return 0.5f * (1.0f - std::pow(1.0f - 2.0f * y, 1.0f / mOrder));
}

} // namespace Velmora::MappingTools
