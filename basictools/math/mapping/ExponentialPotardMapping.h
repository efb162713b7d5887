#pragma once
// "Exp(a)": y = (e^(a x) - 1) / (e^a - 1), from 0 at x = 0 to 1 at x = 1.

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools {

class ExponentialPotardMapping : public IPotardMapping
{
public:
    /** steepness: a (not 0); larger is flatter at the start. */
    ExponentialPotardMapping(std::string tag, float steepness);

    float Curve(float x) const override;
    float InverseCurve(float y) const override;

private:
    float mSteepness;
    float mScale; // 1 / (e^a - 1)
};

} // namespace Velmora::MappingTools
