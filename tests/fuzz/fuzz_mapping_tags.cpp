// A mapping-curve tag of any text: either refused with an exception, or a curve whose mapping
// gives finite values both ways over the whole normalised range.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basictools/CException.h"
#include "basictools/math/mapping/Mapping.h"
#include "basictools/math/mapping/PotardMappingUtils.h"

using namespace Velmora::MappingTools;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 128)
        return 0; // tags are short; the curve cache keeps every accepted one
    const std::string tag(reinterpret_cast<const char*>(data), size);
    Mapping mapping;
    try {
        mapping.mCurve = CreatePotardMapping(tag);
    } catch (const Velmora::CException&) {
        return 0;
    }
    mapping.mMin = -2.0f;
    mapping.mMax = 5.0f;
    for (int i = 0; i <= 16; ++i) {
        const float x = static_cast<float>(i) / 16.0f;
        const float value = mapping.FromNormalized(x);
        const float back = mapping.ToNormalized(mapping.mMin + x * (mapping.mMax - mapping.mMin));
        if (!std::isfinite(value) || !std::isfinite(back)) {
            std::fprintf(stderr, "%s at %g: %g, %g\n", tag.c_str(), static_cast<double>(x), static_cast<double>(value),
                         static_cast<double>(back));
            std::abort();
        }
    }
    return 0;
}
