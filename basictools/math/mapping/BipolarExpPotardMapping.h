#pragma once
// "BipolarExp(a)": the exponential curve mirrored about the centre: flat around x = 0.5 (y = 0.5),
// steep towards both ends (0 at x = 0, 1 at x = 1).

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools {

class BipolarExpPotardMapping : public IPotardMapping
{
public:
    /** steepness: a (not 0) of each half. */
    BipolarExpPotardMapping(std::string tag, float steepness);

    float Curve(float x) const override;
    float InverseCurve(float y) const override;

private:
    float mSteepness;
    float mScale; // 1 / (e^a - 1)
};

} // namespace Velmora::MappingTools
