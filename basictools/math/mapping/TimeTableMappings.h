#pragma once
// The two time curves: a normalised position 0..1 to a time in milliseconds, interpolated
// linearly between fixed table entries spaced evenly over 0..1. Their output is a time, not a
// fraction of the range.

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools {

/** "EnveloppeTime": envelope stage times, 11 ms at 0 to 40000 ms at 1 over 21 entries. */
class EnveloppeTimeMapping : public IPotardMapping
{
public:
    explicit EnveloppeTimeMapping(std::string tag);

    /** x below 0 (or not a number) gives 11 ms, 1 and above 40000 ms. */
    float Curve(float x) const override;
    /** Time in ms to the position; at or below 11 ms 0, at or above 40000 ms 1. */
    float InverseCurve(float y) const override;
};

/** "MixerTime": mixer fade times, 0 ms at 0 to 40525 ms at 1 over 10 entries. */
class MixerTimeMapping : public IPotardMapping
{
public:
    explicit MixerTimeMapping(std::string tag);

    /** x below 0 (or not a number) gives 0 ms, 1 and above 40525 ms. */
    float Curve(float x) const override;
    /** Time in ms to the position; at or below 0 ms 0, at or above 40525 ms 1. */
    float InverseCurve(float y) const override;
};

} // namespace Velmora::MappingTools
