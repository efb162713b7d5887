/*
 * Joins two power segments at (c, c), each rescaled to its own side of the centre, and inverts
 * them with a logarithm divided by the order.
 */
#include "basictools/math/mapping/BipolarVariableCenterInvPowPotardMapping.h"

#include <cmath>

namespace Velmora::MappingTools {

BipolarVariableCenterInvPowPotardMapping::BipolarVariableCenterInvPowPotardMapping(std::string tag, float order,
                                                                                 float center)
    : IPotardMapping(std::move(tag)), mOrder(order), mCenter(center)
{
}

float BipolarVariableCenterInvPowPotardMapping::Curve(float x) const
{
    const float c = mCenter;
    if (x <= c)
        return c * std::pow(x / c, mOrder);
    return c + (1.0f - c) * (1.0f - std::pow(1.0f - (x - c) / (1.0f - c), mOrder));
}

float BipolarVariableCenterInvPowPotardMapping::InverseCurve(float y) const
{
    const float c = mCenter;
    // At y = 0 the logarithm is minus infinity, which exp turns back into 0 for a positive order.
    if (y <= c)
        return c * std::exp(std::log(y / c) / mOrder);
    return c + (1.0f - c) * (1.0f - std::exp(std::log(1.0f - (y - c) / (1.0f - c)) / mOrder));
}

} // namespace Velmora::MappingTools
