#pragma once
// Mapping: a value range [mMin, mMax] seen through a curve, with the number of decimals its
// values are shown with. A value object embedded in its owner (parameter descriptors, widgets);
// copies share the curve, which belongs to the curve cache and is never deleted through here.

#include <cstdint>

namespace Velmora::MappingTools {

class IPotardMapping;

class Mapping
{
public:
    /** Linear over [0, 1], automatic precisions. */
    Mapping();
    virtual ~Mapping() = default;

    Mapping(const Mapping&) = default;
    Mapping& operator=(const Mapping&) = default;

    /** Value (in the owner's unit; the curve's own output when it yields absolute values) to the
        normalised position 0..1. Unless absolute, the value is first limited to [mMin, mMax]. */
    virtual float ToNormalized(float value) const;

    /** Normalised position (limited to 0..1) to the value in the owner's unit: the curve output
        scaled to [mMin, mMax], or unscaled when the curve yields absolute values. */
    virtual float FromNormalized(float x) const;

    float mMin = 0.0f;
    float mMax = 1.0f;
    /** Decimals shown normally / in fine-adjust mode; -1 = automatic. */
    std::int32_t mPrecision = -1;
    std::int32_t mFinePrecision = -1;
    /** Shared curve, not owned. */
    IPotardMapping* mCurve;
};

} // namespace Velmora::MappingTools
