/*
 * Exponential curve normalised by a factor computed once in the constructor.
 */
#include "basictools/math/mapping/ExponentialPotardMapping.h"

#include <cmath>

namespace Velmora::MappingTools {

ExponentialPotardMapping::ExponentialPotardMapping(std::string tag, float steepness)
    : IPotardMapping(std::move(tag)), mSteepness(steepness), mScale(1.0f / (std::exp(steepness) - 1.0f))
{
}

float ExponentialPotardMapping::Curve(float x) const
{
    // With a negative steepness both factors are negative, so the output still runs from 0 up to
    // 1.
    return (std::exp(mSteepness * x) - 1.0f) * mScale;
}

float ExponentialPotardMapping::InverseCurve(float y) const
{
    return std::log(y / mScale + 1.0f) / mSteepness;
}

} // namespace Velmora::MappingTools
