#pragma once
// IPotardMapping: a named value curve between a normalised position and a curve output.
//
// Curves are made from a mapping tag ("X(2)", "QuenlarTable(Qlar50Herz)") by CreatePotardMapping,
// which keeps one shared, immutable object per tag; they may be read from any thread.

#include <string>

namespace Velmora::MappingTools {

class IPotardMapping
{
public:
    explicit IPotardMapping(std::string tag) : mTag(std::move(tag)) {}
    virtual ~IPotardMapping() = default;

    IPotardMapping(const IPotardMapping&) = delete;
    IPotardMapping& operator=(const IPotardMapping&) = delete;

    /** Normalised position x (0..1) to the curve output: 0..1, or the final value when
        YieldsAbsolute(). Inputs outside 0..1 give whatever the formula gives. */
    virtual float Curve(float x) const = 0;

    /** Curve output back to the normalised position (0..1). */
    virtual float InverseCurve(float y) const = 0;

    /** True when Curve() already gives the final value, so no range scaling applies. */
    virtual bool YieldsAbsolute() const { return false; }

    /** The complete mapping tag this curve was made from. */
    const std::string mTag;
};

} // namespace Velmora::MappingTools
