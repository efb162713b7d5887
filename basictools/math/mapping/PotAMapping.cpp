#include "basictools/math/mapping/PotAMapping.h"

namespace Velmora::MappingTools {

PotAMapping::PotAMapping(std::string tag) : IPotardMapping(std::move(tag)) {}

float PotAMapping::Curve(float x) const
{
    return ((((1.92725f * x - 2.4292266f) * x + 1.5810138f) * x - 0.1339677f) * x + 0.054930616f) * x;
}

float PotAMapping::InverseCurve(float y) const
{
    if (!(y > 0.0f))
        return 0.0f;
    if (y >= Curve(1.0f))
        return 1.0f;
    // 2^-32 of the range: finer than any float step of x above 2^-9, plenty below.
    float low = 0.0f;
    float high = 1.0f;
    for (int step = 0; step < 32; ++step) {
        const float middle = 0.5f * (low + high);
        if (Curve(middle) < y)
            low = middle;
        else
            high = middle;
    }
    return 0.5f * (low + high);
}

} // namespace Velmora::MappingTools
