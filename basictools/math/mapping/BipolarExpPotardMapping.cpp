/*
 * Applies the exponential to each half's distance from the centre, rescaled to 0..1, so both
 * halves share one precomputed mScale, which the inverse divides out.
 */
#include "basictools/math/mapping/BipolarExpPotardMapping.h"

#include <cmath>

namespace Velmora::MappingTools {

BipolarExpPotardMapping::BipolarExpPotardMapping(std::string tag, float steepness)
    : IPotardMapping(std::move(tag)), mSteepness(steepness), mScale(1.0f / (std::exp(steepness) - 1.0f))
{
}

float BipolarExpPotardMapping::Curve(float x) const
{
    // x = 0.5 takes the lower branch, where the exponent is 0 and the result 0.5.
    if (x > 0.5f)
        return 0.5f * (1.0f + (std::exp((2.0f * x - 1.0f) * mSteepness) - 1.0f) * mScale);
    return 0.5f * (1.0f - (std::exp((1.0f - 2.0f * x) * mSteepness) - 1.0f) * mScale);
}

float BipolarExpPotardMapping::InverseCurve(float y) const
{
    if (y > 0.5f)
        return 0.5f * (1.0f + std::log((2.0f * y - 1.0f) / mScale + 1.0f) / mSteepness);
    return 0.5f * (1.0f - std::log((1.0f - 2.0f * y) / mScale + 1.0f) / mSteepness);
}

} // namespace Velmora::MappingTools
