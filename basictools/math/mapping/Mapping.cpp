#include "basictools/math/mapping/Mapping.h"

#include "basictools/math/mapping/IPotardMapping.h"
#include "basictools/math/mapping/MappingNames.h"
#include "basictools/math/mapping/PotardMappingUtils.h"

#include <algorithm>

namespace Velmora::MappingTools {

namespace {

// Written without std::clamp so that a reversed range (min above max) stays defined.
float Limit(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// The shared "linear" curve, looked up once: mappings are constructed often, copied even more.
IPotardMapping* LinearCurve()
{
    static IPotardMapping* const linear = CreatePotardMapping(kMappingLinear);
    return linear;
}

} // namespace

Mapping::Mapping() : mCurve(LinearCurve()) {}

float Mapping::ToNormalized(float value) const
{
    float x = value;
    if (!mCurve->YieldsAbsolute()) {
        const float span = mMax - mMin;
        // A descending range (minimum above maximum) limits to the same interval, read downwards.
        x = span == 0.0f ? 0.0f : (Limit(value, std::min(mMin, mMax), std::max(mMin, mMax)) - mMin) / span;
    }
    return Limit(mCurve->InverseCurve(x), 0.0f, 1.0f);
}

float Mapping::FromNormalized(float x) const
{
    const float y = mCurve->Curve(Limit(x, 0.0f, 1.0f));
    return mCurve->YieldsAbsolute() ? y : y * (mMax - mMin) + mMin;
}

} // namespace Velmora::MappingTools
